// The keyword list, the shipped keyword file and the loader that sets the keyword values.

#include "interpreter/InterCommands.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "interpreter/Keywords.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <functional>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Breaks the build as soon as the enumeration grows or shrinks; the counts and hashes in the first
// test then have to change together with the data files.
static_assert(KeywordCount == 2079);

QByteArray Sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Reads from the source tree, not from the copy the build puts beside the program.
QByteArray DataFile(const char* name) {
    return ReadFileBytes(QStringLiteral(KORVANTA_SOURCE_DIR "/script/data/") + QString::fromLatin1(name));
}

TEST(KeywordList, IsThePublishedListOf2079Keywords) {
    const QByteArray keywords = DataFile("Keywords.txt");
    // Counts line feeds, so the last keyword needs one too. The hash below pins the exact bytes: a
    // changed order or converted line ends fail there even though the count stays right.
    EXPECT_EQ(keywords.count('\n'), 2079);
    EXPECT_EQ(Sha256Hex(keywords), "fa3ba3e5d48f672e1893e95ca78d06b6a9aff40c46fec73cb52903fd321035c7");
    const QByteArray keptCase = DataFile("KeptCaseKeywords.txt");
    EXPECT_EQ(keptCase.count('\n'), 80);
    EXPECT_EQ(Sha256Hex(keptCase), "4f69c13eb47b8c82b2b6e83819220357bc56ca474bfad3ac093c508b0ee81bcc");

    // The generated enumeration follows the list.
    const QList<QByteArray> names = keywords.trimmed().split('\n');
    int keptCaseCount = 0;
    for (int i = 0; i < KeywordCount; ++i) {
        // Line i of the list must be enumerator i. The loop stops at the first difference, because
        // one missing keyword would shift all that follow.
        ASSERT_EQ(KeywordName(TKeyword(i)), QLatin1String(names[i]));
        keptCaseCount += IsKeptCaseKeyword(TKeyword(i));
    }
    EXPECT_EQ(keptCaseCount, 80);
    EXPECT_EQ(KeywordName(TKeyword::kw_selectcase), QLatin1String("selectcase"));
    EXPECT_TRUE(IsKeptCaseKeyword(TKeyword::kw_onclick));
    EXPECT_FALSE(IsKeptCaseKeyword(TKeyword::kw_abs));
}

// Not based on TScriptTest, which would load the shipped keywords beforehand. The list is shared
// by the whole process, so it is emptied before and after each test, and a test starts without
// entries.
class InterCommandsFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TScopedFakeScriptHost host;

    InterCommandsFile() { ResetInterCommands(); }
    ~InterCommandsFile() override { ResetInterCommands(); }

    // The bytes are written unchanged, so a row can choose its own encoding. Nothing is reset
    // here: a second call in the same test overwrites the file but adds to the entries already
    // loaded.
    bool Load(const QByteArray& bytes) {
        const QString file = dir.filePath(QStringLiteral("Commands.txt"));
        WriteFileBytes(file, bytes);
        return InterCommands().LoadTextFile(file);
    }
};

TEST_F(InterCommandsFile, TheShippedFileNamesEveryKeywordOnceWithoutAReport) {
    EXPECT_EQ(ReadFileBytes(QStringLiteral(KORVANTA_PROGRAM_DIR "/System/Commands.txt")),
              ReadFileBytes(ShippedCommandsFile()))
        << "the build puts it into the program's System folder";
    ASSERT_TRUE(InterCommands().LoadTextFile(ShippedCommandsFile()));
    EXPECT_TRUE(host->Messages.isEmpty()) << host->Messages.join(u'\n').toStdString();
    ASSERT_EQ(InterCommands().Count(), KeywordCount);
    // Entry i is compared with keyword i, so the shipped file must name the keywords in the order
    // of the enumeration, not merely all of them.
    for (int i = 0; i < KeywordCount; ++i) {
        const TKeyword keyword = TKeyword(i);
        const QString name = KeywordName(keyword);
        const TInterCommand* entry = InterCommands().GetItem(i);
        ASSERT_EQ(entry->Commmand(), name);
        if (keyword == TKeyword::kw_ihreprogrammzeilen) {
            // Written into fresh templates: a comment, so a new program runs.
            EXPECT_EQ(entry->UserCommmand(), QStringLiteral("| Ihre Programmzeilen"));
        } else if (IsKeptCaseKeyword(keyword)) {
            // The written word may differ from the keyword in upper and lower case only, and the
            // next check demands that it does differ.
            EXPECT_EQ(entry->UserCommmand().toLower(), name);
            EXPECT_NE(entry->UserCommmand(), name) << "kept-case keywords are written in camel case";
        } else {
            EXPECT_EQ(entry->UserCommmand(), name);
        }
        // This is the value scripts are compared with. A kept-case keyword takes its spelling from
        // the file, for example "OnClick"; any other takes the capitals of its own name, whatever
        // the file writes.
        EXPECT_EQ(KeywordValue(keyword), IsKeptCaseKeyword(keyword) ? entry->UserCommmand() : name.toUpper());
    }
    EXPECT_EQ(KeywordValue(TKeyword::kw_onbeforedeletecol), QStringLiteral("OnBeforeDeleteCol"));
    EXPECT_EQ(KeywordValue(TKeyword::kw_strgkey), QStringLiteral("StrgKey"));
    EXPECT_EQ(KeywordValue(TKeyword::kw_dc), QStringLiteral("DC"));
    // The text is matched against those values as it stands, so "OnClick" is found but "ONCLICK"
    // is not, while an ordinary keyword is found in capitals.
    EXPECT_EQ(KeywordOf(QStringLiteral("SELECTCASE")), TKeyword::kw_selectcase);
    EXPECT_EQ(KeywordOf(QStringLiteral("OnClick")), TKeyword::kw_onclick);
    EXPECT_EQ(KeywordOf(QStringLiteral("ONCLICK")), std::nullopt);
}

