// The inspector's events page (the event programs of the shown control or the form, opened in the
// program centre by a double click) and its components page (the form's control tree, whose nodes
// mark controls and are dragged to move them).
#include "designer/Eigenschaften.h"

#include "designer/ControlHandler.h"
#include "designer/PropertyEditorManager.h"

#include "ImageManagerUtils.h"
#include "ProgramImageList.h"
#include "WordLists.h"
#include "core/Keys.h"
#include "core/Timer.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserForms.h"
#include "os/ShellManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "window/MDIBerichtFrm.h"

#include <QMetaEnum>

namespace korvanta::userforms {

namespace eigenschaften_pages {

// A node of the components page: the user control it shows, none for the root (the form).
struct TKomponentenNode {
    // Guarded because a control can be deleted while the tree still shows its node. Readers must
    // therefore test it, and must look at IsRoot first to tell the form's node from one whose
    // control has gone.
    QPointer<TUserControl> UserControl;
    bool IsRoot = false;
};

// The form's event programs in the order of its rows; each row's caption is its event's.
constexpr const char* FormEventRows[] = {
    "OnOpenWindow", "OnAfterOpenWindow", "OnCloseWindow", "OnActivate", "OnDeactivate", "OnClick",
    "OnDblClick",   "OnKeyDown",         "OnKeyPress",    "OnKeyUp",    "OnMouseDown",  "OnMouseMove",
    "OnMouseUp",    "OnResize",          "OnCanResize",   "OnPaint",    "OnRefresh",    "OnUpdateActions",
};

// The display name of the program's event ("Beim Klick").
QString eventCaption(const TProgram& Program) {
    // The type is clamped into the table, so a value outside it shows the first or last name
    // instead of reading past the array.
    return ComponentEventTypeTexts[std::clamp(int(Program.ComponentEventType), 0,
                                              ComponentEventTypeCount - 1)]
        .toString();
}

// The help index named "phi" and the event's name; phiUnknown for none.
TPropertyHelpIndex eventHelpIndex(const char* EventName) {
    bool found = false;
    // The key is looked up by its text: "OnClick" becomes "phiOnClick". An event thus gets its
    // help through the enumerator's name alone, and renaming that enumerator would silently lead
    // to phiUnknown.
    const int value = QMetaEnum::fromType<TPropertyHelpIndex>().keyToValue(
        (QByteArray("phi") + EventName).constData(), &found);
    return found ? TPropertyHelpIndex(value) : phiUnknown;
}

// Whether Inner is Outer or lies inside it, at any depth.
bool isSelfOrInside(const TUserControl* Inner, const TUserControl* Outer) {
    // Climbs from a control to the list that holds it, and from there to the list's QObject
    // parent. The walk ends when that parent is no user control, as for the topmost list. A null
    // Inner gives false.
    for (const TUserControl* item = Inner; item;) {
        if (item == Outer)
            return true;
        const TUserControls* list = item->Parent();
        item = list ? qobject_cast<const TUserControl*>(list->parent()) : nullptr;
    }
    return false;
}

} // namespace eigenschaften_pages

namespace epg = eigenschaften_pages;

// --- events page ---

void TfrmEigenschaften::FillTvEreignisse(QObject* C, bool ClearTv) {
    // Without a sort column the rows stay in the order in which they are added, which for the form
    // is that of FormEventRows.
    TvEreignisse->Header()->SetSortColumn(NoColumn);
    // One reset of the view for the whole change, as the property rows have.
    TvEreignisse->BeginUpdate();
    // Without ClearTv the new rows are added below those already there.
    if (ClearTv) {
        TvEreignisse->Clear();
        TvEreignisse->SetImages(ImageList16x16());
    }
    TfrmMDIBericht* window = ActiveUserFormWindow();
    // Rows are added only while the form is in edit mode; otherwise a cleared page stays empty.
    if (window && window->Bericht() && window->Bericht()->EditMode())
        addEventRows(window, C);
    TvEreignisse->EndUpdate();
    // The first row is marked after EndUpdate, when the rows are complete. An empty page has no
    // first node and is left without a selection.
    if (PVirtualNode first = TvEreignisse->GetFirst()) {
        TvEreignisse->ClearSelection();
        TvEreignisse->SetSelected(first, true);
        TvEreignisse->SetFocusedNode(first);
        TvEreignisse->SetFocusedColumn(1);
    }
}

// A null C or the window itself stands for the form, whose events are read by the names in
// FormEventRows. For a control the holder's properties are searched instead, so a new event of a
// holder class appears here without a table entry.
void TfrmEigenschaften::addEventRows(TfrmMDIBericht* Window, QObject* C) {
    const TPropertyEditorManager& manager = PropertyEditorManager();
    // An event without a program object gets no row. The program is stored in the row, where
    // TimerOpenProgramCenterTimer finds it after a double click.
    auto add = [&](TProgram* Program, const char* EventName) {
        if (Program)
            manager.SetCellPropertiesEreignisse(TvEreignisse, epg::eventCaption(*Program), Program->Source(),
                                                Program, tkClass, utNone, epg::eventHelpIndex(EventName),
                                                ImageIndexEvent);
    };
    TUserForm* form = Window->Bericht();
    if (!C || C == Window) {
        for (const char* event : epg::FormEventRows)
            add(form->property(event).value<TProgram*>(), event);
        return;
    }
    TUserControl* item = form->UserControls()->FindUserControlOverControl(C);
    TUserBaseObj* holder = item ? item->O() : nullptr;
    if (!holder)
        return;
    const QMetaObject* meta = holder->metaObject();
    // Qt counts inherited properties first, so the events of the base classes come before those of
    // the holder's own class. Only properties declared as TProgram* are taken.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.metaType() == QMetaType::fromType<TProgram*>())
            add(property.read(holder).value<TProgram*>(), property.name());
    }
}

