// Diagnoses and fee numbers of contract patients, their catalogues and the verdicts of validation.
#include "ReportRecorder.h"
#include "StatistikDump.h"
#include "TestHelpers.h"
#include "billing/Diagnose.h"
#include "billing/Ziffer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::A;
using korvanta::test::D;
using korvanta::test::Hex;
using korvanta::test::TReportRecorder;

namespace {

// ---- Diagnoses ----

TEST(DiagnoseTexts, ConversionsOfSideCertaintyAndVerdict) {
    struct Side {
        const char* text;
        TSeitenlokalisation side;
    };
    // The letter counts in either case, but the text must be exactly that one letter: RL holds two
    // valid letters and still gives SeitenlokalisationKeine, just like an empty or unknown text.
    for (const Side& c : {Side{"r", SeitenlokalisationRechts}, Side{"L", SeitenlokalisationLinks},
                          Side{"b", SeitenlokalisationBeide}, Side{"", SeitenlokalisationKeine},
                          Side{"RL", SeitenlokalisationKeine}, Side{"x", SeitenlokalisationKeine}})
        EXPECT_EQ(StringToSeitenlokalisation(QString::fromUtf8(c.text)), c.side) << c.text;
    EXPECT_EQ(SeitenlokalisationToString(SeitenlokalisationBeide), "Beide");
    EXPECT_EQ(SeitenlokalisationToString(TSeitenlokalisation(7)), "keine");

    struct Certainty {
        const char* text;
        int index;
    };
    // Empty gives 0, the letters A, G, V and Z give 1 to 4 in either case, and other text gives 5.
    // GG gives 5 too, since the whole text counts and not its first letter.
    for (const Certainty& c : {Certainty{"", 0}, Certainty{"a", 1}, Certainty{"G", 2}, Certainty{"v", 3},
                               Certainty{"Z", 4}, Certainty{"X", 5}, Certainty{"GG", 5}})
        EXPECT_EQ(DiagnoseSicherheitToIndex(A(c.text)), c.index) << c.text;
    EXPECT_TRUE(IsDiagnoseSicherheitChar('z'));
    EXPECT_FALSE(IsDiagnoseSicherheitChar('B'));
    EXPECT_TRUE(IsSeitenlokalisationChar('l'));
    EXPECT_FALSE(IsSeitenlokalisationChar('\0'));
    EXPECT_EQ(DiagnoseFehlerToString(DiagnoseFehlerFehlendeSicherheit), "Fehlende Sicherheit");
    EXPECT_EQ(DiagnoseFehlerToString(DiagnoseFehlerNone), "");
}

// One normalisation for storing and looking up: a code added to the catalogue is found again.
TEST(DiagnoseKatalog, CodesAreStoredAndLookedUpInOneForm) {
    struct Case {
        const char* lookup;
        const char* normalised;
    };
    // Blanks go first, then one mark in front and one at the end. So " *I10.90+ " becomes *I10.90+
    // and then I10.90, while I10.90!! loses just one of its two marks. The f at the end of +M54.5f
    // is dropped like a mark, the hyphen inside M54-5 stays, and blanks or a lone mark end up
    // empty.
    const Case cases[] = {
        {" *I10.90+ ", "I10.90"}, {"I10.90!!", "I10.90!"}, {"*E11.9-", "E11.9"}, {"G35.0!", "G35.0"},
        {"+M54.5f", "M54.5"},     {"M54-5", "M54-5"},      {"   ", ""},          {"*", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeDiagnoseCode(A(c.lookup)), A(c.normalised)) << c.lookup;

    TDiagnoseKatalogItems katalog;
    // The code is given in lower case and found under a capital letter, so case does not matter to
    // the look-up.
    katalog.Add()->SetCode(A("i10.90"));
    EXPECT_TRUE(katalog.DiagnoseExist(A(" *I10.90+ ")));
    // I10.90!! normalises to I10.90!, which is another code than I10.90. The three look-ups after
    // it normalise to nothing and must not match an entry.
    EXPECT_FALSE(katalog.DiagnoseExist(A("I10.90!!")));
    EXPECT_FALSE(katalog.DiagnoseExist(A("   ")));
    EXPECT_FALSE(katalog.DiagnoseExist(A("*")));
    EXPECT_FALSE(katalog.DiagnoseExist(A("")));
    EXPECT_EQ(katalog.AddDiagnose(A("G35.0!"))->Code(), A("G35.0"));
    EXPECT_TRUE(katalog.DiagnoseExist(A("G35.0!")));
    EXPECT_EQ(katalog.AddDiagnose(A("*E11.9-"))->Code(), A("E11.9"));

    // The look-up of the text takes the code as given.
    katalog.Items(0)->SetText(A("Hypertonie"));
    EXPECT_EQ(katalog.DisplayDiagnoseText(A("I10.90")), A("Hypertonie"));
    // A known code without a text gives this placeholder, whereas a code that is not found gives
    // an empty text, as the leading blank below shows.
    EXPECT_EQ(katalog.DisplayDiagnoseText(A("E11.9")), A("kein Text hinterlegt"));
    EXPECT_EQ(katalog.DisplayDiagnoseText(A(" I10.90")), A(""));
}

TEST(DiagnoseValidierung, VerdictsByCatalogueOptionsAndAnswer) {
    struct Case {
        const char* name;
        const char* code;
        const char* sicherheit;
        bool validieren, dialogOption, dialogErlaubt, antwort;
        TDiagnoseFehler vorher, verdict;
        bool added;
    };
    // The catalogue knows just I10.9. A known code gets its verdict from the certainty, even with
    // the options off, and loses an older verdict. For an unknown code the two dialog flags
    // differ: with dialogOption off the verdict becomes DiagnoseFehlerUnbekannteDiagnose, but with
    // dialogErlaubt off the earlier verdict stays. When the question is asked, yes adds the code
    // and clears the verdict, and no leaves the diagnosis unknown.
    const Case cases[] = {
        {"empty code", "", "G", true, true, true, true, DiagnoseFehlerNone, DiagnoseFehlerFehlenderCode,
         false},
        {"known code", "I10.9", "X", false, false, false, false, DiagnoseFehlerUnbekannteDiagnose,
         DiagnoseFehlerNone, false},
        {"known without certainty", "*i10.9", "", false, false, false, false, DiagnoseFehlerNone,
         DiagnoseFehlerFehlendeSicherheit, false},
        {"unknown, options off", "Z00.0", "G", true, false, true, true, DiagnoseFehlerNone,
         DiagnoseFehlerUnbekannteDiagnose, false},
        {"unknown, answered yes", "Z00.0!", "G", true, true, true, true, DiagnoseFehlerFehlenderCode,
         DiagnoseFehlerNone, true},
        {"unknown, answered no", "Z00.0", "G", true, true, true, false, DiagnoseFehlerNone,
         DiagnoseFehlerUnbekannteDiagnose, false},
        {"unknown, no dialog allowed", "Z00.0", "G", true, true, false, true,
         DiagnoseFehlerFehlendeSicherheit, DiagnoseFehlerFehlendeSicherheit, false},
    };
    for (const Case& c : cases) {
        // A new catalogue for each case, because a yes adds the code. A shared one would know
        // Z00.0 after the fifth case, and the two cases behind it would no longer be unknown.
        TDiagnoseKatalogItems katalog;
        katalog.AddDiagnose(A("I10.9"));
        TDiagnosen diagnosen;
        TDiagnose* d = diagnosen.Add();
        d->SetCode(A(c.code));
        d->SetDiagnoseSicherheit(A(c.sicherheit));
        d->SetDiagnoseFehler(c.vorher);
        QString frage;
        TDiagnose::TValidierung optionen{c.validieren, c.dialogOption, [&](const QString& text) {
                                             frage = text;
                                             return c.antwort;
                                         }};
        d->Validieren(katalog, c.dialogErlaubt, optionen);
        EXPECT_EQ(d->DiagnoseFehler(), c.verdict) << c.name;
        EXPECT_EQ(katalog.Count(), c.added ? 2 : 1) << c.name;
        if (c.added) {
            EXPECT_EQ(frage, "Diagnose Z00.0! ist unbekannt! Diagnose dem Katalog hinzufügen?");
            EXPECT_TRUE(katalog.DiagnoseExist(A(c.code))) << c.name;
        }
    }
}

TEST(DiagnoseValidierung, CountsAndHint) {
    TDiagnosen diagnosen;
    TDiagnose* valide = diagnosen.Add();
    valide->SetCode(A("I10.9"));
    valide->SetDiagnoseSicherheit(A("G"));
    valide->SetDatum(D(2016, 1, 5));
    // Certainty X makes this diagnosis neither valid nor faulty: of three diagnoses one counts as
    // valid and one as an error.
    TDiagnose* x = diagnosen.Add();
    x->SetCode(A("E11.9"));
    x->SetDiagnoseSicherheit(A("X"));
    TDiagnose* fehler = diagnosen.Add();
    fehler->SetCode(A("Z00"));
    fehler->SetDiagnoseFehler(DiagnoseFehlerFehlendeSicherheit);
    fehler->SetDauerDiagnose(true);
    EXPECT_EQ(diagnosen.ValideDiagnosen(), 1);
    EXPECT_EQ(diagnosen.Fehler(), 1);
    // One line per diagnosis, joined by CRLF without one at the end. A date that is not set is
    // left out together with its separator, but an empty certainty keeps its place, hence the two
    // blanks after the first hyphen of Z00.
    EXPECT_EQ(diagnosen.HintText(),
              "I10.9 - G - 05.01.2016 - \r\nE11.9 - X - \r\nZ00 -  - Fehlende Sicherheit");
    EXPECT_EQ(fehler->DisplayString(), "Z00  - Fehlende Sicherheit");
    // The code is matched without regard to case. The last argument has to fit DauerDiagnose: the
    // entry has it set, so the same search with false finds nothing.
    EXPECT_EQ(diagnosen.DiagnoseOf(A("z00"), A(""), true), fehler);
    EXPECT_EQ(diagnosen.DiagnoseOf(A("Z00"), A(""), false), nullptr);
}

// ---- Fee numbers ----

TEST(ZifferTexts, EveryVerdictHasItsText) {
    // The position is the numeric value of the verdict, so the order has to follow TZifferFehler.
    // Index 0, no error, has an empty text.
    const char* const texts[] = {"",
                                 "Nicht im Katalog",
                                 "Zu oft verwendet",
                                 "Zu oft im Jahr verwendet",
                                 "Widerspruch zu anderer Ziffer",
                                 "Nicht bei Vertretung",
                                 "Nicht an diesem Tag",
                                 "Falsches Alter",
                                 "Falscher Zeitraum zu anderer Ziffer",
                                 "Weitere Ziffer fehlt",
                                 "Falsches Quartal",
                                 "Kein Netzpatient mehr",
                                 "Kein Vertretungs-Arzt",
                                 "Prozentuale Überschreitung",
                                 "Nicht vom Kollegen möglich",
                                 "Patient darf keine BAA-Ziffern erhalten",
                                 "Kollision wegen Mehrfachansatz",
                                 "Nur in den ersten 12 Monaten",
                                 "Kein Kontakt im zweiten Quartal nach Einschreibung",
                                 "Zu oft in zwei Jahren",
                                 "In diesem Zeitraum nicht gültig"};
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(ZifferFehlerToString(TZifferFehler(i)), QString::fromUtf8(texts[i])) << i;
    EXPECT_EQ(ZifferFehlerToString(TZifferFehler(21)), "unbekannter Fehlertyp!");
    EXPECT_EQ(ZifferFehlerToString(TZifferFehler(-1)), "unbekannter Fehlertyp!");
}

TEST(ZifferValidierung, VerdictsByCatalogueQuarterAndValidity) {
    const double quartal = D(2016, 4, 1);
    struct Case {
        const char* name;
        const char* ziffer;
        double datum;
        double von, bis;
        TZifferFehler verdict;
    };
    // The quarter is checked before the catalogue: 99999 on 1 July gets the quarter verdict
    // although it is not in the catalogue either. Validity includes its last day whatever the
    // time, so 31 May at 18:00 is valid with an end of 31 May, while 30 June fails against 29
    // June. An end of 0 does not mean open-ended but makes the entry invalid. 30 June still
    // belongs to the quarter and 31 March does not.
    const Case cases[] = {
        {"valid", "03000", D(2016, 5, 10), D(2016, 1, 1), D(2016, 12, 31), ZifferFehlerNone},
        {"last day of validity, with a time", "03000", D(2016, 5, 31, 18), D(2016, 1, 1), D(2016, 5, 31),
         ZifferFehlerNone},
        {"last day of the quarter", "03000", D(2016, 6, 30), D(2016, 1, 1), D(2016, 12, 31),
         ZifferFehlerNone},
        {"a day after validity", "03000", D(2016, 6, 30), D(2016, 1, 1), D(2016, 6, 29),
         ZifferFehlerInDiesemZeitraumNichtGueltig},
        {"no end of validity", "03000", D(2016, 5, 10), D(2016, 1, 1), 0,
         ZifferFehlerInDiesemZeitraumNichtGueltig},
        {"valid only later", "03000", D(2016, 5, 10), D(2016, 5, 11), D(2016, 12, 31),
         ZifferFehlerInDiesemZeitraumNichtGueltig},
        {"blanks and case", " 03000 ", D(2016, 5, 10), D(2016, 1, 1), D(2016, 12, 31), ZifferFehlerNone},
        {"not in the catalogue", "99999", D(2016, 5, 10), D(2016, 1, 1), D(2016, 12, 31),
         ZifferFehlerNichtImKatalog},
        {"empty", "", D(2016, 5, 10), D(2016, 1, 1), D(2016, 12, 31), ZifferFehlerNichtImKatalog},
        {"before the quarter", "03000", D(2016, 3, 31), D(2016, 1, 1), D(2016, 12, 31),
         ZifferFehlerFalschesQuartal},
        {"after the quarter, unknown", "99999", D(2016, 7, 1), D(2016, 1, 1), D(2016, 12, 31),
         ZifferFehlerFalschesQuartal},
    };
    for (const Case& c : cases) {
        TZiffernKatalogItems katalog;
        TZiffernKatalogItem* eintrag = katalog.AddZiffer(A("03000"));
        eintrag->SetGueltigVon(c.von);
        eintrag->SetGueltigBis(c.bis);
        TZiffern ziffern;
        TZiffer* z = ziffern.Add();
        z->SetZiffer(A(c.ziffer));
        z->SetDatum(c.datum);
        z->Validieren(katalog, quartal);
        EXPECT_EQ(z->ZifferFehler(), c.verdict) << c.name;
    }
    TZiffernKatalogItems leer;
    TZiffer z;
    z.SetZiffer(A("03000"));
    // The last quarter ends at the turn of the year: 31 December 2016 still lies in the one that
    // starts on 1 October, so the verdict comes from the empty catalogue and is not about the
    // quarter.
    z.SetDatum(D(2016, 12, 31));
    z.Validieren(leer, D(2016, 10, 1));
    EXPECT_EQ(z.ZifferFehler(), ZifferFehlerNichtImKatalog);
    EXPECT_EQ(leer.ZifferOfZiffer(A("03000")), nullptr);
}

// ---- Catalogue files ----

struct TKatalogFiles : ::testing::Test {
    // Declared before the two paths, because members are initialised in this order and both paths
    // are built from dir. The directory and its files are removed with the fixture after each
    // test.
    QTemporaryDir dir;
    QString diagnosen = dir.filePath(QStringLiteral("DiagnoseKatalogItems.Bin"));
    QString ziffern = dir.filePath(QStringLiteral("ZiffernKatalogItems.Bin"));

    // Count 1, then the item block: end position, IntegerA, Version "1", GUID "G", ID "I",
    // IntegerB, Marked, UserColor, ImageIndex, then the entry's own properties.
    static QByteArray Golden(const char* endPosition, const QByteArray& own) {
        // Integers take four bytes with the lowest first, and a text is its length followed by its
        // characters without a terminating zero. The part built here has 43 bytes: 4 each for
        // count, end position and IntegerA, three times 4 + 1 for the texts and 16 for the last
        // four integers. The end position counts from the start of the file.
        return Hex("01000000") + Hex(endPosition) + Hex("00000000") + Hex("01000000") + "1" +
               Hex("01000000") + "G" + Hex("01000000") + "I" + Hex("00000000 00000000 00000000 00000000") +
               own;
    }
    static void Identify(TVisibleCollectionItem* item) {
        item->SetGUID(A("G"));
        item->SetID(A("I"));
    }
};

TEST_F(TKatalogFiles, DiagnosisCatalogueFileHasTheGoldenBytes) {
    TDiagnoseKatalogItems katalog;
    TDiagnoseKatalogItem* item = katalog.AddDiagnose(A("I10.9"));
    Identify(item);
    item->SetText(A("Hypertonie"));
    // 43 bytes come from the common part, 4 + 5 from the code and 4 + 10 from the text, which
    // makes 66 or hexadecimal 42.
    ASSERT_TRUE(katalog.SaveToFile(diagnosen));
    // Code "I10.9", Text "Hypertonie"; the block ends at byte 66.
    EXPECT_EQ(test::ReadFileBytes(diagnosen),
              Golden("42000000", Hex("05000000") + "I10.9" + Hex("0a000000") + "Hypertonie"));

    TDiagnoseKatalogItems gelesen;
    ASSERT_TRUE(gelesen.LoadFromFile(diagnosen));
    EXPECT_EQ(test::DumpCollectionLines(gelesen), test::DumpCollectionLines(katalog));
}

TEST_F(TKatalogFiles, FeeCatalogueFileHasTheGoldenBytes) {
    TZiffernKatalogItems katalog;
    TZiffernKatalogItem* item = katalog.AddZiffer(A("03000"));
    Identify(item);
    item->SetBeschreibung(A("Ordination"));
    // A value is an eight-byte double with the lowest byte first: 12.5 is 4029000000000000 in
    // hexadecimal and so stands in the file as 0000000000002940.
    item->SetWertNetz(12.5);
    item->SetRegelwerk(A("EBM"));
    item->SetGueltigVon(D(2016, 1, 1));
    item->SetGueltigBis(D(2016, 12, 31));
    // The entry's own part has 9 + 14 + 8 + 8 + 7 + 8 + 8 = 62 bytes, which with the 43 before it
    // gives 105 or hexadecimal 69.
    ASSERT_TRUE(katalog.SaveToFile(ziffern));
    // Ziffer, Beschreibung, WertNetz 12.5, WertKasse 0, Regelwerk, GueltigVon 42370, GueltigBis
    // 42735; the block ends at byte 105.
    EXPECT_EQ(test::ReadFileBytes(ziffern),
              Golden("69000000", Hex("05000000") + "03000" + Hex("0a000000") + "Ordination" +
                                     Hex("0000000000002940 0000000000000000") + Hex("03000000") + "EBM" +
                                     Hex("0000000040b0e440 00000000e0dde440")));
}

TEST_F(TKatalogFiles, FilesReadBackEqual) {
    TZiffernKatalogItems ziffernKatalog;
    for (const char* nummer : {"03000", "03040"})
        ziffernKatalog.AddZiffer(A(nummer))->SetGueltigBis(D(2020, 2, 29));
    ASSERT_TRUE(ziffernKatalog.SaveToFile(ziffern));
    TZiffernKatalogItems ziffernGelesen;
    ASSERT_TRUE(ziffernGelesen.LoadFromFile(ziffern));
    EXPECT_EQ(test::DumpCollectionLines(ziffernGelesen), test::DumpCollectionLines(ziffernKatalog));

    TDiagnoseKatalogItems diagnosenKatalog;
    // Code and text hold characters outside ASCII, so a stored length that did not match the
    // stored bytes would break the reading back.
    diagnosenKatalog.AddDiagnose(A("Ä10"))->SetText(A("Größe"));
    ASSERT_TRUE(diagnosenKatalog.SaveToFile(diagnosen));
    TDiagnoseKatalogItems diagnosenGelesen;
    ASSERT_TRUE(diagnosenGelesen.LoadFromFile(diagnosen));
    EXPECT_EQ(test::DumpCollectionLines(diagnosenGelesen), test::DumpCollectionLines(diagnosenKatalog));
}

// A damaged file from another installation leaves the catalogue as it was, and a catalogue that
// never read its file does not write over it.
TEST_F(TKatalogFiles, ADamagedOrUnreadFileIsNeverReplaced) {
    TDiagnoseKatalogItems katalog;
    katalog.AddDiagnose(A("I10.9"));
    ASSERT_TRUE(katalog.SaveToFile(diagnosen));
    const QByteArray stored = test::ReadFileBytes(diagnosen);

    TReportRecorder reports;
    // Three bytes are cut off the end, but the end position in the block still names the old
    // length, so the entry reaches beyond the file.
    test::WriteFileBytes(diagnosen, stored.left(stored.size() - 3));
    TDiagnoseKatalogItems geschaedigt;
    // This entry is there to be lost: a load that cleared the catalogue before finding the damage
    // would leave it empty or half filled.
    geschaedigt.AddDiagnose(A("E11.9"));
    EXPECT_FALSE(geschaedigt.LoadFromFile(diagnosen));
    ASSERT_EQ(geschaedigt.Count(), 1);
    EXPECT_EQ(geschaedigt.Items(0)->Code(), A("E11.9"));
    EXPECT_FALSE(reports.Reports().empty());
    // Hostile counts are refused before anything is made.
    test::WriteFileBytes(diagnosen, Hex("ffffff7f"));
    // The four bytes are the count 2147483647, the largest a signed 32-bit integer can hold, with
    // no entry behind it.
    EXPECT_FALSE(geschaedigt.LoadFromFile(diagnosen));
    EXPECT_EQ(geschaedigt.Count(), 1);

    test::WriteFileBytes(diagnosen, stored);
    TDiagnoseKatalogItems ungeladen;
    ungeladen.AddDiagnose(A("Z00.0"));
    EXPECT_FALSE(ungeladen.SaveToFile(diagnosen));
    EXPECT_TRUE(reports.Contains(ptError, "wurde nicht geladen und wird nicht überschrieben!"));
    EXPECT_EQ(test::ReadFileBytes(diagnosen), stored);
    // Loaded first, it keeps what the file held and may write.
    TDiagnoseKatalogItems editiert;
    ASSERT_TRUE(editiert.EnsureLoaded(diagnosen));
    editiert.AddDiagnose(A("Z00.0"));
    EXPECT_TRUE(editiert.SaveToFile(diagnosen));
    TDiagnoseKatalogItems gelesen;
    ASSERT_TRUE(gelesen.LoadFromFile(diagnosen));
    EXPECT_EQ(gelesen.Count(), 2);

    // Without a file there is nothing to lose.
    TZiffernKatalogItems neu;
    // The load returns false here as it does for a damaged file, but the catalogue counts as
    // loaded, and the first save may create the file.
    EXPECT_FALSE(neu.LoadFromFile(ziffern));
    EXPECT_TRUE(neu.Loaded());
    neu.AddZiffer(A("1"));
    EXPECT_TRUE(neu.SaveToFile(ziffern));
}

} // namespace
