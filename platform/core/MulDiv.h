#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace korvanta {

// Number * Numerator / Denominator rounded to the nearest integer, halves away from zero, as the
// original platform's MulDiv; -1 for a Denominator of 0, as there. Clamped to the int range, so
// that a script's absurd value cannot overflow, nor the caller's negation.
inline int MulDiv(int Number, int Numerator, int Denominator) {
    if (Denominator == 0)
        return -1;
    const std::int64_t product = std::int64_t(Number) * Numerator;
    const std::int64_t half = std::llabs(Denominator) / 2;
    const bool negative = (product < 0) != (Denominator < 0);
    const std::int64_t magnitude =
        std::min<std::int64_t>((std::llabs(product) + half) / std::llabs(Denominator), INT_MAX);
    return int(negative ? -magnitude : magnitude);
}

} // namespace korvanta
