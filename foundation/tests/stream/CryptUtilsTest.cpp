/*
 * Checks DES and AES encryption of strings, DES encryption of streams and files, and the handling
 * of damaged or empty input. Fixed cipher texts pin the formats, since a round trip alone would
 * also pass if both directions shared the same mistake. The DES tests cover two pairings: padded
 * encryption with its own decryption, which restores the exact length, and the raw stream
 * transform, whose saving direction runs the cipher backwards and can leave extra bytes after
 * loading. Tests share no state; the local helpers only convert bytes and run the raw transform on
 * a buffer.
 */
#include "stream/CryptUtils.h"

#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "text/Base64Codec.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Takes the length from the array, so data with NUL bytes inside arrives whole, which a conversion
// from a C string would cut short.
AnsiString bytes(const QByteArray& data) {
    return AnsiString::fromBytes(data);
}

// Leaves the stream at its end before the call, so a transform that started at the current
// position would find nothing to read. The position must be back at 0 afterwards, ready for the
// next reader.
QByteArray cryptStream(const QByteArray& content, const AnsiString& key, bool encrypt) {
    QBuffer stream;
    stream.setData(content);
    stream.open(QIODevice::ReadWrite);
    stream.seek(stream.size());
    CryptStreamDES(stream, key, encrypt);
    EXPECT_EQ(stream.pos(), 0);
    return stream.data();
}

// The key and both blocks are hex texts of 16 digits, which Hex turns into the 8 bytes of a DES
// key or block; the name only labels a failure.
struct KnownAnswer {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS 81 (ECB example) and NIST SP 800-17 (variable plaintext, variable key, substitution tables).
const KnownAnswer DesKnownAnswers[] = {
    {"FIPS 81 ECB example", "0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"variable plaintext, first bit", "0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"variable key, first bit", "8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"substitution table, first row", "7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
    // The key text's parity bits play no part.
    {"FIPS 81 key with every parity bit flipped", "0022446688AACCEE", "4E6F772069732074", "3FA40E8A984D4815"},
};

} // namespace

// ---- DES --------------------------------------------------------------------------------------------

TEST(CryptDES, KnownAnswersInBothDirections) {
    for (const KnownAnswer& v : DesKnownAnswers) {
        SCOPED_TRACE(v.name);
        const AnsiString key = bytes(Hex(v.key));
        // The padded encryption of one whole block starts with that block's cipher.
        EXPECT_EQ(EncryptStringDES(bytes(Hex(v.plain)), key).bytes().left(8), Hex(v.cipher));
        // The saving direction of the stream transform decrypts whole blocks as they are.
        EXPECT_EQ(cryptStream(Hex(v.cipher), key, false), Hex(v.plain));
    }
}

TEST(CryptDES, KeyTextIsCutOrFilledWithBlanksToEightBytes) {
    // "abc" gains five blanks, twelve characters lose their last four, and an empty text becomes
    // eight blanks instead of raising an error.
    const struct {
        const char* text;
        const char* key;
    } cases[] = {{"abc", "abc     "}, {"123456789012", "12345678"}, {"", "        "}};
    for (const auto& c : cases) {
        TDESKey key;
        MakeDESKey(c.text, key);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key.data()), 8), QByteArray(c.key)) << c.text;
    }
    // Texts that differ only after the eighth byte encrypt alike.
    EXPECT_EQ(EncryptStringDES("x", "12345678A"), EncryptStringDES("x", "12345678B"));
}

TEST(CryptDES, PaddedEncryptionAddsOneBlockWithTheCountOfTheRest) {
    // "abc" with key "Kalt Win": the block 61 62 63 00 00 00 00 03.
    EXPECT_EQ(EncryptStringDES("abc", "Kalt Win").bytes(), Hex("18339C6E195FA4E8"));

    // A text that already fills its block still gets a padding block, because the last byte must
    // hold a count: 8 bytes become 16, and the count 0 tells decryption to drop that block
    // entirely.
    const AnsiString eight = "12345678";
    const AnsiString cipher = EncryptStringDES(eight, "key");
    EXPECT_EQ(cipher.size(), 16);
    EXPECT_EQ(DecryptStringDES(cipher, "key"), eight);

    // The empty input is one block whose decryption is eight zero bytes (count 0).
    const AnsiString empty = EncryptStringDES(AnsiString(), "key");
    ASSERT_EQ(empty.size(), 8);
    // The raw transform keeps the padding that DecryptStringDES removes, so the whole block can be
    // inspected here.
    EXPECT_EQ(cryptStream(empty.bytes(), "key", false), QByteArray(8, '\0'));
    EXPECT_TRUE(DecryptStringDES(empty, "key").isEmpty());

    // Any byte survives, NUL included.
    QByteArray all;
    // 256 bytes are exactly 32 blocks, so this also runs the count 0 case over a longer text.
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(DecryptStringDES(EncryptStringDES(bytes(all), "k"), "k").bytes(), all);
}

