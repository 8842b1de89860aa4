// The network's roster lists over two seeded quarters of 300 doctors with 1 500 patients each
// (450 000 lines, about 40 MB a file): both files imported, the difference of the two quarters
// built and every doctor's patients sorted, one run each; beside a sort/join/comm pipeline that
// counts the same new and departed patients per doctor from the insurance numbers. The difference
// list's Zugang and Abgang must equal the pipeline's counts, or the benchmark fails.
#include "Defines.h"
#include "billing/Netzbestandsliste.h"
#include "runtime/ProtocolManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

using namespace korvanta;

namespace {

constexpr int RosterDoctors = 300;
constexpr int RosterPatients = 1500;

// One quarter's roster file: every doctor with his patients, one insurance number each. From one
// quarter to the next a tenth of the patients leave, as many new ones come, a fiftieth change
// their doctor, and three doctors are replaced by new ones.
void writeRoster(const QString& FileName, int Quartal, unsigned Seed) {
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    std::mt19937 random(Seed);
    QByteArray out;
    out.reserve(64 << 20);
    const QByteArray head = "2022" + QByteArray::number(Quartal) + ";NETZ;";
    for (int arzt = 0; arzt < RosterDoctors; ++arzt) {
        const int nummer = Quartal == 4 && arzt < 3 ? arzt + 1000 : arzt;
        const QByteArray lanr = QByteArray::number(100000000 + nummer);
        const QByteArray bsnr = QByteArray::number(200000000 + nummer / 3);
        for (int p = 0; p < RosterPatients; ++p) {
            int patient = arzt * RosterPatients + p;
            if (Quartal == 4) {
                if (p % 10 == 0)
                    patient += 10'000'000;
                else if (p % 50 == 1)
                    patient = ((arzt + 1) % RosterDoctors) * RosterPatients + p;
            }
            out += head + lanr + ';' + bsnr + ";x;A" + QByteArray::number(100000000 + patient) +
                   ";;;;;;Name" + QByteArray::number(random() % 100000) + ";Vorname;19" +
                   QByteArray::number(40 + patient % 60) + "0101;1;" + (patient % 2 ? "M" : "W") + ";0;0\r\n";
        }
    }
    file.write(out);
}

struct RosterFiles {
    QTemporaryDir dir;
    QString q3 = dir.filePath(QStringLiteral("roster3.csv"));
    QString q4 = dir.filePath(QStringLiteral("roster4.csv"));
    RosterFiles() {
        writeRoster(q3, 3, 3);
        writeRoster(q4, 4, 4);
    }
};

RosterFiles& rosterFiles() {
    static RosterFiles files;
    return files;
}

// "Zugang n" and "Abgang n": doctor and insurance number pairs only in the newer, resp. older file.
const char* const RosterPipeline =
    "cd '%1' && cut -d';' -f3,4,6 roster3.csv | LC_ALL=C sort -u > k3 && "
    "cut -d';' -f3,4,6 roster4.csv | LC_ALL=C sort -u > k4 && "
    "echo Zugang $(LC_ALL=C comm -13 k3 k4 | wc -l) && echo Abgang $(LC_ALL=C comm -23 k3 k4 | wc -l) && "
    "LC_ALL=C join -t';' -1 1 -2 1 k3 k4 > /dev/null";

QList<QByteArray> pipelineCounts() {
    QList<QByteArray> lines;
    FILE* pipe = popen(
        QString::fromLatin1(RosterPipeline).arg(rosterFiles().dir.path()).toLocal8Bit().constData(), "r");
    if (!pipe)
        return lines;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        lines << QByteArray(buffer).trimmed();
    pclose(pipe);
    return lines;
}

void BM_RosterImportDiffSort(benchmark::State& state) {
    RosterFiles& files = rosterFiles();
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    QTemporaryDir tree;
    DatabaseFolder = tree.filePath(QStringLiteral("Database"));
    QDir().mkpath(DatabaseFolder + QStringLiteral("/Netzbestandslisten"));
    QList<QByteArray> counts;
    for (auto _ : state) {
        TNetzbestandslisten listen;
        NetzbestandsDifferenzlisten().Clear();
        TNetzbestandsliste* q3 = nullptr;
        TNetzbestandsliste* q4 = nullptr;
        if (!listen.ImportNetzbestandsliste(files.q3, q3) || !listen.ImportNetzbestandsliste(files.q4, q4)) {
            state.SkipWithError("import failed");
            return;
        }
        TNetzbestandsliste* diff = q4->CreateDifferenzliste();
        if (!diff) {
            state.SkipWithError("no difference list");
            return;
        }
        QObject user;
        q4->LoadBlob(&user, QStringLiteral("1"));
        for (int i = 0; i < q4->NBL_BSNRLANRs()->Count(); ++i)
            q4->NBL_BSNRLANRs()->Items(i)->NBL_Patienten()->Sort();
        q4->UnLoadBlob(&user, QStringLiteral("1"));
        counts = {"Zugang " + QByteArray::number(diff->Zugang()),
                  "Abgang " + QByteArray::number(diff->Abgang())};
    }
    if (counts != pipelineCounts())
        state.SkipWithError("the difference list's counts differ from the pipeline's");
    state.SetBytesProcessed(state.iterations() * (QFile(files.q3).size() + QFile(files.q4).size()));
}

void BM_RosterPipeline(benchmark::State& state) {
    rosterFiles();
    for (auto _ : state)
        if (pipelineCounts().size() != 2) {
            state.SkipWithError("pipeline failed");
            return;
        }
    state.SetBytesProcessed(state.iterations() *
                            (QFile(rosterFiles().q3).size() + QFile(rosterFiles().q4).size()));
}

} // namespace

BENCHMARK(BM_RosterPipeline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RosterImportDiffSort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
