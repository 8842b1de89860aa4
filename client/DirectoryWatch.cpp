/*
 * Turns the bare folder and file signals of QFileSystemWatcher into named add, remove, rename and
 * modify notifications by comparing directory listings. Start creates the watcher and lets
 * addFolder record a first listing per folder; later folderChanged compares a fresh listing with
 * the kept one, and fileChanged compares a single watched file with its entry there. Both update
 * FListings before they notify, so a change taken up by one is found equal by the other. Handlers
 * run synchronously inside these loops and may call Start or Stop, which is why FGeneration is
 * compared after notifications before the loops go on.
 */
#include "DirectoryWatch.h"

#include "runtime/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace korvanta {

TDirectoryWatch::TDirectoryWatch(QObject* Parent) : QObject(Parent) {}

TDirectoryWatch::~TDirectoryWatch() {
    Stop();
}

void TDirectoryWatch::Start() {
    // Comes before the check of Directory, so a Start that throws has already ended the earlier
    // watch. It also raises the generation, which ends a notification loop this call may have come
    // from.
    Stop();
    if (!QFileInfo(Directory).isDir())
        throw Exception(QStringLiteral("Verzeichnis ") + Directory + QStringLiteral(" existiert nicht!"));
    FWatcher = new QFileSystemWatcher(this);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TDirectoryWatch::folderChanged);
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, &TDirectoryWatch::fileChanged);
    // Existing entries are taken as the starting state without a report. The result speaks for the
    // root folder; a sub-folder that cannot be watched goes to OnError and does not make Start
    // fail.
    if (!addFolder(QString(), false)) {
        Stop();
        throw Exception(QStringLiteral("Verzeichnis ") + Directory +
                        QStringLiteral(" kann nicht überwacht werden!"));
    }
    FRunning = true;
}

void TDirectoryWatch::Stop() {
    // Raised even when no watch is running. Loops further up the call stack hold the old number
    // and return at their next comparison.
    ++FGeneration;
    FRunning = false;
    FListings.clear();
    if (!FWatcher)
        return;
    // A handler may stop the watch from inside the watcher's own signal.
    FWatcher->disconnect(this);
    // The watcher may still be emitting further up the stack, so its deletion waits for the event
    // loop. Clearing the pointer lets a Start from the same handler create a new one at once.
    FWatcher->deleteLater();
    FWatcher = nullptr;
}

QString TDirectoryWatch::absolute(const QString& Relative) const {
    // cleanPath drops a trailing slash: "/data/gdt/" becomes "/data/gdt", and "in" gives
    // "/data/gdt/in". folderChanged and fileChanged rely on this form when they cut root.size() +
    // 1 characters off a path.
    const QString root = QDir::cleanPath(Directory);
    return Relative.isEmpty() ? root : root + u'/' + Relative;
}

QString TDirectoryWatch::joined(const QString& Folder, const QString& Name) {
    return Folder.isEmpty() ? Name : Folder + u'/' + Name;
}

bool TDirectoryWatch::entryOf(const QString& Path, TEntry& Entry) {
    struct stat info {};
    // A link to a folder is an entry, never followed: links could make the tree a loop.
    if (::lstat(QFile::encodeName(Path).constData(), &info) != 0)
        return false;
    Entry.Size = info.st_size;
    // The cast comes before the multiplication, so it is done in 64 bits. 2 s and 5 ns give
    // 2000000005.
    Entry.Modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    Entry.FileNumber = info.st_ino;
    Entry.IsDir = S_ISDIR(info.st_mode);
    return true;
}

TDirectoryWatch::TListing TDirectoryWatch::listing(const QString& Path) {
    TListing entries;
    const QStringList names =
        QDir(Path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        TEntry entry;
        // An entry that vanishes between the directory read and lstat is left out, so the
        // comparison treats it as gone.
        if (entryOf(Path + u'/' + name, entry))
            entries.insert(name, entry);
    }
    return entries;
}

