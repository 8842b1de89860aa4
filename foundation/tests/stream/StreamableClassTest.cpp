/*
 * Tests how streamable objects are saved as binary blocks, loaded, copied, measured and counted. A
 * block starts with its end position, followed by Integer1 and the other property values without
 * names or type marks, so reader and writer must agree on the order. The end position lets a
 * reader skip values it does not know or stop early when the block holds fewer. Golden bytes fix
 * the layout first; later tests load older, newer, truncated and damaged blocks. The fixture's
 * recorder shows which failures were reported, since loading and saving return false on failure.
 */
#include "stream/StreamableClass.h"
#include "ReportRecorder.h"
#include "StreamableTestClasses.h"
#include "TestHelpers.h"
#include "runtime/ProtocolManager.h"
#include "runtime/SpeicherManager.h"
#include "stream/TypeInfo.h"

#include <QBuffer>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// An object that refuses to be saved gives an empty array here, so a refusal shows up as a
// mismatch in the byte comparisons.
QByteArray saved(TStreamableClass& object) {
    return object.SaveToString().bytes();
}

// Reads a block from bytes at offset 0, as the string and file forms do.
bool loadBlock(QObject& object, const QByteArray& bytes, bool& isReadOnly, qint64* endPosition = nullptr,
               const QString& ignoreClass = {}) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const bool ok = LoadStreamableClassFromStream(&object, buffer, isReadOnly, ignoreClass);
    // The position is handed out after a failed load too, because callers also check where a
    // failure leaves the stream.
    if (endPosition)
        *endPosition = buffer.pos();
    return ok;
}

TScalars::TFontStyles boldUnderline() {
    return TScalars::fsBold | TScalars::fsUnderline;
}

// A nested object with both text kinds: end positions at 0 and 12, string lengths at 20 and 34.
QByteArray richBlock() {
    // The child name's ten bytes fill 24 to 33, which puts the title length at 34. The title's
    // eleven units end the child at 60, and B brings the block to 64 bytes.
    // HugeValuesAtEveryPositionNeverCrash uses these offsets as fixed numbers, so other texts here
    // mean other offsets there.
    TNested nested;
    nested.SetA(1);
    nested.Child()->SetName("child name");
    nested.Child()->SetTitle(QStringLiteral("Überschrift"));
    nested.SetB(2);
    return saved(nested);
}

class StreamableClassTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so reports do not carry over from one test to
    // the next.
    TReportRecorder reports;
};

} // namespace

// ---- golden bytes, written by hand from the format tables -----------------------------------------

TEST_F(StreamableClassTest, OnlyInteger1IsEightBytes) {
    // The end position counts its own four bytes: 4 + 4 for Integer1 gives 8.
    TStreamableClass object;
    object.SetInteger1(0x01020304);
    EXPECT_EQ(saved(object), Hex("08000000 04030201"));
}

TEST_F(StreamableClassTest, EmptyStringsAreFourZeroBytesEach) {
    TNamed object;
    EXPECT_EQ(saved(object), Hex("10000000 00000000 00000000 00000000"));
}

TEST_F(StreamableClassTest, AbcAsAnsiAndAsUnicode) {
    // End position 0x19 is 25: 4 for itself, 4 for Integer1, 4 + 3 for Name and 4 + 6 for Title.
    TNamed object;
    object.SetName("abc");
    object.SetTitle(QStringLiteral("abc"));
    EXPECT_EQ(saved(object), Hex("19000000 00000000 03000000 616263 03000000 610062006300"));
}

TEST_F(StreamableClassTest, ScalarKinds) {
    // Active takes four bytes as a property, unlike the single byte of WriteBooleanToStream. Six
    // four-byte fields and two eight-byte ones make 40, or 0x28.
    TScalars object;
    object.SetCount(-2);
    object.SetActive(true);
    object.SetAlign(TScalars::alClient);
    object.SetStyle(boldUnderline());
    object.SetRatio(1.5);
    object.SetBig(0x0102030405060708);
    EXPECT_EQ(saved(object), Hex("28000000 00000000 FEFFFFFF 01000000 05000000 05000000"
                                 "000000000000F83F 0807060504030201"));
}

