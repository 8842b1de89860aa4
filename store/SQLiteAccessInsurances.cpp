/*
 * Stores the insurance and address rows of a patient in SQLite and tells whether received data is
 * already among them. Writes turn transfer objects into a positional value list for ExecSql, while
 * both comparisons build pairs of column and incoming text and run them over the patient's rows
 * through one shared helper. The comparisons and AddAddress need a patient with a positive DBInc.
 * AddInsurance puts the new row number into the item, and updating or deleting later finds the row
 * by it. The add methods insert without comparing, so a caller that wants no duplicates has to ask
 * first.
 */
#include "SQLiteAccess.h"

#include "SQLiteAccess_p.h"
#include "runtime/Exception.h"
#include "text/StringUtils.h"

#include <exception>

namespace korvanta {

namespace {

using detail::StoreNow;

// The insurance columns in statement order; the values below follow it.
const QString InsuranceColumns =
    QStringLiteral("PatientenInc,KorvantaID,AISID,Titel,Vorname,Nachname,Zusatz,Geburtsdatum,Strasse,Plz,Ort,"
                   "Kassenname,VKNR,IK,Versichertennummer,VersichertenStatus,Statusergaenzung,"
                   "BisDatumderGueltigkeit,KVKEinlesedatum,Modified");

// Yields 20 values for the 20 names in InsuranceColumns. Binding goes by position, so a column
// added to one list must be added at the same place in the other, or the texts after it land in
// the wrong columns. The three identifiers come from the patient, the rest from the insurance
// item, and the last value stamps Modified with the time of the call.
TSQLParams insuranceValues(const TTransferPatient& patient, const TTransferInsuranceItem& item) {
    return {patient.DBInc(),
            patient.KorvantaID().toQString(),
            patient.AISID().toQString(),
            item.Titel().toQString(),
            item.Vorname().toQString(),
            item.Nachname().toQString(),
            item.Zusatz().toQString(),
            TSQLiteManager::PrepareDate(item.Geburtsdatum()),
            item.Strasse().toQString(),
            item.Plz().toQString(),
            item.Ort().toQString(),
            item.KassenName().toQString(),
            item.VKNR().toQString(),
            item.IK().toQString(),
            item.Versichertennummer().toQString(),
            item.VersichertenStatus().toQString(),
            item.Statusergaenzung().toQString(),
            item.BisDatumderGueltigkeit().toQString(),
            item.KVKEinlesedatum().toQString(),
            StoreNow()};
}

// Columns with the incoming values they are compared with, in the order of comparison.
using TFieldValues = std::vector<std::pair<QString, QString>>;

// Whether a row of the open query has every field as the same text as its incoming value.
bool sameRow(const TSQLiteQuery& query, const TFieldValues& fields) {
    // The first difference ends the comparison; an empty field list would make every row count as
    // the same.
    for (const auto& [column, incoming] : fields)
        if (!SameStoredText(query.FieldByName(column).AsString(), incoming))
            return false;
    return true;
}

// Whether a row of the patient in the table is the same as the incoming values; an error is
// reported as the method's and answers false.
bool storedRowIsSame(TSQLiteManager& manager, const char* method, const QString& table, int patientInc,
                     const TFieldValues& fields) {
    // The table name becomes part of the statement text, so callers must pass fixed names, as both
    // callers here do; the patient number is bound as a parameter.
    try {
        const auto query = manager.CreateFDQuery();
        if (!manager.Open(query.get(),
                          QStringLiteral("Select * from ") + table +
                              QStringLiteral(" where PatientenInc = ?"),
                          {patientInc}))
            return false;
        // One matching row is enough, whichever it is, so data that returns to an earlier stored
        // state counts as known.
        for (; !query->Eof(); query->Next())
            if (sameRow(*query, fields))
                return true;
    } catch (const std::exception& e) {
        detail::ReportAccess(ptException, method, ExceptionMessage(e));
    }
    // No match, a failed open and an exception all end in false; the caller cannot tell them apart
    // from the result.
    return false;
}

} // namespace

// Both sides go through ReplaceUmlauts before the comparison, so spellings that it maps to the
// same text are equal, and letter case does not matter either.
bool SameStoredText(const QString& A, const QString& B) {
    return ReplaceUmlauts(A).compare(ReplaceUmlauts(B), Qt::CaseInsensitive) == 0;
}

bool TSQLiteAccess::FillInsurances(TTransferInsuranceList* TransferInsuranceList, int PatientenInc) {
    if (!TransferInsuranceList)
        return false;
    // The statement has no order by, so SQL promises no particular order of the rows in the list.
    return SQLiteManager.ReadCollection(QStringLiteral("Select * from Insurance where PatientenInc = ?"),
                                        *TransferInsuranceList, {}, {PatientenInc});
}

// Joins the numbers with semicolons: rows A1 and B2 first give "A1;B2;", and the return drops the
// last separator. If reading throws midway, the numbers gathered so far are still returned; a
// patient without rows gives an empty text.
QString TSQLiteAccess::GetInsurances(int PatientenInc) {
    QString result;
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        if (SQLiteManager.Open(
                query.get(),
                QStringLiteral("Select Versichertennummer from Insurance where PatientenInc = ?"),
                {PatientenInc}))
            for (; !query->Eof(); query->Next())
                result += query->Fields(0).AsString() + QLatin1Char(';');
    } catch (const std::exception& e) {
        detail::ReportAccess(ptException, "GetInsurances", ExceptionMessage(e));
    }
    return RemoveTrailingChar(result, QLatin1Char(';'));
}

