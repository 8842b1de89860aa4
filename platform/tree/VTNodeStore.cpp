/*
 * Keeps a tree's nodes: their records, order and states, and the numbering that turns shown nodes
 * into rows. Records live in slots cut from chunks, and FParent, FIndex and FChildren link them
 * under m_Root. A structural change passes the guards, announces itself to the listener with rows
 * taken from the old state, alters the links and then reports its end. Between BeginUpdate and
 * EndUpdate a single reset replaces these row reports. Shown lists, the visible count and absolute
 * indexes are caches, dropped by a change and rebuilt on demand.
 */
#include "tree/VTNodeStore.h"

#include "runtime/ProtocolManager.h"

#include <algorithm>
#include <array>

namespace korvanta {

using vt::TVirtualNodeState;
using vt::TVTNodeAttachMode;

namespace {

// Chunks start small, since most trees hold a handful of nodes, and double up to this many slots.
constexpr quint32 NodeStoreFirstChunkSlots = 16;
// A new chunk is as large as all slots before it together, so sizes run 16, 16, 32, 64 and on
// until this cap.
constexpr quint32 NodeStoreLargestChunkSlots = 4096;

// Alignment must not be 0. A Value of 13 with Alignment 8 gives (13 + 7) / 8 * 8 = 16.
constexpr std::size_t NodeStoreRoundUp(std::size_t Value, std::size_t Alignment) {
    return (Value + Alignment - 1) / Alignment * Alignment;
}

} // namespace

TVTNodeStore::TVTNodeStore(TVTNodeStoreListener* Listener, const QObject* Owner)
    : m_Listener(Listener), m_Owner(Owner) {
    // Gives the slots their size and alignment, which AddChunk needs before the first node.
    // nullptr means nodes without a payload.
    SetNodeDataType(nullptr);
}

TVTNodeStore::~TVTNodeStore() {
    // The listener still gets FreeNode for each node here, last branch first. The chunks go after
    // that, since freeing a node writes to its slot.
    std::vector<PVirtualNode> children = std::move(m_Root.FChildren);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        FreeBranch(*it);
    DropChunks();
}

// --- node records and slots ---

bool TVTNodeStore::SetNodeDataType(const TVTNodeDataType* Type) {
    // Slot size and payload offset are the same for all nodes, so the type can change only while
    // there are none.
    if (m_TotalCount != 0) {
        Report(QStringLiteral("%1.SetNodeDataType... refused: the tree still has nodes").arg(ReportName()));
        return false;
    }
    // Has to come before the new sizes are set: the chunks are walked and freed with the slot size
    // and alignment they were allocated with.
    DropChunks();
    m_DataType = Type;
    const std::size_t alignment = Type ? Type->Alignment : 1;
    // The payload lies behind the node in the same slot. If a node took 104 bytes, a payload of 20
    // bytes aligned to 16 would start at 112, and the slot would grow from 132 to 144 so that the
    // next one is aligned too.
    m_PayloadOffset = NodeStoreRoundUp(sizeof(TVirtualNode), alignment);
    m_SlotAlignment = std::max(alignof(TVirtualNode), alignment);
    m_SlotSize = NodeStoreRoundUp(m_PayloadOffset + (Type ? Type->Size : 0), m_SlotAlignment);
    return true;
}

void TVTNodeStore::AddChunk() {
    const quint32 count = m_SlotsAllocated == 0 ? NodeStoreFirstChunkSlots
                                                : std::min(m_SlotsAllocated, NodeStoreLargestChunkSlots);
    auto* begin = static_cast<char*>(::operator new(count* m_SlotSize, std::align_val_t(m_SlotAlignment)));
    // Every slot's node is constructed once here and destroyed in DropChunks; in between a free slot
    // is a node with serial 0, so IsValidNode can read any slot.
    for (quint32 i = count; i-- > 0;) {
        // Slots are pushed from the last to the first, so the free list hands them out in address
        // order. While a slot is free, FParent is the link to the next free one.
        auto* node = ::new (begin + i * m_SlotSize) TVirtualNode();
        node->FParent = m_FreeSlots;
        m_FreeSlots = node;
    }
    const TChunk chunk{reinterpret_cast<std::uintptr_t>(begin),
                       reinterpret_cast<std::uintptr_t>(begin) + count * m_SlotSize, count};
    // The chunks stay sorted by address, because IsValidNode finds a chunk by binary search.
    m_Chunks.insert(std::upper_bound(m_Chunks.begin(), m_Chunks.end(), chunk,
                                     [](const TChunk& a, const TChunk& b) { return a.Begin < b.Begin; }),
                    chunk);
    m_SlotsAllocated += count;
}

void TVTNodeStore::DropChunks() {
    // Only the node part of a slot is destroyed here. Payloads must already be gone, which
    // ReleaseSlot sees to for each freed node.
    for (const TChunk& chunk : m_Chunks) {
        for (quint32 i = 0; i < chunk.SlotCount; ++i)
            reinterpret_cast<TVirtualNode*>(chunk.Begin + i * m_SlotSize)->~TVirtualNode();
        ::operator delete(reinterpret_cast<void*>(chunk.Begin), std::align_val_t(m_SlotAlignment));
    }
    m_Chunks.clear();
    m_SlotsAllocated = 0;
    m_FreeSlots = nullptr;
}

// Takes a slot and resets it. The node is neither linked nor counted yet; InsertNode does both.
PVirtualNode TVTNodeStore::NewNode() {
    if (!m_FreeSlots)
        AddChunk();
    PVirtualNode node = m_FreeSlots;
    // The slot is still at the head of the free list here, so a payload constructor that throws
    // does not lose it.
    if (m_DataType) {
        m_DataType->Construct(reinterpret_cast<char*>(node) + m_PayloadOffset);
    }
    m_FreeSlots = node->FParent;
    node->FParent = nullptr;
    // A reused slot still holds values of its last node, so the fields are set again rather than
    // relied on.
    node->FStates = TVirtualNodeState::vsVisible;
    node->FIndex = 0;
    node->FHiddenChildCount = 0;
    node->FNodeHeight = 0;
    node->FCheckType = 0;
    node->FCheckState = 0;
    // Serials go on counting when slots are reused or chunks dropped. A pointer kept together with
    // its serial can thus be told from a later node at the same address.
    node->FSerial = m_NextSerial++;
    return node;
}

// Ends the payload and returns the slot to the free list. The node must already be out of its
// parent's list.
void TVTNodeStore::ReleaseSlot(PVirtualNode Node) {
    if (m_DataType)
        m_DataType->Destroy(reinterpret_cast<char*>(Node) + m_PayloadOffset);
    if (Node->FNodeHeight != 0)
        --m_OwnHeightCount;
    // The cache is keyed by address: an entry left behind would be taken for the children of the
    // next node in this slot.
    if (!m_ShownChildren.empty())
        m_ShownChildren.erase(Node);
    // The swap gives the list's memory back, while clear() would keep its capacity in the free
    // slot.
    std::vector<PVirtualNode>().swap(Node->FChildren);
    // Serial 0 marks the slot as free for IsValidNode.
    Node->FSerial = 0;
    Node->FStates = {};
    Node->FParent = m_FreeSlots;
    m_FreeSlots = Node;
}

// Frees a branch that is no longer linked into the tree: children before their parent, the last
// child first, each after the listener's FreeNode.
void TVTNodeStore::FreeBranch(PVirtualNode Node) {
    // Structural calls from the listener's FreeNode are refused, since the lists below hold plain
    // pointers to nodes that must stay where they are.
    TBusyScope busy(*this, "OnFreeNode");
    // An explicit stack replaces recursion, so a very deep branch cannot exhaust the call stack.
    std::vector<PVirtualNode> order;
    std::vector<PVirtualNode> pending{Node};
    while (!pending.empty()) {
        PVirtualNode node = pending.back();
        pending.pop_back();
        order.push_back(node);
        // Pushed in reverse so that the first child is popped next. A node A with children B and C
        // is listed as A, B, C and freed as C, B, A.
        pending.insert(pending.end(), node->FChildren.rbegin(), node->FChildren.rend());
    }
    // Pre-order backwards: every branch before its root, siblings from the last.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        PVirtualNode node = *it;
        // The children are already freed at this point, so the listener must not find them through
        // their parent.
        node->FChildren.clear();
        // From here on IsValidNode answers false for the node, also during its own FreeNode call.
        node->FStates |= TVirtualNodeState::vsDeleting;
        if (node->FStates & TVirtualNodeState::vsSelected)
            --m_SelectedCount;
        if (m_Listener)
            m_Listener->FreeNode(node);
        // The payload ends only after FreeNode, so the listener can still read it there.
        ReleaseSlot(node);
        --m_TotalCount;
    }
}

