// A form's road: the patient copy, sendings, the received copy and the read confirmation, and the
// patient store's forms kept as exchanged forms.

#include "exchange/KorvantaFormRoad.h"
#include "DBEngine.h"
#include "Defines.h"
#include "FakeClock.h"
#include "FormSenderTrust.h"
#include "ImageManagerUtils.h"
#include "MandantenUtils.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "exchange/KorvantaFormManager.h"
#include "runtime/SpeicherManager.h"
#include "text/DateUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The fields are the KorvantaID, the BSNR and the LANR, in this order. The tests hand it in as the
// owner that a copied or received form should get.
const TKorvantaFormOwner KorvantaFormRoadOwner{"6F1C2A90B3D84E5FA1C7D2E39B4F5A01", "111111100", "999999901"};
const AnsiString KorvantaFormRoadSender = "0D3E7B14C95A4F2E8B61A7C3D2E9F482";

// An opened patient store in a folder of its own that keeps exchanged forms, the installed list
// empty, a fake clock, every report recorded.
class KorvantaFormRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals are saved before anything can fail: GoogleTest calls TearDown even after a
        // failed ASSERT in SetUp, and TearDown writes these saved values back.
        savedDatabaseFolder = DatabaseFolder;
        savedUserFormsFolder = UserFormsFolder;
        savedTypes = ProtocolTypes.exchange(TProtocolTypes(~0u));
        savedFormIcons = {ImageIndexFormBlue, ImageIndexFormBlueView};
        ImageIndexFormBlue = 11;
        ImageIndexFormBlueView = 12;
        DatabaseFolder = dir.filePath(QStringLiteral("Database"));
        // The closing slash is needed because FileOf joins folder and file name without adding
        // one.
        UserFormsFolder = DatabaseFolder + QStringLiteral("/UserForms/");
        QDir().mkpath(UserFormsFolder);
        DBEngine().KorvantaFormClass = TItemClass::Of<TKorvantaForm>();
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        ASSERT_TRUE(DBEngine().OpenDatabase());
        KorvantaFormManager().KorvantaForms()->Clear();
        reports.Clear();
    }
    void TearDown() override {
        // The engine is reset while the folder globals still name the temporary folder, which
        // itself is removed only later with the dir member.
        ResetDBEngine();
        KorvantaFormManager().KorvantaForms()->Clear();
        std::tie(ImageIndexFormBlue, ImageIndexFormBlueView) = savedFormIcons;
        ProtocolTypes = savedTypes;
        UserFormsFolder = savedUserFormsFolder;
        DatabaseFolder = savedDatabaseFolder;
    }

    // Stamps are compared with this value exactly, so a test must advance the clock between two
    // events it wants to tell apart.
    double Now() const { return ToDateTime(clock.Now()); }
    QString FileOf(const TKorvantaForm* Form) const { return UserFormsFolder + Form->CreateBinFileName(); }
    // Each preset shows something about copying: InheritedID must be overwritten, ReceivedFromID
    // must survive, and the ALT transfer must stay behind. The form sits in the installed member
    // here, not in the manager's list, so the manager's count shows received forms only.
    TKorvantaForm* Template() {
        TKorvantaForm* form = installed.Add();
        form->SetName("Befund");
        form->SetInheritedID("MANDANT");
        form->SetReceivedFromID("URSPRUNG");
        form->KorvantaFormTransfers()->Add()->SetReceiverID("ALT");
        return form;
    }
    // A document carrying Form as it travels, filed under the patient's row PatientInc.
    void Carry(TTransferDocument& Document, const TKorvantaForm* Form, int PatientInc) {
        Document.SetDocumentData(KorvantaFormSendingData(Form));
        Document.SetDocumentFileName("Befund.mfm");
        Document.SetKorvantaSenderID(KorvantaFormRoadSender);
        // A number above 0 sends the received form to that patient's rows in the store; 0 and -1
        // send it to the manager's installed list.
        Document.TransferPatient()->SetDBInc(PatientInc);
    }

    QTemporaryDir dir;
    TFakeClock clock;
    // Has to follow clock, which it refers to: members are destroyed in reverse order, so the
    // clock is still alive when this one goes.
    ScopedClock scopedClock{clock};
    TReportRecorder reports;
    TKorvantaForms installed;
    TKorvantaForms patientForms;
    QString savedDatabaseFolder;
    QString savedUserFormsFolder;
    TProtocolTypes savedTypes = 0;
    std::pair<int, int> savedFormIcons;
};

