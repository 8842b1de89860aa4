#pragma once

#include "drawing/Picture.h"
#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QWidget>

namespace korvanta {

// A picture on a form (the class library's TImage): a graphic control that shows its Picture at
// its natural size in the top-left corner, in the middle (Center), filling the control (Stretch)
// or scaled to fit with its proportions kept (Proportional; a smaller picture grows only with
// Stretch). Scaling takes the nearest pixel, as the platform's stretched drawing did. Transparent
// leaves out the bitmap's transparent colour; AutoSize fits the control to each new picture.
class TImage : public QWidget, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    Q_PROPERTY(korvanta::vcl::TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(korvanta::vcl::TAnchors Anchors READ Anchors WRITE SetAnchors)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(korvanta::TSizeConstraints* Constraints READ Constraints WRITE SetConstraints)
    Q_PROPERTY(int DragCursor READ DragCursor WRITE SetDragCursor)
    Q_PROPERTY(korvanta::vcl::TDragKind DragKind READ DragKind WRITE SetDragKind)
    Q_PROPERTY(korvanta::vcl::TDragMode DragMode READ DragMode WRITE SetDragMode)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool IncrementalDisplay READ IncrementalDisplay WRITE SetIncrementalDisplay)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)
    Q_PROPERTY(korvanta::TPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(korvanta::TPopupMenu* PopupMenu READ PopupMenu WRITE SetPopupMenu)
    Q_PROPERTY(bool Proportional READ Proportional WRITE SetProportional)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS)

public:
    explicit TImage(ComponentCore* Owner = nullptr);

    // Owned; the setter takes the picture of the one given.
    TPicture* Picture() const { return FPicture; }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // Kept for stored forms; pictures are always shown whole.
    bool IncrementalDisplay() const { return FIncrementalDisplay; }
    void SetIncrementalDisplay(bool Value) { FIncrementalDisplay = Value; }

    // Where the picture is drawn in the client area.
    QRect DestRect() const;

protected:
    QSize AutoSizeExtent() const override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void pictureChanged();

    TPicture* FPicture;
    bool FCenter = false;
    bool FStretch = false;
    bool FProportional = false;
    bool FTransparent = false;
    bool FIncrementalDisplay = false;
};

} // namespace korvanta
