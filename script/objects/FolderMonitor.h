#pragma once

#include "core/Component.h"
#include "runtime/NotifyEvent.h"

#include <QString>

#include <cstdint>
#include <memory>

// A non-visual component that watches one folder, with or without its sub-folders, for chosen
// kinds of change and raises OnChange on the main thread, at once or after a settling delay:
//
//   TFolderMonitor monitor;
//   monitor.SetFolderName("/daten/eingang");
//   monitor.SetDelayTime(500);                  // a burst of writes gives one OnChange
//   monitor.SetOnChange([](QObject*) { ... });
//   monitor.SetActive(true);                    // a missing folder leaves it inactive, no error
//
// The system's notifications arrive through the event loop (FolderWatch.h); there is no watch
// thread. A watch that ends while active (the folder deleted or moved, a system failure) is
// reported as an error and the monitor goes inactive; a notification queue that ran over counts as
// one change and is reported as a warning. Main thread only.
namespace korvanta {

class TFolderWatch;
struct TFolderWatchBatch;
class TTimer;

class TFolderMonitor : public TComponent {
    Q_OBJECT

public:
    // The kinds of change, bit n for value n; the stored set is one byte.
    enum class TFileChangeFilter : std::uint8_t {
        fnFileName = 1 << 0,
        fnDirName = 1 << 1,
        fnAttributes = 1 << 2,
        fnSize = 1 << 3,
        fnLastWrite = 1 << 4,
        fnLastAccess = 1 << 5,
        fnCreation = 1 << 6,
        fnSecurity = 1 << 7,
    };
    Q_DECLARE_FLAGS(TFileChangeFilters, TFileChangeFilter)
    Q_FLAG(TFileChangeFilters)

private:
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(uint DelayTime READ DelayTime WRITE SetDelayTime)
    Q_PROPERTY(TFileChangeFilters Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(QString FolderName READ FolderName WRITE SetFolderName)
    Q_PROPERTY(bool MonitorSubtree READ MonitorSubtree WRITE SetMonitorSubtree)
    Q_CLASSINFO("korvanta.events", "OnChange")

public:
    // Filter [fnFileName, fnDirName, fnSize, fnLastWrite] (27), sub-folders watched, inactive.
    explicit TFolderMonitor(ComponentCore* Owner = nullptr);
    ~TFolderMonitor() override;

    // True while a watch exists.
    bool Active() const { return FNotifyThread != nullptr; }
    // Between Loading and Loaded only remembered; otherwise starts or stops watching. A refused
    // watch raises Exception "%s (%d)" with the system's text and code.
    void SetActive(bool Value);
    // Milliseconds before OnChange; the pending delay's when one runs.
    uint DelayTime() const;
    // While a delay runs: another value restarts it with that length, 0 drops the change.
    void SetDelayTime(uint Value);
    TFileChangeFilters Filter() const { return FFilter; }
    // A refused restart puts the old filter back (and its watch, when active) and raises.
    void SetFilter(TFileChangeFilters Value);
    const QString& FolderName() const { return FFolderName; }
    // An active watch restarts on the new folder, or stops when the folder does not exist.
    void SetFolderName(const QString& Value);
    bool MonitorSubtree() const { return FMonitorSubtree; }
    void SetMonitorSubtree(bool Value);
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

    // A reader that streams the monitor in calls Loading first and Loaded when it is done. Loaded
    // starts a watch that was switched on meanwhile; a refusal raises, except in design mode
    // (csDesigning), where it goes to the report channel and the monitor stays inactive.
    void Loading() { FLoading = true; }
    virtual void Loaded();

    // The folders watched now (one for a folder without sub-folders).
    int WatchedFolderCount() const;

protected:
    // Drops the watch; with Activate and an existing folder, starts a new one.
    virtual void ResetNotifyThread(bool Activate);
    void FreeNotifyThread();
    // A change arrived: OnChange at once, or a delay starts; one already running absorbs it.
    void ThreadNotification(QObject* Sender);
    // The delay is over.
    void Timer(QObject* Sender);
    virtual void Changed();

private:
    void watchNews(const TFolderWatchBatch& Batch);

    std::unique_ptr<TFolderWatch> FNotifyThread;
    TTimer* FDelayTimer = nullptr;
    uint FDelayTime = 0;
    TFileChangeFilters FFilter;
    QString FFolderName;
    bool FMonitorSubtree = true;
    bool FLoading = false;
    bool FStreamedActive = false;
    TNotifyEvent FOnChange;
};

using TFileChangeFilter = TFolderMonitor::TFileChangeFilter;
using TFileChangeFilters = TFolderMonitor::TFileChangeFilters;

} // namespace korvanta

Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::TFolderMonitor::TFileChangeFilters)
