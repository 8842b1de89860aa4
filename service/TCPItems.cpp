/*
 * Takes a snapshot of the machine's IPv4 TCP connections and writes it as CSV text. GetTCPList
 * builds a list on the stack, and its ExportToCSV calls Execute, which reads the kernel's table,
 * parses and sorts it as plain numbers, and only then creates the items. Owners come from one walk
 * over the process folders for all rows together, matched by socket inode. Process id 0 stands for
 * no known owner, and rows or folders that cannot be read are skipped rather than ending the run.
 */
#include "TCPItems.h"

#include "os/TCPIPUtils.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <tuple>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace korvanta {

namespace {

// The export stops after this many rows, so that an answer to a viewer stays small.
constexpr int kTCPItemsMaxRows = 102;

// A row stays in numbers until sorting and the owner search are done; Execute then turns it into a
// TTCPItem. No process is searched for a row with inode 0.
struct TTCPTableRow {
    quint32 LocalAddr = 0; // host order, for sorting
    quint32 LocalPort = 0;
    quint32 RemoteAddr = 0;
    quint32 RemotePort = 0;
    quint32 State = 0;
    quint64 Inode = 0;
};

// The kernel's numbering of TCP states (TCP_ESTABLISHED = 1 ... TCP_NEW_SYN_RECV = 12) onto the
// numbering of TCPStateNames; a socket between SYN and its accept counts as received.
quint32 TCPItemsStateOfKernel(uint kernelState) {
    // Indexed by the kernel's number: a listening socket is printed as 0A, so index 10 gives 2,
    // and 01 gives 5. Numbers past the end give 0, which DisplayState shows as empty text.
    static constexpr quint32 states[] = {0, 5, 3, 4, 6, 7, 11, 1, 8, 10, 2, 9, 4};
    return kernelState < std::size(states) ? states[kernelState] : 0;
}

// "0100007F:1F90": the address as the kernel prints its in-memory 32 bits, the port in host order.
bool TCPItemsParseEndpoint(const QByteArray& field, quint32& address, quint32& port) {
    const qsizetype colon = field.indexOf(':');
    // An IPv4 address is eight hex digits, so the colon must stand at index 8; an IPv6 endpoint
    // with its 32 digits is refused.
    if (colon != 8)
        return false;
    bool okAddress = false;
    bool okPort = false;
    const quint32 raw = field.left(colon).toUInt(&okAddress, 16);
    port = field.mid(colon + 1).toUInt(&okPort, 16);
    if (!okAddress || !okPort || port > 0xFFFF)
        return false;
    uchar octets[4];
    std::memcpy(octets, &raw, 4);
    address = quint32(octets[0]) << 24 | quint32(octets[1]) << 16 | quint32(octets[2]) << 8 | octets[3];
    return true;
}

// The rows of one table text; lines that do not read as a row are passed over.
std::vector<TTCPTableRow> TCPItemsParseTable(const QByteArray& content) {
    std::vector<TTCPTableRow> rows;
    const QList<QByteArray> lines = content.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 10)
            continue;
        TTCPTableRow row;
        bool okState = false;
        bool okInode = false;
        if (!TCPItemsParseEndpoint(fields[1], row.LocalAddr, row.LocalPort) ||
            !TCPItemsParseEndpoint(fields[2], row.RemoteAddr, row.RemotePort))
            continue;
        row.State = TCPItemsStateOfKernel(fields[3].toUInt(&okState, 16));
        row.Inode = fields[9].toULongLong(&okInode);
        if (!okState || !okInode)
            continue;
        rows.push_back(row);
    }
    return rows;
}

QString TCPItemsReadLink(const QByteArray& path) {
    char target[4096];
    // readlink adds no terminating zero, so the length is passed on. An error (-1), as when the
    // process has ended meanwhile, gives an empty string.
    const ssize_t n = ::readlink(path.constData(), target, sizeof target);
    return n > 0 ? QString::fromLocal8Bit(target, qsizetype(n)) : QString();
}

