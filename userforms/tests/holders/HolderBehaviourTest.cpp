// What the holders do beyond their records: the stream form of single holders and of a whole
// control tree, the setter rules, the fixed answers and the member lines for the code editor.
#include "Languages.h"
#include "ProbeHolder.h"
#include "ReportRecorder.h"
#include "ScriptTestSupport.h"
#include "WordLists.h"
#include "holders/HolderClasses.h"
#include "holders/UserCheckBoxObj.h"
#include "holders/UserEditObj.h"
#include "holders/UserImageObj.h"
#include "holders/UserLabelObj.h"
#include "holders/UserListBoxObj.h"
#include "holders/UserPaintBoxObj.h"
#include "holders/UserPanelObj.h"
#include "holders/UserTVObj.h"
#include "holders/UserTimerObj.h"
#include "interpreter/InterCommands.h"
#include "model/AutoFill.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "stream/TypeInfo.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta::test {

// An on-screen control with a text, as a label's.
class TCaptionControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)

public:
    // The MEMBER property lets code set this field by name through the meta-object, without a
    // setter or a signal. It is public so that a test can read back what arrived.
    QString Caption;
};

} // namespace korvanta::test

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Fixed so that the expected bytes can be written down in advance. The half is exact in binary, so
// no rounding can make the two sides differ.
constexpr double Created = 46000.5;
// Thirty-two characters, given both to the holder and to the expected bytes. A GUID that varied
// from run to run could not be compared with a prepared record.
const QByteArray Guid = "0123456789ABCDEF0123456789ABCDEF";

// A binding that creates nothing and copies nothing: only the writes of single properties act.
class TWriteOnlyBinding : public THolderBinding {
public:
    // Yields no control, so a test that wants one creates it itself and hands it over with
    // SetControl.
    QObject* CreateControl(TUserBaseObj&, QObject*, QObject*) override { return nullptr; }
    void CopySelfToControl(TUserBaseObj&, QObject&) override {}
    void CopyControlToSelf(TUserBaseObj&, QObject&) override {}
    void DeleteControl(TUserBaseObj&, QObject&) override {}
    AnsiString GetValue(const TUserBaseObj&, QObject&) override { return AnsiString("NoValue"); }
};

// Builds a holder through the factory of its kind, then overwrites creation time and GUID with the
// constants above, so that two holders of one kind save the same bytes until a test changes a
// property. The caller owns the result. Kind must have a factory, which is why loops over the
// numbers ask HasHolderKind first.
std::unique_ptr<TUserBaseObj> makeHolder(TObjType Kind) {
    auto holder = std::unique_ptr<TUserBaseObj>(HolderClassFactories()[Kind](nullptr));
    holder->SetCreated(Created);
    holder->SetGUID(AnsiString::fromBytes(Guid));
    return holder;
}

// Returns the raw bytes of the stream form, so that they can be compared with a hand-built record
// or fed to loadFrom.
QByteArray savedAt0(TStreamableClass& Object) {
    return Object.SaveToString().bytes();
}

// Passes on the success flag, since a refused record is an expected outcome in some tests and must
// not fail here.
bool loadFrom(TStreamableClass& Object, const QByteArray& Bytes) {
    return Object.LoadFromString(AnsiString::fromBytes(Bytes));
}

class Holders : public TScriptTest {
protected:
    // GoogleTest builds a new fixture for each test, so a test sees the reports recorded during
    // its own run and not those of an earlier one.
    TReportRecorder reports;
};

// ---- golden bytes, written by hand from the records -----------------------------------------------

