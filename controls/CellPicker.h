#pragma once

#include "CellPickerHooks.h"
#include "ScreenManager.h"
#include "tree/VirtualNode.h"

#include <cstdint>

class QPainter;

namespace korvanta {

class TCanvas;
class TCustomForm;
class TVirtualStringTree;

// What the drop-down pickers for a tree's cells share beside their window: the host tree and form
// they joined (TCellPickerHooks), the dead, dropped-down and edit-mode flags, the tree's last
// mouse-down point and the short pause after collapsing in which they do not open again (the click
// that closed one must not open it). A picker derives from its window class first and from this
// second.
class TCellPicker : public IPickForm {
public:
    TCustomForm* ParentForm() const { return m_Hooks.Form(); }
    TCustomForm* PickParentForm() const override { return ParentForm(); }
    QObject* ParentFormObject() const;
    TVirtualStringTree* TV() const;
    QObject* TVObject() const;
    bool IsDead() const { return FIsDead; }
    // True leaves the host's and the form's events; false only clears the flag.
    void SetIsDead(bool Value);
    bool DroppedDown() const { return FDroppedDown; }
    void SetDroppedDown(bool Value) { FDroppedDown = Value; }

    // While true the picker does not drop down.
    bool EditMode = false;

    virtual void Collapsed() = 0;
    virtual void DropDown() = 0;

protected:
    // Self is the picker's window; the hooks go with it. Escape in the window and a close request
    // of it collapse a live picker (collapseOnRequest): the window lives as long as its owner.
    explicit TCellPicker(TCustomForm* Self);

    // Joins aTv's and aForm's events (aForm may be null: no keys then) and turns on the form's key
    // preview; a column resize collapses the picker.
    void attachHost(TCustomForm* aForm, TVirtualStringTree& aTv);
    // Starts the pause in which the picker does not open again.
    void noteCollapsed();
    bool reopenPaused() const;
    // Whether the picker may drop down now: alive, joined to a tree, not in edit mode and not in the
    // pause after collapsing.
    bool mayDropDown() const;
    // The row and the column under the tree's last mouse-down point.
    PVirtualNode nodeAtMouse(TVirtualStringTree& Tree) const;
    TColumnIndex columnAtMouse(TVirtualStringTree& Tree) const;
    // Whether the last mouse-down point lies on the drop-down picture at the cell's right edge.
    bool mouseOnButton(TVirtualStringTree& Tree, PVirtualNode Node, TColumnIndex Column) const;
    // Alt+Down or Alt+Up, the keys that open a picker from the form.
    static bool isDropKey(std::uint16_t Key, vcl::TShiftState Shift);

    virtual void TVAfterCellPaint(TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node,
                                  TColumnIndex Column, const QRect& CellRect) = 0;
    virtual void TVClick() = 0;
    // Opens on the cell under the mouse when the host allows it there.
    virtual void TVDblClick();
    virtual void ParentFormKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) = 0;
    // Whether the host's CanDropped handler lets the picker open on the cell; false without one.
    virtual bool hostAllowsDrop(PVirtualNode Node, TColumnIndex Column) = 0;
    // Alt+Down or Alt+Up opens on the focused cell when the host allows it there; true then.
    bool openOnDropKey(std::uint16_t Key, vcl::TShiftState Shift);
    // Collapses a live picker; false for a dead one, whose window then closes as any other.
    bool collapseOnRequest();

    bool FIsDead = false;
    bool FDroppedDown = false;
    int LastMouseX = 0;
    int LastMouseY = 0;

private:
    TCellPickerHooks m_Hooks;
    bool FCollapsedOnce = false;
    quint32 LastCollapsedTime = 0;
};

// Where the 16-pixel drop-down picture goes at the right edge of a cell.
QPoint CellPickerButtonAt(const QRect& CellRect);
// The drop-down picture at At, or the combo box's button where the picture is missing.
void DrawCellPickerButton(QPainter& Painter, TBaseVirtualTree& Tree, const QPoint& At);

} // namespace korvanta
