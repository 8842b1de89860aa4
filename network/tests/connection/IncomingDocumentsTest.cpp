// The receiving half against the stand-in practice server: a document fetched in two steps,
// archived, handed to the import and only then marked received; read confirmations; and the
// synchronous patient questions, each waiting for its own answer.
#include "connection/KorvantaInterface.h"

#include "DBEngine.h"
#include "InterfaceFixture.h"
#include "PracticeServerProcess.h"
#include "TransferDocument.h"
#include "TransferParticipant.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/KorvantaXMLManager.h"
#include "transfer/KorvantaSycRequestManager.h"
#include "xml/XMLLib.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;
using korvanta::test::BergerID;
using korvanta::test::D;
using korvanta::test::InterfaceFixture;
using korvanta::test::KellerID;
using korvanta::test::PracticeServerProcess;
using korvanta::test::ReadFileBytes;
using korvanta::test::WaitUntil;

namespace {

const AnsiString IncomingFormDocument = "F0F0F0F0A1A1A1A1B2B2B2B2C3C3C3C3";
const AnsiString IncomingPatient = "E7D6C5B4A3924180F1E2D3C4B5A69788";

// What the import handler was given.
struct ImportedDocument {
    TTransferDocument Document;
};

class Incoming : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        // The client speaks as Anna Berger's practice, to which the documents are addressed.
        TMandant& m = *Mandanten().Add();
        m.SetKorvantaID(BergerID);
        m.SetBSNR("201234500");
        m.SetMandantenNummer("1");
        m.SetDefaultMandant(true);
        server = std::make_unique<PracticeServerProcess>(
            QStringList{QStringLiteral("--data"), QStringLiteral(KORVANTA_TEST_DATA_DIR "/interface")});
        ASSERT_TRUE(server->Started()) << server->StandardError().constData();
        KorvantaInterface().SetPort(server->Port());
        KorvantaInterface().OnImportKorvantaDocument = [this](TTransferDocument* d) {
            imported.emplace_back(std::make_unique<ImportedDocument>());
            imported.back()->Document.Assign(d);
            return importSucceeds;
        };
        KorvantaInterface().DoActivate(true);
        ASSERT_TRUE(WaitUntil([] {
            TKorvantaConnector* c = KorvantaInterface().KorvantaConnector();
            return c && c->KorvantaParticipants()->Updated != 0;
        }));
    }
    // One document step and its answer.
    bool step() {
        const int before = int(server->AnsweredCommands().size());
        return KorvantaInterface().CheckImportReceiveDocuments() && server->WaitForAnswers(before + 1) &&
               WaitUntil([] { return false; }, 100);
    }

    std::unique_ptr<PracticeServerProcess> server;
    std::vector<std::unique_ptr<ImportedDocument>> imported;
    bool importSucceeds = true;
};

