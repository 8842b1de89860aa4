/*
 * Puts an up and a down button into the focused cell of a virtual tree and steps the cell's number
 * with the mouse. Initialisize hooks the tree's painting and mouse events; painting stores the
 * button areas that the mouse handlers test, so a hit needs an earlier paint. askVisible leaves
 * the host's answer in members that drawing, hit tests and steppedText read afterwards. A press
 * steps once, then the start timer leads to the run timer, which repeats the step until release or
 * until a step is not taken.
 */
#include "controls/PickSpinTv.h"

#include "MySpinEdit.h"
#include "drawing/Canvas.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/FormatUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace korvanta {

namespace {

constexpr int pickSpinButtonWidth = 16;
// Milliseconds: the wait before a held button repeats, then the repeat interval and the two
// shorter ones that RunTimerClick switches to.
constexpr int pickSpinStartDelay = 700;
constexpr int pickSpinRepeat = 100;
constexpr int pickSpinFaster = 50;
constexpr int pickSpinFastest = 1;

// One step at a time over all spin pickers: a host handler that processes events must not start
// another while the cell is being written.
bool pickSpinStepRunning = false;

} // namespace

TPickSpinTv::TPickSpinTv(QObject* AOwner) : QObject(AOwner), m_Hooks(*this) {
    FStartTimer.setInterval(pickSpinStartDelay);
    FRunTimer.setInterval(pickSpinRepeat);
    connect(&FStartTimer, &QTimer::timeout, this, &TPickSpinTv::StartTimerClick);
    connect(&FRunTimer, &QTimer::timeout, this, &TPickSpinTv::RunTimerClick);
}

void TPickSpinTv::Initialisize(TVirtualStringTree* aTv) {
    if (!aTv)
        return;
    TCellPickerHandlers handlers;
    handlers.AfterCellPaint = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node,
                                     TColumnIndex Column, const QRect& CellRect) {
        TVAfterCellPaint(Canvas, Node, Column, CellRect);
    };
    handlers.MouseDown = [this](QObject*, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y) {
        TVMouseDown(Button, X, Y);
    };
    handlers.MouseMove = [this](QObject*, vcl::TShiftState, int X, int Y) { TVMouseMove(X, Y); };
    handlers.MouseUp = [this](QObject*, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y) {
        TVMouseUp(Button, X, Y);
    };
    m_Hooks.Attach(*aTv, nullptr, handlers);
    // The buttons light up under a resting mouse too.
    aTv->viewport()->setMouseTracking(true);
}

TVirtualStringTree* TPickSpinTv::aTV() const {
    return qobject_cast<TVirtualStringTree*>(m_Hooks.Tree());
}

// Setting it ends any repetition and unhooks the tree. Clearing it only resets the flag; the hooks
// come back through another call of Initialisize.
void TPickSpinTv::SetIsDead(bool Value) {
    FIsDead = Value;
    if (!Value)
        return;
    stopTimers();
    m_Hooks.Detach();
}

void TPickSpinTv::SetAlignment(TLeftRightAlignment Value) {
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    if (TVirtualStringTree* tv = aTV(); tv && !FIsDead)
        tv->viewport()->update();
}

bool TPickSpinTv::askVisible(PVirtualNode Node, TColumnIndex Column) {
    // Cleared before each question, so nothing from the last cell asked about remains. The float
    // event is asked only if the first one is unset or does not show the buttons; otherwise the
    // increment stays 0 and steppedText counts in whole numbers.
    FAnswer = {};
    FDecimalIncrement = 0;
    TVirtualStringTree* tv = aTV();
    if (OnCanVisible)
        OnCanVisible(this, tv, Node, Column, FAnswer);
    if (!FAnswer.CanVisible && OnCanVisibleFloat) {
        FAnswer = {};
        OnCanVisibleFloat(this, tv, Node, Column, FAnswer, FDecimalIncrement);
    }
    return FAnswer.CanVisible;
}

QRect TPickSpinTv::upRect(const QRect& CellRect) const {
    // QRect::right() is the last pixel inside the cell, so a right-hand strip leaves one column
    // free: in a cell covering 0 to 99 the buttons take 83 to 98.
    const int left =
        FAlignment == TLeftRightAlignment::saLeft ? CellRect.left() : CellRect.right() - pickSpinButtonWidth;
    return QRect(left, CellRect.top(), pickSpinButtonWidth, CellRect.height() / 2);
}

QRect TPickSpinTv::downRect(const QRect& CellRect) const {
    const QRect up = upRect(CellRect);
    // The lower button takes the odd pixel: a cell 21 high from row 0 gives rows 0 to 9 to the
    // upper button and 10 to 20 to this one.
    return QRect(up.left(), up.bottom() + 1, pickSpinButtonWidth, CellRect.bottom() - up.bottom());
}

