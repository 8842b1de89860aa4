/*
 * Gives the designer's tool windows their common frame, timing and lifetime. A resize restarts a
 * timer, whose tick leads to the height being fitted to the cool bar, and a flag keeps that
 * fitting from starting the timer again. The window's place goes through the file registry, read
 * at the first show and written when closing is asked. CreateCommonActions has to run before
 * FirstShow, because SetActions uses actClose, which is null until then.
 */
#include "designer/DesignerToolWindow.h"

#include "window/MDIBerichtFrm.h"

#include "ActionUtils.h"
#include "FileRegistry.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "ToolBarManagerUtils.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "runtime/WindowMessages.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "widgets/CoolBar.h"
#include "widgets/Panel.h"

namespace korvanta::userforms {

TDesignerToolWindow::TDesignerToolWindow(ComponentCore* AOwner, const QString& Name, int ClosedParam)
    : TForm(AOwner), m_ClosedParam(ClosedParam) {
    SetName(Name);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    TimerResize = new TTimer(this);
    TimerResize->SetName(QStringLiteral("TimerResize"));
    TimerResize->SetEnabled(false);
    ToolBarManager().CreateCoolbar(this, CoolBar);
    CoolBar->SetName(QStringLiteral("CoolBar"));
    CoolBar->SetShowHint(true);
    // Off and on again restarts the interval, so a drag ends in one tick. If the interval were 100
    // ms, resizes at 0, 40 and 80 ms would give a single tick at 180 ms.
    OnResize = [this](QObject*) {
        if (m_Fitting)
            return;
        TimerResize->SetEnabled(false);
        TimerResize->SetEnabled(true);
    };
    // The handler leaves the can-close flag as it came, so it never refuses the closing.
    OnCloseQuery = [this](QObject*, bool&) { formCloseQuery(); };
    OnClose = [](QObject*, vcl::TCloseAction& Action) { Action = vcl::TCloseAction::caFree; };
}

TDesignerToolWindow::~TDesignerToolWindow() {
    // The derived part of the window is already destroyed here, so no tick may reach a handler
    // that uses it.
    TimerResize->SetEnabled(false);
    ProtocolManager().SendMessageToMainThread(WM_TOOLWINDOWCLOSED, m_ClosedParam, 0);
}

void TDesignerToolWindow::CreateCommonActions() {
    TActionManager& manager = ActionManager();
    actF9 = manager.CreateAction(
        this, ActionList1, QStringLiteral("..."), QStringLiteral("..."), TextToShortCut(u"F9"), -1,
        [](QObject*) {
            if (TfrmMDIBericht* window = ActiveUserFormWindow())
                window->DoChangeEditMode();
        },
        nullptr, QStringLiteral("actF9"), false, false);
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { Close(); });
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
    SetPopupMenu(PopupMenu1);
}

void TDesignerToolWindow::SetActions() {
    actClose->SetEnabled(true);
}

void TDesignerToolWindow::FitToCoolBar() {
    if (ClientHeight() == CoolBar->Height())
        return;
    // The flag covers resizes reported while SetClientHeight runs; OnResize returns early on them.
    m_Fitting = true;
    SetClientHeight(CoolBar->Height());
    m_Fitting = false;
}

bool TDesignerToolWindow::FirstShow(const QRect& Bounds, int BorderSize) {
    // The old count is tested: the first show sees 0 and goes on, the second sees 1 and returns
    // false.
    if (FormShowCouner++ > 0)
        return false;
    try {
        TFileRegistry registry(this, true, true, QString(), BorderSize, false, true);
        if (!registry.WindowPosExist())
            SetBounds(Bounds.left(), Bounds.top(), Bounds.width(), Bounds.height());
    } catch (const std::exception& e) {
        // The section after the last colon drops the namespaces, so
        // korvanta::userforms::TDesignerToolWindow is reported as TDesignerToolWindow. A failed
        // restore is only reported: the actions are still set and the result is still true.
        Report(ptException, QString::fromLatin1(metaObject()->className()).section(u':', -1) +
                                QStringLiteral(".FormShow... ") + ExceptionMessage(e));
    }
    SetActions();
    return true;
}

void TDesignerToolWindow::formCloseQuery() {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        // Stored at the query, while the window still exists with its final bounds; the destructor
        // would be too late.
        TFileRegistry registry(this, true, false, QString(), -1, false, true);
        registry.SaveWindow();
    } catch (const std::exception& e) {
        // Closing goes on.
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

} // namespace korvanta::userforms
