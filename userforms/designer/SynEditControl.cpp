/*
 * Builds a script editor inside a parent widget and carries its text back to the program it
 * belongs to. The constructor only stores links and sets up timers; CreateEditor makes the view,
 * highlighter and completion list, and the other methods check for the view before they use it.
 * Typing reaches synEditChange, which starts a delay timer whose end runs CopyLinesToProgram.
 * Caret moves reach synEditStatusChange, which refreshes the status bar and may respell the line
 * that was left. m_Building silences both handlers during changes made by the control itself, and
 * m_KnownText tells real edits from mere recolouring.
 */
#include "designer/SynEditControl.h"

#include "designer/SynGeneralSynEx.h"
#include "designer/SynSearchDialog.h"

#include "DialogManager.h"
#include "EventHandlerUtils.h"
#include "Languages.h"
#include "WordLists.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/SynEditOptions.h"
#include "text/AnsiString.h"
#include "widgets/StatusBar.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace korvanta::userforms {

namespace {

// Milliseconds without a further edit before the text goes to the program.
constexpr int SynEditChangeDelay = 1000;
// The system's asterisk sound.
constexpr int SynEditNotFoundSound = 0x40;

// Letters, digits, "_", the six umlauts and both quotes; "ß" and everything above 255 separate.
bool synEditIsReservedWordChar(QChar C) {
    const char16_t u = C.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' ||
           u == u'"' || u == u'\'' || u == u'Ä' || u == u'Ö' || u == u'Ü' || u == u'ä' || u == u'ö' ||
           u == u'ü';
}

} // namespace

// Made at the first call and kept until the process ends. The reference gives direct access to the
// shared state: ShowSearchReplaceDialog hands it to the dialog, and DoSearchReplaceText reads its
// options from it.
TSynSearchState& SynSearchState() {
    static TSynSearchState state;
    return state;
}

TSynCompletionProposal::TSynCompletionProposal(QObject* Parent) : QCompleter(Parent) {
    setModel(new QStringListModel(this));
    setCaseSensitivity(Qt::CaseInsensitive);
    setCompletionMode(QCompleter::PopupCompletion);
    // Only entries that start with what is typed are offered.
    setFilterMode(Qt::MatchStartsWith);
}

// The cast relies on the string list model set in the constructor, so the model must not be
// swapped for another kind. Only InsertList goes in; changing that list without calling this
// leaves the popup with the old names.
void TSynCompletionProposal::TakeLists() {
    static_cast<QStringListModel*>(model())->setStringList(InsertList);
}

// The regular expression engine comes before the plain one in the arguments. Both engines are
// plain pointers that are not owned and must outlive this object, whereas form, status bar and
// program are held in QPointers that turn null when their object is destroyed.
TSynEditControl::TSynEditControl(QObject* AOwner, TSynEditSearch* aSynEditRegexSearch,
                                 TSynEditSearch* aSynEditSearch, TProgram* aProgram, TStatusBar* aStatusBar,
                                 QWidget* aParenForm)
    : QObject(AOwner), ParenForm(aParenForm), StatusBar(aStatusBar), SynEditOnChangeTimer(new QTimer(this)),
      TimerParseReservedWords(new QTimer(this)), SynEditSearch(aSynEditSearch),
      SynEditRegexSearch(aSynEditRegexSearch), ProgramModul(aProgram) {
    SynEditOnChangeTimer->setSingleShot(true);
    SynEditOnChangeTimer->setInterval(SynEditChangeDelay);
    connect(SynEditOnChangeTimer, &QTimer::timeout, this, [this] {
        SynEditOnChangeTimer->stop();
        CopyLinesToProgram();
    });
    // Kept stopped: the rewrite runs when the caret leaves a line.
    TimerParseReservedWords->setSingleShot(true);
    TimerParseReservedWords->setInterval(500);
}

// Stopping the timer drops a write-back that is still waiting, so text typed within the last
// second is in the program only if CopyLinesToProgram ran before. The parent widget may already
// have destroyed the view; the pointer is null then and the delete does nothing.
TSynEditControl::~TSynEditControl() {
    SynEditOnChangeTimer->stop();
    delete SynEdit.data();
}

