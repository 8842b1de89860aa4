#pragma once

#include "core/AlignControls.h"
#include "core/Color.h"
#include "core/ComponentCore.h"
#include "core/ControlEvents.h"
#include "core/Cursors.h"
#include "core/VclEnums.h"
#include "runtime/Exception.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <exception>
#include <utility>
#include <vector>

class QWidget;

namespace korvanta {

class IDesignHook;
class TCanvas;
class TControlOverlay;
class TCustomForm;
class TFont;
class TPopupMenu;
class TSizeConstraints;

// An operation the control's state does not allow: a parent loop, a modal form shown twice.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// The state of a control of the original's class library, beside the Qt widget it belongs to: a
// concrete control derives from the nearest Qt widget and from this mixin, and publishes the
// members below with the macros of PublishMacros.h.
//
//   class TLabel : public QLabel, public ControlCore { ... };
//   auto* label = new TLabel(form);   // owned by the form: freed with it
//   label->SetParent(panel);          // shown inside the panel
//
// Parent and owner are ours, never parentWidget() or window(): the owner frees, the parent shows.
// A control's widget lives in its parent's ClientWidget(); Left and Top are relative to the
// parent's client origin and move when the parent scrolls. Visible and Enabled are the control's
// own flags, true before its form is shown. Colour, font and ShowHint follow the parent while
// their Parent... flag is set; setting the value clears the flag. Alignment and anchors are this
// layer's own (AlignControls.h), never a QLayout.
//
// Input reaches the VCL events through one application event filter: mouse, focus and key events
// of the widget and of the Qt-internal children it names (AddInternalWidget) become OnMouseDown,
// OnKeyDown ... with virtual-key codes and client coordinates; a form with KeyPreview sees keys
// first. A handler that throws is reported (ptException) and the control goes on. A control that
// raises its own VCL events switches this off for them (SetRaisesOwnInputEvents).
//
// Drawing: WindowCanvas() (the control's DC) draws into the control's paint while its paint
// handlers run and otherwise into an overlay above the control's internal widgets and below its
// child controls; the overlay keeps those drawings until Invalidate, Repaint, Refresh or a size
// change, and asks one repaint per turn of the event loop.
//
// Design mode: with a design hook (DesignHook.h) the control's input goes to the hook, which
// decides what of the control's own handling runs; drags and drops still reach the control.
//
// Drag and drop (DragManager.h): BeginDrag, DragMode dmAutomatic (a left press starts a drag once
// the mouse moved 5 pixels), OnStartDrag, OnDragOver, OnDragDrop, OnEndDrag; OnFilesDropped
// takes files dropped from outside while it is assigned.
//
// Main thread only.
class ControlCore : public ComponentCore {
public:
    // Windowed: a control that can take the focus and has a place in its parent's tab order (the
    // original's TWinControl); otherwise a graphic control (a label).
    ControlCore(QWidget& Self, ComponentCore* Owner, bool Windowed);
    ~ControlCore() override;

    QWidget& Widget() const { return FWidget; }
    bool IsWinControl() const { return FWindowed; }

    // --- parent and children ---
    ControlCore* Parent() const { return FParent; }
    // Raises EInvalidOperation for the control itself or one of its descendants.
    void SetParent(ControlCore* Value);
    // Parent as a class-typed property; an object that is no control is refused as nil would be.
    QObject* ParentObject() const;
    void SetParentObject(QObject* Value);
    int ControlCount() const { return int(FControls.size()); }
    // Raises EListError for an index outside the list.
    ControlCore* Controls(int Index) const;
    // Where the children's widgets live: the widget itself, or a client area inside it.
    virtual QWidget& ClientWidget() const { return Widget(); }
    // The nearest form through the VCL parents, this control included; null without one.
    TCustomForm* ParentForm() const;

