/*
 * Pins down the byte format of TSocketMessageSV: wrapping has to give fixed bytes, and unwrapping
 * has to give the fields back or refuse with a report. Golden messages serve as the reference, and
 * tests for bad input patch single header words in a copy of one. The other ways to produce a
 * message, from plain fields or in pieces around a long text, are compared with the bytes
 * WrapMessage gives. The checksum in the header is tested on its own against zlib and a table
 * loop. Message IDs, lookup in a list, sizes and picture indexes are covered at the end.
 */
#include "CRC32Ex.h"
#include "ImageListIndexes.h"
#include "LogFileAnswer.h"
#include "ReportRecorder.h"
#include "SocketMessagesSVUtils.h"
#include "TestHelpers.h"
#include "runtime/ApplicationUtils.h"

#include <QSet>
#include <QTemporaryDir>

#include <QtEndian>

#include <random>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// A new message gets a random ID, so tests that compare whole messages have to set this fixed one.
const AnsiString kID("0123456789ABCDEF0123456789ABCDEF");

// The 136 bytes of a message whose texts are empty but its id, from the byte table.
QByteArray goldenMessage() {
    // A fresh copy is returned, so callers may patch it. The little-endian header words they use
    // are at offset 0 (header length), 12 (crypt mode), 16 (compress mode), 24 (body length) and
    // 28 (CRC); the body begins at 32.
    return Hex("20000000 00000000 fe000000 00000000 00000000 00000000 68000000 a2ea873f"
               "68000000 00000000 00000000"
               "20000000 30313233343536373839414243444546 30313233343536373839414243444546"
               "00000000 00000000 00000000 00000000 00000000 00000000 00000000"
               "00000000 00000000 00000000 00000000 00000000 00000000 00000000");
}

// Wraps with the default modes, which leave the body readable and set no crypt or compress mode in
// the header.
AnsiString wrap(TSocketMessageSV& message) {
    return TSocketMessageSV::WrapMessage(&message);
}

TEST(SocketMessageSVTest, WrapsTheGoldenBytesAndReadsThemBack) {
    TSocketMessageSV message;
    message.SetMessageID(kID);
    const AnsiString wrapped = wrap(message);
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(wrapped.bytes().toHex(), goldenMessage().toHex());

    TSocketMessageSV read;
    ASSERT_TRUE(TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(goldenMessage()), &read));
    EXPECT_EQ(read.MessageID(), kID);
    // The length counts the body alone: 136 bytes less the 32 of the header.
    EXPECT_EQ(read.SocketMessageSVHeader()->DataLength_(), 104);
}

// A report as the viewers get it: command and display command "Protocol", the type, the time
// stamp and the text (one Windows-1252 umlaut).
QByteArray goldenReport() {
    return Hex("20000000 00000000 fe000000 00000000 00000000 00000000 95000000 c96673b6"
               "95000000 00000000 2e000000"
               "20000000 30313233343536373839414243444546 30313233343536373839414243444546"
               "08000000 50726f746f636f6c 08000000 50726f746f636f6c 00000000 01000000 32"
               "13000000 31392e31322e323032352031343a30303a3030 09000000 4265726963687420e4"
               "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000");
}

// Carries the fields over one by one through the setters, so that the message object can be
// compared with WrapFields, which takes the struct directly. A field added to the struct has to be
// added here too, or the comparison fails once it holds a value.
void holdFields(TSocketMessageSV& Message, const TSocketMessageSVFields& Fields) {
    Message.SetMessageType(Fields.MessageType);
    Message.SetMessageID(Fields.MessageID);
    Message.SetDisplayCommand(Fields.DisplayCommand);
    Message.SetCommand(Fields.Command);
    Message.SetObjectID(Fields.ObjectID);
    Message.SetParameter1(Fields.Parameter1);
    Message.SetParameter2(Fields.Parameter2);
    Message.SetParameter3(Fields.Parameter3);
    Message.SetData(Fields.Data);
}

