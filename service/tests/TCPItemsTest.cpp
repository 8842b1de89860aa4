/*
 * Checks the TCP connection table and its CSV text against three sources: a recorded proc folder,
 * tables generated in temporary folders, and the machine's live connections. TTCPItems::ProcFolder
 * is shared by the whole program, so the tests that need another folder change it through a guard
 * object that puts the old value back. The live tests leave it alone and open their own loopback
 * sockets, then compare the rows with the output of ss or count them against the export's limit.
 * Rows are picked out by port number, as other programs' connections stand in the same table.
 */
#include "TCPItems.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <vector>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Ends without a line break: each row brings its own "\r\n" in front, so an empty table exports
// exactly this text.
const QString kTCPItemsHeader = QStringLiteral(
    "\"Local-IP\";\"Local-Port\";\"Remote-IP\";\"Remote-Port\";\"State\";\"PID\";\"Processname\";");

// Points the table at a folder for the test's life.
class TCPItemsProcFolder {
public:
    // The old folder is copied before the body overwrites it, so nested guards unwind correctly in
    // reverse order.
    explicit TCPItemsProcFolder(const QString& folder) : m_saved(TTCPItems::ProcFolder) {
        TTCPItems::ProcFolder = folder;
    }
    ~TCPItemsProcFolder() { TTCPItems::ProcFolder = m_saved; }

private:
    QString m_saved;
};

// A table of Count connections 10.0.0.1:1000+i -> 10.0.0.2:80, established, without owners.
void WriteTCPItemsTable(const QString& folder, int Count) {
    // The first line is the column heading of the kernel's table and does not count as a
    // connection.
    QByteArray table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    for (int i = 0; i < Count; ++i)
        table += QByteArray::number(i) +
                 ": 0100000A:" + QByteArray::number(1000 + i, 16).toUpper().rightJustified(4, '0') +
                 " 0200000A:0050 01 00000000:00000000 00:00000000 00000000  1000 0 0 1\n";
    QDir().mkpath(folder + QStringLiteral("/net"));
    WriteFileBytes(folder + QStringLiteral("/net/tcp"), table);
}

TEST(TCPItemsTest, StateNamesFollowTheNumbering) {
    // These numbers are not the kernel's: its 01 means established, while here 1 is CLOSED and 5
    // is ESTABLISHED. 0 and 13 lie just outside the named range and give an empty text.
    const struct {
        quint32 state;
        const char* name;
    } cases[] = {{0, ""},           {1, "CLOSED"},      {2, "LISTEN"}, {5, "ESTABLISHED"},
                 {11, "TIME-WAIT"}, {12, "delete TCB"}, {13, ""}};
    for (const auto& c : cases) {
        TTCPItem item;
        item.dwState = c.state;
        EXPECT_EQ(item.DisplayState(), QLatin1String(c.name)) << c.state;
    }
}

// The fixture holds every state the kernel knows, out of order, a line cut short, a process that
// owns two sockets and one whose program cannot be read.
TEST(TCPItemsTest, TableCopyGivesEveryStateSortedWithOwners) {
    TCPItemsProcFolder proc(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("proc")));
    TTCPItems items;
    // Ports are ordered as numbers, so 80 comes before 40960, which a text sort would reverse. PID
    // 4343 has an empty name because its program cannot be read, while PID 0 marks a socket
    // without a known owner.
    const QString expected =
        kTCPItemsHeader +
        QStringLiteral("\r\n"
                       "\"0.0.0.0\";\"631\";\"0.0.0.0\";\"0\";\"LISTEN\";\"0\";\"\";\r\n"
                       "\"10.0.2.15\";\"22\";\"10.0.2.2\";\"50000\";\"ESTABLISHED\";\"4343\";\"\";\r\n"
                       "\"10.0.2.15\";\"80\";\"10.0.2.2\";\"50001\";\"SYN-RECEIVED\";\"0\";\"\";\r\n"
                       "\"10.0.2.15\";\"81\";\"10.0.2.2\";\"50002\";\"SYN-RECEIVED\";\"0\";\"\";\r\n"
                       "\"10.0.2.15\";\"40960\";\"34.216.184.93\";\"443\";\"SYN-SENT\";\"0\";\"\";\r\n"
                       "\"10.0.2.15\";\"40961\";\"34.216.184.93\";\"443\";\"FIN-WAIT-1\";\"0\";\"\";\r\n"
                       "\"10.0.2.15\";\"40962\";\"34.216.184.93\";\"443\";\"FIN-WAIT-2\";\"0\";\"\";\r\n"
                       "\"10.0.2.15\";\"40963\";\"34.216.184.93\";\"443\";\"TIME-WAIT\";\"0\";\"\";\r\n"
                       "\"10.0.2.15\";\"40964\";\"34.216.184.93\";\"443\";\"CLOSED\";\"0\";\"\";\r\n"
                       "\"10.0.2.15\";\"40965\";\"34.216.184.93\";\"443\";\"CLOSE-WAIT\";\"0\";\"\";\r\n"
                       "\"10.0.2.15\";\"40966\";\"34.216.184.93\";\"443\";\"LAST-ACK\";\"0\";\"\";\r\n"
                       "\"10.0.2.15\";\"40967\";\"34.216.184.93\";\"443\";\"CLOSING\";\"0\";\"\";\r\n"
                       "\"127.0.0.1\";\"8093\";\"0.0.0.0\";\"0\";\"LISTEN\";\"4242\";"
                       "\"/opt/korvanta/KorvantaClientService\";\r\n"
                       "\"127.0.0.1\";\"8093\";\"127.0.0.1\";\"54321\";\"ESTABLISHED\";\"4242\";"
                       "\"/opt/korvanta/KorvantaClientService\";");
    EXPECT_EQ(items.ExportToCSV(), expected);
    // The line cut short is left out of the 14. The test calls no Execute itself, so the list must
    // be filled by the time the export returns.
    EXPECT_EQ(items.Count(), 14);
    EXPECT_EQ(GetTCPList(), AnsiString(expected));
}