// Steps run in a fixed order: view, options and font, program text, highlighter, then signals and
// completion. m_Building stays set throughout, so loading the text is not taken for an edit.
void TSynEditControl::CreateEditor(QWidget* aParentControl) {
    m_Building = true;
    // Belongs to the form when there is one, otherwise to this object. It can therefore go away
    // separately from the view, which is why ParseReservedWords tests both pointers.
    SynGeneralSynEx = new TSynGeneralSynEx(ParenForm ? static_cast<QObject*>(ParenForm.data()) : this);
    SynEdit = new TSynEditView(aParentControl);
    SynEdit->setObjectName(QStringLiteral("SynEdit"));
    if (aParentControl) {
        auto* layout = aParentControl->layout() ? aParentControl->layout() : new QVBoxLayout(aParentControl);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(SynEdit);
    }
    SynEdit->SetOptions(eoAutoIndent | eoDragDropEditing | eoDropFiles | eoEnhanceEndKey | eoGroupUndo |
                        eoScrollPastEol | eoShowScrollHint | eoSmartTabDelete | eoSmartTabs | eoTabsToSpaces);
    // Fonts and options first: a font change lays out every line of a loaded text again.
    SynEdit->SetHighlighter(SynGeneralSynEx);
    SynEdit->SetFontName(QStringLiteral("Courier New"));
    SynEdit->SetFontSize(12);
    EventHandler().FillSyntaxParser(ParenForm, SynGeneralSynEx);
    SynEditOptions().UpdateSynEdit(SynEdit);
    if (ProgramModul) {
        // The source is kept as the program gave it, because SetText compares its argument with
        // that form and not with the text after the 8-bit conversion. The revision is read right
        // after loading, as the mark of an untouched document.
        m_LoadedSource = ProgramModul->Source();
        SynEdit->setPlainText(AnsiString(m_LoadedSource).toQString());
        m_LoadedRevision = SynEdit->document()->revision();
        SynEdit->SetModified(false);
        SynEdit->SetEditorReadOnly(false);
    }
    // Joined to the text last, with its keywords and colours set: the text is highlighted once (on
    // the next turn of the event loop, or at the caller's rehighlight), not once per setting.
    SynGeneralSynEx->setDocument(SynEdit->document());

    connect(SynEdit, &QPlainTextEdit::textChanged, this, [this] { synEditChange(); });
    SynEdit->OnStatusChange = [this](TSynEditView*, TSynStatusChanges Changes) { synEditStatusChange(Changes); };
    SynEdit->OnReplaceText = [this](TSynEditView*, const QString& Search, const QString& Replace, int, int,
                                    TSynReplaceAction& Action) { replaceTextAsked(Search, Replace, Action); };
    SynEdit->installEventFilter(this);

    SynCompletionProposal = new TSynCompletionProposal(this);
    SynCompletionProposal->setWidget(SynEdit);
    SynCompletionProposal->popup()->setFont(SynEdit->font());
    // Runs from ShowCompletion just before the popup opens, so the event handler can fill the list
    // to suit the word in front of the token.
    SynCompletionProposal->OnBeforeDropDown = [this](TSynCompletionProposal* Sender, const QString& Token) {
        EventHandler().SynCompletionProposalOnBeforeDropDown(Sender, this, Sender, Token);
    };
    connect(SynCompletionProposal, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& Name) {
                QTextCursor c = SynEdit->textCursor();
                // Selects the part already typed so that the insertion replaces it. With "cap"
                // typed and "Caption" chosen, three characters are selected and the whole name
                // takes their place, which also corrects the case.
                c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor,
                               int(SynCompletionProposal->completionPrefix().size()));
                c.insertText(Name);
                SynEdit->setTextCursor(c);
            });
    // The baseline for synEditChange: without it, the first change signal caused by colouring
    // would differ from an empty string and start a write-back.
    m_KnownText = SynEdit->toPlainText();
    m_Building = false;
}

QString TSynEditControl::Source() const {
    // Lines end with CR LF in stored programs, as the editor's lines always gave them.
    return SynEdit ? SynEdit->toPlainText().replace(u'\n', QStringLiteral("\r\n")) : QString();
}

// Takes the text as Unicode, without the 8-bit conversion of SetText. A text that differs from
// m_KnownText starts the write-back just as typing does.
void TSynEditControl::SetSource(const QString& Value) {
    if (SynEdit)
        SynEdit->setPlainText(Value);
}