// One file content with the messages it must cause. The check runs while the entries of that row
// are still loaded.
struct TLoaderRow {
    const char* name;
    QByteArray bytes;
    QStringList messages;
    std::function<void()> check;
};

TEST_F(InterCommandsFile, LoaderRows) {
    // The loader's message is put together from pieces, each the keyword as read followed by this
    // text. The row with three bad lines therefore expects one message made of an empty keyword, "
    // abs" and "abs ", blanks included.
    const QString unknown = QStringLiteral(" ... ReadWordList... s unbekannt\r\n");
    // In the rows with a signature the literals are split after it, because the "a" of "abs" would
    // otherwise be read as another hex digit. The UTF-16 row gives its length of 16 bytes, since
    // its zero bytes would end the text early. In the row without a signature, E4 reads as "ä" and
    // 80 as "€".
    const TLoaderRow rows[] = {
        {"a keyword in capitals counts as the keyword",
         "ABS$abs\r\n",
         {},
         [] {
             // The entry keeps the keyword in small letters although the line wrote it in
             // capitals.
             EXPECT_EQ(KeywordValue(TKeyword::kw_abs), QStringLiteral("ABS"));
             EXPECT_EQ(InterCommands().GetItem(0)->Commmand(), QStringLiteral("abs"));
             EXPECT_EQ(GetUserCommand(QStringLiteral("abs")), QStringLiteral("abs"));
         }},
        {"another spelling changes the written word, not the recognised one",
         "abs$Betrag\r\n",
         {},
         [] {
             EXPECT_TRUE(IsKeyword(QStringLiteral("ABS"), TKeyword::kw_abs));
             EXPECT_EQ(KeywordOf(QStringLiteral("BETRAG")), std::nullopt);
             // The look-up of the written word ignores case, and the spelling "Betrag" is only for
             // writing: as the line above shows, it is not recognised as a keyword.
             EXPECT_EQ(GetUserCommand(QStringLiteral("ABS")), QStringLiteral("Betrag"));
         }},
        {"a kept-case keyword's value is its spelling",
         "onclick$OnClick\r\n",
         {},
         [] {
             EXPECT_EQ(KeywordValue(TKeyword::kw_onclick), QStringLiteral("OnClick"));
             EXPECT_FALSE(IsKeyword(QStringLiteral("ONCLICK"), TKeyword::kw_onclick));
         }},
        {"a kept-case keyword twice: the later value, the earlier spelling",
         "onclick$OnClick\r\nonclick$ONCLICK\r\n",
         {},
         [] {
             // The value is overwritten by each line, while the search for the written word stops
             // at the first entry, so the two disagree after a repeated line.
             EXPECT_EQ(KeywordValue(TKeyword::kw_onclick), QStringLiteral("ONCLICK"));
             EXPECT_EQ(GetUserCommand(QStringLiteral("onclick")), QStringLiteral("OnClick"));
         }},
        {"an empty line and blanks around the keyword are reported in one message",
         "\r\n abs$x\r\nabs $x\r\nif$if\r\n",
         {unknown + QStringLiteral(" abs") + unknown + QStringLiteral("abs ") + unknown},
         [] {
             // Blanks are not trimmed, so neither " abs" nor "abs " sets the keyword. The unknown
             // lines are still kept as entries, which makes four in all, and the valid line after
             // them is loaded.
             EXPECT_TRUE(KeywordValue(TKeyword::kw_abs).isEmpty());
             EXPECT_EQ(KeywordValue(TKeyword::kw_if), QStringLiteral("IF"));
             EXPECT_EQ(InterCommands().Count(), 4);
         }},
        {"the spelling ends at a second $",
         "abs$x$y\r\n",
         {},
         [] { EXPECT_EQ(GetUserCommand(QStringLiteral("abs")), QStringLiteral("x")); }},
        {"a line that begins with $ has an empty keyword",
         "$x\r\n",
         {unknown},
         [] { EXPECT_EQ(GetUserCommand(QString()), QStringLiteral("x")); }},
        {"a line without $ has an empty spelling",
         "abs\n",
         {},
         [] {
             // The whole line counts as the keyword here. Its value is still set, because that
             // comes from the keyword's name and not from the missing spelling.
             EXPECT_EQ(KeywordValue(TKeyword::kw_abs), QStringLiteral("ABS"));
             EXPECT_EQ(GetUserCommand(QStringLiteral("abs")), QString());
         }},
        {"a UTF-8 signature",
         "\xEF\xBB\xBF"
         "abs$Betr\xC3\xA4g\r\n",
         {},
         [] { EXPECT_EQ(GetUserCommand(QStringLiteral("abs")), QStringLiteral("Beträg")); }},
        {"a UTF-16 signature",
         QByteArray("\xFF\xFE"
                    "a\0b\0s\0$\0\xE4\0\r\0\n\0",
                    16),
         {},
         [] { EXPECT_EQ(GetUserCommand(QStringLiteral("abs")), QStringLiteral("ä")); }},
        {"without a signature the ANSI code page",
         "abs$Betr\xE4g \x80\r\n",
         {},
         [] { EXPECT_EQ(GetUserCommand(QStringLiteral("abs")), QStringLiteral("Beträg €")); }},
        {"a keyword no line names is not found",
         "abs$abs\r\n",
         {},
         [] {
             // A missing keyword gives this message as the result instead of an empty text, so a
             // caller cannot detect it by asking for emptiness.
             EXPECT_EQ(GetUserCommand(QStringLiteral("endif")),
                       QStringLiteral("Schlüsselwort endif nicht gefunden!"));
             EXPECT_TRUE(KeywordValue(TKeyword::kw_endif).isEmpty());
             EXPECT_FALSE(IsKeyword(QString(), TKeyword::kw_endif)) << "an empty value never matches";
         }},
    };
    for (const TLoaderRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Both the entries and the messages would otherwise carry over, as one fixture serves all
        // rows.
        ResetInterCommands();
        host->Messages.clear();
        EXPECT_TRUE(Load(row.bytes));
        EXPECT_EQ(host->Messages, row.messages);
        row.check();
    }
}

