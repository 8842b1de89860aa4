// The connector against the stand-in practice server on loopback: what it sends on connecting,
// how answers find their requests, events and foreign messages, the reconnect and the cache.
#include "connection/KorvantaConnector.h"
#include "FakeClock.h"
#include "PracticeServer.h"
#include "PracticeServerProcess.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "connection/IndyClientSocketManager.h"
#include "connection/KorvantaConst.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "text/DateUtils.h"
#include "xml/XMLLib.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;
using korvanta::test::PracticeServerProcess;
using korvanta::test::TFakeClock;
using korvanta::test::TReportRecorder;
using korvanta::test::WaitUntil;

namespace {

const QString kServerData = QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA);
const QString kUnknownAnswerReport =
    QStringLiteral("TKorvantaConnector.DoClientSocketReadMessage... FRequestItems.IndexOfMessageID(");

// A control command that sends an answer the server did not make: "response" with "acknowledge"
// for the given message id, and Extra inside "response".
QByteArray answerFor(const AnsiString& messageID, const QByteArray& extra = {}) {
    return "send <korvanta><messageid V=\"" + messageID.bytes() + "\"/><response><acknowledge V=\"1\"/>" +
           extra + "</response></korvanta>";
}

class ConnectorOnLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server->Started()) << server->StandardError().constData();
        connector.SetIP(QStringLiteral("127.0.0.1"));
        connector.SetPort(server->Port());
    }

    // Activates the connector and waits until both directory answers were evaluated.
    bool connectAndLoadDirectory() {
        connector.SetActive(true);
        return WaitUntil([&] {
            return connector.KorvantaParticipants()->Updated != 0 &&
                   connector.KorvantaNetworks()->Updated != 0;
        });
    }

    // Sends a request whose answer counts the callback's calls.
    AnsiString request(int& calls) {
        AnsiString messageID;
        EXPECT_TRUE(connector.GetDocumentListXML(
            nullptr, [&calls](QObject*, const AnsiString&, TXMLLib*) { ++calls; }, kc::receive, &messageID));
        return messageID;
    }

    TReportRecorder reports;
    std::unique_ptr<PracticeServerProcess> server =
        std::make_unique<PracticeServerProcess>(QStringList{QStringLiteral("--data"), kServerData});
    TKorvantaConnector connector{nullptr, TCPSocketModeWinSock};
};

