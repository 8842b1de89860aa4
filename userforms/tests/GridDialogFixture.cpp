/*
 * Builds a grid holder with known contents, makes its live control and gives tests access to both
 * by row and column. SetUp fills the holder first, then creates the control, copies the data over
 * and shows the form. Afterwards node, selectRows and headerTexts work on the live grid, while
 * cell and fieldNames read the holder, so a test can check one side against the other.
 */
#include "GridDialogFixture.h"

#include "controls/TvEx.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "model/UserControls.h"

#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

namespace korvanta::test {

void TGridDialogTest::SetUp() {
    TDesignerTest::SetUp();
    holder =
        static_cast<TUserTVObj*>(AddHolder(userForm.UserControls(), otTV, "Tv1", QRect(10, 10, 460, 260)));
    const TUserColumnFieldType types[] = {uftString, uftInteger, uftDate, uftFloat, uftBoolean};
    for (int c = 0; c < 5; ++c) {
        TUserColumnField* field = holder->UserColumnFields()->Add();
        field->SetName(QStringLiteral("F%1").arg(c));
        field->SetUserColumnFieldType(types[c]);
        field->SetColumnPosition(c);
    }
    for (int r = 0; r < 6; ++r) {
        TUserCells* cells = holder->UserRows()->Add()->UserCells();
        // Row 4 ends at r4c1: cell(1, 4) finds a cell and cell(2, 4) gives null.
        for (int c = 0; c < (r == 4 ? 2 : 5); ++c)
            cells->Add()->SetItem(QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    // The cell editor formats every selected row.
    holder->SetMultiSelect(true);
    tv = qobject_cast<TTvEx*>(holder->CreateControl(&form, &form));
    holder->CopySelfToControl();
    form.Show();
}

void TGridDialogTest::TearDown() {
    holder->DeleteControl();
    TDesignerTest::TearDown();
}

// Walks from the first node and stops at a null one, so a Row past the end gives null.
PVirtualNode TGridDialogTest::node(int Row) const {
    PVirtualNode n = tv->GetFirst();
    for (int i = 0; n && i < Row; ++i)
        n = tv->GetNext(n);
    return n;
}

// Rows must not be empty, because its first entry is read unchecked. With {2, 4} both rows are
// selected and row 2 gets the focus.
void TGridDialogTest::selectRows(std::initializer_list<int> Rows, int Column) {
    tv->ClearSelection();
    for (int r : Rows)
        tv->SetSelected(node(r), true);
    tv->SetFocusedNode(node(*Rows.begin()));
    tv->SetFocusedColumn(Column);
}

TUserCell* TGridDialogTest::cell(int Column, int Row) const {
    TUserCells* cells = holder->UserRows()->GetItem(Row)->UserCells();
    return Column < cells->Count() ? cells->GetItem(Column) : nullptr;
}

QStringList TGridDialogTest::headerTexts() const {
    QStringList texts;
    TVirtualTreeColumns* columns = tv->Header()->Columns();
    for (int i = 0; i < columns->Count(); ++i)
        texts << columns->Items(i)->Text();
    return texts;
}

QStringList TGridDialogTest::fieldNames() const {
    QStringList names;
    for (int i = 0; i < holder->UserColumnFields()->Count(); ++i)
        names << holder->UserColumnFields()->GetItem(i)->Name();
    return names;
}

} // namespace korvanta::test
