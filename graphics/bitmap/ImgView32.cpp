/*
 * Shows a scaled bitmap in a widget with two scroll bars and reports mouse events in bitmap
 * pixels. The scaled size and the viewport decide which bars show and how far they run; the
 * offsets are worked out afresh from those and the bar positions, so painting and point conversion
 * agree. Changes to the picture, the scale, the bar mode or the view's size therefore go through
 * UpdateScrollBars, while moving a bar just asks for a repaint.
 */
#include "bitmap/ImgView32.h"

#include "core/Keys.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace korvanta {

namespace {

// A click on a scroll bar's arrow moves this many pixels.
constexpr int ImgViewScrollStep = 8;

} // namespace

TImgView32::TImgView32(ComponentCore* Owner)
    : QWidget(), ControlCore(*this, Owner, true), FBitmap(new TBitmap32(this)), FBuffer(new TBitmap32(this)),
      FHScroll(new QScrollBar(Qt::Horizontal, this)), FVScroll(new QScrollBar(Qt::Vertical, this)) {
    setMouseTracking(true);
    FBitmap->OnChange = [this](QObject*) {
        BitmapChanged();
        ShownBitmapChanged();
    };
    for (QScrollBar* bar : {FHScroll, FVScroll}) {
        bar->setSingleStep(ImgViewScrollStep);
        connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
    }
    SetBounds(0, 0, 192, 192);
    // Qt holds back the resize event of a widget not yet shown, so the bars are laid out here
    // directly.
    UpdateScrollBars();
}

TImgView32::~TImgView32() {
    // The bitmap goes with the view's children; it must not call back into a view half gone.
    FBitmap->OnChange = nullptr;
}

void TImgView32::SetBitmap(TBitmap32* Value) {
    if (Value)
        FBitmap->Assign(*Value);
    else
        FBitmap->SetSize(0, 0);
}

void TImgView32::SetScale(double Value) {
    // The negated test also turns away NaN, which compares false with everything. ControlToBitmap
    // divides by the scale, so it has to stay above 0.
    if (!(Value > 0) || Value == FScale || std::isinf(Value))
        return;
    FScale = Value;
    UpdateScrollBars();
    update();
}

void TImgView32::SetCentered(bool Value) {
    if (Value == FCentered)
        return;
    FCentered = Value;
    // Centring moves a picture that fits and leaves the scroll ranges as they are, so a repaint is
    // enough.
    update();
}

void TImgView32::SetScrollBarVisibility(vcl::TScrollBarVisibility Value) {
    if (Value == FScrollBarVisibility)
        return;
    FScrollBarVisibility = Value;
    UpdateScrollBars();
    update();
}

void TImgView32::ShownBitmapChanged() {
    UpdateScrollBars();
    update();
}

QSize TImgView32::ScaledSize() const {
    const TBitmap32& shown = ShownBitmap();
    // Halves round away from zero: a width of 101 at scale 0.5 gives 51.
    return {int(std::lround(shown.Width() * FScale)), int(std::lround(shown.Height() * FScale))};
}

QRect TImgView32::ViewportRect() const {
    QRect rect(QPoint(0, 0), size());
    // isHidden tells whether the bar itself was switched off; isVisible would also be false while
    // the view is not on screen yet.
    if (!FHScroll->isHidden())
        rect.setBottom(rect.bottom() - FHScroll->sizeHint().height());
    if (!FVScroll->isHidden())
        rect.setRight(rect.right() - FVScroll->sizeHint().width());
    return rect;
}

void TImgView32::UpdateScrollBars() {
    const QSize scaled = ScaledSize();
    const int barHeight = FHScroll->sizeHint().height();
    const int barWidth = FVScroll->sizeHint().width();
    bool horizontal = FScrollBarVisibility == vcl::TScrollBarVisibility::svAlways;
    bool vertical = horizontal;
    if (FScrollBarVisibility == vcl::TScrollBarVisibility::svAuto) {
        // A bar that shows takes room from the other direction: twice settles it.
        for (int pass = 0; pass < 2; ++pass) {
            // With a view of 192 by 192, bars 16 thick and a picture of 192 by 300, the first pass
            // shows the vertical bar alone; the second finds 192 > 176 and shows the horizontal
            // one too.
            horizontal = scaled.width() > width() - (vertical ? barWidth : 0);
            vertical = scaled.height() > height() - (horizontal ? barHeight : 0);
        }
    }
    FHScroll->setVisible(horizontal);
    FVScroll->setVisible(vertical);
    // ViewportRect reads which bars are hidden, so their visibility must be set before this call.
    const QRect viewport = ViewportRect();
    FHScroll->setGeometry(0, height() - barHeight, viewport.width(), barHeight);
    FVScroll->setGeometry(width() - barWidth, 0, barWidth, viewport.height());
    // A picture 300 wide in a viewport of 176 scrolls from 0 to 124, where its right edge meets
    // the viewport's. One that fits gets the range 0..0, which also pulls the bar back to 0.
    FHScroll->setRange(0, std::max(0, scaled.width() - viewport.width()));
    FHScroll->setPageStep(std::max(1, viewport.width()));
    FVScroll->setRange(0, std::max(0, scaled.height() - viewport.height()));
    FVScroll->setPageStep(std::max(1, viewport.height()));
}

