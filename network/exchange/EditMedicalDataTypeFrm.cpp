/*
 * Edits one medical data type on a private copy and builds the dialog frame it stands in. The
 * constructor only sets up the frame, because the caller assigns MedicalDataType afterwards;
 * FirstShown then fills the copy, restores or centres the window and builds the controls from the
 * copy's values. Each change of an editable control passes through controlChange, which enables
 * Take. Take writes the copy to its target, while Cancel uses Take's enabled state to tell whether
 * there is something to save. BuildEditDialogShell knows nothing of data types and reaches its
 * dialog only through the two callbacks.
 */
#include "exchange/EditMedicalDataTypeFrm.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "forms/FormScaling.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "ValidationManager.h"
#include "ValidationRule.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "text/StringUtils.h"
#include "widgets/GroupBox.h"

#include <utility>

namespace korvanta {

namespace {

constexpr int EditMedicalDataTypeWidth = 564;
constexpr int EditMedicalDataTypeHeight = 675;
constexpr int EditMedicalDataTypeLeft = 16;
// Step between the columns of a row: with the left edge at 16 they start at 16, 132 and 248, so
// fields 100 wide stand 16 apart.
constexpr int EditMedicalDataTypeColumn = 116;
constexpr int EditMedicalDataTypeDescriptionHeight = 70;

} // namespace

// FTmpMedicalDataTypes must stay declared before tmpMedicalDataType in the class: members are
// initialised in declaration order, and the copy is created by that list. The callbacks capture
// this and run only on a user's action, so they may name actions that are not yet assigned here.
TfrmEditMedicalDataType::TfrmEditMedicalDataType(ComponentCore* AOwner)
    : TForm(AOwner), tmpMedicalDataType(FTmpMedicalDataTypes.Add()) {
    const TEditDialogShell shell = BuildEditDialogShell(
        *this, QStringLiteral("frmEditMedicalDataType"), {EditMedicalDataTypeWidth, EditMedicalDataTypeHeight},
        QStringLiteral(" Eigenschaften von Datentyp"), [this] { actCancelExecute(); }, [this] { actTakeExecute(); });
    GroupBoxMain = shell.GroupBoxMain;
    ActionList1 = shell.ActionList1;
    actCancel = shell.actCancel;
    actTake = shell.actTake;
    BottomBar = shell.BottomBar;
    PopupMenu1 = shell.PopupMenu1;
}

TfrmEditMedicalDataType::~TfrmEditMedicalDataType() = default;

// Everything created here gets Form as its owner; the returned struct only carries the pointers.
// The order matters: the menu and the bottom bar both take the actions, and the bar also needs the
// group box.
TEditDialogShell BuildEditDialogShell(TForm& Form, const QString& Name, QSize Size, const QString& Caption,
                                      std::function<void()> Cancel, std::function<void()> Take) {
    TEditDialogShell shell{};
    Form.SetName(Name);
    // Asks for the system menu and the close button only, so the dialog has no minimise or
    // maximise button.
    Form.setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Form.SetWidth(Size.width());
    Form.SetHeight(Size.height());

    shell.GroupBoxMain = new TGroupBox(&Form);
    shell.GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    shell.GroupBoxMain->SetParent(&Form);
    shell.GroupBoxMain->SetText(Caption);

    shell.ActionList1 = new TActionList(&Form);
    shell.ActionList1->SetName(QStringLiteral("ActionList1"));
    shell.ActionList1->SetImages(ImageList16x16());
    // The wrapper drops the sender, which the dialogs' callbacks do not take. The callback is
    // moved into the action's handler and is empty here afterwards.
    shell.actCancel = ActionManager().CreateCancelAction(
        &Form, shell.ActionList1, [Cancel = std::move(Cancel)](QObject*) { Cancel(); }, {}, true, -1);
    shell.actTake = ActionManager().CreateTakeAction(
        &Form, shell.ActionList1, [Take = std::move(Take)](QObject*) { Take(); }, {}, true, -1);

    auto* menu = new TPopupMenu(&Form);
    menu->SetName(QStringLiteral("PopupMenu1"));
    menu->SetImages(ImageList16x16());
    // Captures the pointers by value because shell is a local that is gone when the menu opens.
    // Clearing first keeps the three entries from piling up with each opening.
    menu->OnPopup = [form = &Form, menu, actCancel = shell.actCancel, actTake = shell.actTake](QObject*) {
        MenuManager().ClearPopupMenuItems(form, menu, true);
        MenuManager().CreatePopupMenuItem(form, menu, nullptr, nullptr, QStringLiteral("-"));
        MenuManager().CreatePopupMenuItem(form, menu, nullptr, actCancel, {});
        MenuManager().CreatePopupMenuItem(form, menu, nullptr, actTake, {});
    };
    Form.SetPopupMenu(menu);
    shell.PopupMenu1 = menu;

    shell.BottomBar = FormManager().CreateFormControlCenterGroupBox(&Form, {shell.actCancel, shell.actTake},
                                                                    shell.GroupBoxMain, nullptr, nullptr, false);
    // Tied to all four sides, the group box takes up the change when the window is resized.
    shell.GroupBoxMain->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                                   vcl::TAnchorKind::akBottom);
    FormManager().SetDefaultFormDesign(&Form);
    // This occupies the form's OnClose: a dialog that assigns its own handler later replaces it
    // and must save the window's place itself.
    Form.OnClose = [form = &Form](QObject*, vcl::TCloseAction&) {
        try {
            TFileRegistry registry(form, true, false);
            registry.SaveWindow();
        } catch (const std::exception&) {
            // The dialog's place is a convenience; a store that cannot be written changes nothing.
        }
    };
    return shell;
}

