// Scripts reaching the words of the standard control kinds on a running window: memos, list and
// combo boxes, date pickers, gauges, splitters, buttons, page controls, and the placeholders of
// popup menus, action lists and timers, with the file words under the form's trust.
#include "UserFormScriptFixture.h"

#include "controls/ImageEx.h"
#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/NonVisibleTimerComponentHelper.h"
#include "inputs/BitBtnEx.h"
#include "inputs/DateTimePickerEx.h"
#include "inputs/ListBoxEx.h"
#include "inputs/MemoEx.h"
#include "inputs/MouseComboBox.h"
#include "interpreter/Program.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "window/ControlParser.h"

#include "ActionUtils.h"
#include "core/Action.h"
#include "core/MenuItem.h"
#include "core/Strings.h"
#include "core/Timer.h"
#include "forms/ControlCore.h"
#include "text/StringUtils.h"
#include "widgets/PageControl.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// The message of a run that ended without an error; tests compare against it when they want the
// error text in the failure output.
QString kindWordsNoError() {
    return QStringLiteral("<no error>");
}

// Places one control of each kind on a form and lets scripts work on them by name, then checks the
// script's globals and the controls themselves. Expected failures are told apart by number, 35 for
// a word that is unknown or not allowed in that direction and 103 for a file refused to an
// untrusted form, or by the text of a list's index error. Events the window would run end up in
// calls, so a click or an executed action is checked by the text of its call.
class ControlParserKindWordsTest : public TUserFormScriptTest {
protected:
    // Runs while the form's model is built. Only the holders of the menu and the action list are
    // kept, because two tests set handler sources on them; other controls are found by name in the
    // running window.
    void AddControls(TUserControls* Top) override {
        AddHolder(Top, otRichEdit, "Memo1", QRect(8, 320, 200, 90));
        AddHolder(Top, otListBox, "List1", QRect(220, 320, 140, 90));
        AddHolder(Top, otCombobox, "Combo1", QRect(372, 320, 140, 24));
        AddHolder(Top, otDateTimePicker, "Picker1", QRect(372, 352, 140, 24));
        AddHolder(Top, otGauge, "Gauge1", QRect(372, 384, 140, 24));
        AddHolder(Top, otSplitter, "Splitter1", QRect(520, 320, 4, 90));
        AddHolder(Top, otButton, "Btn1", QRect(530, 320, 100, 28));
        AddHolder(Top, otPageControl, "Page1", QRect(530, 352, 160, 100));
        AddHolder(Top, otCurrency, "Cur1", QRect(220, 420, 100, 24));
        menu = AddHolder(Top, otPopupMenu, "Menu1", QRect(440, 8, 24, 24));
        actions = AddHolder(Top, otActionList, "Actions1", QRect(470, 8, 24, 24));
        AddHolder(Top, otTimer, "Timer1", QRect(500, 8, 24, 24));
        AddHolder(Top, otImage, "Pic1", QRect(640, 8, 40, 30));
    }

    // The base has to come first, since it provides the window whose hook is set here. The hook
    // stores the call's text and its appendix joined together, which is what the tests search.
    void SetUp() override {
        TUserFormScriptTest::SetUp();
        window->OnEventCall = [this](const QString& Aufruf, const QString& Anhang) {
            calls.push_back(Aufruf + Anhang);
        };
    }

    // Gives null if the control is of another class than T, so the type named here must match the
    // kind added in AddControls.
    template <class T> T* ControlOf(const char* Name) const { return qobject_cast<T*>(Control(Name)); }
    // Fetched from the control on each call, so it shows the rows as the last script left them.
    TStrings& ListItems() const { return *ControlOf<userforms::TListBoxEx>("List1")->Items(); }
    // The menu's root item; its children are what a script reaches as MENUITEM(0) and so on.
    TMenuItem& MenuItems() const {
        return *ControlOf<TNonVisiblePopupMenuComponentHelper>("Menu1")->PopupMenu()->Items();
    }
    TActionList& ActionList() const {
        return *ControlOf<TNonVisibleActionListComponentHelper>("Actions1")->ActionList();
    }
    // Runs Source and expects no error.
    void RunClean(const QString& Source) {
        ASSERT_EQ(Run(Source).Message(), kindWordsNoError()) << Source.toStdString();
    }

