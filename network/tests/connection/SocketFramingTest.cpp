/*
 * Checks how messages are marked off in a byte stream, both by routines that add or strip the
 * marks and by a reader that gets the stream in arbitrary blocks. Messages travel as they are,
 * behind a decimal count and semicolon, or between the byte 0x0B and the pair 0x1C 0x0D. The
 * routines depend on their arguments alone, while the reader carries mode, buffer and state from
 * one ReadBlock call to the next and appends finished messages to the caller's list. Tables of
 * cases drive most tests, and a recorder collects the reports made on the way.
 */
#include "connection/SocketFraming.h"
#include "ReportRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace korvanta;
using korvanta::test::TReportRecorder;

namespace {

// Copies up to the first zero byte, so a literal must not contain one. Literals below are split
// after \x0B where a letter from a to f may follow, since a hex escape would take in such letters:
// "\x0Babc" would be one escape and not four bytes.
QByteArray B(const char* text) {
    return QByteArray(text);
}

// Reports of a type whose text contains Text.
int countReports(const TReportRecorder& recorder, TProtocolType type, const QString& text) {
    return int(std::count_if(
        recorder.Reports().begin(), recorder.Reports().end(),
        [&](const TReportRecorder::Report& r) { return r.Type == type && r.Text.contains(text); }));
}

// The count covers the payload alone, without digits or semicolon, and is written without
// grouping: 1234 bytes give "1234;".
TEST(FramingRoutines, LengthPrefixIsWrittenAsDecimalCountAndSemicolon) {
    EXPECT_EQ(InsertLengthOfString(""), B("0;"));
    EXPECT_EQ(InsertLengthOfString("abc"), B("3;abc"));
    EXPECT_EQ(InsertLengthOfString(QByteArray(1234, 'x')), B("1234;") + QByteArray(1234, 'x'));
}

// One input with the count and payload it must yield, and whether a conversion error is reported.
struct ExtractCase {
    const char* name;
    QByteArray data;
    qint32 count;
    QByteArray payload;
    bool reported;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the case name instead of raw bytes.
void PrintTo(const ExtractCase& c, std::ostream* os) {
    *os << c.name;
}

class ExtractLengthOfStringTest : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractLengthOfStringTest, SplitsCountAndPayload) {
    const ExtractCase& c = GetParam();
    TReportRecorder recorder;
    // Both outputs start with values that no case expects, so a path that forgets to set one of
    // them fails.
    qint32 count = -7;
    QByteArray payload = "old";
    ExtractLengthOfString(c.data, count, payload);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(payload, c.payload);
    // The first check looks for the expected report, the second makes sure that nothing else was
    // reported beside it.
    EXPECT_EQ(countReports(recorder, ptException, QStringLiteral("ExtractLengthOfString... ")),
              c.reported ? 1 : 0);
    EXPECT_EQ(int(recorder.Reports().size()), c.reported ? 1 : 0);
}

// Text without a semicolon is all count: "123" gives 123 and an empty payload. A count that cannot
// be converted gives 0, an empty payload and a report, even if bytes follow the semicolon. The
// range is that of a signed 32-bit integer, so 2147483647 passes and 2147483648 fails. Completely
// empty data gives 0 silently, unlike the empty count in ";abc".
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractLengthOfStringTest,
    ::testing::Values(ExtractCase{"CountAndPayload", B("12;abc"), 12, B("abc"), false},
                      ExtractCase{"CountIsNotComparedWithPayload", B("2;abcdef"), 2, B("abcdef"), false},
                      ExtractCase{"EmptyData", B(""), 0, B(""), false},
                      ExtractCase{"NoSemicolon", B("123"), 123, B(""), false},
                      ExtractCase{"EmptyPayload", B("0;"), 0, B(""), false},
                      ExtractCase{"LettersInCount", B("1a;abc"), 0, B(""), true},
                      ExtractCase{"EmptyCount", B(";abc"), 0, B(""), true},
                      ExtractCase{"BeyondIntegerRange", B("2147483648;x"), 0, B(""), true},
                      ExtractCase{"LargestInteger", B("2147483647;x"), 2147483647, B("x"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FramingRoutines, LowerLayerFrameIsIncludedAndExcluded) {
    TReportRecorder recorder;
    EXPECT_EQ(IncludeFrame(""), B("\x0B\x1C\x0D"));
    EXPECT_EQ(IncludeFrame("abc"), B("\x0B"
                                     "abc\x1C\x0D"));
    // Three bytes are the shortest complete frame, and stripping it leaves an empty message.
    EXPECT_EQ(ExcludeFrame(B("\x0B\x1C\x0D")), B(""));
    EXPECT_EQ(ExcludeFrame(B("\x0B"
                             "abc\x1C\x0D")),
              B("abc"));
    // Two bytes or fewer pass unchanged and unreported.
    EXPECT_EQ(ExcludeFrame(B("ab")), B("ab"));
    EXPECT_EQ(ExcludeFrame(B("\x0B")), B("\x0B"));
    // The recorder is shared by the whole test, so this must come before the calls that are meant
    // to report.
    EXPECT_TRUE(recorder.Reports().empty());

    // Longer data without its frame passes unchanged, with a report.
    EXPECT_EQ(ExcludeFrame(B("abcd")), B("abcd"));
    // A correct start byte is not enough: with just half of the end pair the data counts as
    // unframed and comes back whole.
    EXPECT_EQ(ExcludeFrame(B("\x0B"
                             "abc\x1C")),
              B("\x0B"
                "abc\x1C"));
    EXPECT_EQ(countReports(recorder, ptError, QStringLiteral("ExcludeFrame... Framezeichen nicht korrekt!")),
              2);
}

// The same payload in each mode: unchanged, behind its count, and between the frame bytes.
TEST(FramingRoutines, FrameMessageFollowsTheTransferMode) {
    EXPECT_EQ(FrameMessage(SocketTransferModeNone, "ab"), B("ab"));
    EXPECT_EQ(FrameMessage(SocketTransferModeSizeable, "ab"), B("2;ab"));
    EXPECT_EQ(FrameMessage(SocketTransferModeLowerLayer, "ab"), B("\x0B"
                                                                  "ab\x1C\x0D"));
}

// One reader fed block by block: the messages each block completes, and the state afterwards.
struct ReaderCase {
    // Also becomes part of the test name, so it must be unique within the table and consist of
    // letters and digits.
    const char* name;
    TSocketTransferMode mode;
    QList<QByteArray> blocks;
    // Needs one entry per block, an empty list where a block completes nothing.
    QList<QList<QByteArray>> messagesPerBlock;
    // Differs from mode just in cases that start without a mode and let the first byte choose one.
    TSocketTransferMode modeAfter;
    // Bytes left over after the last block, belonging to a message that is not complete yet.
    qsizetype bufferedAfter;
};

void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

class SocketReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(SocketReaderTest, DeliversWhatEachBlockCompletes) {
    const ReaderCase& c = GetParam();
    TReportRecorder recorder;
    TSocketReader reader(c.mode);
    // Guards the indexing in the loop, which reads both lists with the same index.
    ASSERT_EQ(c.blocks.size(), c.messagesPerBlock.size());
    for (qsizetype i = 0; i < c.blocks.size(); ++i) {
        // A fresh list for each block, so that a message delivered too early or too late is
        // noticed.
        QList<QByteArray> messages;
        ASSERT_TRUE(reader.ReadBlock(c.blocks[i], messages)) << "block " << i;
        EXPECT_EQ(messages, c.messagesPerBlock[i]) << "block " << i;
    }
    EXPECT_EQ(reader.SocketTransferMode(), c.modeAfter);
    EXPECT_EQ(reader.BufferedBytes(), c.bufferedAfter);
}

const QByteArray k100 = QByteArray(100, 'p');
const QByteArray kFrame1 = B("\x0B"
                             "first\x1C\x0D");
const QByteArray kFrame2 = B("\x0B"
                             "second\x1C\x0D");
// Sixteen bytes in all. Its first seven, the start byte and "third ", serve as the half frame,
// which is why that case expects 7 buffered bytes.
const QByteArray kFrame3 = B("\x0B"
                             "third message\x1C\x0D");

// Counted messages arrive without their count, framed ones with their frame bytes. A frame ends at
// 0x1C directly followed by 0x0D; a lone 0x1C is payload. Without a mode, a leading digit or 0x0B
// selects one, and other blocks are delivered whole: "hello 1;2" does not start with a digit. Once
// counting is selected it stays: in the last block of that case everything before the semicolon,
// frame bytes included, is taken as the count, which is no number. This yields an empty message
// and drops the rest of the block, and the next block starts afresh.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketReaderTest,
    ::testing::Values(ReaderCase{"TwoLengthPrefixedMessagesInOneBlock",
                                 SocketTransferModeSizeable,
                                 {B("3;abc2;de")},
                                 {{B("abc"), B("de")}},
                                 SocketTransferModeSizeable,
                                 0},
                      ReaderCase{"HundredBytesInBlocksOf40And40And20",
                                 SocketTransferModeSizeable,
                                 {B("100;") + k100.left(40), k100.mid(40, 40), k100.mid(80)},
                                 {{}, {}, {k100}},
                                 SocketTransferModeSizeable,
                                 0},
                      ReaderCase{"TwoFramesAndHalfAThirdKeepTheHalf",
                                 SocketTransferModeLowerLayer,
                                 {kFrame1 + kFrame2 + kFrame3.left(7), kFrame3.mid(7)},
                                 {{kFrame1, kFrame2}, {kFrame3}},
                                 SocketTransferModeLowerLayer,
                                 0},
                      ReaderCase{"HalfFrameStaysBuffered",
                                 SocketTransferModeLowerLayer,
                                 {kFrame1 + kFrame3.left(7)},
                                 {{kFrame1}},
                                 SocketTransferModeLowerLayer,
                                 7},
                      ReaderCase{"EndPairSplitBetweenBlocks",
                                 SocketTransferModeLowerLayer,
                                 {B("\x0B"
                                    "abc\x1C"),
                                  B("\x0D\x0B"
                                    "de\x1C\x0D")},
                                 {{},
                                  {B("\x0B"
                                     "abc\x1C\x0D"),
                                   B("\x0B"
                                     "de\x1C\x0D")}},
                                 SocketTransferModeLowerLayer,
                                 0},
                      ReaderCase{"LoneEndByteInsideAFrameIsPayload",
                                 SocketTransferModeLowerLayer,
                                 {B("\x0B"
                                    "a\x1C"
                                    "b\x1C\x1C\x0D")},
                                 {{B("\x0B"
                                     "a\x1C"
                                     "b\x1C\x1C\x0D")}},
                                 SocketTransferModeLowerLayer,
                                 0},
                      ReaderCase{"CountSplitBetweenBlocks",
                                 SocketTransferModeSizeable,
                                 {B("1"), B("2"), B(";abcdefghijkl")},
                                 {{}, {}, {B("abcdefghijkl")}},
                                 SocketTransferModeSizeable,
                                 0},
                      ReaderCase{"EmptyMessages",
                                 SocketTransferModeSizeable,
                                 {B("0;"), B("0;3;abc0;")},
                                 {{B("")}, {B(""), B("abc"), B("")}},
                                 SocketTransferModeSizeable,
                                 0},
                      ReaderCase{"FirstByteDigitSelectsLengthPrefix",
                                 SocketTransferModeNone,
                                 {B("2;ab1;c")},
                                 {{B("ab"), B("c")}},
                                 SocketTransferModeSizeable,
                                 0},
                      ReaderCase{"FirstByteFrameStartSelectsLowerLayer",
                                 SocketTransferModeNone,
                                 {kFrame1 + B("\x0B"
                                              "x")},
                                 {{kFrame1}},
                                 SocketTransferModeLowerLayer,
                                 2},
                      ReaderCase{"OtherFirstByteLeavesModeNoneUntilADigitComes",
                                 SocketTransferModeNone,
                                 {B("<xml/>"), B("hello 1;2"), B("3;abc"),
                                  B("\x0B"
                                    "x\x1C\x0D"
                                    "1;z")},
                                 {{B("<xml/>")}, {B("hello 1;2")}, {B("abc")}, {B("")}},
                                 SocketTransferModeSizeable,
                                 0},
                      ReaderCase{"CountThatIsNoNumberGivesAnEmptyMessageAndLosesTheBlock",
                                 SocketTransferModeSizeable,
                                 {B("ab;cd3;xyz"), B("2;xy")},
                                 {{B("")}, {B("xy")}},
                                 SocketTransferModeSizeable,
                                 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SocketReader, ModeNoneDeliversEachBlockWithASocketReport) {
    TReportRecorder recorder;
    TSocketReader reader;
    QList<QByteArray> messages;
    ASSERT_TRUE(reader.ReadBlock(B("<a/>"), messages));
    // A block without a mode is a whole message by itself, so the state is already finished after
    // one call.
    EXPECT_EQ(messages, QList<QByteArray>{B("<a/>")});
    EXPECT_TRUE(recorder.Contains(ptSocket,
                                  QStringLiteral("TIndyClientSocketManager.DoReadBytes... es wurden 4 Daten "
                                                 "empfangen...")));
    EXPECT_EQ(reader.SocketReadState(), SocketReadStateReaded);
}

TEST(SocketReader, CountThatIsNoNumberIsReportedAsTheConversionError) {
    TReportRecorder recorder;
    TSocketReader reader(SocketTransferModeSizeable);
    QList<QByteArray> messages;
    // There is no semicolon here, yet the reader does not wait for one: a first byte that cannot
    // belong to a number settles it at once. Digits alone, such as "1" and then "2" in the table
    // above, do wait.
    ASSERT_TRUE(reader.ReadBlock(B("<korvanta/>"), messages));
    // The block is accepted and still yields one message, an empty one. QByteArray treats null and
    // empty as equal.
    EXPECT_EQ(messages, QList<QByteArray>{QByteArray()});
    EXPECT_TRUE(recorder.Contains(ptException, QStringLiteral("ExtractLengthOfString... ")));
}

TEST(SocketReader, StateFollowsTheMessage) {
    TReportRecorder recorder;
    TSocketReader reader(SocketTransferModeSizeable);
    QList<QByteArray> messages;
    EXPECT_EQ(reader.SocketReadState(), SocketReadStateNone);
    // After the semicolon come 15 of the 20 announced bytes: ten digits, "abcd" and "X".
    ASSERT_TRUE(reader.ReadBlock(B("20;0123456789abcdX"), messages));
    EXPECT_EQ(reader.SocketReadState(), SocketReadStateReading);
    EXPECT_EQ(reader.ExpectedBytes(), 20u);
    EXPECT_EQ(reader.ReadBytes(), 15);
    // Five bytes complete the message, and the sixth, "5", already belongs to the next one. The
    // state still describes the finished message.
    ASSERT_TRUE(reader.ReadBlock(B("yzuvw5"), messages));
    EXPECT_EQ(reader.SocketReadState(), SocketReadStateReaded);
    // "X" is the fifteenth payload byte, at index 14, and occurs nowhere else in the input.
    EXPECT_EQ(reader.CryptMode(), quint8('X'));
    EXPECT_EQ(reader.ReadBlocks(), 2);
    EXPECT_EQ(messages, QList<QByteArray>{B("0123456789abcdXyzuvw")});
    EXPECT_GT(reader.LastTransfer(), 0);
    // Nothing is lost after the message: "5" starts the next count.
    ASSERT_TRUE(reader.ReadBlock(B(";hello"), messages));
    // The list was not cleared, so the new message is appended behind the first one. The "5" kept
    // from the block before joins with ";hello" to form a complete message.
    EXPECT_EQ(messages.last(), B("hello"));
}

// A stream that must be refused at some block; which one is left open.
struct RefusedCase {
    const char* name;
    TSocketTransferMode mode;
    QList<QByteArray> blocks;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class SocketReaderRefusesTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SocketReaderRefusesTest, OversizedMessageIsRefusedWithoutAllocating) {
    const RefusedCase& c = GetParam();
    TReportRecorder recorder;
    TSocketReader reader(c.mode);
    // A low bound, so that small inputs are enough to exceed it.
    reader.MaxMessageSize = 1000;
    QList<QByteArray> messages;
    bool accepted = true;
    // The && stops feeding after the first refusal, so the checks below see the reader as the
    // refusal left it: no message and an empty buffer.
    for (const QByteArray& block : c.blocks)
        accepted = accepted && reader.ReadBlock(block, messages);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(reader.BufferedBytes(), 0);
    EXPECT_TRUE(
        recorder.Contains(ptError, QStringLiteral("TIndyClientSocketManager.DoReadBytes... Nachricht von ")));
}

// 4294967296 is two to the power of 32 and would become 0 if cut to 32 bits, so it must be
// compared at full width. A negative count is refused, whereas letters in a count give an empty
// message. Thirty digits without a semicolon must not be collected for ever. The unfinished frame
// holds 601 bytes after its first block, within the bound, and 1201 after the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketReaderRefusesTest,
    ::testing::Values(RefusedCase{"CountAboveTheBound", SocketTransferModeSizeable, {B("1001;abc")}},
                      RefusedCase{"FourGigabytes", SocketTransferModeSizeable, {B("4294967296;")}},
                      RefusedCase{"NegativeCount", SocketTransferModeSizeable, {B("-5;abc")}},
                      RefusedCase{"EndlessDigits",
                                  SocketTransferModeSizeable,
                                  {B("1111111111"), B("1111111111"), B("1111111111")}},
                      RefusedCase{"FrameWithoutEnd",
                                  SocketTransferModeLowerLayer,
                                  {B("\x0B") + QByteArray(600, 'x'), QByteArray(600, 'y')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SocketReader, CountAtTheBoundIsAccepted) {
    TReportRecorder recorder;
    TSocketReader reader(SocketTransferModeSizeable);
    reader.MaxMessageSize = 1000;
    QList<QByteArray> messages;
    // The bound is inclusive and applies to the payload: the block has 1005 bytes, five of them
    // for "1000;".
    ASSERT_TRUE(reader.ReadBlock(B("1000;") + QByteArray(1000, 'a'), messages));
    EXPECT_EQ(messages, QList<QByteArray>{QByteArray(1000, 'a')});
}

TEST(SocketReader, ResetDropsAHalfMessageAndKeepsTheMode) {
    TReportRecorder recorder;
    TSocketReader reader;
    QList<QByteArray> messages;
    // The reader starts without a mode, the digit selects counting, and three of ten bytes arrive.
    ASSERT_TRUE(reader.ReadBlock(B("10;abc"), messages));
    reader.ResetReadState();
    EXPECT_EQ(reader.SocketReadState(), SocketReadStateNone);
    EXPECT_EQ(reader.SocketTransferMode(), SocketTransferModeSizeable);
    // Had the half message survived the reset, these four bytes would count as its payload and
    // nothing would be delivered. The kept mode lets "2" be read as a count straight away.
    ASSERT_TRUE(reader.ReadBlock(B("2;ok"), messages));
    EXPECT_EQ(messages, QList<QByteArray>{B("ok")});
}

} // namespace
