#include "RoundControlManager.h"

#include "Canvas.h"
#include "ColorConvert.h"
#include "ControlCore.h"
#include "CustomForm.h"
#include "GroupBox.h"
#include "PaintBox.h"
#include "Panel.h"
#include "ScrollBox.h"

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

// The fill behind the outline: the parent's own colour for the containers that paint one,
// the window colour elsewhere (a tab sheet shows the page's face).
TColor roundFrameBackground(const ControlCore& Parent) {
    const QObject& self = Parent.Self();
    if (qobject_cast<const TPanel*>(&self) || qobject_cast<const TScrollBox*>(&self) ||
        qobject_cast<const TGroupBox*>(&self) || qobject_cast<const TCustomForm*>(&self))
        return Parent.Color();
    return clWindow;
}

void roundFramePaint(TPaintBox& Box) {
    QPainter& painter = *Box.Canvas()->Painter();
    const QRect rect(0, 0, Box.Width(), Box.Height());
    if (ControlCore* parent = Box.Parent())
        painter.fillRect(rect, ToQColor(roundFrameBackground(*parent)));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ToQColor(TColor(Box.Tag())), 1));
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

void TRoundControlManager::DrawRoundImage(ControlCore& Control, QPointer<TPaintBox>& Box,
                                          TColor NewBoxColor) {
    if (!Box) {
        Box = new TPaintBox(&Control);
        Box->SetTag(int(NewBoxColor));
        TPaintBox* box = Box;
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
