// The memories' tree: its set-up, filling, events, context menu, keyboard moves, drag and drop,
// opening and editing of groups and bookmarks, and the reselect timer.
#include "window/MemoryManager.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "DropTargetInfo.h"
#include "FileIconList.h"
#include "FileRegistry.h"
#include "ImageManagerUtils.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "TvComboEdit.h"
#include "VCLManager.h"
#include "WordLists.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "os/ShellUtils.h"
#include "os/VirtualKey.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CustomEdit.h"
#include "widgets/Label.h"
#include "widgets/Memo.h"
#include "window/EditMemoryObjectFrm.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QVBoxLayout>

#include <set>

#include <sys/stat.h>

namespace korvanta {

namespace {

// What a node carries: a group node its group, a bookmark node its bookmark. Either is gone (null)
// once the model drops it before the next refill.
struct TMemoryNodeData {
    QPointer<TMemoryObjectGroup> MemoryObjectGroup;
    QPointer<TMemoryObject> MemoryObject;
    // Needed besides the pointers: a bookmark node carries its group too, and a pointer may have
    // become null, so neither tells the kind of the node.
    bool IsGroupNode = false;
};

constexpr int MemoryTvColumnWidth = 100;
// Milliseconds between DoSelectItem and the refill that selects the item.
constexpr int MemorySelectInterval = 100;

// The same format as in the tree's hints, so the dialog and the hint show one time alike.
QString memoryTime(double Created) {
    return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), Created);
}

// The desktop would start a program instead of opening it: a file with any exec bit.
bool memoryIsExecutable(const QString& FileName) {
    // The mask covers the exec bits of owner, group and others: 0644 gives 0, 0755 gives 0111. A
    // file that cannot be queried counts as not executable, which is why openFile checks first
    // that it exists.
    struct stat info {};
    return ::stat(QFile::encodeName(FileName).constData(), &info) == 0 && (info.st_mode & 0111) != 0;
}

} // namespace

TVirtualStringTree* TMemoryManager::Tv() const {
    return TvMemories;
}

// --- set-up ---

void TMemoryManager::Initialisize(TCustomForm* aParentForm, QWidget* aParentControl,
                                  TFileRegistry* FileRegistry, TNotifyEvent aOnEnterTv) {
    // A second call first takes down the tree and menu of the one before. The exchange empties the
    // member before the call, so the same release cannot run twice.
    if (const std::function<void()> release = std::exchange(FReleaseTv, nullptr))
        release();
    ParentForm = aParentForm;
    ParentControl = aParentControl;

    // The form owns the menu and may destroy it before the manager goes; the QPointer member then
    // turns null. It starts without items, since OnPopup builds them at each opening.
    auto* menu = new TPopupMenu(aParentForm);
    menu->SetImages(ImageList16x16());
    menu->OnPopup = [this](QObject* Sender) { PopupMenuOnPopup(Sender); };
    PopupMenu = menu;

    // A control of the layer keeps its children in a client widget, so the tree goes in there; a
    // plain widget is used as it is.
    QWidget* host = aParentControl;
    if (auto* control = dynamic_cast<ControlCore*>(aParentControl))
        host = &control->ClientWidget();
    TVirtualStringTree* tv = CreateTv(aParentForm, QStringLiteral("TvMemories"), host, menu);
    // The tree fills its parent: no control of the layer, so a layout holds it.
    if (host && !host->layout()) {
        // A layout constructed with a widget installs itself on it. A host that already has a
        // layout keeps it and gets the tree added, because a widget can hold just one.
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tv);
    } else if (host) {
        host->layout()->addWidget(tv);
    }
    TvMemories = tv;
    FTvWidget = tv;
    OnEnterTv = std::move(aOnEnterTv);
    // Has to come after TvMemories is set, which IniTv reads, and before the first FillTv, which
    // needs the node data type that IniTv registers.
    IniTv();
    TVGlobalEventHandler().SetDefaultEvents(
        tv, nullptr, [this](QObject*) { DoEnterObject(); }, true, true, false, true, true, true, true, true,
        true, false, false, true, true,
        [this](TBaseVirtualTree* Sender, PVirtualNode Node, bool Up) { OnDragUpDownNode(Sender, Node, Up); });
    AddTvColumn(tv, QStringLiteral("Objekt"), MemoryTvColumnWidth, vcl::TAlignment::taLeftJustify, 0);
    // The one column takes the tree's width (the header's auto-size column needs the column).
    tv->Header()->SetAutoSizeIndex(0);
    // The stored layout is loaded once the column exists, so that there is a column to apply it
    // to. A failure is logged and the set-up goes on with the defaults.
    if (FileRegistry) {
        try {
            FileRegistry->LoadVirtualStringTreeEx(tv, {MemoryTvColumnWidth});
            FileRegistry->LoadVirtualStringTreeFonts(tv);
        } catch (const std::exception& e) {
            ProtocolManager().SendToMainThread(
                ptException, QStringLiteral("TMemoryManager.Initialisize... ") + ExceptionMessage(e));
        }
    }
    // The timer belongs to the manager and not to the tree, so a repeated set-up uses it again
    // instead of connecting a second one.
    if (!TimerSelect) {
        TimerSelect = new QTimer(this);
        TimerSelect->setInterval(MemorySelectInterval);
        // It would go on firing, but timerSelectTimer stops it as its first step, so each start
        // leads to one selection.
        TimerSelect->setSingleShot(false);
        QObject::connect(TimerSelect, &QTimer::timeout, this, [this] { timerSelectTimer(); });
    }
    // A selection still pending from an earlier tree must not run against the new one.
    TimerSelect->stop();
    // Kept as a function so that the destructor can take the tree down from a source that does not
    // know the tree's class. The timer stops first, as its handler would refill the tree. Tree and
    // menu are reached through QPointers, so whatever the form has already destroyed is passed
    // over.
    FReleaseTv = [this] {
        if (TimerSelect)
            TimerSelect->stop();
        if (TVirtualStringTree* old = TvMemories) {
            // The tree's handlers reach this manager; the tree must not outlive them.
            old->OnFreeNode = nullptr;
            old->Clear();
            delete old;
        }
        delete PopupMenu.data();
    };
}

