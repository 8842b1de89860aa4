#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <span>

namespace korvanta {

class TActionEx;
class TActionList;
class TCustomImageList;
class TGroupBox;
class TPanel;
class TPickCheckTv;
class TPopupMenu;
class TStringList;
class TTvComboEdit;
class TUserBaseObj;
class TVirtualStringTree;

namespace userforms {

// The editor core of the action-list and popup-menu editors: a tree of the edited list's items
// (TItem: TAction of a TActionList, or TMenuItem of a TPopupMenu), one row per item, whose first
// nine columns are the same in both.
// Every edit changes the live item at once and brings the holder up to date (Change); there is no
// cancel. A cell edit applies to all selected rows. The windows add their own columns, rows and
// actions through the hooks below. Main thread.
// A column of the editor's tree: caption, designed width, right-aligned.
struct TItemListEditorColumn {
    const char* Caption;
    int Width;
    bool Right = false;
};

template <class TItem, class TList> class TItemListEditor : public TForm {
public:
    // The columns both editors have, in this order; a window's own columns follow.
    enum TSharedColumn : int {
        colName,
        colText,
        colIndex,
        colImageIndex,
        colChecked,
        colEnabled,
        colShortCut,
        colVisible,
        colHint,
    };

    ~TItemListEditor() override;

    // Set by the opener before showing.
    ComponentCore* aForm = nullptr;
    bool ReadOnly = false;
    TNotifyEvent OnChange;

    std::unique_ptr<TStringList> ShortCutList;

    // Empties the tree and adds the rows (addRows), the first one focused and selected.
    void FillTv();
    virtual void SetActions();
    // Copies the list into the holder, then OnChange.
    void Change();
    // Applies NewText to every selected row (Node's row included) by column, then Change.
    void TvNewText(PVirtualNode Node, TColumnIndex Column, const QString& NewText);
    // The sort order of two rows by Column: texts without case, numbers and states by value.
    int CompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column) const;

    // On every focus change: the actions refreshed, the drop-downs hidden, and over a focused
    // cell of column 3 or 6 its drop-down shown.
    void TvFocusChanged(PVirtualNode Node, TColumnIndex Column);
    void UnvisibleHelpControls();
    // Closes the cell editors (a column resize or a handled key leaves them off their cells).
    virtual void HideCellEditors();
    // Enter opens the focused cell's editor; Space, a digit or a letter opens it with that
    // character as its first input. The drop-downs close first.
    void TvKeyPress(QChar& Key);
    // The row's item alone takes the drop-down's value, without Change: the holder gets it at the
    // next Change or when the opener copies the items.
    void OnImageComboBoxChange();
    void OnShortCutComboBoxChange();

    virtual void actNewExecute() = 0;
    void actDeleteExecute();
    void actCloseExecute();
    // The drop of the focused row onto Target, as the window orders its items.
    virtual void DropOnNode(PVirtualNode Target) = 0;
    // The window's place, the tree's layout and fonts and the bottom-bar choice, kept for the next
    // opening.
    void FormClose();
    // The bar from the actions' choice, or their defaults; its menu lets the user choose.
    void RebuildBottomBar(bool ShowDefaultButtons);

    TGroupBox* GroupBoxMain;
    TPanel* Panel1;
    TVirtualStringTree* Tv;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TActionEx* actNew;
    TActionEx* actDelete;
    TActionEx* actClose;
    TGroupBox* BottomBar = nullptr;
    // The centred boxes of the state columns.
    TPickCheckTv* PickCheckTv;
    // The in-cell drop-downs of columns 3 and 6; made on first use.
    TTvComboEdit* TvComboEditImages = nullptr;
    TTvComboEdit* TvComboEditShortCuts = nullptr;

protected:
    // The window (Name, Caption, client size) with its group box and panel; the tree follows with
    // createTv, the actions with createActions. ReportName begins the window's reports.
    TItemListEditor(ComponentCore* AOwner, const QString& Name, const QString& Caption, int Width, int Height,
                    std::span<const TItemListEditorColumn> Columns, const QString& ReportName);

    // The tree with the columns and its shared events (paint options are the window's).
    void createTv();
    // New, the actions AfterNew makes, Delete and Close, in this order in the list and the popup
    // menu.
    void createActions(const std::function<QList<TActionEx*>()>& AfterNew = {});
    // The stored layout of the window and the tree, or the defaults.
    void loadLayout();
    // The window's caption word, the actions and the read-only state, at the end of the first show.
    void finishFirstShow(int CaptionWord);

    // The row's item; null for none.
    TItem* RowItem(PVirtualNode Node) const;
    // A row under Parent (null: top level) showing Item.
    PVirtualNode addRow(PVirtualNode Parent, TItem* Item);
    // Focus, select and edit the row's name alone.
    void startNameEdit(PVirtualNode Node);
    // The name check of new names: empty, or a valid identifier no component of aForm bears.
    bool nameOk(const QString& Name) const;

    // The window's part.
    virtual void addRows() = 0;
    // The edited list, and the holder that stores it; null before the opener sets them.
    virtual TList* editedList() const = 0;
    virtual TUserBaseObj* editedHolder() const = 0;
    // The text of a cell; the shared columns by default.
    virtual QString cellText(const TItem& Item, TColumnIndex Column) const;
    // The picture of a cell; false leaves ImageIndex as it is.
    virtual bool cellImage(const TItem& Item, TColumnIndex Column, int& ImageIndex) const;
    virtual bool cellEditable(TColumnIndex Column) const;
    // A state column's box; false for a column without one.
    virtual bool cellChecked(const TItem& Item, TColumnIndex Column, bool& Checked) const;
    // A column the shared ones do not cover takes NewText.
    virtual void setOtherCell(TItem& Item, TColumnIndex Column, const QString& NewText);
    // Before the item takes a name that passed the check.
    virtual void nameChanging(TItem& Item, const QString& NewName);
    // The order of a column the shared ones do not cover; its texts by default.
    virtual int compareOther(const TItem& A, const TItem& B, TColumnIndex Column) const;

    static int compareNumbers(int A, int B);
    static int compareTexts(const QString& A, const QString& B);

    // Whether FillTv expands every row (a tree of sub-items).
    bool FExpandAll = false;

private:
    bool hasList() const { return editedList(); }
    // The list's pictures; null without a list.
    TCustomImageList* itemImages() const;
    // An action's place in its list, a menu item's among its siblings.
    static int itemIndex(const TItem& Item);
    static void setItemIndex(TItem& Item, int Value);
    void showImageCombobox(PVirtualNode Node);
    void showShortCutCombobox(PVirtualNode Node);

    std::span<const TItemListEditorColumn> FColumns;
    int FWidth;
    int FHeight;
    QString FReportName;
    // The item of the row under the visible drop-down.
    QPointer<TItem> m_ComboItem;
};

} // namespace userforms
} // namespace korvanta
