/*
 * Takes the viewer's main window through first show, start-up step, use, close and a second start,
 * on the fixture's temporary program folder. The window's timer handlers are called directly, so
 * no test waits for an interval. The fixture's start() only shows the window, while startAndRun()
 * also runs the start-up step, which has to come before bars, status line and closing can be
 * tested. Results are read from the window, from the files it leaves behind, from the global
 * tables and from a connector that records calls instead of opening a link.
 */
#include "KorvantaClientServiceViewerMainFrm.h"

#include "ActionUtils.h"
#include "FileRegistry.h"
#include "KeyboardManager.h"
#include "MenuItemsUtils.h"
#include "OptionsSVUtils.h"
#include "ProcessServiceBackend.h"
#include "ServiceConnectorUtils.h"
#include "ServicesUtils.h"
#include "ToolBarItemsUtils.h"
#include "ToolBarManagerUtils.h"
#include "WordLists.h"
#include "core/MainMenu.h"
#include "core/MenuItem.h"
#include "core/Timer.h"
#include "forms/FormScaling.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "widgets/Panel.h"
#include "widgets/StatusBar.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"

#include "ReportRecorder.h"
#include "ViewerMainFixture.h"

#include <QDir>
#include <cmath>

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <algorithm>

#include <gtest/gtest.h>

