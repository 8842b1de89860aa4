#pragma once

#include "FontItem.h"
#include "core/VclEnums.h"
#include "runtime/GlobalDefines.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <cstdint>

class QWidget;

// Drawing settings kept as small stored values: rectangles, pens, fonts, column settings and
// background pictures. What draws (pens, fonts and pictures on a device context, the font dialog,
// the picture behind a window control) is built into the display library
// (GraficClassesUtilsDraw.cpp, BackGroundImage.h).
namespace korvanta {
class ControlCore;
class TBitmap;
class TCanvas;
class TPen;
class TFont;
} // namespace korvanta

namespace korvanta::graphics {
class TBackGroundImage;

namespace GraficClassesUtils {
Q_NAMESPACE

// Where a background picture goes: at the border's top-left corner, stretched, centred or tiled.
enum class TBitmapDrawStyle { bdsNone, bdsStretch, bdsCenter, bdsFill };
Q_ENUM_NS(TBitmapDrawStyle)

// imBitmap draws on the painter given; imImage into a picture control behind the other children.
enum class TImageMode { imBitmap, imImage };
Q_ENUM_NS(TImageMode)

} // namespace GraficClassesUtils
// The enumerations alone: the namespace's meta object would clash with the chart enumerations'.
using GraficClassesUtils::TBitmapDrawStyle;
using GraficClassesUtils::TImageMode;

// A rectangle whose Width and Height follow from its edges; setting them moves Right or Bottom.
// Stored rectangles come from outside: a Width or Height that would put an edge beyond 32 bits
// raises EPropertyError, and a load that leaves a width or height beyond 32 bits fails with a
// report and keeps the edges the rectangle had. Width and Height of edges set further apart by
// code read as the nearest 32-bit value.
class TRectEx : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Right READ Right WRITE SetRight)
    Q_PROPERTY(int Bottom READ Bottom WRITE SetBottom)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

    KORVANTA_STORED_FIELD(int, Left, 0)
    KORVANTA_STORED_FIELD(int, Top, 0)
    KORVANTA_STORED_FIELD(int, Right, 0)
    KORVANTA_STORED_FIELD(int, Bottom, 0)

public:
    using TStreamableClass::TStreamableClass;

    int Width() const;
    void SetWidth(int Value);
    int Height() const;
    void SetHeight(int Value);

    bool LoadFromStream(QIODevice& F) override;
    bool LoadFromXML(TXMLLib* XMLLib, TXMLNode* RootNode) override;

private:
    // Load, then the check that the edges make a 32-bit width and height.
    template <typename Load> bool LoadFitting(Load DoLoad);
};

// The factor font sizes are multiplied by when fonts are made for a printer; 0 until the print
// templates set it (2.6) before they print.
extern double PrinterFontFactor;

// A pen: colour, style, width. MakePen and DestroyPen come in pairs around drawing on a device
// context; only the outermost pair makes and deletes a pen.
class TLine : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(korvanta::vcl::TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

    KORVANTA_STORED_FIELD(TColor, Color, 0)
    KORVANTA_STORED_FIELD(vcl::TPenStyle, Style, vcl::TPenStyle::psSolid)
    KORVANTA_STORED_FIELD(int, Width, 1)

public:
    using TStreamableClass::TStreamableClass;

    // Counts the call; the first open one makes a pen of Style and Color, Width wide (Width times
    // XStretch, rounded, when ToPrinter and ZoomPenWidth), on the canvas that DC names and keeps
    // the pen it replaced. An unknown DC draws nothing. YStretch is not used.
    void MakePen(std::uint32_t DC, bool ToPrinter, double XStretch, double YStretch, bool ZoomPenWidth);
    // Gives the canvas back the pen the make found; the made one is gone with it.
    void DestroyPen();

private:
    QPointer<TCanvas> FDC;
    // The pen the make replaced (a child, so it goes with the line when no destroy follows).
    TPen* FOldPen = nullptr;
    int FMakeCount = 0;
};

// Font attributes for text drawn on a device context: the font description of the application's
// font set (ranges, style bits, making and restoring with its two-call limit, the dialog), made
// for the printer with PrinterFontFactor, with the texts the print templates show.
class TFontAttrsEx : public TFontItem {
    Q_OBJECT

public:
    using TFontItem::TFontItem;

    // On the canvas that Dc names (an unknown number draws nothing); the printer's size is Size
    // times PrinterFontFactor. YStretch is not used.
    void MakeFont(std::uint32_t Dc, double XStretch, double YStretch, bool ToPrinter);
    using TFontItem::DestroyFont;
    // The font dialog over Owner (FontItemDraw.cpp).
    bool OpenDialog(QWidget* Owner = nullptr) { return TFontItem::OpenDialog(Owner); }
    void FontAttrsExToFont(TFont* aFont) const { ToFont(aFont); }
    TFontAttrs FontAttrsExToFontAttr() const;
    // "fett,kursiv,unterstrichen,durchgestrichen,Abgeschnitten" as far as they apply, without the
    // last comma.
    QString StyleToString() const;
    // "Times New Roman 8 fett".
    QString DisplayString() const;
};