TEST_F(StreamableClassTest, NestedObjectIsABlockWithItsOwnEndPosition) {
    // The child's end position counts from the start of the stream and not from the child: 12 + 17
    // bytes gives 29. The same child saved on its own would store 17.
    TNested object;
    object.SetA(1);
    object.Child()->SetName("x");
    object.SetB(2);
    // outer end 33; the child's block starts at 12 and ends at 29
    EXPECT_EQ(saved(object), Hex("21000000 00000000 01000000"
                                 "1D000000 00000000 01000000 78 00000000"
                                 "02000000"));
}

TEST_F(StreamableClassTest, StringListAndStream) {
    // Each line is stored with CR LF after it, the last one included: 3 bytes for "a" and 4 for
    // "bä" give the length 7. The stream has its own length in front, so After can be found behind
    // it.
    TListAndStream object;
    object.SetLines({QStringLiteral("a"), QString::fromUtf8("bä")});
    object.SetData({QByteArray("\x00\xFF", 2)});
    object.SetAfter(7);
    EXPECT_EQ(saved(object), Hex("1D000000 00000000 07000000 610D0A 62E40D0A 02000000 00FF 07000000"));
}

TEST_F(StreamableClassTest, NilNestedObjectWritesNothing) {
    // No marker stands in for the missing child: the first child ends at 24 (0x18) and B follows
    // directly.
    TTwoChildren object;
    object.DropSecond();
    object.SetB(3);
    EXPECT_EQ(saved(object), Hex("1C000000 00000000 18000000 00000000 00000000 00000000 03000000"));
}

// ---- reading ---------------------------------------------------------------------------------------

