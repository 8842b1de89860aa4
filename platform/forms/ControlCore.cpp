/*
 * Keeps the state that a control holds beside its Qt widget and pushes each change into that
 * widget. Explicit changes of bounds go through applyBoundsChecked, which limits the size, moves
 * the widget, records the anchor rules and asks the parent to align; the parent's pass in
 * RealignFor comes back through the same method with FromAlign set. Colour, font and ShowHint
 * travel down the FControls tree, and each child takes them only while its own Parent... flag is
 * set. FControls, FTabList and FAlignedChildren of a parent have to change together whenever a
 * child joins, leaves or changes its Align. Handlers run through CallHandler, whose depth count
 * lets Free put off the deletion.
 */
#include "forms/ControlCore.h"

#include "core/Font.h"
#include "core/PopupMenu.h"
#include "core/SizeConstraints.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/FontConvert.h"
#include "forms/ControlInputFilter_p.h"
#include "forms/ControlOverlay_p.h"
#include "forms/CursorConvert.h"
#include "forms/CustomForm.h"
#include "forms/DesignHook.h"
#include "forms/DragManager.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"
#include "stream/TypeInfo.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <algorithm>

namespace korvanta {

ControlCore::ControlCore(QWidget& Self, ComponentCore* Owner, bool Windowed)
    : ComponentCore(Self, Owner), FWidget(Self), FWindowed(Windowed),
      FConstraints(new TSizeConstraints(&Self)), FFont(new TFont(&Self)), FTabStop(Windowed) {
    // Sends the present bounds through SetBounds again, so that changed limits take hold at once.
    FConstraints->OnChange = [this](QObject*) { SetBounds(Left(), Top(), Width(), Height()); };
    FFont->OnChange = [this](QObject*) { fontChanged(); };
    // The class library never hands a mouse event on to the parent.
    Self.setAttribute(Qt::WA_NoMousePropagation);
    // Drags reach every control; the drag manager decides what a control takes.
    Self.setAcceptDrops(true);
    if (!Windowed)
        Self.setFocusPolicy(Qt::NoFocus);
    TControlInputFilter::Install();
    // Virtual calls made in a constructor do not reach a subclass's override; a class that
    // overrides ApplyColor or ApplyFont has to apply its own version in its own constructor.
    ControlCore::ApplyColor();
    ControlCore::ApplyFont();
}

// Takes the control out of both directions of the tree while its members still exist. The design
// hook hears of a lost press first, and the callbacks that captured this are cut before anything
// can call them again.
ControlCore::~ControlCore() {
    designCaptureLost();
    Destroying();
    // The canvas's painter must end before the overlay, which Qt frees later, takes its image along.
    if (FWindowCanvas) {
        // This callback calls overlay(), which would make a new overlay for a control that is
        // going away.
        FWindowCanvas->OnChange = nullptr;
        FWindowCanvas->SetTargetSource({});
    }
    FFont->OnChange = nullptr;
    FConstraints->OnChange = nullptr;
    TControlInputFilter::Forget(*this);
    // Qt deletes the children's widgets after this part of us is gone: they must not reach back.
    for (ControlCore* child : FControls)
        child->FParent = nullptr;
    FControls.clear();
    FTabList.clear();
    if (ControlCore* parent = FParent) {
        std::erase(parent->FControls, this);
        std::erase(parent->FTabList, this);
        if (FAlign != vcl::TAlign::alNone)
            --parent->FAlignedChildren;
        FParent = nullptr;
        // Null instead of this as the trigger: the control is no longer in the parent's list.
        parent->childrenChanged(nullptr);
    }
}

// --- parent and children ---

bool ControlCore::isParentOf(const ControlCore& Control) const {
    // Starts at the parent, so a control does not count as its own parent; SetParent tests that
    // case separately.
    for (const ControlCore* parent = Control.FParent; parent; parent = parent->FParent)
        if (parent == this)
            return true;
    return false;
}

// Moves the control between parents in a fixed order: checks, leaving the old lists, joining the
// new ones, the widget, the inherited values, and alignment last. The checks come before the first
// change, so a raised exception leaves the control where it was.
void ControlCore::SetParent(ControlCore* Value) {
    if (Value == FParent)
        return;
    // A parent loop would never be shown and never be freed.
    if (Value && (Value == this || isParentOf(*Value)))
        throw EInvalidOperation(
            QStringLiteral("A control cannot have itself or one of its children as parent"));
    CheckParent(Value);
    ControlCore* old = FParent;
    if (old) {
        std::erase(old->FControls, this);
        std::erase(old->FTabList, this);
        if (FAlign != vcl::TAlign::alNone)
            --old->FAlignedChildren;
    }
    FParent = Value;
    // Read before the widget changes parent, because QWidget::setParent moves the widget to (0, 0)
    // and hides it. ApplyBounds and ApplyVisible below restore both.
    const QRect bounds = GetBounds();
    if (Value) {
        Value->FControls.push_back(this);
        // Has to match the children's Align exactly, as childJoined relies on a count of 0 to skip
        // the full pass.
        if (FAlign != vcl::TAlign::alNone)
            ++Value->FAlignedChildren;
        if (FWindowed)
            Value->FTabList.push_back(this);
        FWidget.setParent(&Value->ClientWidget());
    } else {
        FWidget.setParent(nullptr);
    }
    ApplyBounds(bounds);
    ApplyVisible();
    // Each of these does nothing when its Parent... flag is off or there is no parent, so a
    // control taken out of its parent keeps the look it had.
    parentColorChanged();
    parentFontChanged();
    parentShowHintChanged();
    // The bounds brought along become the reference for the anchors in the new parent; this must
    // happen before the parent aligns below.
    captureAnchorRules();
    if (old) {
        old->applyTabChain();
        old->childrenChanged(nullptr);
    }
    if (Value) {
        // The control joins at the end of the tab order: its predecessor's pair is the only new
        // one. Chaining every pair again for each new control made a window quadratic.
        if (FWindowed)
            Value->chainLastTab();
        Value->childJoined(*this);
    }
    ParentChanged(old);
}

QObject* ControlCore::ParentObject() const {
    return FParent ? &FParent->Self() : nullptr;
}

// An object that is no control turns into null here, so the control is left without a parent.
void ControlCore::SetParentObject(QObject* Value) {
    SetParent(AsControl(Value));
}

ControlCore* ControlCore::Controls(int Index) const {
    if (Index < 0 || Index >= ControlCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FControls[std::size_t(Index)];
}

TCustomForm* ControlCore::ParentForm() const {
    for (const ControlCore* control = this; control; control = control->FParent)
        if (auto* form = qobject_cast<TCustomForm*>(&control->Self()))
            return form;
    return nullptr;
}

// The callee decides by its own Parent... flag whether it takes the value, and passes it on only
// if it does. A child with the flag off therefore shields its whole subtree.
void ControlCore::notifyChildren(void (ControlCore::*Changed)()) {
    for (ControlCore* child : FControls)
        (child->*Changed)();
}

void ControlCore::childrenChanged(ControlCore* Trigger) {
    if (ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying))
        return;
    RealignFor(Trigger);
    ChildBoundsChanged();
}

// --- bounds ---

QRect ControlCore::GetBounds() const {
    return FWidget.geometry();
}

void ControlCore::ApplyBounds(const QRect& Bounds) {
    FWidget.setGeometry(Bounds);
}

void ControlCore::SetLeft(int Value) {
    SetBounds(Value, Top(), Width(), Height());
}

void ControlCore::SetTop(int Value) {
    SetBounds(Left(), Value, Width(), Height());
}

void ControlCore::SetWidth(int Value) {
    SetBounds(Left(), Top(), Value, Height());
}

void ControlCore::SetHeight(int Value) {
    SetBounds(Left(), Top(), Width(), Value);
}

void ControlCore::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    applyBoundsChecked(QRect(ALeft, ATop, AWidth, AHeight), false);
}

