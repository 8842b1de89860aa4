/*
 * Keeps the recorded values of a form's controls and finds them again by control name.
 * TFormHistories owns the list of histories, and each history owns its values and its tree layout;
 * a change in either climbs through the OnChange handlers to the TFormHistories. Look-ups by name
 * go through a hash in THistoryValueControls, which the histories mark stale when they join, leave
 * or are renamed. The on-screen buttons are held by weak pointers and driven only through their
 * properties and slot, so a button freed elsewhere reads as none.
 */
#include "model/FormHistories.h"

#include "model/UserFormsEventHandler.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <QMetaObject>

namespace korvanta {

namespace {

// Minutes, not seconds, behind the hour: a history shows when a value was entered.
const QString HistoryTimeStampFormat = QStringLiteral("dd/mm/yyyy hh:nn");

// The direct connection runs the slot before this returns, so the caller may hide or delete the
// button straight afterwards. A button that is not dropped down gets no call.
void collapseHistoryButton(QObject& Button) {
    if (Button.property("DroppedDown").toBool())
        QMetaObject::invokeMethod(&Button, "Collapsed", Qt::DirectConnection);
}

} // namespace

QString HistoryTimeStampText(double TimeStamp) {
    return FormatDateTime(HistoryTimeStampFormat, TimeStamp);
}

THistoryValues::THistoryValues(QObject* Owner) : TVisibleCollection(TItemClass::Of<THistoryValue>(), Owner) {
    // A loaded form's histories are read only when a history is shown or asked for.
    DeferItemsOnLoad = true;
}

// The cast holds because the constructor names THistoryValue as the item class.
THistoryValue* THistoryValues::Add() {
    return static_cast<THistoryValue*>(TVisibleCollection::Add());
}

THistoryValue* THistoryValues::GetItem(int Index) const {
    return static_cast<THistoryValue*>(Items(Index));
}

void THistoryValues::SetItem(int Index, const THistoryValue* Value) {
    TVisibleCollection::SetItem(Index, Value);
}

// Walks from the oldest value on, so of values recorded twice the earliest is found.
int THistoryValues::IndexOfControlValue(const AnsiString& Value) const {
    for (int i = 0; i < Count(); ++i) {
        if (SameTextA(GetItem(i)->ControlValue(), Value))
            return i;
    }
    return -1;
}

int THistoryValues::IndexOfInstitutionsID(const AnsiString& ID) const {
    for (int i = 0; i < Count(); ++i) {
        if (SameTextA(GetItem(i)->InstitutionsID(), ID))
            return i;
    }
    return -1;
}

// Both parts get this item as owner and report their changes through it. A new history shifts what
// a name may resolve to, hence the stale mark at the end.
THistoryValueControl::THistoryValueControl(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection), FHistoryValues(new THistoryValues(this)),
      FVirtualStringTreeRegistry(new TVirtualStringTreeRegistry(this)) {
    FHistoryValues->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FVirtualStringTreeRegistry->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    nameIndexChanged();
}

// The name hash is marked stale while the item still knows its collection. Deleting both parts
// here also ends their handlers, which hold this, before the item's own fields go.
THistoryValueControl::~THistoryValueControl() {
    nameIndexChanged();
    // The button belongs to the window; its list goes with it.
    delete FHistoryValues;
    delete FVirtualStringTreeRegistry;
}

// The comparison is exact although look-ups ignore case, so going from "edit1" to "Edit1" still
// counts as a change. The hash is marked stale before Change(), so a listener that looks up the
// new name finds it.
void THistoryValueControl::SetControlName(const AnsiString& Value) {
    if (FControlName == Value)
        return;
    FControlName = Value;
    nameIndexChanged();
    Change();
}

// Can be const because it touches only a mutable flag of the list. An item without a collection
// does nothing, and so does one whose list has already lost its THistoryValueControls part, since
// the cast then gives null.
void THistoryValueControl::nameIndexChanged() const {
    if (auto* controls = qobject_cast<THistoryValueControls*>(Collection()))
        controls->FIndexValid = false;
}

bool THistoryValueControl::IsDroppedDown() const {
    return TvHistoryButton && TvHistoryButton->property("DroppedDown").toBool();
}

// Climbs from the item's list to the TFormHistories and on to its parent, the form. An item
// outside a list, or in a list without a parent, gives null.
QObject* THistoryValueControl::form() const {
    if (!Collection() || !Collection()->parent())
        return nullptr;
    return Collection()->parent()->parent();
}

QString THistoryValueControl::InstitutionName(const THistoryValue& Value) const {
    return UserFormsEventHandler().GetInstitutionOfID(form(), Value.InstitutionsID()).toQString();
}

// Names are asked from the hub at each call, not stored with the value. An empty history gives an
// empty text, and the last line has no line end.
QString THistoryValueControl::DisplayHistoryHint() const {
    const TUserFormsEventHandler& hub = UserFormsEventHandler();
    QObject* form = this->form();
    QStringList lines;
    for (int i = 0; i < FHistoryValues->Count(); ++i) {
        const THistoryValue* value = FHistoryValues->GetItem(i);
        lines << value->ControlValue().toQString() + u' ' + HistoryTimeStampText(value->TimeStamp()) +
                     QStringLiteral("  ") + InstitutionName(*value) + u' ' +
                     hub.GetUserOfID(form, value->UserID()).toQString() + u' ' + value->Reason().toQString();
    }
    return lines.join(QStringLiteral("\r\n"));
}

THistoryValueControls::THistoryValueControls(QObject* Owner)
    : TVisibleCollection(TItemClass::Of<THistoryValueControl>(), Owner) {}

THistoryValueControl* THistoryValueControls::Add() {
    return static_cast<THistoryValueControl*>(TVisibleCollection::Add());
}

THistoryValueControl* THistoryValueControls::GetItem(int Index) const {
    return static_cast<THistoryValueControl*>(Items(Index));
}

void THistoryValueControls::SetItem(int Index, const THistoryValueControl* Value) {
    TVisibleCollection::SetItem(Index, Value);
}

// Every history behind the deleted one moves down a place, so the stored positions no longer hold.
void THistoryValueControls::Delete(int Index) {
    FIndexValid = false;
    TVisibleCollection::Delete(Index);
}

// The first pass trusts a hash whose count still fits, which also keeps its positions inside the
// list. If the history found there bears another name, the second pass rebuilds. Example: with
// EDIT1 at 0 and EDIT2 at 1, swapping the two leaves the count at 2; looking up "Edit1" meets
// Edit2 at 0, rebuilds and returns 1.
int THistoryValueControls::IndexOfControlName(const AnsiString& ControlName) const {
    const AnsiString key = AnsiUpperCase(ControlName);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!FIndexValid || FIndexedCount != Count()) {
            FIndexOfControlName.clear();
            for (int i = 0; i < Count(); ++i) {
                const AnsiString name = AnsiUpperCase(GetItem(i)->ControlName());
                // insert() would overwrite an earlier entry; the test keeps the first of two
                // histories with the same name.
                if (!FIndexOfControlName.contains(name))
                    FIndexOfControlName.insert(name, i);
            }
            FIndexValid = true;
            FIndexedCount = Count();
        }
        const int index = FIndexOfControlName.value(key, -1);
        // A miss is returned at once, without a rebuild; only a hit is checked against the list.
        if (index < 0 || AnsiUpperCase(GetItem(index)->ControlName()) == key)
            return index;
        // Moved by hand since the hash was made.
        FIndexValid = false;
    }
    return -1;
}

