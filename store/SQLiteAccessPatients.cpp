// The patients of the store: found by practice-system number, insurance number or master data,
// created, refreshed, read with everything that hangs on them, and deleted.
#include "SQLiteAccess.h"

#include "DBPatient.h"
#include "MandantenUtils.h"
#include "SQLiteAccess_p.h"
#include "runtime/ProgressManager.h"
#include "text/StringUtils.h"

#include <QFileInfo>

#include <cmath>
#include <set>

namespace korvanta {

using namespace detail;

namespace {

// The columns the patient's insert and full update write, in statement order; Modified follows.
const QString PatientInsert = QStringLiteral(
    "Insert into Patients (KorvantaID, AISID, RemoteAISID, Anrede, Titel, Vorname, Nachname, Zusatz, "
    "Geburtsdatum, Geschlecht, Strasse, Plz, Ort, Land, Telefon, Modified) "
    "Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
// Same sixteen columns in the same order as the insert, then the key as the seventeenth parameter.
// UserColor and BSNR are missing here, so a full update leaves both as stored.
const QString PatientUpdate = QStringLiteral(
    "Update Patients set KorvantaID = ?, AISID = ?, RemoteAISID = ?, Anrede = ?, Titel = ?, Vorname = ?, "
    "Nachname = ?, Zusatz = ?, Geburtsdatum = ?, Geschlecht = ?, Strasse = ?, Plz = ?, Ort = ?, Land = ?, "
    "Telefon = ?, Modified = ? where Inc = ?");
// Ends with a space because callers append their where or order clause directly. The column names
// have to cover PatientFields, which readPatient looks up by name.
const QString PatientColumns = QStringLiteral(
    "Select Inc, KorvantaID, AISID, RemoteAISID, Anrede, Titel, Vorname, Nachname, Zusatz, Geburtsdatum, "
    "Geschlecht, Strasse, Plz, Ort, Land, Telefon, UserColor, Modified from Patients ");

// The values are bound by position, so this order must match the column order of both statements
// above. A new column needs a place in all three, otherwise every later value lands one column
// off. Modified is the time of this call, not the value the object carries.
TSQLParams patientValues(const TTransferPatient* p) {
    return {Text(p->KorvantaID()),
            Text(p->AISID()),
            Text(p->RemoteAISID()),
            Text(p->Anrede()),
            Text(p->Titel()),
            Text(p->Vorname()),
            Text(p->Nachname()),
            Text(p->Zusatz()),
            TSQLiteManager::PrepareDate(p->Geburtsdatum()),
            Text(p->Geschlecht()),
            Text(p->Strasse()),
            Text(p->Plz()),
            Text(p->Ort()),
            Text(p->Land()),
            Text(p->Telefon()),
            StoreNow()};
}

// Fills a patient object (transfer or database patient) from the query's row. Every column is
// read, the address too: an object read and written back must not blank what it did not read.
// The columns readPatient reads, in its order; their positions are found once per statement.
const QLatin1StringView PatientFields[] = {
    QLatin1StringView("Inc"),          QLatin1StringView("KorvantaID"), QLatin1StringView("AISID"),
    QLatin1StringView("RemoteAISID"),  QLatin1StringView("Anrede"),     QLatin1StringView("Titel"),
    QLatin1StringView("Vorname"),      QLatin1StringView("Nachname"),   QLatin1StringView("Zusatz"),
    QLatin1StringView("Geburtsdatum"), QLatin1StringView("Geschlecht"), QLatin1StringView("Strasse"),
    QLatin1StringView("Plz"),          QLatin1StringView("Ort"),        QLatin1StringView("Land"),
    QLatin1StringView("Telefon"),      QLatin1StringView("UserColor"),  QLatin1StringView("Modified"),
};

// Works for both patient classes because it needs nothing but their setters. The object's former
// values are overwritten, including DBInc; lists hanging on it are not touched here.
template <class Patient> void readPatient(const TSQLiteQuery& q, Patient* p) {
    const auto positions = q.FieldPositions(PatientFields);
    int next = 0;
    // The next column in PatientFields' order; a missing one raises as FieldByName does.
    const auto field = [&] {
        // The counter advances on every call, so the n-th call reads the n-th name: the first
        // gives Inc, the fourth RemoteAISID.
        const int index = next++;
        const int position = (*positions)[size_t(index)];
        return position >= 0 ? q.Fields(position) : q.FieldByName(PatientFields[index]);
    };
    // The setters must stay in the order of PatientFields, with one call of field() per statement.
    // Leaving one out or swapping two would shift or exchange values without an error, since most
    // of them are texts.
    p->SetDBInc(field().AsInteger());
    p->SetKorvantaID(field().AsAnsiString());
    p->SetAISID(field().AsAnsiString());
    p->SetRemoteAISID(field().AsAnsiString());
    p->SetAnrede(field().AsAnsiString());
    p->SetTitel(field().AsAnsiString());
    p->SetVorname(field().AsAnsiString());
    p->SetNachname(field().AsAnsiString());
    p->SetZusatz(field().AsAnsiString());
    p->SetGeburtsdatum(field().AsFloat());
    p->SetGeschlecht(field().AsAnsiString());
    p->SetStrasse(field().AsAnsiString());
    p->SetPlz(field().AsAnsiString());
    p->SetOrt(field().AsAnsiString());
    p->SetLand(field().AsAnsiString());
    p->SetTelefon(field().AsAnsiString());
    p->SetUserColor(field().AsInteger());
    p->SetModified(field().AsFloat());
}

// The stored patient with what Carried brings laid over it: a text only where Carried has one, the
// birth date only where it is set. A patient from another practice's document never blanks what
// this practice keeps (its system's number, the address, the surname's addition).
void overlayCarried(const TTransferPatient& Carried, TTransferPatient& Stored) {
    // A text that came through an 8-bit border ("Lukasz" in a GDT call or a network message) is
    // no change of the stored "Łukasz" it was transliterated from.
    const auto take = [](const AnsiString& Value, const AnsiString& Kept, auto Setter) {
        // All three conditions are needed: the stored text has letters outside the code page, the
        // new one has none, and their 8-bit forms are equal. With "Łukasz" stored, "Lukasz" is
        // ignored, but "Lucas" is a real change and is taken.
        const bool eightBitFormOfKept =
            Kept.hasLettersBeyondCodePage() && !Value.hasLettersBeyondCodePage() && Value.bytes() == Kept.bytes();
        if (!Value.isEmpty() && !eightBitFormOfKept)
            Setter(Value);
    };
    // DBInc, UserColor and Modified are left out on purpose of the overlay: Stored keeps the key
    // of its own row, which the later update uses in its where clause.
    take(Carried.KorvantaID(), Stored.KorvantaID(), [&](const AnsiString& v) { Stored.SetKorvantaID(v); });
    take(Carried.AISID(), Stored.AISID(), [&](const AnsiString& v) { Stored.SetAISID(v); });
    take(Carried.RemoteAISID(), Stored.RemoteAISID(), [&](const AnsiString& v) { Stored.SetRemoteAISID(v); });
    take(Carried.Anrede(), Stored.Anrede(), [&](const AnsiString& v) { Stored.SetAnrede(v); });
    take(Carried.Titel(), Stored.Titel(), [&](const AnsiString& v) { Stored.SetTitel(v); });
    take(Carried.Vorname(), Stored.Vorname(), [&](const AnsiString& v) { Stored.SetVorname(v); });
    take(Carried.Nachname(), Stored.Nachname(), [&](const AnsiString& v) { Stored.SetNachname(v); });
    take(Carried.Zusatz(), Stored.Zusatz(), [&](const AnsiString& v) { Stored.SetZusatz(v); });
    take(Carried.Geschlecht(), Stored.Geschlecht(), [&](const AnsiString& v) { Stored.SetGeschlecht(v); });
    take(Carried.Strasse(), Stored.Strasse(), [&](const AnsiString& v) { Stored.SetStrasse(v); });
    take(Carried.Plz(), Stored.Plz(), [&](const AnsiString& v) { Stored.SetPlz(v); });
    take(Carried.Ort(), Stored.Ort(), [&](const AnsiString& v) { Stored.SetOrt(v); });
    take(Carried.Land(), Stored.Land(), [&](const AnsiString& v) { Stored.SetLand(v); });
    take(Carried.Telefon(), Stored.Telefon(), [&](const AnsiString& v) { Stored.SetTelefon(v); });
    // The date is a floating-point number, so unset is tested with a small threshold instead of
    // equality: 0 keeps the stored date, 29221 replaces it.
    if (Carried.Geburtsdatum() > 0.01)
        Stored.SetGeburtsdatum(Carried.Geburtsdatum());
}

// A read loop that ends early because of an error must not pass for one that reached the last row.
// Call it after the loop; it turns the error into an exception for the caller's handler.
void throwOnCursorError(const TSQLiteQuery& q) {
    if (!q.LastError().isEmpty())
        throw EDatabaseError(q.LastError());
}

// The default tenant keeps the rows with a practice-system number but no tenant: the store held
// one tenant's patients before it told tenants apart.
bool ownsUnmarkedRows(const QString& BSNR) {
    // The comparison ignores case, as the tenant comparisons in the lookups do.
    return BSNR.compare(Mandanten().DefaultBSNR().toQString(), Qt::CaseInsensitive) == 0;
}

// The insurance numbers of the patient object that say something: trimmed, not empty.
std::set<QString> insuranceNumbers(const TTransferPatient* p) {
    // A set, so a number listed twice counts once and the lookup can test membership directly.
    std::set<QString> numbers;
    const TTransferInsuranceList* list = p->TransferInsuranceList();
    for (int i = 0; i < list->Count(); ++i) {
        // Trimmed here and again on the stored side in findOverStammdaten; if only one side were
        // trimmed, " A1" and "A1" would count as two people.
        const QString number = Trim(list->Items(i)->Versichertennummer().toQString());
        if (!number.isEmpty())
            numbers.insert(number);
    }
    return numbers;
}

} // namespace

// The first row (lowest Inc) with the patient's master data that is not another person: a
// practice-system number or insurance numbers present on both sides that differ mean two people
// who happen to share name and birthday, and merging them would mix their records.
bool TSQLiteAccess::findOverStammdaten(const TTransferPatient* TransferPatient, int& aInc,
                                       QString& aKorvantaID, QString& aAISID, const QString* Mandant,
                                       QString* aBSNR) {
    // First name, surname and birth date must all match; the loop then rejects candidates one by
    // one and the first survivor wins. Without Mandant the tenant is not checked. The output
    // values are written only on a hit, so callers must initialise them if they read them after
    // false.
    const auto query = SQLiteManager.CreateFDQuery();
    if (!SQLiteManager.Open(
            query.get(),
            QStringLiteral("Select Inc, KorvantaID, AISID, BSNR from Patients where Vorname = ? and "
                           "Nachname = ? and Geburtsdatum = ? order by Inc"),
            {Text(TransferPatient->Vorname()), Text(TransferPatient->Nachname()),
             TSQLiteManager::PrepareDate(TransferPatient->Geburtsdatum())}))
        return false;
    // Collected once before the loop, since they are the same for every candidate row.
    const std::set<QString> numbers = insuranceNumbers(TransferPatient);
    const QString patientAISID = TransferPatient->AISID().toQString();
    const bool unmarkedOwn = Mandant && ownsUnmarkedRows(*Mandant);
    for (; !query->Eof(); query->Next()) {
        const QString rowAISID = query->FieldByName(QStringLiteral("AISID")).AsString();
        // Only two numbers that are both present and differ rule the row out. Patient "77" against
        // row "78" is skipped; "77" against an empty number goes on to the next checks.
        if (!patientAISID.isEmpty() && !rowAISID.isEmpty() && rowAISID != patientAISID)
            continue;
        const QString rowBSNR = query->FieldByName(QStringLiteral("BSNR")).AsString();
        // Another tenant's patient, or one whose number another tenant's system gave, is not this
        // tenant's however alike the two are.
        if (Mandant && (rowBSNR.isEmpty() ? !rowAISID.isEmpty() && !unmarkedOwn
                                          : rowBSNR.compare(*Mandant, Qt::CaseInsensitive) != 0))
            continue;
        // The row passed number and tenant. For tenant "123", a row of "456" was skipped; a row
        // without tenant was skipped if it has a practice-system number and "123" is not the
        // default tenant. A row with neither tenant nor number is open to any tenant.
        const int inc = query->FieldByName(QStringLiteral("Inc")).AsInteger();
        // A patient object without insurance numbers gives nothing to compare, so the row is
        // accepted without this query.
        if (!numbers.empty()) {
            const auto stored = SQLiteManager.CreateFDQuery();
            // A failed read raises instead of skipping the check, because accepting the row
            // unchecked could join two people.
            if (!SQLiteManager.Open(stored.get(),
                                    QStringLiteral("Select Versichertennummer from Insurance where PatientenInc = ?"),
                                    {inc}))
                throw EDatabaseError(QStringLiteral("the insurances of a patient cannot be read"));
            bool anyStored = false;
            bool common = false;
            // Stops at the first common number. For the patient's {A1}, stored {A1, B2} is the
            // same person, stored {B2} is another, and stored {} or only blank numbers decide
            // nothing, so the row is accepted.
            for (; !stored->Eof() && !common; stored->Next()) {
                const QString number = Trim(stored->Fields(0).AsString());
                anyStored = anyStored || !number.isEmpty();
                common = numbers.count(number) > 0;
            }
            // Has to come before the decision below: a broken read could have missed the common
            // number and would reject the right patient.
            throwOnCursorError(*stored);
            if (anyStored && !common)
                continue;
        }
        // From here the row is the answer. The stored number and tenant go back as well, so that
        // addPatientOverStammdaten can see whether they have to be written.
        aInc = inc;
        aKorvantaID = query->FieldByName(QStringLiteral("KorvantaID")).AsString();
        aAISID = rowAISID;
        if (aBSNR)
            *aBSNR = rowBSNR;
        return true;
    }
    // Reached when no candidate survived; a cursor error must not be taken for "no such patient",
    // as a caller may create one on that answer.
    throwOnCursorError(*query);
    return false;
}

// Searches across all tenants. If several rows hold the number, the one with the lowest Inc wins.
// On a miss aInc is -1 and aKorvantaID empty.
bool TSQLiteAccess::PatientExistOverAISID(const QString& aAISID, int& aInc, QString& aKorvantaID) {
    aInc = -1;
    aKorvantaID.clear();
    if (aAISID.isEmpty())
        return false;
    Trace(QStringLiteral("TSQLiteAccess.PatientExistOverAISID... AISID = ") + aAISID);
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        const QString sql = QStringLiteral("Select Inc, KorvantaID from Patients where AISID = ? order by Inc");
        // Open comes first in the condition, so Eof is asked only of a query that opened. A
        // statement that fails and a number that is unknown both end as not found.
        if (!SQLiteManager.Open(query.get(), sql, {aAISID}) || query->Eof()) {
            Trace(QStringLiteral("TSQLiteAccess.PatientExistOverAISID... AISID ") + aAISID +
                  QStringLiteral(" nicht gefunden..."));
            return false;
        }
        aInc = query->FieldByName(QStringLiteral("Inc")).AsInteger();
        aKorvantaID = query->FieldByName(QStringLiteral("KorvantaID")).AsString();
        // Checked before the text is built, so the row count is not asked for when nobody logs.
        if (Logger().Active())
            Trace(QStringLiteral("TSQLiteAccess.PatientExistOverAISID... FDQuery.RowsAffected = ") +
                  QString::number(query->RecordCount()) + QStringLiteral(" Inc = ") + QString::number(aInc));
        return true;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TSQLiteAccess.PatientExistOverAISID... "), e);
        return false;
    }
}

// The same number may be given by the systems of two tenants, so this form also needs the tenant
// to match.
bool TSQLiteAccess::PatientExistOverAISID(const QString& aAISID, const QString& aBSNR, int& aInc,
                                          QString& aKorvantaID) {
    aInc = -1;
    aKorvantaID.clear();
    if (aAISID.isEmpty())
        return false;
    Trace(QStringLiteral("TSQLiteAccess.PatientExistOverAISID... AISID = ") + aAISID +
          QStringLiteral(", BSNR = ") + aBSNR);
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        // The last parameter is a switch, 1 for the default tenant and 0 for others. It lets rows
        // whose BSNR is null or empty match only for the default tenant; ifnull is needed because
        // a comparison of null with '' is not true in SQL.
        const QString sql =
            QStringLiteral("Select Inc, KorvantaID from Patients where AISID = ? and "
                           "(BSNR = ? collate nocase or (ifnull(BSNR, '') = '' and ? <> 0)) order by Inc");
        // The order of the parameters follows the question marks: number, tenant, switch.
        if (!SQLiteManager.Open(query.get(), sql, {aAISID, aBSNR, ownsUnmarkedRows(aBSNR) ? 1 : 0}) ||
            query->Eof()) {
            Trace(QStringLiteral("TSQLiteAccess.PatientExistOverAISID... AISID ") + aAISID +
                  QStringLiteral(" nicht gefunden..."));
            return false;
        }
        aInc = query->FieldByName(QStringLiteral("Inc")).AsInteger();
        aKorvantaID = query->FieldByName(QStringLiteral("KorvantaID")).AsString();
        return true;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TSQLiteAccess.PatientExistOverAISID... "), e);
        return false;
    }
}

