#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/GroupBox.h"

namespace korvanta {

// The group box of user forms; the design frame follows the platform's painting.
class TGroupBoxEx : public TDesignableControl<TGroupBox> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN_NO_PRINT
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TGroupBoxEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TGroupBoxEx"), Owner) {}
};

} // namespace korvanta
