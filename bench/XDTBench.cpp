// Reading and fully parsing xDT files: a generated 200 MB KVDT-like billing file through each
// reader of the xDT model, beside `wc -l` (the floor: one pass over the bytes in the page cache)
// and an `awk` count of the fields by id over the same file in the same run; and a generated
// 500 MB BDT file in code page 437 through the record-by-record reader, with the growth of the
// resident memory. The files are generated at the start into a temporary folder. Every content
// of every record is read, through the records' lines; the whole-file reader is run once more
// asking for every field object, and both report the resident memory the read records hold.
#include "os/ProcessUtils.h"
#include "xdt/BDTDatei.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace korvanta;

namespace {

// Appends one line: length digits, id, content, CR LF.
void line(QByteArray& out, const char* id, const QByteArray& content) {
    out += QByteArray::number(9 + content.size()).rightJustified(3, '0');
    out += id;
    out += content;
    out += "\r\n";
}

// A KVDT-like billing file: container, practice and data carrier headers, then treatment cases
// with patient data, services and diagnoses; ISO 8859-15 (field 9106 "3"), umlauts as such.
void writeKvdt(const QString& fileName, qint64 size) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray out;
    line(out, "8000", "con0");
    line(out, "9103", "01042024");
    line(out, "9106", "3");
    line(out, "8000", "besa");
    line(out, "0201", "123456700");
    line(out, "0203", "Gemeinschaftspraxis Dr. M\xFCller");
    line(out, "0212", "987654301");
    line(out, "8000", "adt0");
    line(out, "9204", "12024");
    static const char* const names[] = {"M\xFCller",
                                        "Schr\xF6"
                                        "der",
                                        "Wei\xDF",
                                        "B\xE4"
                                        "cker",
                                        "Schmidt"};
    for (int patient = 0; file.size() + out.size() < size; ++patient) {
        line(out, "8000", "0101");
        line(out, "8100", "00000");
        line(out, "3000", QByteArray::number(100000 + patient));
        line(out, "3101", names[patient % 5]);
        line(out, "3102", "J\xFCrgen");
        line(out, "3103", "01021960");
        line(out, "3107",
             "Hauptstra\xDF"
             "e " +
                 QByteArray::number(patient % 200));
        line(out, "3112", "90762");
        line(out, "3113", "F\xFCrth");
        line(out, "3119", "A123456789");
        line(out, "4101", "12024");
        line(out, "4102", "08012024");
        line(out, "4104", "72101");
        line(out, "4111", "108018007");
        line(out, "4239", "00");
        for (int service = 0; service < 6; ++service) {
            line(out, "5000", "1" + QByteArray::number(service) + "012024");
            line(out, "5001", QByteArray::number(3000 + service * 11));
            line(out, "5098", "123456700");
            line(out, "5099", "987654301");
        }
        for (int diagnosis = 0; diagnosis < 3; ++diagnosis) {
            line(out, "6001", "I10.9" + QByteArray::number(diagnosis));
            line(out, "6003", "G");
        }
        if (out.size() > (4 << 20)) {
            file.write(out);
            out.clear();
        }
    }
    line(out, "8000", "con9");
    file.write(out);
}

// A BDT export of patients and treatments in code page 437 (field 9106 "2").
void writeBdt(const QString& fileName, qint64 size) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray out;
    line(out, "8000", "0020");
    line(out, "9106", "2");
    for (int patient = 0; file.size() + out.size() < size; ++patient) {
        line(out, "8000", "6100");
        line(out, "3000", QByteArray::number(100000 + patient));
        line(out, "3101", "M\x81ller");
        line(out, "3102", "J\x81rgen");
        line(out, "3103", "01021960");
        for (int treatment = 0; treatment < 20; ++treatment) {
            line(out, "8000", "6200");
            line(out, "6200", "15032019");
            line(out, "6220",
                 "Blutdruck erh\x94ht, \x99"
                 "deme an beiden F\x81\xE1"
                 "en");
        }
        if (out.size() > (4 << 20)) {
            file.write(out);
            out.clear();
        }
    }
    file.write(out);
}

struct TempFiles {
    QTemporaryDir dir;
    QString kvdt = dir.filePath(QStringLiteral("abrechnung.con"));
    qint64 kvdtSize = 0;
    TempFiles() {
        writeKvdt(kvdt, qint64(200) << 20);
        kvdtSize = QFile(kvdt).size();
    }
};

const TempFiles& tempFiles() {
    static const TempFiles files;
    return files;
}

