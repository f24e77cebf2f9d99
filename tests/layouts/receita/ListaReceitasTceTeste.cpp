// A lista de receitas do TCE: ordem de RECEITA, busca pelos algarismos (separadores não contam
// de nenhum lado) e os defeitos do arquivo que impedem a carga.
#include "engine/ListaReceitasTce.h"
#include "util/Erros.h"
#include "util/pacote/PacoteDados.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace xanto;

namespace {

// XANTO_FIXTURES is a path macro defined at build time.
const QString kListaDemo = QStringLiteral(XANTO_FIXTURES "/demo/AM_RECEITAS_2015.xml");

// Writes a package with a code field (RECEITA unless another name is given) and NOME, one row per
// code, as AM_RECEITAS_2015.XML in the directory, and returns its path.
QString gravarLista(const QTemporaryDir& dir, const QStringList& codigos, const QString& campoCodigo = QStringLiteral("RECEITA"))
{
    PacoteDados p;
    p.adicionarCampo(campoCodigo, QStringLiteral("string"), 20);
    p.adicionarCampo(QStringLiteral("NOME"), QStringLiteral("string"), 200);
    for (const QString& c : codigos)
        p.adicionarLinha({c, QStringLiteral("RUBRICA ") + c});
    const QString caminho = dir.filePath(QStringLiteral("AM_RECEITAS_2015.XML"));
    p.gravar(caminho);
    return caminho;
}

TEST(ListaReceitasTce, CarregaEmOrdemDeReceita)
{
    const ListaReceitasTce lista = ListaReceitasTce::carregar(kListaDemo);
    // The demo file has 39 entries; the strict less-than also means no two entries share a code.
    ASSERT_EQ(lista.quantidade(), 39);
    for (qsizetype i = 1; i < lista.quantidade(); ++i)
        EXPECT_LT(lista.receitas()[i - 1].RECEITA, lista.receitas()[i].RECEITA);
    const ReceitaTce& ultima = lista.receitas().last();
    EXPECT_EQ(ultima.RECEITA, QStringLiteral("917220101"));
    EXPECT_EQ(ultima.NIVEL, QStringLiteral("1"));
    EXPECT_TRUE(ultima.NOME.startsWith(QStringLiteral("DEDUÇÃO DA RECEITA")));
}

TEST(ListaReceitasTce, ProcuraPelosAlgarismos)
{
    QTemporaryDir dir;
    // Na lista, códigos com e sem pontos.
    const ListaReceitasTce lista =
        ListaReceitasTce::carregar(gravarLista(dir, {QStringLiteral("1.1.1.2.02.00.00"), QStringLiteral("1325020000"), QStringLiteral("-")}));
    struct Caso {
        const char* codigo;
        const char* achada; // nullptr: não achada
    } casos[] = {
        {"1112020000", "1.1.1.2.02.00.00"},
        {"1112.02.00.00", "1.1.1.2.02.00.00"},
        {"1.3.2.5.02.00.00", "1325020000"},
        {" 1325-02/0000 ", "1325020000"},
        {"11120200", nullptr},     // prefixo não basta
        {"111202000000", nullptr}, // nem algarismos a mais
        {"", nullptr},
        {"-", nullptr}, // sem algarismos não casa nem com a linha sem algarismos
    };
    // A lookup matches only when the digits on both sides are exactly equal: dots, spaces, dashes
    // and slashes are ignored, and a code with no digits never matches.
    for (const Caso& c : casos) {
        const ReceitaTce* r = lista.procurar(QString::fromUtf8(c.codigo));
        if (!c.achada) {
            EXPECT_EQ(r, nullptr) << c.codigo;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.codigo;
        EXPECT_EQ(r->RECEITA, QString::fromUtf8(c.achada)) << c.codigo;
    }
}

TEST(ListaReceitasTce, ArquivoComDefeitoLancaErroComOCaminho)
{
    QTemporaryDir dir;
    // Missing file: nothing is ever written at this path.
    const QString ausente = dir.filePath(QStringLiteral("AM_RECEITAS_2015.XML"));
    const QString quebrado = dir.filePath(QStringLiteral("quebrado.xml"));
    QFile f(quebrado);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Truncated XML: the METADATA element is opened but never closed.
    f.write("<DATAPACKET Version=\"2.0\"><METADATA>");
    f.close();
    // A second directory, because gravarLista always writes the same file name.
    QTemporaryDir outro;
    // A valid package, but its code field is CODIGO instead of RECEITA.
    const QString semCampo = gravarLista(outro, {QStringLiteral("1112020000")}, QStringLiteral("CODIGO"));

    for (const QString& caminho : {ausente, quebrado, semCampo}) {
        try {
            ListaReceitasTce::carregar(caminho);
            // Reached only if carregar did not throw.
            ADD_FAILURE() << caminho.toStdString();
        } catch (const Erro& e) {
            // The message must name the path with native separators, so the check holds on any
            // platform.
            EXPECT_TRUE(e.mensagem().contains(QDir::toNativeSeparators(caminho))) << e.mensagem().toStdString();
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("lista de receitas do TCE"), Qt::CaseInsensitive)) << e.mensagem().toStdString();
        }
    }
}

} // namespace
