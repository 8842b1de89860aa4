/*
 * Keeps actions in order, but leaves joining and leaving to TAction::SetActionList, which changes
 * the vector and the action's own pointer together; AddAction and RemoveAction just forward to it.
 */
#include "core/ActionList.h"

#include "core/Action.h"

#include <algorithm>

namespace korvanta {

TActionList::TActionList(ComponentCore* Owner) : TComponent(Owner) {}

TActionList::~TActionList() {
    Destroying();
    // The loop ends because ~TAction removes the action from FActions; going from the back, no
    // other entries have to shift.
    while (!FActions.empty())
        delete FActions.back();
}

TAction* TActionList::Actions(int Index) const {
    if (Index < 0 || Index >= ActionCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FActions[std::size_t(Index)];
}

int TActionList::IndexOf(const TAction* Action) const {
    const auto found = std::find(FActions.begin(), FActions.end(), Action);
    return found == FActions.end() ? -1 : int(found - FActions.begin());
}

void TActionList::AddAction(TAction& Action) {
    Action.SetActionList(this);
}

void TActionList::RemoveAction(TAction& Action) {
    if (Action.ActionList() == this)
        Action.SetActionList(nullptr);
}

} // namespace korvanta
