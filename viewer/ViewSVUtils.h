#pragma once

#include "runtime/SpeicherManager.h"

// The viewer's view manager: loads the four program-wide tables of the application frame from the
// System folder while the main window is made (shortcuts "ShortCutsPro.Bin", actions
// "ActionsPro.Bin", main menu "MainMenuPro.Bin", tool bar "ToolBarPro.Bin"), the first three with
// their additions files ("AddShortCuts.Txt", "AddActions.Txt", "AddMainMenu.Txt"), and fills a
// table that was never stored with the viewer's built-in rows. Nothing is written back. Main thread.
//
//   ViewManagerSV().LoadShortCutItems();   // first: actions take their keys from the shortcuts,
//   ViewManagerSV().LoadActionItems();     // menu entries and tool-bar rows their look from the
//   ViewManagerSV().LoadMainMenuItems();   // actions
//   ViewManagerSV().LoadToolBarItems();
namespace korvanta {

class TViewManagerSV : private TCountedObject {
public:
    void LoadShortCutItems();
    void LoadActionItems();
    void LoadMainMenuItems();
    void LoadToolBarItems();
    // Empty the table and add the built-in rows: 13 shortcuts, 13 actions, 4 main entries with
    // their sub-entries, 5 tool-bar rows (words in the current language).
    void FirstInitialisizeShortCutItems();
    void FirstInitialisizeActions();
    void FirstInitialisizeMainMenuItems();
    void FirstInitialisizeToolBarItems();
};

TViewManagerSV& ViewManagerSV();

// The GUIDs of the viewer's action items that the main window refers to.
namespace ViewerActionGUID {
inline constexpr const char* RunService = "1A50FD38653A4ACD80F3983E33FBE32D";
inline constexpr const char* StopService = "BAE4235BD22548B0880DDD37D6818E99";
inline constexpr const char* Copy = "C51831D801EF4BA5B63C0A657612E44E";
inline constexpr const char* Delete = "9AD10F15E832429D9C343EB29908E79E";
inline constexpr const char* Options = "A6C447CD69D54C3DB88C52BC5632EC98";
inline constexpr const char* View = "810DE495B97C4C0690D6F9C4E8493822";
inline constexpr const char* ShowMainMenu = "4A7E0319EC7149239AB34EEDF59B94FA";
inline constexpr const char* ShowToolBar = "5015D87697A34A81BB80B42307C007AF";
inline constexpr const char* ShowForm = "BC6A2BB823554533A3233355EF144930";
inline constexpr const char* HideForm = "FFB1EF465C7F4A5697D3217B32420628";
inline constexpr const char* ShutDown = "EFF9F701AA134C34A79F7D951BF310DF";
// No built-in item carries it: the action stays without caption, hint, key and picture.
inline constexpr const char* AppInfo = "BA99C8FE7FE948A1ADE732EE3CB15C82";
} // namespace ViewerActionGUID

} // namespace korvanta
