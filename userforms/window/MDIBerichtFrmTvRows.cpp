// The grid as a small spreadsheet: the window's row and column actions with the grid's before and
// after programs, the formula editor, the recalculation and the drop of cells between grids.
// Formulas address cells by model indices (column, row in the holder's rows), never by node
// position, so a sorted grid keeps them pointing at the same cells.
#include "window/MDIBerichtFrm.h"

#include "controls/TvEx.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "model/UserForm.h"

#include "EventHandlerUtils.h"
#include "Languages.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "os/VirtualKey.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

namespace korvanta {

namespace {

constexpr int MdiTvRowsColumnWidth = 90;

// Null both for a missing grid and for one whose reference is another kind of object, so a holder
// that is not null also proves that the grid is there. The actions below rely on this and test
// only the holder.
TUserTVObj* mdiTvRowsHolder(const TTvEx* Tv) {
    return Tv ? qobject_cast<TUserTVObj*>(Tv->Referenz()) : nullptr;
}

void mdiTvRowsSaveLayout(TUserTVObj& Holder, TTvEx* Tv) {
    Holder.VirtualStringTreeRegistry()->SaveVirtualStringTreeWithUserColumnFields(Tv, 0, Holder.UserColumnFields());
}

// A new column captioned from the word list, and its caption.
QString mdiTvRowsNewColumn(TTvEx* Tv) {
    const QString caption = NewTvColumnCaption(Tv, Gw(ApplicationLanguages(), 1913));
    AddTvColumn(Tv, caption, MdiTvRowsColumnWidth, vcl::TAlignment::taLeftJustify, 0);
    return caption;
}

// The field is appended at the end of the list; a caller that inserts a column has to move it with
// SetIndex afterwards.
TUserColumnField* mdiTvRowsNewField(TUserTVObj& Holder, const QString& Name, TUserColumnFieldType Type) {
    TUserColumnField* field = Holder.UserColumnFields()->Add();
    field->SetName(Name);
    field->SetUserColumnFieldType(Type);
    field->SetColumnWidht(MdiTvRowsColumnWidth);
    return field;
}

// Ties a fresh node to its row and makes it the only selected one. Without clearing the selection
// first, rows selected earlier would stay selected and a following delete would take them too.
PVirtualNode mdiTvRowsShowRow(TUserTVObj& Holder, TTvEx* Tv, PVirtualNode Node, TUserRow* Row) {
    TUserTVObjBinding::NodeRecord(Tv, Node)->Row = Row;
    if (Holder.CheckedMode())
        Tv->SetCheckType(Node, Holder.CheckType());
    Tv->ClearSelection();
    Tv->SetFocusedNode(Node);
    Tv->SetSelected(Node, true);
    return Node;
}

// Group headings are nodes without a row of their own and give null, as does a node without a
// record. Callers have to test the result.
TUserRow* mdiTvRowsRow(TTvEx* Tv, PVirtualNode Node) {
    const TTvDefaultRecord* record = TUserTVObjBinding::NodeRecord(Tv, Node);
    return record && !record->IsGroupHeading ? record->Row.data() : nullptr;
}

// The row's cell at Column, with the cells before it added as their column fields make them.
TUserCell* mdiTvRowsCell(const TUserTVObj& Holder, TUserRow* Row, int Column) {
    TUserCells* cells = Row->UserCells();
    // Rows may hold fewer cells than the grid has columns. With 2 cells and Column 4 the loop adds
    // cells 2, 3 and 4 and the last one is returned. Column must not be negative.
    while (cells->Count() <= Column)
        Holder.CopyUserCellPropertiesFromUserColumnFields(cells->Add());
    return cells->GetItem(Column);
}

// A command-list word of a drop formula, or the marker of a missing one.
QString mdiTvRowsWord(TKeyword Keyword) {
    // A missing word does not stop the drop; the marker text ends up in the formula, where it can
    // be seen.
    const QString& word = KeywordValue(Keyword);
    return word.isEmpty() ? QStringLiteral("FSW... InterRunCommandOfCommand nicht gefunden!") : word;
}

QString mdiTvRowsName(const QObject* Object) {
    return Object ? Object->objectName() : QString();
}

} // namespace

// Gives null while a group column is set, so the row and column actions that start here do nothing
// in a grouped grid.
TTvEx* TfrmMDIBericht::ActiveGrid() const {
    TTvEx* tv = focusedGrid();
    return tv && mdiTvRowsHolder(tv) && tv->ActiveGroupColumn < 0 ? tv : nullptr;
}

bool TfrmMDIBericht::runGridProgram(TTvEx* Tv, const char* Property, const char* Command, const QString& Args) {
    return runControlEvent(Tv, Property, Command, Args);
}

// Asks a before program for permission. The answer travels through a global variable whose name is
// appended to the arguments: "3" becomes "3,GlobAllowed", and the program refuses by setting that
// variable to false.
bool TfrmMDIBericht::runGridAllowed(TTvEx* Tv, const char* Property, const char* Command, const QString& Args) {
    // Outside run mode, or without a runnable program, nobody can refuse.
    if (!runMode() || !TProgram::IsRunable(FindProgramPointerOverProperty(Tv, QString::fromLatin1(Property))))
        return true;
    const QString variable = QStringLiteral("GlobAllowed");
    // The variable exists while a before program is being asked. A grid action started from within
    // that program is therefore allowed without a second question, and the outer call keeps its
    // variable.
    if (ScriptRuntime().GlobalVariableList.Find(InterPrUpperCase(variable)))
        return true;
    // It starts as True, so a program that never touches it allows the action.
    AddGlobalVariable(variable, vtBool, QStringLiteral("True"));
    runGridProgram(Tv, Property, Command, Args + QStringLiteral(",GlobAllowed"));
    const bool allowed = GetGlobalVariableBool(variable);
    // Must go before returning: a variable left behind would make the test above allow every later
    // action unasked.
    DeleteGlobalVariable(variable);
    return allowed;
}

void TfrmMDIBericht::gridChanged(TTvEx* Tv) {
    if (FBericht)
        FBericht->Change();
    Tv->viewport()->update();
    SetActions();
}

// --- rows ---

void TfrmMDIBericht::actNewTVRowExecute() {
    TTvEx* tv = ActiveGrid();
    TUserTVObj* holder = mdiTvRowsHolder(tv);
    // The row count before adding is also the index the new row will get at the end.
    if (!holder || !runGridAllowed(tv, "OnBeforeNewRow", "onbeforenewrow",
                                   QString::number(holder->UserRows()->Count())))
        return;
    // A row needs at least one column to show anything, so an empty grid first gets one, with its
    // field and saved layout.
    if (tv->Header()->Columns()->Count() == 0) {
        mdiTvRowsNewField(*holder, mdiTvRowsNewColumn(tv), uftCurrency);
        mdiTvRowsSaveLayout(*holder, tv);
    }
    // The row comes before its node, because the node's record points to it.
    TUserRow* row = holder->UserRows()->Add();
    mdiTvRowsShowRow(*holder, tv, tv->AddChild(nullptr), row);
    runGridProgram(tv, "OnNewRow", "onnewrow", QString::number(holder->IndexOfUserRow(row)));
    gridChanged(tv);
}

void TfrmMDIBericht::actInsertTVRowExecute() {
    TTvEx* tv = ActiveGrid();
    TUserTVObj* holder = mdiTvRowsHolder(tv);
    TUserRow* focused = holder && tv->GetFirst() ? mdiTvRowsRow(tv, tv->FocusedNode()) : nullptr;
    // The before program gets the row count here too, not the place of insertion; only the after
    // program is told the real index.
    if (!focused || !runGridAllowed(tv, "OnBeforeNewRow", "onbeforenewrow",
                                    QString::number(holder->UserRows()->Count())))
        return;
    const int index = holder->IndexOfUserRow(focused);
    // Formulas hold row numbers, so those at or below the insertion have to move along: with index
    // 2, a reference to row 2 must become one to row 3 to mean the same cell.
    holder->UpdateCellLinks(TUserCellChangedMode::uccmInsertRow, index, nullptr);
    TUserRow* row = holder->UserRows()->Add();
    // Added at the end, then moved. With 5 rows and row 2 focused, the new row starts at index 5,
    // goes to 2, and the focused row becomes 3.
    row->SetIndex(index);
    // The node goes in front of the focused node, wherever sorting has put that; the model index
    // was settled separately above.
    mdiTvRowsShowRow(*holder, tv, tv->InsertNode(tv->FocusedNode(), vt::TVTNodeAttachMode::amInsertBefore), row);
    runGridProgram(tv, "OnNewRow", "onnewrow", QString::number(index));
    gridChanged(tv);
}

void TfrmMDIBericht::actDeleteTVRowExecute() {
    TTvEx* tv = ActiveGrid();
    TUserTVObj* holder = mdiTvRowsHolder(tv);
    // Deleting works on the selection, unlike inserting, which goes by the focused node.
    const int count = tv ? tv->SelectedCount() : 0;
    if (!holder || count == 0)
        return;
    const QString question = QString::number(count) + u' ' +
                             (count == 1 ? Gw(ApplicationLanguages(), 1912) : Gw(LibraryLanguages(), 352)) + u' ' +
                             Gw(LibraryLanguages(), 57);
    // One question covers the whole selection; the before program is then asked row by row.
    if (ScriptHost().MessageDlg(question, TMsgDlgType::mtWarning, TMsgDlgButtons(mbYes) | mbNo, 0) != mrYes)
        return;
    // From the top again after each deletion; a refused row is passed over.
    bool deleted = true;
    bool any = false;
    // Deleting a node ends the walk that stands on it, hence the restart. Refused rows stay
    // selected and are asked again: with A refused and B and C allowed, the passes delete B, then
    // C, then nothing, and A is asked three times. The pass that deletes nothing ends the loop.
    while (deleted) {
        deleted = false;
        for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node)) {
            TUserRow* row = mdiTvRowsRow(tv, node);
            const int index = holder->IndexOfUserRow(row);
            if (index < 0 ||
                !runGridAllowed(tv, "OnBeforeDeleteRow", "onbeforedeleterow", QString::number(index)))
                continue;
            // The program may have changed the grid: the row is looked up again.
            node = TUserTVObjBinding::NodeOfRow(tv, row);
            if (!node)
                continue;
            // The node goes first, then the links are adjusted with the old index, and only then
            // is the row freed, so no node is left pointing to it.
            tv->DeleteNode(node);
            holder->UpdateCellLinks(TUserCellChangedMode::uccmDeleteRow, index, nullptr);
            holder->UserRows()->Delete(index);
            // The index is the one the row had; by now it belongs to the following row or lies
            // just past the end.
            runGridProgram(tv, "OnDeleteRow", "ondeleterow", QString::number(index));
            tv->viewport()->update();
            deleted = any = true;
            break;
        }
    }
    // The report is marked as changed once for the whole run, and not at all if every row was
    // refused.
    if (any)
        gridChanged(tv);
}

