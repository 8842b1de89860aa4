// Loading and checking a package of the online update of 100 MB (its SHA-256 confirmed by the
// signed manifest, then read into the package object) beside a plain QFile read of the same file
// and coreutils' sha256sum of it.

#include "UpdateSigner.h"
#include "os/FilesAndFoldersUtils.h"
#include "update/ClientUpdateManager.h"
#include "update/ForeignUpdateManifest.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace korvanta;

namespace {

// Times three ways of going through one package file: the update's own check and load, a plain
// read, and an external hash. They share a single set of package, key, manifest and signature,
// built on the first call of onlineUpdateBenchSet and so ahead of the timed loops. Each pass opens
// the file anew, and each rate is reckoned from the payload size of 104857600 bytes, not from the
// size of the saved file.
constexpr qsizetype OnlineUpdateBenchSize = qsizetype(100) * 1024 * 1024;
constexpr char OnlineUpdateBenchPackage[] = "KorvantaClientUpdate.bin";

// The folder with the package and its signed manifest, made once.
struct TOnlineUpdateBenchSet {
    QTemporaryDir Dir;
    QString Package;
    QByteArray PublicKey;
    QByteArray Manifest;
    QByteArray Signature;

    // The order matters: the package must be on disk before the folder is signed, and the manifest
    // and signature are read back after that. A failed save or signing ends the constructor early
    // with Manifest and Signature still empty.
    TOnlineUpdateBenchSet() {
        // Zeroing is not needed, as fillRange overwrites the whole buffer: 104857600 / 4 =
        // 26214400 words, no remainder. A size not divisible by 4 would leave its last bytes
        // unset. The fixed seed below repeats the same payload in every run.
        QByteArray bytes(OnlineUpdateBenchSize, Qt::Uninitialized);
        QRandomGenerator generator(136);
        generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        TClientUpdateManager package;
        package.SetUpdateCryptMode(UpdateCryptModeNone);
        TUpdateFile* file = package.ClientUpdates()->Add()->UpdateFiles()->Add();
        file->SetFileName("KorvantaClient");
        file->SetTargetFolder("\\");
        file->SetBinary(AnsiString::fromBytes(bytes));
        Package = Dir.filePath(QLatin1String(OnlineUpdateBenchPackage));
        if (!package.SaveToFile(Package))
            return;
        QByteArray privateKey;
        updatesigner::MakeKeyPair(PublicKey, privateKey);
        QString error;
        if (!updatesigner::SignFolder(Dir.path(), privateKey, error, QStringLiteral("KorvantaClientUpdate")))
            return;
        Manifest = File2Str(Dir.filePath(QStringLiteral("KorvantaClientUpdate.manifest")));
        Signature = File2Str(Dir.filePath(QStringLiteral("KorvantaClientUpdate.sig")));
    }
};

TOnlineUpdateBenchSet& onlineUpdateBenchSet() {
    static TOnlineUpdateBenchSet set;
    return set;
}

void BM_LoadAndCheckPackage100MB(benchmark::State& state) {
    TOnlineUpdateBenchSet& set = onlineUpdateBenchSet();
    for (auto _ : state) {
        TForeignUpdateManifest manifest;
        QString error;
        // Read again in every pass, because the buffer is moved into the package at the end. The
        // || chain stops at the first failure, so the move comes only after both checks have
        // passed.
        QByteArray bytes = File2Str(set.Package);
        TClientUpdateManager package;
        package.SetUpdateCryptMode(UpdateCryptModeNone);
        // As the update does: the confirmed bytes are the ones read, the file is read once.
        if (!manifest.Verify(set.Manifest, set.Signature, set.PublicKey, error) ||
            !manifest.Confirm(QLatin1String(OnlineUpdateBenchPackage), bytes, error) ||
            !package.LoadFromFileContent(std::move(bytes))) {
            state.SkipWithError("package not confirmed or not read");
            break;
        }
        benchmark::DoNotOptimize(package.ClientUpdates()->Count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * OnlineUpdateBenchSize);
}
BENCHMARK(BM_LoadAndCheckPackage100MB)->Unit(benchmark::kMillisecond);

void BM_QFileRead100MB(benchmark::State& state) {
    TOnlineUpdateBenchSet& set = onlineUpdateBenchSet();
    for (auto _ : state) {
        QFile file(set.Package);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("not readable");
            break;
        }
        benchmark::DoNotOptimize(file.readAll().size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * OnlineUpdateBenchSize);
}
BENCHMARK(BM_QFileRead100MB)->Unit(benchmark::kMillisecond);

void BM_Sha256sum100MB(benchmark::State& state) {
    TOnlineUpdateBenchSet& set = onlineUpdateBenchSet();
    for (auto _ : state) {
        QProcess sha256sum;
        sha256sum.start(QStringLiteral("sha256sum"), {set.Package});
        // -1 waits without a time limit, where the default is 30 seconds. Starting the process
        // counts towards the figure.
        if (!sha256sum.waitForFinished(-1) || sha256sum.exitCode() != 0) {
            state.SkipWithError("sha256sum failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * OnlineUpdateBenchSize);
}
BENCHMARK(BM_Sha256sum100MB)->Unit(benchmark::kMillisecond);

} // namespace
