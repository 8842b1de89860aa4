// The grid properties dialog on a manual grid of five columns and six rows: the keys through the
// dialog (the opener's callback first), deleting, adding and dragging columns, the column keys on
// selected columns and their cells, the help components with the program-centre request, the row
// height, the background file and a grid the holder does not fill itself.
#include "designer/TVEigenschaftenFrm.h"

#include "GridDialogFixture.h"

#include "controls/TvEx.h"
#include "holders/UserTVObj.h"
#include "interpreter/Program.h"

#include "ActionUtils.h"
#include "ColorPickPanel.h"
#include "DropDownEdit.h"
#include "MySpinEdit.h"
#include "WhenModal.h"
#include "WindowManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/RadioGroup.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta::test {
namespace {

using userforms::TfrmTVEigenschaften;

// Adds the dialog and a record of its callbacks to the base fixture, which provides the grid tv
// and its holder. Row 4 of that grid is short, with cells for columns 0 and 1 only, and several
// tests rely on this.
class TVEigenschaftenFrmTest : public TGridDialogTest {
protected:
    // The dialog points to the grid and holder, so it goes before the base fixture cleans up. The
    // window callback may still refer to a finished test's local variables and must be cleared.
    void TearDown() override {
        dialog.reset();
        WindowManager().OnOpenWindow = nullptr;
        TGridDialogTest::TearDown();
    }
    // Grid, holder and callback are set before Show, so that the dialog has them when it fills its
    // controls. A test that prepares the holder differently has to do so before calling this.
    TfrmTVEigenschaften& open() {
        dialog = std::make_unique<TfrmTVEigenschaften>();
        dialog->SelectTv = tv;
        dialog->UserTvObj = holder;
        dialog->FOnSetTvValue = [this](QObject* Sender, TVirtualStringTree* TvColumns, const QString& Key,
                                       const QString& Value) {
            EXPECT_EQ(Sender, dialog.get());
            // The callback must be given the dialog's own column list, not the grid being edited.
            EXPECT_EQ(TvColumns, dialog->TvColumns);
            heard << Key + u'=' + Value;
            // Reading the state inside the callback lets a test prove that the change has not been
            // made yet.
            if (probe)
                heardState << probe();
        };
        dialog->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    // Each row of the dialog's list stands for one grid column. Walks on from the first row and
    // gives null when Index is past the last.
    PVirtualNode columnRow(int Index) const {
        PVirtualNode n = dialog->TvColumns->GetFirst();
        for (int i = 0; n && i < Index; ++i)
            n = dialog->TvColumns->GetNext(n);
        return n;
    }
    // Replaces the selection and focuses the first row named, so Rows must not be empty.
    void selectColumns(std::initializer_list<int> Rows) {
        TVirtualStringTree* list = dialog->TvColumns;
        list->ClearSelection();
        for (int r : Rows)
            list->SetSelected(columnRow(r), true);
        list->SetFocusedNode(columnRow(*Rows.begin()));
    }
    // Picks item Index of a radio group as a click does.
    void pick(TRadioGroup* Group, int Index) { Group->SetItemIndex(Index); }
    TVirtualTreeColumn* header(int Index) const { return tv->Header()->Columns()->Items(Index); }

    std::unique_ptr<TfrmTVEigenschaften> dialog;
    // The callbacks in the order they came, each as "Key=Value".
    QStringList heard;
    // One entry for each callback that came while a probe was set.
    QStringList heardState;
    // Reads the state a test watches; empty when only the keys matter.
    std::function<QString()> probe;
};

TEST_F(TVEigenschaftenFrmTest, EachKeyReachesTheCallbackFirstThenGridAndHolder) {
    TfrmTVEigenschaften& d = open();
    // Gives the holder a recognisable check type for the check mode case below.
    holder->SetCheckType(vt::TCheckType::ctRadioButton);
    using SO = vt::TVTSelectionOption;
    using MO = vt::TVTMiscOption;
    // The first digit is the grid's state and the second the holder's, so "10" would mean that
    // only the grid was switched.
    auto flag = [](bool Grid, bool Holder) {
        return QString::fromLatin1(Grid ? "1" : "0") + QString::fromLatin1(Holder ? "1" : "0");
    };
    struct TCase {
        const char* Name;
        QString Key;
        QString Value;
        std::function<QString()> Probe;
        QString Expected;
    };
    const std::function<QString()> multi = [&] {
        return flag(tv->SelectionOptions().testFlag(SO::toMultiSelect), holder->MultiSelect());
    };
    const std::function<QString()> indent = [&] {
        return QStringLiteral("%1/%2").arg(tv->Indent()).arg(holder->Indent());
    };
    // The grid shows this setting through its default text, so the first digit of the flag is a
    // fixed 0. "101" is the default text "1", that 0 and the holder's 1.
    const std::function<QString()> rowColors = [&] {
        return tv->DefaultText() + flag(false, holder->SwitchRowColor());
    };
    // The first digit is 1 when the incremental search is off, so "00" means the search is on and
    // direct input is off.
    const std::function<QString()> search = [&] {
        return flag(tv->IncrementalSearch() == vt::TVTIncrementalSearch::isNone, holder->DirectInput());
    };
    // Looks at row 5, the last one, to show that the check type gets through to the end of the
    // grid.
    const std::function<QString()> checks = [&] {
        return flag(tv->MiscOptions().testFlag(MO::toCheckSupport), holder->CheckedMode()) +
               QString::number(int(tv->CheckType(node(5))));
    };
    const std::function<QString()> border = [&] {
        return QStringLiteral("%1/%2").arg(int(tv->BorderStyle())).arg(int(holder->BorderStyle()));
    };
    // The cases share one grid and run in order: "abc" has to take MultiSelect from "11" to "00",
    // and the upper-case key has to bring it back.
    const TCase cases[] = {
        {"a yes-word switches on", "MultiSelect", "ja", multi, "11"},
        {"any other text switches off", "MultiSelect", "abc", multi, "00"},
        {"keys ignore case", "MULTISELECT", "True", multi, "11"},
        {"a number", "Indent", "12", indent, "12/12"},
        {"a text that is no number sets 0", "Indent", "abc", indent, "0/0"},
        {"alternating rows through the default text", "SwitchRowColor", "True", rowColors, "101"},
        {"direct input takes the search off", "DirectInput", "False", search, "00"},
        {"check mode gives every row the holder's check type", "CheckSupport", "True", checks,
         "11" + QString::number(int(vt::TCheckType::ctRadioButton))},
        {"a border style by its item", "BorderStyle", "0", border, "0/0"},
    };
    for (const TCase& c : cases) {
        heard.clear();
        heardState.clear();
        probe = c.Probe;
        // The state seen inside the callback has to equal this one, which shows that the opener
        // hears of a key before grid and holder change.
        const QString before = c.Probe();
        d.SetTvValue(c.Key, c.Value);
        EXPECT_EQ(heard, QStringList{c.Key + u'=' + c.Value}) << c.Name;
        EXPECT_EQ(heardState, QStringList{before}) << c.Name << ": the callback comes before the change";
        EXPECT_EQ(c.Probe(), c.Expected) << c.Name;
    }

    probe = nullptr;
    // The cases above may have set the flag, so it is cleared to show the effect of the unknown
    // key alone.
    holder->Changed = false;
    const int columns = tv->Header()->Columns()->Count();
    d.SetTvValue(QStringLiteral("NoSuchKey"), QStringLiteral("1"));
    EXPECT_FALSE(holder->Changed) << "an unknown key changes nothing";
    EXPECT_EQ(tv->Header()->Columns()->Count(), columns);
    EXPECT_EQ(heard.last(), QStringLiteral("NoSuchKey=1")) << "the opener still hears it";
}

TEST_F(TVEigenschaftenFrmTest, TheControlsSendTheirKeys) {
    TfrmTVEigenschaften& d = open();
    d.chkFullRowSelect->SetChecked(true);
    // The item's index is sent as the value, and the holder reads 2 as ctCheckBox.
    pick(d.RadioGroupCheckTyp, 2);
    d.RxSpinEditMargin->SetValue(6);
    // The test selects no column, so this also shows that the dialog opens with the first one
    // chosen.
    d.EditColumnText->SetText(QStringLiteral("Name"));
    // The exact list also shows that each control sends its key once and that opening the dialog
    // sends none.
    EXPECT_EQ(heard, QStringList({QStringLiteral("FullRowSelect=True"), QStringLiteral("CheckType=2"),
                                  QStringLiteral("Margin=6"), QStringLiteral("ColumnText=Name")}));
    EXPECT_TRUE(holder->FullRowSelect());
    EXPECT_EQ(holder->CheckType(), vt::TCheckType::ctCheckBox);
    EXPECT_EQ(tv->Margin(), 6);
    EXPECT_EQ(header(0)->Text(), QStringLiteral("Name"));
    EXPECT_EQ(holder->UserColumnFields()->GetItem(0)->Name(), QStringLiteral("Name"));
    EXPECT_EQ(d.TvColumns->Text(columnRow(0), 0), QStringLiteral("Name"));
}

TEST_F(TVEigenschaftenFrmTest, DeletingColumnsOneAndThreeLeavesTheOthersWithTheirFieldsAndCells) {
    TfrmTVEigenschaften& d = open();
    selectColumns({1, 3, 4});
    QString asked;
    // The answer is armed before the delete call, which blocks on its question; the text is kept
    // to check the number of columns in it.
    WhenModal<QMessageBox>([&asked](QMessageBox& Box) {
        asked = Box.text();
        Box.button(QMessageBox::No)->click();
    });
    d.actDeleteExecute();
    EXPECT_EQ(asked, QStringLiteral("3 Spalten löschen?"));
    EXPECT_EQ(headerTexts().size(), 5) << "no keeps them";

    // Removing column 1 moves the later ones down, so index 3 would then mean F4. That F4 stays
    // and F3 goes shows that the selection is not upset by this shift.
    selectColumns({1, 3});
    WhenModal<QMessageBox>([](QMessageBox& Box) { Box.button(QMessageBox::Yes)->click(); });
    d.actDeleteExecute();
    const QStringList kept = {QStringLiteral("F0"), QStringLiteral("F2"), QStringLiteral("F4")};
    EXPECT_EQ(headerTexts(), kept);
    EXPECT_EQ(fieldNames(), kept);
    // The date field was at index 2 and has moved to 1 together with its header.
    EXPECT_EQ(holder->UserColumnFields()->GetItem(1)->UserColumnFieldType(), uftDate);
    EXPECT_EQ(cell(1, 0)->Item(), QStringLiteral("r0c2")) << "each column keeps its own cells";
    EXPECT_EQ(cell(2, 5)->Item(), QStringLiteral("r5c4"));
    // The short row had two cells. It loses the one of column 1 and had none for column 3, so one
    // is left.
    EXPECT_EQ(holder->UserRows()->GetItem(4)->UserCells()->Count(), 1);
    EXPECT_EQ(d.TvColumns->TotalCount(), 3);
}

TEST_F(TVEigenschaftenFrmTest, ANewColumnKeepsNoTypeUntilOneIsPicked) {
    TfrmTVEigenschaften& d = open();
    d.actNewExecute();
    ASSERT_EQ(tv->Header()->Columns()->Count(), 6);
    ASSERT_EQ(holder->UserColumnFields()->Count(), 6);
    // The new column is added at the end, at index 5, and becomes the focused and only selected
    // one.
    EXPECT_EQ(d.ColumnOf(d.TvColumns->FocusedNode()), 5);
    EXPECT_EQ(d.TvColumns->SelectedCount(), 1);
    EXPECT_EQ(d.cboDatentyp->ItemIndex(), 1) << "shows Text";
    // The combo box shows a type, but showing it must not write it to the field.
    EXPECT_EQ(holder->UserColumnFields()->GetItem(5)->UserColumnFieldType(), uftNone);
}

TEST_F(TVEigenschaftenFrmTest, AGridTheHolderDoesNotFillKeepsItsColumnsAsTheyAre) {
    // Set before the dialog opens, because the page is set up for it when shown.
    holder->SetDataFillType(TDataFillType::dftFilterRows);
    TfrmTVEigenschaften& d = open();
    ASSERT_EQ(d.TvColumns->TotalCount(), 5) << "the page still lists them";
    for (PVirtualNode n = d.TvColumns->GetFirst(); n; n = d.TvColumns->GetNext(n))
        EXPECT_TRUE(d.TvColumns->IsDisabled(n));
    EXPECT_FALSE(d.actNew->Visible());
    EXPECT_FALSE(d.actDelete->Visible());
    for (QWidget* control : std::initializer_list<QWidget*>{
             d.EditColumnText, d.cboDatentyp, d.RadioGroupColumnAlignment, d.RadioGroupHelpComponents})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Calling the handler directly gets past the hidden button, so the handler itself has to
    // refuse.
    d.actNewExecute();
    EXPECT_EQ(holder->UserColumnFields()->Count(), 5);
}

TEST_F(TVEigenschaftenFrmTest, ADataTypeReachesTheSelectedColumnsAndTheirExistingCells) {
    TfrmTVEigenschaften& d = open();
    selectColumns({0, 2, 4});
    // The item's index is the type's number. The shared handler is then called by hand with the
    // combo box as its sender.
    d.cboDatentyp->SetItemIndex(int(uftCurrency));
    d.RxSpinEditBackgroundXOffsetChange(d.cboDatentyp);
    for (int c : {0, 2, 4})
        EXPECT_EQ(holder->UserColumnFields()->GetItem(c)->UserColumnFieldType(), uftCurrency) << c;
    EXPECT_EQ(holder->UserColumnFields()->GetItem(1)->UserColumnFieldType(), uftInteger);
    for (int r = 0; r < 6; ++r)
        for (int c : {0, 2, 4}) {
            // The short row has no cell for columns 2 and 4, so those are skipped here; the count
            // at the end shows that none were made.
            if (TUserCell* made = cell(c, r)) {
                EXPECT_EQ(made->CellType(), uftCurrency) << r << "," << c;
            }
        }
    EXPECT_EQ(cell(1, 0)->CellType(), uftString) << "an unselected column keeps its cells";
    EXPECT_EQ(holder->UserRows()->GetItem(4)->UserCells()->Count(), 2) << "a short row gets no cells";
}

TEST_F(TVEigenschaftenFrmTest, HelpComponentsSetCellTypesAlignmentAndAskForTheProgramCentreOnce) {
    TfrmTVEigenschaften& d = open();
    QStringList opened;
    // The request travels through the window manager, so grid and program must already be set
    // there when the window is opened. The lambda refers to local variables and is removed in
    // TearDown.
    WindowManager().OnOpenWindow = [&](ComponentCore* Owner, const AnsiString& WindowClass) {
        EXPECT_EQ(Owner, static_cast<ComponentCore*>(&d));
        EXPECT_EQ(WindowManager().Control1, tv);
        EXPECT_EQ(WindowManager().Program1, holder->OnOpenDropDownList());
        opened << WindowClass.toQString();
    };
    struct TCase {
        const char* Name;
        TCellHelpComponent Help;
        TUserColumnFieldType CellType;
        vcl::TAlignment Alignment;
        QString Source;
        int Requests;
    };
    // The order matters: the uftDate expected of the two manual cases is the type the calendar
    // case before them gave the cells. A request for the program centre is expected only while the
    // program's source is empty.
    const TCase cases[] = {
        {"Zähler", chcNumber, uftInteger, vcl::TAlignment::taRightJustify, {}, 0},
        {"Kontakte", chcContacts, uftString, vcl::TAlignment::taLeftJustify, {}, 0},
        {"Kalender", chcDate, uftDate, vcl::TAlignment::taLeftJustify, {}, 0},
        {"manuell with an empty program", chcInterRun, uftDate, vcl::TAlignment::taLeftJustify, {}, 1},
        {"manuell with a program", chcInterRun, uftDate, vcl::TAlignment::taLeftJustify,
         QStringLiteral("values := '';"), 0},
    };
    selectColumns({1, 3});
    for (const TCase& c : cases) {
        opened.clear();
        holder->OnOpenDropDownList()->SetSource(c.Source);
        // No help component in the table sets centred text, so a new alignment shows clearly, and
        // the manual cases, which set none, must leave the centre.
        header(1)->SetAlignment(vcl::TAlignment::taCenter);
        // Clears the choice first, since the last two cases pick the same item and a repeated pick
        // would be no change.
        pick(d.RadioGroupHelpComponents, -1);
        pick(d.RadioGroupHelpComponents, int(c.Help));
        for (int column : {1, 3}) {
            EXPECT_EQ(holder->UserColumnFields()->GetItem(column)->CellHelpComponent(), c.Help) << c.Name;
            EXPECT_EQ(cell(column, 0)->CellHelpComponent(), c.Help) << c.Name;
            EXPECT_EQ(cell(column, 0)->CellType(), c.CellType) << c.Name;
        }
        const vcl::TAlignment alignment = c.Help == chcInterRun ? vcl::TAlignment::taCenter : c.Alignment;
        EXPECT_EQ(header(1)->Alignment(), alignment) << c.Name;
        EXPECT_EQ(d.RadioGroupColumnAlignment->ItemIndex(), int(alignment)) << c.Name << ": the items follow";
        // Two columns are selected, yet the empty program leads to one request and not two.
        EXPECT_EQ(opened.size(), c.Requests) << c.Name;
    }
    // The short row's existing cell in column 1 is changed, but none is made for column 3.
    EXPECT_EQ(cell(1, 4)->CellHelpComponent(), chcInterRun);
    EXPECT_EQ(holder->UserRows()->GetItem(4)->UserCells()->Count(), 2);
}

TEST_F(TVEigenschaftenFrmTest, ARowHeightReachesEveryRowAndTheHeader) {
    TfrmTVEigenschaften& d = open();
    d.RxSpinEditDefaultNodeHeight->SetValue(30);
    EXPECT_EQ(holder->DefaultNodeHeight(), 30);
    EXPECT_EQ(tv->Header()->Height(), 30);
    // These rows existed before the change, so the new height has to reach them and not just rows
    // made later.
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(tv->NodeHeight(node(r)), 30) << r;
}

TEST_F(TVEigenschaftenFrmTest, ABackgroundThatIsNotThereOrNoPictureSwitchesItOff) {
    TfrmTVEigenschaften& d = open();
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("paper.png"));
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    // The file has a picture's ending but holds text, so the name alone cannot decide; only
    // loading it can.
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture");
    file.close();
    auto shows = [&] { return tv->PaintOptions().testFlag(vt::TVTPaintOption::toShowBackground); };