    // One script and the text expected in one global afterwards. Scripts write the variable in
    // lower case, while Variable names it in upper case.
    struct TReadCase {
        const char* Source;
        const char* Variable;
        QString Expected;
    };
    // The cases run in order on the same window, and a read may have an effect: n = List1.ADD('d')
    // adds a row that a later ITEMCOUNT in the same list counts.
    void ExpectReads(std::initializer_list<TReadCase> Cases) {
        for (const TReadCase& c : Cases) {
            const EInterRun error = Run(QString::fromUtf8(c.Source));
            EXPECT_EQ(error.Message(), kindWordsNoError()) << c.Source;
            EXPECT_EQ(GlobalText(c.Variable), c.Expected) << c.Source;
        }
    }

    // Set in AddControls, so usable in a test body but not before the form is built.
    TUserBaseObj* menu = nullptr;
    TUserBaseObj* actions = nullptr;
    // Grows over the whole test; tests clear it right before the event they want to see.
    QStringList calls;
};

} // namespace

TEST_F(ControlParserKindWordsTest, MemoRowsAndLines) {
    // ROW(1) = 'b' replaces the existing second row x and inserts none, so three rows remain.
    RunClean(QStringLiteral(
        "Memo1.CLEAR\r\nMemo1.ADD('a')\r\nMemo1.ADD('x')\r\nMemo1.ADD('c')\r\nMemo1.ROW(1) = 'b'"));
    EXPECT_EQ(ControlOf<userforms::TMemoEx>("Memo1")->Lines()->ToStringList(),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // A memo rounds a fractional row: 0.5 + 1 is 1.5 and reaches row 2, the text c. The list box
    // below cuts the fraction off instead.
    ExpectReads({
        {"n = Memo1.ROWCOUNT", "N", QStringLiteral("3")},
        {"s = Memo1.ROW(2)", "S", QStringLiteral("c")},
        {"s = Memo1.ROW(0.5 + 1)", "S", QStringLiteral("c")},
    });
    // The rows run from 0 to 2; an index behind them ends the script with the list's own text.
    EXPECT_EQ(Run(QStringLiteral("s = Memo1.ROW(7)")).Message(),
              QStringLiteral("List index out of bounds (7)"));
    EXPECT_EQ(Run(QStringLiteral("Memo1.ROWCOUNT = 2")).Number(), 35) << "read only";
}

TEST_F(ControlParserKindWordsTest, ListBoxItemsSelectionAndAttachedTexts) {
    // Needed because the script selects two rows and expects both to stay selected.
    ControlOf<userforms::TListBoxEx>("List1")->SetMultiSelect(true);
    // ADD in an expression adds and yields the index; as a statement it adds.
    RunClean(QStringLiteral(
        "n = List1.ADD('a')\r\nList1.ADD('b')\r\nList1.ADDOBJECT('c', 'k3')\r\n"
        "List1.INDEXOBJECTTEXT(0.9) = 'k'\r\nList1.SELECTED(2) = true\r\nList1.SELECTED(1) = true"));
    EXPECT_EQ(ListItems().ToStringList(),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // 0.9 is cut to 0, so the attached text goes to the first row.
    EXPECT_EQ(ListItems().Objects(0).toString(), QStringLiteral("k")) << "index truncated";
    EXPECT_TRUE(ControlOf<userforms::TListBoxEx>("List1")->Selected(2));
    // ADD('d') yields index 3 and makes ITEMCOUNT 4 further down. SELECTTEXT(1) counts the
    // selected rows from the top: these are b and c, so 1 is c, although c was selected first.
    // FINDOBJECT('K3') finds the attached k3, as case does not matter.
    ExpectReads({
        {"n = List1.ADD('d')", "N", QStringLiteral("3")},
        {"b = List1.SELECTED(2.9)", "B", QStringLiteral("1")},
        {"b = List1.SELECTED(0)", "B", QStringLiteral("0")},
        {"n = List1.SELECTEDCOUNT", "N", QStringLiteral("2")},
        {"s = List1.SELECTTEXT(1)", "S", QStringLiteral("c")},
        {"n = List1.FINDOBJECT('K3')", "N", QStringLiteral("2")},
        {"n = List1.FINDITEM('b')", "N", QStringLiteral("1")},
        {"s = List1.INDEXOBJECTTEXT(0)", "S", QStringLiteral("k")},
        {"n = List1.ITEMCOUNT", "N", QStringLiteral("4")},
    });
    // 1.7 becomes 1. SELECTTEXT without an index then gives the text of that item, b.
    RunClean(QStringLiteral("List1.ITEMINDEX = 1.7"));
    ExpectReads({
        {"n = List1.ITEMINDEX", "N", QStringLiteral("1")},
        {"s = List1.SELECTTEXT", "S", QStringLiteral("b")},
    });
    // INSERT makes five rows, so index 4 exists and names the last one, d. Assigning TEXT then
    // replaces all rows and splits its value at the line break into p and q.
    RunClean(QStringLiteral(
        "List1.INSERT(0, 'z')\r\nList1.DELETEITEM(4)\r\nList1.TEXT = 'p' + chr(13) + chr(10) + 'q'"));
    EXPECT_EQ(ListItems().ToStringList(), QStringList({QStringLiteral("p"), QStringLiteral("q")}));
}

TEST_F(ControlParserKindWordsTest, ListBoxFailures) {
    RunClean(QStringLiteral("List1.ADD('a')\r\nList1.ADD('b')\r\nList1.ADD('c')"));
    // With three rows the valid indexes end at 2; the text names the index that was asked for.
    EXPECT_EQ(Run(QStringLiteral("List1.DELETEITEM(9)")).Message(),
              QStringLiteral("List index out of bounds (9)"));
    // SORT cannot start a statement.
    EXPECT_EQ(Run(QStringLiteral("List1.SORT")).Number(), 35);
    // The count can be read but not assigned.
    EXPECT_EQ(Run(QStringLiteral("List1.ITEMCOUNT = 1")).Number(), 35);
    // None of the refused statements touched the rows.
    EXPECT_EQ(ListItems().Count(), 3);
}

// The trusted part has to run first: it writes the file which the untrusted part is then refused.
TEST_F(ControlParserKindWordsTest, ListFilesGoThroughTheGate) {
    const QString file = dir.filePath(QStringLiteral("liste.txt"));
    RunClean(QStringLiteral("List1.ADD('eins')\r\nList1.ADD('zwei')\r\nList1.SAVETOFILE('") + file +
             QStringLiteral("')"));
    // CLEAR comes first, so the two rows can only have come from the file.
    RunClean(QStringLiteral("List1.CLEAR\r\nList1.LOADFROMFILE('") + file + QStringLiteral("')"));
    EXPECT_EQ(ListItems().ToStringList(), QStringList({QStringLiteral("eins"), QStringLiteral("zwei")}));

    // A file larger than a list may take: refused with its reason, the list as it was.
    const QString large = dir.filePath(QStringLiteral("gross.txt"));
    {
        // The block closes the file before the script opens it. Resizing gives it 20 MiB, that is
        // 20971520 bytes, without writing any content.
        QFile out(large);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(out.resize(20 * 1024 * 1024));
    }
    const EInterRun tooLarge = Run(QStringLiteral("List1.LOADFROMFILE('") + large + QStringLiteral("')"));
    EXPECT_NE(tooLarge.Message(), kindWordsNoError());
    // The reason names the file, so a user can tell which one was refused.
    EXPECT_TRUE(tooLarge.Message().contains(large)) << tooLarge.Message().toStdString();
    // Still the two rows from the first file: the refusal comes before the list is emptied.
    EXPECT_EQ(ListItems().Count(), 2);

    // An untrusted form reaches no file: InterRun 103, the list and the file untouched.
    TScopedRecordingGate gate(true);
    // The gate stays in force until the end of the test, so nothing behind it can use files
    // through a script.
    const QString refused = dir.filePath(QStringLiteral("neu.txt"));
    // This very file was loaded above, so 103 comes from the missing trust and not from the file.
    EXPECT_EQ(Run(QStringLiteral("List1.LOADFROMFILE('") + file + QStringLiteral("')")).Number(), 103);
    EXPECT_EQ(Run(QStringLiteral("List1.SAVETOFILE('") + refused + QStringLiteral("')")).Number(), 103);
    EXPECT_EQ(Run(QStringLiteral("Combo1.LOADFROMFILE('") + file + QStringLiteral("')")).Number(), 103);
    // The refusal comes before the file is created, so not even an empty one is left behind.
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_EQ(ListItems().Count(), 2);
    EXPECT_TRUE(ControlOf<userforms::TMouseComboBox>("Combo1")->Items().isEmpty());
}

TEST_F(ControlParserKindWordsTest, ComboBoxItemsAndDateLists) {
    auto* combo = ControlOf<userforms::TMouseComboBox>("Combo1");
    // ADDOBJECT in an expression yields the index of the new item, here 1. INDEXTEXT(0) = 'a'
    // renames the item x in place.
    RunClean(
        QStringLiteral("Combo1.ADD('x')\r\nn = Combo1.ADDOBJECT('y', 'k')\r\nCombo1.INDEXTEXT(0) = 'a'"));
    EXPECT_EQ(GlobalText("N"), QStringLiteral("1"));
    // The index 0.8 is cut to 0, and FINDOBJECT ignores case, both as in the list box.
    ExpectReads({
        {"s = Combo1.INDEXTEXT(0.8)", "S", QStringLiteral("a")},
        {"s = Combo1.INDEXOBJECTTEXT(1)", "S", QStringLiteral("k")},
        {"n = Combo1.FINDOBJECT('K')", "N", QStringLiteral("1")},
        {"n = Combo1.ITEMCOUNT", "N", QStringLiteral("2")},
    });
    EXPECT_EQ(Run(QStringLiteral("Combo1.YEAR = 1")).Number(), 35) << "YEAR is read only";
    EXPECT_EQ(Run(QStringLiteral("Combo1.DELETEITEM(5)")).Message(),
              QStringLiteral("List index out of bounds (5)"));

    RunClean(QStringLiteral("Combo1.FILLYEARS('01.01.2020', '31.12.2022', '01.01.2021')"));
    // The years 2020, 2021 and 2022. The two items added before are gone, otherwise there would be
    // five.
    EXPECT_EQ(combo->Items().size(), 3);
    // The third argument picks the item: 2021 is the second year of the range.
    EXPECT_EQ(combo->ItemIndex(), 1);
    // One chosen year read in three ways: as a number, as its first day, and as the text shown.
    ExpectReads({
        {"n = Combo1.YEAR", "N", QStringLiteral("2021")},
        {"s = Combo1.DATE", "S", QStringLiteral("01.01.2021")},
        {"s = Combo1.SELECTTEXT", "S", QStringLiteral("2021")},
    });
    // A text that is no date counts as 0: nothing from it, nothing selected.
    RunClean(QStringLiteral("Combo1.FILLMONTHS('01.01.2021', '01.03.2021', 'kein Datum')"));
    // January to March 2021 give three items, so an unreadable third argument does not keep the
    // list from being filled.
    EXPECT_EQ(combo->Items().size(), 3);
    EXPECT_EQ(combo->ItemIndex(), -1);
}

// Sorting moves the items, so the chosen index has to move along: Weber is chosen at 0 and must
// still be chosen at its new place.
TEST_F(ControlParserKindWordsTest, ComboBoxSortKeepsTheChosenItemChosen) {
    auto* combo = ControlOf<userforms::TMouseComboBox>("Combo1");
    RunClean(QStringLiteral("Combo1.ADD('Weber')\r\nCombo1.ADDOBJECT('adler', 'k2')\r\nCombo1.ADD('Meier')\r\n"
                            "Combo1.ITEMINDEX = 0\r\nCombo1.SORT"));
    // The order ignores case: by character code, adler would come after Meier and Weber. Its
    // attached text k2 moves with it.
    ExpectReads({
        {"s = Combo1.INDEXTEXT(0)", "S", QStringLiteral("adler")},
        {"s = Combo1.INDEXOBJECTTEXT(0)", "S", QStringLiteral("k2")},
        {"s = Combo1.INDEXTEXT(1)", "S", QStringLiteral("Meier")},
        {"s = Combo1.SELECTTEXT", "S", QStringLiteral("Weber")},
    });
    // Weber went from 0 to 2 and remains the choice.
    EXPECT_EQ(combo->ItemIndex(), 2);
    // Without a choice none is made.
    RunClean(QStringLiteral("Combo1.ITEMINDEX = -1\r\nCombo1.ADD('Bauer')\r\nCombo1.SORT"));
    EXPECT_EQ(combo->ItemIndex(), -1);
    // The rows are now adler, Bauer, Meier, Weber, which shows that the sort ran although nothing
    // was chosen.
    ExpectReads({{"s = Combo1.INDEXTEXT(1)", "S", QStringLiteral("Bauer")}});
}

TEST_F(ControlParserKindWordsTest, AnImageLoadsAndSavesItsPictureThroughTheGate) {
    auto* image = ControlOf<TImageEx>("Pic1");
    ASSERT_NE(image, nullptr);
    const QString png = dir.filePath(QStringLiteral("Befund.PNG"));
    // One pixel in the last column and row differs from the rest, so a mirrored or shifted picture
    // would be noticed.
    QImage source(3, 2, QImage::Format_ARGB32);
    source.fill(qRgb(200, 10, 20));
    source.setPixel(2, 1, qRgb(0, 0, 255));
    ASSERT_TRUE(source.save(png, "PNG"));

    RunClean(QStringLiteral("Pic1.LOADFROMFILE('") + png + QStringLiteral("')\r\ns = Pic1.FILENAME"));
    EXPECT_EQ(image->Bitmap()->Image().size(), QSize(3, 2));
    EXPECT_EQ(image->Bitmap()->Image().pixel(2, 1), qRgb(0, 0, 255));
    // FILENAME gives the path as it was passed, upper-case ending included.
    EXPECT_EQ(GlobalText("S"), png);

    // Written in the kind the name says, the picture as loaded.
    for (const char* name : {"kopie.png", "kopie.bmp", "kopie.jpg"}) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        RunClean(QStringLiteral("Pic1.SAVETOFILE('") + file + QStringLiteral("')"));
        QImage written(file);
        ASSERT_FALSE(written.isNull()) << name;
        // Only the size is compared for all three kinds, because JPEG does not keep exact colours.
        EXPECT_EQ(written.size(), QSize(3, 2)) << name;
    }
    QFile bmp(dir.filePath(QStringLiteral("kopie.bmp")));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    // Qt can recognise a picture by its content whatever its name, so a successful load does not
    // prove the kind. A BMP file starts with these two letters.
    EXPECT_TRUE(bmp.read(2) == "BM");
    // PNG is lossless, so here the single blue pixel must come back exactly.
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("kopie.png"))).pixel(2, 1), qRgb(0, 0, 255));

    // A file that is no picture, or none at all, ends the script with its reason; the picture stays.
    const QString text = dir.filePath(QStringLiteral("kein.png"));
    {
        QFile out(text);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("kein Bild");
    }
    // The first file exists but holds plain text, the second does not exist; both must leave
    // picture and file name as they were.
    for (const QString& file : {text, dir.filePath(QStringLiteral("fehlt.png"))}) {
        const EInterRun error = Run(QStringLiteral("Pic1.LOADFROMFILE('") + file + QStringLiteral("')"));
        EXPECT_NE(error.Message(), kindWordsNoError()) << file.toStdString();
        EXPECT_EQ(image->Bitmap()->Image().size(), QSize(3, 2));
    }
    EXPECT_EQ(image->FileName(), png);

    // An untrusted form reads and writes no picture file.
    TScopedRecordingGate gate(true);
    const QString refused = dir.filePath(QStringLiteral("verboten.png"));
    EXPECT_EQ(Run(QStringLiteral("Pic1.SAVETOFILE('") + refused + QStringLiteral("')")).Number(), 103);
    // The same file was loaded at the start of the test, so only the trust has changed.
    EXPECT_EQ(Run(QStringLiteral("Pic1.LOADFROMFILE('") + png + QStringLiteral("')")).Number(), 103);
    EXPECT_FALSE(QFile::exists(refused));
}

