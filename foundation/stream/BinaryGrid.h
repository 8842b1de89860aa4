#pragma once

#include "runtime/SpeicherManager.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

// The binary grid: a small typed in-memory table behind the search edits and pick lists. Columns
// are defined at run time; rows hold one cell per column; values are read and written as native
// values or as display text; rows sort by one column, are found by their "ID" column, and travel in
// a compact binary form through streams, strings and files.
//
//   TBinaryGrid grid;
//   grid.Add("ID", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 100, false, 0);
//   grid.Add("Name", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 200, false, 0);
//   TBinaryRow* row = grid.BinaryRows()->Add();
//   row->SetStrEx("ID", "4711");
//   row->SetStrEx("Name", "Müller");
//   grid.Sort(1, true);
//
// Rows get their cells when they are made: define the columns first. Main thread only.
namespace korvanta {

namespace BinaryGrid {
Q_NAMESPACE

// The type of a column; the ordinals are stored with the columns.
enum TBinaryValueType : int {
    BinaryValueTypeString = 0,
    BinaryValueTypeInteger = 1,
    BinaryValueTypeDouble = 2,
    BinaryValueTypeCurrency = 3,
    BinaryValueTypeBoolean = 4,
    BinaryValueTypeDate = 5,
    BinaryValueTypeDateTime = 6,
    BinaryValueTypeTime = 7,
    BinaryValueTypeProzent = 8,
    BinaryValueTypeClass = 9,
};
Q_ENUM_NS(TBinaryValueType)

} // namespace BinaryGrid

using namespace BinaryGrid;

class TBinaryGrid;
class TBinaryRows;
class TBinaryColumns;

// A string list that a class cell can hold: the row's stream form writes and reads its lines as one
// text, every line followed by CR LF.
class TBinaryStringList : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    QStringList Lines;
};

// One cell. S holds the text of a string column; X the 8 bytes of every other type: an integer
// column uses the first 4 (little-endian), a Boolean column the first byte, the floating types all
// 8 as a double. A class column keeps a number of ObjectRegistry() in the first 4 bytes, never an
// address: store an object with SetInt(i, ObjectRegistry().IdOf(obj)). The grid does not own the
// objects.
struct TDynValue {
    AnsiString S;
    std::array<unsigned char, 8> X{};
};

// A row: one cell per column of the grid at the time the row was made.
//
// The typed getters and setters do not look at the column's type (GetInt on a float column gives
// the first four bytes of the double). An index outside the row's cells gives an empty value, and
// the setter does nothing. GetValue and SetValue work with the display text of the column's type
// and raise EListError for an index outside the columns; SetValue raises EConvertError for a date
// or time column and a text that is none.
class TBinaryRow {
public:
    // A row of the given list with cells for the grid's current columns; both may be null.
    explicit TBinaryRow(TBinaryRows* aParent);

    TBinaryGrid* FBinaryGrid = nullptr;
    TBinaryRows* Parent = nullptr;
    std::vector<TDynValue> V;

    AnsiString GetStr(int Index) const;
    // Stores only when the text differs.
    void SetStr(int Index, const AnsiString& Value);
    qint32 GetInt(int Index) const;
    void SetInt(int Index, qint32 Value);
    double GetFloat(int Index) const;
    void SetFloat(int Index, double Value);
    bool GetBool(int Index) const;
    void SetBool(int Index, bool Value);
    AnsiString GetValue(int Index) const;
    void SetValue(int Index, const AnsiString& Value);

    // The same by column name (without regard to case); a name no column has is reported by ION.
    AnsiString GetStrEx(const AnsiString& Name) const { return GetStr(ION(Name)); }
    void SetStrEx(const AnsiString& Name, const AnsiString& Value) { SetStr(ION(Name), Value); }
    qint32 GetIntEx(const AnsiString& Name) const { return GetInt(ION(Name)); }
    void SetIntEx(const AnsiString& Name, qint32 Value) { SetInt(ION(Name), Value); }
    double GetFloatEx(const AnsiString& Name) const { return GetFloat(ION(Name)); }
    void SetFloatEx(const AnsiString& Name, double Value) { SetFloat(ION(Name), Value); }
    bool GetBoolEx(const AnsiString& Name) const { return GetBool(ION(Name)); }
    void SetBoolEx(const AnsiString& Name, bool Value) { SetBool(ION(Name), Value); }
    AnsiString GetValueEx(const AnsiString& Name) const { return GetValue(ION(Name)); }
    void SetValueEx(const AnsiString& Name, const AnsiString& Value) { SetValue(ION(Name), Value); }

