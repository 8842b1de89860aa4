#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "core/Color.h"
#include "widgets/Label.h"

namespace korvanta::userforms {

// The font name the designer gives every control it creates.
extern QString DefaultControlFontName;

// The label of user forms. With MouseAnimated (and outside design mode) the pointer over it
// lightens the font colour by 30 % per channel, clamped at 255 so that a white font stays white;
// leaving gives the colour back. A text change raises OnSize (AutoSize may have resized it).
class TLabelEx : public TDesignableControl<TLabel> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_PROPERTY(bool MouseAnimated READ MouseAnimated WRITE SetMouseAnimated)
    Q_PROPERTY(int FontColor READ FontColor WRITE SetFontColor)
    Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS " " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TLabelEx(ComponentCore* Owner = nullptr);

    bool MouseAnimated() const { return FMouseAnimated; }
    void SetMouseAnimated(bool Value) { FMouseAnimated = Value; }
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);

    // The colour the highlight shows for Color.
    static TColor HighlightColor(TColor Color);

protected:
    void SetTextValue(const QString& Value) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    bool FMouseAnimated = false;
    TColor FFontColor = 0;
    TColor memColor = 0;
    bool FHighlighted = false;
};

} // namespace korvanta::userforms