// The false result is the only sign of a missing file, as no message reaches the host; later
// look-ups then give the "not found" text.
TEST_F(InterCommandsFile, AMissingFileLoadsNothingAndSaysNothing) {
    EXPECT_FALSE(InterCommands().LoadTextFile(dir.filePath(QStringLiteral("Commands.txt"))));
    EXPECT_EQ(InterCommands().Count(), 0);
    EXPECT_TRUE(host->Messages.isEmpty());
    EXPECT_EQ(GetUserCommand(QStringLiteral("abs")), QStringLiteral("Schlüsselwort abs nicht gefunden!"));
}

// Both entries stay in the list and the search returns the earlier one. To replace the spellings,
// ResetInterCommands has to come before the load.
TEST_F(InterCommandsFile, ASecondLoadAppendsAndTheFirstEntryWins) {
    ASSERT_TRUE(Load("abs$Erster\r\n"));
    ASSERT_TRUE(Load("abs$Zweiter\r\n"));
    EXPECT_EQ(InterCommands().Count(), 2);
    EXPECT_EQ(GetUserCommand(QStringLiteral("abs")), QStringLiteral("Erster"));
}

// The file names altkey first, but abs is the answer, so the order of the enumeration decides and
// not that of the file. Both keywords have the value "ABS" here and IsKeyword accepts either. The
// empty text finds nothing, although the keywords that were not loaded have an empty value.
TEST_F(InterCommandsFile, KeywordOfAnswersAsTheComparisonsInListOrder) {
    // A kept-case spelling that equals another keyword's capitals: the earlier keyword of the list
    // answers, as comparing in list order would.
    ASSERT_TRUE(Load("altkey$ABS\r\nabs$abs\r\n"));
    EXPECT_TRUE(IsKeyword(QStringLiteral("ABS"), TKeyword::kw_altkey));
    EXPECT_TRUE(IsKeyword(QStringLiteral("ABS"), TKeyword::kw_abs));
    EXPECT_EQ(KeywordOf(QStringLiteral("ABS")), TKeyword::kw_abs);
    EXPECT_EQ(KeywordOf(QString()), std::nullopt);
}

} // namespace
