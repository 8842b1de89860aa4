// The events of the user-form window and its controls. In run mode an event runs the program that
// the control's holder (or the form) publishes for it: its source followed by the call line
// "Name_Word(arguments)". Values the program may change travel through global variables made for
// that one run. The event's own work (value into the holder, validation, history symbol) happens
// whether a program ran or not.
#include "window/MDIBerichtFrm.h"

#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/ScrollBoxEx.h"
#include "controls/TvEx.h"
#include "controls/TvHistoryButton.h"
#include "designer/ControlEventHandler.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/DateTimePickerEx.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptHost.h"
#include "model/AutoFill.h"
#include "model/FormHistories.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"

#include "TVJobs.h"
#include "ValidationManager.h"
#include "bitmap/Bitmap32.h"
#include "bitmap/ImgView32.h"
#include "charts/Chart.h"
#include "charts/ChartParts.h"
#include "charts/ChartSeries.h"
#include "core/Action.h"
#include "core/ControlScrollBar.h"
#include "core/EventDetachScope.h"
#include "core/Keys.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "forms/Application.h"
#include "forms/Screen.h"
#include "older/GR32Help.h"
#include "os/VirtualKey.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ObjectRegistry.h"
#include "text/StringUtils.h"

#include <QCursor>
#include <QGuiApplication>

#include <cmath>

