// A patient with 10 000 record entries and 1 000 of each medical kind saved to and loaded from a
// ".Bin" file, beside a plain QFile write and read of the same bytes; and 10 000 and 100 000
// look-ups of participants by network id in directories of as many, beside a QHash of case-folded
// keys, with the growth between the two sizes.
#include "BesidePeer.h"
#include "TransferPatient.h"
#include "connection/KorvantaParticipantsUtils.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace korvanta::bench {
namespace {

std::unique_ptr<TTransferPatient> makeLargePatient() {
    auto patient = std::make_unique<TTransferPatient>();
    patient->SetNachname(AnsiString("Mustermann"));
    patient->SetVorname(AnsiString("Erika"));
    for (int i = 0; i < 10000; ++i) {
        TTransferKarteItem* entry = patient->TransferKarteItems()->Add();
        entry->SetDatum(45000 + i % 365);
        entry->SetKuerzel(AnsiString(i % 2 ? "B" : "A"));
        entry->SetText(AnsiString(QStringLiteral("Eintrag %1: Befund ohne Auffälligkeiten").arg(i)));
    }
    for (int i = 0; i < 1000; ++i) {
        TTransferLaborwert* value = patient->TransferLaborwerte()->Add();
        value->SetTestident(AnsiString("HB"));
        value->SetErgebniswert(AnsiString(QString::number(12 + i % 5)));
        value->SetEinheit(AnsiString("g/dl"));
        patient->TransferMedikamente()->Add()->SetHandelsname(AnsiString("Ibuprofen 400"));
        patient->TransferDiagnosen()->Add()->SetCode(AnsiString("J06.9"));
        patient->TransferZiffern()->Add()->SetZiffer(AnsiString("03000"));
    }
    return patient;
}

class PatientFile {
public:
    PatientFile() : patient(makeLargePatient()), file(dir.filePath(QStringLiteral("Patient.Bin"))) {
        patient->SaveToFile(file);
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        bytes = f.readAll();
    }
    QTemporaryDir dir;
    std::unique_ptr<TTransferPatient> patient;
    QString file;
    QByteArray bytes;
};

PatientFile& patientFile() {
    static PatientFile shared;
    return shared;
}

void BM_PatientSaveToFile(benchmark::State& state) {
    PatientFile& data = patientFile();
    for (auto _ : state) {
        if (!data.patient->SaveToFile(data.file))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * data.bytes.size());
}

void BM_QFileWriteSameBytes(benchmark::State& state) {
    PatientFile& data = patientFile();
    const QString file = data.dir.filePath(QStringLiteral("Plain.bin"));
    for (auto _ : state) {
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(data.bytes);
        f.close();
    }
    state.SetBytesProcessed(state.iterations() * data.bytes.size());
}

void BM_PatientLoadFromFile(benchmark::State& state) {
    PatientFile& data = patientFile();
    for (auto _ : state) {
        TTransferPatient patient;
        if (!patient.LoadFromFile(data.file))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(patient.TransferKarteItems()->Count());
    }
    state.SetBytesProcessed(state.iterations() * data.bytes.size());
}

void BM_QFileReadSameBytes(benchmark::State& state) {
    PatientFile& data = patientFile();
    for (auto _ : state) {
        QFile f(data.file);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
    state.SetBytesProcessed(state.iterations() * data.bytes.size());
}

AnsiString participantID(int i) {
    return AnsiString(QStringLiteral("%1").arg(i * 7919, 32, 16, QLatin1Char('0')).toUpper());
}

// A directory of Count participants, every one looked up once by its id in lower case (as a caller
// might spell it), beside a QHash of the case-folded ids asked the same.
struct Directory {
    explicit Directory(int Count) {
        for (int i = 0; i < Count; ++i) {
            participants.Add()->SetKorvantaID(participantID(i));
            hash.insert(participantID(i).toQString().toCaseFolded(), i);
        }
        for (int i = 0; i < Count; ++i)
            keys.append(AnsiString(participantID(int((qint64(i) * 31) % Count)).toQString().toLower()));
    }
    // Each returns nanoseconds for all keys.
    double ours() {
        QElapsedTimer timer;
        timer.start();
        int found = 0;
        for (const AnsiString& key : std::as_const(keys))
            found += participants.ParticipantOfKorvantaID(key) ? 1 : 0;
        benchmark::DoNotOptimize(found);
        return double(timer.nsecsElapsed());
    }
    double peer() {
        QElapsedTimer timer;
        timer.start();
        int found = 0;
        for (const AnsiString& key : std::as_const(keys))
            found += hash.contains(key.toQString().toCaseFolded()) ? 1 : 0;
        benchmark::DoNotOptimize(found);
        return double(timer.nsecsElapsed());
    }
    TKorvantaParticipants participants;
    QHash<QString, int> hash;
    QList<AnsiString> keys;
};

// Both sides in the same iterations; ratio = the hash's time / ours (above 1 ours is faster). The
// first round builds our index from the filled list.
void BM_ParticipantLookUps(benchmark::State& state) {
    Directory directory(int(state.range(0)));
    double ours = 0, peer = 0;
    for (auto _ : state) {
        ours += directory.ours();
        peer += directory.peer();
    }
    ReportBesidePeer(state, ours, peer, "hash");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 10 000 and 100 000 look-ups in directories of as many, filled afresh: linear growth is 10.
void BM_ParticipantLookUpsGrowth(benchmark::State& state) {
    double small = 0, large = 0, smallPeer = 0, largePeer = 0;
    for (auto _ : state) {
        Directory a(10000);
        small += a.ours();
        smallPeer += a.peer();
        Directory b(100000);
        large += b.ours();
        largePeer += b.peer();
    }
    state.counters["ours_growth"] = small > 0 ? large / small : 0;
    state.counters["hash_growth"] = smallPeer > 0 ? largePeer / smallPeer : 0;
}

BENCHMARK(BM_PatientSaveToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QFileWriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatientLoadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QFileReadSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticipantLookUps)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParticipantLookUpsGrowth)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace korvanta::bench