TEST(SocketMessageSVTest, WrapsFieldsStraightIntoTheMessageBytes) {
    TSocketMessageSVFields fields;
    fields.MessageType = MessageTypeServiceViewerCommand;
    fields.MessageID = kID;
    fields.DisplayCommand = AnsiString("Protocol");
    fields.Command = AnsiString("Protocol");
    fields.Parameter1 = AnsiString("2");
    fields.Parameter2 = AnsiString("19.12.2025 14:00:00");
    fields.Parameter3 = AnsiString::fromBytes("Bericht \xe4");
    // Expected to equal the golden bytes by itself; the object's way is checked against the same
    // bytes below, so a mistake common to both would still show.
    EXPECT_EQ(TSocketMessageSV::WrapFields(fields).bytes().toHex(), goldenReport().toHex());

    TSocketMessageSV message;
    holdFields(message, fields);
    EXPECT_EQ(wrap(message).bytes().toHex(), goldenReport().toHex());

    // Random values (empty ones among them, any bytes) give what the message object gives.
    std::mt19937 random(204);
    // About a quarter of the texts are empty and the others have up to 299 bytes of any value,
    // zero included. The fixed seed repeats the same values on each run.
    const auto text = [&random] {
        QByteArray bytes(qsizetype(random() % 4 == 0 ? 0 : random() % 300), Qt::Uninitialized);
        for (char& c : bytes)
            c = char(random());
        return AnsiString::fromBytes(bytes);
    };
    for (int i = 0; i < 500; ++i) {
        SCOPED_TRACE(i);
        TSocketMessageSVFields randomFields;
        randomFields.MessageType = TMessageType(random() % 60);
        // Odd rounds use a generated ID and even ones arbitrary bytes, so WrapFields may not count
        // on an ID of 32 characters.
        randomFields.MessageID = i % 2 ? NewSocketMessageID() : text();
        randomFields.DisplayCommand = text();
        randomFields.Command = text();
        randomFields.ObjectID = text();
        randomFields.Parameter1 = text();
        randomFields.Parameter2 = text();
        randomFields.Parameter3 = text();
        // Data is filled in every third round (i = 0, 3, 6 and so on) and empty in the others.
        randomFields.Data = i % 3 ? AnsiString() : text();
        TSocketMessageSV same;
        holdFields(same, randomFields);
        ASSERT_EQ(TSocketMessageSV::WrapFields(randomFields).bytes(), wrap(same).bytes());
    }
}

TEST(SocketMessageSVTest, RoundTripsEveryStoredField) {
    TSocketMessageSV message;
    message.SetMessageType(MessageTypeServiceCommand);
    message.SetDisplayCommand(AnsiString("Dienst"));
    message.SetCommand(AnsiString("GetServiceState"));
    message.SetObjectID(AnsiString("obj"));
    message.SetParameter1(AnsiString("p1"));
    message.SetParameter2(AnsiString("p2"));
    message.SetParameter3(AnsiString("ä"));
    // The length is given because the bytes begin with a zero, at which a plain C string would
    // end: three control bytes and "data" make 7.
    message.SetData(AnsiString::fromBytes(QByteArray("\0\1\2data", 7)));
    message.SetWantSend(true);
    message.SetSendState(SocketMessageSendStateError);
    message.SetErrorText(AnsiString("kaputt"));
    message.SetCanManuellDelete(true);
    message.SocketMessageSVHeader()->SetDataFormat(DataFormatBinary);

    TSocketMessageSV read;
    ASSERT_TRUE(TSocketMessageSV::UnWrapMessage(wrap(message), &read));
    EXPECT_EQ(read.MessageType(), MessageTypeServiceCommand);
    // No ID was set here, so this compares with the one the message generated for itself.
    EXPECT_EQ(read.MessageID(), message.MessageID());
    EXPECT_EQ(read.Command(), AnsiString("GetServiceState"));
    EXPECT_EQ(read.Parameter3(), AnsiString("ä"));
    EXPECT_EQ(read.Data().bytes(), QByteArray("\0\1\2data", 7));
    EXPECT_EQ(read.DataSize(), 7);
    EXPECT_TRUE(read.WantSend());
    EXPECT_EQ(read.SendState(), SocketMessageSendStateError);
    EXPECT_EQ(read.ErrorText(), AnsiString("kaputt"));
    EXPECT_TRUE(read.CanManuellDelete());
    EXPECT_EQ(read.SocketMessageSVHeader()->DataFormat(), DataFormatBinary);
}

