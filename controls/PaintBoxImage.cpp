/*
 * Paints one bar button and turns mouse input into a click or a vertical drag. A press records the
 * pointer and the button's top, moves may shift the button, and the release fires only if the
 * press was a plain left one and nothing moved. Painting reads caption, enabled and checked state
 * through the shown... methods, which prefer a linked action over the button's own fields. Layout
 * direction, divider colour and overlay font come from the bar that owns the item; without one the
 * button paints as in a horizontal bar.
 */
#include "PaintBoxImage.h"

#include "PaintBoxItems.h"
#include "core/Action.h"
#include "core/Color.h"
#include "core/Font.h"
#include "core/Keys.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/FontConvert.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace korvanta {

namespace {

constexpr int kCheckedFrameAlpha = 70;
// A drag starts beyond this many pixels; the button stays below the form's top edge by this much.
constexpr int kDragThreshold = 5;
constexpr int kDragTopLimit = 6;
// Measured at the button's top: in a form 300 high the top may go from 6 to 284.
constexpr int kDragBottomMargin = 15;

} // namespace

TPaintBoxImage::TPaintBoxImage(ComponentCore* Owner) : TPaintBox(Owner) {
    SetShowHint(true);
}

void TPaintBoxImage::SetPNGImageList(TPngImageList* Value) {
    FPNGImageList = Value;
    Invalidate();
}

void TPaintBoxImage::SetImageIndex(int Value) {
    FImageIndex = Value;
    Invalidate();
}

void TPaintBoxImage::SetCaption(const QString& Value) {
    FCaption = Value;
    Invalidate();
}

void TPaintBoxImage::SetChecked(bool Value) {
    FChecked = Value;
    Invalidate();
}

void TPaintBoxImage::SetShowCaption(bool Value) {
    FShowCaption = Value;
    Invalidate();
}

void TPaintBoxImage::SetDividor(bool Value) {
    FDividor = Value;
    Invalidate();
}

void TPaintBoxImage::SetAction(TAction* Value) {
    // The old action must be disconnected first, or its changes would go on calling actionChanged
    // on a button that now follows another.
    if (FAction)
        disconnect(FAction, nullptr, this, nullptr);
    FAction = Value;
    // Null only unlinks: the button keeps the enabled state, visibility and hint it last had.
    if (!Value)
        return;
    connect(Value, &TAction::Changed, this, &TPaintBoxImage::actionChanged);
    FActionState = {Value->Enabled(), Value->Visible(), Value->Hint()};
    SetEnabled(Value->Enabled());
    SetVisible(Value->Visible());
    SetHint(Value->Hint());
    Invalidate();
}

// Compares the action with the values last taken from it, not with the button's own. A button
// hidden by SetVisible(false) while its action is visible therefore stays hidden when only the
// action's caption changes.
void TPaintBoxImage::actionChanged() {
    if (!FAction)
        return;
    if (FAction->Enabled() != FActionState.Enabled)
        SetEnabled(FActionState.Enabled = FAction->Enabled());
    if (FAction->Visible() != FActionState.Visible)
        SetVisible(FActionState.Visible = FAction->Visible());
    if (FAction->Hint() != FActionState.Hint)
        SetHint(FActionState.Hint = FAction->Hint());
    Invalidate();
}

QString TPaintBoxImage::shownCaption() const {
    // FAction turns null when the action is destroyed, and the button then falls back to its own
    // caption; the enabled and checked state work the same way.
    return FAction ? FAction->Caption() : FCaption;
}

bool TPaintBoxImage::shownEnabled() const {
    return FAction ? FAction->Enabled() : Enabled();
}

bool TPaintBoxImage::shownChecked() const {
    return FAction ? FAction->Checked() : FChecked;
}

