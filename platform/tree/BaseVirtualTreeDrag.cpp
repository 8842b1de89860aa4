// TBaseVirtualTree: dragging nodes out of a tree and dropping onto it. The tree never moves nodes
// itself: OnDragDrop decides what a drop does.
#include "tree/BaseVirtualTree.h"

#include "core/Keys.h"
#include "forms/DragManager.h"
#include "runtime/ObjectRegistry.h"
#include "tree/VTItemModel_p.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

#include <unordered_map>

namespace korvanta {

using vt::TDropMode;

// Writes the selection as decimal words with spaces between: the tree's registry number first,
// then one serial for each selected node in the order GetNextSelected gives. Tree 7 with nodes 12
// and 15 selected gives "7 12 15". DragSourceTree reads the first word back and DraggedNodes the
// rest, so the three must change together.
QMimeData* TBaseVirtualTree::MimeDataForSelection() {
    // The tree by its registry number and the nodes by their serials: a drop checks both against
    // what is alive, so a drag never hands out an address.
    QByteArray payload = QByteArray::number(ObjectRegistry().IdOf(this));
    for (PVirtualNode node = GetFirstSelected(); node; node = GetNextSelected(node))
        payload += ' ' + QByteArray::number(node->Serial());
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(DragMimeType), payload);
    // A drag inside the program only carries nothing another program can take.
    if (m_DragType == vt::TVTDragType::dtOLE)
        mime->setText(ContentToText(vt::TVSTTextSourceType::tstSelected, QStringLiteral("\t")));
    return mime;
}

// Null means the data holds no nodes this program can trace: the format is absent, the first word
// is no number, or the number leads to no living tree.
TBaseVirtualTree* TBaseVirtualTree::DragSourceTree(const QMimeData* DataObject) {
    if (!DataObject || !DataObject->hasFormat(QLatin1String(DragMimeType)))
        return nullptr;
    const QByteArray payload = DataObject->data(QLatin1String(DragMimeType));
    bool ok = false;
    // For "7 12 15" the first space is at index 1, so left(1) cuts out "7".
    const uint id = payload.left(payload.indexOf(' ')).toUInt(&ok);
    // An object of another class under that number also gives null through qobject_cast.
    return ok ? qobject_cast<TBaseVirtualTree*>(ObjectRegistry().ObjectOf(id)) : nullptr;
}

// Walks the source tree once to map serials to nodes, then looks the payload's serials up in its
// order. A node deleted during the drag is left out without notice: "7 12 15" with 12 gone gives
// node 15 alone. The nodes belong to the source tree, which need not be the one dropped on.
std::vector<PVirtualNode> TBaseVirtualTree::DraggedNodes(const QMimeData* DataObject) {
    TBaseVirtualTree* tree = DragSourceTree(DataObject);
    if (!tree)
        return {};
    const QList<QByteArray> words = DataObject->data(QLatin1String(DragMimeType)).split(' ');
    std::unordered_map<quint64, PVirtualNode> bySerial;
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node))
        bySerial.emplace(node->Serial(), node);
    std::vector<PVirtualNode> nodes;
    // Starts at 1 because word 0 is the tree's number.
    for (qsizetype i = 1; i < words.size(); ++i) {
        const auto it = bySerial.find(words.at(i).toULongLong());
        if (it != bySerial.end())
            nodes.push_back(it->second);
    }
    return nodes;
}

QStringList TBaseVirtualTree::DroppedFiles(const QMimeData* DataObject) {
    return TDragManager::DroppedFiles(DataObject);
}

// QDrag::cancel is static, so this ends the program's running drag whichever tree started it.
void TBaseVirtualTree::CancelDrag() {
    QDrag::cancel();
}

