// The chart's member words for scripts: the chart's own (TITLETEXT, ADDY, ADDVALUES ...), those of
// one series (SERIES(n).word), of its value lists (SERIES(n).XVALUES.word) and of its marks
// (SERIES(n).MARKS.word, with the pen words of FRAME and ARROW and the font words of FONT). Points
// the chart itself gets go through the holder's binding, which makes the default series when there
// is none. Every index goes to the chart engine, whose lists refuse one outside them; that refusal
// ends the script with the list's text.
#include "window/ControlParser.h"

#include "controls/ChartEx.h"
#include "holders/UserChartObj.h"
#include "holders/UserChartObjBinding.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"

#include "charts/ChartHelpUtils.h"
#include "core/Font.h"
#include "drawing/Canvas.h"
#include "drawing/FontConvert.h"
#include "runtime/Exception.h"
#include "text/BaseUtils.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace korvanta::userforms {

namespace {

using graphics::TChartSeries;
using graphics::TChartValueList;
using graphics::TSeriesMarks;

// Where a chart member path leads.
enum class TControlParserChartLevel { Chart, Series, Values, Marks, Pen, Font };

// Bits of a word's Sides, tested with "&" by controlParserChartHasSide: 1 lets an expression read
// the word, 2 lets a statement assign or call it, 3 allows both. With 0 the word passes the
// existence test, yet both operations answer it as an unknown word.
constexpr int ControlParserChartRead = 1;
constexpr int ControlParserChartWrite = 2;
constexpr int ControlParserChartBoth = ControlParserChartRead | ControlParserChartWrite;

// One row of a level's word table. The existence test needs Typ alone and hands it to the
// interpreter through Ref.PropTyp; Sides comes into play later, when the word is read or set. A
// new word therefore needs its row here and also a case in the matching Get or Set switch, since a
// row without a case ends as an unknown word.
struct TControlParserChartWord {
    TKeyword Keyword;
    TVariableTyp Typ;
    int Sides;
};

// POPUPMENU and POPUPMENUNAME are the kind words'; REPAINT and the other shared words follow.
constexpr TControlParserChartWord controlParserChartWords[] = {
    {TKeyword::kw_titletext, vtText, ControlParserChartBoth},
    {TKeyword::kw_seriescount, vtZahl, ControlParserChartRead},
    {TKeyword::kw_addseries, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_add, vtProc, ControlParserChartBoth},
    {TKeyword::kw_addy, vtProc, ControlParserChartBoth},
    {TKeyword::kw_addx, vtProc, ControlParserChartBoth},
    {TKeyword::kw_addxy, vtProc, ControlParserChartBoth},
    {TKeyword::kw_addvalues, vtProc, ControlParserChartWrite},
    {TKeyword::kw_clear, vtProc, ControlParserChartWrite},
};

// The last six procedures are known here and nowhere else: calling them is an unknown word.
constexpr TControlParserChartWord controlParserChartSeriesWords[] = {
    {TKeyword::kw_add, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_addy, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_addx, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_addxy, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_count, vtZahl, ControlParserChartRead},
    {TKeyword::kw_title, vtText, ControlParserChartBoth},
    {TKeyword::kw_valueformat, vtText, ControlParserChartBoth},
    {TKeyword::kw_percentformat, vtText, ControlParserChartBoth},
    {TKeyword::kw_color, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_active, vtBool, ControlParserChartBoth},
    {TKeyword::kw_showinlegend, vtBool, ControlParserChartBoth},
    {TKeyword::kw_calcvisiblepoints, vtBool, ControlParserChartBoth},
    {TKeyword::kw_drawbetweenpoints, vtBool, ControlParserChartBoth},
    {TKeyword::kw_allowsinglepoint, vtBool, ControlParserChartBoth},
    {TKeyword::kw_haszvalues, vtBool, ControlParserChartBoth},
    {TKeyword::kw_horizaxis, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_vertaxis, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_startz, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_middlez, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_endz, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_zorder, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_maxxvalue, vtZahl, ControlParserChartRead},
    {TKeyword::kw_maxyvalue, vtZahl, ControlParserChartRead},
    {TKeyword::kw_maxzvalue, vtZahl, ControlParserChartRead},
    {TKeyword::kw_minxvalue, vtZahl, ControlParserChartRead},
    {TKeyword::kw_minyvalue, vtZahl, ControlParserChartRead},
    {TKeyword::kw_minzvalue, vtZahl, ControlParserChartRead},
    {TKeyword::kw_hasparent, vtBool, ControlParserChartRead},
    {TKeyword::kw_isnull, vtBool, ControlParserChartRead},
    {TKeyword::kw_drawvaluesforward, vtBool, ControlParserChartRead},
    {TKeyword::kw_drawseriesforward, vtBool, ControlParserChartRead},
    {TKeyword::kw_countlegenditems, vtZahl, ControlParserChartRead},
    {TKeyword::kw_visiblecount, vtZahl, ControlParserChartRead},
    {TKeyword::kw_maxmarkwidth, vtZahl, ControlParserChartRead},
    {TKeyword::kw_firstvalueindex, vtZahl, ControlParserChartRead},
    {TKeyword::kw_lastvalueindex, vtZahl, ControlParserChartRead},
    {TKeyword::kw_legendtovalueindex, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_legenditemcolor, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_calcxpos, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_calcypos, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_calcxposvalue, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_calcyposvalue, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_calcposvalue, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_calcxsizevalue, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_calcysizevalue, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_xscreentovalue, vtZahl, ControlParserChartRead},
    {TKeyword::kw_yscreentovalue, vtZahl, ControlParserChartRead},
    {TKeyword::kw_valuecolor, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_clicked, vtZahl, ControlParserChartRead},
    {TKeyword::kw_getoriginvalue, vtZahl, ControlParserChartRead},
    {TKeyword::kw_getmarkvalue, vtZahl, ControlParserChartRead},
    {TKeyword::kw_legendstring, vtText, ControlParserChartRead},
    {TKeyword::kw_xvaluetotext, vtText, ControlParserChartRead},
    {TKeyword::kw_yvaluetotext, vtText, ControlParserChartRead},
    {TKeyword::kw_xlabel, vtText, ControlParserChartBoth},
    {TKeyword::kw_valuemarktext, vtText, ControlParserChartRead},
    {TKeyword::kw_seriestyp, vtText, ControlParserChartBoth},
    {TKeyword::kw_clear, vtProc, ControlParserChartWrite},
    {TKeyword::kw_delete, vtProc, ControlParserChartWrite},
    {TKeyword::kw_drawlegend, vtProc, ControlParserChartWrite},
    {TKeyword::kw_drawlegendshape, vtProc, ControlParserChartWrite},
    {TKeyword::kw_associatedtoaxis, vtProc, 0},
    {TKeyword::kw_calcrandombounds, vtProc, 0},
    {TKeyword::kw_gallerychanged3d, vtProc, 0},
    {TKeyword::kw_swapvalueindex, vtProc, 0},
    {TKeyword::kw_calczorder, vtProc, 0},
    {TKeyword::kw_repaint, vtProc, 0},
};

// MULTIPLIER has a type but no side, so a statement gets past the existence test with it and is
// then refused by SetChartProperty. VALUE is the one word whose bracket the existence test reads
// itself, because the index stands before the "=".
constexpr TControlParserChartWord controlParserChartValuesWords[] = {
    {TKeyword::kw_name, vtText, ControlParserChartBoth},
    {TKeyword::kw_valuesource, vtText, ControlParserChartBoth},
    {TKeyword::kw_count, vtZahl, ControlParserChartRead},
    {TKeyword::kw_first, vtZahl, ControlParserChartRead},
    {TKeyword::kw_last, vtZahl, ControlParserChartRead},
    {TKeyword::kw_maxvalue, vtZahl, ControlParserChartRead},
    {TKeyword::kw_minvalue, vtZahl, ControlParserChartRead},
    {TKeyword::kw_total, vtZahl, ControlParserChartRead},
    {TKeyword::kw_totalabs, vtZahl, ControlParserChartRead},
    {TKeyword::kw_locate, vtZahl, ControlParserChartRead},
    {TKeyword::kw_tempvalue, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_value, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_multiplier, vtZahl, 0},
    {TKeyword::kw_order, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_datetime, vtBool, ControlParserChartBoth},
    {TKeyword::kw_delete, vtProc, ControlParserChartWrite},
    {TKeyword::kw_scroll, vtProc, ControlParserChartWrite},
    {TKeyword::kw_sort, vtProc, ControlParserChartWrite},
};

// FRAME, ARROW and FONT have no rows: controlParserChartReadPath takes them as further steps of
// the path and never leaves them as the final word of a marks path.
constexpr TControlParserChartWord controlParserChartMarksWords[] = {
    {TKeyword::kw_arrowlength, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_backcolor, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_style, vtZahl, ControlParserChartBoth},
    {TKeyword::kw_visible, vtBool, ControlParserChartBoth},
    {TKeyword::kw_transparent, vtBool, ControlParserChartBoth},
    {TKeyword::kw_clip, vtBool, ControlParserChartBoth},
};

// Taking the table by reference lets N be deduced, so rows can be added without keeping a count.
// The returned pointer goes into a constexpr table at namespace scope and stays valid for the
// whole run.
template <std::size_t N>
const TControlParserChartWord* controlParserChartFind(const TControlParserChartWord (&Table)[N],
                                                      const QString& Word) {
    // The search is linear and the first matching row wins, so a keyword must stand only once in a
    // table.
    const auto* row = std::find_if(std::begin(Table), std::end(Table),
                                   [&](const TControlParserChartWord& Row) { return IsKeyword(Word, Row.Keyword); });
    return row == std::end(Table) ? nullptr : row;
}

// A member path of a chart: the series addressed, the word at the path's level and, below a
// series, the value list (XVALUES, YVALUES) or the marks' pen (FRAME, ARROW) it goes through.
struct TControlParserChartPath {
    // The level decides which of the other fields count: Series holds a meaningful number only
    // below Chart, and Part is used only at the Values and Pen levels. SERIES(1).MARKS.FRAME.WIDTH
    // becomes Pen, 1, FRAME, WIDTH.
    TControlParserChartLevel Level = TControlParserChartLevel::Chart;
    int Series = 0;
    // XVALUES or YVALUES at the Values level, FRAME or ARROW at the Pen level. Nothing may rely on
    // it at the other levels, where the two path builders fill it differently.
    QString Part;
    QString Word;
};

// Never returns, which lets callers end on it without a return value. Prop stands in when the path
// broke off before a word, so that the message still names something the script contains.
[[noreturn]] void controlParserChartUnknown(const QString& Word, const QString& Prop = {}) {
    ControlParserUnknownWord(Word.isEmpty() ? Prop : Word);
}

// Member words below SERIES(n) end at a dot too.
QString controlParserChartNextWord(TInterPr& I) {
    // The dot is demanded, not skipped: SERIES(n), XVALUES, MARKS, FRAME, ARROW and FONT are only
    // steps on the way, and a path cannot end on one of them.
    InterPrExpectDot(I);
    // The dot among the stop characters makes XVALUES.COUNT come out as two words over two calls.
    // The opening bracket is there too, so VALUE(3) yields VALUE and leaves "(3)" for whoever
    // reads the argument.
    return InterPrReadUpperWord(I, u" \t()+-*/=<>:;,.^");
}

// Reads the rest of the path behind Prop: SERIES(n) and its words.
TControlParserChartPath controlParserChartReadPath(const QString& Prop, TInterPr& I) {
    TControlParserChartPath path;
    // For every other word nothing is consumed, so the interpreter still stands behind Prop. The
    // callers count on that when they return false and let the shared route try the same word.
    if (!IsKeyword(Prop, TKeyword::kw_series)) {
        path.Word = Prop;
        return path;
    }
    // The bracket has to be read before the first dot. The number is not checked against the chart
    // here; the later chart->Series call, running inside ListOp, is where an index outside the
    // list is refused.
    path.Series = InterPrNumberToInteger(InterPrNumberArgOnly(I));
    path.Level = TControlParserChartLevel::Series;
    path.Word = controlParserChartNextWord(I);
    // The first word below the series is either final or a step. SERIES(0).COUNT stays at the
    // Series level, while SERIES(0).XVALUES.COUNT moves on to Values with Part XVALUES and Word
    // COUNT.
    if (IsKeyword(path.Word, TKeyword::kw_xvalues) || IsKeyword(path.Word, TKeyword::kw_yvalues)) {
        path.Level = TControlParserChartLevel::Values;
        path.Part = path.Word;
        path.Word = controlParserChartNextWord(I);
    } else if (IsKeyword(path.Word, TKeyword::kw_marks)) {
        // Set before the next word is known; FRAME, ARROW or FONT behind MARKS then moves the path
        // one level deeper and replaces it.
        path.Level = TControlParserChartLevel::Marks;
        path.Word = controlParserChartNextWord(I);
        if (IsKeyword(path.Word, TKeyword::kw_frame) || IsKeyword(path.Word, TKeyword::kw_arrow)) {
            path.Level = TControlParserChartLevel::Pen;
            path.Part = path.Word;
            path.Word = controlParserChartNextWord(I);
        } else if (IsKeyword(path.Word, TKeyword::kw_font)) {
            // Part stays empty here, since marks have a single font and the level alone identifies
            // it.
            path.Level = TControlParserChartLevel::Font;
            path.Word = controlParserChartNextWord(I);
        }
    }
    return path;
}

// Into the member reference: SERIES in Prop, n in aInteger, then the words in reading order.
void controlParserChartStorePath(const TControlParserChartPath& Path, TAppContr& Ref) {
    using L = TControlParserChartLevel;
    // Written for a plain chart word as well, where it is 0 and is not looked at again.
    // controlParserChartStoredPath undoes this mapping, so a change to the use of Prop2 to Prop4
    // has to be made in both functions.
    Ref.aInteger = Path.Series;
    switch (Path.Level) {
    case L::Chart:
        return;
    case L::Series:
        // The deeper Prop fields are left untouched here and at the other levels. The way back
        // tells a marks word from a pen or font word by an empty Prop4, so Ref has to arrive with
        // Prop4 empty.
        Ref.Prop2 = Path.Word;
        return;
    case L::Values:
        Ref.Prop2 = Path.Part;
        Ref.Prop3 = Path.Word;
        return;
    case L::Marks:
        // The path keeps MARKS only as its level, not as text, so the word is put back from the
        // keyword table for the way back to recognise.
        Ref.Prop2 = KeywordValue(TKeyword::kw_marks);
        Ref.Prop3 = Path.Word;
        return;
    case L::Pen:
    case L::Font:
        Ref.Prop2 = KeywordValue(TKeyword::kw_marks);
        // A pen path carries FRAME or ARROW in Part, but a font path carries nothing there, hence
        // FONT from the keyword table. SERIES(0).MARKS.FONT.SIZE is stored as MARKS, FONT, SIZE in
        // Prop2, Prop3, Prop4.
        Ref.Prop3 = Path.Level == L::Pen ? Path.Part : KeywordValue(TKeyword::kw_font);
        Ref.Prop4 = Path.Word;
        return;
    }
}

// Rebuilds the path for a statement. The existence test has already consumed the path's text, so
// SetChartProperty cannot read it from the interpreter a second time and depends on what
// controlParserChartStorePath left in Ref.
TControlParserChartPath controlParserChartStoredPath(const TAppContr& Ref) {
    using L = TControlParserChartLevel;
    TControlParserChartPath path;
    path.Word = Ref.Prop;
    // Any other Prop is a word of the chart itself; level Chart and series 0 then come from the
    // field defaults.
    if (!IsKeyword(Ref.Prop, TKeyword::kw_series))
        return path;
    path.Series = Ref.aInteger;
    path.Level = L::Series;
    path.Word = Ref.Prop2;
    if (IsKeyword(Ref.Prop2, TKeyword::kw_xvalues) || IsKeyword(Ref.Prop2, TKeyword::kw_yvalues)) {
        path.Level = L::Values;
        path.Part = Ref.Prop2;
        path.Word = Ref.Prop3;
    } else if (IsKeyword(Ref.Prop2, TKeyword::kw_marks)) {
        // The depth is inferred from Prop4. With Prop3 CLIP and Prop4 empty this is Marks; with
        // FONT and SIZE it is Font; with ARROW and WIDTH it is Pen.
        path.Level = Ref.Prop4.isEmpty() ? L::Marks : IsKeyword(Ref.Prop3, TKeyword::kw_font) ? L::Font : L::Pen;
        // Only the Pen level uses this. At the Marks level it merely repeats the word, and at the
        // Font level it holds FONT.
        path.Part = Ref.Prop3;
        path.Word = Ref.Prop4.isEmpty() ? Ref.Prop3 : Ref.Prop4;
    }
    return path;
}

// The word's row at a level with a table; the pen and font levels have none.
const TControlParserChartWord* controlParserChartWordOf(const TControlParserChartPath& Path) {
    // A null result means "not in the table" for four levels but says nothing about Pen and Font.
    // Callers must have dealt with those two before they take null as unknown.
    switch (Path.Level) {
    case TControlParserChartLevel::Chart:
        return controlParserChartFind(controlParserChartWords, Path.Word);
    case TControlParserChartLevel::Series:
        return controlParserChartFind(controlParserChartSeriesWords, Path.Word);
    case TControlParserChartLevel::Values:
        return controlParserChartFind(controlParserChartValuesWords, Path.Word);
    case TControlParserChartLevel::Marks:
        return controlParserChartFind(controlParserChartMarksWords, Path.Word);
    default:
        return nullptr;
    }
}

// Gives the chart and its holder together or neither: Holder is non-null exactly when the returned
// chart is. A control that is no chart, or a chart whose Referenz is no TUserChartObj, gives null,
// and the three public operations then return false without touching the interpreter.
TChartEx* controlParserChartOf(QObject* C, TUserChartObj*& Holder) {
    auto* chart = qobject_cast<TChartEx*>(C);
    Holder = chart ? qobject_cast<TUserChartObj*>(chart->Referenz()) : nullptr;
    return Holder ? chart : nullptr;
}

// The single route from a script's floating number to the 32-bit integers used here for indices,
// pixels, ordinals and colours, so all of them are converted by the same rule.
qint32 controlParserChartInt(double Value) {
    return InterPrNumberToInteger(Value);
}

// Reads text that is assigned with "=". The first flag is true wherever this code reads an
// assigned value and false for arguments inside brackets, as in controlParserChartReadPoint.
QString controlParserChartEvalText(TInterPr& I) {
    QString text;
    InterPrEvalString(I, true, false, text);
    return text;
}

// A point's arguments: (value[, caption[, colour]]) or, for XY, (x, y[, caption[, colour]]).
struct TControlParserChartPoint {
    // Holds the first argument whatever the word: the x of ADDXY, but also the lone value of ADD
    // and ADDY, which ends up as a y value.
    double X = 0;
    double Y = 0;
    QString Caption;
    TColor Color = 0;
};

// Consumes the whole bracket before anything is added, so an argument that fails to evaluate
// leaves the chart without a half-made point. DefaultColor is used when the script names no
// colour.
TControlParserChartPoint controlParserChartReadPoint(TInterPr& I, bool XY, TColor DefaultColor) {
    TControlParserChartPoint point;
    point.Color = DefaultColor;
    InterPrExpectOpenParen(I);
    point.X = InterPrEvalNumber(I, false);
    if (XY) {
        InterPrExpectComma(I);
        point.Y = InterPrEvalNumber(I, false);
    }
    // The next character is looked at first and taken only if it is a comma, because a closing
    // bracket has to remain for the check at the end. (5, 'Jan', 255) gives X 5, caption Jan and
    // colour 255; (5) gives X 5, an empty caption and the default colour.
    if (InterPrReadNextChar(I) == u',') {
        InterPrReadChar(I);
        InterPrEvalString(I, false, false, point.Caption);
        // Nested in the caption's branch because arguments go by position: a script that wants a
        // colour must also give a caption, even an empty one.
        if (InterPrReadNextChar(I) == u',') {
            InterPrReadChar(I);
            point.Color = controlParserChartInt(InterPrEvalNumber(I, false));
        }
    }
    InterPrExpectCloseParen(I);
    return point;
}

// ADD, ADDY, ADDX or ADDXY with its arguments: the chart's through the holder, which makes the
// default series for a chart without one; a series' on that series in its own colour.
int controlParserChartAdd(TInterPr& I, TKeyword Word, TUserChartObj& Holder, TChartSeries* Series) {
    const bool xy = Word == TKeyword::kw_addxy;
    // Series decides the target as well as the default colour: null means the call was made on the
    // chart itself.
    const TControlParserChartPoint p =
        controlParserChartReadPoint(I, xy, Series ? Series->SeriesColor() : ChartSeriesColor);
    if (Series) {
        if (xy)
            return Series->AddXY(p.X, p.Y, p.Caption, p.Color);
        // ADD has no branch of its own and behaves like ADDY. p.X is right in both calls, as it
        // carries the single value; p.Y is filled for ADDXY only.
        return Word == TKeyword::kw_addx ? Series->AddX(p.X, p.Caption, p.Color)
                                         : Series->AddY(p.X, p.Caption, p.Color);
    }
    if (xy)
        return TUserChartObjBinding::AddXYValue(Holder, p.X, p.Y, p.Caption, p.Color);
    return Word == TKeyword::kw_addx ? TUserChartObjBinding::AddXValue(Holder, p.X, p.Caption, p.Color)
                                     : TUserChartObjBinding::AddYValue(Holder, p.X, p.Caption, p.Color);
}

// ADDSERIES[(type)]: without a bracket the empty type, the holder's default kind.
int controlParserChartAddSeries(TInterPr& I, TUserChartObj& Holder, TChartEx& Chart) {
    // The bracket is optional, so the next character is checked first; asking for a string
    // argument straight away would demand a bracket that a plain ADDSERIES does not have.
    const QString type = InterPrReadNextChar(I) == u'(' ? InterPrStringArgOnly(I) : QString();
    const int index = TUserChartObjBinding::AddSeries(Holder, type);
    Chart.Invalidate();
    // The new series' index is what an expression receives, ready for use in SERIES(n); a
    // statement drops it.
    return index;
}

// ADDVALUES('1|Jan|2|Feb'): values and captions in turn; a value that reads as no number is 0.
void controlParserChartAddValues(TInterPr& I, TUserChartObj& Holder) {
    const QString text = InterPrStringArgOnly(I);
    // Splitting an empty text still gives one empty part, which the loop would turn into a point.
    // This return makes ADDVALUES('') add nothing.
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(u'|');
    // Steps over pairs: '1|Jan|2|Feb' gives four parts and the points 1/Jan and 2/Feb. With an odd
    // number of parts, as in '1|Jan|2', value(3) lies past the end and yields an empty caption, so
    // the last point is still added. A trailing '|' likewise adds one more point.
    for (qsizetype i = 0; i < parts.size(); i += 2)
        TUserChartObjBinding::AddYValue(Holder, StrToFloatDefEx(parts.at(i), 0), parts.value(i + 1),
                                        ChartSeriesColor);
}

// The title's lines as one text, a line break between them.
QString controlParserChartTitleText(const TChartEx& Chart) {
    return Chart.Title()->Text().join(QStringLiteral("\r\n"));
}

void controlParserChartSetTitleText(TChartEx& Chart, const QString& Text) {
    // The pair "\r\n" must come first in the alternation; otherwise its two characters would match
    // singly and leave an empty line between the two real ones. Being static, the expression is
    // built once.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // Accepts what controlParserChartTitleText returns, so a title that is read and assigned back
    // keeps its lines. An empty text becomes one empty line.
    Chart.Title()->SetText(Text.split(lineBreak));
}

// Reads a bracket that holds exactly one argument, such as the (2) of DELETE(2), and moves the
// interpreter past it.
int controlParserChartIntArgOnly(TInterPr& I) {
    return controlParserChartInt(InterPrNumberArgOnly(I));
}

// DRAWLEGEND(i, left, top, right, bottom) and DRAWLEGENDSHAPE: on the chart's window canvas, which
// outside painting draws into the chart's overlay.
void controlParserChartDrawLegend(TInterPr& I, TChartEx& Chart, const TChartSeries& Series, bool Shape) {
    // The five arguments are read in separate statements because each read moves the interpreter
    // and C++ does not fix the order in which the arguments of one call are evaluated. All are
    // consumed before the index is checked.
    const int index = controlParserChartInt(InterPrNumberArgFirst(I));
    const int left = controlParserChartInt(InterPrNumberArgNext(I));
    const int top = controlParserChartInt(InterPrNumberArgNext(I));
    const int right = controlParserChartInt(InterPrNumberArgNext(I));
    const int bottom = controlParserChartInt(InterPrNumberArgLast(I));
    // The legend's drawing reads the point's colour unchecked.
    if (index < 0 || index >= Series.Count())
        throw EListError::OutOfBounds(index);
    TCanvas& canvas = Chart.WindowCanvas();
    // Without a painter there is nothing to draw on; the call ends quietly and reports no change
    // to the canvas either.
    QPainter* painter = canvas.Painter();
    if (!painter)
        return;
    // Right and bottom are exclusive for the script, while QRect built from two points includes
    // both corners. Left 10, top 10, right 60, bottom 30 thus become a rectangle 50 wide and 20
    // high.
    const QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    // The painter belongs to the canvas and is used by other drawing as well. Save and restore
    // keep the font set below, and whatever the series changes, from leaking into it.
    painter->save();
    painter->setFont(ToQFont(*Series.Marks()->Font()));
    if (Shape)
        Series.DrawLegendShape(*painter, index, rect);
    else
        Series.DrawLegend(*painter, index, rect);
    painter->restore();
    // Comes after the drawing, so that a listener finds the finished picture; the handler is
    // optional and is tested before the call.
    if (canvas.OnChange)
        canvas.OnChange(&canvas);
}

// Runs only after the caller has checked the read side, so the default branch is reached just for
// words that have a row but no case here. Some reads change the chart: ADDSERIES and the ADD words
// do their work and return the resulting index as the value.
bool controlParserChartGetChart(TInterPr& I, TUserChartObj& H, TChartEx& Chart, TKeyword Word, TFuncTyp& R) {
    switch (Word) {
    case TKeyword::kw_titletext:
        return TControlParser::ReturnText(I, controlParserChartTitleText(Chart), R);
    case TKeyword::kw_seriescount:
        return TControlParser::ReturnInteger(I, Chart.SeriesCount(), R);
    case TKeyword::kw_addseries:
        return TControlParser::ReturnInteger(I, controlParserChartAddSeries(I, H, Chart), R);
    case TKeyword::kw_add:
    case TKeyword::kw_addy:
    case TKeyword::kw_addx:
    case TKeyword::kw_addxy:
        // The null series sends the point through the holder instead of to a given series.
        return TControlParser::ReturnInteger(I, controlParserChartAdd(I, Word, H, nullptr), R);
    default:
        return false;
    }
}

// The statement side of the chart's own words. Each case must consume everything that belongs to
// its word, whether "= expression" or a bracket, because the interpreter carries on from where it
// is left.
bool controlParserChartSetChart(TInterPr& I, TUserChartObj& H, TChartEx& Chart, TKeyword Word) {
    switch (Word) {
    case TKeyword::kw_titletext:
        controlParserChartSetTitleText(Chart, controlParserChartEvalText(I));
        return true;
    case TKeyword::kw_addseries:
        // Same work as in an expression; only the returned index is dropped.
        controlParserChartAddSeries(I, H, Chart);
        return true;
    case TKeyword::kw_add:
    case TKeyword::kw_addy:
    case TKeyword::kw_addx:
    case TKeyword::kw_addxy:
        controlParserChartAdd(I, Word, H, nullptr);
        return true;
    case TKeyword::kw_addvalues:
        controlParserChartAddValues(I, H);
        return true;
    case TKeyword::kw_clear:
        // Takes no argument. This removes the series themselves, unlike CLEAR on one series, so
        // any SERIES(n) a script used before is refused until series are added again.
        Chart.FreeAllSeries();
        Chart.Invalidate();
        return true;
    default:
        return false;
    }
}

// Reads one word of a series. The caller has resolved the series and checked the read side; H and
// Index are needed only by the words that go through the holder. Exceptions from the series' lists
// are left to the ListOp around the call.
bool controlParserChartGetSeries(TInterPr& I, TUserChartObj& H, TChartSeries& S, int Index, TKeyword Word,
                                 TFuncTyp& R) {
    // Integers pass through double on the way to the result. That loses nothing, since a double
    // represents every 32-bit integer exactly.
    const auto integer = [&](double Value) { return TControlParser::ReturnInteger(I, controlParserChartInt(Value), R); };
    const auto number = [&](double Value) { return TControlParser::ReturnNumber(I, Value, R); };
    const auto boolean = [&](bool Value) { return TControlParser::ReturnBoolean(I, Value, R); };
    const auto text = [&](const QString& Value) { return TControlParser::ReturnText(I, Value, R); };
    // This and the next helper read the bracket at the moment they are called. Only words with an
    // argument may use them: calling one for COUNT, say, would demand a bracket the script did not
    // write.
    const auto arg = [&] { return InterPrNumberArgOnly(I); };
    const auto index = [&] { return controlParserChartIntArgOnly(I); };
    switch (Word) {
    case TKeyword::kw_add:
    case TKeyword::kw_addy:
    case TKeyword::kw_addx:
    case TKeyword::kw_addxy:
        return integer(controlParserChartAdd(I, Word, H, &S));
    case TKeyword::kw_count:
        return integer(S.Count());
    case TKeyword::kw_title:
        return text(S.Title());
    case TKeyword::kw_valueformat:
        return text(S.ValueFormat());
    case TKeyword::kw_percentformat:
        return text(S.PercentFormat());
    case TKeyword::kw_color:
        return integer(S.SeriesColor());
    case TKeyword::kw_active:
        return boolean(S.Active());
    case TKeyword::kw_showinlegend:
        return boolean(S.ShowInLegend());
    case TKeyword::kw_calcvisiblepoints:
        return boolean(S.CalcVisiblePoints());
    case TKeyword::kw_drawbetweenpoints:
        return boolean(S.DrawBetweenPoints());
    case TKeyword::kw_allowsinglepoint:
        return boolean(S.AllowSinglePoint());
    case TKeyword::kw_haszvalues:
        return boolean(S.HasZValues());
    case TKeyword::kw_horizaxis:
        // Enumerations go to the script as ordinals, the same numbers that the assignment accepts
        // through OrdinalOf.
        return integer(int(S.HorizAxis()));
    case TKeyword::kw_vertaxis:
        return integer(int(S.VertAxis()));
    case TKeyword::kw_startz:
        return integer(S.StartZ());
    case TKeyword::kw_middlez:
        return integer(S.MiddleZ());
    case TKeyword::kw_endz:
        return integer(S.EndZ());
    case TKeyword::kw_zorder:
        return integer(S.ZOrder());
    case TKeyword::kw_maxxvalue:
        return number(S.MaxXValue());
    case TKeyword::kw_maxyvalue:
        return number(S.MaxYValue());
    case TKeyword::kw_maxzvalue:
        return number(S.MaxZValue());
    case TKeyword::kw_minxvalue:
        return number(S.MinXValue());
    case TKeyword::kw_minyvalue:
        return number(S.MinYValue());
    case TKeyword::kw_minzvalue:
        return number(S.MinZValue());
    case TKeyword::kw_hasparent:
        return boolean(S.HasParent());
    case TKeyword::kw_isnull:
        return boolean(S.IsNull(index()));
    case TKeyword::kw_drawvaluesforward:
        return boolean(S.DrawValuesForward());
    case TKeyword::kw_drawseriesforward:
        return boolean(S.DrawSeriesForward(index()));
    case TKeyword::kw_countlegenditems:
        return integer(S.CountLegendItems());
    case TKeyword::kw_visiblecount:
        return integer(S.VisibleCount());
    case TKeyword::kw_maxmarkwidth:
        return integer(S.MaxMarkWidth());
    case TKeyword::kw_firstvalueindex:
        return integer(S.FirstValueIndex());
    case TKeyword::kw_lastvalueindex:
        return integer(S.LastValueIndex());
    case TKeyword::kw_legendtovalueindex:
        return integer(S.LegendToValueIndex(index()));
    case TKeyword::kw_legenditemcolor:
        return integer(S.LegendItemColor(index()));
    case TKeyword::kw_calcxpos:
        // Takes a point's index, whereas CALCXPOSVALUE below takes a value: CALCXPOS(2) asks for
        // point 2, CALCXPOSVALUE(2.5) for the value 2.5, which must not be rounded to an integer
        // first.
        return integer(S.CalcXPos(index()));
    case TKeyword::kw_calcypos:
        return integer(S.CalcYPos(index()));
    case TKeyword::kw_calcxposvalue:
        return integer(S.CalcXPosValue(arg()));
    case TKeyword::kw_calcyposvalue:
        return integer(S.CalcYPosValue(arg()));
    case TKeyword::kw_calcposvalue:
        return integer(S.CalcPosValue(arg()));
    case TKeyword::kw_calcxsizevalue:
        return integer(S.CalcXSizeValue(arg()));
    case TKeyword::kw_calcysizevalue:
        return integer(S.CalcYSizeValue(arg()));
    case TKeyword::kw_xscreentovalue:
        // The result is a value and not a pixel, so it is returned as a number with its fraction,
        // unlike the CALC words above.
        return number(S.XScreenToValue(arg()));
    case TKeyword::kw_yscreentovalue:
        return number(S.YScreenToValue(arg()));
    case TKeyword::kw_valuecolor:
        return integer(S.ValueColor(index()));
    case TKeyword::kw_clicked: {
        // Two statements keep the reading order x, then y; inside one call to Clicked the compiler
        // would be free to evaluate them the other way round.
        const int x = controlParserChartInt(InterPrNumberArgFirst(I));
        const int y = controlParserChartInt(InterPrNumberArgLast(I));
        return integer(S.Clicked(x, y));
    }
    case TKeyword::kw_getoriginvalue:
        return number(S.GetOriginValue(index()));
    case TKeyword::kw_getmarkvalue:
        return number(S.GetMarkValue(index()));
    case TKeyword::kw_legendstring:
        return text(S.LegendString(index()));
    case TKeyword::kw_xvaluetotext:
        return text(S.XValueToText(arg()));
    case TKeyword::kw_yvaluetotext:
        return text(S.YValueToText(arg()));
    case TKeyword::kw_xlabel:
        return text(S.XLabel(index()));
    case TKeyword::kw_valuemarktext:
        return text(S.ValueMarkText(index()));
    case TKeyword::kw_seriestyp:
        // Asked by index through the holder and not from S, matching the assignment of SERIESTYP,
        // which also goes through the binding.
        return text(TUserChartObjBinding::GetSeriesTyp(H, Index));
    default:
        return false;
    }
}

// The enumerator of T that Value names; anything else leaves the property as it is.
template <class T, class TSetter> void controlParserChartSetOrdinal(int Value, TSetter&& Set) {
    // Starts from a zero value only to have something to pass by reference; Set is called solely
    // when OrdinalOf has replaced it with a named enumerator.
    T ordinal{};
    // An ordinal that names no enumerator is ignored without an error. The caller has evaluated
    // the expression by then, so the interpreter stands behind the statement in both cases.
    if (TControlParser::OrdinalOf(Value, ordinal))
        Set(ordinal);
}

bool controlParserChartSetSeries(TInterPr& I, TUserChartObj& H, TChartEx& Chart, TChartSeries& S, int Index,
                                 TKeyword Word) {
    // These helpers consume text when called, so each case calls them once and in the order in
    // which the parts stand in the script. The true flag marks a value behind "=", while index
    // reads a bracket.
    const auto integer = [&] { return controlParserChartInt(InterPrEvalNumber(I, true)); };
    const auto boolean = [&] { return InterPrEvalBool(I, true); };
    const auto text = [&] { return controlParserChartEvalText(I); };
    const auto index = [&] { return controlParserChartIntArgOnly(I); };
    switch (Word) {
    case TKeyword::kw_add:
    case TKeyword::kw_addy:
    case TKeyword::kw_addx:
    case TKeyword::kw_addxy:
        controlParserChartAdd(I, Word, H, &S);
        return true;
    case TKeyword::kw_title:
        S.SetTitle(text());
        return true;
    case TKeyword::kw_valueformat:
        S.SetValueFormat(text());
        return true;
    case TKeyword::kw_percentformat:
        S.SetPercentFormat(text());
        return true;
    case TKeyword::kw_color:
        // Every point takes the series' new colour.
        S.SetSeriesColor(integer());
        return true;
    case TKeyword::kw_active:
        S.SetActive(boolean());
        return true;
    case TKeyword::kw_showinlegend:
        S.SetShowInLegend(boolean());
        return true;
    case TKeyword::kw_calcvisiblepoints:
        S.SetCalcVisiblePoints(boolean());
        return true;
    case TKeyword::kw_drawbetweenpoints:
        S.SetDrawBetweenPoints(boolean());
        return true;
    case TKeyword::kw_allowsinglepoint:
        S.SetAllowSinglePoint(boolean());
        return true;
    case TKeyword::kw_haszvalues:
        S.SetHasZValues(boolean());
        return true;
    case TKeyword::kw_horizaxis:
        // The generic lambda receives the checked enumerator, so the setter never sees a number
        // outside THorizAxis.
        controlParserChartSetOrdinal<graphics::THorizAxis>(integer(), [&](auto V) { S.SetHorizAxis(V); });
        return true;
    case TKeyword::kw_vertaxis:
        controlParserChartSetOrdinal<graphics::TVertAxis>(integer(), [&](auto V) { S.SetVertAxis(V); });
        return true;
    case TKeyword::kw_startz:
        S.SetStartZ(integer());
        return true;
    case TKeyword::kw_middlez:
        S.SetMiddleZ(integer());
        return true;
    case TKeyword::kw_endz:
        S.SetEndZ(integer());
        return true;
    case TKeyword::kw_zorder:
        S.SetZOrder(integer());
        return true;
    // Computed as a read would, and dropped.
    case TKeyword::kw_legendtovalueindex:
        // The call is not idle: index() moves the interpreter past the bracket, and an index that
        // the series' lists refuse ends the script just as it would in an expression.
        S.LegendToValueIndex(index());
        return true;
    case TKeyword::kw_legenditemcolor:
        S.LegendItemColor(index());
        return true;
    case TKeyword::kw_calcxpos:
        S.CalcXPos(index());
        return true;
    case TKeyword::kw_calcypos:
        S.CalcYPos(index());
        return true;
    case TKeyword::kw_calcxposvalue:
        S.CalcXPosValue(InterPrNumberArgOnly(I));
        return true;
    case TKeyword::kw_calcyposvalue:
        S.CalcYPosValue(InterPrNumberArgOnly(I));
        return true;
    case TKeyword::kw_calcposvalue:
        S.CalcPosValue(InterPrNumberArgOnly(I));
        return true;
    case TKeyword::kw_calcxsizevalue:
        S.CalcXSizeValue(InterPrNumberArgOnly(I));
        return true;
    case TKeyword::kw_calcysizevalue:
        S.CalcYSizeValue(InterPrNumberArgOnly(I));
        return true;
    // The value follows "=" and the point's index follows the value: XLABEL = 'Q3' (2).
    case TKeyword::kw_valuecolor: {
        // Kept in a local so that the colour is read before the index; as two arguments of one
        // call their order would be open. VALUECOLOR = 255 (2) gives colour 255 to point 2.
        const int color = integer();
        S.SetValueColor(index(), color);
        return true;
    }
    case TKeyword::kw_xlabel: {
        // Read first for the same reason: the text stands before the bracket in the script.
        const QString label = text();
        S.SetXLabel(index(), label);
        return true;
    }
    case TKeyword::kw_seriestyp: {
        // Evaluated before the definition is touched, so an expression that fails changes neither
        // the definition nor the chart.
        const QString type = text();
        // The definition first takes what scripts gave the chart: the new kind is made from it.
        H.TmpChart()->FillSelf(&Chart);
        // The series is addressed by Index and not through S. S must not be used after this call,
        // because the series it refers to may have been replaced by one of the new kind.
        TUserChartObjBinding::SetSeriesTyp(H, Index, type);
        return true;
    }
    case TKeyword::kw_clear:
        // Works on this one series; the chart's CLEAR is the word that removes the series
        // themselves.
        S.Clear();
        return true;
    case TKeyword::kw_delete:
        S.Delete(index());
        return true;
    case TKeyword::kw_drawlegend:
    case TKeyword::kw_drawlegendshape:
        // Both words take the same five arguments and differ only in which drawing method of the
        // series runs at the end.
        controlParserChartDrawLegend(I, Chart, S, Word == TKeyword::kw_drawlegendshape);
        return true;
    default:
        return false;
    }
}

TChartValueList* controlParserChartValues(TChartSeries& S, const QString& Part) {
    // Whatever is not XVALUES gives the y list. That holds because the Values level is entered for
    // XVALUES and YVALUES only.
    return IsKeyword(Part, TKeyword::kw_xvalues) ? S.XValues() : S.YValues();
}

// Runs after the read-side check. MULTIPLIER therefore never gets here, and neither do DELETE,
// SCROLL and SORT, which can only be called as statements.
bool controlParserChartGetValues(TInterPr& I, TChartValueList& V, TKeyword Word, TFuncTyp& R) {
    const auto number = [&](double Value) { return TControlParser::ReturnNumber(I, Value, R); };
    switch (Word) {
    case TKeyword::kw_name:
        return TControlParser::ReturnText(I, V.Name(), R);
    case TKeyword::kw_valuesource:
        return TControlParser::ReturnText(I, V.ValueSource(), R);
    case TKeyword::kw_count:
        return TControlParser::ReturnInteger(I, V.Count(), R);
    case TKeyword::kw_first:
        return number(V.First());
    case TKeyword::kw_last:
        return number(V.Last());
    case TKeyword::kw_maxvalue:
        return number(V.MaxValue());
    case TKeyword::kw_minvalue:
        return number(V.MinValue());
    case TKeyword::kw_total:
        return number(V.Total());
    case TKeyword::kw_totalabs:
        return number(V.TotalABS());
    case TKeyword::kw_locate:
        // The argument is a value to look for and keeps its fraction; only the answer is an
        // integer.
        return TControlParser::ReturnInteger(I, V.Locate(InterPrNumberArgOnly(I)), R);
    case TKeyword::kw_tempvalue:
        return number(V.TempValue());
    case TKeyword::kw_value:
        // In an expression the index is still unread at this point, since GetChartProperty reads
        // the path only as far as the word. In a statement the existence test has taken it
        // already.
        return number(V.Value(controlParserChartIntArgOnly(I)));
    case TKeyword::kw_order:
        return TControlParser::ReturnInteger(I, int(V.Order()), R);
    case TKeyword::kw_datetime:
        return TControlParser::ReturnBoolean(I, V.DateTime(), R);
    default:
        return false;
    }
}

// VALUE's index was read by the existence test (aInteger2).
bool controlParserChartSetValues(TInterPr& I, TChartValueList& V, TKeyword Word, int ValueIndex) {
    // ValueIndex means something for VALUE only; for the other words it is whatever Ref.aInteger2
    // happened to hold and must stay unused.
    switch (Word) {
    case TKeyword::kw_name:
        V.SetName(controlParserChartEvalText(I));
        return true;
    case TKeyword::kw_valuesource:
        V.SetValueSource(controlParserChartEvalText(I));
        return true;
    case TKeyword::kw_tempvalue:
        V.SetTempValue(InterPrEvalNumber(I, true));
        return true;
    case TKeyword::kw_value: {
        // For YVALUES.VALUE(3) = 7.5 the "(3)" is gone by now and "= 7.5" is left. This differs
        // from XLABEL and VALUECOLOR of the series, whose index stands behind the value.
        const double value = InterPrEvalNumber(I, true);
        V.SetValue(ValueIndex, value);
        return true;
    }
    case TKeyword::kw_order:
        controlParserChartSetOrdinal<graphics::TChartListOrder>(controlParserChartInt(InterPrEvalNumber(I, true)),
                                                                [&](auto O) { V.SetOrder(O); });
        return true;
    case TKeyword::kw_datetime:
        V.SetDateTime(InterPrEvalBool(I, true));
        return true;
    case TKeyword::kw_delete:
        // Unlike VALUE, a procedure's bracket is left unread by the existence test, so the index
        // is read here.
        V.Delete(controlParserChartIntArgOnly(I));
        return true;
    case TKeyword::kw_scroll:
        V.Scroll();
        return true;
    case TKeyword::kw_sort:
        V.Sort();
        return true;
    default:
        return false;
    }
}

// Covers the marks' own words only; their frame, arrow and font are handled by the pen and font
// operations at levels of their own.
bool controlParserChartGetMarks(TInterPr& I, const TSeriesMarks& M, TKeyword Word, TFuncTyp& R) {
    switch (Word) {
    case TKeyword::kw_arrowlength:
        return TControlParser::ReturnInteger(I, M.ArrowLength(), R);
    case TKeyword::kw_backcolor:
        return TControlParser::ReturnInteger(I, qint32(M.BackColor()), R);
    case TKeyword::kw_style:
        return TControlParser::ReturnInteger(I, int(M.Style()), R);
    case TKeyword::kw_visible:
        return TControlParser::ReturnBoolean(I, M.Visible(), R);
    case TKeyword::kw_transparent:
        return TControlParser::ReturnBoolean(I, M.Transparent(), R);
    case TKeyword::kw_clip:
        return TControlParser::ReturnBoolean(I, M.Clip(), R);
    default:
        return false;
    }
}

// Statement side of the marks' own words, all of them plain assignments, so every case reads
// exactly one value behind "=".
bool controlParserChartSetMarks(TInterPr& I, TSeriesMarks& M, TKeyword Word) {
    const auto integer = [&] { return controlParserChartInt(InterPrEvalNumber(I, true)); };
    switch (Word) {
    case TKeyword::kw_arrowlength:
        M.SetArrowLength(integer());
        return true;
    case TKeyword::kw_backcolor:
        M.SetBackColor(integer());
        return true;
    case TKeyword::kw_style:
        // A number outside TSeriesMarksStyle leaves the style unchanged, as with the axes and the
        // list order.
        controlParserChartSetOrdinal<graphics::TSeriesMarksStyle>(integer(), [&](auto S) { M.SetStyle(S); });
        return true;
    case TKeyword::kw_visible:
        M.SetVisible(InterPrEvalBool(I, true));
        return true;
    case TKeyword::kw_transparent:
        M.SetTransparent(InterPrEvalBool(I, true));
        return true;
    case TKeyword::kw_clip:
        M.SetClip(InterPrEvalBool(I, true));
        return true;
    default:
        return false;
    }
}

graphics::TChartPen* controlParserChartPen(const TSeriesMarks& M, const QString& Part) {
    // Anything but ARROW gives the frame, which is sound because the Pen level is set for these
    // two words alone. The marks are const, but the pen returned is not, so reading and writing
    // can share this function.
    return IsKeyword(Part, TKeyword::kw_arrow) ? M.Arrow() : M.Frame();
}

// The word's side of its row, for the levels with a table; false raises the unknown word.
bool controlParserChartHasSide(const TControlParserChartPath& Path, int Side) {
    const TControlParserChartWord* word = controlParserChartWordOf(Path);
    // COUNT has side 1, so testing it against write (2) gives 0 and the assignment is refused; a
    // word without a row is refused the same way. Never ask this for the Pen or Font level, which
    // have no table and would come out false.
    return word && (word->Sides & Side);
}

} // namespace

