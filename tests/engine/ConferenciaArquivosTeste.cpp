// A conferência abre só arquivos comuns da própria pasta da remessa: um nome .rem que aponta para
// um dispositivo, uma FIFO ou um arquivo de fora vira achado, e o conteúdo não é lido (nem a
// memória cresce sem fim com /dev/zero, nem a leitura espera para sempre, nem o relatório copia o
// arquivo de outra pasta).
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

void gravar(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

TEST(ConferenciaArquivos, LinksDispositivosEFifosSaoAchadosSemLeitura)
{
    QTemporaryDir fora;
    QTemporaryDir dir;
    const QString pasta = dir.path();
    gravar(fora.filePath(QStringLiteral("senhas.txt")), "SEGREDO-DE-FORA\r\n");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), pasta + QStringLiteral("/empenho.rem")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pasta + QStringLiteral("/liquidacao.rem")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fora.filePath(QStringLiteral("senhas.txt")), pasta + QStringLiteral("/pagamento.rem")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), pasta + QStringLiteral("/REMESSA.json")));
    // Um link para um arquivo comum da própria pasta é lido como o arquivo.
    gravar(pasta + QStringLiteral("/copia.txt"), "DENTRO-DA-PASTA\r\n");
    ASSERT_TRUE(QFile::link(pasta + QStringLiteral("/copia.txt"), pasta + QStringLiteral("/dotacao.rem")));

    QProcess p;
    p.start(QStringLiteral(XANTO_BIN "/app/xanto-conferir"), {pasta, QStringLiteral("--json")});
    ASSERT_TRUE(p.waitForStarted());
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        FAIL() << "a conferência não terminou";
    }
    const QByteArray saida = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 1) << saida.toStdString();
    EXPECT_FALSE(saida.contains("SEGREDO-DE-FORA")) << saida.toStdString();
    QMap<QString, QString> recusas; // arquivo -> descrição do achado de recusa
    for (const QJsonValue v : QJsonDocument::fromJson(saida).object().value(QStringLiteral("achados")).toArray()) {
        const QJsonObject a = v.toObject();
        const QString d = a.value(QStringLiteral("descricao")).toString();
        if (d.startsWith(QStringLiteral("O arquivo não foi lido")))
            recusas.insert(a.value(QStringLiteral("arquivo")).toString(), d);
    }
    const QMap<QString, QString> esperadas{{QStringLiteral("empenho.rem"), QStringLiteral("é um link para fora da pasta")},
                                           {QStringLiteral("liquidacao.rem"), QStringLiteral("não é um arquivo comum")},
                                           {QStringLiteral("pagamento.rem"), QStringLiteral("é um link para fora da pasta")},
                                           {QStringLiteral("REMESSA.json"), QStringLiteral("é um link para fora da pasta")}};
    EXPECT_EQ(recusas.keys(), esperadas.keys()) << saida.toStdString();
    for (auto it = esperadas.begin(); it != esperadas.end(); ++it)
        EXPECT_TRUE(recusas.value(it.key()).contains(it.value())) << it.key().toStdString() << ": " << recusas.value(it.key()).toStdString();
    // O link de dentro foi lido como o arquivo que ele aponta.
    bool lido = false;
    for (const QJsonValue v : QJsonDocument::fromJson(saida).object().value(QStringLiteral("arquivos")).toArray())
        if (v.toObject().value(QStringLiteral("arquivo")).toString() == QLatin1String("dotacao.rem"))
            lido = v.toObject().value(QStringLiteral("bytes")).toInt() == 17;
    EXPECT_TRUE(lido) << saida.toStdString();
}

} // namespace
