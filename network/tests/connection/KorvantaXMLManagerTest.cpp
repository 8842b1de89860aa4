// The message builders: one golden message per builder (message ids, document ids and the
// computer's name masked), the blocks of the participants they name, the networks a registration
// takes, and the content's Base64 lines.
#include "connection/KorvantaXMLManager.h"

#include "InterfaceFixture.h"
#include "TestKorvantaForm.h"
#include "TransferDocument.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "transfer/TransferMail.h"
#include "xml/XMLLib.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::BergerID;
using korvanta::test::D;
using korvanta::test::InterfaceFixture;
using korvanta::test::KellerID;
using korvanta::test::ReadFileBytes;
using korvanta::test::TestDataPath;

namespace {

// Fills the connector's participant list from a file instead of a server, then compares what the
// builders write with stored messages. Ids that change with each build are masked first.
class XMLManagerTest : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        // No server: the builders need the connector's header and participant list only.
        KorvantaInterface().SetPort(9);
        // Activation is what creates the connector; the participant list and the Workstation set
        // below both belong to it.
        KorvantaInterface().DoActivate(true);
        ASSERT_NE(connector(), nullptr);
        TXMLLib list;
        ASSERT_TRUE(list.LoadFromFile(
            TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("interface/participants.xml"))));
        TKorvantaConnector::XMLToParticipants(list.Root(), connector()->KorvantaParticipants());
        // A fixed name keeps the messages equal to the golden files on whatever computer the test
        // runs.
        connector()->Workstation = "PRAXIS-PC";
    }

    static TKorvantaConnector* connector() { return KorvantaInterface().KorvantaConnector(); }

    // The message with its fresh ids masked, one element per line.
    static QByteArray masked(const QByteArray& text) {
        // Only 32 upper-case hex digits directly under these three element names become *. An id
        // of another length or in lower case stays visible and fails the comparison, and so do
        // wrong values in other elements such as participantid.
        QString s = QString::fromUtf8(text);
        s.replace(QRegularExpression(QStringLiteral("<(messageid|documentid|id) V=\"[0-9A-F]{32}\"")),
                  QStringLiteral("<\\1 V=\"*\""));
        // Differences in indentation between elements don't count. The golden files are read as
        // they are, so they must already be in this form, with one line feed between tags.
        s.replace(QRegularExpression(QStringLiteral(">\\s*<")), QStringLiteral(">\n<"));
        return s.toUtf8();
    }
    static QByteArray golden(const char* name) {
        return ReadFileBytes(
            TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("builders/") + QLatin1String(name)));
    }

    // Without insurance the patient's insurance list stays empty, which the builders must cope
    // with as well.
    static void fillPatient(TTransferPatient& p, bool withInsurance) {
        p.SetKorvantaID("E7D6C5B4A3924180F1E2D3C4B5A69788");
        p.SetAISID("4711");
        p.SetDBInc(17);
        p.SetVorname("Erika");
        p.SetNachname("Mustermann");
        p.SetTitel("Dr.");
        p.SetGeschlecht("W");
        p.SetGeburtsdatum(D(1964, 8, 12));
        p.SetStrasse("Düppelstraße 3");
        p.SetPlz("24105");
        p.SetOrt("Kiel");
        p.SetTelefon("0431 987654");
        if (!withInsurance)
            return;
        TTransferInsuranceItem& i = *p.TransferInsuranceList()->Add();
        i.SetVorname("Erika");
        i.SetNachname("Mustermann");
        i.SetTitel("Dr.");
        i.SetZusatz("von");
        i.SetGeburtsdatum(D(1964, 8, 12));
        i.SetStrasse("Düppelstraße 3");
        i.SetPlz("24105");
        i.SetOrt("Kiel");
        i.SetKassenName("AOK Nordwest");
        i.SetIK("103411401");
        i.SetVersichertennummer("M123456789");
        i.SetVersichertenStatus("1");
        i.SetStatusergaenzung("00");
        i.SetBisDatumderGueltigkeit("1225");
        i.SetKVKEinlesedatum("01032024");
    }

    // The default tenant is Anna Berger's practice, with the networks the test checks.
    void defaultTenant(std::initializer_list<int> checked) {
        // Needs the participant list loaded by SetUp, because the participant found for BergerID
        // is dereferenced without a check. The numbers are positions in that participant's network
        // list; networks not named here are left as they were loaded.
        TMandant& m = *Mandanten().Add();
        m.SetKorvantaID(BergerID);
        m.SetDefaultMandant(true);
        TKorvantaNetworkItems& items =
            *connector()->KorvantaParticipants()->ParticipantOfKorvantaID(BergerID)->NetworkItems();
        for (int i : checked)
            items.Items(i)->SetChecked(true);
    }
};

