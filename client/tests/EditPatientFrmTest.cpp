// The patient dialog and the edit-window frame it is built on: take and cancel, the save-changes
// question, the place and page kept between openings, the master data, the insurance cards, the
// registration against the stand-in practice server and the tree of the patient's practices.
#include "EditPatientFrm.h"

#include "ActionUtils.h"
#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "InterfaceFixture.h"
#include "PracticeServerProcess.h"
#include "ShippedLibraryWords.h"
#include "TVJobs.h"
#include "TransferNetwork.h"
#include "TransferParticipant.h"
#include "TransferPatient.h"
#include "WhenModal.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "text/FormatSettings.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/PageControl.h"
#include "widgets/TabSheet.h"
#include "forms/FormScaling.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace korvanta;
using namespace korvanta::test;

namespace {

const AnsiString EditPatientFoerdeID = "9A8B7C6D5E4F40312A1B2C3D4E5F6071";
// Network id of the patient. SetUp leaves it unset; tests that register set it themselves, and
// without it the dialog does not ask for the patient's practices.
const AnsiString EditPatientKorvantaID = "11112222333344445555666677778888";

// Fixture for the patient dialog. The same patient exists twice: in the database, read back
// through stored(), and in memory as patient, which the dialog edits through a pointer. Comparing
// the two shows whether a change was only typed or really saved. The card and networks dialogs are
// replaced through static opener hooks, and messages are collected instead of shown. Tests use
// show() when they act on an open window and runModal() when the modal result matters.
class EditPatientTest : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        LoadShippedLibraryWords();
        ResetRegistriesList();
        savedRegistry = std::exchange(RegistryFolder, Path(QStringLiteral("Registry")));
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
        patient.SetVorname(AnsiString("Max"));
        patient.SetNachname(AnsiString("Muster"));
        patient.SetGeburtsdatum(D(1960, 2, 1));
        patient.SetStrasse(AnsiString("Hafenstraße 3"));
        patient.SetPlz(AnsiString("24103"));
        patient.SetOrt(AnsiString("Kiel"));
        patient.SetLand(AnsiString("D"));
        patient.SetTelefon(AnsiString("0431 12345"));
        ASSERT_TRUE(DBEngine().AddPatient(&patient));
        // DBInc is the key that stored() loads by, so the patient must be in the database before a
        // test starts. A fatal failure in SetUp keeps the test body from running.
        ASSERT_GT(patient.DBInc(), 0);
    }
    void TearDown() override {
        // The openers are static and would outlive the test, while the functions put into them
        // capture the fixture or locals of a test. They have to be cleared here.
        TfrmEditPatient::ChipCardDialogOpener = nullptr;
        TfrmEditPatient::PatientNetworksDialogOpener = nullptr;
        ShellManager().OnShowMessage = nullptr;
        RegistryFolder = savedRegistry;
        ResetRegistriesList();
        InterfaceFixture::TearDown();
    }

    // A card of the patient, stored when Store.
    TTransferInsuranceItem* addCard(const char* Number, const char* Name, bool Store = true) {
        TTransferInsuranceItem* card = patient.TransferInsuranceList()->Add();
        card->SetVersichertennummer(AnsiString(Number));
        card->SetNachname(AnsiString(Name));
        if (Store) {
            // EXPECT and not ASSERT, because GoogleTest's fatal assertions can only be used in
            // functions that return void. With Store false the card is in memory only, which is
            // enough for the registration tests.
            EXPECT_TRUE(DBEngine().AddInsurance(&patient, card));
        }
        return card;
    }
    // Without FillParticipants the practices are not asked for: a question the server cannot
    // answer would wait on the fake clock for ever.
    void show(TfrmEditPatient& Dialog, bool FillParticipants = false) {
        Dialog.TransferPatient = &patient;
        Dialog.Show();
        // Stopped before the wait below, which runs the event loop and could let the timer fire.
        if (!FillParticipants)
            Dialog.TimerFillParticipants->stop();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
        QApplication::setActiveWindow(&Dialog);
    }
    // Shows the dialog modally, runs Steps once it is on screen, and gives its result.
    TModalResult runModal(TfrmEditPatient& Dialog, const std::function<void()>& Steps) {
        Dialog.TransferPatient = &patient;
        WhenModal<TfrmEditPatient>([&](TfrmEditPatient&) {
            QApplication::setActiveWindow(&Dialog);
            // Nothing closes the dialog after the steps: they have to end with a cancel, a take or
            // a modal result of their own, or ShowModal does not return.
            Steps();
        });
        return Dialog.ShowModal();
    }
    // The next question is answered with Button; its text goes into Text.
    static void answer(QMessageBox::StandardButton Button, QString* Text = nullptr) {
        // Text is kept as a pointer until the box appears, so the string must live until the
        // question has been answered. The call has to come before the action that asks.
        WhenModal<QMessageBox>([Button, Text](QMessageBox& Box) {
            if (Text)
                *Text = Box.text();
            Box.button(Button)->click();
        });
    }
    static TDynEdit* edit(TfrmEditPatient& Dialog, const char* Property) {
        return Dialog.findChild<TDynEdit*>(QStringLiteral("Edit") + QLatin1String(Property));
    }
    // Types Text after the edit's text (focusing selects it all).
    static void type(TDynEdit* Edit, const QString& Text) {
        Edit->setFocus();
        // End drops the selection that focusing made, so "mann" after "Muster" gives "Mustermann".
        // Without it the first key would replace the whole name.
        QTest::keyClick(Edit, Qt::Key_End);
        QTest::keyClicks(Edit, Text);
    }
    // Loads a fresh copy from the database on each call and hands its ownership to the caller. It
    // shows what was saved, whatever patient holds in memory.
    std::unique_ptr<TTransferPatient> stored() const {
        return DBEngine().FillTransferPatient(patient.DBInc());
    }
    // Turns the tree into text: two blanks for each level, then the first Columns cells joined
    // with a bar. A practice below its network therefore starts with two blanks, and a missing
    // value leaves nothing between two bars.
    static QStringList rows(TVirtualStringTree& Tv, int Columns) {
        QStringList result;
        for (PVirtualNode node = Tv.GetFirst(); node; node = Tv.GetNext(node)) {
            QStringList cells;
            for (int c = 0; c < Columns; ++c)
                cells << Tv.Text(node, c);
            result << QString(2 * Tv.GetNodeLevel(node), u' ') + cells.join(u'|');
        }
        return result;
    }

    // The captions and tree cells are compared as German dates such as 01.02.1960, so this has to
    // be in force for the whole test.
    ScopedFormatSettings german{TFormatSettings::German()};
    // Shared by the dialog and the test. What the dialog changes is visible here at once, even
    // when nothing has been saved.
    TTransferPatient patient;
    QStringList messages;
    QString savedRegistry;
};