TEST(TCPItemsTest, ExportStopsAfterThe102ndRow) {
    // Lines are the header plus the rows, plus one for the abort text. 101 rows give 1 + 101 = 102
    // lines; 102 rows give 1 + 102 + 1 = 104, and 150 rows give the same 104 because the export
    // has stopped by then.
    const struct {
        int rows;
        int lines;
        bool abort;
    } cases[] = {{0, 1, false}, {3, 4, false}, {101, 102, false}, {102, 104, true}, {150, 104, true}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        WriteTCPItemsTable(dir.path(), c.rows);
        // Declared after dir, so the old folder is back in place before the temporary one is
        // deleted.
        TCPItemsProcFolder proc(dir.path());
        TTCPItems items;
        const QString csv = items.ExportToCSV();
        const QStringList lines = csv.split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.size(), c.lines) << c.rows;
        EXPECT_FALSE(csv.endsWith(QLatin1Char('\n'))) << c.rows;
        EXPECT_EQ(lines.front(), kTCPItemsHeader);
        // Compared with the expected flag both ways, so an abort line that appears too early fails
        // as well as one that is absent.
        EXPECT_EQ(lines.back() == QLatin1String("\"Abbruch... > 100\";"), c.abort) << c.rows;
        // Index 0 is the header, so lines[102] is the 102nd row, made with i = 101 and therefore
        // local port 1101. The condition keeps the index within shorter lists.
        if (c.rows >= 102) {
            EXPECT_EQ(
                lines[102],
                QStringLiteral("\"10.0.0.1\";\"1101\";\"10.0.0.2\";\"80\";\"ESTABLISHED\";\"0\";\"\";"));
        }
    }
}

TEST(TCPItemsTest, AMissingTableIsReportedAndGivesTheHeaderOnly) {
    QTemporaryDir dir;
    TCPItemsProcFolder proc(dir.path());
    // Has to exist before the call so that it receives the report. The exception must not leave
    // GetTCPList.
    TReportRecorder reports;
    EXPECT_EQ(GetTCPList(), AnsiString(kTCPItemsHeader));
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TTCPItems.Execute... ")));
}

// A row of the test's own sockets: its listening one, or one end of its pair. Other connections may
// use the same port number towards another peer.
bool TCPItemsOwnRow(const QList<int>& ports, int localPort, int remotePort) {
    // With a server on 40000 and a client on 50000, the rows 40000/0, 40000/50000 and 50000/40000
    // are kept, while 50000/443 is dropped.
    return ports.contains(localPort) && (remotePort == 0 || ports.contains(remotePort));
}

