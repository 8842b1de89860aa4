#pragma once

#include "designer/DesignerToolWindow.h"

#include "runtime/GlobalDefines.h"

#include <QList>

// "Ausrichten": a stay-on-top tool window with one row of ten buttons that align or equalise the
// selected controls of the active user-form window. Each button hands its TObjAusrichten value to
// that window's DoAusrichten2Execute, which does the work; without an active window nothing
// happens. The window grows to a second row of buttons when it is made too narrow for one.
//
//   auto* align = new TfrmAusrichten(mainWindow);   // freed when closed
//   align->Show();                                  // first show: position and buttons
//
// At most one exists (frmAusrichten()). Closing it tells the main thread's window by message
// WM_TOOLWINDOWCLOSED with AusrichtenClosedParam. Main thread only.
namespace korvanta {

class TActionEx;
class TToolBar;

namespace userforms {

// The first parameter of WM_TOOLWINDOWCLOSED from the alignment window.
inline constexpr int AusrichtenClosedParam = 14;

class TfrmAusrichten : public TDesignerToolWindow {
    Q_OBJECT

public:
    explicit TfrmAusrichten(ComponentCore* AOwner = nullptr);
    ~TfrmAusrichten() override;

    // The bar of the buttons, wrapping to more rows; TimerResize fits the window to them.
    TToolBar* ToolBar = nullptr;
    // The ten alignment actions in the order of their buttons.
    QList<TActionEx*> AlignActions;

    // The command of the action that called it, to the active user-form window.
    void actDoAusrichtenExecute(QObject* Sender);
    void TimerResizeTimer();
    void TranslateForm();

private:
    void createActions();
    void createToolBar();
    void fillButtons();
};

// The alignment window while one is open; null otherwise.
TfrmAusrichten* frmAusrichten();

} // namespace userforms
} // namespace korvanta
