#pragma once

#include "forms/CustomForm.h"

namespace korvanta {

class TActionEx;
class TActionList;
class TCheckBox;
class TColorPickPanel;
class TCurrency;
class TGroupBox;
class TLabel;
class TPanel;
class TPopupMenu;
class TfrmPickChart;

// "Quick-Diagramm bearbeiten": the axis limits and the bar colour of a chart picker, applied to it
// at once. A checked "automatisch" box lets the cells' owner give that limit and disables its
// edit; leaving either edit sets both limits from the two edits. Closing saves the dialog's
// position and bottom-bar choice (per computer).
class TfrmPickChartEdit : public TForm {
    Q_OBJECT

public:
    explicit TfrmPickChartEdit(TfrmPickChart* aPicker);
    ~TfrmPickChartEdit() override;

    TfrmPickChart* frmPickChart;
    TPanel* Panel1;
    TGroupBox* GroupBoxMinimalwert;
    TCheckBox* chkMinimalwertAutomatisch;
    TLabel* LabelMinimalwert;
    TCurrency* CurrencyMinimalwert;
    TGroupBox* GroupBoxMaximalwert;
    TCheckBox* chkMaximalwertAutomatisch;
    TLabel* LabelMaximalwert;
    TCurrency* CurrencyMaximalwert;
    TLabel* LabelFarbe;
    TColorPickPanel* ColorPickPanelSeriesColor;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actClose = nullptr;
    TGroupBox* BottomBar = nullptr;

protected:
    void FirstShown() override { FormShow(); }

private:
    void FormShow();
    void FormClose();
    void SetEnabledRule();
    void chkAutomatischClick();
    void CurrencyExit();
    void RebuildBottomBar(bool ShowDefaultButtons = false);
    void OnPopupMenuBottomBarPopup(QObject* Sender);
};

} // namespace korvanta