    // The text of the column "ID" and the integer of the column "ImageIndex".
    AnsiString ID() const { return GetStrEx("ID"); }
    void SetID(const AnsiString& Value) { SetStrEx("ID", Value); }
    qint32 ImageIndex() const { return GetIntEx("ImageIndex"); }
    void SetImageIndex(qint32 Value) { SetIntEx("ImageIndex", Value); }
    // The position in the row list; -1 without one.
    int Index() const;
    void SetIndex(int Value);

    // Copies the cells.
    void Assign(const TBinaryRow& Source) { V = Source.V; }
    // Leaves the row without cells.
    void Clear() { V.clear(); }
    // The column of that name; -1 without a row list.
    int ION(const AnsiString& aName) const;
    // The display texts of the columns listed in the grid's ConcatColumns, joined by blanks.
    AnsiString GetConcatString() const;
    // The display text of every cell, each followed by ";"; empty (and reported) on failure.
    AnsiString ToString() const;
    // The stored size without block head and length prefixes (see the .cpp).
    int Size() const;

    // One row block: Int32 absolute end position, then one entry per column of the grid in column
    // order, encoded by the column's type (string: ANSI string; integer: Int32; Boolean: 1 byte;
    // class: the text of a held TBinaryStringList as an ANSI string, else nothing; all others:
    // double). Reading fills the cells while the block lasts and then goes to its end, so a block
    // written with more columns is read and one with fewer reports false and leaves the remaining
    // cells alone. A row without row list neither reads nor writes.
    bool LoadFromStream(QIODevice& F);
    bool SaveToStream(QIODevice& F) const;
    bool LoadFromString(const AnsiString& Source);
    // Empty while saving is stopped (GlobalApplicationError) or on failure.
    AnsiString SaveToString() const;

private:
    friend class TBinaryRows;
    bool hasCell(int Index) const { return Index >= 0 && Index < int(V.size()); }
    // Reads one block; false when it ends before the last column. Raises on damage.
    bool readBlock(QIODevice& F);
};

// The rows of a grid, in order; the list owns them. As a published property of the grid it stores
// nothing: rows travel in their own stream form,
//
//   Int32 row count, then one row block per row (TBinaryRow::SaveToStream)
//
// without a header, also in files. Above 1000 rows reading and writing show the progress display.
class TBinaryRows : public QObject, private TCountedObject {
    Q_OBJECT

public:
    explicit TBinaryRows(TBinaryGrid* aParent);
    ~TBinaryRows() override;

    TBinaryGrid* Parent = nullptr;
    // One column index, or column indices separated by ";" (DisplayStringOfID).
    AnsiString DisplayFields;

    // A new row with cells for the current columns, at the end.
    TBinaryRow* Add();
    // Raise EListError for an index outside the list.
    void Delete(int Index);
    TBinaryRow* GetItem(int Index) const;
    // Copies the cells of Value into the row at Index.
    void SetItem(int Index, const TBinaryRow* Value);
    void Clear();
    int Count() const { return int(List.size()); }
    // The position of the row, -1 when it is not in the list.
    int GetIndex(const TBinaryRow* BinaryRow) const;
    // Moves the row to aIndex.
    void SetIndex(TBinaryRow* BinaryRow, int aIndex);
    // Replaces all rows by copies of Source's rows.
    void Assign(const TBinaryRows& Source);

    // The first column whose name equals aName without regard to case. -1 for an empty name and,
    // reported as ptError, for a name no column has.
    int ION(const AnsiString& aName) const;
    // The first row whose "ID" text equals aID exactly; -1 for an empty aID or none.
    int IndexOfID(const AnsiString& aID) const;
    TBinaryRow* BinaryRowOfID(const AnsiString& aID) const;
    // The display texts of the DisplayFields columns of that row (one column: its stored text).
    virtual AnsiString DisplayStringOfID(const AnsiString& aID) const;
    // The integer of the third column of that row; -1 when there is none.
    int ImageIndexOfID(const AnsiString& aID) const;

    // Reading replaces the rows. A damaged stream fails and keeps the rows the list had; short row
    // blocks (written with fewer columns) are kept as far as they go and make the result false.
    virtual bool LoadFromStream(QIODevice& F);
    virtual bool SaveToStream(QIODevice& F) const;
    bool LoadFromString(const AnsiString& Source);
    AnsiString SaveToString() const;
    // The bare stream form; a file is replaced through a temporary file.
    bool LoadFromFile(const QString& FileName);
    bool SaveToFile(const QString& FileName) const;
    // 4 plus the rows' sizes.
    int Size() const;

    std::vector<std::unique_ptr<TBinaryRow>> List;

private:
    void checkIndex(int Index) const;
};

