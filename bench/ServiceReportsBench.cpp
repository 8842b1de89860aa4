// The service's reports to its viewers: 1000 reports a second for 10 s through the report channel,
// the service module's thread window (journal line and "Protocol" command) and the viewer server
// to two, and to ten, authenticated viewers on loopback; beside a bare QTcpServer writing frames of
// the same size on the same schedule straight to as many QTcpSockets. Both in one run, one after
// the other; both sides' receivers are the same in-process clients. Reported: the process's CPU time
// and how often it went to sleep (each sleep is a wake-up of the loop afterwards), the
// delivery's mean and largest delay and the time from the last report until every viewer had
// everything, with the ratios ours / bare. The service holds each frame 100 ms before it leaves
// (the pause every send begins with; a frame due within a millisecond goes with the write at hand),
// which the delays show.
#include "KorvantaClientServiceUnit.h"
#include "MessageHandlerUtils.h"
#include "ServerSocketManagerUtils.h"
#include "ServiceViewerAuth.h"
#include "SocketMessagesSVUtils.h"
#include "TCPClientItemUtils.h"
#include "connection/LocalBindingsUtils.h"
#include "connection/SocketFraming.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace korvanta;

namespace {

constexpr int ReportsPerTick = 10;
constexpr int TickMs = 10;
constexpr int RunMs = 10000;
constexpr int Reports = RunMs / TickMs * ReportsPerTick;
const QByteArray BenchKey =
    QByteArray::fromHex("00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF");

double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// How often the process went to sleep waiting: each is a wake-up afterwards.
long sleeps() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// A viewer: cuts the length-prefixed frames, answers the challenge when Authenticate, and notes
// the arrival of every frame after that.
class TBenchViewer {
public:
    TBenchViewer(quint16 Port, bool Authenticate, const QElapsedTimer& Clock)
        : FAuthenticate(Authenticate), FClock(Clock) {
        QObject::connect(&FSocket, &QTcpSocket::readyRead, [this] { read(); });
        FSocket.connectToHost(QStringLiteral("127.0.0.1"), Port);
        FSocket.waitForConnected(5000);
    }
    bool Ready() const { return FReady; }
    // Arrival times of the frames since the last Reset, in ns of the shared clock.
    const std::vector<qint64>& Arrivals() const { return FArrivals; }
    void Reset() { FArrivals.clear(); }
    QTcpSocket& Socket() { return FSocket; }

private:
    void read() {
        FBuffer += FSocket.readAll();
        for (;;) {
            const qsizetype separator = FBuffer.indexOf(';');
            if (separator < 0)
                return;
            const qsizetype count = FBuffer.left(separator).toLongLong();
            if (FBuffer.size() < separator + 1 + count)
                return;
            const QByteArray frame = FBuffer.mid(separator + 1, count);
            FBuffer.remove(0, separator + 1 + count);
            if (FAuthenticate && !FReady) {
                answer(frame);
                continue;
            }
            FArrivals.push_back(FClock.nsecsElapsed());
        }
    }
    void answer(const QByteArray& Frame) {
        TSocketMessageSV challenge;
        TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(Frame), &challenge);
        TSocketMessageSV response;
        response.SetMessageType(MessageTypeServiceViewerCommand);
        response.SetCommand(AnsiString(AuthResponseCommand));
        response.SetParameter1(
            AnsiString::fromBytes(AuthResponseFor(BenchKey, challenge.Parameter1().bytes())));
        FSocket.write(InsertLengthOfString(QByteArrayView(TSocketMessageSV::WrapMessage(&response).bytes())));
        FReady = true;
    }

    QTcpSocket FSocket;
    QByteArray FBuffer;
    bool FAuthenticate;
    bool FReady = false;
    const QElapsedTimer& FClock;
    std::vector<qint64> FArrivals;
};

struct TRunResult {
    double CpuMs = 0;
    long Sleeps = 0;
    double MeanDelayMs = 0;
    double MaxDelayMs = 0;
    double DrainMs = 0;
    bool Complete = false;
};

// Serves the event loop for Ms, sleeping while nothing happens (the CPU time counts only work).
void runEventsFor(int Ms) {
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Sends Reports on the schedule through Send(n) and waits until every viewer has them all.
TRunResult runSchedule(const QElapsedTimer& Clock, std::vector<std::unique_ptr<TBenchViewer>>& Viewers,
                       const std::function<void(int)>& Send) {
    for (auto& viewer : Viewers)
        viewer->Reset();
    std::vector<qint64> sent;
    sent.reserve(Reports);
    TRunResult result;
    const double cpuBefore = cpuMs();
    const long sleepsBefore = sleeps();
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(TickMs);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        for (int i = 0; i < ReportsPerTick && int(sent.size()) < Reports; ++i) {
            sent.push_back(Clock.nsecsElapsed());
            Send(int(sent.size()));
        }
        if (int(sent.size()) >= Reports)
            ticks.stop();
    });
    ticks.start();
    const QDeadlineTimer deadline(RunMs + 30000);
    const auto complete = [&] {
        return int(sent.size()) >= Reports &&
               std::all_of(Viewers.begin(), Viewers.end(),
                           [](const auto& viewer) { return int(viewer->Arrivals().size()) >= Reports; });
    };
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (complete() || deadline.hasExpired())
            loop.quit();
    });
    check.start(20);
    loop.exec();
    result.CpuMs = cpuMs() - cpuBefore;
    result.Sleeps = sleeps() - sleepsBefore;
    result.Complete = complete();
    if (!result.Complete)
        return result;
    double total = 0;
    qint64 last = 0;
    for (auto& viewer : Viewers) {
        for (int i = 0; i < Reports; ++i) {
            const double delay = double(viewer->Arrivals()[i] - sent[i]) / 1e6;
            total += delay;
            result.MaxDelayMs = std::max(result.MaxDelayMs, delay);
        }
        last = std::max(last, viewer->Arrivals()[Reports - 1]);
    }
    result.MeanDelayMs = total / (Reports * double(Viewers.size()));
    result.DrainMs = double(last - sent.back()) / 1e6;
    return result;
}

