// The viewer as its program runs it: StartKorvantaClientServiceViewer, then
// RunKorvantaClientServiceViewer with its own window, connector and menus, on a program folder of
// its own. Only the machine's service control is a recording one; every menu, key and click goes
// through what the program installed.
#include "ViewerMainFixture.h"

#include "ActionUtils.h"
#include "EventHandlerUtils.h"
#include "RecordingServiceBackend.h"
#include "RightsUtils.h"
#include "StartTable.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "forms/Application.h"
#include "menus/ActionLink.h"
#include "menus/MenuView.h"
#include "os/ShellManager.h"
#include "os/TrayIcon.h"
#include "sound/DesktopSounds.h"
#include "tree/VirtualStringTree.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/TabSheet.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QIcon>
#include <QPointer>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <map>

namespace korvanta {

namespace {

// The menu the program popped up: the one visible menu view.
TMenuView* shownMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<TMenuView*>(widget); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// A menu's entries as a user reads them, separators as "-".
QStringList entriesOf(const QMenu& Menu) {
    QStringList entries;
    for (const QAction* action : Menu.actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text().section(u'\t', 0, 0));
    return entries;
}

QAction* entryOf(const QMenu& Menu, const QString& Text) {
    for (QAction* action : Menu.actions())
        if (action->text() == Text)
            return action;
    return nullptr;
}

class ViewerProgram : public test::ViewerMainWindow {
protected:
    test::TRecordingBackend* services = nullptr;
    TfrmKorvantaDorqServiceViewerMain* running = nullptr;

    void SetUp() override {
        ViewerMainWindow::SetUp();
        // The program's own link to the service, aimed at a loopback port where nothing listens.
        SetServiceConnector(nullptr);
        QTcpServer unused;
        ASSERT_TRUE(unused.listen(QHostAddress::LocalHost));
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Database")));
        TOptionsSV options;
        options.SetPort(unused.serverPort());
        ASSERT_TRUE(options.SaveToFile(program + QStringLiteral("/Database/OptionsSV.Bin")));
        // The service is installed and runs.
        auto backend = std::make_unique<test::TRecordingBackend>();
        backend->States[QLatin1String(ViewerServiceName)] = 4;
        services = backend.get();
        ServicesManager().SetBackend(std::move(backend));
    }
    void TearDown() override {
        ServiceConnector().SetActive(false);
        ViewerMainWindow::TearDown();
    }

