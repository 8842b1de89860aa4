/*
 * Builds the tree of add-on contract data, from the quarters down to the patients with their
 * diagnoses and fee numbers, and finds or creates entries in it. Every owner hooks the OnChange of
 * its lists to its own OnChanged, which is how a change deep down travels up to the root. Searches
 * run through the lists from the front and return the first match. CreateNewQuartalOfPatient ties
 * these together: it looks up the quarter, then the patient in it, and adds what is missing.
 */
#include "billing/AddOn.h"

#include "runtime/Globals.h"
#include "text/DateUtils.h"

#include <cmath>

namespace korvanta {

namespace {
// constinit rules out initialization at run time, so the slot does not depend on the order in
// which static objects are set up.
constinit GlobalSlot<TAddOn> g_addOn;

// Letter case left aside as Unicode text compares it.
bool addOnSameText(const AnsiString& A, const AnsiString& B) {
    return QString::compare(A.toQString(), B.toQString(), Qt::CaseInsensitive) == 0;
}
} // namespace

TAddOn& AddOn() {
    return g_addOn.Get();
}

// ---- TPatient, TPatienten ----

TPatient::TPatient(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection), FDiagnosen(new TDiagnosen(this)), FZiffern(new TZiffern(this)) {
    FDiagnosen->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FZiffern->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    // A newly built patient counts as unchanged, whatever its construction has set.
    FChanged = false;
}

TPatient::~TPatient() {
    delete FZiffern;
    delete FDiagnosen;
}

// Null without a collection, and also when the item sits in a collection of another type.
TPatienten* TPatient::Parent() const {
    return qobject_cast<TPatienten*>(Collection());
}

TPatienten::TPatienten(TQuartal* AOwner)
    : TVisibleCollection(TItemClass::Of<TPatient>(), AOwner), Parent(AOwner) {}

TPatient* TPatienten::Add() {
    return static_cast<TPatient*>(TVisibleCollection::Add());
}

TPatient* TPatienten::Items(int Index) const {
    return static_cast<TPatient*>(TVisibleCollection::Items(Index));
}

// An empty number is not special: it finds the first patient whose number is empty too.
TPatient* TPatienten::PatientOfNr(const AnsiString& aPatNr) const {
    for (int i = 0; i < Count(); ++i)
        if (addOnSameText(Items(i)->PatNr(), aPatNr))
            return Items(i);
    return nullptr;
}

TPatient* TPatienten::PatientOfeGK(const AnsiString& aeGK) const {
    for (int i = 0; i < Count(); ++i)
        if (addOnSameText(Items(i)->eGK(), aeGK))
            return Items(i);
    return nullptr;
}

int TPatienten::CheckedCount() const {
    int result = 0;
    for (int i = 0; i < Count(); ++i)
        result += Items(i)->Checked ? 1 : 0;
    return result;
}

// ---- TQuartal, TQuartale ----

TQuartal::TQuartal(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection), FPatienten(new TPatienten(this)) {
    FPatienten->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FChanged = false;
}

TQuartale* TQuartal::Parent() const {
    return qobject_cast<TQuartale*>(Collection());
}

TQuartale::TQuartale(TAddOn* AOwner)
    : TVisibleCollection(TItemClass::Of<TQuartal>(), AOwner), Parent(AOwner) {}

TQuartal* TQuartale::Add() {
    return static_cast<TQuartal*>(TVisibleCollection::Add());
}

TQuartal* TQuartale::Items(int Index) const {
    return static_cast<TQuartal*>(TVisibleCollection::Items(Index));
}

// Only the stored date loses its time of day, so 45292.5 counts as 45292; aDate may be any day, as
// it is first taken back to its quarter's beginning.
TQuartal* TQuartale::QuartalOfDate(double aDate) const {
    const double beginn = GetFirstDayOfQuartal(aDate);
    for (int i = 0; i < Count(); ++i)
        if (std::trunc(Items(i)->Datum()) == beginn)
            return Items(i);
    return nullptr;
}

// ---- TAddOn ----

TAddOn::TAddOn(QObject* AOwner) : TStreamableClass(AOwner), FQuartale(new TQuartale(this)) {
    FQuartale->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TPatient* TAddOn::CreateNewQuartalOfPatient(const TPatient* Patient, double aDate) {
    TQuartal* quartal = FQuartale->QuartalOfDate(aDate);
    if (!quartal) {
        quartal = FQuartale->Add();
        // Stored unrounded: QuartalOfDate finds this quarter again only if aDate lies on the
        // quarter's first day; otherwise the next call would add another one.
        quartal->SetDatum(aDate);
    }
    TPatient* eintrag = quartal->Patienten()->PatientOfNr(Patient->PatNr());
    // An entry already there is returned as it stands; Patient's current data are not copied over
    // it.
    if (!eintrag) {
        eintrag = quartal->Patienten()->Add();
        AssignStreamableClass(Patient, eintrag, false);
    }
    return eintrag;
}

} // namespace korvanta