TEST_F(XMLManagerTest, RegistrationTakesCheckedNetworksNotLeftByToday) {
    // Network 1 was left today, network 2 is left tomorrow.
    defaultTenant({0, 1, 2});
    TTransferPatient patient;
    fillPatient(patient, true);
    AnsiString messageID;
    ASSERT_TRUE(KorvantaXMLManager().CreateXMLRegisterPatient(&patient, messageID));
    EXPECT_EQ(messageID.bytes().size(), 32);
    // Masking hides whether the message carries the id handed back to the caller, so this is
    // checked on the raw text first.
    EXPECT_TRUE(patient.XMLData().contains("<messageid V=\"" + messageID.bytes() + "\""));
    EXPECT_EQ(masked(patient.XMLData()), golden("registerpatient.xml"));
}

TEST_F(XMLManagerTest, RegistrationWithoutQualifyingNetworkIsTextWithCountZeroButFalse) {
    // Network 1 is the one left today, so being checked is not enough and nothing qualifies.
    defaultTenant({1});
    TTransferPatient patient;
    fillPatient(patient, false);
    AnsiString messageID;
    // The message is still written to the patient, so a caller must go by the return value and not
    // by whether XMLData is filled.
    EXPECT_FALSE(KorvantaXMLManager().CreateXMLRegisterPatient(&patient, messageID));
    EXPECT_TRUE(patient.XMLData().contains("<networklist count=\"0\""));
}

TEST_F(XMLManagerTest, RegistrationWithoutDefaultTenantOrItsParticipantStoresNothing) {
    TTransferPatient patient;
    fillPatient(patient, false);
    AnsiString messageID;
    EXPECT_FALSE(KorvantaXMLManager().CreateXMLRegisterPatient(&patient, messageID));
    EXPECT_TRUE(reports.Contains(
        ptError, QStringLiteral("TKorvantaXMLManager.CreateXMLRegisterPatient... Mandant = nil!")));
    // Now there is a tenant, but its ID isn't in the participant list. The second error shows that
    // the builder gets past the tenant check although this test never calls SetDefaultMandant.
    Mandanten().Add()->SetKorvantaID("UNBEKANNT");
    EXPECT_FALSE(KorvantaXMLManager().CreateXMLRegisterPatient(&patient, messageID));
    EXPECT_TRUE(reports.Contains(
        ptError,
        QStringLiteral("TKorvantaXMLManager.CreateXMLRegisterPatient... KorvantaParticipant = nil!")));
    // Both failures come before any text is stored, unlike the case without a qualifying network.
    EXPECT_TRUE(patient.XMLData().isEmpty());
}

TEST_F(XMLManagerTest, PatientQuestions) {
    TTransferPatient patient;
    fillPatient(patient, false);
    AnsiString messageID;
    // These questions need no default tenant, since none is set up here. The builders write to the
    // same XMLData, so each result has to be checked before the next call.
    ASSERT_TRUE(KorvantaXMLManager().CreateXMLPatientExistOverKorvantaID(&patient, messageID));
    // Without insurance entries there is no insurance list.
    EXPECT_EQ(masked(patient.XMLData()), golden("patientexist.xml"));
    // Succeeds even though the patient has no insurance entry; the builder doesn't treat that as
    // an error.
    ASSERT_TRUE(KorvantaXMLManager().CreateXMLPatientExistOverInsurance(&patient, messageID));
    EXPECT_TRUE(patient.XMLData().contains("<commandtext V=\"patientinsuranceexist\" />"));
    ASSERT_TRUE(KorvantaXMLManager().CreateXMLGetPatientParticipants(&patient, messageID));
    EXPECT_EQ(masked(patient.XMLData()), golden("patientparticipants.xml"));
}

