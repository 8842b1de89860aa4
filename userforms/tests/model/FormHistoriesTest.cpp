// The value histories of a form: their records, the look-ups by control name, the hint and the
// buttons reached through their published state.

#include "model/FormHistories.h"

#include "ReportRecorder.h"
#include "model/UserFormsEventHandler.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::TReportRecorder;

namespace {

// A history button as the window shows it: its list's state, and a collapse that can fail.
class TFormHistoriesButton : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool DroppedDown MEMBER DroppedDown)
    Q_PROPERTY(bool Visible MEMBER Visible)

public:
    bool DroppedDown = false;
    bool Visible = true;
    // When set, Collapsed throws before it clears DroppedDown, so the button still reports an open
    // list afterwards.
    bool FailToCollapse = false;
    int Collapses = 0;

    // Invokable through the meta-object, as the properties are, so the button can be driven by
    // name without its class being known.
    Q_INVOKABLE void Collapsed() {
        ++Collapses;
        if (FailToCollapse)
            throw std::runtime_error("kaputt");
        DroppedDown = false;
    }
};

// Names are not checked for duplicates, which lets a test enter Edit1 and EDIT1 side by side.
THistoryValueControl* addFormHistory(TFormHistories& Histories, const char* Name) {
    THistoryValueControl* history = Histories.HistoryValueControls()->Add();
    history->SetControlName(AnsiString(Name));
    return history;
}

TEST(FormHistories, LookUpsIgnoreCaseAndFollowRenamesAndDeletes) {
    TFormHistories histories;
    THistoryValueControl* first = addFormHistory(histories, "Edit1");
    addFormHistory(histories, "EDIT1");
    THistoryValueControl* memo = addFormHistory(histories, "Memo1");
    EXPECT_EQ(histories.HistoryValueControlOfControlName("edit1"), first) << "the first match";
    EXPECT_EQ(histories.HistoryValueControlOfControlName("Fehlt"), nullptr);
    // The rename goes to the item and not through the histories, so a look-up must not rely on
    // names remembered from earlier. The old name has to miss at once.
    memo->SetControlName("Befund");
    EXPECT_EQ(histories.HistoryValueControlOfControlName("memo1"), nullptr);
    EXPECT_EQ(histories.HistoryValueControlOfControlName("BEFUND"), memo);
    // One call removes one entry, the first match. Three become two, and the former second entry,
    // EDIT1, moves to place 0 and is what Edit1 finds next. The pointer first must not be used
    // from here on.
    histories.DeleteHistoryValue("eDiT1");
    EXPECT_EQ(histories.HistoryValueControls()->Count(), 2);
    EXPECT_EQ(histories.HistoryValueControlOfControlName("Edit1"),
              histories.HistoryValueControls()->GetItem(0));
    EXPECT_EQ(histories.HistoryValueControlOfControlName("Befund"), memo);
    histories.DeleteHistoryValue("Fehlt");
    EXPECT_EQ(histories.HistoryValueControls()->Count(), 2);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(histories.SaveToStream(buffer));
    TFormHistories loaded;
    // Saving leaves the buffer at its end, so it has to go back to the start before loading.
    buffer.seek(0);
    ASSERT_TRUE(loaded.LoadFromStream(buffer));
    // After the delete, Befund stands at place 1, and the loaded copy keeps that order.
    EXPECT_EQ(loaded.HistoryValueControlOfControlName("befund"), loaded.HistoryValueControls()->GetItem(1));
}

TEST(FormHistories, ChangesBelowReachTheHistories) {
    TFormHistories histories;
    THistoryValueControl* history = addFormHistory(histories, "Edit1");
    // The changes start at different depths: the list of values, one value, the tree settings and
    // the history itself. Their order matters, since the second needs the value that the first one
    // adds.
    const std::function<void()> changes[] = {
        [&] { history->HistoryValues()->Add(); },
        [&] { history->HistoryValues()->GetItem(0)->SetReason("Korrektur"); },
        [&] { history->VirtualStringTreeRegistry()->SetInteger1(1); },
        [&] { history->SetWantHistory(true); },
    };
    int i = 0;
    for (const auto& change : changes) {
        // Reset before each change, otherwise the first one would make the later checks pass.
        histories.Changed = false;
        change();
        EXPECT_TRUE(histories.Changed) << i++;
    }
}

