// How a print template draws its objects on a device context. The context's painter carries the
// metric mapping (0.1 mm, y upwards), so rectangles are negated before they are zoomed; texts and
// pictures are drawn under the same mapping without its mirror, so that they stand upright.

#include "bitmap/Bitmap32.h"
#include "print/ReportObj.h"
#include "print/Reports.h"
#include "print/ReportsDraw_p.h"

#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/FontConvert.h"
#include "drawing/GraficUtilsDraw.h"
#include "drawing/StyleConvert.h"
#include "text/DateUtils.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace korvanta::graphics {

namespace {

// Decodes the stored bytes afresh on each call. Empty bytes give a null image, which
// ReportsDrawPicture then skips, so a picture without content draws nothing.
QImage ReportsDrawImage(const TReportPicture& Picture) {
    if (Picture.Bytes.isEmpty())
        return {};
    QBuffer stream;
    stream.setData(Picture.Bytes);
    stream.open(QIODevice::ReadOnly);
    TBitmap32 bitmap;
    bitmap.LoadFromStream(stream);
    return bitmap.Image();
}

// An object a host handed for a picture variable: a bitmap of either kind, else nothing.
QImage ReportsDrawHostImage(QObject* Object) {
    if (const auto* bitmap32 = qobject_cast<TBitmap32*>(Object))
        return bitmap32->Image();
    if (const auto* bitmap = qobject_cast<TBitmap*>(Object))
        return bitmap->Image();
    return {};
}

// Turns an image into the stored form that ReportsDrawImage decodes again, so the result no longer
// depends on the object the image came from. Width and Height are the image's pixel counts.
TReportPicture ReportsDrawPictureOf(const QImage& Image) {
    TBitmap32 bitmap;
    bitmap.SetImage(Image.convertToFormat(QImage::Format_ARGB32));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    bitmap.SaveToStream(stream);
    return {stream.data(), Image.width(), Image.height()};
}

} // namespace

// The range counts only when printing; otherwise each page passes. Both ends belong to it:
// FromPage 2 and ToPage 4 let pages 2, 3 and 4 through, and a FromPage above ToPage lets none
// through.
bool TReport::PageInRange() const {
    return !ToPrinter || (FromPage <= PageNumber && PageNumber <= ToPage);
}

// The scale is combined with the painter's present transform instead of replacing it, so a second
// call on the same painter would scale and mirror twice.
void TReport::SetMetricMapping() const {
    QPainter* painter = ReportsDrawPainter(Dc);
    if (!painter)
        return;
    // Images say their resolution exactly in dots per metre; other devices in dots per inch.
    double scaleX = painter->device()->logicalDpiX() / 254.0;
    double scaleY = painter->device()->logicalDpiY() / 254.0;
    if (painter->device()->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(painter->device());
        // A metre has 10000 units of 0.1 mm; an image of 20000 dots per metre gets 2 dots per
        // unit.
        scaleX = image->dotsPerMeterX() / 10000.0;
        scaleY = image->dotsPerMeterY() / 10000.0;
    }
    painter->setWorldTransform(QTransform::fromScale(scaleX, -scaleY), true);
    painter->setBackgroundMode(Qt::TransparentMode);
}

