/*
 * Keeps a tree of billing data in memory and answers lookups, counts and display texts over it.
 * Items found by number have their key in an index beside their list: Add enters it, and the key
 * setters report the old and new key. Patients hold fee numbers and diagnoses as compact records
 * of pool numbers until BDT_Ziffern() or BDT_Diagnosen() turns them into item lists; the accessors
 * by position work on either form. The import steps pool their texts first, append a record and
 * then fill it by its position. Changes travel up to the statistics through the OnChange handlers.
 */
#include "billing/BDT_Statistik.h"

#include "runtime/Exception.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <QSet>

namespace korvanta {

namespace {

// An indexed list hands a function like this to its index. It must yield the same bytes as the key
// that Add and the key setter pass for the same item, so the folding has to be changed in all
// three places together or in none.
QByteArray bdtLanrKey(const TStreamableCollectionItem* Item) {
    return BDT_FoldCase(static_cast<const TBDT_Arzt*>(Item)->LANR().bytes());
}

QByteArray bdtBsnrKey(const TStreamableCollectionItem* Item) {
    return BDT_FoldCase(static_cast<const TBDT_Derudi*>(Item)->BSNR().bytes());
}

QByteArray bdtZifferGesamtKey(const TStreamableCollectionItem* Item) {
    return BDT_FoldCase(static_cast<const TBDT_ZifferGesamt*>(Item)->Ziffer().bytes());
}

// Code and flag; an empty code stays empty, so it is never indexed.
QByteArray bdtDiagnoseGesamtKey(const AnsiString& Code, bool DauerDiagnose) {
    if (Code.isEmpty())
        return {};
    // The last byte tells the two flags apart: one code counted both as permanent and as not
    // permanent gives two keys of equal length that differ only there, and so two totals.
    return BDT_FoldCase(Code.bytes()) + (DauerDiagnose ? '\1' : '\0');
}

QByteArray bdtDiagnoseGesamtItemKey(const TStreamableCollectionItem* Item) {
    const auto* gesamt = static_cast<const TBDT_DiagnoseGesamt*>(Item);
    return bdtDiagnoseGesamtKey(gesamt->Code(), gesamt->DauerDiagnose());
}

// Not folded, unlike the other keys: patient numbers that differ only in letter case are different
// patients.
QByteArray bdtPatientKey(const TStreamableCollectionItem* Item) {
    return static_cast<const TBDT_Patient*>(Item)->PVSPatientennummer().bytes();
}

// The "dd/mm/yyyy" of the hints: "/" is the locale's date separator.
QString bdtHintDate(double Datum) {
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), Datum);
}

// The patients listed in a total, looked up in the statistics that hold it.
QList<const TBDT_Patient*> bdtListedPatients(const TBDT_Statistik* Statistik, const AnsiString& Indizes) {
    QList<const TBDT_Patient*> result;
    if (!Statistik || Indizes.isEmpty())
        return result;
    // Each number is followed by a comma, so "12,7," splits into "12", "7" and an empty last part,
    // which the loop skips. The result keeps the listed order.
    for (const QByteArray& entry : Indizes.bytes().split(',')) {
        if (entry.isEmpty())
            continue;
        // A number that no patient carries is dropped, so the result can be shorter than the list
        // of numbers.
        if (const TBDT_Patient* patient =
                Statistik->BDT_Patienten()->PatientOfPVSPatientennummer(AnsiString::fromBytes(entry)))
            result << patient;
    }
    return result;
}

AnsiString bdtJoinPatients(const QList<const TBDT_Patient*>& Patients, const char* Separator) {
    AnsiString result;
    for (const TBDT_Patient* patient : Patients) {
        // The separator goes in front of every entry but the first, so none is left at the end. No
        // patient's text is empty, as DisplayString always contains its own ", ".
        if (!result.isEmpty())
            result.bytes().append(Separator);
        result += patient->DisplayString();
    }
    return result;
}

// The sum of Anzahl over a list of totals, computed on the first call and kept in Cache.
template <class TList> int bdtGesamtCount(const TList& List, int& Cache) {
    // A negative Cache means not computed yet. Totals of 3 and 4 give 7 on the first call, and
    // later calls return that 7 without looking at the list, so call it only when the counts are
    // final. An empty list caches 0, which counts as computed.
    if (Cache < 0) {
        Cache = 0;
        for (int i = 0; i < List.Count(); ++i)
            Cache += List.Items(i)->Anzahl();
    }
    return Cache;
}

// Accepts null and returns null for a practice that stands in no list, which lets the display
// methods climb the tree without checks of their own.
const TBDT_Statistik* bdtStatistikOfDerudi(const TBDT_Derudi* Derudi) {
    const TBDT_Praxen* praxen = Derudi ? Derudi->Parent() : nullptr;
    return praxen ? praxen->Parent : nullptr;
}

} // namespace

// ---- TBDT_DiagnoseGesamt ----

TBDT_DiagnoseGesamt::TBDT_DiagnoseGesamt(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection) {}

// Null when the item is in no collection or in one of another type; the setters then skip the
// index.
TBDT_DiagnosenGesamt* TBDT_DiagnoseGesamt::Parent() const {
    return qobject_cast<TBDT_DiagnosenGesamt*>(Collection());
}

void TBDT_DiagnoseGesamt::SetCode(const AnsiString& Value) {
    if (FCode == Value)
        return;
    // The old key has to be taken before the field changes, as the index needs it to find the
    // entry to move. The comparison above is exact, so a code that changes only in letter case is
    // still stored and announced although its folded key stays the same.
    const QByteArray oldKey = bdtDiagnoseGesamtKey(FCode, FDauerDiagnose);
    FCode = Value;
    if (TBDT_DiagnosenGesamt* list = Parent())
        list->FIndex.KeyChanged(*list, this, oldKey, bdtDiagnoseGesamtKey(FCode, FDauerDiagnose));
    Change();
}