// Runs on mouse moves with the left button down and relies on mousePressEvent for m_PressNode and
// m_PressPoint. The distance is horizontal plus vertical: with a start distance of 10, a move of 6
// right and 4 down starts the drag.
void TBaseVirtualTree::StartDragIfMoved(QMouseEvent* Event) {
    if (!m_PressNode || !m_Store->IsValidNode(m_PressNode) ||
        (Event->position().toPoint() - m_PressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the handler is asked, so one press asks and drags at most once, even when the
    // answer is no.
    PVirtualNode node = std::exchange(m_PressNode, nullptr);
    // The drag mode gives just the starting answer; OnDragAllowed can turn it either way.
    bool allowed = m_DragMode == vcl::TDragMode::dmAutomatic;
    CallHandler("OnDragAllowed", OnDragAllowed, this, node, FocusedColumn(), allowed);
    if (!allowed)
        return;
    // exec runs its own event loop until the drop, and a handler may destroy the tree in that
    // time. The pointer then turns null and no member is touched.
    QPointer<TBaseVirtualTree> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(MimeDataForSelection());
    // The resulting action is not looked at, so a move removes nothing from this tree here.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (self)
        SetDropTarget(nullptr, TDropMode::dmNowhere);
}

void TBaseVirtualTree::SetDropTarget(PVirtualNode Node, vt::TDropMode Mode) {
    if (Node == m_DropTarget && Mode == m_DropMode)
        return;
    if (Node != m_DropTarget) {
        // The timer restarts on a change of node, not of mode: going from a row's upper quarter to
        // its middle lets the wait run on.
        m_DropExpandTimer.stop();
        if (Node && m_AutoOptions.testFlag(vt::TVTAutoOption::toAutoDropExpand) && !m_Store->Expanded(Node) &&
            m_Store->VisibleChildCount(Node) > 0)
            m_DropExpandTimer.start();
    }
    m_DropTarget = Node;
    m_DropMode = Mode;
    viewport()->update();
}

// Over a drag: the target and its mode, then OnDragOver. Drops from outside the program (files
// from the file manager) count only with toAcceptOLEDrop.
// The upper quarter of a row is above it, the lower quarter below, the rest on it.
vt::TDropMode TBaseVirtualTree::DropModeAt(QPoint Point, PVirtualNode& Node) const {
    int top = 0;
    Node = GetNodeAt(Point, &top);
    if (!Node)
        return TDropMode::dmNowhere;
    // Integer division sets the borders: in a row 18 high a quarter is 4, so y 0 to 3 is above, 4
    // to 13 on the node and 14 to 17 below. A row under 4 high has no borders and is wholly on the
    // node.
    const int height = m_Store->NodeHeight(Node);
    const int y = Point.y() - top;
    return y < height / 4             ? TDropMode::dmAbove
           : y >= height - height / 4 ? TDropMode::dmBelow
                                      : TDropMode::dmOnNode;
}

bool TBaseVirtualTree::TakeDrag(QDropEvent* Event, vt::TDragState State) {
    const QMimeData* mime = Event->mimeData();
    // Controls dragged onto the tree as well as nodes of a tree.
    QObject* source = DragManager().SourceOf(mime);
    // Clearing the target also removes a mark left by an earlier position.
    if (!source && !m_MiscOptions.testFlag(vt::TVTMiscOption::toAcceptOLEDrop)) {
        SetDropTarget(nullptr, TDropMode::dmNowhere);
        Event->ignore();
        return false;
    }
    const QPoint point = Event->position().toPoint();
    PVirtualNode node = nullptr;
    const TDropMode mode = DropModeAt(point, node);
    SetDropTarget(node, mode);
    // One scroll step for each move event within a default row height of the edge. With rows of 18
    // in a viewport 200 high, y below 18 scrolls up and y from 182 scrolls down.
    if (m_AutoOptions.testFlag(vt::TVTAutoOption::toAutoScroll) && State == vt::TDragState::dsDragMove) {
        const int edge = m_Store->DefaultNodeHeight();
        if (point.y() < edge)
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (point.y() >= viewport()->height() - edge)
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    int effect = int(Event->proposedAction());
    // Without an OnDragOver handler the drag is accepted just when there is an OnDragDrop to
    // receive it.
    bool accept = bool(OnDragDrop);
    CallHandler("OnDragOver", OnDragOver, this, source, ShiftStateFrom(Event->modifiers(), Event->buttons()),
                State, point, mode, effect, accept);
    if (!accept) {
        Event->ignore();
        return false;
    }
    // An effect of 0 leaves the event's action as it was.
    if (effect != 0)
        Event->setDropAction(Qt::DropAction(effect));
    // acceptProposedAction would put the proposed action back over the handler's choice.
    Event->accept();
    return true;
}

void TBaseVirtualTree::dragEnterEvent(QDragEnterEvent* Event) {
    TakeDrag(Event, vt::TDragState::dsDragEnter);
}

void TBaseVirtualTree::dragMoveEvent(QDragMoveEvent* Event) {
    TakeDrag(Event, vt::TDragState::dsDragMove);
}

void TBaseVirtualTree::dragLeaveEvent(QDragLeaveEvent* Event) {
    SetDropTarget(nullptr, TDropMode::dmNowhere);
    // These two fill the handler's parameters; nothing reads them afterwards, as a leave cannot be
    // refused.
    int effect = 0;
    bool accept = false;
    CallHandler("OnDragOver", OnDragOver, this, static_cast<QObject*>(nullptr), vcl::TShiftState(),
                vt::TDragState::dsDragLeave, QPoint(), TDropMode::dmNowhere, effect, accept);
    Event->accept();
}

void TBaseVirtualTree::dropEvent(QDropEvent* Event) {
    const QMimeData* mime = Event->mimeData();
    QObject* source = DragManager().SourceOf(mime);
    const QPoint point = Event->position().toPoint();
    PVirtualNode node = nullptr;
    // The mode is worked out afresh from the drop point, since the next line clears the stored
    // one. The handler gets point and mode, not the node.
    const TDropMode mode = DropModeAt(point, node);
    SetDropTarget(nullptr, TDropMode::dmNowhere);
    if (!source && !m_MiscOptions.testFlag(vt::TVTMiscOption::toAcceptOLEDrop)) {
        Event->ignore();
        return;
    }
    int effect = int(Event->dropAction());
    CallHandler("OnDragDrop", OnDragDrop, this, source, mime, mime->formats(),
                ShiftStateFrom(Event->modifiers(), Event->buttons()), point, effect, mode);
    // For a drag from this program, this action is what the source's exec returns.
    Event->setDropAction(Qt::DropAction(effect));
    Event->accept();
}

} // namespace korvanta