TEST(SocketMessageSVTest, CompressionLeavesTheBodyAsItIs) {
    TSocketMessageSV message;
    message.SetMessageID(kID);
    const AnsiString plain = wrap(message);
    const AnsiString zipped = TSocketMessageSV::WrapMessage(&message, CryptModeNone, CompressModeZip100);
    ASSERT_EQ(plain.size(), zipped.size());
    // Everything after the 32 header bytes is the same. The zip mode is recorded in the header
    // word at 16 while the body stays uncompressed.
    EXPECT_EQ(zipped.bytes().mid(32), plain.bytes().mid(32));
    EXPECT_EQ(qFromLittleEndian<qint32>(zipped.constData() + 16), 1);
}

TEST(SocketMessageSVTest, ZeroCrcSwitchesTheTestOff) {
    QByteArray bytes = goldenMessage();
    // The ID's characters begin at 48: 32 bytes of header, then 16 bytes of body before them.
    // Index 5 turns 012345 into 01234X.
    bytes[48 + 5] = 'X'; // inside the id
    {
        TReportRecorder reports;
        TSocketMessageSV read;
        EXPECT_FALSE(TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(bytes), &read));
        EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Der CRC-Test ist fehlgeschlagen!")));
        // A message with a wrong checksum is refused before its type is taken over.
        EXPECT_EQ(read.MessageType(), MessageTypeUnknown);
    }
    // Offset 28 is the CRC word. With 0 in it the same damaged bytes are accepted, and the changed
    // ID comes through as it stands.
    qToLittleEndian<quint32>(0, bytes.data() + 28);
    TSocketMessageSV read;
    ASSERT_TRUE(TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(bytes), &read));
    EXPECT_EQ(read.MessageID(), AnsiString("01234X6789ABCDEF0123456789ABCDEF"));
}

TEST(SocketMessageSVTest, RefusesUnknownCryptModes) {
    for (int mode = 2; mode <= 6; ++mode) {
        QByteArray bytes = goldenMessage();
        // Offset 12 is the crypt mode. The rest stays valid, so the refusal can come from the mode
        // alone.
        qToLittleEndian<qint32>(mode, bytes.data() + 12);
        TReportRecorder reports;
        TSocketMessageSV read;
        read.SetCommand(AnsiString("before"));
        EXPECT_FALSE(TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(bytes), &read)) << mode;
        EXPECT_TRUE(
            reports.Contains(ptError, QStringLiteral("Die Nachricht ist mit einem unbekannten Modus "
                                                     "verschlüsselt worden! Bitte installieren Sie sich "
                                                     "ein aktuelles Update!")))
            << mode;
        // The target keeps its old content: the mode is checked before any field is written.
        EXPECT_EQ(read.Command(), AnsiString("before"));
    }
}