namespace korvanta {

namespace {

using test::ViewerMainWindow;

TEST_F(ViewerMainWindow, TheStartLaysOutTheDataTreeWritesTheFontsAndLogsTheRun) {
    startAndRun();
    for (const char* folder : {"System", "Database", "Protocol", "BackGrnd", "Registry"})
        EXPECT_TRUE(QFileInfo(program + QLatin1Char('/') + QLatin1String(folder)).isDir()) << folder;
    EXPECT_TRUE(QFile::exists(program + QStringLiteral("/System/ApplicationFonts.Bin")));
    const QRegularExpression run(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d;Run;KorvantaClientServiceViewer$"));
    QStringList lines = runLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(run.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(ApplicationTitle, QStringLiteral("Korvanta Client-Dienst"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Korvanta Client Dienst-Manager"));

    window->Close();
    lines = runLines();
    ASSERT_EQ(lines.size(), 2);
    // The newest line stands first: the Stop entry is at index 0 and the Run entry from the start
    // has moved to index 1.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(";Stop;KorvantaClientServiceViewer")))
        << lines[0].toStdString();
}

TEST_F(ViewerMainWindow, UntilTheStartUpStepTheWindowIsEmptyAndCannotBeClosed) {
    // Only shown, not started up: the checks up to the direct timer call below hold for the
    // loading state alone.
    start();
    EXPECT_TRUE(window->TimerIniApplication->Enabled());
    EXPECT_EQ(window->TimerIniApplication->Interval(), 3000);
    EXPECT_FALSE(window->PanelBase->Visible());
    EXPECT_FALSE(window->actOptions->Enabled());
    // The first window: 713 x 558 at the running font's scale, centred.
    EXPECT_EQ(window->Width(), std::lround(713 * AppliedFormScale(*window).X));
    // Each direction has its own factor, and the product is rounded to the nearest pixel. With a
    // factor of 1.25, for example, 713 gives 891.25 and so 891, and 558 gives 697.5 and so 698.
    EXPECT_EQ(window->Height(), std::lround(558 * AppliedFormScale(*window).Y));
    const QRect screen = window->screen()->availableGeometry();
    // One pixel of tolerance covers the halving of an odd remainder: 1920 - 713 leaves 1207, and
    // the integer division makes 603 of it.
    EXPECT_NEAR(window->Left(), screen.left() + (screen.width() - window->Width()) / 2, 1);

    // The close is refused while loading. The window stays visible, and the run file keeps its
    // single line because no Stop entry is written.
    window->Close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(runLines().size(), 1);
    // The refusal is looked for in the trace, which keeps its rows because the fixture creates the
    // marker file before the window exists.
    const QStringList rows = Logger().Rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const QString& Row) {
        return Row.contains(
            QStringLiteral("FormCloseQuery... Applikation befindet sich im Ladezustand und kann "
                           "nicht beendet werden!"));
    }));

    // Stands for the 3-second timer running out. The step also has to switch its own timer off,
    // which the last check of this test relies on.
    window->TimerIniApplicationTimer(window->TimerIniApplication);
    EXPECT_TRUE(window->PanelBase->Visible());
    EXPECT_TRUE(window->TimerSetActions->Enabled());
    EXPECT_TRUE(window->TimerConnectToKorvantaClient->Enabled());
    EXPECT_TRUE(window->actOptions->Enabled());
    // The step only sets the address and port; connecting is left to the timer enabled above.
    EXPECT_EQ(connector.IP(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(connector.Port(), 8093);
    // A second show only counts.
    TToolBar* bar = window->MainMenuToolBar;
    window->Hide();
    window->Show();
    EXPECT_EQ(window->FormShowCounter, 2);
    // The same pointer as before shows that the second show did not build the bar again.
    EXPECT_EQ(window->MainMenuToolBar.data(), bar);
    EXPECT_FALSE(window->TimerIniApplication->Enabled());
}

TEST_F(ViewerMainWindow, TheConnectTimerActivatesTheLinkOnce) {
    startAndRun();
    window->TimerConnectToKorvantaClientTimer(window->TimerConnectToKorvantaClient);
    // The recording connector answers Connected() with false throughout, so a link that came up
    // cannot be the reason why the second tick adds no call.
    window->TimerConnectToKorvantaClientTimer(window->TimerConnectToKorvantaClient);
    EXPECT_TRUE(connector.Active());
    EXPECT_EQ(connector.Calls, QStringList{QStringLiteral("connect 127.0.0.1:8093")});
}

TEST_F(ViewerMainWindow, TheStatusBarShowsObjectsMemoryVersionAndDate) {
    startAndRun();
    // The panels are filled by this handler, so it is called once instead of waiting for its tick.
    window->TimerSetActionsTimer(window->TimerSetActions);
    TStatusPanels& panels = *window->StatusBar1->Panels();
    ASSERT_EQ(panels.Count(), 5);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ $")).match(panels.Items(0)->Text()).hasMatch())
        << panels.Items(0)->Text().toStdString();
    // A size of whole units shows no decimals ("49 MB").
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+(,\\d\\d)? (B|KB|MB|GB) $"))
                    .match(panels.Items(1)->Text())
                    .hasMatch())
        << panels.Items(1)->Text().toStdString();
    EXPECT_EQ(panels.Items(2)->Text(), QStringLiteral("0.1"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$"))
                    .match(panels.Items(3)->Text())
                    .hasMatch())
        << panels.Items(3)->Text().toStdString();
    // Designed pixels, scaled with the window like its controls.
    EXPECT_EQ(panels.Items(0)->Width(), std::lround(50 * AppliedFormScale(*window).X));
    // Far wider than the 713-pixel design width of the window, so the last panel reaches past the
    // right edge.
    EXPECT_EQ(panels.Items(4)->Width(), std::lround(2000 * AppliedFormScale(*window).X));
}

TEST_F(ViewerMainWindow, TheSettingsGoToTheStoreAtCloseAndComeBack) {
    startAndRun();
    window->actShowToolBarExecute(nullptr);
    // Hiding the tool bar and setting this value give the store something that can be told apart
    // from the values in place at the second start.
    ProtocolTypes = 0x0036;
    window->Close();
    const QString file = settingsFile();
    ASSERT_FALSE(file.isEmpty());
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(ini.readAll());
    QStringList keys;
    for (const char* key :
         {"ToolBarSymboleAnzeigen", "ToolBarCaptionsAnzeigen", "ToolBarSymbolgroesse",
          "actShowMainMenu.Checked", "actShowToolBar.Checked", "PanelProtokoll.Height", "ProtocolTypes"}) {
        // The equals sign is part of the search, so a longer key that merely begins with this name
        // is not taken for it.
        const int at = text.indexOf(QLatin1String(key) + QLatin1Char('='));
        ASSERT_GE(at, 0) << key;
        // The position is padded with zeros to eight digits so that sorting as text equals sorting
        // by number: 95 and 120 become 00000095 and 00000120, whereas unpadded 120 would sort
        // before 95.
        keys << QString::number(at).rightJustified(8, u'0') + QLatin1String(key);
    }
    QStringList ordered = keys;
    ordered.sort();
    // The list was built in the expected order, so it equals its sorted copy only if the file
    // holds the keys in that order too.
    EXPECT_EQ(keys, ordered);
    EXPECT_TRUE(text.contains(QStringLiteral("actShowToolBar.Checked=0")));
    EXPECT_TRUE(text.contains(QStringLiteral("ToolBarSymbolgroesse=16")));
    // The panel fills its parent: its height is stored, the layout decides it.
    EXPECT_TRUE(text.contains(QStringLiteral("PanelProtokoll.Height=")));

    window.reset();
    ResetRegistriesList();
    // A different value is set before the second start, so 0x0036 at the end can only have come
    // from the store.
    ProtocolTypes = 0x0376;
    startAndRun();
    EXPECT_FALSE(window->actShowToolBar->Checked());
    EXPECT_FALSE(window->ToolBarVisible());
    EXPECT_TRUE(window->actShowMainMenu->Checked());
    EXPECT_EQ(ProtocolTypes.load(), 0x0036);
}

TEST_F(ViewerMainWindow, WithoutStoredTablesTheBarsShowFourMenusAndFiveButtons) {
    startAndRun();
    const TLanguages* lib = LibraryLanguages();
    EXPECT_EQ(mainMenuCaptions(), (QStringList{Gw(lib, 781), Gw(lib, 525), Gw(lib, 476), Gw(lib, 203)}));
    int buttons = 0;
    // Counts the rows that were given a button; a row without one has a null pointer and adds 0.
    for (int i = 0; i < ToolBarItems().Count(); ++i)
        buttons += ToolBarItems().Items(i)->Button() != nullptr;
    EXPECT_EQ(buttons, 5);
    EXPECT_TRUE(window->ToolBarVisible());

    // The view menu: its separator, and the view entry with the two bars, checked as they show.
    TMenuItem* view = window->MainMenu1->Items()->Items(2);
    ASSERT_EQ(view->Count(), 2);
    EXPECT_EQ(view->Items(0)->Caption(), QStringLiteral("-"));
    ASSERT_TRUE(window->GlobalMenuItemShowMainMenu);
    EXPECT_TRUE(window->GlobalMenuItemShowMainMenu->Checked());
    QMenu* menu = window->DropDownMainMenu(1);
    ASSERT_TRUE(menu);
    // Index 1 is the service menu, whose two entries start and stop the service. It is closed
    // before the menus are built again below.
    EXPECT_EQ(menu->actions().size(), 2);
    menu->close();

    // An invisible separator makes no entry.
    MainMenuItems().Items(2)->SubMenuItems()->Items(0)->SetVisible(false);
    // Visibility is changed in the table row, and the menu takes it over when it is built again:
    // the view menu drops from two entries to one, while the bar keeps its four buttons.
    window->CreateMainMenu();
    EXPECT_EQ(window->MainMenu1->Items()->Items(2)->Count(), 1);
    EXPECT_EQ(window->MainMenuToolBar->ButtonCount(), 4);
}

TEST_F(ViewerMainWindow, TheViewActionsShowAndHideTheBars) {
    startAndRun();
    // The handler toggles: the first call hides the bar and clears the check mark, the second
    // shows the bar again.
    window->actShowMainMenuExecute(nullptr);
    EXPECT_FALSE(window->MainMenuToolBar->Visible());
    EXPECT_FALSE(window->actShowMainMenu->Checked());
    window->actShowMainMenuExecute(nullptr);
    EXPECT_TRUE(window->MainMenuToolBar->Visible());
    window->actShowToolBarExecute(nullptr);
    EXPECT_FALSE(window->ToolBarVisible());
    // The check mark is read after a refresh of the actions, which must not set it again while the
    // bar is hidden.
    window->SetActions();
    EXPECT_FALSE(window->actShowToolBar->Checked());
    EXPECT_FALSE(window->actCopy->Enabled());
}

TEST_F(ViewerMainWindow, HidingNeedsANotificationArea) {
    struct TCase {
        const char* What;
        bool Area;
        bool Visible;
    };
    // With an area the window is hidden by the start-up step and stays so after the hide action;
    // without one it stays visible through both.
    for (const TCase& c : {TCase{"with an area", true, false}, TCase{"without", false, true}}) {
        SCOPED_TRACE(c.What);
        // Created anew in each round, so the warnings of one case are not counted in the other.
        test::TReportRecorder recorder;
        // Has to be set before the start, because the start-up step acts on it.
        OptionsSV().SetHiddenViewAfterRun(true);
        startAndRun(c.Area);
        EXPECT_EQ(window->isVisible(), c.Visible);
        window->actHideFormExecute(nullptr);
        EXPECT_EQ(window->isVisible(), c.Visible);
        const QString warning = QStringLiteral("Kein Infobereich vorhanden: das Fenster bleibt sichtbar");
        int warnings = 0;
        for (const auto& report : recorder.Reports())
            warnings += report.Text == warning;
        // Without an area the window is asked to hide twice, by the option and by the action, yet
        // the warning comes once.
        EXPECT_EQ(warnings, c.Area ? 0 : 1);
        window->actShowFormExecute(nullptr);
        window->Close();
        // SetUp does not run between the rounds, so the window and the registry list are dropped
        // here before the next case starts its own.
        window.reset();
        ResetRegistriesList();
    }
}

} // namespace

} // namespace korvanta
