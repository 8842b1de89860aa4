/*
 * Checks how the viewer's tables of shortcuts, actions, main menu entries and tool bar rows are
 * loaded and take values from one another. The tables are global, so the fixture gives the tests
 * an empty temporary System folder and clears the tables afterwards. Keys pass from the shortcut
 * table to the actions, and captions and keys from the actions to the menu and the tool bar. The
 * tests therefore load in that order and change a source before its dependents are loaded.
 */
#include "ActionItemsUtils.h"
#include "ImageListTables.h"
#include "MenuItemsUtils.h"
#include "ShortCutItemsUtils.h"
#include "ToolBarItemsUtils.h"
#include "ViewSVUtils.h"
#include "core/Keys.h"
#include "runtime/ApplicationUtils.h"

#include "TestHelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A System folder of its own; the four tables as the viewer's window loads them.
class ViewManagerSVFiles : public ::testing::Test {
protected:
    QTemporaryDir system;
    // Initialised while the fixture is constructed, before SetUp changes the global, so it holds
    // the earlier folder.
    QString savedFolder = MyAppSystemFolder;

    void SetUp() override { MyAppSystemFolder = system.path(); }
    // Clears in the reverse of the load order, dependents before their sources, so that no rows
    // stay behind for the next test in this process.
    void TearDown() override {
        MyAppSystemFolder = savedFolder;
        ToolBarItems().Clear();
        MainMenuItems().Clear();
        ActionItems().Clear();
        ShortCutItems().Clear();
    }
    QString file(const char* name) const { return system.filePath(QLatin1String(name)); }
    void loadAll() {
        ViewManagerSV().LoadShortCutItems();
        ViewManagerSV().LoadActionItems();
        ViewManagerSV().LoadMainMenuItems();
        ViewManagerSV().LoadToolBarItems();
    }
    // A function that returns a value cannot use ASSERT_GE, so a missing GUID is only recorded as
    // a failure and index -1 is raised to 0, which lets the caller go on with the first row. At
    // least one action must therefore be loaded.
    static const TActionItem& action(const char* GUID) {
        const int index = ActionItems().IndexOfGUID(AnsiString(GUID));
        EXPECT_GE(index, 0) << GUID;
        return *ActionItems().Items(std::max(index, 0));
    }
};

TEST_F(ViewManagerSVFiles, WithoutFilesTheBuiltInTablesStandAndNothingIsWritten) {
    loadAll();
    EXPECT_EQ(ShortCutItems().Count(), 13);
    EXPECT_EQ(ActionItems().Count(), 13);
    ASSERT_EQ(MainMenuItems().Count(), 4);
    EXPECT_EQ(ToolBarItems().Count(), 5);
    for (const char* name : {"ShortCutsPro.Bin", "ActionsPro.Bin", "MainMenuPro.Bin", "ToolBarPro.Bin"})
        EXPECT_FALSE(QFile::exists(file(name))) << name;

    // Each action takes the key of its shortcut item, or none.
    struct TActionCase {
        const char* GUID;
        const char16_t* Key; // empty: none
        const char* Picture; // empty: none
    };
    const TActionCase cases[] = {
        {ViewerActionGUID::RunService, u"Strg+R", "gear_add.png"},
        {ViewerActionGUID::StopService, u"Strg+Y", "gear_delete.png"},
        {ViewerActionGUID::Options, u"Strg+Alt+O", "Optionen.png"},
        {ViewerActionGUID::ShowMainMenu, u"Umsch+Strg+H", ""},
        {ViewerActionGUID::View, u"", ""},
        {ViewerActionGUID::ShutDown, u"", "Close.png"},
    };
    for (const TActionCase& c : cases) {
        const TActionItem& item = action(c.GUID);
        // An empty literal starts with a zero character, so View expects 0, while RunService
        // expects what TextToShortCut makes of Strg+R. The fields must be empty strings, not null,
        // because they are dereferenced here.
        EXPECT_EQ(item.ShortCut(), *c.Key ? TextToShortCut(c.Key) : 0) << c.GUID;
        EXPECT_EQ(item.ImageIndex(),
                  *c.Picture ? ImageListTable16x16().IndexOf(QLatin1String(c.Picture)) : -1)
            << c.GUID;
        EXPECT_TRUE(item.Enabled() && item.Visible() && !item.Checked()) << c.GUID;
    }
    EXPECT_EQ(action(ViewerActionGUID::RunService).Caption(), AnsiString("Starten"));
    EXPECT_EQ(ActionItems().IndexOfGUID(AnsiString(ViewerActionGUID::AppInfo)), -1);
}

