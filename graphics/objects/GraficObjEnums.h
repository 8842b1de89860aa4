#pragma once

#include <QObject>

// The enumerations of the print layout's graphic objects, with their stored ordinals. Streams from
// other practices may hold ordinals outside an enumeration; they are kept as read and take the
// enumeration's "other" case.
namespace korvanta {

namespace GraficObjEnums {
Q_NAMESPACE

// What a drag on an object's handles changes: one of the box's eight handles (left-top,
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

// The side and place of a balloon tail's base ("Rumpf"): chosen from the tip (rfNone), or fixed:
// top (O) left, middle, right; right (R) upper, middle, lower; bottom (U) right, middle, left;
// left (L) lower, middle, upper.
enum class TRumpfFixierung { rfNone, rfOL, rfOM, rfOR, rfRO, rfRM, rfRU, rfUR, rfUM, rfUL, rfLU, rfLM, rfLO };
Q_ENUM_NS(TRumpfFixierung)

enum class TLineHoldMode { LineHoldModeNone, LineHoldModeHorizontal, LineHoldModeVertikal };
Q_ENUM_NS(TLineHoldMode)

// The kinds of graphic objects; the last four are layout markers.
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

enum class TGraficDisplayTyp { gdNone, gdBoolean };
Q_ENUM_NS(TGraficDisplayTyp)

// The type of a loaded picture file.
enum class TFileTyp { ftBMP, ftPNG, ftJPG, ftTIF };
Q_ENUM_NS(TFileTyp)

// How a pen stroke is shifted before it is drawn.
enum class TPrepareModus { pmNone, pmBeforeDrawAgainst, pmAfterDraw };
Q_ENUM_NS(TPrepareModus)

} // namespace GraficObjEnums

using GraficObjEnums::TFileTyp;
using GraficObjEnums::TGraficDisplayTyp;
using GraficObjEnums::TGraficObjTyp;
using GraficObjEnums::TLineHoldMode;
using GraficObjEnums::TMouseMoveMode;
using GraficObjEnums::TPrepareModus;
using GraficObjEnums::TRumpfFixierung;

// Side of a handle square in pixels.
inline constexpr int MouseRectSize = 6;
// A box narrower or lower than this gets no handles.
inline constexpr int MinMouseRectsBoxSize = 8;

} // namespace korvanta