TEST_F(ControlParserKindWordsTest, KindsWithTheirLeadingWordsAndTheSharedRoute) {
    RunClean(QStringLiteral("n = Gauge1.FONTCOLOR"));
    // Compared as a number with the control's own font colour, whatever that is by default.
    EXPECT_EQ(ScriptGlobal("N").Zahl, double(AsControl(Control("Gauge1"))->Font()->Color()));
    RunClean(QStringLiteral("Gauge1.POPUPMENUNAME = 'Menu1'\r\ns = Gauge1.POPUPMENUNAME"));
    EXPECT_EQ(GlobalText("S"), QStringLiteral("Menu1"));
    EXPECT_EQ(AsControl(Control("Gauge1"))->PopupMenu(),
              ControlOf<TNonVisiblePopupMenuComponentHelper>("Menu1")->PopupMenu());
    // A gauge's font colour can be read but not written.
    EXPECT_EQ(Run(QStringLiteral("Gauge1.FONTCOLOR = 255")).Number(), 35);

    RunClean(QStringLiteral("Splitter1.COLOR = 65280"));
    EXPECT_EQ(AsControl(Control("Splitter1"))->Color(), TColor(65280));
    // Unlike the gauge, a splitter knows no font colour in either direction, though it takes a
    // colour of its own.
    EXPECT_EQ(Run(QStringLiteral("Splitter1.FONTCOLOR = 1")).Number(), 35);
    EXPECT_EQ(Run(QStringLiteral("n = Splitter1.FONTCOLOR")).Number(), 35);

    // An impossible day is refused and not rolled over into March. 2020 is a leap year, so 29.02.
    // is accepted right after it.
    EXPECT_EQ(Run(QStringLiteral("Picker1.DATE = '31.02.2020'")).Message(),
              QStringLiteral("'31.02.2020' ist kein gültiges Datum"));
    RunClean(QStringLiteral("Picker1.DATE = '29.02.2020'\r\ns = Picker1.DATE"));
    EXPECT_EQ(GlobalText("S"), QStringLiteral("29.02.2020"));

    RunClean(QStringLiteral("Cur1.VALUE = 12.5\r\nn = Cur1.VALUE"));
    // 12.5 has an exact binary form, so comparing doubles for equality holds here.
    EXPECT_EQ(ScriptGlobal("N").Zahl, 12.5) << "an amount keeps its cents";

    RunClean(QStringLiteral(
        "Timer1.INTERVAL = 500\r\nTimer1.ENABLED = false\r\nn = Timer1.INTERVAL\r\nb = Timer1.ENABLED"));
    // The words have to reach the timer behind the placeholder, so it is checked directly as well
    // as through the script.
    TTimer* timer = ControlOf<TNonVisibleTimerComponentHelper>("Timer1")->Timer();
    EXPECT_EQ(timer->Interval(), 500);
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(GlobalText("N"), QStringLiteral("500"));

    RunClean(QStringLiteral(
        "Page1.ADDTABSHEET('Erste')\r\nPage1.ADDTABSHEET('Zweite')\r\nPage1.ACTIVEPAGEINDEX = 1\r\n"
        "n = Page1.ACTIVEPAGEINDEX"));
    auto* pages = ControlOf<TPageControl>("Page1");
    // Both sheets must be there before the index of the second one means anything.
    ASSERT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_EQ(GlobalText("N"), QStringLiteral("1"));
    RunClean(QStringLiteral("Page1.DELETETABSHEET(0)"));
    EXPECT_EQ(pages->PageCount(), 1);
}