TEST_F(StreamableClassTest, RoundTripKeepsEveryKind) {
    TListAndStream lists;
    // The empty line in the middle must come back as a line of its own and not vanish in the
    // split.
    lists.SetLines({QStringLiteral("one"), QString(), QStringLiteral("three")});
    lists.SetData({QByteArray("\0\1\2", 3)});
    lists.SetAfter(9);
    TListAndStream listsBack;
    ASSERT_TRUE(listsBack.LoadFromString(lists.SaveToString()));
    EXPECT_EQ(listsBack.Lines(), lists.Lines());
    EXPECT_EQ(listsBack.Data(), lists.Data());
    EXPECT_EQ(listsBack.After(), 9);

    TScalars scalars;
    scalars.SetCount(123);
    scalars.SetActive(true);
    scalars.SetAlign(TScalars::alRight);
    scalars.SetStyle(boldUnderline());
    scalars.SetRatio(45678.25);
    scalars.SetBig(-(qint64(1) << 40));
    TScalars scalarsBack;
    ASSERT_TRUE(scalarsBack.LoadFromString(scalars.SaveToString()));
    // Comparing the saved forms covers the properties that are not checked one by one below.
    EXPECT_EQ(scalarsBack.SaveToString(), scalars.SaveToString());
    EXPECT_EQ(scalarsBack.Align(), TScalars::alRight);
    EXPECT_EQ(scalarsBack.Style(), boldUnderline());
    EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(StreamableClassTest, StringListTextSplitsAtEveryKindOfLineBreak) {
    TListAndStream object;
    bool readOnly = false;
    // Lines "a\r\nb\rc\nd" (no final break), then an empty stream and After = 5.
    ASSERT_TRUE(
        loadBlock(object, Hex("1C000000 00000000 08000000 610D0A620D630A64 00000000 05000000"), readOnly));
    // CR LF counts as one break; taken as two it would add an empty line between "a" and "b".
    EXPECT_EQ(object.Lines(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_TRUE(object.Data().Data.isEmpty());
    EXPECT_EQ(object.After(), 5);
}

TEST_F(StreamableClassTest, LoadedStreamHoldsExactlyTheStoredBytes) {
    TListAndStream object;
    // The old content is longer than the new, so a load that only overwrote the beginning would
    // leave a tail behind "new".
    object.SetData({QByteArray("a much longer old content")});
    TListAndStream stored;
    stored.SetData({QByteArray("new")});
    ASSERT_TRUE(object.LoadFromString(stored.SaveToString()));
    EXPECT_EQ(object.Data().Data, QByteArray("new"));
}

TEST_F(StreamableClassTest, BlockFromANewerWriterIsSkippedToItsEnd) {
    TVersion2 newer;
    newer.SetA(1);
    newer.SetB("xy");
    newer.SetC(3);
    const QByteArray block = saved(newer);
    TVersion1 older;
    bool readOnly = false;
    qint64 end = 0;
    // The four extra bytes belong to whatever follows the block. The reader must jump over B and
    // C, which TVersion1 lacks, and stop exactly before them. The object becomes read-only because
    // saving it again would lose those values.
    ASSERT_TRUE(loadBlock(older, block + Hex("DEADBEEF"), readOnly, &end));
    EXPECT_EQ(older.A(), 1);
    EXPECT_EQ(end, block.size());
    EXPECT_TRUE(readOnly);
}

TEST_F(StreamableClassTest, BlockFromAnOlderWriterKeepsConstructorValues) {
    TVersion1 older;
    older.SetA(5);
    TVersion2 newer;
    bool readOnly = false;
    qint64 end = 0;
    const QByteArray block = saved(older);
    // The appended bytes would pass for a length of 1 if the reader went on to B. The end position
    // stops it first, so B and C keep what the constructor gave them. Nothing was lost, so the
    // object stays savable.
    ASSERT_TRUE(loadBlock(newer, block + Hex("01000000"), readOnly, &end));
    EXPECT_EQ(newer.A(), 5);
    EXPECT_EQ(newer.B(), AnsiString("constructed"));
    EXPECT_EQ(newer.C(), 42);
    EXPECT_EQ(end, block.size());
    EXPECT_FALSE(readOnly);
}

TEST_F(StreamableClassTest, ObjectReadFromANewerFileRefusesToBeSaved) {
    TVersion2 newer;
    TVersion1 older;
    ASSERT_TRUE(older.LoadFromString(newer.SaveToString()));
    ASSERT_TRUE(older.IsReadOnly());
    // A refused save returns an empty string and files an error report; it does not throw.
    EXPECT_TRUE(older.SaveToString().isEmpty());
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("TVersion1.SaveToStream...")));

    // A fully understood block makes it savable again.
    ASSERT_TRUE(older.LoadFromString(TVersion1().SaveToString()));
    EXPECT_FALSE(older.IsReadOnly());
    EXPECT_FALSE(older.SaveToString().isEmpty());
}

TEST_F(StreamableClassTest, UnicodeTextOutsideTheCodePageSurvivesASaveAndLoad) {
    TNamed object;
    // The title is five UTF-16 units, and Title comes last in the block, so endsWith can check its
    // bytes alone.
    object.SetTitle(QString::fromUtf8("A€Ж ş"));
    const QByteArray block = saved(object);
    EXPECT_TRUE(block.endsWith(Hex("05000000 4100AC2016042000 5F01")));
    TNamed back;
    ASSERT_TRUE(back.LoadFromString(AnsiString::fromBytes(block)));
    EXPECT_EQ(back.Title(), QString::fromUtf8("A€Ж ş"));
}

TEST_F(StreamableClassTest, IgnorePropertyWritesAnAnsiTextAsEmpty) {
    TNamed object;
    object.SetName("secret");
    object.SetTitle(QStringLiteral("kept"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The property name matches regardless of case. Name is still written, with length 0, so the
    // layout stays readable and loading replaces "before" with an empty text.
    ASSERT_TRUE(SaveStreamableClassToStream(&object, buffer, {}, QStringLiteral("NAME")));
    TNamed back;
    back.SetName("before");
    ASSERT_TRUE(back.LoadFromString(AnsiString::fromBytes(buffer.data())));
    EXPECT_TRUE(back.Name().isEmpty());
    EXPECT_EQ(back.Title(), QStringLiteral("kept"));
}

TEST_F(StreamableClassTest, IgnoreClassLeavesANestedObjectOutOnBothSides) {
    TNested object;
    object.SetA(1);
    object.Child()->SetName("not stored");
    object.SetB(2);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The child leaves no trace in the block, so the loader has to be given the same name.
    // Otherwise it would take B's bytes for the child's end position. Upper and lower case do not
    // matter.
    ASSERT_TRUE(SaveStreamableClassToStream(&object, buffer, QStringLiteral("child")));
    EXPECT_EQ(buffer.data(), Hex("10000000 00000000 01000000 02000000"));

    TNested back;
    back.Child()->SetName("untouched");
    bool readOnly = false;
    ASSERT_TRUE(loadBlock(back, buffer.data(), readOnly, nullptr, QStringLiteral("Child")));
    EXPECT_EQ(back.Child()->Name(), AnsiString("untouched"));
    EXPECT_EQ(back.B(), 2);
    EXPECT_FALSE(readOnly);
}

TEST_F(StreamableClassTest, SetterRunsWhileLoadingAndRttiLoadedIsClearedAfterwards) {
    TLoadWatcher source;
    source.SetValue(4);
    TLoadWatcher object;
    ASSERT_TRUE(object.LoadFromString(source.SaveToString()));
    EXPECT_EQ(object.Value(), 4);
    EXPECT_TRUE(object.SetDuringLoad);
    EXPECT_FALSE(object.RTTILoaded);
    // The four bytes claim an end at 12 that the stream does not reach. The flag has to be cleared
    // on this failing path as well.
    EXPECT_FALSE(object.LoadFromString(AnsiString::fromBytes(Hex("0C000000"))));
    EXPECT_FALSE(object.RTTILoaded);
}

TEST_F(StreamableClassTest, APropertyWithoutSetterFailsTheRead) {
    TNoSetter object;
    // Saving needs only the getter, so the block is valid and the failure comes from the read. The
    // report names both class and property.
    EXPECT_FALSE(object.LoadFromString(object.SaveToString()));
    EXPECT_TRUE(
        reports.Contains(ptException, QStringLiteral("LoadStreamableClassFromStream... (TNoSetter, Fixed")));
}

// ---- damaged and hostile blocks ---------------------------------------------------------------------

TEST_F(StreamableClassTest, TruncatedAtEveryPositionFailsWithAReport) {
    const QByteArray block = richBlock();
    // Even 63 of the 64 bytes must fail, because the stored end position then lies beyond the
    // stream. Clearing the reports each time keeps an earlier one from satisfying the check.
    for (qsizetype length = 0; length < block.size(); ++length) {
        reports.Clear();
        TNested object;
        bool readOnly = false;
        EXPECT_FALSE(loadBlock(object, block.left(length), readOnly)) << length;
        EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("LoadStreamableClassFromStream...")))
            << length;
    }
}

TEST_F(StreamableClassTest, HugeValuesAtEveryPositionNeverCrash) {
    const QByteArray block = richBlock();
    // The values are 2147483647, 1073741823, -2147483648 and -1. The second still fits into 32
    // bits when doubled for UTF-16. A negative length reads as an empty string, so only the
    // positive values must fail at the length offsets 20 and 34.
    const struct {
        const char* value;
        bool positive;
    } values[] = {{"FFFFFF7F", true}, {"FFFFFF3F", true}, {"00000080", false}, {"FFFFFFFF", false}};
    for (const auto& [value, positive] : values) {
        // Moving by single bytes also hits offsets that straddle two fields. At those the load may
        // succeed or fail; it only has to return.
        for (qsizetype at = 0; at + 4 <= block.size(); ++at) {
            QByteArray damaged = block;
            damaged.replace(at, 4, Hex(value));
            reports.Clear();
            TNested object;
            bool readOnly = false;
            const bool ok = loadBlock(object, damaged, readOnly);
            // Integer fields may hold any value; every end position and positive length is checked.
            if (at == 0 || at == 12 || (positive && (at == 20 || at == 34))) {
                EXPECT_FALSE(ok) << "value " << value << " at " << at;
                EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("LoadStreamableClassFromStream...")))
                    << "value " << value << " at " << at;
            }
        }
    }
}

