// The window's side of the grid properties dialog (SetTvValue) on a window with two grids: the
// grid properties' keys on the selected grid and its holder, the columns the dialog's list selects,
// the window's rule for the help components, which grids a change reaches in edit and run mode,
// and the dialog's own grid left to the dialog.
#include "GridsAndChartFixture.h"

#include "controls/TvEx.h"
#include "designer/TVEigenschaftenFrm.h"
#include "holders/UserTVObj.h"
#include "interpreter/Program.h"
#include "model/UserForm.h"

#include "WindowManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace korvanta::test {

namespace {

using userforms::TfrmTVEigenschaften;

// Adds the properties dialog to the base fixture's window with its two grids. The dialog is not
// shown; it supplies the column list and serves as the sender, while the tests call the window
// directly.
class MDIBerichtFrmTvValueTest : public TGridsAndChartTest {
protected:
    void SetUp() override {
        TGridsAndChartTest::SetUp();
        // The dialog on Tv1 supplies the column list, as it does when it reports a change.
        dialog = std::make_unique<TfrmTVEigenschaften>(window.data());
        // FillTvColumns takes no arguments, so the grid and its holder have to be set before it is
        // called.
        dialog->SelectTv = tv1;
        dialog->UserTvObj = holder1;
        dialog->FillTvColumns();
        selectColumns({1, 3, 4});
    }
    // The dialog was created for the window and has to go while the window still exists. The
    // handler is cleared because it may refer to a test's locals.
    void TearDown() override {
        dialog.reset();
        WindowManager().OnOpenWindow = nullptr;
        TGridsAndChartTest::TearDown();
    }
    // The call toggles the mode, so this helper expects the window to be in run mode; the
    // assertion catches a second call.
    void editMode() {
        window->DoChangeEditMode();
        ASSERT_TRUE(eins->EditMode());
    }
    // Writes the state of both grids, so a grid that is not named is deselected rather than left
    // as it was.
    void select(std::initializer_list<TTvEx*> Grids) {
        for (TTvEx* tv : {tv1, tv2})
            tv->SetEditorSelect(std::find(Grids.begin(), Grids.end(), tv) != Grids.end());
    }
    // The dialog's column list selects these rows and focuses the first.
    void selectColumns(std::initializer_list<int> Rows) {
        // The position i in the list stands for the index of the grid's column. The first index
        // named gets the focus, even if it is not the smallest, so the list of rows must not be
        // empty.
        TVirtualStringTree* list = dialog->TvColumns;
        list->ClearSelection();
        PVirtualNode n = list->GetFirst();
        for (int i = 0; n; ++i, n = list->GetNext(n)) {
            if (std::find(Rows.begin(), Rows.end(), i) != Rows.end())
                list->SetSelected(n, true);
            if (i == *Rows.begin())
                list->SetFocusedNode(n);
        }
    }
    // The sender decides which grid is left out: the dialog stands for its own grid Tv1, a null
    // sender for none. The columns come from the dialog's list in either case.
    void set(QObject* Sender, const char* Key, const QString& Value) {
        window->SetTvValue(Sender, dialog->TvColumns, QString::fromLatin1(Key), Value);
    }
    // Two flags as one text, in most probes the tree's option first and the holder's property
    // second: "10" would mean that the tree changed and the holder did not.
    static QString yesNo(bool A, bool B) {
        return QString::fromLatin1(A ? "1" : "0") + QString::fromLatin1(B ? "1" : "0");
    }

