/*
 * Draws a check box over tree cells and turns a left click or the space bar into new cell text.
 * Initialisize hooks paint, press, move and key handlers into the tree, and each of them asks
 * OnCanVisible afresh, so no checked state is kept here. A switch sends the opposite of the
 * answered state to the tree's OnNewText, and the next paint shows whatever the window then
 * answers. BoxRect alone places the box, so drawing, hover and click test agree. Mouse moves
 * repaint rows for the hover look, with m_HotRow holding the last one.
 */
#include "PickCheckTv.h"

#include "drawing/Canvas.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QCursor>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace korvanta {

namespace {

constexpr int pickCheckBoxSize = 16;

} // namespace

TPickCheckTv::TPickCheckTv(QObject* AOwner) : QObject(AOwner), m_Hooks(*this) {}

void TPickCheckTv::Initialisize(TVirtualStringTree* aTv) {
    // A null tree leaves an earlier binding as it was.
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
    handlers.KeyPress = [this](QObject*, QChar& Key) { TvKeyPress(Key); };
    m_Hooks.Attach(*aTv, nullptr, handlers);
}

TVirtualStringTree* TPickCheckTv::aTV() const {
    return qobject_cast<TVirtualStringTree*>(m_Hooks.Tree());
}

void TPickCheckTv::SetIsDead(bool Value) {
    // Initialisize does not clear this flag, so reviving a picker takes SetIsDead(false) as well
    // as a new Initialisize.
    FIsDead = Value;
    if (Value)
        m_Hooks.Detach();
}

QRect TPickCheckTv::BoxRect(const QRect& CellRect) const {
    int left = CellRect.left() + (CellRect.width() - pickCheckBoxSize) / 2;
    // A cell with left 100 and width 60 gives 102 left-aligned, 122 centred and 142 right-aligned;
    // right() is the last pixel inside (159), hence the + 1.
    if (FAlignment == vcl::TAlignment::taLeftJustify)
        left = CellRect.left() + 2;
    else if (FAlignment == vcl::TAlignment::taRightJustify)
        left = CellRect.right() + 1 - 18;
    // Rows lower than the box keep its top on the row's.
    const int top = CellRect.top() + std::max(0, (CellRect.height() - pickCheckBoxSize) / 2);
    return QRect(left, top, pickCheckBoxSize, pickCheckBoxSize);
}

bool TPickCheckTv::MouseInRect(PVirtualNode Node, TColumnIndex Column) const {
    TVirtualStringTree* tv = aTV();
    if (!tv || !Node)
        return false;
    // Paint events carry no mouse position, so the cursor itself is asked.
    const QPoint mouse = tv->viewport()->mapFromGlobal(QCursor::pos());
    return BoxRect(tv->GetDisplayRect(Node, Column, false)).contains(mouse);
}

TPickCheckCanVisibleAnswer TPickCheckTv::ask(PVirtualNode Node, TColumnIndex Column) {
    TPickCheckCanVisibleAnswer answer;
    // Without a handler the defaults stand and an enabled, checked box is painted; the mouse and
    // key handlers return before asking, so it cannot be switched.
    if (OnCanVisible)
        OnCanVisible(this, aTV(), Node, Column, answer);
    return answer;
}

void TPickCheckTv::switchCell(PVirtualNode Node, TColumnIndex Column, bool IsChecked) {
    TVirtualStringTree* tv = aTV();
    if (!tv || !tv->OnNewText)
        return;
    // IsChecked is the state before the switch: a checked box sends "False", or the word for 0.
    const QString text = WantTrueFalseReturns ? (IsChecked ? QStringLiteral("False") : QStringLiteral("True"))
                                              : BoolToJaNein(IsChecked ? 0 : 1, false);
    tv->OnNewText(tv, Node, Column, text);
    tv->viewport()->update();
}

