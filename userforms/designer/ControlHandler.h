#pragma once

#include "model/ObjType.h"

#include "runtime/GlobalDefines.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

#include <functional>

namespace korvanta {

class TCustomForm;
class TPopupMenu;
class TUserBaseObj;
class TUserControls;
class TUserForm;
class TUserTVObj;
class TUserImageListObj;
class TUserPopupMenuObj;
class TUserActionListObj;
class TUserTimerObj;
class TImageEx;
class TPaintBoxEx;
class TPanelEx;
class TScrollBoxEx;
class TSplitterEx;
class TPageControlEx;
class TTabSheetEx;
class TRadioGroupEx;
class TGroupBoxEx;
class TStatusBarEx;
class TToolBarEx;
class TToolButtonEx;
class TGaugeEx;
class TTvEx;
class TChartEx;
class TCoolBarEx;
class TSpinEditEx;

namespace userforms {

class TBitBtnEx;
class TCheckBoxEx;
class TControlEventHandler;
class TCurrencyEx;
class TDateTimePickerEx;
class TEditEx;
class TLabelEx;
class TListBoxEx;
class TMemoEx;
class TMouseComboBox;

// The designer's control factory. New<Kind> adds one node to the user form's control tree at the
// level of aParent (the window when null), lets the node's holder make the on-screen control, names
// it after the kind's default name with the lowest free number in aForm, places it in the dragged
// rectangle (corners in any order; all -1 for none) by the kind's rules, copies it into the holder
// and wires its events to the window's table. In design mode the new control is the only selected
// one. The result is the holder; null when the kind's control could not be made (its library is
// not linked), which leaves no node.
//
// Create<Kind>Ex makes a bare control for scripts: no node, no holder.
//
// SetComponentsProperties and SetControlsPopupMenu apply a design state to the components of a
// window; Set<Kind>EventPointer copies the slots a kind raises into a control (ControlHandler*.cpp).
// The factory remembers of the last window it served the names it found taken and the control it
// selected, for as long as nothing else named, renamed, freed, moved or selected a component or
// holder: adding a control then costs the same in a window of five or of five thousand. Main
// thread only.
class TControlHandler {
public:
    TUserBaseObj* NewLabel(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                           const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2, int Y2);
    TUserBaseObj* NewEdit(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                          const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2, int Y2);
    TUserBaseObj* NewRichEdit(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                              const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                              int Y2);
    TUserBaseObj* NewImage(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                           const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2, int Y2);
    TUserBaseObj* NewScrollBox(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                               const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                               int Y2);
    TUserBaseObj* NewPanel(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                           const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2, int Y2);
    TUserBaseObj* NewListBox(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                             const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2, int Y2);
    TUserBaseObj* NewCombobox(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                              const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                              int Y2);
    TUserBaseObj* NewDateTime(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                              const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                              int Y2);
    TUserBaseObj* NewSpinEdit(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                              const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                              int Y2);
    TUserBaseObj* NewCurrencyEdit(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                                  const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                                  int Y2);
    TUserBaseObj* NewCheckBox(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                              const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                              int Y2);
    TUserBaseObj* NewButton(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                            const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2, int Y2);
    TUserBaseObj* NewSplitter(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                              const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                              int Y2);
    TUserBaseObj* NewPageControl(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                                 const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                                 int Y2);
    // aParent must be a page control; any other parent gets no sheet (null).
    TUserBaseObj* NewTabSheet(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                              const TControlEventHandler& ControlEventHandler);
    TUserBaseObj* NewRadioGroup(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                                const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                                int Y2);
    TUserBaseObj* NewGroupBox(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                              const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                              int Y2);
    TUserBaseObj* NewStatusBar(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                               const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                               int Y2);
    TUserBaseObj* NewToolBar(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                             const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2, int Y2);
    TUserBaseObj* NewToolButton(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                                const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                                int Y2);
    TUserBaseObj* NewGauge(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                           const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2, int Y2);
    TUserBaseObj* NewTv(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                        const TControlEventHandler& ControlEventHandler, TPopupMenu* PopupMenu, int X1,
                        int Y1, int X2, int Y2);
    TUserBaseObj* NewChart(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                           const TControlEventHandler& ControlEventHandler, TPopupMenu* PopupMenu, int X1,
                           int Y1, int X2, int Y2);
    TUserBaseObj* NewCoolBar(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                             const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2, int Y2);
    TUserBaseObj* NewWebBrowser(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                                const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                                int Y2);
    TUserBaseObj* NewPaintBox(TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                              const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2,
                              int Y2);
    // The four non-visual kinds stand on the window as a placeholder at the form's own level.
    TUserBaseObj* NewImageList(TCustomForm* aForm, TUserForm* UserForm,
                               const TControlEventHandler& ControlEventHandler);
    TUserBaseObj* NewPopupMenu(TCustomForm* aForm, TUserForm* UserForm,
                               const TControlEventHandler& ControlEventHandler);
    TUserBaseObj* NewActionList(TCustomForm* aForm, TUserForm* UserForm,
                                const TControlEventHandler& ControlEventHandler);
    TUserBaseObj* NewTimer(TCustomForm* aForm, TUserForm* UserForm,
                           const TControlEventHandler& ControlEventHandler);

