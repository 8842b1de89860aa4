/*
 * Pins the byte layout of the stream helpers against hand-written hex, then checks that the
 * readers accept that layout and how they fail. Writes are collected through written; reads run on
 * a Reader whose position carries over between calls, so their order matters. Two failure styles
 * are kept apart: the plain string readers put the text StreamReadError into the result, while the
 * number readers and the checked string readers throw EStreamReadError. The last test holds
 * TStreamReader over memory to its results over a file.
 */
#include "stream/StreamUtils.h"
#include "TestHelpers.h"

#include <QBuffer>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;
using korvanta::test::Hex;

namespace {

// The callback returns void so that it can use ASSERT_TRUE. A failed assertion leaves only the
// callback, and the bytes collected so far are still returned.
QByteArray written(const std::function<void(QIODevice&)>& write) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return buffer.data();
}

// A buffer open for reading at position 0.
struct Reader {
    // setData has to come before open, because QBuffer ignores it on an open device.
    explicit Reader(const QByteArray& bytes) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
    }
    QBuffer buffer;
};

struct EncodingCase {
    const char* name;
    std::function<void(QIODevice&)> write;
    const char* bytes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EncodingCase.
void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class Encodings : public ::testing::TestWithParam<EncodingCase> {};

} // namespace

TEST_P(Encodings, WriteTheBytesOfTheFormatTable) {
    EXPECT_EQ(written(GetParam().write), Hex(GetParam().bytes));
}

