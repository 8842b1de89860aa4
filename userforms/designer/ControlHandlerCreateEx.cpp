/*
 * Builds the controls of a user form at run time and returns each one as a raw pointer to its
 * concrete class. Nearly all methods go through one template, which constructs the control with
 * its owner, puts it in its parent and may give it a start position. The method then adds what its
 * kind needs, such as an empty text or a hidden state. Tab sheets and grids are made without the
 * template, because they are attached to their surroundings in another way.
 */
#include "designer/ControlHandler.h"

#include "controls/ChartEx.h"
#include "controls/GaugeEx.h"
#include "controls/GroupBoxEx.h"
#include "controls/ImageEx.h"
#include "controls/PageControlEx.h"
#include "controls/PanelEx.h"
#include "controls/RadioGroupEx.h"
#include "controls/ScrollBoxEx.h"
#include "controls/SpinEditEx.h"
#include "controls/SplitterEx.h"
#include "controls/StatusBarEx.h"
#include "controls/TabSheetEx.h"
#include "controls/ToolBarEx.h"
#include "controls/ToolButtonEx.h"
#include "controls/TvEx.h"
#include "inputs/BitBtnEx.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/CurrencyEx.h"
#include "inputs/DateTimePickerEx.h"
#include "inputs/EditEx.h"
#include "inputs/LabelEx.h"
#include "inputs/ListBoxEx.h"
#include "inputs/MemoEx.h"
#include "inputs/MouseComboBox.h"

#include "charts/GraficClassesUtils.h"

