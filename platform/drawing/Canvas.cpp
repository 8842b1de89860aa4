/*
 * Draws lines, shapes, text and pictures with a canvas's pen, brush and font through a QPainter,
 * and turns window and device context ids into canvases. A drawing method opens a DrawingScope,
 * directly or through the method it calls, and gets its painter from Begin or BeginShape;
 * BeginShape saves painter state that EndShape must restore. Painter prefers a painter lent
 * through SetPainter and otherwise opens its own on the target image, kept until ReleasePainter.
 * Methods that read pixels go through DrawnImage, which needs a QImage as the device. Lines,
 * curves and text share the pen position.
 */
#include "drawing/Canvas.h"

#include "drawing/Bitmap.h"
#include "drawing/ColorConvert.h"
#include "drawing/FontConvert.h"
#include "drawing/StyleConvert.h"
#include "forms/ControlCore.h"
#include "runtime/ObjectRegistry.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace korvanta {

// Styles without a case, psInsideFrame among them, are drawn solid. psAlternate shares the dots of
// psDot.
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

namespace {

// The pen's colour is the source and the pixels already there are the destination. The RasterOp
// modes combine the two bit by bit, while pmCopy simply paints over.
QPainter::CompositionMode CanvasPenComposition(vcl::TPenMode Mode) {
    using vcl::TPenMode;
    switch (Mode) {
    case TPenMode::pmBlack:
        return QPainter::RasterOp_ClearDestination;
    case TPenMode::pmWhite:
        return QPainter::RasterOp_SetDestination;
    case TPenMode::pmNop:
        return QPainter::CompositionMode_Destination;
    case TPenMode::pmNot:
        return QPainter::RasterOp_NotDestination;
    case TPenMode::pmCopy:
        return QPainter::CompositionMode_SourceOver;
    case TPenMode::pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case TPenMode::pmMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case TPenMode::pmMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case TPenMode::pmMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case TPenMode::pmMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case TPenMode::pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case TPenMode::pmNotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case TPenMode::pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case TPenMode::pmNotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case TPenMode::pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case TPenMode::pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    }
    return QPainter::CompositionMode_SourceOver;
}

// A raster operation of three operands by its truth table (bit (p << 2 | s << 1 | d) of Code), on
// every bit of the pixels at once.
quint32 CanvasRop3(int Code, quint32 P, quint32 S, quint32 D) {
    // Each set bit of Code adds the bit positions where P, S and D have that combination. Code
    // 0xCC has bits 2, 3, 6 and 7 set, those with s = 1, so the result is S; 0x66 gives S xor D.
    quint32 result = 0;
    for (int i = 0; i < 8; ++i)
        if (Code & (1 << i))
            result |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
    return result;
}

// The degrees, counter-clockwise from three o'clock on screen, of the ray from Centre to P.
double CanvasRayAngle(QPointF Centre, QPoint P) {
    // Screen y grows downwards, so it is taken as Centre minus P: a point straight above gives 90,
    // one straight below -90.
    return qRadiansToDegrees(std::atan2(Centre.y() - P.y(), P.x() - Centre.x()));
}

// The pixels a shape's bounding rectangle covers, its right and bottom edge left out, as Qt's
// aliased outlines take them (a rectangle of w x h outlines w + 1 x h + 1 pixels).
QRect CanvasShapeRect(int X1, int Y1, int X2, int Y2) {
    // Corners may come in any order. For (0, 0, 10, 10) the first rectangle covers pixels 0 to 9;
    // one less each way gives 9 x 9, whose outline takes the wanted 10 x 10 pixels.
    return QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)),
                 QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1))
        .adjusted(0, 0, -1, -1);
}

} // namespace

// The four strips overlap in the corners, so this suits plain painting; in an inverting mode a
// corner would be hit twice.
void FillFrame(QPainter& Painter, const QRect& Rect, const QBrush& Brush) {
    if (Rect.isEmpty())
        return;
    Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 1), Brush);
    Painter.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), Brush);
    Painter.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height()), Brush);
    Painter.fillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()), Brush);
}

TCanvas::TCanvas(QObject* Parent)
    : QObject(Parent), m_Brush(new TBrush(this)), m_Font(new TFont(this)), m_Pen(new TPen(this)) {}

