// The viewer's link to the service against a fake service on loopback: the proof and the greeting
// (decoded by the link's Python client), TLS with the pre-shared key, what the viewer makes of the
// service's messages, and the reconnect timer.
#include "ServiceConnectorUtils.h"

#include "FakeService.h"
#include "ReportRecorder.h"
#include "SocketMessagesSVUtils.h"
#include "TestHelpers.h"
#include "TransferClientServiceProperties.h"
#include "os/ComputerUtils.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvanta {

namespace {

using test::TFakeService;
using test::TReportRecorder;
using test::WaitUntil;

// 32 bytes, which the key file holds as 64 upper-case hex digits.
const QByteArray ViewerKey =
    QByteArray::fromHex("00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF");

// Gives each test a connector with a key file of its own and a recorder for what it reports. The
// recorder is declared before the connector and so is destroyed after it: reports made while the
// connector is taken down still find it.
class ServiceConnectorTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    TReportRecorder recorder;
    TServiceConnector connector;
    // The report types are a program-wide setting that a test may change, so the value found at
    // the start is put back in TearDown.
    TProtocolTypes savedTypes = ProtocolTypes.load();

    void SetUp() override {
        connector.SetKeyFile(keyFile());
        // The form the connector accepts: upper-case hex digits and a line end. The test of
        // unusable keys shows that lower case is refused.
        test::WriteFileBytes(keyFile(), ViewerKey.toHex().toUpper() + '\n');
    }
    void TearDown() override { ProtocolTypes = savedTypes; }

