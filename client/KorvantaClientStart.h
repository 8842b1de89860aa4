#pragma once

class QApplication;

// The client's start: everything the program installs before its main window exists, in one place.
// main calls it before RunKorvantaClient and StopKorvantaClient after it; the client's end-to-end
// tests and the gallery start the same way, so that they see what the program sees.
//
//   web engine             run as root, the web views' sandbox off (said once in the protocol)
//   Qt's texts             Qt's own dialogs and buttons in German
//   hints and sounds       hints stay ClientHintHidePause ms; the system sounds play the desktop
//                          sound theme's events (the bell where it has none)
//   menus and actions      popup menus shown as Qt menus, a QAction for every action (its key)
//   script object types    the display's types: ibitmap, iimagelist, ipopupmenu
//   holder bindings        every kind's on-screen control, the web browser's included
//   drawing                the print layout's graphic objects, the templates' selection frame
//   billing windows        the openers of the billing analyses' windows
//   rights                 the rights manager's answer from the roles (ClientRights.h)
//   form windows           the form helper opens a form's user-form window (KorvantaFormWindows.h)
//   form passwords         the open, edit and send passwords of forms asked in the password dialog
//   window automation      other programs' windows (the practice system's) driven on X11 where an
//                          X display answers; without one the first use says so, once
//   messages               ShellManager's messages as message boxes, unless a caller set its own
//
// The main window adds what needs it when it is created: the global shortcuts' key hook, the
// designer glue (StartFormDesigner: window hub, the designer's keys, its tool windows' actions,
// the program centre's forms) and the form helper's windows. docs/DESIGN.md ("Hooks and who sets
// them") lists every hook with the place that sets it. Safe to call more than once. Main thread.
namespace korvanta {

// How long the client's hints stay shown.
inline constexpr int ClientHintHidePause = 15000;

void StartKorvantaClient(QApplication& App);
// Undoes what StartKorvantaClient installed and later code would notice (Qt's texts, hints, sounds,
// views, types, bindings, rights, form windows, passwords, window automation, message boxes), so
// that tests in one process start from nothing. The web engine's sandbox stays as the start left
// it: the engine reads it once per process.
void StopKorvantaClient(QApplication& App);

} // namespace korvanta
