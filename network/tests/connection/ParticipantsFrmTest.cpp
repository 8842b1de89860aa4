// The participants window over the connector's directory: the stand-in server's three
// participants (Berger local, Keller and the laboratory remote) and two more (one local with a
// doctor, one remote).
#include "connection/ParticipantsFrm.h"
#include "ActionUtils.h"
#include "DBEngine.h"
#include "ReportRecorder.h"
#include "TVJobs.h"
#include "TestHelpers.h"
#include "TvComboEdit.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "core/Timer.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CheckBox.h"
#include "widgets/Panel.h"
#include "xml/XMLLib.h"

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The first two must match the IDs in participants.xml, because tests look participants up by them
// and use the result without a null check. The other two belong to the participant and the doctor
// that SetUp adds.
const AnsiString ParticipantsBerger = "6F1C2A90B3D84E5FA1C7D2E39B4F5A01";
const AnsiString ParticipantsKeller = "0D3E7B14C95A4F2E8B61A7C3D2E9F482";
const AnsiString ParticipantsSued = "5D00000000000000000000000000000A";
const AnsiString ParticipantsSuedDoc = "5D00000000000000000000000000000B";

class ParticipantsFrmTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The global folders point into this test's temporary directory from here on. The old
        // values go into saved in the order in which TearDown reads them back.
        saved[0] = std::exchange(RegistryFolder, dir.filePath(QStringLiteral("Registry")));
        saved[1] = std::exchange(MyAppSystemFolder, dir.filePath(QStringLiteral("System")));
        saved[2] = std::exchange(MyFileFolder, dir.filePath(QStringLiteral("Data")));
        // Sets every bit of the report type mask; the previous mask comes back in TearDown.
        savedTypes = ProtocolTypes.exchange(TProtocolTypes(~0u));
        KorvantaInterface().SetPort(9);
        KorvantaInterface().DoActivate(true);
        // A fatal failure in SetUp skips the test body, so nothing below or in the tests
        // dereferences a missing list.
        ASSERT_NE(list(), nullptr);
        TXMLLib xml;
        ASSERT_TRUE(xml.LoadFromFile(QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA "/participants.xml")));
        TKorvantaConnector::XMLToParticipants(xml.Root(), list());
        // Pins the count from the file, so that the two participants added next land at indexes 3
        // and 4.
        ASSERT_EQ(list()->Count(), 3);
        TKorvantaParticipant* sued = list()->Add();
        sued->SetKorvantaID(ParticipantsSued);
        sued->SetName(AnsiString("Praxis Süd"));
        // Being local and having a doctor, this participant supplies two entries to the sender
        // combo, one for itself and one for Lange.
        sued->SetLocal(true);
        TKorvantaDoc* doc = sued->Docs()->Add();
        doc->SetKorvantaID(ParticipantsSuedDoc);
        doc->SetFamilyName(AnsiString("Lange"));
        // SetLocal is not called here, and the participant counts as remote: it shows up when the
        // window lists remote rows only.
        TKorvantaParticipant* west = list()->Add();
        west->SetKorvantaID("5D00000000000000000000000000000C");
        west->SetName(AnsiString("Klinik West"));
        // Tests read Changed to see whether an action altered the directory, so building the list
        // must not leave it set.
        list()->Changed = false;
    }
    // The beep handler goes first because a test may have installed a lambda that refers to one of
    // its own locals, which no longer exists here. The interface is reset while the folders still
    // point into the temporary directory.
    void TearDown() override {
        SetBeepHandler({});
        ResetKorvantaInterface();
        ProtocolTypes = savedTypes;
        RegistryFolder = saved[0];
        MyAppSystemFolder = saved[1];
        MyFileFolder = saved[2];
    }

    static TKorvantaParticipants* list() { return TfrmParticipants::Participants(); }
    // Returns once the window is really on screen, so that rows, actions and focus are read from
    // an open window. It must stay void, since ASSERT_TRUE returns without a value.
    static void show(TfrmParticipants& Form) {
        Form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }
    // Walks the tree from top to bottom, so it gives the order the user sees, whereas listNames
    // gives the order of the directory. Tests compare the two to prove that a move or deletion
    // reached both. Each row must still have its participant, as the pointer is used unchecked.
    static QStringList rowNames(TfrmParticipants& Form) {
        QStringList names;
        for (PVirtualNode node = Form.Tv->GetFirst(); node; node = Form.Tv->GetNext(node))
            names << Form.ParticipantOfNode(node)->Name().toQString();
        return names;
    }
    static QStringList listNames() {
        QStringList names;
        for (int i = 0; i < list()->Count(); ++i)
            names << list()->Items(i)->Name().toQString();
        return names;
    }
    // Replaces the selection and puts the focus on the first row given: {0, 2, 4} selects three
    // rows and focuses row 0. Rows must not be empty, because its first element is read.
    static void select(TfrmParticipants& Form, std::initializer_list<int> Rows) {
        Form.Tv->ClearSelection();
        for (int row : Rows)
            Form.Tv->SetSelected(NodeOfIndex(Form.Tv, row), true);
        Form.Tv->SetFocusedNode(NodeOfIndex(Form.Tv, *Rows.begin()));
    }
    // The caption starts with this word from the language table, so the expected texts hold in
    // whichever language is loaded.
    static QString word12() { return Gw(ApplicationLanguages(), 12); }

    // Removes its folder when the fixture is destroyed, which is after TearDown has put the global
    // folders back.
    QTemporaryDir dir;
    QString saved[3];
    TProtocolTypes savedTypes = 0;
    TReportRecorder reports;
};

