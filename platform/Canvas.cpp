/*
 * Draws lines, fills, frames, text and images on a borrowed QPainter, turning the pen, brush and
 * font values into Qt's at each call. Drawing goes through Begin(), which tells whether a painter
 * is there; the pen position and text sizes work without one. Rectangle is built from FillRect and
 * four LineTo calls, so the end-point rule of LineTo also shapes outlines. Painter settings are
 * restored only in TextRect; elsewhere they stay changed, so each call sets what it needs.
 */
#include "Canvas.h"

#include "ColorConvert.h"
#include "FontConvert.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace korvanta {

namespace {

// psAlternate is shown as dots; psSolid, psInsideFrame and unknown values fall to the solid line.
Qt::PenStyle CanvasPenStyle(vcl::TPenStyle Style) {
    using vcl::TPenStyle;
    switch (Style) {
    case TPenStyle::psDash:
        return Qt::DashLine;
    case TPenStyle::psDot:
    case TPenStyle::psAlternate:
        return Qt::DotLine;
    case TPenStyle::psDashDot:
        return Qt::DashDotLine;
    case TPenStyle::psDashDotDot:
        return Qt::DashDotDotLine;
    case TPenStyle::psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// bsSolid and styles without a case of their own fill solidly.
Qt::BrushStyle CanvasBrushStyle(vcl::TBrushStyle Style) {
    using vcl::TBrushStyle;
    switch (Style) {
    case TBrushStyle::bsClear:
        return Qt::NoBrush;
    case TBrushStyle::bsHorizontal:
        return Qt::HorPattern;
    case TBrushStyle::bsVertical:
        return Qt::VerPattern;
    case TBrushStyle::bsFDiagonal:
        return Qt::FDiagPattern;
    case TBrushStyle::bsBDiagonal:
        return Qt::BDiagPattern;
    case TBrushStyle::bsCross:
        return Qt::CrossPattern;
    case TBrushStyle::bsDiagCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

} // namespace

void FillFrame(QPainter& Painter, const QRect& Rect, const QBrush& Brush) {
    if (Rect.isEmpty())
        return;
    // QRect's right() and bottom() are the last covered pixels: for a 10 by 5 rectangle at (0, 0)
    // the far bands are column 9 and row 4.
    Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 1), Brush);
    Painter.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), Brush);
    Painter.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height()), Brush);
    Painter.fillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()), Brush);
}

// The tools are children of the canvas, so QObject deletes them with it.
TCanvas::TCanvas(QObject* Parent)
    : QObject(Parent), m_Brush(new TBrush(this)), m_Font(new TFont(this)), m_Pen(new TPen(this)) {}

// Copies the values into the canvas's own brush, so pointers handed out by Brush() stay valid;
// null changes nothing. SetFont and SetPen work the same way.
void TCanvas::SetBrush(TBrush* Value) {
    if (Value)
        m_Brush->Assign(*Value);
}

void TCanvas::SetFont(TFont* Value) {
    if (Value)
        m_Font->Assign(*Value);
}

void TCanvas::SetPen(TPen* Value) {
    if (Value)
        m_Pen->Assign(*Value);
}

bool TCanvas::Begin() const {
    if (!m_Painter)
        return false;
    // Switched off on every call, since the lender may have turned it on in between.
    m_Painter->setRenderHint(QPainter::Antialiasing, false);
    return true;
}

void TCanvas::MoveTo(int X, int Y) {
    m_PenPos = QPoint(X, Y);
}

void TCanvas::LineTo(int X, int Y) {
    const QPoint from = m_PenPos;
    const QPoint to(X, Y);
    // The position moves before the checks, so it is right even when nothing is drawn.
    m_PenPos = to;
    if (!Begin() || from == to || m_Pen->Style() == vcl::TPenStyle::psClear)
        return;
    const QColor color = ToQColor(m_Pen->Color());
    const int width = m_Pen->Width();
    const bool solid =
        m_Pen->Style() == vcl::TPenStyle::psSolid || m_Pen->Style() == vcl::TPenStyle::psInsideFrame;
    // Straight solid lines are filled as rectangles, which fixes the exact pixels without relying
    // on pen rasterising.
    if (solid && (from.x() == to.x() || from.y() == to.y())) {
        // The pixels from the start towards the end, the end left out, as wide as the pen with
        // the odd pixel below or right of the line.
        const int before = width / 2;
        // From (0, 5) to (10, 5) the band covers x 0 to 9; drawn the other way it covers 10 down
        // to 1, hence the + 1. Width 3 gives before = 1 and rows 4 to 6.
        QRect band;
        if (from.y() == to.y())
            band = QRect(to.x() > from.x() ? from.x() : to.x() + 1, from.y() - before,
                         std::abs(to.x() - from.x()), width);
        else
            band = QRect(from.x() - before, to.y() > from.y() ? from.y() : to.y() + 1, width,
                         std::abs(to.y() - from.y()));
        m_Painter->fillRect(band, color);
        return;
    }
    // Other lines stop one step before the end on their longer axis.
    const QPoint delta = to - from;
    // At least 1 here, as equal points have returned already, so the division is defined. From (0,
    // 0) to (10, 10) steps is 10 and last is (9, 9).
    const int steps = std::max(std::abs(delta.x()), std::abs(delta.y()));
    const QPoint last = from + (QPointF(delta) * (steps - 1) / steps).toPoint();
    // A flat cap adds no length beyond the end points, which would cover the pixel left out.
    QPen pen(color, width, CanvasPenStyle(m_Pen->Style()), Qt::FlatCap, Qt::MiterJoin);
    m_Painter->setPen(pen);
    // A line one step long has only its start pixel left.
    if (last == from)
        m_Painter->drawPoint(from);
    else
        m_Painter->drawLine(from, last);
}

