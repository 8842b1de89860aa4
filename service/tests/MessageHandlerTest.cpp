#include "MessageHandlerUtils.h"
#include "ServerFixture.h"
#include "SocketMessagesSVUtils.h"
#include "StandInService.h"
#include "TCPClientItemUtils.h"
#include "TCPItems.h"
#include "TestHelpers.h"
#include "TokenUtils.h"
#include "ViewerCommandFixture.h"
#include "link/MyEventHandler.h"
#include "os/ProcessUtils.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvanta;
using namespace korvanta::test;

namespace {

class MessageHandlerTest : public ::testing::Test {
protected:
    TViewerCommandFixture F;
};

std::vector<TViewerMessage> MessageHandlerTexts(const std::vector<TViewerMessage>& lines,
                                                const QString& text) {
    std::vector<TViewerMessage> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const TViewerMessage& m) { return m.Parameter3.toQString() == text; });
    return found;
}

TEST_F(MessageHandlerTest, CommandsInAnyCaseAndUnknownOnesReachEveryViewerAsProtocolLines) {
    // The last report the asker's messages cause.
    const QString last = QStringLiteral("Unbekannter Nachrichtentyp (45) !");
    auto listener = F.StartViewer({"auth", "until-text", last, "1", "15000"});
    auto stranger = F.StartViewer({"challenge", "read", "30000"});
    ASSERT_TRUE(WaitUntil([&] { return F.AuthenticatedCount() == 1; }, 10000));
    auto asker = F.StartViewer({"auth",
                                "msg",
                                "46",
                                "InitialisizeConnection",
                                "PC1", //
                                "msg",
                                "46",
                                "initialisizeconnection",
                                "", //
                                "msg",
                                "46",
                                "INITIALISIZECONNECTION",
                                "",
                                "msg",
                                "46",
                                "Foo",
                                "",
                                "msg",
                                "45",
                                "Bar",
                                "",
                                "until-text",
                                last,
                                "1",
                                "15000"});
    ASSERT_TRUE(F.WaitForViewers({listener.get(), asker.get()}));
    stranger->terminate();
    ASSERT_TRUE(F.WaitForViewers({stranger.get()}));

    const struct {
        const char* text;
        const char* type;
        size_t count;
    } expected[] = {
        {"Welcome to Korvanta Client ;-", "2", 3},
        {"Unbekanntes Command (Foo)!", "5", 1},
        {"Unbekannter Nachrichtentyp (45) !", "5", 1},
        {"Service-Viewer-Command INITIALISIZECONNECTION", "2", 1},
    };
    for (QProcess* viewer : {listener.get(), asker.get()}) {
        const std::vector<TViewerMessage> messages = ViewerMessages(OutputLines(*viewer));
        const std::vector<TViewerMessage> lines = ProtocolLines(messages);
        for (const auto& e : expected) {
            const auto found = MessageHandlerTexts(lines, QLatin1String(e.text));
            ASSERT_EQ(found.size(), e.count) << e.text;
            EXPECT_EQ(found.front().Parameter1, AnsiString(e.type)) << e.text;
        }
        // No direct answer to any of them.
        EXPECT_EQ(lines.size(), messages.size());
    }
    EXPECT_TRUE(ViewerMessages(OutputLines(*stranger)).empty());
}

TEST_F(MessageHandlerTest, ServerStepsAreReportedAndAnItemCanBeDisconnected) {
    auto viewer = F.StartViewer({"auth", "wait-close", "15000"});
    ASSERT_TRUE(WaitUntil([&] { return F.AuthenticatedCount() == 1; }, 10000));
    TTCPClientItem* item = MessageHandler().GetTCPClientItems()->Items(0);
    EXPECT_EQ(item->ImageIndex, 10);
    EXPECT_EQ(item->SocketTransferMode(), SocketTransferModeSizeable);
    MessageHandler().DoDisconnectItem(item);
    ASSERT_TRUE(F.WaitForViewers({viewer.get()}));
    EXPECT_TRUE(OutputLines(*viewer).join(QLatin1Char('|')).contains(QLatin1String("closed")));
    ASSERT_TRUE(WaitUntil([&] { return !item->Connected(); }));
    EXPECT_EQ(item->ImageIndex, 11);
    MessageHandler().DeactivateSocketServer();
    QCoreApplication::sendPostedEvents(&F.Window);
    for (const char* text :
         {"ServerSocket is bind... ", "ServerSocket is listen...", "ServerSocket is done..."})
        EXPECT_TRUE(F.Window.HasReport(ptSocket, QLatin1String(text))) << text;
}

