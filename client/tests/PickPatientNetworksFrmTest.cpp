// The patient networks dialog: the rows of the practice's memberships, the ticks from the patient's
// registration, the choice in the memberships' flags, and cancel.
#include "PickPatientNetworksFrm.h"

#include "ActionUtils.h"
#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "InterfaceFixture.h"
#include "ShippedLibraryWords.h"
#include "TVJobs.h"
#include "TransferNetwork.h"
#include "TransferParticipant.h"
#include "TransferPatient.h"
#include "WhenModal.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VTHeader.h"
#include "forms/FormScaling.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Opens the patient networks dialog on a practice's memberships and checks its rows, its ticks and
// its result. The dialog lists the memberships that the network directory knows, ticks those found
// in the patient's registration and writes each tick straight into the membership's Checked flag.
// The fixture holds the directory, the practice, the registration entry and the patient; a test
// fills them first, then calls runModal, whose steps act on the open dialog. The flags are read
// again after it has closed.
const AnsiString PickNetworksFoerde = "9A8B7C6D5E4F40312A1B2C3D4E5F6071";
const AnsiString PickNetworksSchlei = "1B2C3D4E5F60718293A4B5C6D7E8F901";
// Never added to the directory, so a membership with this identifier has no name to show.
const AnsiString PickNetworksUnknown = "FFFF0000FFFF0000FFFF0000FFFF0000";

class PickPatientNetworksTest : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        LoadShippedLibraryWords();
        ResetRegistriesList();
        savedRegistry = std::exchange(RegistryFolder, Path(QStringLiteral("Registry")));
        for (const auto& [id, name] : {std::pair{PickNetworksFoerde, "Ärztenetz Förde"},
                                       std::pair{PickNetworksSchlei, "Netz Schlei"}}) {
            TKorvantaNetwork* network = networks.Add();
            network->SetKorvantaID(id);
            network->SetName(AnsiString(name));
        }
        // The practice and the registration entry carry the same identifier, which ties the entry
        // to this practice.
        own.SetKorvantaID(BergerID);
        entry.SetParticipantID(BergerID);
    }
    void TearDown() override {
        RegistryFolder = savedRegistry;
        ResetRegistriesList();
        InterfaceFixture::TearDown();
    }
    // Adds a membership in call order, which is also the row order. The item belongs to the
    // practice's list; tests keep the pointer to read its flag after the dialog has closed.
    TKorvantaNetworkItem* member(const AnsiString& ID, bool Checked = false) {
        TKorvantaNetworkItem* item = own.NetworkItems()->Add();
        item->SetKorvantaID(ID);
        item->SetChecked(Checked);
        return item;
    }
    // Sets the dialog's data before ShowModal and queues the steps first, because that call
    // blocks. Nothing here closes the dialog for them, so the steps must end with take or cancel.
    TModalResult runModal(const std::function<void(TfrmPickPatientNetworks&)>& Steps) {
        TfrmPickPatientNetworks dialog;
        dialog.TransferPatient = &patient;
        dialog.TransferParticipant = &entry;
        dialog.KorvantaParticipant = &own;
        dialog.NetworkDirectory = &networks;
        WhenModal<TfrmPickPatientNetworks>([&](TfrmPickPatientNetworks&) {
            QApplication::setActiveWindow(&dialog);
            Steps(dialog);
        });
        return dialog.ShowModal();
    }
    // Each row as "[x] text" or "[ ] text".
    static QStringList rows(TVirtualStringTree& Tv) {
        QStringList result;
        for (PVirtualNode node = Tv.GetFirst(); node; node = Tv.GetNext(node))
            result << (IsNodeChecked(node) ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                          Tv.Text(node, 0);
        return result;
    }
    // Call before the action that asks, since the box blocks its caller. Text, when given,
    // receives the question.
    static void answer(QMessageBox::StandardButton Button, QString* Text = nullptr) {
        WhenModal<QMessageBox>([Button, Text](QMessageBox& Box) {
            if (Text)
                *Text = Box.text();
            // Comes after the text has been copied, as the click closes the box.
            Box.button(Button)->click();
        });
    }

    TKorvantaNetworks networks;
    TKorvantaParticipant own;
    TTransferParticipant entry;
    TTransferPatient patient;
    QString savedRegistry;
};

