/*
 * An action holds the state that linked items show and announces changes through Changed. The
 * setters of shown values go through change, which ignores an equal value, so items that write a
 * value back cause no endless round. Execute refreshes the state with Update before it looks at
 * Enabled, then toggles and runs the handler. SetActionList is the one place where an action
 * enters or leaves a list's vector, which keeps both sides in step.
 */
#include "core/Action.h"

#include <algorithm>

namespace korvanta {

namespace {
TActionViewInstaller& actionViewInstaller() {
    static TActionViewInstaller installer;
    return installer;
}
} // namespace

void SetActionViewInstaller(TActionViewInstaller Installer) {
    actionViewInstaller() = std::move(Installer);
}

TAction::TAction(ComponentCore* Owner) : TComponent(Owner) {
    if (const TActionViewInstaller& installer = actionViewInstaller())
        installer(*this);
}

TAction::~TAction() {
    Destroying();
    // Takes the pointer to this action out of the list; the destructor of TActionList also counts
    // on this to empty its vector.
    SetActionList(nullptr);
}

bool TAction::destroying() const {
    return ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying);
}

bool TAction::Execute() {
    if (destroying())
        return false;
    // OnUpdate may free the action, so the guard is checked before any member is read again.
    QPointer<TAction> self(this);
    Update();
    if (!self || !FEnabled)
        return false;
    // Checked with GroupIndex 0 becomes unchecked; checked with GroupIndex 2 stays as it is;
    // unchecked becomes checked in both cases.
    if (FAutoCheck && (!FChecked || FGroupIndex == 0))
        SetChecked(!FChecked);
    // A copy: the handler may free the action.
    const TNotifyEvent handler = OnExecute;
    if (!handler)
        return false;
    handler(this);
    return true;
}

bool TAction::Update() {
    const TNotifyEvent handler = OnUpdate;
    if (!handler || destroying())
        return false;
    handler(this);
    return true;
}

template <class T> void TAction::change(T& field, const T& value) {
    if (field == value)
        return;
    field = value;
    // During destruction the field still takes the value, but listeners hear nothing.
    if (!destroying())
        emit Changed();
}

void TAction::SetAutoCheck(bool Value) {
    change(FAutoCheck, Value);
}

void TAction::SetCaption(const QString& Value) {
    change(FCaption, Value);
}

void TAction::SetChecked(bool Value) {
    if (Value == FChecked)
        return;
    change(FChecked, Value);
    // Runs after Changed was emitted, so a listener can briefly see two checked actions in the
    // group. The others are set to false, which does not come back here.
    if (Value)
        uncheckGroup();
}

void TAction::SetEnabled(bool Value) {
    change(FEnabled, Value);
}

void TAction::SetGroupIndex(int Value) {
    if (Value == FGroupIndex)
        return;
    FGroupIndex = Value;
    if (FChecked)
        uncheckGroup();
}

void TAction::SetHint(const QString& Value) {
    change(FHint, Value);
}

void TAction::SetImageIndex(int Value) {
    change(FImageIndex, Value);
}

void TAction::SetShortCut(int Value) {
    change(FShortCut, TShortCut(Value));
}

void TAction::SetVisible(bool Value) {
    change(FVisible, Value);
}

void TAction::uncheckGroup() {
    if (FGroupIndex <= 0 || !FActionList)
        return;
    // A copy: a handler of Changed may change the list.
    const std::vector<TAction*> actions = FActionList->FActions;
    for (TAction* action : actions)
        if (action != this && action->FGroupIndex == FGroupIndex)
            action->SetChecked(false);
}

int TAction::Index() const {
    return FActionList ? FActionList->IndexOf(this) : -1;
}

void TAction::SetIndex(int Value) {
    if (!FActionList)
        return;
    std::vector<TAction*>& actions = FActionList->FActions;
    const int current = Index();
    // The list holds at least this action, so the upper bound is 0 or more. In a list of three, 7
    // becomes 2 and -4 becomes 0.
    Value = std::clamp(Value, 0, int(actions.size()) - 1);
    if (Value == current)
        return;
    actions.erase(actions.begin() + current);
    // Value counts in the list without this action: moving A in A, B, C to 2 leaves B, C and then
    // gives B, C, A.
    actions.insert(actions.begin() + Value, this);
}

void TAction::SetActionList(TActionList* Value) {
    if (Value == FActionList)
        return;
    if (FActionList) {
        std::vector<TAction*>& actions = FActionList->FActions;
        actions.erase(std::find(actions.begin(), actions.end(), this));
    }
    FActionList = Value;
    if (Value)
        Value->FActions.push_back(this);
}

} // namespace korvanta
