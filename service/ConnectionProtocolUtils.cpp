/*
 * Keeps a timed log of socket connections and stores it in files named after the period and the
 * socket's role. AddItem opens an entry and Disconnect stamps the end on the latest one with the
 * same address and port; the list's change events reach TConnectionProtocol through OnChange. Save
 * and Load share filePath, which settles a file name once and keeps it. When a Save leaves more
 * than FMaxItems entries written, the list is emptied and the next call picks an unused name.
 * Exceptions in either are reported to the protocol manager and turned into false.
 */
#include "ConnectionProtocolUtils.h"

#include "os/SafeFileWrite.h"
#include "runtime/Clock.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"

#include <QFileInfo>

#include <exception>

namespace korvanta {

TSocketConnections* TSocketConnection::Parent() const {
    return qobject_cast<TSocketConnections*>(Collection());
}

double TSocketConnection::CalcTime() const {
    // A disconnect time of 1 or less counts as not set, so an open connection is measured up to
    // now. The times are in days: 90 minutes give 0.0625.
    const double end = FDisconnected > 1 ? FDisconnected : ToDateTime(Clock().Now());
    return end - FConnected;
}

TSocketConnections::TSocketConnections(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TSocketConnection>(), AOwner) {}

TSocketConnection* TSocketConnections::Add() {
    // The unchecked cast relies on the item class that the constructor passes to the base.
    return static_cast<TSocketConnection*>(TStreamableCollection::Add());
}

TSocketConnection* TSocketConnections::Items(int Index) const {
    return static_cast<TSocketConnection*>(TStreamableCollection::Items(Index));
}

TSocketConnection* TSocketConnections::AddItem(const AnsiString& aRemoteIP, int aRemotePort) {
    TSocketConnection* item = Add();
    item->SetConnected(ToDateTime(Clock().Now()));
    item->SetRemoteIP(aRemoteIP);
    item->SetRemotePort(aRemotePort);
    return item;
}

void TSocketConnections::Disconnect(const AnsiString& aRemoteIP, int aRemotePort) {
    const int index = IndexOfIPAndPort(aRemoteIP, aRemotePort);
    TSocketConnection* item = index < 0 ? Add() : Items(index);
    item->SetDisconnected(ToDateTime(Clock().Now()));
}

int TSocketConnections::IndexOfIPAndPort(const AnsiString& aRemoteIP, int aRemotePort) const {
    // Searches from the end, because an address and port can occur more than once and the latest
    // entry is the one meant.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->RemoteIP() == aRemoteIP && Items(i)->RemotePort() == aRemotePort)
            return i;
    return -1;
}

TConnectionProtocol::TConnectionProtocol(QObject* AOwner)
    : TStreamableClass(AOwner), FSocketConnections(new TSocketConnections(this)) {
    FSocketConnections->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

QString TConnectionProtocol::SocketTypeToString() const {
    return FSocketType == SocketTypeServer ? QStringLiteral("Server") : QStringLiteral("Client");
}

QString TConnectionProtocol::CreateFileName() const {
    const QDate today = Clock().Now().date();
    const int week = CalcWeekOfYear(ToDateTime(QDateTime(today, QTime(0, 0))));
    QString name;
    switch (FSaveMode) {
    case SaveModeWeek:
        name = today.toString(QStringLiteral("yyyy")) + QStringLiteral("_W") + QString::number(week);
        break;
    case SaveModeMonth:
        name = today.toString(QStringLiteral("yyyy_MM")) + QLatin1Char('_') + QString::number(week);
        break;
    // Any other mode means one name per day, such as 2024_03_15_Server.Bin.
    default:
        name = today.toString(QStringLiteral("yyyy_MM_dd"));
        break;
    }
    return name + QLatin1Char('_') + SocketTypeToString() + QStringLiteral(".Bin");
}

QString TConnectionProtocol::filePath(const QString& aFolder) {
    QString folder = aFolder;
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    CreateFolder(folder, false);
    if (FFileName.isEmpty()) {
        QString name = CreateFileName();
        // After a full file the next one may fall on the same day: it gets a number, so that the
        // full one is not overwritten.
        const QString stem = name.chopped(4);
        // Numbers start at 2: if 2024_03_15_Server.Bin exists, _2 is tried before .Bin, then _3.
        // Without the flag the loop is skipped and an existing file's name is used again.
        for (int n = 2; FNeedsFreshName && QFileInfo::exists(folder + QLatin1Char('/') + name); ++n)
            name = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".Bin");
        FNeedsFreshName = false;
        SetFileName(AnsiString(name));
    }
    return folder + QLatin1Char('/') + FFileName.toQString();
}

bool TConnectionProtocol::Load(const QString& aFolder) {
    try {
        return LoadFromFile(filePath(aFolder));
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TConnectionProtocol.Load... ") +
                                                            QString::fromUtf8(e.what()));
        return false;
    }
}

bool TConnectionProtocol::Save(const QString& aFolder) {
    try {
        if (!SaveToFile(filePath(aFolder)))
            return false;
        // Checked after the file is written, so the entries are on disk before they are dropped; a
        // failed save returns earlier and keeps them. With a limit of 100, the list is emptied
        // once it holds 101.
        if (FSocketConnections->Count() > FMaxItems) {
            FSocketConnections->ClearAndChange();
            SetFileName(AnsiString());
            FNeedsFreshName = true;
        }
        return true;
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TConnectionProtocol.Save... ") +
                                                            QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace korvanta
