/*
 * Maps the class library's edit properties onto QLineEdit, with fields for the settings Qt cannot
 * report back in the same form. Text set by code passes through cased() in SetTextValue and
 * printable keys pass through it in DoKeyPress, so both follow CharCase. QLineEdit's textChanged
 * then leads to OnChange, so the setters here never raise it themselves. Alignment and reading
 * order affect each other, so the setters of both end in applyAlignment().
 */
#include "widgets/CustomEdit.h"

#include <QFocusEvent>
#include <QProxyStyle>

#include <limits>

namespace korvanta {

namespace {

// Draws the edit's own password character instead of the style's bullet.
class TPasswordCharStyle : public QProxyStyle {
public:
    explicit TPasswordCharStyle(QChar Character) : m_Character(Character) {}
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* ReturnData) const override {
        // Qt expects the character's code as the hint's result; other hints go on to the wrapped
        // style.
        if (Hint == SH_LineEdit_PasswordCharacter)
            return m_Character.unicode();
        return QProxyStyle::styleHint(Hint, Option, Widget, ReturnData);
    }

private:
    QChar m_Character;
};

} // namespace

TCustomEdit::TCustomEdit(ComponentCore* Owner) : QLineEdit(), ControlCore(*this, Owner, true) {
    // Lifts QLineEdit's built-in limit, which m_MaxLength's initial 0 alone would leave in force.
    SetMaxLength(0);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
    connect(this, &QLineEdit::textChanged, this, [this] { CallHandler("OnChange", OnChange, this); });
}

void TCustomEdit::SetAlignment(vcl::TAlignment Value) {
    m_Alignment = Value;
    applyAlignment();
}

void TCustomEdit::applyAlignment() {
    // Right to left mirrors the alignment, unless the mode keeps it where it was set.
    const bool keep = !m_ParentBiDiMode && (m_BiDiMode == vcl::TBiDiMode::bdRightToLeftNoAlign ||
                                             m_BiDiMode == vcl::TBiDiMode::bdRightToLeftReadingOnly);
    // Qt swaps left and right in a right-to-left layout unless AlignAbsolute is set.
    setAlignment(HorizontalAlignment(m_Alignment) | Qt::AlignVCenter | (keep ? Qt::AlignAbsolute : Qt::Alignment()));
}

void TCustomEdit::SetImeMode(vcl::TImeMode Value) {
    using vcl::TImeMode;
    m_ImeMode = Value;
    setAttribute(Qt::WA_InputMethodEnabled, Value != TImeMode::imDisable);
    // Both hints are cleared first so that none is left from an earlier mode; unrelated hints
    // stay.
    Qt::InputMethodHints hints = inputMethodHints() & ~(Qt::ImhLatinOnly | Qt::ImhPreferLatin);
    if (Value == TImeMode::imAlpha || Value == TImeMode::imSAlpha)
        hints |= Qt::ImhLatinOnly;
    else if (Value == TImeMode::imClose)
        hints |= Qt::ImhPreferLatin;
    setInputMethodHints(hints);
}

vcl::TBiDiMode TCustomEdit::BiDiMode() const {
    // Under ParentBiDiMode the answer comes from the live layout direction, not from m_BiDiMode,
    // which keeps the last mode set explicitly.
    if (!m_ParentBiDiMode)
        return m_BiDiMode;
    return layoutDirection() == Qt::RightToLeft ? vcl::TBiDiMode::bdRightToLeft : vcl::TBiDiMode::bdLeftToRight;
}

void TCustomEdit::SetBiDiMode(vcl::TBiDiMode Value) {
    m_BiDiMode = Value;
    m_ParentBiDiMode = false;
    setLayoutDirection(Value == vcl::TBiDiMode::bdLeftToRight ? Qt::LeftToRight : Qt::RightToLeft);
    applyAlignment();
}

void TCustomEdit::SetParentBiDiMode(bool Value) {
    if (Value == m_ParentBiDiMode)
        return;
    m_ParentBiDiMode = Value;
    if (Value) {
        // Back to the direction of the parent (and of the application).
        unsetLayoutDirection();
        applyAlignment();
    } else {
        // Applies the stored mode again, so the edit may change direction here if the parent's
        // differs from it.
        SetBiDiMode(m_BiDiMode);
    }
}

void TCustomEdit::SetCharCase(vcl::TEditCharCase Value) {
    m_CharCase = Value;
    // Recases the text already there. Going back to normal case leaves it as it is, since the
    // original letters are not kept.
    SetTextValue(text());
}

QString TCustomEdit::cased(const QString& Value) const {
    switch (m_CharCase) {
    case vcl::TEditCharCase::ecUpperCase:
        return Value.toUpper();
    case vcl::TEditCharCase::ecLowerCase:
        return Value.toLower();
    default:
        return Value;
    }
}

void TCustomEdit::SetTextValue(const QString& Value) {
    const QString value = cased(Value);
    if (value != text())
        setText(value);
}

void TCustomEdit::SetMaxLength(int Value) {
    m_MaxLength = std::max(Value, 0);
    // 0 is no limit, well past QLineEdit's own default of 32767.
    setMaxLength(m_MaxLength > 0 ? m_MaxLength : std::numeric_limits<int>::max());
}

void TCustomEdit::SetPasswordChar(QChar Value) {
    m_PasswordChar = Value;
    if (Value.isNull()) {
        setEchoMode(Normal);
        setStyle(nullptr);
    } else {
        auto* style = new TPasswordCharStyle(Value);
        style->setParent(this);
        setStyle(style);
        setEchoMode(Password);
    }
    // The previous style is deleted only now, after setStyle has moved the edit off it.
    // m_PasswordStyle then holds the new one, or null when the character was cleared.
    delete std::exchange(m_PasswordStyle, Value.isNull() ? nullptr : qobject_cast<QProxyStyle*>(style()));
}

int TCustomEdit::SelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TCustomEdit::SetSelStart(int Value) {
    setCursorPosition(std::clamp(Value, 0, int(text().size())));
}

void TCustomEdit::SetSelLength(int Value) {
    const int start = SelStart();
    // The length is cut to what follows the start: with 5 characters and a start of 3, a Value of
    // 10 selects 2. A negative Value selects nothing.
    setSelection(start, std::clamp(Value, 0, int(text().size()) - start));
}

QSize TCustomEdit::AutoSizeExtent() const {
    return {Width(), sizeHint().height()};
}

bool TCustomEdit::DoKeyPress(QChar& Key) {
    // The base handling comes first; a key it refuses is not recased.
    if (!ControlCore::DoKeyPress(Key))
        return false;
    // Control characters such as Backspace pass unchanged.
    if (Key.isPrint())
        Key = cased(QString(Key)).front();
    return true;
}

void TCustomEdit::focusInEvent(QFocusEvent* Event) {
    // QLineEdit may select the text itself, for instance on Tab, so AutoSelect is applied after
    // it. A mouse click selects nothing here, which leaves the caret to the click.
    QLineEdit::focusInEvent(Event);
    if (m_AutoSelect && Event->reason() != Qt::MouseFocusReason)
        selectAll();
    else if (!m_AutoSelect)
        deselect();
}

TEdit::TEdit(ComponentCore* Owner) : TCustomEdit(Owner) {
    SetAutoSize(true);
}

} // namespace korvanta
