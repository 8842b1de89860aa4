/*
 * Checks the binary list file that TLanguages writes, reads back and refuses, down to the single
 * byte. One hand-written byte array is the reference. fillMinimalList builds the same list through
 * setters, while saved and loadBytes run a list through a memory buffer, so the tests can compare
 * both sides or patch the bytes before loading. The patching tests reach fields by fixed offsets
 * into that array, so a field that changes its length there moves their targets. Other tests cover
 * saves that must be refused or that fail, where the file on disk or the Changed flag has to stay
 * as it was.
 */
#include "Languages.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "runtime/ProtocolManager.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

QByteArray zeros(int n) {
    return QByteArray(n, '\0');
}

// The minimal list below, written by hand from the format table.
QByteArray goldenMinimalList() {
    // Numbers and string lengths take four bytes with the low byte first, flags take one byte and
    // dates an eight-byte double. A string is its length followed by its bytes, without a
    // terminator. Offsets the tests below rely on: active GUID length at 100, version at 106,
    // language count at 110, the language's GUID length at 124, word count at 153.
    return zeros(100)                                    // reserved
           + QByteArray::fromHex("02000000") + "G1"      // ActiveLanguageGUID
           + QByteArray::fromHex("01000000")             // Version
           + QByteArray::fromHex("01000000")             // one language
           + QByteArray::fromHex("06000000") + "German"  // Name
           + QByteArray::fromHex("02000000") + "G1"      // GUID
           + QByteArray::fromHex("01")                   // CanEdit
           + QByteArray::fromHex("00")                   // CanDelete
           + QByteArray::fromHex("0000000010f9e540")     // LastEdit 45000.5
           + QByteArray::fromHex("01000000c4")           // Verfasser "Ä" in Windows-1252
           + QByteArray::fromHex("0000000000f9e540")     // Created 45000.0
           + QByteArray::fromHex("01000000")             // one word
           + QByteArray::fromHex("00000000")             // ID
           + QByteArray::fromHex("02000000") + "Ja"      // Text
           + QByteArray::fromHex("00000000")             // Beschreibung, empty
           + QByteArray::fromHex("00")                   // UnVisible
           + QByteArray::fromHex("01")                   // CanUnVisible
           + zeros(18)                                   // word reserved
           + zeros(100)                                  // words reserved
           + QByteArray::fromHex("03000000")             // ImageIndex
           + zeros(96)                                   // language reserved
           + zeros(8)                                    // unused double
           + QByteArray::fromHex("00000000e8efe540")     // LastGermanFileImport 44927.25
           + QByteArray::fromHex("07000000") + "Library" // BibliothekenName
           + zeros(980);                                 // reserved
}

// Sets only what differs from a fresh object. CanDelete, the word's ID, its description and
// UnVisible are left alone and must come out as the zero bytes of the golden list. LastEdit is set
// before the author and Created, so the golden comparison also needs later setters to leave it
// untouched.
void fillMinimalList(TLanguages& list) {
    TLanguage& german = list.Add();
    german.SetName(QStringLiteral("German"));
    german.SetGUID(QStringLiteral("G1"));
    german.SetCanEdit(true);
    german.SetLastEdit(45000.5);
    german.SetVerfasser(QStringLiteral("Ä"));
    german.SetCreated(45000.0);
    german.SetImageIndex(3);
    TWordItem& word = german.WordItems().Add();
    word.SetText(QStringLiteral("Ja"));
    word.SetCanUnVisible(true);
    list.SetActiveLanguageGUID(QStringLiteral("G1"));
    list.SetLastGermanFileImport(44927.25);
    list.SetBibliothekenName(QStringLiteral("Library"));
}

// A failed save is recorded as a test failure, but the bytes written so far are still returned.
// The list is not const because saving clears its Changed flag, so a check of Changed after
// loading has to come before this call.
QByteArray saved(TLanguages& list) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(list.SaveToStream(buffer));
    return bytes;
}

// The bytes are taken by value because QBuffer needs a modifiable array; the caller's copy stays
// as it was.
bool loadBytes(TLanguages& list, QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return list.LoadFromStream(buffer);
}

TEST(LanguageFile, AMinimalListIsWrittenAsTheFormatTableSays) {
    TLanguages list(nullptr, QString());
    fillMinimalList(list);
    // Compared as hex so that a mismatch prints readable digits instead of raw binary. The call to
    // saved also has to come before the Changed check below.
    EXPECT_EQ(saved(list).toHex(), goldenMinimalList().toHex());
    EXPECT_FALSE(list.Changed()) << "saving clears Changed";
}

