// The run of the billing statistics over an xDT billing file: one pass over the records that
// fills the practices, doctors, patients and their totals.
#include "billing/BDT_Statistik.h"
#include "runtime/Exception.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/TextBlocks.h"
#include "xdt/BDTDatei.h"

#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace korvanta {

namespace {

// The quarter prompt was cancelled: the run ends with false.
struct TBDT_QuartalAbbruch {};

// Progress is shown once per this many records: a billing file has hundreds of thousands.
constexpr int BDTStatistikProgressStep = 4096;

// A four-digit field id as a number (8000 for "8000"), -1 for any other id.
int bdtFieldNumber(QByteArrayView Kennung) {
    if (Kennung.size() != 4)
        return -1;
    int result = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        const char c = Kennung[i];
        if (c < '0' || c > '9')
            return -1;
        result = result * 10 + (c - '0');
    }
    return result;
}

// The patient's text each case-record field sets as it stands; -1 for the other fields.
int bdtPatientText(int Feld) {
    switch (Feld) {
    case 3003:
        return TBDT_Patient::txScheinInkrement;
    case 3004:
        return TBDT_Patient::txEGKFlag;
    case 3006:
        return TBDT_Patient::txVersionEGKDaten;
    case 3101:
        return TBDT_Patient::txNachname;
    case 3102:
        return TBDT_Patient::txVorname;
    case 3105:
        return TBDT_Patient::txVersicherungsnummer;
    case 3107:
        return TBDT_Patient::txStrasse;
    case 3108:
        return TBDT_Patient::txVersichertenartMFR;
    case 3112:
        return TBDT_Patient::txPlz;
    case 3113:
        return TBDT_Patient::txOrt;
    case 3114:
        return TBDT_Patient::txLaenderkennung;
    case 3116:
        return TBDT_Patient::txWOB;
    case 3119:
        return TBDT_Patient::txVersicherungsnummerEGK;
    case 4104:
        return TBDT_Patient::txVKNR;
    case 4106:
        return TBDT_Patient::txKostentraegeruntergruppe;
    case 4110:
        return TBDT_Patient::txKVKGueltigkeit;
    case 4111:
        return TBDT_Patient::txIK;
    case 4112:
        return TBDT_Patient::txVersichertenstatus;
    case 4113:
        return TBDT_Patient::txDMPKennzeichen_ehemals_OstWestStatus;
    case 4121:
        return TBDT_Patient::txGebuehrenordnung;
    case 4122:
        return TBDT_Patient::txAbrechnungsgebiet;
    case 4131:
        return TBDT_Patient::txBesonderePersonengruppe;
    case 4132:
        return TBDT_Patient::txDMP_Kennzeichen;
    case 4239:
        return TBDT_Patient::txScheinuntergruppe;
    default:
        return -1;
    }
}

bool bdtIsCaseRecord(QByteArrayView Satzart) {
    static const char* const kinds[] = {"0101", "0102", "0103", "0104", "0190", "0199", "6100", "6200"};
    for (const char* kind : kinds)
        if (Satzart == kind)
            return true;
    return false;
}