// Works out the final bounds and applies them. FromAlign is true when a parent's alignment pass
// places the control: then neither the anchor rules are taken anew nor the parent asked to align,
// since the rules must keep the place last set explicitly and the pass is already running.
void ControlCore::applyBoundsChecked(QRect Bounds, bool FromAlign) {
    const QRect old = GetBounds();
    // Negative sizes are raised to 0 before the constraints see them: a width of -5 arrives there
    // as 0.
    Bounds.setSize(FConstraints->Constrain(Bounds.size().expandedTo(QSize(0, 0))));
    if (Bounds.size() != old.size() && OnCanResize) {
        int width = Bounds.width();
        int height = Bounds.height();
        bool resize = true;
        CallHandler("OnCanResize", OnCanResize, &Self(), width, height, resize);
        // A refusal keeps the old size only; a new position in the same call still takes effect.
        // An accepted size may have been changed by the handler.
        Bounds.setSize(resize ? QSize(width, height).expandedTo(QSize(0, 0)) : old.size());
    }
    if (Bounds != old)
        ApplyBounds(Bounds);
    if (!FromAlign) {
        captureAnchorRules();
        if (FParent && FAlign != vcl::TAlign::alNone)
            FParent->RealignFor(this);
    }
    if (Bounds != old && FParent)
        FParent->ChildBoundsChanged();
    // Called even when the bounds stayed the same, because SizeChanged compares the client size
    // itself and returns when nothing is new.
    SizeChanged();
}