QByteArray labelBytes(const QByteArray& Caption) {
    // The record is positional: values carry no names, so the order of the calls below is the
    // format itself. Moving, adding or dropping one shifts whatever follows it. Switches are
    // written as whole integers, 0 or 1.
    TBlockBytes b;
    b.Block([&](TBlockBytes& B) {
        // The last argument adds the auto-fill part to the common properties; the timer leaves it
        // out.
        FreshUserBaseObjBytes(B, Created, Guid, true);
        B.Str(Caption)              // Caption
            .I32(1)                 // AutoSize
            .I32(1)                 // Transparent
            .I32(0)                 // Alignment: taLeftJustify
            .I32(0)                 // WordWrap
            .I32(0)                 // MouseAnimated
            .Str("")                // FocusControl
            .I32(0)                 // Layout: tlTop
            .I32(1);                // ShowAccelChar
        // A fresh label has no event code, yet each event still takes its place in the record as
        // an empty program.
        for (int i = 0; i < 5; ++i) // OnClick, OnDblClick, OnMouseDown, OnMouseMove, OnMouseUp
            B.EmptyProgram();
    });
    return b.Bytes;
}

TEST_F(Holders, ALabelStoresTheCommonPropertiesItsOwnAndFivePrograms) {
    auto label = makeHolder(otLabel);
    // Only the caption is set, so the comparison also pins the default of each other property in
    // the record. Hex on both sides keeps a mismatch readable.
    static_cast<TUserLabelObj&>(*label).SetCaption(AnsiString("Name:"));
    EXPECT_EQ(savedAt0(*label).toHex(), labelBytes("Name:").toHex());

    auto read = makeHolder(otLabel);
    // Reads hand-written bytes with a different caption rather than the bytes just saved, so an
    // error made alike in writing and reading cannot cancel itself out.
    ASSERT_TRUE(loadFrom(*read, labelBytes("Befund")));
    EXPECT_EQ(static_cast<TUserLabelObj&>(*read).Caption(), AnsiString("Befund"));
}

QByteArray timerBytes() {
    TBlockBytes b;
    b.Block([](TBlockBytes& B) {
        FreshUserBaseObjBytes(B, Created, Guid); // the common Enabled is True, no auto-fill
        B.I32(250)                               // Interval (the placeholder reference is not written)
            .I32(1);                             // the timer's own Enabled
        B.EmptyProgram();                        // OnTimer
    });
    return b.Bytes;
}

TEST_F(Holders, ATimerStoresItsOwnEnabledBesideTheCommonOne) {
    auto timer = makeHolder(otTimer);
    auto& own = static_cast<TUserTimerObj&>(*timer);
    // The interval and the timer's own switch must match the 250 and the 1 written out in
    // timerBytes.
    own.SetInterval(250);
    own.SetTimerEnabled(true);
    EXPECT_EQ(savedAt0(*timer).toHex(), timerBytes().toHex());

    auto read = makeHolder(otTimer);
    ASSERT_TRUE(loadFrom(*read, timerBytes()));
    EXPECT_TRUE(read->Enabled());
    EXPECT_TRUE(static_cast<TUserTimerObj&>(*read).TimerEnabled());

    // A copy keeps them apart too, and scripts reach the timer's own by name.
    auto copy = makeHolder(otTimer);
    // Starts from the opposite value: the common switch can only be true after Assign if Assign
    // really copied it.
    copy->SetEnabled(false);
    copy->Assign(timer.get());
    EXPECT_TRUE(copy->Enabled());
    EXPECT_TRUE(static_cast<TUserTimerObj&>(*copy).TimerEnabled());
    // Now the two switches differ, the common one True and the timer's own False. The 0 read by
    // name therefore proves that "Enabled" finds the timer's own.
    own.SetTimerEnabled(false);
    EXPECT_EQ(GetOrdProp(timer.get(), *FindPropInfo(timer->metaObject(), u"Enabled")), 0);
}

