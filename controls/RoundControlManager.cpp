#include "RoundControlManager.h"

#include "BackgroundImages.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "forms/ControlCore.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace korvanta {

namespace {

QPainterPath roundFramePath(const QRectF& Rect) {
    QPainterPath path;
    // Corner ellipses 5 x 5.
    path.addRoundedRect(Rect, 2.5, 2.5);
    return path;
}

void roundFramePaint(TRoundFrameBox& Box) {
    QPainter& painter = *Box.Canvas()->Painter();
    const QRect rect(0, 0, Box.Width(), Box.Height());
    // The box stands in the control's parent, so its own parent colour is the control's.
    painter.fillRect(rect, ToQColor(RoundedControlParentColor(&Box)));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ToQColor(Box.FrameColor), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundFramePath(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5)));
}

} // namespace

void TRoundControlManager::CreateReg(ControlCore& Control) {
    // As the system's rounded regions, the last column and row stay outside: there the frame box
    // below shows its right and bottom outline.
    const QRect rect(0, 0, Control.Width() - 1, Control.Height() - 1);
    Control.Widget().setMask(QRegion(roundFramePath(rect).toFillPolygon().toPolygon()));
}

void TRoundControlManager::DrawRoundImage(ControlCore& Control, QPointer<TRoundFrameBox>& Box,
                                          TColor NewBoxColor) {
    if (!Box) {
        Box = new TRoundFrameBox(&Control);
        Box->FrameColor = NewBoxColor;
        TRoundFrameBox* box = Box;
        Box->OnPaint = [box](QObject*) { roundFramePaint(*box); };
    }
    if (!Control.Parent())
        return;
    Box->SetParent(Control.Parent());
    Box->SetBounds(Control.Left() - 1, Control.Top() - 1, Control.Width() + 1, Control.Height() + 1);
    Box->SetVisible(Control.Visible());
    Box->stackUnder(&Control.Widget());
    Box->Repaint();
}

} // namespace korvanta
