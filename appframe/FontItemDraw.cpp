/*
 * Lets the user choose the font of a description and applies that description to a canvas.
 * OpenDialog hands a temporary font to a replaceable chooser and takes the result back only on
 * acceptance. MakeFont and DestroyFont form a counted pair: the first open call saves the canvas's
 * font and brush, the last close restores them. Only the first call's canvas is remembered, so a
 * nested call has to use the same one.
 */
#include "FontItem.h"

#include "core/Font.h"
#include "drawing/Brush.h"
#include "drawing/Canvas.h"
#include "drawing/FontConvert.h"
#include "text/BaseUtils.h"

#include <QFontDialog>

#include <cmath>
#include <utility>

namespace korvanta {

bool ChooseFontInQtDialog(TFont& Font, QWidget* Owner) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, ToQFont(Font), Owner);
    if (!ok)
        return false;
    Font.SetName(chosen.family());
    // Qt gives -1 for a font whose size was set in pixels; the old size then stays.
    if (chosen.pointSize() > 0)
        Font.SetSize(chosen.pointSize());
    vcl::TFontStyles style;
    style.setFlag(vcl::TFontStyle::fsBold, chosen.bold());
    style.setFlag(vcl::TFontStyle::fsItalic, chosen.italic());
    style.setFlag(vcl::TFontStyle::fsUnderline, chosen.underline());
    style.setFlag(vcl::TFontStyle::fsStrikeOut, chosen.strikeOut());
    Font.SetStyle(style);
    return true;
}

namespace {

TFontItemChooser& fontItemChooserSlot() {
    static TFontItemChooser chooser = ChooseFontInQtDialog;
    return chooser;
}

} // namespace

TFontItemChooser SetFontItemChooser(TFontItemChooser Chooser) {
    if (!Chooser)
        Chooser = ChooseFontInQtDialog;
    return std::exchange(fontItemChooserSlot(), std::move(Chooser));
}

bool TFontItem::OpenDialog(QWidget* Owner) {
    TFont font;
    ToFont(&font);
    // ToFont sets bold only from 700, so a weight of 600 needs this to show as bold. Accepting the
    // dialog unchanged then stores 700.
    if (FWeight > 50)
        font.SetStyle(font.Style() | vcl::TFontStyle::fsBold);
    if (!fontItemChooserSlot()(font, Owner))
        return false;
    // The fields are written directly, not through the setters, so that the single Change below
    // covers them all.
    FFontName = AnsiString(font.Name());
    FSize = font.Size();
    FForeColor = font.Color();
    const vcl::TFontStyles style = font.Style();
    FItalic = style.testFlag(vcl::TFontStyle::fsItalic) ? 1 : 0;
    FUnderLine = style.testFlag(vcl::TFontStyle::fsUnderline) ? 1 : 0;
    FStrikeOut = style.testFlag(vcl::TFontStyle::fsStrikeOut) ? 1 : 0;
    FWeight = style.testFlag(vcl::TFontStyle::fsBold) ? 700 : 50;
    Change();
    return true;
}

void TFontItem::MakeFont(TCanvas* Dc, double XStretch, double YStretch, bool ToPrinter, double PrintFac) {
    Q_UNUSED(YStretch);
    if (!Dc)
        return;
    // Tested before the count rises: a refused call is not counted and must not be paired with a
    // DestroyFont.
    if (FMakeFontCount >= 2) {
        SignalBeep();
        return;
    }
    if (FMakeFontCount++ == 0) {
        FDc = Dc;
        FSavedFont = std::make_unique<TFont>();
        FSavedFont->Assign(*Dc->Font());
        FSavedBrushColor = Dc->Brush()->Color();
        FSavedBrushStyle = Dc->Brush()->Style();
    }
    int size = FSize;
    int escapement = FEscapement;
    if (ToPrinter) {
        // Printing rounds twice: size 8 with PrintFac 1.25 gives 10, and XStretch 1.25 then turns
        // 12.5 into a height of 12.
        size = int(std::nearbyint(FSize * PrintFac));
        escapement = -escapement;
    }
    TFont font;
    font.SetName(FFontName.toQString());
    // A positive height is the character cell's, as the size given to the system's font call was.
    font.SetHeight(int(std::nearbyint(size * XStretch)));
    font.SetOrientation(escapement);
    font.SetStyle(FontStyles());
    font.SetColor(FForeColor);
    Dc->Font()->Assign(font);
    Dc->Brush()->SetColor(FBackColor);
    Dc->Brush()->SetStyle(FTransparent ? vcl::TBrushStyle::bsClear : vcl::TBrushStyle::bsSolid);
}

void TFontItem::DestroyFont() {
    if (FMakeFontCount <= 0)
        return;
    if (--FMakeFontCount > 0)
        return;
    // FDc becomes null when the canvas is destroyed in between; the saved state is then just
    // dropped.
    if (FDc && FSavedFont) {
        FDc->Font()->Assign(*FSavedFont);
        FDc->Brush()->SetColor(FSavedBrushColor);
        FDc->Brush()->SetStyle(FSavedBrushStyle);
    }
    FDc = nullptr;
    FSavedFont.reset();
}

} // namespace korvanta