TEST_F(Incoming, DocumentIsFetchedInTwoStepsImportedAndThenMarkedReceived) {
    step();
    EXPECT_EQ(KorvantaInterface().LastOpenKorvantaDocumentID, IncomingFormDocument);
    EXPECT_TRUE(reports.Contains(ptInfoDetail, QStringLiteral("1 Dokument steht zum Import bereit...")));
    step();
    ASSERT_TRUE(server->WaitForAnswers(6));
    EXPECT_EQ(server->AnsweredCommands().mid(3),
              (QList<QByteArray>{"getdocumentlist", "getdocument", "changedocumentstate"}));
    EXPECT_TRUE(server->ReceivedBytes(1).contains("<newstate V=\"received\" />"));

    ASSERT_EQ(imported.size(), 1u);
    const TTransferDocument& d = imported[0]->Document;
    EXPECT_EQ(d.DocumentKorvantaID(), IncomingFormDocument);
    EXPECT_EQ(d.SenderDerudi()->KorvantaID(), KellerID);
    EXPECT_EQ(d.SenderDerudi()->BSNR(), AnsiString("209876500"));
    EXPECT_EQ(d.SenderDerudi()->DerudiName(), AnsiString("Praxis Dr. Jonas Keller"));
    EXPECT_EQ(d.SenderDerudi()->Strasse(), AnsiString("Holstenstraße 40"));
    // The tenant number comes from the participant's BSNR.
    EXPECT_EQ(d.ReceiverDerudi()->MandantenNummer(), AnsiString("1"));
    EXPECT_EQ(d.ReceiverDerudi()->DerudiName(), AnsiString("Praxis Dr. Anna Berger"));
    EXPECT_EQ(d.SenderDisplayString(), AnsiString("Praxis Dr. Jonas Keller, Holstenstraße 40, 24103 Kiel"));
    const TTransferPatient& p = *d.TransferPatient();
    EXPECT_EQ(p.KorvantaID(), IncomingPatient);
    EXPECT_EQ(p.RemoteAISID(), AnsiString("4711"));
    EXPECT_EQ(p.Nachname(), AnsiString("Mustermann"));
    EXPECT_EQ(p.Titel(), AnsiString("Dr."));
    EXPECT_EQ(p.Geburtsdatum(), D(1964, 8, 12));
    EXPECT_EQ(p.Telefon(), AnsiString("0431 987654"));
    ASSERT_EQ(p.TransferInsuranceList()->Count(), 1);
    EXPECT_EQ(p.TransferInsuranceList()->Items(0)->Versichertennummer(), AnsiString("M123456789"));
    EXPECT_EQ(d.DokumentenBezeichnung(), AnsiString("Anfrage Überweisung"));
    EXPECT_EQ(d.DocumentFileName(), AnsiString("Anfrage.MFM"));
    EXPECT_EQ(d.DocumentData(), QByteArray("Formular 1"));
    EXPECT_EQ(d.DocumentFileSize(), 10);
    EXPECT_EQ(d.Kuerzel(), AnsiString("Frm"));
    EXPECT_EQ(d.ArchiveXMLFileName(), IncomingFormDocument + AnsiString(".xml"));
    const QByteArray archived = ReadFileBytes(Path(QStringLiteral("Import/")) +
                                              IncomingFormDocument.toQString() + QStringLiteral(".xml"));
    EXPECT_TRUE(archived.contains("<content V=\"Rm9ybXVsYXIgMQ==\" />"));

    // Received now: the next list no longer names it.
    step();
    EXPECT_EQ(KorvantaInterface().LastOpenKorvantaDocumentID, AnsiString());
    EXPECT_TRUE(reports.Contains(ptInfoDetail, QStringLiteral("0 Dokumente stehen zum Import bereit...")));
}

TEST_F(Incoming, DocumentTheImportRefusesStaysToBeReceivedAndIsSkippedForTheRun) {
    importSucceeds = false;
    step();
    step();
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_FALSE(server->AnsweredCommands().contains("changedocumentstate"));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Dokument ") + IncomingFormDocument.toQString() +
                                              QStringLiteral(" wurde nicht importiert")));
    step();
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("TKorvantaInterface.CallbackResponse... Dokument ") +
                                      IncomingFormDocument.toQString() +
                                      QStringLiteral(" wurde heute bereits abgefragt... Dokument wird in "
                                                     "Liste ignoriert!")));
    EXPECT_EQ(KorvantaInterface().LastOpenKorvantaDocumentID, AnsiString());
}

// Answers handed to the dispatcher directly, with no connection behind it.
class IncomingAnswers : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        KorvantaInterface().OnImportKorvantaDocument = [this](TTransferDocument*) {
            ++imports;
            return true;
        };
        KorvantaInterface().OnImportConfirmation = [this](QObject*, const AnsiString& id,
                                                          const QByteArray& text) {
            confirmations << id.toQString() + QLatin1Char('=') + QString::fromLatin1(text);
        };
    }
    void dispatch(const QByteArray& command, const QByteArray& content) {
        TXMLLib xml;
        ASSERT_TRUE(xml.LoadFromString("<korvanta><messageid V=\"M\"/><command><commandtext V=\"" + command +
                                       "\"/></command><response><acknowledge V=\"1\"/></response>" + content +
                                       "</korvanta>"));
        KorvantaInterface().CallbackResponse(nullptr, "M", &xml);
    }
    int imports = 0;
    QStringList confirmations;
};