TEST_F(ConnectorOnLoopback, ConnectSendsInitAndBothDirectoryRequestsAndFillsTheLists) {
    TFakeClock clock(QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7, 45)));
    ScopedClock scoped(clock);
    connector.IsDataLinker = true;
    connector.ExtendedDatas = {QStringLiteral("KorvantaClient|3.1.4"), QStringLiteral("AIS|Medistar"),
                               QStringLiteral("LastGDTImport|02 Mär. 2024 14:03")};
    int participantUpdates = 0;
    connector.OnUpdateParticipants = [&](QObject* sender) {
        EXPECT_EQ(sender, &connector);
        ++participantUpdates;
    };
    ASSERT_TRUE(connectAndLoadDirectory());

    QList<QByteArray> answered;
    for (const auto& line : server->Lines("ANSWER"))
        answered.append(line.text.left(line.text.indexOf(' ')));
    EXPECT_EQ(answered, (QList<QByteArray>{"init", "getparticipantlist", "getnetworklist"}));
    const auto notes = server->Lines("NOTE");
    ASSERT_EQ(notes.size(), 1);
    const QByteArray stamp = "@2024-03-02T14:03:07";
    EXPECT_EQ(notes.first().text, "datalinker=1 count=3 KorvantaClient=3.1.4" + stamp + " AIS=Medistar" +
                                      stamp + " LastGDTImport=02 M\\xE4r. 2024 14:03" + stamp)
        << notes.first().text.constData();

    TKorvantaParticipants& participants = *connector.KorvantaParticipants();
    ASSERT_GE(participants.Count(), 2);
    EXPECT_EQ(participants.Items(0)->Name(), AnsiString("Praxis Dr. Anna Berger"));
    EXPECT_EQ(participants.Items(0)->Addresses()->Items(0)->Telecoms()->Count(), 1);
    EXPECT_EQ(participants.Items(0)->Docs()->Items(0)->LANR(), AnsiString("123456701"));
    EXPECT_EQ(participants.Items(1)->Name(), AnsiString("Praxis Dr. Jonas Keller"));
    EXPECT_EQ(connector.KorvantaNetworks()->Items(0)->Name(), AnsiString("Ärztenetz Förde"));
    EXPECT_EQ(participantUpdates, 1);
    EXPECT_EQ(participants.Updated, ToDateTime(clock.Now()));
    EXPECT_EQ(connector.DisplayParticipantOverID("6f1c2a90b3d84e5fa1c7d2e39b4f5a01"),
              QStringLiteral("Praxis Dr. Anna Berger"));
    EXPECT_EQ(connector.DisplayParticipantOverID("00"), QStringLiteral("unbekannter Teilnehmer!"));
    EXPECT_EQ(connector.KorvantaIDOverBSNR("201234500"), AnsiString("6F1C2A90B3D84E5FA1C7D2E39B4F5A01"));
    EXPECT_EQ(connector.DisplayString(), QStringLiteral("127.0.0.1:") + QString::number(server->Port()));
    // Answered requests leave no item behind.
    EXPECT_EQ(connector.RequestItems().Count(), 0);

    // The cache is written when the list changed, and only then.
    QTemporaryDir root;
    const QString cache = root.filePath(QStringLiteral("KorvantaCollections/Participants-1.bin"));
    ASSERT_TRUE(connector.CheckSaveDatas(root.path() + QLatin1Char('/'), QStringLiteral("1")));
    ASSERT_TRUE(QFileInfo::exists(cache));
    ASSERT_TRUE(QFile::remove(cache));
    EXPECT_TRUE(connector.CheckSaveDatas(root.path(), QStringLiteral("1")));
    EXPECT_FALSE(QFileInfo::exists(cache));
    participants.Changed = true;
    ASSERT_TRUE(connector.CheckSaveDatas(root.path(), QStringLiteral("1")));

    TKorvantaConnector fresh(nullptr, TCPSocketModeWinSock);
    ASSERT_TRUE(fresh.LoadDatas(root.path(), QStringLiteral("1")));
    TKorvantaParticipants& reloaded = *fresh.KorvantaParticipants();
    ASSERT_EQ(reloaded.Count(), participants.Count());
    for (int i = 0; i < participants.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reloaded.Items(i)->KorvantaID(), participants.Items(i)->KorvantaID());
        EXPECT_EQ(reloaded.Items(i)->Name(), participants.Items(i)->Name());
        EXPECT_EQ(reloaded.Items(i)->Created(), participants.Items(i)->Created());
        EXPECT_EQ(reloaded.Items(i)->Addresses()->Count(), participants.Items(i)->Addresses()->Count());
        EXPECT_EQ(reloaded.Items(i)->Docs()->Count(), participants.Items(i)->Docs()->Count());
        EXPECT_EQ(reloaded.Items(i)->NetworkItems()->Count(), participants.Items(i)->NetworkItems()->Count());
    }
}