TEST(SocketMessageSVTest, AShorterOlderBodyKeepsTheDefaults) {
    // The body ends after Parameter1 = "x": its block end says so, and the CRC is off.
    QByteArray body = Hex("00000000 00000000 2e000000 20000000") + kID.bytes() +
                      Hex("00000000 03000000 636d64 00000000 01000000 78");
    // The first word of the body is its block end. Here it is 16 + 32 for the start and the ID, 4
    // for an empty text, 7 for "cmd", 4 for another empty text and 5 for "x", which makes 68.
    qToLittleEndian<qint32>(qint32(body.size()), body.data());
    QByteArray header = Hex("20000000 00000000 fe000000 00000000 00000000 00000000 00000000 00000000");
    // The header has to carry the same 68 as its body length; its last word, the CRC, stays 0.
    qToLittleEndian<qint32>(qint32(body.size()), header.data() + 24);
    TSocketMessageSV read;
    // Set beforehand to show that a field beyond the block end is left alone, not emptied.
    read.SetErrorText(AnsiString("kept"));
    ASSERT_TRUE(TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(header + body), &read));
    EXPECT_EQ(read.MessageType(), MessageTypeServiceViewerCommand);
    EXPECT_EQ(read.Command(), AnsiString("cmd"));
    EXPECT_EQ(read.Parameter1(), AnsiString("x"));
    EXPECT_EQ(read.ErrorText(), AnsiString("kept"));
    EXPECT_FALSE(read.CanManuellDelete());
}

TEST(SocketMessageSVTest, RefusesBuffersThatCannotHoldAHeader) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* report;
    };
    // 137 is one more than the message's 136 bytes and 31 one less than the smallest header, so
    // both lie just outside the limits. The negative length shows that the word has to be checked
    // as a signed number.
    QByteArray headerTooLong = goldenMessage();
    qToLittleEndian<qint32>(137, headerTooLong.data());
    QByteArray headerTooShort = goldenMessage();
    qToLittleEndian<qint32>(31, headerTooShort.data());
    QByteArray headerNegative = goldenMessage();
    qToLittleEndian<qint32>(-5, headerNegative.data());
    const Case cases[] = {
        {"empty", QByteArray(), "TSocketMessageSV.UnWrapMessage... Buffer is empty!"},
        {"three bytes", Hex("200000"), "Eingehende Nachricht konnte nicht gelesen werden!"},
        {"header beyond the buffer", headerTooLong, "Eingehende Nachricht konnte nicht gelesen werden!"},
        {"header below 32", headerTooShort, "Eingehende Nachricht konnte nicht gelesen werden!"},
        {"negative header", headerNegative, "Eingehende Nachricht konnte nicht gelesen werden!"},
        {"header only, cut", goldenMessage().left(20), "Eingehende Nachricht konnte nicht gelesen werden!"},
    };
    for (const Case& c : cases) {
        // A recorder for each case, so that a report from an earlier case cannot satisfy a later
        // check.
        TReportRecorder reports;
        TSocketMessageSV read;
        EXPECT_FALSE(TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(c.bytes), &read)) << c.name;
        EXPECT_TRUE(reports.Contains(ptError, QString::fromUtf8(c.report))) << c.name;
    }
}

TEST(SocketMessageSVTest, AesBodiesUseTheInstallationsMessageKey) {
    QTemporaryDir dir;
    const QString savedRoot = MyAppFolder;
    // MyAppFolder is a global, so it is pointed at an empty folder before the key is first asked
    // for, and the old value is put back at the end.
    MyAppFolder = dir.path();
    const AnsiString key = ServiceMessageKey();
    ASSERT_EQ(key.size(), 32);
    // A second question has to give the same key, or messages wrapped earlier could no longer be
    // read.
    EXPECT_EQ(ServiceMessageKey(), key);
    EXPECT_NE(key, AnsiString("5E1D7C03B8F2469AE07C5D31C6D4F682"));

    TSocketMessageSV message;
    message.SetCommand(AnsiString("Protocol"));
    message.SetData(AnsiString("Zeile"));
    const AnsiString wrapped =
        TSocketMessageSV::WrapMessage(&message, CryptModeAES128, CompressModeZip100, key);
    EXPECT_FALSE(wrapped.bytes().contains("Zeile"));
    TSocketMessageSV read;
    // No key is passed in: the receiver uses its own, which here equals the sender's because both
    // come from the same folder.
    ASSERT_TRUE(TSocketMessageSV::UnWrapMessage(wrapped, &read));
    EXPECT_EQ(read.Data(), AnsiString("Zeile"));
    {
        // A sender with another key: the receiver's own key cannot read it.
        TReportRecorder reports;
        TSocketMessageSV other;
        EXPECT_FALSE(TSocketMessageSV::UnWrapMessage(
            TSocketMessageSV::WrapMessage(&message, CryptModeAES128, CompressModeNone, AnsiString("abc")),
            &other));
        EXPECT_FALSE(reports.Reports().empty());
    }
    MyAppFolder = savedRoot;
}

