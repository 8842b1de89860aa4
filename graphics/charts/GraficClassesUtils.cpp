#include "charts/GraficClassesUtils.h"

namespace korvanta::graphics {

double PrinterFontFactor = 0;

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