// Border must not be null, as its line is read before any check. R comes with y downwards and is a
// copy, so the insets here do not reach the caller.
void TReport::DrawBorder(TRect R, TObjectBorder* Border, int FillColor) {
    // Half the line width is taken off each side, since a pen draws centred on its path; without
    // it the outer half of the line would leave the box. A width of 5 gives 2 by integer division.
    const int half = Border->Line()->Width() / 2;
    R = {R.Left + half, R.Top + half, R.Right - half, R.Bottom - half};
    NegateRectY(R);
    TRect z;
    ZoomRect(R, z, ZoomX, ZoomY);
    QPainter* painter = ReportsDrawPainter(Dc);
    if (!painter || !PageInRange())
        return;
    // A FillColor of 0 or below means no fill; pictures, repeaters and variables pass 0 to get the
    // frame alone. The fill does not depend on the border being active.
    if (FillColor > 0) {
        QPen pen, oldPen;
        QBrush brush, oldBrush;
        // The pen takes the fill colour as well, so that the filled rectangle shows no outline of
        // its own.
        SelectNewPen(*painter, pen, oldPen, 0, 1, FillColor, false, 1, 1, false);
        SelectNewBrush(*painter, 0, FillColor, brush, oldBrush);
        painter->drawRect(ReportsDrawCorners(z));
        RestoreBrush(*painter, brush, oldBrush);
        RestorePen(*painter, pen, oldPen);
    }
    if (!Border->Active())
        return;
    // The offset is applied after the zoom and so does not grow with it. Top is the larger y here,
    // hence the signs: -100 and -200 with an offset of 10 become -110 and -190, which moves both
    // edges inwards.
    const int offset = Border->Offset();
    z = {z.Left + offset, z.Top - offset, z.Right - offset, z.Bottom + offset};
    TReportsPenScope pen(*Border->Line(), Dc, *painter, true, ZoomX, ZoomY, ZoomPenWidth());
    if (Border->RoundCorner() <= 0) {
        ZoomedFrameRect(*painter, z, 1, 1);
        return;
    }
    // Without a brush the rounded rectangle is only an outline and leaves the fill drawn above
    // visible. The painter is shared, so its brush is put back afterwards.
    const QBrush oldBrush = painter->brush();
    painter->setBrush(Qt::NoBrush);
    // RoundCorner is the full width of the corner's ellipse while Qt wants radii, hence the
    // halving: 40 at a zoom of 1 gives 20.
    painter->drawRoundedRect(ReportsDrawCorners(z), ZoomCoordinate(Border->RoundCorner() * ZoomX) / 2.0,
                             ZoomCoordinate(Border->RoundCorner() * ZoomY) / 2.0);
    painter->setBrush(oldBrush);
}

// Returns the box with y upwards, still unzoomed; ReportsDrawTextOnly negates it back. With
// offsets 5 and 10 and an active border of width 2, {0, 100, 500, 200} becomes {7, -112, 503,
// -208}. The full line width is taken off here, so that the text stays clear of the line.
TRect TReport::OffsetRect(const TRect& R, int XOffset, int YOffset, TObjectBorder* Border) const {
    TRect t = R;
    NegateRectY(t);
    t = {t.Left + XOffset, t.Top - YOffset, t.Right + XOffset, t.Bottom - YOffset};
    if (Border && Border->Active()) {
        const int w = Border->Line()->Width();
        t = {t.Left + w, t.Top - w, t.Right - w, t.Bottom + w};
    }
    return t;
}

// Only text that starts with "=" is an expression. The hook receives it without that sign and
// replaces it in place: "=a+b" is handed over as "a+b". With no hook the text comes back
// unchanged, sign included.
AnsiString TReport::EvaluateText(const AnsiString& Text) {
    TReports* reports = Reports();
    if (!reports || !reports->OnCallInterpreterString || !Text.toQString().startsWith(QLatin1Char('=')))
        return Text;
    AnsiString result = AnsiString::fromQString(Text.toQString().mid(1));
    reports->OnCallInterpreterString(this, result);
    return result;
}

// Face and colour come from the font of the device's canvas; Font gives only the letter spacing
// and the format. PrintText and PrintVariable therefore open a TReportsFontScope on the same Dc
// first. TextRect is expected with y upwards, as OffsetRect returns it.
void ReportsDrawTextOnly(TReport& Report, const TFontAttrsEx& Font, const QString& Text, TRect TextRect,
                         bool ZoomExtra) {
    QPainter* painter = ReportsDrawPainter(Report.Dc);
    const TCanvas* canvas = CanvasOfDC(Report.Dc);
    if (!painter || !canvas || !Report.PageInRange())
        return;
    QFont font = ToQFont(*canvas->Font());
    font.setLetterSpacing(QFont::AbsoluteSpacing,
                          ZoomCoordinate(Font.TextCharacterExtra() * (ZoomExtra ? Report.ZoomX : 1.0)));
    painter->save();
    painter->setFont(font);
    painter->setPen(ToQColor(canvas->Font()->Color()));
    // Back to y downwards, because the text is drawn without the mirror.
    NegateRectY(TextRect);
    {
        // The block ends this scope before painter->restore() takes back the state saved above, so
        // the two are undone in reverse order.
        TReportsUpright upright(*painter);
        const int format = int(Font.Format()->GetFormat());
        // Has to come before the drawing, as it may enlarge TextRect, which is also the clip.
        ReportsDrawFitFontHeight(*painter, font, format, Report.ZoomY, TextRect);
        ZoomedDrawText(*painter, Text, -1, TextRect, format, Report.ZoomX, Report.ZoomY);
    }
    painter->restore();
}

