#include "engine/Consulta.h"

#include "config/TraducaoErros.h"
#include "util/Erros.h"

#include <QDate>

namespace xanto {

Consulta::Consulta(db::Cursor cursor, const QString& empresaFiltro, const std::atomic<bool>* parar)
    : m_cursor(std::move(cursor)), m_empresa(empresaFiltro), m_parar(parar)
{
    if (!m_empresa.isEmpty()) {
        m_colEmpresa = m_cursor.indice(u"EMPRESA");
        if (m_colEmpresa < 0)
            // Como a tabela em memória do sistema: filtrar por um campo que a consulta não tem é erro de estrutura.
            throw ErroConjunto(QStringLiteral("CDS: Field 'EMPRESA' not found"));
    }
    proximo();
    m_temRegistro = !m_eof;
}

bool Consulta::aceita() const
{
    if (m_colEmpresa < 0)
        return true;
    // O filtro compara texto sem distinção de maiúsculas, como a tabela em memória do sistema.
    return m_cursor.texto(m_colEmpresa).compare(m_empresa, Qt::CaseInsensitive) == 0;
}

void Consulta::proximo()
{
    if (m_eof)
        return;
    // Depois da parada o construtor termina o laço sem gravar: não há por que ler mais linhas.
    if (m_parar && m_parar->load()) {
        m_eof = true;
        m_cursor.fechar();
        return;
    }
    while (m_cursor.proximo()) {
        if (aceita()) {
            ++m_recno;
            return;
        }
    }
    m_eof = true;
}

namespace {
std::atomic<FormaConsultas> g_forma{FormaConsultas::Otimizada};
}

FormaConsultas formaConsultas() { return g_forma.load(); }
void definirFormaConsultas(FormaConsultas forma) { g_forma.store(forma); }

QString intervaloDoMes(const QString& coluna, const QString& MES, const QString& Mexer)
{
    QStringView mes(MES);
    if (mes.size() == 4 && mes.front() == u'\'' && mes.back() == u'\'')
        mes = mes.mid(1, 2);
    bool okMes = false, okAno = false;
    const int m = mes.toInt(&okMes);
    const int a = QStringView(Mexer).trimmed().toInt(&okAno);
    const QDate inicio(a, m, 1);
    if (!okMes || !okAno || a < 1 || !inicio.isValid())
        return {};
    const QString formato = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral(" AND %1 >= DATE '%2' AND %1 < DATE '%3' ")
        .arg(coluna, inicio.toString(formato), inicio.addMonths(1).toString(formato));
}

QString intervaloDoMesNaGeracao(const QString& coluna, const QString& MES, const QString& Mexer)
{
    return formaConsultas() == FormaConsultas::Literal ? QString() : intervaloDoMes(coluna, MES, Mexer);
}

} // namespace xanto
