#include "forms/CustomForm.h"

#include "drawing/Canvas.h"
#include "forms/Application.h"
#include "forms/ControlInputFilter_p.h"
#include "forms/FormScaling.h"
#include "forms/Screen.h"
#include "forms/WindowManagerFrame_p.h"
#include "widgets/Button.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace korvanta {

namespace {

// How long a shown window looks for the frame the window manager puts around it: 80 x 25 ms.
constexpr int FrameWatchTries = 80;
constexpr int FrameWatchInterval = 25;

// The frame the window manager put around a window of each kind last: a window of that kind opened
// later is sized inside it before it shows. The window manager's, not a form's: it is the same
// for every window of a kind in the process.
QHash<int, QMargins>& customFormFramesSeen() {
    static QHash<int, QMargins> frames;
    return frames;
}

int customFormFrameKind(const QWidget& Window) {
    return int(Window.windowFlags() & (Qt::WindowType_Mask | Qt::FramelessWindowHint));
}

bool customFormFramesNone(const QWidget& Window) {
    return Window.windowFlags().testFlag(Qt::FramelessWindowHint);
}

// On X11 the window manager states the frame; other platforms know the frame they draw (or, as
// the offscreen one, that they pretend to draw) once the window exists.
bool customFormFrameFromPlatform() {
    static const bool fromPlatform = QGuiApplication::platformName() != QLatin1String("xcb");
    return fromPlatform;
}

// Calls Exposed when the window it filters is on the screen.
class CustomFormExposeWatch final : public QObject {
public:
    CustomFormExposeWatch(std::function<void()> Exposed, QObject* Parent)
        : QObject(Parent), m_Exposed(std::move(Exposed)) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Expose && static_cast<QWindow*>(Watched)->isExposed())
            m_Exposed();
        return false;
    }

private:
    std::function<void()> m_Exposed;
};

} // namespace

TCustomForm::TCustomForm(ComponentCore* Owner) : TScrollingWinControl(Owner), m_Canvas(new TCanvas(this)) {
    SetWindowCanvas(*m_Canvas);
    SetParentColor(false);
    SetVisible(false);
    applyWindowFlags();
    SetBounds(0, 0, 320, 240);
    Screen().addForm(*this);
}

TCustomForm::~TCustomForm() {
    RunHandler("OnDestroy", OnDestroy, this);
    Destroying();
    if (m_ModalLoop)
        m_ModalLoop->exit(m_ModalResult != mrNone ? m_ModalResult : mrCancel);
    if (ScreenExists())
        Screen().removeForm(*this);
    // The sub-windows of the MDI area go with the area; their forms must not delete them again.
    if (m_MDIArea)
        for (QMdiSubWindow* window : m_MDIArea->subWindowList())
            if (auto* child = qobject_cast<TCustomForm*>(window->widget()))
                child->m_SubWindow = nullptr;
    DestroyComponents();
    leaveMDIArea();
}

void TCustomForm::AfterConstruction() {
    if (m_Created)
        return;
    m_Created = true;
    CallHandler("OnCreate", OnCreate, this);
}

// --- showing and closing ---

void TCustomForm::Show() {
    AfterConstruction();
    placeAtShow();
    SetVisible(true);
    QWidget& frame = frameWidget();
    frame.raise();
    if (m_SubWindow) {
        if (QMdiArea* area = m_SubWindow->mdiArea())
            area->setActiveSubWindow(m_SubWindow);
    } else if (isWindow()) {
        activateWindow();
    }
}

void TCustomForm::placeAtShow() {
    if (m_Placed)
        return;
    m_Placed = true;
    QRect area;
    if (m_Position == vcl::TPosition::poScreenCenter || m_Position == vcl::TPosition::poDesktopCenter) {
        area = QRect(0, 0, Screen().Width(), Screen().Height());
    } else if (m_Position == vcl::TPosition::poMainFormCenter) {
        TCustomForm* main = Application().MainForm();
        if (main && main != this)
            area = main->BoundsRect();
    }
    if (area.isEmpty() || m_SubWindow)
        return;
    SetBounds(area.left() + (area.width() - Width()) / 2, area.top() + (area.height() - Height()) / 2,
              Width(), Height());
}