// --- columns ---

void TfrmMDIBericht::actNewTVColExecute() {
    TTvEx* tv = ActiveGrid();
    TUserTVObj* holder = mdiTvRowsHolder(tv);
    TVirtualTreeColumns* columns = tv ? tv->Header()->Columns() : nullptr;
    if (!holder || !runGridAllowed(tv, "OnBeforeNewCol", "onbeforenewcol", QString::number(columns->Count())))
        return;
    // The header column is made while the arguments are evaluated, so the field gets the same
    // caption. Existing rows get no cell here; mdiTvRowsCell adds it when it is first needed.
    mdiTvRowsNewField(*holder, mdiTvRowsNewColumn(tv), uftString);
    mdiTvRowsSaveLayout(*holder, tv);
    runGridProgram(tv, "OnNewCol", "onnewcol", QString::number(columns->Count() - 1));
    gridChanged(tv);
}

void TfrmMDIBericht::actInsertTVColExecute() {
    TTvEx* tv = ActiveGrid();
    TUserTVObj* holder = mdiTvRowsHolder(tv);
    TVirtualTreeColumns* columns = tv ? tv->Header()->Columns() : nullptr;
    const TColumnIndex focused = tv ? tv->FocusedColumn() : NoColumn;
    if (!holder || columns->Count() == 0 || focused < 0 ||
        !runGridAllowed(tv, "OnBeforeNewCol", "onbeforenewcol", QString::number(columns->Count())))
        return;
    // Index and position differ once columns have been dragged. Read before the insertion, the
    // position lets the new column appear where the focused one stood: index 1 shown at position 3
    // gives a new column with index 1 and position 3.
    const int position = columns->Items(focused)->Position();
    const QString caption = NewTvColumnCaption(tv, Gw(ApplicationLanguages(), 1913));
    TVirtualTreeColumn* column = columns->Insert(focused);
    column->SetText(caption);
    column->SetWidth(MdiTvRowsColumnWidth);
    column->SetPosition(position);
    tv->Header()->SetMainColumn(columns->GetFirstVisibleColumn());
    TUserColumnFields* fields = holder->UserColumnFields();
    TUserColumnField* field = mdiTvRowsNewField(*holder, caption, uftCurrency);
    // There can be fewer fields than columns. With 2 fields and column 4 focused, the new field is
    // the third and stays at index 2, the last valid one.
    field->SetIndex(std::min(int(focused), fields->Count() - 1));
    mdiTvRowsSaveLayout(*holder, tv);
    for (int r = 0; r < holder->UserRows()->Count(); ++r) {
        TUserRow* row = holder->UserRows()->GetItem(r);
        // Links are adjusted row by row here, while inserting a row does it once without a row.
        holder->UpdateCellLinks(TUserCellChangedMode::uccmInsertCol, focused, row);
        TUserCells* cells = row->UserCells();
        // A row of 3 cells with column 1 focused gets a cell at 3 that moves to 1, pushing the old
        // 1 and 2 to 2 and 3. A row too short to reach the column has nothing to push and stays as
        // it is.
        if (focused < cells->Count()) {
            TUserCell* cell = cells->Add();
            cell->SetCellType(uftCurrency);
            cell->SetIndex(focused);
        }
    }
    runGridProgram(tv, "OnNewCol", "onnewcol", QString::number(focused));
    gridChanged(tv);
}