    QString keyFile() const { return folder.filePath(QStringLiteral("ServiceViewerKey.txt")); }
    // Starts the connect but doesn't wait for it; the tests follow up with WaitUntil. The port
    // comes from the service, since the system chose it.
    void connectTo(const TFakeService& Service) {
        connector.SetIP(QStringLiteral("127.0.0.1"));
        connector.SetPort(Service.serverPort());
        connector.SetActive(true);
    }
    // The reports of one list (0 "Lokal", 1 "Dienst").
    std::vector<TReportRecorder::Report> list(int ID) const {
        // Returns copies in the order they were reported, so the result doesn't change when
        // further reports come in.
        std::vector<TReportRecorder::Report> lines;
        for (const auto& report : recorder.Reports())
            if (report.ID == ID)
                lines.push_back(report);
        return lines;
    }
    // The "Lokal" lines, for a failure message.
    std::string lokalText() const {
        QStringList texts;
        for (const auto& report : list(0))
            texts << report.Text;
        return texts.join(QLatin1Char('|')).toStdString();
    }
    // Looks for the whole text, not a part of it. The list is built anew at each check, so lines
    // that arrive during the wait count; false means the time ran out.
    bool heard(int ID, const QString& Text, int TimeoutMs = 5000) const {
        return WaitUntil(
            [&] {
                for (const auto& report : list(ID))
                    if (report.Text == Text)
                        return true;
                return false;
            },
            TimeoutMs);
    }
    // The messages of one connection as the Python client reads them.
    QList<QJsonObject> decoded(const TFakeService::TConnection& Connection, QString KeyFile = {}) const {
        // An empty name stands for the viewer's own key. A test whose service has another key
        // hands over that key's file, because the answer is then judged by it.
        if (KeyFile.isEmpty())
            KeyFile = keyFile();
        const QString file = folder.filePath(QStringLiteral("sent.bin"));
        test::WriteFileBytes(file, Connection.Received);
        QProcess python;
        // The bytes are read by a separate client and not by the C++ code that wrote them, so a
        // mistake shared by the writing and the reading side can't hide.
        python.start(QStringLiteral(KORVANTA_PYTHON3),
                     {QStringLiteral(KORVANTA_VIEWER_CLIENT), QStringLiteral("--key-file"), KeyFile,
                      QStringLiteral("--decode"), file, QStringLiteral("--challenge"),
                      QString::fromLatin1(Connection.Challenge)});
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(python.waitForFinished(20000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        QList<QJsonObject> messages;
        // Only lines that begin with "msg " carry a message, as JSON after those four characters;
        // other output is passed over.
        for (const QByteArray& line : python.readAllStandardOutput().split('\n'))
            if (line.startsWith("msg "))
                messages << QJsonDocument::fromJson(line.mid(4)).object();
        return messages;
    }
};

TEST_F(ServiceConnectorTest, EachConnectAnswersTheChallengeAndGreetsWithNewIds) {
    TFakeService service(ViewerKey);
    connectTo(service);
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(service.serverPort());
    // Two complete messages mean that both the answer to the challenge and the greeting have
    // arrived.
    ASSERT_TRUE(WaitUntil([&] { return service.ReceivedMessages() == 2; }));
    EXPECT_TRUE(recorder.Contains(ptSocket, QStringLiteral("Connecting to ") + address));
    EXPECT_TRUE(heard(0, QStringLiteral("Connect to ") + address));

    // The service closes; the next tick of the timer connects again.
    service.CloseClient();
    // The report shows that the connector has noticed the close. A tick before that would still
    // find the link up and start nothing.
    ASSERT_TRUE(heard(0, QStringLiteral("Disconnect from ") + address));
    connector.OnReconnectTimer();
    ASSERT_TRUE(
        WaitUntil([&] { return service.Connections().size() == 2 && service.ReceivedMessages() == 2; }));
    // Nothing more while the link is up.
    connector.OnReconnectTimer();
    // Lets a connect started by mistake get through to the service before the connections are
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(service.Connections().size(), 2);

    QStringList ids;
    const QRegularExpression hex32(QStringLiteral("^[0-9A-F]{32}$"));
    for (const TFakeService::TConnection& connection : service.Connections()) {
        // Each connection is decoded with its own challenge, so an answer repeated from the first
        // connection would fail on the second.
        const QList<QJsonObject> messages = decoded(connection);
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0][QStringLiteral("command")].toString(), QStringLiteral("AuthResponse"));
        EXPECT_TRUE(messages[0][QStringLiteral("answer")].toBool());
        EXPECT_EQ(messages[1][QStringLiteral("command")].toString(),
                  QStringLiteral("InitialisizeConnection"));
        EXPECT_EQ(messages[1][QStringLiteral("p1")].toString(), GetComputerNameCached());
        EXPECT_FALSE(messages[1][QStringLiteral("p2")].toString().isEmpty());
        for (const QJsonObject& message : messages) {
            EXPECT_EQ(message[QStringLiteral("type")].toInt(), 46);
            ids << message[QStringLiteral("id")].toString();
            EXPECT_TRUE(hex32.match(ids.last()).hasMatch()) << ids.last().toStdString();
        }
    }
    // Two connections with two messages each give four ids; a reused one would be removed here and
    // leave fewer.
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), 4);
}

TEST_F(ServiceConnectorTest, WithoutAUsableKeyNothingIsConnected) {
    struct TCase {
        const char* What;
        QByteArray Content;
    };
    // Empty content stands for no file at all. "lower case" is the right key in the wrong letters,
    // and "short" is its first 16 bytes, 32 digits where 64 are needed.
    for (const TCase& c : {TCase{"missing", QByteArray()}, TCase{"lower case", ViewerKey.toHex() + '\n'},
                           TCase{"short", ViewerKey.left(16).toHex().toUpper() + '\n'}}) {
        SCOPED_TRACE(c.What);
        // SetUp or the case before has left a file here, which would otherwise serve the "missing"
        // case.
        QFile::remove(keyFile());
        if (!c.Content.isEmpty())
            test::WriteFileBytes(keyFile(), c.Content);
        TFakeService service(ViewerKey);
        recorder.Clear();
        connector.DoConnect(QStringLiteral("127.0.0.1"), service.serverPort());
        EXPECT_TRUE(
            recorder.Contains(ptError, QStringLiteral("Anmeldung beim Dienst nicht möglich: ") + keyFile()));
        // A connect under way would need the event loop to show up at the service, so pending
        // events are run before looking.
        QCoreApplication::processEvents();
        EXPECT_FALSE(connector.IndyClientSocketManager()->IsConnecting());
        EXPECT_TRUE(service.Connections().isEmpty());
    }
}

