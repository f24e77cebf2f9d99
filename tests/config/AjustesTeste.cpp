/*
 * Checks how connection settings are taken from the [XANTO] section of ZORP.INI and from
 * XANTO_USUARIO and XANTO_SENHA, and which addresses siteEContas accepts. Each table row runs in a
 * loop, and environment variables are set for each row and restored when the row ends.
 */
#include "config/Ajustes.h"

#include <gtest/gtest.h>

#include "apoio/VariavelTemporaria.h"

#include <optional>

using namespace Qt::StringLiterals;
using xanto::ArquivoIni;

namespace {

using xanto::teste::VariavelTemporaria;

TEST(AjustesConexao, PadroesArquivoEVariaveisDeAmbiente)
{
    struct Caso {
        const char* descricao;
        QByteArray xanto; // corpo da seção [XANTO]
        std::optional<QString> usuarioAmbiente, senhaAmbiente;
        QString usuario, senha;
        int espera;
    };
    // A zero, negative, blank or non-numeric wait keeps the 60-second default. A blank user or
    // password key, even one holding only spaces, keeps its default too. A non-empty environment
    // value beats both the file and the default, but an empty one is ignored.
    const Caso casos[] = {
        {"sem a seção", "", std::nullopt, std::nullopt, u"QRVZORP8"_s, u"kivo"_s, 60},
        {"do arquivo", "usuario=CONTADOR\r\nSENHA=s3gr3d0\r\nTempoEsperaBloqueio=15\r\n", std::nullopt,
         std::nullopt, u"CONTADOR"_s, u"s3gr3d0"_s, 15},
        {"chaves vazias", "Usuario=\r\nSenha=  \r\nTempoEsperaBloqueio=\r\n", std::nullopt, std::nullopt,
         u"QRVZORP8"_s, u"kivo"_s, 60},
        {"espera zero", "TempoEsperaBloqueio=0\r\n", std::nullopt, std::nullopt, u"QRVZORP8"_s, u"kivo"_s, 60},
        {"espera inválida", "TempoEsperaBloqueio=1 minuto\r\n", std::nullopt, std::nullopt, u"QRVZORP8"_s,
         u"kivo"_s, 60},
        {"espera negativa", "TempoEsperaBloqueio=-5\r\n", std::nullopt, std::nullopt, u"QRVZORP8"_s, u"kivo"_s, 60},
        {"ambiente vence arquivo", "Usuario=CONTADOR\r\nSenha=s3gr3d0\r\n", u"AUDITOR"_s, u"outra"_s, u"AUDITOR"_s,
         u"outra"_s, 60},
        {"ambiente vence padrão", "", u"AUDITOR"_s, u"outra"_s, u"AUDITOR"_s, u"outra"_s, 60},
        {"ambiente vazio não conta", "Usuario=CONTADOR\r\n", u""_s, u""_s, u"CONTADOR"_s, u"kivo"_s, 60},
    };
    for (const Caso& c : casos) {
        // Declared inside the loop so both variables are restored before the next row starts;
        // nullopt unsets the variable for that row.
        VariavelTemporaria u("XANTO_USUARIO", c.usuarioAmbiente);
        VariavelTemporaria s("XANTO_SENHA", c.senhaAmbiente);
        // A [ZORP] section comes first, so the [XANTO] keys must be read from the right section.
        // The case of the key names varies across rows (usuario, SENHA).
        const ArquivoIni zorp = ArquivoIni::deBytes("[ZORP]\r\nAno=2017\r\n[XANTO]\r\n" + c.xanto);
        const xanto::AjustesConexao a = xanto::ajustesConexao(zorp);
        EXPECT_EQ(a.usuario, c.usuario) << c.descricao;
        EXPECT_EQ(a.senha, c.senha) << c.descricao;
        EXPECT_EQ(a.esperaBloqueioSegundos, c.espera) << c.descricao;
    }
}

TEST(AjustesConexao, SiteDoEContas)
{
    struct Caso {
        QByteArray xanto;
        QString esperado;
    };
    const Caso casos[] = {
        {"", u"https://econtas.tce.am.gov.br"_s},
        {"SiteEContas=\r\n", u"https://econtas.tce.am.gov.br"_s},
        {"SiteEContas=https://homologa.tce.am.gov.br/econtas\r\n", u"https://homologa.tce.am.gov.br/econtas"_s},
        {"siteecontas=HTTP://10.0.0.5:8080\r\n", u"HTTP://10.0.0.5:8080"_s},
        {"SiteEContas=file:///C:/Windows/System32/calc.exe\r\n", u"https://econtas.tce.am.gov.br"_s},
        {"SiteEContas=econtas.tce.am.gov.br\r\n", u"https://econtas.tce.am.gov.br"_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(xanto::siteEContas(ArquivoIni::deBytes("[XANTO]\r\n" + c.xanto)), c.esperado) << c.xanto.constData();
}

} // namespace
