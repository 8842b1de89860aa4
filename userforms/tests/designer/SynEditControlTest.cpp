/*
 * Drives a script editor through key strokes, caret moves and modal boxes, and checks the
 * resulting text, program source, status panels and highlighter formats. The fixture builds a new
 * window, status bar, program and pair of search engines for each test; Open then creates the
 * control over a given source and has to run before Edit or control is used. Search and replace
 * settings are not passed as arguments but written to the shared object SynSearchState returns,
 * then read by DoSearchReplaceText. Where boxes or a dialog will come up, their answers are armed
 * first, because the call that opens them blocks. The keyword test on random lines needs no editor
 * and runs the highlighter on a bare document.
 */
#include "designer/SynEditControl.h"
#include "designer/SynGeneralSynEx.h"
#include "designer/SynSearchDialog.h"

#include "FakeScriptHost.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "WhenModal.h"
#include "interpreter/Program.h"
#include "interpreter/SynEditOptions.h"
#include "widgets/StatusBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace korvanta;
using namespace korvanta::userforms;

namespace {

// Answers the message boxes that come one after the other with the buttons captioned so, in turn.
void answerBoxesInTurn(QStringList Captions) {
    // Replace cases without a prompt pass no captions; a timer started for them would have nothing
    // to take and would never stop.
    if (Captions.isEmpty())
        return;
    // The timer has no parent and outlives this call, ending only after the last caption is used.
    // The list must therefore hold one caption for each box that really comes up.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // A tick can find the box just answered still closing, and it must not spend the next caption
    // on it. The QPointer turns null when that box is destroyed, so a later box at the same
    // address still counts as new.
    auto answered = std::make_shared<QPointer<QMessageBox>>();
    QObject::connect(timer, &QTimer::timeout, [timer, Captions, answered]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == *answered)
            return;
        *answered = box;
        // The caption is used up even if no button carries it, and the box is not tried again. It
        // has to match the whole button text, since "Ja" and "Ja, alle" are different buttons.
        const QString caption = Captions.takeFirst();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption)
                b->click();
        if (Captions.isEmpty()) {
            // This runs inside the timer's own signal, so the timer is deleted later; deleting it
            // here would destroy the lambda while it executes.
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// One editor of a program in a window with the program centre's three status panels.
class SynEditControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::LoadShippedWordLists();
        // The search state lives outside the fixture, so the texts and flags of one test would
        // otherwise steer the next one.
        SynSearchState() = TSynSearchState();
        window = std::make_unique<QWidget>();
        page = new QWidget(window.get());
        statusBar = new TStatusBar();
        statusBar->setParent(window.get());
        // The tests read panel 0 for the caret position, 1 for the modified mark and 2 for the
        // input mode.
        for (int i = 0; i < 3; ++i)
            statusBar->Panels()->Add();
        program = std::make_unique<TProgram>();
        search = new TSynEditSearch(false, window.get());
        regexSearch = new TSynEditSearch(true, window.get());
        window->show();
    }
    void TearDown() override {
        // The options outlive the test, and auto syntax left on would rewrite keywords in later
        // tests. Changed is cleared last, so whatever the setter leaves in it is gone too.
        SynEditOptions().SetAutoSyntax(false);
        SynEditOptions().Changed = false;
    }

    // Each call overwrites control without deleting the former one, so tests that open editors in
    // a loop delete control at the end of each pass.
    TSynEditControl* Open(const QString& Source) {
        program->SetSource(Source);
        // The regular expression engine comes before the plain one. Both have the same type, so
        // swapped arguments would still compile.
        control = new TSynEditControl(window.get(), regexSearch, search, program.get(), statusBar, window.get());
        control->CreateEditor(page);
        return control;
    }
    QString Panel(int Index) const { return statusBar->Panels()->Items(Index)->Text(); }
    // Dereferences control, which is null until Open has run.
    TSynEditView& Edit() const { return *control->SynEdit; }

    // Parent of the page and the status bar, which are deleted with it; the raw pointers below do
    // not own them.
    std::unique_ptr<QWidget> window;
    QWidget* page;
    TStatusBar* statusBar;
    std::unique_ptr<TProgram> program;
    TSynEditSearch* search;
    TSynEditSearch* regexSearch;
    TSynEditControl* control = nullptr;
};