// First step of a statement: it reads the member path from the interpreter, reports the type and
// leaves in Ref all that SetChartProperty needs. On success the interpreter stands directly before
// "=" or before a procedure's bracket.
bool TControlParser::ChartPropertyExists(TAppContr& Ref, TInterPr& Interpreter) {
    using L = TControlParserChartLevel;
    TUserChartObj* holder = nullptr;
    if (!controlParserChartOf(Ref.C, holder))
        return false;
    const TControlParserChartPath path = controlParserChartReadPath(Ref.Prop, Interpreter);
    bool known = false;
    // Pen and font words are judged by their shared tests, which receive Ref along with the word;
    // the other four levels take the type from their table row.
    if (path.Level == L::Pen)
        known = PenPropertyExists(Ref, path.Word);
    else if (path.Level == L::Font)
        known = FontPropertyExists(Ref, path.Word);
    else if (const TControlParserChartWord* word = controlParserChartWordOf(path)) {
        // Sides is deliberately not asked. A word that can only be read, such as COUNT, exists
        // here too and is refused when the assignment is carried out.
        Ref.PropTyp = word->Typ;
        known = true;
    }
    if (!known) {
        // At the chart level the word may still belong to the shared route, and nothing has been
        // consumed, so false is the right answer. Below SERIES(n) the interpreter has moved on and
        // no other route knows the path, so the unknown word is raised at once.
        if (path.Level == L::Chart)
            return false;
        controlParserChartUnknown(path.Word, Ref.Prop);
    }
    controlParserChartStorePath(path, Ref);
    // The index stands between the word and the "=" and has to be taken now; otherwise the later
    // evaluation would meet "(3)" where it expects the assigned value.
    if (path.Level == L::Values && IsKeyword(path.Word, TKeyword::kw_value))
        Ref.aInteger2 = controlParserChartIntArgOnly(Interpreter);
    return true;
}

