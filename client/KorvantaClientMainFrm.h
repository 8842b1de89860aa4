#pragma once

#include "forms/CustomForm.h"

#include <QString>

#include <functional>

class QApplication;

// The client's main window and the program around it. The window is bare for now: it takes the
// calls that a second start hands over (into the start handler) and raises itself for them.
namespace korvanta {

class TfrmKorvantaClientMain : public TForm {
    Q_OBJECT

public:
    explicit TfrmKorvantaClientMain(ComponentCore* Owner = nullptr);

    // A call handed over by a second start: into the start handler, then the window comes to
    // the front (the second start's window automation may not reach it).
    void HandOver(const QString& Call);

    // Called with each handed-over call after the start handler took it.
    std::function<void(const QString& Call)> OnHandOver;
};

// What the program entry lets a test see or slow down.
struct TKorvantaClientRunHooks {
    // Between the single-instance rule and the window: a start that is still loading.
    std::function<void()> BeforeMainWindow;
    // The window exists and takes hand-overs.
    std::function<void(TfrmKorvantaClientMain& Window)> WhenReady;
    std::function<void(const QString& Call)> OnHandOver;
};

// The client program: start-up, single-instance rule, main window, event loop, finalisation. The
// exit code of the process.
int RunKorvantaClient(QApplication& App, const TKorvantaClientRunHooks& Hooks = {});

} // namespace korvanta