// Judges the address first and reads the node only once the address is known to be the start of a
// slot, so a stale or foreign pointer is not followed.
bool TVTNodeStore::IsValidNode(PVirtualNode Node) const {
    if (!Node)
        return false;
    const auto address = reinterpret_cast<std::uintptr_t>(Node);
    // Finds the first chunk that begins after the address; the one before it is the only chunk
    // that can contain it.
    auto it = std::upper_bound(m_Chunks.begin(), m_Chunks.end(), address,
                               [](std::uintptr_t a, const TChunk& chunk) { return a < chunk.Begin; });
    if (it == m_Chunks.begin())
        return false;
    --it;
    // With slots of 96 bytes, an offset of 192 is the start of a slot and 200 is not.
    if (address >= it->End || (address - it->Begin) % m_SlotSize != 0)
        return false;
    return Node->FSerial != 0 && !(Node->FStates & TVirtualNodeState::vsDeleting);
}

bool TVTNodeStore::IsValidNode(PVirtualNode Node, quint64 Serial) const {
    // The serial also rules out a newer node that has taken over a freed node's slot.
    return IsValidNode(Node) && Node->FSerial == Serial;
}

// --- reports and guards ---

QString TVTNodeStore::ReportName() const {
    if (!m_Owner)
        return QStringLiteral("TVTNodeStore");
    const QString className = QString::fromLatin1(m_Owner->metaObject()->className());
    // "korvanta::TBaseVirtualTree" becomes "TBaseVirtualTree". Without a colon lastIndexOf gives
    // -1, and the name is kept from position 0.
    return className.mid(className.lastIndexOf(QLatin1Char(':')) + 1);
}

void TVTNodeStore::Report(const QString& Text) const {
    ProtocolManager().SendToMainThread(ptError, Text);
}

bool TVTNodeStore::Refused(const char* Operation) const {
    // m_BusyWith names the callback or walk in progress, as set by TBusyScope.
    if (!m_BusyWith)
        return false;
    Report(QStringLiteral("%1.%2... refused while %3 runs")
               .arg(ReportName(), QLatin1String(Operation), QLatin1String(m_BusyWith)));
    return true;
}

bool TVTNodeStore::RefusedNode(const char* Operation, PVirtualNode Node, bool NullAllowed) const {
    if (Refused(Operation))
        return true;
    // Null passes only where the caller lets it stand for the top level or the whole tree.
    return (Node || !NullAllowed) && UnknownNode(Operation, Node);
}

bool TVTNodeStore::UnknownNode(const char* Operation, PVirtualNode Node) const {
    // Does not look at m_BusyWith. The selection and check box setters call this directly, as they
    // leave the structure alone and may run inside a callback.
    if (IsValidNode(Node))
        return false;
    Report(QStringLiteral("%1.%2... refused: the node is not one of this tree's")
               .arg(ReportName(), QLatin1String(Operation)));
    return true;
}

TVTNodeStore::TBusyScope::TBusyScope(const TVTNodeStore& Store, const char* What)
    : m_Store(Store), m_Outer(Store.m_BusyWith) {
    // The outer name comes back in the destructor, so the end of a nested scope does not lift the
    // guard of the outer one.
    m_Store.m_BusyWith = What;
}

TVTNodeStore::TBusyScope::~TBusyScope() {
    m_Store.m_BusyWith = m_Outer;
}

// --- update brackets ---

void TVTNodeStore::BeginUpdate() {
    ++m_UpdateCount;
}

void TVTNodeStore::EndUpdate() {
    // A surplus EndUpdate is ignored, which keeps the count from leaving zero the wrong way.
    if (m_UpdateCount == 0)
        return;
    // Only the outermost bracket ends the reset, and an update in which nothing announced a change
    // ends silently.
    if (--m_UpdateCount == 0 && m_ResetPending) {
        // Cleared before the call, so that changes the listener makes in ResetDone are reported on
        // their own again.
        m_ResetPending = false;
        if (m_Listener)
            m_Listener->ResetDone();
    }
}

// Called right before a change: inside an update the first change announces the reset and the
// change itself is not reported row by row.
bool TVTNodeStore::Batched() {
    // Callers test this before asking whether the place is listed. In the other order a change to
    // an unlisted place would skip the call, and the reset would not be announced before the data
    // changes.
    if (m_UpdateCount == 0)
        return false;
    if (!m_ResetPending) {
        m_ResetPending = true;
        if (m_Listener)
            m_Listener->AboutToReset();
    }
    return true;
}