TEST_F(ServiceConnectorTest, AWrongKeyIsRefusedByTheServiceAndTheCloseReported) {
    // The service knows another key: it takes no answer and closes, as the real one does.
    const QByteArray serviceKey(32, '\x5A');
    const QString serviceKeyFile = folder.filePath(QStringLiteral("ServiceKey.txt"));
    test::WriteFileBytes(serviceKeyFile, serviceKey.toHex().toUpper() + '\n');
    TFakeService service(serviceKey);
    connectTo(service);
    // At least one, because the viewer may already have sent its greeting behind the answer.
    ASSERT_TRUE(WaitUntil([&] { return service.ReceivedMessages() >= 1; }));
    ASSERT_EQ(service.Connections().size(), 1);
    // Decoded with the service's key file: the question is whether the service would accept this
    // answer.
    EXPECT_FALSE(decoded(service.Connections()[0], serviceKeyFile)[0][QStringLiteral("answer")].toBool());
    // The fake never judges an answer, so the test closes the connection in its place.
    service.CloseClient();
    EXPECT_TRUE(
        heard(0, QStringLiteral("Disconnect from 127.0.0.1:") + QString::number(service.serverPort())));
}

TEST_F(ServiceConnectorTest, BeyondLoopbackTheLinkRunsInTlsWithThePreSharedKey) {
    // The fake service listens on loopback, where the link would otherwise run without TLS.
    connector.ForceTlsForTests = true;
    {
        TFakeService service(ViewerKey, true);
        connectTo(service);
        ASSERT_TRUE(WaitUntil([&] { return service.ReceivedMessages() == 2; }));
        // Both ends are asked, so a connection that fell back to plain text on either side would
        // be noticed.
        EXPECT_TRUE(service.Connections()[0].Encrypted);
        EXPECT_TRUE(connector.IndyClientSocketManager()->UsesTlsPsk());
        // The umlaut also shows that text beyond ASCII comes through whole.
        service.Send(test::ServiceMessage(QStringLiteral("Protocol"), QStringLiteral("2"),
                                          QStringLiteral("über TLS")));
        EXPECT_TRUE(heard(1, QStringLiteral("über TLS")));
        // Ends the link before the service goes out of scope, so the connector isn't left active
        // with nobody at the other end.
        connector.SetActive(false);
    }
    // A service with another key: the handshake fails, nothing is read.
    recorder.Clear();
    TFakeService service(QByteArray(32, '\x5A'), true);
    // The fake writes this only once encryption stands. That the text is missing from the list
    // below therefore also shows that no handshake was completed.
    service.BeforeChallenge =
        test::ServiceMessage(QStringLiteral("Protocol"), QStringLiteral("2"), QStringLiteral("nie"));
    connectTo(service);
    ASSERT_TRUE(WaitUntil([&] { return recorder.Contains(ptError, QStringLiteral("SocketError: ")); }));
    ASSERT_EQ(service.Connections().size(), 1);
    EXPECT_TRUE(service.Connections()[0].HandshakeFailed);
    EXPECT_TRUE(service.Connections()[0].Received.isEmpty());
    EXPECT_TRUE(list(1).empty());
    EXPECT_FALSE(recorder.Contains(ptSocket, QStringLiteral("Connect to ")));
}

