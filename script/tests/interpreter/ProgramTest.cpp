// The program object: its stored form without the run-time parts, the rule by which a program may
// run, the programs holders make, Clear, and the display texts of the event types.

#include "interpreter/Program.h"
#include "interpreter/InterPr.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <tuple>

using namespace korvanta;

namespace {

// Editor, TabSheet and DebugInfos are filled before saving, so their absence from the expected
// bytes shows that the stream leaves them out. A program read back has an empty debug list, Parsed
// false and no editor.
TEST(ScriptProgram, StoresItsPropertiesInOrderAndNothingOfItsRunTimeParts) {
    TProgram program;
    EXPECT_TRUE(program.Activate());
    EXPECT_TRUE(program.ShowError());
    EXPECT_FALSE(program.Hide());
    program.SetSource(QStringLiteral("ab"));
    program.SetColumn(3);
    program.SetLine(4);
    program.SetHide(true);
    QObject editor;
    program.Editor = &editor;
    program.TabSheet = &editor;
    TDebugInfo* entry = program.DebugInfos.Add();
    entry->Name = QStringLiteral("ab");
    entry->ParameterListe.Add()->Name = QStringLiteral("x");
    program.DebugInfos.Parsed = true;
    // Numbers are stored little-endian in four bytes, the Booleans too. The first one counts the
    // whole block including itself: 4 for the length, 4 for Integer1, 8 for Source and five times
    // 4 for the rest, 36 in all. Source is a count of characters followed by UTF-16 units, so "ab"
    // is 2, then 61 00 and 62 00.
    const QByteArray expected = QByteArray::fromHex("24000000" // the block ends at 36
                                                    "00000000" // Integer1
                                                    "02000000610062"
                                                    "00"         // Source "ab"
                                                    "03000000"   // Column
                                                    "04000000"   // Line
                                                    "01000000"   // Activate
                                                    "01000000"   // ShowError
                                                    "01000000"); // Hide
    EXPECT_EQ(program.SaveToString().bytes().toHex(), expected.toHex());

    TProgram read;
    // Loads the fixed bytes and not the output of SaveToString, so writing and reading are each
    // held to the format and two matching mistakes cannot cancel out.
    ASSERT_TRUE(read.LoadFromString(AnsiString::fromBytes(expected)));
    EXPECT_EQ(read.Source(), QStringLiteral("ab"));
    EXPECT_EQ(std::make_tuple(read.Column(), read.Line()), std::make_tuple(3, 4));
    EXPECT_TRUE(read.Hide());
    EXPECT_EQ(read.DebugInfos.Count(), 0);
    EXPECT_FALSE(read.DebugInfos.Parsed);
    EXPECT_EQ(read.Editor, nullptr);
}

TEST(ScriptProgram, OnlyTheSourceActivateAndHideTellTheOwner) {
    TStreamableClass owner;
    // The handler passed in forwards to owner.OnChanged, which is how an edit reaches
    // owner.Changed. The owner becomes the QObject parent and deletes the program, so the test
    // must not delete this pointer.
    TProgram* program =
        TProgram::ServiceCreate(&owner, cetOnKeyPress, [&](QObject* Sender) { owner.OnChanged(Sender); });
    EXPECT_EQ(program->parent(), &owner);
    EXPECT_EQ(program->ComponentEventType, cetOnKeyPress);
    program->SetColumn(1);
    program->SetLine(1);
    // ShowError starts as true, so this is a real change that still marks neither the program nor
    // the owner.
    program->SetShowError(false);
    EXPECT_FALSE(owner.Changed);
    EXPECT_FALSE(program->Changed);
    // Activate starts as true and Hide as false, so these edits really change something. The
    // owner's flag is lowered before each edit, so an earlier one cannot answer for a later one.
    for (const auto& edit : std::initializer_list<std::function<void()>>{
             [&] { program->SetSource(QStringLiteral("x")); }, [&] { program->SetActivate(false); },
             [&] { program->SetHide(true); }}) {
        owner.Changed = false;
        edit();
        EXPECT_TRUE(owner.Changed);
    }
}

TEST(ScriptProgram, RunsOnlyWhenActivatedWithASource) {
    // The first three rows each lack one condition or more, the last meets them all. Where given
    // is false, IsRunable receives a null pointer and has to answer false.
    const struct {
        bool given;
        bool activate;
        const char* source;
        bool runable;
    } rows[] = {
        {false, true, "", false},
        {true, false, "x = 1", false},
        {true, true, "", false},
        {true, true, "x = 1", true},
    };
    for (const auto& row : rows) {
        TProgram program;
        program.SetActivate(row.activate);
        program.SetSource(QString::fromLatin1(row.source));
        EXPECT_EQ(TProgram::IsRunable(row.given ? &program : nullptr), row.runable)
            << row.given << row.activate << row.source;
    }
}

TEST(ScriptProgram, ClearEmptiesTheSourceAndForgetsWhatShowsAndRunsIt) {
    TProgram program;
    program.SetSource(QStringLiteral("x = 1"));
    program.SetColumn(5);
    program.SetLine(2);
    program.DebugInfos.Add()->Name = QStringLiteral("x");
    program.DebugInfos.Parsed = true;
    QObject editor;
    program.Editor = &editor;
    program.TabSheet = &editor;
    // This interpreter is built from the current source. Clear has to drop it, or the program
    // would keep one made from text it no longer holds.
    program.InterPr = InterPrCreate(program.Source(), nullptr);
    // The flag is lowered and the handler attached only after the set-up edits, so whatever they
    // show later comes from Clear alone.
    program.Changed = false;
    bool told = false;
    program.OnChange = [&](QObject*) { told = true; };

    program.Clear();

    EXPECT_TRUE(program.Source().isEmpty());
    EXPECT_EQ(std::make_tuple(program.Column(), program.Line()), std::make_tuple(0, 0));
    EXPECT_EQ(program.DebugInfos.Count(), 0);
    EXPECT_FALSE(program.DebugInfos.Parsed);
    EXPECT_EQ(program.Editor, nullptr);
    EXPECT_EQ(program.TabSheet, nullptr);
    EXPECT_EQ(program.InterPr, nullptr);
    // Clear leaves Activate on; the program still cannot run, because IsRunable also demands a
    // source.
    EXPECT_TRUE(program.Activate());
    // Unlike SetSource, Clear empties the text without a notification, so a caller whose owner has
    // to know must tell it separately.
    EXPECT_FALSE(program.Changed);
    EXPECT_FALSE(told);
}

// The editor and page are watched references: a page that goes leaves none behind.
TEST(ScriptProgram, ForgetsAnEditorThatGoes) {
    TProgram program;
    {
        QObject editor;
        program.Editor = &editor;
    }
    EXPECT_EQ(program.Editor, nullptr);
}

TEST(ScriptProgram, EventTypesShowTheProgramCentresTexts) {
    // The position in this table is the number of the event type, so the order is part of the
    // check. Type 0 has an empty text.
    const char* const expected[] = {
        "",
        "Beim Klick",
        "Beim Doppelklick",
        "Beim Ändern",
        "Beim Drücken einer Taste",
        "Beim Drücken eines Zeichens",
        "Beim Loslassen einer Taste",
        "Beim Drücken der Maus",
        "Beim Bewegen der Maus",
        "Beim Loslassen der Maus",
        "Beim Fokusieren",
        "Beim Defokusieren",
        "Beim Schließen",
        "Beim Ändern der Größe",
        "Beim Aktivieren",
        "Beim Deaktivieren",
        "Vor dem Ändern der Größe",
        "Beim Neuzeichnen",
        "Beim Refreshen",
        "Vor Öffnen des Fensters",
        "Nach Öffnen des Fensters",
        "Beim Schließen des Fensters",
        "Nach dem Zeichnen",
        "Beim Scrollen",
        "Vor dem Zeichnen der Achsen",
        "Vor dem Zeichnen der Serien",
        "Beim Klick auf eine Achse",
        "Beim Klick auf den Hintergrund",
        "Beim Klick auf die Legende",
        "Beim Klick auf eine Serie",
        "Beim Anfordern einer Achsenbeschriftung",
        "Beim Anfordern eines Legendetextes",
        "Beim Anfordern einer neuen Achsenbeschriftung",
        "Beim Rollen der Maus",
        "Beim Anhaken",
        "Beim Fokusieren einer Zeile",
        "Vor dem Editieren einer Zelle",
        "Beim Anzeigen des Hilfetextes einer Zelle",
        "Beim Anzeigen des Symbols einer Zelle",
        "Beim Anzeigen des Textes einer Zelle",
        "Beim Ändern des Textes einer Zelle",
        "Vor dem Erstellen einer neuen Zeile",
        "Beim Erstellen einer neuen Zeile",
        "Vor dem Erstellen einer neuen Spalte",
        "Beim Erstellen einer neuen Spalte",
        "Vor dem Löschen einer Zeile",
        "Beim Löschen einer Zeile",
        "Vor dem Löschen einer Spalte",
        "Beim Löschen einer Spalte",
        "Beim Öffnen einer DropDown-Liste",
        "Beim Öffnen eines Kontextmenüs",
        "Beim Klick auf einen Menüeintrag",
        "Beim Auslösen einer Aktion",
        "Beim Aktualisieren der Aktionen eines Berichts",
        "Beim Auslösen des Zeitgebers",
    };
    // Stops the test on different lengths, since the loop reads both tables at the same index.
    ASSERT_EQ(std::size(expected), ComponentEventTypeTexts.size());
    for (int i = 0; i < ComponentEventTypeCount; ++i)
        EXPECT_EQ(ComponentEventTypeTexts[std::size_t(i)], QString::fromUtf8(expected[i])) << i;
    // Pins the number of event types: a new one fails here until its text is in the table and this
    // number is raised.
    EXPECT_EQ(ComponentEventTypeCount, 55);
}

} // namespace
