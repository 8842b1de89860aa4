// The program's own word lists (appframe/languages): the numbers the code cites have German texts,
// and the build puts the files where the programs look for them.

#include "LanguageManager.h"
#include "TestHelpers.h"
#include "WordLists.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The order matters: ShippedFolder is built from SourceDir, and the constants of one source file
// are initialised from top to bottom.
const QString SourceDir = QStringLiteral(KORVANTA_SOURCE_DIR);
const QString ShippedFolder = SourceDir + QStringLiteral("/appframe/languages");
// These names serve as file names, as keys of Citations and as arguments of list(). A further list
// has to be added there and in the patterns of citedInCode as well.
const QStringList ListNames = {QStringLiteral("Application"), QStringLiteral("Library"),
                               QStringLiteral("InterRun"), QStringLiteral("Printer")};

// Word numbers per list name.
using Citations = std::map<QString, std::set<int>>;

// The words the language manager reads by computed number: the global words.
void addGlobalWords(Citations& cited) {
    // 116 to 122 and 753 to 759 are the seven long and the seven short weekday names, read as 116
    // + i and 753 + i. The patterns of citedInCode look for a literal number in the call, so they
    // cannot find these.
    for (int n = 116; n <= 122; ++n)
        cited[QStringLiteral("Library")].insert(n);
    for (int n = 753; n <= 759; ++n)
        cited[QStringLiteral("Library")].insert(n);
    for (int n : {1051, 1052, 368, 1010, 297, 298, 1011, 1012})
        cited[QStringLiteral("Library")].insert(n);
}