void TfrmEigenschaften::treeDblClickEvents() {
    if (!TvEreignisse->FocusedNode())
        return;
    // The tree and node are remembered and not the record, because the page may be refilled before
    // the timer fires.
    DblClickPropertyRecord = {TvEreignisse, TvEreignisse->FocusedNode()};
    // The double click ends before the program centre takes the focus.
    TimerOpenProgramCenter->SetEnabled(false);
    // Switching off and on restarts the interval, so a second double click within it opens the
    // program centre once, for the row clicked last.
    TimerOpenProgramCenter->SetEnabled(true);
}

void TfrmEigenschaften::TimerOpenProgramCenterTimer() {
    // Switched off first, which makes the timer fire once for each start.
    TimerOpenProgramCenter->SetEnabled(false);
    TfrmMDIBericht* window = ActiveUserFormWindow();
    // Looked up only now; a row that has gone since the double click gives null and nothing is
    // opened.
    const TPropertyRecord* data = DblClickPropertyRecord.Record();
    if (!window || !data)
        return;
    window->OpenProgrammCenterAndLoadProgram(window->MarkObject, data->aProgram);
}

// --- the pages' trees ---

void TfrmEigenschaften::createPages() {
    // The event rows carry the event picture.
    TVirtualStringTree* events = TvEreignisse;
    // The handler keeps the tree's pointer and not the inspector's, as it needs nothing but the
    // node's record.
    events->OnGetImageIndex = [events](TBaseVirtualTree*, PVirtualNode Node, vt::TVTImageKind,
                                       TColumnIndex Column, bool&, int& ImageIndex) {
        if (const auto* data = events->GetNodeData<TPropertyRecord>(Node); data && Column == 0)
            ImageIndex = data->ImageIndex;
    };

    using epg::TKomponentenNode;
    TVirtualStringTree* tree = TVKomponenten;
    // The node type must be set before FillTvKomponenten adds nodes, because GetNodeData reads
    // their memory as this type.
    tree->SetNodeDataType<TKomponentenNode>();
    tree->SetMiscOptions(tree->MiscOptions() | vt::TVTMiscOption::toEditable);
    tree->Header()->SetOptions(tree->Header()->Options() | vt::TVTHeaderOption::hoAutoResize);
    tree->Header()->SetAutoSizeIndex(0);
    tree->SetHintMode(vt::TVTHintMode::hmHint);
    // Names are read from the model whenever a cell is drawn and are not stored in the node, so a
    // renamed control shows its new name at the next repaint. A node whose control has gone leaves
    // CellText untouched.
    tree->OnGetText = [tree](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, vt::TVSTTextType,
                             QString& CellText) {
        const auto* data = tree->GetNodeData<TKomponentenNode>(Node);
        if (!data)
            return;
        if (data->IsRoot) {
            TfrmMDIBericht* window = ActiveUserFormWindow();
            CellText = window && window->Bericht() ? window->Bericht()->Name().toQString() : QString();
        } else if (data->UserControl && data->UserControl->O()) {
            CellText = data->UserControl->O()->Name().toQString();
        }
    };
    tree->OnGetImageIndex = [tree](TBaseVirtualTree*, PVirtualNode Node, vt::TVTImageKind,
                                   TColumnIndex Column, bool&, int& ImageIndex) {
        const auto* data = tree->GetNodeData<TKomponentenNode>(Node);
        // Columns after the first get no picture.
        if (!data || Column > 0)
            return;
        if (data->IsRoot)
            ImageIndex = ImageIndexForm;
        else if (data->UserControl)
            ImageIndex = GetUserControlImageIndex(data->UserControl->ObjType());
    };
    tree->OnGetHint = [tree](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex,
                             vt::TVTTooltipLineBreakStyle&, QString& HintText) {
        const auto* data = tree->GetNodeData<TKomponentenNode>(Node);
        if (!data)
            return;
        if (data->IsRoot)
            HintText = Gw(LibraryLanguages(), 369);
        else if (data->UserControl && data->UserControl->O())
            HintText = data->UserControl->O()->DefaultComponentName().toQString();
    };
    tree->OnNewText = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, const QString&) {
        // Names are changed on the properties page, where the programs follow.
        ShellManager().ShowMessage(Gw(LibraryLanguages(), 8));
    };
    // The handler already set on the tree is captured and called first, then the inspector's own.
    // Assigning without the capture would lose what the shared handler does.
    tree->OnFocusChanged = [this, shared = tree->OnFocusChanged](TBaseVirtualTree* Sender, PVirtualNode Node,
                                                                 TColumnIndex Column) {
        if (shared)
            shared(Sender, Node, Column);
        TVKomponentenFocusChanged(Sender, Node, Column);
    };
    tree->OnKeyDown = [shared = tree->OnKeyDown](QObject* Sender, std::uint16_t& Key,
                                                 vcl::TShiftState Shift) {
        // Backspace ends here: the key is set to zero and the shared handler does not see it.
        // Other keys are passed on unchanged.
        if (Key == VK_BACK) {
            Key = 0;
            return;
        }
        if (shared)
            shared(Sender, Key, Shift);
    };
    tree->OnDragAllowed = [tree](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, bool& Allowed) {
        const auto* data = Node ? tree->GetNodeData<TKomponentenNode>(Node) : nullptr;
        // Exactly one selected node may be dragged. The drop takes the focused node as its source,
        // so several selected nodes could not all be moved.
        Allowed = data && !data->IsRoot && tree->SelectedCount() == 1;
    };
    tree->OnDragOver = [this](TBaseVirtualTree*, QObject*, vcl::TShiftState Shift, vt::TDragState, QPoint,
                              vt::TDropMode, int&, bool& Accept) { componentsDragOver(Shift, Accept); };
    tree->OnDragDrop = [this](TBaseVirtualTree*, QObject*, const QMimeData*, const QStringList&,
                              vcl::TShiftState Shift, QPoint, int& Effect, vt::TDropMode) {
        // The tree never moves nodes itself: the move is the model's, the tree is rebuilt.
        Effect = Qt::IgnoreAction;
        componentsDragDrop(Shift);
    };
}

