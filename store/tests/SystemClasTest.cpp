/*
 * Ties the encrypted system settings file to its key. A settings object asks its OnGetCryptKey
 * handler for key and method when it loads or saves, and the handler takes the key from the key
 * file or, without one, uses the default key. The tests first question the handler directly, then
 * let it serve loads and saves of files at the paths the client manager names. A hex fixture pins
 * the file format byte for byte, and the recorded reports are searched for key text.
 */
#include "SystemUtils.h"

#include "KorvantaClientUtils.h"
#include "OptionsUtils.h"

#include "DataTree.h"
#include "PropertyWalk.h"
#include "ReportRecorder.h"
#include "StoreTestSupport.h"
#include "TestHelpers.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The out parameters of one handler call, preset so that an untouched value can be told from an
// answered one.
struct KeyAnswer {
    AnsiString Key;
    TCryptMethode Methode = CryptMethodeCodec; // not what the handler gives, so an answer shows
    bool Cancel = false;
};

KeyAnswer ask(QObject* Sender) {
    KeyAnswer answer;
    OnGetSystemCryptKey(Sender, answer.Key, answer.Methode, answer.Cancel);
    return answer;
}

// No report may carry a key.
void expectNoKeyIn(const TReportRecorder& reports, const QString& key) {
    // Case is ignored so that a key written in small letters is found too. Passing just the start
    // of a key also catches a report that quotes part of it.
    for (const auto& report : reports.Reports())
        EXPECT_FALSE(report.Text.contains(key, Qt::CaseInsensitive)) << report.Text.toStdString();
}

// A test that writes no key file relies on none being there, since one would replace the default
// key.
class SystemClasTest : public ::testing::Test {
protected:
    QString systemBin() const { return KorvantaClientManager().GetSystemBinFile(); }
    QString keyFile() const { return KorvantaClientManager().GetSystemKeyFile(); }

    TDataTree tree;
    TReportRecorder reports;
};

} // namespace

TEST(SystemClas, StoresItsPropertiesInTheFilesOrder) {
    // Names and order are both compared, so a property that is added, renamed or moved fails here
    // and not just as a byte difference in the fixture test.
    EXPECT_EQ(StoredPropertyNames(&TSystemClas::staticMetaObject),
              QStringList({"Integer1", "ApplicationGUID", "LastRequestUpdate"}));
}

TEST_F(SystemClasTest, TheHandlerAnswersOnlyTheSystemSettings) {
    TSystemClas system;
    const KeyAnswer answer = ask(&system);
    EXPECT_EQ(answer.Key, AnsiString(DefaultSystemCryptKey));
    EXPECT_EQ(answer.Methode, CryptMethodeLbDES);
    EXPECT_FALSE(answer.Cancel);

    TOptions options;
    // For a sender of another class the handler must leave all three values alone, so the presets
    // come back unchanged.
    const KeyAnswer none = ask(&options);
    EXPECT_TRUE(none.Key.isEmpty());
    EXPECT_EQ(none.Methode, CryptMethodeCodec);
    EXPECT_FALSE(none.Cancel);
}

TEST_F(SystemClasTest, AFileOfTheDefaultKeyIsReadAndWrittenByteForByte) {
    const QByteArray fixture = HexFixture(QStringLiteral("System.hex"));
    WriteFileBytes(systemBin(), fixture);
    TSystemClas system;
    system.OnGetCryptKey = OnGetSystemCryptKey;
    ASSERT_TRUE(system.LoadFromFile(systemBin()));
    EXPECT_EQ(system.ApplicationGUID(), AnsiString("{5F0C2A8E-3B71-4D96-A4E2-7C19B0D85F33}"));
    EXPECT_EQ(system.LastRequestUpdate(), 45000.0);

    // A second object is saved, so the bytes come from the two values set here and not from
    // anything kept from loading. Integer1 is not set and has to match the fixture with its
    // initial value.
    TSystemClas fresh;
    fresh.OnGetCryptKey = OnGetSystemCryptKey;
    fresh.SetApplicationGUID("{5F0C2A8E-3B71-4D96-A4E2-7C19B0D85F33}");
    fresh.SetLastRequestUpdate(45000);
    ASSERT_TRUE(fresh.SaveToFile(systemBin()));
    EXPECT_EQ(ReadFileBytes(systemBin()).toHex(' '), fixture.toHex(' '));
    expectNoKeyIn(reports, QString::fromLatin1(DefaultSystemCryptKey));
}

