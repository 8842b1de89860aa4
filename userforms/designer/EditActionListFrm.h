#pragma once

#include "designer/ItemListEditor.h"

#include "core/Action.h"

#include <functional>

namespace korvanta {

class TActionList;
class TUserActionListObj;

namespace userforms {

// Raised before an action takes a new name, so that the controls naming it can follow.
using TOnNewActionName = std::function<void(QObject* Sender, const QString& OldName, const QString& NewName)>;

// "Aktionsliste bearbeiten": the actions of a user form's action list as a flat list, one row per
// action (the editor core's nine columns). Every edit changes the live list at once and brings the
// holder up to date (Change); there is no cancel. A cell edit applies to all selected rows.
//
//   TfrmEditActionList editor(userFormWindow);
//   editor.ActionList = list; editor.UserActionListObj = holder; editor.aForm = userFormWindow;
//   editor.OnNewActionName = [&](QObject*, const QString& Old, const QString& New) { ... };
//   editor.ShowModal();
//   TUserActionListObjBinding::CopyActionsControlToSelf(*holder);
//
// Main thread.
class TfrmEditActionList : public TItemListEditor<TAction, TActionList> {
    Q_OBJECT

public:
    // The core's columns alone.
    enum TColumn : int { ColumnCount = colHint + 1 };

    explicit TfrmEditActionList(ComponentCore* AOwner = nullptr);
    ~TfrmEditActionList() override;

    // Set by the opener before showing.
    TActionList* ActionList = nullptr;
    TUserActionListObj* UserActionListObj = nullptr;
    TOnNewActionName OnNewActionName;

    // The action of a row; null for none.
    TAction* ActionOf(PVirtualNode Node) const { return RowItem(Node); }

    // The drop of the focused row onto Target: the dragged action takes the target's place in the
    // list, the tree is refilled and the row at that place selected; then Change.
    void DropOnNode(PVirtualNode Target) override;

    void actNewExecute() override;

protected:
    void FirstShown() override;

private:
    void addRows() override;
    TActionList* editedList() const override { return ActionList; }
    TUserBaseObj* editedHolder() const override;
    // The controls naming the action follow (OnNewActionName).
    void nameChanging(TAction& Item, const QString& NewName) override;
};

} // namespace userforms
} // namespace korvanta