// Raises OnChange once per outermost drawing call, and only if the canvas's own painter was handed
// out meanwhile. Methods nest, as when TextRect calls FillRect, and an event in between could
// reach a handler that reads the bitmap, whose Settle releases the painter still in use. OnChange
// runs from the destructor, so a handler must not let an exception out.
class TCanvas::DrawingScope {
public:
    explicit DrawingScope(TCanvas& Canvas) : m_Canvas(Canvas) { ++m_Canvas.m_DrawingDepth; }
    ~DrawingScope() {
        // m_DrewOwn is reset before the event, so drawing done by the handler is counted afresh.
        if (--m_Canvas.m_DrawingDepth == 0 && std::exchange(m_Canvas.m_DrewOwn, false) && m_Canvas.OnChange)
            m_Canvas.OnChange(&m_Canvas);
    }
    DrawingScope(const DrawingScope&) = delete;
    DrawingScope& operator=(const DrawingScope&) = delete;

private:
    TCanvas& m_Canvas;
};

TCanvas::~TCanvas() {
    // Takes a painter that is still lent out of the s_LentPainters count.
    SetPainter(nullptr);
}

// A lent painter goes first and does not set m_DrewOwn, so drawing on it raises no OnChange. The
// own painter is made on first use and kept; the target source is asked again only after
// ReleasePainter.
QPainter* TCanvas::Painter() {
    if (m_Painter)
        return m_Painter;
    if (!m_OwnPainter) {
        QImage* image = m_TargetSource ? m_TargetSource() : m_Target;
        if (!image || image->isNull())
            return nullptr;
        m_OwnPainter = std::make_unique<QPainter>(image);
    }
    if (!m_OwnPainter->isActive())
        return nullptr;
    if (m_DrawingDepth > 0)
        m_DrewOwn = true;
    return m_OwnPainter.get();
}

void TCanvas::SetPainter(QPainter* Painter) {
    // The comparisons count as 0 or 1: lending adds one, taking back subtracts one, and replacing
    // one painter by another changes nothing.
    s_LentPainters += (Painter != nullptr) - (m_Painter != nullptr);
    m_Painter = Painter;
}

void TCanvas::SetTargetImage(QImage* Image) {
    // The own painter still points at the old image, so it goes before the target changes.
    ReleasePainter();
    m_TargetSource = {};
    m_Target = Image;
}

void TCanvas::SetTargetSource(std::function<QImage*()> Source) {
    ReleasePainter();
    m_Target = nullptr;
    m_TargetSource = std::move(Source);
}

// Must run before the target image is replaced or destroyed. Pointers to the own painter obtained
// earlier are invalid afterwards.
void TCanvas::ReleasePainter() {
    m_OwnPainter.reset();
}

// The values are copied into the canvas's own brush, so m_Brush stays the same object; null is
// ignored.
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

QPainter* TCanvas::Begin() {
    QPainter* painter = Painter();
    if (!painter)
        return nullptr;
    // A lent painter may arrive with other settings.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return painter;
}

QPainter* TCanvas::BeginShape(bool Filled) {
    QPainter* painter = Begin();
    if (!painter)
        return nullptr;
    // Every non-null return needs one EndShape to undo this; a null return needs none.
    painter->save();
    if (m_Pen->Style() == vcl::TPenStyle::psClear)
        painter->setPen(Qt::NoPen);
    else
        painter->setPen(QPen(ToQColor(m_Pen->Color()), m_Pen->Width(), CanvasPenStyle(m_Pen->Style()),
                             Qt::FlatCap, Qt::MiterJoin));
    if (Filled && m_Brush->Style() != vcl::TBrushStyle::bsClear)
        painter->setBrush(QBrush(ToQColor(m_Brush->Color()), CanvasBrushStyle(m_Brush->Style())));
    else
        painter->setBrush(Qt::NoBrush);
    // The pen mode applies to the fill as well as to the outline.
    painter->setCompositionMode(CanvasPenComposition(m_Pen->Mode()));
    return painter;
}

void TCanvas::EndShape() {
    // Painter() has to return the painter that BeginShape saved, so nothing in between may swap or
    // release it.
    if (QPainter* painter = Painter())
        painter->restore();
}

