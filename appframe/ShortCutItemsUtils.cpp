/*
 * Holds the program-wide shortcut table and finds its rows by text, by shortcut value or by GUID.
 * LoadShortCutTable hands LoadItemTable the table with two callbacks, one adding rows from the
 * additions file, one filling in defaults, for which FillShortCutTable can serve. Rows keep their
 * shortcut as text, which is converted anew at each lookup by value.
 */
#include "ShortCutItemsUtils.h"

#include "ItemTables.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"

#include <functional>

namespace korvanta {

namespace {
// constinit sets the slot up at compile time, so it does not depend on the order in which other
// globals are initialised.
constinit GlobalSlot<TShortCutItems> g_shortCutItems;
} // namespace

TShortCutItems& ShortCutItems() {
    return g_shortCutItems.Get();
}

// The item class given here is what allows Add and Items to cast without a check.
TShortCutItems::TShortCutItems(QObject* parent) : TIDCollection(TItemClass::Of<TShortCutItem>(), parent) {}

TShortCutItem* TShortCutItems::Add() {
    return static_cast<TShortCutItem*>(TIDCollection::Add());
}

TShortCutItem* TShortCutItems::Items(int Index) const {
    return static_cast<TShortCutItem*>(TIDCollection::Items(Index));
}

int TShortCutItems::IndexOfHotKey(const AnsiString& aHotKey) const {
    return IndexOfItemText(*this, std::mem_fn(&TShortCutItem::HotKey), aHotKey);
}

int TShortCutItems::IndexOfShortCut(TShortCut aShortCut) const {
    for (int i = 0; i < Count(); ++i) {
        if (TextToShortCut(Items(i)->HotKey().toQString()) == aShortCut)
            return i;
    }
    return -1;
}

TShortCut TShortCutItems::FindShortCutOverGUID(const AnsiString& aGUID) const {
    const int index = IndexOfGUID(aGUID);
    return index < 0 ? 0 : TextToShortCut(Items(index)->HotKey().toQString());
}

bool TShortCutItems::AddNewItemsFromFile(const QString& FileName) {
    return ApplyAdditionsFile(*this, FileName, [this](const QStringList& Fields) {
        const AnsiString guid(AdditionsField(Fields, 0));
        // A row already present wins over the file, so reading the same additions again adds
        // nothing; of two lines with one GUID the first counts.
        if (IndexOfGUID(guid) >= 0)
            return;
        TShortCutItem* item = Add();
        item->SetGUID(guid);
        item->SetHotKey(AnsiString(AdditionsField(Fields, 1)));
        item->SetDescription(AnsiString(AdditionsField(Fields, 2)));
    });
}

void LoadShortCutTable(const std::function<void()>& FillDefaults) {
    Logger().Write(QStringLiteral("ShortCuts werden geladen..."));
    TShortCutItems& items = ShortCutItems();
    LoadItemTable(
        items, MyAppSystemFolder, ShortCutsFileName,
        [&items] { items.AddNewItemsFromFile(MyAppSystemFolder + QStringLiteral("/AddShortCuts.Txt")); },
        FillDefaults);
}

void FillShortCutTable(std::span<const TDefaultShortCut> Rows) {
    TShortCutItems& items = ShortCutItems();
    items.Clear();
    // GUIDs are not compared here: one given twice in Rows makes two rows.
    for (const TDefaultShortCut& row : Rows) {
        TShortCutItem* item = items.Add();
        item->SetHotKey(AnsiString(row.HotKey));
        item->SetDescription(AnsiString(row.Description));
        item->SetGUID(AnsiString(row.GUID));
    }
}

} // namespace korvanta