void TCanvas::FillRect(const QRect& Rect) {
    if (!Begin() || m_Brush->Style() == vcl::TBrushStyle::bsClear)
        return;
    m_Painter->fillRect(Rect, QBrush(ToQColor(m_Brush->Color()), CanvasBrushStyle(m_Brush->Style())));
}

// Takes only the brush's colour: a hatched brush still gives a solid frame.
void TCanvas::FrameRect(const QRect& Rect) {
    if (Begin() && m_Brush->Style() != vcl::TBrushStyle::bsClear)
        FillFrame(*m_Painter, Rect, ToQColor(m_Brush->Color()));
}

// Accepts the corners in either order. (0, 0, 10, 5) and (10, 5, 0, 0) both cover x 0 to 9 and y 0
// to 4; equal X or Y values give an empty rectangle, which draws nothing.
void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    Rectangle(QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)),
                    QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1)));
}

void TCanvas::Rectangle(const QRect& Rect) {
    if (!Begin() || Rect.isEmpty())
        return;
    // The fill covers the edge pixels too, so the outline has to be drawn after it.
    FillRect(Rect);
    if (m_Pen->Style() == vcl::TPenStyle::psClear)
        return;
    // The outline runs along the rectangle's outer pixels, as four lines from corner to corner.
    const QPoint pos = m_PenPos;
    // Each line omits its end pixel and the next one starts there, so the last line must run back
    // to the first corner to close the frame.
    MoveTo(Rect.left(), Rect.top());
    LineTo(Rect.right(), Rect.top());
    LineTo(Rect.right(), Rect.bottom());
    LineTo(Rect.left(), Rect.bottom());
    LineTo(Rect.left(), Rect.top());
    // LineTo has moved the pen; callers find it where they left it.
    m_PenPos = pos;
}

void TCanvas::TextOut(int X, int Y, const QString& Text) {
    const QFont font = ToQFont(*m_Font);
    const QFontMetrics metrics(font);
    if (Begin()) {
        if (m_Brush->Style() != vcl::TBrushStyle::bsClear)
            m_Painter->fillRect(QRect(X, Y, metrics.horizontalAdvance(Text), metrics.height()),
                                ToQColor(m_Brush->Color()));
        m_Painter->setFont(font);
        m_Painter->setPen(ToQColor(m_Font->Color()));
        // drawText expects the baseline, not the top: with Y = 10 and an ascent of 12 it is at 22.
        m_Painter->drawText(X, Y + metrics.ascent(), Text);
    }
    // Outside the painter check, so text laid out piece by piece advances the same without a
    // painter.
    m_PenPos = QPoint(X + metrics.horizontalAdvance(Text), Y);
}

void TCanvas::TextRect(const QRect& Rect, int X, int Y, const QString& Text) {
    if (!Begin())
        return;
    FillRect(Rect);
    const QFont font = ToQFont(*m_Font);
    // Saved so that the clip ends with this call. Intersecting keeps any clip the lender has set;
    // PenPos does not move here.
    m_Painter->save();
    m_Painter->setClipRect(Rect, Qt::IntersectClip);
    m_Painter->setFont(font);
    m_Painter->setPen(ToQColor(m_Font->Color()));
    m_Painter->drawText(X, Y + QFontMetrics(font).ascent(), Text);
    m_Painter->restore();
}

void TCanvas::Draw(int X, int Y, const QImage& Image) {
    if (Begin())
        m_Painter->drawImage(QPoint(X, Y), Image);
}

void TCanvas::StretchDraw(const QRect& Rect, const QImage& Image) {
    if (!Begin())
        return;
    // Set explicitly, as the lender's painter may have smoothing on.
    m_Painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_Painter->drawImage(Rect, Image);
}

int TCanvas::TextWidth(const QString& Text) const {
    return TextExtent(Text).width();
}

int TCanvas::TextHeight(const QString& Text) const {
    return TextExtent(Text).height();
}

// The height is the font's line height whatever the text, so an empty string measures 0 wide but a
// full line high.
QSize TCanvas::TextExtent(const QString& Text) const {
    const QFontMetrics metrics(ToQFont(*m_Font));
    return QSize(metrics.horizontalAdvance(Text), metrics.height());
}

} // namespace korvanta