// Saves and nothing more: the tree stays in place and usable. It has to be called while the tree
// still exists, otherwise nothing is stored.
void TMemoryManager::UnInitialisize(TFileRegistry* FileRegistry) {
    if (!FileRegistry || !TvMemories)
        return;
    try {
        FileRegistry->SaveVirtualStringTreeEx(TvMemories);
        FileRegistry->SaveVirtualStringTreeFonts(TvMemories);
    } catch (const std::exception&) {
        // The layout is a convenience; a store that cannot take it changes nothing.
    }
}

void TMemoryManager::IniTv() {
    TVirtualStringTree* tv = TvMemories;
    if (!tv)
        return;
    using namespace vt;
    // Each node gets room for one TMemoryNodeData; every GetNodeData call in this source relies on
    // that type.
    tv->SetNodeDataType<TMemoryNodeData>();
    tv->SetImages(ImageList16x16());
    tv->SetBorderStyle(vcl::TBorderStyle::bsNone);
    tv->SetDragMode(vcl::TDragMode::dmAutomatic);
    tv->Header()->SetOptions(TVTHeaderOption::hoAutoResize | TVTHeaderOption::hoColumnResize |
                             TVTHeaderOption::hoDrag | TVTHeaderOption::hoShowHint |
                             TVTHeaderOption::hoShowSortGlyphs);
    tv->Header()->SetAutoSizeIndex(0);
    tv->SetHintMode(TVTHintMode::hmHint);
    tv->SetIncrementalSearch(TVTIncrementalSearch::isAll);
    tv->SetMiscOptions(TVTMiscOption::toAcceptOLEDrop | TVTMiscOption::toEditable |
                       TVTMiscOption::toFullRepaintOnResize | TVTMiscOption::toInitOnSave |
                       TVTMiscOption::toWheelPanning);
    tv->SetPaintOptions(TVTPaintOption::toShowBackground | TVTPaintOption::toShowButtons |
                        TVTPaintOption::toShowRoot | TVTPaintOption::toShowTreeLines |
                        TVTPaintOption::toThemeAware | TVTPaintOption::toUseBlendedImages);
    // A right click selects the node under the mouse, which matters because the context menu works
    // on the focused node. The sibling constraint keeps a multiple selection under one parent, so
    // that groups and bookmarks are not picked together.
    tv->SetSelectionOptions(TVTSelectionOption::toExtendedFocus | TVTSelectionOption::toMultiSelect |
                            TVTSelectionOption::toRightClickSelect |
                            TVTSelectionOption::toSiblingSelectConstraint);
    LoadTvBackground(tv, QStringLiteral("TvSmall"));

    // The bookmark is asked before the group, and a node whose item is gone leaves the text as it
    // came. The test for columns above 0 lets both the one column and NoColumn, which is negative,
    // pass.
    tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        if (Column > 0)
            return;
        if (const TMemoryObject* object = MemoryObjectOfNode(Node))
            CellText = object->DisplayString();
        else if (const TMemoryObjectGroup* group = MemoryObjectGroupOfNode(Node))
            CellText = group->DisplayString();
    };
    tv->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           TVTTooltipLineBreakStyle&, QString& HintText) {
        if (Column > 0)
            return;
        if (const TMemoryObject* object = MemoryObjectOfNode(Node))
            HintText = object->DisplayHint();
        else if (const TMemoryObjectGroup* group = MemoryObjectGroupOfNode(Node))
            HintText = group->DisplayHint();
    };
    // Answers for the normal and the selected picture; state and overlay pictures are left to the
    // tree's defaults. The index means nothing without its list, so both are settled together for
    // each kind of bookmark.
    tv->OnGetImageIndexEx = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TVTImageKind Kind,
                                   TColumnIndex Column, bool&, int& ImageIndex,
                                   TCustomImageList*& ImageList) {
        if (Column > 0 || (Kind != TVTImageKind::ikNormal && Kind != TVTImageKind::ikSelected))
            return;
        if (TMemoryObject* object = MemoryObjectOfNode(Node)) {
            // The looked-up index goes straight into the field, without the setter, so that
            // painting does not mark the manager as changed. A lookup that ends in -1 is tried
            // again at the next painting.
            if (object->IsFile()) {
                // The icon is fetched once per run; the index is the list's, not the file's.
                if (object->FImageIndex == -1)
                    object->FImageIndex = FileIconLookUp ? FileIconLookUp(object->Name().toQString())
                                                         : GetFileIconIndex(object->Name().toQString());
                ImageList = &FileIconList();
            } else if (OnGetImageList) {
                // Without this event the list stays as the tree passed it, and the index counts in
                // the tree's own 16-pixel pictures.
                ImageList = OnGetImageList(this, Sender, object);
            }
            ImageIndex = object->ImageIndex();
        } else if (const TMemoryObjectGroup* group = MemoryObjectGroupOfNode(Node)) {
            ImageIndex = group->ImageIndex();
        }
    };
    // Editing in place ends here. Blanks around the name are cut off, so "  Brief " is stored as
    // "Brief", and the setter reports the change to the manager.
    tv->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           const QString& NewText) {
        if (Column > 0)
            return;
        const AnsiString name(NewText.trimmed());
        if (TMemoryObject* object = MemoryObjectOfNode(Node))
            object->SetName(name);
        else if (TMemoryObjectGroup* group = MemoryObjectGroupOfNode(Node))
            group->SetName(name);
    };
    // The open or closed state is kept in the group, because FillTv throws the nodes away and
    // needs it to restore the look of the tree.
    const auto expandedChange = [this](TBaseVirtualTree* Sender, PVirtualNode Node) {
        if (TMemoryObjectGroup* group = MemoryObjectGroupOfNode(Node))
            group->SetExpanded(Sender->Expanded(Node));
    };
    tv->OnExpanded = expandedChange;
    tv->OnCollapsed = expandedChange;
    tv->OnDblClick = [this](QObject*) { DoEnterObject(); };
    tv->OnKeyPress = [this](QObject*, QChar& Key) {
        if (Key != QChar(13))
            return;
        // An empty key tells the tree that Return is dealt with.
        Key = QChar();
        DoEnterObject();
    };
    tv->OnKeyDown = [this](QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
        // The shared key handling goes first and calls back for a move up or down. When it has
        // used the key, the key is cleared and the check for deleting is skipped.
        if (HandleTvKeyDown(Sender, Key, Shift, [this](TBaseVirtualTree* Tree, PVirtualNode Node, bool Up) {
                OnDragUpDownNode(Tree, Node, Up);
            })) {
            Key = 0;
            return;
        }
        // Masked down to the three modifier keys, as a shift state can also hold mouse buttons.
        // Ctrl+Delete deletes; Delete alone or Ctrl+Shift+Delete does not.
        const vcl::TShiftState modifiers =
            Shift & (vcl::TShiftFlag::ssShift | vcl::TShiftFlag::ssAlt | vcl::TShiftFlag::ssCtrl);
        if (Key == VK_DELETE && modifiers == vcl::TShiftState(vcl::TShiftFlag::ssCtrl)) {
            Key = 0;
            DoDeleteObject();
        }
    };
    tv->OnEnter = [this](QObject* Sender) {
        if (OnEnterTv)
            OnEnterTv(Sender);
    };
    // Any node may be picked up; whether it may be put down is decided by canDrop while the drag
    // moves.
    tv->OnDragAllowed = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) { Allowed = true; };
    tv->OnDragOver = [this](TBaseVirtualTree*, QObject* Source, vcl::TShiftState, TDragState, QPoint Pt,
                            TDropMode, int&,
                            bool& Accept) { Accept = canDrop(Source, TvMemories->GetNodeAt(Pt)); };
    tv->OnDragDrop = [this](TBaseVirtualTree* Sender, QObject* Source, const QMimeData*, const QStringList&,
                            vcl::TShiftState, QPoint Pt, int&, TDropMode) {
        PVirtualNode target = Sender->GetNodeAt(Pt);
        // Three origins are told apart: the tree itself moves its own item, another control's drag
        // goes to the host with the group under the mouse, and a missing source means a drop from
        // outside the program.
        if (Source == Sender) {
            dropWithin(target);
        } else if (Source) {
            if (OnDragDropEvent)
                OnDragDropEvent(this, Source, TargetGroupOfNode(target));
        } else {
            // A file from the desktop: where it fell, for the program's file drop that follows.
            TDropTargetInfo& info = DropTargetInfo();
            info.Form = ParentForm.data();
            info.Tree = Sender;
            info.Node = target;
            // A drop on the empty area has no node and gets the serial 0.
            info.NodeSerial = target ? target->Serial() : 0;
            info.Column = Sender->GetHitTestInfoAt(Pt.x(), Pt.y()).HitColumn;
        }
    };
}

