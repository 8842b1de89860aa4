// The medical data-type catalogue: text conversions, relations and themes, look-ups, the value
// check and the catalogue file.

#include "exchange/MedicalDataTypeCatalog.h"
#include "FakeClock.h"
#include "TestHelpers.h"
#include "text/DateUtils.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The tests use the program-wide catalogue, as the display texts and theme look-ups do.
class MedicalCatalog : public ::testing::Test {
protected:
    // The catalogue outlives the fixture, so it is emptied before and after each test; types or
    // themes left behind would shift the counts and indexes that the next test expects.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        TMedicalDataTypeCatalog& catalog = MedicalDataTypeCatalog();
        catalog.MedicalDataTypeThemes()->Clear();
        catalog.MedicalDataTypes()->Clear();
        catalog.SetCatalogName("Medical Catalog");
        // Cleared last, so that a mark raised by the two clears or by the renaming above does not
        // reach the test.
        catalog.Changed = false;
    }
    TMedicalDataTypeCatalog& catalog = MedicalDataTypeCatalog();

    // The default id is the one a new type has anyway. The returned entry belongs to the
    // catalogue's list, so don't use the pointer once the entry is deleted or the list is cleared.
    TMedicalDataType* addType(const char* Name, const char* ObjectID = "0.0.0.0.0.0") {
        TMedicalDataType* type = catalog.MedicalDataTypes()->Add();
        type->SetName(Name);
        type->SetObjectID(ObjectID);
        return type;
    }
    // The list passed in decides the level: the catalogue's own list gives a top theme, another
    // theme's MedicalDataTypeThemes() gives a child of that theme.
    TMedicalDataTypeTheme* addTheme(TMedicalDataTypeThemes* Themes, const char* Name) {
        TMedicalDataTypeTheme* theme = Themes->Add();
        theme->SetThemeName(Name);
        return theme;
    }
};

TEST_F(MedicalCatalog, ANewDataTypeHasItsDefaults) {
    const TFakeClock clock;
    // The fake clock has to be in force before Add(), because the type takes its creation time
    // while it is being made.
    const ScopedClock scoped(clock);
    const TMedicalDataType* type = catalog.MedicalDataTypes()->Add();
    EXPECT_EQ(type->ObjectID(), AnsiString("0.0.0.0.0.0"));
    EXPECT_EQ(type->DataKind(), TMedicalDataType::DataKindAny);
    EXPECT_EQ(type->TrimMode(), TMedicalDataType::TrimModeNone);
    EXPECT_EQ(type->MinChars(), 0);
    EXPECT_EQ(type->MaxChars(), 0);
    EXPECT_DOUBLE_EQ(type->Created(), ToDateTime(clock.Now()));
    // This is asked of a new catalogue object: the fixture's one would prove nothing, since
    // reset() gives it this same name.
    EXPECT_EQ(TMedicalDataTypeCatalog().CatalogName(), AnsiString("Medical Catalog"));
}

// Both text look-ups ignore case and answer an unknown or empty text with the neutral value, any
// kind or no trimming, so a caller gets no error to handle.
TEST_F(MedicalCatalog, TextConversions) {
    EXPECT_EQ(TextToDataKind(QStringLiteral("ganzzahl")), TMedicalDataType::DataKindInteger);
    EXPECT_EQ(TextToDataKind(QStringLiteral("FLIEßKOMMAZAHL")), TMedicalDataType::DataKindFloat);
    EXPECT_EQ(TextToDataKind(QStringLiteral("Zahl")), TMedicalDataType::DataKindAny);
    EXPECT_EQ(DataKindToText(TMedicalDataType::DataKindBoolean), QStringLiteral("Wahrheitstyp"));
    EXPECT_EQ(DataKindItemsText(), QStringLiteral("Unbestimmt;Ganzzahl;Fließkommazahl;Text;Datum;Datum und "
                                                  "Uhrzeit;Uhrzeit;Wahrheitstyp"));
    EXPECT_EQ(TextToTrimMode(QStringLiteral("rechts stehende leerzeichen löschen")),
              TMedicalDataType::TrimModeRight);
    EXPECT_EQ(TextToTrimMode(QString()), TMedicalDataType::TrimModeNone);
    EXPECT_EQ(TrimModeToText(TMedicalDataType::TrimModeTotal),
              QStringLiteral("Beidseitig stehende Leerzeichen löschen"));
    // Three separators mean four entries, one for each trim mode: none, left, right and both
    // sides.
    EXPECT_EQ(TrimModeItemsText().count(u';'), 3);
}

