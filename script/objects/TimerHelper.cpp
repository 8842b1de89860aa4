/*
 * Lets a script own a timer whose ticks call one of its procedures, and answers for the two socket
 * object types. ObjCreateTimer installs a TTimerHelper, whose TTimer calls back into TimerTimer,
 * and that raises the script event under the name kept in OnTimerMethode. The member functions
 * read the timer's settings directly; assignments change the timer or the procedure name and then
 * record the value in the object variable.
 */
#include "objects/TimerHelper.h"

#include "core/Timer.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/Keywords.h"

namespace korvanta {

namespace {

// Takes the type word as a parameter because the timer and both socket types share this test.
bool timerIsOwn(const TObjVariable& Obj, TKeyword Type) {
    return Obj.ObjectTyp.compare(KeywordValue(Type), Qt::CaseInsensitive) == 0;
}

TTimerHelper& timerHelperOf(TObjVariable& Obj) {
    auto* helper = dynamic_cast<TTimerHelper*>(Obj.MultiPointer.get());
    if (!helper)
        throw EInterRun(106, {ObjDisplayName(Obj)});
    return *helper;
}

} // namespace

TTimerHelper::TTimerHelper(TInterPr* aInterPr)
    : TScriptEventHelper(aInterPr), FTimer(std::make_unique<TTimer>()) {
    // The handler captures this, which is sound because the helper owns the timer and the timer
    // goes away with it.
    FTimer->SetOnTimer([this](QObject*) { TimerTimer(); });
    FTimer->SetEnabled(true);
    FTimer->SetInterval(1000);
}

TTimerHelper::~TTimerHelper() = default;

ComponentCore* TTimerHelper::Component() const {
    return FTimer.get();
}

void TTimerHelper::TimerTimer() {
    // The procedure name is read at each tick, so a new ontimer value takes effect with the next
    // one.
    RaiseScriptEvent(0, OnTimerMethode, {qint64(ScriptComponentNumber(FTimer.get()))});
}

void ObjCreateTimer(TInterPr& I, TObjVariable& Obj, TObjFill&) {
    Obj.MultiPointer = std::make_unique<TTimerHelper>(&I);
}

bool GetTimerObjProperty(TInterPr&, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                         const QString& Member) {
    if (Obj.ObjectTyp != KeywordValue(TKeyword::kw_itimer))
        return false;
    TTimerHelper& helper = timerHelperOf(Obj);
    if (IsKeyword(Member, TKeyword::kw_name))
        Result = TObjValue::String(helper.Timer().Name());
    else if (IsKeyword(Member, TKeyword::kw_interval))
        Result = TObjValue::Integer(helper.Timer().Interval());
    else if (IsKeyword(Member, TKeyword::kw_enabled))
        Result = TObjValue::Boolean(helper.Timer().Enabled());
    else if (IsEventMemberKeyword(Member, TKeyword::kw_ontimer))
        Result = TObjValue::String(helper.OnTimerMethode);
    else
        throw EInterRun(3, {Member});
    return true;
}

bool ExecTimerObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (!timerIsOwn(Obj, TKeyword::kw_itimer))
        return false;
    TTimerHelper& helper = timerHelperOf(Obj);
    if (IsKeyword(Member, TKeyword::kw_name))
        throw EInterRun(22);
    if (IsKeyword(Member, TKeyword::kw_interval)) {
        const int value = InterPrEvalInteger(I, true);
        // The value is passed on as evaluated, without a range check at this point.
        helper.Timer().SetInterval(value);
        SetObjPropertyValue(Obj, Member, TObjValue::Integer(value));
    } else if (IsKeyword(Member, TKeyword::kw_enabled)) {
        const bool value = InterPrEvalBool(I, true);
        helper.Timer().SetEnabled(value);
        SetObjPropertyValue(Obj, Member, TObjValue::Boolean(value));
    } else if (IsEventMemberKeyword(Member, TKeyword::kw_ontimer)) {
        QString text;
        InterPrEvalString(I, true, false, text);
        // The text is stored as it is. Whether a procedure of that name exists is not checked on
        // assignment.
        helper.OnTimerMethode = text;
        SetObjPropertyValue(Obj, Member, TObjValue::String(text));
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

bool GetClientSocketObjProperty(TInterPr&, TObjVariable&, TObjProperty&, TObjValue&, const QString&) {
    return false;
}

bool GetServerSocketObjProperty(TInterPr&, TObjVariable&, TObjProperty&, TObjValue&, const QString&) {
    return false;
}

bool ExecClientSocketObjMember(TInterPr&, TObjVariable& Obj, const QString&) {
    // True tells the caller that the statement is dealt with, though nothing was done; for other
    // object types it is false.
    return timerIsOwn(Obj, TKeyword::kw_iclientsocket);
}

bool ExecServerSocketObjMember(TInterPr&, TObjVariable& Obj, const QString&) {
    return timerIsOwn(Obj, TKeyword::kw_iserversocket);
}

} // namespace korvanta
