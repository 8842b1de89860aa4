/*
 * Turns a name held by a control into the live action, image list or popup menu it stands for.
 * Each lookup goes from the asking control to its form and through one shared template search over
 * that form's components. An action is itself the component found, while image lists and popup
 * menus are taken from a helper component that carries the name. The event methods wrap the same
 * lookups as callbacks.
 */
#include "designer/ControlManager.h"

#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"

#include "ActionUtils.h"
#include "core/Action.h"
#include "core/PopupMenu.h"
#include "forms/CustomForm.h"
#include "interpreter/ScriptHost.h"
#include "runtime/GlobalDefines.h"

namespace korvanta::userforms {

namespace {

bool controlManagerSameName(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// The form at the top of the control's parent chain; null for a control on no form. A grid is no
// control of the class library: its form is the first one among its widget's parents.
TCustomForm* controlManagerParentForm(QObject* Control) {
    // For a class library control this answer is final: a null ParentForm does not lead on to the
    // parent walk below.
    if (const ControlCore* control = AsControl(Control))
        return control->ParentForm();
    for (QObject* parent = Control ? Control->parent() : nullptr; parent; parent = parent->parent())
        if (auto* form = qobject_cast<TCustomForm*>(parent))
            return form;
    return nullptr;
}

// The first component of the form that is a T and carries Name.
template <class T> T* controlManagerFind(QObject* Control, const QString& Name) {
    TCustomForm* form = controlManagerParentForm(Control);
    if (!form)
        return nullptr;
    // The class is tested along with the name, so a namesake cannot end the search early. With a
    // button "Save" at index 0 and an action "save" at index 1, asking for the action "SAVE" skips
    // 0 and returns 1.
    for (int i = 0; i < form->ComponentCount(); ++i) {
        ComponentCore* component = form->Components(i);
        auto* found = qobject_cast<T*>(&component->Self());
        if (found && controlManagerSameName(component->Name(), Name))
            return found;
    }
    return nullptr;
}

} // namespace

TActionEx* TControlManager::OnFindActionOverName(QObject* aComponent, const QString& ActionName) const {
    if (ActionName.isEmpty())
        return nullptr;
    return controlManagerFind<TActionEx>(aComponent, ActionName);
}

TCustomImageList* TControlManager::OnFindImageListOverName(QObject* aControl,
                                                           const QString& ImageListName) const {
    // A null control gets null even for a program list name, although those lists need no form.
    if (!aControl || ImageListName.isEmpty())
        return nullptr;
    static constexpr struct {
        const char16_t* Name;
        int Size;
    } programLists[] = {
        {Programmbilderliste, 16},      {Programmbilderliste32x32, 32},    {Programmbilderliste48x48, 48},
        {Programmbilderliste64x64, 64}, {Programmbilderliste128x128, 128},
    };
    // A helper on the form that bears one of these names is never reached:
    // Programmbilderliste32x32 in any case yields ApplicationImageList(32).
    for (const auto& list : programLists)
        if (controlManagerSameName(ImageListName, QString::fromUtf16(list.Name)))
            return ScriptHost().ApplicationImageList(list.Size);
    // The name compared is the helper's own, not one of the list it holds.
    auto* helper = controlManagerFind<TNonVisibleImageListComponentHelper>(aControl, ImageListName);
    return helper ? helper->ImageList() : nullptr;
}

TPopupMenu* TControlManager::OnFindPopupMenuOverName(QObject* aControl, const QString& PopupMenuName) const {
    if (PopupMenuName.isEmpty())
        return nullptr;
    auto* helper = controlManagerFind<TNonVisiblePopupMenuComponentHelper>(aControl, PopupMenuName);
    return helper ? helper->PopupMenu() : nullptr;
}

TFindOverNameEvent TControlManager::FindActionEvent() const {
    // The callback captures this manager and must not outlive it. The result reaches the caller as
    // a plain QObject, null when nothing matches.
    return [this](QObject* Control, const QString& Name) -> QObject* {
        return OnFindActionOverName(Control, Name);
    };
}

TFindOverNameEvent TControlManager::FindImageListEvent() const {
    return [this](QObject* Control, const QString& Name) -> QObject* {
        return OnFindImageListOverName(Control, Name);
    };
}

TFindOverNameEvent TControlManager::FindPopupMenuEvent() const {
    return [this](QObject* Control, const QString& Name) -> QObject* {
        return OnFindPopupMenuOverName(Control, Name);
    };
}

TControlManager& ControlManager() {
    // Built at the first call and kept until static destruction, so callbacks made from it stay
    // usable through normal running.
    static TControlManager manager;
    return manager;
}

AnsiString GetComponentNameStr(QObject* Component) {
    // Null and objects that are no component both end in an empty string.
    const ComponentCore* component = Component ? AsComponent(Component) : nullptr;
    return component ? AnsiString(component->Name()) : AnsiString();
}

AnsiString GetPopupMenuNameStr(TPopupMenu* PopupMenu) {
    return GetComponentNameStr(PopupMenu);
}

AnsiString GetActionNameStr(TAction* Action) {
    return GetComponentNameStr(Action);
}

} // namespace korvanta::userforms
