/*
 * Follows a folder, and on request the tree below it, through one inotify descriptor. Starting
 * adds the root watch, walks the sub-folders and only then connects the descriptor to the event
 * loop. Each wake-up empties the queue, keeps the two maps between watch numbers and paths in step
 * with folders that come and go, and hands the handler at most one batch. Both maps must change
 * together, since events name a folder by number while moves and removals are looked up by path.
 */
#include "objects/FolderWatch.h"

#include "runtime/Exception.h"

#include <QSet>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvanta {

namespace {

// The bits of TFileChangeFilters.
constexpr std::uint8_t folderWatchFileName = 1 << 0;
constexpr std::uint8_t folderWatchDirName = 1 << 1;
constexpr std::uint8_t folderWatchAttributes = 1 << 2;
constexpr std::uint8_t folderWatchSize = 1 << 3;
constexpr std::uint8_t folderWatchLastWrite = 1 << 4;
constexpr std::uint8_t folderWatchLastAccess = 1 << 5;
constexpr std::uint8_t folderWatchCreation = 1 << 6;
constexpr std::uint8_t folderWatchSecurity = 1 << 7;

// A rename arrives as two events, IN_MOVED_FROM for the old name and IN_MOVED_TO for the new one.
constexpr std::uint32_t folderWatchNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// IN_CLOSE_WRITE also comes when a file was opened for writing and closed without a byte written,
// so that counts as a write too.
constexpr std::uint32_t folderWatchWriteEvents = IN_MODIFY | IN_CLOSE_WRITE;

int folderWatchAddWatch(int Fd, const char* Path, std::uint32_t Mask) {
    return inotify_add_watch(Fd, Path, Mask);
}

long folderWatchRead(int Fd, void* Buffer, unsigned long Size) {
    return long(::read(Fd, Buffer, Size));
}

// Translates the chosen kinds into the events to ask the kernel for. The default filter 27 (1 + 2
// + 8 + 16) gives the name and write events, without IN_ATTRIB or IN_ACCESS.
std::uint32_t folderWatchMask(std::uint8_t Filter, bool Subtree) {
    // The two SELF events are needed whatever the filter, as they show that the root has gone.
    // IN_ONLYDIR makes the kernel refuse a path that is no folder.
    std::uint32_t mask = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (Filter & (folderWatchFileName | folderWatchDirName))
        mask |= folderWatchNameEvents;
    if (Filter & (folderWatchAttributes | folderWatchSecurity))
        mask |= IN_ATTRIB;
    if (Filter & (folderWatchSize | folderWatchLastWrite))
        mask |= folderWatchWriteEvents;
    if (Filter & folderWatchLastAccess)
        mask |= IN_ACCESS;
    if (Filter & folderWatchCreation)
        mask |= IN_CREATE;
    // Folders that come and go are followed whatever the filter asks.
    if (Subtree)
        mask |= IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO;
    return mask;
}

// Decides whether an event counts as a change, because the mask may ask for more than the filter
// wants. With fnLastWrite alone and sub-folders watched, a new folder arrives as IN_CREATE so that
// it can be followed, but gives false here.
bool folderWatchReports(std::uint8_t Filter, std::uint32_t Mask) {
    const bool folder = Mask & IN_ISDIR;
    return ((Mask & folderWatchNameEvents) &&
            (Filter & (folder ? folderWatchDirName : folderWatchFileName))) ||
           ((Mask & IN_ATTRIB) && (Filter & (folderWatchAttributes | folderWatchSecurity))) ||
           ((Mask & folderWatchWriteEvents) && (Filter & (folderWatchSize | folderWatchLastWrite))) ||
           // Listing a folder is no access: the watch's own walk would report itself.
           ((Mask & IN_ACCESS) && !folder && (Filter & folderWatchLastAccess)) ||
           ((Mask & IN_CREATE) && (Filter & folderWatchCreation));
}

// The root folder "/" already ends in a slash and gets no second one. An empty Name gives the
// folder's path with a trailing slash, which dropFolder uses as a prefix.
QByteArray folderWatchChild(const QByteArray& Folder, const char* Name) {
    QByteArray path = Folder;
    if (!path.endsWith('/'))
        path += '/';
    return path + Name;
}

bool folderWatchIsFolder(const QByteArray& Parent, const dirent& Entry) {
    if (Entry.d_type == DT_DIR)
        return true;
    // Some file systems leave the type unknown and need the lstat below. A symbolic link is no
    // folder on either path, since lstat does not follow it.
    if (Entry.d_type != DT_UNKNOWN)
        return false;
    struct stat info {};
    return ::lstat(folderWatchChild(Parent, Entry.d_name).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

TFolderWatchCalls& FolderWatchCalls() {
    // One table shared by all watches; it is handed out by reference, so a replaced entry takes
    // effect at the next call.
    static TFolderWatchCalls calls{folderWatchAddWatch, folderWatchRead};
    return calls;
}

QString FolderWatchErrorText(int Error) {
    return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(std::strerror(Error))).arg(Error);
}

TFolderWatch::TFolderWatch(THandler Handler) : m_handler(std::move(Handler)) {}

TFolderWatch::~TFolderWatch() {
    stop();
}

void TFolderWatch::stop() {
    // The notifier must go before the descriptor is closed, or it would watch a number the system
    // may already have given to something else.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    // Closing the descriptor removed its watches in the kernel, so only the bookkeeping is left. A
    // root of -1 makes the next addFolder treat its path as the root.
    m_fd = -1;
    m_root = -1;
    m_paths.clear();
    m_watches.clear();
}

void TFolderWatch::Start(const QString& Folder, bool Subtree, std::uint8_t Filter) {
    stop();
    m_subtree = Subtree;
    m_filter = Filter;
    m_mask = folderWatchMask(Filter, Subtree);
    // Without IN_NONBLOCK the last read in readEvents would block the event loop instead of
    // reporting an empty queue.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        throw Exception(FolderWatchErrorText(errno));
    const QByteArray root = Folder.toLocal8Bit();
    int error = 0;
    if (!addFolder(root, error)) {
        // The code is already held in error, so closing the descriptor cannot change what is
        // reported.
        stop();
        throw Exception(FolderWatchErrorText(error));
    }
    // Must be set before the walk: from here on addFolder refuses to follow links.
    m_root = m_watches.value(root);
    if (Subtree) {
        addTree(root, true, error);
        if (error) {
            stop();
            throw Exception(FolderWatchErrorText(error));
        }
    }
    // Events that occur during the walk wait in the kernel's queue and are read at the first
    // wake-up.
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TFolderWatch::readEvents);
}

bool TFolderWatch::addFolder(const QByteArray& Path, int& Error) {
    // The folder named may be a link; below it links are not followed, so no walk runs in a circle.
    const std::uint32_t mask = m_root < 0 ? m_mask : m_mask | IN_DONT_FOLLOW;
    const int watch = FolderWatchCalls().AddWatch(m_fd, Path.constData(), mask);
    if (watch < 0) {
        Error = errno;
        return false;
    }
    // The kernel answers with the same number for a folder it already watches. If that folder is
    // now reached by another path, the old path is removed so that it does not lead to a number
    // filed under the new one.
    if (const auto old = m_paths.constFind(watch); old != m_paths.cend() && *old != Path)
        m_watches.remove(*old);
    m_paths.insert(watch, Path);
    m_watches.insert(Path, watch);
    return true;
}

// Watches every folder below Path (Path itself is watched). Throw: the first failure ends the walk
// with its code in Error; otherwise a folder gone meanwhile is passed over and any other failure
// ends it the same way.
void TFolderWatch::addTree(const QByteArray& Path, bool Throw, int& Error) {
    // Path's own number goes in first, so a second name for it further down is not walked again.
    QSet<int> seen{m_watches.value(Path, -1)};
    std::vector<QByteArray> folders{Path};
    while (!folders.empty()) {
        const QByteArray folder = std::move(folders.back());
        folders.pop_back();
        DIR* dir = ::opendir(folder.constData());
        if (!dir) {
            if (Throw || errno != ENOENT) {
                Error = errno;
                return;
            }
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.' &&
                (entry->d_name[1] == 0 || (entry->d_name[1] == '.' && entry->d_name[2] == 0)))
                continue;
            if (!folderWatchIsFolder(folder, *entry))
                continue;
            const QByteArray child = folderWatchChild(folder, entry->d_name);
            // The child is watched before it is listed. A folder made inside it at that moment is
            // then found by the listing or reported as an event, possibly both, but not missed.
            if (!addFolder(child, Error)) {
                if (Throw || Error != ENOENT) {
                    ::closedir(dir);
                    return;
                }
                Error = 0;
                continue;
            }
            // The same folder under a second name (a bind mount) is walked once.
            if (!seen.contains(m_watches.value(child))) {
                seen.insert(m_watches.value(child));
                folders.push_back(child);
            }
        }
        ::closedir(dir);
    }
}