void TfrmMDIBericht::actDeleteTVColExecute() {
    TTvEx* tv = ActiveGrid();
    TUserTVObj* holder = mdiTvRowsHolder(tv);
    TVirtualTreeColumns* columns = tv ? tv->Header()->Columns() : nullptr;
    const TColumnIndex focused = tv ? tv->FocusedColumn() : NoColumn;
    if (!holder || columns->Count() == 0 || focused < 0)
        return;
    if (ScriptHost().MessageDlg(Gw(ApplicationLanguages(), 1879), TMsgDlgType::mtWarning, TMsgDlgButtons(mbYes) | mbNo, 0) != mrYes)
        return;
    // Without its last column the grid can show nothing, so rows, fields and the stored columns go
    // as well. The registry is cleared directly instead of being saved.
    if (columns->Count() == 1) {
        if (!runGridAllowed(tv, "OnBeforeDeleteCol", "onbeforedeletecol", QStringLiteral("0")))
            return;
        // Nodes before rows, so that none shows a freed row.
        tv->Clear();
        columns->Clear();
        holder->UserRows()->Clear();
        holder->UserColumnFields()->Clear();
        holder->VirtualStringTreeRegistry()->VirtualStringTreeRegistryColumns()->Clear();
        runGridProgram(tv, "OnDeleteCol", "ondeletecol", QStringLiteral("0"));
    } else {
        if (!runGridAllowed(tv, "OnBeforeDeleteCol", "onbeforedeletecol", QString::number(focused)))
            return;
        for (int r = 0; r < holder->UserRows()->Count(); ++r) {
            TUserRow* row = holder->UserRows()->GetItem(r);
            if (focused >= row->UserCells()->Count())
                continue;
            // The links are adjusted while the cell still exists; rows too short to have one are
            // left out above.
            holder->UpdateCellLinks(TUserCellChangedMode::uccmDeleteCol, focused, row);
            row->UserCells()->Delete(focused);
        }
        if (focused < holder->UserColumnFields()->Count())
            holder->UserColumnFields()->Delete(focused);
        columns->Delete(focused);
        // Saved only after both the field and the header column are gone, so that the stored
        // layout matches the two.
        mdiTvRowsSaveLayout(*holder, tv);
        runGridProgram(tv, "OnDeleteCol", "ondeletecol", QString::number(focused));
        // After the rightmost column is deleted the focus can point past the end: with 3 columns
        // and focus 2, the count falls to 2 and the focus steps back to 1.
        while (tv->FocusedColumn() >= columns->Count() && tv->FocusedColumn() > 0)
            tv->SetFocusedColumn(tv->FocusedColumn() - 1);
    }
    gridChanged(tv);
}

