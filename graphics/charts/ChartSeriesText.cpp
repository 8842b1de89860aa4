// The series text: one line of ";"-terminated fields per series, for the chart editor's copy and
// paste (the encoding is described in ChartHelpUtils.h).
#include "charts/ChartHelpUtils.h"

#include "text/BaseUtils.h"
#include "text/FormatUtils.h"
#include "text/Tokenizer.h"
#include "text/WStrings.h"

#include <QScopeGuard>

#include <utility>

namespace korvanta::graphics {

namespace {

// Each field ends with its own ";" instead of being parted from the next one, so the text of a
// nested object can be appended with a plain +=: "5;" and "1;" make "5;1;".
void AddSeriesField(QString& S, const QString& Value) {
    S += Value;
    S += u';';
}

void AddSeriesInt(QString& S, qint64 Value) {
    AddSeriesField(S, LongToStr(Value));
}

// Enumerations and bools go out as their number, a bool as 0 or 1. The numbers of the enumerators
// are therefore part of the text format: renumbering an enumeration gives texts copied before
// another meaning.
template <class E> void AddSeriesOrd(QString& S, E Value) {
    AddSeriesInt(S, qint64(Value));
}

// Sets the form of every floating-point field in the line; ReadSeriesFloat must be able to read
// whatever is written here.
void AddSeriesFloat(QString& S, double Value) {
    AddSeriesField(S, FloatToStrDecimals(10, 10, true, Value));
}

// The token is used up whether or not it holds a number, so a field that falls back to 0 does not
// move the fields after it.
int ReadSeriesInt(TTokenizer& Tokens) {
    return StrToLongDef(Tokens.TokenNext(), 0);
}

// Any number but 0 counts as true, so "2" reads like "1".
bool ReadSeriesBool(TTokenizer& Tokens) {
    return ReadSeriesInt(Tokens) != 0;
}

// The counterpart of AddSeriesOrd. A field that falls back to 0 becomes the enumerator numbered 0.
template <class E> E ReadSeriesOrd(TTokenizer& Tokens) {
    return E(ReadSeriesInt(Tokens));
}

double ReadSeriesFloat(TTokenizer& Tokens) {
    return StrToFloatDefEx(Tokens.TokenNextView(), 0);
}

// The shape text goes through the ANSI code page, its line breaks as 0x01 (LF) and 0x02 (CR), so
// that a text of several lines stays on the one line of its series.
QString EncodeShapeText(const QString& Text) {
    // The two character lists are paired by position: "a", CR, LF, "b" becomes "a", 0x02, 0x01,
    // "b".
    return TranslateChars("\n\r", AnsiString(Text), "\x01\x02", false).toQString();
}

// Uses the same pairs with the lists swapped, so a change to the pairs in one of the two functions
// has to be made in the other as well.
QString DecodeShapeText(const QString& Field) {
    return TranslateChars("\x01\x02", AnsiString(Field), "\n\r", false).toQString();
}

} // namespace

// Six fields in a fixed order, with nothing in the text to name them. The reader finds a value by
// its position alone, so a field added, dropped or moved here needs the same change there, and it
// shifts whatever follows the pen in the texts that embed it.
QString TTmpChartPen::WritePropertiesToString() const {
    QString s;
    AddSeriesInt(s, FColor);
    AddSeriesOrd(s, FMode);
    AddSeriesOrd(s, FStyle);
    AddSeriesOrd(s, FVisible);
    AddSeriesInt(s, FWidth);
    AddSeriesOrd(s, FSmallDots);
    return s;
}

// Takes the pen's fields from the caller's tokenizer and leaves it at the first field after the
// pen; that is how nested objects share one line. The values go straight into the fields, not
// through the setters.
void TTmpChartPen::ReadPropertiesFromString(TTokenizer& Tokens) {
    FColor = ReadSeriesInt(Tokens);
    FMode = ReadSeriesOrd<vcl::TPenMode>(Tokens);
    FStyle = ReadSeriesOrd<vcl::TPenStyle>(Tokens);
    FVisible = ReadSeriesBool(Tokens);
    FWidth = ReadSeriesInt(Tokens);
    FSmallDots = ReadSeriesBool(Tokens);
}

QString TLitleFont::WritePropertiesToString() const {
    QString s;
    AddSeriesField(s, FName);
    AddSeriesInt(s, FColor);
    AddSeriesInt(s, FSize);
    AddSeriesInt(s, FWeight);
    AddSeriesInt(s, FEscapement);
    // The style is a set and goes out as the integer of its bits: with bits 0 and 2 set the field
    // is "5;".
    AddSeriesInt(s, FStyle.toInt());
    return s;
}

void TLitleFont::ReadPropertiesFromString(TTokenizer& Tokens) {
    FName = Tokens.TokenNext();
    FColor = ReadSeriesInt(Tokens);
    FSize = ReadSeriesInt(Tokens);
    FWeight = ReadSeriesInt(Tokens);
    FEscapement = ReadSeriesInt(Tokens);
    // The set is one byte.
    FStyle = vcl::TFontStyles::fromInt(ReadSeriesInt(Tokens) & 0xFF);
}

// The pen's fields lie between the eighth and the ninth of the pointer's own, and the reader has
// to call the pen at the same place.
QString TTmpSeriesPointer::WritePropertiesToString() const {
    QString s;
    AddSeriesOrd(s, FAllowChangeSize);
    AddSeriesInt(s, FBrushColor);
    AddSeriesOrd(s, FBrushStyle);
    AddSeriesOrd(s, FDark3D);
    AddSeriesOrd(s, FDraw3D);
    AddSeriesInt(s, FHorizSize);
    AddSeriesInt(s, FVertSize);
    AddSeriesOrd(s, FInflateMargins);
    // A plain +=, because the nested text already ends with ";". AddSeriesField would put an empty
    // field after it and shift the rest.
    s += FPen->WritePropertiesToString();
    AddSeriesOrd(s, FStyle);
    AddSeriesOrd(s, FVisible);
    return s;
}

void TTmpSeriesPointer::ReadPropertiesFromString(TTokenizer& Tokens) {
    FAllowChangeSize = ReadSeriesBool(Tokens);
    FBrushColor = ReadSeriesInt(Tokens);
    FBrushStyle = ReadSeriesOrd<vcl::TBrushStyle>(Tokens);
    FDark3D = ReadSeriesBool(Tokens);
    FDraw3D = ReadSeriesBool(Tokens);
    FHorizSize = ReadSeriesInt(Tokens);
    FVertSize = ReadSeriesInt(Tokens);
    FInflateMargins = ReadSeriesBool(Tokens);
    FPen->ReadPropertiesFromString(Tokens);
    FStyle = ReadSeriesOrd<TSeriesPointerStyle>(Tokens);
    FVisible = ReadSeriesBool(Tokens);
}

// Holds the settings of a value list, not its numbers; the coordinates of the points are written
// by TFloatPoints.
QString TTmpValues::WritePropertiesToString() const {
    QString s;
    AddSeriesOrd(s, FDateTime);
    AddSeriesField(s, FName);
    AddSeriesFloat(s, FMultiplier);
    AddSeriesOrd(s, FOrder);
    return s;
}

void TTmpValues::ReadPropertiesFromString(TTokenizer& Tokens) {
    FDateTime = ReadSeriesBool(Tokens);
    FName = Tokens.TokenNext();
    FMultiplier = ReadSeriesFloat(Tokens);
    FOrder = ReadSeriesOrd<TChartListOrder>(Tokens);
}

// The text begins with the arrow's fields, so s starts out as the arrow's text and not empty.
QString TTmpMarks::WritePropertiesToString() const {
    QString s = FArrow->WritePropertiesToString();
    AddSeriesInt(s, FArrowLength);
    AddSeriesInt(s, FBackColor);
    AddSeriesOrd(s, FClip);
    s += FFont->WritePropertiesToString();
    s += FFrame->WritePropertiesToString();
    AddSeriesOrd(s, FStyle);
    AddSeriesOrd(s, FTransparent);
    AddSeriesOrd(s, FVisible);
    return s;
}

// Arrow, font and frame each take their own fields and leave the tokenizer right behind them.
// Their calls must stay in the writer's order among the plain fields.
void TTmpMarks::ReadPropertiesFromString(TTokenizer& Tokens) {
    FArrow->ReadPropertiesFromString(Tokens);
    FArrowLength = ReadSeriesInt(Tokens);
    FBackColor = ReadSeriesInt(Tokens);
    FClip = ReadSeriesBool(Tokens);
    FFont->ReadPropertiesFromString(Tokens);
    FFrame->ReadPropertiesFromString(Tokens);
    FStyle = ReadSeriesOrd<TSeriesMarksStyle>(Tokens);
    FTransparent = ReadSeriesBool(Tokens);
    FVisible = ReadSeriesBool(Tokens);
}

// The number of fields varies here, so the count goes first: the points (1, 2) and (3, 4) give
// "2;" and then four number fields. Only through the count does the reader know where the fields
// after the points begin. Of a point only X and Y are written.
QString TFloatPoints::WritePropertiesToString() const {
    QString s;
    AddSeriesInt(s, Count());
    for (int i = 0; i < Count(); ++i) {
        AddSeriesFloat(s, Items(i)->X());
        AddSeriesFloat(s, Items(i)->Y());
    }
    return s;
}

// Keeps the coordinates as plain pairs in FDeferredPoints and leaves making the point items to
// MakeDeferredItems. New pairs go behind those still waiting. A count of 0 or below reads nothing,
// and the end of the text is looked for once per point, before its X.
void TFloatPoints::ReadPropertiesFromString(TTokenizer& Tokens) {
    const int count = ReadSeriesInt(Tokens);
    // The count comes from outside: only the fields present are read, nothing is reserved.
    const std::size_t before = FDeferredPoints.size();
    for (int i = 0; i < count && !Tokens.TokenEnd(); ++i) {
        const double x = ReadSeriesFloat(Tokens);
        const double y = ReadSeriesFloat(Tokens);
        FDeferredPoints.push_back({x, y});
    }
    // Points of an earlier read may still be waiting in the vector, so only the growth since the
    // start is new.
    const std::size_t read = FDeferredPoints.size() - before;
    // Without new points the list is neither extended nor told of a change.
    if (read == 0)
        return;
    AppendDeferredItems(int(read));
    // What adding each point would have told the list.
    Change();
}

void TFloatPoints::MakeDeferredItems() {
    // The store is emptied before the first point is added, so a call that comes back here while
    // points are being added finds none left and cannot add them twice.
    const std::vector<TPointValue> points = std::exchange(FDeferredPoints, {});
    // The list heard of these points when they were read; the points' own change marks stay.
    BeginUpdate();
    // The guard closes the update on every way out, also when adding a point throws.
    const auto endUpdate = qScopeGuard([this] { EndUpdate(); });
    for (const TPointValue& p : points)
        AddXY(p.X, p.Y, QString());
}

// Forgets the points that were read but not yet made into items; items already made are not
// touched here.
void TFloatPoints::DropDeferredItems() {
    FDeferredPoints = {};
}

// The fields are the same for every kind of series: bar and shape settings are written even where
// the kind is another, and a list without points still writes its count 0. The layout thus depends
// on the point count, not on FSerieTyp. The order must match ReadPropertiesFromString field by
// field.
QString TTmpSerie::WritePropertiesToString() const {
    QString s;
    // The kind goes first and by name, so that a reader can choose it before it reads anything
    // else.
    AddSeriesField(s, TTmpSeries::GetSeriesName(FSerieTyp));
    AddSeriesField(s, FTitle);
    AddSeriesInt(s, FSeriesColor);
    s += FLinePen->WritePropertiesToString();
    AddSeriesOrd(s, FColorEachPoint);
    AddSeriesOrd(s, FDark3D);
    AddSeriesOrd(s, FActive);
    AddSeriesOrd(s, FStairs);
    AddSeriesOrd(s, FInvertedStairs);
    s += FSeriesPointer->WritePropertiesToString();
    AddSeriesOrd(s, FShowInLegend);
    AddSeriesField(s, FValueFormat);
    AddSeriesField(s, FPercentFormat);
    AddSeriesOrd(s, FHorizAxis);
    AddSeriesOrd(s, FVertAxis);
    s += FXValues->WritePropertiesToString();
    s += FYValues->WritePropertiesToString();
    s += FMarks->WritePropertiesToString();
    AddSeriesOrd(s, FBarStyle);
    AddSeriesOrd(s, FMultiBar);
    AddSeriesOrd(s, FUseYOrigin);
    AddSeriesFloat(s, FYOrigin);
    AddSeriesInt(s, FBarWidthPercent);
    AddSeriesInt(s, FOffsetPercent);
    AddSeriesOrd(s, FSideMargins);
    AddSeriesOrd(s, FAutoMarkPosition);
    s += FBarPen->WritePropertiesToString();
    AddSeriesOrd(s, FLineBrush);
    AddSeriesInt(s, FBarBrushColor);
    AddSeriesOrd(s, FBarBrushStyle);
    s += FFloatPoints->WritePropertiesToString();
    AddSeriesOrd(s, FShapeAlignment);
    AddSeriesInt(s, FShapeBrushColor);
    AddSeriesOrd(s, FShapeBrushStyle);
    s += FShapeFont->WritePropertiesToString();
    s += FShapePen->WritePropertiesToString();
    AddSeriesOrd(s, FShapeRoundRectangle);
    AddSeriesOrd(s, FShapeStyle);
    // Encoded because a raw line break in the shape's text would end the line in the middle of the
    // series.
    AddSeriesField(s, EncodeShapeText(FShapeText));
    AddSeriesOrd(s, FShapeTransparent);
    AddSeriesFloat(s, FShapeX0);
    AddSeriesFloat(s, FShapeX1);
    AddSeriesFloat(s, FShapeY0);
    AddSeriesFloat(s, FShapeY1);
    AddSeriesOrd(s, FShapeXYStyle);
    return s;
}

// An empty text leaves the series as it was. Otherwise one tokenizer passes through the series and
// its nested objects in turn, so an object that took one field too many or too few would shift
// everything after it. FSerieTyp is not set here.
void TTmpSerie::ReadPropertiesFromString(const QString& S) {
    if (S.isEmpty())
        return;
    TTokenizer tokens(S, QStringLiteral(";"), 1);
    // The kind's name: a reader that makes series from lines chose the kind by it already.
    tokens.TokenNext();
    FTitle = tokens.TokenNext();
    FSeriesColor = ReadSeriesInt(tokens);
    FLinePen->ReadPropertiesFromString(tokens);
    FColorEachPoint = ReadSeriesBool(tokens);
    FDark3D = ReadSeriesBool(tokens);
    FActive = ReadSeriesBool(tokens);
    FStairs = ReadSeriesBool(tokens);
    FInvertedStairs = ReadSeriesBool(tokens);
    FSeriesPointer->ReadPropertiesFromString(tokens);
    FShowInLegend = ReadSeriesBool(tokens);
    FValueFormat = tokens.TokenNext();
    FPercentFormat = tokens.TokenNext();
    FHorizAxis = ReadSeriesOrd<THorizAxis>(tokens);
    FVertAxis = ReadSeriesOrd<TVertAxis>(tokens);
    FXValues->ReadPropertiesFromString(tokens);
    FYValues->ReadPropertiesFromString(tokens);
    FMarks->ReadPropertiesFromString(tokens);
    FBarStyle = ReadSeriesOrd<TBarStyle>(tokens);
    FMultiBar = ReadSeriesOrd<TMultiBar>(tokens);
    FUseYOrigin = ReadSeriesBool(tokens);
    FYOrigin = ReadSeriesFloat(tokens);
    FBarWidthPercent = ReadSeriesInt(tokens);
    FOffsetPercent = ReadSeriesInt(tokens);
    FSideMargins = ReadSeriesBool(tokens);
    FAutoMarkPosition = ReadSeriesBool(tokens);
    FBarPen->ReadPropertiesFromString(tokens);
    FLineBrush = ReadSeriesOrd<vcl::TBrushStyle>(tokens);
    FBarBrushColor = ReadSeriesInt(tokens);
    FBarBrushStyle = ReadSeriesOrd<vcl::TBrushStyle>(tokens);
    // Adds to the points the list already holds, whereas the series' own fields are overwritten.
    // Reading the same line twice into one series gives its points twice.
    FFloatPoints->ReadPropertiesFromString(tokens);
    FShapeAlignment = ReadSeriesOrd<vcl::TAlignment>(tokens);
    FShapeBrushColor = ReadSeriesInt(tokens);
    FShapeBrushStyle = ReadSeriesOrd<vcl::TBrushStyle>(tokens);
    FShapeFont->ReadPropertiesFromString(tokens);
    FShapePen->ReadPropertiesFromString(tokens);
    FShapeRoundRectangle = ReadSeriesBool(tokens);
    FShapeStyle = ReadSeriesOrd<TChartShapeStyle>(tokens);
    FShapeText = DecodeShapeText(tokens.TokenNext());
    FShapeTransparent = ReadSeriesBool(tokens);
    FShapeX0 = ReadSeriesFloat(tokens);
    FShapeX1 = ReadSeriesFloat(tokens);
    FShapeY0 = ReadSeriesFloat(tokens);
    FShapeY1 = ReadSeriesFloat(tokens);
    FShapeXYStyle = ReadSeriesOrd<TChartShapeXYStyle>(tokens);
}

} // namespace korvanta::graphics
