// The FTP client against the loopback FTP stand-in (a separate process): 1 GiB into a file and
// 200 MiB into a memory stream; the HTTP client against the HTTP stand-in: the same 1 GiB into a file; each
// iteration timing our client and the curl command on the same file in the same run (into the same folder, or
// into /dev/shm for the memory case); `ours_ms`, `curl_ms`, their `ratio` (goal: within 1.2x) and, into the
// file, the growth of the peak resident memory (goal: below 64 MB). The served files are sparse, the received
// file is removed after each run, so the bench needs about 1 GiB of disk at most.
#include "net/CurlMulti.h"
#include "net/FtpClient.h"
#include "net/HttpClient.h"
#include "net/TransferSettings.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace korvanta;

constexpr qint64 TransferBenchFileBytes = qint64(1) << 30;
constexpr qint64 TransferBenchMemoryBytes = qint64(200) << 20;
constexpr const char* TransferBenchPassword = "bench-Wort-7";

qint64 transferBenchPeakKB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Sets the peak resident memory back to the current one.
void transferBenchResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Starts a stand-in of tools/netstandins (Arguments: the script first) on a free port; its port, or
// 0 with the reason.
quint16 transferBenchStart(QProcess& Process, QStringList Arguments, QString* Error) {
    Arguments[0] = QStringLiteral(KORVANTA_SOURCE_DIR "/tools/netstandins/") + Arguments[0];
    Process.start(QStringLiteral("/usr/bin/python3"),
                  Arguments + QStringList{QStringLiteral("--port"), QStringLiteral("0")});
    if (!Process.waitForStarted(5000)) {
        *Error = QStringLiteral("the stand-in did not start");
        return 0;
    }
    quint16 port = 0;
    QElapsedTimer clock;
    clock.start();
    while (port == 0 && clock.elapsed() < 15000) {
        if (!Process.canReadLine() && !Process.waitForReadyRead(500))
            continue;
        const QByteArray line = Process.readLine();
        const qsizetype at = line.indexOf("LISTEN 127.0.0.1:");
        if (at >= 0)
            port = quint16(line.mid(at + 17).trimmed().toUInt());
    }
    // The transcript is not read from here on.
    Process.setStandardOutputFile(QProcess::nullDevice());
    if (port == 0)
        *Error = QStringLiteral("the stand-in named no port");
    return port;
}

// The FTP stand-in with its served folder, started once for the run.
struct TransferBenchServer {
    QTemporaryDir Served;
    QTemporaryDir Local;
    QProcess Process;
    quint16 Port = 0;
    QString Error;

    TransferBenchServer() {
        for (const auto& [name, size] :
             {std::pair{"big.bin", TransferBenchFileBytes}, std::pair{"mid.bin", TransferBenchMemoryBytes}}) {
            QFile file(Served.filePath(QLatin1String(name)));
            if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
                Error = QStringLiteral("cannot make %1").arg(file.fileName());
        }
        Port = transferBenchStart(Process,
                                  {QStringLiteral("ftp_standin.py"), QStringLiteral("--root"), Served.path(),
                                   QStringLiteral("--password"), QLatin1String(TransferBenchPassword)},
                                  &Error);
    }
    ~TransferBenchServer() {
        Process.kill();
        Process.waitForFinished(3000);
    }
};

TransferBenchServer& transferBenchServer() {
    static TransferBenchServer server;
    return server;
}

// The HTTP stand-in on the same served folder, started when first asked for.
struct TransferBenchHttpServer {
    QProcess Process;
    quint16 Port = 0;
    QString Error;

    TransferBenchHttpServer() {
        Error = transferBenchServer().Error;
        if (Error.isEmpty())
            Port = transferBenchStart(Process,
                                      {QStringLiteral("http_standin.py"), QStringLiteral("--root"),
                                       transferBenchServer().Served.path()},
                                      &Error);
    }
    ~TransferBenchHttpServer() {
        Process.kill();
        Process.waitForFinished(3000);
    }
};

TransferBenchHttpServer& transferBenchHttpServer() {
    static TransferBenchHttpServer server;
    return server;
}