TEST_F(StreamableClassTest, EndPositionBeforeTheBlockOrBeyondTheStreamFails) {
    TVersion1 object;
    bool readOnly = false;
    // An end of 3 would lie inside the end position's own four bytes, and 9 is one past the eight
    // bytes present.
    EXPECT_FALSE(loadBlock(object, Hex("03000000 01000000"), readOnly));
    EXPECT_FALSE(loadBlock(object, Hex("09000000 01000000"), readOnly));
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("Ungültiges Blockende 9")));
}

TEST_F(StreamableClassTest, AStringThatRunsPastTheEndPositionFails) {
    // The stream holds 19 bytes, enough for the whole string, so the limit that counts is the
    // block's end and not the stream's.
    TNamed object;
    bool readOnly = false;
    // End position 10 lies inside Name's bytes.
    EXPECT_FALSE(loadBlock(object, Hex("0A000000 00000000 03000000 616263 00000000"), readOnly));
}

TEST_F(StreamableClassTest, FailedNestedReadLeavesLaterPropertiesAlone) {
    // The child's end position (0x7F) lies beyond the stream.
    const QByteArray block = Hex("21000000 00000000 01000000"
                                 "7F000000 00000000 01000000 78 00000000"
                                 "02000000");
    TNested object;
    object.SetB(99);
    bool readOnly = false;
    qint64 end = 0;
    // A was read before the child and keeps its new value, while B is not touched. The stream
    // still moves to the outer end at 33. In the report the property field is empty because the
    // child failed before its first property.
    EXPECT_FALSE(loadBlock(object, block, readOnly, &end));
    EXPECT_EQ(object.A(), 1);
    EXPECT_EQ(object.B(), 99);
    EXPECT_EQ(end, block.size());
    // The child's block begins at 12.
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("(TNamed, , Position 12)")));
}