QRect ControlCore::ClientRect() const {
    return QRect(QPoint(0, 0), ClientWidget().size());
}

// Adds the wanted change of the client width to the outer width, which keeps the frame: with an
// outer width of 200 and a client width of 196, asking for 300 gives 200 + 300 - 196 = 304.
void ControlCore::SetClientWidth(int Value) {
    SetBounds(Left(), Top(), Width() + Value - ClientWidth(), Height());
}

void ControlCore::SetClientHeight(int Value) {
    SetBounds(Left(), Top(), Width(), Height() + Value - ClientHeight());
}

QPoint ControlCore::ClientToScreen(QPoint Point) const {
    return ClientWidget().mapToGlobal(Point);
}

QPoint ControlCore::ScreenToClient(QPoint Point) const {
    return ClientWidget().mapFromGlobal(Point);
}

// --- alignment ---

void ControlCore::SetAlign(vcl::TAlign Value) {
    if (Value == FAlign)
        return;
    // The two comparisons count as 0 or 1: alNone to alTop adds 1, alTop to alLeft adds 0, alTop
    // to alNone subtracts 1.
    if (FParent)
        FParent->FAlignedChildren += (Value != vcl::TAlign::alNone) - (FAlign != vcl::TAlign::alNone);
    FAlign = Value;
    captureAnchorRules();
    if (FParent)
        FParent->RealignFor(this);
}

// Does not move the control; its present place becomes the reference for the new anchors.
void ControlCore::SetAnchors(vcl::TAnchors Value) {
    FAnchors = Value;
    captureAnchorRules();
}

void ControlCore::SetConstraints(TSizeConstraints* Value) {
    if (Value && Value != FConstraints)
        FConstraints->Assign(*Value);
}

void ControlCore::SetAutoSize(bool Value) {
    FAutoSize = Value;
    if (Value)
        AdjustSize();
}

QSize ControlCore::AutoSizeExtent() const {
    return FWidget.sizeHint();
}

// Goes through SetBounds, so constraints and OnCanResize can still change the measured size.
void ControlCore::AdjustSize() {
    const QSize size = AutoSizeExtent();
    SetBounds(Left(), Top(), size.width(), size.height());
}

// Remembers where the control stands and how large the parent's usable area is, from which later
// passes work out the anchored place. The bounds are stored without the parent's scrolling: Left
// 10 in a parent scrolled by 30 is kept as 40, and alignItem takes the 30 off again.
void ControlCore::captureAnchorRules() {
    if (!FParent) {
        // The invalid size marks the rules as not yet usable; alignItem takes them again once
        // there is a parent with some area.
        FAnchorRules = {GetBounds(), QSize()};
        return;
    }
    QRect parentRect = FParent->ClientRect();
    FParent->AdjustClientRect(parentRect);
    FAnchorRules = {GetBounds().translated(FParent->ScrollOffset()), parentRect.size()};
}

void ControlCore::Realign() {
    RealignFor(nullptr);
}

