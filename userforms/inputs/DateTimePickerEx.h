#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/DateTimePicker.h"

namespace korvanta::userforms {

// The date/time picker of user forms: the platform's picker with the design mode.
class TDateTimePickerEx : public TDesignableControl<TDateTimePicker> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS
                " OnChange OnCloseUp OnDropDown " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TDateTimePickerEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TDateTimePickerEx"), Owner) {
        SetWantPrint(true);
    }
};

} // namespace korvanta::userforms
