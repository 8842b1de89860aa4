#pragma once

#include "KeywordList.h"
#include "objects/ObjVariable.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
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

// Calls ProcedureName(Arguments) for an event of an object that Creator made. Nothing during
// shutdown, for an empty name, or for a name that is no plain name (letters, digits, "_", ".").
// An error of the run is discarded without a word; Creator's line and column are restored.
void InterPrRunEvent(TInterPr& Creator, const QString& ProcedureName,
                     std::initializer_list<TScriptEventArgument> Arguments);

// The number by which events and members name a component: its ObjectRegistry() number, 0 for
// none.
std::uint32_t ScriptComponentNumber(const ComponentCore* Component);

// Member is the event member Keyword. Event members keep their case in the keyword table
// ("OnTimer") while members arrive upper-cased, so they compare ignoring case.
bool IsEventMemberKeyword(const QString& Member, TKeyword Keyword);

// The run-time object of a type whose component raises events. It holds its creating instance
// weakly: once that is freed, events are dropped. While the procedure of one kind of event runs,
// a further event of that kind is dropped, so events never stack up without end.
class TScriptEventHelper : public TObjRuntime {
public:
    explicit TScriptEventHelper(TInterPr* aInterPr);

    // The creating instance; null once it is freed.
    TInterPr* InterPr() const;

protected:
    // Kind from 0 to 31 tells the helper's events apart.
    void RaiseScriptEvent(int Kind, const QString& ProcedureName,
                          std::initializer_list<TScriptEventArgument> Arguments);

private:
    TInterPr* m_interPr;
    std::uint64_t m_interPrSerial;
    // The kinds whose procedure runs; shared, as the procedure may free the helper.
    std::shared_ptr<std::uint32_t> m_running;
};

} // namespace korvanta
