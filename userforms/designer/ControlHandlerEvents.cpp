/*
 * Connects the callbacks of a TControlEventHandler to the controls of a user form and decides for
 * each kind which events it gets. SetEventPointer is the common entry: it reads the kind from the
 * holder, casts the control and calls the matching setter. Most setters pass a bit mask to
 * controlHandlerWire for the shared events and then fill the members that belong to their own
 * class; the grid and the browser take other routes. Image lists, popup menus, action lists and
 * timers ignore the control passed in and ask their holder for it. Connecting is plain assignment,
 * so a later call replaces the earlier callbacks, and an empty callback clears the event.
 */
#include "designer/ControlHandler.h"

#include "controls/ChartEx.h"
#include "controls/CoolBarEx.h"
#include "controls/GaugeEx.h"
#include "controls/GroupBoxEx.h"
#include "controls/ImageEx.h"
#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/NonVisibleTimerComponentHelper.h"
#include "controls/PageControlEx.h"
#include "controls/PaintBoxEx.h"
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
#include "designer/ControlEventHandler.h"
#include "designer/ControlManager.h"
#include "holders/UserActionListObj.h"
#include "holders/UserImageListObj.h"
#include "holders/UserPopupMenuObj.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "holders/UserTimerObj.h"
#include "inputs/BitBtnEx.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/CurrencyEx.h"
#include "inputs/DateTimePickerEx.h"
#include "inputs/EditEx.h"
#include "inputs/LabelEx.h"
#include "inputs/ListBoxEx.h"
#include "inputs/MemoEx.h"
#include "inputs/MouseComboBox.h"

#include "TVJobs.h"

