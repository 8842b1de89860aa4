#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QFileSystemWatcher;

// The watch of one folder, and with WatchSubTree of its sub-folders, that tells what changed by
// name (the client watches its GDT import folder with it). The system's folder events say only
// that a folder changed, so each watched folder keeps a listing of its entries (name, size,
// modification time, file number), and a change compares the new listing with the kept one:
//
//   a new name                                        waAdded
//   a name gone                                       waRemoved
//   a name gone and a new one of equal size and time  waRenamedOld (old name), waRenamedNew (new)
//   a file whose size or time changed                 waModified
//
// A renamed entry keeps its file number as well, which tells most deletions followed at once by a
// new file of the same size from a rename. A write into a file that is not watched shows with the
// folder's next change.
//
// Folder events carry no writes into a file, so the files named WatchedFileName (without regard
// to case) are watched themselves: rewriting one gives waModified. Sub-folders join the watch as
// they appear (their files reported as added) and leave it as they go. Names are relative to
// Directory, a sub-folder's joined with "/".
//
//   TDirectoryWatch watch;
//   watch.Directory = folder;
//   watch.OnNotify = [](QObject*, TWatchAction Action, const QString& Name) { ... };
//   watch.Start();                       // the listings as they are now: nothing is reported
//
// Notifications arrive through the event loop; each change's come in the order above, then one
// OnChange. A handler may stop or start the watch. Main thread.
namespace korvanta {

enum TWatchAction { waAdded = 0, waRemoved = 1, waModified = 2, waRenamedOld = 3, waRenamedNew = 4 };

class TDirectoryWatch : public QObject {
    Q_OBJECT

public:
    explicit TDirectoryWatch(QObject* Parent = nullptr);
    ~TDirectoryWatch() override;

    QString Directory;
    bool WatchSubTree = false;
    // Files of this name are watched for writes; empty: none.
    QString WatchedFileName;

    std::function<void(QObject* Sender, TWatchAction Action, const QString& FileName)> OnNotify;
    // After the notifications of one change.
    std::function<void(QObject* Sender)> OnChange;
    // The watch lost a folder or could not add one (an errno value and its text); it goes on with
    // the folders it still has.
    std::function<void(QObject* Sender, int ErrorCode, const QString& ErrorMessage)> OnError;

    // Takes the listings and starts watching, stopping a running watch first. Raises Exception
    // when Directory is no folder or cannot be watched; nothing is watched then.
    void Start();
    void Stop();
    bool Running() const { return FRunning; }

private:
    struct TEntry {
        qint64 Size = 0;
        // Nanoseconds since the epoch.
        qint64 Modified = 0;
        quint64 FileNumber = 0;
        bool IsDir = false;
        bool operator==(const TEntry&) const = default;
    };
    using TListing = QHash<QString, TEntry>;

    void folderChanged(const QString& Path);
    void fileChanged(const QString& Path);
    // Adds the folder (relative name) to the watch with its listing; with Report its entries are
    // reported as added. Sub-folders follow with WatchSubTree.
    bool addFolder(const QString& Relative, bool Report);
    void dropFolder(const QString& Relative);
    void watchFile(const QString& Relative, const QString& Name);
    bool isWatchedFile(const QString& Name) const;
    QString absolute(const QString& Relative) const;
    static QString joined(const QString& Folder, const QString& Name);
    static TListing listing(const QString& Path);
    // The entry of a path itself (a link is not followed); false when it is gone.
    static bool entryOf(const QString& Path, TEntry& Entry);
    void notify(TWatchAction Action, const QString& Name);
    void error(int Code, const QString& Text);

    QFileSystemWatcher* FWatcher = nullptr;
    // The listing of each watched folder by its relative name ("" for Directory).
    QHash<QString, TListing> FListings;
    bool FRunning = false;
    // The watch runs in a generation: a handler that restarts it ends the changes still pending.
    quint64 FGeneration = 0;
};

} // namespace korvanta