// --- the frame ---

TEST_F(EditPatientTest, TakeIsDisabledUntilTheFirstChangeAndEscWithoutOneClosesAtOnce) {
    TfrmEditPatient dialog;
    const TModalResult result = runModal(dialog, [&] {
        EXPECT_FALSE(dialog.actTake->Enabled());
        // The designed size, at the running font's scale.
        EXPECT_EQ(dialog.Width(), std::lround(583 * AppliedFormScale(dialog).X));
        // The expected size follows the font scale in use: at 1.25 the width would be 728.75,
        // rounded to 729, and the height 657.5, rounded to 658, as lround rounds halves away from
        // zero.
        EXPECT_EQ(dialog.Height(), std::lround(526 * AppliedFormScale(dialog).Y));
        // Esc is the cancel action's shortcut.
        dialog.actCancel->Execute();
    });
    EXPECT_EQ(result, mrCancel);
}

TEST_F(EditPatientTest, CancelAfterAChangeAsksWhetherToSave) {
    // In the third case the window stays open after the question, so its mrCancel comes from the
    // second cancel, which is answered with No.
    struct Case {
        const char* name;
        QMessageBox::StandardButton button;
        TModalResult result;
        bool stillOpen;
        const char* storedFirstName;
    } cases[] = {
        {"yes takes", QMessageBox::Yes, mrOk, false, "Moritz"},
        {"no closes without storing", QMessageBox::No, mrCancel, false, "Max"},
        {"cancel keeps the window", QMessageBox::Cancel, mrCancel, true, "Max"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "yes" case leaves "Moritz" in memory and in the database, so both are set back
        // before each case.
        patient.SetVorname(AnsiString("Max"));
        ASSERT_TRUE(DBEngine().UpdatePatientOverInc(&patient));
        TfrmEditPatient dialog;
        bool openAfterAnswer = false;
        QString question;
        const TModalResult result = runModal(dialog, [&] {
            TDynEdit* firstName = edit(dialog, "Vorname");
            firstName->setFocus();
            // Typed straight after focusing, with the old name still selected, so the result is
            // "Moritz" and not "MaxMoritz".
            QTest::keyClicks(firstName, QStringLiteral("Moritz"));
            EXPECT_TRUE(dialog.actTake->Enabled());
            answer(c.button, &question);
            dialog.actCancelExecute();
            // Read before the second cancel below, since afterwards the dialog has a result in all
            // three cases.
            openAfterAnswer = dialog.ModalResult() == mrNone;
            if (openAfterAnswer) {
                answer(QMessageBox::No);
                dialog.actCancelExecute();
            }
        });
        EXPECT_EQ(question, QStringLiteral("Sollen die Änderungen gespeichert werden?"));
        EXPECT_EQ(openAfterAnswer, c.stillOpen);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(stored()->Vorname(), AnsiString(c.storedFirstName));
    }
}

TEST_F(EditPatientTest, TakeTheStoreRefusesKeepsTheWindowOpenWithWhatWasTyped) {
    TfrmEditPatient dialog;
    bool openAfterYes = false;
    const TModalResult result = runModal(dialog, [&] {
        type(edit(dialog, "Nachname"), QStringLiteral("mann"));
        int rows = 0;
        // The table is dropped only once the dialog is open, so loading has worked and it is the
        // save behind the Yes that fails.
        ASSERT_TRUE(DBEngine().ExecuteSQLStatement(QStringLiteral("Drop Table Patients"), rows));
        answer(QMessageBox::Yes);
        dialog.actCancelExecute();
        openAfterYes = dialog.ModalResult() == mrNone;
        EXPECT_EQ(edit(dialog, "Nachname")->Text(), QStringLiteral("Mustermann"));
        // Sets the result directly, because another cancel would ask about the unsaved change
        // again.
        dialog.SetModalResult(mrCancel);
    });
    EXPECT_TRUE(openAfterYes);
    EXPECT_EQ(result, mrCancel);
    // The typed name stays in the patient in memory although the database refused it, so a further
    // take could still save it.
    EXPECT_EQ(patient.Nachname(), AnsiString("Mustermann"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].startsWith(QStringLiteral("Die Patientendaten konnten nicht gespeichert werden!")));
}

TEST_F(EditPatientTest, ATreeCellEditIsDiscarded) {
    addCard("A111", "Muster");
    TfrmEditPatient dialog;
    show(dialog);
    TDynVirtualStringTree& tv = *dialog.TvDynChipCards;
    // Column 3 shows the card's family name. Ending the edit with a different text must change
    // neither the card nor the cell, and it must not count as a change that enables Take.
    ASSERT_TRUE(tv.EditNode(tv.GetFirst(), 3));
    auto* editor = tv.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Anders"));
    tv.EndEditNode();
    EXPECT_EQ(patient.TransferInsuranceList()->Items(0)->Nachname(), AnsiString("Muster"));
    EXPECT_EQ(tv.Text(tv.GetFirst(), 3), QStringLiteral("Muster"));
    EXPECT_FALSE(dialog.actTake->Enabled());
}

TEST_F(EditPatientTest, ReopeningRestoresSizePositionAndPage) {
    // Without patient management the registration page is hidden and could not be made the active
    // page.
    Options().SetUsePatientManagement(true);
    {
        // The first dialog is destroyed at the end of this block. The second is a new object, so
        // it can know the bounds and the page only from what was kept outside the window.
        TfrmEditPatient dialog;
        runModal(dialog, [&] {
            dialog.SetBounds(40, 50, 640, 580);
            dialog.PageControl1->SetActivePage(dialog.TabSheetRegistrierung);
            dialog.actCancelExecute();
        });
    }
    TfrmEditPatient again;
    runModal(again, [&] {
        EXPECT_EQ(again.BoundsRect(), QRect(40, 50, 640, 580));
        EXPECT_EQ(again.PageControl1->ActivePage(), again.TabSheetRegistrierung);
        again.actCancelExecute();
    });
}

// --- master data ---

TEST_F(EditPatientTest, CaptionFollowsTheNamesAtOnceAndTakeKeepsTheHiddenFields) {
    TfrmEditPatient dialog;
    const QString inc = QString::number(patient.DBInc());
    const TModalResult result = runModal(dialog, [&] {
        EXPECT_EQ(dialog.Text(), QStringLiteral("Patient Muster, Max 01.02.1960 (") + inc + u')');
        type(edit(dialog, "Vorname"), QStringLiteral("i"));
        EXPECT_EQ(dialog.Text(), QStringLiteral("Patient Muster, Maxi 01.02.1960 (") + inc + u')');
        // The blank at the end is typed on purpose: neither the caption nor the saved name may
        // contain it.
        type(edit(dialog, "Nachname"), QStringLiteral("mann "));
        EXPECT_EQ(dialog.Text(), QStringLiteral("Patient Mustermann, Maxi 01.02.1960 (") + inc + u')');
        dialog.actTakeExecute();
    });
    EXPECT_EQ(result, mrOk);
    const std::unique_ptr<TTransferPatient> p = stored();
    EXPECT_EQ(p->Vorname(), AnsiString("Maxi"));
    EXPECT_EQ(p->Nachname(), AnsiString("Mustermann"));
    // The test never touches the address, country or telephone. A take writes the patient back,
    // and these values must survive it.
    EXPECT_EQ(p->Strasse(), AnsiString("Hafenstraße 3"));
    EXPECT_EQ(p->Plz(), AnsiString("24103"));
    EXPECT_EQ(p->Ort(), AnsiString("Kiel"));
    EXPECT_EQ(p->Land(), AnsiString("D"));
    EXPECT_EQ(p->Telefon(), AnsiString("0431 12345"));
}

// --- insurance cards ---

TEST_F(EditPatientTest, ANewCardIsKeptOnlyWhenItsDialogSaysOk) {
    addCard("A111", "Muster");
    // Cancel comes first, so it has to leave exactly one card, and the pass with Ok starts from
    // the same list.
    for (const TModalResult cardResult : {mrCancel, mrOk}) {
        SCOPED_TRACE(cardResult);
        const int before = patient.TransferInsuranceList()->Count();
        // Stands in for the card dialog. The number is filled in even when the answer is cancel,
        // so a "B222" that appears in the list or the tree in that pass means a rejected card was
        // kept.
        TfrmEditPatient::ChipCardDialogOpener = [&](TTransferPatient* Patient, TTransferInsuranceItem* Card) {
            EXPECT_EQ(Patient, &patient);
            Card->SetVersichertennummer(AnsiString("B222"));
            return cardResult;
        };
        // Each pass gets its own dialog, so Take starts out disabled and its state at the end
        // comes from this pass alone.
        TfrmEditPatient dialog;
        show(dialog);
        TDynVirtualStringTree& tv = *dialog.TvDynChipCards;
        const QStringList rowsBefore = rows(tv, 1);
        tv.setFocus();
        dialog.actNew->Execute();
        if (cardResult == mrOk) {
            EXPECT_EQ(patient.TransferInsuranceList()->Count(), before + 1);
            EXPECT_EQ(rows(tv, 1), rowsBefore + QStringList{QStringLiteral("B222")});
            EXPECT_TRUE(tv.Selected(tv.GetLast()));
            EXPECT_TRUE(dialog.actTake->Enabled());
        } else {
            EXPECT_EQ(patient.TransferInsuranceList()->Count(), before);
            EXPECT_EQ(rows(tv, 1), rowsBefore);
            EXPECT_FALSE(dialog.actTake->Enabled());
        }
    }
}

TEST_F(EditPatientTest, DeletingTwoCardsAsksOnceAndRemovesBothFromTheStore) {
    addCard("A111", "Muster");
    addCard("B222", "Muster");
    addCard("C333", "Muster");
    TfrmEditPatient dialog;
    show(dialog);
    TDynVirtualStringTree& tv = *dialog.TvDynChipCards;
    tv.setFocus();
    // The first two of three rows are selected, which the question must count as 2, leaving only
    // C333.
    tv.SetSelected(tv.GetFirst(), true);
    tv.SetSelected(tv.GetNext(tv.GetFirst()), true);
    // SetActions brings the actions in line with the selection made in code, and the next line
    // makes sure Delete can run.
    dialog.SetActions();
    ASSERT_TRUE(dialog.actDelete->Enabled());
    QString question;
    answer(QMessageBox::Yes, &question);
    dialog.actDelete->Execute();
    EXPECT_EQ(question, QStringLiteral("2 Einträge wirklich löschen?"));
    EXPECT_EQ(rows(tv, 1), QStringList{QStringLiteral("C333")});
    ASSERT_EQ(patient.TransferInsuranceList()->Count(), 1);
    // Nothing has been taken yet, so this shows that deleted cards leave the database at once and
    // not only with Take.
    const std::unique_ptr<TTransferPatient> p = stored();
    ASSERT_EQ(p->TransferInsuranceList()->Count(), 1);
    EXPECT_EQ(p->TransferInsuranceList()->Items(0)->Versichertennummer(), AnsiString("C333"));
    EXPECT_TRUE(dialog.actTake->Enabled());
}

// --- registration and practices, against the stand-in server ---

class EditPatientServerTest : public EditPatientTest {
protected:
    void SetUp() override {
        EditPatientTest::SetUp();
        Options().SetUsePatientManagement(true);
        // The default tenant carries the id of the practice that registers the patient; the
        // refusal test changes it to make that practice unknown.
        TMandant& own = *Mandanten().Add();
        own.SetKorvantaID(BergerID);
        own.SetMandantenNummer("1");
        own.SetDefaultMandant(true);
        server = std::make_unique<PracticeServerProcess>(
            QStringList{QStringLiteral("--data"), QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA)});
        // Has to come before the port is read, which only a running server can give.
        KORVANTA_REQUIRE_STANDIN(*server);
        // Only the port is set here. The connection is made by connect(), so a test can also try
        // the dialog without one.
        KorvantaInterface().SetPort(server->Port());
    }
    void connect() {
        // A test may call this repeatedly; an existing connection is kept, as the refusal cases
        // need.
        if (KorvantaInterface().Connected())
            return;
        KorvantaInterface().DoActivate(true);
        // Being connected is not enough: the dialog looks up the own practice, so the wait also
        // requires that the participant list has arrived. The connector is tested for null before
        // it is used.
        ASSERT_TRUE(WaitUntil([] {
            TKorvantaConnector* c = KorvantaInterface().KorvantaConnector();
            return c && c->KorvantaParticipants()->Updated != 0 && KorvantaInterface().Connected();
        }));
    }
    // Requires connect() first, because the connector and its participant list are used without a
    // check.
    TKorvantaParticipant* ownParticipant() const {
        return KorvantaInterface().KorvantaConnector()->KorvantaParticipants()->ParticipantOfKorvantaID(
            BergerID);
    }
    // The networks dialog checks the practice's networks of CheckIDs.
    void checkNetworks(QList<AnsiString> CheckIDs) {
        // CheckIDs is captured by value, since the opener runs long after this method has
        // returned. Each network of the practice is set explicitly, so leftovers from an earlier
        // case are unchecked; an empty list means Ok with nothing chosen.
        TfrmEditPatient::PatientNetworksDialogOpener = [CheckIDs](TTransferPatient*, TTransferParticipant*,
                                                                  TKorvantaParticipant* Own) {
            for (int i = 0; i < Own->NetworkItems()->Count(); ++i)
                Own->NetworkItems()->Items(i)->SetChecked(
                    CheckIDs.contains(Own->NetworkItems()->Items(i)->KorvantaID()));
            return mrOk;
        };
    }
    // Counts over the server's whole life, so a test that repeats a request has to compare with
    // the count taken before.
    int answered(const QByteArray& Command) { return int(server->AnsweredCommands().count(Command)); }

    std::unique_ptr<PracticeServerProcess> server;
};

