#pragma once

#include "runtime/SpeicherManager.h"

#include <QIODevice>
#include <QString>

namespace korvanta {

// A stream over the whole content of a file mapped into memory: reads and writes are memory
// accesses, and Memory() gives the bytes in place (the XML library parses documents there without
// copying them). The file stays open and mapped for the stream's life.
//
//   TMemoryMappedFileStream stream(name, fmOpenRead | fmShareDenyWrite, QString(), true);
//   parse(stream.Memory(), stream.size());
//
// Modes are those of UnicodeFileUtils.h. A mode with write access maps the file shared (writes
// reach the file); CopyOnWrite maps it privately (writes stay in memory); otherwise it is mapped
// read-only and the stream cannot be written. A mapping always reads, so write access opens the
// file for reading as well. The caller keeps the file from shrinking while the stream lives (the
// program's writers replace files by rename, which leaves a mapped file alone).
class TMemoryMappedFileStream : public QIODevice, private TCountedObject {
public:
    // With fmCreate in the high byte of AMode the file is created (truncated when it exists) and
    // mapped for reading and writing; the low byte gives the sharing, 0xFF meaning exclusive.
    // Raises EFCreateError "Datei %s kann nicht erstellt werden" or EFOpenError "Datei %s kann
    // nicht geöffnet werden", and EOSError when mapping fails. AMappingName is kept for callers;
    // Linux has no named mappings of files.
    TMemoryMappedFileStream(const QString& AFilename, quint16 AMode, const QString& AMappingName = QString(),
                            bool ACopyOnWrite = false);
    ~TMemoryMappedFileStream() override;

    QString Filename() const { return m_filename; }
    QString MappingName() const { return m_mappingName; }
    int FileHandle() const { return m_fileHandle; }
    quint16 FileMode() const { return m_fileMode; }
    bool CopyOnWrite() const { return m_copyOnWrite; }

    // The mapped bytes; null for an empty file.
    const char* Memory() const { return m_view; }
    char* Memory() { return m_view; }

    qint64 size() const override { return m_size; }
    bool isSequential() const override { return false; }

    // Unmaps, sets the file's end to NewSize and maps again. Raises EOSError.
    void SetSize(qint64 NewSize);
    // Writes the changed pages to the file. Raises EOSError.
    void Flush();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    // Grows the file when the bytes reach beyond its end; -1 when the stream cannot grow.
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    bool writable() const;
    // 0 on success, else the errno of the failed call.
    int map();
    void unmap();
    int resize(qint64 newSize);

    QString m_filename;
    QString m_mappingName;
    int m_fileHandle = -1;
    quint16 m_fileMode = 0;
    bool m_copyOnWrite = false;
    char* m_view = nullptr;
    qint64 m_size = 0;
};

} // namespace korvanta