    // --- bounds ---
    int Left() const { return BoundsRect().left(); }
    int Top() const { return BoundsRect().top(); }
    int Width() const { return BoundsRect().width(); }
    int Height() const { return BoundsRect().height(); }
    void SetLeft(int Value);
    void SetTop(int Value);
    void SetWidth(int Value);
    void SetHeight(int Value);
    // Negative sizes become 0; then Constraints and OnCanResize; an aligned control asks its parent
    // to align again, an anchored one takes these bounds as its anchor rules.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    QRect BoundsRect() const { return GetBounds(); }
    void SetBoundsRect(const QRect& Rect) { SetBounds(Rect.left(), Rect.top(), Rect.width(), Rect.height()); }
    QRect ClientRect() const;
    int ClientWidth() const { return ClientRect().width(); }
    int ClientHeight() const { return ClientRect().height(); }
    virtual void SetClientWidth(int Value);
    virtual void SetClientHeight(int Value);
    QPoint ClientToScreen(QPoint Point) const;
    QPoint ScreenToClient(QPoint Point) const;

    // --- alignment ---
    vcl::TAlign Align() const { return FAlign; }
    void SetAlign(vcl::TAlign Value);
    vcl::TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(vcl::TAnchors Value);
    // Owned; the setter takes the values of the one given.
    TSizeConstraints* Constraints() const { return FConstraints; }
    void SetConstraints(TSizeConstraints* Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // Aligns the children now (unless alignment is disabled: then when it is enabled again).
    void Realign();
    // Counted: between them, changes of the children align once, at the last EnableAlign.
    void DisableAlign();
    void EnableAlign();
    // How far a scrolling container has scrolled its children (Left of a child is its place minus
    // this); (0, 0) for others.
    virtual QPoint ScrollOffset() const { return {}; }

    // --- state and look ---
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Really on the screen: visible itself and every parent up to a shown window.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    // Owned; the setter takes the values of the one given (and clears ParentFont).
    TFont* Font() const { return FFont; }
    void SetFont(TFont* Value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    // The tooltip is the text before the first "|" (the short hint); the rest is the long hint
    // that status bars show.
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // The three-dimensional look of the original's windows: kept for the forms that store it, and
    // taken from the parent while ParentCtl3D is set (setting Ctl3D clears it).
    bool Ctl3D() const { return FParentCtl3D && FParent ? FParent->Ctl3D() : FCtl3D; }
    void SetCtl3D(bool Value) {
        FCtl3D = Value;
        FParentCtl3D = false;
    }
    bool ParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool Value) { FParentCtl3D = Value; }
    // Not owned; null once the menu is gone.
    TPopupMenu* PopupMenu() const;
    void SetPopupMenu(TPopupMenu* Value);
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }
    vcl::TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(vcl::TDragMode Value) { FDragMode = Value; }
    vcl::TDragKind DragKind() const { return FDragKind; }
    void SetDragKind(vcl::TDragKind Value) { FDragKind = Value; }
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    // The place among the parent's windowed children; -1 without parent. A value past the end
    // takes the last place, a negative one the first; read it back to learn the place taken.
    int TabOrder() const;
    void SetTabOrder(int Value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    // The control's number in the object registry (its window handle).
    int Handle() const;
    // Caption and Text are this one text.
    QString Text() const { return GetText(); }
    void SetText(const QString& Value);

    // The text before the first "|" of a hint, and the text after it (all of it without "|").
    static QString GetShortHint(const QString& Hint);
    static QString GetLongHint(const QString& Hint);

    // --- acting on the control ---
    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }
    void Update();
    void BringToFront();
    void SendToBack();
    bool CanFocus() const;
    bool Focused() const;
    void SetFocus();
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Deletes the control; inside one of its own handlers it is hidden, leaves its parent and goes
    // when the event loop comes back, so the handler's caller still finds it.
    void Free();
    // Starts dragging the control: at once, or once the mouse moved 5 pixels with the button held.
    void BeginDrag(bool Immediate);

    // --- drawing ---
    // The control's canvas, as above; the one of its Canvas property where it has one, else made
    // here on first use. Owned by the control.
    TCanvas& WindowCanvas();

    // --- design mode ---
    // Not owned: the hook outlives the control or is removed (nullptr) first.
    void SetDesignHook(IDesignHook* Hook);
    IDesignHook* DesignHook() const { return FDesignHook; }

