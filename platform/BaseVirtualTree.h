#pragma once

#include "VTNodeStore.h"
#include "VTTypes.h"

#include <QTreeView>

#include <exception>
#include <memory>

namespace korvanta {

class TVTHeader;
class TVTHeaderView;
class TVTItemModel;

// The tree and grid control every tree and list of the windows is built on: a QTreeView over a
// node store (TVTNodeStore) and an item model of our own. The store is the truth about nodes,
// expansion and hidden rows; the view shows it. Texts come from events at the moment of painting
// (TVirtualStringTree); the tree keeps no cell data.
//
// Changes outside BeginUpdate/EndUpdate reach the view row by row; inside, the outermost EndUpdate
// resets the view once, so hiding 200 000 rows and showing a few costs one layout. Between the first
// change of an update and its end the view is not asked: GetNodeAt, GetDisplayRect, ScrollIntoView
// and GetHitTestInfoAt answer nothing then.
//
// Events are std::function members, one handler each, fired through the protected virtual DoXxx,
// which descendants may override. A handler that throws is reported through the report channel
// (ptException, class and event name) and the tree goes on. Changes of the tree's structure from
// inside a handler of the tree's own work (OnFreeNode, OnGetText, a FullExpand walk) are refused
// and reported. A tree that must go from inside one of its own handlers goes through Free().
class TBaseVirtualTree : public QTreeView, private TVTNodeStoreListener {
    Q_OBJECT
    Q_PROPERTY(int DefaultNodeHeight READ DefaultNodeHeight WRITE SetDefaultNodeHeight)

public:
    explicit TBaseVirtualTree(QWidget* Parent = nullptr);
    // Frees every node (OnFreeNode for each) before the tree goes.
    ~TBaseVirtualTree() override;

    // Deletes the tree now, or, when called from inside one of its own handlers, hides it and
    // deletes it once control is back in the event loop.
    void Free();

    // --- node records (the original's "node data size", typed; see TVTNodeStore) ---
    template <class T> bool SetNodeDataType() { return m_Store->SetNodeDataType<T>(); }
    template <class T> T* GetNodeData(PVirtualNode Node) const { return m_Store->GetNodeData<T>(Node); }
    int NodeDataSize() const { return m_Store->NodeDataSize(); }

    // --- structure ---
    PVirtualNode AddChild(PVirtualNode Parent) { return m_Store->AddChild(Parent); }
    PVirtualNode InsertNode(PVirtualNode Node, vt::TVTNodeAttachMode Mode) {
        return m_Store->InsertNode(Node, Mode);
    }
    void DeleteNode(PVirtualNode Node) { m_Store->DeleteNode(Node); }
    void DeleteChildren(PVirtualNode Node) { m_Store->DeleteChildren(Node); }
    void Clear() { m_Store->Clear(); }
    void MoveTo(PVirtualNode Source, PVirtualNode Target, vt::TVTNodeAttachMode Mode,
                bool ChildrenOnly = false) {
        m_Store->MoveTo(Source, Target, Mode, ChildrenOnly);
    }
    void BeginUpdate() { m_Store->BeginUpdate(); }
    void EndUpdate() { m_Store->EndUpdate(); }
    int UpdateCount() const { return m_Store->UpdateCount(); }
    bool IsValidNode(PVirtualNode Node) const { return m_Store->IsValidNode(Node); }
    bool IsValidNode(PVirtualNode Node, quint64 Serial) const { return m_Store->IsValidNode(Node, Serial); }