TEST_F(SynEditControlTest, SourceFollowsOneSecondAfterTheLastKeyStroke) {
    Open(QStringLiteral("abc"));
    // Columns and lines count from 1, so column 4 is behind the "c" and the typed letters are
    // appended.
    Edit().SetCaretXY(4, 1);
    QTest::keyClick(&Edit(), Qt::Key_X);
    EXPECT_EQ(program->Source(), QStringLiteral("abc"));
    ASSERT_TRUE(control->SynEditOnChangeTimer->isActive());
    EXPECT_EQ(control->SynEditOnChangeTimer->interval(), 1000);
    // After 400 ms at most 600 ms of the first second are left, so more than 700 ms after the next
    // key can only come from a restarted timer.
    QTest::qWait(400);
    QTest::keyClick(&Edit(), Qt::Key_Y);
    // The second key stroke started the second over again.
    EXPECT_GT(control->SynEditOnChangeTimer->remainingTime(), 700);
    EXPECT_EQ(program->Source(), QStringLiteral("abc"));
    // The limit is well above the one second needed, so a slow machine does not fail the test.
    EXPECT_TRUE(test::WaitUntil([&] { return program->Source() == QStringLiteral("abcxy"); }, 3000));
    EXPECT_FALSE(control->SynEditOnChangeTimer->isActive());
}

TEST_F(SynEditControlTest, OpeningAndHighlightingIsNoChange) {
    Open(QStringLiteral("{ a comment }\nendif 12 \"text\""));
    control->SynGeneralSynEx->AddKeyword(QStringLiteral("EndIf"));
    // Qt's text document also reports a change when only formats are applied. The control has to
    // tell that from typing, or mere colouring would start the timer and mark the text modified.
    control->SynGeneralSynEx->rehighlight();
    EXPECT_FALSE(control->SynEditOnChangeTimer->isActive());
    EXPECT_FALSE(Edit().Modified());
}

TEST_F(SynEditControlTest, KeywordsOfALineAreRewrittenWhenTheCaretLeavesIt) {
    // Each expected text ends in a blank because the test types one to make the line an edited
    // one. Quoted text stays as it is, with either kind of quote, and "endifx" stays because only
    // whole words count. The "ß" ends a word here, so "endifßif" is rewritten in both halves.
    struct Case {
        const char* Line;
        const char* Expected;
    } cases[] = {
        {"endif", "EndIf "},
        {"if x = \"endif\"", "If x = \"endif\" "},
        {"x := 'if endif'", "x := 'if endif' "},
        {"endifßif", "EndIfßIf "},
        {"endifx", "endifx "},
        {"ENDIF; IF", "EndIf; If "},
    };
    for (const Case& c : cases) {
        Open(QString::fromUtf8(c.Line) + QStringLiteral("\nendif"));
        control->SynGeneralSynEx->AddKeyword(QStringLiteral("EndIf"));
        control->SynGeneralSynEx->AddKeyword(QStringLiteral("If"));
        SynEditOptions().SetAutoSyntax(true);
        Edit().setFocus();
        Edit().SetCaretXY(1, 1);
        // End and the blank edit the line without changing its words; Down then leaves it, and
        // that is the moment of the rewrite.
        QTest::keyClick(&Edit(), Qt::Key_End);
        QTest::keyClick(&Edit(), Qt::Key_Space);
        QTest::keyClick(&Edit(), Qt::Key_Down);
        EXPECT_EQ(Edit().LineText(0), QString::fromUtf8(c.Expected)) << c.Line;
        // The line below was never edited.
        QTest::keyClick(&Edit(), Qt::Key_Up);
        // Up has just left the second line, so this shows that leaving a line is not enough:
        // without an edit its lower case stays.
        EXPECT_EQ(Edit().LineText(1), QStringLiteral("endif")) << c.Line;
        delete control;
    }
}

TEST_F(SynEditControlTest, NoRewriteWithoutAutoSyntax) {
    Open(QStringLiteral("endif\nx"));
    control->SynGeneralSynEx->AddKeyword(QStringLiteral("EndIf"));
    // Column 6 is behind the five letters of "endif". The steps are those of the rewrite test,
    // only with the option left off.
    Edit().SetCaretXY(6, 1);
    QTest::keyClick(&Edit(), Qt::Key_Space);
    QTest::keyClick(&Edit(), Qt::Key_Down);
    EXPECT_EQ(Edit().LineText(0), QStringLiteral("endif "));
}

