/*
 * Lightens a label's font colour while the pointer is over it and restores it afterwards. Entering
 * saves the colour in memColor and sets FHighlighted; leaving writes memColor back only while that
 * flag is set. In design mode neither touches the colour.
 */
#include "inputs/LabelEx.h"

#include "core/Font.h"
#include "drawing/GraficUtils.h"

namespace korvanta::userforms {

QString DefaultControlFontName = QStringLiteral("Verdana");

TLabelEx::TLabelEx(ComponentCore* Owner) : TDesignableControl(QStringLiteral("TLabelEx"), Owner) {
    SetWantPrint(true);
    SetTransparent(true);
}

void TLabelEx::SetFontColor(TColor Value) {
    if (Value == FFontColor)
        return;
    FFontColor = Value;
    Font()->SetColor(Value);
}

TColor TLabelEx::HighlightColor(TColor Color) {
    // Clamped: wrapping the low 8 bits would turn a light font dark.
    return ChangeColorByPercent(Color, 30, false, true);
}

void TLabelEx::SetTextValue(const QString& Value) {
    TLabel::SetTextValue(Value);
    DesignSized();
}

void TLabelEx::enterEvent(QEnterEvent* Event) {
    // Without the FHighlighted test a second enter would save the lightened colour as the one to
    // restore.
    if (FMouseAnimated && !EditMode() && !FHighlighted) {
        memColor = Font()->Color();
        FHighlighted = true;
        Font()->SetColor(HighlightColor(memColor));
    }
    TLabel::enterEvent(Event);
}

void TLabelEx::leaveEvent(QEvent* Event) {
    if (FMouseAnimated && !EditMode() && FHighlighted) {
        FHighlighted = false;
        Font()->SetColor(memColor);
    }
    TLabel::leaveEvent(Event);
}

} // namespace korvanta::userforms