TEST_F(IncomingAnswers, DocumentInAnotherStateOrWithoutAttachmentsIsNotImported) {
    dispatch("getdocument", "<document><documentid V=\"D1\"/><state V=\"received\"/></document>");
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Dokument besitzt falschen Status! received")));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Import/D1.xml"))));
    dispatch("getdocument", "<document><documentid V=\"D2\"/><state V=\"receive\"/><body>"
                            "<attachmentlist count=\"0\"/></body></document>");
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("aCount von Attachmentliste = 0!")));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Dokument D2 wurde nicht importiert")));
    dispatch("getdocument", "<document><documentid V=\"D3\"/><state V=\"receive\"/><body/></document>");
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Dokument enthält keine Attachments!")));
    dispatch("getdocument", "<nothing/>");
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Nachricht enthält kein Document-Element!")));
    EXPECT_EQ(imports, 0);
    EXPECT_FALSE(reports.Contains(ptInfoDetail, QStringLiteral("Dokumentenstatus wird geändert...")));
}

TEST_F(IncomingAnswers, ConfirmationsInBase64OfAnyCaseArePassedOnAndMarked) {
    dispatch("getconfirmationlist",
             "<confirmationlist count=\"3\" state=\"receive\">"
             "<mail><state V=\"receive\"/><korvantaid V=\"K1\"/><confirmationid V=\"C1\"/>"
             "<transferencoding V=\"BASE64\"/><binary V=\"ZXJzdGU=\"/></mail>"
             "<mail><state V=\"receive\"/><korvantaid V=\"K2\"/><confirmationid V=\"C2\"/>"
             "<transferencoding V=\"quoted-printable\"/><binary V=\"zweite\"/></mail>"
             "<mail><state V=\"received\"/><korvantaid V=\"K3\"/><confirmationid V=\"C3\"/>"
             "<transferencoding V=\"base64\"/><binary V=\"ZHJpdHRl\"/></mail>"
             "</confirmationlist>");
    EXPECT_EQ(confirmations, QStringList{QStringLiteral("C1=erste")});
    EXPECT_TRUE(
        reports.Contains(ptInfoDetail, QStringLiteral("3 Lesebestätigungen stehen zum Import bereit...")));
    int marked = 0;
    for (const auto& r : reports.Reports())
        marked += r.Text == QStringLiteral("Mail-Status wird geändert...");
    EXPECT_EQ(marked, 1);

    reports.Clear();
    dispatch("getconfirmationlist",
             "<confirmationlist count=\"1\" state=\"received\"><mail/></confirmationlist>");
    dispatch("getconfirmationlist", "<confirmationlist state=\"receive\"/>");
    EXPECT_FALSE(reports.Contains(ptInfoDetail, QStringLiteral("zum Import bereit")));
    dispatch("getconfirmationlist", "");
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("Nachricht enthält kein ConfirmationList-Element!")));
}

TEST_F(IncomingAnswers, PatientAnswersNobodyWaitsForAreDropped) {
    dispatch("patientexist", "<patient><responsekorvantaid V=\"P\"/></patient>");
    EXPECT_TRUE(KorvantaInterface().CallBackStack.isEmpty());
    KorvantaInterface().WaitingRequestIDs.append("M");
    dispatch("patientexist", "<patient><responsekorvantaid V=\"P\"/></patient>");
    ASSERT_EQ(KorvantaInterface().CallBackStack.size(), 1);
    EXPECT_EQ(KorvantaInterface().CallBackStack.first().MessageID, AnsiString("M"));
    EXPECT_EQ(KorvantaInterface().CallBackStack.first().Tag, 1);
}

// The synchronous questions, with Erika Mustermann registered by both practices. They wait on
// the real clock.
class SyncRequests : public Incoming {
protected:
    TClock realClock;
    ScopedClock realTime{realClock};

