/*
 * Serves a query's rows to a table view out of a cache. SetQuery takes the query over, notes its
 * column names and loads the first batch; fetchMore then copies further batches from the cursor
 * into FRows. Row count and cell text come from FRows alone, so a row once read stays available
 * while the cursor moves on. A new SetQuery drops the cache.
 */
#include "SQLiteQueryModel.h"

#include "SQLiteQuery.h"

namespace korvanta {

TSQLiteQueryModel::TSQLiteQueryModel(QObject* Parent) : QAbstractTableModel(Parent) {}

// Defined here because deleting FQuery needs the complete TSQLiteQuery, which the header only
// declares.
TSQLiteQueryModel::~TSQLiteQueryModel() = default;

void TSQLiteQueryModel::SetQuery(std::unique_ptr<TSQLiteQuery> Query) {
    beginResetModel();
    FQuery = std::move(Query);
    FColumns.clear();
    FRows.clear();
    if (FQuery) {
        for (int i = 0; i < FQuery->FieldCount(); ++i)
            FColumns.append(FQuery->FieldName(i));
    }
    endResetModel();
    if (canFetchMore(QModelIndex()))
        fetchMore(QModelIndex());
}

QString TSQLiteQueryModel::CellText(const QModelIndex& Index) const {
    if (!Index.isValid() || Index.row() >= FRows.size() || Index.column() >= FColumns.size())
        return {};
    const QVariant& value = FRows.at(Index.row()).at(Index.column());
    return value.typeId() == QMetaType::QByteArray ? QStringLiteral("(BLOB)") : value.toString();
}

int TSQLiteQueryModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : int(FRows.size());
}

int TSQLiteQueryModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TSQLiteQueryModel::data(const QModelIndex& Index, int Role) const {
    if (Role != Qt::DisplayRole && Role != Qt::EditRole)
        return {};
    return CellText(Index);
}

QVariant TSQLiteQueryModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Role != Qt::DisplayRole)
        return {};
    if (Orientation == Qt::Horizontal)
        return Section < FColumns.size() ? QVariant(FColumns.at(Section)) : QVariant();
    return Section + 1;
}

bool TSQLiteQueryModel::canFetchMore(const QModelIndex& Parent) const {
    // Eof also turns true when Next fails, so a failed read ends the loading instead of repeating
    // it.
    return !Parent.isValid() && FQuery && FQuery->Active() && !FQuery->Eof();
}

void TSQLiteQueryModel::fetchMore(const QModelIndex& Parent) {
    if (!canFetchMore(Parent))
        return;
    QList<QList<QVariant>> batch;
    while (batch.size() < BatchRows && !FQuery->Eof()) {
        QList<QVariant> row;
        row.reserve(FColumns.size());
        for (int i = 0; i < FColumns.size(); ++i)
            row.append(FQuery->Fields(i).Value());
        batch.append(row);
        FQuery->Next();
    }
    if (batch.isEmpty())
        return;
    // The range is inclusive: 256 cached rows and a batch of 256 announce rows 256 to 511.
    beginInsertRows(QModelIndex(), int(FRows.size()), int(FRows.size() + batch.size() - 1));
    FRows.append(batch);
    endInsertRows();
}

} // namespace korvanta
