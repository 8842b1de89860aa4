/*
 * Carries the service process from its command line to its exit code. Calls that install, remove
 * or print the version answer and return before any lock or module exists. A call without
 * arguments takes the service lock, builds and starts the module, and then stays in the event loop
 * until something quits it. Stop signals and the test hook's commands both act on the module from
 * that loop. The signal sockets are process-wide state, so the code allows for one watcher at a
 * time.
 */
#include "ServiceApplication.h"

#include "ClientStartUp.h"

#include "KorvantaClientServiceUnit.h"
#include "MessageHandlerUtils.h"
#include "ProcessServiceBackend.h"
#include "ServerSocketManagerUtils.h"
#include "ServiceJournal.h"
#include "ServicesUtils.h"
#include "SystemdServiceBackend.h"
#include "core/Timer.h"
#include "os/ShellUtils.h"
#include "os/StandardInputLines.h"
#include "runtime/ProtocolManager.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvanta {

namespace {

// Flushes after each line because standard output is fully buffered when it is a pipe, and a
// program waiting for an answer would otherwise not see it.
void sayOut(const QString& Line) {
    const QByteArray bytes = (Line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void sayErr(const QString& Line) {
    const QByteArray bytes = (Line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// SIGTERM and SIGINT reach the event loop through a socket pair: the handler only writes a byte.
int g_signalSockets[2] = {-1, -1};

// May use only async-signal-safe calls, which write is. The result can be ignored: if the buffer
// is full, unread bytes are already there to wake the loop. The reader does not look at the byte's
// value.
extern "C" void serviceSignalHandler(int Signal) {
    const char byte = char(Signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[1], &byte, 1);
}

class TSignalWatcher {
public:
    explicit TSignalWatcher(std::function<void()> OnSignal) : FOnSignal(std::move(OnSignal)) {
        // Without the pair no handlers are installed, so both signals keep the action they had.
        // SOCK_CLOEXEC keeps the sockets out of programs the service executes.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0)
            return;
        ::fcntl(g_signalSockets[1], F_SETFL, O_NONBLOCK);
        // Stands before the handlers are installed, so that a byte they write already has its
        // reader.
        FNotifier = std::make_unique<QSocketNotifier>(g_signalSockets[0], QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] {
            char byte = 0;
            // Takes one byte per activation. The notifier fires again while more wait, so two
            // signals can run FOnSignal twice, and the callback has to bear that.
            if (::read(g_signalSockets[0], &byte, 1) == 1 && FOnSignal)
                FOnSignal();
        });
        struct sigaction action = {};
        action.sa_handler = serviceSignalHandler;
        sigemptyset(&action.sa_mask);
        // Lets system calls interrupted by the signal resume where possible, instead of failing
        // with EINTR in code that does not expect it.
        action.sa_flags = SA_RESTART;
        // Also where the caller ignored them (a background job of a shell).
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }
    // The default actions come back first, so that no new signal runs the handler against closed
    // sockets. From here on either signal ends the process at once.
    ~TSignalWatcher() {
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        // The notifier has to go before its descriptor is closed, or it would watch a number that
        // may be reused.
        FNotifier.reset();
        for (int& socket : g_signalSockets) {
            if (socket >= 0)
                ::close(socket);
            socket = -1;
        }
    }
    TSignalWatcher(const TSignalWatcher&) = delete;
    TSignalWatcher& operator=(const TSignalWatcher&) = delete;

private:
    std::function<void()> FOnSignal;
    std::unique_ptr<QSocketNotifier> FNotifier;
};

// The test hook: commands on standard input, answers on standard output.
class TTestControl {
public:
    explicit TTestControl(TKorvantaClientServiceModul& Modul)
        : FModul(Modul), FInput([this](const QString& Line) { command(Line); }) {}

private:
    // The verb ends at the first space and the argument is all the rest: "fire A B" gives "fire"
    // and "A B". The list of timers varies in length, so it closes with its own end line; the
    // other verbs answer with a single line.
    void command(const QString& Line) {
        const QString verb = Line.section(QLatin1Char(' '), 0, 0);
        const QString argument = Line.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("timers")) {
            for (const TTimer* timer : FModul.Timers())
                sayOut(QStringLiteral("timer %1 %2 %3")
                           .arg(timer->Name())
                           .arg(timer->Interval())
                           .arg(timer->Enabled() ? QStringLiteral("on") : QStringLiteral("off")));
            sayOut(QStringLiteral("timers end"));
        } else if (verb == QLatin1String("fire")) {
            for (TTimer* timer : FModul.Timers()) {
                if (timer->Name() != argument)
                    continue;
                // The first timer of that name decides; one that is disabled or has no handler
                // answers "off" and is not run.
                if (!timer->Enabled() || !timer->OnTimer()) {
                    sayOut(QStringLiteral("off ") + argument);
                    return;
                }
                // Called directly, without waiting for the interval, so "fired" appears only after
                // the handler has returned.
                timer->OnTimer()(timer);
                sayOut(QStringLiteral("fired ") + argument);
                return;
            }
            sayOut(QStringLiteral("unknown ") + argument);
        } else if (verb == QLatin1String("restart")) {
            // As after an installed update: the restart timer comes on.
            FModul.OnInfoRestartApp(nullptr);
            sayOut(QStringLiteral("restart requested"));
        } else if (verb == QLatin1String("server")) {
            const TServerSocketManager* server = MessageHandler().ServerSocketManager();
            // Reports ListeningPort, not LocalPort, because with port 0 the system chooses the
            // number. A missing manager and an inactive one give the same answer.
            sayOut(server && server->Active()
                       ? QStringLiteral("server ") + server->LocalIP().toQString() + QLatin1Char(':') +
                             QString::number(server->ListeningPort())
                       : QStringLiteral("server none"));
        } else {
            sayOut(QStringLiteral("unknown ") + Line);
        }
    }

    // Declared before FInput, whose callback uses it, so the reference is set before input can
    // arrive.
    TKorvantaClientServiceModul& FModul;
    TStandardInputLines FInput;
};

// A user unit runs only while its user is logged in, unless systemd lets the user linger: after a
// reboot the service would wait for a login.
void sayLingerState() {
    // The cast yields null for another kind of backend; then, as under the system's manager,
    // lingering does not matter and nothing is said.
    const auto* systemd = dynamic_cast<const TSystemdServiceBackend*>(&ServicesManager().Backend());
    if (!systemd || !systemd->UserManager())
        return;
    // The lookup gives null when the user id has no account entry; the USER variable then stands
    // in.
    const passwd* account = ::getpwuid(::geteuid());
    const QString user = account ? QString::fromLocal8Bit(account->pw_name) : qEnvironmentVariable("USER");
    if (TSystemdServiceBackend::LingerEnabled(user)) {
        sayOut(QStringLiteral("Der Benutzer %1 darf ohne Anmeldung Dienste laufen lassen (Lingering ist an): "
                              "der Dienst startet mit dem Rechner.")
                   .arg(user));
        return;
    }
    // One arg call fills all three places, since it replaces every occurrence of the lowest
    // marker.
    sayOut(QStringLiteral("Achtung: Lingering ist für %1 aus. Der Dienst startet nach einem Neustart erst, "
                          "wenn sich %1 anmeldet, und endet mit der letzten Sitzung. Damit er ohne Anmeldung "
                          "läuft: loginctl enable-linger %1")
               .arg(user));
}

// Returns the process's exit code: 0 when done, 1 when not. A failure prints nothing here.
int installOrUninstall(bool Install, const QString& ProgramFile) {
    const QString name = QLatin1String(TKorvantaClientServiceModul::ServiceName);
    const bool done = Install
                          ? ServicesManager().InstallLocalService(
                                ProgramFile, name, QLatin1String(TKorvantaClientServiceModul::DisplayName))
                          : ServicesManager().UninstallLocalService(name);
    if (done)
        sayOut(QStringLiteral("Der Dienst %1 wurde %2.")
                   .arg(name, Install ? QStringLiteral("registriert") : QStringLiteral("entfernt")));
    if (done && Install)
        sayLingerState();
    return done ? 0 : 1;
}

} // namespace

void StartKorvantaClientService(QCoreApplication&) {
    // Until the module's thread window takes them, reports go straight to standard error.
    ProtocolManager().SetOnSendProtocol([](TProtocolManager&, std::unique_ptr<TProtocolClass> Entry) {
        // The entry belongs to this callback and is freed when it returns, so the journal must not
        // keep a reference to it.
        WriteToJournal(*Entry, JournalStreamSet());
    });
    InstallFormHooks();
}

void StopKorvantaClientService(QCoreApplication&) {
    ProtocolManager().SetOnSendProtocol(nullptr);
}

// The whole argument list is compared, so "--version --install" counts as unknown and returns 2.
// Returns 1 when installing, removing or locking fails, and otherwise the event loop's result.
int RunKorvantaClientService(QCoreApplication& App) {
    const QStringList arguments = App.arguments().mid(1);
    const QString programFile = QCoreApplication::applicationFilePath();
    if (arguments == QStringList{QStringLiteral("--version")}) {
        sayOut(QStringLiteral("KorvantaClientService ") + GetFileVersionStr(programFile, true));
        return 0;
    }
    if (arguments == QStringList{QStringLiteral("--install")} ||
        arguments == QStringList{QStringLiteral("--uninstall")})
        return installOrUninstall(arguments.first() == QLatin1String("--install"), programFile);
    if (!arguments.isEmpty()) {
        sayErr(
            QStringLiteral("Unbekannter Aufruf: %1\nAufruf: KorvantaClientService [--install | --uninstall | "
                           "--version]")
                .arg(arguments.join(QLatin1Char(' '))));
        return 2;
    }

    const QString serviceName = QLatin1String(TKorvantaClientServiceModul::ServiceName);
    QLockFile::LockError lockError = QLockFile::NoError;
    // Held until this function returns. Being declared before the module, it is released after the
    // module's destruction, so a second process cannot start during the teardown.
    const std::unique_ptr<QLockFile> lock = TakeServiceLock(serviceName, &lockError);
    if (!lock) {
        sayErr(lockError == QLockFile::LockFailedError
                   ? QStringLiteral("Der Dienst %1 läuft bereits (Sperre %2).")
                         .arg(serviceName, ServiceLockFileName(serviceName))
                   : QStringLiteral("Die Sperre %1 des Dienstes kann nicht angelegt werden.")
                         .arg(ServiceLockFileName(serviceName)));
        return 1;
    }

    // The journal hears the whole start, as the viewers hear the rest.
    ProtocolTypes = TKorvantaClientServiceModul::DeliveredProtocolTypes;
    TKorvantaClientServiceModul modul;
    // Set up before the module starts: a signal during the start waits in the socket until an
    // event loop reads it, instead of killing a half-started service. It is destroyed before the
    // module its callback refers to.
    const TSignalWatcher signalWatcher([&modul, &App] {
        modul.ServiceStop();
        App.quit();
    });
    modul.ServiceCreate();
    modul.ServiceStart();
    std::unique_ptr<TTestControl> control;
    // Declared last and so destroyed first, while the module it refers to still exists.
    if (qEnvironmentVariable("KORVANTA_SERVICE_TEST_CONTROL") == QLatin1String("1"))
        control = std::make_unique<TTestControl>(modul);
    const int result = App.exec();
    // Covers a loop that ended without a signal. After a signal this is a repeated call, so
    // ServiceStop has to tolerate being called again.
    modul.ServiceStop();
    return result;
}

} // namespace korvanta