void TSynEditControl::SetText(const QString& aText) {
    if (!SynEdit)
        return;
    // The program's text again, unchanged since the editor was made with it: loading it once more
    // would only build and highlight the whole document a second time.
    const bool loaded = !m_LoadedSource.isNull() && aText == m_LoadedSource &&
                        SynEdit->document()->revision() == m_LoadedRevision && !SynEdit->Modified();
    // A null string marks the shortcut as used up, so it works for the first call only; every
    // later call loads its text.
    m_LoadedSource = QString();
    if (!loaded)
        SynEdit->setPlainText(AnsiString(aText).toQString());
}

void TSynEditControl::SetCharAndLinePos(int aCharPos, int aLinePos) {
    if (SynEdit)
        SynEdit->SetCaretXY(aCharPos, aLinePos);
}

void TSynEditControl::SetReadOnly(bool aReadOnly) {
    if (SynEdit)
        SynEdit->SetEditorReadOnly(aReadOnly);
}

void TSynEditControl::SetFocus() {
    if (SynEdit)
        SynEdit->setFocus();
}

void TSynEditControl::SelectAll() {
    if (SynEdit)
        SynEdit->selectAll();
}

void TSynEditControl::Undo() {
    if (SynEdit)
        SynEdit->undo();
}

void TSynEditControl::Redo() {
    if (SynEdit)
        SynEdit->redo();
}

// Writes at once, whether or not the timer is running. OnChangeSource is called even when the
// program is gone, so a handler must expect a null program.
void TSynEditControl::CopyLinesToProgram() {
    if (ProgramModul)
        ProgramModul->SetSource(Source());
    if (OnChangeSource)
        OnChangeSource(this, ProgramModul);
}

void TSynEditControl::synEditChange() {
    // The highlighter's colouring reports a change (and moves the revision) as well; only a
    // changed text is an edit.
    if (m_Building || !SynEdit)
        return;
    QString text = SynEdit->toPlainText();
    if (text == m_KnownText)
        return;
    m_KnownText = std::move(text);
    // Starting a running timer begins its interval again: edits at 0 ms and 600 ms give one
    // write-back at 1600 ms.
    SynEditOnChangeTimer->start();
    memLineTextY = SynEdit->CaretY() - 1;
}

void TSynEditControl::synEditStatusChange(TSynStatusChanges Changes) {
    if (m_Building || !SynEdit)
        return;
    UpdateStatusBar(Changes);
    const int caretY = SynEdit->CaretY();
    // Two conditions must hold: the caret is in another line, and the line at memLineTextY no
    // longer has the remembered text. Moving through unchanged lines thus costs no keyword pass.
    // The pass gets memCaretY, the line the caret was in at the previous status change, so
    // memCaretY may only be updated after it.
    if (caretY != memCaretY && SynEdit->LineText(memLineTextY) != memLineText) {
        if (SynEditOptions().AutoSyntax())
            ParseReservedWords(memCaretY);
        memLineText = SynEdit->LineText(caretY - 1);
        memLineTextY = caretY - 1;
    }
    memCaretY = caretY;
    if (OnStatusChange)
        OnStatusChange(this, Changes);
}

// An index the bar has no panel for is ignored, so a bar with fewer panels can be used. The bar
// itself is not tested here; UpdateStatusBar has done that.
void TSynEditControl::setPanelText(int Index, const QString& Text) {
    if (Index >= 0 && Index < StatusBar->Panels()->Count())
        StatusBar->Panels()->Items(Index)->SetText(Text);
}

void TSynEditControl::UpdateStatusBar(TSynStatusChanges Changes) {
    if (!StatusBar || !SynEdit)
        return;
    // Line first, then column, padded to six and three places so that the figures keep their
    // position while the caret moves.
    if (Changes & (scAll | scCaretX | scCaretY))
        setPanelText(StatusbarPanelCoord, QString::asprintf("%6d:%3d", SynEdit->CaretY(), SynEdit->CaretX()));
    if (Changes & (scAll | scModified))
        setPanelText(StatusbarPanelModified, SynEdit->Modified() ? QStringLiteral("Geändert") : QString());
    if (Changes & (scAll | scInsertMode | scReadOnly))
        setPanelText(StatusbarPanelWriteMode, SynEdit->isReadOnly()  ? QStringLiteral("ReadOnly")
                                              : SynEdit->InsertMode() ? QStringLiteral("Einfügen")
                                                                      : QStringLiteral("Überschreiben"));
}