bool TSQLiteAccess::PatientExistOverVersichertenNummer(const QString& aVersichertenNummer, int& aInc,
                                                       QString& aKorvantaID) {
    // Stored numbers are compared exactly in the statement below, so only the searched number is
    // trimmed.
    const QString number = Trim(aVersichertenNummer);
    const QString method = QStringLiteral("TSQLiteAccess.PatientExistOverVersichertenNummer... ");
    Trace(method + QStringLiteral("suche Versichertennummer ") + number);
    if (number.isEmpty()) {
        Trace(method + QStringLiteral("Versichertennummer ist leer!"));
        return false;
    }
    aInc = -1;
    aKorvantaID.clear();
    try {
        // Two steps: the number leads to an insurance row, its PatientenInc to the patient. With
        // several insurance rows for a number, the one with the lowest Inc decides and the others
        // are not tried.
        const auto insurance = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(insurance.get(),
                                QStringLiteral("Select PatientenInc from Insurance where Versichertennummer = ? "
                                               "order by Inc"),
                                {number}) ||
            insurance->Eof()) {
            Trace(method + QStringLiteral("Versichertennummer") + number + QStringLiteral(" nicht gefunden..."));
            return false;
        }
        const int patientenInc = insurance->Fields(0).AsInteger();
        if (Logger().Active())
            Trace(method + QStringLiteral("FDQuery.RowsAffected = ") + QString::number(insurance->RecordCount()) +
                  QStringLiteral(" Inc = ") + QString::number(patientenInc) + QStringLiteral(" / ") + number);
        // An insurance row may point to a patient that does not exist, so the key is confirmed in
        // Patients before it is handed out. Until then aInc stays -1.
        const auto patient = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(patient.get(), QStringLiteral("Select Inc, KorvantaID from Patients where Inc = ?"),
                                {patientenInc}) ||
            patient->Eof()) {
            Trace(method + QStringLiteral("Versichertennummer ist unbelannt!"));
            return false;
        }
        aInc = patient->FieldByName(QStringLiteral("Inc")).AsInteger();
        aKorvantaID = patient->FieldByName(QStringLiteral("KorvantaID")).AsString();
        Trace(method + QStringLiteral("FDQuery2.RowsAffected = 1 Inc = ") + QString::number(aInc));
        return true;
    } catch (const std::exception& e) {
        ReportError(method, e);
        return false;
    }
}

