/*
 * Keeps rectangle arithmetic within 32 bits, turns font attributes into a plain record or German
 * text, and connects the owned parts of column and background settings to their owners. Rectangle
 * extents are computed in 64 bits: the getters limit them, the setters refuse an edge that does
 * not fit, and a failed load puts the old edges back. Nested fonts and the border hand their
 * OnChange to the owner's OnChanged, so a change inside them reaches whoever watches the owner.
 * The background's setters all pass through applySetting, which stores the value before the
 * control's background acts on it.
 */
#include "charts/GraficClassesUtils.h"

#include "runtime/ProtocolManager.h"
#include "stream/TypeInfo.h"

#include <algorithm>
#include <limits>

namespace korvanta::graphics {

double PrinterFontFactor = 0;

namespace {

// Widened before subtracting: from -2000000000 to 2000000000 is 4000000000, which an int
// subtraction could not hold.
qint64 rectExExtent(int From, int To) {
    return qint64(To) - From;
}

bool rectExFits(qint64 Value) {
    return Value >= std::numeric_limits<int>::min() && Value <= std::numeric_limits<int>::max();
}

// An extent of 4000000000 reads as 2147483647.
int rectExSaturated(qint64 Value) {
    return int(std::clamp<qint64>(Value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The sum is checked before it is narrowed: 2147483000 + 1000 is beyond 2147483647 and raises. A
// negative Extent is accepted and puts the edge before From.
int rectExEdge(int From, int Extent) {
    const qint64 edge = qint64(From) + Extent;
    if (!rectExFits(edge))
        throw EPropertyError(QStringLiteral("Rechteck außerhalb des Zahlenbereichs: %1 + %2").arg(From).arg(Extent));
    return int(edge);
}

} // namespace

int TRectEx::Width() const {
    return rectExSaturated(rectExExtent(FLeft, FRight));
}

void TRectEx::SetWidth(int Value) {
    // The edge is worked out first, so when it raises, Right keeps its value.
    SetRight(rectExEdge(FLeft, Value));
}

int TRectEx::Height() const {
    return rectExSaturated(rectExExtent(FTop, FBottom));
}

void TRectEx::SetHeight(int Value) {
    SetBottom(rectExEdge(FTop, Value));
}

// DoLoad writes into the edges directly and may have changed some of them before it fails, so all
// four are saved first and put back on either kind of failure.
template <typename Load> bool TRectEx::LoadFitting(Load DoLoad) {
    const int left = FLeft, top = FTop, right = FRight, bottom = FBottom;
    const bool loaded = DoLoad();
    // Tests the raw extents, since Width and Height are already limited and would fit every time.
    const bool fits = rectExFits(rectExExtent(FLeft, FRight)) && rectExFits(rectExExtent(FTop, FBottom));
    if (loaded && fits)
        return true;
    // Comes before the edges are put back, so that the report shows the loaded values.
    if (!fits)
        Report(ptException, QStringLiteral("TRectEx.LoadFromStream... Rechteck außerhalb des Zahlenbereichs: ") +
                                QStringLiteral("%1, %2, %3, %4").arg(FLeft).arg(FTop).arg(FRight).arg(FBottom));
    FLeft = left;
    FTop = top;
    FRight = right;
    FBottom = bottom;
    return false;
}

bool TRectEx::LoadFromStream(QIODevice& F) {
    // The base class is named because an unqualified call would end up in this override again.
    return LoadFitting([&] { return TStreamableClass::LoadFromStream(F); });
}

bool TRectEx::LoadFromXML(TXMLLib* XMLLib, TXMLNode* RootNode) {
    return LoadFitting([&] { return TStreamableClass::LoadFromXML(XMLLib, RootNode); });
}

TFontAttrs TFontAttrsEx::FontAttrsExToFontAttr() const {
    TFontAttrs attrs;
    attrs.Color = ForeColor();
    attrs.BColor = BackColor();
    attrs.Size = Size();
    attrs.Weight = Weight();
    attrs.Escapement = Escapement();
    attrs.Italic = Italic();
    attrs.UnderLine = UnderLine();
    attrs.FontName = FontName().toQString();
    attrs.Format = qint32(Format()->GetFormat());
    attrs.Transparent = Transparent();
    attrs.ExtendedInteger = 0;
    return attrs;
}

QString TFontAttrsEx::StyleToString() const {
    QString text;
    if (Weight() > 50)
        text += QStringLiteral("fett,");
    if (Italic() == 1)
        text += QStringLiteral("kursiv,");
    if (UnderLine() == 1)
        text += QStringLiteral("unterstrichen,");
    if (StrikeOut() == 1)
        text += QStringLiteral("durchgestrichen,");
    if (Escapement() > 1)
        text += QStringLiteral("Abgeschnitten,");
    // Every part brings its own comma, so the last one is cut off; on an empty text chop does
    // nothing.
    text.chop(1);
    return text;
}

QString TFontAttrsEx::DisplayString() const {
    return FontName().toQString() + u' ' + QString::number(Size()) + u' ' + StyleToString();
}

TColProp::TColProp(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FHeader(new TFontAttrsEx(this)),
      FColumn(new TFontAttrsEx(this)) {
    FHeader->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FColumn->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TColProps::TColProps(QObject* Owner) : TStreamableCollection(TItemClass::Of<TColProp>(), Owner) {}

TBackGroundBitmap::TBackGroundBitmap(QObject* Owner) : TStreamableClass(Owner), FBorder(new TRectEx(this)) {
    FBorder->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

// Setting the value it already has still lets the control's background act; only the change
// notification depends on a difference.
void TBackGroundBitmap::SetShow(bool Value) {
    applySetting(FShow, Value, TSetting::Show);
}

void TBackGroundBitmap::SetDrawStyle(TBitmapDrawStyle Value) {
    applySetting(FDrawStyle, Value, TSetting::DrawStyle);
}

void TBackGroundBitmap::SetImageMode(TImageMode Value) {
    applySetting(FImageMode, Value, TSetting::ImageMode);
}

} // namespace korvanta::graphics