double TImgView32::OffsetHorz() const {
    const int free = ViewportRect().width() - ScaledSize().width();
    // The integer division keeps the offset on whole pixels: 5 free pixels put the picture at 2.
    if (free >= 0)
        return FCentered ? free / 2 : 0;
    return -FHScroll->value();
}

double TImgView32::OffsetVert() const {
    const int free = ViewportRect().height() - ScaledSize().height();
    if (free >= 0)
        return FCentered ? free / 2 : 0;
    return -FVScroll->value();
}

QPoint TImgView32::ControlToBitmap(QPoint Point) const {
    // Floor, not truncation, keeps points left of the picture out of column 0: with offset 10 and
    // scale 2, x 9 gives -0.5 and so -1, while x 13 gives 1. The result is not clamped to the
    // bitmap.
    return {int(std::floor((Point.x() - OffsetHorz()) / FScale)),
            int(std::floor((Point.y() - OffsetVert()) / FScale))};
}

QPoint TImgView32::BitmapToControl(QPoint Point) const {
    return {int(std::floor(OffsetHorz() + Point.x() * FScale)),
            int(std::floor(OffsetVert() + Point.y() * FScale))};
}

void TImgView32::DrawShownBitmap(TBitmap32& Buffer) const {
    const TBitmap32& shown = ShownBitmap();
    // The viewport starts at 0, 0 of the control, so the offsets serve as buffer coordinates
    // unchanged; they are negative once the picture is scrolled.
    Buffer.Draw(QRect(QPoint(int(OffsetHorz()), int(OffsetVert())), ScaledSize()), shown.BoundsRect(), shown);
}

void TImgView32::paintEvent(QPaintEvent* Event) {
    Q_UNUSED(Event)
    const QRect viewport = ViewportRect();
    if (viewport.isEmpty())
        return;
    FBuffer->SetSize(viewport.width(), viewport.height());
    FBuffer->Clear(korvanta::Color32(Color()));
    DrawShownBitmap(*FBuffer);
    // The handler runs after the picture is drawn and before the alpha is reset, so what it draws
    // covers the picture and ends up opaque as well.
    CallHandler("OnPaintStage", OnPaintStage, this, *FBuffer);
    // Shown as a window shows pixels: their colours, whatever their alpha.
    FBuffer->ResetAlpha();
    QPainter painter(this);
    painter.drawImage(viewport.topLeft(), FBuffer->Image());
    // With both bars showing, the corner between them is covered by neither the bars nor the
    // buffer.
    if (!FHScroll->isHidden() && !FVScroll->isHidden())
        painter.fillRect(QRect(viewport.right() + 1, viewport.bottom() + 1, width() - viewport.width(),
                               height() - viewport.height()),
                         palette().window());
}

void TImgView32::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    UpdateScrollBars();
}

void TImgView32::RaiseMouseDown(QMouseEvent* Event, vcl::TShiftState Extra) {
    const QPoint at = ControlToBitmap(Event->position().toPoint());
    CallHandler("OnMouseDown", OnMouseDown, this, MouseButtonFrom(Event->button()),
                ShiftStateFrom(Event->modifiers(), Event->buttons()) | Extra, at.x(), at.y(), nullptr);
}

void TImgView32::mousePressEvent(QMouseEvent* Event) {
    RaiseMouseDown(Event, {});
}

void TImgView32::mouseDoubleClickEvent(QMouseEvent* Event) {
    // Qt sends this event in place of the second press, so it has to raise the button-down handler
    // itself.
    RaiseMouseDown(Event, vcl::TShiftFlag::ssDouble);
}

void TImgView32::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint at = ControlToBitmap(Event->position().toPoint());
    CallHandler("OnMouseMove", OnMouseMove, this, ShiftStateFrom(Event->modifiers(), Event->buttons()),
                at.x(), at.y(), nullptr);
}

void TImgView32::mouseReleaseEvent(QMouseEvent* Event) {
    const QPoint at = ControlToBitmap(Event->position().toPoint());
    // Qt's buttons() no longer holds the button just released; that one is told by the Button
    // argument alone.
    CallHandler("OnMouseUp", OnMouseUp, this, MouseButtonFrom(Event->button()),
                ShiftStateFrom(Event->modifiers(), Event->buttons()), at.x(), at.y(), nullptr);
}

void TImgView32::wheelEvent(QWheelEvent* Event) {
    // A notch (120) scrolls three steps; Shift or a sideways wheel scrolls across.
    const QPoint angle = Event->angleDelta();
    const bool across = (Event->modifiers() & Qt::ShiftModifier) || angle.y() == 0;
    QScrollBar* bar = across ? FHScroll : FVScroll;
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // One notch is 120 * 3 * 8 / 120 = 24 pixels, and a positive delta lowers the bar's value.
    // Multiplying first keeps part notches: a delta of 30 still moves 6 pixels.
    bar->setValue(bar->value() - delta * 3 * ImgViewScrollStep / 120);
    Event->accept();
}

} // namespace korvanta
