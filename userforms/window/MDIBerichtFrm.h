#pragma once

#include "controls/UserControlEnumsUtils.h"
#include "interpreter/InterPr.h"
#include "model/ObjType.h"

#include "core/VclEnums.h"
#include "forms/CustomForm.h"
#include "forms/RubberBand.h"
#include "runtime/GlobalDefines.h"
#include "runtime/NotifyEvent.h"
#include "tree/VTTypes.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// The window that shows one user form and runs it. Its controls are not stored: they are built
// from the form's control tree when the window starts (CreateControlsToForm) and written back
// into the holders when it closes. The module runs before any control exists; every program of
// the form runs on the trust gate's run stack, so a form received from a practice not marked
// trusted reaches nothing outside itself while its own controls still work.
//
//   auto* window = new TfrmMDIBericht(nullptr, form);   // freed when it closes
//   window->Show();                                     // first show: bounds, settings, start
//
// Without the client's MDI area the window is top-level; a stored StayOnTop opens it as a
// stay-on-top tool window. The window never frees its form. Main thread only.
namespace korvanta {

class TActionEx;
class TActionList;
class TChartEx;
class TMenuItem;
class TPicture;
class TGroupBox;
class TPopupMenu;
class TProgram;
class TTimer;
class TTvEx;
class TUserBaseObj;
class TUserChartObj;
class TUserRow;
class TUserTVObj;
class TUserControl;
class TUserControls;
class TUserForm;
class TVirtualStringTree;

namespace graphics {
class TChart;
class TTmpChart;
class TChartAxis;
class TChartSeries;
} // namespace graphics

namespace userforms {
class TControlEventHandler;
}

// False keeps the window open.
using TOnCloseBericht = std::function<void(QObject* Sender, bool& CanClose)>;
// Whether the content of Control (UserControl's) is valid; ErrorText the hint for an invalid one.
using TOnCheckValidationRouleFromField =
    std::function<bool(QObject* Control, TUserControl* UserControl, QString& ErrorText)>;
// A key on a grid of the form, for the host; Key 0 swallows it.
using TOnTvKey =
    std::function<void(TUserBaseObj* Holder, QObject* Tv, vcl::TShiftState Shift, std::uint16_t& Key)>;
using TOnTvKeyPress = std::function<void(TUserBaseObj* Holder, QObject* Tv, QChar& Key)>;
// A grid question forwarded to the host for the grids it fills: the holder, then the tree event's
// own parameters.
template <class... TArgs> using TOnTvForward = std::function<void(TUserTVObj* UserTvObj, TArgs...)>;
// Every event call, before its program runs (traces).
using TOnEventCall = std::function<void(const QString& Aufruf, const QString& Anhang)>;

class TfrmMDIBericht : public TForm {
    Q_OBJECT

public:
    // The user form and the callbacks through which scripts reach the host's objects. Modal parks
    // the first show (the modal one that follows initialises the window).
    TfrmMDIBericht(ComponentCore* AOwner, TUserForm* aUserForm, TGetModulProgram aOnGetMainModul = {},
                   TGetModulProgram aOnGetModulProgram = {},
                   TIfFormPropertyExist aOnMainFormPropertyExist = {},
                   TGetFormProperty aOnMainFormGetProperty = {}, TSetFormProperty aOnMainFormSetProperty = {},
                   TNotifyEvent aOnUpdateBerichtePointer = {}, bool Modal = false);
    // Frees the on-screen controls, forgets the form's window and, if it was, the active window.
    ~TfrmMDIBericht() override;

    TUserForm* Bericht() const;
    userforms::TControlEventHandler& ControlEventHandler() const { return *FControlEventHandler; }
    // The per-computer settings file: the form's ID.
    QString SettingsFileName() const;

    // Components.
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TTimer* TimerRefreshAutoFill;
    TTimer* TimerDblClickControl;
    TTimer* TimerSetFocusAfterF9;
    TTimer* TimerRepaintAfterMouseUp;
    TTimer* TimerInitialisize;

    bool WantLaterModal = false;
    // First-show initialisations done (0 or 1).
    int FormShowCounter = 0;
    // Moves and sizes are not reported until the first show has applied the stored bounds.
    bool Ignore_WM_MOVE_or_SIZE = true;
    bool ShowGutter = true;
    // An event program failed; cleared by the next mouse press on the window.
    bool InterPrError = false;
    bool Changed = false;
    QPointer<QObject> MarkObject;
    QPointer<QObject> LastSelectControl;
    QPointer<QObject> LastMouseMoveControl;
    QPointer<QObject> LastDblClickControl;
    // The bottom bar a script built; none until then.
    QPointer<TGroupBox> UserCreateBottomBar;

