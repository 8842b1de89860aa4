/*
 * Lets scripts create, read and change actions and action lists. The script object holds a helper,
 * and the helper points to a component that the program's parent window may own and destroy first.
 * The component's free event then empties the helper's pointer, and member access goes through
 * actionHelperOf or actionListOf, which turn an empty pointer into error 106. The member functions
 * answer false for an object of another type before they read any script text. Executing an action
 * runs the other way, from the component through the helper to the script procedure.
 */
#include "objects/ActionHelper.h"

#include "ActionUtils.h"
#include "core/Keys.h"
#include "drawing/CustomImageList.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/Variable.h"
#include "objects/ActionListExEx.h"
#include "objects/ObjTypes.h"
#include "runtime/ObjectRegistry.h"

#include <utility>

namespace korvanta {

namespace {

// The getters pass true and compare with case; the statements and the list named in a fill pass
// false. An ObjectTyp that differs from the keyword in case alone is therefore refused by the
// getters and taken by the others.
bool actionIsOwn(const TObjVariable& Obj, TKeyword Type, bool CaseSensitive) {
    return Obj.ObjectTyp.compare(KeywordValue(Type),
                                 CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

TActionHelper& actionHelperOf(TObjVariable& Obj) {
    // The cast gives null both for an object without a helper and for a helper of another class,
    // so these cases end in the same error 106 as a destroyed action.
    auto* helper = dynamic_cast<TActionHelper*>(Obj.MultiPointer.get());
    if (!helper || !helper->Action())
        throw EInterRun(106, {ObjDisplayName(Obj)});
    return *helper;
}

TActionListExEx& actionListOf(TObjVariable& Obj) {
    auto* helper = dynamic_cast<TActionListHelper*>(Obj.MultiPointer.get());
    if (!helper || !helper->ActionListEx())
        throw EInterRun(106, {ObjDisplayName(Obj)});
    return *helper->ActionListEx();
}

// The members an action answers as an object and as an item of a list; false for other words.
bool actionGetMember(const TAction& Action, const QString& Member, TObjValue& Result) {
    if (IsKeyword(Member, TKeyword::kw_name))
        Result = TObjValue::String(Action.Name());
    else if (IsKeyword(Member, TKeyword::kw_caption))
        Result = TObjValue::String(Action.Caption());
    else if (IsKeyword(Member, TKeyword::kw_hint))
        Result = TObjValue::String(Action.Hint());
    else if (IsKeyword(Member, TKeyword::kw_checked))
        Result = TObjValue::Boolean(Action.Checked());
    else if (IsKeyword(Member, TKeyword::kw_enabled))
        Result = TObjValue::Boolean(Action.Enabled());
    else if (IsKeyword(Member, TKeyword::kw_visible))
        Result = TObjValue::Boolean(Action.Visible());
    else if (IsKeyword(Member, TKeyword::kw_imageindex))
        Result = TObjValue::Integer(Action.ImageIndex());
    else if (IsKeyword(Member, TKeyword::kw_shortcut))
        Result = TObjValue::String(ShortCutToText(Action.ShortCut()));
    else if (IsKeyword(Member, TKeyword::kw_index))
        Result = TObjValue::Integer(Action.Index());
    else
        return false;
    return true;
}

// The statements on an action as an object and as an item of a list; false for other words.
bool actionExecMember(TInterPr& I, TAction& Action, const QString& Member) {
    if (IsKeyword(Member, TKeyword::kw_caption) || IsKeyword(Member, TKeyword::kw_hint) ||
        IsKeyword(Member, TKeyword::kw_shortcut)) {
        QString text;
        // The value is evaluated before a setter is called, so an expression that throws leaves
        // the action as it was.
        InterPrEvalString(I, true, false, text);
        if (IsKeyword(Member, TKeyword::kw_caption))
            Action.SetCaption(text);
        else if (IsKeyword(Member, TKeyword::kw_hint))
            Action.SetHint(text);
        else
            Action.SetShortCut(TextToShortCut(text));
    } else if (IsKeyword(Member, TKeyword::kw_checked)) {
        Action.SetChecked(InterPrEvalBool(I, true));
    } else if (IsKeyword(Member, TKeyword::kw_enabled)) {
        Action.SetEnabled(InterPrEvalBool(I, true));
    } else if (IsKeyword(Member, TKeyword::kw_visible)) {
        Action.SetVisible(InterPrEvalBool(I, true));
    } else if (IsKeyword(Member, TKeyword::kw_imageindex)) {
        Action.SetImageIndex(InterPrEvalInteger(I, true));
    } else if (IsKeyword(Member, TKeyword::kw_index)) {
        Action.SetIndex(InterPrEvalInteger(I, true));
    } else if (IsKeyword(Member, TKeyword::kw_execute)) {
        // The script procedure this may start can free the action, so neither this function nor
        // its callers touch Action afterwards.
        Action.Execute();
    } else {
        return false;
    }
    return true;
}

// "(index)." and the word behind it, of "action(index).member".
TAction& actionListItem(TInterPr& I, const TActionList& List, QString& Member) {
    // These readers move the script position forward and must run in the order of the text: for
    // "action(0).caption" first the 0, then the dot, then the member word, which goes back to the
    // caller through Member.
    const int index = InterPrNumberToInteger(InterPrNumberArgOnly(I));
    InterPrExpectDot(I);
    Member = InterPrReadUpperWord(I, u" ,.()");
    return *List.Actions(index);
}

// After "actions": "." and the word.
QString actionListActionsWord(TInterPr& I) {
    InterPrExpectDot(I);
    return InterPrReadUpperWord(I, u" ,.()");
}

qint32 actionImageListNumber(QObject* Images) {
    return qint32(ObjectRegistry().IdOf(Images));
}

} // namespace

TActionHelper::TActionHelper(TInterPr* aInterPr)
    : TScriptEventHelper(aInterPr),
      FAction(new TActionEx(aInterPr ? AsComponent(aInterPr->ParentWindow.data()) : nullptr)) {
    // Both handlers capture this, so they must not outlive the helper; the destructor clears them
    // before it deletes the action.
    FAction->OnExecute = [this](QObject*) { ActionExecute(); };
    FAction->OnFreeAction = [this](QObject*) { FAction = nullptr; };
}

TActionHelper::~TActionHelper() {
    // FAction is emptied before the delete, so code that runs during it finds a helper that is no
    // longer alive. When the owner has already destroyed the action, the pointer is null and
    // nothing is deleted twice.
    if (TActionEx* action = std::exchange(FAction, nullptr)) {
        action->OnExecute = nullptr;
        action->OnFreeAction = nullptr;
        delete action;
    }
}

ComponentCore* TActionHelper::Component() const {
    return FAction;
}

void TActionHelper::ActionExecute() {
    // The procedure may free the action (and this helper with it): take the values first.
    const QString name = FAction->Name();
    const qint64 index = FAction->Index();
    // Has to stay the last statement, because this may no longer exist when the procedure returns.
    RaiseScriptEvent(0, OnExecuteMethode, {name, index});
}

TActionListHelper::TActionListHelper(TInterPr* aInterPr)
    : FActionListEx(new TActionListExEx(aInterPr ? AsComponent(aInterPr->ParentWindow.data()) : nullptr)) {
    FActionListEx->SetImages(ScriptHost().ApplicationImageList(16));
    // The list raises this at the start of its own destruction, whoever starts it. The pointer is
    // then empty by the time the helper's destructor looks at it, and that destructor leaves the
    // list alone.
    FActionListEx->OnFreeActionList = [this](QObject*) { FActionListEx = nullptr; };
}

TActionListHelper::~TActionListHelper() {
    if (TActionListExEx* list = std::exchange(FActionListEx, nullptr)) {
        list->OnFreeActionList = nullptr;
        delete list;
    }
}

ComponentCore* TActionListHelper::Component() const {
    return FActionListEx;
}

void ObjCreateAction(TInterPr& I, TObjVariable& Obj, TObjFill& Fill) {
    auto helper = std::make_unique<TActionHelper>(&I);
    // Null when the fill names no variable or one that is not an object; the action then starts
    // outside a list.
    TObjVariable* listObject =
        Fill.ActionList && Fill.ActionList->Typ == vtObject ? Fill.ActionList->Obj.get() : nullptr;
    if (listObject && actionIsOwn(*listObject, TKeyword::kw_iactionlist, false)) {
        // The type word alone does not prove a living list: its window may have destroyed the
        // component, and then no link is made.
        if (auto* list = dynamic_cast<TActionListHelper*>(listObject->MultiPointer.get());
            list && list->ActionListEx())
            helper->Action()->SetActionList(list->ActionListEx());
    }
    // Handed over last, so an exception while the action is created or linked leaves Obj with the
    // helper it had.
    Obj.MultiPointer = std::move(helper);
}

void ObjCreateActionList(TInterPr& I, TObjVariable& Obj, TObjFill&) {
    Obj.MultiPointer = std::make_unique<TActionListHelper>(&I);
}

bool GetActionObjProperty(TInterPr&, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                          const QString& Member) {
    if (!actionIsOwn(Obj, TKeyword::kw_iaction, true))
        return false;
    TActionHelper& helper = actionHelperOf(Obj);
    // The members shared with list items are tried first. The event is left to the object itself,
    // so "a.onexecute" gives the procedure name while "l.action(0).onexecute" raises error 3.
    if (actionGetMember(*helper.Action(), Member, Result))
        return true;
    if (IsEventMemberKeyword(Member, TKeyword::kw_onexecute))
        Result = TObjValue::String(helper.OnExecuteMethode);
    else
        throw EInterRun(3, {Member});
    return true;
}

bool ExecActionObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (!actionIsOwn(Obj, TKeyword::kw_iaction, false))
        return false;
    TActionHelper& helper = actionHelperOf(Obj);
    TActionEx& action = *helper.Action();
    // Handled here and not in actionExecMember, because an action reached through a list must
    // refuse a new name.
    if (IsKeyword(Member, TKeyword::kw_name)) {
        QString text;
        InterPrEvalString(I, true, false, text);
        action.SetName(text);
    } else if (IsKeyword(Member, TKeyword::kw_actionlist)) {
        TActionListHelper* wrapper = nullptr;
        action.SetActionList(InterPrReadActionListParam(I, true, false, wrapper, false, false));
    } else if (IsEventMemberKeyword(Member, TKeyword::kw_onexecute)) {
        QString text;
        InterPrEvalString(I, true, false, text);
        // The helper's copy is the one ActionExecute passes on and the getter returns, so a new
        // name counts from the next execution. The object's property value is set to the same text
        // and has to be kept equal.
        helper.OnExecuteMethode = text;
        SetObjPropertyValue(Obj, Member, TObjValue::String(text));
    } else if (!actionExecMember(I, action, Member)) {
        throw EInterRun(3, {Member});
    }
    return true;
}

bool GetActionListObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                              const QString& Member) {
    if (!actionIsOwn(Obj, TKeyword::kw_iactionlist, true))
        return false;
    TActionListExEx& list = actionListOf(Obj);
    if (IsKeyword(Member, TKeyword::kw_action)) {
        QString word;
        const TAction& action = actionListItem(I, list, word);
        // Answered from the list, since actionGetMember sees just the action and does not know
        // this word.
        if (IsKeyword(word, TKeyword::kw_actionlistname))
            Result = TObjValue::String(list.Name());
        else if (!actionGetMember(action, word, Result))
            throw EInterRun(3, {word});
    } else if (IsKeyword(Member, TKeyword::kw_actions)) {
        const QString word = actionListActionsWord(I);
        if (!IsKeyword(word, TKeyword::kw_count))
            throw EInterRun(3, {word});
        Result = TObjValue::Integer(list.ActionCount());
    } else if (IsKeyword(Member, TKeyword::kw_name)) {
        Result = TObjValue::String(list.Name());
    } else if (IsKeyword(Member, TKeyword::kw_imagelistname)) {
        // The script gets the number of the image list in the object registry, written as decimal
        // text, and not a component name.
        Result = TObjValue::String(QString::number(actionImageListNumber(list.Images())));
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

bool ExecActionListObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (!actionIsOwn(Obj, TKeyword::kw_iactionlist, false))
        return false;
    TActionListExEx& list = actionListOf(Obj);
    if (IsKeyword(Member, TKeyword::kw_action)) {
        QString word;
        TAction& action = actionListItem(I, list, word);
        // Refused before a value is read: through a list, neither the name of an action nor,
        // further down, that of the list can be assigned.
        if (IsKeyword(word, TKeyword::kw_name))
            throw EInterRun(22);
        if (!actionExecMember(I, action, word))
            throw EInterRun(3, {word});
    } else if (IsKeyword(Member, TKeyword::kw_actions)) {
        // Nothing behind "actions" can be assigned; the word is read so that the error can name
        // it.
        throw EInterRun(3, {actionListActionsWord(I)});
    } else if (IsKeyword(Member, TKeyword::kw_name)) {
        throw EInterRun(22);
    } else if (IsKeyword(Member, TKeyword::kw_imagelistname)) {
        list.SetImages(InterPrReadImageListParam(I, true, false, false, false));
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

} // namespace korvanta
