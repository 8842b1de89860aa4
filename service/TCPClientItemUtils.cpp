#include "TCPClientItemUtils.h"

#include "runtime/Clock.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"

#include <QTcpSocket>

#include <algorithm>

namespace korvanta {

namespace {

// The pause that every send begins with; peers are used to it.
constexpr qint64 kSendDelayNs = 100 * 1000000;

qint64 nowNs() {
    return Clock().MonotonicNanoseconds();
}

int remainingMs(qint64 dueNs, qint64 now) {
    return int(std::max<qint64>(1, (dueNs - now + 999999) / 1000000));
}

} // namespace

TTCPClientItem::TTCPClientItem(TSortableCollection* Collection) : TStreamableCollectionItem(Collection) {
    FReader.ReportPrefix = QStringLiteral("TServerSocketManager.DoReadBytes");
    FSendTimer.setSingleShot(true);
    FSendTimer.setTimerType(Qt::PreciseTimer);
    connect(&FSendTimer, &QTimer::timeout, this, &TTCPClientItem::sendDue);
}

TTCPClientItem::~TTCPClientItem() {
    if (FSocket) {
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
    if (FSocket == Value)
        return;
    if (FSocket) {
        FSocket->disconnect(this);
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
    FSocket->disconnectFromHost();
    FConnected = false;
    return 0;
}

bool TTCPClientItem::SendString(const AnsiString& S) {
    if (S.isEmpty())
        return false;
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
    QByteArray framed = FrameMessage(SocketTransferMode(), QByteArrayView(S.bytes()));
    const qint64 queued = QueuedBytes();
    if (queued > 0 && queued + framed.size() > MaxQueuedBytes) {
        dropForFullQueue();
        return false;
    }
    const qint64 now = nowNs();
    FPendingBytes += framed.size();
    FPending.push_back({now + kSendDelayNs, std::move(framed)});
    if (!FSendTimer.isActive())
        FSendTimer.start(remainingMs(FPending.front().DueNs, now));
    return true;
}

bool TTCPClientItem::SendStringWrap(const AnsiString& S) {
    return SendString(AnsiString::fromBytes(IncludeFrame(QByteArrayView(S.bytes()))));
}

void TTCPClientItem::sendDue() {
    const qint64 now = nowNs();
    while (!FPending.empty() && FPending.front().DueNs <= now) {
        if (FSocket && FConnected)
            FSocket->write(FPending.front().Bytes);
        FPendingBytes -= FPending.front().Bytes.size();
        FPending.pop_front();
    }
    if (!FPending.empty())
        FSendTimer.start(remainingMs(FPending.front().DueNs, now));
}

qint64 TTCPClientItem::QueuedBytes() const {
    return FPendingBytes + (FSocket ? FSocket->bytesToWrite() : 0);
}

void TTCPClientItem::dropForFullQueue() {
    ProtocolManager().SendToMainThread(
        ptWarning, QStringLiteral("Verbindung ") + DisplayString() +
                       QStringLiteral(" wird getrennt: mehr als 4 MB warten auf Versand, die Gegenstelle "
                                      "liest nicht mit"));
    FPending.clear();
    FPendingBytes = 0;
    FSendTimer.stop();
    FConnected = false;
    // The server hears the close as from any other client.
    if (FSocket)
        FSocket->abort();
}

void TTCPClientItem::onBytesWritten(qint64 bytes) {
    FWriteBytes += int(bytes);
}

TTCPClientItems::TTCPClientItems(QObject* AOwner, TTCPSocketMode aTCPSocketMode)
    : TStreamableCollection(TItemClass::Of<TTCPClientItem>(), AOwner), TCPSocketMode(aTCPSocketMode) {}

TTCPClientItem* TTCPClientItems::Add() {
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
    const QByteArray wanted = aID.bytes().toUpper();
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->ID().bytes().toUpper() == wanted)
            return i;
    return -1;
}

TTCPClientItem* TTCPClientItems::TCPClientItemOfSocket(int aSocket) const {
    if (aSocket < 0)
        return nullptr;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Socket() == aSocket)
            return Items(i);
    return nullptr;
}

} // namespace korvanta
