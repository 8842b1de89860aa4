#pragma once

#include "holders/HolderProgram.h"
#include "holders/UserFieldsClas.h"
#include "model/UserBaseObj.h"
#include "model/VirtualStringTreeRegistry.h"
#include "tree/VTTypes.h"
#include <QPointer>
#include <functional>

namespace korvanta {

namespace UserTVObjTypes {
Q_NAMESPACE
// Who fills a grid: the holder from its own rows, or an owner through the callbacks.
enum class TDataFillType { dftManual, dftFilterRows, dftAccountRows, dftAddressRows };
Q_ENUM_NS(TDataFillType)
// What changes in the table before cell references are rewritten.
enum class TUserCellChangedMode { uccmDeleteRow, uccmDeleteCol, uccmInsertRow, uccmInsertCol };
Q_ENUM_NS(TUserCellChangedMode)
} // namespace UserTVObjTypes
using namespace UserTVObjTypes;

class TUserTVObj;

// The property holder of grids (otTV).
// It carries the table itself: its columns, its rows with their cells and the header layout. What
// touches the on-screen grid (TTvEx) and its pickers is TUserTVObjBinding (UserTVObjBinding.h,
// display library).
class TUserTVObj : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(QObject* aTv READ aTv)
    Q_PROPERTY(korvanta::AnsiString BackgroundFilename READ BackgroundFilename WRITE SetBackgroundFilename)
    Q_PROPERTY(int BackgroundXOffset READ BackgroundXOffset WRITE SetBackgroundXOffset)
    Q_PROPERTY(int BackgroundYOffset READ BackgroundYOffset WRITE SetBackgroundYOffset)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int DefaultNodeHeight READ DefaultNodeHeight WRITE SetDefaultNodeHeight)
    Q_PROPERTY(int Indent READ Indent WRITE SetIndent)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(bool Editable READ Editable WRITE SetEditable)
    Q_PROPERTY(bool GridExtensions READ GridExtensions WRITE SetGridExtensions)
    Q_PROPERTY(bool ExtendedFocus READ ExtendedFocus WRITE SetExtendedFocus)
    Q_PROPERTY(bool FullRowSelect READ FullRowSelect WRITE SetFullRowSelect)
    Q_PROPERTY(bool LevelSelectConstraint READ LevelSelectConstraint WRITE SetLevelSelectConstraint)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(bool RightClickSelect READ RightClickSelect WRITE SetRightClickSelect)
    Q_PROPERTY(bool SiblingSelectConstraint READ SiblingSelectConstraint WRITE SetSiblingSelectConstraint)
    Q_PROPERTY(bool ShowHorzGridLines READ ShowHorzGridLines WRITE SetShowHorzGridLines)
    Q_PROPERTY(bool ShowVertGridLines READ ShowVertGridLines WRITE SetShowVertGridLines)
    Q_PROPERTY(bool HeaderVisible READ HeaderVisible WRITE SetHeaderVisible)
    Q_PROPERTY(bool HeaderShowSortGlyphs READ HeaderShowSortGlyphs WRITE SetHeaderShowSortGlyphs)
    Q_PROPERTY(korvanta::TVirtualStringTreeRegistry* VirtualStringTreeRegistry READ VirtualStringTreeRegistry)
    Q_PROPERTY(korvanta::TUserColumnFields* UserColumnFields READ UserColumnFields)
    Q_PROPERTY(korvanta::TUserRows* UserRows READ UserRows)
    Q_PROPERTY(bool DirectInput READ DirectInput WRITE SetDirectInput)
    Q_PROPERTY(bool ShowCellHint READ ShowCellHint WRITE SetShowCellHint)
    Q_PROPERTY(bool SwitchRowColor READ SwitchRowColor WRITE SetSwitchRowColor)
    Q_PROPERTY(bool ShowIcons READ ShowIcons WRITE SetShowIcons)
    Q_PROPERTY(bool CheckedMode READ CheckedMode WRITE SetCheckedMode)
    Q_PROPERTY(korvanta::vt::TCheckType CheckType READ CheckType WRITE SetCheckType)
    Q_PROPERTY(bool DragDrop READ DragDrop WRITE SetDragDrop)
    Q_PROPERTY(bool WantSortColumns READ WantSortColumns WRITE SetWantSortColumns)
    Q_PROPERTY(korvanta::vt::TSortDirection SortDirection READ SortDirection WRITE SetSortDirection)
    Q_PROPERTY(bool WantFixedColumn READ WantFixedColumn WRITE SetWantFixedColumn)
    Q_PROPERTY(bool HideSumNode READ HideSumNode WRITE SetHideSumNode)
    Q_PROPERTY(bool AllowReceiptsAndExpenses READ AllowReceiptsAndExpenses WRITE SetAllowReceiptsAndExpenses)
    Q_PROPERTY(korvanta::AnsiString ImageListName READ ImageListName WRITE SetImageListName)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnDblClick READ OnDblClick)
    Q_PROPERTY(korvanta::TProgram* OnChange READ OnChange)
    Q_PROPERTY(korvanta::TProgram* OnKeyDown READ OnKeyDown)
    Q_PROPERTY(korvanta::TProgram* OnKeyPress READ OnKeyPress)
    Q_PROPERTY(korvanta::TProgram* OnKeyUp READ OnKeyUp)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    Q_PROPERTY(korvanta::TProgram* OnChecked READ OnChecked)
    Q_PROPERTY(korvanta::TProgram* OnFocused READ OnFocused)
    Q_PROPERTY(korvanta::TProgram* OnEditing READ OnEditing)
    Q_PROPERTY(korvanta::TProgram* OnGetHint READ OnGetHint)
    Q_PROPERTY(korvanta::TProgram* OnGetImageIndex READ OnGetImageIndex)
    Q_PROPERTY(korvanta::TProgram* OnGetText READ OnGetText)
    Q_PROPERTY(korvanta::TProgram* OnNewText READ OnNewText)
    Q_PROPERTY(korvanta::TProgram* OnBeforeNewRow READ OnBeforeNewRow)
    Q_PROPERTY(korvanta::TProgram* OnNewRow READ OnNewRow)
    Q_PROPERTY(korvanta::TProgram* OnBeforeNewCol READ OnBeforeNewCol)
    Q_PROPERTY(korvanta::TProgram* OnNewCol READ OnNewCol)
    Q_PROPERTY(korvanta::TProgram* OnBeforeDeleteRow READ OnBeforeDeleteRow)
    Q_PROPERTY(korvanta::TProgram* OnDeleteRow READ OnDeleteRow)
    Q_PROPERTY(korvanta::TProgram* OnBeforeDeleteCol READ OnBeforeDeleteCol)
    Q_PROPERTY(korvanta::TProgram* OnDeleteCol READ OnDeleteCol)
    Q_PROPERTY(korvanta::TProgram* OnOpenDropDownList READ OnOpenDropDownList)
    Q_PROPERTY(korvanta::UserTVObjTypes::TDataFillType DataFillType READ DataFillType WRITE SetDataFillType)
    KORVANTA_STORED_FIELD(AnsiString, BackgroundFilename, {})
    KORVANTA_STORED_FIELD(int, BackgroundXOffset, 0)
    KORVANTA_STORED_FIELD(int, BackgroundYOffset, 0)
    KORVANTA_STORED_FIELD(vcl::TBorderStyle, BorderStyle, vcl::TBorderStyle::bsSingle)
    KORVANTA_STORED_FIELD(int, DefaultNodeHeight, 0)
    KORVANTA_STORED_FIELD(int, Indent, 0)
    KORVANTA_STORED_FIELD(int, Margin, 0)
    KORVANTA_STORED_FIELD(bool, Editable, false)
    KORVANTA_STORED_FIELD(bool, GridExtensions, false)
    KORVANTA_STORED_FIELD(bool, ExtendedFocus, false)
    KORVANTA_STORED_FIELD(bool, FullRowSelect, false)
    KORVANTA_STORED_FIELD(bool, LevelSelectConstraint, false)
    KORVANTA_STORED_FIELD(bool, MultiSelect, false)
    KORVANTA_STORED_FIELD(bool, RightClickSelect, false)
    KORVANTA_STORED_FIELD(bool, SiblingSelectConstraint, false)
    KORVANTA_STORED_FIELD(bool, ShowHorzGridLines, false)
    KORVANTA_STORED_FIELD(bool, ShowVertGridLines, false)
    KORVANTA_STORED_FIELD(bool, HeaderVisible, false)
    KORVANTA_STORED_FIELD(bool, HeaderShowSortGlyphs, false)
    KORVANTA_STORED_FIELD(bool, DirectInput, true)
    KORVANTA_STORED_FIELD(bool, ShowCellHint, true)
    KORVANTA_STORED_FIELD(bool, SwitchRowColor, false)
    KORVANTA_STORED_FIELD(bool, ShowIcons, true)
    KORVANTA_STORED_FIELD(bool, CheckedMode, false)
    KORVANTA_STORED_FIELD(vt::TCheckType, CheckType, vt::TCheckType::ctNone)
    KORVANTA_STORED_FIELD(bool, DragDrop, true)
    KORVANTA_STORED_FIELD(bool, WantSortColumns, false)
    KORVANTA_STORED_FIELD(vt::TSortDirection, SortDirection, vt::TSortDirection::sdAscending)
    KORVANTA_STORED_FIELD(bool, WantFixedColumn, false)
    KORVANTA_STORED_FIELD(bool, HideSumNode, false)
    KORVANTA_STORED_FIELD(bool, AllowReceiptsAndExpenses, false)
    KORVANTA_STORED_FIELD(AnsiString, ImageListName, {})
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnDblClick)
    KORVANTA_HOLDER_PROGRAM(OnChange)
    KORVANTA_HOLDER_PROGRAM(OnKeyDown)
    KORVANTA_HOLDER_PROGRAM(OnKeyPress)
    KORVANTA_HOLDER_PROGRAM(OnKeyUp)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)
    KORVANTA_HOLDER_PROGRAM(OnChecked)
    KORVANTA_HOLDER_PROGRAM(OnFocused)
    KORVANTA_HOLDER_PROGRAM(OnEditing)
    KORVANTA_HOLDER_PROGRAM(OnGetHint)
    KORVANTA_HOLDER_PROGRAM(OnGetImageIndex)
    KORVANTA_HOLDER_PROGRAM(OnGetText)
    KORVANTA_HOLDER_PROGRAM(OnNewText)
    KORVANTA_HOLDER_PROGRAM(OnBeforeNewRow)
    KORVANTA_HOLDER_PROGRAM(OnNewRow)
    KORVANTA_HOLDER_PROGRAM(OnBeforeNewCol)
    KORVANTA_HOLDER_PROGRAM(OnNewCol)
    KORVANTA_HOLDER_PROGRAM(OnBeforeDeleteRow)
    KORVANTA_HOLDER_PROGRAM(OnDeleteRow)
    KORVANTA_HOLDER_PROGRAM(OnBeforeDeleteCol)
    KORVANTA_HOLDER_PROGRAM(OnDeleteCol)
    KORVANTA_HOLDER_PROGRAM(OnOpenDropDownList)
    KORVANTA_STORED_FIELD(UserTVObjTypes::TDataFillType, DataFillType,
                          UserTVObjTypes::TDataFillType::dftManual)