const QImage* TCanvas::DrawnImage(QPoint* DevicePoint, QPoint P) {
    QPainter* painter = Painter();
    QPaintDevice* device = painter ? painter->device() : nullptr;
    // Painters on other devices offer no pixels to read here, so callers must expect null. The
    // image returned is the live target, not a copy.
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    // Callers work in the painter's coordinates, the image in device pixels; this leads from one
    // to the other.
    if (DevicePoint)
        *DevicePoint = painter->deviceTransform().map(P);
    return static_cast<const QImage*>(device);
}

void TCanvas::PutPixels(const QRect& Area, const QImage& Image) {
    QPainter* painter = Begin();
    if (!painter)
        return;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(Area.topLeft(), Image);
    painter->restore();
}

void TCanvas::MoveTo(int X, int Y) {
    m_PenPos = QPoint(X, Y);
}

void TCanvas::LineTo(int X, int Y) {
    const DrawingScope drawing(*this);
    const QPoint from = m_PenPos;
    const QPoint to(X, Y);
    // The position moves even when nothing is drawn, as with a clear pen or without a target.
    m_PenPos = to;
    if (from == to || m_Pen->Style() == vcl::TPenStyle::psClear)
        return;
    QPainter* painter = BeginShape(false);
    if (!painter)
        return;
    const int width = m_Pen->Width();
    const bool solid =
        m_Pen->Style() == vcl::TPenStyle::psSolid || m_Pen->Style() == vcl::TPenStyle::psInsideFrame;
    if (solid && (from.x() == to.x() || from.y() == to.y())) {
        // The pixels from the start towards the end, the end left out, as wide as the pen with
        // the odd pixel below or right of the line.
        const int before = width / 2;
        QRect band;
        // Going right from (0, 0) to (5, 0) fills x 0 to 4; going left from (5, 0) to (0, 0)
        // starts at 1 and fills 1 to 5.
        if (from.y() == to.y())
            band = QRect(to.x() > from.x() ? from.x() : to.x() + 1, from.y() - before,
                         std::abs(to.x() - from.x()), width);
        else
            band = QRect(from.x() - before, to.y() > from.y() ? from.y() : to.y() + 1, width,
                         std::abs(to.y() - from.y()));
        painter->fillRect(band, painter->pen().color());
    } else {
        // Other lines stop one step before the end on their longer axis.
        const QPoint delta = to - from;
        // At least 1, as from and to differ, so the division below is defined. From (0, 0) to (4,
        // 2) there are 4 steps, and last is (3, 1.5), rounded to (3, 2).
        const int steps = std::max(std::abs(delta.x()), std::abs(delta.y()));
        const QPoint last = from + (QPointF(delta) * (steps - 1) / steps).toPoint();
        if (last == from) {
            painter->drawPoint(from);
        } else {
            // A flat cap leaves out the last pixel of a one-pixel line, which is the one to keep.
            if (width <= 1) {
                QPen pen = painter->pen();
                pen.setCapStyle(Qt::SquareCap);
                painter->setPen(pen);
            }
            painter->drawLine(from, last);
        }
    }
    EndShape();
}

void TCanvas::FillRect(const QRect& Rect) {
    const DrawingScope drawing(*this);
    QPainter* painter = Begin();
    if (!painter || m_Brush->Style() == vcl::TBrushStyle::bsClear)
        return;
    painter->fillRect(Rect, QBrush(ToQColor(m_Brush->Color()), CanvasBrushStyle(m_Brush->Style())));
}

void TCanvas::FrameRect(const QRect& Rect) {
    const DrawingScope drawing(*this);
    QPainter* painter = Begin();
    if (painter && m_Brush->Style() != vcl::TBrushStyle::bsClear)
        FillFrame(*painter, Rect, ToQColor(m_Brush->Color()));
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    // The corners may come in any order, and the right and bottom edges are left out: (10, 10, 0,
    // 0) covers 0 to 9 each way. Equal sides give an empty rectangle, which draws nothing.
    Rectangle(QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)),
                    QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1)));
}