// --- nodes ---

TMemoryObjectGroup* TMemoryManager::MemoryObjectGroupOfNode(PVirtualNode Node) const {
    // Null for a null node, before the tree exists, and for a group that the model has dropped.
    // The flag has to be checked because a bookmark node holds a group pointer as well.
    const TMemoryNodeData* data =
        TvMemories && Node ? TvMemories->GetNodeData<TMemoryNodeData>(Node) : nullptr;
    return data && data->IsGroupNode ? data->MemoryObjectGroup.data() : nullptr;
}

TMemoryObject* TMemoryManager::MemoryObjectOfNode(PVirtualNode Node) const {
    const TMemoryNodeData* data =
        TvMemories && Node ? TvMemories->GetNodeData<TMemoryNodeData>(Node) : nullptr;
    return data && !data->IsGroupNode ? data->MemoryObject.data() : nullptr;
}

TMemoryObjectGroup* TMemoryManager::TargetGroupOfNode(PVirtualNode Node) const {
    if (TMemoryObjectGroup* group = MemoryObjectGroupOfNode(Node))
        return group;
    // Asks the bookmark for its group instead of reading the pointer kept in the node, so the
    // answer follows the model and not the last refill.
    const TMemoryObject* object = MemoryObjectOfNode(Node);
    return object ? object->Group() : nullptr;
}