// The settings of one column: header and column fonts, width, shown.
class TColProp : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TFontAttrsEx* Header READ Header)
    Q_PROPERTY(korvanta::graphics::TFontAttrsEx* Column READ Column)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool Show READ Show WRITE SetShow)

    KORVANTA_STORED_FIELD(int, Width, 0)
    KORVANTA_STORED_FIELD(bool, Show, false)

public:
    explicit TColProp(TSortableCollection* Collection = nullptr);

    // Owned; their changes are the item's.
    TFontAttrsEx* Header() const { return FHeader; }
    TFontAttrsEx* Column() const { return FColumn; }

private:
    TFontAttrsEx* FHeader;
    TFontAttrsEx* FColumn;
};

class TColProps : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TColProps(QObject* Owner = nullptr);

    TColProp* Items(int Index) const { return static_cast<TColProp*>(TStreamableCollection::Items(Index)); }
    TColProp* Add() { return static_cast<TColProp*>(TStreamableCollection::Add()); }
};

// A window control's background picture: the stored settings here, the picture and its drawing in
// the display library. It draws only for a window control that owns it, which makes it as a
// TControlBackGround (BackGroundImage.h) so that its setters act; a background owned by anything
// else (the panel's property holder keeps one) draws nothing and makes no image control. The picture (Bitmap)
// and the target of DrawToConcatBitmap are neither stored nor published: the stream carries no bitmaps, and
// the model has no picture type.
class TBackGroundBitmap : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool Show READ Show WRITE SetShow)
    Q_PROPERTY(korvanta::graphics::TRectEx* Border READ Border)
    Q_PROPERTY(
        korvanta::graphics::GraficClassesUtils::TBitmapDrawStyle DrawStyle READ DrawStyle WRITE SetDrawStyle)
    Q_PROPERTY(bool UseConcatBitmap READ UseConcatBitmap WRITE SetUseConcatBitmap)
    Q_PROPERTY(korvanta::graphics::GraficClassesUtils::TImageMode ImageMode READ ImageMode WRITE SetImageMode)

    // Stored; nothing reads it.
    KORVANTA_STORED_FIELD(bool, UseConcatBitmap, false)

public:
    explicit TBackGroundBitmap(QObject* Owner = nullptr);

    bool Show() const { return FShow; }
    // Shown: the image control is made and the picture drawn; hidden: the image control goes.
    void SetShow(bool Value);
    TBitmapDrawStyle DrawStyle() const { return FDrawStyle; }
    // The image control is made again and the picture drawn.
    void SetDrawStyle(TBitmapDrawStyle Value);
    TImageMode ImageMode() const { return FImageMode; }
    // imImage makes the image control.
    void SetImageMode(TImageMode Value);
    // Distances kept free at the four sides; owned, its changes are the background's.
    TRectEx* Border() const { return FBorder; }

    // The display library from here on (GraficClassesUtilsDraw.cpp).
    // Shown, with a picture that is not empty.
    bool Active() const;
    // The pictures, made on first use; owned. SetBitmap copies the one given and makes the image
    // control again; SetBitmapConcat copies. Their changes are the background's.
    TBitmap* Bitmap();
    void SetBitmap(const TBitmap* Value);
    TBitmap* BitmapConcat();
    void SetBitmapConcat(const TBitmap* Value);
    // The window control: the owner, when it is a control.
    ControlCore* WinControl() const;
    // Draws the picture on the canvas that DC names (nothing for 0 or an unknown number), or in
    // image mode into the image control behind the window control's children.
    void Draw(std::uint32_t DC);
    // The picture into BitmapConcat, sized as ClientRect, placed as Draw places it.
    void DrawToConcatBitmap(const QRect& ClientRect);
    // In image mode with a window control: the image control, when there is none, behind the
    // window control's other children.
    void CreateImage();
    void DestroyImage();
    // Shown: the image control made again.
    void RefreshImage();
    // The image control of image mode, or null.
    TBackGroundImage* Image() const;

protected:
    enum class TSetting { Show, DrawStyle, ImageMode };
    // After a setting was stored, before the change notification: what the window control's
    // background does with it.
    virtual void SettingApplied(TSetting Setting) { Q_UNUSED(Setting); }

private:
    // Stores, lets the window control's background act, then tells of a change.
    template <class T> void applySetting(T& Field, const T& Value, TSetting Setting) {
        const bool changed = Field != Value;
        Field = Value;
        SettingApplied(Setting);
        if (changed)
            Change();
    }

    bool FShow = true;
    TBitmapDrawStyle FDrawStyle = TBitmapDrawStyle::bdsNone;
    TImageMode FImageMode = TImageMode::imBitmap;
    TRectEx* FBorder;
    // Children, made by the display library.
    TBitmap* FBitmap = nullptr;
    TBitmap* FBitmapConcat = nullptr;
    QPointer<QObject> FImage;
};

} // namespace korvanta::graphics
