#pragma once

#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// The machine's IPv4 TCP connections with the process that owns each, for the "TCP-Liste" of the
// viewer's log answer. The rows come from the kernel's table (ProcFolder + "/net/tcp"); the owner
// of a row is the process that holds its socket inode among its open files (ProcFolder + "/<pid>/
// fd"), its program the target of "/<pid>/exe". Processes of other users cannot be looked into:
// their rows keep process id 0 and an empty name.
namespace korvanta {

class TTCPItems;

class TTCPItem : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString ProcessName MEMBER ProcessName)
    Q_PROPERTY(QString LocalAddr MEMBER LocalAddr)
    Q_PROPERTY(quint32 dwLocalPort MEMBER dwLocalPort)
    Q_PROPERTY(QString RemoteAddr MEMBER RemoteAddr)
    Q_PROPERTY(quint32 dwRemotePort MEMBER dwRemotePort)
    Q_PROPERTY(quint32 dwState MEMBER dwState)
    Q_PROPERTY(quint32 dwProcessId MEMBER dwProcessId)

public:
    using TVisibleCollectionItem::TVisibleCollectionItem;

    QString ProcessName;
    // Dotted IPv4 addresses; ports in host byte order.
    QString LocalAddr;
    quint32 dwLocalPort = 0;
    QString RemoteAddr;
    quint32 dwRemotePort = 0;
    // 1 "CLOSED" to 12 "delete TCB" (TCPStateNames); 0 for a state the kernel added later.
    quint32 dwState = 0;
    quint32 dwProcessId = 0;

    // The state's name; empty outside 1 to 12.
    QString DisplayState() const;
};

class TTCPItems : public TVisibleCollection {
    Q_OBJECT

public:
    // The owner is not kept.
    explicit TTCPItems(QObject* AOwner = nullptr);

    TTCPItem* Add() override;
    TTCPItem* Items(int Index) const;

    // Refills the list, sorted by local address, local port, remote address and remote port (the
    // addresses as numbers). A table that cannot be read is reported (ptException
    // "TTCPItems.Execute... ") and leaves the list empty.
    void Execute();
    // The header line and one line per row (each value in double quotes and followed by ";"), CR LF
    // between lines; after the 102nd row only the line "\"Abbruch... > 100\";" follows.
    QString ExportToCSV();

    // Root of the process file system; tests point it at a copy.
    static inline QString ProcFolder = QStringLiteral("/proc");
};

// ExportToCSV of a new list in the ANSI code page; empty after a failure (reported as ptException
// "GetTCPList... ").
AnsiString GetTCPList();

} // namespace korvanta
