// The user-form window changing its form's control tree in edit mode: new controls from the popup
// menu and the palette, copies into the clipboard shared by every window, pastes from it and
// deletions. In run mode copy and paste work on the cells of manually filled grids and on edits.
#include "window/MDIBerichtFrm.h"

#include "controls/NonVisibleComponentHelper.h"
#include "controls/PageControlEx.h"
#include "controls/ToolButtonEx.h"
#include "controls/TvEx.h"
#include "controls/UserControlsHandlerUtils.h"
#include "designer/ControlHandler.h"
#include "designer/KomponentenFrm.h"
#include "holders/UserFieldsClas.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptHost.h"
#include "model/UserBaseObj.h"
#include "model/UserBaseObjBinding.h"
#include "model/UserControls.h"
#include "model/UserForm.h"

#include "DialogManager.h"
#include "Languages.h"
#include "TVExport.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/PopupMenu.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"
#include "stream/PropManager.h"
#include "text/WMisc.h"
#include "tree/BaseVirtualTree.h"

#include <QLineEdit>

#include <functional>

namespace korvanta {

namespace {

// The main window's message for every control deleted (second parameter the user control).
constexpr int mdiEditControlDeletedMessage = 1119;

// The classes that never take the children made over them: the new control goes to their parent.
bool mdiEditTakesNoChildren(const QObject* Control) {
    // Built once on the first call and compared by class name without its namespace and without
    // regard to case. The four TNonVisible... helpers are listed too, so a control made over one
    // of them ends up beside it, in the container that holds the helper.
    static const QStringList classes = {
        QStringLiteral("TEditEx"),        QStringLiteral("TLabelEx"),
        QStringLiteral("TSplitterEx"),    QStringLiteral("TGaugeEx"),
        QStringLiteral("TToolButtonEx"),  QStringLiteral("TMouseComboBox"),
        QStringLiteral("TBitBtnEx"),      QStringLiteral("TListBoxEx"),
        QStringLiteral("TSpinEditEx"),    QStringLiteral("TCurrencyEx"),
        QStringLiteral("TCheckBoxEx"),    QStringLiteral("TDateTimePickerEx"),
        QStringLiteral("TMemoEx"),        QStringLiteral("TRadioGroupEx"),
        QStringLiteral("TImageListEx"),   QStringLiteral("TTvEx"),
        QStringLiteral("TNonVisibleImageListComponentHelper"),
        QStringLiteral("TNonVisibleActionListComponentHelper"),
        QStringLiteral("TNonVisiblePopupMenuComponentHelper"),
        QStringLiteral("TNonVisibleTimerComponentHelper")};
    // A null control counts as one that takes children; CreateObjectOverMouseKoords tests its
    // parent for null before it asks.
    if (!Control)
        return false;
    // className() gives the name with its namespaces. The part after the last colon is kept, so
    // "korvanta::TTvEx" becomes "TTvEx", and a name without a colon stays whole.
    const QString name = QString::fromLatin1(Control->metaObject()->className()).section(u':', -1);
    return classes.contains(name, Qt::CaseInsensitive);
}

bool mdiEditIsPaletteButton(const QObject* Source) {
    return userforms::TfrmKomponenten::IsPaletteButton(Source);
}

// The kind the palette's tool makes; otNone for the tools that make nothing.
TObjType mdiEditKindOfMode(TCreateObjectMode Mode) {
    // The default branch covers cmNone as well as tools without an entry here. Its otNone makes
    // CreateObjectOverMouseKoords skip addNew, so a new tool creates nothing until it gets a case.
    switch (Mode) {
    case TCreateObjectMode::cmPanel: return otPanel;
    case TCreateObjectMode::cmRichEdit: return otRichEdit;
    case TCreateObjectMode::cmScrollBoxEx: return otScrollBoxEx;
    case TCreateObjectMode::cmBitBtn: return otButton;
    case TCreateObjectMode::cmListBox: return otListBox;
    case TCreateObjectMode::cmDateTimePicker: return otDateTimePicker;
    case TCreateObjectMode::cmEdit: return otEdit;
    case TCreateObjectMode::cmSpinEdit: return otRXSpin;
    case TCreateObjectMode::cmCurrency: return otCurrency;
    case TCreateObjectMode::cmCheckBox: return otCheckBox;
    case TCreateObjectMode::cmLabel: return otLabel;
    case TCreateObjectMode::cmImage: return otImage;
    case TCreateObjectMode::cmComboBox: return otCombobox;
    case TCreateObjectMode::cmSplitter: return otSplitter;
    case TCreateObjectMode::cmPageControl: return otPageControl;
    case TCreateObjectMode::cmRadioGroup: return otRadioGroup;
    case TCreateObjectMode::cmGroupBox: return otGroupBox;
    case TCreateObjectMode::cmStatusBar: return otStatusBar;
    case TCreateObjectMode::cmToolBar: return otToolBar;
    case TCreateObjectMode::cmToolBarButton: return otToolButton;
    case TCreateObjectMode::cmGauge: return otGauge;
    case TCreateObjectMode::cmTabSheet: return otTabSheet;
    case TCreateObjectMode::cmChart: return otChart;
    case TCreateObjectMode::cmTv: return otTV;
    case TCreateObjectMode::cmCoolBar: return otCoolBar;
    case TCreateObjectMode::cmImageList: return otImageList;
    case TCreateObjectMode::cmPopupMenu: return otPopupMenu;
    case TCreateObjectMode::cmActionList: return otActionList;
    case TCreateObjectMode::cmTimer: return otTimer;
    case TCreateObjectMode::cmWebBrowser: return otWebBrowser;
    case TCreateObjectMode::cmPaintBox: return otPaintBox;
    default: return otNone;
    }
}

// addNew treats these kinds apart: they get no parent, no coordinates and no popup menu. A further
// kind of this sort has to be added here so that all three follow.
bool mdiEditIsNonVisual(TObjType Kind) {
    return Kind == otImageList || Kind == otPopupMenu || Kind == otActionList || Kind == otTimer;
}

// The distance that brings Value onto the design grid: down for a remainder up to half the grid,
// up above it.
int mdiEditGridShift(int Value) {
    // With a grid of 8, for example, 12 has remainder 4 and moves by -4 to 8, while 13 has
    // remainder 5 and moves by 3 to 16. The remainder of a negative value is negative in C++, so
    // that value goes down to the next lower multiple: -3 moves by -5 to -8.
    const int r = Value % DesignGridSize;
    if (r == 0)
        return 0;
    if (r > DesignGridSize / 2)
        return DesignGridSize - r;
    return r > 0 ? -r : -(DesignGridSize + r);
}

// The node and every node below it, parents first.
void mdiEditForSubtree(TUserControl& Node, const std::function<void(TUserControl&)>& Visit) {
    // The node is visited before its child list is fetched, so Visit may change the node itself.
    // It must not remove nodes, because the loop below goes on by index through the same list.
    Visit(Node);
    TUserControls* children = Node.ChildUserControls();
    for (int i = 0; i < children->Count(); ++i)
        mdiEditForSubtree(*children->Items(i), Visit);
}

} // namespace

// --- new controls ---

TUserBaseObj* TfrmMDIBericht::addNew(TObjType Kind, QObject* aParent, int aX1, int aY1, int aX2, int aY2) {
    // The AddNew methods, the menu action and the palette all end here. Null tells the caller that
    // there is no form or that the handler made no control.
    if (!FBericht)
        return nullptr;
    // These kinds ignore the caller's coordinates. All four become -1, the same values that
    // actNewExecute passes for every kind.
    if (Kind == otCoolBar || Kind == otTabSheet || mdiEditIsNonVisual(Kind))
        aX1 = aY1 = aX2 = aY2 = -1;
    TPopupMenu* factoryMenu = Kind == otTV || Kind == otChart ? PopupMenu1 : nullptr;
    // A non-visual kind is made without a parent, whatever the caller passed; the window that
    // AddNewTimer and its like hand over is dropped at this point.
    TUserBaseObj* holder = userforms::ControlHandler().NewControl(
        Kind, this, FBericht, mdiEditIsNonVisual(Kind) ? nullptr : aParent, *FControlEventHandler, aX1, aY1,
        aX2, aY2, factoryMenu);
    if (!holder)
        return nullptr;
    QObject* control = holder->GetControl();
    // The property is looked up first, so the window's gutter setting reaches just the controls
    // that declare GutterMode, and the holder may also have no control at all.
    if (control && control->metaObject()->indexOfProperty("GutterMode") >= 0)
        PropManager().SetPropertyBool(control, QStringLiteral("GutterMode"), ShowGutter);
    // Trees take the menu through SetTvPopupMenu, other controls through their ControlCore.
    // Splitters and non-visual kinds get none, and a control that is neither a tree nor has a core
    // is passed over.
    if (Kind != otSplitter && !mdiEditIsNonVisual(Kind)) {
        if (auto* tree = qobject_cast<TBaseVirtualTree*>(control))
            SetTvPopupMenu(tree, PopupMenu1);
        else if (ControlCore* core = AsControl(control))
            core->SetPopupMenu(PopupMenu1);
    }
    // The new control becomes the marked one before the main window is told about the selection;
    // pasteControls keeps the same order.
    MarkObject = control;
    InfoRegieOverNewObject();
    return holder;
}

// Defines one public method for each kind, differing just in the constant handed to addNew. The
// macro is undefined after the list, so it does not reach later code.
#define KORVANTA_MDI_ADD_NEW(Member, Kind)                                                                   \
    TUserBaseObj* TfrmMDIBericht::Member(QObject* aParent, int aX1, int aY1, int aX2, int aY2) {             \
        return addNew(Kind, aParent, aX1, aY1, aX2, aY2);                                                    \
    }
KORVANTA_MDI_ADD_NEW(AddNewLabel, otLabel)
KORVANTA_MDI_ADD_NEW(AddNewEdit, otEdit)
KORVANTA_MDI_ADD_NEW(AddNewRichEdit, otRichEdit)
KORVANTA_MDI_ADD_NEW(AddNewImage, otImage)
KORVANTA_MDI_ADD_NEW(AddNewPaintBox, otPaintBox)
KORVANTA_MDI_ADD_NEW(AddNewScrollBoxEx, otScrollBoxEx)
KORVANTA_MDI_ADD_NEW(AddNewPanel, otPanel)
KORVANTA_MDI_ADD_NEW(AddNewListBox, otListBox)
KORVANTA_MDI_ADD_NEW(AddNewCombobox, otCombobox)
KORVANTA_MDI_ADD_NEW(AddNewDateTime, otDateTimePicker)
KORVANTA_MDI_ADD_NEW(AddNewSpinEdit, otRXSpin)
KORVANTA_MDI_ADD_NEW(AddNewCurrencyEdit, otCurrency)
KORVANTA_MDI_ADD_NEW(AddNewCheckBox, otCheckBox)
KORVANTA_MDI_ADD_NEW(AddNewButton, otButton)
KORVANTA_MDI_ADD_NEW(AddNewSplitter, otSplitter)
KORVANTA_MDI_ADD_NEW(AddNewPageControl, otPageControl)
KORVANTA_MDI_ADD_NEW(AddNewRadioGroup, otRadioGroup)
KORVANTA_MDI_ADD_NEW(AddNewGroupBox, otGroupBox)
KORVANTA_MDI_ADD_NEW(AddNewStatusBar, otStatusBar)
KORVANTA_MDI_ADD_NEW(AddNewToolBar, otToolBar)
KORVANTA_MDI_ADD_NEW(AddNewToolButton, otToolButton)
KORVANTA_MDI_ADD_NEW(AddNewCoolBar, otCoolBar)
KORVANTA_MDI_ADD_NEW(AddNewWebBrowser, otWebBrowser)
KORVANTA_MDI_ADD_NEW(AddNewGauge, otGauge)
KORVANTA_MDI_ADD_NEW(AddNewTV, otTV)
KORVANTA_MDI_ADD_NEW(AddNewChart, otChart)
#undef KORVANTA_MDI_ADD_NEW

TUserBaseObj* TfrmMDIBericht::AddNewTabSheet(QObject* aParent) {
    return addNew(otTabSheet, aParent, -1, -1, -1, -1);
}

TUserBaseObj* TfrmMDIBericht::AddNewImageList() {
    return addNew(otImageList, this, -1, -1, -1, -1);
}

TUserBaseObj* TfrmMDIBericht::AddNewPopupMenu() {
    return addNew(otPopupMenu, this, -1, -1, -1, -1);
}

TUserBaseObj* TfrmMDIBericht::AddNewActionList() {
    return addNew(otActionList, this, -1, -1, -1, -1);
}

TUserBaseObj* TfrmMDIBericht::AddNewTimer() {
    return addNew(otTimer, this, -1, -1, -1, -1);
}

void TfrmMDIBericht::actNewExecute(TObjType Kind) {
    // The default parent is the active one; the branches below replace it for kinds that have
    // rules of their own.
    QObject* parent = ActiveParent2();
    if (Kind == otTabSheet) {
        // A tab sheet can be made only while a page control is marked. With anything else marked,
        // or nothing, the action ends without creating a control.
        if (!qobject_cast<TPageControlEx*>(MarkObject.data()))
            return;
        parent = MarkObject;
    } else if (Kind == otToolButton) {
        // If the active parent is itself a tool button, the new button goes to that button's
        // design parent and so becomes its sibling instead of its child.
        if (auto* button = qobject_cast<TToolButtonEx*>(parent))
            parent = designParent(button);
    } else if (mdiEditIsNonVisual(Kind)) {
        parent = this;
    }
    TUserBaseObj* holder = addNew(Kind, parent, -1, -1, -1, -1);
    if (!holder)
        return;
    // For a non-visual kind this is the window, although the control itself was made without a
    // parent.
    holder->ParentControl = parent;
    if (ControlCore* core = AsControl(holder->GetControl())) {
        // The menu gives no coordinates, so the holder's own position and size are carried over to
        // the control before it is repainted. The main window is then informed a second time, now
        // with the control in its place.
        TUserBaseObjBinding::BaseCopyPositionToControl(*holder, core);
        core->Invalidate();
    }
    InfoRegieOverNewObject();
}

void TfrmMDIBericht::InfoRegieOverNewObject() {
    NonVisibleComponentHelperBringToFront();
    InfoMainWindowOverSelectObject();
}

void TfrmMDIBericht::CreateObjectOverMouseKoords(QObject* aParent, int aX1, int aY1, int aX2, int aY2) {
    if (!FBericht)
        return;
    FBericht->Change();
    QObject* parent = aParent;
    if (auto* helper = qobject_cast<TNonVisibleComponentHelper*>(parent)) {
        aX1 += helper->Left();
        aY1 += helper->Top();
    }
    // Climbs from the control under the mouse to the nearest one that takes children: a click on
    // an edit inside a panel makes the new control in the panel. The climb ends at the window or
    // when there is no further parent.
    while (parent && parent != this && mdiEditTakesNoChildren(parent))
        parent = designParent(parent);
    if (ShowGutter) {
        // Both shifts are worked out from the first corner, and the second corner moves by the
        // same amount, so the drawn size is kept. With a grid of 8, a control drawn from 13 to 53
        // goes to 16 to 56 and stays 40 wide.
        const int dx = mdiEditGridShift(aX1);
        const int dy = mdiEditGridShift(aY1);
        aX1 += dx;
        aX2 += dx;
        aY1 += dy;
        aY2 += dy;
    }
    // The tool has to be read here, because the mode is set back to cmNone further down.
    const TObjType kind = mdiEditKindOfMode(CreateObjectMode());
    TUserBaseObj* holder = nullptr;
    if (kind != otNone)
        holder = addNew(kind, parent, aX1, aY1, aX2, aY2);
    if (holder) {
        // A status bar's control has an alignment of its own from the start; the holder takes it
        // over so that both agree.
        if (kind == otStatusBar)
            if (const ControlCore* core = AsControl(holder->GetControl()))
                holder->SetAlign(core->Align());
        if (auto* widget = qobject_cast<QWidget*>(holder->GetControl()))
            widget->update();
    }
    // One tool makes one control: the mode goes back to cmNone even if nothing was created. With
    // the palette present the reset goes through it, otherwise the shared mode is set directly.
    if (userforms::TfrmKomponenten* palette = userforms::frmKomponenten())
        palette->SwappCreateObjectMode(TCreateObjectMode::cmNone);
    else
        CreateObjectMode() = TCreateObjectMode::cmNone;
    InfoMainWindowOverSelectObject();
    RefreshProgrammCenter();
}

// --- copy, paste, delete ---

void TfrmMDIBericht::actCopyExecute() {
    if (!FBericht)
        return;
    if (!FBericht->EditMode()) {
        copyGridCells();
        return;
    }
    // Leaves before the clipboard is cleared, so copying with nothing selected keeps what was
    // copied earlier.
    if (SelectObjects() == 0)
        return;
    TUserControls& clipboard = CopiedUserControls();
    clipboard.Clear();
    TUserControls* top = FBericht->UserControls();
    // The selection lives in the window's controls. The flags in the tree are cleared and then
    // filled from the window, so that flags left from an earlier action do not count.
    top->ClearSelection();
    top->UpdateControlSelectionToSelf(this);
    // A selected control goes with everything inside it; below an unselected one the selected
    // controls join the level of their nearest copied ancestor.
    std::function<void(const TUserControls&, TUserControls&)> walk = [&](const TUserControls& Level,
                                                                           TUserControls& Target) {
        for (int i = 0; i < Level.Count(); ++i) {
            TUserControl* item = Level.Items(i);
            if (item->Selected()) {
                // The walk does not go into a selected control, and Target is passed on unchanged
                // below an unselected one. So a selected edit in an unselected panel lands at the
                // top level of the clipboard, without the panel.
                Target.Add()->Assign(item);
                item->SetSelected(false);
            } else {
                walk(*item->ChildUserControls(), Target);
            }
        }
    };
    walk(*top, clipboard);
    UpdateDeleteCopyPasteActions();
}

void TfrmMDIBericht::actPasteExecute() {
    if (!FBericht)
        return;
    if (!FBericht->EditMode()) {
        pasteGridCells();
        return;
    }
    pasteControls();
}

void TfrmMDIBericht::pasteControls() {
    const TUserControls& clipboard = CopiedUserControls();
    // An empty clipboard just beeps and leaves the form and its selection as they are.
    if (clipboard.Count() == 0) {
        ScriptHost().Beep(0);
        return;
    }
    QObject* target = ActiveParent2();
    TUserControls* level = FBericht->UserControls();
    // Pasting into the window fills the form's top level. Any other target must have a holder that
    // can be a parent and has a node in the tree; otherwise a message is shown and nothing is
    // pasted.
    if (target != this) {
        TUserBaseObj* holder = FindReference(target);
        if (!holder || !holder->CanBeParent() || !holder->UserControl) {
            ScriptHost().ShowMessage(Gw(ApplicationLanguages(), 2706));
            return;
        }
        level = holder->UserControl->ChildUserControls();
    }
    TUserControls* top = FBericht->UserControls();
    // The old selection is dropped so that the copies, flagged one by one below, are what
    // UpdateSelfToControlSelection selects in the window.
    top->ClearSelection();
    UpdateControlsToUserControls();

    // Looks through the whole form, not just the target level, and ignores case. Self is left out
    // because the copy is already in the tree and would find its own name. As found is overwritten
    // at each node, the callback returns false on the first hit so that a later node does not undo
    // it.
    const auto taken = [this, top](const QString& Name, const TUserControl* Self) {
        bool found = false;
        top->ForEach([&](TUserControl& Node) {
            found = &Node != Self && Node.O() && Node.O()->Name().toQString().compare(Name, Qt::CaseInsensitive) == 0;
            return !found;
        });
        return found;
    };
    TUserControl* last = nullptr;
    for (int i = 0; i < clipboard.Count(); ++i) {
        // The copy joins the tree before it is named, so the name test for later copies also sees
        // the names given to earlier ones.
        TUserControl* copy = level->Add();
        copy->Assign(clipboard.Items(i));
        // Every control of the copy gets a name of its own and a new identity, so that names and
        // identities stay unique in the form.
        mdiEditForSubtree(*copy, [&](TUserControl& Node) {
            TUserBaseObj* holder = Node.O();
            if (!holder)
                return;
            const QString oldName = holder->Name().toQString();
            QString name = oldName;
            // A free name is kept. An empty or used one is replaced by the default name and the
            // first free number: if the default were "Edit" and Edit1 and Edit2 existed, the copy
            // would become Edit3. The new GUID is set in either case.
            for (int n = 1; name.isEmpty() || taken(name, &Node); ++n)
                name = holder->DefaultComponentName().toQString() + QString::number(n);
            holder->SetGUID(CreateGUIDHex());
            holder->SetName(AnsiString(name));
            // Sources that mention the control by its old name have to follow the new one; with
            // the name kept there is nothing to replace.
            if (name != oldName) {
                int renamed = 0;
                holder->ReplaceNameInSources(oldName, name, renamed, false);
            }
        });
        if (TUserBaseObj* holder = copy->O()) {
            // The copies get 10000, 10001 and so on, which keeps their clipboard order and puts
            // them behind controls with lower numbers.
            holder->SetTabOrder(i + 10000);
            // Only the top control of each copy is moved; its children keep their place inside it.
            // The clipboard entry stays unchanged, so a control copied at 20 lands at 24 on every
            // paste into the same parent.
            holder->SetLeft(holder->Left() + 4);
            holder->SetTop(holder->Top() + 4);
        }
        copy->SetSelected(true);
        last = copy;
    }
    FBericht->NilHistorySymbols();
    // The copies exist just as tree nodes until this point. Gutter, selection and mark come
    // afterwards because they work on the controls.
    CreateControlsToForm();
    SetGutterMode();
    top->UpdateSelfToControlSelection();
    MarkObject = last && last->O() ? last->O()->GetControl() : nullptr;
    SetActions();
    InfoMainWindowOverSelectObject();
    RefreshProgrammCenter();
    FBericht->Change();
}

void TfrmMDIBericht::actDeleteExecute() {
    if (!FBericht || !FBericht->EditMode())
        return;
    TUserControls* top = FBericht->UserControls();
    // Takes the selection from the window into freshly cleared flags, as the copy action does;
    // both the count and the deletion below rely on them.
    top->ClearSelection();
    top->UpdateControlSelectionToSelf(this);
    int count = 0;
    top->ForEach([&count](TUserControl& Node) {
        count += Node.Selected() ? 1 : 0;
        return true;
    });
    bool deleted = false;
    if (count > 0) {
        const QString question = QString::number(count) + u' ' +
                                 (count == 1 ? Gw(LibraryLanguages(), 397) : Gw(ApplicationLanguages(), 42)) +
                                 u' ' + Gw(LibraryLanguages(), 57);
        // Any answer but Yes leaves before something has been changed.
        if (ScriptHost().MessageDlg(question, TMsgDlgType::mtWarning, TMsgDlgButtons(mbYes) | mbNo, 0) != mrYes)
            return;
        // Children before their parent, each level from its end.
        std::function<void(TUserControls&)> walk = [&](TUserControls& Level) {
            // Deleting shifts the entries behind the index, so counting down keeps the remaining
            // indexes valid.
            for (int i = Level.Count() - 1; i >= 0; --i) {
                TUserControl* item = Level.Items(i);
                walk(*item->ChildUserControls());
                if (!item->Selected())
                    continue;
                // The message carries the registry's id of the node, taken while the node still
                // exists. An unselected child of a deleted parent gets no message of its own from
                // here.
                ProtocolManager().PostMessageToMainThread(mdiEditControlDeletedMessage, 0,
                                                          qintptr(ObjectRegistry().IdOf(item)));
                // The holder is reached through the node, so its control has to be deleted before
                // the node is.
                if (TUserBaseObj* holder = item->O())
                    holder->DeleteControl();
                Level.Delete(i);
                deleted = true;
            }
        };
        walk(*top);
    }
    InfoMainWindowOverSelectObject();
    if (deleted) {
        MarkObject = nullptr;
        RefreshProgrammCenter();
        FBericht->Change();
    }
    SetActions();
}

// --- run mode: grid cells and edits ---

// The window's grid that has the focus (or whose viewport has it); none for others.
TTvEx* TfrmMDIBericht::focusedGrid() const {
    // Climbs from the focused widget, so a viewport or an in-place editor inside a grid leads to
    // that grid. The climb stops at the window itself.
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget())
        if (auto* tv = qobject_cast<TTvEx*>(w))
            return tv;
    return nullptr;
}

