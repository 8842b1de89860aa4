// The shortcut, action, main-menu and toolbar tables: their stored form, look-ups, setters that
// reach bound objects, and the load frame of the client and the viewer.

#include "ItemTables.h"
#include "ActionItemsUtils.h"
#include "MenuItemsUtils.h"
#include "ReportRecorder.h"
#include "ShortCutItemsUtils.h"
#include "TestHelpers.h"
#include "ToolBarItemsUtils.h"
#include "core/Color.h"
#include "core/Font.h"
#include "runtime/Logger.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Every item begins with IntegerA 0, Version "1", its GUID and ID and IntegerB 0.
#define ITEM_HEAD(GUID, ID) "00000000 01000000 31 02000000 " GUID " 02000000 " ID " 00000000 "

// One row "G1": HotKey "Strg+Y", Description "Rück" (Windows-1252).
const char* const ShortCutsFile =
    "01000000 33000000 " ITEM_HEAD("4731", "4931") "06000000 537472672B59 04000000 52FC636B";

// One row "A1": Caption "Senden", Hint "", Description "", Methode "Send", ImageIndex 5, not checked,
// enabled, visible, ShortCut Ctrl+Y, ShortCutGUID "G1", (Action), not the user's.
const char* const ActionsFile = "01000000 59000000 " ITEM_HEAD(
    "4131", "4932") "06000000 53656E64656E 00000000 00000000 04000000 53656E64 05000000"
                    "00000000 01000000 01000000 59400000 02000000 4731 00000000";

// Main entry "M1" "Datei" (no picture, enabled, visible) holding sub-menu entry "S1" "Senden" that
// executes "A1" and holds a separator "S2". Every block ends where the file ends (0xF5).
const char* const MainMenuFile = "01000000 F5000000 " ITEM_HEAD(
    "4D31", "4933") "05000000 4461746569 00000000 FFFFFFFF 01000000 01000000 00000000"
                    "01000000 F5000000 " ITEM_HEAD(
                        "5331", "4934") "06000000 53656E64656E 00000000 00000000 00000000"
                                        "FFFFFFFF 00000000 00000000 01000000 01000000 00000000 00000000 "
                                        "02000000 4131 00000000"
                                        "01000000 F5000000 " ITEM_HEAD(
                                            "5332", "4935") "01000000 2D 00000000 00000000 00000000"
                                                            "FFFFFFFF 00000000 00000000 01000000 01000000 "
                                                            "00000000 00000000 00000000 00000000"
                                                            "00000000";

// One button "T1": Caption "Senden", Hint "Tip", ImageIndex 3, enabled, visible, (Action),
// ActionGUID "A1", Name "tbSend", the user's own.
const char* const ToolBarFile = "01000000 66000000 " ITEM_HEAD(
    "5431", "4936") "06000000 53656E64656E 03000000 546970 00000000 00000000 03000000"
                    "00000000 01000000 01000000 00000000 00000000 02000000 4131 06000000 74625365"
                    "6E64 01000000";

// The three tables cleared here are shared by the whole process, so rows left behind by one test
// would be found by the next.
class ItemTables : public ::testing::Test {
protected:
    // gtest destroys the fixture even when an ASSERT has ended the test body early, so the
    // clean-up also follows a failed test.
    ~ItemTables() override {
        ShortCutItems().Clear();
        ActionItems().Clear();
        MainMenuItems().Clear();
    }

    // Writes Bytes as Name into the folder and loads it into Table through the load frame.
    bool load(TStreamableCollection& Table, const QString& Name, const QByteArray& Bytes,
              const std::function<void()>& Defaults = {}) {
        // The file is written anew on each call, so one name can serve several byte sequences in a
        // row. The empty braces below pass no additions step, and the returned value is false when
        // the load fell back to Defaults.
        WriteFileBytes(dir.filePath(Name), Bytes);
        return LoadItemTable(Table, dir.path(), Name, {}, Defaults);
    }

    // The folder and the files in it are removed with this member, which happens after the
    // destructor body above has run.
    QTemporaryDir dir;
};

