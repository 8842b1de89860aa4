// The run messages of user-form scripts: their text (call, program name, InterRun text 39 with the
// line) and their way to the host.
#include "window/InterRunManager.h"

#include "ScriptTestSupport.h"
#include "interpreter/InterPr.h"

#include <gtest/gtest.h>

namespace korvanta::test {

class InterRunManagerTest : public TScriptTest {
protected:
    // The manager is reached through a global accessor, and the drop test gives it a handler that
    // captures a local list by reference. Resetting after each test keeps one test's handler out
    // of the next.
    void TearDown() override { ResetInterRunManager(); }
};

TEST_F(InterRunManagerTest, TheMessageNamesCallProgramAndLine) {
    const struct {
        QString ProgramName;
        int Z;
        QString Expected;
    } cases[] = {
        {QString(), 1, QStringLiteral("Edit1.OnClick Fehler")},
        {QStringLiteral("Rechnung"), 1, QStringLiteral("Edit1.OnClick Programm Rechnung: Fehler")},
        // A failing line at or past the end counts as the first.
        {QString(), 2, QStringLiteral("Edit1.OnClick Fehler")},
        {QString(), 7, QStringLiteral("Edit1.OnClick Fehler")},
    };
    for (const auto& c : cases) {
        // Two source lines, so the valid values of Z are 0 and 1. The second line ends in blanks,
        // which the expected text "x = 1 +" lacks: the quoted line comes trimmed at its end.
        std::unique_ptr<TInterPr> I =
            InterPrCreate(QStringLiteral("program Rechnung\r\n  x = 1 +  "), nullptr);
        I->ProgramName = c.ProgramName;
        I->Z = c.Z;
        const QString text =
            InterRunEventMessage(QStringLiteral("Edit1.OnClick"), *I, QStringLiteral("Fehler"));
        EXPECT_TRUE(text.startsWith(c.Expected)) << text.toStdString();
        // Z counts from 0, the text from 1: Z = 1 gives "Zeile: 2," and quotes the assignment,
        // while Z = 2 or 7 gives "Zeile: 1," and quotes the program line.
        const bool pastEnd = c.Z >= 2;
        EXPECT_TRUE(text.contains(pastEnd ? QStringLiteral("Zeile: 1,") : QStringLiteral("Zeile: 2,")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(pastEnd ? QStringLiteral("program Rechnung") : QStringLiteral("x = 1 +")))
            << text.toStdString();
    }

    // The module's message: form name and ":", never the program's name.
    std::unique_ptr<TInterPr> I = InterPrCreate(QStringLiteral("program Modul\r\nwort"), nullptr);
    I->ProgramName = QStringLiteral("Modul");
    I->Z = 1;
    const QString text = InterRunModulMessage(QStringLiteral("Befund"), *I, QStringLiteral("Fehler"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Befund:Fehler"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Programm")));
}

TEST_F(InterRunManagerTest, AMessageReachesTheHandlerOrIsDropped) {
    // No handler is set yet. The later check for exactly one received entry also shows that this
    // text is not kept and handed over afterwards.
    InterRunManager().AddInterRunMsg(nullptr, nullptr, QStringLiteral("verloren"), true);
    QStringList received;
    // The Parser flag travels as a trailing "+", so one list comparison covers text, flag and
    // number of calls.
    InterRunManager().OnInterRunMessage = [&](QObject*, TProgram*, const QString& Msg, bool Parser) {
        received << Msg + (Parser ? QStringLiteral("+") : QString());
    };
    InterRunManager().AddInterRunMsg(nullptr, nullptr, QStringLiteral("Übergabe"), true);
    EXPECT_EQ(received, QStringList{QStringLiteral("Übergabe+")});
}

} // namespace korvanta::test
