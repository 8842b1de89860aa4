/*
 * Gives all placeholders their common behaviour: a locked size, a button frame with an icon, and a
 * component name that follows the placeholder's own. Derived kinds supply the component and the
 * suffix, which NameChanged combines at a rename. Paint reads the icon index and the widget's
 * state, so a change of either has to request a repaint.
 */
#include "controls/NonVisibleComponentHelper.h"

#include "core/SizeConstraints.h"
#include "drawing/Canvas.h"
#include "drawing/CustomImageList.h"
#include "interpreter/ScriptHost.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace korvanta {

TNonVisibleComponentHelper::TNonVisibleComponentHelper(ComponentCore* Owner)
    : TDesignableControl(QStringLiteral("TNonVisibleComponentHelper"), Owner) {
    TSizeConstraints& limits = *Constraints();
    limits.SetMinWidth(HelperSize);
    limits.SetMaxWidth(HelperSize);
    limits.SetMinHeight(HelperSize);
    limits.SetMaxHeight(HelperSize);
    SetBounds(Left(), Top(), HelperSize, HelperSize);
    SetTabStop(true);
}

void TNonVisibleComponentHelper::SetImageIndex(int Value) {
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    Invalidate();
}

void TNonVisibleComponentHelper::NameChanged(const QString& OldName) {
    TDesignableControl::NameChanged(OldName);
    // A placeholder renamed to Timer1 with the suffix _CustomTimer names its component
    // Timer1_CustomTimer.
    if (ComponentCore* component = HelperComponent())
        component->SetName(Name() + HelperSuffix());
}

void TNonVisibleComponentHelper::Paint() {
    QPainter* painter = Canvas()->Painter();
    if (!painter)
        return;
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect();
    option.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, painter, this);
    TCustomImageList* images = ScriptHost().ApplicationImageList(16);
    // Half the leftover space centres the picture: 16 pixels in the 24-pixel square start at (24 -
    // 16) / 2 = 4.
    if (FImageIndex >= 0 && images)
        images->Draw(*Canvas(), (Width() - images->Width()) / 2, (Height() - images->Height()) / 2,
                     FImageIndex);
}

void TNonVisibleComponentHelper::focusInEvent(QFocusEvent* Event) {
    TCustomControl::focusInEvent(Event);
    // Paint's initFrom copies the focus state into the style option, so the frame must be redrawn.
    update();
}

void TNonVisibleComponentHelper::focusOutEvent(QFocusEvent* Event) {
    TCustomControl::focusOutEvent(Event);
    update();
}

} // namespace korvanta