    // --- input ---
    // Qt-internal children whose input counts as the control's (a scroll area's viewport, the
    // line edit of a combo box); positions are mapped to the control's client coordinates.
    void AddInternalWidget(QWidget& Internal);
    // For a widget that raises its own mouse and key events: the control core leaves them alone.
    void SetRaisesOwnInputEvents(bool Value) { FRaisesOwnInputEvents = Value; }
    bool RaisesOwnInputEvents() const { return FRaisesOwnInputEvents; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TCanResizeEvent OnCanResize;
    TContextPopupEvent OnContextPopup;
    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    TFilesDroppedEvent OnFilesDropped;

protected:
    // The bounds as the parent sees them, and their application to the widget; forms use their
    // frame and, as MDI children, their sub-window.
    virtual QRect GetBounds() const;
    virtual void ApplyBounds(const QRect& Bounds);
    // Shows or hides the widget as Visible and the parent say.
    virtual void ApplyVisible();
    virtual QString GetText() const { return FText; }
    virtual void SetTextValue(const QString& Value) { FText = Value; }
    // A new caption or font: AutoSize controls measure themselves again.
    void TextChanged();
    // Whether naming the control sets its caption while the caption equals the old name.
    virtual bool CaptionFollowsName() const { return false; }
    // The colour, the font and the text colour, put into the widget.
    virtual void ApplyColor();
    virtual void ApplyFont();
    // The size AutoSize gives the control.
    virtual QSize AutoSizeExtent() const;
    void AdjustSize();
    // The part of the client rectangle Rect that the children align in and anchor to (inside a
    // panel's bevels, below a group box's caption).
    virtual void AdjustClientRect(QRect& Rect) const { Q_UNUSED(Rect); }
    // Puts the children where Align and Anchors say, inside Rect (the client rectangle); Rect
    // leaves with what the aligned children did not take. Trigger is the child whose change
    // caused the pass, or null.
    virtual void AlignControls(ControlCore* Trigger, QRect& Rect);
    // The client area may have changed size: align the children and tell OnResize.
    void SizeChanged();
    // Aligns the children; Trigger is the child whose change asked for it, or null.
    void RealignFor(ControlCore* Trigger);
    // After the widget was resized from outside (the window system, a Qt layout).
    virtual void WidgetResized() { SizeChanged(); }
    // Another child's tab order, visibility or bounds changed (a scrolling parent's range).
    virtual void ChildBoundsChanged() {}
    // True for a class whose AlignControls places every child itself (a tool bar's rows): a child
    // joining it without alignment is then aligned with all the others.
    virtual bool PlacesChildrenItself() const { return false; }
    // Before the parent changes: raises EInvalidOperation for a parent the control cannot live in
    // (a tab sheet outside a page control). After it changed, with the old one (or null).
    virtual void CheckParent(ControlCore* Value) const { Q_UNUSED(Value); }
    virtual void ParentChanged(ControlCore* OldParent) { Q_UNUSED(OldParent); }

    // The events, as the input filter and subclasses raise them; DoKeyDown answers false when the
    // key was taken (set to 0).
    virtual bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift);
    virtual bool DoKeyUp(std::uint16_t& Key, vcl::TShiftState Shift);
    virtual bool DoKeyPress(QChar& Key);
    // A left button released inside the control: OnClick. Controls whose widget tells its own
    // clicks (buttons, check boxes, lists) raise OnClick from there instead.
    virtual void MouseClick() { CallHandler("OnClick", OnClick, &Self()); }
    // Virtual for controls that keep some presses to themselves (a combo box's button).
    virtual void DoMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, QPoint Pos);
    void DoMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, QPoint Pos);
    // Answers true when a popup menu was shown or the handler took the request.
    bool DoContextPopup(QPoint Pos, QPoint ScreenPos);
    // After the platform moved or resized the control, in run and design mode; they tell the
    // design hook.
    virtual void Moved();
    virtual void Sized();
    // A class with a Canvas of its own makes it the control's canvas (in its constructor).
    void SetWindowCanvas(TCanvas& Canvas);

    // Runs Handler, when assigned and the control is not being destroyed, counted as inside the
    // control's own handlers (see Free); an exception it throws is reported with the class and
    // EventName.
    template <class THandler, class... TArgs>
    void CallHandler(const char* EventName, const THandler& Handler, TArgs&&... Args) {
        if (!ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying))
            RunHandler(EventName, Handler, std::forward<TArgs>(Args)...);
    }
    // The same while the control is being destroyed (OnDestroy).
    template <class THandler, class... TArgs>
    void RunHandler(const char* EventName, const THandler& Handler, TArgs&&... Args) {
        if (!Handler)
            return;
        const THandler handler = Handler;
        ++FHandlerDepth;
        try {
            handler(std::forward<TArgs>(Args)...);
        } catch (const std::exception& e) {
            reportHandlerException(EventName, &e);
        } catch (...) {
            reportHandlerException(EventName, nullptr);
        }
        --FHandlerDepth;
    }

    void NameChanged(const QString& OldName) override;