    d.SetTvValue(QStringLiteral("BackgroundFilename"), picture);
    EXPECT_TRUE(shows());
    EXPECT_EQ(holder->BackgroundFilename().toQString(), picture);
    // The first assignment set the flag, so it is cleared to see whether the second one sets it
    // again.
    holder->Changed = false;
    d.SetTvValue(QStringLiteral("BackgroundFilename"), picture);
    EXPECT_FALSE(holder->Changed) << "the same name again changes nothing";

    // The browse button's choice is applied as the edit's text.
    d.SetTvValue(QStringLiteral("BackgroundFilename"), QString());
    // Takes the place of the file dialog and answers at once with the picture; returning true
    // means a file was chosen.
    SetFileChooser([&picture](QWidget*, TFileChoice& Choice) {
        Choice.FileName = picture;
        return true;
    });
    d.FilenameEditBackground->DropDown();
    // The chooser is set outside the fixture and refers to a local variable, so it is removed as
    // soon as it has served.
    SetFileChooser({});
    EXPECT_EQ(holder->BackgroundFilename().toQString(), picture);
    EXPECT_TRUE(shows());

    for (const QString& name : {dir.filePath(QStringLiteral("gone.png")), text}) {
        // Each pass starts from a picture that shows, so the check proves that the bad name
        // switched it off and cleared the stored name.
        d.SetTvValue(QStringLiteral("BackgroundFilename"), picture);
        d.SetTvValue(QStringLiteral("BackgroundFilename"), name);
        EXPECT_FALSE(shows()) << name.toStdString();
        EXPECT_TRUE(holder->BackgroundFilename().isEmpty()) << name.toStdString();
    }
}

TEST_F(TVEigenschaftenFrmTest, DraggingAColumnMovesHeaderFieldAndCellsAlike) {
    TfrmTVEigenschaften& d = open();
    // The unusual width marks the header, so the check can tell that the column itself moved and
    // not just its text.
    header(0)->SetWidth(140);
    selectColumns({0});
    holder->Changed = false;
    // The selected column 0 takes index 3, and columns 1 to 3 each move down by one.
    d.DropOnNode(columnRow(3));
    const QStringList order = {QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"),
                               QStringLiteral("F0"), QStringLiteral("F4")};
    EXPECT_EQ(headerTexts(), order);
    EXPECT_EQ(fieldNames(), order);
    // Position has to equal index, so the columns are really reordered and not merely displayed in
    // another order.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(header(i)->Position(), i);
    EXPECT_EQ(header(3)->Width(), 140);
    EXPECT_EQ(cell(3, 0)->Item(), QStringLiteral("r0c0"));
    EXPECT_EQ(cell(0, 0)->Item(), QStringLiteral("r0c1"));
    // The short row held r4c0 and r4c1. With r4c0 at index 3, cells are needed at 1 and 2 in
    // between, which makes four; column 4 still gets none.
    ASSERT_EQ(holder->UserRows()->GetItem(4)->UserCells()->Count(), 4) << "a short row is completed";
    EXPECT_EQ(cell(3, 4)->Item(), QStringLiteral("r4c0"));
    // Index 1 now belongs to F2, the date field, so the cell made there has to be a date too.
    EXPECT_EQ(cell(1, 4)->CellType(), uftDate) << "a new cell is typed like its field";
    EXPECT_TRUE(holder->Changed);
    EXPECT_EQ(d.TvColumns->Text(columnRow(3), 0), QStringLiteral("F0"));
}

} // namespace
} // namespace korvanta::test
