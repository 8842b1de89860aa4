/*
 * Carries a control drag from the press to OnEndDrag, one at a time. A pending drag waits in
 * m_Pending until MouseMoved passes the threshold; start then blocks in the drag loop, which calls
 * back into HandleDragEvent. That method records the control under the mouse, its last answer and
 * the drop target, and start reads the target once the loop returns. File drops from outside use
 * none of this state.
 */
#include "forms/DragManager.h"

#include "forms/ControlCore.h"
#include "runtime/ObjectRegistry.h"
#include "tree/BaseVirtualTree.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cstdlib>
#include <utility>

namespace korvanta {

TDragManager::TDragManager() = default;

TDragManager& DragManager() {
    static TDragManager manager;
    return manager;
}

QMimeData* TDragManager::MimeDataFor(QObject& Source) const {
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(MimeType), QByteArray::number(ObjectRegistry().IdOf(&Source)));
    return mime;
}

QObject* TDragManager::SourceOf(const QMimeData* Mime) const {
    if (!Mime)
        return nullptr;
    // Data in the control format are settled here: a number that cannot be read, or that names no
    // living control, gives null and is not tried as a tree drag.
    if (Mime->hasFormat(QLatin1String(MimeType))) {
        bool ok = false;
        const uint id = Mime->data(QLatin1String(MimeType)).toUInt(&ok);
        QObject* source = ok ? ObjectRegistry().ObjectOf(id) : nullptr;
        return AsControl(source) ? source : nullptr;
    }
    return TBaseVirtualTree::DragSourceTree(Mime);
}

