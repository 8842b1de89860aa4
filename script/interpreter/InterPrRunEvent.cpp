/*
 * Runs script procedures as events of the program that made an object. RaiseScriptEvent filters by
 * kind and by the state of the creating run; InterPrRunEvent turns the procedure name and
 * arguments into a one-line program and executes it in a temporary instance; a failure comes back
 * as a message to report. The procedure may free both the creating instance and the helper, so the
 * steps after the run work on saved copies and ask InterPrIsLive, with the saved serial, before
 * touching the instance again.
 */
#include "interpreter/InterPrRunEvent.h"

#include "core/ComponentCore.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/InterPrStatements.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptRuntime.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"

#include <exception>

namespace korvanta {

namespace {

// The name becomes program text in the call line, so a character such as "(" or a blank must not
// get through.
bool runEventIsPlainName(const QString& Name) {
    for (const QChar c : Name) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'.')
            return false;
    }
    return !Name.isEmpty();
}

// The name under which text argument Index (from 1) is bound in the temporary instance.
QString runEventArgumentName(int Index) {
    // Both loops in InterPrRunEvent take the name from here, so the variable bound is the one the
    // call line names.
    return QStringLiteral("EventArgument%1").arg(Index);
}

// The run message of a failed event: the procedure's name and the place where it failed, in the
// instance that declares it (the creator's own, a module's or a library's); the event's call
// line when that instance is no longer there.
QString runEventFailure(TInterPr& Event, bool CreatorLives, const QString& ProcedureName,
                        const QString& Message) {
    TInterPr* place = &Event;
    TProcedureRecord* procedure = nullptr;
    // The search reaches the creator by way of Event.SubModul, so it is left out once the creator
    // is gone.
    if (CreatorLives && InterPrFindProcedure(Event, InterPrUpperCase(ProcedureName), procedure) &&
        procedure->Instance)
        place = procedure->Instance;
    return ProcedureName + u' ' + InterPrErrorText(*place, Message);
}

} // namespace

void InterPrReportEventError(TInterPr& Creator, const QString& Message) {
    try {
        if (Creator.FOnEventError) {
            Creator.FOnEventError(Creator, Message);
            return;
        }
        ProtocolManager().SendToMainThread(ptError, QStringLiteral("InterPrRunEvent... ") + Message);
    } catch (const std::exception&) {
        // The report is lost; the event has ended either way.
    }
}

std::optional<QString> InterPrRunEvent(TInterPr& Creator, const QString& ProcedureName,
                                       std::initializer_list<TScriptEventArgument> Arguments) {
    // Gives the same result as a run without failure; a caller cannot tell the two apart.
    if (ApplicationManager().WantShutDown() || !runEventIsPlainName(ProcedureName))
        return std::nullopt;
    TInterPr* const creator = &Creator;
    const std::uint64_t serial = Creator.Serial;
    const int S = Creator.S;
    const int Z = Creator.Z;

    // Tick with the arguments 7 and "abc" becomes Tick(7,EventArgument2); without arguments the
    // name stands alone, without parentheses. The number counts every argument, not just the
    // texts.
    QString line = ProcedureName;
    if (Arguments.size() > 0) {
        QStringList written;
        int index = 0;
        for (const TScriptEventArgument& argument : Arguments) {
            ++index;
            if (const qint64* number = std::get_if<qint64>(&argument))
                written.append(QString::number(*number));
            else
                written.append(runEventArgumentName(index));
        }
        line += u'(' + written.join(u',') + u')';
    }

    std::unique_ptr<TInterPr> event = InterPrCreate(line, Creator.ParentWindow);
    event->FOnGetFormModul = Creator.FOnGetFormModul;
    event->FOnIfFormPropertyExist = Creator.FOnIfFormPropertyExist;
    event->FOnGetFormProperty = Creator.FOnGetFormProperty;
    event->FOnSetFormProperty = Creator.FOnSetFormProperty;
    event->ProgrammHandle = Creator.ProgrammHandle;
    event->DCMemo = Creator.DCMemo;
    event->EditorHwnd = Creator.EditorHwnd;
    event->SubModul = &Creator;
    std::optional<QString> failure;
    try {
        // Ends with the try block, so the scope is already closed when the handler below builds
        // the message.
        const TScriptRunScope run;
        InterPrPrepare(*event);
        int index = 0;
        for (const TScriptEventArgument& argument : Arguments) {
            ++index;
            if (const QString* text = std::get_if<QString>(&argument)) {
                const QString name = runEventArgumentName(index);
                // The variable must exist before InterPrExecute evaluates the call line that names
                // it.
                TVariable* variable =
                    InterPrNewVariable(*event, event->VariablenListe, InterPrUpperCase(name), name);
                variable->Typ = vtText;
                variable->Text = *text;
            }
        }
        InterPrExecute(*event, 1, 0);
    } catch (const std::exception& e) {
        const bool lives = InterPrIsLive(creator, serial);
        // The link would otherwise dangle while the message is built and the event instance is
        // freed.
        if (!lives)
            event->SubModul = nullptr;
        try {
            failure = runEventFailure(*event, lives, ProcedureName, ExceptionMessage(e));
        } catch (const std::exception&) {
            // Finding the place can fail in turn; the message then goes without it.
            failure = ProcedureName + u' ' + ExceptionMessage(e);
        }
    }
    InterPrFree(event);
    // Applies after success and failure alike; a creator freed by the procedure has no position to
    // restore.
    if (InterPrIsLive(creator, serial)) {
        creator->S = S;
        creator->Z = Z;
    }
    return failure;
}

