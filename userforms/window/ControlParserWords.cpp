// The font and drawing words of the control member route: the control-font words, the words of a
// font object, and the drawing words of canvases and bitmaps reached through published properties.
#include "window/ControlParser.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "model/PropManagerEx.h"

#include "charts/ChartParts.h"

#include "core/Font.h"
#include "drawing/Bitmap.h"
#include "drawing/Brush.h"
#include "drawing/Canvas.h"
#include "drawing/Pen.h"
#include "runtime/ObjectRegistry.h"
#include "stream/PropManager.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"

#include <QRect>
#include <QVector>

#include <optional>

namespace korvanta::userforms {

namespace {

// The three helpers wrap one interpreter call each and differ in the place of the argument in the
// bracketed list. They have to be called in the order first, next, last, as controlWordsIntArgs
// does.
qint32 controlWordsIntFirst(TInterPr& I) {
    return InterPrNumberToInteger(InterPrNumberArgFirst(I));
}
qint32 controlWordsIntNext(TInterPr& I) {
    return InterPrNumberToInteger(InterPrNumberArgNext(I));
}
qint32 controlWordsIntLast(TInterPr& I) {
    return InterPrNumberToInteger(InterPrNumberArgLast(I));
}

// Count bracketed integers; the list of a word that draws nothing is read all the same.
std::vector<qint32> controlWordsIntArgs(TInterPr& I, int Count) {
    // The first and last argument are read outside the loop, so Count must be at least 2. With
    // Count 4 the loop runs for i = 1 and 2, which gives first, next, next, last. Callers index
    // the result directly up to Count - 1 and rely on exactly that many values.
    std::vector<qint32> values;
    values.push_back(controlWordsIntFirst(I));
    for (int i = 1; i < Count - 1; ++i)
        values.push_back(controlWordsIntNext(I));
    values.push_back(controlWordsIntLast(I));
    return values;
}

// x1,y1,x2,y2,...: pairs of numbers; a bad number counts as 0, an odd one out is dropped.
QVector<QPoint> controlWordsPoints(const QString& Text) {
    // The index advances in steps of two and needs a partner at i + 1: "10,20,30" gives the single
    // point (10,20). An empty text splits into one empty part and so gives no points.
    const QStringList parts = Text.split(u',');
    QVector<QPoint> points;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        points.append(QPoint(StrToLongDef(parts.at(i).trimmed(), 0), StrToLongDef(parts.at(i + 1).trimmed(), 0)));
    return points;
}

// Skips a bracketed argument list of a word that does nothing, quotes and nested brackets
// included; nothing when no "(" follows.
void controlWordsSkipArguments(TInterPr& I) {
    // The opening bracket must still be unread after this look ahead, because depth starts at 0
    // and the loop below counts that bracket itself.
    if (InterPrReadNextChar(I) != u'(')
        return;
    int depth = 0;
    QChar quote;
    for (;;) {
        const QChar c = InterPrReadChar(I);
        // A null character does not end the skip by itself; the line length must be negative as
        // well. This is the way out for a list whose closing bracket never comes.
        if (c.isNull() && InterPrLineLength(I) < 0)
            return;
        // Inside a quote only the same quote character counts, so the bracket in "a)" or an
        // apostrophe between double quotes changes nothing. A doubled quote closes and reopens at
        // once, which leaves the state right.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            // For (1,(2)) depth goes 1, 2, 1, 0, and the skip returns just after the last bracket
            // has been read. Commas and other characters pass without effect.
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return;
        }
    }
}

// DRAW's third argument: a property path of the control, read as a word.
TBitmap* controlWordsBitmapOfPath(TInterPr& I, QObject* Control) {
    // The word ends at a blank or a closing bracket, and that bracket is consumed before the path
    // is looked up. A null result therefore still leaves the reader behind the whole argument
    // list.
    InterPrSkipBlanks(I);
    const QString path = InterPrReadUpperWord(I, u" )");
    InterPrExpectCloseParen(I);
    bool isBoolean = false;
    // Starts as the control itself and is handed to GetPropertyType; afterwards it is taken as the
    // object that holds the last segment of the path, since GetClass below asks it for that
    // segment alone.
    QObject* owner = Control;
    if (!Control || PropManagerEx().GetPropertyType(Control, path, isBoolean, owner) != tkClass)
        return nullptr;
    // For PICTURE.BITMAP the dot is at index 7 and BITMAP is looked up on owner; a path without a
    // dot is used whole. The cast turns an object of another class into null, which the caller
    // treats like an unknown path.
    const qsizetype dot = path.lastIndexOf(u'.');
    return qobject_cast<TBitmap*>(PropManager().GetClass(owner, dot < 0 ? path : path.mid(dot + 1)));
}

// The script gives right and bottom as exclusive edges, while a QRect built from two points
// includes its second point, hence the - 1. 10,10,20,20 becomes the points (10,10) and (19,19), 10
// wide and 10 high. V must hold at least four values.
QRect controlWordsRect(const std::vector<qint32>& V) {
    return QRect(QPoint(V[0], V[1]), QPoint(V[2] - 1, V[3] - 1));
}

bool controlWordsStyle(const TFont* Font, vcl::TFontStyle Style) {
    return Font->Style().testFlag(Style);
}

// Changes one flag in a copy of the style set and writes the whole set back, so switching bold off
// on a bold italic font leaves it italic.
void controlWordsSetStyle(TFont* Font, vcl::TFontStyle Style, bool On) {
    vcl::TFontStyles styles = Font->Style();
    styles.setFlag(Style, On);
    Font->SetStyle(styles);
}

} // namespace

