#pragma once

#include <QObject>

// The enumerations of the older graphic objects, with their stored ordinals.
namespace korvanta::graphics::older {
Q_NAMESPACE

// What a mouse press on an object's handles starts: one of the box's eight handles (left-top,
// middle-top, right-top, middle-right, right-bottom, middle-bottom, left-bottom, middle-left), a
// projection corner, a balloon tip, or an arrow's or line's end point.
enum class TMouseMoveMode {
    mmmNone,
    mmmLo,
    mmmMo,
    mmmRo,
    mmmMr,
    mmmRu,
    mmmMu,
    mmmLu,
    mmmMl,
    mmmProjectionLO,
    mmmProjectionRO,
    mmmProjectionRU,
    mmmProjectionLU,
    mmmBaloon,
    mmmDartSpitze,
    mmmDartEnde
};
Q_ENUM_NS(TMouseMoveMode)

// The side and place of a balloon tail's base on its box ("Rumpf"): chosen from the tip (rfNone),
// or fixed: top (O) left, middle, right; right (R) upper, middle, lower; bottom (U) right, middle,
// left; left (L) lower, middle, upper.
enum class TRumpfFixierung { rfNone, rfOL, rfOM, rfOR, rfRO, rfRM, rfRU, rfUR, rfUM, rfUL, rfLU, rfLM, rfLO };
Q_ENUM_NS(TRumpfFixierung)

// The kinds of the older graphic objects; 12 to 15 belong to the print layouts and are refused here.
enum class TGraficObjTyp {
    goNone,
    goText,
    goBitmap,
    goRectangle,
    goCircle,
    goPfeil,
    goLinie,
    goBrush,
    goStift,
    goPolygon,
    goMagnifier,
    goBlur,
    goSpaceChar,
    goSpaceLine,
    goNextPage,
    goRepeater
};
Q_ENUM_NS(TGraficObjTyp)

// The file type of an object's picture.
enum class TFileTyp { ftBMP, ftPNG, ftJPG, ftTIF };
Q_ENUM_NS(TFileTyp)

// How a pen path's points are moved before it is drawn into its bitmap: not, by the box's
// left-top corner, or back.
enum class TPrepareModus { pmNone, pmBeforeDrawAgainst, pmAfterDraw };
Q_ENUM_NS(TPrepareModus)

} // namespace korvanta::graphics::older