namespace korvanta::userforms {

namespace {

// The control in Parent, at (10, 10) unless AtOrigin is false.
template <class T> T* controlHandlerCreateEx(QObject* Owner, QObject* Parent, bool AtOrigin = true) {
    // The owner goes in as a component and the parent as a control, so the two roles may be filled
    // by different objects.
    auto* control = new T(AsComponent(Owner));
    control->SetParent(AsControl(Parent));
    // The flag covers the position only; with false, the control keeps the left and top that its
    // constructor gave it.
    if (AtOrigin) {
        control->SetLeft(10);
        control->SetTop(10);
    }
    return control;
}

} // namespace

// The panel comes back hidden and without a caption, so the caller has to show it once it is set
// up.
TPanelEx* TControlHandler::CreatePanelEx(QObject* Owner, QObject* Parent) {
    auto* panel = controlHandlerCreateEx<TPanelEx>(Owner, Parent);
    panel->SetVisible(false);
    panel->SetText({});
    // A panel may have no background object, hence the test before its display is switched off.
    if (panel->Background())
        panel->Background()->SetShow(false);
    return panel;
}

// Unlike the edit field, the memo stays visible and keeps its initial text. At 10, 10 with a size
// of 100 by 100 it reaches to 110, 110 in its parent.
TMemoEx* TControlHandler::CreateMemoEx(QObject* Owner, QObject* Parent) {
    auto* memo = controlHandlerCreateEx<TMemoEx>(Owner, Parent);
    memo->SetHeight(100);
    memo->SetWidth(100);
    memo->SetWordWrap(false);
    return memo;
}

TScrollBoxEx* TControlHandler::CreateScrollBoxEx(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TScrollBoxEx>(Owner, Parent);
}

// Like the panel and the edit field, the button is returned hidden and must be shown by the
// caller.
TBitBtnEx* TControlHandler::CreateBitBtnEx(QObject* Owner, QObject* Parent) {
    auto* button = controlHandlerCreateEx<TBitBtnEx>(Owner, Parent);
    button->SetVisible(false);
    button->SetText({});
    return button;
}

TListBoxEx* TControlHandler::CreateListBoxEx(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TListBoxEx>(Owner, Parent);
}

TDateTimePickerEx* TControlHandler::CreateDateTimePickerEx(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TDateTimePickerEx>(Owner, Parent);
}

// Returned hidden and empty; the spin and currency fields below are emptied too, but their
// visibility is left alone.
TEditEx* TControlHandler::CreateEditEx(QObject* Owner, QObject* Parent) {
    auto* edit = controlHandlerCreateEx<TEditEx>(Owner, Parent);
    edit->SetVisible(false);
    edit->SetText({});
    return edit;
}

TSpinEditEx* TControlHandler::CreateRXSpin(QObject* Owner, QObject* Parent) {
    auto* spin = controlHandlerCreateEx<TSpinEditEx>(Owner, Parent);
    spin->SetText({});
    return spin;
}

TCurrencyEx* TControlHandler::CreateCurrency(QObject* Owner, QObject* Parent) {
    auto* currency = controlHandlerCreateEx<TCurrencyEx>(Owner, Parent);
    currency->SetText({});
    return currency;
}

TCheckBoxEx* TControlHandler::CreateCheckBoxEx(QObject* Owner, QObject* Parent) {
    auto* box = controlHandlerCreateEx<TCheckBoxEx>(Owner, Parent);
    box->SetText({});
    return box;
}

TLabelEx* TControlHandler::CreateLabelEx(QObject* Owner, QObject* Parent) {
    auto* label = controlHandlerCreateEx<TLabelEx>(Owner, Parent);
    label->SetText({});
    return label;
}

TImageEx* TControlHandler::CreateImageEx(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TImageEx>(Owner, Parent);
}

TMouseComboBox* TControlHandler::CreateMouseCombobox(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TMouseComboBox>(Owner, Parent);
}

TPageControlEx* TControlHandler::CreatePageControlEx(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TPageControlEx>(Owner, Parent);
}

TTabSheetEx* TControlHandler::CreateTabSheetEx(QObject* Owner, QObject* Parent) {
    // A sheet can only live in a page control. The cast comes before the construction, so a wrong
    // or null parent yields nullptr and leaves no half-made sheet behind with the owner.
    auto* pages = qobject_cast<TPageControl*>(Parent);
    if (!pages)
        return nullptr;
    auto* sheet = new TTabSheetEx(AsComponent(Owner));
    // Joining the page control takes the place of SetParent and of a start position.
    sheet->SetPageControl(pages);
    return sheet;
}

// From here on the template is called with AtOrigin false, so these kinds are not moved to 10, 10.
TSplitterEx* TControlHandler::CreateSplitterEx(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TSplitterEx>(Owner, Parent, false);
}

TRadioGroupEx* TControlHandler::CreateRadioGroupEx(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TRadioGroupEx>(Owner, Parent, false);
}

TGroupBoxEx* TControlHandler::CreateGroupBoxEx(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TGroupBoxEx>(Owner, Parent, false);
}

TStatusBarEx* TControlHandler::CreateStatusBarEx(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TStatusBarEx>(Owner, Parent, false);
}

TToolBarEx* TControlHandler::CreateToolBarEx(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TToolBarEx>(Owner, Parent, false);
}

TToolButtonEx* TControlHandler::CreateToolButtonEx(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TToolButtonEx>(Owner, Parent, false);
}

TGaugeEx* TControlHandler::CreateGaugeEx(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TGaugeEx>(Owner, Parent, false);
}

TTvEx* TControlHandler::CreateTV(QObject* Owner, QObject* Parent) {
    // The grid is a widget of its parent, not a component of the owner.
    Q_UNUSED(Owner);
    QWidget* parent = nullptr;
    // The grid goes into the client widget of the parent control. If Parent is no control, the
    // grid is built with a null parent; by the rules of Qt no parent will then delete it, and that
    // is left to the caller.
    if (ControlCore* control = AsControl(Parent))
        parent = &control->ClientWidget();
    return new TTvEx(parent);
}

TChartEx* TControlHandler::CreateChart(QObject* Owner, QObject* Parent) {
    return controlHandlerCreateEx<TChartEx>(Owner, Parent, false);
}

} // namespace korvanta::userforms
