/*
 * Extends Qt's plain text edit with a painted line-number gutter, caret and mode reports, block
 * indenting and a search that collects its matches before it edits. Base class signals and the
 * insert and read-only setters lead to statusChanged, which hands the change bits to
 * OnStatusChange. The font setters, a new line count and a resize lead to updateGutterWidth, which
 * keeps the viewport margin as wide as the gutter widget. SearchReplace works on a snapshot of the
 * text: it finds, narrows, optionally asks, then replaces from back to front.
 */
#include "designer/SynEditView.h"

#include "drawing/ColorConvert.h"
#include "drawing/FontConvert.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>

#include <vector>

namespace korvanta::userforms {

namespace {

// The line numbers beside the text; it only paints, the editor sizes it.
class TSynEditGutter : public QWidget {
public:
    // The editor is also the Qt parent, so it deletes the gutter and the pointer needs no
    // ownership.
    explicit TSynEditGutter(TSynEditView* Editor) : QWidget(Editor), m_Editor(Editor) {}
    QSize sizeHint() const override { return {m_Editor->GutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* Event) override { m_Editor->PaintGutter(Event); }

private:
    TSynEditView* m_Editor;
};

// One occurrence, with its place in the text as it was before any replacement and its replacement
// already expanded.
struct TSynSearchMatch {
    int Start;
    int Length;
    QString Replacement;
};

// The pattern of a search: plain text is escaped, a whole word is bounded by word edges.
QRegularExpression synSearchPattern(const QString& Search, TSynSearchOptions Options, bool Regex) {
    QString pattern = Regex ? Search : QRegularExpression::escape(Search);
    // The group keeps alternatives together: a|b becomes \b(?:a|b)\b, whereas without it each edge
    // would bind to one alternative. It does not capture, so \1 still means the user's first
    // group.
    if (Options & ssoWholeWord)
        pattern = QStringLiteral("\\b(?:") + pattern + QStringLiteral(")\\b");
    // With Unicode properties the word edges and \w treat letters such as ä as part of a word, not
    // just ASCII ones.
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::UseUnicodePropertiesOption;
    if (!(Options & ssoMatchCase))
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, patternOptions);
}

// Replace with \0 .. \9 taken from the match's groups, as QString::replace does.
QString synExpandReplacement(const QRegularExpressionMatch& Match, const QString& Replace) {
    QString result;
    result.reserve(Replace.size());
    for (qsizetype i = 0; i < Replace.size(); ++i) {
        const QChar c = Replace[i];
        // One digit is read, so \12 gives group 1 followed by a literal 2. A backslash at the end
        // or before another character stays as it is, and a group that took no part in the match
        // gives nothing.
        if (c == u'\\' && i + 1 < Replace.size() && Replace[i + 1].isDigit()) {
            result += Match.captured(Replace[i + 1].digitValue());
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

TSynEditView::TSynEditView(QWidget* Parent) : QPlainTextEdit(Parent), m_Gutter(new TSynEditGutter(this)) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateGutterWidth(); });
    // A vertical scroll moves the pixels already painted by Dy; any other request repaints just
    // the strip of the gutter beside the changed rectangle.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& Rect, int Dy) {
        if (Dy)
            m_Gutter->scroll(0, Dy);
        else
            m_Gutter->update(0, Rect.y(), m_Gutter->width(), Rect.height());
    });
    // Compares with the place stored by the last report, so a move along one line sets scCaretX
    // without scCaretY.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        TSynStatusChanges changes = 0;
        if (CaretX() != m_LastX)
            changes |= scCaretX;
        if (CaretY() != m_LastY)
            changes |= scCaretY;
        if (changes)
            statusChanged(changes);
    });
    connect(this, &QPlainTextEdit::modificationChanged, this, [this](bool) { statusChanged(scModified); });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { statusChanged(scSelection); });
    updateGutterWidth();
}

TSynEditView::~TSynEditView() {
    // The base class's end still reports caret and text changes; nobody may hear them now.
    OnStatusChange = nullptr;
    OnReplaceText = nullptr;
    disconnect(this, nullptr, nullptr, nullptr);
}

QList<TSynEdit*> TSynEditView::OpenEditors() {
    QList<TSynEdit*> editors;
    for (QWidget* window : QApplication::topLevelWidgets())
        for (TSynEditView* editor : window->findChildren<TSynEditView*>())
            editors << editor;
    return editors;
}