// A relation stores the id of the other type, not a pointer to it. It therefore survives the
// deletion of that type and then shows as a question mark.
TEST_F(MedicalCatalog, RelationsAndThemesShowByName) {
    TMedicalDataType* type = addType("Blutdruck");
    TMedicalDataType* puls = addType("Puls");
    TMedicalDataType* gone = addType("Alt");
    EXPECT_EQ(type->DisplayRelations(QStringLiteral(",")), QString());
    type->AddRelation(puls);
    type->AddRelation(puls);
    type->AddRelation(nullptr);
    type->AddRelation(gone);
    // Index 2 is "Alt", the third type added. Its relation stays behind and points to nothing.
    catalog.MedicalDataTypes()->Delete(2);
    // Four calls leave two entries: the second "Puls" is a duplicate and the null adds nothing, so
    // "Puls" and the deleted "Alt" remain.
    EXPECT_EQ(type->RelationIDs()->Count(), 2);
    EXPECT_EQ(type->DisplayRelations(QStringLiteral(",")), QStringLiteral("Puls,?"));
    // No part of a two-character delimiter is left at the end here, unlike in the themes' text
    // further down.
    EXPECT_EQ(type->DisplayRelations(QStringLiteral("\r\n")), QStringLiteral("Puls\r\n?"));
    // One-sided.
    EXPECT_EQ(puls->DisplayRelations(QStringLiteral(",")), QString());
    // The id is passed in lower case and is still found: relation ids match in either case,
    // whereas theme ids compare exactly.
    EXPECT_EQ(type->RelationIDs()->IndexOfMedicalDataTypeID(AnsiString(puls->ID().toQString().toLower())), 0);
    type->DeleteRelation(puls);
    EXPECT_EQ(type->DisplayRelations(QStringLiteral(",")), QStringLiteral("?"));

    TMedicalDataTypeTheme* drugs = addTheme(catalog.MedicalDataTypeThemes(), "Medikamente");
    TMedicalDataTypeTheme* child = addTheme(drugs->MedicalDataTypeThemes(), "Blutdrucksenker");
    type->AddTheme(child);
    type->AddTheme(drugs);
    // The themes appear in the order in which they were added to the type, here the child before
    // its parent, and not in the order of the theme tree.
    EXPECT_EQ(type->DisplayThemes(QStringLiteral(";")), QStringLiteral("Blutdrucksenker;Medikamente"));
    // Only a last copy of the delimiter's first character is cut.
    EXPECT_EQ(type->DisplayThemes(QStringLiteral("; ")), QStringLiteral("Blutdrucksenker; Medikamente; "));
    type->DeleteTheme(child);
    EXPECT_EQ(type->DisplayThemes(QStringLiteral(";")), QStringLiteral("Medikamente"));
}