    std::unique_ptr<TfrmTVEigenschaften> dialog;
};

TEST_F(MDIBerichtFrmTvValueTest, EveryKeyReachesTheSelectedGridAndItsHolder) {
    editMode();
    // Only the grid the dialog does not belong to is selected, so the changes have to come from
    // the window.
    select({tv2});
    // Gives the CheckSupport case a type to pass on: switching it on has to bring the holder's
    // radio button to all six rows, which reads "333333/3".
    holder2->SetCheckType(vt::TCheckType::ctRadioButton);
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("paper.png"));
    // The picture has to exist and be readable. The case after it names a missing file, which must
    // switch the background off and empty the holder's file name.
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(picture));
    TTvEx* tv = tv2;
    TUserTVObj* h = holder2;
    using MO = vt::TVTMiscOption;
    using PO = vt::TVTPaintOption;
    using SO = vt::TVTSelectionOption;
    using HO = vt::TVTHeaderOption;
    // This and the next three helpers read one option from the tree and set it beside the holder's
    // value. Where a probe passes a fixed false instead, only the holder is checked, and the
    // expected text is "01".
    const auto misc = [&](MO Option, bool Holder) { return yesNo(tv->MiscOptions().testFlag(Option), Holder); };
    const auto paint = [&](PO Option, bool Holder) { return yesNo(tv->PaintOptions().testFlag(Option), Holder); };
    const auto selection = [&](SO Option, bool Holder) {
        return yesNo(tv->SelectionOptions().testFlag(Option), Holder);
    };
    const auto header = [&](HO Option, bool Holder) {
        return yesNo(tv->Header()->Options().testFlag(Option), Holder);
    };
    const auto pair = [](int Tree, int Holder) { return QStringLiteral("%1/%2").arg(Tree).arg(Holder); };
    const auto column = [&](int Index) { return tv->Header()->Columns()->Items(Index); };
    const auto field = [&](int Index) { return h->UserColumnFields()->GetItem(Index); };
    // Every row's check type, then the holder's.
    const auto checkTypes = [&] {
        QString types;
        for (PVirtualNode n = tv->GetFirst(); n; n = tv->GetNext(n))
            types += QString::number(int(tv->CheckType(n)));
        return types + u'/' + QString::number(int(h->CheckType()));
    };
    // Field type and the cells' types of columns 1, 3 and 4, row by row; "-" for a missing cell.
    const auto types = [&] {
        QString text;
        for (int c : {1, 3, 4}) {
            text += QString::number(int(field(c)->UserColumnFieldType())) + u':';
            // Some rows have fewer cells than the grid has columns. In "4:4444-4" row 4 has no
            // cell in that column, and a change of type must neither fail on it nor create one.
            for (int r = 0; r < 6; ++r)
                text += cell(h, c, r) ? QString::number(int(cell(h, c, r)->CellType())) : QStringLiteral("-");
            text += u' ';
        }
        return text.trimmed();
    };
    // The cases run in order on the same grid, so a later one starts from what the earlier ones
    // left; CheckType, for instance, replaces the 3 of CheckSupport with 2. Values arrive as text:
    // "True", "ja" and "1" all switch on, and "abc" as a margin counts as 0.
    const struct {
        const char* Key;
        QString Value;
        std::function<QString()> Probe;
        QString Expected;
    } cases[] = {
        {"BackgroundFilename", picture,
         [&] { return paint(PO::toShowBackground, !h->BackgroundFilename().isEmpty()); }, "11"},
        {"BackgroundFilename", dir.filePath(QStringLiteral("weg.png")),
         [&] { return paint(PO::toShowBackground, !h->BackgroundFilename().isEmpty()); }, "00"},
        {"BackgroundXOffset", "7", [&] { return pair(tv->BackgroundOffsetX(), h->BackgroundXOffset()); }, "7/7"},
        {"BackgroundYOffset", "8", [&] { return pair(tv->BackgroundOffsetY(), h->BackgroundYOffset()); }, "8/8"},
        {"BorderStyle", "0", [&] { return pair(int(tv->BorderStyle()), int(h->BorderStyle())); }, "0/0"},
        {"Color", "255", [&] { return pair(tv->Color(), h->Color()); }, "255/255"},
        {"DefaultNodeHeight", "30",
         [&] {
             // Header height and holder value first, then the height of every node, so rows that
             // already exist have to follow the new default too.
             QString heights = pair(tv->Header()->Height(), h->DefaultNodeHeight());
             for (PVirtualNode n = tv->GetFirst(); n; n = tv->GetNext(n))
                 heights += u' ' + QString::number(tv->NodeHeight(n));
             return heights;
         },
         "30/30 30 30 30 30 30 30"},
        {"Indent", "12", [&] { return pair(tv->Indent(), h->Indent()); }, "12/12"},
        {"Margin", "abc", [&] { return pair(tv->Margin(), h->Margin()); }, "0/0"},
        {"Editable", "True", [&] { return misc(MO::toEditable, h->Editable()); }, "11"},
        {"DragDrop", "ja", [&] { return yesNo(false, h->DragDrop()); }, "01"},
        {"GridExtensions", "1", [&] { return misc(MO::toGridExtensions, h->GridExtensions()); }, "11"},
        {"CheckSupport", "True",
         [&] { return misc(MO::toCheckSupport, h->CheckedMode()) + u' ' + checkTypes(); }, "11 333333/3"},
        {"CheckType", "2", [&] { return checkTypes(); }, "222222/2"},
        {"ExtendedFocus", "True", [&] { return selection(SO::toExtendedFocus, h->ExtendedFocus()); }, "11"},
        {"FullRowSelect", "True", [&] { return selection(SO::toFullRowSelect, h->FullRowSelect()); }, "11"},
        {"LevelSelectConstraint", "True",
         [&] { return selection(SO::toLevelSelectConstraint, h->LevelSelectConstraint()); }, "11"},
        {"MultiSelect", "True", [&] { return selection(SO::toMultiSelect, h->MultiSelect()); }, "11"},
        {"RightClickSelect", "True", [&] { return selection(SO::toRightClickSelect, h->RightClickSelect()); }, "11"},
        {"SiblingSelectConstraint", "True",
         [&] { return selection(SO::toSiblingSelectConstraint, h->SiblingSelectConstraint()); }, "11"},
        {"ShowHorzGridLines", "False",
         [&] { return paint(PO::toShowHorzGridLines, h->ShowHorzGridLines()); }, "00"},
        {"ShowVertGridLines", "True", [&] { return paint(PO::toShowVertGridLines, h->ShowVertGridLines()); }, "11"},
        {"DirectInput", "True",
         [&] { return yesNo(tv->IncrementalSearch() == vt::TVTIncrementalSearch::isNone, h->DirectInput()); }, "11"},
        {"ShowCellHint", "True", [&] { return yesNo(false, h->ShowCellHint()); }, "01"},
        {"SwitchRowColor", "True", [&] { return tv->DefaultText() + yesNo(false, h->SwitchRowColor()); }, "101"},
        {"HeaderVisible", "False", [&] { return header(HO::hoVisible, h->HeaderVisible()); }, "00"},
        {"HeaderShowSortGlyphs", "True",
         [&] { return header(HO::hoShowSortGlyphs, h->HeaderShowSortGlyphs()); }, "11"},
        {"HeaderWantSortColumns", "True", [&] { return yesNo(false, h->WantSortColumns()); }, "01"},
        {"ColumnText", "Betrag", [&] { return column(1)->Text() + u'/' + field(1)->Name(); }, "Betrag/Betrag"},
        {"ColumnAlignment", "2",
         [&] {
             // Looks at selected column 1 in the tree, selected column 4 in the holder and
             // unselected column 0 in the tree: "2/2" and then "0" for the column that must not
             // change.
             return pair(int(column(1)->Alignment()), int(field(4)->Alignment())) +
                    QString::number(int(column(0)->Alignment()));
         },
         "2/20"},
        {"ColumnDatentyp", QString::number(int(uftCurrency)), types, "4:444444 4:4444-4 4:4444-4"},
        {"HelpComponents", QString::number(int(chcDate)),
         [&] { return types() + u' ' + QString::number(int(column(3)->Alignment())); },
         "4:666666 4:6666-6 4:6666-6 0"},
        {"HelpComponents", QString::number(int(chcContacts)),
         [&] {
             // The help component changes the cells' type to 6 while the column field keeps its 4.
             // The closing "550" is the component of the field, that of its first cell, and the
             // column's alignment.
             return types() + u' ' + QString::number(int(field(3)->CellHelpComponent())) +
                    QString::number(int(cell(h, 3, 0)->CellHelpComponent())) +
                    QString::number(int(column(3)->Alignment()));
         },
         "4:666666 4:6666-6 4:6666-6 550"},
        {"ColumnReadOnly", "True",
         [&] { return yesNo(field(3)->ReadOnly(), cell(h, 3, 5)->ReadOnly()) + yesNo(field(0)->ReadOnly(), false); },
         "1100"},
    };
    QStringList keys;
    for (const auto& c : cases) {
        keys << QString::fromLatin1(c.Key);
        set(dialog.get(), c.Key, c.Value);
        // Compared after each single key, before the next one can cover it up. In the last case
        // "1100" means field 3 and its cell in row 5 are read-only, field 0 is not, and the final
        // 0 is a fixed filler.
        EXPECT_EQ(c.Probe(), c.Expected) << c.Key << " = " << c.Value.toStdString();
    }
    keys.removeDuplicates();
    // BackgroundFilename and HelpComponents appear twice, so 34 cases give 32 different keys. A
    // new key needs its case here and a higher number.
    EXPECT_EQ(keys.size(), 32) << "every key of the grid properties";
    EXPECT_EQ(cell(h, 0, 1)->CellType(), uftString) << "an unselected column keeps its cells";
    // Tv1 was not selected and is the dialog's grid, so nothing of all this may have reached it.
    EXPECT_FALSE(cell(holder1, 3, 0)->ReadOnly()) << "the dialog's own grid is the dialog's";

    // The cases above have set the mark; it is cleared so that it can answer for the unknown key
    // alone.
    h->Changed = false;
    const int indent = tv->Indent();
    set(dialog.get(), "NoSuchKey", QStringLiteral("5"));
    EXPECT_FALSE(h->Changed) << "an unknown key changes nothing";
    EXPECT_EQ(tv->Indent(), indent);
}