    // Starts the program as its main does and runs Road once the window was shown; the road ends
    // with the program's own close.
    int runProgram(const std::function<void(TfrmKorvantaDorqServiceViewerMain&)>& Road) {
        QApplication& app = *qApp;
        StartKorvantaClientServiceViewer(app);
        TKorvantaClientServiceViewerRunHooks hooks;
        hooks.ProgramFolder = program;
        hooks.WhenShown = [this, &Road](TfrmKorvantaDorqServiceViewerMain& Window) {
            running = &Window;
            QTimer::singleShot(0, qApp, [this, &Road] {
                Road(*running);
                if (running->isVisible() || !ApplicationManager().HasApplicationState({asClosing})) {
                    ApplicationManager().ExcludeApplicationState(asLoading);
                    running->actShutDownExecute(nullptr);
                }
            });
        };
        const int result = RunKorvantaClientServiceViewer(app, hooks);
        running = nullptr;
        StopKorvantaClientServiceViewer(app);
        return result;
    }
    // The tray icon's menu as a click with Reason opens it.
    TMenuView* clickTrayIcon(TfrmKorvantaDorqServiceViewerMain& Window,
                             QSystemTrayIcon::ActivationReason Reason) {
        QSystemTrayIcon* icon = TrayIconOf(&Window);
        if (!icon)
            return nullptr;
        emit icon->activated(Reason);
        QCoreApplication::sendPostedEvents();
        return shownMenu();
    }
    void activate(QWidget& Window) {
        Window.show();
        Window.activateWindow();
        QApplication::setActiveWindow(&Window);
        (void)QTest::qWaitForWindowActive(&Window, 2000);
    }
};

TEST_F(ViewerProgram, TheTrayMenuTheKeysTheCopyAndTheWayBackFromTheNotificationArea) {
    const int exitCode = runProgram([this](TfrmKorvantaDorqServiceViewerMain& w) {
        // The start-up step, which the program runs 3 s after the first show.
        w.TimerIniApplicationTimer(w.TimerIniApplication);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Korvanta Client Dienst-Manager"));
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), w.windowTitle())
            << "a desktop adds the display name to a caption that does not end with it";

        // The tray icon's menu, by either button, with the Part's entries and the service's own.
        for (const auto reason : {QSystemTrayIcon::Context, QSystemTrayIcon::Trigger}) {
            TMenuView* menu = clickTrayIcon(w, reason);
            ASSERT_TRUE(menu) << "the tray icon opens no menu";
            EXPECT_EQ(entriesOf(*menu),
                      (QStringList{w.actShowForm->Caption(), w.actHideForm->Caption(), "-", "Dienst", "-",
                                   "Abbrechen", "-", w.actShutDown->Caption()}));
            QAction* service = entryOf(*menu, QStringLiteral("Dienst"));
            ASSERT_TRUE(service && service->menu());
            EXPECT_EQ(entriesOf(*service->menu()),
                      (QStringList{"Starten", "Anhalten", "-", "Installieren", "Deinstallieren"}));
            menu->close();
        }

        // Strg+Y stops the running service.
        activate(w);
        w.SetActions();
        ASSERT_TRUE(w.actStopService->Enabled());
        QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(
            services->Calls.contains(QStringLiteral("RequestStop ") + QLatin1String(ViewerServiceName)))
            << services->Calls.join(u'\n').toStdString();

        // Strg+C on two selected lines of "Lokal": type;dd.mm hh:nn:ss;text, a line each.
        w.actClearProtocolExecute(nullptr);
        for (const char* text : {"Erste Zeile", "Zweite Zeile"})
            ProtocolManager().SendToMainThread(ptWarning, QLatin1String(text), false, false, 0);
        QCoreApplication::sendPostedEvents();
        w.PageControl1->SetActivePage(w.TabSheet2);
        TVirtualStringTree* tv = w.TvProtocol;
        activate(w);
        tv->setFocus();
        // The connection's own lines may come in between: only the two are selected.
        tv->ClearSelection();
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
            if (const TProtocolItem* item = w.ProtocolItem(tv, node);
                item && item->Text.endsWith(QStringLiteral(" Zeile")))
                tv->SetSelected(node, true);
        ASSERT_EQ(tv->SelectedCount(), 2u);
        QApplication::clipboard()->clear();
        QTest::keyClick(tv, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 2) << QApplication::clipboard()->text().toStdString();
        const QRegularExpression line(QStringLiteral("^Warnung;\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d;(.*)$"));
        for (int i = 0; i < 2; ++i) {
            const QRegularExpressionMatch match = line.match(lines[i]);
            ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
            EXPECT_EQ(match.captured(1),
                      i == 0 ? QStringLiteral("Erste Zeile") : QStringLiteral("Zweite Zeile"));
        }

        // "Schließen" hides the window to the notification area, the tray menu's first entry
        // brings it back.
        TMenuView* menu = clickTrayIcon(w, QSystemTrayIcon::Context);
        ASSERT_TRUE(menu);
        QAction* close = entryOf(*menu, w.actHideForm->Caption());
        ASSERT_TRUE(close && close->isEnabled());
        close->trigger();
        menu->close();
        QCoreApplication::processEvents();
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            EXPECT_FALSE(w.isVisible());
        } else {
            // Nothing could bring a hidden window back: it stays, and says why once.
            EXPECT_TRUE(w.isVisible());
            w.hide();
        }
        menu = clickTrayIcon(w, QSystemTrayIcon::Trigger);
        ASSERT_TRUE(menu);
        QAction* show = entryOf(*menu, w.actShowForm->Caption());
        ASSERT_TRUE(show && show->isEnabled());
        show->trigger();
        menu->close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.isVisible());

        // "Beenden" of the tray menu ends the program.
        menu = clickTrayIcon(w, QSystemTrayIcon::Context);
        ASSERT_TRUE(menu);
        QAction* end = entryOf(*menu, w.actShutDown->Caption());
        ASSERT_TRUE(end);
        end->trigger();
    });
    EXPECT_EQ(exitCode, 0);
}