void runCommand(benchmark::State& state, const QString& command) {
    const QByteArray cmd = command.arg(tempFiles().kvdt).toLocal8Bit();
    for (auto _ : state) {
        if (std::system(cmd.constData()) != 0) {
            state.SkipWithError("command failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * tempFiles().kvdtSize);
}

// Every content is touched, so that nothing of the parse can be skipped.
qint64 contentBytes(const TBDTSatz& satz) {
    qint64 n = satz.Wert().size();
    const TBDTFelder& felder = satz.BDTFelder();
    for (int i = 0; i < felder.Count(); ++i)
        n += felder.Zeile(i).Wert.size();
    return n;
}

// The same through the field objects, each made on the way.
qint64 fieldObjectBytes(const TBDTSatz& satz) {
    qint64 n = satz.Wert().size();
    for (const auto& feld : satz.BDTFelder())
        n += feld->Wert().size();
    return n;
}

void BM_ParseNextBDTSatzDOS(benchmark::State& state) {
    const TempFiles& files = tempFiles();
    for (auto _ : state) {
        TBDTDatei datei;
        datei.OpenBDTFileDOS(files.kvdt, ccISO8859);
        qint64 bytes = 0;
        while (TBDTSatz* satz = datei.ParseNextBDTSatzDOS())
            bytes += contentBytes(*satz);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * files.kvdtSize);
}

void loadBDTFile(benchmark::State& state, qint64 (*touch)(const TBDTSatz&)) {
    const TempFiles& files = tempFiles();
    qint64 growth = 0;
    for (auto _ : state) {
        const qint64 before = GetProcessMemoryUsage();
        auto datei = std::make_unique<TBDTDatei>();
        datei->LoadBDTFile(files.kvdt, false, ccISO8859);
        qint64 bytes = 0;
        for (const auto& satz : datei->BDTSaetze())
            bytes += touch(*satz);
        benchmark::DoNotOptimize(bytes);
        // Freeing the records is not part of reading.
        state.PauseTiming();
        growth = std::max(growth, GetProcessMemoryUsage() - before);
        state.counters["records"] = datei->BDTSaetze().Count();
        datei.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * files.kvdtSize);
    state.counters["rss_growth_MB"] = double(growth) / (1 << 20);
}

void BM_LoadBDTFile(benchmark::State& state) {
    loadBDTFile(state, contentBytes);
}

void BM_LoadBDTFile_FieldObjects(benchmark::State& state) {
    loadBDTFile(state, fieldObjectBytes);
}

void BM_LoadBDTFileEx(benchmark::State& state) {
    const TempFiles& files = tempFiles();
    qint64 growth = 0;
    for (auto _ : state) {
        const qint64 before = GetProcessMemoryUsage();
        auto datei = std::make_unique<TBDTDatei>();
        datei->LoadBDTFileEx(files.kvdt, ccISO8859);
        qint64 bytes = 0;
        while (TBDTSatz* satz = datei->ParseNextBDTSatz())
            bytes += contentBytes(*satz);
        benchmark::DoNotOptimize(bytes);
        state.PauseTiming();
        growth = std::max(growth, GetProcessMemoryUsage() - before);
        datei.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * files.kvdtSize);
    state.counters["rss_growth_MB"] = double(growth) / (1 << 20);
}

void BM_WcLines(benchmark::State& state) {
    runCommand(state, QStringLiteral("wc -l '%1' > /dev/null"));
}

// The fields of the file counted by id: the least work that splits every line.
void BM_AwkFieldCount(benchmark::State& state) {
    runCommand(state, QStringLiteral(
                          "LC_ALL=C awk '{ n[substr($0, 4, 4)]++ } END { for (k in n) c += n[k]; print c }' "
                          "'%1' > /dev/null"));
}

void BM_ParseNextBDTSatzDOS_500MB_CodePage437(benchmark::State& state) {
    QTemporaryDir dir;
    const QString bdt = dir.filePath(QStringLiteral("export.bdt"));
    writeBdt(bdt, qint64(500) << 20);
    const qint64 size = QFile(bdt).size();
    qint64 growth = 0;
    for (auto _ : state) {
        TBDTDatei datei;
        datei.OpenBDTFileDOS(bdt, ccASCII8);
        const qint64 before = GetProcessMemoryUsage();
        qint64 peak = before;
        qint64 records = 0;
        qint64 bytes = 0;
        while (TBDTSatz* satz = datei.ParseNextBDTSatzDOS()) {
            bytes += contentBytes(*satz);
            if (++records % 4096 == 0)
                peak = std::max(peak, GetProcessMemoryUsage());
        }
        benchmark::DoNotOptimize(bytes);
        growth = std::max(growth, peak - before);
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["rss_growth_MB"] = double(growth) / (1 << 20);
}

} // namespace

BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_AwkFieldCount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ParseNextBDTSatzDOS)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoadBDTFileEx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_LoadBDTFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_LoadBDTFile_FieldObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ParseNextBDTSatzDOS_500MB_CodePage437)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK_MAIN();
