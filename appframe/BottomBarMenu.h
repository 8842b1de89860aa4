#pragma once

#include <functional>

class QObject;

namespace korvanta {

// A click in the context menu of a bottom bar (TFormManager::CreateFormControlCenterGroupBox):
// the default item (Tag 1) brings the default buttons back, an action's item switches whether that
// action shows. Rebuild then builds the bar anew, from the actions' default flags when Defaults.
void BottomBarMenuClick(QObject* Sender, const std::function<void(bool Defaults)>& Rebuild);

} // namespace korvanta
