#pragma once

#include "os/WindowAutomation.h"
#include "runtime/SpeicherManager.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

// Makes the practice management system show the client's patient. The configured system decides
// the way in: a switch file (IndaMed), a stub program (Quincy), or the practice system's main
// window, found among the desktop's top-level windows by class, title and program, brought to the
// front and handed the patient's number (or name) by posted characters, typed keys, clicks or the
// clipboard. Which window is driven is decided by the windows found, not by the option.
//
//   PVSManager().SwitchPatientInPVS(mainWindow, &patient);
//
// One program-wide instance, PVSManager(); main thread only. The waits keep the event loop
// running, so the client's timers and the user's input go on meanwhile; keys and clicks reach
// whatever window has the input focus at that moment.
namespace korvanta {

class TTransferPatient;

class TPVSManager : private TCountedObject {
public:
    // Reads WindowClassAliases from the settings store.
    TPVSManager();

    // Kept from one call to the next; each is replaced when a later call looks it up again.
    // The practice system's main window found last.
    TWindowHandle PVSMainFormHandle = 0;
    // The control that receives the patient text, found last.
    TWindowHandle PVSEditControlHandle = 0;
    // The list of matches in x.concept's search dialog, found last.
    TWindowHandle PVSListboxHandle = 0;

    // Further class names that count as a class the recipes name, as (recipe's class, other class)
    // pairs, both compared without regard to case. Wine names a Windows program's windows after
    // the program ("turbomed.exe"), not after the window class the program registered ("TMMain").
    // Read from the settings file "PVS.Ini" of the computer's Registry folder, key
    // "WindowClassAliases", items separated by "|": "TMMain=turbomed.exe|OptoAppClass=albis.exe|".
    // Empty by default.
    std::vector<std::pair<QString, QString>> WindowClassAliases;

    // Every wait of the recipes, in milliseconds: WaitWithMessages unless a test records them.
    std::function<void(unsigned Milliseconds)> Wait;

    // The entry point: nothing while the application shuts down; IndaMed writes the switch file
    // and, when it was written, brings the window to the front; Quincy starts
    // PVSFolder + "/pvsstub.exe" with "PatientenAufruf=" + AIS id + "PZ" (an argument, never a
    // command line) and then brings the window to the front; every other system, psNone included,
    // runs SetForegroundPVS. A switch file that cannot be written (IndaMed, with a patient), a
    // switch folder that is missing or not writable (Quincy) and a stub that does not start are
    // shown to the user, and nothing is activated. Sender is the client's main window; Patient may
    // be null.
    void SwitchPatientInPVS(QWidget* Sender, TTransferPatient* Patient);
    // Finds the practice system's window, brings it to the front and, with a patient, hands it
    // over. The patient's AIS id loses its leading zeros in the object itself.
    void SetForegroundPVS(QWidget* Sender, TTransferPatient* Patient);
    // With the local option WantMaximizeWindow, a minimised window is maximised.
    void CheckMinimizeWindow(TWindowHandle Handle);
    // Finds the practice system's main window without bringing it to the front.
    void ScanPVSMainFormHandle();

private:
    struct TFoundWindow;
    void runRecipe(const TFoundWindow& Found, QWidget* Sender, TTransferPatient* Patient);
    void xConcept(const QString& Text);
    void activate(TWindowHandle Handle);
    bool mainFormRequired();
    bool readRect(TWindowHandle Handle, QRect& Rect);
    // The control at a point relative to the main window's corner, or at a screen point.
    bool findEditControl(int X, int Y);
    bool lookUpEditControl(int ScreenX, int ScreenY);
    bool editControlFound();
    // Each character after DelayMs, through Wait.
    void typeText(const QString& Text, unsigned DelayMs);
};

TPVSManager& PVSManager();
// For tests: the next PVSManager() is a fresh one.
void ResetPVSManager();

} // namespace korvanta