bool TPickSpinTv::inButtonStrip(int X) const {
    return X >= FUpRect.left() && X < FUpRect.left() + pickSpinButtonWidth;
}

QString TPickSpinTv::steppedText(const QString& Text) const {
    // A positive increment selects decimal steps: 1.5 stepped up by 0.25 becomes 1.75. Text that
    // is no number counts as 0, and the bounds further down apply to whole numbers only.
    if (FDecimalIncrement > 0) {
        const double value = StrToFloatDefEx(Text, 0) + (FStepUp ? FDecimalIncrement : -FDecimalIncrement);
        return FloatToStrDecimals(10, 10, true, value);
    }
    bool ok = false;
    qint64 value = Text.trimmed().toInt(&ok);
    if (!ok)
        value = 0;
    // Both bounds at 0 mean no limits. With 1 and 5, stepping up from 5 stays at 5. A value
    // already outside is not pulled in at once: 9 stays 9 on a step up and becomes 8 on a step
    // down.
    if (MinValue != 0 || MaxValue != 0) {
        if (FStepUp && value < MaxValue)
            ++value;
        else if (!FStepUp && value > MinValue)
            --value;
    } else {
        value += FStepUp ? 1 : -1;
    }
    return QString::number(value);
}

bool TPickSpinTv::ChangeNodeValue() {
    TVirtualStringTree* tv = aTV();
    // False tells the caller not to start a repetition, or to end the one that is running.
    if (FIsDead || !tv || pickSpinStepRunning)
        return false;
    pickSpinStepRunning = true;
    bool took = true;
    try {
        PVirtualNode node = tv->FocusedNode();
        const TColumnIndex column = tv->FocusedColumn();
        if (node && askVisible(node, column)) {
            // Read and written on the same row: focus may have moved since the press.
            const QString text = steppedText(tv->Text(node, column));
            if (tv->OnNewText)
                tv->OnNewText(tv, node, column, text);
            tv->viewport()->update();
            // The step counts as taken only if the cell reads back exactly the text written, so a
            // host that refuses or rewrites the value ends the repetition.
            took = tv->Text(node, column) == text;
        }
    } catch (const std::exception& e) {
        // A step that failed must not look taken: the repetition would write on.
        Report(ptException, QStringLiteral("TPickSpinTv.ChangeNodeValue: ") + ExceptionMessage(e));
        took = false;
    }
    pickSpinStepRunning = false;
    return took;
}

void TPickSpinTv::IniTimer() {
    // A previous hold may have left the run timer at its fastest interval, so count and interval
    // start afresh.
    FRepeats = 0;
    FRunTimer.setInterval(pickSpinRepeat);
    FStartTimer.start();
}

void TPickSpinTv::stopTimers() {
    FStartTimer.stop();
    FRunTimer.stop();
}

void TPickSpinTv::StartTimerClick() {
    if (!FIsDead)
        FRunTimer.start();
}

void TPickSpinTv::RunTimerClick() {
    if (FIsDead)
        return;
    ++FRepeats;
    // The larger limit is tested first because a count above 40 is also above 10. The interval
    // drops to 50 ms at the 11th tick and to 1 ms at the 41st.
    if (FRepeats > 40)
        FRunTimer.setInterval(pickSpinFastest);
    else if (FRepeats > 10)
        FRunTimer.setInterval(pickSpinFaster);
    if (!ChangeNodeValue())
        stopTimers();
}

void TPickSpinTv::repaintFocusedRow() {
    TVirtualStringTree* tv = aTV();
    if (!tv || !tv->FocusedNode())
        return;
    const QRect row = tv->GetDisplayRect(tv->FocusedNode(), NoColumn, false);
    // Only the row's top and height come from the tree; the strip spans the whole viewport, so
    // other rows are not redrawn.
    tv->viewport()->update(QRect(0, row.top(), tv->viewport()->width(), row.height()));
}

void TPickSpinTv::EndPushed() {
    // Mouse moves away from the buttons end up here again and again, so a repaint is requested
    // only if a button was not normal already.
    const bool changed = FUpState != TButtonState::btNormal || FDownState != TButtonState::btNormal;
    FUpState = FDownState = TButtonState::btNormal;
    if (changed)
        repaintFocusedRow();
}

