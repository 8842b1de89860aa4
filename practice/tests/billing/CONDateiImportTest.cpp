// The CON import without its window: a billing file's patients into the add-on quarter and the
// store, checked against the quarter's roster list, and what happens when that cannot be done.
#include "billing/CONDateiImport.h"
#include "CONDateiImportFixture.h"
#include "ReportRecorder.h"
#include "TransferPatient.h"

#include <QFile>
#include <QRegularExpression>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Muster with two diagnoses (the permanent one with the "!" the catalogue drops) and a fee number,
// Späth without birth date, and a patient who has no electronic-card number.
QByteArray quartalsDatei() {
    // The cases cover the import's main rules. Muster carries both 3105 and 3119, but the expected
    // card number is the one from 3119. Späth has no 3103, so her birth date stays empty. Ohne has
    // a 3105 and no 3119, and is therefore left out of the quarter, the log and the store. The
    // service dates in 5000 lie in January 2016, which is the quarter 1-2016.
    return CONKopf() + CONDatei({{"8000", "0101"},      {"3000", "4711"},       {"3101", "Muster"},
                                 {"3102", "Max"},       {"3103", "01021960"},   {"3110", "1"},
                                 {"3105", "X999"},      {"3119", "A123456789"}, {"3107", "Hauptstraße 1"},
                                 {"3112", "90762"},     {"3113", "Fürth"},      {"4131", "04"},
                                 {"4132", "1"},         {"5000", "05012016"},   {"5001", "03000"},
                                 {"5098", "111111100"}, {"5099", "111111101"},  {"6001", "I10.9"},
                                 {"6003", "G"},         {"6004", "R"},          {"6020", "05012016"},
                                 {"3673", "G35.0!"},    {"3674", "G"},          {"8000", "0101"},
                                 {"3000", "4712"},      {"3101", "Späth"},      {"3102", "Eva"},
                                 {"3110", "2"},         {"3119", "B234567890"}, {"5000", "06012016"},
                                 {"5001", "03230"},     {"5098", "111111100"},  {"5099", "111111101"},
                                 {"6001", "M54.5"},     {"6003", "V"},          {"6004", "L"},
                                 {"8000", "0101"},      {"3000", "4713"},       {"3101", "Ohne"},
                                 {"3102", "Karte"},     {"3105", "C345678901"}, {"5000", "07012016"},
                                 {"5001", "01100"},     {"8000", "con9"}});
}

// Zero stands for a missing date and becomes an empty field, so an absent date cannot be mistaken
// for a real one in the expected lines.
QString datum(double Wert) {
    return Wert != 0 ? DateToStr(Wert) : QString();
}

// A quarter's entries as lines: the patient, then "D" per diagnosis and "Z" per fee number.
QStringList eintraege(const TQuartal& Quartal) {
    // Patient lines start in the first column and entry lines with two blanks. The test of cases
    // without a number relies on this to filter the patient lines out.
    QStringList out;
    for (int i = 0; i < Quartal.Patienten()->Count(); ++i) {
        const TPatient& p = *Quartal.Patienten()->Items(i);
        // Empty fields keep their separator, so each patient line has eight fields. Späth, with no
        // birth date, group or DMP mark, reads "4712|Späth|Eva||w|B234567890||".
        out << QStringList{p.PatNr().toQString(),
                           p.Nachname().toQString(),
                           p.Vorname().toQString(),
                           datum(p.Geburtsdatum()),
                           p.Geschlecht().toQString(),
                           p.eGK().toQString(),
                           p.BesonderePersonengruppe().toQString(),
                           p.DMP_Kennzeichen().toQString()}
                   .join(u'|');
        for (int d = 0; d < p.Diagnosen()->Count(); ++d) {
            const TDiagnose& x = *p.Diagnosen()->Items(d);
            // The side is printed as its number: "R" in field 6004 gives 1, "L" gives 2, and a
            // diagnosis without 6004 gives 0. The last field is 1 for a permanent diagnosis and 0
            // otherwise.
            out << QStringLiteral("  D %1|%2|%3|%4|%5")
                       .arg(x.Code().toQString(), x.DiagnoseSicherheit().toQString())
                       .arg(int(x.Seitenlokalisation()))
                       .arg(datum(x.Datum()))
                       .arg(x.DauerDiagnose());
        }
        for (int z = 0; z < p.Ziffern()->Count(); ++z) {
            const TZiffer& x = *p.Ziffern()->Items(z);
            out << QStringLiteral("  Z %1|%2|%3|%4")
                       .arg(x.Ziffer().toQString(), datum(x.Datum()), x.BSNR().toQString(),
                            x.LANR().toQString());
        }
    }
    return out;
}

