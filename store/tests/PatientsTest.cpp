/*
 * Runs the patient operations of the store against the fixture's database: finding, adding,
 * refreshing, updating, reading back and deleting. A test usually builds a transfer object with
 * makePatient, hands it to the store and then looks at the tables through plain SQL (row, Column),
 * so the check does not lean on the store's own readers. Tests of deletion and of the full read
 * use a second fixture, which fills the dependent tables and puts form files on disk. Several
 * tests inject a failing trigger or a second connection to show that a write happens completely or
 * not at all.
 */
#include "DBPatient.h"
#include "StoreFixture.h"
#include "Defines.h"
#include "TransferPatient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <memory>
#include <thread>

using namespace korvanta;
using korvanta::test::StoreFixture;

namespace {

// The ids default to empty text, which the store takes as not known rather than as a value to
// compare or write. The database key is not set here; a test reads it after adding or sets it
// itself.
std::unique_ptr<TTransferPatient> makePatient(const char* vorname, const char* nachname, double geburtsdatum,
                                              const char* aisid = "", const char* korvantaID = "") {
    auto p = std::make_unique<TTransferPatient>();
    p->SetVorname(vorname);
    p->SetNachname(nachname);
    p->SetGeburtsdatum(geburtsdatum);
    p->SetAISID(aisid);
    p->SetKorvantaID(korvantaID);
    return p;
}

// 02.03.1950.
constexpr double Birth = 18324;

// Tests built on this share the store, clock and recorder of StoreFixture. Stored patients get one
// fixed birth date and address, so a test needs to name only what differs.
class PatientsTest : public StoreFixture {
protected:
    // A stored patient with an address; its key.
    int addStored(const char* vorname, const char* nachname, const char* aisid, const char* korvantaID = "") {
        // Without a network id AddPatient inserts a new row even for equal master data, so two
        // calls with the same names give two patients.
        auto p = makePatient(vorname, nachname, Birth, aisid, korvantaID);
        p->SetStrasse("Hauptstr. 1");
        p->SetPlz("91052");
        p->SetOrt("Erlangen");
        p->SetTelefon("09131 1");
        // EXPECT instead of ASSERT, because a fatal assertion returns void and would not compile
        // in a function that returns the key.
        EXPECT_TRUE(store.AddPatient(p.get()));
        return p->DBInc();
    }
    // Writes the row past the store and without looking for the patient, which lets a test leave
    // an insurance row whose patient does not exist.
    void addInsurance(int patientenInc, const QString& number) {
        Exec(QStringLiteral("Insert into Insurance (PatientenInc, Versichertennummer) Values (%1, '%2')")
                 .arg(patientenInc)
                 .arg(number));
    }
    // The order of the columns is relied on by position: 0 is KorvantaID, 1 AISID, 3 Nachname and
    // 6 Ort.
    QStringList row(int inc) {
        QStringList values;
        for (const char* c : {"KorvantaID", "AISID", "Vorname", "Nachname", "Strasse", "Plz", "Ort", "Telefon"})
            values += Column(QStringLiteral("Select %1 from Patients where Inc = %2").arg(QLatin1String(c)).arg(inc));
        return values;
    }
};

TEST_F(PatientsTest, CallFromThePracticeSystemFindsThePatientByMasterDataAndAddsItsNumber) {
    const int inc = addStored("Anna", "Meier", "", "K-1");
    clock.Advance(60000);

    // The practice system's number is not known yet; the master data are.
    int found = 0;
    // Filled beforehand so that the checks below prove that a miss resets both results, to -1 and
    // to empty text.
    QString korvantaID = QStringLiteral("x");
    EXPECT_FALSE(store.PatientExistOverAISID(QStringLiteral("4711"), found, korvantaID));
    EXPECT_EQ(found, -1);
    EXPECT_EQ(korvantaID, QString());

    // Birth + 0.6 is 18324.6, the same day with a time of day, and must still match the stored
    // 18324. The different street is there to show that the call's address is not written.
    auto call = makePatient("Anna", "Meier", Birth + 0.6, "4711");
    call->SetStrasse("Anderswo 9");
    ASSERT_TRUE(store.PatientExistOverStammdaten(call.get(), found, korvantaID));
    EXPECT_EQ(found, inc);
    EXPECT_EQ(korvantaID, QStringLiteral("K-1"));
    ASSERT_TRUE(store.AddPatientOverStammdaten(call.get()));
    EXPECT_EQ(call->DBInc(), inc);

    // Only the number and the time of change are written; names, address and network id stay.
    EXPECT_EQ(row(inc), (QStringList{"K-1", "4711", "Anna", "Meier", "Hauptstr. 1", "91052", "Erlangen", "09131 1"}));
    const double written = Now();
    // The time comes back as text and is converted, hence the tolerance. It has to stay far below
    // the step by which the clock is advanced, or the last check of this test could not tell a
    // second write.
    EXPECT_NEAR(Column(QStringLiteral("Select Modified from Patients")).value(0).toDouble(), written, 1e-8);
    EXPECT_TRUE(store.PatientExistOverAISID(QStringLiteral("4711"), found, korvantaID));
    EXPECT_EQ(Column(QStringLiteral("Select count(*) from Patients")), QStringList{"1"});

    // The same number once more writes nothing and still answers true.
    clock.Advance(60000);
    ASSERT_TRUE(store.AddPatientOverStammdaten(call.get()));
    // The value of written dates from before the clock moved, so a row written again would carry a
    // later time and fail here.
    EXPECT_NEAR(Column(QStringLiteral("Select Modified from Patients")).value(0).toDouble(), written, 1e-8);
}

TEST_F(PatientsTest, NetworkPatientIsRefreshedByItsNetworkId) {
    const int inc = addStored("Anna", "Meier", "4711", "K-1");
    // Both names differ from the stored ones, so nothing but the network id K-1 can lead to the
    // existing row.
    auto update = makePatient("Anna-Lena", "Meier-Schulz", Birth, "", "K-1");
    ASSERT_TRUE(store.AddPatient(update.get()));
    EXPECT_EQ(update->DBInc(), inc);
    // What the network's patient carries replaces the stored value; what it leaves empty (the
    // practice system's number, the address) stays.
    EXPECT_EQ(row(inc),
              (QStringList{"K-1", "4711", "Anna-Lena", "Meier-Schulz", "Hauptstr. 1", "91052", "Erlangen", "09131 1"}));
    // A birth date of 0 stands for none, and the town is the one value here that differs from the
    // stored row.
    auto moved = makePatient("Anna-Lena", "Meier-Schulz", 0, "", "K-1");
    moved->SetOrt("Kiel");
    ASSERT_TRUE(store.AddPatient(moved.get()));
    EXPECT_EQ(row(inc),
              (QStringList{"K-1", "4711", "Anna-Lena", "Meier-Schulz", "Hauptstr. 1", "91052", "Kiel", "09131 1"}));
    // A document without a birth date keeps the stored one.
    EXPECT_EQ(Column(QStringLiteral("Select Geburtsdatum from Patients where Inc = %1").arg(inc)),
              QStringList{QStringLiteral("18324.0")});
    // The comparison is exact: two refreshes give two messages, and the insert at the start gives
    // none at this level. The text names the incoming patient, as the first message already has
    // the new surname.
    EXPECT_EQ(recorder.Texts(ptDebug),
              (QStringList{QStringLiteral("Patient Meier-Schulz, Anna-Lena wird in Datenbank aktualisiert..."),
                           QStringLiteral("Patient Meier-Schulz, Anna-Lena wird in Datenbank aktualisiert...")}));

    // Without a network id a patient is always new, even with the same master data.
    auto unknown = makePatient("Anna-Lena", "Meier-Schulz", Birth);
    ASSERT_TRUE(store.AddPatient(unknown.get()));
    // The insert must report a key of its own; equal master data alone do not make AddPatient
    // reuse a row.
    EXPECT_GT(unknown->DBInc(), inc);
    EXPECT_EQ(Column(QStringLiteral("Select count(*) from Patients")), QStringList{"2"});
}

// Names keep every letter through the store; a network or practice-system copy that carries only
// their 8-bit form (transliterated at that border) is no change, a real change still is.
TEST_F(PatientsTest, NamesKeepEveryLetterAndTheirEightBitFormChangesNothing) {
    // The first three patients have letters outside Latin-1, such as Ł, ř and ğ, which an 8-bit
    // copy cannot carry unchanged. The last one stays within Latin-1.
    const struct {
        const char* vorname;
        const char* nachname;
        const char* ort;
    } cases[] = {
        {"Łukasz", "Żółć", "Łódź"},
        {"Jiří", "Dvořák", "Plzeň"},
        {"Şükrü", "Ağaoğlu", "Iğdır"},
        {"Jürgen", "Weiß-Öztürk", "Bad Tölz"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nachname);
        // The ids run from K-1 to K-4, so a round adds its own row and never refreshes that of an
        // earlier one.
        const QString id = QStringLiteral("K-%1").arg(++n);
        const QString vorname = QString::fromUtf8(c.vorname);
        const QString nachname = QString::fromUtf8(c.nachname);
        const QString ort = QString::fromUtf8(c.ort);
        auto typed = std::make_unique<TTransferPatient>();
        typed->SetKorvantaID(AnsiString(id));
        typed->SetVorname(AnsiString(vorname));
        typed->SetNachname(AnsiString(nachname));
        typed->SetOrt(AnsiString(ort));
        typed->SetGeburtsdatum(Birth);
        ASSERT_TRUE(store.AddPatient(typed.get()));
        const int inc = typed->DBInc();
        const QStringList stored{id, "", vorname, nachname, "", "", ort, ""};
        EXPECT_EQ(row(inc), stored);
        const auto read = store.FillTransferPatient(inc);
        EXPECT_EQ(read->Vorname().toQString(), vorname);
        EXPECT_EQ(read->Nachname().toQString(), nachname);
        EXPECT_EQ(read->Ort().toQString(), ort);
        EXPECT_EQ(store.GetPatientDisplayStringOverDBInc(inc), nachname + u',' + vorname + QStringLiteral(" 02.03.1950"));

        // The same patient as a sender limited to 8 bits would deliver it: the text goes through
        // its bytes and back. Birth date and the practice system's number stay empty.
        auto eightBit = std::make_unique<TTransferPatient>();
        eightBit->SetKorvantaID(AnsiString(id));
        // The first entry spells out std::pair so that the element type of the list can be
        // deduced; the bare braces after it are then converted to that type.
        for (auto [set, text] : {std::pair{&TTransferPatient::SetVorname, vorname},
                                 {&TTransferPatient::SetNachname, nachname}, {&TTransferPatient::SetOrt, ort}})
            (eightBit.get()->*set)(AnsiString::fromBytes(AnsiString(text).bytes()));
        ASSERT_TRUE(store.AddPatient(eightBit.get()));
        EXPECT_EQ(eightBit->DBInc(), inc);
        // The store must see that the stored text has the same 8-bit form and keep the stored
        // letters. Writing the copy would replace them for good.
        EXPECT_EQ(row(inc), stored);

        auto moved = std::make_unique<TTransferPatient>();
        moved->SetKorvantaID(AnsiString(id));
        moved->SetOrt("Kiel");
        ASSERT_TRUE(store.AddPatient(moved.get()));
        // Position 6 is the town, which really changed; position 3 is the surname, which this
        // patient left empty and which must therefore survive.
        EXPECT_EQ(row(inc).value(6), QStringLiteral("Kiel"));
        EXPECT_EQ(row(inc).value(3), nachname);
    }
}

// Runs both ways of adding a known patient while updates are blocked. The failure has to reach the
// caller, and it must not be turned into a new row.
TEST_F(PatientsTest, RefreshThatCannotBeWrittenIsAFailure) {
    struct Case {
        const char* name;
        bool (TSQLiteAccess::*add)(TTransferPatient*);
        std::unique_ptr<TTransferPatient> patient;
    };
    // The first patient reaches the row through K-1 and brings a new first name; the second
    // reaches it through the master data and brings the number 4711. Both therefore have something
    // to write.
    Case cases[] = {
        {"by network id", &TSQLiteAccess::AddPatient, makePatient("Lena", "Meier", Birth, "", "K-1")},
        {"by master data", &TSQLiteAccess::AddPatientOverStammdaten,
         makePatient("Anna", "Meier", Birth, "4711")},
    };
    const int inc = addStored("Anna", "Meier", "", "K-1");
    // The trigger aborts updates but not inserts, so a store that fell back to inserting would be
    // caught by the row count below.
    Exec(QStringLiteral("Create Trigger KeepPatient Before Update on Patients "
                        "Begin Select Raise(Abort, 'injected'); End"));
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE((store.*c.add)(c.patient.get()));
        // The key is that of the row found, although writing to it failed; the return value alone
        // tells the caller about the failure.
        EXPECT_EQ(c.patient->DBInc(), inc);
        EXPECT_EQ(row(inc),
                  (QStringList{"K-1", "", "Anna", "Meier", "Hauptstr. 1", "91052", "Erlangen", "09131 1"}));
        EXPECT_EQ(Column(QStringLiteral("Select count(*) from Patients")), QStringList{"1"});
    }
}