TEST_F(ControlParserKindWordsTest, PopupMenuItemsWalkAndClick) {
    // Gives the menu's click handler a source before the items are made. It only declares a
    // variable, because the test looks at the recorded call and not at an effect.
    menu->property("OnMenuItemClick").value<TProgram*>()->SetSource(QStringLiteral("var x : integer"));
    // Menu1.ADD yields the index 0 of the first item, and MENUITEMS.ADD adds the second. Item 0
    // then gets two children by both ways of writing it, and the nested MENUITEM(1) names the
    // second child.
    RunClean(QStringLiteral("n = Menu1.ADD\r\nMenu1.MENUITEMS.ADD\r\nMenu1.MENUITEM(0).CAPTION = 'Datei'\r\n"
                            "Menu1.MENUITEM(0).ADD\r\nMenu1.MENUITEM(0).MENUITEMS.ADD\r\n"
                            "Menu1.MENUITEM(0).MENUITEM(1).CAPTION = 'x'\r\nb = Menu1.MENUITEM(0).ENABLED"));
    EXPECT_EQ(GlobalText("N"), QStringLiteral("0"));
    EXPECT_EQ(GlobalText("B"), QStringLiteral("1"));
    ASSERT_EQ(MenuItems().Count(), 2);
    // Stays valid while item 1 is deleted, but must not be used after the CLEAR at the end.
    TMenuItem& first = *MenuItems().Items(0);
    EXPECT_EQ(first.Caption(), QStringLiteral("Datei"));
    ASSERT_EQ(first.Count(), 2);
    EXPECT_EQ(first.Items(1)->Caption(), QStringLiteral("x"));
    ExpectReads({
        {"n = Menu1.COUNT", "N", QStringLiteral("2")},
        {"n = Menu1.MENUITEM(0).MENUITEMS.COUNT", "N", QStringLiteral("2")},
        {"s = Menu1.MENUITEM(0).MENUITEM(1).CAPTION", "S", QStringLiteral("x")},
    });

    // The new item's click reaches the window's menu handler.
    calls.clear();
    // Item 1 was added by script, so this shows that such items are connected too. Its index is
    // the first argument of the recorded call.
    MenuItems().Items(1)->Click();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls.last().endsWith(QStringLiteral("Menu1_ONMENUITEMCLICK(1,\"\")")))
        << calls.last().toStdString();

    // Removes the first child of item 0 and the second top item, which leaves one of each.
    RunClean(QStringLiteral("Menu1.MENUITEM(0).MENUITEMS.DELETE(0)\r\nMenu1.MENUITEMS.DELETE(1)"));
    EXPECT_EQ(MenuItems().Count(), 1);
    EXPECT_EQ(first.Count(), 1);
    // COUNT cannot start a statement; ADD is read only.
    EXPECT_EQ(Run(QStringLiteral("Menu1.COUNT = 1")).Number(), 35);
    // As a statement, ADD has to be written through MENUITEMS, as in the first script of this
    // test.
    EXPECT_EQ(Run(QStringLiteral("Menu1.ADD")).Number(), 35);
    EXPECT_EQ(Run(QStringLiteral("Menu1.MENUITEM(3).CAPTION = 'y'")).Message(),
              QStringLiteral("List index out of bounds (3)"));
    EXPECT_EQ(Run(QStringLiteral("Menu1.MENUITEM(0).NOSUCHWORD = 1")).Number(), 35);
    RunClean(QStringLiteral("Menu1.CLEAR"));
    EXPECT_EQ(MenuItems().Count(), 0);
}

