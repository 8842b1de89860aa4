#pragma once

#include "model/ObjType.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace korvanta {

class TUserBaseObj;
class TUserControls;

// One control of a user form's tree: its kind, its property holder O (none for otNone and for kinds
// without holder) and the controls placed inside it. Stored after the visible item's properties:
// ObjType, O (no block when absent), Selected, ChildUserControls. Reading ObjType creates the holder
// of the kind (SetObjType), into which the holder's block is then read.
//
// The item owns its holder and its child list; a holder's change reaches the item, the item's its
// list, and so up to the form.
class TUserControl : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::ObjTypes::TObjType ObjType READ ObjType WRITE SetObjType)
    Q_PROPERTY(korvanta::TUserBaseObj* O READ O)
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)
    Q_PROPERTY(korvanta::TUserControls* ChildUserControls READ ChildUserControls)

public:
    explicit TUserControl(TSortableCollection* Collection = nullptr);
    // Frees the child list (and every descendant), then the holder.
    ~TUserControl() override;

    // The list that holds the item.
    TUserControls* Parent() const;

    TObjType ObjType() const { return FObjType; }
    // A different kind makes the holder of the kind (Initialisize), then raises Change.
    void SetObjType(TObjType Value);
    // Frees the holder there was, stores Kind and returns the new holder of the kind (its changes
    // reaching this item), none for otNone. A kind without holder shows "procedure
    // TUserControl.Initialisize... Typ unbekannt!" and gives none.
    TUserBaseObj* Initialisize(TObjType Kind);
    // Owned; null without holder.
    TUserBaseObj* O() const { return FO; }
    // Selected in the designer; stored without change notification.
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value) { FSelected = Value; }
    // Owned, never null.
    TUserControls* ChildUserControls() const { return FChildUserControls; }

    // Takes a TUserControl only: a holder of its kind with a copy of its holder's properties, and
    // copies of its children. Identifiers, version, marker and Selected stay this item's.
    void Assign(const QObject* Source) override;
    // The kind text.
    AnsiString DisplayName() const;
    // The holder's default property; empty without holder.
    AnsiString DefaultProperty() const;
    // The holder's member lines for the code editor; nothing without holder.
    void GetPropertyList(QStringList& Strings, const QString& ExtendedClass,
                         const QString& CompleteText = {});

private:
    TObjType FObjType = otNone;
    TUserBaseObj* FO = nullptr;
    bool FSelected = false;
    TUserControls* FChildUserControls;
};

// One level of a user form's control tree. Walks go in index order, each item before its children;
// those that need the holder skip items without one. Names compare without regard to case.
class TUserControls : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TUserControls(QObject* Owner = nullptr);

    TUserControl* Items(int Index) const;
    TUserControl* GetItem(int Index) const { return Items(Index); }
    void SetItem(int Index, const TUserControl* Value);
    // A new item without kind; the caller sets ObjType.
    TUserControl* Add() override;

    // The index of this level's item whose holder is named Name; -1 if none.
    int IndexOfName(const QString& Name) const;
    // The item anywhere in the tree whose holder is named Name; null if none.
    TUserControl* FullIndexOfName(const QString& Name) const;
    TUserControl* FindUserControlOverName(const QString& Name) const { return FullIndexOfName(Name); }
    // The item anywhere in the tree whose ID equals ID; null if none.
    TUserControl* UserControlOfID(const QString& ID) const;
    // The item anywhere in the tree whose holder's on-screen control is Control; null if none.
    TUserControl* FindUserControlOverControl(const QObject* Control) const;

    void ClearSelection();
    void SelectAll();
    // Selects the item of every component of Window whose "EditorSelect" reads as true. It only
    // selects: callers clear the selection first.
    void UpdateControlSelectionToSelf(QObject* Window);
    // Writes each item's Selected ("1" or "0") into its control's "EditorSelect"; the children of
    // an item without control are not visited.
    void UpdateSelfToControlSelection();
    // Frees the on-screen control of every holder: last item first, children before their parent.
    void DeleteControlsFromForm();
    // Every holder forgets its on-screen control (which goes with its window).
    void FreeAndNilControls();
    void NilProgramsPointer();
    // Every holder's Cursor to the default cursor.
    void SetDefaultCursor();
    // The source of the auto-fill program of Control's holder; empty when it has none.
    QString GetAutoFunction(const QObject* Control) const;
    void SetAutoFunction(const QObject* Control, const QString& Source);
    // "<name>|<kind text>" per holder of the tree, parents first; the children of an item without
    // holder are not visited.
    void GetPropertyList(QStringList& Strings) const;
    // Control (an image list or popup menu) was renamed from OldName to NewName: every holder of
    // the tree whose "ImageListName" (or "PopupMenuName") equals OldName, ignoring case, and its
    // on-screen control, take NewName. Other kinds change nothing.
    void CheckKomponentenAbhaengigkeiten(const QObject* Control, const QString& OldName,
                                         const QString& NewName);

    // Visits every item of the tree in walk order until Visit returns false; false then.
    bool ForEach(const std::function<bool(TUserControl&)>& Visit) const;
};

// Makes the holder of one kind, owned by Owner.
using THolderFactory = TUserBaseObj* (*)(TUserControl* Owner);
// The holder class of each kind, by ordinal, the holder classes to begin with (tests may put their
// own); a kind without entry makes no holder (reported).
using THolderFactories = std::array<THolderFactory, ObjTypeCount>;
THolderFactories& HolderFactories();

// The designer's copy buffer: the copies of the controls last copied. Main thread only.
TUserControls& CopiedUserControls();

} // namespace korvanta
