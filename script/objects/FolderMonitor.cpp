/*
 * Watches a folder and turns the batches of a TFolderWatch into calls of one change handler. Each
 * setting that affects the watch goes through ResetNotifyThread, which drops the running watch and
 * starts a new one. News travels from watchNews through ThreadNotification to Changed, at once or
 * after a delay that gathers several changes into one call. FDelayTimer exists only while such a
 * delayed call is pending.
 */
#include "objects/FolderMonitor.h"

#include "core/Timer.h"
#include "objects/FolderWatch.h"
#include "runtime/ProtocolManager.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace korvanta {

TFolderMonitor::TFolderMonitor(ComponentCore* Owner)
    : TComponent(Owner), FFilter(TFileChangeFilter::fnFileName | TFileChangeFilter::fnDirName |
                                 TFileChangeFilter::fnSize | TFileChangeFilter::fnLastWrite) {}

TFolderMonitor::~TFolderMonitor() {
    // Sets the destroying state first, so that watchNews ignores news still arriving. The timer
    // loses its handler before the watch is freed, so no change call can start during the
    // teardown.
    Destroying();
    if (FDelayTimer)
        FDelayTimer->SetOnTimer(nullptr);
    FreeNotifyThread();
    delete FDelayTimer;
    FDelayTimer = nullptr;
}

void TFolderMonitor::SetActive(bool Value) {
    // During loading the other properties may not be set yet, so a true is only remembered and
    // Loaded acts on it.
    if (FLoading) {
        if (Value)
            FStreamedActive = true;
        return;
    }
    if (Value != Active())
        ResetNotifyThread(Value);
}

void TFolderMonitor::Loaded() {
    FLoading = false;
    if (!FStreamedActive)
        return;
    FStreamedActive = false;
    try {
        SetActive(true);
    } catch (const Exception& e) {
        if (!ComponentState().testFlag(vcl::TComponentStateFlag::csDesigning))
            throw;
        // In a designer a folder that cannot be watched here must not stop the rest from loading.
        Report(ptException, QStringLiteral("TFolderMonitor.Loaded... ") + e.Message());
    }
}

uint TFolderMonitor::DelayTime() const {
    return FDelayTimer ? uint(FDelayTimer->Interval()) : FDelayTime;
}

void TFolderMonitor::SetDelayTime(uint Value) {
    if (FDelayTimer) {
        if (Value != 0) {
            // The timer takes an int, so larger values are capped: 3000000000 becomes 2147483647.
            FDelayTimer->SetInterval(int(std::min<uint>(Value, INT_MAX)));
        } else {
            delete FDelayTimer;
            FDelayTimer = nullptr;
        }
    }
    FDelayTime = Value;
}

void TFolderMonitor::SetFilter(TFileChangeFilters Value) {
    if (Value == FFilter)
        return;
    const bool wasActive = Active();
    const TFileChangeFilters old = FFilter;
    FFilter = Value;
    try {
        ResetNotifyThread(wasActive);
    } catch (const Exception&) {
        FFilter = old;
        // The failed reset has already dropped the old watch, so going back to the old filter also
        // means starting again.
        if (wasActive) {
            try {
                ResetNotifyThread(true);
            } catch (const Exception&) {
                // The first error is the one the caller hears about.
            }
        }
        throw;
    }
}

void TFolderMonitor::SetFolderName(const QString& Value) {
    if (Value != FFolderName) {
        FFolderName = Value;
        ResetNotifyThread(Active());
    }
}

void TFolderMonitor::SetMonitorSubtree(bool Value) {
    if (Value != FMonitorSubtree) {
        FMonitorSubtree = Value;
        ResetNotifyThread(Active());
    }
}

int TFolderMonitor::WatchedFolderCount() const {
    return FNotifyThread ? FNotifyThread->WatchCount() : 0;
}

// An empty name or a path that is not a folder leaves the monitor without a watch and raises no
// error. The new watch is stored only after Start has returned, so a failing Start leaves none
// behind.
void TFolderMonitor::ResetNotifyThread(bool Activate) {
    FreeNotifyThread();
    if (!Activate || FFolderName.isEmpty() || !QFileInfo(FFolderName).isDir())
        return;
    auto watch = std::make_unique<TFolderWatch>([this](const TFolderWatchBatch& Batch) { watchNews(Batch); });
    watch->Start(FFolderName, FMonitorSubtree, std::uint8_t(FFilter.toInt()));
    FNotifyThread = std::move(watch);
}

void TFolderMonitor::FreeNotifyThread() {
    FNotifyThread.reset();
}

void TFolderMonitor::watchNews(const TFolderWatchBatch& Batch) {
    if (ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying))
        return;
    if (Batch.Ended) {
        Report(ptError, Batch.Error ? QStringLiteral("Ordnerüberwachung von %1 beendet: %2")
                                          .arg(FFolderName, FolderWatchErrorText(Batch.Error))
                                    : QStringLiteral("Ordnerüberwachung von %1 beendet: der Ordner wurde "
                                                     "gelöscht oder verschoben")
                                          .arg(FFolderName));
        // Frees the watch that called: it touches nothing after this call.
        FreeNotifyThread();
    }
    if (Batch.Overflow)
        Report(ptWarning, QStringLiteral("Ordnerüberwachung von %1: zu viele Änderungen auf einmal, "
                                         "nicht jede einzelne wurde gemeldet")
                              .arg(FFolderName));
    // An overflow counts as a change, because the lost reports may have contained one.
    if (Batch.Changed || Batch.Overflow)
        ThreadNotification(this);
}

void TFolderMonitor::ThreadNotification(QObject*) {
    if (FDelayTime == 0) {
        Changed();
        return;
    }
    // Later changes do not extend a running delay. With a delay of 500, changes at 0, 100 and 400
    // give one call at about 500.
    if (FDelayTimer)
        return;
    FDelayTimer = new TTimer(this);
    FDelayTimer->SetInterval(int(std::min<uint>(FDelayTime, INT_MAX)));
    FDelayTimer->SetOnTimer([this](QObject* Sender) { Timer(Sender); });
}

void TFolderMonitor::Timer(QObject*) {
    // The handler runs inside the timer's own tick, which allows freeing it.
    delete FDelayTimer;
    FDelayTimer = nullptr;
    // The pointer is already null here, so a change reported while the handler runs can start a
    // new delay.
    Changed();
}

void TFolderMonitor::Changed() {
    // Called through a copy, so the handler may replace or clear FOnChange while it runs.
    const TNotifyEvent handler = FOnChange;
    if (handler)
        handler(this);
}

} // namespace korvanta
