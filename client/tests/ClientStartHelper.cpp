// The client's start as a process of its own, for the tests that start it twice. It runs the
// program entry of KorvantaClient and prints what a test must see, one line each:
//
//   started            the single-instance rule let this start go on
//   ready              the main window exists and takes hand-overs
//   scripthost:gui     scripts reach the display host, which has the 16-pixel pictures
//   import:CMD|FILE    a second start's call reached the GDT call import (which this helper
//                      replaces) with the start handler's Command and GDTDateiname
//   report:TEXT        an error report of the report channel
//   warning:TEXT       a warning of the report channel
//   message:TEXT       the start showed TEXT to the user
//   receiver:FILE      the receiver dialog asked for FILE; its first practice was chosen
//   preview:CAPTION    the start's call showed the findings preview, which was closed
//   imported:preview=N sent=M
//                      the start's call was imported, N entries left in the preview list, M rows
//                      in the window's sent list
//
// Environment:
//   KORVANTA_TEST_DELAY_MS        a pause between the single-instance rule and the window
//   KORVANTA_TEST_QUIT_WHEN_READY end as soon as the window is ready
//   KORVANTA_TEST_HANDOVER_GATE   a hand-over's import ends only once this file exists
//   KORVANTA_TEST_IMPORT_CALL     the window's creation imports the start's call, the receiver dialog
//                                 is answered, the findings preview closed; when ready, report and end
#include "ActionUtils.h"
#include "DokumentenVorschauFrm.h"
#include "GuiScriptHost.h"
#include "KorvantaClientMainFrm.h"
#include "KorvantaClientStart.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "TvSearchEdit.h"
#include "exchange/GetKorvantaReceiverFrm.h"
#include "link/StartHandler.h"
#include "os/ShellManager.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "transfer/VorschauDokument.h"
#include "tree/VirtualStringTree.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace korvanta;

namespace {
void say(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    StartFoundationGlobals();
    ShellManager().OnShowMessage = [](const QString& text) { say(QStringLiteral("message:") + text); };
    ProtocolManager().SetOnSendProtocol([](TProtocolManager&, std::unique_ptr<TProtocolClass> report) {
        if (report->ProtocolType == ptError)
            say(QStringLiteral("report:") + report->Text);
        else if (report->ProtocolType == ptWarning)
            say(QStringLiteral("warning:") + report->Text);
    });
    const int delay = qEnvironmentVariableIntValue("KORVANTA_TEST_DELAY_MS");
    const bool quitWhenReady = qEnvironmentVariableIsSet("KORVANTA_TEST_QUIT_WHEN_READY");
    const QString gate = qEnvironmentVariable("KORVANTA_TEST_HANDOVER_GATE");
    const bool importCall = qEnvironmentVariableIsSet("KORVANTA_TEST_IMPORT_CALL");
    TKorvantaClientRunHooks hooks;
    hooks.BeforeMainWindow = [&app, delay, importCall] {
        say(QStringLiteral("started"));
        if (delay > 0)
            QThread::msleep(delay);
        if (importCall) {
            // The window's receiver dialog, answered with the first practice of its list; the
            // document shows in its text field, not in a web view.
            LocalOptions().SetFileExtensionsForWebBrowser(AnsiString());
            auto* answer = new QTimer(&app);
            answer->setInterval(10);
            QObject::connect(answer, &QTimer::timeout, [] {
                if (auto* preview = qobject_cast<TfrmDokumentenVorschau*>(QApplication::activeModalWidget());
                    preview && preview->isVisible()) {
                    say(QStringLiteral("preview:") + preview->windowTitle());
                    preview->actClose->Execute();
                    return;
                }
                auto* dialog = qobject_cast<TfrmGetKorvantaReceiver*>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible() || !dialog->TransferDocument)
                    return;
                say(QStringLiteral("receiver:") + dialog->TransferDocument->DocumentFileName().toQString());
                dialog->TvSearchEditReceivers->SetItemIndex(0);
                dialog->actSendExecute();
            });
            answer->start();
        }
    };
    hooks.WhenReady = [&app, quitWhenReady, importCall](TfrmKorvantaClientMain& Window) {
        say(QStringLiteral("ready"));
        if (importCall) {
            // The window's creation imported the call (step 19), before the start fills the lists.
            say(QStringLiteral("imported:preview=") + QString::number(VorschauDokumente().Count()) +
                QStringLiteral(" sent=") + QString::number(Window.TvVersendeteDokumente->TotalCount()));
            QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
        }
        if (dynamic_cast<TGuiScriptHost*>(&ScriptHost()) && ScriptHost().ApplicationImageList(16))
            say(QStringLiteral("scripthost:gui"));
        if (quitWhenReady)
            // Not quit(): that asks the window to close, which it refuses until its start is done.
            QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    };
    hooks.ImportGDTCall = [gate] {
        say(QStringLiteral("import:") + StartHandler().Command() + u'|' + StartHandler().GDTDateiname());
        for (int i = 0; !gate.isEmpty() && !QFileInfo::exists(gate) && i < 600; ++i)
            QThread::msleep(50);
    };
    StartKorvantaClient(app);
    const int result = RunKorvantaClient(app, hooks);
    StopKorvantaClient(app);
    ShutdownGlobals();
    return result;
}