// Returns the new entry so that calls can be nested: the list of the entry just made is handed to
// the next call, which builds a branch several levels deep in one line.
TSubMenuItem* addSub(TSubMenuItems* List, const char* GUID) {
    TSubMenuItem* entry = List->Add();
    entry->SetGUID(GUID);
    return entry;
}

} // namespace

// ---- stored form ------------------------------------------------------------------------------------

TEST_F(ItemTables, EachStoredTableLoadsFromItsGoldenBytesAndStreamsBackTheSame) {
    TShortCutItems shortCuts;
    // The second number of the file is the offset at which the block ends, counted from the start
    // of the file. Here it is 0x33 = 51: 8 bytes for the row count and the offset itself, 25 for
    // the item head and 18 for the two texts with their lengths.
    ASSERT_TRUE(load(shortCuts, QStringLiteral("ShortCutsPro.Bin"), Hex(ShortCutsFile)));
    ASSERT_EQ(shortCuts.Count(), 1);
    EXPECT_EQ(shortCuts.Items(0)->HotKey(), AnsiString("Strg+Y"));
    EXPECT_EQ(shortCuts.Items(0)->Description(), AnsiString("Rück"));
    // Comparing all bytes also catches what the checks of single fields can't, such as a field
    // that is read but not written back, a changed order or a wrong end offset.
    EXPECT_EQ(shortCuts.SaveToString().bytes(), Hex(ShortCutsFile));

    TActionItems actions;
    ASSERT_TRUE(load(actions, QStringLiteral("ActionsPro.Bin"), Hex(ActionsFile)));
    ASSERT_EQ(actions.Count(), 1);
    EXPECT_EQ(actions.Items(0)->Methode(), AnsiString("Send"));
    // The file holds 59 40 00 00 with the low byte first, which is 0x4059: 0x4000 for Ctrl plus
    // 0x59 for the letter Y.
    EXPECT_EQ(actions.Items(0)->ShortCut(), 0x4059);
    EXPECT_EQ(actions.Items(0)->ShortCutGUID(), AnsiString("G1"));
    EXPECT_EQ(actions.SaveToString().bytes(), Hex(ActionsFile));

    TMainMenuItems menu;
    ASSERT_TRUE(load(menu, QStringLiteral("MainMenuPro.Bin"), Hex(MainMenuFile)));
    ASSERT_EQ(menu.Count(), 1);
    // The menu is checked along its whole depth: main entry, sub-menu entry, then the separator in
    // that entry's own child list.
    const TSubMenuItem* send = menu.Items(0)->SubMenuItems()->Items(0);
    EXPECT_EQ(send->ActionGUID(), AnsiString("A1"));
    EXPECT_EQ(send->ChildSubMenuItems()->Items(0)->Caption(), AnsiString("-"));
    // A child list made while loading must point back to the entry that holds it, just as one made
    // by hand does.
    EXPECT_EQ(send->ChildSubMenuItems()->Owner(), send);
    EXPECT_EQ(menu.SaveToString().bytes(), Hex(MainMenuFile));

    TToolBarItems toolBar;
    ASSERT_TRUE(load(toolBar, QStringLiteral("ToolBarPro.Bin"), Hex(ToolBarFile)));
    ASSERT_EQ(toolBar.Count(), 1);
    EXPECT_EQ(toolBar.Items(0)->Name(), AnsiString("tbSend"));
    EXPECT_TRUE(toolBar.Items(0)->UserButton());
    EXPECT_EQ(toolBar.SaveToString().bytes(), Hex(ToolBarFile));
}