// --- structure ---

TVirtualNode* TVTNodeStore::Owner(PVirtualNode Parent) const {
    // Callers name the top level with null, while the links use m_Root. Outside turns it back
    // before the listener sees it.
    return Parent ? Parent : &m_Root;
}

PVirtualNode TVTNodeStore::Outside(TVirtualNode* Parent) const {
    return Parent == &m_Root ? nullptr : Parent;
}

void TVTNodeStore::ShownChanged(const TVirtualNode* Parent) {
    // Has to follow each change to a parent's child list, its order or a child's visibility, or
    // the cached rows would describe the old state.
    m_VisibleCountDirty = true;
    if (!m_ShownChildren.empty())
        m_ShownChildren.erase(Parent);
}

void TVTNodeStore::Link(PVirtualNode Node, TVirtualNode* Parent, quint32 Position) {
    auto& children = Parent->FChildren;
    // Position may be anything from 0 to the number of children, which appends.
    children.insert(children.begin() + Position, Node);
    Node->FParent = Parent;
    // Siblings before Position keep their index, so appending numbers one node while inserting at
    // the front renumbers them all.
    for (quint32 i = Position; i < children.size(); ++i)
        children[i]->FIndex = i;
    // The count must match the children without vsVisible exactly: ShownChildren takes 0 to mean
    // that the full list can serve as the shown one.
    if (!(Node->FStates & TVirtualNodeState::vsVisible))
        ++Parent->FHiddenChildCount;
    m_AbsoluteDirty = true;
    ShownChanged(Parent);
}

void TVTNodeStore::Unlink(PVirtualNode Node) {
    // The node itself keeps its old FParent and FIndex; on a move Link sets them anew.
    TVirtualNode* parent = Node->FParent;
    auto& children = parent->FChildren;
    children.erase(children.begin() + Node->FIndex);
    for (quint32 i = Node->FIndex; i < children.size(); ++i)
        children[i]->FIndex = i;
    if (!(Node->FStates & TVirtualNodeState::vsVisible))
        --parent->FHiddenChildCount;
    m_AbsoluteDirty = true;
    ShownChanged(parent);
}

bool TVTNodeStore::Destination(PVirtualNode Target, TVTNodeAttachMode Mode, TVirtualNode*& Parent,
                               quint32& Position) const {
    // The position refers to the child list as it is now. When a node moves within one parent,
    // MoveNode corrects it after taking the node out.
    switch (Mode) {
    case TVTNodeAttachMode::amInsertBefore:
    case TVTNodeAttachMode::amInsertAfter:
        // The top level has no siblings, so these modes need a node.
        if (!Target)
            return false;
        Parent = Target->FParent;
        // Inserting after a node with index 2 gives position 3.
        Position = Target->FIndex + (Mode == TVTNodeAttachMode::amInsertAfter ? 1 : 0);
        return true;
    case TVTNodeAttachMode::amAddChildFirst:
        Parent = Owner(Target);
        Position = 0;
        return true;
    case TVTNodeAttachMode::amAddChildLast:
        Parent = Owner(Target);
        Position = quint32(Parent->FChildren.size());
        return true;
    case TVTNodeAttachMode::amNoWhere:
        break;
    }
    return false;
}

PVirtualNode TVTNodeStore::AddChild(PVirtualNode Parent) {
    return InsertNode(Parent, TVTNodeAttachMode::amAddChildLast);
}

PVirtualNode TVTNodeStore::InsertNode(PVirtualNode Node, TVTNodeAttachMode Mode) {
    // In the child modes a null Node means the top level; the other modes need a node of this
    // tree.
    const bool childMode =
        Mode == TVTNodeAttachMode::amAddChildFirst || Mode == TVTNodeAttachMode::amAddChildLast;
    if (Mode == TVTNodeAttachMode::amNoWhere || RefusedNode("InsertNode", Node, childMode))
        return nullptr;
    TVirtualNode* parent = nullptr;
    quint32 position = 0;
    if (!Destination(Node, Mode, parent, position))
        return nullptr;
    PVirtualNode node = NewNode();
    const bool listed = IsListed(parent);
    TVTNodeStoreListener* listener = !Batched() && listed ? m_Listener : nullptr;
    // A new node is visible, so its row is the number of shown siblings before Position.
    const int row = listener ? ShownBefore(parent, position) : 0;
    if (listener)
        listener->NodesAboutToBeInserted(Outside(parent), row, row);
    Link(node, parent, position);
    // Counted before the listener hears of the end, so that it finds the total already right.
    ++m_TotalCount;
    if (listener)
        listener->NodesInserted(Outside(parent), row, row);
    return node;
}

void TVTNodeStore::DeleteNode(PVirtualNode Node) {
    if (RefusedNode("DeleteNode", Node, false))
        return;
    TVirtualNode* parent = Node->FParent;
    const bool listed = IsVisibleBranch(Node);
    TVTNodeStoreListener* listener = !Batched() && listed ? m_Listener : nullptr;
    if (listener) {
        // Must be read while the node is still linked.
        const int row = VisibleRow(Node);
        listener->NodesAboutToBeRemoved(Outside(parent), row, row);
    }
    Unlink(Node);
    if (listener)
        listener->NodesRemoved();
    // Freed last, when the links are gone and the removal has been reported, so FreeNode meets a
    // tree that no longer contains the branch.
    FreeBranch(Node);
}

void TVTNodeStore::DeleteChildren(PVirtualNode Node) {
    if (!Node) {
        Clear();
        return;
    }
    if (RefusedNode("DeleteChildren", Node, false) || Node->FChildren.empty())
        return;
    // Only shown children are rows: of five children with two hidden, rows 0 to 2 are reported.
    const int shown = IsVisibleBranch(Node) ? VisibleChildCount(Node) : 0;
    TVTNodeStoreListener* listener = !Batched() && shown > 0 ? m_Listener : nullptr;
    if (listener)
        listener->NodesAboutToBeRemoved(Node, 0, shown - 1);
    // Taking the whole list at once saves the renumbering that an Unlink per child would cost. The
    // hidden count has to go to 0 with it.
    std::vector<PVirtualNode> children = std::move(Node->FChildren);
    Node->FChildren.clear();
    Node->FHiddenChildCount = 0;
    m_AbsoluteDirty = true;
    ShownChanged(Node);
    if (listener)
        listener->NodesRemoved();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        FreeBranch(*it);
}