void TCanvas::Rectangle(const QRect& Rect) {
    const DrawingScope drawing(*this);
    if (Rect.isEmpty())
        return;
    QPainter* painter = BeginShape(true);
    if (!painter)
        return;
    // The brush fills inside the outline, so that a raster mode meets each pixel once.
    const QRect inside = m_Pen->Style() == vcl::TPenStyle::psClear ? Rect : Rect.adjusted(1, 1, -1, -1);
    if (painter->brush().style() != Qt::NoBrush && !inside.isEmpty())
        painter->fillRect(inside, painter->brush());
    // LineTo opens a shape of its own, so the one for the fill is closed first.
    EndShape();
    if (m_Pen->Style() == vcl::TPenStyle::psClear)
        return;
    // The outline runs along the rectangle's outer pixels, as four lines from corner to corner.
    const QPoint pos = m_PenPos;
    // Each line leaves out its end, which the next one draws as its start; with a one-pixel pen
    // and at least two pixels each way, every corner is met once.
    MoveTo(Rect.left(), Rect.top());
    LineTo(Rect.right(), Rect.top());
    LineTo(Rect.right(), Rect.bottom());
    LineTo(Rect.left(), Rect.bottom());
    LineTo(Rect.left(), Rect.top());
    m_PenPos = pos;
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    const DrawingScope drawing(*this);
    QPainter* painter = BeginShape(true);
    if (!painter)
        return;
    painter->drawEllipse(CanvasShapeRect(X1, Y1, X2, Y2));
    EndShape();
}

void TCanvas::Ellipse(const QRect& Rect) {
    // A QRect's right and bottom are inclusive, those of the other overload are not, hence the +
    // 1.
    Ellipse(Rect.left(), Rect.top(), Rect.right() + 1, Rect.bottom() + 1);
}

void TCanvas::DrawArc(int Kind, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    const DrawingScope drawing(*this);
    // Kind 0 is an open arc and has nothing to fill; 1 is a chord, anything else a pie.
    QPainter* painter = BeginShape(Kind != 0);
    if (!painter)
        return;
    const QRect rect = CanvasShapeRect(X1, Y1, X2, Y2);
    const QPointF centre((X1 + X2) / 2.0, (Y1 + Y2) / 2.0);
    const double start = CanvasRayAngle(centre, QPoint(X3, Y3));
    double span = CanvasRayAngle(centre, QPoint(X4, Y4)) - start;
    // The arc runs counter-clockwise. From 90 (top) to 0 (three o'clock) the difference is -90, so
    // the span is 270. Equal rays give 360, the whole ellipse.
    if (span <= 0)
        span += 360;
    // Qt takes sixteenths of a degree: 90 becomes 1440.
    const int a = qRound(start * 16);
    const int alen = qRound(span * 16);
    if (Kind == 0)
        painter->drawArc(rect, a, alen);
    else if (Kind == 1)
        painter->drawChord(rect, a, alen);
    else
        painter->drawPie(rect, a, alen);
    EndShape();
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    DrawArc(0, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    DrawArc(1, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    DrawArc(2, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
    const DrawingScope drawing(*this);
    QPainter* painter = BeginShape(true);
    if (!painter)
        return;
    // X3 and Y3 are the width and height of the corner ellipse; Qt wants its radii.
    painter->drawRoundedRect(CanvasShapeRect(X1, Y1, X2, Y2), X3 / 2.0, Y3 / 2.0);
    EndShape();
}

void TCanvas::Polygon(const QVector<QPoint>& Points) {
    const DrawingScope drawing(*this);
    if (Points.size() < 2)
        return;
    QPainter* painter = BeginShape(true);
    if (!painter)
        return;
    // Qt closes the outline back to the first point and by default fills overlapping parts by the
    // odd-even rule.
    painter->drawPolygon(Points.data(), int(Points.size()));
    EndShape();
}

void TCanvas::Polyline(const QVector<QPoint>& Points) {
    const DrawingScope drawing(*this);
    if (Points.isEmpty())
        return;
    const QPoint pos = m_PenPos;
    // Each segment leaves out its end and the next one starts there, so joints are drawn once; the
    // end of the last segment stays out.
    MoveTo(Points.first().x(), Points.first().y());
    for (qsizetype i = 1; i < Points.size(); ++i)
        LineTo(Points.at(i).x(), Points.at(i).y());
    m_PenPos = pos;
}

void TCanvas::PolyBezier(const QVector<QPoint>& Points) {
    const DrawingScope drawing(*this);
    if (Points.size() < 4)
        return;
    QPainter* painter = BeginShape(false);
    if (!painter)
        return;
    QPainterPath path(Points.first());
    // One start point, then three points per curve; leftover points are ignored, so of 6 points 4
    // are used.
    for (qsizetype i = 1; i + 2 < Points.size(); i += 3)
        path.cubicTo(Points.at(i), Points.at(i + 1), Points.at(i + 2));
    painter->drawPath(path);
    EndShape();
}

void TCanvas::PolyBezierTo(const QVector<QPoint>& Points) {
    // Only whole triples count, with the pen position as start point: 7 points make 2 curves from
    // the first 6, and the pen ends on the sixth.
    const qsizetype curves = Points.size() / 3;
    if (curves == 0)
        return;
    QVector<QPoint> all{m_PenPos};
    all.append(Points.mid(0, curves * 3));
    PolyBezier(all);
    m_PenPos = all.last();
}

void TCanvas::DrawFocusRect(const QRect& Rect) {
    const DrawingScope drawing(*this);
    QPainter* painter = Begin();
    if (!painter || Rect.isEmpty())
        return;
    // Every other pixel of the frame inverted; each pixel once, so a second call restores it.
    painter->save();
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // The dot pattern is anchored to a fixed origin, so a second call meets the same pixels and
    // undoes the first.
    painter->setBrushOrigin(0, 0);
    const QBrush dots(Qt::white, Qt::Dense4Pattern);
    painter->fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 1), dots);
    if (Rect.height() > 1)
        painter->fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), dots);
    if (Rect.height() > 2) {
        painter->fillRect(QRect(Rect.left(), Rect.top() + 1, 1, Rect.height() - 2), dots);
        if (Rect.width() > 1)
            painter->fillRect(QRect(Rect.right(), Rect.top() + 1, 1, Rect.height() - 2), dots);
    }
    painter->restore();
}

