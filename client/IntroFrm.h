#pragma once

#include "forms/CustomForm.h"

class QImage;

namespace korvanta {

class TImage;
class TLabel;

// The client's information window: the product picture with the program's version and file date.
// Shown modally; any key or a click on the picture ends it with mrOk, and closing frees it.
// frmIntro holds it while it exists. Main thread only.
class TfrmIntro : public TForm {
    Q_OBJECT

public:
    explicit TfrmIntro(ComponentCore* Owner = nullptr);
    ~TfrmIntro() override;

    TImage* Image1;
    TLabel* LabelVersion;

    // The product picture the window shows, 488 x 346.
    static QImage SplashImage();
};

extern TfrmIntro* frmIntro;

} // namespace korvanta
