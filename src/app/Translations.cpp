#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <cstdio>

namespace app {

namespace {

// Created once and kept for the life of the application: installing and removing it is cheap,
// loading it (a file mapped into memory) is done once.
QPointer<QTranslator> g_russian;
bool g_installed = false;

QTranslator* russian() {
    if (!g_russian) {
        g_russian = new QTranslator(QCoreApplication::instance());
        const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!g_russian->load(QStringLiteral("qtbase_ru"), dir))
            std::fprintf(stderr, "korvidan: Qt's Russian texts (qtbase_ru.qm) are not in %s; its dialogs stay English\n",
                         qPrintable(dir));
    }
    return g_russian;
}

}  // namespace

void followLanguage(language::Language lang) {
    if (lang == language::Russian) {
        if (!g_installed && !russian()->isEmpty()) g_installed = QCoreApplication::installTranslator(russian());
    } else if (g_installed) {
        QCoreApplication::removeTranslator(g_russian);
        g_installed = false;
    }
}

}  // namespace app