void TFolderWatch::dropFolder(int Watch) {
    const QByteArray path = m_paths.take(Watch);
    m_watches.remove(path);
    // A watch stays with a folder that was moved away and would go on reporting from its new
    // place, so it is removed explicitly.
    inotify_rm_watch(m_fd, Watch);
    // The trailing slash keeps siblings out: dropping /in/a matches /in/a/b but not /in/ab.
    const QByteArray below = folderWatchChild(path, "");
    for (auto it = m_paths.begin(); it != m_paths.end();) {
        if (it->startsWith(below)) {
            m_watches.remove(*it);
            inotify_rm_watch(m_fd, it.key());
            it = m_paths.erase(it);
        } else {
            ++it;
        }
    }
}

void TFolderWatch::readEvents() {
    TFolderWatchBatch batch;
    // The kernel writes whole records, which are read in place and therefore need the alignment of
    // inotify_event.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const long length = FolderWatchCalls().Read(m_fd, buffer, sizeof buffer);
        if (length < 0) {
            // EAGAIN means that the queue is empty and ends the loop normally; EINTR repeats the
            // read; any other code ends the watch.
            if (errno != EAGAIN && errno != EINTR) {
                batch.Ended = true;
                batch.Error = errno;
            }
            if (errno != EINTR)
                break;
            continue;
        }
        if (length == 0)
            break;
        for (long offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Records vary in length: a 16-byte header with a name field of 16 bytes puts the next
            // record 32 bytes on.
            offset += long(sizeof(inotify_event) + event->len);
            const std::uint32_t mask = event->mask;
            // Tested first because this event belongs to no folder and carries no usable watch
            // number.
            if (mask & IN_Q_OVERFLOW) {
                batch.Overflow = true;
                continue;
            }
            if (event->wd == m_root && (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))) {
                batch.Ended = true;
                continue;
            }
            // Also arrives for watches that dropFolder removed itself. Their number is no longer
            // in the map, so take gives an empty path and nothing else changes.
            if (mask & IN_IGNORED) {
                m_watches.remove(m_paths.take(event->wd));
                continue;
            }
            // The number may belong to a folder dropped earlier in the same queue; without the
            // lookup its events would build a path from an empty parent.
            if (m_subtree && (mask & IN_ISDIR) && event->len > 0 && m_paths.contains(event->wd)) {
                const QByteArray child = folderWatchChild(m_paths.value(event->wd), event->name);
                // Sub-folders made before the new watch existed gave no event, so the new folder
                // is walked as well.
                if (mask & (IN_CREATE | IN_MOVED_TO)) {
                    int error = 0;
                    if (addFolder(child, error))
                        addTree(child, false, error);
                    // A folder that has already vanished again is no failure of the watch.
                    if (error && error != ENOENT) {
                        batch.Ended = true;
                        batch.Error = error;
                    }
                } else if ((mask & IN_MOVED_FROM) && m_watches.contains(child)) {
                    dropFolder(m_watches.value(child));
                }
            }
            if (folderWatchReports(m_filter, mask))
                batch.Changed = true;
        }
        if (batch.Ended)
            break;
    }
    // Folders missed while the queue ran over are picked up again.
    if (batch.Overflow && m_subtree && !batch.Ended) {
        int error = 0;
        // Folders already watched get their old number back, so walking the whole tree again adds
        // only those that were missed.
        addTree(m_paths.value(m_root), false, error);
        if (error && error != ENOENT) {
            batch.Ended = true;
            batch.Error = error;
        }
    }
    // Events that only served to follow folders end here without a call.
    if (!batch.Changed && !batch.Overflow && !batch.Ended)
        return;
    // The descriptor may stay readable after the end and would otherwise wake the event loop again
    // and again.
    if (batch.Ended)
        m_notifier->setEnabled(false);
    // The handler may free this watch: nothing here touches it afterwards.
    const THandler handler = m_handler;
    handler(batch);
}

} // namespace korvanta