namespace korvanta {

namespace {

// The event word of an "on…" command; empty when the command list lacks it.
QString mdiEventsWord(const char* Command) {
    // The lookup goes by the lower-case command name, such as "onclick"; the word it yields
    // becomes the part after the underscore in the call line.
    const TInterCommand* entry = InterCommands().InterRunCommandOfCommand(QString::fromLatin1(Command));
    return entry ? entry->UserCommmand() : QString();
}

QString mdiEventsShift(vcl::TShiftState Shift) {
    return ShiftStateToStr(int(Shift.toInt()));
}

// Programs receive the mouse button as the plain number of the enumerator, so the order of
// TMouseButton is part of what existing programs rely on.
int mdiEventsButton(vcl::TMouseButton Button) {
    return int(Button);
}

// Chart events deliver Qt's own button values. Converting them first gives a program the same
// number for a click on a chart as for a click on another control.
int mdiEventsButton(Qt::MouseButton Button) {
    return mdiEventsButton(MouseButtonFrom(Button));
}

// Up to ten decimals, without trailing zeros and separator.
QString mdiEventsNumber(double Value) {
    // Fixed notation with ten decimals guarantees a point, so the loop below stops there and
    // cannot eat zeros of the whole part: 100 becomes "100.0000000000", then "100.", then "100",
    // while 2.5 ends as "2.5".
    QString text = QString::number(Value, 'f', 10);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A tiny negative value rounds to zero but can keep its sign, which would leave "-0" after
    // trimming.
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// A grid, no component, goes by its widget's name.
QString mdiEventsName(const QObject* Object) {
    if (!Object)
        return QString();
    // Components carry their name in the "Name" property; where that is missing or empty, Qt's
    // object name takes its place.
    const QString name = Object->property("Name").toString();
    return name.isEmpty() ? Object->objectName() : name;
}

// Turns a text into a string literal for the argument list of a call line.
QString mdiEventsQuoted(const QString& Text) {
    return u'"' + Text + u'"';
}

// Numbers an axis for the programs: 1 is right, 2 is top, 3 is bottom. 0 covers every other axis
// and also a missing axis or one without a chart, so 0 alone does not prove that an axis was hit.
int mdiEventsAxisIndex(const graphics::TChartAxis* Axis) {
    const graphics::TChart* chart = Axis ? Axis->ParentChart() : nullptr;
    if (!chart)
        return 0;
    if (Axis == chart->RightAxis())
        return 1;
    if (Axis == chart->TopAxis())
        return 2;
    if (Axis == chart->BottomAxis())
        return 3;
    return 0;
}

// The position of the series in its chart, or -1 when the event came without a chart or series.
int mdiEventsSeriesIndex(const graphics::TChart* Chart, const graphics::TChartSeries* Series) {
    return Chart && Series ? Chart->SeriesIndexOf(Series) : -1;
}

// The characters that start editing a cell of a manual grid.
bool mdiEventsStartsCellEdit(QChar Key) {
    static const QString extra = QStringLiteral("!\"$%()+,-./:=?ÄÖÜäöü");
    // The ranges cover plain ASCII letters and digits only; umlauts count because they are in the
    // extra list. A space or an accented letter such as é therefore starts no edit.
    return (Key >= u'0' && Key <= u'9') || (Key >= u'A' && Key <= u'Z') || (Key >= u'a' && Key <= u'z') ||
           extra.contains(Key);
}

// Menus, action lists and timers keep a pointer to their placeholder in this property. The result
// is null when the property is missing or holds something else, and callers must expect that.
QObject* mdiEventsComponentHelper(QObject* Component) {
    return Component ? Component->property("ComponentHelper").value<QObject*>() : nullptr;
}

} // namespace

// Connects the handlers once for the whole window. Callbacks stored in the control event handler
// do not rely on the window being alive: the lambdas test a QPointer, which turns null when the
// window is destroyed. The window's own events further down are its members and capture this
// directly.
void TfrmMDIBericht::wireEvents() {
    userforms::TControlEventHandler& h = *FControlEventHandler;
    QPointer<TfrmMDIBericht> self(this);
    h.OnClick = guardedSlot(&TfrmMDIBericht::PWinContrClick);
    h.OnDBLClick = guardedSlot(&TfrmMDIBericht::PWinContrDBLClick);
    h.OnChange = guardedSlot(&TfrmMDIBericht::PWinContrChange);
    h.OnEnter = guardedSlot(&TfrmMDIBericht::PWinContrEnter);
    h.OnExit = guardedSlot(&TfrmMDIBericht::PWinContrExit);
    h.OnKeyDown = guardedSlot(&TfrmMDIBericht::PWinContrKeyDown);
    h.OnKeyPress = guardedSlot(&TfrmMDIBericht::PWinContrKeyPress);
    h.OnKeyUp = guardedSlot(&TfrmMDIBericht::PWinContrKeyUp);
    h.OnMouseDown = guardedSlot(&TfrmMDIBericht::PWinContrMouseDown);
    // Both press notifications lead to the same handler, so a control must raise just one of them
    // per press or its program runs twice.
    h.OnMousePress = guardedSlot(&TfrmMDIBericht::PWinContrMouseDown);
    h.OnMouseMove = guardedSlot(&TfrmMDIBericht::PWinContrMouseMove);
    h.OnMouseUp = guardedSlot(&TfrmMDIBericht::PWinContrMouseUp);
    // The image view also reports the layer under the pointer. It is dropped here, so programs get
    // the same arguments from a picture as from other controls.
    h.OnImgViewMouseDown = [self](QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                  int Y, TCustomLayer*) {
        if (self)
            self->PWinContrMouseDown(Sender, Button, Shift, X, Y);
    };
    h.OnImgViewMouseMove = [self](QObject* Sender, vcl::TShiftState Shift, int X, int Y, TCustomLayer*) {
        if (self)
            self->PWinContrMouseMove(Sender, Shift, X, Y);
    };
    h.OnImgViewMouseUp = [self](QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                int Y, TCustomLayer*) {
        if (self)
            self->PWinContrMouseUp(Sender, Button, Shift, X, Y);
    };
    h.OnResize = guardedSlot(&TfrmMDIBericht::PWinContrResize);
    h.OnAfterDraw = guardedSlot(&TfrmMDIBericht::PWinContrAfterDraw);
    h.OnCloseUp = guardedSlot(&TfrmMDIBericht::PWinContrCloseUp);
    h.OnChartAfterDraw = guardedSlot(&TfrmMDIBericht::PWinContrChartAfterDraw);
    h.OnChartBeforeDrawAxes = guardedSlot(&TfrmMDIBericht::PWinContrChartBeforeDrawAxes);
    h.OnChartBeforeDrawSeries = guardedSlot(&TfrmMDIBericht::PWinContrChartBeforeDrawSeries);
    h.OnChartClickAxis = guardedSlot(&TfrmMDIBericht::PWinContrChartClickAxis);
    h.OnChartClickBackground = guardedSlot(&TfrmMDIBericht::PWinContrChartClickBackground);
    h.OnChartClickLegend = guardedSlot(&TfrmMDIBericht::PWinContrChartClickLegend);
    h.OnChartClickSeries = guardedSlot(&TfrmMDIBericht::PWinContrChartClickSeries);
    h.OnChartGetAxisLabel = guardedSlot(&TfrmMDIBericht::PWinContrChartGetAxisLabel);
    h.OnChartGetLegendText = guardedSlot(&TfrmMDIBericht::PWinContrChartGetLegendText);
    h.OnChartGetNextAxisLabel = guardedSlot(&TfrmMDIBericht::PWinContrChartGetNextAxisLabel);
    h.OnChartMouseWheel = guardedSlot(&TfrmMDIBericht::PWinContrChartMouseWheel);
    // Scrolling of chart axes is always refused.
    h.OnChartAllowScroll = [](graphics::TChartAxis*, double&, double&, bool& AllowScroll) {
        AllowScroll = false;
    };
    // Resizing, moving and the end of a drag all mean a changed layout and share one handler.
    h.OnSize = guardedSlot(&TfrmMDIBericht::PWinContrSize);
    h.OnMove = guardedSlot(&TfrmMDIBericht::PWinContrSize);
    h.OnAfterMoveControl = guardedSlot(&TfrmMDIBericht::PWinContrSize);
    // The wheel direction is turned into a sign for the scroll position: down adds one step, up
    // takes one away.
    h.OnMouseWheelDown = [self](QObject* Sender, vcl::TShiftState, QPoint, bool&) {
        if (self)
            self->PWinContrMouseWheel(Sender, 1);
    };
    h.OnMouseWheelUp = [self](QObject* Sender, vcl::TShiftState, QPoint, bool&) {
        if (self)
            self->PWinContrMouseWheel(Sender, -1);
    };
    // The checkerboard lies behind the picture: transparent and turned-away parts show it.
    h.OnImgViewPaintStage = [](QObject* Sender, TBitmap32& Buffer) {
        // The board has to be drawn before the bitmap, since the later drawing covers the earlier
        // one. A sender that is no image view gets the board alone.
        DrawCheckerboard(&Buffer, 3);
        if (const auto* view = qobject_cast<TImgView32*>(Sender))
            view->DrawShownBitmap(Buffer);
    };
    h.OnPopup = guardedSlot(&TfrmMDIBericht::PWinContrPopup);
    h.OnMenuItemClick = guardedSlot(&TfrmMDIBericht::PWinContrMenuItemClick);
    h.OnExecute = guardedSlot(&TfrmMDIBericht::PWinContrExecute);
    h.OnTimer = guardedSlot(&TfrmMDIBericht::PWinContrTimer);
    h.OnUpdateBerichtePointer = guardedSlot(&TfrmMDIBericht::UpdateBerichtePointer);

    OnClick = [this](QObject*) { FormClick(); };
    OnKeyDown = [this](QObject*, std::uint16_t& Key, vcl::TShiftState Shift) { FormKeyDown(Key, Shift); };
    OnKeyUp = [this](QObject*, std::uint16_t& Key, vcl::TShiftState Shift) { FormKeyUp(Key, Shift); };
    OnKeyPress = [this](QObject*, QChar& Key) { FormKeyPress(Key); };
    OnResize = [this](QObject*) { FormResize(); };
    OnCanResize = [this](QObject*, int& NewWidth, int& NewHeight, bool& Resize) {
        FormCanResize(NewWidth, NewHeight, Resize);
    };
    OnMouseDown = [this](QObject*, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
        FormMouseDown(Button, Shift, X, Y);
    };
    OnMouseMove = [this](QObject*, vcl::TShiftState Shift, int X, int Y) { FormMouseMove(Shift, X, Y); };
    OnMouseUp = [this](QObject*, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
        FormMouseUp(Button, Shift, X, Y);
    };
    // The form's own painting comes first, so that it cannot cover what the paint program draws
    // afterwards.
    OnPaint = [this](QObject*) {
        FormPaint();
        WMPaint();
    };
    TimerRefreshAutoFill->SetOnTimer([this](QObject*) { TimerRefreshAutoFillTimer(); });
    wireGridEvents();
    wireDesign();
}

// True only with a form that is neither being edited nor still loading. The loading test keeps
// programs quiet while controls are filled and raise change events. It also proves that FBericht
// is set, which handlers use after this check.
bool TfrmMDIBericht::runMode() const {
    return FBericht && !FBericht->EditMode() && !FBericht->Loading;
}

// The common path of the control events: find the program through the sender's property, build the
// call line and run it. A control named Edit1 with arguments "13,x" yields a line break, then
// "Edit1_" with the event's word, then "(13,x)". Prefix and ObjectName default to the sender's
// name when null. The result is true when there was nothing to run, so it does not tell whether a
// program ran.
bool TfrmMDIBericht::runControlEvent(QObject* Sender, const char* Property, const char* Command,
                                     const QString& Args, const QString& Prefix, const QString& ObjectName) {
    if (!runMode())
        return true;
    TProgram* program = FindProgramPointerOverProperty(Sender, QString::fromLatin1(Property));
    if (!TProgram::IsRunable(program))
        return true;
    const QString name = ObjectName.isNull() ? mdiEventsName(Sender) : ObjectName;
    // The leading line break separates the call from the last line of the source it is appended
    // to.
    QString call = QStringLiteral("\r\n") + name + u'_' + mdiEventsWord(Command);
    // Null and empty differ here: null arguments leave out the parentheses, while an empty but
    // non-null text would produce "()".
    if (!Args.isNull())
        call += u'(' + Args + u')';
    return runEventProgram(program, call,
                           (Prefix.isNull() ? mdiEventsName(Sender) : Prefix) + u'.' +
                               QString::fromLatin1(Property));
}

// For components without a visual control of their own. The placeholder serves as the sender, so
// both the program lookup and the names in the call line come from it and not from the component.
bool TfrmMDIBericht::runHelperEvent(QObject* Component, const char* Property, const char* Command,
                                    const QString& Args) {
    QObject* helper = mdiEventsComponentHelper(Component);
    if (!helper)
        return true;
    const QString name = mdiEventsName(helper);
    return runControlEvent(helper, Property, Command, Args, name, name);
}

// --- control events ---

void TfrmMDIBericht::PWinContrClick(QObject* Sender) {
    // The last control is remembered before the checks, so this also happens in the designer and
    // while loading.
    LastSelectControl = Sender;
    if (!FBericht || FBericht->Loading)
        return;
    if (FBericht->EditMode()) {
        // Our check box raises its click on every change of state, so the revert goes unheard.
        if (auto* box = qobject_cast<userforms::TCheckBoxEx*>(Sender)) {
            EventDetachScope silent(box->OnClick);
            // The click has already flipped the state, so flipping it again restores it: an
            // unchecked box became checked and goes back to unchecked. Without the detached event
            // this call would raise a click again and recurse.
            box->SetChecked(!box->Checked());
        }
        return;
    }
    // The holder is updated before the program runs, so a click program that reads the holder
    // finds the new state. PWinContrChange does it the other way round.
    UpdateUserControlOnCLick(Sender);
    runControlEvent(Sender, "OnClick", "onclick");
}

void TfrmMDIBericht::PWinContrDBLClick(QObject* Sender) {
    if (FBericht && FBericht->EditMode()) {
        // In the designer the double click is only noted and a timer started; the actual work is
        // left to the timer, after this event has returned. A second double click before that
        // replaces the remembered control.
        LastDblClickControl = Sender;
        TimerDblClickControl->SetEnabled(true);
        return;
    }
    runControlEvent(Sender, "OnDblClick", "ondblclick");
}

void TfrmMDIBericht::PWinContrChange(QObject* Sender) {
    if (!runMode())
        return;
    // The label of the run starts with the form's name, while the call line still uses the
    // control's name, because only the prefix is overridden. The program runs first and the holder
    // is updated afterwards, so a value the program puts into the control is taken over as well.
    runControlEvent(Sender, "OnChange", "onchange", {}, FBericht->Name().toQString());
    UpdateUserControlOnChange(Sender);
}

void TfrmMDIBericht::PWinContrEnter(QObject* Sender) {
    if (!runMode())
        return;
    // The history symbol appears before the program starts, so it does not depend on the program's
    // outcome.
    showHistorySymbol(Sender);
    runControlEvent(Sender, "OnEnter", "onenter");
}

void TfrmMDIBericht::PWinContrExit(QObject* Sender) {
    if (!runMode())
        return;
    runControlEvent(Sender, "OnExit", "onexit");
    // Validation follows the exit program, so it judges the value that the program leaves behind.
    // Its result is not used here: an invalid value gets an error box, but the focus still moves
    // on.
    CheckValidationRoules(Sender);
}

void TfrmMDIBericht::showHistorySymbol(QObject* Control) {
    // Expects a form, as both callers have checked runMode before. Controls without a holder,
    // holders that want no histories and forms without a history object are passed over.
    TUserBaseObj* holder = FindReference(Control);
    if (!holder || !holder->WantHistories() || !FBericht->FormHistories())
        return;
    FBericht->FormHistories()->UnVisibleHistorySymbols(Control);
    ActivateHistorySymbol(
        *holder, FBericht->FormHistories()->HistoryValueControlOfControlName(holder->Name()), PopupMenu1);
}

void TfrmMDIBericht::PWinContrKeyDown(QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
    if (!runMode())
        return;
    // Grids get the key before the program. If the grid handles it, the key is set to 0 so that
    // nobody else acts on it, and the key program does not run.
    if (auto* tv = qobject_cast<TTvEx*>(Sender)) {
        auto* holder = qobject_cast<TUserTVObj*>(FindReference(Sender));
        if (HandleTvKeyDown(Sender, Key, Shift, {})) {
            Key = 0;
            // A handled key may have altered a manually filled grid, so its thumbnails are
            // rebuilt. The holder can be null here, for a grid that has none.
            if (holder && holder->DataFillType() == UserTVObjTypes::TDataFillType::dftManual)
                holder->RefreshThumbBitmaps();
            return;
        }
        // The callback sees just the keys that the grid did not handle, and its holder argument
        // may be null.
        if (OnTvKeyDown)
            OnTvKeyDown(holder, tv, Shift, Key);
    }
    // The key goes into the call as a number, so a program cannot change it through the argument.
    // Replacing or swallowing a key is possible in the key press event, through GlobKey.
    runControlEvent(Sender, "OnKeyDown", "onkeydown", QString::number(Key) + u',' + mdiEventsShift(Shift));
}

void TfrmMDIBericht::PWinContrKeyPress(QObject* Sender, QChar& Key) {
    if (!runMode())
        return;
    // The runnable test must come before runFormKeyPress, which creates a global variable and
    // overwrites the key with what it reads back.
    TProgram* program = FindProgramPointerOverProperty(Sender, QStringLiteral("OnKeyPress"));
    if (TProgram::IsRunable(program)) {
        const QString name = mdiEventsName(Sender);
        runFormKeyPress(program, name, name, Key);
    }
    // The grid gets the key as the program left it. A swallowed key arrives as a null character
    // and is ignored there.
    treeKeyPress(Sender, Key);
}

// Shared by controls and the form. The key travels as text in GlobKey: with "a" typed, a program
// that sets "b" makes the window see b, one that sets "bc" also yields b, since just the first
// character counts, and one that leaves the variable alone changes nothing.
bool TfrmMDIBericht::runFormKeyPress(TProgram* Program, const QString& ObjectName, const QString& Prefix,
                                     QChar& Key) {
    const QString variable = QStringLiteral("GlobKey");
    AddGlobalVariable(variable, vtText, Key.isNull() ? QString() : QString(Key));
    const bool result = runEventProgram(Program,
                                        QStringLiteral("\r\n") + ObjectName + u'_' +
                                            mdiEventsWord("onkeypress") + QStringLiteral("(GlobKey)"),
                                        Prefix + QStringLiteral(".OnKeyPress"));
    QString text;
    // The value has to be read before the variable is deleted. Deleting it right after the run
    // keeps it from leaking into the next event.
    GetGlobalVariableText(variable, text);
    DeleteGlobalVariable(variable);
    // An empty text swallows the key.
    Key = text.isEmpty() ? QChar() : text.front();
    return result;
}

// Gives typed keys to the grid. In a manually filled grid, Enter or a typing character opens the
// cell editor; in other grids the key goes to the OnTvKeyPress callback. Without a key, a focused
// node or a holder nothing happens.
void TfrmMDIBericht::treeKeyPress(QObject* Sender, QChar& Key) {
    auto* tv = qobject_cast<TTvEx*>(Sender);
    if (!tv || Key.isNull() || !tv->FocusedNode())
        return;
    auto* holder = qobject_cast<TUserTVObj*>(FindReference(Sender));
    if (!holder)
        return;
    if (holder->DataFillType() != UserTVObjTypes::TDataFillType::dftManual) {
        if (OnTvKeyPress)
            OnTvKeyPress(holder, tv, Key);
        return;
    }
    const bool enter = Key == QChar(u'\r');
    // Enter opens the editor in every manual grid, while typing straight into a cell needs
    // DirectInput on the holder.
    const bool typed = !enter && holder->DirectInput() && mdiEventsStartsCellEdit(Key);
    if (!enter && !typed)
        return;
    const TTvDefaultRecord* record = TUserTVObjBinding::NodeRecord(tv, tv->FocusedNode());
    // Group headings are not editable, but a node without a record is treated as an ordinary one.
    // A typed character is passed on so that the edit begins with it; Enter passes a null
    // character.
    if (!record || !record->IsGroupHeading)
        tv->EditNode(tv->FocusedNode(), tv->FocusedColumn(), typed ? Key : QChar());
    // The key counts as used even on a group heading, where no editor was opened.
    Key = QChar();
}

void TfrmMDIBericht::PWinContrKeyUp(QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
    if (!runMode())
        return;
    // Unlike in key down, the program runs first and the grid's callback after it. The callback
    // further needs a focused node and a holder.
    runControlEvent(Sender, "OnKeyUp", "onkeyup", QString::number(Key) + u',' + mdiEventsShift(Shift));
    auto* tv = qobject_cast<TTvEx*>(Sender);
    TUserBaseObj* holder = tv ? FindReference(Sender) : nullptr;
    if (tv && tv->FocusedNode() && holder && OnTvKeyUp)
        OnTvKeyUp(holder, tv, Shift, Key);
}

void TfrmMDIBericht::PWinContrMouseDown(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift,
                                        int X, int Y) {
    // In the designer the press belongs to selecting and dragging, so neither the focus nor a
    // program is touched. While the form loads, the press is dropped altogether.
    if (FBericht && FBericht->EditMode() && !FBericht->Loading) {
        designMouseDown(Sender, Button, Shift, X, Y);
        return;
    }
    if (!runMode())
        return;
    // The focus moves before the program runs, so the program already finds the clicked control
    // focused.
    if (auto* control = AsControl(Sender); control && control->CanFocus())
        control->SetFocus();
    // The order of the arguments is fixed for the programs: X, Y, button, shift state. The mouse
    // up event uses the same order; mouse move leaves out the button.
    runControlEvent(Sender, "OnMouseDown", "onmousedown",
                    QString::number(X) + u',' + QString::number(Y) + u',' +
                        QString::number(mdiEventsButton(Button)) + u',' + mdiEventsShift(Shift));
}

void TfrmMDIBericht::PWinContrMouseMove(QObject* Sender, vcl::TShiftState Shift, int X, int Y) {
    // Recorded in every mode, before the checks.
    LastMouseMoveControl = Sender;
    if (FBericht && FBericht->EditMode() && !FBericht->Loading) {
        designMouseMove(Sender, Shift, X, Y);
        return;
    }
    if (!runMode())
        return;
    // The symbol follows the pointer only when the form as a whole wants histories;
    // showHistorySymbol then asks the single holder too.
    if (FBericht->FormHistories() && FBericht->FormHistories()->WantHistories())
        showHistorySymbol(Sender);
    runControlEvent(Sender, "OnMouseMove", "onmousemove",
                    QString::number(X) + u',' + QString::number(Y) + u',' + mdiEventsShift(Shift));
}

void TfrmMDIBericht::PWinContrMouseUp(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift,
                                      int X, int Y) {
    if (!FBericht || FBericht->Loading)
        return;
    // A right click on a date picker opens the popup menu in both modes, and in the designer it
    // replaces the normal mouse up handling. The menu is placed at the global cursor position,
    // because X and Y come from the control's event.
    if (Button == vcl::TMouseButton::mbRight && qobject_cast<userforms::TDateTimePickerEx*>(Sender)) {
        const QPoint at = QCursor::pos();
        PopupMenu1->Popup(at.x(), at.y());
    } else if (FBericht->EditMode()) {
        designMouseUp(Sender, Button, Shift, X, Y);
    }
    // Programs stop here in the designer; in run mode the mouse up program runs even after the
    // popup menu was called.
    if (FBericht->EditMode())
        return;
    runControlEvent(Sender, "OnMouseUp", "onmouseup",
                    QString::number(X) + u',' + QString::number(Y) + u',' +
                        QString::number(mdiEventsButton(Button)) + u',' + mdiEventsShift(Shift));
}

void TfrmMDIBericht::PWinContrResize(QObject* Sender) {
    runControlEvent(Sender, "OnResize", "onresize");
}

void TfrmMDIBericht::PWinContrAfterDraw(QObject* Sender, std::uint32_t Dc) {
    // The remembered control changes even if the program is skipped below. After an error the
    // drawing programs stay quiet until InterPrError is cleared, which a press on the form's own
    // surface does in FormMouseDown.
    LastSelectControl = Sender;
    // A failing paint program would fail again on every repaint.
    if (InterPrError)
        return;
    runControlEvent(Sender, "OnAfterDraw", "onafterdraw", QString::number(Dc));
}

void TfrmMDIBericht::PWinContrCloseUp(QObject* Sender) {
    runControlEvent(Sender, "OnCloseUp", "oncloseup");
}

void TfrmMDIBericht::PWinContrSize(QObject* Sender) {
    // A running form keeps its stored layout until the window closes; a refused close keeps it
    // unchanged.
    if (!FBericht || !FBericht->EditMode())
        return;
    // Designer only: the properties window is brought up to date, the form is marked as changed
    // and the designer learns of the move.
    UpdateFrmEigenschaftenControlPosition(Sender);
    Changed = true;
    designControlMoved(Sender);
}

void TfrmMDIBericht::PWinContrMouseWheel(QObject* Sender, int Direction) {
    auto* box = qobject_cast<TScrollBoxEx*>(Sender);
    if (!box)
        return;
    TControlScrollBar* bar = box->VertScrollBar();
    // One wheel event moves the box by one increment. With position 40 and increment 8, a turn
    // down leads to 48 and a turn up to 32. This works in the designer and in run mode alike.
    bar->SetPosition(bar->Position() + Direction * bar->Increment());
    if (FBericht && FBericht->EditMode())
        box->Invalidate();
}

// --- chart events ---

void TfrmMDIBericht::PWinContrChartAfterDraw(graphics::TChart* Sender) {
    // Uses the same property and command as the drawing event of other controls, but passes no
    // device number, so the call line has no parentheses.
    runControlEvent(Sender, "OnAfterDraw", "onafterdraw");
}

void TfrmMDIBericht::PWinContrChartBeforeDrawAxes(graphics::TChart* Sender) {
    runControlEvent(Sender, "OnBeforeDrawAxes", "onbeforedrawaxes");
}

void TfrmMDIBericht::PWinContrChartBeforeDrawSeries(graphics::TChart* Sender) {
    runControlEvent(Sender, "OnBeforeDrawSeries", "onbeforedrawseries");
}

void TfrmMDIBericht::PWinContrChartClickAxis(graphics::TChart* Sender, graphics::TChartAxis* Axis,
                                             Qt::MouseButton Button, int X, int Y) {
    // The chart's event carries no shift state, so it is read from the keyboard at this moment. A
    // click on the bottom axis at 40,12 gives an argument list that starts with 3 and ends with
    // 40,12.
    runControlEvent(Sender, "OnClickAxis", "onclickaxis",
                    QString::number(mdiEventsAxisIndex(Axis)) + u',' +
                        QString::number(mdiEventsButton(Button)) + u',' +
                        mdiEventsShift(ShiftStateFrom(QGuiApplication::keyboardModifiers())) + u',' +
                        QString::number(X) + u',' + QString::number(Y));
}

void TfrmMDIBericht::PWinContrChartClickBackground(graphics::TChart* Sender, Qt::MouseButton Button, int X,
                                                   int Y) {
    // Arguments are button, shift state, X and Y. The legend click passes the same four in the
    // same order.
    runControlEvent(Sender, "OnClickBackground", "onclickbackground",
                    QString::number(mdiEventsButton(Button)) + u',' +
                        mdiEventsShift(ShiftStateFrom(QGuiApplication::keyboardModifiers())) + u',' +
                        QString::number(X) + u',' + QString::number(Y));
}

void TfrmMDIBericht::PWinContrChartClickLegend(graphics::TChart* Sender, Qt::MouseButton Button, int X,
                                               int Y) {
    runControlEvent(Sender, "OnClickLegend", "onclicklegend",
                    QString::number(mdiEventsButton(Button)) + u',' +
                        mdiEventsShift(ShiftStateFrom(QGuiApplication::keyboardModifiers())) + u',' +
                        QString::number(X) + u',' + QString::number(Y));
}

void TfrmMDIBericht::PWinContrChartClickSeries(graphics::TChart* Sender, graphics::TChartSeries* Series,
                                               int ValueIndex, Qt::MouseButton Button, int X, int Y) {
    // The series index comes first and is -1 when the series is unknown, followed by the index of
    // the value that was hit.
    runControlEvent(Sender, "OnClickSeries", "onclickseries",
                    QString::number(mdiEventsSeriesIndex(Sender, Series)) + u',' +
                        QString::number(ValueIndex) + u',' + QString::number(mdiEventsButton(Button)) + u',' +
                        mdiEventsShift(ShiftStateFrom(QGuiApplication::keyboardModifiers())) + u',' +
                        QString::number(X) + u',' + QString::number(Y));
}

void TfrmMDIBericht::PWinContrChartGetAxisLabel(graphics::TChartAxis* Sender, graphics::TChartSeries* Series,
                                                int ValueIndex, QString& LabelText) {
    // The event comes from an axis, but the program is published by the chart, so the chart is the
    // sender for the lookup.
    graphics::TChart* chart = Sender ? Sender->ParentChart() : nullptr;
    // Tested in advance because runControlEvent returns true even when nothing runs. Without this
    // test the global variable would be made and read back for each label of a chart that has no
    // program.
    if (!runMode() ||
        !TProgram::IsRunable(FindProgramPointerOverProperty(chart, QStringLiteral("OnGetAxisLabel"))))
        return;
    const QString variable = QStringLiteral("GlobLabelText");
    AddGlobalVariable(variable, vtText, LabelText);
    // The variable's name is passed without quotes, so the program receives the variable itself
    // and can assign the new label to it.
    runControlEvent(chart, "OnGetAxisLabel", "ongetaxislabel",
                    QString::number(mdiEventsAxisIndex(Sender)) + u',' +
                        QString::number(mdiEventsSeriesIndex(chart, Series)) + u',' +
                        QString::number(ValueIndex) + u',' + variable);
    GetGlobalVariableText(variable, LabelText);
    DeleteGlobalVariable(variable);
}

void TfrmMDIBericht::PWinContrChartGetLegendText(graphics::TChart* Sender, int Index, QString& LegendText) {
    if (!runMode() ||
        !TProgram::IsRunable(FindProgramPointerOverProperty(Sender, QStringLiteral("OnGetLegendText"))))
        return;
    const QString variable = QStringLiteral("GlobLegendText");
    AddGlobalVariable(variable, vtText, LegendText);
    runControlEvent(Sender, "OnGetLegendText", "ongetlegendtext", QString::number(Index) + u',' + variable);
    // Starting from the current text means that a program which assigns nothing leaves the legend
    // entry as it was.
    GetGlobalVariableText(variable, LegendText);
    DeleteGlobalVariable(variable);
}

void TfrmMDIBericht::PWinContrChartGetNextAxisLabel(graphics::TChartAxis* Sender, int LabelIndex,
                                                    double& LabelValue, bool& Stop) {
    graphics::TChart* chart = Sender ? Sender->ParentChart() : nullptr;
    if (!runMode() ||
        !TProgram::IsRunable(FindProgramPointerOverProperty(chart, QStringLiteral("OnGetNextAxisLabel"))))
        return;
    const QString value = QStringLiteral("GlobLabelValue");
    const QString stop = QStringLiteral("GlobStop");
    // The number is written with at most ten decimals, so finer parts of the label value do not
    // reach the program: 0.25 goes out as "0.25", 3 as "3".
    AddGlobalVariable(value, vtZahl, mdiEventsNumber(LabelValue));
    AddGlobalVariable(stop, vtBool, BoolToTrueFalse(Stop));
    runControlEvent(chart, "OnGetNextAxisLabel", "ongetnextaxislabel",
                    QString::number(LabelIndex) + u',' + value + u',' + stop);
    // Both results are read before either variable is deleted. A program that wants to end the
    // labels sets GlobStop, one that moves the next label sets GlobLabelValue.
    LabelValue = GetGlobalVariableNumber(value);
    Stop = GetGlobalVariableBool(stop);
    DeleteGlobalVariable(value);
    DeleteGlobalVariable(stop);
}

void TfrmMDIBericht::PWinContrChartMouseWheel(graphics::TChart* Sender, int WheelDelta, const QPoint&,
                                              bool& Handled) {
    // Outside run mode the wheel is reported as handled, so the chart does not react to it in the
    // designer or while loading.
    if (!runMode()) {
        Handled = true;
        return;
    }
    if (!TProgram::IsRunable(FindProgramPointerOverProperty(Sender, QStringLiteral("OnMouseWheel"))))
        return;
    const QString variable = QStringLiteral("GlobHandled");
    // Without a program Handled keeps the caller's value. With one it starts as True, so the
    // program has to set GlobHandled to False if the chart is to react itself.
    AddGlobalVariable(variable, vtBool, QStringLiteral("True"));
    runControlEvent(Sender, "OnMouseWheel", "onmousewheel",
                    mdiEventsShift(ShiftStateFrom(QGuiApplication::keyboardModifiers())) + u',' +
                        QString::number(WheelDelta) + u',' + variable);
    Handled = GetGlobalVariableBool(variable);
    DeleteGlobalVariable(variable);
}

// --- non-visual components: the program lives on the placeholder ---

void TfrmMDIBericht::PWinContrPopup(QObject* Sender) {
    // The menu itself publishes no program; its placeholder does, and a menu without one is
    // ignored.
    runHelperEvent(Sender, "OnPopup", "onpopup");
}

void TfrmMDIBericht::PWinContrMenuItemClick(QObject* Sender) {
    auto* item = qobject_cast<TMenuItem*>(Sender);
    if (!item || !runMode())
        return;
    // An item of a submenu also leads to the menu as a whole, whose placeholder carries one
    // program for the menu's items.
    QObject* helper = mdiEventsComponentHelper(item->GetParentMenu());
    TProgram* program = FindProgramPointerOverProperty(helper, QStringLiteral("OnMenuItemClick"));
    if (!helper || !TProgram::IsRunable(program))
        return;
    // The one event whose word is the command itself, in capitals.
    const QString name = mdiEventsName(helper);
    // The program tells the items apart by index and caption. For index 2 and caption "&Open" the
    // arguments are 2,"Open", as the hotkey mark is stripped.
    runEventProgram(program,
                    QStringLiteral("\r\n") + name + QStringLiteral("_ONMENUITEMCLICK(") +
                        QString::number(item->MenuIndex()) + u',' +
                        mdiEventsQuoted(StripHotkey(item->Caption())) + u')',
                    name + QStringLiteral(".OnMenuItemClick"));
}

void TfrmMDIBericht::PWinContrExecute(QObject* Sender) {
    auto* action = qobject_cast<TAction*>(Sender);
    if (!action)
        return;
    // The placeholder belongs to the action list, not to the single action. The program therefore
    // gets the action's index and its quoted name to see which one was triggered.
    runHelperEvent(action->ActionList(), "OnExecute", "onexecute",
                   QString::number(action->Index()) + u',' + mdiEventsQuoted(mdiEventsName(action)));
}

void TfrmMDIBericht::PWinContrTimer(QObject* Sender) {
    // A timer can still fire while the application is closing. Starting a program then would make
    // it work with a form that is being taken down.
    if (Application().Terminated() || ApplicationManager().WantShutDown())
        return;
    runHelperEvent(Sender, "OnTimer", "ontimer");
}

// --- window events ---

void TfrmMDIBericht::FormClick() {
    // The window's events take their programs straight from the form instead of looking them up
    // through a property. No runnable test is made here; FormKeyPress and FormCanResize need one
    // before they create global variables.
    if (FBericht && !FBericht->EditMode())
        runEventProgram(FBericht->OnClick(), formEventCall("onclick"),
                        FBericht->Name().toQString() + QStringLiteral(".OnClick"));
}

void TfrmMDIBericht::FormKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    if (FBericht && !FBericht->EditMode())
        runEventProgram(FBericht->OnKeyDown(),
                        formEventCall("onkeydown") + u'(' + QString::number(Key) + u',' +
                            mdiEventsShift(Shift) + u')',
                        FBericht->Name().toQString() + QStringLiteral(".OnKeyDown"));
}

void TfrmMDIBericht::FormKeyUp(std::uint16_t& Key, vcl::TShiftState Shift) {
    if (FBericht && !FBericht->EditMode())
        runEventProgram(FBericht->OnKeyUp(),
                        formEventCall("onkeyup") + u'(' + QString::number(Key) + u',' +
                            mdiEventsShift(Shift) + u')',
                        FBericht->Name().toQString() + QStringLiteral(".OnKeyUp"));
}

void TfrmMDIBericht::FormKeyPress(QChar& Key) {
    // Without this test a form lacking a key program would still send each key through a global
    // variable.
    if (FBericht && !FBericht->EditMode() && TProgram::IsRunable(FBericht->OnKeyPress())) {
        const QString name = FBericht->Name().toQString();
        runFormKeyPress(FBericht->OnKeyPress(), name, name, Key);
    }
}

void TfrmMDIBericht::FormResize() {
    if (FBericht && !FBericht->EditMode())
        runEventProgram(FBericht->OnResize(), formEventCall("onresize"),
                        FBericht->Name().toQString() + QStringLiteral(".OnResize"));
}

void TfrmMDIBericht::FormCanResize(int& NewWidth, int& NewHeight, bool& Resize) {
    if (!FBericht || FBericht->EditMode() || !TProgram::IsRunable(FBericht->OnCanResize()))
        return;
    const QString width = QStringLiteral("GlobNewWidth");
    const QString height = QStringLiteral("GlobNewHeight");
    const QString can = QStringLiteral("GlobCanResize");
    // The proposed size goes in as the starting value, so a program that changes only one of the
    // three leaves the other two as they were.
    AddGlobalVariable(width, vtZahl, QString::number(NewWidth));
    AddGlobalVariable(height, vtZahl, QString::number(NewHeight));
    AddGlobalVariable(can, vtBool, BoolToTrueFalse(Resize));
    runEventProgram(FBericht->OnCanResize(),
                    formEventCall("oncanresize") + u'(' + width + u',' + height + u',' + can + u')',
                    FBericht->Name().toQString() + QStringLiteral(".OnCanResize"));
    // Halves go to the even neighbour.
    NewWidth = int(std::nearbyint(GetGlobalVariableNumber(width)));
    NewHeight = int(std::nearbyint(GetGlobalVariableNumber(height)));
    Resize = GetGlobalVariableBool(can);
    DeleteGlobalVariable(width);
    DeleteGlobalVariable(height);
    DeleteGlobalVariable(can);
}

void TfrmMDIBericht::FormMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    // The designer treats the form's surface like a control, with the window itself as the sender.
    if (FBericht && FBericht->EditMode()) {
        designMouseDown(this, Button, Shift, X, Y);
        return;
    }
    raise();
    // A press on the surface gives programs a new chance after an error, among them the drawing
    // programs that PWinContrAfterDraw holds back. This and the raising happen even without a
    // form.
    InterPrError = false;
    if (!FBericht)
        return;
    // Takes the focus away from the control that had it, before the form's program runs.
    setFocus(Qt::MouseFocusReason);
    runEventProgram(FBericht->OnMouseDown(),
                    formEventCall("onmousedown") + u'(' + QString::number(X) + u',' + QString::number(Y) +
                        u',' + QString::number(mdiEventsButton(Button)) + u',' + mdiEventsShift(Shift) + u')',
                    FBericht->Name().toQString() + QStringLiteral(".OnMouseDown"));
}

