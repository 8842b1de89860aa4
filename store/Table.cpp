/*
 * Turns a table definition into the SQL text that creates the table and its indexes. Both
 * renderers first map the DBMS name to a dialect; a name without a rendering is reported through
 * the main thread and gives an empty text. The text grows in list order, so columns and indexes
 * appear in the order they were added. The name lookups of the two lists share one search.
 */
#include "Table.h"

#include "runtime/ProtocolManager.h"

namespace korvanta {

namespace {

enum class Dialect { Unknown, SQLite, MSSQL, MYSQL };

// Case is ignored but blanks are not trimmed: "sqlite" gives SQLite, "SQLite " gives Unknown.
Dialect dialectOf(const QString& DBMS) {
    if (DBMS.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return Dialect::SQLite;
    if (DBMS.compare(QLatin1String("MSSQL"), Qt::CaseInsensitive) == 0)
        return Dialect::MSSQL;
    if (DBMS.compare(QLatin1String("MYSQL"), Qt::CaseInsensitive) == 0)
        return Dialect::MYSQL;
    return Dialect::Unknown;
}

void reportUnknownDBMS() {
    ProtocolManager().SendToMainThread(ptError,
                                       QStringLiteral("TTable.GetSQLTableStruc... unbekanntes DBMS!"));
}

// Turns "T (A Integer," into "T (A Integer". Text that ends otherwise, such as "T (" for a table
// without columns, stays as it is.
void removeTrailingComma(QString& s) {
    if (s.size() > 1 && s.endsWith(QLatin1Char(',')))
        s.chop(1);
}

template <class Items, class Item>
int indexOfName(const Items& items, const QString& name, QString Item::*member) {
    // With duplicate names the lowest index wins; an empty list falls through to -1.
    for (int i = 0; i < items.Count(); ++i)
        if (QString::compare(items[i].*member, name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

TFieldItem& TFieldItems::AddItem(const QString& aFieldName, const QString& aFieldType) {
    // The item is in the list before its values are set, and no duplicate check is made: adding
    // "A" twice gives two columns.
    TFieldItem& item = Add();
    item.FieldName = aFieldName;
    item.FieldType = aFieldType;
    return item;
}

int TFieldItems::IndexOfName(const QString& aFieldName) const {
    return indexOfName(*this, aFieldName, &TFieldItem::FieldName);
}

TIndexItem& TIndexItems::AddItem(const QString& aIndexName, const QString& aFieldNames, bool aUnique) {
    TIndexItem& item = Add();
    item.IndexName = aIndexName;
    item.FieldNames = aFieldNames;
    item.Unique = aUnique;
    return item;
}

int TIndexItems::IndexOfName(const QString& aIndexName) const {
    return indexOfName(*this, aIndexName, &TIndexItem::IndexName);
}

QString TTable::GetSQLTableStruc(const QString& DBMS, const QString& /*DatabaseName*/) const {
    const Dialect dialect = dialectOf(DBMS);
    QString columns;
    for (const auto& field : FieldItems)
        columns += field->FieldName + QLatin1Char(' ') + field->FieldType + QLatin1Char(',');

    // The extension of the other two dialects keeps the comma behind the last column.
    const auto closeColumns = [&](QString& s) {
        // The kept comma separates the extension from the columns: "A Integer," plus "Primary Key
        // (A)" gives "A Integer,Primary Key (A)". The extension must therefore not begin with a
        // comma itself.
        if (!CreateTableExtendedString.isEmpty())
            s += CreateTableExtendedString;
        else
            removeTrailingComma(s);
    };

    QString sql;
    switch (dialect) {
    case Dialect::SQLite:
        sql = QStringLiteral("Create Table if not exists ") + TableName + QStringLiteral(" (") + columns;
        removeTrailingComma(sql);
        sql += QStringLiteral(");");
        break;
    case Dialect::MSSQL:
        sql = QStringLiteral("Create Table [dbo].[") + TableName + QStringLiteral("] (") + columns;
        closeColumns(sql);
        sql += QLatin1Char(')');
        // Follows the bracket directly, so the text has to bring any blank or semicolon it needs.
        sql += CreateTableExtendedString2;
        break;
    case Dialect::MYSQL:
        sql = QStringLiteral("Create Table ") + TableName + QStringLiteral(" (") + columns;
        closeColumns(sql);
        sql += QLatin1Char(')');
        break;
    case Dialect::Unknown:
        reportUnknownDBMS();
        break;
    }
    return sql;
}

QString TTable::GetSQLTableIndexStruc(const QString& DBMS) const {
    const Dialect dialect = dialectOf(DBMS);
    // MYSQL has a table rendering but no index rendering, so here it takes the same path as an
    // unknown name.
    if (dialect != Dialect::SQLite && dialect != Dialect::MSSQL) {
        reportUnknownDBMS();
        return {};
    }
    QString sql;
    for (const auto& index : IndexItems) {
        const QString unique = index->Unique ? QStringLiteral("Unique") : QString();
        if (dialect == Dialect::SQLite)
            sql += QStringLiteral("Create ") + unique + QStringLiteral(" Index ") + index->IndexName +
                   QStringLiteral(" on ") + TableName + QStringLiteral(" (") + index->FieldNames +
                   QStringLiteral(");\r\n");
        else
            sql += QStringLiteral("CREATE ") + unique + QStringLiteral(" NONCLUSTERED INDEX [") +
                   index->IndexName + QStringLiteral("] ON [dbo].[") + TableName + QStringLiteral("] (") +
                   index->FieldNames + QStringLiteral(");\r\n");
    }
    // Each statement ends with CR LF; dropping the last pair leaves them only between statements.
    if (sql.size() > 1 && sql.endsWith(QLatin1String("\r\n")))
        sql.chop(2);
    return sql;
}

} // namespace korvanta
