#pragma once

#include "forms/CustomForm.h"

class QImage;

namespace korvanta {

class TImage;
class TLabel;
class TTimer;

// The client's information window: the product picture with the program's version and file date.
// Shown modally; any key or a click on the picture ends it with mrOk, and closing frees it.
// frmIntro holds it while it exists. Main thread only.
//
// AutoClose, set before showing, makes it a splash: it closes itself 3000 ms after it is shown
// (TimerAutoClose), and a click on the picture closes it at once instead of ending a modal run
// with mrOk. The client itself never sets it. SmallDesign is kept for callers; it changes nothing.
class TfrmIntro : public TForm {
    Q_OBJECT

public:
    explicit TfrmIntro(ComponentCore* Owner = nullptr);
    ~TfrmIntro() override;

    TImage* Image1;
    TLabel* LabelVersion;
    // Owned by the window; enabled exactly while an AutoClose window is shown.
    TTimer* TimerAutoClose;
    bool AutoClose = false;
    bool SmallDesign = false;

    // The product picture the window shows, 488 x 346.
    static QImage SplashImage();
};

extern TfrmIntro* frmIntro;

} // namespace korvanta
