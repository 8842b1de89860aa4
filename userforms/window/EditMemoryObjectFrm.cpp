/*
 * Builds a modal edit dialog in code, tracks whether anything was changed and decides how the
 * dialog ends. The constructor places the controls, fills the picture chooser and then attaches
 * the change handlers; FirstShown finishes the layout and switches actTake off. From then on the
 * enabled state of actTake is the record of unsaved changes: the change handlers set it and Cancel
 * reads it. Take, and a Cancel answered with saving, both run actTakeExecute, so the same name
 * check guards both. The close query stores the window's place whatever the result was.
 */
#include "window/EditMemoryObjectFrm.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TvComboEdit.h"
#include "ValidationManager.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "designer/EditorCellCombos.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "widgets/CustomEdit.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Memo.h"

namespace korvanta {

namespace {

constexpr int MemoryDialogWidth = 474;
constexpr int MemoryDialogHeight = 505;
// Controls keep this distance from the group box's edges.
constexpr int MemoryDialogBorder = 12;
// Derived from the group box: its width of 452 less the border of 12 on each side gives 428.
constexpr int MemoryDialogEditWidth = 428;
constexpr int MemoryDialogChooserWidth = 160;

// The form is the owner of the control and the box its visual parent, so Bounds count from the
// box's corner. Callers write the rectangle as left, top, width, height, the order of QRect's
// four-number constructor, so width() gives back exactly the number written.
template <class T> T* memoryDialogPlace(TForm& Form, TGroupBox& Box, const char* Name, QRect Bounds) {
    auto* control = new T(&Form);
    control->SetName(QLatin1String(Name));
    control->SetParent(&Box);
    control->SetBounds(Bounds.left(), Bounds.top(), Bounds.width(), Bounds.height());
    return control;
}

TLabel* memoryDialogLabel(TForm& Form, TGroupBox& Box, const char* Name, const QString& Caption, int Top) {
    auto* label =
        memoryDialogPlace<TLabel>(Form, Box, Name, {MemoryDialogBorder, Top, MemoryDialogEditWidth, 16});
    label->SetText(Caption);
    return label;
}

} // namespace

TfrmEditMemoryObject::TfrmEditMemoryObject(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmEditMemoryObject"));
    SetText(QStringLiteral("Memory-Objekt"));
    // This call replaces the whole set of window flags, so a button not listed here, such as
    // minimise, is not requested.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientWidth(MemoryDialogWidth);
    SetClientHeight(MemoryDialogHeight);

    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    // The box ends at 16 + 439 = 455 of 505 pixels, which leaves 50 below it for the button bar.
    GroupBoxMain->SetBounds(16, 16, 452, 439);
    GroupBoxMain->SetText(QStringLiteral(" Eigenschaften von Memory-Objekt "));

    TGroupBox& box = *GroupBoxMain;
    using vcl::TAnchorKind;
    LabelVerbindung = memoryDialogLabel(*this, box, "LabelVerbindung", QStringLiteral("Name:"), 24);
    EditName =
        memoryDialogPlace<TEdit>(*this, box, "EditName", {MemoryDialogBorder, 42, MemoryDialogEditWidth, 21});
    EditName->SetAnchors(TAnchorKind::akLeft | TAnchorKind::akTop | TAnchorKind::akRight);
    LabelCreated = memoryDialogLabel(*this, box, "LabelCreated", QStringLiteral("Erstellt am:"), 72);
    LabelBeschreibung =
        memoryDialogLabel(*this, box, "LabelBeschreibung", QStringLiteral("Beschreibung:"), 98);
    RichEditBeschreibung = memoryDialogPlace<TMemo>(*this, box, "RichEditBeschreibung",
                                                    {MemoryDialogBorder, 116, MemoryDialogEditWidth, 252});
    RichEditBeschreibung->SetScrollBars(vcl::TScrollStyle::ssBoth);
    RichEditBeschreibung->SetWordWrap(false);
    // Anchored on four sides, the description takes up the extra height when the box grows. The
    // symbol row below is anchored to the bottom only and moves down with it, so the gap from 368
    // (116 + 252) to the label at 378 stays the same.
    RichEditBeschreibung->SetAnchors(TAnchorKind::akLeft | TAnchorKind::akTop | TAnchorKind::akRight |
                                     TAnchorKind::akBottom);
    LabelSymbol = memoryDialogLabel(*this, box, "LabelSymbol", QStringLiteral("Symbol:"), 378);
    LabelSymbol->SetAnchors(TAnchorKind::akLeft | TAnchorKind::akBottom);
    TvComboMainImageIndex = memoryDialogPlace<TTvComboEdit>(
        *this, box, "TvComboMainImageIndex", {MemoryDialogBorder, 396, MemoryDialogChooserWidth, 22});
    TvComboMainImageIndex->SetAnchors(TAnchorKind::akLeft | TAnchorKind::akBottom);
    TvComboMainImageIndex->SetComboEditPickMode(cepNormal);
    // The picture's number alone, not the item's hidden value beside it.
    TvComboMainImageIndex->SetIsIDMode(true);
    TvComboMainImageIndex->SetDirectInput(false);
    TvComboMainImageIndex->SetDropDownCount(20);
    TvComboMainImageIndex->SetWantStayOnTop(true);
    TvComboMainImageIndex->SetWantWheelMouse(true);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject*) { popupMenu1Popup(); };
    SetPopupMenu(PopupMenu1);

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actCancel = ActionManager().CreateCancelAction(
        this, ActionList1, [this](QObject*) { actCancelExecute(); }, {}, true, -1);
    actTake = ActionManager().CreateTakeAction(
        this, ActionList1, [this](QObject*) { actTakeExecute(); }, {}, true, -1);
    // The bar is built from the two actions, so both must exist before this call.
    BottomBar = FormManager().CreateFormControlCenterGroupBox(this, {actCancel, actTake}, GroupBoxMain,
                                                              nullptr, nullptr, false);
    // The controls inside can follow the window's size only because the box itself is anchored on
    // four sides.
    GroupBoxMain->SetAnchors(TAnchorKind::akLeft | TAnchorKind::akTop | TAnchorKind::akRight |
                             TAnchorKind::akBottom);
    FormManager().SetDefaultFormDesign(this);

