/*
 * Builds and runs a modal text editor whose result is the modal result plus whatever RichEdit then
 * holds. The constructor creates the controls and actions, FirstShown restores the stored settings
 * and disables Take, and the first change after that enables it again. Callers fill RichEdit
 * before ShowModal, so their own text does not count as an edit. Closing writes the window and
 * bottom bar settings back.
 */
#include "designer/ShowText.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/PopupMenu.h"
#include "drawing/CustomImageList.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "widgets/GroupBox.h"
#include "widgets/Memo.h"

namespace korvanta::userforms {

TfrmShowText::TfrmShowText(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmShowText"));
    SetText(QStringLiteral("Text bearbeiten..."));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientWidth(580);
    SetClientHeight(393);
    Font()->SetName(QStringLiteral("Verdana"));

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    SetPopupMenu(PopupMenu1);

    RichEdit = new TMemo(this);
    RichEdit->SetName(QStringLiteral("RichEdit"));
    RichEdit->SetParent(this);
    RichEdit->Font()->SetName(QStringLiteral("Verdana"));
    RichEdit->SetScrollBars(vcl::TScrollStyle::ssBoth);
    RichEdit->SetWordWrap(false);
    RichEdit->SetWantTabs(true);
    RichEdit->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                       vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});
    // Filling the memo from code may also fire this, which does no harm before showing because
    // FirstShown resets Take afterwards.
    RichEdit->OnChange = [this](QObject*) { RichEditChange(); };

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    // Both actions end ShowModal merely by setting the modal result. The text is not copied
    // anywhere, so the caller has to read RichEdit while the dialog still exists.
    actCancel = ActionManager().CreateCancelAction(
        this, ActionList1, [this](QObject*) { SetModalResult(mrCancel); }, {}, true, -1);
    actTake = ActionManager().CreateTakeAction(
        this, ActionList1, [this](QObject*) { SetModalResult(mrOk); }, {}, true, -1);
    for (TActionEx* action : {actCancel, actTake})
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, action, QString());
    FormManager().SetDefaultFormDesign(this);
    OnCloseQuery = [this](QObject*, bool&) { formCloseQuery(); };
}

TfrmShowText::~TfrmShowText() = default;

// The dialog lives on the stack and has no owner, so it is gone when this returns. The modal
// result is dropped, and edits made in it are lost.
void TfrmShowText::Show(const AnsiString& Text) {
    TfrmShowText dialog;
    dialog.RichEdit->Lines()->SetText(Text.toQString());
    dialog.ShowModal();
}

void TfrmShowText::FirstShown() {
    try {
        TFileRegistry registry(this, true, true);
        registry.ReadBottomBarActions(this);
        if (!registry.WindowPosExist())
            FormManager().CenterFormFromScreen(this, 0, 0);
    } catch (const std::exception& e) {
        // The defaults stay: the place and the buttons are a convenience.
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
    // This comes after ReadBottomBarActions, so the bar is built from the restored buttons, or
    // from the defaults if reading failed.
    RebuildBottomBar(false);
    // Only a changed text can be taken.
    actTake->SetEnabled(false);
    RichEdit->setFocus(Qt::OtherFocusReason);
}

// The present bar is handed in and the returned one kept, so this can run repeatedly. The bar's
// menu calls back here with its own choice about the default buttons.
void TfrmShowText::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, RichEdit, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

void TfrmShowText::RichEditChange() {
    actTake->SetEnabled(true);
}

// The caller's flag for refusing to close is not passed on, so this can save settings but cannot
// hold the window open.
void TfrmShowText::formCloseQuery() {
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.WriteBottomBarActions(this);
    } catch (const std::exception& e) {
        // Closing goes on.
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

} // namespace korvanta::userforms
