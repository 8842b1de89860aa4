#pragma once

#include "KorvantaClientMainFrm.h"
#include "older/ExtendedBar.h"

#include <QString>

namespace korvanta::test {

// Runs the main window's side-bar entry of that caption as a click on it runs it; false when the
// bar has no such entry.
inline bool RunSideBarEntry(TfrmKorvantaClientMain& Window, const QString& Caption) {
    graphics::older::TExtendedBar* bar = Window.ExtendedBar;
    if (!bar)
        return false;
    for (int b = 0; b < bar->ExtendedButtons()->Count(); ++b) {
        graphics::older::TExtendedButton* button = bar->ExtendedButtons()->Items(b);
        for (int e = 0; e < button->ExtendedActions()->Count(); ++e) {
            graphics::older::TExtendedAction* entry = button->ExtendedActions()->Items(e);
            if (entry->Caption()->Text()->Lines().join(u' ') == Caption) {
                Window.ExtendedBarOnExecute(bar, button, entry);
                return true;
            }
        }
    }
    return false;
}

} // namespace korvanta::test