// Only ever enlarges the box, on the side away from the text's alignment. TextRect must have y
// downwards and not be zoomed yet.
void ReportsDrawFitFontHeight(const QPainter& Painter, const QFont& Font, int Format, double ZoomY, TRect& TextRect) {
    // The text is clipped to its box: a box lower than the font's cell cuts the descenders ("13,8"
    // read "13.8", "g/dl" "a/dl"). The cell is measured at the device's resolution, where the
    // printer draws it, and taken back to the box's units (0.1 mm before the zoom).
    const QTransform& t = Painter.worldTransform();
    // The length of the transformed y unit gives dots per unit whether the axis is mirrored or
    // turned. A ZoomY of 0 or less counts as 1.
    const double scale = std::hypot(t.m21(), t.m22()) * (ZoomY > 0 ? ZoomY : 1.0);
    // A font set in points reports a pixel size of -1; its box is left as it is.
    if (scale <= 0 || Font.pixelSize() <= 0 || !Painter.device())
        return;
    QFont device = Font;
    // ZoomY is left out here, since the font's size is already in the painter's units while the
    // box still has its zoom ahead. Qt refuses a pixel size below 1, hence the lower bound.
    device.setPixelSize(std::max(1, int(std::lround(Font.pixelSize() * std::hypot(t.m21(), t.m22())))));
    const QFontMetricsF metrics(device, Painter.device());
    // Rounded up, so that a part of a unit is not cut off. At a scale of 2 a cell of 93 dots needs
    // 47 units; a box 40 high then lacks 7.
    const int need = int(std::ceil((metrics.ascent() + metrics.descent()) / scale));
    const int missing = need - (TextRect.Bottom - TextRect.Top);
    if (missing <= 0)
        return;
    // DrawText's flags: single line (0x20) with bottom (8) or vertical centre (4); otherwise top.
    if ((Format & 0x20) && (Format & 8)) {
        TextRect.Top -= missing;
    } else if ((Format & 0x20) && (Format & 4)) {
        // An odd remainder goes to the bottom: of 7 missing units 3 are added above and 4 below.
        TextRect.Top -= missing / 2;
        TextRect.Bottom += missing - missing / 2;
    } else {
        TextRect.Bottom += missing;
    }
}

// Gives the host its say before the text is drawn: the rectangle and canDraw are read back after
// the hook. The hook runs even when Draw is false, and it sees the box with y upwards when that
// comes from OffsetRect.
void ReportsDrawText(TReport& Report, TCustomReportObj* Obj, TFontAttrsEx& Font, AnsiString Text, TRect TextRect,
                     bool ZoomExtra, bool Draw) {
    bool canDraw = true;
    if (TReports* reports = Report.Reports(); reports && reports->OnDrawControl) {
        QRect rect = ReportsDrawToQRect(TextRect);
        reports->OnDrawControl(&Report, Obj, Text, Report.Dc, rect, &Font, canDraw);
        TextRect = ReportsDrawFromQRect(rect);
    }
    if (canDraw && Draw)
        ReportsDrawTextOnly(Report, Font, Text.toQString(), TextRect, ZoomExtra);
}

// Does not look at the page range; the callers do that. P is not negated, because the upright
// scope takes the mirror away.
void ReportsDrawPicture(TReport& Report, const QImage& Image, const TRect& P) {
    QPainter* painter = ReportsDrawPainter(Report.Dc);
    if (!painter || Image.isNull())
        return;
    TReportsUpright upright(*painter);
    // Position and size are zoomed and cut to whole numbers separately: a Left of 15 at a zoom of
    // 1.5 gives 22.
    StretchDrawBitmap(*painter, Image, qint32(P.Left * Report.ZoomX), qint32(P.Top * Report.ZoomY),
                      qint32((P.Right - P.Left) * Report.ZoomX), qint32((P.Bottom - P.Top) * Report.ZoomY));
}