bool TDirectoryWatch::isWatchedFile(const QString& Name) const {
    return !WatchedFileName.isEmpty() && Name.compare(WatchedFileName, Qt::CaseInsensitive) == 0;
}

// May be called repeatedly for the same file, since a path already watched is left alone. The
// repeats are needed because QFileSystemWatcher drops a file once it is removed or renamed, and a
// file of the same name put in its place has to be added anew.
void TDirectoryWatch::watchFile(const QString& Relative, const QString& Name) {
    const QString path = absolute(joined(Relative, Name));
    if (FWatcher && isWatchedFile(Name) && !FWatcher->files().contains(path))
        FWatcher->addPath(path);
}

void TDirectoryWatch::notify(TWatchAction Action, const QString& Name) {
    if (OnNotify)
        OnNotify(this, Action, Name);
}

void TDirectoryWatch::error(int Code, const QString& Text) {
    if (OnError)
        OnError(this, Code, Text);
}

// False means that this folder itself could not be watched. A failing sub-folder or a handler that
// ended the watch still gives true.
bool TDirectoryWatch::addFolder(const QString& Relative, bool Report) {
    const QString path = absolute(Relative);
    // The watch is set before the listing is read, so a change in between raises a signal instead
    // of going unnoticed. For the root the failure is not sent to OnError because Start throws for
    // it.
    if (!FWatcher->addPath(path)) {
        if (!Relative.isEmpty())
            error(EACCES,
                  QStringLiteral("Verzeichnis ") + path + QStringLiteral(" kann nicht überwacht werden!"));
        return false;
    }
    const TListing entries = listing(path);
    FListings.insert(Relative, entries);
    QStringList names = entries.keys();
    // QHash has no fixed order; sorting makes the order of the reports repeatable.
    std::sort(names.begin(), names.end());
    const quint64 generation = FGeneration;
    for (const QString& name : names) {
        if (Report)
            notify(waAdded, joined(Relative, name));
        if (generation != FGeneration)
            return true;
        if (!entries.value(name).IsDir)
            watchFile(Relative, name);
        else if (WatchSubTree)
            addFolder(joined(Relative, name), Report);
    }
    return true;
}

void TDirectoryWatch::dropFolder(const QString& Relative) {
    // The slash keeps siblings apart: dropping "in" takes "in/old" along but leaves "inbox". The
    // loop runs over a copy of the keys, so removing from FListings inside it does no harm.
    const QString prefix = Relative + u'/';
    for (const QString& folder : FListings.keys()) {
        if (folder != Relative && !folder.startsWith(prefix))
            continue;
        FListings.remove(folder);
        if (FWatcher)
            FWatcher->removePath(absolute(folder));
    }
}

