#pragma once

#include "core/ControlEvents.h"
#include "core/VclEnums.h"
#include "runtime/NotifyEvent.h"
#include "runtime/TreeViewTypes.h"

#include <QFlags>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <cstdint>
#include <functional>

// The types of the tree and grid control (TBaseVirtualTree, TVirtualStringTree): its enumerations
// and option sets by the identifiers the windows' code and the stored layouts use, its node and
// column handles and its event types. Kinds the component layer already has are used from there
// (vcl::TAlignment, vcl::TMouseButton, vcl::TShiftState, vcl::TDragMode, TItemEraseAction).
//
// As in VclEnums.h every enumeration is an enum class with the identifiers in their order, and a
// set is a Q_FLAG whose element at ordinal i is 1 << i. Never reorder or renumber: layouts and
// designer forms keep these values. Write `using enum vt::TVTNodeAttachMode;` where many are used.
class QMimeData;

namespace korvanta {

class TBaseVirtualTree;
class TCanvas;
class TCustomImageList;
class TVTHeader;
class TVirtualTreeColumn;
struct TVirtualNode;

// A node of a tree; it lives until it is deleted or the tree is cleared (see TVTNodeStore).
using PVirtualNode = TVirtualNode*;

// A column's index in the header's column collection. A tree without columns shows its cells in
// column NoColumn.
using TColumnIndex = int;
inline constexpr TColumnIndex NoColumn = -1;
inline constexpr TColumnIndex InvalidColumn = -2;

// The row and header height the settings store reads as defaults (a new tree keeps the class
// library's own 18 and 19 until a layout is loaded).
inline constexpr int DefaultTvNodeHeight = 23;
inline constexpr int DefaultTvHeaderHeight = 23;

namespace vt {
Q_NAMESPACE

enum class TSortDirection { sdAscending, sdDescending };
Q_ENUM_NS(TSortDirection)

enum class TCheckType { ctNone, ctTriStateCheckBox, ctCheckBox, ctRadioButton, ctButton };
Q_ENUM_NS(TCheckType)

enum class TCheckState {
    csUncheckedNormal,
    csUncheckedPressed,
    csCheckedNormal,
    csCheckedPressed,
    csMixedNormal,
    csMixedPressed
};
Q_ENUM_NS(TCheckState)

enum class TVSTTextType { ttNormal, ttStatic };
Q_ENUM_NS(TVSTTextType)

enum class TVTImageKind { ikNormal, ikSelected, ikState, ikOverlay };
Q_ENUM_NS(TVTImageKind)

enum class TVTCellPaintMode { cpmPaint, cpmGetContentMargin };
Q_ENUM_NS(TVTCellPaintMode)

enum class TVTIncrementalSearch { isAll, isNone, isInitializedOnly, isVisibleOnly };
Q_ENUM_NS(TVTIncrementalSearch)

enum class TVTHintMode { hmDefault, hmHint, hmHintAndDefault, hmTooltip };
Q_ENUM_NS(TVTHintMode)

enum class TVTTooltipLineBreakStyle { hlbDefault, hlbForceSingleLine, hlbForceMultiLine };
Q_ENUM_NS(TVTTooltipLineBreakStyle)

// How check boxes look. The tree draws every kind as the style's own themed boxes, which is what
// ckXP and ckSystemDefault ask for; the other kinds (the class library's bitmaps) are kept only.
enum class TCheckImageKind {
    ckLightCheck,
    ckDarkCheck,
    ckLightTick,
    ckDarkTick,
    ckFlat,
    ckXP,
    ckCustom,
    ckSystemFlat,
    ckSystemDefault
};
Q_ENUM_NS(TCheckImageKind)

// How a hint appears: at once, faded or slid in, or as the desktop's settings say.
enum class THintAnimationType { hatNone, hatFade, hatSlide, hatSystemDefault };
Q_ENUM_NS(THintAnimationType)

// dtOLE: a drag carries the dragged rows as text too, for other programs; dtVCL: only inside the
// program.
enum class TVTDragType { dtOLE, dtVCL };
Q_ENUM_NS(TVTDragType)

// Where InsertNode and MoveTo put a node relative to the target node.
enum class TVTNodeAttachMode { amNoWhere, amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast };
Q_ENUM_NS(TVTNodeAttachMode)

enum class TVSTTextSourceType { tstAll, tstInitialized, tstSelected, tstCutCopySet, tstVisible, tstChecked };
Q_ENUM_NS(TVSTTextSourceType)

enum class TDropMode { dmNowhere, dmAbove, dmOnNode, dmBelow };
Q_ENUM_NS(TDropMode)

// The class library's drag states, which the tree's drag events share.
using vcl::TDragState;

// Sets: element at ordinal i = 1 << i.

enum class TVTAutoOption {
    toAutoDropExpand = 1 << 0,
    toAutoScroll = 1 << 1,
    toAutoScrollOnExpand = 1 << 2,
    toAutoSort = 1 << 3,
    toAutoTristateTracking = 1 << 4,
    toAutoDeleteMovedNodes = 1 << 5
};
Q_DECLARE_FLAGS(TVTAutoOptions, TVTAutoOption)
Q_FLAG_NS(TVTAutoOptions)

enum class TVTMiscOption {
    toAcceptOLEDrop = 1 << 0,
    toCheckSupport = 1 << 1,
    toEditable = 1 << 2,
    toFullRepaintOnResize = 1 << 3,
    toGridExtensions = 1 << 4,
    toInitOnSave = 1 << 5,
    toToggleOnDblClick = 1 << 6,
    toWheelPanning = 1 << 7,
    toFullRowDrag = 1 << 8,
    toEditOnClick = 1 << 9,
    toEditOnDblClick = 1 << 10
};
Q_DECLARE_FLAGS(TVTMiscOptions, TVTMiscOption)
Q_FLAG_NS(TVTMiscOptions)

enum class TVTPaintOption {
    toShowBackground = 1 << 0,
    toShowButtons = 1 << 1,
    toShowDropmark = 1 << 2,
    toShowHorzGridLines = 1 << 3,
    toShowVertGridLines = 1 << 4,
    toShowRoot = 1 << 5,
    toShowTreeLines = 1 << 6,
    toThemeAware = 1 << 7,
    toUseBlendedImages = 1 << 8,
    toUseExplorerTheme = 1 << 9,
    toHideFocusRect = 1 << 10,
    toStaticBackground = 1 << 11,
    toHotTrack = 1 << 12,
    // With toShowVertGridLines: the column lines go on below the last row to the bottom of the view.
    toFullVertGridLines = 1 << 13
};
Q_DECLARE_FLAGS(TVTPaintOptions, TVTPaintOption)
Q_FLAG_NS(TVTPaintOptions)

enum class TVTSelectionOption {
    toExtendedFocus = 1 << 0,
    toFullRowSelect = 1 << 1,
    toLevelSelectConstraint = 1 << 2,
    toMultiSelect = 1 << 3,
    toRightClickSelect = 1 << 4,
    toSiblingSelectConstraint = 1 << 5
};
Q_DECLARE_FLAGS(TVTSelectionOptions, TVTSelectionOption)
Q_FLAG_NS(TVTSelectionOptions)

enum class TVTHeaderOption {
    hoAutoResize = 1 << 0,
    hoColumnResize = 1 << 1,
    hoDblClickResize = 1 << 2,
    hoDrag = 1 << 3,
    hoOwnerDraw = 1 << 4,
    hoShowHint = 1 << 5,
    hoShowSortGlyphs = 1 << 6,
    hoVisible = 1 << 7,
    hoAutoSpring = 1 << 8
};
Q_DECLARE_FLAGS(TVTHeaderOptions, TVTHeaderOption)
Q_FLAG_NS(TVTHeaderOptions)

enum class TVTColumnOption {
    coAllowClick = 1 << 0,
    coDraggable = 1 << 1,
    coEnabled = 1 << 2,
    coResizable = 1 << 3,
    coShowDropMark = 1 << 4,
    coVisible = 1 << 5,
    coAutoSpring = 1 << 6,
    coFixed = 1 << 7,
    coAllowFocus = 1 << 8
};
Q_DECLARE_FLAGS(TVTColumnOptions, TVTColumnOption)
Q_FLAG_NS(TVTColumnOptions)

enum class TVirtualNodeState {
    vsInitialized = 1 << 0,
    vsExpanded = 1 << 1,
    vsHasChildren = 1 << 2,
    vsVisible = 1 << 3,
    vsSelected = 1 << 4,
    vsDisabled = 1 << 5,
    vsDeleting = 1 << 6
};
Q_DECLARE_FLAGS(TVirtualNodeStates, TVirtualNodeState)
Q_FLAG_NS(TVirtualNodeStates)

enum class THitPosition {
    hiNowhere = 1 << 0,
    hiOnItem = 1 << 1,
    hiOnItemButton = 1 << 2,
    hiOnItemCheckbox = 1 << 3,
    hiOnNormalIcon = 1 << 4,
    hiOnItemLabel = 1 << 5,
    hiOnItemIndent = 1 << 6
};
Q_DECLARE_FLAGS(THitPositions, THitPosition)
Q_FLAG_NS(THitPositions)

enum class THeaderPaintElement {
    hpeBackground = 1 << 0,
    hpeDropMark = 1 << 1,
    hpeHeaderGlyph = 1 << 2,
    hpeSortGlyph = 1 << 3,
    hpeText = 1 << 4
};
Q_DECLARE_FLAGS(THeaderPaintElements, THeaderPaintElement)
Q_FLAG_NS(THeaderPaintElements)

} // namespace vt

// What lies under a point of the tree's viewport.
struct THitInfo {
    PVirtualNode HitNode = nullptr;
    TColumnIndex HitColumn = NoColumn;
    vt::THitPositions HitPositions;
};

// A click on the header: the column (NoColumn beside the last one), the button, the keys and
// buttons held (ssDouble for a double-click) and the point in the header's coordinates, which
// are the viewport's horizontally.
struct TVTHeaderHitInfo {
    TColumnIndex Column = NoColumn;
    vcl::TMouseButton Button = vcl::TMouseButton::mbLeft;
    vcl::TShiftState Shift;
    int X = 0;
    int Y = 0;
};

// One entry of a sub-sort list: a column that breaks ties of the sort column, with its own
// direction, and the header's sort column and direction when the entry was made. Field order and
// types are those of stored layouts.
struct TSubSortColumn {
    qint32 ColumnIndex = 0;
    vt::TSortDirection SortDirection = vt::TSortDirection::sdAscending;
    qint32 MainColumn = 0;
    vt::TSortDirection MainColumnSortDirection = vt::TSortDirection::sdAscending;