TEST_F(SynEditControlTest, StatusPanels) {
    QStringList lines;
    for (int i = 1; i <= 14; ++i)
        lines << QStringLiteral("line %1").arg(i);
    Open(lines.join(u'\n'));
    control->SetCharAndLinePos(5, 12);
    // The caret is given as column, then line, but shown as line, then column: the line padded to
    // six places, the column to three.
    EXPECT_EQ(Panel(0), QStringLiteral("    12:  5"));
    EXPECT_EQ(Panel(1), QString());
    QTest::keyClick(&Edit(), Qt::Key_A);
    EXPECT_EQ(Panel(1), QStringLiteral("Geändert"));
    // The mode panel is refreshed by hand before its first check; after that the Insert key and
    // SetReadOnly have to update it themselves.
    control->UpdateStatusBar(scAll);
    EXPECT_EQ(Panel(2), QStringLiteral("Einfügen"));
    QTest::keyClick(&Edit(), Qt::Key_Insert);
    EXPECT_EQ(Panel(2), QStringLiteral("Überschreiben"));
    control->SetReadOnly(true);
    EXPECT_EQ(Panel(2), QStringLiteral("ReadOnly"));
    // Read-only wins over the input mode: neither the Insert key nor a full refresh may bring a
    // mode text back.
    QTest::keyClick(&Edit(), Qt::Key_Insert);
    control->UpdateStatusBar(scAll);
    EXPECT_EQ(Panel(2), QStringLiteral("ReadOnly"));
}

TEST_F(SynEditControlTest, CompletionListTakesNamesAndMarkup) {
    Open(QString());
    // An entry from an earlier fill, which has to be replaced and not appended to.
    control->SynCompletionProposal->InsertList << QStringLiteral("old");
    // Each entry is split at the bar. "Caption|Text" inserts just "Caption", while the list shows
    // the name in bold with its type behind it; both lists keep the same order, so an index means
    // the same entry in each.
    TSynEditControl::SynCompletionProposalFill(control->SynCompletionProposal,
                                               {QStringLiteral("Caption|Text"), QStringLiteral("Add|Procedure")});
    EXPECT_EQ(control->SynCompletionProposal->InsertList, (QStringList{"Caption", "Add"}));
    EXPECT_EQ(control->SynCompletionProposal->ItemList,
              (QStringList{"\\column{}\\style{+B}Caption\\style{-B} : Text",
                           "\\column{}\\style{+B}Add\\style{-B} : Procedure"}));
}

