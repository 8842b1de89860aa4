#pragma once

#include "runtime/SpeicherManager.h"

#include <QString>

#include <memory>
#include <vector>

namespace korvanta {

// In-memory description of one database table: its columns with their SQL types and its indexes,
// rendered as the statements that create them. Callers fill a definition once (name, columns,
// indexes) and render it as often as needed; rendering changes nothing.
//
// Names are written into the statements as they stand, unquoted and unchecked: only names the
// program itself declares may be used, never text from outside.
//
//   TTable t;
//   t.TableName = "T";
//   t.FieldItems.AddItem("A", "Integer");
//   t.IndexItems.AddItem("idx_A_T", "A", false);
//   t.GetSQLTableStruc("SQLite");        // Create Table if not exists T (A Integer);
//   t.GetSQLTableIndexStruc("SQLite");   // Create  Index idx_A_T on T (A);

class TFieldItem : private TCountedObject {
public:
    QString FieldName;
    // Written behind the name, e.g. "VarChar" or "Integer Primary Key AutoIncrement".
    QString FieldType;
};

class TIndexItem : private TCountedObject {
public:
    QString IndexName;
    // One column name or several separated by commas without blanks, written as they stand.
    QString FieldNames;
    bool Unique = false;
};

// A list that owns its items; references stay valid until the item is removed.
template <class Item> class TDefinitionItems : private TCountedObject {
public:
    Item& Add() { return *m_items.emplace_back(std::make_unique<Item>()); }
    int Count() const { return int(m_items.size()); }
    Item& Items(int Index) { return *m_items.at(size_t(Index)); }
    const Item& Items(int Index) const { return *m_items.at(size_t(Index)); }
    Item& operator[](int Index) { return Items(Index); }
    const Item& operator[](int Index) const { return Items(Index); }
    void Clear() { m_items.clear(); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    std::vector<std::unique_ptr<Item>> m_items;
};

class TFieldItems : public TDefinitionItems<TFieldItem> {
public:
    TFieldItem& AddItem(const QString& aFieldName, const QString& aFieldType);
    // Position of the first column of that name, without regard to case; -1 when there is none.
    int IndexOfName(const QString& aFieldName) const;
};

class TIndexItems : public TDefinitionItems<TIndexItem> {
public:
    TIndexItem& AddItem(const QString& aIndexName, const QString& aFieldNames, bool aUnique);
    int IndexOfName(const QString& aIndexName) const;
};

class TTable : private TCountedObject {
public:
    QString TableName;
    TFieldItems FieldItems;
    TIndexItems IndexItems;
    // Extra text for the column lists of the "MSSQL" and "MYSQL" renderings.
    QString CreateTableExtendedString;
    // Extra text behind the closing bracket of the "MSSQL" rendering.
    QString CreateTableExtendedString2;

    // The statement that creates the table in the dialect DBMS ("SQLite", "MSSQL" or "MYSQL",
    // without regard to case). Another name gives an empty text and a ptError report.
    // DatabaseName is not used.
    QString GetSQLTableStruc(const QString& DBMS, const QString& DatabaseName = {}) const;
    // The statements that create every index, one per line (CR LF between them), for "SQLite" and
    // "MSSQL"; empty for a table without indexes. Another name gives an empty text and the report.
    QString GetSQLTableIndexStruc(const QString& DBMS) const;
};

} // namespace korvanta
