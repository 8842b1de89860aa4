#pragma once

#include "interpreter/SynEdit.h"

#include <QPlainTextEdit>

#include <functional>

// The code editor of script programs: a plain text editor with a line-number gutter, insert and
// overwrite mode, a read-only switch reported as a status change, and search and replace with the
// options the script editors share. The script options reach it through TSynEdit.
//
//   auto* edit = new TSynEditView(tab);
//   edit->OnStatusChange = [](TSynEditView*, TSynStatusChanges Changes) { ... };
//   edit->SearchReplace("endif", "EndIf", ssoReplace | ssoReplaceAll | ssoEntireScope, false);
//
// Main thread only.
namespace korvanta::userforms {

// What changed since the last report, one bit each.
enum TSynStatusChange : unsigned {
    scAll = 1u << 0,
    scCaretX = 1u << 1,
    scCaretY = 1u << 2,
    scModified = 1u << 3,
    scInsertMode = 1u << 4,
    scReadOnly = 1u << 5,
    scSelection = 1u << 6,
};
using TSynStatusChanges = unsigned;

enum TSynSearchOption : unsigned {
    ssoMatchCase = 1u << 0,
    ssoWholeWord = 1u << 1,
    ssoBackwards = 1u << 2,
    ssoEntireScope = 1u << 3,
    ssoSelectedOnly = 1u << 4,
    ssoReplace = 1u << 5,
    ssoReplaceAll = 1u << 6,
    ssoPrompt = 1u << 7,
};
using TSynSearchOptions = unsigned;

// The answer for one occurrence while replacing with ssoPrompt.
enum class TSynReplaceAction { raCancel, raSkip, raReplace, raReplaceAll };

class TSynEditView : public QPlainTextEdit, public TSynEdit {
    Q_OBJECT

public:
    explicit TSynEditView(QWidget* Parent = nullptr);
    ~TSynEditView() override;

    // Every code editor of every window on the screen, in the order of the windows and of each
    // window's children: what the script options reach (the script host's ScriptEditors).
    static QList<TSynEdit*> OpenEditors();

    // TSynEdit
    void SetColor(int Color) override;
    void SetWantTabs(bool Value) override;
    void SetWantReturns(bool Value) override { m_WantReturns = Value; }
    void SetTabWidth(int Characters) override;
    void SetFontName(const QString& Name) override;
    void SetFontSize(int Points) override;
    void SetFontColor(int Color) override;
    void SetGutterVisible(bool Value) override;
    void SetGutterShowLineNumbers(bool Value) override;
    TSynCustomHighlighter* Highlighter() const override { return m_Highlighter; }
    TSynEditorOptions Options() const override { return m_Options; }
    void SetOptions(TSynEditorOptions Options) override { m_Options = Options; }
    bool CaretLine(QString& Line, int& Column) const override;

    // The highlighter is owned by the editor's window, not by the editor.
    void SetHighlighter(TSynCustomHighlighter* Value) { m_Highlighter = Value; }
    bool Modified() const { return document()->isModified(); }
    void SetModified(bool Value) { document()->setModified(Value); }
    bool InsertMode() const { return !overwriteMode(); }
    void SetInsertMode(bool Value);
    void SetEditorReadOnly(bool Value);
    // Caret line and column, both from 1.
    int CaretY() const { return textCursor().blockNumber() + 1; }
    int CaretX() const { return textCursor().positionInBlock() + 1; }
    // Caret, selection start and end to that place (both from 1), clipped to the text.
    void SetCaretXY(int X, int Y);
    // Line Index (from 0); empty outside the text.
    QString LineText(int Index) const;
    // Replaces line Index as one undo step; nothing outside the text.
    void SetLineText(int Index, const QString& Text);
    // Shifts the lines of the selection (or the caret's line) by the tab width.
    void BlockIndent();
    void BlockUnindent();

    // Searches Search from the caret (or over the whole scope with ssoEntireScope) and, with
    // ssoReplace, replaces the occurrence or with ssoReplaceAll every one in scope; with ssoPrompt
    // each occurrence is first selected and OnReplaceText asked. Regex takes Search as a regular
    // expression whose replacement may name groups as \1. The number of occurrences met (replaced
    // or skipped, not those after a cancel); a found one stays selected.
    int SearchReplace(const QString& Search, const QString& Replace, TSynSearchOptions Options, bool Regex);

    std::function<void(TSynEditView* Sender, TSynStatusChanges Changes)> OnStatusChange;
    std::function<void(TSynEditView* Sender, const QString& Search, const QString& Replace, int Line, int Column,
                       TSynReplaceAction& Action)>
        OnReplaceText;

    // The gutter's width in pixels; 0 while hidden.
    int GutterWidth() const;
    void PaintGutter(QPaintEvent* Event);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void statusChanged(TSynStatusChanges Changes);
    void updateGutterWidth();
    void shiftLines(bool Right);

    TSynCustomHighlighter* m_Highlighter = nullptr;
    TSynEditorOptions m_Options = 0;
    QWidget* m_Gutter;
    bool m_GutterVisible = true;
    bool m_LineNumbers = true;
    bool m_WantReturns = true;
    int m_TabWidth = 8;
    int m_LastX = 0;
    int m_LastY = 0;
};

} // namespace korvanta::userforms