// The layout record is passed in as the grid saved it, so this form checks its place between the
// switches and the columns, not its content. Its first four bytes are cut off because Block writes
// that lead again around the rest.
QByteArray gridBytes(const QByteArray& RegistryBlock) {
    TBlockBytes b;
    b.Block([&](TBlockBytes& B) {
        FreshUserBaseObjBytes(B, Created, Guid, true);
        B.Str("")                    // BackgroundFilename (the grid reference is not written)
            .I32(0)                  // BackgroundXOffset
            .I32(0)                  // BackgroundYOffset
            .I32(1)                  // BorderStyle: bsSingle
            .I32(0)                  // DefaultNodeHeight
            .I32(0)                  // Indent
            .I32(0)                  // Margin
            .I32(0)                  // Editable
            .I32(0);                 // GridExtensions
        // Ten switches in a row, each off in a fresh grid. A new switch in this group needs the
        // count raised, or the records after it no longer line up.
        for (int i = 0; i < 10; ++i) // selection, grid-line and header switches
            B.I32(0);
        // The layout record as it stores itself, at its place.
        B.Block([&](TBlockBytes& R) { R.Bytes.append(RegistryBlock.mid(4)); });
        B.I32(0); // UserColumnFields: no columns
        // A list is its count followed by one block per element. The row below does the same with
        // its cells, so the blocks nest: grid, row, cell.
        B.I32(1); // UserRows: one row
        B.Block([](TBlockBytes& R) {
            R.I32(0); // IntegerA
            R.I32(2); // UserCells: two cells
            // The same two texts, in the same order, that the test puts into its cells.
            for (const char* text : {"7", "Glukose"}) {
                R.Block([text](TBlockBytes& C) {
                    // Cell texts go out with UStr from a QString, unlike the caption of a label,
                    // which is written with Str from bytes. The two forms are not interchangeable
                    // here.
                    C.I32(0)                           // IntegerA
                        .UStr(QString::fromUtf8(text)) // Item
                        .UStr({})                      // Formel
                        .I32(1)                        // CellType: uftString
                        .I32(1)                        // Color: none
                        .I32(1)                        // BackColor: none
                        .I32(0)                        // FontStyle
                        .I32(0)                        // CellHelpComponent
                        .I32(0)                        // ReadOnly
                        .I32(-1)                       // ImageIndex
                        .I32(0)                        // BorderLines
                        .I32(0)                        // BorderLineColor
                        .I32(0)                        // BorderLineStyle
                        .I32(1);                       // BorderLineWidth
                });
            }
            // The row's own values follow its cells, so a reader has to get through the cells
            // before it reaches them.
            R.I32(0).I32(0).I32(0).I32(0).UStr({}); // Checked, Selected, BackColor, ForeColor, ForeignKey
        });
        B.I32(1)      // DirectInput
            .I32(1)   // ShowCellHint
            .I32(0)   // SwitchRowColor
            .I32(1)   // ShowIcons
            .I32(0)   // CheckedMode
            .I32(0)   // CheckType: ctNone
            .I32(1)   // DragDrop
            .I32(0)   // WantSortColumns
            .I32(0)   // SortDirection
            .I32(0)   // WantFixedColumn
            .I32(0)   // HideSumNode
            .I32(0)   // AllowReceiptsAndExpenses
            .Str(""); // ImageListName
        // As with the label, events without code are still written, here 27 of them, ahead of the
        // last value of the record.
        for (int i = 0; i < 27; ++i)
            B.EmptyProgram();
        B.I32(0); // DataFillType: dftManual
    });
    return b.Bytes;
}

TEST_F(Holders, AGridStoresItsRowsAndCellsAfterItsLayoutAndColumns) {
    auto holder = makeHolder(otTV);
    auto& grid = static_cast<TUserTVObj&>(*holder);
    // One row with two cells matches the counts 1 and 2 in gridBytes.
    TUserRow* row = grid.UserRows()->Add();
    row->UserCells()->Add()->SetItem(QStringLiteral("7"));
    row->UserCells()->Add()->SetItem(QStringLiteral("Glukose"));
    // Saved separately from the same grid, so that the expected record contains exactly the layout
    // this grid has.
    const QByteArray registry = savedAt0(*grid.VirtualStringTreeRegistry());
    EXPECT_EQ(savedAt0(grid).toHex(), gridBytes(registry).toHex());

    auto read = makeHolder(otTV);
    ASSERT_TRUE(loadFrom(*read, gridBytes(registry)));
    const TUserRows* rows = static_cast<TUserTVObj&>(*read).UserRows();
    // Stops the test when the count is wrong, because the lines below access the row and its cells
    // by index.
    ASSERT_EQ(rows->Count(), 1);
    ASSERT_EQ(rows->GetItem(0)->UserCells()->Count(), 2);
    EXPECT_EQ(rows->GetItem(0)->UserCells()->GetItem(1)->Item(), QStringLiteral("Glukose"));
}

