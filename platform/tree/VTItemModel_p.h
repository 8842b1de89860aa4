#pragma once

#include "tree/VTNodeStore.h"

#include <QAbstractItemModel>

namespace korvanta {

class TBaseVirtualTree;

// The tree's node store as Qt's item views see it. It holds no data of its own: rows are the
// store's shown nodes (a hidden node is no row, children of collapsed nodes are), columns the
// header's columns, or one column when there are none; a cell's text comes from the tree.
// The tree turns the store's notifications into this model's signals.
class TVTItemModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    TVTItemModel(const TBaseVirtualTree& Tree, const TVTNodeStore& Store);

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

    // The index of a shown node (nullptr: the top level's invalid index).
    QModelIndex IndexOf(PVirtualNode Node, int Section = 0) const;
    static PVirtualNode NodeOf(const QModelIndex& Index) {
        return static_cast<PVirtualNode>(Index.internalPointer());
    }
    // The tree's column of a section: NoColumn for the one section of a tree without columns.
    TColumnIndex ColumnOf(int Section) const;
    // How a column's text lies in its cell.
    static Qt::Alignment AlignmentOf(vcl::TAlignment Alignment);

    void BeginInsertNodes(PVirtualNode Parent, int First, int Last) {
        beginInsertRows(IndexOf(Parent), First, Last);
    }
    void EndInsertNodes() { endInsertRows(); }
    void BeginRemoveNodes(PVirtualNode Parent, int First, int Last) {
        beginRemoveRows(IndexOf(Parent), First, Last);
    }
    void EndRemoveNodes() { endRemoveRows(); }
    void BeginMoveNode(PVirtualNode SourceParent, int SourceRow, PVirtualNode DestinationParent,
                       int DestinationRow) {
        beginMoveRows(IndexOf(SourceParent), SourceRow, SourceRow, IndexOf(DestinationParent),
                      DestinationRow);
    }
    void EndMoveNode() { endMoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void BeginInsertColumn(int Section) { beginInsertColumns(QModelIndex(), Section, Section); }
    void EndInsertColumn() { endInsertColumns(); }
    void BeginRemoveColumn(int Section) { beginRemoveColumns(QModelIndex(), Section, Section); }
    void EndRemoveColumn() { endRemoveColumns(); }
    // Around a sort: rows keep their nodes; persistent indexes (the view's current, expanded and
    // open rows) follow their nodes to the new places.
    void BeginSortNodes();
    void EndSortNodes();
    // A shown node's cells need repainting or measuring again.
    void NodeChanged(PVirtualNode Node);
    void HeaderChanged(int First, int Last) { emit headerDataChanged(Qt::Horizontal, First, Last); }

private:
    const TBaseVirtualTree& m_Tree;
    const TVTNodeStore& m_Store;
    QModelIndexList m_SortedIndexes;
};

} // namespace korvanta