// Gives null for the root as well as for a node whose control has gone. DropComponent reads null
// as the form, which holds only because CanDropComponent has refused such nodes before.
TUserControl* TfrmEigenschaften::ComponentNodeControl(PVirtualNode Node) const {
    const auto* data = Node ? TVKomponenten->GetNodeData<epg::TKomponentenNode>(Node) : nullptr;
    return data && !data->IsRoot ? data->UserControl.data() : nullptr;
}

void TfrmEigenschaften::FillTvKomponenten(QObject* Control) {
    TVKomponenten->BeginUpdate();
    TVKomponenten->Clear();
    TVKomponenten->SetImages(ImageList16x16());
    TfrmMDIBericht* window = ActiveUserFormWindow();
    TUserForm* form = window ? window->Bericht() : nullptr;
    if (!form) {
        // This early way out must also end the update begun above, or the tree would stay locked.
        TVKomponenten->EndUpdate();
        return;
    }
    PVirtualNode root = TVKomponenten->AddChild(nullptr);
    TVKomponenten->GetNodeData<epg::TKomponentenNode>(root)->IsRoot = true;
    // Calls itself for the children of each control, so the nodes nest as the controls do. A null
    // child list ends the branch. The function must be a std::function, since a plain lambda could
    // not name itself.
    std::function<void(TUserControls*, PVirtualNode)> add = [&](TUserControls* Level, PVirtualNode Parent) {
        for (int i = 0; Level && i < Level->Count(); ++i) {
            TUserControl* item = Level->Items(i);
            PVirtualNode node = TVKomponenten->AddChild(Parent);
            TVKomponenten->GetNodeData<epg::TKomponentenNode>(node)->UserControl = item;
            add(item->ChildUserControls(), node);
        }
    };
    add(form->UserControls(), root);
    TVKomponenten->FullExpand();
    TVKomponenten->EndUpdate();
    if (Control)
        SelectTVKomponentenControl(Control);
}

