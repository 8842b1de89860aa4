#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QString>

#include <initializer_list>

namespace korvanta {

class TActionEx;
class TActionList;
class TGroupBox;
class TKatalogCollection;
class TPopupMenu;
class TTimer;
class TVirtualStringTree;
class TVisibleCollectionItem;

// What the two catalogue windows share (TfrmDiagnoseKatalog, TfrmZiffernKatalog): one grid over the
// entries of a program-wide catalogue, edited cell by cell straight into the catalogue, whose
// changed flag makes the main window's periodic save write its file. New, Edit, Delete, Refresh
// (F5) and Close; the caption counts the entries. The catalogue is loaded from its file before the
// window touches it, so that the save cannot write a catalogue that was never read over the file.
//
// The grid is filled by a one-shot timer after the window first shows. The opener creates the
// window, shows it modally and frees it. Main thread.
class TfrmKatalog : public TForm {
    Q_OBJECT

public:
    // Rebuilds the rows, one per entry in catalogue order, the last sort applied again, the first
    // row selected.
    void FillTv();
    // Caption prefix, " (", the number of entries, ")".
    void UpdateCaption();
    void SetActions();
    // The entry a row shows; null for none.
    TVisibleCollectionItem* ItemOf(PVirtualNode Node) const;

    void actNewExecute();
    void actEditExecute();
    // Only Yes deletes; the row after the last deleted one is selected.
    void actDeleteExecute();
    void actF5Execute();
    // Ends an open cell edit instead; otherwise closes.
    void actCloseExecute();

    TGroupBox* GroupBoxMain;
    TVirtualStringTree* Tv;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TActionEx* actNew;
    TActionEx* actEdit;
    TActionEx* actDelete;
    TActionEx* actF5;
    TActionEx* actClose;
    TGroupBox* BottomBar;
    TTimer* TimerFillTv;

protected:
    struct TSpalte {
        const char* Caption;
        int Width;
        vcl::TAlignment Alignment;
    };
    // Name and Caption of the form; CaptionPrefix of the counted caption; Katalog loaded from
    // FileName unless it was; FillInterval of TimerFillTv.
    TfrmKatalog(ComponentCore* AOwner, const char* Name, const QString& Caption, const QString& CaptionPrefix,
                TKatalogCollection& Katalog, const QString& FileName, std::initializer_list<TSpalte> Spalten,
                int FillInterval);

    virtual QString CellText(const TVisibleCollectionItem& Item, TColumnIndex Column) const = 0;
    virtual QString CellHint(const TVisibleCollectionItem& Item, TColumnIndex Column) const = 0;
    // Ascending: negative when Item1 sorts first.
    virtual int Compare(const TVisibleCollectionItem& Item1, const TVisibleCollectionItem& Item2,
                        TColumnIndex Column) const = 0;
    // The trimmed text of an edited cell, into the entry.
    virtual void NewText(TVisibleCollectionItem& Item, TColumnIndex Column, const QString& Text) = 0;
    // The column Edit opens.
    virtual TColumnIndex EditColumn() const = 0;
    // After the stored layout was read; WindowPosExist tells whether a place was stored.
    virtual void LayoutRead(bool WindowPosExist) { Q_UNUSED(WindowPosExist); }

    void FirstShown() override;

    TKatalogCollection& FKatalog;

private:
    void popupMenu1Popup();

    const QString FCaptionPrefix;
};

} // namespace korvanta
