/*
 * Runs the life cycle shared by the edit dialogs. A derived constructor makes the container and
 * the actions; on the first show FirstShown fills the working copy, opens the settings store and
 * has the fields built. Bound fields report to OnControlsChange, which enables take and writes the
 * value into the property, so the state of actTake doubles as the mark that something changed.
 * Take validates, stores and closes; cancel uses that mark to decide on its question. Trees set up
 * here are collected in FTrees, whose layouts are saved on closing and before a rebuild.
 */
#include "EditFrameFrm.h"

#include "ActionUtils.h"
#include "BackgroundImages.h"
#include "DialogManager.h"
#include "DynControlsUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "MenuManagerUtils.h"
#include "OptionsUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "stream/PropManager.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "widgets/GroupBox.h"
#include "widgets/PageControl.h"

#include <QEvent>
#include <QPointer>

namespace korvanta {

namespace {

constexpr int EditFrameFirstTop = 14;
constexpr int EditFramePanelMargin = 8;
const QString EditFramePageKey = QStringLiteral("PageControl1.ActivePageIndex");

// Keeps a run-time tree (a plain widget, no control with anchors) Margin pixels from the right and
// bottom edges of its parent while the window is resized.
class TEditFrameTreeAnchor : public QObject {
public:
    // The tree must already have its parent and its position, because follow reads both at once.
    // As a child of the tree the anchor is deleted with it, and Qt then drops the event filter.
    TEditFrameTreeAnchor(QWidget* Tree, int Margin) : QObject(Tree), FTree(Tree), FMargin(Margin) {
        Tree->parentWidget()->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // The QPointer turns null once the tree is being destroyed, so a late resize of the parent
        // is ignored.
        if (Event->type() == QEvent::Resize && FTree && Watched == FTree->parentWidget())
            follow();
        return false;
    }

private:
    void follow() {
        const QWidget* parent = FTree->parentWidget();
        // Only the size follows, left and top stay: a parent 500 wide, the tree at 8 and a margin
        // of 8 give a width of 484. A parent too small gives 0, not a negative size.
        FTree->resize(std::max(0, parent->width() - FMargin - FTree->x()),
                      std::max(0, parent->height() - FMargin - FTree->y()));
    }

    QPointer<QWidget> FTree;
    const int FMargin;
};

} // namespace

// No hook is called here, since a virtual call in a base constructor does not reach the derived
// class. The handlers are lambdas that run later, when the derived part exists.
TfrmEditFrame::TfrmEditFrame(ComponentCore* AOwner, const QString& Name, QSize DefaultSize)
    : TForm(AOwner), FDefaultSize(DefaultSize) {
    SetName(Name);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetWidth(DefaultSize.width());
    SetHeight(DefaultSize.height());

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

    OnCloseQuery = [this](QObject*, bool& CanClose) { formCloseQuery(CanClose); };
}

TfrmEditFrame::~TfrmEditFrame() = default;

void TfrmEditFrame::WithoutTakeAndCancel() {
    PopupTakesAndCancels = false;
    for (TActionEx* action : {actCancel, actTake}) {
        action->SetVisible(false);
        action->SetTmpEnabled(false);
        action->SetEnabled(false);
    }
}

// The pointers are null until this has run, so a dialog that shows these actions in its bottom bar
// calls it before CreateBottomBar.
void TfrmEditFrame::CreateListActions() {
    actNew = ActionManager().CreateNewAction(
        this, ActionList1, [this](QObject*) { NewExecute(); }, {}, false, -1);
    actEdit = ActionManager().CreateEditAction(
        this, ActionList1, [this](QObject*) { EditExecute(); }, {}, false, -1);
    actDelete = ActionManager().CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, false, -1);
}

// Container is remembered because ClearControls empties it in dialogs without pages.
void TfrmEditFrame::CreateBottomBar(const std::vector<TActionEx*>& Actions, ControlCore* Container) {
    FContainer = Container;
    BottomBar =
        FormManager().CreateFormControlCenterGroupBox(this, Actions, Container, nullptr, nullptr, false);
    Container->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                          vcl::TAnchorKind::akBottom);
}

TDynRoundPanel* TfrmEditFrame::CreateRoundPanel(ControlCore* Parent) {
    // In a group box the panel starts below the caption, which it would otherwise cover.
    int top = EditFramePanelMargin;
    // The larger value wins: an inner area that begins at 17 puts the panel at 19, one that begins
    // at 4 leaves it at 8.
    if (const auto* box = dynamic_cast<const TGroupBox*>(Parent))
        top = std::max(top, box->InnerRect().top() + 2);
    return new TDynRoundPanel(this, EditFramePanelMargin, top, -EditFramePanelMargin, -EditFramePanelMargin,
                              true, true, DynOutColor, DynInColor, DynCornerSize, DynBorderSize, {}, nullptr,
                              Parent);
}

