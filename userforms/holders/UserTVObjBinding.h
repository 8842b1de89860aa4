#pragma once

#include "holders/UserTVObj.h"
#include "model/UserBaseObjBinding.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace korvanta {

class ComponentCore;
class TFont;
class TProgram;
class TTvEx;
class TVirtualStringTree;

// The node record of a grid: the row the node shows (not owned; rows are reached through it, never
// through a node's position), or, for a group heading, the heading text. A heading shows no row and
// is not printed.
struct TTvDefaultRecord {
    QPointer<TUserRow> Row;
    bool IsGroupHeading = false;
    QString HeadingText;
};

// What the grid holder does with its on-screen grid (TTvEx) and the pickers of its cells. For a
// manual grid the holder fills the tree from its rows, grouped by the tree's ActiveGroupColumn and
// sorted by the header; for the other fill types every step goes to the owner callbacks of
// TUserTVObj. Every row number handed on (data index, drop-down link) is the index of the node's
// row in UserRows, so sorted and grouped grids address the right row. A cell counts as ticked for
// every yes-text (StrToBoolean). Main thread only.
//
//   HolderBindings().Register(otTV, std::make_unique<TUserTVObjBinding>());
//   auto* tv = holder.CreateControl(form, panel);      // a sample table for a new manual grid
//   TUserTVObjBinding::CreateHelpComponents(holder);
//   holder.CopySelfToControl();
class TUserTVObjBinding : public TUserBaseObjBinding {
public:
    // A TTvEx on ParentControl with the grid's tree options, "Verdana" 9; a manual grid without
    // columns gets three sample columns and rows (Application texts 1914 to 1919), rows and header
    // 23 high. Stale help components go first; Window becomes ParentForm.
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    // Frees the help components first.
    void DeleteControl(TUserBaseObj& Holder, QObject& Control) override;
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;

    // The holder's grid; null without one.
    static TTvEx* Grid(const TUserTVObj& Holder);
    // The node's record; null for no node or a tree without grid records.
    static TTvDefaultRecord* NodeRecord(TVirtualStringTree* aTv, PVirtualNode Node);
    // The header layout with the column fields into the registry (manual grids), else the owner's.
    static void CopyHeaderToSelf(TUserTVObj& Holder);
    // The tree from the stored rows, while DataSource is empty. A row with more cells than the grid
    // has columns adds columns named from Application text 1913.
    static void CopyUserRowsToTv(TUserTVObj& Holder);
    // An empty source clears the tree, another goes to OnTakeDataSource; then the sorting.
    static void TakeDataSource(TUserTVObj& Holder, const QString& aSource);
    // To manual: empties tree, rows and columns; otherwise OnSwapDataFillType. Then the help
    // components are made again.
    static void SwapDataFillType(TUserTVObj& Holder, TDataFillType NewDataFillType);
    static void CreateHelpComponents(TUserTVObj& Holder);
    static void FreeHelpComponents(TUserTVObj& Holder);
    // The row behind the focused node (ActiveRow < 0) or the node at position ActiveRow in full
    // order, as its index in UserRows; -1 without such a node or row.
    static int GetDataIndex(TUserTVObj& Holder, int ActiveRow);
    // Focuses and selects the node of row Value alone.
    static void SetDataIndex(TUserTVObj& Holder, int Value);
    // Nothing without a font.
    static void ChangeCellsFont(TUserTVObj& Holder, const TFont* aFont);