void TfrmMDIBericht::FormMouseMove(vcl::TShiftState Shift, int X, int Y) {
    if (FBericht && FBericht->EditMode())
        designMouseMove(this, Shift, X, Y);
    else if (FBericht)
        runEventProgram(FBericht->OnMouseMove(),
                        formEventCall("onmousemove") + u'(' + QString::number(X) + u',' + QString::number(Y) +
                            u',' + mdiEventsShift(Shift) + u')',
                        FBericht->Name().toQString() + QStringLiteral(".OnMouseMove"));
}

void TfrmMDIBericht::FormMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    if (FBericht && FBericht->EditMode())
        designMouseUp(this, Button, Shift, X, Y);
    else if (FBericht)
        runEventProgram(FBericht->OnMouseUp(),
                        formEventCall("onmouseup") + u'(' + QString::number(X) + u',' + QString::number(Y) +
                            u',' + QString::number(mdiEventsButton(Button)) + u',' + mdiEventsShift(Shift) +
                            u')',
                        FBericht->Name().toQString() + QStringLiteral(".OnMouseUp"));
}

void TfrmMDIBericht::WMPaint() {
    if (!FBericht || FBericht->EditMode() || !TProgram::IsRunable(FBericht->OnPaint()))
        return;
    // The canvas is handed to the program as a number from the object registry, since a call line
    // can carry text and numbers but no pointer.
    const std::uint32_t dc = ObjectRegistry().IdOf(Canvas());
    runEventProgram(FBericht->OnPaint(), formEventCall("onpaint") + u'(' + QString::number(dc) + u')',
                    FBericht->Name().toQString() + QStringLiteral(".OnPaint"));
    // Painting recurs constantly, so a failing paint program is switched off itself. Clearing
    // InterPrError later does not switch it on again.
    if (InterPrError)
        FBericht->OnPaint()->SetActivate(false);
}