// The rows belong to the patient's DBInc: a patient received from another practice has no
// practice-system number here and is compared all the same, or each received document would add
// its insurance again and never its address.
bool TSQLiteAccess::InsuranceIsSame(const TTransferPatient* TransferPatient) {
    // The count has to be checked before GetItem(0) is dereferenced below. Only this first
    // insurance of the list is compared.
    if (!TransferPatient || TransferPatient->DBInc() <= 0 || TransferPatient->TransferInsuranceList()->Count() == 0)
        return false;
    const TTransferInsuranceItem& item = *TransferPatient->TransferInsuranceList()->GetItem(0);
    // Titel, Zusatz, Geburtsdatum, Statusergaenzung and KVKEinlesedatum are stored but not
    // compared, so a change in one of them alone still answers true.
    const TFieldValues fields = {
        {QStringLiteral("Nachname"), item.Nachname().toQString()},
        {QStringLiteral("Vorname"), item.Vorname().toQString()},
        {QStringLiteral("Strasse"), item.Strasse().toQString()},
        {QStringLiteral("Plz"), item.Plz().toQString()},
        {QStringLiteral("Ort"), item.Ort().toQString()},
        {QStringLiteral("Kassenname"), item.KassenName().toQString()},
        {QStringLiteral("IK"), item.IK().toQString()},
        {QStringLiteral("VKNR"), item.VKNR().toQString()},
        {QStringLiteral("Versichertennummer"), item.Versichertennummer().toQString()},
        {QStringLiteral("VersichertenStatus"), item.VersichertenStatus().toQString()},
        {QStringLiteral("BisDatumderGueltigkeit"), item.BisDatumderGueltigkeit().toQString()}};
    return storedRowIsSame(SQLiteManager, "InsuranceIsSame", QStringLiteral("Insurance"),
                           TransferPatient->DBInc(), fields);
}

bool TSQLiteAccess::AddInsurance(const TTransferPatient* TransferPatient,
                                 TTransferInsuranceItem* TransferInsuranceItem) {
    if (!TransferPatient || !TransferInsuranceItem)
        return false;
    // Names and placeholders both come from InsuranceColumns, so a new column needs a change there
    // and in insuranceValues, not in this statement.
    const bool result = SQLiteManager.ExecSql(
        QStringLiteral("Insert into Insurance (") + InsuranceColumns + QStringLiteral(") Values (") +
            detail::Placeholders(InsuranceColumns) + QStringLiteral(")"),
        insuranceValues(*TransferPatient, *TransferInsuranceItem));
    // The number must be fetched before another insert on this connection; without it in the item,
    // DeleteInsurance would refuse the item and an update would miss the row.
    if (result)
        TransferInsuranceItem->SetInc(SQLiteManager.GetLastAutoInc(tblInsurance));
    return result;
}

