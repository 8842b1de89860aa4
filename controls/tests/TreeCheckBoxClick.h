#pragma once

#include "tree/VirtualStringTree.h"

#include <QStyle>
#include <QTest>

namespace korvanta::test {

// Clicks the check box of Node's first column, where the tree draws it: a margin in from the
// content's left edge.
inline void ClickCheckBox(TVirtualStringTree& Tree, PVirtualNode Node, Qt::KeyboardModifiers Modifiers = {}) {
    const QRect content = Tree.GetDisplayRect(Node, 0, true);
    const int size = Tree.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &Tree);
    QTest::mouseClick(Tree.viewport(), Qt::LeftButton, Modifiers,
                      QPoint(content.left() + Tree.Margin() + size / 2, content.center().y()));
}

} // namespace korvanta::test
