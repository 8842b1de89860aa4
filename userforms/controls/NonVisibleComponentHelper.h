#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "forms/CustomControl.h"

namespace korvanta {

// The square placeholder that stands on a form for a component without a face of its own (image
// list, popup menu, action list, timer): a push-button frame with the kind's icon from the
// program's 16-pixel picture list, selected and moved in design mode like any control. Its size is
// fixed at 24 x 24, so a drag on a handle only ever moves it. Each kind owns its component.
class TNonVisibleComponentHelper : public TDesignableControl<TCustomControl> {
    Q_OBJECT
    KORVANTA_PUBLISH_DESIGN_MODE
    KORVANTA_PUBLISH_DESIGN_GUTTER
    KORVANTA_PUBLISH_DESIGN_LINKS
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_CLASSINFO("korvanta.events",
                "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp AfterMoveControl OnMove OnSize")

public:
    static constexpr int HelperSize = 24;

    explicit TNonVisibleComponentHelper(ComponentCore* Owner = nullptr);

    // The kind's icon in the program's picture list; -1 draws the frame alone.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);

protected:
    // The kind's component, null once it is gone, and the suffix its name takes after the
    // placeholder's.
    virtual ComponentCore* HelperComponent() const = 0;
    virtual QString HelperSuffix() const = 0;
    void NameChanged(const QString& OldName) override;
    void Paint() override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    int FImageIndex = -1;
};

} // namespace korvanta