// Cuts the line into runs of word characters and looks each run up in the highlighter's keywords.
// A quote flips inString, and characters inside a quoted text are not collected, so they are not
// looked up. If the list spells a keyword "Begin", the line "begin x" gives the word "begin" at
// position 0 and its five characters are replaced. inString starts false for each call, so a text
// is not followed across lines.
void TSynEditControl::ParseReservedWords(int ActEditLine) {
    if (!SynEdit || !SynGeneralSynEx || !SynEdit->Modified())
        return;
    try {
        QString line = SynEdit->LineText(ActEditLine - 1);
        const qsizetype n = line.size();
        qsizetype i = 0;
        bool inString = false;
        while (i < n) {
            const qsizetype start = i;
            QString word;
            while (i < n && synEditIsReservedWordChar(line[i])) {
                const QChar c = line[i];
                const bool quote = c == u'"' || c == u'\'';
                if (quote)
                    inString = !inString;
                // The quote that closes a text belongs to the word; the text's inside does not.
                if (!inString)
                    word += c;
                ++i;
            }
            if (!word.isEmpty()) {
                const QString keyword = AnsiString(SynGeneralSynEx->KeywordOf(word)).toQString();
                // Only a spelling of equal length is put in: i and n were worked out for the line
                // as it was, and a longer or shorter replacement would shift everything after it.
                if (!keyword.isEmpty() && keyword != word && keyword.size() == word.size())
                    line.replace(start, word.size(), keyword);
            }
            while (i < n && !synEditIsReservedWordChar(line[i]))
                ++i;
        }
        // The rewrite is no edit of the user's: it must not restart the write-back.
        m_Building = true;
        SynEdit->SetLineText(ActEditLine - 1, line);
        // synEditChange was silenced during the rewrite, so the new text has to be recorded here.
        // Otherwise the next change signal, even one from colouring, would pass for an edit.
        m_KnownText = SynEdit->toPlainText();
        m_Building = false;
        SynEdit->viewport()->update();
    } catch (...) {
        // Has to be reset on failure too, or both handlers would ignore everything the user does
        // from then on.
        m_Building = false;
    }
}

// Splits at the first bar only: "Caption|Text|shown" gives the name "Caption" and the description
// "Text|shown". A line without a bar is all name. Both lists are cleared and grow together, which
// keeps their indexes matched.
void TSynEditControl::SynCompletionProposalFill(TSynCompletionProposal* aSynCompletionProposal,
                                                const QStringList& SortList) {
    if (!aSynCompletionProposal)
        return;
    aSynCompletionProposal->InsertList.clear();
    aSynCompletionProposal->ItemList.clear();
    for (const QString& line : SortList) {
        const qsizetype bar = line.indexOf(u'|');
        const QString name = bar < 0 ? line : line.left(bar);
        const QString description = bar < 0 ? QString() : line.mid(bar + 1);
        aSynCompletionProposal->InsertList << name;
        aSynCompletionProposal->ItemList << QStringLiteral("\\column{}\\style{+B}") + name +
                                                QStringLiteral("\\style{-B} : ") + description;
    }
    aSynCompletionProposal->TakeLists();
}

// Works backwards from the caret within its line. For "Edit1.Cap" with the caret at the end, the
// prefix is "Cap", the separator "." is skipped, and the hook receives "Edit1". At the start of a
// line both are empty.
void TSynEditControl::ShowCompletion() {
    if (!SynEdit || !SynCompletionProposal)
        return;
    QTextCursor c = SynEdit->textCursor();
    const QString line = c.block().text().left(c.positionInBlock());
    qsizetype start = line.size();
    while (start > 0 && !SynCompletionProposal->EndOfTokenChr.contains(line[start - 1]))
        --start;
    const QString prefix = line.mid(start);
    // The word before the token, as the hook wants it (the object before a ".").
    qsizetype before = start;
    while (before > 0 && SynCompletionProposal->EndOfTokenChr.contains(line[before - 1]))
        --before;
    qsizetype wordStart = before;
    while (wordStart > 0 && !SynCompletionProposal->EndOfTokenChr.contains(line[wordStart - 1]))
        --wordStart;
    if (SynCompletionProposal->OnBeforeDropDown)
        SynCompletionProposal->OnBeforeDropDown(SynCompletionProposal, line.mid(wordStart, before - wordStart));
    // Tested after the hook, since the hook may have changed the list.
    if (SynCompletionProposal->InsertList.isEmpty())
        return;
    SynCompletionProposal->setCompletionPrefix(prefix);
    QRect r = SynEdit->cursorRect();
    // The caret's rectangle is far too narrow for a list; its width is set to what the entries
    // need plus room for the scroll bar, because the completer takes the popup's width from it.
    r.setWidth(SynCompletionProposal->popup()->sizeHintForColumn(0) +
               SynCompletionProposal->popup()->verticalScrollBar()->sizeHint().width());
    SynCompletionProposal->complete(r);
}