// The keyword look-up folds ASCII words in place and hands other words to the full case folding;
// on random lines of keywords in any case, umlauts, a dotted capital I, digits and underscores,
// every word is bold exactly where the list holds the word's lower case, as the folding of each
// word into a new text decided it.
TEST(SynGeneralSynExKeywords, AWordIsAKeywordWhereItsLowerCaseIsListedOnRandomLines) {
    const QStringList keywords = {QStringLiteral("EndIf"), QStringLiteral("Änderung"), QStringLiteral("straße"),
                                  QStringLiteral("i\u0307ndex"), QStringLiteral("for_2"), QStringLiteral("X")};
    const QStringList pieces = {QStringLiteral("endif"), QStringLiteral("ENDIF"), QStringLiteral("EndIfs"),
                                QStringLiteral("ÄNDERUNG"), QStringLiteral("änderung"), QStringLiteral("STRASSE"),
                                QStringLiteral("Straße"), QStringLiteral("\u0130ndex"), QStringLiteral("INDEX"),
                                QStringLiteral("For_2"), QStringLiteral("for_"), QStringLiteral("x"),
                                QStringLiteral("x1"), QStringLiteral("@"), QStringLiteral("[")};
    QSet<QString> lower;
    for (const QString& k : keywords)
        lower.insert(k.toLower());
    // The fixed seed gives the same lines in each run, so a failure can be repeated.
    std::mt19937 random(2043);
    QTextDocument document;
    TSynGeneralSynEx syn;
    for (const QString& k : keywords)
        syn.AddKeyword(k);
    syn.setDocument(&document);
    QStringList lines;
    QList<QList<std::pair<int, QString>>> words; // per line: each word's column and text
    for (int l = 0; l < 300; ++l) {
        QString line;
        QList<std::pair<int, QString>> lineWords;
        const int count = 1 + int(random() % 8);
        for (int w = 0; w < count; ++w) {
            const QString piece = pieces[int(random() % pieces.size())];
            // Separators that end a word without starting a text, number or comment.
            if (!line.isEmpty())
                line += QLatin1String(random() % 2 ? " " : " + ");
            // The column is the line's length before the piece is added: after "x" and " + " the
            // next word starts at 4. "@" and "[" are not checked but still shift what follows.
            if (piece[0].isLetter())
                lineWords.append({int(line.size()), piece});
            line += piece;
        }
        lines << line;
        words << lineWords;
    }
    document.setPlainText(lines.join(u'\n'));
    // Formats the document at once, so the results can be read without running an event loop.
    syn.rehighlight();
    int bold = 0;
    for (int l = 0; l < lines.size(); ++l) {
        const QTextBlock block = document.findBlockByNumber(l);
        for (const auto& [column, word] : words[l]) {
            // A word counts as bold only if one range has exactly its start and length, so a
            // keyword that is bold in part fails.
            bool isBold = false;
            for (const QTextLayout::FormatRange& r : block.layout()->formats())
                if (r.start == column && r.length == word.size())
                    isBold = r.format.fontWeight() == QFont::Bold;
            ASSERT_EQ(isBold, lower.contains(word.toLower())) << qPrintable(lines[l]) << " @" << column;
            bold += isBold;
        }
    }
    // Makes sure the random lines really held keywords. Eight of the fifteen pieces are keywords
    // and about 1350 pieces are drawn, so some 720 bold words are expected.
    EXPECT_GT(bold, 100);
}

TEST_F(SynEditControlTest, HighlighterFormatsCommentsTextsNumbersAndKeywords) {
    Open(QStringLiteral("(* open\nstill *) endIF 42 'x' {c}"));
    TSynGeneralSynEx& syn = *control->SynGeneralSynEx;
    syn.AddKeyword(QStringLiteral("EndIf"));
    // The colour has blue in its highest byte and red in its lowest, so 0xFF0000 is the pure blue
    // expected below.
    syn.SetForeground(TSynGeneralSyn::KeyAttri, 0xFF0000);
    // An opened text is highlighted once, on the next turn of the event loop.
    QCoreApplication::processEvents();
    // Gives the format of the range covering a column, or an empty format where none does; the
    // last check relies on the empty one.
    auto formatAt = [&](int Line, int Column) {
        const QTextBlock block = Edit().document()->findBlockByNumber(Line);
        for (const QTextLayout::FormatRange& r : block.layout()->formats())
            if (Column >= r.start && Column < r.start + r.length)
                return r.format;
        return QTextCharFormat();
    };
    EXPECT_TRUE(formatAt(0, 3).fontItalic());
    EXPECT_TRUE(formatAt(1, 2).fontItalic()); // the comment goes on in the next line
    // In the second line "endIF" covers columns 9 to 13, the number 15 and 16, the quoted text 18
    // to 20 and the last comment 22 to 24; each check looks inside one of them.
    EXPECT_EQ(formatAt(1, 10).foreground().color(), QColor(0, 0, 255));
    EXPECT_FALSE(formatAt(1, 10).fontItalic());
    EXPECT_EQ(formatAt(1, 16).foreground(), syn.Format(TSynGeneralSyn::NumberAttri).foreground());
    EXPECT_EQ(formatAt(1, 19).foreground(), syn.Format(TSynGeneralSyn::StringAttri).foreground());
    EXPECT_TRUE(formatAt(1, 23).fontItalic());
    // No turn of the event loop follows, so switching off has to remove the formats at once.
    syn.SetEnabled(false);
    EXPECT_FALSE(formatAt(1, 10).fontItalic());
    EXPECT_TRUE(formatAt(1, 10).isEmpty());
}

