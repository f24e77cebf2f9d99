/*
 * Keeps each loaded row as two value lists, the saved one and the current one, so edits stay
 * pending until confirmarAlteracoes copies current over saved or cancelarAlteracoes copies saved
 * over current. A row is pending when any field differs between the two lists under mesmoValor.
 * aplicarPendencias runs one caller-built command per pending row, often from atualizacaoOtimista,
 * counting writes and reporting each refusal. reportarRecusa translates a refusal's text with a
 * connection opened only for that translation.
 */
#include "screens/TabelaPendente.h"

#include "ui/Interacao.h"
#include "config/TraducaoErros.h"
#include "db/ModuloDados.h"

#include <memory>

namespace xanto::telas {

const QString RegistroAlteradoPorOutro =
    QStringLiteral("O registro não foi encontrado ou foi alterado por outro usuário depois de aberto nesta tela.");

namespace {

// Invalid, null and empty-text values all count as empty, so a NULL read from the base and a ""
// typed in the grid compare equal.
bool vazio(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// Valor para ligar a um parâmetro: texto vazio grava nulo.
QVariant paraGravar(const QVariant& v)
{
    return vazio(v) ? QVariant() : v;
}

// A conexão temporária da tradução de erros, aberta só durante a consulta.
class ConsultaBaseExercicio : public ConsultaTemporaria {
public:
    bool conectar() override
    {
        // Each call replaces any earlier connection with a new one built from parametrosExercicio.
        m_conexao = std::make_unique<db::Conexao>(parametrosExercicio());
        return true;
    }
    std::optional<QHash<QString, QString>> primeiraLinha(const QString& sql) override
    {
        if (!m_conexao)
            return std::nullopt;
        // With no row the result is an empty hash, not nullopt. Column names are upper-cased so
        // lookups by upper-case name match.
        db::Cursor c = m_conexao->consultar(sql);
        QHash<QString, QString> linha;
        if (c.proximo())
            for (int i = 0; i < c.colunas(); ++i)
                linha.insert(c.nomeColuna(i).toUpper(), c.texto(i));
        return linha;
    }
    void desconectar() noexcept override
    {
        // The method is noexcept, so any exception raised while dropping the connection is
        // swallowed here.
        try {
            m_conexao.reset();
        } catch (...) {
        }
    }

private:
    std::unique_ptr<db::Conexao> m_conexao;
};

} // namespace

void TabelaPendente::carregar(db::Cursor& cursor)
{
    // Both lists are cleared, so the table takes the query's columns even when it had others.
    m_linhas.clear();
    m_campos.clear();
    for (int i = 0; i < cursor.colunas(); ++i)
        m_campos.append(cursor.nomeColuna(i));
    while (cursor.proximo()) {
        QList<QVariant> valores;
        valores.reserve(m_campos.size());
        for (int i = 0; i < m_campos.size(); ++i)
            valores.append(cursor.nulo(i) ? QVariant() : QVariant(cursor.texto(i)));
        acrescentar(std::move(valores));
    }
}

void TabelaPendente::limpar() { m_linhas.clear(); }

int TabelaPendente::indiceCampo(QStringView nome) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (QStringView(m_campos[i]).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TabelaPendente::acrescentar(QList<QVariant> valores)
{
    // Short lists are padded with invalid values and long ones cut to the field count. Saved and
    // current start equal, so the row is not pending.
    valores.resize(m_campos.size());
    m_linhas.append({valores, valores});
}

QVariant TabelaPendente::valor(qsizetype linha, int campo) const
{
    if (linha < 0 || linha >= m_linhas.size() || campo < 0 || campo >= m_campos.size())
        return {};
    return m_linhas[linha].atual[campo];
}

QVariant TabelaPendente::valorGravado(qsizetype linha, int campo) const
{
    if (linha < 0 || linha >= m_linhas.size() || campo < 0 || campo >= m_campos.size())
        return {};
    return m_linhas[linha].gravado[campo];
}

bool TabelaPendente::mesmoValor(const QVariant& a, const QVariant& b)
{
    if (vazio(a) || vazio(b))
        return vazio(a) && vazio(b);
    // Non-empty values compare by text, so "1" and "01" differ.
    return a.toString() == b.toString();
}

bool TabelaPendente::definir(qsizetype linha, int campo, const QVariant& valor)
{
    if (linha < 0 || linha >= m_linhas.size() || campo < 0 || campo >= m_campos.size())
        return false;
    QVariant& atual = m_linhas[linha].atual[campo];
    if (mesmoValor(atual, valor))
        return false;
    // Typing back the saved value stores the saved value itself. With saved "A" and current "B",
    // setting "A" returns true and leaves the field unchanged again.
    atual = mesmoValor(valor, m_linhas[linha].gravado[campo]) ? m_linhas[linha].gravado[campo] : valor;
    return true;
}

bool TabelaPendente::alterado(qsizetype linha, int campo) const
{
    return !mesmoValor(valor(linha, campo), valorGravado(linha, campo));
}

QList<int> TabelaPendente::camposAlterados(qsizetype linha) const
{
    QList<int> r;
    for (int c = 0; c < m_campos.size(); ++c)
        if (alterado(linha, c))
            r.append(c);
    return r;
}

QList<qsizetype> TabelaPendente::pendentes() const
{
    QList<qsizetype> r;
    for (qsizetype l = 0; l < m_linhas.size(); ++l)
        if (alterada(l))
            r.append(l);
    return r;
}

void TabelaPendente::cancelarAlteracoes()
{
    for (Linha& l : m_linhas)
        l.atual = l.gravado;
}

void TabelaPendente::confirmarAlteracoes()
{
    for (Linha& l : m_linhas)
        l.gravado = l.atual;
}

ResultadoGravacao aplicarPendencias(const TabelaPendente& tabela, db::Transacao& transacao, const MontarComando& montar,
                                    const AvisoRecusa& recusada)
{
    ResultadoGravacao r;
    for (qsizetype linha : tabela.pendentes()) {
        const std::optional<ComandoGravacao> cmd = montar(tabela, linha);
        // A nullopt command skips the row without counting it as written or refused.
        if (!cmd)
            continue;
        QString erro;
        try {
            // Zero affected rows means the optimistic WHERE matched nothing, so the row is refused
            // with RegistroAlteradoPorOutro. Errors never stop the loop, and the transaction is
            // left open for the caller.
            if (transacao.executar(cmd->sql, cmd->parametros) > 0) {
                ++r.gravadas;
                continue;
            }
            erro = RegistroAlteradoPorOutro;
        } catch (const Erro& e) {
            erro = e.mensagem();
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        ++r.erros;
        if (recusada)
            recusada(linha, erro);
    }
    return r;
}

ComandoGravacao atualizacaoOtimista(const TabelaPendente& tabela, qsizetype linha, const QString& nomeTabela,
                                    const QStringList& chaves)
{
    ComandoGravacao cmd;
    QStringList atribuicoes;
    QStringList condicoes;
    db::Parametros valores;
    db::Parametros antigos;
    const QList<int> alterados = tabela.camposAlterados(linha);
    // Only changed fields enter the SET list.
    for (int c : alterados) {
        atribuicoes.append(tabela.campos()[c] + QStringLiteral(" = ?"));
        valores.append(paraGravar(tabela.valor(linha, c)));
    }
    auto localizar = [&](int c) {
        const QVariant antigo = tabela.valorGravado(linha, c);
        // A null saved value becomes IS NULL with no parameter, because "= ?" bound to null
        // matches no row.
        if (!antigo.isValid() || antigo.isNull()) {
            condicoes.append(tabela.campos()[c] + QStringLiteral(" IS NULL"));
        } else {
            condicoes.append(tabela.campos()[c] + QStringLiteral(" = ?"));
            antigos.append(antigo);
        }
    };
    // Key columns come first, then changed columns that are not keys, so each condition is added
    // once.
    for (const QString& chave : chaves)
        localizar(tabela.indiceCampo(chave));
    for (int c : alterados)
        if (!chaves.contains(tabela.campos()[c], Qt::CaseInsensitive))
            localizar(c);
    cmd.sql = QStringLiteral("UPDATE ") + nomeTabela + QStringLiteral(" SET ") + atribuicoes.join(QStringLiteral(", ")) +
              QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
    // Parameters follow the order of the "?" marks: new values, then old ones. Changing NOME from
    // "A" on key ID 5 gives "UPDATE T SET NOME = ? WHERE ID = ? AND NOME = ?" with [new, 5, "A"].
    cmd.parametros = valores + antigos;
    return cmd;
}

void reportarRecusa(const QString& erro)
{
    // The temporary query object lives only for this call. Every translated message is shown
    // before the program may be ended.
    ConsultaBaseExercicio consulta;
    const Traducao t = Tratar_Erro(erro, &consulta);
    for (const MensagemErro& m : t.mensagens)
        gui::mostrar(nullptr, m.titulo, m.icone, m.texto);
    if (t.encerrarPrograma)
        gui::interacao().encerrarPrograma();
}

} // namespace xanto::telas
