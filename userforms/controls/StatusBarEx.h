#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/StatusBar.h"

namespace korvanta {

// The status bar of user forms: one simple panel across the bar.
class TStatusBarEx : public TDesignableControl<TStatusBar> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN_NO_PRINT
    Q_CLASSINFO("korvanta.events",
                KORVANTA_CONTROL_EVENTS " OnDrawPanel OnHint " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TStatusBarEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TStatusBarEx"), Owner) {
        SetSimplePanel(true);
    }
};

} // namespace korvanta