void TfrmMDIBericht::copyGridCells() {
    // An in-place editor of a grid or an edit of the form.
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget())) {
        // An edit with the focus ends the action here in either case; without marked text the
        // clipboard keeps its content.
        if (edit->hasSelectedText())
            ScriptHost().SetClipboardText(edit->selectedText());
        return;
    }
    TTvEx* tv = focusedGrid();
    auto* holder = tv ? qobject_cast<TUserTVObj*>(FindReference(tv)) : nullptr;
    // Cell copying is limited to manually filled grids that belong to the form.
    if (!holder || holder->DataFillType() != UserTVObjTypes::TDataFillType::dftManual)
        return;
    const int column = tv->FocusedColumn();
    // The text starts with a marker and the character U+00FA, at which pasteGridCells splits it
    // again. One cell follows for each selected row, taken from the focused column. With no row
    // selected just the marker is written, and pasting that changes nothing.
    QString text = QStringLiteral("UserCells") + QChar(0x00FA);
    for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node))
        if (const TTvDefaultRecord* record = TUserTVObjBinding::NodeRecord(tv, node))
            if (const TUserRow* row = record->Row)
                text += row->UserCells()->CopyCellToClipBoard(column);
    ScriptHost().SetClipboardText(text);
}

void TfrmMDIBericht::pasteGridCells() {
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget())) {
        // The edit is tried before the grid, so text goes into an open in-place editor and not
        // over the cell. QLineEdit's insert replaces the marked text.
        edit->insert(ScriptHost().ClipboardText());
        return;
    }
    TTvEx* tv = focusedGrid();
    auto* holder = tv ? qobject_cast<TUserTVObj*>(FindReference(tv)) : nullptr;
    if (!holder || holder->DataFillType() != UserTVObjTypes::TDataFillType::dftManual)
        return;
    const QString text = ScriptHost().ClipboardText();
    // Text from elsewhere is refused by its missing marker; the comparison ignores case.
    if (!text.toUpper().startsWith(QStringLiteral("USERCELLS")))
        return;
    // The first part is the marker itself and is dropped: a marker followed by two cells leaves
    // two records.
    const QStringList records = text.split(QChar(0x00FA), Qt::SkipEmptyParts).mid(1);
    const int column = tv->FocusedColumn();
    const TTvDefaultRecord* focusedRecord = TUserTVObjBinding::NodeRecord(tv, tv->FocusedNode());
    // Pasting starts at the focused row, or at the first row if no node with a row has the focus.
    int row = focusedRecord && focusedRecord->Row ? focusedRecord->Row->Index() : 0;
    TUserRows* rows = holder->UserRows();
    for (const QString& record : records) {
        // Empty fields are kept in this split, so an empty formula does not move the fields behind
        // it. A record with fewer than eight fields is skipped without using up a row.
        const QStringList fields = record.split(QChar(0x00FD));
        if (fields.size() < 8 || column < 0)
            continue;
        // Grows the grid down to the target row: with 3 rows and target index 4, two are added.
        // AddTvRow gives each new row its entry in the tree view. Missing cells are filled up to
        // the column in the same way.
        while (rows->Count() <= row)
            TUserTVObjBinding::AddTvRow(*holder, rows->Add());
        TUserCells* cells = rows->GetItem(row)->UserCells();
        while (cells->Count() <= column)
            cells->Add();
        TUserCell* cell = cells->GetItem(column);
        cell->SetItem(fields[2]);
        cell->SetFormel(fields[3]);
        cell->SetCellType(UserColumnFields::TUserColumnFieldType(fields[4].toInt()));
        cell->SetColor(fields[5].toInt());
        cell->SetBackColor(fields[6].toInt());
        cell->SetFontStyle(vcl::TFontStyles::fromInt(fields[7].toInt()));
        // The first two fields are the cell's old position; together with the new column and row
        // they let the links in the formula be adapted. The formula has to be in the cell by then,
        // so this comes last.
        TUserTVObj::UpdateCellLinksMoveColAndRow(tv, fields[0].toInt(), fields[1].toInt(), column, row, cell);
        ++row;
    }
    tv->update();
}

