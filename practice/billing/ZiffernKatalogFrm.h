#pragma once

#include "billing/KatalogFrm.h"

namespace korvanta {

class TZiffernKatalogItems;

// "Ziffernkatalog": the fee catalogue, one row per entry with fee number, description, rule set,
// the two money values and the period of validity, edited in place. Typing on a row starts editing
// its focused cell with the key; rows are reordered by dragging one onto another. A validity
// date that does not read as a date is refused with a beep (the old date stays).
//
//   TfrmZiffernKatalog katalog(mainWindow);
//   katalog.ShowModal();
class TfrmZiffernKatalog : public TfrmKatalog {
    Q_OBJECT

public:
    // The program's catalogue and its file.
    explicit TfrmZiffernKatalog(ComponentCore* AOwner = nullptr);
    // Another catalogue (not owned; it outlives the window) and its file.
    TfrmZiffernKatalog(ComponentCore* AOwner, TZiffernKatalogItems& Katalog, const QString& FileName);

    // Whether a row dragged from Source may be dropped on Target: both show entries, and not the
    // same one.
    bool CanDrop(PVirtualNode Source, PVirtualNode Target) const;
    // The dragged entry takes the target entry's place in the catalogue, its row the target's;
    // false, nothing changed, when the drop is not allowed.
    bool MoveRow(PVirtualNode Source, PVirtualNode Target);

protected:
    QString CellText(const TVisibleCollectionItem& Item, TColumnIndex Column) const override;
    QString CellHint(const TVisibleCollectionItem& Item, TColumnIndex Column) const override;
    int Compare(const TVisibleCollectionItem& Item1, const TVisibleCollectionItem& Item2,
                TColumnIndex Column) const override;
    void NewText(TVisibleCollectionItem& Item, TColumnIndex Column, const QString& Text) override;
    TColumnIndex EditColumn() const override;
    void LayoutRead(bool WindowPosExist) override;

private:
    void tvKeyPress(QChar& Key);
};

} // namespace korvanta
