// The connector's own requests as they go on the wire, its answer to the directory requests, the
// directory parsers and the masking debug dump.
#include "FakeClock.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaConst.h"
#include "connection/KorvantaDebugDump.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "xml/XMLLib.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::TestDataPath;
using korvanta::test::TFakeClock;
using korvanta::test::TReportRecorder;
using korvanta::test::WriteFileBytes;

namespace {

const AnsiString kDocument = "C4E1B2A3D5F64789A0B1C2D3E4F50617";
const AnsiString kMail = "5A6B7C8D9E0F41A2B3C4D5E6F7081920";
const AnsiString kOther = "0D3E7B14C95A4F2E8B61A7C3D2E9F482";

void setHeader(TKorvantaConnector& connector) {
    connector.Workstation = "PRAXIS-PC1";
    connector.ApplicationName = "Korvanta Derudi-Client";
    connector.MyParticipantID = "11111111111111111111111111111111";
    connector.MyDocID = "22222222222222222222222222222222";
}

struct BuilderCase {
    const char* golden;
    std::function<bool(TKorvantaConnector&)> send;
};

void PrintTo(const BuilderCase& c, std::ostream* os) {
    *os << c.golden;
}

class Builders : public ::testing::TestWithParam<BuilderCase> {};

// The link is down, so nothing leaves; the text the builder handed over is the one it would send.
TEST_P(Builders, SendTheirGoldenMessage) {
    TReportRecorder reports;
    TFakeClock clock(QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7, 45)));
    ScopedClock scoped(clock);
    TKorvantaConnector connector(nullptr, TCPSocketModeWinSock);
    setHeader(connector);
    EXPECT_FALSE(GetParam().send(connector));
    QByteArray sent = connector.LastXMLRequest.bytes();
    const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("<messageid V=\"([0-9A-F]{32})\""))
                                           .match(QString::fromLatin1(sent));
    ASSERT_TRUE(id.hasMatch()) << sent.constData();
    sent.replace(id.captured(1).toLatin1(), "{MESSAGEID}");
    EXPECT_EQ(sent, ReadFileBytes(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("connector/") +
                                                                           QLatin1String(GetParam().golden) +
                                                                           QStringLiteral(".xml"))))
        << sent.constData();
}

const BuilderCase kBuilderCases[] = {
    {"RequestInitEmpty", [](TKorvantaConnector& c) { return c.RequestInit(nullptr, {}); }},
    {"RequestInit",
     [](TKorvantaConnector& c) {
         c.IsDataLinker = true;
         c.ExtendedDatas = {QStringLiteral("KorvantaClient|3.1.4"), QStringLiteral("AIS|Medistar"),
                            QStringLiteral("LastGDTImport|02 Mär. 2024 14:03")};
         return c.RequestInit(nullptr, {});
     }},
    {"RequestKorvantaParticipants",
     [](TKorvantaConnector& c) { return c.RequestKorvantaParticipants(nullptr, {}, true); }},
    {"RequestKorvantaNetworks",
     [](TKorvantaConnector& c) { return c.RequestKorvantaNetworks(nullptr, {}, true); }},
    {"DoCheckUpdatesXML", [](TKorvantaConnector& c) { return c.DoCheckUpdatesXML(nullptr, {}); }},
    {"GetServerInfoXML", [](TKorvantaConnector& c) { return c.GetServerInfoXML(nullptr, {}); }},
    {"GetShutDownXML", [](TKorvantaConnector& c) { return c.GetShutDownXML(nullptr, {}); }},
    {"GetRestartXML", [](TKorvantaConnector& c) { return c.GetRestartXML(nullptr, {}); }},
    {"GetEnumerationsXML", [](TKorvantaConnector& c) { return c.GetEnumerationsXML(nullptr, {}); }},
    {"GetServerListXML", [](TKorvantaConnector& c) { return c.GetServerListXML(nullptr, {}); }},
    {"GetNetServerListXML", [](TKorvantaConnector& c) { return c.GetNetServerListXML(nullptr, {}); }},
    {"GetParticipantListXML", [](TKorvantaConnector& c) { return c.GetParticipantListXML(nullptr, {}); }},
    {"GetAdminListXML", [](TKorvantaConnector& c) { return c.GetAdminListXML(nullptr, {}); }},
    {"GetNetworkListXML", [](TKorvantaConnector& c) { return c.GetNetworkListXML(nullptr, {}); }},
    {"GetDocumentListXML",
     [](TKorvantaConnector& c) { return c.GetDocumentListXML(nullptr, {}, kc::sended); }},
    {"GetOpenDocumentListXML", [](TKorvantaConnector& c) { return c.GetOpenDocumentListXML(nullptr, {}); }},
    {"GetSendingDocumentListXML",
     [](TKorvantaConnector& c) { return c.GetSendingDocumentListXML(nullptr, {}); }},
    {"GetConfirmationListXML",
     [](TKorvantaConnector& c) { return c.GetConfirmationListXML(nullptr, {}, kc::received); }},
    {"GetOpenConfirmationListXML",
     [](TKorvantaConnector& c) { return c.GetOpenConfirmationListXML(nullptr, {}); }},
    {"GetDocumentXML",
     [](TKorvantaConnector& c) { return c.GetDocumentXML(nullptr, {}, kc::receive, kDocument, kOther); }},
    {"GetDocumentStateXML",
     [](TKorvantaConnector& c) { return c.GetDocumentStateXML(nullptr, {}, kDocument); }},
    {"GetDocumentsHeaderXML",
     [](TKorvantaConnector& c) { return c.GetDocumentsHeaderXML(nullptr, {}, kDocument + ";" + kMail); }},
    {"ChangeDocumentStateXML",
     [](TKorvantaConnector& c) {
         return c.ChangeDocumentStateXML(nullptr, {}, kDocument, kc::receive, kc::received);
     }},
    {"GetMailListXML", [](TKorvantaConnector& c) { return c.GetMailListXML(nullptr, {}, kc::trash); }},
    {"GetOpenMailListXML", [](TKorvantaConnector& c) { return c.GetOpenMailListXML(nullptr, {}); }},
    {"GetMailXML", [](TKorvantaConnector& c) { return c.GetMailXML(nullptr, {}, kMail, kc::body); }},
    {"ChangeMailStateXML",
     [](TKorvantaConnector& c) { return c.ChangeMailStateXML(nullptr, {}, kMail, kc::receive, kc::trash); }},
};