TEST(SocketMessageSVTest, CrcOfKnownTextsAndItsTable) {
    EXPECT_EQ(CalcCRC32Ex(AnsiString("abc")), 0x352441C2u);
    EXPECT_EQ(CalcCRC32Ex(AnsiString()), 0u);
    // The table's 256 entries of 4 bytes are summed as they lie in memory, so one number guards
    // all of them. It holds for a little-endian machine.
    const QByteArray bytes(reinterpret_cast<const char*>(CRC32ExTable().data()), 1024);
    EXPECT_EQ(CalcCRC32Ex(QByteArrayView(bytes)), 0x6FCF9E13u);
    // 5006 bytes, with zlib's own crc32 as the reference.
    const QByteArray sample = QByteArray(5000, 'q') + "Praxis";
    EXPECT_EQ(CalcCRC32Ex(QByteArrayView(sample)),
              quint32(crc32(0, reinterpret_cast<const Bytef*>(sample.constData()), uInt(sample.size()))));
}

// The checksum goes through zlib; it must equal the table's byte-wise loop it replaced, for any
// length and any start within a buffer: 1 000 random byte runs.
TEST(SocketMessageSVTest, CrcEqualsTheTableLoopOnRandomBytes) {
    // The usual reflected CRC-32: start with all bits set, look up the low byte combined with the
    // next input byte, shift by 8, and invert at the end. The early return for empty input agrees
    // with the loop, since inverting 0xFFFFFFFF gives 0.
    const auto tableLoop = [](QByteArrayView Bytes) {
        if (Bytes.isEmpty())
            return 0u;
        quint32 crc = 0xFFFFFFFFu;
        for (const char c : Bytes)
            crc = CRC32ExTable()[(crc ^ quint8(c)) & 0xFFu] ^ (crc >> 8);
        return ~crc;
    };
    std::mt19937 random(193);
    // Large enough for the worst case below: start 63 plus length 65535 ends at 65598.
    QByteArray buffer(70000, Qt::Uninitialized);
    for (char& c : buffer)
        c = char(random());
    for (int i = 0; i < 1000; ++i) {
        // The first 100 rounds take the lengths 0 to 99 in turn, the next 800 random lengths below
        // 4096 and the last 100 lengths below 65536.
        const qsizetype length = i < 100 ? i : qsizetype(random() % (i < 900 ? 4096 : 65536));
        const qsizetype start = qsizetype(random() % 64);
        const QByteArrayView bytes(buffer.constData() + start, length);
        ASSERT_EQ(CalcCRC32Ex(bytes), tableLoop(bytes)) << "length " << length << ", start " << start;
    }
}

