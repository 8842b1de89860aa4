/*
 * Logs program starts and stops in a text file, newest line first. Run stores the folder and
 * program name, Stop replaces only the folder, and both leave the work to writeLine. That method
 * reads the old file, puts the new line in front and replaces the whole file.
 */
#include "RunsManager.h"

#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"

#include <QFile>

namespace korvanta {

namespace {
constinit GlobalSlot<TRunsManager> g_runsManager;

QString withoutTrailingSlash(QString folder) {
    // Stops at one character so that the root "/" survives; "logs//" becomes "logs".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The whole file, or empty when it does not exist yet. Throws when it exists but cannot be read:
// writing on would drop every older line.
QByteArray readExistingLog(const QString& fileName) {
    QFile file(fileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Datei ") + fileName + QStringLiteral(" kann nicht gelesen werden: ") +
                        file.errorString());
    const QByteArray content = file.readAll();
    // readAll returns whatever it got before a failure, so only this check keeps a partial read
    // from replacing the full log.
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Datei ") + fileName + QStringLiteral(" kann nicht gelesen werden: ") +
                        file.errorString());
    return content;
}
} // namespace

TRunsManager& RunsManager() {
    return g_runsManager.Get();
}

QString TRunsManager::FileName() const {
    return withoutTrailingSlash(ProtocolFolder) + QStringLiteral("/Runs.txt");
}

void TRunsManager::Run(const QString& aProtocolFolder, const AnsiString& aProgramName) {
    ProtocolFolder = aProtocolFolder;
    ProgramName = aProgramName;
    writeLine("TRunsManager.Run", ";Run;");
}

void TRunsManager::Stop(const QString& aProtocolFolder) {
    ProtocolFolder = aProtocolFolder;
    // Writes the ProgramName left by the last Run; without one the name field stays empty.
    writeLine("TRunsManager.Stop", ";Stop;");
}

void TRunsManager::writeLine(const char* method, const char* kind) {
    // An empty folder switches logging off, without any message.
    if (ProtocolFolder.isEmpty())
        return;
    // Failures end up as a protocol message that names the calling method, so a log that cannot be
    // written does not stop the caller.
    try {
        if (!CreateFolder(ProtocolFolder, true))
            throw Exception(QStringLiteral("Ordner ") + ProtocolFolder +
                            QStringLiteral(" kann nicht angelegt werden"));
        const QString fileName = ResolveFileNameCase(FileName());
        const QByteArray old = readExistingLog(fileName);
        // In this format "nn" means minutes, as "mm" is the month.
        const AnsiString stamp(
            FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), ToDateTime(Clock().Now())));
        // For a program named Demo a start reads "2024-05-01 08:30:00;Run;Demo", followed by the
        // older lines unchanged.
        const QByteArray content = stamp.bytes() + kind + ProgramName.bytes() + "\r\n" + old;
        QString error;
        if (!WriteFileAtomic(fileName, content, true, &error))
            throw Exception(error);
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, QLatin1String(method) + QStringLiteral("... ") +
                                                            ExceptionMessage(e));
    }
}

} // namespace korvanta
