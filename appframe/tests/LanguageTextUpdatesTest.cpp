/*
 * Checks how text files in the languages folder update word lists. A file lies at
 * <language>/<list>.txt, and a line holds number, text, description, UnVisible and CanUnVisible,
 * separated by bars. CheckUpdates applies the files to a list in memory, creates languages that
 * are missing, fills gaps, saves the list and may move used files aside. LoadLanguage joins this
 * with reading the saved .Lan file, so several tests run the two in turn to see what survives. The
 * first language of a list is the reference from which the others are filled up.
 */
#include "FakeClock.h"
#include "Languages.h"
#include "TestHelpers.h"
#include "WordLists.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// A languages folder in a temporary place, with text updates written into it.
class LanguageFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir, so it must be declared after it. The folder itself does not exist until a
    // test writes into it or creates it.
    QString folder = dir.path() + QStringLiteral("/Languages");

    // Writes <folder>/<language>/<list>.txt as UTF-8 with a signature.
    QString writeUpdate(const QString& language, const QString& list, const QString& text) {
        return writeUpdateBytes(language, list, "\xEF\xBB\xBF" + text.toUtf8());
    }
    // Creates the folders on the way and returns the full name, so a test can check later whether
    // the file was moved.
    QString writeUpdateBytes(const QString& language, const QString& list, const QByteArray& bytes) {
        QDir().mkpath(folder + u'/' + language);
        const QString fileName = folder + u'/' + language + u'/' + list + QStringLiteral(".txt");
        WriteFileBytes(fileName, bytes);
        return fileName;
    }
    // A list with a first language German of Count words "w0", "w1", ...
    void addLanguage(TLanguages& list, const QString& name, int count) {
        // A text is the first letter of the language's name and the position: German gives "G0",
        // "G1", English "E0". This lets a test tell from a word which language it came from. IDs
        // equal positions.
        TLanguage& language = list.Add();
        language.SetName(name);
        for (int i = 0; i < count; ++i) {
            TWordItem& word = language.WordItems().Add();
            word.SetID(i);
            word.SetText(name.left(1) + QString::number(i));
        }
        // Only the first language becomes active; languages added later leave the choice alone.
        if (list.Count() == 1)
            list.SetActiveLanguageGUID(language.GUID());
    }
};

// The lines end in a line feed, in both characters and in a lone carriage return, and all three
// must split. The highest number is 7, so the language gets 8 words. The numbers 1 to 4 have no
// line and become fill words, which take a place but count as having no text.
TEST_F(LanguageFolder, MarkersBecomeLineBreaksAndBars) {
    writeUpdate(QStringLiteral("German"), QStringLiteral("Library"),
                QStringLiteral("5|Zeile 1#>Zeile 2|Hinweis\n6|a¦b\r\n7|nur Text\rkeine Zahl|Null"));
    TLanguages list(nullptr, folder);
    list.CheckUpdates(folder, QStringLiteral("Library"), true);
    ASSERT_EQ(list.Count(), 1);
    const TWordItems& words = list.Items(0).WordItems();
    ASSERT_EQ(words.Count(), 8);
    EXPECT_EQ(words.Items(5).Text(), QStringLiteral("Zeile 1\r\nZeile 2"));
    EXPECT_EQ(words.Items(5).Beschreibung(), QStringLiteral("Hinweis"));
    EXPECT_EQ(words.Items(6).Text(), QStringLiteral("a|b"));
    EXPECT_EQ(words.Items(7).Text(), QStringLiteral("nur Text"));
    EXPECT_EQ(words.Items(7).Beschreibung(), QString()) << "missing fields are empty";
    EXPECT_EQ(words.Items(0).Text(), QStringLiteral("Null"))
        << "a number field that is no number counts as 0";
    EXPECT_EQ(words.Items(3).Text(), AutofillText);
    EXPECT_EQ(words.Items(3).ID(), 3);
    EXPECT_EQ(list.Gw(3), LanguageErrorText) << "a gap has no text";
    EXPECT_EQ(list.Gw(6), QStringLiteral("a|b"));
}