QStringList nachnamen(const TQuartal& Quartal) {
    // The names keep the quarter's own order, so comparing the lists also checks the sequence and
    // finds duplicates.
    QStringList out;
    for (int i = 0; i < Quartal.Patienten()->Count(); ++i)
        out << Quartal.Patienten()->Items(i)->Nachname().toQString();
    return out;
}

// What quartalsDatei() must become. G35.0 has lost its "!" and has no date, because 3673 is a
// permanent diagnosis. M54.5 has no date either, because its case has no 6020. The date of its fee
// number is not borrowed for it.
const QStringList QuartalsEintraege = {
    QStringLiteral("4711|Muster|Max|01.02.1960|m|A123456789|04|1"),
    QStringLiteral("  D I10.9|G|1|05.01.2016|0"),
    QStringLiteral("  D G35.0|G|0||1"),
    QStringLiteral("  Z 03000|05.01.2016|111111100|111111101"),
    QStringLiteral("4712|Späth|Eva||w|B234567890||"),
    QStringLiteral("  D M54.5|V|2||0"),
    QStringLiteral("  Z 03230|06.01.2016|111111100|111111101"),
};

// Adds to the shared fixture one way to run an import and one way to read the result back from
// disk, so the tests can compare file, memory and store separately.
class CONDateiImportTest : public CONDateiImportTree {
protected:
    // Analyses the file and imports it; the log's lines.
    QStringList importiere(const QByteArray& Datei, bool* Ergebnis = nullptr) {
        // Each call uses a new import object, so nothing analysed for an earlier file can reach
        // the next one.
        TCONDateiImport import;
        QStringList log;
        import.OnLog = [&log](const QString& Line) { log << Line;
    };
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns the log. The analysis must come before the import, which works on what
    // it has read.
    EXPECT_TRUE(import.Analysieren(datei(QStringLiteral("quartal.con"), Datei)));
    const bool ok = import.ImportPatienten();
    if (Ergebnis)
        *Ergebnis = ok;
    // Checked here so that it holds for refused and failed imports as well as for successful ones.
    EXPECT_EQ(import.Netzbestandsliste(), nullptr) << "the roster list is released after the import";
    return log;
} static TQuartal* quartal(TAddOn& AddOnDaten, double Datum) {
    // The quarter belongs to AddOnDaten, so the pointer is valid no longer than that object.
    // Callers dereference it at once and ask only for quarters they expect to find.
    return AddOnDaten.Quartale()->QuartalOfDate(Datum);
}
// The add-on data as the file holds them.
TAddOn& gespeichert() {
    // Each call reads the file anew and destroys the object of the call before. References
    // obtained earlier, also those to its quarters and patients, must not be used after the next
    // call.
    geladen = std::make_unique<TAddOn>();
    EXPECT_TRUE(geladen->LoadFromFile(addOnDatei()));
    return *geladen;
}
// Keeps the loaded data alive for the reference that gespeichert() hands out.
std::unique_ptr<TAddOn> geladen;
}; // namespace