// Runs curl on the served file into Target; false when it failed.
bool transferBenchCurl(quint16 Port, const char* Name, const QString& Target) {
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("--user"),
                QStringLiteral("korvanta:") + QLatin1String(TransferBenchPassword), QStringLiteral("-o"),
                Target, QStringLiteral("ftp://127.0.0.1:%1/%2").arg(Port).arg(QLatin1String(Name))});
    return curl.waitForFinished(600000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

void transferBenchRun(benchmark::State& State, bool IntoFile) {
    StartPlatformNetGlobals();
    TransferBenchServer& server = transferBenchServer();
    if (!server.Error.isEmpty()) {
        qWarning("%s", qPrintable(server.Error));
        State.SkipWithError("the stand-in is not ready");
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        State.SkipWithError("curl not installed");
        return;
    }
    TransferSettings().SetMaxInMemoryBytes(TransferBenchMemoryBytes + (qint64(16) << 20));
    TFtpClient client;
    client.HostName = QStringLiteral("127.0.0.1");
    client.Port = QString::number(server.Port);
    client.UserName = QStringLiteral("korvanta");
    client.Password = QLatin1String(TransferBenchPassword);
    if (!client.Run(ftpPassAsync)) {
        qWarning("%s", qPrintable(client.ErrorMessage()));
        State.SkipWithError("the login failed");
        return;
    }
    const char* name = IntoFile ? "big.bin" : "mid.bin";
    const qint64 bytes = IntoFile ? TransferBenchFileBytes : TransferBenchMemoryBytes;
    const QString target = server.Local.filePath(QStringLiteral("received.bin"));
    client.HostFileName = QLatin1String(name);
    double ours = 0;
    double peer = 0;
    qint64 peakGrowthKB = 0;
    for (auto _ : State) {
        QBuffer memory;
        memory.open(QIODevice::ReadWrite);
        client.LocalFileName = target;
        client.LocalStream = IntoFile ? nullptr : &memory;
        transferBenchResetPeak();
        const qint64 before = transferBenchPeakKB();
        QElapsedTimer clock;
        clock.start();
        const bool ok = client.Run(ftpGetAsync);
        ours += double(clock.nsecsElapsed()) / 1e6;
        peakGrowthKB = std::max(peakGrowthKB, transferBenchPeakKB() - before);
        const qint64 received = IntoFile ? QFile(target).size() : memory.size();
        QFile::remove(target);
        if (!ok || received != bytes) {
            qWarning("%s", qPrintable(client.ErrorMessage()));
            State.SkipWithError("our transfer failed");
            return;
        }
        memory.close();
        // curl writes into the same folder, or for the memory case into memory (/dev/shm).
        const QString curlTarget = IntoFile ? target : QStringLiteral("/dev/shm/korvanta-transferbench.bin");
        clock.restart();
        const bool curlOk = transferBenchCurl(server.Port, name, curlTarget);
        peer += double(clock.nsecsElapsed()) / 1e6;
        QFile::remove(curlTarget);
        if (!curlOk) {
            State.SkipWithError("curl failed");
            return;
        }
    }
    const double runs = double(State.iterations());
    State.counters["ours_ms"] = ours / runs;
    State.counters["curl_ms"] = peer / runs;
    State.counters["ratio"] = peer > 0 ? ours / peer : 0;
    State.counters["ours_MB_s"] = double(bytes) / (1 << 20) / (ours / runs / 1000);
    State.counters["peak_rss_growth_MB"] = double(peakGrowthKB) / 1024;
}

void BM_FtpIntoFile(benchmark::State& State) {
    transferBenchRun(State, true);
}
BENCHMARK(BM_FtpIntoFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FtpIntoMemory(benchmark::State& State) {
    transferBenchRun(State, false);
}
BENCHMARK(BM_FtpIntoMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The HTTP client: 1 GiB into a file beside "curl -o" on the same URL into the same folder.
void BM_HttpIntoFile(benchmark::State& State) {
    TransferBenchHttpServer& server = transferBenchHttpServer();
    if (!server.Error.isEmpty()) {
        qWarning("%s", qPrintable(server.Error));
        State.SkipWithError("the stand-in is not ready");
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        State.SkipWithError("curl not installed");
        return;
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/files/big.bin").arg(server.Port);
    const QString target = transferBenchServer().Local.filePath(QStringLiteral("received.bin"));
    THttpCli client;
    client.URL = url;
    double ours = 0;
    double peer = 0;
    qint64 peakGrowthKB = 0;
    for (auto _ : State) {
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly)) {
            State.SkipWithError("cannot write the target");
            return;
        }
        client.RcvdStream = &file;
        transferBenchResetPeak();
        const qint64 before = transferBenchPeakKB();
        QElapsedTimer clock;
        clock.start();
        QString error;
        try {
            client.Get();
        } catch (const EHttpException& e) {
            error = e.Message();
        }
        file.close();
        ours += double(clock.nsecsElapsed()) / 1e6;
        peakGrowthKB = std::max(peakGrowthKB, transferBenchPeakKB() - before);
        const qint64 received = QFile(target).size();
        QFile::remove(target);
        if (!error.isEmpty() || received != TransferBenchFileBytes) {
            qWarning("%s", qPrintable(error));
            State.SkipWithError("our transfer failed");
            return;
        }
        clock.restart();
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("-o"), target, url});
        const bool curlOk =
            curl.waitForFinished(600000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
        peer += double(clock.nsecsElapsed()) / 1e6;
        QFile::remove(target);
        if (!curlOk) {
            State.SkipWithError("curl failed");
            return;
        }
    }
    const double runs = double(State.iterations());
    State.counters["ours_ms"] = ours / runs;
    State.counters["curl_ms"] = peer / runs;
    State.counters["ratio"] = peer > 0 ? ours / peer : 0;
    State.counters["ours_MB_s"] = double(TransferBenchFileBytes) / (1 << 20) / (ours / runs / 1000);
    State.counters["peak_rss_growth_MB"] = double(peakGrowthKB) / 1024;
}
BENCHMARK(BM_HttpIntoFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
