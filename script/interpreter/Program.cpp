/*
 * Creates, resets and checks script programs and holds the display texts of their event types. A
 * program owns its interpreter instance but only points at its editor and page, so letting go of
 * those never deletes them.
 */
#include "interpreter/Program.h"

#include "interpreter/InterPr.h"
#include "stream/TypeInfo.h"

namespace korvanta {

// Indexed by TComponentEventType, so the order must follow the enum: cetOnDblClick is 2 and finds
// "Beim Doppelklick". A missing text at the end would still compile and leave an empty entry.
const std::array<QStringView, ComponentEventTypeCount> ComponentEventTypeTexts = {
    u"",
    u"Beim Klick",
    u"Beim Doppelklick",
    u"Beim Ändern",
    u"Beim Drücken einer Taste",
    u"Beim Drücken eines Zeichens",
    u"Beim Loslassen einer Taste",
    u"Beim Drücken der Maus",
    u"Beim Bewegen der Maus",
    u"Beim Loslassen der Maus",
    u"Beim Fokusieren",
    u"Beim Defokusieren",
    u"Beim Schließen",
    u"Beim Ändern der Größe",
    u"Beim Aktivieren",
    u"Beim Deaktivieren",
    u"Vor dem Ändern der Größe",
    u"Beim Neuzeichnen",
    u"Beim Refreshen",
    u"Vor Öffnen des Fensters",
    u"Nach Öffnen des Fensters",
    u"Beim Schließen des Fensters",
    u"Nach dem Zeichnen",
    u"Beim Scrollen",
    u"Vor dem Zeichnen der Achsen",
    u"Vor dem Zeichnen der Serien",
    u"Beim Klick auf eine Achse",
    u"Beim Klick auf den Hintergrund",
    u"Beim Klick auf die Legende",
    u"Beim Klick auf eine Serie",
    u"Beim Anfordern einer Achsenbeschriftung",
    u"Beim Anfordern eines Legendetextes",
    u"Beim Anfordern einer neuen Achsenbeschriftung",
    u"Beim Rollen der Maus",
    u"Beim Anhaken",
    u"Beim Fokusieren einer Zeile",
    u"Vor dem Editieren einer Zelle",
    u"Beim Anzeigen des Hilfetextes einer Zelle",
    u"Beim Anzeigen des Symbols einer Zelle",
    u"Beim Anzeigen des Textes einer Zelle",
    u"Beim Ändern des Textes einer Zelle",
    u"Vor dem Erstellen einer neuen Zeile",
    u"Beim Erstellen einer neuen Zeile",
    u"Vor dem Erstellen einer neuen Spalte",
    u"Beim Erstellen einer neuen Spalte",
    u"Vor dem Löschen einer Zeile",
    u"Beim Löschen einer Zeile",
    u"Vor dem Löschen einer Spalte",
    u"Beim Löschen einer Spalte",
    u"Beim Öffnen einer DropDown-Liste",
    u"Beim Öffnen eines Kontextmenüs",
    u"Beim Klick auf einen Menüeintrag",
    u"Beim Auslösen einer Aktion",
    u"Beim Aktualisieren der Aktionen eines Berichts",
    u"Beim Auslösen des Zeitgebers",
};

TProgram::TProgram(QObject* Owner) : TStreamableClass(Owner) {}

// The instance goes before the QObject part, so nothing it frees can reach a half-destroyed program.
TProgram::~TProgram() {
    InterPr.reset();
}

TProgram* TProgram::ServiceCreate(QObject* Owner, TComponentEventType EventType, TNotifyEvent ChangeHandler) {
    auto* program = new TProgram(Owner);
    program->OnChange = std::move(ChangeHandler);
    program->ComponentEventType = EventType;
    return program;
}

// Walks the published properties of Owner itself and does not descend into the objects they hold.
// Source and instance of each program stay untouched.
void TProgram::NilProgramsPointer(const QObject& Owner) {
    for (const TPropInfo& info : GetStreamableProperties(Owner.metaObject())) {
        if (info.Kind != tkClass || info.ClassValue != TClassValue::Object)
            continue;
        // The cast gives null for an empty property or an object of another class, and both are
        // passed over.
        if (auto* program = qobject_cast<TProgram*>(GetObjectProp(&Owner, info))) {
            program->Editor = nullptr;
            program->TabSheet = nullptr;
        }
    }
}

// The null test comes first, so callers may pass a program that does not exist. A source of blanks
// alone counts as not empty.
bool TProgram::IsRunable(const TProgram* Program) {
    return Program && Program->Activate() && !Program->Source().isEmpty();
}

// Writes FSource directly because SetSource would notify. Activate, Hide, ShowError, the event
// type and the file name keep their values, so the object can take a new source and serve the same
// event.
void TProgram::Clear() {
    FSource.clear();
    FColumn = 0;
    FLine = 0;
    Editor = nullptr;
    TabSheet = nullptr;
    // Frees the instance together with its variables; pointers into its VariablenListe must not be
    // used after this.
    InterPr.reset();
    DebugInfos.Clear();
}

} // namespace korvanta