TEST_F(SynEditControlTest, AFailedSearchBeepsReportsAndCollapsesTheSelection) {
    // Stands in as script host for this test and records calls as text, which lets the beep be
    // compared.
    test::TScopedFakeScriptHost host;
    Open(QStringLiteral("alpha beta gamma"));
    SynSearchState().SearchText = QStringLiteral("delta");
    for (bool backwards : {false, true}) {
        QTextCursor c(Edit().document());
        // Selects "beta", positions 6 to 10. The failed search must leave the caret at the end
        // facing its direction: 10 forwards, 6 backwards.
        c.setPosition(6);
        c.setPosition(10, QTextCursor::KeepAnchor);
        Edit().setTextCursor(c);
        host->Calls.clear();
        control->DoSearchReplaceText(false, backwards);
        EXPECT_EQ(host->Calls, QStringList{QStringLiteral("Beep(64)")});
        EXPECT_EQ(statusBar->SimpleText(), QStringLiteral("Text not found"));
        EXPECT_FALSE(Edit().textCursor().hasSelection());
        EXPECT_EQ(Edit().textCursor().position(), backwards ? 6 : 10);
    }
    // F3 with nothing to search for fails the same way.
    SynSearchState().SearchText.clear();
    host->Calls.clear();
    control->DoSearchReplaceText(false, false);
    EXPECT_EQ(host->Calls.size(), 1);
}

TEST_F(SynEditControlTest, SearchFindsAndGoesOnFromTheCaret) {
    Open(QStringLiteral("Name name NAME"));
    SynSearchState().SearchText = QStringLiteral("name");
    control->DoSearchReplaceText(false, false);
    EXPECT_EQ(Edit().textCursor().selectedText(), QStringLiteral("Name"));
    // The caret is behind the first hit, at 4, so going on from there finds the second word at 5.
    control->fSearchFromCaret = true;
    control->DoSearchReplaceText(false, false);
    EXPECT_EQ(Edit().textCursor().selectionStart(), 5);
    // Behind the second hit only "NAME" is left, which no longer matches once case counts.
    SynSearchState().CaseSensitive = true;
    control->DoSearchReplaceText(false, false);
    EXPECT_EQ(statusBar->SimpleText(), QStringLiteral("Text not found"));
}

TEST_F(SynEditControlTest, ReplaceHonoursOneAllAndThePrompt) {
    // "Nein" skips one occurrence and "Ja" replaces one. "Ja, alle" also replaces the rest
    // unasked, so two answers serve three occurrences, and "Abbrechen" stops but keeps what was
    // already replaced.
    struct Case {
        bool All;
        bool Prompt;
        QStringList Answers; // button captions, one per asked occurrence
        const char* Expected;
    } cases[] = {
        {false, false, {}, "b a a"},
        {true, false, {}, "b b b"},
        {true, true, {"Nein", "Ja", "Nein"}, "a b a"},
        {true, true, {"Ja", "Ja, alle"}, "b b b"},
        {true, true, {"Ja", "Abbrechen"}, "b a a"},
    };
    for (const Case& c : cases) {
        Open(QStringLiteral("a a a"));
        TSynSearchState& state = SynSearchState();
        state.SearchText = QStringLiteral("a");
        state.ReplaceText = QStringLiteral("b");
        state.ReplaceAll = c.All;
        state.Prompt = c.Prompt;
        // Has to be armed before the replace call, which does not return until its boxes are
        // answered.
        answerBoxesInTurn(c.Answers);
        control->DoSearchReplaceText(true, false);
        EXPECT_EQ(Edit().toPlainText(), QString::fromUtf8(c.Expected)) << c.Answers.join(u',').toStdString();
        delete control;
    }
}

TEST_F(SynEditControlTest, ReplacingATextByItselfAsksNothing) {
    Open(QStringLiteral("a a"));
    SynSearchState().SearchText = QStringLiteral("a");
    SynSearchState().ReplaceText = QStringLiteral("a");
    SynSearchState().ReplaceAll = true;
    // No answers are armed although the prompt is on, so a question would block the test.
    SynSearchState().Prompt = true;
    control->DoSearchReplaceText(true, false);
    EXPECT_EQ(Edit().toPlainText(), QStringLiteral("a a"));
    // The search text does occur, so this must not be reported as a failed search either.
    EXPECT_TRUE(statusBar->SimpleText().isEmpty());
}