TEST_F(Holders, BytesCutShortAreRefusedAndChangeNothing) {
    auto label = makeHolder(otLabel);
    static_cast<TUserLabelObj&>(*label).SetCaption(AnsiString("alt"));
    const QByteArray whole = labelBytes("neu");
    // Three bytes are missing at the very end, behind the caption, so "neu" is still complete in
    // what is read. That the label keeps "alt" shows that values read before the failure do not
    // stay in the holder.
    EXPECT_FALSE(loadFrom(*label, whole.left(whole.size() - 3)));
    EXPECT_EQ(static_cast<TUserLabelObj&>(*label).Caption(), AnsiString("alt"));
    // A refusal is visible twice: as the false result and as a recorded exception report naming
    // the end of the block.
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("Blockende")));
}

// ---- a whole control tree ----------------------------------------------------------------------

QByteArray savedTree(TUserControls& Tree) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A failed save marks the calling test as failed but does not stop it; the caller then gets
    // whatever was written so far.
    EXPECT_TRUE(Tree.SaveToStream(buffer));
    return buffer.data();
}

TEST_F(Holders, ATreeWithEveryKindComesBackByteForByte) {
    TUserControls tree;
    // The numbers of the kinds have gaps, so each one is asked for before it is used.
    for (int kind = otLabel; kind < ObjTypeCount; ++kind) {
        if (!HasHolderKind(kind))
            continue;
        TUserControl* control = tree.Add();
        // Choosing the type is what gives the control its holder; O() is used only after this
        // step.
        control->SetObjType(TObjType(kind));
        ASSERT_NE(control->O(), nullptr) << kind;
        // The name carries the number of the kind, so kind 2 becomes "K2", which is looked up
        // after loading.
        control->O()->SetName(AnsiString(QStringLiteral("K%1").arg(kind)));
    }
    // Panel › page control › tab sheet › edit.
    TUserControl* panel = tree.Add();
    // This second panel comes after the 31 controls of the loop and so has index 31. The nested
    // controls below it belong to their parents' lists.
    panel->SetObjType(otPanel);
    TUserControl* pages = panel->ChildUserControls()->Add();
    pages->SetObjType(otPageControl);
    TUserControl* sheet = pages->ChildUserControls()->Add();
    sheet->SetObjType(otTabSheet);
    TUserControl* edit = sheet->ChildUserControls()->Add();
    edit->SetObjType(otEdit);
    static_cast<TUserEditObj*>(edit->O())->SetText(AnsiString("innen"));

    const QByteArray first = savedTree(tree);
    TUserControls read;
    QBuffer buffer;
    // The data must be set before the buffer is opened, as QBuffer ignores setData while it is
    // open.
    buffer.setData(first);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(read.LoadFromStream(buffer));
    // 31 kinds plus the extra panel. Only the top level counts; page control, tab sheet and edit
    // are not included. A new kind changes this number and the index 31 below.
    EXPECT_EQ(read.Count(), 32);
    const TUserControl* readEdit = read.FullIndexOfName(QStringLiteral("K2"));
    ASSERT_NE(readEdit, nullptr);
    EXPECT_EQ(read.Items(31)
                  ->ChildUserControls()
                  ->Items(0)
                  ->ChildUserControls()
                  ->Items(0)
                  ->ChildUserControls()
                  ->Items(0)
                  ->ObjType(),
              otEdit);
    // Saving the loaded tree again compares every stored value at once, including the text of the
    // innermost edit, without naming the properties one by one.
    EXPECT_EQ(savedTree(read), first);
    // Checked before the cut load below, so it speaks for the complete round trip alone.
    EXPECT_TRUE(reports.Reports().empty());

    // Cut short, the tree keeps what it held.
    QBuffer cut;
    // Half of the bytes ends within the tree, so loading has to fail after a part may already have
    // been read.
    cut.setData(first.left(first.size() / 2));
    cut.open(QIODevice::ReadOnly);
    EXPECT_FALSE(read.LoadFromStream(cut));
    EXPECT_EQ(savedTree(read), first);
}

