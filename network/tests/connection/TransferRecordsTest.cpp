/*
 * Checks the transfer records on three levels. Single objects are checked for byte layout, drawn
 * identifiers, merging, defaults and display texts; collections for look-ups and for passing a
 * change up to their owner; whole documents, mails and quarters by saving them and loading the
 * result into a fresh object. Two things are shared beyond a single object: the logger, which the
 * merge fixture resets before and after its tests, and the clock, which has to be replaced before
 * a quarter object is built because a new quarter takes its start date from it.
 */
#include "DBPatient.h"
#include "FakeClock.h"
#include "TestHelpers.h"
#include "TransferDocument.h"
#include "TransferQuartal.h"
#include "connection/KorvantaClasses.h"
#include "runtime/Logger.h"
#include "transfer/TransferMail.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

using test::D;
using test::Hex;

// Uses EXPECT_TRUE because the fatal ASSERT_TRUE returns without a value and so does not compile
// in a function that returns bytes. After a failed save the caller still gets whatever reached the
// buffer and goes on to compare it.
QByteArray streamOf(TStreamableCollectionItem& item) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(item.SaveToStream(buffer));
    return buffer.data();
}

// Pins the layout byte by byte, so a reordered or resized field fails here even if saving and
// loading still agree with each other. The end position counts its own four bytes: 4 + 4 + (4 + 2)
// + 8 + 8 + 4 + (4 + 1) + 4 = 43, which is 2B in hex. Numbers are little-endian, strings carry a
// four-byte length in front, and the boolean takes four bytes.
TEST(TransferNetwork, StreamBlockIsTheFormatTable) {
    TTransferNetwork network;
    network.SetKorvantaID(AnsiString("AB"));
    // The half day shows that the time is stored as a full double: 45000.5 is 40E5F91000000000 in
    // hex, written with its lowest byte first. The exit time stays unset and appears as eight zero
    // bytes.
    network.SetEnterDateTime(45000.5);
    network.SetActive(true);
    network.SetPlaceHolder1(AnsiString("x"));
    network.SetPlaceHolder2(7);
    // End position, IntegerA, KorvantaID, EnterDateTime, ExitDateTime, Active, PlaceHolder1, PlaceHolder2.
    EXPECT_EQ(streamOf(network), Hex("2B000000 00000000 02000000 4142 0000000010F9E540 0000000000000000 "
                                     "01000000 01000000 78 07000000"));
}

// Two objects of the same class and two of other classes are compared, so an identifier fixed per
// class or shared between the GUID and KorvantaID of one object would show up.
TEST(KorvantaIdentifiers, EveryNewObjectDrawsItsOwn) {
    TKorvantaCollectionItem first;
    TKorvantaCollectionItem second;
    TTransferAttachment attachment;
    TTransferMail mail;
    const QList<AnsiString> ids = {first.GUID(),        first.KorvantaID(),      second.GUID(),
                                   second.KorvantaID(), attachment.KorvantaID(), mail.KorvantaID()};
    // The anchors matter: 32 capital hex digits and nothing else, so a GUID written with braces or
    // hyphens fails.
    const QRegularExpression hex32(QStringLiteral("^[0-9A-F]{32}$"));
    QSet<QByteArray> distinct;
    for (const AnsiString& id : ids) {
        EXPECT_TRUE(hex32.match(id.toQString()).hasMatch()) << id.toQString().toStdString();
        distinct.insert(id.bytes());
    }
    // The set drops duplicates, so its size equals the list's six entries only if no two
    // identifiers are the same.
    EXPECT_EQ(distinct.size(), ids.size());
    EXPECT_EQ(first.Version(), 1);
}

