/*
 * Presents a whole file as a random-access QIODevice over one memory mapping. The constructor
 * opens the descriptor, takes the size from fstat and maps the file; reads and writes then copy at
 * pos(). Growth runs through resize, which unmaps, changes the file's length and maps again, so a
 * pointer taken from Memory() is stale after SetSize or a write beyond the end. m_size is both the
 * stream's size and the length given to munmap, so it must match the current view.
 */
#include "stream/EnhancedStreams.h"

#include "os/UnicodeFileUtils.h"
#include "runtime/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvanta {

TMemoryMappedFileStream::TMemoryMappedFileStream(const QString& AFilename, quint16 AMode,
                                                 const QString& AMappingName, bool ACopyOnWrite)
    : m_filename(AFilename), m_mappingName(AMappingName), m_fileMode(AMode), m_copyOnWrite(ACopyOnWrite) {
    if ((AMode & 0xFF00) == fmCreate) {
        const quint16 low = AMode & 0x00FF;
        m_fileHandle = FileCreateW(AFilename, low == 0x00FF ? fmShareExclusive : low);
        if (m_fileHandle < 0)
            throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden").arg(AFilename));
        // Read-write access replaces the caller's access bits, so map() and writable() treat a
        // created file as shared and writable.
        m_fileMode = (low == 0x00FF ? fmShareExclusive : (low & ~3)) | fmOpenReadWrite;
    } else {
        // The mapping reads the file, also when the stream is only written.
        const quint16 openMode = (AMode & 3) == fmOpenWrite ? quint16((AMode & ~3) | fmOpenReadWrite) : AMode;
        m_fileHandle = FileOpenW(AFilename, openMode);
        if (m_fileHandle < 0)
            throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(AFilename));
    }
    struct stat st;
    int error = ::fstat(m_fileHandle, &st) == 0 ? 0 : errno;
    if (error == 0) {
        m_size = st.st_size;
        error = map();
    }
    // No destructor runs when a constructor throws, so the descriptor is closed here.
    if (error != 0) {
        ::close(m_fileHandle);
        throw EOSError(error);
    }
    QIODevice::open((writable() ? QIODevice::ReadWrite : QIODevice::ReadOnly) | QIODevice::Unbuffered);
}

TMemoryMappedFileStream::~TMemoryMappedFileStream() {
    unmap();
    ::close(m_fileHandle);
}

bool TMemoryMappedFileStream::writable() const {
    return m_copyOnWrite || (m_fileMode & 3) != fmOpenRead;
}

int TMemoryMappedFileStream::map() {
    // mmap rejects a length of 0, so an empty file counts as mapped with a null view.
    if (m_size == 0)
        return 0;
    const bool shared = (m_fileMode & 3) != fmOpenRead;
    const int protection = shared || m_copyOnWrite ? PROT_READ | PROT_WRITE : PROT_READ;
    void* view =
        ::mmap(nullptr, size_t(m_size), protection, shared ? MAP_SHARED : MAP_PRIVATE, m_fileHandle, 0);
    if (view == MAP_FAILED)
        return errno;
    m_view = static_cast<char*>(view);
    return 0;
}

void TMemoryMappedFileStream::unmap() {
    if (m_view)
        ::munmap(m_view, size_t(m_size));
    m_view = nullptr;
}

int TMemoryMappedFileStream::resize(qint64 newSize) {
    if (newSize < 0)
        return EINVAL;
    // unmap() needs the old m_size, so it comes before the size changes.
    unmap();
    const int error = ::ftruncate(m_fileHandle, newSize) == 0 ? 0 : errno;
    if (error == 0)
        m_size = newSize;
    // Mapped again also after a failure, so the stream keeps its old content.
    const int mapError = map();
    return error != 0 ? error : mapError;
}

void TMemoryMappedFileStream::SetSize(qint64 NewSize) {
    if (const int error = resize(NewSize))
        throw EOSError(error);
}

void TMemoryMappedFileStream::Flush() {
    if (m_view && ::msync(m_view, size_t(m_size), MS_SYNC) != 0)
        throw EOSError(errno);
}

qint64 TMemoryMappedFileStream::readData(char* data, qint64 maxSize) {
    const qint64 position = pos();
    // With 100 bytes, position 90 and maxSize 64 this gives 10; a position beyond the end gives a
    // negative count and reads nothing.
    const qint64 count = std::min(maxSize, m_size - position);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_view + position, size_t(count));
    return count;
}

qint64 TMemoryMappedFileStream::writeData(const char* data, qint64 maxSize) {
    const qint64 position = pos();
    // An empty write at the start of an empty file would otherwise reach memcpy with a null view.
    if (position < 0 || maxSize < 0 || position + maxSize == 0)
        return 0;
    if (position + maxSize > m_size && resize(position + maxSize) != 0)
        return -1;
    std::memcpy(m_view + position, data, size_t(maxSize));
    return maxSize;
}

} // namespace korvanta
