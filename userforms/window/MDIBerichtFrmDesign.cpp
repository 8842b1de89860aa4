// The user-form window as the design surface of its form: the switch between run and edit mode,
// selecting with the mouse (click, Ctrl-click, bands on the window and inside containers), moving
// several selected controls together, aligning them, the design grid, and keeping the form and the
// designer's windows in step with positions and the selection. Moving and sizing one control is
// the control's own design mode.
#include "window/MDIBerichtFrm.h"

#include "controls/GroupBoxEx.h"
#include "controls/PanelEx.h"
#include "controls/ScrollBoxEx.h"
#include "controls/TabSheetEx.h"
#include "controls/UserControlDesign.h"
#include "controls/UserControlsHandlerUtilsGui.h"
#include "designer/ControlEventHandler.h"
#include "designer/ControlHandler.h"
#include "designer/Eigenschaften.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptHost.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "window/UserFormEditorOpeners.h"

#include "FormManager.h"
#include "Languages.h"
#include "VCLManager.h"
#include "WindowManager.h"
#include "WordLists.h"
#include "core/Color.h"
#include "core/Timer.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/GraficUtils.h"
#include "forms/RubberBand.h"
#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"
#include "stream/PropManager.h"
#include "text/StringUtils.h"
#include "widgets/GroupBox.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <utility>

