#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/ToolBar.h"

namespace korvanta {

// The tool bar of user forms: it places its buttons, which take their pictures from the image list
// named ImageListName.
class TToolBarEx : public TImageListNamedControl<TToolBar> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN_NO_PRINT
    Q_PROPERTY(QString ImageListName READ ImageListName WRITE SetImageListName)
    Q_CLASSINFO("korvanta.events",
                KORVANTA_WINCONTROL_EVENTS " OnFindImageListOverName " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TToolBarEx(ComponentCore* Owner = nullptr)
        : TImageListNamedControl(QStringLiteral("TToolBarEx"), Owner) {}
};

} // namespace korvanta
