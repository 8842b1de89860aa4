// The KBV key tables: their rows, the look-ups between codes and texts, and the number look-ups.
#include "billing/KBVManager.h"

#include <QMetaProperty>
#include <QSet>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// ---- The rows ----

// Count, first and last row, and a row in between, of each table as "code|text".
struct TTabellenFall {
    // Chooses the table in kbvZeilen().
    const char* Name;
    int Count;
    const char* Erste;
    const char* Letzte;
    // Counts from 0, so in the doctor groups, whose codes start at 01, index 69 is the row with
    // code 70.
    int Index;
    const char* Zeile;
};

QString kbvZeile(const QString& Code, const QString& Text) {
    return Code + u'|' + Text;
}

// Reads a table through Count() and GetItem(), so the list keeps the table's own order. The last
// branch takes any name but the first two; a misspelt name thus gives the 11 rows of DerudiTypen
// and fails on the count where 123 or 99 are expected.
QStringList kbvZeilen(const TKBVManager& Manager, const char* Name) {
    QStringList result;
    const QString name = QString::fromUtf8(Name);
    if (name == u"Fachgruppen") {
        const TKBVFachgruppen* t = Manager.KBVFachgruppen();
        for (int i = 0; i < t->Count(); ++i)
            result << kbvZeile(t->GetItem(i)->Code(), t->GetItem(i)->Text());
    } else if (name == u"Facharztgruppen") {
        const TKBVFacharztgruppen* t = Manager.KBVFacharztgruppen();
        for (int i = 0; i < t->Count(); ++i)
            result << kbvZeile(t->GetItem(i)->Code(), t->GetItem(i)->Text());
    } else {
        const TKBVDerudiTypen* t = Manager.KBVDerudiTypen();
        for (int i = 0; i < t->Count(); ++i)
            result << kbvZeile(t->GetItem(i)->Code(), t->GetItem(i)->Text());
    }
    return result;
}

// Empty on purpose: it just ties the suite to its parameter type.
class KBVTabelle : public ::testing::TestWithParam<TTabellenFall> {};

TEST_P(KBVTabelle, HoldsTheRowsInTheirOrder) {
    const TTabellenFall& fall = GetParam();
    const TKBVManager manager;
    const QStringList zeilen = kbvZeilen(manager, fall.Name);
    // Must be an ASSERT: first(), last() and at() below need a list that is long enough.
    ASSERT_EQ(zeilen.size(), fall.Count);
    EXPECT_EQ(zeilen.first(), QString::fromUtf8(fall.Erste));
    EXPECT_EQ(zeilen.last(), QString::fromUtf8(fall.Letzte));
    EXPECT_EQ(zeilen.at(fall.Index), QString::fromUtf8(fall.Zeile));
}

// The cases of one table repeat its count and its first and last row and differ in the row in
// between, so a shifted block of rows shows up even when both ends are right.
INSTANTIATE_TEST_SUITE_P(
    KBV, KBVTabelle,
    ::testing::Values(
        // Not sorted: "900" and "180" to "903" follow "543", and "904" precedes "901".
        TTabellenFall{"Fachgruppen", 123, "001|Praktischer Arzt", "903|EDV-Betreuer", 110,
                      "900|Innere Medizin (Facharzt)"},
        TTabellenFall{"Fachgruppen", 123, "001|Praktischer Arzt", "903|EDV-Betreuer", 120,
                      "904|Heilpraktiker"},
        TTabellenFall{"Fachgruppen", 123, "001|Praktischer Arzt", "903|EDV-Betreuer", 23,
                      "102|Kinder- und Jugendpsychatrie und - psychotherapie"},
        TTabellenFall{"Facharztgruppen", 99, "01|Allgemeinmediziner", "99|sonstige Fachgruppen", 69,
                      "70|freien Verfügung der Kassenärztlichen Vereinigungen"},
        TTabellenFall{"Facharztgruppen", 99, "01|Allgemeinmediziner", "99|sonstige Fachgruppen", 97,
                      "98|freien Verfügung der Kassenärztlichen Vereinigungen"},
        TTabellenFall{"DerudiTypen", 11, "10|Einzelderudi",
                      "90|Sonstige (Beispiele: Notdienstzentralen, Polikliniken, Rettungsdienst o.ä.)", 3,
                      "20|Einrichtung nach § 311 SGB V"}));