void TVTNodeStore::Clear() {
    if (Refused("Clear"))
        return;
    // Nothing to report, but chunks may remain from nodes deleted one by one.
    if (m_TotalCount == 0) {
        DropChunks();
        return;
    }
    // Inside an update Batched has already announced the reset and EndUpdate will end it, so no
    // second pair is sent.
    TVTNodeStoreListener* listener = !Batched() ? m_Listener : nullptr;
    if (listener)
        listener->AboutToReset();
    std::vector<PVirtualNode> children = std::move(m_Root.FChildren);
    m_Root.FChildren.clear();
    m_Root.FHiddenChildCount = 0;
    m_ShownChildren.clear();
    m_AbsoluteDirty = true;
    m_VisibleCountDirty = true;
    // Freed inside the reset: at its end the tree shows its focus again, and a focused node that was
    // only taken out would become the view's current index after its record went.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        FreeBranch(*it);
    if (listener)
        listener->ResetDone();
    DropChunks();
}

void TVTNodeStore::MoveTo(PVirtualNode Source, PVirtualNode Target, TVTNodeAttachMode Mode,
                          bool ChildrenOnly) {
    const bool childMode =
        Mode == TVTNodeAttachMode::amAddChildFirst || Mode == TVTNodeAttachMode::amAddChildLast;
    if (Mode == TVTNodeAttachMode::amNoWhere || RefusedNode("MoveTo", Source, false) ||
        RefusedNode("MoveTo", Target, childMode))
        return;
    if (!ChildrenOnly) {
        MoveNode(Source, Target, Mode);
        return;
    }
    // The children are there already. With the sibling modes Target may be Source, and its
    // children then become its siblings.
    if (Target == Source && childMode)
        return;
    if (HasAsParent(Target, Source)) {
        Report(QStringLiteral("%1.MoveTo... refused: the target lies in the moved branch").arg(ReportName()));
        return;
    }
    // A copy, because each MoveNode takes a child out of the original list.
    const std::vector<PVirtualNode> children = Source->FChildren;
    PVirtualNode previous = nullptr;
    for (PVirtualNode child : children) {
        // Only the first child uses Mode; each later one follows its predecessor. Repeating
        // amAddChildFirst would turn a, b, c into c, b, a.
        if (previous)
            MoveNode(child, previous, TVTNodeAttachMode::amInsertAfter);
        else
            MoveNode(child, Target, Mode);
        previous = child;
    }
}

void TVTNodeStore::MoveNode(PVirtualNode Source, PVirtualNode Target, TVTNodeAttachMode Mode) {
    if (Target == Source)
        return;
    // Such a move would make the branch its own ancestor and cut it off from the root.
    if (HasAsParent(Target, Source)) {
        Report(QStringLiteral("%1.MoveTo... refused: the target lies in the moved branch").arg(ReportName()));
        return;
    }
    TVirtualNode* parent = nullptr;
    quint32 position = 0;
    if (!Destination(Target, Mode, parent, position))
        return;
    TVirtualNode* oldParent = Source->FParent;
    const quint32 oldIndex = Source->FIndex;
    // The gaps right before and right after the node are where it already is: for index 2,
    // positions 2 and 3 change nothing.
    if (parent == oldParent && (position == oldIndex || position == oldIndex + 1))
        return;

    // Rows leave, arrive or move depending on which of the two places is shown.
    const bool shown = bool(Source->FStates & TVirtualNodeState::vsVisible);
    // A hidden node has no row in either place, so its move goes unreported.
    const bool fromListed = shown && IsListed(oldParent);
    const bool toListed = shown && IsListed(parent);
    TVTNodeStoreListener* listener = !Batched() ? m_Listener : nullptr;
    // Both rows count with the node still in its old place, the numbering Qt's beginMoveRows works
    // with.
    const int sourceRow = fromListed ? VisibleRow(Source) : -1;
    const int destinationRow = toListed ? ShownBefore(parent, position) : -1;
    enum class TRowChange { None, Move, Remove, Insert } change = TRowChange::None;
    if (listener) {
        if (fromListed && toListed) {
            // Hidden siblings in between: the rows stay where they are.
            if (parent != oldParent || (destinationRow != sourceRow && destinationRow != sourceRow + 1)) {
                listener->NodeAboutToBeMoved(Outside(oldParent), sourceRow, Outside(parent), destinationRow);
                change = TRowChange::Move;
            }
        } else if (fromListed) {
            listener->NodesAboutToBeRemoved(Outside(oldParent), sourceRow, sourceRow);
            change = TRowChange::Remove;
        } else if (toListed) {
            listener->NodesAboutToBeInserted(Outside(parent), destinationRow, destinationRow);
            change = TRowChange::Insert;
        }
    }
    Unlink(Source);
    // Taking the node out moved later siblings down by one: from index 1 to position 4 it is
    // linked at 3.
    if (parent == oldParent && position > oldIndex)
        --position;
    Link(Source, parent, position);
    // The closing call must match the announcement made before the move.
    switch (change) {
    case TRowChange::Move:
        listener->NodeMoved();
        break;
    case TRowChange::Remove:
        listener->NodesRemoved();
        break;
    case TRowChange::Insert:
        listener->NodesInserted(Outside(parent), destinationRow, destinationRow);
        break;
    case TRowChange::None:
        break;
    }
}

// --- full order ---

PVirtualNode TVTNodeStore::GetFirst() const {
    return m_Root.FChildren.empty() ? nullptr : m_Root.FChildren.front();
}

PVirtualNode TVTNodeStore::NextAfterBranch(PVirtualNode Node) const {
    // Climbs until a node on the way up has a next sibling, which is the first node after the
    // whole branch in full order.
    for (PVirtualNode node = Node; node; node = node->Parent()) {
        const auto& siblings = node->FParent->FChildren;
        if (node->FIndex + 1 < siblings.size())
            return siblings[node->FIndex + 1];
    }
    return nullptr;
}

PVirtualNode TVTNodeStore::GetNext(PVirtualNode Node) const {
    if (!Node)
        return nullptr;
    // Full order puts a node before its children and takes in hidden nodes and those under
    // collapsed parents.
    if (!Node->FChildren.empty())
        return Node->FChildren.front();
    return NextAfterBranch(Node);
}

PVirtualNode TVTNodeStore::GetLast() const {
    PVirtualNode node = GetLastChild(nullptr);
    while (node && !node->FChildren.empty())
        node = node->FChildren.back();
    return node;
}

PVirtualNode TVTNodeStore::GetPrevious(PVirtualNode Node) const {
    if (!Node)
        return nullptr;
    // Before a first child comes its parent, or null at the top level. Otherwise it is the deepest
    // last node of the previous sibling's branch.
    if (Node->FIndex == 0)
        return Node->Parent();
    PVirtualNode node = Node->FParent->FChildren[Node->FIndex - 1];
    while (!node->FChildren.empty())
        node = node->FChildren.back();
    return node;
}