void TfrmMDIBericht::actClipBoardExecute() {
    TTvEx* tv = focusedGrid();
    // The export is offered just for a grid that belongs to the form.
    if (!tv || !FindReference(tv))
        return;
    TfrmTVExport dialog(this);
    dialog.Tv = tv;
    dialog.ShowModal();
}

// --- drops on controls ---

void TfrmMDIBericht::PWinContrDragOver(QObject* Sender, QObject* Source, int, int, bool& Accept) {
    // In edit mode a drag is accepted at first over any control, in run mode only over a chart.
    // Palette buttons are then refused over charts and over controls that take no children.
    // Non-visible helpers are the exception, since CreateObjectOverMouseKoords moves on to their
    // container.
    Accept = (FBericht && FBericht->EditMode()) || Sender->inherits("korvanta::TChartEx");
    if (Accept && mdiEditIsPaletteButton(Source) &&
        ((mdiEditTakesNoChildren(Sender) && !qobject_cast<TNonVisibleComponentHelper*>(Sender)) ||
         Sender->inherits("korvanta::TChartEx")))
        Accept = false;
}

void TfrmMDIBericht::FormDragDrop(QObject* Source, int X, int Y) {
    // The bare form takes just palette buttons; they go the same way as a drop on a control, with
    // the window as the sender.
    if (mdiEditIsPaletteButton(Source))
        PWinContrDragDrop(this, Source, X, Y);
}