    // Any New<Kind> by its kind; null for otNone and otControlBar. PopupMenu serves grid and chart.
    TUserBaseObj* NewControl(TObjType Kind, TCustomForm* aForm, TUserForm* UserForm, QObject* aParent,
                             const TControlEventHandler& ControlEventHandler, int X1, int Y1, int X2, int Y2,
                             TPopupMenu* PopupMenu = nullptr);

    // The dragged rectangle as bounds: corners put in order (written back), any negative corner
    // gives (8, 8, 100, 100); a width below MinWidth becomes DefaultWidth, a height below MinHeight
    // DefaultHeight.
    static void TestValidePosition(int& x1, int& y1, int& x2, int& y2, int& aLeft, int& aTop, int& aWidth,
                                   int& aHeight, int MinWidth, int DefaultWidth, int MinHeight,
                                   int DefaultHeight);

    // Bare controls for scripts, owned by Owner, inside Parent.
    TPanelEx* CreatePanelEx(QObject* Owner, QObject* Parent);
    TMemoEx* CreateMemoEx(QObject* Owner, QObject* Parent);
    TScrollBoxEx* CreateScrollBoxEx(QObject* Owner, QObject* Parent);
    TBitBtnEx* CreateBitBtnEx(QObject* Owner, QObject* Parent);
    TListBoxEx* CreateListBoxEx(QObject* Owner, QObject* Parent);
    TDateTimePickerEx* CreateDateTimePickerEx(QObject* Owner, QObject* Parent);
    TEditEx* CreateEditEx(QObject* Owner, QObject* Parent);
    TSpinEditEx* CreateRXSpin(QObject* Owner, QObject* Parent);
    TCurrencyEx* CreateCurrency(QObject* Owner, QObject* Parent);
    TCheckBoxEx* CreateCheckBoxEx(QObject* Owner, QObject* Parent);
    TLabelEx* CreateLabelEx(QObject* Owner, QObject* Parent);
    TImageEx* CreateImageEx(QObject* Owner, QObject* Parent);
    TMouseComboBox* CreateMouseCombobox(QObject* Owner, QObject* Parent);
    TPageControlEx* CreatePageControlEx(QObject* Owner, QObject* Parent);
    // Parent is the sheet's page control; null when it is none.
    TTabSheetEx* CreateTabSheetEx(QObject* Owner, QObject* Parent);
    TSplitterEx* CreateSplitterEx(QObject* Owner, QObject* Parent);
    TRadioGroupEx* CreateRadioGroupEx(QObject* Owner, QObject* Parent);
    TGroupBoxEx* CreateGroupBoxEx(QObject* Owner, QObject* Parent);
    TStatusBarEx* CreateStatusBarEx(QObject* Owner, QObject* Parent);
    TToolBarEx* CreateToolBarEx(QObject* Owner, QObject* Parent);
    TToolButtonEx* CreateToolButtonEx(QObject* Owner, QObject* Parent);
    TGaugeEx* CreateGaugeEx(QObject* Owner, QObject* Parent);
    TTvEx* CreateTV(QObject* Owner, QObject* Parent);
    TChartEx* CreateChart(QObject* Owner, QObject* Parent);

    // Sets one state by published name on every component of the window (EditorSelect, Visible,
    // SaveValues, EditMode, DragMode); stEditMode also switches the cell pickers a grid has made.
    // The corners are not used.
    void SetComponentsProperties(QObject* aForm, TStateTyp State, bool aBool, int X1 = -1, int Y1 = -1,
                                 int X2 = -1, int Y2 = -1);
    // Design mode: every control of the tree gets DefaultPopupMenu. Run mode: each gets the menu its
    // PopupMenuName names ("Formularkontextmenü" the default one); a name that finds no menu is
    // cleared and the default given. Children are visited in both modes; popup-menu nodes get none.
    void SetControlsPopupMenu(QObject* aForm, TUserControls* UserControls, TPopupMenu* DefaultPopupMenu,
                              bool EditMode);

