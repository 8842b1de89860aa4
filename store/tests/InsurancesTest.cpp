/*
 * Checks how the store adds, compares, updates, deletes and reads back the insurance and address
 * rows of a patient. A test fills a TTransferPatient and its insurance items, hands them to the
 * store and mostly reads the result with plain SQL through Column, so that a fault in the store's
 * own reading cannot hide one in its writing. Rows belong to a patient through DBInc, stored as
 * PatientenInc, and AddInsurance writes the new row's key back into the item as Inc. Later updates
 * and deletes find the row by that key, so an item has to be added before it can be changed or
 * removed.
 */
#include "StoreFixture.h"
#include "TransferPatient.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

class InsurancesTest : public test::StoreFixture {
protected:
    // A patient of the store with one insurance item as it comes from the card.
    void SetUp() override {
        StoreFixture::SetUp();
        patient.SetDBInc(7);
        patient.SetKorvantaID("K-7");
        patient.SetAISID("4711");
        fillItem(*patient.TransferInsuranceList()->Add());
    }

    // Static and without a key, so it can also fill items outside the fixture's patient; two
    // filled items are equal until a test changes one.
    static void fillItem(TTransferInsuranceItem& item) {
        item.SetTitel("Dr.");
        item.SetVorname("Jürgen");
        item.SetNachname("Müller");
        item.SetZusatz("von");
        // The fraction is there on purpose: the store keeps whole days, so 20000.75 comes back as
        // 20000.0.
        item.SetGeburtsdatum(20000.75);
        item.SetStrasse("Hauptstraße 1");
        item.SetPlz("12345");
        item.SetOrt("Köln");
        item.SetKassenName("AOK Rheinland");
        item.SetVKNR("38825");
        item.SetIK("104212505");
        item.SetVersichertennummer("A123456789");
        item.SetVersichertenStatus("1000");
        item.SetStatusergaenzung("0");
        item.SetBisDatumderGueltigkeit("1225");
        item.SetKVKEinlesedatum("01012024");
    }

    // Needs at least one item in the list; SetUp adds it, and the reference holds the key that
    // AddInsurance writes back.
    TTransferInsuranceItem& item() { return *patient.TransferInsuranceList()->GetItem(0); }

    TTransferPatient patient;
};

TEST_F(InsurancesTest, AddInsuranceWritesEveryColumnAndTheKey) {
    ASSERT_TRUE(store.AddInsurance(&patient, &item()));
    EXPECT_EQ(item().Inc(), 1);
    // Adding the same item again makes a second row and overwrites its Inc; nothing here filters
    // duplicates, which is left to InsuranceIsSame.
    ASSERT_TRUE(store.AddInsurance(&patient, &item()));
    EXPECT_EQ(item().Inc(), 2);

    // One string per row checks all columns at once. In SQL a NULL operand makes the whole
    // concatenation NULL, so a column left unwritten fails the test too. The closing 1 is the
    // result of comparing Modified with the current time.
    EXPECT_EQ(
        Column(
            QStringLiteral(
                "Select Inc||'|'||PatientenInc||'|'||KorvantaID||'|'||AISID||'|'||Titel||'|'||Vorname||'|'||"
                "Nachname||'|'||Zusatz||'|'||Geburtsdatum||'|'||Strasse||'|'||Plz||'|'||Ort||'|'||Kassenname"
                "||'|'||VKNR||'|'||IK||'|'||Versichertennummer||'|'||Versichertenstatus||'|'||"
                "Statusergaenzung||'|'||BisDatumderGueltigkeit||'|'||KVKEinlesedatum||'|'||"
                "(Modified = ") +
            NowLiteral() + QStringLiteral(") from Insurance where Inc = 1")),
        QStringList{QStringLiteral("1|7|K-7|4711|Dr.|Jürgen|Müller|von|20000.0|Hauptstraße 1|12345|Köln|"
                                   "AOK Rheinland|38825|104212505|A123456789|1000|0|1225|01012024|1")});
}