void TPickSpinTv::TVAfterCellPaint(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                                   const QRect& CellRect) {
    TVirtualStringTree* tv = aTV();
    QPainter* painter = Canvas.Painter();
    // askVisible stands last so that the host is asked for the focused cell alone; it also fills
    // the FAnswer that drawButton reads.
    if (FIsDead || !tv || !painter || Node != tv->FocusedNode() || Column != tv->FocusedColumn() ||
        !askVisible(Node, Column))
        return;
    const auto drawButton = [&](const QRect& Rect, TButtonState State, bool Up) {
        QStyleOptionButton option;
        option.initFrom(tv);
        option.rect = Rect;
        option.state = QStyle::State_Raised;
        // Raised and sunken exclude each other, so a pushed button replaces the flags instead of
        // adding to them. A disabled button shows neither hot nor pushed.
        if (FAnswer.CanEnabled) {
            option.state |= QStyle::State_Enabled;
            if (State == TButtonState::btHot)
                option.state |= QStyle::State_MouseOver;
            else if (State == TButtonState::btPush)
                option.state = QStyle::State_Enabled | QStyle::State_Sunken;
        } else {
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        }
        tv->style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, painter, tv);
        const QImage glyph = SpinGlyphImage(Up);
        painter->drawImage(Rect.center() - QPoint(glyph.width() / 2, glyph.height() / 2) + QPoint(1, 1),
                           glyph);
    };
    painter->save();
    // Greyed buttons read as unusable in every style.
    if (!FAnswer.CanEnabled)
        painter->setOpacity(0.4);
    drawButton(upRect(CellRect), FUpState, true);
    drawButton(downRect(CellRect), FDownState, false);
    painter->restore();
    const QRect display = tv->GetDisplayRect(Node, Column, false);
    // Kept for the mouse handlers and taken from the cell's display rectangle, not from CellRect.
    // The lower area loses its last pixel row: a button drawn on rows 10 to 20 reacts on 10 to 19.
    FUpRect = upRect(display);
    FDownRect = downRect(display).adjusted(0, 0, 0, -1);
}

void TPickSpinTv::TVMouseDown(vcl::TMouseButton Button, int X, int Y) {
    TVirtualStringTree* tv = aTV();
    if (FIsDead || !tv)
        return;
    PVirtualNode focused = tv->FocusedNode();
    if (Button != vcl::TMouseButton::mbLeft || !focused || tv->GetNodeAt(X, Y) != focused) {
        EndPushed();
        return;
    }
    // askVisible has to come before the test of CanEnabled, because it refills FAnswer for this
    // cell.
    if (!askVisible(focused, tv->FocusedColumn()) || !FAnswer.CanEnabled || !inButtonStrip(X)) {
        EndPushed();
        return;
    }
    if (FUpRect.contains(X, Y)) {
        FUpState = TButtonState::btPush;
        FDownState = TButtonState::btNormal;
        FStepUp = true;
    } else if (FDownRect.contains(X, Y)) {
        FUpState = TButtonState::btNormal;
        FDownState = TButtonState::btPush;
        FStepUp = false;
    } else {
        // Inside the strip but on neither button, such as the row cut off the lower area: nothing
        // is stepped and the looks stay as they are.
        return;
    }
    // The first step happens at once, in the direction just stored in FStepUp; the delay before
    // repeating starts only if the cell took it.
    if (ChangeNodeValue())
        IniTimer();
    repaintFocusedRow();
}

void TPickSpinTv::TVMouseMove(int X, int Y) {
    TVirtualStringTree* tv = aTV();
    if (FIsDead || !tv || EditMode)
        return;
    PVirtualNode focused = tv->FocusedNode();
    // CanEnabled is not tested here, since painting ignores the hot state of a disabled button.
    if (!focused || tv->GetNodeAt(X, Y) != focused || !askVisible(focused, tv->FocusedColumn()) ||
        !inButtonStrip(X)) {
        EndPushed();
        return;
    }
    // A held button keeps its pushed look.
    if (FStartTimer.isActive() || FRunTimer.isActive())
        return;
    if (FUpRect.contains(X, Y)) {
        FUpState = TButtonState::btHot;
        FDownState = TButtonState::btNormal;
    } else if (FDownRect.contains(X, Y)) {
        FUpState = TButtonState::btNormal;
        FDownState = TButtonState::btHot;
    } else {
        return;
    }
    repaintFocusedRow();
}

void TPickSpinTv::TVMouseUp(vcl::TMouseButton Button, int X, int Y) {
    TVirtualStringTree* tv = aTV();
    if (FIsDead || !tv || EditMode)
        return;
    // Comes before the button test, so releasing any mouse button ends the repetition.
    stopTimers();
    if (Button != vcl::TMouseButton::mbLeft)
        return;
    PVirtualNode focused = tv->FocusedNode();
    // Over the focused row the repaint is unconditional; elsewhere EndPushed repaints only if a
    // button looked hot or pushed.
    if (focused && tv->GetNodeAt(X, Y) == focused && askVisible(focused, tv->FocusedColumn())) {
        FUpState = FDownState = TButtonState::btNormal;
        repaintFocusedRow();
    } else {
        EndPushed();
    }
}

} // namespace korvanta