TEST_F(CONDateiImportTest, ThePatientsReplaceTheirQuarterAndUnknownOnesJoinTheStore) {
    // The stored data: another quarter, and this quarter sent once with a patient of its own.
    {
        // These quarters are planted through the file and not through AddOn(). "Herbst" can
        // survive the import only if the stored file is read before it is written again.
        TAddOn vorher;
        TQuartal& herbst = *vorher.Quartale()->Add();
        herbst.SetDatum(D(2015, 10, 1));
        herbst.Patienten()->Add()->SetNachname(A("Herbst"));
        TQuartal& winter = *vorher.Quartale()->Add();
        winter.SetDatum(D(2016, 1, 1));
        // The sent mark belongs to the quarter and not to its patients, so it must outlive the
        // replacement of the patients. Counted in days, 42400.5 is noon on 31.01.2016.
        winter.SetVersendet(42400.5);
        // The file does not know this patient, so she must be gone afterwards. If the import
        // merged instead of replacing, "Alt" would still be in the quarter.
        winter.Patienten()->Add()->SetNachname(A("Alt"));
        ASSERT_TRUE(vorher.SaveToFile(addOnDatei()));
    }

    // Starts as the opposite of the expected result, so the check below cannot pass unless the
    // import's own answer arrives.
    bool ok = false;
    // The log gives the quarter, a blank line, one line per imported case, a blank line and the
    // count. The birth date follows the name only where there is one, and Ohne gets no line.
    EXPECT_EQ(
        importiere(quartalsDatei(), &ok),
        (QStringList{QStringLiteral("Quartal 1-2016"), QString(), QStringLiteral("Muster, Max 01.02.1960"),
                     QStringLiteral("Späth, Eva"), QString(), QStringLiteral("2 Patienten importiert...")}));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    TAddOn& datei = gespeichert();
    // The planted file set no current quarter, so this value comes from the import.
    EXPECT_EQ(datei.ActQuartal(), D(2016, 1, 1));
    // Still two: the imported patients went into the existing winter quarter, and no second
    // quarter with the same date was added.
    ASSERT_EQ(datei.Quartale()->Count(), 2);
    EXPECT_EQ(nachnamen(*datei.Quartale()->Items(0)), QStringList{QStringLiteral("Herbst")});
    TQuartal& winter = *datei.Quartale()->Items(1);
    EXPECT_EQ(winter.Datum(), D(2016, 1, 1));
    EXPECT_EQ(winter.Versendet(), 42400.5) << "the quarter keeps what the import does not replace";
    EXPECT_EQ(eintraege(winter), QuartalsEintraege);
    EXPECT_EQ(eintraege(*quartal(AddOn(), D(2016, 1, 1))), QuartalsEintraege)
        << "memory holds what the file holds";

    // The birth date is stored as a day number: 01.02.1960 is 21947, and Späth's missing date is
    // 0. Address fields missing from the file stay empty.
    const QStringList patienten = {QStringLiteral("4711|Max|Muster|21947|m|Hauptstraße 1|90762|Fürth"),
                                   QStringLiteral("4712|Eva|Späth|0|w|||")};
    const QStringList versicherungen = {QStringLiteral("4711|A123456789"), QStringLiteral("4712|B234567890")};
    // printf('%d') turns the stored date into a whole number, so the text does not depend on how a
    // floating-point value is printed. Ordering by Inc gives the order of insertion.
    const QString patientenSql = QStringLiteral("select AISID, Vorname, Nachname, printf('%d', "
                                                "Geburtsdatum), Geschlecht, Strasse, Plz, Ort from Patients "
                                                "order by Inc");
    // The join shows that each card hangs on the right patient, which a plain list of card numbers
    // would not.
    const QString versicherungenSql =
        QStringLiteral("select p.AISID, i.Versichertennummer from Insurance i join Patients p on p.Inc = "
                       "i.PatientenInc order by i.Inc");
    EXPECT_EQ(rows(patientenSql), patienten);
    EXPECT_EQ(rows(versicherungenSql), versicherungen);

    // The same file again: each patient once, in the quarter and in the store.
    importiere(quartalsDatei());
    // Replacing the quarter keeps its entries single, while the store has to recognise both
    // patients by their numbers. The two sides can fail independently, so both are checked.
    EXPECT_EQ(eintraege(*quartal(gespeichert(), D(2016, 1, 1))), QuartalsEintraege);
    EXPECT_EQ(gespeichert().Quartale()->Count(), 2);
    EXPECT_EQ(rows(patientenSql), patienten);
    EXPECT_EQ(rows(versicherungenSql), versicherungen);
}

