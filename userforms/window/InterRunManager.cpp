/*
 * Passes run errors of scripts to the handler the host has installed, and composes their text from
 * the interpreter's state.
 */
#include "window/InterRunManager.h"

#include "interpreter/InterPr.h"

#include "runtime/Globals.h"

namespace korvanta {

namespace {

constinit GlobalSlot<TInterRunManager> g_interRunManager;

// Corrects the instance itself, not a copy, so it must run before the error text is built. In a
// text of five lines, index 7 or -1 becomes 0, while 4 stays.
void interRunClampLine(TInterPr& InterPr) {
    if (InterPr.Z < 0 || InterPr.Z >= InterPr.T.size())
        InterPr.Z = 0;
}

} // namespace

TInterRunManager& InterRunManager() {
    return g_interRunManager.Get();
}

void ResetInterRunManager() {
    g_interRunManager.Reset();
}

void TInterRunManager::AddInterRunMsg(QObject* aForm, TProgram* aaProgram, const QString& Msg,
                                      bool WithSyntaxParser) const {
    if (OnInterRunMessage)
        OnInterRunMessage(aForm, aaProgram, Msg, WithSyntaxParser);
}

QString InterRunEventMessage(const QString& Aufruf, TInterPr& InterPr, const QString& Message) {
    interRunClampLine(InterPr);
    return Aufruf + u' ' + InterPrErrorText(InterPr, Message);
}

QString InterRunModulMessage(const QString& FormName, TInterPr& InterPr, const QString& Message) {
    interRunClampLine(InterPr);
    return FormName + u':' + InterPrErrorLine(InterPr, Message);
}

} // namespace korvanta
