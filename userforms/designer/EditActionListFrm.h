#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace korvanta {

class TAction;
class TActionEx;
class TActionList;
class TGroupBox;
class TPanel;
class TPickCheckTv;
class TPopupMenu;
class TStringList;
class TTvComboEdit;
class TUserActionListObj;
class TVirtualStringTree;

namespace userforms {

// Raised before an action takes a new name, so that the controls naming it can follow.
using TOnNewActionName = std::function<void(QObject* Sender, const QString& OldName, const QString& NewName)>;

// "Aktionsliste bearbeiten": the actions of a user form's action list as a flat list, one row per
// action. Every edit changes the live list at once and brings the holder up to date (Change);
// there is no cancel. A cell edit applies to all selected rows.
//
//   TfrmEditActionList editor(userFormWindow);
//   editor.ActionList = list; editor.UserActionListObj = holder; editor.aForm = userFormWindow;
//   editor.OnNewActionName = [&](QObject*, const QString& Old, const QString& New) { ... };
//   editor.ShowModal();
//   TUserActionListObjBinding::CopyActionsControlToSelf(*holder);
//
// Main thread.
class TfrmEditActionList : public TForm {
    Q_OBJECT

public:
    enum TColumn : int {
        colName,
        colText,
        colIndex,
        colImageIndex,
        colChecked,
        colEnabled,
        colShortCut,
        colVisible,
        colHint,
        ColumnCount
    };

    explicit TfrmEditActionList(ComponentCore* AOwner = nullptr);
    ~TfrmEditActionList() override;

    // Set by the opener before showing.
    TActionList* ActionList = nullptr;
    TUserActionListObj* UserActionListObj = nullptr;
    ComponentCore* aForm = nullptr;
    bool ReadOnly = false;
    TNotifyEvent OnChange;
    TOnNewActionName OnNewActionName;

    std::unique_ptr<TStringList> ShortCutList;

    void FillTv();
    void SetActions();
    // Copies the list into the holder, then OnChange.
    void Change();
    // The action of a row; null for none.
    TAction* ActionOf(PVirtualNode Node) const;
    // Applies NewText to every selected row (Node's row included) by column, then Change.
    void TvNewText(PVirtualNode Node, TColumnIndex Column, const QString& NewText);

    // As in the popup-menu editor: the drop-down of column 3 or 6 over the focused cell, changing
    // that row's action alone, without Change.
    void TvFocusChanged(PVirtualNode Node, TColumnIndex Column);
    void UnvisibleHelpControls();
    // Enter opens the focused cell's editor; Space, a digit or a letter opens it with that
    // character as its first input. The drop-downs close first.
    void TvKeyPress(QChar& Key);
    void OnImageComboBoxChange();
    void OnShortCutComboBoxChange();

    // The drop of the focused row onto Target: the dragged action takes the target's place in the
    // list, the tree is refilled and the row at that place selected; then Change.
    void DropOnNode(PVirtualNode Target);
    // The sort order of two rows by Column: texts without case, numbers and states by value.
    int CompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column) const;

    void actNewExecute();
    void actDeleteExecute();
    void actCloseExecute();
    // The window's place, the tree's layout and fonts and the bottom-bar choice, kept for the next
    // opening.
    void FormClose();
    // The bar from the actions' choice, or their defaults; its menu lets the user choose.
    void RebuildBottomBar(bool ShowDefaultButtons);

    TGroupBox* GroupBoxMain;
    TPanel* Panel1;
    TVirtualStringTree* Tv;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TActionEx* actNew;
    TActionEx* actDelete;
    TActionEx* actClose;
    TGroupBox* BottomBar = nullptr;
    // The centred boxes of the three state columns.
    TPickCheckTv* PickCheckTv;
    // The in-cell drop-downs of columns 3 and 6; made on first use.
    TTvComboEdit* TvComboEditImages = nullptr;
    TTvComboEdit* TvComboEditShortCuts = nullptr;

protected:
    void FirstShown() override;

private:
    void createTv();
    void createActions();
    // Empty, or a valid identifier no component of aForm bears; a refusal is reported.
    bool nameOk(const QString& Name) const;
    QString cellText(const TAction* Action, TColumnIndex Column) const;
    void showImageCombobox(PVirtualNode Node);
    void showShortCutCombobox(PVirtualNode Node);
    // The action of the row under the visible drop-down.
    QPointer<TAction> m_ComboAction;
};

} // namespace userforms
} // namespace korvanta