    // --- walks and counts ---
    PVirtualNode GetFirst() const { return m_Store->GetFirst(); }
    PVirtualNode GetNext(PVirtualNode Node) const { return m_Store->GetNext(Node); }
    PVirtualNode GetLast() const { return m_Store->GetLast(); }
    PVirtualNode GetPrevious(PVirtualNode Node) const { return m_Store->GetPrevious(Node); }
    PVirtualNode GetFirstChild(PVirtualNode Node) const { return m_Store->GetFirstChild(Node); }
    PVirtualNode GetLastChild(PVirtualNode Node) const { return m_Store->GetLastChild(Node); }
    PVirtualNode GetNextSibling(PVirtualNode Node) const { return m_Store->GetNextSibling(Node); }
    PVirtualNode GetPreviousSibling(PVirtualNode Node) const { return m_Store->GetPreviousSibling(Node); }
    PVirtualNode GetFirstVisible() const { return m_Store->GetFirstVisible(); }
    PVirtualNode GetNextVisible(PVirtualNode Node) const { return m_Store->GetNextVisible(Node); }
    PVirtualNode GetLastVisible() const { return m_Store->GetLastVisible(); }
    PVirtualNode GetPreviousVisible(PVirtualNode Node) const { return m_Store->GetPreviousVisible(Node); }
    bool FullyVisible(PVirtualNode Node) const { return m_Store->FullyVisible(Node); }
    int GetNodeLevel(PVirtualNode Node) const { return m_Store->GetNodeLevel(Node); }
    bool HasAsParent(PVirtualNode Node, PVirtualNode PotentialParent) const {
        return m_Store->HasAsParent(Node, PotentialParent);
    }
    int RootNodeCount() const { return m_Store->RootNodeCount(); }
    int TotalCount() const { return m_Store->TotalCount(); }
    int VisibleCount() const { return m_Store->VisibleCount(); }
    int AbsoluteIndex(PVirtualNode Node) const { return m_Store->AbsoluteIndex(Node); }

    // --- node states ---
    bool Expanded(PVirtualNode Node) const { return m_Store->Expanded(Node); }
    // Fires OnExpanded or OnCollapsed when the state changes.
    void SetExpanded(PVirtualNode Node, bool Value) { m_Store->SetExpanded(Node, Value); }
    void FullExpand(PVirtualNode Node = nullptr) { m_Store->FullExpand(Node); }
    void FullCollapse(PVirtualNode Node = nullptr) { m_Store->FullCollapse(Node); }
    bool IsVisible(PVirtualNode Node) const { return m_Store->IsVisible(Node); }
    void SetIsVisible(PVirtualNode Node, bool Value) { m_Store->SetIsVisible(Node, Value); }
    bool IsDisabled(PVirtualNode Node) const { return m_Store->IsDisabled(Node); }
    void SetIsDisabled(PVirtualNode Node, bool Value) { m_Store->SetIsDisabled(Node, Value); }
    int NodeHeight(PVirtualNode Node) const { return m_Store->NodeHeight(Node); }
    void SetNodeHeight(PVirtualNode Node, int Value) { m_Store->SetNodeHeight(Node, Value); }
    int DefaultNodeHeight() const { return m_Store->DefaultNodeHeight(); }
    void SetDefaultNodeHeight(int Value) { m_Store->SetDefaultNodeHeight(Value); }

    // --- geometry, in viewport coordinates ---
    // The node in the row at Y, whatever X; NodeTop receives the row's top.
    PVirtualNode GetNodeAt(int X, int Y) const { return GetNodeAt(QPoint(X, Y)); }
    PVirtualNode GetNodeAt(const QPoint& P, int* NodeTop = nullptr) const;
    // Node and column under the point, and whether it lies on the expand button, in the
    // indentation or on the cell's content.
    THitInfo GetHitTestInfoAt(int X, int Y) const;
    // A cell of a node in visible order (NoColumn: the main column); TextOnly leaves out the
    // indentation. Empty for a node outside visible order.
    QRect GetDisplayRect(PVirtualNode Node, TColumnIndex Column, bool TextOnly) const;
    // Expands the node's parents and scrolls it into view (to the middle with Center); the
    // horizontal position stays unless Horizontally. Nothing for a hidden node.
    void ScrollIntoView(PVirtualNode Node, bool Center, bool Horizontally = false);
    int ClientWidth() const;

    // --- header and columns ---
    TVTHeader* Header() const { return m_Header.get(); }
    // Off: a column's WidthPercent is only kept. On: every resize of the tree gives each visible
    // column round(client width x WidthPercent / 100), and a new width sets the column's percent.
    bool ColumnWidthsInPercent = false;

