#pragma once

#include "DrawTextFormat.h"
#include "core/Color.h"
#include "core/VclEnums.h"

#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace korvanta {

class TCanvas;
class TFont;

// The font dialog of font descriptions (FontItemDraw.cpp): Font comes preset and leaves with the
// choice; false when the user cancels. The default is Qt's font dialog, which leaves the colour;
// tests put their own in. SetFontItemChooser answers the one it replaced; empty puts the default
// back.
using TFontItemChooser = std::function<bool(TFont& Font, QWidget* Owner)>;
TFontItemChooser SetFontItemChooser(TFontItemChooser Chooser);
// Qt's font dialog over Owner as a chooser: name, size and the four styles; the colour stays.
bool ChooseFontInQtDialog(TFont& Font, QWidget* Owner);

// A font description of the application's font set: colours, size in points, weight (50 normal,
// 700 bold), escapement in tenths of a degree, the three style bytes, the family name and a text
// format. Every setter stores a changed value and raises the change notification; values outside
// their range (Weight 50 to 2000, the style bytes 0 or 1) are ignored. The owned text format
// reports its changes through the item.
class TFontItem : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Weight READ Weight WRITE SetWeight)
    Q_PROPERTY(int Escapement READ Escapement WRITE SetEscapement)
    Q_PROPERTY(uchar Italic READ Italic WRITE SetItalic)
    Q_PROPERTY(uchar UnderLine READ UnderLine WRITE SetUnderLine)
    Q_PROPERTY(uchar StrikeOut READ StrikeOut WRITE SetStrikeOut)
    Q_PROPERTY(korvanta::AnsiString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(korvanta::TDrawTextFormat* Format READ Format)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(int TextCharacterExtra READ TextCharacterExtra WRITE SetTextCharacterExtra)

public:
    explicit TFontItem(QObject* AOwner = nullptr);
    ~TFontItem() override;

    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor Value) { SetField(FForeColor, Value); }
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value) { SetField(FBackColor, Value); }
    int Size() const { return FSize; }
    void SetSize(int Value) { SetField(FSize, Value); }
    int Weight() const { return FWeight; }
    void SetWeight(int Value);
    int Escapement() const { return FEscapement; }
    void SetEscapement(int Value) { SetField(FEscapement, Value); }
    uchar Italic() const { return FItalic; }
    void SetItalic(uchar Value);
    uchar UnderLine() const { return FUnderLine; }
    void SetUnderLine(uchar Value);
    uchar StrikeOut() const { return FStrikeOut; }
    void SetStrikeOut(uchar Value);
    AnsiString FontName() const { return FFontName; }
    void SetFontName(const AnsiString& Value) { SetField(FFontName, Value); }
    TDrawTextFormat* Format() const { return FFormat.get(); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { SetField(FTransparent, Value); }
    int TextCharacterExtra() const { return FTextCharacterExtra; }
    void SetTextCharacterExtra(int Value) { SetField(FTextCharacterExtra, Value); }

    // Bold above weight 50, italic, underline (no strike-out).
    vcl::TFontStyles GetStyle() const;
    // Italic and underline from the set, weight 700 with bold else 50; no change notification.
    void SetStyle(vcl::TFontStyles Value);
    // Name, size and colour into the font, its style from empty: the three style bytes, bold from
    // weight 700 on. Nothing for null.
    void ToFont(TFont* aFont) const;
    // "Times New Roman (8)".
    AnsiString DisplayText() const;
    // The style a platform font gets: the three style bytes, bold from weight 700 on.
    vcl::TFontStyles FontStyles() const;

    // The font dialog over Owner, preset with this description (bold above weight 50); OK takes
    // name, size, colour and the style bytes back (weight 700 with bold, else 50) and raises one
    // change notification (FontItemDraw.cpp).
    bool OpenDialog(QWidget* Owner = nullptr);
    // Makes the canvas draw with this description until DestroyFont: the font (for a printer the
    // size times PrintFac and the escapement negated; the height is the size times XStretch,
    // rounded half to even), ForeColor as text colour, BackColor behind the text unless
    // Transparent. At most two calls may be open; a third beeps and does nothing. DestroyFont
    // gives the canvas back what the first open call found.
    void MakeFont(TCanvas* Dc, double XStretch, double YStretch, bool ToPrinter, double PrintFac);
    void DestroyFont();

private:
    TColor FForeColor = 0;
    TColor FBackColor = 0xFFFFFF;
    int FSize = 8;
    int FWeight = 50;
    int FEscapement = 0;
    uchar FItalic = 0;
    uchar FUnderLine = 0;
    uchar FStrikeOut = 0;
    AnsiString FFontName = AnsiString("Times New Roman");
    std::unique_ptr<TDrawTextFormat> FFormat;
    bool FTransparent = true;
    int FTextCharacterExtra = 0;
    // What the first open MakeFont found on the canvas, for DestroyFont.
    QPointer<TCanvas> FDc;
    std::unique_ptr<TFont> FSavedFont;
    TColor FSavedBrushColor = 0;
    vcl::TBrushStyle FSavedBrushStyle = vcl::TBrushStyle::bsSolid;
    int FMakeFontCount = 0;
};

} // namespace korvanta
