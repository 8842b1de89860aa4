#pragma once

#include "SQLiteManager.h"
#include "SpeicherManager.h"
#include "Table.h"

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
};

} // namespace korvanta
