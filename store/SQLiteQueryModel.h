#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QVariant>

#include <memory>

namespace korvanta {

class TSQLiteQuery;

// The rows of an open query for a table view, fetched from the query's forward cursor in batches
// as the view scrolls, so a table of a million rows shows at once. Read only.
class TSQLiteQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int BatchRows = 256;

    explicit TSQLiteQueryModel(QObject* Parent = nullptr);
    ~TSQLiteQueryModel() override;

    // Shows the query's rows (the model owns it from now on); null empties the model.
    void SetQuery(std::unique_ptr<TSQLiteQuery> Query);
    // The value of a cell as text, as a grid shows it.
    QString CellText(const QModelIndex& Index) const;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& Parent) const override;
    void fetchMore(const QModelIndex& Parent) override;

private:
    std::unique_ptr<TSQLiteQuery> FQuery;
    QStringList FColumns;
    QList<QList<QVariant>> FRows;
};

} // namespace korvanta