bool TSynEditControl::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == SynEdit && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier) {
            ShowCompletion();
            // Consumes the key, so that the editor does not receive it as well.
            return true;
        }
        // The filter sees the key before the editor does. The zero timer puts the call off until
        // the character is in the text, as ShowCompletion needs it there to find the word before
        // it. The key itself goes on to the editor.
        if (SynCompletionProposal && !key->text().isEmpty() &&
            SynCompletionProposal->TriggerChars.contains(key->text()))
            QTimer::singleShot(0, this, [this] { ShowCompletion(); });
    }
    return QObject::eventFilter(Watched, Event);
}

void TSynEditControl::replaceTextAsked(const QString& Search, const QString& Replace, TSynReplaceAction& Action) {
    // Replacing a text by itself would change nothing, so the user is not asked.
    if (Search == Replace) {
        Action = TSynReplaceAction::raSkip;
        return;
    }
    switch (DialogManager().ErsetzenDialog(Search)) {
    case mrYes:
        Action = TSynReplaceAction::raReplace;
        break;
    case mrNo:
        Action = TSynReplaceAction::raSkip;
        break;
    case mrYesToAll:
        Action = TSynReplaceAction::raReplaceAll;
        break;
    // Every other answer, such as closing the dialog, ends the whole replace run.
    default:
        Action = TSynReplaceAction::raCancel;
        break;
    }
}

void TSynEditControl::ShowSearchReplaceDialog(bool AReplace) {
    if (StatusBar)
        StatusBar->SetSimpleText(QString());
    TSynSearchState& state = SynSearchState();
    TSynSearchDialog dialog(AReplace, ParenForm);
    dialog.TakeState(state);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.GiveState(state);
    fSearchFromCaret = state.FromCursor;
    if (!state.SearchText.isEmpty()) {
        DoSearchReplaceText(AReplace, state.Backwards);
        // The dialog's choice of starting point holds for the first search only; a later call of
        // DoSearchReplaceText goes on from the caret instead of covering the whole text again.
        fSearchFromCaret = true;
    }
}

// Turns the shared state into search flags, so it can also be called without the dialog to repeat
// the last search. The direction comes from the parameter and not from the state, and the replace
// choices count only when AReplace is set.
void TSynEditControl::DoSearchReplaceText(bool AReplace, bool ABackwards) {
    if (StatusBar)
        StatusBar->SetSimpleText(QString());
    if (!SynEdit)
        return;
    const TSynSearchState& state = SynSearchState();
    TSynSearchOptions options = 0;
    if (AReplace) {
        options |= ssoReplace;
        if (state.ReplaceAll)
            options |= ssoReplaceAll;
        if (state.Prompt)
            options |= ssoPrompt;
    }
    if (ABackwards)
        options |= ssoBackwards;
    if (state.CaseSensitive)
        options |= ssoMatchCase;
    if (state.WholeWords)
        options |= ssoWholeWord;
    if (state.SelectionOnly)
        options |= ssoSelectedOnly;
    if (!fSearchFromCaret)
        options |= ssoEntireScope;
    // The chosen engine object decides whether the pattern is a regular expression; the state's
    // own flag counts only when no such engine was given.
    const TSynEditSearch* engine = state.RegularExpression ? SynEditRegexSearch : SynEditSearch;
    const bool regex = engine ? engine->Regex() : state.RegularExpression;
    if (SynEdit->SearchReplace(state.SearchText, state.ReplaceText, options, regex) > 0)
        return;
    ScriptHost().Beep(SynEditNotFoundSound);
    if (StatusBar)
        StatusBar->SetSimpleText(QStringLiteral("Text not found"));
    QTextCursor c = SynEdit->textCursor();
    // Drops the selection and leaves the caret at its end in the search direction: with 10 to 15
    // selected, at 15 going forwards and at 10 going backwards.
    const int to = ABackwards ? c.selectionStart() : c.selectionEnd();
    c.setPosition(to);
    SynEdit->setTextCursor(c);
}

} // namespace korvanta::userforms
