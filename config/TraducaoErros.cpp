/*
 * Turns errors into one or more message boxes, each with a title, an icon and Portuguese text, and
 * returns them in a Traducao with flags asking the caller to reconnect or to exit. traduzirExcecao
 * checks the exception's dynamic type and passes a TipoErro, a text and a server code to
 * traduzirErro. traduzirErro sends ClienteBanco errors to the code table in TrataErroIB, dataset
 * errors to the phrase matcher traduzirConjunto, and everything else to traduzirOutro. Tratar_Erro
 * handles the text of a rejected write on its own: each rule that matches adds a box, and some
 * rules query the database through a ConsultaTemporaria. The public entry points are noexcept; if
 * translation itself fails, the raw text or an empty Traducao is returned.
 */
#include "config/TraducaoErros.h"

#include <QFile>

#include <functional>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace xanto {

namespace {

using Icone = MensagemErro::Icone;

// Dados do fabricante citados nas mensagens: um lugar só.
const QString SITE_FABRICANTE = QStringLiteral("www.quorvane.com.br");
const QString PAGINA_DOWNLOADS = QStringLiteral("Downloads");
const QString SUPORTE_NOME = QStringLiteral("Suporte Quorvane");
const QString SUPORTE_EMAIL = QStringLiteral("suporte@quorvane.com.br");

// Joins the site and the page name with " - ". It is appended at the end of the structure-error
// boxes so the user knows where to download updated table definitions.
QString siteDownloads()
{
    return SITE_FABRICANTE + QStringLiteral(" - ") + PAGINA_DOWNLOADS;
}

// These title and instruction fragments are shared by several boxes. ATENCAO is also the default
// title in caixa.
const QString ATENCAO = QStringLiteral("Atenção");
const QString ERRO_ESTRUTURA = QStringLiteral("ERRO DE ESTRUTURA");
const QString COMO_ATUALIZAR =
    QStringLiteral("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");

// Maiúsculas só de a a z: as letras acentuadas ficam como estão (as chaves procuradas contam com isso).
QString maiusculasAZ(const QString& s)
{
    QString r = s;
    for (QChar& c : r) {
        const char16_t u = c.unicode();
        // Only ASCII letters change, so "Operação" becomes "OPERAçãO". The length never changes,
        // so a position found in the uppercase copy is valid in the original text too.
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - (u'a' - u'A')));
    }
    return r;
}

// Posição (a partir de 1) de sub em s procurando desde a posição desde; 0 quando não há.
qsizetype pos(const QString& sub, const QString& s, qsizetype desde = 1)
{
    // Converts the 1-based start to Qt's 0-based index, and treats any start below 1 as 1. For
    // example, pos("to", "a to b") finds index 2 and returns 3.
    const qsizetype i = s.indexOf(sub, desde < 1 ? 0 : desde - 1);
    return i < 0 ? 0 : i + 1;
}

// qtd caracteres de s a partir da posição indice (a partir de 1); início antes de 1 conta como 1,
// o que passa do fim é cortado, quantidade não positiva dá texto vazio.
QString copia(const QString& s, qsizetype indice, qsizetype qtd)
{
    if (indice < 1)
        indice = 1;
    // An index past the end gives an empty text before mid is called. For example, copia("abcdef",
    // 5, 10) calls mid(4, 10) and returns "ef".
    if (qtd <= 0 || indice > s.size())
        return {};
    return s.mid(indice - 1, qtd);
}

QString copiaAteFim(const QString& s, qsizetype indice)
{
    // Passing s.size() as the count always reaches the end, because the start is at least 1.
    return copia(s, indice, s.size());
}

// s até (sem incluir) a primeira ocorrência de c; sem c, até o fim.
QString ate(const QString& s, QChar c)
{
    const qsizetype i = s.indexOf(c);
    return i < 0 ? s : s.left(i);
}

// The text comes first. The icon defaults to Informacao and the title to ATENCAO, so most callers
// pass only the text.
MensagemErro caixa(QString texto, Icone icone = Icone::Informacao, QString titulo = ATENCAO)
{
    return MensagemErro{std::move(titulo), icone, std::move(texto)};
}