    void SetUp() override {
        Incoming::SetUp();
        TKorvantaParticipants& participants =
            *KorvantaInterface().KorvantaConnector()->KorvantaParticipants();
        participants.ParticipantOfKorvantaID(BergerID)->NetworkItems()->Items(0)->SetChecked(true);
        registerWith();
        TMandant& keller = *Mandanten().Add();
        keller.SetKorvantaID(KellerID);
        keller.SetBSNR("209876500");
        Mandanten().Items(0)->SetDefaultMandant(false);
        keller.SetDefaultMandant(true);
        TKorvantaNetworkItems& items = *participants.ParticipantOfKorvantaID(KellerID)->NetworkItems();
        TKorvantaNetworkItem& item = *items.Add();
        item.SetKorvantaID("9A8B7C6D5E4F40312A1B2C3D4E5F6071");
        item.SetChecked(true);
        registerWith();

        // The same patient in the store, with an insurance the server knows.
        TTransferPatient stored;
        stored.SetKorvantaID(IncomingPatient);
        stored.SetAISID("4711");
        stored.SetVorname("Erika");
        stored.SetNachname("Mustermann");
        TTransferInsuranceItem& insurance = *stored.TransferInsuranceList()->Add();
        insurance.SetIK("103411401");
        insurance.SetVersichertennummer("M123456789");
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().AddPatient(&stored));
        ASSERT_TRUE(DBEngine().AddInsurance(&stored, &insurance));
        storedInc = stored.DBInc();
    }
    void registerWith() {
        TTransferPatient patient;
        patient.SetKorvantaID(IncomingPatient);
        TTransferInsuranceItem& insurance = *patient.TransferInsuranceList()->Add();
        insurance.SetIK("103411401");
        insurance.SetVersichertennummer("M123456789");
        AnsiString messageID;
        ASSERT_TRUE(KorvantaXMLManager().CreateXMLRegisterPatient(&patient, messageID));
        const int before = int(server->AnsweredCommands().size());
        ASSERT_TRUE(KorvantaInterface().RegisterPatient(patient.XMLData(), messageID));
        ASSERT_TRUE(server->WaitForAnswers(before + 1));
    }
    int storedInc = 0;
};

TEST_F(SyncRequests, AnswersComeWithinTheWaitAndTwoParticipantsMakeTwoLines) {
    QString text;
    KorvantaSycRequestManager().DisplayPatientParticipants(IncomingPatient, text);
    EXPECT_EQ(text, QStringLiteral("Praxis Dr. Anna Berger\r\nPraxis Dr. Jonas Keller"));
    const std::unique_ptr<TTransferPatient> patient =
        KorvantaSycRequestManager().SyncPatientParticipants(IncomingPatient);
    ASSERT_NE(patient, nullptr);
    EXPECT_EQ(patient->TransferNetworks()->Count(), 1);
    ASSERT_EQ(patient->TransferParticipants()->Count(), 2);
    EXPECT_EQ(patient->TransferParticipants()->Items(1)->ParticipantID(), KellerID);
    EXPECT_TRUE(KorvantaSycRequestManager().SyncPatientExistOverKorvantaID(storedInc));
    AnsiString id;
    EXPECT_TRUE(KorvantaSycRequestManager().SyncPatientExistOverInsurance(storedInc, id));
    EXPECT_EQ(id, IncomingPatient);
    EXPECT_TRUE(KorvantaInterface().CallBackStack.isEmpty());
    EXPECT_TRUE(KorvantaInterface().WaitingRequestIDs.isEmpty());
}

TEST_F(SyncRequests, LateAnswerIsNoneAfterFiveSecondsAndIgnoredLater) {
    server->Control("delay 6000");
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(KorvantaSycRequestManager().SyncPatientParticipants(IncomingPatient), nullptr);
    EXPECT_GE(waited.elapsed(), 4900);
    EXPECT_LT(waited.elapsed(), 8000);
    server->Control("delay 0");
    // The answer arrives a second later and is dropped.
    const int sends = int(server->Lines("SEND").size());
    ASSERT_TRUE(WaitUntil([&] { return server->Lines("SEND").size() > sends; }, 3000));
    WaitUntil([] { return false; }, 300);
    EXPECT_TRUE(KorvantaInterface().CallBackStack.isEmpty());
    AnsiString id;
    EXPECT_TRUE(KorvantaSycRequestManager().SyncPatientExistOverInsurance(storedInc, id));
    EXPECT_EQ(id, IncomingPatient);
}

TEST_F(SyncRequests, RequestStartedInsideAnotherWaitGetsItsOwnAnswer) {
    server->Control("delay 300");
    bool innerFound = false;
    AnsiString innerID;
    QTimer::singleShot(50, [&] {
        innerFound = KorvantaSycRequestManager().SyncPatientExistOverInsurance(storedInc, innerID);
    });
    const std::unique_ptr<TTransferPatient> outer =
        KorvantaSycRequestManager().SyncPatientParticipants(IncomingPatient);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->TransferParticipants()->Count(), 2);
    EXPECT_TRUE(innerFound);
    EXPECT_EQ(innerID, IncomingPatient);
}

} // namespace