namespace korvanta {

namespace {

// The main window's message after every switch of the mode (second parameter the window).
constexpr int mdiDesignEditModeMessage = 1524;

// Reads the place of a control through its ControlCore if it has one, else through the plain
// widget. An object that is neither gives a null rectangle, so callers that need a real position
// filter with mdiDesignHasLeft first.
QRect mdiDesignBounds(const QObject* Control) {
    if (const ControlCore* core = AsControl(Control))
        return core->BoundsRect();
    if (auto* widget = qobject_cast<const QWidget*>(Control))
        return widget->geometry();
    return {};
}

// Counterpart of mdiDesignBounds with the same order of kinds. An object that is neither a control
// nor a widget is passed over silently.
void mdiDesignSetBounds(QObject* Control, const QRect& Bounds) {
    if (ControlCore* core = AsControl(Control))
        core->SetBoundsRect(Bounds);
    else if (auto* widget = qobject_cast<QWidget*>(Control))
        widget->setGeometry(Bounds);
}

// Decides where a Shift-press starts a band inside the control instead of only marking it, and is
// asked again while that band is tracked and ended.
bool mdiDesignIsContainer(const QObject* Control) {
    return qobject_cast<const TScrollBoxEx*>(Control) || qobject_cast<const TTabSheetEx*>(Control) ||
           qobject_cast<const TGroupBoxEx*>(Control) || qobject_cast<const TPanelEx*>(Control);
}

// The kinds that leave the keyboard focus while they are designed.
bool mdiDesignGivesUpFocus(const QObject* Control) {
    // The match goes by meta-object name, so derived classes count too. The names must carry their
    // full namespace as the classes are declared; after a rename or a move to another namespace
    // the entry would stop matching without any compile error.
    static const char* const classes[] = {
        "korvanta::TPanelEx",        "korvanta::TTabSheetEx",   "korvanta::TToolBarEx",
        "korvanta::TToolButtonEx",   "korvanta::TCoolBarEx",    "korvanta::TScrollBoxEx",
        "korvanta::TGaugeEx",        "korvanta::userforms::TLabelEx", "korvanta::TGroupBoxEx",
        "korvanta::TRadioGroupEx",   "korvanta::userforms::TMouseComboBox", "korvanta::TChartEx",
        "korvanta::TWebBrowserEx"};
    return std::any_of(std::begin(classes), std::end(classes),
                       [Control](const char* Class) { return Control->inherits(Class); });
}

// Filters the components that can be placed at all: they need a declared Left property and must be
// of a kind that mdiDesignBounds can read. Null gives false, so callers may pass a cleared
// QPointer.
bool mdiDesignHasLeft(const QObject* Control) {
    return Control && Control->metaObject()->indexOfProperty("Left") >= 0 &&
           (AsControl(Control) || qobject_cast<const QWidget*>(Control));
}

// The design part of a user-form control; none for other objects.
TUserControlDesign* mdiDesignOf(QObject* Control) {
    // A cross-cast from the QObject side to the design side of the same object, which is why it is
    // a dynamic_cast and not a qobject_cast.
    return dynamic_cast<TUserControlDesign*>(Control);
}

// Puts the band's corners in order: the first top left, the second bottom right.
void mdiDesignNormalise(int& AX1, int& AY1, int& AX2, int& AY2) {
    // The axes are swapped independently, since a band dragged up and to the right has only its Y
    // values reversed.
    if (AX1 > AX2)
        std::swap(AX1, AX2);
    if (AY1 > AY2)
        std::swap(AY1, AY2);
}

// Whether R lies wholly inside the band.
bool mdiDesignWithin(const QRect& R, int AX1, int AY1, int AX2, int AY2) {
    // Touching the band's edge still counts as inside. The far edge is left plus width because
    // QRect::right() is one less. With a band from 10,10 to 100,60, a control at 20,20 of 50 x 30
    // ends at 70,50 and is in; one of 90 x 30 ends at 110 and is out. Corners in the wrong order
    // would match nothing sensible, so they are normalised beforehand.
    return R.left() >= AX1 && R.top() >= AY1 && R.left() + R.width() <= AX2 && R.top() + R.height() <= AY2;
}

} // namespace

// --- the mode ---

void TfrmMDIBericht::DoChangeEditMode() {
    // Toggles the mode and brings everything that depends on it along: window position, bottom
    // bar, control states, popup menus, listeners and focus. Without a form there is no mode to
    // switch.
    if (!FBericht)
        return;
    // Only entering asks for the password. A refusal returns before anything has changed, so the
    // window simply stays in run mode.
    const bool entering = !FBericht->EditMode();
    if (entering && !FBericht->CheckEditPassword())
        return;
    FBericht->SetEditMode(entering);
    if (entering) {
        if (ShowGutter) {
            // A negative position has no positive remainder and stays.
            const auto snapped = [](int Value) {
                // Rounds to the nearest grid line, a tie going down. If the grid size were 8, 13
                // would leave 5, more than 4, and go up to 16, while 12 would leave exactly 4 and
                // go down to 8.
                const int r = Value % DesignGridSize;
                return r > 0 ? Value + (r > DesignGridSize / 2 ? DesignGridSize - r : -r) : Value;
            };
            SetLeft(snapped(Left()));
            SetTop(snapped(Top()));
        }
        SetGutterMode();
        update();
        FBericht->UnVisibleHistorySymbols();
        if (OnDeleteValidationFields)
            OnDeleteValidationFields(this);
    } else {
        // The mark belongs to designing only; left in place, ActiveParent and the property
        // window's shortcut could still pick up the control after the switch.
        MarkObject = nullptr;
        update();
        UpdateControlTabOrderToUserControls();
    }
    // The bar is optional, hence the check. It shows in run mode only, leaving its area free while
    // the form is designed.
    if (UserCreateBottomBar)
        AsControl(UserCreateBottomBar.data())->SetVisible(!entering);
    userforms::TControlHandler& factory = userforms::ControlHandler();
    // The selection is held in two places, as a property of the controls and in the form's
    // UserControls. Both are cleared here, in either direction of the switch, so that they cannot
    // disagree afterwards.
    factory.SetComponentsProperties(this, stSelect, false);
    factory.SetComponentsProperties(this, stEditMode, entering);
    factory.SetComponentsProperties(this, stDragMode, false);
    FBericht->UserControls()->ClearSelection();
    factory.SetControlsPopupMenu(this, FBericht->UserControls(), PopupMenu1, entering);
    VisibleNonVisibleComponentHelper();
    if (OnChangeEditMode)
        OnChangeEditMode(this);
    // The window travels as its id in the object registry, not as a pointer. The receiver has to
    // treat the second parameter as such an id.
    ProtocolManager().PostMessageToMainThread(mdiDesignEditModeMessage, 0, qintptr(ObjectRegistry().IdOf(this)));
    SetActions();
    // Switching off and on restarts the interval if the timer is still running from an earlier
    // switch, so the focus is set once, after the last one.
    TimerSetFocusAfterF9->SetEnabled(false);
    TimerSetFocusAfterF9->SetEnabled(true);
}

// --- the selection ---

QObject* TfrmMDIBericht::designParent(const QObject* Control) {
    // Controls answer with their visual parent, which need not be the QObject owner; other
    // components fall back to the QObject parent. The result is null for a control without a
    // parent and for null itself.
    if (const ControlCore* core = AsControl(Control))
        return core->Parent() ? &core->Parent()->Self() : nullptr;
    return Control ? Control->parent() : nullptr;
}

// The control itself carries the selection, as the text property EditorSelect that setSelected
// writes. There is no separate list in the window, so each query reads the property afresh; null
// counts as not selected.
bool TfrmMDIBericht::IsSelected(QObject* C) const {
    return C && IsJaText(PropManager().GetProperty(C, QStringLiteral("EditorSelect")).toQString());
}

bool TfrmMDIBericht::IsParentSelected(QObject* C) const {
    bool result = false;
    for (QObject* p = designParent(C); p && p != this; p = designParent(p))
        result = IsSelected(p);
    return result;
}

// The marked control is the answer only if it is a windowed control and Shift or Ctrl was down at
// the last mouse event, as kept in FDesignShift. In all other cases it is the window.
QObject* TfrmMDIBericht::ActiveParent() const {
    const ControlCore* marked = AsControl(MarkObject.data());
    if (marked && marked->IsWinControl() &&
        (FDesignShift.testFlag(vcl::TShiftFlag::ssShift) || FDesignShift.testFlag(vcl::TShiftFlag::ssCtrl)))
        return MarkObject;
    return const_cast<TfrmMDIBericht*>(this);
}

// Unlike ActiveParent this ignores the keys and the mark and goes by the selection alone, with the
// window as the answer when nothing is selected.
QObject* TfrmMDIBericht::ActiveParent2() const {
    QObject* first = GetFirstSelectObject();
    return first ? first : const_cast<TfrmMDIBericht*>(this);
}

// Counts by walking all design components, and the QPointer check skips those deleted in the
// meantime.
int TfrmMDIBericht::SelectObjects() const {
    int count = 0;
    for (const QPointer<QObject>& component : designComponents())
        if (component && IsSelected(component))
            ++count;
    return count;
}

// First means first in component order, not the control that was clicked first.
QObject* TfrmMDIBericht::GetFirstSelectObject() const {
    for (const QPointer<QObject>& component : designComponents())
        if (component && IsSelected(component))
            return component;
    return nullptr;
}

// The value goes in as text, because IsSelected reads the property back as a yes/no text.
void TfrmMDIBericht::setSelected(QObject* Control, bool Value) {
    PropManager().SetProperty(Control, QStringLiteral("EditorSelect"), AnsiString(Value ? "True" : "False"));
}

// Clears both places that hold the selection, the controls and the form's UserControls. MarkObject
// is left alone, so callers that want it gone reset it themselves.
void TfrmMDIBericht::designDeselectAll() {
    userforms::ControlHandler().SetComponentsProperties(this, stSelect, false);
    if (FBericht)
        FBericht->UserControls()->ClearSelection();
}

// Expects corners already in order, in the window's client coordinates. Only direct children of
// the window can be hit; controls inside containers have coordinates of their own parent and are
// deselected.
void TfrmMDIBericht::SelectControlsFromRect(int aX1, int aY1, int aX2, int aY2) {
    QObject* last = nullptr;
    for (const QPointer<QObject>& component : designComponents()) {
        if (!component || !mdiDesignHasLeft(component))
            continue;
        const bool inside =
            designParent(component) == this && mdiDesignWithin(mdiDesignBounds(component), aX1, aY1, aX2, aY2);
        // Writing the result for hits and misses alike makes the band replace the old selection
        // instead of adding to it.
        setSelected(component, inside);
        if (inside)
            last = component;
    }
    // The last hit in component order becomes the marked control. A band that catches nothing
    // leaves MarkObject as it is and sends no message.
    if (last) {
        MarkObject = last;
        InfoMainWindowOverSelectObject();
    }
}

// Makes Component the single selected control. Null leaves the present selection untouched.
void TfrmMDIBericht::SelectComponent(QObject* Component) {
    if (!Component)
        return;
    try {
        // The mark is set before the main window is told, since that message carries only this
        // window and not the control.
        MarkObject = Component;
        designDeselectAll();
        InfoMainWindowOverSelectObject();
        userforms::SetExControlState(Component, stSelect, AnsiString("True"));
    } catch (const Exception&) {
        // The selection stays as far as it came.
    }
}

// Works from the form's side instead of setting each control's property here: the UserControls are
// selected first, then the controls are brought in line. The method does not set MarkObject
// itself.
void TfrmMDIBericht::actStrgAExecute() {
    if (!FBericht || !FBericht->EditMode())
        return;
    FBericht->UserControls()->SelectAll();
    FBericht->UserControls()->UpdateSelfToControlSelection();
}

// Takes the top left corner of every component that can be placed, selected or not, because the
// press that calls this may still change the selection afterwards. Old entries are dropped first,
// so the positions belong to the current press only.
void TfrmMDIBericht::rememberStartPositions() {
    FStartPositions.clear();
    for (const QPointer<QObject>& component : designComponents())
        if (mdiDesignHasLeft(component))
            FStartPositions.insert(component.data(), {component, mdiDesignBounds(component).topLeft()});
}

// Moves the selected controls by Offset from where they stood at the press, not from where they
// are now. Repeated mouse moves therefore never add up: a control that started at 40,24 with an
// offset of 16,-8 lands on 56,16 however often this runs. Sizes stay, and Leader is skipped
// because its own design mode moves it.
void TfrmMDIBericht::placeGroup(QObject* Leader, QPoint Offset) {
    for (const TDesignStart& start : std::as_const(FStartPositions)) {
        QObject* control = start.Control;
        if (!control || control == Leader || !IsSelected(control))
            continue;
        QRect r = mdiDesignBounds(control);
        r.moveTopLeft(start.Position + Offset);
        mdiDesignSetBounds(control, r);
    }
}

// --- the mouse ---

void TfrmMDIBericht::designMouseDown(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                     int Y) {
    // Sorts a press into four cases: on the window it starts a band, with Ctrl it toggles a
    // control, without keys it selects or prepares a group move, and with Shift in a container it
    // starts a band there.
    raise();
    InterPrError = false;
    // A repaint still pending from the previous release is held back during the new drag; the next
    // release starts the timer again.
    TimerRepaintAfterMouseUp->SetEnabled(false);
    FDesignShift = Shift;
    FGroupLeader = nullptr;
    const bool shift = Shift.testFlag(vcl::TShiftFlag::ssShift);
    const bool ctrl = Shift.testFlag(vcl::TShiftFlag::ssCtrl);
    if (Sender == this) {
        // Shift on the bare window keeps the selection and the mark and starts no band.
        if (shift)
            return;
        MarkObject = nullptr;
        designDeselectAll();
        InfoMainWindowOverSelectObject();
        // The corners are kept in client coordinates, because the controls are compared in them
        // later, while the band itself is drawn in screen coordinates.
        X1 = X2 = X;
        Y1 = Y2 = Y;
        // The existence of the band object is also the sign for the move and release handlers that
        // a band is being drawn.
        FWindowBand = std::make_unique<TRubberBand>(*this);
        FWindowBand->Begin(QRect(ClientToScreen(QPoint(X, Y)), QSize(0, 0)));
        return;
    }
    // The window takes the focus in place of these kinds, so that keys pressed next arrive at the
    // window.
    if (mdiDesignGivesUpFocus(Sender))
        setFocus(Qt::MouseFocusReason);
    // Has to happen before anything moves, as the later offsets are measured from these positions.
    rememberStartPositions();
    // Some controls select themselves before the window hears of the press.
    const TUserControlDesign* design = mdiDesignOf(Sender);
    const bool wasSelected = design ? design->SelectedAtPress : IsSelected(Sender);
    if (ctrl) {
        if (wasSelected) {
            // The control is deselected now and once more at the release, which also resets this
            // flag. The early return matters: the lines at the end of the method would make Sender
            // the marked control again.
            DoDeselectByMouseUp = true;
            setSelected(Sender, false);
            MarkObject = nullptr;
            PDiaMultiSelect = false;
            PDiaMousePressed = true;
            return;
        }
        PDiaMultiSelect = true;
    } else if (!shift) {
        PDiaMousePressed = true;
        PDiaMultiSelect = SelectObjects() > 1;
        // A press on one of several selected controls keeps them for moving together.
        const bool group = PDiaMultiSelect && wasSelected;
        // Only the left button clears the rest. With another button the controls already selected
        // stay so and Sender joins them, which keeps a selection intact when a popup menu is
        // opened.
        if (Button == vcl::TMouseButton::mbLeft && !group)
            designDeselectAll();
        setSelected(Sender, true);
        // With a leader set, the move handlers carry the other selected controls along. A press on
        // a single or unselected control leaves it null and moves that control alone.
        if (group)
            FGroupLeader = Sender;
    } else if (mdiDesignIsContainer(Sender)) {
        // Shift in a container begins a new selection among its children, so the old one goes
        // first. The corners are in the container's client coordinates, the system in which its
        // children are placed.
        designDeselectAll();
        InfoMainWindowOverSelectObject();
        ControlCore* container = AsControl(Sender);
        X1 = X2 = X;
        Y1 = Y2 = Y;
        FBandContainer = Sender;
        FContainerBand = std::make_unique<TRubberBand>(container->Widget());
        FContainerBand->Begin(QRect(container->ClientToScreen(QPoint(X, Y)), QSize(0, 0)));
    }
    // Reached by all presses on a control except the Ctrl-press that deselects. Shift on a control
    // that is no container does only this much and leaves the selection unchanged.
    MarkObject = Sender;
    InfoMainWindowOverSelectObject();
}

void TfrmMDIBericht::designMouseMove(QObject* Sender, vcl::TShiftState Shift, int X, int Y) {
    FDesignShift = Shift;
    // The others follow only while the leader is held by its middle, that is moved and not sized.
    // MoveSizeOffset takes the leader's grid mode into account, so the group keeps its spacing to
    // the leader; without an offset nothing is placed.
    if (Sender != this && Sender == FGroupLeader) {
        TUserControlDesign* design = mdiDesignOf(Sender);
        const ControlCore* core = AsControl(Sender);
        if (design && core && design->MousePressed && design->FangObject == TFangObject::fMiddle)
            if (const std::optional<QPoint> offset = MoveSizeOffset(*core, X, Y, design->GutterMode()))
                placeGroup(Sender, *offset);
    }
    // While Shift is held the band stands still and its far corner is not updated.
    if (FWindowBand && Sender == this && !Shift.testFlag(vcl::TShiftFlag::ssShift)) {
        X2 = X;
        Y2 = Y;
        // Dragging up or left gives a rectangle of negative size, which normalized() turns round
        // for drawing. X1 to Y2 keep the raw order, so the press point stays the fixed corner
        // until the release.
        FWindowBand->Track(QRect(ClientToScreen(QPoint(X1, Y1)), ClientToScreen(QPoint(X2, Y2))).normalized());
    }
    if (FContainerBand && Sender == FBandContainer && mdiDesignIsContainer(Sender)) {
        const ControlCore* container = AsControl(Sender);
        X2 = X;
        Y2 = Y;
        FContainerBand->Track(
            QRect(container->ClientToScreen(QPoint(X1, Y1)), container->ClientToScreen(QPoint(X2, Y2)))
                .normalized());
    }
    if (MarkObject)
        Changed = true;
}

// Follows the leader's real position instead of the mouse: if it started at 40,40 and now stands
// at 48,40, the others get the offset 8,0. This brings the group to the leader's final place even
// when that differs from the last mouse move. Sizing the leader, or a leader without a start
// position, moves nothing.
void TfrmMDIBericht::designControlMoved(QObject* Sender) {
    if (!Sender || Sender != FGroupLeader)
        return;
    TUserControlDesign* design = mdiDesignOf(Sender);
    const auto start = FStartPositions.constFind(Sender);
    if (!design || !design->MousePressed || design->FangObject != TFangObject::fMiddle ||
        start == FStartPositions.cend())
        return;
    placeGroup(Sender, mdiDesignBounds(Sender).topLeft() - start->Position);
}

void TfrmMDIBericht::endContainerBand(QObject* Sender) {
    // Band and container are released before any check, so the band disappears even if the release
    // comes from another control. In that case the selection is left as it is.
    FContainerBand.reset();
    QObject* container = FBandContainer;
    FBandContainer = nullptr;
    if (!container || Sender != container || !mdiDesignIsContainer(Sender))
        return;
    mdiDesignNormalise(X1, Y1, X2, Y2);
    // The container may have selected itself at the press; it is taken out so that only its
    // children remain selected. It does stay the marked control.
    setSelected(container, false);
    for (const QPointer<QObject>& component : designComponents()) {
        // Only direct children are compared, since deeper controls have coordinates of their own
        // parent.
        if (!component || designParent(component) != container || !mdiDesignHasLeft(component))
            continue;
        setSelected(component, mdiDesignWithin(mdiDesignBounds(component), X1, Y1, X2, Y2));
    }
}

void TfrmMDIBericht::designMouseUp(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                   int Y) {
    Q_UNUSED(Button);
    TimerRepaintAfterMouseUp->SetEnabled(false);
    FDesignShift = Shift;
    // The far corner is the one from the last tracked move; X and Y of the release are not used
    // for the band.
    if (FWindowBand && Sender == this && !Shift.testFlag(vcl::TShiftFlag::ssShift)) {
        FWindowBand.reset();
        // Needed before the selection, because mdiDesignWithin relies on ordered corners, and the
        // creation below gets the same ordered rectangle.
        mdiDesignNormalise(X1, Y1, X2, Y2);
        SelectControlsFromRect(X1, Y1, X2, Y2);
        PDiaMultiSelect = SelectObjects() > 1;
        // With a kind of object chosen for creation, the band also supplies the rectangle of the
        // new control on the window.
        if (CreateObjectMode() != TCreateObjectMode::cmNone)
            CreateObjectOverMouseKoords(this, X1, Y1, X2, Y2);
    } else if (FContainerBand) {
        // The band ends with the next release, from wherever it comes.
        endContainerBand(Sender);
    } else if (Sender != this) {
        if (DoDeselectByMouseUp) {
            setSelected(Sender, false);
            MarkObject = nullptr;
        }
        DoDeselectByMouseUp = false;
        PDiaMousePressed = false;
        // A click on a control passes the same point twice, a rectangle without size, together
        // with Sender as the place of the new object.
        if (CreateObjectMode() != TCreateObjectMode::cmNone)
            CreateObjectOverMouseKoords(Sender, X, Y, X, Y);
    }
    // The leader stays until the next press: its own release may still move it.
    if (Sender == FGroupLeader)
        update();
    LinienKlickRect = -1;
    SetActions();
    // The repaint comes from the timer's handler and not at once, and a new press before that
    // cancels it.
    TimerRepaintAfterMouseUp->SetEnabled(true);
}

// --- alignment ---

void TfrmMDIBericht::actDoAusrichtenExecute(QObject* Sender) {
    // One handler serves all alignment actions and tells them apart by the Name property of the
    // sender. Renaming an action without its entry here turns the command off silently, as an
    // unknown name or a null sender does nothing.
    static const std::pair<const char*, TObjAusrichten> commands[] = {
        {"actLinksbuendigAusrichten", oaLeft},
        {"actKopfbuendigAusrichten", oaTop},
        {"actRechtsbuendigAusrichten", oaRight},
        {"actFussbuendigAusrichten", oaBottom},
        {"actHorizontalAusrichten", oaHorizontal},
        {"actVertikalAusrichten", oaVertikal},
        {"actGleicheBreiteVomKleinstenAusrichten", oaBreiteVomKleinsten},
        {"actGleicheBreiteVomGroesstenAusrichten", oaBreiteVomGroessten},
        {"actGleicheHoeheVomKleinstenAusrichten", oaHoeheVomKleinsten},
        {"actGleicheHoeheVomGroesstenAusrichten", oaHoeheVomGroessten}};
    const QString name = Sender ? Sender->property("Name").toString() : QString();
    for (const auto& [action, command] : commands)
        if (name == QLatin1String(action)) {
            DoAusrichten2Execute(command);
            return;
        }
}

// Works in two passes: the first finds the outer edges and extreme sizes of the selection, the
// second applies the command. Measuring must be finished before the first control moves, otherwise
// the targets would shift along the way.
void TfrmMDIBericht::DoAusrichten2Execute(TObjAusrichten Command) {
    std::vector<QObject*> selected;
    for (const QPointer<QObject>& component : designComponents())
        if (component && mdiDesignHasLeft(component) && IsSelected(component))
            selected.push_back(component);
    if (selected.empty())
        return;
    const bool spacing = Command == oaHorizontal || Command == oaVertikal;
    // Spacing keeps the two outer controls in place, so it takes at least a third one to
    // distribute. This check also keeps the divisor of the gap above zero.
    if (spacing && selected.size() < 3) {
        ScriptHost().ShowMessage(Gw(LibraryLanguages(), 400));
        return;
    }
    int minLeft = 100000, minTop = 100000, maxRight = 0, maxBottom = 0;
    int minWidth = 100000, minHeight = 100000, maxWidth = 0, maxHeight = 0;
    for (QObject* c : selected) {
        const QRect r = mdiDesignBounds(c);
        minLeft = std::min(minLeft, r.left());
        minTop = std::min(minTop, r.top());
        // Left plus width is the edge just past the control; QRect::right() would be one less.
        maxRight = std::max(maxRight, r.left() + r.width());
        maxBottom = std::max(maxBottom, r.top() + r.height());
        minWidth = std::min(minWidth, r.width());
        minHeight = std::min(minHeight, r.height());
        maxWidth = std::max(maxWidth, r.width());
        maxHeight = std::max(maxHeight, r.height());
    }
    if (spacing) {
        const bool horizontal = Command == oaHorizontal;
        // The start and the end control: the first of the smallest start edge and of the largest
        // end edge, in component order.
        const auto edgeOf = [horizontal](const QRect& R) { return horizontal ? R.left() : R.top(); };
        // With these two lambdas the same code serves both directions, as left and width or as top
        // and height.
        const auto extentOf = [horizontal](const QRect& R) { return horizontal ? R.width() : R.height(); };
        QObject* first = nullptr;
        QObject* last = nullptr;
        int firstEdge = std::numeric_limits<int>::max();
        int lastEdge = std::numeric_limits<int>::min();
        for (QObject* c : selected) {
            const QRect r = mdiDesignBounds(c);
            if (edgeOf(r) < firstEdge) {
                firstEdge = edgeOf(r);
                first = c;
            }
            if (edgeOf(r) + extentOf(r) > lastEdge) {
                lastEdge = edgeOf(r) + extentOf(r);
                last = c;
            }
        }
        // The summed extents of the controls in between, which the gaps have to leave room for.
        int inner = 0;
        for (QObject* c : selected)
            if (c != first && c != last)
                inner += extentOf(mdiDesignBounds(c));
        const QRect firstRect = mdiDesignBounds(first);
        // The free room between the outer controls is shared among one gap fewer than there are
        // controls. With the first ending at 30, the last starting at 120 and two inner widths of
        // 10 and 20, 120 - 30 - 30 = 60 over 3 gaps gives 20, so the inner ones start at 50 and
        // 80. A remainder of the division ends up before the last control; overlapping controls
        // can give a negative gap.
        const int gap = (edgeOf(mdiDesignBounds(last)) - (edgeOf(firstRect) + extentOf(firstRect)) - inner) /
                        int(selected.size() - 1);
        int edge = edgeOf(firstRect) + extentOf(firstRect);
        for (QObject* c : selected) {
            if (c == first || c == last)
                continue;
            QRect r = mdiDesignBounds(c);
            if (horizontal)
                r.moveLeft(edge + gap);
            else
                r.moveTop(edge + gap);
            mdiDesignSetBounds(c, r);
            // The next control continues from the end of the one just placed, so differing widths
            // or heights still get equal gaps.
            edge = edgeOf(r) + extentOf(r);
        }
    } else {
        for (QObject* c : selected) {
            QRect r = mdiDesignBounds(c);
            switch (Command) {
            case oaLeft:
                r.moveLeft(minLeft);
                break;
            case oaTop:
                r.moveTop(minTop);
                break;
            case oaRight:
                // Placed by the left edge, because moveRight() works with QRect's inclusive right
                // edge and would be one off. For an edge of 200 and a width of 50 the control
                // starts at 150.
                r.moveLeft(maxRight - r.width());
                break;
            case oaBottom:
                r.moveTop(maxBottom - r.height());
                break;
            case oaBreiteVomKleinsten:
                // Size commands keep the top left corner, so the control grows or shrinks at its
                // right or bottom edge only.
                r.setWidth(minWidth);
                break;
            case oaBreiteVomGroessten:
                r.setWidth(maxWidth);
                break;
            case oaHoeheVomKleinsten:
                r.setHeight(minHeight);
                break;
            case oaHoeheVomGroessten:
                r.setHeight(maxHeight);
                break;
            default:
                break;
            }
            mdiDesignSetBounds(c, r);
        }
    }
    // The form's data follow after all controls are placed, and only for controls that
    // FindReference knows.
    for (QObject* c : selected)
        if (FindReference(c))
            UpdateUserControlPosition(c);
}

// --- the grid, the window's geometry, the designer's windows ---

void TfrmMDIBericht::FormPaint() {
    if (!FBericht || !FBericht->EditMode() || !ShowGutter)
        return;
    // Drawing needs an active painter; without one the grid is skipped for this call.
    QPainter* painter = Canvas()->Painter();
    if (!painter)
        return;
    // The line colour is derived from the window's own colour, so the grid follows a change of the
    // background.
    const TColor line = TColor(ChangeColorByPercent(qint32(ColorToRGB(Color())), -10, false, true));
    // The painter belongs to the canvas, and whatever is painted after the grid must not inherit
    // its pen.
    painter->save();
    painter->setPen(QPen(ToQColor(line), 1, Qt::SolidLine));
    const int width = ClientWidth();
    const int height = ClientHeight();
    // The lines begin one step in from the client origin, as the window's edge itself needs none.
    for (int x = DesignGridSize; x < width; x += DesignGridSize)
        painter->drawLine(x, 0, x, height);
    for (int y = DesignGridSize; y < height; y += DesignGridSize)
        painter->drawLine(0, y, width, y);
    painter->restore();
}

// Drops are accepted in edit mode only; in run mode, or without a form, the window refuses them.
void TfrmMDIBericht::FormDragOver(QObject*, int, int, bool& Accept) {
    Accept = FBericht && FBericht->EditMode();
}

void TfrmMDIBericht::Moved() {
    TForm::Moved();
    // While the flag is set, moves and sizes are not written back to the form; the base class
    // still handles them. Sized keeps to the same rule.
    if (!Ignore_WM_MOVE_or_SIZE)
        UpdateFrmEigenschaftenFormPosition();
}

void TfrmMDIBericht::Sized() {
    TForm::Sized();
    if (!Ignore_WM_MOVE_or_SIZE)
        UpdateFrmEigenschaftenFormPosition();
}

// Carries the window's geometry to the property window, if that one currently shows this window,
// and then to the form.
void TfrmMDIBericht::UpdateFrmEigenschaftenFormPosition() {
    if (!FBericht)
        return;
    userforms::TfrmEigenschaften* inspector = userforms::frmEigenschaften();
    if (FBericht->EditMode() && inspector && inspector->LastFillTvControl == this) {
        inspector->UpdatePropertyValue(QStringLiteral("Left"), QString::number(Left()));
        inspector->UpdatePropertyValue(QStringLiteral("Top"), QString::number(Top()));
        inspector->UpdatePropertyValue(QStringLiteral("Width"), QString::number(Width()));
        inspector->UpdatePropertyValue(QStringLiteral("Height"), QString::number(Height()));
        inspector->UpdateParentPropertyCaptions();
    }
    // Only the normal state writes the bounds. A maximised or minimised window would otherwise
    // overwrite the place and size it has to return to; the state itself is stored in every case.
    if (WindowState() == vcl::TWindowState::wsNormal) {
        FBericht->SetLeft(Left());
        FBericht->SetTop(Top());
        FBericht->SetWidth(Width());
        FBericht->SetHeight(Height());
    }
    FBericht->SetWindowState(WindowState());
    FBericht->Change();
}

void TfrmMDIBericht::UpdateFrmEigenschaftenControlPosition(QObject* Control) {
    if (!FBericht || !Control)
        return;
    // In run mode the scroll boxes are the only controls whose position is still written to the
    // form; there is no property window to update then.
    if (!FBericht->EditMode()) {
        if (qobject_cast<TScrollBoxEx*>(Control))
            UpdateUserControlPosition(Control);
        return;
    }
    userforms::TfrmEigenschaften* inspector = userforms::frmEigenschaften();
    if (inspector && inspector->LastFillTvControl == Control) {
        const QRect r = mdiDesignBounds(Control);
        inspector->UpdatePropertyValue(QStringLiteral("Left"), QString::number(r.left()));
        inspector->UpdatePropertyValue(QStringLiteral("Top"), QString::number(r.top()));
        inspector->UpdatePropertyValue(QStringLiteral("Width"), QString::number(r.width()));
        inspector->UpdatePropertyValue(QStringLiteral("Height"), QString::number(r.height()));
        // Position repeats the four values in one text, in the order left, top, width, height,
        // such as 8,16,75,25, and has to be refreshed along with them.
        inspector->UpdatePropertyValue(
            QStringLiteral("Position"),
            QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()));
    }
    // Written to the form whether or not the property window shows the control.
    UpdateUserControlPosition(Control);
}

