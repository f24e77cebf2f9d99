// O ZORP.INI que a tela "Configurar conexão" grava e o teste das bases que ela faz antes.
#include "apoio/Instalacao.h"
#include "db/ConfiguracaoConexao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace xanto {
namespace {

// As chaves que o sistema contábil lê, nas duas formas; o que já estava no arquivo continua.
TEST(ConfiguracaoConexao, GravaAsChavesDoSistemaContabil)
{
    ArquivoIni ini = ArquivoIni::deBytes("[ZORP]\r\nDLL=gds32.dll\r\nTERMINAL_SERVICES=S\r\n[XANTO]\r\nSenha=outra\r\n");
    DadosConexao servidor;
    servidor.servidor = true;
    servidor.host = QStringLiteral("contab");
    servidor.porta = 3051;
    servidor.servidorLinux = true;
    servidor.pastaBases = QStringLiteral("/dados/ZORP_8/CIDADES/X");
    servidor.pastaDados = QStringLiteral("/mnt/zorp/ZORP_8/CIDADES/X/");
    servidor.ano = 2017;
    aplicarDadosConexao(servidor, ini);
    const std::pair<const char*, const char*> esperadas[] = {
        {"Ano", "2017"}, {"Servidor", "contab/3051"}, {"SO_Servidor", "LINUX"},
        {"Caminho_Base_Dados", "/dados/ZORP_8/CIDADES/X/"}, {"Diretorio_Servidor", "/mnt/zorp/ZORP_8/CIDADES/X/"},
        {"DLL", "gds32.dll"}, {"TERMINAL_SERVICES", "S"},
    };
    for (const auto& [chave, valor] : esperadas)
        EXPECT_EQ(ini.valor(QStringLiteral("ZORP"), QString::fromLatin1(chave)), QString::fromUtf8(valor)) << chave;
    EXPECT_EQ(ini.valor(QStringLiteral("XANTO"), QStringLiteral("Senha")), QStringLiteral("outra"));
    EXPECT_TRUE(ini.bytes().contains("\r\nServidor=contab/3051\r\n"));

    const DadosConexao lidos = lerDadosConexao(ini);
    EXPECT_TRUE(lidos.servidor);
    EXPECT_EQ(lidos.host, QStringLiteral("contab"));
    EXPECT_EQ(lidos.porta, 3051);
    EXPECT_TRUE(lidos.servidorLinux);
    EXPECT_EQ(lidos.ano, 2017);

    // De volta às bases locais: sem servidor, a pasta das bases é também a de dados.
    DadosConexao local;
    local.pastaBases = QStringLiteral("/home/contador/ZORP_8/CIDADES/X");
    local.ano = 2016;
    aplicarDadosConexao(local, ini);
    EXPECT_EQ(ini.valor(QStringLiteral("ZORP"), QStringLiteral("Servidor")), QString());
    EXPECT_EQ(ini.valor(QStringLiteral("ZORP"), QStringLiteral("Caminho_Base_Dados")), QStringLiteral("/home/contador/ZORP_8/CIDADES/X/"));
    EXPECT_EQ(ini.valor(QStringLiteral("ZORP"), QStringLiteral("Diretorio_Servidor")), QStringLiteral("/home/contador/ZORP_8/CIDADES/X/"));
}

// O teste abre a base do exercício, o plano de contas e procura a TABDEF; diz o que faltou.
TEST(ConfiguracaoConexao, TestaAsBasesEDizOQueAchou)
{
    teste::Instalacao inst;
    inst.desconectar();
    DadosConexao d;
    d.pastaBases = QDir::cleanPath(QFileInfo(inst.bancoExercicio()).absolutePath() + QStringLiteral("/.."));
    d.ano = 2016;
    ArquivoIni ini;
    aplicarDadosConexao(d, ini);

    ResultadoTesteConexao r = testarConexao(ini);
    EXPECT_TRUE(r.ok) << r.achados.join(u'\n').toStdString();
    ASSERT_EQ(r.achados.size(), 3);
    EXPECT_TRUE(r.achados[0].startsWith(QStringLiteral("Base do exercício aberta:"))) << r.achados[0].toStdString();
    EXPECT_TRUE(r.achados[0].contains(QStringLiteral("PREFEITURA MUNICIPAL DE TESTE, exercício 2016")));

    ASSERT_TRUE(QFile::remove(inst.pastaTabdef() + QStringLiteral("/AM_RECEITAS_2015.xml")));
    r = testarConexao(ini);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.achados.last().contains(QStringLiteral("falta AM_RECEITAS_2015.xml"))) << r.achados.last().toStdString();

    d.ano = 2015; // não há ARQ2015
    aplicarDadosConexao(d, ini);
    r = testarConexao(ini);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.achados.size(), 1);
    EXPECT_TRUE(r.achados[0].startsWith(QStringLiteral("Base de dados do exercício não encontrada: "))) << r.achados[0].toStdString();
    EXPECT_FALSE(r.detalhes.isEmpty());
}

} // namespace
} // namespace xanto
