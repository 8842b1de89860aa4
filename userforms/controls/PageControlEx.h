#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/PageControl.h"

namespace korvanta {

// The page control of user forms, 200 x 200 when made; its tabs take their pictures from the image
// list named ImageListName.
class TPageControlEx : public TImageListNamedControl<TPageControl> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN_NO_PRINT
    Q_PROPERTY(QString ImageListName READ ImageListName WRITE SetImageListName)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS
                " OnChange OnChanging OnFindImageListOverName " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TPageControlEx(ComponentCore* Owner = nullptr)
        : TImageListNamedControl(QStringLiteral("TPageControlEx"), Owner) {
        SetBounds(Left(), Top(), 200, 200);
    }
};

} // namespace korvanta