TEST_F(ControlParserKindWordsTest, ActionsAndTheirNames) {
    // As with the menu, the list's handler gets a source before the actions are added; only its
    // recorded call matters.
    actions->property("OnExecute").value<TProgram*>()->SetSource(QStringLiteral("var x : integer"));
    // Actions1.ADD yields 0 and ACTIONS.ADD makes the second action, so indexes 0 and 1 are there
    // for the lines that follow.
    RunClean(
        QStringLiteral("n = Actions1.ADD\r\nActions1.ACTIONS.ADD\r\nActions1.ACTION(0).CAPTION = 'Neu'\r\n"
                       "Actions1.ACTION(1).ENABLED = false\r\ns = Actions1.ACTION(0).CAPTION\r\n"
                       "b = Actions1.ACTION(1).ENABLED"));
    EXPECT_EQ(GlobalText("N"), QStringLiteral("0"));
    EXPECT_EQ(GlobalText("S"), QStringLiteral("Neu"));
    EXPECT_EQ(GlobalText("B"), QStringLiteral("0"));
    ASSERT_EQ(ActionList().ActionCount(), 2);

    // A new action runs the list's default handler.
    calls.clear();
    ActionList().Actions(0)->Execute();
    ASSERT_FALSE(calls.isEmpty());
    // The first argument is the action's index; the rest of the call is left open by searching
    // only for its beginning.
    EXPECT_TRUE(calls.last().contains(QStringLiteral("Actions1_OnExecute(0,"))) << calls.last().toStdString();

    // A menu item and a button find the form's action by its name.
    ActionList().Actions(0)->SetName(QStringLiteral("actNeu"));
    RunClean(QStringLiteral(
        "Menu1.MENUITEMS.ADD\r\nMenu1.MENUITEM(0).ACTIONNAME = 'actNeu'\r\nBtn1.ACTIONNAME = 'actNeu'\r\n"
        "s = Menu1.MENUITEM(0).ACTIONNAME"));
    // The name must lead to the very action object, not merely be stored as text.
    EXPECT_EQ(MenuItems().Items(0)->Action(), ActionList().Actions(0));
    EXPECT_EQ(GlobalText("S"), QStringLiteral("actNeu"));
    auto* button = ControlOf<userforms::TBitBtnEx>("Btn1");
    EXPECT_EQ(button->ActionName(), QStringLiteral("actNeu"));
    EXPECT_EQ(button->Action(), ActionList().Actions(0));
    ExpectReads({{"s = Btn1.ACTIONNAME", "S", QStringLiteral("actNeu")}});

    // Deletes the action nobody is linked to, so actNeu and its links remain.
    RunClean(QStringLiteral("Actions1.ACTIONS.DELETE(1)\r\nn = Actions1.ACTIONS.COUNT"));
    EXPECT_EQ(GlobalText("N"), QStringLiteral("1"));
    RunClean(QStringLiteral("Actions1.ACTIONS.CLEAR"));
    EXPECT_EQ(ActionList().ActionCount(), 0);
    // The button must drop its action when the list deletes it, or it would hold a pointer to a
    // destroyed object.
    EXPECT_EQ(button->Action(), nullptr);
}

} // namespace korvanta::test