// Raises and reports inside the same method when the patient is null, so the caller gets false and
// an entry in the report. The match runs without a tenant.
bool TSQLiteAccess::PatientExistOverStammdaten(const TTransferPatient* TransferPatient, int& aInc,
                                               QString& aKorvantaID) {
    try {
        if (!TransferPatient)
            throw EDatabaseError(QStringLiteral("TransferPatient = nil"));
        QString aisid;
        return findOverStammdaten(TransferPatient, aInc, aKorvantaID, aisid);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TSQLiteAccess.PatientExistOverStammdaten... "), e);
        return false;
    }
}

// Hands the tenant to the lookup, so rows of other tenants are passed over even if name, birthday
// and insurance number agree.
bool TSQLiteAccess::PatientExistOverStammdaten(const TTransferPatient* TransferPatient, const QString& aBSNR,
                                               int& aInc, QString& aKorvantaID) {
    try {
        if (!TransferPatient)
            throw EDatabaseError(QStringLiteral("TransferPatient = nil"));
        QString aisid;
        return findOverStammdaten(TransferPatient, aInc, aKorvantaID, aisid, &aBSNR);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TSQLiteAccess.PatientExistOverStammdaten... "), e);
        return false;
    }
}

// Writes the sixteen columns of the patient's own row. Insurances in the object's list are not
// stored here, and BSNR is not among the columns, so a tenant has to be added afterwards.
bool TSQLiteAccess::insertPatient(TTransferPatient* TransferPatient) {
    if (!SQLiteManager.ExecSql(PatientInsert, patientValues(TransferPatient)))
        return false;
    // Must follow the insert directly; later steps, such as setting the tenant, address the row by
    // this key.
    TransferPatient->SetDBInc(SQLiteManager.GetLastAutoInc(tblPatients));
    return true;
}

