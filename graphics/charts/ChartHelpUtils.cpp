/*
 * Builds the tree of chart definition parts with their defaults and translates series kinds and
 * styles to and from German names. Constructors obtain most parts from MakeChartPart, which sets
 * defaults, clears the changed flags and only then connects the part to its owner, so later edits
 * climb from part to owner up to the chart. The points of a series are the exception, since their
 * list is created without a handler. Style names are joined into one text in ordinal order, and
 * the current name is picked by splitting that text and indexing with the ordinal.
 */
#include "charts/ChartHelpUtils.h"

#include "stream/TypeInfo.h"

namespace korvanta::graphics {

namespace {

// A new part's defaults are construction, not editing: its own and its parts' changed flags are
// cleared again.
void ClearChartPartChanged(TStreamableClass& Part) {
    Part.Changed = false;
    // Nested parts need the walk because defaults can reach into them: the marks of a series set
    // their font's name and size, so clearing the marks alone would leave the font flagged.
    for (const TPropInfo& info : GetStreamableProperties(Part.metaObject()))
        if (info.ClassValue == TClassValue::Object)
            if (auto* sub = qobject_cast<TStreamableClass*>(GetObjectProp(&Part, info)))
                ClearChartPartChanged(*sub);
}

// Clears the list's own flag and does not visit items; a list that was just constructed has none.
void ClearChartPartChanged(TStreamableCollection& Part) {
    Part.Changed = false;
}

// A part of Owner with Defaults applied, whose changes reach Owner's change handler.
template <class T, class O, class F> std::unique_ptr<T> MakeChartPart(O* Owner, F&& Defaults) {
    // Created without a QObject parent, so the returned pointer is the sole owner.
    auto part = std::make_unique<T>();
    Defaults(*part);
    ClearChartPartChanged(*part);
    // Connected last on purpose. The owner is still running its member initialisers at this point,
    // and a default set with the handler in place would call into a half-built object. The
    // captured raw pointer stays valid because the owner holds the part and so outlives it.
    part->OnChange = [Owner](QObject* Sender) { Owner->OnChanged(Sender); };
    return part;
}

// For parts whose field initialisers already are the wanted defaults; the part is still connected
// to its owner.
template <class T, class O> std::unique_ptr<T> MakeChartPart(O* Owner) {
    return MakeChartPart<T>(Owner, [](T&) {});
}

void SetChartFontArial8(TLitleFont& Font) {
    Font.SetName(QStringLiteral("Arial"));
    Font.SetSize(8);
}

void SetChartPenInvisible(TTmpChartPen& Pen) {
    Pen.SetVisible(false);
}

// The separator goes in front of each name once there is text, so none trails: "Pixel" and
// "Achsen" give "Pixel\r\nAchsen". The first name must not be empty, or its separator would be
// missing and every later name would move down one ordinal.
QString JoinedByCrLf(std::initializer_list<const char*> Names) {
    QString text;
    for (const char* name : Names) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += QString::fromUtf8(name);
    }
    return text;
}

} // namespace

// The text starts without lines here; the line of a new chart comes from the TTmpChart
// constructor.
TTmpTitle::TTmpTitle(QObject* parent)
    : TStreamableClass(parent), FLitleFont(MakeChartPart<TLitleFont>(this,
                                                                     [](TLitleFont& f) {
                                                                         SetChartFontArial8(f);
                                                                         f.SetColor(clBlue);
                                                                     })),
      FFrame(MakeChartPart<TTmpChartPen>(this, SetChartPenInvisible)) {}

TTmpTitle::~TTmpTitle() = default;

// The item class handed to the base is what makes the casts to TFloatPoint in Add and Items valid.
TFloatPoints::TFloatPoints(QObject* parent) : TStreamableCollection(TItemClass::Of<TFloatPoint>(), parent) {}

TFloatPoint* TFloatPoints::Add() {
    return static_cast<TFloatPoint*>(TStreamableCollection::Add());
}

