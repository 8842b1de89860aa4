/*
 * Finds the program's own folder and the user's standard folders, and offers small helpers for
 * waiting, the busy cursor and the developer test. GetProgramFolder is the base of both the
 * install-path comparison and the marker file lookup. InitSpecialFolders must run before
 * IsInProgramFilesFolder, which relies on the trailing slash it adds.
 */
#include "runtime/ApplicationUtils.h"

#include "os/ShellUtils.h"
#include "runtime/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

#ifndef KORVANTA_DEVELOPER_CODE
#define KORVANTA_DEVELOPER_CODE ""
#endif

namespace korvanta {

QString GetProgramFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists, the link to the running executable gives the folder.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

bool InitSpecialFolders() {
    const auto withSlash = [](const QString& folder) { return folder.endsWith('/') ? folder : folder + '/'; };
    DesktopFolder = withSlash(GetSpecialFolder(0));
    PersonalFolder = withSlash(GetSpecialFolder(5));
    AppDataFolder = withSlash(GetSpecialFolder(24));
    CommonFilesFolder = withSlash(GetSpecialFolder(40));
    ProgramFilesFolder = withSlash(GetSpecialFolder(36));
    CommonDocumentsFolder = withSlash(GetSpecialFolder(42));
    return true;
}

// S takes no slash at either end: "/opt/" + "App" is compared with "/opt/App".
bool IsInProgramFilesFolder(const QString& S) {
    return GetProgramFolder().compare(ProgramFilesFolder + S, Qt::CaseInsensitive) == 0;
}

bool IsInstalledProgramFolder(const QString& programFolder) {
    const QFileInfo info(programFolder);
    // A path that is missing or is no folder counts as installed too.
    return !info.isDir() || !info.isWritable();
}

void WaitWithMessages(unsigned Milliseconds) {
    if (Milliseconds == 0 || !QCoreApplication::instance())
        return;
    const quint32 start = Clock().TickCount();
    QCoreApplication::processEvents();
    // The unsigned difference holds across the wrap: start 4294967290 and now 10 give 16.
    while (Clock().TickCount() - start < Milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

namespace {
std::function<void(bool)>& busyCursorHandler() {
    static std::function<void(bool)> handler;
    return handler;
}
} // namespace

void SetBusyCursorHandler(std::function<void(bool busy)> handler) { busyCursorHandler() = std::move(handler); }

void ShowHourglass() {
    if (busyCursorHandler())
        busyCursorHandler()(true);
}

void ShowDefaultCursor() {
    if (busyCursorHandler())
        busyCursorHandler()(false);
}

bool IsDeveloperMachine() {
    static std::once_flag once;
    static bool result = false;
    std::call_once(once, [] {
        const QByteArray code(KORVANTA_DEVELOPER_CODE);
        if (code.isEmpty())
            return;
        // The marker must match byte for byte; even an added line end makes it differ.
        QFile marker(GetProgramFolder() + QStringLiteral("/TeamHolmgrave.txt"));
        if (marker.open(QIODevice::ReadOnly))
            result = marker.readAll() == code;
    });
    return result;
}

} // namespace korvanta