TFormHistories::TFormHistories(QObject* Parent)
    : TStreamableClass(Parent), FHistoryValueControls(new THistoryValueControls(this)) {
    FHistoryValueControls->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

THistoryValueControl* TFormHistories::HistoryValueControlOfControlName(const AnsiString& ControlName) const {
    const int index = FHistoryValueControls->IndexOfControlName(ControlName);
    return index < 0 ? nullptr : FHistoryValueControls->GetItem(index);
}

// Of several histories with this name only the first goes, and the next one then answers look-ups.
void TFormHistories::DeleteHistoryValue(const AnsiString& ControlName) {
    const int index = FHistoryValueControls->IndexOfControlName(ControlName);
    if (index >= 0)
        FHistoryValueControls->Delete(index);
}

bool TFormHistories::IsAnyPickTvOpen() const {
    return GetOpenHistoryValueControl() != nullptr;
}

THistoryValueControl* TFormHistories::GetOpenHistoryValueControl() const {
    for (int i = 0; i < FHistoryValueControls->Count(); ++i) {
        if (FHistoryValueControls->GetItem(i)->IsDroppedDown())
            return FHistoryValueControls->GetItem(i);
    }
    return nullptr;
}

QString TFormHistories::DisplayHistoryHint(const AnsiString& ControlName) const {
    const THistoryValueControl* history = HistoryValueControlOfControlName(ControlName);
    return history ? history->DisplayHistoryHint() : QString();
}

// A history whose control is already gone differs from a given Ignore, so its button is hidden
// too. The list is collapsed first, while its button is still visible.
void TFormHistories::UnVisibleHistorySymbols(const QObject* Ignore) {
    for (int i = 0; i < FHistoryValueControls->Count(); ++i) {
        THistoryValueControl* history = FHistoryValueControls->GetItem(i);
        if (!history->TvHistoryButton || (Ignore && history->Control == Ignore))
            continue;
        collapseHistoryButton(*history->TvHistoryButton);
        history->TvHistoryButton->setProperty("Visible", false);
    }
}

// Collapses each button before deleting it, so an open list closes while its owner still exists.
void TFormHistories::NilHistorySymbols() {
    for (int i = 0; i < FHistoryValueControls->Count(); ++i) {
        THistoryValueControl* history = FHistoryValueControls->GetItem(i);
        if (!history->TvHistoryButton)
            continue;
        // One button that fails to go must not keep the others alive.
        try {
            collapseHistoryButton(*history->TvHistoryButton);
            // The button frees its list and window with it.
            delete history->TvHistoryButton.data();
        } catch (const std::exception& e) {
            Report(ptException, QStringLiteral("TFormHistories.NilHistorySymbols... ") + ExceptionMessage(e));
        }
        // Also reached after a failure, so the history lets go of the button either way.
        history->TvHistoryButton = nullptr;
    }
}

} // namespace korvanta
