// The text built-ins: numbers to texts, editing, file names and files, dialogs, the registry key,
// encoding and encryption.

#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/ScriptRuntime.h"
#include "os/ERegistry.h"
#include "text/FormatSettings.h"

#include <QFile>
#include <QTemporaryDir>

using namespace korvanta;
using namespace korvanta::test;

namespace {

class TextBuiltins : public TScriptTest {
protected:
    // GoogleTest builds a new fixture for each test, so the German settings are in force from
    // before the test body until the fixture goes. Expected texts such as "0,3333333333",
    // "-1.234,50 €" and "04.03.2021" depend on them.
    ScopedFormatSettings german{TFormatSettings::German()};

    // The variable t is there for rows such as boolstr(t). It is registered under its upper-case
    // name and found again by that name, while the source may write it in lower case.
    static QString textOf(const QString& Source) {
        auto I = InterPrCreate(Source, nullptr);
        InterPrNewVariable(*I, I->VariablenListe, QStringLiteral("T"), QStringLiteral("t"))->Typ = vtBool;
        I->VariablenListe.Find(QStringLiteral("T"))->Bool = true;
        QString text;
        InterPrEvalString(*I, false, false, text);
        return text;
    }
    // The evaluated text is dropped; only the EInterRun that leaves textOf matters.
    static EInterRun errorOf(const QString& Source) {
        return ErrorOf([&] { textOf(Source); });
    }
};

// Rows are chosen for their edges. A position outside the text is pulled to its nearest end:
// copystring('abc', 0, 2) starts at the first letter, insert at 9 appends and at -1 prepends.
// token counts from 1 and answers an index past the end with the last part, but index 0 with
// nothing. A fill width is exact, so fillleft('0', 1, '42') cuts to "4", while the width of
// inttohex is a minimum and -1 shows its full 32 bits.
TEST_F(TextBuiltins, ValuesOfTheBuiltins) {
    // stringreplace works letter by letter and in sequence: with 'ab' to 'bc', abc first becomes
    // bbc (a to b) and then ccc (b to c). chr(65601) is 65536 + 65 and gives the same letter as
    // chr(65). Base64 takes one byte per letter: "Grüße" is the five bytes 47 72 FC DF 65, which
    // make the eight characters R3L832U=.
    const struct {
        const char* Source;
        const char* Text;
    } rows[] = {
        {"inttostr(2.5) + lnt(-7)", "2-7"},
        {"inttohex(255, 4)", "00FF"},
        {"inttohex(-1, 2)", "FFFFFFFF"},
        {"inttobin(5)", "101"},
        {"inttobin(0)", ""},
        {"inttobin(-1)", "11111111111111111111111111111111"},
        {"hextobin('0')", ""},
        {"hextobin('F')", "1111"},
        {"bintohex('11111')", "1F"},
        {"inttobase36(35) + inttobase36(36)", "Z10"},
        {"inttobase36(-5)", "0"},
        {"chr(65) + chr(65601)", "AA"},
        {"floattostr(2)", "2"},
        {"floattostr(1/3)", "0,3333333333"},
        {"rnt(2.5, 0, 2)", "2,50"},
        {"floattostr(2.5, 7, 2)", "2,50"},
        {"currencytostr(-1234.5)", "-1.234,50 €"},
        {"cts(0)", "0,00 €"},
        {"numbertowords(21)", "einundzwanzig  "},
        {"numbertowords(16)", "sechzehn  "},
        {"numbertowords(17)", "siebzehn  "},
        {"numbertowords(80)", "achtzig  "},
        {"numbertowords(1000)", "ein Tausend "},
        {"numbertowords(2000000)", "zwei Millionen "},
        {"numbertowords(0)", "null  "},
        {"numbertowords(-3)", ""},
        {"boolstr(t)", "True"},
        {"uppercase('äbc')", "ÄBC"},
        {"lowercase('ÄBC')", "Äbc"},
        {"trim(cr + ' a ')", "a"},
        {"utrim('  abc')", "Abc"},
        {"utrim('äbc')", "äbc"},
        {"wraptext('aaa bbb ccc', 4)", "aaa \r\nbbb \r\nccc"},
        {"wraptext('abcdefgh ij', 4)", "abcdefgh \r\nij"},
        {"fillleft('0', 5, '42')", "00042"},
        {"fillleft('0', 1, '42')", "4"},
        {"fillleft('', 4, '42')", "  42"},
        {"fillright('.', 4, '42')", "42.."},
        {"copy('abc', 2, 10)", "bc"},
        {"copystring('abc', 0, 2)", "ab"},
        {"copy('abc', 4, 1) + copy('abc', 1, 0)", ""},
        {"insert('X', 'abc', 2)", "aXbc"},
        {"insertstring('X', 'abc', 9) + insert('Y', 'abc', -1)", "abcXYabc"},
        {"delete('abc', 5, 1)", "abc"},
        {"deletestring('abcd', 2, 2)", "ad"},
        {"stringreplace('abc', 'ab', 'x')", "xxc"},
        {"stringreplace('abc', 'ab', 'bc')", "ccc"},
        {"stringreplace('abc', '', 'x')", "abc"},
        {"deletelastcr('ab' + cr)", "ab"},
        {"deletelastchar('abcc', 'c')", "abc"},
        {"deletelastchar('ab ', '')", "ab"},
        {"onlynummerics('a-1 2+b')", "-12+"},
        {"token('a;b;c', ';', 2)", "b"},
        {"token('a;b;c', ';', 5)", "c"},
        {"token('a;b;c', ';', 0)", ""},
        {"token('a;;b', ';', 2)", ""},
        {"majoritystring(1, 'Tag', 'Tage') + majoritystring(0, 'Tag', 'Tage')", "1 Tag0 Tage"},
        {"stripfilename('a:b/c')", "a_b_c"},
        // A letter beyond the ANSI code page stays a letter: file names are Unicode.
        {"stripfilename('x\\y*?<>|\"€ł')", "x_y______€ł"},
        {"extractfilename('C:\\Daten\\Brief.txt')", "Brief.txt"},
        {"extractfilename('/home/a/b.txt') + extractfilename('A:b')", "b.txtb"},
        {"extractfilepath('C:\\Daten\\Brief.txt')", "C:\\Daten\\"},
        {"extractfilepath('Brief.txt')", ""},
        {"extractfilenameex('C:\\Daten.alt\\Brief.tar.gz')", "Brief"},
        {"extractfileext('C:\\Daten.alt\\Brief.tar.gz')", "gz"},
        {"windowstate", ""},
        {"stringtobase64('Grüße')", "R3L832U="},
        {"base64tostring('R3L832U=')", "Grüße"},
        {"base64tostring(stringtobase64('Grüße'))", "Grüße"},
        {"uncryptstring(cryptstring('Grüße', 'Schlüssel'), 'Schlüssel')", "Grüße"},
        {"cryptstring('', 'k') + cryptstring('a', '') + uncryptstring('a', '')", ""},
        {"uncryptstring('abc', 'k')", "?"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        // Both sides are decoded from UTF-8, so umlauts and the euro sign compare as characters
        // and not as bytes. EXPECT lets the remaining rows run after a failure.
        EXPECT_EQ(textOf(QString::fromUtf8(row.Source)), QString::fromUtf8(row.Text));
    }
}

// Number 83 stands for a wrong count of arguments: floattostr takes one or three, and copy needs
// three. Number 77 is the absent opening parenthesis. Number 42 needs a runtime without an open
// registry key, which is why the registry test further down resets its key.
TEST_F(TextBuiltins, ErrorsNameWhatWasWrong) {
    const struct {
        const char* Source;
        int Number;
    } rows[] = {
        {"floattostr(2.5, 0)", 83},
        {"registryreadstring('Name', '')", 42},
        {"copy('abc', 1)", 83},
        {"inttostr 3", 77},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        EXPECT_EQ(errorOf(QString::fromUtf8(row.Source)).Number(), row.Number);
    }
}

// The results are random, so the loop checks only length and character range, and the messages
// print the text, since a failing one can't be produced again at will.
TEST_F(TextBuiltins, RandomTextsStayInTheirRange) {
    for (int i = 0; i < 50; ++i) {
        const QString free = textOf(QStringLiteral("randomtext"));
        // Without arguments the length itself is random, from 1 to 32.
        ASSERT_TRUE(free.size() >= 1 && free.size() <= 32) << free.toStdString();
        for (QChar c : free)
            ASSERT_TRUE(c >= u'A' && c <= u'z') << free.toStdString();
        // The bounds are given in reverse, '9' before '0', and must still span the digits.
        const QString digits = textOf(QStringLiteral("randomtext(4, '9', '0')"));
        ASSERT_EQ(digits.size(), 4);
        for (QChar c : digits)
            ASSERT_TRUE(c.isDigit()) << digits.toStdString();
    }
    EXPECT_EQ(textOf(QStringLiteral("randomtext(0, 'a', 'z')")), QString());
    // Three random characters and the bar make 4. The bar lies behind 'z' in the character set, so
    // it can't be one of the random ones.
    EXPECT_EQ(textOf(QStringLiteral("randomtext(3, '', '') + '|'")).size(), 4) << "A to z";
}

// The order matters: the reads that must succeed come first, because the recording gate set up
// near the end makes the same calls fail until the test returns.
TEST_F(TextBuiltins, FilesAreReadThroughTheGate) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Brief.txt"));
    // The bytes FC and DF are ü and ß in the Windows ANSI code page. The literal is split because
    // an "e" right behind \xdf would be taken as another hex digit of the escape.
    WriteFileBytes(file, "Gr\xfc\xdf"
                         "e\nzwei");
    // A script writes Windows paths and names in any case.
    const QString windowsName = dir.filePath(QStringLiteral("BRIEF.TXT")).replace(u'/', u'\\');
    // The file is found although case and slashes differ from the name on disk. Each line comes
    // back with CR LF behind it, also the last one, which has no line end in the file.
    EXPECT_EQ(textOf(QStringLiteral("loadtextfromfile('") + windowsName + QStringLiteral("')")),
              QStringLiteral("Grüße\r\nzwei\r\n"));
    // A file that doesn't exist gives an empty text and no error, here and for its date below.
    EXPECT_EQ(textOf(QStringLiteral("loadtextfromfile('") + dir.filePath(QStringLiteral("fehlt")) +
                     QStringLiteral("')")),
              QString());
    EXPECT_EQ(textOf(QStringLiteral("getfiledate('") + dir.filePath(QStringLiteral("fehlt")) +
                     QStringLiteral("')")),
              QString());

    QFile f(file);
    // QFile sets a file time only on an open file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 800)), QFileDevice::FileModificationTime));
    f.close();
    // The file was stamped 05:06:07.8 and 05:06:06 is expected: seconds go down to an even number,
    // the two-second step of DOS file times. Rounding to the nearest second would give 08.
    EXPECT_EQ(textOf(QStringLiteral("getfiledate('") + file + QStringLiteral("')")),
              QStringLiteral("04.03.2021 05:06:06"));

    host->Clipboard = QStringLiteral("Ablage");
    EXPECT_EQ(textOf(QStringLiteral("getclipboardtext")), QStringLiteral("Ablage"));

    // From here on the gate notes what it is asked and the request ends in error 103.
    TScopedRecordingGate gate(true);
    for (const QString& source : {QStringLiteral("loadtextfromfile('") + file + QStringLiteral("')"),
                                  QStringLiteral("getfiledate('") + file + QStringLiteral("')"),
                                  QStringLiteral("getclipboardtext")}) {
        SCOPED_TRACE(source.toStdString());
        EXPECT_EQ(errorOf(source).Number(), 103);
    }
    // One entry for each evaluation, in loop order, shows that each built-in asks once and passes
    // the file name unchanged. The clipboard has no name, so its entry ends after the blank.
    EXPECT_EQ(gate->Asked, (QStringList{QStringLiteral("FileRead ") + file,
                                        QStringLiteral("FileInfo ") + file, QStringLiteral("Clipboard ")}));
}

TEST_F(TextBuiltins, RegistryTextsComeFromTheOpenKey) {
    QTemporaryDir dir;
    // The key lives in an INI file in the temporary folder, so the test leaves the real user
    // settings alone.
    auto registry = std::make_unique<TERegistry>(dir.filePath(QStringLiteral("CurrentUser.ini")));
    ASSERT_TRUE(registry->OpenKey(QStringLiteral("Software\\Skript"), true));
    registry->WriteString(QStringLiteral("Name"), QStringLiteral("Müller"));
    // Ownership moves to the runtime here; the local pointer is empty afterwards and must not be
    // used.
    ScriptRuntime().ScriptRegistry = std::move(registry);
    // Value names match regardless of case, and the second argument is returned only when the name
    // doesn't exist.
    EXPECT_EQ(textOf(QStringLiteral("registryreadstring('NAME', 'x')")), QStringLiteral("Müller"));
    EXPECT_EQ(textOf(QStringLiteral("registryreadstring('Fehlt', 'x')")), QStringLiteral("x"));
    // The runtime outlives this test. Closing the key here releases it before the temporary folder
    // is removed and keeps it from later tests.
    ScriptRuntime().ScriptRegistry.reset();
}

// host->Calls grows over the whole test and is compared once at the end, so adding, removing or
// moving an evaluation changes the expected list.
TEST_F(TextBuiltins, DialogsAskTheHost) {
    host->InputAnswer = QStringLiteral("Neu");
    EXPECT_EQ(textOf(QStringLiteral("inputquery('Titel', 'Name:', 'Alt')")), QStringLiteral("Neu"));
    // An answer without a value plays the cancelled dialog, and the script then gets an empty text
    // instead of the default 'Alt'.
    host->InputAnswer.reset();
    EXPECT_EQ(textOf(QStringLiteral("inputquery('Titel', 'Name:', 'Alt')")), QString()) << "cancelled";
    // No path has been picked yet, so the host hands back the start folder.
    EXPECT_EQ(textOf(QStringLiteral("selectdirectory('/start', 'Ordner')")), QStringLiteral("/start"));
    host->PickedPath = QStringLiteral("/gewählt/a.txt");
    EXPECT_EQ(textOf(QStringLiteral("openfiledialog('/d', 'txt')")), QStringLiteral("/gewählt/a.txt"));
    EXPECT_EQ(textOf(QStringLiteral("savefiledialog('/d', 'txt', 'Text|*.txt', 'a.txt', 'Speichern')")),
              QStringLiteral("/gewählt/a.txt"));
    EXPECT_EQ(textOf(QStringLiteral("openfiledialog('/d', 'txt', 'Text|*.txt')")),
              QStringLiteral("/gewählt/a.txt"));
    // Arguments the script leaves out reach the host as empty texts: openfiledialog with two
    // arguments shows three empty places after "txt".
    EXPECT_EQ(host->Calls, (QStringList{QStringLiteral("InputQuery(Titel,Name:,Alt)"),
                                        QStringLiteral("InputQuery(Titel,Name:,Alt)"),
                                        QStringLiteral("SelectDirectory(/start,Ordner)"),
                                        QStringLiteral("OpenFileDialog(/d,txt,,,)"),
                                        QStringLiteral("SaveFileDialog(/d,txt,Text|*.txt,a.txt,Speichern)"),
                                        QStringLiteral("OpenFileDialog(/d,txt,Text|*.txt,,)")}));
}

TEST_F(TextBuiltins, TheLastCaughtMessageAndTheApplicationFolder) {
    // The message is shared by all interpreters through the runtime, so it is set before the
    // interpreter exists and cleared after use.
    ScriptRuntime().LastExceptionMessage = QStringLiteral("Fehler 7");
    EXPECT_EQ(textOf(QStringLiteral("exceptionmessage")), QStringLiteral("Fehler 7"));
    ScriptRuntime().LastExceptionMessage.clear();
    EXPECT_FALSE(textOf(QStringLiteral("applicationpath")).endsWith(u'/'));
}

} // namespace