TEST_F(ItemTables, NewRowsHaveTheirDefaultsAndTheBarItsLook) {
    TActionItems actions;
    const TActionItem* action = actions.Add();
    EXPECT_TRUE(action->Enabled() && action->Visible());
    TMainMenuItems menu;
    // The row is kept because the end of the test changes an entry two lists below it.
    TMainMenuItem* main = menu.Add();
    // 0 is a valid picture index, so a row without a picture needs -1.
    EXPECT_EQ(main->ImageIndex(), -1);
    EXPECT_EQ(main->SubMenuItems()->Add()->ImageIndex(), -1);
    TToolBarItems toolBar;
    EXPECT_EQ(toolBar.ToolBarColor(), 0xEDF5FB);
    EXPECT_EQ(toolBar.ToolBarFontColor(), clWindowText);
    EXPECT_EQ(toolBar.ToolBarFontSize(), 8);
    EXPECT_EQ(toolBar.ToolBarFontName(), QStringLiteral("Ms Sans Serif"));
    EXPECT_TRUE(toolBar.Visible());
    // A change deep in the menu's tree is a change of the table.
    menu.Changed = false;
    // Adding the entry and setting its caption both happen after the flag was reset, so the check
    // shows that the pair reaches the table, not which of the two did.
    main->SubMenuItems()->Items(0)->ChildSubMenuItems()->Add()->SetCaption("x");
    EXPECT_TRUE(menu.Changed);
}

// ---- bad input --------------------------------------------------------------------------------------

TEST_F(ItemTables, ADamagedStoredFileGivesTheDefaultsAndTheTraceNeverAHalfFilledTable) {
    const QString marker = dir.filePath(QStringLiteral("trace.log"));
    // The marker has to be on disk before CheckActive is given its path below.
    WriteFileBytes(marker, "x");
    ResetLogger();
    Logger().CheckActive(marker, dir.filePath(QStringLiteral("trace.txt")));
    // Runs on every way out of the test, a failed ASSERT included. Otherwise the shared logger
    // would keep its paths into a folder that is deleted with the fixture.
    const auto resetLogger = qScopeGuard([] { ResetLogger(); });
    TReportRecorder reports;

    // Two rows are needed so that a cut at the end damages the second one while the first can
    // still be read whole.
    TShortCutItems two;
    two.Add()->SetHotKey("Strg+A");
    two.Add()->SetHotKey("Strg+B");
    const QByteArray whole = two.SaveToString().bytes();
    // The first case loses the last three bytes and so ends inside the second row's final length
    // field. The second is plain text: its first four bytes "Strg", read as the row count that
    // opens a stored file, would mean about 1.7 billion rows. The third is an empty file.
    const QByteArray cases[] = {whole.left(whole.size() - 3), QByteArrayLiteral("Strg+A|Kopieren\r\n"), {}};
    for (const QByteArray& bytes : cases) {
        TShortCutItems table;
        // An old row is put in first to show that a failed load doesn't keep it next to the
        // defaults.
        table.Add()->SetHotKey("alt");
        // The defaults step fills the table itself and only adds. The single row "Esc" checked
        // below therefore means that the old row and any row already read were removed before the
        // step ran.
        EXPECT_FALSE(
            load(table, QStringLiteral("ShortCutsPro.Bin"), bytes, [&] { table.Add()->SetHotKey("Esc"); }));
        // The bytes are printed on failure because they are the only sign of which of the three
        // cases went wrong.
        ASSERT_EQ(table.Count(), 1) << bytes.toHex().constData();
        EXPECT_EQ(table.Items(0)->HotKey(), AnsiString("Esc"));
    }
    // All three files exist on disk, yet the trace uses the wording for a missing file. The check
    // comes after the loop, so a row from any one of the cases satisfies it.
    const QString trace =
        QStringLiteral("Datei ") + dir.path() + QStringLiteral("/ShortCutsPro.Bin ist nicht vorhanden!");
    EXPECT_TRUE(Logger().Rows().join(u'\n').contains(trace)) << Logger().Rows().join(u'\n').toStdString();

    // A missing file is the same; additions are never applied then.
    TShortCutItems table;
    // Set only from inside the additions step, so it stays false unless that step is called.
    bool applied = false;
    // The fourth argument is the additions step and the fifth the defaults step. After a failed
    // load only the latter runs, and the table ends with the one row it adds.
    EXPECT_FALSE(LoadItemTable(
        table, dir.path(), QStringLiteral("Missing.Bin"), [&] { applied = true; }, [&] { table.Add(); }));
    EXPECT_FALSE(applied);
    EXPECT_EQ(table.Count(), 1);
}