// A file without a signature is read as Windows-1252. The byte string is split after the bar
// marker because a hex escape takes in every hex digit that follows, and the "b" after it is one.
TEST_F(LanguageFolder, AnsiAndUtf16FilesAreRead) {
    // Windows-1252 without a signature: 0xA6 is the bar marker, 0xFC is ü.
    writeUpdateBytes(QStringLiteral("German"), QStringLiteral("Application"),
                     QByteArray("0|f\xFCr a\xA6"
                                "b|d"));
    // The signature FF FE announces UTF-16 with the low byte first, so the loop below appends each
    // character in that order.
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : QStringLiteral("0|Grüße|x"))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    writeUpdateBytes(QStringLiteral("English"), QStringLiteral("Application"), utf16);
    TLanguages list(nullptr, folder);
    list.CheckUpdates(folder, QStringLiteral("Application"), false);
    ASSERT_EQ(list.Count(), 2);
    // German was written first, but folders are taken by name, so English comes first.
    EXPECT_EQ(list.Items(0).Name(), QStringLiteral("English"));
    EXPECT_EQ(list.Items(0).WordItems().Items(0).Text(), QStringLiteral("Grüße"));
    EXPECT_EQ(list.Items(1).WordItems().Items(0).Text(), QStringLiteral("für a|b"));
}

// A word's number is also its position, so a line for 40 in a language with 30 words needs 30 to
// 39 filled first. That makes 41 words. Fill words carry the autofill text in both text and
// description, which is how Gw tells them from real words.
TEST_F(LanguageFolder, AutofillExtendsTheLanguageUpToTheNumber) {
    TLanguages list(nullptr, folder);
    addLanguage(list, QStringLiteral("German"), 30);
    writeUpdate(QStringLiteral("German"), QStringLiteral("Library"),
                QStringLiteral("40|Vierzig|Knopf|1|1\n"));
    list.CheckUpdates(folder, QStringLiteral("Library"), true);
    const TWordItems& words = list.Items(0).WordItems();
    ASSERT_EQ(words.Count(), 41);
    for (int i = 30; i < 40; ++i) {
        EXPECT_EQ(words.Items(i).ID(), i);
        EXPECT_EQ(words.Items(i).Text(), AutofillText);
        EXPECT_EQ(words.Items(i).Beschreibung(), AutofillText);
        EXPECT_FALSE(words.Items(i).UnVisible());
    }
    EXPECT_EQ(words.Items(40).Text(), QStringLiteral("Vierzig"));
    EXPECT_EQ(words.Items(40).Beschreibung(), QStringLiteral("Knopf"));
    EXPECT_TRUE(words.Items(40).UnVisible()) << "flags of a newly created word come from the line";
    EXPECT_TRUE(words.Items(40).CanUnVisible());

    // The German file stayed in place after the first run, so this overwrites it. The line for 40
    // asks for flags 0 and the one for 1 asks for flags 1. Neither takes effect because both words
    // exist by now; only text and description are replaced.
    writeUpdate(QStringLiteral("German"), QStringLiteral("Library"),
                QStringLiteral("40|Neu|Knopf|0|0\n1|eins|x|1|1"));
    list.CheckUpdates(folder, QStringLiteral("Library"), true);
    EXPECT_EQ(words.Items(40).Text(), QStringLiteral("Neu"));
    EXPECT_TRUE(words.Items(40).UnVisible()) << "an existing word keeps its flags";
    EXPECT_FALSE(words.Items(1).UnVisible());
}

