#pragma once

#include "runtime/TreeViewTypes.h"

#include <QString>

#include <cstdint>

// Colour values as the original kept them (TColor, TreeViewTypes.h): 0x00BBGGRR, red in the low
// byte; a system colour is 0xFF000000 plus the index of the desktop colour it stands for; clNone
// and clDefault are markers that only the place of use can resolve. Stored and streamed
// unchanged; turned into RGB only for drawing (ColorToRGB here, ToQColor in ColorConvert.h).
namespace korvanta {

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clLtGray = clSilver;
inline constexpr TColor clDkGray = clGray;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor clSystemColor = TColor(0xFF000000);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clHotLight = clSystemColor | 26;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;
inline constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
inline constexpr TColor clMenuHighlight = clSystemColor | 29;
inline constexpr TColor clMenuBar = clSystemColor | 30;

// A system colour (any negative value): its low byte is the index.
constexpr bool IsSystemColor(TColor Color) {
    return Color < 0;
}

// System colours through one fixed table of the desktop's default colours (the same on every
// machine, whatever the theme; an index without a colour gives black); every other value, clNone
// and clDefault included, unchanged.
TColor ColorToRGB(TColor Color);

// The name of a colour of the standard list ("clBtnFace", "clRed", "clNone"), as the inspector
// shows it; null for a colour the list does not name.
const char* ColorToIdent(TColor Color);
// The colour as the inspector writes it: its name where the list has one, else "$00BBGGRR" (the
// value's eight hexadecimal digits, blue first).
QString ColorToString(TColor Color);

constexpr std::uint8_t GetRValue(TColor Color) {
    return std::uint8_t(Color);
}
constexpr std::uint8_t GetGValue(TColor Color) {
    return std::uint8_t(Color >> 8);
}
constexpr std::uint8_t GetBValue(TColor Color) {
    return std::uint8_t(Color >> 16);
}
constexpr TColor RGBToColor(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
    return TColor(R) | TColor(G) << 8 | TColor(B) << 16;
}

} // namespace korvanta
