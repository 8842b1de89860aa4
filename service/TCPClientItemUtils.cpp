/*
 * Manages the server side of TCP client connections: each item owns one socket and a queue of
 * delayed messages, and a collection finds items by id or socket. The send methods check the
 * connection and pass a message to enqueue, which stamps it with a due time; sendDue writes due
 * messages in order, driven by a timer. A streamed payload is read piece by piece, and
 * onBytesWritten resumes it as the socket drains. Byte counters follow every step of the queue,
 * and DropWhenStalled uses them to close connections whose peer has stopped reading.
 */
#include "TCPClientItemUtils.h"

#include "runtime/Clock.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"

#include <QTcpSocket>

#include <algorithm>

#include <linux/sockios.h>
#include <sys/ioctl.h>

namespace korvanta {

namespace {

// The pause that every send begins with; peers are used to it.
constexpr qint64 kSendDelayNs = 100 * 1000000;
// What is due within this goes with the write at hand instead of waking the service again a moment
// later: reports made in one pass leave together, in the pass that makes the next ones.
constexpr qint64 kSendTogetherNs = 1000000;
// A streamed payload is read in pieces of this size, and only while the socket holds less than
// kStreamLowWaterBytes unsent: what the service holds for it stays small however large it is.
constexpr qint64 kStreamPieceBytes = 64 * 1024;
// The limit is checked before a piece is added, so streaming leaves less than 256 + 64 = 320 KiB
// in the socket's buffer.
constexpr qint64 kStreamLowWaterBytes = 256 * 1024;

// Due times and stall times use the monotonic clock, so setting the system time does not shift
// them.
qint64 nowNs() {
    return Clock().MonotonicNanoseconds();
}

// Rounds up so the timer does not aim before the due time: 2.3 ms left gives 3. An overdue entry
// still gives 1.
int remainingMs(qint64 dueNs, qint64 now) {
    return int(std::max<qint64>(1, (dueNs - now + 999999) / 1000000));
}

} // namespace

TTCPClientItem::TTCPClientItem(TSortableCollection* Collection) : TStreamableCollectionItem(Collection) {
    FReader.ReportPrefix = QStringLiteral("TServerSocketManager.DoReadBytes");
    FSendTimer.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, which is 5 ms of the 100 ms pause.
    FSendTimer.setTimerType(Qt::PreciseTimer);
    connect(&FSendTimer, &QTimer::timeout, this, [this] { sendDue(); });
}

TTCPClientItem::~TTCPClientItem() {
    if (FSocket) {
        // Disconnecting first keeps the signals that abort() emits from reaching an item that is
        // being destroyed.
        FSocket->disconnect(this);
        FSocket->abort();
    }
}

TTCPClientItems* TTCPClientItem::Parent() const {
    return qobject_cast<TTCPClientItems*>(Collection());
}

int TTCPClientItem::Socket() const {
    return FSocket ? int(FSocket->socketDescriptor()) : -1;
}

void TTCPClientItem::SetSocket(QTcpSocket* Value) {
    // Without this check, setting the same socket again would schedule it for deletion while it is
    // still in use.
    if (FSocket == Value)
        return;
    if (FSocket) {
        FSocket->disconnect(this);
        // Deferred, because this may run inside a signal of the old socket.
        FSocket->deleteLater();
    }
    FSocket = Value;
    if (Value) {
        Value->setParent(this);
        connect(Value, &QTcpSocket::bytesWritten, this, &TTCPClientItem::onBytesWritten);
    }
}

QString TTCPClientItem::DisplayString() const {
    return FRemoteIP.toQString() + QLatin1Char(':') + QString::number(FRemotePort);
}

QString TTCPClientItem::DisplayHint() const {
    const QString crlf = QStringLiteral("\r\n");
    return DisplayString() + crlf + QStringLiteral("ReadBytes: ") + QString::number(FReadBytes) + crlf +
           QStringLiteral("ReadBlocks: ") + QString::number(FReadBlocks) + crlf +
           QStringLiteral("WriteBytes: ") + QString::number(FWriteBytes) + crlf +
           QStringLiteral("FirstConnect: ") + DateTimeToStr(FFirstConnect) + crlf +
           QStringLiteral("LastConnect: ") + DateTimeToStr(FLastConnect) + crlf +
           QStringLiteral("LastTransfer: ") + DateTimeToStr(FLastTransfer) + crlf +
           QStringLiteral("Connected: ") + (FConnected ? QStringLiteral("Ja") : QStringLiteral("Nein"));
}

int TTCPClientItem::ShutDown() {
    if (!FSocket)
        return 0;
    // What the socket already holds is still sent. Messages waiting in FPending are discarded by
    // the next sendDue, because FConnected is now false.
    FSocket->disconnectFromHost();
    FConnected = false;
    return 0;
}

bool TTCPClientItem::checkCanSend() {
    if (!FConnected) {
        ProtocolManager().SendToMainThread(ptError,
                                           QStringLiteral("TTCPClientItem.SendString... not connected!"));
        return false;
    }
    if (!Authenticated) {
        ProtocolManager().SendToMainThread(ptError,
                                           QStringLiteral("TTCPClientItem.SendString... not authenticated!"));
        return false;
    }
    if (!FSocket) {
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("TTCPClientItem.SendString... Socket = INVALID_SOCKET!"));
        return false;
    }
    return true;
}

