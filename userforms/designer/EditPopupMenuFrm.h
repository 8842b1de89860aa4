#pragma once

#include "designer/ItemListEditor.h"

#include "core/MenuItem.h"

#include <QList>

namespace korvanta {

class TAction;
class TActionList;
class TfrmPickTV;
class TPopupMenu;
class TUserPopupMenuObj;

namespace userforms {

// "Kontextmenü bearbeiten": the items of a user form's popup menu in a tree, one row per item with
// its sub-items as child rows (the editor core's nine columns, then the default mark and the
// action). Every edit changes the live menu at once and brings the holder up to date (Change);
// there is no cancel. A cell edit applies to all selected rows.
//
//   TfrmEditPopupMenu editor(userFormWindow);
//   editor.PopupMenu = menu; editor.UserPopupMenuObj = holder; editor.aForm = userFormWindow;
//   editor.OnChange = [&](QObject*) { form.SetChanged(); };
//   editor.ShowModal();
//   TUserPopupMenuObjBinding::CopyMenuItemsControlToSelf(*holder);
//
// Main thread.
class TfrmEditPopupMenu : public TItemListEditor<TMenuItem, TPopupMenu> {
    Q_OBJECT

public:
    // The core's columns, then these.
    enum TColumn : int { colDefault = colHint + 1, colAction, ColumnCount };

    explicit TfrmEditPopupMenu(ComponentCore* AOwner = nullptr);
    ~TfrmEditPopupMenu() override;

    // Set by the opener before showing.
    TPopupMenu* PopupMenu = nullptr;
    TUserPopupMenuObj* UserPopupMenuObj = nullptr;
    // The lists the action column offers, one group each.
    QList<TActionList*> ActionLists;

    // The item of a row; null for none.
    TMenuItem* ItemOf(PVirtualNode Node) const { return RowItem(Node); }

    // The drop of the focused row onto Target: the dragged item takes the target's position among
    // its own siblings (it never changes parent), the tree is refilled and the row at the target's
    // place selected; then Change. Nothing without an item under Target.
    void DropOnNode(PVirtualNode Target) override;

    // The action column's choice for the focused row: its item takes Action (null removes it) and
    // the click callbacks of all its parent items are cleared, its own kept.
    void TakeAction(TAction* Action);

    void SetActions() override;
    // The drop-downs and the pick list.
    void HideCellEditors() override;

    void actNewExecute() override;
    void actNewSubMenuExecute();

    TActionEx* actNewSubMenu;
    // The action column's pick list: "(keine)", then the named actions of each list; made when
    // the window is first shown.
    TfrmPickTV* PickActionsTv = nullptr;

protected:
    void FirstShown() override;

private:
    void addRows() override;
    void addItemRows(PVirtualNode Parent, TMenuItem* Item);
    TPopupMenu* editedList() const override { return PopupMenu; }
    TUserBaseObj* editedHolder() const override;
    // The caption without its hotkey mark; the action column names the item's action.
    QString cellText(const TMenuItem& Item, TColumnIndex Column) const override;
    // The action column shows the action's picture.
    bool cellImage(const TMenuItem& Item, TColumnIndex Column, int& ImageIndex) const override;
    // The action column is chosen from its pick list, never typed.
    bool cellEditable(TColumnIndex Column) const override;
    bool cellChecked(const TMenuItem& Item, TColumnIndex Column, bool& Checked) const override;
    void setOtherCell(TMenuItem& Item, TColumnIndex Column, const QString& NewText) override;
    int compareOther(const TMenuItem& A, const TMenuItem& B, TColumnIndex Column) const override;
    TMenuItem* newItem(TMenuItem* Parent);
    void setDefault(TMenuItem* Item, bool Value);
};

} // namespace userforms
} // namespace korvanta