// --- formulas ---

void TfrmMDIBericht::actEditTVCellFormelExecute() {
    TTvEx* tv = ActiveGrid();
    TUserTVObj* holder = mdiTvRowsHolder(tv);
    TUserRow* row = holder ? mdiTvRowsRow(tv, tv->FocusedNode()) : nullptr;
    const TColumnIndex column = tv ? tv->FocusedColumn() : NoColumn;
    if (!row || column < 0)
        return;
    // The cell is created if missing, and stays even when the editor is cancelled.
    TUserCell* cell = mdiTvRowsCell(*holder, row, column);
    QString text = cell->Formel();
    if (text.isEmpty()) {
        const char* word = "Text";
        if (cell->CellType() == uftInteger || cell->CellType() == uftFloat)
            word = "Value";
        else if (cell->CellType() == uftCurrency)
            word = "Currency";
        // An empty cell offers the start of an assignment to itself, column before row, such as
        // Grid.Cell(2,5).Currency = for column 2 and row 5.
        text = mdiTvRowsName(tv) + QStringLiteral(".Cell(") + QString::number(column) + u',' +
               QString::number(holder->IndexOfUserRow(row)) + QStringLiteral(").") + QString::fromLatin1(word) +
               QStringLiteral(" = \r\n");
    }
    // Unassigned, or cancelled: the cell keeps its formula.
    if (!EventHandler().OpenfrmAutoFill(this, FBericht, tv, holder, true, int(cell->CellType()), text))
        return;
    cell->SetFormel(text);
    // The other selected rows get the same text in the same column; its cell addresses are not
    // adapted to each row.
    for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node))
        if (TUserRow* other = mdiTvRowsRow(tv, node); other && other != row)
            mdiTvRowsCell(*holder, other, column)->SetFormel(text);
    CalcCells(holder);
    tv->viewport()->update();
}

