#pragma once

#include "core/Color.h"
#include "core/Font.h"
#include "drawing/CustomImageList.h"
#include "runtime/Exception.h"
#include "tree/VTNodeStore.h"
#include "tree/VTTypes.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <exception>
#include <memory>
#include <unordered_set>

namespace korvanta {

class TCanvas;
class TVTEdit;
class TVTFixedColumnView;
class TVTHeader;
class TVTHeaderView;
class TVTItemDelegate;
class TVTItemModel;

// A call the tree cannot follow: a missing node or a column it does not have.
class EVirtualTreeError : public Exception {
public:
    using Exception::Exception;
};

// The colours the tree paints with besides its Color and the font's colour.
struct TVTColors {
    TColor DisabledColor = clBtnShadow;
    TColor FocusedSelectionColor = clHighlight;
    TColor GridLineColor = clBtnFace;
    TColor SelectionTextColor = clHighlightText;
    TColor TreeLineColor = clBtnShadow;
    TColor UnfocusedSelectionColor = clBtnFace;
    TColor DropMarkColor = clHighlight;
    TColor HotColor = clHighlight;
};

// What a cell would show, as its paint events choose it (see GetCellAppearance).
struct TCellAppearance {
    QString Text;
    TFont Font;
    // The brush's colour after OnBeforeCellPaint: the row's colour unless the handler chose another.
    TColor BackColor = clWindow;
    TItemEraseAction RowErase = eaDefault;
    TColor RowColor = clWindow;
    int ImageIndex = -1;
    TCustomImageList* ImageList = nullptr;
    bool Ghosted = false;
};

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
// inside a handler of the tree's own work (OnFreeNode, OnGetText, the paint events, OnCompareNodes,
// a FullExpand walk) are refused and reported. A tree that must go from inside one of its own
// handlers goes through Free().
//
// Painting is the tree's own: each row is erased, its visible cells painted and the row finished
// through the paint events, which draw on a TCanvas. Selection and focus are the nodes' (vsSelected,
// FocusedNode, FocusedColumn); clicks, navigation keys and code change them through one routine that
// applies the selection options and asks OnFocusChanging first. Sorting is a stable merge of each
// sibling list by OnCompareNodes, the header's sort column first, then its sub-sort columns.
class TBaseVirtualTree : public QTreeView, private TVTNodeStoreListener {
    Q_OBJECT
    Q_PROPERTY(int DefaultNodeHeight READ DefaultNodeHeight WRITE SetDefaultNodeHeight)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(korvanta::TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(int Indent READ Indent WRITE SetIndent)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int TextMargin READ TextMargin WRITE SetTextMargin)
    Q_PROPERTY(int BackgroundOffsetX READ BackgroundOffsetX WRITE SetBackgroundOffsetX)
    Q_PROPERTY(int BackgroundOffsetY READ BackgroundOffsetY WRITE SetBackgroundOffsetY)
    Q_PROPERTY(korvanta::vt::TVTAutoOptions AutoOptions READ AutoOptions WRITE SetAutoOptions)
    Q_PROPERTY(korvanta::vt::TVTMiscOptions MiscOptions READ MiscOptions WRITE SetMiscOptions)
    Q_PROPERTY(korvanta::vt::TVTPaintOptions PaintOptions READ PaintOptions WRITE SetPaintOptions)
    Q_PROPERTY(
        korvanta::vt::TVTSelectionOptions SelectionOptions READ SelectionOptions WRITE SetSelectionOptions)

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
    // With toAutoSort and a sort column, the new node's siblings are sorted again at the end of the
    // update, or before the next paint or walk, once for any number of new nodes.
    PVirtualNode AddChild(PVirtualNode Parent) { return NoteInserted(m_Store->AddChild(Parent)); }
    PVirtualNode InsertNode(PVirtualNode Node, vt::TVTNodeAttachMode Mode) {
        return NoteInserted(m_Store->InsertNode(Node, Mode));
    }
    void DeleteNode(PVirtualNode Node) { m_Store->DeleteNode(Node); }
    void DeleteChildren(PVirtualNode Node) { m_Store->DeleteChildren(Node); }
    void Clear() { m_Store->Clear(); }
    void MoveTo(PVirtualNode Source, PVirtualNode Target, vt::TVTNodeAttachMode Mode,
                bool ChildrenOnly = false) {
        m_Store->MoveTo(Source, Target, Mode, ChildrenOnly);
    }
    void BeginUpdate() { m_Store->BeginUpdate(); }
    void EndUpdate();
    int UpdateCount() const { return m_Store->UpdateCount(); }
    bool IsValidNode(PVirtualNode Node) const { return m_Store->IsValidNode(Node); }
    bool IsValidNode(PVirtualNode Node, quint64 Serial) const { return m_Store->IsValidNode(Node, Serial); }

