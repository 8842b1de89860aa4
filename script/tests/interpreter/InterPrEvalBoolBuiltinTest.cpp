// The Boolean built-ins (tests, files, folders, the registry key, encryption), the screen and
// folder values, and what a refusing gate leaves untouched.

#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "WordLists.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/ScriptRuntime.h"
#include "os/ERegistry.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "stream/CryptUtils.h"
#include "text/FormatSettings.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Evaluates short script sources as Boolean expressions and checks the answer together with its
// effect on files, folders, the registry key, the program window and the cursor. valueOf builds a
// new interpreter for each source, so what one call leaves for the next lives only on disk, in the
// host or in ScriptRuntime. Files and registry data go into a temporary folder of each test. The
// fixture redirects RegistryFolder before the test and afterwards closes the shared key and puts
// the folder back. Failures show in two ways: many file functions answer false, while a wrong use
// or a refusing gate raises a numbered error.
class BoolBuiltins : public TScriptTest {
protected:
    // Dates in the scripts are written the German way, day.month.year, and are parsed with these
    // settings for as long as the fixture lives.
    ScopedFormatSettings german{TFormatSettings::German()};
    QTemporaryDir dir;
    // Taken when the fixture is constructed, before SetUp replaces the global value.
    QString savedRegistryFolder = RegistryFolder;

    void SetUp() override { RegistryFolder = dir.filePath(QStringLiteral("Registry")); }
    void TearDown() override {
        // The key belongs to all scripts of the process, so an open one would carry over into the
        // next test and change its answers.
        ScriptRuntime().ScriptRegistry.reset();
        RegistryFolder = savedRegistryFolder;
    }

    QString path(const QString& Name) const { return dir.filePath(Name); }
    static bool valueOf(const QString& Source) {
        auto I = InterPrCreate(Source, nullptr);
        return InterPrEvalBool(*I, false);
    }
    // Gives only the number of the error. Tests that also need its arguments or the interpreter
    // catch it themselves.
    static int errorOf(const QString& Source) {
        return ErrorOf([&] { valueOf(Source); }).Number();
    }
};

