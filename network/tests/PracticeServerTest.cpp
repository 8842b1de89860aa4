// The stand-in practice server's answers, through the client's own socket manager and envelope on
// loopback, against the fixtures in tools/practiceserver/data.
#include "PracticeServerProcess.h"
#include "TestHelpers.h"
#include "connection/IndyClientSocketManager.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaConst.h"
#include "text/Base64Codec.h"
#include "xml/XMLLib.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using namespace korvanta;
using korvanta::test::PracticeServerProcess;
using korvanta::test::WaitUntil;

namespace {

// Ids of the fixtures.
const AnsiString kBerger = "6F1C2A90B3D84E5FA1C7D2E39B4F5A01";
const AnsiString kKeller = "0D3E7B14C95A4F2E8B61A7C3D2E9F482";
const AnsiString kBlutbild = "C4E1B2A3D5F64789A0B1C2D3E4F50617";
const AnsiString kKontrolle = "5A6B7C8D9E0F41A2B3C4D5E6F7081920";

const QString kDataFolder = QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA);

using TParams = QList<std::pair<const char*, AnsiString>>;
using TBlocks = std::function<void(TXMLNode& root)>;

AnsiString valueOf(const TXMLNode* node, const char* name) {
    return node ? node->Nodes().TryGetNodeVAttrStringEx(name) : AnsiString();
}

const TXMLNode* child(const TXMLNode* node, const char* name) {
    return node ? node->Nodes().GetNode(name) : nullptr;
}

qint32 countOf(const TXMLNode* list) {
    return list ? list->Attributes().GetAsInteger(kc::count) : -1;
}

// A practice client: the socket manager, the envelope of the connector, and the answers that came.
class Client {
public:
    Client(quint16 port, const AnsiString& participant,
           TSocketTransferMode mode = SocketTransferModeLowerLayer)
        : m_manager(nullptr, TCPSocketModeWinSock) {
        m_connector.Workstation = "PRAXIS-PC1";
        m_connector.ApplicationName = "Korvanta Derudi-Client";
        m_connector.MyParticipantID = participant;
        m_manager.SetSocketTransferMode(mode);
        m_manager.OnClientSocketReadMessage = [this](TIndyClientSocketManager*, const QByteArray& bytes) {
            m_messages.append(bytes);
        };
        m_connected = m_manager.DoConnect(QStringLiteral("127.0.0.1"), port) &&
                      WaitUntil([&] { return m_manager.Connected(); });
    }

    bool Connected() const { return m_connected; }
    const QList<QByteArray>& Messages() const { return m_messages; }
    const QByteArray& LastSent() const { return m_lastSent; }
    void SendRaw(const QByteArray& text) { ASSERT_TRUE(m_manager.DoSendString(nullptr, text)); }

    // Builds and sends a message; MessageID gives back its id.
    void Send(const char* command, const TParams& params, const TBlocks& blocks, const char* mode,
              AnsiString& messageID) {
        const std::unique_ptr<TXMLLib> xml = m_connector.CreateDefaultXMLHeader(mode, messageID);
        TXMLNode& root = *xml->Root();
        TXMLNode& commandNode = *TXMLNode::Create(root, kc::command);
        TXMLNode::Create(commandNode, kc::commandtext, command);
        for (const auto& [name, value] : params)
            TXMLNode::Create(commandNode, name, value);
        if (blocks)
            blocks(root);
        m_lastSent = xml->ToString();
        ASSERT_TRUE(m_manager.DoSendString(nullptr, m_lastSent));
    }

    // Sends a request and waits for the answer with its message id; null when none came.
    std::unique_ptr<TXMLLib> Request(const char* command, const TParams& params = {},
                                     const TBlocks& blocks = {}, const char* mode = kc::request) {
        AnsiString messageID;
        Send(command, params, blocks, mode, messageID);
        return AnswerTo(messageID);
    }

