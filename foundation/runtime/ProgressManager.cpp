/*
 * Drives up to three progress bars through three shared steps: one shows a bar at its minimum, one
 * moves it, and one empties and hides it. The public calls only pick the bar for a step, and a
 * null bar turns the call into no work. Bars and panel numbers have to be set before SetControls,
 * which places the bars it finds at that moment and keeps the status bar for later width
 * corrections.
 */
#include "runtime/ProgressManager.h"

#include "runtime/Globals.h"

#include <algorithm>

namespace korvanta {

namespace {
constinit GlobalSlot<TProgressManager> g_progressManager;

// Every failure of a bar is swallowed.
template <class F> void guarded(F&& f) {
    // An exception abandons the rest of the step, so a bar can stay half updated while the
    // caller's work goes on.
    try {
        f();
    } catch (...) {
    }
}
} // namespace

TProgressManager& ProgressManager() {
    return g_progressManager.Get();
}

void TProgressManager::Initialisize(IProgressBar* aProgressBar1, int aStatusBarPanelIndex1,
                                    IProgressBar* aProgressBar2, int aStatusBarPanelIndex2) {
    ProgressBar1 = aProgressBar1;
    StatusBarPanelIndex1 = aStatusBarPanelIndex1;
    ProgressBar2 = aProgressBar2;
    StatusBarPanelIndex2 = aStatusBarPanelIndex2;
}

void TProgressManager::SetControls(IStatusBar* aStatusBar) {
    m_statusBar = aStatusBar;
    if (!aStatusBar)
        return;
    const auto place = [aStatusBar](IProgressBar* bar, int panelIndex) {
        if (!bar || panelIndex < 0 || panelIndex >= aStatusBar->PanelCount())
            return;
        guarded([&] {
            // Adopted first, because the bounds below are relative to the status bar.
            aStatusBar->Adopt(*bar);
            bar->SetVisible(false);
            // With panels 100 and 80 wide, a height of 20 and panel index 1, the bar lands at left
            // 103, top 3, 73 wide and 16 high.
            int left = 0;
            for (int i = 0; i < panelIndex; ++i)
                left += aStatusBar->PanelWidth(i);
            bar->SetBounds(left + 3, 3, aStatusBar->PanelWidth(panelIndex) - 7, aStatusBar->Height() - 4);
        });
    };
    place(ProgressBar1, StatusBarPanelIndex1);
    place(ProgressBar2, StatusBarPanelIndex2);
}

void TProgressManager::start(IProgressBar* bar, int panelIndex, int min, int max, const QString& hint) {
    if (!bar)
        return;
    guarded([&] {
        // The panel may have changed its width since SetControls, so it is measured again. The
        // progress window's bar passes -1 and keeps its width.
        if (panelIndex >= 0 && m_statusBar && panelIndex < m_statusBar->PanelCount())
            bar->SetWidth(m_statusBar->PanelWidth(panelIndex) - 7);
        bar->SetVisible(true);
        // Keeps the bar's rule Minimum <= Maximum: Min 1 with Max 0, as for an empty list, becomes
        // 1 to 1.
        bar->SetRange(min, std::max(max, min));
        bar->SetPosition(min);
        bar->SetHint(hint);
    });
}

void TProgressManager::update(IProgressBar* bar, int min, int max, int position, const QString& hint) {
    if (!bar)
        return;
    guarded([&] {
        // Shows the bar too, so a Change without a Run before it is still visible.
        bar->SetVisible(true);
        bar->SetRange(min, std::max(max, min));
        bar->SetPosition(position);
        bar->SetHint(hint);
    });
}

void TProgressManager::end(IProgressBar* bar) {
    if (!bar)
        return;
    guarded([&] {
        bar->SetVisible(false);
        // Collapsing the range onto its own minimum leaves no old progress to flash up at the next
        // start.
        const int min = bar->Minimum();
        bar->SetRange(min, min);
        bar->SetPosition(min);
        bar->SetHint(QString());
    });
}

void TProgressManager::Run(QObject*, int Min, int Max, const QString& Hint) {
    start(ProgressBar1, StatusBarPanelIndex1, Min, Max, Hint);
}

void TProgressManager::Run2(QObject*, int Min, int Max, const QString& Hint) {
    start(ProgressBar2, StatusBarPanelIndex2, Min, Max, Hint);
}

void TProgressManager::RunFrm(QObject*, int Min, int Max, const QString& Hint) {
    start(FrmProgressBar, -1, Min, Max, Hint);
}

void TProgressManager::Change(QObject*, int Min, int Max, int Position, const QString& Hint) {
    update(ProgressBar1, Min, Max, Position, Hint);
}

void TProgressManager::Change2(QObject*, int Min, int Max, int Position, const QString& Hint) {
    update(ProgressBar2, Min, Max, Position, Hint);
}

void TProgressManager::ChangeFrm(QObject*, int Min, int Max, int Position, const QString& Hint) {
    update(FrmProgressBar, Min, Max, Position, Hint);
}

void TProgressManager::Stop(QObject*) {
    end(ProgressBar1);
}

void TProgressManager::Stop2(QObject*) {
    end(ProgressBar2);
}

void TProgressManager::FrmStop(QObject*) {
    end(FrmProgressBar);
}

} // namespace korvanta
