#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/TabSheet.h"

namespace korvanta {

// A page of a user form's page control: of the design set only the subset, and no position or size
// events of its own.
class TTabSheetEx : public TDesignableControl<TTabSheet> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN_SUBSET
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " " KORVANTA_USERCONTROL_DESIGN_SUBSET_EVENTS)

public:
    explicit TTabSheetEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TTabSheetEx"), Owner) {}
};

} // namespace korvanta
