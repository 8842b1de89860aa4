// What a second start of the client hands to the running one, on the local socket that stands for
// its window: the running client is started as the program starts it (TClientStartUp: the data
// tree, the single-instance lock, the receiver of hand-overs) in a data tree of its own
// (fuzz/FuzzDataTree.h), and its handler takes each call as the main window does (TakeHandedOverCall)
// and, when the call's file is there, runs the GDT call import. The input is the raw bytes a second
// start writes on its connection: dwData (8 bytes), cbData (4 bytes, little-endian) and the start
// parameter in UTF-16 (the import folder holds the call "aufruf.gdt" of a patient; beside and above
// it lie files that a call must not reach, and in it a link "link.gdt" to one of them). Nothing may
// crash or hang; a message that is not whole, or beyond the bound, hands nothing over; a whole one
// is answered 1 after its handler took exactly the text up to the first zero character; and no file
// outside the import folder, nor the link, is removed or changed.
#include "ClientStartUp.h"
#include "HandedOverCall.h"
#include "OptionsUtils.h"
#include "link/BDTAppManager.h"
#include "link/StartHandler.h"
#include "os/ShellManager.h"
#include "os/WMCopyDataManager.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include "FuzzDataTree.h"
#include "FuzzEventLoop.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocalSocket>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace {

using namespace korvanta;

const QByteArray handOverFuzzerCall = "01380006302\r\n014810000116\r\n01330004711\r\n0163101Mueller\r\n0133102Anna\r\n"
                                      "017310305031970\r\n";
const QByteArray handOverFuzzerSentinel = "8000 nicht einzulesen\r\n";

QString handOverFuzzerImportFolder() {
    return fuzz::FuzzDataTree() + QStringLiteral("/GDTImport");
}

// The files a call must not reach: beside the import folder, above it, and the link in it.
QStringList handOverFuzzerOutside() {
    const QString root = fuzz::FuzzDataTree();
    return {root + QStringLiteral("/aufruf.gdt"), QFileInfo(root).absolutePath() + QStringLiteral("/fremd.gdt"),
            root + QStringLiteral("/Database/x.gdt")};
}

QString handOverFuzzerLink() {
    return handOverFuzzerImportFolder() + QStringLiteral("/link.gdt");
}

QStringList& handOverFuzzerTaken() {
    static QStringList taken;
    return taken;
}

void handOverFuzzerWrite(const QString& FileName, const QByteArray& Bytes) {
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size())
        __builtin_trap();
    file.flush();
    // Written a minute ago: the import need not wait for the practice system to finish it.
    file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    StartFoundationGlobals();
    static int argc = 1;
    static char name[] = "KorvantaClient";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    const QString root = fuzz::FuzzDataTree();
    Options().SetDatabaseEngineFolder(AnsiString(DatabaseFolder));
    static TClientStartUp startUp;
    startUp.Initialise(QCoreApplication::arguments(), root);
    QDir().mkpath(handOverFuzzerImportFolder());
    Options().SetGDTImportFolder(AnsiString(handOverFuzzerImportFolder()));
    Options().SetGDTExportFolder(AnsiString(root + QStringLiteral("/GDTExport")));
    Options().SetGDTExportFileName(AnsiString("AIS.gdt"));
    Options().SetDocumentsExportFolder(AnsiString(root + QStringLiteral("/DocExport")));
    Options().SetImportPatientenAnlegen(true);
    LocalOptions().SetManuellePatientenzuordnung(false);
    LocalOptions().SetDeleteGDIImportFile(true);
    BDTAppManager().WaitWithMessages = [](int) {};
    ShellManager().OnShowMessage = [](const QString&) {};
    for (const QString& file : handOverFuzzerOutside())
        handOverFuzzerWrite(file, handOverFuzzerSentinel);
    if (!QFile::link(handOverFuzzerOutside().at(0), handOverFuzzerLink()))
        __builtin_trap();
    if (!startUp.ApplySingleInstanceRule() || !startUp.HoldsMutex())
        __builtin_trap();
    startUp.SetHandOverHandler([](const QString& Call) {
        handOverFuzzerTaken() << Call;
        if (!TakeHandedOverCall(Call))
            return;
        // A missing call file is waited for a second: the harness imports only what is there.
        if (!QFileInfo::exists(TBDTAppManager::CallFilePath(StartHandler().GDTDateiname())))
            return;
        TDBEngineBracket bracket(DBEngine());
        BDTAppManager().ImportGDTFileOverCallApplication();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Reports and traces of every call would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    handOverFuzzerWrite(handOverFuzzerImportFolder() + QStringLiteral("/aufruf.gdt"), handOverFuzzerCall);
    handOverFuzzerTaken().clear();
    const QByteArray message(reinterpret_cast<const char*>(data), qsizetype(size));
    // The message as the format gives it: whole when its text is all there and within the bound.
    const quint32 cbData = size >= 12 ? qFromLittleEndian<quint32>(data + 8) : 0;
    const bool whole = size >= 12 && cbData <= TWMCopyDataReceiver::MaxMessageBytes && size - 12 >= cbData;
    QString text;
    for (quint32 i = 0; whole && i + 1 < cbData; i += 2) {
        const QChar c(qFromLittleEndian<quint16>(data + 12 + i));
        if (c.isNull())
            break;
        text += c;
    }

    QLocalSocket second;
    second.connectToServer(CopyDataSocketPath(TClientStartUp::WindowClassName));
    if (!second.waitForConnected(5000))
        __builtin_trap();
    second.write(message);
    second.flush();
    if (whole) {
        const auto answered = [&] {
            return second.bytesAvailable() >= 8 || second.state() != QLocalSocket::ConnectedState;
        };
        if (!fuzz::PumpEventsUntil(answered, 10000) ||
            second.read(8) != QByteArray("\x01\0\0\0\0\0\0\0", 8) || handOverFuzzerTaken() != QStringList{text})
            __builtin_trap();
    } else {
        // The receiver waits for the rest, which does not come.
        second.disconnectFromServer();
        fuzz::PumpEventsUntil([] { return false; }, 20);
        if (!handOverFuzzerTaken().isEmpty())
            __builtin_trap();
    }

    for (const QString& file : handOverFuzzerOutside()) {
        QFile outside(file);
        if (!outside.open(QIODevice::ReadOnly) || outside.readAll() != handOverFuzzerSentinel)
            __builtin_trap();
    }
    if (QFileInfo(handOverFuzzerLink()).symLinkTarget() != handOverFuzzerOutside().at(0))
        __builtin_trap();
    // The next call finds the store as it was.
    fuzz::FuzzStoreClear();
    return 0;
}
