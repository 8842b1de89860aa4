#pragma once

#include "tree/VTTypes.h"

#include <QtGlobal>

#include <vector>

namespace korvanta {

class TVTNodeStore;

// One node of a tree, as the windows' code sees it: read-only; every change goes through the tree
// (TBaseVirtualTree, TVTNodeStore). The node's record (the tree's node data type) lies right
// behind it in the same slot; GetNodeData reaches it.
struct TVirtualNode {
public:
    // nullptr for a top-level node.
    PVirtualNode Parent() const { return FParent && FParent->FParent ? FParent : nullptr; }
    // Position among all siblings, hidden ones included.
    quint32 Index() const { return FIndex; }
    quint32 ChildCount() const { return quint32(FChildren.size()); }
    vt::TVirtualNodeStates States() const { return FStates; }
    // The node's own height; 0 while it follows the tree's default height.
    quint16 NodeHeight() const { return FNodeHeight; }
    vt::TCheckType CheckType() const { return vt::TCheckType(FCheckType); }
    vt::TCheckState CheckState() const { return vt::TCheckState(FCheckState); }
    // Unique for the tree's lifetime and never reused, so a window that keeps a node across a
    // refill can tell a new node at the old address from the one it kept (IsValidNode).
    quint64 Serial() const { return FSerial; }

private:
    friend class TVTNodeStore;

    // The store's root for top-level nodes; while the slot is free, the next free slot.
    TVirtualNode* FParent = nullptr;
    std::vector<PVirtualNode> FChildren;
    // 0 while the slot is free.
    quint64 FSerial = 0;
    quint32 FIndex = 0;
    // Row among the parent's shown children; valid while the parent's shown list is built.
    quint32 FVisibleRow = 0;
    quint32 FHiddenChildCount = 0;
    quint32 FAbsoluteIndex = 0;
    vt::TVirtualNodeStates FStates;
    quint16 FNodeHeight = 0;
    // Kept in the bytes the alignment leaves free.
    quint8 FCheckType = 0;
    quint8 FCheckState = 0;
};

} // namespace korvanta