void TfrmEigenschaften::SelectTVKomponentenControl(QObject* Control) {
    TfrmMDIBericht* window = ActiveUserFormWindow();
    // If no control is given, or the form does not know it, wanted stays null and the search below
    // marks the root.
    TUserControl* wanted = window && window->Bericht() && Control
                               ? window->Bericht()->UserControls()->FindUserControlOverControl(Control)
                               : nullptr;
    // Chosen from outside: the design surface is not touched.
    const auto handler = std::exchange(TVKomponenten->OnFocusChanged, nullptr);
    TVKomponenten->ClearSelection();
    for (PVirtualNode node = TVKomponenten->GetFirst(); node; node = TVKomponenten->GetNext(node)) {
        const auto* data = TVKomponenten->GetNodeData<epg::TKomponentenNode>(node);
        if (data && (wanted ? data->UserControl == wanted : data->IsRoot)) {
            TVKomponenten->SetSelected(node, true);
            TVKomponenten->SetFocusedNode(node);
            break;
        }
    }
    TVKomponenten->OnFocusChanged = handler;
}

void TfrmEigenschaften::TVKomponentenFocusChanged(TBaseVirtualTree*, PVirtualNode Node, TColumnIndex) {
    const auto* data = Node ? TVKomponenten->GetNodeData<epg::TKomponentenNode>(Node) : nullptr;
    TfrmMDIBericht* window = ActiveUserFormWindow();
    if (!data || !window)
        return;
    // The marks of the old selection are removed before the new control is marked, so that one
    // control at most stays selected.
    ControlHandler().SetComponentsProperties(window, stSelect, false, -1, -1, -1, -1);
    window->MarkObject = nullptr;
    if (!data->IsRoot && data->UserControl && data->UserControl->O()) {
        window->MarkObject = data->UserControl->O()->GetControl();
        if (window->MarkObject)
            SetExControlState(window->MarkObject, stSelect, AnsiString("True"));
    }
    // For the root, and for a control that is not on the window, MarkObject is still null here.
    FillTv(window->MarkObject, true);
}