TEST_F(XMLManagerTest, DocumentWithItsPracticesPatientAndContent) {
    TTransferDocument d;
    d.SenderDerudi()->SetKorvantaID(BergerID);
    d.ReceiverDerudi()->SetKorvantaID(KellerID);
    d.SetKorvantaSenderID(BergerID);
    d.SetKorvantaReceiverID(KellerID);
    d.SetConfirmationID("C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0");
    fillPatient(*d.TransferPatient(), true);
    d.SetDocumentFileName("Befund.txt");
    d.SetDocumentFileExtension("txt");
    d.SetDocumentDateTime(D(2024, 3, 1, 9, 30));
    d.SetDokumentenBezeichnungReceiver("Laborbefund");
    // 60 bytes make 80 Base64 characters, more than one line of 76, so the golden message also
    // covers a line break within the content.
    d.SetDocumentData(QByteArray(60, 'x'));
    d.SetDocumentFileSize(60);
    ASSERT_TRUE(KorvantaXMLManager().CreateXMLDocument(&d));
    EXPECT_EQ(masked(d.XMLData()), golden("senddocument.xml"));
    // The builder writes the ids it creates back into the document. The raw text is compared
    // because the golden check sees only the masks.
    EXPECT_TRUE(d.XMLData().contains("<documentid V=\"" + d.DocumentKorvantaID().bytes() + "\""));
    EXPECT_TRUE(d.XMLData().contains("<messageid V=\"" + d.MessageID().bytes() + "\""));

    // Every build is a new document.
    const AnsiString firstID = d.DocumentKorvantaID();
    // Both ids are copied first, since the second build overwrites them in the document.
    const AnsiString firstMessage = d.MessageID();
    ASSERT_TRUE(KorvantaXMLManager().CreateXMLDocument(&d));
    EXPECT_NE(d.DocumentKorvantaID(), firstID);
    EXPECT_NE(d.MessageID(), firstMessage);
}

TEST_F(XMLManagerTest, DocumentBlocksForUnknownPracticesAndFormContent) {
    TTransferDocument d;
    // Neither ID is in the participant list. The build succeeds all the same: originator and
    // provider are left out, while receiver stays as an empty element.
    d.SetKorvantaSenderID("UNBEKANNT");
    d.SetKorvantaReceiverID("AUCH-UNBEKANNT");
    // The file extension field is left unset, so the content type is taken from the name, and the
    // upper-case ending has to be recognized.
    d.SetDocumentFileName("Anfrage.MFM");
    ASSERT_TRUE(KorvantaXMLManager().CreateXMLDocument(&d));
    const QByteArray text = masked(d.XMLData());
    EXPECT_FALSE(text.contains("<originator>"));
    EXPECT_FALSE(text.contains("<provider>"));
    EXPECT_TRUE(text.contains("<receiver />"));
    EXPECT_TRUE(text.contains("<contenttype V=\"Korvanta-Formular\" />"));
}

TEST_F(XMLManagerTest, MailWithAttachments) {
    TTransferMail m;
    m.SetSenderID(BergerID);
    m.SetReceiverIDs(KellerID);
    m.SetSubject("Quartalsabrechnung");
    m.SetBody("Anbei die Abrechnung.");
    m.SetBinaryType(KorvantaBinaryTypeAscii);
    TTransferAttachment& a = *m.TransferAttachments()->Add();
    a.SetKorvantaID("A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1");
    a.SetFileName("abrechnung.con");
    a.SetFileDateTime(D(2024, 3, 1, 18, 0));
    a.SetData("con");
    a.SetFileSize(3);
    ASSERT_TRUE(KorvantaXMLManager().CreateXMLMail(&m));
    EXPECT_EQ(masked(m.XMLData()), golden("sendmail.xml"));
    // The test never sets an ID on the mail, so this one was created and stored by the builder.
    EXPECT_EQ(m.KorvantaID().bytes().size(), 32);
}