PVirtualNode TVTNodeStore::GetFirstChild(PVirtualNode Node) const {
    const auto& children = Owner(Node)->FChildren;
    return children.empty() ? nullptr : children.front();
}

PVirtualNode TVTNodeStore::GetLastChild(PVirtualNode Node) const {
    const auto& children = Owner(Node)->FChildren;
    return children.empty() ? nullptr : children.back();
}

PVirtualNode TVTNodeStore::GetNextSibling(PVirtualNode Node) const {
    if (!Node)
        return nullptr;
    const auto& siblings = Node->FParent->FChildren;
    return Node->FIndex + 1 < siblings.size() ? siblings[Node->FIndex + 1] : nullptr;
}

PVirtualNode TVTNodeStore::GetPreviousSibling(PVirtualNode Node) const {
    if (!Node || Node->FIndex == 0)
        return nullptr;
    return Node->FParent->FChildren[Node->FIndex - 1];
}

int TVTNodeStore::GetNodeLevel(PVirtualNode Node) const {
    // Null gives -1, a top-level node 0, its children 1.
    if (!Node)
        return -1;
    int level = 0;
    for (PVirtualNode parent = Node->Parent(); parent; parent = parent->Parent())
        ++level;
    return level;
}

bool TVTNodeStore::HasAsParent(PVirtualNode Node, PVirtualNode PotentialParent) const {
    if (!Node || !PotentialParent)
        return false;
    // A node is not its own parent here, so callers that must rule that out test it separately.
    for (PVirtualNode parent = Node->Parent(); parent; parent = parent->Parent())
        if (parent == PotentialParent)
            return true;
    return false;
}

int TVTNodeStore::AbsoluteIndex(PVirtualNode Node) const {
    if (!Node)
        return -1;
    // Numbers the whole tree on the first question after a change, so a run of insertions costs
    // only a flag each.
    if (m_AbsoluteDirty) {
        quint32 index = 0;
        for (PVirtualNode node = GetFirst(); node; node = GetNext(node))
            node->FAbsoluteIndex = index++;
        m_AbsoluteDirty = false;
    }
    return int(Node->FAbsoluteIndex);
}

// --- shown rows ---

bool TVTNodeStore::IsVisibleBranch(PVirtualNode Node) const {
    // Looks at vsVisible alone up the chain. Expansion plays no part, as children of collapsed
    // nodes are rows as well. Null gives true.
    for (PVirtualNode node = Node; node; node = node->Parent())
        if (!(node->FStates & TVirtualNodeState::vsVisible))
            return false;
    return true;
}

bool TVTNodeStore::IsListed(const TVirtualNode* Parent) const {
    // The root is listed whatever its own states say.
    return Parent == &m_Root || IsVisibleBranch(const_cast<PVirtualNode>(Parent));
}

const std::vector<PVirtualNode>& TVTNodeStore::ShownChildren(const TVirtualNode* Parent) const {
    // Without hidden children the list itself serves, with neither copy nor cache entry.
    if (Parent->FHiddenChildCount == 0)
        return Parent->FChildren;
    // An existing entry is used as it stands, since ShownChanged erases it on a change. The
    // returned reference must not be kept across such a change.
    auto [it, added] = m_ShownChildren.try_emplace(Parent);
    if (added) {
        std::vector<PVirtualNode>& shown = it->second;
        shown.reserve(Parent->FChildren.size() - Parent->FHiddenChildCount);
        for (PVirtualNode child : Parent->FChildren) {
            if (child->FStates & TVirtualNodeState::vsVisible) {
                // The row is written only here, so it is current only while the parent's list is
                // cached.
                child->FVisibleRow = quint32(shown.size());
                shown.push_back(child);
            }
        }
    }
    return it->second;
}

int TVTNodeStore::ShownBefore(const TVirtualNode* Parent, quint32 Position) const {
    if (Parent->FHiddenChildCount == 0)
        return int(Position);
    const auto& shown = ShownChildren(Parent);
    // The shown list is ordered by FIndex. With children 0 to 4 of which 1 and 2 are hidden, it
    // holds 0, 3 and 4, so Position 3 gives row 1.
    return int(std::lower_bound(shown.begin(), shown.end(), Position,
                                [](PVirtualNode node, quint32 position) { return node->FIndex < position; }) -
               shown.begin());
}

int TVTNodeStore::VisibleChildCount(PVirtualNode Parent) const {
    return int(ShownChildren(Owner(Parent)).size());
}

PVirtualNode TVTNodeStore::VisibleChild(PVirtualNode Parent, int Row) const {
    const auto& shown = ShownChildren(Owner(Parent));
    // A row out of range answers null, from which the model makes an invalid index.
    return Row >= 0 && Row < int(shown.size()) ? shown[Row] : nullptr;
}

int TVTNodeStore::VisibleRow(PVirtualNode Node) const {
    if (!Node || !(Node->FStates & TVirtualNodeState::vsVisible))
        return -1;
    // With no hidden siblings, index and row are the same.
    if (Node->FParent->FHiddenChildCount == 0)
        return int(Node->FIndex);
    // Called for its side effect: it fills in FVisibleRow if the list is not cached.
    ShownChildren(Node->FParent);
    return int(Node->FVisibleRow);
}

PVirtualNode TVTNodeStore::NextShownSibling(PVirtualNode Node) const {
    const TVirtualNode* parent = Node->FParent;
    const auto& shown = ShownChildren(parent);
    if (parent->FHiddenChildCount == 0)
        return Node->FIndex + 1 < shown.size() ? shown[Node->FIndex + 1] : nullptr;
    // Searches by FIndex because Node may be hidden and so absent from the list. From a hidden
    // node 1 among shown 0 and 2, the search finds 2.
    auto it = std::upper_bound(shown.begin(), shown.end(), Node->FIndex,
                               [](quint32 index, PVirtualNode node) { return index < node->FIndex; });
    return it == shown.end() ? nullptr : *it;
}

PVirtualNode TVTNodeStore::PreviousShownSibling(PVirtualNode Node) const {
    const TVirtualNode* parent = Node->FParent;
    const auto& shown = ShownChildren(parent);
    if (parent->FHiddenChildCount == 0)
        return Node->FIndex > 0 ? shown[Node->FIndex - 1] : nullptr;
    // Finds the first shown node that does not lie before Node; the entry ahead of it is the
    // answer.
    auto it = std::lower_bound(shown.begin(), shown.end(), Node->FIndex,
                               [](PVirtualNode node, quint32 index) { return node->FIndex < index; });
    return it == shown.begin() ? nullptr : *(it - 1);
}

