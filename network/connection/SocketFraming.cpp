/*
 * Wraps outgoing messages for a TCP stream and cuts a received stream back into messages, with
 * either a decimal byte count and semicolon in front or a start byte and a two-byte end mark
 * around the payload. FrameMessage picks the framing on the sending side. TSocketReader keeps the
 * unfinished message and its scan positions between calls, so ReadBlock needs the blocks of one
 * connection in the order they arrived. The functions that undo a framing on a whole buffer hold
 * no state and report malformed input through ProtocolManager.
 */
#include "connection/SocketFraming.h"

#include "runtime/Clock.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

namespace korvanta {

namespace {

constexpr char kFrameStart = 0x0B;
constexpr char kFrameEnd1 = 0x1C;
constexpr char kFrameEnd2 = 0x0D;

// A count has at most this many characters; a longer number is too large without waiting for its
// end.
constexpr qsizetype kMaxCountChars = 20;
// What a reader reserves at once for an announced message; the buffer grows as bytes arrive, so
// a peer that announces much and sends little costs little.
constexpr qsizetype kInitialReserve = 1024 * 1024;
// Bytes of an offending count quoted in a report.
constexpr qsizetype kQuotedCountChars = 32;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether text is, or can still become, a decimal number: an optional sign, then digits.
bool isNumberText(QByteArrayView text) {
    // Empty text and a lone sign pass too, because a block may end there; callers that need a
    // finished number also ask hasDigit.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!isDigit(c) && !(i == 0 && (c == '+' || c == '-')))
            return false;
    }
    return true;
}

// Looking at the last character is enough once isNumberText holds: "+" fails, "+5" passes.
bool hasDigit(QByteArrayView text) {
    return !text.isEmpty() && isDigit(text.back());
}

// The original's integer conversion: an optional sign and decimal digits within 32 bits.
std::optional<qint32> parseCount(QByteArrayView text) {
    if (!isNumberText(text) || !hasDigit(text) || text.size() > kMaxCountChars)
        return std::nullopt;
    bool ok = false;
    // Converted in 64 bits so that the range check sees the real value: 3000000000 converts and is
    // then refused. A number too long even for 64 bits clears ok.
    const qint64 value = QByteArray(text.data(), text.size()).toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

QString invalidCountMessage(QByteArrayView text) {
    QString quoted = QString::fromLatin1(text.first(std::min(text.size(), kQuotedCountChars)));
    if (text.size() > kQuotedCountChars)
        quoted += QStringLiteral("...");
    return QStringLiteral("ExtractLengthOfString... '%1' is not a valid integer value").arg(quoted);
}

qsizetype indexOfChar(QByteArrayView text, char c, qsizetype from) {
    if (from >= text.size())
        return -1;
    // The search starts at from, but the result counts from the start of text.
    const void* hit = std::memchr(text.data() + from, c, size_t(text.size() - from));
    return hit ? static_cast<const char*>(hit) - text.data() : -1;
}

// Position of the next 0x1C 0x0D pair at or after from.
qsizetype indexOfFrameEnd(const QByteArray& text, qsizetype from) {
    for (qsizetype i = indexOfChar(text, kFrameEnd1, from); i >= 0;
         i = indexOfChar(text, kFrameEnd1, i + 1)) {
        // A 0x1C without 0x0D behind it is payload and is passed over. A 0x1C as the very last
        // byte gives no hit, so the caller has to look at it again once more bytes are there.
        if (i + 1 < text.size() && text[i + 1] == kFrameEnd2)
            return i;
    }
    return -1;
}

} // namespace

QByteArray InsertLengthOfString(QByteArrayView payload) {
    // One allocation: every report to every viewer passes here.
    char count[24];
    // to_chars writes no terminating zero, so the length comes from its end pointer. 24 characters
    // hold any 64-bit size.
    const auto [end, error] = std::to_chars(count, count + sizeof count, payload.size());
    const qsizetype countSize = end - count;
    // The buffer starts uninitialized, so the steps below must fill every byte: "abc" needs 1 + 1
    // + 3 bytes and becomes "3;abc".
    QByteArray framed(countSize + 1 + payload.size(), Qt::Uninitialized);
    std::memcpy(framed.data(), count, size_t(countSize));
    framed[countSize] = ';';
    if (!payload.isEmpty())
        std::memcpy(framed.data() + countSize + 1, payload.data(), size_t(payload.size()));
    return framed;
}

// Count is the announced number and is not compared with what follows: "5;ab" gives Count 5 and
// Payload "ab". Without a semicolon the whole text is the count and Payload stays empty. An
// invalid count leaves 0 and an empty Payload, the same result as "0;", and differs from it only
// by the report.
void ExtractLengthOfString(QByteArrayView data, qint32& Count, QByteArray& Payload) {
    Count = 0;
    Payload.clear();
    if (data.isEmpty())
        return;
    const qsizetype semicolon = indexOfChar(data, ';', 0);
    const QByteArrayView countText = semicolon < 0 ? data : data.first(semicolon);
    const std::optional<qint32> count = parseCount(countText);
    if (!count) {
        ProtocolManager().SendToMainThread(ptException, invalidCountMessage(countText));
        return;
    }
    Count = *count;
    if (semicolon >= 0)
        Payload = data.sliced(semicolon + 1).toByteArray();
}

QByteArray IncludeFrame(QByteArrayView payload) {
    QByteArray framed;
    framed.reserve(payload.size() + 3);
    framed.append(kFrameStart);
    framed.append(payload);
    framed.append(kFrameEnd1);
    framed.append(kFrameEnd2);
    return framed;
}

QByteArray ExcludeFrame(const QByteArray& data) {
    // Keeps the index size - 2 below valid; such short data comes back unchanged and without a
    // report.
    if (data.size() <= 2)
        return data;
    // One byte goes at the front and two at the end, so the smallest frame of three bytes gives an
    // empty payload.
    if (data.front() == kFrameStart && data[data.size() - 2] == kFrameEnd1 && data.back() == kFrameEnd2)
        return data.sliced(1, data.size() - 3);
    ProtocolManager().SendToMainThread(ptError,
                                       QStringLiteral("ExcludeFrame... Framezeichen nicht korrekt!"));
    return data;
}

QByteArray FrameMessage(TSocketTransferMode mode, QByteArrayView payload) {
    switch (mode) {
    case SocketTransferModeSizeable:
        return InsertLengthOfString(payload);
    case SocketTransferModeLowerLayer:
        return IncludeFrame(payload);
    case SocketTransferModeNone:
        break;
    }
    return payload.toByteArray();
}

TSocketReader::TSocketReader(TSocketTransferMode mode) : FSocketTransferMode(mode) {}

// The transfer mode is kept, including one detected from received bytes, as are the block counter,
// the last transfer time and FCryptMode.
void TSocketReader::ResetReadState() {
    FSocketReadState = SocketReadStateNone;
    FExpectedBytes = 0;
    FReadBytes = 0;
    FReadBuffer = QByteArray();
    FPrefix.clear();
    FBufferStart = 0;
    FScanFrom = 0;
}

// Appends to Messages without clearing it; one block may complete no message, one or several.
// False means a size was refused and the reader has already been reset.
bool TSocketReader::ReadBlock(QByteArrayView block, QList<QByteArray>& Messages) {
    if (block.isEmpty())
        return true;
    FLastTransfer = ToDateTime(Clock().Now());
    // The first byte decides, and the choice then holds for later blocks. With any other first
    // byte the mode stays open and the next block is tested again.
    if (FSocketTransferMode == SocketTransferModeNone) {
        if (isDigit(block.front()))
            FSocketTransferMode = SocketTransferModeSizeable;
        else if (block.front() == kFrameStart)
            FSocketTransferMode = SocketTransferModeLowerLayer;
    }
    switch (FSocketTransferMode) {
    case SocketTransferModeSizeable:
        return readSizeable(block, Messages);
    case SocketTransferModeLowerLayer:
        return readLowerLayer(block, Messages);
    case SocketTransferModeNone:
        break;
    }
    // Without a framing each block counts as one message, so the message borders are simply those
    // of the reads.
    Messages.append(block.toByteArray());
    FReadBytes += block.size();
    FSocketReadState = SocketReadStateReaded;
    ++FReadBlocks;
    ProtocolManager().SendToMainThread(
        ptSocket, ReportPrefix + QStringLiteral("... es wurden %1 Daten empfangen...").arg(block.size()));
    return true;
}

bool TSocketReader::readSizeable(QByteArrayView block, QList<QByteArray>& messages) {
    ++FReadBlocks;
    qsizetype pos = 0;
    const qsizetype size = block.size();
    // Each pass handles one message, so "3;abc2;de" yields "abc" and "de". After a count the pass
    // goes on even at the end of the block, which lets "0;" deliver its empty message at once.
    for (;;) {
        if (FSocketReadState != SocketReadStateReading) {
            if (pos >= size)
                return true;
            // A new message: its count, perhaps split over blocks.
            const qsizetype semicolon = indexOfChar(block, ';', pos);
            const qsizetype end = semicolon < 0 ? size : semicolon;
            // A split count is collected here: "12" and then "3;" make 123. Taking one character
            // more than allowed is enough for the length check below to notice an overlong number
            // without storing all of it.
            FPrefix.append(block.sliced(pos, std::min(end - pos, kMaxCountChars + 1)));
            const bool numeric = isNumberText(FPrefix);
            if (!numeric || (semicolon >= 0 && !hasDigit(FPrefix))) {
                // As the original: the message comes out empty and the rest of the block is lost.
                ProtocolManager().SendToMainThread(ptException, invalidCountMessage(FPrefix));
                FPrefix.clear();
                FExpectedBytes = 0;
                FReadBytes = 0;
                FSocketReadState = SocketReadStateReaded;
                messages.append(QByteArray());
                return true;
            }
            if (FPrefix.size() > kMaxCountChars)
                return refuseSize(FPrefix);
            if (semicolon < 0)
                return true; // the count goes on in the next block
            bool ok = false;
            const qint64 count = FPrefix.toLongLong(&ok, 10);
            // "-5" passes as number text and is refused here as a size, which ends in false,
            // whereas text that is no number only produces an empty message.
            if (!ok || count < 0 || count > MaxMessageSize)
                return refuseSize(FPrefix);
            FPrefix.clear();
            pos = semicolon + 1;
            FExpectedBytes = quint32(count);
            FReadBytes = 0;
            FReadBuffer = QByteArray();
            FReadBuffer.reserve(std::min<qsizetype>(count, kInitialReserve));
            FSocketReadState = SocketReadStateReading;
        }
        // Stops at the end of the message: with 5 bytes expected and 3 read, at most 2 are taken
        // and the rest is left for the next pass.
        const qsizetype take = std::min<qsizetype>(qint64(FExpectedBytes) - FReadBytes, size - pos);
        // Remembered before appending so that FCryptMode is set once per message, in the block
        // that brings the buffer past 15 bytes. Shorter messages leave the previous value
        // standing.
        const bool hadCryptByte = FReadBuffer.size() > 15;
        FReadBuffer.append(block.sliced(pos, take));
        FReadBytes += take;
        pos += take;
        if (!hadCryptByte && FReadBuffer.size() > 15)
            FCryptMode = quint8(FReadBuffer[14]);
        if (FReadBytes < qint64(FExpectedBytes))
            return true;
        messages.append(std::move(FReadBuffer));
        FReadBuffer = QByteArray();
        FReadBytes = 0;
        FSocketReadState = SocketReadStateReaded;
    }
}

bool TSocketReader::readLowerLayer(QByteArrayView block, QList<QByteArray>& messages) {
    ++FReadBlocks;
    // Messages leave here with their frame bytes still on, unlike the counted ones; ExcludeFrame
    // takes them off.
    FReadBuffer.append(block);
    for (qsizetype end = indexOfFrameEnd(FReadBuffer, FScanFrom); end >= 0;
         end = indexOfFrameEnd(FReadBuffer, FScanFrom)) {
        const qsizetype next = end + 2;
        // A buffer holding exactly one message is handed over without a copy. It is empty
        // afterwards, which ends the loop.
        if (FBufferStart == 0 && next == FReadBuffer.size())
            messages.append(std::move(FReadBuffer));
        else
            messages.append(FReadBuffer.sliced(FBufferStart, next - FBufferStart));
        FBufferStart = next;
        FScanFrom = next;
        if (FReadBuffer.isEmpty())
            break;
    }
    if (FBufferStart >= FReadBuffer.size()) {
        FReadBuffer = QByteArray();
        FBufferStart = 0;
    } else if (FBufferStart > 0) {
        // Delivered messages are cut off once after the loop, not one by one, so the remaining
        // bytes move only once.
        FReadBuffer.remove(0, FBufferStart);
        FBufferStart = 0;
    }
    // An end pair may be split between this block and the next: look at the last byte again.
    FScanFrom = std::max<qsizetype>(0, FReadBuffer.size() - 1);
    FReadBytes = FReadBuffer.size();
    FSocketReadState = FReadBuffer.isEmpty() ? SocketReadStateReaded : SocketReadStateReading;
    // Measured after the complete messages are taken out, so many small ones in a block do not add
    // up against the limit.
    if (FReadBuffer.size() > MaxMessageSize)
        return refuseSize(QByteArray::number(FReadBuffer.size()));
    return true;
}

bool TSocketReader::refuseSize(const QByteArray& size) {
    // The report has to be built before the reset, because size may refer to FPrefix, which the
    // reset clears.
    ProtocolManager().SendToMainThread(
        ptError,
        ReportPrefix + QStringLiteral("... Nachricht von %1 Bytes überschreitet die Höchstgröße von %2 "
                                      "Bytes, die Verbindung wird getrennt!")
                           .arg(QString::fromLatin1(size))
                           .arg(MaxMessageSize));
    ResetReadState();
    return false;
}

} // namespace korvanta
