// PrintToPDF of a print layout whose repeater makes a table of findings (three framed text cells a
// row, the values from the record event, a head text and "Seite x / y" in the feed band), 1 000
// and 10 000 rows, beside a QTextDocument holding the same rows as a table with a head line,
// printed to a QPdfWriter of A4 pages, in the same run: each side's time, peak RSS (VmHWM, reset
// before each side) and file size, and our figure against the peer's for each (the ratios).
// Offscreen.
#include "print/PrintReport.h"

#include "objects/GraficObjDraw.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

using PrintToPdfBenchClock = std::chrono::steady_clock;

// Writes the same findings to two PDF files, first through a text document and then through the
// report, and compares time, memory and file size. PrintToPdfBenchValue supplies the cells of both
// sides, so their contents agree. The resident peak belongs to the process, so it must be reset
// before each side and read right after it, which fixes the order of the steps in the loop. Times
// are summed over the iterations, peaks take the maximum, and file sizes come from the last pass.
const QString PrintToPdfBenchHead = QStringLiteral("Laborwerte von Frau Jürgens, Übersicht");

// Row counts from 0. The day wraps after 28, so it fits every month: row 27 gives 28.03.2026 and
// row 28 gives 01.03.2026 again. The running number starts at 1. Any column other than 0 and 1
// gets the unit.
QString PrintToPdfBenchValue(int Column, int Row) {
    switch (Column) {
    case 0:
        return QStringLiteral("%1.03.2026").arg(1 + Row % 28, 2, 10, QLatin1Char('0'));
    case 1:
        return QStringLiteral("Größe Nr. %1: Übelkeit, Säure").arg(Row + 1);
    default:
        return QStringLiteral("µmol/l");
    }
}

// The object already belongs to the report's list when it is returned; callers use the pointer
// only to set more on it.
korvanta::TGraficObj* PrintToPdfBenchText(korvanta::TPrintReport& Report, const korvanta::TRect& R,
                                          int Size) {
    korvanta::TGraficObj* obj = Report.GraficObjs()->AddObject(korvanta::TGraficObjTyp::goText, false);
    obj->Container()->SetRect(R);
    obj->Text()->FontClass()->SetSize(Size);
    return obj;
}

void PrintToPdfBenchSetUp(korvanta::TPrintReport& Report, int Rows) {
    using korvanta::TGraficObj;
    using korvanta::TGraficObjTyp;
    Report.SetName(QStringLiteral("Laborwerte"));
    Report.PrintPages()->Add();
    Report.SetStartRunY(150);
    Report.FeedRow()->SetVisible(true);
    PrintToPdfBenchText(Report, {100, 100, 2000, 230}, 16)->Text()->SetLines({PrintToPdfBenchHead});
    PrintToPdfBenchText(Report, {1500, 2800, 2000, 2870}, 9)
        ->Text()
        ->SetAutoText(korvanta::TAutoText::AutoTextSeiteXvonY);
    TGraficObj* repeater = Report.GraficObjs()->AddObject(TGraficObjTyp::goRepeater, false);
    repeater->Container()->SetRect({0, 0, 1900, 10});
    repeater->SetPageFix(false);
    // The widths add up to the repeater's 1900. Each cell is given the left edge 0; no column
    // offset is set here.
    const int widths[] = {300, 1000, 600};
    for (int column = 0; column < 3; ++column) {
        TGraficObj* cell = PrintToPdfBenchText(Report, {0, 0, widths[column], 42}, 9);
        // The names C0, C1 and C2 carry the column number to the value callback, which cuts off
        // the first character and converts the rest. A name without a number there would yield 0,
        // the date column.
        cell->Container()->SetName(korvanta::AnsiString::fromBytes(QByteArray::number(column).prepend('C')));
        cell->SetPageFix(false);
        cell->SetRepeaterID(repeater->Container()->GUID());
        cell->Border()->SetWantDraw(true);
    }
    TGraficObj* end = Report.GraficObjs()->AddObject(TGraficObjTyp::goSpaceLine, false);
    end->Container()->SetRect({0, 0, 10, 0});
    end->SetPageFix(false);
    end->SetRepeaterID(repeater->Container()->GUID());
    // Rows is captured by value because the callbacks run after this function has returned, when a
    // reference to its parameter would dangle.
    Report.OnCanNextRepeaterContainer = [Rows](korvanta::TPrintReport*, TGraficObj*, int RecNo, int,
                                               bool& CanNext, int& RecordCount) {
        CanNext = RecNo < Rows;
        RecordCount = Rows;
    };
    Report.OnGetRepeaterChildValue = [](korvanta::TPrintReport*, TGraficObj*, TGraficObj*,
                                        const QString& Name, int RecNo, int, QString& Value, QImage&) {
        Value = PrintToPdfBenchValue(Name.mid(1).toInt(), RecNo);
    };
    Report.FirstDraw = true;
}

