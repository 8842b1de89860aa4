#pragma once

#include "runtime/ProgressManager.h"

#include <QProgressBar>

namespace korvanta {

// A progress bar widget as the progress display drives it (the main window's and the online
// update's). QProgressBar repaints at once on a new value, so a download that blocks the event
// loop still shows its progress.
class TProgressBarView : public QProgressBar, public IProgressBar {
public:
    explicit TProgressBarView(QWidget* Parent) : QProgressBar(Parent) { setTextVisible(false); }

    void SetVisible(bool Visible) override { setVisible(Visible); }
    void SetRange(int Min, int Max) override { setRange(Min, Max); }
    int Minimum() const override { return minimum(); }
    void SetPosition(int Position) override { setValue(Position); }
    void SetHint(const QString& Hint) override { setToolTip(Hint); }
    void SetBounds(int Left, int Top, int Width, int Height) override {
        setGeometry(Left, Top, Width, Height);
    }
    void SetWidth(int Width) override { resize(Width, height()); }
};

} // namespace korvanta