INSTANTIATE_TEST_SUITE_P(Connector, Builders, ::testing::ValuesIn(kBuilderCases),
                         [](const auto& info) { return std::string(info.param.golden); });

std::unique_ptr<TXMLLib> parse(const QByteArray& text) {
    auto xml = std::make_unique<TXMLLib>();
    EXPECT_TRUE(xml->LoadFromString(text));
    return xml;
}

// One participant with everything the parsers read.
const QByteArray kFullParticipant = R"(<participant>
  <korvantaid V="6F1C2A90B3D84E5FA1C7D2E39B4F5A01"/><created V="2023-05-02T09:30:00"/>
  <name V="Praxis Berger"/><bsnr V="201234500"/><type V="6"/><local V="1"/><favorite V="true"/>
  <suspended V="yes"/><active V="0"/><blocked V="2"/><deleted V="2024-01-31"/>
  <korvantaserverid V="5B0E6D2C41A94F7B8C3D2E1F0A9B8C7D"/>
  <localbindinglist count="2">
    <localbinding><ip V="10.0.0.5"/><port V="8092"/><active V="1"/><ispublic V="1"/></localbinding>
    <localbinding><ip V="10.0.0.6"/><port V="8093"/><active V="1"/><ispublic V="1"/></localbinding>
  </localbindinglist>
  <addresslist count="1"><address><type V="2"/><street V="Kaistraße 12"/><zipcode V="24103"/>
    <city V="Kiel"/><pobox V="17"/><zipofpobox V="24001"/><countrycode V="D"/>
    <telecomlist count="2"><telecom><type V="9"/><connectionstring V="0431 1"/><description V="Empfang"/></telecom>
      <telecom><type V="3"/><connectionstring V="praxis@example.org"/></telecom></telecomlist>
  </address></addresslist>
  <employeelist count="1"><employee><type V="1"/><title V="Dr."/><givenname V="Anna"/><familyname V="Berger"/>
    <formofaddress V="Frau"/><job V="Allgemeinmedizin"/><lanr V="123456701"/><local V="1"/><suspended V="0"/>
    <active V="1"/><blocked V="0"/><addresslist count="1"><address><city V="Kiel"/></address></addresslist>
  </employee></employeelist>
  <networklist count="1"><network><korvantaid V="9a8b"/><enterdate V="2023-06-01"/><exitdate V="2024-06-30T12:00:00"/>
    <functiontype V="2"/><ispublic V="0"/></network></networklist>
</participant>)";