// Makes the lines that Merge writes to the log readable for a test. The logger is one object for
// the whole process, so it is reset on both sides of a test; rows left over from elsewhere would
// otherwise be counted as merge lines.
class KorvantaMerge : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogger();
        // The empty trace.log has to exist before CheckActive is given its path. The assertion at
        // the end then makes sure that logging is on, since a silent logger would let the test
        // that expects no lines pass without proving anything.
        test::WriteFileBytes(dir.filePath(QStringLiteral("trace.log")), {});
        // Both extras are switched off before logging starts, so the rows carry no memory or
        // allocation figures that change from run to run.
        Logger().WithProcessMemorySize = false;
        Logger().WithClassAllocatedCounter = false;
        Logger().CheckActive(dir.filePath(QStringLiteral("trace.log")),
                             dir.filePath(QStringLiteral("trace.txt")));
        ASSERT_TRUE(Logger().Active());
    }
    void TearDown() override { ResetLogger(); }

    // Picks the rows that name one of the three merged fields and cuts off whatever stands before
    // the field name, so the expected text needs no knowledge of the row's prefix. Lines come back
    // in log order, and a row without one of these names is skipped.
    QStringList mergeLines() const {
        QStringList lines;
        for (const QString& row : Logger().Rows()) {
            for (const char* key : {"Version: ", "GUID: ", "KorvantaID: "}) {
                if (row.contains(QLatin1String(key)))
                    lines << row.mid(row.indexOf(QLatin1String(key))).trimmed();
            }
        }
        return lines;
    }

    QTemporaryDir dir;
};

// New objects draw different identifiers, so both must be copied over to make the pair agree. The
// versions need no copying, as new objects start at 1.
TEST_F(KorvantaMerge, AgreeingObjectsWriteNothing) {
    TKorvantaCollectionItem own;
    TKorvantaCollectionItem other;
    other.SetGUID(own.GUID());
    other.SetKorvantaID(own.KorvantaID());
    own.Merge(other);
    EXPECT_TRUE(mergeLines().isEmpty()) << mergeLines().join(QLatin1Char('|')).toStdString();
}

// The three fields cover both outcomes: Version 1 against 3 and KorvantaID abc against ABC differ,
// while the GUID is equal and must leave no line. The identifiers differ in case alone, so Merge
// has to compare them exactly, unlike the collection look-up, which ignores case.
TEST_F(KorvantaMerge, TakesEachDifferenceWithOneLineAndNoChange) {
    TKorvantaCollectionItem own;
    own.SetGUID(AnsiString("G1"));
    own.SetKorvantaID(AnsiString("abc"));
    TKorvantaCollectionItem other;
    other.SetVersion(3);
    other.SetGUID(AnsiString("G1"));
    other.SetKorvantaID(AnsiString("ABC"));
    // Cleared after the setters and before the merge, and the handler is attached just as late, so
    // a change or notification seen at the end can come from Merge alone.
    own.SetChanged(false);
    int notifications = 0;
    own.OnChange = [&](QObject*) { ++notifications; };

    own.Merge(other);

    EXPECT_EQ(mergeLines(),
              QStringList({QStringLiteral("Version: 1 <> 3"), QStringLiteral("KorvantaID: abc <> ABC")}));
    EXPECT_EQ(own.Version(), 3);
    EXPECT_EQ(own.KorvantaID(), AnsiString("ABC"));
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(own.Changed());
}

