#include "tree/VTEdit.h"

#include "tree/BaseVirtualTree.h"

#include <QKeyEvent>

namespace korvanta {

TVTEdit::TVTEdit(TBaseVirtualTree& Tree, PVirtualNode Node, TColumnIndex Column)
    : QLineEdit(Tree.CellWidgetParent()), m_Tree(Tree), m_Node(Node), m_Column(Column) {
    setFrame(false);
}

void TVTEdit::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_Tree.EndEditNode();
        return;
    case Qt::Key_Escape:
        m_Tree.CancelEditNode();
        return;
    default:
        QLineEdit::keyPressEvent(Event);
    }
}

void TVTEdit::focusOutEvent(QFocusEvent* Event) {
    QLineEdit::focusOutEvent(Event);
    // A popup (the edit's own context menu) or another window coming to the front is no end.
    if (Event->reason() != Qt::PopupFocusReason && Event->reason() != Qt::ActiveWindowFocusReason)
        m_Tree.EditorFocusLost();
}

} // namespace korvanta
