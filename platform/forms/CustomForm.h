#pragma once

#include "forms/ScrollingWinControl.h"

#include <QMargins>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QEventLoop;
class QMdiArea;
class QMdiSubWindow;
class QTimer;

namespace korvanta {

class TCanvas;

// The modal results of the class library: what ShowModal answers, what buttons set.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;

using TCloseEvent = std::function<void(QObject* Sender, vcl::TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(QObject* Sender, bool& CanClose)>;

// A window of the program (the class library's TCustomForm; TForm publishes it). A form is a
// top-level window, the widget of a sub-window in the main form's MDI area (fsMDIChild), or the
// frame of that area itself (fsMDIForm, the main window). Its bounds are its frame, inside the MDI
// area relative to the area; a change of FormStyle moves the same widget and keeps the bounds.
// A window's bounds are its frame in everything it saves and loads. Qt is given only the inside:
// the bounds less the window manager's frame, the window's own once it is framed, else the frame
// last seen around a window of its kind, so that a window opened again is framed at its bounds at
// once. Bounds given while the frame was only expected are given again if the real one differs.
//
// The life cycle in the class library's order: AfterConstruction raises OnCreate (the first Show
// does it when the creator did not); Show raises OnShow and, once the window is active,
// OnActivate; Close asks OnCloseQuery, then OnClose with the action (caHide, for MDI children
// caMinimize) that decides what happens: hide, minimise, free (Release: deleted when the event
// loop comes back) or nothing. The destructor raises OnDestroy and frees what the form owns.
// ShowModal runs an event loop of its own until ModalResult is set or the form closed.
//
// Key events of the form's controls reach the form first while KeyPreview is on: OnKeyDown, then
// the key-down hooks oldest first (cell pickers join with AddKeyDownHook instead of taking
// OnKeyDown over), until one sets the key to 0.
class TCustomForm : public TScrollingWinControl {
    Q_OBJECT
    KORVANTA_PUBLISH_STANDARD
    Q_PROPERTY(QString Caption READ Text WRITE SetText)
    Q_PROPERTY(korvanta::vcl::TFormStyle FormStyle READ FormStyle WRITE SetFormStyle)
    Q_PROPERTY(korvanta::vcl::TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(korvanta::vcl::TWindowState WindowState READ WindowState WRITE SetWindowState)
    Q_PROPERTY(korvanta::vcl::TPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool KeyPreview READ KeyPreview WRITE SetKeyPreview)
    Q_PROPERTY(bool AutoScroll READ AutoScroll WRITE SetAutoScroll)
    Q_PROPERTY(korvanta::TControlScrollBar* HorzScrollBar READ HorzScrollBar WRITE SetHorzScrollBar)
    Q_PROPERTY(korvanta::TControlScrollBar* VertScrollBar READ VertScrollBar WRITE SetVertScrollBar)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult STORED false)
    Q_PROPERTY(QObject* ActiveControl READ ActiveControlObject WRITE SetActiveControlObject STORED false)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS
                " OnCreate OnShow OnHide OnActivate OnDeactivate OnCloseQuery OnClose OnDestroy OnPaint")

public:
    explicit TCustomForm(ComponentCore* Owner = nullptr);
    // OnDestroy, then frees what the form owns; its MDI children leave their sub-windows first.
    ~TCustomForm() override;

    // OnCreate, once.
    void AfterConstruction();
    void Show();
    void Hide() { SetVisible(false); }
    // Raises EInvalidOperation for a form that is visible or modal already, or an MDI child.
    TModalResult ShowModal();
    void Close();
    // OnCloseQuery (for an MDI frame, each child's first); false keeps the form open.
    bool CloseQuery();
    // Deletes the form when the event loop comes back, so its own handler may call it.
    void Release();
    bool IsModal() const { return m_ModalLoop != nullptr; }

    vcl::TFormStyle FormStyle() const { return m_FormStyle; }
    // fsMDIChild raises EInvalidOperation when Application's main form is no MDI frame.
    void SetFormStyle(vcl::TFormStyle Value);
    vcl::TFormBorderStyle BorderStyle() const { return m_BorderStyle; }
    void SetBorderStyle(vcl::TFormBorderStyle Value);
    vcl::TWindowState WindowState() const;
    void SetWindowState(vcl::TWindowState Value);
    // The bounds the window has, or comes back to, in normal state: while it is maximised or
    // minimised, the last bounds it had in normal state (the window manager may tell a maximised
    // size before the state, which does not count).
    QRect NormalBoundsRect() const;
    // The bounds last given to the window, also while the window manager has not framed it yet
    // (its bounds then lack the frame that is still to come).
    QRect RequestedBoundsRect() const;
    vcl::TPosition Position() const { return m_Position; }
    void SetPosition(vcl::TPosition Value) { m_Position = Value; }
    bool KeyPreview() const { return m_KeyPreview; }
    void SetKeyPreview(bool Value) { m_KeyPreview = Value; }
    TModalResult ModalResult() const { return m_ModalResult; }
    // A modal form's loop ends when this becomes non-zero.
    void SetModalResult(TModalResult Value);
    // The control that has, or last had, the focus inside the form.
    ControlCore* ActiveControl() const;
    void SetActiveControl(ControlCore* Value);
    QObject* ActiveControlObject() const;
    void SetActiveControlObject(QObject* Value);

    // The MDI area of an fsMDIForm, null otherwise; its children's forms, in the area's order.
    QMdiArea* MDIArea() const { return m_MDIArea; }
    int MDIChildCount() const;
    TCustomForm* MDIChildren(int Index) const;
    TCustomForm* ActiveMDIChild() const;

    // The size of the inside; set before the window first shows, it stays when the frame comes
    // around it (bounds set last keep the frame instead).
    void SetClientWidth(int Value) override;
    void SetClientHeight(int Value) override;

    // Draws on the client area inside OnPaint, and outside it into the form's overlay.
    TCanvas* Canvas() const { return m_Canvas; }

    THookId AddKeyDownHook(TKeyEvent Hook, QObject* Context = nullptr);
    void RemoveHook(THookId Id);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnPaint;

protected:
    QRect GetBounds() const override;
    void ApplyBounds(const QRect& Bounds) override;
    void ApplyVisible() override;
    QString GetText() const override { return windowTitle(); }
    void SetTextValue(const QString& Value) override { setWindowTitle(Value); }
    void AlignControls(ControlCore* Trigger, QRect& Rect) override;
    bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    void PaintClient(QPainter& Painter) override;

    // Showing or hiding the widget the Qt way (show(), hide(), a sub-window) is Visible too.
    void setVisible(bool Value) override;
    bool event(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    // Called once, after OnShow, when the window is first shown: what a form prepares only when
    // it is first seen (stored settings, lists to fill).
    virtual void FirstShown() {}
    // Return and Esc that the focused control left to its form click the Default or Cancel button.
    void keyPressEvent(QKeyEvent* Event) override;

private:
    bool m_FirstShown = false;
    struct TKeyDownHook {
        THookId Id;
        TKeyEvent Hook;
        QPointer<QObject> Context;
        bool HasContext;
    };

    QWidget& frameWidget() const;
    void applyWindowFlags();
    void leaveMDIArea();
    void placeAtShow();
    void mdiChildActivated(QMdiSubWindow* Window);
    void noteNormalBounds(const QRect& Bounds, bool FromWindowManager);
    std::optional<QMargins> windowManagerFrame() const;
    QMargins expectedFrame() const;
    bool takeFrame();
    void watchForFrame();

    vcl::TFormStyle m_FormStyle = vcl::TFormStyle::fsNormal;
    vcl::TFormBorderStyle m_BorderStyle = vcl::TFormBorderStyle::bsSizeable;
    vcl::TPosition m_Position = vcl::TPosition::poDesigned;
    bool m_KeyPreview = false;
    TModalResult m_ModalResult = mrNone;
    QEventLoop* m_ModalLoop = nullptr;
    bool m_Created = false;
    bool m_Placed = false;
    bool m_ApplyingVisible = false;
    // Bounds given while the frame around the window was not the window manager's yet: the inside
    // was sized with the frame expected (m_FrameMargins); the window's own frame, once there, holds.
    QRect m_UnframedBounds;
    // Where those bounds put the inside: an inside found elsewhere was moved by Qt's own call.
    QPoint m_UnframedInside;
    QMargins m_FrameMargins;
    bool m_FrameLearnt = false;
    QTimer* m_FrameWatch = nullptr;
    int m_FrameWatchTries = 0;
    // Hidden since the frame was learnt: the window manager withdrew the window, and what it states
    // of its frame is no frame (openbox states none) until the window is on the screen again.
    bool m_FrameStale = false;
    QObject* m_ExposeWatch = nullptr;
    // The last two bounds seen in normal state, newest first.
    QRect m_NormalBounds[2];
    bool m_NormalFromWindowManager = false;
    bool m_ApplyingBounds = false;
    // The inside the program last gave the window (its own resizes), held against the window
    // system's late word on an earlier one.
    QSize m_OwnInside;
    QPointer<QWidget> m_ActiveControl;
    QPointer<QMdiSubWindow> m_SubWindow;
    QMdiArea* m_MDIArea = nullptr;
    QPointer<TCustomForm> m_ActiveMDIChild;
    TCanvas* m_Canvas;
    std::vector<TKeyDownHook> m_KeyDownHooks;
    THookId m_LastHookId = 0;
};

// A form as the program's windows derive it.
class TForm : public TCustomForm {
    Q_OBJECT

public:
    using TCustomForm::TCustomForm;
};

} // namespace korvanta