// Runs each formula of a manually filled grid once, in the order of the nodes and not by
// dependency. A formula that reads a cell calculated further down therefore sees its earlier
// value, and sorting can change the order.
void TfrmMDIBericht::CalcCells(TUserTVObj* UserTvObj) {
    TTvEx* tv = UserTvObj ? TUserTVObjBinding::Grid(*UserTvObj) : nullptr;
    if (!tv || UserTvObj->DataFillType() != TDataFillType::dftManual)
        return;
    // The formulas first: a formula may change the grid it runs on.
    QStringList formulas;
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
        const TUserRow* row = mdiTvRowsRow(tv, node);
        if (!row)
            continue;
        for (int c = 0; c < row->UserCells()->Count(); ++c)
            if (const QString formula = row->UserCells()->GetItem(c)->Formel(); !formula.isEmpty())
                formulas.append(formula);
    }
    // A failing formula is reported by the runner; the others still run.
    for (QString& formula : formulas)
        RunInterpreter(this, QString(), &formula, QString());
}

// --- dropping cells ---

void TfrmMDIBericht::DragDropTvToTv(TTvEx* Source, TTvEx* Target, QPoint Pt) {
    TUserTVObj* target = mdiTvRowsHolder(Target);
    TUserTVObj* source = mdiTvRowsHolder(Source);
    const PVirtualNode dropNode = Target ? Target->GetNodeAt(Pt) : nullptr;
    const TColumnIndex dropColumn = Target ? Target->GetHitTestInfoAt(Pt.x(), Pt.y()).HitColumn : NoColumn;
    TUserRow* dropRow = mdiTvRowsRow(Target, dropNode);
    const TColumnIndex sourceColumn = Source ? Source->GlobalOldFocusedColumn : NoColumn;
    // Nothing may be dropped on a grid bound to a data source, on a heading or beside the rows and
    // columns.
    if (!target || !source || !target->DataSource.isEmpty() || !dropRow || dropColumn < 0 || sourceColumn < 0)
        return;
    std::vector<TUserRow*> taking;
    // Rows without a cell in the dragged column are left out, so the move below can fetch that
    // cell without a range check.
    for (PVirtualNode node = Source->GetFirstSelected(); node; node = Source->GetNextSelected(node))
        if (TUserRow* row = mdiTvRowsRow(Source, node); row && sourceColumn < row->UserCells()->Count())
            taking.push_back(row);
    const int dropIndex = target->IndexOfUserRow(dropRow);
    const bool ctrl = ScriptHost().KeyDown(VK_CONTROL);
    const bool shift = ScriptHost().KeyDown(VK_SHIFT);
    // With Ctrl or Shift the dragged cells become terms of a formula in the one drop cell; without
    // a key they are moved.
    if (ctrl || shift) {
        const QString cellWord = mdiTvRowsWord(TKeyword::kw_cell);
        const QString valueWord = mdiTvRowsWord(TKeyword::kw_currency);
        TfrmMDIBericht* sourceWindow = GeTUserFormOverControl(Source);
        QString prefix;
        // A source grid in another window has to be addressed through that window's report name;
        // within the same window the grid name is enough.
        if (sourceWindow && sourceWindow != this && sourceWindow->Bericht())
            prefix = mdiTvRowsWord(TKeyword::kw_frame) + QStringLiteral("(\"") +
                     sourceWindow->Bericht()->Name().toQString() + QStringLiteral("\").");
        const auto reference = [&](const QString& Tree, int Column, int Row) {
            return Tree + u'.' + cellWord + u'(' + QString::number(Column) + u',' + QString::number(Row) +
                   QStringLiteral(").") + valueWord;
        };
        TUserCell* cell = mdiTvRowsCell(*target, dropRow, dropColumn);
        // Rows 4 and 5 of column 1, dropped with Ctrl on column 2, row 0, give an assignment to
        // Cell(2,0) from Cell(1,4) + Cell(1,5), each term on its own line.
        for (TUserRow* row : taking) {
            const QString from = QStringLiteral("  ") + prefix +
                                 reference(mdiTvRowsName(Source), sourceColumn, source->IndexOfUserRow(row));
            if (cell->Formel().isEmpty()) {
                QString formula;
                // For another window the formula begins with a line carrying the open-window word,
                // ahead of the assignment that reads from it.
                if (!prefix.isEmpty())
                    formula = prefix + mdiTvRowsWord(TKeyword::kw_openwindow) + QStringLiteral("\r\n");
                cell->SetFormel(formula + reference(mdiTvRowsName(Target), dropColumn, dropIndex) +
                                QStringLiteral(" = \r\n") + from);
            } else {
                // A formula already there is extended, so repeated drops add up. Ctrl wins if both
                // keys are down. The first term of a new formula has no sign, so three cells
                // dropped with Shift give a - b - c.
                cell->SetFormel(cell->Formel() + u' ' + QChar(ctrl ? u'+' : u'-') + QStringLiteral("\r\n") + from);
            }
        }
        // The old content is dropped, as the cell is now to be filled by the formula when
        // CalcCells runs it.
        cell->SetItem(QString());
    } else if (Source == Target && !taking.empty()) {
        const int anchor = source->IndexOfUserRow(taking.front());
        for (TUserRow* row : taking) {
            const int sourceIndex = source->IndexOfUserRow(row);
            // Dropped on itself: what moved so far stays moved, nothing more happens.
            if (row == dropRow && sourceColumn == dropColumn)
                return;
            // The first dragged row lands on the drop row and the others keep their distance. Rows
            // 2, 3 and 5 dropped on row 7 go to 7, 8 and 10; in a grid of 10 rows the last is out
            // of range, so its cell stays where it was.
            const int destinationIndex = dropIndex + sourceIndex - anchor;
            if (destinationIndex < 0 || destinationIndex >= target->UserRows()->Count())
                continue;
            TUserCell* from = row->UserCells()->GetItem(sourceColumn);
            TUserCell* to = mdiTvRowsCell(*target, target->UserRows()->GetItem(destinationIndex), dropColumn);
            to->SetFormel(from->Formel());
            to->SetItem(from->Item());
            to->SetCellType(from->CellType());
            to->SetColor(from->Color());
            to->SetBackColor(from->BackColor());
            to->SetFontStyle(from->FontStyle());
            // Called with the old column and row, then the new ones, once the destination cell
            // holds the moved formula.
            TUserTVObj::UpdateCellLinksMoveColAndRow(Target, sourceColumn, sourceIndex, dropColumn, destinationIndex,
                                                     to);
            // Only the contents and the look are reset; the cell itself stays in its row and keeps
            // its type, so the columns after it do not shift.
            from->SetFormel(QString());
            from->SetItem(QString());
            from->SetColor(1);
            from->SetBackColor(1);
            from->SetFontStyle({});
        }
    } else {
        return;
    }
    CalcCells(target);
    Target->viewport()->update();
    Source->viewport()->update();
}