// ---- setters -------------------------------------------------------------------------------------

struct TSetterCase {
    const char* Name;
    TObjType Kind;
    // Runs before OnChange is attached, so changes made while preparing are not counted.
    std::function<void(TUserBaseObj&)> Prepare;
    std::function<void(TUserBaseObj&)> Set;
    // The exact number expected: a setter that notified twice would fail just like one that stayed
    // silent.
    int Notifications;
};

// Wraps an action on a concrete holder class so that cases of different classes fit into one
// table. T has to be named at the call, as it cannot be deduced from a lambda. The cast is
// unchecked: T must be the class that belongs to the Kind of the same case.
template <class T> std::function<void(TUserBaseObj&)> on(std::function<void(T&)> Action) {
    return [Action](TUserBaseObj& Holder) { Action(static_cast<T&>(Holder)); };
}

TEST_F(Holders, SettersNotifyExceptWhereTheRecordSaysOtherwise) {
    const auto none = [](TUserBaseObj&) {};
    const auto checked = vcl::TCheckBoxState::cbChecked;
    // The pairs show the rules. MaxLength starts at 0, so setting 0 is silent and 5 notifies once.
    // On a checked box, SetChecked(true) notifies although nothing changes, while SetState with
    // the same state does not.
    const TSetterCase cases[] = {
        {"label Caption", otLabel, none, on<TUserLabelObj>([](auto& H) { H.SetCaption(AnsiString("x")); }),
         0},
        {"edit Text", otEdit, none, on<TUserEditObj>([](auto& H) { H.SetText(AnsiString("x")); }), 0},
        {"edit MaxLength unchanged", otEdit, none, on<TUserEditObj>([](auto& H) { H.SetMaxLength(0); }), 0},
        {"edit MaxLength new", otEdit, none, on<TUserEditObj>([](auto& H) { H.SetMaxLength(5); }), 1},
        {"Checked on a checked box", otCheckBox, on<TUserCheckBoxObj>([=](auto& H) { H.SetState(checked); }),
         on<TUserCheckBoxObj>([](auto& H) { H.SetChecked(true); }), 1},
        {"State unchanged", otCheckBox, on<TUserCheckBoxObj>([=](auto& H) { H.SetState(checked); }),
         on<TUserCheckBoxObj>([=](auto& H) { H.SetState(checked); }), 0},
        {"image PlaceHolder1", otImage, none, on<TUserImageObj>([](auto& H) { H.SetPlaceHolder1(7); }), 0},
        {"paint box PlaceHolder4", otPaintBox, none,
         on<TUserPaintBoxObj>([](auto& H) { H.SetPlaceHolder4(AnsiString("x")); }), 0},
        {"image AutoSize", otImage, none, on<TUserImageObj>([](auto& H) { H.SetAutoSize(true); }), 1},
        {"list Text", otListBox, none, on<TUserListBoxObj>([](auto& H) { H.SetText(AnsiString("a")); }), 1},
        {"timer Enabled", otTimer, none, on<TUserTimerObj>([](auto& H) { H.SetTimerEnabled(true); }), 1},
    };
    for (const TSetterCase& c : cases) {
        // A new holder for each case, so that no case inherits values from the one before.
        auto holder = makeHolder(c.Kind);
        c.Prepare(*holder);
        int notifications = 0;
        holder->OnChange = [&notifications](QObject*) { ++notifications; };
        c.Set(*holder);
        EXPECT_EQ(notifications, c.Notifications) << c.Name;
    }
}

