/*
 * Chooses Qt fonts for stored Windows face names. One static table gives the kind of a known face
 * and its replacement families, and fills Qt's substitution table. FaceFont puts the substitutions
 * in place before it makes a font, then adds a style hint by kind; ToQFont builds on it and adds
 * the pixel size and style flags of a TFont. A name the table lacks is sorted by the words inside
 * it, and then only the style hint steers the fallback.
 */
#include "drawing/FontConvert.h"

#include <cstdlib>

namespace korvanta {

namespace {

// Metric-compatible Liberation faces where Debian ships them (fonts-liberation2), DejaVu behind
// them (fonts-dejavu-core) for a machine without. Verdana is DejaVu's own model, wide as it.
const QStringList& fontFamiliesSans() {
    static const QStringList families{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    return families;
}
const QStringList& fontFamiliesWide() {
    static const QStringList families{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
    return families;
}
const QStringList& fontFamiliesSerif() {
    static const QStringList families{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    return families;
}
const QStringList& fontFamiliesMono() {
    static const QStringList families{QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    return families;
}

// Families is a function rather than a list, so the table holds nothing but constants and each
// QStringList is built on first use, whatever the order in which static objects are set up.
struct TFaceName {
    const char16_t* Name;
    TFontKind Kind;
    const QStringList& (*Families)();
};

// The Windows faces that stored settings, forms and layouts name; matched without regard to case,
// as Windows does ("Ms Sans Serif").
const TFaceName fontFaceNames[] = {
    {u"Tahoma", TFontKind::Sans, fontFamiliesSans},
    {u"MS Sans Serif", TFontKind::Sans, fontFamiliesSans},
    {u"Microsoft Sans Serif", TFontKind::Sans, fontFamiliesSans},
    {u"MS Shell Dlg", TFontKind::Sans, fontFamiliesSans},
    {u"MS Shell Dlg 2", TFontKind::Sans, fontFamiliesSans},
    {u"Segoe UI", TFontKind::Sans, fontFamiliesSans},
    {u"Arial", TFontKind::Sans, fontFamiliesSans},
    {u"Helvetica", TFontKind::Sans, fontFamiliesSans},
    {u"Calibri", TFontKind::Sans, fontFamiliesSans},
    {u"Verdana", TFontKind::Sans, fontFamiliesWide},
    {u"Times New Roman", TFontKind::Serif, fontFamiliesSerif},
    {u"Times", TFontKind::Serif, fontFamiliesSerif},
    {u"MS Serif", TFontKind::Serif, fontFamiliesSerif},
    {u"Courier New", TFontKind::Mono, fontFamiliesMono},
    {u"Courier", TFontKind::Mono, fontFamiliesMono},
    {u"Lucida Console", TFontKind::Mono, fontFamiliesMono},
    {u"Consolas", TFontKind::Mono, fontFamiliesMono},
};

// Compares the whole trimmed name, so "Arial Black" does not match "Arial". The result points into
// the static table and stays valid; nullptr means no entry.
const TFaceName* fontFaceName(const QString& FaceName) {
    const QString name = FaceName.trimmed();
    for (const TFaceName& face : fontFaceNames)
        if (name.compare(QStringView(face.Name), Qt::CaseInsensitive) == 0)
            return &face;
    return nullptr;
}

bool fontNameHas(const QString& FaceName, const char16_t* Word) {
    return FaceName.contains(QStringView(Word), Qt::CaseInsensitive);
}

QFont::StyleHint fontStyleHint(TFontKind Kind) {
    switch (Kind) {
    case TFontKind::Serif:
        return QFont::Serif;
    case TFontKind::Mono:
        return QFont::Monospace;
    case TFontKind::Sans:
        break;
    }
    return QFont::SansSerif;
}

} // namespace

TFontKind FontKindOf(const QString& FaceName) {
    if (const TFaceName* face = fontFaceName(FaceName))
        return face->Kind;
    // The order of the tests matters: "DejaVu Sans Mono" is mono because this test comes before
    // the one for "Sans". Below, the "Sans" test keeps a name such as "MS Reference Sans Serif"
    // from counting as serif.
    if (fontNameHas(FaceName, u"Courier") || fontNameHas(FaceName, u"Mono") ||
        fontNameHas(FaceName, u"Console"))
        return TFontKind::Mono;
    if (!fontNameHas(FaceName, u"Sans") &&
        (fontNameHas(FaceName, u"Times") || fontNameHas(FaceName, u"Roman") ||
         fontNameHas(FaceName, u"Serif")))
        return TFontKind::Serif;
    return TFontKind::Sans;
}

QStringList FontFamiliesOf(const QString& FaceName) {
    const TFaceName* face = fontFaceName(FaceName);
    return face ? face->Families() : QStringList();
}

void InstallFontSubstitutions() {
    // The language runs the initialiser of a local static once, even when first calls overlap, so
    // the families are not inserted again for each font made.
    static const bool installed = [] {
        for (const TFaceName& face : fontFaceNames)
            QFont::insertSubstitutions(QString::fromUtf16(face.Name), face.Families());
        return true;
    }();
    Q_UNUSED(installed)
}

QFont FaceFont(const QString& FaceName, int PointSize) {
    InstallFontSubstitutions();
    QFont font(FaceName);
    font.setStyleHint(fontStyleHint(FontKindOf(FaceName)));
    // Qt accepts only point sizes above 0, so the default argument 0 leaves the font at Qt's
    // default size.
    if (PointSize > 0)
        font.setPointSize(PointSize);
    return font;
}

QFont ToQFont(const TFont& Font) {
    using vcl::TFontStyle;
    // No point size is passed, as a pixel size set below would replace it. Heights -11 and 11 both
    // give 11 pixels.
    QFont font = FaceFont(Font.Name());
    // A negative height is the em height, which is what Qt's pixel size means; a positive one (the
    // cell height) is taken as it is; 0 asks for the default size.
    if (Font.Height() != 0)
        font.setPixelSize(std::abs(Font.Height()));
    font.setBold(Font.Style().testFlag(TFontStyle::fsBold));
    font.setItalic(Font.Style().testFlag(TFontStyle::fsItalic));
    font.setUnderline(Font.Style().testFlag(TFontStyle::fsUnderline));
    font.setStrikeOut(Font.Style().testFlag(TFontStyle::fsStrikeOut));
    font.setFixedPitch(Font.Pitch() == vcl::TFontPitch::fpFixed);
    return font;
}

} // namespace korvanta
