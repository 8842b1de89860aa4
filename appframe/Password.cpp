/*
 * Builds the password dialog in code and keeps its accept action in step with what is typed. The
 * constructor creates the controls and connects the events; the mode and the other input fields
 * are read later, when OnShow runs formShow, so they must be set before then. From there each edit
 * change runs UpdateActions, which copies the first edit to ReturnPassword and decides whether
 * actTake is enabled. ReturnPassword is filled before that decision and survives a cancel, so only
 * the modal result tells whether the text was accepted.
 */
#include "Password.h"

#include "ActionUtils.h"
#include "FormManager.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "os/VirtualKey.h"
#include "widgets/CustomEdit.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

namespace korvanta {

namespace {

// The one-edit height is 58 pixels smaller; GroupBox1 is anchored to the bottom as well, so it
// shrinks with the window.
constexpr int PasswordHeightNew = 235;
constexpr int PasswordHeightOne = 177;

// The form owns the edit while the box is only its visual parent. Left 8 plus width 311 ends at
// 319, leaving 8 pixels of the 327-wide box, a margin the right anchor keeps.
TEdit* passwordEdit(TGroupBox& Box, const QString& Name, int Top, int TabOrder) {
    auto* edit = new TEdit(Box.Owner());
    edit->SetName(Name);
    edit->SetParent(&Box);
    edit->SetBounds(8, Top, 311, 24);
    edit->SetAnchors(
        vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop, vcl::TAnchorKind::akRight});
    edit->SetPasswordChar(QLatin1Char('*'));
    edit->SetTabOrder(TabOrder);
    edit->SetText({});
    return edit;
}

TLabel* passwordLabel(TGroupBox& Box, const QString& Name, int Top, const QString& Caption) {
    auto* label = new TLabel(Box.Owner());
    label->SetName(Name);
    label->SetParent(&Box);
    label->SetLeft(8);
    label->SetTop(Top);
    label->SetText(Caption);
    return label;
}

} // namespace

TfrmPassword::TfrmPassword(ComponentCore* Owner) : TForm(Owner) {
    SetName(QStringLiteral("frmPassword"));
    SetText(QStringLiteral("Passwort erforderlich"));
    SetBorderStyle(vcl::TFormBorderStyle::bsDialog);
    SetPosition(vcl::TPosition::poScreenCenter);
    Font()->SetName(QStringLiteral("Verdana"));
    Font()->SetHeight(-13);
    SetClientWidth(345);
    SetClientHeight(207);

    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName(QStringLiteral("GroupBox1"));
    GroupBox1->SetText({});
    GroupBox1->SetParent(this);
    GroupBox1->SetBounds(8, 8, 327, 139);
    GroupBox1->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                        vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});
    Label1 =
        passwordLabel(*GroupBox1, QStringLiteral("Label1"), 16, QStringLiteral("Bitte Passwort eingeben:"));
    Edit1 = passwordEdit(*GroupBox1, QStringLiteral("Edit1"), 36, 0);
    Label2 = passwordLabel(*GroupBox1, QStringLiteral("Label2"), 80, QStringLiteral("Passwort wiederholen:"));
    Edit2 = passwordEdit(*GroupBox1, QStringLiteral("Edit2"), 100, 1);

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    actCancel = ActionManager().CreateCancelAction(
        this, ActionList1, [this](QObject*) { SetModalResult(mrCancel); }, {}, false, -1);
    actTake = ActionManager().CreateTakeAction(
        this, ActionList1, [this](QObject*) { SetModalResult(mrOk); }, {}, false, -1);
    FormManager().CreateFormControlCenterGroupBox(this, {actCancel, actTake}, GroupBox1, nullptr, nullptr,
                                                  false);

    // Connected only once actTake exists, because UpdateActions dereferences it.
    const TNotifyEvent changed = [this](QObject*) { UpdateActions(); };
    Edit1->OnChange = changed;
    Edit2->OnChange = changed;
    const TKeyEvent keyDown = [this](QObject*, std::uint16_t& Key, vcl::TShiftState) { editKeyDown(Key); };
    Edit1->OnKeyDown = keyDown;
    Edit2->OnKeyDown = keyDown;
    OnShow = [this](QObject*) { formShow(); };
}

void TfrmPassword::formShow() {
    if (WritePassword) {
        Edit1->SetText(ExistPassword);
        Edit2->SetText(ExistPassword);
    }
    Label1->SetText(Description);
    const bool twice = PasswordMode == TPasswordMode::PasswordModeNew;
    Label2->SetVisible(twice);
    Edit2->SetVisible(twice);
    SetHeight(twice ? PasswordHeightNew : PasswordHeightOne);
    // Needed even when no text was written above, since the state also depends on the mode and the
    // verifier.
    UpdateActions();
}

void TfrmPassword::UpdateActions() {
    ReturnPassword = Edit1->Text();
    bool enabled = false;
    switch (PasswordMode) {
    case TPasswordMode::PasswordModeNew:
        // Two empty edits pass, as do two equal texts of 8 characters; 7 characters fail even when
        // both match.
        enabled = (ReturnPassword.size() >= MinPasswordLength || ReturnPassword.isEmpty()) &&
                  ReturnPassword == Edit2->Text();
        break;
    case TPasswordMode::PasswordModeExist:
        // Without a verifier the action stays disabled.
        enabled = Verifier && Verifier(ReturnPassword);
        break;
    case TPasswordMode::PasswordModeTry:
        enabled = ReturnPassword.size() >= MinPasswordLength;
        break;
    }
    actTake->SetEnabled(enabled);
}

void TfrmPassword::editKeyDown(std::uint16_t& Key) {
    if (Key != VK_RETURN)
        return;
    // Cleared even while actTake is disabled, so Return is consumed either way.
    Key = 0;
    if (actTake->Enabled())
        actTake->Execute();
}

} // namespace korvanta