TVisibleCollectionItem* TMemoryManager::ItemOfNode(PVirtualNode Node) const {
    // A node is of one kind, so at most one of the two lookups succeeds; null means that its item
    // is gone.
    if (TMemoryObject* object = MemoryObjectOfNode(Node))
        return object;
    return MemoryObjectGroupOfNode(Node);
}

void TMemoryManager::FillTv() {
    TVirtualStringTree* tv = TvMemories;
    if (!tv)
        return;
    // The whole tree is rebuilt from the model, in the model's order. The nodes are all new
    // afterwards: pointers to old ones are invalid and the selection is lost, which is why callers
    // follow up with DoSelectItem. The update bracket keeps the steps in between off the screen.
    tv->BeginUpdate();
    tv->Clear();
    for (int i = 0; i < FMemoryObjectGroups->Count(); ++i) {
        TMemoryObjectGroup* group = FMemoryObjectGroups->GetItem(i);
        PVirtualNode groupNode = tv->AddChild(nullptr);
        TMemoryNodeData* groupData = tv->GetNodeData<TMemoryNodeData>(groupNode);
        groupData->MemoryObjectGroup = group;
        groupData->IsGroupNode = true;
        const TMemoryObjects* objects = group->MemoryObjects();
        for (int j = 0; j < objects->Count(); ++j) {
            TMemoryNodeData* data = tv->GetNodeData<TMemoryNodeData>(tv->AddChild(groupNode));
            data->MemoryObjectGroup = group;
            data->MemoryObject = objects->GetItem(j);
        }
        // Comes after the bookmarks are added, since a node without children has nothing to
        // expand.
        if (group->Expanded())
            tv->SetExpanded(groupNode, true);
    }
    tv->EndUpdate();
    // The rows now stand in the model's order, so the header must not go on showing a sorted
    // column.
    tv->Header()->SetSortColumn(NoColumn);
}

TMemoryObject* TMemoryManager::AddMemoryObject(PVirtualNode aNode, const AnsiString& aName,
                                               const AnsiString& aVermerk, const AnsiString& aObjectID,
                                               const AnsiString& aSubObjectID, int aObjectType,
                                               int aImageIndex, bool IsFile) {
    // Without a node each call makes another default group. A node whose item is gone gives no
    // group, and then nothing is added, not even a default one.
    TMemoryObjectGroup* group = aNode ? TargetGroupOfNode(aNode) : CreateDefaultGroup();
    if (!group)
        return nullptr;
    TMemoryObject* object =
        group->AddMemoryObject(aName, aVermerk, aObjectID, aSubObjectID, aObjectType, aImageIndex, IsFile);
    object->SetIsFile(IsFile);
    return object;
}

