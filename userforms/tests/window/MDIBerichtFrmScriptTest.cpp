// The user-form window's interpreter callbacks: FRAME and FRAME(i), stacks and documents, the
// words left to the host, the trust of the form for files, and the create statement.
#include "UserFormScriptFixture.h"

#include "controls/TvEx.h"
#include "interpreter/InterPr.h"
#include "model/DocumentItems.h"
#include "model/UserControls.h"

#include "WordLists.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

using MDIBerichtFrmScriptTest = TUserFormScriptTest;

// Runs short scripts in the window of one form and checks what they read, write and are refused.
// Run hands back an EInterRun, whose message equals this text when nothing failed. Results are
// read from the script variables S, N and B through GlobalText or ScriptGlobal, or straight from
// the forms eins and zwei. Eins is the form with the window and Zwei has none, which decides what
// FRAME(1) can do in these tests.
QString noFrameError() {
    return QStringLiteral("<no error>");
}

} // namespace

// The index counts from zero, so FRAME(1) is the second form, Zwei, while FRAME without brackets
// is the form the script runs in.
TEST_F(MDIBerichtFrmScriptTest, AddressesFormsOfTheListByNameAndIndex) {
    // Results are compared as text: a boolean reads "1" or "0", a number "7". In the row with
    // FRAME(S), s is both the key and the target. The right side is worked out while s is still
    // 'Zwei', and the result is the name alone because the description is empty.
    const struct {
        const char* Source;
        const char* Variable;
        QString Expected;
    } cases[] = {
        {"s = FRAME(\"Zwei\").NAME", "S", QStringLiteral("Zwei")},
        {"s = FRAME(1).NAME", "S", QStringLiteral("Zwei")},
        {"s = FRAME.NAME", "S", QStringLiteral("Eins")},
        {"n = 1\r\ns = FRAME(N).NAME", "S", QStringLiteral("Zwei")},
        {"s = 'Zwei'\r\ns = FRAME(S).DESCRIPTION + FRAME(S).NAME", "S", QStringLiteral("Zwei")},
        {"n = FRAME(\"Zwei\").INDEX", "N", QStringLiteral("1")},
        {"n = FRAME.FIELDCOUNT", "N", QStringLiteral("7")},
        {"b = FRAME(1).SHOWING", "B", QStringLiteral("0")},
        {"b = FRAME.SHOWING", "B", QStringLiteral("1")},
        {"b = FRAME.COMPONENTEXISTS('Edit1')", "B", QStringLiteral("1")},
        {"b = FRAME.COMPONENTEXISTS('')", "B", QStringLiteral("0")},
        {"s = FRAME.Edit3.PARENT", "S", QStringLiteral("Panel1")},
    };
    for (const auto& c : cases) {
        const EInterRun error = Run(QString::fromLatin1(c.Source));
        EXPECT_EQ(error.Message(), noFrameError()) << c.Source;
        EXPECT_EQ(GlobalText(c.Variable), c.Expected) << c.Source;
    }
}

// A row with a message is checked by number and text, a row without one by number only. Number 0
// does not mean success here: those failures carry their whole meaning in the text.
TEST_F(MDIBerichtFrmScriptTest, Failures) {
    // Builds the expected text from the application's word list, so the rows hold in whichever
    // language is set.
    const auto application = [](int Number, TFormatArgs Args) { return Gwa(ApplicationLanguages(), Number, Args); };
    // An unknown name such as "Drei" is reported with index -1, while FRAME(2), one past the last
    // form, is reported with the index as given. FRAME(1).Edit1 fails for reading and writing
    // alike, since Zwei has no window with controls.
    const struct {
        const char* Source;
        int Number;
        QString Message;
    } cases[] = {
        {"s = FRAME(\"Drei\").NAME", 0, application(144, {-1})},
        {"s = FRAME(2).NAME", 0, application(144, {2})},
        {"b = true\r\ns = FRAME(B).NAME", 6, {}},
        {"s = FRAME(1).Edit1.HINT", 0, application(4126, {QStringLiteral("Zwei")})},
        {"FRAME(1).Edit1.HINT = 'x'", 0, application(4126, {QStringLiteral("Zwei")})},
        {"FRAME.COMPONENTS", 10, {}},
        {"FRAME.COMPONENTS.REMOVE", 35, {}},
        {"FRAME.PRINTREPORT(1).PRINT", 35, {}},
        {"FRAME.NOSUCHWORD(1)", 35, {}},
        {"s = FRAME.NOSUCHWORD", 48, {}},
        {"createobject('edit', 'Edit9', '')", 0, {}},
    };
    for (const auto& c : cases) {
        // The createobject row is the only one run with false as the second argument.
        const EInterRun error =
            Run(QString::fromLatin1(c.Source), QByteArray(c.Source).startsWith("createobject") ? false : true);
        // Only the createobject row has neither number nor message; its expected text is entry
        // 1903, checked here, and the general comparison is skipped.
        if (c.Number == 0 && c.Message.isEmpty()) {
            EXPECT_EQ(error.Message(), application(1903, {})) << c.Source;
            continue;
        }
        EXPECT_EQ(error.Number(), c.Number) << c.Source << ": " << error.Message().toStdString();
        if (!c.Message.isEmpty()) {
            EXPECT_EQ(error.Message(), c.Message) << c.Source;
        }
    }
}