// The peer: the same rows as a table of a text document, printed page by page.
void PrintToPdfBenchPeer(const QString& FileName, int Rows) {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(PrintToPdfBenchHead);
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    QTextTable* table = cursor.insertTable(Rows, 3, format);
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < 3; ++column)
            table->cellAt(row, column).firstCursorPosition().insertText(PrintToPdfBenchValue(column, row));
    // The writer goes out of scope at the end of this function, so the file is complete before the
    // caller stops the clock. The document has no page size of its own, so print lays it out for
    // the writer's A4 page, which must therefore be set first.
    QPdfWriter writer(FileName);
    writer.setPageSize(QPageSize(QPageSize::A4));
    document.print(&writer);
}

// The resident peak since the last reset, in MB; resetting needs Linux 4.0 or later.
double PrintToPdfBenchPeakMB() {
    // The line gives the value in kB after a label of 6 characters, and stod skips the blanks and
    // stops at the unit: 204800 kB becomes 200. Without the file or the line the result is 0.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

// Sets the peak back to the memory resident now, not to zero, so whatever stays allocated from
// earlier work is still part of the next side's peak. The temporary stream closes at the end of
// the statement, so the reset is done on return. If the file cannot be opened, nothing happens and
// the old peak stands.
void PrintToPdfBenchResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_PrintToPdf(benchmark::State& State) {
    korvanta::InstallGraficObjDraw();
    const int rows = int(State.range(0));
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("layout.pdf"));
    const QString peer = dir.filePath(QStringLiteral("document.pdf"));
    PrintToPdfBenchClock::duration oursTime{};
    PrintToPdfBenchClock::duration peerTime{};
    double oursPeak = 0;
    double peerPeak = 0;
    int pages = 0;
    for (auto _ : State) {
        PrintToPdfBenchResetPeak();
        const PrintToPdfBenchClock::time_point start = PrintToPdfBenchClock::now();
        PrintToPdfBenchPeer(peer, rows);
        const PrintToPdfBenchClock::time_point middle = PrintToPdfBenchClock::now();
        // Read after the clock, so neither this nor the reset below is charged to a side; ours
        // starts from a fresh time point for the same reason.
        peerPeak = std::max(peerPeak, PrintToPdfBenchPeakMB());
        PrintToPdfBenchResetPeak();
        const PrintToPdfBenchClock::time_point begin = PrintToPdfBenchClock::now();
        {
            // The scope ends the report's life inside its timed span, so the page count has to be
            // taken before that.
            korvanta::TPrintReport report;
            PrintToPdfBenchSetUp(report, rows);
            report.PrintToPDF(ours, false, false);
            pages = report.PrintPages()->Count();
        }
        oursTime += PrintToPdfBenchClock::now() - begin;
        oursPeak = std::max(oursPeak, PrintToPdfBenchPeakMB());
        peerTime += middle - start;
    }
    const double iterations = double(State.iterations());
    const auto milliseconds = [&](PrintToPdfBenchClock::duration Duration) {
        return std::chrono::duration<double, std::milli>(Duration).count() / iterations;
    };
    // Both files lie in the temporary folder, which is removed when this function returns, so
    // their sizes are read here.
    const double oursFile = double(QFileInfo(ours).size()) / (1024 * 1024);
    const double peerFile = double(QFileInfo(peer).size()) / (1024 * 1024);
    State.counters["pages"] = pages;
    State.counters["ours_ms"] = milliseconds(oursTime);
    State.counters["peer_ms"] = milliseconds(peerTime);
    State.counters["time_ratio"] = milliseconds(oursTime) / milliseconds(peerTime);
    State.counters["ours_peak_MB"] = oursPeak;
    State.counters["peer_peak_MB"] = peerPeak;
    // Each ratio is ours over the peer's, so below 1 ours needs less. 0 means the peer's figure
    // was missing, not that ours needed nothing.
    State.counters["peak_ratio"] = peerPeak > 0 ? oursPeak / peerPeak : 0;
    State.counters["ours_file_MB"] = oursFile;
    State.counters["peer_file_MB"] = peerFile;
    State.counters["file_ratio"] = peerFile > 0 ? oursFile / peerFile : 0;
}
// One pass per row count, so each figure is a single measurement and not a mean.
BENCHMARK(BM_PrintToPdf)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