TEST_F(CONDateiImportTest, PatientsTheStoreKnowsByEitherNumberAreNotAddedAgain) {
    {
        // The braces end the bracket before the import starts, so the prepared rows are in place
        // and the import does its own database work.
        TDBEngineBracket bracket(DBEngine());
        TTransferPatient musterNachNummer;
        // Muster is known by patient number alone and has no card in the store.
        musterNachNummer.SetAISID(A("4711"));
        musterNachNummer.SetNachname(A("Muster"));
        ASSERT_TRUE(DBEngine().AddPatient(&musterNachNummer));
        TTransferPatient spaethNachKarte;
        // Späth is known by card alone: her stored number P-99 differs from the file's 4712, and
        // her surname differs too.
        spaethNachKarte.SetAISID(A("P-99"));
        spaethNachKarte.SetNachname(A("Späth-Lang"));
        ASSERT_TRUE(DBEngine().AddPatient(&spaethNachKarte));
        // The list hands out the item, so the test does not delete it. The patient must be added
        // before the card, because the insurance row refers to the patient's Inc.
        TTransferInsuranceItem* karte = spaethNachKarte.TransferInsuranceList()->Add();
        karte->SetVersichertennummer(A("B234567890"));
        ASSERT_TRUE(DBEngine().AddInsurance(&spaethNachKarte, karte));
    }
    importiere(quartalsDatei());
    // Two rows as before, with the stored number and surname unchanged. A match does not overwrite
    // the patient with the file's data.
    EXPECT_EQ(rows(QStringLiteral("select AISID, Nachname from Patients order by Inc")),
              (QStringList{QStringLiteral("4711|Muster"), QStringLiteral("P-99|Späth-Lang")}));
    // Muster was matched by number, and his card A123456789 from the file is not added to the
    // store either.
    EXPECT_EQ(rows(QStringLiteral("select Versichertennummer from Insurance")),
              QStringList{QStringLiteral("B234567890")});
}

// A case without field 3000 gets a number of the statistics run (100001, ...), which names no
// patient of the practice system: the stored patient whose practice system gave her that number
// gets nothing, and the case is found by its card or master data, or added without a number.
TEST_F(CONDateiImportTest, ACaseWithoutPatientNumberNeverLandsOnTheStoredPatientOfItsRunNumber) {
    {
        TDBEngineBracket bracket(DBEngine());
        TTransferPatient weber;
        // The trap: 100001 is the run number that the first case below would get. If it were taken
        // for a patient number, Neu would be matched to Weber and not be added.
        weber.SetAISID(A("100001"));
        weber.SetNachname(A("Weber"));
        weber.SetVorname(A("Wilma"));
        ASSERT_TRUE(DBEngine().AddPatient(&weber));
        TTransferInsuranceItem* karte = weber.TransferInsuranceList()->Add();
        karte->SetVersichertennummer(A("W111111111"));
        ASSERT_TRUE(DBEngine().AddInsurance(&weber, karte));
        TTransferPatient ohneKarte;
        // Has neither number nor card, so only surname, first name and birth date can match her to
        // the file's second case.
        ohneKarte.SetNachname(A("Bekannt"));
        ohneKarte.SetVorname(A("Berta"));
        ohneKarte.SetGeburtsdatum(D(1950, 5, 6));
        ASSERT_TRUE(DBEngine().AddPatient(&ohneKarte));
    }
    // The first case has no field 3000 at all, the second has an empty one. Both must be treated
    // as having no number. The birth date 06051950 of the second is the 06.05.1950 stored above.
    const QByteArray ohneNummer = CONKopf() + CONDatei({{"8000", "0101"},
                                                        {"3101", "Neu"},
                                                        {"3102", "Nina"},
                                                        {"3103", "02031980"},
                                                        {"3119", "N222222222"},
                                                        {"5000", "05012016"},
                                                        {"5001", "03000"},
                                                        {"8000", "0101"},
                                                        {"3000", ""},
                                                        {"3101", "Bekannt"},
                                                        {"3102", "Berta"},
                                                        {"3103", "06051950"},
                                                        {"3119", "B333333333"},
                                                        {"5000", "06012016"},
                                                        {"5001", "03000"},
                                                        {"8000", "con9"}});
    importiere(ohneNummer);
    const QStringList eintraegeDesQuartals = eintraege(*quartal(AddOn(), D(2016, 1, 1)));
    // Keeps the lines that do not start with a blank, which are the patients. They begin with "|"
    // here because the number is empty: the run number must not show up in the quarter either.
    EXPECT_EQ(eintraegeDesQuartals.filter(QRegularExpression(QStringLiteral("^[^ ]"))),
              (QStringList{QStringLiteral("|Neu|Nina|02.03.1980||N222222222||"),
                           QStringLiteral("|Bekannt|Berta|06.05.1950||B333333333||")}));
    // In SQL, joining text with NULL gives NULL, so ifnull keeps a row without a number readable.
    // Bekannt appears once, and Neu is the one new row.
    EXPECT_EQ(
        rows(QStringLiteral("select ifnull(AISID, '') || '|' || Nachname from Patients order by Inc")),
        (QStringList{QStringLiteral("100001|Weber"), QStringLiteral("|Bekannt"), QStringLiteral("|Neu")}));
    // Bekannt was found by master data and receives the card from the file. Her card follows Neu's
    // because the cards are added in the order of the cases. Weber keeps just her own.
    EXPECT_EQ(rows(QStringLiteral("select p.Nachname || '|' || i.Versichertennummer from Insurance i join "
                                  "Patients p on p.Inc = i.PatientenInc order by i.Inc")),
              (QStringList{QStringLiteral("Weber|W111111111"), QStringLiteral("Neu|N222222222"),
                           QStringLiteral("Bekannt|B333333333")}));
}