TEST_F(ServiceConnectorTest, TheServicesMessagesGoToTheDienstListOrAreDropped) {
    // Sets all sixteen low bits of the report types for this test; TearDown restores the saved
    // value.
    ProtocolTypes = 0xFFFF;
    TFakeService service(ViewerKey);
    // Before its challenge is answered nothing of the service counts.
    service.BeforeChallenge =
        test::ServiceMessage(QStringLiteral("Protocol"), QStringLiteral("2"), QStringLiteral("zu früh"));
    connectTo(service);
    ASSERT_TRUE(WaitUntil([&] { return service.ReceivedMessages() == 2; }));
    QByteArray damaged =
        test::ServiceMessage(QStringLiteral("Protocol"), QStringLiteral("2"), QStringLiteral("kaputt"));
    // Flipping one bit of the last byte changes the content but not the length, so the frame still
    // arrives whole and the checksum is what gives it away.
    damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 1);
    // Seven frames make five lines. Type 45 and the damaged frame are dropped. The command is
    // matched without regard to case, "abc" as a type gives 0, and an unknown command is shown
    // with its first parameter as "Hello - World" under type 2.
    for (const QByteArray& frame :
         {test::ServiceMessage(QStringLiteral("Protocol"), QStringLiteral("5"),
                               QStringLiteral("Fehler im Dienst")),
          test::ServiceMessage(QStringLiteral("protocol"), QStringLiteral("2"),
                               QStringLiteral("klein geschrieben")),
          test::ServiceMessage(QStringLiteral("Protocol"), QStringLiteral("abc"), QStringLiteral("ohne Typ")),
          test::ServiceMessage(QStringLiteral("Protocol"), QStringLiteral("2"), QStringLiteral("Antwort"), {},
                               45),
          damaged, test::ServiceMessage(QStringLiteral("Hello"), QStringLiteral("World")),
          test::ServiceMessage(QStringLiteral("Protocol"), QStringLiteral("2"), QStringLiteral("Ende"))})
        service.Send(frame);
    // "Ende" is sent last and a connection keeps its order, so once it is listed the frames before
    // it have been dealt with.
    ASSERT_TRUE(heard(1, QStringLiteral("Ende")));

    QStringList lines;
    for (const auto& report : list(1))
        lines << QString::number(report.Type) + QLatin1Char(' ') + report.Text;
    EXPECT_EQ(lines, (QStringList{QStringLiteral("5 Fehler im Dienst"), QStringLiteral("2 klein geschrieben"),
                                  QStringLiteral("0 ohne Typ"), QStringLiteral("2 Hello - World"),
                                  QStringLiteral("2 Ende")}));
    // The damaged frame: the unwrap's own line in the viewer's list.
    EXPECT_TRUE(
        recorder.Contains(ptError, QStringLiteral("TSocketMessageSV.UnWrapMessage... Der CRC-Test ist "
                                                  "fehlgeschlagen!")));
}

TEST_F(ServiceConnectorTest, ThePropertiesMessageReachesItsHandlerOnly) {
    TFakeService service(ViewerKey);
    connectTo(service);
    ASSERT_TRUE(WaitUntil([&] { return service.ReceivedMessages() == 2; }));
    TTransferClientServiceProperties sent;
    sent.SetBinaryPath(QStringLiteral("/opt/korvanta"));
    // 3 * 1024 * 1024 is 3145728, the number expected in the handler's text below.
    sent.SetRam(3 * 1024 * 1024);
    sent.SetConnectedToServer(true);
    // Without a handler it is dropped.
    service.Send(
        test::ServiceMessage(QStringLiteral("ClientServiceProperties"), {}, {}, sent.SaveToString().bytes()));
    // Serves as a marker: when "danach" is listed, the properties message sent before it has
    // already been handled.
    service.Send(
        test::ServiceMessage(QStringLiteral("Protocol"), QStringLiteral("2"), QStringLiteral("danach")));
    ASSERT_TRUE(heard(1, QStringLiteral("danach")));
    QStringList received;
    // The values are turned into text while the handler runs, so the test never uses the
    // Properties pointer after the call.
    connector.OnGetServiceProperties = [&](TServiceConnector* Sender,
                                           TTransferClientServiceProperties* Properties) {
        EXPECT_EQ(Sender, &connector);
        received << Properties->BinaryPath() + QLatin1Char(' ') + QString::number(Properties->Ram()) +
                        (Properties->ConnectedToServer() ? QStringLiteral(" Ja") : QStringLiteral(" Nein"));
    };
    // Sent in lower case this time, so the command has to be matched without regard to case here
    // too.
    service.Send(
        test::ServiceMessage(QStringLiteral("clientserviceproperties"), {}, {}, sent.SaveToString().bytes()));
    ASSERT_TRUE(WaitUntil([&] { return !received.isEmpty(); }));
    // One more round of events, so that a second call of the handler for the same message would be
    // seen.
    QCoreApplication::processEvents();
    EXPECT_EQ(received, QStringList{QStringLiteral("/opt/korvanta 3145728 Ja")});
    // The one line is "danach"; neither of the two properties messages may show up as text in this
    // list.
    EXPECT_EQ(list(1).size(), 1u);
}

