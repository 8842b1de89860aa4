#pragma once

#include "TCPClientItemUtils.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace korvanta {

// The answer to "GetLogFile" as it goes out: one message of type 46, Command "GetLogFile", whose
// Parameter1 is the first FileBytes bytes of a file (the trace log) followed by Text. The file is
// not read into memory: it is read once for the checksum when the answer is made and again piece
// by piece as the connection drains. The trace log only grows, so those are the bytes that stood
// in it when the answer was made.
class TLogFileAnswer : public TSendSource {
public:
    // No file (empty name): Parameter1 is Text alone.
    TLogFileAnswer(const QString& FileName, qint64 FileBytes, const QByteArray& Text);

    // False when the file could not be read that far or the message would exceed 2 GB.
    bool IsValid() const { return !FHead.isEmpty(); }
    qint64 Size() const override;
    QByteArray Read(qint64 MaxBytes) override;

private:
    QByteArray FHead;
    QFile FFile;
    qint64 FFileBytes;
    QByteArray FTail;
    qint64 FPosition = 0;
};

} // namespace korvanta