TEST_F(ItemTables, AGoodLoadReplacesTheRowsAndThenAppliesTheAdditions) {
    TShortCutItems table;
    // This row has to disappear: the load replaces the contents and doesn't append to them.
    table.Add()->SetHotKey("alt");
    WriteFileBytes(dir.filePath(QStringLiteral("ShortCutsPro.Bin")), Hex(ShortCutsFile));
    // In the additions file each line is one row, with GUID, hot key and description separated by
    // a bar.
    WriteFileBytes(dir.filePath(QStringLiteral("AddShortCuts.Txt")), "G2|Strg+Q|Beenden\r\n");
    EXPECT_TRUE(LoadItemTable(
        table, dir.path(), QStringLiteral("ShortCutsPro.Bin"),
        [&] { table.AddNewItemsFromFile(dir.filePath(QStringLiteral("AddShortCuts.Txt"))); }, {}));
    // One stored row plus one added row. The stored one comes first, which shows that the
    // additions ran after the load; run earlier, their row would have been replaced like the old
    // one.
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Items(0)->GUID(), AnsiString("G1"));
    EXPECT_EQ(table.Items(1)->HotKey(), AnsiString("Strg+Q"));
}

// ---- look-ups ---------------------------------------------------------------------------------------

TEST(ShortCutTable, LooksUpHotKeysByTextByValueAndByGUID) {
    TShortCutItems table;
    TShortCutItem* bad = table.Add();
    // This text can't be converted to a shortcut value. It stands in the first row so that the
    // look-up of value 0 further down has something to find.
    bad->SetHotKey("Strg+Enter");
    TShortCutItem* y = table.Add();
    y->SetGUID("G1");
    y->SetHotKey("strg+y");
    // Hot key texts are compared without case, and the result is the row's position, not the row.
    EXPECT_EQ(table.IndexOfHotKey("STRG+Y"), 1);
    // The rows hold only text, so the look-up by value depends on converting it: "strg+y" becomes
    // 0x4000 for Ctrl plus 0x59 for Y, which is 0x4059.
    EXPECT_EQ(table.IndexOfShortCut(0x4059), 1);
    // A text that does not convert is shortcut 0.
    EXPECT_EQ(table.IndexOfShortCut(0), 0);
    EXPECT_EQ(table.FindShortCutOverGUID("g1"), 0x4059);
    // An unknown GUID gives 0, the same value that stands for a text that doesn't convert, so a
    // caller can't tell the two apart by the result.
    EXPECT_EQ(table.FindShortCutOverGUID("none"), 0);
}

TEST(ActionTable, LooksUpItemsAndTheirActions) {
    TActionItems table;
    TActionItem* send = table.Add();
    send->SetGUID("A1");
    send->SetCaption("Senden");
    // 0x6045 is 0x4000 for Ctrl plus 0x2000 for Shift plus 0x45 for E. The look-up below names the
    // modifiers as "umsch+strg+e" and still has to arrive at this value.
    send->SetShortCut(0x6045);
    send->SetShortCutGUID("G1");
    TAction action;
    send->SetAction(&action);
    // A row without action, GUID or shortcut, so that the look-ups for an empty text and a null
    // action have a row they could wrongly match.
    table.Add()->SetCaption("Leer");

    EXPECT_EQ(table.IndexOfCaption("SENDEN"), 0);
    EXPECT_EQ(table.IndexOfShortCut(QStringLiteral("umsch+strg+e")), 0);
    // An empty text means no shortcut and must not find the row "Leer", which has none either.
    EXPECT_EQ(table.IndexOfShortCut(QString()), -1);
    EXPECT_EQ(table.ActionOfGUID("a1"), &action);
    EXPECT_EQ(table.FindActionOverGUID("a1"), &action);
    EXPECT_EQ(table.FindActionOverActionGUID(AnsiString()), nullptr);
    EXPECT_EQ(table.FindActionOverActionGUID("A1"), &action);
    EXPECT_EQ(table.FindActionOverAction(&action), send);
    // The row "Leer" has no action bound, so a plain pointer comparison would return it for null.
    EXPECT_EQ(table.FindActionOverAction(nullptr), nullptr);
    EXPECT_EQ(table.FindActionOverShortCutGUID("g1"), send);

    // The row is found by its old shortcut and then gets the new one: 0x4000 for Ctrl plus 0x74
    // for F5 is 0x4074. The bound action has to follow, as the key would otherwise still trigger
    // the old combination.
    EXPECT_TRUE(table.ChangeShortCutFromShortCut(QStringLiteral("Umsch+Strg+E"), QStringLiteral("Strg+F5")));
    EXPECT_EQ(send->ShortCut(), 0x4074);
    EXPECT_EQ(action.ShortCut(), 0x4074);
    // The same old shortcut finds nothing the second time, because the call above has already
    // moved the row away from it.
    EXPECT_FALSE(table.ChangeShortCutFromShortCut(QStringLiteral("Umsch+Strg+E"), QStringLiteral("F1")));
}