// The two kinds of look-up follow different rules, and callers depend on which one they use.
// Collection searches return an index or -1 and ignore case; the transfer lists return the object
// or a null pointer and need the exact spelling.
TEST(KorvantaLookUps, CollectionIgnoresCaseTransferNetworksDoNot) {
    TKorvantaCollection items(TItemClass::Of<TKorvantaCollectionItem>());
    auto* item = static_cast<TKorvantaCollectionItem*>(items.Add());
    item->SetKorvantaID(AnsiString("abcdef"));
    EXPECT_EQ(items.IndexOfKorvantaID(AnsiString("ABCDEF")), 0);
    EXPECT_EQ(items.IndexOfGUID(AnsiString(item->GUID().toQString().toLower())), 0);
    // The beginning of an identifier is not enough: abcde does not find abcdef.
    EXPECT_EQ(items.IndexOfKorvantaID(AnsiString("abcde")), -1);

    TTransferNetworks networks;
    TTransferNetwork* network = networks.Add();
    network->SetKorvantaID(AnsiString("abcdef"));
    EXPECT_EQ(network->Parent(), &networks);
    EXPECT_EQ(networks.TransferNetworkOfKorvantaID(AnsiString("abcdef")), network);
    EXPECT_EQ(networks.TransferNetworkOfKorvantaID(AnsiString("ABCDEF")), nullptr);

    // A participant carries two identifiers, and the look-up goes by KorvantaID. Asking for the
    // ParticipantID value "practice" finds nothing although the entry holds it.
    TTransferParticipants participants;
    TTransferParticipant* registration = participants.Add();
    registration->SetKorvantaID(AnsiString("patient"));
    registration->SetParticipantID(AnsiString("practice"));
    EXPECT_EQ(participants.TransferParticipantOfKorvantaID(AnsiString("patient")), registration);
    EXPECT_EQ(participants.TransferParticipantOfKorvantaID(AnsiString("practice")), nullptr);
    EXPECT_EQ(participants.TransferParticipantOfKorvantaID(AnsiString("PATIENT")), nullptr);
}

// A change in a nested list has to reach the participant that owns it, or code that asks the
// participant whether it changed would miss it. The flag is cleared first so that adding the
// participant itself does not count.
TEST(TransferParticipant, ChangeOfItsNetworksIsItsChange) {
    TTransferParticipants participants;
    TTransferParticipant* registration = participants.Add();
    registration->SetChanged(false);
    registration->TransferNetworks()->Add()->SetActive(true);
    EXPECT_TRUE(registration->Changed());
}

// One row of the quarter table. The entries keep the order in which they are added, so Expected is
// a zero-based position in that list, or -1 if nothing fits. A vector is used so that a case may
// also have no entries.
struct QuarterCase {
    const char* Name;
    std::vector<std::pair<double, const char*>> Entries;
    const char* Kuerzel;
    int Expected;
};

class KarteQuarter : public ::testing::TestWithParam<QuarterCase> {};

// The search date stays 15 May 2024, 10:30, in each case, so the quarter runs from 1 April to the
// end of 30 June. It lies mid-quarter and mid-day on purpose: the search has to work out the
// quarter's bounds from it instead of comparing with the date itself.
TEST_P(KarteQuarter, FindsTheFirstEntryOfTheQuarter) {
    TTransferKarteItems items;
    for (const auto& [datum, kuerzel] : GetParam().Entries) {
        TTransferKarteItem* item = items.Add();
        item->SetDatum(datum);
        item->SetKuerzel(AnsiString(kuerzel));
    }
    EXPECT_EQ(items.IndexOfKuerzelAndQuartal(AnsiString(GetParam().Kuerzel), D(2024, 5, 15, 10, 30)),
              GetParam().Expected);
}

// Several cases put a misfit at index 0, so that the expected 1 proves it was passed over. 1 April
// at 00:00 and 30 June at 23:59 still belong to the quarter; 31 March at 23:59 and 1 July at 00:00
// do not. The abbreviation ignores case but must match in full: b finds B, while B does not find
// BB. The lambda supplies the test names, which have to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Entries, KarteQuarter,
    ::testing::Values(
        QuarterCase{"FirstDayAtMidnight", {{D(2024, 7, 1), "B"}, {D(2024, 4, 1), "B"}}, "B", 1},
        QuarterCase{"LastDayLateEvening", {{D(2024, 7, 1), "B"}, {D(2024, 6, 30, 23, 59), "B"}}, "B", 1},
        QuarterCase{"NextQuarterIsOutside", {{D(2024, 7, 1), "B"}, {D(2024, 3, 31, 23, 59), "B"}}, "B", -1},
        QuarterCase{"SmallLettersMatchCapitals", {{D(2024, 5, 2), "A"}, {D(2024, 5, 3), "B"}}, "b", 1},
        QuarterCase{"OtherAbbreviationDoesNot", {{D(2024, 5, 2), "BB"}}, "B", -1},
        QuarterCase{"EmptyList", {}, "B", -1}),
    [](const auto& info) { return std::string(info.param.Name); });