// Answers only which type a word has; no font is needed. PropTyp is written just when the result
// is true. GetFontWord and SetFontWord handle the same five words, so a new word belongs in all
// three.
bool TControlParser::FontWordExists(TAppContr& Ref) {
    const std::optional<TKeyword> keyword = KeywordOf(Ref.Prop);
    if (!keyword)
        return false;
    switch (*keyword) {
    case TKeyword::kw_fontcolor:
    case TKeyword::kw_fontsize:
        Ref.PropTyp = vtZahl;
        return true;
    case TKeyword::kw_fontname:
        Ref.PropTyp = vtText;
        return true;
    case TKeyword::kw_fontbold:
    case TKeyword::kw_fontitalic:
        Ref.PropTyp = vtBool;
        return true;
    default:
        return false;
    }
}

// False means that the font is null or the word is not one of these, and it is returned before
// anything is read from the interpreter. True means that the value expression has been evaluated
// and the reader has moved past it.
bool TControlParser::SetFontWord(TFont* Font, TInterPr& Interpreter, const QString& Word) {
    const std::optional<TKeyword> keyword = KeywordOf(Word);
    if (!Font || !keyword)
        return false;
    switch (*keyword) {
    case TKeyword::kw_fontcolor:
        Font->SetColor(InterPrNumberToInteger(InterPrEvalNumber(Interpreter, true)));
        return true;
    case TKeyword::kw_fontsize:
        Font->SetSize(InterPrNumberToInteger(InterPrEvalNumber(Interpreter, true)));
        return true;
    case TKeyword::kw_fontname: {
        QString name;
        InterPrEvalString(Interpreter, true, false, name);
        Font->SetName(name);
        return true;
    }
    case TKeyword::kw_fontbold:
        controlWordsSetStyle(Font, vcl::TFontStyle::fsBold, InterPrEvalBool(Interpreter, true));
        return true;
    case TKeyword::kw_fontitalic:
        controlWordsSetStyle(Font, vcl::TFontStyle::fsItalic, InterPrEvalBool(Interpreter, true));
        return true;
    default:
        return false;
    }
}

// The counterpart of SetFontWord for reading. On a null font or a foreign word it returns false
// without touching ResultType; otherwise the Return helper delivers the value and its result is
// passed on.
bool TControlParser::GetFontWord(const TFont* Font, const QString& Word, TFuncTyp& ResultType,
                                 TInterPr& Interpreter) {
    const std::optional<TKeyword> keyword = KeywordOf(Word);
    if (!Font || !keyword)
        return false;
    switch (*keyword) {
    case TKeyword::kw_fontcolor:
        return ReturnInteger(Interpreter, qint32(Font->Color()), ResultType);
    case TKeyword::kw_fontsize:
        return ReturnInteger(Interpreter, Font->Size(), ResultType);
    case TKeyword::kw_fontname:
        return ReturnText(Interpreter, Font->Name(), ResultType);
    case TKeyword::kw_fontbold:
        return ReturnBoolean(Interpreter, controlWordsStyle(Font, vcl::TFontStyle::fsBold), ResultType);
    case TKeyword::kw_fontitalic:
        return ReturnBoolean(Interpreter, controlWordsStyle(Font, vcl::TFontStyle::fsItalic), ResultType);
    default:
        return false;
    }
}