// The order is binding: the controls take their starting values from the copy, so it has to be
// filled before buildControls, and the caption reads its name.
void TfrmEditMedicalDataType::FirstShown() {
    // Without a MedicalDataType the copy keeps the values of a freshly added item, which the
    // controls then show.
    if (MedicalDataType)
        tmpMedicalDataType->Assign(MedicalDataType);
    // The copy starts as unchanged, whatever filling it did to its flag.
    tmpMedicalDataType->SetChanged(false);
    TFileRegistry registry(this, true, true);
    // The designed size and the centring apply only while no place has been saved for this window.
    if (!registry.WindowPosExist()) {
        SetWidth(EditMedicalDataTypeWidth);
        SetHeight(EditMedicalDataTypeHeight);
        FormManager().CenterFormFromScreen(this, 0, 0);
    }
    buildControls();
    renewCaption();
    // Comes last because controlChange enables Take: a change event raised while the controls are
    // built must not count as the user's edit.
    actTake->SetEnabled(false);
}

// Lays the rows out from top to bottom with y as the running top edge. Each bound control gets the
// copy and a property name, the pair through which its value belongs to the data type; a misspelt
// name would not be caught by the compiler.
void TfrmEditMedicalDataType::buildControls() {
    PanelMain = new TDynRoundPanel(this, 10, 20, -10, -10, true, true, DynOutColor, DynInColor, DynCornerSize,
                                   DynBorderSize, {}, nullptr, GroupBoxMain);
    TMedicalDataType* item = tmpMedicalDataType;
    const TNotifyEvent onChange = [this](QObject* Sender) { controlChange(Sender); };
    const int left = EditMedicalDataTypeLeft;
    const int column2 = left + EditMedicalDataTypeColumn;
    const int column3 = left + 2 * EditMedicalDataTypeColumn;
    // A negative width also sets the flag behind it: the object id passes -left, here -16, and
    // gets true, the name passes 200 and gets false. An empty property name leaves out the change
    // handler, so such an edit cannot enable Take.
    const auto edit = [&](int X, int Y, int Width, const QString& Caption, const AnsiString& Value,
                          const QString& PropName) {
        return AddDynEdit(this, X, Y, Width, Width < 0, Caption, Value.toQString(), item, PropName, PanelMain,
                          PropName.isEmpty() ? TNotifyEvent() : onChange, 0, vcl::TAlignment::taLeftJustify);
    };
    // Passes no property name, since these texts are for display only; relations and themes are
    // lists joined with commas for the purpose.
    const auto readOnlyEdit = [&](int Y, const QString& Caption, const QString& Value) {
        TDynEdit* result = edit(left, Y, -left, Caption, AnsiString(Value), {});
        result->SetReadOnly(true);
        return result;
    };
    // The list in the same row has its caption above it, so the check box is moved down by the
    // label's offset and 4 more to stand beside the field.
    const auto checkBox = [&](int X, int Y, const QString& Caption, bool Checked, const QString& PropName) {
        // Held at the left like the lists beside them: without anchors a check box floats with the
        // window's width and slides into its list when the window narrows.
        return new TDynCheckBox(this, X, Y + DynLabelOffset + 4, 200, Caption, Checked, item, PropName,
                                PanelMain, onChange, vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop);
    };

    int y = 8;
    EditName = edit(left, y, 200, QStringLiteral("Bezeichnung:"), item->Name(), QStringLiteral("Name"));
    // Starts at 232, 16 to the right of the name, which ends at 216. It has no change handler and
    // is disabled, so the creation date is shown but cannot be edited.
    EditCreated = AddDynDateTimePicker(this, left + 216, y, 120, QStringLiteral("Erstellt am:"), 0, 2958465,
                                       item->Created(), item, QStringLiteral("Created"), PanelMain, nullptr,
                                       vcl::TDateTimeKind::dtkDate);
    EditCreated->SetEnabled(false);
    y += DynRowHeight;
    EditDescription =
        AddDynRichEdit(this, left, y, -left, EditMedicalDataTypeDescriptionHeight,
                       vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight, true,
                       QStringLiteral("Beschreibung:"), item->Description().toQString(), item,
                       QStringLiteral("Description"), PanelMain, onChange, 0);
    // The description is taller than a normal row, so the step is made up of its label, its 70
    // pixels and the gap instead of DynRowHeight.
    y += DynLabelOffset + EditMedicalDataTypeDescriptionHeight + DynGapY;
    EditObjectID =
        edit(left, y, -left, QStringLiteral("Objekt-ID:"), item->ObjectID(), QStringLiteral("ObjectID"));
    y += DynRowHeight;
    EditID = readOnlyEdit(y, QStringLiteral("Interne ID:"), item->ID().toQString());
    y += DynRowHeight;
    EditMinValue =
        edit(left, y, 100, QStringLiteral("Kleinster Wert:"), item->MinValue(), QStringLiteral("MinValue"));
    EditMaxValue =
        edit(column2, y, 100, QStringLiteral("Größter Wert:"), item->MaxValue(), QStringLiteral("MaxValue"));
    EditNormValue =
        edit(column3, y, 100, QStringLiteral("Normalwert:"), item->NormValue(), QStringLiteral("NormValue"));
    y += DynRowHeight;
    EditMinChars =
        AddDynSpinEdit(this, left, y, 100, QStringLiteral("Zeichen min.:"), 0, 1000000, item->MinChars(),
                       item, QStringLiteral("MinChars"), PanelMain, onChange, {});
    EditMaxChars =
        AddDynSpinEdit(this, column2, y, 100, QStringLiteral("Zeichen max:"), 0, 1000000, item->MaxChars(),
                       item, QStringLiteral("MaxChars"), PanelMain, onChange, {});
    y += DynRowHeight;
    // The list holds texts, so the enum value is converted with DataKindToText, which has to give
    // one of the texts of DataKindItemsText. The trim mode below works the same way.
    ComboDataKind = AddDynIndexComboBox(this, left, y, 180, false, QStringLiteral("Datentyp:"),
                                        DataKindItemsText(), DataKindToText(item->DataKind()), item,
                                        QStringLiteral("DataKind"), PanelMain, onChange);
    CheckMandatoryField = checkBox(left + 200, y, QStringLiteral("Pflichtfeld"), item->MandatoryField(),
                                   QStringLiteral("MandatoryField"));
    y += DynRowHeight;
    ComboTrimMode = AddDynIndexComboBox(this, left, y, 180, false, QStringLiteral("Trimmung:"),
                                        TrimModeItemsText(), TrimModeToText(item->TrimMode()), item,
                                        QStringLiteral("TrimMode"), PanelMain, onChange);
    CheckFirstCharUpperCase = checkBox(left + 200, y, QStringLiteral("Erstes Zeichen groß"),
                                       item->FirstCharUpperCase(), QStringLiteral("FirstCharUpperCase"));
    y += DynRowHeight;
    EditSearchItems = edit(left, y, -left, QStringLiteral("Suchbegriffe:"), item->SearchItems(),
                           QStringLiteral("SearchItems"));
    y += DynRowHeight;
    EditRelations = readOnlyEdit(y, QStringLiteral("Steht in Beziehungen zu:"),
                                 item->DisplayRelations(QStringLiteral(",")));
    y += DynRowHeight;
    EditThemes = readOnlyEdit(y, QStringLiteral("Themen:"), item->DisplayThemes(QStringLiteral(",")));

    // The rules belong to the edits and can be set only once these exist. The name gets the normal
    // edit rule, the object id a rule of its own type.
    EditName->ValidationRule->Initialisize(ValidationTypeNormalEdit, 3, AnsiString(), false, 0, 0, 0, 0,
                                           false, false, EditName);
    EditObjectID->ValidationRule->Initialisize(ValidationTypeObjectID, -1, AnsiString(), false, 0, 0, 0, 0,
                                               false, false, EditObjectID);
    // The shell's call ran in the constructor, before these controls existed, so the design is
    // applied again. The function passed below gives the missing height: a last row at 540 with
    // height 24 in a panel of 550 gives 540 + 24 + 8 - 550 = 22.
    FormManager().SetDefaultFormDesign(this);
    // The rows stand in designed pixels while the edits are as high as the running style makes
    // them: the window makes room for the last row once it is scaled (and keeps it).
    GrowFormToShow(*this, [this] { return EditThemes->Top() + EditThemes->Height() + 8 - PanelMain->ClientHeight(); });
}

