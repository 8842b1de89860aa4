#pragma once

#include "ControlUtils.h"
#include "FramedControl.h"
#include "stream/BinaryGrid.h"
#include "tree/VTTypes.h"
#include "widgets/CustomEdit.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace korvanta {

class TBaseVirtualTree;
class TCustomImageList;
class TTimer;
class TVirtualStringTree;

// Supplies a pick-list picture instead of the rows' own.
using TOnGetImageIndex =
    std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, int& ImageIndex)>;

// The search box over a table: what is typed filters the rows of a TBinaryGrid shown in a pick
// list below the edit, and Enter, a click or Tab takes the focused row into the edit. The pick list
// is a tree made once on the edit's parent form ("<Name>_PickTv"), shown and hidden; the search runs
// 200 ms after the last key, in one pass with the list's updates suspended. With MultiSearch "mü,ha"
// finds surnames starting with Mü (or Mue) and first names starting with Ha; with Wildcards the text
// may stand anywhere in a search column ("*" and "?" as usual); otherwise a column must begin with
// it. CheckedMode puts check boxes into the list and the values of the checked rows into the edit.
//
//   edit->InternalClear();
//   edit->AddColumn("Name", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 200, false, true, 0);
//   ... rows into edit->BinaryGrid ...
//   edit->BinaryGrid->SetConcatColumns("0");
//   edit->BinaryGrid->SetSearchColumns("0");
//   edit->UpdateTvColumns();
//   edit->FillTv();
//   edit->OnTake = [](QObject*) { ... edit->ItemIndex() ... };
//
// The grid is the edit's own (owned by it) unless the owner sets ForeignBinaryGrid and puts its
// own grid into BinaryGrid, which the edit never frees and drops when it goes. The pick list's nodes
// refer to rows by their index, so a row the grid no longer has reads as none. The "Object" cell
// holds an ObjectRegistry() number. Main thread only; nothing processes pending events.
class TTvSearchEdit : public TEdit, public TFramedControl, public IDroppedDownEdit {
    Q_OBJECT
    Q_PROPERTY(bool IsIDMode READ IsIDMode WRITE SetIsIDMode)
    Q_PROPERTY(QString CheckedDelimiter READ CheckedDelimiter WRITE SetCheckedDelimiter)
    Q_PROPERTY(bool DroppedDown READ DroppedDown STORED false)
    Q_PROPERTY(korvanta::TCustomImageList* ImageList READ ImageList WRITE SetImageList)
    Q_PROPERTY(bool AutoHeight READ AutoHeight WRITE SetAutoHeight)
    Q_PROPERTY(bool AutoWidth READ AutoWidth WRITE SetAutoWidth)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(bool DirectInput READ DirectInput WRITE SetDirectInput)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(bool WantStayOnTop READ WantStayOnTop WRITE SetWantStayOnTop)
    Q_PROPERTY(bool WantWheelMouse READ WantWheelMouse WRITE SetWantWheelMouse)
    Q_PROPERTY(bool WantKeyScroll READ WantKeyScroll WRITE SetWantKeyScroll)
    Q_PROPERTY(bool ChangedIfWantKeyScroll READ ChangedIfWantKeyScroll WRITE SetChangedIfWantKeyScroll)
    Q_PROPERTY(bool WantSorted READ WantSorted WRITE SetWantSorted)
    Q_PROPERTY(bool CheckedMode READ CheckedMode WRITE SetCheckedMode)
    Q_PROPERTY(bool Wildcards READ Wildcards WRITE SetWildcards)
    Q_PROPERTY(bool MultiSearch READ MultiSearch WRITE SetMultiSearch)
    Q_PROPERTY(bool ForeignBinaryGrid READ ForeignBinaryGrid WRITE SetForeignBinaryGrid)
    Q_PROPERTY(int UserButtonIndex READ UserButtonIndex WRITE SetUserButtonIndex)
    Q_PROPERTY(bool CopyColorToTv READ CopyColorToTv WRITE SetCopyColorToTv)
    Q_PROPERTY(int DefaultNodeHeight READ DefaultNodeHeight WRITE SetDefaultNodeHeight)
    Q_PROPERTY(bool RoundedRect READ RoundedRect WRITE SetRoundedRect)
    Q_CLASSINFO("korvanta.events",
                KORVANTA_WINCONTROL_EVENTS " OnChange OnPopupMenu OnTake OnTab OnGetImageIndex")

public:
    explicit TTvSearchEdit(ComponentCore* Owner = nullptr);
    ~TTvSearchEdit() override;