void TDirectoryWatch::folderChanged(const QString& Path) {
    const QString root = absolute(QString());
    // With root "/gdt" the path "/gdt/in/x" is cut at position 5 and gives "in/x". A folder
    // already dropped has no listing, and its late signal ends at the next test.
    const QString relative = Path == root ? QString() : Path.mid(root.size() + 1);
    if (!FListings.contains(relative))
        return;
    if (!QFileInfo(Path).isDir()) {
        // A sub-folder gone is its parent's change; the watched folder itself cannot be replaced.
        if (relative.isEmpty())
            error(ENOENT,
                  QStringLiteral("Verzeichnis ") + Directory + QStringLiteral(" existiert nicht mehr!"));
        return;
    }
    const TListing before = FListings.value(relative);
    const TListing now = listing(Path);
    // Stored before a handler runs, so a signal that arrives from inside a handler is compared
    // with this state and does not report the same change again.
    FListings.insert(relative, now);

    QStringList gone;
    QStringList added;
    QStringList modified;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto found = now.constFind(it.key());
        // A name that turned from file to folder, or back, counts as gone and as added, because
        // the two kinds are watched differently. A folder with a new time is not listed as
        // modified; its contents have their own listing when WatchSubTree is set.
        if (found == now.cend() || found->IsDir != it->IsDir)
            gone << it.key();
        else if (!it->IsDir && !(*found == *it))
            modified << it.key();
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto found = before.constFind(it.key());
        if (found == before.cend() || found->IsDir != it->IsDir)
            added << it.key();
    }
    std::sort(gone.begin(), gone.end());
    std::sort(added.begin(), added.end());
    std::sort(modified.begin(), modified.end());
    // A name gone and a new one with the same size, time and file number is the entry renamed.
    QList<std::pair<QString, QString>> renamed;
    for (const QString& old : std::as_const(gone)) {
        // The whole entry has to be equal, file number and kind included. If a.gdt (120 bytes,
        // number 77) is gone and b.gdt is new with the same values, they form a pair. Taking b.gdt
        // out of added keeps it from being paired twice or reported as new.
        const auto match = std::find_if(added.cbegin(), added.cend(), [&](const QString& name) {
            return now.value(name) == before.value(old);
        });
        if (match != added.cend()) {
            renamed.append({old, *match});
            added.removeAt(match - added.cbegin());
        }
    }
    // Done in a second loop because the one above iterates over gone.
    for (const auto& [old, name] : std::as_const(renamed))
        gone.removeOne(old);
    if (added.isEmpty() && gone.isEmpty() && renamed.isEmpty() && modified.isEmpty())
        return;

    const quint64 generation = FGeneration;
    const auto alive = [&] { return generation == FGeneration; };
    for (const QString& name : std::as_const(added)) {
        notify(waAdded, joined(relative, name));
        if (!alive())
            return;
        if (!now.value(name).IsDir)
            watchFile(relative, name);
        else if (WatchSubTree)
            addFolder(joined(relative, name), true);
        if (!alive())
            return;
    }
    for (const QString& name : std::as_const(gone)) {
        // The sub-tree leaves the watch before the handler hears of it. Its contents are not
        // reported one by one; the folder's own name stands for them.
        if (before.value(name).IsDir)
            dropFolder(joined(relative, name));
        notify(waRemoved, joined(relative, name));
        if (!alive())
            return;
    }
    for (const auto& [old, name] : std::as_const(renamed)) {
        // Listings are keyed by relative name, so a renamed folder is dropped under the old name
        // and taken in again under the new one, without reporting its contents.
        if (before.value(old).IsDir)
            dropFolder(joined(relative, old));
        notify(waRenamedOld, joined(relative, old));
        if (!alive())
            return;
        notify(waRenamedNew, joined(relative, name));
        if (!alive())
            return;
        // The new name decides: a file renamed to WatchedFileName is watched for writes from here
        // on.
        if (!now.value(name).IsDir)
            watchFile(relative, name);
        else if (WatchSubTree)
            addFolder(joined(relative, name), false);
    }
    for (const QString& name : std::as_const(modified)) {
        notify(waModified, joined(relative, name));
        if (!alive())
            return;
        // A file replaced as a whole is a new one to the system: watched again.
        watchFile(relative, name);
    }
    if (OnChange)
        OnChange(this);
}

void TDirectoryWatch::fileChanged(const QString& Path) {
    const QFileInfo info(Path);
    const QString root = absolute(QString());
    const QString folder = info.absolutePath();
    const QString relative = folder == root ? QString() : folder.mid(root.size() + 1);
    const QString name = info.fileName();
    const auto listed = FListings.find(relative);
    TEntry entry;
    // A file gone, or not yet in the listing, is the folder's change.
    if (listed == FListings.end() || !listed->contains(name) || !entryOf(Path, entry) || entry.IsDir)
        return;
    // A reference into FListings, which a handler may clear through Stop. It is therefore written
    // before notify and not touched afterwards.
    TEntry& known = (*listed)[name];
    // Comes before the comparison, so a replaced file is watched again even when the function
    // returns without a report.
    watchFile(relative, name);
    // Replaced as a whole, it is the folder's change as well: a new file number.
    if (known == entry || known.FileNumber != entry.FileNumber)
        return;
    known = entry;
    const quint64 generation = FGeneration;
    notify(waModified, joined(relative, name));
    if (generation == FGeneration && OnChange)
        OnChange(this);
}

} // namespace korvanta