// Runs an alignment pass, or only notes that one is due while alignment is disabled or a pass is
// running. That note is what stops a child's move inside a pass from starting a nested one.
void ControlCore::RealignFor(ControlCore* Trigger) {
    if (ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying))
        return;
    if (FAlignDisabled > 0 || FAligning) {
        FAlignPending = true;
        return;
    }
    FAligning = true;
    // A handler raised by one pass (OnResize of a child) may ask for another; a few at most.
    for (int pass = 0; pass < 3; ++pass) {
        FAlignPending = false;
        // Computed anew in each pass, since a handler may have resized this control in the one
        // before.
        QRect rect = ClientRect();
        AdjustClientRect(rect);
        AlignControls(Trigger, rect);
        if (!FAlignPending)
            break;
        // A repeated pass answers some other request, so the first trigger no longer applies.
        Trigger = nullptr;
    }
    FAligning = false;
}

TAlignItem ControlCore::alignItem(ControlCore& Child, const QRect& Rect, QPoint Offset) {
    // Rules taken while this control had no size yet are taken again now that it has one.
    if (Child.FAnchorRules.ParentClientSize.isEmpty() && !Rect.isEmpty())
        Child.captureAnchorRules();
    return {Child.FAlign,
            Child.FAnchors,
            Child.FVisible,
            Child.GetBounds(),
            {Child.FAnchorRules.Bounds.translated(-Offset), Child.FAnchorRules.ParentClientSize},
            Child.FConstraints};
}

// Collects the children as plain values, lets the free function compute the places, then moves the
// children that differ. Items, results and the copied list share one index, so their order must
// stay the same.
void ControlCore::AlignControls(ControlCore* Trigger, QRect& Rect) {
    if (FControls.empty())
        return;
    const QPoint offset = ScrollOffset();
    std::vector<TAlignItem> items;
    items.reserve(FControls.size());
    // Stays -1 when no child caused the pass.
    int trigger = -1;
    for (ControlCore* child : FControls) {
        if (child == Trigger)
            trigger = int(items.size());
        items.push_back(alignItem(*child, Rect, offset));
    }
    // Qualified because the plain name would find this member function instead of the free one.
    const TAlignResult result = korvanta::AlignControls(Rect, items, trigger);
    // A handler of one child may free another: work on a copy and skip the gone. Only a child that
    // moves is searched for: searching for every child made each pass quadratic in the children.
    const std::vector<ControlCore*> children = FControls;
    for (std::size_t i = 0; i < children.size(); ++i)
        if (result.Bounds[i] != items[i].Bounds &&
            std::find(FControls.begin(), FControls.end(), children[i]) != FControls.end())
            children[i]->applyBoundsChecked(result.Bounds[i], true);
    Rect = result.Remaining;
}

// A child without alignment joining children that are all without alignment moves none of them:
// each follows its own anchor rules, which a pass puts in place once and for all. Only the new
// child is put where its anchors say, as a pass over all children would put it. Aligning every
// child for each new one made a window of thousands of controls quadratic. Aligned children share
// what the others leave, and a pass over them need not leave them where the one before did (an
// overfull stack): with any of them the whole pass runs as before.
void ControlCore::childJoined(ControlCore& Child) {
    // A pending pass still owes the other children their places, so the short way is left to the
    // case where nothing is owed.
    if (Child.FAlign != vcl::TAlign::alNone || FAlignedChildren > 0 || PlacesChildrenItself() ||
        FAlignPending) {
        childrenChanged(&Child);
        return;
    }
    if (ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying))
        return;
    if (FAlignDisabled > 0 || FAligning) {
        FAlignPending = true;
    } else {
        FAligning = true;
        QRect rect = ClientRect();
        AdjustClientRect(rect);
        const TAlignItem item = alignItem(Child, rect, ScrollOffset());
        const TAlignResult result = korvanta::AlignControls(rect, {item}, 0);
        if (result.Bounds[0] != item.Bounds)
            Child.applyBoundsChecked(result.Bounds[0], true);
        // Has to be reset before RealignFor below, which would otherwise only set FAlignPending
        // and return.
        FAligning = false;
        // A handler of the child's move (OnResize) may ask for a pass of its own.
        if (FAlignPending)
            RealignFor(nullptr);
    }
    ChildBoundsChanged();
}

