/*
 * Holds the settings of a repeater table as stored properties on two levels, the table itself and
 * the columns in its collection. The collection and the table each keep a pointer to their parent
 * and, when one was given, report changes to its OnChanged, so an edit can be passed from the
 * columns to the table and on to the graphic object. The accessors named in a Q_PROPERTY come from
 * the KORVANTA_STORED_FIELD line of the same name, which also sets the default.
 */
#pragma once

#include "core/VclEnums.h"
#include "objects/GraficObjEnums.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"

// The table definition a repeater object may carry: its columns and the look of the rows it
// generates. The generation of the child objects is on the object list (GraficObjsRepeater.cpp).
namespace korvanta {

class TGraficObj;
// Declared ahead because the collection keeps a pointer to the table, while the table class
// further down needs the finished collection type for its property.
class TRepeaterTable;

// One column: the field and caption texts, the ids, and how its cells look. A new setting needs
// both a Q_PROPERTY and a KORVANTA_STORED_FIELD line with the same name, since the property refers
// to the accessors that the stored field supplies. An untouched column is 100 wide, left-aligned,
// visible and of type goText.
class TRepeaterColumn : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(korvanta::AnsiString FieldID READ FieldID WRITE SetFieldID)
    Q_PROPERTY(korvanta::AnsiString CaptionID READ CaptionID WRITE SetCaptionID)
    Q_PROPERTY(bool Bold READ Bold WRITE SetBold)
    Q_PROPERTY(korvanta::GraficObjEnums::TGraficObjTyp GraficObjTyp READ GraficObjTyp WRITE SetGraficObjTyp)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool SumUp READ SumUp WRITE SetSumUp)
    Q_PROPERTY(bool SumUpBold READ SumUpBold WRITE SetSumUpBold)

    KORVANTA_STORED_FIELD(AnsiString, FieldName, {})
    KORVANTA_STORED_FIELD(AnsiString, Caption, {})
    KORVANTA_STORED_FIELD(int, Width, 100)
    KORVANTA_STORED_FIELD(vcl::TAlignment, Alignment, vcl::TAlignment::taLeftJustify)
    KORVANTA_STORED_FIELD(AnsiString, FieldID, {})
    KORVANTA_STORED_FIELD(AnsiString, CaptionID, {})
    KORVANTA_STORED_FIELD(bool, Bold, false)
    KORVANTA_STORED_FIELD(TGraficObjTyp, GraficObjTyp, TGraficObjTyp::goText)
    KORVANTA_STORED_FIELD(bool, Visible, true)
    KORVANTA_STORED_FIELD(bool, SumUp, false)
    KORVANTA_STORED_FIELD(bool, SumUpBold, false)

public:
    // Named after its position: "Feld" and "Überschrift" followed by index + 1.
    explicit TRepeaterColumn(TSortableCollection* Collection = nullptr);

private:
    // Lets AddObject write the stored fields of a new column directly instead of through the
    // setters.
    friend class TRepeaterColumns;
};

// The columns, left to right; their changes are the table's.
class TRepeaterColumns : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TRepeaterColumns(TRepeaterTable* Parent = nullptr);

    TRepeaterTable* Parent() const { return FParent; }
    // Hides the base method to return the concrete type. The cast is unchecked and relies on the
    // item class TRepeaterColumn that the constructor hands to the base, so items of another class
    // must not get into this collection.
    TRepeaterColumn* Items(int Index) const {
        return static_cast<TRepeaterColumn*>(TStreamableCollection::Items(Index));
    }
    // The cast holds for the same reason as in Items: the base creates its items from the class
    // registered in the constructor.
    TRepeaterColumn* Add() { return static_cast<TRepeaterColumn*>(TStreamableCollection::Add()); }
    // A column with the four values set directly, Bold off through its setter.
    TRepeaterColumn* AddObject(const AnsiString& FieldName, const AnsiString& Caption, int Width,
                               vcl::TAlignment Alignment);

private:
    // The same table that the constructor passes to the base class, kept here with its concrete
    // type; null for a collection made without one.
    TRepeaterTable* FParent;
};