// Here the word comes in separately and Ref only receives the type. GetFontProperty knows all of
// these words; SetFontProperty knows all but HANDLE, which can be read but not assigned.
bool TControlParser::FontPropertyExists(TAppContr& Ref, const QString& Word) {
    const std::optional<TKeyword> keyword = KeywordOf(Word);
    if (!keyword)
        return false;
    switch (*keyword) {
    case TKeyword::kw_pixelsperinch:
    case TKeyword::kw_color:
    case TKeyword::kw_height:
    case TKeyword::kw_size:
    case TKeyword::kw_style:
    case TKeyword::kw_handle:
        Ref.PropTyp = vtZahl;
        return true;
    case TKeyword::kw_name:
        Ref.PropTyp = vtText;
        return true;
    case TKeyword::kw_bold:
    case TKeyword::kw_italic:
    case TKeyword::kw_underline:
    case TKeyword::kw_strikeout:
        Ref.PropTyp = vtBool;
        return true;
    default:
        return false;
    }
}

bool TControlParser::GetFontProperty(const TFont* Font, const QString& Word, TFuncTyp& ResultType,
                                     TInterPr& Interpreter) {
    const std::optional<TKeyword> keyword = KeywordOf(Word);
    if (!Font || !keyword)
        return false;
    TInterPr& I = Interpreter;
    switch (*keyword) {
    case TKeyword::kw_pixelsperinch:
        return ReturnInteger(I, Font->PixelsPerInch(), ResultType);
    case TKeyword::kw_color:
        return ReturnInteger(I, qint32(Font->Color()), ResultType);
    case TKeyword::kw_height:
        return ReturnInteger(I, Font->Height(), ResultType);
    case TKeyword::kw_size:
        return ReturnInteger(I, Font->Size(), ResultType);
    case TKeyword::kw_style:
        // The whole style set as one number, in the same bit layout that SetFontProperty accepts
        // for this word, so a value read here can be written back to another font.
        return ReturnInteger(I, qint32(Font->Style().toInt()), ResultType);
    case TKeyword::kw_handle:
        // The number is the id of the font object in the object registry, not a font handle of the
        // system. The cast is needed only because Font is const here.
        return ReturnInteger(I, qint32(ObjectRegistry().IdOf(const_cast<TFont*>(Font))), ResultType);
    case TKeyword::kw_name:
        return ReturnText(I, Font->Name(), ResultType);
    case TKeyword::kw_bold:
        return ReturnBoolean(I, controlWordsStyle(Font, vcl::TFontStyle::fsBold), ResultType);
    case TKeyword::kw_italic:
        return ReturnBoolean(I, controlWordsStyle(Font, vcl::TFontStyle::fsItalic), ResultType);
    case TKeyword::kw_underline:
        return ReturnBoolean(I, controlWordsStyle(Font, vcl::TFontStyle::fsUnderline), ResultType);
    case TKeyword::kw_strikeout:
        return ReturnBoolean(I, controlWordsStyle(Font, vcl::TFontStyle::fsStrikeOut), ResultType);
    default:
        return false;
    }
}

bool TControlParser::SetFontProperty(TFont* Font, const QString& Word, TInterPr& Interpreter) {
    const std::optional<TKeyword> keyword = KeywordOf(Word);
    if (!Font || !keyword)
        return false;
    TInterPr& I = Interpreter;
    // Each call evaluates an expression and moves the reader, so a case must call it exactly once,
    // even when the value is not used.
    const auto number = [&] { return InterPrNumberToInteger(InterPrEvalNumber(I, true)); };
    switch (*keyword) {
    case TKeyword::kw_color:
        Font->SetColor(number());
        return true;
    case TKeyword::kw_height:
        Font->SetHeight(number());
        return true;
    case TKeyword::kw_size:
        Font->SetSize(number());
        return true;
    case TKeyword::kw_style:
        // Only the four style bits are a font's.
        Font->SetStyle(vcl::TFontStyles::fromInt(number() & 0xF));
        return true;
    case TKeyword::kw_pixelsperinch:
        // Fixed by the display: the value is read and dropped.
        number();
        return true;
    case TKeyword::kw_name: {
        QString name;
        InterPrEvalString(I, true, false, name);
        Font->SetName(name);
        return true;
    }
    // BOLD, ITALIC, UNDERLINE and STRIKEOUT each change their own flag and keep the rest, whereas
    // STYLE above replaces the whole set.
    case TKeyword::kw_bold:
        controlWordsSetStyle(Font, vcl::TFontStyle::fsBold, InterPrEvalBool(I, true));
        return true;
    case TKeyword::kw_italic:
        controlWordsSetStyle(Font, vcl::TFontStyle::fsItalic, InterPrEvalBool(I, true));
        return true;
    case TKeyword::kw_underline:
        controlWordsSetStyle(Font, vcl::TFontStyle::fsUnderline, InterPrEvalBool(I, true));
        return true;
    case TKeyword::kw_strikeout:
        controlWordsSetStyle(Font, vcl::TFontStyle::fsStrikeOut, InterPrEvalBool(I, true));
        return true;
    default:
        return false;
    }
}