// Reads a chart member in an expression in one go: the path comes straight from the interpreter
// and no member reference is involved. False is returned only for a control without chart and
// holder or for a word the chart does not know at its own level; every other failure raises.
bool TControlParser::GetChartProperty(QObject* C, TInterPr& Interpreter, const QString& Word, TFuncTyp& ResultType) {
    using L = TControlParserChartLevel;
    TUserChartObj* holder = nullptr;
    TChartEx* chart = controlParserChartOf(C, holder);
    if (!chart)
        return false;
    TInterPr& I = Interpreter;
    const TControlParserChartPath path = controlParserChartReadPath(Word, I);
    // kw_abort serves as "no keyword": none of the tables and switches here lists it, so it ends
    // in a default branch. Pen and font words go on as text and do not depend on it.
    const TKeyword keyword = KeywordOf(path.Word).value_or(TKeyword::kw_abort);
    // Everything that can reach a list runs inside this one lambda, the lookup of the series as
    // well as the reading of a point, so a refused index ends the script the same way wherever it
    // occurs.
    const bool found = ListOp([&] {
        // The side is checked first and && stops there, so a word that cannot be read evaluates no
        // arguments and changes nothing.
        if (path.Level == L::Chart)
            return controlParserChartHasSide(path, ControlParserChartRead) &&
                   controlParserChartGetChart(I, *holder, *chart, keyword, ResultType);
        // Must precede all the levels below, since each of them works on this series; a number
        // outside the chart's series is refused here.
        TChartSeries* series = chart->Series(path.Series);
        // Pen and Font have to be handled before the side check, which has no table for them and
        // would reject each of their words.
        if (path.Level == L::Pen)
            return GetPenProperty(controlParserChartPen(*series->Marks(), path.Part), path.Word, ResultType, I);
        if (path.Level == L::Font)
            return GetFontProperty(series->Marks()->Font(), path.Word, ResultType, I);
        if (!controlParserChartHasSide(path, ControlParserChartRead))
            return false;
        if (path.Level == L::Values)
            return controlParserChartGetValues(I, *controlParserChartValues(*series, path.Part), keyword, ResultType);
        if (path.Level == L::Marks)
            return controlParserChartGetMarks(I, *series->Marks(), keyword, ResultType);
        return controlParserChartGetSeries(I, *holder, *series, path.Series, keyword, ResultType);
    });
    // False is passed on only if the chart's table lacks the word, so that the shared route can
    // try it. A chart word without the read side, such as CLEAR in an expression, is in the table
    // and therefore goes on to the error.
    if (found || (path.Level == L::Chart && !controlParserChartWordOf(path)))
        return found;
    controlParserChartUnknown(path.Word, Word);
}

