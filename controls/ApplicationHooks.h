#pragma once

// What the client and the viewer wire at start: the event hub's colour, export and column dialogs
// and its tree view and background dialogs to WindowsManager(), the keyboard's global shortcuts,
// and the painted button bar of the tool-bar manager. Main thread.
namespace korvanta {

void WireApplicationHooks();

} // namespace korvanta