// Lookup and write share one transaction, so that the answer "not there yet" still holds when the
// insert follows. The change is passed in as a function, which lets the ways of adding a patient
// share this frame.
bool TSQLiteAccess::lookUpAndWrite(TTransferPatient* TransferPatient, const std::function<bool()>& change) {
    // Remembered before the change, because the change sets the object's DBInc to the row it found
    // or inserted.
    const int key = TransferPatient->DBInc();
    TSQLiteTransaction transaction(SQLiteManager);
    // Leaves before Commit, so a change that reports failure is not committed here.
    if (!change())
        return false;
    // If the transaction is not active there is nothing to commit here, and the change's own
    // result stands. When Commit fails, the old key is put back: the new one would name a row that
    // was not stored.
    if (transaction.Active() && !transaction.Commit()) {
        TransferPatient->SetDBInc(key);
        return false;
    }
    return true;
}

// Recognises a patient only by KorvantaID. Name and birthday are not compared, that is the task of
// AddPatientOverStammdaten.
bool TSQLiteAccess::AddPatient(TTransferPatient* TransferPatient) {
    if (!TransferPatient)
        return false;
    return lookUpAndWrite(TransferPatient, [&] { return addPatientOverKorvantaID(TransferPatient); });
}

bool TSQLiteAccess::addPatientOverKorvantaID(TTransferPatient* TransferPatient) {
    // An empty KorvantaID identifies nobody. Searching for it could hit any row that has none, so
    // such a patient goes straight to the insert.
    if (!TransferPatient->KorvantaID().isEmpty()) {
        try {
            const auto query = SQLiteManager.CreateFDQuery();
            if (SQLiteManager.Open(query.get(),
                                   QStringLiteral("Select Inc from Patients where KorvantaID = ? order by Inc"),
                                   {Text(TransferPatient->KorvantaID())}) &&
                !query->Eof()) {
                Report(ptDebug, QStringLiteral("Patient ") + TransferPatient->Nachname().toQString() +
                                    QStringLiteral(", ") + TransferPatient->Vorname().toQString() +
                                    QStringLiteral(" wird in Datenbank aktualisiert..."));
                // With several rows of one KorvantaID the lowest Inc is refreshed. The caller's
                // object gets its key, but not the merged values.
                const int inc = query->Fields(0).AsInteger();
                TransferPatient->SetDBInc(inc);
                // The full update writes every column of patientValues, so the stored row is read
                // completely first. Carried Plz "10115" with an empty Ort over a stored Ort
                // "Berlin" then writes both "10115" and "Berlin".
                TTransferPatient refreshed;
                if (!fillPatientOverInc(&refreshed, inc, QStringLiteral("TSQLiteAccess.AddPatient... ")))
                    return false;
                // The direction matters: what was carried is laid over what is stored. The object
                // written afterwards has the row's Inc from readPatient.
                overlayCarried(*TransferPatient, refreshed);
                // A refresh that failed is not a refreshed patient.
                return UpdatePatientOverInc(&refreshed);
            }
        } catch (const std::exception& e) {
            ReportError(QStringLiteral("TSQLiteAccess.AddPatient... "), e);
        }
    }
    return insertPatient(TransferPatient);
}