TEST_F(ParticipantsFrmTest, CheckedIdsMatchParticipantsAndDoctorsInAnyCase) {
    TfrmParticipants form;
    form.CheckMode = true;
    // Keller's ID is given in lower case and joined with a semicolon, while the directory holds it
    // in upper case. Both IDs must still be found, one among the participants and one among a
    // participant's doctors.
    form.CheckedIDs =
        ParticipantsKeller.toQString().toLower() + QLatin1Char(';') + ParticipantsSuedDoc.toQString();
    show(form);
    // Opening the window rewrites the separator to a comma but keeps the letter case as it was
    // passed in.
    EXPECT_EQ(form.CheckedIDs,
              ParticipantsKeller.toQString().toLower() + QLatin1Char(',') + ParticipantsSuedDoc.toQString());
    EXPECT_TRUE(list()->ParticipantOfKorvantaID(ParticipantsKeller)->Checked);
    EXPECT_TRUE(list()->ParticipantOfKorvantaID(ParticipantsSued)->Docs()->Items(0)->Checked());
    EXPECT_FALSE(list()->ParticipantOfKorvantaID(ParticipantsBerger)->Checked);
    EXPECT_EQ(CheckedNodeCount(form.Tv), 1) << "only Keller's row; the doctor has none";
    // Five rows, one checked. The checked doctor is not counted, having no row of its own.
    EXPECT_EQ(form.Text(), word12() + QStringLiteral(" 5 / 1"));
}

TEST_F(ParticipantsFrmTest, OnlyRemoteListsRemoteRowsWhileTheSenderComboListsTheOwnWithDoctors) {
    TfrmParticipants form;
    form.OnlyRemoteUser = true;
    form.CheckMode = true;
    form.ShowSenderControl = true;
    form.ShowConfirmationControl = true;
    form.Confirmation = true;
    show(form);
    // The filter drops Berger and Süd, the two local participants, and leaves the rest in
    // directory order.
    EXPECT_EQ(rowNames(form),
              QStringList({QStringLiteral("Praxis Dr. Jonas Keller"), QStringLiteral("Labor Nord Vertretung"),
                           QStringLiteral("Klinik West")}));
    const QStringList senders = form.TvComboEditVon->Items();
    // Each own participant is followed by its doctors, which puts Süd at index 2 and its doctor at
    // index 3. An entry starts with the name and a bar, and also carries the ID.
    ASSERT_EQ(senders.size(), 4) << senders.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(senders[0].startsWith(QStringLiteral("Praxis Dr. Anna Berger|")));
    EXPECT_TRUE(senders[2].startsWith(QStringLiteral("Praxis Süd|")));
    EXPECT_TRUE(senders[3].contains(ParticipantsSuedDoc.toQString()));
    // No sender was set beforehand, so the first entry of the combo is taken.
    EXPECT_EQ(form.SenderID, ParticipantsBerger);
    EXPECT_TRUE(form.PanelSender->isVisible());
    EXPECT_TRUE(form.chkConfirmation->Checked());
    // Choosing an entry or clearing the box writes through to the form's fields at once, without
    // closing the window.
    form.TvComboEditVon->SetItemIndex(3);
    EXPECT_EQ(form.SenderID, ParticipantsSuedDoc);
    form.chkConfirmation->SetChecked(false);
    EXPECT_FALSE(form.Confirmation);
}

