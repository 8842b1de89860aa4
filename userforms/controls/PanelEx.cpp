/*
 * Paints a panel in layers and repaints it when its look changes. Background changes reach
 * changeStep through a callback, and the offset setters call it directly. The background and
 * OnPaintPanel receive the canvas as its registry number, not as a pointer. Wheel turns go to the
 * panel's own handlers before the base class.
 */
#include "controls/PanelEx.h"

#include "drawing/Canvas.h"
#include "drawing/Pen.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ObjectRegistry.h"

#include <QWheelEvent>

namespace korvanta {

TPanelEx::TPanelEx(ComponentCore* Owner)
    : TDesignableControl(QStringLiteral("TPanelEx"), Owner),
      FBackground(new graphics::TControlBackGround(this)), FRoundRect(new TRoundRect(this)) {
    SetWantPrint(true);
    SetParentBackground(false);
    FBackground->SetImageMode(graphics::TImageMode::imImage);
    FBackground->SetShow(false);
    // Set after the defaults above, so that applying them does not already call changeStep.
    FBackground->OnChange = [this](QObject*) { changeStep(); };
}

void TPanelEx::SetBackground(graphics::TBackGroundBitmap* Value) {
    if (Value)
        FBackground->Assign(Value);
}

void TPanelEx::SetRoundRect(TRoundRect* Value) {
    if (Value)
        FRoundRect->Assign(Value);
}

void TPanelEx::SetXOffset(int Value) {
    if (Value == FXOffset)
        return;
    FXOffset = Value;
    changeStep();
}

void TPanelEx::SetYOffset(int Value) {
    if (Value == FYOffset)
        return;
    FYOffset = Value;
    changeStep();
}

void TPanelEx::changeStep() {
    if (ApplicationManager().WantShutDown())
        return;
    Invalidate();
}

void TPanelEx::Paint() {
    TPanel::Paint();
    TCanvas& canvas = *Canvas();
    const std::uint32_t dc = ObjectRegistry().IdOf(&canvas);
    FBackground->Draw(dc);
    if (FBorderColor != 0) {
        // The pen is shared with whatever draws next, so it is put back before OnPaintPanel runs.
        TPen saved;
        saved.Assign(*canvas.Pen());
        canvas.Pen()->SetColor(FBorderColor);
        canvas.Pen()->SetWidth(1);
        canvas.Pen()->SetStyle(vcl::TPenStyle::psSolid);
        const int w = ClientWidth();
        const int h = ClientHeight();
        canvas.MoveTo(0, 0);
        // The last pixel lies at size minus one: a 100 x 50 client area has its corners at (99,
        // 0), (99, 49) and (0, 49).
        canvas.LineTo(w - 1, 0);
        canvas.LineTo(w - 1, h - 1);
        canvas.LineTo(0, h - 1);
        canvas.LineTo(0, 0);
        canvas.Pen()->Assign(saved);
    }
    CallHandler("OnPaintPanel", OnPaintPanel, this, dc);
    FRoundRect->Draw(&canvas, 2, 2, ClientWidth() - 1, ClientHeight() - 2);
}

void TPanelEx::wheelEvent(QWheelEvent* Event) {
    if (RaiseMouseWheelEvents(
            this, *Event, &OnMouseWheel, OnMouseWheelDown, OnMouseWheelUp,
            [this](const char* Name, const std::function<void()>& Run) { CallHandler(Name, Run); })) {
        // Accepting a turn that a handler took keeps Qt from passing it on to the parent.
        Event->accept();
        return;
    }
    TDesignableControl::wheelEvent(Event);
}

} // namespace korvanta