// The tree is M1 with SA, SA1 and SX nested in each other and then SB, followed by M2 with SC. The
// search visits SA, SA1, SX, SB, SC in this order.
TEST(MainMenuTable, TheTreeSearchTakesAnEntryBeforeItsChildrenAndThoseBeforeLaterSiblings) {
    TMainMenuItems menu;
    TMainMenuItem* file = menu.Add();
    file->SetGUID("M1");
    TSubMenuItem* a = addSub(file->SubMenuItems(), "SA");
    TSubMenuItem* deep = addSub(addSub(a->ChildSubMenuItems(), "SA1")->ChildSubMenuItems(), "SX");
    // The same GUID and shortcut are given to SB below, so that only the order of the search
    // decides which entry is found.
    deep->SetShortCutGUID("K");
    deep->SetShortCut(0x4041);
    TSubMenuItem* later = addSub(file->SubMenuItems(), "SB");
    later->SetShortCutGUID("K");
    later->SetShortCut(0x4041);
    later->SetActionGUID("ACT");
    TMainMenuItem* edit = menu.Add();
    edit->SetGUID("M2");
    addSub(edit->SubMenuItems(), "SC")->SetActionGUID("ACT");

    // SX lies three levels down and still wins over SB on the first level. A search level by level
    // would return SB.
    EXPECT_EQ(menu.FindSubMenuItemOverShortCutGUID("K"), deep);
    EXPECT_EQ(menu.FindSubMenuItemOverShortCut(0x4041), deep);
    // SB and SC share this action GUID. SB wins because the first main entry is searched
    // completely before the second begins.
    EXPECT_EQ(menu.FindSubMenuItemOverActionGUID("ACT"), later);
    EXPECT_EQ(menu.FindSubMenuItemOverGUID("SX"), deep);
    // The tree search compares exactly, the main entries' look-up without case.
    EXPECT_EQ(menu.FindSubMenuItemOverGUID("sx"), nullptr);
    EXPECT_EQ(menu.FindSubMenuItemOverShortCutGUID("k"), nullptr);
    EXPECT_EQ(menu.MainMenuItemOfGUID("m2"), edit);
    // A single list compares without case, unlike the tree search, and gives the position within
    // its own level: SA is 0 and SB is 1.
    EXPECT_EQ(file->SubMenuItems()->IndexOfActionGUID("act"), 1);

    // The second argument doesn't take part in finding the entry: "anything" is no shortcut and
    // the change still happens. Only the first hit of the search is changed, so SB keeps 0x4041
    // although it has the same GUID.
    EXPECT_TRUE(menu.ChangeShortOverShortCutGUID("K", QStringLiteral("anything"), QStringLiteral("Strg+B")));
    EXPECT_EQ(deep->ShortCut(), 0x4042);
    EXPECT_EQ(later->ShortCut(), 0x4041);
    EXPECT_FALSE(menu.ChangeShortOverShortCutGUID("none", {}, QStringLiteral("Strg+B")));
}

// ---- values that reach bound objects ------------------------------------------------------------------

