#pragma once

#include "stream/IDCollection.h"
#include "text/AnsiString.h"

namespace korvanta {

class TColorGroup;
class TColorGroups;
class TColorItems;

// One saved colour of the colour dialog (red in the low byte). Stored after the identified item's
// properties: Color, Description, Used. memColor and memLastProzent are the dialog's working
// values and are not stored.
class TColorItem : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    Q_PROPERTY(int Used READ Used WRITE SetUsed)

public:
    using TIDCollectionItem::TIDCollectionItem;

    // The list holding the colour, when it is a TColorItems.
    TColorItems* Parent() const;

    int Color() const { return FColor; }
    void SetColor(int Value) { SetField(FColor, Value); }
    AnsiString Description() const { return FDescription; }
    void SetDescription(const AnsiString& Value) { SetField(FDescription, Value); }
    int Used() const { return FUsed; }
    void SetUsed(int Value) { SetField(FUsed, Value); }

    // The colour the lighter and darker steps start from, and how far the colour is from it (%).
    int memColor = 0;
    int memLastProzent = 0;

private:
    int FColor = 0;
    AnsiString FDescription;
    int FUsed = 0;
};

// The colours of one group, in list order.
class TColorItems : public TIDCollection {
    Q_OBJECT

public:
    explicit TColorItems(TColorGroup* AOwner = nullptr);

    TColorGroup* Owner() const { return FOwner; }
    TColorItem* Add() override;
    TColorItem* GetItem(int Index) const;
    void SetItem(int Index, const TColorItem* Value);

private:
    TColorGroup* FOwner;
};

// One group, a tab of the colour dialog. Stored after the identified item's properties: Name,
// Description, ColorItems (owned; its changes mark the group changed).
class TColorGroup : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    Q_PROPERTY(korvanta::TColorItems* ColorItems READ ColorItems)

public:
    explicit TColorGroup(TSortableCollection* Collection = nullptr);

    // The list holding the group, when it is a TColorGroups.
    TColorGroups* Parent() const;

    AnsiString Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }
    AnsiString Description() const { return FDescription; }
    void SetDescription(const AnsiString& Value) { SetField(FDescription, Value); }
    TColorItems* ColorItems() const { return FColorItems; }

private:
    AnsiString FName;
    AnsiString FDescription;
    TColorItems* FColorItems;
};

// All groups of the colour dialog, in tab order; the file "ColorGroups.Bin" through the inherited
// LoadFromFile and SaveToFile, unenciphered.
class TColorGroups : public TIDCollection {
    Q_OBJECT

public:
    explicit TColorGroups(QObject* AOwner = nullptr);

    // The name and description of a first group; not stored.
    AnsiString capGruppe1;
    AnsiString capStandardGruppe;

    TColorGroup* Add() override;
    TColorGroup* GetItem(int Index) const;
    void SetItem(int Index, const TColorGroup* Value);

    // The first group whose name equals aName without regard to case; -1 when none.
    int IndexOfName(const AnsiString& aName) const;
    // Appends black, then white, named "Farbe" and the group's colour count after each.
    void FillDefaultColors(TColorGroup* ColorGroup);
    // Appends the group capGruppe1 / capStandardGruppe with the default colours.
    void InitialisizeFirstGroup();
};

} // namespace korvanta