TfrmEditFrame::TFieldRows::TFieldRows(TfrmEditFrame& Frame, QObject* Object, TDynRoundPanel* Panel)
    : FFrame(Frame), FObject(Object), FPanel(Panel) {}

// DynNextX is left behind by the field just added, so it is read before another field is made. If
// it is 120 but the caption ends at 150 and the gap is 10, the next field starts at 160.
void TfrmEditFrame::TFieldRows::Flow(const TLabel* OwnLabel) {
    FX = DynNextX;
    if (OwnLabel)
        FX = std::max(FX, OwnLabel->Left() + OwnLabel->Width() + DynGapX);
}

TDynEdit* TfrmEditFrame::TFieldRows::Edit(const QString& Caption, const char* Property, int Width) {
    const QString name = QLatin1String(Property);
    TfrmEditFrame& frame = FFrame;
    // The handler captures the frame and not this helper, which may be a local object gone before
    // the user types. Property supplies the start text and later receives the edit.
    TDynEdit* control = AddDynEdit(
        &frame, FX, Top(), Width, Width < 0, Caption, PropManager().GetPropertyStr(FObject, name).toQString(),
        FObject, name, FPanel, [&frame](QObject* Sender) { frame.OnControlsChange(Sender); }, 0,
        vcl::TAlignment::taLeftJustify);
    control->SetName(QStringLiteral("Edit") + name);
    Flow(control->OwnLabel);
    return control;
}

TDynDateEdit* TfrmEditFrame::TFieldRows::Date(const QString& Caption, const char* Property, double Value,
                                              int Width) {
    const QString name = QLatin1String(Property);
    TfrmEditFrame& frame = FFrame;
    TDynDateEdit* control = AddDynDateEdit(
        &frame, FX, Top(), Caption, Value, FObject, name, FPanel,
        [&frame](QObject* Sender) { frame.OnControlsChange(Sender); }, Width);
    control->SetName(QStringLiteral("Edit") + name);
    Flow(control->OwnLabel);
    return control;
}

void TfrmEditFrame::TFieldRows::NextRow() {
    ++FRow;
    FX = FirstLeft;
}

// Rows count from 0: with a DynRowHeight of 50, rows 0, 1 and 2 start at 14, 64 and 114.
int TfrmEditFrame::RowTop(int Row) {
    return EditFrameFirstTop + Row * DynRowHeight;
}

void TfrmEditFrame::showEvent(QShowEvent* Event) {
    // The dialog stays above the window that opened it.
    FormManager().StayAboveActiveWindow(this);
    // Comes after the lookup of the active window, because the dialog itself can become the active
    // one once it is shown.
    TForm::showEvent(Event);
}

// The order matters. The working copy comes first because the fields and the caption are filled
// from it, and FileRegistry precedes CreateControls because trees load their layout from it.
// SetActions needs the finished tree and follows the build.
void TfrmEditFrame::FirstShown() {
    AssignWorkingCopy();
    FileRegistry = new TFileRegistry(this, true, true);
    if (!FileRegistry->WindowPosExist()) {
        SetWidth(FDefaultSize.width());
        SetHeight(FDefaultSize.height());
        FormManager().CenterForm(this, 0, 0);
    }
    if (PageControl1) {
        const int page = FileRegistry->ReadInteger(EditFramePageKey, 0);
        // The stored index may not fit this dialog: 3 with only 2 pages, or a negative one, opens
        // page 0.
        PageControl1->SetActivePageIndex(page >= 0 && page < PageControl1->PageCount() ? page : 0);
    }
    CreateControls();
    FormManager().SetDefaultFormDesign(this);
    FormManager().SetControlsBold(this);
    SetActions();
    UpdateCaption();
    // Stays last, so that a change reported while the fields were being built does not leave take
    // on and make cancel ask about it.
    actTake->SetEnabled(false);
}

void TfrmEditFrame::SaveTreeLayout(TVirtualStringTree* Tv) {
    if (!FileRegistry || !Tv)
        return;
    FileRegistry->SaveVirtualStringTreeEx(Tv);
}

// Layouts are saved while the trees still exist; FTrees is then emptied so that closing does not
// reach freed trees. With pages, their contents go and the pages themselves stay.
void TfrmEditFrame::ClearControls() {
    for (TVirtualStringTree* tv : FTrees)
        SaveTreeLayout(tv);
    FTrees.clear();
    if (PageControl1) {
        for (int i = 0; i < PageControl1->PageCount(); ++i)
            DeleteChildWidgets(PageControl1->Pages(i)->ClientWidget());
    } else if (FContainer) {
        DeleteChildWidgets(FContainer->ClientWidget());
    }
    QCoreApplication::processEvents();
}

