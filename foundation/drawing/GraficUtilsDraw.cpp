#include "drawing/GraficUtilsDraw.h"

#include <QCursor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace korvanta {

namespace {

QColor graficColor(qint32 Color) {
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

// The device interface draws a line from its start up to the pixel before its end. Qt orders the
// ends of a thin line itself, so a flat cap might drop the start instead: thin lines are drawn up
// to the last pixel but one, both ends included; wide ones end flat at To.
void graficLine(QPainter& DC, QPoint From, QPoint To) {
    if (From == To)
        return;
    const QPen pen = DC.pen();
    QPen drawn = pen;
    if (pen.widthF() <= 1) {
        const int steps = std::max(std::abs(To.x() - From.x()), std::abs(To.y() - From.y()));
        To = From + (QPointF(To - From) * (double(steps - 1) / steps)).toPoint();
        drawn.setCapStyle(Qt::SquareCap);
    } else {
        drawn.setCapStyle(Qt::FlatCap);
    }
    DC.setPen(drawn);
    if (From == To)
        DC.drawPoint(From);
    else
        DC.drawLine(From, To);
    DC.setPen(pen);
}

} // namespace

void SelectNewPen(QPainter& DC, QPen& NewPen, QPen& OldPen, int Style, int Width, qint32 Color, bool Zoomed,
                  double ZoomX, double ZoomY, bool ScaleWidth) {
    Q_UNUSED(ZoomY)
    const qint32 width = Zoomed && ScaleWidth ? ZoomCoordinate(Width * ZoomX) : Width;
    if (width < 0)
        throw ERangeError(QStringLiteral("Range check error"));
    static const Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    NewPen = QPen(graficColor(Color), width, Style >= 0 && Style < 7 ? styles[Style] : Qt::SolidLine,
                  Qt::FlatCap, Qt::MiterJoin);
    OldPen = DC.pen();
    DC.setPen(NewPen);
}

void SelectNewBrush(QPainter& DC, int Style, qint32 Color, QBrush& NewBrush, QBrush& OldBrush) {
    if (Style < 0 || Color < 0)
        throw ERangeError(QStringLiteral("Range check error"));
    const Qt::BrushStyle style = Style == 1 ? Qt::NoBrush : Style == 2 ? Qt::HorPattern : Qt::SolidPattern;
    NewBrush = QBrush(graficColor(Color), style);
    OldBrush = DC.brush();
    DC.setBrush(NewBrush);
}

void SelectNewFont(QPainter& DC, const TFontAttrs& Attrs, QFont& NewFont, QFont& OldFont, double Zoom,
                   double Zoom2) {
    Q_UNUSED(Zoom2)
    NewFont = QFont(Attrs.FontName);
    NewFont.setPixelSize(std::max(1, std::abs(ZoomCoordinate(Attrs.Size * Zoom))));
    // Weight 0 is the device interface's "default", normal.
    NewFont.setWeight(QFont::Weight(Attrs.Weight > 0 ? std::clamp(int(Attrs.Weight), 1, 1000) : 400));
    NewFont.setItalic(Attrs.Italic != 0);
    NewFont.setUnderline(Attrs.UnderLine != 0);
    NewFont.setStrikeOut(false);
    OldFont = DC.font();
    DC.setFont(NewFont);
}

void RestorePen(QPainter& DC, QPen& NewPen, QPen& OldPen) {
    DC.setPen(OldPen);
    NewPen = QPen();
}

void RestoreBrush(QPainter& DC, QBrush& NewBrush, QBrush& OldBrush) {
    DC.setBrush(OldBrush);
    NewBrush = QBrush();
}

void RestoreFont(QPainter& DC, QFont& NewFont, QFont& OldFont) {
    DC.setFont(OldFont);
    NewFont = QFont();
}

void ZoomedLine(QPainter& DC, qint32 X1, qint32 Y1, qint32 X2, qint32 Y2, double ZoomX, double ZoomY) {
    graficLine(DC, QPoint(ZoomCoordinate(X1 * ZoomX), ZoomCoordinate(Y1 * ZoomY)),
               QPoint(ZoomCoordinate(X2 * ZoomX), ZoomCoordinate(Y2 * ZoomY)));
}

void ZoomedLineUniform(QPainter& DC, qint32 X1, qint32 Y1, qint32 X2, qint32 Y2, double ZoomX, double ZoomY) {
    Q_UNUSED(ZoomY)
    ZoomedLine(DC, X1, Y1, X2, Y2, ZoomX, ZoomX);
}

void ZoomedFrameRect(QPainter& DC, const TRect& R, double ZoomX, double ZoomY) {
    TRect z;
    ZoomRect(R, z, ZoomX, ZoomY);
    const QPoint corners[] = {{z.Left, z.Top}, {z.Right, z.Top}, {z.Right, z.Bottom}, {z.Left, z.Bottom}};
    for (int i = 0; i < 4; ++i)
        graficLine(DC, corners[i], corners[(i + 1) % 4]);
}

void ZoomedDrawText(QPainter& DC, const QString& Text, int Count, TRect& R, int Format, double ZoomX,
                    double ZoomY) {
    ZoomRect(R, R, ZoomX, ZoomY);
    int flags = (Format & 2) ? Qt::AlignRight : (Format & 1) ? Qt::AlignHCenter : Qt::AlignLeft;
    if (Format & 0x20) {
        flags |= Qt::TextSingleLine;
        flags |= (Format & 8) ? Qt::AlignBottom : (Format & 4) ? Qt::AlignVCenter : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (Format & 0x10)
        flags |= Qt::TextWordWrap;
    const QString text = Count < 0 ? Text : Text.left(Count);
    DC.drawText(QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)), flags, text);
}

void StretchDrawBitmap(QPainter& DC, const QImage& Bitmap, qint32 X, qint32 Y, qint32 Width, qint32 Height) {
    if (Bitmap.isNull())
        return;
    const bool smooth = DC.testRenderHint(QPainter::SmoothPixmapTransform);
    DC.setRenderHint(QPainter::SmoothPixmapTransform, true);
    DC.drawImage(QRect(X, Y, Width, Height), Bitmap);
    DC.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void GetMouseCursorPos(TPoint& P) {
    const QPoint pos = QCursor::pos();
    P = {pos.x(), pos.y()};
}

} // namespace korvanta