    // --- walks and counts (a pending automatic sort is made first) ---
    PVirtualNode GetFirst() const { return Settled().GetFirst(); }
    PVirtualNode GetNext(PVirtualNode Node) const { return Settled().GetNext(Node); }
    PVirtualNode GetLast() const { return Settled().GetLast(); }
    PVirtualNode GetPrevious(PVirtualNode Node) const { return Settled().GetPrevious(Node); }
    PVirtualNode GetFirstChild(PVirtualNode Node) const { return Settled().GetFirstChild(Node); }
    PVirtualNode GetLastChild(PVirtualNode Node) const { return Settled().GetLastChild(Node); }
    PVirtualNode GetNextSibling(PVirtualNode Node) const { return Settled().GetNextSibling(Node); }
    PVirtualNode GetPreviousSibling(PVirtualNode Node) const { return Settled().GetPreviousSibling(Node); }
    PVirtualNode GetFirstVisible() const { return Settled().GetFirstVisible(); }
    PVirtualNode GetNextVisible(PVirtualNode Node) const { return Settled().GetNextVisible(Node); }
    PVirtualNode GetLastVisible() const { return Settled().GetLastVisible(); }
    PVirtualNode GetPreviousVisible(PVirtualNode Node) const { return Settled().GetPreviousVisible(Node); }
    bool FullyVisible(PVirtualNode Node) const { return m_Store->FullyVisible(Node); }
    int GetNodeLevel(PVirtualNode Node) const { return m_Store->GetNodeLevel(Node); }
    bool HasAsParent(PVirtualNode Node, PVirtualNode PotentialParent) const {
        return m_Store->HasAsParent(Node, PotentialParent);
    }
    int RootNodeCount() const { return m_Store->RootNodeCount(); }
    int TotalCount() const { return m_Store->TotalCount(); }
    int VisibleCount() const { return m_Store->VisibleCount(); }
    int AbsoluteIndex(PVirtualNode Node) const { return Settled().AbsoluteIndex(Node); }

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
    // Nodes with a height of their own; while there are none every row has the default height.
    int OwnHeightCount() const { return m_Store->OwnHeightCount(); }

    // --- selection and focus ---
    // Selection and focus go by node and survive sorting, hiding and the reset of an update. A
    // disabled node is never selected; without toMultiSelect at most one node is; with
    // toSiblingSelectConstraint (toLevelSelectConstraint) the nodes share the parent (the level) of
    // the selection's first node. Selecting does not move the focus.
    bool Selected(PVirtualNode Node) const { return m_Store->Selected(Node); }
    void SetSelected(PVirtualNode Node, bool Value);
    int SelectedCount() const { return m_Store->SelectedCount(); }
    void ClearSelection();
    // Every node, or every node in visible order, as far as the options allow.
    void SelectAll(bool VisibleOnly);
    // Full order, hidden nodes included.
    PVirtualNode GetFirstSelected() const { return Settled().GetFirstSelected(); }
    PVirtualNode GetNextSelected(PVirtualNode Node) const { return Settled().GetNextSelected(Node); }
    // The focused node may be hidden or below a collapsed node; nullptr for none.
    PVirtualNode FocusedNode() const { return m_FocusedNode; }
    // Through OnFocusChanging and OnFocusChanged; the selection stays.
    void SetFocusedNode(PVirtualNode Node);
    // The main column until a focusable column is set (clicks set it with toExtendedFocus).
    TColumnIndex FocusedColumn() const;
    void SetFocusedColumn(TColumnIndex Column);

    // --- check boxes (shown and clicked with toCheckSupport) ---
    vt::TCheckType CheckType(PVirtualNode Node) const { return m_Store->CheckType(Node); }
    void SetCheckType(PVirtualNode Node, vt::TCheckType Value) { m_Store->SetCheckType(Node, Value); }
    vt::TCheckState CheckState(PVirtualNode Node) const { return m_Store->CheckState(Node); }
    // As a click would: nothing for a disabled node or ctNone; OnChecking may refuse or change the
    // state; a checked radio button unchecks its radio siblings; with toAutoTristateTracking a
    // tri-state box passes its state to its boxes below and tri-state parents follow their
    // children (mixed when they differ); then OnChecked for the node. The other nodes change
    // without events.
    void SetCheckState(PVirtualNode Node, vt::TCheckState Value);
    // Type and state as they are given, without events and without those rules; repainted.
    void SetCheckStateSilent(PVirtualNode Node, vt::TCheckType Type, vt::TCheckState State);
    PVirtualNode GetFirstChecked(vt::TCheckState State = vt::TCheckState::csCheckedNormal) const {
        return Settled().GetFirstChecked(State);
    }
    PVirtualNode GetNextChecked(PVirtualNode Node,
                                vt::TCheckState State = vt::TCheckState::csCheckedNormal) const {
        return Settled().GetNextChecked(Node, State);
    }

