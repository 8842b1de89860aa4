// Reads arbitrary bytes as an xDT file with all three readers of the xDT model. Each must give its
// records or a report, never crash, hang or allocate without bound, and all three must agree: the
// whole-file reader, the reader over the lines in memory and the reader from the open file (which
// turns apostrophes in contents into acute accents) find the same records. The first byte picks
// the character code the caller passes.
#include "runtime/ProtocolManager.h"
#include "xdt/BDTDatei.h"
#include "xdt/BDTManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using namespace korvanta;

QList<QByteArray> dumpRecord(const TBDTSatz& satz, bool apostrophesAsAccents) {
    auto content = [apostrophesAsAccents](QByteArray wert) {
        return apostrophesAsAccents ? wert.replace('\'', '\xB4') : wert;
    };
    QList<QByteArray> lines{satz.Kennung().bytes() + '|' + content(satz.Wert().bytes())};
    for (const auto& feld : satz.BDTFelder())
        lines << feld->Kennung().bytes() + '|' + content(feld->Wert().bytes());
    return lines;
}

// The typed views and the dictionary over everything read; none may crash.
void touch(const TBDTSatz& satz) {
    BDTManager().SatzArtToString(satz.Wert());
    for (const auto& feld : satz.BDTFelder()) {
        BDTManager().FeldKennungToString(feld->Kennung());
        feld->DisplayString();
        feld->GetAsDate();
        feld->GetAsTime();
        feld->GetAsGeschlecht();
        if (feld->Kennung().bytes() == "9204")
            BDTManager().BDTQuartalToString(feld->Wert(), "/");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Reports of damaged input would pile up in the report channel's store.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    // In memory where the machine offers it: opening files dominates a run otherwise.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/xdtfuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/xdtfuzz-XXXXXX"));
    static const QString fileName = dir.filePath(QStringLiteral("input.xdt"));
    const TCharCode code = size > 0 ? TCharCode(data[0] % 5) : ccISO8859;
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    TBDTDatei whole;
    if (!whole.LoadBDTFile(fileName, false, code))
        __builtin_trap();
    QList<QByteArray> wholeRecords;
    QList<QByteArray> wholeRecordsAccents;
    for (const auto& satz : whole.BDTSaetze()) {
        wholeRecords << dumpRecord(*satz, false);
        wholeRecordsAccents << dumpRecord(*satz, true);
        touch(*satz);
    }
    whole.SaveBDTToString(code);
    int mehrfache = 0;
    whole.AnzahlPatienten(mehrfache);
    whole.BSNRs();

    TBDTDatei header;
    header.LoadBDTFile(fileName, true, code);
    if (header.BDTSaetze().Count() > whole.BDTSaetze().Count())
        __builtin_trap();

    TBDTDatei lines;
    if (!lines.LoadBDTFileEx(fileName, code))
        __builtin_trap();
    QList<QByteArray> lineRecords;
    while (TBDTSatz* satz = lines.ParseNextBDTSatz())
        lineRecords << dumpRecord(*satz, false);
    if (lineRecords != wholeRecords)
        __builtin_trap();

    TBDTDatei open;
    if (!open.OpenBDTFileDOS(fileName, code))
        __builtin_trap();
    QList<QByteArray> openRecords;
    while (TBDTSatz* satz = open.ParseNextBDTSatzDOS())
        openRecords << dumpRecord(*satz, false);
    if (openRecords != wholeRecordsAccents)
        __builtin_trap();
    return 0;
}