// A port nobody listens on: one a server had a moment ago.
quint16 closedPort() {
    // Port 0 makes the system pick a free port. The probe stops listening when the function
    // returns, after its number has been read, so a connect to that port finds no listener as long
    // as nobody else takes it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

TEST_F(ServiceConnectorTest, WhileTheServiceIsAwayOnlyItsGoingAndComingAreTold) {
    const quint16 port = closedPort();
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(port);
    connector.SetIP(QStringLiteral("127.0.0.1"));
    connector.SetPort(port);
    connector.SetActive(true);
    // The connect that was asked for tells its try and why it failed.
    ASSERT_TRUE(WaitUntil([&] { return recorder.Contains(ptError, QStringLiteral("SocketError: ")); }));
    QCoreApplication::processEvents();
    // The number of lines so far, the try and its error, is the base that the later counts are
    // compared with.
    const size_t firstTry = list(0).size();
    EXPECT_EQ(firstTry, 2u) << lokalText();
    EXPECT_TRUE(recorder.Contains(ptSocket, QStringLiteral("Connecting to ") + address));
    // The timer's tries while the service stays away say nothing.
    for (int i = 0; i < 5; ++i) {
        connector.OnReconnectTimer();
        // Each try is seen through to its end before the next tick, so that the tries don't
        // overlap and a late report can't slip past the count.
        WaitUntil([&] { return !connector.IndyClientSocketManager()->IsConnecting(); });
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(list(0).size(), firstTry) << lokalText();

    // The service comes: one line; it goes: one line; the tries after it: none.
    {
        // Takes the same port again, so the connector finds the service without new settings.
        TFakeService service(ViewerKey, false, port);
        // Somebody else could have taken the port in the meantime; the test then stops here and
        // not at a puzzling later line.
        ASSERT_TRUE(service.isListening());
        connector.OnReconnectTimer();
        ASSERT_TRUE(WaitUntil([&] { return connector.LinkUp(); }));
        ASSERT_TRUE(WaitUntil([&] { return list(0).size() == firstTry + 1; }));
        EXPECT_EQ(list(0).back().Text, QStringLiteral("Connect to ") + address);
        service.CloseClient();
        // Waits until the close has been noticed while the service still exists, so the line about
        // its going belongs to this close.
        ASSERT_TRUE(WaitUntil([&] { return !connector.LinkUp(); }));
    }
    for (int i = 0; i < 3; ++i) {
        connector.OnReconnectTimer();
        WaitUntil([&] { return !connector.IndyClientSocketManager()->IsConnecting(); });
        QCoreApplication::processEvents();
    }
    // Two lines from the first try, one for the connect and one for the disconnect make four; the
    // three tries after them must add none.
    ASSERT_EQ(list(0).size(), firstTry + 2) << lokalText();
    EXPECT_EQ(list(0).back().Text, QStringLiteral("Disconnect from ") + address);
    connector.SetActive(false);
}

TEST_F(ServiceConnectorTest, AServiceSilentTenSecondsAfterTheConnectIsGivenUpAndTriedAgain) {
    TFakeService service(ViewerKey);
    // The socket is accepted but no challenge follows, so the viewer is connected and yet waits
    // for a first word.
    service.SendsChallenge = false;
    connectTo(service);
    // The test ticks the timer itself.
    connector.Done();
    ASSERT_TRUE(WaitUntil([&] { return service.Connections().size() == 1; }));
    QElapsedTimer waited;
    // Starts once the service has seen the connect, which can be a little after the viewer began
    // its own 10 s. The check for at least 9000 ms leaves room for that, and the limit of 15000 ms
    // keeps a missing report from blocking the test.
    waited.start();
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(service.serverPort());
    ASSERT_TRUE(WaitUntil(
        [&] {
            return recorder.Contains(ptWarning,
                                     QStringLiteral("Der Dienst ") + address +
                                         QStringLiteral(" hat sich nicht innerhalb von 10 s gemeldet"));
        },
        15000));
    EXPECT_GE(waited.elapsed(), 9000);
    // Giving up must also end the connection; otherwise the next tick would have no reason to
    // connect again.
    EXPECT_FALSE(connector.Connected());
    // The next tick of the timer tries again, and this time the service answers.
    service.SendsChallenge = true;
    connector.OnReconnectTimer();
    ASSERT_TRUE(
        WaitUntil([&] { return service.Connections().size() == 2 && service.ReceivedMessages() == 2; }));
    // Receiving the two messages shows that the link recovered after the timeout without SetActive
    // being called again.
    EXPECT_TRUE(connector.LinkUp());
    EXPECT_TRUE(heard(0, QStringLiteral("Connect to ") + address));
    connector.SetActive(false);
}

// A crowded service turns new connections away before its challenge: the viewer comes again
// within a second, not at the timer's next tick. A close after the challenge (a wrong key) waits
// for the tick.
TEST_F(ServiceConnectorTest, AConnectClosedBeforeTheChallengeIsTriedAgainWithinASecond) {
    TFakeService service(ViewerKey);
    service.SendsChallenge = false;
    connectTo(service);
    ASSERT_TRUE(WaitUntil([&] { return service.Connections().size() == 1; }));
    // The flag is read when a connection is accepted, so the open one stays without a challenge
    // and the next one gets it.
    service.SendsChallenge = true;
    QElapsedTimer since;
    // The clock starts just before the close, so it measures the whole time from there to the
    // second connection.
    since.start();
    service.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return service.Connections().size() == 2; }, 3000));
    // 1500 ms leaves half a second of slack for a retry within a second and stays well below the
    // timer's shortest interval of 5000 ms, so an ordinary tick can't pass for the quick retry.
    EXPECT_LT(since.elapsed(), 1500);
    // The link must be up before the second close, so that this close falls after the challenge
    // and is the other case.
    ASSERT_TRUE(WaitUntil([&] { return connector.LinkUp(); }));

    service.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return !connector.LinkUp(); }));
    // The condition is never true, so this simply waits 1500 ms: long enough for a quick retry to
    // show, too short for the timer's next tick.
    WaitUntil([] { return false; }, 1500);
    // Still the first connection and its one retry; a third would mean that the close after the
    // challenge was retried early.
    EXPECT_EQ(service.Connections().size(), 2);
    connector.SetActive(false);
}

