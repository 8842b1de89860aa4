#pragma once

#include <cstdint>

namespace korvanta {

// The control the component palette has armed: the next press on a form in design mode creates
// one of this kind. cmTreeView, cmControlBar, cmUserObject and cmWeb are kept for their numbers;
// nothing arms them.
enum class TCreateObjectMode : std::uint8_t {
    cmNone,
    cmPanel,
    cmRichEdit,
    cmScrollBoxEx,
    cmBitBtn,
    cmListBox,
    cmDateTimePicker,
    cmEdit,
    cmSpinEdit,
    cmCurrency,
    cmCheckBox,
    cmLabel,
    cmImage,
    cmComboBox,
    cmTreeView,
    cmSplitter,
    cmPageControl,
    cmRadioGroup,
    cmGroupBox,
    cmStatusBar,
    cmToolBar,
    cmToolBarButton,
    cmControlBar,
    cmGauge,
    cmTabSheet,
    cmUserObject,
    cmChart,
    cmTv,
    cmWeb,
    cmCoolBar,
    cmImageList,
    cmPopupMenu,
    cmActionList,
    cmTimer,
    cmWebBrowser,
    cmPaintBox,
};

// The armed palette tool of the program, cmNone at start; the palette sets it, the user-form
// window and the design mode of the controls read it. Main thread only.
TCreateObjectMode& CreateObjectMode();

} // namespace korvanta