TEST_F(ParticipantsFrmTest, CheckingEnablesTakeOverAndCtrlInvertsTheOtherSelectedRows) {
    TfrmParticipants form;
    form.CheckMode = true;
    // The laboratory starts out checked, so that among the selected rows one is checked and two
    // are not. Inverting can then be seen in both directions.
    list()->Items(2)->Checked = true;
    form.CheckedIDs = list()->Items(2)->KorvantaID().toQString();
    show(form);
    EXPECT_FALSE(form.actTake->Enabled()) << "disabled when the window opens";
    // Check mode has a take-over action and no close action; without check mode it is the other
    // way round, as the caption test shows.
    EXPECT_EQ(form.actClose, nullptr);
    select(form, {0, 1, 2});
    // SetCheckState carries no key modifier, so Control is pressed and released around it by key
    // events.
    QTest::keyPress(form.Tv, Qt::Key_Control, Qt::ControlModifier);
    // Row 0 takes the state given here, and the other selected rows are inverted: row 1 from
    // unchecked to checked, row 2 from checked to unchecked.
    form.Tv->SetCheckState(NodeOfIndex(form.Tv, 0), vt::TCheckState::csCheckedNormal);
    QTest::keyRelease(form.Tv, Qt::Key_Control, Qt::NoModifier);
    EXPECT_TRUE(list()->Items(0)->Checked);
    EXPECT_TRUE(list()->Items(1)->Checked) << "was unchecked";
    EXPECT_FALSE(list()->Items(2)->Checked) << "was checked";
    EXPECT_TRUE(IsNodeChecked(NodeOfIndex(form.Tv, 1)));
    EXPECT_FALSE(IsNodeChecked(NodeOfIndex(form.Tv, 2)));
    EXPECT_TRUE(form.actTake->Enabled());
    // In check mode the numbers are rows, selected rows and checked rows: five, three, and two for
    // rows 0 and 1.
    EXPECT_EQ(form.Text(), word12() + QStringLiteral(" 5 / 3 / 2"));

    // Rows 0 and 1 are the last two checked ones, so clearing both leaves nothing to take over.
    form.Tv->SetCheckState(NodeOfIndex(form.Tv, 0), vt::TCheckState::csUncheckedNormal);
    form.Tv->SetCheckState(NodeOfIndex(form.Tv, 1), vt::TCheckState::csUncheckedNormal);
    EXPECT_FALSE(form.actTake->Enabled());
}

TEST_F(ParticipantsFrmTest, CaptionCountsRowsAndSelection) {
    TfrmParticipants form;
    show(form);
    EXPECT_EQ(form.Text(), word12() + QStringLiteral(" 5"));
    // Outside check mode the second number counts selected rows, and it is left out when none is
    // selected, as in the caption before.
    select(form, {1, 3});
    form.UpdateCaption();
    EXPECT_EQ(form.Text(), word12() + QStringLiteral(" 5 / 2"));
    EXPECT_NE(form.actClose, nullptr);
    EXPECT_EQ(form.actTake, nullptr);

    // The server's next directory answer refills the list under the open window.
    list()->ClearAndChange();
    // The participants are gone while the window stays open, so a lookup must answer null.
    // Repainting and updating the caption then have to cope with that; the test passes if they get
    // through.
    EXPECT_EQ(form.ParticipantOfNode(NodeOfIndex(form.Tv, 1)), nullptr);
    form.Tv->repaint();
    form.UpdateCaption();
}