// This form knows no tenant: the lookup covers the rows of all tenants and a new row gets no BSNR.
bool TSQLiteAccess::AddPatientOverStammdaten(TTransferPatient* TransferPatient) {
    if (!TransferPatient) {
        Report(ptError, QStringLiteral("TSQLiteAccess.AddPatientOverStammdaten... TransferPatient = nil! exit"));
        return false;
    }
    return lookUpAndWrite(TransferPatient,
                          [&] { return addPatientOverStammdaten(TransferPatient, nullptr); });
}

// The tenant is passed by address to mark it as given. The reference outlives the call, because
// lookUpAndWrite runs the function before it returns.
bool TSQLiteAccess::AddPatientOverStammdaten(TTransferPatient* TransferPatient, const QString& aBSNR) {
    if (!TransferPatient) {
        Report(ptError,
               QStringLiteral("TSQLiteAccess.AddPatientOverStammdaten... TransferPatient = nil! exit"));
        return false;
    }
    return lookUpAndWrite(TransferPatient, [&] { return addPatientOverStammdaten(TransferPatient, &aBSNR); });
}

// Finds by master data or inserts. Unlike addPatientOverKorvantaID, a hit does not refresh the
// stored name or address; at most the practice-system number, the tenant and Modified are written.
bool TSQLiteAccess::addPatientOverStammdaten(TTransferPatient* TransferPatient, const QString* Mandant) {
    try {
        int inc = -1;
        QString korvantaID;
        QString storedAISID;
        QString storedBSNR;
        if (findOverStammdaten(TransferPatient, inc, korvantaID, storedAISID, Mandant, &storedBSNR)) {
            Report(ptDebug, QStringLiteral("Patient wird in Datenbank aktualisiert..."));
            // Set on every hit, also when nothing has to be written, so the caller can go on with
            // the key.
            TransferPatient->SetDBInc(inc);
            const QString aisid = TransferPatient->AISID().toQString();
            // An empty number must not replace a stored one, so the row stays as it is. Otherwise
            // a write is due in two cases: the number differs from the stored one, or a tenant is
            // given and the row has none yet. Stored "77" and carried "77" without a tenant writes
            // nothing; with tenant "123" and an empty stored BSNR both columns are written.
            if (aisid.isEmpty()) {
                Report(ptDebug, QStringLiteral("Patientendaten enthalten keine AIS-ID..."));
            } else if (aisid != storedAISID || (Mandant && storedBSNR.isEmpty())) {
                // The number not written is a failure: the next call would not find the patient by
                // it. It belongs to the tenant whose system gave it.
                const bool written =
                    Mandant ? SQLiteManager.ExecSql(
                                  QStringLiteral(
                                      "Update Patients set AISID = ?, BSNR = ?, Modified = ? where Inc = ?"),
                                  {aisid, *Mandant, StoreNow(), inc})
                            : SQLiteManager.ExecSql(
                                  QStringLiteral("Update Patients set AISID = ?, Modified = ? where Inc = ?"),
                                  {aisid, StoreNow(), inc});
                // False travels up through lookUpAndWrite, which then does not commit.
                if (!written)
                    return false;
                Trace(QStringLiteral("TSQLiteAccess.AddPatientOverStammdaten... AISID ") + aisid +
                      QStringLiteral(" wurde nachgetragen..."));
            }
            return true;
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TSQLiteAccess.AddPatientOverStammdaten... "), e);
    }
    Report(ptDebug, QStringLiteral("Patient wird in Datenbank neu angelegt..."));
    if (!insertPatient(TransferPatient))
        return false;
    // Runs after insertPatient because it needs the key that the insert put into the object. Both
    // statements are in the transaction opened by the caller, so a failure here also keeps the
    // insert from being committed there.
    return !Mandant || SQLiteManager.ExecSql(QStringLiteral("Update Patients set BSNR = ? where Inc = ?"),
                                             {*Mandant, TransferPatient->DBInc()});
}

// Needs an object with a positive DBInc and writes only the number and Modified. The rest of the
// object may be incomplete without harm to the row.
bool TSQLiteAccess::UpdateAISIDOverInc(const TTransferPatient* TransferPatient) {
    if (!TransferPatient || TransferPatient->DBInc() <= 0)
        return false;
    return SQLiteManager.ExecSql(QStringLiteral("Update Patients set AISID = ?, Modified = ? where Inc = ?"),
                                 {Text(TransferPatient->AISID()), StoreNow(), TransferPatient->DBInc()});
}

// Number and tenant change in one statement, so the row does not show a new number beside the
// former tenant.
bool TSQLiteAccess::UpdateAISIDOverInc(const TTransferPatient* TransferPatient, const QString& aBSNR) {
    if (!TransferPatient || TransferPatient->DBInc() <= 0)
        return false;
    return SQLiteManager.ExecSql(
        QStringLiteral("Update Patients set AISID = ?, BSNR = ?, Modified = ? where Inc = ?"),
        {Text(TransferPatient->AISID()), aBSNR, StoreNow(), TransferPatient->DBInc()});
}

// Writes only KorvantaID and Modified for an object that already has its row. Other values in the
// object, changed or empty, do not reach the store.
bool TSQLiteAccess::ResponseRegisterPatient(const TTransferPatient* TransferPatient) {
    if (!TransferPatient || TransferPatient->DBInc() <= 0)
        return false;
    return SQLiteManager.ExecSql(QStringLiteral("Update Patients set KorvantaID = ?, Modified = ? where Inc = ?"),
                                 {Text(TransferPatient->KorvantaID()), StoreNow(), TransferPatient->DBInc()});
}

// Writes all columns of patientValues, empty ones too. The object must therefore have been read
// completely before, as addPatientOverKorvantaID does; a partly filled one would blank the rest of
// the row.
bool TSQLiteAccess::UpdatePatientOverInc(const TTransferPatient* TransferPatient) {
    if (!TransferPatient || TransferPatient->DBInc() <= 0)
        return false;
    TSQLParams params = patientValues(TransferPatient);
    // The key has to be last, since the where clause holds the last question mark of the
    // statement.
    params.append(TransferPatient->DBInc());
    return SQLiteManager.ExecSql(PatientUpdate, params);
}

// Works in two stages: first the rows in one transaction, then the form files, which no rollback
// could bring back. False can therefore mean that nothing was committed or that the rows are gone
// and a file remained.
bool TSQLiteAccess::DeletePatient(int aDBInc) {
    if (aDBInc <= 0)
        return false;
    // Declared outside the transaction's block, because the identifiers are needed after it has
    // ended.
    QStringList formIDs;
    {
        TSQLiteTransaction transaction(SQLiteManager);
        // Unlike lookUpAndWrite, this refuses to go on without a transaction: eleven deletes
        // belong together, and a stop halfway would leave values without their patient.
        if (!transaction.Active())
            return false;
        try {
            const auto forms = SQLiteManager.CreateFDQuery();
            if (!SQLiteManager.Open(forms.get(), QStringLiteral("Select KorvantaID from UserForms where PatientenInc = ?"),
                                    {aDBInc}))
                return false;
            // The identifiers must be collected now, as the rows that hold them are deleted below.
            for (; !forms->Eof(); forms->Next())
                formIDs << forms->Fields(0).AsString();
            // An incomplete list would leave files behind that no row names any more, so a read
            // error ends the deletion before anything is removed.
            throwOnCursorError(*forms);
        } catch (const std::exception& e) {
            ReportError(QStringLiteral("TSQLiteAccess.DeletePatient... "), e);
            return false;
        }
        if (!SQLiteManager.ExecSql(QStringLiteral("Delete from Patients where Inc = ?"), {aDBInc}))
            return false;
        // Each table here links to the patient through PatientenInc. A new table with that column
        // has to be added to this list, or its rows stay behind after the deletion.
        for (const TTable* table : {&tblInsurance, &tblAddress, &tblKarte, &tblInputDocuments, &tblOutputDocuments,
                                    &tblLaborwerte, &tblMedikamente, &tblDiagnosen, &tblZiffern, &tblUserForms})
            if (!SQLiteManager.ExecSql(
                    QStringLiteral("Delete from ") + table->TableName + QStringLiteral(" where PatientenInc = ?"),
                    {aDBInc}))
                return false;
        if (!transaction.Commit())
            return false;
    }
    // Only now are the rows gone for good. A form without a file has nothing to remove; a file
    // that stays behind is reported and makes the result false, but loses nothing.
    bool result = true;
    for (const QString& id : formIDs) {
        const QString fileName = UserFormFileName(id);
        // Skips an empty identifier and a form whose file name is known but not on disk. If no
        // file name could be formed for an identifier, DeleteUserFormFile is still called and its
        // answer counts.
        if (id.isEmpty() || (!fileName.isEmpty() && !QFileInfo::exists(fileName)))
            continue;
        // The call stands left of the operator so that it runs for every form; with result first,
        // one failure would end the removal of the remaining files.
        result = DeleteUserFormFile(id) && result;
    }
    return result;
}

// The where text becomes part of the statement, so it has to be fixed text with question marks,
// and values belong in params. It must not bring its own order clause, as one is appended. Failure
// and no match both give "?".
QString TSQLiteAccess::displayString(const QString& where, const TSQLParams& params, const QString& method) {
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(query.get(),
                                QStringLiteral("Select Vorname, Nachname, Geburtsdatum from Patients ") + where +
                                    QStringLiteral(" order by Inc"),
                                params) ||
            query->Eof())
            return QStringLiteral("?");
        // Nachname "Muster" and Vorname "Max" give "Muster,Max " followed by the birth date; there
        // is no space after the comma. Of several matches the lowest Inc is shown.
        return query->FieldByName(QStringLiteral("Nachname")).AsString() + QLatin1Char(',') +
               query->FieldByName(QStringLiteral("Vorname")).AsString() + QLatin1Char(' ') +
               DateToStr(query->FieldByName(QStringLiteral("Geburtsdatum")).AsFloat());
    } catch (const std::exception& e) {
        ReportError(method, e);
        return QStringLiteral("?");
    }
}

