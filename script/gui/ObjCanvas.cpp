/*
 * Carries out what a script does with the canvas of a bitmap object and with its brush, font and
 * pen. The reader and the executor for the canvas take the next member word and either finish
 * there or pass the tool to its own pair of functions, which reads one more word in the same way.
 * Drawing calls are tried first in the executor and turn script arguments into integers,
 * rectangles and point lists for TCanvas. Since parsing and acting are interleaved, a call's
 * arguments have to be read in their written order. State lives in the canvas and its tools,
 * except for the lock count and the font resolution, which are kept in TScriptBitmap.
 */
#include "ObjBitmap.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "runtime/ObjectRegistry.h"
#include "text/Tokenizer.h"

#include <array>

// The canvas of a bitmap object and its brush, font and pen.
namespace korvanta {

namespace {

// N numbers in parentheses, "(" before the first; the last is followed by ")" when Close, else by
// ",".
template <std::size_t N> std::array<int, N> objCanvasNumbers(TInterPr& I, bool Close) {
    // The position in the list selects the reader. Four numbers with Close use First, Next, Next,
    // Last; two without Close use First, Next and leave the script at the following argument. A
    // single closed number needs the Only form, as it is first and last at once.
    std::array<int, N> numbers{};
    for (std::size_t i = 0; i < N; ++i) {
        double value = 0;
        if (i == 0)
            value = N == 1 && Close ? InterPrNumberArgOnly(I) : InterPrNumberArgFirst(I);
        else if (i + 1 == N && Close)
            value = InterPrNumberArgLast(I);
        else
            value = InterPrNumberArgNext(I);
        // Coordinates, colours and ordinals alike are rounded to integers here, so callers need no
        // conversion of their own.
        numbers[i] = InterPrNumberToInteger(value);
    }
    return numbers;
}

// The pixels a rectangle's corners cover: right and bottom are the first ones outside.
QRect objCanvasRect(int X1, int Y1, int X2, int Y2) {
    // Corners 2, 3, 10, 8 give QRect(2, 3, 8, 5), covering x 2 to 9 and y 3 to 7. The four-number
    // QRect constructor takes width and height, hence the subtraction. Corners are not sorted:
    // swapped ones give a negative size.
    return QRect(X1, Y1, X2 - X1, Y2 - Y1);
}

// Pairs of "," separated numbers; a field that is no number counts 0, a missing last y 0.
QVector<QPoint> objCanvasPoints(const QString& Text) {
    // The text "0,0,10,10,20" becomes (0,0), (10,10) and (20,0).
    QVector<QPoint> points;
    TTokenizer fields(Text, QStringLiteral(","), 1);
    // Each call takes one field and moves the tokenizer on. Blanks around a number are dropped,
    // and the decimal sign is a point whatever the system's locale.
    const auto next = [&fields] {
        bool ok = false;
        const double value = fields.TokenNext().trimmed().toDouble(&ok);
        return ok ? InterPrNumberToInteger(value) : 0;
    };
    while (!fields.TokenEnd()) {
        // x and y are read in separate statements because their order counts; inside one argument
        // list C++ would not fix which call runs first.
        const int x = next();
        const int y = fields.TokenEnd() ? 0 : next();
        points.append(QPoint(x, y));
    }
    return points;
}

// Comma tells what follows the bitmap in the argument list: "," when true, the closing parenthesis
// when false. Null means that no bitmap object was given, and callers then draw nothing. The
// result is borrowed from the script variable.
TBitmap* objCanvasBitmapArgument(TInterPr& I, bool Comma) {
    TScriptBitmap* source = ScriptBitmapOf(InterPrReadBitmapParam(I, false, false, !Comma, Comma));
    return source ? &source->Bitmap : nullptr;
}

// The registry number in the signed form scripts receive for the canvas, brush, font and pen
// handles.
int objCanvasNumberOf(QObject* Object) {
    return int(ObjectRegistry().IdOf(Object));
}

// The shapes, copies, texts and pixels; false for another member.
bool objCanvasDraw(TInterPr& I, TCanvas& Canvas, const QString& Member) {
    // A word that matches none of the branches returns false with no argument read, so
    // ExecCanvasMember can go on testing it. In a matching branch the numbers are parsed before
    // the canvas is touched.
    if (IsKeyword(Member, TKeyword::kw_arc) || IsKeyword(Member, TKeyword::kw_chord) ||
        IsKeyword(Member, TKeyword::kw_pie)) {
        // The three shapes share one argument list of eight numbers, so it is read once and the
        // word decides the call afterwards.
        const auto p = objCanvasNumbers<8>(I, true);
        if (IsKeyword(Member, TKeyword::kw_arc))
            Canvas.Arc(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        else if (IsKeyword(Member, TKeyword::kw_chord))
            Canvas.Chord(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        else
            Canvas.Pie(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    } else if (IsKeyword(Member, TKeyword::kw_brushcopy)) {
        const auto d = objCanvasNumbers<4>(I, false);
        TBitmap* source = objCanvasBitmapArgument(I, true);
        // The source rectangle and the fifth number are read as a parenthesised group of their
        // own, which is why one more closing parenthesis is expected after it. That fifth number
        // is passed on behind the rectangle.
        const auto s = objCanvasNumbers<5>(I, true);
        InterPrExpectCloseParen(I);
        // Tested after the whole call has been read: without a source nothing is drawn, but the
        // script position is still correct.
        if (source)
            Canvas.BrushCopy(objCanvasRect(d[0], d[1], d[2], d[3]), *source,
                             objCanvasRect(s[0], s[1], s[2], s[3]), s[4]);
    } else if (IsKeyword(Member, TKeyword::kw_copyrect)) {
        const auto d = objCanvasNumbers<4>(I, false);
        // Takes a canvas parameter and gets back the object it belongs to; the copy then uses that
        // object's canvas. The arguments are laid out as for brushcopy, with four numbers in the
        // last group.
        TObjVariable* object = InterPrReadCanvasParam(I, false, false, false, true);
        const auto s = objCanvasNumbers<4>(I, true);
        InterPrExpectCloseParen(I);
        if (TScriptBitmap* source = ScriptBitmapOf(object))
            Canvas.CopyRect(objCanvasRect(d[0], d[1], d[2], d[3]), *source->Bitmap.Canvas(),
                            objCanvasRect(s[0], s[1], s[2], s[3]));
    } else if (IsKeyword(Member, TKeyword::kw_draw)) {
        // Here the canvas is the target and the bitmap the last argument, the reverse of the
        // bitmap object's own draw, which names its target by number.
        const auto p = objCanvasNumbers<2>(I, false);
        if (TBitmap* source = objCanvasBitmapArgument(I, false))
            Canvas.Draw(p[0], p[1], *source);
    } else if (IsKeyword(Member, TKeyword::kw_stretchdraw)) {
        // The four numbers are corners, unlike in the bitmap object's stretchdraw, which takes a
        // position and a size. With 10, 10, 30, 20 this one fills 20 x 10 pixels, the other one 30
        // x 20.
        const auto p = objCanvasNumbers<4>(I, false);
        if (TBitmap* source = objCanvasBitmapArgument(I, false))
            Canvas.StretchDraw(objCanvasRect(p[0], p[1], p[2], p[3]), *source);
    } else if (IsKeyword(Member, TKeyword::kw_drawfocusrect) || IsKeyword(Member, TKeyword::kw_ellipse) ||
               IsKeyword(Member, TKeyword::kw_fillrect) || IsKeyword(Member, TKeyword::kw_rectangle) ||
               IsKeyword(Member, TKeyword::kw_framerect)) {
        const auto p = objCanvasNumbers<4>(I, true);
        // Some of these canvas methods want a rectangle, others the four corners as given; the
        // rectangle is made once for the former.
        const QRect rect = objCanvasRect(p[0], p[1], p[2], p[3]);
        if (IsKeyword(Member, TKeyword::kw_drawfocusrect))
            Canvas.DrawFocusRect(rect);
        else if (IsKeyword(Member, TKeyword::kw_ellipse))
            Canvas.Ellipse(p[0], p[1], p[2], p[3]);
        else if (IsKeyword(Member, TKeyword::kw_fillrect))
            Canvas.FillRect(rect);
        else if (IsKeyword(Member, TKeyword::kw_rectangle))
            Canvas.Rectangle(p[0], p[1], p[2], p[3]);
        else
            Canvas.FrameRect(rect);
    } else if (IsKeyword(Member, TKeyword::kw_floodfill)) {
        const auto p = objCanvasNumbers<4>(I, true);
        // The fourth number selects the fill style and is checked against the last style, so an
        // ordinal outside the range raises an error before anything is filled.
        Canvas.FloodFill(p[0], p[1], p[2], ObjBitmapOrdinal(p[3], vcl::TFillStyle::fsBorder, Member));
    } else if (IsKeyword(Member, TKeyword::kw_lineto) || IsKeyword(Member, TKeyword::kw_moveto)) {
        const auto p = objCanvasNumbers<2>(I, true);
        if (IsKeyword(Member, TKeyword::kw_lineto))
            Canvas.LineTo(p[0], p[1]);
        else
            Canvas.MoveTo(p[0], p[1]);
    } else if (IsKeyword(Member, TKeyword::kw_polygon) || IsKeyword(Member, TKeyword::kw_polyline) ||
               IsKeyword(Member, TKeyword::kw_polybezier) || IsKeyword(Member, TKeyword::kw_polybezierto)) {
        // The points come as one string argument, not as a list of numbers, so their count is
        // open. How many points a shape needs is not checked here.
        const QVector<QPoint> points = objCanvasPoints(InterPrStringArgOnly(I));
        if (IsKeyword(Member, TKeyword::kw_polygon))
            Canvas.Polygon(points);
        else if (IsKeyword(Member, TKeyword::kw_polyline))
            Canvas.Polyline(points);
        else if (IsKeyword(Member, TKeyword::kw_polybezier))
            Canvas.PolyBezier(points);
        else
            Canvas.PolyBezierTo(points);
    } else if (IsKeyword(Member, TKeyword::kw_roundrect)) {
        const auto p = objCanvasNumbers<6>(I, true);
        Canvas.RoundRect(p[0], p[1], p[2], p[3], p[4], p[5]);
    } else if (IsKeyword(Member, TKeyword::kw_textout)) {
        const auto p = objCanvasNumbers<2>(I, false);
        // The numbers are read in the statement before, which leaves the text as the one argument
        // still to be parsed inside the call. Its reader also takes the closing parenthesis.
        Canvas.TextOut(p[0], p[1], InterPrStringArgLast(I));
    } else if (IsKeyword(Member, TKeyword::kw_textrect)) {
        const auto p = objCanvasNumbers<6>(I, false);
        // The first four numbers are the corners of the rectangle, the next two go to the canvas
        // as they are, and the text comes last.
        Canvas.TextRect(objCanvasRect(p[0], p[1], p[2], p[3]), p[4], p[5], InterPrStringArgLast(I));
    } else if (IsKeyword(Member, TKeyword::kw_setpixel)) {
        const auto p = objCanvasNumbers<3>(I, true);
        // The third number is the pixel's new value; getpixel in GetCanvasProperty is the matching
        // read.
        Canvas.SetPixels(p[0], p[1], p[2]);
    } else {
        return false;
    }
    return true;
}

} // namespace

// Takes the whole TScriptBitmap rather than just its canvas because the font branch needs the
// stored resolution. Drawing members are not tried here, so using one as a value raises error 3.
void GetCanvasProperty(TInterPr& I, TScriptBitmap& Bitmap, TObjValue& Result) {
    TCanvas& canvas = *Bitmap.Bitmap.Canvas();
    const QString member = ObjBitmapReadMember(I);
    if (IsKeyword(member, TKeyword::kw_handle)) {
        Result = TObjValue::Integer(objCanvasNumberOf(&canvas));
    } else if (IsKeyword(member, TKeyword::kw_canvasorientation)) {
        // Bitmaps draw left to right.
        Result = TObjValue::Integer(0);
    } else if (IsKeyword(member, TKeyword::kw_penposx)) {
        // The pen position can be read but has no branch in ExecCanvasMember, so assigning penposx
        // or penposy raises error 3; a script sets it with moveto.
        Result = TObjValue::Integer(canvas.PenPos().x());
    } else if (IsKeyword(member, TKeyword::kw_penposy)) {
        Result = TObjValue::Integer(canvas.PenPos().y());
    } else if (IsKeyword(member, TKeyword::kw_getpixel)) {
        // The one canvas read that takes arguments: the word reader stops at "(", and the two
        // coordinates are parsed from there.
        const auto p = objCanvasNumbers<2>(I, true);
        Result = TObjValue::Integer(canvas.Pixels(p[0], p[1]));
    } else if (IsKeyword(member, TKeyword::kw_textflags)) {
        Result = TObjValue::Integer(canvas.TextFlags());
    } else if (IsKeyword(member, TKeyword::kw_copymode)) {
        Result = TObjValue::Integer(canvas.CopyMode());
    } else if (IsKeyword(member, TKeyword::kw_brush)) {
        // The tool function continues with the next dot, so "canvas.brush.color" is resolved in
        // two steps. The same holds for font and pen.
        GetBrushProperty(I, *canvas.Brush(), Result);
    } else if (IsKeyword(member, TKeyword::kw_font)) {
        GetFontProperty(I, Bitmap, *canvas.Font(), Result);
    } else if (IsKeyword(member, TKeyword::kw_pen)) {
        GetPenProperty(I, *canvas.Pen(), Result);
    } else {
        throw EInterRun(3);
    }
}

void ExecCanvasMember(TInterPr& I, TScriptBitmap& Bitmap) {
    TCanvas& canvas = *Bitmap.Bitmap.Canvas();
    const QString member = ObjBitmapReadMember(I);
    // Drawing words come first; a true result means that the call is complete and its arguments
    // are consumed, so nothing below may read on.
    if (objCanvasDraw(I, canvas, member))
        return;
    if (IsKeyword(member, TKeyword::kw_lock)) {
        // Locks are counted, so they nest: two locks and one unlock leave a count of 1.
        ++Bitmap.LockCount;
    } else if (IsKeyword(member, TKeyword::kw_unlock)) {
        // Never falls below 0, so a surplus unlock does not cancel a later lock.
        Bitmap.LockCount = std::max(0, Bitmap.LockCount - 1);
    } else if (IsKeyword(member, TKeyword::kw_refresh)) {
        // Nothing is cached between drawing calls.
    } else if (IsKeyword(member, TKeyword::kw_handle)) {
        // A handle can be assigned its own number only; another one raises error 109 and the
        // canvas stays as it is.
        ObjBitmapCheckOwnNumber(InterPrEvalNumber(I, true), &canvas, QStringLiteral("Canvas"));
    } else if (IsKeyword(member, TKeyword::kw_textflags)) {
        canvas.SetTextFlags(ObjBitmapAssignedInteger(I));
    } else if (IsKeyword(member, TKeyword::kw_copymode)) {
        // Stays set on the canvas until it is changed again. The value is passed on without a
        // range check, as is that of textflags, because these are not enumeration ordinals here.
        canvas.SetCopyMode(ObjBitmapAssignedInteger(I));
    } else if (IsKeyword(member, TKeyword::kw_brush)) {
        ExecBrushMember(I, *canvas.Brush());
    } else if (IsKeyword(member, TKeyword::kw_font)) {
        ExecFontMember(I, Bitmap, *canvas.Font());
    } else if (IsKeyword(member, TKeyword::kw_pen)) {
        ExecPenMember(I, *canvas.Pen());
    } else {
        throw EInterRun(3, {member});
    }
}

// Style is returned as its ordinal, the same number that ExecBrushMember accepts, so a value read
// from one brush can be assigned to another.
void GetBrushProperty(TInterPr& I, TBrush& Brush, TObjValue& Result) {
    const QString member = ObjBitmapReadMember(I);
    if (IsKeyword(member, TKeyword::kw_handle))
        Result = TObjValue::Integer(objCanvasNumberOf(&Brush));
    else if (IsKeyword(member, TKeyword::kw_color))
        Result = TObjValue::Integer(Brush.Color());
    else if (IsKeyword(member, TKeyword::kw_style))
        Result = TObjValue::Integer(int(Brush.Style()));
    else
        throw EInterRun(3);
}

// The member word has to be read before the value, since it stands in front of the "=". Colour is
// passed on unchecked, while style must lie between 0 and the ordinal of bsDiagCross.
void ExecBrushMember(TInterPr& I, TBrush& Brush) {
    const QString member = ObjBitmapReadMember(I);
    if (IsKeyword(member, TKeyword::kw_handle))
        ObjBitmapCheckOwnNumber(InterPrEvalNumber(I, true), &Brush, QStringLiteral("Brush"));
    else if (IsKeyword(member, TKeyword::kw_color))
        Brush.SetColor(ObjBitmapAssignedInteger(I));
    else if (IsKeyword(member, TKeyword::kw_style))
        Brush.SetStyle(ObjBitmapOrdinal(ObjBitmapAssignedInteger(I), vcl::TBrushStyle::bsDiagCross, member));
    else
        throw EInterRun(3, {member});
}

namespace {

// The style flag a font member word sets; none for another word.
std::optional<vcl::TFontStyle> objCanvasFontStyle(const QString& Member) {
    // Shared by the font's reader and executor, so both know the same four style words. A further
    // style needs a line here and nothing in those two functions.
    if (IsKeyword(Member, TKeyword::kw_bold))
        return vcl::TFontStyle::fsBold;
    if (IsKeyword(Member, TKeyword::kw_italic))
        return vcl::TFontStyle::fsItalic;
    if (IsKeyword(Member, TKeyword::kw_underline))
        return vcl::TFontStyle::fsUnderline;
    if (IsKeyword(Member, TKeyword::kw_strikeout))
        return vcl::TFontStyle::fsStrikeOut;
    return std::nullopt;
}

} // namespace

// The style words are tested first and answer with a Boolean; the remaining members give numbers,
// except the name, which gives a string.
void GetFontProperty(TInterPr& I, TScriptBitmap& Bitmap, TFont& Font, TObjValue& Result) {
    const QString member = ObjBitmapReadMember(I);
    if (const auto style = objCanvasFontStyle(member))
        Result = TObjValue::Boolean(Font.Style().testFlag(*style));
    else if (IsKeyword(member, TKeyword::kw_handle))
        Result = TObjValue::Integer(objCanvasNumberOf(&Font));
    else if (IsKeyword(member, TKeyword::kw_pixelsperinch))
        Result = TObjValue::Integer(Bitmap.FontPixelsPerInch);
    else if (IsKeyword(member, TKeyword::kw_charset))
        Result = TObjValue::Integer(Font.Charset());
    else if (IsKeyword(member, TKeyword::kw_color))
        Result = TObjValue::Integer(Font.Color());
    else if (IsKeyword(member, TKeyword::kw_height))
        Result = TObjValue::Integer(Font.Height());
    else if (IsKeyword(member, TKeyword::kw_pitch))
        Result = TObjValue::Integer(int(Font.Pitch()));
    else if (IsKeyword(member, TKeyword::kw_size))
        Result = TObjValue::Integer(Font.Size());
    else if (IsKeyword(member, TKeyword::kw_name))
        Result = TObjValue::String(Font.Name());
    else
        throw EInterRun(3);
}

void ExecFontMember(TInterPr& I, TScriptBitmap& Bitmap, TFont& Font) {
    const QString member = ObjBitmapReadMember(I);
    if (const auto style = objCanvasFontStyle(member)) {
        // The font holds its styles as one set, so the current set is fetched, one flag changed
        // and the whole written back. Setting bold to true on an italic font therefore gives bold
        // and italic.
        vcl::TFontStyles styles = Font.Style();
        styles.setFlag(*style, InterPrEvalBool(I, true));
        Font.SetStyle(styles);
    } else if (IsKeyword(member, TKeyword::kw_handle)) {
        ObjBitmapCheckOwnNumber(InterPrEvalNumber(I, true), &Font, QStringLiteral("Font"));
    } else if (IsKeyword(member, TKeyword::kw_pixelsperinch)) {
        // Only the number is kept for a later read; the font itself is not touched, so neither its
        // size nor its height changes.
        Bitmap.FontPixelsPerInch = ObjBitmapAssignedInteger(I);
    } else if (IsKeyword(member, TKeyword::kw_charset)) {
        Font.SetCharset(ObjBitmapAssignedInteger(I));
    } else if (IsKeyword(member, TKeyword::kw_color)) {
        Font.SetColor(ObjBitmapAssignedInteger(I));
    } else if (IsKeyword(member, TKeyword::kw_height)) {
        Font.SetHeight(ObjBitmapAssignedInteger(I));
    } else if (IsKeyword(member, TKeyword::kw_pitch)) {
        // Pitch is the one font number treated as an ordinal: it must lie between 0 and that of
        // fpFixed. Charset, colour, height and size go to the font unchecked.
        Font.SetPitch(ObjBitmapOrdinal(ObjBitmapAssignedInteger(I), vcl::TFontPitch::fpFixed, member));
    } else if (IsKeyword(member, TKeyword::kw_size)) {
        Font.SetSize(ObjBitmapAssignedInteger(I));
    } else if (IsKeyword(member, TKeyword::kw_name)) {
        // The string reader delivers through its last parameter, so a local variable is needed
        // before the name can be set.
        QString name;
        InterPrEvalString(I, true, false, name);
        Font.SetName(name);
    } else {
        throw EInterRun(3, {member});
    }
}

// Mode and style are given as ordinals, in the form ExecPenMember takes them back.
void GetPenProperty(TInterPr& I, TPen& Pen, TObjValue& Result) {
    const QString member = ObjBitmapReadMember(I);
    if (IsKeyword(member, TKeyword::kw_handle))
        Result = TObjValue::Integer(objCanvasNumberOf(&Pen));
    else if (IsKeyword(member, TKeyword::kw_color))
        Result = TObjValue::Integer(Pen.Color());
    else if (IsKeyword(member, TKeyword::kw_mode))
        Result = TObjValue::Integer(int(Pen.Mode()));
    else if (IsKeyword(member, TKeyword::kw_style))
        Result = TObjValue::Integer(int(Pen.Style()));
    else if (IsKeyword(member, TKeyword::kw_width))
        Result = TObjValue::Integer(Pen.Width());
    else
        throw EInterRun(3);
}

// Mode and style are limited to 0 up to the ordinals of pmNotXor and psAlternate, and a value
// beyond raises before the pen is changed. Width and colour have no such check here. An unknown
// word raises error 3 with the word in it; the reader raises the same number without it.
void ExecPenMember(TInterPr& I, TPen& Pen) {
    const QString member = ObjBitmapReadMember(I);
    if (IsKeyword(member, TKeyword::kw_handle))
        ObjBitmapCheckOwnNumber(InterPrEvalNumber(I, true), &Pen, QStringLiteral("Pen"));
    else if (IsKeyword(member, TKeyword::kw_color))
        Pen.SetColor(ObjBitmapAssignedInteger(I));
    else if (IsKeyword(member, TKeyword::kw_mode))
        Pen.SetMode(ObjBitmapOrdinal(ObjBitmapAssignedInteger(I), vcl::TPenMode::pmNotXor, member));
    else if (IsKeyword(member, TKeyword::kw_style))
        Pen.SetStyle(ObjBitmapOrdinal(ObjBitmapAssignedInteger(I), vcl::TPenStyle::psAlternate, member));
    else if (IsKeyword(member, TKeyword::kw_width))
        Pen.SetWidth(ObjBitmapAssignedInteger(I));
    else
        throw EInterRun(3, {member});
}

} // namespace korvanta