TEST(DirectoryParsers, ReadEveryValueOfAParticipantAndItsLists) {
    const auto xml =
        parse("<korvanta><participantlist count=\"1\">" + kFullParticipant + "</participantlist></korvanta>");
    TKorvantaParticipants list;
    TKorvantaConnector::XMLToParticipants(xml->Root(), &list);
    ASSERT_EQ(list.Count(), 1);
    const TKorvantaParticipant& p = *list.Items(0);
    EXPECT_EQ(p.KorvantaID(), AnsiString("6F1C2A90B3D84E5FA1C7D2E39B4F5A01"));
    EXPECT_EQ(p.Created(), korvanta::test::D(2023, 5, 2, 9, 30));
    EXPECT_EQ(p.Name(), AnsiString("Praxis Berger"));
    EXPECT_EQ(p.BSNR(), AnsiString("201234500"));
    EXPECT_EQ(int(p.ParticipantType()), 6);
    EXPECT_TRUE(p.Local());
    EXPECT_TRUE(p.Favorite());
    EXPECT_TRUE(p.Suspended());
    EXPECT_FALSE(p.Active());
    EXPECT_TRUE(p.Blocked());
    EXPECT_EQ(p.Deleted(), korvanta::test::D(2024, 1, 31));
    EXPECT_EQ(p.KorvantaServerID(), AnsiString("5B0E6D2C41A94F7B8C3D2E1F0A9B8C7D"));

    ASSERT_EQ(p.Addresses()->Count(), 1);
    const TKorvantaAddress& address = *p.Addresses()->Items(0);
    EXPECT_EQ(int(address.AddressType()), 2);
    EXPECT_EQ(address.Street(), AnsiString("Kaistraße 12"));
    EXPECT_EQ(address.ZipCode(), AnsiString("24103"));
    EXPECT_EQ(address.City(), AnsiString("Kiel"));
    EXPECT_EQ(address.PoBox(), AnsiString("17"));
    EXPECT_EQ(address.ZipOfPoBox(), AnsiString("24001"));
    EXPECT_EQ(address.CountryCode(), AnsiString("D"));
    ASSERT_EQ(address.Telecoms()->Count(), 2);
    EXPECT_EQ(int(address.Telecoms()->Items(0)->TelecomType()), 9);
    EXPECT_EQ(address.Telecoms()->Items(0)->ConnectionString(), AnsiString("0431 1"));
    EXPECT_EQ(address.Telecoms()->Items(0)->Description(), AnsiString("Empfang"));
    EXPECT_EQ(address.Telecoms()->Items(1)->Description(), AnsiString());

    ASSERT_EQ(p.Docs()->Count(), 1);
    const TKorvantaDoc& doc = *p.Docs()->Items(0);
    EXPECT_EQ(int(doc.PersonType()), 1);
    EXPECT_EQ(doc.Title(), AnsiString("Dr."));
    EXPECT_EQ(doc.GivenName(), AnsiString("Anna"));
    EXPECT_EQ(doc.FamilyName(), AnsiString("Berger"));
    EXPECT_EQ(doc.FormOfAddress(), AnsiString("Frau"));
    EXPECT_EQ(doc.Job(), AnsiString("Allgemeinmedizin"));
    EXPECT_EQ(doc.LANR(), AnsiString("123456701"));
    EXPECT_TRUE(doc.Local());
    EXPECT_TRUE(doc.Active());
    EXPECT_EQ(doc.Addresses()->Count(), 1);

    ASSERT_EQ(p.NetworkItems()->Count(), 1);
    const TKorvantaNetworkItem& membership = *p.NetworkItems()->Items(0);
    EXPECT_EQ(membership.KorvantaID(), AnsiString("9a8b"));
    EXPECT_EQ(membership.EnteringDate(), korvanta::test::D(2023, 6, 1));
    EXPECT_EQ(membership.ExitDate(), korvanta::test::D(2024, 6, 30, 12));
    EXPECT_EQ(int(membership.NetworkFunctionType()), 2);
    EXPECT_FALSE(membership.IsPublic());

    // Two bindings that both say public: the list keeps one.
    ASSERT_EQ(p.LocalBindings()->Count(), 2);
    int publicBindings = 0;
    for (int i = 0; i < p.LocalBindings()->Count(); ++i)
        publicBindings += p.LocalBindings()->Items(i)->IsPublic() ? 1 : 0;
    EXPECT_EQ(publicBindings, 1);
}

