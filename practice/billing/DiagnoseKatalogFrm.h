#pragma once

#include "billing/KatalogFrm.h"

namespace korvanta {

class TDiagnoseKatalogItems;

// "Diagnosekatalog": the diagnosis catalogue, one row per entry with code and text, edited in
// place. Rows can be dragged, but the grid takes no drop.
//
//   TfrmDiagnoseKatalog katalog(mainWindow);
//   katalog.ShowModal();
class TfrmDiagnoseKatalog : public TfrmKatalog {
    Q_OBJECT

public:
    // The program's catalogue and its file.
    explicit TfrmDiagnoseKatalog(ComponentCore* AOwner = nullptr);
    // Another catalogue (not owned; it outlives the window) and its file.
    TfrmDiagnoseKatalog(ComponentCore* AOwner, TDiagnoseKatalogItems& Katalog, const QString& FileName);

protected:
    QString CellText(const TVisibleCollectionItem& Item, TColumnIndex Column) const override;
    QString CellHint(const TVisibleCollectionItem& Item, TColumnIndex Column) const override;
    int Compare(const TVisibleCollectionItem& Item1, const TVisibleCollectionItem& Item2,
                TColumnIndex Column) const override;
    void NewText(TVisibleCollectionItem& Item, TColumnIndex Column, const QString& Text) override;
    TColumnIndex EditColumn() const override { return 0; }
};

} // namespace korvanta
