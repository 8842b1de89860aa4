#pragma once

#include "core/Font.h"
#include "runtime/NotifyEvent.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// The shared tree layer: what every tree of the windows has in common, through the event hub
// (TVGlobalEventHandler().SetDefaultEvents) or the routines below, which the windows also call from
// their own handlers. A missing tree makes every routine do nothing (and answer nothing). Main
// thread only.
namespace korvanta {

class ComponentCore;
class TCanvas;
class TMenuItem;
class TPicture;
class TPopupMenu;

// The value format of an exported column.
enum class TColumnFormat { cfString, cfInteger, cfFloat, cfCurrency, cfDate, cfBoolean };
// By column index.
using TColumnsFormat = QList<TColumnFormat>;

// The node record of the pick lists (the tree pick form and the drop-down edits). The two objects
// are held weakly: one that goes while the list is open reads as nullptr.
struct TPickNodeRecord {
    int Index = 0;
    QString Caption;
    QString Caption2;
    QString Caption3;
    QString Caption4;
    QString Caption5;
    QString Caption6;
    QString Caption7;
    QString Caption8;
    QString Caption9;
    QString HiddenValue;
    QString Hint;
    int ImageIndex = -1;
    bool Disabled = false;
    bool IgnoreClick = false;
    QPointer<QObject> O;
    QPointer<QObject> UserClass;
    bool Checked = false;
};
using PPickNodeRecord = TPickNodeRecord*;

// --- nodes by position ---
// N steps from the first node in full order (0 or less: the first); nullptr beyond the last.
PVirtualNode NodeOfIndex(TBaseVirtualTree* Tv, int N);
// The node's place in full order; -1 for no node, and count - 1 for a node of another tree (a
// caller's error, answered as the class library did).
int IndexOfNode(TBaseVirtualTree* Tv, PVirtualNode Node);
// Clears the selection, then focuses and selects the node N steps on (at most the last); with
// LastChild the focus goes on to its last child, which is selected too.
void SelectNodeOfIndex(TBaseVirtualTree* Tv, unsigned N, bool LastChild);
// Clear the selection, then focus and select the first (last) node; a tree that cannot take it
// stays as it was.
void SelectFirstNode(TBaseVirtualTree* Tv);
void SelectLastNode(TBaseVirtualTree* Tv);
// Clears the selection, focuses and selects Node; FocusTree also gives the tree the input focus.
void SelectNode(TBaseVirtualTree* Tv, PVirtualNode Node, bool FocusTree);
void SelectStringTreeNode(TVirtualStringTree* Tv, PVirtualNode Node, bool FocusTree);

// --- counts and check boxes ---
int CheckedNodeCount(TBaseVirtualTree* Tv);
int VisibleNodeCount(TBaseVirtualTree* Tv);
// Type and state set directly, without events. Our nodes do not know their tree, so it is passed.
void SetNodeChecked(TBaseVirtualTree* Tv, PVirtualNode Node, bool Checked, vt::TCheckType CheckType);
bool IsNodeChecked(PVirtualNode Node);
// Source next to Target: before it when Source's index is the greater, else after it.
void MoveTvNode(TBaseVirtualTree* Tv, PVirtualNode Source, PVirtualNode Target);

// --- columns ---
// A new column with width, alignment, caption and hint (both Caption); WidthPercent is kept on it.
TVirtualTreeColumn* AddTvColumn(TVirtualStringTree* Tv, const QString& Caption, int Width,
                                vcl::TAlignment Alignment, double WidthPercent);
// Base and the column count; when a column already has that caption (in any case), Base and the
// count plus 1, without a further check.
QString NewTvColumnCaption(TBaseVirtualTree* Tv, const QString& Base);
// The first column captioned so, in any case; nullptr for none.
TVirtualTreeColumn* TvColumnOfCaption(TVirtualStringTree* Tv, const QString& Caption);

// --- texts ---
// "\r\n<count> Zeilen markiert" while more than one row is selected, else empty.
QString SelectedRowsText(TBaseVirtualTree* Tv);
// The visible columns' captions and the visible rows' cells, in display order, each followed by
// the separator, lines ending with CR LF except the last; only the selected rows while two or
// more are selected. SeparatorSpec is split at ",": "TAB" (any case) adds a tab, "CR" a CR LF,
// any other token itself. With a separator of one character a cell that holds it, a quote, CR or
// LF is quoted, its quotes doubled, so that the lines read back as the cells they were.
void TvRowsAsText(TVirtualStringTree* Tv, const QString& SeparatorSpec, QString& Text);
// The incremental search's comparison (0: the node matches): the node's text in the focused
// column must start with the whole search text, in any case; an empty text never matches, nor
// does a node below the top level with isVisibleOnly.
void TvIncrementalSearchCompare(TBaseVirtualTree* Tv, PVirtualNode Node, const QString& SearchText,
                                int& Result);

// --- keys and header ---
// The shared key table (expand and collapse, go to the parent or the next group, move a node,
// column widths, row heights, fonts, indent, copy and paste). The modifiers must be exactly those
// of a row; true when the key was consumed (the caller sets Key to 0).
bool HandleTvKeyDown(QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift,
                     const TOnDragUpDownNode& OnDragUpDownNode);
// The answer of a tree's owner to a move key while the tree is sorted by a column: the error "In
// sortieretn Listen ist diese Funktion nicht möglich!" (spelled so) to the protocol and a beep;
// true then, false for an unsorted tree (and for none).
bool RefuseMoveInSortedTv(TBaseVirtualTree* Tv);
// A plain sort click: the column becomes the sort column, or its direction flips, and the tree is
// sorted. Unless the tree has both header-draw handlers, a click with Shift or Ctrl (of the click
// itself) counts for nothing. Column NoColumn takes the sort off without sorting.
void DoTvHeaderClick(TVTHeader* Header, TColumnIndex Column, vcl::TShiftState Shift = {});
// A header double-click: with Ctrl every column fits its widest cell; otherwise the clicked column,
// or the one before it when the click lay more than 10 pixels left of its right edge.
void AutoFitTvColumn(TBaseVirtualTree* Tv, TColumnIndex Column, int X, vcl::TShiftState Shift = {});

// --- look ---
void SetTvFont(TVirtualStringTree* Tv, const QString& Name, int Size, int NodeHeight);
// While the tree shows backgrounds, loads the picture file as its background; BackgroundFilename
// stays. True when the picture loaded and shows.
bool SetTvBackgroundPicture(TVirtualStringTree* Tv, const QString& FileName);
// A drop-down list's JPEG background: a file that is not there leaves the list as it is; one that
// does not load switches the background off and shows why; otherwise it is shown.
void LoadTvBackgroundJpeg(TVirtualStringTree* Tv, const QString& FileName);
// Alternating rows while the tree's DefaultText starts with "1": light yellow for odd, light
// cyan for even absolute indices (hidden and collapsed nodes count), erased with that colour.
void GetTvRowColor(TBaseVirtualTree* Tv, PVirtualNode Node, TColor& ItemColor, TItemEraseAction& EraseAction);
inline constexpr TColor TvOddRowColor = 0x00F0FFFF;
inline constexpr TColor TvEvenRowColor = 0x00FBFCEB;
// A string tree with the program's standard options and the hub's header-draw handlers, on
// Parent (else on Owner), with the popup menu shown on a right click.
TVirtualStringTree* CreateTv(QWidget* Owner, const QString& Name, QWidget* Parent, TPopupMenu* PopupMenu);
// The popup menu opens on the tree's context-menu request, with the tree as PopupComponent. A tree
// has one: the next call replaces it, null takes it away.
void SetTvPopupMenu(TBaseVirtualTree* Tv, TPopupMenu* PopupMenu);
// The menu SetTvPopupMenu gave the tree; null for none (or one freed since).
TPopupMenu* TvPopupMenu(const TBaseVirtualTree* Tv);
// Repaints every visible string tree.
void InvalidateAllTrees();
// Deletes the controls placed over the tree's cells, except its cell editor.
void FreeTvChildControls(TVirtualStringTree* Tv);
// Chooses a font for the key table's font keys; true when the user took one. The default is Qt's
// font dialog; tests put their own in (SetTvFontChooser answers the one it replaced).
using TTvFontChooser = std::function<bool(TFont& Font)>;
TTvFontChooser SetTvFontChooser(TTvFontChooser Chooser);
// Font through the chooser, changed only when the user took one.
bool ChooseTvFont(TFont& Font);

// --- editing ---
// Selects the node (without focusing the tree) and edits the cell, Key its first character
// (Enter, 13: none).
void StartTvNodeEdit(TBaseVirtualTree* Tv, PVirtualNode Node, TColumnIndex Column, std::uint16_t Key);
// Typing on a row: edits the focused cell with Typed as its first character; Backspace opens it
// emptied.
void EditFocusedTvCellWithKey(TBaseVirtualTree* Tv, QChar Typed);
// Cancels the tree's edit and gives it the focus.
void CancelTvEditNode(TBaseVirtualTree* Tv);
// When the focus in Form (nullptr: the active window) is in the editor of a string tree that is
// editing: cancels that edit, true.
bool CancelTvEditing(QWidget* Form = nullptr);
// Edits the focused cell, pastes the clipboard into it and ends the edit.
void PasteIntoFocusedCell(TBaseVirtualTree* Tv);
// Component is the menu's popup component; true when that is a string tree that is editing.
bool IsPopupTvEditing(TPopupMenu* PopupMenu, QObject*& Component);
// Under ParentItem an entry "Bild" with four entries (Library texts 503, 505, 507, 508), tags 1 to
// 4, each calling OnClick; the last three are enabled only with a picture.
void CreatePictureMenuItems(ComponentCore* Owner, TMenuItem* ParentItem, const TNotifyEvent& OnClick,
                            const TPicture* Picture);

// The event hub: its handlers, assigned to a tree's events by SetDefaultEvents, give every tree the
// shared behaviour; one hub serves all trees (TVGlobalEventHandler()).
class TTVGlobalEventHandler : public QObject {
    Q_OBJECT

public:
    // Stores the three caller events in the tree, then assigns the hub's handler of each event
    // whose Want flag is set; the others keep what the tree had. WantOnIncrementalSearch also
    // switches the incremental search on (isAll), false switches it off (isNone: typing edits).
    void SetDefaultEvents(TVirtualStringTree* Tv, TSimpleEvent OnSetActions, TNotifyEvent OnactEdit,
                          bool WantOnAdvancedHeaderDraw, bool WantOnBeforeItemErase, bool WantOnDblClick,
                          bool WantOnFocusChanged, bool WantOnHeaderClick, bool WantOnHeaderDrawQueryElements,
                          bool WantOnHeaderMouseDown, bool WantOnIncrementalSearch, bool WantOnKeyAction,
                          bool WantOnKeyDown, bool WantOnKeyPress, bool WantOnKeyUp, bool WantOnMouseUp,
                          TOnDragUpDownNode OnDragUpDownNode);