TEST(CryptDES, StreamTransformsUndoEachOtherUpToTrailingBytes) {
    const QByteArray input = "thirteen byte";
    ASSERT_EQ(input.size(), 13);
    // Saving decrypts plain text, so a partial block has to be filled first: 13 bytes get three
    // zeros and become 16.
    const QByteArray saved = cryptStream(input, "Schluessel", false);
    EXPECT_EQ(saved.size(), 16);
    // Loading encrypts with padding, so 16 bytes grow to 24. The original 13 bytes come first,
    // then the three zeros from saving, then one block of encrypted padding that is checked only
    // by size.
    const QByteArray loaded = cryptStream(saved, "Schluessel", true);
    EXPECT_EQ(loaded.size(), 24);
    EXPECT_EQ(loaded.left(13), input);
    EXPECT_EQ(loaded.mid(13, 3), QByteArray(3, '\0'));

    // The padded pair restores the exact length, 13 to 16 and back to 13. The buffer is opened for
    // reading only, yet its content is replaced, and its open mode must be the same afterwards.
    QBuffer stream;
    stream.setData(input);
    stream.open(QIODevice::ReadOnly);
    EncryptStreamDES(stream, "k");
    EXPECT_EQ(stream.size(), 16);
    DecryptStreamDES(stream, "k");
    EXPECT_EQ(stream.data(), input);
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_TRUE(stream.isReadable());
    EXPECT_FALSE(stream.isWritable());
}