// An empty number is answered at once, as it would otherwise match patients stored with an empty
// number.
QString TSQLiteAccess::GetPatientDisplayStringOverAISID(const QString& aAISID) {
    if (aAISID.isEmpty())
        return QStringLiteral("?");
    return displayString(QStringLiteral("where AISID = ?"), {aAISID},
                         QStringLiteral("TSQLiteAccess.GetPatientDisplayStringOverAISID... "));
}

// Keys at or below 0 are answered without a query, in line with the other methods that take a key.
QString TSQLiteAccess::GetPatientDisplayStringOverDBInc(int aDBInc) {
    if (aDBInc <= 0)
        return QStringLiteral("?");
    return displayString(QStringLiteral("where Inc = ?"), {aDBInc},
                         QStringLiteral("TSQLiteAccess.GetPatientDisplayStringOverDBInc... "));
}

// Insurances, the medical tables chosen by the list ("L", "M", "D", "Z"; null or empty: all) and
// the record entries of the range and abbreviations.
void TSQLiteAccess::fillDBPatient(TDBPatient* patient, double Von, double Bis, const QStringList* KuerzelList,
                                  Qt::CaseSensitivity KuerzelCase) {
    // The key comes from the object, so readPatient has to run before this.
    const int inc = patient->DBInc();
    // With the list "L", "XY" only the laboratory table of the four is read. KuerzelCase decides
    // whether "l" counts as "L".
    const auto wanted = [&](const char* kuerzel) {
        return !KuerzelList || KuerzelList->isEmpty() || KuerzelList->contains(QLatin1String(kuerzel), KuerzelCase);
    };
    // Insurances are read whatever the list says, since they belong to the patient and not to the
    // selection.
    FillInsurances(patient->TransferInsuranceList(), inc);
    if (wanted("L"))
        FillLaborwerte(patient->TransferLaborwerte(), inc);
    if (wanted("M"))
        FillMedikamente(patient->TransferMedikamente(), inc);
    if (wanted("D"))
        FillDiagnosen(patient->TransferDiagnosen(), inc);
    if (wanted("Z"))
        FillZiffern(patient->TransferZiffern(), inc);
    // Gets the complete list, including the letters of the four tables, and does its own selection
    // by range and abbreviation.
    FillKarteItemsEx(patient, Von, Bis, KuerzelList, KuerzelCase);
}