// Picks process folders and descriptor entries out of a listing; names such as "..", "self" and
// the empty name fail.
bool TCPItemsIsNumber(const char* name) {
    if (!*name)
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

// The first process (in the folder's order) holding each socket inode; the search stops once
// every inode has its owner.
std::unordered_map<quint64, quint32> TCPItemsOwners(const QByteArray& procFolder,
                                                    const std::vector<TTCPTableRow>& rows) {
    std::unordered_map<quint64, quint32> owners;
    size_t wanted = 0;
    // emplace reports true only for an inode not seen before, so wanted counts distinct inodes.
    // The stored 0 means no owner yet.
    for (const TTCPTableRow& row : rows)
        if (row.Inode != 0 && owners.emplace(row.Inode, 0).second)
            ++wanted;
    DIR* proc = wanted ? ::opendir(procFolder.constData()) : nullptr;
    if (!proc)
        return owners;
    // Tested between processes only: the process that supplied the last owner still has its
    // remaining descriptors read, but wanted cannot fall below 0 because no entry is 0 any more.
    while (wanted > 0) {
        const dirent* process = ::readdir(proc);
        if (!process)
            break;
        if (!TCPItemsIsNumber(process->d_name))
            continue;
        const QByteArray fdFolder = procFolder + '/' + process->d_name + "/fd";
        // Another user's process cannot be opened: its sockets keep no owner.
        DIR* fds = ::opendir(fdFolder.constData());
        if (!fds)
            continue;
        while (const dirent* fd = ::readdir(fds)) {
            if (!TCPItemsIsNumber(fd->d_name))
                continue;
            const QString target = TCPItemsReadLink(fdFolder + '/' + fd->d_name);
            if (!target.startsWith(QLatin1String("socket:[")) || !target.endsWith(QLatin1Char(']')))
                continue;
            // For socket:[12345], 14 characters long, mid(8, 5) cuts out 12345.
            const auto found = owners.find(target.mid(8, target.size() - 9).toULongLong());
            // A socket can be open in several processes or under several descriptors; the test for
            // 0 keeps the first process and lowers wanted once per inode.
            if (found != owners.end() && found->second == 0) {
                found->second = quint32(std::strtoul(process->d_name, nullptr, 10));
                --wanted;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return owners;
}

QString TCPItemsDotted(quint32 address) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

QString TCPItemsCSVLine(const QStringList& values) {
    QString line;
    for (const QString& value : values)
        line += QLatin1Char('"') + value + QStringLiteral("\";");
    return line + QStringLiteral("\r\n");
}

} // namespace

QString TTCPItem::DisplayState() const {
    // States count from 1 and the names from index 0, so state 5 reads index 4. State 0 must be
    // kept out, since the unsigned subtraction would wrap round.
    return dwState >= 1 && dwState <= TCPStateNames.size() ? QString::fromLatin1(TCPStateNames[dwState - 1])
                                                           : QString();
}

TTCPItems::TTCPItems(QObject*) : TVisibleCollection(TItemClass::Of<TTCPItem>(), nullptr) {}

TTCPItem* TTCPItems::Add() {
    // The cast holds because the constructor names TTCPItem to the base as its item class.
    return static_cast<TTCPItem*>(TVisibleCollection::Add());
}

TTCPItem* TTCPItems::Items(int Index) const {
    return static_cast<TTCPItem*>(TVisibleCollection::Items(Index));
}

void TTCPItems::Execute() {
    // Cleared before the table is opened, so a failed read leaves no rows from an earlier call.
    Clear();
    QFile table(ProcFolder + QStringLiteral("/net/tcp"));
    if (!table.open(QIODevice::ReadOnly)) {
        Report(ptException, QStringLiteral("TTCPItems.Execute... ") + table.fileName() +
                                QStringLiteral(": ") + table.errorString());
        return;
    }
    // The file is generated as it is read: readAll, since its size reads as 0.
    std::vector<TTCPTableRow> rows = TCPItemsParseTable(table.readAll());
    std::sort(rows.begin(), rows.end(), [](const TTCPTableRow& a, const TTCPTableRow& b) {
        return std::tie(a.LocalAddr, a.LocalPort, a.RemoteAddr, a.RemotePort) <
               std::tie(b.LocalAddr, b.LocalPort, b.RemoteAddr, b.RemotePort);
    });
    const QByteArray procFolder = QFile::encodeName(ProcFolder);
    const auto owners = TCPItemsOwners(procFolder, rows);
    // Keeps each program by process id, so a process with many connections has its link read once,
    // even when the result is empty.
    std::unordered_map<quint32, QString> programs;
    for (const TTCPTableRow& row : rows) {
        TTCPItem* item = Add();
        item->LocalAddr = TCPItemsDotted(row.LocalAddr);
        item->dwLocalPort = row.LocalPort;
        item->RemoteAddr = TCPItemsDotted(row.RemoteAddr);
        item->dwRemotePort = row.RemotePort;
        item->dwState = row.State;
        const auto owner = owners.find(row.Inode);
        item->dwProcessId = owner != owners.end() ? owner->second : 0;
        if (item->dwProcessId == 0)
            continue;
        auto program = programs.find(item->dwProcessId);
        if (program == programs.end())
            program = programs
                          .emplace(item->dwProcessId,
                                   TCPItemsReadLink(procFolder + '/' + QByteArray::number(item->dwProcessId) +
                                                    "/exe"))
                          .first;
        item->ProcessName = program->second;
    }
}

QString TTCPItems::ExportToCSV() {
    QString text =
        TCPItemsCSVLine({QStringLiteral("Local-IP"), QStringLiteral("Local-Port"),
                         QStringLiteral("Remote-IP"), QStringLiteral("Remote-Port"), QStringLiteral("State"),
                         QStringLiteral("PID"), QStringLiteral("Processname")});
    Execute();
    for (int i = 0; i < Count(); ++i) {
        const TTCPItem* item = Items(i);
        text += TCPItemsCSVLine({item->LocalAddr, QString::number(item->dwLocalPort), item->RemoteAddr,
                                 QString::number(item->dwRemotePort), item->DisplayState(),
                                 QString::number(item->dwProcessId), item->ProcessName});
        // Tested after the row is added, so the row with i = 101 is still written. Execute has
        // filled the whole list by then; only the text is cut short.
        if (i + 1 == kTCPItemsMaxRows) {
            text += TCPItemsCSVLine({QStringLiteral("Abbruch... > 100")});
            break;
        }
    }
    return RemoveTrailingCRLF(text);
}

AnsiString GetTCPList() {
    try {
        TTCPItems items;
        // An unreadable table does not end in the handler below: Execute reports it and returns,
        // and the text is the header line alone.
        return AnsiString(items.ExportToCSV());
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("GetTCPList... ") + QString::fromLocal8Bit(e.what()));
        return AnsiString();
    }
}

} // namespace korvanta
