#pragma once

#include "runtime/ProgressManager.h"
#include "widgets/StatusBar.h"

#include <QProgressBar>

// The main window's progress bar and status bar as the progress display drives them.
namespace korvanta {

class TMainWindowProgressBar : public QProgressBar, public IProgressBar {
public:
    explicit TMainWindowProgressBar(QWidget* Parent) : QProgressBar(Parent) { setTextVisible(false); }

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

} // namespace korvanta