// Numbers are little-endian: -2 is FFFFFFFE and is stored as FE FF FF FF. A string starts with a
// four-byte count of characters, which for Unicode means UTF-16 units and not bytes, so "abc"
// stores 3 and then six bytes. The names become test name suffixes and must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, Encodings,
    ::testing::Values(
        EncodingCase{"EmptyAnsiString", [](QIODevice& f) { ASSERT_TRUE(WriteAnsiStringToStream(f, "")); },
                     "00000000"},
        EncodingCase{"EmptyUnicodeString",
                     [](QIODevice& f) { ASSERT_TRUE(WriteUnicodeStringToStream(f, {})); }, "00000000"},
        EncodingCase{"AbcAsAnsi", [](QIODevice& f) { ASSERT_TRUE(WriteAnsiStringToStream(f, "abc")); },
                     "03000000 616263"},
        EncodingCase{"AbcAsUnicode",
                     [](QIODevice& f) { ASSERT_TRUE(WriteUnicodeStringToStream(f, QStringLiteral("abc"))); },
                     "03000000 610062006300"},
        EncodingCase{"UmlautAsAnsiIsOneCodePageByte",
                     [](QIODevice& f) { ASSERT_TRUE(WriteAnsiStringToStream(f, "ä€")); }, "02000000 E480"},
        EncodingCase{"EuroAsUnicodeIsOneCodeUnit",
                     [](QIODevice& f) { ASSERT_TRUE(WriteUnicodeStringToStream(f, QString::fromUtf8("€"))); },
                     "01000000 AC20"},
        EncodingCase{"NegativeInt32", [](QIODevice& f) { WriteIntegerToStream(f, -2); }, "FEFFFFFF"},
        EncodingCase{"Int64", [](QIODevice& f) { WriteInt64ToStream(f, 0x0102030405060708); },
                     "0807060504030201"},
        EncodingCase{"Double", [](QIODevice& f) { WriteDoubleToStream(f, 1.5); }, "000000000000F83F"},
        EncodingCase{"BooleanIsOneByte", [](QIODevice& f) { WriteBooleanToStream(f, true); }, "01"},
        EncodingCase{"Byte", [](QIODevice& f) { WriteByteToStream(f, 0xAB); }, "AB"},
        EncodingCase{"ZeroBytes", [](QIODevice& f) { WriteZeroBytes(f, 5); }, "0000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The stream carries no type marks, so the reads must follow the order of the writes exactly.
TEST(StreamReads, GiveBackWhatWasWritten) {
    const QByteArray bytes = written([](QIODevice& f) {
        WriteIntegerToStream(f, -7);
        WriteInt64ToStream(f, -1234567890123);
        WriteDoubleToStream(f, -0.25);
        WriteBooleanToStream(f, true);
        WriteByteToStream(f, 200);
        // The explicit length 3 keeps the NUL inside the text; without it QByteArray would stop
        // after "a".
        ASSERT_TRUE(WriteAnsiStringToStream(f, AnsiString::fromBytes(QByteArray("a\0b", 3))));
        ASSERT_TRUE(WriteUnicodeStringToStream(f, QString::fromUtf8("Жx")));
    });
    Reader r(bytes);
    EXPECT_EQ(ReadIntegerFromStream(r.buffer), -7);
    EXPECT_EQ(ReadInt64FromStream(r.buffer), -1234567890123);
    EXPECT_EQ(ReadDoubleFromStream(r.buffer), -0.25);
    EXPECT_TRUE(ReadBooleanFromStream(r.buffer));
    EXPECT_EQ(ReadByteFromStream(r.buffer), 200);
    AnsiString ansi;
    ReadAnsiStringFromStream(r.buffer, ansi);
    EXPECT_EQ(ansi.bytes(), QByteArray("a\0b", 3));
    QString unicode;
    ReadUnicodeStringFromStream(r.buffer, unicode);
    EXPECT_EQ(unicode, QString::fromUtf8("Жx"));
    // Reaching the end shows that the reads together consumed exactly what was written.
    EXPECT_TRUE(r.buffer.atEnd());
}

// The second read returns the 00, which shows that a boolean takes one byte even when its value is
// neither 0 nor 1.
TEST(StreamReads, AnyNonZeroByteIsTrue) {
    Reader r(Hex("02 00"));
    EXPECT_TRUE(ReadBooleanFromStream(r.buffer));
    EXPECT_FALSE(ReadBooleanFromStream(r.buffer));
}

TEST(StreamReads, AnInt32AtTheEndRaisesWithThePosition) {
    Reader r(Hex("01000000"));
    ReadIntegerFromStream(r.buffer);
    // EXPECT_THROW would not give access to the message. The first read consumed four bytes, hence
    // position 4.
    try {
        ReadIntegerFromStream(r.buffer);
        FAIL() << "no exception";
    } catch (const EStreamReadError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Stream-Lesefehler an Position 4"));
    }
}

TEST(StreamReads, AValueCutShortIsAFailureNotAValue) {
    Reader r(Hex("0102"));
    EXPECT_THROW(ReadIntegerFromStream(r.buffer), EStreamReadError);
}

// Three bytes are still unread at both calls, so the count passed in decides and not the state of
// the stream.
TEST(StreamReads, CheckStreamReadFailsOnlyOnNothingRead) {
    Reader r(QByteArray(3, 'x'));
    EXPECT_TRUE(CheckStreamRead(r.buffer, 2));
    EXPECT_THROW(CheckStreamRead(r.buffer, 0), EStreamReadError);
}

struct StringReadCase {
    const char* name;
    const char* bytes;
    const char* expected;
    qint64 positionAfter;
};

void PrintTo(const StringReadCase& c, std::ostream* os) {
    *os << c.name;
}

class AnsiStringReads : public ::testing::TestWithParam<StringReadCase> {};

TEST_P(AnsiStringReads, GiveTheTextOrStreamReadError) {
    Reader r(Hex(GetParam().bytes));
    AnsiString s;
    ReadAnsiStringFromStream(r.buffer, s);
    EXPECT_EQ(s.bytes(), QByteArray(GetParam().expected));
    EXPECT_EQ(r.buffer.pos(), GetParam().positionAfter);
}

// Position 4 means that only the length was consumed: a length of 3 with two bytes left fails
// without taking those two. A length cut short does consume its bytes, hence 2. The trailing 61 in
// the first two cases must stay unread.
INSTANTIATE_TEST_SUITE_P(
    Table, AnsiStringReads,
    ::testing::Values(StringReadCase{"Empty", "00000000 61", "", 4},
                      StringReadCase{"NegativeLengthIsEmptyAndConsumesOnlyTheLength", "FEFFFFFF 61", "", 4},
                      StringReadCase{"AtTheEndOfTheStream", "", "StreamReadError", 0},
                      StringReadCase{"LengthCutShort", "0300", "StreamReadError", 2},
                      StringReadCase{"BytesCutShort", "03000000 6162", "StreamReadError", 4},
                      StringReadCase{"HugeLengthAllocatesNothing", "FFFFFF7F 616263", "StreamReadError", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnicodeStringReads, HugeOrCutShortGiveStreamReadError) {
    // The count is in two-byte units. Doubling 0x7FFFFFFF in 32 bits would wrap to -2, while
    // 0x3FFFFFFF doubles to 2147483646 and still fits, so both sides of the overflow are tried.
    // The middle case needs four bytes and has two.
    for (const char* bytes : {"FFFFFF7F 6100", "02000000 6100", "FFFFFF3F"}) {
        Reader r(Hex(bytes));
        QString s;
        ReadUnicodeStringFromStream(r.buffer, s);
        EXPECT_EQ(s, QStringLiteral("StreamReadError")) << bytes;
    }
}

TEST(CheckedStringReads, RaiseInsteadOfStreamReadError) {
    Reader ansi(Hex("05000000 6162"));
    EXPECT_THROW(ReadCheckedAnsiString(ansi.buffer), EStreamReadError);
    Reader unicode(Hex("FFFFFF7F"));
    EXPECT_THROW(ReadCheckedUnicodeString(unicode.buffer), EStreamReadError);
}

TEST(SkipStreamBytes, SkipsOrFails) {
    Reader r(Hex("0102030405"));
    SkipStreamBytes(r.buffer, 3);
    EXPECT_EQ(r.buffer.pos(), 3);
    // A skip of 0 raises although two bytes remain; the skip of 3 after it fails because only
    // those two are left.
    EXPECT_THROW(SkipStreamBytes(r.buffer, 0), EStreamReadError);
    EXPECT_THROW(SkipStreamBytes(r.buffer, 3), EStreamReadError);
}

TEST(StreamWrites, AStreamThatTakesNothingFails) {
    // A QBuffer that was never opened refuses writes. The string writers report this by returning
    // false, the integer writer by throwing.
    QBuffer closed;
    EXPECT_FALSE(WriteAnsiStringToStream(closed, "abc"));
    EXPECT_FALSE(WriteUnicodeStringToStream(closed, QStringLiteral("abc")));
    EXPECT_THROW(WriteIntegerToStream(closed, 1), EStreamWriteError);
}

TEST(MemoryStreams, StringToMemoryStreamEndsAtTheEnd) {
    const auto stream = StringToMemoryStream(AnsiString::fromBytes(QByteArray("a\0b", 3)));
    EXPECT_EQ(stream->data(), QByteArray("a\0b", 3));
    EXPECT_EQ(stream->pos(), 3);
}

TEST(MemoryStreams, SetStreamTextWithMarkerAppendsTheTrailer) {
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stream.write("old content");
    SetStreamText("ab", stream, true);
    EXPECT_EQ(stream.data(), QByteArray("abCrypted"));
    EXPECT_EQ(stream.pos(), 0);
    // The stream stands at 0 with nine bytes in it, so writing "ab" without truncating would leave
    // the old trailer behind.
    SetStreamText("ab", stream, false);
    EXPECT_EQ(stream.data(), QByteArray("ab"));
}

TEST(MemoryStreams, StreamToAnsiStringTakesEverythingFromTheStart) {
    QBuffer stream;
    stream.setData(QByteArray("xyz\0", 4));
    stream.open(QIODevice::ReadOnly);
    // Starting at 2 shows that the position is ignored; reading on from there would give only "z"
    // and the NUL.
    stream.seek(2);
    AnsiString s = "stale";
    StreamToAnsiString(&stream, s);
    EXPECT_EQ(s.bytes(), QByteArray("xyz\0", 4));
    EXPECT_EQ(stream.pos(), 4);
    // A null stream empties the string instead of leaving the previous text in it.
    StreamToAnsiString(nullptr, s);
    EXPECT_TRUE(s.isEmpty());
}

namespace {

// Every value a reader gives until it fails, the failure and where the stream stands after it.
QStringList readAll(TStreamReader& reader, QIODevice& device) {
    QStringList seen;
    try {
        for (;;) {
            // C++17 evaluates the operands of << from left to right, so the reads happen in stream
            // order and the values before a failing one are already in the list. Only
            // EStreamReadError ends the loop.
            seen << QString::number(reader.ReadInteger()) << reader.ReadCheckedAnsiString().toQString()
                 << reader.ReadCheckedUnicodeString() << QString::number(reader.ReadInt64())
                 << QString::number(reader.ReadDouble());
        }
    } catch (const EStreamReadError& e) {
        seen << e.Message();
    }
    // Sync comes before pos(), so that the comparison covers where the reader leaves the device.
    reader.Sync();
    seen << QString::number(device.pos());
    return seen;
}

} // namespace

// The reader takes a QBuffer's values from its memory; every value, failure and position must be
// what the stream's own reads give, for the block cut at every length.
TEST(StreamReader, ReadsFromMemoryAsFromTheStream) {
    const QByteArray block = written([](QIODevice& F) {
        for (int i = 0; i < 2; ++i) {
            WriteIntegerToStream(F, 7 - i);
            (void)WriteAnsiStringToStream(F, AnsiString("Müller"));
            (void)WriteUnicodeStringToStream(F, QStringLiteral("Jürgen"));
            WriteInt64ToStream(F, -5);
            WriteDoubleToStream(F, 0.25);
        }
        // This integer starts a third round that then fails at its string, so even the complete
        // block ends in a failure. A round takes 4 + 10 + 16 + 8 + 8 = 46 bytes, which makes the
        // block 96 bytes long.
        WriteIntegerToStream(F, 0x7FFFFFFF);
    });
    for (qsizetype length = 0; length <= block.size(); ++length) {
        // The QBuffer works on this array through a pointer, so the array is declared first and
        // outlives it.
        QByteArray bytes = block.left(length);
        QBuffer memory(&bytes);
        memory.open(QIODevice::ReadOnly);
        TStreamReader fromMemory(memory);
        // A file is read through its own reads.
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(bytes);
        // Writing left the file at its end; without the seek the reader would find nothing.
        file.seek(0);
        TStreamReader fromStream(file);
        EXPECT_EQ(readAll(fromMemory, memory), readAll(fromStream, file)) << length;
    }
}