TEST_F(EditPatientServerTest, RegistrationRefusals) {
    // The order of the cases matters: "not connected" has to be first, because the connection made
    // by the second case stays up for the rest.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString message;
    } cases[] = {
        {"not connected", [this] { addCard("A111", "Muster", false); },
         QStringLiteral("Es besteht kein Verbindung zu Korvanta!")},
        {"no cards", [this] { connect(); }, QStringLiteral("Es existieren keine Versichertendaten!")},
        {"default tenant unknown",
         [this] {
             connect();
             addCard("A111", "Muster", false);
             Mandanten().DefaultMandant()->SetKorvantaID(AnsiString("00000000000000000000000000000000"));
         },
         QStringLiteral("Der Standard-Mandant ist im lokalen System unbekannt!")},
        {"no current network chosen",
         [this] {
             connect();
             addCard("A111", "Muster", false);
             // The networks dialog says Ok but no network is checked, so it is the empty choice
             // that is refused and not a cancel.
             checkNetworks({});
         },
         QStringLiteral("Registrierung fehlgeschlagen!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cards and tenant id are set back before prepare runs, so each case breaks just the one
        // condition it names.
        patient.TransferInsuranceList()->Clear();
        Mandanten().DefaultMandant()->SetKorvantaID(BergerID);
        c.prepare();
        TfrmEditPatient dialog;
        show(dialog);
        messages.clear();
        dialog.actRegisterPatientExecute();
        EXPECT_EQ(messages, QStringList{c.message});
    }
    // The condition is never true; this simply lets events run for 200 ms, so that a request sent
    // by mistake would reach the server before the count is checked.
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(answered("registerpatient"), 0);
}

TEST_F(EditPatientServerTest, RegistrationKeepsAKnownEntryDateAndSendsOneRequest) {
    connect();
    addCard("A111", "Muster", false);
    patient.SetKorvantaID(EditPatientKorvantaID);
    struct Case {
        const char* name;
        double knownEnterDate; // 0: the patient has no registration with the practice yet
    } cases[] = {{"a new registration", 0}, {"a kept network", D(2023, 5, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases start without practices. The second then gets an entry dated 1 May 2023, as
        // if the patient were already in the network.
        patient.TransferParticipants()->Clear();
        if (c.knownEnterDate > 0) {
            TTransferParticipant* entry = patient.TransferParticipants()->Add();
            entry->SetParticipantID(BergerID);
            TTransferNetwork* network = entry->TransferNetworks()->Add();
            network->SetKorvantaID(EditPatientFoerdeID);
            network->SetEnterDateTime(c.knownEnterDate);
        }
        checkNetworks({EditPatientFoerdeID});
        const int before = answered("registerpatient");
        TfrmEditPatient dialog;
        show(dialog);
        messages.clear();
        dialog.actRegisterPatientExecute();
        EXPECT_EQ(messages, QStringList{QStringLiteral(
                                "Der Antrag auf Registrierung wurde erfolgreich weitergeleitet")});
        // The existing entry has to be reused: a second one for the same practice would make the
        // count 2.
        ASSERT_EQ(patient.TransferParticipants()->Count(), 1);
        const TTransferParticipant& entry = *patient.TransferParticipants()->Items(0);
        EXPECT_EQ(entry.ParticipantID(), BergerID);
        const TTransferNetwork* network =
            entry.TransferNetworks()->TransferNetworkOfKorvantaID(EditPatientFoerdeID);
        ASSERT_NE(network, nullptr);
        // A new registration gets the current time of the fake clock, 2 March 2024 14:03:07.045,
        // while a known network keeps its earlier date. The dates are floating-point values, hence
        // the tolerance.
        EXPECT_NEAR(network->EnterDateTime(),
                    c.knownEnterDate > 0 ? c.knownEnterDate : D(2024, 3, 2, 14, 3, 7, 45), 1e-9);
        EXPECT_EQ(network->ExitDateTime(), 0.0);
        EXPECT_TRUE(network->Active());
        EXPECT_TRUE(network->Checked);
        // The success message only says that the request was passed on. The server answers later,
        // so the count has to be waited for.
        ASSERT_TRUE(WaitUntil([&] { return answered("registerpatient") == before + 1; }));
    }
    // One request for each of the two cases, and none sent twice.
    EXPECT_EQ(answered("registerpatient"), 2);
}

TEST_F(EditPatientServerTest, ALinkLostWhileChoosingIsNoForwardedApplication) {
    connect();
    addCard("A111", "Muster", false);
    TfrmEditPatient::PatientNetworksDialogOpener = [this](TTransferPatient*, TTransferParticipant*,
                                                          TKorvantaParticipant* Own) {
        Own->NetworkItems()->Items(0)->SetChecked(true);
        // The server stops while the networks dialog is open, after the dialog has already got
        // past its check for a connection. Waiting until the client notices makes sure that the
        // send itself meets a closed link.
        server->Stop();
        EXPECT_TRUE(WaitUntil([] { return !KorvantaInterface().Connected(); }));
        return mrOk;
    };
    TfrmEditPatient dialog;
    show(dialog);
    messages.clear();
    dialog.actRegisterPatientExecute();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Registrierung fehlgeschlagen!")});
    // The request was built and refused by the link, not given up before.
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("TKorvantaConnector.SendXMLText... Die Verbindung ist")));
}

TEST_F(EditPatientServerTest, PracticesOfARegisteredPatientShowUnderTheirNetwork) {
    connect();
    addCard("A111", "Muster", false);
    patient.SetKorvantaID(EditPatientKorvantaID);
    checkNetworks({EditPatientFoerdeID});
    {
        TfrmEditPatient dialog;
        show(dialog);
        dialog.actRegisterPatientExecute();
    }
    // The server must have handled the registration before the practices are asked for, or its
    // answer could lack this one.
    ASSERT_TRUE(WaitUntil([&] { return answered("registerpatient") == 1; }));
    // The registration also filled the patient in memory. Emptying both lists means that what is
    // found there later came from the server's answer.
    patient.TransferParticipants()->Clear();
    patient.TransferNetworks()->Clear();

    // The question's wait runs on the fake clock: it moves on, so a missing answer ends the wait.
    QTimer ticks;
    // Every 10 ms of real time moves the fake clock by 100 ms, so a timeout on that clock passes
    // about ten times faster than real time and ends before the test's own 8 second limit if it is
    // shorter than roughly 80 seconds.
    QObject::connect(&ticks, &QTimer::timeout, [this] { clock.Advance(100); });
    ticks.start(10);
    TfrmEditPatient dialog;
    show(dialog, true);
    ASSERT_NE(dialog.TvDynParticipants, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return dialog.TvDynParticipants->GetFirst() != nullptr; }, 8000));
    // The network is the top row, and the practice below it is indented by two blanks and shows
    // its address in the second column.
    const QStringList shown = rows(*dialog.TvDynParticipants, 2);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Ärztenetz Förde|"),
                                  QStringLiteral("  Praxis Dr. Anna Berger|") +
                                      ownParticipant()->DisplayAnschrift().toQString()}));
    // What the patient lacked is merged in.
    EXPECT_NE(patient.TransferNetworks()->TransferNetworkOfKorvantaID(EditPatientFoerdeID), nullptr);
    ASSERT_EQ(patient.TransferParticipants()->Count(), 1);
    EXPECT_EQ(patient.TransferParticipants()->Items(0)->ParticipantID(), BergerID);
    // The fill timer must lead to one question only and not ask again while the window stays open.
    EXPECT_EQ(answered("patientparticipants"), 1);
}

