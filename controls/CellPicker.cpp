/*
 * Joins a drop-down picker to its host tree and form and decides when it may open or must
 * collapse. attachHost routes the host's events through the hooks to the picker's virtual
 * handlers. Each mouse-down leaves its point behind, because the click and double-click events
 * that follow carry no position. The pause after collapsing starts only through noteCollapsed,
 * which is left to the derived class to call, as is the mayDropDown check before opening.
 */
#include "CellPicker.h"

#include "ProgramImageList.h"
#include "forms/CustomForm.h"
#include "os/VirtualKey.h"
#include "runtime/Clock.h"
#include "tree/BaseVirtualTree.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QEvent>

#include <functional>

namespace korvanta {

namespace {

constexpr quint32 cellPickerReopenDelay = 200;
constexpr int cellPickerButton = 16;

// Hands a close request of the picker's window to the picker first.
class CellPickerCloseFilter final : public QObject {
public:
    CellPickerCloseFilter(QObject& Window, std::function<bool()> OnClose)
        : QObject(&Window), m_OnClose(std::move(OnClose)) {
        Window.installEventFilter(this);
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // The parent check comes first, so m_OnClose, which may collapse the picker, runs only for
        // a close of the picker's own window.
        if (Watched != parent() || Event->type() != QEvent::Close || !m_OnClose())
            return false;
        // An ignored close event makes QWidget::close() leave the window open; returning true also
        // keeps the event from the window's own handler.
        Event->ignore();
        return true;
    }

private:
    std::function<bool()> m_OnClose;
};

} // namespace

TCellPicker::TCellPicker(TCustomForm* Self) : m_Hooks(*Self) {
    Self->SetKeyPreview(true);
    Self->AddKeyDownHook(
        [this](QObject*, std::uint16_t& Key, vcl::TShiftState) {
            // Clearing Key marks Escape as used. A dead picker leaves the key as it is.
            if (Key == VK_ESCAPE && collapseOnRequest())
                Key = 0;
        },
        Self);
    // The window owns the filter as its QObject child, so nothing here deletes it.
    new CellPickerCloseFilter(*Self, [this] { return collapseOnRequest(); });
}

// Does not ask whether the picker is dropped down, so Collapsed() must cope with a picker that is
// already closed. A column resize calls it in the same way.
bool TCellPicker::collapseOnRequest() {
    if (FIsDead)
        return false;
    Collapsed();
    return true;
}

QObject* TCellPicker::ParentFormObject() const {
    return ParentForm();
}

// Null when detached, and also when the joined tree is not a TVirtualStringTree.
TVirtualStringTree* TCellPicker::TV() const {
    return qobject_cast<TVirtualStringTree*>(m_Hooks.Tree());
}

QObject* TCellPicker::TVObject() const {
    return TV();
}

void TCellPicker::SetIsDead(bool Value) {
    FIsDead = Value;
    if (Value)
        m_Hooks.Detach();
}

void TCellPicker::attachHost(TCustomForm* aForm, TVirtualStringTree& aTv) {
    if (aForm)
        aForm->SetKeyPreview(true);
    TCellPickerHandlers handlers;
    handlers.AfterCellPaint = [this](TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node,
                                     TColumnIndex Column, const QRect& CellRect) {
        TVAfterCellPaint(Sender, Canvas, Node, Column, CellRect);
    };
    handlers.MouseDown = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
        if (!FIsDead) {
            LastMouseX = X;
            LastMouseY = Y;
        }
    };
    handlers.Click = [this](QObject*) { TVClick(); };
    handlers.DblClick = [this](QObject*) { TVDblClick(); };
    handlers.ColumnResize = [this](TVTHeader*, TColumnIndex) { Collapsed(); };
    handlers.FormKeyDown = [this](QObject*, std::uint16_t& Key, vcl::TShiftState Shift) {
        ParentFormKeyDown(Key, Shift);
    };
    m_Hooks.Attach(aTv, aForm, handlers);
}

void TCellPicker::noteCollapsed() {
    LastCollapsedTime = Clock().TickCount();
    FCollapsedOnce = true;
}

// Without FCollapsedOnce the initial time of 0 would count as a collapse at tick 0. Collapsed at
// tick 1000, the picker is paused at 1150 (150 < 200) and free again at 1200.
bool TCellPicker::reopenPaused() const {
    return FCollapsedOnce && Clock().TickCount() - LastCollapsedTime < cellPickerReopenDelay;
}

bool TCellPicker::mayDropDown() const {
    return !FIsDead && !EditMode && TV() && !reopenPaused();
}

PVirtualNode TCellPicker::nodeAtMouse(TVirtualStringTree& Tree) const {
    return Tree.GetNodeAt(LastMouseX, LastMouseY);
}

TColumnIndex TCellPicker::columnAtMouse(TVirtualStringTree& Tree) const {
    return Tree.Header()->Columns()->ColumnFromPosition(QPoint(LastMouseX, LastMouseY));
}

// QRect::right() is the last pixel inside the cell: for a cell from 100 to 199 the limit is 184,
// so 185 and up count. Neither the right edge nor the row is tested, so Node and Column must be
// the cell under the point.
bool TCellPicker::mouseOnButton(TVirtualStringTree& Tree, PVirtualNode Node, TColumnIndex Column) const {
    return LastMouseX > Tree.GetDisplayRect(Node, Column, false).right() + 1 - cellPickerButton;
}

// The shift state must be exactly Alt; Ctrl+Alt+Down does not match.
bool TCellPicker::isDropKey(std::uint16_t Key, vcl::TShiftState Shift) {
    return (Key == VK_DOWN || Key == VK_UP) && Shift == vcl::TShiftState(vcl::TShiftFlag::ssAlt);
}

void TCellPicker::TVDblClick() {
    TVirtualStringTree* tree = TV();
    if (FIsDead || !tree)
        return;
    PVirtualNode node = nodeAtMouse(*tree);
    if (node && hostAllowsDrop(node, columnAtMouse(*tree)))
        DropDown();
}

// The focused node goes to hostAllowsDrop without a null check, unlike the node in TVDblClick, so
// an override has to handle null itself.
bool TCellPicker::openOnDropKey(std::uint16_t Key, vcl::TShiftState Shift) {
    TVirtualStringTree* tree = TV();
    if (FIsDead || !tree || !isDropKey(Key, Shift) ||
        !hostAllowsDrop(tree->FocusedNode(), tree->FocusedColumn()))
        return false;
    DropDown();
    return true;
}

QPoint CellPickerButtonAt(const QRect& CellRect) {
    return {CellRect.right() + 1 - cellPickerButton,
            CellRect.top() + (CellRect.bottom() + 1 - cellPickerButton) / 2};
}

void DrawCellPickerButton(QPainter& Painter, TBaseVirtualTree& Tree, const QPoint& At) {
    if (!DrawProgramPicture(Painter, At, ImageIndexNavigateClose, Tree.Color()))
        DrawComboDropDownButton(Painter, Tree, QRect(At, QSize(cellPickerButton, cellPickerButton)), false,
                                true);
}

} // namespace korvanta
