#pragma once

#include "core/Color.h"
#include "core/GraphicsObject.h"
#include "core/VclEnums.h"

#include <QString>

namespace korvanta {

// A font as the class library described one: family name, size, colour, style. A control, a
// canvas or a text description owns one; its OnChange tells the owner to apply it. Size (points)
// and Height (pixels; negative: the character height without internal leading) are one value at a
// fixed 96 pixels per inch, converted with the platform's MulDiv rounding (halves away from zero):
// Size 10 is Height -13, Size 8 Height -11. A new font is "Tahoma" 8, clWindowText.
//
//   font.SetStyle(font.Style() | vcl::TFontStyle::fsBold);   // OnChange once
//   label->Font()->Assign(font);                              // OnChange once
class TFont : public TGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(int Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(korvanta::vcl::TFontPitch Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(korvanta::vcl::TFontStyles Style READ Style WRITE SetStyle)
    Q_PROPERTY(int PixelsPerInch READ PixelsPerInch STORED false)
    Q_CLASSINFO("korvanta.events", "OnChange")

public:
    static constexpr int kPixelsPerInch = 96;
    // The character set "as the system's default".
    static constexpr int DEFAULT_CHARSET = 1;

    explicit TFont(QObject* Parent = nullptr);

    // Takes every value of Source; OnChange once.
    void Assign(const TFont& Source);

    int Charset() const { return FCharset; }
    void SetCharset(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    QString Name() const { return FName; }
    // An empty name is ignored: a font always has a family.
    void SetName(const QString& Value);
    int Orientation() const { return FOrientation; }
    void SetOrientation(int Value);
    vcl::TFontPitch Pitch() const { return FPitch; }
    void SetPitch(vcl::TFontPitch Value);
    int Size() const;
    void SetSize(int Value);
    vcl::TFontStyles Style() const { return FStyle; }
    void SetStyle(vcl::TFontStyles Value);
    int PixelsPerInch() const { return kPixelsPerInch; }

private:
    int FCharset = DEFAULT_CHARSET;
    TColor FColor = clWindowText;
    int FHeight = -11;
    QString FName = QStringLiteral("Tahoma");
    int FOrientation = 0;
    vcl::TFontPitch FPitch = vcl::TFontPitch::fpDefault;
    vcl::TFontStyles FStyle;
};

} // namespace korvanta