// Hands over this window and not the selected control, so MarkObject should be up to date when it
// is called. Without a handler in the window manager nothing happens.
void TfrmMDIBericht::InfoMainWindowOverSelectObject() {
    if (!WindowManager().OnExecuteWindow)
        return;
    WindowManager().Control1 = this;
    WindowManager().ExecuteWindow(this, AnsiString("TfrmMDIBericht"), AnsiString("CangeSelectObject"));
}

void TfrmMDIBericht::OpenProgrammCenterAndLoadProgram(QObject* Control, TProgram* Program) {
    // The arguments travel in fields of the window manager, so they must be set before OpenWindow.
    // An object that is no widget arrives as null.
    WindowManager().Control1 = qobject_cast<QWidget*>(Control);
    WindowManager().Program1 = Program;
    WindowManager().OpenWindow(this, AnsiString("TfrmMDIProgramCenter"));
}

namespace {

// The editors are reached through replaceable openers. An opener that is not set, or a null
// component, makes the command do nothing, so the DoEdit methods below need no checks of their
// own.
void mdiDesignOpenEditor(const TUserFormEditorOpeners::TOpener& Opener, TfrmMDIBericht& Window,
                         QObject* Component) {
    if (Opener && Component)
        Opener(Window, Component);
}

} // namespace

