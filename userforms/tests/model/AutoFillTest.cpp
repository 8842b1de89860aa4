// The auto-fill setting: its stored form with the program inside, the program's edits marking the
// setting, copying, and the tables of the building blocks.

#include "model/AutoFill.h"

#include <gtest/gtest.h>

#include <set>

using namespace korvanta;

namespace {

// The setting is a child of the holder and the program a child of the setting, so destroying the
// holder frees all three. The new program's source is empty, and it does not count as runnable.
TEST(AutoFill, ANewSettingRunsAutomaticallyAndHasAnEmptyProgramOfItsOwn) {
    QObject holder;
    auto* autoFill = new TAutoFill(&holder);
    EXPECT_EQ(autoFill->parent(), &holder);
    EXPECT_TRUE(autoFill->AutoCalc());
    ASSERT_NE(autoFill->aProgram(), nullptr);
    EXPECT_EQ(autoFill->aProgram()->parent(), autoFill);
    EXPECT_TRUE(autoFill->GetSourceIsNotNil().isEmpty());
    EXPECT_FALSE(TProgram::IsRunable(autoFill->aProgram()));
}

TEST(AutoFill, StoresAutoCalcThenItsProgram) {
    TAutoFill autoFill;
    autoFill.SetAutoCalc(false);
    autoFill.aProgram()->SetSource(QStringLiteral("a"));
    // Numbers are stored as four bytes, lowest first, so 2e000000 is 46, the length of the whole
    // stream. The program's block starts at byte 12 and holds the same 46: it is an end position
    // counted from the start of the stream, not a length, which would be 34. The source is its
    // character count followed by two bytes per character.
    const QByteArray expected = QByteArray::fromHex("2e000000"     // the block ends at 46
                                                    "00000000"     // Integer1
                                                    "00000000"     // AutoCalc
                                                    "2e000000"     // the program's block ends there too
                                                    "00000000"     // its Integer1
                                                    "010000006100" // Source "a"
                                                    "00000000"     // Column
                                                    "00000000"     // Line
                                                    "01000000"     // Activate
                                                    "01000000"     // ShowError
                                                    "00000000");   // Hide
    EXPECT_EQ(autoFill.SaveToString().bytes().toHex(), expected.toHex());

    // Reads the expected bytes and not the saved string, so loading is checked against the fixed
    // format even if saving and loading were to change together.
    TAutoFill read;
    ASSERT_TRUE(read.LoadFromString(AnsiString::fromBytes(expected)));
    EXPECT_FALSE(read.AutoCalc());
    EXPECT_EQ(read.GetSourceIsNotNil(), QStringLiteral("a"));
}

TEST(AutoFill, AnEditedSourceMarksTheSettingAndReachesItsOwner) {
    TAutoFill autoFill;
    QObject* told = nullptr;
    autoFill.OnChange = [&](QObject* Sender) { told = Sender; };
    // The edit is made on the program, but the setting is marked and OnChange names the setting as
    // its sender, so an owner needs to listen to the setting only.
    autoFill.aProgram()->SetSource(QStringLiteral("x = 1"));
    EXPECT_TRUE(autoFill.Changed);
    EXPECT_EQ(told, &autoFill);

    autoFill.Changed = false;
    told = nullptr;
    // The line is stored with the program but is no change to its source, so moving it neither
    // marks the setting nor tells the owner.
    autoFill.aProgram()->SetLine(3);
    EXPECT_FALSE(autoFill.Changed);
    EXPECT_EQ(told, nullptr);
}

// The form window edits a setting and puts a copy back when the dialog is cancelled.
TEST(AutoFill, AssignCopiesTheWholeSetting) {
    TAutoFill original;
    original.SetAutoCalc(false);
    original.aProgram()->SetSource(QStringLiteral("x = 1"));
    original.aProgram()->SetActivate(false);
    TAutoFill copy;
    copy.Assign(&original);
    EXPECT_FALSE(copy.AutoCalc());
    EXPECT_EQ(copy.aProgram()->Source(), QStringLiteral("x = 1"));
    EXPECT_FALSE(copy.aProgram()->Activate());
    // Assign copies the contents into the copy's own program and does not share the pointer. Later
    // edits of the original therefore cannot reach the copy that is kept for cancelling.
    EXPECT_NE(copy.aProgram(), original.aProgram());
}

TEST(AutoFill, OnlyTheBlocksWithAHintHaveOne) {
    const struct {
        TAutoFillFunction function;
        const char* hint;
    } rows[] = {
        {affNone, "Keine Funktion"},
        {affManuell, "Eigene Funktion implementieren"},
        {affText, "Eigenen Text hinzufügen"},
        {affCR, "Zeilenumbruch für mehrzeilige Komponenten hinzufügen"},
        {affBuchungsFilter, "Summe eines Buchungsfilters hinzufügen"},
        {affBuchungsFilterManuell, "Summe eines manuellen Buchungsfilters hinzufügen"},
        {affBuchungsFilterManuellRange, "Wertepaare eines manuellen Buchungsfilters hinzufügen"},
        {affBuchungsFilterManuellCount, "Anzahl Buchungen eines manuellen Buchungsfilters hinzufügen"},
        {affKontostand, "Kontostand eines Kontos hinzufügen"},
        {affKontostandChilds, "Kontostand der Unterkonten eines Kontos hinzufügen"},
        {affKontostandTotal, "Kontostand plus Kontostand der Unterkonten eines Kontos hinzufügen"},
        {affKontostandAm, "Kontostand eines Kontos zu einem bestimmten Zeitpunkt hinzufügen"},
        {affKontoNamen, "Kontonamen des Kassenbuchs"},
        {affErstellungsDatum, "Erstellungsdatum des Berichts hinzufügen"},
        {affBerichtName, "Name des Berichts hinzufügen"},
        {affKassenbuchName, "Name des Kassenbuchs hinzufügen"},
        {affKassenbuchNameKurz, "Name des Kassenbuchs ohne Pfad und Dateiendung hinzufügen"},
        {affUser, "Name des angemeldeten Benutzer hinzufügen"},
        {affDatumKurz, "Aktuelles Datum in Kurzform hinzufügen"},
        {affDatumLang, "Aktuelles Datum in Langform hinzufügen"},
        {affDatumZeit, "Aktuelles Datum mit Uhrzeit hinzufügen"},
        {affZeitKurz, "Aktuelle Zeit in Kurzform hinzufügen"},
        {affZeitLang, "Aktuelle Zeit in Langform hinzufügen"},
        {affModulFunction, "Modulfunktion hinzufügen"},
    };
    // Collects the functions that have a row above, so that the loop below can walk every other
    // value up to AutoFillFunctionCount and require an empty hint. A new function with a hint
    // fails there until it gets its row.
    std::set<int> withHint;
    for (const auto& row : rows) {
        EXPECT_EQ(TAutoFill::HintText(row.function), QString::fromUtf8(row.hint)) << row.function;
        withHint.insert(row.function);
    }
    // affDummy, affBudget, the address blocks and the rest say nothing.
    for (int function = 0; function < AutoFillFunctionCount; ++function) {
        if (!withHint.count(function)) {
            EXPECT_EQ(TAutoFill::HintText(TAutoFillFunction(function)), QString()) << function;
        }
    }
    // A set drops duplicates, so a function listed twice by mistake would bring the size below the
    // 24 rows.
    EXPECT_EQ(withHint.size(), 24u);
}

TEST(AutoFill, TablesOfTheEditingDialog) {
    // The caption table is indexed by the function's value, so an entry added to or removed from
    // one and not the other shifts the captions behind it. The fixed count and the samples below,
    // taken from different places, make such a shift visible.
    EXPECT_EQ(AutoFillFunctionCount, 86);
    const struct {
        TAutoFillFunction function;
        const char* caption;
    } captions[] = {
        {affDummy, "Dummy"},
        {affKontostandAm, "Kontostand am..."},
        {affZugehoerigkeit, "Zugehörigkeit"},
        {affKoerpergroesse, "Körpergroesse"},
        {affErstellt, "Erstellungsdatum"},
        {affModulFunction, "Modulfunktion"},
    };
    for (const auto& row : captions)
        EXPECT_EQ(AutoFillFunctionCaptions[std::size_t(row.function)], QString::fromUtf8(row.caption));
    // The first operator has no sign, so an index of 0 yields an empty text.
    EXPECT_EQ(AutoFillOperatorSigns[0], QString());
    EXPECT_EQ(AutoFillOperatorSigns[4], QStringLiteral("/"));
    // Only index 0 and index 9 are checked, which pins the position of these two captions and so
    // the order of the groups between them in number, though not in wording.
    EXPECT_EQ(AutoFillGroupCaptions[0], QStringLiteral("Manuell"));
    EXPECT_EQ(AutoFillGroupCaptions[9], QStringLiteral("Kassenbuch-Modulfunktionen"));
}

} // namespace