TEST_F(ServiceConnectorTest, TheReconnectTimerWaitsAtLeastFiveSeconds) {
    struct TCase {
        int Interval;
        int Expected;
    };
    // 0 is raised to the minimum, 5000 is the minimum itself and 7000 is kept as it is.
    for (const TCase& c : {TCase{0, 5000}, TCase{5000, 5000}, TCase{7000, 7000}}) {
        SCOPED_TRACE(c.Interval);
        TServiceConnector link;
        // With a usable key file the key can't be what decides whether the timer starts.
        link.SetKeyFile(keyFile());
        link.SetReconnectInterval(c.Interval);
        // The timer exists only while the connector is active: there is none before
        // SetActive(true) and none after SetActive(false).
        EXPECT_FALSE(link.ReconnectTimer());
        link.SetActive(true);
        ASSERT_TRUE(link.ReconnectTimer());
        EXPECT_EQ(link.ReconnectTimer()->interval(), c.Expected);
        EXPECT_TRUE(link.ReconnectTimer()->isActive());
        // The getter gives the interval in force, so after setting 0 it returns 5000.
        EXPECT_EQ(link.ReconnectInterval(), c.Expected);
        link.SetActive(false);
        EXPECT_FALSE(link.ReconnectTimer());
    }
}

} // namespace

} // namespace korvanta