private:
    friend class DesignEvent;
    friend class TControlInputFilter;
    friend class TDragManager;

    bool isParentOf(const ControlCore& Control) const;
    void applyBoundsChecked(QRect Bounds, bool FromAlign);
    void captureAnchorRules();
    void applyTabChain();
    // Chains the last two of the tab order, after a control joined at its end.
    void chainLastTab();
    void childrenChanged(ControlCore* Trigger);
    void childJoined(ControlCore& Child);
    // Child as AlignControls sees it, inside Rect of a parent scrolled by Offset.
    static TAlignItem alignItem(ControlCore& Child, const QRect& Rect, QPoint Offset);
    // Tells every child that a value it may take from its parent changed.
    void notifyChildren(void (ControlCore::*Changed)());
    void applyHint();
    void parentColorChanged();
    void parentFontChanged();
    void parentShowHintChanged();
    void fontChanged();
    void applyCursor();
    void reportHandlerException(const char* EventName, const std::exception* Exception) const;
    TControlOverlay& overlay();
    // The client area changed size: the overlay follows and its drawings go.
    void clientResized();
    // A press the hook saw will see no release.
    void designCaptureLost();

    QWidget& FWidget;
    const bool FWindowed;
    ControlCore* FParent = nullptr;
    std::vector<ControlCore*> FControls;
    // Windowed children in tab order.
    std::vector<ControlCore*> FTabList;
    vcl::TAlign FAlign = vcl::TAlign::alNone;
    vcl::TAnchors FAnchors = vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop;
    TAnchorRules FAnchorRules;
    TSizeConstraints* FConstraints;
    bool FAutoSize = false;
    // Children whose Align is not alNone.
    int FAlignedChildren = 0;
    int FAlignDisabled = 0;
    bool FAligning = false;
    bool FAlignPending = false;
    QSize FAlignedClientSize{-1, -1};
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    TFont* FFont;
    bool FParentFont = true;
    bool FApplyingParentFont = false;
    QString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    QPointer<TPopupMenu> FPopupMenu;
    int FHelpContext = 0;
    vcl::TDragMode FDragMode = vcl::TDragMode::dmManual;
    vcl::TDragKind FDragKind = vcl::TDragKind::dkDrag;
    TCursor FDragCursor = crDrag;
    bool FTabStop;
    QString FText;
    bool FRaisesOwnInputEvents = false;
    int FHandlerDepth = 0;
    // The button pressed inside the control, for OnClick at its release.
    bool FClickPending = false;
    QPointer<TCanvas> FWindowCanvas;
    QPointer<TControlOverlay> FOverlay;
    IDesignHook* FDesignHook = nullptr;
    // A press went to the design hook and its release has not.
    bool FDesignPressed = false;
};

// The horizontal Qt alignment of a text aligned the class library's way.
Qt::Alignment HorizontalAlignment(vcl::TAlignment Alignment);

// The control part of an object; null for an object that is no control (or no longer one, while
// Qt deletes its widget part).
ControlCore* AsControl(const QObject* Object);

} // namespace korvanta