void ControlCore::DisableAlign() {
    ++FAlignDisabled;
}

// Calls beyond the matching DisableAlign are ignored, so the count does not go below 0. After two
// DisableAlign calls the first EnableAlign leaves 1 and aligns nothing; the second reaches 0 and
// aligns if a change asked for it.
void ControlCore::EnableAlign() {
    if (FAlignDisabled > 0 && --FAlignDisabled == 0 && FAlignPending)
        Realign();
}

// Compares with the client size last handled, which starts at (-1, -1), so the first call gets
// through. Children are aligned before OnResize, so that its handler finds them in their new
// places unless alignment is disabled.
void ControlCore::SizeChanged() {
    const QSize client = ClientWidget().size();
    if (client == FAlignedClientSize)
        return;
    // Stored before the pass and the handler: a call they cause with the same size then returns at
    // once.
    FAlignedClientSize = client;
    Realign();
    CallHandler("OnResize", OnResize, &Self());
}

// --- state and look ---

void ControlCore::SetVisible(bool Value) {
    if (Value == FVisible)
        return;
    FVisible = Value;
    ApplyVisible();
    if (FParent)
        FParent->childrenChanged(this);
}

void ControlCore::ApplyVisible() {
    // A control without parent is no window of its own.
    if (FWidget.parentWidget())
        FWidget.setVisible(FVisible);
    else
        FWidget.hide();
}

// Asks the widget and not FVisible, which is already true before the form is shown.
bool ControlCore::Showing() const {
    return FWidget.isVisible();
}

void ControlCore::SetEnabled(bool Value) {
    FEnabled = Value;
    FWidget.setEnabled(Value);
}

// An explicit colour ends following the parent, while the children that follow this control take
// the new colour.
void ControlCore::SetColor(TColor Value) {
    FParentColor = false;
    FColor = Value;
    ApplyColor();
    notifyChildren(&ControlCore::parentColorChanged);
}

void ControlCore::SetParentColor(bool Value) {
    FParentColor = Value;
    parentColorChanged();
}

void ControlCore::parentColorChanged() {
    if (!FParentColor || !FParent)
        return;
    FColor = FParent->FColor;
    ApplyColor();
    notifyChildren(&ControlCore::parentColorChanged);
}

// The background is filled by Qt from the palette, in the role the widget itself names for its
// background; without the automatic fill the colour might not be painted.
void ControlCore::ApplyColor() {
    QPalette palette = FWidget.palette();
    palette.setColor(FWidget.backgroundRole(), ToQColor(FColor));
    FWidget.setPalette(palette);
    FWidget.setAutoFillBackground(true);
}

void ControlCore::SetFont(TFont* Value) {
    if (Value && Value != FFont)
        FFont->Assign(*Value);
}

void ControlCore::SetParentFont(bool Value) {
    FParentFont = Value;
    parentFontChanged();
}

// Copies the parent's font values into the control's own font object. The flag tells fontChanged
// that the change is inherited; without it, taking the parent's font would clear ParentFont and
// the control would follow only once.
void ControlCore::parentFontChanged() {
    if (!FParentFont || !FParent)
        return;
    FApplyingParentFont = true;
    FFont->Assign(*FParent->FFont);
    FApplyingParentFont = false;
}

// Reached through the font's OnChange, so changing a property of Font() directly has the same
// effect as SetFont: it clears ParentFont, restyles the widget, lets AutoSize measure again and
// passes the font on.
void ControlCore::fontChanged() {
    if (!FApplyingParentFont)
        FParentFont = false;
    ApplyFont();
    TextChanged();
    notifyChildren(&ControlCore::parentFontChanged);
}

void ControlCore::ApplyFont() {
    FWidget.setFont(ToQFont(*FFont));
    QPalette palette = FWidget.palette();
    const QColor text = ToQColor(FFont->Color());
    // The font's colour is the enabled text's; disabled text stays grey, so that it looks disabled.
    const QColor disabled = ToQColor(clGrayText);
    // Qt widgets draw their text with different roles, such as WindowText in labels, Text in
    // editors and ButtonText in buttons, so the colour goes into each of the three.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, text);
        palette.setColor(QPalette::Inactive, role, text);
        palette.setColor(QPalette::Disabled, role, disabled);
    }
    FWidget.setPalette(palette);
}