TEST_F(MDIBerichtFrmTvValueTest, EditModeReachesEverySelectedGridRunModeTheFocusedOne) {
    editMode();
    select({tv1, tv2});
    set(nullptr, "Indent", QStringLiteral("11"));
    // With a null sender no grid is left out, so Tv1 changes as well although the dialog belongs
    // to it.
    EXPECT_EQ(holder1->Indent(), 11);
    EXPECT_EQ(holder2->Indent(), 11);
    select({tv2});
    set(nullptr, "Indent", QStringLiteral("13"));
    EXPECT_EQ(holder1->Indent(), 11) << "not selected";
    EXPECT_EQ(holder2->Indent(), 13);

    // Toggles back to run mode.
    window->DoChangeEditMode();
    ASSERT_FALSE(eins->EditMode());
    // Both grids stay marked as selected on purpose: in run mode that mark must not count, only
    // the focus.
    select({tv1, tv2});
    tv2->setFocus();
    // The check below means something only if the focus really is on Tv2, so this is made sure
    // first.
    ASSERT_EQ(window->focusWidget(), tv2);
    set(nullptr, "Indent", QStringLiteral("17"));
    EXPECT_EQ(holder1->Indent(), 11) << "run mode: the focused grid only";
    EXPECT_EQ(holder2->Indent(), 17);
    EXPECT_EQ(tv2->Indent(), 17);
}