void TMemoryManager::DoSelectItem(const AnsiString& ObjectID) {
    // The identifier is kept and not a node, because the refill replaces the nodes. A second call
    // within the 100 ms replaces the first and starts the interval again; before Initialisize
    // there is no timer and nothing follows.
    FLastDragDropID = ObjectID;
    if (TimerSelect)
        TimerSelect->start();
}

void TMemoryManager::timerSelectTimer() {
    // Stopped before the refill, so that the repeating timer cannot come round again for the same
    // request.
    TimerSelect->stop();
    FillTv();
    TVirtualStringTree* tv = TvMemories;
    if (!tv)
        return;
    // Walks groups and bookmarks alike, as either can be the item looked for. When no item has the
    // identifier, the tree stays refilled without a selection made here.
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
        const TVisibleCollectionItem* item = ItemOfNode(node);
        if (item && item->ID() == FLastDragDropID) {
            SelectNode(tv, node, false);
            tv->ScrollIntoView(node, false);
            return;
        }
    }
}

// --- the groups submenu of other menus ---

void TMemoryManager::CreateMemoryPopupMenuItems(TCustomForm* aForm, TPopupMenu* aPopupMenu,
                                                TMenuItem* ParentMenuItem, TNotifyEvent OnExecute) {
    if (!aForm || !aPopupMenu)
        return;
    // The parent item comes first, without a click handler or picture of its own; the group items
    // below are hung under it.
    TMenuItem* memories = MenuManager().CreateDefaultPopupMenuItem(
        aForm, aPopupMenu, ParentMenuItem, QStringLiteral("Memories"), {}, 0, true, false, -1);
    for (int i = 0; i < FMemoryObjectGroups->Count(); ++i) {
        TMemoryObjectGroup* group = FMemoryObjectGroups->GetItem(i);
        TMenuItem* item =
            MenuManager().CreateDefaultPopupMenuItem(aForm, aPopupMenu, memories, group->Name().toQString(),
                                                     OnExecute, 0, true, false, group->ImageIndex());
        // Lets OnExecute find the group from the clicked item, whatever the order or the names of
        // the items.
        item->SetTagObject(group);
    }
}

// --- opening and editing ---

void TMemoryManager::DoEnterObject() {
    TVirtualStringTree* tv = TvMemories;
    if (!tv)
        return;
    // The items are collected before the first one is opened, because a dialog or the host's event
    // may refill the tree and invalidate the nodes. An item deleted meanwhile has a null pointer
    // here and is passed over.
    std::vector<QPointer<TVisibleCollectionItem>> selected;
    for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node))
        selected.emplace_back(ItemOfNode(node));
    // Groups and free notes all open the focused node's dialog: once is enough.
    bool edited = false;
    for (const QPointer<TVisibleCollectionItem>& item : selected) {
        auto* object = qobject_cast<TMemoryObject*>(item.data());
        // A group, or a bookmark with neither identifier nor file, goes to the dialog. With an
        // empty identifier a file is opened. With an identifier such as "17" the host is called,
        // even if the bookmark is marked as a file.
        const bool edits = item && (!object || (object->ObjectID().isEmpty() && !object->IsFile()));
        if (edits) {
            if (!edited)
                DoEditEigenschaften();
            edited = true;
        } else if (object && object->ObjectID().isEmpty()) {
            openFile(object);
        } else if (object && OnEnterEvent) {
            OnEnterEvent(this, object);
        }
    }
}

// The checks run from the plainest to the most specific and the first that applies gives the
// message, so a missing file is reported as missing and not as something else.
void TMemoryManager::openFile(const TMemoryObject* Object) {
    const QString file = Object->Name().toQString();
    const QFileInfo info(file);
    QString refusal;
    if (file.isEmpty() || !info.exists())
        refusal = QStringLiteral("Die Datei %1 existiert nicht.").arg(file);
    else if (!info.isFile())
        refusal = QStringLiteral("%1 ist keine Datei.").arg(file);
    else if (memoryIsExecutable(file))
        refusal =
            QStringLiteral("Die Datei %1 ist ausführbar und wird aus Sicherheitsgründen nicht geöffnet.")
                .arg(file);
    // A desktop entry or a script starts a program without any exec bit, as a document would not.
    else if (FileRunsWhenOpened(file))
        refusal =
            QStringLiteral("Die Datei %1 ist ein Programm oder Skript und wird aus Sicherheitsgründen nicht "
                           "geöffnet.")
                .arg(file);
    // A refusal goes to the protocol and ends this file; the loop in DoEnterObject goes on with
    // the next selected item.
    if (!refusal.isEmpty()) {
        ProtocolManager().SendToMainThread(ptError,
                                           QStringLiteral("TMemoryManager.DoEnterObject... ") + refusal);
        return;
    }
    // The program that opens the file starts in the file's own folder: "/home/x/brief.txt" gives
    // "/home/x".
    const QString folder = info.absolutePath();
    const int result = FileOpener ? FileOpener(file, folder) : ShellExecuteFile(file, QStringList(), folder);
    // Follows the convention of ShellExecute: 33 is a success, 32 and anything below is an error.
    if (result <= 32)
        ProtocolManager().SendToMainThread(ptError, QStringLiteral("TMemoryManager.DoEnterObject... ") +
                                                        file + QStringLiteral(": ") + GetLastErrorText());
}