TEST_F(KorvantaFormRoadTest, PatientCopyIsANewFiledFormOfTheSameTemplate) {
    TKorvantaForm* form = Template();
    TKorvantaForm* copy = CopyKorvantaFormForPatient(form, &patientForms, 7, "GRUPPE", KorvantaFormRoadOwner);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), AnsiString("Befund"));
    EXPECT_EQ(copy->FormID(), form->FormID());
    // The copy is a form of its own but keeps the FormID of its template, and its InheritedID now
    // names the template instead of MANDANT.
    EXPECT_NE(copy->KorvantaID(), form->KorvantaID());
    EXPECT_EQ(copy->InheritedID(), form->KorvantaID());
    EXPECT_EQ(copy->KorvantaFormTransfers()->Count(), 0);
    EXPECT_EQ(copy->PatientInc(), 7);
    EXPECT_EQ(copy->GroupID(), AnsiString("GRUPPE"));
    EXPECT_EQ(copy->ReceivedFromID(), AnsiString("URSPRUNG"));
    EXPECT_EQ(copy->DBInc(), 1);
    EXPECT_TRUE(QFileInfo::exists(FileOf(copy)));
    EXPECT_EQ(form->KorvantaFormTransfers()->Count(), 1);

    // A form whose file cannot be written leaves neither row nor form behind.
    SpeicherManager().GlobalApplicationError = true;
    TKorvantaForm* unwritten = CopyKorvantaFormForPatient(form, &patientForms, 7, {}, KorvantaFormRoadOwner);
    // Switched back before the first check, so that a failing check cannot leave the error state
    // on for later tests.
    SpeicherManager().GlobalApplicationError = false;
    EXPECT_EQ(unwritten, nullptr);
    TKorvantaForms stored;
    ASSERT_TRUE(DBEngine().ReadUserForms(7, &stored));
    EXPECT_EQ(stored.Count(), 1);

    // A form the store refuses is not kept in the list either.
    form->SetKorvantaID("../x");
    TKorvantaForm* refused = CopyKorvantaFormForPatient(form, &patientForms, 0, {}, KorvantaFormRoadOwner);
    EXPECT_EQ(refused, nullptr);
    // Only the first copy is left: neither the failed write nor the refusal kept its form in the
    // list.
    EXPECT_EQ(patientForms.Count(), 1);
}

// The practice's own template becomes the given owner's; a received one, and every copy of it,
// stays the tenant's that received it, whose trust in the sender is the one asked.
TEST_F(KorvantaFormRoadTest, ACopyOfAReceivedFormStaysItsReceiversAndOfAnOwnFormTheOwnersGiven) {
    const struct {
        const char* Name;
        AnsiString ReceivedFrom;
        AnsiString Owner;
    } cases[] = {
        {"the practice's own", {}, KorvantaFormRoadOwner.KorvantaID},
        {"received", "URSPRUNG", "EMPFAENGER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TKorvantaForm* form = Template();
        form->SetReceivedFromID(c.ReceivedFrom);
        // Both cases start with the same foreign owner. With an empty ReceivedFrom all three
        // fields are replaced by KorvantaFormRoadOwner; with URSPRUNG the copy keeps EMPFAENGER,
        // 222222200 and 888888801 although the same owner is passed in.
        form->SetOwnerID("EMPFAENGER");
        form->SetOwnerBSNR("222222200");
        form->SetOwnerLANR("888888801");
        const TKorvantaForm* copy = CopyKorvantaFormForPatient(form, &patientForms, 7, {}, KorvantaFormRoadOwner);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->OwnerID(), c.Owner);
        const bool own = c.ReceivedFrom.isEmpty();
        EXPECT_EQ(copy->OwnerBSNR(), own ? KorvantaFormRoadOwner.BSNR : AnsiString("222222200"));
        EXPECT_EQ(copy->OwnerLANR(), own ? KorvantaFormRoadOwner.LANR : AnsiString("888888801"));
    }
}

