#pragma once

#include "runtime/SpeicherManager.h"

// The view manager: loads the program-wide shortcut table (ShortCutItems(), "ShortCutsPro.Bin")
// and action table (ActionItems(), "ActionsPro.Bin") from the System folder while the main
// window is made, with their additions files ("AddShortCuts.Txt", "AddActions.Txt"), and fills a
// table that was never stored with the built-in defaults. It only reads the files: a missing or
// foreign file is no error (the defaults stand, the trace names the file); a damaged one leaves
// the defaults as well. Main thread. The loaders and fillers it shares with the viewer are the
// frame's (LoadShortCutTable in ShortCutItemsUtils.h, LoadActionTable in ActionItemsUtils.h).
//
//   ViewManager().LoadShortCutItems();
//   ViewManager().LoadActionItems();   // after the shortcuts: actions take their keys from them
namespace korvanta {

class TViewManager : private TCountedObject {
public:
    void LoadShortCutItems();
    void LoadActionItems();
    // Empty the table and fill in the 38 default shortcuts, resp. the 32 default actions (their
    // word captions in the current language, their keys from the shortcut table).
    void FirstInitialisizeShortCutItems();
    void FirstInitialisizeActions();
};

TViewManager& ViewManager();

} // namespace korvanta
