// A conexão de uma geração: uma só, só de leitura, num instantâneo dos livros, sob o vigia que a
// derruba quando o servidor para de responder; e a parada pedida pelo contador.
#include "engine/Geracao.h"

#include "db/ModuloDados.h"
#include "db/Vigia.h"

namespace xanto {

void Geracao::parar()
{
    ctx.PararProgresso.store(true);
    std::lock_guard<std::mutex> g(m_travaVigia);
    if (m_vigia)
        m_vigia->pedirParada();
}

void Geracao::abrirConexao(const std::optional<db::ParametrosConexao>& parametrosDados)
{
    // Mesma base, usuário e ajustes do módulo de dados, numa conexão só da geração (o motor
    // embutido aceita outra conexão do mesmo processo).
    // Sem conversão no servidor (NONE): cada coluna chega nos bytes dela, com o conjunto de
    // caracteres dela, e o texto é lido aqui. Um texto de coluna UTF8 que o Windows-1252 não tem
    // chega inteiro e vira "?" no arquivo, com aviso no log, em vez de parar a geração com erro de
    // conversão; e os bytes que o Windows-1252 não define, guardados numa coluna WIN1252 (texto
    // migrado de outra página), chegam como são, para o mesmo "?" com aviso. Numa conexão UTF8 o
    // servidor os trocaria por espaços, sem deixar rastro.
    db::ParametrosConexao parametros = parametrosDados ? *parametrosDados : m_dm.Conexao().parametros();
    parametros.charset = QStringLiteral("NONE");
    m_conexao = std::make_unique<db::Conexao>(parametros);
    // A consulta de cada conta, de cada licitação...: preparada uma vez, executada muitas.
    m_conexao->reaproveitarComandos(true);
    {
        std::lock_guard<std::mutex> g(m_travaVigia);
        m_vigia = std::make_unique<db::Vigia>(*m_conexao, m_conexao->parametros().esperaRedeSegundos);
        if (ctx.PararProgresso.load())
            m_vigia->pedirParada();
    }
    m_instantaneo.emplace(m_conexao->iniciarTransacao(db::Isolamento::Instantaneo, true));
}

void Geracao::encerrarConexao() noexcept
{
    m_consulta.reset();
    try {
        if (m_instantaneo)
            m_instantaneo->rollback(); // somente leitura: nada a confirmar
    } catch (...) {
    }
    m_instantaneo.reset();
    // O vigia sai de cena antes da conexão que ele vigia (ele guarda uma referência a ela).
    std::unique_ptr<db::Vigia> vigia;
    {
        std::lock_guard<std::mutex> g(m_travaVigia);
        vigia = std::move(m_vigia);
    }
    vigia.reset();
    m_conexao.reset();
}

bool Geracao::semResposta() const
{
    std::lock_guard<std::mutex> g(m_travaVigia);
    return m_vigia && m_vigia->semResposta();
}

void Geracao::falhaSemResposta(const QString& arquivo, int registro)
{
    const int segundos = m_conexao ? m_conexao->parametros().esperaRedeSegundos : 0;
    QString texto = QStringLiteral("O servidor do banco de dados ficou %1 segundos sem responder e a conexão foi encerrada. ").arg(segundos);
    if (arquivo.isEmpty()) {
        texto += QStringLiteral("Os arquivos foram gerados, mas o diário não foi travado. Confira a rede e o servidor e gere a remessa de novo.");
        throw ErroSemResposta(texto);
    }
    texto += QStringLiteral("Confira a rede e o servidor e gere a remessa de novo.");
    throw ErroGeracao(arquivo, registro, std::make_exception_ptr(ErroSemResposta(texto)), texto);
}

} // namespace xanto
