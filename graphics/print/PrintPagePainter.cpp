// The page painter of the print layout's output: one page of a recorded layout drawn onto a page
// bitmap (printers) or onto a painter as vectors (PDF).
#include "print/PrintPagePainter.h"

#include "bitmap/Bitmap32.h"
#include "core/Font.h"
#include "drawing/FontConvert.h"
#include "objects/GraficObjDraw.h"
#include "older/GR32Help.h"
#include "print/PrintReport.h"

#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace korvanta {

namespace {

QRect printPageQRect(const TRect& R) {
    return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1));
}

QColor printPageColor(TColor Color, int Transparency) {
    return QColor::fromRgba(SetAlpha(Color32(Color), TransparencyToAlpha(Transparency)));
}

// Kinds that are nothing on paper.
bool printPageMarker(TGraficObjTyp Kind) {
    return Kind == TGraficObjTyp::goSpaceChar || Kind == TGraficObjTyp::goSpaceLine ||
           Kind == TGraficObjTyp::goNextPage || Kind == TGraficObjTyp::goRepeater;
}

// An object whose look takes the pixels under it, or distorts its picture: only a page picture
// shows it.
bool printPageNeedsPixels(const TGraficObj& Obj) {
    const TGraficObjTyp kind = Obj.GraficObjTyp();
    if (kind == TGraficObjTyp::goMagnifier || kind == TGraficObjTyp::goBlur)
        return true;
    if (kind == TGraficObjTyp::goPfeil || kind == TGraficObjTyp::goLinie || printPageMarker(kind))
        return false;
    const bool mayDistort =
        !(kind == TGraficObjTyp::goRectangle && Obj.IgnoreHelligkeit()) &&
        !((kind == TGraficObjTyp::goBrush || kind == TGraficObjTyp::goStift) && Obj.IsDrawed);
    if (mayDistort && (TGraficObjDraw::CanDrawProjection(Obj) || Obj.FineRotate() != 0))
        return true;
    // Balloon tails are drawn onto the page, outside the text's picture.
    return kind == TGraficObjTyp::goText && Obj.Baloons()->Count() > 0;
}

// A text whose look the vectors draw themselves: fill, a square frame and the lines; the others
// (rounded, gradient, raised rings) go as their picture.
bool printPagePlainText(const TGraficObj& Obj) {
    return Obj.Text() && !Obj.Abrunden()->Active() && !Obj.Farbverlauf()->Active() &&
           !(Obj.RaisedRahmen() && Obj.RaisedRahmenStaerke() > 0);
}

// The text's font in page pixels: a point size turned into pixels as the page bitmap's fonts are.
QFont printPageFont(const TFontClass* FontClass) {
    TFont font;
    FontClassToFont(FontClass, &font);
    QFont qfont = ToQFont(font);
    if (qfont.pixelSize() <= 0)
        qfont.setPixelSize(std::max(1, QFontInfo(qfont).pixelSize()));
    return qfont;
}

// Where a text's lines lie in its box: line i from FirstY + i * Height, Height high, as its picture
// and the vectors place them.
struct TPrintPageTextLines {
    QFont Font;
    int Height = 0;
    int FirstY = 0;
};

TPrintPageTextLines printPageTextLines(const TGraficObj& Obj, int BoxHeight, int Count) {
    const TText* text = Obj.Text();
    TPrintPageTextLines lines;
    lines.Font = printPageFont(text->FontClass());
    lines.Height = QFontMetrics(lines.Font).height();
    int base = 0;
    int top = 0;
    if (text->VAlignment() == TVAlignment::vaCenter) {
        base = (BoxHeight - lines.Height * Count) / 2;
        top = -3;
    } else if (text->VAlignment() == TVAlignment::vaBottom) {
        base = BoxHeight - lines.Height * Count;
        top = -3;
    }
    lines.FirstY = top + Obj.Border()->Staerke() + text->YOffset() + base;
    return lines;
}

// The frame of Rings nested one-pixel rings along the inner edge of a box of Width x Height.
void printPageFrame(QPainter& Painter, int Width, int Height, int Rings, const QColor& Color) {
    const int ring = std::min({Rings, (Width + 1) / 2, (Height + 1) / 2});
    if (ring <= 0)
        return;
    Painter.fillRect(QRect(0, 0, Width, ring), Color);
    Painter.fillRect(QRect(0, Height - ring, Width, ring), Color);
    Painter.fillRect(QRect(0, ring, ring, Height - 2 * ring), Color);
    Painter.fillRect(QRect(Width - ring, ring, ring, Height - 2 * ring), Color);
}

} // namespace