PVirtualNode TVTNodeStore::LastShownDescendant(PVirtualNode Node) const {
    // Goes down through the last shown child while nodes are expanded, and stops at one whose
    // children are all hidden.
    while (Node->FStates & TVirtualNodeState::vsExpanded) {
        const auto& shown = ShownChildren(Node);
        if (shown.empty())
            break;
        Node = shown.back();
    }
    return Node;
}

// --- visible order ---

bool TVTNodeStore::FullyVisible(PVirtualNode Node) const {
    if (!Node || !(Node->FStates & TVirtualNodeState::vsVisible))
        return false;
    // Only the parents have to be expanded; a collapsed node is itself visible.
    for (PVirtualNode parent = Node->Parent(); parent; parent = parent->Parent())
        if (!(parent->FStates & TVirtualNodeState::vsVisible) ||
            !(parent->FStates & TVirtualNodeState::vsExpanded))
            return false;
    return true;
}

// The topmost node on the way down to Node that keeps Node out of visible order: a hidden node
// (Node itself included), or a collapsed parent (Collapsed). nullptr when Node is fully visible.
PVirtualNode TVTNodeStore::VisibilityBreak(PVirtualNode Node, bool& Collapsed) const {
    std::vector<PVirtualNode> path;
    for (PVirtualNode node = Node; node; node = node->Parent())
        path.push_back(node);
    // The path was collected from Node upwards, so reading it backwards meets the topmost obstacle
    // first.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (!((*it)->FStates & TVirtualNodeState::vsVisible)) {
            Collapsed = false;
            return *it;
        }
        // Node's own collapsed state hides its children, not Node.
        if (*it != Node && !((*it)->FStates & TVirtualNodeState::vsExpanded)) {
            Collapsed = true;
            return *it;
        }
    }
    return nullptr;
}

PVirtualNode TVTNodeStore::GetFirstVisible() const {
    return VisibleChild(nullptr, 0);
}

PVirtualNode TVTNodeStore::GetLastVisible() const {
    const auto& shown = ShownChildren(&m_Root);
    return shown.empty() ? nullptr : LastShownDescendant(shown.back());
}

PVirtualNode TVTNodeStore::GetNextVisible(PVirtualNode Node) const {
    if (!Node)
        return nullptr;
    bool collapsed = false;
    // A node outside visible order goes on from what hides it: for one under a collapsed parent,
    // the answer is what follows that parent.
    PVirtualNode from = VisibilityBreak(Node, collapsed);
    if (!from) {
        if ((Node->FStates & TVirtualNodeState::vsExpanded) && VisibleChildCount(Node) > 0)
            return VisibleChild(Node, 0);
        from = Node;
    }
    // Every parent of `from` is shown and expanded: the next shown sibling up the chain follows.
    for (PVirtualNode node = from; node; node = node->Parent())
        if (PVirtualNode sibling = NextShownSibling(node))
            return sibling;
    return nullptr;
}

PVirtualNode TVTNodeStore::GetPreviousVisible(PVirtualNode Node) const {
    if (!Node)
        return nullptr;
    bool collapsed = false;
    PVirtualNode from = VisibilityBreak(Node, collapsed);
    // The collapsed parent is itself visible and is the nearest visible node before everything
    // inside it.
    if (from && collapsed)
        return from;
    if (!from)
        from = Node;
    if (PVirtualNode sibling = PreviousShownSibling(from))
        return LastShownDescendant(sibling);
    // With no shown sibling before it, the parent comes next, or null at the top level.
    return from->Parent();
}

int TVTNodeStore::VisibleCount() const {
    // Counted with a stack in no particular order, as only the sum matters. The result holds until
    // a shown list or an expansion changes.
    if (m_VisibleCountDirty) {
        int count = 0;
        std::vector<const TVirtualNode*> pending{&m_Root};
        while (!pending.empty()) {
            const TVirtualNode* parent = pending.back();
            pending.pop_back();
            for (PVirtualNode child : ShownChildren(parent)) {
                ++count;
                // Nodes under a collapsed parent are not counted, although they are rows of the
                // model.
                if ((child->FStates & TVirtualNodeState::vsExpanded) && !child->FChildren.empty())
                    pending.push_back(child);
            }
        }
        m_VisibleCount = count;
        m_VisibleCountDirty = false;
    }
    return m_VisibleCount;
}

// --- states ---

bool TVTNodeStore::Expanded(PVirtualNode Node) const {
    return Node && (Node->FStates & TVirtualNodeState::vsExpanded);
}

void TVTNodeStore::ChangeExpanded(PVirtualNode Node, bool Value) {
    // Called only to announce the reset. The rows stay the same either way, so the listener gets
    // the expansion change inside an update too.
    Batched();
    Node->FStates.setFlag(TVirtualNodeState::vsExpanded, Value);
    m_VisibleCountDirty = true;
    if (m_Listener)
        m_Listener->NodeExpansionChanged(Node);
}

bool TVTNodeStore::SetExpanded(PVirtualNode Node, bool Value) {
    if (RefusedNode("Expanded", Node, false))
        return false;
    // A node without children cannot be expanded, but it can be collapsed, since it keeps
    // vsExpanded when its children are deleted.
    if (Expanded(Node) == Value || (Value && Node->FChildren.empty()))
        return false;
    ChangeExpanded(Node, Value);
    return true;
}

// One update around the walk, so that the view lays itself out once.
void TVTNodeStore::ExpandBranch(PVirtualNode Node, bool Value, const char* What) {
    if (RefusedNode(What, Node, true))
        return;
    BeginUpdate();
    {
        // The guard keeps callbacks from changing the structure under the walk. It ends before
        // EndUpdate, so the listener's ResetDone is no longer refused.
        TBusyScope busy(*this, What);
        // Null when nothing follows the branch; the walk then runs to the end of the tree.
        const PVirtualNode end = Node ? NextAfterBranch(Node) : nullptr;
        for (PVirtualNode node = Node ? Node : GetFirst(); node && node != end; node = GetNext(node))
            if (Expanded(node) != Value && (!Value || !node->FChildren.empty()))
                ChangeExpanded(node, Value);
    }
    EndUpdate();
}

void TVTNodeStore::FullExpand(PVirtualNode Node) {
    ExpandBranch(Node, true, "FullExpand");
}

void TVTNodeStore::FullCollapse(PVirtualNode Node) {
    ExpandBranch(Node, false, "FullCollapse");
}

