#pragma once

#include "designer/SynEditView.h"

#include <QCompleter>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

// The editor of one script program in the program centre: it builds the code editor with the
// script highlighter, a completion list and the link to a status bar, copies what is typed into the
// program's Source one second after the last change, rewrites the keywords of a line the caret
// leaves in the keyword list's spelling, and searches and replaces with options that every editor
// of the process shares.
//
//   auto* control = new TSynEditControl(tab, &regexSearch, &search, program, statusBar, window);
//   control->CreateEditor(tab);
//
// Main thread only.
namespace korvanta {

class TProgram;
class TStatusBar;
class TUserForm;

namespace userforms {

class TSynGeneralSynEx;

// The search options remembered across all editors of the process; all off and empty at start.
struct TSynSearchState {
    bool Backwards = false;
    bool CaseSensitive = false;
    bool FromCursor = false;
    bool SelectionOnly = false;
    bool WholeWords = false;
    bool RegularExpression = false;
    // The replace dialog's choice: every occurrence or the next one, and asking before each.
    bool ReplaceAll = false;
    bool Prompt = false;
    QString SearchText;
    QString SearchTextHistory;
    QString ReplaceText;
    QString ReplaceTextHistory;
};
TSynSearchState& SynSearchState();

// A search engine of the editor pack, shared by the editors of one window: the plain one or the
// one for regular expressions.
class TSynEditSearch : public QObject {
    Q_OBJECT

public:
    explicit TSynEditSearch(bool Regex, QObject* Parent = nullptr) : QObject(Parent), m_Regex(Regex) {}
    bool Regex() const { return m_Regex; }

private:
    bool m_Regex;
};

// The completion list: names to insert and their shown lines, in the same order.
class TSynCompletionProposal : public QCompleter {
    Q_OBJECT

public:
    explicit TSynCompletionProposal(QObject* Parent = nullptr);
    QStringList InsertList;
    QStringList ItemList;
    QString EndOfTokenChr = QStringLiteral("()[]. ");
    QString TriggerChars = QStringLiteral(".");
    // Called before the list opens, with the word before the caret.
    std::function<void(TSynCompletionProposal* Sender, const QString& PreviousToken)> OnBeforeDropDown;
    // Fills the list's model from InsertList.
    void TakeLists();
};

using TOnChangeSource = std::function<void(QObject* SynEditControl, TProgram* aProgram)>;
using TOnStatusChange = std::function<void(QObject* SynEditControl, TSynStatusChanges Changes)>;

class TSynEditControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Source READ Source WRITE SetSource)
    Q_CLASSINFO("korvanta.events", "OnChangeSource OnStatusChange")

public:
    TSynEditControl(QObject* AOwner, TSynEditSearch* aSynEditRegexSearch, TSynEditSearch* aSynEditSearch,
                    TProgram* aProgram, TStatusBar* aStatusBar, QWidget* aParenForm);
    ~TSynEditControl() override;

    void CreateEditor(QWidget* aParentControl);

    // The editor's whole text, lines ending with CR LF; empty without an editor.
    QString Source() const;
    void SetSource(const QString& Value);
    // An 8-bit text: characters outside the ANSI code page arrive changed.
    void SetText(const QString& aText);
    void SetCharAndLinePos(int aCharPos, int aLinePos);
    void SetReadOnly(bool aReadOnly);
    void SetFocus();
    void SelectAll();
    void Undo();
    void Redo();

    void CopyLinesToProgram();
    void UpdateStatusBar(TSynStatusChanges Changes);
    // Rewrites the keywords of line ActEditLine (from 1) in the list's spelling; only while the
    // editor is modified.
    void ParseReservedWords(int ActEditLine);
    // Each line of SortList: name "|" description.
    static void SynCompletionProposalFill(TSynCompletionProposal* aSynCompletionProposal,
                                          const QStringList& SortList);
    void ShowSearchReplaceDialog(bool AReplace);
    void DoSearchReplaceText(bool AReplace, bool ABackwards);
    // Opens the completion list at the caret (Ctrl+Space or the trigger character).
    void ShowCompletion();

    TOnChangeSource OnChangeSource;
    TOnStatusChange OnStatusChange;

    bool fSearchFromCaret = false;
    QPointer<QWidget> ParenForm;
    QPointer<TStatusBar> StatusBar;
    QTimer* SynEditOnChangeTimer;
    QTimer* TimerParseReservedWords;
    int memCaretY = 0;
    QString memLineText;
    int memLineTextY = 0;
    QPointer<TSynEditView> SynEdit;
    QPointer<TSynGeneralSynEx> SynGeneralSynEx;
    TSynCompletionProposal* SynCompletionProposal = nullptr;
    TSynEditSearch* SynEditSearch;
    TSynEditSearch* SynEditRegexSearch;
    int StatusbarPanelCoord = 0;
    int StatusbarPanelModified = 1;
    int StatusbarPanelWriteMode = 2;
    QPointer<TUserForm> UserForm;
    QPointer<TProgram> ProgramModul;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void synEditChange();
    void synEditStatusChange(TSynStatusChanges Changes);
    void setPanelText(int Index, const QString& Text);
    void replaceTextAsked(const QString& Search, const QString& Replace, TSynReplaceAction& Action);
    bool m_Building = false;
    QString m_KnownText; // the text as the last edit or rewrite left it
    // The program's text as the editor was made with it and the document's revision then, until
    // the first SetText.
    QString m_LoadedSource;
    int m_LoadedRevision = 0;
};

} // namespace userforms
} // namespace korvanta