TEST_F(SynEditControlTest, RegularExpressionsWholeWordsAndSelection) {
    // The groups swap letter and digits, so "x1" becomes "1x", while "z" has no digits and stays.
    // The pair with "a.b" shows the dot taken literally in a plain search and as a wildcard in a
    // regular expression, where it also matches "a+b".
    struct Case {
        const char* Text;
        const char* Search;
        const char* Replace;
        bool Regex;
        bool WholeWord;
        const char* Expected;
    } cases[] = {
        {"x1 y22 z", "([a-z])(\\d+)", "\\2\\1", true, false, "1x 22y z"},
        {"cat catalog cat", "cat", "dog", false, true, "dog catalog dog"},
        {"a.b a+b", "a.b", "X", false, false, "X a+b"},
        {"a.b a+b", "a.b", "X", true, false, "X X"},
    };
    for (const Case& c : cases) {
        Open(QString::fromUtf8(c.Text));
        TSynSearchState& state = SynSearchState();
        state.SearchText = QString::fromUtf8(c.Search);
        state.ReplaceText = QString::fromUtf8(c.Replace);
        // Both flags are written in each pass because the state keeps its values from the pass
        // before.
        state.RegularExpression = c.Regex;
        state.WholeWords = c.WholeWord;
        state.ReplaceAll = true;
        control->DoSearchReplaceText(true, false);
        EXPECT_EQ(Edit().toPlainText(), QString::fromUtf8(c.Expected)) << c.Search;
        delete control;
    }
}

TEST_F(SynEditControlTest, ReplaceInTheSelectionOnly) {
    Open(QStringLiteral("a a a a"));
    QTextCursor c(Edit().document());
    // Positions 2 to 5 hold the second and third "a"; the first and last lie outside and must
    // stay.
    c.setPosition(2);
    c.setPosition(5, QTextCursor::KeepAnchor);
    Edit().setTextCursor(c);
    SynSearchState().SearchText = QStringLiteral("a");
    SynSearchState().ReplaceText = QStringLiteral("b");
    SynSearchState().ReplaceAll = true;
    SynSearchState().SelectionOnly = true;
    control->DoSearchReplaceText(true, false);
    EXPECT_EQ(Edit().toPlainText(), QStringLiteral("a b b a"));
}

TEST_F(SynEditControlTest, TheDialogFillsTheSharedState) {
    Open(QStringLiteral("one two one"));
    SynSearchState().SearchTextHistory = QStringLiteral("older");
    // Armed before the dialog opens, since showing it blocks. The cast relies on the search dialog
    // being the only modal dialog that comes up here.
    test::WhenModal<QDialog>([](QDialog& Dialog) {
        auto& dialog = static_cast<TSynSearchDialog&>(Dialog);
        dialog.SearchText->setEditText(QStringLiteral("one"));
        dialog.ReplaceText->setEditText(QStringLiteral("1"));
        dialog.WholeWords->setChecked(true);
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Alle ersetzen"))
                b->click();
    });
    control->ShowSearchReplaceDialog(true);
    EXPECT_EQ(Edit().toPlainText(), QStringLiteral("1 two 1"));
    EXPECT_TRUE(SynSearchState().ReplaceAll);
    EXPECT_TRUE(SynSearchState().WholeWords);
    // The newest search text goes in front, with a line break between entries.
    EXPECT_EQ(SynSearchState().SearchTextHistory, QStringLiteral("one\nolder"));
    EXPECT_TRUE(control->fSearchFromCaret);
}

TEST_F(SynEditControlTest, OptionsReachTheEditor) {
    Open(QStringLiteral("x"));
    // A separate object applied to one editor, so the global options are left alone.
    TSynEditOptions options;
    options.SetFontSize(20);
    options.SetSyntaxhervorhebung(false);
    options.UpdateSynEdit(control->SynEdit);
    EXPECT_EQ(Edit().font().pointSize(), 20);
    EXPECT_FALSE(control->SynGeneralSynEx->Enabled());
    // The test never sets this option, so it has to come from the defaults; the mask ignores the
    // other bits.
    EXPECT_EQ(Edit().Options() & eoGroupUndo, unsigned(eoGroupUndo));
}

} // namespace
