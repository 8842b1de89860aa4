#pragma once

#include "core/Keys.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <functional>
#include <span>

// The table of global shortcuts ("ShortCutsPro.Bin"): each row a shortcut text of the German form
// ("Strg+Y") with a description, identified by its GUID. Action items and menu entries name their
// shortcut by such a GUID.
namespace korvanta {

// Stored after the identified item's properties: HotKey, Description.
class TShortCutItem : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString HotKey READ HotKey WRITE SetHotKey)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)

public:
    using TIDCollectionItem::TIDCollectionItem;

    AnsiString HotKey() const { return FHotKey; }
    void SetHotKey(const AnsiString& Value) { SetField(FHotKey, Value); }
    AnsiString Description() const { return FDescription; }
    void SetDescription(const AnsiString& Value) { SetField(FDescription, Value); }

private:
    AnsiString FHotKey;
    AnsiString FDescription;
};

class TShortCutItems : public TIDCollection {
    Q_OBJECT

public:
    explicit TShortCutItems(QObject* parent = nullptr);

    TShortCutItem* Add() override;
    TShortCutItem* Items(int Index) const;

    // The first item whose HotKey equals aHotKey without regard to case; -1 if none.
    int IndexOfHotKey(const AnsiString& aHotKey) const;
    // The first item whose HotKey converts to aShortCut; -1 if none.
    int IndexOfShortCut(TShortCut aShortCut) const;
    // The converted HotKey of the item with that GUID (without regard to case); 0 if none.
    TShortCut FindShortCutOverGUID(const AnsiString& aGUID) const;
    // Lines "GUID|HotKey|Description": a GUID not yet in the table appends a row, any other line is
    // passed over. See ApplyAdditionsFile (ItemTables.h) for the frame.
    bool AddNewItemsFromFile(const QString& FileName);
};

// The program-wide table; empty until its window loads it.
TShortCutItems& ShortCutItems();

// What the client's and the viewer's view managers share.

// A built-in shortcut row.
struct TDefaultShortCut {
    const char* GUID;
    const char* HotKey;
    const char* Description;
};

// Loads ShortCutItems() ("ShortCutsPro.Bin" with "AddShortCuts.Txt") from the System folder;
// FillDefaults fills the table when no stored file is read (LoadItemTable).
void LoadShortCutTable(const std::function<void()>& FillDefaults);
// Empty the table and add the rows in order.
void FillShortCutTable(std::span<const TDefaultShortCut> Rows);

} // namespace korvanta
