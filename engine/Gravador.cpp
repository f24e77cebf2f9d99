#include "engine/Gravador.h"

#include "engine/Observador.h"
#include "util/Erros.h"
#include "util/GravacaoInteira.h"
#include "util/Win1252.h"

#include <QFileInfo>

namespace xanto {

ArquivoREM::ArquivoREM(const QString& caminho)
    : m_caminho(caminho), m_parcial(caminho + SufixoParcial), m_arquivo(m_parcial)
{
    for (const QString& c : {m_caminho, m_parcial})
        if (QFile::exists(c) && !QFile::remove(c))
            throw Erro(QStringLiteral("Erro de entrada/saída: não foi possível substituir o arquivo %1").arg(c));
    if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Erro(QStringLiteral("Erro de entrada/saída: não foi possível criar o arquivo %1 (%2)")
                       .arg(m_parcial, m_arquivo.errorString()));
}

void ArquivoREM::concluir()
{
    // O conteúdo vai ao disco antes da troca de nome: depois de uma queda de energia o nome final
    // tem o arquivo inteiro, ou não existe (o provisório fica com o que chegou ao disco).
    if (m_arquivo.isOpen()) {
        const bool ok = sincronizarArquivo(m_arquivo);
        const QString motivo = ok ? QString() : motivoFalhaGravacao(m_arquivo, QFileInfo(m_parcial).absolutePath());
        m_arquivo.close();
        if (!ok || m_arquivo.error() != QFileDevice::NoError)
            throw Erro(QStringLiteral("Erro de entrada/saída ao gravar o arquivo %1: %2.")
                           .arg(m_parcial, ok ? m_arquivo.errorString() : motivo));
    }
    QString motivo;
    if (!trocarNome(m_parcial, m_caminho, &motivo))
        throw Erro(QStringLiteral("Erro de entrada/saída: não foi possível dar o nome final ao arquivo %1 (%2).").arg(m_caminho, motivo));
}

qsizetype ArquivoREM::gravar(QStringView linha)
{
    m_buffer.truncate(0);
    // Um caractere de controle vindo do banco (quebra de linha, tabulação numa descrição) viraria
    // outra linha física ou deslocaria os campos: vira espaço, e a linha fica no seu tamanho.
    const qsizetype semPagina = Win1252::codificarLinhaEm(linha, m_buffer);
    m_buffer.append("\r\n", 2);
    if (m_arquivo.write(m_buffer) != m_buffer.size() || !m_arquivo.flush())
        throw Erro(QStringLiteral("Erro de entrada/saída ao gravar o arquivo %1: o disco está cheio ou não aceita mais gravação "
                                  "(%2). O que foi gravado ficou nesse arquivo parcial.")
                       .arg(m_parcial, motivoFalhaGravacao(m_arquivo, QFileInfo(m_parcial).absolutePath())));
    return semPagina;
}

void ArquivoREM::fechar()
{
    if (m_arquivo.isOpen())
        m_arquivo.close();
}

int Quantaslin(const QString& NomeDoArquivo)
{
    QFile f(NomeDoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    if (f.atEnd())
        return 0;
    QByteArray primeira = f.readLine();
    int outras = 0;
    char buf[65536];
    // As demais linhas só são contadas: lidas em blocos, sem montar cada uma.
    bool linhaAberta = false;
    for (;;) {
        const qint64 n = f.read(buf, sizeof(buf));
        if (n <= 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            linhaAberta = true;
            if (buf[i] == '\n') {
                ++outras;
                linhaAberta = false;
            }
        }
    }
    if (linhaAberta)
        ++outras;
    if (outras > 0)
        return outras + 1;
    while (primeira.endsWith('\n') || primeira.endsWith('\r'))
        primeira.chop(1);
    return primeira.isEmpty() ? 0 : 1;
}

qint64 tamanhoKb(qint64 bytes)
{
    const qint64 q = bytes / 1024;
    const qint64 r = bytes % 1024;
    if (r > 512 || (r == 512 && (q % 2) == 1))
        return q + 1;
    return q;
}

} // namespace xanto