TEST_F(EditPatientServerTest, WithoutNetworkIdTheTreeStaysEmptyAndNothingIsAsked) {
    connect();
    TfrmEditPatient dialog;
    show(dialog, true);
    ASSERT_NE(dialog.TvDynParticipants, nullptr);
    // The timer stopping shows that the fill has had its turn. The patient has no network id here,
    // so the tree has to stay empty for that reason and not because the test looked too early.
    ASSERT_TRUE(WaitUntil([&] { return !dialog.TimerFillParticipants->isActive(); }));
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(dialog.TvDynParticipants->GetFirst(), nullptr);
    EXPECT_EQ(answered("patientparticipants"), 0);
}

// --- the practices tree from an answer ---

TEST_F(EditPatientTest, AnswerWithUnknownNetworkAndParticipant) {
    Options().SetUsePatientManagement(true);
    // Local directories take the place of those a connection would supply, so this test needs no
    // server and decides itself which ids are known.
    TKorvantaNetworks networks;
    TKorvantaNetwork* known = networks.Add();
    known->SetKorvantaID(EditPatientFoerdeID);
    known->SetName(AnsiString("Ärztenetz Förde"));
    TKorvantaParticipants participants;
    TKorvantaParticipant* practice = participants.Add();
    practice->SetKorvantaID(BergerID);
    practice->SetName(AnsiString("Praxis Dr. Anna Berger"));

    auto answer = std::make_unique<TTransferPatient>();
    // Missing from the network directory on purpose, just as KellerID below is missing from the
    // participant directory.
    const AnsiString unknownNetwork("FFFF0000FFFF0000FFFF0000FFFF0000");
    for (const AnsiString& id : {EditPatientFoerdeID, unknownNetwork}) {
        TTransferNetwork* network = answer->TransferNetworks()->Add();
        network->SetKorvantaID(id);
        network->SetEnterDateTime(D(2024, 1, 15));
    }
    for (const AnsiString& id : {BergerID, KellerID}) {
        TTransferParticipant* participant = answer->TransferParticipants()->Add();
        participant->SetParticipantID(id);
        TTransferNetwork* membership = participant->TransferNetworks()->Add();
        membership->SetKorvantaID(EditPatientFoerdeID);
        membership->SetEnterDateTime(D(2024, 1, 16));
    }

    TfrmEditPatient dialog;
    // Both directories are set before the dialog is shown, so they are in place when the answer is
    // turned into rows.
    dialog.ParticipantDirectory = &participants;
    dialog.NetworkDirectory = &networks;
    show(dialog);
    // The dialog takes over the answer; it must not be used here afterwards.
    dialog.ShowPatientParticipants(std::move(answer));
    // The two unknown ids are treated differently. An unknown network still gets a row, with its
    // id in place of a name, while an unknown practice gets none and is only reported as an error.
    // The fourth column holds the entry date and the fifth stays empty.
    EXPECT_EQ(rows(*dialog.TvDynParticipants, 5),
              (QStringList{QStringLiteral("Ärztenetz Förde|||15.01.2024|"),
                           QStringLiteral("  Praxis Dr. Anna Berger|||16.01.2024|"),
                           unknownNetwork.toQString() + QStringLiteral("|||15.01.2024|")}));
    EXPECT_TRUE(reports.Contains(
        ptError, QStringLiteral("TfrmEditPatient.FillTvParticipants... unknown Participant-ID! ") +
                     KellerID.toQString()));
    // The merge follows the same rule: both networks are added to the patient, but only the
    // practice found in the directory is.
    EXPECT_EQ(patient.TransferNetworks()->Count(), 2);
    ASSERT_EQ(patient.TransferParticipants()->Count(), 1);
}

