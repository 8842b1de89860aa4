#pragma once

#include "interpreter/InterPrRunEvent.h"

#include <QString>

#include <memory>

// The script object "itimer": a timer that calls a procedure of the program that made it.
//
//   t.fillobject('itimer')            // ticks every second from now on, calling nothing
//   t.ontimer = 'Tick'                // procedure Tick(timer : integer): the timer's number
//   t.interval = 250                  t.enabled = false
//
// Ticks arrive on the main thread's event loop (InterPrRunEvent.h says how the call runs).
namespace korvanta {

class TTimer;
struct TObjFill;

class TTimerHelper : public TScriptEventHelper {
public:
    // A timer without owner, bound to OnTimerMethode, enabled, every 1000 ms.
    explicit TTimerHelper(TInterPr* aInterPr);
    ~TTimerHelper() override;

    TTimer& Timer() const { return *FTimer; }
    ComponentCore* Component() const override;

    QString OnTimerMethode;

private:
    void TimerTimer();

    std::unique_ptr<TTimer> FTimer;
};

void ObjCreateTimer(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
// The members of an "itimer" object in expressions and statements (ObjTypes.h's member contract).
bool GetTimerObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                         const QString& Member);
bool ExecTimerObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

// The socket objects have no behaviour: no member has a value of its own, and a statement on a
// member of one does nothing (reading nothing more of it).
bool GetClientSocketObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                                const QString& Member);
bool GetServerSocketObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                                const QString& Member);
bool ExecClientSocketObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);
bool ExecServerSocketObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

} // namespace korvanta