TEST_F(ViewManagerSVFiles, MenuEntriesAndToolBarRowsTakeTheLookOfTheirActions) {
    loadAll();
    const TMainMenuItem& service = *MainMenuItems().Items(1);
    EXPECT_EQ(service.GUID(), AnsiString("F7814992C4CB4789AE5882BBF69BE79C"));
    ASSERT_EQ(service.SubMenuItems()->Count(), 2);
    const TSubMenuItem& start = *service.SubMenuItems()->Items(0);
    EXPECT_EQ(start.ActionGUID(), AnsiString(ViewerActionGUID::RunService));
    EXPECT_EQ(start.Caption(), AnsiString("Starten"));
    EXPECT_EQ(start.ShortCut(), TextToShortCut(u"Strg+R"));

    // The view menu: a separator, then the view entry with the two bars below it.
    const TSubMenuItems& view = *MainMenuItems().Items(2)->SubMenuItems();
    ASSERT_EQ(view.Count(), 2);
    EXPECT_EQ(view.Items(0)->Caption(), AnsiString("-"));
    EXPECT_TRUE(view.Items(0)->ActionGUID().isEmpty());
    const TSubMenuItems& bars = *view.Items(1)->ChildSubMenuItems();
    ASSERT_EQ(bars.Count(), 2);
    EXPECT_EQ(bars.Items(0)->ActionGUID(), AnsiString(ViewerActionGUID::ShowMainMenu));
    EXPECT_EQ(bars.Items(1)->ShortCut(), TextToShortCut(u"Umsch+Strg+T"));

    const TToolBarItem& stop = *ToolBarItems().Items(1);
    EXPECT_EQ(stop.ActionGUID(), AnsiString(ViewerActionGUID::StopService));
    EXPECT_EQ(stop.Caption(), AnsiString("Anhalten"));
    EXPECT_EQ(stop.ShortCut(), TextToShortCut(u"Strg+Y"));
}

TEST_F(ViewManagerSVFiles, EntriesWhoseActionIsMissingShowTheirFallback) {
    ViewManagerSV().LoadShortCutItems();
    ViewManagerSV().LoadActionItems();
    // Taken out between the loads, so that the menu and the tool bar find no action for this GUID
    // and use their own texts.
    ActionItems().Delete(ActionItems().IndexOfGUID(AnsiString(ViewerActionGUID::StopService)));
    ViewManagerSV().LoadMainMenuItems();
    ViewManagerSV().LoadToolBarItems();
    const TSubMenuItem& stop = *MainMenuItems().Items(1)->SubMenuItems()->Items(1);
    EXPECT_TRUE(stop.ActionGUID().isEmpty());
    EXPECT_EQ(stop.Caption(), AnsiString("Dienst anhalten"));
    EXPECT_EQ(stop.ImageIndex(), ImageListTable16x16().IndexOf(QStringLiteral("gear_delete.png")));
    const TToolBarItem& row = *ToolBarItems().Items(1);
    // The caption below reads the same when the action is present, so the emptied GUID is what
    // shows the fallback.
    EXPECT_TRUE(row.ActionGUID().isEmpty());
    EXPECT_EQ(row.Caption(), AnsiString("Anhalten"));
    EXPECT_EQ(row.Hint(), AnsiString("Beendet den Korvanta Derudi-Server-Dienst"));
}

TEST_F(ViewManagerSVFiles, TheAddFileIsReadOnlyBesideAStoredTable) {
    const char* addLine = "11111111111111111111111111111111|Strg+Q|Neu\r\n";
    test::WriteFileBytes(file("AddShortCuts.Txt"), addLine);
    ViewManagerSV().LoadShortCutItems();
    // Still 13 rows, not 14: without a ShortCutsPro.Bin the added line is left unread.
    EXPECT_EQ(ShortCutItems().Count(), 13);
    EXPECT_TRUE(QFile::exists(file("AddShortCuts.Txt")));

    TShortCutItems stored;
    TShortCutItem* item = stored.Add();
    item->SetGUID(AnsiString("CE00CD760B0D4A82BA2E3764DF3B1E6A"));
    item->SetHotKey(AnsiString("Strg+Alt+R"));
    ASSERT_TRUE(stored.SaveToFile(file("ShortCutsPro.Bin")));
    ViewManagerSV().LoadShortCutItems();
    // One stored row plus one added line: the stored table replaces the 13 built-in rows instead
    // of extending them, and the added row comes last.
    ASSERT_EQ(ShortCutItems().Count(), 2);
    EXPECT_EQ(ShortCutItems().Items(1)->HotKey(), AnsiString("Strg+Q"));
    ViewManagerSV().LoadActionItems();
    // The stored row has the GUID this action refers to, so its key changes from the built-in
    // Strg+R to Strg+Alt+R.
    EXPECT_EQ(action(ViewerActionGUID::RunService).ShortCut(), TextToShortCut(u"Strg+Alt+R"));
}

} // namespace
