// As escolhas da janela guardadas no XANTOPARAM.INI, lidas ao abrir e gravadas a cada geração.
#include "app/gui/FrmGerar.h"

#include "config/Caminhos.h"
#include "config/Ini.h"
#include "config/TrataErros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace xanto::gui {

// Prefers an existing XANTOPARAM.INI found in the "D" data folder; when none is found, it returns
// the path where a new file is created on the first save.
QString FrmGerar::caminhoParametros() const
{
    const QString pasta = CaminhoDB(QStringLiteral("D"));
    const QString achado = acharArquivo(pasta, QStringLiteral("XANTOPARAM.INI"));
    return achado.isEmpty() ? juntar(pasta, QStringLiteral("XANTOPARAM.INI")) : achado;
}

// Missing or unreadable keys fall back to defaults, so a first run with no file gives no entity
// selected, the first month, VAZIO off and all four groups on.
void FrmGerar::lerParametros()
{
    const ArquivoIni ini = ArquivoIni::ler(caminhoParametros());
    const QString s = QStringLiteral("XANTO");
    // A value that is not an integer, such as an empty string or "abc", yields the default instead
    // of 0.
    auto inteiro = [&](const char* chave, int padrao) {
        bool ok = false;
        const int v = ini.valor(s, QString::fromLatin1(chave)).trimmed().toInt(&ok);
        return ok ? v : padrao;
    };
    // An empty value gives the default; "1" or "true" in any case gives true, so "TRUE" is true
    // while "0" or "sim" is false.
    auto booleano = [&](const char* chave, bool padrao) {
        const QString v = ini.valor(s, QString::fromLatin1(chave)).trimmed();
        if (v.isEmpty())
            return padrao;
        return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    };
    m_pasta->setText(ini.valor(s, QStringLiteral("CAMINHO")));
    const int entidade = inteiro("ENTIDADE", 0);
    // A saved index beyond the current list, for example 5 when only 3 entities load, leaves no
    // entity selected.
    m_entidades->setCurrentIndex(entidade >= 0 && entidade < m_entidades->count() ? entidade : -1);
    const int mes = inteiro("REFERENCIA", -1);
    m_meses->setCurrentIndex(mes >= 0 && mes < m_meses->count() ? mes : 0);
    m_vazio->setChecked(booleano("VAZIO", false));
    const char* chaves[] = {"CKORCA", "CKCONT", "CKEXEC", "CKJURI"};
    for (int i = 0; i < 4; ++i) {
        // Blocks toggled while restoring, so no group-change handler runs for a value that comes
        // from the file.
        const QSignalBlocker b(m_grupos[i]);
        m_grupos[i]->setChecked(booleano(chaves[i], true));
    }
}

void FrmGerar::gravarParametros()
{
    const QString caminho = caminhoParametros();
    // Reads the file first so that keys and sections this window does not write survive the save.
    ArquivoIni ini = ArquivoIni::ler(caminho);
    const QString s = QStringLiteral("XANTO");
    // Writes "1"/"0", which booleano reads back; an unselected combo is stored as -1 and maps back
    // to no selection.
    auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    ini.gravar(s, QStringLiteral("CAMINHO"), m_pasta->text());
    ini.gravar(s, QStringLiteral("ENTIDADE"), QString::number(m_entidades->currentIndex()));
    ini.gravar(s, QStringLiteral("REFERENCIA"), QString::number(m_meses->currentIndex()));
    ini.gravar(s, QStringLiteral("VAZIO"), b(m_vazio->isChecked()));
    ini.gravar(s, QStringLiteral("CKORCA"), b(m_grupos[0]->isChecked()));
    ini.gravar(s, QStringLiteral("CKCONT"), b(m_grupos[1]->isChecked()));
    ini.gravar(s, QStringLiteral("CKJURI"), b(m_grupos[3]->isChecked()));
    ini.gravar(s, QStringLiteral("CKEXEC"), b(m_grupos[2]->isChecked()));
    ini.salvar(caminho); // as escolhas são conveniência: uma pasta só de leitura não impede a geração
}

} // namespace xanto::gui
