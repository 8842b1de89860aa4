#pragma once

#include "CellPicker.h"
#include "ScreenManager.h"
#include "forms/CustomForm.h"
#include "tree/VirtualNode.h"

#include <QPointer>

#include <functional>

class QCalendarWidget;

namespace korvanta {

class TBaseVirtualTree;
class TVirtualStringTree;
class TfrmPickDP;

// The owner's answer whether a cell shows the drop-down picture and may open the picker; both
// start true for each question.
struct TPickDPCanVisibleAnswer {
    bool CanVisible = true;
    bool CanEnabled = true;
};
using TfrmPickDPCanVisible =
    std::function<void(TfrmPickDP* Sender, TVirtualStringTree* aTv, PVirtualNode aNode, TColumnIndex aColumn,
                       TPickDPCanVisibleAnswer& Answer)>;
// Whether a double click or Alt+Down may open the picker on a cell; starts true.
using TfrmPickDPCanDropped = std::function<void(TfrmPickDP* Sender, TVirtualStringTree* aTv,
                                                PVirtualNode aNode, TColumnIndex aColumn, bool& CanDropped)>;

// A date picker for the cells of a tree: a frameless, stay-on-top window with a month calendar.
// Initialisize joins the tree's and the form's events as hooks (CellPickerHooks.h), beside the
// window's own handlers. The focused cell shows the drop-down picture (where OnCanVisible allows);
// a click on its right 16 pixels opens the picker, as do a double click and Alt+Down or Alt+Up on
// the form where OnCanDropped allows. It opens at the cell's date (today for an empty cell) below
// the cell, or above it near the bottom of the screen. Enter or a double click below the month
// title writes a changed date into the cell through the tree's OnNewText; Escape, deactivation, a
// column resize or a click on the tree closes it, and for 200 ms after closing it does not open
// again. SetIsDead(true) leaves every hook (and so the window's handlers and other pickers) and
// makes every handler of the picker do nothing.
class TfrmPickDP : public TForm, public TCellPicker {
    Q_OBJECT
    Q_PROPERTY(QObject* ParentForm READ ParentFormObject STORED false)
    Q_PROPERTY(QObject* TV READ TVObject STORED false)
    Q_PROPERTY(bool DroppedDown READ DroppedDown WRITE SetDroppedDown)
    Q_PROPERTY(bool IsDead READ IsDead WRITE SetIsDead)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS
                " OnCreate OnShow OnHide OnActivate OnDeactivate OnCloseQuery OnClose OnDestroy OnPaint"
                " OnCanVisible OnCanDropped")

public:
    explicit TfrmPickDP(ComponentCore* Owner = nullptr);
    // The host form the picker joined, not the window the picker sits in.
    using TCellPicker::ParentForm;

    // aTv must be given; aForm may be null (no keys then).
    void Initialisize(TCustomForm* aForm, TVirtualStringTree* aTv);

    void DropDown() override;
    void Collapsed() override;
    void Take();

    QCalendarWidget* MonthCalendar() const { return FMonthCalendar; }

    TfrmPickDPCanVisible OnCanVisible;
    TfrmPickDPCanDropped OnCanDropped;

protected:
    bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TPickDPCanVisibleAnswer canVisible(PVirtualNode Node, TColumnIndex Column);
    bool canDropped(PVirtualNode Node, TColumnIndex Column);
    bool hostAllowsDrop(PVirtualNode Node, TColumnIndex Column) override;
    void TVAfterCellPaint(TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                          const QRect& CellRect) override;
    void TVClick() override;
    void ParentFormKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;

    QCalendarWidget* FMonthCalendar;
    double OldDate = 0;
};

// Where the picker opens for a cell whose screen rectangle is Cell: below it, or above it when the
// picker (PickerSize) would end within 24 pixels of the screen's bottom, moved left in steps of 2
// until it ends within 2 pixels of the desktop's right edge.
QPoint PickDPPlacement(const QRect& Cell, const QSize& PickerSize, const QRect& Screen);

} // namespace korvanta
