/*
 * Decides from environment variables and the helper program on disk whether a web view can be
 * made, and turns the sandbox off for root. The two steps share state through the environment
 * alone: WebEngineCanStart reads back what PrepareWebEngineSandbox wrote, so for root the
 * preparation has to come first.
 */
#include "web/WebEngineStart.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include <unistd.h>

namespace korvanta {

namespace {

const char* const WebEngineSandboxVariable = "QTWEBENGINE_DISABLE_SANDBOX";

bool webEngineSandboxOff() {
    // An unset variable, or one that is no integer such as "true", reads as 0 and does not count
    // as off.
    return qEnvironmentVariableIntValue(WebEngineSandboxVariable) != 0 ||
           qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

// Where the engine looks for its helper program: the variable, the program's folder, Qt's
// folder of helper programs.
bool webEngineHelperFound() {
    const QString named = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    // A named path is final: when it is not executable, the two folders below are not tried.
    if (!named.isEmpty())
        return QFileInfo(named).isExecutable();
    const QString name = QStringLiteral("/QtWebEngineProcess");
    return QFileInfo(QCoreApplication::applicationDirPath() + name).isExecutable() ||
           QFileInfo(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + name).isExecutable();
}

} // namespace

bool PrepareWebEngineSandbox(bool EffectiveUserIsRoot) {
    // A second call finds the sandbox already off and returns false.
    if (!EffectiveUserIsRoot || webEngineSandboxOff())
        return false;
    qputenv(WebEngineSandboxVariable, "1");
    return true;
}

bool PrepareWebEngineSandbox() {
    return PrepareWebEngineSandbox(::geteuid() == 0);
}

bool WebEngineCanStart(QString* Reason, bool EffectiveUserIsRoot) {
    QString why;
    if (EffectiveUserIsRoot && !webEngineSandboxOff())
        why = QStringLiteral("Die Web-Ansicht startet für den Benutzer root nur ohne Sandbox "
                             "(QTWEBENGINE_DISABLE_SANDBOX=1).");
    else if (!webEngineHelperFound())
        why = QStringLiteral("Das Hilfsprogramm QtWebEngineProcess der Web-Ansicht fehlt.");
    // Written on success too, so an old reason is cleared.
    if (Reason)
        *Reason = why;
    return why.isEmpty();
}

bool WebEngineCanStart(QString* Reason) {
    return WebEngineCanStart(Reason, ::geteuid() == 0);
}

} // namespace korvanta