// The same six words are handled by GetPenProperty and SetPenProperty. A word accepted here but
// missing there would be announced as a property and then refused on access.
bool TControlParser::PenPropertyExists(TAppContr& Ref, const QString& Word) {
    const std::optional<TKeyword> keyword = KeywordOf(Word);
    if (!keyword)
        return false;
    switch (*keyword) {
    case TKeyword::kw_color:
    case TKeyword::kw_mode:
    case TKeyword::kw_style:
    case TKeyword::kw_width:
        Ref.PropTyp = vtZahl;
        return true;
    case TKeyword::kw_smalldots:
    case TKeyword::kw_visible:
        Ref.PropTyp = vtBool;
        return true;
    default:
        return false;
    }
}

bool TControlParser::GetPenProperty(const graphics::TChartPen* Pen, const QString& Word, TFuncTyp& ResultType,
                                    TInterPr& Interpreter) {
    const std::optional<TKeyword> keyword = KeywordOf(Word);
    if (!Pen || !keyword)
        return false;
    TInterPr& I = Interpreter;
    switch (*keyword) {
    case TKeyword::kw_color:
        return ReturnInteger(I, qint32(Pen->Color()), ResultType);
    case TKeyword::kw_mode:
        // Mode and style go out as the plain number of their enum value; SetPenProperty takes the
        // same numbers back through OrdinalOf.
        return ReturnInteger(I, qint32(Pen->Mode()), ResultType);
    case TKeyword::kw_style:
        return ReturnInteger(I, qint32(Pen->Style()), ResultType);
    case TKeyword::kw_width:
        return ReturnInteger(I, Pen->Width(), ResultType);
    case TKeyword::kw_smalldots:
        return ReturnBoolean(I, Pen->SmallDots(), ResultType);
    case TKeyword::kw_visible:
        return ReturnBoolean(I, Pen->Visible(), ResultType);
    default:
        return false;
    }
}

bool TControlParser::SetPenProperty(graphics::TChartPen* Pen, const QString& Word, TInterPr& Interpreter) {
    const std::optional<TKeyword> keyword = KeywordOf(Word);
    if (!Pen || !keyword)
        return false;
    TInterPr& I = Interpreter;
    const auto number = [&] { return InterPrNumberToInteger(InterPrEvalNumber(I, true)); };
    switch (*keyword) {
    case TKeyword::kw_color:
        Pen->SetColor(number());
        return true;
    case TKeyword::kw_mode:
        // The number is evaluated inside the condition, so it is consumed in every case. If
        // OrdinalOf refuses it, the pen keeps its mode and the word still counts as handled.
        if (vcl::TPenMode mode; OrdinalOf(number(), mode))
            Pen->SetMode(mode);
        return true;
    case TKeyword::kw_style:
        // As with the mode, a refused number leaves the style as it was and raises no error.
        if (vcl::TPenStyle style; OrdinalOf(number(), style))
            Pen->SetStyle(style);
        return true;
    case TKeyword::kw_width:
        Pen->SetWidth(number());
        return true;
    case TKeyword::kw_smalldots:
        Pen->SetSmallDots(InterPrEvalBool(I, true));
        return true;
    case TKeyword::kw_visible:
        Pen->SetVisible(InterPrEvalBool(I, true));
        return true;
    default:
        return false;
    }
}

