/*
 * Edits the actions of one action list as a flat tree, on top of the shared list editor, which
 * supplies the tree, the standard actions and the layout handling. The constructor builds tree and
 * actions; the first show loads the layout and then fills the rows from ActionList, so the list
 * has to be set by then. Creating and dropping write straight into the live list and finish with
 * Change().
 */
#include "designer/EditActionListFrm.h"

#include "holders/UserActionListObj.h"

#include "ActionUtils.h"
#include "TVJobs.h"
#include "VCLManager.h"
#include "core/Action.h"
#include "core/ActionList.h"
#include "core/ComponentCore.h"
#include "drawing/ImageList.h"
#include "tree/VirtualStringTree.h"

namespace korvanta::userforms {

namespace {

constexpr TItemListEditorColumn EditActionListColumns[] = {
    {"Name", 91, false},         {"Text", 87, false},     {"Index", 43, true},
    {"Bilderindex", 67, true},   {"Markiert", 53, false}, {"Aktiv", 54, false},
    {"Tastenkürzel", 81, false}, {"Sichtbar", 74, false}, {"Hilfetext", 109, false},
};

} // namespace

TfrmEditActionList::TfrmEditActionList(ComponentCore* AOwner)
    : TItemListEditor<TAction, TActionList>(AOwner, QStringLiteral("frmEditActionList"), QStringLiteral("Aktionsliste bearbeiten"),
                               686, 314, EditActionListColumns, QStringLiteral("TfrmEditActionList")) {
    createTv();
    createActions();
}

TfrmEditActionList::~TfrmEditActionList() = default;

void TfrmEditActionList::FirstShown() {
    loadLayout();
    FillTv();
    RebuildBottomBar(false);
    finishFirstShow(4002);
}

void TfrmEditActionList::addRows() {
    // The list is tested in the loop condition, so a null list simply gives no rows.
    for (int i = 0; ActionList && i < ActionList->ActionCount(); ++i)
        addRow(nullptr, ActionList->Actions(i));
}

TUserBaseObj* TfrmEditActionList::editedHolder() const {
    return UserActionListObj;
}

void TfrmEditActionList::nameChanging(TAction& Item, const QString& NewName) {
    if (OnNewActionName)
        OnNewActionName(this, Item.Name(), NewName);
}

void TfrmEditActionList::DropOnNode(PVirtualNode Target) {
    TAction* target = ActionOf(Target);
    TAction* dragged = ActionOf(Tv->FocusedNode());
    if (ReadOnly || !target || !dragged)
        return;
    if (dragged->Index() != target->Index()) {
        // Read before the move, which shifts the target itself: with A, B, C and A dropped on C,
        // place is 2, while C ends at 1.
        const int place = target->Index();
        dragged->SetIndex(place);
        FillTv();
        SelectNodeOfIndex(Tv, unsigned(place), false);
    }
    Change();
}

void TfrmEditActionList::actNewExecute() {
    if (ReadOnly || !ActionList)
        return;
    auto* action = new TActionEx(ActionList->Owner());
    action->SetName(VCLManager().MakeNewComponentIncName(aForm, QStringLiteral("Action")));
    action->SetActionList(ActionList);
    // Index() is the position in the list, so the list is set first; index 2 gives the caption
    // Action3.
    action->SetCaption(QStringLiteral("Action%1").arg(action->Index() + 1));
    action->SetImageIndex(-1);
    action->SetVisible(true);
    startNameEdit(addRow(nullptr, action));
    Change();
}

} // namespace korvanta::userforms
