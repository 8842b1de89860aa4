// Calls of the practice system through the whole GDT call import, as the practice system writes a
// call file and starts the client with its command: byte 0 picks the command (the default answer
// of the next finding, "Befundversand", "VertragFürth", the form command, a file the watched import
// folder reported), the rest is the call file. The import runs in a data tree of its own
// (fuzz/FuzzDataTree.h) with its store and answer folder; questions to the user are not answered.
// Nothing may crash or hang, and every answer written to the practice system is a whole GDT file:
// each line ends with CR LF and its length field tells its length.
#include "OptionsUtils.h"
#include "exchange/KorvantaForm.h"
#include "link/BDTAppManager.h"
#include "link/StartHandler.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "transfer/VorschauDokument.h"

#include "FuzzDataTree.h"

#include <QDateTime>
#include <QDirIterator>

#include <cstddef>
#include <cstdint>

namespace {

using namespace korvanta;

// Every line of Bytes ends with CR LF and begins with its length in three digits.
bool gdtCallFuzzerWhole(const QByteArray& Bytes) {
    qsizetype at = 0;
    while (at < Bytes.size()) {
        const qsizetype end = Bytes.indexOf("\r\n", at);
        if (end < 0)
            return false;
        bool ok = false;
        const int length = Bytes.mid(at, 3).toInt(&ok);
        if (!ok || length != end + 2 - at)
            return false;
        at = end + 2;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    StartFoundationGlobals();
    const QString& root = fuzz::FuzzDataTree();
    for (const char* folder : {"GDTImport", "GDTExport", "DocExport", "DocImport"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder));
    Options().SetGDTImportFolder(AnsiString(root + QStringLiteral("/GDTImport")));
    Options().SetGDTExportFolder(AnsiString(root + QStringLiteral("/GDTExport")));
    Options().SetGDTExportFileName(AnsiString("AIS.gdt"));
    Options().SetDocumentsExportFolder(AnsiString(root + QStringLiteral("/DocExport")));
    Options().SetDocumentsImportFolder(AnsiString(root + QStringLiteral("/DocImport")));
    LocalOptions().SetDeleteGDIImportFile(true);
    DBEngine().KorvantaFormClass = TItemClass::Of<TKorvantaForm>();
    BDTAppManager().WaitWithMessages = [](int) {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // Reports and traces of every call would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    const QString importFolder = TBDTAppManager::GDTImportFolder();
    const QString exportFolder = Options().GDTExportFolder().toQString();
    {
        QFile call(importFolder + QStringLiteral("/aufruf.gdt"));
        if (!call.open(QIODevice::WriteOnly))
            return 0;
        call.write(reinterpret_cast<const char*>(data) + 1, qint64(size) - 1);
        // Written long ago: the import need not wait for the practice system to finish it (the
        // buffer written out first, or closing would make the file new again).
        call.flush();
        call.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    }
    static const char* const commands[] = {"", "Befundversand", "VertragFürth", "OpenOrCreatePatientForm(Befundbogen)"};
    if (data[0] % 5 == 4)
        StartHandler().TakeWatchedFile(QStringLiteral("aufruf.gdt"));
    else
        StartHandler().TakeCall(QString::fromUtf8(commands[data[0] % 5]) + QStringLiteral(";aufruf.gdt"));
    BDTAppManager().ImportGDTFileOverCallApplication();

    for (QDirIterator it(exportFolder, QDir::Files); it.hasNext();) {
        QFile answer(it.next());
        if (!answer.open(QIODevice::ReadOnly) || !gdtCallFuzzerWhole(answer.readAll()))
            __builtin_trap();
        answer.remove();
    }
    // The next call starts from an empty store and empty folders.
    QFile::remove(importFolder + QStringLiteral("/aufruf.gdt"));
    fuzz::FuzzStoreClear();
    VorschauDokumente().Clear();
    return 0;
}