TEST(FormHistories, TheHintHasOneLinePerValue) {
    TFormHistories histories;
    THistoryValueControl* history = addFormHistory(histories, "Edit1");
    // The values store IDs, and the hint asks these program-wide handlers for the text to show:
    // institution 7 becomes Praxis 7.
    UserFormsEventHandler().OnGetInstitutionOfID = [](QObject*, const AnsiString& ID) {
        return AnsiString("Praxis ") + ID;
    };
    UserFormsEventHandler().OnGetUserOfID = [](QObject*, const AnsiString& ID) {
        return AnsiString("Dr. ") + ID;
    };
    // The 45 seconds are there to show that the hint cuts the time to minutes, 08:30.
    const double stamp = ToDateTime(QDateTime(QDate(2025, 5, 6), QTime(8, 30, 45)));
    for (const char* value : {"38,5", "37,9"}) {
        THistoryValue* recorded = history->HistoryValues()->Add();
        recorded->SetControlValue(AnsiString(value));
        recorded->SetTimeStamp(stamp);
        recorded->SetInstitutionsID("7");
        recorded->SetUserID("Weber");
    }
    history->HistoryValues()->GetItem(1)->SetReason("Nachmessung");
    // Two spaces follow the time, and a value without a reason keeps the space that would precede
    // it. The lines are joined by CR LF, with none after the last.
    EXPECT_EQ(histories.DisplayHistoryHint("EDIT1"),
              QStringLiteral(
                  "38,5 06.05.2025 08:30  Praxis 7 Dr. Weber \r\n37,9 06.05.2025 08:30  Praxis 7 Dr. Weber "
                  "Nachmessung"));
    EXPECT_EQ(histories.DisplayHistoryHint("Fehlt"), QString());
    // The handlers outlive the test, so they are put back for the tests that follow.
    ResetUserFormsEventHandler();
}

TEST(FormHistories, ButtonsAreFoundHiddenAndFreedThroughTheirState) {
    TFormHistories histories;
    QObject editControl;
    // The buttons have no parent. NilHistorySymbols frees those it can collapse, and the test
    // frees the failing one itself.
    auto* quiet = new TFormHistoriesButton;
    auto* open = new TFormHistoriesButton;
    auto* failing = new TFormHistoriesButton;
    open->DroppedDown = true;
    failing->DroppedDown = true;
    failing->FailToCollapse = true;
    // A history without a button, so each walk over the list has to cope with an empty pointer.
    addFormHistory(histories, "Ohne");
    // The failing button stands before the other two, so an exception that ended the walk would
    // leave quiet and open alive.
    addFormHistory(histories, "Edit2")->TvHistoryButton = failing;
    addFormHistory(histories, "Edit0")->TvHistoryButton = quiet;
    THistoryValueControl* edit = addFormHistory(histories, "Edit1");
    edit->TvHistoryButton = open;
    edit->Control = &editControl;
    // Closed for a moment so that open is the one list dropped down. The search then has to pass
    // three histories before it reaches Edit1.
    failing->DroppedDown = false;
    EXPECT_TRUE(histories.IsAnyPickTvOpen());
    EXPECT_EQ(histories.GetOpenHistoryValueControl(), edit);
    failing->DroppedDown = true;

    failing->FailToCollapse = false;
    // The history whose Control is the one passed in keeps its button as it is. The others are
    // hidden, and a list that is dropped down is collapsed, which is why the failing button must
    // work here.
    histories.UnVisibleHistorySymbols(&editControl);
    EXPECT_TRUE(open->Visible && open->DroppedDown) << "the control entered keeps its button";
    EXPECT_FALSE(quiet->Visible);
    EXPECT_FALSE(failing->Visible);
    EXPECT_FALSE(failing->DroppedDown);

    // Opened again and set to throw, so that the next call meets an open list that cannot be
    // closed.
    failing->DroppedDown = true;
    failing->FailToCollapse = true;
    // A QPointer turns null when its object is destroyed, so it can tell a freed button from one
    // merely let go.
    const QPointer<QObject> watchOpen = open;
    const QPointer<QObject> watchQuiet = quiet;
    // Must exist before the call, to catch the report written while it runs.
    TReportRecorder reports;
    histories.NilHistorySymbols();
    EXPECT_TRUE(watchOpen.isNull() && watchQuiet.isNull()) << "a failing button keeps no later one alive";
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TFormHistories.NilHistorySymbols... kaputt")));
    // The reference is cleared even where collapsing threw. That is why no list counts as open
    // afterwards, although the failing button itself still says DroppedDown.
    for (int i = 0; i < histories.HistoryValueControls()->Count(); ++i)
        EXPECT_TRUE(histories.HistoryValueControls()->GetItem(i)->TvHistoryButton.isNull()) << i;
    EXPECT_FALSE(histories.IsAnyPickTvOpen());
    // Its exception kept it from being freed, and no history refers to it any more.
    delete failing;
}

} // namespace

#include "FormHistoriesTest.moc"
