#pragma once

#include "core/Color.h"
#include "core/Font.h"
#include "core/VclEnums.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QStringList>

// The drawing attributes that the graphic objects of both models own and store as nested objects:
// border, fill, rounded corners, fonts and texts, and the freehand pen. Colours are colour values
// (0x00BBGGRR), turned into pixels only when drawn; every Alpha is a transparency percentage (0
// opaque, 100 invisible), turned into an alpha byte by TransparencyToAlpha. Setters store a
// changed value and raise OnChange; the owning object wires OnChange to its own change handling.
// What draws them lives in the display library (GR32Help.h).
namespace korvanta {

class TBitmap32;

namespace GR32HelpEnums {
Q_NAMESPACE

enum class TGradientDirection { gdLeftToRight, gdRightToLeft, gdTopToBottom, gdBottomToTop };
Q_ENUM_NS(TGradientDirection)

// Text generated in place of the lines (page numbers, date and time).
enum class TAutoText {
    AutoTextNone,
    AutoTextSeiteX,
    AutoTextSeiteXvonY,
    AutoTextDate,
    AutoTextTime,
    AutoTextDateTime
};
Q_ENUM_NS(TAutoText)

enum class TVAlignment { vaTop, vaCenter, vaBottom };
Q_ENUM_NS(TVAlignment)

} // namespace GR32HelpEnums
using GR32HelpEnums::TAutoText;
using GR32HelpEnums::TGradientDirection;
using GR32HelpEnums::TVAlignment;

// The alpha byte of a transparency percentage: the percentage clamped to 0..100 (below 0 and NaN
// count as 0), then 255 - p x 255 / 100 rounded, halves to even (50 gives 128).
int TransparencyToAlpha(double Transparency);

class TBorder : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Alpha READ Alpha WRITE SetAlpha)
    // The width in pixels: the number of nested rings or frames.
    Q_PROPERTY(int Staerke READ Staerke WRITE SetStaerke)
    Q_PROPERTY(bool WantDraw READ WantDraw WRITE SetWantDraw)

    KORVANTA_STORED_FIELD(TColor, Color, 0x008000)
    KORVANTA_STORED_FIELD(int, Alpha, 0)
    KORVANTA_STORED_FIELD(int, Staerke, 1)
    KORVANTA_STORED_FIELD(bool, WantDraw, false)

public:
    using TStreamableClass::TStreamableClass;
};

class TFlaeche : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Alpha READ Alpha WRITE SetAlpha)
    Q_PROPERTY(bool WantFill READ WantFill WRITE SetWantFill)

    KORVANTA_STORED_FIELD(TColor, Color, 0x008000)
    KORVANTA_STORED_FIELD(int, Alpha, 0)
    KORVANTA_STORED_FIELD(bool, WantFill, false)

public:
    using TStreamableClass::TStreamableClass;
};

// Rounded corners; each corner can be kept square.
class TAbrunden : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool IgnoreLeftTop READ IgnoreLeftTop WRITE SetIgnoreLeftTop)
    Q_PROPERTY(bool IgnoreRightTop READ IgnoreRightTop WRITE SetIgnoreRightTop)
    Q_PROPERTY(bool IgnoreRightBottom READ IgnoreRightBottom WRITE SetIgnoreRightBottom)
    Q_PROPERTY(bool IgnoreLeftBottom READ IgnoreLeftBottom WRITE SetIgnoreLeftBottom)

    KORVANTA_STORED_FIELD(bool, Active, false)
    KORVANTA_STORED_FIELD(bool, IgnoreLeftTop, false)
    KORVANTA_STORED_FIELD(bool, IgnoreRightTop, false)
    KORVANTA_STORED_FIELD(bool, IgnoreRightBottom, false)
    KORVANTA_STORED_FIELD(bool, IgnoreLeftBottom, false)

public:
    using TStreamableClass::TStreamableClass;
};

// A font as stored data.
class TFontClass : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Alpha READ Alpha WRITE SetAlpha)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(bool Bold READ Bold WRITE SetBold)
    Q_PROPERTY(bool Italic READ Italic WRITE SetItalic)
    Q_PROPERTY(bool Underline READ Underline WRITE SetUnderline)
    Q_PROPERTY(bool StrikeOut READ StrikeOut WRITE SetStrikeOut)

    KORVANTA_STORED_FIELD(TColor, Color, 0)
    KORVANTA_STORED_FIELD(int, Alpha, 0)
    KORVANTA_STORED_FIELD(int, Size, 12)
    KORVANTA_STORED_FIELD(AnsiString, Name, AnsiString("Calibri"))
    KORVANTA_STORED_FIELD(bool, Bold, false)
    KORVANTA_STORED_FIELD(bool, Italic, false)
    KORVANTA_STORED_FIELD(bool, Underline, false)
    KORVANTA_STORED_FIELD(bool, StrikeOut, false)

public:
    using TStreamableClass::TStreamableClass;

    // The four style flags from FontStyle, without change notification.
    void FontStyleToSelf(vcl::TFontStyles FontStyle);
};

