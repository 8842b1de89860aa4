/*
 * Resolves which form counts as active, hands on the main form's MDI children and resizes the
 * active form from two typed numbers. ActiveForm replaces a pick form by its parent, and
 * SetActiveFormPosition goes through it, so a resize started from an open drop-down reaches the
 * form behind it.
 */
#include "ScreenManager.h"

#include "DialogManager.h"
#include "core/SizeConstraints.h"
#include "forms/Application.h"
#include "forms/CustomForm.h"
#include "forms/Screen.h"
#include "runtime/Globals.h"
#include "text/BaseUtils.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TScreenManager> g_screenManager;
} // namespace

TScreenManager& ScreenManager() {
    return g_screenManager.Get();
}

TCustomForm* TScreenManager::ActiveForm() const {
    TCustomForm* form = Screen().ActiveForm();
    if (const auto* picker = dynamic_cast<const IPickForm*>(form))
        return picker->PickParentForm();
    return form;
}

TCustomForm* TScreenManager::GetMDIChildren(int I) const {
    TCustomForm* main = Application().MainForm();
    return main ? main->MDIChildren(I) : nullptr;
}

int TScreenManager::MDIChildCount() const {
    TCustomForm* main = Application().MainForm();
    return main ? main->MDIChildCount() : 0;
}

bool TScreenManager::IsPickerFromParent(const TCustomForm* aParentForm) const {
    // The cast gives null for a missing form as well as for one that is no pick form, so both end
    // in false.
    const auto* picker = dynamic_cast<const IPickForm*>(Screen().ActiveForm());
    return picker && aParentForm && picker->PickParentForm() == aParentForm;
}

void TScreenManager::SetActiveFormPosition() {
    TCustomForm* form = ActiveForm();
    if (!form)
        return;
    QString width = QString::number(form->Width());
    if (!DialogManager().InputQueryBox(QStringLiteral("Width"), QStringLiteral("Width"), width))
        return;
    QString height = QString::number(form->Height());
    if (!DialogManager().InputQueryBox(QStringLiteral("Height"), QStringLiteral("Height"), height))
        return;
    // Reached only when both boxes are confirmed; a cancel at the height leaves the form
    // untouched. The limits go first, since they could hold back the new size.
    TSizeConstraints* constraints = form->Constraints();
    constraints->SetMinWidth(0);
    constraints->SetMinHeight(0);
    constraints->SetMaxWidth(0);
    constraints->SetMaxHeight(0);
    form->SetWidth(StrToLongDef(width.trimmed(), 0));
    form->SetHeight(StrToLongDef(height.trimmed(), 0));
}

} // namespace korvanta