// True means queued, not sent. An empty string is refused without a report.
bool TTCPClientItem::SendString(const AnsiString& S) {
    if (S.isEmpty() || !checkCanSend())
        return false;
    enqueue(FrameMessage(SocketTransferMode(), QByteArrayView(S.bytes())), nullptr);
    return true;
}

// Frame is sent as it is, so the caller must already have framed it for the transfer mode.
bool TTCPClientItem::SendFrame(const QByteArray& Frame) {
    if (Frame.isEmpty() || !checkCanSend())
        return false;
    enqueue(Frame, nullptr);
    return true;
}

// This frame comes on top of whatever FrameMessage adds in SendString.
bool TTCPClientItem::SendStringWrap(const AnsiString& S) {
    return SendString(AnsiString::fromBytes(IncludeFrame(QByteArrayView(S.bytes()))));
}

bool TTCPClientItem::SendSource(std::unique_ptr<TSendSource> Source) {
    if (!Source || Source->Size() <= 0 || !checkCanSend())
        return false;
    // The payload is not in memory, so its framing is built by hand. In sizeable mode 1500 bytes
    // are announced as "1500;". In lower layer mode the frame around an empty payload is split:
    // its first byte goes ahead and enqueue keeps the rest as the tail.
    QByteArray head;
    switch (SocketTransferMode()) {
    case SocketTransferModeSizeable:
        head = QByteArray::number(Source->Size()) + ';';
        break;
    case SocketTransferModeLowerLayer:
        head = IncludeFrame(QByteArrayView()).left(1);
        break;
    default:
        break;
    }
    enqueue(std::move(head), std::move(Source));
    return true;
}

void TTCPClientItem::enqueue(QByteArray Bytes, std::unique_ptr<TSendSource> Source) {
    const qint64 now = nowNs();
    // The delay is the same for every entry, so the queue stays ordered by due time and looking at
    // the front is enough.
    Pending pending{now + kSendDelayNs, std::move(Bytes), std::move(Source), {}, 0};
    if (pending.Source) {
        pending.Left = pending.Source->Size();
        if (SocketTransferMode() == SocketTransferModeLowerLayer)
            pending.Tail = IncludeFrame(QByteArrayView()).mid(1);
    }
    // The counters must be raised before the move below empties pending.
    FPendingMemoryBytes += pending.Bytes.size() + pending.Tail.size();
    FPendingSourceBytes += pending.Left;
    FPending.push_back(std::move(pending));
    // The new entry itself is not due yet; this sends older ones. With the front due at 100 ms and
    // a call at 99.2 ms, the gap is within 1 ms and the front leaves now.
    if (FPending.front().DueNs <= now + kSendTogetherNs)
        sendDue(now);
    else if (!FSendTimer.isActive())
        FSendTimer.start(remainingMs(FPending.front().DueNs, now));
}

