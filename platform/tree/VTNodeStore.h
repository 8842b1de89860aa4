#pragma once

#include "tree/VTTypes.h"
#include "tree/VirtualNode.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <unordered_map>
#include <vector>

namespace korvanta {

// What a node store tells the one who shows it (the tree's item model and view). Rows are those of
// the item model: the children of Parent (nullptr: the top level) that are not hidden, numbered
// from 0; a hidden node and everything below it is no row at all. The calls come in pairs around
// each single change made outside BeginUpdate/EndUpdate; inside, the first change brings
// AboutToReset and the outermost EndUpdate ResetDone, with nothing in between.
class TVTNodeStoreListener {
public:
    virtual void NodesAboutToBeInserted(PVirtualNode Parent, int First, int Last) = 0;
    virtual void NodesInserted(PVirtualNode Parent, int First, int Last) = 0;
    virtual void NodesAboutToBeRemoved(PVirtualNode Parent, int First, int Last) = 0;
    virtual void NodesRemoved() = 0;
    // DestinationRow counts the destination's rows before the move (Qt's convention).
    virtual void NodeAboutToBeMoved(PVirtualNode SourceParent, int SourceRow, PVirtualNode DestinationParent,
                                    int DestinationRow) = 0;
    virtual void NodeMoved() = 0;
    virtual void AboutToReset() = 0;
    virtual void ResetDone() = 0;
    // Also inside an update (then the view is rebuilt at its end anyway).
    virtual void NodeExpansionChanged(PVirtualNode Node) = 0;
    // State or height of Node changed (nullptr: the default height, so every row); not sent while a
    // reset is pending.
    virtual void NodeChanged(PVirtualNode Node) = 0;
    // The node leaves the tree; its record is destroyed right after this call.
    virtual void FreeNode(PVirtualNode Node) = 0;
    // Around a sort made outside an update: every row keeps its node, the order of siblings changes.
    virtual void NodesAboutToBeSorted() = 0;
    virtual void NodesSorted() = 0;

protected:
    ~TVTNodeStoreListener() = default;
};

// How a tree's node records are made and destroyed (the original's "node data size", typed).
struct TVTNodeDataType {
    std::size_t Size;
    std::size_t Alignment;
    void (*Construct)(void* Place);
    void (*Destroy)(void* Place) noexcept;

    // The one description of T; its address tells the types apart.
    template <class T> static const TVTNodeDataType* Of() {
        static constexpr TVTNodeDataType Type{sizeof(T), alignof(T), [](void* Place) { ::new (Place) T(); },
                                              [](void* Place) noexcept { static_cast<T*>(Place)->~T(); }};
        return &Type;
    }
};

// The nodes of one tree without any display: structure, full and visible order, counts, the
// expanded, hidden and disabled states, heights, and the typed record of every node.
//
// Nodes live in slots of pooled chunks, a slot holding the node and its record; Clear drops the
// chunks. A record is value-initialised when its node is made and destroyed exactly once, after the
// listener's FreeNode (the tree's OnFreeNode). PVirtualNode pointers stay valid until their node is
// deleted; IsValidNode tells a live node of this store from anything else without reading outside
// its own chunks, and with the node's serial also from a new node that took a freed slot.
//
// Changes made from inside the tree's own work (freeing nodes, a FullExpand walk, a text event:
// see TBusyScope) are refused and reported: they would pull the nodes from under that work.
//
//   TVTNodeStore Store;
//   Store.SetNodeDataType<TPatientRecord>();
//   PVirtualNode Node = Store.AddChild(nullptr);
//   Store.GetNodeData<TPatientRecord>(Node)->Name = "Meier";
class TVTNodeStore {
public:
    // Listener may be nullptr. Reports name the class of Owner (the tree), else "TVTNodeStore".
    explicit TVTNodeStore(TVTNodeStoreListener* Listener = nullptr, const QObject* Owner = nullptr);
    // Frees every node as Clear does.
    ~TVTNodeStore();
    TVTNodeStore(const TVTNodeStore&) = delete;
    TVTNodeStore& operator=(const TVTNodeStore&) = delete;

    void SetListener(TVTNodeStoreListener* Listener) { m_Listener = Listener; }
    // What reports start with: the owner's class name without namespace ("TVirtualStringTree").
    QString ReportName() const;

    // --- node records ---
    // Only an empty store takes a new type; otherwise false and reported.
    template <class T> bool SetNodeDataType() { return SetNodeDataType(TVTNodeDataType::Of<T>()); }
    bool SetNodeDataType(const TVTNodeDataType* Type);
    // nullptr for nullptr or when T is not the store's record type.
    template <class T> T* GetNodeData(PVirtualNode Node) const {
        if (!Node || m_DataType != TVTNodeDataType::Of<T>())
            return nullptr;
        return std::launder(reinterpret_cast<T*>(reinterpret_cast<char*>(Node) + m_PayloadOffset));
    }
    int NodeDataSize() const { return m_DataType ? int(m_DataType->Size) : 0; }