TEST(KBVFachgruppen, RowsKeepShortKeysAndVersions) {
    const TKBVManager manager;
    const TKBVFachgruppen* t = manager.KBVFachgruppen();
    const TKBVFachgruppe* erste = t->GetItem(0);
    EXPECT_EQ(erste->ShortKey(), QStringLiteral("PA"));
    EXPECT_EQ(erste->Version(), QStringLiteral("1"));
    // Short keys repeat, codes do not.
    EXPECT_EQ(t->GetItem(8)->ShortKey(), QStringLiteral("PCHIR"));
    // A set keeps a repeated code once, so its size equals the row count just when no code occurs
    // twice.
    QSet<QString> codes;
    for (int i = 0; i < t->Count(); ++i)
        codes.insert(t->GetItem(i)->Code());
    EXPECT_EQ(codes.size(), t->Count());
    EXPECT_EQ(t->TextToCode(QStringLiteral("Plastische Chirurgie")), QStringLiteral("322"));
    // The version belongs to the row and not to the table: the first row has "1" and the last "0".
    EXPECT_EQ(t->GetItem(t->Count() - 1)->Version(), QStringLiteral("0"));
    // The doctor groups have no short keys; the look-up by row must give an empty string there.
    for (int i = 0; i < manager.KBVFacharztgruppen()->Count(); ++i)
        EXPECT_TRUE(manager.KBVFacharztgruppen()->GetItem(i)->ShortKey().isEmpty());
}

// ---- Look-ups ----

TEST(KBVTabellen, CodesAndTextsLookUpExactlyAndTheFirstMatchWins) {
    const TKBVManager manager;
    const TKBVFachgruppen* fach = manager.KBVFachgruppen();
    const TKBVFacharztgruppen* arzt = manager.KBVFacharztgruppen();
    const TKBVDerudiTypen* typen = manager.KBVDerudiTypen();
    // Two rows share this text; the first one's code.
    EXPECT_EQ(fach->TextToCode(QStringLiteral("SP Infektiologie; kammerindividuell")), QStringLiteral("503"));
    // "5" is filled up to "05" before the search, so both forms find the same row.
    EXPECT_EQ(arzt->CodeToText(QStringLiteral("5")), QStringLiteral("Augenheilkunde"));
    EXPECT_EQ(arzt->CodeToText(QStringLiteral("05")), QStringLiteral("Augenheilkunde"));
    // Only the doctor groups pad a one-character code.
    EXPECT_EQ(fach->CodeToText(QStringLiteral("1")), QString());
    EXPECT_EQ(fach->CodeToText(QStringLiteral("001")), QStringLiteral("Praktischer Arzt"));
    EXPECT_EQ(typen->CodeToText(QStringLiteral("1")), QString());
    // Rows 70 and 98 share this text; the search runs from the top and stops at 70.
    EXPECT_EQ(arzt->TextToCode(QStringLiteral("freien Verfügung der Kassenärztlichen Vereinigungen")),
              QStringLiteral("70"));
    // Upper and lower case count: the small "a" is enough to find nothing.
    EXPECT_EQ(arzt->TextToCode(QStringLiteral("augenheilkunde")), QString());
    EXPECT_EQ(arzt->CodeToText(QString()), QString());
}

TEST(KBVTabellen, ItemsToStringJoinsTextAndCodeWithoutAClosingSemicolon) {
    const TKBVManager manager;
    const QString text = manager.KBVDerudiTypen()->ItemsToString();
    // The text comes first and the code second, the other way round than in kbvZeile() above.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Einzelderudi|10;Gemeinschaftsderudi|11;")));
    EXPECT_TRUE(text.endsWith(
        QStringLiteral(";Sonstige (Beispiele: Notdienstzentralen, Polikliniken, Rettungsdienst o.ä.)|90")));
    // A new table already holds its rows, so it has to be cleared to test the empty case, where
    // there is no closing semicolon to take off.
    TKBVDerudiTypen leer;
    leer.Clear();
    EXPECT_EQ(leer.ItemsToString(), QString());
}

TEST(KBVTabellen, AddAndInitialiserRebuildTheRows) {
    TKBVDerudiTypen typen;
    // Lowered by hand, so that the flag found below can come from Add() alone.
    typen.Changed = false;
    TKBVDerudiTyp* neu = typen.Add();
    EXPECT_TRUE(typen.Changed);
    // The 11 built-in rows and the new one, which starts with an empty code.
    EXPECT_EQ(typen.Count(), 12);
    EXPECT_TRUE(neu->Code().isEmpty());
    typen.AddEx(QStringLiteral("99"), QStringLiteral("Eigener Typ"));
    EXPECT_EQ(typen.CodeToText(QStringLiteral("99")), QStringLiteral("Eigener Typ"));
    // The initialiser replaces the rows and does not append: after Add() and AddEx() there are 13,
    // and afterwards 11 again, not 24.
    typen.InitialisizeKBVDerudiTypen();
    EXPECT_EQ(typen.Count(), 11);
    EXPECT_EQ(typen.CodeToText(QStringLiteral("99")), QString());
    // A setter notifies only a changed value.
    TKBVDerudiTyp* erster = typen.GetItem(0);
    // Lowered first, so the two calls after it show which one raises the flag: setting the same
    // text does not, a new text does.
    erster->SetChanged(false);
    erster->SetText(erster->Text());
    EXPECT_FALSE(erster->Changed());
    erster->SetText(QStringLiteral("Einzelpraxis"));
    EXPECT_TRUE(erster->Changed());
}