    // Host callbacks.
    TNotifyEvent OnFormActivate;
    TGetModulProgram OnGetMainModul;
    TGetModulProgram OnGetModulProgram;
    TIfFormPropertyExist OnMainFormPropertyExist;
    TGetFormProperty OnMainFormGetProperty;
    TSetFormProperty OnMainFormSetProperty;
    TOnCloseBericht OnCloseBericht;
    TNotifyEvent OnDeleteValidationFields;
    TNotifyEvent OnChangeEditMode;
    TNotifyEvent OnUpdateBerichtePointer;
    // "Speichern" (Strg+S): the window has written itself back into its form; the host stores it.
    TNotifyEvent OnReportSave;
    TOnCheckValidationRouleFromField OnCheckValidationRouleFromField;
    TOnTvKey OnTvKeyDown;
    TOnTvKey OnTvKeyUp;
    TOnTvKeyPress OnTvKeyPress;
    TOnEventCall OnEventCall;
    // Asked only for grids of filter and account rows, and only while assigned.
    TOnTvForward<TBaseVirtualTree*, PVirtualNode, TColumnIndex, vt::TVSTTextType, QString&> OnTvGetText;
    TOnTvForward<TBaseVirtualTree*, PVirtualNode, TColumnIndex, vt::TVTTooltipLineBreakStyle&, QString&>
        OnTvGetHint;
    TOnTvForward<TBaseVirtualTree*, PVirtualNode, vt::TVTImageKind, TColumnIndex, bool&, int&> OnTvGetImageIndex;
    TOnTvForward<TBaseVirtualTree*, TCanvas&, PVirtualNode, TColumnIndex, vt::TVSTTextType> OnTvPaintText;
    TOnTvForward<TBaseVirtualTree*, TCanvas&, PVirtualNode, TColumnIndex, vt::TVTCellPaintMode, const QRect&,
                 QRect&>
        OnTvBeforeCellPaint;
    TOnTvForward<TBaseVirtualTree*, TCanvas&, PVirtualNode, TColumnIndex, const QRect&> OnTvAfterCellPaint;
    TOnTvForward<TBaseVirtualTree*, TCanvas&, PVirtualNode, const QRect&> OnTvAfterItemPaint;
    TOnTvForward<TBaseVirtualTree*, TCanvas&, PVirtualNode, const QRect&, TColor&, TItemEraseAction&>
        OnTvBeforeItemErase;
    TOnTvForward<TBaseVirtualTree*, PVirtualNode, PVirtualNode, TColumnIndex, int&> OnTvCompareNodes;
    TOnTvForward<TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool&> OnTvEditing;
    TOnTvForward<TBaseVirtualTree*, PVirtualNode, TColumnIndex, const QString&> OnTvNewText;
    TOnTvForward<TBaseVirtualTree*, PVirtualNode> OnTvChecked;
    TOnTvForward<TBaseVirtualTree*, PVirtualNode, TColumnIndex> OnTvFocusChanged;
    TOnTvForward<TVTHeader*, TColumnIndex> OnTvColumnResize;
    TOnTvForward<TVTHeader*, const TVTHeaderHitInfo&> OnTvHeaderClick;
    TOnTvForward<TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool&> OnTvDragAllowed;
    TOnTvForward<TBaseVirtualTree*, QObject*, vcl::TShiftState, vt::TDragState, QPoint, vt::TDropMode, int&, bool&>
        OnTvDragOver;
    TOnTvForward<TBaseVirtualTree*, QObject*, const QMimeData*, const QStringList&, vcl::TShiftState, QPoint, int&,
                 vt::TDropMode>
        OnTvDragDrop;

    // Makes the window the active user-form window (focus when visible, mark cleared).
    static void SetFrameToActive(TfrmMDIBericht* frmMDIBericht);

    // The start, 100 ms after the first show: module, controls, auto fill, refresh timer.
    void TimerInitialisizeTimer();

    // --- programs (MDIBerichtFrmRun.cpp) ---
    // Runs *S followed by Anhang; a failure becomes one run message beginning with Aufruf and gives
    // false. True without a source. The instance of a clean run is kept for the next run of the
    // same text, which then goes without the prepare pass and gives the same results.
    bool RunInterpreter(QObject* Sender, const QString& Aufruf, QString* S, const QString& Anhang,
                        QObject* FremdBericht = nullptr);
    // The form's module, kept in the module for later calls into it. Nothing while Ctrl and Shift
    // are both down; a failure switches the module off.
    void RunBerichteModul();
    void RunInterpreterAutoFill(QObject* Sender, TUserControl* aUserControl, TProgram* aProgram,
                                const QString& Anhang);
    // The program a control's holder publishes under EventStr ("OnClick"); none without.
    TProgram* FindProgramPointerOverProperty(QObject* Sender, const QString& EventStr) const;
    // Every auto-fill program with source is switched on.
    void SetActivateAutoFillPrograms();
    // Binds the window's callbacks to an instance of one of its programs.
    void BindInterPr(TInterPr& InterPr, QObject* ParentWindow);

    // --- script access (MDIBerichtFrmScript.cpp) ---
    // Binds the window's callbacks (controls, FRAME, stacks and documents, then the host's) to an
    // instance of one of its programs.
    void SetInterPrEventPointer(TInterPr& InterPr);
    // The form's module; a module that has not run yet is asked of the main window first.
    void InterPrGetLocalModulProgram(TProgram*& aProgram);
    void InterPrOfferControl(QObject* Sender, QObject* aForm, QObject* aControl, QString& ControlName,
                             bool& CanOffer);
    void InterPrIfFormPropertyExist(PInterPr P, const QString& Value, TAppContr& AWC, bool& Exists);
    void InterPrGetFormProperty(PInterPr P, const QString& Value, bool& Exists, TFuncTyp& R);
    bool InterPrSetFormProperty(PInterPr P, const QString& Wort, TAppContr& AWC);
    // createobject(kind, name, parent name): a bare control on the instance's parent window.
    void InterPrCreateFormObject(PInterPr P);