    // The list's pictures by number; the change handlers come after the filling, which is silent.
    userforms::FillImageCombobox(TvComboMainImageIndex, ImageList16x16(), -1);
    // The name has a handler of its own because it is also validated while typing. Values the
    // caller sets before showing can switch Take on through these handlers; FirstShown takes that
    // back.
    EditName->OnChange = [this](QObject*) { editNameChange(); };
    RichEditBeschreibung->OnChange = [this](QObject*) { somethingChanged(); };
    TvComboMainImageIndex->OnChange = [this](QObject*) { somethingChanged(); };
    // The close flag is left untouched, so this handler never keeps the dialog open.
    OnCloseQuery = [this](QObject*, bool&) { formCloseQuery(); };
}

TfrmEditMemoryObject::~TfrmEditMemoryObject() = default;

void TfrmEditMemoryObject::showEvent(QShowEvent* Event) {
    // The dialog stays above the window that was active when it came.
    FormManager().StayAboveActiveWindow(this);
    TForm::showEvent(Event);
}

// Runs after the caller has filled the controls and chosen whether the chooser is visible; both
// the layout and the reset of Take at the end rely on that order.
void TfrmEditMemoryObject::FirstShown() {
    try {
        TFileRegistry registry(this, true, true);
        // Only a dialog without a stored place is centred; otherwise centring would override the
        // user's last position.
        if (!registry.WindowPosExist())
            FormManager().CenterForm(this, 0, 0);
    } catch (const std::exception&) {
        // Without its settings the dialog keeps its designed place.
    }
    FormManager().StretchControls({EditName, RichEditBeschreibung}, MemoryDialogBorder);
    // Bold is added to the style each label already has, so other style bits survive.
    for (TLabel* label : {LabelVerbindung, LabelCreated, LabelBeschreibung, LabelSymbol})
        label->Font()->SetStyle(label->Font()->Style() | vcl::TFontStyle::fsBold);
    // With the chooser hidden, the description takes over its space down to the border. At the
    // designed size its height becomes 439 - 12 - 116 = 311 instead of 252.
    if (!TvComboMainImageIndex->Visible()) {
        RichEditBeschreibung->SetBounds(MemoryDialogBorder, RichEditBeschreibung->Top(),
                                        GroupBoxMain->ClientWidth() - 2 * MemoryDialogBorder,
                                        GroupBoxMain->Height() - MemoryDialogBorder -
                                            RichEditBeschreibung->Top());
    }
    SetText(QStringLiteral("Memory-Objekt"));
    // Must stay after the filling: whatever the caller put into the controls is the starting state
    // and not a change to ask about.
    actTake->SetEnabled(false);
}

// An emptied name counts as a change too, so Take stays available with an invalid name. The result
// of the check is not used here; actTakeExecute checks again before it accepts.
void TfrmEditMemoryObject::editNameChange() {
    somethingChanged();
    ValidationManager().CheckNormalEdit(EditName, false, QString(), 1);
}

// Works in one direction only: typing the old text back does not switch Take off again.
void TfrmEditMemoryObject::somethingChanged() {
    actTake->SetEnabled(true);
}

// The modal result is set only for a valid name. In the other case it stays as it was, so the
// dialog remains open for correction.
void TfrmEditMemoryObject::actTakeExecute() {
    if (ValidationManager().CheckNormalEdit(EditName, false, QString(), 1)) {
        SetModalResult(mrOk);
        return;
    }
    ValidationManager().FocusedFirstInvalideControl(this);
    ShellManager().ShowMessage(Gw(LibraryLanguages(), 783));
}

void TfrmEditMemoryObject::actCancelExecute() {
    // The enabled state of Take is handed over as the "changed" flag. Saving from the question
    // runs the normal take, so an empty name keeps the dialog open there as well.
    DialogManager().CancelEditForm(*this, actTake->Enabled(), [this] { actTakeExecute(); });
}

void TfrmEditMemoryObject::popupMenu1Popup() {
    // The old entries go first, otherwise each opening would add another pair.
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actCancel, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actTake, QString());
}

// A failure to store the place is shown to the user but does not stop the closing.
void TfrmEditMemoryObject::formCloseQuery() {
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

} // namespace korvanta
