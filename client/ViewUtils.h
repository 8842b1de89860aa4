#pragma once

#include "runtime/SpeicherManager.h"

#include <QString>

#include <functional>
#include <span>
#include <vector>

// The view manager: loads the program-wide shortcut table (ShortCutItems(), "ShortCutsPro.Bin")
// and action table (ActionItems(), "ActionsPro.Bin") from the System folder while the main
// window is made, with their additions files ("AddShortCuts.Txt", "AddActions.Txt"), and fills a
// table that was never stored with the built-in defaults. It only reads the files: a missing or
// foreign file is no error (the defaults stand, the trace names the file); a damaged one leaves
// the defaults as well. Main thread.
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

// What the client's and the viewer's view managers share.

// A built-in shortcut row.
struct TDefaultShortCut {
    const char* GUID;
    const char* HotKey;
    const char* Description;
};

// A built-in action row: its word captions, the shortcut item that gives its key (empty: none) and
// a picture of the 16-pixel list (empty: none).
struct TDefaultAction {
    const char* GUID;
    QString Caption;
    QString Hint;
    const char* ShortCutGUID;
    const char* Picture;
};

// Loads ShortCutItems() ("ShortCutsPro.Bin" with "AddShortCuts.Txt"), resp. ActionItems()
// ("ActionsPro.Bin" with "AddActions.Txt"), from the System folder; FillDefaults fills the table
// when no stored file is read (LoadItemTable).
void LoadShortCutTable(const std::function<void()>& FillDefaults);
void LoadActionTable(const std::function<void()>& FillDefaults);
// Empty the table and add the rows in order: actions enabled, visible and unchecked, with the keys
// of the shortcut table as it stands.
void FillShortCutTable(std::span<const TDefaultShortCut> Rows);
void FillActionTable(const std::vector<TDefaultAction>& Rows);

} // namespace korvanta