// Object ids need not be unique. The look-up answers with the first match in list order, and the
// count lets a caller find out whether other types share an id.
TEST_F(MedicalCatalog, LookUpsAndCounts) {
    TMedicalDataType* first = addType("Puls", "1.2.3.0.0.0");
    TMedicalDataType* second = addType("Puls 2", "1.2.3.0.0.0");
    addType("Gewicht", "9.9.9.9.9.9");
    first->SetObjectID("1.2.3.0.0.0");
    EXPECT_EQ(catalog.MedicalDataTypeOfObjectID("1.2.3.0.0.0"), first);
    EXPECT_EQ(catalog.MedicalDataTypeOfObjectID("7.7.7.7.7.7"), nullptr);
    // The second argument names the type to leave out, so of the two types with this id only the
    // other one counts. An id that belongs to no type leaves both in.
    EXPECT_EQ(catalog.CountOfObjectIDs("1.2.3.0.0.0", first->ID()), 1);
    EXPECT_EQ(catalog.CountOfObjectIDs("1.2.3.0.0.0", ""), 2);
    EXPECT_EQ(second->Name(), AnsiString("Puls 2"));

    TMedicalDataTypeTheme* a = addTheme(catalog.MedicalDataTypeThemes(), "A");
    addTheme(catalog.MedicalDataTypeThemes(), "B");
    addTheme(a->MedicalDataTypeThemes(), "A1");
    TMedicalDataTypeTheme* a2 = addTheme(a->MedicalDataTypeThemes(), "A2");
    addTheme(a->MedicalDataTypeThemes(), "A3");
    TMedicalDataTypeTheme* a21 = addTheme(a2->MedicalDataTypeThemes(), "A21");
    // The count takes in each level: A and B, then A1, A2 and A3 below A, then A21 below A2, which
    // makes six.
    EXPECT_EQ(catalog.MedicalDataTypeThemesCount(), 6);
    // Any theme list searches the whole tree; the id compares exactly.
    a21->SetID("abc");
    EXPECT_EQ(a->MedicalDataTypeThemes()->MedicalDataTypeThemeOfID("abc"), a21);
    EXPECT_EQ(catalog.MedicalDataTypeThemes()->MedicalDataTypeThemeOfID("ABC"), nullptr);
}

// A change travels from a nested entry up to the catalogue's own flag, and setting a value that is
// already there does not count as a change.
TEST_F(MedicalCatalog, AChangeDeepDownMarksTheCatalogue) {
    TMedicalDataType* type = addType("Puls");
    TMedicalDataTypeTheme* theme = addTheme(catalog.MedicalDataTypeThemes(), "A");
    TMedicalDataTypeTheme* child = addTheme(theme->MedicalDataTypeThemes(), "B");
    // Building the entries may have raised the mark already, so it is taken back before the calls
    // under test.
    catalog.Changed = false;
    type->SetMinChars(0);
    EXPECT_FALSE(catalog.Changed);
    child->SetExpanded(true);
    EXPECT_TRUE(catalog.Changed);
    // Cleared again, or the mark left by SetExpanded would hide a missing one from AddTheme.
    catalog.Changed = false;
    type->AddTheme(child);
    EXPECT_TRUE(catalog.Changed);
}

// One field text with the rules of its type and the expected outcome. Message and WriteBack are
// independent: a text can be refused and still be written back in its trimmed form.
struct MedicalCatalogCheckCase {
    const char* Text;
    TDataKind Kind;
    TTrimMode Trim;
    // The limits are texts read according to the kind: "1,6" with a decimal comma for a float, a
    // day number for a date, and plain text for a string, where "Abc" comes before "B".
    const char* MinValue;
    const char* MaxValue;
    int MinChars;
    bool FirstCharUpper;
    const char* Message;   // empty: valid
    const char* WriteBack; // null: the field keeps its text
};