// ---- writing failures -------------------------------------------------------------------------------

TEST_F(StreamableClassTest, FailedNestedWriteStopsLaterNestedObjectsOnly) {
    // The second child could be saved, but once the first refuses it is skipped too. The end
    // position is 12 and covers just what was written: itself, Integer1 and B.
    TTwoChildren object;
    // A TNamed block with one more integer than this program knows: the child becomes read-only.
    ASSERT_TRUE(object.First()->LoadFromString(
        AnsiString::fromBytes(Hex("14000000 00000000 00000000 00000000 05000000"))));
    ASSERT_TRUE(object.First()->IsReadOnly());
    object.SetB(3);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_FALSE(SaveStreamableClassToStream(&object, buffer));
    // Neither child block is written; B still is.
    EXPECT_EQ(buffer.data(), Hex("0C000000 00000000 03000000"));
}

TEST_F(StreamableClassTest, NothingIsSavedWhileTheApplicationErrorFlagIsSet) {
    TNamed object;
    SpeicherManager().GlobalApplicationError = true;
    const AnsiString text = object.SaveToString();
    // The flag is global, so it is reset right after the save; left set, it would stop saves in
    // later tests.
    SpeicherManager().GlobalApplicationError = false;
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(StreamableClassTest, AStreamThatTakesNothingIsReported) {
    TNamed object;
    QBuffer closed;
    // The write error is caught inside and turned into false plus a report, unlike the bare
    // WriteIntegerToStream, which throws.
    EXPECT_FALSE(SaveStreamableClassToStream(&object, closed));
    EXPECT_TRUE(reports.Contains(
        ptException, QStringLiteral("SaveStreamableClassToStream... (TNamed) Stream-Schreibfehler")));
}

// ---- string form --------------------------------------------------------------------------------

TEST_F(StreamableClassTest, StringFormSurvivesNulBytes) {
    TNamed object;
    object.SetName(AnsiString::fromBytes(QByteArray("a\0b", 3)));
    // The string form is the raw block, so NULs come from its lengths and integers as well as from
    // Name.
    const AnsiString text = object.SaveToString();
    EXPECT_TRUE(text.bytes().contains('\0'));
    TNamed back;
    ASSERT_TRUE(back.LoadFromString(text));
    EXPECT_EQ(back.Name().bytes(), QByteArray("a\0b", 3));
}

TEST_F(StreamableClassTest, LoadFromAnEmptyStringLeavesTheObjectAlone) {
    TNamed object;
    object.SetName("kept");
    // An empty string counts as a failed load and does not reset the object to empty values.
    EXPECT_FALSE(object.LoadFromString({}));
    EXPECT_EQ(object.Name(), AnsiString("kept"));
}

// ---- copying ---------------------------------------------------------------------------------------

TEST_F(StreamableClassTest, AssignWithNewIDGivesAFreshIdentifier) {
    TIdentified source;
    source.SetID("0123456789ABCDEF0123456789ABCDEF");
    source.SetName("name");
    source.Child()->SetName("child");
    TIdentified copy;
    // With true the copy gets a new ID of 32 upper-case hex digits, while the other values, the
    // child's included, are taken over. Assign further down keeps the source's ID.
    AssignStreamableClass(&source, &copy, true);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(copy.ID().toQString()).hasMatch());
    EXPECT_NE(copy.ID(), source.ID());
    EXPECT_EQ(copy.Name(), AnsiString("name"));
    EXPECT_EQ(copy.Child()->Name(), AnsiString("child"));

    TIdentified same;
    same.Assign(&source);
    EXPECT_EQ(same.ID(), source.ID());
}