QImage TPaintBoxImage::CheckedFrame(QSize Size) {
    QImage frame(Size, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    const int w = Size.width();
    const int h = Size.height();
    const QRgb edge = qRgba(0, 0, 0, kCheckedFrameAlpha);
    // Both loops leave out the first and last position, which keeps the corners clear: at 10 x 6
    // the horizontal edges cover x 1 to 8 and the sides y 1 to 4.
    for (int x = 1; x < w - 1; ++x) {
        frame.setPixel(x, 0, edge);
        frame.setPixel(x, h - 1, edge);
    }
    for (int y = 1; y < h - 1; ++y) {
        frame.setPixel(0, y, edge);
        frame.setPixel(w - 1, y, edge);
    }
    return frame;
}

void TPaintBoxImage::Paint() {
    TPaintBox::Paint();
    QPainter* painter = Canvas()->Painter();
    if (!painter)
        return;
    const TPaintBoxItems* bar = OwnerItem ? OwnerItem->Parent() : nullptr;
    const int w = Width();
    const int h = Height();
    if (FDividor) {
        painter->setPen(ToQColor(bar ? bar->ButtonDividerColor() : clBlack));
        painter->drawLine(w / 2, 3, w / 2, h - 3);
        return;
    }
    const QString caption = shownCaption();
    const bool enabled = shownEnabled();
    const bool checked = shownChecked();
    const bool pressedOver = FMousePressed && FIsMouseOver;
    const bool horizontal = !bar || bar->ToolBarDirection() == tdHoricontal;
    const int imageWidth = FPNGImageList ? FPNGImageList->Width() : 0;
    const int imageHeight = FPNGImageList ? FPNGImageList->Height() : 0;
    int x = 0;
    int y = 0;
    // In an 84 x 53 button a 32 x 32 image goes to x = 26, and to y = 3 above a caption or y = 10
    // without one. In a vertical bar it stays at the top left corner.
    if (FPNGImageList && horizontal) {
        x = (w - imageWidth) / 2;
        y = caption.isEmpty() || !FShowCaption ? (h - imageHeight) / 2 : 3;
    }
    if (pressedOver) {
        ++x;
        ++y;
    }
    if (FPNGImageList) {
        if (checked) {
            // The frame is kept between paints and built again only when the button's size has
            // changed. It is drawn before the image, so the image lies on top.
            if (FCheckedFrame.size() != size())
                FCheckedFrame = CheckedFrame(size());
            painter->drawImage(0, 0, FCheckedFrame);
        }
        if (FIsMouseOver && enabled)
            FPNGImageList->Draw(*Canvas(), x, y,
                                FImageIndexMouseOver >= 1 ? FImageIndexMouseOver : FImageIndex, true);
        else
            FPNGImageList->Draw(*Canvas(), x, y, FImageIndex, enabled);
    }
    if (!caption.isEmpty() && FShowCaption)
        paintCaption(*painter, caption, y, imageHeight, enabled, pressedOver);
}

void TPaintBoxImage::paintCaption(QPainter& Painter, const QString& Text, int ImageY, int ImageHeight,
                                  bool Enabled, bool PressedOver) {
    const TPaintBoxItems* bar = OwnerItem ? OwnerItem->Parent() : nullptr;
    Painter.save();
    // The overlay caption uses the whole button moved by the item's offsets, is shortened with an
    // ellipsis to the button's width, and looks the same whether the button is disabled or
    // pressed.
    if (OwnerItem && OwnerItem->TextOverImage && bar) {
        TFont barFont;
        barFont.SetName(bar->FontName);
        barFont.SetSize(bar->FontSize);
        barFont.SetStyle(bar->FontStyle);
        const QFont font = ToQFont(barFont);
        Painter.setFont(font);
        Painter.setPen(ToQColor(bar->FontColor));
        const QRect rect =
            QRect(0, 0, Width(), Height()).translated(OwnerItem->TextXOffset, OwnerItem->TextYOffset);
        const QString shown = QFontMetrics(font).elidedText(Text, Qt::ElideRight, rect.width());
        Painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, shown);
        Painter.restore();
        return;
    }
    Painter.setFont(ToQFont(*Font()));
    QRect rect(0, 0, Width(), Height());
    if (FPNGImageList)
        rect.setTop(ImageY + ImageHeight + 2);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
    if (Enabled) {
        Painter.setPen(ToQColor(Font()->Color()));
        // Only x moves here, because ImageY already contains the pressed shift and has lowered the
        // text along with the image.
        Painter.drawText(rect.translated(PressedOver ? 1 : 0, 0), flags, Text);
    } else {
        // The light text goes first and the dark one over it, a pixel up and left, so a light rim
        // remains at the lower right: the embossed look.
        Painter.setPen(ToQColor(clBtnHighlight));
        Painter.drawText(rect, flags, Text);
        Painter.setPen(ToQColor(clBtnShadow));
        Painter.drawText(rect.translated(-1, -1), flags, Text);
    }
    Painter.restore();
}