TEST_F(InsurancesTest, MissingArgumentsWriteNothing) {
    EXPECT_FALSE(store.AddInsurance(nullptr, &item()));
    EXPECT_FALSE(store.AddInsurance(&patient, nullptr));
    EXPECT_FALSE(store.UpdateInsuranceOverInc(nullptr, &item()));
    EXPECT_FALSE(store.DeleteInsurance(nullptr));
    // Zero stands for an item that has no row yet, so there is nothing to delete.
    item().SetInc(0);
    EXPECT_FALSE(store.DeleteInsurance(&item()));
    EXPECT_FALSE(store.InsuranceIsSame(nullptr));
    EXPECT_FALSE(store.AddressIsSame(nullptr));
    EXPECT_FALSE(store.AddAddress(nullptr));
    EXPECT_FALSE(store.FillInsurances(nullptr, 7));
    EXPECT_EQ(Column(QStringLiteral("Select count(*) from Insurance")), QStringList{QStringLiteral("0")});
    // Refusing such arguments is an ordinary answer, which records neither an exception nor an
    // error.
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());
    EXPECT_TRUE(recorder.Texts(ptError).isEmpty());
}

// The stored row is the card's insurance; the incoming first item differs as each case says.
TEST_F(InsurancesTest, InsuranceIsSameComparesTheNamedFieldsAsText) {
    // The change is a plain function pointer, so the lambdas in the table must not capture
    // anything.
    struct Case {
        const char* name;
        void (*change)(TTransferInsuranceItem&);
        bool same;
    };
    // Names, street, postcode, town, fund, VKNR, IK, insurance number, status and validity decide;
    // the other fields may differ. Letter case and the spelling of umlauts and ß are levelled,
    // blanks are not: "HAUPTSTRASSE 1" matches "Hauptstraße 1", but "Hauptstraße 1 " does not.
    const Case cases[] = {
        {"identical", [](TTransferInsuranceItem&) {}, true},
        {"letter case", [](TTransferInsuranceItem& i) { i.SetNachname("MÜLLER"); }, true},
        {"ü against ue", [](TTransferInsuranceItem& i) { i.SetNachname("Mueller"); }, true},
        {"ß against ss, other case", [](TTransferInsuranceItem& i) { i.SetStrasse("HAUPTSTRASSE 1"); }, true},
        {"ö against oe in the town", [](TTransferInsuranceItem& i) { i.SetOrt("koeln"); }, true},
        {"trailing blank in the street", [](TTransferInsuranceItem& i) { i.SetStrasse("Hauptstraße 1 "); },
         false},
        {"leading blank in the name", [](TTransferInsuranceItem& i) { i.SetVorname(" Jürgen"); }, false},
        {"new Statusergaenzung", [](TTransferInsuranceItem& i) { i.SetStatusergaenzung("9"); }, true},
        {"new KVKEinlesedatum", [](TTransferInsuranceItem& i) { i.SetKVKEinlesedatum("02022025"); }, true},
        {"other title, suffix and birth date",
         [](TTransferInsuranceItem& i) {
             // All three change together, so a comparison of just one of them would already turn
             // the result to false.
             i.SetTitel("Prof.");
             i.SetZusatz("");
             i.SetGeburtsdatum(1);
         },
         true},
        {"other first name", [](TTransferInsuranceItem& i) { i.SetVorname("Jörg"); }, false},
        {"other postcode", [](TTransferInsuranceItem& i) { i.SetPlz("12346"); }, false},
        {"other fund", [](TTransferInsuranceItem& i) { i.SetKassenName("TK"); }, false},
        {"other IK", [](TTransferInsuranceItem& i) { i.SetIK("101575519"); }, false},
        {"other VKNR", [](TTransferInsuranceItem& i) { i.SetVKNR("1"); }, false},
        {"other number", [](TTransferInsuranceItem& i) { i.SetVersichertennummer("A123456780"); }, false},
        {"other status", [](TTransferInsuranceItem& i) { i.SetVersichertenStatus("3000"); }, false},
        {"other validity", [](TTransferInsuranceItem& i) { i.SetBisDatumderGueltigkeit("1226"); }, false},
    };
    ASSERT_TRUE(store.AddInsurance(&patient, &item()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh patient for each case keeps one case's change out of the next; the stored row
        // stays the same throughout.
        TTransferPatient incoming;
        incoming.SetDBInc(7);
        incoming.SetAISID("4711");
        fillItem(*incoming.TransferInsuranceList()->Add());
        c.change(*incoming.TransferInsuranceList()->GetItem(0));
        EXPECT_EQ(store.InsuranceIsSame(&incoming), c.same);
    }
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());
}

