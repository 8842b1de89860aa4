#pragma once

#include "forms/CustomForm.h"

namespace korvanta {

class TLabel;
class TPanel;
class TProgressBarView;
class TUpdateInfo;

// The small window the online update shows while it runs: a title, the set being fetched and the
// download's progress. While shown it lends its bar to the progress display; closing takes the
// bar back and frees the window. At most one exists (frmOnlineUpdateInfo). Main thread only.
class TfrmOnlineUpdateInfo : public TForm {
    Q_OBJECT

public:
    explicit TfrmOnlineUpdateInfo(ComponentCore* Owner = nullptr);
    ~TfrmOnlineUpdateInfo() override;

    TLabel* LabelOnlineUpdate;
    TPanel* Panel1;
    TLabel* LabelInfotext;
    TPanel* Panel2;
    TProgressBarView* ProgressBar;

    // Shows the set's caption (when it has one), name, version and date; null changes nothing.
    void UpdateView(TUpdateInfo* UpdateInfo);

private:
    void placeProgressBar();
    void takeBackProgressBar();
};

// The window while it exists.
extern TfrmOnlineUpdateInfo* frmOnlineUpdateInfo;

} // namespace korvanta
