// Runs the billing statistics' imports over arbitrary bytes. The first byte picks the source: 1 to
// 9 (modulo 10) a CSV layout, whose file the rest of the input is (for layout 2 also its second
// file), 0 a quarter transfer file. Must give a model or false with reports, never crash, hang or
// grow without bound.
#include "billing/BDT_Statistik.h"
#include "os/ShellManager.h"
#include "runtime/ProtocolManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using namespace korvanta;

bool statisticsWrite(const QString& FileName, const uint8_t* Data, size_t Size) {
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    file.write(reinterpret_cast<const char*>(Data), qint64(Size));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    ShellManager().OnShowMessage = [](const QString&) {};
    if (size == 0)
        return 0;
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/statisticsfuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/statisticsfuzz-XXXXXX"));
    const int layout = data[0] % 10;
    TBDT_Statistik statistik;
    if (layout == 0) {
        const QString name = dir.filePath(QStringLiteral("quartal.bin"));
        if (statisticsWrite(name, data + 1, size - 1))
            statistik.ExecuteBIN(name, false);
        return 0;
    }
    TAbrechnungsEinstellungen& e = statistik.Einstellungen;
    for (int i = 0; i < 9; ++i) {
        e.CSVLayouts[size_t(i)].Key = QStringLiteral("L%1X").arg(i + 1);
        e.CSVLayouts[size_t(i)].BSNR = AnsiString("123456700");
        e.CSVLayouts[size_t(i)].LANR = AnsiString("123456701");
    }
    e.CSVDiagName = QStringLiteral("Fuzz");
    e.CSVDiagSuffix = QStringLiteral("x");
    e.AddCSVArztRemap(AnsiString("123456709"), AnsiString("123456701"));
    const QString name = dir.filePath(QStringLiteral("L%1X-1-2023-x.csv").arg(layout));
    if (!statisticsWrite(name, data + 1, size - 1))
        return 0;
    if (layout == 2 &&
        !statisticsWrite(dir.filePath(QStringLiteral("Fuzz_Diag-1-2023-x.csv")), data + 1, size - 1))
        return 0;
    statistik.ExecuteCSV(name, false);
    // Make every patient's lists, as the window does.
    for (int i = 0; i < statistik.BDT_Patienten()->Count(); ++i) {
        statistik.BDT_Patienten()->Items(i)->BDT_Diagnosen();
        statistik.BDT_Patienten()->Items(i)->BDT_Ziffern();
    }
    return 0;
}