// Wraps a single box. reconectar and encerrarPrograma stay false.
Traducao uma(MensagemErro m)
{
    Traducao t;
    t.mensagens.append(std::move(m));
    return t;
}

Traducao falhaConexao(const QString& mensagem)
{
    // The server text is appended straight after the fixed sentence, with no separator. reconectar
    // tells the caller to close and reopen the connection.
    Traducao t = uma(caixa(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + mensagem));
    t.reconectar = true;
    return t;
}

// Nome do campo nas mensagens "... Field 'NOME' ...": depois de "Field ", entre aspas simples.
QString campoEntreAspas(const QString& mensagem, qsizetype posField)
{
    // Worked example with "CDS: Field 'NOME' not found": "Field" is at position 6, so the text is
    // copied from position 12, giving "'NOME' not found". Then the first character is dropped and
    // the copy stops at the next quote, which leaves NOME.
    const QString resto = copiaAteFim(mensagem, posField + 6);
    return ate(copiaAteFim(resto, 2), u'\'');
}

Traducao traduzirConjunto(const QString& m)
{
    // The rules are tried in order and the first match returns. U is used only for checks that
    // ignore case, and only on ASCII phrases.
    const QString U = maiusculasAZ(m);

    if (m.contains(u"Field") && U.contains(u"NOT FOUND")) {
        const qsizetype p = pos(QStringLiteral("Field"), m);
        // The table name is the text before "Field" minus its two-character separator. With "CDS:
        // Field ..." p is 6, so 3 characters are copied, giving "CDS".
        const QString tabela = copia(m, 1, p - 3);
        const QString campo = campoEntreAspas(m, p);
        return uma(caixa(QStringLiteral("O Campo \"") + campo + QStringLiteral("\" não foi encontrado na tabela ")
                             + tabela + QStringLiteral("!! ") + u'\r'
                             + QStringLiteral("Atualize a estrutura dos arquivos!!!") + u'\r' + COMO_ATUALIZAR
                             + QStringLiteral("\r\r")
                             + QStringLiteral("Caso a atualização não resolver o problema, atualize a "
                                              "\"Definição das tabelas\"-\"TABDEF\" pelo \"ATUALIZADOR AUTOMÁTICO\" "
                                              "ou pela internet no site ")
                             + siteDownloads(),
                         Icone::Informacao, ERRO_ESTRUTURA));
    }
    if (m.contains(u"Field") && U.contains(u"IS NOT OF THE EXPECTED TYPE")) {
        const QString campo = campoEntreAspas(m, pos(QStringLiteral("Field"), m));
        return uma(caixa(QStringLiteral("O Tipo do Campo \"") + campo + QStringLiteral("\" foi modificado !!  ")
                             + u'\r' + QStringLiteral("Atualize a estrutura dos arquivos!!!") + u'\r'
                             + QStringLiteral("Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da "
                                              "Base de Dados\" - \"Correção da Estrutura\"!!!")
                             + QStringLiteral("\r\r")
                             + QStringLiteral("Caso a atualização não resolver o problema, atualize a "
                                              "\"Definição das tabelas\" pela internet no site ")
                             + siteDownloads(),
                         Icone::Informacao, ERRO_ESTRUTURA));
    }
    // The exact message is checked before the contains check further down. The bare "Key
    // violation" gets this short box with the Aviso icon; longer messages that contain it get the
    // primary-key box with the original text appended.
    if (m == u"Key violation")
        return uma(caixa(QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"), Icone::Aviso));
    if (m == u"Master has detail records. Cannot delete or modify.")
        return uma(caixa(QStringLiteral("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) "
                                        "cadastro(s).\r\rVerifique e tente novamente...")));
    if (m.contains(u"a valid date"))
        return uma(caixa(QStringLiteral("Data inválida, favor redigitá-la.")));
    // With "Field 'NOME' must have a value" p is 14, so 6 characters are copied from position 7,
    // giving "'NOME'" with its quotes.
    if (const qsizetype p = pos(QStringLiteral("must have a value"), m); p > 0)
        return uma(caixa(QStringLiteral("O Campo ") + copia(m, 7, p - 8) + QStringLiteral(" deve ser preenchido!!")));
    if (m.contains(u"Record locked by another user"))
        return uma(caixa(QStringLiteral("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário."
                                        "\r\rVerifique, ou tente mais tarde.")));
    if (m == u"Record/Key deleted")
        return uma(caixa(QStringLiteral("Este registro foi excluído por outro usuário!!")));
    if (m.contains(u"Field value required")) {
        const qsizetype p = pos(QStringLiteral("Field:"), m);
        return uma(caixa(QStringLiteral("O Campo ") + copia(m, p + 7, p + 27)
                         + QStringLiteral(" deve ser preenchido!!")));
    }
    if (m == u"Cannot perform this operation on a closed dataset")
        return uma(caixa(QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!")));
    if (m.contains(u"There is no default printer currently selected"))
        return uma(caixa(QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão.")));
    if (m.contains(u"Table does not exist")) {
        const qsizetype p = pos(QStringLiteral("File:"), m);
        return uma(caixa(QStringLiteral("O Arquivo não existe. -> ") + copiaAteFim(m, p + 6)));
    }
    if (m.contains(u"Dataset not in edit or insert mode"))
        return uma(caixa(QStringLiteral("O Arquivo não está em modo edição ou inserção!!")));
    if (m.contains(u"Cannot focus a disable"))
        return uma(caixa(QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!")));
    if (m.contains(u"empty dataset"))
        return uma(caixa(QStringLiteral("Operação inválida em uma tabela vazia!!")));
    if (m.contains(u"Circular datalinks are not"))
        return uma(caixa(QStringLiteral("Ocorreu um Circular Datalink!!")));
    if (m.contains(u"is not a valid floating point"))
        return uma(caixa(QStringLiteral("Número inválido favor redigitá-lo!")));
    if (m.contains(u"Key violation"))
        return uma(caixa(QStringLiteral("Violação de chave primária! Código já existe! Verifique! \r") + m));
    if (m.contains(u"Invalid input value."))
        return uma(caixa(QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para "
                                        "retornar o conteúdo anterior")));
    if (const qsizetype b = pos(QStringLiteral("is not a valid value for field"), m); b > 0) {
        // "<valor> is not a valid value for field '<campo>'. The allowed range is <mínimo> to <máximo>"
        const qsizetype r = pos(QStringLiteral("The allowed range is"), m);
        // O "to" da faixa vem depois de "The allowed range is"; procurá-lo desde o início
        // pegaria o de um campo como 'PercDesconto'.
        const qsizetype t = pos(QStringLiteral("to"), m, r > 0 ? r + 20 : 1);
        // Worked example with "150 is not a valid value for field 'PercDesconto'. The allowed
        // range is 0 to 100". Here b=5, r=52 and t=75, which gives the value "150", the field
        // PercDesconto (12 characters from position 37), the minimum "0" (copied from 72 and
        // trimmed) and the maximum "100" (from 77, trimmed).
        const QString valor = copia(m, 1, b - 1).trimmed();
        QString campo = copia(m, b + 32, r - b - 35).trimmed();
        const QString minimo = copia(m, r + 20, t - r - 20).trimmed();
        const QString maximo = copiaAteFim(m, t + 2).trimmed();
        // Only these two field names are replaced with friendly names; any other field appears as
        // written in the message.
        if (campo == u"PercConsumo")
            campo = QStringLiteral("Percentual de Consumo");
        else if (campo == u"PercPerda")
            campo = QStringLiteral("Percentual da Perda");
        return uma(caixa(QStringLiteral("O Valor Informado de: <") + valor
                         + QStringLiteral("%> é Inválido!!  O Valor do Campo  <") + campo
                         + QStringLiteral(">  deve estar entre  <") + minimo + QStringLiteral(">  e  <") + maximo
                         + QStringLiteral("%>")));
    }
    // The connection-failure phrase is checked after every dataset phrase. It sets reconectar
    // through falhaConexao.
    if (U.contains(u"UNABLE TO COMPLETE"))
        return falhaConexao(m);
    // An unknown message is shown raw under the default title. An empty message gives an empty
    // Traducao, so nothing is shown.
    if (!m.isEmpty())
        return uma(caixa(m));
    return {};
}

// Qualquer outra exceção, pelas frases da mensagem em maiúsculas.
Traducao traduzirOutro(const QString& m)
{
    const QString U = maiusculasAZ(m);

    // The position found in U is used on m because case mapping keeps the length. "TABLE UNKNOWN"
    // ends at p+12 and p+13 is the line break, so p+14 starts the next line, which is read up to
    // its own line break.
    if (const qsizetype p = pos(QStringLiteral("TABLE UNKNOWN"), U); p > 0) {
        // O nome da tabela vem na linha seguinte à frase. O Firebird põe "Dynamic SQL Error" e o
        // SQLCODE antes dela, por isso a posição conta da frase e não do início da mensagem.
        const QString tabela = ate(copiaAteFim(m, p + 14), u'\n');
        return uma(caixa(QStringLiteral("A Tabela \"") + tabela
                             + QStringLiteral("\" não foi encontrada no banco de dados !! ") + u'\r'
                             + QStringLiteral("Atualize a estrutura dos arquivos!!!") + u'\r' + COMO_ATUALIZAR
                             + QStringLiteral("\r\r")
                             + QStringLiteral("Caso a atualização não resolver o problema, atualize a "
                                              "\"Definição das tabelas\"-\"TABDEF\" pelo atualizador automático "
                                              "ou pela internet no site ")
                             + siteDownloads() + u' ',
                         Icone::Informacao, ERRO_ESTRUTURA));
    }
    if (U.contains(u"COLUMN UNKNOWN")) {
        // The field name is taken from the first "UNKNOWN": one separator after the 7 letters is
        // skipped, and the text is read up to the next line break. The count of 19999 stands for
        // "to the end" for any message of normal size.
        const qsizetype p = pos(QStringLiteral("UNKNOWN"), U);
        const QString campo = ate(copia(m, p + 8, 19999), u'\n');
        return uma(caixa(QStringLiteral("O Campo \"") + campo + QStringLiteral("\" não foi encontrado na tabela !! ")
                             + u'\r' + QStringLiteral("Atualize a estrutura dos arquivos!!!") + u'\r'
                             + COMO_ATUALIZAR + QStringLiteral("\r\r")
                             + QStringLiteral("Caso a atualização não resolver o problema, atualize a "
                                              "\"Definição das tabelas\"-\"TABDEF\" através do módulo "
                                              "\"atualizador automático via internet\" ou pelo site ")
                             + siteDownloads(),
                         Icone::Informacao, ERRO_ESTRUTURA));
    }
    if (U.contains(u"UNABLE TO COMPLETE"))
        return falhaConexao(m);
    // Unlike traduzirConjunto, this fallback always yields a box, even when the text is empty.
    return uma(caixa(QStringLiteral("O seguinte erro ocorreu...\rErro:") + m));
}

// Each row holds a server code, its fixed text, and whether the server's own message is appended
// after that text.
struct TextoCodigo {
    qint64 codigo;
    const char16_t* texto;
    bool anexaMensagem;
};

// TrataErroIB scans this table in order and uses the first row whose code matches. A code that is
// not here goes to traduzirOutro.
const TextoCodigo TEXTOS_CODIGO[] = {
    {335544321, u"Expressão numérica inválida ou string truncada. Contate Suporte", false},
    {335544324, u"Endereço inválido para o Banco de dados. Conexão não está Ativa", true},
    {335544346, u"Tabelas de Sistema Corrompidas", false},
    {335544363, u"Operação inválida. Transação inválida ou Nula. Reinicie o Computador ", false},
    {335544375,
     u"O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi instalado\r"
     u"(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do Interbase Server não está sendo "
     u"ativado na inicalização do Windows\rdigite CTRL+ALT+DEL Verifique se o serviço INTERBASE SERVER está ativo",
     false},
    {335544402, u"Internal ERROR. ", true},
    {335544415, u"Internal ERROR. ", true},
    {335544451,
     u"A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo atualizado por outro "
     u"Usuário",
     false},
    {335544466,
     u"Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram excluídos", false},
    {335544472, u"Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador", true},
    {335544517, u"Exceção encontrata no banco de dados. ", true},
    {335544531, u"Voce não pode entrar com um Registro NULO.", false},
    {335544665, u"Chave Primária já existente. Regitro não pode ser duplicado", false},
    {335544676, u"Falta de Memória no Servidor Interbase", false},
    {335544706, u"O Nome do Servidor não foi Encontrado ", true},
    {335544721, u"O servidor de rede selecionado no SetupServer não foi encontrado ", true},
    {335544722, u"Erro na Conexão de Rede Local ", true},
    {335544726, u"Erro Lendo dados da Conexão. Contate o Adminstrador da Rede", false},
    {335544741,
     u"Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na \rlocalidade "
     u"selecionada ou tente mais tarde.",
     false},
    {335544751, u"O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido", false},
    {335544753, u"Usuário Já Existente no Interbase", false},
    {335544754, u"Erro Adicionando Usuário", false},
    {335544755, u"Erro Modificando dados do Usuário", false},
    {335544756, u"Erro deletando Usuário do Servidor Interbase", false},
    // Motor embutido: a base já está aberta por outro processo deste computador.
    {335545107,
     u"A base de dados está aberta por outro programa neste computador (outra janela do Xanto, uma geração pela "
     u"linha de comando ou o sistema contábil). Feche o outro programa e tente de novo, ou use o acesso pelo "
     u"servidor (chave Servidor do ZORP.INI) para que vários programas usem a base ao mesmo tempo.",
     false},
};

// Aberta a conexão temporária, roda as consultas da regra; qualquer falha (conexão, consulta,
// exceção) dá false e a regra não mostra nada. A conexão é fechada em todos os casos.
bool comConexaoTemporaria(ConsultaTemporaria* consulta, const std::function<bool(ConsultaTemporaria&)>& regra)
{
    // A null consulta fails without calling conectar or desconectar, so the rule shows nothing.
    if (!consulta)
        return false;
    bool ok = false;
    try {
        // The rule runs only when conectar returns true. An exception from either call counts as
        // failure.
        ok = consulta->conectar() && regra(*consulta);
    } catch (...) {
        ok = false;
    }
    // desconectar runs even when conectar returned false or threw, as the interface requires. Its
    // exceptions are swallowed so they cannot change the result.
    try {
        consulta->desconectar();
    } catch (...) {
    }
    return ok;
}

QString campo(const QHash<QString, QString>& linha, const QString& nome)
{
    // Exact key lookup first, then a case-insensitive linear scan. A missing column reads as an
    // empty text, so comparisons with "S" or "N" simply fail.
    if (const auto it = linha.constFind(nome); it != linha.constEnd())
        return it.value();
    for (auto it = linha.constBegin(); it != linha.constEnd(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// This function may throw, for example when memory runs out while the text is built. Only
// traduzirErro calls it, inside a catch-all.
Traducao traduzirSemProteger(TipoErro tipo, const QString& mensagem, qint64 codigo, bool depuradorLigado)
{
    switch (tipo) {
    case TipoErro::ClienteBanco:
        return TrataErroIB(codigo, mensagem);
    case TipoErro::Conjunto:
        return traduzirConjunto(mensagem);
    case TipoErro::Conversao:
        return uma(caixa(QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da "
                                        "faixa permitida! O seguinte Erro Ocorreu:")
                         + mensagem));
    case TipoErro::ViolacaoAcesso:
        // Without a debugger an access violation yields an empty Traducao, so the user sees no
        // box.
        if (!depuradorLigado)
            return {};
        return uma(caixa(QStringLiteral("Erro de violação de compartilhamento de Memória.\rErro interno da aplicação."
                                        "Anote o módulo que você está operando\r e contate seu representante...\r\r")
                         + mensagem));
    // Outro leaves the switch and falls to traduzirOutro below.
    case TipoErro::Outro:
        break;
    }
    return traduzirOutro(mensagem);
}

// Último recurso quando a própria tradução falha (falta de memória): o texto cru.
Traducao semTraducao(const QString& mensagem) noexcept
{
    // If even this one allocation fails, the result is empty.
    try {
        return uma(caixa(mensagem));
    } catch (...) {
        return {};
    }
}

} // namespace

bool depuradorAnexado() noexcept
{
#ifdef Q_OS_WIN
    return IsDebuggerPresent() != 0;
#else
    // On Linux, a TracerPid line in /proc/self/status with a nonzero pid means the process is
    // being traced. For example, "TracerPid:\t1234" trims to 1234, which gives true. A file that
    // cannot be opened, or has no such line, gives false.
    try {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        while (!status.atEnd()) {
            const QByteArray linha = status.readLine();
            if (linha.startsWith("TracerPid:"))
                return linha.mid(10).trimmed().toLongLong() != 0;
        }
    } catch (...) {
    }
    return false;
#endif
}

Traducao TrataErroIB(qint64 codigo, const QString& mensagem) noexcept
{
    try {
        // This code is handled before the table lookup so that the support name and e-mail can be
        // appended to its text.
        if (codigo == 335544404)
            return uma(caixa(QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está "
                                            "operando e contate ")
                             + SUPORTE_NOME + u'\r' + SUPORTE_EMAIL));
        for (const TextoCodigo& t : TEXTOS_CODIGO) {
            if (t.codigo == codigo) {
                QString texto = QString::fromUtf16(t.texto);
                // For these rows the server text follows the fixed text directly, with no
                // separator.
                if (t.anexaMensagem)
                    texto += mensagem;
                return uma(caixa(texto));
            }
        }
        // Código fora da tabela: sem isto o erro do banco sumiria sem aviso nenhum.
        return traduzirOutro(mensagem);
    } catch (...) {
        // An exception during lookup or while building the text falls back to showing the raw
        // message.
        return semTraducao(mensagem);
    }
}

Traducao traduzirErro(TipoErro tipo, const QString& mensagem, qint64 codigo, bool depuradorLigado) noexcept
{
    try {
        return traduzirSemProteger(tipo, mensagem, codigo, depuradorLigado);
    } catch (...) {
        return semTraducao(mensagem);
    }
}

Traducao traduzirErro(TipoErro tipo, const QString& mensagem, qint64 codigo) noexcept
{
    // The debugger check reads /proc only for ViolacaoAcesso; for every other type the flag is
    // false and no check is made.
    return traduzirErro(tipo, mensagem, codigo, tipo == TipoErro::ViolacaoAcesso && depuradorAnexado());
}

QString textoTraducao(const Traducao& t)
{
    // Two boxes give "Atenção: a\nErro: b". An empty translation gives an empty string.
    QStringList partes;
    for (const MensagemErro& m : t.mensagens)
        partes.append(m.titulo + QStringLiteral(": ") + m.texto);
    return partes.join(QLatin1Char('\n'));
}

Traducao traduzirExcecao(const std::exception& e) noexcept
{
    try {
        // The specific classes are tested before the general Erro, from which ErroConjunto
        // derives. Testing Erro first would send dataset errors to Outro.
        if (const auto* banco = dynamic_cast<const ErroBanco*>(&e)) {
            // A base aberta por outro processo com o motor embutido chega como erro de E/S genérico;
            // o código que explica vem depois no vetor de status.
            constexpr qint64 kJaAberta = 335545107;
            // The already-open code is preferred whenever it appears anywhere in the status codes;
            // otherwise the main code is used.
            const qint64 codigo = banco->codigos().contains(kJaAberta) ? kJaAberta : banco->codigo();
            return traduzirErro(TipoErro::ClienteBanco, banco->mensagem(), codigo);
        }
        if (const auto* conjunto = dynamic_cast<const ErroConjunto*>(&e))
            return traduzirErro(TipoErro::Conjunto, conjunto->mensagem());
        if (const auto* conversao = dynamic_cast<const ErroConversao*>(&e))
            return traduzirErro(TipoErro::Conversao, conversao->mensagem());
        if (const auto* erro = dynamic_cast<const Erro*>(&e))
            return traduzirErro(TipoErro::Outro, erro->mensagem());
        // A plain std::exception is matched by phrases in its what() text. A null pointer is read
        // as an empty text.
        const char* texto = e.what();
        return traduzirErro(TipoErro::Outro, texto ? QString::fromUtf8(texto) : QString());
    } catch (...) {
        // If the translation itself throws, the result is an empty Traducao.
        return {};
    }
}

Traducao traduzirExcecaoAtual() noexcept
{
    // Outside a catch block there is no current exception, so the result is empty.
    const std::exception_ptr atual = std::current_exception();
    if (!atual)
        return {};
    try {
        std::rethrow_exception(atual);
    } catch (const std::exception& e) {
        return traduzirExcecao(e);
    } catch (...) {
        // A non-standard exception is translated as Outro with no text, which produces the generic
        // box with nothing after "Erro:".
        return traduzirErro(TipoErro::Outro, QString());
    }
}

Traducao Tratar_Erro(const QString& Msg, ConsultaTemporaria* consulta) noexcept
{
    // t is declared outside the try, so boxes added before a failure are still returned.
    Traducao t;
    try {
        const QString U = maiusculasAZ(Msg);
        // Boxes default to the Erro icon and title. The rules do not exclude each other: every
        // match appends a box, and the order of the checks sets the order of the boxes.
        auto mostra = [&](QString texto, Icone icone = Icone::Erro, QString titulo = QStringLiteral("Erro")) {
            t.mensagens.append(caixa(std::move(texto), icone, std::move(titulo)));
        };
        // Aspas a aspas: o trecho da mensagem a partir de i até a primeira aspa dupla, inclusive.
        auto RETORNA = [&](qsizetype i) {
            // Example: for Msg ending in constraint "FK_A" on table "B", with p at the F of FK_A,
            // the first quote at or after p closes the name, so the result is a line break
            // followed by FK_A and that quote. Without a later quote, the rest of the text is
            // used.
            const qsizetype aspa = pos(QStringLiteral("\""), Msg, i);
            return u'\n' + (aspa > 0 ? copia(Msg, i, aspa - i + 1) : copiaAteFim(Msg, i));
        };

        // All four fragments must be present. Checking only one of them could match a different
        // constraint.
        if (U.contains(u"UNQ1_DESCON_DETALHE") && U.contains(u"_RECEIT_DESCON_DETALHE") && U.contains(u"_DESCSUB")
            && U.contains(u"_SUBORD")) {
            // Violação da chave única do detalhamento dos descontos de pagamento: a explicação
            // depende de como o cliente parametrizou o controle do saldo do desconto.
            QString receitaDetalhe, ctaPagDesco;
            // Both parameter rows must be read before anything is shown. If either query fails,
            // this rule adds no box, although later rules or the generic box still can.
            const bool consultou = comConexaoTemporaria(consulta, [&](ConsultaTemporaria& c) {
                const auto a = c.primeiraLinha(QStringLiteral(
                    "SELECT A.* FROM CONFIG_ZORP A WHERE A.modulo = 'CONTAS' AND A.parametro = 'RECEITA_DETALHE' "));
                if (!a)
                    return false;
                const auto b = c.primeiraLinha(QStringLiteral(
                    "SELECT A.* FROM CONFIG_ZORP A WHERE A.modulo = 'CONTAS' AND A.parametro = 'CTA_PAG_DESCO' "));
                if (!b)
                    return false;
                receitaDetalhe = campo(*a, QStringLiteral("VALOR")).trimmed();
                ctaPagDesco = campo(*b, QStringLiteral("VALOR")).trimmed();
                return true;
            });
            // The box appears only when at least one of the two parameters is exactly "N" after
            // trimming.
            if (consultou && (receitaDetalhe == u"N" || ctaPagDesco == u"N"))
                mostra(QStringLiteral("Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\r"
                                      "Conforme parametrizado, o sistema está controlando o saldo financeiro do "
                                      "desconto pelo Detalhamento da Ficha de Receita. \r\rVerifique se existe "
                                      "Detalhamento da Conta Corrente igual o Detalhamento da Ficha de Receita. \r\r"
                                      "OBS: Esta verificação ocorre independente do Detalhamento da Conta Corrente "
                                      "possuir data de encerramento. \r\rDescrição do problema: \r")
                           + Msg,
                       Icone::Aviso, ATENCAO);
        }
        if (U.contains(u"DEADLOCK")) {
            mostra(QStringLiteral("Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o "
                                  "problema entre em contato com seu representante ou suporte técnico, informando o "
                                  "problema abaixo.\r\rDescrição do problema: \r")
                       + Msg,
                   Icone::Aviso, ATENCAO);
            // The other rules are still checked, so further boxes can follow the deadlock box
            // before the program exits.
            t.encerrarPrograma = true;
        }
        if (const qsizetype p = pos(QStringLiteral("VALOR_MENOR_ANULADO"), U); p > 0)
            mostra(QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo "
                                  "devido já existir uma anulação! \rA Operação será cancelada.\r\r Checagem:")
                   + RETORNA(p));
        if (const qsizetype p = pos(QStringLiteral("FK_"), U); p > 0)
            mostra(QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando "
                                  "alterar ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:")
                   + RETORNA(p));
        // Unlike the other rules, this one appends the uppercase copy U rather than Msg.
        if (U.contains(u"UNIQUE INDEX") || U.contains(u"PK_"))
            mostra(QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será "
                                  "cancelada.\r")
                   + U);
        if (U.contains(u"MUST HAVE A VALUE"))
            mostra(QStringLiteral("Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"));
        if (U.contains(u"COLUMN UNKNOWN"))
            mostra(QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar "
                                  "Atualização do TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio "
                                  "Anterior\r\rErro Campo Não Encontrado:")
                   + U);
        // Só a a z viram maiúsculas, por isso as chaves guardam os acentos em minúsculas.
        if (U.contains(u"OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!") || U.contains(u"FALHA CATASTRóFICA")) {
            // Base bloqueada para manutenção: quem bloqueou e o recado dele ficam no cadastro do cliente.
            QString texto;
            // If BLOQBANCO is not "S", the raw text is shown. An empty table gives empty fields,
            // which also leads to the raw text. If the query fails, this rule adds nothing.
            const bool consultou = comConexaoTemporaria(consulta, [&](ConsultaTemporaria& c) {
                const auto linha = c.primeiraLinha(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
                if (!linha)
                    return false;
                if (campo(*linha, QStringLiteral("BLOQBANCO")) == u"S")
                    texto = QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para "
                                           "manutenção!\r\rA Operação será cancelada.\r\rUsuário responsável pelo "
                                           "bloqueio: ")
                        + campo(*linha, QStringLiteral("BLOQNOME")) + u'\r' + QStringLiteral("Mensagem do usuário: ")
                        + campo(*linha, QStringLiteral("BLOQMSG")) + QStringLiteral("\r\r") + QStringLiteral("Erro:")
                        + Msg;
                else
                    texto = Msg;
                return true;
            });
            if (consultou)
                mostra(texto);
        }
        // The generic box is added only when no rule has added a box.
        if (t.mensagens.isEmpty())
            mostra(QStringLiteral("Ocorreram Problemas...\r") + Msg);
    } catch (...) {
        // Sem memória nem para montar o texto: fica o que já se tinha.
    }
    return t;
}

} // namespace xanto