struct ListCase {
    const char* name;
    QByteArray list;
    int expected; // entries afterwards; the list starts with one
};

class ParticipantLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(ParticipantLists, ReplaceTheListOnlyWithACount) {
    TKorvantaParticipants list;
    list.Add()->SetName("vorher");
    const auto xml = parse("<korvanta>" + GetParam().list + "</korvanta>");
    TKorvantaConnector::XMLToParticipants(xml->Root(), &list);
    EXPECT_EQ(list.Count(), GetParam().expected);
}

const ListCase kListCases[] = {
    {"CountZeroEmptiesTheList", R"(<participantlist count="0"><participant/></participantlist>)", 0},
    {"CountThreeWithTwoItemsGivesTwo",
     R"(<participantlist count="3"><participant><name V="a"/></participant><participant/></participantlist>)",
     2},
    {"CountOneReadsOnlyTheFirst",
     R"(<participantlist count="1"><participant/><participant/></participantlist>)", 1},
    {"NoCountKeepsTheList", R"(<participantlist><participant/></participantlist>)", 1},
    {"CapitalCountIsNoCountHere", R"(<participantlist Count="1"><participant/></participantlist>)", 1},
    {"NoListKeepsTheList", R"(<networklist count="1"><network/></networklist>)", 1},
    {"AHugeCountCostsNothing", R"(<participantlist count="2147483647"><participant/></participantlist>)", 1},
};

INSTANTIATE_TEST_SUITE_P(Connector, ParticipantLists, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DirectoryParsers, AParticipantWithoutSubListsHasEmptyOnes) {
    const auto xml =
        parse(R"(<korvanta><participantlist count="1"><participant/></participantlist></korvanta>)");
    TKorvantaParticipants list;
    TKorvantaConnector::XMLToParticipants(xml->Root(), &list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Addresses()->Count(), 0);
    EXPECT_EQ(list.Items(0)->Docs()->Count(), 0);
    EXPECT_EQ(list.Items(0)->NetworkItems()->Count(), 0);
    EXPECT_EQ(list.Items(0)->LocalBindings()->Count(), 0);
    EXPECT_FALSE(list.Items(0)->Active());
}

TEST(DirectoryParsers, NetworksReadEveryValueAndTakeACapitalCount) {
    const auto xml = parse(R"(<korvanta><networklist Count="1"><network>
        <korvantaid V="9A8B"/><networktype V="3"/><korvantanetserverid V="3C2B"/><name V="Ärztenetz Förde"/>
        <created V="2023-04-20"/><active V="1"/><ispublic V="0"/><adminids V="a;b"/><deleted V="2024-02-01"/>
        <participantsmustbeactivatedfromadmin V="1"/><patientsmustbeactivatedfromadmin V="0"/>
        </network></networklist></korvanta>)");
    TKorvantaNetworks list;
    TKorvantaConnector::XMLToNetworks(xml->Root(), &list);
    ASSERT_EQ(list.Count(), 1);
    const TKorvantaNetwork& n = *list.Items(0);
    EXPECT_EQ(n.KorvantaID(), AnsiString("9A8B"));
    EXPECT_EQ(int(n.KorvantaNetworkType()), 3);
    EXPECT_EQ(n.KorvantaNetServerID(), AnsiString("3C2B"));
    EXPECT_EQ(n.Name(), AnsiString("Ärztenetz Förde"));
    EXPECT_EQ(n.Created(), korvanta::test::D(2023, 4, 20));
    EXPECT_TRUE(n.Active());
    EXPECT_FALSE(n.IsPublic());
    EXPECT_EQ(n.AdminIds(), AnsiString("a;b"));
    EXPECT_EQ(n.Deleted(), korvanta::test::D(2024, 2, 1));
    EXPECT_TRUE(n.ParticipantsMustBeActivatedFromAdmin());
    EXPECT_FALSE(n.PatientsMustBeActivatedFromAdmin());
}

class DirectoryAnswer : public ::testing::Test {
protected:
    void answer(const QByteArray& text) {
        const auto xml = parse(text);
        connector.LocalCallbackResponse(&connector, "1", xml.get());
    }

    TReportRecorder reports;
    TKorvantaConnector connector{nullptr, TCPSocketModeWinSock};
    int participantUpdates = 0;
    int networkUpdates = 0;

    void SetUp() override {
        connector.OnUpdateParticipants = [this](QObject*) { ++participantUpdates; };
        connector.OnUpdateNetworks = [this](QObject*) { ++networkUpdates; };
        connector.KorvantaParticipants()->Add();
    }
};

