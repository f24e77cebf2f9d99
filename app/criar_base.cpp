// Cria uma base Firebird (WIN1252, dialeto 3) e executa scripts SQL nela, em ordem.
// Usado para montar as bases de teste e a base de demonstração com o motor embutido.
//   xanto-criar-base --banco ARQUIVO.FDB [--substituir] [--ano AAAA] SCRIPT.sql [SCRIPT.sql ...]
// Com --ano, {ANO} e {ANO_ANTERIOR} dos scripts viram o exercício e o anterior (os dados da
// demonstração servem aos dois exercícios).
//   xanto-criar-base --listar ARQUIVO.FDB
#include "db/Firebird.h"
#include "db/Script.h"
#include "util/Erros.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>

#include <cstdio>

// Mostra as tabelas da base com o número de linhas de cada uma.
static int listarBase(const QString& banco)
{
    // The base is opened by its absolute path as SYSDBA. Any Erro raised while listing is caught
    // below and becomes exit code 1.
    try {
        xanto::db::ParametrosConexao p;
        p.banco = QFileInfo(banco).absoluteFilePath();
        p.usuario = QStringLiteral("SYSDBA");
        xanto::db::Conexao con(p);
        QStringList tabelas;
        {
            // Only user tables are listed: system flag 0 leaves out system relations, and a null
            // view BLR leaves out views. TRIM removes the padding from the names. The braces close
            // this cursor before the counting queries start.
            auto cur = con.consultar(QStringLiteral(
                "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
            while (cur.proximo())
                tabelas.append(cur.texto(0));
        }
        std::printf("Base %s\n", qUtf8Printable(p.banco));
        for (const QString& t : tabelas) {
            QString nome = t;
            // Doubling each quote keeps the name a valid quoted identifier, so a"b becomes "a""b".
            nome.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            auto cur = con.consultar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(nome));
            // The count is compared as text, and tables with zero rows are left out of the
            // listing.
            if (cur.proximo() && cur.texto(0) != QLatin1String("0"))
                std::printf("  %-32s %8s linha(s)\n", qUtf8Printable(t), qUtf8Printable(cur.texto(0)));
        }
        return 0;
    } catch (const xanto::Erro& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program name.
    QStringList args = app.arguments().mid(1);
    QString banco;
    QString listar;
    QString ano;
    bool substituir = false;
    QStringList scripts;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // An option missing its value (for example "--banco" as the last argument) falls to the
        // else branch and is taken as a script path. This leaves banco empty and leads to the
        // usage error.
        if (args[i] == QLatin1String("--banco") && i + 1 < args.size())
            banco = args[++i];
        else if (args[i] == QLatin1String("--ano") && i + 1 < args.size())
            ano = args[++i];
        else if (args[i] == QLatin1String("--listar") && i + 1 < args.size())
            listar = args[++i];
        else if (args[i] == QLatin1String("--substituir"))
            substituir = true;
        else
            scripts.append(args[i]);
    }
    // --listar takes priority: when it is given, every other argument is ignored.
    if (!listar.isEmpty())
        return listarBase(listar);
    if (banco.isEmpty()) {
        std::fprintf(stderr, "uso: xanto-criar-base --banco ARQUIVO.FDB [--substituir] SCRIPT.sql...\n");
        return 2;
    }
    try {
        // An existing file is deleted only with --substituir. Otherwise the run stops with code 2
        // and the file is left untouched.
        if (QFileInfo::exists(banco)) {
            if (!substituir) {
                std::fprintf(stderr, "A base já existe: %s\n", qUtf8Printable(banco));
                return 2;
            }
            QFile::remove(banco);
        }
        // mkpath creates any missing parent folders for the new base.
        QDir().mkpath(QFileInfo(banco).absolutePath());
        xanto::db::ParametrosConexao p;
        p.banco = QFileInfo(banco).absoluteFilePath();
        p.usuario = QStringLiteral("SYSDBA");
        auto con = xanto::db::Conexao::criarBanco(p);
        const int anoNumero = ano.toInt();
        // A non-numeric year gives toInt() 0, so "abcd" fails the check below 1900. "99" fails the
        // four-character check.
        if (!ano.isEmpty() && (ano.size() != 4 || anoNumero < 1900)) {
            std::fprintf(stderr, "Ano inválido: %s\n", qUtf8Printable(ano));
            return 2;
        }
        // Scripts run in command-line order, each one read as UTF-8. The first failure stops the
        // remaining scripts.
        for (const QString& s : scripts) {
            QFile arquivo(s);
            if (!arquivo.open(QIODevice::ReadOnly))
                throw xanto::Erro(QStringLiteral("Não foi possível ler o script: %1").arg(s));
            QString texto = QString::fromUtf8(arquivo.readAll());
            if (!ano.isEmpty()) {
                // With --ano 2016, {ANO_ANTERIOR} becomes 2015 and {ANO} becomes 2016. "{ANO}"
                // carries its closing brace, so it never matches inside "{ANO_ANTERIOR}".
                texto.replace(QStringLiteral("{ANO_ANTERIOR}"), QString::number(anoNumero - 1));
                texto.replace(QStringLiteral("{ANO}"), ano);
            }
            try {
                xanto::db::executarScript(*con, texto);
            } catch (const xanto::Erro& e) {
                // The message is prefixed with the script path so the failing script can be
                // identified. The outer catch turns it into exit code 1.
                throw xanto::Erro(s + QStringLiteral(": ") + e.mensagem());
            }
        }
    } catch (const xanto::Erro& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
