#pragma once

#include "drawing/ImageList.h"
#include "runtime/NotifyEvent.h"
#include "widgets/PaintBox.h"

#include <QImage>
#include <QPointer>

namespace korvanta {

class TAction;
class TPaintBoxItem;

// One painted button of a button bar (PaintBoxItems.h): a PNG image of an image list, an optional
// caption under it, a hover image, a checked frame and a greyed, embossed look when disabled. A
// divider draws only a vertical line in the bar's divider colour and ignores the mouse.
//
// Linked to an action, the button shows the action's caption, enabled and checked state, follows
// its enabled state, hint and visibility, repaints on each of its changes and executes it on a
// click; otherwise a click calls OnClickEvent with the owning item as Sender. A button that was
// dragged (CanVertMove) or pressed with a modifier key fires nothing.
class TPaintBoxImage : public TPaintBox {
    Q_OBJECT
    Q_PROPERTY(korvanta::TPngImageList* PNGImageList READ PNGImageList WRITE SetPNGImageList)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int ImageIndexMouseOver READ ImageIndexMouseOver WRITE SetImageIndexMouseOver)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(bool Dividor READ Dividor WRITE SetDividor)
    Q_PROPERTY(int XOffset READ XOffset WRITE SetXOffset)
    Q_PROPERTY(QObject* ToolBarItem READ ToolBarItem WRITE SetToolBarItem)
    Q_PROPERTY(bool CanVertMove READ CanVertMove WRITE SetCanVertMove)
    Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS " OnPaint OnClickEvent")

public:
    explicit TPaintBoxImage(ComponentCore* Owner = nullptr);

    TPngImageList* PNGImageList() const { return FPNGImageList; }
    void SetPNGImageList(TPngImageList* Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int ImageIndexMouseOver() const { return FImageIndexMouseOver; }
    void SetImageIndexMouseOver(int Value) { FImageIndexMouseOver = Value; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    bool Dividor() const { return FDividor; }
    void SetDividor(bool Value);
    int XOffset() const { return FXOffset; }
    void SetXOffset(int Value) { FXOffset = Value; }
    QObject* ToolBarItem() const { return FToolBarItem; }
    void SetToolBarItem(QObject* Value) { FToolBarItem = Value; }
    bool CanVertMove() const { return FCanVertMove; }
    void SetCanVertMove(bool Value) { FCanVertMove = Value; }

    // The linked action (not owned; null once it died).
    TAction* Action() const { return FAction; }
    void SetAction(TAction* Value);

    // Called with the owning item on a click when no action is linked.
    TNotifyEvent OnClickEvent;

    // The bar entry the button belongs to; set by the entry. (Owner() stays the component owner.)
    TPaintBoxItem* OwnerItem = nullptr;

    bool MousePressed() const { return FMousePressed; }
    bool IsMouseOver() const { return FIsMouseOver; }
    bool IsMoved() const { return FIsMoved; }

    // The checked frame of a button of that size: black, fully transparent inside and at the four
    // corner pixels, the other edge pixels at opacity 70 of 255.
    static QImage CheckedFrame(QSize Size);

protected:
    void Paint() override;
    void MouseClick() override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    // What the button shows: the action's values when linked, else its own.
    QString shownCaption() const;
    bool shownEnabled() const;
    bool shownChecked() const;
    void actionChanged();
    void paintCaption(QPainter& Painter, const QString& Text, int ImageY, int ImageHeight, bool Enabled,
                      bool PressedOver);
    bool firesOnRelease() const { return FMousePressed && !FIsMoved; }

    TPngImageList* FPNGImageList = nullptr;
    int FImageIndex = -1;
    int FImageIndexMouseOver = -1;
    QString FCaption;
    bool FChecked = false;
    bool FShowCaption = true;
    bool FDividor = false;
    int FXOffset = 0;
    QObject* FToolBarItem = nullptr;
    bool FCanVertMove = false;
    QPointer<TAction> FAction;
    // The action's last values the button took over: each is taken again only when it changed.
    struct TActionState {
        bool Enabled = true;
        bool Visible = true;
        QString Hint;
    } FActionState;

    bool FMousePressed = false;
    bool FIsMouseOver = false;
    bool FIsMoved = false;
    QPoint FLast;
    int FLastTop = 0;
    QImage FCheckedFrame;
};

} // namespace korvanta
