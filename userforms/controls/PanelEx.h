#pragma once

#include "controls/RoundRect.h"
#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"
#include "controls/UserControlWheel.h"

#include "charts/BackGroundImage.h"
#include "widgets/Panel.h"

#include <cstdint>

namespace korvanta {

// A painting handler given the painting's device context (a canvas's number, valid during the call).
using TPaintPanelEvent = std::function<void(QObject* Sender, std::uint32_t Dc)>;

// The panel of user forms. It paints the platform's panel, its background picture, a border line
// in BorderColor (0: none), OnPaintPanel and last the rounded frame, inset by 2; design mode's
// selection frame comes over all of it. A change of the background or of the offsets repaints it
// (not while the application shuts down); BorderColor shows at the next painting.
class TPanelEx : public TDesignableControl<TPanel> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_PROPERTY(korvanta::graphics::TBackGroundBitmap* Background READ Background WRITE SetBackground)
    Q_PROPERTY(int XOffset READ XOffset WRITE SetXOffset)
    Q_PROPERTY(int YOffset READ YOffset WRITE SetYOffset)
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(korvanta::TCanvas* Canvas READ Canvas STORED false)
    Q_PROPERTY(int Handle READ Handle)
    Q_PROPERTY(korvanta::TRoundRect* RoundRect READ RoundRect WRITE SetRoundRect)
    Q_CLASSINFO(
        "korvanta.events", KORVANTA_WINCONTROL_EVENTS
        " OnPaintPanel OnMouseWheel OnMouseWheelDown OnMouseWheelUp " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TPanelEx(ComponentCore* Owner = nullptr);

    // Owned; the setters take the values of the one given.
    graphics::TBackGroundBitmap* Background() const { return FBackground; }
    void SetBackground(graphics::TBackGroundBitmap* Value);
    TRoundRect* RoundRect() const { return FRoundRect; }
    void SetRoundRect(TRoundRect* Value);
    int XOffset() const { return FXOffset; }
    void SetXOffset(int Value);
    int YOffset() const { return FYOffset; }
    void SetYOffset(int Value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value) { FBorderColor = Value; }

    TPaintPanelEvent OnPaintPanel;
    // The turn of the wheel over the panel (UserControlWheel.h); a turn no handler takes goes on to
    // the parent.
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;

protected:
    void Paint() override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    void changeStep();

    graphics::TControlBackGround* FBackground;
    TRoundRect* FRoundRect;
    int FXOffset = 0;
    int FYOffset = 0;
    TColor FBorderColor = 0;
};

} // namespace korvanta