// The look of the whole table plus its columns. RepeaterColumns is the one property without a
// setter and without a stored field: the collection is created once in the constructor, and its
// contents are changed through the collection itself, not by replacing the pointer.
class TRepeaterTable : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TRepeaterColumns* RepeaterColumns READ RepeaterColumns)
    Q_PROPERTY(int RowHeight READ RowHeight WRITE SetRowHeight)
    Q_PROPERTY(bool Border READ Border WRITE SetBorder)
    Q_PROPERTY(bool CaptionsBold READ CaptionsBold WRITE SetCaptionsBold)
    Q_PROPERTY(korvanta::AnsiString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(int FontSize READ FontSize WRITE SetFontSize)
    Q_PROPERTY(int LeftSpace READ LeftSpace WRITE SetLeftSpace)
    Q_PROPERTY(korvanta::AnsiString SpaceLineID READ SpaceLineID WRITE SetSpaceLineID)
    Q_PROPERTY(korvanta::AnsiString SpaceCharID READ SpaceCharID WRITE SetSpaceCharID)
    Q_PROPERTY(int FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(int CaptionsBackgroundColor READ CaptionsBackgroundColor WRITE SetCaptionsBackgroundColor)
    Q_PROPERTY(bool CaptionsInside READ CaptionsInside WRITE SetCaptionsInside)
    Q_PROPERTY(korvanta::AnsiString ColumnSpaceCharID READ ColumnSpaceCharID WRITE SetColumnSpaceCharID)
    Q_PROPERTY(korvanta::AnsiString CaptionSpaceLineID READ CaptionSpaceLineID WRITE SetCaptionSpaceLineID)
    Q_PROPERTY(korvanta::AnsiString ForeignObjectID READ ForeignObjectID WRITE SetForeignObjectID)
    Q_PROPERTY(int ForeignObjectTyp READ ForeignObjectTyp WRITE SetForeignObjectTyp)
    Q_PROPERTY(korvanta::AnsiString SumUpSpaceLineID READ SumUpSpaceLineID WRITE SetSumUpSpaceLineID)

    KORVANTA_STORED_FIELD(int, RowHeight, 40)
    KORVANTA_STORED_FIELD(bool, Border, true)
    KORVANTA_STORED_FIELD(bool, CaptionsBold, true)
    KORVANTA_STORED_FIELD(AnsiString, FontName, AnsiString("Verdana"))
    KORVANTA_STORED_FIELD(int, FontSize, 26)
    KORVANTA_STORED_FIELD(int, LeftSpace, 50)
    KORVANTA_STORED_FIELD(AnsiString, SpaceLineID, {})
    KORVANTA_STORED_FIELD(AnsiString, SpaceCharID, {})
    KORVANTA_STORED_FIELD(int, FontColor, 0)
    KORVANTA_STORED_FIELD(int, BorderColor, 0)
    KORVANTA_STORED_FIELD(int, CaptionsBackgroundColor, 0x00E6E6E6)
    KORVANTA_STORED_FIELD(bool, CaptionsInside, false)
    KORVANTA_STORED_FIELD(AnsiString, ColumnSpaceCharID, {})
    KORVANTA_STORED_FIELD(AnsiString, CaptionSpaceLineID, {})
    KORVANTA_STORED_FIELD(AnsiString, ForeignObjectID, {})
    KORVANTA_STORED_FIELD(int, ForeignObjectTyp, 0)
    KORVANTA_STORED_FIELD(AnsiString, SumUpSpaceLineID, {})

public:
    // Parent is the repeater object, whose OnChanged takes the table's changes.
    explicit TRepeaterTable(TGraficObj* Parent = nullptr);

    TGraficObj* Parent() const { return FParent; }
    // Owned.
    TRepeaterColumns* RepeaterColumns() const { return FRepeaterColumns; }

    // Nothing: the columns stay.
    void Clear() {}
    // A column's FieldID or CaptionID is aID, compared exactly.
    bool HasID(const AnsiString& aID) const;

private:
    // Null for a table without an owner, so callers of Parent() have to allow for that.
    TGraficObj* FParent;
    // Built with this table as its parent, which is how its changes find their way back here.
    TRepeaterColumns* FRepeaterColumns;
};

} // namespace korvanta
