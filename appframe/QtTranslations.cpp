/*
 * Loads Qt's German base texts into one translator, owned by the application and remembered in a
 * function-local pointer that install and remove share.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace korvanta {

namespace {

// QPointer turns null when the application deletes its translator, so a later install loads afresh
// instead of trusting a dangling pointer.
QPointer<QTranslator>& qtGermanTranslator() {
    static QPointer<QTranslator> translator;
    return translator;
}

} // namespace

bool InstallQtGermanTranslations(QCoreApplication& App) {
    QPointer<QTranslator>& installed = qtGermanTranslator();
    if (installed)
        return true;
    auto* translator = new QTranslator(&App);
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !App.installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

void RemoveQtGermanTranslations(QCoreApplication& App) {
    QPointer<QTranslator>& installed = qtGermanTranslator();
    if (!installed)
        return;
    App.removeTranslator(installed);
    // Deleting also nulls the shared QPointer, which lets a later install start again.
    delete installed.data();
}

} // namespace korvanta