// The service module's thread window, as ServiceStart makes it.
class TBenchThreadWindow : public QObject {
public:
    explicit TBenchThreadWindow(TKorvantaClientServiceModul& Modul) : FModul(Modul) {}
    bool event(QEvent* Event) override { return FModul.DoWndProc(Event) || QObject::event(Event); }

private:
    TKorvantaClientServiceModul& FModul;
};

TRunResult runService(const QElapsedTimer& Clock, int ViewerCount) {
    QTemporaryDir root;
    const QString savedRoot = MyAppFolder;
    MyAppFolder = root.path();
    QFile key(root.path() + QStringLiteral("/ServiceViewerKey.txt"));
    key.open(QIODevice::WriteOnly);
    key.write(BenchKey.toHex().toUpper() + '\n');
    key.close();
    TKorvantaClientServiceModul modul;
    TBenchThreadWindow window(modul);
    ResetProtocolManager();
    ProtocolTypes = TKorvantaClientServiceModul::DeliveredProtocolTypes;
    ProtocolManager().SetThreadWindowHandle(&window);
    ResetMessageHandler();
    MessageHandler().InitialisizeServerSocket();
    MessageHandler().GetLocalBindings()->Items(0)->SetPort(0);
    MessageHandler().ActivateSocketServer();
    const quint16 port = quint16(MessageHandler().ServerSocketManager()->ListeningPort());
    // One after another, as the service lets only a few of one address wait for their proof.
    std::vector<std::unique_ptr<TBenchViewer>> viewers;
    for (int i = 0; i < ViewerCount; ++i) {
        viewers.push_back(std::make_unique<TBenchViewer>(port, true, Clock));
        const QDeadlineTimer proof(5000);
        while (!viewers.back()->Ready() && !proof.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // The proofs and the reports about them settle first.
    runEventsFor(1500);
    const TRunResult result = runSchedule(Clock, viewers, [](int N) {
        ProtocolManager().SendToMainThread(ptInfo,
                                           QStringLiteral("Bericht %1").arg(N, 5, 10, QLatin1Char('0')));
    });
    viewers.clear();
    ResetMessageHandler();
    ProtocolManager().SetThreadWindowHandle(nullptr);
    ProtocolTypes = 0;
    MyAppFolder = savedRoot;
    return result;
}

TRunResult runBare(const QElapsedTimer& Clock, int ViewerCount) {
    // A frame as the service writes one report.
    TSocketMessageSV message;
    message.SetMessageType(MessageTypeServiceViewerCommand);
    message.SetCommand(AnsiString("Protocol"));
    message.SetDisplayCommand(AnsiString("Protocol"));
    message.SetParameter1(AnsiString("2"));
    message.SetParameter2(AnsiString("19.12.2025 14:00:00"));
    message.SetParameter3(AnsiString("Bericht 00001"));
    const QByteArray frame =
        InsertLengthOfString(QByteArrayView(TSocketMessageSV::WrapMessage(&message).bytes()));
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    std::vector<std::unique_ptr<TBenchViewer>> viewers;
    std::vector<QTcpSocket*> accepted;
    for (int i = 0; i < ViewerCount; ++i) {
        viewers.push_back(std::make_unique<TBenchViewer>(server.serverPort(), false, Clock));
        server.waitForNewConnection(5000);
        accepted.push_back(server.nextPendingConnection());
    }
    runEventsFor(200);
    return runSchedule(Clock, viewers, [&](int) {
        for (QTcpSocket* socket : accepted)
            socket->write(frame);
    });
}

void reportsToViewers(benchmark::State& state) {
    const int viewerCount = int(state.range(0));
    // The service's journal lines would flood the terminal: standard error goes nowhere meanwhile.
    const int savedErr = ::dup(STDERR_FILENO);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, STDERR_FILENO);
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        const TRunResult ours = runService(clock, viewerCount);
        const TRunResult bare = runBare(clock, viewerCount);
        if (!ours.Complete || !bare.Complete) {
            state.SkipWithError("not every report reached every viewer");
            break;
        }
        state.counters["ours_cpu_ms"] = ours.CpuMs;
        state.counters["bare_cpu_ms"] = bare.CpuMs;
        state.counters["cpu_ratio"] = ours.CpuMs / bare.CpuMs;
        state.counters["ours_sleeps"] = double(ours.Sleeps);
        state.counters["bare_sleeps"] = double(bare.Sleeps);
        // As the other benches print it: the peer's CPU time over ours, above 1 ours is cheaper.
        state.counters["ratio"] = bare.CpuMs / ours.CpuMs;
        state.counters["ours_delay_ms"] = ours.MeanDelayMs;
        state.counters["bare_delay_ms"] = bare.MeanDelayMs;
        state.counters["delay_ratio"] = ours.MeanDelayMs / bare.MeanDelayMs;
        state.counters["ours_max_delay_ms"] = ours.MaxDelayMs;
        state.counters["bare_max_delay_ms"] = bare.MaxDelayMs;
        state.counters["ours_drain_ms"] = ours.DrainMs;
        state.counters["bare_drain_ms"] = bare.DrainMs;
    }
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedErr);
    ::close(devNull);
}

} // namespace

BENCHMARK(reportsToViewers)
    ->ArgName("viewers")
    ->Arg(2)
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
