#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/RadioGroup.h"

namespace korvanta {

// The radio group of user forms, with the platform's mouse events.
class TRadioGroupEx : public TDesignableControl<TRadioGroup> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN_NO_PRINT
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TRadioGroupEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TRadioGroupEx"), Owner) {}
};

} // namespace korvanta
