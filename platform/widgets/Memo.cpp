/*
 * Keeps a Qt plain-text editor and the control's properties in step, with the editor's LF text as
 * the one store of content. Text is turned into CR LF on the way out and back into LF on the way
 * in, while Lines works on the same document through TMemoStrings. Changes by code or keyboard end
 * in Qt's textChanged, which the constructor ties to Change.
 */
#include "widgets/Memo.h"

#include "text/StringUtils.h"
#include "widgets/MemoStrings_p.h"

#include <QKeyEvent>
#include <QTextDocument>
#include <QTextOption>

namespace korvanta {

TMemo::TMemo(ComponentCore* Owner)
    : QPlainTextEdit(), ControlCore(*this, Owner, true), m_Lines(new TMemoStrings(*this)) {
    AddInternalWidget(*viewport());
    SetColor(clWindow);
    SetScrollBars(vcl::TScrollStyle::ssNone);
    SetWantTabs(false);
    SetBounds(0, 0, 185, 89);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { Change(); });
}

TMemo::~TMemo() = default;

TStrings* TMemo::Lines() const {
    return m_Lines;
}

void TMemo::SetLines(TStrings* Value) {
    m_Lines->Assign(Value);
}

QString TMemo::GetText() const {
    return toPlainText().replace(QLatin1Char('\n'), CRLF);
}

void TMemo::SetTextValue(const QString& Value) {
    QString plain = Value;
    // CR LF has to go first, as replacing lone CRs before it would make two breaks of each pair.
    plain.replace(CRLF, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Equal text is not set again, since setPlainText would drop the undo history and raise
    // OnChange.
    if (plain != toPlainText())
        setPlainText(plain);
}

void TMemo::SetAlignment(vcl::TAlignment Value) {
    m_Alignment = Value;
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(HorizontalAlignment(Value));
    document()->setDefaultTextOption(option);
}

void TMemo::SetBorderStyle(vcl::TBorderStyle Value) {
    m_BorderStyle = Value;
    setFrameShape(Value == vcl::TBorderStyle::bsNone ? NoFrame : StyledPanel);
}

void TMemo::SetScrollBars(vcl::TScrollStyle Value) {
    m_ScrollBars = Value;
    const bool horizontal = Value == vcl::TScrollStyle::ssHorizontal || Value == vcl::TScrollStyle::ssBoth;
    const bool vertical = Value == vcl::TScrollStyle::ssVertical || Value == vcl::TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::keyPressEvent(QKeyEvent* Event) {
    const bool isReturn = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (isReturn && !m_WantReturns) {
        Event->ignore();
        return;
    }
    // characterCount includes the final paragraph separator, hence the - 1: "abc" counts 4, so
    // MaxLength 3 stops a fourth letter. With a selection the key passes, because typing replaces
    // it.
    if (m_MaxLength > 0 && !Event->text().isEmpty() && Event->text().front().isPrint() &&
        !textCursor().hasSelection() && document()->characterCount() - 1 >= m_MaxLength)
        return;
    QPlainTextEdit::keyPressEvent(Event);
}

} // namespace korvanta
