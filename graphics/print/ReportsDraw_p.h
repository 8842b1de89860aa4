#pragma once

// Drawing helpers that the template's drawing files share: the painter of a context, the mapping
// without its mirror, pens and fonts made for one drawing, and the texts of the objects.

#include "charts/GraficClassesUtils.h"

#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/GraficUtilsDraw.h"
#include "drawing/StyleConvert.h"

#include <QPainter>

#include <cstdint>

namespace korvanta::graphics {

class TCustomReportObj;
class TReport;

inline QPainter* ReportsDrawPainter(std::uint32_t Dc) {
    TCanvas* canvas = CanvasOfDC(Dc);
    return canvas ? canvas->Painter() : nullptr;
}

// The mapping without its mirror while it lives: template coordinates (y downwards) land where
// their negated form lands under the mapping, and texts and pictures stand upright.
class TReportsUpright {
public:
    explicit TReportsUpright(QPainter& Painter) : FPainter(Painter), FSaved(Painter.worldTransform()) {
        FPainter.setWorldTransform(QTransform::fromScale(1, -1) * FSaved);
    }
    ~TReportsUpright() { FPainter.setWorldTransform(FSaved); }
    TReportsUpright(const TReportsUpright&) = delete;
    TReportsUpright& operator=(const TReportsUpright&) = delete;

private:
    QPainter& FPainter;
    QTransform FSaved;
};

// The pen a TLine made on the canvas, set on the painter.
inline void ReportsDrawTakePen(std::uint32_t Dc, QPainter& Painter) {
    const TCanvas* canvas = CanvasOfDC(Dc);
    if (!canvas)
        return;
    const TPen& pen = *canvas->Pen();
    if (pen.Style() == vcl::TPenStyle::psClear)
        Painter.setPen(Qt::NoPen);
    else
        Painter.setPen(QPen(ToQColor(pen.Color()), pen.Width(), CanvasPenStyle(pen.Style()), Qt::FlatCap,
                            Qt::MiterJoin));
}

// A pen made from Line for the painter of Dc, given back when it goes (also after an error).
class TReportsPenScope {
public:
    TReportsPenScope(TLine& Line, std::uint32_t Dc, QPainter& Painter, bool ToPrinter, double ZoomX, double ZoomY,
                     bool ZoomPenWidth)
        : FLine(Line), FPainter(Painter), FOldPen(Painter.pen()) {
        FLine.MakePen(Dc, ToPrinter, ZoomX, ZoomY, ZoomPenWidth);
        ReportsDrawTakePen(Dc, Painter);
    }
    ~TReportsPenScope() {
        FPainter.setPen(FOldPen);
        FLine.DestroyPen();
    }
    TReportsPenScope(const TReportsPenScope&) = delete;
    TReportsPenScope& operator=(const TReportsPenScope&) = delete;

private:
    TLine& FLine;
    QPainter& FPainter;
    QPen FOldPen;
};

// A font made on the canvas of Dc and released when it goes, whether or not a text was drawn.
class TReportsFontScope {
public:
    TReportsFontScope(TFontAttrsEx& Font, std::uint32_t Dc, double ZoomX, double ZoomY) : FFont(Font) {
        FFont.MakeFont(Dc, ZoomX, ZoomY, false);
    }
    ~TReportsFontScope() { FFont.DestroyFont(); }
    TReportsFontScope(const TReportsFontScope&) = delete;
    TReportsFontScope& operator=(const TReportsFontScope&) = delete;

private:
    TFontAttrsEx& FFont;
};

inline QRect ReportsDrawToQRect(const TRect& R) {
    QRect r;
    r.setCoords(R.Left, R.Top, R.Right, R.Bottom);
    return r;
}

inline TRect ReportsDrawFromQRect(const QRect& R) {
    return {R.left(), R.top(), R.right(), R.bottom()};
}

// A negated, zoomed rectangle as the painter's rectangle between its corners.
inline QRect ReportsDrawCorners(const TRect& Z) {
    return QRect(QPoint(Z.Left, Z.Top), QPoint(Z.Right, Z.Bottom)).normalized();
}

// TextRect (upright, before the zoom) grown to the height of Font's cell (ascent + descent) where
// it is lower, as DrawText's Format aligns the text: down from the top, up from the bottom, or
// evenly about the centre.
void ReportsDrawFitFontHeight(const QPainter& Painter, const QFont& Font, int Format, double ZoomY, TRect& TextRect);
// Text in the rectangle (negated) with the font made on the canvas, Font's format and its character
// spacing, zoomed when ZoomExtra.
void ReportsDrawTextOnly(TReport& Report, const TFontAttrsEx& Font, const QString& Text, TRect TextRect,
                         bool ZoomExtra);
// The text of a label, a variable or a control: the hook may change text and rectangle or forbid
// drawing; then, unless Draw is false, the text goes into the rectangle (negated) with the font
// made on the canvas and Font's character spacing, zoomed when ZoomExtra.
void ReportsDrawText(TReport& Report, TCustomReportObj* Obj, TFontAttrsEx& Font, AnsiString Text, TRect TextRect,
                     bool ZoomExtra = true, bool Draw = true);

// Image stretched into the picture rectangle P (template coordinates), its position and size
// zoomed and truncated.
void ReportsDrawPicture(TReport& Report, const QImage& Image, const TRect& P);

} // namespace korvanta::graphics
