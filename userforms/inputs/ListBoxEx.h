#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/ListBox.h"

namespace korvanta::userforms {

// The list box of user forms: owner-drawn rows of fixed height; design mode keeps the list style
// while it is selected and gives it back after.
class TListBoxEx : public TDesignableControl<TListBox> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_CLASSINFO("korvanta.events",
                KORVANTA_WINCONTROL_EVENTS " OnDrawItem " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TListBoxEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TListBoxEx"), Owner) {
        SetWantPrint(true);
        SetStyle(vcl::TListBoxStyle::lbOwnerDrawFixed);
    }

    // Deselects every item.
    void ClearSelection() {
        for (int i = 0; i < Items()->Count(); ++i)
            SetSelected(i, false);
    }
};

} // namespace korvanta::userforms
