// A patient with 10 000 record entries and 1 000 of each medical kind saved to and loaded from a
// ".Bin" file, beside a plain QFile write and read of the same bytes; and 10 000 look-ups of
// participants by network id in a directory of 10 000, beside a QHash of case-folded keys.
#include "TransferPatient.h"
#include "connection/KorvantaParticipantsUtils.h"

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

constexpr int ParticipantCount = 10000;

AnsiString participantID(int i) {
    return AnsiString(QStringLiteral("%1").arg(i * 7919, 32, 16, QLatin1Char('0')).toUpper());
}

void BM_ParticipantLookUps(benchmark::State& state) {
    TKorvantaParticipants participants;
    for (int i = 0; i < ParticipantCount; ++i)
        participants.Add()->SetKorvantaID(participantID(i));
    // Every participant once, in lower case, as a caller might spell it.
    QList<AnsiString> keys;
    for (int i = 0; i < ParticipantCount; ++i)
        keys.append(AnsiString(participantID((i * 31) % ParticipantCount).toQString().toLower()));
    for (auto _ : state) {
        int found = 0;
        for (const AnsiString& key : keys)
            found += participants.ParticipantOfKorvantaID(key) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * ParticipantCount);
}

void BM_QHashOfCaseFoldedKeys(benchmark::State& state) {
    QHash<QString, int> index;
    for (int i = 0; i < ParticipantCount; ++i)
        index.insert(participantID(i).toQString().toCaseFolded(), i);
    QList<AnsiString> keys;
    for (int i = 0; i < ParticipantCount; ++i)
        keys.append(AnsiString(participantID((i * 31) % ParticipantCount).toQString().toLower()));
    for (auto _ : state) {
        int found = 0;
        for (const AnsiString& key : keys)
            found += index.contains(key.toQString().toCaseFolded()) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * ParticipantCount);
}

BENCHMARK(BM_PatientSaveToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QFileWriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatientLoadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QFileReadSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticipantLookUps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QHashOfCaseFoldedKeys)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvanta::bench