TEST_F(Holders, ARowsFontSwitchesActOnEveryCellSilently) {
    TUserRows rows;
    TUserRow* row = rows.Add();
    // Without cells the switch has nothing to act on and is not remembered: the row keeps no font
    // style of its own, and the answer stays False.
    row->SetFontBold(true);
    EXPECT_FALSE(row->FontBold());
    row->UserCells()->Add();
    // Starts in italics, so that both calls below have an effect on it: italic becomes bold and
    // italic, then bold alone.
    row->UserCells()->Add()->SetFontStyle(vcl::TFontStyle::fsItalic);
    int notifications = 0;
    // Attached after the cells exist, so that adding them does not enter the count.
    rows.OnChange = [&notifications](QObject*) { ++notifications; };
    row->SetFontBold(true);
    row->SetFontItalic(false);
    EXPECT_TRUE(row->FontBold());
    EXPECT_FALSE(row->FontItalic());
    EXPECT_EQ(row->UserCells()->GetItem(1)->FontStyle(), vcl::TFontStyles(vcl::TFontStyle::fsBold));
    EXPECT_EQ(notifications, 0);
    // An edited cell reaches the list through its row.
    row->UserCells()->GetItem(0)->SetItem(QStringLiteral("x"));
    EXPECT_EQ(notifications, 1);
}

TEST_F(Holders, NestedChangesReachTheHolderExceptThePanelsBackground) {
    auto grid = makeHolder(otTV);
    TUserCell* cell = static_cast<TUserTVObj&>(*grid).UserRows()->Add()->UserCells()->Add();
    int notifications = 0;
    // Attached after the row and the cell were added, so only the three statements below count.
    // Adding the column notifies once and naming it once more, which makes four in all.
    grid->OnChange = [&notifications](QObject*) { ++notifications; };
    cell->SetItem(QStringLiteral("8"));
    static_cast<TUserTVObj&>(*grid).UserColumnFields()->Add()->SetName(QStringLiteral("Wert"));
    grid->AutoFill()->SetAutoCalc(false);
    // The cell, the new column and its name, the auto-fill setting.
    EXPECT_EQ(notifications, 4);

    auto panel = makeHolder(otPanel);
    auto& own = static_cast<TUserPanelObj&>(*panel);
    // The background starts hidden, so SetShow(true) below is a real change; the silence after it
    // is not due to an unchanged value.
    EXPECT_FALSE(own.Background()->Show());
    EXPECT_EQ(own.Background()->ImageMode(), graphics::TImageMode::imImage);
    // The counter is shared with the grid's handler and still stands at 4, so it has to start over
    // for the panel.
    notifications = 0;
    panel->OnChange = [&notifications](QObject*) { ++notifications; };
    own.Background()->SetShow(true);
    EXPECT_EQ(notifications, 0);
    // The counterpart to the background: a nested object of the same panel whose change does get
    // through, which proves that the handler is attached.
    own.RoundRect()->SetCornerSize(12);
    EXPECT_EQ(notifications, 1);
}

TEST_F(Holders, CheckedIsTheStateAndAfterLoadingTheStateDecides) {
    auto holder = makeHolder(otCheckBox);
    auto& box = static_cast<TUserCheckBoxObj&>(*holder);
    // Grayed is the telling state, because a Boolean cannot express it: Checked is False here just
    // as for an unchecked box. If Checked decided after loading, the grayed state would be lost.
    box.SetState(vcl::TCheckBoxState::cbGrayed);
    EXPECT_FALSE(box.Checked());
    const QByteArray grayed = savedAt0(box);

    auto read = makeHolder(otCheckBox);
    ASSERT_TRUE(loadFrom(*read, grayed));
    EXPECT_EQ(static_cast<TUserCheckBoxObj&>(*read).State(), vcl::TCheckBoxState::cbGrayed);
}

TEST_F(Holders, ALabelCaptionGoesStraightToItsControl) {
    // The registry of bindings outlives this test, so the entry is removed again at the end.
    HolderBindings().Register(otLabel, std::make_unique<TWriteOnlyBinding>());
    auto holder = makeHolder(otLabel);
    TCaptionControl control;
    holder->SetControl(&control);
    int notifications = 0;
    holder->OnChange = [&notifications](QObject*) { ++notifications; };
    // The umlaut and the sharp s also check that the text survives the way from AnsiString to the
    // control's QString property.
    static_cast<TUserLabelObj&>(*holder).SetCaption(AnsiString("Größe:"));
    EXPECT_EQ(control.Caption, QStringLiteral("Größe:"));
    EXPECT_EQ(notifications, 0);
    // The holder lets go of the control first, while the binding is still registered and the
    // control still exists. Clearing the registry comes after that.
    holder->SetControl(nullptr);
    HolderBindings().Clear();
}