void TCanvas::TextOut(int X, int Y, const QString& Text) {
    const DrawingScope drawing(*this);
    const QFont font = ToQFont(*m_Font);
    const QFontMetrics metrics(font);
    if (QPainter* painter = Begin()) {
        if (m_Brush->Style() != vcl::TBrushStyle::bsClear)
            painter->fillRect(QRect(X, Y, metrics.horizontalAdvance(Text), metrics.height()),
                              ToQColor(m_Brush->Color()));
        painter->setFont(font);
        painter->setPen(ToQColor(m_Font->Color()));
        // drawText takes the baseline, while Y is the top of the text.
        painter->drawText(X, Y + metrics.ascent(), Text);
    }
    // Moves past the text even without a target, as LineTo does.
    m_PenPos = QPoint(X + metrics.horizontalAdvance(Text), Y);
}

void TCanvas::TextRect(const QRect& Rect, int X, int Y, const QString& Text) {
    const DrawingScope drawing(*this);
    QPainter* painter = Begin();
    if (!painter)
        return;
    FillRect(Rect);
    const QFont font = ToQFont(*m_Font);
    painter->save();
    // Intersecting keeps a clip that a lent painter already has.
    painter->setClipRect(Rect, Qt::IntersectClip);
    painter->setFont(font);
    painter->setPen(ToQColor(m_Font->Color()));
    painter->drawText(X, Y + QFontMetrics(font).ascent(), Text);
    painter->restore();
}

void TCanvas::Draw(int X, int Y, const QImage& Image) {
    const DrawingScope drawing(*this);
    if (QPainter* painter = Begin())
        painter->drawImage(QPoint(X, Y), Image);
}

void TCanvas::StretchDraw(const QRect& Rect, const QImage& Image) {
    const DrawingScope drawing(*this);
    QPainter* painter = Begin();
    if (!painter)
        return;
    // Without smoothing, enlarged pixels keep hard edges.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(Rect, Image);
}

void TCanvas::Draw(int X, int Y, const TBitmap& Bitmap) {
    if (!Bitmap.Empty())
        Draw(X, Y, Bitmap.TransparentImage());
}