// "Save|Writes the file" gives "Save"; a hint that starts with the bar gives an empty text.
QString ControlCore::GetShortHint(const QString& Hint) {
    return Hint.section(QLatin1Char('|'), 0, 0);
}

// Cuts at the first bar only: "Save|Writes the file" gives "Writes the file", and "a|b|c" gives
// "b|c".
QString ControlCore::GetLongHint(const QString& Hint) {
    const qsizetype bar = Hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? Hint : Hint.mid(bar + 1);
}

void ControlCore::SetHint(const QString& Value) {
    FHint = Value;
    applyHint();
}

void ControlCore::SetShowHint(bool Value) {
    FParentShowHint = false;
    FShowHint = Value;
    applyHint();
    notifyChildren(&ControlCore::parentShowHintChanged);
}

void ControlCore::SetParentShowHint(bool Value) {
    FParentShowHint = Value;
    parentShowHintChanged();
}

void ControlCore::parentShowHintChanged() {
    if (!FParentShowHint || !FParent)
        return;
    FShowHint = FParent->FShowHint;
    applyHint();
    notifyChildren(&ControlCore::parentShowHintChanged);
}

// An empty tooltip shows nothing, so FHint can stay stored while ShowHint is off.
void ControlCore::applyHint() {
    FWidget.setToolTip(FShowHint ? GetShortHint(FHint) : QString());
}

void ControlCore::SetCursor(TCursor Value) {
    FCursor = Value;
    applyCursor();
}

void ControlCore::applyCursor() {
    // A cursor without a Qt shape, and likewise no cursor of its own, leaves the widget with the
    // cursor of its parent widget.
    if (const std::optional<Qt::CursorShape> shape = CursorShapeOf(FCursor))
        FWidget.setCursor(*shape);
    else
        FWidget.unsetCursor();
}

TPopupMenu* ControlCore::PopupMenu() const {
    return FPopupMenu;
}

void ControlCore::SetPopupMenu(TPopupMenu* Value) {
    FPopupMenu = Value;
}