// ---- fixed answers -------------------------------------------------------------------------------

struct TAnswerCase {
    // The cast-free checks below need only the kind, as each question is answered through the base
    // class.
    TObjType Kind;
    const char* DefaultProperty;
    bool CanBeParent;
    // The word list ("L" for Library, "A" for Application) and number of the component name.
    char List;
    // The number counts within the list chosen by List; the same number in the other list is a
    // different entry.
    int Word;
};

TEST_F(Holders, FixedAnswersAndNoValueWithoutControl) {
    const TAnswerCase cases[] = {
        {otLabel, "Caption", false, 'L', 374},        {otEdit, "Text", false, 'L', 375},
        {otRichEdit, "Text", false, 'L', 398},        {otDateTimePicker, "Date", false, 'A', 1838},
        {otRXSpin, "Value", false, 'A', 1892},        {otCurrency, "Value", false, 'A', 1893},
        {otCheckBox, "Checked", false, 'A', 1894},    {otButton, "Caption", false, 'L', 394},
        {otListBox, "ItemIndex", false, 'A', 1891},   {otCombobox, "ItemIndex", false, 'A', 1836},
        {otImage, "FileName", true, 'L', 380},        {otPaintBox, "FileName", false, 'L', 1079},
        {otPanel, "Caption", true, 'A', 1890},        {otCoolBar, "AutoSize", true, 'A', 3761},
        {otWebBrowser, "Width", true, 'A', 3827},     {otImageList, "Width", false, 'A', 3766},
        {otPopupMenu, "MenuItems", false, 'A', 3783}, {otActionList, "Actions", false, 'A', 3795},
        {otTimer, "Interval", false, 'A', 3811},      {otSplitter, "MinSize", false, 'A', 562},
        {otRadioGroup, "Caption", false, 'A', 1896},  {otGroupBox, "Caption", true, 'A', 1897},
        {otStatusBar, "SimpleText", true, 'A', 1860}, {otPageControl, "ActivePageIndex", true, 'A', 1852},
        {otTabSheet, "Caption", true, 'A', 1895},     {otGauge, "Progress", false, 'A', 1868},
        {otToolBar, "Caption", true, 'A', 1862},      {otToolButton, "Caption", false, 'A', 1864},
        {otScrollBoxEx, "FileName", true, 'A', 1889}, {otTV, "Cell(0,0)", false, 'L', 301},
        {otChart, "Series(0)", true, 'L', 299},
    };
    // The kind is printed with each failure, since one loop covers the whole table.
    for (const TAnswerCase& c : cases) {
        auto holder = makeHolder(c.Kind);
        EXPECT_EQ(holder->DefaultProperty(), AnsiString(c.DefaultProperty)) << c.Kind;
        EXPECT_EQ(holder->CanBeParent(), c.CanBeParent) << c.Kind;
        // The expected name is looked up in the word list instead of being spelled out, so the
        // test fixes which entry is used and not its wording.
        const QString word = Gw(c.List == 'L' ? LibraryLanguages() : ApplicationLanguages(), c.Word);
        EXPECT_EQ(holder->DefaultComponentName(), AnsiString(word)) << c.Kind;
        // No control was set on this holder, so there is nothing to read a value from and the
        // fixed text comes back.
        EXPECT_EQ(holder->GetValue(), AnsiString("Error")) << c.Kind;
    }
}

// ---- member lines --------------------------------------------------------------------------------

QStringList lines(std::initializer_list<std::pair<const char*, const char*>> Members) {
    // Builds the expected lines: the keyword is translated by GetUserCommand and the suffix
    // appended unchanged, so {"add", "|Procedure"} becomes the command word for "add" followed by
    // "|Procedure".
    QStringList result;
    for (const auto& [keyword, suffix] : Members)
        result.append(GetUserCommand(QString::fromLatin1(keyword)) + QString::fromLatin1(suffix));
    return result;
}