    // --- events ---
    TVTFreeNodeEvent OnFreeNode;
    TVTChangeEvent OnExpanded;
    TVTChangeEvent OnCollapsed;
    TVTHeaderClickEvent OnHeaderClick;
    TVTHeaderMouseEvent OnHeaderMouseDown;
    TVTHeaderMouseEvent OnHeaderMouseUp;
    TVTHeaderNotifyEvent OnColumnResize;
    TVTHeaderDraggedEvent OnHeaderDragged;

protected:
    virtual void DoFreeNode(PVirtualNode Node);
    virtual void DoExpanded(PVirtualNode Node);
    virtual void DoCollapsed(PVirtualNode Node);
    virtual void DoHeaderClick(const TVTHeaderHitInfo& HitInfo);
    virtual void DoHeaderMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    virtual void DoHeaderMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    virtual void DoColumnResize(TColumnIndex Column);
    virtual void DoHeaderDragged(TColumnIndex Column, int OldPosition);

    // The text a cell shows; the string tree gives its OnGetText.
    virtual QString CellText(PVirtualNode Node, TColumnIndex Column) const;

    // Runs Handler when assigned, counted as inside the tree's own handlers (see Free); an exception
    // it throws is reported with the class and EventName.
    template <class THandler, class... TArgs>
    void CallHandler(const char* EventName, const THandler& Handler, TArgs&&... Arguments) const {
        if (!Handler)
            return;
        ++m_HandlerDepth;
        try {
            Handler(std::forward<TArgs>(Arguments)...);
        } catch (const std::exception& e) {
            ReportHandlerException(EventName, &e);
        } catch (...) {
            ReportHandlerException(EventName, nullptr);
        }
        --m_HandlerDepth;
    }
    const TVTNodeStore& Store() const { return *m_Store; }
    // Inside the string tree's text events: changes of the tree are refused meanwhile.
    TVTNodeStore::TBusyScope Busy(const char* What) const { return {*m_Store, What}; }

    bool viewportEvent(QEvent* Event) override;

private:
    friend class TVTHeader;
    friend class TVTHeaderView;
    friend class TVTItemModel;

    void ReportHandlerException(const char* EventName, const std::exception* Exception) const;
    void ViewExpansionChanged(const QModelIndex& Index);
    void RestoreExpansion(PVirtualNode Parent, int First, int Last);
    void ExpandInView(PVirtualNode Node, bool& Relayout);
    void HeightsChanged();
    QModelIndex IndexOf(PVirtualNode Node, TColumnIndex Column = NoColumn) const;
    int SectionOf(TColumnIndex Column) const;

    // TVTNodeStoreListener
    void NodesAboutToBeInserted(PVirtualNode Parent, int First, int Last) override;
    void NodesInserted(PVirtualNode Parent, int First, int Last) override;
    void NodesAboutToBeRemoved(PVirtualNode Parent, int First, int Last) override;
    void NodesRemoved() override;
    void NodeAboutToBeMoved(PVirtualNode SourceParent, int SourceRow, PVirtualNode DestinationParent,
                            int DestinationRow) override;
    void NodeMoved() override;
    void AboutToReset() override;
    void ResetDone() override;
    void NodeExpansionChanged(PVirtualNode Node) override;
    void NodeChanged(PVirtualNode Node) override;
    void FreeNode(PVirtualNode Node) override;

    std::unique_ptr<TVTNodeStore> m_Store;
    std::unique_ptr<TVTItemModel> m_Model;
    std::unique_ptr<TVTHeader> m_Header;
    mutable int m_HandlerDepth = 0;
    // Between AboutToReset and ResetDone the view must not be asked about rows.
    bool m_InReset = false;
    // Set while the tree itself expands or collapses in the view, so the view's signal is not
    // taken for the user's.
    bool m_SyncingView = false;
    PVirtualNode m_MoveDestination = nullptr;
    PVirtualNode m_CurrentBeforeReset = nullptr;
    quint64 m_CurrentSerialBeforeReset = 0;
    int m_CurrentColumnBeforeReset = 0;
};

} // namespace korvanta
