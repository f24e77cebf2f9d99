// Cria uma base Firebird (WIN1252, dialeto 3) e executa scripts SQL nela, em ordem.
// Usado para montar as bases de teste e a base de demonstração com o motor embutido.
//   xanto-criar-base --banco ARQUIVO.FDB [--substituir] SCRIPT.sql [SCRIPT.sql ...]
#include "db/Firebird.h"
#include "db/Script.h"
#include "util/Erros.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString banco;
    bool substituir = false;
    QStringList scripts;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--banco") && i + 1 < args.size())
            banco = args[++i];
        else if (args[i] == QLatin1String("--substituir"))
            substituir = true;
        else
            scripts.append(args[i]);
    }
    if (banco.isEmpty()) {
        std::fprintf(stderr, "uso: xanto-criar-base --banco ARQUIVO.FDB [--substituir] SCRIPT.sql...\n");
        return 2;
    }
    try {
        if (QFileInfo::exists(banco)) {
            if (!substituir) {
                std::fprintf(stderr, "A base já existe: %s\n", qUtf8Printable(banco));
                return 2;
            }
            QFile::remove(banco);
        }
        QDir().mkpath(QFileInfo(banco).absolutePath());
        xanto::db::ParametrosConexao p;
        p.banco = QFileInfo(banco).absoluteFilePath();
        p.usuario = QStringLiteral("SYSDBA");
        auto con = xanto::db::Conexao::criarBanco(p);
        for (const QString& s : scripts)
            xanto::db::executarArquivoScript(*con, s);
    } catch (const xanto::Erro& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
