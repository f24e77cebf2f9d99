// Tradução dos erros em caixas de mensagem: título, ícone e texto exatos de cada regra.
#include "config/TraducaoErros.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace xanto {
namespace {

using Icone = MensagemErro::Icone;

// Title of the general boxes; caixaInfo pairs it with the information icon.
const QString ATENCAO = QStringLiteral("Atenção");
// Title of the structure boxes for missing fields, tables and columns and for a changed field
// type, always with the information icon in these cases.
const QString ESTRUTURA = QStringLiteral("ERRO DE ESTRUTURA");
// Menu path placed between the fixed sentences of the structure messages. The cases build each
// expected text as prefix, then COMO, then a suffix whose wording differs from rule to rule.
const QString COMO = QStringLiteral("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");

// Most common expected box: the Atenção title, the information icon and the given text.
MensagemErro caixaInfo(const QString& texto)
{
    return {ATENCAO, Icone::Informacao, texto};
}

// Form of the boxes Tratar_Erro builds for its rules: the plain Erro title and the error icon.
MensagemErro caixaErro(const QString& texto)
{
    return {QStringLiteral("Erro"), Icone::Erro, texto};
}

// Compara campo a campo em std::string, para o gtest mostrar a diferença legível (\r escapado).
void confere(const QList<MensagemErro>& obtidas, const QList<MensagemErro>& esperadas)
{
    // ASSERT stops on a count mismatch, so the loop never indexes past the shorter list.
    ASSERT_EQ(obtidas.size(), esperadas.size());
    for (qsizetype i = 0; i < obtidas.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "caixa " << i);
        EXPECT_EQ(obtidas[i].titulo.toStdString(), esperadas[i].titulo.toStdString());
        // The icon is compared as int so a failure prints it as a number.
        EXPECT_EQ(int(obtidas[i].icone), int(esperadas[i].icone));
        EXPECT_EQ(obtidas[i].texto.toStdString(), esperadas[i].texto.toStdString());
    }
}

// One traduzirErro case: the error kind, raw message and server code as input, and the expected
// boxes and reconectar flag as result. reconectar defaults to false, so only the network-failure
// cases set it.
struct Caso {
    const char* nome;
    TipoErro tipo;
    QString mensagem;
    qint64 codigo;
    QList<MensagemErro> esperadas;
    bool reconectar = false;
};

// Lets gtest show a parameter by its case name instead of dumping the struct.
void PrintTo(const Caso& c, std::ostream* os)
{
    *os << c.nome;
}

// Becomes the test name suffix, so each nome must use only letters, digits or underscores. Names
// need to be unique only within one instantiation, which is why SemConexao and Qualquer appear in
// two lists.
std::string nomeDoCaso(const testing::TestParamInfo<Caso>& info)
{
    return info.param.nome;
}

// Runs over three lists. Conjunto errors are matched by English dataset phrases. Outro, Conversao
// and ViolacaoAcesso errors are matched by Firebird phrases or by their kind. ClienteBanco errors
// are matched first by server code, and by the same phrases when the code is not in the table.
class TraducaoErro : public testing::TestWithParam<Caso> {};

// Field not found: the table is the text before the colon, and the field runs from the opening
// quote to the closing one. When the closing quote is missing, the field runs to the end of the
// message, so 'VALOR not found' becomes the whole field name. An empty message gives no box at
// all.
TEST_P(TraducaoErro, MontaAsCaixas)
{
    // Range messages: PercConsumo and PercPerda are shown with descriptive labels, while other
    // fields keep their own name (PercDesconto). A percent sign is added after the value and after
    // the maximum.
    const Caso& c = GetParam();
    // The last argument is false, meaning no debugger, so the access violation in the Outro list
    // must give no box.
    const Traducao t = traduzirErro(c.tipo, c.mensagem, c.codigo, false);
    // Key violation alone gives an Aviso box with a fixed text. With more text after it, an
    // information box quotes the whole message after its own sentence. The network-failure cases
    // glue the raw text right after the fixed sentence, with no separator.
    confere(t.mensagens, c.esperadas);
    // Outro: the table or column name is the line after 'Table unknown' or 'Column unknown',
    // whether that phrase opens the message or follows the Dynamic SQL Error and SQLCODE lines.
    // Any other text gets the generic box, with 'Erro:' before the raw message.
    EXPECT_EQ(t.reconectar, c.reconectar);
    // ClienteBanco: some table codes add the raw message after their text ('[srv]', 'bugcheck'),
    // others drop it ('x' never appears), and two different codes share the Internal ERROR text.
    // No traduzirErro case expects the program to end.
    EXPECT_FALSE(t.encerrarPrograma);
}

