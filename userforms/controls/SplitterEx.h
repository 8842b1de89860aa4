#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/Splitter.h"

namespace korvanta {

// The splitter of user forms. In run mode the pointer shows the split cursor of its alignment, and
// every release raises OnMove: the neighbours have been resized.
class TSplitterEx : public TDesignableControl<TSplitter> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN_SPLITTER
    Q_CLASSINFO(
        "korvanta.events",
        "OnCanResize OnMoved OnMouseDown OnMouseMove OnMouseUp " KORVANTA_USERCONTROL_DESIGN_SPLITTER_EVENTS)

public:
    explicit TSplitterEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TSplitterEx"), Owner) {}

protected:
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
};

} // namespace korvanta