// Messages reach InterpretMessage only from the server, which delivers nothing of a client without
// proof; the handler still refuses such an item.
TEST_F(MessageHandlerTest, CommandsReachTheHubOnlyFromAViewerWithProof) {
    int restarts = 0;
    int updateChecks = 0;
    MyEventHandler().OnInfoRestartApp = [&](QObject*) { ++restarts; };
    MyEventHandler().OnCheckOnlineUpdateNow = [&](QObject*) { ++updateChecks; };
    TTCPClientItems items;
    TTCPClientItem* item = items.Add();
    const auto send = [&](const char* command) {
        auto messages = std::make_unique<TSocketMessagesSV>(item);
        TSocketMessageSV* message = messages->Add();
        message->SetMessageType(MessageTypeServiceViewerCommand);
        message->SetCommand(AnsiString(command));
        MessageHandler().InterpretMessage(item, std::move(messages));
    };
    send("RestartApp");
    send("CheckOnlineUpdate");
    EXPECT_EQ(restarts + updateChecks, 0);
    EXPECT_EQ(item->ApplicationType, ApplicationTypeUnknown);

    item->Authenticated = true;
    send("restartapp");
    send("CHECKONLINEUPDATE");
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(updateChecks, 1);
    EXPECT_EQ(item->ApplicationType, ApplicationTypeViewer);
    QCoreApplication::sendPostedEvents(&F.Window);
    EXPECT_TRUE(F.Window.HasReport(ptInfo, QStringLiteral("Service wird neu gestartet... ")));
    MyEventHandler().OnInfoRestartApp = nullptr;
    MyEventHandler().OnCheckOnlineUpdateNow = nullptr;
}

// The body of a restart request breaks off inside its second parameter, behind a header whose
// length and checksum fit the shortened body: what was read up to the break must not run.
TEST_F(MessageHandlerTest, AMessageCutOffInsideItsSecondParameterRunsNothing) {
    int restarts = 0;
    MyEventHandler().OnInfoRestartApp = [&](QObject*) { ++restarts; };
    auto viewer = F.StartViewer({"auth", "cut", "46", "RestartApp", "", "msg", "46", "Ende", "", "until-text",
                                 "Unbekanntes Command (Ende)!", "1", "15000"});
    ASSERT_TRUE(F.WaitForViewers({viewer.get()}));
    QCoreApplication::sendPostedEvents(&F.Window);
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(
        F.Window.HasReport(ptError, QStringLiteral("Eingehende Nachricht konnte nicht gelesen werden!")));
    EXPECT_FALSE(F.Window.HasReport(ptInfo, QStringLiteral("Service-Viewer-Command RestartApp")));
    EXPECT_FALSE(F.Window.HasReport(ptInfo, QStringLiteral("Service wird neu gestartet... ")));
    // The connection stays: the next message is carried out.
    EXPECT_TRUE(F.Window.HasReport(ptInfo, QStringLiteral("Service-Viewer-Command Ende")));
    MyEventHandler().OnInfoRestartApp = nullptr;
}

// A command's own text goes into report lines; its control characters must reach the journal and
// the viewers escaped, not as the terminal sequences they are.
TEST_F(MessageHandlerTest, ControlCharactersOfACommandAreEscapedInItsReportLines) {
    auto viewer = F.StartViewer({"auth", "msg", "46", "\x1b[2J\x1b]0;x\x07Rot", "", "msg", "46",
                                 "RunRemoteService", "Korvanta\x1b[31m", "until-text",
                                 "Dienst Korvanta\\x1b[31m wird gestartet... ", "1", "15000"});
    ASSERT_TRUE(F.WaitForViewers({viewer.get()}));
    QCoreApplication::sendPostedEvents(&F.Window);
    EXPECT_TRUE(
        F.Window.HasReport(ptInfo, QStringLiteral("Service-Viewer-Command \\x1b[2J\\x1b]0;x\\x07Rot")));
    EXPECT_TRUE(
        F.Window.HasReport(ptError, QStringLiteral("Unbekanntes Command (\\x1b[2J\\x1b]0;x\\x07Rot)!")));
    EXPECT_TRUE(F.Window.HasReport(ptSocket, QStringLiteral("Dienst Korvanta\\x1b[31m wird gestartet... ")));
    for (const TViewerThreadWindow::Entry& entry : F.Window.Reports)
        EXPECT_FALSE(entry.Text.contains(QChar(0x1b))) << entry.Text.toStdString();
}

