// The billing statistics over seeded KVDT billing files of 2, 25 and 200 MB (3 practices, 30
// doctors, at 200 MB about 40 000 patients in 220 000 cases): file to filled model, read record by
// record, in MB/s, with the peak resident memory; beside `wc -l` and an `awk` script that counts
// the same things (patients, records 0101/0102/0104, fee numbers per practice and doctor, diagnosis
// totals per practice with their distinct patients), and the record-by-record reader alone. Each
// file's counts from the model must equal awk's; a difference fails the benchmark. Beside them, a
// practice system's CSV export of 100 000 rows (layout 4) imported, against `awk -F';'` counting
// the same diagnoses per patient.
#include "BillingFileGenerator.h"
#include "billing/BDT_Statistik.h"
#include "os/ProcessUtils.h"
#include "runtime/ProtocolManager.h"
#include "xdt/BDTDatei.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

using namespace korvanta;

namespace {

struct BillingFiles {
    QTemporaryDir dir;
    std::map<int, QString> names;
    const QString& file(int megabytes) {
        auto it = names.find(megabytes);
        if (it == names.end()) {
            const QString name = dir.filePath(QStringLiteral("abrechnung%1.con").arg(megabytes));
            test::WriteBillingFile(name, qint64(megabytes) << 20, 2024);
            it = names.emplace(megabytes, name).first;
        }
        return it->second;
    }
};

BillingFiles& billingFiles() {
    static BillingFiles files;
    return files;
}

// The statistics' counts as sorted lines, in the form the awk script prints. Fee numbers are
// counted per practice and doctor of the model, without making the patients' lists; fee numbers of
// a pair that is no practice's doctor would show as a difference.
QList<QByteArray> modelCounts(TBDT_Statistik& s) {
    QList<QByteArray> lines;
    const TBDT_Patienten* patienten = s.BDT_Patienten();
    lines << "P " + QByteArray::number(patienten->Count());
    for (int i = 0; i < s.BDT_Praxen()->Count(); ++i) {
        const TBDT_Derudi* praxis = s.BDT_Praxen()->Items(i);
        for (int j = 0; j < praxis->BDT_Aerzte()->Count(); ++j) {
            const AnsiString& lanr = praxis->BDT_Aerzte()->Items(j)->LANR();
            if (const int n = patienten->ZiffernCountOfBSNRAndLANR(praxis->BSNR(), lanr))
                lines << "Z " + praxis->BSNR().bytes() + ' ' + lanr.bytes() + ' ' + QByteArray::number(n);
        }
    }
    for (int i = 0; i < s.BDT_Praxen()->Count(); ++i) {
        TBDT_DiagnosenGesamt* gesamte = s.BDT_Praxen()->Items(i)->BDT_DiagnosenGesamt();
        int patienten = 0;
        for (int j = 0; j < gesamte->Count(); ++j)
            patienten += gesamte->Items(j)->PatientenCount();
        if (gesamte->Count())
            lines << "D " + s.BDT_Praxen()->Items(i)->BSNR().bytes() + ' ' +
                         QByteArray::number(gesamte->GesamtCount()) + ' ' + QByteArray::number(patienten);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Patients, fee numbers per practice and doctor and the diagnosis totals of each practice, counted
// as the statistics count them with diagnoses once per patient; the record counts go to stderr.
const char* const BillingAwk = R"(LC_ALL=C awk '
{ id = substr($0, 4, 4); v = substr($0, 8); sub(/\r$/, "", v) }
id == "8000" {
  fall = (v == "0101" || v == "0102" || v == "0103" || v == "0104" || v == "0190" || v == "0199" || v == "6100" || v == "6200")
  if (v == "0101" || v == "0102" || v == "0104") r[v]++
  prax = ""; pat = ""; ziffer = 0
  if (fall) ohne = 1
  next
}
!fall || id == "8100" { next }
id == "3000" { if (v != "") { pat = v; ohne = 0; if (!(pat in pats)) { pats[pat] = 1; np++ } } next }
ohne { ohne = 0; pat = "#" (++gen); np++ }
id == "5001" { ziffer = 1; next }
id == "5098" { last = v; if (v != "") prax = v; next }
id == "5099" { if (prax != "" && v != "" && ziffer) z[last " " v]++; next }
id == "6001" || id == "3673" {
  dauer = (id == "3673")
  if (!dauer && ((pat, v) in seen)) next
  seen[pat, v] = 1
  d[prax]++
  k = prax SUBSEP v SUBSEP dauer SUBSEP pat
  if (!(k in dp)) { dp[k] = 1; dn[prax]++ }
}
END {
  print "P " np
  for (k in z) print "Z " k " " z[k]
  for (p in d) print "D " p " " d[p] " " dn[p]
  for (k in r) print "R " k " " r[k] > "/dev/stderr"
}' '%1' 2>/dev/null | LC_ALL=C sort)";

QList<QByteArray> awkCounts(const QString& file, const char* script = BillingAwk) {
    QList<QByteArray> lines;
    FILE* pipe = popen(QString::fromLatin1(script).arg(file).toLocal8Bit().constData(), "r");
    if (!pipe)
        return lines;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        lines << QByteArray(buffer).trimmed();
    pclose(pipe);
    return lines;
}

qint64 peakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void BM_StatistikExecuteFile(benchmark::State& state) {
    const QString& file = billingFiles().file(int(state.range(0)));
    const qint64 size = QFile(file).size();
    ProtocolTypes = 0;
    QList<QByteArray> counts;
    qint64 growth = 0;
    int patienten = 0;
    for (auto _ : state) {
        const qint64 before = GetProcessMemoryUsage();
        auto datei = std::make_unique<TBDTDatei>();
        auto statistik = std::make_unique<TBDT_Statistik>(nullptr, datei.get());
        if (!statistik->ExecuteFile(file, ccASCII8, false)) {
            state.SkipWithError("Execute failed");
            return;
        }
        state.PauseTiming();
        growth = std::max(growth, GetProcessMemoryUsage() - before);
        patienten = statistik->BDT_Patienten()->Count();
        counts = modelCounts(*statistik);
        statistik.reset();
        state.ResumeTiming();
    }
    if (counts != awkCounts(file))
        state.SkipWithError("the model's counts differ from awk's");
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["patients"] = patienten;
    state.counters["model_MB"] = double(growth) / (1 << 20);
    state.counters["peak_rss_MB"] = double(peakResidentMB());
}

// The record-by-record reader alone over the same file, in the form the statistics read it (each
// record's lines): the floor under the statistics.
void BM_BillingReader(benchmark::State& state) {
    const QString& file = billingFiles().file(int(state.range(0)));
    qint64 felder = 0;
    for (auto _ : state) {
        TBDTDatei datei;
        if (!datei.OpenBDTFileDOS(file, ccASCII8)) {
            state.SkipWithError("open failed");
            return;
        }
        felder = 0;
        for (auto zeilen = datei.ParseNextBDTZeilenDOS(); !zeilen.empty();
             zeilen = datei.ParseNextBDTZeilenDOS())
            felder += qint64(zeilen.size()) - 1;
        datei.CloseBDTFileDOS();
    }
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
    state.counters["fields"] = double(felder);
}

void runBillingCommand(benchmark::State& state, const QString& command) {
    const QString& file = billingFiles().file(int(state.range(0)));
    const QByteArray cmd = command.arg(file).toLocal8Bit();
    for (auto _ : state)
        if (std::system(cmd.constData()) != 0) {
            state.SkipWithError("command failed");
            return;
        }
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
}

void BM_BillingWcLines(benchmark::State& state) {
    runBillingCommand(state, QStringLiteral("wc -l '%1' > /dev/null"));
}

void BM_BillingAwk(benchmark::State& state) {
    runBillingCommand(state, QString::fromLatin1(BillingAwk) + QStringLiteral(" > /dev/null"));
}

// A layout-4 CSV export of Rows rows (seeded): 20 practices' doctors, a patient per five rows on
// average, codes from a list of 500, one row in ten without a code.
QString writeCSVExport(const QString& Dir, int Rows) {
    const QString name = Dir + QStringLiteral("/CSVBENCH-1-2024-export.csv");
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray out = "Export\r\nQuartal 1/2024\r\n\r\nBSNR;LANR;Fall;Art;Name;Vorname;Geburtsdatum;KVNR;ICD;"
                     "Sicherheit;Datum;GOP\r\n";
    quint32 seed = 4711;
    const auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < Rows; ++i) {
        const quint32 patient = next(quint32(Rows / 5));
        const quint32 praxis = patient % 20;
        out += QByteArray::number(100000000 + praxis * 100) + ';' +
               QByteArray::number(100000001 + praxis * 100 + next(3)) + ";1;K;Name" +
               QByteArray::number(patient) + ";Vorname;01.01.1960;X" + QByteArray::number(patient) + ';';
        if (next(10) != 0)
            out += 'A' + QByteArray::number(10 + next(500) / 10) + '.' + QByteArray::number(next(10));
        out += ";G;" + QByteArray::number(1 + next(28)) + ".01.2024;" + QByteArray::number(3000 + next(50)) +
               "\r\n";
    }
    file.write(out);
    return name;
}

// The diagnoses per patient as the import counts them (each code once per patient), and the number
// of patients with diagnoses, as sorted lines.
const char* const CSVAwk =
    R"(LC_ALL=C awk -F';' 'NR >= 5 && $9 != "" { k = $8 SUBSEP $9; if (!(k in s)) { s[k] = 1; d[$8]++ } }
END { for (p in d) print p " " d[p] }' '%1' | LC_ALL=C sort)";

void BM_StatistikExecuteCSV(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = writeCSVExport(dir.path(), int(state.range(0)));
    ProtocolTypes = 0;
    QList<QByteArray> counts;
    for (auto _ : state) {
        TBDT_Statistik statistik;
        statistik.Einstellungen.CSVLayouts[3].Key = QStringLiteral("CSVBENCH");
        if (!statistik.ExecuteCSV(file, false)) {
            state.SkipWithError("ExecuteCSV failed");
            return;
        }
        state.PauseTiming();
        counts.clear();
        for (int i = 0; i < statistik.BDT_Patienten()->Count(); ++i) {
            TBDT_Patient* patient = statistik.BDT_Patienten()->Items(i);
            if (const int n = patient->BDT_Diagnosen()->Count())
                counts << patient->VersicherungsnummerEGK().bytes() + ' ' + QByteArray::number(n);
        }
        std::sort(counts.begin(), counts.end());
        state.ResumeTiming();
    }
    if (counts != awkCounts(file, CSVAwk))
        state.SkipWithError("the model's diagnoses per patient differ from awk's");
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
    state.counters["patients"] = double(counts.size());
}

void BM_StatistikCSVAwk(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = writeCSVExport(dir.path(), int(state.range(0)));
    const QByteArray cmd =
        (QString::fromLatin1(CSVAwk).arg(file) + QStringLiteral(" > /dev/null")).toLocal8Bit();
    for (auto _ : state)
        if (std::system(cmd.constData()) != 0) {
            state.SkipWithError("awk failed");
            return;
        }
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
}

// The three file sizes in MB, each run once.
void billingSizes(benchmark::internal::Benchmark* b) {
    b->Arg(2)->Arg(25)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

} // namespace

BENCHMARK(BM_BillingWcLines)->Apply(billingSizes);
BENCHMARK(BM_BillingAwk)->Apply(billingSizes);
BENCHMARK(BM_BillingReader)->Apply(billingSizes);
BENCHMARK(BM_StatistikExecuteFile)->Apply(billingSizes);
// A practice system's CSV export of 100 000 rows (layout 4), once.
BENCHMARK(BM_StatistikCSVAwk)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_StatistikExecuteCSV)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