std::uint32_t ScriptComponentNumber(const ComponentCore* Component) {
    return Component ? ObjectRegistry().IdOf(&Component->Self()) : 0;
}

bool IsEventMemberKeyword(const QString& Member, TKeyword Keyword) {
    const QString& value = KeywordValue(Keyword);
    // Without the first test an empty Member would match a keyword that has no text.
    return !value.isEmpty() && Member.compare(value, Qt::CaseInsensitive) == 0;
}

TScriptEventHelper::TScriptEventHelper(TInterPr* aInterPr)
    : m_interPr(aInterPr), m_interPrSerial(aInterPr ? aInterPr->Serial : 0),
      m_runSerial(aInterPr ? aInterPr->RunSerial : 0), m_state(std::make_shared<TEventState>()) {}

TInterPr* TScriptEventHelper::InterPr() const {
    // RunSerial may be read only after the live test has passed, so the order of the two
    // conditions matters.
    return InterPrIsLive(m_interPr, m_interPrSerial) && m_interPr->RunSerial == m_runSerial ? m_interPr
                                                                                            : nullptr;
}

void TScriptEventHelper::RaiseScriptEvent(int Kind, const QString& ProcedureName,
                                          std::initializer_list<TScriptEventArgument> Arguments) {
    TInterPr* creator = InterPr();
    if (!creator || ProcedureName.isEmpty())
        return;
    // Kind 3 uses the bit with value 8. A Kind above 31 would shift beyond the 32 bits, which C++
    // leaves undefined.
    const std::uint32_t bit = std::uint32_t(1) << Kind;
    // Keeps the state alive when the procedure frees the helper; no member may be used after the
    // run.
    const std::shared_ptr<TEventState> state = m_state;
    if (state->Running & bit)
        return;
    state->Running |= bit;
    // A copy: the procedure may assign another name or free this helper.
    const QString name = ProcedureName;
    const TInterPr* const instance = creator;
    const std::uint64_t serial = creator->Serial;
    const std::optional<QString> failure = InterPrRunEvent(*creator, name, Arguments);
    state->Running &= ~bit;
    if (!failure) {
        // Forgetting the message lets the same failure be reported again after a good run.
        state->Reported.remove(Kind);
        return;
    }
    // A timer that fails at every tick says so once.
    if (state->Reported.value(Kind) == *failure)
        return;
    // Just the latest message is held per kind, so failures A, B, A are reported three times.
    state->Reported.insert(Kind, *failure);
    if (InterPrIsLive(instance, serial))
        InterPrReportEventError(*creator, *failure);
    else
        ProtocolManager().SendToMainThread(ptError, QStringLiteral("InterPrRunEvent... ") + *failure);
}

} // namespace korvanta
