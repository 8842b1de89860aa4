#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QSize>
#include <QString>

#include <vector>

namespace korvanta {

class ControlCore;
class TActionEx;
class TActionList;
class TDynDateEdit;
class TDynEdit;
class TDynRoundPanel;
class TDynVirtualStringTree;
class TFileRegistry;
class TGroupBox;
class TLabel;
class TPageControl;
class TPopupMenu;
class TVirtualStringTree;

// The question before deleting Count rows: Count, "Eintrag" or "Einträge" and "wirklich löschen?"
// (words 275, 276 and 57 of the Library list).
QString DeleteRowsQuestion(int Count);

// The frame of the client's edit dialogs (patient, insurance card, networks, record entry, tenant
// list, tenant, user): fields built at run time on a rounded panel and bound to the edited object
// by property name, take (enabled by the first change) and cancel with the save-changes question,
// the delete loop of the windows with a list, the bottom bar of action buttons, and the window's
// place, page and tree layouts in the settings store.
//
// A dialog derives from it, makes its container (PageControl1 or a group box) and its actions in
// its constructor, hands them to CreateBottomBar, and fills in the hooks below. The opener creates
// the dialog, sets its object, calls ShowModal (OK: take stored the changes) and frees it. The
// dialog belongs to the window that was active when it was shown. Main thread.
class TfrmEditFrame : public TForm {
    Q_OBJECT

public:
    ~TfrmEditFrame() override;

    // The Esc action: ends a tree's cell edit first (dialogs that ask for it); unchanged closes
    // with Cancel; changed asks the save-changes question (Yes takes, No closes, Cancel stays).
    void actCancelExecute();
    // Validates, stores (StoreChanges) and closes with OK; a refusal keeps the window open.
    void actTakeExecute();
    // Asks "<n> Eintrag/Einträge wirklich löschen?" and deletes the selected rows of ListTree().
    void actDeleteExecute();
    // The action states of the windows with a list: new enabled, edit with one selected row of the
    // active list, delete with at least one.
    virtual void SetActions();
    // A bound control changed: take enabled, its value written into the bound property.
    void OnControlsChange(QObject* Sender);

    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    // The window's settings accessor, made when the window is shown; owned.
    TFileRegistry* FileRegistry = nullptr;
    // Made by CreateListActions; null in dialogs without a list.
    TActionEx* actNew = nullptr;
    TActionEx* actEdit = nullptr;
    TActionEx* actDelete = nullptr;
    TActionEx* actCancel;
    TActionEx* actTake;
    TGroupBox* BottomBar = nullptr;
    // The container of dialogs with pages; null in the others.
    TPageControl* PageControl1 = nullptr;

protected:
    // Name: the window's name (its settings file); DefaultSize: while no place is stored.
    TfrmEditFrame(ComponentCore* AOwner, const QString& Name, QSize DefaultSize);

    // The new, edit and delete actions, running the hooks below.
    void CreateListActions();
    // The bottom bar with Actions in that order; Container fills the window above it.
    void CreateBottomBar(const std::vector<TActionEx*>& Actions, ControlCore* Container);
    // Dialogs whose cancel and take first end a tree's cell edit (patient, networks, record entry).
    bool CancelsTreeEditFirst = false;
    // Windows that change their objects in place (the tenant list) offer neither in the popup menu.
    bool PopupTakesAndCancels = true;
    // For windows without take and cancel: both actions hidden and off, neither in the popup menu.
    void WithoutTakeAndCancel();

    // A rounded panel over the whole of Parent, on which CreateControls places its fields.
    TDynRoundPanel* CreateRoundPanel(ControlCore* Parent);
    // A row of fields: the first at top 14, left 20, each row one toolkit row below the last.
    static int RowTop(int Row);
    static constexpr int FirstLeft = 20;

    // The fields of one object in rows on a round panel: each field after the wider of the previous
    // control and its caption, bound to the object's property of its name and named "Edit" + that.
    class TFieldRows {
    public:
        TFieldRows(TfrmEditFrame& Frame, QObject* Object, TDynRoundPanel* Panel);
        // A negative Width keeps the field that far from the panel's right edge.
        TDynEdit* Edit(const QString& Caption, const char* Property, int Width);
        TDynDateEdit* Date(const QString& Caption, const char* Property, double Value, int Width);
        void NextRow();
        int Top() const { return RowTop(FRow); }

    private:
        void Flow(const TLabel* OwnLabel);

        TfrmEditFrame& FFrame;
        QObject* FObject;
        TDynRoundPanel* FPanel;
        int FX = FirstLeft;
        int FRow = 0;
    };

    struct TTreeColumn {
        const char* Caption;
        int Width;
    };
    // The frame's options, handlers and columns on a tree built at run time; its layout and fonts
    // from the settings store (Widths for a first start), its background under BackgroundKey when
    // the options show backgrounds, no sort column. The tree stays Margin pixels from the right and
    // bottom of its parent as the window grows.
    void InitialisizeDynVirtualStringTree(TDynVirtualStringTree* Tv, const QString& Name,
                                          const QString& BackgroundKey,
                                          const std::vector<TTreeColumn>& Columns, int Margin);

    // --- hooks ---
    // Copy dialogs: the edited object into the working copy, its changed flag cleared.
    virtual void AssignWorkingCopy() {}
    // The fields, after ClearControls.
    virtual void CreateControls() = 0;
    virtual void UpdateCaption() {}
    // After the frame wrote a changed control's value.
    virtual void ControlChanged(QObject* Sender) { Q_UNUSED(Sender); }
    virtual bool ValidateControls() { return true; }
    // Take with controls ValidateControls found invalid: says so (word 783 of "Library") and keeps
    // the window open (false); a dialog may ask instead and take the entry anyway (true).
    virtual bool TakeInvalidControls();
    // Take: stores the changes; false keeps the window open (the dialog said why).
    virtual bool StoreChanges() = 0;
    // The tree the list actions and the delete loop work on; null without a list.
    virtual TVirtualStringTree* ListTree() const { return nullptr; }
    // Deletes the object of the row; false when the row carries none.
    virtual bool DeleteObject(PVirtualNode Node) {
        Q_UNUSED(Node);
        return false;
    }
    virtual void NewExecute() {}
    virtual void EditExecute() {}
    // The dialog's popup items for the component under the menu, before cancel and take.
    virtual void AddPopupMenuItems(QObject* Component) { Q_UNUSED(Component); }
    // The trees whose layout the frame saves on closing and before rebuilding the controls.
    std::vector<TVirtualStringTree*> FTrees;

    // Whether the tree (or its cell editor) has the window's focus: the dialog's active control.
    bool IsActiveTree(const QWidget* Tv) const;
    // Frees the fields (each tree's layout saved first).
    void ClearControls();
    // The tree's layout and fonts into the settings store.
    void SaveTreeLayout(TVirtualStringTree* Tv);

    void FirstShown() override;
    void showEvent(QShowEvent* Event) override;

private:
    void popupMenu1Popup();
    void formCloseQuery(bool& CanClose);
    bool cancelTreeEdit();

    const QSize FDefaultSize;
    ControlCore* FContainer = nullptr;
};

} // namespace korvanta
