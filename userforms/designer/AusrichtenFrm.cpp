#include "designer/AusrichtenFrm.h"

#include "MDIBerichtFrm.h"

#include "ActionUtils.h"
#include "FileRegistry.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "ToolBarManagerUtils.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "menus/ActionLink.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "runtime/WindowMessages.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "widgets/CoolBar.h"
#include "widgets/Panel.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"

namespace korvanta::userforms {

namespace {

QPointer<TfrmAusrichten> gFrmAusrichten;

constexpr int AusrichtenButtonSize = 18;

struct TAusrichtenAction {
    const char* Name;
    int Word; // Library: caption and hint
    TObjAusrichten Command;
    const int* ImageIndex;
};

// In the order of the buttons.
const TAusrichtenAction AusrichtenActions[] = {
    {"actLinksbuendigAusrichten", 3, oaLeft, &ImageIndexLeft},
    {"actRechtsbuendigAusrichten", 5, oaRight, &ImageIndexRight},
    {"actKopfbuendigAusrichten", 6, oaTop, &ImageIndexHead},
    {"actFussbuendigAusrichten", 7, oaBottom, &ImageIndexFeed},
    {"actHorizontalAusrichten", 1042, oaHorizontal, &ImageIndexHori},
    {"actVertikalAusrichten", 1044, oaVertikal, &ImageIndexVerti},
    {"actGleicheBreiteVomGroesstenAusrichten", 1047, oaBreiteVomGroessten, &ImageIndexWidthMax},
    {"actGleicheBreiteVomKleinstenAusrichten", 1046, oaBreiteVomKleinsten, &ImageIndexWidthMin},
    {"actGleicheHoeheVomGroesstenAusrichten", 1049, oaHoeheVomGroessten, &ImageIndexHeightMa},
    {"actGleicheHoeheVomKleinstenAusrichten", 1048, oaHoeheVomKleinsten, &ImageIndexHeightMi},
};

} // namespace

TfrmAusrichten* frmAusrichten() {
    return gFrmAusrichten.data();
}

TfrmAusrichten::TfrmAusrichten(ComponentCore* AOwner) : TForm(AOwner) {
    gFrmAusrichten = this;
    SetName(QStringLiteral("frmAusrichten"));
    SetText(QStringLiteral("Ausrichten"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    TimerResize = new TTimer(this);
    TimerResize->SetName(QStringLiteral("TimerResize"));
    TimerResize->SetEnabled(false);
    TimerResize->SetOnTimer([this](QObject*) { TimerResizeTimer(); });
    createActions();
    PopupMenu1->SetImages(ImageList16x16());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
    SetPopupMenu(PopupMenu1);
    createBars();
    TranslateForm();
    OnShow = [this](QObject*) { formShow(); };
    OnResize = [this](QObject*) {
        if (m_Fitting)
            return;
        TimerResize->SetEnabled(false);
        TimerResize->SetEnabled(true);
    };
    OnCloseQuery = [this](QObject*, bool& CanClose) { formCloseQuery(CanClose); };
    OnClose = [](QObject*, vcl::TCloseAction& Action) { Action = vcl::TCloseAction::caFree; };
}

TfrmAusrichten::~TfrmAusrichten() {
    TimerResize->SetEnabled(false);
    if (gFrmAusrichten == this)
        gFrmAusrichten = nullptr;
    ProtocolManager().SendMessageToMainThread(WM_TOOLWINDOWCLOSED, AusrichtenClosedParam, 0);
}

void TfrmAusrichten::createActions() {
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    for (const TAusrichtenAction& entry : AusrichtenActions) {
        const QString text = Gw(LibraryLanguages(), entry.Word);
        AlignActions << manager.CreateAction(this, ActionList1, text, text, 0, *entry.ImageIndex,
                                             [this](QObject* Sender) { actDoAusrichtenExecute(Sender); },
                                             nullptr, QString::fromLatin1(entry.Name), false, false);
    }
    actF9 = manager.CreateAction(this, ActionList1, QStringLiteral("..."), QStringLiteral("..."),
                                 TextToShortCut(u"F9"), -1,
                                 [](QObject*) {
                                     if (TfrmMDIBericht* window = ActiveUserFormWindow())
                                         window->DoChangeEditMode();
                                 },
                                 nullptr, QStringLiteral("actF9"), false, false);
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { Close(); });
}

void TfrmAusrichten::createBars() {
    ToolBarManager().CreateCoolbar(this, CoolBar);
    CoolBar->SetName(QStringLiteral("CoolBar"));
    CoolBar->SetAlign(vcl::TAlign::alTop);
    ToolBar = new TToolBar(this);
    ToolBar->SetName(QStringLiteral("ToolBar"));
    ToolBar->SetAlign(vcl::TAlign::alTop);
    ToolBar->SetAutoSize(true);
    ToolBar->SetTransparent(true);
    ToolBar->SetFlat(true);
    ToolBar->SetShowCaptions(false);
    ToolBar->SetButtonHeight(AusrichtenButtonSize);
    ToolBar->SetButtonWidth(AusrichtenButtonSize);
    ToolBar->SetParentColor(true);
    ToolBar->SetEdgeBorders({});
    ToolBar->SetEdgeInner(vcl::TEdgeStyle::esNone);
    ToolBar->SetEdgeOuter(vcl::TEdgeStyle::esNone);
    ToolBar->SetShowHint(true);
    ToolBar->SetImages(ImageList16x16());
    ToolBar->SetWrapable(true);
    ToolBar->SetPopupMenu(PopupMenu1);
    ToolBar->SetParent(CoolBar);
}

void TfrmAusrichten::actDoAusrichtenExecute(QObject* Sender) {
    TfrmMDIBericht* window = ActiveUserFormWindow();
    if (!window)
        return;
    for (int i = 0; i < AlignActions.size(); ++i)
        if (AlignActions.at(i) == Sender) {
            window->DoAusrichten2Execute(AusrichtenActions[i].Command);
            return;
        }
}

void TfrmAusrichten::formShow() {
    if (FormShowCouner++ > 0)
        return;
    try {
        TFileRegistry registry(this, true, true);
        if (!registry.WindowPosExist())
            SetBounds(0, 560, 200, 72);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TfrmAusrichten.FormShow... ") + ExceptionMessage(e));
    }
    SetActions();
    for (TActionEx* action : std::as_const(AlignActions)) {
        auto* button = new TToolButton(this);
        // Far right: the bar puts a new button after the ones it holds.
        button->SetBounds(10000, 0, AusrichtenButtonSize, AusrichtenButtonSize);
        button->SetParent(ToolBar);
        button->SetShowHint(true);
        SetButtonAction(*button, action);
        button->SetImageIndex(action->ImageIndex());
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->SetEnabled(true);
    }
}

void TfrmAusrichten::formCloseQuery(bool&) {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
    } catch (const std::exception& e) {
        // Closing goes on.
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

void TfrmAusrichten::TimerResizeTimer() {
    TimerResize->SetEnabled(false);
    if (ClientHeight() != CoolBar->Height()) {
        // The window's own change of size is no resize to fit after.
        m_Fitting = true;
        SetClientHeight(CoolBar->Height());
        m_Fitting = false;
    }
}

void TfrmAusrichten::SetActions() {
    actClose->SetEnabled(true);
}

void TfrmAusrichten::TranslateForm() {
    SetText(Gw(LibraryLanguages(), 225));
}

} // namespace korvanta::userforms
