// PrintToPDF of a print layout of 100 pages (each a title, two lines of text, a 600 x 400 picture,
// a framed rectangle, a circle and ten framed rows of text), beside the same objects drawn as vectors
// by QPainter into a QPdfWriter of A4 pages, in the same run: ours_ms, vector_ms, their ratio, each
// side's peak RSS and file size. The layout keeps a 2100 x 2970 page bitmap (25 MB) per page.
// Offscreen.
#include "print/PrintReport.h"

#include "bitmap/Bitmap32.h"
#include "objects/GraficObjDraw.h"

#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

using PrintToPdfBenchClock = std::chrono::steady_clock;

constexpr int PrintToPdfBenchPages = 100;

// One object of a page, for both sides.
struct PrintToPdfBenchObject {
    korvanta::TGraficObjTyp Kind;
    QRect Box;
    QString Text;
    int Size = 0;
};

std::vector<PrintToPdfBenchObject> PrintToPdfBenchPage(int Page) {
    using korvanta::TGraficObjTyp;
    std::vector<PrintToPdfBenchObject> objects = {
        {TGraficObjTyp::goText,
         {150, 150, 1800, 150},
         QStringLiteral("Befundbericht Seite %1").arg(Page + 1),
         60},
        {TGraficObjTyp::goText,
         {150, 320, 1800, 120},
         QStringLiteral("Patientin: Hanna Müller, geb. 04.11.1958\nUntersuchung vom 12.03.2026"),
         24},
        {TGraficObjTyp::goBitmap, {150, 500, 600, 400}, {}, 0},
        {TGraficObjTyp::goRectangle, {850, 500, 500, 400}, {}, 0},
        {TGraficObjTyp::goCircle, {1450, 500, 400, 400}, {}, 0},
    };
    for (int row = 0; row < 10; ++row)
        objects.push_back(
            {TGraficObjTyp::goText,
             {150, 1000 + row * 80, 1800, 60},
             QStringLiteral("Laborwert Nr. %1: %2 mg/dl").arg(Page * 10 + row + 1).arg(60 + row * 7),
             22});
    return objects;
}

QImage PrintToPdfBenchPicture() {
    QImage image(600, 400, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 600, 400);
    gradient.setColorAt(0, QColor(30, 80, 160));
    gradient.setColorAt(1, QColor(230, 240, 255));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(250, 200, 40));
    painter.drawEllipse(QPoint(430, 120), 70, 70);
    return image;
}

void PrintToPdfBenchSetUp(korvanta::TPrintReport& Report, const QImage& Picture) {
    Report.SetName(QStringLiteral("Befundbericht"));
    Report.PrintPages()->Add();
    int number = 0;
    for (int page = 0; page < PrintToPdfBenchPages; ++page)
        for (const PrintToPdfBenchObject& o : PrintToPdfBenchPage(page)) {
            korvanta::TGraficObj* obj = Report.GraficObjs()->AddObject(o.Kind, false);
            // A name of its own at once: the list's next free "Text<n>" is then found in one scan,
            // which keeps the set-up of 1 500 objects from growing cubically.
            obj->Container()->SetName(
                korvanta::AnsiString::fromBytes(QByteArray::number(++number).prepend('O')));
            obj->Container()->SetRect({o.Box.left(), o.Box.top(), o.Box.right() + 1, o.Box.bottom() + 1});
            obj->SetPageFix(true);
            obj->SetPageNumber(page);
            obj->Border()->SetWantDraw(o.Kind != korvanta::TGraficObjTyp::goBitmap && o.Size != 60);
            if (o.Kind == korvanta::TGraficObjTyp::goBitmap)
                korvanta::GraficObjPixels(obj->Bitmap())->SetImage(Picture);
            if (o.Kind == korvanta::TGraficObjTyp::goRectangle ||
                o.Kind == korvanta::TGraficObjTyp::goCircle) {
                obj->Flaeche()->SetWantFill(true);
                obj->Flaeche()->SetColor(0xB0D8F0);
            }
            if (o.Kind == korvanta::TGraficObjTyp::goText) {
                obj->Text()->FontClass()->SetSize(o.Size);
                obj->Text()->SetLines(o.Text.split(QLatin1Char('\n')));
            }
        }
    Report.FirstDraw = true;
}

