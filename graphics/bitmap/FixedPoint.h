#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// 16.16 fixed-point numbers and points, as the polygons of the bitmap layer take their corners:
// the upper 16 bits are the whole part, the lower 16 the fraction (FixedOne is 1.0).
namespace korvanta {

using TFixed = std::int32_t;

inline constexpr TFixed FixedOne = 0x10000;

struct TFixedPoint {
    TFixed X = 0;
    TFixed Y = 0;
    friend bool operator==(const TFixedPoint&, const TFixedPoint&) = default;
};

constexpr TFixed Fixed(int Value) {
    return TFixed(std::uint32_t(Value) << 16);
}

// Rounded to the nearest 1/65536, halves away from zero; values beyond the range saturate.
inline TFixed Fixed(double Value) {
    const double scaled = std::round(Value * FixedOne);
    if (!(scaled > std::numeric_limits<TFixed>::min()))
        return std::numeric_limits<TFixed>::min();
    if (scaled >= double(std::numeric_limits<TFixed>::max()))
        return std::numeric_limits<TFixed>::max();
    return TFixed(scaled);
}

constexpr double FixedToFloat(TFixed Value) {
    return double(Value) / FixedOne;
}

constexpr TFixedPoint FixedPoint(int X, int Y) {
    return {Fixed(X), Fixed(Y)};
}

inline TFixedPoint FixedPoint(double X, double Y) {
    return {Fixed(X), Fixed(Y)};
}

} // namespace korvanta
