/*
 * Drops a month calendar down at a tree's focused cell and writes the accepted date back as text.
 * Clicks and drop keys end in DropDown, which places the window, loads the cell's date and notes
 * it in OldDate. Enter or a double click leads to Take, which closes the window and hands a
 * changed date to the tree's OnNewText. The cell written is the one focused at that moment, not
 * one remembered from opening.
 */
#include "PickDP.h"

#include "ComboMonthCalender.h"
#include "ControlUtils.h"
#include "DateTimeEdit.h"
#include "drawing/Canvas.h"
#include "os/VirtualKey.h"
#include "runtime/Clock.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "tree/VirtualStringTree.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace korvanta {

QPoint PickDPPlacement(const QRect& Cell, const QSize& PickerSize, const QRect& Screen) {
    int left = Cell.left();
    // bottom() is the last row inside the cell, hence the + 1. With a screen height of 1080 the
    // limit is 1056: a cell at top 880, 20 high, and a picker 180 high would end at 1080, so the
    // picker goes to 700.
    const int top = Cell.bottom() + 1 + PickerSize.height() > Screen.height() - 24
                        ? Cell.top() - PickerSize.height()
                        : Cell.bottom() + 1;
    // At a screen width of 1920 a picker 230 wide at 1700 would end at 1930; six steps bring it to
    // 1688, ending at 1918.
    while (left + PickerSize.width() > Screen.width() - 2)
        left -= 2;
    return {left, top};
}

TfrmPickDP::TfrmPickDP(ComponentCore* Owner)
    : TForm(Owner), TCellPicker(this), FMonthCalendar(CreateDropDownCalendar(*this, *this)) {
    // Losing the activation closes the window without writing the date.
    OnDeactivate = [this](QObject*) { Collapsed(); };
}

void TfrmPickDP::Initialisize(TCustomForm* aForm, TVirtualStringTree* aTv) {
    if (!aTv)
        return;
    Hide();
    FMonthCalendar->setFont(aTv->font());
    attachHost(aForm, *aTv);
}

TPickDPCanVisibleAnswer TfrmPickDP::canVisible(PVirtualNode Node, TColumnIndex Column) {
    TPickDPCanVisibleAnswer answer;
    CallHandler("OnCanVisible", OnCanVisible, this, TV(), Node, Column, answer);
    return answer;
}

bool TfrmPickDP::canDropped(PVirtualNode Node, TColumnIndex Column) {
    bool can = true;
    CallHandler("OnCanDropped", OnCanDropped, this, TV(), Node, Column, can);
    return can;
}

bool TfrmPickDP::hostAllowsDrop(PVirtualNode Node, TColumnIndex Column) {
    // canDropped alone would say yes without a handler; this test makes the window's consent a
    // must.
    return OnCanDropped && canDropped(Node, Column);
}

void TfrmPickDP::TVAfterCellPaint(TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node,
                                  TColumnIndex Column, const QRect& CellRect) {
    if (FIsDead || !TV() || !canVisible(Node, Column).CanVisible)
        return;
    // Comes after the question, so OnCanVisible is also called for cells that are not focused.
    if (Node != Sender->FocusedNode() || Column != Sender->FocusedColumn())
        return;
    QPainter* painter = Canvas.Painter();
    if (!painter)
        return;
    DrawCellPickerButton(*painter, *Sender, CellPickerButtonAt(CellRect));
}

void TfrmPickDP::TVClick() {
    TVirtualStringTree* tree = TV();
    if (FIsDead || !tree)
        return;
    if (isVisible()) {
        Collapsed();
        FDroppedDown = false;
        return;
    }
    PVirtualNode node = nodeAtMouse(*tree);
    if (!node)
        return;
    const TColumnIndex column = tree->FocusedColumn();
    const TPickDPCanVisibleAnswer answer = canVisible(node, column);
    if (answer.CanVisible && answer.CanEnabled && mouseOnButton(*tree, node, column))
        DropDown();
}

void TfrmPickDP::ParentFormKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    openOnDropKey(Key, Shift);
}

void TfrmPickDP::DropDown() {
    if (!mayDropDown())
        return;
    TVirtualStringTree* tree = TV();
    FDroppedDown = true;
    tree->CancelDrag();
    // The font comes first because the calendar's size hint depends on it, and the window then
    // takes the calendar's size.
    FMonthCalendar->setFont(tree->font());
    FMonthCalendar->move(0, 0);
    FMonthCalendar->resize(FMonthCalendar->sizeHint());
    SetClientWidth(FMonthCalendar->width());
    SetClientHeight(FMonthCalendar->height());

    PVirtualNode node = tree->FocusedNode();
    const TColumnIndex column = tree->FocusedColumn();
    const QRect cell = tree->GetDisplayRect(node, column, false);
    const QRect screenCell(tree->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    move(PickDPPlacement(screenCell, frameGeometry().size(), screenRect));

    // Stays 0 for an empty cell, so accepting the preset day counts as a change and is written.
    // Otherwise it becomes the date shown, and accepting that unchanged writes nothing; this also
    // goes for text that is no date, where the calendar keeps its former date.
    OldDate = 0;
    bool read = false;
    if (tree->OnGetText && node) {
        const QString text = GetTvCellText(tree, node, column);
        if (text.isEmpty()) {
            // floor cuts off the time of day: 45000.75 becomes 45000.
            SetControlDateSilent(FMonthCalendar, std::floor(ToDateTime(Clock().Now())));
            read = true;
        } else {
            double date = 0;
            if (TryStrToDate(text, date))
                SetCalendarDate(*FMonthCalendar, date);
        }
    }
    if (!read)
        OldDate = CalendarDate(*FMonthCalendar);
    Show();
    FMonthCalendar->setFocus();
}

void TfrmPickDP::Collapsed() {
    if (FIsDead)
        return;
    Hide();
    FDroppedDown = false;
    // Starts the pause before reopening. A click on the tree may close the window by deactivating
    // it first, and without the pause that same click could open it again.
    noteCollapsed();
}

void TfrmPickDP::Take() {
    if (FIsDead)
        return;
    Collapsed();
    TVirtualStringTree* tree = TV();
    const double date = CalendarDate(*FMonthCalendar);
    if (tree && date != OldDate && tree->OnNewText) {
        tree->OnNewText(tree, tree->FocusedNode(), tree->FocusedColumn(), ShortDateText(date));
        tree->viewport()->update();
    }
    if (TV())
        TV()->setFocus();
}

bool TfrmPickDP::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    if (!TForm::DoKeyDown(Key, Shift))
        return false;
    if (Key != VK_RETURN)
        return true;
    Take();
    // A zero key together with the false result marks Enter as used.
    Key = 0;
    return false;
}

bool TfrmPickDP::eventFilter(QObject* Watched, QEvent* Event) {
    bool take = false;
    // A false result passes the event on to the form; otherwise it ends here, and take tells
    // whether it also accepts the date.
    if (!CalendarDoubleClick(*FMonthCalendar, Watched, Event, take))
        return TForm::eventFilter(Watched, Event);
    if (take)
        Take();
    return true;
}

} // namespace korvanta