TEST_F(XMLManagerTest, FormConfirmationNamesTheConfirmingPracticeAsSender) {
    // Keller sent the form to Berger twice; Berger confirms the second sending.
    test::TTestKorvantaForm form;
    form.SetFormID("F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0");
    form.SetKorvantaID("B1B1B1B1B1B1B1B1B1B1B1B1B1B1B1B1");
    form.SetPatientID("E7D6C5B4A3924180F1E2D3C4B5A69788");
    // The form's owner is the practice that confirms, so Berger becomes the sender of the
    // confirmation although Keller is the sender in both transfers.
    form.SetOwnerID(BergerID);
    form.SetReceivedFromID(KellerID);
    form.SetKorvantaFormIDFromSender("C2C2C2C2C2C2C2C2C2C2C2C2C2C2C2C2");
    // The two transfers differ only in their confirmation ID. Index 1 must pick the second; if the
    // builder took the first, "first" would turn up in the message and the golden comparison would
    // fail.
    for (const char* confirmation : {"first", "D3D3D3D3D3D3D3D3D3D3D3D3D3D3D3D3"}) {
        // Add() returns the base type. The cast holds only because the test form fills its list
        // with TTestFormTransfer objects.
        auto& t = *static_cast<test::TTestFormTransfer*>(form.KorvantaFormTransfers()->Add());
        t.SetSenderID(KellerID);
        t.SetReceiverID(BergerID);
        t.SetConfirmationID(confirmation);
    }
    AnsiString messageID;
    QByteArray text;
    ASSERT_TRUE(KorvantaXMLManager().CreateXMLKorvantaFormConfirmation(&form, 1, messageID, text));
    EXPECT_TRUE(text.contains("<messageid V=\"" + messageID.bytes() + "\""));
    EXPECT_EQ(masked(text), golden("sendconfirmation.xml"));

    // With two transfers the valid indexes are 0 and 1, so these are the nearest ones outside on
    // either side.
    for (int index : {-1, 2}) {
        EXPECT_FALSE(KorvantaXMLManager().CreateXMLKorvantaFormConfirmation(&form, index, messageID, text));
        // At the first bad index text still holds the message built above, so the builder has to
        // clear it and not merely leave it alone.
        EXPECT_TRUE(text.isEmpty());
        EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("CreateXMLKorvantaFormConfirmation")));
    }
    // A missing form is refused with false too, even though the index alone would be valid.
    EXPECT_FALSE(KorvantaXMLManager().CreateXMLKorvantaFormConfirmation(nullptr, 0, messageID, text));
}

TEST(KorvantaBase64Lines, LinesOf76JoinedByCRLFWithoutOneAtTheEnd) {
    const struct {
        int bytes;
        // 57 bytes fill a line exactly, as 57 / 3 * 4 = 76. One byte more starts a second line
        // with a padded group of 4, and 120 bytes are two full lines plus 6 bytes, which give 8
        // characters.
        QList<int> lineLengths;
    } cases[] = {{0, {}}, {57, {76}}, {58, {76, 4}}, {114, {76, 76}}, {120, {76, 76, 8}}};
    for (const auto& c : cases) {
        const QByteArray data(c.bytes, '\xA5');
        const QByteArray text = KorvantaBase64Lines(data);
        QList<int> lengths;
        // Splitting an empty text would give one empty line and so the lengths {0}, while the case
        // for 0 bytes expects no line at all.
        if (!text.isEmpty())
            for (const QByteArray& line : text.split('\n'))
                lengths.append(int(line.size()));
        // Splitting at the LF leaves the CR on each line but the last, which has none. For 58
        // bytes the raw lengths 77 and 4 become 76 and 4.
        for (int i = 0; i + 1 < lengths.size(); ++i)
            --lengths[i]; // the CR before each LF
        EXPECT_EQ(lengths, c.lineLengths) << c.bytes;
        EXPECT_FALSE(text.endsWith("\r\n")) << c.bytes;
        // The line breaks are taken out of a copy before decoding, and the result must be the
        // input again, so that no byte is lost at the line joins.
        EXPECT_EQ(QByteArray::fromBase64(QByteArray(text).replace("\r\n", "")), data) << c.bytes;
    }
}

} // namespace