TEST_F(BoolBuiltins, TestsOnNumbersAndTexts) {
    // odd rounds first, halves to the even number: 2.5 becomes 2 and 3.5 becomes 4, both even,
    // where cutting off would make 3 of the latter. Words and names are found in any case, and
    // sametext folds umlauts as well. In findstring the first text is the pattern: * spans any
    // characters, Ä matches ae, and an empty pattern fits every text. The 29th of February is a
    // date in 2020 but not in 2021, and an empty text is none. exist answers false even for a
    // function that the C library does export.
    const struct {
        const char* Source;
        bool Value;
    } rows[] = {
        {"true", true},
        {"false", false},
        {"ja", true},
        {"NEIN", false},
        {"not(false)", true},
        {"odd(2.5)", false},
        {"odd(3.5)", false},
        {"odd(-3)", true},
        {"sametext('Äpfel', 'äPFEL')", true},
        {"ansisametext('a', 'b')", false},
        {"findstring('A*Z', 'abcz')", true},
        {"findstring('ÄRGER', 'aerger')", true},
        {"findstring('', 'alles')", true},
        {"findstring('A?', 'abc')", false},
        {"isdate('29.02.2020')", true},
        {"isdate('29.02.2021')", false},
        {"isdate('')", false},
        {"printing", false},
        {"debug", false},
        {"zipfolder", false},
        {"exist('libc.so.6', 'printf')", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        EXPECT_EQ(valueOf(QString::fromUtf8(row.Source)), row.Value);
    }
    // The flag is global and has to be cleared again below; EXPECT goes on after a failure, so
    // that line is reached either way.
    ScriptRuntime().ScriptPrintingActive = true;
    EXPECT_TRUE(valueOf(QStringLiteral("printing")));
    ScriptRuntime().ScriptPrintingActive = false;
}

TEST_F(BoolBuiltins, APendingBooleanAnswersAnyNameAndZipReadsNothing) {
    auto I = InterPrCreate(QStringLiteral("('a', 'b')"), nullptr);
    // A result that is already waiting wins over the name: FALSE is asked for and true comes back.
    // Taking it clears the flag; otherwise the UNZIP call below would get the waiting true as
    // well.
    I->BoolCacheFlag = true;
    I->BoolCache = true;
    EXPECT_TRUE(InterPrEvalBoolBuiltin(*I, QStringLiteral("FALSE")));
    EXPECT_FALSE(I->BoolCacheFlag);
    EXPECT_FALSE(InterPrEvalBoolBuiltin(*I, QStringLiteral("UNZIP")));
    EXPECT_EQ(I->S, 1) << "the argument list stays unread";
}

TEST_F(BoolBuiltins, FilesAndFolders) {
    // The steps build on each other: b.txt first keeps and then takes the content of a.txt, a.txt
    // is rewritten, moved to c.txt and deleted, and b.txt stays for the date check.
    const QString a = path(QStringLiteral("a.txt"));
    const QString b = path(QStringLiteral("b.txt"));
    WriteFileBytes(a, "alt");
    WriteFileBytes(b, "bleibt");
    EXPECT_TRUE(valueOf(QStringLiteral("fileexists('") + a + QStringLiteral("')")));
    EXPECT_TRUE(valueOf(QStringLiteral("fileexists('") + path(QStringLiteral("A.TXT")).replace(u'/', u'\\') +
                        QStringLiteral("')")))
        << "Windows separators and any case find the file";
    // A folder is not a file, although the path exists.
    EXPECT_FALSE(valueOf(QStringLiteral("fileexists('") + dir.path() + QStringLiteral("')")));
    EXPECT_TRUE(valueOf(QStringLiteral("directoryexists('") + dir.path() + QStringLiteral("')")));

    // The last argument allows overwriting. With false an existing target makes the copy fail and
    // keeps its content.
    EXPECT_FALSE(
        valueOf(QStringLiteral("copyfile('") + a + QStringLiteral("', '") + b + QStringLiteral("', false)")));
    EXPECT_EQ(ReadFileBytes(b), QByteArray("bleibt"));
    EXPECT_TRUE(
        valueOf(QStringLiteral("copyfile('") + a + QStringLiteral("', '") + b + QStringLiteral("', true)")));
    EXPECT_EQ(ReadFileBytes(b), QByteArray("alt"));

    EXPECT_TRUE(valueOf(QStringLiteral("savetexttofile('") + a + QStringLiteral("', 'Grüße')")));
    // The text is written with one byte for each character, ü as FC and ß as DF. The literal is
    // split because the e would otherwise count as another hex digit of the escape.
    EXPECT_EQ(ReadFileBytes(a), QByteArray("Gr\xfc\xdf"
                                           "e"));
    // An empty file name answers false and raises nothing.
    EXPECT_FALSE(valueOf(QStringLiteral("str2file('', 'x')")));
    EXPECT_TRUE(valueOf(QStringLiteral("movefile('") + a + QStringLiteral("', '") +
                        path(QStringLiteral("c.txt")) + QStringLiteral("')")));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(
        valueOf(QStringLiteral("deletefile('") + path(QStringLiteral("c.txt")) + QStringLiteral("')")));
    // The file went with the call before, and deleting a missing file answers false.
    EXPECT_FALSE(
        valueOf(QStringLiteral("deletefile('") + path(QStringLiteral("c.txt")) + QStringLiteral("')")));

    EXPECT_TRUE(valueOf(QStringLiteral("setfiledate('") + b + QStringLiteral("', '04.03.2021 05:06:08')")));
    EXPECT_EQ(QFileInfo(b).lastModified(), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)));
    // A text that is no date raises a conversion error, unlike the file functions above, which
    // answer false.
    EXPECT_THROW(valueOf(QStringLiteral("setfiledate('") + b + QStringLiteral("', 'gestern')")),
                 EConvertError);

    // The file sits one level down, so the copy has to take subfolders along. The copy is then
    // renamed to neu and moved to weg, and each step needs the result of the one before.
    QDir().mkpath(path(QStringLiteral("quelle/unter")));
    WriteFileBytes(path(QStringLiteral("quelle/unter/x.txt")), "x");
    EXPECT_TRUE(valueOf(QStringLiteral("copydirectory('") + path(QStringLiteral("quelle")) +
                        QStringLiteral("', '") + path(QStringLiteral("kopie")) +
                        QStringLiteral("', false)")));
    EXPECT_EQ(ReadFileBytes(path(QStringLiteral("kopie/unter/x.txt"))), QByteArray("x"));
    EXPECT_TRUE(valueOf(QStringLiteral("renamedirectory('") + path(QStringLiteral("kopie")) +
                        QStringLiteral("', '") + path(QStringLiteral("neu")) + QStringLiteral("')")));
    EXPECT_TRUE(valueOf(QStringLiteral("movedirectory('") + path(QStringLiteral("neu")) +
                        QStringLiteral("', '") + path(QStringLiteral("weg")) + QStringLiteral("')")));
    // The folder neu was moved away above, so there is nothing left to rename.
    EXPECT_FALSE(valueOf(QStringLiteral("renamedirectory('") + path(QStringLiteral("neu")) +
                         QStringLiteral("', '") + path(QStringLiteral("x")) + QStringLiteral("')")));
    // The folder still holds unter/x.txt; it is deleted with its content.
    EXPECT_TRUE(
        valueOf(QStringLiteral("deletedirectory('") + path(QStringLiteral("weg")) + QStringLiteral("')")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("weg"))));
}