// What `ss` lists for the ports the test opened: "address;port;address;port;state", IPv4 only.
QStringList TCPItemsSsRows(const QList<int>& ports) {
    QProcess ss;
    // Numeric output of all IPv4 TCP sockets, with no heading line to skip.
    ss.start(QStringLiteral("ss"), {QStringLiteral("-4tanH")});
    // An empty list counts as a reading that disagrees, so the caller tries again.
    if (!ss.waitForFinished(10000))
        return {};
    QStringList rows;
    const auto split = [](const QString& endpoint) {
        const qsizetype colon = endpoint.lastIndexOf(QLatin1Char(':'));
        const QString port = endpoint.mid(colon + 1);
        return QStringList{endpoint.left(colon), port == QLatin1String("*") ? QStringLiteral("0") : port};
    };
    for (const QString& line : QString::fromLocal8Bit(ss.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Runs of padding become single spaces, which puts the local end in field 3 and the remote
        // end in field 4. The empty piece after the last line break has too few fields and is
        // skipped.
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 5)
            continue;
        const QStringList local = split(f[3]);
        const QStringList remote = split(f[4]);
        if (!TCPItemsOwnRow(ports, local[1].toInt(), remote[1].toInt()))
            continue;
        // ss shortens this one name; LISTEN, the other state expected here, is spelled alike on
        // both sides.
        const QString state = f[0] == QLatin1String("ESTAB") ? QStringLiteral("ESTABLISHED") : f[0];
        rows << (local + remote + QStringList{state}).join(QLatin1Char(';'));
    }
    return rows;
}

TEST(TCPItemsTest, TheMachinesTableEqualsWhatSsLists) {
    if (QStandardPaths::findExecutable(QStringLiteral("ss")).isEmpty())
        GTEST_SKIP() << "ss is not installed";
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(client.waitForConnected(5000));
    ASSERT_TRUE(server.waitForNewConnection(5000));
    // Held for the whole test, since closing it would move the pair out of ESTABLISHED. It is
    // destroyed before server, its Qt parent, so it is not deleted twice.
    std::unique_ptr<QTcpSocket> accepted(server.nextPendingConnection());
    const QList<int> ports{server.serverPort(), client.localPort()};

    // The kernel's table is read in pieces while other programs open and close sockets, so one
    // reading may miss or repeat a row; a few readings give one that agrees with ss.
    const QString ownProgram = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    QStringList rows;
    QStringList sorted;
    QStringList expected;
    // Both lists start empty and therefore equal, so the first reading has to be forced.
    for (int reading = 0; reading < 5 && (reading == 0 || sorted != expected); ++reading) {
        TTCPItems items;
        items.Execute();
        rows.clear();
        for (int i = 0; i < items.Count(); ++i) {
            const TTCPItem* item = items.Items(i);
            if (!TCPItemsOwnRow(ports, int(item->dwLocalPort), int(item->dwRemotePort)))
                continue;
            rows << QStringList{item->LocalAddr, QString::number(item->dwLocalPort), item->RemoteAddr,
                                QString::number(item->dwRemotePort), item->DisplayState()}
                        .join(QLatin1Char(';'));
            // Listener, client and accepted socket all belong to this process, so each row must
            // name it as owner.
            EXPECT_EQ(item->dwProcessId, quint32(::getpid())) << rows.back().toStdString();
            EXPECT_EQ(item->ProcessName, ownProgram);
        }
        expected = TCPItemsSsRows(ports);
        expected.sort();
        // The copy is sorted as text for the comparison; rows keeps the table's own order for the
        // last check.
        sorted = rows;
        sorted.sort();
    }
    // One listener and the two ends of the connection. Without this, two empty lists would pass as
    // equal.
    ASSERT_EQ(expected.size(), 3) << expected.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sorted, expected) << sorted.join(QLatin1Char('|')).toStdString() << " against "
                                << expected.join(QLatin1Char('|')).toStdString();
    // Sorted by local port, then remote port, as the table is.
    const QString server127 = QStringLiteral("127.0.0.1;") + QString::number(server.serverPort());
    EXPECT_TRUE(rows.indexOf(server127 + QStringLiteral(";0.0.0.0;0;LISTEN")) <
                rows.indexOf(server127 + QStringLiteral(";127.0.0.1;") + QString::number(client.localPort()) +
                             QStringLiteral(";ESTABLISHED")));
}

TEST(TCPItemsTest, OneHundredFiftyConnectionsGive102RowsAndTheAbortLine) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    // Each connection adds two rows, so 75 give 150 and the listener one more, well past 102
    // whatever else the machine has open. Both ends stay in the vector so that they remain in the
    // table until it is read.
    for (int i = 0; i < 75; ++i) {
        auto client = std::make_unique<QTcpSocket>();
        client->connectToHost(QHostAddress::LocalHost, server.serverPort());
        ASSERT_TRUE(client->waitForConnected(5000));
        ASSERT_TRUE(server.waitForNewConnection(5000));
        sockets.emplace_back(server.nextPendingConnection());
        sockets.push_back(std::move(client));
    }
    const QStringList lines = GetTCPList().toQString().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 104);
    EXPECT_EQ(lines.front(), kTCPItemsHeader);
    EXPECT_EQ(lines.back(), QStringLiteral("\"Abbruch... > 100\";"));
}

} // namespace