    bool IsIDMode() const { return FIsIDMode; }
    void SetIsIDMode(bool Value) { FIsIDMode = Value; }
    // Follows each value of the checked string; its first character is dropped once from the end.
    QString CheckedDelimiter() const { return FCheckedDelimiter; }
    void SetCheckedDelimiter(const QString& Value) { FCheckedDelimiter = Value; }
    bool DroppedDown() const override { return FDroppedDown; }
    // Not owned; a list that goes leaves the edit without pictures.
    TCustomImageList* ImageList() const;
    void SetImageList(TCustomImageList* Value);
    bool AutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool Value) { FAutoHeight = Value; }
    bool AutoWidth() const { return FAutoWidth; }
    void SetAutoWidth(bool Value) { FAutoWidth = Value; }
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int Value) { FDropDownCount = Value; }
    bool DirectInput() const { return FDirectInput; }
    void SetDirectInput(bool Value) { FDirectInput = Value; }
    // The grid index of the taken row; -1 for none.
    int ItemIndex() const { return FItemIndex; }
    // Only for an index of a row: the text becomes the row's concat string (OnChange runs).
    void SetItemIndex(int Value);
    bool WantStayOnTop() const { return FWantStayOnTop; }
    void SetWantStayOnTop(bool Value) { FWantStayOnTop = Value; }
    bool WantWheelMouse() const { return FWantWheelMouse; }
    void SetWantWheelMouse(bool Value) { FWantWheelMouse = Value; }
    bool WantKeyScroll() const { return FWantKeyScroll; }
    void SetWantKeyScroll(bool Value) { FWantKeyScroll = Value; }
    bool ChangedIfWantKeyScroll() const { return FChangedIfWantKeyScroll; }
    void SetChangedIfWantKeyScroll(bool Value) { FChangedIfWantKeyScroll = Value; }
    bool WantSorted() const { return FWantSorted; }
    void SetWantSorted(bool Value) { FWantSorted = Value; }
    bool CheckedMode() const { return FCheckedMode; }
    void SetCheckedMode(bool Value) { FCheckedMode = Value; }
    bool Wildcards() const { return FWildcards; }
    void SetWildcards(bool Value) { FWildcards = Value; }
    bool MultiSearch() const { return FMultiSearch; }
    void SetMultiSearch(bool Value) { FMultiSearch = Value; }
    bool ForeignBinaryGrid() const { return FForeignBinaryGrid; }
    // True keeps the own grid aside, so the owner may put its grid into BinaryGrid; false puts the
    // own grid back.
    void SetForeignBinaryGrid(bool Value);
    // -1 or less draws the style's combo button.
    int UserButtonIndex() const { return FUserButtonIndex; }
    void SetUserButtonIndex(int Value);
    bool CopyColorToTv() const { return FCopyColorToTv; }
    void SetCopyColorToTv(bool Value) { FCopyColorToTv = Value; }
    int DefaultNodeHeight() const { return FDefaultNodeHeight; }
    void SetDefaultNodeHeight(int Value) { FDefaultNodeHeight = Value; }

    // The grid searched: the edit's own, or the owner's with ForeignBinaryGrid.
    QPointer<TBinaryGrid> BinaryGrid;
    // Drawn in the edit instead of the taken row's picture while 0 or more.
    int ForeignImageIndex = -1;

    // The pick list: made on first need on the parent form, then kept; null before.
    TVirtualStringTree* PickTv() const;
    // The grid row a node of the pick list stands for; null for none (a row the grid no longer has).
    TBinaryRow* RowOfNode(PVirtualNode Node) const { return rowOf(Node); }

    // --- columns and rows ---
    TBinaryColumn* AddColumn(const AnsiString& aName, TBinaryValueType aBinaryValueType,
                             TBinaryColumn::TAlignment aAlignment, int aWidth, bool aDrawImageIndex,
                             bool aVisible, int aReference);
    // The list's columns anew from the grid's, hidden ones hidden.
    void UpdateTvColumns();
    // One node per grid row (check boxes from the "Checked" cells in check mode), the search texts
    // prepared, then the list's last sort again.
    void FillTv();
    void Sort();
    // Closes the list, removes its nodes, empties the own grid; ItemIndex -1, the text stays.
    void Clear();
    // Removes the list's nodes and empties the own grid.
    void InternalClear();
    // ItemIndex -1 and an empty text, without OnChange.
    void ClearEntry();
    void ClearCheckedNodes();

    // --- selection and values (silent ones without OnChange) ---
    void ChangeItemIndex(int aItemIndex);
    // The first row whose "ID" equals aID in any case; an empty aID clears the entry.
    void SelectID(const QString& aID);
    QString GetID() const;
    // The object of the "Object" cell's registry number; null outside the rows or when it is gone.
    QObject* GetObject() const { return SelectedObjectOfIndex(FItemIndex); }
    QObject* SelectedObject() const { return SelectedObjectOfIndex(FItemIndex); }
    QObject* SelectedObjectOfIndex(int aIndex) const;
    int IndexOfObject(QObject* aObject) const;
    // The CheckedColumns' texts of the checked rows, each followed by CheckedDelimiter.
    QString GetCheckedString();
    void SetTextOhneChange(const QString& aText);

    // --- the list ---
    // Makes the list when it does not exist yet.
    void CheckPickTv();
    void DropDown();
    void UpdateWidth();
    // Takes the focused row (or, in check mode, the checked string) into the edit.
    void Take();
    void Collapsed() override;
    void SetAllNodeVisible();
    void SetAllNodeUnVisible();
    // Shows the rows that match the text and focuses the first; the text and ItemIndex stay.
    void DoInkrementelleSuche();

    // 200 ms each, off; tests shorten them.
    TTimer* TimerInkrementelleSuche = nullptr;
    TTimer* TimerOnTake = nullptr;

    TNotifyEvent OnPopupMenu;
    // After a row was taken, once the key or click that took it is handled.
    TNotifyEvent OnTake;
    // After Tab moved the focus on.
    TNotifyEvent OnTab;
    TOnGetImageIndex OnGetImageIndex;