TEST_F(ViewerProgram, TheStartInstallsTheMenuAndActionViewsAndTheStopTakesThemBack) {
    // What the viewer's start installs, told by what the running program does with it.
    runProgram([](TfrmKorvantaDorqServiceViewerMain& w) {
        w.TimerIniApplicationTimer(w.TimerIniApplication);
        EXPECT_TRUE(ActionQAction(*w.actStopService)) << "actions without views answer no key";
        EXPECT_EQ(ActionQAction(*w.actStopService)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
        EXPECT_EQ(ActionQAction(*w.actOptions)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+O")));
        w.PopupMenu1->Popup(10, 10);
        TMenuView* context = shownMenu();
        ASSERT_TRUE(context) << "popup menus without a presenter show nothing";
        context->close();
        EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    });
    TPopupMenu menu;
    menu.Popup(0, 0);
    EXPECT_FALSE(shownMenu()) << "the stop leaves a presenter behind";
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

// The table "Hooks and who sets them" of docs/DESIGN.md in the viewer's column, answered by what
// the started viewer has.
TEST_F(ViewerProgram, TheStartTableHoldsInTheStartedViewer) {
    QString error;
    const std::vector<test::TStartTableRow> rows = test::ReadStartTable(QStringLiteral(KORVANTA_SOURCE_DIR), &error);
    ASSERT_FALSE(rows.empty()) << error.toStdString();
    QStringList failures;
    runProgram([&](TfrmKorvantaDorqServiceViewerMain& w) {
        TEventHandler& hub = EventHandler();
        // A row the viewer leaves is asked whether any of its slots is set.
        const std::map<QString, test::TStartProbe> probes = {
            {"InstallQtGermanTranslations", test::QtGermanTextsInstalled},
            {"InstallShellMessageBoxes", test::ShellMessagesShown},
            {"TApplication::SetHintHidePause",
             [] { return Application().HintHidePause() == ViewerHintHidePause; }},
            {"InstallDesktopSounds", [] { return DesktopSoundOutput() != nullptr; }},
            {"InstallProgramIconTheme",
             [] { return !QIcon::themeName().isEmpty() && QIcon::themeName() != u"hicolor"; }},
            {"InstallMenuViews",
             [] {
                 TPopupMenu menu;
                 menu.Popup(10, 10);
                 TMenuView* view = shownMenu();
                 if (view)
                     view->close();
                 return view != nullptr;
             }},
            {"InstallActionViews", [&w] { return w.actShutDown && ActionQAction(*w.actShutDown); }},
            {"InstallClientRights", [] { return bool(RightsManager().OnHasRight); }},
            {"ProtocolManager().SetMainFormReceiver",
             [&w] {
                 const int before = w.TvProtocol->TotalCount();
                 ProtocolManager().SendToMainThread(ptError, QStringLiteral("Probe der Protokollliste"));
                 return test::WaitUntil([&] { return w.TvProtocol->TotalCount() > before; });
             }},
            {"WireApplicationHooks",
             [&hub] {
                 return hub.OnExecuteColorDialog && hub.OnExecuteTvExport && hub.OnExecuteTvColumns &&
                        hub.OnExecuteTvAnsicht && hub.OnExecuteTvBackground && KeyboardManager().HookInstalled();
             }},
            {"TMyApplicationManager::WireOnlineUpdateHooks",
             [&hub] { return hub.OnShowfrmOnlineUpdate || hub.OnUpdatefrmOnlineUpdate || hub.OnClosefrmOnlineUpdate; }},
        };
        failures = test::CheckStartTable(rows, test::TStartColumn::Viewer, probes);
    });
    EXPECT_EQ(failures, QStringList());
    // The stop takes its message boxes back.
    EXPECT_FALSE(ShellManager().OnShowMessage);
}

// The window's hints stay 15 s, not Qt's 10; the stop gives the tooltips Qt's own time back.
TEST_F(ViewerProgram, TheWindowsHintsStayFifteenSeconds) {
    QPointer<QWidget> tipped;
    runProgram([&](TfrmKorvantaDorqServiceViewerMain& w) {
        w.TimerIniApplicationTimer(w.TimerIniApplication);
        activate(w);
        for (QWidget* child : w.findChildren<QWidget*>())
            if (child->isVisible() && !child->toolTip().isEmpty()) {
                tipped = child;
                break;
            }
        ASSERT_TRUE(tipped) << "no control of the window has a hint";
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), tipped->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(tipped, &help);
        ASSERT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), tipped->toolTip());
        QTest::qWait(10500);
        EXPECT_TRUE(QToolTip::isVisible()) << "the hint went after Qt's own time";
        QToolTip::hideText();
    });
    EXPECT_EQ(Application().HintHidePause(), -1);
}

} // namespace

} // namespace korvanta