// The text of the print layout's objects: lines, placement and a stored font (size 28).
class TText : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int XOffset READ XOffset WRITE SetXOffset)
    Q_PROPERTY(int YOffset READ YOffset WRITE SetYOffset)
    Q_PROPERTY(int RenderLevel READ RenderLevel WRITE SetRenderLevel)
    Q_PROPERTY(korvanta::TFontClass* FontClass READ FontClass)
    Q_PROPERTY(korvanta::GR32HelpEnums::TAutoText AutoText READ AutoText WRITE SetAutoText)
    Q_PROPERTY(korvanta::GR32HelpEnums::TVAlignment VAlignment READ VAlignment WRITE SetVAlignment)

    KORVANTA_STORED_FIELD(QStringList, Lines, {})
    KORVANTA_STORED_FIELD(vcl::TAlignment, Alignment, vcl::TAlignment::taLeftJustify)
    KORVANTA_STORED_FIELD(int, XOffset, 0)
    KORVANTA_STORED_FIELD(int, YOffset, 0)
    KORVANTA_STORED_FIELD(int, RenderLevel, 0)
    KORVANTA_STORED_FIELD(TAutoText, AutoText, TAutoText::AutoTextNone)
    KORVANTA_STORED_FIELD(TVAlignment, VAlignment, TVAlignment::vaTop)

public:
    explicit TText(QObject* Owner = nullptr);

    // Owned; its changes are the text's.
    TFontClass* FontClass() const { return FFontClass; }

    // Only counted: notifications are not held back.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }

private:
    TFontClass* FFontClass;
    int FUpdateCount = 0;
};

// The text of the older graphic objects. Its font ("Calibri" 10, black) is published but not
// stored: a loaded text has that font with the stored Color.
class TTextAlt : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Alpha READ Alpha WRITE SetAlpha)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int XOffset READ XOffset WRITE SetXOffset)
    Q_PROPERTY(int YOffset READ YOffset WRITE SetYOffset)
    Q_PROPERTY(int RenderLevel READ RenderLevel WRITE SetRenderLevel)
    Q_PROPERTY(korvanta::TFont* Font READ Font)

    KORVANTA_STORED_FIELD(int, Alpha, 0)
    KORVANTA_STORED_FIELD(vcl::TAlignment, Alignment, vcl::TAlignment::taLeftJustify)
    KORVANTA_STORED_FIELD(int, XOffset, 0)
    KORVANTA_STORED_FIELD(int, YOffset, 0)
    KORVANTA_STORED_FIELD(int, RenderLevel, 0)

public:
    explicit TTextAlt(QObject* Owner = nullptr);

    QStringList Lines() const { return FLines; }
    // Takes the lines and notifies only when the whole text differs.
    void SetLines(const QStringList& Value);
    TColor Color() const { return FColor; }
    // The font takes the colour too.
    void SetColor(const TColor& Value);
    // Owned.
    TFont* Font() const { return FFont; }

    // Only counted: notifications are not held back.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }

private:
    QStringList FLines;
    TColor FColor = 0;
    TFont* FFont;
    int FUpdateCount = 0;
};

class TPointItem : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int X READ X WRITE SetX)
    Q_PROPERTY(int Y READ Y WRITE SetY)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Alpha READ Alpha WRITE SetAlpha)

    KORVANTA_STORED_FIELD(int, X, 0)
    KORVANTA_STORED_FIELD(int, Y, 0)
    KORVANTA_STORED_FIELD(TColor, Color, 0)
    KORVANTA_STORED_FIELD(int, Alpha, 0)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;
};

class TStift;

// The points of a pen path in drawing order. Add and Delete notify once each.
class TPointItems : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TPointItems(TStift* Owner = nullptr);

    TStift* Owner() const { return FOwner; }
    TPointItem* Items(int Index) const {
        return static_cast<TPointItem*>(TStreamableCollection::Items(Index));
    }
    TPointItem* Add() { return static_cast<TPointItem*>(TStreamableCollection::Add()); }

private:
    TStift* FOwner;
};

// A freehand pen path: single pixels in each point's colour, or (PunkteVerbinden) a polyline in
// the pen's colour. Changes of the points are the pen's.
class TStift : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Alpha READ Alpha WRITE SetAlpha)
    Q_PROPERTY(korvanta::TPointItems* PointItems READ PointItems)
    Q_PROPERTY(bool PunkteVerbinden READ PunkteVerbinden WRITE SetPunkteVerbinden)
    Q_PROPERTY(bool Antialiased READ Antialiased WRITE SetAntialiased)

    KORVANTA_STORED_FIELD(TColor, Color, 0)
    KORVANTA_STORED_FIELD(int, Alpha, 0)
    KORVANTA_STORED_FIELD(bool, PunkteVerbinden, false)
    KORVANTA_STORED_FIELD(bool, Antialiased, false)

public:
    explicit TStift(QObject* Owner = nullptr);

    // Owned.
    TPointItems* PointItems() const { return FPointItems; }

    // Appends a point with these values; one notification, after the values are set.
    void NewPoint(int X, int Y, TColor Color, int Alpha);
    // Every point moved, without notification.
    void OffsetPoints(int DeltaX, int DeltaY);
    // In the display library (GR32Help.cpp). A failure is reported ("TStift.Draw... ").
    void Draw(TBitmap32& Bitmap) const;

    // Only counted: notifications are not held back.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }

private:
    TPointItems* FPointItems;
    int FUpdateCount = 0;
};

} // namespace korvanta