void TBDT_DiagnoseGesamt::SetDauerDiagnose(bool Value) {
    if (FDauerDiagnose == Value)
        return;
    // The flag is part of the key, so changing it moves the entry just as a new code does. With an
    // empty code both keys are empty.
    const QByteArray oldKey = bdtDiagnoseGesamtKey(FCode, FDauerDiagnose);
    FDauerDiagnose = Value;
    if (TBDT_DiagnosenGesamt* list = Parent())
        list->FIndex.KeyChanged(*list, this, oldKey, bdtDiagnoseGesamtKey(FCode, FDauerDiagnose));
    Change();
}

// Replaces only the list of patients; Anzahl stays as it is and has to be set separately.
void TBDT_DiagnoseGesamt::SetPatientenIndizes(const AnsiString& Value) {
    if (FPatienten.Text() == Value)
        return;
    FPatienten.SetText(Value);
    Change();
}

// Called once per diagnosis, not once per patient: three calls with the same number raise Anzahl
// by 3 but PatientenCount() by only 1.
void TBDT_DiagnoseGesamt::AddPatient(const AnsiString& aPVSPatientennummer) {
    ++FAnzahl;
    FPatienten.Add(aPVSPatientennummer);
    Change();
}

// Climbs from the total over its list and practice to the statistics, whose patient list turns the
// numbers into names. If a link is missing the text is empty.
AnsiString TBDT_DiagnoseGesamt::DisplayPatienten() const {
    const TBDT_DiagnosenGesamt* list = Parent();
    return bdtJoinPatients(
        bdtListedPatients(bdtStatistikOfDerudi(list ? list->Parent : nullptr), FPatienten.Text()), ",");
}

AnsiString TBDT_DiagnoseGesamt::DisplayPatientenHint() const {
    const TBDT_DiagnosenGesamt* list = Parent();
    return bdtJoinPatients(
        bdtListedPatients(bdtStatistikOfDerudi(list ? list->Parent : nullptr), FPatienten.Text()), "\r\n");
}

// ---- TBDT_ZifferGesamt ----

TBDT_ZifferGesamt::TBDT_ZifferGesamt(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection) {}

TBDT_ZiffernGesamt* TBDT_ZifferGesamt::Parent() const {
    return qobject_cast<TBDT_ZiffernGesamt*>(Collection());
}

void TBDT_ZifferGesamt::SetZiffer(const AnsiString& Value) {
    if (FZiffer == Value)
        return;
    // Taken before the assignment, since the index finds the entry by its old key.
    const QByteArray oldKey = BDT_FoldCase(FZiffer.bytes());
    FZiffer = Value;
    if (TBDT_ZiffernGesamt* list = Parent())
        list->FIndex.KeyChanged(*list, this, oldKey, BDT_FoldCase(FZiffer.bytes()));
    Change();
}

void TBDT_ZifferGesamt::SetPatientenIndizes(const AnsiString& Value) {
    if (FPatienten.Text() == Value)
        return;
    FPatienten.SetText(Value);
    Change();
}

void TBDT_ZifferGesamt::AddPatient(const AnsiString& aPVSPatientennummer) {
    ++FAnzahl;
    FPatienten.Add(aPVSPatientennummer);
    Change();
}

namespace {
// A doctor's total lies deeper than a practice's: total, fee-number list, doctor, doctor list,
// practice, practice list, statistics. Items find their list through the Parent() method, lists
// find their owner in the Parent field. A gap at any step gives null and so an empty display text.
const TBDT_Statistik* bdtStatistikOfZifferGesamt(const TBDT_ZifferGesamt* Gesamt) {
    const TBDT_ZiffernGesamt* list = Gesamt->Parent();
    const TBDT_Arzt* arzt = list ? list->Parent : nullptr;
    const TBDT_Aerzte* aerzte = arzt ? arzt->Parent() : nullptr;
    return bdtStatistikOfDerudi(aerzte ? aerzte->Parent : nullptr);
}
} // namespace

AnsiString TBDT_ZifferGesamt::DisplayPatienten() const {
    return bdtJoinPatients(bdtListedPatients(bdtStatistikOfZifferGesamt(this), FPatienten.Text()), ",");
}

AnsiString TBDT_ZifferGesamt::DisplayPatientenHint() const {
    return bdtJoinPatients(bdtListedPatients(bdtStatistikOfZifferGesamt(this), FPatienten.Text()), "\r\n");
}

// ---- TBDT_DiagnosenGesamt ----

TBDT_DiagnosenGesamt::TBDT_DiagnosenGesamt(TBDT_Derudi* AOwner)
    : TStreamableCollection(TItemClass::Of<TBDT_DiagnoseGesamt>(), AOwner), Parent(AOwner),
      FIndex(bdtDiagnoseGesamtItemKey) {}

TBDT_DiagnosenGesamt::~TBDT_DiagnosenGesamt() = default;

// The static cast relies on the constructor, which names TBDT_DiagnoseGesamt as the item class of
// this collection. The other Items methods rest on the same pairing.
TBDT_DiagnoseGesamt* TBDT_DiagnosenGesamt::Items(int Index) const {
    return static_cast<TBDT_DiagnoseGesamt*>(TStreamableCollection::Items(Index));
}

