#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QPointer>
#include <QString>

#include <memory>

class QSplitter;

namespace korvanta {

class TActionEx;
class TActionList;
class TGroupBox;
class TMedicalDataType;
class TMedicalDataTypeTheme;
class TMedicalDataTypeThemes;
class TPanel;
class TPopupMenu;
class TSearchOptions;
class TTimer;
class TVirtualStringTree;
class TVisibleCollectionItem;

// "Medizinischer Datentyp-Katalog": the data types of MedicalDataTypeCatalog() in a grid of their
// properties, with beside it the theme tree and the list of all data types, both with check boxes
// that follow the focused data type (its themes, its relations), and below the theme tree itself.
// Every check, cell edit, deletion, move, marker and colour changes the live catalogue at once;
// the caller saves it when the window answers OK. New and Edit open the data-type and theme dialogs
// (TfrmEditMedicalDataType, TfrmEditMedicalDataTypeTheme), which work on a copy.
//
// In pick mode (ReturnMode) the window chooses a data type: Take (Enter, a double click) returns
// its name and object id with OK.
//
//   TfrmMedicalDataTypeCatalog catalog(this);
//   catalog.ReturnMode = true;
//   catalog.ReturnObjectID = field.ObjectID;
//   if (catalog.ShowModal() == mrOk) field.ObjectID = catalog.ReturnObjectID;
//
// The caller owns the window. Main thread.
class TfrmMedicalDataTypeCatalog : public TForm {
    Q_OBJECT

public:
    explicit TfrmMedicalDataTypeCatalog(ComponentCore* AOwner = nullptr);
    ~TfrmMedicalDataTypeCatalog() override;

    // Set before showing. ReturnObjectID also presets the row chosen at the start.
    bool ReturnMode = false;
    QString ReturnObjectID;
    QString ReturnObjectName;

    // The tree that last had the focus; every action works on it.
    TVirtualStringTree* LastSelectedTv = nullptr;
    // The tree and the item of the last drop, for the refill after it.
    TVirtualStringTree* LastDragDropTv = nullptr;
    QPointer<TVisibleCollectionItem> LastDragDropObject;
    std::unique_ptr<TSearchOptions> SearchOptions;

    void FillTvDataTypes();
    void FillTvDataTypeRelations();
    void FillTvThemeIDs();
    void FillTvDataTypeThemes();
    void UpdateHeadings();
    // The action states of LastSelectedTv.
    void SetActions();
    // Checks the relations and themes of the focused data type (TimerFollow's work).
    void FollowFocusedDataType();

    // The item of a row of any of the four trees; null for none.
    TMedicalDataType* DataTypeOf(TVirtualStringTree* Tv, PVirtualNode Node) const;
    TMedicalDataTypeTheme* ThemeOf(TVirtualStringTree* Tv, PVirtualNode Node) const;
    PVirtualNode NodeOf(TVirtualStringTree* Tv, const TVisibleCollectionItem* Item) const;
    // A drop of Source on Target in Tv is allowed: data types among each other, themes among
    // siblings.
    bool CanDrop(TVirtualStringTree* Tv, PVirtualNode Source, PVirtualNode Target) const;
    // Moves Source's item to Target's place; TimerRefill then refills the tree. False when the drop
    // is not allowed.
    bool DropNode(TVirtualStringTree* Tv, PVirtualNode Source, PVirtualNode Target);
    // The keyboard move of the shared tree events: to the previous or next sibling's place;
    // refused in a sorted tree.
    void DragUpDownNode(TVirtualStringTree* Tv, PVirtualNode Node, bool Up);

    void actNewExecute();
    void actNewChildThemeExecute();
    void actEditExecute();
    void actDeleteExecute();
    void actF6Execute();
    void actColorExecute();
    void actCloseExecute();
    void actCancelExecute();
    void actTakeExecute();

    TGroupBox* GroupBoxMain;
    QSplitter* SplitterMain;
    QSplitter* SplitterTop;
    TPanel* PanelDataTypes;
    TPanel* Panel3;
    TPanel* PanelThemes;
    TVirtualStringTree* TvDataTypes;
    TVirtualStringTree* TvThemeIDs;
    TVirtualStringTree* TvDataTypeRelations;
    TVirtualStringTree* TvDataTypeThemes;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TActionEx* actNew;
    TActionEx* actNewChildTheme;
    TActionEx* actEdit;
    TActionEx* actDelete;
    TActionEx* actF5;
    TActionEx* actF6;
    TActionEx* actColor;
    TActionEx* actClose;
    TActionEx* actCancel;
    TActionEx* actTake;
    TGroupBox* BottomBar = nullptr;
    // One-shot: 200 ms after the focus in TvDataTypes moved (FollowFocusedDataType), 100 ms after
    // a drop (the refill).
    TTimer* TimerFollow;
    TTimer* TimerRefill;

protected:
    void FirstShown() override;

private:
    TVirtualStringTree* createTv(const QString& Name, QWidget* Parent);
    void createTrees();
    void createActions();
    void attachEvents(TVirtualStringTree* Tv);
    void attachDataTypeEvents();
    void fillThemes(TVirtualStringTree* Tv, PVirtualNode Parent, const TMedicalDataTypeThemes* Themes,
                    bool Checkable);
    void popupMenu1Popup();
    void formClose();
    void loadLayout();
    void saveLayout();
    void repaintTrees();
    void dataTypeNewText(PVirtualNode Node, TColumnIndex Column, const QString& NewText);
    void checked(TVirtualStringTree* Tv, PVirtualNode Node);
    // The cell editor ran: ends it, true.
    bool cancelEditing();
};

} // namespace korvanta