    // Copy the slots the kind raises into the control and set its name lookups.
    void SetEditEventPointer(TEditEx* C, const TControlEventHandler& ControlEventHandler);
    void SetLabelEventPointer(TLabelEx* C, const TControlEventHandler& ControlEventHandler);
    void SetRichEditEventPointer(TMemoEx* C, const TControlEventHandler& ControlEventHandler);
    void SetImageEventPointer(TImageEx* C, const TControlEventHandler& ControlEventHandler);
    void SetPaintBoxEventPointer(TPaintBoxEx* C, const TControlEventHandler& ControlEventHandler);
    void SetScrollBoxEventPointer(TScrollBoxEx* C, const TControlEventHandler& ControlEventHandler);
    void SetPanelEventPointer(TPanelEx* C, const TControlEventHandler& ControlEventHandler);
    void SetListBoxEventPointer(TListBoxEx* C, const TControlEventHandler& ControlEventHandler);
    void SetComboBoxEventPointer(TMouseComboBox* C, const TControlEventHandler& ControlEventHandler);
    void SetDateTimeEventPointer(TDateTimePickerEx* C, const TControlEventHandler& ControlEventHandler);
    void SetSpinEditEventPointer(TSpinEditEx* C, const TControlEventHandler& ControlEventHandler);
    void SetCurrencyEventPointer(TCurrencyEx* C, const TControlEventHandler& ControlEventHandler);
    void SetCheckBoxEventPointer(TCheckBoxEx* C, const TControlEventHandler& ControlEventHandler);
    void SetButtonEventPointer(TBitBtnEx* C, const TControlEventHandler& ControlEventHandler);
    void SetSplitterEventPointer(TSplitterEx* C, const TControlEventHandler& ControlEventHandler);
    void SetPageControlEventPointer(TPageControlEx* C, const TControlEventHandler& ControlEventHandler);
    void SetTabSheetEventPointer(TTabSheetEx* C, const TControlEventHandler& ControlEventHandler);
    void SetRadioGroupEventPointer(TRadioGroupEx* C, const TControlEventHandler& ControlEventHandler);
    void SetGroupBoxEventPointer(TGroupBoxEx* C, const TControlEventHandler& ControlEventHandler);
    void SetStatusBarEventPointer(TStatusBarEx* C, const TControlEventHandler& ControlEventHandler);
    void SetToolBarEventPointer(TToolBarEx* C, const TControlEventHandler& ControlEventHandler);
    void SetToolBarButtonEventPointer(TToolButtonEx* C, const TControlEventHandler& ControlEventHandler);
    void SetCoolBarEventPointer(TCoolBarEx* C, const TControlEventHandler& ControlEventHandler);
    // The browser lives in its own library: it is reached as a control with the design set.
    void SetWebBrowserEventPointer(QObject* C, const TControlEventHandler& ControlEventHandler);
    void SetGaugeEventPointer(TGaugeEx* C, const TControlEventHandler& ControlEventHandler);
    void SetChartEventPointer(TChartEx* C, const TControlEventHandler& ControlEventHandler);
    // WithCreateHelpComponents makes the grid's cell pickers too.
    void SetTvEventPointer(TUserTVObj* aUserTVObj, TTvEx* C, bool WithCreateHelpComponents,
                           const TControlEventHandler& ControlEventHandler);
    void SetImageListEventPointer(TUserImageListObj* aUserImageListObj,
                                  const TControlEventHandler& ControlEventHandler);
    void SetPopupMenuEventPointer(TUserPopupMenuObj* aUserPopupMenuObj,
                                  const TControlEventHandler& ControlEventHandler);
    void SetActionListEventPointer(TUserActionListObj* aUserActionListObj,
                                   const TControlEventHandler& ControlEventHandler);
    void SetTimerEventPointer(TUserTimerObj* aUserTimerObj, const TControlEventHandler& ControlEventHandler);

    // The kind's wiring for a holder and its control (what the window uses for a rebuilt form).
    void SetEventPointer(TUserBaseObj& Holder, QObject* Control,
                         const TControlEventHandler& ControlEventHandler, bool WithCreateHelpComponents);
};

TControlHandler& ControlHandler();

// How SetWebBrowserEventPointer wires a browser: set by the browser's library when it registers its
// holder binding; without it browsers stay unwired.
void SetWebBrowserEventWiring(std::function<void(QObject*, const TControlEventHandler&)> Wiring);

// One state of a control as text ("True"/"False", decimal numbers, the class texts); empty for a
// state the control's class does not answer and for null.
AnsiString GetExControlState(QObject* Control, TStateTyp State);
// Sets one state from text (Booleans through the tolerant yes test, numbers default 0). stDelete
// deletes through the model: the control's node, holder and control go together (a control
// without a node is freed alone); fields holding it read null afterwards.
void SetExControlState(QObject* Control, TStateTyp State, const AnsiString& Value);

} // namespace userforms
} // namespace korvanta