// Does not look for an existing total; callers that want one per code and flag ask
// DiagnoseGesamtOf first. The fields are written directly because the setters would report a key
// change for an item the index has not been told of; Appended enters it once, under its final key.
TBDT_DiagnoseGesamt* TBDT_DiagnosenGesamt::Add(const AnsiString& aDiagnoseCode, bool aDauerdiagnose) {
    auto* item = static_cast<TBDT_DiagnoseGesamt*>(TSortableCollection::Add());
    item->FCode = aDiagnoseCode;
    item->FDauerDiagnose = aDauerdiagnose;
    FIndex.Appended(*this, bdtDiagnoseGesamtKey(aDiagnoseCode, aDauerdiagnose));
    return item;
}

int TBDT_DiagnosenGesamt::IndexOfCodeAndDauerdiagnose(const AnsiString& aCode, bool aDauerDiagnose) const {
    // An empty code is still matched together with its flag, by a scan in list order, so here too
    // the first match wins.
    if (aCode.isEmpty()) {
        // The one key the index leaves out.
        for (int i = 0; i < Count(); ++i)
            if (Items(i)->Code().isEmpty() && Items(i)->DauerDiagnose() == aDauerDiagnose)
                return i;
        return -1;
    }
    return FIndex.Find(*this, bdtDiagnoseGesamtKey(aCode, aDauerDiagnose));
}

TBDT_DiagnoseGesamt* TBDT_DiagnosenGesamt::DiagnoseGesamtOf(const AnsiString& aCode,
                                                            bool aDauerDiagnose) const {
    const int index = IndexOfCodeAndDauerdiagnose(aCode, aDauerDiagnose);
    return index < 0 ? nullptr : Items(index);
}

int TBDT_DiagnosenGesamt::GesamtCount() {
    return bdtGesamtCount(*this, FGesamtCount);
}

// ---- TBDT_ZiffernGesamt ----

TBDT_ZiffernGesamt::TBDT_ZiffernGesamt(TBDT_Arzt* AOwner)
    : TStreamableCollection(TItemClass::Of<TBDT_ZifferGesamt>(), AOwner), Parent(AOwner),
      FIndex(bdtZifferGesamtKey) {}

TBDT_ZiffernGesamt::~TBDT_ZiffernGesamt() = default;

TBDT_ZifferGesamt* TBDT_ZiffernGesamt::Items(int Index) const {
    return static_cast<TBDT_ZifferGesamt*>(TStreamableCollection::Items(Index));
}

// Follows the same pattern as the diagnosis totals: no search for duplicates, the field written
// past its setter, then one entry in the index under the folded number.
TBDT_ZifferGesamt* TBDT_ZiffernGesamt::Add(const AnsiString& aZiffer) {
    auto* item = static_cast<TBDT_ZifferGesamt*>(TSortableCollection::Add());
    item->FZiffer = aZiffer;
    FIndex.Appended(*this, BDT_FoldCase(aZiffer.bytes()));
    return item;
}

int TBDT_ZiffernGesamt::IndexOfZiffer(const AnsiString& aZiffer) const {
    return FIndex.Find(*this, BDT_FoldCase(aZiffer.bytes()));
}

TBDT_ZifferGesamt* TBDT_ZiffernGesamt::ZifferGesamtOf(const AnsiString& aZiffer) const {
    const int index = IndexOfZiffer(aZiffer);
    return index < 0 ? nullptr : Items(index);
}

int TBDT_ZiffernGesamt::GesamtCount() {
    return bdtGesamtCount(*this, FGesamtCount);
}

// ---- TBDT_Arzt, TBDT_Aerzte ----