void TPickCheckTv::repaintRow(const QRect& RowRect) {
    // An empty rectangle, such as m_HotRow before the first move, repaints nothing.
    if (TVirtualStringTree* tv = aTV(); tv && !RowRect.isEmpty())
        tv->viewport()->update(QRect(0, RowRect.top(), tv->viewport()->width(), RowRect.height()));
}

void TPickCheckTv::TVAfterCellPaint(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                                    const QRect& CellRect) {
    TVirtualStringTree* tv = aTV();
    QPainter* painter = Canvas.Painter();
    if (FIsDead || !tv || !painter)
        return;
    const TPickCheckCanVisibleAnswer answer = ask(Node, Column);
    if (!answer.CanVisible)
        return;
    QStyleOptionButton option;
    option.initFrom(tv);
    option.rect = BoxRect(CellRect);
    option.state = (answer.IsChecked ? QStyle::State_On : QStyle::State_Off);
    if (answer.CanEnabled) {
        option.state |= QStyle::State_Enabled;
        if (MouseInRect(Node, Column))
            option.state |= QStyle::State_MouseOver;
    } else {
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    // Some styles draw a disabled box like an enabled one; faded, it reads as unusable in any.
    painter->save();
    if (!answer.CanEnabled)
        painter->setOpacity(0.4);
    tv->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, tv);
    // Takes the opacity back, or whatever this painter draws next would be faded too.
    painter->restore();
}

void TPickCheckTv::TVMouseDown(vcl::TMouseButton Button, int X, int Y) {
    TVirtualStringTree* tv = aTV();
    // The tree must have a focused node, though the cell switched is the one under the mouse.
    if (FIsDead || !tv || Button != vcl::TMouseButton::mbLeft || !tv->FocusedNode() || !OnCanVisible)
        return;
    PVirtualNode node = tv->GetNodeAt(X, Y);
    const TColumnIndex column = tv->Header()->Columns()->ColumnFromPosition(QPoint(X, Y));
    if (!node || column == NoColumn)
        return;
    // Taken before the switch, so the final repaint does not need the node after OnNewText has
    // run.
    const QRect cell = tv->GetDisplayRect(node, column, false);
    const TPickCheckCanVisibleAnswer answer = ask(node, column);
    if (answer.CanVisible && answer.CanEnabled && answer.CanChanged && BoxRect(cell).contains(X, Y))
        switchCell(node, column, answer.IsChecked);
    repaintRow(cell);
}

void TPickCheckTv::TVMouseMove(int X, int Y) {
    TVirtualStringTree* tv = aTV();
    if (FIsDead || !tv || !OnCanVisible)
        return;
    const TColumnIndex column = tv->Header()->Columns()->ColumnFromPosition(QPoint(X, Y));
    PVirtualNode node = tv->GetNodeAt(X, Y);
    if (column == NoColumn || !node)
        return;
    if (!ask(node, column).CanVisible)
        return;
    // Only the rows whose look may change: the one under the mouse and the one it left.
    const QRect row = tv->GetDisplayRect(node, column, false);
    // The top edge tells rows apart, so a move within one row repaints it once.
    if (row.top() != m_HotRow.top())
        repaintRow(m_HotRow);
    repaintRow(row);
    m_HotRow = row;
}

void TPickCheckTv::TvKeyPress(QChar& Key) {
    TVirtualStringTree* tv = aTV();
    if (FIsDead || !tv || Key != u' ' || !OnCanVisible)
        return;
    PVirtualNode node = tv->FocusedNode();
    const TColumnIndex column = tv->FocusedColumn();
    if (!node || column < 0)
        return;
    const TPickCheckCanVisibleAnswer answer = ask(node, column);
    if (!answer.CanVisible || !answer.CanEnabled || !answer.CanChanged)
        return;
    switchCell(node, column, answer.IsChecked);
    repaintRow(tv->GetDisplayRect(node, column, false));
    // Marks the space as used. The returns above leave it alone, so cells without a usable box
    // keep the tree's own handling.
    Key = QChar();
}

} // namespace korvanta