// Erros de conjunto de dados, reconhecidos pelo texto em inglês.
INSTANTIATE_TEST_SUITE_P(
    Conjunto, TraducaoErro,
    testing::Values(
        Caso{"CampoNaoEncontrado",
             TipoErro::Conjunto,
             QStringLiteral("CDS: Field 'NOME' not found"),
             0,
             {{ESTRUTURA, Icone::Informacao,
               QStringLiteral("O Campo \"NOME\" não foi encontrado na tabela CDS!! \rAtualize a estrutura dos "
                              "arquivos!!!\r")
                   + COMO
                   + QStringLiteral("\r\rCaso a atualização não resolver o problema, atualize a \"Definição das "
                                    "tabelas\"-\"TABDEF\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site "
                                    "www.quorvane.com.br - Downloads")}}},
        // Sem a aspa de fechamento o nome corre até o fim; "not found" em minúsculas também casa.
        Caso{"CampoSemAspaFinal",
             TipoErro::Conjunto,
             QStringLiteral("CDSAUX: Field 'VALOR not found"),
             0,
             {{ESTRUTURA, Icone::Informacao,
               QStringLiteral("O Campo \"VALOR not found\" não foi encontrado na tabela CDSAUX!! \rAtualize a "
                              "estrutura dos arquivos!!!\r")
                   + COMO
                   + QStringLiteral("\r\rCaso a atualização não resolver o problema, atualize a \"Definição das "
                                    "tabelas\"-\"TABDEF\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site "
                                    "www.quorvane.com.br - Downloads")}}},
        Caso{"TipoDoCampo",
             TipoErro::Conjunto,
             QStringLiteral("Field 'VALOR' is not of the expected type"),
             0,
             {{ESTRUTURA, Icone::Informacao,
               QStringLiteral("O Tipo do Campo \"VALOR\" foi modificado !!  \rAtualize a estrutura dos arquivos!!!\r"
                              "Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - "
                              "\"Correção da Estrutura\"!!!\r\rCaso a atualização não resolver o problema, atualize a "
                              "\"Definição das tabelas\" pela internet no site www.quorvane.com.br - Downloads")}}},
        Caso{"ChaveVioladaExata",
             TipoErro::Conjunto,
             QStringLiteral("Key violation"),
             0,
             {{ATENCAO, Icone::Aviso, QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!")}}},
        Caso{"ChaveVioladaLonga",
             TipoErro::Conjunto,
             QStringLiteral("Key violation.\nPRIMARY KEY"),
             0,
             {caixaInfo(QStringLiteral("Violação de chave primária! Código já existe! Verifique! \rKey violation.\n"
                                  "PRIMARY KEY"))}},
        Caso{"Mestre",
             TipoErro::Conjunto,
             QStringLiteral("Master has detail records. Cannot delete or modify."),
             0,
             {caixaInfo(QStringLiteral("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) "
                                  "cadastro(s).\r\rVerifique e tente novamente..."))}},
        Caso{"DataInvalida",
             TipoErro::Conjunto,
             QStringLiteral("'31/02/2024' is not a valid date"),
             0,
             {caixaInfo(QStringLiteral("Data inválida, favor redigitá-la."))}},
        Caso{"CampoObrigatorio",
             TipoErro::Conjunto,
             QStringLiteral("Field 'NOME' must have a value"),
             0,
             {caixaInfo(QStringLiteral("O Campo 'NOME' deve ser preenchido!!"))}},
        Caso{"ValorRequerido",
             TipoErro::Conjunto,
             QStringLiteral("Field value required. Field: CODIGO"),
             0,
             {caixaInfo(QStringLiteral("O Campo CODIGO deve ser preenchido!!"))}},
        Caso{"TabelaNaoExiste",
             TipoErro::Conjunto,
             QStringLiteral("Table does not exist. File: C:\\DADOS\\RECTAB.DB"),
             0,
             {caixaInfo(QStringLiteral("O Arquivo não existe. -> C:\\DADOS\\RECTAB.DB"))}},
        // Faixa passo a passo: "is not a valid value for field" em b = 5, "The allowed range is" em
        // r = 51, "to" em t = 74; valor = 1..b-1 = "150 ", campo = r-b-35 = 11 caracteres desde b+32 = 37
        // ("PercConsumo"), mínimo = t-r-20 = 3 desde r+20 = 71 (" 0 "), máximo = desde t+2 (" 100").
        Caso{"FaixaPercConsumo",
             TipoErro::Conjunto,
             QStringLiteral("150 is not a valid value for field 'PercConsumo'. The allowed range is 0 to 100"),
             0,
             {caixaInfo(QStringLiteral("O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual de "
                                  "Consumo>  deve estar entre  <0>  e  <100%>"))}},
        Caso{"FaixaPercPerda",
             TipoErro::Conjunto,
             QStringLiteral("-3 is not a valid value for field 'PercPerda'. The allowed range is 0 to 99"),
             0,
             {caixaInfo(QStringLiteral("O Valor Informado de: <-3%> é Inválido!!  O Valor do Campo  <Percentual da "
                                  "Perda>  deve estar entre  <0>  e  <99%>"))}},
        // Um "to" no nome do campo não pode ser tomado pelo "to" da faixa.
        Caso{"FaixaCampoComTo",
             TipoErro::Conjunto,
             QStringLiteral("250 is not a valid value for field 'PercDesconto'. The allowed range is 0 to 100"),
             0,
             {caixaInfo(QStringLiteral("O Valor Informado de: <250%> é Inválido!!  O Valor do Campo  <PercDesconto>  "
                                  "deve estar entre  <0>  e  <100%>"))}},
        Caso{"SemConexao",
             TipoErro::Conjunto,
             QStringLiteral("Unable to complete network request to host \"srv\"."),
             0,
             {caixaInfo(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host "
                                  "\"srv\"."))},
             true},
        Caso{"Qualquer", TipoErro::Conjunto, QStringLiteral("Erro estranho"), 0, {caixaInfo(QStringLiteral("Erro estranho"))}},
        Caso{"Vazia", TipoErro::Conjunto, QString(), 0, {}}),
    nomeDoCaso);

// Qualquer outra exceção, pelas frases da mensagem.
INSTANTIATE_TEST_SUITE_P(
    Outro, TraducaoErro,
    testing::Values(
        // Mensagem do Firebird: a frase vem depois de "Dynamic SQL Error" e do SQLCODE.
        Caso{"TabelaDesconhecida",
             TipoErro::Outro,
             QStringLiteral("Dynamic SQL Error\nSQL error code = -204\nTable unknown\nCADFOO\nAt line 1, column 15"),
             0,
             {{ESTRUTURA, Icone::Informacao,
               QStringLiteral("A Tabela \"CADFOO\" não foi encontrada no banco de dados !! \rAtualize a estrutura dos "
                              "arquivos!!!\r")
                   + COMO
                   + QStringLiteral("\r\rCaso a atualização não resolver o problema, atualize a \"Definição das "
                                    "tabelas\"-\"TABDEF\" pelo atualizador automático ou pela internet no site "
                                    "www.quorvane.com.br - Downloads ")}}},
        Caso{"TabelaDesconhecidaNoInicio",
             TipoErro::Outro,
             QStringLiteral("Table unknown\nRECTAB"),
             0,
             {{ESTRUTURA, Icone::Informacao,
               QStringLiteral("A Tabela \"RECTAB\" não foi encontrada no banco de dados !! \rAtualize a estrutura dos "
                              "arquivos!!!\r")
                   + COMO
                   + QStringLiteral("\r\rCaso a atualização não resolver o problema, atualize a \"Definição das "
                                    "tabelas\"-\"TABDEF\" pelo atualizador automático ou pela internet no site "
                                    "www.quorvane.com.br - Downloads ")}}},
        Caso{"ColunaDesconhecida",
             TipoErro::Outro,
             QStringLiteral("Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nA.COD_TCE\nAt line 1, column 8"),
             0,
             {{ESTRUTURA, Icone::Informacao,
               QStringLiteral("O Campo \"A.COD_TCE\" não foi encontrado na tabela !! \rAtualize a estrutura dos "
                              "arquivos!!!\r")
                   + COMO
                   + QStringLiteral("\r\rCaso a atualização não resolver o problema, atualize a \"Definição das "
                                    "tabelas\"-\"TABDEF\" através do módulo \"atualizador automático via internet\" ou "
                                    "pelo site www.quorvane.com.br - Downloads")}}},
        Caso{"SemConexao",
             TipoErro::Outro,
             QStringLiteral("unable to complete network request"),
             0,
             {caixaInfo(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!unable to complete network request"))},
             true},
        Caso{"Qualquer",
             TipoErro::Outro,
             QStringLiteral("arquivo em uso"),
             0,
             {caixaInfo(QStringLiteral("O seguinte erro ocorreu...\rErro:arquivo em uso"))}},
        Caso{"Conversao",
             TipoErro::Conversao,
             QStringLiteral("'12,3,4' não é número"),
             0,
             {caixaInfo(QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
                                  "permitida! O seguinte Erro Ocorreu:'12,3,4' não é número"))}},
        Caso{"ViolacaoAcessoSemDepurador", TipoErro::ViolacaoAcesso, QStringLiteral("Access violation at 0x0"), 0, {}}),
    nomeDoCaso);

// Erros do cliente Firebird pelo código do servidor.
INSTANTIATE_TEST_SUITE_P(
    ClienteBanco, TraducaoErro,
    testing::Values(
        Caso{"ChaveDuplicada",
             TipoErro::ClienteBanco,
             QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"),
             335544665,
             {caixaInfo(QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado"))}},
        Caso{"EnderecoInvalidoComMensagem",
             TipoErro::ClienteBanco,
             QStringLiteral("[srv]"),
             335544324,
             {caixaInfo(QStringLiteral("Endereço inválido para o Banco de dados. Conexão não está Ativa[srv]"))}},
        Caso{"InternalError402",
             TipoErro::ClienteBanco,
             QStringLiteral("bugcheck"),
             335544402,
             {caixaInfo(QStringLiteral("Internal ERROR. bugcheck"))}},
        Caso{"InternalError415",
             TipoErro::ClienteBanco,
             QStringLiteral("bugcheck"),
             335544415,
             {caixaInfo(QStringLiteral("Internal ERROR. bugcheck"))}},
        Caso{"Corrupcao",
             TipoErro::ClienteBanco,
             QStringLiteral("database file appears corrupt"),
             335544404,
             {caixaInfo(QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e "
                                  "contate Suporte Quorvane\rsuporte@quorvane.com.br"))}},
        Caso{"ServicoDesligado",
             TipoErro::ClienteBanco,
             QStringLiteral("x"),
             335544375,
             {caixaInfo(QStringLiteral("O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server "
                                  "não foi instalado\r(*) O Interbase Server foi desinstalado do Servidor\r(*) O "
                                  "Serviço do Interbase Server não está sendo ativado na inicalização do Windows\r"
                                  "digite CTRL+ALT+DEL Verifique se o serviço INTERBASE SERVER está ativo"))}},
        Caso{"ForaDoAr",
             TipoErro::ClienteBanco,
             QStringLiteral("x"),
             335544741,
             {caixaInfo(QStringLiteral("Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela "
                                  "rede na \rlocalidade selecionada ou tente mais tarde."))}},
        Caso{"ProtocoloInvalido",
             TipoErro::ClienteBanco,
             QStringLiteral("x"),
             335544751,
             {caixaInfo(QStringLiteral("O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido"))}},
        Caso{"UsuarioExistente",
             TipoErro::ClienteBanco,
             QStringLiteral("x"),
             335544753,
             {caixaInfo(QStringLiteral("Usuário Já Existente no Interbase"))}},
        // Código fora da tabela: o erro não pode sumir, cai nas frases gerais.
        Caso{"ForaDaTabela",
             TipoErro::ClienteBanco,
             QStringLiteral("lock time-out on wait transaction"),
             335544752,
             {caixaInfo(QStringLiteral("O seguinte erro ocorreu...\rErro:lock time-out on wait transaction"))}},
        Caso{"ForaDaTabelaColuna",
             TipoErro::ClienteBanco,
             QStringLiteral("Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nCODLO_TCE\nAt line 1"),
             335544569,
             {{ESTRUTURA, Icone::Informacao,
               QStringLiteral("O Campo \"CODLO_TCE\" não foi encontrado na tabela !! \rAtualize a estrutura dos "
                              "arquivos!!!\r")
                   + COMO
                   + QStringLiteral("\r\rCaso a atualização não resolver o problema, atualize a \"Definição das "
                                    "tabelas\"-\"TABDEF\" através do módulo \"atualizador automático via internet\" ou "
                                    "pelo site www.quorvane.com.br - Downloads")}}},
        Caso{"ForaDaTabelaSemConexao",
             TipoErro::ClienteBanco,
             QStringLiteral("Unable to complete network request to host \"srv\""),
             335544721 + 1000,
             {caixaInfo(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host "
                                  "\"srv\""))},
             true}),
    nomeDoCaso);

// With the debugger flag true, the same access violation does produce an information box, with the
// raw text after the fixed sentences.
TEST(TraducaoErros, ViolacaoDeAcessoSoComDepurador)
{
    const Traducao t = traduzirErro(TipoErro::ViolacaoAcesso, QStringLiteral("Access violation at 0x0"), 0, true);
    confere(t.mensagens, {caixaInfo(QStringLiteral("Erro de violação de compartilhamento de Memória.\rErro interno da "
                                              "aplicação.Anote o módulo que você está operando\r e contate seu "
                                              "representante...\r\rAccess violation at 0x0"))});
}

// Cada tipo de exceção do Xanto vai para a sua regra.
TEST(TraducaoErros, ExcecaoPeloTipo)
{
    // Each case wraps its call in a lambda, so the throwing cases can call traduzirExcecaoAtual
    // inside their own catch block, where a current exception exists.
    struct CasoExcecao {
        const char* nome;
        std::function<Traducao()> traduz;
        QString texto;
    };
    // The exception type picks the rule. An Erro holding 'Key violation' gets the generic box, not
    // the Conjunto text for that phrase. ErroConjunto reaches the dataset phrases, and a
    // std::exception contributes its what() text.
    const QList<CasoExcecao> casos = {
        {"ErroBanco",
         [] {
             // The message x does not appear in the result: the codes choose the text. Without
             // codes, the generic box quotes the message instead.
             return traduzirExcecao(ErroBanco(QStringLiteral("x"), {335544466, 335544838}, -530));
         },
         QStringLiteral("Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram "
                        "excluídos")},
        {"ErroBancoSemCodigo",
         [] { return traduzirExcecao(ErroBanco(QStringLiteral("falhou"), {}, 0)); },
         QStringLiteral("O seguinte erro ocorreu...\rErro:falhou")},
        {"ErroConjunto",
         [] { return traduzirExcecao(ErroConjunto(QStringLiteral("Record/Key deleted"))); },
         QStringLiteral("Este registro foi excluído por outro usuário!!")},
        {"ErroConversao",
         [] { return traduzirExcecao(ErroConversao(QStringLiteral("31/13/2024"))); },
         QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! O "
                        "seguinte Erro Ocorreu:31/13/2024")},
        {"Erro",
         [] { return traduzirExcecao(Erro(QStringLiteral("Key violation"))); },
         QStringLiteral("O seguinte erro ocorreu...\rErro:Key violation")},
        {"StdException",
         [] { return traduzirExcecao(std::runtime_error("falha de leitura")); },
         QStringLiteral("O seguinte erro ocorreu...\rErro:falha de leitura")},
        {"ExcecaoAtualDesconhecida",
         [] {
             try {
                 // An int is no known exception type, so the result is the generic box with an
                 // empty error text.
                 throw 42;
             } catch (...) {
                 return traduzirExcecaoAtual();
             }
         },
         QStringLiteral("O seguinte erro ocorreu...\rErro:")},
        {"ExcecaoAtualConversao",
         [] {
             try {
                 // traduzirExcecaoAtual must recognise the ErroConversao in flight and give the
                 // same box traduzirExcecao gives for it.
                 throw ErroConversao(QStringLiteral("abc"));
             } catch (...) {
                 return traduzirExcecaoAtual();
             }
         },
         QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! O "
                        "seguinte Erro Ocorreu:abc")},
    };
    for (const CasoExcecao& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case here expects exactly one information box with the Atenção title.
        confere(c.traduz().mensagens, {caixaInfo(c.texto)});
    }
}

// ---------------------------------------------------------------------------------------------
// Gravação recusada pelo servidor.

const QString SQL_RECEITA_DETALHE =
    QStringLiteral("SELECT A.* FROM CONFIG_ZORP A WHERE A.modulo = 'CONTAS' AND A.parametro = 'RECEITA_DETALHE' ");
// These strings must match byte for byte, trailing space included, because ConsultaFalsa looks
// rows up by the exact SQL text.
const QString SQL_CTA_PAG_DESCO =
    QStringLiteral("SELECT A.* FROM CONFIG_ZORP A WHERE A.modulo = 'CONTAS' AND A.parametro = 'CTA_PAG_DESCO' ");
// The query for the CADCLI lock columns, answered only in the locked-base cases.
const QString SQL_CADCLI = QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI");

// How the fake base behaves. Nenhuma passes a null pointer to Tratar_Erro, Responde answers the
// SQL it knows, NaoConecta refuses conectar, and Lanca throws from every query.
enum class Base { Nenhuma, Responde, NaoConecta, Lanca };

// Base falsa: responde só aos comandos exatos que conhece; qualquer outro falha.
class ConsultaFalsa : public ConsultaTemporaria {
public:
    // linhas maps each exact SQL to the single row it returns, by column name.
    ConsultaFalsa(Base modo, QHash<QString, QHash<QString, QString>> linhas)
        : m_modo(modo), m_linhas(std::move(linhas)) {}

    bool conectar() override
    {
        // Counts every attempt, even a refused one, so the test can check that each conectar is
        // matched by a desconectar.
        ++conexoes;
        return m_modo != Base::NaoConecta;
    }
    std::optional<QHash<QString, QString>> primeiraLinha(const QString& sql) override
    {
        if (m_modo == Base::Lanca)
            throw std::runtime_error("lock conflict");
        // Unknown SQL gives no row, which the rules treat as a failed query. A known SQL mapped to
        // an empty hash is a row with no columns, which does not stop the rule.
        if (!m_linhas.contains(sql))
            return std::nullopt;
        return m_linhas.value(sql);
    }
    void desconectar() noexcept override { ++desconexoes; }

    int conexoes = 0;
    int desconexoes = 0;

private:
    Base m_modo;
    QHash<QString, QHash<QString, QString>> m_linhas;
};

// One Tratar_Erro case: the message, how the fake base answers and its rows by SQL, the expected
// boxes, and whether the program must end. encerrar defaults to false.
struct CasoRecusa {
    const char* nome;
    QString msg;
    Base base;
    QHash<QString, QHash<QString, QString>> linhas;
    QList<MensagemErro> esperadas;
    bool encerrar = false;
};

void PrintTo(const CasoRecusa& c, std::ostream* os)
{
    *os << c.nome;
}

std::string nomeDaRecusa(const testing::TestParamInfo<CasoRecusa>& info)
{
    return info.param.nome;
}

class TratarErro : public testing::TestWithParam<CasoRecusa> {};

TEST_P(TratarErro, MontaAsCaixas)
{
    const CasoRecusa& c = GetParam();
    // The fake is built even for Base::Nenhuma, so the counters below can still be compared; in
    // that case it is just not passed in.
    ConsultaFalsa base(c.base, c.linhas);
    const Traducao t = Tratar_Erro(c.msg, c.base == Base::Nenhuma ? nullptr : &base);
    confere(t.mensagens, c.esperadas);
    EXPECT_EQ(t.encerrarPrograma, c.encerrar);
    // No Tratar_Erro case here asks for a reconnection.
    EXPECT_FALSE(t.reconectar);
    // A conexão temporária nunca fica aberta, nem quando falha.
    EXPECT_EQ(base.desconexoes, base.conexoes);
}

// Unique-key violation naming the discount detail constraint and table. This is the message that
// leads to the two CONTAS parameter queries in the discount cases.
const QString MSG_DESCONTO = QStringLiteral(
    "violation of PRIMARY or UNIQUE KEY constraint \"UNQ1_DESCON_DETALHE\" on table \"DESCON_DETALHE\"\n"
    "Problematic key value is (\"ID_RECEIT_DESCON_DETALHE\" = 5, \"ID_DESCSUB\" = 1, \"ID_SUBORD\" = 2)");
// Explanatory discount box: the Aviso icon, the fixed explanation, and the full original message
// appended at the end.
const MensagemErro CAIXA_DESCONTO{
    ATENCAO, Icone::Aviso,
    QStringLiteral("Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\rConforme "
                   "parametrizado, o sistema está controlando o saldo financeiro do desconto pelo Detalhamento da "
                   "Ficha de Receita. \r\rVerifique se existe Detalhamento da Conta Corrente igual o Detalhamento da "
                   "Ficha de Receita. \r\rOBS: Esta verificação ocorre independente do Detalhamento da Conta Corrente "
                   "possuir data de encerramento. \r\rDescrição do problema: \r")
        + MSG_DESCONTO};

// Foreign-key violation naming FK_RECTAB_1, with a second line after the newline.
const QString MSG_FK = QStringLiteral(
    "violation of FOREIGN KEY constraint \"FK_RECTAB_1\" on table \"RECTAB\"\nForeign key reference target does not exist");
// Prefix of the foreign-key box. The cases append the constraint name in its original case,
// preceded by a line break and followed by its closing quote: "FK_RECTAB_1" in the message becomes
// \nFK_RECTAB_1" in the box.
const QString TEXTO_FK = QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está "
                                        "tentando alterar ou excluir...\rA Operação será cancelada.\r\r Erro de "
                                        "chave estrangeira:");
// Prefix of the primary-key box; the cases append the whole message in upper case.
const QString TEXTO_PK =
    QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r");
// Prefix of the deadlock box, followed by the original message. The deadlock cases are the only
// ones here that expect encerrarPrograma.
const QString TEXTO_DEADLOCK = QStringLiteral(
    "Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o problema entre em contato "
    "com seu representante ou suporte técnico, informando o problema abaixo.\r\rDescrição do problema: \r");
// Exception text carrying the locked-base phrase with lower-case accents. In BancoBloqueado, the
// CADCLI row supplies who locked the base (BLOQNOME) and their note (BLOQMSG), both placed before
// the original text.
const QString MSG_BLOQUEIO = QStringLiteral("exception 3\nE_BLOQ\nOperação não permitida, banco de dados bloqueado!");
// Message matching no rule, used to see the CADCLI check on its own. With a row saying BLOQBANCO N
// the box holds only the message. With a refused connection it gets the 'Ocorreram Problemas...'
// prefix, as the generic box does.
const QString MSG_CATASTROFICA = QStringLiteral("Falha catastrófica");

// Discount rule: the explanation appears when either parameter reads N after trimming (' N '
// counts) and both queries return a row. An empty first row still lets the second decide. A
// missing row, a throwing base or no base at all gives the generic box. Rules run in order and can
// add several boxes: deadlock plus foreign key gives two, and a foreign key on a table named PK_
// gets both the foreign-key and primary-key boxes.
INSTANTIATE_TEST_SUITE_P(
    Regras, TratarErro,
    testing::Values(
        // Detalhamento dos descontos: o parâmetro "N" explica a violação; "S" nos dois ou base fora = caixa genérica.
        CasoRecusa{"DescontoParametroN",
                   MSG_DESCONTO,
                   Base::Responde,
                   {{SQL_RECEITA_DETALHE, {{QStringLiteral("VALOR"), QStringLiteral(" N ")}}},
                    {SQL_CTA_PAG_DESCO, {{QStringLiteral("VALOR"), QStringLiteral("S")}}}},
                   {CAIXA_DESCONTO}},
        CasoRecusa{"DescontoParametroNNoSegundo",
                   MSG_DESCONTO,
                   Base::Responde,
                   {{SQL_RECEITA_DETALHE, {}}, {SQL_CTA_PAG_DESCO, {{QStringLiteral("VALOR"), QStringLiteral("N")}}}},
                   {CAIXA_DESCONTO}},
        CasoRecusa{"DescontoParametrosS",
                   MSG_DESCONTO,
                   Base::Responde,
                   {{SQL_RECEITA_DETALHE, {{QStringLiteral("VALOR"), QStringLiteral("S")}}},
                    {SQL_CTA_PAG_DESCO, {{QStringLiteral("VALOR"), QStringLiteral("S")}}}},
                   {caixaErro(QStringLiteral("Ocorreram Problemas...\r") + MSG_DESCONTO)}},
        // A segunda consulta falha: a regra inteira é descartada, mesmo com o "N" da primeira.
        CasoRecusa{"DescontoSegundaConsultaFalha",
                   MSG_DESCONTO,
                   Base::Responde,
                   {{SQL_RECEITA_DETALHE, {{QStringLiteral("VALOR"), QStringLiteral("N")}}}},
                   {caixaErro(QStringLiteral("Ocorreram Problemas...\r") + MSG_DESCONTO)}},
        CasoRecusa{"DescontoBaseLanca",
                   MSG_DESCONTO,
                   Base::Lanca,
                   {},
                   {caixaErro(QStringLiteral("Ocorreram Problemas...\r") + MSG_DESCONTO)}},
        CasoRecusa{"DescontoSemBase",
                   MSG_DESCONTO,
                   Base::Nenhuma,
                   {},
                   {caixaErro(QStringLiteral("Ocorreram Problemas...\r") + MSG_DESCONTO)}},
        CasoRecusa{"Deadlock",
                   QStringLiteral("lock conflict on no wait transaction\ndeadlock"),
                   Base::Nenhuma,
                   {},
                   {{ATENCAO, Icone::Aviso, TEXTO_DEADLOCK + QStringLiteral("lock conflict on no wait transaction\ndeadlock")}},
                   true},
        // O deadlock não interrompe as regras seguintes.
        CasoRecusa{"DeadlockComChaveEstrangeira",
                   QStringLiteral("deadlock\nFK_X\" on table"),
                   Base::Nenhuma,
                   {},
                   {{ATENCAO, Icone::Aviso, TEXTO_DEADLOCK + QStringLiteral("deadlock\nFK_X\" on table")},
                    caixaErro(TEXTO_FK + QStringLiteral("\nFK_X\""))},
                   true},
        // RETORNA usa a mensagem original (não a em maiúsculas), até a aspa dupla ou até o fim.
        CasoRecusa{"ValorMenorAnulado",
                   QStringLiteral("exception 7\nValor_Menor_Anulado\nValor menor que o anulado"),
                   Base::Nenhuma,
                   {},
                   {caixaErro(QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar "
                                        "negativo devido já existir uma anulação! \rA Operação será cancelada.\r\r "
                                        "Checagem:\nValor_Menor_Anulado\nValor menor que o anulado"))}},
        CasoRecusa{"ChaveEstrangeira", MSG_FK, Base::Nenhuma, {}, {caixaErro(TEXTO_FK + QStringLiteral("\nFK_RECTAB_1\""))}},
        CasoRecusa{"ChaveEstrangeiraEPrimaria",
                   QStringLiteral("violation of FOREIGN KEY constraint \"fk_empenho\" on table \"PK_EMPENHO\""),
                   Base::Nenhuma,
                   {},
                   {caixaErro(TEXTO_FK + QStringLiteral("\nfk_empenho\"")),
                    caixaErro(TEXTO_PK
                         + QStringLiteral("VIOLATION OF FOREIGN KEY CONSTRAINT \"FK_EMPENHO\" ON TABLE \"PK_EMPENHO\""))}},
        CasoRecusa{"IndiceUnico",
                   QStringLiteral("attempt to store duplicate value in unique index \"RDB$5\""),
                   Base::Nenhuma,
                   {},
                   {caixaErro(TEXTO_PK + QStringLiteral("ATTEMPT TO STORE DUPLICATE VALUE IN UNIQUE INDEX \"RDB$5\""))}},
        CasoRecusa{"Obrigatorio",
                   QStringLiteral("Field 'NOME' must have a value"),
                   Base::Nenhuma,
                   {},
                   {caixaErro(QStringLiteral(
                       "Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"))}},
        CasoRecusa{"ColunaDesconhecida",
                   QStringLiteral("Column unknown\nCod_Tce"),
                   Base::Nenhuma,
                   {},
                   {caixaErro(QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar "
                                        "Atualização do TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio "
                                        "Anterior\r\rErro Campo Não Encontrado:COLUMN UNKNOWN\nCOD_TCE"))}},
        // Base bloqueada para manutenção, quem bloqueou vem do cadastro do cliente.
        CasoRecusa{"BancoBloqueado",
                   MSG_BLOQUEIO,
                   Base::Responde,
                   {{SQL_CADCLI,
                     {{QStringLiteral("BLOQBANCO"), QStringLiteral("S")},
                      {QStringLiteral("BLOQNOME"), QStringLiteral("MARIA")},
                      {QStringLiteral("BLOQMSG"), QStringLiteral("Fechamento do mês")}}}},
                   {caixaErro(QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para "
                                        "manutenção!\r\rA Operação será cancelada.\r\rUsuário responsável pelo "
                                        "bloqueio: MARIA\rMensagem do usuário: Fechamento do mês\r\rErro:")
                         + MSG_BLOQUEIO)}},
        CasoRecusa{"BancoNaoBloqueado",
                   MSG_CATASTROFICA,
                   Base::Responde,
                   {{SQL_CADCLI, {{QStringLiteral("BLOQBANCO"), QStringLiteral("N")}}}},
                   {caixaErro(MSG_CATASTROFICA)}},
        // A chave procurada tem "ç" e "ã" minúsculos: com Ç maiúsculo a mensagem não casa.
        CasoRecusa{"BloqueioComAcentoMaiusculo",
                   QStringLiteral("OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!"),
                   Base::Responde,
                   {{SQL_CADCLI, {{QStringLiteral("BLOQBANCO"), QStringLiteral("S")}}}},
                   {caixaErro(QStringLiteral("Ocorreram Problemas...\rOPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!"))}},
        CasoRecusa{"BloqueioSemConexao",
                   MSG_CATASTROFICA,
                   Base::NaoConecta,
                   {{SQL_CADCLI, {{QStringLiteral("BLOQBANCO"), QStringLiteral("S")}}}},
                   {caixaErro(QStringLiteral("Ocorreram Problemas...\r") + MSG_CATASTROFICA)}},
        CasoRecusa{"Generica",
                   QStringLiteral("arithmetic exception"),
                   Base::Nenhuma,
                   {},
                   {caixaErro(QStringLiteral("Ocorreram Problemas...\rarithmetic exception"))}}),
    nomeDaRecusa);


} // namespace
} // namespace xanto