    // --- sorting ---
    // The children of Node (nullptr: the top level) by Column, through OnCompareNodes: a result of
    // 0 goes on to the header's sub-sort columns, each in its own direction, and nodes equal in all
    // of them keep their order. A sort started while one runs is ignored.
    void Sort(PVirtualNode Node, TColumnIndex Column, vt::TSortDirection Direction);
    // Every sibling list of the tree likewise.
    void SortTree(TColumnIndex Column, vt::TSortDirection Direction);
    // From inside a running sort: the sort column's comparisons count as 0 from now on (the
    // sub-sort columns are still compared).
    void CancelOperation();
    bool OperationCanceled() const { return m_OperationCanceled; }

    // --- geometry, in viewport coordinates ---
    // The node in the row at Y, whatever X; NodeTop receives the row's top.
    PVirtualNode GetNodeAt(int X, int Y) const { return GetNodeAt(QPoint(X, Y)); }
    PVirtualNode GetNodeAt(const QPoint& P, int* NodeTop = nullptr) const;
    // Node and column under the point, and whether it lies on the expand button, in the
    // indentation, on the check box, on the picture or on the cell's content.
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

    // --- look ---
    // The rows' background; ItemColor starts with it in OnBeforeItemErase.
    TColor Color() const { return m_Color; }
    void SetColor(TColor Value);
    // The rows' font, owned by the tree; the canvas starts each cell's text with it.
    TFont* Font() const { return m_Font; }
    void SetFont(TFont* Value);
    const TVTColors& Colors() const { return m_Colors; }
    void SetColors(const TVTColors& Value);
    // The colour the selection paints behind the text of Node's Column now (focused or not);
    // clNone when that cell shows no selection. A handler that picks its own text colour reads it.
    TColor SelectionColorOf(PVirtualNode Node, TColumnIndex Column) const;
    // bsSingle: the sunken frame around the rows; bsNone: none.
    vcl::TBorderStyle BorderStyle() const {
        return frameShape() == QFrame::NoFrame ? vcl::TBorderStyle::bsNone : vcl::TBorderStyle::bsSingle;
    }
    void SetBorderStyle(vcl::TBorderStyle Value) {
        setFrameShape(Value == vcl::TBorderStyle::bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    }
    // The width of one level of indentation.
    int Indent() const { return indentation(); }
    void SetIndent(int Value);
    // Space before a cell's content, and around its text.
    int Margin() const { return m_Margin; }
    void SetMargin(int Value);
    int TextMargin() const { return m_TextMargin; }
    void SetTextMargin(int Value);
    // The pictures of OnGetImageIndex; not owned (a list that goes leaves the tree without them).
    TCustomImageList* Images() const { return m_Images; }
    void SetImages(TCustomImageList* Value);
    // With toShowBackground the picture lies behind the rows, tiled from the offset and scrolled
    // with them, or shown once at the offset and standing still with toStaticBackground. Rows
    // that OnBeforeItemErase fills with eaColor cover it.
    QImage Background() const { return m_Background; }
    void SetBackground(const QImage& Value);
    int BackgroundOffsetX() const { return m_BackgroundOffsetX; }
    void SetBackgroundOffsetX(int Value);
    int BackgroundOffsetY() const { return m_BackgroundOffsetY; }
    void SetBackgroundOffsetY(int Value);

    // --- options, the class library's defaults ---
    vt::TVTAutoOptions AutoOptions() const { return m_AutoOptions; }
    void SetAutoOptions(vt::TVTAutoOptions Value);
    vt::TVTMiscOptions MiscOptions() const { return m_MiscOptions; }
    void SetMiscOptions(vt::TVTMiscOptions Value);
    vt::TVTPaintOptions PaintOptions() const { return m_PaintOptions; }
    void SetPaintOptions(vt::TVTPaintOptions Value);
    vt::TVTSelectionOptions SelectionOptions() const { return m_SelectionOptions; }
    void SetSelectionOptions(vt::TVTSelectionOptions Value);

    // What the cell would show, without painting: runs the events a painted cell runs (the row's
    // OnBeforeItemErase with an empty rectangle, OnBeforeCellPaint, OnGetText with TextType,
    // OnPaintText also for an empty text, the picture) on a canvas without painter and reads back
    // what the handlers chose. For exports and printing.
    void GetCellAppearance(PVirtualNode Node, TColumnIndex Column, TCellAppearance& Result,
                           vt::TVSTTextType TextType = vt::TVSTTextType::ttNormal);

    // --- editing in place ---
    // Opens the editor on a cell (NoColumn: the main column) with its text selected; a FirstChar
    // other than QChar() is then typed into it, replacing the text. Needs toEditable, an enabled
    // node and OnEditing's consent; a running edit is ended first. True while the tree edits.
    // Raises EVirtualTreeError for a node of no tree and a column outside -1 .. count - 1.
    bool EditNode(PVirtualNode Node, TColumnIndex Column, QChar FirstChar = QChar());
    // Takes the editor's text over: OnNewText, then OnEdited. False when nothing was edited.
    bool EndEditNode();
    // Closes the editor without taking the text: OnEditCancelled.
    void CancelEditNode();
    bool IsEditing() const { return m_Editor != nullptr; }
    // The open editor, or nullptr; owned by the tree's viewport.
    TVTEdit* Editor() const { return m_Editor; }
    // How long after a click on the focused cell its editing starts (toEditOnClick).
    int EditDelay() const { return m_EditDelay; }
    void SetEditDelay(int Milliseconds) { m_EditDelay = std::max(0, Milliseconds); }
    // Controls placed over cells belong here: they scroll with the rows.
    QWidget* CellWidgetParent() const { return viewport(); }

    // --- incremental search ---
    // Typed text looks for the next node whose focused column starts with it (or that
    // OnIncrementalSearch answers 0 for), from the focused node on, wrapping; text typed within
    // the timeout adds to the search.
    vt::TVTIncrementalSearch IncrementalSearch() const { return m_IncrementalSearch; }
    void SetIncrementalSearch(vt::TVTIncrementalSearch Value) { m_IncrementalSearch = Value; }
    int IncrementalSearchTimeout() const { return m_SearchTimeout; }
    void SetIncrementalSearchTimeout(int Milliseconds) { m_SearchTimeout = std::max(0, Milliseconds); }
    // The next typed text starts a new search.
    void ResetIncrementalSearch() { m_SearchText.clear(); }

    // --- check boxes ---
    // Kept only: every kind shows the style's themed boxes (TCheckImageKind).
    vt::TCheckImageKind CheckImageKind() const { return m_CheckImageKind; }
    void SetCheckImageKind(vt::TCheckImageKind Value) { m_CheckImageKind = Value; }

    // --- hints ---
    vt::TVTHintMode HintMode() const { return m_HintMode; }
    void SetHintMode(vt::TVTHintMode Value) { m_HintMode = Value; }
    vt::THintAnimationType HintAnimation() const { return m_HintAnimation; }
    void SetHintAnimation(vt::THintAnimationType Value) { m_HintAnimation = Value; }
    // The hint the tree shows over a cell in its hint mode; empty for none.
    QString HintText(PVirtualNode Node, TColumnIndex Column);

    // --- drag and drop ---
    // dmAutomatic: a press moved beyond the drag distance starts a drag unless OnDragAllowed
    // refuses; dmManual: only when OnDragAllowed allows it.
    vcl::TDragMode DragMode() const { return m_DragMode; }
    void SetDragMode(vcl::TDragMode Value) { m_DragMode = Value; }
    vt::TVTDragType DragType() const { return m_DragType; }
    void SetDragType(vt::TVTDragType Value) { m_DragType = Value; }
    // Ends any running drag of the program.
    void CancelDrag();
    // The node under a drag over the tree and where on it, while a drag is over it.
    PVirtualNode DropTargetNode() const { return m_DropTarget; }
    vt::TDropMode DropMode() const { return m_DropMode; }
    // What a drag of the selection carries: the tree's registry number and the nodes' serials
    // (DragMimeType), and with dtOLE the selected rows as text. The caller owns it.
    QMimeData* MimeDataForSelection();
    static constexpr const char* DragMimeType = "application/x-korvanta-vtnodes";
    // The tree a drag came from, by the registry number it carries; nullptr for another drag.
    static TBaseVirtualTree* DragSourceTree(const QMimeData* DataObject);
    // The nodes it carries that are still alive in that tree, in the order carried.
    static std::vector<PVirtualNode> DraggedNodes(const QMimeData* DataObject);
    // The local files of a drop from the file manager.
    static QStringList DroppedFiles(const QMimeData* DataObject);

    // --- content as text, HTML and RTF ---
    // The visible columns in display order, a header line first while the header shows; rows of
    // the nodes of Source (tstAll: every node, tstVisible: the shown ones, tstSelected: the
    // selected ones); every line ends with CR LF.
    QString ContentToText(vt::TVSTTextSourceType Source, const QString& Separator);
    // A table with the column captions and the cells as their paint events style them.
    QString ContentToHTML(vt::TVSTTextSourceType Source, const QString& Caption = QString());
    // An RTF document (ASCII, other characters as \u escapes) holding the same table.
    QByteArray ContentToRTF(vt::TVSTTextSourceType Source);
    // The width the column needs to show the widest of its shown cells in full.
    int GetMaxColumnWidth(TColumnIndex Column);
    // Columns that cut their caption or the texts of the first shown rows take the room others
    // have to spare (and the room the columns leave), the main column first; the others keep their
    // widths, and what is left goes to the auto-size column. Columns wider than a list that has
    // room for all their texts first give back what they have beyond them.
    void FitColumnsToTexts();
    // The width a column needs for its caption and the texts of its first Rows rows; Pictures, when
    // given, gets the width their pictures need to show whole (0: none).
    int ColumnTextWidth(TColumnIndex Column, int Rows, int* Pictures = nullptr);
    // FitColumnsToTexts once, when the list first shows rows; a column the user resizes before
    // that keeps the user's width.
    void SetFitColumnsOnFirstFill(bool Value);
    bool FitColumnsOnFirstFill() const { return m_FitColumnsPending; }

    // --- hook chains for cell pickers ---
    // A picker joins an event with a hook instead of taking the event over: the window's handler
    // and every other hook stay, whatever order pickers come and go in. A hook goes with
    // RemoveHook or when Context is destroyed. AfterCellPaint, AfterItemPaint, Click, DblClick
    // and the mouse hooks run after the window's handler, oldest first; key-press hooks run
    // newest first before OnKeyPress and may take the key (QChar()); column-resize hooks run
    // newest first before OnColumnResize.
    THookId AddAfterCellPaintHook(TVTAfterCellPaintEvent Hook, QObject* Context = nullptr);
    THookId AddAfterItemPaintHook(TVTAfterItemPaintEvent Hook, QObject* Context = nullptr);
    THookId AddClickHook(TNotifyEvent Hook, QObject* Context = nullptr);
    THookId AddDblClickHook(TNotifyEvent Hook, QObject* Context = nullptr);
    THookId AddMouseDownHook(TMouseEvent Hook, QObject* Context = nullptr);
    THookId AddMouseUpHook(TMouseEvent Hook, QObject* Context = nullptr);
    THookId AddMouseMoveHook(TMouseMoveEvent Hook, QObject* Context = nullptr);
    THookId AddKeyPressHook(TKeyPressEvent Hook, QObject* Context = nullptr);
    THookId AddColumnResizeHook(TVTHeaderNotifyEvent Hook, QObject* Context = nullptr);
    void RemoveHook(THookId Id);

    // Every tree alive, oldest first.
    static QList<TBaseVirtualTree*> AllVirtualTrees();

    // --- what the shared tree routines keep on every tree ---
    // The column the owning window groups its rows by; -1 for none.
    TColumnIndex ActiveGroupColumn = -1;
    bool ShowIcons = false;
    // Typing edits the focused cell instead of searching.
    bool DirectInput = false;
    // Kept for the tree's stored layout; the column that stands still when the tree scrolls sideways
    // is the first visible one while it has coFixed.
    bool FixedColumn = false;
    QString BackgroundFilename;
    // IsReady false, then OnOwnerSearch: IsReady true tells the search bar the owner has decided
    // the match of that node and column itself.
    void DoOwnerSearch(PVirtualNode aNode, TColumnIndex aColumn, const QString& aSearchString, bool& IsReady);

    // --- events ---
    TVTFreeNodeEvent OnFreeNode;
    TVTChangeEvent OnExpanded;
    TVTChangeEvent OnCollapsed;
    TVTHeaderClickEvent OnHeaderClick;
    TVTHeaderMouseEvent OnHeaderMouseDown;
    TVTHeaderMouseEvent OnHeaderMouseUp;
    TVTHeaderNotifyEvent OnColumnResize;
    TVTHeaderDraggedEvent OnHeaderDragged;
    // Asked for each column the header paints while hoOwnerDraw is on and OnAdvancedHeaderDraw is
    // assigned; OnAdvancedHeaderDraw then draws the elements the query named.
    TVTHeaderPaintQueryElementsEvent OnHeaderDrawQueryElements;
    TVTAdvancedHeaderPaintEvent OnAdvancedHeaderDraw;
    TVTBeforeItemEraseEvent OnBeforeItemErase;
    TVTBeforeCellPaintEvent OnBeforeCellPaint;
    TVTAfterCellPaintEvent OnAfterCellPaint;
    TVTAfterItemPaintEvent OnAfterItemPaint;
    TVTGetImageEvent OnGetImageIndex;
    // Preferred to OnGetImageIndex when assigned; ImageList starts as Images().
    TVTGetImageExEvent OnGetImageIndexEx;
    TVTCompareEvent OnCompareNodes;
    TVTFocusChangingEvent OnFocusChanging;
    // Also when only the column changed; the selection is already in place.
    TVTFocusChangeEvent OnFocusChanged;
    TVTCheckChangingEvent OnChecking;
    TVTChangeEvent OnChecked;
    // Fired by the shared tree routines and the owner's windows, not by the tree.
    TOnFillTv OnFillTv;
    TOnOwnerSearch OnOwnerSearch;
    TSimpleEvent OnSetActions;
    TNotifyEvent OnactEdit;
    TOnDragUpDownNode OnDragUpDownNode;
    TOnExportCellProperties OnExportCellProperties;
    TVTEditChangingEvent OnEditing;
    TVTEditChangeEvent OnEdited;
    TVTEditCancelEvent OnEditCancelled;
    TVTIncrementalSearchEvent OnIncrementalSearch;
    // Key and mouse events; Key is a virtual-key code. For a key: OnKeyDown (Key 0 stops),
    // OnKeyAction (DoDefault false stops), for a typed character the key-press hooks and
    // OnKeyPress (QChar() stops), then the tree's own keys and the incremental search.
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TVTKeyActionEvent OnKeyAction;
    // A press: the tree selects, then OnMouseDown; a release: OnClick (left button), OnMouseUp.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    // The focus came into the tree or left it; a move into the tree's own editor is neither.
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;
    TVTDragAllowedEvent OnDragAllowed;
    // Accept starts true while OnDragDrop is assigned; the tree never moves nodes itself.
    TVTDragOverEvent OnDragOver;
    TVTDragDropEvent OnDragDrop;

protected:
    virtual void DoFreeNode(PVirtualNode Node);
    virtual void DoExpanded(PVirtualNode Node);
    virtual void DoCollapsed(PVirtualNode Node);
    virtual void DoHeaderClick(const TVTHeaderHitInfo& HitInfo);
    virtual void DoHeaderMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    virtual void DoHeaderMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    virtual void DoColumnResize(TColumnIndex Column);
    virtual void DoHeaderDragged(TColumnIndex Column, int OldPosition);
    virtual void DoHeaderDrawQueryElements(THeaderPaintInfo& PaintInfo, vt::THeaderPaintElements& Elements);
    virtual void DoAdvancedHeaderDraw(THeaderPaintInfo& PaintInfo, vt::THeaderPaintElements Elements);
    virtual void DoBeforeItemErase(TCanvas& Canvas, PVirtualNode Node, const QRect& ItemRect,
                                   TColor& ItemColor, TItemEraseAction& EraseAction);
    virtual void DoBeforeCellPaint(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                                   vt::TVTCellPaintMode CellPaintMode, const QRect& CellRect,
                                   QRect& ContentRect);
    virtual void DoAfterCellPaint(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                                  const QRect& CellRect);
    virtual void DoAfterItemPaint(TCanvas& Canvas, PVirtualNode Node, const QRect& ItemRect);
    // The string tree fires OnPaintText.
    virtual void DoPaintText(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                             vt::TVSTTextType TextType);
    // The picture's index (-1 for none), with its list and whether it is drawn pale.
    virtual int DoGetImageIndex(PVirtualNode Node, vt::TVTImageKind Kind, TColumnIndex Column, bool& Ghosted,
                                TCustomImageList*& ImageList);
    virtual int DoCompare(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column);
    virtual bool DoFocusChanging(PVirtualNode OldNode, PVirtualNode NewNode, TColumnIndex OldColumn,
                                 TColumnIndex NewColumn);
    virtual void DoFocusChanged(PVirtualNode Node, TColumnIndex Column);
    virtual bool DoChecking(PVirtualNode Node, vt::TCheckState& NewState);
    virtual void DoChecked(PVirtualNode Node);
    virtual bool DoEditing(PVirtualNode Node, TColumnIndex Column);
    // The string tree fires OnNewText.
    virtual void DoNewText(PVirtualNode Node, TColumnIndex Column, const QString& Text);
    virtual void DoEdited(PVirtualNode Node, TColumnIndex Column);
    virtual void DoEditCancelled(TColumnIndex Column);
    // 0 when Node matches SearchText.
    virtual int DoIncrementalSearch(PVirtualNode Node, const QString& SearchText);
    // The string tree fires OnGetHint.
    virtual void DoGetHint(PVirtualNode Node, TColumnIndex Column,
                           vt::TVTTooltipLineBreakStyle& LineBreakStyle, QString& HintText);

    // The text a cell shows; the string tree gives its OnGetText.
    virtual QString CellText(PVirtualNode Node, TColumnIndex Column,
                             vt::TVSTTextType TextType = vt::TVSTTextType::ttNormal) const;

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
    void scrollContentsBy(int DX, int DY) override;
    void paintEvent(QPaintEvent* Event) override;
    // Each row: erased, its cells through the item delegate, finished.
    void drawRow(QPainter* Painter, const QStyleOptionViewItem& Option,
                 const QModelIndex& Index) const override;
    // Presses on nodes select, focus, expand and check by the tree's rules, never Qt's.
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    // Navigation keys, Space for the check box and Ctrl+A by the tree's rules; the others go to Qt.
    void keyPressEvent(QKeyEvent* Event) override;
    // The next node and column in visible order from the focused one; Left and Right step through
    // the focusable columns with toExtendedFocus, and at the end collapse, go to the parent, expand
    // or go to the first child.
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    // The selection's colour follows the focus.
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dragLeaveEvent(QDragLeaveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    void updateGeometries() override;

private:
    friend class TVTHeader;
    friend class TVTHeaderView;
    friend class TVTItemDelegate;
    friend class TVTItemModel;
    friend class TVTEdit;
    friend class TVTFixedColumnView;
    struct THooks;

    // Where a cell's parts go: Content leaves out the indentation, the margin and grid lines; check
    // box, picture and text follow each other in it.
    struct TCellLayout {
        QRect Cell;
        QRect Content;
        QRect CheckBox;
        QRect Image;
        QRect Text;
        int ImageIndex = -1;
        TCustomImageList* ImageList = nullptr;
        bool Ghosted = false;
    };
    // How a click, a key or a call changes the selection besides moving the focus.
    enum class TSelectMode { None, Single, Toggle, Range, AddRange };

    void ReportHandlerException(const char* EventName, const std::exception* Exception) const;

    // Painting (BaseVirtualTreePaint.cpp).
    bool IsMainColumn(TColumnIndex Column) const;
    int IndentOf(PVirtualNode Node) const;
    TCellLayout CellLayout(PVirtualNode Node, TColumnIndex Column, const QRect& Cell) const;
    void PlaceContent(TCellLayout& Layout, PVirtualNode Node, TColumnIndex Column);
    QRect SectionRect(int Section, int Top, int Height) const;
    void ResetCanvas(TCanvas& Canvas, TColor BrushColor) const;
    void PresetTextFont(TCanvas& Canvas, PVirtualNode Node, bool SelectedLook) const;
    void PaintBackground(const QRegion& Region);
    void PaintFullVertGridLines(const QRegion& Region);
    void DrawBranches(QPainter& Painter, const QRect& Indentation, PVirtualNode Node) const;
    void DrawCheckBox(QPainter& Painter, const QRect& Box, PVirtualNode Node) const;
    void DrawDropMark(QPainter& Painter) const;
    // One row; OnlySection >= 0 paints that section's cell wherever it lies, else every cell on
    // screen.
    void PaintRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index,
                  int OnlySection) const;
    // The fixed column's cells of the rows on screen, in viewport coordinates.
    void PaintFixedColumn(QPainter& Painter, int Section, int Height) const;
    // Shows the fixed column's strip while its column has scrolled away, creating it when a column
    // is fixed.
    void PlaceFixedColumn();
    // Whether a point of the viewport lies over the rows on screen: in the viewport, or where the
    // fixed column's strip shows that column's cells (left of the viewport).
    bool OverRows(QPoint Point) const;

    // Selection and focus (BaseVirtualTreeSelection.cpp).
    bool AllowFocus(TColumnIndex Column) const;
    bool MoveFocus(PVirtualNode Node, TColumnIndex Column, TSelectMode Mode);
    void ApplySelection(PVirtualNode Node, TSelectMode Mode);
    void SelectNodes(const std::vector<PVirtualNode>& Nodes, bool Replace, PVirtualNode Reference);
    void ShowFocusInView();
    bool HandleNavigationKey(QKeyEvent* Event);
    void PressSelect(QMouseEvent* Event);
    void ReleaseCheck(QMouseEvent* Event);

    // Check boxes (BaseVirtualTreeCheck.cpp).
    vt::TCheckState NextCheckState(PVirtualNode Node) const;
    void CheckClick(PVirtualNode Node);
    void TrackTristate(PVirtualNode Node);

    // Sorting (BaseVirtualTreeSort.cpp).
    PVirtualNode NoteInserted(PVirtualNode Node);
    bool AutoSorting() const;
    void SortOrderChanged();
    const TVTNodeStore& Settled() const;
    void SortPending();
    void SortLists(const std::vector<PVirtualNode>& Parents, bool Recursive, TColumnIndex Column,
                   vt::TSortDirection Direction);
    void ViewExpansionChanged(const QModelIndex& Index);
    void RestoreExpansion(PVirtualNode Parent, int First, int Last);
    void ExpandInView(PVirtualNode Node, bool& Relayout);
    void HeightsChanged();
    QModelIndex IndexOf(PVirtualNode Node, TColumnIndex Column = NoColumn) const;
    int SectionOf(TColumnIndex Column) const;

    // Keys, mouse, focus, search, hints and hooks (BaseVirtualTreeInput.cpp).
    bool HandleOwnKey(QKeyEvent* Event, QChar Typed);
    void IncrementalSearchFor(const QString& Text);
    void RunAfterCellPaintHooks(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                                const QRect& CellRect);
    void RunAfterItemPaintHooks(TCanvas& Canvas, PVirtualNode Node, const QRect& ItemRect);
    bool RunKeyPressHooks(QChar& Key);
    void RunColumnResizeHooks(TColumnIndex Column);
    void FireMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, QPoint Point);
    void FireMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, QPoint Point);
    void FireClick();
    void FireDblClick();
    THookId NextHookId();
    void RegisterTree(bool Alive);
    bool ShowHintAt(QHelpEvent* Event);

