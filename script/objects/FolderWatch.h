#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

// The system's change notifications for one folder, or a folder and all its sub-folders, read on
// the thread that made the watch through its event loop (no watch thread). The kinds of change
// are the bits of TFileChangeFilters (FolderMonitor.h). One source file per system, chosen by the
// build; on Linux inotify, one watch per folder, added as folders appear and dropped as they go.
namespace korvanta {

// What one wake-up brought. All events read at once make one batch, so one write (open, write,
// close) is one change.
struct TFolderWatchBatch {
    // An event of a chosen kind.
    bool Changed = false;
    // The system dropped events: counts as a change.
    bool Overflow = false;
    // The watch has ended: the folder was deleted or moved, or the system failed (Error its code,
    // 0 for a folder gone).
    bool Ended = false;
    int Error = 0;
};

// The system calls of the Linux watch, which tests replace to make them fail or to add events.
// AddWatch answers a watch number or -1 with errno set; Read as read(2).
struct TFolderWatchCalls {
    int (*AddWatch)(int Fd, const char* Path, std::uint32_t Mask);
    long (*Read)(int Fd, void* Buffer, unsigned long Size);
};
TFolderWatchCalls& FolderWatchCalls();

class TFolderWatch : public QObject {
    Q_OBJECT

public:
    using THandler = std::function<void(const TFolderWatchBatch& Batch)>;

    // Handler gets every batch; it may free the watch.
    explicit TFolderWatch(THandler Handler);
    ~TFolderWatch() override;

    // Watches Folder (an existing folder) for the kinds of Filter. Refused (a watch limit, access
    // denied, a folder gone mid-scan): raises Exception "%s (%d)" with the system's text and
    // code, and nothing stays watched.
    void Start(const QString& Folder, bool Subtree, std::uint8_t Filter);
    // The folders watched now.
    int WatchCount() const { return int(m_paths.size()); }

private:
    void readEvents();
    void addTree(const QByteArray& Path, bool Throw, int& Error);
    bool addFolder(const QByteArray& Path, int& Error);
    void dropFolder(int Watch);
    void stop();

    THandler m_handler;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_subtree = false;
    std::uint8_t m_filter = 0;
    std::uint32_t m_mask = 0;
    int m_root = -1;
    QHash<int, QByteArray> m_paths;
    QHash<QByteArray, int> m_watches;
};

// "%s (%d)": the system's text for Error and Error.
QString FolderWatchErrorText(int Error);

} // namespace korvanta
