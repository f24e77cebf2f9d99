/*
 * Startup checks that need only the data module and the file system. verificarVersao and
 * verificarArquivosAuxiliares throw ErroInicializacao, which ends the program. The other functions
 * only warn or throw Erro/ErroBloqueio so the caller can go on. SEQTERMO_CONTRATOSADITAMENTO reads
 * every unnumbered amendment first, then numbers them inside one transaction on the module's
 * connection, with statement reuse switched on only for that loop.
 */
#include "engine/Partida.h"

#include "config/Caminhos.h"
#include "config/TrataErros.h"
#include "db/Firebird.h"
#include "db/ModuloDados.h"
#include "util/Erros.h"

#include <QDate>

namespace xanto {

void verificarVersao(TDM& dm)
{
    int script = 0;
    {
        // Only the first row of VERSAO is read. An empty table, or a NROSCRIPT that is not a
        // number, leaves script at 0, below ScriptMinimo, so the check fails.
        auto cur = dm.Conexao().consultar(QStringLiteral("SELECT * FROM VERSAO"));
        if (cur.proximo())
            script = cur.texto(u"NROSCRIPT").trimmed().toInt();
    }
    // Example: NROSCRIPT " 7244 " is trimmed to 7244, which is less than 7245, so this throws;
    // 7245 or more passes.
    if (script < ScriptMinimo)
        throw ErroInicializacao(QStringLiteral("Atenção"),
                                QStringLiteral("A Tabela de Definições (TABDEF) está desatualizada!!!") + QChar(13) +
                                    QStringLiteral("Entre no Módulo Principal > Menu Atualização e efetue a atualização do mesmo!!!"));
}

void verificarArquivosAuxiliares()
{
    if (acharArquivo(CaminhoDB(QStringLiteral("TD")), QStringLiteral("AM_RECEITAS_2015.xml")).isEmpty())
        throw ErroInicializacao(QStringLiteral("Importante"),
                                QStringLiteral("Atualize os arquivos auxiliares do Tabdef. \"ZORP - Auxiliares (Tabdef)\" ") + QChar(13) +
                                    QStringLiteral("Não é possível prosseguir!"));
}

int SEQTERMO_CONTRATOSADITAMENTO(TDM& dm, const std::function<void(int, int)>& progresso, QStringList* semData)
{
    struct Aditivo {
        QString contrato, termo, dtlan;
    };
    QList<Aditivo> aditivos;
    {
        // The ORDER BY matters. Amendments of the same contract and term come one after another,
        // so each MAX below already sees the number just written. Example: the stored maximum is
        // 2, so the first new amendment gets 3 and the next one reads 3 and gets 4.
        auto cur = dm.Conexao().consultar(QStringLiteral(
            "SELECT DISTINCT A.CONTRATO, A.TERMO, A.DTLAN FROM CONTRATOSADITAMENTO A WHERE  A.SEQ_TERMO IS NULL  ORDER BY 1,2,3"));
        while (cur.proximo()) {
            // Sem data não há como ordenar o aditivo entre os do contrato: fica sem número, com aviso.
            if (cur.nulo(cur.indice(u"DTLAN"))) {
                if (semData)
                    semData->append(QStringLiteral("contrato %1, termo %2").arg(cur.texto(u"CONTRATO").trimmed(), cur.texto(u"TERMO").trimmed()));
                continue;
            }
            // The raw texts are kept as read. DTLAN is later cut at its first space and parsed as
            // dd/MM/yyyy to bind the UPDATE.
            aditivos.append({cur.texto(u"CONTRATO"), cur.texto(u"TERMO"), cur.texto(u"DTLAN")});
        }
    }
    if (aditivos.isEmpty())
        return 0;
    int feitos = 0;
    if (progresso)
        progresso(0, int(aditivos.size()));
    // A consulta e a atualização de cada aditivo, preparadas uma vez para todos; liberadas no fim
    // (a conexão do módulo de dados vive com o programa e não deve prender a tabela).
    struct Reaproveitamento {
        db::Conexao& c;
        // The destructor switches reuse off even when the loop throws, so the long-lived
        // connection does not keep the prepared statements.
        explicit Reaproveitamento(db::Conexao& conexao) : c(conexao) { c.reaproveitarComandos(true); }
        ~Reaproveitamento() { c.reaproveitarComandos(false); }
    } reaproveitamento(dm.Conexao());
    // Todos numerados ou nenhum: uma transação para a numeração inteira.
    db::Transacao t = dm.Conexao().iniciarTransacao();
    for (const Aditivo& a : aditivos) {
        try {
            // Contrato e termo vêm da base: vão ligados como parâmetros, não colados no comando.
            int seq = 0;
            {
                auto cur = t.consultar(QStringLiteral("SELECT MAX(CAST(COALESCE(A.SEQ_TERMO,0) AS INTEGER)) AS \"SEQ\" FROM "
                                                      "CONTRATOSADITAMENTO A WHERE  A.CONTRATO = ?  AND A.TERMO = ? "),
                                       {a.contrato, a.termo});
                if (cur.proximo())
                    seq = cur.texto(u"SEQ").toInt();
            }
            const QDate data = QDate::fromString(a.dtlan.section(QLatin1Char(' '), 0, 0), QStringLiteral("dd/MM/yyyy"));
            // Every row with the same contract, term and date gets the same number.
            t.executar(QStringLiteral("UPDATE CONTRATOSADITAMENTO Z SET Z.SEQ_TERMO = ? WHERE  Z.CONTRATO = ?  AND "
                                      "Z.DTLAN = ?  AND Z.TERMO = ? "),
                       {seq + 1, a.contrato, data, a.termo});
        } catch (const std::exception& e) {
            // Any failure leaves the function before commit. A lock error becomes ErroBloqueio;
            // any other error is wrapped in Erro with the driver's message.
            if (db::erroDeBloqueio(e))
                throw ErroBloqueio(QStringLiteral("A numeração dos aditivos de contratos não foi feita: o aditivo %1 do contrato %2 "
                                                  "está sendo alterado por outro usuário (tabela CONTRATOSADITAMENTO). Os aditivos "
                                                  "sem número saem com a sequência em branco; tente de novo mais tarde.")
                                       .arg(a.termo.trimmed(), a.contrato.trimmed()));
            throw Erro(QStringLiteral("A numeração dos aditivos de contratos não foi feita: erro no aditivo %1 do contrato %2 (%3).")
                           .arg(a.termo.trimmed(), a.contrato.trimmed(), QString::fromUtf8(e.what())));
        }
        if (progresso)
            progresso(++feitos, int(aditivos.size()));
    }
    t.commit();
    // The count includes only amendments that had a date; those listed in semData are not counted.
    return int(aditivos.size());
}

std::optional<Aviso> avisoReceitasSemCodigo(TDM& dm)
{
    auto cur = dm.Conexao().consultar(QStringLiteral(
        "SELECT DISTINCT A.CODRE FROM RECTAB A INNER JOIN RECDIS B ON B.CODRE = A.CODRE WHERE  B.extra = 'N'  AND "
        "SUBSTRING(A.CODRE FROM 1 FOR 2) NOT IN ('95')  and COALESCE(A.COD_TCE,'') = '' "));
    // Only whether at least one such revenue exists matters; the codes are not reported. Codes
    // starting with 95 and rows with extra other than 'N' are excluded.
    if (!cur.proximo())
        return std::nullopt;
    const QChar cr(13);
    return Aviso{QStringLiteral("Receitas (ZORP x TCE)"),
                 QStringLiteral("Existe(m) código(s) de receita do ZORP não relacionado ") + cr + QStringLiteral("com a receita do TCE") + cr +
                     QStringLiteral("Acesse o formulário pelo menu lateral ") + cr + QStringLiteral("Configurações>>Relacionar Receitas")};
}

void limparCodigosTceVazios(TDM& dm)
{
    // Como ExecutaSQL: um erro aqui não impede a geração. Só o registro preso por outro usuário
    // é contado ao contador, depois da espera de bloqueio.
    try {
        dm.Conexao().executar(QStringLiteral("update CONPLA_TCE A set A.CODIGO_TCE = null where A.CODIGO_TCE = '' "));
    } catch (const std::exception& e) {
        // Every other exception is swallowed, so the generation continues whether or not the
        // blanks were cleared.
        if (db::erroDeBloqueio(e))
            throw ErroBloqueio(QStringLiteral("Os códigos do TCE em branco do plano de contas não foram limpos: o plano de contas "
                                              "(tabela CONPLA_TCE) está sendo alterado por outro usuário. A geração continua."));
    }
}

} // namespace xanto