    // Editing (BaseVirtualTreeEdit.cpp).
    void EditorFocusLost();
    void PlaceEditor();
    void CloseEditor();

    // Drag and drop (BaseVirtualTreeDrag.cpp).
    void StartDragIfMoved(QMouseEvent* Event);
    bool TakeDrag(QDropEvent* Event, vt::TDragState State);
    vt::TDropMode DropModeAt(QPoint Point, PVirtualNode& Node) const;
    void SetDropTarget(PVirtualNode Node, vt::TDropMode Mode);

    // Content (BaseVirtualTreeContent.cpp).
    std::vector<PVirtualNode> ContentNodes(vt::TVSTTextSourceType Source);
    std::vector<TColumnIndex> ContentColumns() const;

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
    void NodesAboutToBeSorted() override;
    void NodesSorted() override;

    std::unique_ptr<TVTNodeStore> m_Store;
    std::unique_ptr<TVTItemModel> m_Model;
    std::unique_ptr<TVTHeader> m_Header;
    std::unique_ptr<TVTItemDelegate> m_Delegate;
    // Children of the tree: the paint events' canvas and the rows' font.
    TCanvas* m_Canvas;
    TFont* m_Font;
    mutable int m_HandlerDepth = 0;
    // Between AboutToReset and ResetDone the view must not be asked about rows.
    bool m_InReset = false;
    // FitColumnsToTexts is to run when rows first show, and has been queued.
    bool m_FitColumnsPending = false;
    bool m_FitColumnsQueued = false;
    void QueueFitColumns();
    // Set while the tree itself expands or collapses in the view, so the view's signal is not
    // taken for the user's.
    bool m_SyncingView = false;
    PVirtualNode m_MoveDestination = nullptr;