TEST_F(DirectoryAnswer, AListWithoutCountIsAnnouncedButKept) {
    answer(
        R"(<korvanta><response><acknowledge V="1"/></response><participantlist><participant/><participant/></participantlist></korvanta>)");
    EXPECT_EQ(participantUpdates, 1);
    EXPECT_EQ(connector.KorvantaParticipants()->Count(), 1);
    EXPECT_TRUE(connector.KorvantaParticipants()->Changed);
    answer(R"(<korvanta><response><acknowledge V="1"/></response><networklist count="0"/></korvanta>)");
    EXPECT_EQ(networkUpdates, 1);
    EXPECT_NE(connector.KorvantaNetworks()->Updated, 0);
}

TEST_F(DirectoryAnswer, AnswersThatCarryNoListAreReportedOrIgnored) {
    answer(R"(<korvanta><participantlist count="0"/></korvanta>)");
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("TKorvantaConnector.LocalCallBackResponse... Nachricht von "
                                                 "Korvanta enthält kein Element Response!")));
    answer(R"(<korvanta><response><acknowledge V="1"/></response><documentlist count="0"/></korvanta>)");
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("TKorvantaConnector.LocalCallBackResponse... Nachricht von "
                                                 "Korvanta wird bisher nicht ausgewertet!")));
    reports.Clear();
    answer(R"(<korvanta><response><acknowledge V="0"/></response><participantlist count="0"/></korvanta>)");
    answer(R"(<korvanta><response/><participantlist count="0"/></korvanta>)");
    EXPECT_TRUE(reports.Reports().empty());
    EXPECT_EQ(participantUpdates, 0);
    EXPECT_EQ(connector.KorvantaParticipants()->Count(), 1);
}

class MaskedDump : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedAppFolder = MyAppFolder;
        MyAppFolder = dir.filePath(QStringLiteral("data"));
        ProtocolManager().SetDebugMarkerFile(dir.filePath(QStringLiteral("Debug.txt")));
    }
    void TearDown() override { MyAppFolder = m_savedAppFolder; }

    QStringList dumps() const {
        return QDir(MyAppFolder + QStringLiteral("/Debug/Xml")).entryList(QDir::Files, QDir::Name);
    }

    TReportRecorder reports;
    QTemporaryDir dir;

private:
    QString m_savedAppFolder;
};

TEST_F(MaskedDump, KeepsHeaderAndPatientButNoContent) {
    const auto xml = parse(
        R"(<korvanta><messageid V="ABC"/><patient><givenname V="Erika"/><familyname V="Muster"/></patient>)"
        R"(<document><content V="SGVsbG8gV29ybGQ="/><attachment><binary V="AAEC"/></attachment></document></korvanta>)");
    SaveMaskedXMLDebugFile(xml.get(), QStringLiteral("Test"));
    EXPECT_TRUE(dumps().isEmpty());

    WriteFileBytes(ProtocolManager().DebugMarkerFile(), "");
    SaveMaskedXMLDebugFile(xml.get(), QStringLiteral("Test"));
    ASSERT_EQ(dumps().size(), 1);
    const QByteArray dump = ReadFileBytes(MyAppFolder + QStringLiteral("/Debug/Xml/") + dumps().first());
    EXPECT_TRUE(dump.contains("<messageid V=\"ABC\""));
    EXPECT_TRUE(dump.contains("Erika"));
    EXPECT_TRUE(dump.contains("Muster"));
    EXPECT_TRUE(dump.contains("<content V=\"[masked: 16 characters]\""));
    EXPECT_TRUE(dump.contains("<binary V=\"[masked: 4 characters]\""));
    EXPECT_FALSE(dump.contains("SGVsbG8"));
    EXPECT_FALSE(dump.contains("AAEC"));
    // The document itself keeps its content.
    EXPECT_TRUE(xml->ToString().contains("SGVsbG8gV29ybGQ="));
}

TEST_F(MaskedDump, TheNetworkListRequestDumpsUnderItsOwnDescription) {
    WriteFileBytes(ProtocolManager().DebugMarkerFile(), "");
    TKorvantaConnector connector(nullptr, TCPSocketModeWinSock);
    connector.GetNetworkListXML(nullptr, {});
    ASSERT_EQ(dumps().size(), 1);
    EXPECT_TRUE(dumps().first().endsWith(QStringLiteral("-KorvantaConnector.GetNetworksXML.xml")));
}

} // namespace