TModalResult TCustomForm::ShowModal() {
    if (Visible() || m_ModalLoop || m_FormStyle == vcl::TFormStyle::fsMDIChild)
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    const QPointer<TCustomForm> self(this);
    m_ModalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_ModalLoop = &loop;
    Show();
    vcl::TCloseAction action = vcl::TCloseAction::caHide;
    for (;;) {
        int code = m_ModalResult;
        if (code == mrNone)
            code = loop.exec(QEventLoop::DialogExec);
        if (!self)
            return code;
        if (m_ModalResult == mrNone)
            continue;
        // The class library's close of a modal form: it may be refused, and OnClose may keep it.
        action = vcl::TCloseAction::caHide;
        if (CloseQuery())
            CallHandler("OnClose", OnClose, this, action);
        else
            action = vcl::TCloseAction::caNone;
        if (!self)
            return code;
        if (action == vcl::TCloseAction::caNone)
            m_ModalResult = mrNone;
        else
            break;
    }
    m_ModalLoop = nullptr;
    const TModalResult result = m_ModalResult;
    Hide();
    setWindowModality(Qt::NonModal);
    if (action == vcl::TCloseAction::caFree)
        Release();
    return result;
}

void TCustomForm::SetModalResult(TModalResult Value) {
    m_ModalResult = Value;
    if (m_ModalLoop && Value != mrNone)
        m_ModalLoop->exit(Value);
}