    TColor m_Color = clWindow;
    TVTColors m_Colors;
    int m_Margin = 4;
    int m_TextMargin = 4;
    // The colour the row being painted shows; the brush of its cells starts with it.
    mutable TColor m_RowColor = clWindow;
    QPointer<TCustomImageList> m_Images;
    QImage m_Background;
    int m_BackgroundOffsetX = 0;
    int m_BackgroundOffsetY = 0;
    vt::TVTAutoOptions m_AutoOptions =
        vt::TVTAutoOption::toAutoDropExpand | vt::TVTAutoOption::toAutoScrollOnExpand |
        vt::TVTAutoOption::toAutoSort | vt::TVTAutoOption::toAutoTristateTracking |
        vt::TVTAutoOption::toAutoDeleteMovedNodes;
    vt::TVTMiscOptions m_MiscOptions =
        vt::TVTMiscOption::toAcceptOLEDrop | vt::TVTMiscOption::toFullRepaintOnResize |
        vt::TVTMiscOption::toInitOnSave | vt::TVTMiscOption::toToggleOnDblClick |
        vt::TVTMiscOption::toWheelPanning | vt::TVTMiscOption::toEditOnClick;
    vt::TVTPaintOptions m_PaintOptions =
        vt::TVTPaintOption::toShowButtons | vt::TVTPaintOption::toShowDropmark |
        vt::TVTPaintOption::toShowTreeLines | vt::TVTPaintOption::toShowRoot |
        vt::TVTPaintOption::toThemeAware | vt::TVTPaintOption::toUseBlendedImages;
    vt::TVTSelectionOptions m_SelectionOptions;

