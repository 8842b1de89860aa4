#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QPointer>

namespace korvanta {

class TActionEx;
class TActionList;
class TCheckBox;
class TColorPickPanel;
class TGroupBox;
class TLabel;
class TMySpinEdit;
class TPageControl;
class TPopupMenu;
class TRadioGroup;
class TTabSheet;
class TTvComboEdit;
class TTvEx;
class TUserCell;
class TUserForm;
class TUserRow;
class TUserTVObj;

namespace userforms {

// "Zellformat": data type, font style, colours, input help, borders, write protection and picture
// of the cells of one grid. It works on the grid's focused column in every selected row at once
// and shows the cell of the focused row; each change reaches the cells at once and there is no
// cancel. A row without the cell gets cells up to the column, typed like their column fields.
//
//   TfrmEditTVCellFormat editor(window);
//   editor.aUserForm = form;
//   editor.aTv = grid;
//   editor.aUserTvObj = holder;
//   editor.ShowModal();
//
// Without form, grid or holder the editor closes as soon as it shows; with no focused column (a
// grid without columns) it shows and changes nothing. Main thread, modal.
class TfrmEditTVCellFormat : public TForm {
    Q_OBJECT

public:
    explicit TfrmEditTVCellFormat(ComponentCore* AOwner = nullptr);
    ~TfrmEditTVCellFormat() override;

    // Set by the opener before showing.
    QPointer<TUserForm> aUserForm;
    QPointer<TTvEx> aTv;
    QPointer<TUserTVObj> aUserTvObj;
    bool ReadOnly = false;

    // The controls from the focused row's cell, without their change events.
    void FillControls();
    // The change handler of every control: Sender's value to the cell at the focused column of
    // every selected row, then the grid repainted.
    void RadioGroupCellTypeClick(QObject* Sender);
    void TranslateForm();

    void actCloseExecute();
    void PopupMenu1Popup();
    void FormCloseQuery();
    void RebuildBottomBar(bool ShowDefaultButtons);

    // The data type of a data-type item and back; uftCombo has no item (-1).
    static int ItemOfCellType(int CellType);
    static int CellTypeOfItem(int Item);

    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TPageControl* PageControl1;
    TTabSheet* TabSheetDatentyp;
    TTabSheet* TabSheetSchrift;
    TTabSheet* TabSheetHilfskomponenten;
    TTabSheet* TabSheetRahmen;
    TTabSheet* TabSheetExtras;
    TRadioGroup* RadioGroupCellType;
    TGroupBox* GroupBox1;
    TCheckBox* chkfsBold;
    TCheckBox* chkfsItalic;
    TCheckBox* chkfsUnderline;
    TCheckBox* chkfsStrikeOut;
    TGroupBox* GroupBox2;
    TLabel* Label1;
    TLabel* Label2;
    TColorPickPanel* ColorPickPanelColor;
    TColorPickPanel* ColorPickPanelBackColor;
    TRadioGroup* RadioGroupHelpComponents;
    TGroupBox* GroupBox3;
    TCheckBox* chkBorderLinesNone;
    TCheckBox* chkBorderLinesFull;
    TCheckBox* chkchkBorderLinesLeft;
    TCheckBox* chkchkBorderLinesTop;
    TCheckBox* chkchkBorderLinesRight;
    TCheckBox* chkchkBorderLinesBottom;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TColorPickPanel* ColorPickPanelBorderLineColor;
    TMySpinEdit* SpinEditBorderLineWidth;
    TCheckBox* chkReadOnly;
    TLabel* Label6;
    TTvComboEdit* TvComboEditImageIndex;

    TActionEx* actClose;
    TGroupBox* BottomBar = nullptr;

protected:
    void FirstShown() override;

private:
    void createPages();
    // The focused column when it is one of the grid's; -1 otherwise.
    int column() const;
    // The row behind a node; null for none.
    TUserRow* rowOf(PVirtualNode Node) const;
    // The cell at the focused column of Row, made with the cells before it when missing.
    TUserCell* cellOf(TUserRow* Row, int Column) const;
    void changeCell(QObject* Sender, TUserCell& Cell, bool FirstRow);
    void borderBoxes(QObject* Sender);
};

} // namespace userforms
} // namespace korvanta