void TMemoryManager::DoEditEigenschaften() {
    TVirtualStringTree* tv = TvMemories;
    if (!tv)
        return;
    // Works on the focused node, whatever else is selected; at most one of the two pointers is
    // set, and object decides between them from here on.
    TMemoryObjectGroup* group = MemoryObjectGroupOfNode(tv->FocusedNode());
    TMemoryObject* object = MemoryObjectOfNode(tv->FocusedNode());
    if (!group && !object)
        return;
    // Watches the item while the dialog is open. The plain pointers object and group may be used
    // after ShowModal just as long as this one is not null.
    QPointer<TVisibleCollectionItem> item = object ? static_cast<TVisibleCollectionItem*>(object) : group;
    auto* dialog = new TfrmEditMemoryObject(ParentForm.data());
    dialog->EditName->SetText((object ? object->Name() : group->Name()).toQString());
    dialog->LabelCreated->SetText(memoryTime(object ? object->Created() : group->Created()));
    dialog->RichEditBeschreibung->SetText((object ? object->Vermerk() : group->Beschreibung()).toQString());
    // A file shows the icon that belongs to it, so there is no picture to choose.
    const bool isFile = object && object->IsFile();
    if (isFile) {
        dialog->LabelSymbol->SetVisible(false);
        dialog->TvComboMainImageIndex->SetVisible(false);
    } else {
        const int imageIndex = object ? object->ImageIndex() : group->ImageIndex();
        // An index outside the list, such as -1 for a picture not known, leaves the box at its
        // initial choice.
        if (imageIndex >= 0 && imageIndex < dialog->TvComboMainImageIndex->Items().size())
            dialog->TvComboMainImageIndex->ChangeItemIndex(imageIndex);
    }
    TCustomForm* form = dialog;
    // The item may go while the dialog runs (a host's event): then nothing is written.
    if (dialog->ShowModal() == mrOk && item) {
        const AnsiString name(dialog->EditName->Text());
        const AnsiString text(dialog->RichEditBeschreibung->Text());
        // For a file -1 makes the tree look the icon up again, as the name is the path and may now
        // lead to another file.
        const int imageIndex = isFile ? -1 : dialog->TvComboMainImageIndex->ItemIndex();
        if (object) {
            object->SetName(name);
            object->SetVermerk(text);
            object->SetImageIndex(imageIndex);
        } else {
            group->SetName(name);
            group->SetBeschreibung(text);
            group->SetImageIndex(imageIndex);
        }
    }
    VCLManager().ReleaseAndNil(form);
    // The tree itself may have gone during the dialog. A repaint is enough, as the nodes read
    // their text and picture from the model.
    if (TvMemories)
        TvMemories->viewport()->update();
}

// --- deleting ---

void TMemoryManager::DoDeleteObject() {
    TVirtualStringTree* tv = TvMemories;
    if (!tv || tv->SelectedCount() == 0)
        return;
    const QString question =
        CountWithNoun(tv->SelectedCount(), Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) + u' ' +
        Gw(LibraryLanguages(), 57);
    // Asked once for the whole selection, before the host is asked about single items; any answer
    // but yes leaves everything as it is.
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // Each pass deletes the first selected node whose item may go; an item refused once is not
    // asked again.
    std::set<const TVisibleCollectionItem*> refused;
    // With A, B and C selected and B refused, the first pass deletes A, the second notes B and
    // deletes C, the third finds nothing but B and ends the loop. The tree is checked before each
    // pass because the host's event may take it down.
    for (bool deleted = true; deleted && TvMemories;) {
        deleted = false;
        for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node)) {
            TVisibleCollectionItem* item = ItemOfNode(node);
            if (!item || refused.count(item))
                continue;
            bool canDelete = true;
            if (OnDeleteEvent)
                OnDeleteEvent(this, item, canDelete);
            if (!canDelete) {
                refused.insert(item);
                continue;
            }
            // The host's event may have changed the tree: the node is looked up again.
            if (TvMemories && tv->IsValidNode(node))
                tv->DeleteNode(node);
            if (auto* collection = qobject_cast<TStreamableCollection*>(item->Collection()))
                collection->Delete(item->Index());
            deleted = true;
            // The search starts again from the first selected node, because the current one is
            // deleted and must not be used to find the next.
            break;
        }
    }
    if (TvMemories) {
        try {
            tv->setFocus();
        } catch (const std::exception&) {
            // A tree that cannot take the focus stays as it is.
        }
    }
}

