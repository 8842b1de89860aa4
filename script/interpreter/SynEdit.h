#pragma once

#include <QString>

// What the script editor options need of a code editor and its highlighter. The form designer's
// code editor (a QPlainTextEdit with a syntax highlighter) implements these; the script core only
// sets them, so it needs no display.
namespace korvanta {

// Editing behaviours of a code editor, one bit each. The script editor options switch four of
// them; the editor sets the others itself.
enum TSynEditorOption : unsigned {
    eoAutoIndent = 1u << 0,
    eoDragDropEditing = 1u << 1,
    eoDropFiles = 1u << 2,
    eoEnhanceEndKey = 1u << 3,
    eoGroupUndo = 1u << 4,
    eoScrollPastEol = 1u << 5,
    eoShowScrollHint = 1u << 6,
    eoSmartTabDelete = 1u << 7,
    eoSmartTabs = 1u << 8,
    eoTabIndent = 1u << 9,
    eoTabsToSpaces = 1u << 10,
    eoTrimTrailingSpaces = 1u << 11,
};
using TSynEditorOptions = unsigned;

// A highlighter of any language.
class TSynCustomHighlighter {
public:
    virtual ~TSynCustomHighlighter() = default;
    virtual void SetEnabled(bool Value) = 0;
};

// The general highlighter (keywords from a list, comments, numbers, strings), from which the
// script language's highlighter derives. Colours are Windows values 0x00BBGGRR; a value with the
// high byte 0xFF names a system colour by its index.
class TSynGeneralSyn : public TSynCustomHighlighter {
public:
    enum TAttri { CommentAttri, KeyAttri, NumberAttri, StringAttri };
    virtual void SetForeground(TAttri Attri, int Color) = 0;
};

// A code editor. Colours as above; the font size in points.
class TSynEdit {
public:
    virtual ~TSynEdit() = default;
    virtual void SetColor(int Color) = 0;
    virtual void SetWantTabs(bool Value) = 0;
    virtual void SetWantReturns(bool Value) = 0;
    virtual void SetTabWidth(int Characters) = 0;
    virtual void SetFontName(const QString& Name) = 0;
    virtual void SetFontSize(int Points) = 0;
    virtual void SetFontColor(int Color) = 0;
    virtual void SetGutterVisible(bool Value) = 0;
    virtual void SetGutterShowLineNumbers(bool Value) = 0;
    // Null when the editor highlights nothing; owned by the editor's window.
    virtual TSynCustomHighlighter* Highlighter() const = 0;
    virtual TSynEditorOptions Options() const = 0;
    virtual void SetOptions(TSynEditorOptions Options) = 0;
    // The text of the caret's line and the caret's place in it (from 0); false for an editor that
    // cannot tell.
    virtual bool CaretLine(QString& Line, int& Column) const {
        Q_UNUSED(Line);
        Q_UNUSED(Column);
        return false;
    }
};

} // namespace korvanta