TEST_F(EditPatientTest, WithoutPatientManagementNoRegistrationPageAndNoRegisterActions) {
    TfrmEditPatient dialog;
    show(dialog);
    EXPECT_EQ(dialog.TvDynParticipants, nullptr);
    EXPECT_FALSE(dialog.TabSheetRegistrierung->TabVisible());
    EXPECT_FALSE(dialog.TimerFillParticipants->isActive());
    for (TActionEx* action : {dialog.actRegisterPatient, dialog.actUnRegisterPatient})
        EXPECT_FALSE(action->Visible());
    // With the registration page hidden, moving on to the next page must not bring the register
    // actions up either.
    dialog.PageControl1->SelectNextPage(true);
    for (TActionEx* action : {dialog.actRegisterPatient, dialog.actUnRegisterPatient})
        EXPECT_FALSE(action->Visible());
}

TEST_F(EditPatientTest, RegisterActionsFollowTheRegistrationPage) {
    Options().SetUsePatientManagement(true);
    TfrmEditPatient dialog;
    show(dialog);
    // Patient management alone does not show the actions: the dialog opens on another page, and
    // they appear only once the registration page is active.
    EXPECT_FALSE(dialog.actRegisterPatient->Visible());
    dialog.PageControl1->SelectNextPage(true);
    ASSERT_EQ(dialog.PageControl1->ActivePage(), dialog.TabSheetRegistrierung);
    for (TActionEx* action : {dialog.actRegisterPatient, dialog.actUnRegisterPatient}) {
        EXPECT_TRUE(action->Visible());
        EXPECT_TRUE(action->Enabled());
    }
}

} // namespace
