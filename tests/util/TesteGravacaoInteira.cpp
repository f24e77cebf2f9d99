#include "util/GravacaoInteira.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

using namespace xanto;
using namespace Qt::StringLiterals;

namespace {

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
}

// Uma pasta num tmpfs de 64 KiB, desmontada no fim; vazia quando não dá para montar.
struct DiscoPequeno {
    QTemporaryDir dir;
    bool montado = false;
    QString motivo;
    DiscoPequeno()
    {
        if (::geteuid() != 0) {
            motivo = u"montar um tmpfs pequeno pede root"_s;
            return;
        }
        QProcess m;
        m.start(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, dir.path()});
        montado = m.waitForFinished(10000) && m.exitStatus() == QProcess::NormalExit && m.exitCode() == 0;
        if (!montado)
            motivo = u"tmpfs indisponível: "_s + QString::fromLocal8Bit(m.readAllStandardError());
    }
    ~DiscoPequeno()
    {
        if (montado)
            QProcess::execute(u"umount"_s, {dir.path()});
    }
    QString caminho(const QString& nome) const { return dir.filePath(nome); }
};

TEST(GravacaoInteira, SubstituiInteiroESemSobrasNaPasta)
{
    QTemporaryDir dir;
    const QString c = dir.filePath(u"REMESSA.json"_s);
    EXPECT_EQ(gravarInteiro(c, "primeira"), QString());
    EXPECT_EQ(gravarInteiro(c, "segunda, mais longa"), QString());
    EXPECT_EQ(ler(c), "segunda, mais longa");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"REMESSA.json"_s});
    // Pasta que não existe: o motivo, e nada criado.
    EXPECT_FALSE(gravarInteiro(dir.filePath(u"nao/existe.json"_s), "x").isEmpty());

    // A troca de nome substitui o arquivo que já está lá.
    const QString parcial = dir.filePath(u"empenho.rem.parcial"_s);
    const QString final = dir.filePath(u"empenho.rem"_s);
    QFile f(parcial);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("novo\r\n");
    f.close();
    ASSERT_EQ(gravarInteiro(final, "velho\r\n"), QString());
    QString erro;
    EXPECT_TRUE(trocarNome(parcial, final, &erro)) << erro.toStdString();
    EXPECT_EQ(ler(final), "novo\r\n");
    EXPECT_FALSE(QFile::exists(parcial));
    EXPECT_FALSE(trocarNome(parcial, final, &erro));
    EXPECT_FALSE(erro.isEmpty());
}

TEST(GravacaoInteira, DiscoCheioDeixaOAnteriorInteiroEDizACausa)
{
    DiscoPequeno disco;
    if (!disco.montado)
        GTEST_SKIP() << disco.motivo.toStdString();
    const QString c = disco.caminho(u"RESUMO.json"_s);
    ASSERT_EQ(gravarInteiro(c, QByteArray(20000, 'a')), QString());
    // Tamanhos que não cabem de jeitos diferentes: maior que o disco, e maior que o que sobrou
    // (o anterior ainda ocupa o seu espaço enquanto o novo é escrito ao lado).
    for (const int tamanho : {6000 * 1024, 50 * 1024}) {
        SCOPED_TRACE(tamanho);
        const QString motivo = gravarInteiro(c, QByteArray(tamanho, 'b'));
        EXPECT_TRUE(motivo.startsWith(u"o disco está cheio"_s)) << motivo.toStdString();
        EXPECT_EQ(ler(c), QByteArray(20000, 'a'));
        EXPECT_EQ(QDir(disco.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"RESUMO.json"_s});
    }
    // Um arquivo novo que não cabe não fica nem vazio.
    EXPECT_FALSE(gravarInteiro(disco.caminho(u"REMESSA.json"_s), QByteArray(50 * 1024, 'c')).isEmpty());
    EXPECT_FALSE(QFile::exists(disco.caminho(u"REMESSA.json"_s)));
}

} // namespace