// Function labels write their value into the object's caption, where it stays after printing. This
// and the evaluation come before the range check, so the interpreter hook also runs for pages that
// are not printed.
void TReport::PrintText(TLabelObj* LabelObj, const TRect& R) {
    const double now = ToDateTime(QDateTime::currentDateTime());
    switch (LabelObj->Func()) {
    case TLabelFunc::lfTime:
        LabelObj->SetCaption(AnsiString::fromQString(TimeToStr(now)));
        break;
    case TLabelFunc::lfDate:
        LabelObj->SetCaption(AnsiString::fromQString(DateToStr(now)));
        break;
    case TLabelFunc::lfDateTime:
        // Minutes are written "nn", because "mm" is the month.
        LabelObj->SetCaption(AnsiString::fromQString(FormatDateTime(QStringLiteral("dd.mm.yy hh.nn"), now)));
        break;
    case TLabelFunc::lfPageNumber:
        LabelObj->SetCaption(AnsiString::fromQString(QString::number(PageNumber)));
        break;
    case TLabelFunc::lfNone:
        break;
    }
    // Each part is evaluated by itself, so an expression in the middle may stand between two plain
    // texts.
    const AnsiString text = EvaluateText(LabelObj->BeforeCaption()) + EvaluateText(LabelObj->Caption()) +
                            EvaluateText(LabelObj->AfterCaption());
    if (!PageInRange())
        return;
    // The border comes first, since its fill would otherwise cover the text.
    DrawBorder(R, LabelObj->Border(), LabelObj->FillColor());
    TReportsFontScope font(*LabelObj->Font(), Dc, ZoomX, ZoomY);
    ReportsDrawText(*this, LabelObj, *LabelObj->Font(), text,
                    OffsetRect(R, LabelObj->XOffset(), LabelObj->YOffset(), LabelObj->Border()));
}

void TReport::PrintLine(TLineObj* LineObj, const TRect& R) {
    QPainter* painter = ReportsDrawPainter(Dc);
    if (!painter || !PageInRange())
        return;
    TReportsPenScope pen(*LineObj->Line(), Dc, *painter, true, ZoomX, ZoomY, ZoomPenWidth());
    // The ends are passed unzoomed, as ZoomedLine gets the zoom itself; only y is negated for the
    // upward axis.
    ZoomedLine(*painter, R.Left, -R.Top, R.Right, -R.Bottom, ZoomX, ZoomY);
}

namespace {

// A rectangle or an ellipse of a region object between its two zoomed corners.
void ReportsDrawRegion(TReport& Report, TCustomRegnObj* Obj, const TRect& R, int BottomStep, int RoundCorner,
                       bool Ellipse) {
    QPainter* painter = ReportsDrawPainter(Report.Dc);
    if (!painter || !Report.PageInRange())
        return;
    TReportsPenScope pen(*Obj->Line(), Report.Dc, *painter, Report.ToPrinter, Report.ZoomX, Report.ZoomY,
                         Report.ZoomPenWidth());
    const QBrush oldBrush = painter->brush();
    if (Obj->BrushStyle() == vcl::TBrushStyle::bsClear)
        painter->setBrush(Qt::NoBrush);
    else
        painter->setBrush(QBrush(ToQColor(Obj->BackColor()), CanvasBrushStyle(Obj->BrushStyle())));
    // With y upwards a negative BottomStep lowers the bottom edge and a positive one raises it.
    // For a Bottom of 200 at a zoom of 2, a rectangle's -1 gives -402 and a circle's 1 gives -398.
    const QRect corners = ReportsDrawCorners(
        {ZoomCoordinate(R.Left * Report.ZoomX), ZoomCoordinate(-R.Top * Report.ZoomY),
         ZoomCoordinate((R.Right + 1) * Report.ZoomX), ZoomCoordinate((-R.Bottom + BottomStep) * Report.ZoomY)});
    if (Ellipse)
        painter->drawEllipse(corners);
    else if (RoundCorner > 0)
        painter->drawRoundedRect(corners, RoundCorner / 2.0, RoundCorner / 2.0);
    else
        painter->drawRect(corners);
    painter->setBrush(oldBrush);
}

} // namespace

void TReport::PrintRectangle(TRectangleObj* RectangleObj, const TRect& R) {
    ReportsDrawRegion(*this, RectangleObj, R, -1, RectangleObj->RoundCorner(), false);
}

void TReport::PrintCircle(TCircleObj* CircleObj, const TRect& R) {
    ReportsDrawRegion(*this, CircleObj, R, 1, 0, true);
}