TFloatPoint* TFloatPoints::AddXY(double X, double Y, const QString& Label) {
    TFloatPoint* point = Add();
    point->SetX(X);
    point->SetY(Y);
    point->SetXLabel(Label);
    return point;
}

TTmpSeriesPointer::TTmpSeriesPointer(QObject* parent)
    : TStreamableClass(parent), FPen(MakeChartPart<TTmpChartPen>(this)) {}

TTmpSeriesPointer::~TTmpSeriesPointer() = default;

// The order must follow TSeriesPointerStyle, as StyleItem uses the ordinal as index: spsDreieck is
// 2 and picks "Dreieck".
QString TTmpSeriesPointer::StyleText() {
    return JoinedByCrLf({"Rechteck", "Kreis", "Dreieck", "Umgekehrtes Dreieck", "Kreuz", "Diagonales Kreuz",
                         "Sternchen", "Rombus"});
}

QString TTmpSeriesPointer::StyleItem() const {
    // value() returns an empty string for an index outside the list, so an unknown ordinal kept
    // from a file does no harm here.
    return StyleText().split(QStringLiteral("\r\n")).value(int(FStyle));
}

TTmpMarks::TTmpMarks(QObject* parent)
    : TStreamableClass(parent),
      FArrow(MakeChartPart<TTmpChartPen>(this, [](TTmpChartPen& p) { p.SetColor(clWhite); })),
      FFont(MakeChartPart<TLitleFont>(this)), FFrame(MakeChartPart<TTmpChartPen>(this)) {}

TTmpMarks::~TTmpMarks() = default;

QString TTmpMarks::StyleText() {
    return JoinedByCrLf({"Wert", "Prozent", "Beschriftung", "Beschriftung und Prozent",
                         "Beschriftung und Wert", "Legende", "Gesamtprozent",
                         "Beschriftung und Gesamtprozent", "X-Wert"});
}

// The list ends at smsXValue, ordinal 8; smsXY and the styles after it exist in the enumeration
// but give "Fehler".
QString TTmpMarks::StyleItem() const {
    return StyleText().split(QStringLiteral("\r\n")).value(int(FStyle), QStringLiteral("Fehler"));
}

TTmpSerie::TTmpSerie(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection),
      // The points report to their list only.
      FFloatPoints(std::make_unique<TFloatPoints>()), FLinePen(MakeChartPart<TTmpChartPen>(this)),
      FBarPen(MakeChartPart<TTmpChartPen>(this)), FSeriesPointer(MakeChartPart<TTmpSeriesPointer>(this)),
      FXValues(MakeChartPart<TTmpValues>(this,
                                         [](TTmpValues& v) {
                                             v.SetName(QStringLiteral("X"));
                                             v.SetOrder(TChartListOrder::loAscending);
                                         })),
      FYValues(MakeChartPart<TTmpValues>(this, [](TTmpValues& v) { v.SetName(QStringLiteral("Linie")); })),
      FMarks(MakeChartPart<TTmpMarks>(this,
                                      [](TTmpMarks& m) {
                                          // These replace the marks' own defaults, which are
                                          // hidden, arrow length 8 and style smsValue.
                                          m.SetVisible(true);
                                          m.SetArrowLength(20);
                                          m.SetBackColor(0x80FFFF);
                                          SetChartFontArial8(*m.Font());
                                          m.SetStyle(TSeriesMarksStyle::smsLabel);
                                      })),
      FShapeFont(MakeChartPart<TLitleFont>(this)), FShapePen(MakeChartPart<TTmpChartPen>(this)) {}

TTmpSerie::~TTmpSerie() = default;

// Title, kind and all settings stay. Since the list reports to nobody, the definition is not
// notified.
void TTmpSerie::ClearValues() {
    FFloatPoints->Clear();
}

