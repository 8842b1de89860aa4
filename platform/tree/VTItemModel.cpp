/*
 * Answers Qt's questions about rows and columns straight from the node store, the header and the
 * tree. Each valid index carries its node's pointer, so going from an index to a node needs no
 * search, and the invalid index stands for the top level. Rows are worked out from the store when
 * an index is made, which is why a sort has to rebuild the persistent indexes between
 * BeginSortNodes and EndSortNodes.
 */
#include "tree/VTItemModel_p.h"

#include "tree/BaseVirtualTree.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QSize>

namespace korvanta {

TVTItemModel::TVTItemModel(const TBaseVirtualTree& Tree, const TVTNodeStore& Store)
    : m_Tree(Tree), m_Store(Store) {}

QModelIndex TVTItemModel::index(int Row, int Column, const QModelIndex& Parent) const {
    // Only cells of section 0 have children, as is usual in Qt's tree models; rowCount keeps to
    // the same rule.
    if (Column < 0 || Column >= columnCount() || Parent.column() > 0)
        return {};
    PVirtualNode node = m_Store.VisibleChild(NodeOf(Parent), Row);
    return node ? createIndex(Row, Column, node) : QModelIndex();
}

QModelIndex TVTItemModel::parent(const QModelIndex& Child) const {
    if (!Child.isValid())
        return {};
    PVirtualNode parent = NodeOf(Child)->Parent();
    // A parent's index is in section 0, to agree with index().
    return parent ? createIndex(m_Store.VisibleRow(parent), 0, parent) : QModelIndex();
}

int TVTItemModel::rowCount(const QModelIndex& Parent) const {
    return Parent.column() > 0 ? 0 : m_Store.VisibleChildCount(NodeOf(Parent));
}

int TVTItemModel::columnCount(const QModelIndex&) const {
    // A tree without columns still shows one section, which ColumnOf maps to NoColumn.
    return std::max(1, m_Tree.Header()->Columns()->Count());
}

bool TVTItemModel::hasChildren(const QModelIndex& Parent) const {
    // A node whose children are all hidden counts as having none.
    return rowCount(Parent) > 0;
}

QVariant TVTItemModel::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid())
        return {};
    PVirtualNode node = NodeOf(Index);
    switch (Role) {
    case Qt::DisplayRole:
        return m_Tree.CellText(node, ColumnOf(Index.column()));
    case Qt::SizeHintRole:
        return QSize(0, m_Store.NodeHeight(node));
    case Qt::TextAlignmentRole:
        if (const TVirtualTreeColumn* column = m_Tree.Header()->Columns()->Items(ColumnOf(Index.column())))
            return QVariant::fromValue(AlignmentOf(column->Alignment()));
        break;
    default:
        break;
    }
    return {};
}

Qt::ItemFlags TVTItemModel::flags(const QModelIndex& Index) const {
    if (!Index.isValid())
        return Qt::NoItemFlags;
    // A disabled node keeps the selectable flag and loses only the enabled one.
    return m_Store.IsDisabled(NodeOf(Index)) ? Qt::ItemIsSelectable
                                             : Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant TVTItemModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    const TVirtualTreeColumn* column =
        Orientation == Qt::Horizontal ? m_Tree.Header()->Columns()->Items(ColumnOf(Section)) : nullptr;
    if (!column)
        return {};
    switch (Role) {
    case Qt::DisplayRole:
        return column->Text();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(column->Alignment()));
    case Qt::ToolTipRole:
        if (m_Tree.Header()->Options().testFlag(vt::TVTHeaderOption::hoShowHint))
            return column->Hint();
        return {};
    default:
        return {};
    }
}

QModelIndex TVTItemModel::IndexOf(PVirtualNode Node, int Section) const {
    // A hidden node has row -1, which makes the index invalid for Qt.
    return Node ? createIndex(m_Store.VisibleRow(Node), Section, Node) : QModelIndex();
}

Qt::Alignment TVTItemModel::AlignmentOf(vcl::TAlignment Alignment) {
    switch (Alignment) {
    case vcl::TAlignment::taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case vcl::TAlignment::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case vcl::TAlignment::taLeftJustify:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

TColumnIndex TVTItemModel::ColumnOf(int Section) const {
    return m_Tree.Header()->Columns()->Count() == 0 ? NoColumn : Section;
}

void TVTItemModel::BeginSortNodes() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken before the nodes move: these are the old indexes that EndSortNodes has to replace.
    m_SortedIndexes = persistentIndexList();
}

void TVTItemModel::EndSortNodes() {
    QModelIndexList moved;
    moved.reserve(m_SortedIndexes.size());
    // The node pointer in an old index still holds after the sort; just its row is looked up anew.
    // Both lists must keep the same order, as Qt pairs them by position.
    for (const QModelIndex& index : m_SortedIndexes)
        moved.append(IndexOf(NodeOf(index), index.column()));
    changePersistentIndexList(m_SortedIndexes, moved);
    m_SortedIndexes.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TVTItemModel::NodeChanged(PVirtualNode Node) {
    // Spans the node's whole row, from the first section to the last.
    emit dataChanged(IndexOf(Node, 0), IndexOf(Node, columnCount() - 1));
}

} // namespace korvanta
