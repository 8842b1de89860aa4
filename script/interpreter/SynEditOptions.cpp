/*
 * Pushes one set of editor preferences into script editors. UpdateSynEdit writes the plain
 * settings, then the highlighter's colours, then four behaviour bits; UpdateSynEdits repeats this
 * for the editors the current script host lists, which is none for the headless host. The options
 * live in a process-wide slot reached through SynEditOptions().
 */
#include "interpreter/SynEditOptions.h"

#include "interpreter/ScriptHost.h"
#include "interpreter/SynEdit.h"
#include "runtime/Globals.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TSynEditOptions> g_synEditOptions;

// With Options 1025 (eoAutoIndent 1 plus eoTabsToSpaces 1024), switching eoTabsToSpaces off gives
// 1, and switching it on leaves 1025.
TSynEditorOptions synEditSwitch(TSynEditorOptions Options, TSynEditorOption Option, bool On) {
    return On ? Options | Option : Options & ~TSynEditorOptions(Option);
}
} // namespace

TSynEditOptions::TSynEditOptions(QObject* AOwner) : TStreamableClass(AOwner) {}

void TSynEditOptions::UpdateSynEdit(TSynEdit* SynEdit) const {
    if (!SynEdit)
        return;
    SynEdit->SetColor(FColor);
    SynEdit->SetWantTabs(FWantTabs);
    SynEdit->SetWantReturns(FWantReturn);
    SynEdit->SetTabWidth(FTabWidth);
    SynEdit->SetFontName(FFontName);
    SynEdit->SetFontSize(FFontSize);
    SynEdit->SetFontColor(FFontColor);
    SynEdit->SetGutterVisible(FDrawGutter);
    SynEdit->SetGutterShowLineNumbers(FDrawLineNumbers);
    // The cast gives null both for an editor without a highlighter and for one of another kind;
    // the colours are then skipped.
    if (auto* general = dynamic_cast<TSynGeneralSyn*>(SynEdit->Highlighter())) {
        general->SetEnabled(FSyntaxhervorhebung);
        general->SetForeground(TSynGeneralSyn::CommentAttri, FCommentAttriForeground);
        general->SetForeground(TSynGeneralSyn::KeyAttri, FKeyAttriForeground);
        general->SetForeground(TSynGeneralSyn::NumberAttri, FNumberAttriForeground);
        general->SetForeground(TSynGeneralSyn::StringAttri, FStringAttriForeground);
    }
    // Starts from the editor's current set, so the bits it manages itself survive.
    TSynEditorOptions options = SynEdit->Options();
    options = synEditSwitch(options, eoAutoIndent, FAutomatischerZeileneinzug);
    options = synEditSwitch(options, eoTabIndent, FWantTabIndent);
    options = synEditSwitch(options, eoTabsToSpaces, FTabsToSpaces);
    options = synEditSwitch(options, eoTrimTrailingSpaces, FTrimTrailingSpaces);
    SynEdit->SetOptions(options);
}

void TSynEditOptions::UpdateSynEdits() const {
    for (TSynEdit* editor : ScriptHost().ScriptEditors())
        UpdateSynEdit(editor);
}

TSynEditOptions& SynEditOptions() {
    return g_synEditOptions.Get();
}

} // namespace korvanta