TEST_F(InsurancesTest, InsuranceIsSameLooksOnlyAtThePatientsRowsAndTheFirstItem) {
    ASSERT_TRUE(store.AddInsurance(&patient, &item()));
    // A second stored insurance after one that differs still matches.
    TTransferInsuranceItem other;
    fillItem(other);
    other.SetKassenName("TK");
    // Patient 7 now has two rows, one with AOK Rheinland and one with TK.
    ASSERT_TRUE(store.AddInsurance(&patient, &other));

    TTransferPatient incoming;
    incoming.SetDBInc(7);
    incoming.SetAISID("4711");
    fillItem(*incoming.TransferInsuranceList()->Add());
    incoming.TransferInsuranceList()->GetItem(0)->SetKassenName("TK");
    EXPECT_TRUE(store.InsuranceIsSame(&incoming));

    // Only the first item counts.
    incoming.TransferInsuranceList()->GetItem(0)->SetKassenName("BKK");
    // This second item equals the stored AOK row, while the first, with BKK, equals none. A search
    // through all incoming items would therefore return true.
    fillItem(*incoming.TransferInsuranceList()->Add());
    EXPECT_FALSE(store.InsuranceIsSame(&incoming));

    // Another patient's rows never count.
    incoming.TransferInsuranceList()->GetItem(0)->SetKassenName("TK");
    // The first item matches a stored row again, so only the patient's number can make the answer
    // false.
    incoming.SetDBInc(8);
    EXPECT_FALSE(store.InsuranceIsSame(&incoming));

    // A patient received from another practice has no practice-system number here: its rows
    // count all the same, or each received document would add the same insurance again.
    incoming.SetDBInc(7);
    incoming.SetAISID("");
    EXPECT_TRUE(store.InsuranceIsSame(&incoming));
    // Without a row or without items there is nothing to compare.
    incoming.SetDBInc(0);
    EXPECT_FALSE(store.InsuranceIsSame(&incoming));
    incoming.SetDBInc(7);
    incoming.TransferInsuranceList()->Clear();
    EXPECT_FALSE(store.InsuranceIsSame(&incoming));
}

TEST_F(InsurancesTest, AnEqualIncomingInsuranceLeavesTheStoredRowAlone) {
    ASSERT_TRUE(store.AddInsurance(&patient, &item()));
    // The caller's rule: add only when not the same.
    item().SetKVKEinlesedatum("02022025");
    // The reading date is not compared, so 02022025 against the stored 01012024 still counts as
    // the same and nothing is added. The single value read below shows both that no second row
    // came and that the old date stayed.
    if (!store.InsuranceIsSame(&patient))
        store.AddInsurance(&patient, &item());
    EXPECT_EQ(Column(QStringLiteral("Select KVKEinlesedatum from Insurance")),
              QStringList{QStringLiteral("01012024")});
}

