/*
 * Holds the control tree of a user form and ties it to the on-screen controls. An item pairs a
 * kind with a property holder, which Initialisize makes through the factory table, and owns a
 * child list of the list's own type, so the tree nests freely. OnChange handlers carry a change
 * from holder or child list to the item. Searches and form-wide settings run through ForEach;
 * writing the selection, deleting controls and listing names recurse by themselves, since they cut
 * off branches or run backwards. Selection passes between items and controls through the property
 * "EditorSelect".
 */
#include "model/UserControls.h"
#include "holders/HolderClasses.h"

#include "core/ComponentCore.h"
#include "interpreter/Program.h"
#include "model/AutoFill.h"
#include "model/UserBaseObj.h"
#include "os/ShellManager.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "stream/PropManager.h"
#include "text/StringUtils.h"

namespace korvanta {

namespace {

constinit GlobalSlot<TUserControls> g_copiedUserControls;

bool holderNamed(const TUserBaseObj* Holder, const QString& Name) {
    return Holder && SameTextA(Holder->Name(), AnsiString(Name));
}

// Holders walk the tree in index order, each before its children; Visit false ends the walk.
bool forEachItem(const TUserControls& List, const std::function<bool(TUserControl&)>& Visit) {
    for (int i = 0; i < List.Count(); ++i) {
        TUserControl& item = *List.Items(i);
        if (!Visit(item) || !forEachItem(*item.ChildUserControls(), Visit))
            return false;
    }
    return true;
}

void updateSelfToControls(const TUserControls& List) {
    for (int i = 0; i < List.Count(); ++i) {
        const TUserControl& item = *List.Items(i);
        QObject* control = item.O() ? item.O()->GetControl() : nullptr;
        if (!control)
            continue;
        PropManager().SetProperty(control, QStringLiteral("EditorSelect"),
                                  AnsiString(item.Selected() ? "1" : "0"));
        updateSelfToControls(*item.ChildUserControls());
    }
}

// Only the on-screen controls go; items and holders stay in the tree. An item without holder is
// still descended into, so controls below it are reached too.
void deleteControls(const TUserControls& List) {
    for (int i = List.Count() - 1; i >= 0; --i) {
        TUserControl& item = *List.Items(i);
        deleteControls(*item.ChildUserControls());
        if (item.O())
            item.O()->DeleteControl();
    }
}

void appendNames(const TUserControls& List, QStringList& Strings) {
    for (int i = 0; i < List.Count(); ++i) {
        const TUserControl& item = *List.Items(i);
        if (!item.O())
            continue;
        Strings.append(item.O()->Name().toQString() + u'|' + GetObjTypeText(item.ObjType()).toQString());
        appendNames(*item.ChildUserControls(), Strings);
    }
}

} // namespace

THolderFactories& HolderFactories() {
    static THolderFactories factories = HolderClassFactories();
    return factories;
}

TUserControl::TUserControl(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection), FChildUserControls(new TUserControls(this)) {
    FChildUserControls->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TUserControl::~TUserControl() {
    delete FChildUserControls;
    delete FO;
}

TUserControls* TUserControl::Parent() const {
    return qobject_cast<TUserControls*>(Collection());
}

// Setting the kind the item already has returns early, so the present holder keeps its property
// values; a different kind starts with a fresh holder.
void TUserControl::SetObjType(TObjType Value) {
    if (Value == FObjType)
        return;
    Initialisize(Value);
    Change();
}

// Raises no Change of its own; SetObjType does that after the call. FO is already null while the
// old holder's destructor runs. The kind is stored before the checks, so after a failed creation
// the item carries the new kind with a null O().
TUserBaseObj* TUserControl::Initialisize(TObjType Kind) {
    // A second kind replaces the holder: the old one must not stay behind unowned.
    delete std::exchange(FO, nullptr);
    FObjType = Kind;
    if (Kind == otNone)
        return nullptr;
    if (!HasHolderKind(Kind)) {
        ShellManager().ShowMessage(QStringLiteral("procedure TUserControl.Initialisize... Typ unbekannt!"));
        return nullptr;
    }
    // Reached only for kinds HasHolderKind accepts. An empty table entry goes to the protocol,
    // whereas an unknown kind shows a message.
    const THolderFactory factory = HolderFactories()[Kind];
    if (!factory) {
        Report(ptError, QStringLiteral("TUserControl.Initialisize... no holder class for kind ") +
                            QString::number(int(Kind)));
        return nullptr;
    }
    FO = factory(this);
    // Connected after the factory returns, so changes the holder makes while being built do not
    // reach the item through this handler.
    FO->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    return FO;
}

void TUserControl::Assign(const QObject* Source) {
    const auto* source = qobject_cast<const TUserControl*>(Source);
    if (!source)
        return;
    // A source kind without holder class leaves this item's kind and holder as they were; the
    // children are copied in both cases. When the source has such a kind but no holder object, the
    // new holder keeps its initial values.
    if (HasHolderKind(source->ObjType())) {
        if (TUserBaseObj* holder = Initialisize(source->ObjType()); holder && source->O())
            holder->Assign(source->O());
    } else {
        ShellManager().ShowMessage(QStringLiteral("Procedure TUserControl.Assign(Source: TPersistent); "
                                                  "ObjType unbekannt (") +
                                   QString::number(int(source->ObjType())) + u')');
    }
    FChildUserControls->Assign(source->ChildUserControls());
}

AnsiString TUserControl::DisplayName() const {
    return GetObjTypeText(FObjType);
}

AnsiString TUserControl::DefaultProperty() const {
    return FO ? FO->DefaultProperty() : AnsiString();
}

void TUserControl::GetPropertyList(QStringList& Strings, const QString& ExtendedClass,
                                   const QString& CompleteText) {
    if (FO)
        FO->GetPropertyList(Strings, ExtendedClass, CompleteText);
}

// The item class given here is what lets Items and Add cast to TUserControl without a check.
TUserControls::TUserControls(QObject* Owner) : TVisibleCollection(TItemClass::Of<TUserControl>(), Owner) {}

TUserControl* TUserControls::Items(int Index) const {
    return static_cast<TUserControl*>(TVisibleCollection::Items(Index));
}

void TUserControls::SetItem(int Index, const TUserControl* Value) {
    Items(Index)->Assign(Value);
}

TUserControl* TUserControls::Add() {
    return static_cast<TUserControl*>(TVisibleCollection::Add());
}

bool TUserControls::ForEach(const std::function<bool(TUserControl&)>& Visit) const {
    return forEachItem(*this, Visit);
}

int TUserControls::IndexOfName(const QString& Name) const {
    for (int i = 0; i < Count(); ++i) {
        if (holderNamed(Items(i)->O(), Name))
            return i;
    }
    return -1;
}

TUserControl* TUserControls::FullIndexOfName(const QString& Name) const {
    TUserControl* found = nullptr;
    // Returning !found ends the walk at the first match. In a tree A(B, C), D a search for C
    // visits A, B and C and does not reach D; of two holders with the same name the earlier in
    // walk order wins.
    ForEach([&](TUserControl& item) {
        if (holderNamed(item.O(), Name))
            found = &item;
        return !found;
    });
    return found;
}

TUserControl* TUserControls::UserControlOfID(const QString& ID) const {
    TUserControl* found = nullptr;
    ForEach([&](TUserControl& item) {
        if (SameTextA(item.ID(), AnsiString(ID)))
            found = &item;
        return !found;
    });
    return found;
}

TUserControl* TUserControls::FindUserControlOverControl(const QObject* Control) const {
    TUserControl* found = nullptr;
    // Holders without an on-screen control give null from GetControl, so a null Control would
    // match the first of them.
    if (!Control)
        return found;
    ForEach([&](TUserControl& item) {
        if (item.O() && item.O()->GetControl() == Control)
            found = &item;
        return !found;
    });
    return found;
}

void TUserControls::ClearSelection() {
    ForEach([](TUserControl& item) {
        item.SetSelected(false);
        return true;
    });
}

void TUserControls::SelectAll() {
    ForEach([](TUserControl& item) {
        item.SetSelected(true);
        return true;
    });
}

void TUserControls::UpdateControlSelectionToSelf(QObject* Window) {
    const ComponentCore* window = AsComponent(Window);
    if (!window)
        return;
    for (int i = 0; i < window->ComponentCount(); ++i) {
        QObject* component = &window->Components(i)->Self();
        if (!IsJaText(PropManager().GetProperty(component, QStringLiteral("EditorSelect")).toQString()))
            continue;
        if (TUserControl* item = FindUserControlOverControl(component))
            item->SetSelected(true);
    }
}

void TUserControls::UpdateSelfToControlSelection() {
    updateSelfToControls(*this);
}

void TUserControls::DeleteControlsFromForm() {
    deleteControls(*this);
}

// The controls are not freed here, only forgotten; DeleteControlsFromForm is the one that frees.
// Without this step the holders would keep pointers to controls that went with their window.
void TUserControls::FreeAndNilControls() {
    ForEach([](TUserControl& item) {
        if (item.O())
            item.O()->SetControl(nullptr);
        return true;
    });
}

void TUserControls::NilProgramsPointer() {
    ForEach([](TUserControl& item) {
        if (item.O())
            item.O()->NilProgramsPointer();
        return true;
    });
}

void TUserControls::SetDefaultCursor() {
    ForEach([](TUserControl& item) {
        if (item.O())
            item.O()->SetCursor(0);
        return true;
    });
}

QString TUserControls::GetAutoFunction(const QObject* Control) const {
    const TUserControl* item = FindUserControlOverControl(Control);
    if (!item || !item->O() || !item->O()->AutoFill())
        return {};
    return item->O()->AutoFill()->GetSourceIsNotNil();
}

// Does nothing when Control has no item, holder or AutoFill, and the caller gets no sign of it.
void TUserControls::SetAutoFunction(const QObject* Control, const QString& Source) {
    const TUserControl* item = FindUserControlOverControl(Control);
    if (item && item->O() && item->O()->AutoFill())
        item->O()->AutoFill()->aProgram()->SetSource(Source);
}

void TUserControls::GetPropertyList(QStringList& Strings) const {
    appendNames(*this, Strings);
}

void TUserControls::CheckKomponentenAbhaengigkeiten(const QObject* Control, const QString& OldName,
                                                    const QString& NewName) {
    // The item is found by its control and not by name, so it does not matter whether its holder
    // already carries the new name.
    const TUserControl* renamed = FindUserControlOverControl(Control);
    if (!renamed)
        return;
    QString property;
    if (renamed->ObjType() == otImageList)
        property = QStringLiteral("ImageListName");
    else if (renamed->ObjType() == otPopupMenu)
        property = QStringLiteral("PopupMenuName");
    else
        return;
    // Every reference in the tree follows, so that no control keeps the name of a list that is gone.
    const AnsiString oldName(OldName);
    const AnsiString newName(NewName);
    // The walk starts at this list, so only a call on the form's top list reaches the whole tree.
    // When image list "List1" becomes "Icons", a holder with ImageListName "LIST1" gets "Icons"
    // and one with "List2" stays as it is.
    ForEach([&](TUserControl& item) {
        TUserBaseObj* holder = item.O();
        if (!holder || !SameTextA(PropManager().GetProperty(holder, property), oldName))
            return true;
        PropManager().SetProperty(holder, property, newName);
        if (QObject* control = holder->GetControl())
            PropManager().SetProperty(control, property, newName);
        return true;
    });
}

TUserControls& CopiedUserControls() {
    return g_copiedUserControls.Get();
}

} // namespace korvanta
