#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QPointer>

namespace korvanta {

class TActionEx;
class TActionList;
class TComboBox;
class TGroupBox;
class TPanel;
class TPopupMenu;
class TStatusBar;
class TStatusPanel;
class TTimer;
class TUserForm;
class TVirtualStringTree;

namespace userforms {

// "Bereiche": the panels of a user form's status bar, one row each in bar order, with text, width
// and alignment; new panels, deleting and reordering by dragging. It works on the live bar and
// raises the form's change notification after every edit; the opener copies the bar into its
// holder after the window has closed. There is no cancel.
//
// Typed texts and widths are script expressions ("40+10", 'a'+'b'), evaluated with every access
// outside the form refused: a panel's text is no place for a program that writes files.
//
//   TfrmStatusBarPanels editor(inspector);
//   editor.aStatusBar = bar;
//   editor.aBericht = userForm;
//   editor.ShowModal();
//   holder->CopyControlToSelf();
//
// Main thread, modal.
class TfrmStatusBarPanels : public TForm {
    Q_OBJECT

public:
    enum TColumn : int { colText, colBreite, colAusrichtung };

    explicit TfrmStatusBarPanels(ComponentCore* AOwner = nullptr);
    ~TfrmStatusBarPanels() override;

    // Set by the opener before showing; without a bar the window closes as soon as it shows.
    QPointer<TStatusBar> aStatusBar;
    TUserForm* aBericht = nullptr;

    void FillTv();
    void SetActions();
    // The panel of a row; null for none.
    TStatusPanel* PanelOf(PVirtualNode Node) const;
    // Column 0 takes the text's value as a string expression (the text itself when it is none),
    // column 1 the numeric value rounded (halves to even; a plain number, else 0).
    void TvNewText(PVirtualNode Node, TColumnIndex Column, const QString& NewText);
    // On a panel row the drop-down of column 2 is made over the cell; other cell controls go.
    void TvFocusChanged(PVirtualNode Node, TColumnIndex Column);
    // Enter edits the focused cell, another character starts the edit of column 0 or 1 with it.
    void TvKeyPress(QChar& Key);
    void OnComboboxChange();
    // A drop of the focused row onto Target: its panel takes Target's place; the row is selected
    // again when TimerFillTv has refilled the tree.
    void DropOnNode(PVirtualNode Target);
    void TimerFillTvTimer();

    void actNewExecute();
    void actDeleteExecute();
    void actCloseExecute();
    void PopupMenu1Popup();
    void FormCloseQuery();
    void RebuildBottomBar(bool ShowDefaultButtons);

    // Holds the tree, so that the bottom bar can fit it.
    TPanel* TreePanel;
    TVirtualStringTree* Tv;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TTimer* TimerFillTv;
    TActionEx* actNew;
    TActionEx* actDelete;
    TActionEx* actClose;
    TGroupBox* BottomBar = nullptr;
    // The alignment drop-down over the focused row's cell; null while there is none.
    QPointer<TComboBox> AlignmentCombobox;

protected:
    void FirstShown() override;

private:
    void createTv();
    void createActions();
    // The form's change notification, when there is a form.
    void change();
    void createTvAlignmentCombobox(PVirtualNode Node);
};

} // namespace userforms
} // namespace korvanta