// A message whose Parameter1 goes out in pieces has the bytes WrapMessage gives it whole: the
// pieces around the text, the text's length and CRC given apart, and the log answer that reads its
// text from a file.
TEST(SocketMessageSVTest, AParameterSentInPiecesGivesTheBytesOfTheWholeMessage) {
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("log.txt"));
    QByteArray logBytes;
    for (int i = 0; i < 20000; ++i)
        logBytes += "Zeile " + QByteArray::number(i) + " \xe4\r\n";
    // The log goes on after the part that is promised, as when something is written meanwhile: the
    // answer has to stop at its byte count, not at the end of the file. The extra text has 20
    // bytes, so the promise of 100 more further down is still beyond the end.
    WriteFileBytes(log, logBytes + "danach geschrieben\r\n");
    const struct {
        const char* Name;
        qint64 FileBytes;
        QByteArray Text;
    } cases[] = {
        {"no text", 0, QByteArray()},
        {"a short text", 0, QByteArray("Logger is done!\r\nTCP-Liste\r\n")},
        {"a file and a text", logBytes.size(), QByteArray("\r\nTCP-Liste\r\n\r\n\r\nService-List\r\n\r\n")},
        {"a part of the file", 1000, QByteArray("x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray text = logBytes.left(c.FileBytes) + c.Text;
        TSocketMessageSV message;
        message.SetMessageType(MessageTypeServiceViewerCommand);
        message.SetCommand(AnsiString("GetLogFile"));
        message.SetDisplayCommand(AnsiString("Log"));
        message.SetObjectID(AnsiString("obj"));
        message.SetParameter2(AnsiString("p2"));
        message.SetData(AnsiString("daten"));
        // Parameter1 is not set yet. The header stands before the text and carries the body length
        // and the CRC, both of which depend on it, so the text's length and checksum have to be
        // known before the first piece goes out.
        const TSocketMessageSV::TWrappedAround around =
            TSocketMessageSV::WrapAroundParameter1(&message, text.size(), CalcCRC32Ex(QByteArrayView(text)));
        message.SetParameter1(AnsiString::fromBytes(text));
        EXPECT_EQ(around.Head + text + around.Tail, wrap(message).bytes());

        TLogFileAnswer answer(c.FileBytes > 0 ? log : QString(), c.FileBytes, c.Text);
        ASSERT_TRUE(answer.IsValid());
        QByteArray streamed;
        // An empty piece ends the reading. The whole log has 288890 bytes, so pieces of up to 4093
        // bytes take more than 70 reads and cross the borders between head, file, text and tail.
        for (QByteArray piece; !(piece = answer.Read(4093)).isEmpty();)
            streamed += piece;
        EXPECT_EQ(streamed.size(), answer.Size());
        TSocketMessageSV read;
        ASSERT_TRUE(TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(streamed), &read));
        EXPECT_EQ(read.MessageType(), MessageTypeServiceViewerCommand);
        EXPECT_EQ(read.Command(), AnsiString("GetLogFile"));
        EXPECT_EQ(read.Parameter1().bytes(), text);
        // The same bytes as the whole message of that id.
        TSocketMessageSV whole;
        whole.SetMessageType(MessageTypeServiceViewerCommand);
        // The answer generates its own ID, which has to be copied before the bytes can be equal.
        // Type, command and text are the other fields it fills.
        whole.SetMessageID(read.MessageID());
        whole.SetCommand(AnsiString("GetLogFile"));
        whole.SetParameter1(AnsiString::fromBytes(text));
        EXPECT_EQ(streamed, wrap(whole).bytes());
    }

    // A file shorter than promised is no answer; one cut short meanwhile ends the reading.
    EXPECT_FALSE(TLogFileAnswer(log, logBytes.size() + 100, QByteArray()).IsValid());
    TLogFileAnswer cut(log, logBytes.size(), QByteArray());
    ASSERT_TRUE(cut.IsValid());
    // The file shrinks after the answer was found valid. Size() keeps the promised number, so a
    // sender notices the loss by comparing it with the bytes it has read.
    WriteFileBytes(log, logBytes.left(5000));
    qint64 read = 0;
    for (QByteArray piece; !(piece = cut.Read(65536)).isEmpty();)
        read += piece.size();
    EXPECT_LT(read, cut.Size());
}

TEST(SocketMessageSVTest, FindsMessagesByIdWithoutCase) {
    TSocketMessagesSV messages;
    messages.Add()->SetMessageID(AnsiString("aaaa"));
    messages.Add()->SetMessageID(AnsiString("ABCDEF01"));
    // Case is ignored on lookup, since an ID is hex text that may come in either spelling. A miss
    // gives -1 as an index and nullptr as a message.
    EXPECT_EQ(messages.IndexOfID(AnsiString("abcdef01")), 1);
    EXPECT_EQ(messages.SocketMessageSVOfID(AnsiString("AbCdEf01")), messages.GetItem(1));
    EXPECT_EQ(messages.IndexOfID(AnsiString("none")), -1);
    EXPECT_EQ(messages.SocketMessageSVOfID(AnsiString("none")), nullptr);
    // Add() makes the list the parent of the new message.
    EXPECT_EQ(messages.GetItem(1)->Parent(), &messages);
}

