/*
 * Turns mouse, key and paint events of a control on a form being designed into selecting, moving
 * and resizing it. While the control is in design mode or selected, a shared hook passes its
 * events to handleEvent, which sends them on by kind. A press selects and may begin a move,
 * pointer moves track it, and the release applies or cancels it. These steps share MousePressed,
 * FangObject and FrameRects, the last filled by painting and read by the hit tests. Differences
 * between control classes come from the traits record, not from overrides of the handlers.
 */
#include "controls/UserControlDesign.h"

#include "controls/UserControlEnumsUtils.h"
#include "controls/UserControlsHandlerUtilsGui.h"

#include "core/PopupMenu.h"
#include "forms/DesignHook.h"

#include <QLineEdit>
#include <QWidget>

namespace korvanta {

// Stored is written before Resolver runs, so setting the same name from inside the resolver
// returns at once. Without a resolver the name is kept but Apply does not run, and assigning a
// resolver later does not apply it by itself.
void SetNameOverResolver(QObject* Control, QString& Stored, const QString& Value,
                         const TFindOverNameEvent& Resolver, const std::function<void(QObject*)>& Apply) {
    if (Value == Stored)
        return;
    Stored = Value;
    if (Resolver)
        Apply(Resolver(Control, Value));
}

// The one hook of every designable control: it hands each event to the control's design part.
class TUserControlDesignHook : public IDesignHook {
public:
    void HandleEvent(DesignEvent& Event) override {
        // This is a cast between sibling bases: it succeeds only when the whole object also
        // derives from TUserControlDesign, as a TDesignableControl does. Other controls fall
        // through to both default handlings.
        if (auto* design = dynamic_cast<TUserControlDesign*>(&Event.Control())) {
            design->handleEvent(Event);
            return;
        }
        Event.RunPlatformHandling();
        Event.RunNativeHandling();
    }
    void PaintOver(ControlCore& Control, TCanvas& Canvas) override {
        if (auto* design = dynamic_cast<TUserControlDesign*>(&Control))
            design->paintOver(Canvas);
    }
};

namespace {

TUserControlDesignHook& designHook() {
    // One instance can serve all controls because the hook has no state; everything it needs comes
    // with the event or the control.
    static TUserControlDesignHook hook;
    return hook;
}

// The double-click flag is masked out first, so {ssLeft, ssDouble} passes like {ssLeft}, while
// {ssLeft, ssShift} fails.
bool designLeftAlone(vcl::TShiftState Shift) {
    return (Shift & ~vcl::TShiftState(vcl::TShiftFlag::ssDouble)) == vcl::TShiftFlag::ssLeft;
}

bool designWithoutKeys(vcl::TShiftState Shift) {
    return (Shift & ~vcl::TShiftState(vcl::TShiftFlag::ssDouble)) == vcl::TShiftState();
}

} // namespace

// FTraits points into a static table that is not changed once built, so the pointer stays good for
// the life of the control.
TUserControlDesign::TUserControlDesign(ControlCore& Control, const QString& TraitsName)
    : FControl(Control), FMoveControl(&Control), FTraits(&DesignTraits(TraitsName)) {}

// In TDesignableControl the platform base is destroyed after this one, so FControl can still be
// used here. A control given to SetMoveControl must also still exist at this point.
TUserControlDesign::~TUserControlDesign() {
    if (MoveSizeRuns(*FMoveControl))
        CancelMoveSize();
    FControl.SetDesignHook(nullptr);
}

void TUserControlDesign::SetEditMode(bool Value) {
    if (Value == FEditMode)
        return;
    FEditMode = Value;
    // Hover feedback over the handles needs the moves of the unpressed mouse.
    QWidget& widget = FControl.Widget();
    if (Value) {
        // The earlier tracking state is saved so that leaving design mode gives back what the
        // control had, rather than always turning tracking off.
        FHadMouseTracking = widget.hasMouseTracking();
        widget.setMouseTracking(true);
    } else {
        widget.setMouseTracking(FHadMouseTracking);
        FControl.SetCursor(crDefault);
        if (MoveSizeRuns(*FMoveControl))
            CancelMoveSize();
        MousePressed = false;
        FangObject = TFangObject::fNone;
    }
    // This does not always remove the hook: a control that is still selected keeps it for its
    // frame.
    updateHook();
}

void TUserControlDesign::SetEditorSelect(bool Value) {
    if (Value == FEditorSelect)
        return;
    if (FTraits->RemembersListStyle) {
        QObject& self = FControl.Self();
        if (Value)
            FListStyle = self.property("Style");
        else if (FListStyle.isValid())
            self.setProperty("Style", FListStyle);
    }
    // The flag changes before updateHook and EditorSelectChanged run, because updateHook, and an
    // override that asks EditorSelect, must see the new state.
    FEditorSelect = Value;
    if (Value)
        NoteSelected();
    if (Value && FTraits->ActivatesTabSheets)
        ActivateParentTabSheets(&FControl);
    updateHook();
    FControl.Widget().update();
    EditorSelectChanged();
}

// Differs from SetEditorSelect in leaving the list style and the tab sheets alone; the generation
// count, hook, repaint and EditorSelectChanged are the same.
void TUserControlDesign::setSelectFlag(bool Value) {
    if (Value == FEditorSelect)
        return;
    FEditorSelect = Value;
    if (Value)
        NoteSelected();
    updateHook();
    // Qt draws the frame only in a paint of the control.
    FControl.Widget().update();
    EditorSelectChanged();
}

void TUserControlDesign::SetPopupMenuName(const QString& Value) {
    SetNameOverResolver(&FControl.Self(), FPopupMenuName, Value, OnFindPopupMenuOverName,
                        [this](QObject* Found) { FControl.SetPopupMenu(qobject_cast<TPopupMenu*>(Found)); });
}

void TUserControlDesign::updateHook() {
    FControl.SetDesignHook(FEditMode || FEditorSelect ? &designHook() : nullptr);
}

void TUserControlDesign::paintOver(TCanvas& Canvas) {
    if (!FEditorSelect)
        return;
    const TRect client{0, 0, FControl.ClientWidth(), FControl.ClientHeight()};
    const int inset = FTraits->FrameInset;
    // Without an inset the drawn rectangles are also the ones to hit, so FrameRects is passed
    // directly.
    if (inset == 0) {
        DrawSelectionFrame(Canvas, client, FrameRects, false, 0);
        return;
    }
    // With an inset the two differ, so the drawn rectangles go to a local and are dropped. For a
    // 100 by 40 client and inset 1, the frame is drawn in {1, 1, 99, 39}, but FrameRects is
    // computed from {0, 0, 100, 40}.
    TFrameRects drawn;
    DrawSelectionFrame(Canvas, {inset, inset, client.Right - inset, client.Bottom - inset}, drawn, false, 0);
    FrameRects = SelectionFrameRects(client, false, 0, false);
}

// In design mode only the wheel case asks for native handling; the other cases run at most the
// platform handling, so the control does not act on the input itself.
void TUserControlDesign::handleEvent(DesignEvent& Event) {
    if (!FEditMode) {
        // Only the frame keeps the hook: the control works as in run mode.
        Event.RunPlatformHandling();
        Event.RunNativeHandling();
        return;
    }
    switch (Event.Kind()) {
    case TDesignEventKind::MouseDown:
        press(Event);
        break;
    case TDesignEventKind::DblClick:
        // Classes without this trait treat a double click as another press. With it, a double
        // click on an unselected control does nothing.
        if (!FTraits->DblClickWhenSelected)
            press(Event);
        else if (FEditorSelect)
            Event.RunPlatformHandling();
        break;
    case TDesignEventKind::MouseMove:
        pointerMove(Event);
        break;
    case TDesignEventKind::MouseUp:
        release(Event);
        break;
    case TDesignEventKind::KeyDown:
    case TDesignEventKind::KeyUp:
        key(Event);
        break;
    case TDesignEventKind::MouseWheel:
        // Grids and picture boxes scroll in design mode too; the frame stays at the visible edges.
        if (FTraits->RepaintOnScroll) {
            Event.RunNativeHandling();
            if (FEditorSelect)
                FControl.Widget().update();
        }
        break;
    case TDesignEventKind::Enter:
    case TDesignEventKind::Exit:
        Event.RunPlatformHandling();
        break;
    case TDesignEventKind::CaptureLost:
        // Once capture is lost the matching release may not arrive, so the press is ended here and
        // the move is cancelled, not applied.
        if (MoveSizeRuns(*FMoveControl))
            CancelMoveSize();
        MousePressed = false;
        FangObject = TFangObject::fNone;
        break;
    case TDesignEventKind::ContextPopup:
        // The form's popup menus are not shown while it is designed.
        break;
    }
}

void TUserControlDesign::selectOnPress() {
    if (FTraits->Select == TDesignSelect::Setter)
        SetEditorSelect(true);
    else
        setSelectFlag(true);
}

void TUserControlDesign::press(DesignEvent& Event) {
    const TDesignTraits& t = *FTraits;
    // Must come before selectOnPress, which would make this true for every press.
    SelectedAtPress = FEditorSelect;
    if (t.PaletteArmed == TDesignPaletteArmed::SkipDesign &&
        CreateObjectMode() != TCreateObjectMode::cmNone) {
        Event.RunPlatformHandling();
        return;
    }
    // DesignPress and the platform handling can run code that deletes the control or leaves design
    // mode. The guard is a local, so it can be tested even when the members are gone, and it must
    // be tested before FEditMode is read.
    const QPointer<QObject> alive(&FControl.Self());
    const bool told = DesignPress(Event);
    if (!alive || !FEditMode)
        return;
    if (t.IgnorePressWhilePressed && MousePressed)
        return;
    if (t.Order == TDesignPlatformOrder::First && !told) {
        Event.RunPlatformHandling();
        if (!alive || !FEditMode)
            return;
    }
    const bool left = Event.Button() == vcl::TMouseButton::mbLeft;
    const bool right = Event.Button() == vcl::TMouseButton::mbRight;
    if (t.FocusOnPress)
        FControl.Widget().setFocus(Qt::MouseFocusReason);
    ShiftPressed = Event.Shift().testFlag(vcl::TShiftFlag::ssShift);
    selectOnPress();
    // A right press on a TPanelEx leaves this false, while on a TLabelEx it sets it to true.
    MousePressed = left || !t.PressedByLeftOnly;
    FControl.SetCursor(HitTestHandles(Event.Pos().x(), Event.Pos().y(), FrameRects, FangObject));
    bool begin = false;
    // Selection has already happened, so a press refused here still selects. Shift with a left
    // press on a TCheckBoxEx, which uses LeftAlone, selects it and counts as pressed but begins no
    // move.
    switch (t.Begin) {
    case TDesignBegin::LeftPress:
        begin = left;
        break;
    case TDesignBegin::LeftAlone:
        begin = left && designLeftAlone(Event.Shift());
        break;
    case TDesignBegin::AnyButton:
        begin = true;
        break;
    case TDesignBegin::LeftAndRight:
        begin = left || right;
        break;
    }
    if (begin && !(t.ShiftPressSelectsOnly && ShiftPressed)) {
        // The button is remembered so that releasing a different one does not end the move.
        FMoveButton = Event.Button();
        BeginMoveSize(*FMoveControl, Event.Pos().x(), Event.Pos().y(), FGutterMode);
    }
    if (t.Order == TDesignPlatformOrder::AfterDesign && !told)
        Event.RunPlatformHandling();
}

void TUserControlDesign::pointerMove(DesignEvent& Event) {
    const TDesignTraits& t = *FTraits;
    const bool ctrl = Event.Shift().testFlag(vcl::TShiftFlag::ssCtrl);
    const bool armed = CreateObjectMode() != TCreateObjectMode::cmNone;
    if (!t.MoveEventUnlessCtrl || !ctrl || (t.PaletteArmed == TDesignPaletteArmed::PassMoves && armed))
        Event.RunPlatformHandling();
    if (!FEditMode || !FEditorSelect)
        return;
    // Hit testing stops during a press, so FangObject keeps the handle that was grabbed until the
    // release.
    if (!MousePressed) {
        hover(Event.Pos());
        return;
    }
    // A step that fails this test is skipped without ending the move. By default, holding Shift
    // pauses tracking and letting it go resumes it.
    if (t.TrackUnlessCtrl ? !ctrl : designLeftAlone(Event.Shift())) {
        TrackMoveSize(*FMoveControl, FangObject, Event.Pos().x(), Event.Pos().y(), FGutterMode);
        if (t.CollapseTextSelection)
            collapseTextSelection();
    }
}

void TUserControlDesign::release(DesignEvent& Event) {
    const TDesignTraits& t = *FTraits;
    const QPointer<QObject> alive(&FControl.Self());
    if (t.Order == TDesignPlatformOrder::First) {
        Event.RunPlatformHandling();
        if (!alive)
            return;
    }
    const bool left = Event.Button() == vcl::TMouseButton::mbLeft;
    // Read after the platform handling of First classes, so a handler that deselects the control
    // turns the release into a cancel.
    const bool pressed = FEditMode && FEditorSelect && MousePressed;
    const bool apply =
        pressed && left && (t.Apply == TDesignApply::AnyKeys || designWithoutKeys(Event.Shift()));
    // Every move ends at the release of the press that began it; only its bounds depend on the rules.
    if (MoveSizeRuns(*FMoveControl) && Event.Button() == FMoveButton) {
        if (!apply) {
            CancelMoveSize();
        } else if (t.ReselectAroundEnd) {
            SetEditorSelect(false);
            EndMoveSize(*FMoveControl, FangObject, Event.Pos().x(), Event.Pos().y(), FGutterMode);
            SetEditorSelect(true);
            RaiseDesignEvent("OnMove", OnMove);
        } else {
            EndMoveSize(*FMoveControl, FangObject, Event.Pos().x(), Event.Pos().y(), FGutterMode);
        }
        FangObject = TFangObject::fNone;
    }
    if (t.Order == TDesignPlatformOrder::AfterDesign) {
        Event.RunPlatformHandling();
        if (!alive)
            return;
    }
    // No running move is needed, so a plain click can raise the event too. A left release with
    // Ctrl held cancels the move of a TBitBtnEx but still raises it through WhenPressed; a
    // TLabelEx raises nothing then.
    const bool afterMove =
        (t.AfterMove == TDesignAfterMove::WhenApplied && apply) ||
        (t.AfterMove == TDesignAfterMove::WhenPressed && pressed && left) ||
        (t.AfterMoveOnRightRelease && pressed && Event.Button() == vcl::TMouseButton::mbRight);
    if (afterMove) {
        RaiseDesignEvent("AfterMoveControl", AfterMoveControl);
        if (!alive)
            return;
    }
    // Has to run before MousePressed is cleared below, or every release would look like one
    // without a press.
    if (t.HoverOnRelease && !MousePressed && FEditorSelect)
        hover(Event.Pos());
    MousePressed = false;
    if (t.RepaintAfterRelease)
        FControl.Widget().update();
}

// Key releases always pass. A TEditEx swallows key presses only while selected, a TBitBtnEx in
// design mode at any time. The text selection collapses here only for swallowed keys, so a
// TCurrencyEx, which swallows none, collapses it only while tracking.
void TUserControlDesign::key(DesignEvent& Event) {
    const TDesignTraits& t = *FTraits;
    const bool swallowed = Event.Kind() == TDesignEventKind::KeyDown &&
                           ((t.SwallowKeysWhenSelected && FEditorSelect) || t.SwallowKeyDown);
    if (!swallowed) {
        Event.RunPlatformHandling();
        return;
    }
    if (t.CollapseTextSelection)
        collapseTextSelection();
}

void TUserControlDesign::hover(QPoint Pos) {
    FControl.SetCursor(HitTestHandles(Pos.x(), Pos.y(), FrameRects, FangObject));
}

void TUserControlDesign::collapseTextSelection() {
    // Does nothing for a control whose widget is not a QLineEdit, even if its traits ask for the
    // collapse.
    if (auto* edit = qobject_cast<QLineEdit*>(&FControl.Widget())) {
        edit->deselect();
        edit->setCursorPosition(0);
    }
}

} // namespace korvanta