// The place is stored before the handler runs, so a handler that moves the caret itself is
// compared with the current place and not with an outdated one.
void TSynEditView::statusChanged(TSynStatusChanges Changes) {
    m_LastX = CaretX();
    m_LastY = CaretY();
    if (OnStatusChange)
        OnStatusChange(this, Changes);
}

// Changes one role in a copy of the palette, so the text colour set by SetFontColor survives, and
// the other way round.
void TSynEditView::SetColor(int Color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, ToQColor(Color, Qt::white));
    setPalette(p);
}

// Qt's switch has the opposite sense: when tabs are not wanted, Tab moves the focus, and
// keyPressEvent then leaves the key to the base class.
void TSynEditView::SetWantTabs(bool Value) {
    setTabChangesFocus(!Value);
}

// The tab stop is kept in pixels of the current font, so the font setters call this again with the
// stored width. The lower bound of 1 also protects the modulo in keyPressEvent from a zero
// divisor.
void TSynEditView::SetTabWidth(int Characters) {
    m_TabWidth = qMax(1, Characters);
    setTabStopDistance(fontMetrics().horizontalAdvance(u' ') * m_TabWidth);
}

void TSynEditView::SetFontName(const QString& Name) {
    QFont f = FaceFont(Name, font().pointSize());
    setFont(f);
    SetTabWidth(m_TabWidth);
    updateGutterWidth();
}

// Zero or a negative size keeps the present one; the tab stop and the gutter are measured anew in
// either case.
void TSynEditView::SetFontSize(int Points) {
    QFont f = font();
    if (Points > 0)
        f.setPointSize(Points);
    setFont(f);
    SetTabWidth(m_TabWidth);
    updateGutterWidth();
}

void TSynEditView::SetFontColor(int Color) {
    QPalette p = palette();
    p.setColor(QPalette::Text, ToQColor(Color, Qt::black));
    setPalette(p);
}

void TSynEditView::SetGutterVisible(bool Value) {
    m_GutterVisible = Value;
    updateGutterWidth();
}

void TSynEditView::SetGutterShowLineNumbers(bool Value) {
    m_LineNumbers = Value;
    updateGutterWidth();
}

bool TSynEditView::CaretLine(QString& Line, int& Column) const {
    const QTextCursor cursor = textCursor();
    Line = cursor.block().text();
    Column = cursor.positionInBlock();
    return true;
}

// Qt has no signal for the overwrite mode, so the change is reported here. Setting the present
// mode again reports nothing.
void TSynEditView::SetInsertMode(bool Value) {
    if (Value == InsertMode())
        return;
    setOverwriteMode(!Value);
    statusChanged(scInsertMode);
}

// Code that calls setReadOnly directly bypasses this report, so status displays depend on changes
// going through here.
void TSynEditView::SetEditorReadOnly(bool Value) {
    if (Value == isReadOnly())
        return;
    setReadOnly(Value);
    statusChanged(scReadOnly);
}

// A block's length includes its line separator, so length minus 1 is the place behind the last
// character. For the line abc the length is 4, and X = 10 is clipped to offset 3, the end of the
// line.
void TSynEditView::SetCaretXY(int X, int Y) {
    const QTextBlock block = document()->findBlockByNumber(qBound(0, Y - 1, document()->blockCount() - 1));
    QTextCursor c(block);
    c.setPosition(block.position() + qBound(0, X - 1, block.length() - 1));
    setTextCursor(c);
}

QString TSynEditView::LineText(int Index) const {
    const QTextBlock block = document()->findBlockByNumber(Index);
    return block.isValid() ? block.text() : QString();
}

void TSynEditView::SetLineText(int Index, const QString& Text) {
    const QTextBlock block = document()->findBlockByNumber(Index);
    // Equal text returns early, so it adds no undo step and does not mark the document as
    // modified.
    if (!block.isValid() || block.text() == Text)
        return;
    const int caret = textCursor().position();
    QTextCursor c(block);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(Text);
    QTextCursor back = textCursor();
    // The character count includes the final separator, hence the last valid position is one less;
    // a shorter line could otherwise leave the old caret position beyond the end.
    back.setPosition(qMin(caret, document()->characterCount() - 1));
    setTextCursor(back);
}

void TSynEditView::BlockIndent() {
    shiftLines(true);
}

void TSynEditView::BlockUnindent() {
    shiftLines(false);
}

