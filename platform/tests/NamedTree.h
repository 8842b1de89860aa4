#pragma once

// A string tree of named nodes for the tree tests: each node carries a name, shown in the first
// column, and three numbers, shown in the others and compared by column when sorting.

#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <memory>

namespace korvanta::test {

struct TNamedRow {
    QString Name;
    std::array<int, 3> Keys{};
};

class TNamedTree {
public:
    // Columns of 100 pixels (none: a tree without columns), rows of 20, no frame, shown.
    explicit TNamedTree(int Columns = 3, QSize Size = QSize(300, 200))
        : Tree(std::make_unique<TVirtualStringTree>()) {
        Tree->SetNodeDataType<TNamedRow>();
        Tree->setFrameShape(QFrame::NoFrame);
        Tree->SetDefaultNodeHeight(20);
        for (int i = 0; i < Columns; ++i)
            Tree->Header()->Columns()->Add()->SetWidth(100);
        Tree->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                                 QString& CellText) {
            const TNamedRow* row = Row(Node);
            CellText = Column <= 0 ? row->Name : QString::number(row->Keys[Column]);
        };
        // By the number of the column, smaller first; nothing for other columns.
        Tree->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode A, PVirtualNode B, TColumnIndex Column,
                                      int& Result) {
            const TNamedRow* a = Row(A);
            const TNamedRow* b = Row(B);
            if (Column < 0 || Column > 2)
                return;
            Result = a->Keys[Column] < b->Keys[Column] ? -1 : a->Keys[Column] > b->Keys[Column] ? 1 : 0;
        };
        Tree->resize(Size);
        Tree->show();
    }

    TNamedRow* Row(PVirtualNode Node) const { return Tree->GetNodeData<TNamedRow>(Node); }

    PVirtualNode Add(PVirtualNode Parent, const QString& Name, std::array<int, 3> Keys = {}) {
        PVirtualNode node = Tree->AddChild(Parent);
        *Row(node) = {Name, Keys};
        return node;
    }
    // The node of that name anywhere in the tree; nullptr for "" or an unknown name.
    PVirtualNode Node(const QString& Name) const {
        for (PVirtualNode node = Tree->GetFirst(); node; node = Tree->GetNext(node))
            if (Row(node)->Name == Name)
                return node;
        return nullptr;
    }
    QString Name(PVirtualNode Node) const { return Node ? Row(Node)->Name : QString(); }
    // "A B1 C": the selected nodes in full order.
    QString Selected() const {
        QStringList names;
        for (PVirtualNode node = Tree->GetFirstSelected(); node; node = Tree->GetNextSelected(node))
            names << Name(node);
        return names.join(QLatin1Char(' '));
    }
    QString Children(PVirtualNode Parent = nullptr) const {
        QStringList names;
        for (PVirtualNode node = Tree->GetFirstChild(Parent); node; node = Tree->GetNextSibling(node))
            names << Name(node);
        return names.join(QLatin1Char(' '));
    }
    // Lays the view out, so that rows have their places.
    void Settle() const { QCoreApplication::processEvents(); }

    std::unique_ptr<TVirtualStringTree> Tree;
};

} // namespace korvanta::test