TEST(ActionTable, AChangedValueReachesTheBoundActionAndADeadActionChangesNothing) {
    TActionItems table;
    TActionItem* item = table.Add();
    // Created on the heap without an owner because the test deletes it itself while the row is
    // still bound to it.
    auto* action = new TAction;
    // Bound before the values are set, so each setter below has to pass its value on at once.
    item->SetAction(action);
    item->SetCaption("Senden");
    item->SetHint("Tip");
    item->SetImageIndex(9);
    item->SetChecked(true);
    item->SetEnabled(false);
    item->SetVisible(false);
    item->SetShortCut(0x4059);
    item->SetDescription("nur gespeichert");
    EXPECT_EQ(action->Caption(), QStringLiteral("Senden"));
    EXPECT_EQ(action->Hint(), QStringLiteral("Tip"));
    EXPECT_EQ(action->ImageIndex(), 9);
    EXPECT_TRUE(action->Checked());
    EXPECT_FALSE(action->Enabled());
    EXPECT_FALSE(action->Visible());
    EXPECT_EQ(action->ShortCut(), 0x4059);

    // A value the item already has is not pushed again: the action keeps its own.
    action->SetCaption(QStringLiteral("eigen"));
    // The row already holds "Senden", so the setter has nothing to change and leaves the caption
    // given to the action directly.
    item->SetCaption("Senden");
    EXPECT_EQ(action->Caption(), QStringLiteral("eigen"));

    // The row must lose its pointer when the action is destroyed. If it kept it, the caption set
    // next would be written to freed memory.
    delete action;
    EXPECT_EQ(item->Action(), nullptr);
    item->SetCaption("danach");
    EXPECT_EQ(item->Caption(), AnsiString("danach"));
}

TEST(ActionTable, CreateActionOfActionItemFreesTheOldActionAndBindsTheNewOne) {
    // This test doesn't use the fixture, so it empties the shared table itself, on a failed check
    // as well.
    const auto clear = qScopeGuard([] { ActionItems().Clear(); });
    // CreateActionOfActionItem is given a GUID and no table, so the row has to be in the shared
    // one to be found.
    TActionItem* item = ActionItems().Add();
    item->SetGUID("A1");
    item->SetCaption("Senden");
    item->SetHint("Tip");
    item->SetShortCut(0x4059);
    item->SetImageIndex(4);
    // Set to false only to show below that this value is not copied to the new action.
    item->SetEnabled(false);

    TComponent form;
    // Declared after its owner and therefore destroyed first, which keeps the owner from freeing
    // an object that lives on the stack.
    TActionList list(&form);
    int runs = 0;
    TActionEx* action = CreateActionOfActionItem(
        nullptr, &form, &list, [&](QObject*) { ++runs; }, "a1");
    EXPECT_EQ(action->Caption(), QStringLiteral("Senden"));
    EXPECT_EQ(action->Hint(), QStringLiteral("Tip"));
    EXPECT_EQ(action->ShortCut(), 0x4059);
    EXPECT_EQ(action->ImageIndex(), 4);
    // Only caption, hint, shortcut and picture are taken.
    EXPECT_TRUE(action->Enabled());
    EXPECT_TRUE(action->Name().isEmpty());
    // The row is bound to the new action, so later changes of the row reach it.
    EXPECT_EQ(item->Action(), action);
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(runs, 1);

    // Rebuilding frees the old action; an unknown GUID gives a bare action.
    TActionEx* rebuilt = CreateActionOfActionItem(action, &form, &list, {}, "unknown");
    // From here on the pointer named action is dangling, since the call above freed the object.
    // The row isn't bound again because the GUID passed belongs to no row.
    EXPECT_EQ(item->Action(), nullptr);
    // One action in the list means the old one left it when it was freed.
    EXPECT_EQ(list.ActionCount(), 1);
    EXPECT_EQ(list.Actions(0), rebuilt);
    EXPECT_TRUE(rebuilt->Caption().isEmpty());
}

namespace {

// A bar of the component layer as far as the toolbar table sees it.
class TBarProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(korvanta::TFont* Font READ Font)
    Q_PROPERTY(bool Visible MEMBER Visible)

public:
    // The property can only be read, but it hands out a pointer to the font itself, so the table
    // can change the font in place.
    TFont* Font() { return &font; }
    int Color = 0;
    bool Visible = true;
    TFont font;
};

} // namespace

