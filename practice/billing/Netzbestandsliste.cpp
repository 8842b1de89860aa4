/*
 * Keeps lists of patients by quarter in three nested levels: a list holds doctors, identified by
 * BSNR and LANR, and a doctor holds patients. Two program-wide collections hold the lists. The
 * doctors and patients of a list have a file of their own: LoadBlob reads it and registers the
 * user, UnLoadBlob signs the user off, saves pending changes and empties the list once nobody is
 * registered. Lookups walk down the levels and stop at the first match, so they find nothing in a
 * list that has been emptied. OnChange handlers pass a change among the patients up to the doctor
 * and from the doctors to the list.
 */
#include "billing/Netzbestandsliste.h"

#include "ImageManagerUtils.h"
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "billing/BDT_StatistikIndex.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/WMisc.h"

#include <QFile>

#include <algorithm>

namespace korvanta {

namespace {
constinit GlobalSlot<TNetzbestandslisten> g_netzbestandslisten;
constinit GlobalSlot<TNetzbestandslisten> g_netzbestandsDifferenzlisten;

// The "dd/mm/yyyy" of the displays: "/" is the locale's date separator.
// A missing date (0) shows empty, not as the first day of the date count.
QString nblDate(double Datum) {
    return FormatDateTimeOrEmpty(AnsiString("dd/mm/yyyy"), Datum);
}

bool nblSameText(const AnsiString& A, const AnsiString& B) {
    return BDT_SameText(A.bytes(), B.bytes());
}

// ASCII letters without regard to case, the other bytes as they are.
int nblCompareAscii(const QByteArray& A, const QByteArray& B) {
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int a = (A[i] >= 'a' && A[i] <= 'z') ? A[i] - 32 : uchar(A[i]);
        const int b = (B[i] >= 'a' && B[i] <= 'z') ? B[i] - 32 : uchar(B[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// The birthday of the year Year; 29 February falls on 1 March in other years.
double nblBirthday(double Geburtsdatum, int Jahre) {
    // Jahre is added to the birth year, so the result is the day on which that age is reached.
    // Born on 29.02.1952 with Jahre 65 leads to 2017, where TryEncodeDate fails for 29 February
    // and 01.03.2017 is returned.
    int year = 0, month = 0, day = 0;
    DecodeDate(Geburtsdatum, year, month, day);
    double result = 0;
    if (!TryEncodeDate(year + Jahre, month, day, result))
        result = EncodeDate(year + Jahre, 3, 1);
    return result;
}
} // namespace

TNetzbestandslisten& Netzbestandslisten() {
    return g_netzbestandslisten.Get();
}

TNetzbestandslisten& NetzbestandsDifferenzlisten() {
    return g_netzbestandsDifferenzlisten.Get();
}

QString NBL_ChagedModeToString(TNBL_ChagedMode Value) {
    switch (Value) {
    case NBL_ChagedModeNone:
        return QStringLiteral("unverändert");
    case NBL_ChagedModeZugang:
        return QStringLiteral("Zugang");
    case NBL_ChagedModeAbgang:
        return QStringLiteral("Abgang");
    default:
        return QStringLiteral("unbekannt");
    }
}

int ImageIndexOfNBL_ChagedMode(TNBL_ChagedMode Value) {
    switch (Value) {
    case NBL_ChagedModeUnknown:
        return ImageIndexBulletBallYellow;
    case NBL_ChagedModeNone:
        return ImageIndexTick;
    case NBL_ChagedModeZugang:
        return ImageIndexBulletBallGreen;
    case NBL_ChagedModeAbgang:
        return ImageIndexBulletBallRed;
    default:
        return -1;
    }
}

QString NBL_QuartalText(double Quartal) {
    // Year first: a date in February 2024 gives "2024-1". nblQuartalJahr further down puts the
    // quarter first.
    return QStringLiteral("%1-%2").arg(GetYearOfDate(Quartal)).arg(GetQuartalOfDate(Quartal));
}

// ---- TNBL_Patient ----

TNBL_Patienten* TNBL_Patient::Parent() const {
    return qobject_cast<TNBL_Patienten*>(Collection());
}

QString TNBL_Patient::DisplayString() const {
    return FNachname.toQString() + QStringLiteral(", ") + FVorname.toQString();
}

QString TNBL_Patient::DisplayStringBig() const {
    return FNachname.toQString() + u',' + FVorname.toQString() + QStringLiteral(" - ") +
           nblDate(FGeburtsdatum);
}

QString TNBL_Patient::DisplayGeburtsdatum() const {
    return nblDate(FGeburtsdatum);
}

QString TNBL_Patient::DisplayBeginn() const {
    return nblDate(FBeginn);
}

QString TNBL_Patient::DisplayEnde() const {
    // Values up to and including 1 count as no end date, so 0 and 1 both show empty.
    return FEnde_weg > 1 ? nblDate(FEnde_weg) : QString();
}

QStringList TNBL_Patient::KVNRList() const {
    QStringList result;
    if (FKVNRs.isEmpty())
        return result;
    result = FKVNRs.toQString().split(u',');
    // A comma at the end of the stored text makes split return an empty last element: "A1,B2,"
    // gives "A1", "B2" and "", and the last is dropped. Just one is removed, so "A1,," still ends
    // in an empty number, and users of the list have to allow for that.
    if (result.last().isEmpty())
        result.removeLast();
    return result;
}

AnsiString TNBL_Patient::BestKVNR() const {
    const QStringList nummern = KVNRList();
    if (nummern.isEmpty())
        return {};
    // The last number is preferred. If it is empty, as with "A1,,", the first one is taken; a text
    // of just "," leaves one empty element and so gives an empty result.
    return AnsiString(nummern.last().isEmpty() ? nummern.first() : nummern.last());
}

void TNBL_Patient::CalcCanBAA(double aQuartal) {
    // Cleared first, so that a patient who no longer qualifies, or whose date raises an exception,
    // does not keep the result of an earlier quarter.
    FCanBAA = false;
    if (!nblSameText(FGeschlecht, AnsiString("M")))
        return;
    try {
        // The age is judged on the last day of the quarter, both limits included. A man born on
        // 15.05.1950 turns 65 on 15.05.2015 and qualifies from the quarter ending 30.06.2015. He
        // still does on 31.03.2024, but not on 30.06.2024, which lies after his 74th birthday.
        const double ende = GetLastDayOfQuartal(aQuartal);
        if (nblBirthday(FGeburtsdatum, 65) <= ende && ende <= nblBirthday(FGeburtsdatum, 74))
            SetCanBAA(true);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TNBL_Patient.CalcCanBAA... %1 %2")
                                .arg(DateToStr(FGeburtsdatum), ExceptionMessage(e)));
    }
}

// ---- TNBL_Patienten ----

TNBL_Patienten::TNBL_Patienten(TNBL_BSNRLANR* AOwner)
    : TColorCollection(TItemClass::Of<TNBL_Patient>(), AOwner), Parent(AOwner) {}

// The cast holds because the constructor names TNBL_Patient as the item class of the collection;
// Items relies on the same.
TNBL_Patient* TNBL_Patienten::Add() {
    return static_cast<TNBL_Patient*>(TColorCollection::Add());
}

TNBL_Patient* TNBL_Patienten::Items(int Index) const {
    return static_cast<TNBL_Patient*>(TColorCollection::Items(Index));
}

int TNBL_Patienten::BAAs() const {
    int result = 0;
    for (int i = 0; i < Count(); ++i)
        result += Items(i)->CanBAA() ? 1 : 0;
    return result;
}

void TNBL_Patienten::Sort() {
    // The items are taken out, sorted as pointers and put back. The stable sort keeps patients of
    // the same surname in their former order, and "Meier" and "MEIER" count as the same surname.
    QList<TStreamableCollectionItem*> items = TakeItems();
    std::stable_sort(items.begin(), items.end(),
                     [](TStreamableCollectionItem* a, TStreamableCollectionItem* b) {
                         return nblCompareAscii(static_cast<TNBL_Patient*>(a)->Nachname().bytes(),
                                                static_cast<TNBL_Patient*>(b)->Nachname().bytes()) < 0;
                     });
    PutBackItems(std::move(items));
}

TNBL_Patient* TNBL_Patienten::PatientExist(const QStringList& aKVNRList, bool ShowError) const {
    try {
        // The order of the patients decides, not that of aKVNRList: if the list asks for B2 and
        // then A1, and patient 0 has A1 while patient 1 has B2, patient 0 is returned.
        for (int i = 0; i < Count(); ++i) {
            TNBL_Patient* patient = Items(i);
            const QStringList eigene = patient->KVNRList();
            for (const QString& nummer : aKVNRList) {
                // An empty number would match a patient whose own list contains an empty element,
                // so it is passed over.
                if (nummer.isEmpty())
                    continue;
                for (const QString& eigen : eigene)
                    if (QString::compare(eigen, nummer, Qt::CaseInsensitive) == 0) {
                        // The warning is for a match, not for a failed search; the lookups below
                        // pass false and stay silent.
                        if (ShowError)
                            Report(ptWarning,
                                   QStringLiteral("PatientExist... %1 %2 %3... Vergleich = %4")
                                       .arg(patient->Vorname().toQString(), patient->Nachname().toQString(),
                                            patient->KVNRs().toQString(), nummer));
                        return patient;
                    }
            }
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TNBL_Patienten.PatientExist... ") + ExceptionMessage(e));
    }
    return nullptr;
}

bool TNBL_Patienten::PatientOfStammdaten(const AnsiString& aVorname, const AnsiString& aNachname,
                                         TNBL_Patient*& Patient, double aGeburtsdatum) const {
    for (int i = 0; i < Count(); ++i) {
        TNBL_Patient* p = Items(i);
        // The birth date is compared as an exact number, so a value with a time of day does not
        // match the same day without one.
        if (nblSameText(p->Vorname(), aVorname) && nblSameText(p->Nachname(), aNachname) &&
            p->Geburtsdatum() == aGeburtsdatum) {
            Patient = p;
            return true;
        }
    }
    Patient = nullptr;
    return false;
}

bool TNBL_Patienten::PatientOfeGK(const AnsiString& aKVNR, TNBL_Patient*& Patient) const {
    Patient = aKVNR.isEmpty() ? nullptr : PatientExist(QStringList{aKVNR.toQString()}, false);
    return Patient != nullptr;
}

// ---- TNBL_BSNRLANR, TNBL_BSNRLANRs ----

TNBL_BSNRLANR::TNBL_BSNRLANR(TSortableCollection* Collection)
    : TColorCollectionItem(Collection), FPatienten(new TNBL_Patienten(this)) {
    // A change among the patients is reported as a change of this doctor entry. The flag is
    // cleared last, because setting up a new entry does not count as a change.
    FPatienten->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FChanged = false;
}

TNBL_BSNRLANRs* TNBL_BSNRLANR::Parent() const {
    return qobject_cast<TNBL_BSNRLANRs*>(Collection());
}

QString TNBL_BSNRLANR::DisplayString() const {
    // The name is shown only if the BSNR belongs to a known Mandant and a name is found for the
    // LANR. Otherwise the pair "BSNR-LANR" takes its place.
    if (Mandanten().MandantOfBSNR(FBSNR)) {
        const AnsiString name = Mandanten().DisplayArztOfLANR(FLANR);
        if (!name.isEmpty())
            return name.toQString();
    }
    return DisplayHint();
}

QString TNBL_BSNRLANR::DisplayHint() const {
    return FBSNR.toQString() + u'-' + FLANR.toQString();
}

TNBL_BSNRLANRs::TNBL_BSNRLANRs(TNetzbestandsliste* AOwner)
    : TColorCollection(TItemClass::Of<TNBL_BSNRLANR>(), AOwner), Parent(AOwner) {}

TNBL_BSNRLANR* TNBL_BSNRLANRs::Add() {
    return static_cast<TNBL_BSNRLANR*>(TColorCollection::Add());
}

TNBL_BSNRLANR* TNBL_BSNRLANRs::Items(int Index) const {
    return static_cast<TNBL_BSNRLANR*>(TColorCollection::Items(Index));
}

TNBL_BSNRLANR* TNBL_BSNRLANRs::AddObject(const AnsiString& aBSNR, const AnsiString& aLANR) {
    // Appends without looking for the same pair. A caller that wants no duplicates has to ask
    // IndexOfBSNRLANR first; with duplicates, the searches return the earlier entry.
    TNBL_BSNRLANR* arzt = Add();
    arzt->FBSNR = aBSNR;
    arzt->FLANR = aLANR;
    return arzt;
}

int TNBL_BSNRLANRs::IndexOfBSNRLANR(const AnsiString& aBSNR, const AnsiString& aLANR) const {
    for (int i = 0; i < Count(); ++i)
        if (nblSameText(Items(i)->BSNR(), aBSNR) && nblSameText(Items(i)->LANR(), aLANR))
            return i;
    return -1;
}

TNBL_BSNRLANR* TNBL_BSNRLANRs::NBL_BSNRLANROfBSNRLANR(const AnsiString& aBSNR,
                                                      const AnsiString& aLANR) const {
    const int index = IndexOfBSNRLANR(aBSNR, aLANR);
    return index < 0 ? nullptr : Items(index);
}

TNBL_BSNRLANR* TNBL_BSNRLANRs::NBL_BSNRLANROfFirstBSNR(const AnsiString& aBSNR) const {
    for (int i = 0; i < Count(); ++i)
        if (nblSameText(Items(i)->BSNR(), aBSNR))
            return Items(i);
    return nullptr;
}

TNBL_BSNRLANR* TNBL_BSNRLANRs::NBL_BSNRLANROfPatientenstammdaten(const AnsiString& aVorname,
                                                                 const AnsiString& aNachname,
                                                                 double aGeburtsdatum) const {
    TNBL_Patient* patient = nullptr;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->NBL_Patienten()->PatientOfStammdaten(aVorname, aNachname, patient, aGeburtsdatum))
            return Items(i);
    return nullptr;
}

TNBL_BSNRLANR* TNBL_BSNRLANRs::NBL_BSNRLANROfEGK(const AnsiString& aKVNR) const {
    TNBL_Patient* patient = nullptr;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->NBL_Patienten()->PatientOfeGK(aKVNR, patient))
            return Items(i);
    return nullptr;
}

// ---- TNetzbestandsliste ----

TNetzbestandsliste::TNetzbestandsliste(TSortableCollection* Collection)
    : TBlobCollectionItem(Collection), FCreated(ToDateTime(Clock().Now())), FKorvantaID(CreateGUIDHex()),
      FAerzte(new TNBL_BSNRLANRs(this)) {
    // Passes changes among the doctors on to the list. The creation time and ID set above belong
    // to a new list; MergeNetzbestandsliste replaces both with those of its source.
    FAerzte->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FChanged = false;
}

TNetzbestandslisten* TNetzbestandsliste::Parent() const {
    return qobject_cast<TNetzbestandslisten*>(Collection());
}

QString TNetzbestandsliste::BlobFileName() const {
    // The name is worked out anew at each call, so quarter and kind must be set before LoadBlob or
    // Save is called.
    return FIsDifferenzListe ? KorvantaClientManager().GetNetzbestandsDifferenzQuartalBlobBinFile(FQuartal)
                             : KorvantaClientManager().GetNetzbestandsQuartalBlobBinFile(FQuartal);
}

namespace {
QString nblListText(const TNetzbestandsliste& Liste) {
    return (Liste.IsDifferenzListe() ? QStringLiteral("Netzbestands-Differenzliste ")
                                     : QStringLiteral("Netzbestandsliste ")) +
           Liste.DisplayString();
}
} // namespace

bool TNetzbestandsliste::LoadBlob(QObject* aUser, const QString& aID) {
    try {
        // A loaded list is not read again, which would replace edits still held in memory; the
        // user is just added to the register.
        if (Loaded) {
            RegisterUser(aUser, aID);
            return true;
        }
        Report(ptInfoDetail, nblListText(*this) + QStringLiteral(" laden..."));
        const QString datei = BlobFileName();
        // LoadFromFile is tried only if the file exists. After a failure Loaded is false and the
        // user is not registered, so the next call tries again.
        Loaded = QFile::exists(datei) && FAerzte->LoadFromFile(datei);
        if (Loaded)
            RegisterUser(aUser, aID);
        else
            Report(
                ptError,
                QStringLiteral("TNBL_BSNRLANRs.LoadBlob... Datei %1 kann nicht geöffnet werden!").arg(datei));
        return Loaded;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TNetzbestandsliste.LoadBlob... ") + ExceptionMessage(e));
        return false;
    }
}

bool TNetzbestandsliste::UnLoadBlob(QObject* aUser, const QString& aID) {
    try {
        UnRegisterUser(aUser, aID);
        // A user that has gone holds nothing any more.
        std::erase_if(RegisterList, [](const TRegisteredUser& entry) { return entry.User.isNull(); });
        // Pending changes are saved at each sign-off, even if other users remain. This must come
        // before FreeBlob, which empties the doctors and clears the flag. The test of Loaded keeps
        // a list that is not in memory from being written over its file.
        if (FAerzte->Changed && Loaded)
            Save();
        // With two users registered, the first sign-off keeps the data in memory and the second
        // one frees them.
        if (RegisterList.empty())
            FreeBlob(true);
        return true;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TNetzbestandsliste.UnLoadBlob... ") + ExceptionMessage(e));
        return false;
    }
}

void TNetzbestandsliste::FreeBlob(bool ClearUsers) {
    try {
        Loaded = false;
        if (ClearUsers)
            RegisterList.clear();
        FAerzte->Clear();
        // Reset after Clear, so that emptying the list is not taken for a change to be saved.
        FAerzte->Changed = false;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TNetzbestandsliste.FreeBlob... ") + ExceptionMessage(e));
    }
}

bool TNetzbestandsliste::Save() {
    Report(ptInfoDetail, nblListText(*this) + QStringLiteral(" speichern..."));
    const bool result = FAerzte->SaveToFile(BlobFileName());
    FAerzte->Changed = false;
    return result;
}

QString TNetzbestandsliste::DisplayCreated() const {
    return nblDate(FCreated);
}

void TNetzbestandsliste::CalcServiceProperties() {
    // Counts what is in memory: doctors with 10, 0 and 5 patients give 3 and 15. After FreeBlob
    // both counts would come out as 0, so this must run while the doctors are loaded.
    FAnzahlAerzte = FAerzte->Count();
    FAnzahlPatienten = 0;
    for (int i = 0; i < FAerzte->Count(); ++i)
        FAnzahlPatienten += FAerzte->Items(i)->NBL_Patienten()->Count();
}

TNetzbestandsliste* TNetzbestandsliste::Vorquartal() const {
    const TNetzbestandslisten* listen = Parent();
    if (!listen)
        return nullptr;
    for (int i = 0; i < listen->Count(); ++i) {
        TNetzbestandsliste* andere = listen->Items(i);
        // The order of the arguments carries the direction: the other list's quarter goes first,
        // this one's second. Just the lists of the same collection are looked at.
        if (andere != this && IsNextQuartal(andere->Quartal(), FQuartal))
            return andere;
    }
    return nullptr;
}

bool TNetzbestandsliste::NBL_BSNRLANRAndNBL_PatientOfKVNRList(const QStringList& aKVNRList,
                                                              TNBL_BSNRLANR*& Arzt,
                                                              TNBL_Patient*& Patient) const {
    // The assignment in the condition stores the patient and tests it in one go. Arzt is set from
    // the same index, so that the two belong together.
    for (int i = 0; i < FAerzte->Count(); ++i)
        if ((Patient = FAerzte->Items(i)->NBL_Patienten()->PatientExist(aKVNRList, false))) {
            Arzt = FAerzte->Items(i);
            return true;
        }
    Arzt = nullptr;
    return false;
}

bool TNetzbestandsliste::NBL_PatientOfStammdaten(const AnsiString& aVorname, const AnsiString& aNachname,
                                                 TNBL_Patient*& Patient, double aGeburtsdatum) const {
    for (int i = 0; i < FAerzte->Count(); ++i)
        if (FAerzte->Items(i)->NBL_Patienten()->PatientOfStammdaten(aVorname, aNachname, Patient,
                                                                    aGeburtsdatum))
            return true;
    return false;
}

bool TNetzbestandsliste::NBL_PatientOfeGK(const AnsiString& aKVNR, TNBL_Patient*& Patient,
                                          TNBL_BSNRLANR*& Arzt) const {
    for (int i = 0; i < FAerzte->Count(); ++i)
        if (FAerzte->Items(i)->NBL_Patienten()->PatientOfeGK(aKVNR, Patient)) {
            Arzt = FAerzte->Items(i);
            return true;
        }
    Arzt = nullptr;
    return false;
}

AnsiString TNetzbestandsliste::EinschreiberLANROfNBLPatient(const QStringList& aKVNRList) const {
    TNBL_BSNRLANR* arzt = nullptr;
    TNBL_Patient* patient = nullptr;
    return NBL_BSNRLANRAndNBL_PatientOfKVNRList(aKVNRList, arzt, patient) ? arzt->LANR() : AnsiString();
}

int TNetzbestandsliste::AnzahlNetzpatienten(const AnsiString& aBSNR, const AnsiString& aLANR) const {
    const TNBL_BSNRLANR* arzt = FAerzte->NBL_BSNRLANROfBSNRLANR(aBSNR, aLANR);
    return arzt ? arzt->NBL_Patienten()->Count() : 0;
}

int TNetzbestandsliste::AnzahlNetzpatientenProDerudi(const AnsiString& aBSNR) const {
    const TMandant* mandant = Mandanten().MandantOfBSNR(aBSNR);
    if (!mandant)
        return 0;
    // Goes through the users of the Mandant, not through the doctors of the list. A user whose
    // pair is not in the list adds 0, and a doctor in the list who is not a user is not counted:
    // users with 120, 80 and no entry give 200.
    int result = 0;
    for (int i = 0; i < mandant->Users()->Count(); ++i)
        result += AnzahlNetzpatienten(mandant->BSNR(), mandant->Users()->Items(i)->LANR());
    return result;
}

// ---- TNetzbestandslisten ----

TNetzbestandslisten::TNetzbestandslisten(QObject* AOwner)
    : TBlobCollection(TItemClass::Of<TNetzbestandsliste>(), AOwner) {}

TNetzbestandsliste* TNetzbestandslisten::Add() {
    return static_cast<TNetzbestandsliste*>(TBlobCollection::Add());
}

TNetzbestandsliste* TNetzbestandslisten::Items(int Index) const {
    return static_cast<TNetzbestandsliste*>(TBlobCollection::Items(Index));
}

TNetzbestandsliste* TNetzbestandslisten::NetzbestandslisteOfQuartal(double aDate) const {
    // Both dates are taken back to the first day of their quarter, so any day in it will do:
    // 15.02.2024 finds a list dated 31.03.2024, as both become 01.01.2024.
    const double beginn = GetFirstDayOfQuartal(aDate);
    for (int i = 0; i < Count(); ++i)
        if (GetFirstDayOfQuartal(Items(i)->Quartal()) == beginn)
            return Items(i);
    return nullptr;
}

int TNetzbestandslisten::IndexOfImportFileName(const QString& aFileName) const {
    for (int i = 0; i < Count(); ++i)
        if (QString::compare(Items(i)->ImportFileName().toQString(), aFileName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TNetzbestandsliste* TNetzbestandslisten::NetzbestandslisteOfKorvantaID(const AnsiString& aKorvantaID) const {
    for (int i = 0; i < Count(); ++i)
        if (nblSameText(Items(i)->KorvantaID(), aKorvantaID))
            return Items(i);
    return nullptr;
}

namespace {
QString nblQuartalJahr(const TNetzbestandsliste* Liste) {
    // Gives "1-2024" for the first quarter of 2024, and empty text for null, so the two display
    // methods can hand in a search result without testing it.
    return Liste ? QStringLiteral("%1-%2")
                       .arg(GetQuartalOfDate(Liste->Quartal()))
                       .arg(GetYearOfDate(Liste->Quartal()))
                 : QString();
}
} // namespace

QString TNetzbestandslisten::DisplayNetzbestandslisteOfQuartal(double aDate) const {
    return nblQuartalJahr(NetzbestandslisteOfQuartal(aDate));
}

QString TNetzbestandslisten::DisplayNetzbestandslisteOfKorvantaID(const AnsiString& aKorvantaID) const {
    return nblQuartalJahr(NetzbestandslisteOfKorvantaID(aKorvantaID));
}

TNetzbestandsliste* TNetzbestandslisten::MergeNetzbestandsliste(TNetzbestandsliste* aListe) {
    // The ID decides between updating and adding, not the quarter. A list of the same quarter with
    // a different ID becomes a second entry, and NetzbestandslisteOfQuartal then returns the
    // earlier one.
    TNetzbestandsliste* liste = NetzbestandslisteOfKorvantaID(aListe->KorvantaID());
    if (!liste)
        liste = Add();
    liste->SetKorvantaID(aListe->KorvantaID());
    liste->SetQuartal(aListe->Quartal());
    liste->SetCreated(aListe->Created());
    liste->SetNetzID(aListe->NetzID());
    liste->SetImportFileName(aListe->ImportFileName());
    liste->SetIsDifferenzListe(aListe->IsDifferenzListe());
    liste->SetAnzahlAerzte(aListe->AnzahlAerzte());
    liste->SetAnzahlPatienten(aListe->AnzahlPatienten());
    liste->SetAnzahlFireWallAerzte(aListe->AnzahlFireWallAerzte());
    liste->SetAnzahlFireWallPatienten(aListe->AnzahlFireWallPatienten());
    liste->SetZugang(aListe->Zugang());
    liste->SetAbgang(aListe->Abgang());
    liste->SetInvalid(aListe->Invalid());
    liste->NBL_BSNRLANRs()->Assign(aListe->NBL_BSNRLANRs());
    // The result is the entry of this collection, not aListe itself, which was just read from.
    return liste;
}

QString TNetzbestandslisten::GetSearchPatientList(const QStringList& aKVNRList) {
    QString result;
    ProgressManager().Run(this, 0, Count(), QStringLiteral("Netzbestandslisten durchsuchen..."));
    for (int i = 0; i < Count(); ++i) {
        ProgressManager().Change(this, 0, Count(), i, QStringLiteral("Netzbestandslisten durchsuchen..."));
        TNetzbestandsliste* liste = Items(i);
        // Remembered so that the search unloads only what it loaded itself; a list already in
        // memory is neither registered nor released here. A list that cannot be loaded is left out
        // and the search goes on.
        const bool warGeladen = liste->Loaded;
        if (!warGeladen && !liste->LoadBlob(this, QStringLiteral("83")))
            continue;
        TNBL_BSNRLANR* arzt = nullptr;
        TNBL_Patient* patient = nullptr;
        // Adds at most one line per list, for its first match: BSNR, LANR, the quarter as in
        // "1-2024", surname, first name and birth date, separated by semicolons.
        if (liste->NBL_BSNRLANRAndNBL_PatientOfKVNRList(aKVNRList, arzt, patient))
            result += QStringLiteral("%1;%2;%3;%4;%5;%6\r\n")
                          .arg(arzt->BSNR().toQString(), arzt->LANR().toQString(), nblQuartalJahr(liste),
                               patient->Nachname().toQString(), patient->Vorname().toQString(),
                               DateToStr(patient->Geburtsdatum()));
        if (!warGeladen)
            liste->UnLoadBlob(this, QStringLiteral("83"));
    }
    ProgressManager().Stop(this);
    // The last line break is cut off, so that splitting the result into lines gives no empty one
    // at the end.
    if (result.endsWith(QStringLiteral("\r\n")))
        result.chop(2);
    return result;
}

} // namespace korvanta
