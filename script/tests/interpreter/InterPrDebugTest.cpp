// The single step: the messages to the editor, the keys that end a pause, and the lines that
// never pause.

#include "ScriptTestSupport.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrReader.h"
#include "os/VirtualKey.h"
#include "runtime/ObjectRegistry.h"

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Runs the script reader over tiny sources in single-step mode and checks what the editor is told
// and how a pause ends. Start ties a new interpreter to a recording editor, ReadToEnd reads word
// by word so that the pauses arise on the way, and ShownLines picks the shown positions out of the
// recorded messages. The keys that answer a pause have to be queued in host->PauseKeys before the
// reading starts.
class SingleStep : public TScriptTest {
protected:
    TScriptMessageRecorder* editor = new TScriptMessageRecorder;
    // The debug-mode message carries its registry id. It is declared before the interpreter that
    // points to it, so it is destroyed after it.
    QObject memo;
    std::unique_ptr<TInterPr> I;

    // One test deletes the editor itself and leaves nullptr here, which delete accepts.
    ~SingleStep() override { delete editor; }

    void Start(const QString& source) {
        I = InterPrCreate(source, nullptr);
        I->EditorHwnd = editor->Handle();
        I->DCMemo = &memo;
        I->Debug = true;
    }

    // Reads every word to the end of the source.
    void ReadToEnd() {
        while (I->Z < I->T.size())
            InterPrReadWord(*I, u" ");
    }

    // The lines (from 1) the editor was asked to show.
    std::vector<qintptr> ShownLines() const {
        std::vector<qintptr> lines;
        for (const auto& m : editor->Received) {
            if (m.Message == WM_INTERPR_SHOWPOSITION)
                lines.push_back(m.LParam);
        }
        return lines;
    }
};

TEST_F(SingleStep, PausesOncePerLineButNeverOnTheLastOrABlankLine) {
    Start(QStringLiteral("a\n  b\n\n \t\nc | x\nd"));
    I->LastDebugLine = -1;
    ReadToEnd();
    EXPECT_EQ(ShownLines(), (std::vector<qintptr>{2, 5}));
    // Two pauses send two messages each, first the pausing and then the position. The size is
    // asserted because the checks below index up to 3.
    ASSERT_EQ(editor->Received.size(), 4u);
    EXPECT_EQ(editor->Received[0].Message, WM_INTERPR_PAUSING);
    EXPECT_EQ(editor->Received[0].WParam, 0);
    EXPECT_EQ(editor->Received[0].Instance, I.get());
    EXPECT_EQ(editor->Received[3].Message, WM_INTERPR_SHOWPOSITION);
    EXPECT_EQ(editor->Received[3].WParam, 1) << "the column";

    editor->Received.clear();
    I->Z = 4;
    InterPrDebugStep(*I);
    EXPECT_TRUE(editor->Received.empty()) << "the line that paused last";
    I->Z = 1;
    InterPrDebugStep(*I);
    EXPECT_EQ(ShownLines(), (std::vector<qintptr>{2})) << "again once another line paused";
}

TEST_F(SingleStep, AnEditorThatAnswersZeroDeclinesThePause) {
    Start(QStringLiteral("a\nb\nc"));
    // The position is still shown, but the host is not asked to wait for a key.
    editor->Answer = 0;
    ReadToEnd();
    EXPECT_EQ(ShownLines(), (std::vector<qintptr>{2}));
    EXPECT_TRUE(host->Waits.empty());
}

TEST_F(SingleStep, CtrlGoesOnToTheNextPause) {
    Start(QStringLiteral("a\nb\nc\nd"));
    host->PauseKeys = {VK_CONTROL, VK_CONTROL};
    ReadToEnd();
    EXPECT_EQ(ShownLines(), (std::vector<qintptr>{2, 3}));
    EXPECT_TRUE(I->Debug);
    EXPECT_TRUE(host->PauseKeys.isEmpty());
}

TEST_F(SingleStep, EscapeRunsOnWithoutPausing) {
    Start(QStringLiteral("a\nb\nc\nd"));
    host->PauseKeys = {VK_ESCAPE};
    ReadToEnd();
    EXPECT_FALSE(I->Debug);
    EXPECT_EQ(ShownLines(), (std::vector<qintptr>{2}));
    ASSERT_EQ(editor->Received.size(), 3u);
    EXPECT_EQ(editor->Received[2].Message, WM_INTERPR_DEBUGMODE);
    EXPECT_EQ(editor->Received[2].WParam, 0);
    EXPECT_EQ(editor->Received[2].LParam, qintptr(ObjectRegistry().IdOf(&memo)));
}

TEST_F(SingleStep, ShiftAbortsTheRun) {
    Start(QStringLiteral("a\nb\nc"));
    host->PauseKeys = {VK_SHIFT};
    try {
        ReadToEnd();
        ADD_FAILURE() << "no abort";
    } catch (const EInterRun& e) {
        EXPECT_EQ(e.Number(), 0);
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Programm im Einzelschrittmodus mit der Umschalttaste abgebrochen!"));
    }
    EXPECT_EQ(std::tie(I->Z, I->S), std::make_tuple(1, 1)) << "the position of the pause";
}

TEST_F(SingleStep, WithoutAnEditorNothingIsSent) {
    Start(QStringLiteral("a\nb\nc"));
    I->EditorHwnd = 0;
    ReadToEnd();
    EXPECT_TRUE(host->Sent.empty());
}

TEST_F(SingleStep, AnEditorClosedDuringThePauseEndsSingleStepping) {
    Start(QStringLiteral("a\nb\nc\nd"));
    // F1 is none of the keys that the other tests end a pause with; here the editor vanishes
    // during the wait.
    host->PauseKeys = {VK_F1};
    host->OnWait = [this] {
        delete editor;
        editor = nullptr;
        host->OnWait = nullptr;
    };
    ReadToEnd();
    EXPECT_FALSE(I->Debug);
    ASSERT_FALSE(host->Sent.empty());
    EXPECT_EQ(host->Sent.back().Message, WM_INTERPR_DEBUGMODE);
}

} // namespace