TBDT_Arzt::TBDT_Arzt(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FZiffernGesamt(new TBDT_ZiffernGesamt(this)) {
    // Passes changes in the doctor's totals on to the doctor, so that they reach the lists above.
    FZiffernGesamt->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    // Reset last, so that a new doctor starts as unchanged whatever building its list did.
    FChanged = false;
}

TBDT_Aerzte* TBDT_Arzt::Parent() const {
    return qobject_cast<TBDT_Aerzte*>(Collection());
}

void TBDT_Arzt::SetLANR(const AnsiString& Value) {
    if (FLANR == Value)
        return;
    // The index needs the key under which the doctor is filed now, so it is built before FLANR is
    // overwritten.
    const QByteArray oldKey = BDT_FoldCase(FLANR.bytes());
    FLANR = Value;
    if (TBDT_Aerzte* list = Parent())
        list->FIndex.KeyChanged(*list, this, oldKey, BDT_FoldCase(FLANR.bytes()));
    Change();
}

AnsiString TBDT_Arzt::DisplayString() const {
    AnsiString result = FVorname + AnsiString(" ") + FNachname;
    if (!FTitel.isEmpty())
        result = FTitel + AnsiString(" ") + result;
    return result;
}

AnsiString TBDT_Arzt::DisplayHint() const {
    return FLANR + AnsiString(" ") + DisplayString();
}

TBDT_Aerzte::TBDT_Aerzte(TBDT_Derudi* AOwner)
    : TStreamableCollection(TItemClass::Of<TBDT_Arzt>(), AOwner), Parent(AOwner), FIndex(bdtLanrKey) {}

TBDT_Aerzte::~TBDT_Aerzte() = default;

TBDT_Arzt* TBDT_Aerzte::Items(int Index) const {
    return static_cast<TBDT_Arzt*>(TStreamableCollection::Items(Index));
}

// Adds without searching; ImportArzt looks the number up first, which keeps one entry per doctor
// within a practice.
TBDT_Arzt* TBDT_Aerzte::Add(const AnsiString& aLANR) {
    auto* item = static_cast<TBDT_Arzt*>(TSortableCollection::Add());
    item->FLANR = aLANR;
    FIndex.Appended(*this, BDT_FoldCase(aLANR.bytes()));
    return item;
}

int TBDT_Aerzte::IndexOfLANR(const AnsiString& aLANR) const {
    return FIndex.Find(*this, BDT_FoldCase(aLANR.bytes()));
}

TBDT_Arzt* TBDT_Aerzte::ArztOfLANR(const AnsiString& aLANR) const {
    const int index = IndexOfLANR(aLANR);
    return index < 0 ? nullptr : Items(index);
}

// ---- TBDT_Derudi, TBDT_Praxen ----

TBDT_Derudi::TBDT_Derudi(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FAerzte(new TBDT_Aerzte(this)),
      FDiagnosenGesamt(new TBDT_DiagnosenGesamt(this)) {
    // Both lists report to the practice, so a change in a doctor or in a diagnosis total counts as
    // a change of the practice.
    FAerzte->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FDiagnosenGesamt->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FChanged = false;
}

TBDT_Praxen* TBDT_Derudi::Parent() const {
    return qobject_cast<TBDT_Praxen*>(Collection());
}

void TBDT_Derudi::SetBSNR(const AnsiString& Value) {
    if (FBSNR == Value)
        return;
    const QByteArray oldKey = BDT_FoldCase(FBSNR.bytes());
    FBSNR = Value;
    if (TBDT_Praxen* list = Parent())
        list->FIndex.KeyChanged(*list, this, oldKey, BDT_FoldCase(FBSNR.bytes()));
    Change();
}

AnsiString TBDT_Derudi::DisplayHint() const {
    return FBSNR + AnsiString(" ") + FDerudibezeichnung;
}

AnsiString TBDT_Derudi::NameUndAnschrift() const {
    return FDerudibezeichnung + AnsiString(", ") + FStrasse + AnsiString(" - ") + FPlz + AnsiString(" ") +
           FOrt;
}

TBDT_Praxen::TBDT_Praxen(TBDT_Statistik* AOwner)
    : TStreamableCollection(TItemClass::Of<TBDT_Derudi>(), AOwner), Parent(AOwner), FIndex(bdtBsnrKey) {}

TBDT_Praxen::~TBDT_Praxen() {
    // The practices must go while this object is still a full TBDT_Praxen. After this body FIndex
    // is destroyed, and in the base destructors the qobject_cast in TBDT_Derudi::Parent() no
    // longer recognises the list.
    Clear();
}

TBDT_Derudi* TBDT_Praxen::Items(int Index) const {
    return static_cast<TBDT_Derudi*>(TStreamableCollection::Items(Index));
}

TBDT_Derudi* TBDT_Praxen::Add(const AnsiString& aBSNR) {
    auto* item = static_cast<TBDT_Derudi*>(TSortableCollection::Add());
    item->FBSNR = aBSNR;
    FIndex.Appended(*this, BDT_FoldCase(aBSNR.bytes()));
    // Raised only after the number is stored and indexed, so a handler can already find the new
    // practice by its BSNR.
    Change();
    return item;
}

int TBDT_Praxen::IndexOfBSNR(const AnsiString& aBSNR) const {
    return FIndex.Find(*this, BDT_FoldCase(aBSNR.bytes()));
}

TBDT_Derudi* TBDT_Praxen::DerudiOfBSNR(const AnsiString& aBSNR) const {
    const int index = IndexOfBSNR(aBSNR);
    return index < 0 ? nullptr : Items(index);
}

// Adds up the doctor lists of the practices, so a doctor who works in two practices counts twice:
// lists of 2 and 3 doctors give 5 even if they share one.
int TBDT_Praxen::AerzteCount() const {
    int result = 0;
    for (int i = 0; i < Count(); ++i)
        result += Items(i)->BDT_Aerzte()->Count();
    return result;
}

// ---- TBDT_Diagnose, TBDT_Diagnosen ----

TBDT_Diagnosen* TBDT_Diagnose::Parent() const {
    return qobject_cast<TBDT_Diagnosen*>(Collection());
}

QString TBDT_Diagnose::DisplayString() const {
    // Empty parts keep their blanks: a code with neither certainty nor side is followed by three
    // blanks and then the date.
    return FCode.toQString() + u' ' + FSicherheit.toQString() + u' ' + FLokalisation.toQString() + u' ' +
           DateToStr(FDatum);
}

TBDT_Diagnosen::TBDT_Diagnosen(TBDT_Patient* AOwner)
    : TStreamableCollection(TItemClass::Of<TBDT_Diagnose>(), AOwner), Parent(AOwner) {}

TBDT_Diagnose* TBDT_Diagnosen::Items(int Index) const {
    return static_cast<TBDT_Diagnose*>(TStreamableCollection::Items(Index));
}

// This list has no index, so the ordinary setters can fill the new item. Certainty, side, date and
// flag keep their defaults until the caller sets them.
TBDT_Diagnose* TBDT_Diagnosen::Add(const AnsiString& aDiagnoseCode, const AnsiString& aBSNR) {
    auto* item = static_cast<TBDT_Diagnose*>(TSortableCollection::Add());
    item->SetCode(aDiagnoseCode);
    item->SetBSNR(aBSNR);
    return item;
}

// A patient holds a handful of diagnoses: these scans stay short.
int TBDT_Diagnosen::IndexOfCode(const AnsiString& aCode) const {
    for (int i = 0; i < Count(); ++i)
        if (BDT_SameText(Items(i)->Code().bytes(), aCode.bytes()))
            return i;
    return -1;
}

int TBDT_Diagnosen::IndexOfCodeEx(const AnsiString& aCode, bool Dauerdiagnose) const {
    // An empty code never matches here, while IndexOfCode does find a diagnosis without a code.
    if (aCode.isEmpty())
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->DauerDiagnose() == Dauerdiagnose &&
            BDT_SameText(Items(i)->Code().bytes(), aCode.bytes()))
            return i;
    return -1;
}

QString TBDT_Diagnosen::DisplayHint() const {
    QString result;
    for (int i = 0; i < Count(); ++i) {
        const TBDT_Diagnose* d = Items(i);
        result += d->Code().toQString() + QStringLiteral(", ") + bdtHintDate(d->Datum()) + u' ' +
                  d->Sicherheit().toQString() + u' ' + d->Lokalisation().toQString() + u' ' +
                  (d->DauerDiagnose() ? QStringLiteral("Dauerdiagnose") : QString()) + QStringLiteral("\r\n");
    }
    // Every line was given a line break, so the last one is cut off again. Two diagnoses give one
    // break between them, and an empty list gives an empty text.
    if (result.endsWith(QStringLiteral("\r\n")))
        result.chop(2);
    return result;
}

// ---- TBDT_Ziffer, TBDT_Ziffern ----

TBDT_Ziffern* TBDT_Ziffer::Parent() const {
    return qobject_cast<TBDT_Ziffern*>(Collection());
}

TBDT_Ziffern::TBDT_Ziffern(TBDT_Patient* AOwner)
    : TStreamableCollection(TItemClass::Of<TBDT_Ziffer>(), AOwner), Parent(AOwner) {}

TBDT_Ziffer* TBDT_Ziffern::Items(int Index) const {
    return static_cast<TBDT_Ziffer*>(TStreamableCollection::Items(Index));
}

// Anzahl starts at 1 and Wert at 0, as the item's defaults; only the number is set here.
TBDT_Ziffer* TBDT_Ziffern::Add(const AnsiString& aZiffer) {
    auto* item = static_cast<TBDT_Ziffer*>(TSortableCollection::Add());
    item->SetZiffer(aZiffer);
    return item;
}

int TBDT_Ziffern::IndexOfZiffer(const AnsiString& aZiffer) const {
    for (int i = 0; i < Count(); ++i)
        if (BDT_SameText(Items(i)->Ziffer().bytes(), aZiffer.bytes()))
            return i;
    return -1;
}

QString TBDT_Ziffern::DisplayHint() const {
    QString result;
    for (int i = 0; i < Count(); ++i) {
        const TBDT_Ziffer* z = Items(i);
        result += z->Ziffer().toQString() + QStringLiteral(", ") + bdtHintDate(z->Datum()) + u' ' +
                  z->BSNR().toQString() + u' ' + z->LANR().toQString() + QStringLiteral("\r\n");
    }
    if (result.endsWith(QStringLiteral("\r\n")))
        result.chop(2);
    return result;
}

// ---- TBDT_Patient, TBDT_Patienten ----

TBDT_Statistik* TBDT_Patient::StatistikOf(TSortableCollection* Collection) {
    // The cast of null is null, so a patient made without a collection, or in a foreign one,
    // simply has no statistics.
    const auto* patienten = qobject_cast<TBDT_Patienten*>(Collection);
    return patienten ? patienten->Parent : nullptr;
}

// Runs inside the constructor's initialiser list, so FStatistik must stay declared before the two
// record lists: members are initialised in the order of their declaration.
std::pmr::memory_resource* TBDT_Patient::Speicher() const {
    return FStatistik ? &FStatistik->FSpeicher : std::pmr::get_default_resource();
}

// Needs a patient that belongs to a statistics. The others never hold records, so the code paths
// that read record texts are not reached for them.
const TBDT_TextPool& TBDT_Patient::Texte() const {
    return FStatistik->FTexte;
}

TBDT_Patient::TBDT_Patient(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FStatistik(StatistikOf(Collection)), FZiffernDaten(Speicher()),
      FDiagnosenDaten(Speicher()) {}

// The lists belong to the patient however they came about; making them is no change of it.
TBDT_Diagnosen* TBDT_Patient::BDT_Diagnosen() const {
    if (FDiagnosen)
        return FDiagnosen;
    // The getter is const, yet the new list needs a patient it may notify. The record lists and
    // list pointers are mutable for the same reason.
    auto* self = const_cast<TBDT_Patient*>(this);
    FDiagnosen = new TBDT_Diagnosen(self);
    // Items are made in the order of the records, so a position returned by AddDiagnoseDaten still
    // names the same diagnosis afterwards. Without statistics there are no records and the loop,
    // which uses the pools, does not run.
    for (size_t i = 0; i < FDiagnosenDaten.size(); ++i) {
        const TDiagnoseDaten& d = FDiagnosenDaten[i];
        TBDT_Diagnose* item = FDiagnosen->Add(Text(d.Code), Text(d.BSNR));
        item->SetSicherheit(Text(d.Sicherheit));
        item->SetDatum(FStatistik->FDaten.Value(d.Datum));
        item->SetLokalisation(Text(d.Lokalisation));
        item->SetDauerDiagnose(d.DauerDiagnose);
    }
    // From here on the list is the only holder. The other methods test FDiagnosen first and would
    // never look at records left behind.
    FDiagnosenDaten.clear();
    // Attached only after the filling; otherwise each Add and setter in the loop would mark the
    // patient as changed by a mere read.
    FDiagnosen->OnChange = [self](QObject* Sender) { self->OnChanged(Sender); };
    return FDiagnosen;
}

TBDT_Ziffern* TBDT_Patient::BDT_Ziffern() const {
    if (FZiffern)
        return FZiffern;
    auto* self = const_cast<TBDT_Patient*>(this);
    FZiffern = new TBDT_Ziffern(self);
    // The same conversion as for the diagnoses: order kept, pool numbers turned back into texts
    // and dates, records emptied, and the change handler attached last. Wert and Anzahl are not
    // recorded and so keep the item's defaults.
    for (size_t i = 0; i < FZiffernDaten.size(); ++i) {
        const TZifferDaten& z = FZiffernDaten[i];
        TBDT_Ziffer* item = FZiffern->Add(Text(z.Ziffer));
        item->SetDatum(FStatistik->FDaten.Value(z.Datum));
        item->SetBSNR(Text(z.BSNR));
        item->SetLANR(Text(z.LANR));
    }
    FZiffernDaten.clear();
    FZiffern->OnChange = [self](QObject* Sender) { self->OnChanged(Sender); };
    return FZiffern;
}

// Counting must not call BDT_Ziffern(), as that would build the items for every patient counted.
int TBDT_Patient::ZiffernAnzahl() const {
    return FZiffern ? FZiffern->Count() : int(FZiffernDaten.size());
}

// Returns the position of the new fee number, valid for the ZifferXxx and SetZifferXxx methods
// below in either form. BSNR and LANR are empty until those setters fill them.
int TBDT_Patient::AddZifferDaten(const AnsiString& Ziffer, double Datum) {
    // Once the list exists everything has to go into it, or the new number would be missing from
    // it. A patient without statistics has no pools to number its texts, so its list is made here
    // on the first call.
    if (FZiffern || !FStatistik) {
        BDT_Ziffern()->Add(Ziffer)->SetDatum(Datum);
        return FZiffern->Count() - 1;
    }
    // The empty text is the pool's 0.
    FZiffernDaten.push_back({Texte().Number(Ziffer), 0, 0, FStatistik->FDaten.Number(Datum)});
    Change();
    return int(FZiffernDaten.size()) - 1;
}

// Index must lie within 0 and ZiffernAnzahl() - 1, as it does for the other accessors by position.
const AnsiString& TBDT_Patient::ZifferText(int Index) const {
    return FZiffern ? FZiffern->Items(Index)->Ziffer() : Text(FZiffernDaten[size_t(Index)].Ziffer);
}

const AnsiString& TBDT_Patient::ZifferBSNR(int Index) const {
    return FZiffern ? FZiffern->Items(Index)->BSNR() : Text(FZiffernDaten[size_t(Index)].BSNR);
}

const AnsiString& TBDT_Patient::ZifferLANR(int Index) const {
    return FZiffern ? FZiffern->Items(Index)->LANR() : Text(FZiffernDaten[size_t(Index)].LANR);
}

// Pooled texts are equal exactly when their numbers are.
void TBDT_Patient::SetZifferBSNR(int Index, const AnsiString& Value) {
    if (FZiffern) {
        FZiffern->Items(Index)->SetBSNR(Value);
        return;
    }
    // Value must already be pooled, because only its number is stored. The same number again
    // raises no change notification.
    const quint32 number = Texte().Number(Value);
    if (FZiffernDaten[size_t(Index)].BSNR != number) {
        FZiffernDaten[size_t(Index)].BSNR = number;
        Change();
    }
}

void TBDT_Patient::SetZifferLANR(int Index, const AnsiString& Value) {
    if (FZiffern) {
        FZiffern->Items(Index)->SetLANR(Value);
        return;
    }
    const quint32 number = Texte().Number(Value);
    if (FZiffernDaten[size_t(Index)].LANR != number) {
        FZiffernDaten[size_t(Index)].LANR = number;
        Change();
    }
}

int TBDT_Patient::ZiffernOf(const AnsiString& aBSNR, const AnsiString& aLANR, bool First) const {
    int result = 0;
    // Goes through the accessors by position, so it works on records and on items and never builds
    // the list.
    for (int i = 0; i < ZiffernAnzahl(); ++i)
        if (ZifferBSNR(i) == aBSNR && ZifferLANR(i) == aLANR) {
            ++result;
            // One match is enough to count the patient. With three matching fee numbers the result
            // is 3 without First and 1 with it.
            if (First)
                break;
        }
    return result;
}

int TBDT_Patient::DiagnosenAnzahl() const {
    return FDiagnosen ? FDiagnosen->Count() : int(FDiagnosenDaten.size());
}

int TBDT_Patient::IndexOfDiagnoseCode(const TBDT_TextPool& Pool, const AnsiString& Pooled) const {
    if (FDiagnosen)
        return FDiagnosen->IndexOfCode(Pooled);
    // The recorded codes are pooled too: equal without regard to case is one folded number.
    const quint32 key = Pool.Folded(Pool.Number(Pooled));
    // The code was folded once before the loop, so each step compares two numbers and no text. The
    // first match wins, as in IndexOfCode.
    for (size_t i = 0; i < FDiagnosenDaten.size(); ++i)
        if (Pool.Folded(FDiagnosenDaten[i].Code) == key)
            return int(i);
    return -1;
}

// Compares the texts themselves, so Code need not come from the pool. The refusal of an empty code
// repeats the rule of IndexOfCodeEx, so the answer does not depend on the form the diagnoses are
// held in.
int TBDT_Patient::IndexOfDiagnoseCodeEx(const AnsiString& Code, bool DauerDiagnose) const {
    if (FDiagnosen)
        return FDiagnosen->IndexOfCodeEx(Code, DauerDiagnose);
    if (Code.isEmpty())
        return -1;
    for (size_t i = 0; i < FDiagnosenDaten.size(); ++i)
        if (FDiagnosenDaten[i].DauerDiagnose == DauerDiagnose &&
            BDT_SameText(Text(FDiagnosenDaten[i].Code).bytes(), Code.bytes()))
            return int(i);
    return -1;
}

int TBDT_Patient::AddDiagnoseDaten(const AnsiString& Code, const AnsiString& BSNR, bool DauerDiagnose) {
    // Same choice as in AddZifferDaten: with a list, or without statistics, the diagnosis becomes
    // an item at once. In both cases the returned position is the one the SetDiagnose methods
    // expect.
    if (FDiagnosen || !FStatistik) {
        BDT_Diagnosen()->Add(Code, BSNR)->SetDauerDiagnose(DauerDiagnose);
        return FDiagnosen->Count() - 1;
    }
    // The empty text and the date 0 are their pools' 0.
    FDiagnosenDaten.push_back({Texte().Number(Code), 0, 0, Texte().Number(BSNR), 0, DauerDiagnose});
    Change();
    return int(FDiagnosenDaten.size()) - 1;
}

void TBDT_Patient::SetDiagnoseSicherheit(int Index, const AnsiString& Value) {
    if (FDiagnosen) {
        FDiagnosen->Items(Index)->SetSicherheit(Value);
        return;
    }
    // Stored as a pool number, so Value has to be interned before the call, as ImportDiagnose
    // does.
    const quint32 number = Texte().Number(Value);
    if (FDiagnosenDaten[size_t(Index)].Sicherheit != number) {
        FDiagnosenDaten[size_t(Index)].Sicherheit = number;
        Change();
    }
}

void TBDT_Patient::SetDiagnoseLokalisation(int Index, const AnsiString& Value) {
    if (FDiagnosen) {
        FDiagnosen->Items(Index)->SetLokalisation(Value);
        return;
    }
    const quint32 number = Texte().Number(Value);
    if (FDiagnosenDaten[size_t(Index)].Lokalisation != number) {
        FDiagnosenDaten[size_t(Index)].Lokalisation = number;
        Change();
    }
}

// Compared by value as the item's setter does: 0 and -0 are one date, a NaN is set again.
void TBDT_Patient::SetDiagnoseDatum(int Index, double Value) {
    if (FDiagnosen) {
        FDiagnosen->Items(Index)->SetDatum(Value);
        return;
    }
    // The reference stays valid while a new date is numbered, since that touches the date pool and
    // not this patient's records.
    TDiagnoseDaten& d = FDiagnosenDaten[size_t(Index)];
    if (FStatistik->FDaten.Value(d.Datum) != Value) {
        d.Datum = FStatistik->FDaten.Number(Value);
        Change();
    }
}

TBDT_Patienten* TBDT_Patient::Parent() const {
    return qobject_cast<TBDT_Patienten*>(Collection());
}

void TBDT_Patient::SetText(TText Which, const AnsiString& Value) {
    // The patient number is the key of the patient list. Written like the other texts it would
    // leave the index under the old number, so it goes through its own setter.
    if (Which == txPVSPatientennummer) {
        SetPVSPatientennummer(Value);
        return;
    }
    SetField(FTexts[Which], Value);
}

void TBDT_Patient::SetPVSPatientennummer(const AnsiString& Value) {
    if (FTexts[txPVSPatientennummer] == Value)
        return;
    // The index gets the raw bytes on both sides, matching bdtPatientKey; folding them here would
    // break the lookup.
    const QByteArray oldKey = FTexts[txPVSPatientennummer].bytes();
    FTexts[txPVSPatientennummer] = Value;
    if (TBDT_Patienten* list = Parent())
        list->FIndex.KeyChanged(*list, this, oldKey, FTexts[txPVSPatientennummer].bytes());
    Change();
}

AnsiString TBDT_Patient::DisplayString() const {
    return Nachname() + AnsiString(", ") + Vorname() + AnsiString(" ") + Geburtsdatum();
}

AnsiString TBDT_Patient::GetVersichertenNummer() const {
    return VersicherungsnummerEGK().isEmpty() ? Versicherungsnummer() : VersicherungsnummerEGK();
}

double TBDT_Patient::RechnungsSumme() const {
    // Recorded fee numbers have no value yet.
    if (!FZiffern)
        return 0;
    double result = 0;
    // Adds Wert as it stands; Anzahl takes no part in the sum.
    for (int i = 0; i < FZiffern->Count(); ++i)
        result += FZiffern->Items(i)->Wert();
    return result;
}

TBDT_Patienten::TBDT_Patienten(TBDT_Statistik* AOwner)
    : TStreamableCollection(TItemClass::Of<TBDT_Patient>(), AOwner), Parent(AOwner), FIndex(bdtPatientKey) {}

TBDT_Patienten::~TBDT_Patienten() = default;

TBDT_Patient* TBDT_Patienten::Items(int Index) const {
    return static_cast<TBDT_Patient*>(TStreamableCollection::Items(Index));
}

TBDT_Patient* TBDT_Patienten::Add(const AnsiString& aVersicherungsnummer) {
    auto* item = static_cast<TBDT_Patient*>(TSortableCollection::Add());
    item->FTexts[TBDT_Patient::txVersicherungsnummer] = aVersicherungsnummer;
    // The argument is the insurance number, not the key. The patient number is still empty, so the
    // new patient is entered with an empty key, and SetPVSPatientennummer files it under the real
    // one later.
    FIndex.Appended(*this, QByteArray());
    return item;
}

int TBDT_Patienten::IndexOfPVSPatientennummer(const AnsiString& aPVSPatientennummer) const {
    return FIndex.Find(*this, aPVSPatientennummer.bytes());
}

TBDT_Patient* TBDT_Patienten::PatientOfPVSPatientennummer(const AnsiString& aPVSPatientennummer) const {
    const int index = IndexOfPVSPatientennummer(aPVSPatientennummer);
    return index < 0 ? nullptr : Items(index);
}

int TBDT_Patienten::IndexOfVersicherungsnummer(const AnsiString& aVersicherungsnummer) const {
    // These numbers have no index, so each call walks the patients in list order and the first
    // with either number equal wins.
    for (int i = 0; i < Count(); ++i) {
        const TBDT_Patient* p = Items(i);
        if (SameTextA(p->Versicherungsnummer(), aVersicherungsnummer) ||
            SameTextA(p->VersicherungsnummerEGK(), aVersicherungsnummer))
            return i;
    }
    return -1;
}

TBDT_Patient* TBDT_Patienten::PatientOfScheinnummer(const AnsiString& aScheinNummer) const {
    for (int i = 0; i < Count(); ++i) {
        TBDT_Patient* p = Items(i);
        // One patient can carry several case numbers: with "17;42" both 17 and 42 find it. Whole
        // parts are compared, so 4 does not.
        for (const QByteArray& nummer : p->ScheinInkrement().bytes().split(';'))
            if (SameTextA(AnsiString::fromBytes(nummer), aScheinNummer))
                return p;
    }
    return nullptr;
}

// The counts read the recorded fee numbers and diagnoses without making their lists.
int TBDT_Patienten::DiagnosenCount() const {
    int result = 0;
    for (int i = 0; i < Count(); ++i)
        result += Items(i)->DiagnosenAnzahl();
    return result;
}

int TBDT_Patienten::ZiffernCount() const {
    int result = 0;
    for (int i = 0; i < Count(); ++i)
        result += Items(i)->ZiffernAnzahl();
    return result;
}

int TBDT_Patienten::ZiffernCountOfBSNRAndLANR(const AnsiString& aBSNR, const AnsiString& aLANR) const {
    int result = 0;
    for (int i = 0; i < Count(); ++i)
        result += Items(i)->ZiffernOf(aBSNR, aLANR, false);
    return result;
}

int TBDT_Patienten::PatientenCountOfBSNRAndLANR(const AnsiString& aBSNR, const AnsiString& aLANR) const {
    int result = 0;
    // Each patient adds 0 or 1, so the sum counts patients. One patient with three matching fee
    // numbers and one with a single match give 2 here and 4 in ZiffernCountOfBSNRAndLANR.
    for (int i = 0; i < Count(); ++i)
        result += Items(i)->ZiffernOf(aBSNR, aLANR, true);
    return result;
}

// ---- TBDT_Statistik ----

TBDT_Statistik::TBDT_Statistik(QObject* AOwner, TBDTDatei* aBDTDatei)
    : TStreamableClass(AOwner), BDTDatei(aBDTDatei), FPraxen(new TBDT_Praxen(this)),
      FPatienten(new TBDT_Patienten(this)) {
    // The top of the notification chain: changes below either list arrive here as changes of the
    // statistics.
    FPraxen->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FPatienten->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TBDT_Statistik::~TBDT_Statistik() {
    // Deleted by hand and not left to Qt, which would free the children only in the QObject
    // destructor. By then the members of this class are gone, among them the memory pool in which
    // the patients keep their records.
    delete FPatienten;
    delete FPraxen;
}

void TBDT_Statistik::ClearProperties() {
    // The text and date pools are left alone, so the pool numbers in the patients' records stay
    // valid.
    FPraxen->Clear();
}

// Searches first because Add does not check for duplicates. The search ignores letter case, so a
// practice found keeps the spelling it was first imported with.
TBDT_Derudi* TBDT_Statistik::ImportDerudi(const AnsiString& BSNR) {
    if (TBDT_Derudi* derudi = FPraxen->DerudiOfBSNR(BSNR))
        return derudi;
    return FPraxen->Add(FTexte.Intern(BSNR));
}

// Searches only the doctors of this practice, so the same LANR in two practices gives two doctors
// with separate totals. Derudi must not be null.
TBDT_Arzt* TBDT_Statistik::ImportArzt(TBDT_Derudi* Derudi, const AnsiString& LANR, bool* Neu) {
    TBDT_Arzt* arzt = Derudi->BDT_Aerzte()->ArztOfLANR(LANR);
    // Told before the doctor is added, so true means that this call creates it. Callers that do
    // not care pass null.
    if (Neu)
        *Neu = !arzt;
    return arzt ? arzt : Derudi->BDT_Aerzte()->Add(FTexte.Intern(LANR));
}

void TBDT_Statistik::ImportDiagnose(TBDT_Patient* Patient, const AnsiString& Code, const AnsiString& BSNR,
                                    bool DauerDiagnose, const AnsiString& Sicherheit,
                                    const AnsiString& Lokalisation, double Datum) {
    // The record keeps only pool numbers, so each text is interned before it is handed over. The
    // diagnosis is appended first, and the position returned here directs the three setters that
    // complete it.
    const int index = Patient->AddDiagnoseDaten(FTexte.Intern(Code), FTexte.Intern(BSNR), DauerDiagnose);
    Patient->SetDiagnoseSicherheit(index, FTexte.Intern(Sicherheit));
    Patient->SetDiagnoseLokalisation(index, FTexte.Intern(Lokalisation));
    Patient->SetDiagnoseDatum(index, Datum);
}

void TBDT_Statistik::ImportZiffer(TBDT_Patient* Patient, const AnsiString& Ziffer, double Datum,
                                  const AnsiString& BSNR, const AnsiString& LANR) {
    // The date goes in with the new record; BSNR and LANR follow by position, since AddZifferDaten
    // leaves them empty.
    const int index = Patient->AddZifferDaten(FTexte.Intern(Ziffer), Datum);
    Patient->SetZifferBSNR(index, FTexte.Intern(BSNR));
    Patient->SetZifferLANR(index, FTexte.Intern(LANR));
}

double TBDT_Statistik::QuartalToDate() const {
    try {
        // For 12016, quarter 1 of 2016, this is 1 January 2016. Only a conversion error turns into
        // 0; other exceptions pass on to the caller.
        return KVQuartalToDate(FBDT_Quartal);
    } catch (const EConvertError&) {
        return 0;
    }
}

} // namespace korvanta