void TCanvas::StretchDraw(const QRect& Rect, const TBitmap& Bitmap) {
    if (!Bitmap.Empty())
        StretchDraw(Rect, Bitmap.TransparentImage());
}

void TCanvas::CopyRect(const QRect& Dest, TCanvas& Canvas, const QRect& Source) {
    const DrawingScope drawing(*this);
    if (Dest.isEmpty() || Source.isEmpty())
        return;
    QPoint sourceAt;
    const QImage* from = Canvas.DrawnImage(&sourceAt, Source.topLeft());
    QPoint destAt;
    const QImage* to = from ? DrawnImage(&destAt, Dest.topLeft()) : nullptr;
    if (!to)
        return;
    // Both areas are copied before anything is written, so overlapping areas of one canvas do not
    // disturb each other.
    QImage source = from->copy(QRect(sourceAt, Source.size())).convertToFormat(QImage::Format_RGB32);
    if (source.size() != Dest.size())
        source = source.scaled(Dest.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage result = to->copy(QRect(destAt, Dest.size())).convertToFormat(QImage::Format_RGB32);
    // The operation sits in bits 16 to 23 of the mode: 0x00CC0020 gives 0xCC, which yields the
    // source.
    const int code = (m_CopyMode >> 16) & 0xFF;
    // The brush counts by its colour only; its style is not used.
    const quint32 pattern = ToQColor(m_Brush->Color()).rgb();
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(result.scanLine(y));
        const auto* sourceLine = reinterpret_cast<const quint32*>(source.constScanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = 0xFF000000u | (CanvasRop3(code, pattern, sourceLine[x], line[x]) & 0x00FFFFFFu);
    }
    PutPixels(Dest, result);
}

void TCanvas::BrushCopy(const QRect& Dest, const TBitmap& Bitmap, const QRect& Source, TColor Color) {
    if (Bitmap.Empty())
        return;
    QImage part = Bitmap.Image().copy(Source).convertToFormat(QImage::Format_ARGB32);
    // rgb() is opaque, so the loop sets the alpha of each pixel before comparing, and a replaced
    // pixel becomes opaque.
    const QRgb from = ToQColor(Color).rgb();
    const QRgb into = ToQColor(m_Brush->Color()).rgb();
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] | 0xFF000000u) == from)
                line[x] = into;
    }
    StretchDraw(Dest, part);
}

TColor TCanvas::Pixels(int X, int Y) {
    // No DrawingScope is opened, so reading a pixel raises no OnChange.
    QPoint at;
    const QImage* image = DrawnImage(&at, QPoint(X, Y));
    if (!image || !image->rect().contains(at))
        return TColor(-1);
    return FromQColor(image->pixelColor(at));
}

void TCanvas::SetPixels(int X, int Y, TColor Value) {
    const DrawingScope drawing(*this);
    if (QPainter* painter = Begin())
        painter->fillRect(QRect(X, Y, 1, 1), ToQColor(Value));
}