int ControlCore::TabOrder() const {
    if (!FParent || !FWindowed)
        return -1;
    const auto& list = FParent->FTabList;
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

// The control is taken out before the value is limited, so the last place is the number of the
// others. In A, B, C, setting A to 5 leaves B, C, limits 5 to 2 and gives B, C, A.
void ControlCore::SetTabOrder(int Value) {
    if (!FParent || !FWindowed)
        return;
    auto& list = FParent->FTabList;
    std::erase(list, this);
    const auto place = std::size_t(std::clamp<qsizetype>(Value, 0, qsizetype(list.size())));
    list.insert(list.begin() + std::ptrdiff_t(place), this);
    FParent->applyTabChain();
}

// Links each windowed child to the one before it, front to back, since QWidget::setTabOrder sets
// only one pair at a time. Fewer than two children need no link.
void ControlCore::applyTabChain() {
    for (std::size_t i = 1; i < FTabList.size(); ++i)
        QWidget::setTabOrder(&FTabList[i - 1]->Widget(), &FTabList[i]->Widget());
}

void ControlCore::chainLastTab() {
    if (const std::size_t n = FTabList.size(); n >= 2)
        QWidget::setTabOrder(&FTabList[n - 2]->Widget(), &FTabList[n - 1]->Widget());
}

// Changes only the tab part of the focus policy: a widget with StrongFocus that loses its tab stop
// can still take the focus by a click.
void ControlCore::SetTabStop(bool Value) {
    FTabStop = Value;
    const int policy = FWidget.focusPolicy();
    FWidget.setFocusPolicy(Qt::FocusPolicy(Value ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
}

int ControlCore::Handle() const {
    return int(ObjectRegistry().IdOf(&FWidget));
}

// An unchanged text ends here, so it causes neither a new measurement nor a repaint.
void ControlCore::SetText(const QString& Value) {
    if (Value == GetText())
        return;
    SetTextValue(Value);
    TextChanged();
}

void ControlCore::TextChanged() {
    if (FAutoSize)
        AdjustSize();
    FWidget.update();
}

// A caption still equal to the old name follows the new one: with caption and name both "Button1",
// renaming to "OkButton" changes both, while a caption set to "Close" stays.
void ControlCore::NameChanged(const QString& OldName) {
    if (CaptionFollowsName() && GetText() == OldName)
        SetText(Name());
}

// --- acting on the control ---

void ControlCore::Invalidate() {
    // Drawings made outside a paint handler live in the overlay and would survive a repaint of the
    // widget, so they are dropped first. The repaint itself waits for the event loop.
    if (FOverlay)
        FOverlay->Clear();
    FWidget.update();
}

void ControlCore::Repaint() {
    if (FOverlay)
        FOverlay->Clear();
    FWidget.repaint();
}

// Paints at once like Repaint, but keeps what was drawn into the overlay.
void ControlCore::Update() {
    FWidget.repaint();
}

// FControls follows the stacking order, with the topmost child last. The tab order is a separate
// list and does not change.
void ControlCore::BringToFront() {
    FWidget.raise();
    if (FParent) {
        std::erase(FParent->FControls, this);
        FParent->FControls.push_back(this);
    }
}

void ControlCore::SendToBack() {
    FWidget.lower();
    // Lowering put the widget beneath the parent's overlay as well, which belongs below the child
    // controls.
    if (FParent && FParent->FOverlay)
        FParent->FOverlay->Restack();
    if (FParent) {
        std::erase(FParent->FControls, this);
        FParent->FControls.insert(FParent->FControls.begin(), this);
    }
}

// Judges by the control's own flags and those of its parents, not by what is on the screen, so a
// control on a form not yet shown can pass.
bool ControlCore::CanFocus() const {
    for (const ControlCore* control = this; control; control = control->FParent)
        if (!control->FVisible || !control->FEnabled)
            return false;
    return FWindowed;
}

bool ControlCore::Focused() const {
    const QWidget* focus = QApplication::focusWidget();
    // The focus may sit in a Qt-internal child named by AddInternalWidget, which counts as this
    // control.
    return focus && (focus == &FWidget || TControlInputFilter::ControlOf(focus) == this);
}

void ControlCore::SetFocus() {
    if (!CanFocus())
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    FWidget.setFocus(Qt::OtherFocusReason);
}

// Deletes the whole object through its widget part, so nothing may touch the control after an
// immediate delete. Within a handler, RunHandler still has to lower FHandlerDepth afterwards; the
// control therefore only leaves its parent and hides, and the event loop deletes it later.
void ControlCore::Free() {
    if (FHandlerDepth > 0) {
        SetParent(nullptr);
        FWidget.hide();
        FWidget.deleteLater();
    } else {
        delete &FWidget;
    }
}

// --- input ---

void ControlCore::AddInternalWidget(QWidget& Internal) {
    Internal.setAttribute(Qt::WA_NoMousePropagation);
    TControlInputFilter::AddInternal(Internal, *this);
}

// The handler gets the key by reference and takes it by setting it to 0; true means the key is
// still to be handled.
bool ControlCore::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    CallHandler("OnKeyDown", OnKeyDown, &Self(), Key, Shift);
    return Key != 0;
}

bool ControlCore::DoKeyUp(std::uint16_t& Key, vcl::TShiftState Shift) {
    CallHandler("OnKeyUp", OnKeyUp, &Self(), Key, Shift);
    return Key != 0;
}

bool ControlCore::DoKeyPress(QChar& Key) {
    CallHandler("OnKeyPress", OnKeyPress, &Self(), Key);
    return !Key.isNull();
}

void ControlCore::DoMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, QPoint Pos) {
    CallHandler("OnMouseDown", OnMouseDown, &Self(), Button, Shift, Pos.x(), Pos.y());
}

void ControlCore::DoMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, QPoint Pos) {
    CallHandler("OnMouseUp", OnMouseUp, &Self(), Button, Shift, Pos.x(), Pos.y());
}