TEST(MedicalValueCheck, CasesInGermanSettings) {
    using T = TMedicalDataType;
    // Trimming comes first: "  12" becomes 12, which is below 20, and the field keeps its spaces,
    // while "  25" passes and is written back as "25". The length is checked on the trimmed text
    // and before the limits: "ab" with a minimum of 3 characters reports the length, not the limit
    // "zz". Day 43890 is 29.02.2020, so the 28th is too small and 01.03. passes. An empty number
    // field is valid unless a minimum length is set.
    const MedicalCatalogCheckCase cases[] = {
        {"  12", T::DataKindInteger, T::TrimModeLeft, "20", "", 0, false, "Wert zu klein(20)!", nullptr},
        {"  25", T::DataKindInteger, T::TrimModeLeft, "20", "", 0, false, "", "25"},
        {"1,5", T::DataKindInteger, T::TrimModeNone, "", "", 0, false, "", nullptr},
        {"12a", T::DataKindInteger, T::TrimModeNone, "", "", 0, false, "Nicht erlaubte Zeichen!", nullptr},
        {"1,5", T::DataKindFloat, T::TrimModeNone, "1,6", "", 0, false, "Wert zu klein(1,6)!", nullptr},
        {"9", T::DataKindFloat, T::TrimModeNone, "", "8,5", 0, false, "Wert zu groß(8,5)!", nullptr},
        {"31.02.2020", T::DataKindDate, T::TrimModeNone, "", "", 0, false, "Nicht erlaubte Zeichen!",
         nullptr},
        {"28.02.2020", T::DataKindDate, T::TrimModeNone, "43890", "", 0, false, "Wert zu klein(43890)!",
         nullptr},
        {"01.03.2020", T::DataKindDate, T::TrimModeNone, "43890", "", 0, false, "", nullptr},
        {"ab", T::DataKindString, T::TrimModeNone, "", "", 0, true, "", "Ab"},
        {"äb", T::DataKindString, T::TrimModeNone, "", "", 0, true, "", nullptr},
        {"Abc", T::DataKindString, T::TrimModeNone, "B", "", 0, false, "Wert zu klein(B)!", nullptr},
        {"x  ", T::DataKindAny, T::TrimModeRight, "", "", 3, false, "Zu wenig Zeichen(3)!", "x"},
        {" x ", T::DataKindAny, T::TrimModeTotal, "", "", 0, true, "", "X"},
        {"ab", T::DataKindAny, T::TrimModeNone, "zz", "", 3, false, "Zu wenig Zeichen(3)!", nullptr},
        {"", T::DataKindInteger, T::TrimModeNone, "", "", 3, false, "Zu wenig Zeichen(3)!", nullptr},
        {"", T::DataKindInteger, T::TrimModeNone, "", "", 0, false, "", nullptr},
        // Any kind takes no part in the limits.
        {"5", T::DataKindAny, T::TrimModeNone, "20", "", 0, false, "", nullptr},
        {"3", T::DataKindBoolean, T::TrimModeNone, "", "1", 0, false, "Wert zu groß(1)!", nullptr},
    };
    for (const MedicalCatalogCheckCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // A new type for each case, so that no rule of the previous case stays in force.
        TMedicalDataType type;
        type.SetDataKind(c.Kind);
        type.SetTrimMode(c.Trim);
        type.SetMinValue(c.MinValue);
        type.SetMaxValue(c.MaxValue);
        type.SetMinChars(c.MinChars);
        type.SetFirstCharUpperCase(c.FirstCharUpper);
        // The texts go through fromUtf8 because some of them contain umlauts or a sharp s.
        const TMedicalValueCheck check = CheckMedicalValue(&type, QString::fromUtf8(c.Text));
        EXPECT_EQ(check.Message, QString::fromUtf8(c.Message));
        EXPECT_EQ(check.WriteBack, c.WriteBack != nullptr);
        // Text is compared only when a write-back is expected; otherwise the flag alone is
        // checked.
        if (c.WriteBack) {
            EXPECT_EQ(check.Text, QString::fromUtf8(c.WriteBack));
        }
    }
    // Without a type there are no rules, so each text passes.
    EXPECT_TRUE(CheckMedicalValue(nullptr, QStringLiteral("x")).IsValid());
}

