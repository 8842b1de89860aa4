/*
 * Lets the user edit the quick chart's axis limits, their automatic flags and the bar colour in a
 * modal dialog. The constructor builds the controls and their handlers, and FormShow then loads
 * the picker's current values. From there the handlers write straight into the picker, so closing
 * the dialog has nothing left to apply and takes nothing back. FormClose stores only the dialog's
 * own place and bottom bar; the chart's values are stored by the picker.
 */
#include "PickChartEdit.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "ColorPickPanel.h"
#include "ControlUtils.h"
#include "Currency.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "MenuManagerUtils.h"
#include "PickChart.h"
#include "PlaceControl.h"
#include "ProgramImageList.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/PopupMenu.h"
#include "drawing/CustomImageList.h"
#include "widgets/CheckBox.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

namespace korvanta {

namespace {

TLabel* PickChartEditLabel(TfrmPickChartEdit& Form, ControlCore& Parent, const char* Name, QRect Bounds,
                           const QString& Caption) {
    auto* label = PlaceControl<TLabel>(Form, Parent, Name, Bounds);
    label->SetText(Caption);
    return label;
}

} // namespace

// The picker is both the dialog's owner and the target of its changes. The controls hold no picker
// values until FormShow fills them.
TfrmPickChartEdit::TfrmPickChartEdit(TfrmPickChart* aPicker) : TForm(aPicker), frmPickChart(aPicker) {
    SetName(QStringLiteral("frmPickChartEdit"));
    SetBorderStyle(vcl::TFormBorderStyle::bsDialog);
    SetText(QStringLiteral("Quick-Diagramm bearbeiten"));
    SetClientWidth(473);
    SetClientHeight(259);
    Font()->SetName(QStringLiteral("Verdana"));
    Font()->SetSize(10);

    Panel1 = PlaceControl<TPanel>(*this, *this, "Panel1", QRect(0, 0, 473, 259));
    Panel1->SetAlign(vcl::TAlign::alClient);
    Panel1->SetBevelOuter(vcl::TBevelCut::bvNone);
    // A holder only: its caption would show through the group boxes.
    Panel1->SetText(QString());
    // The semicolon separates the format for positive numbers from the one for negative numbers;
    // both show thousands separators and two decimals.
    const QString format = QStringLiteral(",0.00;-,0.00");
    GroupBoxMinimalwert =
        PlaceControl<TGroupBox>(*this, *Panel1, "GroupBoxMinimalwert", QRect(16, 8, 441, 74));
    GroupBoxMinimalwert->SetText(QStringLiteral(" X-Achse Minimalwert "));
    chkMinimalwertAutomatisch = PlaceControl<TCheckBox>(*this, *GroupBoxMinimalwert,
                                                        "chkMinimalwertAutomatisch", QRect(16, 22, 250, 19));
    chkMinimalwertAutomatisch->SetText(QStringLiteral("Minimalwert automatisch"));
    LabelMinimalwert = PickChartEditLabel(*this, *GroupBoxMinimalwert, "LabelMinimalwert",
                                          QRect(16, 48, 120, 17), QStringLiteral("Minimalwert:"));
    CurrencyMinimalwert =
        PlaceControl<TCurrency>(*this, *GroupBoxMinimalwert, "CurrencyMinimalwert", QRect(150, 44, 140, 23));
    GroupBoxMaximalwert =
        PlaceControl<TGroupBox>(*this, *Panel1, "GroupBoxMaximalwert", QRect(16, 88, 441, 74));
    GroupBoxMaximalwert->SetText(QStringLiteral(" Y-Achse Maximalwert"));
    chkMaximalwertAutomatisch = PlaceControl<TCheckBox>(*this, *GroupBoxMaximalwert,
                                                        "chkMaximalwertAutomatisch", QRect(16, 22, 250, 19));
    chkMaximalwertAutomatisch->SetText(QStringLiteral("Maximalwert automatisch"));
    LabelMaximalwert = PickChartEditLabel(*this, *GroupBoxMaximalwert, "LabelMaximalwert",
                                          QRect(16, 48, 120, 17), QStringLiteral("Maximalwert:"));
    CurrencyMaximalwert =
        PlaceControl<TCurrency>(*this, *GroupBoxMaximalwert, "CurrencyMaximalwert", QRect(150, 44, 140, 23));
    for (TCurrency* edit : {CurrencyMinimalwert, CurrencyMaximalwert}) {
        edit->SetDisplayFormat(format);
        // The limits are taken when a field is left, not on each keystroke, so a half-typed number
        // does not move the axis.
        edit->OnExit = [this](QObject*) { CurrencyExit(); };
    }
    LabelFarbe =
        PickChartEditLabel(*this, *Panel1, "LabelFarbe", QRect(32, 176, 100, 17), QStringLiteral("Farbe:"));
    ColorPickPanelSeriesColor =
        PlaceControl<TColorPickPanel>(*this, *Panel1, "ColorPickPanelSeriesColor", QRect(166, 172, 140, 23));
    ColorPickPanelSeriesColor->SetShowButton(true);
    // Only stores the colour. It becomes visible with the next RefreshCharts, at the latest when
    // the picker refreshes after the dialog has closed.
    ColorPickPanelSeriesColor->OnChange = [this](QObject*) {
        if (frmPickChart)
            frmPickChart->SetSeriesColor(ColorPickPanelSeriesColor->ForeColor());
    };
    for (TCheckBox* box : {chkMinimalwertAutomatisch, chkMaximalwertAutomatisch})
        box->OnClick = [this](QObject*) { chkAutomatischClick(); };

    OnClose = [this](QObject*, vcl::TCloseAction&) { FormClose(); };
}

TfrmPickChartEdit::~TfrmPickChartEdit() = default;

// Meant to run once per dialog, since each call creates a new action list and menu; the picker
// makes a new dialog for every edit. The bottom bar and menu are set up even without a picker, and
// only the loading of values is skipped.
void TfrmPickChartEdit::FormShow() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actClose =
        ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) { SetModalResult(mrOk); });
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
    SetPopupMenu(PopupMenu1);
    // Built with the default buttons before the stored actions are read, so that the bar already
    // exists if the reading fails. The call after the reading builds it again.
    RebuildBottomBar(true);
    try {
        TFileRegistry registry(this, true, true);
        registry.ReadBottomBarActions(this);
    } catch (const std::exception&) {
        // Unreadable settings leave the designed place and the default buttons.
    }
    RebuildBottomBar();
    if (!frmPickChart)
        return;
    // Set silently because a click handler copies both boxes to the picker: if the first box
    // triggered it, the second, not yet loaded, would overwrite the picker's maximum flag before
    // the next line reads it.
    SetControlCheckedSilent(chkMinimalwertAutomatisch, frmPickChart->MinAxisAutomatic());
    SetControlCheckedSilent(chkMaximalwertAutomatisch, frmPickChart->MaxAxisAutomatic());
    CurrencyMinimalwert->SetValue(frmPickChart->MinAxisValue());
    CurrencyMaximalwert->SetValue(frmPickChart->MaxAxisValue());
    ColorPickPanelSeriesColor->SetForeColor(frmPickChart->SeriesColor());
    // The silent setting above does not run the click handler, so the number fields have to be
    // enabled or disabled here.
    SetEnabledRule();
}

