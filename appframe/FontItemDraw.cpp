#include "FontItem.h"

#include "core/Font.h"
#include "drawing/Brush.h"
#include "drawing/Canvas.h"
#include "drawing/FontConvert.h"
#include "text/BaseUtils.h"

#include <QFontDialog>

#include <cmath>

namespace korvanta {

bool TFontItem::OpenDialog() {
    TFont font;
    ToFont(&font);
    if (FWeight > 50)
        font.SetStyle(font.Style() | vcl::TFontStyle::fsBold);
    bool ok = false;
    // Qt's font dialog has no colour: the description keeps its ForeColor.
    const QFont chosen = QFontDialog::getFont(&ok, ToQFont(font));
    if (!ok)
        return false;
    FFontName = AnsiString(chosen.family());
    if (chosen.pointSize() > 0)
        FSize = chosen.pointSize();
    FItalic = chosen.italic() ? 1 : 0;
    FUnderLine = chosen.underline() ? 1 : 0;
    FStrikeOut = chosen.strikeOut() ? 1 : 0;
    FWeight = chosen.bold() ? 700 : 50;
    Change();
    return true;
}

void TFontItem::MakeFont(TCanvas* Dc, double XStretch, double YStretch, bool ToPrinter, double PrintFac) {
    Q_UNUSED(YStretch);
    if (!Dc)
        return;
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
    if (FDc && FSavedFont) {
        FDc->Font()->Assign(*FSavedFont);
        FDc->Brush()->SetColor(FSavedBrushColor);
        FDc->Brush()->SetStyle(FSavedBrushStyle);
    }
    FDc = nullptr;
    FSavedFont.reset();
}

} // namespace korvanta
