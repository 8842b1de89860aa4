#pragma once

#include "runtime/NotifyEvent.h"
#include "stream/IDCollection.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"
#include "tree/VTTypes.h"

#include <QPointer>
#include <QString>

#include <functional>

class QTimer;
class QWidget;

// The memories: bookmarks of objects of the program (an identifier, a sub-identifier and a type
// number that the host understands) or of files, each with a name, a note and a picture, kept in
// named groups. The manager owns the groups; a host places its tree in one of its controls
// (Initialisize), stores the manager in the stream form and answers its events. The tree offers a
// context menu, keyboard moves and drag and drop, opens bookmarks (files through the desktop,
// objects through OnEnterEvent) and edits a group or bookmark in TfrmEditMemoryObject.
//
//   TMemoryManager& memories = MemoryManager();
//   memories.OnEnterEvent = [](TMemoryManager*, TMemoryObject* Object) { openPatient(Object->ObjectID()); };
//   memories.Initialisize(this, PanelMemories, FileRegistry, nullptr);
//   memories.FillTv();
//
// The stream holds, per group and per bookmark, the visible item's fields (its ImageIndex among
// them) and then the class's own fields, ImageIndex again among them: the two pictures are kept
// apart and only the class's own one is used. File bookmarks keep the index of their icon in the
// program's file-icon list, which is only valid for the run that fetched it: a host that loads a
// stored manager calls ResetFileImageIndexes.
//
// The model (this file's classes, their fields, the stream and the lookups) needs no display; the
// tree, its menu and the reselect timer are in the display library (MemoryManagerTv.cpp). Main
// thread only.
namespace korvanta {

class TBaseVirtualTree;
class TCustomForm;
class TCustomImageList;
class TFileRegistry;
class TMemoryManager;
class TMemoryObjectGroup;
class TMemoryObjectGroups;
class TMemoryObjects;
class TMenuItem;
class TPopupMenu;
class TVirtualStringTree;

// One bookmark. Stored after the visible item's fields, in this order.
class TMemoryObject : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Vermerk READ Vermerk WRITE SetVermerk)
    Q_PROPERTY(korvanta::AnsiString ObjectID READ ObjectID WRITE SetObjectID)
    Q_PROPERTY(int ObjectType READ ObjectType WRITE SetObjectType)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool IsFile READ IsFile WRITE SetIsFile)
    Q_PROPERTY(bool IsDeath READ IsDeath WRITE SetIsDeath)
    Q_PROPERTY(korvanta::AnsiString SubObjectID READ SubObjectID WRITE SetSubObjectID)

    // The time of construction.
    KORVANTA_STORED_FIELD(double, Created, 0)
    // What the tree shows; the full path of a file bookmark.
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(AnsiString, Vermerk, {})
    // The host's identifier of the object; empty for files and free notes.
    KORVANTA_STORED_FIELD(AnsiString, ObjectID, {})
    // The host's number of the object's kind.
    KORVANTA_STORED_FIELD(int, ObjectType, 0)
    KORVANTA_STORED_FIELD(bool, IsFile, false)
    // Kept for the host; the manager does not read it.
    KORVANTA_STORED_FIELD(bool, IsDeath, false)
    KORVANTA_STORED_FIELD(AnsiString, SubObjectID, {})

public:
    // Created now (Clock()); unchanged.
    explicit TMemoryObject(TSortableCollection* Collection = nullptr);

    TMemoryObjects* Parent() const;
    // The group whose list holds the bookmark; null outside one.
    TMemoryObjectGroup* Group() const;

    // All stored values; the class's ImageIndex and the base's each to their own.
    void Assign(const QObject* Source) override;

    // The picture in the program's 16-pixel list, or for a file bookmark in the file-icon list;
    // -1 while not known.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { SetField(FImageIndex, Value); }

    QString DisplayString() const;
    // Name, the note on a line of its own when there is one, and the creation time
    // ("dd/mm/yyyy hh:nn"), lines joined by CR LF.
    QString DisplayHint() const;

private:
    friend class TMemoryObjectGroup;
    friend class TMemoryManager;

    int FImageIndex = -1;
};

// The bookmarks of one group; its owner is the group.
class TMemoryObjects : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TMemoryObjects(QObject* Owner = nullptr);

    TMemoryObject* Add() override;
    TMemoryObject* GetItem(int Index) const;
    void SetItem(int Index, const TMemoryObject* Value) { GetItem(Index)->Assign(Value); }
    TMemoryObjectGroup* Group() const;
};