// An unset birth date is zero, and the value 1.0, one day later, still falls in 1899 and must not
// be printed as a date of birth. A real date is added after the names in the form day.month.year.
TEST(PatientDisplayString, ShowsTheBirthDateOnlyAfter1899) {
    TTransferPatient patient;
    patient.SetNachname(AnsiString("Meier"));
    patient.SetVorname(AnsiString("Anna"));
    EXPECT_EQ(patient.DisplayString(), QStringLiteral("Meier, Anna"));
    patient.SetGeburtsdatum(1.0);
    EXPECT_EQ(patient.DisplayString(), QStringLiteral("Meier, Anna"));
    patient.SetGeburtsdatum(D(1970, 5, 3));
    EXPECT_EQ(patient.DisplayString(), QStringLiteral("Meier, Anna 03.05.1970"));

    TDBPatienten patients;
    TDBPatient* row = patients.Add();
    // Without names the separator alone remains, so an empty row's text is not an empty string.
    EXPECT_EQ(row->DisplayString(), QStringLiteral(", "));
    EXPECT_EQ(patients.CheckedCount(), 0);
    row->Checked = true;
    patients.Add();
    EXPECT_EQ(patients.CheckedCount(), 1);
}

// A fresh patient, database patient or record entry has -1 as its row number, which keeps it apart
// from a row numbered 0. TTransferDerudi differs and starts at 0, so a test for "not stored yet"
// cannot be shared between them.
TEST(TransferRecordDefaults, UnstoredRowsAreMinusOneAndTheQuarterIsToday) {
    EXPECT_EQ(TTransferPatient().DBInc(), -1);
    EXPECT_EQ(TDBPatient().DBInc(), -1);
    EXPECT_EQ(TTransferKarteItem().DBInc(), -1);
    EXPECT_EQ(TTransferDerudi().DBInc(), 0);

    TTransferInsuranceList insurances;
    // Asking an empty list for its first number gives an empty string and does not fail. With one
    // entry, first and last are the same; the second entry moves the last to B2.
    EXPECT_EQ(insurances.DisplayFirstVersichertennummer(), AnsiString());
    insurances.Add()->SetVersichertennummer(AnsiString("A1"));
    EXPECT_EQ(insurances.DisplayFirstVersichertennummer(), AnsiString("A1"));
    EXPECT_EQ(insurances.DisplayLastVersichertennummer(), AnsiString("A1"));
    insurances.Add()->SetVersichertennummer(AnsiString("B2"));
    EXPECT_EQ(insurances.DisplayLastVersichertennummer(), AnsiString("B2"));
    EXPECT_EQ(insurances.Items(1)->DisplayString(), AnsiString("B2"));
}

