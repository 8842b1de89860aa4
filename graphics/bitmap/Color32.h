#pragma once

#include "core/Color.h"

#include <algorithm>
#include <cstdint>

// Pixel colours of the 32-bit bitmap layer: 0xAARRGGBB words, the layout of QRgb, so a QImage of
// Format_ARGB32 holds them as they are. Alpha is straight (not premultiplied): 0 transparent, 255
// opaque. Stored colours stay TColor values (0x00BBGGRR); Color32 turns one into a pixel when it is
// drawn.
namespace korvanta {

using TColor32 = std::uint32_t;

inline constexpr TColor32 clBlack32 = 0xFF000000;
inline constexpr TColor32 clWhite32 = 0xFFFFFFFF;

constexpr TColor32 Color32(std::uint8_t R, std::uint8_t G, std::uint8_t B, std::uint8_t A = 0xFF) {
    return TColor32(A) << 24 | TColor32(R) << 16 | TColor32(G) << 8 | TColor32(B);
}

// The pixel of a colour value, opaque: system colours through ColorToRGB's fixed table. clNone and
// clDefault are no colours; they give what their bits say (opaque white and black), as the
// platform's conversion did.
TColor32 Color32(TColor Color);

constexpr std::uint8_t AlphaComponent(TColor32 Color) {
    return std::uint8_t(Color >> 24);
}
constexpr std::uint8_t RedComponent(TColor32 Color) {
    return std::uint8_t(Color >> 16);
}
constexpr std::uint8_t GreenComponent(TColor32 Color) {
    return std::uint8_t(Color >> 8);
}
constexpr std::uint8_t BlueComponent(TColor32 Color) {
    return std::uint8_t(Color);
}

// Color with Alpha (clamped to 0..255) as its alpha byte.
constexpr TColor32 SetAlpha(TColor32 Color, int Alpha) {
    return (Color & 0x00FFFFFFu) | TColor32(std::clamp(Alpha, 0, 255)) << 24;
}

} // namespace korvanta