// --- auto fill, refresh, validation ---

void TfrmMDIBericht::RefreshAutoFill() {
    if (!FBericht)
        return;
    // Holds the hourglass and the stopped repainting for the length of the refresh. The destructor
    // restores both on leaving the method, also when an exception passes through; otherwise the
    // window would stay frozen.
    struct TRefreshScope {
        TfrmMDIBericht& Window;
        explicit TRefreshScope(TfrmMDIBericht& W) : Window(W) {
            Screen().SetCursor(crHourGlass);
            Window.setUpdatesEnabled(false);
        }
        ~TRefreshScope() {
            Window.setUpdatesEnabled(true);
            Screen().SetCursor(crDefault);
        }
    } scope(*this);
    // Holding Shift skips the fill programs, for instance when one of them takes too long, while
    // the grids are still calculated. The key is read once, so releasing it midway does not lead
    // to half the programs being run.
    const bool skipPrograms = ScriptHost().KeyDown(VK_SHIFT);
    FBericht->UserControls()->ForEach([&](TUserControl& Item) {
        TUserBaseObj* holder = Item.O();
        // Returning true here moves on to the next control; a single entry without a holder must
        // not end the walk.
        if (!holder)
            return true;
        const TAutoFill* fill = holder->AutoFill();
        // A fill program runs only if the holder is set to automatic calculation and the program
        // has source.
        if (!skipPrograms && fill && fill->AutoCalc() && fill->aProgram() &&
            !fill->aProgram()->Source().isEmpty())
            RunInterpreterAutoFill(this, &Item, fill->aProgram(), QString());
        if (auto* grid = qobject_cast<TUserTVObj*>(holder)) {
            // The grid calculates after its fill program, so the cells are based on the newly
            // filled values. The control may be missing, in which case there is nothing to
            // repaint.
            grid->CalcCells();
            if (auto* control = AsControl(holder->GetControl()))
                control->Invalidate();
        }
        return true;
    });
}