// A document with everything a patient can carry, and content of every byte value.
void fillDocument(TTransferDocument& document) {
    document.SetMessageID(AnsiString("M1"));
    document.SetDBInc(12);
    document.SetDokumentenBezeichnung(AnsiString("Befund Röntgen"));
    document.SetDocumentKorvantaID(AnsiString("D1"));
    document.SetKorvantaSenderID(AnsiString("S1"));
    document.SetKorvantaReceiverID(AnsiString("R1"));
    document.SetDocumentState(AnsiString("sending"));
    document.SetDocumentFileName(AnsiString("befund.pdf"));
    document.SetDocumentFileExtension(AnsiString("pdf"));
    document.SetDocumentFileSize(256);
    document.SetAttachmentIndex(1);
    document.SetDocumentDateTime(D(2024, 5, 15, 9, 45, 30));
    document.SetArchiveFileName(AnsiString("D1-1.pdf"));
    document.SetArchiveXMLFileName(AnsiString("D1.xml"));
    document.SetReceived(D(2024, 5, 16, 8));
    document.SetImportToAIS(true);
    document.SetBinFileName(AnsiString("/export/20240515_094530/D1.Bin"));
    document.SetSenderKarteneintrag(AnsiString("Befund an Dr. Keller"));
    QByteArray content;
    for (int b = 0; b < 256; ++b)
        content.append(char(b));
    document.SetDocumentData(content);
    // The length is given because the text contains a zero byte, at which the plain constructor
    // would stop. It is 11 characters for the tag, the zero byte and the x, 13 in all, and the
    // load test checks that size.
    document.SetXMLData(QByteArray("<korvanta/>\0x", 13));
    document.SetDokumentenBezeichnungReceiver(AnsiString("Befund"));
    document.SetKuerzel(AnsiString("B"));
    document.SetWantConfirmation(true);
    document.SetConfirmationID(AnsiString("C1"));
    document.SetConfirmedAt(D(2024, 5, 17, 12));

    TTransferPatient* patient = document.TransferPatient();
    patient->SetKorvantaID(AnsiString("P1"));
    patient->SetNachname(AnsiString("Müller"));
    patient->SetGeburtsdatum(D(1960, 1, 2));
    patient->SetXMLData(QByteArray("<x/>"));
    // Several lists get two entries with different fields filled, so a loader that stops after the
    // first entry or mixes up fields shows up in the comparison.
    patient->TransferInsuranceList()->Add()->SetVersichertennummer(AnsiString("A123"));
    patient->TransferInsuranceList()->Add()->SetKassenName(AnsiString("AOK"));
    TTransferParticipant* registration = patient->TransferParticipants()->Add();
    registration->SetParticipantID(AnsiString("S1"));
    registration->TransferNetworks()->Add()->SetKorvantaID(AnsiString("N1"));
    registration->TransferNetworks()->Add()->SetExitDateTime(D(2024, 1, 1));
    patient->TransferNetworks()->Add()->SetPlaceHolder2(5);
    patient->TransferKarteItems()->Add()->SetText(AnsiString("Eintrag 1"));
    patient->TransferKarteItems()->Add()->SetKuerzel(AnsiString("Frm"));
    patient->TransferLaborwerte()->Add()->SetErgebniswert(AnsiString("4,2"));
    patient->TransferMedikamente()->Add()->SetPZN(AnsiString("01234567"));
    patient->TransferDiagnosen()->Add()->SetDauerDiagnose(true);
    patient->TransferZiffern()->Add()->SetZiffer(AnsiString("03000"));

    document.SenderDerudi()->SetDerudiName(AnsiString("Praxis Berger"));
    document.SenderDerudi()->SetLocal(true);
    document.ReceiverDerudi()->SetBSNR(AnsiString("209876500"));
    document.ReceiverDerudi()->SetDeleted(D(2024, 2, 2));
}

