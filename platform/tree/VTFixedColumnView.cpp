/*
 * Keeps a scrolled-away column in sight by painting it a second time over the tree's left edge and
 * passing input on as if it had hit the real cells. Place decides whether the strip shows and
 * where; painting and TargetAt both convert between strip and tree through the column's current
 * viewport position, which is negative when the strip is put up. No cell state is kept here, so
 * the strip is repainted whenever the tree's or the header's viewport is.
 */
#include "tree/VTFixedColumnView_p.h"

#include "drawing/ColorConvert.h"
#include "tree/BaseVirtualTree.h"
#include "tree/VTHeaderView_p.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace korvanta {

TVTFixedColumnView::TVTFixedColumnView(TBaseVirtualTree& Tree) : QWidget(&Tree), m_Tree(Tree) {
    // It paints every pixel, so updating it never repaints the rows below it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    hide();
    // Whatever repaints the rows or the header may have changed the column's cells.
    Tree.viewport()->installEventFilter(this);
    Tree.header()->viewport()->installEventFilter(this);
}

int TVTFixedColumnView::HeaderHeight() const {
    return m_Tree.isHeaderHidden() ? 0 : m_Tree.header()->height();
}

void TVTFixedColumnView::Place(int Section) {
    m_Section = Section;
    // A position of 0 or more means the column has not been scrolled off to the left; from -1 on
    // the strip takes over.
    if (Section < 0 || m_Tree.header()->isSectionHidden(Section) ||
        m_Tree.columnViewportPosition(Section) >= 0) {
        hide();
        return;
    }
    const QRect rows = m_Tree.viewport()->geometry();
    const int headerHeight = HeaderHeight();
    setGeometry(rows.left(), rows.top() - headerHeight, std::min(m_Tree.columnWidth(Section), rows.width()),
                rows.height() + headerHeight);
    raise();
    show();
    update();
}

bool TVTFixedColumnView::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Paint && isVisible())
        update();
    return QWidget::eventFilter(Watched, Event);
}

void TVTFixedColumnView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_Tree.Color()));
    const int headerHeight = HeaderHeight();
    if (headerHeight > 0) {
        painter.save();
        static_cast<TVTHeaderView*>(m_Tree.header())
            ->PaintSectionOn(&painter, QRect(0, 0, width(), headerHeight), m_Section);
        painter.restore();
    }
    // The rows in the tree's viewport coordinates, the column moved back to the left edge.
    const int left = m_Tree.columnViewportPosition(m_Section);
    // With the column at -120 and a 19 pixel header, the origin moves to (120, 19), so a cell at x
    // -120 lands on the strip's left edge. The clip, set in the moved coordinates, keeps the row
    // painting off the header and the neighbouring columns.
    painter.translate(-left, headerHeight);
    painter.setClipRect(QRect(left, 0, width(), height() - headerHeight));
    m_Tree.PaintFixedColumn(painter, m_Section, height() - headerHeight);
}

QWidget* TVTFixedColumnView::TargetAt(QPoint Point, QPoint& Mapped) const {
    const int headerHeight = HeaderHeight();
    QWidget* target = m_PressTarget              ? m_PressTarget.data()
                      : Point.y() < headerHeight ? m_Tree.header()->viewport()
                                                 : m_Tree.viewport();
    // The reverse of the painting offset: with the column at -120 and a 19 pixel header, strip
    // point (10, 25) becomes (-110, 6) in the tree's viewport.
    if (target == m_Tree.viewport())
        Mapped = QPoint(m_Tree.columnViewportPosition(m_Section) + Point.x(), Point.y() - headerHeight);
    else
        Mapped = QPoint(m_Tree.header()->sectionViewportPosition(m_Section) + Point.x(), Point.y());
    return target;
}

void TVTFixedColumnView::Forward(QMouseEvent* Event) {
    QPoint mapped;
    QWidget* target = TargetAt(Event->position().toPoint(), mapped);
    // Remembered before sending and dropped only once the last button is up, so a drag that
    // crosses from the header to the rows stays with the widget that got the press.
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick)
        m_PressTarget = target;
    QMouseEvent copy(Event->type(), mapped, Event->globalPosition(), Event->button(), Event->buttons(),
                     Event->modifiers());
    QCoreApplication::sendEvent(target, &copy);
    if (Event->type() == QEvent::MouseButtonRelease && Event->buttons() == Qt::NoButton)
        m_PressTarget = nullptr;
    // Passes the target's answer back, so an event it ignored goes on to the strip's parent.
    Event->setAccepted(copy.isAccepted());
}

void TVTFixedColumnView::mousePressEvent(QMouseEvent* Event) {
    Forward(Event);
}

void TVTFixedColumnView::mouseReleaseEvent(QMouseEvent* Event) {
    Forward(Event);
}

void TVTFixedColumnView::mouseDoubleClickEvent(QMouseEvent* Event) {
    Forward(Event);
}

void TVTFixedColumnView::mouseMoveEvent(QMouseEvent* Event) {
    Forward(Event);
}

void TVTFixedColumnView::wheelEvent(QWheelEvent* Event) {
    QCoreApplication::sendEvent(m_Tree.viewport(), Event);
}

bool TVTFixedColumnView::event(QEvent* Event) {
    if (Event->type() != QEvent::ToolTip)
        return QWidget::event(Event);
    auto* help = static_cast<QHelpEvent*>(Event);
    QPoint mapped;
    QWidget* target = TargetAt(help->pos(), mapped);
    QHelpEvent copy(QEvent::ToolTip, mapped, help->globalPos());
    return QCoreApplication::sendEvent(target, &copy);
}

} // namespace korvanta