TEST_F(MDIBerichtFrmTvValueTest, TheDialogsOwnGridIsLeftToTheDialog) {
    editMode();
    select({tv1, tv2});
    // The interrun help component needs a program for its list. Both programs are emptied, so
    // either grid would give the window a reason to open the program editor.
    holder1->OnOpenDropDownList()->SetSource({});
    holder2->OnOpenDropDownList()->SetSource({});
    QList<QObject*> asked;
    // Takes the place of opening the window and records for which grid it was asked. The program
    // and the control have to be in the window manager by the time of the call.
    WindowManager().OnOpenWindow = [&](ComponentCore* Owner, const AnsiString& WindowClass) {
        EXPECT_EQ(WindowClass, AnsiString("TfrmMDIProgramCenter"));
        EXPECT_EQ(Owner, static_cast<ComponentCore*>(window.data())) << "the window asks";
        EXPECT_EQ(WindowManager().Program1, holder2->OnOpenDropDownList());
        asked << WindowManager().Control1;
    };
    set(dialog.get(), "HelpComponents", QString::number(int(chcInterRun)));
    // Tv1 is selected too, but as the sender's own grid it is passed over: one request, for Tv2.
    EXPECT_EQ(asked, QList<QObject*>{tv2}) << "once, for the other grid";
    // Column 1 is among the columns selected in the dialog's list. It takes the component in Tv2,
    // while the same column of Tv1 stays without one.
    EXPECT_EQ(holder2->UserColumnFields()->GetItem(1)->CellHelpComponent(), chcInterRun);
    EXPECT_EQ(holder1->UserColumnFields()->GetItem(1)->CellHelpComponent(), chcNone);

    // A program that has its source opens nothing.
    asked.clear();
    holder2->OnOpenDropDownList()->SetSource(QStringLiteral("Liste = 'a'"));
    set(dialog.get(), "HelpComponents", QString::number(int(chcInterRun)));
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
} // namespace korvanta::test
