#include "app/gui/TraducaoQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace xanto::gui {

// Installs the Brazilian Portuguese qtbase translation into the application once. A later call
// finds the stored translator and returns true without loading again.
bool carregarTraducoesQt()
{
    static QTranslator* traducao = nullptr;
    if (traducao)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    const QStringList pastas{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                             QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    for (const QString& pasta : pastas) {
        // The first folder where the file both loads and is accepted wins. If both folders fail,
        // the translator is deleted and nothing is stored, so the next call tries again.
        if (t->load(ptBR, QStringLiteral("qtbase"), QStringLiteral("_"), pasta) && QCoreApplication::installTranslator(t)) {
            traducao = t;
            return true;
        }
    }
    delete t;
    return false;
}

} // namespace xanto::gui
