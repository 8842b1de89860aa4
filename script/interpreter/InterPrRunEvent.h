#pragma once

#include "KeywordList.h"
#include "objects/ObjVariable.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>

// Events of script objects calling procedures of the program that made the object:
//
//   t.fillobject('itimer')
//   t.ontimer = 'Tick'                 procedure Tick(timer : integer) ... endprocedure
//
// Each event runs the call in a temporary instance of its own, attached to the creating program
// (SubModul): the call finds the procedure as any call would, the procedure runs in the program
// that holds it, and the creating program's reading position comes back afterwards, so an event
// that arrives while the program waits leaves it where it was. The arguments are values bound to
// the procedure's parameters: a text from a server never becomes program text. Main thread only.
namespace korvanta {

class ComponentCore;
struct TInterPr;

// A number argument (written in decimal) or a text argument (bound as a value).
using TScriptEventArgument = std::variant<qint64, QString>;

// Calls ProcedureName(Arguments) for an event of an object that Creator made, as a run of its own
// (TScriptRunScope): inside a running statement it leaves that run's state as it found it.
// Nothing during shutdown, for an empty name, or for a name that is no plain name (letters,
// digits, "_", "."). Creator's line and column are restored. A failed run gives its run message:
// the procedure's name, a blank and the text of InterPrErrorText at the place of the failure;
// nothing when it ran.
std::optional<QString> InterPrRunEvent(TInterPr& Creator, const QString& ProcedureName,
                                       std::initializer_list<TScriptEventArgument> Arguments);
// Hands the run message of a failed event procedure to Creator's FOnEventError, or without one to
// the protocol as an error.
void InterPrReportEventError(TInterPr& Creator, const QString& Message);

// The number by which events and members name a component: its ObjectRegistry() number, 0 for
// none.
std::uint32_t ScriptComponentNumber(const ComponentCore* Component);

// Member is the event member Keyword. Event members keep their case in the keyword table
// ("OnTimer") while members arrive upper-cased, so they compare ignoring case.
bool IsEventMemberKeyword(const QString& Member, TKeyword Keyword);

// The run-time object of a type whose component raises events. It holds its creating instance
// weakly and belongs to the run that made it: once the instance is freed or that run has ended
// (InterPrEndRun), events are dropped. While the procedure of one kind of event runs, a further
// event of that kind is dropped, so events never stack up without end. A failing procedure is
// reported (InterPrReportEventError), the same failure of one kind once until the procedure runs
// again without one.
class TScriptEventHelper : public TObjRuntime {
public:
    explicit TScriptEventHelper(TInterPr* aInterPr);

    // The creating instance; null once it is freed or its run has ended.
    TInterPr* InterPr() const;

protected:
    // Kind from 0 to 31 tells the helper's events apart.
    void RaiseScriptEvent(int Kind, const QString& ProcedureName,
                          std::initializer_list<TScriptEventArgument> Arguments);

private:
    struct TEventState {
        // The kinds whose procedure runs.
        std::uint32_t Running = 0;
        // The run message last reported for a kind.
        QHash<int, QString> Reported;
    };

    TInterPr* m_interPr;
    std::uint64_t m_interPrSerial;
    std::uint64_t m_runSerial;
    // Shared, as the procedure may free the helper.
    std::shared_ptr<TEventState> m_state;
};

} // namespace korvanta