bool TCustomForm::CloseQuery() {
    for (int i = 0; i < MDIChildCount(); ++i)
        if (TCustomForm* child = MDIChildren(i); child && !child->CloseQuery())
            return false;
    bool canClose = true;
    CallHandler("OnCloseQuery", OnCloseQuery, this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    if (m_ModalLoop) {
        SetModalResult(mrCancel);
        return;
    }
    const QPointer<TCustomForm> self(this);
    if (!CloseQuery() || !self)
        return;
    vcl::TCloseAction action = m_FormStyle == vcl::TFormStyle::fsMDIChild ? vcl::TCloseAction::caMinimize
                                                                          : vcl::TCloseAction::caHide;
    CallHandler("OnClose", OnClose, this, action);
    if (!self)
        return;
    switch (action) {
    case vcl::TCloseAction::caHide:
        Hide();
        break;
    case vcl::TCloseAction::caMinimize:
        SetWindowState(vcl::TWindowState::wsMinimized);
        break;
    case vcl::TCloseAction::caFree:
        Release();
        break;
    case vcl::TCloseAction::caNone:
        return;
    }
    if (Application().MainForm() == this)
        Application().Terminate();
}

void TCustomForm::Release() {
    deleteLater();
}

void TCustomForm::keyPressEvent(QKeyEvent* Event) {
    const bool cancel = Event->key() == Qt::Key_Escape;
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = Event->modifiers() & ~Qt::KeypadModifier;
    if ((cancel || enter) && modifiers == Qt::NoModifier)
        if (TButton* button = FormDialogButton(*this, cancel)) {
            button->click();
            return;
        }
    TScrollingWinControl::keyPressEvent(Event);
}

void TCustomForm::closeEvent(QCloseEvent* Event) {
    // The window system asks: the class library's Close decides what becomes of the window.
    Event->ignore();
    Close();
}

void TCustomForm::showEvent(QShowEvent* Event) {
    TScrollingWinControl::showEvent(Event);
    if (isWindow()) {
        // Not mapped yet: sized inside the frame the window manager states now, the window is framed
        // at its bounds. Else by the frame a window of its kind had since the bounds were given.
        if (!m_FrameLearnt && !windowManagerFrame() && windowHandle())
            RequestWindowManagerFrame(*windowHandle());
        if (!takeFrame() && m_UnframedBounds.isValid() && expectedFrame() != m_FrameMargins)
            ApplyBounds(m_UnframedBounds);
    }
    if (!Event->spontaneous())
        CallHandler("OnShow", OnShow, this);
    if (!std::exchange(m_FirstShown, true)) {
        FirstShown();
        // Built by now (many windows finish their controls and default sizes when first shown):
        // the designed geometry takes the running font's scale before the window is first painted.
        ScaleFormToFont(*this);
    }
    if (isWindow()) {
        // The window may be another since the last show.
        if (!m_ExposeWatch)
            m_ExposeWatch = new CustomFormExposeWatch(
                [this] {
                    if (std::exchange(m_FrameStale, false))
                        takeFrame();
                },
                this);
        if (QWindow* window = windowHandle())
            window->installEventFilter(m_ExposeWatch);
        watchForFrame();
    }
}

void TCustomForm::hideEvent(QHideEvent* Event) {
    TScrollingWinControl::hideEvent(Event);
    if (isWindow() && m_FrameLearnt)
        m_FrameStale = true;
    if (!Event->spontaneous())
        CallHandler("OnHide", OnHide, this);
}

bool TCustomForm::event(QEvent* Event) {
    const QEvent::Type type = Event->type();
    if (type == QEvent::Resize && isWindow()) {
        if (!Event->spontaneous()) {
            m_OwnInside = size();
        } else if (windowHandle() && !windowHandle()->isExposed() && m_OwnInside.isValid() &&
                   size() != m_OwnInside && WindowState() == vcl::TWindowState::wsNormal) {
            // Not on the screen yet, so no window manager sized it: the window system tells of a
            // size asked for before the last one, which would undo the last (a stored or scaled
            // size came back now and then as the designed one).
            const QScopedValueRollback applying(m_ApplyingBounds, true);
            resize(m_OwnInside);
        }
    }
    if ((type == QEvent::Move || type == QEvent::Resize) && isWindow() &&
        WindowState() == vcl::TWindowState::wsNormal && !m_ApplyingBounds) {
        // Moved by the program with Qt's call (a picker dropping down under its cell): the place
        // asked for is that one, so framing the window does not put it back where it was sized.
        if (type == QEvent::Move && !Event->spontaneous() && m_UnframedBounds.isValid() &&
            geometry().topLeft() != m_UnframedInside) {
            m_UnframedBounds.moveTopLeft(pos());
            m_UnframedInside = geometry().topLeft();
        }
        takeFrame();
        // Sized by someone else before it was framed (the window manager keeping it on the screen,
        // Qt keeping its minimum): the bounds asked for no longer hold.
        if (type == QEvent::Resize && m_UnframedBounds.isValid() &&
            size() != m_UnframedBounds.marginsRemoved(m_FrameMargins).size())
            m_UnframedBounds = QRect();
        noteNormalBounds(GetBounds(), true);
    }
    if (Event->type() == QEvent::WindowStateChange && isWindow() &&
        WindowState() != vcl::TWindowState::wsNormal &&
        !(static_cast<QWindowStateChangeEvent*>(Event)->oldState() &
          (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) &&
        m_NormalFromWindowManager && m_NormalBounds[0] == BoundsRect() && m_NormalBounds[1].isValid()) {
        // The window manager told the maximised size before the state: that was no normal bounds.
        // Bounds the program gave are kept: the state may come before the window manager's resize.
        m_NormalBounds[0] = std::exchange(m_NormalBounds[1], QRect());
    }
    if (Event->type() == QEvent::WindowActivate && isWindow())
        CallHandler("OnActivate", OnActivate, this);
    else if (Event->type() == QEvent::WindowDeactivate && isWindow())
        CallHandler("OnDeactivate", OnDeactivate, this);
    return TScrollingWinControl::event(Event);
}

void TCustomForm::mdiChildActivated(QMdiSubWindow* Window) {
    auto* child = Window ? qobject_cast<TCustomForm*>(Window->widget()) : nullptr;
    if (child == m_ActiveMDIChild)
        return;
    const QPointer<TCustomForm> old = m_ActiveMDIChild;
    m_ActiveMDIChild = child;
    if (old)
        old->CallHandler("OnDeactivate", old->OnDeactivate, old.data());
    if (child)
        child->CallHandler("OnActivate", child->OnActivate, child);
}

// --- style and hosting ---

QWidget& TCustomForm::frameWidget() const {
    if (m_SubWindow)
        return *m_SubWindow;
    return const_cast<TCustomForm&>(*this);
}

void TCustomForm::applyWindowFlags() {
    if (m_SubWindow || Parent())
        return;
    const QScopedValueRollback applying(m_ApplyingVisible, true);
    Qt::WindowFlags flags = Qt::Window;
    switch (m_BorderStyle) {
    case vcl::TFormBorderStyle::bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case vcl::TFormBorderStyle::bsDialog:
        flags = Qt::Dialog;
        break;
    case vcl::TFormBorderStyle::bsToolWindow:
    case vcl::TFormBorderStyle::bsSizeToolWin:
        flags = Qt::Tool;
        break;
    default:
        break;
    }
    if (m_FormStyle == vcl::TFormStyle::fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // A form owned by another form stays with that window (transient for it, never behind it).
    QWidget* transientFor = nullptr;
    if (Owner())
        transientFor = qobject_cast<TCustomForm*>(&Owner()->Self());
    const QRect inside = geometry();
    setParent(transientFor, flags);
    setGeometry(inside);
    // Another kind of window: its frame is learnt anew.
    m_FrameLearnt = false;
}

void TCustomForm::leaveMDIArea() {
    QMdiSubWindow* window = m_SubWindow;
    if (!window)
        return;
    const QScopedValueRollback applying(m_ApplyingVisible, true);
    m_SubWindow = nullptr;
    window->setWidget(nullptr);
    setParent(nullptr, Qt::Window);
    if (QMdiArea* area = window->mdiArea())
        area->removeSubWindow(window);
    delete window;
}

void TCustomForm::SetFormStyle(vcl::TFormStyle Value) {
    if (Value == m_FormStyle)
        return;
    TCustomForm* frame = Application().MainForm();
    if (Value == vcl::TFormStyle::fsMDIChild && (!frame || frame == this || !frame->m_MDIArea))
        throw EInvalidOperation(QStringLiteral("Cannot create form. No MDI forms are currently active"));
    const QRect bounds = BoundsRect();
    if (m_FormStyle == vcl::TFormStyle::fsMDIForm) {
        delete m_MDIArea;
        m_MDIArea = nullptr;
    }
    leaveMDIArea();
    m_FormStyle = Value;
    switch (Value) {
    case vcl::TFormStyle::fsMDIChild: {
        const QScopedValueRollback applying(m_ApplyingVisible, true);
        m_SubWindow = frame->m_MDIArea->addSubWindow(this);
        // Closing goes through Close and its action, never by deleting the sub-window.
        m_SubWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        break;
    }
    case vcl::TFormStyle::fsMDIForm:
        applyWindowFlags();
        m_MDIArea = new QMdiArea(&ClientWidget());
        connect(m_MDIArea, &QMdiArea::subWindowActivated, this, &TCustomForm::mdiChildActivated);
        break;
    default:
        applyWindowFlags();
        break;
    }
    ApplyBounds(bounds);
    ApplyVisible();
    Realign();
}

void TCustomForm::SetBorderStyle(vcl::TFormBorderStyle Value) {
    if (Value == m_BorderStyle)
        return;
    m_BorderStyle = Value;
    applyWindowFlags();
    ApplyVisible();
}

vcl::TWindowState TCustomForm::WindowState() const {
    const Qt::WindowStates state = frameWidget().windowState();
    if (state & Qt::WindowMinimized)
        return vcl::TWindowState::wsMinimized;
    if (state & Qt::WindowMaximized)
        return vcl::TWindowState::wsMaximized;
    return vcl::TWindowState::wsNormal;
}

void TCustomForm::SetWindowState(vcl::TWindowState Value) {
    const Qt::WindowState state = Value == vcl::TWindowState::wsMinimized   ? Qt::WindowMinimized
                                  : Value == vcl::TWindowState::wsMaximized ? Qt::WindowMaximized
                                                                            : Qt::WindowNoState;
    frameWidget().setWindowState(state);
}

std::optional<QMargins> TCustomForm::windowManagerFrame() const {
    if (customFormFramesNone(*this))
        return QMargins();
    // The frame of the normal window; the window manager may state it before the window shows.
    const QWindow* window = windowHandle();
    if (!window || m_FrameStale || WindowState() != vcl::TWindowState::wsNormal)
        return std::nullopt;
    std::optional<QMargins> margins =
        customFormFrameFromPlatform() ? std::optional(window->frameMargins()) : WindowManagerFrame(*window);
    if (!margins)
        return std::nullopt;
    // A window manager that maximises tells the screen-wide geometry and its thinner frame before
    // the state: that frame is not the normal window's.
    const QRect frame = geometry().marginsAdded(*margins);
    if (const QScreen* screen = window->screen(); screen &&
        frame.width() >= screen->availableGeometry().width() &&
        frame.height() >= screen->availableGeometry().height())
        return std::nullopt;
    return margins;
}

QMargins TCustomForm::expectedFrame() const {
    if (m_FrameLearnt)
        return m_FrameMargins;
    return customFormFramesSeen().value(customFormFrameKind(*this));
}

bool TCustomForm::takeFrame() {
    const std::optional<QMargins> frame = windowManagerFrame();
    if (!frame)
        return false;
    if (!customFormFramesNone(*this))
        customFormFramesSeen().insert(customFormFrameKind(*this), *frame);
    m_FrameLearnt = true;
    const QMargins expected = std::exchange(m_FrameMargins, *frame);
    // The inside was sized for another frame: the bounds asked for are given again, now exactly.
    if (const QRect bounds = std::exchange(m_UnframedBounds, QRect()); bounds.isValid() && expected != *frame)
        ApplyBounds(bounds);
    return true;
}

void TCustomForm::watchForFrame() {
    // The window manager frames the window some time after the show, and it need not move or
    // resize the window when it does: nothing tells the window, so it looks for a while.
    if (takeFrame())
        return;
    m_FrameWatchTries = FrameWatchTries;
    if (!m_FrameWatch) {
        m_FrameWatch = new QTimer(this);
        m_FrameWatch->setInterval(FrameWatchInterval);
        connect(m_FrameWatch, &QTimer::timeout, this, [this] {
            if (!isVisible() || takeFrame() || --m_FrameWatchTries <= 0)
                m_FrameWatch->stop();
        });
    }
    m_FrameWatch->start();
}

QRect TCustomForm::RequestedBoundsRect() const {
    return m_UnframedBounds.isValid() ? m_UnframedBounds : BoundsRect();
}

QRect TCustomForm::NormalBoundsRect() const {
    if (WindowState() == vcl::TWindowState::wsNormal || !m_NormalBounds[0].isValid())
        return BoundsRect();
    return m_NormalBounds[0];
}

void TCustomForm::noteNormalBounds(const QRect& Bounds, bool FromWindowManager) {
    if (!Bounds.isValid() || Bounds == m_NormalBounds[0])
        return;
    m_NormalBounds[1] = m_NormalBounds[0];
    m_NormalBounds[0] = Bounds;
    m_NormalFromWindowManager = FromWindowManager;
}

QRect TCustomForm::GetBounds() const {
    if (m_SubWindow)
        return m_SubWindow->geometry();
    if (isWindow()) {
        if (WindowState() != vcl::TWindowState::wsNormal)
            return frameGeometry();
        // Not framed yet as it will be: the bounds asked for are the window's.
        if (m_UnframedBounds.isValid())
            return m_UnframedBounds;
        return geometry().marginsAdded(m_FrameMargins);
    }
    return geometry();
}

void TCustomForm::ApplyBounds(const QRect& Bounds) {
    if (m_SubWindow) {
        m_SubWindow->setGeometry(Bounds);
    } else if (isWindow()) {
        // The bounds are the frame; Qt places the inside. Until the window manager has framed the
        // window, the frame is the one expected, and the bounds are given again with the real one.
        // Sized with no frame, a window grew by its frame at every opening (the bounds saved are
        // the frame).
        // The frame learnt is kept up to date by the window's moves and resizes.
        const bool none = customFormFramesNone(*this);
        const bool known = m_FrameLearnt || none;
        const QMargins margins = none ? QMargins() : m_FrameLearnt ? m_FrameMargins : expectedFrame();
        QRect inside = Bounds.marginsRemoved(margins);
        // Qt hides a window that is given no size.
        inside.setSize(inside.size().expandedTo(QSize(1, 1)));
        {
            // The move and resize are the program's, not the window manager's.
            const QScopedValueRollback applying(m_ApplyingBounds, true);
            setGeometry(inside);
        }
        m_FrameMargins = margins;
        m_UnframedBounds = known ? QRect() : Bounds;
        m_UnframedInside = inside.topLeft();
        if (m_UnframedBounds.isValid() && isVisible())
            watchForFrame();
        if (WindowState() == vcl::TWindowState::wsNormal)
            noteNormalBounds(Bounds, false);
    } else {
        setGeometry(Bounds);
    }
    LayoutScrollBars();
}

void TCustomForm::SetClientWidth(int Value) {
    TScrollingWinControl::SetClientWidth(Value);
    m_UnframedBounds = QRect();
}

void TCustomForm::SetClientHeight(int Value) {
    TScrollingWinControl::SetClientHeight(Value);
    m_UnframedBounds = QRect();
}

void TCustomForm::ApplyVisible() {
    m_ApplyingVisible = true;
    if (m_SubWindow) {
        setVisible(Visible());
        m_SubWindow->setVisible(Visible());
    } else if (isWindow()) {
        setVisible(Visible());
    } else {
        TScrollingWinControl::ApplyVisible();
    }
    m_ApplyingVisible = false;
}

void TCustomForm::setVisible(bool Value) {
    // Our own moves between windows, and a sub-window minimising or shading its form, are no
    // change of Visible.
    if (m_ApplyingVisible || m_SubWindow || Value == Visible())
        TScrollingWinControl::setVisible(Value);
    else
        SetVisible(Value);
}

void TCustomForm::AlignControls(ControlCore* Trigger, QRect& Rect) {
    TScrollingWinControl::AlignControls(Trigger, Rect);
    // The MDI area takes what the aligned bars left, as the original's MDI client did.
    if (m_MDIArea)
        m_MDIArea->setGeometry(Rect);
}

int TCustomForm::MDIChildCount() const {
    return m_MDIArea ? int(m_MDIArea->subWindowList().size()) : 0;
}

TCustomForm* TCustomForm::MDIChildren(int Index) const {
    if (Index < 0 || Index >= MDIChildCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return qobject_cast<TCustomForm*>(m_MDIArea->subWindowList().at(Index)->widget());
}

TCustomForm* TCustomForm::ActiveMDIChild() const {
    if (!m_MDIArea)
        return nullptr;
    QMdiSubWindow* window = m_MDIArea->activeSubWindow();
    return window ? qobject_cast<TCustomForm*>(window->widget()) : nullptr;
}

ControlCore* TCustomForm::ActiveControl() const {
    ControlCore* focused = TControlInputFilter::ControlOf(QApplication::focusWidget());
    if (focused && focused != this && focused->ParentForm() == this)
        return focused;
    return AsControl(m_ActiveControl);
}

void TCustomForm::SetActiveControl(ControlCore* Value) {
    m_ActiveControl = Value ? &Value->Widget() : nullptr;
    if (Value && Visible() && Value->CanFocus())
        Value->SetFocus();
}

QObject* TCustomForm::ActiveControlObject() const {
    ControlCore* control = ActiveControl();
    return control ? &control->Self() : nullptr;
}

void TCustomForm::SetActiveControlObject(QObject* Value) {
    SetActiveControl(AsControl(Value));
}

// --- keys and painting ---

THookId TCustomForm::AddKeyDownHook(TKeyEvent Hook, QObject* Context) {
    const THookId id = ++m_LastHookId;
    m_KeyDownHooks.push_back({id, std::move(Hook), Context, Context != nullptr});
    return id;
}

void TCustomForm::RemoveHook(THookId Id) {
    std::erase_if(m_KeyDownHooks, [Id](const TKeyDownHook& hook) { return hook.Id == Id; });
}

bool TCustomForm::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    if (!TScrollingWinControl::DoKeyDown(Key, Shift))
        return false;
    // A hook whose context died goes; the others run on a copy, since a hook may remove hooks.
    std::erase_if(m_KeyDownHooks, [](const TKeyDownHook& hook) { return hook.HasContext && !hook.Context; });
    const std::vector<TKeyDownHook> hooks = m_KeyDownHooks;
    for (const TKeyDownHook& hook : hooks) {
        const bool present = std::any_of(m_KeyDownHooks.begin(), m_KeyDownHooks.end(),
                                         [&](const TKeyDownHook& h) { return h.Id == hook.Id; });
        if (!present || (hook.HasContext && !hook.Context))
            continue;
        CallHandler("OnKeyDown", hook.Hook, this, Key, Shift);
        if (Key == 0)
            return false;
    }
    return true;
}

void TCustomForm::PaintClient(QPainter& Painter) {
    if (!OnPaint)
        return;
    m_Canvas->Font()->Assign(*Font());
    m_Canvas->Brush()->SetColor(Color());
    m_Canvas->SetPainter(&Painter);
    CallHandler("OnPaint", OnPaint, this);
    m_Canvas->SetPainter(nullptr);
}

} // namespace korvanta