TEST_F(CONDateiImportTest, TwoStatisticsPatientsOfOneCardShareTheirEntry) {
    // Two different patient numbers, 4711 and 4720, with the same card in 3119. The statistics
    // count them as two patients, but the card makes them one person.
    const QByteArray zweimal = CONKopf() + CONDatei({{"8000", "0101"},
                                                     {"3000", "4711"},
                                                     {"3101", "Muster"},
                                                     {"3102", "Max"},
                                                     {"3119", "A123456789"},
                                                     {"5000", "05012016"},
                                                     {"5001", "03000"},
                                                     {"6001", "I10.9"},
                                                     {"8000", "0101"},
                                                     {"3000", "4720"},
                                                     {"3101", "Muster"},
                                                     {"3102", "Max"},
                                                     {"3119", "A123456789"},
                                                     {"5000", "08012016"},
                                                     {"5001", "03230"},
                                                     {"6001", "E11.9"},
                                                     {"8000", "con9"}});
    // Each case is logged, so the name appears twice, while the closing count is 1 because it
    // counts the entries in the quarter.
    EXPECT_EQ(importiere(zweimal), (QStringList{QStringLiteral("Quartal 1-2016"), QString(),
                                                QStringLiteral("Muster, Max"), QStringLiteral("Muster, Max"),
                                                QString(), QStringLiteral("1 Patienten importiert...")}));
    // The entry keeps the first case's number and collects the diagnoses and fee numbers of both.
    // The cases have no 5098 or 5099, yet both fee numbers carry practice and doctor numbers, so
    // these are not taken from the case.
    EXPECT_EQ(eintraege(*quartal(gespeichert(), D(2016, 1, 1))),
              (QStringList{QStringLiteral("4711|Muster|Max|||A123456789||"),
                           QStringLiteral("  D I10.9||0||0"), QStringLiteral("  D E11.9||0||0"),
                           QStringLiteral("  Z 03000|05.01.2016|111111100|111111101"),
                           QStringLiteral("  Z 03230|08.01.2016|111111100|111111101")}));
    EXPECT_EQ(rows(QStringLiteral("select AISID from Patients")), QStringList{QStringLiteral("4711")})
        << "the second is the first's card";
}

