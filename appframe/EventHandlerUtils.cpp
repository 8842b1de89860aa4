/*
 * Forwards requests for dialogs, tree view tools and editor support to std::function events held
 * by one shared object. Each operation tests its event before the call, because calling an empty
 * std::function throws. Control runs straight through to the handler and back, and results return
 * through the bool answer and the reference parameters.
 */
#include "EventHandlerUtils.h"

#include "runtime/Globals.h"

namespace korvanta {

namespace {

constinit GlobalSlot<TEventHandler> g_eventHandler;

} // namespace

TEventHandler& EventHandler() {
    return g_eventHandler.Get();
}

bool TEventHandler::ExecuteColorDialog(QObject* Sender, int aColor, int& ResultColor,
                                       const TOnChangeFarbauswahl& aOnChangeFarbauswahl) {
    // Without a handler ResultColor keeps what the caller put in, so it needs a value beforehand.
    return OnExecuteColorDialog && OnExecuteColorDialog(Sender, aColor, ResultColor, aOnChangeFarbauswahl);
}

bool TEventHandler::GetColor(int& aColor) {
    // Starting from aColor means that an unassigned event, or a handler that writes nothing,
    // leaves the caller's colour as it was. The nullptr arrives as an empty function, which a
    // handler must test before calling.
    int working = aColor;
    const bool result = OnExecuteColorDialog && OnExecuteColorDialog(this, aColor, working, nullptr);
    aColor = working;
    return result;
}

// The first parameter is unnamed because it is dropped: handlers cannot learn from their Sender
// who asked.
void TEventHandler::ExecuteTvAnsicht(QObject*, QObject* aTv, QObject* aZeitsprung) {
    if (OnExecuteTvAnsicht)
        OnExecuteTvAnsicht(this, aTv, aZeitsprung);
}

void TEventHandler::ExecuteTvBackground(QObject*, QObject* aTv) {
    if (OnExecuteTvBackground)
        OnExecuteTvBackground(this, aTv);
}

void TEventHandler::ExecuteTvExport(QObject*, QObject* aTv) {
    if (OnExecuteTvExport)
        OnExecuteTvExport(this, aTv);
}

void TEventHandler::ExecuteTvColumns(QObject*, QObject* aTv) {
    if (OnExecuteTvColumns)
        OnExecuteTvColumns(this, aTv);
}

// The online update operations do pass on the caller's Sender, unlike the tree operations above.
void TEventHandler::ShowfrmOnlineUpdate(QObject* Sender) {
    if (OnShowfrmOnlineUpdate)
        OnShowfrmOnlineUpdate(Sender);
}

void TEventHandler::UpdatefrmOnlineUpdate(QObject* Sender, QObject* UpdateInfo) {
    if (OnUpdatefrmOnlineUpdate)
        OnUpdatefrmOnlineUpdate(Sender, UpdateInfo);
}

void TEventHandler::ClosefrmOnlineUpdate(QObject* Sender) {
    if (OnClosefrmOnlineUpdate)
        OnClosefrmOnlineUpdate(Sender);
}

bool TEventHandler::OpenfrmAutoFill(QObject* ParentForm, QObject* UserForm, QObject* aWinControl,
                                    QObject* aUserBaseObj, bool IsCell, int aCellType, QString& aCellText) {
    // The && skips the call when no handler is set, so aCellText then stays unchanged and the
    // answer is false.
    return OnOpenfrmAutoFill &&
           OnOpenfrmAutoFill(ParentForm, UserForm, aWinControl, aUserBaseObj, IsCell, aCellType, aCellText);
}

void TEventHandler::FillSyntaxParser(QObject* Sender, QObject* SynGeneralSynEx) {
    if (OnFillSyntaxParser)
        OnFillSyntaxParser(Sender, SynGeneralSynEx);
}

void TEventHandler::SynCompletionProposalOnBeforeDropDown(QObject* Sender, QObject* aSynEditControl,
                                                          QObject* aSynCompletionProposal,
                                                          const QString& PreviousToken) {
    if (OnSynCompletionProposalOnBeforeDropDown)
        OnSynCompletionProposalOnBeforeDropDown(Sender, aSynEditControl, aSynCompletionProposal,
                                                PreviousToken);
}

} // namespace korvanta