// A column: published, in stream order after IntegerA, Name, BinaryValueType, Alignment, Width,
// DrawImageIndex, Visible, Reference (free for the grid's user).
class TBinaryColumn : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(
        korvanta::BinaryGrid::TBinaryValueType BinaryValueType READ BinaryValueType WRITE SetBinaryValueType)
    Q_PROPERTY(korvanta::TBinaryColumn::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool DrawImageIndex READ DrawImageIndex WRITE SetDrawImageIndex)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Reference READ Reference WRITE SetReference)

public:
    // The platform's text alignment, with its ordinals.
    enum TAlignment : int { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
    Q_ENUM(TAlignment)

    explicit TBinaryColumn(TSortableCollection* Collection = nullptr);

    // The collection, when it is a TBinaryColumns.
    TBinaryColumns* Parent() const;

    AnsiString Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }
    TBinaryValueType BinaryValueType() const { return FBinaryValueType; }
    void SetBinaryValueType(TBinaryValueType Value) { SetField(FBinaryValueType, Value); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { SetField(FAlignment, Value); }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { SetField(FWidth, Value); }
    bool DrawImageIndex() const { return FDrawImageIndex; }
    void SetDrawImageIndex(bool Value) { SetField(FDrawImageIndex, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }
    int Reference() const { return FReference; }
    void SetReference(int Value) { SetField(FReference, Value); }

private:
    AnsiString FName;
    TBinaryValueType FBinaryValueType = BinaryValueTypeString;
    TAlignment FAlignment = taLeftJustify;
    int FWidth = 100;
    bool FDrawImageIndex = false;
    bool FVisible = true;
    int FReference = 0;
};

class TBinaryColumns : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TBinaryColumns(QObject* parent = nullptr);

    // A column with the defaults (visible, width 100).
    TBinaryColumn* Add() override;
    TBinaryColumn* AddObject(const AnsiString& aName, TBinaryValueType aBinaryValueType,
                             TBinaryColumn::TAlignment aAlignment, int aWidth, bool aDrawImageIndex,
                             bool aVisible, int aReference);
    // Raises EListError for an index outside the columns.
    TBinaryColumn* Items(int Index) const;
};

// The grid. Its object form (StreamableClass.h) holds Integer1, the columns and the three column
// lists, not the rows: the row list writes nothing there and has a stream form of its own.
class TBinaryGrid : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TBinaryColumns* BinaryColumns READ BinaryColumns)
    Q_PROPERTY(korvanta::TBinaryRows* BinaryRows READ BinaryRows)
    Q_PROPERTY(korvanta::AnsiString ConcatColumns READ ConcatColumns WRITE SetConcatColumns)
    Q_PROPERTY(korvanta::AnsiString SearchColumns READ SearchColumns WRITE SetSearchColumns)
    Q_PROPERTY(korvanta::AnsiString CheckedColumns READ CheckedColumns WRITE SetCheckedColumns)

public:
    explicit TBinaryGrid(QObject* AOwner = nullptr);
    ~TBinaryGrid() override;

    TBinaryColumns* BinaryColumns() const { return FBinaryColumns; }
    TBinaryRows* BinaryRows() const { return FBinaryRows; }
    // Column indices separated by ";": the columns GetConcatString joins.
    AnsiString ConcatColumns() const { return FConcatColumns; }
    void SetConcatColumns(const AnsiString& Value) { SetField(FConcatColumns, Value); }
    // Kept for the search edit.
    AnsiString SearchColumns() const { return FSearchColumns; }
    void SetSearchColumns(const AnsiString& Value) { SetField(FSearchColumns, Value); }
    AnsiString CheckedColumns() const { return FCheckedColumns; }
    void SetCheckedColumns(const AnsiString& Value) { SetField(FCheckedColumns, Value); }

    // Removes all rows; the columns stay.
    void Clear();
    // A visible column.
    TBinaryColumn* Add(const AnsiString& Name, TBinaryValueType BinaryValueType,
                       TBinaryColumn::TAlignment Alignment, int ColumnWidth, bool DrawImageIndex,
                       int Reference);
    // The first column of that name without regard to case; null when there is none.
    TBinaryColumn* BinaryColumnOfName(const AnsiString& aName) const;
    // Sorts the rows stably by the column: texts by the German collation without regard to case,
    // integers as signed numbers, Booleans false first, the other types as doubles. Aufsteigend
    // false gives the descending order (equal rows still keep theirs). The cells move; the row
    // objects stay in place. Nothing for a class column, a column outside the grid or fewer than
    // two rows.
    void Sort(int Column, bool Aufsteigend);

private:
    TBinaryColumns* FBinaryColumns;
    TBinaryRows* FBinaryRows;
    AnsiString FConcatColumns;
    AnsiString FSearchColumns;
    AnsiString FCheckedColumns;
};

} // namespace korvanta