void TTCPClientItem::sendDue() {
    sendDue(nowNs());
}

void TTCPClientItem::sendDue(qint64 now) {
    while (!FPending.empty() && FPending.front().DueNs <= now + kSendTogetherNs) {
        // Without a connection nothing queued can be delivered, so the whole queue goes.
        if (!FSocket || !FConnected) {
            clearQueues();
            return;
        }
        Pending& head = FPending.front();
        if (!head.Bytes.isEmpty()) {
            FSocket->write(head.Bytes);
            FPendingMemoryBytes -= head.Bytes.size();
            // Emptied so that a later pass over a half-sent stream does not write its head again;
            // onBytesWritten also reads this as "head sent".
            head.Bytes.clear();
        }
        // With an empty socket buffer and a 1 MiB source, four pieces of 64 KiB fill it to 256 KiB
        // and the loop stops with 768 KiB left.
        while (head.Left > 0 && FSocket->bytesToWrite() < kStreamLowWaterBytes) {
            const QByteArray piece = head.Source->Read(std::min(head.Left, kStreamPieceBytes));
            if (piece.isEmpty() || piece.size() > head.Left) {
                // The peer was promised the whole length: a message cut short would be read as the
                // start of the next one.
                ProtocolManager().SendToMainThread(
                    ptError, QStringLiteral("Verbindung ") + DisplayString() +
                                 QStringLiteral(" wird getrennt: eine Nachricht konnte nicht zu Ende gelesen "
                                                "werden"));
                // Destroys the entry that head refers to, so head must not be used after this.
                // FConnected is cleared before abort() so that handlers of its signals already see
                // the connection as closed.
                clearQueues();
                FConnected = false;
                FSocket->abort();
                return;
            }
            FPendingSourceBytes -= piece.size();
            head.Left -= piece.size();
            FSocket->write(piece);
        }
        // The rest follows as the socket takes what it holds.
        if (head.Left > 0)
            return;
        // Reached only once the payload is complete. The return above arms no timer, since
        // onBytesWritten continues the stream; later messages wait behind it so that nothing lands
        // inside its payload.
        if (!head.Tail.isEmpty())
            FSocket->write(head.Tail);
        FPendingMemoryBytes -= head.Tail.size();
        FPending.pop_front();
    }
    if (!FPending.empty())
        FSendTimer.start(remainingMs(FPending.front().DueNs, now));
}

// Adds unread source bytes and outside reservations to what is held in memory.
qint64 TTCPClientItem::QueuedBytes() const {
    return QueuedMemoryBytes() + FPendingSourceBytes + FReservedBytes;
}

qint64 TTCPClientItem::QueuedMemoryBytes() const {
    return FPendingMemoryBytes + (FSocket ? FSocket->bytesToWrite() : 0);
}

void TTCPClientItem::ReserveQueuedBytes(qint64 Bytes) {
    // Reservations count towards QueuedBytes, but do not make a connection look stalled by
    // themselves.
    FReservedBytes += Bytes;
}

void TTCPClientItem::ReleaseQueuedBytes(qint64 Bytes) {
    // Clamped so that releasing too much cannot hide bytes that are really queued. OnDrained
    // follows because room has become free.
    FReservedBytes = std::max<qint64>(0, FReservedBytes - Bytes);
    if (OnDrained)
        OnDrained();
}