TEST_F(PickPatientNetworksTest, RowsAreTheKnownMembershipsTickedFromThePatientsRegistration) {
    // Placed first and ticked to show two things: it gets no row, and a membership without a row
    // keeps its flag through take.
    TKorvantaNetworkItem* unknown = member(PickNetworksUnknown, true);
    // Starts ticked although the registration lacks it; opening the dialog must clear the flag.
    TKorvantaNetworkItem* schlei = member(PickNetworksSchlei, true);
    TKorvantaNetworkItem* foerde = member(PickNetworksFoerde);
    entry.TransferNetworks()->Add()->SetKorvantaID(PickNetworksFoerde);
    const TModalResult result = runModal([&](TfrmPickPatientNetworks& Dialog) {
        EXPECT_EQ(Dialog.Text(), QStringLiteral("Gewünchte Netzwerke des Teilnehmers"));
        EXPECT_EQ(Dialog.GroupBox1->Text(), QStringLiteral(" Gewünchte Netzwerke des Teilnehmers "));
        // The designed size, its inside at the running font's scale (the frame is the window
        // manager's and keeps its size).
        const int frameX = Dialog.Width() - Dialog.ClientWidth();
        const int frameY = Dialog.Height() - Dialog.ClientHeight();
        // The frame is taken off before scaling and added again unscaled. At scale 1 this gives
        // 479; with a frame of 4 and scale 1.25 it is 475 * 1.25 = 593.75, rounded to 594, plus 4,
        // so 598.
        EXPECT_EQ(Dialog.Width(), std::lround((479 - frameX) * AppliedFormScale(Dialog).X) + frameX);
        EXPECT_EQ(Dialog.Height(), std::lround((380 - frameY) * AppliedFormScale(Dialog).Y) + frameY);
        TDynVirtualStringTree& tv = *Dialog.TvDynNetworks;
        EXPECT_EQ(tv.Header()->Columns()->Count(), 1);
        EXPECT_EQ(tv.Header()->AutoSizeIndex(), 0);
        // Membership order, not alphabetical, and the unknown network is missing.
        EXPECT_EQ(rows(tv),
                  (QStringList{QStringLiteral("[ ] Netz Schlei"), QStringLiteral("[x] Ärztenetz Förde")}));
        EXPECT_TRUE(tv.Selected(tv.GetFirst()));
        // The one column takes the list's room, no more: no scroll bar for nothing (it was scaled
        // once more after it had taken the scaled room).
        QCoreApplication::processEvents();
        // Compared after pending events have run, so that late resizing is included.
        EXPECT_EQ(tv.Header()->Columns()->Items(0)->Width(), tv.ClientWidth());
        EXPECT_FALSE(tv.horizontalScrollBar()->isVisible());
        // Ticks set while filling the list do not count as a change. The execute below is called
        // directly, past the disabled action.
        EXPECT_FALSE(Dialog.actTake->Enabled());
        Dialog.actTakeExecute();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(unknown->Checked());
    EXPECT_FALSE(schlei->Checked());
    EXPECT_TRUE(foerde->Checked());
    // The name comes from the directory and is stored on the membership itself.
    EXPECT_EQ(foerde->DisplayString, QStringLiteral("Ärztenetz Förde"));
}

TEST_F(PickPatientNetworksTest, OnlyUnknownNetworksGiveAnEmptyListAndNoChoice) {
    TKorvantaNetworkItem* a = member(PickNetworksUnknown);
    TKorvantaNetworkItem* b = member("EEEE0000EEEE0000EEEE0000EEEE0000");
    const TModalResult result = runModal([&](TfrmPickPatientNetworks& Dialog) {
        EXPECT_EQ(Dialog.TvDynNetworks->RootNodeCount(), 0);
        // Taking an empty list is allowed and closes with OK.
        Dialog.actTakeExecute();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_FALSE(a->Checked());
    EXPECT_FALSE(b->Checked());
}

TEST_F(PickPatientNetworksTest, ASecondOpeningShowsTheRegistrationNotTheCancelledTicks) {
    TKorvantaNetworkItem* foerde = member(PickNetworksFoerde);
    member(PickNetworksSchlei);
    entry.TransferNetworks()->Add()->SetKorvantaID(PickNetworksSchlei);
    const TModalResult first = runModal([&](TfrmPickPatientNetworks& Dialog) {
        TDynVirtualStringTree& tv = *Dialog.TvDynNetworks;
        // The tick reaches the membership at once, without waiting for take, so a cancelled dialog
        // can leave it behind.
        tv.SetCheckState(tv.GetFirst(), vt::TCheckState::csCheckedNormal);
        EXPECT_TRUE(foerde->Checked());
        // No discards the change and lets the cancel go through.
        answer(QMessageBox::No);
        Dialog.actCancelExecute();
    });
    EXPECT_EQ(first, mrCancel);
    // A new dialog over the same memberships: its ticks must come from the registration, which
    // names just the second network.
    runModal([&](TfrmPickPatientNetworks& Dialog) {
        EXPECT_EQ(rows(*Dialog.TvDynNetworks),
                  (QStringList{QStringLiteral("[ ] Ärztenetz Förde"), QStringLiteral("[x] Netz Schlei")}));
        EXPECT_FALSE(foerde->Checked());
        // No answer is queued, because nothing was changed and so no question may appear.
        Dialog.actCancelExecute();
    });
}

TEST_F(PickPatientNetworksTest, TickAndUntickEnableTakeAndYesToTheQuestionClosesWithOk) {
    TKorvantaNetworkItem* foerde = member(PickNetworksFoerde);
    QString question;
    const TModalResult result = runModal([&](TfrmPickPatientNetworks& Dialog) {
        TDynVirtualStringTree& tv = *Dialog.TvDynNetworks;
        tv.SetCheckState(tv.GetFirst(), vt::TCheckState::csCheckedNormal);
        EXPECT_TRUE(foerde->Checked());
        // Back at the starting state, yet it still counts as changed: take stays enabled and
        // cancel asks.
        tv.SetCheckState(tv.GetFirst(), vt::TCheckState::csUncheckedNormal);
        EXPECT_TRUE(Dialog.actTake->Enabled());
        answer(QMessageBox::Yes, &question);
        // Esc is the cancel action's shortcut.
        Dialog.actCancel->Execute();
    });
    EXPECT_EQ(question, QStringLiteral("Sollen die Änderungen gespeichert werden?"));
    // Yes turns the cancel into a take, hence OK; the flag keeps the last state, unticked.
    EXPECT_EQ(result, mrOk);
    EXPECT_FALSE(foerde->Checked());
}

} // namespace