void TfrmEditFrame::InitialisizeDynVirtualStringTree(TDynVirtualStringTree* Tv, const QString& Name,
                                                     const QString& BackgroundKey,
                                                     const std::vector<TTreeColumn>& Columns, int Margin) {
    using namespace vt;
    Tv->SetHintMode(TVTHintMode::hmHint);
    SetTvPopupMenu(Tv, PopupMenu1);
    Tv->SetIncrementalSearch(TVTIncrementalSearch::isAll);
    Tv->Header()->SetOptions(TVTHeaderOption::hoColumnResize | TVTHeaderOption::hoDblClickResize |
                             TVTHeaderOption::hoDrag | TVTHeaderOption::hoOwnerDraw |
                             TVTHeaderOption::hoShowHint | TVTHeaderOption::hoShowSortGlyphs |
                             TVTHeaderOption::hoVisible);
    Tv->SetMiscOptions(TVTMiscOption::toAcceptOLEDrop | TVTMiscOption::toCheckSupport |
                       TVTMiscOption::toEditable | TVTMiscOption::toFullRepaintOnResize |
                       TVTMiscOption::toGridExtensions | TVTMiscOption::toInitOnSave |
                       TVTMiscOption::toWheelPanning);
    Tv->SetPaintOptions(TVTPaintOption::toShowBackground | TVTPaintOption::toShowButtons |
                        TVTPaintOption::toShowDropmark | TVTPaintOption::toShowHorzGridLines |
                        TVTPaintOption::toShowVertGridLines | TVTPaintOption::toShowTreeLines |
                        TVTPaintOption::toThemeAware | TVTPaintOption::toUseBlendedImages);
    Tv->SetSelectionOptions(TVTSelectionOption::toExtendedFocus | TVTSelectionOption::toMultiSelect |
                            TVTSelectionOption::toRightClickSelect |
                            TVTSelectionOption::toSiblingSelectConstraint);
    Tv->SetImages(ImageList16x16());

    // Text compares ignore case; a dialog with date columns compares those itself.
    Tv->OnCompareNodes = [Tv](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column,
                              int& Result) {
        Result = Tv->Text(Node1, Column).compare(Tv->Text(Node2, Column), Qt::CaseInsensitive);
    };
    Tv->OnGetHint = [Tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVTTooltipLineBreakStyle&,
                         QString& HintText) { HintText = Tv->Text(Node, Column) + SelectedRowsText(Tv); };
    // The trees show; what is typed into a cell is not taken.
    Tv->OnNewText = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, const QString&) {};

    Tv->setObjectName(Name);
    QVector<int> widths;
    // The columns must exist before the layout is loaded, and widths lists their start widths in
    // the same order.
    for (const TTreeColumn& column : Columns) {
        AddTvColumn(Tv, QString::fromUtf8(column.Caption), column.Width, vcl::TAlignment::taLeftJustify, 0);
        widths << column.Width;
    }
    if (FileRegistry) {
        try {
            FileRegistry->LoadVirtualStringTreeEx(Tv, widths);
        } catch (const std::exception&) {
            // An unreadable layout leaves the tree as built.
        }
    }
    TVGlobalEventHandler().SetDefaultEvents(
        Tv, [this] { SetActions(); }, [this](QObject*) { EditExecute(); }, true, true, true, true, true, true,
        true, true, true, true, true, true, true, nullptr);
    if (Options().ShowTvBackgroundPictures() && FileRegistry) {
        Tv->BackgroundFilename = FileRegistry->ReadString(
            BackgroundKey + QStringLiteral(".BackgroundFilename"), Tv->BackgroundFilename);
        LoadTvBackgroundFromCache(Tv);
    } else {
        SetTvShowBackground(Tv, false);
    }
    // Set after the layout was loaded, so that a sort column coming with it does not stay in
    // force.
    Tv->Header()->SetSortColumn(NoColumn);
    new TEditFrameTreeAnchor(Tv, Margin);
    FTrees.push_back(Tv);
}

// ControlChanged runs last, after the helper has written the bound property, so a dialog can
// replace the value with a normalised one.
void TfrmEditFrame::OnControlsChange(QObject* Sender) {
    actTake->SetEnabled(true);
    // Text edits: trimmed into the property and checked by their rule; the others by their type.
    DynHelper().OnControlsChange(Sender);
    ControlChanged(Sender);
}

