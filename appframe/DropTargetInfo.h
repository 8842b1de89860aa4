#pragma once

#include <QObject>
#include <QPointer>

namespace korvanta {

struct TVirtualNode;

// Where a file dragged in from outside the program fell on a tree of a window: the window (a
// user-form window, the memories), the tree, the node and the column under the drop. The window
// that handles the file drop reads it, and the main window clears it after every drop that reaches
// it. The node is only valid while the tree keeps it: the tree tells with IsValidNode(Node,
// NodeSerial). Main thread only.
struct TDropTargetInfo {
    QPointer<QObject> Form;
    QPointer<QObject> Tree;
    TVirtualNode* Node = nullptr;
    // The node's serial when it was recorded; 0 without a node.
    quint64 NodeSerial = 0;
    int Column = -1;

    // A tree of a window has recorded itself (its window or tree may be gone since).
    bool Recorded() const { return Form || Tree; }
    // No form, tree or node; column -1.
    void Clear();
};

// The one drop target of the program.
TDropTargetInfo& DropTargetInfo();

} // namespace korvanta
