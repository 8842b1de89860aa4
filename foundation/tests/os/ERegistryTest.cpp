/*
 * Checks a store of keys and typed values that is addressed like the Windows registry but kept in
 * a text file. A TERegistry is built on a file path, and OpenKey has to succeed before values can
 * be written or read through it. Every value keeps the kind it was written with, and a read of
 * another kind yields the caller's default instead of converting. Several tests open the same file
 * with a second object or look at the file itself, which shows that changes reach the disk.
 */
#include "os/ERegistry.h"
#include "TestHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::WriteFileBytes;

namespace {

// The test framework builds a new fixture object for each test, so every test starts with an empty
// temporary folder that is removed again at its end.
class ERegistryTest : public ::testing::Test {
protected:
    // The folder Registry is not created here; the store has to make it when a key is first
    // created.
    QString store() const { return dir.filePath(QStringLiteral("Registry/CurrentUser.ini")); }
    QTemporaryDir dir;
};

TEST_F(ERegistryTest, TypedReadsFallBackToTheDefault) {
    TERegistry reg(store());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Korvanta\\Test"), true));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("Count"), QStringLiteral("12")));
    ASSERT_TRUE(reg.WriteInteger(QStringLiteral("Number"), 42));
    ASSERT_TRUE(reg.WriteFloat(QStringLiteral("Factor"), 2.5));

    // A text value does not read as a number, an absent one gives the default.
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Count"), 5), 5);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Missing"), 5), 5);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Number"), 5), 42);
    // The rule holds in the other direction too: a number is not turned into text.
    EXPECT_EQ(reg.ReadString(QStringLiteral("Number"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Count"), QStringLiteral("d")), QStringLiteral("12"));
    // A bool is read from an integer value, with anything but zero, here 42, counting as true. The
    // text value Count falls back to the default.
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Number"), false));
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Count"), true));
    EXPECT_DOUBLE_EQ(reg.ReadFloat(QStringLiteral("Factor"), 0), 2.5);
    // Integers and floats are separate kinds; 42 is not widened to 42.0.
    EXPECT_DOUBLE_EQ(reg.ReadFloat(QStringLiteral("Number"), -1), -1);
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("count")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Missing")));
}

TEST_F(ERegistryTest, BinaryKindsNeedEightBytes) {
    TERegistry reg(store());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("K"), true));
    ASSERT_TRUE(reg.WriteCurrency(QStringLiteral("Betrag"), 1234.5678));
    ASSERT_TRUE(reg.WriteDateTime(QStringLiteral("Wann"), 45000.75));
    ASSERT_TRUE(reg.WriteBool(QStringLiteral("An"), true));
    EXPECT_DOUBLE_EQ(reg.ReadCurrency(QStringLiteral("Betrag"), 0), 1234.5678);
    EXPECT_DOUBLE_EQ(reg.ReadDateTime(QStringLiteral("Wann"), 0), 45000.75);
    // ReadDate does not cut off the time of day: the fraction .75 comes back as well.
    EXPECT_DOUBLE_EQ(reg.ReadDate(QStringLiteral("Wann"), 0), 45000.75);
    // The value exists but was written as a bool, so ReadTime gives its default 7.
    EXPECT_DOUBLE_EQ(reg.ReadTime(QStringLiteral("An"), 7), 7);
    // An amount too large for a currency value is refused by the return value, not by an
    // exception.
    EXPECT_FALSE(reg.WriteCurrency(QStringLiteral("Zuviel"), 1e300));
}

TEST_F(ERegistryTest, KeysOpenRelativeAbsoluteAndWithoutRegardToCase) {
    TERegistry reg(store());
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software\\Korvanta"), false));
    // After a failed OpenKey no key is current: reads give the default and writes return false.
    EXPECT_EQ(reg.ReadString(QStringLiteral("x"), QStringLiteral("no key")), QStringLiteral("no key"));
    EXPECT_FALSE(reg.WriteString(QStringLiteral("x"), QStringLiteral("y")));

    // A leading backslash starts at the root, and a trailing one is dropped. Without the leading
    // one, as for Sub below, the path continues from the current key.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Korvanta\\"), true));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Sub"), true));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Korvanta\\Sub"));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("Name"), QStringLiteral("Wert")));
    reg.CloseKey();

    TERegistry other(store());
    // Parents of a created key exist.
    EXPECT_TRUE(other.OpenKey(QStringLiteral("SOFTWARE"), false));
    EXPECT_TRUE(other.OpenKey(QStringLiteral("\\software\\korvanta\\SUB"), false));
    EXPECT_EQ(other.ReadString(QStringLiteral("NAME"), QString()), QStringLiteral("Wert"));
    // A name in other case replaces the existing value instead of adding a second one beside it.
    ASSERT_TRUE(other.WriteString(QStringLiteral("name"), QStringLiteral("Neu")));
    EXPECT_EQ(other.ReadString(QStringLiteral("Name"), QString()), QStringLiteral("Neu"));
    // Korv is only the beginning of an existing key name; names have to match in full.
    EXPECT_FALSE(other.OpenKey(QStringLiteral("\\Software\\Korv"), false));
}

TEST_F(ERegistryTest, AnyTextAndNameSurviveTheStore) {
    // The name is made of characters that give the file its structure. The text adds line breaks
    // and a literal %41, which must not come back as the letter A.
    const QString name = QStringLiteral("[a=b];%c\\d");
    const QString text = QStringLiteral("Zeile 1\r\nZeile 2\t%41 = [x] ; Müller €\n");
    {
        // This object ends with the block, so the second one can only know what the file holds.
        TERegistry reg(store());
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Skripte\\[Objekt]=1"), true));
        ASSERT_TRUE(reg.WriteString(name, text));
        ASSERT_TRUE(reg.WriteString(QStringLiteral("Leer"), QString()));
    }
    TERegistry reg(store());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Skripte\\[Objekt]=1"), false));
    EXPECT_EQ(reg.ReadString(name, QString()), text);
    // A stored empty text counts as present, so the default is not used.
    EXPECT_EQ(reg.ReadString(QStringLiteral("Leer"), QStringLiteral("d")), QString());
}

TEST_F(ERegistryTest, DamagedLinesArePassedOver) {
    const QString file = dir.filePath(QStringLiteral("Damaged.ini"));
    // A has no number and B an unknown kind, so both read as absent. The unclosed bracket does not
    // start a new key, which is why D still belongs to K.
    WriteFileBytes(file, "garbage\n[K]\nbroken line\nA=dword:x\nB=weird:1\nC=dword:7\n[unclosed\nD=sz:d\n");
    TERegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("K"), false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("A"), -1), -1);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("B"), -1), -1);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("C"), -1), 7);
    EXPECT_EQ(reg.ReadString(QStringLiteral("D"), QString()), QStringLiteral("d"));
}

TEST_F(ERegistryTest, StoreIsPrivateToTheOwner) {
    TERegistry reg(store());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("K"), true));
    // No value has been written yet: creating the key alone already puts the file on disk, with
    // the key as its section line.
    const QFile::Permissions perms = QFile(store()).permissions();
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_TRUE(ReadFileBytes(store()).contains("[K]"));
}

} // namespace