// True means that a cell edit was ended, and the callers stop there: the first Esc leaves the
// cell, the next one is the dialog's cancel.
bool TfrmEditFrame::cancelTreeEdit() {
    return CancelsTreeEditFirst && CancelTvEditing(this);
}

void TfrmEditFrame::actCancelExecute() {
    if (cancelTreeEdit())
        return;
    // The enabled state of take serves as the changed flag. The callback is the full take, so a
    // Yes goes through validation and storing and can still leave the window open.
    DialogManager().CancelEditForm(*this, actTake->Enabled(), [this] { actTakeExecute(); });
}

void TfrmEditFrame::actTakeExecute() {
    if (cancelTreeEdit())
        return;
    // TakeInvalidControls is asked only after a failed validation, and its true lets the entry
    // through as it is. A refusal ends here, before anything is stored.
    if (!ValidateControls() && !TakeInvalidControls())
        return;
    if (StoreChanges())
        SetModalResult(mrOk);
}

bool TfrmEditFrame::TakeInvalidControls() {
    ShellManager().ShowMessage(Gw(LibraryLanguages(), 783));
    return false;
}

// Only a count of 1 takes the singular, word 275; 0 and 3 both take word 276.
QString DeleteRowsQuestion(int Count) {
    return QString::number(Count) + QLatin1Char(' ') + Gw(LibraryLanguages(), Count == 1 ? 275 : 276) +
           QLatin1Char(' ') + Gw(LibraryLanguages(), 57);
}

// The question counts all selected rows, including those for which DeleteObject returns false and
// which therefore stay in the tree.
void TfrmEditFrame::actDeleteExecute() {
    TVirtualStringTree* tv = ListTree();
    if (!tv)
        return;
    if (DialogManager().JaNeinBox(DeleteRowsQuestion(int(tv->SelectedCount())),
                                  vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // Each pass deletes the first selected row that carries an object, until none is left.
    for (bool deleted = true; deleted;) {
        deleted = false;
        // The search starts over after each deletion, because GetNext cannot go on from a deleted
        // node. With 3 selected rows, one of them without an object, two passes delete and the
        // third finds nothing and ends the loop. DeleteObject runs first because it needs the
        // node.
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
            if (tv->Selected(node) && DeleteObject(node)) {
                tv->DeleteNode(node);
                deleted = true;
                break;
            }
        }
    }
    tv->viewport()->update();
    SetActions();
}

// Without a list tree listActive is false and tv is not touched. Two selected rows in the active
// tree turn edit off and leave delete on; without the focus both are off.
void TfrmEditFrame::SetActions() {
    TVirtualStringTree* tv = ListTree();
    const bool listActive = tv && IsActiveTree(tv);
    if (actNew) {
        actNew->SetTmpEnabled(true);
        actNew->UpdateEnableState();
    }
    if (actEdit) {
        actEdit->SetTmpEnabled(listActive && tv->SelectedCount() == 1);
        actEdit->UpdateEnableState();
    }
    if (actDelete) {
        actDelete->SetTmpEnabled(listActive && tv->SelectedCount() > 0);
        actDelete->UpdateEnableState();
    }
}

bool TfrmEditFrame::IsActiveTree(const QWidget* Tv) const {
    // Trees are no controls of the layer: the form's focus widget tells which one is active.
    const QWidget* focused = focusWidget();
    return Tv && focused && (focused == Tv || Tv->isAncestorOf(focused));
}

// The menu is emptied and refilled at each opening, and gets no items while a tree cell is being
// edited. SetActions comes last, so the items show the current action states.
void TfrmEditFrame::popupMenu1Popup() {
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    QObject* component = nullptr;
    if (IsPopupTvEditing(PopupMenu1, component))
        return;
    AddPopupMenuItems(PopupMenu1->PopupComponent());
    if (PopupTakesAndCancels) {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actCancel, QString());
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actTake, QString());
    }
    SetActions();
}

// CanClose stays as it came, since this handler only saves, whichever result the dialog closes
// with. Before the first show there is no FileRegistry and nothing is saved.
void TfrmEditFrame::formCloseQuery(bool& CanClose) {
    Q_UNUSED(CanClose);
    TSetFocusedAfterEditLink::SleepTimer();
    if (!FileRegistry)
        return;
    try {
        FileRegistry->SaveWindow();
        for (TVirtualStringTree* tv : FTrees)
            SaveTreeLayout(tv);
        if (PageControl1)
            FileRegistry->WriteInteger(EditFramePageKey, PageControl1->ActivePageIndex());
    } catch (const std::exception& e) {
        // The exception goes no further, so a failed save does not stop the closing; the saves
        // after the failing one are skipped.
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

} // namespace korvanta