    friend bool operator==(const TSubSortColumn&, const TSubSortColumn&) = default;
};
// Value types: a saved set assigned to the current list is a copy, which later edits of the list
// leave alone.
using TSubSortColumns = QList<TSubSortColumn>;
using TSubSortColumnsRegistry = QList<TSubSortColumns>;

// What the header asks OnHeaderDrawQueryElements about one column it paints: a handler may switch
// ShowSortGlyph on (sub-sort columns) and name elements it draws itself in OnAdvancedHeaderDraw,
// where TargetCanvas draws on the section.
struct THeaderPaintInfo {
    TCanvas* TargetCanvas = nullptr;
    TVirtualTreeColumn* Column = nullptr;
    QRect PaintRectangle;
    bool IsDownIndex = false;
    bool IsHoverIndex = false;
    bool ShowSortGlyph = false;
};

// Events: one handler each, Sender first, the original's var parameters as references. Rectangles
// are in the viewport's coordinates; a QRect covers the pixels the original's rectangle did, so
// its bottom() is the original's Bottom - 1.
using TVTChangeEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node)>;
using TVTFreeNodeEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node)>;
using TVSTGetTextEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                            vt::TVSTTextType TextType, QString& CellText)>;
using TVTHeaderClickEvent = std::function<void(TVTHeader* Sender, const TVTHeaderHitInfo& HitInfo)>;
using TVTHeaderMouseEvent =
    std::function<void(TVTHeader* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)>;