bool TTCPClientItem::DropWhenStalled(qint64 NowNs, bool HoldsUpOthers) {
    if (!FConnected)
        return false;
    // The system's own buffer counts as draining as well: with a slow reader it empties long
    // before it has room enough to take more from the queue.
    int unsent = -1;
    if (FSocket && FSocket->socketDescriptor() >= 0 &&
        ::ioctl(int(FSocket->socketDescriptor()), SIOCOUTQ, &unsent) == 0) {
        // Compares with the previous call: a fall from 90000 to 60000 bytes restarts the stall
        // time, a rise does not.
        if (unsent < FSystemUnsent)
            FDrainedNs = NowNs;
        FSystemUnsent = unsent;
    }
    // Idle time must not count, or the first message after a long quiet spell would look stalled
    // at once.
    if (QueuedMemoryBytes() == 0 && FPendingSourceBytes == 0) {
        FDrainedNs = NowNs;
        return false;
    }
    // The cast matters: 10000 ms times 1000000 is beyond the range of int.
    if (NowNs - FDrainedNs < qint64(DrainTimeoutMs) * 1000000)
        return false;
    const qint64 waiting = QueuedBytes();
    // A stalled connection is tolerated while its queue is below the limit and nobody else waits
    // for it.
    if (waiting < MaxQueuedBytes && !HoldsUpOthers)
        return false;
    dropForStall(waiting);
    return true;
}

// Waiting is handed in as a figure taken before clearQueues sets the counters to zero.
void TTCPClientItem::dropForStall(qint64 Waiting) {
    ProtocolManager().SendToMainThread(
        ptWarning, QStringLiteral("Verbindung %1 wird getrennt: die Gegenstelle liest seit 10 s nicht mit, "
                                  "%2 KB warten auf Versand")
                       .arg(DisplayString())
                       .arg(Waiting / 1024));
    clearQueues();
    FConnected = false;
    // The server hears the close as from any other client.
    if (FSocket)
        FSocket->abort();
}

// Drops received data as well as unsent messages and frees their sources. FReservedBytes stays, as
// it is given back through ReleaseQueuedBytes; the socket's own buffer is not touched.
void TTCPClientItem::clearQueues() {
    FPending.clear();
    FPendingMemoryBytes = 0;
    FPendingSourceBytes = 0;
    FSendTimer.stop();
    FInbound.clear();
    FInboundBytes = 0;
    FPartialNotices.clear();
}

void TTCPClientItem::onBytesWritten(qint64 bytes) {
    FWriteBytes += int(bytes);
    // Any write counts as progress for DropWhenStalled. The due time is tested below because a
    // stream without a head has empty Bytes even before its pause is over.
    FDrainedNs = nowNs();
    // A streamed payload goes on as the socket takes its pieces.
    if (!FPending.empty() && FPending.front().Bytes.isEmpty() && FPending.front().Left > 0 &&
        FPending.front().DueNs <= FDrainedNs)
        sendDue();
    if (OnDrained)
        OnDrained();
}

TTCPClientItems::TTCPClientItems(QObject* AOwner, TTCPSocketMode aTCPSocketMode)
    : TStreamableCollection(TItemClass::Of<TTCPClientItem>(), AOwner), TCPSocketMode(aTCPSocketMode) {}

TTCPClientItem* TTCPClientItems::Add() {
    // The cast holds because the constructor gives the base class TTCPClientItem as its item
    // class.
    return static_cast<TTCPClientItem*>(TStreamableCollection::Add());
}

TTCPClientItem* TTCPClientItems::Items(int Index) const {
    return static_cast<TTCPClientItem*>(TStreamableCollection::Items(Index));
}

int TTCPClientItems::ConnectedCount() const {
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        count += Items(i)->Connected() ? 1 : 0;
    return count;
}

int TTCPClientItems::IndexOfId(const AnsiString& aID) const {
    // Both sides are put in upper case, so ids match regardless of letter case; the first match
    // wins.
    const QByteArray wanted = aID.bytes().toUpper();
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->ID().bytes().toUpper() == wanted)
            return i;
    return -1;
}

TTCPClientItem* TTCPClientItems::TCPClientItemOfSocket(int aSocket) const {
    // Items without a socket report -1, so a negative value would otherwise match one of them.
    if (aSocket < 0)
        return nullptr;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Socket() == aSocket)
            return Items(i);
    return nullptr;
}

} // namespace korvanta