// The line for 5 makes German grow from 3 to 6 words, with fill words at 3 and 4. English has
// words 0 to 2 and gets the positions 3 to 5 as German has them, untranslated text included.
// French already has 0 to 4 and gets only 5, so its own "F4" is not replaced by German's fill
// word.
TEST_F(LanguageFolder, NewWordsOfTheReferenceLanguageReachTheOthers) {
    TLanguages list(nullptr, folder);
    addLanguage(list, QStringLiteral("German"), 3);
    addLanguage(list, QStringLiteral("English"), 3);
    addLanguage(list, QStringLiteral("French"), 5);
    list.Items(2).WordItems().Items(4).SetCanUnVisible(true);
    writeUpdate(QStringLiteral("German"), QStringLiteral("Library"), QStringLiteral("5|fünf|Zahl|0|1"));
    list.CheckUpdates(folder, QStringLiteral("Library"), true);
    const TWordItems& english = list.Items(1).WordItems();
    ASSERT_EQ(english.Count(), 6);
    EXPECT_EQ(english.Items(2).Text(), QStringLiteral("E2")) << "its own words stay";
    EXPECT_EQ(english.Items(3).Text(), AutofillText);
    EXPECT_EQ(english.Items(5).Text(), QStringLiteral("fünf"));
    EXPECT_EQ(english.Items(5).ID(), 5);
    EXPECT_TRUE(english.Items(5).CanUnVisible());
    const TWordItems& french = list.Items(2).WordItems();
    ASSERT_EQ(french.Count(), 6);
    EXPECT_EQ(french.Items(4).Text(), QStringLiteral("F4"));
    EXPECT_EQ(french.Items(5).Text(), QStringLiteral("fünf"));
}

// A language that is created by an update starts as a copy of the reference language's words, and
// the lines of the file go over them. With German at G0, G1, G2 and a line for 1, English ends up
// as G0, one, G2. The result has to be saved before it is worth anything, since the text file is
// no longer in its place for the next start.
TEST_F(LanguageFolder, AnUpdateForANewLanguageCreatesItAndMovesAside) {
    // A fixed time makes the creation and edit dates exact values. The clock is declared before
    // the object that installs it, so it outlives its use.
    const TFakeClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    const ScopedClock useClock(clock);
    // The expectations below hold for an ordinary machine, so the test stops here on one that
    // counts as a developer's.
    ASSERT_FALSE(IsDeveloperMachine());
    TLanguages list(nullptr, folder);
    addLanguage(list, QStringLiteral("German"), 3);
    const QString file =
        writeUpdate(QStringLiteral("English"), QStringLiteral("Library"), QStringLiteral("1|one|"));
    list.CheckUpdates(folder, QStringLiteral("Library"), true);

    ASSERT_EQ(list.Count(), 2);
    const TLanguage& english = list.Items(1);
    EXPECT_EQ(english.Name(), QStringLiteral("English"));
    EXPECT_EQ(english.Verfasser(), QStringLiteral("Automatic Import"));
    EXPECT_TRUE(english.CanEdit());
    EXPECT_TRUE(english.CanDelete());
    // Both dates come from the clock in use and are equal for a language just created.
    EXPECT_EQ(english.Created(), ToDateTime(clock.Now()));
    EXPECT_EQ(english.LastEdit(), ToDateTime(clock.Now()));
    EXPECT_EQ(english.GUID().size(), 32);
    EXPECT_NE(english.GUID(), list.Items(0).GUID());
    ASSERT_EQ(english.WordItems().Count(), 3) << "the reference language's words";
    EXPECT_EQ(english.WordItems().Items(0).Text(), QStringLiteral("G0"));
    EXPECT_EQ(english.WordItems().Items(1).Text(), QStringLiteral("one"));
    // Adding a language must not switch the one the user has active.
    EXPECT_EQ(list.Gw(1), QStringLiteral("G1")) << "German stays active";

    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/English/Recycle/Library.txt")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Library.Lan"))) << "the changed list is saved";

    // Reading the file into a second list proves that it was written after the update was applied,
    // not before.
    TLanguages reloaded(nullptr, folder);
    ASSERT_TRUE(reloaded.LoadFromFile(reloaded.GetDefaultLanguageFileName(QStringLiteral("Library"))));
    ASSERT_EQ(reloaded.Count(), 2);
    EXPECT_EQ(reloaded.Items(1).WordItems().Items(1).Text(), QStringLiteral("one"));
}

// A is taken first and, with no language there yet, becomes both active and the reference. The
// language b is then filled from it: its file has only word 0, so word 1 is A's "ay1".
TEST_F(LanguageFolder, TheFirstLanguageImportedBecomesActive) {
    writeUpdate(QStringLiteral("b"), QStringLiteral("Printer"), QStringLiteral("0|bee"));
    writeUpdate(QStringLiteral("A"), QStringLiteral("Printer"), QStringLiteral("0|ay\n1|ay1"));
    TLanguages list(nullptr, folder);
    list.CheckUpdates(folder, QStringLiteral("Printer"), false);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).Name(), QStringLiteral("A")) << "folders in order without regard to case";
    EXPECT_EQ(list.ActiveLanguageGUID(), list.Items(0).GUID());
    EXPECT_EQ(list.Gw(0), QStringLiteral("ay"));
    EXPECT_EQ(list.Items(1).WordItems().Items(1).Text(), QStringLiteral("ay1"));
}