bool TVTNodeStore::IsVisible(PVirtualNode Node) const {
    return Node && (Node->FStates & TVirtualNodeState::vsVisible);
}

void TVTNodeStore::SetIsVisible(PVirtualNode Node, bool Value) {
    if (RefusedNode("IsVisible", Node, false) || IsVisible(Node) == Value)
        return;
    TVirtualNode* parent = Node->FParent;
    TVTNodeStoreListener* listener = !Batched() && IsListed(parent) ? m_Listener : nullptr;
    if (Value) {
        // The node is still hidden and does not count itself, so this is the row it will take.
        const int row = listener ? ShownBefore(parent, Node->FIndex) : 0;
        if (listener)
            listener->NodesAboutToBeInserted(Outside(parent), row, row);
        Node->FStates |= TVirtualNodeState::vsVisible;
        --parent->FHiddenChildCount;
        // The list may have been built a moment ago for the row above and lacks the node, so it is
        // dropped after state and count have changed.
        ShownChanged(parent);
        if (listener)
            listener->NodesInserted(Outside(parent), row, row);
    } else {
        if (listener) {
            // Must be read before the flag goes, as a hidden node has row -1.
            const int row = VisibleRow(Node);
            listener->NodesAboutToBeRemoved(Outside(parent), row, row);
        }
        Node->FStates.setFlag(TVirtualNodeState::vsVisible, false);
        ++parent->FHiddenChildCount;
        ShownChanged(parent);
        if (listener)
            listener->NodesRemoved();
    }
}

bool TVTNodeStore::IsDisabled(PVirtualNode Node) const {
    return Node && (Node->FStates & TVirtualNodeState::vsDisabled);
}

void TVTNodeStore::SetIsDisabled(PVirtualNode Node, bool Value) {
    if (RefusedNode("IsDisabled", Node, false) || IsDisabled(Node) == Value)
        return;
    Node->FStates.setFlag(TVirtualNodeState::vsDisabled, Value);
    // A pending reset covers this change, so a single notice would add nothing.
    if (m_Listener && !m_ResetPending)
        m_Listener->NodeChanged(Node);
}

int TVTNodeStore::NodeHeight(PVirtualNode Node) const {
    if (!Node)
        return 0;
    // 0 means that the node has no height of its own and follows the default, also when that
    // changes later.
    return Node->FNodeHeight != 0 ? Node->FNodeHeight : m_DefaultNodeHeight;
}

void TVTNodeStore::SetNodeHeight(PVirtualNode Node, int Value) {
    if (RefusedNode("NodeHeight", Node, false))
        return;
    // 70000 becomes 65535, and a negative value becomes 0, which returns the node to the default
    // height.
    const auto height = quint16(std::clamp(Value, 0, 0xFFFF));
    if (height == Node->FNodeHeight)
        return;
    // Counts nodes with their own height: from 0 to 20 adds 1, from 20 to 30 adds nothing, from 30
    // to 0 takes 1 away.
    m_OwnHeightCount += (height != 0) - (Node->FNodeHeight != 0);
    Node->FNodeHeight = height;
    if (m_Listener && !m_ResetPending)
        m_Listener->NodeChanged(Node);
}

void TVTNodeStore::SetDefaultNodeHeight(int Value) {
    // The lower limit of 1 keeps nodes without their own height from having none at all.
    Value = std::clamp(Value, 1, 0xFFFF);
    if (Value == m_DefaultNodeHeight)
        return;
    m_DefaultNodeHeight = Value;
    // Null stands for no single node, as the default applies to all nodes without their own
    // height.
    if (m_Listener && !m_ResetPending)
        m_Listener->NodeChanged(nullptr);
}

// --- selection ---

bool TVTNodeStore::Selected(PVirtualNode Node) const {
    return Node && (Node->FStates & TVirtualNodeState::vsSelected);
}

bool TVTNodeStore::SetSelected(PVirtualNode Node, bool Value) {
    if (UnknownNode("Selected", Node) || Selected(Node) == Value)
        return false;
    Node->FStates.setFlag(TVirtualNodeState::vsSelected, Value);
    // The count must follow the flag exactly, since GetNextSelected trusts a 0. The listener is
    // not told; the caller learns of a change from the answer.
    m_SelectedCount += Value ? 1 : -1;
    return true;
}

PVirtualNode TVTNodeStore::GetFirstSelected() const {
    PVirtualNode first = GetFirst();
    // In an empty tree first is null, and both calls answer null for it.
    return Selected(first) ? first : GetNextSelected(first);
}

PVirtualNode TVTNodeStore::GetNextSelected(PVirtualNode Node) const {
    // Saves a walk through the whole tree when nothing is selected.
    if (m_SelectedCount == 0)
        return nullptr;
    for (PVirtualNode node = GetNext(Node); node; node = GetNext(node))
        if (Selected(node))
            return node;
    return nullptr;
}

// --- check boxes ---

void TVTNodeStore::StateChanged(PVirtualNode Node) {
    if (m_Listener && !m_ResetPending)
        m_Listener->NodeChanged(Node);
}

vt::TCheckType TVTNodeStore::CheckType(PVirtualNode Node) const {
    return Node ? Node->CheckType() : vt::TCheckType::ctNone;
}

void TVTNodeStore::SetCheckType(PVirtualNode Node, vt::TCheckType Value) {
    if (UnknownNode("CheckType", Node) || CheckType(Node) == Value)
        return;
    Node->FCheckType = quint8(Value);
    StateChanged(Node);
}

vt::TCheckState TVTNodeStore::CheckState(PVirtualNode Node) const {
    return Node ? Node->CheckState() : vt::TCheckState::csUncheckedNormal;
}

void TVTNodeStore::SetCheckState(PVirtualNode Node, vt::TCheckState Value) {
    if (UnknownNode("CheckState", Node) || CheckState(Node) == Value)
        return;
    Node->FCheckState = quint8(Value);
    StateChanged(Node);
}

PVirtualNode TVTNodeStore::GetFirstChecked(vt::TCheckState State) const {
    PVirtualNode first = GetFirst();
    // No count is kept for check states, so the search may visit every node. The check type is not
    // looked at, and a node of type ctNone can match too.
    return first && first->CheckState() == State ? first : GetNextChecked(first, State);
}

PVirtualNode TVTNodeStore::GetNextChecked(PVirtualNode Node, vt::TCheckState State) const {
    for (PVirtualNode node = GetNext(Node); node; node = GetNext(node))
        if (node->CheckState() == State)
            return node;
    return nullptr;
}

// --- sorting ---