TEST_F(CONDateiImportTest, TheRosterListDecidesWhoIsImportedOnlyWhenTheOptionAsksForIt) {
    // A list dated in March serves the whole quarter, including the January cases. Muster's card
    // is the second value of its line and in lower case, and must still match "A123456789". "Z9"
    // matches nobody.
    TNetzbestandsliste* liste = netzbestandsliste(D(2016, 3, 1), {"X1,a123456789", "Z9"});
    struct Fall {
        const char* name;
        bool option;
        QStringList patienten;
    };
    // The second run imports over the result of the first, so Späth must join the quarter once the
    // option is off.
    for (const Fall& fall :
         {Fall{"option on: only the listed patient", true, {QStringLiteral("Muster")}},
          Fall{"option off: everyone", false, {QStringLiteral("Muster"), QStringLiteral("Späth")}}}) {
        SCOPED_TRACE(fall.name);
        Options().SetWantNetzbestandsliste(fall.option);
        importiere(quartalsDatei());
        EXPECT_EQ(nachnamen(*quartal(gespeichert(), D(2016, 1, 1))), fall.patienten);
        // The list itself is looked at, and not just the import's pointer: its contents must be
        // unloaded too, whether or not the option used it.
        EXPECT_FALSE(liste->Loaded);
        EXPECT_TRUE(liste->RegisterList.empty());
    }

    // The viewer's patient test asks the list whatever the option says, and holds it until released.
    TCONDateiImport import;
    // The analysis comes first because the quarter of the file decides which list is asked.
    ASSERT_TRUE(import.Analysieren(datei(QStringLiteral("quartal.con"), quartalsDatei())));
    // The loop left the option switched off, so a positive answer here shows that the test does
    // not depend on it.
    EXPECT_TRUE(import.PatientExist(A("A123456789")));
    EXPECT_FALSE(import.PatientExist(A("B234567890")));
    // An empty card number is not on the list, so a patient without a card is not reported as
    // present.
    EXPECT_FALSE(import.PatientExist(A("")));
    EXPECT_TRUE(liste->Loaded);
    EXPECT_EQ(import.Netzbestandsliste(), liste);
    import.NetzbestandslistenFreigeben();
    EXPECT_FALSE(liste->Loaded);
    EXPECT_TRUE(liste->RegisterList.empty());

    // From here on liste must not be used, since the collection it came from has been emptied.
    Netzbestandslisten().Clear();
    // A new object, because the first one has already worked with a list and could not show what
    // happens without one.
    TCONDateiImport ohne;
    ASSERT_TRUE(ohne.Analysieren(datei(QStringLiteral("quartal.con"), quartalsDatei())));
    EXPECT_FALSE(ohne.PatientExist(A("A123456789"))) << "no list for the quarter";
}

