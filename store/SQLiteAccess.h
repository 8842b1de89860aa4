#pragma once

#include "SQLiteManager.h"
#include "SpeicherManager.h"
#include "Table.h"
#include "TransferPatient.h"

#include <QString>

namespace korvanta {

// The password of the original engine's page encryption. SQLite cannot read such files; the value
// is kept as the default of the store's password setting for the day an encrypted engine is chosen.
inline const QString DefaultDatabasePassword = QStringLiteral("quellturm");

// The patient store: one SQLite file with its twelve tables (patients, insurances, addresses,
// practices, record entries, documents received and sent, forms filed with patients, and four
// tables of medical values). It owns the file's manager and the table definitions; it creates the
// file and its tables on the first open and upgrades an older file in place (missing tables,
// columns and indexes are added; nothing is dropped, retyped or renamed).
//
// The file is DatabasePath + "/" + DatabaseName + ".Fdb". The facade creates the one instance,
// opens it once at start (OpenDatabase, then CheckTables) and brackets every later use with
// ReOpenDatabase and CloseDatabase. The row operations of the store are further methods of this
// class. Main thread (or the service thread) only.
class TSQLiteAccess : private TCountedObject {
public:
    TSQLiteAccess(const QString& aDatabasePath, const QString& aDatabaseName);

    QString DatabasePath;
    QString DatabaseName;
    // The database password setting; see DefaultDatabasePassword.
    QString DatabasePassword = DefaultDatabasePassword;

    TSQLiteManager SQLiteManager;
    TTable tblPatients;
    TTable tblInsurance;
    TTable tblKarte;
    TTable tblAddress;
    TTable tblPraxen;
    TTable tblInputDocuments;
    TTable tblOutputDocuments;
    TTable tblUserForms;
    TTable tblLaborwerte;
    TTable tblMedikamente;
    TTable tblDiagnosen;
    TTable tblZiffern;

    QString DatabaseFileName() const;

    // Fills the twelve definitions (called by the constructor).
    void CreateTableDefinitions();
    bool OpenDatabase();
    // Creates missing tables and adds missing columns and indexes, table by table; a table that
    // fails is reported and the next one follows. The whole check is one transaction, so a client
    // and a service starting together never both add the same column.
    bool CheckTables();
    bool ReOpenDatabase();
    bool CloseDatabase();
    bool Connected() const { return SQLiteManager.Connected(); }

    // Raw SQL (the SQL console). RowsAffected is the number of rows the query yields, or the rows
    // the statement changed; the result is false when the statement fails.
    bool OpenSQLStatement(const QString& aSQLStatement, int& RowsAffected, const TSQLParams& Params = {});
    bool ExecuteSQLStatement(const QString& aSQLStatement, int& RowsAffected, const TSQLParams& Params = {});

    // The order in which CheckTables examines the tables.
    std::vector<TTable*> TablesInCheckOrder();

    // Insurances and addresses of a patient (SQLiteAccessInsurances.cpp). Imports never merge or
    // replace stored rows: callers ask InsuranceIsSame or AddressIsSame and add only when the
    // answer is false, so a differing insurance or address becomes a further row. A missing
    // argument gives false without a report; a failing statement is reported by the manager.

    // Replaces the list's items by the patient's insurance rows.
    bool FillInsurances(TTransferInsuranceList* TransferInsuranceList, int PatientenInc);
    // The insurance numbers of the patient's rows joined by ";" (one row with an empty number: ";").
    QString GetInsurances(int PatientenInc);
    // Whether a stored insurance of the patient is the same as its first insurance item: Nachname,
    // Vorname, Strasse, Plz, Ort, Kassenname, IK, VKNR, Versichertennummer, VersichertenStatus and
    // BisDatumderGueltigkeit are the same text (SameStoredText). Never for a patient without AISID.
    bool InsuranceIsSame(const TTransferPatient* TransferPatient);
    // Inserts a row for the patient from the item and sets the item's Inc.
    bool AddInsurance(const TTransferPatient* TransferPatient, TTransferInsuranceItem* TransferInsuranceItem);
    // Rewrites the row whose Inc is the item's Inc, the patient's columns included.
    bool UpdateInsuranceOverInc(const TTransferPatient* TransferPatient,
                                const TTransferInsuranceItem* TransferInsuranceItem);
    bool DeleteInsurance(const TTransferInsuranceItem* TransferInsuranceItem);
    // Deletes every row whose number is exactly "" or "n.v." (a NULL number stays).
    bool DeleteEmptyInsurances();
    // Whether a stored address of the patient has its Strasse, Plz, Ort, Land and Telefon as the
    // same text. Never for a patient without AISID.
    bool AddressIsSame(const TTransferPatient* TransferPatient);
    // Inserts an address row from the patient; nothing for a patient without AISID.
    bool AddAddress(const TTransferPatient* TransferPatient);
};

// Two texts are the same for the insurance and address comparisons when, with the umlauts written
// out (ä as ae, ß as ss ...), they are equal without regard to letter case. Blanks count.
bool SameStoredText(const QString& A, const QString& B);

} // namespace korvanta