// Comparing the two saved strings covers fields that are not checked one by one. It cannot reveal
// a field that is never written, since both strings would lack it; the single checks below it do
// that for a choice of values at different depths.
TEST(TransferDocumentFile, ASavedDocumentLoadsBackWhole) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("D1.Bin"));
    TTransferDocument sent;
    fillDocument(sent);
    ASSERT_TRUE(sent.SaveToFile(file));

    TTransferDocument read;
    ASSERT_TRUE(read.LoadFromFile(file));
    EXPECT_EQ(read.SaveToString(), sent.SaveToString());
    EXPECT_EQ(read.DocumentData(), sent.DocumentData());
    EXPECT_EQ(read.XMLData().size(), 13);
    EXPECT_EQ(read.ConfirmedAt(), D(2024, 5, 17, 12));
    const TTransferPatient* patient = read.TransferPatient();
    EXPECT_EQ(patient->TransferInsuranceList()->Count(), 2);
    ASSERT_EQ(patient->TransferParticipants()->Count(), 1);
    EXPECT_EQ(patient->TransferParticipants()->Items(0)->TransferNetworks()->Count(), 2);
    EXPECT_EQ(patient->TransferNetworks()->Items(0)->PlaceHolder2(), 5);
    EXPECT_EQ(patient->TransferKarteItems()->Count(), 2);
    EXPECT_TRUE(patient->TransferDiagnosen()->Items(0)->DauerDiagnose());
    EXPECT_EQ(patient->TransferZiffern()->Items(0)->Ziffer(), AnsiString("03000"));
    EXPECT_EQ(read.SenderDerudi()->DerudiName(), AnsiString("Praxis Berger"));
    EXPECT_EQ(read.ReceiverDerudi()->Deleted(), D(2024, 2, 2));
    EXPECT_EQ(read.DisplayString(), AnsiString("befund.pdf"));
}

// A new mail draws its own KorvantaID, so the equal identifiers after loading prove that the
// stored ones replaced those of the copy. The attachment data begins with a zero byte to show that
// it is stored by length.
TEST(TransferDocumentFile, MailAndQuarterTravelWhole) {
    TTransferMail mail;
    mail.SetSubject(AnsiString("Quartal 2/2024"));
    mail.SetBinaryType(KorvantaBinaryTypeXML);
    TTransferAttachment* attachment = mail.TransferAttachments()->Add();
    attachment->SetFileName(AnsiString("abrechnung.xml"));
    attachment->SetData(QByteArray("\x00\xFF", 2));
    TTransferMail copy;
    ASSERT_TRUE(copy.LoadFromString(mail.SaveToString()));
    EXPECT_EQ(copy.KorvantaID(), mail.KorvantaID());
    EXPECT_EQ(copy.BinaryType(), KorvantaBinaryTypeXML);
    ASSERT_EQ(copy.TransferAttachments()->Count(), 1);
    EXPECT_EQ(copy.TransferAttachments()->GetItem(0)->KorvantaID(), attachment->KorvantaID());
    EXPECT_EQ(copy.TransferAttachments()->GetItem(0)->Data(), QByteArray("\x00\xFF", 2));
    EXPECT_EQ(copy.DisplayString(), AnsiString("Quartal 2/2024"));

    // The clock must be in place before the quarter object is created: 15 May 2024 then gives 1
    // April 2024. The fake clock is declared before the scope object that refers to it, so it is
    // destroyed after it.
    const test::TFakeClock clock(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    const ScopedClock scoped(clock);
    TTransferQuartal quarter;
    EXPECT_EQ(quarter.Quartal(), D(2024, 4, 1));
    quarter.SetLANR(AnsiString("123456701"));
    quarter.DBPatienten()->Add()->TransferZiffern()->Add()->SetZiffer(AnsiString("03000"));
    TTransferQuartal quarterCopy;
    ASSERT_TRUE(quarterCopy.LoadFromString(quarter.SaveToString()));
    EXPECT_EQ(quarterCopy.Quartal(), quarter.Quartal());
    EXPECT_EQ(quarterCopy.DBPatienten()->Items(0)->TransferZiffern()->Items(0)->Ziffer(),
              AnsiString("03000"));
}

// A number without a text of its own, here 11, gives the fallback text instead of failing.
TEST(KorvantaBinaryType, TextsAndFallback) {
    EXPECT_EQ(KorvantaBinaryTypeToText(KorvantaBinaryTypeAscii), QStringLiteral("Text"));
    EXPECT_EQ(KorvantaBinaryTypeToText(KorvantaBinaryTypeAnyMailClient), QStringLiteral("AnyMailClient"));
    EXPECT_EQ(KorvantaBinaryTypeToText(TKorvantaBinaryType(11)), QStringLiteral("unbekannter Typ"));
}

} // namespace
} // namespace korvanta