// Looking for a patient and inserting it must be one step under the write lock. If the search ran
// before the lock was taken, both programs could find nothing and both insert.
TEST_F(PatientsTest, TwoProgramsAddingTheSameNewPatientMakeOneRow) {
    struct Case {
        const char* name;
        bool (TSQLiteAccess::*add)(TTransferPatient*);
        const char* aisid;
        const char* korvantaID;
    };
    const Case cases[] = {
        {"by network id", &TSQLiteAccess::AddPatient, "", "K-9"},
        {"by master data", &TSQLiteAccess::AddPatientOverStammdaten, "4711", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the row of the previous case, so that both programs start without the patient.
        Exec(QStringLiteral("Delete from Patients"));
        // The other program (the service) holds the write lock and is about to store the patient.
        TSQLiteAccess other{dir.filePath(QStringLiteral("Database")), QStringLiteral("KorvantaClient")};
        ASSERT_TRUE(other.OpenDatabase());
        // Kept on the heap because it has to be destroyed at a chosen moment, before the
        // connection it refers to is closed.
        auto lock = std::make_unique<TSQLiteTransaction>(other.SQLiteManager);
        ASSERT_TRUE(lock->Active());

        auto mine = makePatient("Anna", "Meier", Birth, c.aisid, c.korvantaID);
        bool added = false;
        // The thread writes added, which is read only after join. The patient and the case it
        // refers to outlive it for the same reason.
        std::thread program([&] { added = (store.*c.add)(mine.get()); });
        // This program looks for the patient meanwhile, or waits for the lock to do so.
        QThread::msleep(300);
        auto theirs = makePatient("Anna", "Meier", Birth, c.aisid, c.korvantaID);
        const bool theyAdded = (other.*c.add)(theirs.get());
        // The results are kept and checked after join. A fatal assertion here would leave the test
        // with the thread still joinable, and destroying such a std::thread ends the program.
        const bool committed = lock->Commit();
        program.join();

        EXPECT_TRUE(theyAdded);
        EXPECT_TRUE(committed);
        EXPECT_TRUE(added);
        EXPECT_EQ(Column(QStringLiteral("Select count(*) from Patients")), QStringList{"1"});
        // Whoever comes second must take over the key of the row the first one made.
        EXPECT_EQ(mine->DBInc(), theirs->DBInc());
        lock.reset();
        other.CloseDatabase();
    }
}

// Names are compared exactly and the birth date by its day. Numbers can only rule a match out: if
// one side lacks a number, that is no contradiction.
TEST_F(PatientsTest, MasterDataMatchOnlyWhereNothingSaysItIsAnotherPerson) {
    const int meier = addStored("Anna", "Meier", "4711");
    addInsurance(meier, QStringLiteral("A123456789"));
    // The trailing blank makes this a different surname, so this row and the one above can be told
    // apart by the key that is found.
    const int blank = addStored("Anna", "Meier ", "");

    struct Case {
        const char* name;
        const char* vorname;
        const char* nachname;
        double geburtsdatum;
        const char* aisid;
        const char* versichertennummer;
        int expected; // -1: no match
    };
    // Birth + 14.5 / 24 is about 18324.6, half past two in the afternoon of the same day, and
    // matches. 0815 against the stored 4711 rules the patient out, while the blanks around
    // A123456789 do not count.
    const Case cases[] = {
        {"same data and number", "Anna", "Meier", Birth, "4711", "", meier},
        {"birth date with a time of day", "Anna", "Meier", Birth + 14.5 / 24, "", "", meier},
        {"surname in other letter case", "Anna", "MEIER", Birth, "", "", -1},
        {"stored surname with a trailing blank", "Anna", "Meier ", Birth, "", "", blank},
        {"surname without the stored blank", "Anna", "Meier", Birth + 1, "", "", -1},
        {"practice-system numbers differ", "Anna", "Meier", Birth, "0815", "", -1},
        {"insurance numbers differ", "Anna", "Meier", Birth, "", "B987654321", -1},
        {"insurance number in common", "Anna", "Meier", Birth, "", " A123456789 ", meier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = makePatient(c.vorname, c.nachname, c.geburtsdatum, c.aisid);
        // An empty text means that the patient gets no insurance entry at all, rather than one
        // with an empty number.
        if (*c.versichertennummer)
            p->TransferInsuranceList()->Add()->SetVersichertennummer(c.versichertennummer);
        // An arbitrary start value: on a miss this search leaves the key as it was, unlike
        // PatientExistOverAISID, which sets it to -1.
        int inc = 77;
        QString korvantaID = QStringLiteral("kept");
        EXPECT_EQ(store.PatientExistOverStammdaten(p.get(), inc, korvantaID), c.expected > 0);
        EXPECT_EQ(inc, c.expected > 0 ? c.expected : 77);
    }

    // A contradicting practice-system number makes a new patient instead of taking the other's row.
    auto other = makePatient("Anna", "Meier", Birth, "0815");
    ASSERT_TRUE(store.AddPatientOverStammdaten(other.get()));
    EXPECT_NE(other->DBInc(), meier);
    // Sorted by key, the new patient comes last, and the first row still has its 4711.
    EXPECT_EQ(Column(QStringLiteral("Select AISID from Patients order by Inc")), (QStringList{"4711", "", "0815"}));
}

TEST_F(PatientsTest, FindsByInsuranceNumber) {
    const int inc = addStored("Anna", "Meier", "4711", "K-1");
    addInsurance(inc, QStringLiteral("A123456789"));
    // No patient has the key 999, so this number leads to an insurance row but to no patient.
    addInsurance(999, QStringLiteral("Z000000000"));

    int found = 5;
    QString korvantaID = QStringLiteral("kept");
    // A number of nothing but white space is refused before any result is touched, so both start
    // values remain.
    EXPECT_FALSE(store.PatientExistOverVersichertenNummer(QStringLiteral(" \t "), found, korvantaID));
    EXPECT_EQ(found, 5);
    EXPECT_EQ(korvantaID, QStringLiteral("kept"));

    // Blanks around the number are removed before the search.
    EXPECT_TRUE(store.PatientExistOverVersichertenNummer(QStringLiteral("  A123456789 "), found, korvantaID));
    EXPECT_EQ(found, inc);
    EXPECT_EQ(korvantaID, QStringLiteral("K-1"));

    // The insurance row of a patient that is gone.
    EXPECT_FALSE(store.PatientExistOverVersichertenNummer(QStringLiteral("Z000000000"), found, korvantaID));
    // Here a search did take place, so the miss resets both results.
    EXPECT_EQ(found, -1);
    EXPECT_EQ(korvantaID, QString());
}

// The text is surname, comma without a blank, first name and date. An unknown number, an empty
// number and key 0 give a question mark instead of empty text.
TEST_F(PatientsTest, DisplayText) {
    const int inc = addStored("Anna", "Meier", "4711");
    EXPECT_EQ(store.GetPatientDisplayStringOverAISID(QStringLiteral("4711")), QStringLiteral("Meier,Anna 02.03.1950"));
    EXPECT_EQ(store.GetPatientDisplayStringOverDBInc(inc), QStringLiteral("Meier,Anna 02.03.1950"));
    EXPECT_EQ(store.GetPatientDisplayStringOverAISID(QStringLiteral("0815")), QStringLiteral("?"));
    EXPECT_EQ(store.GetPatientDisplayStringOverAISID(QString()), QStringLiteral("?"));
    EXPECT_EQ(store.GetPatientDisplayStringOverDBInc(0), QStringLiteral("?"));
}

TEST_F(PatientsTest, PatientReadAndWrittenBackKeepsItsAddress) {
    const int inc = addStored("Anna", "Meier", "4711", "K-1");
    // Set through SQL because addStored does not fill these two columns. They are lost if reading
    // skips them and writing then stores the empty value.
    Exec(QStringLiteral("Update Patients set RemoteAISID = 'R-9', Land = 'D' where Inc = %1").arg(inc));
    auto p = store.FillTransferPatient(inc);
    ASSERT_EQ(p->DBInc(), inc);
    p->SetVorname("Anne");
    ASSERT_TRUE(store.UpdatePatientOverInc(p.get()));
    EXPECT_EQ(row(inc), (QStringList{"K-1", "4711", "Anne", "Meier", "Hauptstr. 1", "91052", "Erlangen", "09131 1"}));
    // In SQL a null operand makes the whole concatenation null, so R-9D appears only if both
    // columns survived.
    EXPECT_EQ(Column(QStringLiteral("Select RemoteAISID || Land from Patients")), QStringList{"R-9D"});

    // The active patient likewise; an unknown key leaves the object as it was.
    TTransferPatient active;
    active.SetDBInc(inc);
    ASSERT_TRUE(store.FillActivePatient(&active));
    EXPECT_EQ(active.Strasse(), AnsiString("Hauptstr. 1"));
    active.SetDBInc(inc + 100);
    EXPECT_FALSE(store.FillActivePatient(&active));
    // Anne is left from the successful read before; the failed one must not clear the object.
    EXPECT_EQ(active.Vorname(), AnsiString("Anne"));
    // For an unknown key this function still returns an object, recognisable by the key -1.
    EXPECT_EQ(store.FillTransferPatient(inc + 100)->DBInc(), -1);
}

TEST_F(PatientsTest, UpdatesNeedAStoredPatient) {
    auto p = makePatient("Anna", "Meier", Birth, "4711", "K-1");
    // The patient has no key of a stored row yet, so both updates must report failure instead of
    // succeeding without a change.
    EXPECT_FALSE(store.UpdatePatientOverInc(p.get()));
    EXPECT_FALSE(store.UpdateAISIDOverInc(p.get()));
    EXPECT_FALSE(store.ResponseRegisterPatient(nullptr));
    const int inc = addStored("Anna", "Meier", "");
    p->SetDBInc(inc);
    ASSERT_TRUE(store.UpdateAISIDOverInc(p.get()));
    ASSERT_TRUE(store.ResponseRegisterPatient(p.get()));
    EXPECT_EQ(row(inc).mid(0, 2), (QStringList{"K-1", "4711"}));
}

// UserFormsFolder is shared by the whole program. It points into the test's own folder for the
// duration of a test and is put back afterwards, so that later tests do not inherit a path that is
// gone.
class PatientWithEverything : public PatientsTest {
protected:
    void SetUp() override {
        PatientsTest::SetUp();
        savedUserFormsFolder = UserFormsFolder;
        UserFormsFolder = dir.filePath(QStringLiteral("UserForms"));
        ASSERT_TRUE(QDir().mkpath(UserFormsFolder));
    }
    void TearDown() override {
        UserFormsFolder = savedUserFormsFolder;
        PatientsTest::TearDown();
    }
    // A patient with a row in every dependent table (two in Karte, and two filed forms with their
    // files in UserForms).
    int fill(const char* aisid) {
        const int inc = addStored("Anna", "Meier", aisid);
        // Karte is listed twice on purpose. Its count then differs from that of the other tables,
        // which would expose a deletion that stops after one row.
        for (const char* table : {"Insurance", "Address", "Karte", "Karte", "InputDocuments", "OutputDocuments",
                                  "Laborwerte", "Medikamente", "Diagnosen", "Ziffern"})
            Exec(QStringLiteral("Insert into %1 (PatientenInc) Values (%2)").arg(QLatin1String(table)).arg(inc));
        for (int form = 0; form < 2; ++form) {
            // Makes a unique id of 32 upper-case hexadecimal digits from key and form number: key
            // 1 gives 10 and 11, ending in 0A and 0B; key 2 gives 20 and 21, ending in 14 and 15.
            const QString id = QStringLiteral("%1").arg(inc * 10 + form, 32, 16, QLatin1Char('0')).toUpper();
            Exec(QStringLiteral("Insert into UserForms (PatientenInc, KorvantaID) Values (%1, '%2')").arg(inc).arg(id));
            // The empty file is enough, since the tests look only at whether it exists.
            QFile file(UserFormFileName(id));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
        }
        return inc;
    }
    // Puts the whole state into one line. One filled patient reads "1 1 1 2 1 1 1 1 1 1 2 files
    // 2", where the fourth number is Karte and the last one before "files" is UserForms.
    QString counts() {
        QStringList parts;
        for (const char* table : {"Patients", "Insurance", "Address", "Karte", "InputDocuments", "OutputDocuments",
                                  "Laborwerte", "Medikamente", "Diagnosen", "Ziffern", "UserForms"})
            parts += Column(QStringLiteral("Select count(*) from %1").arg(QLatin1String(table)));
        return parts.join(QLatin1Char(' ')) + QStringLiteral(" files ") +
               QString::number(QDir(UserFormsFolder).entryList(QDir::Files).size());
    }

    QString savedUserFormsFolder;
};

TEST_F(PatientWithEverything, DeleteRemovesExactlyThePatientsRows) {
    const int first = fill("1");
    const int second = fill("2");
    EXPECT_EQ(counts(), QStringLiteral("2 2 2 4 2 2 2 2 2 2 4 files 4"));
    // Key 0 belongs to no patient and must be refused without deleting anything.
    EXPECT_FALSE(store.DeletePatient(0));
    EXPECT_EQ(counts(), QStringLiteral("2 2 2 4 2 2 2 2 2 2 4 files 4"));

    ASSERT_TRUE(store.DeletePatient(first));
    EXPECT_EQ(counts(), QStringLiteral("1 1 1 2 1 1 1 1 1 1 2 files 2"));
    // Form 0 of the second patient. With key 2 the number is 20, hexadecimal 14, which has no
    // letters and so equals the upper-case id from fill.
    EXPECT_TRUE(QFileInfo::exists(UserFormFileName(QStringLiteral("%1").arg(second * 10, 32, 16, QLatin1Char('0')))));
    // The counts alone would also fit if the wrong patient's rows had been deleted; this shows
    // whose rows are left.
    EXPECT_EQ(Column(QStringLiteral("Select distinct PatientenInc from Karte")), QStringList{QString::number(second)});
}

TEST_F(PatientWithEverything, FailureHalfwayLeavesEverythingInPlace) {
    const int inc = fill("1");
    // Blocks just one of the dependent tables, so rows deleted from others before the failure have
    // to come back.
    Exec(QStringLiteral("Create Trigger KeepMedication Before Delete on Medikamente "
                        "Begin Select Raise(Abort, 'injected'); End"));
    EXPECT_FALSE(store.DeletePatient(inc));
    // The two files must still be there as well. A rollback cannot restore them, so they may go
    // only once the rows are deleted for good.
    EXPECT_EQ(counts(), QStringLiteral("1 1 1 2 1 1 1 1 1 1 2 files 2"));
    // A transaction left open here would swallow later writes of the same connection.
    EXPECT_EQ(store.SQLiteManager.TransactionDepth(), 0);
}

TEST_F(PatientWithEverything, ReadPatientenChoosesTheMedicalTablesAndDropsPatientsWithoutData) {
    const int inc = fill("1");
    // Gives both rows of Karte an abbreviation that the first list below does not contain.
    Exec(QStringLiteral("Update Karte set Kuerzel = 'B', Datum = 1 where PatientenInc = %1").arg(inc));
    addStored("Bert", "Bauer", "2");
    // Relies on Bert being the second patient of a fresh database and therefore having key 2.
    addInsurance(2, QStringLiteral("A123456789"));

    TDBPatienten list;
    const QStringList onlyL{QStringLiteral("L")};
    // The list of abbreviations also decides which medical tables are read: with L the laboratory
    // values come, while medication, diagnoses and Ziffern stay empty although rows exist. The
    // last argument, false, keeps patients without such data.
    ASSERT_TRUE(store.ReadPatienten(&list, 0, 0, &onlyL, false));
    ASSERT_EQ(list.Count(), 2);
    const TDBPatient* p = list.Items(0);
    EXPECT_EQ(p->Vorname(), AnsiString("Anna"));
    EXPECT_EQ(p->TransferLaborwerte()->Count(), 1);
    EXPECT_EQ(p->TransferMedikamente()->Count(), 0);
    EXPECT_EQ(p->TransferDiagnosen()->Count(), 0);
    EXPECT_EQ(p->TransferZiffern()->Count(), 0);
    EXPECT_EQ(p->TransferKarteItems()->Count(), 0); // abbreviation "B" is not in the list
    EXPECT_EQ(list.Items(1)->TransferInsuranceList()->Count(), 1);

    // An empty list means no restriction, not an empty selection.
    const QStringList all;
    ASSERT_TRUE(store.ReadPatienten(&list, 0, 0, &all, true));
    ASSERT_EQ(list.Count(), 1); // the patient with only an insurance is dropped
    // Fetched again because the second read has refilled the list, so the earlier pointer must not
    // be used any more.
    p = list.Items(0);
    EXPECT_EQ(p->TransferMedikamente()->Count(), 1);
    EXPECT_EQ(p->TransferDiagnosen()->Count(), 1);
    EXPECT_EQ(p->TransferZiffern()->Count(), 1);
    EXPECT_EQ(p->TransferKarteItems()->Count(), 2);

    auto read = store.ReadPatient(QStringLiteral("1"));
    EXPECT_EQ(read->DBInc(), inc);
    EXPECT_EQ(read->TransferKarteItems()->Count(), 2);
    EXPECT_EQ(read->TransferInsuranceList()->Count(), 1);
    // An unknown number gives an object with key -1, so the result can be used without a null
    // check.
    EXPECT_EQ(store.ReadPatient(QStringLiteral("9"))->DBInc(), -1);
}

} // namespace
