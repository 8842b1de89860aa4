#include "net/MaskSecrets.h"

#include <gtest/gtest.h>

namespace korvanta {
namespace {

struct MaskCase {
    const char* name;
    const char* text;
    const char* masked;
};

class MaskSecretsTable : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskSecretsTable, MasksTheSecretAndKeepsTheRest) {
    EXPECT_EQ(MaskSecrets(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().masked));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MaskSecretsTable,
    ::testing::Values(MaskCase{"FtpPass", "PASS Geheim-Wort-7", "PASS ****"},
                      MaskCase{"LowerCasePassWithBlanks", "pass  Geheim Wort 7", "pass ****"},
                      MaskCase{"PassQuotedInAReport", "TFTPManager.OnCommand... PASS Geheim-Wort-7",
                               "TFTPManager.OnCommand... PASS ****"},
                      MaskCase{"PasswordWordIsNoCommand", "PASSWORD required", "PASSWORD required"},
                      MaskCase{"UserStays", "USER korvanta", "USER korvanta"},
                      MaskCase{"AuthPlainInitialResponse",
                               "AUTH PLAIN AGtvcnZhbnRhAEdlaGVpbS1Xb3J0LTc=", "AUTH PLAIN ****"},
                      MaskCase{"AuthLoginInitialResponse", "AUTH LOGIN a29ydmFudGE=", "AUTH LOGIN ****"},
                      MaskCase{"AuthTlsStays", "AUTH TLS", "AUTH TLS"},
                      MaskCase{"AuthMechanismAloneStays", "AUTH PLAIN", "AUTH PLAIN"},
                      MaskCase{"ServerMechanismListStays", "250-AUTH LOGIN PLAIN", "250-AUTH LOGIN PLAIN"},
                      MaskCase{"ApopKeepsTheName", "APOP korvanta c4c9334bac560ecc979e58001b3e22fb",
                               "APOP korvanta ****"},
                      MaskCase{"Authorization", "Authorization: Basic a29ydmFudGE6R2VoZWltLVdvcnQtNw==",
                               "Authorization: ****"},
                      MaskCase{"ProxyAuthorization", "proxy-authorization:Digest username=\"a\"",
                               "proxy-authorization: ****"},
                      MaskCase{"UrlUserInfo", "ftp://korvanta:Geheim-Wort-7@127.0.0.1:21/a.txt",
                               "ftp://****@127.0.0.1:21/a.txt"},
                      MaskCase{"UrlUserWithoutPassword", "https://korvanta@host/x", "https://****@host/x"},
                      MaskCase{"UrlWithAtInThePath", "http://host/a@b", "http://host/a@b"},
                      MaskCase{"EachLineOnItsOwn", "USER korvanta\r\nPASS x\r\nCWD /",
                               "USER korvanta\r\nPASS ****\r\nCWD /"},
                      MaskCase{"NothingToMask", "226 Transfer complete.", "226 Transfer complete."}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// Trace lines mask the cookies too, which events keep for the scripts that use them.
class MaskTraceLineTable : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTraceLineTable, MasksCookiesAndTheSecrets) {
    EXPECT_EQ(MaskTraceLine(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().masked));
}

TEST(MaskSecrets, KeepsCookiesForTheEvents) {
    EXPECT_EQ(MaskSecrets(QStringLiteral("Set-Cookie: sitzung=Keks")),
              QStringLiteral("Set-Cookie: sitzung=Keks"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MaskTraceLineTable,
    ::testing::Values(
        MaskCase{"Cookie", "HTTP > Cookie: sitzung=Keks-17; x=1", "HTTP > Cookie: ****"},
        MaskCase{"SetCookie", "HTTP < Set-Cookie: sitzung=Keks-42; Path=/; HttpOnly",
                 "HTTP < Set-Cookie: ****"},
        MaskCase{"AnyCase", "HTTP > cookie:Keks", "HTTP > cookie: ****"},
        MaskCase{"Cookie2", "HTTP < Set-Cookie2: Keks", "HTTP < Set-Cookie2: ****"},
        MaskCase{"OtherHeaderStays", "HTTP < X-Cookie-Hint: Keks", "HTTP < X-Cookie-Hint: Keks"},
        MaskCase{"PasswordsToo", "HTTP > Authorization: Basic Keks", "HTTP > Authorization: ****"}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST(SecretMasker, MasksTheAnswersOfASaslExchange) {
    TSecretMasker masker;
    EXPECT_EQ(masker.Sent(QStringLiteral("EHLO praxis")), QStringLiteral("EHLO praxis"));
    EXPECT_EQ(masker.Sent(QStringLiteral("AUTH LOGIN")), QStringLiteral("AUTH LOGIN"));
    EXPECT_EQ(masker.Received(QStringLiteral("334 VXNlcm5hbWU6")), QStringLiteral("334 VXNlcm5hbWU6"));
    EXPECT_EQ(masker.Sent(QStringLiteral("a29ydmFudGE=")), QStringLiteral("****"));
    EXPECT_EQ(masker.Received(QStringLiteral("334 UGFzc3dvcmQ6")), QStringLiteral("334 UGFzc3dvcmQ6"));
    EXPECT_EQ(masker.Sent(QStringLiteral("R2VoZWltLVdvcnQtNw==")), QStringLiteral("****"));
    EXPECT_EQ(masker.Received(QStringLiteral("235 Authentication successful")),
              QStringLiteral("235 Authentication successful"));
    // The exchange is over: the next command is shown.
    EXPECT_EQ(masker.Sent(QStringLiteral("MAIL FROM:<a@b>")), QStringLiteral("MAIL FROM:<a@b>"));
}

TEST(SecretMasker, MasksAPop3PlainAnswerAfterThePrompt) {
    TSecretMasker masker;
    EXPECT_EQ(masker.Sent(QStringLiteral("AUTH PLAIN")), QStringLiteral("AUTH PLAIN"));
    EXPECT_EQ(masker.Received(QStringLiteral("+ ")), QStringLiteral("+ "));
    EXPECT_EQ(masker.Sent(QStringLiteral("AGtvcnZhbnRhAEdlaGVpbS1Xb3J0LTc=")), QStringLiteral("****"));
    EXPECT_EQ(masker.Received(QStringLiteral("+OK maildrop has 3 messages")),
              QStringLiteral("+OK maildrop has 3 messages"));
    EXPECT_EQ(masker.Sent(QStringLiteral("STAT")), QStringLiteral("STAT"));
}

TEST(SecretMasker, FtpAuthTlsStartsNoSaslExchange) {
    TSecretMasker masker;
    masker.Sent(QStringLiteral("AUTH TLS"));
    masker.Received(QStringLiteral("234 AUTH TLS successful."));
    EXPECT_EQ(masker.Sent(QStringLiteral("USER korvanta")), QStringLiteral("USER korvanta"));
}

TEST(SecretMasker, MasksThePasswordWhereverAServerEchoesIt) {
    TSecretMasker masker;
    masker.SetPassword(QStringLiteral("Geheim-Wort-7"));
    EXPECT_EQ(masker.Received(QStringLiteral("530 Login as korvanta with Geheim-Wort-7 failed")),
              QStringLiteral("530 Login as korvanta with **** failed"));
    EXPECT_EQ(masker.Mask(QStringLiteral("echo R2VoZWltLVdvcnQtNw==")), QStringLiteral("echo ****"));
    // Too short to mask as text: it would hide letters all over the trace.
    masker.SetPassword(QStringLiteral("abc"));
    EXPECT_EQ(masker.Mask(QStringLiteral("abc")), QStringLiteral("abc"));
}

} // namespace
} // namespace korvanta