TEST_F(MessageHandlerTest, LogFileAnswerGoesToTheAskerAfterASecondWhileOthersAreServed) {
    F.Services->States = {{QStringLiteral("KorvantaClientServiceModul"), 4}, {QStringLiteral("zeta"), 1}};
    // The other viewer asks once the log's command has been carried out.
    const QString go = F.Dir.path() + QStringLiteral("/go");
    auto other = F.StartViewer({"auth", "wait-file", go, "15000", "msg", "46", "InitialisizeConnection", "",
                                "until-text", "Welcome to Korvanta Client ;-", "1", "15000"});
    ASSERT_TRUE(WaitUntil([&] { return F.AuthenticatedCount() == 1; }, 10000));
    auto asker = F.StartViewer({"auth", "msg", "46", "GetLogFile", "", "until", "GetLogFile", "1", "15000"});
    ASSERT_TRUE(WaitUntil(
        [&] { return F.Window.HasReport(ptInfo, QStringLiteral("Service-Viewer-Command GetLogFile")); },
        10000));
    WriteFileBytes(go, QByteArray());
    ASSERT_TRUE(F.WaitForViewers({asker.get(), other.get()}));

    const QStringList askerLines = OutputLines(*asker);
    const std::vector<TViewerMessage> answers = ViewerMessages(askerLines);
    const auto answer = std::find_if(answers.begin(), answers.end(), [](const TViewerMessage& m) {
        return m.Command == AnsiString("GetLogFile");
    });
    ASSERT_NE(answer, answers.end());
    EXPECT_EQ(answer->Type, 46);
    const QByteArray tcpList =
        ReadFileBytes(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("proc/net/tcp")));
    ASSERT_FALSE(tcpList.isEmpty());
    TTCPItems items;
    const QByteArray expected =
        "Logger is done!\r\nTCP-Liste\r\n" + items.ExportToCSV().toLatin1() +
        "\r\n\r\nService-List\r\n"
        "KorvantaClientServiceModul;KorvantaClientServiceModul;gestartet;eigener Prozess\r\n"
        "zeta;zeta;gestoppt;eigener Prozess\r\n\r\n";
    EXPECT_EQ(answer->Parameter1.bytes(), expected);
    const std::vector<qint64> sent = ViewerSentTimes(askerLines);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_GE(answer->Time - sent.front(), 1000);

    // The other viewer was served meanwhile and never saw the log.
    const std::vector<TViewerMessage> seen = ViewerMessages(OutputLines(*other));
    const auto welcome =
        MessageHandlerTexts(ProtocolLines(seen), QStringLiteral("Welcome to Korvanta Client ;-"));
    ASSERT_EQ(welcome.size(), 1u);
    EXPECT_LT(welcome.front().Time, answer->Time);
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(),
                             [](const TViewerMessage& m) { return m.Command == AnsiString("GetLogFile"); }));
    EXPECT_TRUE(F.Window.HasReport(ptSocket, QStringLiteral("Sende LogFile... ")));
}