// Shared handler of all editable controls. Take stays enabled even when the user types the old
// value back, as nothing is compared.
void TfrmEditMedicalDataType::controlChange(QObject* Sender) {
    actTake->SetEnabled(true);
    // Must run before the branches below: both read the copy, not the control, and need the
    // changed value there.
    DynHelper().OnControlsChange(Sender);
    if (Sender == EditName)
        renewCaption();
    else if (Sender == EditObjectID)
        checkObjectIDInUse();
}

void TfrmEditMedicalDataType::checkObjectIDInUse() {
    // The rule's own mark wins: a malformed id is its error, not a duplicate.
    if (ValidationManager().FindErrorBox(EditObjectID, false))
        return;
    // The copy's own ID goes along so that the data type being edited is not counted as a user of
    // its own object id.
    const int others =
        MedicalDataTypeCatalog().CountOfObjectIDs(tmpMedicalDataType->ObjectID(), tmpMedicalDataType->ID());
    if (others > 0)
        ValidationManager().CreateErrorBox(
            EditObjectID,
            QStringLiteral("Diese Objekt-ID wird schon von %1 Datentyp(en) verwendet!").arg(others));
}

// Reads the copy, so the title follows the typing before anything is taken.
void TfrmEditMedicalDataType::renewCaption() {
    SetText(QStringLiteral("Datentyp ") + tmpMedicalDataType->Name().toQString());
}

// Shared by the Take action and by the cancel question's save path. When CancelTvEditing returns
// true, the call ends there and the dialog stays open with nothing written.
void TfrmEditMedicalDataType::actTakeExecute() {
    if (CancelTvEditing(this))
        return;
    // A new data type enters the catalogue only at this point, so a cancelled dialog leaves no
    // empty entry behind.
    TMedicalDataType* target =
        MedicalDataType ? MedicalDataType : MedicalDataTypeCatalog().MedicalDataTypes()->Add();
    target->Assign(tmpMedicalDataType);
    // Called on the target, not the copy, and only after Assign, so whatever reacts to the change
    // finds the new values.
    target->Change();
    SetModalResult(mrOk);
}

void TfrmEditMedicalDataType::actCancelExecute() {
    if (CancelTvEditing(this))
        return;
    // Take's enabled state doubles as the mark for unsaved changes, so enabling it for another
    // reason would also bring up the question. Saving from there runs actTakeExecute and thus
    // takes the same path as the button.
    DialogManager().CancelEditForm(*this, actTake->Enabled(), [this] { actTakeExecute(); });
}

} // namespace korvanta
