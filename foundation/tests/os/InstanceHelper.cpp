// A program that keeps to the single-instance rule, for the tests that start it twice.
//
//   instance_helper first            takes the guard, prints "ready", receives one hand-over,
//                                    prints its text and ends with 0
//   instance_helper second PARAM     finds the guard taken, hands PARAM to the running instance,
//                                    ends with 0
//   instance_helper second           takes the guard with DoCreateMutex, which shows its message
//                                    and ends the process with 0 when another instance runs
//
// Any other exit code names what went wrong.
#include "os/ShellManager.h"
#include "os/WMCopyDataManager.h"
#include "os/WindowAutomation.h"
#include "runtime/Globals.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

using namespace korvanta;

namespace {

const QString MutexName = QStringLiteral("KorvantaClientMutex");
const QString WindowClass = QStringLiteral("TfrmKorvantaClientMain");

int runFirst(QCoreApplication& app) {
    TMutexHandle guard = ShellManager().TryCreateMutex(MutexName);
    if (!guard)
        return 3;
    TWMCopyDataReceiver receiver;
    receiver.OnCopyData = [&app](quint64, const QString& text) {
        std::fputs(text.toUtf8().constData(), stdout);
        std::fflush(stdout);
        QTimer::singleShot(0, &app, [&app] { app.exit(0); });
        return qint64(1);
    };
    if (!receiver.Listen(WindowClass))
        return 4;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    QTimer::singleShot(20000, &app, [&app] { app.exit(5); });
    return app.exec();
}

int runSecond(const QString& startParameter) {
    if (startParameter.isEmpty()) {
        TMutexHandle guard = ShellManager().DoCreateMutex(MutexName, WindowClass);
        return 7; // DoCreateMutex returned: no other instance held the guard
    }
    bool alreadyExists = false;
    TMutexHandle guard = ShellManager().TryCreateMutex(MutexName, &alreadyExists);
    if (!alreadyExists)
        return 6;
    WMCopyDataManager = std::make_unique<TWMCopyDataManager>(WindowClass);
    WMCopyDataManager->SetActive(true);
    std::vector<TWindowListLine> windows;
    GetWindowList(&windows);
    for (const TWindowListLine& window : windows)
        if (window.ClassName.compare(WindowClass, Qt::CaseInsensitive) == 0) {
            ForceForegroundWindow(window.Handle);
            break;
        }
    WMCopyDataManager->WriteStringToWindowHandle(FindCopyDataWindow(WindowClass), startParameter);
    WMCopyDataManager.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    StartFoundationGlobals();
    const QStringList args = app.arguments();
    int result = 2;
    if (args.value(1) == QLatin1String("first"))
        result = runFirst(app);
    else if (args.value(1) == QLatin1String("second"))
        result = runSecond(args.value(2));
    ShutdownGlobals();
    return result;
}