    std::unique_ptr<TXMLLib> AnswerTo(const AnsiString& messageID, int timeoutMs = 5000) {
        std::unique_ptr<TXMLLib> answer;
        WaitUntil(
            [&] {
                for (const QByteArray& message : std::as_const(m_messages)) {
                    auto xml = std::make_unique<TXMLLib>();
                    if (xml->LoadFromString(message) && valueOf(xml->Root(), kc::messageid) == messageID) {
                        answer = std::move(xml);
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return answer;
    }

private:
    TIndyClientSocketManager m_manager;
    TKorvantaConnector m_connector{nullptr, TCPSocketModeWinSock};
    QList<QByteArray> m_messages;
    QByteArray m_lastSent;
    bool m_connected = false;
};

// The answer's verdict: acknowledge, and the error code in "response" and under the root.
struct Verdict {
    bool acknowledge;
    qint32 responseError;
    qint32 rootError;
    bool operator==(const Verdict&) const = default;
};

void PrintTo(const Verdict& v, std::ostream* os) {
    *os << "{acknowledge " << v.acknowledge << ", response error " << v.responseError << ", root error "
        << v.rootError << "}";
}

Verdict verdictOf(const TXMLLib& answer) {
    const TXMLNode* response = child(answer.Root(), kc::response);
    return {response && response->Nodes().TryGetNodeVAttrBoolEx(kc::acknowledge),
            response ? response->Nodes().TryGetNodeVAttrIntegerEx(kc::errorcode) : -1,
            answer.Root()->Nodes().TryGetNodeVAttrIntegerEx(kc::errorcode)};
}

const Verdict kAcknowledged{true, 0, 0};

class PracticeServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Started()) << server.StandardError().constData(); }

    std::unique_ptr<Client> connect(const AnsiString& participant,
                                    TSocketTransferMode mode = SocketTransferModeLowerLayer) {
        auto client = std::make_unique<Client>(server.Port(), participant, mode);
        EXPECT_TRUE(client->Connected());
        return client;
    }

    PracticeServerProcess server{{QStringLiteral("--data"), kDataFolder}};
};

class DirectoryAnswers : public PracticeServerTest,
                         public ::testing::WithParamInterface<TSocketTransferMode> {};

TEST_P(DirectoryAnswers, InitAndTheDirectoryListsInTheClientsFraming) {
    const auto client = connect(kBerger, GetParam());

    AnsiString initID;
    client->Send("init", {{kc::datalinker, "0"}}, {}, kc::command, initID);
    const auto init = client->AnswerTo(initID);
    ASSERT_TRUE(init);
    EXPECT_EQ(verdictOf(*init), kAcknowledged);
    EXPECT_EQ(valueOf(child(init->Root(), kc::command), kc::commandtext), AnsiString("init"));
    // messageid, command, response: nothing else.
    EXPECT_EQ(init->Root()->Nodes().Count(), 3);
    EXPECT_TRUE(server.WaitFor("ANSWER", "init " + initID.bytes() + " acknowledge"));

    const auto participants = client->Request(kc::getparticipantlist);
    ASSERT_TRUE(participants);
    EXPECT_EQ(verdictOf(*participants), kAcknowledged);
    const TXMLNode* list = child(participants->Root(), kc::participantlist);
    ASSERT_EQ(countOf(list), 3);
    const TXMLNode* berger = list->Nodes().GetNode(kc::participant, 0);
    EXPECT_EQ(valueOf(berger, kc::korvantaid), kBerger);
    EXPECT_EQ(valueOf(child(child(berger, kc::addresslist), kc::address), kc::street),
              AnsiString("Kaistraße 12"));
    EXPECT_EQ(countOf(child(berger, kc::networklist)), 1);
    EXPECT_EQ(valueOf(list->Nodes().GetNode(kc::participant, 1), kc::name),
              AnsiString("Praxis Dr. Jonas Keller"));
    // The third carries what a directory must survive: no site number, a doctor number that the
    // first participant's doctor has too, and type numbers outside their enumerations.
    const TXMLNode* third = list->Nodes().GetNode(kc::participant, 2);
    EXPECT_EQ(child(third, kc::bsnr), nullptr);
    const TXMLNode* address = child(child(third, kc::addresslist), kc::address);
    EXPECT_EQ(child(address, kc::countrycode), nullptr);
    EXPECT_EQ(valueOf(child(child(address, kc::telecomlist), kc::telecom), kc::type), AnsiString("9"));
    const TXMLNode* employee = child(child(third, kc::employeelist), kc::employee);
    EXPECT_EQ(valueOf(employee, kc::type), AnsiString("7"));
    EXPECT_EQ(valueOf(employee, kc::lanr), AnsiString("123456701"));

    const auto networks = client->Request(kc::getnetworklist);
    ASSERT_TRUE(networks);
    const TXMLNode* networkList = child(networks->Root(), kc::networklist);
    ASSERT_EQ(countOf(networkList), 1);
    EXPECT_EQ(valueOf(child(networkList, kc::network), kc::name), AnsiString("Ärztenetz Förde"));
}

INSTANTIATE_TEST_SUITE_P(Framings, DirectoryAnswers,
                         ::testing::Values(SocketTransferModeLowerLayer, SocketTransferModeSizeable),
                         [](const auto& info) {
                             return std::string(info.param == SocketTransferModeLowerLayer ? "LowerLayer"
                                                                                           : "LengthPrefix");
                         });

TEST(PracticeServerFixtures, ServerWithoutDataAnswersEmptyLists) {
    PracticeServerProcess bare;
    ASSERT_TRUE(bare.Started());
    Client client(bare.Port(), kBerger);
    ASSERT_TRUE(client.Connected());
    for (const auto& [command, list] :
         {std::pair{kc::getparticipantlist, kc::participantlist},
          std::pair{kc::getnetworklist, kc::networklist}, std::pair{kc::getdocumentlist, kc::documentlist}}) {
        const auto answer = client.Request(command);
        ASSERT_TRUE(answer) << command;
        EXPECT_EQ(verdictOf(*answer), kAcknowledged) << command;
        EXPECT_EQ(countOf(child(answer->Root(), list)), 0) << command;
    }
}

TEST_F(PracticeServerTest, FixtureDocumentFromListToReceived) {
    const auto client = connect(kBerger);
    const TParams open{{kc::participantid, kBerger}, {kc::state, kc::receive}};

    const auto list = client->Request(kc::getdocumentlist, open);
    ASSERT_TRUE(list);
    const TXMLNode* documents = child(list->Root(), kc::documentlist);
    ASSERT_EQ(countOf(documents), 1) << "the document already received is not listed";
    const TXMLNode* entry = child(documents, kc::document);
    EXPECT_EQ(valueOf(entry, kc::id), kBlutbild);
    EXPECT_EQ(valueOf(entry, kc::senderid), kKeller);
    EXPECT_EQ(valueOf(entry, kc::receiverid), kBerger);

    const auto fetched = client->Request(
        kc::getdocument,
        {{kc::documentid, kBlutbild}, {kc::participantid, kBerger}, {kc::state, kc::receive}});
    ASSERT_TRUE(fetched);
    EXPECT_EQ(verdictOf(*fetched), kAcknowledged);
    const TXMLNode* document = child(fetched->Root(), kc::document);
    EXPECT_EQ(valueOf(document, kc::documentid), kBlutbild);
    EXPECT_EQ(valueOf(document, kc::state), AnsiString(kc::receive));
    EXPECT_EQ(valueOf(child(child(document, kc::header), kc::patient), kc::familyname),
              AnsiString("Mustermann"));
    const TXMLNode* attachments = child(child(document, kc::body), kc::attachmentlist);
    ASSERT_EQ(countOf(attachments), 1);
    EXPECT_EQ(Base64DecodeAnsi(valueOf(child(attachments, kc::attachment), kc::content).bytes()),
              QByteArray("Befund vom 12.03.2024: Blutbild ohne Befund.\r\n"));

    const TParams toReceived{{kc::participantid, kBerger},
                             {kc::documentid, kBlutbild},
                             {kc::oldstate, kc::receive},
                             {kc::newstate, kc::received}};
    const auto changed = client->Request(kc::changedocumentstate, toReceived);
    ASSERT_TRUE(changed);
    EXPECT_EQ(verdictOf(*changed), kAcknowledged);
    const auto again = client->Request(kc::changedocumentstate, toReceived);
    ASSERT_TRUE(again);
    EXPECT_EQ(verdictOf(*again), (Verdict{false, 4, 0})) << "the state is no longer receive";
    EXPECT_FALSE(valueOf(child(again->Root(), kc::response), kc::errortext).isEmpty());

    const auto state = client->Request(kc::getdocumentstate, {{kc::documentid, kBlutbild}});
    ASSERT_TRUE(state);
    EXPECT_EQ(valueOf(child(state->Root(), kc::document), kc::state), AnsiString(kc::received));
    const auto empty = client->Request(kc::getdocumentlist, open);
    ASSERT_TRUE(empty);
    EXPECT_EQ(countOf(child(empty->Root(), kc::documentlist)), 0);
    const auto all =
        client->Request(kc::getdocumentlist, {{kc::participantid, kBerger}, {kc::state, kc::received}});
    ASSERT_TRUE(all);
    EXPECT_EQ(countOf(child(all->Root(), kc::documentlist)), 2);
}

TEST_F(PracticeServerTest, DocumentAndReadConfirmationTravelBetweenTwoPractices) {
    const auto berger = connect(kBerger);
    const auto keller = connect(kKeller);
    const AnsiString documentID = TKorvantaConnector::CreateKorvantaDocumentID();
    const QByteArray content = "Arztbrief\r\nmit zwei Zeilen";
    const TParams sendParams{{kc::senderid, kBerger},
                             {kc::receiverid, kKeller},
                             {kc::patientid, ""},
                             {kc::documentid, documentID}};
    const TBlocks documentBlock = [&](TXMLNode& root) {
        TXMLNode& document = *TXMLNode::Create(root, kc::document);
        TXMLNode::Create(document, kc::createmode, kc::manual);
        TXMLNode& header = *TXMLNode::Create(document, kc::header);
        TXMLNode::Create(header, kc::documentid, documentID);
        TXMLNode::Create(header, kc::senderid, kBerger);
        TXMLNode::Create(header, kc::receiverid, kKeller);
        TXMLNode& body = *TXMLNode::Create(document, kc::body);
        TXMLNode::Create(body, kc::displaytext, "Arztbrief");
        TXMLNode& attachments = *TXMLNode::Create(body, kc::attachmentlist);
        attachments.Attributes().SetAsInteger(kc::count, 1, true);
        TXMLNode& attachment = *TXMLNode::Create(attachments, kc::attachment);
        TXMLNode::Create(attachment, kc::filename, "Arztbrief.txt");
        TXMLNode::Create(attachment, kc::content, AnsiString::fromBytes(Base64EncodeAnsi(content)));
    };
    const auto sent = berger->Request(kc::senddocument, sendParams, documentBlock);
    ASSERT_TRUE(sent);
    EXPECT_EQ(verdictOf(*sent), kAcknowledged);
    const auto twice = berger->Request(kc::senddocument, sendParams, documentBlock);
    ASSERT_TRUE(twice);
    EXPECT_EQ(verdictOf(*twice), (Verdict{false, 5, 0})) << "a document id is taken once";

    const auto list =
        keller->Request(kc::getdocumentlist, {{kc::participantid, kKeller}, {kc::state, kc::receive}});
    ASSERT_TRUE(list);
    const TXMLNode* documents = child(list->Root(), kc::documentlist);
    ASSERT_EQ(countOf(documents), 1);
    EXPECT_EQ(valueOf(child(documents, kc::document), kc::id), documentID);
    const auto fetched = keller->Request(kc::getdocument, {{kc::documentid, documentID}});
    ASSERT_TRUE(fetched);
    const TXMLNode* document = child(fetched->Root(), kc::document);
    EXPECT_EQ(valueOf(document, kc::state), AnsiString(kc::receive));
    EXPECT_EQ(valueOf(child(document, kc::header), kc::senderid), kBerger);
    const TXMLNode* attachment = child(child(child(document, kc::body), kc::attachmentlist), kc::attachment);
    EXPECT_EQ(Base64DecodeAnsi(valueOf(attachment, kc::content).bytes()), content);

    // Keller confirms the reading; the confirmation message reaches Berger whole.
    AnsiString confirmationMessageID;
    keller->Send(kc::sendconfirmation,
                 {{kc::senderid, kKeller},
                  {kc::receiverid, kBerger},
                  {kc::formid, "17"},
                  {kc::confirmationid, "CONFIRMATION-1"}},
                 {}, kc::command, confirmationMessageID);
    const QByteArray confirmationText = keller->LastSent();
    const auto confirmed = keller->AnswerTo(confirmationMessageID);
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(verdictOf(*confirmed), kAcknowledged);

    const TParams openConfirmations{{kc::participantid, kBerger}, {kc::state, kc::receive}};
    const auto confirmations = berger->Request(kc::getconfirmationlist, openConfirmations);
    ASSERT_TRUE(confirmations);
    const TXMLNode* confirmationList = child(confirmations->Root(), kc::confirmationlist);
    ASSERT_EQ(countOf(confirmationList), 1);
    EXPECT_EQ(confirmationList->Attributes().GetAsString(kc::state), AnsiString(kc::receive));
    const TXMLNode* mail = child(confirmationList, kc::mail);
    EXPECT_EQ(valueOf(mail, kc::state), AnsiString(kc::receive));
    EXPECT_EQ(valueOf(mail, kc::confirmationid), AnsiString("CONFIRMATION-1"));
    EXPECT_EQ(valueOf(mail, kc::transferencoding), AnsiString(kc::base64));
    EXPECT_EQ(Base64DecodeAnsi(valueOf(mail, kc::binary).bytes()), confirmationText);
    const auto noneForKeller =
        keller->Request(kc::getconfirmationlist, {{kc::participantid, kKeller}, {kc::state, kc::receive}});
    ASSERT_TRUE(noneForKeller);
    EXPECT_EQ(countOf(child(noneForKeller->Root(), kc::confirmationlist)), 0);

    const auto marked = berger->Request(kc::changemailstate,
                                        {{kc::participantid, kBerger},
                                         {kc::korvantaid, valueOf(mail, kc::korvantaid)},
                                         {kc::oldstate, kc::receive},
                                         {kc::newstate, kc::received}},
                                        {}, kc::command);
    ASSERT_TRUE(marked);
    EXPECT_EQ(verdictOf(*marked), kAcknowledged);
    const auto done = berger->Request(kc::getconfirmationlist, openConfirmations);
    ASSERT_TRUE(done);
    EXPECT_EQ(countOf(child(done->Root(), kc::confirmationlist)), 0);
}

TEST_F(PracticeServerTest, RegisteredPatientIsFoundByIdAndInsurance) {
    const auto client = connect(kBerger);
    const AnsiString patientID = "AB12CD34EF56AB12CD34EF56AB12CD34";
    const auto patientBlock = [](const AnsiString& id) {
        return [id](TXMLNode& root) {
            TXMLNode& patient = *TXMLNode::Create(root, kc::patient);
            TXMLNode::Create(patient, kc::korvantaid, id);
            TXMLNode::Create(patient, kc::databaseid, 42);
            TXMLNode& insurances = *TXMLNode::Create(patient, kc::insurancelist);
            insurances.Attributes().SetAsInteger(kc::count, 1, true);
            TXMLNode& insurance = *TXMLNode::Create(insurances, kc::insurance);
            TXMLNode::Create(insurance, kc::insuranceid, "101234567");
            TXMLNode::Create(insurance, kc::policynumber, "A123456789");
        };
    };
    const auto registered =
        client->Request(kc::registerpatient, {{kc::patientid, patientID}}, [&](TXMLNode& root) {
            patientBlock(patientID)(root);
            TXMLNode& participant = *TXMLNode::Create(root, kc::participant);
            TXMLNode::Create(participant, kc::korvantaid, kBerger);
            TXMLNode& networks = *TXMLNode::Create(participant, kc::networklist);
            networks.Attributes().SetAsInteger(kc::count, 1, true);
            TXMLNode::Create(*TXMLNode::Create(networks, kc::network), kc::korvantaid,
                             "9A8B7C6D5E4F40312A1B2C3D4E5F6071");
        });
    ASSERT_TRUE(registered);
    EXPECT_EQ(verdictOf(*registered), kAcknowledged);
    const TXMLNode* patient = child(registered->Root(), kc::patient);
    EXPECT_EQ(valueOf(patient, kc::responsekorvantaid), patientID);
    EXPECT_EQ(valueOf(patient, kc::databaseid), AnsiString("42"));

    struct Lookup {
        const char* command;
        AnsiString sentID;
        AnsiString expected;
    };
    for (const Lookup& lookup : {Lookup{kc::patientexist, patientID, patientID},
                                 Lookup{kc::patientexist, "FFFF0000FFFF0000FFFF0000FFFF0000", ""},
                                 Lookup{kc::patientinsuranceexist, "", patientID}}) {
        const auto answer =
            client->Request(lookup.command, {{kc::patientid, lookup.sentID}}, patientBlock(lookup.sentID));
        ASSERT_TRUE(answer) << lookup.command;
        EXPECT_EQ(verdictOf(*answer), kAcknowledged);
        EXPECT_EQ(valueOf(child(answer->Root(), kc::patient), kc::responsekorvantaid), lookup.expected)
            << lookup.command << " " << lookup.sentID.constData();
    }

    const auto participants = client->Request(kc::patientparticipants, {}, [&](TXMLNode& root) {
        TXMLNode::Create(*TXMLNode::Create(root, kc::patient), kc::korvantaid, patientID);
    });
    ASSERT_TRUE(participants);
    const TXMLNode* answer = child(participants->Root(), kc::patient);
    EXPECT_EQ(countOf(child(answer, kc::networklist)), 1);
    const TXMLNode* practices = child(answer, kc::patientparticipantList);
    ASSERT_EQ(countOf(practices), 1);
    EXPECT_EQ(valueOf(child(practices, kc::patientparticipant), kc::korvanta), kBerger);
}

struct FailureCase {
    const char* name;
    QByteArray control; // told to the server before the request, when not empty
    const char* command;
    Verdict verdict;
    AnsiString errorText; // where the verdict puts it
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class Failures : public PracticeServerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failures, ErrorAnswerThenTheNextRequestSucceeds) {
    const FailureCase& c = GetParam();
    const auto client = connect(kBerger);
    if (!c.control.isEmpty()) {
        server.Control(c.control);
        ASSERT_TRUE(server.WaitFor("CONTROL", c.control));
    }
    const auto failed = client->Request(c.command);
    ASSERT_TRUE(failed);
    EXPECT_EQ(verdictOf(*failed), c.verdict);
    const TXMLNode* holder = c.verdict.rootError != 0 ? failed->Root() : child(failed->Root(), kc::response);
    if (!c.errorText.isEmpty()) {
        EXPECT_EQ(valueOf(holder, kc::errortext), c.errorText);
    }
    EXPECT_EQ(valueOf(child(failed->Root(), kc::command), kc::commandtext), AnsiString(c.command));
    EXPECT_TRUE(server.WaitFor("ANSWER")) << "the transcript names the answer";

    const auto next = client->Request(kc::getnetworklist);
    ASSERT_TRUE(next);
    EXPECT_EQ(verdictOf(*next), kAcknowledged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failures,
    ::testing::Values(
        FailureCase{
            "UnknownCommand", "", "frobnicate", {false, 1, 0}, "Unbekanntes Kommando \"frobnicate\"!"},
        FailureCase{"DocumentWithoutId", "", kc::getdocument, {false, 2, 0}, ""},
        FailureCase{"ToldErrorInResponse",
                    "error 7 Wartung läuft",
                    kc::getparticipantlist,
                    {false, 7, 0},
                    "Wartung läuft"},
        FailureCase{"ToldErrorUnderRoot",
                    "rooterror 9 Server voll",
                    kc::getparticipantlist,
                    {false, 0, 9},
                    "Server voll"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PracticeServerTest, MessageWithoutCommandGetsAnErrorAnswer) {
    const auto client = connect(kBerger);
    const QByteArray text = "<korvanta><messageid V=\"ID-1\" /></korvanta>";
    client->SendRaw(text);
    const auto answer = client->AnswerTo("ID-1");
    ASSERT_TRUE(answer);
    EXPECT_EQ(verdictOf(*answer), (Verdict{false, 2, 0}));
}

struct HeldBackCase {
    const char* name;
    QByteArray control;
    QByteArray transcriptKind; // the line that shows the answer held back
    bool answeredLater;        // the same request is answered after all
};

void PrintTo(const HeldBackCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldBackAnswers : public PracticeServerTest, public ::testing::WithParamInterface<HeldBackCase> {};

TEST_P(HeldBackAnswers, AnswerComesLateOrNeverAndTheNextRequestIsAnswered) {
    const HeldBackCase& c = GetParam();
    const auto client = connect(kBerger);
    server.Control(c.control);
    ASSERT_TRUE(server.WaitFor("CONTROL", c.control));
    AnsiString messageID;
    client->Send(kc::getnetworklist, {}, {}, kc::request, messageID);
    ASSERT_TRUE(server.WaitFor(c.transcriptKind));
    EXPECT_FALSE(client->AnswerTo(messageID, 200));
    EXPECT_EQ(bool(client->AnswerTo(messageID, 2000)), c.answeredLater);
    EXPECT_TRUE(client->Request(kc::getnetworklist));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldBackAnswers,
                         ::testing::Values(HeldBackCase{"Dropped", "drop", "DROP", false},
                                           HeldBackCase{"Delayed", "delay 600", "ANSWER", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PracticeServerTest, UnanswerableMessagesAreLoggedAndTheServerGoesOn) {
    const auto client = connect(kBerger);
    const QList<QByteArray> messages{
        "hello",                            // no protocol message
        "<korvanta><messageid V=\"1\" />",  // cut off
        "<korvanta><command /></korvanta>", // no message id to answer with
    };
    for (const QByteArray& message : messages)
        client->SendRaw(message);
    ASSERT_TRUE(WaitUntil([&] { return server.Lines("IGNORE").size() == 3; }));
    const auto answer = client->Request(kc::getnetworklist);
    ASSERT_TRUE(answer);
    EXPECT_EQ(client->Messages().size(), 1) << "only the request was answered";
}

TEST_F(PracticeServerTest, EventsReachEveryClient) {
    const auto berger = connect(kBerger);
    const auto keller = connect(kKeller);
    ASSERT_TRUE(WaitUntil([&] { return server.Lines("CONNECT").size() == 2; }));
    server.Control("event onforeignupdate KorvantaClient");
    for (Client* client : {berger.get(), keller.get()}) {
        ASSERT_TRUE(WaitUntil([&] { return !client->Messages().isEmpty(); }));
        TXMLLib event;
        ASSERT_TRUE(event.LoadFromString(client->Messages().first()));
        EXPECT_FALSE(event.Root()->Nodes().Exists(kc::response));
        const TXMLNode* list = child(event.Root(), kc::eventlist);
        ASSERT_EQ(countOf(list), 1);
        const TXMLNode* item = child(list, kc::event);
        EXPECT_EQ(valueOf(item, kc::eventname), AnsiString(kc::onforeignupdate));
        EXPECT_EQ(valueOf(item, kc::updatefoldername), AnsiString("KorvantaClient"));
    }
    EXPECT_EQ(server.Lines("EVENT").size(), 2);
}

TEST(PracticeServerFixtures, UnreadableDocumentStopsTheStart) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("documents")));
    korvanta::test::WriteFileBytes(folder.filePath(QStringLiteral("documents/cut.xml")),
                                   "<document><documentid V=\"1\" />");
    QProcess process;
    process.start(QStringLiteral(KORVANTA_PRACTICE_SERVER),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), folder.path()});
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("cut.xml"));
}

} // namespace