void TCanvas::FloodFill(int X, int Y, TColor Color, vcl::TFillStyle FillStyle) {
    const DrawingScope drawing(*this);
    QPoint start;
    const QImage* image = DrawnImage(&start, QPoint(X, Y));
    if (!image || !image->rect().contains(start) || m_Brush->Style() == vcl::TBrushStyle::bsClear)
        return;
    const QRgb colour = ToQColor(Color).rgb() & 0x00FFFFFFu;
    const bool surface = FillStyle == vcl::TFillStyle::fsSurface;
    const int width = image->width();
    // One byte per pixel marks what has been taken. Nothing is painted until the search ends, so
    // the image itself cannot tell visited pixels from open ones.
    std::vector<std::uint8_t> taken(size_t(width) * size_t(image->height()));
    // 32-bit rows are read in place: pixel() per pixel costs most of a large fill.
    const bool direct = image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32;
    // Whether the pixels of row y fill, one row at a time.
    struct Row {
        const QRgb* Pixels;
        const std::uint8_t* Taken;
        int Y;
    };
    auto rowAt = [&](int y) {
        return Row{direct ? reinterpret_cast<const QRgb*>(image->constScanLine(y)) : nullptr,
                   taken.data() + size_t(y) * size_t(width), y};
    };
    auto fills = [&](const Row& row, int x) {
        if (row.Taken[x])
            return false;
        const QRgb pixel = row.Pixels ? row.Pixels[x] : image->pixel(x, row.Y);
        const bool same = (pixel & 0x00FFFFFFu) == colour;
        // fsSurface fills while pixels have Color; the other style fills until it meets Color.
        return surface ? same : !same;
    };
    if (!fills(rowAt(start.y()), start.x()))
        return;
    // Runs along rows: each taken run looks for new runs in the rows above and below.
    struct Run {
        int Y, Left, Right;
    };
    std::vector<Run> runs;
    std::vector<QPoint> seeds{start};
    while (!seeds.empty()) {
        const QPoint seed = seeds.back();
        seeds.pop_back();
        const Row row = rowAt(seed.y());
        // Several seeds can lie in one run; those left over after it was taken end here.
        if (!fills(row, seed.x()))
            continue;
        int left = seed.x();
        int right = seed.x();
        while (left > 0 && fills(row, left - 1))
            --left;
        while (right + 1 < width && fills(row, right + 1))
            ++right;
        std::fill(taken.begin() + qsizetype(size_t(seed.y()) * size_t(width) + size_t(left)),
                  taken.begin() + qsizetype(size_t(seed.y()) * size_t(width) + size_t(right) + 1),
                  std::uint8_t(1));
        runs.push_back({seed.y(), left, right});
        for (int y : {seed.y() - 1, seed.y() + 1}) {
            if (y < 0 || y >= image->height())
                continue;
            const Row next = rowAt(y);
            bool before = false;
            for (int x = left; x <= right; ++x) {
                const bool here = fills(next, x);
                // One seed per stretch is enough: if x 2, 3 and 5 fill, seeds go to 2 and 5.
                if (here && (x == left || !before))
                    seeds.emplace_back(x, y);
                before = here;
            }
        }
    }
    // Not null here, as DrawnImage already got an image through the same painter.
    QPainter* painter = Begin();
    const QBrush brush(ToQColor(m_Brush->Color()), CanvasBrushStyle(m_Brush->Style()));
    // Leads from image pixels back to the painter's coordinates when the painter is only shifted:
    // with X 5 at image column 15 the offset is 10, and a run from 12 is painted from 2.
    const QPoint offset = start - QPoint(X, Y);
    for (const Run& run : runs)
        painter->fillRect(QRect(run.Left - offset.x(), run.Y - offset.y(), run.Right - run.Left + 1, 1),
                          brush);
}

int TCanvas::TextWidth(const QString& Text) const {
    return TextExtent(Text).width();
}

int TCanvas::TextHeight(const QString& Text) const {
    return TextExtent(Text).height();
}

QSize TCanvas::TextExtent(const QString& Text) const {
    // Works without a target. The height is the font's line height, the same for any text, even an
    // empty one.
    const QFontMetrics metrics(ToQFont(*m_Font));
    return QSize(metrics.horizontalAdvance(Text), metrics.height());
}

// A device context here is the registry id of a canvas; the id of another kind of object gives
// null.
TCanvas* CanvasOfDC(std::uint32_t DC) {
    return qobject_cast<TCanvas*>(ObjectRegistry().ObjectOf(DC));
}

std::uint32_t GetDC(std::uint32_t Window) {
    ControlCore* control = AsControl(ObjectRegistry().ObjectOf(Window));
    return control ? ObjectRegistry().IdOf(&control->WindowCanvas()) : 0;
}

int TextOutOnWindow(std::uint32_t Window, const QString& S, int Y) {
    if (TCanvas* canvas = CanvasOfDC(GetDC(Window))) {
        // The style stays set on the window's canvas after the call; it makes TextOut paint a
        // background behind the text.
        canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        canvas->TextOut(2, Y, S);
    }
    return 0;
}

int ReleaseDC(std::uint32_t, std::uint32_t DC) {
    // Nothing is released; the result only tells whether DC names a canvas.
    return CanvasOfDC(DC) ? 1 : 0;
}

} // namespace korvanta