// Moves every line touched by the selection, including one where the selection ends at column 0.
// The number of lines stays the same, so block numbers remain valid during the loop, and the edit
// block makes it one undo step.
void TSynEditView::shiftLines(bool Right) {
    const QTextCursor sel = textCursor();
    const int first = document()->findBlock(sel.selectionStart()).blockNumber();
    const int last = document()->findBlock(sel.selectionEnd()).blockNumber();
    const QString indent(m_TabWidth, u' ');
    QTextCursor c(document());
    c.beginEditBlock();
    for (int i = first; i <= last; ++i) {
        QTextBlock block = document()->findBlockByNumber(i);
        c.setPosition(block.position());
        if (Right) {
            c.insertText(indent);
            continue;
        }
        // Takes away at most one tab width of leading spaces: with width 4, six spaces become two
        // and three become none. Tab characters are not counted and stay.
        int blanks = 0;
        while (blanks < m_TabWidth && blanks < block.text().size() && block.text()[blanks] == u' ')
            ++blanks;
        c.setPosition(block.position() + blanks, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    c.endEditBlock();
}

int TSynEditView::SearchReplace(const QString& Search, const QString& Replace, TSynSearchOptions Options,
                                bool Regex) {
    if (Search.isEmpty())
        return 0;
    const QRegularExpression re = synSearchPattern(Search, Options, Regex);
    // A malformed expression typed by the user gives 0, the same result as no occurrence.
    if (!re.isValid())
        return 0;
    // Lines are joined by one newline character each, so an index in this text is also a position
    // in the document.
    const QString text = toPlainText();
    const QTextCursor caret = textCursor();
    int scopeStart = 0;
    int scopeEnd = int(text.size());
    // Without a selection ssoSelectedOnly searches the whole text, starting from its edge and not
    // from the caret.
    if ((Options & ssoSelectedOnly) && caret.hasSelection()) {
        scopeStart = caret.selectionStart();
        scopeEnd = caret.selectionEnd();
    }
    const bool backwards = Options & ssoBackwards;
    const bool all = (Options & ssoReplace) && (Options & ssoReplaceAll);
    // Where the search begins: the scope's edge, or the caret (the selection's other edge).
    int from = backwards ? scopeEnd : scopeStart;
    // Starts beyond the selection so that a repeated search moves on. With a found word selected
    // from 10 to 15, forwards continues at 15 and backwards accepts matches ending at 10 or
    // earlier.
    if (!(Options & ssoEntireScope) && !(Options & ssoSelectedOnly))
        from = backwards ? caret.selectionStart() : caret.selectionEnd();

    std::vector<TSynSearchMatch> matches;
    QRegularExpressionMatchIterator it = re.globalMatch(text, scopeStart);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Matches come in text order and do not overlap, so after one that passes the scope's end
        // no later one can fit.
        if (m.capturedEnd() > scopeEnd)
            break;
        // Patterns such as x* also match nothing at all; such a match could not be selected or
        // replaced sensibly.
        if (m.capturedLength() == 0)
            continue;
        if (backwards ? m.capturedEnd() > from : m.capturedStart() < from)
            continue;
        const QString replacement = Regex ? synExpandReplacement(m, Replace) : Replace;
        matches.push_back({int(m.capturedStart()), int(m.capturedLength()), replacement});
    }
    // Puts the match nearest to the start first, which the cut to a single match below relies on.
    // Matches at 5, 20 and 40 become 40, 20, 5, and a single backwards search keeps 40.
    if (backwards)
        std::reverse(matches.begin(), matches.end());
    if (!all && matches.size() > 1)
        matches.resize(1);
    if (matches.empty())
        return 0;

    // The anchor is at the start and the caret at the end, so the found text is selected and the
    // next search can start from its edges.
    auto select = [this](const TSynSearchMatch& M) {
        QTextCursor c(document());
        c.setPosition(M.Start);
        c.setPosition(M.Start + M.Length, QTextCursor::KeepAnchor);
        setTextCursor(c);
    };
    if (!(Options & ssoReplace)) {
        select(matches.front());
        return 1;
    }

    std::vector<const TSynSearchMatch*> chosen;
    bool prompt = Options & ssoPrompt;
    int met = 0;
    // Nothing is edited while asking, so the stored places stay right for each selection shown.
    // The pointers in chosen require that matches is not changed from here on.
    for (const TSynSearchMatch& m : matches) {
        ++met;
        // With ssoPrompt set but no handler assigned, the occurrences are replaced without asking.
        if (prompt && OnReplaceText) {
            select(m);
            const QTextBlock block = document()->findBlock(m.Start);
            // A handler that leaves the action untouched cancels.
            TSynReplaceAction action = TSynReplaceAction::raCancel;
            OnReplaceText(this, Search, Replace, block.blockNumber() + 1, m.Start - block.position() + 1, action);
            if (action == TSynReplaceAction::raCancel) {
                // Cancelling ends the questions but keeps earlier answers: replace, skip, cancel
                // gives a result of 2, and the first occurrence is still replaced below.
                --met;
                break;
            }
            if (action == TSynReplaceAction::raSkip)
                continue;
            if (action == TSynReplaceAction::raReplaceAll)
                prompt = false;
        }
        chosen.push_back(&m);
    }
    if (chosen.empty())
        return met;
    // From the back, so that the places in front stay right; one undo step.
    std::sort(chosen.begin(), chosen.end(), [](auto* A, auto* B) { return A->Start > B->Start; });
    QTextCursor c(document());
    c.beginEditBlock();
    for (const TSynSearchMatch* m : chosen) {
        c.setPosition(m->Start);
        c.setPosition(m->Start + m->Length, QTextCursor::KeepAnchor);
        c.insertText(m->Replacement);
    }
    c.endEditBlock();
    const TSynSearchMatch* lastDone = backwards ? chosen.back() : chosen.front();
    QTextCursor after(document());
    after.setPosition(lastDone->Start + int(lastDone->Replacement.size()));
    setTextCursor(after);
    return met;
}

int TSynEditView::GutterWidth() const {
    if (!m_GutterVisible)
        return 0;
    if (!m_LineNumbers)
        return 12;
    // Room for at least three digits keeps the text from shifting as a small program grows: up to
    // 999 lines use three, 1000 lines use four and widen the gutter.
    const int digits = qMax(3, int(QString::number(qMax(1, blockCount())).size()));
    return 12 + fontMetrics().horizontalAdvance(u'9') * digits;
}

void TSynEditView::updateGutterWidth() {
    // The margin moves the text area aside and the gutter widget is laid over the space gained, so
    // both must take the same width.
    setViewportMargins(GutterWidth(), 0, 0, 0);
    m_Gutter->setVisible(m_GutterVisible);
    const QRect cr = contentsRect();
    m_Gutter->setGeometry(QRect(cr.left(), cr.top(), GutterWidth(), cr.height()));
    m_Gutter->update();
}

void TSynEditView::resizeEvent(QResizeEvent* Event) {
    QPlainTextEdit::resizeEvent(Event);
    updateGutterWidth();
}

// Walks down from the first visible line and stops below the area to be painted, so the cost
// depends on the visible part and not on the length of the program.
void TSynEditView::PaintGutter(QPaintEvent* Event) {
    QPainter painter(m_Gutter);
    // A gentle gradient from the editor's base colour, as the gutter of the old editor had.
    QLinearGradient gradient(0, 0, m_Gutter->width(), 0);
    gradient.setColorAt(0, palette().color(QPalette::Window).lighter(104));
    gradient.setColorAt(1, palette().color(QPalette::Window).darker(106));
    painter.fillRect(Event->rect(), gradient);
    if (!m_LineNumbers)
        return;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= Event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= Event->rect().top())
            painter.drawText(0, top, m_Gutter->width() - 6, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        // The height was taken before moving on, so the next line's top is the old top plus the
        // height of the line just left.
        block = block.next();
        top += height;
    }
}