TEST(CryptDES, DecryptingWhatPaddedEncryptionCannotMakeIsAnInvalidFileFormat) {
    const AnsiString cipher = EncryptStringDES("some text", "right");
    // Padded encryption yields at least one block, always whole blocks, and a final count from 0
    // to 7. Each case breaks one of these: 13 bytes are no multiple of 8, no data lacks the block,
    // and 0xF9 is 249.
    const struct {
        const char* name;
        QByteArray data;
        AnsiString key;
    } cases[] = {
        {"a partial block", cipher.bytes().left(13), "right"},
        {"nothing", QByteArray(), "right"},
        // decrypts to a final count of 0xF9
        {"a final count above 7", EncryptStringDES(bytes(Hex("00000000000000F9")), "k").bytes().left(8), "k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught by hand because the message is checked too, which EXPECT_THROW cannot do.
        try {
            DecryptStringDES(bytes(c.data), c.key);
            ADD_FAILURE() << "no exception";
        } catch (const ECryptError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid file format"));
        }
        // The stream variant must reject the same data as the string variant.
        QBuffer stream;
        stream.setData(c.data);
        stream.open(QIODevice::ReadWrite);
        EXPECT_THROW(DecryptStreamDES(stream, c.key), ECryptError);
    }
}

TEST(CryptDES, FilesAreTransformedWhole) {
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.txt");
    const QString crypted = dir.filePath("crypted.bin");
    const QString back = dir.filePath("back.txt");
    WriteFileBytes(plain, "Befund vom 02.03.2024");
    EncryptFileDES(plain, crypted, "key");
    EXPECT_EQ(ReadFileBytes(crypted), EncryptStringDES("Befund vom 02.03.2024", "key").bytes());
    DecryptFileDES(crypted, back, "key");
    EXPECT_EQ(ReadFileBytes(back), QByteArray("Befund vom 02.03.2024"));

    // No source, no target.
    EncryptFileDES(dir.filePath("missing"), dir.filePath("never"), "key");
    // An empty source name is treated like a missing file: the call returns without an exception
    // and creates no target.
    EncryptFileDES(QString(), dir.filePath("never"), "key");
    EXPECT_FALSE(QFile::exists(dir.filePath("never")));
    // A damaged file leaves the target alone.
    WriteFileBytes(crypted, "short");
    // Five bytes are not a whole block, so decryption raises before the target is written and the
    // earlier result stays readable.
    EXPECT_THROW(DecryptFileDES(crypted, back, "key"), ECryptError);
    EXPECT_EQ(ReadFileBytes(back), QByteArray("Befund vom 02.03.2024"));
}

// ---- AES --------------------------------------------------------------------------------------------

// Made with OpenSSL from the layout in docs/DESIGN.md: salt 00..0F, vector F0 E0 .. 00, the key
// PBKDF2-HMAC-SHA256("Geheim", salt, 10000 rounds, 16 bytes), AES-128-CBC with PKCS#7 padding of
// "Praxis Dr. Müller" (Windows-1252) followed by 00 01.
constexpr char AesFixture[] =
    "AAECAwQFBgcICQoLDA0OD/Dg0MCwoJCAcGBQQDAgEACxmRgMyjrDZDyB98tEThlmF9XhTeOJ93M2YY5fUrpTgw==";

TEST(CryptAES, ReadsTheLayoutAsAnIndependentImplementationWritesIt) {
    // The explicit length of 19 keeps the trailing 00 01, where a C string would end at the NUL.
    EXPECT_EQ(DecryptAES128String(AesFixture, "Geheim").bytes(),
              QByteArray("Praxis Dr. M\xFCller\0\x01", 19));
}

TEST(CryptAES, RoundTripOfAnyBytes) {
    for (const QByteArray& plain :
         {QByteArray("x"), QByteArray(16, 'a'), QByteArray("\0\xFF\r\nCrypted", 11)}) {
        const AnsiString cipher = EncryptAES128String(bytes(plain), "Schlüssel");
        const QByteArray raw = Base64DecodeAnsi(cipher.bytes());
        // salt, vector, and the padded plaintext
        EXPECT_EQ(raw.size(), 32 + (plain.size() / 16 + 1) * 16);
        // The lengths 1, 16 and 11 give 48, 64 and 48 raw bytes; the full block of 16 gains a
        // whole block of padding.
        EXPECT_EQ(DecryptAES128String(cipher, "Schlüssel").bytes(), plain);
    }
    // A fresh salt and vector every time.
    EXPECT_NE(EncryptAES128String("same", "key"), EncryptAES128String("same", "key"));
}

TEST(CryptAES, DamagedTextsAndWrongKeysRaise) {
    // Cutting the fixture to 44 Base64 characters leaves 33 bytes, one past the salt and vector
    // and too few for a cipher block. The wrong key differs only in the case of its first letter;
    // the fixed fixture gives the same outcome on every run, while a random salt could now and
    // then end in valid padding.
    const struct {
        const char* name;
        AnsiString text;
        AnsiString key;
    } cases[] = {
        {"not Base64", "not a cipher text!", "Geheim"},
        {"no cipher block after salt and vector", AnsiString::fromBytes(QByteArray(AesFixture).left(44)),
         "Geheim"},
        {"a wrong key", AesFixture, "geheim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(DecryptAES128String(c.text, c.key), ECryptError);
    }
}

TEST(CryptAES, EmptyKeysAndSourcesGiveNoTextAndNeverThePlaintext) {
    // Has to exist before the calls whose reports it collects.
    TReportRecorder reports;
    EXPECT_TRUE(EncryptAES128String("secret", AnsiString()).isEmpty());
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("EncryptAES128String... KeyAES = empty!")));
    EXPECT_TRUE(EncryptAES128String(AnsiString(), "key").isEmpty());
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("EncryptAES128String... Source = empty!")));
    EXPECT_TRUE(DecryptAES128String(AesFixture, AnsiString()).isEmpty());
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("DecryptAES128String... KeyAES = empty!")));

    // Drops the reports of the calls above, so the check below sees only this one. Decrypting an
    // empty text is an ordinary case that gives an empty result without a report, unlike
    // encrypting one.
    reports.Clear();
    EXPECT_TRUE(DecryptAES128String(AnsiString(), "key").isEmpty());
    EXPECT_TRUE(reports.Reports().empty());
}
