// The shape of a manual grid as event programs change it: rows with their nodes, columns with
// their column fields.
#include "holders/UserTVObjBinding.h"

#include "Languages.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "controls/TvEx.h"

#include "runtime/Exception.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

namespace korvanta {

namespace {

// Keeps the nodes and header columns of a grid in step with the rows and column fields of its
// holder. The holder reaches this code through the callbacks that ConnectRowCallbacks installs:
// new rows get nodes, a column index that is too high gets header columns with fields, and a
// changed row flag is passed on to the row's node. Setting counts, deleting and clearing work on
// manual grids alone and return silently for others. Node and row are tied by the Row pointer in
// the node's record, so a node has to go before its row does.
constexpr int UserTVObjBindingRowsColumnWidth = 70;

// The grid of a manual holder; null otherwise.
TTvEx* UserTVObjBindingRowsManualGrid(const TUserTVObj& Holder) {
    return Holder.DataFillType() == TDataFillType::dftManual ? TUserTVObjBinding::Grid(Holder) : nullptr;
}

void UserTVObjBindingRowsSaveHeader(TUserTVObj& Holder, TTvEx* Tv) {
    Holder.VirtualStringTreeRegistry()->SaveVirtualStringTreeWithUserColumnFields(Tv, 0,
                                                                                  Holder.UserColumnFields());
}

// The row goes with the node that shows it; a node without its row would show a freed one.
void UserTVObjBindingRowsDelete(TUserTVObj& Holder, TTvEx* Tv, int Row) {
    // The node is looked up while the row is still in the list; after the delete the same index
    // would name the next row, or none.
    if (PVirtualNode node = TUserTVObjBinding::NodeOfRow(Tv, Holder.UserRows()->GetItem(Row)))
        Tv->DeleteNode(node);
    Holder.UserRows()->Delete(Row);
}

} // namespace

// Walks the nodes from the first and compares row pointers, so the cost grows with the node count.
// A null grid, a null row and a row without a node all give null.
PVirtualNode TUserTVObjBinding::NodeOfRow(TVirtualStringTree* aTv, const TUserRow* UserRow) {
    if (!aTv || !UserRow)
        return nullptr;
    for (PVirtualNode node = aTv->GetFirst(); node; node = aTv->GetNext(node))
        if (TTvDefaultRecord* record = NodeRecord(aTv, node); record && record->Row == UserRow)
            return node;
    return nullptr;
}

// Adds header columns, with a column field for each, until index aCol exists. With two columns and
// aCol 3 the loop runs at counts 2 and 3 and ends at 4; a negative aCol adds nothing. The fill
// type is not tested here.
void TUserTVObjBinding::SetCheckCol(TUserTVObj& Holder, int aCol) {
    TTvEx* tv = Grid(Holder);
    if (!tv)
        return;
    TVirtualTreeColumns* columns = tv->Header()->Columns();
    while (columns->Count() <= aCol) {
        const QString caption = NewTvColumnCaption(tv, Gw(ApplicationLanguages(), 1913));
        AddTvColumn(tv, caption, UserTVObjBindingRowsColumnWidth, vcl::TAlignment::taLeftJustify, 0);
        TUserColumnField* field = Holder.UserColumnFields()->Add();
        field->SetName(caption);
        field->SetUserColumnFieldType(uftString);
        field->SetColumnWidht(UserTVObjBindingRowsColumnWidth);
        // The new field is already counted, so the last position is the count less one.
        field->SetColumnPosition(Holder.UserColumnFields()->Count() - 1);
        UserTVObjBindingRowsSaveHeader(Holder, tv);
    }
}

void TUserTVObjBinding::AddTvRow(TUserTVObj& Holder, TUserRow* aUserRow) {
    // The nodes of other fill types carry their owner's records, not rows.
    TTvEx* tv = UserTVObjBindingRowsManualGrid(Holder);
    if (!tv || !aUserRow)
        return;
    PVirtualNode node = tv->AddChild(nullptr);
    if (TTvDefaultRecord* record = NodeRecord(tv, node)) {
        record->Row = aUserRow;
        SetNodeChecked(tv, node, false, Holder.CheckType());
    } else {
        // Without a record the node could not carry its row, so it is taken out again.
        tv->DeleteNode(node);
    }
}

// Growing goes through SetCheckRow, whose OnRowsAdded callback creates the nodes. Shrinking takes
// rows from the end together with their nodes: from five rows to three, index 4 goes first, then
// 3.
void TUserTVObjBinding::SetRowCount(TUserTVObj& Holder, int Rows) {
    TTvEx* tv = UserTVObjBindingRowsManualGrid(Holder);
    if (!tv)
        return;
    if (Rows < 0)
        throw EListError::OutOfBounds(Rows);
    if (Rows > Holder.UserRows()->Count())
        Holder.SetCheckRow(Rows - 1);
    tv->BeginUpdate();
    while (Holder.UserRows()->Count() > Rows)
        UserTVObjBindingRowsDelete(Holder, tv, Holder.UserRows()->Count() - 1);
    tv->EndUpdate();
}

void TUserTVObjBinding::SetColCount(TUserTVObj& Holder, int Cols) {
    TTvEx* tv = UserTVObjBindingRowsManualGrid(Holder);
    if (!tv)
        return;
    TVirtualTreeColumns* columns = tv->Header()->Columns();
    // SetCheckCol takes an index, not a count, hence the one less.
    if (Cols > columns->Count()) {
        SetCheckCol(Holder, Cols - 1);
        return;
    }
    Cols = std::max(Cols, 0);
    TUserRows* rows = Holder.UserRows();
    // Rows can hold fewer cells than there are columns, so each row, the fields and the header are
    // trimmed by their own counts.
    for (int r = 0; r < rows->Count(); ++r) {
        TUserCells* cells = rows->GetItem(r)->UserCells();
        while (cells->Count() > Cols)
            cells->Delete(cells->Count() - 1);
    }
    TUserColumnFields* fields = Holder.UserColumnFields();
    while (fields->Count() > Cols)
        fields->Delete(fields->Count() - 1);
    while (columns->Count() > Cols)
        columns->Delete(columns->Count() - 1);
    UserTVObjBindingRowsSaveHeader(Holder, tv);
}

// An index out of range is ignored, and a row that has no node stays in the holder.
void TUserTVObjBinding::DeleteRow(TUserTVObj& Holder, int Row) {
    TTvEx* tv = UserTVObjBindingRowsManualGrid(Holder);
    if (!tv || Row < 0 || Row >= Holder.UserRows()->Count())
        return;
    if (!NodeOfRow(tv, Holder.UserRows()->GetItem(Row)))
        return;
    UserTVObjBindingRowsDelete(Holder, tv, Row);
    tv->viewport()->update();
}

void TUserTVObjBinding::RowsClear(TUserTVObj& Holder) {
    TTvEx* tv = UserTVObjBindingRowsManualGrid(Holder);
    if (!tv)
        return;
    // Nodes first, so none is left showing a freed row.
    tv->Clear();
    Holder.UserRows()->Clear();
    tv->viewport()->update();
}

void TUserTVObjBinding::ConnectRowCallbacks(TUserTVObj& Holder) {
    // FirstNewRow is the count before the growth: from three rows to five, the loop adds nodes for
    // rows 3 and 4.
    Holder.OnRowsAdded = [](TUserTVObj* UserTVObj, int FirstNewRow) {
        for (int r = FirstNewRow; r < UserTVObj->UserRows()->Count(); ++r)
            AddTvRow(*UserTVObj, UserTVObj->UserRows()->GetItem(r));
    };
    Holder.OnCheckCol = [](TUserTVObj* UserTVObj, int aCol) { SetCheckCol(*UserTVObj, aCol); };
    Holder.OnRowBoolChanged = [](TUserTVObj* UserTVObj, TUserRow* UserRow, bool CheckedChanged) {
        TTvEx* tv = Grid(*UserTVObj);
        // NodeOfRow accepts a null grid, so the one test below covers both a missing grid and a
        // missing node.
        PVirtualNode node = NodeOfRow(tv, UserRow);
        if (!node)
            return;
        if (CheckedChanged) {
            // A node without a check type gets a check box, so that the new state has something to
            // show in.
            const vt::TCheckType type = tv->CheckType(node) == vt::TCheckType::ctNone
                                            ? vt::TCheckType::ctCheckBox
                                            : tv->CheckType(node);
            SetNodeChecked(tv, node, UserRow->Checked(), type);
        } else {
            tv->SetSelected(node, UserRow->Selected());
        }
        tv->viewport()->update();
    };
}

} // namespace korvanta