QStringList TDragManager::DroppedFiles(const QMimeData* Mime) {
    QStringList files;
    if (!Mime)
        return files;
    for (const QUrl& url : Mime->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

void TDragManager::BeginDrag(ControlCore& Source, bool Immediate, QPoint ScreenPos) {
    if (m_Dragging)
        return;
    if (Immediate) {
        m_Pending = nullptr;
        start(Source);
        return;
    }
    m_Pending = &Source.Self();
    m_PendingAutomatic = false;
    m_PressPos = ScreenPos;
}

void TDragManager::BeginAutoDrag(ControlCore& Source, QPoint ScreenPos) {
    BeginDrag(Source, false, ScreenPos);
    // Set after BeginDrag, which clears the mark. While a drag runs BeginDrag does nothing and
    // m_Pending is null, so the mark stays false.
    m_PendingAutomatic = m_Pending != nullptr;
}

void TDragManager::MouseMoved(QPoint ScreenPos) {
    const QPoint moved = ScreenPos - m_PressPos;
    // Each axis is measured alone: a move by (4, 4) keeps waiting, one by (5, 0) or (0, -5) starts
    // the drag.
    if (!m_Pending || (std::abs(moved.x()) < DragThreshold && std::abs(moved.y()) < DragThreshold))
        return;
    ControlCore* source = AsControl(m_Pending);
    // Cleared before start, which returns only after the whole drag; moves reported meanwhile must
    // not start it again.
    m_Pending = nullptr;
    if (source)
        start(*source);
}

bool TDragManager::MouseReleased() {
    const bool automatic = m_Pending && m_PendingAutomatic;
    m_Pending = nullptr;
    return automatic;
}

void TDragManager::CancelDrag() {
    m_Pending = nullptr;
    if (!m_Dragging)
        return;
    // HandleDragEvent and start go by this flag, so a drop that still arrives is refused, also
    // under a replaced loop that QDrag::cancel does not reach.
    m_Cancelled = true;
    QDrag::cancel();
}

void TDragManager::SetDragLoop(TDragLoop Loop) {
    m_Loop = std::move(Loop);
}

void TDragManager::start(ControlCore& Source) {
    // Handlers run during the drag may free the source, so it is checked through this pointer
    // after OnStartDrag and again after the loop.
    const QPointer<QObject> source(&Source.Self());
    m_Dragging = true;
    m_Cancelled = false;
    m_DropTarget = nullptr;
    m_Over = nullptr;
    m_Accepted = false;
    Source.CallHandler("OnStartDrag", Source.OnStartDrag, &Source.Self());
    if (source) {
        QMimeData* mime = MimeDataFor(Source.Self());
        if (m_Loop) {
            m_Loop(mime, Source);
            // The data stay owned here, so a replaced loop must neither delete nor keep them; in
            // the other branch QDrag takes them over.
            delete mime;
        } else {
            // Parented to the manager: the source may go while the loop runs.
            auto* drag = new QDrag(this);
            drag->setMimeData(mime);
            drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
            drag->deleteLater();
        }
    }
    // The state is reset before OnEndDrag runs, so that handler may already begin another drag.
    m_Dragging = false;
    m_Over = nullptr;
    const bool cancelled = std::exchange(m_Cancelled, false);
    ControlCore* control = AsControl(source);
    if (!control)
        return;
    // A target freed since the drop reads as null here, and the source is then told of no target.
    QObject* target = cancelled ? nullptr : m_DropTarget.data();
    const QPoint at = target ? m_DropPos : QPoint();
    control->CallHandler("OnEndDrag", control->OnEndDrag, &control->Self(), target, at.x(), at.y());
}

bool TDragManager::dragOver(ControlCore& Target, QObject* Source, QPoint Pos, vcl::TDragState State) {
    bool accept = bool(Target.OnDragOver);
    Target.CallHandler("OnDragOver", Target.OnDragOver, &Target.Self(), Source, Pos.x(), Pos.y(), State,
                       accept);
    return accept;
}

bool TDragManager::HandleDragEvent(ControlCore& Target, QWidget& Widget, QEvent* Event) {
    if (Event->type() == QEvent::DragLeave) {
        // A leave that comes after another control was entered is stale and must not clear the new
        // control's state.
        if (m_Over != &Target.Self())
            return false;
        m_Over = nullptr;
        m_Accepted = false;
        if (m_OverSource)
            dragOver(Target, m_OverSource, QPoint(), vcl::TDragState::dsDragLeave);
        return true;
    }
    // Enter, move and drop events all derive from QDropEvent; a leave does not, which is why it is
    // handled above.
    auto* drop = static_cast<QDropEvent*>(Event);
    const QMimeData* mime = drop->mimeData();
    const QPoint pos = Target.ClientWidget().mapFromGlobal(Widget.mapToGlobal(drop->position().toPoint()));
    const bool ours = mime && (mime->hasFormat(QLatin1String(MimeType)) ||
                               mime->hasFormat(QLatin1String(TBaseVirtualTree::DragMimeType)));
    if (ours) {
        QObject* source = SourceOf(mime);
        bool accept = false;
        if (Event->type() == QEvent::Drop) {
            // Only where the last OnDragOver accepted, and never once the drag was cancelled.
            accept = source && !m_Cancelled && m_Over == &Target.Self() && m_Accepted;
            m_Over = nullptr;
            m_Accepted = false;
            if (accept) {
                m_DropTarget = &Target.Self();
                m_DropPos = pos;
                Target.CallHandler("OnDragDrop", Target.OnDragDrop, &Target.Self(), source, pos.x(), pos.y());
            }
        } else if (source && !m_Cancelled) {
            const vcl::TDragState state =
                m_Over == &Target.Self() ? vcl::TDragState::dsDragMove : vcl::TDragState::dsDragEnter;
            m_Over = &Target.Self();
            m_OverSource = source;
            // The latest answer counts: accepted at (10, 10) but refused at (50, 10), a drop there
            // raises no OnDragDrop.
            accept = m_Accepted = dragOver(Target, source, pos, state);
        }
        // An entered control keeps getting moves, so a later OnDragOver may accept.
        drop->setDropAction(accept ? Qt::MoveAction : Qt::IgnoreAction);
        drop->setAccepted(accept || Event->type() == QEvent::DragEnter);
        return true;
    }
    if (!Target.OnFilesDropped || !mime || !mime->hasUrls())
        return false;
    const QStringList files = DroppedFiles(mime);
    if (files.isEmpty())
        return false;
    // Enter and move are accepted without asking the handler, which runs only for the drop itself.
    if (Event->type() == QEvent::Drop)
        Target.CallHandler("OnFilesDropped", Target.OnFilesDropped, &Target.Self(), files, pos);
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    return true;
}

} // namespace korvanta