// The pointer returned is not null in any case: an unknown number or a failed query gives a new,
// unfilled object. Callers have to look at its content to see whether a patient was found.
std::unique_ptr<TDBPatient> TSQLiteAccess::ReadPatient(const QString& aAISID) {
    auto patient = std::make_unique<TDBPatient>();
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(query.get(), PatientColumns + QStringLiteral("where AISID = ? order by Inc"),
                                {aAISID}) ||
            query->Eof())
            return patient;
        readPatient(*query, patient.get());
        // The null list selects all four medical tables; the case setting has no effect on them
        // then.
        fillDBPatient(patient.get(), 0, 0, nullptr, Qt::CaseInsensitive);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TSQLiteAccess.ReadPatient(... "), e);
    }
    return patient;
}

// Replaces the content of DBPatienten with all patients. False after an error does not mean an
// empty list: patients read up to that point remain in it.
bool TSQLiteAccess::ReadPatienten(TDBPatienten* DBPatienten, double Von, double Bis, const QStringList* KuerzelList,
                                  bool OnlyWithDatas, Qt::CaseSensitivity KuerzelCase) {
    if (!DBPatienten)
        return false;
    DBPatienten->Clear();
    bool progress = false;
    bool result = false;
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(query.get(), PatientColumns + QStringLiteral("order by Inc")))
            return false;
        const int count = query->RecordCount();
        ProgressManager().Run(nullptr, 1, count, {});
        // Set after Run, so Stop below is called only for a progress that was started, and also
        // after an exception.
        progress = true;
        int row = 0;
        for (; !query->Eof(); query->Next()) {
            // The patient is created inside the collection and filled there; whether it stays is
            // known only after its tables have been read.
            TDBPatient* patient = DBPatienten->Add();
            readPatient(*query, patient);
            fillDBPatient(patient, Von, Bis, KuerzelList, KuerzelCase);
            // Judged by what was loaded, not by what is stored: with the list "L", a patient who
            // has only diagnoses counts as empty and is dropped. Insurances do not count as data.
            if (OnlyWithDatas && patient->TransferLaborwerte()->Count() == 0 &&
                patient->TransferMedikamente()->Count() == 0 && patient->TransferDiagnosen()->Count() == 0 &&
                patient->TransferZiffern()->Count() == 0 && patient->TransferKarteItems()->Count() == 0)
                delete patient;
            // Counts rows read, including dropped patients, so that the progress reaches the total
            // taken from the query.
            if (++row % 10 == 0)
                ProgressManager().Change(nullptr, 1, count, row, {});
        }
        // Must come before the success is noted, because a broken cursor also ends the loop.
        throwOnCursorError(*query);
        result = true;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TSQLiteAccess.ReadPatienten(... "), e);
    }
    if (progress)
        ProgressManager().Stop(nullptr);
    return result;
}