TEST_F(ParticipantsFrmTest, DropMovesTheDraggedParticipantOnlyOntoAnother) {
    TfrmParticipants form;
    show(form);
    const QStringList before = listNames();
    select(form, {3});
    // A refused drop must neither reorder the list nor mark it as changed.
    EXPECT_FALSE(form.DropOnNode(NodeOfIndex(form.Tv, 3))) << "on itself";
    EXPECT_EQ(listNames(), before);
    EXPECT_FALSE(list()->Changed);

    // A sort is switched on first, because a successful drop has to switch it off: the new manual
    // order could not show in a sorted tree.
    form.Tv->Header()->SetSortColumn(0);
    EXPECT_TRUE(form.DropOnNode(NodeOfIndex(form.Tv, 0)));
    EXPECT_EQ(form.Tv->Header()->SortColumn(), NoColumn);
    EXPECT_TRUE(list()->Changed);
    // The drop is finished by a timer, so the orders are compared after it has stopped. Süd moves
    // from index 3 to index 0.
    QTRY_VERIFY(!form.TimerDragDrop->Enabled());
    EXPECT_EQ(listNames().first(), QStringLiteral("Praxis Süd"));
    EXPECT_EQ(rowNames(form), listNames());
    // The focus follows the participant to its new row instead of staying at the old row number.
    EXPECT_EQ(form.ParticipantOfNode(form.Tv->FocusedNode())->Name(), AnsiString("Praxis Süd"));
}

TEST_F(ParticipantsFrmTest, MoveKeysAreRefusedInASortedListAndSwapOtherwise) {
    int beeps = 0;
    // Counts beeps in a local variable; TearDown removes the handler after the test.
    SetBeepHandler([&beeps](int) { ++beeps; });
    TfrmParticipants form;
    show(form);
    const QStringList before = listNames();
    // True moves the row up and false moves it down.
    form.DragUpDownNode(NodeOfIndex(form.Tv, 0), true);
    EXPECT_EQ(listNames(), before) << "the first row has nothing above it";

    form.Tv->Header()->SetSortColumn(0);
    form.DragUpDownNode(NodeOfIndex(form.Tv, 1), false);
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("In sortieretn Listen ist diese Funktion nicht möglich!")));
    // Counted from the start of the test, so the two refused moves together gave a single beep.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(listNames(), before);

    form.Tv->Header()->SetSortColumn(NoColumn);
    // With sorting off, moving row 0 down swaps it with row 1 and leaves the other three alone.
    form.DragUpDownNode(NodeOfIndex(form.Tv, 0), false);
    EXPECT_EQ(listNames(), QStringList({before[1], before[0], before[2], before[3], before[4]}));
    EXPECT_EQ(rowNames(form), listNames());
    EXPECT_TRUE(list()->Changed);
}

TEST_F(ParticipantsFrmTest, DeletingThreeSelectedAsksOnceAndRemovesThem) {
    TfrmParticipants form;
    show(form);
    select(form, {0, 2, 4});
    QString asked;
    int questions = 0;
    // Must be set up before the deletion starts, because the modal box holds up actDeleteExecute
    // until it is answered.
    WhenModal<QMessageBox>([&](QMessageBox& Box) {
        asked = Box.text();
        ++questions;
        Box.done(QMessageBox::Yes);
    });
    form.actDeleteExecute();
    EXPECT_EQ(questions, 1);
    // The question starts with the number of selected rows, here 3, followed by two texts from the
    // library's word list.
    EXPECT_EQ(asked, QStringLiteral("3 ") + Gw(LibraryLanguages(), 276) + QLatin1Char(' ') +
                         Gw(LibraryLanguages(), 57));
    // Rows 0, 2 and 4 are not adjacent, so an index that shifted during deletion would take the
    // wrong ones. The former rows 1 and 3 must remain.
    EXPECT_EQ(listNames(),
              QStringList({QStringLiteral("Praxis Dr. Jonas Keller"), QStringLiteral("Praxis Süd")}));
    EXPECT_EQ(rowNames(form), listNames());
    EXPECT_TRUE(list()->Changed);
}

TEST_F(ParticipantsFrmTest, AnEmptyDirectoryLeavesOnlyCancel) {
    list()->ClearAndChange();
    TfrmParticipants form;
    form.CheckMode = true;
    show(form);
    // In check mode the checked count appears even when it is zero.
    EXPECT_EQ(form.Text(), word12() + QStringLiteral(" 0 / 0"));
    EXPECT_TRUE(form.actCancel->Enabled());
    EXPECT_FALSE(form.actTake->Enabled());
    EXPECT_FALSE(form.actDelete->Enabled());
    EXPECT_FALSE(form.actEdit->Enabled());
}