    // Cleared when their node is freed.
    PVirtualNode m_FocusedNode = nullptr;
    TColumnIndex m_FocusedColumn = InvalidColumn;
    // Where Shift extends the selection from.
    PVirtualNode m_Anchor = nullptr;
    // The node whose check box the left button went down on.
    PVirtualNode m_CheckPress = nullptr;

    bool m_Sorting = false;
    bool m_OperationCanceled = false;
    // Parents (nullptr: the top level) whose children wait for the automatic sort, or all of them.
    std::unordered_set<PVirtualNode> m_SortPending;
    bool m_SortTreePending = false;

    std::unique_ptr<THooks> m_Hooks;
    // Owned by the viewport; deleted later when closed, since it may be inside its own event.
    TVTEdit* m_Editor = nullptr;
    // A child of the tree, made when a column is first fixed.
    TVTFixedColumnView* m_FixedView = nullptr;
    int m_EditDelay = 1000;
    QTimer m_EditTimer;
    // Set between a double-click and its release, which is no click.
    bool m_DoubleClicked = false;
    // Whether OnEnter came without OnExit since.
    bool m_Entered = false;
    PVirtualNode m_HotNode = nullptr;

    vt::TVTIncrementalSearch m_IncrementalSearch = vt::TVTIncrementalSearch::isNone;
    int m_SearchTimeout = 1000;
    QString m_SearchText;
    QElapsedTimer m_SearchClock;
    vt::TVTHintMode m_HintMode = vt::TVTHintMode::hmDefault;
    vt::THintAnimationType m_HintAnimation = vt::THintAnimationType::hatSystemDefault;
    vt::TCheckImageKind m_CheckImageKind = vt::TCheckImageKind::ckSystemDefault;
    vt::TVTDragType m_DragType = vt::TVTDragType::dtOLE;

    vcl::TDragMode m_DragMode = vcl::TDragMode::dmManual;
    // Where the left button went down on a node, for a drag that may start.
    QPoint m_PressPoint;
    PVirtualNode m_PressNode = nullptr;
    PVirtualNode m_DropTarget = nullptr;
    vt::TDropMode m_DropMode = vt::TDropMode::dmNowhere;
    QTimer m_DropExpandTimer;
};

} // namespace korvanta