// A date the file system cannot keep (ext4 clamps to 1901 and 2446) is refused and changes
// nothing; one it keeps reads back as written.
TEST_F(BoolBuiltins, SetFileDateSetsTheDateItNamesOrNone) {
    const QString file = path(QStringLiteral("d.txt"));
    WriteFileBytes(file, "d");
    // Gives the file a known date first, so a refused change below can be told from one that took
    // effect.
    ASSERT_TRUE(
        valueOf(QStringLiteral("setfiledate('") + file + QStringLiteral("', '04.03.2021 05:06:08')")));
    const QDateTime before = QFileInfo(file).lastModified();
    for (const auto& [text, date] :
         {std::pair{"31.12.1899", QDate(1899, 12, 31)}, std::pair{"31.12.9999", QDate(9999, 12, 31)}}) {
        SCOPED_TRACE(text);
        const bool set = valueOf(QStringLiteral("setfiledate('") + file + QStringLiteral("', '") +
                                 QString::fromLatin1(text) + QStringLiteral("')"));
        const QDateTime now = QFileInfo(file).lastModified();
        // Which branch runs depends on the file system under the temporary folder. Both are right
        // as long as the answer and the date on disk agree: true with midnight of the named day,
        // or false with the date from before.
        if (set) {
            EXPECT_EQ(now, QDateTime(date, QTime(0, 0)));
        } else {
            EXPECT_EQ(now, before);
        }
    }
}

