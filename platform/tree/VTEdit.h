#pragma once

#include "tree/VTTypes.h"

#include <QLineEdit>

namespace korvanta {

// The editor a tree opens on a cell (TBaseVirtualTree::EditNode). Enter takes its text over, Esc
// drops it, and so does nothing when the focus leaves it: the text is taken over then too. It
// lives on the tree's viewport, so it scrolls with the rows.
class TVTEdit final : public QLineEdit {
    Q_OBJECT

public:
    TVTEdit(TBaseVirtualTree& Tree, PVirtualNode Node, TColumnIndex Column);

    TBaseVirtualTree* Tree() const { return &m_Tree; }
    PVirtualNode Node() const { return m_Node; }
    TColumnIndex Column() const { return m_Column; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    TBaseVirtualTree& m_Tree;
    PVirtualNode m_Node;
    TColumnIndex m_Column;
};

} // namespace korvanta