// Reading and writing are tied together here: a field that is read wrongly but written back the
// same way would pass the byte comparison, so the single values are checked as well.
TEST(LanguageFile, TheGoldenFileReadsBackAndWritesByteIdentical) {
    TLanguages list(nullptr, QString());
    ASSERT_TRUE(loadBytes(list, goldenMinimalList()));
    ASSERT_EQ(list.Count(), 1);
    const TLanguage& german = list.Items(0);
    EXPECT_EQ(german.Name(), QStringLiteral("German"));
    EXPECT_EQ(german.GUID(), QStringLiteral("G1"));
    EXPECT_TRUE(german.CanEdit());
    EXPECT_FALSE(german.CanDelete());
    EXPECT_EQ(german.LastEdit(), 45000.5);
    EXPECT_EQ(german.Verfasser(), QStringLiteral("Ä"));
    EXPECT_EQ(german.Created(), 45000.0);
    EXPECT_EQ(german.ImageIndex(), 3);
    ASSERT_EQ(german.WordItems().Count(), 1);
    EXPECT_EQ(german.WordItems().Items(0).Text(), QStringLiteral("Ja"));
    EXPECT_TRUE(german.WordItems().Items(0).CanUnVisible());
    EXPECT_EQ(list.ActiveLanguageGUID(), QStringLiteral("G1"));
    EXPECT_EQ(list.LastGermanFileImport(), 44927.25);
    EXPECT_EQ(list.BibliothekenName(), QStringLiteral("Library"));
    // Loading goes through the same object that setters mark as changed, yet must leave it
    // unchanged. This has to be checked before the save on the next line, which clears the flag
    // itself.
    EXPECT_FALSE(list.Changed());
    EXPECT_EQ(saved(list), goldenMinimalList());
}

TEST(LanguageFile, ABiggerListSurvivesFileAndStringForms) {
    QTemporaryDir dir;
    TLanguages list(nullptr, dir.path());
    fillMinimalList(list);
    TLanguage& english = list.Add();
    english.SetName(QStringLiteral("English"));
    english.SetCanDelete(true);
    for (int i = 0; i < 5; ++i) {
        TWordItem& word = english.WordItems().Add();
        word.SetID(i);
        // The text holds a line break, a bar, a euro sign and an umlaut. Strings are stored in
        // Windows-1252, which has a byte for both special characters, so nothing is lost on the
        // way.
        word.SetText(QStringLiteral("line %1\r\nsecond | € ü").arg(i));
        word.SetBeschreibung(QStringLiteral("where %1").arg(i));
        word.SetUnVisible(i % 2 == 1);
    }
    // Makes the second language active, so that index 1 after loading proves the GUID was looked
    // up and not just left at the first language.
    list.SetActiveLanguageGUID(english.GUID());
    const QByteArray original = saved(list);

    const QString fileName = dir.filePath(QStringLiteral("Library.Lan"));
    // The list was saved to a buffer just before and has no pending changes, but saving to a file
    // must still write it in full.
    ASSERT_TRUE(list.SaveToFile(fileName));
    EXPECT_EQ(ReadFileBytes(fileName), original);
    TLanguages fromFile(nullptr, dir.path());
    ASSERT_TRUE(fromFile.LoadFromFile(dir.filePath(QStringLiteral("library.lan")))) << "names as on Windows";
    EXPECT_EQ(fromFile.ActiveLanguageIndex(), 1);
    EXPECT_EQ(fromFile.Gw(3), QStringLiteral("line 3\r\nsecond | € ü"));
    EXPECT_EQ(saved(fromFile), original);

    const QString packed = list.SaveToString();
    // Two file bytes share one UTF-16 character, and an odd last byte takes a character of its
    // own: 1398 bytes give 699 characters, 1399 would give 700.
    EXPECT_EQ(packed.size(), (original.size() + 1) / 2);
    // The file starts with 100 zero bytes, so the packed string starts with null characters. It
    // has to be handled by its length, never as null-terminated text.
    EXPECT_EQ(packed[0].unicode(), 0) << "reserved bytes";
    TLanguages fromString(nullptr, QString());
    ASSERT_TRUE(fromString.LoadFromString(packed));
    EXPECT_EQ(saved(fromString), original);
    EXPECT_FALSE(fromString.LoadFromString(QString()));
}

TEST(LanguageFile, LoadingAppendsToTheLanguagesThere) {
    TLanguages list(nullptr, QString());
    list.Add().SetName(QStringLiteral("Vorher"));
    ASSERT_TRUE(loadBytes(list, goldenMinimalList()));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).Name(), QStringLiteral("Vorher"));
    EXPECT_EQ(list.Items(1).Name(), QStringLiteral("German"));
}

TEST(LanguageFile, AnEmptyGUIDGetsANewOne) {
    QByteArray bytes = goldenMinimalList();
    // The language's GUID "G1" (count 2) becomes an empty string (count 0, then the two bytes are
    // gone); the list's GUID stays.
    const int at = 100 + 4 + 2 + 4 + 4 + 4 + 6;
    // Offset 124 is the GUID's length field. Its four bytes and the two of "G1" give way to a zero
    // length, so the file gets two bytes shorter and what follows moves up.
    bytes.replace(at, 6, QByteArray::fromHex("00000000"));
    TLanguages list(nullptr, QString());
    ASSERT_TRUE(loadBytes(list, bytes));
    EXPECT_EQ(list.Items(0).GUID().size(), 32);
}