// These two run whenever they have source, with the event's name as the call's word.
void TfrmMDIBericht::runLiteralEvent(TProgram* Program, const char* Event) {
    // Needs a form and a program, which both callers have checked. For a form named Form1 and the
    // event OnRefresh the call reads "Form1_OnRefresh", without arguments.
    const QString name = FBericht->Name().toQString();
    const QString event = QString::fromLatin1(Event);
    const QString call = QStringLiteral("\r\n") + name + u'_' + event;
    // The listener hears of the call before it runs, so it is informed even if the program fails.
    if (OnEventCall)
        OnEventCall(name + u'.' + event, call);
    // The interpreter takes a pointer to the source. Handing it a local copy keeps the form's
    // stored program out of its reach.
    QString source = Program->Source();
    RunInterpreter(this, name + u'.' + event, &source, call);
}

void TfrmMDIBericht::RefreshUserForm() {
    // The controls are filled first, so the form's refresh program can work with up-to-date
    // values. RefreshAutoFill copes with a missing form itself, which is why the test follows
    // later.
    RefreshAutoFill();
    if (!FBericht || FBericht->OnRefresh()->Source().isEmpty())
        return;
    runLiteralEvent(FBericht->OnRefresh(), "OnRefresh");
}

void TfrmMDIBericht::RefreshAutoFillControl(QObject* Control) {
    // The holder is all a single control's refresh looks up; its program runs with the next
    // refresh of the whole window.
    FindReference(Control);
}