// --- smaller grid actions ---

void TfrmMDIBericht::actHideSumNodeExecute() {
    // Without an active grid the holder is null too, so one test covers both. The switch applies
    // only to grids filled by filter rows.
    TUserTVObj* holder = mdiTvRowsHolder(ActiveGrid());
    if (holder && holder->DataFillType() == TDataFillType::dftFilterRows)
        holder->SetHideSumNode(!holder->HideSumNode());
}

void TfrmMDIBericht::actAllowReceiptsAndExpensesExecute() {
    TUserTVObj* holder = mdiTvRowsHolder(ActiveGrid());
    if (holder && holder->DataFillType() == TDataFillType::dftFilterRows)
        holder->SetAllowReceiptsAndExpenses(!holder->AllowReceiptsAndExpenses());
}

void TfrmMDIBericht::actShowIconsExecute() {
    TTvEx* tv = ActiveGrid();
    TUserTVObj* holder = mdiTvRowsHolder(tv);
    if (!holder)
        return;
    holder->SetShowIcons(!holder->ShowIcons());
    // Switching off removes the images from any grid. Switching on sets them here only for
    // manually filled grids; for the others just the flag changes.
    if (!holder->ShowIcons())
        tv->SetImages(nullptr);
    else if (holder->DataFillType() == TDataFillType::dftManual)
        tv->SetImages(ImageList16x16());
}

void TfrmMDIBericht::actFixedColumnExecute() {
    TTvEx* tv = ActiveGrid();
    TUserTVObj* holder = mdiTvRowsHolder(tv);
    if (!holder)
        return;
    holder->SetWantFixedColumn(!holder->WantFixedColumn());
    // The grid is set from the holder's new value, so the flag has to be flipped first.
    SetTvFixedColumn(holder->WantFixedColumn(), tv);
}

} // namespace korvanta
