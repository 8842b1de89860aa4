// The numeric built-ins: constants, functions of numbers and texts, dialogs, window messages,
// processes, drawing objects and the linear regression.

#include "FakeClock.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/ScriptRuntime.h"
#include "os/ERegistry.h"
#include "os/ShellUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Evaluates script sources as numbers and compares the result, the raised error or the calls that
// reach the fake host. valueOf and errorOf both go through withBooleans, so each source runs in a
// new interpreter that knows the variables t and f. Hooks, the registry key and the clock are
// shared outside the interpreter; a test that sets them puts them back. The derived fixture
// Processes adds a small shell program that records its arguments and working folder, so starting
// a process can be checked by what arrived there.
class NumberBuiltins : public TScriptTest {
protected:
    // The instance of Source with the Boolean variables t (true) and f (false).
    static std::unique_ptr<TInterPr> withBooleans(const QString& Source) {
        auto I = InterPrCreate(Source, nullptr);
        // The variable is registered under its upper-case name, the form it is looked up by in the
        // next line, and keeps the written form beside it.
        InterPrNewVariable(*I, I->VariablenListe, QStringLiteral("T"), QStringLiteral("t"))->Typ = vtBool;
        I->VariablenListe.Find(QStringLiteral("T"))->Bool = true;
        // Only the type is set; the variable keeps the false it starts with, which the fonts below
        // show as 0.
        InterPrNewVariable(*I, I->VariablenListe, QStringLiteral("F"), QStringLiteral("f"))->Typ = vtBool;
        return I;
    }
    static double valueOf(const QString& Source) {
        auto I = withBooleans(Source);
        return InterPrEvalNumber(*I, false);
    }
    // Returns the whole error, because the tests here also compare its arguments.
    static EInterRun errorOf(const QString& Source) {
        return ErrorOf([&] { valueOf(Source); });
    }
};

