// The transfer managers into memory on loopback: 100 MB over HTTP (THTTPManager) and over FTP
// (TFTPManager, login and quit included, as each call makes them) from the stand-ins (separate
// processes), each iteration timing our call and `curl -o /dev/null` of the same URL in the same run;
// `ours_ms`, `curl_ms` and their `ratio`. The served file is sparse.
#include "net/CurlMulti.h"
#include "net/TransferSettings.h"
#include "transfer/FTPUtils.h"
#include "transfer/HTTPUtils.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The served file is resized to this, each fetch must deliver exactly this many bytes, and the FTP
// manager gets it as ActFileSize, so the three stay equal only through this constant.
constexpr qint64 TransferManagersBenchBytes = qint64(100) << 20;
constexpr const char* TransferManagersBenchPassword = "bench-Wort-7";

// A stand-in of tools/netstandins on a free port over Served; its port, or 0.
quint16 transferManagersBenchStart(QProcess& Process, const char* Script, const QString& Served) {
    Process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(KORVANTA_SOURCE_DIR "/tools/netstandins/") + QLatin1String(Script),
                   QStringLiteral("--root"), Served, QStringLiteral("--password"),
                   QLatin1String(TransferManagersBenchPassword), QStringLiteral("--port"),
                   QStringLiteral("0")});
    QElapsedTimer clock;
    clock.start();
    // waitForStarted returns at once for a running process and false for one that failed to start
    // or has ended, so a missing interpreter gives 0 without using up the 15 seconds.
    while (Process.waitForStarted(5000) && clock.elapsed() < 15000) {
        if (!Process.canReadLine() && !Process.waitForReadyRead(500))
            continue;
        const QByteArray line = Process.readLine();
        const qsizetype at = line.indexOf("LISTEN 127.0.0.1:");
        if (at >= 0) {
            Process.setStandardOutputFile(QProcess::nullDevice());
            return quint16(line.mid(at + 17).trimmed().toUInt());
        }
    }
    return 0;
}

// Both stand-ins over one folder with the sparse file, started once for the run.
struct TransferManagersBenchServers {
    // Declared before the processes and therefore destroyed after them: the folder is removed only
    // once the destructor has stopped both.
    QTemporaryDir Served;
    QProcess Ftp;
    QProcess Http;
    quint16 FtpPort = 0;
    quint16 HttpPort = 0;

    TransferManagersBenchServers() {
        QFile file(Served.filePath(QStringLiteral("data.bin")));
        // On failure both ports stay 0, and each benchmark then skips itself with an error.
        if (!file.open(QIODevice::WriteOnly) || !file.resize(TransferManagersBenchBytes))
            return;
        FtpPort = transferManagersBenchStart(Ftp, "ftp_standin.py", Served.path());
        HttpPort = transferManagersBenchStart(Http, "http_standin.py", Served.path());
    }
    ~TransferManagersBenchServers() {
        for (QProcess* process : {&Ftp, &Http}) {
            process->kill();
            // Waits up to 3 seconds per process, so that it has normally gone before its folder is
            // deleted.
            process->waitForFinished(3000);
        }
    }
};

TransferManagersBenchServers& transferManagersBenchServers() {
    // Built on the first call, which the benchmarks make ahead of their timed loop, so starting
    // the servers is in neither measurement.
    static TransferManagersBenchServers servers;
    return servers;
}

bool transferManagersBenchCurl(const QString& Url) {
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("--user"),
                QStringLiteral("korvanta:") + QLatin1String(TransferManagersBenchPassword),
                QStringLiteral("-o"), QStringLiteral("/dev/null"), Url});
    // True only for a normal exit with code 0 within 10 minutes. The caller's clock also covers
    // starting the curl process.
    return curl.waitForFinished(600000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

// Times Fetch (our call into the buffer) beside curl on Url.
template <typename TFetch>
void transferManagersBenchRun(benchmark::State& State, quint16 Port, const QString& Url, TFetch Fetch) {
    korvanta::StartPlatformNetGlobals();
    if (Port == 0) {
        State.SkipWithError("the stand-in is not ready");
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        State.SkipWithError("curl not installed");
        return;
    }
    double ours = 0;
    double peer = 0;
    for (auto _ : State) {
        // A fresh buffer per iteration, so the size check below counts the bytes of this call
        // only.
        QBuffer memory;
        QElapsedTimer clock;
        clock.start();
        const bool ok = Fetch(&memory);
        ours += double(clock.nsecsElapsed()) / 1e6;
        if (!ok || memory.size() != TransferManagersBenchBytes) {
            // Returning here leaves the counters unset, so a failed run reports no ratio.
            State.SkipWithError("our transfer failed");
            return;
        }
        clock.restart();
        const bool curlOk = transferManagersBenchCurl(Url);
        peer += double(clock.nsecsElapsed()) / 1e6;
        if (!curlOk) {
            State.SkipWithError("curl failed");
            return;
        }
    }
    const double runs = double(State.iterations());
    State.counters["ours_ms"] = ours / runs;
    State.counters["curl_ms"] = peer / runs;
    // The ratio of the sums equals that of the means: 900 ms against 750 ms over three iterations
    // gives 300, 250 and 1.2.
    State.counters["ratio"] = peer > 0 ? ours / peer : 0;
}

void BM_HttpManagerIntoMemory(benchmark::State& State) {
    const quint16 port = transferManagersBenchServers().HttpPort;
    const QString url = QStringLiteral("http://127.0.0.1:%1/files/data.bin").arg(port);
    korvanta::THTTPManager manager(nullptr, true, QString());
    transferManagersBenchRun(State, port, url, [&](QBuffer* memory) { return manager.GetFile(url, memory); });
}
// The benchmark's own time spans our call and curl together; only the counters tell them apart.
BENCHMARK(BM_HttpManagerIntoMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FtpManagerIntoMemory(benchmark::State& State) {
    const quint16 port = transferManagersBenchServers().FtpPort;
    korvanta::TFTPManager manager(nullptr, false, QString());
    manager.HostName = QStringLiteral("127.0.0.1");
    manager.Port = QString::number(port);
    manager.UserName = QStringLiteral("korvanta");
    manager.PassWord = QLatin1String(TransferManagersBenchPassword);
    manager.ActFileSize = TransferManagersBenchBytes;
    transferManagersBenchRun(
        State, port, QStringLiteral("ftp://127.0.0.1:%1/data.bin").arg(port),
        [&](QBuffer* memory) { return manager.GetFile(QStringLiteral("data.bin"), memory); });
}
BENCHMARK(BM_FtpManagerIntoMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