TRect PrintReportRectWM(const TGraficObj& Obj) {
    if (Obj.GraficObjTyp() == TGraficObjTyp::goLinie && Obj.Line())
        return Obj.Line()->GetRectWM();
    return Obj.Container()->GetRectWM();
}

void PrintReportSetRectWM(TGraficObj& Obj, const TRect& R) {
    if (Obj.GraficObjTyp() == TGraficObjTyp::goLinie && Obj.Line())
        Obj.Line()->SetRectWM(R);
    else
        Obj.Container()->SetRectWM(R);
}

QString PrintReportTextOf(const TGraficObj& Obj) {
    QString text = Obj.Text() ? Obj.Text()->Lines().join(QStringLiteral("\r\n")) : QString();
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QStringList PrintReportLinesOf(const QString& Value) {
    QString text = Value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

bool PrintReportIsText(const TGraficObj& Obj) {
    return Obj.GraficObjTyp() == TGraficObjTyp::goText && Obj.Text();
}

bool PrintReportIsPicture(const TGraficObj& Obj) {
    return Obj.GraficObjTyp() == TGraficObjTyp::goBitmap;
}

void PrintPageDrawClipped(TGraficObj& Obj, TBitmap32& Bitmap, const QRect& Clip) {
    const QRect box = printPageQRect(Obj.Container()->GetRect());
    const QRect visible = box & Clip;
    if (visible.isEmpty())
        return;
    // Only a picture placed plainly into its box can be cut; any other object is drawn whole on
    // the page where it begins.
    const QImage picture = printPageNeedsPixels(Obj) ? QImage() : TGraficObjDraw::PlacedPicture(Obj);
    if (picture.isNull() || box.width() <= 0 || box.height() <= 0) {
        if (Clip.contains(box.topLeft()))
            TGraficObjDraw::Draw(Obj, &Bitmap, false, false, false, false, false, true);
        return;
    }
    TBitmap32 source;
    source.SetImage(picture);
    source.SetDrawMode(TDrawMode::dmBlend);
    source.SetMasterAlpha(TransparencyToAlpha(Obj.MasterAlpha()));
    const double sx = double(picture.width()) / box.width();
    const double sy = double(picture.height()) / box.height();
    const QRect from(int(std::lround((visible.left() - box.left()) * sx)),
                     int(std::lround((visible.top() - box.top()) * sy)),
                     std::max(1, int(std::lround(visible.width() * sx))),
                     std::max(1, int(std::lround(visible.height() * sy))));
    Bitmap.Draw(visible, from, source);
}

std::vector<std::pair<int, int>> PrintPageTextLines(const TGraficObj& Obj) {
    std::vector<std::pair<int, int>> extents;
    if (!PrintReportIsText(Obj))
        return extents;
    const TRect box = Obj.Container()->GetRect();
    const int count = std::max(1, int(Obj.Text()->Lines().size()));
    const TPrintPageTextLines placed = printPageTextLines(Obj, box.Bottom - box.Top, count);
    for (int i = 0; i < count; ++i) {
        const int top = box.Top + placed.FirstY + placed.Height * i;
        extents.emplace_back(top, top + placed.Height);
    }
    return extents;
}

void TPrintPageList::Add(int Page, TGraficObj& Obj, const QRect& Clip, const TPrintPagePicture& Picture) {
    Reserve(Page + 1);
    TPrintPageItem item;
    item.Obj = &Obj;
    item.RectWM = PrintReportRectWM(Obj);
    item.Clip = Clip;
    if (PrintReportIsText(Obj)) {
        item.HasLines = true;
        item.Lines = Obj.Text()->Lines();
    }
    item.Picture = Picture;
    FPages[size_t(Page)].push_back(std::move(item));
}

void TPrintPageList::Reserve(int Pages) {
    if (int(FPages.size()) < Pages)
        FPages.resize(size_t(Pages));
}

void TPrintPagePainter::restore(const TPrintPageItem& Item) {
    TGraficObj& obj = *Item.Obj;
    if (PrintReportRectWM(obj) != Item.RectWM)
        PrintReportSetRectWM(obj, Item.RectWM);
    // New lines rebuild the text's picture themselves.
    if (Item.HasLines && obj.Text() && obj.Text()->Lines() != Item.Lines)
        obj.Text()->SetLines(Item.Lines);
    if (!Item.Picture.Set)
        return;
    TBitmap32* pixels = GraficObjPixels(obj.Bitmap());
    if (!Item.Picture.File.isEmpty()) {
        obj.LoadPictureFromFile(Item.Picture.File);
        obj.Prepare(false);
    } else if (!Item.Picture.Picture.isNull() && pixels) {
        pixels->SetImage(Item.Picture.Picture);
        obj.Prepare(false);
    } else if (pixels) {
        pixels->Clear(clWhite32);
    }
}

bool TPrintPagePainter::VectorPage(int Page) const {
    if (Page < 0 || Page >= FList.Count())
        return true;
    const std::vector<TPrintPageItem>& items = FList.Items(Page);
    return std::none_of(items.begin(), items.end(),
                        [](const TPrintPageItem& Item) { return printPageNeedsPixels(*Item.Obj); });
}

void TPrintPagePainter::PaintBitmap(int Page, TBitmap32& Bitmap) {
    if (Page < 0 || Page >= FList.Count())
        return;
    for (const TPrintPageItem& item : FList.Items(Page)) {
        try {
            restore(item);
            if (item.Clip.isEmpty())
                TGraficObjDraw::Draw(*item.Obj, &Bitmap, false, false, false, false, false, true);
            else
                PrintPageDrawClipped(*item.Obj, Bitmap, item.Clip);
        } catch (const std::exception& e) {
            Report(ptException, QStringLiteral("TPrintReport.PaintPage... ") + ExceptionMessage(e));
        }
    }
}

void TPrintPagePainter::PaintVectors(int Page, QPainter& Painter) {
    if (Page < 0 || Page >= FList.Count())
        return;
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const TPrintPageItem& item : FList.Items(Page)) {
        Painter.save();
        try {
            if (!item.Clip.isEmpty())
                Painter.setClipRect(item.Clip, Qt::IntersectClip);
            paintVector(item, Painter);
        } catch (const std::exception& e) {
            Report(ptException, QStringLiteral("TPrintReport.PaintPage... ") + ExceptionMessage(e));
        }
        Painter.restore();
    }
}

void TPrintPagePainter::paintVector(const TPrintPageItem& Item, QPainter& Painter) {
    TGraficObj& obj = *Item.Obj;
    if (!obj.Visible())
        return;
    const TGraficObjTyp kind = obj.GraficObjTyp();
    if (printPageMarker(kind))
        return;
    if (kind == TGraficObjTyp::goPfeil || kind == TGraficObjTyp::goLinie) {
        restore(Item);
        paintTwoPoint(Item, Painter);
        return;
    }
    if (kind == TGraficObjTyp::goRectangle && !obj.Abrunden()->Active() && !obj.Farbverlauf()->Active()) {
        if (PrintReportRectWM(obj) != Item.RectWM)
            PrintReportSetRectWM(obj, Item.RectWM);
        paintRectangle(Item, Painter);
        return;
    }
    if (kind == TGraficObjTyp::goText && printPagePlainText(obj)) {
        // Its place only: the lines are drawn from the item, the text's picture is not needed.
        if (PrintReportRectWM(obj) != Item.RectWM)
            PrintReportSetRectWM(obj, Item.RectWM);
        paintText(Item, Painter);
        return;
    }
    // The kinds that are their picture: the picture as it stands for this placement.
    restore(Item);
    paintPicture(Item, Painter, TGraficObjDraw::PlacedPicture(obj));
}

void TPrintPagePainter::paintPicture(const TPrintPageItem& Item, QPainter& Painter, const QImage& Picture) {
    if (Picture.isNull())
        return;
    const TRect box = Item.Obj->Container()->GetRect();
    Painter.setOpacity(TransparencyToAlpha(Item.Obj->MasterAlpha()) / 255.0);
    Painter.drawImage(QRectF(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top), Picture);
}

// A square rectangle as DrawRectangleInBitmap makes it: the frame's rings, the fill inside them.
void TPrintPagePainter::paintRectangle(const TPrintPageItem& Item, QPainter& Painter) {
    const TGraficObj& obj = *Item.Obj;
    const TRect box = obj.Container()->GetRect();
    const int width = box.Right - box.Left;
    const int height = box.Bottom - box.Top;
    if (width <= 0 || height <= 0)
        return;
    Painter.translate(box.Left, box.Top);
    Painter.setOpacity(TransparencyToAlpha(obj.MasterAlpha()) / 255.0);
    const int b = std::max(0, obj.Border()->Staerke());
    printPageFrame(Painter, width, height, obj.Border()->WantDraw() ? b : 0,
                   printPageColor(obj.Border()->Color(), obj.Border()->Alpha()));
    if (obj.Flaeche()->WantFill() && width > 2 * b && height > 2 * b)
        Painter.fillRect(QRect(b, b, width - 2 * b, height - 2 * b),
                         printPageColor(obj.Flaeche()->Color(), obj.Flaeche()->Alpha()));
}

void TPrintPagePainter::paintTwoPoint(const TPrintPageItem& Item, QPainter& Painter) {
    const TGraficObj& obj = *Item.Obj;
    const QPolygon shape = TGraficObjDraw::TwoPointShape(obj);
    if (shape.size() < 2)
        return;
    Painter.setOpacity(TransparencyToAlpha(obj.MasterAlpha()) / 255.0);
    QPainterPath path;
    path.addPolygon(shape);
    path.closeSubpath();
    if (obj.Flaeche()->WantFill())
        Painter.fillPath(path, printPageColor(obj.Flaeche()->Color(), obj.Flaeche()->Alpha()));
    if (!obj.Border()->WantDraw())
        return;
    // The edge as the page bitmap grows it: a hairline, or the outline widened by 0.3 of the width
    // on each side.
    const int staerke = obj.Border()->Staerke();
    QPen pen(printPageColor(obj.Border()->Color(), obj.Border()->Alpha()));
    pen.setWidthF(staerke <= 1 ? 1.0 : staerke * 0.6);
    pen.setJoinStyle(Qt::MiterJoin);
    Painter.strokePath(path, pen);
}

// The text's picture as PrepareTextBitmap makes it, drawn as vectors: the fill, the frame's nested
// one-pixel rings, then each line placed by the alignment with the same font measures.
void TPrintPagePainter::paintText(const TPrintPageItem& Item, QPainter& Painter) {
    const TGraficObj& obj = *Item.Obj;
    const TText* text = obj.Text();
    const TRect box = obj.Container()->GetRect();
    const int width = box.Right - box.Left;
    const int height = box.Bottom - box.Top;
    if (width <= 0 || height <= 0)
        return;
    QStringList lines = Item.HasLines ? Item.Lines : text->Lines();
    if (lines.isEmpty())
        lines << QStringLiteral(" ");
    TGraficObjs* list = obj.Parent();
    if (obj.FunctionText().startsWith(QLatin1Char('=')) && list && list->OnGetFunctionText)
        lines = list->OnGetFunctionText(Item.Obj, obj.FunctionText()).split(QStringLiteral("\r\n"));
    const int count = int(lines.size());
    const TPrintPageTextLines placed = printPageTextLines(obj, height, count);
    const QFont& font = placed.Font;
    const QFontMetrics metrics(font);
    const QString vortext = obj.Vortext().toQString();
    const QString nachtext = obj.Nachtext().toQString();
    const int h = placed.Height;

    Painter.translate(box.Left, box.Top);
    Painter.setClipRect(QRect(0, 0, width, height), Qt::IntersectClip);
    Painter.setOpacity(TransparencyToAlpha(obj.MasterAlpha()) / 255.0);
    const int b = obj.Border()->Staerke();
    if (obj.Flaeche()->WantFill())
        Painter.fillRect(QRect(0, 0, width, height),
                         printPageColor(obj.Flaeche()->Color(), obj.Flaeche()->Alpha()));
    if (obj.Border()->WantDraw())
        printPageFrame(Painter, width, height, b,
                       printPageColor(obj.Border()->Color(), obj.Border()->Alpha()));
    const TFontClass* fontClass = text->FontClass();
    Painter.setFont(font);
    Painter.setPen(printPageColor(fontClass->Color(), fontClass->Alpha()));
    for (int i = 0; i < count; ++i) {
        const QString measured = vortext + lines[i] + nachtext;
        int left = b + 10;
        if (text->Alignment() == vcl::TAlignment::taRightJustify)
            left = width - TGraficObjDraw::TextWidth(measured, fontClass) - b - 10;
        else if (text->Alignment() == vcl::TAlignment::taCenter)
            left = (width - TGraficObjDraw::TextWidth(measured, fontClass) - b) / 2;
        const QString shown =
            (i == 0 ? vortext : QString()) + lines[i] + (i == count - 1 ? nachtext : QString());
        if (shown.isEmpty())
            continue;
        const int y = placed.FirstY + h * i;
        // A piece of a cut text holds the lines that begin on it: each line is on one page only.
        if (!Item.Clip.isEmpty() && (box.Top + y < Item.Clip.top() || box.Top + y > Item.Clip.bottom()))
            continue;
        Painter.drawText(QPointF(left + text->XOffset(), y + metrics.ascent()), shown);
    }
}

} // namespace korvanta
