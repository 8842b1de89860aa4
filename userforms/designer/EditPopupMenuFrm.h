#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

namespace korvanta {

class TAction;
class TActionEx;
class TActionList;
class TfrmPickTV;
class TGroupBox;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TStringList;
class TTvComboEdit;
class TPickCheckTv;
class TUserPopupMenuObj;
class TVirtualStringTree;

namespace userforms {

// "Kontextmenü bearbeiten": the items of a user form's popup menu in a tree, one row per item with
// its sub-items as child rows. Every edit changes the live menu at once and brings the holder up
// to date (Change); there is no cancel. A cell edit applies to all selected rows.
//
//   TfrmEditPopupMenu editor(userFormWindow);
//   editor.PopupMenu = menu; editor.UserPopupMenuObj = holder; editor.aForm = userFormWindow;
//   editor.OnChange = [&](QObject*) { form.SetChanged(); };
//   editor.ShowModal();
//   TUserPopupMenuObjBinding::CopyMenuItemsControlToSelf(*holder);
//
// Main thread.
class TfrmEditPopupMenu : public TForm {
    Q_OBJECT

public:
    enum TColumn : int {
        colName,
        colText,
        colIndex,
        colImageIndex,
        colChecked,
        colEnabled,
        colShortCut,
        colVisible,
        colHint,
        colDefault,
        colAction,
        ColumnCount
    };

    explicit TfrmEditPopupMenu(ComponentCore* AOwner = nullptr);
    ~TfrmEditPopupMenu() override;

    // Set by the opener before showing.
    TPopupMenu* PopupMenu = nullptr;
    TUserPopupMenuObj* UserPopupMenuObj = nullptr;
    ComponentCore* aForm = nullptr;
    bool ReadOnly = false;
    TNotifyEvent OnChange;
    // The lists the action column offers, one group each.
    QList<TActionList*> ActionLists;

    std::unique_ptr<TStringList> ShortCutList;

    void FillTv();
    void SetActions();
    // Copies the menu into the holder, then OnChange.
    void Change();
    // The item of a row; null for none.
    TMenuItem* ItemOf(PVirtualNode Node) const;
    // Applies NewText to every selected row (Node's row included) by column, then Change.
    void TvNewText(PVirtualNode Node, TColumnIndex Column, const QString& NewText);

    // The drop of the focused row onto Target: the dragged item takes the target's position among
    // its own siblings (it never changes parent), the tree is refilled and the row at the target's
    // place selected; then Change. Nothing without an item under Target.
    void DropOnNode(PVirtualNode Target);
    // The sort order of two rows by Column: texts without case, numbers and states by value.
    int CompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column) const;

    // The action column's choice for the focused row: its item takes Action (null removes it) and
    // the click callbacks of all its parent items are cleared, its own kept.
    void TakeAction(TAction* Action);

    // On every focus change: the actions refreshed, the drop-downs hidden, and over a focused
    // cell of column 3 or 6 its drop-down shown.
    void TvFocusChanged(PVirtualNode Node, TColumnIndex Column);
    void UnvisibleHelpControls();
    // Closes the drop-downs and the pick list (a column resize or a handled key leaves them off
    // their cells).
    void HideCellEditors();
    // Enter opens the focused cell's editor; Space, a digit or a letter opens it with that
    // character as its first input. The drop-downs close first.
    void TvKeyPress(QChar& Key);
    // The row's item alone takes the drop-down's value, without Change: the holder gets it at the
    // next Change or when the opener copies the items.
    void OnImageComboBoxChange();
    void OnShortCutComboBoxChange();

    void actNewExecute();
    void actNewSubMenuExecute();
    void actDeleteExecute();
    void actCloseExecute();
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
    TActionEx* actNewSubMenu;
    TActionEx* actDelete;
    TActionEx* actClose;
    TGroupBox* BottomBar = nullptr;
    // The centred boxes of the four state columns.
    TPickCheckTv* PickCheckTv;
    // The in-cell drop-downs of columns 3 and 6; made on first use.
    TTvComboEdit* TvComboEditImages = nullptr;
    TTvComboEdit* TvComboEditShortCuts = nullptr;
    // The action column's pick list: "(keine)", then the named actions of each list; made when
    // the window is first shown.
    TfrmPickTV* PickActionsTv = nullptr;

protected:
    void FirstShown() override;

private:
    void createTv();
    void createActions();
    void addRows(PVirtualNode Parent, TMenuItem* Item);
    TMenuItem* newItem(TMenuItem* Parent);
    void setDefault(TMenuItem* Item, bool Value);
    void startNameEdit(PVirtualNode Node);
    // The name check of new names: empty, or a valid identifier no component of aForm bears.
    bool nameOk(const QString& Name) const;
    QString cellText(const TMenuItem* Item, TColumnIndex Column) const;
    void showImageCombobox(PVirtualNode Node);
    void showShortCutCombobox(PVirtualNode Node);
    // The item of the row under the visible drop-down.
    QPointer<TMenuItem> m_ComboItem;
};

} // namespace userforms
} // namespace korvanta
