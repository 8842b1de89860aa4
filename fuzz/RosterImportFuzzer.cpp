// Reads arbitrary bytes as a roster file of the network: the line reader, then the import into a
// fresh roster collection in a data tree of its own, twice (the second replaces the first), and the
// doctors loaded back. Must give a list or false with reports, never crash, hang or grow without
// bound.
#include "Defines.h"
#include "billing/Netzbestandsliste.h"
#include "runtime/ProtocolManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/rosterfuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/rosterfuzz-XXXXXX"));
    DatabaseFolder = dir.filePath(QStringLiteral("Database"));
    QDir().mkpath(DatabaseFolder + QStringLiteral("/Netzbestandslisten"));
    static const QString fileName = dir.filePath(QStringLiteral("input.csv"));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QStringList lines;
    QString error;
    if (!ReadNetzbestandslisteLines(fileName, lines, error) && !lines.isEmpty())
        __builtin_trap();

    TNetzbestandslisten listen;
    for (int i = 0; i < 2; ++i) {
        TNetzbestandsliste* liste = nullptr;
        const bool ok = listen.ImportNetzbestandsliste(fileName, liste);
        if (ok != (liste != nullptr))
            __builtin_trap();
        if (!ok)
            return 0;
        if (!liste->RegisterList.empty() || liste->Loaded)
            __builtin_trap();
    }
    TNetzbestandsliste* liste = listen.Items(0);
    QObject user;
    if (liste->LoadBlob(&user, QStringLiteral("1"))) {
        for (int i = 0; i < liste->NBL_BSNRLANRs()->Count(); ++i)
            liste->NBL_BSNRLANRs()->Items(i)->NBL_Patienten()->Sort();
        liste->UnLoadBlob(&user, QStringLiteral("1"));
    }
    return 0;
}
