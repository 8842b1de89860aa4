#pragma once

#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

#include <QObject>

// Drawing settings kept as small stored values: rectangles and background pictures.
namespace korvanta::graphics {
namespace GraficClassesUtils {
Q_NAMESPACE

// Where a background picture goes: at the border's top-left corner, stretched, centred or tiled.
enum class TBitmapDrawStyle { bdsNone, bdsStretch, bdsCenter, bdsFill };
Q_ENUM_NS(TBitmapDrawStyle)

// imBitmap draws on the painter given; imImage into a picture control behind the other children.
enum class TImageMode { imBitmap, imImage };
Q_ENUM_NS(TImageMode)

} // namespace GraficClassesUtils
using namespace GraficClassesUtils;

// A rectangle whose Width and Height follow from its edges; setting them moves Right or Bottom.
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

    int Width() const { return FRight - FLeft; }
    void SetWidth(int Value) { SetRight(FLeft + Value); }
    int Height() const { return FBottom - FTop; }
    void SetHeight(int Value) { SetBottom(FTop + Value); }
};

// The stored settings of a window control's background picture. The picture itself and its
// drawing belong to the display.
class TBackGroundBitmap : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool Show READ Show WRITE SetShow)
    Q_PROPERTY(korvanta::graphics::TRectEx* Border READ Border)
    Q_PROPERTY(
        korvanta::graphics::GraficClassesUtils::TBitmapDrawStyle DrawStyle READ DrawStyle WRITE SetDrawStyle)
    Q_PROPERTY(bool UseConcatBitmap READ UseConcatBitmap WRITE SetUseConcatBitmap)
    Q_PROPERTY(korvanta::graphics::GraficClassesUtils::TImageMode ImageMode READ ImageMode WRITE SetImageMode)

    KORVANTA_STORED_FIELD(bool, Show, true)
    KORVANTA_STORED_FIELD(TBitmapDrawStyle, DrawStyle, TBitmapDrawStyle::bdsNone)
    // Stored; nothing reads it.
    KORVANTA_STORED_FIELD(bool, UseConcatBitmap, false)
    KORVANTA_STORED_FIELD(TImageMode, ImageMode, TImageMode::imBitmap)

public:
    explicit TBackGroundBitmap(QObject* Owner = nullptr);

    // Distances kept free at the four sides; owned, its changes are the background's.
    TRectEx* Border() const { return FBorder; }

private:
    TRectEx* FBorder;
};

} // namespace korvanta::graphics