TEST_F(ConnectorOnLoopback, AnAnswerOfNoWaitingRequestIsReportedAndSweepsNothing) {
    ASSERT_TRUE(connectAndLoadDirectory());
    TFakeClock clock;
    ScopedClock scoped(clock);
    server->Control("drop");
    int calls = 0;
    const AnsiString unanswered = request(calls);
    ASSERT_TRUE(server->WaitFor("DROP"));
    clock.Advance(61 * 1000);

    server->Control(answerFor("0123456789ABCDEF0123456789ABCDEF"));
    ASSERT_TRUE(WaitUntil([&] { return reports.Contains(ptError, kUnknownAnswerReport); }));
    EXPECT_TRUE(reports.Contains(
        ptError,
        kUnknownAnswerReport + QStringLiteral("0123456789ABCDEF0123456789ABCDEF) ist fehlgeschlagen!")));
    EXPECT_EQ(connector.RequestItems().IndexOfMessageID(unanswered), 0);

    // Ids are compared exactly: the same id in lower case is no answer to it.
    reports.Clear();
    server->Control(answerFor(AnsiString(unanswered.toQString().toLower())));
    ASSERT_TRUE(WaitUntil([&] { return reports.Contains(ptError, kUnknownAnswerReport); }));
    EXPECT_EQ(calls, 0);

    // A matched answer sweeps the items older than one minute.
    int laterCalls = 0;
    request(laterCalls);
    ASSERT_TRUE(WaitUntil([&] { return laterCalls == 1; }));
    EXPECT_EQ(connector.RequestItems().Count(), 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(ConnectorOnLoopback, AnAnswerWithoutAcknowledgeIsDroppedSilently) {
    ASSERT_TRUE(connectAndLoadDirectory());
    server->Control("noack");
    int calls = 0;
    const AnsiString messageID = request(calls);
    ASSERT_TRUE(server->WaitFor("ANSWER"));
    // Something that does come through afterwards shows the first was evaluated.
    int laterCalls = 0;
    request(laterCalls);
    ASSERT_TRUE(WaitUntil([&] { return laterCalls == 1; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(connector.RequestItems().IndexOfMessageID(messageID), 0);
    EXPECT_FALSE(reports.Contains(ptError, kUnknownAnswerReport));
}

TEST_F(ConnectorOnLoopback, MessagesThatAreNoProtocolXMLGoToTheBinaryEvent) {
    ASSERT_TRUE(connectAndLoadDirectory());
    QList<QByteArray> binary;
    connector.OnReadOtherBinaryMessage = [&](QObject*, const QByteArray& bytes) { binary.append(bytes); };
    server->Control("send \\x0Bframed by mistake");
    server->Control("send abc");
    server->Control("send <?xml version=\"1.0\"?><korvanta><broken></korvanta>");
    ASSERT_TRUE(WaitUntil([&] { return binary.size() == 2; }));
    EXPECT_EQ(binary, (QList<QByteArray>{"\x0B"
                                         "framed by mistake",
                                         "abc"}));
    // A protocol message that does not parse is reported with the parser's message, not its text.
    ASSERT_TRUE(
        WaitUntil([&] { return reports.Contains(ptError, QStringLiteral("DoClientSocketReadMessage")); }));
    EXPECT_FALSE(reports.Contains(ptError, QStringLiteral("<broken>")));
}

TEST_F(ConnectorOnLoopback, EventListsRaiseOneEventPerListedEvent) {
    ASSERT_TRUE(connectAndLoadDirectory());
    // Each handler leaves a mark in the document it got: the update event shares the message's own
    // document, every other event gets a copy of its own. Calls record the marks they found.
    QList<int> marksSeen;
    connector.OnKorvantaEvent = [&](QObject* sender, TXMLLib* document) {
        EXPECT_EQ(sender, &connector);
        QList<TXMLNode*> marks;
        document->Root()->Nodes().GetNodes("mark", &marks);
        marksSeen.append(int(marks.size()));
        TXMLNode::Create(*document->Root(), "mark");
    };

    server->Control("events 2 first second");
    ASSERT_TRUE(WaitUntil([&] { return marksSeen.size() == 2; }));
    EXPECT_EQ(marksSeen, (QList<int>{0, 0}));

    // A count beyond the events skips the missing ones.
    marksSeen.clear();
    server->Control("events 3 onforeignupdate OnForeignUpdate");
    server->Control("events 2 onforeignupdate");
    ASSERT_TRUE(WaitUntil([&] { return marksSeen.size() == 3; }));
    EXPECT_EQ(marksSeen, (QList<int>{0, 1, 0}));
}

TEST_F(ConnectorOnLoopback, ServerErrorsOfTheDirectoryAreReportedWithTheServersText) {
    ASSERT_TRUE(connectAndLoadDirectory());
    const int listed = connector.KorvantaParticipants()->Count();
    server->Control("rooterror 7 Datenbank nicht erreichbar");
    EXPECT_TRUE(connector.RequestKorvantaParticipants(
        nullptr,
        [&](QObject* s, const AnsiString& id, TXMLLib* d) { connector.LocalCallbackResponse(s, id, d); },
        false));
    ASSERT_TRUE(WaitUntil([&] {
        return reports.Contains(
            ptException,
            QStringLiteral("Fehler beim Anfordern von Korvanta-Daten... Datenbank nicht erreichbar"));
    }));
    // The stand-in acknowledges no failure; this answer does, with an error in "response".
    server->Control("drop");
    EXPECT_TRUE(connector.RequestKorvantaNetworks(
        nullptr,
        [&](QObject* s, const AnsiString& id, TXMLLib* d) { connector.LocalCallbackResponse(s, id, d); },
        false));
    ASSERT_TRUE(server->WaitFor("DROP"));
    server->Control(answerFor(connector.RequestItems().Items(0)->MessageID,
                              "<errorcode V=\"3\"/><errortext V=\"Teilnehmer unbekannt\"/>"));
    ASSERT_TRUE(WaitUntil([&] {
        return reports.Contains(ptError, QStringLiteral("Fehlermeldung von Korvanta: Teilnehmer unbekannt"));
    }));
    EXPECT_EQ(connector.KorvantaParticipants()->Count(), listed);
    // With a list in hand, the conditional request sends nothing.
    EXPECT_FALSE(connector.RequestKorvantaParticipants(nullptr, {}, true));
}

TEST_F(ConnectorOnLoopback, ReconnectsByItsTimerAndActivatesOnce) {
    connector.SetReconnectInterval(5000);
    ASSERT_TRUE(connectAndLoadDirectory());
    EXPECT_EQ(connector.ReconnectInterval(), 30000);
    EXPECT_EQ(connector.ReconnectTimer()->interval(), 30000);
    connector.SetActive(true);
    EXPECT_EQ(server->Lines("CONNECT").size(), 1);

    connector.SetReconnectInterval(200);
    EXPECT_EQ(connector.ReconnectTimer()->interval(), 200);
    const quint16 port = server->Port();
    server.reset();
    ASSERT_TRUE(WaitUntil([&] { return !connector.Connected(); }));
    connector.KorvantaParticipants()->Updated = 0;
    server = std::make_unique<PracticeServerProcess>(
        QStringList{QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"), kServerData});
    ASSERT_TRUE(server->Started());
    ASSERT_TRUE(WaitUntil([&] { return connector.KorvantaParticipants()->Updated != 0; }, 10000));
    EXPECT_TRUE(connector.Connected());

    connector.SetActive(false);
    EXPECT_EQ(connector.ReconnectTimer(), nullptr);
    EXPECT_FALSE(connector.Connected());
}

TEST_F(ConnectorOnLoopback, SendingWhileTheLinkIsDownKeepsNothing) {
    QTemporaryDir buffer;
    connector.SendingBufferFolder = buffer.filePath(QStringLiteral("Buffer"));
    const AnsiString id = TKorvantaConnector::CreateKorvantaMessageID();
    EXPECT_FALSE(connector.SendXMLText(nullptr, id, "<korvanta/>", {}));
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("TKorvantaConnector.SendXMLText... Die Verbindung ist "
                                                 "unterbrochen... Es können keine Daten gesendet werden!")));
    EXPECT_EQ(connector.LastXMLRequest, AnsiString("<korvanta/>"));
    EXPECT_FALSE(connector.SendMail(nullptr, "<korvanta/>", id, {}));
    EXPECT_TRUE(reports.Contains(
        ptError,
        QStringLiteral(
            "Die Verbindung zu Korvanta ist unterbrochen... Es können keine Daten gesendet werden!")));
    EXPECT_EQ(connector.RequestItems().Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(connector.SendingBufferFolder));

    // A document stays in its export folder for the next send step: a buffered copy would go twice.
    EXPECT_FALSE(connector.SendDocument(nullptr, "<korvanta>document</korvanta>", id, {}));
    EXPECT_FALSE(QFileInfo::exists(connector.SendingBufferFolder));
    // Read confirmations go into the buffer, where a folder is set, and are then on their way.
    EXPECT_TRUE(
        connector.SendKorvantaFormConfirmation(nullptr, "<korvanta>confirmation</korvanta>", id, {}));
    const QStringList buffered = QDir(connector.SendingBufferFolder).entryList(QDir::Files);
    ASSERT_EQ(buffered.size(), 1);
    EXPECT_TRUE(buffered.first().endsWith(QStringLiteral(".xml")));
    connector.SendingBufferFolder.clear();
    reports.Clear();
    EXPECT_FALSE(connector.SendKorvantaFormConfirmation(nullptr, "<korvanta/>", id, {}));
    EXPECT_TRUE(reports.Contains(
        ptError, QStringLiteral("Verzeichnis zum Puffern von Sendedokumenten ist nicht definiert!")));
}

TEST_F(ConnectorOnLoopback, TheBufferSendsOneFileATickOnceConnected) {
    QTemporaryDir buffer;
    connector.SendingBufferFolder = buffer.path();
    connector.DoBufferSendDocument("<korvanta><messageid V=\"1\"/></korvanta>");
    connector.DoBufferSendDocument("<korvanta><messageid V=\"2\"/></korvanta>");
    ASSERT_TRUE(connectAndLoadDirectory());
    connector.SetBufferSendingDocuments(true);
    connector.OnSendBufferTimer();
    EXPECT_EQ(QDir(buffer.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(server->WaitFor("ANSWER", " 1 errorcode 2") ||
                server->WaitFor("ANSWER", " 2 errorcode 2", 0));
    EXPECT_TRUE(reports.Contains(ptWarning, QStringLiteral(" wird gelöscht...")));
}

} // namespace
