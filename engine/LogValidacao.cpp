/*
 * Keeps the validation log in memory, drops repeated entries, and converts the log to and from a
 * data package file. registrar shortens long texts before building the repeat key. iniciar writes
 * an empty package over the log in the program folder before removing an old copy with different
 * spelling. salvar and carregar map each entry to the eight package columns and back.
 */
#include "engine/LogValidacao.h"

#include "config/Caminhos.h"
#include "util/Erros.h"
#include "util/pacote/PacoteDados.h"

#include <QFile>

namespace xanto {
namespace {

QString chave(const EntradaLog& e)
{
    // Separador que não aparece nos textos do sistema.
    const QChar sep(0x1F);
    // The key covers status, group, file and description only. The record number, resolution, date
    // and time are left out, so the same message on another record is a repeat.
    return e.STATUS + sep + e.TIPOARQUIVO + sep + e.ARQUIVO + sep + e.DESCRICAO;
}

// Os textos do log são de tamanho fixo (como CHAR), e o pacote os declara assim.
CampoPacote textoFixo(const char* nome, int largura)
{
    return CampoPacote{QString::fromLatin1(nome), QStringLiteral("string"), largura, {{QStringLiteral("SUBTYPE"), QStringLiteral("FixedChar")}}};
}

PacoteDados pacoteVazio()
{
    // The column order here must match the value order that paraPacote passes to adicionarLinha.
    PacoteDados p;
    p.adicionarCampo(textoFixo("STATUS", 11));
    p.adicionarCampo(textoFixo("TIPOARQUIVO", 50));
    p.adicionarCampo(textoFixo("ARQUIVO", 50));
    p.adicionarCampo(QStringLiteral("REGISTRO"), QStringLiteral("i4"));
    p.adicionarCampo(textoFixo("DESCRICAO", LogValidacao::LarguraTexto));
    p.adicionarCampo(textoFixo("RESOLVER", LogValidacao::LarguraTexto));
    p.adicionarCampo(QStringLiteral("DATA"), QStringLiteral("date"));
    p.adicionarCampo(QStringLiteral("HORA"), QStringLiteral("time"));
    return p;
}

} // namespace

void LogValidacao::iniciar(const QString& pastaPrograma)
{
    const QString antigo = acharArquivo(pastaPrograma, NomeArquivo);
    const QString novo = juntar(pastaPrograma, NomeArquivo);
    // Memory is cleared first so that salvar writes an empty package.
    limpar();
    // O vazio substitui o anterior num passo só: pasta cheia ou só de leitura deixa o anterior
    // inteiro, e a geração não começa.
    salvar(novo);
    // The old file is removed only when its spelling differs from the new name. With the same
    // spelling, salvar has already written over it.
    if (!antigo.isEmpty() && antigo != novo && !QFile::remove(antigo))
        throw Erro(QStringLiteral("Não foi possível apagar o log anterior: %1").arg(antigo));
}

void LogValidacao::limpar()
{
    m_entradas.clear();
    m_chaves.clear();
}

bool LogValidacao::registrar(const EntradaLog& entrada)
{
    EntradaLog e = entrada;
    // Shortening comes before the key, so two texts that differ only past LarguraTexto characters
    // count as one entry.
    e.DESCRICAO.truncate(LarguraTexto);
    e.RESOLVER.truncate(LarguraTexto);
    const QString k = chave(e);
    // A repeat returns false and leaves both the list and the set unchanged.
    if (m_chaves.contains(k))
        return false;
    m_chaves.insert(k);
    m_entradas.append(e);
    return true;
}

PacoteDados LogValidacao::paraPacote() const
{
    PacoteDados p = pacoteVazio();
    for (const EntradaLog& e : m_entradas)
        p.adicionarLinha({e.STATUS, e.TIPOARQUIVO, e.ARQUIVO, QString::number(e.REGISTRO), e.DESCRICAO, e.RESOLVER,
                          FormaPacote::data(e.DATA), FormaPacote::hora(e.HORA)});
    return p;
}

void LogValidacao::salvar(const QString& caminho) const
{
    paraPacote().gravar(caminho);
}

QList<EntradaLog> LogValidacao::carregar(const QString& caminho)
{
    const PacoteDados p = PacoteDados::ler(caminho);
    QList<EntradaLog> lista;
    for (qsizetype i = 0; i < p.quantidadeLinhas(); ++i) {
        EntradaLog e;
        e.STATUS = p.texto(i, "STATUS");
        e.TIPOARQUIVO = p.texto(i, "TIPOARQUIVO");
        e.ARQUIVO = p.texto(i, "ARQUIVO");
        // A REGISTRO that is not numeric reads as 0.
        e.REGISTRO = p.texto(i, "REGISTRO").toInt();
        e.DESCRICAO = p.texto(i, "DESCRICAO");
        e.RESOLVER = p.texto(i, "RESOLVER");
        e.DATA = FormaPacote::lerData(p.texto(i, "DATA"));
        e.HORA = FormaPacote::lerHora(p.texto(i, "HORA"));
        lista.append(e);
    }
    return lista;
}

} // namespace xanto