TEST_F(BoolBuiltins, DeleteDirectoryRefusesWhatItMustNotTouch) {
    const QString outside = path(QStringLiteral("draussen"));
    QDir().mkpath(outside);
    WriteFileBytes(outside + QStringLiteral("/bleibt.txt"), "x");
    const QString folder = path(QStringLiteral("ordner"));
    QDir().mkpath(folder);
    // A link to a folder outside the one to be deleted. A deletion that walked through it would
    // take bleibt.txt along.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/verweis")));
    QDir().mkpath(path(QStringLiteral("a/b")));
    // The data folder lies inside the test folder, so a refusal that fails deletes nothing else.
    const QString savedAppFolder = MyAppFolder;
    MyAppFolder = path(QStringLiteral("Daten"));
    QDir().mkpath(path(QStringLiteral("Daten/Unterordner")));
    const QString home = QDir::homePath();
    // The empty path, the root, a relative path, the home folder, the data folder and a missing
    // folder are all refused. Two of them are written as detours, home with /. and the data folder
    // as Unterordner/.., so comparing the bare texts would not recognise them.
    for (const QString& target :
         {QString(), QStringLiteral("/"), QStringLiteral("a/b"), home, home + QStringLiteral("/."),
          path(QStringLiteral("Daten/Unterordner/..")), path(QStringLiteral("fehlt"))}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_FALSE(valueOf(QStringLiteral("deletedirectory('") + target + QStringLiteral("')")));
    }
    MyAppFolder = savedAppFolder;
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("a/b"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Daten/Unterordner"))));
    // A plain folder below the test folder is still deleted, so the refusals above don't come from
    // refusing everything. Only the link itself goes, not what it points to.
    EXPECT_TRUE(valueOf(QStringLiteral("deletedirectory('") + folder + QStringLiteral("')")));
    EXPECT_FALSE(QFile::exists(folder));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/bleibt.txt"))) << "a link inside is not followed";
}

TEST_F(BoolBuiltins, FilesAreEncryptedWithTheSystemsDes) {
    const QString plain = path(QStringLiteral("klar.txt"));
    const QString secret = path(QStringLiteral("geheim.bin"));
    const QString back = path(QStringLiteral("zurueck.txt"));
    WriteFileBytes(plain, "Befund: alles gut\n");
    EXPECT_TRUE(valueOf(QStringLiteral("cryptfile('") + plain + QStringLiteral("', '") + secret +
                        QStringLiteral("', 'Schlüssel')")));
    const QString expected = path(QStringLiteral("erwartet.bin"));
    // Encrypts the same file directly with the same key in its ANSI bytes. Equal files show that
    // the script function adds nothing of its own, and the ü in the key checks the conversion.
    EncryptFileDES(plain, expected, AnsiString(QStringLiteral("Schlüssel")));
    EXPECT_EQ(ReadFileBytes(secret), ReadFileBytes(expected));
    EXPECT_TRUE(valueOf(QStringLiteral("uncryptfile('") + secret + QStringLiteral("', '") + back +
                        QStringLiteral("', 'Schlüssel')")));
    EXPECT_EQ(ReadFileBytes(back), ReadFileBytes(plain));

    // One target name serves all three failures: an empty key, a missing source, and a source that
    // was never encrypted. The check at the end shows that none of them leaves a file behind.
    const QString none = path(QStringLiteral("nichts.bin"));
    EXPECT_FALSE(valueOf(QStringLiteral("cryptfile('") + plain + QStringLiteral("', '") + none +
                         QStringLiteral("', '')")));
    EXPECT_FALSE(valueOf(QStringLiteral("cryptfile('") + path(QStringLiteral("fehlt")) +
                         QStringLiteral("', '") + none + QStringLiteral("', 'k')")));
    EXPECT_FALSE(valueOf(QStringLiteral("uncryptfile('") + plain + QStringLiteral("', '") + none +
                         QStringLiteral("', 'k')")))
        << "no cipher text";
    EXPECT_FALSE(QFile::exists(none));
}

TEST_F(BoolBuiltins, EncryptionShowsTheHourglassWhileItWorks) {
    // std::vector: comparing two empty QList<bool> passes null to memcmp (undefined behaviour).
    std::vector<bool> cursor;
    SetBusyCursorHandler([&](bool Busy) { cursor.push_back(Busy); });
    // The handler refers to the local vector, so it must be gone before the vector is, even when
    // the test leaves early.
    const auto restore = qScopeGuard([] { SetBusyCursorHandler({}); });
    const QString plain = path(QStringLiteral("klar.txt"));
    WriteFileBytes(plain, "Befund\n");
    // The middle part of each source: it closes the quote of the first path, adds the second one
    // and stops before the key.
    const QString secret =
        QStringLiteral("', '") + path(QStringLiteral("geheim.bin")) + QStringLiteral("', ");
    const struct {
        QString Source;
        // One true when the work begins and one false when it ends, also where decrypting a plain
        // file fails. With an empty key nothing is worked on and the cursor stays untouched.
        std::vector<bool> Cursor;
    } rows[] = {
        {QStringLiteral("cryptfile('") + plain + secret + QStringLiteral("'k')"), {true, false}},
        {QStringLiteral("uncryptfile('") + plain + secret + QStringLiteral("'k')"), {true, false}},
        {QStringLiteral("cryptfile('") + plain + secret + QStringLiteral("'')"), {}},
        {QStringLiteral("cryptstring('a', 'k')"), {true, false}},
        {QStringLiteral("uncryptstring('abc', 'k')"), {true, false}},
        {QStringLiteral("cryptstring('a', '')"), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source.toStdString());
        cursor.clear();
        auto I = InterPrCreate(row.Source, nullptr);
        QString text;
        // The string functions give a text and need the other evaluator; the file functions answer
        // a Boolean.
        if (row.Source.contains(QStringLiteral("string")))
            InterPrEvalString(*I, false, false, text);
        else
            InterPrEvalBool(*I, false);
        EXPECT_EQ(cursor, row.Cursor);
    }
}

TEST_F(BoolBuiltins, TheOneRegistryKeyOfAllScripts) {
    // Without an open key both closing and reading raise 42. The default value given to the read
    // function does not stand in for the missing key.
    EXPECT_EQ(errorOf(QStringLiteral("registryclose")), 42);
    EXPECT_EQ(errorOf(QStringLiteral("registryreadboolean('x', true)")), 42);
    EXPECT_TRUE(valueOf(QStringLiteral("registryopen('Software\\Skript\\Eins')")));
    EXPECT_TRUE(valueOf(QStringLiteral("registryopen('Software\\Skript\\Zwei')")));
    // Opening a second key while one is open shows message 41 but still succeeds, and the second
    // key takes the place of the first.
    EXPECT_EQ(host->Messages, QStringList{Gw(InterRunLanguages(), 41)});
    ASSERT_TRUE(ScriptRuntime().ScriptRegistry);
    EXPECT_EQ(ScriptRuntime().ScriptRegistry->CurrentPath(), QStringLiteral("Software\\Skript\\Zwei"));
    ScriptRuntime().ScriptRegistry->WriteBool(QStringLiteral("Aktiv"), true);
    // The value was written as Aktiv, so names are found in any case. The default false differs
    // from the stored true, which shows that the value was really read.
    EXPECT_TRUE(valueOf(QStringLiteral("registryreadboolean('aktiv', false)")));
    EXPECT_FALSE(valueOf(QStringLiteral("registryreadboolean('Fehlt', false)")));
    EXPECT_TRUE(valueOf(QStringLiteral("registryclose")));
    // Closing also drops the shared object, which is how the next call knows that no key is open.
    EXPECT_FALSE(ScriptRuntime().ScriptRegistry);
}

TEST_F(BoolBuiltins, FormsAreAskedThroughTheProgramWindow) {
    TScriptMessageRecorder window;
    // The window's answer becomes the result of the functions: 1 gives true.
    window.Answer = 1;
    WriteFileBytes(path(QStringLiteral("Patient.Frm")), "x");
    auto I = InterPrCreate(
        QStringLiteral("loadmodal('") + path(QStringLiteral("Patient")) + QStringLiteral("')"), nullptr);
    // The handle belongs to the single interpreter, so each of the three instances needs it set.
    I->ProgrammHandle = window.Handle();
    EXPECT_TRUE(InterPrEvalBool(*I, false));
    auto missing = InterPrCreate(
        QStringLiteral("loadmodal('") + path(QStringLiteral("Fehlt")) + QStringLiteral("')"), nullptr);
    missing->ProgrammHandle = window.Handle();
    // The answer is false although the window would say 1: a form whose file doesn't exist is not
    // asked for at all.
    EXPECT_FALSE(InterPrEvalBool(*missing, false));
    auto open = InterPrCreate(QStringLiteral("isopenform('Patient')"), nullptr);
    open->ProgrammHandle = window.Handle();
    EXPECT_TRUE(InterPrEvalBool(*open, false));
    // Two messages for three calls, the missing form sent none. loadmodal adds the ending .Frm and
    // sends the full path, isopenform sends the name as written.
    ASSERT_EQ(window.Received.size(), 2u);
    EXPECT_EQ(window.Received[0].Message, 6530);
    EXPECT_EQ(window.Received[0].Text, path(QStringLiteral("Patient.Frm")));
    EXPECT_EQ(window.Received[1].Message, 6536);
    EXPECT_EQ(window.Received[1].Text, QStringLiteral("Patient"));
}

TEST_F(BoolBuiltins, ScreenAndFolderValues) {
    auto number = [](const char* Source) {
        auto I = InterPrCreate(QString::fromLatin1(Source), nullptr);
        return InterPrEvalNumber(*I, false);
    };
    auto text = [](const char* Source) {
        auto I = InterPrCreate(QString::fromLatin1(Source), nullptr);
        QString value;
        InterPrEvalString(*I, false, false, value);
        return value;
    };
    EXPECT_EQ(number("screen.width + screen.height"), 3000);
    // One sum checks two values: 23 is 2 in the tens for the monitors and 3 for the forms.
    EXPECT_EQ(number("screen.monitorcount * 10 + screen.formcount"), 23);
    EXPECT_EQ(text("windows.shell.fontsfolder"),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/fonts"));
    EXPECT_EQ(text("windows.shell.profilefolder"), QDir::homePath());
    EXPECT_EQ(text("windows.shell.common_startupfolder"), QStringLiteral("/etc/xdg/autostart"));
    // A folder name that is known but has no counterpart here gives an empty text, while an
    // unknown one raises 48 below.
    EXPECT_EQ(text("windows.shell.internetfolder"), QString());
    // Unknown names and names that stop too early, such as windows.shell, raise the same error.
    for (const char* source : {"screen.size", "windows.desk", "windows.shell", "windows.shell.keiner"}) {
        SCOPED_TRACE(source);
        try {
            number(source);
            ADD_FAILURE() << "no error";
        } catch (const EInterRun& e) {
            EXPECT_EQ(e.Number(), 48);
        }
    }
    try {
        InterPrSetScreenProperty(QStringLiteral("WIDTH"));
    } catch (const EInterRun& e) {
        EXPECT_EQ(e.Number(), 56);
        EXPECT_EQ(ArgsOf(e), QStringList{QStringLiteral("width")});
    }
    try {
        InterPrSetScreenProperty(QStringLiteral("SIZE"));
    } catch (const EInterRun& e) {
        EXPECT_EQ(e.Number(), 48);
    }
}

TEST_F(BoolBuiltins, ARefusingGateLeavesFilesAndStoreUnchanged) {
    const QString a = path(QStringLiteral("a.txt"));
    WriteFileBytes(a, "alt");
    QDir().mkpath(path(QStringLiteral("ordner")));
    // The files, the folder and the open key are made before the gate is set, as it refuses such
    // actions from then on.
    ScriptRuntime().ScriptRegistry = std::make_unique<TERegistry>();
    ScriptRuntime().ScriptRegistry->OpenKey(QStringLiteral("Software\\Skript"), true);
    TScopedRecordingGate gate(true);
    // Questions are guarded like changes: fileexists, directoryexists and isrunningprocess have to
    // ask the gate too.
    const QString sources[] = {
        QStringLiteral("fileexists('") + a + QStringLiteral("')"),
        QStringLiteral("directoryexists('") + dir.path() + QStringLiteral("')"),
        QStringLiteral("savetexttofile('") + a + QStringLiteral("', 'neu')"),
        QStringLiteral("copyfile('") + a + QStringLiteral("', '") + path(QStringLiteral("b.txt")) +
            QStringLiteral("', true)"),
        QStringLiteral("movefile('") + a + QStringLiteral("', '") + path(QStringLiteral("b.txt")) +
            QStringLiteral("')"),
        QStringLiteral("deletefile('") + a + QStringLiteral("')"),
        QStringLiteral("setfiledate('") + a + QStringLiteral("', '01.01.2000')"),
        QStringLiteral("copydirectory('") + path(QStringLiteral("ordner")) + QStringLiteral("', '") +
            path(QStringLiteral("k")) + QStringLiteral("', false)"),
        QStringLiteral("deletedirectory('") + path(QStringLiteral("ordner")) + QStringLiteral("')"),
        QStringLiteral("cryptfile('") + a + QStringLiteral("', '") + path(QStringLiteral("c.bin")) +
            QStringLiteral("', 'k')"),
        QStringLiteral("registryopen('Software\\Anders')"),
        QStringLiteral("registryreadboolean('x', true)"),
        QStringLiteral("isrunningprocess('init')"),
        QStringLiteral("loadmodal('") + a + QStringLiteral("')"),
    };
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        // A refusal is an error and not the answer false, so a script cannot mistake it for a
        // missing file.
        EXPECT_EQ(errorOf(source), 103);
    }
    EXPECT_EQ(ReadFileBytes(a), QByteArray("alt"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("ordner"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("b.txt"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("c.bin"))));
    // The refused registryopen has neither closed the key nor moved it to Anders.
    EXPECT_EQ(ScriptRuntime().ScriptRegistry->CurrentPath(), QStringLiteral("Software\\Skript"));
}

} // namespace