TEST_F(SystemClasTest, TheKeyFileChoosesTheKey) {
    const QString chosen = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    // The key is the first line with the blanks around it trimmed, and must be exactly 32 digits
    // or capitals A to F. 31 or 33 characters, a blank inside or an empty first line are refused.
    // An empty file is refused as well and does not fall back to the default key.
    const struct {
        const char* content;
        bool valid;
    } cases[] = {
        {"0123456789ABCDEF0123456789ABCDEF", true},
        {"  0123456789ABCDEF0123456789ABCDEF \r\nsecond line\n", true},
        {"0123456789abcdef0123456789abcdef\n", false}, // lower case would give another DES key
        {"0123456789ABCDEF0123456789ABCDE\n", false},
        {"0123456789ABCDEF0123456789ABCDEF0\n", false},
        {"0123456789ABCDEF 0123456789ABCDEF\n", false},
        {"G123456789ABCDEF0123456789ABCDEF\n", false},
        {"\n0123456789ABCDEF0123456789ABCDEF\n", false},
        {"", false},
    };
    TSystemClas system;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // Without this the error of an earlier case would break the check for no reports in a
        // valid one.
        reports.Clear();
        WriteFileBytes(keyFile(), c.content);
        const KeyAnswer answer = ask(&system);
        if (c.valid) {
            EXPECT_EQ(answer.Key.toQString(), chosen);
            EXPECT_EQ(answer.Methode, CryptMethodeLbDES);
            EXPECT_FALSE(answer.Cancel);
            EXPECT_TRUE(reports.Reports().empty());
        } else {
            EXPECT_TRUE(answer.Key.isEmpty());
            EXPECT_TRUE(answer.Cancel);
            EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Die Schlüsseldatei ") + keyFile()));
            // Each non-empty refused content holds these ten digits somewhere, so a report quoting
            // the file would be caught.
            expectNoKeyIn(reports, QStringLiteral("0123456789"));
        }
    }
}

TEST_F(SystemClasTest, AFileOfAnotherKeyIsReadOnlyWithThatKey) {
    WriteFileBytes(keyFile(), "FEDCBA9876543210FEDCBA9876543210\n");
    TSystemClas system;
    system.OnGetCryptKey = OnGetSystemCryptKey;
    system.SetApplicationGUID("{A}");
    ASSERT_TRUE(system.SaveToFile(systemBin()));
    // The id would be readable in the file if the settings were written in the clear.
    EXPECT_FALSE(ReadFileBytes(systemBin()).contains("{A}"));

    TSystemClas back;
    back.OnGetCryptKey = OnGetSystemCryptKey;
    ASSERT_TRUE(back.LoadFromFile(systemBin()));
    EXPECT_EQ(back.ApplicationGUID(), AnsiString("{A}"));

    // The handler looks at the key file on each request, so removing it changes the key for the
    // next load.
    QFile::remove(keyFile()); // the default key now
    TSystemClas withDefault;
    withDefault.OnGetCryptKey = OnGetSystemCryptKey;
    EXPECT_FALSE(withDefault.LoadFromFile(systemBin()));
    EXPECT_TRUE(withDefault.ApplicationGUID().isEmpty());
    expectNoKeyIn(reports, QStringLiteral("FEDCBA98"));
}

TEST_F(SystemClasTest, AnUnusableKeyFileLeavesTheSettingsFileAlone) {
    const QByteArray fixture = HexFixture(QStringLiteral("System.hex"));
    WriteFileBytes(systemBin(), fixture);
    WriteFileBytes(keyFile(), "not a key\n");
    TSystemClas system;
    system.OnGetCryptKey = OnGetSystemCryptKey;
    EXPECT_FALSE(system.LoadFromFile(systemBin()));
    EXPECT_TRUE(system.ApplicationGUID().isEmpty());
    EXPECT_EQ(system.LastRequestUpdate(), 0.0);

    // The day's update request marks the settings changed; the save still writes nothing.
    system.SetLastRequestUpdate(46000);
    // Saving asks the handler too, and its Cancel stops the write before the file is touched.
    // Changed stays true, so the new date still counts as unsaved.
    EXPECT_FALSE(system.SaveToFile(systemBin()));
    EXPECT_TRUE(system.Changed);
    EXPECT_EQ(ReadFileBytes(systemBin()), fixture);
}