void TfrmMDIBericht::TimerRefreshAutoFillTimer() {
    // Switched off first, so the timer acts once per start and cannot fire again while a long
    // program is running.
    TimerRefreshAutoFill->SetEnabled(false);
    // This program runs before the first fill, so values it sets up are there for the fill
    // programs.
    if (FBericht && !FBericht->OnAfterOpenWindow()->Source().isEmpty())
        runLiteralEvent(FBericht->OnAfterOpenWindow(), "OnAfterOpenWindow");
    RefreshAutoFill();
}

bool TfrmMDIBericht::CheckValidationRoules(QObject* Control) {
    // Returns true when there is nothing to check: no holder or user control, no content type with
    // both catalogue and object ID, or no callback to do the checking. In these cases an existing
    // error box is left untouched.
    TUserBaseObj* holder = FindReference(Control);
    if (!holder || !holder->UserControl)
        return true;
    const TContentType* type = holder->ContentType();
    if (!type || type->Catalog().isEmpty() || type->ObjectID().isEmpty() || !OnCheckValidationRouleFromField)
        return true;
    QString errorText;
    // The rule itself is checked by the callback, which also supplies the text for the error box.
    const bool valid = OnCheckValidationRouleFromField(Control, holder->UserControl, errorText);
    if (auto* widget = qobject_cast<QWidget*>(Control)) {
        // Removing the box on success makes the mark vanish once the user has corrected the value
        // and leaves the field.
        if (valid)
            ValidationManager().DeleteErrorBox(widget);
        else
            ValidationManager().CreateErrorBox(widget, errorText);
    }
    return valid;
}

void TfrmMDIBericht::UpdateBerichtePointer(QObject* Sender) {
    if (OnUpdateBerichtePointer)
        OnUpdateBerichtePointer(Sender);
}

} // namespace korvanta
