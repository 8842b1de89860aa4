/*
 * Drives a TProgressManager against fake controls and checks which range, position, hint and
 * bounds reach them. Initialisize names two bars with their panel numbers, SetControls places them
 * over the panels of a status bar, and Run, Change and Stop then move them. FakeBar keeps the last
 * value of each setter, so a test reads the state after a call and not the sequence of calls.
 */
#include "runtime/ProgressManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace korvanta;

namespace {

// Records what the manager does to a bar, as the main window's bar would show it.
class FakeBar : public IProgressBar {
public:
    void SetVisible(bool v) override { visible = v; }
    void SetRange(int min, int max) override {
        // Throws before anything is stored, so a failing bar keeps its old range.
        if (failing)
            throw std::runtime_error("bar gone");
        minimum = min;
        maximum = max;
    }
    int Minimum() const override { return minimum; }
    void SetPosition(int p) override { position = p; }
    void SetHint(const QString& h) override { hint = h; }
    void SetBounds(int l, int t, int w, int h) override { bounds = {l, t, w, h}; }
    void SetWidth(int w) override { bounds[2] = w; }

    bool visible = true;
    bool failing = false;
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    QString hint;
    std::vector<int> bounds = {0, 0, 0, 0};
};

class FakeStatusBar : public IStatusBar {
public:
    int PanelCount() const override { return int(widths.size()); }
    int PanelWidth(int i) const override { return widths.at(i); }
    int Height() const override { return 24; }
    void Adopt(IProgressBar& bar) override { adopted.push_back(&bar); }

    // Panel 0 covers 0 to 100, panel 1 100 to 300 and panel 2 300 to 350; the expected bounds
    // follow from these sums.
    std::vector<int> widths = {100, 200, 50};
    std::vector<IProgressBar*> adopted;
};

} // namespace

TEST(ProgressManager, RunChangeStopDriveTheBar) {
    TProgressManager manager;
    FakeBar bar;
    manager.Initialisize(&bar, 0, nullptr, 0);
    manager.Run(nullptr, 1, 5000, QStringLiteral("Daten laden..."));
    EXPECT_TRUE(bar.visible);
    EXPECT_EQ(bar.minimum, 1);
    EXPECT_EQ(bar.maximum, 5000);
    EXPECT_EQ(bar.position, 1);
    EXPECT_EQ(bar.hint, QStringLiteral("Daten laden..."));

    manager.Change(nullptr, 1, 5000, 200, QStringLiteral("Daten laden..."));
    EXPECT_EQ(bar.position, 200);

    manager.Stop(nullptr);
    EXPECT_FALSE(bar.visible);
    // With a minimum of 1, Stop leaves maximum and position both at 1, so the bar holds no trace
    // of the 5000 steps.
    EXPECT_EQ(bar.maximum, 1);
    EXPECT_EQ(bar.position, 1);
    EXPECT_TRUE(bar.hint.isEmpty());
}

TEST(ProgressManager, MaximumBelowMinimumUsesTheMinimum) {
    TProgressManager manager;
    FakeBar frm;
    manager.FrmProgressBar = &frm;
    // A maximum of 3 under a minimum of 10 is raised to 10, so the bar is not handed a reversed
    // range; ChangeFrm does the same with 20 and 5.
    manager.RunFrm(nullptr, 10, 3, {});
    EXPECT_EQ(frm.minimum, 10);
    EXPECT_EQ(frm.maximum, 10);
    manager.ChangeFrm(nullptr, 20, 5, 20, {});
    EXPECT_EQ(frm.maximum, 20);
}

TEST(ProgressManager, StatusBarBarsCoverTheirPanels) {
    TProgressManager manager;
    FakeBar first, second;
    FakeStatusBar statusBar;
    manager.Initialisize(&first, 1, &second, 2);
    manager.SetControls(&statusBar);
    EXPECT_EQ(statusBar.adopted, (std::vector<IProgressBar*>{&first, &second}));
    EXPECT_FALSE(first.visible);
    // Left is the widths before the panel plus 3 (100 + 3), width the panel's less 7 (200 - 7),
    // height the status bar's less 4 (24 - 4). For panel 2 that is 300 + 3 and 50 - 7.
    EXPECT_EQ(first.bounds, (std::vector<int>{103, 3, 193, 20}));
    EXPECT_EQ(second.bounds, (std::vector<int>{303, 3, 43, 20}));

    // The panel grows after SetControls, so Run has to take its width afresh: 250 - 7 = 243.
    statusBar.widths[1] = 250;
    manager.Run2(nullptr, 0, 10, {});
    manager.Run(nullptr, 0, 10, {});
    EXPECT_EQ(first.bounds[2], 243);
}

TEST(ProgressManager, WithoutBarsEveryCallIsWithoutEffect) {
    TProgressManager manager;
    // No bar was set, so reaching the end without a crash is the whole check.
    manager.Run(nullptr, 0, 10, {});
    manager.Change2(nullptr, 0, 10, 5, {});
    manager.FrmStop(nullptr);
    manager.SetControls(nullptr);
    SUCCEED();
}

TEST(ProgressManager, AFailingBarNeverDisturbsTheWork) {
    TProgressManager manager;
    FakeBar bar;
    bar.failing = true;
    manager.Initialisize(&bar, 0, nullptr, 0);
    // SetRange throws inside Run; the exception must end in the manager, because the caller's work
    // matters more than its display.
    EXPECT_NO_THROW(manager.Run(nullptr, 0, 10, {}));
    EXPECT_NO_THROW(manager.Stop(nullptr));
}
