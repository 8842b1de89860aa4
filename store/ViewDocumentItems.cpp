/*
 * Keeps the four document lists and the patient search table as one program-wide group behind
 * accessor functions. Whichever accessor is called first builds the whole group through g_lists,
 * and later calls return references to the same objects, so a change made by one caller is seen by
 * the others.
 */
#include "ViewDocumentItems.h"

#include "runtime/Globals.h"

namespace korvanta {

TViewDocumentItems::TViewDocumentItems(QObject* AOwner)
    : TIDCollection(TItemClass::Of<TViewDocumentItem>(), AOwner) {}

TViewDocumentItem* TViewDocumentItems::Add() {
    return static_cast<TViewDocumentItem*>(TIDCollection::Add());
}

TViewDocumentItem* TViewDocumentItems::GetItem(int Index) const {
    return static_cast<TViewDocumentItem*>(TIDCollection::Items(Index));
}

void LayoutPatientBinaryGrid(TBinaryGrid& Grid) {
    struct Column {
        const char* name;
        TBinaryValueType type;
        bool visible;
        bool drawImageIndex;
        int width;
        TBinaryColumn::TAlignment alignment;
    };
    constexpr auto left = TBinaryColumn::taLeftJustify;
    constexpr auto right = TBinaryColumn::taRightJustify;
    static const Column columns[] = {
        {"Nachname", BinaryValueTypeString, true, true, 120, left},
        {"Vorname", BinaryValueTypeString, true, true, 100, left},
        {"Geb.-Datum", BinaryValueTypeDate, true, false, 100, left},
        {"PatNr", BinaryValueTypeString, true, false, 90, left},
        {"eGK", BinaryValueTypeString, true, false, 90, left},
        {"DBInc", BinaryValueTypeInteger, false, false, 300, left},
        {"KorvantaID", BinaryValueTypeString, false, false, 300, left},
        {"Object", BinaryValueTypeInteger, false, false, 10, right},
        {"ImageIndex", BinaryValueTypeInteger, false, false, 50, right},
        {"ID", BinaryValueTypeString, false, false, 50, left},
    };
    // Without this a second call would append the ten columns again.
    Grid.BinaryColumns()->Clear();
    for (const Column& c : columns)
        Grid.BinaryColumns()->AddObject(c.name, c.type, c.alignment, c.width, c.drawImageIndex, c.visible, 0);
    // Positions in the table above: 0 is "Nachname", 1 is "Vorname". A column inserted in front
    // shifts them, and both strings here must follow.
    Grid.SetSearchColumns("0;1");
    Grid.SetConcatColumns("0;1;2;3;4");
}

namespace {

// The unit's program-wide objects, created together in the original's order.
struct TViewDocumentLists {
    // The constructor body runs after the members are built, so PatientGrid already exists
    // although it is declared last.
    TViewDocumentLists() { LayoutPatientBinaryGrid(PatientGrid); }
    TViewDocumentItems Importierte;
    TViewDocumentItems Offene;
    TViewDocumentItems Gesichtete;
    TViewDocumentItems Versendete;
    TBinaryGrid PatientGrid;
};

// constinit rules out run-time initialization of the slot itself, so using it does not depend on
// the order in which units are initialized.
constinit GlobalSlot<TViewDocumentLists> g_lists;

} // namespace

TViewDocumentItems& ImportierteDokumente() {
    return g_lists.Get().Importierte;
}

TViewDocumentItems& OffeneDokumente() {
    return g_lists.Get().Offene;
}

TViewDocumentItems& GesichteteDokumente() {
    return g_lists.Get().Gesichtete;
}

TViewDocumentItems& VersendeteDokumente() {
    return g_lists.Get().Versendete;
}

TBinaryGrid& PatientBinaryGrid() {
    return g_lists.Get().PatientGrid;
}

} // namespace korvanta
