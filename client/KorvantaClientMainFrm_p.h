#pragma once

#include "ProgressBarView.h"
#include "runtime/ProgressManager.h"
#include "widgets/StatusBar.h"

#include <QSize>

#include <algorithm>

// The main window's progress bar and status bar as the progress display drives them, and what the
// window's files share.
namespace korvanta {

class TMainWindowProgressBar : public TProgressBarView {
public:
    using TProgressBarView::TProgressBarView;
};

class TMainWindowStatusBar : public IStatusBar {
public:
    explicit TMainWindowStatusBar(TStatusBar& Bar) : FBar(Bar) {}

    int PanelCount() const override { return FBar.Panels()->Count(); }
    int PanelWidth(int Index) const override { return FBar.Panels()->Items(Index)->Width(); }
    int Height() const override { return FBar.Height(); }
    void Adopt(IProgressBar& Bar) override {
        if (auto* widget = dynamic_cast<QWidget*>(&Bar))
            widget->setParent(&FBar);
    }

private:
    TStatusBar& FBar;
};

// The window's size at its first start, before it has stored bounds.
inline constexpr QSize ClientMainFirstStartSize(1000, 700);

// The received-documents timer asks the server at most every 30 s, whatever the local option says.
inline int ImportKorvantaDocumentsInterval(int Option) {
    return std::max(Option, 30000);
}

} // namespace korvanta
