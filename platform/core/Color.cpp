#include "core/Color.h"

#include <array>

namespace korvanta {

namespace {

// The desktop colours by index, as a freshly installed desktop of the original's platform had
// them; index 25 has no colour.
constexpr std::array<TColor, 31> ColorSystemColorTable = {
    RGBToColor(200, 200, 200), // scroll bar
    RGBToColor(0, 0, 0),       // desktop background
    RGBToColor(153, 180, 209), // active caption
    RGBToColor(191, 205, 219), // inactive caption
    RGBToColor(240, 240, 240), // menu
    RGBToColor(255, 255, 255), // window
    RGBToColor(100, 100, 100), // window frame
    RGBToColor(0, 0, 0),       // menu text
    RGBToColor(0, 0, 0),       // window text
    RGBToColor(0, 0, 0),       // caption text
    RGBToColor(180, 180, 180), // active border
    RGBToColor(244, 247, 252), // inactive border
    RGBToColor(171, 171, 171), // application workspace
    RGBToColor(51, 153, 255),  // highlight
    RGBToColor(255, 255, 255), // highlight text
    RGBToColor(240, 240, 240), // button face
    RGBToColor(160, 160, 160), // button shadow
    RGBToColor(109, 109, 109), // grey text
    RGBToColor(0, 0, 0),       // button text
    RGBToColor(0, 0, 0),       // inactive caption text
    RGBToColor(255, 255, 255), // button highlight
    RGBToColor(105, 105, 105), // 3-D dark shadow
    RGBToColor(227, 227, 227), // 3-D light
    RGBToColor(0, 0, 0),       // tooltip text
    RGBToColor(255, 255, 225), // tooltip background
    RGBToColor(0, 0, 0),       // (none)
    RGBToColor(0, 102, 204),   // hot-tracked item
    RGBToColor(185, 209, 234), // gradient of the active caption
    RGBToColor(215, 228, 242), // gradient of the inactive caption
    RGBToColor(51, 153, 255),  // menu highlight
    RGBToColor(240, 240, 240), // menu bar
};

} // namespace

TColor ColorToRGB(TColor Color) {
    if (!IsSystemColor(Color))
        return Color;
    const unsigned index = unsigned(Color) & 0xFF;
    return index < ColorSystemColorTable.size() ? ColorSystemColorTable[index] : clBlack;
}

const char* ColorToIdent(TColor Color) {
    // clLtGray and clDkGray are second names of clSilver and clGray: the first name is shown.
    static constexpr struct {
        TColor Color;
        const char* Name;
    } Names[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    };
    for (const auto& entry : Names)
        if (entry.Color == Color)
            return entry.Name;
    return nullptr;
}

QString ColorToString(TColor Color) {
    if (const char* name = ColorToIdent(Color))
        return QString::fromLatin1(name);
    return QStringLiteral("$%1").arg(quint32(Color), 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace korvanta
