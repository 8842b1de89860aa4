/*
 * Carries a user-form window through its life, from creation over first show and activation to
 * closing and release. The constructor links form and window; the first real show applies the
 * stored look and starts a timer, whose tick runs the module, builds the controls and starts the
 * auto fill. On closing, the form's program and then the host may refuse, and only after both
 * agree is anything written back. A shared list of windows and one active pointer serve the free
 * functions at the end; FormDestroy takes the window out of both.
 */
#include "window/MDIBerichtFrm.h"

#include "designer/ControlEventHandler.h"
#include "interpreter/FormTrustGate.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptHost.h"
#include "model/FormHistories.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserFormAccessGate.h"

#include "FileRegistry.h"
#include "FormManager.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/PopupMenu.h"
#include "core/SizeConstraints.h"
#include "core/Timer.h"
#include "drawing/Picture.h"
#include "forms/FormScaling.h"
#include "forms/Screen.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"

#include <QApplication>

#include <algorithm>

namespace korvanta {

namespace {

// A guarded pointer, so it reads as null once the window is deleted and callers need no separate
// notice.
QPointer<TfrmMDIBericht>& mdiBerichtActive() {
    static QPointer<TfrmMDIBericht> active;
    return active;
}

// Entries of deleted windows turn null instead of dangling; readers skip them and FormDestroy
// sweeps them out.
QList<QPointer<TfrmMDIBericht>>& mdiBerichtWindows() {
    static QList<QPointer<TfrmMDIBericht>> windows;
    return windows;
}

// Controls of a form received from a practice not marked trusted read no file and open no address
// the form names; controls outside user-form windows are not the window's to judge.
bool mdiBerichtAccessAllowed(TUserFormAccess, QObject* Control, const QString&) {
    // The answer depends on the window above the control alone; the kind of access and the address
    // do not enter into it.
    const TfrmMDIBericht* window = TfrmMDIBericht::GeTUserFormOverControl(Control);
    return !window || !window->Bericht() || FormTrustGate().IsTrusted(window->Bericht());
}

// The timer is created switched off, so none can fire while the window is still being constructed.
// The code that needs one enables it.
TTimer* mdiBerichtTimer(TfrmMDIBericht* Window, int Interval) {
    auto* timer = new TTimer(Window);
    timer->SetEnabled(false);
    timer->SetInterval(Interval);
    return timer;
}

} // namespace

TfrmMDIBericht::TfrmMDIBericht(ComponentCore* AOwner, TUserForm* aUserForm, TGetModulProgram aOnGetMainModul,
                               TGetModulProgram aOnGetModulProgram,
                               TIfFormPropertyExist aOnMainFormPropertyExist,
                               TGetFormProperty aOnMainFormGetProperty,
                               TSetFormProperty aOnMainFormSetProperty, TNotifyEvent aOnUpdateBerichtePointer,
                               bool Modal)
    : TForm(AOwner), ActionList1(new TActionList(this)), PopupMenu1(new TPopupMenu(this)),
      TimerRefreshAutoFill(mdiBerichtTimer(this, 100)), TimerDblClickControl(mdiBerichtTimer(this, 300)),
      TimerSetFocusAfterF9(mdiBerichtTimer(this, 500)), TimerRepaintAfterMouseUp(mdiBerichtTimer(this, 500)),
      TimerInitialisize(mdiBerichtTimer(this, 100)), FBericht(aUserForm),
      FControlEventHandler(std::make_unique<userforms::TControlEventHandler>()) {
    // Must be set before the size calls below, so that they are not taken for moves or sizes by
    // the user. FormShow clears it.
    Ignore_WM_MOVE_or_SIZE = true;
    // A user form's bounds are the ones its author stored.
    KeepDesignedPixels(*this);
    // The stored flag decides before the window's own look is applied.
    FormManager().CheckStayOnTopModeEx(this, FBericht && FBericht->StayOnTop(), false);
    SetName(QStringLiteral("frmMDIBericht"));
    SetText(QStringLiteral("Bericht"));
    SetClientWidth(565);
    SetClientHeight(562);
    SetKeyPreview(true);
    Font()->SetName(QStringLiteral("MS Sans Serif"));
    Font()->SetHeight(-11);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));

    OnShow = [this](QObject*) { FormShow(); };
    OnActivate = [this](QObject*) { FormActivate(); };
    OnDeactivate = [this](QObject*) { FormDeactivate(); };
    OnCloseQuery = [this](QObject*, bool& CanClose) { FormCloseQuery(CanClose); };
    OnClose = [this](QObject*, vcl::TCloseAction& Action) { FormClose(Action); };
    TimerInitialisize->SetOnTimer([this](QObject*) { TimerInitialisizeTimer(); });

    FormCreate();
    // The host's callbacks arrive after FormCreate, so anything called from there still finds them
    // empty.
    OnGetMainModul = std::move(aOnGetMainModul);
    OnGetModulProgram = std::move(aOnGetModulProgram);
    OnMainFormPropertyExist = std::move(aOnMainFormPropertyExist);
    OnMainFormGetProperty = std::move(aOnMainFormGetProperty);
    OnMainFormSetProperty = std::move(aOnMainFormSetProperty);
    OnUpdateBerichtePointer = std::move(aOnUpdateBerichtePointer);
    // The first FormShow then only parks the window. The normal style replaces whatever the
    // stay-on-top check above has set.
    if (Modal) {
        WantLaterModal = true;
        SetFormStyle(vcl::TFormStyle::fsNormal);
        SetBorderStyle(vcl::TFormBorderStyle::bsSizeable);
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    }
    // The slot is shared by the windows and filled only when empty, so a handler installed earlier
    // stays. A free function is stored, which does not depend on this window's lifetime.
    if (!UserFormAccessGate())
        UserFormAccessGate() = mdiBerichtAccessAllowed;
    // Appending keeps the list in order of creation, which UserFormWindows passes on as oldest
    // first.
    mdiBerichtWindows().append(this);
}

