/*
 * Builds a tool window whose buttons align or equalise the selected controls of the active
 * user-form window. One table drives it: createActions turns its rows into actions, and
 * fillButtons turns the actions into buttons on the first show. A click comes back through
 * actDoAusrichtenExecute, which finds the action's place in the list and sends the command of the
 * same table row to the window. The list and the table must therefore keep the same order and
 * length.
 */
#include "designer/AusrichtenFrm.h"

#include "window/MDIBerichtFrm.h"

#include "ActionUtils.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "ProgramImageList.h"
#include "WordLists.h"
#include "core/Timer.h"
#include "menus/ActionLink.h"
#include "widgets/CoolBar.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"

namespace korvanta::userforms {

namespace {

// Set by the constructor and cleared by the destructor; being weak, it also reads as null once the
// window is gone.
QPointer<TfrmAusrichten> gFrmAusrichten;

constexpr int AusrichtenButtonSize = 18;

// One row per button. The image index is held by address, so its value is read when createActions
// runs and not when the table is set up.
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

TfrmAusrichten::TfrmAusrichten(ComponentCore* AOwner)
    : TDesignerToolWindow(AOwner, QStringLiteral("frmAusrichten"), AusrichtenClosedParam) {
    gFrmAusrichten = this;
    SetText(QStringLiteral("Ausrichten"));
    TimerResize->SetOnTimer([this](QObject*) { TimerResizeTimer(); });
    createActions();
    createToolBar();
    TranslateForm();
    // The buttons are made only when FirstShow returns true, so that showing the window again does
    // not add a second set to the bar.
    OnShow = [this](QObject*) {
        if (FirstShow(QRect(0, 560, 200, 72), -1))
            fillButtons();
    };
}

TfrmAusrichten::~TfrmAusrichten() {
    // A newer window may have registered itself meanwhile; its entry must stay.
    if (gFrmAusrichten == this)
        gFrmAusrichten = nullptr;
}

void TfrmAusrichten::createActions() {
    TActionManager& manager = ActionManager();
    for (const TAusrichtenAction& entry : AusrichtenActions) {
        const QString text = Gw(LibraryLanguages(), entry.Word);
        // Actions are appended in table order, because actDoAusrichtenExecute uses the position as
        // the key to the table.
        AlignActions << manager.CreateAction(
            this, ActionList1, text, text, 0, *entry.ImageIndex,
            [this](QObject* Sender) { actDoAusrichtenExecute(Sender); }, nullptr,
            QString::fromLatin1(entry.Name), false, false);
    }
    CreateCommonActions();
}

void TfrmAusrichten::createToolBar() {
    ToolBar = new TToolBar(this);
    ToolBar->SetName(QStringLiteral("ToolBar"));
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
    // The sender's position selects the command: the third action has i = 2 and so sends oaTop. A
    // sender that is not in the list sends nothing.
    for (int i = 0; i < AlignActions.size(); ++i)
        if (AlignActions.at(i) == Sender) {
            window->DoAusrichten2Execute(AusrichtenActions[i].Command);
            return;
        }
}

void TfrmAusrichten::fillButtons() {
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

void TfrmAusrichten::TimerResizeTimer() {
    // Switched off first, so that each start of the timer leads to a single fit.
    TimerResize->SetEnabled(false);
    FitToCoolBar();
}

void TfrmAusrichten::TranslateForm() {
    SetText(Gw(LibraryLanguages(), 225));
}

} // namespace korvanta::userforms