// Second step of a statement, to be called with the Ref that ChartPropertyExists filled and the
// interpreter still where that call left it. It evaluates the assigned value or the arguments and
// applies them to the chart, the series or one of its parts.
bool TControlParser::SetChartProperty(TInterPr& Interpreter, TAppContr& Ref) {
    using L = TControlParserChartLevel;
    TUserChartObj* holder = nullptr;
    TChartEx* chart = controlParserChartOf(Ref.C, holder);
    if (!chart)
        return false;
    TInterPr& I = Interpreter;
    const TControlParserChartPath path = controlParserChartStoredPath(Ref);
    const TKeyword keyword = KeywordOf(path.Word).value_or(TKeyword::kw_abort);
    // Decided before anything is evaluated, so the shared route finds the interpreter untouched.
    if (path.Level == L::Chart && !controlParserChartWordOf(path))
        return false;
    const bool done = ListOp([&] {
        // Words that can only be read, such as SERIESCOUNT, stop at this check and are raised as
        // unknown below.
        if (path.Level == L::Chart)
            return controlParserChartHasSide(path, ControlParserChartWrite) &&
                   controlParserChartSetChart(I, *holder, *chart, keyword);
        TChartSeries* series = chart->Series(path.Series);
        if (path.Level == L::Pen)
            return SetPenProperty(controlParserChartPen(*series->Marks(), path.Part), path.Word, I);
        if (path.Level == L::Font)
            return SetFontProperty(series->Marks()->Font(), path.Word, I);
        if (!controlParserChartHasSide(path, ControlParserChartWrite))
            return false;
        if (path.Level == L::Values)
            return controlParserChartSetValues(I, *controlParserChartValues(*series, path.Part), keyword,
                                               Ref.aInteger2);
        if (path.Level == L::Marks)
            return controlParserChartSetMarks(I, *series->Marks(), keyword);
        return controlParserChartSetSeries(I, *holder, *chart, *series, path.Series, keyword);
    });
    // Past the early return no other route can take over, so a refusal always raises. This is
    // where SERIES(0).SWAPVALUEINDEX ends: its row has no side, although the existence test
    // reported it as a procedure.
    if (!done)
        controlParserChartUnknown(path.Word, Ref.Prop);
    return true;
}

} // namespace korvanta::userforms