// The same objects as vectors: the layout's 2100 x 2970 units as the painter's window on A4.
void PrintToPdfBenchVectors(const QString& FileName, const QImage& Picture) {
    QPdfWriter writer(FileName);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins({});
    QPainter painter(&writer);
    painter.setWindow(0, 0, 2100, 2970);
    for (int page = 0; page < PrintToPdfBenchPages; ++page) {
        if (page > 0)
            writer.newPage();
        for (const PrintToPdfBenchObject& o : PrintToPdfBenchPage(page)) {
            painter.setPen(o.Size == 60 ? QPen(Qt::NoPen) : QPen(Qt::black, 2));
            painter.setBrush(QColor(0xF0, 0xD8, 0xB0));
            switch (o.Kind) {
            case korvanta::TGraficObjTyp::goBitmap:
                painter.drawImage(o.Box, Picture);
                break;
            case korvanta::TGraficObjTyp::goRectangle:
                painter.drawRect(o.Box);
                break;
            case korvanta::TGraficObjTyp::goCircle:
                painter.drawEllipse(o.Box);
                break;
            default: {
                if (o.Size != 60)
                    painter.drawRect(o.Box);
                QFont font(QStringLiteral("Calibri"));
                font.setPixelSize(o.Size * 96 / 72);
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(o.Box, Qt::AlignLeft | Qt::AlignTop, o.Text);
            }
            }
        }
    }
}

// The resident peak since the last reset, in MB; resetting needs Linux 4.0 or later.
double PrintToPdfBenchPeakMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

void PrintToPdfBenchResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_PrintToPdf(benchmark::State& State) {
    korvanta::InstallGraficObjDraw();
    const QImage picture = PrintToPdfBenchPicture();
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("layout.pdf"));
    const QString vectors = dir.filePath(QStringLiteral("vectors.pdf"));
    PrintToPdfBenchClock::duration oursTime{};
    PrintToPdfBenchClock::duration vectorTime{};
    PrintToPdfBenchClock::duration setUpTime{};
    PrintToPdfBenchClock::duration freeTime{};
    double oursPeak = 0;
    double vectorPeak = 0;
    int pages = 0;
    for (auto _ : State) {
        PrintToPdfBenchResetPeak();
        const PrintToPdfBenchClock::time_point start = PrintToPdfBenchClock::now();
        PrintToPdfBenchVectors(vectors, picture);
        const PrintToPdfBenchClock::time_point middle = PrintToPdfBenchClock::now();
        vectorPeak = std::max(vectorPeak, PrintToPdfBenchPeakMB());
        PrintToPdfBenchClock::time_point done;
        {
            PrintToPdfBenchResetPeak();
            korvanta::TPrintReport report;
            const PrintToPdfBenchClock::time_point begin = PrintToPdfBenchClock::now();
            PrintToPdfBenchSetUp(report, picture);
            const PrintToPdfBenchClock::time_point set = PrintToPdfBenchClock::now();
            setUpTime += set - begin;
            report.PrintToPDF(ours, false, false);
            done = PrintToPdfBenchClock::now();
            oursTime += done - set;
            pages = report.PrintPages()->Count();
            oursPeak = std::max(oursPeak, PrintToPdfBenchPeakMB());
        }
        freeTime += PrintToPdfBenchClock::now() - done;
        vectorTime += middle - start;
    }
    const double iterations = double(State.iterations());
    const auto milliseconds = [&](PrintToPdfBenchClock::duration Duration) {
        return std::chrono::duration<double, std::milli>(Duration).count() / iterations;
    };
    State.counters["pages"] = pages;
    State.counters["ours_ms"] = milliseconds(oursTime);
    State.counters["vector_ms"] = milliseconds(vectorTime);
    State.counters["setup_ms"] = milliseconds(setUpTime);
    State.counters["free_ms"] = milliseconds(freeTime);
    State.counters["ratio"] = milliseconds(oursTime) / milliseconds(vectorTime);
    State.counters["ours_peak_MB"] = oursPeak;
    State.counters["vector_peak_MB"] = vectorPeak;
    State.counters["ours_file_MB"] = double(QFileInfo(ours).size()) / (1024 * 1024);
    State.counters["vector_file_MB"] = double(QFileInfo(vectors).size()) / (1024 * 1024);
}
BENCHMARK(BM_PrintToPdf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