namespace korvanta::userforms {

namespace {

// The events every control of the layer has (ControlCore) and those of the design set.
enum TControlHandlerWire : unsigned {
    chwClick = 1u << 0,
    chwDblClick = 1u << 1,
    // One bit stands for the three key callbacks: down, press and up.
    chwKeys = 1u << 2,
    // Covers mouse down, move and up together; a kind that needs other callbacks for them leaves
    // the bit out.
    chwMouse = 1u << 3,
    chwEnter = 1u << 4,
    chwExit = 1u << 5,
    chwResize = 1u << 6,
    chwDragOver = 1u << 7,
    chwDragDrop = 1u << 8,
    // This bit and the next three act only on objects that are also a TUserControlDesign; on
    // others they have no effect.
    chwAfterMove = 1u << 9,
    chwSize = 1u << 10,
    chwMove = 1u << 11,
    // The one bit that takes nothing from the handler set: the lookup of a popup menu by name
    // comes from the control manager.
    chwPopupLookup = 1u << 12,
};

// Groups of bits that are added or removed as one; chwFocus is 16 + 32 = 48, for example.
constexpr unsigned chwFocus = chwEnter | chwExit;
constexpr unsigned chwDrag = chwDragOver | chwDragDrop;
constexpr unsigned chwDesign = chwAfterMove | chwSize | chwMove;
// The edit's list without OnChange, which the kinds set on their own class.
constexpr unsigned chwEdit =
    chwClick | chwDblClick | chwKeys | chwMouse | chwFocus | chwDesign | chwDrag | chwPopupLookup;
// The edit's list without keys and focus. Setters that write chwLabel | chwFocus therefore get the
// edit's list without the key events.
constexpr unsigned chwLabel = chwClick | chwDblClick | chwMouse | chwDesign | chwDrag | chwPopupLookup;

// Copies the callbacks selected by Mask from H into C. An event whose bit is missing is not
// cleared but keeps what it had, so a setter can leave out a bit and fill that member itself.
void controlHandlerWire(QObject* C, unsigned Mask, const TControlEventHandler& H) {
    // The control part and the design part are tested separately, since an object may offer one
    // without the other. Bits for a part that C does not have are passed over silently.
    if (ControlCore* core = AsControl(C)) {
        if (Mask & chwClick)
            core->OnClick = H.OnClick;
        if (Mask & chwDblClick)
            core->OnDblClick = H.OnDBLClick;
        if (Mask & chwKeys) {
            core->OnKeyDown = H.OnKeyDown;
            core->OnKeyPress = H.OnKeyPress;
            core->OnKeyUp = H.OnKeyUp;
        }
        if (Mask & chwMouse) {
            core->OnMouseDown = H.OnMouseDown;
            core->OnMouseMove = H.OnMouseMove;
            core->OnMouseUp = H.OnMouseUp;
        }
        if (Mask & chwEnter)
            core->OnEnter = H.OnEnter;
        if (Mask & chwExit)
            core->OnExit = H.OnExit;
        if (Mask & chwResize)
            core->OnResize = H.OnResize;
        if (Mask & chwDragOver)
            core->OnDragOver = H.OnDragOver;
        if (Mask & chwDragDrop)
            core->OnDragDrop = H.OnDragDrop;
    }
    // The design interface is reached by a cross cast, so it needs no place in the QObject
    // hierarchy.
    if (auto* design = dynamic_cast<TUserControlDesign*>(C)) {
        if (Mask & chwAfterMove)
            design->AfterMoveControl = H.OnAfterMoveControl;
        if (Mask & chwSize)
            design->OnSize = H.OnSize;
        if (Mask & chwMove)
            design->OnMove = H.OnMove;
        if (Mask & chwPopupLookup)
            design->OnFindPopupMenuOverName = ControlManager().FindPopupMenuEvent();
    }
}

// Holds the one wiring function for browsers, shared by the whole process. As a local static it is
// built on first use, so it can be set even while other global objects are still being
// constructed.
std::function<void(QObject*, const TControlEventHandler&)>& controlHandlerWebBrowserWiring() {
    static std::function<void(QObject*, const TControlEventHandler&)> wiring;
    return wiring;
}

} // namespace

// Installs the function that connects browser controls and replaces an earlier one. It has to be
// set before the browser's events are connected: SetWebBrowserEventPointer does nothing while it
// is empty, and browsers passed over by then are not revisited.
void SetWebBrowserEventWiring(std::function<void(QObject*, const TControlEventHandler&)> Wiring) {
    controlHandlerWebBrowserWiring() = std::move(Wiring);
}

// The pattern for most setters: leave on null, wire the shared events by mask, then set what the
// class has of its own. The null test is needed because SetEventPointer passes the result of a
// qobject_cast, which is null when the control is of another class.
void TControlHandler::SetEditEventPointer(TEditEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    controlHandlerWire(C, chwEdit, H);
    C->OnChange = H.OnChange;
}

void TControlHandler::SetLabelEventPointer(TLabelEx* C, const TControlEventHandler& H) {
    controlHandlerWire(C, chwLabel, H);
}

void TControlHandler::SetRichEditEventPointer(TMemoEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    controlHandlerWire(C, chwEdit, H);
    C->OnChange = H.OnChange;
    // This callback exists beside the general mouse events, which the mask has already connected.
    C->OnMousePress = H.OnMousePress;
}

void TControlHandler::SetImageEventPointer(TImageEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    // The general mouse callbacks are masked out because the three mouse members are filled from
    // the OnImgView callbacks below. H.OnMouseDown, for instance, is not used for an image.
    controlHandlerWire(C, chwLabel & ~chwMouse, H);
    C->OnMouseDown = H.OnImgViewMouseDown;
    C->OnMouseMove = H.OnImgViewMouseMove;
    C->OnMouseUp = H.OnImgViewMouseUp;
    C->OnPaintStage = H.OnImgViewPaintStage;
}

void TControlHandler::SetPaintBoxEventPointer(TPaintBoxEx* C, const TControlEventHandler& H) {
    controlHandlerWire(C, chwLabel, H);
}

void TControlHandler::SetScrollBoxEventPointer(TScrollBoxEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    controlHandlerWire(C, chwLabel | chwFocus, H);
    // The scroll box reports a change of its picture through the callback that input fields use
    // for a change of text.
    C->OnChangePicture = H.OnChange;
    C->OnMouseWheelDown = H.OnMouseWheelDown;
    C->OnMouseWheelUp = H.OnMouseWheelUp;
}

void TControlHandler::SetPanelEventPointer(TPanelEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    controlHandlerWire(C, chwLabel | chwFocus, H);
    // The panel's paint event is fed by OnAfterDraw; the chart has its own OnChartAfterDraw, so
    // the two do not share a callback.
    C->OnPaintPanel = H.OnAfterDraw;
}

void TControlHandler::SetListBoxEventPointer(TListBoxEx* C, const TControlEventHandler& H) {
    // H.OnChange is not connected for a list box, although it gets the same shared events as an
    // edit field.
    controlHandlerWire(C, chwEdit, H);
}

void TControlHandler::SetComboBoxEventPointer(TMouseComboBox* C, const TControlEventHandler& H) {
    if (!C)
        return;
    controlHandlerWire(C, chwEdit, H);
    C->OnChange = H.OnChange;
}

void TControlHandler::SetDateTimeEventPointer(TDateTimePickerEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    // The edit's list without the double click, which is not connected for this kind.
    controlHandlerWire(C, chwEdit & ~chwDblClick, H);
    C->OnChange = H.OnChange;
    C->OnCloseUp = H.OnCloseUp;
}

void TControlHandler::SetSpinEditEventPointer(TSpinEditEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    controlHandlerWire(C, chwEdit, H);
    C->OnChange = H.OnChange;
}

void TControlHandler::SetCurrencyEventPointer(TCurrencyEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    controlHandlerWire(C, chwEdit, H);
    C->OnChange = H.OnChange;
}

void TControlHandler::SetCheckBoxEventPointer(TCheckBoxEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    // Neither the double click nor H.OnChange is connected here.
    controlHandlerWire(C, chwEdit & ~chwDblClick, H);
    // Lookups by name come from the control manager, not from H, so they are the same whichever
    // handler set is passed in.
    C->OnFindActionOverName = ControlManager().FindActionEvent();
}

void TControlHandler::SetButtonEventPointer(TBitBtnEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    // Buttons get focus events but no key events. Their image list and action are found by name
    // through the two lookups below.
    controlHandlerWire(C, chwLabel | chwFocus, H);
    C->OnFindImageListOverName = ControlManager().FindImageListEvent();
    C->OnFindActionOverName = ControlManager().FindActionEvent();
}

void TControlHandler::SetSplitterEventPointer(TSplitterEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    // The splitter is one of the kinds without a popup lookup; it gets mouse and design events and
    // decides on resizing through OnCanResize.
    controlHandlerWire(C, chwMouse | chwDesign, H);
    C->OnCanResize = H.OnCanResize;
}

void TControlHandler::SetPageControlEventPointer(TPageControlEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    // Click and drag events are left out for the page control, while its sheets do get the drag
    // events.
    controlHandlerWire(C, chwMouse | chwFocus | chwDesign | chwPopupLookup, H);
    C->OnChange = H.OnChange;
    C->OnFindImageListOverName = ControlManager().FindImageListEvent();
}

void TControlHandler::SetTabSheetEventPointer(TTabSheetEx* C, const TControlEventHandler& H) {
    // The design bits are missing here, so moving or sizing a sheet is not reported.
    controlHandlerWire(C, chwMouse | chwFocus | chwDrag | chwPopupLookup, H);
}

void TControlHandler::SetRadioGroupEventPointer(TRadioGroupEx* C, const TControlEventHandler& H) {
    controlHandlerWire(C, chwMouse | chwClick | chwFocus | chwDesign | chwDrag | chwPopupLookup, H);
}

void TControlHandler::SetGroupBoxEventPointer(TGroupBoxEx* C, const TControlEventHandler& H) {
    controlHandlerWire(C, chwMouse | chwClick | chwFocus | chwDesign | chwDrag | chwPopupLookup, H);
}

void TControlHandler::SetStatusBarEventPointer(TStatusBarEx* C, const TControlEventHandler& H) {
    controlHandlerWire(C, chwMouse | chwClick | chwDesign | chwPopupLookup, H);
}

void TControlHandler::SetToolBarEventPointer(TToolBarEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    // Tool bars and cool bars are the two kinds that ask for chwResize.
    controlHandlerWire(C, chwMouse | chwClick | chwFocus | chwResize | chwDesign | chwDrag | chwPopupLookup,
                       H);
    C->OnFindImageListOverName = ControlManager().FindImageListEvent();
}

void TControlHandler::SetToolBarButtonEventPointer(TToolButtonEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    // A tool button gets no design events, the same as a tab sheet.
    controlHandlerWire(C, chwMouse | chwClick | chwDrag | chwPopupLookup, H);
    C->OnFindActionOverName = ControlManager().FindActionEvent();
}

void TControlHandler::SetCoolBarEventPointer(TCoolBarEx* C, const TControlEventHandler& H) {
    controlHandlerWire(C, chwClick | chwDblClick | chwMouse | chwResize | chwDrag | chwPopupLookup, H);
}

void TControlHandler::SetWebBrowserEventPointer(QObject* C, const TControlEventHandler& H) {
    // The browser class is not known here, so its events are connected by the installed function.
    // Without one, the control simply stays unconnected.
    if (C && controlHandlerWebBrowserWiring())
        controlHandlerWebBrowserWiring()(C, H);
}

void TControlHandler::SetGaugeEventPointer(TGaugeEx* C, const TControlEventHandler& H) {
    controlHandlerWire(C, chwMouse | chwDesign | chwPopupLookup, H);
}

void TControlHandler::SetChartEventPointer(TChartEx* C, const TControlEventHandler& H) {
    if (!C)
        return;
    controlHandlerWire(C, chwLabel | chwFocus, H);
    // The chart's callbacks have their own OnChart names in the handler set, so that a handler set
    // can serve a chart and a panel without mixing up their drawing events.
    C->OnAfterDraw = H.OnChartAfterDraw;
    C->OnAllowScroll = H.OnChartAllowScroll;
    C->OnBeforeDrawAxes = H.OnChartBeforeDrawAxes;
    C->OnBeforeDrawSeries = H.OnChartBeforeDrawSeries;
    C->OnClickAxis = H.OnChartClickAxis;
    C->OnClickBackground = H.OnChartClickBackground;
    C->OnClickLegend = H.OnChartClickLegend;
    C->OnClickSeries = H.OnChartClickSeries;
    C->OnGetAxisLabel = H.OnChartGetAxisLabel;
    C->OnGetLegendText = H.OnChartGetLegendText;
    C->OnGetNextAxisLabel = H.OnChartGetNextAxisLabel;
    C->OnMouseWheel = H.OnChartMouseWheel;
}

// Connects a grid, which is a widget and not a control of the layer, so the shared events are
// assigned one by one instead of through controlHandlerWire. The holder may be null; then only the
// grid itself is connected and the report callbacks are skipped.
void TControlHandler::SetTvEventPointer(TUserTVObj* aUserTVObj, TTvEx* C, bool WithCreateHelpComponents,
                                        const TControlEventHandler& H) {
    if (!C)
        return;
    C->OnClick = H.OnClick;
    C->OnDblClick = H.OnDBLClick;
    C->OnKeyDown = H.OnKeyDown;
    C->OnKeyPress = H.OnKeyPress;
    C->OnKeyUp = H.OnKeyUp;
    C->OnMouseDown = H.OnMouseDown;
    C->OnMouseMove = H.OnMouseMove;
    C->OnMouseUp = H.OnMouseUp;
    C->OnEnter = H.OnEnter;
    C->OnExit = H.OnExit;

    // From here the OnTv callbacks apply. Drag and resize events also come from them, so
    // H.OnDragOver, H.OnDragDrop and H.OnResize are not used for a grid.
    C->OnAfterCellPaint = H.OnTvAfterCellPaint;
    C->OnAfterItemPaint = H.OnTvAfterItemPaint;
    C->OnBeforeCellPaint = H.OnTvBeforeCellPaint;
    C->OnBeforeItemErase = H.OnTvBeforeItemErase;
    C->OnChecked = H.OnTvChecked;
    C->OnColumnResize = H.OnTvColumnResize;
    C->OnCompareNodes = H.OnTvCompareNodes;
    C->OnDragAllowed = H.OnTvDragAllowed;
    C->OnDragOver = H.OnTvDragOver;
    C->OnDragDrop = H.OnTvDragDrop;
    C->OnEditCancelled = H.OnTvEditCancelled;
    C->OnEdited = H.OnTvEdited;
    C->OnEditing = H.OnTvEditing;
    C->OnFocusChanged = H.OnTvFocusChanged;
    C->OnFocusChanging = H.OnTvFocusChanging;
    C->OnGetImageIndex = H.OnTvGetImageIndex;
    C->OnGetHint = H.OnTvGetHint;
    C->OnGetText = H.OnTvGetText;
    C->OnHeaderClick = H.OnTvHeaderClick;
    C->OnHeaderDragged = H.OnTvHeaderDragged;
    C->OnHeaderMouseDown = H.OnTvHeaderMouseDown;
    C->OnIncrementalSearch = H.OnTvIncrementalSearch;
    C->OnKeyAction = H.OnTvKeyAction;
    C->OnNewText = H.OnTvNewText;
    C->OnResize = H.OnTvResize;
    C->OnPaintText = H.OnTvPaintText;
    C->OnFillTv = H.OnFillTv;

    // The header painters are the shared ones of every tree, never the window's.
    C->OnAdvancedHeaderDraw = [](TVTHeader* Sender, THeaderPaintInfo& PaintInfo,
                                 vt::THeaderPaintElements Elements) {
        TVGlobalEventHandler().OnAdvancedHeaderDraw(Sender, PaintInfo, Elements);
    };
    // Like the lambda above, this one captures nothing and asks for the shared handler at each
    // call, so it does not depend on the lifetime of H.
    C->OnHeaderDrawQueryElements = [](TVTHeader* Sender, THeaderPaintInfo& PaintInfo,
                                      vt::THeaderPaintElements& Elements) {
        TVGlobalEventHandler().OnHeaderDrawQueryElements(Sender, PaintInfo, Elements);
    };

    // These are the events behind chwDesign and chwPopupLookup, set by hand for the grid.
    C->AfterMoveControl = H.OnAfterMoveControl;
    C->OnSize = H.OnSize;
    C->OnMove = H.OnMove;
    C->OnFindPopupMenuOverName = ControlManager().FindPopupMenuEvent();
    C->OnFindImageListOverName = ControlManager().FindImageListEvent();

    if (!aUserTVObj)
        return;
    // The help components are created before the report callbacks are set, so they exist by the
    // time OnUpdateBerichtePointer runs.
    if (WithCreateHelpComponents)
        TUserTVObjBinding::CreateHelpComponents(*aUserTVObj);
    // The holder's callback passes itself as an extra first argument, which the wrapper drops. The
    // wrapper is made only for a callback that is set: a lambda around an empty one would look set
    // to whoever tests it. The capture is a copy, so it stays valid after H is gone.
    if (H.OnBerichteRunInterpreter)
        aUserTVObj->OnBerichteRunInterpreter =
            [run = H.OnBerichteRunInterpreter](TUserTVObj*, QObject* Sender, const QString& Aufruf,
                                               QString& S, const QString& Anhang, QObject* FremdBericht) {
                return run(Sender, Aufruf, S, Anhang, FremdBericht);
            };
    else
        aUserTVObj->OnBerichteRunInterpreter = nullptr;
    // This callback is not stored but called at once, and last, so it finds the holder with its
    // help components and interpreter callback already in place.
    if (H.OnUpdateBerichtePointer)
        H.OnUpdateBerichtePointer(aUserTVObj);
}

void TControlHandler::SetImageListEventPointer(TUserImageListObj* aUserImageListObj,
                                               const TControlEventHandler& H) {
    // The control comes from the holder. Of the label's list, click, double click, mouse and
    // design events remain; the drag events and the popup lookup are taken out.
    if (aUserImageListObj)
        controlHandlerWire(aUserImageListObj->GetControl(), chwLabel & ~(chwDrag | chwPopupLookup), H);
}

void TControlHandler::SetPopupMenuEventPointer(TUserPopupMenuObj* aUserPopupMenuObj,
                                               const TControlEventHandler& H) {
    auto* helper = aUserPopupMenuObj
                       ? qobject_cast<TNonVisiblePopupMenuComponentHelper*>(aUserPopupMenuObj->GetControl())
                       : nullptr;
    if (!helper)
        return;
    controlHandlerWire(helper, chwLabel & ~(chwDrag | chwPopupLookup), H);
    // Clicks on menu items are reported by the helper, whereas the opening of the menu is reported
    // by the menu object itself, which may not exist.
    helper->UnknownOnMenuItemClick = H.OnMenuItemClick;
    if (TPopupMenuEx* menu = helper->PopupMenu())
        menu->OnPopup = H.OnPopup;
}

void TControlHandler::SetActionListEventPointer(TUserActionListObj* aUserActionListObj,
                                                const TControlEventHandler& H) {
    auto* helper = aUserActionListObj
                       ? qobject_cast<TNonVisibleActionListComponentHelper*>(aUserActionListObj->GetControl())
                       : nullptr;
    if (!helper)
        return;
    // A single click is not connected for action lists and timers, unlike for image lists and
    // popup menus.
    controlHandlerWire(helper, chwDblClick | chwMouse | chwDesign, H);
    helper->UnknownOnExecute = H.OnExecute;
}

void TControlHandler::SetTimerEventPointer(TUserTimerObj* aUserTimerObj, const TControlEventHandler& H) {
    auto* helper =
        aUserTimerObj ? qobject_cast<TNonVisibleTimerComponentHelper*>(aUserTimerObj->GetControl()) : nullptr;
    if (!helper)
        return;
    controlHandlerWire(helper, chwDblClick | chwMouse | chwDesign, H);
    // The timer's tick reaches the handler set through the helper, not through a timer object
    // addressed here.
    helper->UnknownOnTimer = H.OnTimer;
}

// Chooses the setter by the kind of the holder, not by the class of C. If the two do not fit, the
// qobject_cast gives null. WithCreateHelpComponents matters only for grids.
void TControlHandler::SetEventPointer(TUserBaseObj& Holder, QObject* C, const TControlEventHandler& H,
                                      bool WithCreateHelpComponents) {
    switch (Holder.Kind()) {
    case otLabel:
        return SetLabelEventPointer(qobject_cast<TLabelEx*>(C), H);
    case otEdit:
        return SetEditEventPointer(qobject_cast<TEditEx*>(C), H);
    case otRichEdit:
        return SetRichEditEventPointer(qobject_cast<TMemoEx*>(C), H);
    case otImage:
        return SetImageEventPointer(qobject_cast<TImageEx*>(C), H);
    case otScrollBoxEx:
        return SetScrollBoxEventPointer(qobject_cast<TScrollBoxEx*>(C), H);
    case otPanel:
        return SetPanelEventPointer(qobject_cast<TPanelEx*>(C), H);
    case otListBox:
        return SetListBoxEventPointer(qobject_cast<TListBoxEx*>(C), H);
    case otCombobox:
        return SetComboBoxEventPointer(qobject_cast<TMouseComboBox*>(C), H);
    case otDateTimePicker:
        return SetDateTimeEventPointer(qobject_cast<TDateTimePickerEx*>(C), H);
    case otRXSpin:
        return SetSpinEditEventPointer(qobject_cast<TSpinEditEx*>(C), H);
    case otCurrency:
        return SetCurrencyEventPointer(qobject_cast<TCurrencyEx*>(C), H);
    case otCheckBox:
        return SetCheckBoxEventPointer(qobject_cast<TCheckBoxEx*>(C), H);
    case otButton:
        return SetButtonEventPointer(qobject_cast<TBitBtnEx*>(C), H);
    case otSplitter:
        return SetSplitterEventPointer(qobject_cast<TSplitterEx*>(C), H);
    case otPageControl:
        return SetPageControlEventPointer(qobject_cast<TPageControlEx*>(C), H);
    case otTabSheet:
        return SetTabSheetEventPointer(qobject_cast<TTabSheetEx*>(C), H);
    case otRadioGroup:
        return SetRadioGroupEventPointer(qobject_cast<TRadioGroupEx*>(C), H);
    case otGroupBox:
        return SetGroupBoxEventPointer(qobject_cast<TGroupBoxEx*>(C), H);
    case otStatusBar:
        return SetStatusBarEventPointer(qobject_cast<TStatusBarEx*>(C), H);
    case otToolBar:
        return SetToolBarEventPointer(qobject_cast<TToolBarEx*>(C), H);
    case otToolButton:
        return SetToolBarButtonEventPointer(qobject_cast<TToolButtonEx*>(C), H);
    case otGauge:
        return SetGaugeEventPointer(qobject_cast<TGaugeEx*>(C), H);
    case otTV:
        // The holder is cast without a check here and for the four non-visible kinds below. This
        // relies on Kind() telling the truth: a holder that reports otTV must really be a
        // TUserTVObj.
        return SetTvEventPointer(static_cast<TUserTVObj*>(&Holder), qobject_cast<TTvEx*>(C),
                                 WithCreateHelpComponents, H);
    case otChart:
        return SetChartEventPointer(qobject_cast<TChartEx*>(C), H);
    case otCoolBar:
        return SetCoolBarEventPointer(qobject_cast<TCoolBarEx*>(C), H);
    case otWebBrowser:
        // The control is passed on uncast, because the setter takes a plain QObject.
        return SetWebBrowserEventPointer(C, H);
    case otPaintBox:
        return SetPaintBoxEventPointer(qobject_cast<TPaintBoxEx*>(C), H);
    case otImageList:
        // C is not used for this kind or the next three; their setters fetch the control from the
        // holder.
        return SetImageListEventPointer(static_cast<TUserImageListObj*>(&Holder), H);
    case otPopupMenu:
        return SetPopupMenuEventPointer(static_cast<TUserPopupMenuObj*>(&Holder), H);
    case otActionList:
        return SetActionListEventPointer(static_cast<TUserActionListObj*>(&Holder), H);
    case otTimer:
        return SetTimerEventPointer(static_cast<TUserTimerObj*>(&Holder), H);
    // A kind without a setter is no error; its events just stay as they are.
    default:
        return;
    }
}

} // namespace korvanta::userforms