TEST(ToolBarTable, AChangedLookReachesTheBoundBarAndCountsAsAChange) {
    TToolBarItems table;
    TBarProbe bar;
    table.SetToolBar(&bar);
    // Reset after binding, so that only the setters below can raise the flag. It is checked once
    // after all of them.
    table.Changed = false;
    table.SetToolBarColor(0x123456);
    table.SetToolBarFontColor(0xFF);
    table.SetToolBarFontSize(12);
    table.SetToolBarFontName(QStringLiteral("Verdana"));
    table.SetToolBarFontBold(true);
    table.SetToolBarFontItalic(true);
    table.SetVisible(false);
    EXPECT_TRUE(table.Changed);
    EXPECT_EQ(bar.Color, 0x123456);
    EXPECT_EQ(bar.font.Color(), 0xFF);
    EXPECT_EQ(bar.font.Size(), 12);
    EXPECT_EQ(bar.font.Name(), QStringLiteral("Verdana"));
    // Bold and italic are separate setters on one set of styles, so the second must add to the
    // first. Clearing bold below must likewise leave italic in place.
    EXPECT_EQ(bar.font.Style(), vcl::TFontStyle::fsBold | vcl::TFontStyle::fsItalic);
    EXPECT_FALSE(bar.Visible);
    table.SetToolBarFontBold(false);
    EXPECT_EQ(bar.font.Style(), vcl::TFontStyles(vcl::TFontStyle::fsItalic));

    // Going back to the defaults has to reach the bound bar too: it was hidden and coloured by the
    // setters above and must now be visible with the values of a new table.
    table.Initialisize();
    EXPECT_EQ(bar.Color, 0xEDF5FB);
    EXPECT_TRUE(bar.Visible);
    EXPECT_EQ(bar.font.Name(), QStringLiteral("Ms Sans Serif"));

    // An object without those properties gets none added.
    QObject other;
    table.SetToolBar(&other);
    // In Qt, setting a property by a name the object doesn't declare creates a dynamic property,
    // so the name has to be checked before the value is written.
    table.SetToolBarColor(1);
    EXPECT_TRUE(other.dynamicPropertyNames().isEmpty());
}

TEST(ToolBarTable, LooksUpRowsAndClearingCountsAsAChange) {
    TToolBarItems table;
    TToolBarItem* row = table.Add();
    row->SetName("tbSend");
    row->SetCaption("Senden");
    row->SetActionGUID("A1");
    row->SetShortCutGUID("G1");
    row->SetShortCut(0x4059);
    EXPECT_EQ(table.IndexOfName("TBSEND"), 0);
    EXPECT_EQ(table.IndexOfCaption("senden"), 0);
    EXPECT_EQ(table.IndexOfShortCut(QStringLiteral("strg+y")), 0);
    EXPECT_EQ(table.IndexOfShortCut(QString()), -1);
    EXPECT_EQ(table.FindToolBarItemOverActionGUID("a1"), row);
    // The row is found by its shortcut GUID without case, and the empty old shortcut doesn't
    // prevent the change.
    EXPECT_TRUE(table.ChangeShortOverShortCutGUID("g1", {}, QStringLiteral("F2")));
    // The function keys are numbered from 0x70 for F1, so F2 without modifiers is 0x71.
    EXPECT_EQ(row->ShortCut(), 0x71);
    // Filling the row may have raised the flag already, so it is reset to show what Clear alone
    // does.
    table.Changed = false;
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_TRUE(table.Changed);
}

// ---- ChangeActionValue ------------------------------------------------------------------------------