QStringList memberLines(TObjType Kind, const QString& ExtendedClass = {}) {
    // A new holder without a control, so the result holds the kind's own lines and nothing from a
    // control.
    auto holder = makeHolder(Kind);
    QStringList strings;
    holder->GetPropertyList(strings, ExtendedClass);
    return strings;
}

TEST_F(Holders, MemberLinesOfTheKinds) {
    // These three lines appear in several kinds at different places, in the rich edit between its
    // own lines and in the check box before them. The comparisons include the order.
    const QStringList shared = lines(
        {{"refresh", "|Procedure"}, {"updateautofunction", "|Procedure"}, {"autofunction", "|String| ()"}});
    // Without a control the common list is empty: these are the kinds' own lines.
    EXPECT_EQ(memberLines(otRichEdit),
              lines({{"add", "|Procedure"}, {"clear", "|Procedure"}}) + shared +
                  lines({{"text", "|String"}, {"row", "|String"}, {"rowcount", "|Integer"}}));
    EXPECT_EQ(memberLines(otCheckBox), shared + lines({{"actionname", "|String"}}));

    // With a control its members follow, as a splitter (no lines of its own) lists them.
    TCaptionControl control;
    auto memo = makeHolder(otRichEdit);
    auto splitter = makeHolder(otSplitter);
    memo->SetControl(&control);
    splitter->SetControl(&control);
    QStringList withControl;
    memo->GetPropertyList(withControl, {});
    QStringList common;
    splitter->GetPropertyList(common, {});
    // Without this check an empty common list would let the next comparison pass without showing
    // that the control's members were added.
    ASSERT_FALSE(common.isEmpty());
    EXPECT_EQ(withControl, memberLines(otRichEdit) + common);

    // Three spellings with one expected result: the name of the extended class is matched without
    // regard to case.
    for (const char* menuItems : {"menuitems", "MenuItems", "MENUITEMS"}) {
        EXPECT_EQ(memberLines(otPopupMenu, QString::fromLatin1(menuItems)), lines({{"add", "|Integer"},
                                                                                   {"clear", "|Procedure"},
                                                                                   {"delete", "|Procedure"},
                                                                                   {"count", "|Integer"}}))
            << menuItems;
    }
    // A name the kind does not know gives an empty list, not its ordinary lines. The timer does
    // the same below.
    EXPECT_TRUE(memberLines(otPopupMenu, QStringLiteral("Anything")).isEmpty());
    EXPECT_TRUE(memberLines(otTimer, QStringLiteral("Timer1")).isEmpty());
    EXPECT_EQ(memberLines(otTimer), lines({{"interval", "|Integer"}, {"enabled", "|Boolean"}}));

    const QStringList combo = memberLines(otCombobox);
    const qsizetype fill =
        combo.indexOf(GetUserCommand(QStringLiteral("fillmonthrange")) +
                      "|Procedure(RunDate : AnsiString; MonthCount : Integer; ShortNames : Boolean)");
    // indexOf gives -1 for a missing line, and 0 would leave no line before it; the next check
    // reads the entry at fill - 1.
    ASSERT_GT(fill, 0);
    EXPECT_EQ(combo[fill - 1], GetUserCommand(QStringLiteral("deleteitem")) + "|Procedure(Index : Integer)");
    // The last four lines are the three shared ones and then "sort".
    EXPECT_EQ(combo.mid(combo.size() - 4), shared + lines({{"sort", "|Procedure"}}));
    // Every keyword the kinds name is in the keyword file.
    for (int kind = otLabel; kind < ObjTypeCount; ++kind) {
        if (HasHolderKind(kind)) {
            // A keyword that is not found shows up as this German text within the line, so
            // searching the finished lines is enough. The line itself is printed on failure.
            for (const QString& line : memberLines(TObjType(kind)))
                EXPECT_FALSE(line.contains(QStringLiteral("nicht gefunden"))) << line.toStdString();
        }
    }
}

} // namespace

#include "HolderBehaviourTest.moc"