// The handler comes first and can take the request; otherwise the popup menu opens if its
// AutoPopup allows it. Pos is in client coordinates for the handler, ScreenPos in screen
// coordinates for the menu.
bool ControlCore::DoContextPopup(QPoint Pos, QPoint ScreenPos) {
    bool handled = false;
    CallHandler("OnContextPopup", OnContextPopup, &Self(), Pos.x(), Pos.y(), handled);
    if (handled)
        return true;
    // Read after the handler ran, so a menu it has just assigned is the one that opens.
    TPopupMenu* menu = FPopupMenu;
    if (!menu || !menu->AutoPopup())
        return false;
    // Set before the menu opens, so that code run by the menu can tell which control it was opened
    // for.
    menu->SetPopupComponent(&Self());
    menu->Popup(ScreenPos.x(), ScreenPos.y());
    return true;
}

// Builds a text such as "TLabel.OnClick... unknown exception"; a null Exception stands for a
// thrown object not derived from std::exception. The three parts go into one arg call, so a "%1"
// inside a message is not replaced in turn.
void ControlCore::reportHandlerException(const char* EventName, const std::exception* Exception) const {
    ProtocolManager().SendToMainThread(
        ptException,
        QStringLiteral("%1.%2... %3")
            .arg(ClassNameOf(&Self()), QLatin1String(EventName),
                 Exception ? ExceptionMessage(*Exception) : QStringLiteral("unknown exception")));
}

Qt::Alignment HorizontalAlignment(vcl::TAlignment Alignment) {
    switch (Alignment) {
    case vcl::TAlignment::taRightJustify:
        return Qt::AlignRight;
    case vcl::TAlignment::taCenter:
        return Qt::AlignHCenter;
    case vcl::TAlignment::taLeftJustify:
        break;
    }
    return Qt::AlignLeft;
}

// The control part sits beside the Qt part in the same object, so only a dynamic_cast can cross
// over. A null Object gives null.
ControlCore* AsControl(const QObject* Object) {
    return dynamic_cast<ControlCore*>(const_cast<QObject*>(Object));
}

// --- drawing, design mode, dragging ---

void ControlCore::BeginDrag(bool Immediate) {
    DragManager().BeginDrag(*this, Immediate, QCursor::pos());
}

TCanvas& ControlCore::WindowCanvas() {
    if (!FWindowCanvas)
        SetWindowCanvas(*new TCanvas(&Self()));
    return *FWindowCanvas;
}

void ControlCore::SetWindowCanvas(TCanvas& Canvas) {
    // Stored before the callbacks are set, because overlay() asks WindowCanvas() for the canvas
    // and would otherwise make a second one. The overlay itself is made only when it is first
    // needed.
    FWindowCanvas = &Canvas;
    Canvas.SetTargetSource([this] { return overlay().DrawingImage(); });
    // update() merges: one repaint per turn of the event loop, however much is drawn.
    Canvas.OnChange = [this](QObject*) { overlay().update(); };
}

TControlOverlay& ControlCore::overlay() {
    if (!FOverlay)
        FOverlay = new TControlOverlay(*this, WindowCanvas());
    return *FOverlay;
}

void ControlCore::clientResized() {
    if (FOverlay)
        FOverlay->FitClient();
}

void ControlCore::SetDesignHook(IDesignHook* Hook) {
    if (Hook == FDesignHook)
        return;
    FDesignHook = Hook;
    FDesignPressed = false;
    // A new hook always gets an overlay, made here if need be; when the hook is removed, only an
    // overlay that already exists is stacked again and repainted.
    if (Hook || FOverlay) {
        overlay().Restack();
        FOverlay->update();
    }
}

void ControlCore::designCaptureLost() {
    // The flag is cleared before the hook is called, so one press reports its loss at most once,
    // even if the hook's answer leads back here.
    if (!std::exchange(FDesignPressed, false) || !FDesignHook)
        return;
    DesignEvent lost(TDesignEventKind::CaptureLost, *this);
    FDesignHook->HandleEvent(lost);
}

void ControlCore::Moved() {
    if (FDesignHook)
        FDesignHook->Moved(*this);
}

void ControlCore::Sized() {
    if (FDesignHook)
        FDesignHook->Sized(*this);
}

} // namespace korvanta