TfrmMDIBericht::~TfrmMDIBericht() {
    FormDestroy();
}

TUserForm* TfrmMDIBericht::Bericht() const {
    return FBericht;
}

QString TfrmMDIBericht::SettingsFileName() const {
    return FBericht ? FBericht->ID().toQString() : QString();
}

void TfrmMDIBericht::FormCreate() {
    userforms::TControlEventHandler& h = *FControlEventHandler;
    // The callbacks below hold a guarded pointer and check it, so a late call after the window's
    // end does nothing.
    QPointer<TfrmMDIBericht> self(this);
    h.OnBerichteRunInterpreter = [self](QObject* Sender, const QString& Aufruf, QString& S,
                                        const QString& Anhang, QObject* FremdBericht) {
        return self ? self->RunInterpreter(Sender, Aufruf, &S, Anhang, FremdBericht) : false;
    };
    wireEvents();
    CreateActions();
    CreatePopupMenu();
    TimerDblClickControl->SetOnTimer([self](QObject*) {
        if (self)
            self->TimerDblClickControlTimer();
    });
    OnFilesDropped = [self](QObject*, const QStringList& Files, QPoint Pos) {
        if (self)
            self->DoOleDrag(Pos, Files);
    };
    // The form learns its window here and starts in run mode. Its position stays locked until
    // FormShow has applied the stored bounds.
    if (FBericht) {
        FBericht->Form = this;
        FBericht->SetEditModeEx(false);
        FBericht->LockPosition();
    }
    SetKeyPreview(true);
}

// Does its work once. A modal window is shown twice: the first show parks it off screen and
// returns with the counter still at 0, and the second one initialises it. Later shows end at the
// counter.
void TfrmMDIBericht::FormShow() {
    if (WantLaterModal) {
        SetBounds(-100, -100, 50, 50);
        WantLaterModal = false;
        return;
    }
    if (FormShowCounter >= 1 || !FBericht)
        return;
    // Counted before the work starts, so a show arriving in the middle cannot begin it again.
    ++FormShowCounter;
    FBericht->SetLastUsed(ToDateTime(Clock().Now()));
    SetText(FBericht->Caption());
    {
        TFileRegistry registry(this, true, false, SettingsFileName());
        ShowGutter = registry.ReadBool(QStringLiteral("ShowGutter"), true);
    }
    {
        // Clears the flag when the block is left, even by an exception; otherwise moves and sizes
        // would stay ignored for good.
        struct TIgnoreEnd {
            bool& Flag;
            ~TIgnoreEnd() { Flag = false; }
        } ignoreEnd{Ignore_WM_MOVE_or_SIZE};
        // Brings back a form stored on a wider desktop. With a screen width of 1920, a left of
        // 2500 becomes 1880, so 40 pixels remain to grab.
        int left = FBericht->Left();
        if (left > Screen().Width())
            left = Screen().Width() - 40;
        SetBounds(left, FBericht->Top(), FBericht->Width(), FBericht->Height());
        SetWindowState(FBericht->WindowState());
    }
    FBericht->UnLockPosition();
    const TConstraints* stored = FBericht->Constraints();
    Constraints()->SetMaxHeight(stored->MaxHeight());
    Constraints()->SetMaxWidth(stored->MaxWidth());
    Constraints()->SetMinHeight(stored->MinHeight());
    Constraints()->SetMinWidth(stored->MinWidth());
    SetColor(TColor(FBericht->Color()));
    TranslateForm();
    // Starting through the timer lets this show handler return before any script of the form runs.
    TimerInitialisize->SetEnabled(true);
}