    // --- structure (nullptr stands for the top level where a parent is asked for) ---
    PVirtualNode AddChild(PVirtualNode Parent);
    // Before or after Node, or as its first or last child; nullptr for amNoWhere, a refused call or
    // a node that is not one of this store's.
    PVirtualNode InsertNode(PVirtualNode Node, vt::TVTNodeAttachMode Mode);
    void DeleteNode(PVirtualNode Node);
    void DeleteChildren(PVirtualNode Node);
    void Clear();
    // Moves Source (or, with ChildrenOnly, its children in their order) next to or into Target. A
    // target inside the moved branch is refused.
    void MoveTo(PVirtualNode Source, PVirtualNode Target, vt::TVTNodeAttachMode Mode,
                bool ChildrenOnly = false);
    // Brackets nest; the outermost EndUpdate shows everything changed inside at once.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_UpdateCount; }
    bool ResetPending() const { return m_ResetPending; }

    bool IsValidNode(PVirtualNode Node) const;
    bool IsValidNode(PVirtualNode Node, quint64 Serial) const;

    // --- full order: every node, hidden ones and children of collapsed ones included ---
    PVirtualNode GetFirst() const;
    PVirtualNode GetNext(PVirtualNode Node) const;
    PVirtualNode GetLast() const;
    PVirtualNode GetPrevious(PVirtualNode Node) const;
    PVirtualNode GetFirstChild(PVirtualNode Node) const;
    PVirtualNode GetLastChild(PVirtualNode Node) const;
    PVirtualNode GetNextSibling(PVirtualNode Node) const;
    PVirtualNode GetPreviousSibling(PVirtualNode Node) const;

    // --- visible order: the rows a user can see by scrolling (not hidden, every parent expanded);
    // from a node outside it, the walk goes on with the next (previous) one inside ---
    PVirtualNode GetFirstVisible() const;
    PVirtualNode GetNextVisible(PVirtualNode Node) const;
    PVirtualNode GetLastVisible() const;
    PVirtualNode GetPreviousVisible(PVirtualNode Node) const;
    bool FullyVisible(PVirtualNode Node) const;

    int GetNodeLevel(PVirtualNode Node) const;
    bool HasAsParent(PVirtualNode Node, PVirtualNode PotentialParent) const;
    int RootNodeCount() const { return int(m_Root.FChildren.size()); }
    int TotalCount() const { return m_TotalCount; }
    // The number of nodes in visible order.
    int VisibleCount() const;
    // Position in full order (0 for the first node); -1 for nullptr. After a change the nodes are
    // renumbered once, on the next call.
    int AbsoluteIndex(PVirtualNode Node) const;

    // --- rows of the item model ---
    // Neither the node nor one of its parents is hidden (nullptr: the top level, always).
    bool IsVisibleBranch(PVirtualNode Node) const;
    int VisibleChildCount(PVirtualNode Parent) const;
    PVirtualNode VisibleChild(PVirtualNode Parent, int Row) const;
    // -1 for a hidden node.
    int VisibleRow(PVirtualNode Node) const;

    // --- states ---
    bool Expanded(PVirtualNode Node) const;
    // A node without children does not expand; true when the state changed.
    bool SetExpanded(PVirtualNode Node, bool Value);
    // Node and every node below it (nullptr: the whole tree), in full order.
    void FullExpand(PVirtualNode Node = nullptr);
    void FullCollapse(PVirtualNode Node = nullptr);
    bool IsVisible(PVirtualNode Node) const;
    void SetIsVisible(PVirtualNode Node, bool Value);
    bool IsDisabled(PVirtualNode Node) const;
    void SetIsDisabled(PVirtualNode Node, bool Value);

    // The node's own height, or the default while it has none.
    int NodeHeight(PVirtualNode Node) const;
    // 0 gives the node back to the default height; at most 65535.
    void SetNodeHeight(PVirtualNode Node, int Value);
    int DefaultNodeHeight() const { return m_DefaultNodeHeight; }
    void SetDefaultNodeHeight(int Value);
    // Nodes with a height of their own; while there are none every row has the default height.
    int OwnHeightCount() const { return m_OwnHeightCount; }

    // --- selection: the vsSelected flags, which the tree sets by its selection options ---
    bool Selected(PVirtualNode Node) const;
    // True when the flag changed.
    bool SetSelected(PVirtualNode Node, bool Value);
    int SelectedCount() const { return m_SelectedCount; }
    // The selected nodes in full order, hidden ones included.
    PVirtualNode GetFirstSelected() const;
    PVirtualNode GetNextSelected(PVirtualNode Node) const;