bool TSQLiteAccess::UpdateInsuranceOverInc(const TTransferPatient* TransferPatient,
                                           const TTransferInsuranceItem* TransferInsuranceItem) {
    if (!TransferPatient || !TransferInsuranceItem)
        return false;
    TSQLParams params = insuranceValues(*TransferPatient, *TransferInsuranceItem);
    // Inc goes last because its placeholder stands in the where clause, after the 20 assignments.
    // PatientenInc is among those, so the row also moves to the patient passed in.
    params.append(TransferInsuranceItem->Inc());
    return SQLiteManager.ExecSql(QStringLiteral("Update Insurance set ") +
                                     detail::Assignments(InsuranceColumns) + QStringLiteral(" where Inc = ?"),
                                 params);
}

bool TSQLiteAccess::DeleteInsurance(const TTransferInsuranceItem* TransferInsuranceItem) {
    // An item without a positive Inc has no known row, so nothing is sent to the database.
    if (!TransferInsuranceItem || TransferInsuranceItem->Inc() <= 0)
        return false;
    return SQLiteManager.ExecSql(QStringLiteral("Delete from Insurance where Inc = ?"),
                                 {TransferInsuranceItem->Inc()});
}

// Works on the whole table, not on one patient. Rows whose number is NULL stay, because an SQL
// comparison with NULL is not true.
bool TSQLiteAccess::DeleteEmptyInsurances() {
    return SQLiteManager.ExecSql(
        QStringLiteral("Delete from Insurance where Versichertennummer = ? or Versichertennummer = ?"),
        {QStringLiteral(""), QStringLiteral("n.v.")});
}

// The address comes from the patient itself rather than from a list. Telefon is compared too, so a
// new phone number alone makes the address count as different.
bool TSQLiteAccess::AddressIsSame(const TTransferPatient* TransferPatient) {
    if (!TransferPatient || TransferPatient->DBInc() <= 0)
        return false;
    const TFieldValues fields = {{QStringLiteral("Strasse"), TransferPatient->Strasse().toQString()},
                                 {QStringLiteral("Plz"), TransferPatient->Plz().toQString()},
                                 {QStringLiteral("Ort"), TransferPatient->Ort().toQString()},
                                 {QStringLiteral("Land"), TransferPatient->Land().toQString()},
                                 {QStringLiteral("Telefon"), TransferPatient->Telefon().toQString()}};
    return storedRowIsSame(SQLiteManager, "AddressIsSame", QStringLiteral("Address"),
                           TransferPatient->DBInc(), fields);
}

// Adds a further row and leaves earlier addresses in place, which is why AddressIsSame looks
// through several rows. The nine values follow the column names in the statement by position.
bool TSQLiteAccess::AddAddress(const TTransferPatient* TransferPatient) {
    if (!TransferPatient || TransferPatient->DBInc() <= 0)
        return false;
    return SQLiteManager.ExecSql(
        QStringLiteral("Insert into Address (PatientenInc,KorvantaID,AISID,Strasse,Plz,Ort,Land,Telefon,"
                       "Modified) Values (?,?,?,?,?,?,?,?,?)"),
        {TransferPatient->DBInc(), TransferPatient->KorvantaID().toQString(),
         TransferPatient->AISID().toQString(), TransferPatient->Strasse().toQString(),
         TransferPatient->Plz().toQString(), TransferPatient->Ort().toQString(),
         TransferPatient->Land().toQString(), TransferPatient->Telefon().toQString(), StoreNow()});
}

} // namespace korvanta