// Runs one drawing word. Each case reads its own argument list before it touches the canvas, since
// the number and kind of arguments depend on the word. Control is used only by DRAW, to resolve
// its bitmap path.
void TControlParser::ExecuteCanvasMethod(TCanvas* Canvas, TInterPr& Interpreter, const QString& Word,
                                         QObject* Control) {
    TInterPr& I = Interpreter;
    const std::optional<TKeyword> keyword = KeywordOf(InterPrUpperCase(Word));
    if (!Canvas || !keyword) {
        // Even with no canvas or an unknown word the argument list has to be passed over,
        // otherwise the interpreter would go on reading in the middle of the call.
        controlWordsSkipArguments(I);
        return;
    }
    switch (*keyword) {
    case TKeyword::kw_moveto: {
        const auto v = controlWordsIntArgs(I, 2);
        Canvas->MoveTo(v[0], v[1]);
        break;
    }
    case TKeyword::kw_lineto: {
        const auto v = controlWordsIntArgs(I, 2);
        Canvas->LineTo(v[0], v[1]);
        break;
    }
    case TKeyword::kw_fillrect:
        // FILLRECT, FRAMERECT and DRAWFOCUSRECT take a QRect and therefore go through
        // controlWordsRect, which converts the exclusive edges.
        Canvas->FillRect(controlWordsRect(controlWordsIntArgs(I, 4)));
        break;
    case TKeyword::kw_framerect:
        Canvas->FrameRect(controlWordsRect(controlWordsIntArgs(I, 4)));
        break;
    case TKeyword::kw_drawfocusrect:
        Canvas->DrawFocusRect(controlWordsRect(controlWordsIntArgs(I, 4)));
        break;
    case TKeyword::kw_rectangle: {
        // RECTANGLE, ELLIPSE, ROUNDRECT and PIE hand the numbers to the canvas as written, without
        // the - 1 of controlWordsRect.
        const auto v = controlWordsIntArgs(I, 4);
        Canvas->Rectangle(v[0], v[1], v[2], v[3]);
        break;
    }
    case TKeyword::kw_ellipse: {
        const auto v = controlWordsIntArgs(I, 4);
        Canvas->Ellipse(v[0], v[1], v[2], v[3]);
        break;
    }
    case TKeyword::kw_roundrect: {
        const auto v = controlWordsIntArgs(I, 6);
        Canvas->RoundRect(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    }
    case TKeyword::kw_pie: {
        const auto v = controlWordsIntArgs(I, 8);
        Canvas->Pie(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        break;
    }
    case TKeyword::kw_polygon:
        // The points come as one string argument, not as separate numbers: "0,0,10,0,10,10" gives
        // a triangle.
        Canvas->Polygon(controlWordsPoints(InterPrStringArgOnly(I)));
        break;
    case TKeyword::kw_polybezier:
        Canvas->PolyBezier(controlWordsPoints(InterPrStringArgOnly(I)));
        break;
    case TKeyword::kw_setpixel: {
        const auto v = controlWordsIntArgs(I, 3);
        Canvas->SetPixels(v[0], v[1], TColor(v[2]));
        break;
    }
    case TKeyword::kw_floodfill: {
        const auto v = controlWordsIntArgs(I, 3);
        // With fsSurface, as the VCL defines it, the third number is the colour of the area to be
        // replaced; the new colour comes from the brush.
        Canvas->FloodFill(v[0], v[1], TColor(v[2]), vcl::TFillStyle::fsSurface);
        break;
    }
    case TKeyword::kw_bar3d:
        // The eight numbers are evaluated and thrown away, which moves the reader past the list
        // although nothing is drawn.
        controlWordsIntArgs(I, 8);
        break;
    case TKeyword::kw_bar3dex:
        controlWordsIntArgs(I, 7);
        InterPrNumberArgLast(I);
        break;
    case TKeyword::kw_draw: {
        // The arguments are read one by one because the third is a property path and not a number.
        // Separate statements also fix the reading order, x before y.
        const qint32 x = controlWordsIntFirst(I);
        const qint32 y = controlWordsIntNext(I);
        // Reads the path and the closing bracket, and so finishes the list that the two number
        // reads left open.
        const TBitmap* bitmap = controlWordsBitmapOfPath(I, Control);
        // Unlike an unknown word, which is passed over silently, a path that leads to no bitmap
        // stops the script with an error.
        if (!bitmap)
            throw EInterRun::Literal(QStringLiteral("Bitmap erwartet!"));
        Canvas->Draw(x, y, *bitmap);
        break;
    }
    default:
        // ARC, COPYRECT, STRETCHDRAW: accepted, nothing drawn.
        controlWordsSkipArguments(I);
        break;
    }
}

// CLEAR is the only word carried out here. Any other word, or a null bitmap, has its argument list
// skipped so that the script can go on after it.
void TControlParser::ExecuteBitmapMethod(TBitmap* Bitmap, TInterPr& Interpreter, const QString& Word) {
    if (!Bitmap || !IsKeyword(InterPrUpperCase(Word), TKeyword::kw_clear)) {
        controlWordsSkipArguments(Interpreter);
        return;
    }
    const TColor color = TColor(InterPrNumberToInteger(InterPrNumberArgOnly(Interpreter)));
    TCanvas* canvas = Bitmap->Canvas();
    // Pen and brush belong to the bitmap's own canvas and keep this colour after the call, so
    // later drawing words on the same canvas start with it.
    canvas->Pen()->SetColor(color);
    canvas->Brush()->SetColor(color);
    // This QRect form takes width and height, not a second corner, so the bitmap's size goes in
    // without the - 1 used in controlWordsRect.
    canvas->FillRect(QRect(0, 0, Bitmap->Width(), Bitmap->Height()));
}

} // namespace korvanta::userforms