// Ids, GUIDs and the creation date are set by hand, because generated values would differ from run
// to run and the bytes could not be compared with a stored file.
TEST_F(MedicalCatalog, GoldenBytesLoadBackEqual) {
    catalog.SetCatalogName("K");
    TMedicalDataType* type = addType("Puls", "1.2.3.4.5.6");
    type->SetGUID("G1");
    // Set before AddRelation below, because the relation takes over the id that the type has at
    // the time of the call. The themes get their ids before AddTheme for the same reason.
    type->SetID("D1");
    type->SetMinValue("20");
    type->SetMaxChars(3);
    type->SetTrimMode(TMedicalDataType::TrimModeLeft);
    type->SetDataKind(TMedicalDataType::DataKindInteger);
    type->SetMandatoryField(true);
    type->SetCreated(D(2024, 3, 2));
    // The type is related to itself, which puts a relation entry into the file without needing a
    // second type.
    type->AddRelation(type);
    // The entry has a GUID and an id of its own, apart from the id it refers to, and these must be
    // fixed as well.
    type->RelationIDs()->GetItem(0)->SetGUID("R1");
    type->RelationIDs()->GetItem(0)->SetID("R1");
    TMedicalDataTypeTheme* drugs = addTheme(catalog.MedicalDataTypeThemes(), "Medikamente");
    drugs->SetGUID("GT1");
    drugs->SetID("T1");
    drugs->SetExpanded(true);
    TMedicalDataTypeTheme* billing = addTheme(catalog.MedicalDataTypeThemes(), "Abrechnung");
    billing->SetGUID("GT2");
    billing->SetID("T2");
    type->AddTheme(drugs);
    type->MedicalDataTypeThemeIDs()->GetItem(0)->SetGUID("M1");
    type->MedicalDataTypeThemeIDs()->GetItem(0)->SetID("M1");

    const QByteArray golden =
        ReadHexFile(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("MedicalDataTypeCatalog.hex")));
    // Compared as spaced hex text, so that a failure shows the bytes that differ.
    EXPECT_EQ(catalog.SaveToString().bytes().toHex(' '), golden.toHex(' '));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("MedicalDataTypeCatalog.Bin"));
    ASSERT_TRUE(catalog.SaveToFile(file));
    // A catalogue of its own: loading into the program-wide one could not show whether the values
    // came from the file.
    TMedicalDataTypeCatalog loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.SaveToString(), catalog.SaveToString());
    EXPECT_EQ(loaded.MedicalDataTypes()->GetItem(0)->DataKind(), TMedicalDataType::DataKindInteger);
    EXPECT_EQ(loaded.MedicalDataTypeThemes()->GetItem(0)->ThemeName(), AnsiString("Medikamente"));
}

TEST_F(MedicalCatalog, StartUpLoadAppliesItsDefaults) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("MedicalDataTypeCatalog.Bin"));
    // Takes away the name that reset() gave, so the German name expected below can only come from
    // the load. The file does not exist yet in the new folder.
    catalog.SetCatalogName("");
    LoadMedicalDataTypeCatalog(file);
    EXPECT_EQ(catalog.CatalogName(), AnsiString(QStringLiteral("Medizinischer Datentyp-Katalog")));
    // An ASSERT, because the next lines read both themes by index.
    ASSERT_EQ(catalog.MedicalDataTypeThemes()->Count(), 2);
    EXPECT_EQ(catalog.MedicalDataTypeThemes()->GetItem(0)->ThemeName(), AnsiString("Medikamente"));
    EXPECT_EQ(catalog.MedicalDataTypeThemes()->GetItem(1)->ThemeName(), AnsiString("Abrechnung"));

    // A stored catalogue keeps its name and themes.
    catalog.SetCatalogName("Eigener Katalog");
    // One theme is left, a number that differs from the two defaults, so a load that applied them
    // again would be noticed.
    catalog.MedicalDataTypeThemes()->Delete(1);
    ASSERT_TRUE(catalog.SaveToFile(file));
    // The catalogue is emptied between saving and loading, so what is found afterwards has come
    // from the file.
    reset();
    LoadMedicalDataTypeCatalog(file);
    EXPECT_EQ(catalog.CatalogName(), AnsiString("Eigener Katalog"));
    EXPECT_EQ(catalog.MedicalDataTypeThemes()->Count(), 1);
}

} // namespace