// A German file is left where it is even with moving switched on, whatever the case of its folder
// name. For another language the argument alone decides here.
TEST_F(LanguageFolder, GermanUpdatesAndUnmovedOnesStayInPlace) {
    struct Case {
        const char* folderName;
        bool moveFiles;
    };
    for (const Case& c : {Case{"GERMAN", true}, Case{"German", true}, Case{"English", false}}) {
        SCOPED_TRACE(c.folderName);
        const QString file = writeUpdate(QString::fromLatin1(c.folderName), QStringLiteral("Library"),
                                         QStringLiteral("0|null"));
        TLanguages list(nullptr, folder);
        list.CheckUpdates(folder, QStringLiteral("Library"), c.moveFiles);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Gw(0), QStringLiteral("null"));
        EXPECT_TRUE(QFileInfo::exists(file));
        // Clears the update and the list file, so that the next case finds nothing but its own
        // update.
        QDir(folder).removeRecursively();
    }
}

// The export replaces a bar in a text by a thorn, since a bar separates the fields. The import
// turns only the broken bar back into a bar, so the thorn stays and the round trip changes the
// text.
TEST_F(LanguageFolder, ExportedBarsComeBackAsThorn) {
    TLanguages list(nullptr, folder);
    addLanguage(list, QStringLiteral("German"), 1);
    list.Items(0).WordItems().Items(0).SetText(QStringLiteral("a|b"));
    writeUpdate(QStringLiteral("German"), QStringLiteral("Library"), list.Items(0).WordItems().Text());
    TLanguages imported(nullptr, folder);
    imported.CheckUpdates(folder, QStringLiteral("Library"), true);
    EXPECT_EQ(imported.Gw(0), QStringLiteral("aþb"));
}

// A number is also a position, so an accepted 2000000000 would mean filling up to it. Lines with
// such a number, a negative one or 100000 are dropped without ending the import: the last line
// still arrives and gives 3 words, two of them filled.
TEST_F(LanguageFolder, NumbersOutsideTheWordRangeAreSkipped) {
    writeUpdate(QStringLiteral("German"), QStringLiteral("Library"),
                QStringLiteral("2000000000|riesig\n-3|negativ\n100000|zu groß\n2|gut"));
    TLanguages list(nullptr, folder);
    list.CheckUpdates(folder, QStringLiteral("Library"), true);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).WordItems().Count(), 3);
    EXPECT_EQ(list.Gw(2), QStringLiteral("gut"));
}

TEST_F(LanguageFolder, AnUpdateNeverOverwritesANewerLanFile) {
    // A list file of version 2: the bare header, enough for this program to stop reading.
    QByteArray newer(100, '\0');
    // An empty active GUID, which is just a length of 0, puts the version right behind it at
    // offset 104. The bytes after it stand for content this program cannot read.
    newer += QByteArray::fromHex("00000000") + QByteArray::fromHex("02000000");
    newer += QByteArray(2000, 'x');
    QDir().mkpath(folder);
    WriteFileBytes(folder + QStringLiteral("/Library.Lan"), newer);
    writeUpdate(QStringLiteral("German"), QStringLiteral("Library"), QStringLiteral("0|null"));
    // The refused file yields no languages, so German is created from the update in memory. Saving
    // must then be refused, as this list has none of the newer file's content.
    const auto list = LoadLanguage(nullptr, folder, QStringLiteral("Library"));
    EXPECT_EQ(list->Gw(0), QStringLiteral("null")) << "the update still serves this run";
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/Library.Lan")), newer);
}