// Shared by the refresh in addPatientOverKorvantaID and the two fill methods below; the method
// text only names the caller in the report. If the row is not found, the object is left unchanged.
bool TSQLiteAccess::fillPatientOverInc(TTransferPatient* TransferPatient, int aDBInc, const QString& method) {
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(query.get(), PatientColumns + QStringLiteral("where Inc = ?"), {aDBInc}) ||
            query->Eof())
            return false;
        readPatient(*query, TransferPatient);
        // The object may come from the caller with insurances of an earlier reading. They are
        // removed first so that the list ends up with this patient's rows alone.
        TransferPatient->TransferInsuranceList()->Clear();
        FillInsurances(TransferPatient->TransferInsuranceList(), aDBInc);
        return true;
    } catch (const std::exception& e) {
        ReportError(method, e);
        return false;
    }
}

// The result of the filling is not passed on: for an unknown key the caller gets an unfilled
// object, not null.
std::unique_ptr<TTransferPatient> TSQLiteAccess::FillTransferPatient(int aDBInc) {
    auto patient = std::make_unique<TTransferPatient>();
    fillPatientOverInc(patient.get(), aDBInc, QStringLiteral("TSQLiteAccess.FillTransferPatient... "));
    return patient;
}

// Rereads the caller's own object by the DBInc it carries. Unsaved changes in the columns
// readPatient sets are overwritten, and the insurance list is built anew.
bool TSQLiteAccess::FillActivePatient(TTransferPatient* TransferPatient) {
    if (!TransferPatient)
        return false;
    return fillPatientOverInc(TransferPatient, TransferPatient->DBInc(),
                              QStringLiteral("TSQLiteAccess.FillActivePatient... "));
}

} // namespace korvanta