TEST_F(MDIBerichtFrmScriptTest, WritesTheWindowAndTheForm) {
    // One program, so the order counts: the last two lines read back what the first two wrote.
    // OPENWINDOW and REPORTS.DELETE only have to pass without an error; nothing below looks at
    // their effect.
    const char* statements =
        "FRAME.CAPTION = 'Befund'\r\n"
        "FRAME.CHANGED = true\r\n"
        "FRAME.COLOR = 255\r\n"
        "FRAME(1).DESCRIPTION = 'zweites'\r\n"
        "FRAME.OPENWINDOW\r\n"
        "REPORTS.DELETE\r\n"
        "s = FRAME.CAPTION\r\n"
        "b = FRAME.CHANGED";
    // The checks that follow read the results of this run, so they make no sense after a failure
    // and the test stops.
    ASSERT_EQ(Run(QString::fromLatin1(statements)).Message(), noFrameError());
    EXPECT_EQ(window->Text(), QStringLiteral("Befund"));
    EXPECT_TRUE(window->Changed);
    EXPECT_EQ(window->Color(), TColor(255));
    // The description belongs to the form itself and can be written without a window, unlike the
    // caption asked for at the end of this test.
    EXPECT_EQ(zwei->Description().toQString(), QStringLiteral("zweites"));
    EXPECT_EQ(ScriptGlobal("S").Text, QStringLiteral("Befund"));
    EXPECT_TRUE(ScriptGlobal("B").Bool);
    // CAPTION and CHANGED of a form without a window.
    EXPECT_EQ(Run(QStringLiteral("s = FRAME(1).CAPTION")).Message(),
              Gwa(ApplicationLanguages(), 4126, {QStringLiteral("Zwei")}));
}