// One group. Stored after the visible item's fields, in this order, its bookmarks last.
class TMemoryObjectGroup : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Beschreibung READ Beschreibung WRITE SetBeschreibung)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Expanded READ Expanded WRITE SetExpanded)
    Q_PROPERTY(korvanta::TMemoryObjects* MemoryObjects READ MemoryObjects)

    KORVANTA_STORED_FIELD(double, Created, 0)
    KORVANTA_STORED_FIELD(AnsiString, Name, AnsiString("Gruppe"))
    KORVANTA_STORED_FIELD(AnsiString, Beschreibung, {})
    KORVANTA_STORED_FIELD(bool, Expanded, true)

public:
    // Created now, the group picture, an empty list whose changes are the group's; unchanged.
    explicit TMemoryObjectGroup(TSortableCollection* Collection = nullptr);
    ~TMemoryObjectGroup() override;

    TMemoryObjectGroups* Parent() const;
    TMemoryObjects* MemoryObjects() const { return FMemoryObjects; }

    // All stored values, the bookmarks as copies; each ImageIndex to its own.
    void Assign(const QObject* Source) override;

    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { SetField(FImageIndex, Value); }

    // The first bookmark of the same ObjectType, ObjectID and SubObjectID (compared exactly; with
    // an empty ObjectID, a file or free note, also of the same Name and IsFile) takes the values,
    // else a new one is appended; the values are stored without a change
    // event each, and the list tells one change when they differ. Returns the bookmark.
    TMemoryObject* AddMemoryObject(const AnsiString& aName, const AnsiString& aVermerk,
                                   const AnsiString& aObjectID, const AnsiString& aSubObjectID,
                                   int aObjectType, int aImageIndex, bool IsFile);

    QString DisplayString() const;
    // As the bookmark's, with the description in place of the note.
    QString DisplayHint() const;

private:
    int FImageIndex;
    TMemoryObjects* FMemoryObjects;
};

// The groups; the owner is the manager.
class TMemoryObjectGroups : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TMemoryObjectGroups(QObject* Owner = nullptr);

    TMemoryObjectGroup* Add() override;
    TMemoryObjectGroup* GetItem(int Index) const;
    void SetItem(int Index, const TMemoryObjectGroup* Value) { GetItem(Index)->Assign(Value); }
    TMemoryManager* Manager() const;
};

// Source: the tree a drag came from; MemoryObjectGroup the group under the drop, or null.
using TOnMemoryDragDropEvent = std::function<void(TMemoryManager* MemoryManager, QObject* Source,
                                                  TMemoryObjectGroup* MemoryObjectGroup)>;
using TOnMemoryEnterEvent = std::function<void(TMemoryManager* MemoryManager, TMemoryObject* EnterObject)>;
// DeleteObject: the group or bookmark; CanDelete arrives true.
using TOnMemoryDeleteEvent =
    std::function<void(TMemoryManager* MemoryManager, TVisibleCollectionItem* DeleteObject, bool& CanDelete)>;
using TOnMemoryEnterMenuItem = std::function<void(TMemoryManager* MemoryManager, QObject* Sender,
                                                  TMemoryObjectGroup* MemoryObjectGroup)>;
// The picture list of a bookmark that is no file; Sender is the tree.
using TOnMemoryGetImageList = std::function<TCustomImageList*(TMemoryManager* MemoryManager, QObject* Sender,
                                                              TMemoryObject* MemoryObject)>;

// The tags of the tree's context menu.
enum TMemoryMenuTag : int {
    mmtOpen = 10,
    mmtNewObject = 20,
    mmtNewGroup = 21,
    mmtProperties = 30,
    mmtDelete = 40,
    mmtRefresh = 50,
};

class TMemoryManager : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TMemoryObjectGroups* MemoryObjectGroups READ MemoryObjectGroups)
    // The tree, published and not stored (a property of a class that does not stream).
    Q_PROPERTY(QObject* Tv READ TvObject)
    Q_CLASSINFO("korvanta.events",
                "OnDragDropEvent OnEnterEvent OnDeleteEvent OnEnterMenuItem OnGetImageList OnEnterTv")

