/*
 * Checks normalising of dotted numbers, the TCP state table, starting and stopping the socket
 * layer, name lookup and the list of local bindings. The IPv4 cases run from a table. The other
 * tests call the code step by step on shared objects, so later expectations rest on the state that
 * earlier lines left behind. Some checks ask the machine for its own addresses and therefore have
 * to hold for whatever number of them it has.
 */
#include "connection/LocalBindingsUtils.h"
#include "connection/WSAManagerUtils.h"
#include "os/TCPIPUtils.h"

#include <QAbstractSocket>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

struct NormalizeCase {
    const char* name;
    const char* text;
    bool ok;
    const char* result;
};

void PrintTo(const NormalizeCase& c, std::ostream* os) {
    *os << c.name;
}

class NormalizeIPv4AddressTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeIPv4AddressTest, NormalizesOrKeepsTheText) {
    const NormalizeCase& c = GetParam();
    // The seed shows that the output is written in both outcomes: a refused text has to come back
    // in result, so "untouched" must not survive.
    QString result = QStringLiteral("untouched");
    EXPECT_EQ(NormalizeIPv4Address(QString::fromLatin1(c.text), result), c.ok);
    EXPECT_EQ(result, QString::fromLatin1(c.result));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeIPv4AddressTest,
    ::testing::Values(NormalizeCase{"LeadingZeros", "192.168.001.010", true, "192.168.1.10"},
                      NormalizeCase{"Plain", "127.0.0.1", true, "127.0.0.1"},
                      NormalizeCase{"ThreeParts", "1.2.3", false, "1.2.3"},
                      NormalizeCase{"OutOfRange", "1.2.3.256", false, "1.2.3.256"},
                      NormalizeCase{"EmptyPart", "1..2.3.4", false, "1..2.3.4"},
                      NormalizeCase{"FifthPartIgnored", "1.2.3.4.5", true, "1.2.3.4"},
                      NormalizeCase{"FifthPartNotExamined", "1.2.3.4.x", true, "1.2.3.4"},
                      NormalizeCase{"Letters", "1.2.a.4", false, "1.2.a.4"},
                      NormalizeCase{"Negative", "1.2.-3.4", false, "1.2.-3.4"},
                      NormalizeCase{"Blank", "1.2. 3.4", false, "1.2. 3.4"},
                      NormalizeCase{"Empty", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NormalizeObjectID, SixNumbersAndNoMore) {
    QString result;
    EXPECT_TRUE(NormalizeObjectID(QStringLiteral("1.02.3.4.5.006"), result));
    EXPECT_EQ(result, QStringLiteral("1.2.3.4.5.6"));
    // Unlike a fifth IPv4 part, a seventh number is not cut off: the text is refused and handed
    // back as it was.
    EXPECT_FALSE(NormalizeObjectID(QStringLiteral("1.2.3.4.5.6.7"), result));
    EXPECT_EQ(result, QStringLiteral("1.2.3.4.5.6.7"));
    EXPECT_FALSE(NormalizeObjectID(QStringLiteral("1.2.3.4.5"), result));
    EXPECT_FALSE(NormalizeObjectID(QStringLiteral("1.2.3.4.5.300"), result));
}

// State numbers start at 1, so state 5 is read from index 4 and state 12 from index 11.
TEST(TCPStateNames, IndexedByStateLessOne) {
    EXPECT_STREQ(TCPStateNames[0], "CLOSED");
    EXPECT_STREQ(TCPStateNames[4], "ESTABLISHED");
    EXPECT_STREQ(TCPStateNames[11], "delete TCB");
}

// The constructor has already started the layer, which is why the first explicit start returns
// false. Start and stop return true when they change the state, and both address queries throw
// while the layer is stopped.
TEST(WSAManager, StartsOnceAndRefusesAddressListsWhenStopped) {
    TWSAManager manager;
    EXPECT_TRUE(manager.IsInitialisize());
    EXPECT_FALSE(manager.InitialisizeWSA());
    const QString ips = manager.GetLocalIps();
    EXPECT_TRUE(ips.startsWith(QStringLiteral("127.0.0.1;")));
    EXPECT_TRUE(ips.endsWith(QLatin1Char(';')));
    EXPECT_FALSE(manager.GetLocalIp().isEmpty());

    EXPECT_TRUE(manager.UnInitialisizeWSA());
    EXPECT_FALSE(manager.UnInitialisizeWSA());
    try {
        manager.GetLocalIps();
        FAIL() << "no exception";
    } catch (const EWSAManagerException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("WSA not initialisize!"));
    }
    EXPECT_THROW(manager.GetLocalIp(), EWSAManagerException);
    EXPECT_TRUE(manager.InitialisizeWSA());
}

TEST(WSAManager, AddressHelpers) {
    // The first octet lands in the top byte, so 127 becomes 0x7F. Text that is no address gives
    // all bits set, which is also the number for 255.255.255.255.
    EXPECT_EQ(TWSAManager::MakeIpToInAddr(QStringLiteral("127.0.0.1")), 0x7F000001u);
    EXPECT_EQ(TWSAManager::MakeIpToInAddr(QStringLiteral("no address")), 0xFFFFFFFFu);
    EXPECT_EQ(TWSAManager::MakeIpToName(QStringLiteral("no address")), QString());
    // The start value 1 differs from both expected results, so a call that left address alone
    // would be noticed. Failure sets it to 0.
    quint32 address = 1;
    EXPECT_EQ(TWSAManager::MakeNameToIp(QStringLiteral("localhost"), address), 0);
    EXPECT_EQ(address, 0x7F000001u);
    EXPECT_EQ(TWSAManager::GetRemoteIp(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
    // The .invalid domain is reserved and does not resolve, so the failure path needs no real
    // host.
    EXPECT_EQ(TWSAManager::GetRemoteIp(QStringLiteral("name.invalid")), QString());
    EXPECT_EQ(TWSAManager::MakeNameToIp(QStringLiteral("name.invalid"), address), -1);
    EXPECT_EQ(address, 0u);
    // ConnectionRefusedError is 0 in Qt, hence the "0: " before the text.
    EXPECT_EQ(TWSAManager::WSAGetLastErrorText(int(QAbstractSocket::ConnectionRefusedError),
                                               QStringLiteral("refused")),
              QStringLiteral("0: refused"));
}

// The three bindings differ in what decides the queries: a is inactive, b is active with port
// 9000, and c is active with port 0. The pointers from Add stay usable after later Add calls.
TEST(LocalBindings, FirstActiveAndPublicBindings) {
    TLocalBindings bindings;
    EXPECT_EQ(bindings.GetFirstIP(), AnsiString());
    EXPECT_EQ(bindings.GetFirstPort(), 0);
    EXPECT_EQ(bindings.GetFirstPublicIP(), AnsiString());

    TLocalBinding* a = bindings.Add();
    EXPECT_EQ(a->IP(), AnsiString("127.0.0.1"));
    EXPECT_EQ(a->Port(), 8091);
    EXPECT_TRUE(a->Active());
    EXPECT_FALSE(a->IsPublic());
    a->SetActive(false);
    TLocalBinding* b = bindings.Add();
    b->SetIP(AnsiString("10.0.0.2"));
    b->SetPort(9000);
    TLocalBinding* c = bindings.Add();
    c->SetIP(AnsiString("10.0.0.3"));
    c->SetPort(0);

    EXPECT_EQ(bindings.GetFirstIP(), AnsiString("10.0.0.2"));
    EXPECT_EQ(bindings.GetFirstPort(), 9000);
    EXPECT_EQ(bindings.GetFirstPublicPort(), 0);
    c->SetIsPublic(true);
    b->SetIsPublic(true);
    // Making b public took the flag from c, so the setter of one binding reaches the others in its
    // list.
    EXPECT_FALSE(c->IsPublic()) << "one public binding per list";
    EXPECT_EQ(bindings.GetFirstPublicIP(), AnsiString("10.0.0.2"));
    EXPECT_EQ(bindings.ActiveCount(), 2);
    EXPECT_EQ(bindings.IndexOfIP(AnsiString("10.0.0.3")), 2);
    EXPECT_EQ(bindings.IndexOfIP(AnsiString("10.0.0.30")), -1);
    EXPECT_EQ(bindings.IndexOfPort(9000), 1);
    EXPECT_EQ(bindings.IndexOfPort(1), -1);
    // IDs are found regardless of case, as the lower-cased copy shows.
    EXPECT_EQ(bindings.LocalBindingOfID(AnsiString(b->ID().toQString().toLower())), b);
    EXPECT_EQ(bindings.LocalBindingOfID(AnsiString("none")), nullptr);
    EXPECT_EQ(b->ID().size(), 32);
    EXPECT_NE(a->ID(), b->ID());

    EXPECT_EQ(bindings.DisplayActivePorts(), QStringLiteral("10.0.0.2:9000"));
    EXPECT_EQ(bindings.DisplayString(QStringLiteral("\r\n")), QStringLiteral("10.0.0.2:9000\r\n10.0.0.3:0"));

    bindings.Changed = false;
    bindings.ClearPublicItems();
    EXPECT_FALSE(b->IsPublic());
    EXPECT_FALSE(bindings.Changed) << "clearing the public flags is not a change";
    b->SetPort(9001);
    EXPECT_TRUE(bindings.Changed);
}

TEST(LocalBindings, AddLocalIPsOnlyOnAnEmptyList) {
    TLocalBindings bindings;
    bindings.AddLocalIPs(8090);
    ASSERT_GE(bindings.Count(), 1);
    EXPECT_EQ(bindings.Items(0)->IP(), AnsiString("127.0.0.1"));
    EXPECT_FALSE(bindings.Items(0)->Active());
    EXPECT_FALSE(bindings.Items(0)->IsPublic());
    int publicCount = 0;
    for (int i = 0; i < bindings.Count(); ++i) {
        EXPECT_EQ(bindings.Items(i)->Port(), 8090);
        publicCount += bindings.Items(i)->IsPublic() ? 1 : 0;
    }
    // The public flag moves on to the last address added. With loopback alone there is no public
    // binding at all.
    EXPECT_EQ(publicCount, bindings.Count() > 1 ? 1 : 0);
    if (bindings.Count() > 1) {
        EXPECT_TRUE(bindings.Items(bindings.Count() - 1)->IsPublic()) << "the last address stays public";
    }

    TLocalBindings one;
    // The list already holds the default binding on port 8091, so AddLocalIPs has to leave it
    // alone; a port of 8090 in the output would show that it did not.
    one.FirstInitialisize();
    one.AddLocalIPs(8090);
    EXPECT_EQ(one.Count(), 1);
    EXPECT_EQ(one.DisplayString(QStringLiteral(",")), QStringLiteral("127.0.0.1:8091"));
}

} // namespace