// Decides for both the drag cursor and the drop. With Ctrl, a target in the same list means a
// change of order; in other cases the source is to go into the target, which must then be able to
// be a parent.
bool TfrmEigenschaften::CanDropComponent(PVirtualNode Target, PVirtualNode Source, bool Ctrl) const {
    const auto* target = Target ? TVKomponenten->GetNodeData<epg::TKomponentenNode>(Target) : nullptr;
    const auto* source = Source ? TVKomponenten->GetNodeData<epg::TKomponentenNode>(Source) : nullptr;
    TfrmMDIBericht* window = ActiveUserFormWindow();
    if (!target || !source || source->IsRoot || !source->UserControl || !window || !window->Bericht())
        return false;
    TUserControl* s = source->UserControl;
    TUserControls* top = window->Bericht()->UserControls();
    // Dropping on the form moves a control to the top level, so one that is already there is
    // refused.
    if (target->IsRoot)
        return s->Parent() != top;
    TUserControl* t = target->UserControl;
    // Never onto itself or into anything inside it: the parents would go round in a circle.
    if (!t || epg::isSelfOrInside(t, s))
        return false;
    const bool sameList = t->Parent() == s->Parent();
    // Ctrl on a neighbour needs no parent, so an edit may take the place of a label. Without Ctrl,
    // or with a target in another list, the edit would have to go into the label, and CanBeParent
    // decides.
    if (!(Ctrl && sameList) && !(t->O() && t->O()->CanBeParent()))
        return false;
    if (sameList)
        return true;
    // Climbs from the target towards the form. Reaching the top list allows the move; meeting a
    // neighbour of the source on the way refuses it. With S and A both inside P, and B inside A, S
    // can go into A but not straight into B. The top list is tested first, so a source on the form
    // itself is not held back by this.
    for (const TUserControl* item = t; item;) {
        const TUserControls* list = item->Parent();
        if (list == top)
            return true;
        if (item != t && list == s->Parent())
            return false;
        item = list ? qobject_cast<const TUserControl*>(list->parent()) : nullptr;
    }
    return false;
}

void TfrmEigenschaften::componentsDragOver(vcl::TShiftState Shift, bool& Accept) {
    // The dragged control is the tree's focused node, which is the selected one because
    // OnDragAllowed demands a single selection.
    Accept = CanDropComponent(TVKomponenten->DropTargetNode(), TVKomponenten->FocusedNode(),
                              Shift.testFlag(vcl::TShiftFlag::ssCtrl));
}

void TfrmEigenschaften::componentsDragDrop(vcl::TShiftState Shift) {
    DropComponent(TVKomponenten->DropTargetNode(), TVKomponenten->FocusedNode(),
                  Shift.testFlag(vcl::TShiftFlag::ssCtrl));
}

void TfrmEigenschaften::DropComponent(PVirtualNode Target, PVirtualNode Source, bool Ctrl) {
    // Everything is checked again at the drop. IsReadOnly is tested only here, not while dragging.
    if (IsReadOnly || !CanDropComponent(Target, Source, Ctrl))
        return;
    TfrmMDIBericht* window = ActiveUserFormWindow();
    TUserControl* s = ComponentNodeControl(Source);
    TUserControl* t = ComponentNodeControl(Target);
    if (Ctrl && t && t->Parent() == s->Parent()) {
        // The source takes the target's position: dropped with Ctrl on a control with index 2, it
        // gets index 2. The parent stays the same.
        s->SetIndex(t->Index());
    } else if (!t) {
        MoveUserControl(s, window->Bericht()->UserControls());
    } else {
        // A target that is not on the window cannot show what is put into it.
        if (!t->O() || !t->O()->GetControl())
            return;
        MoveUserControl(s, t->ChildUserControls());
    }
    if (Berichte)
        Berichte->Change();
    TimerAfterDragDrop->SetEnabled(false);
    // The rebuild is left to the timer because FillTvKomponenten clears this tree, whose drop
    // event is still running here. Restarting the timer turns quick drops into one rebuild.
    TimerAfterDragDrop->SetEnabled(true);
}

void TfrmEigenschaften::TimerAfterDragDropTimer() {
    TimerAfterDragDrop->SetEnabled(false);
    TfrmMDIBericht* window = ActiveUserFormWindow();
    if (!window)
        return;
    // The controls are created anew from the changed model first; the pages and the name list are
    // filled after that, so they do not show the old ones. Passing null leaves no control marked.
    window->CreateControlsToForm();
    FillTv(nullptr, true);
    FillCboWithObjectNames();
    FillTvKomponenten(nullptr);
}

} // namespace korvanta::userforms
