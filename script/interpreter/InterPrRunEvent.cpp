#include "interpreter/InterPrRunEvent.h"

#include "core/ComponentCore.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/InterPrStatements.h"
#include "interpreter/Keywords.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ObjectRegistry.h"

#include <exception>

namespace korvanta {

namespace {

bool runEventIsPlainName(const QString& Name) {
    for (const QChar c : Name) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'.')
            return false;
    }
    return !Name.isEmpty();
}

// The name under which text argument Index (from 1) is bound in the temporary instance.
QString runEventArgumentName(int Index) {
    return QStringLiteral("EventArgument%1").arg(Index);
}

} // namespace

void InterPrRunEvent(TInterPr& Creator, const QString& ProcedureName,
                     std::initializer_list<TScriptEventArgument> Arguments) {
    if (ApplicationManager().WantShutDown() || !runEventIsPlainName(ProcedureName))
        return;
    TInterPr* const creator = &Creator;
    const std::uint64_t serial = Creator.Serial;
    const int S = Creator.S;
    const int Z = Creator.Z;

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
    try {
        InterPrPrepare(*event);
        int index = 0;
        for (const TScriptEventArgument& argument : Arguments) {
            ++index;
            if (const QString* text = std::get_if<QString>(&argument)) {
                const QString name = runEventArgumentName(index);
                TVariable* variable =
                    InterPrNewVariable(*event, event->VariablenListe, InterPrUpperCase(name), name);
                variable->Typ = vtText;
                variable->Text = *text;
            }
        }
        InterPrExecute(*event, 1, 0);
    } catch (const std::exception&) {
        // Discarded without a word: the next event calls the procedure again.
    }
    InterPrFree(event);
    if (InterPrIsLive(creator, serial)) {
        creator->S = S;
        creator->Z = Z;
    }
}

std::uint32_t ScriptComponentNumber(const ComponentCore* Component) {
    return Component ? ObjectRegistry().IdOf(&Component->Self()) : 0;
}

bool IsEventMemberKeyword(const QString& Member, TKeyword Keyword) {
    const QString& value = KeywordValue(Keyword);
    return !value.isEmpty() && Member.compare(value, Qt::CaseInsensitive) == 0;
}

TScriptEventHelper::TScriptEventHelper(TInterPr* aInterPr)
    : m_interPr(aInterPr), m_interPrSerial(aInterPr ? aInterPr->Serial : 0),
      m_running(std::make_shared<std::uint32_t>(0)) {}

TInterPr* TScriptEventHelper::InterPr() const {
    return InterPrIsLive(m_interPr, m_interPrSerial) ? m_interPr : nullptr;
}

void TScriptEventHelper::RaiseScriptEvent(int Kind, const QString& ProcedureName,
                                          std::initializer_list<TScriptEventArgument> Arguments) {
    TInterPr* creator = InterPr();
    if (!creator || ProcedureName.isEmpty())
        return;
    const std::uint32_t bit = std::uint32_t(1) << Kind;
    const std::shared_ptr<std::uint32_t> running = m_running;
    if (*running & bit)
        return;
    *running |= bit;
    // A copy: the procedure may assign another name or free this helper.
    const QString name = ProcedureName;
    InterPrRunEvent(*creator, name, Arguments);
    *running &= ~bit;
}

} // namespace korvanta
