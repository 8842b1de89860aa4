#pragma once

#include "bitmap/Bitmap32.h"
#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QWidget>

#include <functional>

class QScrollBar;

namespace korvanta {

// The view has no layers: the layer argument of its mouse events is always null.
class TCustomLayer;

using TImgMouseEvent = std::function<void(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift,
                                          int X, int Y, TCustomLayer* Layer)>;
using TImgMouseMoveEvent =
    std::function<void(QObject* Sender, vcl::TShiftState Shift, int X, int Y, TCustomLayer* Layer)>;
// Buffer is what the view shows, in control coordinates of its viewport, with the bitmap drawn.
using TPaintStageEvent = std::function<void(QObject* Sender, TBitmap32& Buffer)>;

// A scrollable view of a 32-bit bitmap (the platform's TImgView32): the bitmap drawn at Scale (by
// its own draw mode, master alpha and filter) over the view's Color, and two scroll bars.
//
// Where the bitmap lies: a scaled bitmap narrower (lower) than the viewport stands at its left (top)
// edge, or in its middle when Centered; a wider one is scrolled by the horizontal (vertical) scroll
// bar, OffsetHorz being minus its position. ControlToBitmap and BitmapToControl convert points by
// that. The scroll bars show as ScrollBarVisibility says (svAuto: when the bitmap does not fit);
// hidden ones still scroll when their position is set.
//
// Painting: the view's viewport is drawn into a buffer bitmap (Color, then the shown bitmap),
// OnPaintStage may draw on it, and the buffer is shown opaque.
//
// The mouse events replace the control's own OnMouseDown, OnMouseMove and OnMouseUp and give
// bitmap coordinates (ControlToBitmap of the mouse position); moves are told without a button
// too. A change of the bitmap repaints the view. New views are centred, at scale 1, with svAuto.
class TImgView32 : public QWidget, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    Q_PROPERTY(bool Centered READ Centered WRITE SetCentered)
    Q_PROPERTY(double Scale READ Scale WRITE SetScale)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnPaintStage")

public:
    explicit TImgView32(ComponentCore* Owner = nullptr);
    ~TImgView32() override;

    // Owned; the setter takes the picture and settings of the one given.
    TBitmap32* Bitmap() const { return FBitmap; }
    void SetBitmap(TBitmap32* Value);
    double Scale() const { return FScale; }
    // A scale of 0 or below (or none at all) is ignored.
    void SetScale(double Value);
    bool Centered() const { return FCentered; }
    void SetCentered(bool Value);
    vcl::TScrollBarVisibility ScrollBarVisibility() const { return FScrollBarVisibility; }
    void SetScrollBarVisibility(vcl::TScrollBarVisibility Value);
    QScrollBar* HScroll() const { return FHScroll; }
    QScrollBar* VScroll() const { return FVScroll; }

    // What the view draws, lays out and scrolls: the bitmap itself unless a subclass shows it
    // otherwise (turned, more transparent); that one tells ShownBitmapChanged when it changes.
    virtual const TBitmap32& ShownBitmap() const { return *FBitmap; }
    // Draws the shown bitmap onto Buffer (a buffer of the viewport, as OnPaintStage gets it) where
    // and as the view draws it: a paint stage that fills the buffer puts the picture back on top.
    void DrawShownBitmap(TBitmap32& Buffer) const;

    // The client area less the shown scroll bars.
    QRect ViewportRect() const;
    // Where the bitmap's left and top edges lie in control coordinates (whole pixels).
    double OffsetHorz() const;
    double OffsetVert() const;
    QPoint ControlToBitmap(QPoint Point) const;
    QPoint BitmapToControl(QPoint Point) const;

    TImgMouseEvent OnMouseDown;
    TImgMouseMoveEvent OnMouseMove;
    TImgMouseEvent OnMouseUp;
    TPaintStageEvent OnPaintStage;

protected:
    // After the bitmap changed, before the view follows.
    virtual void BitmapChanged() {}
    // The shown picture changed: scroll bars and painting follow.
    void ShownBitmapChanged();
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    // The bitmap's size at the scale, in whole pixels.
    QSize ScaledSize() const;
    // Shows, places and ranges the scroll bars for the bitmap and the view's size.
    void UpdateScrollBars();
    void RaiseMouseDown(QMouseEvent* Event, vcl::TShiftState Extra);

    TBitmap32* FBitmap;
    TBitmap32* FBuffer;
    QScrollBar* FHScroll;
    QScrollBar* FVScroll;
    double FScale = 1.0;
    bool FCentered = true;
    vcl::TScrollBarVisibility FScrollBarVisibility = vcl::TScrollBarVisibility::svAuto;
};

} // namespace korvanta
