#include "widgets/Label.h"

namespace korvanta {

TLabel::TLabel(ComponentCore* Owner) : QLabel(), ControlCore(*this, Owner, false) {
    // A caption with "&" shows it, as Qt's label does; the text is never read as rich text.
    setTextFormat(Qt::PlainText);
    applyAlignment();
    SetAutoSize(true);
}

void TLabel::SetAlignment(vcl::TAlignment Value) {
    m_Alignment = Value;
    applyAlignment();
}

void TLabel::SetLayout(vcl::TTextLayout Value) {
    m_Layout = Value;
    applyAlignment();
}

void TLabel::applyAlignment() {
    const Qt::Alignment horizontal = HorizontalAlignment(m_Alignment);
    const Qt::Alignment vertical = m_Layout == vcl::TTextLayout::tlTop      ? Qt::AlignTop
                                   : m_Layout == vcl::TTextLayout::tlBottom ? Qt::AlignBottom
                                                                            : Qt::AlignVCenter;
    setAlignment(horizontal | vertical);
}

void TLabel::SetFocusControl(QObject* Value) {
    const ControlCore* control = AsControl(Value);
    setBuddy(control && control->IsWinControl() ? &control->Widget() : nullptr);
}

void TLabel::SetTransparent(bool Value) {
    m_Transparent = Value;
    ApplyColor();
}

void TLabel::SetWordWrap(bool Value) {
    setWordWrap(Value);
    TextChanged();
}

void TLabel::ApplyColor() {
    ControlCore::ApplyColor();
    setAutoFillBackground(!m_Transparent);
}

QSize TLabel::AutoSizeExtent() const {
    // A wrapping label keeps its width and takes the height its lines need.
    if (wordWrap() && width() > 0)
        return {width(), heightForWidth(width())};
    return sizeHint();
}

} // namespace korvanta