// A received document's form belongs to the tenant it is addressed to; the default tenant takes
// one addressed to none of them.
TEST_F(KorvantaFormRoadTest, AReceivedFormIsTheTenantsItIsAddressedTo) {
    Mandanten().Clear();
    // The guard empties the global tenant list even when an ASSERT leaves the test early.
    const auto cleanUp = qScopeGuard([] { Mandanten().Clear(); });
    const auto tenant = [](const char* ID, const char* BSNR, const char* LANR, bool Default) {
        TMandant* m = Mandanten().Add();
        m->SetKorvantaID(ID);
        m->SetBSNR(BSNR);
        // The LANR hangs on a user of the tenant, not on the tenant, so the expected owner is put
        // together from two objects.
        m->Users()->Add()->SetLANR(LANR);
        m->SetDefaultMandant(Default);
    };
    tenant("AAAA0000AAAA0000AAAA0000AAAA0000", "111111100", "111111101", true);
    tenant("BBBB0000BBBB0000BBBB0000BBBB0000", "222222200", "222222201", false);
    // Ids are matched without regard to case, but the owner carries the tenant's own spelling, so
    // the id in small letters yields the one in capitals. The id starting with CCCC matches no
    // tenant and the default one becomes the owner; the sending still names CCCC, so it is not
    // marked as received.
    const struct {
        const char* Name;
        AnsiString Receiver;
        TKorvantaFormOwner Owner;
        bool MarkedReceived;
    } cases[] = {
        {"the second tenant", "BBBB0000BBBB0000BBBB0000BBBB0000",
         {"BBBB0000BBBB0000BBBB0000BBBB0000", "222222200", "222222201"}, true},
        {"the second tenant in small letters", "bbbb0000bbbb0000bbbb0000bbbb0000",
         {"BBBB0000BBBB0000BBBB0000BBBB0000", "222222200", "222222201"}, true},
        {"the default tenant", "AAAA0000AAAA0000AAAA0000AAAA0000",
         {"AAAA0000AAAA0000AAAA0000AAAA0000", "111111100", "111111101"}, true},
        {"another practice", "CCCC0000CCCC0000CCCC0000CCCC0000",
         {"AAAA0000AAAA0000AAAA0000AAAA0000", "111111100", "111111101"}, false},
        {"nobody", {}, {"AAAA0000AAAA0000AAAA0000AAAA0000", "111111100", "111111101"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        KorvantaFormManager().KorvantaForms()->Clear();
        TKorvantaForm* sent = Template();
        // The receiver stands in two places: the one in the document selects the owner, the one in
        // this entry decides whether the sending gets its Received stamp.
        AppendKorvantaFormSending(sent, KorvantaFormRoadSender, c.Receiver, false);
        TTransferDocument document;
        Carry(document, sent, 0);
        document.SetKorvantaReceiverID(c.Receiver);
        const TKorvantaFormOwner owner = KorvantaFormReceiverOwner(document);
        EXPECT_EQ(owner.KorvantaID, c.Owner.KorvantaID);
        EXPECT_EQ(owner.BSNR, c.Owner.BSNR);
        EXPECT_EQ(owner.LANR, c.Owner.LANR);
        ASSERT_TRUE(ReceiveKorvantaForm(&document, owner));
        ASSERT_EQ(KorvantaFormManager().KorvantaForms()->Count(), 1);
        const TKorvantaForm* received = KorvantaFormManager().KorvantaForms()->GetItem(0);
        EXPECT_EQ(received->OwnerID(), c.Owner.KorvantaID);
        EXPECT_EQ(received->KorvantaFormTransfers()->GetItem(0)->Received() != 0, c.MarkedReceived);
    }
}

TEST_F(KorvantaFormRoadTest, EverySendingHasItsOwnEntryAndOnlyTheNewestTravels) {
    TKorvantaForm* copy = CopyKorvantaFormForPatient(Template(), &patientForms, 7, {}, KorvantaFormRoadOwner);
    ASSERT_NE(copy, nullptr);
    // The returned pointer is still used after the next sending is appended, so the list must not
    // move its entries when it grows.
    TKorvantaFormTransfer* first = AppendKorvantaFormSending(copy, "ICH", "EMPF1", true);
    clock.Advance(60000);
    TKorvantaFormTransfer* second = AppendKorvantaFormSending(copy, "ICH", "EMPF2", false);
    ASSERT_EQ(copy->KorvantaFormTransfers()->Count(), 2);
    EXPECT_NE(first->ConfirmationID(), second->ConfirmationID());
    EXPECT_EQ(first->ConfirmationID().size(), 32);
    EXPECT_EQ(second->Sended(), Now());
    EXPECT_EQ(second->SenderID(), AnsiString("ICH"));
    EXPECT_EQ(second->ReceiverID(), AnsiString("EMPF2"));
    EXPECT_TRUE(first->WantConfirmation());
    EXPECT_FALSE(second->AutomaticSend());

    // The file holds both sendings.
    TKorvantaForm fromFile;
    // Nothing is saved by the test itself: AppendKorvantaFormSending has to rewrite the file of
    // the copy.
    ASSERT_TRUE(fromFile.LoadFromFile(FileOf(copy)));
    EXPECT_EQ(fromFile.KorvantaFormTransfers()->Count(), 2);

    for (const bool wholeList : {false, true}) {
        SCOPED_TRACE(wholeList);
        copy->SetSendConfirmationList(wholeList);
        TKorvantaForm travelled;
        ASSERT_TRUE(travelled.LoadFromString(AnsiString::fromBytes(KorvantaFormSendingData(copy))));
        ASSERT_EQ(travelled.KorvantaFormTransfers()->Count(), wholeList ? 2 : 1);
        // The newest entry is the last one: index 0 when one entry travels, index 1 when both do.
        // Either way it must be the second sending.
        EXPECT_EQ(travelled.KorvantaFormTransfers()
                      ->GetItem(travelled.KorvantaFormTransfers()->Count() - 1)
                      ->ConfirmationID(),
                  second->ConfirmationID());
    }
    // KorvantaFormSendingData may drop older entries only from the bytes it returns, never from
    // the form itself.
    EXPECT_EQ(copy->KorvantaFormTransfers()->Count(), 2);
}

TEST_F(KorvantaFormRoadTest, ReceivedFormsAreOursFiledWithThePatientOrInstalled) {
    struct Case {
        const char* name;
        int patientInc;
        AnsiString receiver;
        bool wantConfirmation;
    };
    const Case cases[] = {
        {"for us, confirmation wanted, patient", 7, KorvantaFormRoadOwner.KorvantaID, true},
        {"for us, no confirmation, no patient", -1, KorvantaFormRoadOwner.KorvantaID, false},
        {"for someone else, no patient", 0, "ANDERE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KorvantaFormManager().KorvantaForms()->Clear();
        TKorvantaForm* sent = Template();
        // Claims of the sender that must not survive: ReceivedFromID is replaced by the sender id
        // of the document, and the row number 99 is dropped.
        sent->SetReceivedFromID("BEHAUPTET");
        sent->SetDBInc(99);
        AppendKorvantaFormSending(sent, KorvantaFormRoadSender, c.receiver, c.wantConfirmation);
        TTransferDocument document;
        Carry(document, sent, c.patientInc);
        clock.Advance(1000);

        ASSERT_TRUE(ReceiveKorvantaForm(&document, KorvantaFormRoadOwner));
        TKorvantaForms stored;
        const TKorvantaForm* received = nullptr;
        if (c.patientInc > 0) {
            ASSERT_TRUE(DBEngine().ReadUserForms(c.patientInc, &stored));
            // ReceiveKorvantaForm writes the new form's id into the document, and that id is how
            // the filed form is found again here.
            received = stored.KorvantaFormOfKorvantaID(document.KorvantaFormID());
            EXPECT_EQ(KorvantaFormManager().KorvantaForms()->Count(), 0);
        } else {
            ASSERT_EQ(KorvantaFormManager().KorvantaForms()->Count(), 1);
            received = KorvantaFormManager().KorvantaForms()->GetItem(0);
        }
        ASSERT_NE(received, nullptr);
        EXPECT_EQ(received->KorvantaID(), document.KorvantaFormID());
        EXPECT_NE(received->KorvantaID(), sent->KorvantaID());
        // The received form gets a new KorvantaID and remembers the sender's one separately, while
        // the FormID is the same on both sides; UpdateUserFormConfirmation is given that FormID to
        // find a form.
        EXPECT_EQ(received->KorvantaFormIDFromSender(), sent->KorvantaID());
        EXPECT_EQ(received->FormID(), sent->FormID());
        EXPECT_EQ(received->ReceivedFromID(), KorvantaFormRoadSender);
        EXPECT_EQ(received->OwnerID(), KorvantaFormRoadOwner.KorvantaID);
        EXPECT_EQ(received->OwnerLANR(), KorvantaFormRoadOwner.LANR);
        EXPECT_NE(received->DBInc(), 99);
        const TKorvantaFormTransfer* newest = received->KorvantaFormTransfers()->GetItem(0);
        // Worked through the cases: the first is stamped and wants a confirmation, so it shows
        // icon 12; the second is stamped but shows 11; the third has Received 0.0 and icon 11, and
        // the sender's wish for a confirmation is ignored because the form is not for us.
        const bool forUs = c.receiver == KorvantaFormRoadOwner.KorvantaID;
        EXPECT_EQ(newest->Received(), forUs ? Now() : 0.0);
        EXPECT_EQ(document.WantConfirmation(), forUs && c.wantConfirmation);
        EXPECT_EQ(received->FormImageIndex(),
                  forUs && c.wantConfirmation ? ImageIndexFormBlueView : ImageIndexFormBlue);
        EXPECT_TRUE(received->Empfangen()) << "stored and read back, filed or installed";
    }
}

// A form that came through the network is a received form whatever its document's sender field
// says, an empty one or one of our own tenants, and so is every copy of it; the practice's own
// template is not.
TEST_F(KorvantaFormRoadTest, AFormThatCameThroughTheNetworkIsReceivedWhateverItsSenderSays) {
    Mandanten().Clear();
    Mandanten().Add()->SetKorvantaID(KorvantaFormRoadOwner.KorvantaID);
    const auto cleanUp = qScopeGuard([] { Mandanten().Clear(); });
    for (const AnsiString& sender : {AnsiString(), KorvantaFormRoadOwner.KorvantaID}) {
        SCOPED_TRACE(sender.toQString().toStdString());
        KorvantaFormManager().KorvantaForms()->Clear();
        TTransferDocument document;
        Carry(document, Template(), 0);
        document.SetKorvantaSenderID(sender);
        ASSERT_TRUE(ReceiveKorvantaForm(&document, KorvantaFormRoadOwner));
        ASSERT_EQ(KorvantaFormManager().KorvantaForms()->Count(), 1);
        const TKorvantaForm* received = KorvantaFormManager().KorvantaForms()->GetItem(0);
        EXPECT_EQ(received->ReceivedFromID(), sender);
        // In the first round ReceivedFromID is empty, just as in the own template at the end, so
        // that field alone cannot decide; receiving must leave another mark on the form, and
        // copying must pass it on.
        EXPECT_TRUE(IsFormReceived(received));
        EXPECT_FALSE(IsFormTrusted(received));
        const TKorvantaForm* copy =
            CopyKorvantaFormForPatient(received, &patientForms, 7, {}, KorvantaFormRoadOwner);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(IsFormReceived(copy));
    }
    TKorvantaForm* own = Template();
    own->SetReceivedFromID({});
    EXPECT_FALSE(IsFormReceived(own));
}

TEST(KorvantaFormRoad, FormDocumentsAreKnownByTheirFileExtension) {
    // Only the last extension counts, in capitals or small letters: BEFUND.MFM is a form,
    // Befund.mfm.pdf is not. An empty name and a null document are no forms either.
    const std::pair<const char*, bool> cases[] = {
        {"Befund.mfm", true},  {"BEFUND.MFM", true}, {"Befund.mfm.pdf", false},
        {"Befund.pdf", false}, {"", false},
    };
    for (const auto& [fileName, form] : cases) {
        TTransferDocument document;
        document.SetDocumentFileName(fileName);
        EXPECT_EQ(IsKorvantaFormDocument(&document), form) << fileName;
    }
    EXPECT_FALSE(IsKorvantaFormDocument(nullptr));
}

TEST_F(KorvantaFormRoadTest, DamagedOrForeignNamedFormsAreReportedAndFiledNowhere) {
    TKorvantaForm* sent = Template();
    // Taken while the form still has its generated id; the crafted bytes below come from the same
    // form after its id was changed, so the two calls cannot change places.
    const QByteArray good = KorvantaFormSendingData(sent);
    sent->SetKorvantaID("../../x");
    const QByteArray crafted = KorvantaFormSendingData(sent);
    struct Case {
        const char* name;
        QByteArray data;
        const char* report;
    };
    const Case cases[] = {
        {"empty", QByteArray(), "Formular"},
        {"cut", good.left(good.size() / 2), "Formular ist beschädigt"},
        {"noise", QByteArray(300, '\x7f'), "Formular"},
        {"crafted id", crafted, "Formular besitzt keine gültige Korvanta-ID!"},
    };
    // Four damaged documents for each of two targets, the patient's store and the installed list,
    // make eight refusals; the checks after the loops then look at what all of them left behind.
    for (const int patientInc : {7, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TTransferDocument document;
            Carry(document, sent, patientInc);
            document.SetDocumentData(c.data);
            reports.Clear();
            EXPECT_FALSE(ReceiveKorvantaForm(&document, KorvantaFormRoadOwner));
            EXPECT_TRUE(reports.Contains(ptError, QString::fromUtf8(c.report)));
            EXPECT_EQ(document.KorvantaFormID(), AnsiString());
        }
    }
    TKorvantaForms stored;
    ASSERT_TRUE(DBEngine().ReadUserForms(7, &stored));
    EXPECT_EQ(stored.Count(), 0);
    EXPECT_EQ(KorvantaFormManager().KorvantaForms()->Count(), 0);
    // A file written before the refusal would show neither in the store's rows nor in the
    // manager's list, so the folder is checked too.
    EXPECT_EQ(QDir(UserFormsFolder).entryList(QDir::Files), QStringList());
}

TEST_F(KorvantaFormRoadTest, ConfirmationsStampTheirSendingsInListAndStore) {
    TKorvantaForm* copy = CopyKorvantaFormForPatient(Template(), &patientForms, 7, {}, KorvantaFormRoadOwner);
    ASSERT_NE(copy, nullptr);
    const AnsiString first = AppendKorvantaFormSending(copy, "ICH", "EMPF1", true)->ConfirmationID();
    AppendKorvantaFormSending(copy, "ICH", "EMPF2", true);
    clock.Advance(5000);

    // Resets the flag set by the work so far, so that Changed shows the effect of stamping alone:
    // an unknown id returns 0 and leaves it false, a known one returns the number stamped, 1, and
    // sets it.
    copy->SetChanged(false);
    EXPECT_EQ(StampKorvantaFormConfirmation(copy, "UNBEKANNT"), 0);
    EXPECT_FALSE(copy->Changed());
    EXPECT_EQ(StampKorvantaFormConfirmation(copy, first), 1);
    EXPECT_TRUE(copy->Changed());
    EXPECT_EQ(copy->KorvantaFormTransfers()->GetItem(0)->ConfirmedAt(), Now());
    EXPECT_EQ(copy->KorvantaFormTransfers()->GetItem(1)->ConfirmedAt(), 0.0);

    // The store's confirmation of a form not loaded: through the file, as an exchanged form.
    const AnsiString second = copy->KorvantaFormTransfers()->GetItem(1)->ConfirmationID();
    clock.Advance(5000);
    // The form is named by its FormID and the sending by its ConfirmationID. The check afterwards
    // reads a fresh list, so it sees what the store wrote and not the loaded copy.
    ASSERT_TRUE(DBEngine().UpdateUserFormConfirmation(copy->FormID().toQString(), second.toQString()));
    TKorvantaForms stored;
    ASSERT_TRUE(DBEngine().ReadUserForms(7, &stored));
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.GetItem(0)->KorvantaFormTransfers()->GetItem(1)->ConfirmedAt(), Now());
}

TEST_F(KorvantaFormRoadTest, StoreKeepsExchangedFormsByTheirPropertyNames) {
    TKorvantaForm form;
    form.SetName("Überweisung");
    form.SetFormVersion(QStringLiteral("2.1"));
    form.SetFormImageIndex(3);
    form.SetPatientID("4711");
    form.SetHerstellerID("HER");
    form.SetOwnerBSNR("111111100");
    form.SetKorvantaFormIDFromSender("SND");
    form.SetGroupID("GRP");
    form.SetTvSortIndex(5);
    form.SetUserColor(255);
    form.SetTechnischerName(QStringLiteral("nur in der Datei"));
    ASSERT_TRUE(DBEngine().AddUserForm(7, &form));
    EXPECT_EQ(form.DBInc(), 1);

    TKorvantaForms stored;
    ASSERT_TRUE(DBEngine().ReadUserForms(7, &stored));
    ASSERT_EQ(stored.Count(), 1);
    const TKorvantaForm* read = stored.GetItem(0);
    EXPECT_EQ(read->KorvantaID(), form.KorvantaID());
    EXPECT_EQ(read->FormID(), form.FormID());
    EXPECT_EQ(read->Name(), AnsiString("Überweisung"));
    EXPECT_EQ(read->FormVersion(), QStringLiteral("2.1"));
    EXPECT_EQ(read->FormImageIndex(), 3);
    // Never set on form: the number comes from the first argument of AddUserForm.
    EXPECT_EQ(read->PatientInc(), 7);
    EXPECT_EQ(read->DBInc(), 1);
    EXPECT_EQ(read->HerstellerID(), AnsiString("HER"));
    EXPECT_EQ(read->OwnerBSNR(), AnsiString("111111100"));
    EXPECT_EQ(read->KorvantaFormIDFromSender(), AnsiString("SND"));
    EXPECT_EQ(read->TvSortIndex(), 5);
    EXPECT_EQ(read->UserColor(), 255);
    EXPECT_EQ(read->TechnischerName(), QStringLiteral("nur in der Datei"));
    EXPECT_EQ(read->Parent(), &stored);

    // The pointer read leads into stored, so the row is deleted before that list is filled again.
    ASSERT_TRUE(DBEngine().DeleteUserForm(read->DBInc(), read));
    EXPECT_FALSE(QFileInfo::exists(FileOf(&form)));
    ASSERT_TRUE(DBEngine().ReadUserForms(7, &stored));
    // The list still held one form before this read, so ReadUserForms must empty it first instead
    // of adding to it.
    EXPECT_EQ(stored.Count(), 0);
}

} // namespace