void TVTNodeStore::SortChildren(const std::vector<PVirtualNode>& Parents, bool Recursive,
                                const TSiblingOrder& BFirst) {
    if (Refused("Sort"))
        return;
    // All parents are checked before the first is sorted, so an unknown one leaves the whole tree
    // as it was. Null stands for the top level.
    for (PVirtualNode parent : Parents)
        if (parent && UnknownNode("Sort", parent))
            return;
    TVTNodeStoreListener* listener = !Batched() ? m_Listener : nullptr;
    if (listener)
        listener->NodesAboutToBeSorted();
    {
        // BFirst is the caller's code and runs while child lists are being rearranged, so
        // structural calls from it are refused. The scope closes before NodesSorted.
        TBusyScope busy(*this, "OnCompareNodes");
        // One buffer serves all lists and grows only when a longer one comes.
        std::vector<PVirtualNode> buffer;
        std::vector<TVirtualNode*> pending;
        for (PVirtualNode parent : Parents)
            pending.push_back(Owner(parent));
        while (!pending.empty()) {
            TVirtualNode* parent = pending.back();
            pending.pop_back();
            SortSiblings(parent, buffer, BFirst);
            if (Recursive)
                for (PVirtualNode child : parent->FChildren)
                    if (!child->FChildren.empty())
                        pending.push_back(child);
        }
    }
    if (listener)
        listener->NodesSorted();
}

namespace {

// Merges the runs of Width nodes (the last may be shorter) of From[Begin, End) into To, up to
// SortWays runs at a time through a tree of winners over the runs' heads. A node moves up the tree
// by one question to BFirst per level against the winner of the other side, which always comes
// from later runs: equal nodes keep their order, and no answer can take an index out of its run.
constexpr std::size_t SortWays = 64;

// From and To must be different arrays, and the range may span at most SortWays runs, since nodes
// beyond them would not be merged.
template <class TOrder>
void mergeRuns(PVirtualNode* From, PVirtualNode* To, std::size_t Begin, std::size_t End, std::size_t Width,
               const TOrder& BFirst) {
    std::array<std::size_t, SortWays> head{};
    std::array<std::size_t, SortWays> tail{};
    // tree[1] is the winner; tree[SortWays + r] is run r; SortWays means no node.
    std::array<std::size_t, 2 * SortWays> tree{};
    std::size_t runs = 0;
    // With Width 64, the range 0 to 200 gives four runs, the last from 192 to 200.
    for (std::size_t start = Begin; start < End && runs < SortWays; start += Width, ++runs) {
        head[runs] = start;
        tail[runs] = std::min(start + Width, End);
    }
    const auto play = [&](std::size_t Left, std::size_t Right) {
        if (Left == SortWays)
            return Right;
        if (Right == SortWays)
            return Left;
        // Right wins only if it must come first. Left is from an earlier run, so a tie goes to it
        // and keeps the sort stable.
        return BFirst(From[head[Left]], From[head[Right]]) ? Right : Left;
    };
    for (std::size_t r = 0; r < SortWays; ++r)
        tree[SortWays + r] = r < runs ? r : SortWays;
    // Built from the bottom up, as each place needs the winners of the two below it.
    for (std::size_t i = SortWays - 1; i >= 1; --i)
        tree[i] = play(tree[2 * i], tree[2 * i + 1]);
    std::size_t out = Begin;
    while (tree[1] != SortWays) {
        const std::size_t winner = tree[1];
        To[out++] = From[head[winner]++];
        std::size_t leaf = SortWays + winner;
        // A used-up run leaves the game through the SortWays mark, so its head is not read again.
        tree[leaf] = head[winner] < tail[winner] ? winner : SortWays;
        // Only the six places above the changed leaf are played again; a game against an empty
        // side asks BFirst nothing.
        for (leaf /= 2; leaf >= 1; leaf /= 2)
            tree[leaf] = play(tree[2 * leaf], tree[2 * leaf + 1]);
    }
}

} // namespace

// Bottom-up: runs of 1, 2, 4 and 8 merged in pairs between the children and Buffer, then runs of
// 16, 1024 ... merged 64 at a time. Equal nodes take the earlier run's first, so the sort is
// stable, and the questions are as many as the merge in pairs asks. A pass over the whole list
// reaches every node's data in an order unrelated to where it lies, and those misses were most of
// a sort of many rows whose comparison reads each row's fields: 200 000 rows take 7 passes instead
// of 18.
void TVTNodeStore::SortSiblings(TVirtualNode* Parent, std::vector<PVirtualNode>& Buffer,
                                const TSiblingOrder& BFirst) {
    std::vector<PVirtualNode>& children = Parent->FChildren;
    const std::size_t count = children.size();
    if (count < 2)
        return;
    if (Buffer.size() < count)
        Buffer.resize(count);
    // The two arrays swap roles after each pass, so from holds the latest order.
    PVirtualNode* from = children.data();
    PVirtualNode* to = Buffer.data();
    std::size_t width = 1;
    // Pair passes run with widths 1, 2, 4, 8, 16 and 32 and leave sorted runs of 64 nodes.
    for (; width < count && width < SortWays; width *= 2) {
        for (std::size_t left = 0; left < count; left += 2 * width) {
            const std::size_t middle = std::min(left + width, count);
            const std::size_t right = std::min(left + 2 * width, count);
            std::size_t a = left;
            std::size_t b = middle;
            std::size_t out = left;
            // The limits are tested before BFirst is asked, so even a contradictory order cannot
            // lead past a run's end.
            while (a < middle && b < right)
                to[out++] = BFirst(from[a], from[b]) ? from[b++] : from[a++];
            while (a < middle)
                to[out++] = from[a++];
            while (b < right)
                to[out++] = from[b++];
        }
        std::swap(from, to);
    }
    // A list of 200 nodes needs one pass here, which merges its four runs; a second is needed only
    // above 4096 nodes.
    for (; width < count; width *= SortWays) {
        for (std::size_t left = 0; left < count; left += SortWays * width)
            mergeRuns(from, to, left, std::min(left + SortWays * width, count), width, BFirst);
        std::swap(from, to);
    }
    // After an odd number of passes the result lies in Buffer. 64 nodes take six passes and end in
    // place, 200 take seven and are copied back.
    if (from != children.data())
        std::copy(from, from + count, children.data());
    // The nodes' own indexes must match their new places before siblings are looked up again.
    for (quint32 i = 0; i < count; ++i)
        children[i]->FIndex = i;
    m_AbsoluteDirty = true;
    // The cached shown list still has the old order and rows, so it goes even though the same
    // nodes are shown.
    ShownChanged(Parent);
}

} // namespace korvanta