TEST_F(MDIBerichtFrmScriptTest, SavesTheFormOnlyWhereTheGateAllows) {
    // The ending is in capitals on purpose: it selects the XML format whatever its case, while
    // "bin" gives a file that does not begin with "<".
    const QString xml = dir.filePath(QStringLiteral("a.XML"));
    const QString bin = dir.filePath(QStringLiteral("a.bin"));
    // SAVETOFILE is used once as a function, with its result in b, and once as a plain statement;
    // both forms must write the file.
    ASSERT_EQ(Run(QStringLiteral("b = FRAME.SAVETOFILE('") + xml + QStringLiteral("')\r\nFRAME.SAVETOFILE('") + bin + QStringLiteral("')")).Message(),
              noFrameError());
    EXPECT_TRUE(ScriptGlobal("B").Bool);
    QFile xmlFile(xml);
    ASSERT_TRUE(xmlFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xmlFile.readAll().trimmed().startsWith("<?xml"));
    QFile binFile(bin);
    ASSERT_TRUE(binFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(binFile.readAll().startsWith("<"));

    // Set only after the two permitted saves, since it makes the gate refuse for the rest of this
    // scope.
    TScopedRecordingGate gate(true);
    const QString refused = dir.filePath(QStringLiteral("b.xml"));
    EXPECT_EQ(Run(QStringLiteral("b = FRAME.SAVETOFILE('") + refused + QStringLiteral("')")).Number(), 103);
    // The refusal has to come before the file is opened; otherwise an empty b.xml would be left
    // behind.
    EXPECT_FALSE(QFile::exists(refused));
}

TEST_F(MDIBerichtFrmScriptTest, ReachesTheFormsDocuments) {
    const QString missing = dir.filePath(QStringLiteral("fehlt.bin"));
    // Loading a file that does not exist does not end the script: the run reports no error, and
    // the new document stays in the list with the file name set before the load.
    ASSERT_EQ(Run(QStringLiteral("DOCUMENTS.ADD\r\nDOCUMENTS(0).FILENAME = 'x'\r\nDOCUMENTS(0).LOADFROMFILE('") + missing + QStringLiteral("')"))
                  .Message(),
              noFrameError());
    ASSERT_EQ(eins->DocumentItems()->Count(), 1);
    EXPECT_EQ(eins->DocumentItems()->GetItem(0)->FileName(), QStringLiteral("x"));

    // Another form's documents through FRAME(i), also without its window.
    ASSERT_EQ(Run(QStringLiteral("FRAME(1).DOCUMENTS.ADD\r\nFRAME(\"Zwei\").DOCUMENTS(0).FILENAME = 'y'")).Message(),
              noFrameError());
    // The document is added by index and named through FRAME("Zwei"), so finding "y" on the single
    // entry shows that both ways lead to the same form.
    ASSERT_EQ(zwei->DocumentItems()->Count(), 1);
    EXPECT_EQ(zwei->DocumentItems()->GetItem(0)->FileName(), QStringLiteral("y"));
    // Still the one document from the first run: the second script must not have added to the form
    // it runs in.
    EXPECT_EQ(eins->DocumentItems()->Count(), 1);
}

TEST_F(MDIBerichtFrmScriptTest, CreatesBareControls) {
    // Three outcomes in one run: the table is made with a panel as parent, the chart makes no
    // control yet raises no error, and the edit names a parent that does not exist and lands on
    // the window itself. The type word is accepted in capitals too.
    ASSERT_EQ(Run(QStringLiteral("createobject('table', 'Tv9', 'Panel1')\r\ncreateobject('chart', 'Chart9', '')\r\n"
                                 "createobject('EDIT', 'Edit9', 'Nirgends')"))
                  .Message(),
              noFrameError());
    // findChild searches all levels below the window, so it finds the grid inside a panel as well;
    // the type argument also proves that a table was made.
    auto* grid = window->findChild<TTvEx*>(QStringLiteral("Tv9"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Control("Chart9"), nullptr);
    ASSERT_NE(Control("Edit9"), nullptr);
    EXPECT_EQ(AsControl(Control("Edit9"))->Parent(), AsControl(window.data()));
    EXPECT_EQ(eins->UserControls()->FindUserControlOverName(QStringLiteral("Tv9")), nullptr) << "no holder";
    // The new control answers scripts like every other.
    ASSERT_EQ(Run(QStringLiteral("Edit9.LEFT = 33")).Message(), noFrameError());
    EXPECT_EQ(AsControl(Control("Edit9"))->Left(), 33);
}

TEST_F(MDIBerichtFrmScriptTest, KeepsNamedValuesThroughTheFormsOwnWordsAndItsStack) {
    // Written through FRAME's own words, read back through the stack and the other way round.
    ASSERT_EQ(Run(QStringLiteral("FRAME.SETSTACKTEXT('Befund', 'ohne')\r\n"
                                 "FRAME.SETSTACKNUMBER('Wert', 2.5)\r\n"
                                 "FRAME.SETSTACKBOOLEAN('Geprueft', true)\r\n"
                                 "FRAME(1).SETSTACKTEXT('Arzt', 'Weber')\r\n"
                                 "FRAME(\"Zwei\").STACK.PUTI('Anzahl', 3)"))
                  .Message(),
              noFrameError());
    // The three values were stored by words of different types but share one list. The boolean is
    // kept as the text "1". Comparing 2.5 exactly is sound because a double holds it without
    // rounding.
    EXPECT_EQ(eins->Stacks()->GetS(AnsiString("Befund")), AnsiString("ohne"));
    EXPECT_EQ(eins->Stacks()->GetD(AnsiString("Wert")), 2.5);
    EXPECT_EQ(eins->Stacks()->GetS(AnsiString("Geprueft")), AnsiString("1"));
    EXPECT_EQ(zwei->Stacks()->GetS(AnsiString("Arzt")), AnsiString("Weber"));
    EXPECT_EQ(zwei->Stacks()->GetI(AnsiString("Anzahl")), 3);
    EXPECT_EQ(eins->Stacks()->Count(), 3) << "FRAME(1) writes the other form's values only";

    // Names are found regardless of case ('befund'), and a missing number reads as 0 without an
    // error, so only STACKVARIABLEEXISTS tells it from a stored 0. STACKLIST gives name;value
    // pairs, one to a line, here in the order written. The stored 2.5 times 2 gives the "5"
    // expected for N.
    const struct {
        const char* Source;
        const char* Variable;
        QString Expected;
    } cases[] = {
        {"s = FRAME.GETSTACKTEXT('befund')", "S", QStringLiteral("ohne")},
        {"n = FRAME.GETSTACKNUMBER('Wert') * 2", "N", QStringLiteral("5")},
        {"b = FRAME.GETSTACKBOOLEAN('Geprueft')", "B", QStringLiteral("1")},
        {"b = FRAME.STACKVARIABLEEXISTS('Wert')", "B", QStringLiteral("1")},
        {"b = FRAME.STACKVARIABLEEXISTS('Fehlt')", "B", QStringLiteral("0")},
        {"n = FRAME.GETSTACKNUMBER('Fehlt')", "N", QStringLiteral("0")},
        {"n = FRAME.STACKCOUNT", "N", QStringLiteral("3")},
        {"n = FRAME(1).STACKCOUNT", "N", QStringLiteral("2")},
        {"s = FRAME(1).STACKLIST", "S", QStringLiteral("Arzt;Weber\r\nAnzahl;3")},
        {"s = FRAME.STACK.GETS('Befund')", "S", QStringLiteral("ohne")},
        {"n = FRAME(\"Zwei\").STACK.GETI('Anzahl') + 1", "N", QStringLiteral("4")},
        {"s = FRAME(1).GETSTACKTEXT('Arzt')", "S", QStringLiteral("Weber")},
    };
    for (const auto& c : cases) {
        const EInterRun error = Run(QString::fromLatin1(c.Source));
        EXPECT_EQ(error.Message(), noFrameError()) << c.Source;
        EXPECT_EQ(GlobalText(c.Variable), c.Expected) << c.Source;
    }

    // A read-only entry keeps its value; CLEARSTACK takes it too.
    eins->Stacks()->GetItem(0)->SetReadOnly(true);
    // Entry 0 is 'Befund', the first value written. Writing to it while read-only is dropped
    // silently: the run reports no error, so a script cannot tell from the error that nothing
    // changed.
    ASSERT_EQ(Run(QStringLiteral("FRAME.SETSTACKTEXT('Befund', 'neu')")).Message(), noFrameError());
    EXPECT_EQ(eins->Stacks()->GetS(AnsiString("Befund")), AnsiString("ohne"));
    ASSERT_EQ(Run(QStringLiteral("FRAME.CLEARSTACK")).Message(), noFrameError());
    EXPECT_EQ(eins->Stacks()->Count(), 0);
    // Clearing is limited to the script's own form; Arzt and Anzahl of the other one remain.
    EXPECT_EQ(zwei->Stacks()->Count(), 2);
    EXPECT_EQ(Run(QStringLiteral("FRAME.STACK.NOSUCHWORD")).Number(), 48);
}

// Edit1 and Edit3 are both filled because Edit3 sits inside Panel1: clearing must reach nested
// controls and not just those directly on the window.
TEST_F(MDIBerichtFrmScriptTest, ClearsTheValuesOfTheWindowsControls) {
    AsControl(Control("Edit1"))->SetText(QStringLiteral("Weber"));
    AsControl(Control("Edit3"))->SetText(QStringLiteral("innen"));
    ASSERT_EQ(Run(QStringLiteral("FRAME.CLEAR")).Message(), noFrameError());
    EXPECT_EQ(AsControl(Control("Edit1"))->Text(), QString());
    EXPECT_EQ(AsControl(Control("Edit3"))->Text(), QString());
    EXPECT_NE(Control("Edit1"), nullptr) << "the controls stay";
}

} // namespace korvanta::test