// Whether two contents are the same bytes. Inline for the short texts of a patient, which each case
// compares with what it holds: the library's comparison is a call per field. Loads overlap rather
// than read past either text.
inline bool bdtGleich(QByteArrayView A, QByteArrayView B) {
    const qsizetype n = A.size();
    if (n != B.size())
        return false;
    const char* a = A.data();
    const char* b = B.data();
    const auto gleich = [&](auto wort, qsizetype von) {
        decltype(wort) x;
        decltype(wort) y;
        std::memcpy(&x, a + von, sizeof x);
        std::memcpy(&y, b + von, sizeof y);
        return x == y;
    };
    if (n >= 8 && n <= 16)
        return gleich(quint64(), 0) && gleich(quint64(), n - 8);
    if (n >= 4 && n < 8)
        return gleich(quint32(), 0) && gleich(quint32(), n - 4);
    if (n < 4) {
        for (qsizetype i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    return std::memcmp(a, b, size_t(n)) == 0;
}

// A text of its own: the run's field contents are views of the reader's bytes.
AnsiString bdtOwnCopy(QByteArrayView Text) {
    return AnsiString::fromBytes(Text.toByteArray());
}

// A field of the record being analysed: its id as a number (bdtFieldNumber) and its content, a
// view of the reader's bytes, valid while the record is. What the model keeps of it is copied
// (bdtOwnCopy, the text pool, the patients' text blocks).
struct TBDT_Feld {
    int Nummer;
    QByteArrayView Wert;
};

// A content as a text that refers to the reader's bytes, for calls that only look at it.
AnsiString bdtView(QByteArrayView Bytes) {
    return AnsiString::fromBytes(QByteArray::fromRawData(Bytes.data(), Bytes.size()));
}

// The conversions of a field's content, made on a field of their own.
double bdtAsDate(QByteArrayView Wert) {
    TBDTFeld feld(nullptr);
    feld.SetWert(bdtView(Wert));
    return feld.GetAsDate();
}
AnsiString bdtAsFormatDate(QByteArrayView Wert) {
    TBDTFeld feld(nullptr);
    feld.SetWert(bdtView(Wert));
    return feld.GetAsFormatDate();
}
AnsiString bdtAsGeschlecht(QByteArrayView Wert) {
    TBDTFeld feld(nullptr);
    feld.SetWert(bdtView(Wert));
    return feld.GetAsGeschlecht();
}

// Answers by a pair of pointers (pooled texts, model objects), neither null: open addressing over
// a power-of-two table at most half full, key and answer side by side, so that a look-up reads one
// slot where a QHash reads its span's offsets, then its entry.
template <class TValue> class TPaarTabelle {
public:
    using TPaar = std::pair<const void*, const void*>;

    // Speicher: where the slots live (the run's arena: the table of the diagnosis totals grows to
    // MBs in steps, and each page of the general heap would be a fault of its own).
    explicit TPaarTabelle(std::pmr::memory_resource* Speicher) : FSlots(Speicher) {}

    const TValue* Find(const TPaar& Key) const {
        if (FSlots.empty())
            return nullptr;
        const size_t mask = FSlots.size() - 1;
        for (size_t i = hash(Key) & mask; FSlots[i].Key.first; i = (i + 1) & mask)
            if (FSlots[i].Key == Key)
                return &FSlots[i].Value;
        return nullptr;
    }
    // Key must not be in the table yet.
    void Insert(const TPaar& Key, const TValue& Value) {
        if ((FCount + 1) * 2 > FSlots.size())
            grow();
        place(Key, Value);
        ++FCount;
    }
    void Clear() {
        FSlots.clear();
        FCount = 0;
    }

private:
    struct TSlot {
        TPaar Key{nullptr, nullptr};
        TValue Value{};
    };
    static size_t hash(const TPaar& Key) {
        const quint64 h = quint64(quintptr(Key.first)) * 0x9E3779B97F4A7C15ull ^
                          quint64(quintptr(Key.second)) * 0xC2B2AE3D27D4EB4Full;
        return size_t(h ^ (h >> 29));
    }
    void place(const TPaar& Key, const TValue& Value) {
        const size_t mask = FSlots.size() - 1;
        size_t i = hash(Key) & mask;
        while (FSlots[i].Key.first)
            i = (i + 1) & mask;
        FSlots[i] = {Key, Value};
    }
    void grow() {
        std::pmr::vector<TSlot> old(std::max<size_t>(64, FSlots.size() * 2), FSlots.get_allocator());
        old.swap(FSlots);
        for (const TSlot& slot : old)
            if (slot.Key.first)
                place(slot.Key, slot.Value);
    }

    std::pmr::vector<TSlot> FSlots;
    size_t FCount = 0;
};

// The patients by number as IndexOfPVSPatientennummer finds them (the first of a number), kept by
// the run beside the list: a case looks its patient up, and the list's own index hashes a copy of
// the key and checks its answer through the item. A slot holds the patient and, for numbers that
// fit, their bytes, so that a hit is decided in the slot.
class TPatientenTabelle {
public:
    // Speicher: where the slots live (the run's arena: the table grows to MBs in steps, and each
    // page of the general heap would be a fault of its own).
    explicit TPatientenTabelle(std::pmr::memory_resource* Speicher) : FSlots(64, Speicher) {}

    // The list's position of the first patient with Nummer and the patient; -1 when none.
    int Find(QByteArrayView Nummer, TBDT_Patient*& Patient) const {
        const quint32 hash = quint32(qHash(Nummer));
        const size_t mask = FSlots.size() - 1;
        for (size_t i = hash & mask; FSlots[i].Patient; i = (i + 1) & mask) {
            const TSlot& slot = FSlots[i];
            if (slot.Key.Matches(Nummer, hash, [&] {
                    return QByteArrayView(slot.Patient->PVSPatientennummer().bytes());
                })) {
                Patient = slot.Patient;
                return slot.Position;
            }
        }
        return -1;
    }
    // The patient at Position joins unless an earlier one has its number; empty numbers never do.
    void Add(TBDT_Patient* Patient, int Position) {
        const QByteArrayView nummer(Patient->PVSPatientennummer().bytes());
        TBDT_Patient* vorhanden = nullptr;
        if (nummer.isEmpty() || Find(nummer, vorhanden) >= 0)
            return;
        if ((FCount + 1) * 2 > FSlots.size())
            grow();
        place(TSlot::Of(Patient, Position, nummer));
        ++FCount;
    }
    // The table of the list as it stands.
    void Fill(const TBDT_Patienten& Patienten) {
        FSlots.assign(64, TSlot());
        FCount = 0;
        for (int i = 0; i < Patienten.Count(); ++i)
            Add(Patienten.Items(i), i);
    }

private:
    struct TSlot {
        TBDT_Patient* Patient = nullptr;
        int Position = 0;
        TBDT_SlotKey<15> Key;

        static TSlot Of(TBDT_Patient* Patient, int Position, QByteArrayView Nummer) {
            TSlot slot;
            slot.Patient = Patient;
            slot.Position = Position;
            slot.Key.Set(Nummer, quint32(qHash(Nummer)));
            return slot;
        }
    };
    static_assert(sizeof(TSlot) == 32);
    void place(const TSlot& Slot) {
        const size_t mask = FSlots.size() - 1;
        size_t i = Slot.Key.Hash & mask;
        while (FSlots[i].Patient)
            i = (i + 1) & mask;
        FSlots[i] = Slot;
    }
    void grow() {
        std::pmr::vector<TSlot> old(FSlots.size() * 2, FSlots.get_allocator());
        old.swap(FSlots);
        for (const TSlot& slot : old)
            if (slot.Patient)
                place(slot);
    }

    std::pmr::vector<TSlot> FSlots;
    size_t FCount = 0;
};

} // namespace

class TBDT_Statistik::TRun {
public:
    TRun(TBDT_Statistik& Statistik, bool DiagnosenDuerfenMehrfachVorkommen)
        : S(Statistik), FMehrfach(DiagnosenDuerfenMehrfachVorkommen) {}

    // A record's lines, its head line first.
    void Satz(std::span<const TBDTZeile> Zeilen) {
        if (Zeilen.front().Kennung != "8000")
            return;
        const QByteArrayView art = Zeilen.front().Wert;
        FFelder.clear();
        for (const TBDTZeile& zeile : Zeilen.subspan(1))
            FFelder.push_back({bdtFieldNumber(zeile.Kennung), zeile.Wert});
        const std::span<const TBDT_Feld> satz(FFelder);
        if (art == "besa" || art == "0010") {
            try {
                Praxissatz(satz);
            } catch (const std::exception& e) {
                Report(ptException, QStringLiteral("5... ") + ExceptionMessage(e));
            }
        } else if (art == "adt0") {
            for (const TBDT_Feld& feld : satz)
                if (feld.Nummer == 9204)
                    S.SetBDT_Quartal(bdtOwnCopy(feld.Wert));
        } else if (bdtIsCaseRecord(art)) {
            try {
                Fallsatz(satz);
            } catch (const std::exception& e) {
                Report(ptException, QStringLiteral("TBDT_Statistik.Execute... ") + ExceptionMessage(e));
            }
        }
    }

    // Fee numbers without practice or doctor go to the first practice and its first doctor.
    void Abschluss() {
        if (S.BDT_Praxen()->Count() == 0)
            return;
        const TBDT_Derudi* erste = S.BDT_Praxen()->Items(0);
        if (erste->BDT_Aerzte()->Count() == 0)
            return;
        const AnsiString& bsnr = Intern(erste->BSNR().bytes());
        const AnsiString& lanr = Intern(erste->BDT_Aerzte()->Items(0)->LANR().bytes());
        const TBDT_Patienten* patienten = S.BDT_Patienten();
        for (int i = 0; i < patienten->Count(); ++i) {
            TBDT_Patient* patient = patienten->Items(i);
            for (int j = 0; j < patient->ZiffernAnzahl(); ++j) {
                if (patient->ZifferBSNR(j).isEmpty())
                    patient->SetZifferBSNR(j, bsnr);
                if (patient->ZifferLANR(j).isEmpty())
                    patient->SetZifferLANR(j, lanr);
            }
        }
    }

private:
    // Practice and doctor numbers, fee numbers and codes repeat throughout a file: one text each.
    const AnsiString& Intern(QByteArrayView Text) { return S.FTexte.Intern(bdtView(Text)); }
    // The patients' texts, packed into blocks of their own rather than an allocation each (tens of
    // thousands of patients with a dozen texts): the blocks live as long as the model.
    AnsiString Copy(QByteArrayView Text) { return AnsiString::fromBytes(FBlocks.Copy(Text)); }

    // Known dates by content. A date field's content is "ddmmyyyy": eight bytes are kept as a
    // number, which spares hashing a text; other contents as texts.
    template <class TValue> struct TDateCache {
        QHash<quint64, TValue> Acht;
        QHash<QByteArray, TValue> Andere;
        const TValue* Find(QByteArrayView Wert) const {
            if (Wert.size() == 8) {
                const auto it = Acht.constFind(acht(Wert));
                return it == Acht.constEnd() ? nullptr : &*it;
            }
            const auto it = Andere.constFind(QByteArray::fromRawData(Wert.data(), Wert.size()));
            return it == Andere.constEnd() ? nullptr : &*it;
        }
        void Insert(QByteArrayView Wert, const TValue& Value) {
            if (Wert.size() == 8)
                Acht.insert(acht(Wert), Value);
            else
                Andere.insert(Wert.toByteArray(), Value);
        }
        static quint64 acht(QByteArrayView Wert) {
            quint64 key;
            std::memcpy(&key, Wert.data(), sizeof key);
            return key;
        }
    };
    // A quarter's services fall on a few dozen days and every patient comes back: reading a date
    // field costs a clock query and a text parse, so each content is read once. Contents that give
    // no date are read (and reported) every time.
    double Date(const TBDT_Feld& feld) {
        if (const double* known = FDates.Find(feld.Wert))
            return *known;
        const double result = bdtAsDate(feld.Wert);
        if (result != 0)
            FDates.Insert(feld.Wert, result);
        return result;
    }
    // The formatted date, valid until the next call.
    QByteArrayView FormatDate(const TBDT_Feld& feld) {
        if (const AnsiString* known = FFormatDates.Find(feld.Wert))
            return known->bytes();
        FUmgewandelt = bdtAsFormatDate(feld.Wert);
        if (Date(feld) != 0)
            FFormatDates.Insert(feld.Wert, FUmgewandelt);
        return FUmgewandelt.bytes();
    }

    // The sex of a one-letter content, made once per letter: the conversion builds a text each time.
    // Valid until the next call.
    QByteArrayView Geschlecht(const TBDT_Feld& feld) {
        if (feld.Wert.size() != 1) {
            FUmgewandelt = bdtAsGeschlecht(feld.Wert);
            return FUmgewandelt.bytes();
        }
        std::optional<AnsiString>& result = FGeschlechter[uchar(feld.Wert[0])];
        if (!result)
            result = bdtAsGeschlecht(feld.Wert);
        return result->bytes();
    }

    // The pooled text of a content that mostly repeats the one before at the same place (the
    // practice and doctor of a case's services): compared before it is looked up.
    const AnsiString& InternWie(const AnsiString*& Letzter, QByteArrayView Text) {
        if (!Letzter || !bdtGleich(Letzter->bytes(), Text))
            Letzter = &Intern(Text);
        return *Letzter;
    }

    // The look-ups of a service or diagnosis, remembered by the pooled texts of their keys: the
    // model's own look-up folds the key's case and hashes it, a million times per file. Items
    // only join the lists during the run, so an answer stays the first match; only the quarter
    // prompt runs code of others, and the answers are forgotten after it.
    template <class TKey, class TValue, class TFind>
    static TValue Remembered(QHash<TKey, TValue>& Answers, const std::type_identity_t<TKey>& Key,
                             TFind&& Find) {
        const auto it = Answers.constFind(Key);
        if (it != Answers.constEnd())
            return *it;
        const TValue result = Find();
        Answers.insert(Key, result);
        return result;
    }
    template <class TValue, class TFind>
    static TValue Remembered(TPaarTabelle<TValue>& Answers, const typename TPaarTabelle<TValue>::TPaar& Key,
                             TFind&& Find) {
        if (const TValue* known = Answers.Find(Key))
            return *known;
        const TValue result = Find();
        Answers.Insert(Key, result);
        return result;
    }
    void Forget() {
        FDerudiOf.clear();
        FArztOf.Clear();
        FZifferGesamtOf.Clear();
        FDiagnoseGesamtOf.Clear();
        FUmbuchungOf.Clear();
        FBSNROf.clear();
        FZaehlungen.clear();
        FZaehlungOf.clear();
        FNummern.clear();
        FErsterVon = {nullptr, -1};
        FPatientenOf.Fill(*S.BDT_Patienten());
        // The handler may have renumbered the current patient.
        FKomma = FPatient && FPatient->PVSPatientennummer().bytes().contains(',');
    }

    // The practice of the pooled number, created when missing.
    TBDT_Derudi* DerudiOf(const AnsiString& BSNR) {
        return Remembered(FDerudiOf, &BSNR, [&] {
            if (TBDT_Derudi* derudi = S.BDT_Praxen()->DerudiOfBSNR(BSNR))
                return derudi;
            return S.BDT_Praxen()->Add(BSNR);
        });
    }
    // The doctor of the practice with the pooled number, created when missing.
    TBDT_Arzt* ArztOf(TBDT_Derudi* Derudi, const AnsiString& LANR) {
        return Remembered(FArztOf, TPaar(Derudi, &LANR), [&] {
            if (TBDT_Arzt* arzt = Derudi->BDT_Aerzte()->ArztOfLANR(LANR))
                return arzt;
            return Derudi->BDT_Aerzte()->Add(LANR);
        });
    }
    // Where the rules book a service of the pooled practice and doctor: the target practice or,
    // failing that, the target doctor; null for none.
    struct TUmbuchung {
        const AnsiString* Derudi = nullptr;
        const AnsiString* Arzt = nullptr;
    };
    TUmbuchung UmbuchungOf(const AnsiString& BSNR, const AnsiString& LANR) {
        return Remembered(FUmbuchungOf, TPaar(&BSNR, &LANR), [&] {
            TUmbuchung result;
            AnsiString ziel;
            if (S.Einstellungen.ServiceDerudiRemap(BSNR, LANR, ziel))
                result.Derudi = &Intern(ziel.bytes());
            else if (S.Einstellungen.ServiceArztRemap(BSNR, LANR, ziel))
                result.Arzt = &Intern(ziel.bytes());
            return result;
        });
    }

    void Praxissatz(std::span<const TBDT_Feld> satz) {
        TBDT_Derudi* derudi = nullptr;
        TBDT_Arzt* arzt = nullptr;
        for (const TBDT_Feld& feld : satz) {
            const AnsiString wert = bdtView(feld.Wert);
            switch (feld.Nummer) {
            case 201:
                if (wert.isEmpty())
                    break;
                derudi = S.BDT_Praxen()->DerudiOfBSNR(wert);
                if (derudi)
                    Report(ptWarning, QStringLiteral("BSNR %1 kommt mehrfach vor!").arg(wert.toQString()));
                else
                    derudi = S.BDT_Praxen()->Add(Intern(feld.Wert));
                break;
            case 203:
                if (!derudi)
                    break;
                if (derudi->Derudibezeichnung().isEmpty())
                    derudi->SetDerudibezeichnung(bdtOwnCopy(feld.Wert));
                else
                    Report(ptWarning,
                           QStringLiteral(
                               "Derudibezeichnung %1 ist bereits belegt und wird nicht mit %2 überschrieben!")
                               .arg(derudi->Derudibezeichnung().toQString(), wert.toQString()));
                break;
            case 205:
                if (derudi)
                    derudi->SetStrasse(bdtOwnCopy(feld.Wert));
                break;
            case 215:
                if (derudi)
                    derudi->SetPlz(bdtOwnCopy(feld.Wert));
                break;
            case 216:
                if (derudi)
                    derudi->SetOrt(bdtOwnCopy(feld.Wert));
                break;
            case 208:
                if (derudi)
                    derudi->SetTelefon(bdtOwnCopy(feld.Wert));
                break;
            case 209:
                if (derudi)
                    derudi->SetFax(bdtOwnCopy(feld.Wert));
                break;
            case 212:
                if (!derudi || wert.isEmpty())
                    break;
                arzt = derudi->BDT_Aerzte()->ArztOfLANR(wert);
                if (arzt)
                    Report(ptWarning, QStringLiteral("LANR %1 kommt mehrfach vor!").arg(wert.toQString()));
                else
                    arzt = derudi->BDT_Aerzte()->Add(Intern(feld.Wert));
                break;
            case 219:
                ArztText(arzt, &TBDT_Arzt::Titel, &TBDT_Arzt::SetTitel, wert, "Arzt-Titel");
                break;
            case 211:
                ArztText(arzt, &TBDT_Arzt::Nachname, &TBDT_Arzt::SetNachname, wert, "Arzt-Nachname");
                break;
            case 220:
                ArztText(arzt, &TBDT_Arzt::Vorname, &TBDT_Arzt::SetVorname, wert, "Arzt-Vorname");
                break;
            default:
                break;
            }
        }
        AnsiString lanr;
        if (derudi && derudi->BDT_Aerzte()->Count() == 0 &&
            S.Einstellungen.DefaultArztOfDerudi(derudi->BSNR(), lanr))
            derudi->BDT_Aerzte()->Add(lanr);
    }

    // The first value wins; a second is reported.
    void ArztText(TBDT_Arzt* arzt, const AnsiString& (TBDT_Arzt::*get)() const,
                  void (TBDT_Arzt::*set)(const AnsiString&), const AnsiString& wert, const char* name) {
        if (!arzt)
            return;
        const AnsiString& alt = (arzt->*get)();
        if (alt.isEmpty())
            (arzt->*set)(bdtOwnCopy(wert.bytes()));
        else
            Report(ptWarning, QStringLiteral("%1 %2 ist bereits belegt und wird nicht mit %3 überschrieben!")
                                  .arg(QLatin1String(name), alt.toQString(), wert.toQString()));
    }

    void Fallsatz(std::span<const TBDT_Feld> satz) {
        FDerudi = nullptr;
        FArzt = nullptr;
        FPatient = nullptr;
        FErster = -1;
        FLeistungsdatum = 0;
        FZiffer = -1;
        FDiagnose = -1;
        if (PVSNummerLeer(satz)) {
            ++FZaehler;
            NeuerPatient(AnsiString::fromBytes(QByteArray::number(FZaehler)));
            FPatient->PVSNummerErzeugt = true;
            FKomma = false;
        }
        for (const TBDT_Feld& feld : satz) {
            if (feld.Nummer == 3000) {
                Patient(feld.Wert);
                continue;
            }
            if (!FPatient)
                continue;
            const int text = bdtPatientText(feld.Nummer);
            if (text >= 0) {
                SetPatientText(TBDT_Patient::TText(text), feld.Wert);
                continue;
            }
            Fallfeld(feld.Nummer, feld);
        }
    }

    // Whether the record's first field 3000 is missing or empty.
    static bool PVSNummerLeer(std::span<const TBDT_Feld> satz) {
        for (const TBDT_Feld& feld : satz)
            if (feld.Nummer == 3000)
                return feld.Wert.isEmpty();
        return true;
    }

    void Patient(QByteArrayView nummer) {
        if (nummer.isEmpty()) {
            Report(ptError, QStringLiteral("PVS-Patientennummer(3000) ist leer!"));
            return;
        }
        FPosition = FPatientenOf.Find(nummer, FPatient);
        if (FPosition < 0)
            NeuerPatient(Copy(nummer));
        FErster = FPosition;
        FKomma = nummer.contains(',');
        // The case's fields go on to compare and extend the patient's texts and lists, cold in a
        // large file: asked for together, their misses overlap instead of following each other.
        // The lists' places are read from the object while its lines are on their way.
        const char* objekt = reinterpret_cast<const char*>(FPatient);
        for (size_t i = 0; i < sizeof(TBDT_Patient); i += 64)
            __builtin_prefetch(objekt + i);
        if (!FPatient->FZiffernDaten.empty())
            __builtin_prefetch(&FPatient->FZiffernDaten.back() + 1, 1);
        if (!FPatient->FDiagnosenDaten.empty())
            __builtin_prefetch(&FPatient->FDiagnosenDaten.front());
        // The texts the first case gave lie together from the surname on.
        const char* texte = FPatient->Nachname().constData();
        for (int i = 0; i < 3; ++i)
            __builtin_prefetch(texte + 64 * i);
    }

    // A patient of the number at the end of the list, made the current one.
    void NeuerPatient(const AnsiString& Nummer) {
        TBDT_Patienten* patienten = S.BDT_Patienten();
        FPatient = patienten->Add(AnsiString());
        FPosition = patienten->Count() - 1;
        FPatient->SetPVSPatientennummer(Nummer);
        FPatientenOf.Add(FPatient, FPosition);
    }

    void SetPatientText(TBDT_Patient::TText text, QByteArrayView wert) {
        if (!bdtGleich(FPatient->Text(text).bytes(), wert))
            FPatient->SetText(text, Copy(wert));
    }

    void Fallfeld(int nummer, const TBDT_Feld& feld) {
        const QByteArrayView wert = feld.Wert;
        switch (nummer) {
        case 3103:
            SetPatientText(TBDT_Patient::txGeburtsdatum, FormatDate(feld));
            break;
        case 4109:
            SetPatientText(TBDT_Patient::txLetztesEinlesedatum, FormatDate(feld));
            break;
        case 3110:
            SetPatientText(TBDT_Patient::txGeschlecht, Geschlecht(feld));
            break;
        case 5000:
        case 6200:
            FLeistungsdatum = Date(feld);
            if (S.BDT_Quartal().isEmpty()) {
                FrageQuartal();
            }
            break;
        case 5001:
            FZifferPatient = FPatient;
            FZifferText = &Intern(wert);
            FZiffer = FPatient->AddZifferDaten(*FZifferText, FLeistungsdatum);
            break;
        case 5098:
            try {
                FLetzteBSNR = &InternWie(FLetzte5098, wert);
                if (!wert.isEmpty()) {
                    if (FZiffer >= 0)
                        FZifferPatient->SetZifferBSNR(FZiffer, *FLetzteBSNR);
                    FDerudi = DerudiOf(*FLetzteBSNR);
                }
            } catch (const std::exception& e) {
                Report(ptException, QStringLiteral("4... ") + ExceptionMessage(e));
            }
            break;
        case 5099:
            try {
                Leistung(wert);
            } catch (const std::exception& e) {
                Report(ptException, QStringLiteral("3... ") + ExceptionMessage(e));
            }
            break;
        case 6001:
            Diagnose(wert, false);
            break;
        case 3673:
            try {
                Diagnose(wert, true);
            } catch (const std::exception& e) {
                Report(ptException, QStringLiteral("1... ") + ExceptionMessage(e));
            }
            break;
        case 3674:
        case 6003:
            if (FDiagnose >= 0)
                FDiagnosePatient->SetDiagnoseSicherheit(FDiagnose, Intern(wert));
            break;
        case 6004:
            if (FDiagnose >= 0)
                FDiagnosePatient->SetDiagnoseLokalisation(FDiagnose, Intern(wert));
            break;
        case 6020:
            if (FDiagnose >= 0)
                FDiagnosePatient->SetDiagnoseDatum(FDiagnose, Date(feld));
            break;
        default:
            break;
        }
    }

    void FrageQuartal() {
        // The prompt's handler may look at the model: it holds what was counted so far.
        Zaehlen(true);
        QString eingabe = DateToStr(FLeistungsdatum);
        const bool eingegeben =
            S.OnInputQuery &&
            S.OnInputQuery(QStringLiteral("Bitte geben Sie das Quartal an?"),
                           QStringLiteral("Beginn des Quartals? (z. B. 01.04.2015)"), eingabe);
        // Whatever the handler did to the model, also when its entry is refused.
        Forget();
        if (!eingegeben)
            throw TBDT_QuartalAbbruch{};
        double datum = 0;
        if (!TryStrToDate(eingabe, datum))
            throw EConvertError(
                QStringLiteral("'%1' ist kein gültiges Datum; der Fall wird übergangen").arg(eingabe));
        S.SetBDT_Quartal(AnsiString::fromBytes(QByteArray::number(GetQuartalOfDate(datum)) +
                                               QByteArray::number(GetYearOfDate(datum))));
    }

    // Field 5099: the doctor who billed the current fee number.
    void Leistung(QByteArrayView doctor) {
        const AnsiString* lanr = &InternWie(FLetzte5099, doctor);
        const TUmbuchung umbuchung = UmbuchungOf(*FLetzteBSNR, *lanr);
        if (umbuchung.Derudi) {
            if (FZiffer >= 0)
                FZifferPatient->SetZifferBSNR(FZiffer, *umbuchung.Derudi);
            FDerudi = DerudiOf(*umbuchung.Derudi);
        } else if (umbuchung.Arzt) {
            lanr = umbuchung.Arzt;
            if (FZiffer >= 0)
                FZifferPatient->SetZifferLANR(FZiffer, *lanr);
        }
        if (!FDerudi) {
            Report(ptError, QStringLiteral("BSNR zu LANR %1 fehlt!").arg(lanr->toQString()));
            return;
        }
        if (lanr->isEmpty())
            return;
        FArzt = ArztOf(FDerudi, *lanr);
        if (FZiffer < 0)
            return;
        FZifferPatient->SetZifferLANR(FZiffer, *lanr);
        TBDT_ZiffernGesamt* gesamte = FArzt->BDT_ZiffernGesamt();
        Zaehle(Remembered(FZifferGesamtOf, TPaar(FArzt, FZifferText), [&] {
            TBDT_ZifferGesamt* gesamt = gesamte->ZifferGesamtOf(*FZifferText);
            if (!gesamt)
                gesamt = gesamte->Add(*FZifferText);
            return ZaehlungOf(gesamt, true);
        }));
    }

    // Fields 6001 and 3673 (Dauer).
    void Diagnose(QByteArrayView code, bool Dauer) {
        if (!FDerudi)
            FDerudi = S.BDT_Praxen()->Items(0);
        const AnsiString& pooled = Intern(code);
        if (!Dauer && !FMehrfach) {
            const int vorhanden = FPatient->IndexOfDiagnoseCode(S.FTexte, pooled);
            if (vorhanden >= 0) {
                FDiagnosePatient = FPatient;
                FDiagnose = vorhanden;
                return;
            }
        }
        FDiagnosePatient = FPatient;
        const AnsiString* bsnr =
            Remembered(FBSNROf, FDerudi, [&] { return &Intern(FDerudi->BSNR().bytes()); });
        FDiagnose = FPatient->AddDiagnoseDaten(pooled, *bsnr, Dauer);
        TBDT_DiagnosenGesamt* gesamte = FDerudi->BDT_DiagnosenGesamt();
        // The pooled texts are at least 2-aligned: the flag takes the lowest bit.
        const TPaar key(FDerudi, reinterpret_cast<const void*>(quintptr(&pooled) | quintptr(Dauer)));
        Zaehle(Remembered(FDiagnoseGesamtOf, key, [&] {
            TBDT_DiagnoseGesamt* gesamt = gesamte->DiagnoseGesamtOf(pooled, Dauer);
            if (!gesamt)
                gesamt = gesamte->Add(pooled, Dauer);
            return ZaehlungOf(gesamt, false);
        }));
    }

    // Counting into a total directly would visit its cold object and the end of its patient list,
    // a million times per file in random order. The run counts by a number of its own per total
    // and collects the patients that join, and Zaehlen writes both into the totals in one pass.
    struct TZaehlung {
        void* Gesamt;
        bool Ziffer;
        int Anzahl;
    };
    // A patient joined a total: the total's number and the position in the list of the first
    // patient with the patient's number.
    struct TBeitritt {
        int Zaehlung;
        int Patient;
    };
    // The number of a patient that joined a total, by its position: its bytes when they fit, else
    // the patient's text. Looked up by position when the joins are written, where the patients'
    // objects would be visited once more in random order.
    struct TNummer {
        static constexpr int Leer = -2;
        int Laenge = Leer;
        union {
            char Bytes[12];
            const AnsiString* Text;
        };
        // Whether the number holds a ",".
        bool Komma = false;
        QByteArrayView View() const { return Laenge >= 0 ? QByteArrayView(Bytes, Laenge) : Text->bytes(); }
    };
    // The number of a total in FZaehlungen, given when the run first counts into it.
    int ZaehlungOf(void* Gesamt, bool Ziffer) {
        auto it = FZaehlungOf.constFind(Gesamt);
        if (it == FZaehlungOf.constEnd()) {
            FZaehlungen.push_back({Gesamt, Ziffer, 0});
            it = FZaehlungOf.insert(Gesamt, int(FZaehlungen.size()) - 1);
        }
        return *it;
    }
    // Counts into a total for the current patient and records that it joined. Whether it had
    // joined before is settled when the joins are written: a patient's joins are a few dozen in
    // a file of millions, and a list per patient to look them up in took more time and memory.
    void Zaehle(int Zaehlung) {
        ++FZaehlungen[size_t(Zaehlung)].Anzahl;
        const int erster = Erster();
        if (size_t(erster) >= FNummern.size())
            FNummern.resize(size_t(S.BDT_Patienten()->Count()));
        TNummer& eintrag = FNummern[size_t(erster)];
        if (eintrag.Laenge == TNummer::Leer) {
            // The patient's number is its first's.
            const AnsiString& nummer = FPatient->PVSPatientennummer();
            if (nummer.size() <= qsizetype(sizeof eintrag.Bytes)) {
                eintrag.Laenge = int(nummer.size());
                std::memcpy(eintrag.Bytes, nummer.constData(), size_t(nummer.size()));
            } else {
                eintrag.Laenge = -1;
                eintrag.Text = &nummer;
            }
            eintrag.Komma = FKomma;
        }
        FBeitritte.push_back({Zaehlung, erster});
    }
    // The position of the first patient with the current patient's number: patients that share a
    // number (a counted one and a read one) join a total once.
    int Erster() {
        if (FErster >= 0)
            return FErster;
        if (FErsterVon.first != FPatient) {
            TBDT_Patient* patient = nullptr;
            int erster = FPatientenOf.Find(FPatient->PVSPatientennummer().bytes(), patient);
            FErsterVon = {FPatient, erster < 0 ? FPosition : erster};
        }
        return FErsterVon.second;
    }
    // Writes what was counted into the totals: the counts, and the patients that joined each
    // total in the order they first joined (the collected joins sorted by total, stably; a
    // patient's later joins of the same total dropped). Merken: another Zaehlen follows, whose
    // totals must not list again whom this one wrote.
    void Zaehlen(bool Merken = false) {
        std::vector<size_t> ende(FZaehlungen.size() + 1, 0);
        for (size_t i = 0; i < FBeitritte.size(); ++i)
            ++ende[size_t(FBeitritte[i].Zaehlung) + 1];
        for (size_t i = 1; i < ende.size(); ++i)
            ende[i] += ende[i - 1];
        std::pmr::vector<TBeitritt> sortiert(FBeitritte.size(), &FLaufSpeicher);
        for (size_t i = 0; i < FBeitritte.size(); ++i)
            sortiert[ende[size_t(FBeitritte[i].Zaehlung)]++] = FBeitritte[i];
        FBeitritte.clear();
        // The total each patient was last written to.
        std::vector<int> zuletzt(FNummern.size(), -1);
        size_t von = 0;
        for (size_t i = 0; i < FZaehlungen.size(); ++i) {
            TZaehlung& zaehlung = FZaehlungen[i];
            const auto beigetreten = std::span(sortiert).subspan(von, ende[i] - von);
            von = ende[i];
            if (zaehlung.Anzahl == 0 && beigetreten.empty())
                continue;
            if (zaehlung.Ziffer)
                Schreibe(static_cast<TBDT_ZifferGesamt*>(zaehlung.Gesamt), int(i), zaehlung.Anzahl,
                         beigetreten, zuletzt);
            else
                Schreibe(static_cast<TBDT_DiagnoseGesamt*>(zaehlung.Gesamt), int(i), zaehlung.Anzahl,
                         beigetreten, zuletzt);
            zaehlung.Anzahl = 0;
            if (Merken)
                FGeschrieben.insert(zaehlung.Gesamt);
        }
    }
    // A number with a "," puts entries into the text that are no patient's (its parts), and a
    // total written by an earlier Zaehlen holds patients already: such a total has each number
    // checked against its text, as the list's own Add does.
    template <class TGesamt>
    void Schreibe(TGesamt* Gesamt, int Zaehlung, int Anzahl, std::span<const TBeitritt> Beigetreten,
                  std::vector<int>& Zuletzt) const {
        Gesamt->FAnzahl += Anzahl;
        const bool pruefen = FGeschrieben.contains(Gesamt) ||
                             std::any_of(Beigetreten.begin(), Beigetreten.end(), [&](const TBeitritt& b) {
                                 return FNummern[size_t(b.Patient)].Komma;
                             });
        for (const TBeitritt& beitritt : Beigetreten) {
            const QByteArrayView nummer = FNummern[size_t(beitritt.Patient)].View();
            if (pruefen) {
                Gesamt->FPatienten.Add(AnsiString::fromBytes(nummer.toByteArray()));
            } else if (Zuletzt[size_t(beitritt.Patient)] != Zaehlung) {
                Zuletzt[size_t(beitritt.Patient)] = Zaehlung;
                Gesamt->FPatienten.AddNew(nummer);
            }
        }
        Gesamt->Change();
    }

    TBDT_Statistik& S;
    const bool FMehrfach;
    // The run's own bulk data (its tables, the collected joins): tens of MB, gone with the run.
    TBDT_Arena FLaufSpeicher;
    TTextBlocks FBlocks;
    TDateCache<double> FDates;
    TDateCache<AnsiString> FFormatDates;
    std::array<std::optional<AnsiString>, 256> FGeschlechter;
    // The last conversion FormatDate or Geschlecht did not keep.
    AnsiString FUmgewandelt;
    // The pooled texts of the last fields 5098 and 5099.
    const AnsiString* FLetzte5098 = nullptr;
    const AnsiString* FLetzte5099 = nullptr;
    int FZaehler = 100000;
    // The last 5098 practice number, pooled.
    const AnsiString* FLetzteBSNR = &Intern({});
    using TPaar = std::pair<const void*, const void*>;
    QHash<const AnsiString*, TBDT_Derudi*> FDerudiOf;
    TPaarTabelle<TBDT_Arzt*> FArztOf{&FLaufSpeicher};
    // The totals' numbers in FZaehlungen by doctor and fee number, by practice and code.
    TPaarTabelle<int> FZifferGesamtOf{&FLaufSpeicher};
    TPaarTabelle<int> FDiagnoseGesamtOf{&FLaufSpeicher};
    TPaarTabelle<TUmbuchung> FUmbuchungOf{&FLaufSpeicher};
    // The pooled number of a practice.
    QHash<const TBDT_Derudi*, const AnsiString*> FBSNROf;
    // The totals counted into, by their number, and what was counted since Zaehlen last ran.
    std::vector<TZaehlung> FZaehlungen;
    QHash<const void*, int> FZaehlungOf;
    // Millions of joins: in blocks, which a growing array would copy over and over.
    TBDT_BlockList<TBeitritt, 65536> FBeitritte{&FLaufSpeicher};
    std::pmr::vector<TNummer> FNummern{&FLaufSpeicher};
    // The totals an earlier Zaehlen wrote patients to.
    QSet<const void*> FGeschrieben;
    TPatientenTabelle FPatientenOf{&FLaufSpeicher};
    // Erster of the last patient whose first was looked up.
    std::pair<const TBDT_Patient*, int> FErsterVon{nullptr, -1};
    // The state of the record being analysed.
    TBDT_Derudi* FDerudi = nullptr;
    TBDT_Arzt* FArzt = nullptr;
    TBDT_Patient* FPatient = nullptr;
    // FPatient's position in the list.
    int FPosition = -1;
    // FPosition when a field 3000 found the patient as the first of its number; -1 when not known.
    int FErster = -1;
    // Whether FPatient's number holds a ",": such a number joins every total it is counted in (read
    // from the field that named the patient, as the patient's own text is cold).
    bool FKomma = false;
    double FLeistungsdatum = 0;
    // The current fee number and diagnosis: the patient that holds it (which need not be the current
    // one when a field 3000 follows) and its position there; -1 for none.
    TBDT_Patient* FZifferPatient = nullptr;
    int FZiffer = -1;
    const AnsiString* FZifferText = nullptr;
    TBDT_Patient* FDiagnosePatient = nullptr;
    int FDiagnose = -1;
    // The fields of the record being analysed.
    std::vector<TBDT_Feld> FFelder;

public:
    // Runs over the records that Next hands out as their lines (none at the end), the first one
    // being the file's header; Position tells the progress display how far the run is, of Maximum.
    template <class TNext, class TPosition> bool Over(TNext&& Next, TPosition&& Position, qint64 Maximum) {
        const QString fileName = S.BDTDatei->FileName();
        const std::span<const TBDTZeile> erster = Next();
        if (erster.empty()) {
            Report(
                ptError,
                QStringLiteral("TBDT_Statistik.Execute... Datei %1 enthält keine Datensätze!").arg(fileName));
            return false;
        }
        if (erster.size() == 1) {
            Report(ptError,
                   QStringLiteral("TBDT_Statistik.Execute... Datei %1 enthält im ersten Satz keine Daten!")
                       .arg(fileName));
            return false;
        }
        // The header record is read here; the records of the loop below follow it.
        if (S.OnSatz)
            S.OnSatz(erster);
        const int maximum = int(std::min<qint64>(Maximum, INT_MAX));
        FPatientenOf.Fill(*S.BDT_Patienten());
        ProgressManager().Run(&S, 0, maximum, QStringLiteral("BDT-Datei analysieren..."));
        const auto stopProgress = qScopeGuard([this] { ProgressManager().Stop(&S); });
        // Every recorded value would notify the statistics' owner, millions of times per file: the
        // two lists hold their notifications back and give one each when the run ends.
        TStreamableCollection* const listen[] = {S.BDT_Praxen(), S.BDT_Patienten()};
        for (TStreamableCollection* liste : listen)
            liste->BeginUpdate();
        const auto notify = qScopeGuard([&listen] {
            for (TStreamableCollection* liste : listen) {
                liste->EndUpdate();
                liste->Change();
            }
        });
        // However the run ends, the totals get what it counted before the lists notify.
        const auto zaehlen = qScopeGuard([this] { Zaehlen(); });
        bool alleGelesen = false;
        try {
            int n = 0;
            for (std::span<const TBDTZeile> satz = Next(); !satz.empty(); satz = Next()) {
                if (++n % BDTStatistikProgressStep == 0)
                    ProgressManager().Change(&S, 0, maximum, int(std::min<qint64>(Position(), maximum)),
                                             QStringLiteral("BDT-Datei analysieren..."));
                if (S.OnSatz)
                    S.OnSatz(satz);
                Satz(satz);
            }
            alleGelesen = true;
            Abschluss();
        } catch (const TBDT_QuartalAbbruch&) {
            return false;
        } catch (const std::exception& e) {
            Report(ptException, QStringLiteral("TBDT_Statistik.Execute... ") + ExceptionMessage(e));
            return alleGelesen;
        }
        return true;
    }
};

bool TBDT_Statistik::Execute(bool DiagnosenDuerfenMehrfachVorkommen) {
    ClearProperties();
    if (!BDTDatei)
        return false;
    const TBDTSaetze& saetze = BDTDatei->BDTSaetze();
    int index = 0;
    // The loaded records as the lines the run reads: views of their texts.
    std::vector<TBDTZeile> zeilen;
    const auto next = [&]() -> std::span<const TBDTZeile> {
        zeilen.clear();
        if (index < saetze.Count()) {
            const TBDTSatz* satz = saetze.Items(index++);
            zeilen.push_back({satz->Kennung().bytes(), satz->Wert().bytes()});
            for (const auto& feld : satz->BDTFelder())
                zeilen.push_back({feld->Kennung().bytes(), feld->Wert().bytes()});
        }
        return zeilen;
    };
    TRun run(*this, DiagnosenDuerfenMehrfachVorkommen);
    return run.Over(
        next, [&] { return qint64(index); }, saetze.Count());
}

bool TBDT_Statistik::ExecuteFile(const QString& aFileName, TCharCode aCharCode,
                                 bool DiagnosenDuerfenMehrfachVorkommen) {
    ClearProperties();
    if (!BDTDatei)
        return false;
    try {
        if (!BDTDatei->OpenBDTFileDOS(aFileName, aCharCode)) {
            Report(ptError, QStringLiteral("TBDT_Statistik.Execute... Datei %1 enthält keine Datensätze!")
                                .arg(aFileName));
            return false;
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TBDT_Statistik.Execute... ") + ExceptionMessage(e));
        return false;
    }
    const auto close = qScopeGuard([this] { BDTDatei->CloseBDTFileDOS(); });
    TRun run(*this, DiagnosenDuerfenMehrfachVorkommen);
    // Progress in KiB of the file.
    return run.Over([&] { return BDTDatei->ParseNextBDTZeilenDOS(); },
                    [&] { return BDTDatei->DOSFilePosition() / 1024; }, QFileInfo(aFileName).size() / 1024);
}

} // namespace korvanta