void TPaintBoxImage::MouseClick() {
    if (!FAction) {
        TPaintBox::MouseClick();
        return;
    }
    if (firesOnRelease() && FAction->Enabled())
        FAction->Execute();
}

void TPaintBoxImage::mousePressEvent(QMouseEvent* Event) {
    TPaintBox::mousePressEvent(Event);
    // The comparison is exact, so a modifier key or a second mouse button held down leaves
    // FMousePressed false, and neither a click nor a drag follows.
    FMousePressed =
        ShiftStateFrom(Event->modifiers(), Event->buttons()) == vcl::TShiftState(vcl::TShiftFlag::ssLeft);
    FIsMoved = false;
    FLastTop = Top();
    // Global coordinates are needed because the button moves under the pointer during a drag,
    // which would shift local ones.
    FLast = Event->globalPosition().toPoint();
    Invalidate();
}

void TPaintBoxImage::mouseMoveEvent(QMouseEvent* Event) {
    TPaintBox::mouseMoveEvent(Event);
    if (!FMousePressed || !FCanVertMove)
        return;
    const int dy = Event->globalPosition().toPoint().y() - FLast.y();
    if (dy >= -kDragThreshold && dy <= kDragThreshold)
        return;
    // Counted from the top at the press, so moves don't add up: pressed at top 40 and pulled 12
    // down, the button goes to 52. A position outside the limits is ignored rather than clamped,
    // and the button stays where it last was.
    const int newTop = FLastTop + dy;
    const TCustomForm* form = ParentForm();
    const int formHeight = form ? form->ClientHeight() : window()->height();
    if (newTop >= kDragTopLimit && newTop < formHeight - kDragBottomMargin) {
        SetTop(newTop);
        FIsMoved = true;
    }
}

void TPaintBoxImage::mouseReleaseEvent(QMouseEvent* Event) {
    TPaintBox::mouseReleaseEvent(Event);
    // Read before the flag is cleared. The flag is also still set while the base handler runs,
    // since MouseClick tests it too.
    const bool fires = firesOnRelease();
    FMousePressed = false;
    Invalidate();
    if (fires && Enabled() && !FAction && OnClickEvent)
        CallHandler("OnClickEvent", OnClickEvent, OwnerItem ? static_cast<QObject*>(OwnerItem) : this);
}

void TPaintBoxImage::enterEvent(QEnterEvent* Event) {
    TPaintBox::enterEvent(Event);
    if (FDividor)
        return;
    FIsMouseOver = true;
    // Without a hover image an unpressed button looks the same with and without the pointer, so no
    // repaint is needed.
    if (FImageIndexMouseOver != -1)
        Invalidate();
}

void TPaintBoxImage::leaveEvent(QEvent* Event) {
    TPaintBox::leaveEvent(Event);
    if (FDividor)
        return;
    FIsMouseOver = false;
    if (FImageIndexMouseOver != -1)
        Invalidate();
}

} // namespace korvanta
