/*
 * Keeps one opened TDM and one cached entity list per configured exercício, each filled on first
 * use and held for the life of the object. Opening a module briefly points the engine's global
 * program folder at that exercício's folder and then puts it back to the default exercício's
 * folder. prepararGeracao runs the pre-generation fixes on a module that is already open and turns
 * recoverable failures into warning lines.
 */
#include "Bases.h"

#include "config/Caminhos.h"
#include "config/FalhaAbertura.h"
#include "db/ModuloDados.h"
#include "engine/Partida.h"
#include "util/Erros.h"

namespace xanto::web {

Bases::Bases(const Configuracao& c) : m_config(c)
{
    definirPastaPrograma(c.exercicios.value(c.exercicioPadrao));
}

Bases::~Bases() = default;

TDM& Bases::modulo(int exercicio, bool podeAbrir)
{
    if (const auto it = m_modulos.constFind(exercicio); it != m_modulos.constEnd())
        return **it;
    if (!m_config.exercicios.contains(exercicio))
        throw Erro(QStringLiteral("Exercício não configurado no serviço: %1").arg(exercicio));
    if (!podeAbrir)
        throw Erro(QStringLiteral("A base do exercício %1 ainda não foi aberta; tente de novo quando as gerações em andamento terminarem.").arg(exercicio));
    const QString pasta = m_config.exercicios.value(exercicio);
    definirPastaPrograma(pasta);
    // The destructor restores the default folder on every way out of this function, including the
    // rethrow from the catch below.
    struct Volta {
        QString padrao;
        ~Volta() { definirPastaPrograma(padrao); }
    } volta{m_config.exercicios.value(m_config.exercicioPadrao)};
    try {
        auto dm = std::make_shared<TDM>();
        verificarVersao(*dm);
        verificarArquivosAuxiliares();
        m_modulos.insert(exercicio, dm);
        return *dm;
    } catch (const ErroBanco& e) {
        // The database name only enriches the message, so any failure while reading the parameters
        // is ignored and leaves the name empty.
        QString banco;
        try {
            banco = parametrosExercicio().banco;
        } catch (...) {
        }
        throw Erro(textoTraducao(traduzirFalhaAbertura(e, banco)).replace(QChar(13), QChar(10)) + QStringLiteral("\nDetalhes: ") +
                   e.mensagem());
    }
}

QList<EntidadeLote> Bases::entidades(int exercicio, bool podeAbrir)
{
    if (const auto it = m_entidades.constFind(exercicio); it != m_entidades.constEnd())
        return *it;
    TDM& dm = modulo(exercicio, podeAbrir);
    const QList<EntidadeLote> lista = entidadesCadastradas(dm.Conexao());
    m_entidades.insert(exercicio, lista);
    return lista;
}

QStringList Bases::prepararGeracao(int exercicio)
{
    TDM& dm = modulo(exercicio, false);
    QStringList avisos;
    try {
        QStringList semData;
        const int aditivos = SEQTERMO_CONTRATOSADITAMENTO(dm, {}, &semData);
        if (aditivos > 0)
            avisos.append(QStringLiteral("Aditivos de Contratos: %1 aditivo(s) numerado(s).").arg(aditivos));
        for (const QString& a : semData)
            avisos.append(QStringLiteral("Atenção: aditivo sem data de lançamento ficou sem número (%1).").arg(a));
    } catch (const ErroBanco&) {
        // A database error from the numbering aborts the preparation; any other Erro becomes a
        // warning, and the remaining checks still run.
        throw;
    } catch (const Erro& e) {
        avisos.append(QStringLiteral("Atenção: ") + e.mensagem());
    }
    if (const auto aviso = avisoReceitasSemCodigo(dm))
        avisos.append(aviso->titulo + QStringLiteral(": ") + aviso->texto);
    try {
        limparCodigosTceVazios(dm);
    } catch (const ErroBloqueio& e) {
        avisos.append(QStringLiteral("Atenção: ") + e.mensagem());
    }
    // Makes each warning a single line: a space followed by a carriage return collapses to one
    // space, then any remaining carriage return becomes a space.
    for (QString& a : avisos)
        a.replace(QStringLiteral(" \r"), QStringLiteral(" ")).replace(QChar(13), QChar(32));
    return avisos;
}

} // namespace xanto::web