// --- keyboard moves ---

void TMemoryManager::OnDragUpDownNode(TBaseVirtualTree* Sender, PVirtualNode Node, bool Up) {
    TVirtualStringTree* tv = TvMemories;
    // A call without a sender is accepted; a call from another tree is not, as its nodes carry
    // other data.
    if (!tv || !Node || (Sender && Sender != tv))
        return;
    // In a sorted tree the rows do not stand in the model's order, so one row up on the screen
    // would not be one place up in the list.
    if (RefuseMoveInSortedTv(tv))
        return;
    // Siblings share a parent, so a bookmark cannot leave its group this way. The first node going
    // up and the last going down have no target and stay.
    PVirtualNode target = Up ? tv->GetPreviousSibling(Node) : tv->GetNextSibling(Node);
    if (!target)
        return;
    TVisibleCollectionItem* item = ItemOfNode(Node);
    const TVisibleCollectionItem* other = ItemOfNode(target);
    const bool groups = MemoryObjectGroupOfNode(Node) && MemoryObjectGroupOfNode(target);
    const bool objects = MemoryObjectOfNode(Node) && MemoryObjectOfNode(target);
    if (!item || !other || !(groups || objects))
        return;
    // The model moves first and the node follows to the same place. With A, B, C at 0, 1, 2, C
    // going up takes the index 1 and is inserted before B, which gives A, C, B. Moving the one
    // node instead of refilling keeps the selection and the open groups.
    item->SetIndex(other->Index());
    tv->MoveTo(Node, target,
               Up ? vt::TVTNodeAttachMode::amInsertBefore : vt::TVTNodeAttachMode::amInsertAfter);
    tv->ScrollIntoView(Node, false);
    // Reported on the list of groups, whose OnChange leads to the manager, so the new order gets
    // stored also when bookmarks changed places.
    FMemoryObjectGroups->Change();
}

// --- drag and drop ---

bool TMemoryManager::canDrop(QObject* Source, PVirtualNode Target) const {
    TVirtualStringTree* tv = TvMemories;
    if (!tv)
        return false;
    // A drag from elsewhere is accepted over the whole tree, empty area included; the host sorts
    // out what it can use in OnDragDropEvent.
    if (Source != tv)
        return true;
    // Inside the tree exactly one node can be moved, and it has to be focused and selected both,
    // because dropWithin takes the focused node as the dragged one. The empty area and the node
    // itself are no targets.
    PVirtualNode dragged = tv->FocusedNode();
    if (tv->SelectedCount() != 1 || !dragged || !tv->Selected(dragged) || !Target || Target == dragged)
        return false;
    // A group can be put on another group but not on a bookmark, as groups do not nest.
    if (const TMemoryObjectGroup* group = MemoryObjectGroupOfNode(dragged)) {
        const TMemoryObjectGroup* targetGroup = MemoryObjectGroupOfNode(Target);
        return targetGroup && targetGroup->Index() != group->Index();
    }
    const TMemoryObject* object = MemoryObjectOfNode(dragged);
    if (!object)
        return false;
    // Any other bookmark will do: in the same group the drop changes the order, in another it
    // moves the bookmark there.
    if (MemoryObjectOfNode(Target))
        return true;
    const TMemoryObjectGroup* targetGroup = MemoryObjectGroupOfNode(Target);
    // Its own group is refused, since the bookmark is already in it and the drop would name no new
    // place.
    return targetGroup && targetGroup != object->Group();
}

void TMemoryManager::dropWithin(PVirtualNode Target) {
    // Checked again at the drop itself. The lines below rely on it: a dragged group is sure to
    // have a group as target.
    if (!canDrop(TvMemories.data(), Target))
        return;
    PVirtualNode dragged = TvMemories->FocusedNode();
    if (TMemoryObjectGroup* group = MemoryObjectGroupOfNode(dragged)) {
        // The dragged group takes the index of the target. The nodes are not moved here; the
        // refill started by DoSelectItem shows the new order.
        group->SetIndex(MemoryObjectGroupOfNode(Target)->Index());
        Change();
        DoSelectItem(group->ID());
        return;
    }
    TMemoryObject* object = MemoryObjectOfNode(dragged);
    TMemoryObjectGroup* targetGroup = TargetGroupOfNode(Target);
    if (!object || !targetGroup)
        return;
    if (targetGroup == object->Group()) {
        // The target has to be a bookmark here, because canDrop refuses the bookmark's own group;
        // that is why the lookup needs no null check.
        object->SetIndex(MemoryObjectOfNode(Target)->Index());
        Change();
        DoSelectItem(object->ID());
        return;
    }
    // Into another group: a copy of every stored value at its end, the original gone.
    TMemoryObject* copy = targetGroup->MemoryObjects()->Add();
    // Created is among the stored values, so the bookmark keeps its old creation time and not that
    // of the move.
    copy->Assign(object);
    // Read after Assign, so that it is the identifier the copy ends up with and the timer can find
    // it.
    const AnsiString id = copy->ID();
    object->Parent()->Delete(object->Index());
    Change();
    // Refilled at once, as the dragged node's bookmark has just been deleted; the timer's later
    // refill then makes the selection.
    FillTv();
    DoSelectItem(id);
}