    // The grid properties' keys (UserTVObjBindingTvValue.cpp): one key and its value text applied
    // to Tv and Holder, then Tv repainted. The grid properties dialog applies it to its grid, the
    // user-form window to the grids it has selected:
    //
    //   TUserTVObjBinding::SetTvValue(tv, *holder, QStringLiteral("MultiSelect"), QStringLiteral("True"),
    //                                 {FocusedColumn, SelectedColumns, this, true});
    //
    // Keys are compared without case; an unknown key changes nothing (the grid is still repainted).
    // Switches are yes-texts (IsJaText), numbers decimal with 0 for anything else; a number outside
    // an enumeration's values changes nothing. "ColumnText" needs a focused column; the column keys
    // work on each selected column, the cell updates skip rows without a cell there. A background
    // file that does not exist or does not load counts as missing: background off, name cleared.
    // "HelpComponents" with chcInterRun asks for the program centre on the holder's
    // OnOpenDropDownList once, only while that program has no source (through OpenProgramCenter
    // where set, else WindowManager: Control1 the grid, Program1 the program, owner
    // ProgramCenterOwner). True when the key was one of the table.
    struct TTvValueColumns {
        // The column the dialog's column list focuses; -1 for none.
        int Focused = -1;
        // The columns of its selected rows.
        QList<int> Selected;
        // Owner of the program-centre request; may be null.
        ComponentCore* ProgramCenterOwner = nullptr;
        // The dialog's rule: contacts make the cells text and the column left-aligned, as the
        // account list does; without it contacts change neither.
        bool DialogHelpComponents = true;
        // The opener's own way to the program centre (the user-form window's); may be unset.
        std::function<void(TVirtualStringTree* Tv, TProgram* Program)> OpenProgramCenter;
    };
    static bool SetTvValue(TVirtualStringTree* Tv, TUserTVObj& Holder, const QString& PropertyName,
                           const QString& Value, const TTvValueColumns& Columns);
    // The program centre on the holder's OnOpenDropDownList, asked for with Tv and Owner, only while
    // that program has no source: the script of a "manuell" cell is written there.
    static void OpenEmptyDropDownProgram(TVirtualStringTree* Tv, TUserTVObj& Holder, ComponentCore* Owner);

    // The table's shape from event programs (UserTVObjBindingRows.cpp). Nodes and rows are paired
    // through the row a node shows, never by position, so sorted and grouped grids change the right
    // row. Apart from SetCheckCol, nothing for a grid that is not manual or has no control.
    // Columns until column aCol exists: 70 pixels, named from Application text 1913, each with a
    // column field of that name; the header layout is stored after each.
    static void SetCheckCol(TUserTVObj& Holder, int aCol);
    // Exactly Rows rows: new ones get nodes, the last ones go with their nodes.
    static void SetRowCount(TUserTVObj& Holder, int Rows);
    // Exactly Cols tree columns: cells, column fields and tree columns go from the end.
    static void SetColCount(TUserTVObj& Holder, int Cols);
    // A top-level node showing aUserRow (already in UserRows), unchecked, with the grid's CheckType;
    // manual grids only.
    static void AddTvRow(TUserTVObj& Holder, TUserRow* aUserRow);
    // Row and the node that shows it; nothing for an index outside the rows or a row without node.
    static void DeleteRow(TUserTVObj& Holder, int Row);
    static void RowsClear(TUserTVObj& Holder);
    // The node showing UserRow; null for none.
    static PVirtualNode NodeOfRow(TVirtualStringTree* aTv, const TUserRow* UserRow);
    // Sets the holder's callbacks through which its cell and row writes reach the grid.
    static void ConnectRowCallbacks(TUserTVObj& Holder);

    // The picker tests: each finds the holder through the grid's Referenz; false for no holder,
    // node, row, or a negative column. CanDropped also needs the cell to be writable.
    static void OnfrmPickDPCanVisible(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn,
                                      bool& CanVisible, bool& CanEnabled);
    static void OnfrmPickDPCanDropped(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn,
                                      bool& CanDropped);
    static void OnfrmPickKontenCanVisible(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn,
                                          bool& CanVisible, bool& CanEnabled);
    static void OnfrmPickKontenCanDropped(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn,
                                          bool& CanDropped);
    static void OnPickSpinTvCanVisible(QObject* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                                       int aColumn, bool& CanVisible, bool& CanEnabled);
    static void OnPickCheckCanVisible(QObject* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                                      int aColumn, bool& CanVisible, bool& CanEnabled, bool& IsChecked,
                                      bool& CanChanged);
    static void OnfrmPickManualCanVisible(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn,
                                          bool& CanVisible, bool& CanEnabled);
    static void OnfrmPickManualCanDropped(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn,
                                          bool& CanDropped);
    // Fills the manual pick form for the cell: account lists and contacts through OnManualGetData,
    // script lists ("caption;image;checked;check mode" per line) through OnOpenDropDownListLink.
    static void OnfrmPickManualGetData(QObject* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                                       int aColumn, bool& HasData);
};

} // namespace korvanta
