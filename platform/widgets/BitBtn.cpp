/*
 * Fills in a button from a table of kinds that holds the caption, modal result and picture name.
 * SetKind reads the row through the static Kind functions and passes the values to the ordinary
 * setters of TButton and ButtonGlyph, so nothing ties those properties to the kind afterwards.
 */
#include "widgets/BitBtn.h"

#include <QImageReader>

namespace korvanta {

namespace {

struct BitBtnKindInfo {
    const char16_t* Caption;
    int ModalResult;
    const char* Resource;
};

// By kind, bkCustom first; modal results as the forms' mrOk (1) ... mrAll (12).
constexpr BitBtnKindInfo bitBtnKinds[] = {
    {u"", 0, nullptr},
    {u"OK", 1, "BBOK"},
    {u"Abbrechen", 2, "BBCANCEL"},
    {u"&Hilfe", 0, "BBHELP"},
    {u"&Ja", 6, "BBYES"},
    {u"&Nein", 7, "BBNO"},
    {u"&Schließen", 0, "BBCLOSE"},
    {u"Abbrechen", 3, "BBABORT"},
    {u"&Wiederholen", 4, "BBRETRY"},
    {u"&Ignorieren", 5, "BBIGNORE"},
    {u"&Alle", 12, "BBALL"},
};

// A value outside the table falls back to row 0, the custom kind without caption, result or
// picture.
const BitBtnKindInfo& bitBtnKind(vcl::TBitBtnKind Kind) {
    const int index = int(Kind);
    return bitBtnKinds[index >= 0 && index < int(std::size(bitBtnKinds)) ? index : 0];
}

} // namespace

TBitBtn::TBitBtn(ComponentCore* Owner) : TButton(Owner), ButtonGlyph(static_cast<QPushButton&>(*this)) {}

QString TBitBtn::KindCaption(vcl::TBitBtnKind Kind) {
    return QString::fromUtf16(bitBtnKind(Kind).Caption);
}

int TBitBtn::KindModalResult(vcl::TBitBtnKind Kind) {
    return bitBtnKind(Kind).ModalResult;
}

QImage TBitBtn::KindGlyph(vcl::TBitBtnKind Kind) {
    const char* resource = bitBtnKind(Kind).Resource;
    if (!resource)
        return {};
    // Read once per kind: the pictures never change while the program runs.
    static QImage cache[std::size(bitBtnKinds)];
    // Needs no range check: a kind outside the table got row 0 above, whose null resource has
    // already returned.
    QImage& image = cache[int(Kind)];
    if (image.isNull())
        image = QImageReader(QStringLiteral(":/korvanta/bitbtn/%1.bmp").arg(QLatin1String(resource))).read();
    return image;
}

void TBitBtn::SetKind(vcl::TBitBtnKind Value) {
    m_Kind = Value;
    if (Value == vcl::TBitBtnKind::bkCustom)
        return;
    SetText(KindCaption(Value));
    SetModalResult(KindModalResult(Value));
    // Both flags are written for any kind but bkCustom, so going from bkOK to bkCancel also clears
    // Default.
    SetDefault(Value == vcl::TBitBtnKind::bkOK || Value == vcl::TBitBtnKind::bkYes);
    SetCancel(Value == vcl::TBitBtnKind::bkCancel || Value == vcl::TBitBtnKind::bkNo);
    TBitmap glyph;
    glyph.SetImage(KindGlyph(Value));
    // The pictures lie on fuchsia, their bottom-left colour.
    glyph.SetTransparent(true);
    // The bitmap is assigned to the button's own glyph, so the local one may end with this call.
    SetGlyph(&glyph);
    SetNumGlyphs(1);
}

} // namespace korvanta
