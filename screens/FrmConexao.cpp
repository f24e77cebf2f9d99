/*
 * A dialog that edits the connection part of ZORP.INI. The constructor loads the file from the
 * given folder, if one is found, into m_base and fills the fields from it. dados() reads the
 * fields back, testar() checks them and tries the connection, and salvar() writes only after a
 * successful test. montarIni starts from the loaded file, so keys not handled here are kept. The
 * free functions allow writing only when the ini folder is the user's own program folder.
 * Otherwise the dialog is view-only, or at startup a message announces the program will close.
 */
#include "screens/FrmConexao.h"

#include "config/Caminhos.h"
#include "config/TrataErros.h"
#include "ui/Interacao.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace xanto::telas {

FrmConexao::FrmConexao(const QString& pasta, QWidget* pai) : QDialog(pai), m_pastaZorp(pasta)
{
    setWindowTitle(QStringLiteral("Configurar conexão"));
    setObjectName(QStringLiteral("FrmConexao"));
    // acharArquivo gives an empty path when the file is absent. m_base then stays empty and the
    // fields show whatever lerDadosConexao yields for an empty ArquivoIni.
    const QString existente = acharArquivo(pasta, QStringLiteral("ZORP.INI"));
    if (!existente.isEmpty())
        m_base = ArquivoIni::ler(existente);
    const DadosConexao d = lerDadosConexao(m_base);

    auto* topo = new QVBoxLayout(this);
    auto* explicacao = new QLabel(QStringLiteral(
        "Onde estão as bases do sistema contábil? Escolha a pasta que tem ARQ<ano>/ZORP<ano>.FDB (a pasta "
        "ZORP_8/TABDEF com as tabelas do TCE fica acima dela) ou o servidor Firebird que as guarda."));
    explicacao->setWordWrap(true);
    topo->addWidget(explicacao);

    m_local = new QRadioButton(QStringLiteral("Bases nesta máquina"));
    m_servidor = new QRadioButton(QStringLiteral("Bases num servidor Firebird"));
    topo->addWidget(m_local);
    topo->addWidget(m_servidor);

    auto* form = new QFormLayout;
    m_host = new QLineEdit(d.host);
    m_porta = new QSpinBox;
    m_porta->setRange(1, 65535);
    m_porta->setValue(d.porta);
    m_sistema = new QComboBox;
    m_sistema->addItems({QStringLiteral("Windows"), QStringLiteral("Linux")});
    m_sistema->setCurrentIndex(d.servidorLinux ? 1 : 0);
    form->addRow(QStringLiteral("Servidor:"), m_host);
    form->addRow(QStringLiteral("Porta:"), m_porta);
    form->addRow(QStringLiteral("Sistema do servidor:"), m_sistema);

    auto* linhaPasta = new QHBoxLayout;
    m_pasta = new QLineEdit(QDir::toNativeSeparators(d.pastaBases));
    m_escolher = new QPushButton(QStringLiteral("..."));
    m_escolher->setToolTip(QStringLiteral("Escolher a pasta"));
    linhaPasta->addWidget(m_pasta, 1);
    linhaPasta->addWidget(m_escolher);
    m_rotuloPasta = new QLabel;
    form->addRow(m_rotuloPasta, linhaPasta);
    m_pastaDados = new QLineEdit(QDir::toNativeSeparators(d.pastaDados));
    m_pastaDados->setPlaceholderText(QStringLiteral("a pasta do sistema compartilhada, vista desta máquina (tem a TABDEF)"));
    form->addRow(QStringLiteral("Pasta do sistema nesta máquina:"), m_pastaDados);
    m_ano = new QSpinBox;
    m_ano->setRange(2000, 2100);
    // A saved year outside the spin box range, such as 1999, is replaced by the current year
    // instead of being clamped to 2000.
    m_ano->setValue(d.ano >= 2000 && d.ano <= 2100 ? d.ano : QDate::currentDate().year());
    form->addRow(QStringLiteral("Exercício:"), m_ano);
    topo->addLayout(form);

    m_resultado = new QLabel;
    m_resultado->setWordWrap(true);
    m_resultado->setTextInteractionFlags(Qt::TextSelectableByMouse);
    topo->addWidget(m_resultado);

    auto* botoes = new QHBoxLayout;
    m_testar = new QPushButton(QStringLiteral("Testar conexão"));
    m_salvar = new QPushButton(QStringLiteral("Salvar"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    m_salvar->setDefault(true);
    botoes->addStretch(1);
    botoes->addWidget(m_testar);
    botoes->addWidget(m_salvar);
    botoes->addWidget(cancelar);
    topo->addLayout(botoes);

    (d.servidor ? m_servidor : m_local)->setChecked(true);
    atualizarModo();
    // The two radio buttons share a parent and are auto-exclusive. m_local toggles on every switch
    // in either direction, so one connection covers both.
    connect(m_local, &QRadioButton::toggled, this, [this] { atualizarModo(); });
    connect(m_escolher, &QPushButton::clicked, this, [this] {
        const QString escolhida = gui::interacao().escolherPasta(this, m_pasta->text());
        if (!escolhida.isEmpty())
            m_pasta->setText(QDir::toNativeSeparators(escolhida));
    });
    connect(m_testar, &QPushButton::clicked, this, [this] { testar(); });
    connect(m_salvar, &QPushButton::clicked, this, [this] { salvar(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The width is fixed at 620 and the height follows the layout.
    resize(620, sizeHint().height());
}

void FrmConexao::atualizarModo()
{
    const bool servidor = m_servidor->isChecked();
    // Disabled fields keep their values, and dados() still reads them in local mode.
    m_host->setEnabled(servidor);
    m_porta->setEnabled(servidor);
    m_sistema->setEnabled(servidor);
    m_pastaDados->setEnabled(servidor);
    // A pasta de um servidor é a que ele enxerga: não há o que escolher nesta máquina.
    m_escolher->setEnabled(!servidor);
    m_rotuloPasta->setText(servidor ? QStringLiteral("Pasta das bases no servidor:") : QStringLiteral("Pasta das bases:"));
}

DadosConexao FrmConexao::dados() const
{
    DadosConexao d;
    d.servidor = m_servidor->isChecked();
    d.host = m_host->text().trimmed();
    d.porta = m_porta->value();
    d.servidorLinux = m_sistema->currentIndex() == 1;
    // A server path is kept as typed because it names a path on the server, possibly a Linux one.
    // A local path such as C:/Contab becomes C:\Contab on Windows.
    d.pastaBases = d.servidor ? m_pasta->text().trimmed() : QDir::toNativeSeparators(m_pasta->text().trimmed());
    d.pastaDados = m_pastaDados->text().trimmed();
    d.ano = m_ano->value();
    return d;
}

void FrmConexao::somenteConsulta()
{
    // Test still works. The explanation placed in m_resultado is replaced by the first test's
    // output.
    m_salvar->setEnabled(false);
    m_salvar->setToolTip(QStringLiteral("O ZORP.INI desta instalação é o do sistema contábil: mude-o por lá."));
    m_resultado->setText(QStringLiteral("O ZORP.INI desta instalação (%1) é o do sistema contábil: aqui ele é só "
                                        "consultado e testado, e as mudanças se fazem pelo sistema contábil.")
                             .arg(QDir::toNativeSeparators(arquivoZorp())));
}

ArquivoIni FrmConexao::montarIni() const
{
    // Starts from the file loaded in the constructor, so any key that aplicarDadosConexao does not
    // touch is written back unchanged.
    ArquivoIni ini = m_base;
    aplicarDadosConexao(dados(), ini);
    return ini;
}

QString FrmConexao::arquivoZorp() const
{
    const QString existente = acharArquivo(m_pastaZorp, QStringLiteral("ZORP.INI"));
    // An existing file is written at the path where it was found. Otherwise the new file is
    // created as ZORP.INI in m_pastaZorp.
    return existente.isEmpty() ? juntar(m_pastaZorp, QStringLiteral("ZORP.INI")) : existente;
}

bool FrmConexao::testar()
{
    const DadosConexao d = dados();
    ResultadoTesteConexao r;
    // Only the first missing field is reported, and testarConexao runs only when the required
    // fields are filled.
    if (d.pastaBases.isEmpty())
        r.achados << QStringLiteral("Informe a pasta das bases.");
    else if (d.servidor && d.host.isEmpty())
        r.achados << QStringLiteral("Informe o servidor (nome ou endereço).");
    else
        r = testarConexao(montarIni());
    QString texto = r.achados.join(QLatin1Char('\n'));
    if (!r.detalhes.isEmpty())
        texto += QStringLiteral("\n\nFirebird: ") + r.detalhes;
    m_resultado->setText(texto);
    return r.ok;
}

bool FrmConexao::salvar()
{
    // Saving always tests first, so a configuration that does not connect is never written.
    if (!testar()) {
        gui::interacao().mensagem(this, QStringLiteral("Configurar conexão"), gui::Icone::Aviso,
                                  QStringLiteral("O ZORP.INI não foi gravado: a conexão não deu certo.") + QChar(13) +
                                      m_resultado->text().replace(QLatin1Char('\n'), QChar(13)));
        return false;
    }
    const QString arquivo = arquivoZorp();
    // mkpath also creates missing parent folders. If either step fails, the message shows the file
    // path and the dialog stays open.
    if (!QDir().mkpath(m_pastaZorp) || !montarIni().salvar(arquivo)) {
        gui::interacao().mensagem(this, QStringLiteral("Configurar conexão"), gui::Icone::Erro,
                                  QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(arquivo)));
        return false;
    }
    // accept() ends exec() with Accepted, which configurarConexao reports as true.
    accept();
    return true;
}

bool configurarConexao(const QString& pasta, QWidget* pai)
{
    FrmConexao janela(pasta, pai);
    // Runs modally and returns true only when salvar accepted the dialog.
    return janela.exec() == QDialog::Accepted;
}


namespace {

// A pasta do programa é a do usuário (o programa instalado pelo pacote): o ZORP.INI é dele, e o
// Xanto pode gravá-lo. Na instalação do sistema contábil o arquivo é da suíte e fica como está.
bool zorpDoUsuario(const QString& pastaIni)
{
    const QString usuario = pastaDoUsuario();
    // cleanPath makes "C:/x/" and "C:/x" equal, and the comparison is case-sensitive. An empty
    // user folder never matches.
    return !usuario.isEmpty() && QDir::cleanPath(pastaIni) == QDir::cleanPath(usuario);
}

} // namespace

void abrirTelaConexao(QWidget* pai)
{
    const QString pastaIni = camIniUsuario(QStringLiteral("ZORP.INI"), false);
    FrmConexao janela(pastaIni, pai);
    // In any folder other than the user's, the dialog can only show and test the file.
    if (!zorpDoUsuario(pastaIni))
        janela.somenteConsulta();
    // Acceptance only comes from a successful salvar, and the running connection is left as it is.
    if (janela.exec() == QDialog::Accepted)
        gui::mostrar(pai, QStringLiteral("Configurar conexão"), gui::Icone::Informacao,
                     QStringLiteral("ZORP.INI gravado. A nova conexão vale na próxima vez que o Xanto for aberto."));
}

bool corrigirConexao()
{
    const QString pastaIni = camIniUsuario(QStringLiteral("ZORP.INI"), false);
    // Outside the user's folder this returns false without asking. Declining the question also
    // returns false.
    if (!zorpDoUsuario(pastaIni) ||
        !gui::interacao().pergunta(nullptr, QStringLiteral("Configurar conexão"),
                                   QStringLiteral("Deseja conferir agora onde estão as bases (Configurar conexão)?"), false))
        return false;
    return configurarConexao(pastaDoUsuario(), nullptr);
}

bool primeiraConfiguracao(const QString& pastaIni)
{
    const QString usuario = pastaDoUsuario();
    if (zorpDoUsuario(pastaIni))
        return configurarConexao(usuario, nullptr) && !acharArquivo(usuario, QStringLiteral("ZORP.INI")).isEmpty();
    // In other installations the program only reports the missing file and returns false, so
    // startup stops.
    gui::mostrar(nullptr, QStringLiteral("Atenção"), gui::Icone::Erro,
                 QStringLiteral("Arquivo de configuração ZORP.INI não encontrado em ") + QDir::toNativeSeparators(pastaIni) +
                     QChar(13) + QStringLiteral("O Sistema será finalizado."));
    return false;
}

} // namespace xanto::telas