protected:
    bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    bool DoKeyPress(QChar& Key) override;
    bool FrameWanted() const override;
    void SetEditRect() override;
    void ApplyVisible() override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    // The node's record: its row's index and the search columns' texts, upper-cased with the
    // umlauts written out, prepared by FillTv.
    struct TSearchNodeRecord {
        int Row = -1;
        std::vector<QString> Folded;
    };

    TBinaryRow* rowOf(PVirtualNode Node) const;
    TBinaryRow* rowAt(int Index) const;
    // The display text of cell Column; empty for a column the grid does not have.
    QString cellText(const TBinaryRow* Row, int Column) const;
    QString foldedText(PVirtualNode Node, int Column) const;
    // Runs Work with OnChange taken off.
    template <class TWork> void silently(TWork&& Work);
    void stepItemIndex(bool Down);
    void moveFocusInList(bool Down, bool Wheel);
    void takeTimerFired();
    void tabOn(bool Backward, bool Taken);
    bool overButton(int X) const;
    void setHot(bool Value);
    int rowsCount() const;

    // The list's events.
    void tvGetText(PVirtualNode Node, TColumnIndex Column, QString& Text);
    void tvChecked(PVirtualNode Node);
    void tvClick();
    void tvExit();
    void tvKeyDown(std::uint16_t& Key, vcl::TShiftState Shift);
    void tvKeyPress(QChar& Key);
    void tvCompare(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column, int& Result);
    void tvGetImageIndex(PVirtualNode Node, vt::TVTImageKind Kind, TColumnIndex Column, int& ImageIndex);

    bool FIsIDMode = false;
    QString FCheckedDelimiter = QStringLiteral(",");
    bool FDroppedDown = false;
    QPointer<TCustomImageList> FImageList;
    bool FAutoHeight = true;
    bool FAutoWidth = false;
    int FDropDownCount = 12;
    bool FDirectInput = true;
    int FItemIndex = -1;
    bool FWantStayOnTop = false;
    bool FWantWheelMouse = true;
    bool FWantKeyScroll = false;
    bool FChangedIfWantKeyScroll = true;
    bool FWantSorted = false;
    bool FCheckedMode = false;
    bool FWildcards = true;
    bool FMultiSearch = false;
    bool FForeignBinaryGrid = false;
    int FUserButtonIndex;
    bool FCopyColorToTv = false;
    int FDefaultNodeHeight = 0;

    TBinaryGrid* FOwnGrid;
    QPointer<TVirtualStringTree> FPickTv;
    QString FOldCheckedString;
    int FNeededWidth = 0;
    // The columns are to fit their texts when the list next shows (its rows were filled anew).
    bool FFitColumns = false;
    bool FHot = false;
    // The search columns whose texts FillTv prepared, in the order of the records' Folded.
    std::vector<int> FFoldedColumns;
    // The modifiers of the key being handled: the character that follows sees them.
    vcl::TShiftState FKeyShift;
};

} // namespace korvanta