namespace {

// One value to copy and the state expected afterwards, used for both the menu and the toolbar.
struct ActionValueCase {
    TActionWatValue wat;
    // The fields of the entry afterwards: caption, hint, Methode, picture, checked, enabled,
    // visible, shortcut, shortcut GUID.
    const char* entry;
};

// gtest finds this function by the type of its argument. Without it a failing case would be
// printed as raw bytes.
void PrintTo(const ActionValueCase& c, std::ostream* os) {
    *os << int(c.wat);
}

// Works for menu entries and toolbar rows alike because both have these getters. The shortcut is
// written in hex, and a fresh menu entry gives "///-1/0/1/1/0/": three empty texts, no picture,
// not checked, enabled, visible, shortcut 0 and no GUID.
template <class TEntry> QString actionValueDump(const TEntry& e) {
    return QStringList{e.Caption().toQString(),      e.Hint().toQString(),
                       e.Methode().toQString(),      QString::number(e.ImageIndex()),
                       QString::number(e.Checked()), QString::number(e.Enabled()),
                       QString::number(e.Visible()), QString::number(e.ShortCut(), 16),
                       e.ShortCutGUID().toQString()}
        .join(u'/');
}

// The source's values all differ from a new entry's.
void fillActionValueSource(TActionItem& source) {
    source.SetGUID("ACT");
    source.SetCaption("C");
    source.SetHint("H");
    source.SetDescription("D");
    source.SetMethode("M");
    source.SetImageIndex(7);
    source.SetChecked(true);
    source.SetEnabled(false);
    source.SetVisible(false);
    source.SetShortCut(0x4059);
    source.SetShortCutGUID("G");
}

// Both tests below run over the same list of cases, so the menu and the toolbar are held to the
// same results.
class ChangeActionValueCase : public ::testing::TestWithParam<ActionValueCase> {};

} // namespace

TEST_P(ChangeActionValueCase, TheMenuEntryTakesOnlyTheNamedValue) {
    TActionItems actions;
    TActionItem* source = actions.Add();
    fillActionValueSource(*source);
    TMainMenuItems menu;
    // The entry sits in a child list of another entry, so the change must search the tree and not
    // just the first level.
    TSubMenuItem* entry = addSub(addSub(menu.Add()->SubMenuItems(), "S")->ChildSubMenuItems(), "T");
    entry->SetActionGUID("ACT");
    TSubMenuItem* otherCase = addSub(menu.Items(0)->SubMenuItems(), "U");
    otherCase->SetActionGUID("act");
    menu.ChangeActionValue(source, GetParam().wat);
    EXPECT_EQ(actionValueDump(*entry).toStdString(), GetParam().entry);
    // The menu finds its entry by the exact GUID.
    EXPECT_EQ(actionValueDump(*otherCase).toStdString(), "///-1/0/1/1/0/");
}

TEST_P(ChangeActionValueCase, TheToolBarRowTakesOnlyTheNamedValue) {
    TActionItems actions;
    TActionItem* source = actions.Add();
    fillActionValueSource(*source);
    TToolBarItems toolBar;
    TToolBarItem* row = toolBar.Add();
    // Set by hand so that the row starts like a new menu entry and the same expected strings fit
    // both tests.
    row->SetImageIndex(-1);
    // Differs in case from the source's "ACT". The toolbar still has to find the row, while the
    // menu passes over such an entry.
    row->SetActionGUID("act");
    toolBar.ChangeActionValue(source, GetParam().wat);
    EXPECT_EQ(actionValueDump(*row).toStdString(), GetParam().entry);
}

// Each case differs from a fresh entry only in the named value, with two special ones. The
// description changes nothing in the dump, which has no field for it, and the shortcut brings its
// GUID along, giving "4059/G". Nine cases for two tests make 18 runs.
INSTANTIATE_TEST_SUITE_P(AllNine, ChangeActionValueCase,
                         ::testing::Values(ActionValueCase{TActionWatValue::awvCaption, "C///-1/0/1/1/0/"},
                                           ActionValueCase{TActionWatValue::awvHint, "/H//-1/0/1/1/0/"},
                                           ActionValueCase{TActionWatValue::awvDescription, "///-1/0/1/1/0/"},
                                           ActionValueCase{TActionWatValue::awvMethode, "//M/-1/0/1/1/0/"},
                                           ActionValueCase{TActionWatValue::awvImageIndex, "///7/0/1/1/0/"},
                                           ActionValueCase{TActionWatValue::awvChecked, "///-1/1/1/1/0/"},
                                           ActionValueCase{TActionWatValue::awvEnabled, "///-1/0/0/1/0/"},
                                           ActionValueCase{TActionWatValue::awvVisible, "///-1/0/1/0/0/"},
                                           ActionValueCase{TActionWatValue::awvShortCut,
                                                           "///-1/0/1/1/4059/G"}));

#include "ItemTablesTest.moc"