void TfrmMDIBericht::DoEditTv(QObject* Tv) {
    mdiDesignOpenEditor(UserFormEditorOpeners().EditTv, *this, Tv);
}

void TfrmMDIBericht::DoEditChart(QObject* Chart) {
    mdiDesignOpenEditor(UserFormEditorOpeners().EditChart, *this, Chart);
}

void TfrmMDIBericht::DoEditImageList(QObject* ImageList) {
    mdiDesignOpenEditor(UserFormEditorOpeners().EditImageList, *this, ImageList);
}

void TfrmMDIBericht::DoEditPopupMenu(QObject* PopupMenu) {
    mdiDesignOpenEditor(UserFormEditorOpeners().EditPopupMenu, *this, PopupMenu);
}

void TfrmMDIBericht::DoEditActionList(QObject* ActionList) {
    mdiDesignOpenEditor(UserFormEditorOpeners().EditActionList, *this, ActionList);
}

void TfrmMDIBericht::DoEditStatusBarPanels(QObject* StatusBar) {
    mdiDesignOpenEditor(UserFormEditorOpeners().EditStatusBarPanels, *this, StatusBar);
}

void TfrmMDIBericht::RefreshProgrammCenter() {
    if (WindowManager().OnExecuteWindow)
        WindowManager().ExecuteWindow(this, AnsiString("TfrmMDIProgramCenter"),
                                      AnsiString("RefreshProgrammingCenter"));
}