// The German text file is not moved aside, so it is applied again at every start. The second load
// therefore meets words that already exist, and those keep their flags.
TEST_F(LanguageFolder, LoadLanguageBuildsTheListFileAndReadsItAgain) {
    writeUpdate(QStringLiteral("German"), QStringLiteral("Application"), QStringLiteral("0|null\n1|eins"));
    {
        const auto list = LoadLanguage(nullptr, folder, QStringLiteral("Application"));
        EXPECT_EQ(list->BibliothekenName(), QStringLiteral("Application"));
        EXPECT_EQ(list->Gw(1), QStringLiteral("eins"));
        // Word 1 is hidden by the user's choice, not by the update, whose lines carry no flags.
        // The save that follows is what brings the choice to the second load.
        list->Items(0).WordItems().Items(1).SetCanUnVisible(true);
        list->SetVisibleMessage(1, false);
        ASSERT_TRUE(list->SaveToFile(list->GetDefaultLanguageFileName(QStringLiteral("Application"))));
    }
    const auto again = LoadLanguage(nullptr, folder, QStringLiteral("Application"));
    ASSERT_EQ(again->Count(), 1) << "the German update goes into the loaded German";
    EXPECT_FALSE(again->WantVisibleMessage(1)) << "the user's choice survives the update";
    EXPECT_EQ(again->Gw(1), QStringLiteral("eins"));
}

TEST_F(LanguageFolder, ALanguageReadsAWordFile) {
    TLanguages list(nullptr, folder);
    // Starts without words, so that the number of words below comes from the file alone.
    addLanguage(list, QStringLiteral("German"), 0);
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/words.txt");
    WriteFileBytes(file, "0|null|n\n7|eins#>zwei|e\n2|zwei|z\n");
    // In the first language the lines are appended in file order and the number becomes only the
    // ID. The line for 7 therefore sits at position 1, and no gap is filled.
    ASSERT_TRUE(list.Items(0).LoadFromFile(file));
    const TWordItems& german = list.Items(0).WordItems();
    ASSERT_EQ(german.Count(), 3) << "the first language appends its lines";
    EXPECT_EQ(german.Items(1).ID(), 7);
    EXPECT_EQ(german.Items(1).Text(), QStringLiteral("eins\r\nzwei"));

    // For a later language the first one sets the limit. It has 3 words, so the fourth line
    // "three" is dropped, and the words at 3 and 4 stay as they were.
    TLanguage& english = list.Add();
    for (int i = 0; i < 5; ++i)
        english.WordItems().Add().SetText(QStringLiteral("old%1").arg(i));
    WriteFileBytes(file, "0|zero\n1|one\n2|two\n3|three\n");
    ASSERT_TRUE(english.LoadFromFile(file));
    const TWordItems& words = english.WordItems();
    ASSERT_EQ(words.Count(), 5) << "cut to the first language's count, own words beyond kept";
    EXPECT_EQ(words.Items(2).Text(), QStringLiteral("two"));
    EXPECT_EQ(words.Items(3).Text(), QStringLiteral("old3"));

    // With one line against 3 words in the first language, positions 1 and 2 are copied from
    // German.
    TLanguage& french = list.Add();
    WriteFileBytes(file, "0|zéro\n");
    ASSERT_TRUE(french.LoadFromFile(file));
    ASSERT_EQ(french.WordItems().Count(), 3) << "filled up from the first language";
    EXPECT_EQ(french.WordItems().Items(2).Text(), QStringLiteral("zwei"));
    EXPECT_FALSE(french.LoadFromFile(folder + QStringLiteral("/missing.txt")));
}

TEST(LoadLanguageDeathTest, NoWordsAtAllEndsTheProgramWithAMessageAndFailure) {
    // The threadsafe style starts the test program anew for the child process, which then runs
    // only this test. The child is expected to end with code 1 and to print a message matching the
    // pattern, with list name and file name in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The folder belongs to the process that ends: a static goes with its end, a local would stay.
    EXPECT_EXIT(
        {
            static QTemporaryDir dir;
            LoadLanguage(nullptr, dir.path() + QStringLiteral("/Languages"), QStringLiteral("InterRun"));
        },
        ::testing::ExitedWithCode(1), "Wortliste \"InterRun\" konnte nicht geladen werden.*InterRun.Lan");
}

} // namespace