QString TTmpSerie::GetShapeXYStyleName(TChartShapeXYStyle Style) {
    switch (Style) {
    case TChartShapeXYStyle::xysPixels:
        return QStringLiteral("Pixel");
    case TChartShapeXYStyle::xysAxis:
        return QStringLiteral("Achsen");
    case TChartShapeXYStyle::xysAxisOrigin:
        return QStringLiteral("Achsen-Ursprung");
    }
    // Reached by ordinals without an enumerator, which an enum over int can hold.
    return {};
}

// Repeats the names of GetShapeXYStyleName in ordinal order; change both together.
QString TTmpSerie::GetShapeXYStyleText() {
    return JoinedByCrLf({"Pixel", "Achsen", "Achsen-Ursprung"});
}

TTmpSeries::TTmpSeries(QObject* parent) : TStreamableCollection(TItemClass::Of<TTmpSerie>(), parent) {}

// The new series has an empty title; the caller sets one, for example from CreateAutoName, before
// it can be found by name.
TTmpSerie* TTmpSeries::Add(TSerieTyp Kind) {
    auto* serie = static_cast<TTmpSerie*>(TStreamableCollection::Add());
    serie->SetSerieTyp(Kind);
    return serie;
}

// With duplicate titles only the first series can be reached, and an empty Title finds the first
// untitled one.
int TTmpSeries::IndexOfName(const QString& Title) const {
    for (int i = 0; i < Count(); ++i)
        if (QString::compare(Items(i)->Title(), Title, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Fills gaps and ignores case: with "linie1" and "Linie3" present, a line series gets "Linie2".
QString TTmpSeries::CreateAutoName(TSerieTyp Kind) const {
    const QString name = GetSeriesName(Kind);
    // Ends after at most one try more than there are series, as each title can block only one
    // number.
    for (qint64 number = 1;; ++number) {
        const QString candidate = name + QString::number(number);
        if (IndexOfName(candidate) < 0)
            return candidate;
    }
}

namespace {

// The kinds that have a name of their own, in the order a text is matched against them.
constexpr std::pair<TSerieTyp, const char*> kSeriesNames[] = {
    {TSerieTyp::stLineSeries, "Linie"},   {TSerieTyp::stFastLineSeries, "Rechtecklinie"},
    {TSerieTyp::stBarSeries, "Balken"},   {TSerieTyp::stHorizBarSeries, "Horizontalbalken"},
    {TSerieTyp::stPieSeries, "Kreis"},    {TSerieTyp::stAreaSeries, "Bereich"},
    {TSerieTyp::stPointSeries, "Punkte"},
};

} // namespace

QString TTmpSeries::GetSeriesName(TSerieTyp Kind) {
    // Tested first because the table has no entry for it and the loop would fall through to the
    // error text.
    if (Kind == TSerieTyp::stNoneSerie)
        return {};
    for (const auto& [kind, name] : kSeriesNames)
        if (kind == Kind)
            return QString::fromLatin1(name);
    return QStringLiteral("Fehler in GetSeriesName");
}

// Compares whole names, so "balken" gives stBarSeries while "Linie" never matches "Rechtecklinie".
// It reverses GetSeriesName for the kinds in the table.
TSerieTyp TTmpSeries::GetSeriesTypOverString(const QString& S) {
    for (const auto& [kind, name] : kSeriesNames)
        if (QString::compare(S, QLatin1String(name), Qt::CaseInsensitive) == 0)
            return kind;
    return TSerieTyp::stNoneSerie;
}

TAchseTitel::TAchseTitel(QObject* parent)
    : TStreamableClass(parent), FLitleFont(MakeChartPart<TLitleFont>(this)) {}

TAchseTitel::~TAchseTitel() = default;

// Each line gets a break and the last break is cut again: "A" and "B" become "A\r\nB\r\n", then
// "A\r\nB". Cutting at most two characters keeps the break before an empty last line, and no lines
// give an empty text.
QString TAchseTitel::TextOhneCr() const {
    QString text;
    for (const QString& line : FText)
        text += line + QStringLiteral("\r\n");
    // The line break after the last line, at most two characters of it.
    for (int i = 0; i < 2 && !text.isEmpty() && (text.back() == u'\r' || text.back() == u'\n'); ++i)
        text.chop(1);
    return text;
}

TChartAchse::TChartAchse(QObject* parent)
    : TStreamableClass(parent), FTitel(MakeChartPart<TAchseTitel>(this)),
      FGrid(
          MakeChartPart<TTmpChartPen>(this, [](TTmpChartPen& p) { p.SetStyle(vcl::TPenStyle::psDashDot); })),
      FTicks(MakeChartPart<TTmpChartPen>(this)),
      FTicksInner(MakeChartPart<TTmpChartPen>(this, SetChartPenInvisible)),
      FMinorGrid(MakeChartPart<TTmpChartPen>(this, SetChartPenInvisible)),
      FMinorTicks(MakeChartPart<TTmpChartPen>(this, SetChartPenInvisible)),
      FAxis(MakeChartPart<TTmpChartPen>(this)), FLabelsFont(MakeChartPart<TLitleFont>(this)) {}

TChartAchse::~TChartAchse() = default;

TTmpChartWall::TTmpChartWall(QObject* parent)
    : TStreamableClass(parent), FPen(MakeChartPart<TTmpChartPen>(this)) {}

TTmpChartWall::~TTmpChartWall() = default;

TTmpLegend::TTmpLegend(QObject* parent)
    : TStreamableClass(parent), FDividingLines(MakeChartPart<TTmpChartPen>(this, SetChartPenInvisible)),
      FFont(MakeChartPart<TLitleFont>(this, SetChartFontArial8)), FFrame(MakeChartPart<TTmpChartPen>(this)) {}

TTmpLegend::~TTmpLegend() = default;

QString TTmpLegend::LegendStyleText() {
    return JoinedByCrLf({"Automatisch", "Reihennamen", "Reihenwerte", "Letzter Wert"});
}

// Entries contain commas themselves, so split only at CR LF. Position equals the ordinal, from
// ltsPlain at 0 to ltsXValue at 5.
QString TTmpLegend::TextStyleText() {
    return JoinedByCrLf(
        {"Einfarbig", "Links, Wert", "Rechts, Wert", "Links, Prozent", "Rechts, Prozent", "X-Wert"});
}

// The five axes start out identical. A change to the left axis' grid pen travels from pen to axis
// to this chart.
TTmpChart::TTmpChart(QObject* parent)
    : TStreamableClass(parent),
      FTitle(MakeChartPart<TTmpTitle>(this, [](TTmpTitle& t) { t.SetText({QStringLiteral("Diagramm")}); })),
      FTmpSeries(MakeChartPart<TTmpSeries>(this)), FLeftAxis(MakeChartPart<TChartAchse>(this)),
      FTopAxis(MakeChartPart<TChartAchse>(this)), FRightAxis(MakeChartPart<TChartAchse>(this)),
      FBottomAxis(MakeChartPart<TChartAchse>(this)), FDepthAxis(MakeChartPart<TChartAchse>(this)),
      FLeftWall(MakeChartPart<TTmpChartWall>(this, [](TTmpChartWall& w) { w.SetColor(clYellow); })),
      FBottomWall(MakeChartPart<TTmpChartWall>(this, [](TTmpChartWall& w) { w.SetColor(clWhite); })),
      FBackWall(MakeChartPart<TTmpChartWall>(
          this, [](TTmpChartWall& w) { w.SetBrushStyle(vcl::TBrushStyle::bsClear); })),
      FView3DOptions(MakeChartPart<TTmpView3DOptions>(this)), FLegend(MakeChartPart<TTmpLegend>(this)),
      FGradient(MakeChartPart<TTmpGradient>(this)) {}

TTmpChart::~TTmpChart() = default;

void TTmpChart::ClearSeries(const QString& Title) {
    // The index is checked before use because IndexOfName returns -1 for an unknown title. The
    // series itself stays in the list.
    if (const int index = FTmpSeries->IndexOfName(Title); index >= 0)
        FTmpSeries->Items(index)->ClearValues();
}

} // namespace korvanta::graphics
