#pragma once

#include <QObject>
#include <QPointer>

namespace korvanta {

struct TVirtualNode;

// Where a file dragged in from outside the program fell on a tree of a window: the window (a
// user-form window, the memories), the tree, the node and the column under the drop. The window
// that handles the file drop reads it and clears it after every drop. The node is only valid while
// the tree keeps it (check with the tree's IsValidNode). Main thread only.
struct TDropTargetInfo {
    QPointer<QObject> Form;
    QPointer<QObject> Tree;
    TVirtualNode* Node = nullptr;
    int Column = -1;

    // No form, tree or node; column -1.
    void Clear();
};

// The one drop target of the program.
TDropTargetInfo& DropTargetInfo();

} // namespace korvanta
