#pragma once

#include "connection/SocketEnums.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The two framings of messages on a TCP byte stream, the routines that write and strip them, and
// the reader that turns received blocks back into messages. Payloads are bytes: one character is
// one byte, every count is a byte count.
namespace korvanta {

// The payload's decimal byte count, ";" and the payload: "abc" gives "3;abc".
QByteArray InsertLengthOfString(QByteArrayView payload);

// Splits a length-prefixed text: Count is the number before the first ";" (or the whole text when
// there is none), Payload everything after it. The count is not compared with the payload. A
// count that is no decimal integer reports "ExtractLengthOfString... " (ptException) and gives 0
// and an empty payload; empty data gives the same without a report.
void ExtractLengthOfString(QByteArrayView data, qint32& Count, QByteArray& Payload);

// 0x0B, the payload, 0x1C 0x0D.
QByteArray IncludeFrame(QByteArrayView payload);

// The bytes between 0x0B and 0x1C 0x0D. Data of 2 bytes or fewer comes back unchanged; longer
// data without the three frame bytes in place is reported (ptError "ExcludeFrame... Framezeichen
// nicht korrekt!") and also comes back unchanged.
QByteArray ExcludeFrame(const QByteArray& data);

// Frames a payload by a transfer mode (none: unchanged).
QByteArray FrameMessage(TSocketTransferMode mode, QByteArrayView payload);

// The default bound of a message that a peer announces or sends: 64 MB.
inline constexpr qint64 DefaultMaxMessageSize = 64 * 1024 * 1024;

// Reassembles messages from the blocks of one incoming stream.
//
// While the transfer mode is none, the first byte of each block decides it: a digit selects the
// length prefix, 0x0B the lower-layer frame; once set, the mode stays for the life of the reader.
// In mode none every block is one message. A length-prefixed message is complete when its
// announced count has arrived; bytes beyond it start the next message. A lower-layer message ends
// with 0x1C 0x0D and is delivered with its frame bytes. Messages, prefixes and end pairs may be
// split anywhere between blocks: the reader carries its state across them.
//
// A count beyond MaxMessageSize (or negative) and a frame that grows beyond it are refused before
// anything is allocated for them: ReadBlock reports it and returns false, and the caller closes the
// connection. A count that is no number at all is the original's conversion error: it is reported,
// gives an empty message, and the rest of its block is lost.
//
//   TSocketReader reader(SocketTransferModeSizeable);
//   QList<QByteArray> messages;
//   if (!reader.ReadBlock(block, messages)) closeConnection();
class TSocketReader {
public:
    explicit TSocketReader(TSocketTransferMode mode = SocketTransferModeNone);

    // Takes one received block and appends every message it completes to Messages, in order.
    [[nodiscard]] bool ReadBlock(QByteArrayView block, QList<QByteArray>& Messages);

    // A new connection: drops a half-read message, keeps the transfer mode.
    void ResetReadState();

    TSocketTransferMode SocketTransferMode() const { return FSocketTransferMode; }
    void SetSocketTransferMode(TSocketTransferMode mode) { FSocketTransferMode = mode; }
    TSocketReadState SocketReadState() const { return FSocketReadState; }
    quint32 ExpectedBytes() const { return FExpectedBytes; }
    qint64 ReadBytes() const { return FReadBytes; }
    qint32 ReadBlocks() const { return FReadBlocks; }
    // Byte 15 of the latest length-prefixed payload; recorded only.
    quint8 CryptMode() const { return FCryptMode; }
    // Time of the latest block (date-time double).
    double LastTransfer() const { return FLastTransfer; }
    // Bytes held for the message being collected.
    qsizetype BufferedBytes() const { return FReadBuffer.size() - FBufferStart + FPrefix.size(); }

    qint64 MaxMessageSize = DefaultMaxMessageSize;
    // Names the owner in the reports.
    QString ReportPrefix = QStringLiteral("TIndyClientSocketManager.DoReadBytes");

private:
    bool readSizeable(QByteArrayView block, QList<QByteArray>& messages);
    bool readLowerLayer(QByteArrayView block, QList<QByteArray>& messages);
    bool refuseSize(const QByteArray& size);

    TSocketTransferMode FSocketTransferMode;
    TSocketReadState FSocketReadState = SocketReadStateNone;
    quint32 FExpectedBytes = 0;
    qint64 FReadBytes = 0;
    qint32 FReadBlocks = 0;
    QByteArray FReadBuffer;
    quint8 FCryptMode = 0;
    double FLastTransfer = 0;
    // Length prefix: the count's characters seen so far while its ";" is still outstanding.
    QByteArray FPrefix;
    // Lower layer: where the unfinished message starts in FReadBuffer, and where the search for the
    // end pair goes on.
    qsizetype FBufferStart = 0;
    qsizetype FScanFrom = 0;
};

} // namespace korvanta