TEST_F(ParticipantsFrmTest, LayoutAndLastSelectedComeBackOnReopening) {
    {
        // The inner block closes and destroys the first window before the second is built, so the
        // width and the selection can return only through what was kept outside the form.
        TfrmParticipants form;
        show(form);
        form.Tv->setFocus();
        SelectNode(form.Tv, NodeOfIndex(form.Tv, 2), true);
        form.Tv->Header()->Columns()->Items(0)->SetWidth(222);
        // The selection is remembered by participant ID and not by row number.
        EXPECT_EQ(form.LastSelectedParticipantID(), list()->Items(2)->KorvantaID().toQString());
        form.Close();
    }
    TfrmParticipants form;
    show(form);
    EXPECT_EQ(form.Tv->Header()->Columns()->Items(0)->Width(), 222);
    EXPECT_EQ(form.ParticipantOfNode(form.Tv->FocusedNode()), list()->Items(2));
    EXPECT_EQ(form.Tv->SelectedCount(), 1);
}

TEST_F(ParticipantsFrmTest, ColumnsSortByTheirRulesAndHintTheFlags) {
    // Each change gives one column something to sort by: the favourite flag for column 8, the
    // active flag for column 7 and a lower-case name for column 0.
    list()->Items(3)->SetFavorite(true); // Süd
    list()->Items(1)->SetActive(false);  // Keller
    list()->Items(4)->SetName(AnsiString("klinik West"));
    TfrmParticipants form;
    show(form);
    // Column 7 ascending puts inactive Keller first. Column 12 holds the position in the
    // directory, so descending gives 4, 3, 2, 1, 0, the full reverse.
    const struct {
        TColumnIndex Column;
        vt::TSortDirection Direction;
        QStringList Order;
    } cases[] = {
        // ASCII letters without regard to case: "klinik" between "Labor" and "Praxis".
        {0,
         vt::TSortDirection::sdAscending,
         {"klinik West", "Labor Nord Vertretung", "Praxis Dr. Anna Berger", "Praxis Dr. Jonas Keller",
          "Praxis Süd"}},
        // False before True; equal rows keep their order.
        {8,
         vt::TSortDirection::sdAscending,
         {"Praxis Dr. Anna Berger", "Praxis Dr. Jonas Keller", "Labor Nord Vertretung", "klinik West",
          "Praxis Süd"}},
        {7,
         vt::TSortDirection::sdAscending,
         {"Praxis Dr. Jonas Keller", "Praxis Dr. Anna Berger", "Labor Nord Vertretung", "Praxis Süd",
          "klinik West"}},
        {12,
         vt::TSortDirection::sdDescending,
         {"klinik West", "Praxis Süd", "Labor Nord Vertretung", "Praxis Dr. Jonas Keller",
          "Praxis Dr. Anna Berger"}},
    };
    for (const auto& c : cases) {
        form.Tv->Header()->SetSortColumn(c.Column);
        form.Tv->Header()->SetSortDirection(c.Direction);
        // The rows are filled again after column and direction are set, and their order is read
        // after that.
        form.FillTv();
        EXPECT_EQ(rowNames(form), c.Order) << c.Column;
    }
    EXPECT_EQ(listNames().first(), QStringLiteral("Praxis Dr. Anna Berger"))
        << "sorting leaves the directory";
    // Without a sort column the rows return to directory order, so the row numbers used for the
    // hints equal the directory indexes again.
    form.Tv->Header()->SetSortColumn(NoColumn);
    form.FillTv();
    const auto hint = [&form](int Row, TColumnIndex Column) {
        return form.Tv->HintText(NodeOfIndex(form.Tv, Row), Column);
    };
    // The active column has a hint for both states, the favourite column just for a set flag.
    // Column 12 shows the zero-based position, 4 for the last of five.
    EXPECT_EQ(hint(0, 7), QStringLiteral("aktiv"));
    EXPECT_EQ(hint(1, 7), QStringLiteral("nicht aktiv"));
    EXPECT_EQ(hint(3, 8), QStringLiteral("Favorit"));
    EXPECT_EQ(hint(0, 8), QString());
    EXPECT_EQ(hint(4, 12), QStringLiteral("4"));
}

} // namespace