    void DoSetActions(TBaseVirtualTree* Sender);
    void DoactEdit(TBaseVirtualTree* Sender);
    void DoDragUpDownNode(TBaseVirtualTree* Sender, PVirtualNode Node, bool Up);

    // The modifier-aware header click, also for windows that handle header clicks themselves:
    // none empties the sub-sort list and sorts; Shift adds the column to the sub-sort list or flips
    // it there; Ctrl takes it out; Shift+Ctrl takes the sort off and asks the owner to refill
    // (OnFillTv with NoColumn). Shift or Ctrl on the sort column itself is a plain click.
    void DoTvHeaderClickEx(TVTHeader* Sender, TColumnIndex Column, vcl::TMouseButton Button,
                           vcl::TShiftState Shift, int X, int Y);

    // The handlers.
    void OnAdvancedHeaderDraw(TVTHeader* Sender, THeaderPaintInfo& PaintInfo,
                              vt::THeaderPaintElements Elements);
    void OnHeaderDrawQueryElements(TVTHeader* Sender, THeaderPaintInfo& PaintInfo,
                                   vt::THeaderPaintElements& Elements);
    void OnBeforeItemErase(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                           const QRect& ItemRect, TColor& ItemColor, TItemEraseAction& EraseAction);
    void OnDblClick(QObject* Sender);
    void OnFocusChanged(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column);
    void OnKeyAction(TBaseVirtualTree* Sender, std::uint16_t& CharCode, vcl::TShiftState& Shift,
                     bool& DoDefault);
    void OnKeyUp(QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift);
    void OnMouseUp(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void OnKeyDown(QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift);
    // Enter asks the owner to edit; with direct input a letter, digit or sign starts editing the
    // focused cell with it (never in column 1, where it is swallowed).
    void OnKeyPress(QObject* Sender, QChar& Key);
    void OnIncrementalSearch(TBaseVirtualTree* Sender, PVirtualNode Node, const QString& SearchText,
                             int& Result);
    void OnHeaderClick(TVTHeader* Sender, const TVTHeaderHitInfo& HitInfo);
    // A right press opens the column menu.
    void OnHeaderMouseDown(TVTHeader* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);

    // The hub's answers to the column menu.
    void OnCanShowSortSubsets(QObject* Sender, TVirtualStringTree* Tv, bool& CanShow);
    void OnCanSwitchVisible(QObject* Sender, TVirtualStringTree* Tv, TColumnIndex Column, bool& CanSwitch);
    // Toggles the tree's group column and asks the owner to refill (OnFillTv with the column).
    void OnGroupColumnClick(QObject* Sender, TVirtualStringTree* Tv, TColumnIndex Column);
};

TTVGlobalEventHandler& TVGlobalEventHandler();

} // namespace korvanta
