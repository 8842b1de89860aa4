#pragma once

#include "core/Menu.h"

namespace korvanta {

// A window's menu bar: the item tree of TMenu, whose top-level items are the bar's entries and
// their sub-items the drop-down menus. The widget layer shows it (TMainMenuBar) and follows every
// change of the tree.
class TMainMenu : public TMenu {
    Q_OBJECT
    Q_PROPERTY(korvanta::vcl::TMenuItemAutoFlag AutoHotkeys READ AutoHotkeys WRITE SetAutoHotkeys)
    Q_PROPERTY(
        korvanta::vcl::TMenuItemAutoFlag AutoLineReduction READ AutoLineReduction WRITE SetAutoLineReduction)
    Q_PROPERTY(QObject* Images READ Images WRITE SetImages)
    Q_PROPERTY(bool OwnerDraw READ OwnerDraw WRITE SetOwnerDraw)
    Q_CLASSINFO("korvanta.events", "OnChange")

public:
    explicit TMainMenu(ComponentCore* Owner = nullptr) : TMenu(Owner) {}

    // The item with caption ACaption below the top-level items (which are not compared
    // themselves): each top-level item's FindNested in turn; null when none finds one.
    TMenuItem* FindMenuItem(const QString& ACaption) const {
        for (int i = 0; i < Items()->Count(); ++i)
            if (TMenuItem* found = Items()->Items(i)->FindNested(ACaption))
                return found;
        return nullptr;
    }
};

} // namespace korvanta
