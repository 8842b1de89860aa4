/*
 * Wraps a file part and a text into one message that is handed out piece by piece. The constructor
 * runs over the file once for the checksum and has the bytes before and after the parameter made
 * from the total length and that checksum. Read then moves a single position through head, file
 * part and tail, so calls have to follow one another in order.
 */
#include "LogFileAnswer.h"

#include "CRC32Ex.h"
#include "SocketMessagesSVUtils.h"

#include <algorithm>

namespace korvanta {

namespace {

constexpr qint64 kFilePieceBytes = 64 * 1024;

} // namespace

TLogFileAnswer::TLogFileAnswer(const QString& FileName, qint64 FileBytes, const QByteArray& Text)
    : FFile(FileName), FFileBytes(FileName.isEmpty() ? 0 : std::max<qint64>(0, FileBytes)) {
    quint32 crc = 0;
    if (FFileBytes > 0) {
        if (!FFile.open(QIODevice::ReadOnly))
            return;
        for (qint64 left = FFileBytes; left > 0;) {
            const QByteArray piece = FFile.read(std::min(left, kFilePieceBytes));
            // The file ended before FFileBytes were read. FHead is still empty, which is what
            // IsValid goes by.
            if (piece.isEmpty())
                return;
            crc = CalcCRC32Ex(crc, QByteArrayView(piece));
            left -= piece.size();
        }
        // Opened again for the sending, at its first piece.
        FFile.close();
    }
    // The checksum of file and text together comes from the two separate ones, so the file need
    // not be read again.
    crc = CombineCRC32Ex(crc, CalcCRC32Ex(QByteArrayView(Text)), Text.size());
    TSocketMessagesSV answers;
    TSocketMessageSV* answer = answers.Add();
    answer->SetMessageType(MessageTypeServiceViewerCommand);
    answer->SetCommand(AnsiString("GetLogFile"));
    const TSocketMessageSV::TWrappedAround wrapped =
        TSocketMessageSV::WrapAroundParameter1(answer, FFileBytes + Text.size(), crc);
    if (wrapped.Head.isEmpty())
        return;
    FHead = wrapped.Head;
    FTail = Text + wrapped.Tail;
}

qint64 TLogFileAnswer::Size() const {
    return IsValid() ? FHead.size() + FFileBytes + FTail.size() : 0;
}

QByteArray TLogFileAnswer::Read(qint64 MaxBytes) {
    QByteArray piece;
    // With a head of 100 bytes and 1000 file bytes, positions 100 to 1099 come from the file and
    // the tail begins at 1100.
    const qint64 fileEnd = FHead.size() + FFileBytes;
    if (FPosition < FHead.size()) {
        piece = FHead.mid(FPosition, MaxBytes);
    } else if (FPosition < fileEnd) {
        if (!FFile.isOpen() && !FFile.open(QIODevice::ReadOnly))
            return {};
        if (FFile.pos() != FPosition - FHead.size() && !FFile.seek(FPosition - FHead.size()))
            return {};
        // The limit at fileEnd keeps out lines the log gained since the answer was made; neither
        // the announced length nor the checksum covers them.
        piece = FFile.read(std::min(MaxBytes, fileEnd - FPosition));
        if (FPosition + piece.size() >= fileEnd)
            FFile.close();
    } else {
        piece = FTail.mid(FPosition - fileEnd, MaxBytes);
    }
    FPosition += piece.size();
    return piece;
}

} // namespace korvanta