TEST_F(InsurancesTest, APatientWithoutPracticeNumberStillGetsItsInsuranceAndAddress) {
    // Received patients have no practice-system number here; their row is what counts.
    patient.SetAISID("");
    ASSERT_TRUE(store.AddInsurance(&patient, &item()));
    EXPECT_TRUE(store.AddAddress(&patient));
    EXPECT_EQ(Column(QStringLiteral("Select count(*) from Insurance")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Column(QStringLiteral("Select count(*) from Address")), QStringList{QStringLiteral("1")});
    // With zero there is no patient row to attach the address to, so it is refused.
    patient.SetDBInc(0);
    EXPECT_FALSE(store.AddAddress(&patient));
}

TEST_F(InsurancesTest, UpdateRewritesTheRowAndCanMoveItToAnotherPatient) {
    ASSERT_TRUE(store.AddInsurance(&patient, &item()));
    TTransferPatient other;
    other.SetDBInc(9);
    other.SetKorvantaID("K-9");
    other.SetAISID("815");
    item().SetVersichertennummer("B987654321");
    // Time has to move on here: otherwise the stamp from AddInsurance would still equal the
    // current time, and an update that left Modified alone would pass.
    clock.Advance(60000);
    // The item gives the key and the insurance fields, the patient gives the owner columns: row 1
    // goes from 7, K-7, 4711 to 9, K-9, 815.
    ASSERT_TRUE(store.UpdateInsuranceOverInc(&other, &item()));
    EXPECT_EQ(Column(QStringLiteral("Select Inc||'|'||PatientenInc||'|'||KorvantaID||'|'||AISID||'|'||"
                                    "Versichertennummer||'|'||(Modified = ") +
                     NowLiteral() + QStringLiteral(") from Insurance")),
              QStringList{QStringLiteral("1|9|K-9|815|B987654321|1")});
}

TEST_F(InsurancesTest, DeleteInsuranceDeletesItsRowOnly) {
    ASSERT_TRUE(store.AddInsurance(&patient, &item()));
    TTransferInsuranceItem second;
    fillItem(second);
    ASSERT_TRUE(store.AddInsurance(&patient, &second));
    // Both rows have the same content, so only the key can pick the right one: the first item
    // holds 1, the second 2.
    ASSERT_TRUE(store.DeleteInsurance(&item()));
    EXPECT_EQ(Column(QStringLiteral("Select Inc from Insurance")), QStringList{QStringLiteral("2")});
}

TEST_F(InsurancesTest, DeleteEmptyInsurancesRemovesExactlyEmptyAndNotAvailableNumbers) {
    // The same item is added five times, which gives five rows with keys in this order.
    for (const char* number : {"", "n.v.", "N.V.", "n.v. ", "A123456789"}) {
        item().SetVersichertennummer(number);
        ASSERT_TRUE(store.AddInsurance(&patient, &item()));
    }
    // Adds a real NULL by SQL. NULL is not equal to any text in SQL, so a comparison with an empty
    // string or "n.v." does not select this row.
    test::ExecScript(
        store.DatabaseFileName(),
        QStringLiteral("Insert into Insurance (PatientenInc, Versichertennummer) Values (7, NULL);"));
    ASSERT_TRUE(store.DeleteEmptyInsurances());
    // The match is exact: the empty number and "n.v." go, while the upper-case form and the one
    // with a trailing blank stay. ifnull makes the NULL row visible as text.
    EXPECT_EQ(Column(QStringLiteral("Select ifnull(Versichertennummer, 'NULL') from Insurance order by Inc")),
              (QStringList{QStringLiteral("N.V."), QStringLiteral("n.v. "), QStringLiteral("A123456789"),
                           QStringLiteral("NULL")}));
}

TEST_F(InsurancesTest, GetInsurancesJoinsTheNumbers) {
    EXPECT_EQ(store.GetInsurances(7), QString());
    item().SetVersichertennummer("");
    ASSERT_TRUE(store.AddInsurance(&patient, &item()));
    // A row with an empty number gives a lone separator, so the result differs from the empty
    // string for a patient without rows.
    EXPECT_EQ(store.GetInsurances(7), QStringLiteral(";"));
    // Removes the empty number, which would otherwise be part of the joined text below.
    ASSERT_TRUE(store.DeleteInsurance(&item()));
    for (const char* number : {"A1", "B2"}) {
        item().SetVersichertennummer(number);
        ASSERT_TRUE(store.AddInsurance(&patient, &item()));
    }
    EXPECT_EQ(store.GetInsurances(7), QStringLiteral("A1;B2"));
    EXPECT_EQ(store.GetInsurances(8), QString());
}

TEST_F(InsurancesTest, FillInsurancesReadsThePatientsRowsBack) {
    ASSERT_TRUE(store.AddInsurance(&patient, &item()));
    TTransferInsuranceItem other;
    fillItem(other);
    other.SetVersichertennummer("B2");
    TTransferPatient someoneElse;
    someoneElse.SetDBInc(8);
    ASSERT_TRUE(store.AddInsurance(&someoneElse, &other));

    TTransferInsuranceList list;
    // FillInsurances has to replace what the list holds; if it only appended, the count below
    // would be 2.
    list.Add()->SetVersichertennummer("stale");
    ASSERT_TRUE(store.FillInsurances(&list, 7));
    ASSERT_EQ(list.Count(), 1);
    const TTransferInsuranceItem& read = *list.GetItem(0);
    EXPECT_EQ(read.Inc(), 1);
    EXPECT_EQ(read.Nachname(), AnsiString("Müller"));
    EXPECT_EQ(read.KassenName(), AnsiString("AOK Rheinland"));
    EXPECT_EQ(read.VersichertenStatus(), AnsiString("1000"));
    EXPECT_EQ(read.KVKEinlesedatum(), AnsiString("01012024"));
    // An exact comparison works because a whole number of this size has an exact double value.
    EXPECT_EQ(read.Geburtsdatum(), 20000.0);
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());
}