TEST(LanguageFile, ANewerVersionLoadsNoLanguageAndIsNeverOverwritten) {
    QTemporaryDir dir;
    QByteArray newer = goldenMinimalList();
    // The version is stored low byte first at offset 106, so changing this one byte turns 1 into
    // 2.
    newer[104 + 2] = 2; // Version
    const QString fileName = dir.filePath(QStringLiteral("Application.Lan"));
    WriteFileBytes(fileName, newer);

    TLanguages list(nullptr, dir.path());
    // Loading reports failure, but the header fields that come before the languages are taken
    // over. The version kept in the list is what later saves go by.
    EXPECT_FALSE(list.LoadFromFile(fileName));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ActiveLanguageGUID(), QStringLiteral("G1"));
    EXPECT_EQ(list.Version(), 2);

    // Even with words from elsewhere, saving would drop the newer file's languages.
    TReportRecorder reports;
    // With a word in the list, the refusal below cannot come from the check for an empty word
    // list, so it has to come from the version.
    list.Add().WordItems().Add().SetText(QStringLiteral("neu"));
    EXPECT_FALSE(list.SaveToFile(fileName));
    EXPECT_EQ(ReadFileBytes(fileName), newer);
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("neueren Programmversion")));
    // The string form has no return flag, so an empty string stands for the refusal.
    EXPECT_TRUE(list.SaveToString().isEmpty());
}

TEST(LanguageFile, AnEmptyListNeverReplacesAFile) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Library.Lan"));
    WriteFileBytes(fileName, goldenMinimalList());
    TReportRecorder reports;
    // Two languages without words count as empty just as no language does: the number of words
    // decides, not the number of languages.
    for (int languages : {0, 2}) {
        TLanguages list(nullptr, dir.path());
        for (int i = 0; i < languages; ++i)
            list.Add();
        EXPECT_FALSE(list.SaveToFile(fileName)) << languages << " languages without words";
        EXPECT_EQ(ReadFileBytes(fileName), goldenMinimalList());
    }
    // The recorder outlives both rounds, so this asks for the message at least once, not once per
    // round.
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Wortliste ist leer")));
}

TEST(LanguageFile, AFailedWriteKeepsTheChangesUnsaved) {
    TReportRecorder reports;
    TLanguages list(nullptr, QString());
    fillMinimalList(list);
    // Without pending changes at the start, the check after the failed save would prove nothing.
    ASSERT_TRUE(list.Changed());
    EXPECT_FALSE(list.SaveToFile(QStringLiteral("/nonexistent/folder/Library.Lan")));
    EXPECT_TRUE(list.Changed());
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("/nonexistent/folder/Library.Lan")));
}

TEST(LanguageFile, AMissingFileLoadsNothing) {
    TLanguages list(nullptr, QString());
    EXPECT_FALSE(list.LoadFromFile(QStringLiteral("/nonexistent/Application.Lan")));
    EXPECT_EQ(list.Count(), 0);
}

// A count or length is read before the data it describes, so a damaged one must be noticed when
// the file runs out, without reserving room for it first. The three patched fields are set to
// 2147483647, the largest signed 32-bit value.
TEST(LanguageFile, DamagedFilesFailWithoutHarm) {
    const QByteArray golden = goldenMinimalList();
    struct Damage {
        const char* name;
        QByteArray bytes;
    };
    QByteArray hugeWords = golden;
    // The sum is 153, the word count of the only language: it adds up the fields before it, with 5
    // for the author's length and its single byte.
    hugeWords.replace(100 + 4 + 2 + 4 + 4 + 4 + 6 + 4 + 2 + 1 + 1 + 8 + 5 + 8, 4,
                      QByteArray::fromHex("ffffff7f"));
    QByteArray hugeLanguages = golden;
    hugeLanguages.replace(110, 4, QByteArray::fromHex("ffffff7f"));
    QByteArray hugeString = golden;
    hugeString.replace(100, 4, QByteArray::fromHex("ffffff7f"));
    // The cut at 190 loses just the last of the word's 18 reserved bytes, which sits at index 190.
    // The cut before the tail loses one reserved byte at the very end, so a file whose values are
    // all there still fails.
    const Damage damages[] = {
        {"empty", QByteArray()},
        {"cut in the reserved head", golden.left(50)},
        {"cut inside the word", golden.left(190)},
        {"cut before the tail", golden.left(golden.size() - 1)},
        {"word count beyond the file", hugeWords},
        {"language count beyond the file", hugeLanguages},
        {"string length beyond the file", hugeString},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        TLanguages list(nullptr, QString());
        EXPECT_FALSE(loadBytes(list, damage.bytes));
        // The language being read when the data ends may stay in the list, but a claimed count
        // must not fill it with empty entries. The next line asks the same of the words and looks
        // at a language only if there is one.
        EXPECT_LE(list.Count(), 1);
        EXPECT_LE(list.Count() ? list.Items(0).WordItems().Count() : 0, 1);
    }
}

} // namespace