// Every "Gw(XLanguages(), n)", "Gwa(XLanguages(), n, ...)" and "XLanguages()->Gw(n)" of the
// program's code, and every InterRun number a script error is raised with (tests excluded),
// comments left out.
Citations citedInCode() {
    // The first capture is the list, the second the number: Gwa(ApplicationLanguages(), 27, ...)
    // gives Application and 27. A variable or an expression that does not begin with digits is
    // passed over.
    static const QRegularExpression freeForm(
        QStringLiteral(R"(\bGwa?\(\s*(Application|Library|InterRun|Printer)Languages\(\)\s*,\s*(\d+))"));
    // The same two captures for the call through the pointer, so that one loop can evaluate both
    // patterns: LibraryLanguages()->Gw(368) gives Library and 368.
    static const QRegularExpression memberForm(
        QStringLiteral(R"(\b(Application|Library|InterRun|Printer)Languages\(\)\s*->\s*Gwa?\(\s*(\d+))"));
    // The script interpreter's errors: "EInterRun(52, ...)", "EInterRun::AfterWord(52, ...)".
    static const QRegularExpression scriptError(QStringLiteral(R"(\bEInterRun(?:::\w+)?\(\s*(\d+))"));
    // The shortest match ends a comment at its first closing mark; a greedy one would swallow the
    // code between two comments. The option lets the dot cross line ends, for comments over
    // several lines.
    static const QRegularExpression blockComment(QStringLiteral(R"(/\*.*?\*/)"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression lineComment(QStringLiteral(R"(//[^\n]*)"));
    Citations cited;
    QDirIterator it(SourceDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(SourceDir).relativeFilePath(path);
        // The paths are relative to the source folder: hidden and build folders are recognised at
        // the top level only, tests folders below any module. This source file falls under the
        // tests rule, so the numbers in its own calls do not count as citations.
        if (relative.startsWith(u'.') || relative.startsWith(QStringLiteral("build")) ||
            relative.contains(QStringLiteral("/tests/")) ||
            relative.startsWith(QStringLiteral("testsupport/")))
            continue;
        QString code = QString::fromUtf8(ReadFileBytes(path));
        code.remove(blockComment).remove(lineComment);
        // The numbers go into a set per list, so a word cited in many places is checked once.
        for (const QRegularExpression* form : {&freeForm, &memberForm}) {
            for (auto m = form->globalMatch(code); m.hasNext();) {
                const auto match = m.next();
                cited[match.captured(1)].insert(match.captured(2).toInt());
            }
        }
        // A script error names no list in its call, so its only capture is the number, and
        // InterRun is given here.
        for (auto m = scriptError.globalMatch(code); m.hasNext();)
            cited[QStringLiteral("InterRun")].insert(m.next().captured(1).toInt());
    }
    return cited;
}

// The shipped files imported by the program's own import, from a copy.
class ShippedWordLists : public ::testing::Test {
protected:
    QTemporaryDir dir;

    ShippedWordLists() {
        // Lists that an earlier test left loaded are dropped first, so the words read afterwards
        // come from the import below.
        ResetWordLists();
        QDir().mkpath(dir.filePath(QStringLiteral("German")));
        for (const QString& list : ListNames) {
            const QString name = QStringLiteral("/German/") + list + QStringLiteral(".txt");
            WriteFileBytes(dir.path() + name, ReadFileBytes(ShippedFolder + name));
        }
        LoadWordLists(nullptr, dir.path());
    }
    // The body of the destructor runs before the member dir is removed, so the lists are reset
    // while their folder still exists.
    ~ShippedWordLists() override { ResetWordLists(); }

    // Any name other than the first three yields the Printer list, so a misspelt name is not
    // noticed here. The pointer belongs to WordLists() and must not be kept beyond
    // ResetWordLists().
    static const TLanguages* list(const QString& name) {
        const TWordLists& lists = WordLists();
        return name == u"Application" ? lists.Application.get()
               : name == u"Library"   ? lists.Library.get()
               : name == u"InterRun"  ? lists.InterRun.get()
                                      : lists.Printer.get();
    }
};

TEST_F(ShippedWordLists, EveryWordTheCodeCitesHasAGermanText) {
    Citations cited = citedInCode();
    addGlobalWords(cited);
    // Missing words are collected and reported together, for example as Library 368, instead of
    // ending the test at the first one.
    QStringList missing;
    for (const auto& [name, numbers] : cited) {
        for (int n : numbers) {
            if (Gw(list(name), n) == LanguageErrorText)
                missing.append(name + u' ' + QString::number(n));
        }
    }
    EXPECT_TRUE(missing.isEmpty())
        << "word numbers the code cites without a text in appframe/languages/German: "
        << missing.join(QStringLiteral(", ")).toStdString();
}

TEST_F(ShippedWordLists, EveryLineIsANumberedWordWithPlainPlaceholders) {
    // A line has three fields: the number, a text that must not be empty, and a last field that
    // may be. A carriage return at the end of a line falls into the last field and does no harm.
    static const QRegularExpression line(QStringLiteral(R"(^(\d+)\|[^|]+\|[^|]*$)"));
    // Finds a percent sign that is followed by neither s nor a second percent sign: %d is
    // reported, %s is not.
    static const QRegularExpression placeholder(QStringLiteral("%(?!s|%)"));
    for (const QString& name : ListNames) {
        QByteArray bytes =
            ReadFileBytes(ShippedFolder + QStringLiteral("/German/") + name + QStringLiteral(".txt"));
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << name.toStdString() << ": UTF-8 with a signature";
        std::set<int> numbers;
        // The three bytes of the signature are cut off first; left in, they would stand before the
        // first number and the first line would not match.
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& text : lines) {
            SCOPED_TRACE(name.toStdString() + ": " + text.toStdString());
            const auto match = line.match(text);
            ASSERT_TRUE(match.hasMatch());
            // insert() reports false for a number already in the set. The set is new for each
            // list, so two lists may use the same number.
            EXPECT_TRUE(numbers.insert(match.captured(1).toInt()).second) << "the number appears twice";
            EXPECT_FALSE(text.section(u'|', 1, 1).contains(placeholder)) << "placeholders are written %s";
        }
        EXPECT_FALSE(numbers.empty()) << "a list without words stops the program";
    }
}

TEST_F(ShippedWordLists, TheGlobalWordsStayGerman) {
    const QString shortNames[7] = {QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
                                   QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa"),
                                   QStringLiteral("So")};
    // Index 0 is Monday in both tables, so 116 and 753 are Monday's long and short name and 122
    // and 759 are Sunday's.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Gw(LibraryLanguages(), 116 + i), LongWeekDayNames[i]);
        EXPECT_EQ(Gw(LibraryLanguages(), 753 + i), shortNames[i]);
    }
    EXPECT_EQ(Gw(LibraryLanguages(), 1051), JaUpperWord);
    EXPECT_EQ(Gw(LibraryLanguages(), 1052), NeinUpperWord);
    EXPECT_EQ(Gw(LibraryLanguages(), 368), JaWord);
    EXPECT_EQ(Gw(LibraryLanguages(), 1010), NeinWord);
    EXPECT_EQ(Gw(LibraryLanguages(), 297), UndWord);
    EXPECT_EQ(Gw(LibraryLanguages(), 298), OderWord);
    EXPECT_EQ(Gw(LibraryLanguages(), 1011), UndCapitalWord);
    EXPECT_EQ(Gw(LibraryLanguages(), 1012), OderCapitalWord);
    // The arguments fill the placeholders in their order, first the number of errors, then the
    // folder. The line end at the close is part of the expected text.
    EXPECT_EQ(
        Gwa(ApplicationLanguages(), 27, {3, "/opt/Images"}),
        QStringLiteral("Beim Laden der Programmbilder sind 3 Fehler aufgetreten (Ordner /opt/Images):\r\n"));
    EXPECT_EQ(TranslateText(QStringLiteral("Oder"), QString()), QStringLiteral("Oder"));
}

// Compares files only and therefore does without the fixture. Both folders come from macros set by
// the build; they have to be string literals, since the path is joined to one at compile time.
TEST(ShippedWordListFiles, TheBuildPutsThemIntoTheProgramsLanguagesFolder) {
    for (const QString& name : ListNames) {
        const QString file = QStringLiteral("/German/") + name + QStringLiteral(".txt");
        EXPECT_EQ(ReadFileBytes(QStringLiteral(KORVANTA_PROGRAM_DIR "/System/Languages") + file),
                  ReadFileBytes(ShippedFolder + file))
            << file.toStdString();
    }
}

} // namespace