    // --- events (MDIBerichtFrmEvents.cpp) ---
    // The control handlers of the event table: in run mode each runs the program its holder
    // publishes for the event (On + event), then does the event's own work. Key and value
    // parameters travel through out variables created for the one run.
    void PWinContrClick(QObject* Sender);
    void PWinContrDBLClick(QObject* Sender);
    void PWinContrChange(QObject* Sender);
    void PWinContrEnter(QObject* Sender);
    void PWinContrExit(QObject* Sender);
    void PWinContrKeyDown(QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift);
    void PWinContrKeyPress(QObject* Sender, QChar& Key);
    void PWinContrKeyUp(QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift);
    void PWinContrMouseDown(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void PWinContrMouseMove(QObject* Sender, vcl::TShiftState Shift, int X, int Y);
    void PWinContrMouseUp(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void PWinContrResize(QObject* Sender);
    void PWinContrAfterDraw(QObject* Sender, std::uint32_t Dc);
    void PWinContrCloseUp(QObject* Sender);
    // A control moved or sized in edit mode: its position into the holder.
    void PWinContrSize(QObject* Sender);
    // A scroll box scrolls one increment (Direction 1 down, -1 up).
    void PWinContrMouseWheel(QObject* Sender, int Direction);
    void PWinContrChartAfterDraw(graphics::TChart* Sender);
    void PWinContrChartBeforeDrawAxes(graphics::TChart* Sender);
    void PWinContrChartBeforeDrawSeries(graphics::TChart* Sender);
    void PWinContrChartClickAxis(graphics::TChart* Sender, graphics::TChartAxis* Axis, Qt::MouseButton Button,
                                 int X, int Y);
    void PWinContrChartClickBackground(graphics::TChart* Sender, Qt::MouseButton Button, int X, int Y);
    void PWinContrChartClickLegend(graphics::TChart* Sender, Qt::MouseButton Button, int X, int Y);
    void PWinContrChartClickSeries(graphics::TChart* Sender, graphics::TChartSeries* Series, int ValueIndex,
                                   Qt::MouseButton Button, int X, int Y);
    void PWinContrChartGetAxisLabel(graphics::TChartAxis* Sender, graphics::TChartSeries* Series,
                                    int ValueIndex, QString& LabelText);
    void PWinContrChartGetLegendText(graphics::TChart* Sender, int Index, QString& LegendText);
    void PWinContrChartGetNextAxisLabel(graphics::TChartAxis* Sender, int LabelIndex, double& LabelValue,
                                        bool& Stop);
    void PWinContrChartMouseWheel(graphics::TChart* Sender, int WheelDelta, const QPoint& MousePos,
                                  bool& Handled);
    void PWinContrPopup(QObject* Sender);
    void PWinContrMenuItemClick(QObject* Sender);
    void PWinContrExecute(QObject* Sender);
    void PWinContrTimer(QObject* Sender);

    // The window's own events.
    void FormClick();
    void FormKeyDown(std::uint16_t& Key, vcl::TShiftState Shift);
    void FormKeyUp(std::uint16_t& Key, vcl::TShiftState Shift);
    void FormKeyPress(QChar& Key);
    void FormResize();
    // The program decides the new size and whether the window takes it.
    void FormCanResize(int& NewWidth, int& NewHeight, bool& Resize);
    void FormMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void FormMouseMove(vcl::TShiftState Shift, int X, int Y);
    void FormMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    // The paint program, inside the window's painting, with the window canvas's number as its DC.
    // A failing one is switched off.
    void WMPaint();

    // Auto-fill programs (AutoCalc only; none while Shift is down), then every grid recalculates.
    void RefreshAutoFill();
    // The auto fill, then the form's OnRefresh program.
    void RefreshUserForm();
    void RefreshAutoFillControl(QObject* Control);
    // Once, 100 ms after the start: OnAfterOpenWindow, then the auto fill.
    void TimerRefreshAutoFillTimer();
    // Asks OnCheckValidationRouleFromField for a control with a catalogue entry and shows or
    // removes its error box; a control without one is valid and its box left alone.
    bool CheckValidationRoules(QObject* Control);
    void UpdateBerichtePointer(QObject* Sender);

    // --- controls and the model (MDIBerichtFrmControls.cpp) ---
    void CreateControlsToForm();
    // The holder whose control (a non-visual kind's placeholder) is Object; depth first.
    TUserBaseObj* FindReference(const QObject* Object) const;
    // The first user-form window up Control's parent chain.
    static TfrmMDIBericht* GeTUserFormOverControl(const QObject* Control);
    void UpdateUserControlPosition(QObject* Control);
    void UpdateUserControlPositions();
    void UpdateControlToUserControl(QObject* Control);
    void UpdateControlsToUserControls();
    void UpdateChartProperties();
    void UpdateControlTabOrderToUserControls();
    void UpdateUserControlOnChange(QObject* Control);
    void UpdateUserControlOnCLick(QObject* Control);
    void CopyTreeViewHeaderToUserColumns();
    void AssignImagesToObjImages();
    void ClearControls();
    void FreeControls();
    // The script's bottom bar: anchor control name, then action names separated by ",".
    void DoCreateBottomBar(TInterPr& InterPr, TfrmMDIBericht* Target);
    // Builds the bottom bar from the actions of the listed names that exist (case ignored).
    void CreateBottomBar(const QString& AnchorName, const QString& ActionNames);
    void OnNewActionName(QObject* Sender, const QString& OldName, const QString& NewName);
    void SetGutterMode();
    void VisibleNonVisibleComponentHelper();
    void NonVisibleComponentHelperBringToFront();
    void TranslateForm() {}

    // --- design mode (MDIBerichtFrmDesign.cpp) ---
    // Corners of the band being drawn, in the client coordinates of the window or its container.
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    // A control was pressed; more than one is selected; the pressed one goes at the release.
    bool PDiaMultiSelect = false;
    bool PDiaMousePressed = false;
    bool DoDeselectByMouseUp = false;
    int LinienKlickRect = -1;

    // Run mode to edit mode and back; entering asks the form's edit password. Posts 1524 to the
    // main window after every switch.
    void DoChangeEditMode();
    // Runs the switch as the edit-mode action does.
    void ChangeEditMode() { DoChangeEditMode(); }
    bool IsSelected(QObject* C) const;
    // The selection state of the outermost ancestor below the window; false for none.
    bool IsParentSelected(QObject* C) const;
    // The marked control when it is windowed and Shift or Ctrl is held, else the window.
    QObject* ActiveParent() const;
    // The first selected control, else the window.
    QObject* ActiveParent2() const;
    // Selects exactly the controls placed directly on the window that lie wholly inside.
    void SelectControlsFromRect(int aX1, int aY1, int aX2, int aY2);
    // The window's components and its grids and charts, in component order.
    std::vector<QPointer<QObject>> designComponents() const;
    // The control's parent control, else its parent object.
    static QObject* designParent(const QObject* Control);

    // Align commands on the selected controls; the action handler maps its sender's name.
    void actDoAusrichtenExecute(QObject* Sender);
    void DoAusrichten2Execute(TObjAusrichten Command);
    void actAusrichtenExecute() {}
    int SelectObjects() const;
    // In component order; none when nothing is selected.
    QObject* GetFirstSelectObject() const;
    void DoDeleteSelectedControls() { actDeleteExecute(); }
    void actStrgAExecute();
    void actF11Execute();
    // Component as the only selection.
    void SelectComponent(QObject* Component);
    // The designer's windows refresh their view of the selection (when one serves).
    void InfoMainWindowOverSelectObject();
    void OpenProgrammCenterAndLoadProgram(QObject* Control, TProgram* Program);
    // The component editors, through UserFormEditorOpeners(); nothing without a component or
    // while the slot is unset.
    void DoEditTv(QObject* Tv);
    void DoEditChart(QObject* Chart);
    void DoEditImageList(QObject* ImageList);
    void DoEditPopupMenu(QObject* PopupMenu);
    void DoEditActionList(QObject* ActionList);
    void DoEditStatusBarPanels(QObject* StatusBar);
    // The grid properties dialog's report of one change (its FOnSetTvValue; MDIBerichtFrmTvValue.cpp):
    // in edit mode every selected grid of the window takes the key and value, up to the first one
    // without holder; in run mode the focused grid with a holder. The dialog's own grid is left to
    // the dialog, which applies its own rule there afterwards. The columns are those the dialog's
    // column list focuses and selects; "manuell" asks for the program centre through
    // OpenProgrammCenterAndLoadProgram.
    void SetTvValue(QObject* Sender, TVirtualStringTree* TvColumns, const QString& PropertyName,
                    const QString& Value);
    void RefreshProgrammCenter();
    // The window's geometry into the form (normal state only) and its state.
    void UpdateFrmEigenschaftenFormPosition();
    void UpdateFrmEigenschaftenControlPosition(QObject* Control);
    void actToggleWindowFormStyleExecute();
    // The design grid, in edit mode with ShowGutter.
    void FormPaint();
    void FormDragOver(QObject* Source, int X, int Y, bool& Accept);
    // A palette button dropped on the window itself makes its control there.
    void FormDragDrop(QObject* Source, int X, int Y);
    void TimerSetFocusAfterF9Timer();
    void TimerRepaintAfterMouseUpTimer();

    // --- creating, copying, pasting, deleting (MDIBerichtFrmDesignEdit.cpp) ---
    // One control of the kind through the designer's factory, inside aParent (the window for
    // null) in the rectangle (-1 values: the factory's place); the holder, null when none was made.
    TUserBaseObj* AddNewLabel(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewEdit(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewRichEdit(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewImage(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewPaintBox(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewScrollBoxEx(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewPanel(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewListBox(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewCombobox(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewDateTime(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewSpinEdit(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewCurrencyEdit(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewCheckBox(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewButton(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewSplitter(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewPageControl(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewTabSheet(QObject* aParent);
    TUserBaseObj* AddNewRadioGroup(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewGroupBox(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewStatusBar(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewToolBar(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewToolButton(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewCoolBar(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewWebBrowser(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewGauge(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewTV(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewChart(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    TUserBaseObj* AddNewImageList();
    TUserBaseObj* AddNewPopupMenu();
    TUserBaseObj* AddNewActionList();
    TUserBaseObj* AddNewTimer();

    // The popup menu's creations: inside the first selected control (else the window), at the
    // factory's place.
    void actNewLabelExecute() { actNewExecute(otLabel); }
    void actNewEditExecute() { actNewExecute(otEdit); }
    void actNewRichEditExecute() { actNewExecute(otRichEdit); }
    void actNewImageExecute() { actNewExecute(otImage); }
    void actNewPaintBoxExecute() { actNewExecute(otPaintBox); }
    void actNewScrollBoxExecute() { actNewExecute(otScrollBoxEx); }
    void actNewPanelExecute() { actNewExecute(otPanel); }
    void actNewListBoxExecute() { actNewExecute(otListBox); }
    void actNewComboboxExecute() { actNewExecute(otCombobox); }
    void actNewDateTimeExecute() { actNewExecute(otDateTimePicker); }
    void actNewSpinEditExecute() { actNewExecute(otRXSpin); }
    void actNewCurrencyEditExecute() { actNewExecute(otCurrency); }
    void actNewCheckBoxExecute() { actNewExecute(otCheckBox); }
    void actNewButtonExecute() { actNewExecute(otButton); }
    void actNewSplitterExecute() { actNewExecute(otSplitter); }
    void actNewPageControlExecute() { actNewExecute(otPageControl); }
    // Only while a page control is marked.
    void actNewTabSheetExecute() { actNewExecute(otTabSheet); }
    void actNewRadioGroupExecute() { actNewExecute(otRadioGroup); }
    void actNewGroupBoxExecute() { actNewExecute(otGroupBox); }
    void actNewStatusBarExecute() { actNewExecute(otStatusBar); }
    void actNewToolBarExecute() { actNewExecute(otToolBar); }
    // On the tool bar of a selected tool button.
    void actNewToolBarButtonExecute() { actNewExecute(otToolButton); }
    void actNewCoolBarExecute() { actNewExecute(otCoolBar); }
    void actNewWebBrowserExecute() { actNewExecute(otWebBrowser); }
    void actNewGaugeExecute() { actNewExecute(otGauge); }
    void actNewTvExecute() { actNewExecute(otTV); }
    void actNewChartExecute() { actNewExecute(otChart); }
    void actNewImageListExecute() { actNewExecute(otImageList); }
    void actNewPopupMenuExecute() { actNewExecute(otPopupMenu); }
    void actNewActionListExecute() { actNewExecute(otActionList); }
    void actNewTimerExecute() { actNewExecute(otTimer); }

    // The control of the armed palette tool in the rectangle, inside aParent (a control that takes
    // no children hands over to its own parent); ends the create mode.
    void CreateObjectOverMouseKoords(QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    // Edit mode: selected controls into the shared clipboard, pasted from it, deleted (after one
    // question). Run mode: grid cells and edit text.
    void actCopyExecute();
    void actPasteExecute();
    void actSaveExecute();
    void actDeleteExecute();
    void actClipBoardExecute();
    void PWinContrDragOver(QObject* Sender, QObject* Source, int X, int Y, bool& Accept);
    void PWinContrDragDrop(QObject* Sender, QObject* Source, int X, int Y);
    void InfoRegieOverNewObject();

    // --- grids at run time (MDIBerichtFrmTv.cpp) ---
    // The tree handlers of every grid: a manual grid is answered from its holder's rows (the node's
    // row, never its position), grids of filter and account rows through the OnTv events, grids of
    // address rows not at all; then the grid's own program where the table of events names one.
    void TvGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType TextType,
                   QString& CellText);
    void TvGetHint(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                   vt::TVTTooltipLineBreakStyle& LineBreakStyle, QString& HintText);
    void TvGetImageIndex(TBaseVirtualTree* Sender, PVirtualNode Node, vt::TVTImageKind Kind, TColumnIndex Column,
                         bool& Ghosted, int& ImageIndex);
    void TvBeforeCellPaint(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node, TColumnIndex Column,
                           vt::TVTCellPaintMode CellPaintMode, const QRect& CellRect, QRect& ContentRect);
    void TvPaintText(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node, TColumnIndex Column,
                     vt::TVSTTextType TextType);
    void TvAfterCellPaint(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node, TColumnIndex Column,
                          const QRect& CellRect);
    void TvCompareNodes(TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column,
                        int& Result);
    void TvEditing(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, bool& Allowed);
    // With Ctrl held the text goes into the same column of every selected row; then the grid
    // recalculates.
    void TvNewText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, const QString& NewText);
    void TvChecked(TBaseVirtualTree* Sender, PVirtualNode Node);
    void TvFocusChanged(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column);
    void TvFocusChanging(TBaseVirtualTree* Sender, PVirtualNode OldNode, PVirtualNode NewNode,
                         TColumnIndex OldColumn, TColumnIndex NewColumn, bool& Allowed);
    void TvHeaderClick(TVTHeader* Sender, const TVTHeaderHitInfo& HitInfo);
    void TvColumnResize(TVTHeader* Sender, TColumnIndex Column);
    void TvDragAllowed(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, bool& Allowed);
    void TvDragOver(TBaseVirtualTree* Sender, QObject* Source, vcl::TShiftState Shift, vt::TDragState State,
                    QPoint Pt, vt::TDropMode Mode, int& Effect, bool& Accept);
    // Files from outside record where they fell (DropTargetInfo) and go on to DoOleDrag; a grid
    // dropped on a manual grid moves its cells or writes formulas (DragDropTvToTv).
    void TvDragDrop(TBaseVirtualTree* Sender, QObject* Source, const QMimeData* DataObject,
                    const QStringList& Formats, vcl::TShiftState Shift, QPoint Pt, int& Effect, vt::TDropMode Mode);
    void TvIncrementalSearch(TBaseVirtualTree* Sender, PVirtualNode Node, const QString& SearchText, int& Result);
    // Grouping by Column on, or off when it is the group column already; the tree is refilled.
    void ToggleGroupColumn(TUserTVObj* UserTvObj, TTvEx* Tv, TColumnIndex Column);
    // The grid refills from its model (manual grids) after grouping changed.
    void TvFillTv(TBaseVirtualTree* Sender, TColumnIndex Column);
    // Ctrl+Alt+G: grouping by the focused column of the active grid.
    void actStrgAltGExecute();
    // The holder's OnNewText program decides on (and may change) a typed text; true accepts.
    bool OnInterPrTvNewText(TUserTVObj* UserTvObj, int Col, int Row, QString& NewText);
    // The pick list of a script cell: what the holder's OnOpenDropDownList program leaves. The
    // holder asks for it through its OnOpenDropDownListLink, which connectGridHolder sets.
    void OpenDropDownListLink(TUserTVObj* UserTvObj, int Col, QString& List, int Row);

    // --- grid rows, columns and formulas (MDIBerichtFrmTvRows.cpp) ---
    // Each acts on the active grid (the focused one) when it is manual-capable, has a holder and is
    // not grouped; the before-programs decide through GlobAllowed.
    void actNewTVRowExecute();
    void actInsertTVRowExecute();
    void actDeleteTVRowExecute();
    void actNewTVColExecute();
    void actInsertTVColExecute();
    void actDeleteTVColExecute();
    // The formula editor of the application hub on the focused cell; unassigned, nothing changes.
    void actEditTVCellFormelExecute();
    void actHideSumNodeExecute();
    void actAllowReceiptsAndExpensesExecute();
    void actShowIconsExecute();
    void actFixedColumnExecute();
    // Every formula of a manual grid once, in tree order, as a program of the form.
    void CalcCells(TUserTVObj* UserTvObj);
    // Cells of Source dropped at Pt on Target: Ctrl or Shift write an adding or subtracting formula,
    // no key moves the selected cells within one grid.
    void DragDropTvToTv(TTvEx* Source, TTvEx* Target, QPoint Pt);
    // The grid the row and column actions act on; none when it is grouped or has no holder.
    TTvEx* ActiveGrid() const;


    // --- actions and the popup menu (MDIBerichtFrmActions.cpp) ---
    // Made once by the window's creation; the popup menu is rebuilt at every opening.
    TActionEx* actEditMode = nullptr;
    TActionEx* actSave = nullptr;
    TActionEx* actNew = nullptr;
    TActionEx* actDelete = nullptr;
    TActionEx* actDeleteTvHistory = nullptr;
    TActionEx* actF5 = nullptr;
    TActionEx* actF6 = nullptr;
    TActionEx* actF11 = nullptr;
    TActionEx* actDocuments = nullptr;
    TActionEx* actAutoFill = nullptr;
    TActionEx* actCopy = nullptr;
    TActionEx* actPaste = nullptr;
    TActionEx* actAusrichten = nullptr;
    TActionEx* actLinksbuendigAusrichten = nullptr;
    TActionEx* actRechtsbuendigAusrichten = nullptr;
    TActionEx* actKopfbuendigAusrichten = nullptr;
    TActionEx* actFussbuendigAusrichten = nullptr;
    TActionEx* actHorizontalAusrichten = nullptr;
    TActionEx* actVertikalAusrichten = nullptr;
    TActionEx* actGleicheBreiteVomGroesstenAusrichten = nullptr;
    TActionEx* actGleicheBreiteVomKleinstenAusrichten = nullptr;
    TActionEx* actGleicheHoeheVomGroesstenAusrichten = nullptr;
    TActionEx* actGleicheHoeheVomKleinstenAusrichten = nullptr;
    TActionEx* actNewLabel = nullptr;
    TActionEx* actNewEdit = nullptr;
    TActionEx* actNewRichEdit = nullptr;
    TActionEx* actNewImage = nullptr;
    TActionEx* actNewPaintBox = nullptr;
    TActionEx* actNewScrollBox = nullptr;
    TActionEx* actNewPanel = nullptr;
    TActionEx* actNewListBox = nullptr;
    TActionEx* actNewComboBox = nullptr;
    TActionEx* actNewDateTime = nullptr;
    TActionEx* actNewSpinEdit = nullptr;
    TActionEx* actNewCurrencyEdit = nullptr;
    TActionEx* actNewCheckBox = nullptr;
    TActionEx* actNewButton = nullptr;
    TActionEx* actNewSplitter = nullptr;
    TActionEx* actNewPageControl = nullptr;
    TActionEx* actNewTabSheet = nullptr;
    TActionEx* actNewRadioGroup = nullptr;
    TActionEx* actNewGroupBox = nullptr;
    TActionEx* actNewStatusBar = nullptr;
    TActionEx* actNewToolBar = nullptr;
    TActionEx* actNewToolBarButton = nullptr;
    TActionEx* actNewGauge = nullptr;
    TActionEx* actNewTv = nullptr;
    TActionEx* actNewChart = nullptr;
    TActionEx* actNewCoolBar = nullptr;
    TActionEx* actNewWebBrowser = nullptr;
    TActionEx* actNewImageList = nullptr;
    TActionEx* actNewPopupMenu = nullptr;
    TActionEx* actNewActionList = nullptr;
    TActionEx* actNewTimer = nullptr;
    TActionEx* actEditControlEigenschaften = nullptr;
    TActionEx* actNewTVRow = nullptr;
    TActionEx* actInsertTVRow = nullptr;
    TActionEx* actDeleteTVRow = nullptr;
    TActionEx* actNewTVCol = nullptr;
    TActionEx* actInsertTVCol = nullptr;
    TActionEx* actDeleteTVCol = nullptr;
    TActionEx* actEditTVCellFormat = nullptr;
    TActionEx* actEditTVCellFormel = nullptr;
    TActionEx* actShowGutter = nullptr;
    TActionEx* actStrgA = nullptr;
    TActionEx* actColor = nullptr;
    TActionEx* actMessageTriggers = nullptr;
    TActionEx* actStrgAltG = nullptr;
    TActionEx* actToggleWindowFormStyle = nullptr;
    TActionEx* actHideSumNode = nullptr;
    TActionEx* actAllowReceiptsAndExpenses = nullptr;
    TActionEx* actFlyingFilter = nullptr;
    TActionEx* actHistory = nullptr;
    TActionEx* actClose = nullptr;

    // The picture dialogs of the grid's picture menu: the files chosen (several at once), and the
    // name a picture is saved under (proposed in, chosen out); false when cancelled. Qt's file
    // dialogs unless a test puts its own in.
    std::function<bool(QWidget* Parent, QStringList& Files)> OpenPictureDialog1;
    std::function<bool(QWidget* Parent, QString& FileName)> SavePictureDialog1;

    void CreateActions();
    void CreatePopupMenu();
    // Rebuilds the menu for the mode and the active (run mode) or marked (edit mode) control.
    void PopupMenu1Popup();
    // Enabled, ticked and caption states from the mode and the selection; in run mode then the
    // form's OnUpdateActions program.
    void SetActions();
    void UpdateDeleteCopyPasteActions();
    // The handlers of the window's own small actions.
    void actDeleteTvHistoryExecute();
    // Edit mode: the auto-fill dialog of the event hub on the marked control; a cancel restores
    // the definition as it was.
    void actAutoFillExecute();
    void actShowGutterExecute();
    void actHistoryExecute();
    // Cancels a cell edit, else closes an open history list, else the window.
    void actCloseExecute();
    // The grid picture menu's entries by Tag: 1 load, 2 save, 3 off, 4 remove.
    void OnCellBitmapClick(QObject* Sender);
    void SetScrollBoxExToNullPosition();
    // The cell format of the active grid's focused cell; the form's event triggers.
    void actEditTVCellFormatExecute();
    void actMessageTriggersExecute();
    void actColorExecute();
    void actFlyingFilterExecute();
    void actDocumentsExecute() {}

    // --- component editors, double click, dropped files (MDIBerichtFrmEditors.cpp) ---
    // The grid dialog or the chart editor for the control last under the mouse.
    void actEditControlEigenschaftenExecute();
    // 300 ms after a double click in edit mode: the program centre at the control's main event, or
    // the editor of a grid, chart or non-visual component.
    void TimerDblClickControlTimer();
    // The chart editor's report of a change: the definition and the holder's frame into the chart.
    void OnChangeTmpChart(TChartEx* aChart, graphics::TTmpChart* TmpChart, TUserChartObj* UserChartObj);
    // Files dropped at Pt (the window's client coordinates): onto a grid cell recorded in
    // DropTargetInfo (read and cleared here) the first file becomes the cell's text; in edit mode
    // each file a new picture or rich edit on the control under Pt.
    void DoOleDrag(QPoint Pt, const QStringList& FileNames);

private:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormDeactivate();
    void FormCloseQuery(bool& CanClose);
    void FormClose(vcl::TCloseAction& Action);
    void FormDestroy();
    bool runCloseWindowProgram();
    void writeSettings();
    void writeBackToModel();
    // Runs a runnable program with its event call; true when there is none to run.
    bool runEventProgram(TProgram* Program, const QString& Anhang, const QString& Aufruf);
    // The call of a window event: line break, form name, "_", the command's word.
    QString formEventCall(const char* Command) const;
    void wireEvents();
    // A slot calling Method on this window; a control may outlive the window, so it checks first.
    template <typename Method>
    auto guardedSlot(Method M) {
        return [self = QPointer<TfrmMDIBericht>(this), M](auto&&... Args) {
            if (self)
                (self.data()->*M)(std::forward<decltype(Args)>(Args)...);
        };
    }
    bool runMode() const;
    // Runs Sender's program Property ("OnClick") with the call of Command and Args (none: no
    // brackets); ObjectName and Prefix default to Sender's name. True when nothing failed.
    bool runControlEvent(QObject* Sender, const char* Property, const char* Command, const QString& Args = {},
                         const QString& Prefix = {}, const QString& ObjectName = {});
    // As runControlEvent for the program on a non-visual component's placeholder.
    bool runHelperEvent(QObject* Component, const char* Property, const char* Command,
                        const QString& Args = {});
    void runLiteralEvent(TProgram* Program, const char* Event);
    void showHistorySymbol(QObject* Control);
    void treeKeyPress(QObject* Sender, QChar& Key);
    bool runFormKeyPress(TProgram* Program, const QString& ObjectName, const QString& Prefix, QChar& Key);

    void createUserControl(TUserControl& Item, QObject* Parent);
    void createChildren(TUserControl& Item, QObject* Control);
    void applyTabOrders();
    void applyLabelFocusControls();
    void applyImageLists(const TUserControls& Level);
    void applyActions(const TUserControls& Level);
    void applyWindowPopupMenu();
    void freeUserFormControls();

    // The shared key of actAutoFill, actEditTVCellFormel and actColor: the first enabled runs.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    bool runSharedKeyAction();
    void addPopupItem(TActionEx* Action, TMenuItem* Parent = nullptr);
    void addPopupSeparator(TMenuItem* Parent = nullptr);
    void addExtrasWithWindowStyle();
    void addNewControlItems(TMenuItem* Parent);
    TPicture* focusedCellPicture(TTvEx* Tv);
    void dropOnGrid(const QStringList& FileNames);
    void dropNewControls(QPoint Pt, const QStringList& FileNames);
    // The picture of the popup's picture menu; kept while the menu may show it.
    std::unique_ptr<TPicture> FCellPicture;

    void freePreparedRuns();
    // Whether the form's programs may run (FormTrustGate().ProgramsMayRun): the one place the
    // window asks before any of them (module, events, auto fill, formulas). The first refusal
    // tells the user once that the programs are off and how to trust the sender.
    bool programsMayRun();
    // A member of FRAME or FRAME(i) written or run.
    bool setFrameMember(TInterPr& I, TAppContr& AWC);

    // Design mode (MDIBerichtFrmDesign.cpp, MDIBerichtFrmDesignEdit.cpp).
    void Moved() override;
    void Sized() override;
    void wireDesign();
    void designMouseDown(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void designMouseMove(QObject* Sender, vcl::TShiftState Shift, int X, int Y);
    void designMouseUp(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void designControlMoved(QObject* Sender);
    void designDeselectAll();
    void setSelected(QObject* Control, bool Value);
    void rememberStartPositions();
    void placeGroup(QObject* Leader, QPoint Offset);
    void endContainerBand(QObject* Sender);
    TUserBaseObj* addNew(TObjType Kind, QObject* aParent, int aX1, int aY1, int aX2, int aY2);
    void actNewExecute(TObjType Kind);
    void pasteControls();
    void copyGridCells();
    void pasteGridCells();
    TTvEx* focusedGrid() const;
    void wireGridEvents();
    void connectGridHolder(TUserTVObj& UserTvObj);
    bool runGridProgram(TTvEx* Tv, const char* Property, const char* Command, const QString& Args);
    // A before-program of a row or column change; true when it allows (or there is none).
    bool runGridAllowed(TTvEx* Tv, const char* Property, const char* Command, const QString& Args);
    void applyCellText(TUserTVObj& Holder, TUserRow* Row, TColumnIndex Column, const QString& Text);
    void gridChanged(TTvEx* Tv);

    // Where each control stood at the last press: the group move's origin.
    struct TDesignStart {
        QPointer<QObject> Control;
        QPoint Position;
    };
    QHash<const QObject*, TDesignStart> FStartPositions;
    // The control whose drag moves the other selected ones.
    QPointer<QObject> FGroupLeader;
    std::unique_ptr<TRubberBand> FWindowBand;
    std::unique_ptr<TRubberBand> FContainerBand;
    QPointer<QObject> FBandContainer;
    vcl::TShiftState FDesignShift;

    static constexpr std::size_t PreparedRunLimit = 64;

    // A form freed while its window lives (the patient's forms reloaded after the window closed,
    // before it was deleted) reads as none.
    QPointer<TUserForm> FBericht;
    bool FProgramsOffSaid = false;
    std::unique_ptr<userforms::TControlEventHandler> FControlEventHandler;
    // The instances of event programs whose last run ended cleanly, by their whole text (program
    // and call), for the next run of the same text (InterPrRunAgain).
    std::unordered_map<QString, std::unique_ptr<TInterPr>> FPreparedRuns;
};

// The user-form window made active last; empty once it is gone.
TfrmMDIBericht* ActiveUserFormWindow();
// The open user-form windows, oldest first.
QList<TfrmMDIBericht*> UserFormWindows();
// The number of open windows whose form is in design mode.
int GetMDIBerichteIsEditModeCount();

} // namespace korvanta
