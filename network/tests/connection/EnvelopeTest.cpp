#include "FakeClock.h"
#include "TestHelpers.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaConst.h"
#include "xml/XMLLib.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::TFakeClock;

namespace {

void setHeaderValues(TKorvantaConnector& connector) {
    connector.Workstation = "PRAXIS-PC1";
    connector.ApplicationName = "Korvanta Derudi-Client";
    connector.MyParticipantID = "11111111111111111111111111111111";
}

const QRegularExpression kId(QStringLiteral("^[0-9A-F]{32}$"));

TEST(Envelope, HeaderElementsInTheirOrder) {
    TFakeClock clock(QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7, 45)));
    ScopedClock scoped(clock);
    TKorvantaConnector connector(nullptr, TCPSocketModeWinSock);
    setHeaderValues(connector);
    AnsiString messageID;
    const std::unique_ptr<TXMLLib> xml = connector.CreateDefaultXMLHeader("request", messageID);
    ASSERT_TRUE(kId.match(messageID.toQString()).hasMatch());
    QByteArray text = xml->ToString();
    text.replace(messageID.bytes(), "{MESSAGEID}");
    EXPECT_EQ(text, korvanta::test::ReadFileBytes(korvanta::test::TestDataPath(
                        KORVANTA_TEST_DATA_DIR, QStringLiteral("envelope-request.xml"))));
}

TEST(Envelope, TwoMessagesInOneSecondHaveTheirOwnIds) {
    TFakeClock clock;
    ScopedClock scoped(clock);
    TKorvantaConnector connector(nullptr, TCPSocketModeWinSock);
    setHeaderValues(connector);
    AnsiString first;
    AnsiString second;
    const auto a = connector.CreateDefaultXMLHeader("command", first);
    const auto b = connector.CreateDefaultXMLHeader("command", second);
    EXPECT_NE(first, second);
    const TXMLNodeList& rootA = a->Root()->Nodes();
    const TXMLNodeList& rootB = b->Root()->Nodes();
    EXPECT_EQ(rootA.TryGetNodeVAttrStringEx(kc::messageid), first);
    EXPECT_EQ(rootA.TryGetNodeVAttrStringEx(kc::messagemode), AnsiString("command"));
    EXPECT_EQ(rootA.TryGetNodeVAttrStringEx(kc::messagedatetime),
              rootB.TryGetNodeVAttrStringEx(kc::messagedatetime));
}

TEST(Envelope, DocumentIdsAreNewGuidTexts) {
    const AnsiString a = TKorvantaConnector::CreateKorvantaDocumentID();
    const AnsiString b = TKorvantaConnector::CreateKorvantaDocumentID();
    EXPECT_TRUE(kId.match(a.toQString()).hasMatch());
    EXPECT_NE(a, b);
}

} // namespace