void TfrmMDIBericht::PWinContrDragDrop(QObject* Sender, QObject* Source, int X, int Y) {
    if (!FBericht || !Sender || !Source)
        return;
    TUserBaseObj* holder = FindReference(Sender);
    // A chart takes drops in run mode too, provided that its holder has WantDragAndDrop set.
    const bool chartDrop = Sender->inherits("korvanta::TChartEx") && holder &&
                           PropManager().GetPropertyBool(holder, QStringLiteral("WantDragAndDrop"));
    if (!FBericht->EditMode() && !chartDrop)
        return;
    if (mdiEditIsPaletteButton(Source)) {
        // The button's Tag holds the number of its tool, and CreateObjectOverMouseKoords reads the
        // mode set here to choose the kind.
        CreateObjectMode() = TCreateObjectMode(Source->property("Tag").toInt());
        // The drop point as both corners, as for a click: the kind's own size there (a second
        // corner at 0, 0 would span the control from the parent's corner to the drop point).
        CreateObjectOverMouseKoords(Sender, X, Y, X, Y);
        FBericht->Change();
        return;
    }
    if (qobject_cast<TBaseVirtualTree*>(Source)) {
        const QString name = Source->property("Name").toString();
        static const QStringList refreshing = {QStringLiteral("TVKonten"), QStringLiteral("TVBuList"),
                                               QStringLiteral("TVFilter"), QStringLiteral("TvCategories")};
        // Refreshing is meant for the four named trees, for trees whose name begins with "Rechner"
        // in any case, and for grids of this form. Other trees bring up the notice that dragging
        // is not possible, and sources that are not trees are ignored.
        if (refreshing.contains(name, Qt::CaseInsensitive) || name.toUpper().startsWith(QStringLiteral("RECHNER")) ||
            FindReference(Source))
            RefreshAutoFill();
        else
            DialogManager().ShowNoDragAndDrop();
    }
}

} // namespace korvanta