// R is also a result: without stretching, the caller gets the picture's own size back. On a page
// outside the range neither R nor the object changes, and nothing is loaded.
void TReport::PrintPicture(TPictureObj* PictureObj, TRect& R) {
    if (!PageInRange())
        return;
    if (!PictureObj->HasLoaded)
        PictureObj->LoadPicture();
    const TReportPicture& picture = PictureObj->Picture();
    // A picture that has no size leaves the object as it is, so that it is not lost to a size of 0.
    if (!PictureObj->StretchBitmap() && picture.Width > 0 && picture.Height > 0) {
        R = {R.Left, R.Top, R.Left + picture.Width, R.Top + picture.Height};
        PictureObj->SetWidth(picture.Width);
        PictureObj->SetHeight(picture.Height);
    }
    // The offsets move only the picture; the border below is still drawn around R.
    const TRect p{R.Left + PictureObj->XOffset(), R.Top + PictureObj->YOffset(), R.Right + PictureObj->XOffset(),
                  R.Bottom + PictureObj->YOffset()};
    ReportsDrawPicture(*this, ReportsDrawImage(picture), p);
    DrawBorder(R, PictureObj->Border(), 0);
}

void TReport::PrintRepeater(TRepeaterObj* RepeaterObj, const TRect& R) {
    if (PageInRange())
        DrawBorder(R, RepeaterObj->Border(), 0);
}

// Data is fetched before the range check in both cases, so the variable is kept up to date on
// pages that are not printed too.
void TReport::PrintVariable(TReportVariableObj* VariableObj, TRect& R) {
    TReports* reports = Reports();
    switch (VariableObj->VarType()) {
    case TReportVarType::rvtString: {
        // Without RefreshData the host is asked only while the data is empty, so an empty answer
        // leads to another question at the next printing.
        if ((VariableObj->RefreshData() || VariableObj->Data().isEmpty()) && reports && reports->OnGetVariableText)
            VariableObj->SetData(reports->OnGetVariableText(this, VariableObj->VariablenGroup(),
                                                            VariableObj->VariablenTheme(),
                                                            VariableObj->VariablenName()));
        if (!PageInRange())
            return;
        DrawBorder(R, VariableObj->Border(), 0);
        TReportsFontScope font(*VariableObj->Font(), Dc, ZoomX, ZoomY);
        const AnsiString text = EvaluateText(VariableObj->BeforeCaption()) + EvaluateText(VariableObj->Data()) +
                                EvaluateText(VariableObj->AfterCaption());
        ReportsDrawText(*this, VariableObj, *VariableObj->Font(), text,
                        OffsetRect(R, VariableObj->XOffset(), VariableObj->YOffset(), VariableObj->Border()));
        return;
    }
    case TReportVarType::rvtPicture: {
        // The picture is dereferenced below even if no host fills it, so an empty one has to
        // exist.
        if (!VariableObj->Picture())
            VariableObj->SetPicture(std::make_unique<TReportPicture>());
        if ((VariableObj->RefreshData() || VariableObj->Picture()->Bytes.isEmpty()) && reports &&
            reports->OnCallVariable) {
            // The host starts from the present data and may change it; the value is stored back
            // whether or not it also hands over an object.
            AnsiString value = VariableObj->Data();
            QObject* object = nullptr;
            bool canFree = false;
            reports->OnCallVariable(this, VariableObj, value, object, VariableObj->Parameter(), canFree);
            VariableObj->SetData(value);
            if (object) {
                const QImage image = ReportsDrawHostImage(object);
                // An object that is no bitmap, or an empty one, leaves the previous picture in
                // place.
                if (!image.isNull())
                    VariableObj->SetPicture(std::make_unique<TReportPicture>(ReportsDrawPictureOf(image)));
                // Deleted only when the host allows it, and only after the picture has been stored
                // as bytes of its own.
                if (canFree)
                    delete object;
            }
        }
        // Taken only now, because SetPicture above may have replaced the picture and a reference
        // from before would be left dangling.
        const TReportPicture& picture = *VariableObj->Picture();
        if (!VariableObj->StretchBitmap() && picture.Width > 0 && picture.Height > 0) {
            // Pixels count as units here: an image of 400 by 300 pixels makes the object 40 by 30
            // mm at a zoom of 1. This is done before the range check, so R has the same size on
            // skipped pages.
            R = {R.Left, R.Top, R.Left + picture.Width, R.Top + picture.Height};
            VariableObj->SetWidth(picture.Width);
            VariableObj->SetHeight(picture.Height);
        }
        if (!PageInRange())
            return;
        ReportsDrawPicture(*this, ReportsDrawImage(picture), R);
        // Drawn after the picture, so that the picture does not cover the frame.
        DrawBorder(R, VariableObj->Border(), 0);
        return;
    }
    case TReportVarType::rvtNone:
    case TReportVarType::rvtGrid:
        return;
    }
}

} // namespace korvanta::graphics