TEST_F(StreamableClassTest, AssignBetweenClassesCopiesTheNamesBothHave) {
    TNamed source;
    source.SetName("shared");
    source.SetTitle(QStringLiteral("12"));
    TOther target;
    target.SetOther(5);
    // Properties are matched by name and not by position, so Other, which has no partner in the
    // source, keeps its 5.
    AssignStreamableClass(&source, &target, false);
    EXPECT_EQ(target.Name(), AnsiString("shared"));
    // Title is public in the target: found by name, converted by the setter.
    EXPECT_EQ(target.Title(), 12);
    EXPECT_EQ(target.Other(), 5);
}

TEST_F(StreamableClassTest, AssignCopiesPlainObjectsPropertyByProperty) {
    TControlLike source;
    source.Font()->SetName("Courier");
    source.Font()->SetSize(12);
    source.SetStyle(boldUnderline());
    TControlLike target;
    AssignStreamableClass(&source, &target, false);
    EXPECT_EQ(target.Font()->Name(), AnsiString("Courier"));
    EXPECT_EQ(target.Font()->Size(), 12);
    EXPECT_EQ(target.Style(), boldUnderline());
    // The values go into the target's own Font. A copied pointer would make both objects share one
    // font.
    EXPECT_NE(target.Font(), source.Font());
}

TEST_F(StreamableClassTest, AssignLeavesANestedObjectOfTheIgnoredClassAlone) {
    TNested source;
    source.Child()->SetName("new");
    source.SetA(3);
    TNested target;
    target.Child()->SetName("old");
    // The filter here is the child's class name, TNamed, in other case, whereas the save, load and
    // size tests pass the property name Child.
    AssignStreamableClass(&source, &target, false, QStringLiteral("tnamed"));
    EXPECT_EQ(target.Child()->Name(), AnsiString("old"));
    EXPECT_EQ(target.A(), 3);
}