// --- the context menu ---

void TMemoryManager::PopupMenuOnPopup(QObject*) {
    TVirtualStringTree* tv = TvMemories;
    TPopupMenu* menu = PopupMenu;
    if (!tv || !menu)
        return;
    TCustomForm* owner = ParentForm;
    // The menu is built anew at each opening, so that it fits the focused node; without clearing,
    // the items would pile up.
    MenuManager().ClearPopupMenuItems(owner, menu, false);
    // While a name is being edited the menu stays empty, so no command can act on the node under
    // the editor.
    if (tv->IsEditing())
        return;
    const TStandardActionCaptions& captions = StandardActionCaptions();
    // All items share one click handler and are told apart by their tag, so a new command needs a
    // tag here and a case in PopupMenuOnClick.
    const auto add = [&](const QString& Caption, int Tag, int ImageIndex, bool Enabled = true) {
        return MenuManager().CreateDefaultPopupMenuItem(
            owner, menu, nullptr, Caption, [this](QObject* Sender) { PopupMenuOnClick(Sender); }, Tag,
            Enabled, false, ImageIndex);
    };
    const auto separator = [&] {
        MenuManager().CreatePopupMenuItem(owner, menu, nullptr, nullptr, QStringLiteral("-"));
    };
    PVirtualNode focused = tv->FocusedNode();
    const TVisibleCollectionItem* item = ItemOfNode(focused);
    // Opening is offered for bookmarks and not for groups, and as the default item it matches what
    // a double click does.
    if (MemoryObjectOfNode(focused))
        add(captions.OpenCaption, mmtOpen, ImageIndexFolderYellowOpen)->SetDefault(true);
    if (item) {
        add(captions.PropertiesCaption, mmtProperties, ImageIndexEdit);
        add(captions.DeleteCaption, mmtDelete, ImageIndexDelete);
        separator();
    }
    // A focused node whose item is gone offers neither of the two; refreshing is what remains, and
    // it removes such nodes.
    if (!focused || item) {
        // A new bookmark needs the group of a focused node.
        add(QStringLiteral("Neues Objekt"), mmtNewObject, ImageIndexNew, item != nullptr);
        add(QStringLiteral("Neue Gruppe"), mmtNewGroup, ImageIndexGroups);
    }
    separator();
    add(QStringLiteral("Aktualisieren"), mmtRefresh, ImageIndexRefresh);
}

void TMemoryManager::PopupMenuOnClick(QObject* Sender) {
    auto* menuItem = qobject_cast<TMenuItem*>(Sender);
    TVirtualStringTree* tv = TvMemories;
    if (!menuItem || !tv)
        return;
    // The menu holds tags and no items, so each command looks up the focus or the selection at the
    // moment of the click.
    switch (menuItem->Tag()) {
    case mmtOpen:
        DoEnterObject();
        break;
    case mmtNewObject:
        // The focus may have changed since the menu opened; without a group nothing is added.
        if (TMemoryObjectGroup* group = TargetGroupOfNode(tv->FocusedNode())) {
            TMemoryObject* object = group->MemoryObjects()->Add();
            object->SetName(AnsiString("Neues Objekt"));
            object->SetImageIndex(ImageIndexInfo);
            // The new bookmark shows at once, and the timer selects it after its own refill. The
            // pointer stays valid in between, since the refill replaces nodes and not the model's
            // items.
            FillTv();
            DoSelectItem(object->ID());
        }
        break;
    case mmtNewGroup: {
        TMemoryObjectGroup* group = FMemoryObjectGroups->Add();
        group->SetName(AnsiString("Neue Objekt-Gruppe"));
        group->SetImageIndex(ImageIndexGroups);
        // Added at the level of the groups, so unlike a new bookmark it needs no focused node.
        FillTv();
        DoSelectItem(group->ID());
        break;
    }
    case mmtProperties:
        DoEditEigenschaften();
        break;
    case mmtDelete:
        DoDeleteObject();
        break;
    case mmtRefresh:
        FillTv();
        break;
    default:
        break;
    }
}

} // namespace korvanta