using TVTHeaderNotifyEvent = std::function<void(TVTHeader* Sender, TColumnIndex Column)>;
using TVTHeaderDraggedEvent = std::function<void(TVTHeader* Sender, TColumnIndex Column, int OldPosition)>;
using TVTHeaderPaintQueryElementsEvent =
    std::function<void(TVTHeader* Sender, THeaderPaintInfo& PaintInfo, vt::THeaderPaintElements& Elements)>;
using TVTAdvancedHeaderPaintEvent =
    std::function<void(TVTHeader* Sender, THeaderPaintInfo& PaintInfo, vt::THeaderPaintElements Elements)>;

// Sorting: Result < 0 puts Node1 first in an ascending sort, > 0 Node2, 0 keeps their order.
using TVTCompareEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                                           TColumnIndex Column, int& Result)>;

// Focus: Allowed false keeps the focused node and column, and the selection.
using TVTFocusChangingEvent =
    std::function<void(TBaseVirtualTree* Sender, PVirtualNode OldNode, PVirtualNode NewNode,
                       TColumnIndex OldColumn, TColumnIndex NewColumn, bool& Allowed)>;
using TVTFocusChangeEvent =
    std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column)>;

// Check boxes: a handler may refuse (Allowed false) or change the state about to be set.
using TVTCheckChangingEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node,
                                                 vt::TCheckState& NewState, bool& Allowed)>;