public:
    explicit TUserTVObj(TUserControl* Owner = nullptr);
    // Frees the help components (without OnFreeHelpComponents).
    ~TUserTVObj() override;

    // None first frees the help components.
    void SetControl(QObject* Control) override;
    // OnFreeHelpComponents, then each help component is marked dead (it leaves the grid at once)
    // and freed: date pick, spin cell, chart pick, text pick, manual pick, check cell.
    void FreeHelpComponents();

    AnsiString DefaultProperty() const override { return AnsiString("Cell(0,0)"); }

    // The on-screen control; never streamed.
    QObject* aTv() const { return GetControl(); }
    // Owned.
    TVirtualStringTreeRegistry* VirtualStringTreeRegistry() const { return FVirtualStringTreeRegistry; }
    // Owned.
    TUserColumnFields* UserColumnFields() const { return FUserColumnFields; }
    // Owned.
    TUserRows* UserRows() const { return FUserRows; }

    // Owner callbacks for the grids an owner fills; not stored.
    using TUserTVObjEvent = std::function<void(TUserTVObj* UserTVObj)>;
    TUserTVObjEvent OnCreateHelpComponents;
    TUserTVObjEvent OnFreeHelpComponents;
    std::function<void(TUserTVObj* UserTVObj, const QString& Source)> OnTakeDataSource;
    std::function<void(TUserTVObj* UserTVObj, TDataFillType NewDataFillType)> OnSwapDataFillType;
    TUserTVObjEvent OnCopyControlToSelf;
    TUserTVObjEvent OnCopySelfToControl;
    TUserTVObjEvent OnCreateControl;
    TUserTVObjEvent OnCopyHeaderToSelf;
    // Recalculates the formulas of the cells; set by the grid's run time.
    TUserTVObjEvent OnCalcCells;
    void CalcCells() {
        if (OnCalcCells)
            OnCalcCells(this);
    }
    std::function<void(TUserTVObj* UserTVObj, QObject* Sender, QObject* aTv, PVirtualNode aNode, int aColumn,
                       bool& CanVisible, bool& CanEnabled)>
        OnOnPickSpinTVCanVisible;
    std::function<void(TUserTVObj* UserTVObj, QObject* Sender, QObject* aTv, PVirtualNode aNode, int aColumn,
                       bool& CanVisible, bool& CanEnabled, bool& IsChecked, bool& CanChanged)>
        OnOnPickCheckCanVisible;
    std::function<int(TUserTVObj* UserTVObj, PVirtualNode aNode, int ActiveRow)> OnGetDataIndex;
    std::function<void(TUserTVObj* UserTVObj, PVirtualNode aNode, int Value, bool& IsFound)> OnSetDataIndex;
    std::function<void(TUserTVObj* UserTVObj, QObject* Sender, QObject* aTv, PVirtualNode aNode, int aColumn,
                       bool& HasData)>
        OnManualGetData;
    std::function<void(TUserTVObj* UserTVObj, int aCol, int aRow, QString& Values)> OnOpenDropDownListLink;
    // Kept for the designer and the form window, which run their interpreter through it.
    std::function<bool(TUserTVObj* UserTVObj, QObject* Sender, const QString& Aufruf, QString& S,
                       const QString& Anhang, QObject* FremdBericht)>
        OnBerichteRunInterpreter;

    // The help component of the row's cell aCol; chcNone without the row or the cell.
    TCellHelpComponent GetCellHelpComponent(const TUserRow* UserRow, int aCol) const;
    // With CheckType ctRadioButton: every row but IgnoreUserRow loses its tick.
    void UnCheckedIfRadioMode(const TUserRow* IgnoreUserRow);
    // Every cell takes Color as its colour and Style as its font style.
    void ChangeCellsFont(int Color, vcl::TFontStyles Style);
    // Every picture cell makes its thumbnail again at the next drawing.
    void RefreshThumbBitmaps();
    // The index of the row in UserRows; -1 for none or a row of another grid.
    int IndexOfUserRow(const TUserRow* UserRow) const;

    // Cell access for event programs (UserTVObjCells.cpp). A cell is (column, row), both from 0.
    // Reading never creates anything: a missing cell reads as the empty value of its kind. Writing
    // with a negative index, and every row operation outside the rows, raises EListError.
    TUserCell* GetXYCell(int aCol, int aRow) const;
    // Creates the rows and cells up to (aCol, aRow); a new cell takes its column field's defaults.
    TUserCell* SetXYCell(int aCol, int aRow);
    // Adds rows until row aRow exists (with nodes through OnRowsAdded).
    void SetCheckRow(int aRow);
    // The cell takes type, help component and read-only flag of the column field of its index.
    void CopyUserCellPropertiesFromUserColumnFields(TUserCell* UserCell) const;

    QString GetCellText(int aCol, int aRow) const;
    int GetCellInteger(int aCol, int aRow) const;
    double GetCellDouble(int aCol, int aRow) const;
    double GetCellCurrency(int aCol, int aRow) const;
    bool GetCellBoolean(int aCol, int aRow) const;
    void PutCellText(int aCol, int aRow, const QString& aText);
    void PutCellInteger(int aCol, int aRow, int aInteger);
    void PutCellDouble(int aCol, int aRow, double aDouble);
    void PutCellCurrency(int aCol, int aRow, double aDouble);
    void PutCellBoolean(int aCol, int aRow, bool aBoolean);
    void PutCellDate(int aCol, int aRow, double aDate);
    void PutCellTime(int aCol, int aRow, double aTime);
    void PutCellDateTime(int aCol, int aRow, double aDateTime);
    // A balance range ("BalanceRange;...;UpToDown;Ja" and one line per entry) spreads its entries
    // from (aCol, aRow); any other text goes into the existing cell only.
    void PutCellRange(int aCol, int aRow, const QString& aText);

    // Members by name, compared without case with the keyword table's values; unknown names read
    // as the empty value and change nothing.
    int GetCellPropertyInteger(int aCol, int aRow, const QString& aInterRunProperty) const;
    void PutCellPropertyInteger(int aCol, int aRow, const QString& aInterRunProperty, int aInteger);
    QString GetCellPropertyString(int aCol, int aRow, const QString& aInterRunProperty) const;
    void PutCellPropertyString(int aCol, int aRow, const QString& aInterRunProperty, const QString& aString);
    // The picture loads from the file at the next paint.
    void PutCellPropertyImageFileName(int aCol, int aRow, const QString& aString);
    bool GetCellPropertyBool(int aCol, int aRow, const QString& aInterRunProperty) const;
    void PutCellPropertyBool(int aCol, int aRow, const QString& aInterRunProperty, bool aBool);
    // Over the rectangle (bounds in any order), each existing cell read by its type.
    double GetCellSum(int aCol1, int aRow1, int aCol2, int aRow2) const;

    QString GetRowPropertyText(int aRow, const QString& aInterRunProperty) const;
    void PutRowText(int aRow, const QString& aInterRunProperty, const QString& aText);
    bool GetRowPropertyBool(int aRow, const QString& aInterRunProperty) const;
    // "checked" and "selected" also reach the row's node through OnRowBoolChanged.
    void PutRowBool(int aRow, const QString& aInterRunProperty, bool aBool);

    // The first row whose key is aKey exactly; -1 for none.
    int IndexOfKey(const QString& aKey) const;
    // The first row whose cell aCol is aText without regard to case; -1 for none.
    int IndexOfText(int aCol, const QString& aText) const;

    // Keeps cell references ("cell(c,r)") in formulas in step before a row or column changes: row
    // modes look at every formula, column modes at those of UserRow (called once per row).
    // References to a deleted row or column become "#REF!" so they never point at another cell.
    void UpdateCellLinks(TUserCellChangedMode UserCellChangedMode, int Index, TUserRow* UserRow);
    // Shifts the references of the moved cell's formula by the move's offset.
    static void UpdateCellLinksMoveColAndRow(QObject* aTV, int SourceColumn, int SourceRow, int TargetColumn,
                                             int TargetRow, TUserCell* UserCell);
    // Whether S starts with the cell keyword and "(" (any case).
    static bool ScanIsCell(QStringView S);
    // From P (1-based) collect "+", "-" and digits into Value up to "," (column) or ")" (row);
    // Begin and End the first and last collected positions, -1 for none; P stops on the stopper.
    static bool ScanCellColumn(const QString& S, QString& Value, int& BeginPosition, int& EndPosition,
                               int& P);
    static bool ScanCellRow(const QString& S, QString& Value, int& BeginPosition, int& EndPosition, int& P);
    // Characters BeginPosition to EndPosition (1-based) of S become Value.
    static bool ScanChangeCellValue(QString& S, const QString& Value, int BeginPosition, int EndPosition,
                                    int P);

    // ExtendedClass "Cell", "Row", "Rows" or "Header.Columns" give that sub-object's members.
    void GetPropertyList(QStringList& Strings, const QString& ExtendedClass,
                         const QString& CompleteText = {}) override;

    // Set by the binding: nodes for the rows from FirstNewRow on; columns until column aCol exists;
    // the node of a row follows its Checked (CheckedChanged) or its Selected.
    std::function<void(TUserTVObj* UserTVObj, int FirstNewRow)> OnRowsAdded;
    std::function<void(TUserTVObj* UserTVObj, int aCol)> OnCheckCol;
    std::function<void(TUserTVObj* UserTVObj, TUserRow* UserRow, bool CheckedChanged)> OnRowBoolChanged;

    // The help components (pickers of the grid's cells), made by TUserTVObjBinding; not stored.
    QPointer<QObject> frmPickDP;
    QPointer<QObject> PickSpinTv;
    QPointer<QObject> PickCheckTv;
    QPointer<QObject> frmPickManual;
    QPointer<QObject> frmPickChart;
    QPointer<QObject> frmPickRTF;

    // The window given to CreateControl, owner of the help components; not stored.
    QPointer<QObject> ParentForm;
    // Set by an owner; while not empty the stored rows are not shown.
    QString DataSource;

protected:
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    void releaseHelpComponents();
    TUserCell* writableCell(int aCol, int aRow, TUserColumnFieldType Type, const QString& Text);

    TVirtualStringTreeRegistry* FVirtualStringTreeRegistry = new TVirtualStringTreeRegistry(this);
    TUserColumnFields* FUserColumnFields = new TUserColumnFields(this);
    TUserRows* FUserRows = new TUserRows(this);
};

} // namespace korvanta