TEST_F(CONDateiImportTest, NothingIsImportedWhen) {
    const QString keineListe = QStringLiteral("Keine gültige Netzbestandsliste gefunden!\nLaden Sie zuerst "
                                              "eine gültige Netzbestandsliste oder schalten "
                                              "die Option ab.");
    struct Fall {
        const char* name;
        // Changes the environment for one case. It runs after the reset and before the import.
        std::function<void()> vorbereiten;
        QByteArray datei;
        QStringList messages;
        QStringList log;
    };
    // The first three cases are refused with a message to the user and an empty log. The last has
    // no message and one log line instead. Comparing both lists in each case also shows that the
    // other channel stays silent.
    const Fall faelle[] = {
        {"no practice of the file is a tenant",
         [] { Mandanten().Items(0)->SetBSNR(A("999999900")); },
         quartalsDatei(),
         {QStringLiteral("Keine Derudi aus der CON-Datei ist im Mandantenstamm vorhanden!")},
         {}},
        {"the option asks for a roster list and the quarter has none",
         [] {
             // December 2015 belongs to the quarter before, so a list exists, but none for 1-2016.
             Options().SetWantNetzbestandsliste(true);
             netzbestandsliste(D(2015, 12, 1), {"A123456789"});
         },
         quartalsDatei(),
         {keineListe},
         {}},
        {"the quarter's roster list cannot be read",
         [] {
             // Here the list is registered for the right quarter and just its file is gone. The
             // user gets the same message as with no list at all.
             Options().SetWantNetzbestandsliste(true);
             QFile::remove(netzbestandsliste(D(2016, 3, 1), {"A123456789"})->BlobFileName());
         },
         quartalsDatei(),
         {keineListe},
         {}},
        {"the file names no quarter",
         [] {},
         CONDatei({{"8000", "con0"},
                   {"9106", "3"},
                   {"8000", "besa"},
                   {"0201", "111111100"},
                   {"8000", "0101"},
                   {"3000", "4711"},
                   {"3119", "A123456789"},
                   {"6001", "I10.9"},
                   {"8000", "con9"}}),
         {},
         {QStringLiteral(
             "TfrmImportCONDatei.OnBDTViewerImportPatienten... Das Abrechnungsquartal der Datei ist "
             "unbekannt!")}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Must come before vorbereiten(), so that the case's own changes apply to the renewed
        // state and are still in force when the import runs.
        frisch();
        fall.vorbereiten();
        // Starts as true, so the false expected below must come from the import.
        bool ok = true;
        // importiere() also expects the analysis to succeed. The file is therefore readable in
        // each case, and the refusal comes from the import step.
        EXPECT_EQ(importiere(fall.datei, &ok), fall.log);
        EXPECT_FALSE(ok);
        EXPECT_EQ(messages, fall.messages);
        // A refusal must leave no trace in any of the three places: no file written, no quarter in
        // memory and no patient in the store.
        EXPECT_FALSE(QFile::exists(addOnDatei()));
        EXPECT_EQ(AddOn().Quartale()->Count(), 0);
        EXPECT_TRUE(rows(QStringLiteral("select Inc from Patients")).isEmpty());
    }
}

TEST_F(CONDateiImportTest, AStoreFailingOnTheFifthPatientKeepsTheStoredQuarterAndRollsBack) {
    // Ten patients with distinct numbers (471 to 4710) and cards (K1 to K10), so none is merged
    // with another and each needs its own row in the store.
    QByteArray zehn = CONKopf();
    for (int i = 1; i <= 10; ++i) {
        const QByteArray n = QByteArray::number(i);
        AppendXdtLine(zehn, "8000", "0101");
        AppendXdtLine(zehn, "3000", "47" + n);
        AppendXdtLine(zehn, "3101", "Name" + n);
        AppendXdtLine(zehn, "3102", "Vorname" + n);
        AppendXdtLine(zehn, "3119", "K" + n);
    }
    AppendXdtLine(zehn, "8000", "con9");
    {
        TAddOn vorher;
        TQuartal& winter = *vorher.Quartale()->Add();
        winter.SetDatum(D(2016, 1, 1));
        winter.Patienten()->Add()->SetNachname(A("Alt"));
        ASSERT_TRUE(vorher.SaveToFile(addOnDatei()));
    }
    // Taken before the import, so that the file can be compared byte for byte afterwards.
    const QByteArray gespeicherteBytes = ReadFileBytes(addOnDatei());
    // The trigger counts the rows before each insert. The first four inserts see 0 to 3 and pass;
    // the fifth sees 4 and is aborted. The failure thus comes from the database itself, with four
    // patients already written.
    ASSERT_TRUE(rows(QStringLiteral("create trigger fuenfter before insert on Patients "
                                    "when (select count(*) from Patients) >= 4 "
                                    "begin select raise(abort, 'Speicher voll'); end"))
                    .isEmpty());

    // Must exist before the import runs, so that it receives the report of the failure.
    TReportRecorder reports;
    bool ok = true;
    const QStringList log = importiere(zehn, &ok);
    EXPECT_FALSE(ok);
    const QString fehler = QStringLiteral("TfrmImportCONDatei.OnBDTViewerImportPatienten... Patient Name5, "
                                          "Vorname5 kann nicht in der Datenbank "
                                          "gespeichert werden!");
    EXPECT_TRUE(reports.Contains(ptException, fehler));
    // ASSERT, because last() must not be called on an empty list.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), fehler);
    // contains() compares whole lines, so the error text that includes the name does not count. A
    // patient's own line must not appear when storing that patient failed.
    EXPECT_FALSE(log.contains(QStringLiteral("Name5, Vorname5")));
    // The quarter may reach the file only after the store has taken all patients. Written earlier,
    // "Alt" would be lost although the import failed.
    EXPECT_EQ(ReadFileBytes(addOnDatei()), gespeicherteBytes);
    // Memory must agree with the file again and not keep the half-imported quarter.
    ASSERT_EQ(AddOn().Quartale()->Count(), 1);
    EXPECT_EQ(nachnamen(*AddOn().Quartale()->Items(0)), QStringList{QStringLiteral("Alt")});
    EXPECT_TRUE(rows(QStringLiteral("select Inc from Patients")).isEmpty())
        << "the four before are rolled back";
    // The cards belong to the same rollback; otherwise rows would remain that point to patients
    // who no longer exist.
    EXPECT_TRUE(rows(QStringLiteral("select Inc from Insurance")).isEmpty());
}

} // namespace
