#pragma once

#include "core/VclEnums.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>

class QEvent;
class QMimeData;
class QWidget;

namespace korvanta {

class ControlCore;

// The class library's dragging of controls, on Qt's drag and drop: a drag carries its source
// control as its number in the object registry, so a drop finds it again only while it lives.
//
// A drag begins with ControlCore::BeginDrag (or a left press on a control with DragMode
// dmAutomatic): at once, or once the mouse moved 5 pixels in either direction with the button
// held; Esc or the release before that ends it without a drag. When it starts, the source's
// OnStartDrag runs and Qt's drag loop takes over. Over a control, OnDragOver decides: without a
// handler the control refuses, with one Accept starts true. A drop reaches OnDragDrop only where
// the last OnDragOver accepted it. Afterwards the source's OnEndDrag runs with the target and its
// client point, or without target when the drag was refused or cancelled (not when the source is
// gone). The tree's drags of nodes are understood too: their source is the tree.
//
// Files dropped from outside (URLs of the local file system; others are left out) reach a
// control's OnFilesDropped while it is assigned, in the order of the drop.
//
// Main thread only.
class TDragManager : public QObject {
public:
    static constexpr const char* MimeType = "application/x-korvanta-control";
    // The distance in pixels a drag begun without Immediate waits for.
    static constexpr int DragThreshold = 5;

    // The drag loop: runs while the drag lasts and delivers the drag events (Qt's QDrag::exec,
    // or a test's steps). Mime goes to the loop.
    using TDragLoop = std::function<void(QMimeData* Mime, ControlCore& Source)>;

    TDragManager();

    // The MIME data of a drag of Source (the caller owns it), and the source a drag carries:
    // a control of this layer or a tree; null when the data name nothing alive.
    QMimeData* MimeDataFor(QObject& Source) const;
    QObject* SourceOf(const QMimeData* Mime) const;
    // The local files a drop from outside carries, in its order.
    static QStringList DroppedFiles(const QMimeData* Mime);

    void BeginDrag(ControlCore& Source, bool Immediate, QPoint ScreenPos);
    // DragMode dmAutomatic: the left press at ScreenPos is the drag's, not the control's.
    void BeginAutoDrag(ControlCore& Source, QPoint ScreenPos);
    // A drag was begun without Immediate and waits for the mouse.
    bool Pending() const { return bool(m_Pending); }
    // A drag runs (between OnStartDrag and OnEndDrag).
    bool Dragging() const { return m_Dragging; }
    // What the input filter reports while a drag is pending: the mouse moved (the drag starts at
    // the threshold), or the button was let go (the drag goes; true when the press was the
    // automatic drag's and the release is no longer the control's).
    void MouseMoved(QPoint ScreenPos);
    bool MouseReleased();
    // Esc: a pending drag goes, a running one ends without a drop.
    void CancelDrag();

    // A drag event (enter, move, leave, drop) on Widget, which is Target's or one of its internal
    // children; true when it was a drag this manager handles.
    bool HandleDragEvent(ControlCore& Target, QWidget& Widget, QEvent* Event);

    // Replaces the drag loop; an empty one restores Qt's.
    void SetDragLoop(TDragLoop Loop);

private:
    void start(ControlCore& Source);
    bool dragOver(ControlCore& Target, QObject* Source, QPoint Pos, vcl::TDragState State);

    QPointer<QObject> m_Pending;
    bool m_PendingAutomatic = false;
    QPoint m_PressPos;
    bool m_Dragging = false;
    bool m_Cancelled = false;
    // The control under the drag and whether its last OnDragOver accepted.
    QPointer<QObject> m_Over;
    QPointer<QObject> m_OverSource;
    bool m_Accepted = false;
    // Where the running drag was dropped.
    QPointer<QObject> m_DropTarget;
    QPoint m_DropPos;
    TDragLoop m_Loop;
};

// The program's one drag manager, made on first use.
TDragManager& DragManager();

} // namespace korvanta