public:
    // Empty groups whose changes are the manager's; unchanged.
    explicit TMemoryManager(QObject* Parent = nullptr);
    // Takes its tree, menu and timer down first, then the groups.
    ~TMemoryManager() override;

    TMemoryObjectGroups* MemoryObjectGroups() const { return FMemoryObjectGroups; }
    // The tree once Initialisize made it; null before and once it is gone.
    TVirtualStringTree* Tv() const;
    QObject* TvObject() const;

    TOnMemoryDragDropEvent OnDragDropEvent;
    TOnMemoryEnterEvent OnEnterEvent;
    TOnMemoryDeleteEvent OnDeleteEvent;
    TOnMemoryEnterMenuItem OnEnterMenuItem;
    TOnMemoryGetImageList OnGetImageList;
    TNotifyEvent OnEnterTv;

    // Opens a file bookmark's file in WorkingFolder; above 32 on success (GetLastErrorText then
    // says why not). Empty: ShellExecuteFile. Only an existing plain file without an exec bit that
    // the desktop would not run (FileRunsWhenOpened: no program, script or desktop entry) is
    // handed over.
    std::function<int(const QString& FileName, const QString& WorkingFolder)> FileOpener;
    // The file's icon in FileIconList(); -1 for none. Empty: GetFileIconIndex.
    std::function<int(const QString& FileName)> FileIconLookUp;

    // --- the model ---
    // Appends "Gruppe1" with the description "Automatisch erstellt" and the group picture.
    TMemoryObjectGroup* CreateDefaultGroup();
    // Sets every file bookmark's ImageIndex to -1, so that its icon is fetched again.
    void ResetFileImageIndexes();
    // Forwards to OnEnterMenuItem.
    void EnterMenuItem(QObject* Sender, TMemoryObjectGroup* MemoryObjectGroup);

    // --- the tree (MemoryManagerTv.cpp) ---
    // The context menu (owned by aParentForm, the program's 16-pixel pictures), the tree
    // "TvMemories" filling aParentControl, its events, its one column "Objekt" and, with a
    // FileRegistry, its stored layout and fonts; the reselect timer.
    void Initialisize(TCustomForm* aParentForm, QWidget* aParentControl, TFileRegistry* FileRegistry,
                      TNotifyEvent aOnEnterTv);
    // Keeps the tree's layout and fonts in FileRegistry; failures are ignored.
    void UnInitialisize(TFileRegistry* FileRegistry);
    void FillTv();
    // The group of aNode (a group node, or a bookmark node's group); a new default group when
    // aNode is null. Null, adding nothing, for a node that carries no item.
    TMemoryObject* AddMemoryObject(PVirtualNode aNode, const AnsiString& aName, const AnsiString& aVermerk,
                                   const AnsiString& aObjectID, const AnsiString& aSubObjectID,
                                   int aObjectType, int aImageIndex, bool IsFile);
    // Selects the item of that ID when the reselect timer fires (100 ms), after a refill.
    void DoSelectItem(const AnsiString& ObjectID);
    // Under ParentMenuItem (else at the top of PopupMenu) an item "Memories" with one item per
    // group: its name, its picture, the group as tag object, OnExecute as click handler.
    void CreateMemoryPopupMenuItems(TCustomForm* aForm, TPopupMenu* aPopupMenu, TMenuItem* ParentMenuItem,
                                    TNotifyEvent OnExecute);
    // Opens every selected node in tree order: groups and free notes in the dialog, files on the
    // desktop, objects through OnEnterEvent.
    void DoEnterObject();
    // The dialog on the focused group or bookmark; OK stores the name, the text and the picture.
    void DoEditEigenschaften();
    // Asks once, then deletes every selected group or bookmark that OnDeleteEvent lets go.
    void DoDeleteObject();
    // Ctrl+Alt+Up/Down: the node changes places with its sibling of the same kind.
    void OnDragUpDownNode(TBaseVirtualTree* Sender, PVirtualNode Node, bool Up);
    // The context menu: built when it opens, run by tag when an item is clicked.
    void PopupMenuOnPopup(QObject* Sender);
    void PopupMenuOnClick(QObject* Sender);

    // What a node carries: the group of a group node, the bookmark of a bookmark node, and the
    // group either belongs to.
    TMemoryObjectGroup* MemoryObjectGroupOfNode(PVirtualNode Node) const;
    TMemoryObject* MemoryObjectOfNode(PVirtualNode Node) const;
    TMemoryObjectGroup* TargetGroupOfNode(PVirtualNode Node) const;
    TVisibleCollectionItem* ItemOfNode(PVirtualNode Node) const;

    // The runtime fields: the tree, its parent control and form, its menu, the reselect timer and
    // the identifier it selects.
    QPointer<TVirtualStringTree> TvMemories;
    QPointer<QWidget> ParentControl;
    QPointer<TCustomForm> ParentForm;
    QPointer<TPopupMenu> PopupMenu;
    QTimer* TimerSelect = nullptr;
    AnsiString FLastDragDropID;

private:
    // The tree's look and events.
    void IniTv();
    void timerSelectTimer();
    bool canDrop(QObject* Source, PVirtualNode Target) const;
    void dropWithin(PVirtualNode Target);
    void openFile(const TMemoryObject* Object);

    TMemoryObjectGroups* FMemoryObjectGroups;
    // The tree as a widget, for the model's side.
    QPointer<QObject> FTvWidget;
    // Takes the tree and the menu down; set by Initialisize.
    std::function<void()> FReleaseTv;
};

// The one manager of the program run, made on first use.
TMemoryManager& MemoryManager();

} // namespace korvanta