// A limit can be typed only while it is not automatic: with the minimum box ticked and the maximum
// box clear, only the maximum field accepts input.
void TfrmPickChartEdit::SetEnabledRule() {
    CurrencyMinimalwert->SetEnabled(!chkMinimalwertAutomatisch->Checked());
    CurrencyMaximalwert->SetEnabled(!chkMaximalwertAutomatisch->Checked());
}

// Serves both boxes and therefore passes on both flags. The refresh then takes the focused cell's
// limits for the boxes that are ticked, while an unticked limit stays at the picker's last value.
void TfrmPickChartEdit::chkAutomatischClick() {
    SetEnabledRule();
    if (!frmPickChart)
        return;
    frmPickChart->SetMinAxisAutomatic(chkMinimalwertAutomatisch->Checked());
    frmPickChart->SetMaxAxisAutomatic(chkMaximalwertAutomatisch->Checked());
    frmPickChart->RefreshCharts();
}

// Passes on both numbers, whichever field was left. A number whose limit is automatic does not
// last: if the focused cell shows a chart, the refresh replaces it with the cell's own limit.
void TfrmPickChartEdit::CurrencyExit() {
    if (!frmPickChart)
        return;
    frmPickChart->SetMinAxisValue(CurrencyMinimalwert->Value());
    frmPickChart->SetMaxAxisValue(CurrencyMaximalwert->Value());
    frmPickChart->RefreshCharts();
}

// The present bar is handed in and the returned one takes its place in BottomBar, so the pointer
// must not be kept elsewhere across a rebuild.
void TfrmPickChartEdit::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, Panel1, BottomBar, [this](QObject* Sender) { OnPopupMenuBottomBarPopup(Sender); },
        ShowDefaultButtons);
}

// The menu code gets a callback instead of the bar itself, so a rebuild it asks for goes through
// RebuildBottomBar and keeps BottomBar current.
void TfrmPickChartEdit::OnPopupMenuBottomBarPopup(QObject* Sender) {
    BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
}

// Exceptions end here, so a failing store does not keep the dialog from closing.
void TfrmPickChartEdit::FormClose() {
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.WriteBottomBarActions(this);
    } catch (const std::exception&) {
        // The dialog's place is a convenience; a store that cannot be written changes nothing.
    }
}

} // namespace korvanta
