#pragma once

#include "CellPickerHooks.h"
#include "core/VclEnums.h"
#include "tree/VirtualStringTree.h"

#include <QObject>
#include <QRect>

#include <functional>

namespace korvanta {

class TPickCheckTv;

// The window's answer for one cell; every field starts true before each question.
struct TPickCheckCanVisibleAnswer {
    // A box is drawn.
    bool CanVisible = true;
    // The box is usable; otherwise it is drawn disabled.
    bool CanEnabled = true;
    bool IsChecked = true;
    // A click or the space bar may switch it.
    bool CanChanged = true;
};
using TPickCheckTVCanVisible =
    std::function<void(TPickCheckTv* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                       TColumnIndex aColumn, TPickCheckCanVisibleAnswer& Answer)>;

// Check boxes drawn into the cells of a tree, switched with the mouse or the space bar, without the
// tree's own check support. The window decides per cell and at every paint (OnCanVisible); the
// picker draws and hands the switched value back as new cell text through the tree's OnNewText:
// "True"/"False" with WantTrueFalseReturns, else the yes and no words.
//
//   auto* picker = new TPickCheckTv(window);
//   picker->OnCanVisible = [](auto*, auto*, PVirtualNode Node, TColumnIndex Column, auto& Answer) {
//       Answer.CanVisible = Column == 2;
//       Answer.IsChecked = ...;
//   };
//   picker->Initialisize(tree);
//
// Initialisize joins the tree's paint, mouse and key-press events as hooks (CellPickerHooks.h),
// beside the window's own handlers and other pickers; SetIsDead(true) leaves exactly its own hooks.
// The box is 16 x 16: 2 pixels in from the cell's left or right edge, or centred. Main thread only.
class TPickCheckTv : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvanta::TVirtualStringTree* aTV READ aTV)
    Q_PROPERTY(bool IsDead READ IsDead WRITE SetIsDead)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_CLASSINFO("korvanta.events", "OnCanVisible")

public:
    // The owner is not kept: the window frees the picker.
    explicit TPickCheckTv(QObject* AOwner = nullptr);

    void Initialisize(TVirtualStringTree* aTv);
    // Null when unbound or gone.
    TVirtualStringTree* aTV() const;
    bool IsDead() const { return FIsDead; }
    // True leaves the tree; false only clears the flag.
    void SetIsDead(bool Value);
    vcl::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(vcl::TAlignment Value) { FAlignment = Value; }

    // The box of a cell whose rectangle is CellRect (viewport coordinates).
    QRect BoxRect(const QRect& CellRect) const;
    // Whether the mouse cursor lies inside the box of that cell, edges included.
    bool MouseInRect(PVirtualNode Node, TColumnIndex Column) const;

    TPickCheckTVCanVisible OnCanVisible;
    bool WantTrueFalseReturns = false;
    // For the window's own use.
    bool EditMode = false;

private:
    TPickCheckCanVisibleAnswer ask(PVirtualNode Node, TColumnIndex Column);
    // The opposite of IsChecked as cell text, to the tree's OnNewText.
    void switchCell(PVirtualNode Node, TColumnIndex Column, bool IsChecked);
    void TVAfterCellPaint(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column, const QRect& CellRect);
    void TVMouseDown(vcl::TMouseButton Button, int X, int Y);
    void TVMouseMove(int X, int Y);
    void TvKeyPress(QChar& Key);
    void repaintRow(const QRect& RowRect);

    TCellPickerHooks m_Hooks;
    bool FIsDead = false;
    vcl::TAlignment FAlignment = vcl::TAlignment::taCenter;
    // The row whose box looked hot last, repainted when the mouse leaves it.
    QRect m_HotRow;
};

} // namespace korvanta