// ---- Doctor and practice numbers ----

TEST(KBVManager, DoctorNumbersGiveTheirGroup) {
    struct TFall {
        const char* LANR;
        // Expected from the last two characters: "12345678905" ends in 05 and gives
        // Augenheilkunde. An ending without a group, such as 00 or AB, gives FachgruppeUnbekannt.
        TFachgruppe Gruppe;
        // Expected from characters 8 and 9, which are "89" in "12345678905"; "12303" is too short
        // and gives an empty string. The characters are handed back unchecked, so "AB" comes out
        // as it stands. In a number of nine characters both look-ups read the same two.
        const char* Facharztgruppe;
    };
    const TFall faelle[] = {
        {"123456734", FachgruppeKinderarzt_Hausarzt, "34"},
        {"123456701", FachgruppeAllgemeinmediziner, "01"},
        {"123456799", FachgruppeFreien_Sonstige_Fachgruppen, "99"},
        {"123456770", FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen70, "70"},
        {"123456700", FachgruppeUnbekannt, "00"},
        {"1234567AB", FachgruppeUnbekannt, "AB"},
        {"", FachgruppeUnbekannt, ""},
        // The last two characters of any length; characters 8 and 9 for the doctor group.
        {"12303", FachgruppeHausarzt_Internist, ""},
        {"12345678905", FachgruppeAugenheilkunde, "89"},
    };
    for (const TFall& fall : faelle) {
        const QString lanr = QString::fromLatin1(fall.LANR);
        // Both look-ups are static, so this test needs no manager and no table.
        EXPECT_EQ(TKBVManager::LANRToFachgruppe(lanr), fall.Gruppe) << fall.LANR;
        EXPECT_EQ(TKBVFacharztgruppen::LANRToFacharztgruppe(lanr), QString::fromLatin1(fall.Facharztgruppe))
            << fall.LANR;
    }
}

TEST(KBVManager, PracticeNumbersGiveTheirDistrict) {
    const TKBVManager manager;
    const struct {
        const char* BSNR;
        // The first two characters of the number decide: 71 gives Bayern. Empty is expected for a
        // code without a name, such as 04, and for a number shorter than two characters.
        const char* Bezirk;
    } faelle[] = {
        {"711234500", "Bayern"},
        {"011234500", "Schleswig-Holstein"},
        {"981234500", "Sachsen"},
        {"081234500", "Göttingen"},
        {"041234500", ""},
        {"001234500", ""},
        {"991234500", ""},
        {"", ""},
        {"7", ""},
        {"811234500", "Frankfurt a. d. O."},
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(manager.BSNRToBezirksstelle(QString::fromLatin1(fall.BSNR)), QString::fromUtf8(fall.Bezirk))
            << fall.BSNR;
    // 78 named codes: the 100 two-digit codes less the 22 the table leaves without a name.
    int benannt = 0;
    // The number is padded to two digits, so 7 becomes "07"; a single character would find no
    // district, as the case "7" above shows. The two digits alone are enough for the look-up.
    for (int code = 0; code < 100; ++code)
        if (!manager.BSNRToBezirksstelle(QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'))).isEmpty())
            ++benannt;
    EXPECT_EQ(benannt, 78);
}

TEST(KBVManager, PublishesTheThreeTablesInOrder) {
    // The manager behind KBVManager() is used here, where the other tests build their own.
    TKBVManager& manager = KBVManager();
    const QMetaObject* meta = manager.metaObject();
    QStringList namen;
    // Starting at propertyOffset() leaves out what is inherited, such as objectName of QObject, so
    // that just the manager's own properties are compared.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        namen << QString::fromLatin1(meta->property(i).name());
    EXPECT_EQ(namen, (QStringList{QStringLiteral("KBVFachgruppen"), QStringLiteral("KBVFacharztgruppen"),
                                  QStringLiteral("KBVDerudiTypen")}));
    // As a child of the manager the table is deleted together with it, so a pointer to a table
    // must not be kept longer than its manager.
    EXPECT_EQ(manager.KBVFachgruppen()->parent(), &manager);
}

} // namespace