TEST(SocketMessageSVTest, SizeStateAndPictures) {
    TSocketMessageSV message;
    message.SetMessageID(kID);
    // The size without data, ID included, serves as the base for the differences below.
    const int empty = message.Size();
    message.SetDataSize(1000);
    EXPECT_EQ(message.Size(), empty + 1000);
    // Setting real data replaces the announced size: the 1000 is dropped and the 3 bytes of "abc"
    // count.
    message.SetData(AnsiString("abc"));
    EXPECT_EQ(message.DataSize(), 3);
    EXPECT_EQ(message.Size(), empty + 3);
    EXPECT_FALSE(message.DisplaySize().isEmpty());

    const std::pair<int, const char*> states[] = {
        {0, "none"},     {1, "connecting"}, {2, "senden"}, {3, "warte auf Bestätigung..."},
        {4, "gesended"}, {5, "sleep"},      {6, "Error"},  {7, "unbekannter Status"}};
    for (const auto& [state, text] : states)
        EXPECT_EQ(SocketMessageSendStateToString(state), QString::fromUtf8(text));

    // Without the image-list loader (the service) every picture is none.
    message.SetMessageType(MessageTypeDocument);
    // The index globals are still -1 here, and that is what comes back.
    EXPECT_EQ(message.MessageTypeToImageIndex(), -1);
    ImageIndexDocumentsPng = 237;
    ImageIndexHelpBmp = 24;
    ImageIndexBulletBallGlassGrey = 279;
    ImageIndexBulletBallGrey = 274;
    EXPECT_EQ(message.MessageTypeToImageIndex(), 237);
    message.SetMessageType(MessageTypeServiceViewerCommand);
    EXPECT_EQ(message.MessageTypeToImageIndex(), 24);
    // A message that is not meant to be sent gets the glass-grey ball; once it is to be sent, its
    // send state decides. The four numbers differ, so each check shows which global was read.
    EXPECT_EQ(message.SendStateToImageIndex(), 279);
    message.SetWantSend(true);
    message.SetSendState(SocketMessageSendStateSleep);
    EXPECT_EQ(message.SendStateToImageIndex(), 274);
    message.SetSendState(SocketMessageSendStateWaitOfAck);
    EXPECT_EQ(message.SendStateToImageIndex(), -1);
    // The globals outlive this test, so they go back to -1, the value for no picture.
    ImageIndexDocumentsPng = ImageIndexHelpBmp = ImageIndexBulletBallGlassGrey = ImageIndexBulletBallGrey =
        -1;
}

// A new message's ID has the GUID form the viewers read (32 upper hex digits, version 4) and no two
// of many repeat.
TEST(SocketMessageSV, NewMessagesGetDistinctVersionFourIDs) {
    // A set drops duplicates, so it reaches 2000 entries only if no ID came twice.
    QSet<QByteArray> seen;
    for (int i = 0; i < 2000; ++i) {
        TSocketMessageSV message;
        const QByteArray id = message.MessageID().bytes();
        ASSERT_EQ(id.size(), 32);
        ASSERT_EQ(id, id.toUpper());
        ASSERT_FALSE(QByteArray::fromHex(id).isEmpty());
        // Stored as the GUID's bytes with its third field little-endian: the version sits in byte 7.
        EXPECT_EQ(id[14], '4') << id.constData();
        // Character 16 is the high digit of byte 8, which holds the variant: its top bits are 10,
        // so the digit is 8, 9, A or B.
        EXPECT_TRUE(QByteArray("89AB").contains(id[16])) << id.constData();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000);
}

} // namespace