    // --- check boxes: type and state as stored; the tree adds the events and the rules between nodes ---
    vt::TCheckType CheckType(PVirtualNode Node) const;
    void SetCheckType(PVirtualNode Node, vt::TCheckType Value);
    vt::TCheckState CheckState(PVirtualNode Node) const;
    void SetCheckState(PVirtualNode Node, vt::TCheckState Value);
    // The nodes in that state, in full order.
    PVirtualNode GetFirstChecked(vt::TCheckState State = vt::TCheckState::csCheckedNormal) const;
    PVirtualNode GetNextChecked(PVirtualNode Node,
                                vt::TCheckState State = vt::TCheckState::csCheckedNormal) const;

    // --- sorting ---
    // Whether B, from the later of two runs, goes before A, from the earlier one.
    using TSiblingOrder = std::function<bool(PVirtualNode A, PVirtualNode B)>;
    // Sorts the children of each of Parents (nullptr: the top level), and with Recursive every sibling
    // list below them, by a bottom-up merge: equal nodes keep their order, and since BFirst only picks
    // between two run heads, whatever it answers leaves each list a permutation of itself. Changes
    // are refused meanwhile ("OnCompareNodes"); the listener hears of the whole sort once.
    void SortChildren(const std::vector<PVirtualNode>& Parents, bool Recursive, const TSiblingOrder& BFirst);

    // The work that refuses changes now (see TBusyScope); nullptr when none runs.
    const char* BusyWith() const { return m_BusyWith; }

    // While one lives, the store refuses and reports changes: What names the work ("OnGetText").
    class TBusyScope {
    public:
        TBusyScope(const TVTNodeStore& Store, const char* What);
        ~TBusyScope();
        TBusyScope(const TBusyScope&) = delete;
        TBusyScope& operator=(const TBusyScope&) = delete;

    private:
        const TVTNodeStore& m_Store;
        const char* m_Outer;
    };

private:
    struct TChunk {
        std::uintptr_t Begin;
        std::uintptr_t End;
        quint32 SlotCount;
    };

    PVirtualNode NewNode();
    void ReleaseSlot(PVirtualNode Node);
    void AddChunk();
    void DropChunks();
    void FreeBranch(PVirtualNode Node);
    bool Refused(const char* Operation) const;
    bool RefusedNode(const char* Operation, PVirtualNode Node, bool NullAllowed) const;
    bool UnknownNode(const char* Operation, PVirtualNode Node) const;
    void StateChanged(PVirtualNode Node);
    void SortSiblings(TVirtualNode* Parent, std::vector<PVirtualNode>& Buffer, const TSiblingOrder& BFirst);
    void Report(const QString& Text) const;
    bool Batched();
    void Unlink(PVirtualNode Node);
    void Link(PVirtualNode Node, TVirtualNode* Parent, quint32 Position);
    void ShownChanged(const TVirtualNode* Parent);
    void MoveNode(PVirtualNode Source, PVirtualNode Target, vt::TVTNodeAttachMode Mode);
    bool Destination(PVirtualNode Target, vt::TVTNodeAttachMode Mode, TVirtualNode*& Parent,
                     quint32& Position) const;
    void ChangeExpanded(PVirtualNode Node, bool Value);
    void ExpandBranch(PVirtualNode Node, bool Value, const char* What);
    TVirtualNode* Owner(PVirtualNode Parent) const;
    PVirtualNode Outside(TVirtualNode* Parent) const;
    bool IsListed(const TVirtualNode* Parent) const;
    const std::vector<PVirtualNode>& ShownChildren(const TVirtualNode* Parent) const;
    int ShownBefore(const TVirtualNode* Parent, quint32 Position) const;
    PVirtualNode NextShownSibling(PVirtualNode Node) const;
    PVirtualNode PreviousShownSibling(PVirtualNode Node) const;
    PVirtualNode NextAfterBranch(PVirtualNode Node) const;
    PVirtualNode VisibilityBreak(PVirtualNode Node, bool& Collapsed) const;
    PVirtualNode LastShownDescendant(PVirtualNode Node) const;

    TVTNodeStoreListener* m_Listener;
    const QObject* m_Owner;
    mutable TVirtualNode m_Root;

    const TVTNodeDataType* m_DataType = nullptr;
    std::size_t m_PayloadOffset = 0;
    std::size_t m_SlotSize = 0;
    std::size_t m_SlotAlignment = 0;
    std::vector<TChunk> m_Chunks;
    quint32 m_SlotsAllocated = 0;
    PVirtualNode m_FreeSlots = nullptr;

    quint64 m_NextSerial = 1;
    int m_TotalCount = 0;
    int m_SelectedCount = 0;
    int m_UpdateCount = 0;
    bool m_ResetPending = false;
    int m_DefaultNodeHeight = 18;
    int m_OwnHeightCount = 0;

    mutable bool m_AbsoluteDirty = false;
    mutable bool m_VisibleCountDirty = false;
    mutable int m_VisibleCount = 0;
    // The shown children of parents that hide some; built when asked for, dropped on change.
    mutable std::unordered_map<const TVirtualNode*, std::vector<PVirtualNode>> m_ShownChildren;
    mutable const char* m_BusyWith = nullptr;
};

} // namespace korvanta