void TfrmMDIBericht::actF11Execute() {
    if (!FBericht || !FBericht->EditMode())
        return;
    // The marked control is passed on if it is a widget; with nothing marked Control1 becomes
    // null, which also clears a value left from an earlier call.
    WindowManager().Control1 = qobject_cast<QWidget*>(MarkObject.data());
    WindowManager().OpenWindow(this, AnsiString("TfrmEigenschaften"));
}

void TfrmMDIBericht::actToggleWindowFormStyleExecute() {
    if (!FBericht)
        return;
    FormManager().ToggleWindowFormStyle(this);
    // The style is read back after the toggle, so the form stores what the window really has now.
    FBericht->SetStayOnTop(FormStyle() == vcl::TFormStyle::fsStayOnTop);
}

// Connects timers and drag events to the methods here. The window's own handlers capture this
// directly, while those of the control event handler go through a guarded pointer and do nothing
// once the window is gone.
void TfrmMDIBericht::wireDesign() {
    TimerSetFocusAfterF9->SetOnTimer([this](QObject*) { TimerSetFocusAfterF9Timer(); });
    TimerRepaintAfterMouseUp->SetOnTimer([this](QObject*) { TimerRepaintAfterMouseUpTimer(); });
    OnDragOver = [this](QObject*, QObject* Source, int X, int Y, vcl::TDragState, bool& Accept) {
        FormDragOver(Source, X, Y, Accept);
    };
    OnDragDrop = [this](QObject*, QObject* Source, int X, int Y) { FormDragDrop(Source, X, Y); };
    // Controls may outlive the window.
    QPointer<TfrmMDIBericht> self(this);
    FControlEventHandler->OnDragOver = [self](QObject* Sender, QObject* Source, int X, int Y, vcl::TDragState,
                                              bool& Accept) {
        if (self)
            self->PWinContrDragOver(Sender, Source, X, Y, Accept);
    };
    FControlEventHandler->OnDragDrop = [self](QObject* Sender, QObject* Source, int X, int Y) {
        if (self)
            self->PWinContrDragDrop(Sender, Source, X, Y);
    };
}

void TfrmMDIBericht::TimerSetFocusAfterF9Timer() {
    // Switched off first to make the timer fire once per start. The old focus is dropped before
    // the window takes it.
    TimerSetFocusAfterF9->SetEnabled(false);
    VCLManager().DeadFocus();
    setFocus(Qt::OtherFocusReason);
}

void TfrmMDIBericht::TimerRepaintAfterMouseUpTimer() {
    // Also a single shot: each release leads to at most one delayed repaint.
    TimerRepaintAfterMouseUp->SetEnabled(false);
    update();
}

} // namespace korvanta