TEST_F(InsurancesTest, AddressesAreComparedAsTextAndAddedAsRows) {
    patient.SetStrasse("Hauptstraße 1");
    patient.SetPlz("12345");
    patient.SetOrt("Köln");
    patient.SetLand("D");
    patient.SetTelefon("0221 123");
    EXPECT_FALSE(store.AddressIsSame(&patient));
    ASSERT_TRUE(store.AddAddress(&patient));
    EXPECT_EQ(
        Column(QStringLiteral("Select PatientenInc||'|'||KorvantaID||'|'||AISID||'|'||Strasse||'|'||Plz||"
                              "'|'||Ort||'|'||Land||'|'||Telefon||'|'||(Modified = ") +
               NowLiteral() + QStringLiteral(") from Address")),
        QStringList{QStringLiteral("7|K-7|4711|Hauptstraße 1|12345|Köln|D|0221 123|1")});

    // Addresses follow the same text rules as insurances: case and umlaut spelling do not count,
    // but the trailing blank in the phone number below does.
    patient.SetStrasse("HAUPTSTRASSE 1");
    patient.SetOrt("koeln");
    EXPECT_TRUE(store.AddressIsSame(&patient));
    patient.SetTelefon("0221 123 ");
    EXPECT_FALSE(store.AddressIsSame(&patient));
    // Puts the matching number back, so that the next answer depends on the patient's number
    // alone.
    patient.SetTelefon("0221 123");
    patient.SetDBInc(8);
    EXPECT_FALSE(store.AddressIsSame(&patient));
}

// A received patient has a row but no practice-system number: its address is stored once and
// then found, not skipped every time nor added again.
TEST_F(InsurancesTest, AReceivedPatientsAddressIsStoredOnceWithoutPracticeSystemNumber) {
    patient.SetAISID("");
    patient.SetStrasse("Düppelstraße 3");
    // The first pass finds no address and adds it, the second finds it and adds nothing. The
    // fields left empty must match their stored form too, or a second row would appear.
    for (int delivery = 0; delivery < 2; ++delivery) {
        if (!store.AddressIsSame(&patient)) {
            EXPECT_TRUE(store.AddAddress(&patient));
        }
    }
    // The two adjoining bars show that the missing number is stored as empty text; a NULL would
    // have made the whole string NULL.
    EXPECT_EQ(Column(QStringLiteral("Select PatientenInc||'|'||AISID||'|'||Strasse from Address")),
              QStringList{QStringLiteral("7||Düppelstraße 3")});
    // Not the same, yet not added either: a caller that adds whenever AddressIsSame is false still
    // stores nothing for a patient without a row.
    patient.SetDBInc(0);
    EXPECT_FALSE(store.AddressIsSame(&patient));
    EXPECT_FALSE(store.AddAddress(&patient));
}

} // namespace
