// TBaseVirtualTree: sorting sibling lists with the sub-sort tie-break, and the automatic sort.
#include "tree/BaseVirtualTree.h"

#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

namespace korvanta {

using vt::TSortDirection;

void TBaseVirtualTree::Sort(PVirtualNode Node, TColumnIndex Column, TSortDirection Direction) {
    if (!Node || m_Store->IsValidNode(Node))
        SortLists({Node}, false, Column, Direction);
}

void TBaseVirtualTree::SortTree(TColumnIndex Column, TSortDirection Direction) {
    SortLists({nullptr}, true, Column, Direction);
}

void TBaseVirtualTree::CancelOperation() {
    if (m_Sorting)
        m_OperationCanceled = true;
}

void TBaseVirtualTree::SortLists(const std::vector<PVirtualNode>& Parents, bool Recursive,
                                 TColumnIndex Column, TSortDirection Direction) {
    if (m_Sorting)
        return;
    m_Sorting = true;
    m_OperationCanceled = false;
    // The list as the sort begins; a handler's changes of it count from the next sort on.
    const TSubSortColumns subSort = m_Header->Columns()->SubSortColumns;
    const bool ascending = Direction == TSortDirection::sdAscending;
    m_Store->SortChildren(Parents, Recursive, [&](PVirtualNode A, PVirtualNode B) {
        int result = m_OperationCanceled ? 0 : DoCompare(A, B, Column);
        if (result != 0)
            return ascending ? result > 0 : result < 0;
        for (const TSubSortColumn& entry : subSort) {
            result = DoCompare(A, B, entry.ColumnIndex);
            if (result != 0)
                return entry.SortDirection == TSortDirection::sdAscending ? result > 0 : result < 0;
        }
        return false;
    });
    m_Sorting = false;
    m_OperationCanceled = false;
}

int TBaseVirtualTree::DoCompare(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column) {
    int result = 0;
    CallHandler("OnCompareNodes", OnCompareNodes, this, Node1, Node2, Column, result);
    return result;
}

// --- the automatic sort (toAutoSort while the header has a sort column) ---

bool TBaseVirtualTree::AutoSorting() const {
    return m_AutoOptions.testFlag(vt::TVTAutoOption::toAutoSort) && m_Header->SortColumn() > NoColumn;
}

// New nodes only mark their parent: sorting the list on every insert would make a fill quadratic.
PVirtualNode TBaseVirtualTree::NoteInserted(PVirtualNode Node) {
    if (Node && AutoSorting())
        m_SortPending.insert(Node->Parent());
    return Node;
}

// The sort column or direction changed: the whole tree, now or at the end of the update.
void TBaseVirtualTree::SortOrderChanged() {
    if (!AutoSorting())
        return;
    m_SortTreePending = true;
    if (m_Store->UpdateCount() == 0)
        SortPending();
}

const TVTNodeStore& TBaseVirtualTree::Settled() const {
    if (m_SortTreePending || !m_SortPending.empty())
        const_cast<TBaseVirtualTree*>(this)->SortPending();
    return *m_Store;
}

// Not from inside the tree's own work or a running sort: the sort then waits for the next chance.
void TBaseVirtualTree::SortPending() {
    if (m_Sorting || m_Store->BusyWith())
        return;
    std::vector<PVirtualNode> parents;
    bool recursive = false;
    if (m_SortTreePending) {
        parents.push_back(nullptr);
        recursive = true;
    } else {
        parents.assign(m_SortPending.begin(), m_SortPending.end());
    }
    m_SortPending.clear();
    m_SortTreePending = false;
    if (AutoSorting() && !parents.empty())
        SortLists(parents, recursive, m_Header->SortColumn(), m_Header->SortDirection());
}

} // namespace korvanta
