#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/Gauge.h"

namespace korvanta {

// The gauge of user forms, printed with the form, with the platform's mouse events.
class TGaugeEx : public TDesignableControl<TGauge> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS " " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TGaugeEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TGaugeEx"), Owner) {
        SetWantPrint(true);
    }
};

} // namespace korvanta
