// Program updates from the practice server are stored only as the publisher signed them: the
// manifest's signature under the installation's key, and each file's size and SHA-256.
#include "update/ForeignUpdateManifest.h"
#include "TestHelpers.h"
#include "UpdateSigner.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::WriteFileBytes;

namespace {

// Each test starts from a folder of two files that SignFolder has just signed under a new key
// pair. The manifest and signature are kept as bytes, so a test can change a copy in memory and
// leave the signed folder alone.
class ForeignUpdateManifest : public ::testing::Test {
protected:
    void SetUp() override {
        updatesigner::MakeKeyPair(publicKey, privateKey);
        QDir().mkpath(folder.filePath(QStringLiteral("System/Languages/German")));
        // The literal is split because a hex escape takes in every hex digit after it: joined,
        // "\x7FELF" would be read as the escape 7FE followed by "LF".
        WriteFileBytes(folder.filePath(QStringLiteral("KorvantaClient")), "\x7F"
                                                                          "ELF new program");
        WriteFileBytes(folder.filePath(QStringLiteral("System/Languages/German/Library.txt")), "Ja=Ja\r\n");
        // This local hides the member of the same name, so the member is still empty when a test
        // begins.
        QString error;
        // Signing has to follow the writing of both files, as the manifest records the size and
        // hash they have at this moment.
        ASSERT_TRUE(updatesigner::SignFolder(folder.path(), privateKey, error)) << error.toStdString();
        manifestText =
            ReadFileBytes(folder.filePath(QLatin1String(TForeignUpdateManifest::ManifestFileName)));
        signature = ReadFileBytes(folder.filePath(QLatin1String(TForeignUpdateManifest::SignatureFileName)));
    }

    QTemporaryDir folder;
    QByteArray publicKey;
    QByteArray privateKey;
    QByteArray manifestText;
    QByteArray signature;
    TForeignUpdateManifest manifest;
    QString error;
};

TEST_F(ForeignUpdateManifest, ASignedFolderConfirmsItsFiles) {
    ASSERT_TRUE(manifest.Verify(manifestText, signature, publicKey, error)) << error.toStdString();
    ASSERT_EQ(manifest.Entries().size(), 2);
    EXPECT_EQ(manifest.Entries()[0].Path, QStringLiteral("KorvantaClient"));
    EXPECT_EQ(manifest.Entries()[1].Path, QStringLiteral("System/Languages/German/Library.txt"));
    // "Ja=Ja" is 5 bytes, and CR and LF make 7: the size counts the bytes as stored, line ending
    // included.
    EXPECT_EQ(manifest.Entries()[1].Size, 7);
    EXPECT_NE(manifest.Entries()[1].DateTime, 0);
    EXPECT_NE(manifest.Confirm(QStringLiteral("KorvantaClient"),
                               "\x7F"
                               "ELF new program",
                               error),
              nullptr);
    EXPECT_NE(manifest.Confirm(QStringLiteral("System/Languages/German/Library.txt"), "Ja=Ja\r\n", error),
              nullptr);
}

TEST_F(ForeignUpdateManifest, RefusesWhatThePublisherDidNotSign) {
    QByteArray changed = manifestText;
    // Whatever stands at index 10, the byte really changes: an 'A' becomes 'B', anything else
    // becomes 'A'.
    changed[10] = changed[10] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(manifest.Verify(changed, signature, publicKey, error));
    // A refused manifest leaves no entries behind, so a later Confirm has nothing it could match.
    EXPECT_TRUE(manifest.Entries().isEmpty());

    QByteArray otherKey;
    QByteArray otherPrivate;
    updatesigner::MakeKeyPair(otherKey, otherPrivate);
    EXPECT_FALSE(manifest.Verify(manifestText, signature, otherKey, error));
    EXPECT_FALSE(manifest.Verify(manifestText, QByteArray(), publicKey, error));
    EXPECT_FALSE(manifest.Verify(manifestText, "not hex", publicKey, error));
    // The text belongs to the last call, the one with "not hex"; a signature that can't be decoded
    // is reported like one that doesn't fit.
    EXPECT_EQ(error, QStringLiteral("Die Signatur des Programm-Updates ist ungültig!"));

    // The refusals above left the manifest without a valid list, so it is verified again before
    // single files are confirmed.
    ASSERT_TRUE(manifest.Verify(manifestText, signature, publicKey, error));
    // Only the last letter differs. Both contents are 16 bytes long, so the size agrees and the
    // hash has to tell them apart.
    EXPECT_EQ(manifest.Confirm(QStringLiteral("KorvantaClient"),
                               "\x7F"
                               "ELF new progran",
                               error),
              nullptr);
    EXPECT_EQ(error, QStringLiteral("Die Update-Datei KorvantaClient weicht von der signierten ab!"));
    // One byte more than was signed, 17 against 16.
    EXPECT_EQ(manifest.Confirm(QStringLiteral("KorvantaClient"),
                               "\x7F"
                               "ELF new program!",
                               error),
              nullptr);
    EXPECT_EQ(manifest.Confirm(QStringLiteral("Restarter"), "x", error), nullptr);
    EXPECT_EQ(error, QStringLiteral("Die Update-Datei Restarter ist nicht signiert!"));
}

TEST_F(ForeignUpdateManifest, AManifestLineThatDoesNotReadRefusesTheWhole) {
    const QByteArray bad = manifestText + "0011 7 2024-03-02T14:03:07 x\r\n";
    EXPECT_FALSE(manifest.Verify(bad, updatesigner::SignManifest(bad, privateKey), publicKey, error));
    EXPECT_EQ(error, QStringLiteral("Zeile 3 der Update-Liste ist ungültig!"));
    // The two good lines before the bad one are dropped as well.
    EXPECT_TRUE(manifest.Entries().isEmpty());
}

TEST_F(ForeignUpdateManifest, ThePublicKeyFileHoldsSixtyFourHexDigits) {
    const QString keyFile = folder.filePath(QStringLiteral("ForeignUpdateKey.pub"));
    QByteArray key;
    EXPECT_FALSE(TForeignUpdateManifest::ReadPublicKey(keyFile, key, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Der öffentliche Schlüssel für Programm-Updates fehlt")));
    // 62 digits are one byte short of the 32-byte key.
    WriteFileBytes(keyFile, publicKey.toHex().left(62) + "\r\n");
    EXPECT_FALSE(TForeignUpdateManifest::ReadPublicKey(keyFile, key, error));
    // Upper case digits and a line ending are accepted, though toHex gives lower case; the key
    // read back must still equal the original bytes.
    WriteFileBytes(keyFile, publicKey.toHex().toUpper() + "\r\n");
    ASSERT_TRUE(TForeignUpdateManifest::ReadPublicKey(keyFile, key, error));
    EXPECT_EQ(key, publicKey);
}

} // namespace
