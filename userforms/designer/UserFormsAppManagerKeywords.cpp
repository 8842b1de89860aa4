// The designer glue's words for the code editor: the highlighter's keyword list and the completion
// list.
#include "designer/UserFormsAppManager.h"

#include "designer/SynEditControl.h"
#include "designer/SynEditView.h"
#include "designer/SynGeneralSynEx.h"
#include "model/PropManagerEx.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserForms.h"

#include "interpreter/InterCommands.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"

#include <QTextBlock>
#include <QTextCursor>

namespace korvanta::userforms {

namespace {

// A word the list holds in any spelling stays as it is (the highlighter's list is keyed by the
// trimmed word in lower case, so the look-up costs what the insertion does).
void appWordsAdd(TSynGeneralSynEx& Syn, const QString& Word) {
    // KeywordOf is asked with the trimmed word because that is how the list is keyed, while
    // AddKeyword gets the word as it came. The first spelling added therefore wins: with "Caption"
    // in the list, a later "CAPTION" changes nothing.
    if (Syn.KeywordOf(Word.trimmed()).isEmpty())
        Syn.AddKeyword(Word);
}

// The text before the first "|" of each member line.
QStringList appWordsMemberNames(QObject* Control) {
    QStringList lines;
    bool halfChild = false;
    PropManagerEx().GetPropertyList(Control, lines, true, QString(), halfChild);
    // The member name is the first field, so "Caption|x" becomes "Caption". A line without a bar
    // is kept whole.
    for (QString& line : lines)
        line = line.section(u'|', 0, 0);
    return lines;
}

// Whether the editor's caret stands right after "PreviousToken." and an unfinished name.
bool appWordsAfterMemberDot(const TSynEditControl& Control, const QString& PreviousToken,
                            const QString& EndOfTokenChr) {
    if (!Control.SynEdit || PreviousToken.isEmpty())
        return false;
    const QTextCursor cursor = Control.SynEdit->textCursor();
    // Only the text left of the caret in its own line counts, so a name and its dot on an earlier
    // line are not found. For "x = Edit1.Ca" with "." among the end characters, "a" and "C" are
    // cut off, and the remaining "x = Edit1." ends with the token "Edit1" plus a dot.
    QString line = cursor.block().text().left(cursor.positionInBlock());
    while (!line.isEmpty() && !EndOfTokenChr.contains(line.back()))
        line.chop(1);
    return line.endsWith(PreviousToken + u'.', Qt::CaseInsensitive);
}

} // namespace

// Offers the interpreter's commands under their UserCommmand spelling, and skips those whose
// Commmand is empty. An exception is reported and goes no further, so the words added before it
// stay in the list.
void TUserFormsAppManager::FillInterRunKeywordsToSyntaxParser(QObject*, QObject* SynGeneralSynEx) {
    auto* syn = qobject_cast<TSynGeneralSynEx*>(SynGeneralSynEx);
    if (!syn)
        return;
    try {
        const TInterCommands& commands = InterCommands();
        for (int i = 0; i < commands.Count(); ++i) {
            const TInterCommand* command = commands.GetItem(i);
            if (!command->Commmand().isEmpty())
                appWordsAdd(*syn, command->UserCommmand());
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TUserFormsAppManager.FillInterRunKeywordsToSyntaxParser... ") +
                                ExceptionMessage(e));
    }
}

void TUserFormsAppManager::FillUserFormsToSyntaxParser(QObject*, QObject* SynGeneralSynEx) {
    auto* syn = qobject_cast<TSynGeneralSynEx*>(SynGeneralSynEx);
    if (!syn || !OnGetUserForms)
        return;
    try {
        TUserForms* forms = nullptr;
        OnGetUserForms(this, forms);
        // Stored before the null test, so a handler that supplies no list also clears the one kept
        // from an earlier call.
        UserForms = forms;
        if (!forms)
            return;
        // The call catches and reports its own exceptions, so a form that fails does not keep the
        // next ones from adding their words.
        for (int i = 0; i < forms->Count(); ++i)
            FillUserFormToSyntaxParser(forms->GetItem(i), syn);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TUserFormsAppManager.OnFillUserFormsToSyntaxParser... ") +
                                ExceptionMessage(e));
    }
}

void TUserFormsAppManager::FillUserFormToSyntaxParser(TUserForm* Form, TSynGeneralSynEx* Syn) {
    if (!Form || !Syn)
        return;
    try {
        appWordsAdd(*Syn, Form->Name().toQString());
        FillUserControlsToSyntaxParser(Form->UserControls(), Syn);
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TUserFormsAppManager.FillUserFormToSyntaxParser... ") + ExceptionMessage(e));
    }
}

// Walks the control tree depth first, adding each holder's name, then its members, then its
// children. An item without a holder is skipped together with its children. A holder without a
// control still adds its name, and its children are visited, but it has no members to list.
void TUserFormsAppManager::FillUserControlsToSyntaxParser(TUserControls* Controls, TSynGeneralSynEx* Syn) {
    if (!Controls || !Syn)
        return;
    try {
        for (int i = 0; i < Controls->Count(); ++i) {
            TUserControl* item = Controls->Items(i);
            TUserBaseObj* holder = item ? item->O() : nullptr;
            if (!holder)
                continue;
            appWordsAdd(*Syn, holder->Name().toQString());
            if (QObject* control = holder->GetControl()) {
                try {
                    for (const QString& name : appWordsMemberNames(control))
                        appWordsAdd(*Syn, name);
                } catch (const std::exception&) {
                    // One control's members that cannot be listed leave the others' to come.
                }
            }
            FillUserControlsToSyntaxParser(item->ChildUserControls(), Syn);
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TUserFormsAppManager.FillUserControlsToSyntaxParser... ") +
                                ExceptionMessage(e));
    }
}

// Fills the list from one of two sources: the members of the control named before the dot, or the
// interpreter's commands. The member lines go in whole here, whereas the highlighter takes only
// the part before the first bar.
void TUserFormsAppManager::FillSynCompletionProposal(QObject*, QObject* SynEditControl,
                                                     QObject* SynCompletionProposal,
                                                     const QString& PreviousToken) {
    auto* proposal = qobject_cast<TSynCompletionProposal*>(SynCompletionProposal);
    if (!proposal)
        return;
    QStringList lines;
    const auto* control = qobject_cast<TSynEditControl*>(SynEditControl);
    const TUserForm* form = control ? control->UserForm.data() : nullptr;
    if (form && appWordsAfterMemberDot(*control, PreviousToken, proposal->EndOfTokenChr)) {
        const TUserControl* item = form->UserControls()->FindUserControlOverName(PreviousToken);
        if (QObject* onScreen = item && item->O() ? item->O()->GetControl() : nullptr) {
            bool halfChild = false;
            PropManagerEx().GetPropertyList(onScreen, lines, true, QString(), halfChild);
        }
    }
    // Also reached after a dot, when the name belongs to no control of the form, its control does
    // not exist, or no members were listed.
    if (lines.isEmpty()) {
        const TInterCommands& commands = InterCommands();
        for (int i = 0; i < commands.Count(); ++i)
            if (const TInterCommand* command = commands.GetItem(i); !command->Commmand().isEmpty())
                lines << command->UserCommmand();
    }
    TSynEditControl::SynCompletionProposalFill(proposal, lines);
}

} // namespace korvanta::userforms
