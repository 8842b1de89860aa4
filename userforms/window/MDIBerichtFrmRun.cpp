// The programs of the user-form window: event programs, the module and auto-fill programs. None
// runs for a form received from a practice not marked trusted (programsMayRun); every run stands
// on the trust gate's run stack under the window's form, and every failure ends as one run message
// through the run-message manager; no exception reaches the event that started a run.
#include "window/MDIBerichtFrm.h"

#include "interpreter/FormTrustGate.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "model/AutoFill.h"
#include "model/PropManagerEx.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "window/InterRunManager.h"

#include "forms/Application.h"
#include "os/VirtualKey.h"
#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"
#include "stream/PropManager.h"

namespace korvanta {

void TfrmMDIBericht::BindInterPr(TInterPr& InterPr, QObject* ParentWindow) {
    InterPr.ParentWindow = ParentWindow;
    SetInterPrEventPointer(InterPr);
    // A failing event procedure of an object the program made (a timer's tick) is a run message
    // of this window like any other.
    QPointer<TfrmMDIBericht> self(this);
    InterPr.FOnEventError = [self](TInterPr&, const QString& Message) {
        if (self)
            InterRunManager().AddInterRunMsg(self, nullptr, Message, true);
    };
}

bool TfrmMDIBericht::programsMayRun() {
    if (!FBericht || FormTrustGate().ProgramsMayRun(FBericht))
        return true;
    if (!FProgramsOffSaid) {
        // Said before it shows: the message box lets events run, which ask again.
        FProgramsOffSaid = true;
        QString sender = FormTrustGate().SenderName(FBericht);
        if (sender.isEmpty())
            sender = QStringLiteral("einer unbekannten Praxis");
        ScriptHost().ShowMessage(
            QStringLiteral("Das Formular \"%1\" wurde von %2 empfangen. Seine Programme sind ausgeschaltet, "
                           "bis Sie dem Absender vertrauen: Wählen Sie im Kontextmenü des Formulars in der "
                           "Formularliste \"Absender vertrauen\" und öffnen Sie es erneut.")
                .arg(FBericht->Name().toQString(), sender));
    }
    return false;
}

bool TfrmMDIBericht::RunInterpreter(QObject*, const QString& Aufruf, QString* S, const QString& Anhang,
                                    QObject* FremdBericht) {
    if (!S || S->isEmpty())
        return true;
    if (!programsMayRun())
        return true;
    const QString text = *S + Anhang;
    // The instance of the last clean run of the same text runs again without its prepare pass; it
    // leaves the table while it runs, so a run of the same text inside it gets an instance of its
    // own.
    std::unique_ptr<TInterPr> I;
    if (const auto kept = FPreparedRuns.find(text); kept != FPreparedRuns.end()) {
        I = std::move(kept->second);
        FPreparedRuns.erase(kept);
    } else {
        I = InterPrCreate(text, nullptr);
    }
    BindInterPr(*I, FremdBericht ? FremdBericht : this);
    I->EditorSource = S;
    bool result = true;
    {
        TFormRunScope scope(FBericht);
        try {
            // A run inside a running statement (this program's assignment fired an OnChange) keeps
            // the outer run's state aside and gives it back.
            const TScriptRunScope run;
            if (I->Compiliert)
                InterPrRunAgain(*I);
            else
                InterPrRun(*I);
        } catch (const Exception& e) {
            InterPrError = true;
            result = false;
            try {
                InterRunManager().AddInterRunMsg(this, nullptr, InterRunEventMessage(Aufruf, *I, e.Message()),
                                                 true);
            } catch (...) {
                // The message is lost, the run's failure is not: the result says so.
            }
        }
    }
    I->EditorSource = nullptr;
    if (result && InterPrCanRunAgain(*I)) {
        // Kept for its prepared tables only: what the run made ends with the run, as if the
        // instance went (a timer of the program stops).
        InterPrEndRun(*I);
        // A form has a bounded number of event programs; past the bound the table starts afresh.
        if (FPreparedRuns.size() >= PreparedRunLimit)
            freePreparedRuns();
        FPreparedRuns.emplace(text, std::move(I));
    } else {
        InterPrFree(I);
    }
    return result;
}

void TfrmMDIBericht::freePreparedRuns() {
    FPreparedRuns.clear();
}

void TfrmMDIBericht::RunBerichteModul() {
    if (!FBericht || (ScriptHost().KeyDown(VK_CONTROL) && ScriptHost().KeyDown(VK_SHIFT)))
        return;
    TProgram* modul = FBericht->Modul();
    if (!modul)
        return;
    InterPrFree(modul->InterPr);
    if (modul->Source().isEmpty() || !programsMayRun())
        return;
    // Kept in the module: event programs call into it later. Having an instance is its compiled
    // state.
    modul->InterPr = InterPrCreate(modul->Source(), this);
    TInterPr& I = *modul->InterPr;
    BindInterPr(I, this);
    TFormRunScope scope(FBericht);
    try {
        const TScriptRunScope run;
        InterPrRun(I);
    } catch (const Exception& e) {
        modul->SetActivate(false);
        try {
            InterRunManager().AddInterRunMsg(
                Application().MainForm(), modul,
                InterRunModulMessage(FBericht->Name().toQString(), I, e.Message()), true);
        } catch (...) {
            // Nothing more to tell: the module is switched off.
        }
    }
}

void TfrmMDIBericht::RunInterpreterAutoFill(QObject*, TUserControl*, TProgram* aProgram,
                                            const QString& Anhang) {
    if (!TProgram::IsRunable(aProgram) || !programsMayRun())
        return;
    QString source = aProgram->Source();
    std::unique_ptr<TInterPr> I = InterPrCreate(source + QStringLiteral("\r\n") + Anhang, nullptr);
    BindInterPr(*I, this);
    I->EditorSource = &source;
    I->EditorHwnd = aProgram->Editor ? ObjectRegistry().IdOf(aProgram->Editor) : 0;
    {
        TFormRunScope scope(FBericht);
        try {
            const TScriptRunScope run;
            InterPrRun(*I);
        } catch (const Exception& e) {
            InterPrError = true;
            try {
                InterRunManager().AddInterRunMsg(
                    this, aProgram, InterRunEventMessage(QStringLiteral("AutoFunction"), *I, e.Message()),
                    true);
            } catch (...) {
                // The run failed either way.
            }
        }
    }
    InterPrFree(I);
}

TProgram* TfrmMDIBericht::FindProgramPointerOverProperty(QObject* Sender, const QString& EventStr) const {
    const TUserBaseObj* holder = FindReference(Sender);
    if (!holder)
        return nullptr;
    bool isNumber = false;
    const uint id = PropManager().GetProperty(holder, EventStr).toQString().toUInt(&isNumber);
    return isNumber ? qobject_cast<TProgram*>(ObjectRegistry().ObjectOf(id)) : nullptr;
}

void TfrmMDIBericht::SetActivateAutoFillPrograms() {
    if (!FBericht)
        return;
    FBericht->UserControls()->ForEach([](TUserControl& Item) {
        if (Item.O() && Item.O()->AutoFill() && Item.O()->AutoFill()->aProgram() &&
            !Item.O()->AutoFill()->aProgram()->Source().isEmpty())
            Item.O()->AutoFill()->aProgram()->SetActivate(true);
        return true;
    });
}

} // namespace korvanta