TEST_F(StreamableClassTest, AssignReportsMissingObjects) {
    TNamed object;
    // Missing objects are reported without an exception. When only the target is missing, the
    // report also names the source's class.
    AssignStreamableClass(nullptr, &object, false);
    AssignStreamableClass(&object, nullptr, false);
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("AssignStreamableClass... SourceClass = nil!")));
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("AssignStreamableClass... TargetClass = nil! TNamed")));
}

// ---- size, change notification, counting ----------------------------------------------------------

TEST_F(StreamableClassTest, SizeCountsValuesAndNestedObjectsButNotListsOrStreams) {
    TNested object;
    object.Child()->SetName("abc");
    object.Child()->SetTitle(QStringLiteral("ab"));
    // Integer1 + A + B, plus the child's Integer1 + (4 + 3) + (4 + 2 * 2)
    EXPECT_EQ(object.Size(), 12 + 4 + 7 + 8);
    TListAndStream lists;
    lists.SetLines({QStringLiteral("ignored")});
    EXPECT_EQ(lists.Size(), 8);
    // End positions are not part of the size: the saved block of this object would take 31 + 2 * 4
    // = 39 bytes. Without the child, Integer1, A and B remain.
    EXPECT_EQ(StreamableClassSize(&object, QStringLiteral("Child")), 12);
}

TEST_F(StreamableClassTest, SettersRaiseTheChangeNotificationOnlyForNewValues) {
    TNamed object;
    int calls = 0;
    QObject* sender = nullptr;
    object.OnChange = [&](QObject* s) {
        ++calls;
        sender = s;
    };
    object.SetName("a");
    // Setting an equal value again must not notify, so calls stays at 1.
    object.SetName("a");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, &object);
    EXPECT_TRUE(object.Changed);
}

TEST_F(StreamableClassTest, ObjectsAreCountedWhileTheyLive) {
    // The count is compared with its value before the test, so objects alive elsewhere do not
    // matter. The inner scope forces the destruction before the second check.
    const int before = SpeicherManager().GlobalAllocCounter;
    {
        TStreamableClass object;
        EXPECT_EQ(SpeicherManager().GlobalAllocCounter, before + 1);
    }
    EXPECT_EQ(SpeicherManager().GlobalAllocCounter, before);
}

// ---- a name published by a class and its ancestor ------------------------------------------------

TEST_F(StreamableClassTest, ANamePublishedTwiceKeepsBothValuesApart) {
    TSwitchTimer timer;
    // The two values are opposite, so mixing up the properties would show. In the block the
    // ancestor's 0 comes before Interval (E8030000, or 1000) and the timer's own 1 after it.
    timer.SetEnabled(false);
    timer.SetTimerEnabled(true);
    // Integer1, the ancestor's Enabled, Interval, the timer's own Enabled.
    EXPECT_EQ(saved(timer), Hex("14000000 00000000 00000000 E8030000 01000000"));

    TSwitchTimer loaded;
    bool isReadOnly = false;
    ASSERT_TRUE(loadBlock(loaded, saved(timer), isReadOnly));
    EXPECT_FALSE(loaded.Enabled());
    EXPECT_TRUE(loaded.TimerEnabled());

    TSwitchTimer copy;
    // Copying must keep the two apart as well, although they share one name.
    copy.Assign(&timer);
    EXPECT_FALSE(copy.Enabled());
    EXPECT_TRUE(copy.TimerEnabled());

    // By name the most derived one answers.
    const TPropInfo* byName = FindPropInfo(&TSwitchTimer::staticMetaObject, u"enabled");
    ASSERT_NE(byName, nullptr);
    // A result of 1 is the timer's own value; the ancestor's Enabled would give 0. The lookup
    // ignores case.
    EXPECT_EQ(GetOrdProp(&timer, *byName), 1);
    EXPECT_TRUE(reports.Reports().empty());
}
