#pragma once

#include "CellPickerHooks.h"
#include "tree/VirtualStringTree.h"

#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>

namespace korvanta {

class TPickSpinTv;

// The window's answer for one cell; both start true before each question.
struct TPickSpinCanVisibleAnswer {
    // The cell shows the buttons.
    bool CanVisible = true;
    // The buttons are usable; otherwise they are drawn greyed and a click changes nothing.
    bool CanEnabled = true;
};
using TPickSpinTVCanVisible =
    std::function<void(TPickSpinTv* Sender, TVirtualStringTree* aTv, PVirtualNode aNode, TColumnIndex aColumn,
                       TPickSpinCanVisibleAnswer& Answer)>;
// Asked when OnCanVisible left the cell without buttons; a DecimalIncrement above 0 makes the cell
// a decimal one stepping by it.
using TPickSpinTVCanVisibleFloat =
    std::function<void(TPickSpinTv* Sender, TVirtualStringTree* aTv, PVirtualNode aNode, TColumnIndex aColumn,
                       TPickSpinCanVisibleAnswer& Answer, double& DecimalIncrement)>;

// A pair of spin buttons (up above, down below) painted into the focused cell of a grid for cells
// holding numbers. A click steps the cell by one (or by the decimal step) through the tree's
// OnNewText, as if typed; holding repeats the step after 700 ms every 100 ms, from the 11th repeat
// every 50 ms and from the 41st every 1 ms. A step the host refuses (the cell does not show the new
// text afterwards) or that fails stops the repetition.
//
// Initialisize joins the tree's paint and mouse events as hooks (CellPickerHooks.h) beside the
// window's own handlers and other pickers; SetIsDead(true) leaves exactly its own hooks at once.
// Main thread only.
class TPickSpinTv : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvanta::TVirtualStringTree* aTV READ aTV)
    Q_PROPERTY(bool IsDead READ IsDead WRITE SetIsDead)
    Q_CLASSINFO("korvanta.events", "OnCanVisible OnCanVisibleFloat")

public:
    enum class TButtonState { btNormal, btHot, btPush };
    enum class TLeftRightAlignment { saLeft, saRight };

    // The owner is not kept: the window frees the picker.
    explicit TPickSpinTv(QObject* AOwner = nullptr);

    void Initialisize(TVirtualStringTree* aTv);
    // Null when unbound or gone.
    TVirtualStringTree* aTV() const;
    bool IsDead() const { return FIsDead; }
    // True stops the timers and leaves the tree; false only clears the flag.
    void SetIsDead(bool Value);
    TLeftRightAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRightAlignment Value);

    // One step of the focused cell in the running direction; true when the cell took the new text.
    bool ChangeNodeValue();
    // The start timer's tick: restarts the repetition.
    void StartTimerClick();
    // One repeat: speeds up after 10 and 40 repeats, then steps; a refused step ends the repetition.
    void RunTimerClick();
    // Both buttons back to normal; the focused row is repainted when that changed a state.
    void EndPushed();

    const QTimer& StartTimer() const { return FStartTimer; }
    const QTimer& RunTimer() const { return FRunTimer; }
    TButtonState UpState() const { return FUpState; }
    TButtonState DownState() const { return FDownState; }

    TPickSpinTVCanVisible OnCanVisible;
    TPickSpinTVCanVisibleFloat OnCanVisibleFloat;
    // Both 0: no bounds.
    qint32 MinValue = 0;
    qint32 MaxValue = 0;
    // While true only presses are handled.
    bool EditMode = false;

private:
    // Asks both events for a cell and keeps the answers.
    bool askVisible(PVirtualNode Node, TColumnIndex Column);
    QRect upRect(const QRect& CellRect) const;
    QRect downRect(const QRect& CellRect) const;
    bool inButtonStrip(int X) const;
    QString steppedText(const QString& Text) const;
    void IniTimer();
    void stopTimers();
    void repaintFocusedRow();
    void TVAfterCellPaint(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column, const QRect& CellRect);
    void TVMouseDown(vcl::TMouseButton Button, int X, int Y);
    void TVMouseMove(int X, int Y);
    void TVMouseUp(vcl::TMouseButton Button, int X, int Y);

    TCellPickerHooks m_Hooks;
    QTimer FStartTimer;
    QTimer FRunTimer;
    bool FIsDead = false;
    TLeftRightAlignment FAlignment = TLeftRightAlignment::saLeft;
    TButtonState FUpState = TButtonState::btNormal;
    TButtonState FDownState = TButtonState::btNormal;
    bool FStepUp = true;
    int FRepeats = 0;
    // The buttons' hit rectangles in viewport coordinates, from the last paint of the focused cell.
    QRect FUpRect;
    QRect FDownRect;
    TPickSpinCanVisibleAnswer FAnswer;
    double FDecimalIncrement = 0;
};

} // namespace korvanta