void TfrmMDIBericht::TimerInitialisizeTimer() {
    // Switched off first, since a module that runs longer than the interval could otherwise be
    // started a second time.
    TimerInitialisize->SetEnabled(false);
    RunBerichteModul();
    CreateControlsToForm();
    SetActivateAutoFillPrograms();
    TimerRefreshAutoFill->SetEnabled(true);
}

void TfrmMDIBericht::SetFrameToActive(TfrmMDIBericht* frmMDIBericht) {
    if (!frmMDIBericht || mdiBerichtActive() == frmMDIBericht)
        return;
    // Stored before the focus moves: if that activates the window, the nested call finds it
    // already active and returns at the check above. A repeated activation therefore also keeps
    // the marked object.
    mdiBerichtActive() = frmMDIBericht;
    if (frmMDIBericht->Visible())
        frmMDIBericht->SetFocus();
    frmMDIBericht->MarkObject = nullptr;
}

// The host is told about each activation, even of the window that was active already. The form's
// own program runs only outside edit mode.
void TfrmMDIBericht::FormActivate() {
    SetFrameToActive(this);
    if (OnFormActivate)
        OnFormActivate(this);
    if (FBericht && !FBericht->EditMode())
        runEventProgram(FBericht->OnActivate(), formEventCall("onactivate"),
                        FBericht->Name().toQString() + QStringLiteral(".OnActivate"));
}

void TfrmMDIBericht::FormDeactivate() {
    if (FBericht && !FBericht->EditMode())
        runEventProgram(FBericht->OnDeactivate(), formEventCall("ondeactivate"),
                        FBericht->Name().toQString() + QStringLiteral(".OnDeactivate"));
}

bool TfrmMDIBericht::runEventProgram(TProgram* Program, const QString& Anhang, const QString& Aufruf) {
    // No runnable program counts as success, so callers need not tell it from a clean run.
    if (!TProgram::IsRunable(Program))
        return true;
    if (OnEventCall)
        OnEventCall(Aufruf, Anhang);
    // RunInterpreter takes a pointer to a changeable text, so it gets a local copy and not the
    // program's own source.
    QString source = Program->Source();
    return RunInterpreter(this, Aufruf, &source, Anhang);
}

// The leading line break puts the call on a line of its own behind the source. The form must
// exist; both callers check that first.
QString TfrmMDIBericht::formEventCall(const char* Command) const {
    return QStringLiteral("\r\n") + FBericht->Name().toQString() + u'_' +
           GetUserCommand(QString::fromLatin1(Command));
}

// Asks in a fixed order: loading state, the form's program, then the host. Each refusal returns
// before anything is written, so a window that stays open has changed neither settings nor form.
void TfrmMDIBericht::FormCloseQuery(bool& CanClose) {
    if (ApplicationManager().HasApplicationState({asLoading})) {
        SignalBeep();
        CanClose = false;
        return;
    }
    if (FBericht && TProgram::IsRunable(FBericht->OnCloseWindow()) && !runCloseWindowProgram()) {
        CanClose = false;
        return;
    }
    if (OnCloseBericht) {
        OnCloseBericht(this, CanClose);
        if (!CanClose)
            return;
    }
    // If one step throws, the steps after it are skipped and the message is shown, but the window
    // still closes and the form is still written back below.
    try {
        CopyTreeViewHeaderToUserColumns();
        SetScrollBoxExToNullPosition();
        AssignImagesToObjImages();
        writeSettings();
    } catch (const Exception& e) {
        ScriptHost().ShowMessage(e.Message());
    }
    writeBackToModel();
}

