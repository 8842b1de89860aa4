#pragma once

#include "print/ReportObj.h"
#include "stream/StreamableCollection.h"

namespace korvanta::graphics {

// Wraps one page object of a template. The kind precedes the object in the stream, so the reader
// makes the right class before it reads the object's properties into it; a kind outside the table
// leaves the item without object.
class TReportObjItem : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::ReportEnums::TReportObjType ReportObjType READ ReportObjType WRITE
                   SetReportObjType)
    Q_PROPERTY(korvanta::graphics::TCustomReportObj* CustomReportObj READ CustomReportObj)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    TReportObjType ReportObjType() const { return FReportObjType; }
    // A new kind replaces the object by a new one of that kind.
    void SetReportObjType(TReportObjType Value);
    // Owned; null for ReportObjTypeNone.
    TCustomReportObj* CustomReportObj() const { return FCustomReportObj; }

    // Not hidden; true for the kinds that cannot be.
    bool IsVisible() const;
    // 0 and no effect for the kinds without a user colour.
    int GetUserColor() const;
    void SetUserColor(int Value);

private:
    TReportObjType FReportObjType = TReportObjType::ReportObjTypeNone;
    TCustomReportObj* FCustomReportObj = nullptr;
};

// The page objects in layout order.
class TReportObjItems : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TReportObjItems(QObject* Owner = nullptr);

    TReportObjItem* Items(int Index) const {
        return static_cast<TReportObjItem*>(TStreamableCollection::Items(Index));
    }
    TReportObjItem* Add() { return static_cast<TReportObjItem*>(TStreamableCollection::Add()); }
    void ClearSelection();
    // The item at From moves to To (both in the list), the others keeping their order.
    void Move(int From, int To);
};

} // namespace korvanta::graphics