TEST_F(NumberBuiltins, ValuesOfTheBuiltins) {
    // The smallest signed 64-bit number, -2 to the power of 63. It stands for each result that
    // does not fit: infinity, 0/0 and 9E19, which lies above the limit of about 9.22E18.
    const double indefinite = -9223372036854775808.0;
    const struct {
        // round takes halves to the even number, and mod rounds its operands too, so mod(7.5, 2)
        // is 8 mod 2 = 0. mod keeps the sign of the first operand and gives 0 for the divisor 0.
        // floor keeps the low 32 bits: 4294967297 is 2 to the power of 32 plus 1, hence 1. rgb
        // puts red lowest, 1 + 2*256 + 3*65536 = 197121, and keeps one byte of each part, so 256
        // becomes 0.
        const char* Source;
        // lregression reads pairs of x and y and gives the fitted y at the pair with the given
        // number. 1,2,2,4,3,6 lies on y = 2x, so pair 2 gives 4. In 1,2,2,4,3 the last y is
        // missing and counts as 0: the mean is 2 at x = 2, the slope is -1, and x = 3 gives 1.
        // Texts that are no number give -1 in strtoint but 0 in strtofloat, and bintoint reads the
        // x in 1x1 as 0.
        double Value;
    } rows[] = {
        // Operands reach an expression with nine decimals.
        {"pi", 3.141592654},
        {"red + green + blue", 16777215},
        {"green", 65280},
        {"gray", 8158332},
        {"silver", 12632256},
        {"fuchsia", 16711935},
        {"btnface", 0xF0F0F0},
        {"mrnone + mrok * 10", 10},
        {"mryes", 6},
        {"mrall", 12},
        {"printerxzoom + printeryzoom", 2},
        {"printerstretch", 0},
        {"showmodal", -1},
        {"abs(-3)", 3},
        {"sqr(-3)", 9},
        {"sqrt(16)", 4},
        {"int(-2.7)", -2},
        {"frac(-2.75)", -0.75},
        {"trunc(-2.7)", -2},
        {"trunc(1/0)", indefinite},
        {"round(2.5)", 2},
        {"round(3.5)", 4},
        {"round(-2.5)", -2},
        {"round(0/0)", indefinite},
        {"round(90000000000000000000)", indefinite},
        {"ceil(2.1)", 3},
        {"floor(-2.5)", -3},
        {"floor(4294967297.5)", 1},
        {"exp(0) + ln(1)", 1},
        {"log2(8) + log10(100)", 5},
        {"radtodeg(1)", 57.295779513},
        {"degtorad(180)", 3.141592654},
        {"cycletorad(1)", 6.283185307},
        {"random(1) + random(0)", 0},
        {"power(2, 10)", 1024},
        {"intpower(2, -2)", 0.25},
        {"logn(2, 8)", 3},
        {"hypot(3, 4)", 5},
        {"mod(-7, 3)", -1},
        {"mod(7.5, 2)", 0},
        {"mod(7, 0)", 0},
        {"mod(7, -1)", 0},
        {"min(1, 2) + max(1, 2)", 3},
        {"rgb(256, 0, 0)", 0},
        {"rgb(1, 2, 3)", 197121},
        {"addcolor(200, 50)", 44},
        {"ord('A') + ord('')", 65},
        {"length('Grüße')", 5},
        {"pos('c', 'abc') + pos('', 'abc')", 3},
        {"strtoint('12a')", -1},
        {"strtoint('')", -1},
        {"strtoint('$FF')", 255},
        {"tnl(' -42')", -42},
        {"strtofloat('abc')", 0},
        {"tnr('1.234,5')", 1234.5},
        {"hextoint('FF')", 255},
        {"hextoint('100000000')", 0},
        {"bintoint('1x1')", 5},
        {"base36tobase10('Z')", 35},
        {"base36tobase10('10')", 36},
        {"tokencount('a;;b', ';')", 3},
        {"getmessage('wm_close')", 16},
        {"getmessage('WM_User')", 1024},
        {"lregression('1,2,2,4,3,6', 2)", 4},
        {"lregression('1,2,2,4,3', 3)", 1},
        {"sqlcommand", 0},
        {"getfilesize('/gibt/es/nicht')", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        EXPECT_DOUBLE_EQ(valueOf(QString::fromUtf8(row.Source)), row.Value);
    }
}

TEST_F(NumberBuiltins, ErrorsNameWhatWasWrong) {
    const struct {
        const char* Source;
        int Number;
        // For 72 these are the number asked for and the lowest and highest allowed. Three pairs
        // allow 1 to 3; an empty list has none, so its range runs from 1 to 0.
        QStringList Args;
    } rows[] = {
        {"getmessage('wm_paint')", 62, {QStringLiteral("WM_PAINT")}},
        {"lregression('1,2,2,4,3,6', 4)",
         72,
         {QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("3")}},
        {"lregression('', 1)", 72, {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")}},
        {"registryreadnumber('Wert', 1)", 42, {}},
        {"abs 3", 77, {}},
        {"mod(1 2)", 83, {}},
        {"abs(1", 80, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        const EInterRun e = errorOf(QString::fromUtf8(row.Source));
        EXPECT_EQ(e.Number(), row.Number) << e.Message().toStdString();
        EXPECT_EQ(ArgsOf(e), row.Args);
    }
}

TEST_F(NumberBuiltins, TheHostAnswersCursorTicksAndTheShowModalHook) {
    host->Cursor = QPoint(12, 34);
    // One number carries both coordinates: 12 * 100 + 34.
    EXPECT_EQ(valueOf(QStringLiteral("cursorx * 100 + cursory")), 1234);
    TFakeClock clock;
    // Above 2147483647, the largest signed 32-bit number, so a signed tick count would come out
    // negative.
    clock.SetTickCount(4000000000u);
    ScopedClock scoped(clock);
    EXPECT_EQ(valueOf(QStringLiteral("gettickcount")), 4000000000.0) << "unsigned, never negative";
    ScriptRuntime().ShowModalHook = [](TInterPr&) { return 5; };
    EXPECT_EQ(valueOf(QStringLiteral("showmodal")), 5);
    // The hook is shared by all scripts; without it showmodal gives -1, as the table of values
    // expects.
    ScriptRuntime().ShowModalHook = nullptr;
}

TEST_F(NumberBuiltins, DialogButtonsAreEveryButtonWordInTheText) {
    host->DialogAnswer = 5;
    EXPECT_EQ(valueOf(QStringLiteral("messagedlgex('Weiter?', 'ignore')")), 5);
    EXPECT_EQ(valueOf(QStringLiteral("messagedlg('Sicher?', 259, 'Yes,Cancel', 7)")), 5);
    // The words are searched as parts of the text in any case: ignore contains no, so both buttons
    // appear. Of the type 259 only the low byte counts, 259 - 256 = 3. messagedlgex sends the type
    // 2 and the last number 0 by itself.
    EXPECT_EQ(host->Calls, (QStringList{QStringLiteral("MessageDlg(Weiter?,2,%1,0)").arg(mbIgnore | mbNo),
                                        QStringLiteral("MessageDlg(Sicher?,3,%1,7)").arg(mbYes | mbCancel)}));
}

TEST_F(NumberBuiltins, WindowMessagesReachLivingObjectsOnly) {
    TScriptMessageRecorder receiver;
    receiver.Answer = 99;
    const QString handle = QString::number(receiver.Handle());
    // sendmessage hands back what the receiver answers, here 99, while postmessage further down
    // gives 1 for a message that was accepted.
    EXPECT_EQ(valueOf(QStringLiteral("sendmessage(") + handle + QStringLiteral(", 1025, 2, 3)")), 99);
    ASSERT_EQ(receiver.Received.size(), 1u);
    EXPECT_EQ(receiver.Received[0].Message, 1025);
    EXPECT_EQ(receiver.Received[0].WParam, 2);
    EXPECT_EQ(receiver.Received[0].LParam, 3);
    EXPECT_EQ(valueOf(QStringLiteral("postmessage(") + handle + QStringLiteral(", 1025, 0, 0)")), 1);
    // The handle 0 names no object; both functions give 0 and raise nothing.
    EXPECT_EQ(valueOf(QStringLiteral("postmessage(0, 1025, 0, 0) + sendmessage(0, 16, 0, 0)")), 0);
}

TEST_F(NumberBuiltins, DrawingObjectsComeFromTheHost) {
    EXPECT_EQ(valueOf(QStringLiteral("createpen(0, 3, 255)")), 7001);
    EXPECT_EQ(valueOf(QStringLiteral("createbrush(1, rgb(1, 2, 3))")), 7002);
    // The Booleans stand for bold, italic, underline and strikeout. Bold becomes the weight 700 or
    // 0, the other three become 1 or 0. The angle 900 and the negative height in the next call are
    // passed on unchanged.
    EXPECT_EQ(valueOf(QStringLiteral("createfont('Arial', 12, t, 900, f, t, f)")), 7003);
    EXPECT_EQ(valueOf(QStringLiteral("createfont('Arial', -8, f, 0, t, f, t)")), 7004);
    // The inner getdc runs first and takes 7005, so the previous object that selectobject answers
    // is 7006.
    EXPECT_EQ(valueOf(QStringLiteral("selectobject(getdc(0), 7001)")), 7006);
    EXPECT_EQ(valueOf(QStringLiteral("releasedc(0, 7005)")), 1);
    EXPECT_EQ(host->Calls,
              (QStringList{QStringLiteral("CreatePen(0,3,255)"), QStringLiteral("CreateBrush(1,197121)"),
                           QStringLiteral("CreateFont(Arial,12,700,900,0,1,0)"),
                           QStringLiteral("CreateFont(Arial,-8,0,0,1,0,1)"), QStringLiteral("GetDC(0)"),
                           QStringLiteral("SelectObject(7005,7001)"), QStringLiteral("ReleaseDC(0,7005)")}));
    SetScriptHost(nullptr);
    EXPECT_EQ(valueOf(QStringLiteral("createpen(0, 3, 255) + getdc(0)")), 0) << "headless";
}

TEST_F(NumberBuiltins, ShortcutTextsAndCodesAreInverse) {
    // The inner call makes a number of the text and the outer one turns it back, so the test does
    // not depend on the code itself. An unknown key name gives 0.
    auto I = withBooleans(QStringLiteral("shortcuttotext(texttoshortcut('Strg+S'))"));
    QString text;
    InterPrEvalString(*I, false, false, text);
    EXPECT_EQ(text, QStringLiteral("Strg+S"));
    EXPECT_EQ(valueOf(QStringLiteral("texttoshortcut('Strg+Nichts')")), 0);
}

TEST_F(NumberBuiltins, RegistryNumbersComeFromTheOpenKey) {
    QTemporaryDir dir;
    // The store is a file in the temporary folder, so no key of the user is touched.
    auto registry = std::make_unique<TERegistry>(dir.filePath(QStringLiteral("CurrentUser.ini")));
    ASSERT_TRUE(registry->OpenKey(QStringLiteral("Software\\Skript"), true));
    registry->WriteFloat(QStringLiteral("Faktor"), 2.5);
    registry->WriteString(QStringLiteral("Text"), QStringLiteral("2"));
    ScriptRuntime().ScriptRegistry = std::move(registry);
    EXPECT_EQ(valueOf(QStringLiteral("registryreadnumber('faktor', 1)")), 2.5);
    // The stored text 2 is not converted although it looks like a number; the default 1 comes
    // back.
    EXPECT_EQ(valueOf(QStringLiteral("registryreadnumber('Text', 1)")), 1) << "a text is no number";
    EXPECT_EQ(valueOf(QStringLiteral("registryreadnumber('Fehlt', -1)")), -1);
    {
        TScopedRecordingGate gate(true);
        EXPECT_EQ(errorOf(QStringLiteral("registryreadnumber('Faktor', 1)")).Number(), 103);
        // The gate is asked with the value name as the script wrote it, before anything is read.
        EXPECT_EQ(gate->Asked, QStringList{QStringLiteral("RegistryRead Faktor")});
    }
    // Closed while the temporary folder still exists, and so that the next test finds no open key.
    ScriptRuntime().ScriptRegistry.reset();
}

// A program that writes its arguments, one NUL after each, and its working folder. The file of
// arguments appears whole (renamed into place): a test that waits for it reads no half of it.
class Processes : public NumberBuiltins {
protected:
    QTemporaryDir dir;
    // Built from dir, so it has to be declared after it.
    QString probe = dir.filePath(QStringLiteral("probe.sh"));

    void SetUp() override {
        // $0 is the full path of the program, so the three files land beside it whatever the
        // working folder is. The NUL after each argument keeps spaces and quotes inside it
        // readable.
        WriteFileBytes(probe, "#!/bin/sh\n"
                              "pwd > \"$0.cwd\"\n"
                              "printf '%s\\0' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.argv\"\n");
        // Without the execute right the program could not be started; a test below relies on
        // exactly that for another file.
        QFile::setPermissions(probe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(dir.path()).mkdir(QStringLiteral("arbeit"));
    }
    QStringList recordedArguments() const {
        QByteArray bytes = ReadFileBytes(probe + QStringLiteral(".argv"));
        QStringList result;
        // Drops the NUL behind the last argument, which would otherwise add an empty entry at the
        // end. The bytes of eins and zwei drei, each with its NUL, then split into exactly two.
        bytes.chop(1);
        for (const QByteArray& part : bytes.split('\0'))
            result << QString::fromUtf8(part);
        return result;
    }
};

TEST_F(Processes, CreateProcessHandsEveryArgumentOverLiterallyAndWaits) {
    const QString source = QStringLiteral("createprocess('") + dir.filePath(QStringLiteral("arbeit")) +
                           QStringLiteral("', '") + probe + QStringLiteral("', '\"a b\" $(x) ; `id`')");
    // The file is read right after this line without waiting, which works only because the call
    // returns after the program has ended.
    EXPECT_EQ(valueOf(source), 0);
    // The quotes group a b into one argument and are removed. The other characters would mean
    // something to a shell, but they arrive as written.
    EXPECT_EQ(recordedArguments(), (QStringList{QStringLiteral("a b"), QStringLiteral("$(x)"),
                                                QStringLiteral(";"), QStringLiteral("`id`")}));
    EXPECT_EQ(ReadFileBytes(probe + QStringLiteral(".cwd")).trimmed(),
              QFile::encodeName(dir.filePath(QStringLiteral("arbeit"))));
}

TEST_F(Processes, CreateProcessReportsWhyNothingRan) {
    const QString plain = dir.filePath(QStringLiteral("nur-text.sh"));
    // Written without the execute right, which gives 5, the same as for a folder in place of a
    // program.
    WriteFileBytes(plain, "#!/bin/sh\n");
    const QString noFormat = dir.filePath(QStringLiteral("kaputt"));
    // The first bytes are those of an ELF program but no valid header follows, so the system
    // cannot load it. The literal is split because the E would count as a hex digit of the escape.
    WriteFileBytes(noFormat, "\x7f"
                             "ELF kaputt");
    QFile::setPermissions(noFormat, QFile::ReadOwner | QFile::ExeOwner);
    const struct {
        QString Program;
        QString Folder;
        // The numbers are Windows error codes: 2 for not found, which covers a missing working
        // folder too, 5 for access denied and 193 for a bad program format.
        double Result;
    } rows[] = {
        {dir.filePath(QStringLiteral("fehlt")), QString(), 2},
        {probe, dir.filePath(QStringLiteral("fehlt")), 2},
        {plain, QString(), 5},
        {dir.path(), QString(), 5},
        {noFormat, QString(), 193},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Program.toStdString());
        EXPECT_EQ(valueOf(QStringLiteral("createprocess('") + row.Folder + QStringLiteral("', '") +
                          row.Program + QStringLiteral("', '')")),
                  row.Result);
    }
}

TEST_F(Processes, ARefusingGateStartsNothing) {
    TScopedRecordingGate gate(true);
    const EInterRun e = errorOf(QStringLiteral("createprocess('', '") + probe + QStringLiteral("', 'x')"));
    EXPECT_EQ(e.Number(), 103);
    // The question names the program but not its arguments.
    EXPECT_EQ(gate->Asked, QStringList{QStringLiteral("ProcessStart ") + probe});
    EXPECT_EQ(errorOf(QStringLiteral("shellexecute('', '") + probe + QStringLiteral("', 'x', '')")).Number(),
              103);
    // The probe writes this file when it runs, so its absence shows that neither call started it.
    EXPECT_FALSE(QFile::exists(probe + QStringLiteral(".argv")));
}

TEST_F(Processes, ShellExecuteOpensAndRefusesOtherVerbs) {
    EXPECT_EQ(valueOf(QStringLiteral("shellexecute('print', '") + probe + QStringLiteral("', '', '')")),
              SE_ERR_NOASSOC);
    // explore gets a different code from print, and both lie at or below 32, the limit above which
    // ShellExecute reports success.
    EXPECT_EQ(valueOf(QStringLiteral("shellexecute('explore', '") + probe + QStringLiteral("', '', '')")),
              SE_ERR_FNF);
    EXPECT_FALSE(QFile::exists(probe + QStringLiteral(".argv")));
    EXPECT_GT(valueOf(QStringLiteral("shellexecute('Open', '") + probe +
                      QStringLiteral("', 'eins \"zwei drei\"', '") + dir.filePath(QStringLiteral("arbeit")) +
                      QStringLiteral("')")),
              32);
    // Unlike createprocess the call does not wait for the program, so the test waits for the file
    // of arguments.
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(probe + QStringLiteral(".argv")); }, 10000));
    EXPECT_EQ(recordedArguments(), (QStringList{QStringLiteral("eins"), QStringLiteral("zwei drei")}));
}

TEST_F(Processes, ShellExecuteWithoutVerbAndFolderPassesNoParameters) {
    EXPECT_GT(valueOf(QStringLiteral("shellexecute('', '") + probe + QStringLiteral("', 'eins', '')")), 32);
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(probe + QStringLiteral(".argv")); }, 10000));
    // The argument eins does not arrive. The recorded file holds a single NUL, and cutting it off
    // leaves an empty text that splits into one empty entry.
    EXPECT_EQ(recordedArguments(), QStringList{QString()})
        << "printf writes one empty field without arguments";
}

} // namespace