// The program answers through a global variable that exists only for this run. It starts as True
// and its name is passed as the argument: form F and variable v give the call F_OnCloseWindow(v).
// The run's own result is not used, so a program that fails before changing the variable lets the
// window close.
bool TfrmMDIBericht::runCloseWindowProgram() {
    QString variable;
    RegisterGlobalVariable(vtBool, QStringLiteral("True"), variable);
    QString source = FBericht->OnCloseWindow()->Source();
    // The call's word is fixed text: the command list does not name it.
    RunInterpreter(this, FBericht->Name().toQString() + QStringLiteral(".OnCloseWindow"), &source,
                   QStringLiteral("\r\n") + FBericht->Name().toQString() + QStringLiteral("_OnCloseWindow(") +
                       variable + u')');
    const bool canClose = GetGlobalVariableBool(variable);
    // Deleted only after its value has been read.
    DeleteGlobalVariable(variable);
    return canClose;
}

void TfrmMDIBericht::writeSettings() {
    TFileRegistry registry(this, true, false, SettingsFileName());
    if (!registry.Open())
        return;
    registry.SaveWindow();
    registry.WriteBool(QStringLiteral("ShowGutter"), ShowGutter);
    // The style the window has now is stored, not the flag the form was opened with.
    registry.WriteBool(QStringLiteral("StayOnTop"), FormStyle() == vcl::TFormStyle::fsStayOnTop);
}

// The way back for the caption, size limits and colour that FormShow applied, together with the
// state of the controls. It needs the controls alive, so it runs in the close query and not during
// destruction.
void TfrmMDIBericht::writeBackToModel() {
    if (!FBericht)
        return;
    UpdateControlTabOrderToUserControls();
    UpdateControlsToUserControls();
    FBericht->SetCaption(Text());
    TConstraints* stored = FBericht->Constraints();
    stored->SetMaxHeight(Constraints()->MaxHeight());
    stored->SetMaxWidth(Constraints()->MaxWidth());
    stored->SetMinHeight(Constraints()->MinHeight());
    stored->SetMinWidth(Constraints()->MinWidth());
    FBericht->SetColor(int(Color()));
    UpdateChartProperties();
}

void TfrmMDIBericht::FormClose(vcl::TCloseAction& Action) {
    // The window frees itself after closing, so callers must not keep using a plain pointer to it.
    Action = vcl::TCloseAction::caFree;
    if (!FBericht)
        return;
    FBericht->SetEditMode(false);
    FBericht->SaveHistoryValues();
    FBericht->NilHistorySymbols();
}

// Called from the destructor. The lists are cleaned first, so code triggered by the teardown no
// longer finds this window there.
void TfrmMDIBericht::FormDestroy() {
    mdiBerichtWindows().removeAll(this);
    mdiBerichtWindows().removeAll(nullptr);
    if (mdiBerichtActive() == this)
        mdiBerichtActive() = nullptr;
    freeUserFormControls();
    freePreparedRuns();
    // Only a link that still points here is cut; a newer window for the same form may have put
    // itself there in FormCreate.
    if (FBericht && FBericht->Form == this)
        FBericht->Form = nullptr;
    // Goes last, after the controls and the kept program instances have been freed.
    FControlEventHandler.reset();
}

TfrmMDIBericht* ActiveUserFormWindow() {
    return mdiBerichtActive();
}

// Returns a snapshot of plain pointers, valid only as long as the windows live; a caller that
// closes windows while looping must guard them itself.
QList<TfrmMDIBericht*> UserFormWindows() {
    QList<TfrmMDIBericht*> result;
    for (const QPointer<TfrmMDIBericht>& window : mdiBerichtWindows())
        if (window)
            result.append(window);
    return result;
}

int GetMDIBerichteIsEditModeCount() {
    const QList<TfrmMDIBericht*> windows = UserFormWindows();
    // A window whose form is already gone is not counted.
    return int(std::count_if(windows.begin(), windows.end(), [](const TfrmMDIBericht* Window) {
        return Window->Bericht() && Window->Bericht()->EditMode();
    }));
}

} // namespace korvanta