// Painting, in this order for a row: OnBeforeItemErase; per visible cell OnBeforeCellPaint,
// OnPaintText (cells with text), OnAfterCellPaint; then OnAfterItemPaint.
using TVTBeforeItemEraseEvent =
    std::function<void(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                       const QRect& ItemRect, TColor& ItemColor, TItemEraseAction& EraseAction)>;
using TVTBeforeCellPaintEvent = std::function<void(
    TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node, TColumnIndex Column,
    vt::TVTCellPaintMode CellPaintMode, const QRect& CellRect, QRect& ContentRect)>;
using TVTAfterCellPaintEvent =
    std::function<void(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                       TColumnIndex Column, const QRect& CellRect)>;
using TVTAfterItemPaintEvent = std::function<void(TBaseVirtualTree* Sender, TCanvas& TargetCanvas,
                                                  PVirtualNode Node, const QRect& ItemRect)>;
using TVTPaintText = std::function<void(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                                        TColumnIndex Column, vt::TVSTTextType TextType)>;
using TVTGetImageEvent =
    std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, vt::TVTImageKind Kind,
                       TColumnIndex Column, bool& Ghosted, int& ImageIndex)>;
using TVTGetImageExEvent =
    std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, vt::TVTImageKind Kind,
                       TColumnIndex Column, bool& Ghosted, int& ImageIndex, TCustomImageList*& ImageList)>;

// The events through which the shared tree routines call back into the window that owns a tree.
using TOnFillTv = std::function<void(TBaseVirtualTree* Sender, TColumnIndex Column)>;
using TOnOwnerSearch = std::function<void(TBaseVirtualTree* Sender, PVirtualNode aNode, TColumnIndex aColumn,
                                          const QString& aSearchString, bool& IsReady)>;
using TSimpleEvent = std::function<void()>;
using TOnDragUpDownNode = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, bool Up)>;
using TOnExportCellProperties =
    std::function<void(TBaseVirtualTree* Sender, PVirtualNode aNode, TColumnIndex aColumn, int& aBackColor)>;
using TOnTabEnd = TNotifyEvent;

// Editing: OnEditing may refuse; OnNewText takes the text an edit ends with, before OnEdited.
using TVTEditChangingEvent =
    std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, bool& Allowed)>;
using TVTEditChangeEvent =
    std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column)>;
using TVTEditCancelEvent = std::function<void(TBaseVirtualTree* Sender, TColumnIndex Column)>;
using TVSTNewTextEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                            const QString& NewText)>;
// Incremental search: Result 0 means the node matches SearchText.
using TVTIncrementalSearchEvent =
    std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, const QString& SearchText, int& Result)>;
using TVSTGetHintEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                            vt::TVTTooltipLineBreakStyle& LineBreakStyle, QString& HintText)>;

// DoDefault false stops the key's further handling.
using TVTKeyActionEvent = std::function<void(TBaseVirtualTree* Sender, std::uint16_t& CharCode,
                                             vcl::TShiftState& Shift, bool& DoDefault)>;

// Drag and drop. Source is the tree a drag came from inside the program, nullptr for a drop from
// outside; Effect is a set of Qt::DropAction values; Pt is in viewport coordinates.
using TVTDragAllowedEvent =
    std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, bool& Allowed)>;
using TVTDragOverEvent =
    std::function<void(TBaseVirtualTree* Sender, QObject* Source, vcl::TShiftState Shift,
                       vt::TDragState State, QPoint Pt, vt::TDropMode Mode, int& Effect, bool& Accept)>;
using TVTDragDropEvent = std::function<void(
    TBaseVirtualTree* Sender, QObject* Source, const QMimeData* DataObject, const QStringList& Formats,
    vcl::TShiftState Shift, QPoint Pt, int& Effect, vt::TDropMode Mode)>;

} // namespace korvanta

Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vt::TVTAutoOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vt::TVTMiscOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vt::TVTPaintOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vt::TVTSelectionOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vt::TVTHeaderOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vt::TVTColumnOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vt::TVirtualNodeStates)
Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vt::THitPositions)
Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::vt::THeaderPaintElements)
