/*
 * Finds the push button that stands for a given action by walking over the components of one
 * owner. The lookups differ only in the test they hand to actionButtonsFind, which returns the
 * first hit in component order, so with two matching buttons the earlier one wins.
 */
#include "ActionButtons.h"

#include "core/ComponentCore.h"
#include "menus/ActionLink.h"
#include "widgets/BitBtn.h"

#include <QPushButton>

namespace korvanta {

namespace {

template <class Button = QPushButton, class Matches>
Button* actionButtonsFind(const ComponentCore& Owner, Matches matches) {
    for (int i = 0; i < Owner.ComponentCount(); ++i) {
        // The cast gives null for a component of another class, so labels or edits drop out before
        // matches runs.
        auto* button = qobject_cast<Button*>(&Owner.Components(i)->Self());
        if (button && matches(ButtonAction(*button)))
            return button;
    }
    return nullptr;
}

// Caption is taken by value because remove changes it in place. "&Save" becomes "Save" and so
// matches "save" in the caption search.
QString actionButtonsWithoutAccelerators(QString Caption) {
    return Caption.remove(u'&');
}

} // namespace

QPushButton* ActionButtonOverCaption(const ComponentCore& aOwner, const QString& aCaption) {
    const QString caption = actionButtonsWithoutAccelerators(aCaption);
    return actionButtonsFind(aOwner, [&](const TAction* action) {
        return action &&
               actionButtonsWithoutAccelerators(action->Caption()).compare(caption, Qt::CaseInsensitive) == 0;
    });
}

QPushButton* ActionButtonOverAction(const ComponentCore& aOwner, const TAction* aAction) {
    return actionButtonsFind(aOwner, [&](const TAction* action) { return action == aAction; });
}

QPushButton* GetActionButtonOverAction(const ComponentCore* Owner, const TAction* aAction) {
    return Owner ? ActionButtonOverAction(*Owner, aAction) : nullptr;
}

TBitBtn* GetActionBitBtnOverAction(const ComponentCore* Owner, const TAction* aAction) {
    return Owner
               ? actionButtonsFind<TBitBtn>(*Owner, [&](const TAction* action) { return action == aAction; })
               : nullptr;
}

} // namespace korvanta
