/*
 * Edits one theme of the catalogue on a temporary copy and writes it back only on Take. The
 * constructor builds the shell with its actions, while FirstShown loads the copy and creates the
 * edit, because the caller sets the theme fields in between. Each change passes through
 * controlChange, which enables Take. That enabled state is also the dialog's only record of
 * unsaved changes, and Cancel reads it.
 */
#include "exchange/EditMedicalDataTypeThemeFrm.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "ValidationRule.h"
#include "core/ActionList.h"
#include "exchange/EditMedicalDataTypeFrm.h"
#include "widgets/GroupBox.h"

namespace korvanta {

namespace {

constexpr int EditMedicalDataTypeThemeWidth = 469;
constexpr int EditMedicalDataTypeThemeHeight = 284;

} // namespace

// tmpMedicalDataTypeTheme is an item of FTmpMedicalDataTypeThemes, so that collection must stay
// declared before the pointer in the class: members are initialised in declaration order.
TfrmEditMedicalDataTypeTheme::TfrmEditMedicalDataTypeTheme(ComponentCore* AOwner)
    : TForm(AOwner), tmpMedicalDataTypeTheme(FTmpMedicalDataTypeThemes.Add()) {
    const TEditDialogShell shell =
        BuildEditDialogShell(*this, QStringLiteral("frmEditMedicalDataTypeTheme"),
                             {EditMedicalDataTypeThemeWidth, EditMedicalDataTypeThemeHeight},
                             QStringLiteral(" Eigenschaften von Thema"), [this] { actCancelExecute(); },
                             [this] { actTakeExecute(); });
    GroupBoxMain = shell.GroupBoxMain;
    ActionList1 = shell.ActionList1;
    actCancel = shell.actCancel;
    actTake = shell.actTake;
    BottomBar = shell.BottomBar;
    PopupMenu1 = shell.PopupMenu1;
}

TfrmEditMedicalDataTypeTheme::~TfrmEditMedicalDataTypeTheme() = default;

void TfrmEditMedicalDataTypeTheme::FirstShown() {
    if (MedicalDataTypeTheme)
        tmpMedicalDataTypeTheme->Assign(MedicalDataTypeTheme);
    tmpMedicalDataTypeTheme->SetChanged(false);
    TFileRegistry registry(this, true, true);
    if (!registry.WindowPosExist()) {
        SetWidth(EditMedicalDataTypeThemeWidth);
        SetHeight(EditMedicalDataTypeThemeHeight);
        FormManager().CenterFormFromScreen(this, 0, 0);
    }
    PanelMain = new TDynRoundPanel(this, 10, 20, -10, -10, true, true, DynOutColor, DynInColor, DynCornerSize,
                                   DynBorderSize, {}, nullptr, GroupBoxMain);
    // The edit takes its starting text from the temporary theme, so it is created after the Assign
    // above.
    EditThemeName = AddDynEdit(
        this, 16, 8, 200, false, QStringLiteral("Bezeichnung:"),
        tmpMedicalDataTypeTheme->ThemeName().toQString(), tmpMedicalDataTypeTheme,
        QStringLiteral("ThemeName"), PanelMain, [this](QObject* Sender) { controlChange(Sender); }, 0,
        vcl::TAlignment::taLeftJustify);
    EditThemeName->ValidationRule->Initialisize(ValidationTypeNormalEdit, 3, AnsiString(), false, 0, 0, 0, 0,
                                                false, false, EditThemeName);
    FormManager().SetDefaultFormDesign(this);
    renewCaption();
    // Comes last, so that nothing done while the controls were built counts as a change by the
    // user.
    actTake->SetEnabled(false);
}

void TfrmEditMedicalDataTypeTheme::controlChange(QObject* Sender) {
    actTake->SetEnabled(true);
    DynHelper().OnControlsChange(Sender);
    // The caption reads the temporary theme and not the edit, so it is renewed after the helper
    // has handled the change.
    renewCaption();
}

void TfrmEditMedicalDataTypeTheme::renewCaption() {
    SetText(QStringLiteral("Thema ") + tmpMedicalDataTypeTheme->ThemeName().toQString());
}

void TfrmEditMedicalDataTypeTheme::actTakeExecute() {
    // When this reports true, the command ends here: nothing is copied and the dialog stays open.
    if (CancelTvEditing(this))
        return;
    if (MedicalDataTypeTheme) {
        // Only the name: copying the whole theme would replace its child themes, which the
        // catalogue window's trees still point to.
        MedicalDataTypeTheme->SetThemeName(tmpMedicalDataTypeTheme->ThemeName());
        MedicalDataTypeTheme->Change();
    } else if (MedicalDataTypeThemes) {
        // The new theme joins the list only now, so a cancelled dialog leaves no empty entry
        // behind.
        TMedicalDataTypeTheme* theme = MedicalDataTypeThemes->Add();
        theme->Assign(tmpMedicalDataTypeTheme);
        theme->Change();
    }
    SetModalResult(mrOk);
}

void TfrmEditMedicalDataTypeTheme::actCancelExecute() {
    if (CancelTvEditing(this))
        return;
    // Passes Take's enabled state as the sign of a change, and actTakeExecute as the way to save.
    DialogManager().CancelEditForm(*this, actTake->Enabled(), [this] { actTakeExecute(); });
}

} // namespace korvanta