void TSynEditView::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Insert && Event->modifiers() == Qt::NoModifier) {
        SetInsertMode(!InsertMode());
        return;
    }
    // An ignored event goes on to the parent widget, so a surrounding dialog can react to Return.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && !m_WantReturns) {
        Event->ignore();
        return;
    }
    if (Event->key() == Qt::Key_Tab && (m_Options & eoTabsToSpaces) && !isReadOnly() && !tabChangesFocus() &&
        Event->modifiers() == Qt::NoModifier) {
        // Fills up to the next tab stop: with width 8, column 5 gets three spaces and column 8
        // gets eight.
        const int column = textCursor().positionInBlock();
        insertPlainText(QString(m_TabWidth - column % m_TabWidth, u' '));
        return;
    }
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && (m_Options & eoAutoIndent) &&
        !isReadOnly()) {
        // The line must be read before the base class handles Return, because afterwards the caret
        // stands in the new line. Its leading blanks are then repeated as they are, tabs included.
        const QString line = textCursor().block().text();
        qsizetype blanks = 0;
        while (blanks < line.size() && line[blanks].isSpace())
            ++blanks;
        QPlainTextEdit::keyPressEvent(Event);
        insertPlainText(line.left(blanks));
        return;
    }
    QPlainTextEdit::keyPressEvent(Event);
}

} // namespace korvanta::userforms
