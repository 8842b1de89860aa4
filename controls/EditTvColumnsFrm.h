#pragma once

#include "TvColumnsMenu.h"
#include "forms/CustomForm.h"
#include "runtime/NotifyEvent.h"

#include <QPointer>

#include <array>

namespace korvanta {

class TActionEx;
class TActionList;
class TCheckBox;
class TColorPickPanel;
class TGroupBox;
class TLabel;
class TMySpinEdit;
class TPageControl;
class TPanel;
class TPopupMenu;
class TTabSheet;
class TVirtualStringTree;

// The view dialog "Ansicht" of one tree (the target): which columns show (page "Spalten"), the
// fixed first column, row height, alternating row colours, symbols and, for a tree with date-change
// lines, which changes are marked in which colour (page "Zeilen"). Every change reaches the target
// at once; there is no cancel. The page shown comes back when the dialog opens again.
//
// Zeitsprung is the target's date-change object, read and written through its published
// properties ZeitsprungModes (bit n for mode n: day, week, month, quarter, year), TaeglichColor,
// WoechentlichColor, MonatlichColor, QuartalsweiseColor and JaehrlichColor; without one the
// " Zeitsprung " group is hidden. Neither it nor Tv is owned. Main thread, modal.
class TfrmEditTvColumns : public TForm {
    Q_OBJECT

public:
    explicit TfrmEditTvColumns(ComponentCore* AOwner = nullptr);
    ~TfrmEditTvColumns() override;

    QPointer<TVirtualStringTree> Tv;
    QPointer<QObject> Zeitsprung;
    // True once a column was shown or hidden.
    bool Changed = false;

    TOnCanOfferColumn OnCanOfferColumn;
    TOnCanSwitchVisible OnCanSwitchVisible;
    TOnSwitchVisible OnSwitchVisible;
    TNotifyEvent OnChange;

    // Rebuilds the list of the target's columns.
    void FillTv();
    void FormShow();
    void FormClose();
    // A row's check box changed: its column shows or hides; with Ctrl held every selected row
    // follows it.
    void TvColumnsChecked(PVirtualNode Node);
    void SpinEditRowHeightChange();
    void chkFixedFirstColumnClick();
    void chkZeilenfarbenClick();
    void chkShowIconsClick();
    void ZeitsprungChange();
    void actFontExecute();
    void actBackgroundExecute();
    void actCloseExecute();

    TPageControl* PageControl1;
    TTabSheet* TabSheetSpalten;
    TTabSheet* TabSheetZeilen;
    TPanel* Panel1;
    TCheckBox* chkFixedFirstColumn;
    TVirtualStringTree* TvColumns;
    TLabel* Label1;
    TMySpinEdit* SpinEditRowHeight;
    TCheckBox* chkZeilenfarben;
    TCheckBox* chkShowIcons;
    TGroupBox* GroupBoxZeitsprung;
    TCheckBox* chkTageswechsel;
    TColorPickPanel* ColorPickPanelTageswechsel;
    TCheckBox* chkWochenwechsel;
    TColorPickPanel* ColorPickPanelWochenwechsel;
    TCheckBox* chkMonatswechsel;
    TColorPickPanel* ColorPickPanelMonatswechsel;
    TCheckBox* chkQuartalswechsel;
    TColorPickPanel* ColorPickPanelQuartalswechsel;
    TCheckBox* chkJahreswechsel;
    TColorPickPanel* ColorPickPanelJahreswechsel;
    TGroupBox* BottomBar = nullptr;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actFont = nullptr;
    TActionEx* actBackground = nullptr;
    TActionEx* actClose = nullptr;

protected:
    void FirstShown() override { FormShow(); }

private:
    // The five date changes in mode order.
    struct TZeitsprungRow {
        TCheckBox* Check;
        TColorPickPanel* Color;
        const char* ColorProperty;
    };
    std::array<TZeitsprungRow, 5> zeitsprungRows() const;

    // While the dialog fills its controls, their change handlers leave the target alone.
    bool FFilling = false;
};

} // namespace korvanta