TEST_F(MessageHandlerTest, ServiceCommandsAnswerTheirProtocolLine) {
    if (IsProcessRunning(QStringLiteral("KorvantaDorqServerService"), false))
        GTEST_SKIP() << "a KorvantaDorqServerService runs on this computer; the test would end it";
    TStandInService dorq(QStringLiteral("KorvantaDorqServerService"), "KorvantaDorqService");
    ASSERT_TRUE(dorq.Started());
    F.Services->States = {{QStringLiteral("KorvantaClientServiceModul"), 1},
                          {QStringLiteral("KorvantaService"), 1}};
    const struct {
        const char* command;
        const char* key;
        const char* data;
    } cases[] = {
        {"RunRemoteService", "Korvanta-Client-Service", "Dienst Korvanta-Client-Service wurde gestartet..."},
        {"runremoteservice", "Korvanta-Client-Service",
         "Dienst Korvanta-Client-Service ist bereits gestartet!"},
        {"StopRemoteService", "Korvanta-Derudi-Service",
         "Dienst Korvanta-Derudi-Service war nicht gestartet!"},
        {"StopRemoteService", "korvanta-client-service",
         "Dienst korvanta-client-service kann sich nicht selbst beenden!"},
        {"KillRemoteService", "Korvanta-Client-Service",
         "Dienst Korvanta-Client-Service kann sich nicht selbst beenden!"},
        {"RunRemoteService", "Unbekannter-Dienst", ""},
        {"KillRemoteService", "Korvanta-Dorq-Service", "Dienst Korvanta-Dorq-Service wurde gekillt..."},
    };
    QStringList steps{QStringLiteral("auth")};
    for (const auto& c : cases)
        steps << QStringLiteral("msg") << QStringLiteral("46") << QLatin1String(c.command)
              << QLatin1String(c.key);
    steps << QStringLiteral("until") << QStringLiteral("KillRemoteService") << QStringLiteral("2")
          << QStringLiteral("15000");
    auto viewer = F.StartViewer(steps);
    ASSERT_TRUE(F.WaitForViewers({viewer.get()}, 30000));

    std::vector<TViewerMessage> answers = ViewerMessages(OutputLines(*viewer));
    std::erase_if(answers, [](const TViewerMessage& m) { return m.Type != 45; });
    ASSERT_EQ(answers.size(), std::size(cases));
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i].Command, AnsiString(cases[i].command)) << i;
        EXPECT_EQ(answers[i].Data, AnsiString(cases[i].data)) << cases[i].command << ' ' << cases[i].key;
    }
    EXPECT_EQ(F.Services->Calls,
              QStringList({QStringLiteral("SetRestartOnFailure KorvantaClientServiceModul"),
                           QStringLiteral("RequestStart KorvantaClientServiceModul")}));
    EXPECT_TRUE(
        F.Window.HasReport(ptSocket, QStringLiteral("Dienst Korvanta-Derudi-Service wird beended... ")));
    EXPECT_TRUE(F.Window.HasReport(
        ptError, QStringLiteral("Dienst Korvanta-Client-Service kann sich nicht selbst beenden!")));
    EXPECT_TRUE(WaitUntil([&] { return dorq.Process.state() == QProcess::NotRunning; }));
    EXPECT_EQ(dorq.Process.exitStatus(), QProcess::CrashExit);
}

TEST(ServiceCommandReplyTest, CarriesTheRequestsCommandsAsBinaryType45) {
    TSocketMessageSV request;
    request.SetMessageType(MessageTypeServiceViewerCommand);
    request.SetCommand(AnsiString("StopRemoteService"));
    request.SetDisplayCommand(AnsiString("Dienst beenden"));
    const auto reply = TMessageHandler::BuildServiceCommandReply(request);
    ASSERT_EQ(reply->Count(), 1);
    const TSocketMessageSV* answer = reply->GetItem(0);
    EXPECT_EQ(answer->MessageType(), MessageTypeServiceCommand);
    EXPECT_EQ(answer->SocketMessageSVHeader()->DataFormat(), DataFormatBinary);
    EXPECT_EQ(answer->Command(), AnsiString("StopRemoteService"));
    EXPECT_EQ(answer->DisplayCommand(), AnsiString("Dienst beenden"));
    EXPECT_EQ(answer->MessageID().size(), 32);
    EXPECT_NE(answer->MessageID(), request.MessageID());
}

TEST(ToNiTest, SplitsAtEachDelimiterAndStartsOverOnANewText) {
    TToNi toNi;
    EXPECT_EQ(toNi.TokenCount(), 0);
    EXPECT_TRUE(toNi.TokenEnd());
    EXPECT_EQ(toNi.TokenCount(QStringLiteral("a;;b"), QStringLiteral(";")), 3);
    QStringList tokens;
    while (!toNi.TokenEnd())
        tokens << toNi.TokenNext();
    EXPECT_EQ(tokens, QStringList({QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_EQ(toNi.TokenCount(QStringLiteral("x|y"), QStringLiteral("|")), 2);
    EXPECT_EQ(toNi.TokenNext(), QStringLiteral("x"));
}

} // namespace
