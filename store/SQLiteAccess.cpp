/*
 * Declares the store's twelve tables as data and brings a database file into line with them. The
 * constructor fills the definitions; after OpenDatabase, CheckTables walks them inside one
 * transaction, creates or completes each table and sets the mark of the text form before it
 * commits. All database access goes through the one SQLiteManager, whose connection the methods
 * share. Raw SQL has two ways in, one for queries, which counts their rows, and one for statements
 * that change data.
 */
#include "SQLiteAccess.h"

#include "runtime/ProtocolManager.h"

#include <utility>
#include <vector>

namespace korvanta {

namespace {

// The column types, written into the statements exactly so.
const QString T = QStringLiteral("VarChar");
// Integer and Int both give a column integer affinity in SQLite. The two spellings still have to
// stay apart, since the type text goes into the statements as it stands.
const QString I = QStringLiteral("Integer");
const QString N = QStringLiteral("Int");
// Date columns such as Datum, Geburtsdatum and Modified have this type, and the node records in
// the header hold them as double.
const QString F = QStringLiteral("Float");
// With exactly this type SQLite makes the column an alias of the rowid, and AutoIncrement keeps
// the number of a deleted row from being given out again. A PatientenInc left over in another
// table therefore cannot come to point at a newer patient.
const QString K = QStringLiteral("Integer Primary Key AutoIncrement");

// One index as literal data; fields is a comma-separated list of column names. The pointers are
// borrowed and need to live only until define() has copied the texts.
struct IndexDef {
    const char* name;
    const char* fields;
    bool unique;
};

using Columns = std::vector<std::pair<const char*, QString>>;

// Both lists are emptied before they are filled, so running the definitions a second time replaces
// them instead of doubling columns and indexes. Names pass through Latin-1 and must stay within
// it.
void define(TTable& table, const QString& name, const Columns& columns,
            const std::vector<IndexDef>& indexes) {
    table.TableName = name;
    table.FieldItems.Clear();
    for (const auto& [column, type] : columns)
        table.FieldItems.AddItem(QString::fromLatin1(column), type);
    table.IndexItems.Clear();
    for (const auto& index : indexes)
        table.IndexItems.AddItem(QString::fromLatin1(index.name), QString::fromLatin1(index.fields),
                                 index.unique);
}

} // namespace

// The body only fills definitions in memory, so the path and name can still be changed before
// OpenDatabase puts the file name together.
TSQLiteAccess::TSQLiteAccess(const QString& aDatabasePath, const QString& aDatabaseName)
    : DatabasePath(aDatabasePath), DatabaseName(aDatabaseName) {
    CreateTableDefinitions();
}

// Adds the separator only where it is missing: "/data" and "/data/" with the name "Store" both
// give "/data/Store.Fdb". An empty path gives "/Store.Fdb", a file in the root folder and not in
// the current one.
QString TSQLiteAccess::DatabaseFileName() const {
    QString path = DatabasePath;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + DatabaseName + QStringLiteral(".Fdb");
}

// What is declared here reaches an existing file through CheckTables, which adds but does not
// rename or drop. Renaming a column here would therefore give old files a second, empty column,
// with the data still under the old name.
void TSQLiteAccess::CreateTableDefinitions() {
    // SQLite uses an index of several columns from the left: idxImportToAIS helps a search by
    // MandantenNummer, or by MandantenNummer and PatientenInc, but not one by ImportToAIS alone.
    // The order of the names in the list matters.
    define(tblKarte, QStringLiteral("Karte"),
           {{"Inc", K},
            {"MandantenNummer", T},
            {"BSNR", T},
            {"LANR", T},
            {"RemoteBSNR", T},
            {"PatientenInc", I},
            {"Datum", F},
            {"Kuerzel", T},
            {"Text", T},
            {"Neueintrag", I},
            {"Link", T},
            {"ImportToAIS", I},
            {"LinkImportDatum", F},
            {"KorvantaDocumentID", T},
            {"KorvantaFormID", T},
            {"IsExport", I},
            {"UserColor", I},
            {"Modified", F}},
           {{"idx_Inc_Karte", "Inc", true},
            {"idx_PatientenInc_Karte", "PatientenInc", false},
            {"idx_KorvantaDocumentID_Karte", "KorvantaDocumentID", false},
            {"idxNeueintrag_Karte", "MandantenNummer,Neueintrag", false},
            {"idxImportToAIS", "MandantenNummer,PatientenInc,ImportToAIS", false}});

    // The index on AISID must not be unique, because two tenants may each have a patient of the
    // same number. A search by AISID can thus meet several rows, and BSNR tells them apart.
    define(tblPatients, QStringLiteral("Patients"),
           {{"Inc", K},
            {"KorvantaID", T},
            {"AISID", T},
            {"Anrede", T},
            {"Titel", T},
            {"Vorname", T},
            {"Nachname", T},
            {"Zusatz", T},
            {"Geburtsdatum", F},
            {"Geschlecht", T},
            {"Plz", T},
            {"Strasse", T},
            {"Ort", T},
            {"Land", T},
            {"Telefon", T},
            {"RemoteAISID", T},
            {"UserColor", I},
            {"Modified", F},
            // The tenant whose practice system the AISID is of: two tenants' systems count from
            // the same numbers.
            {"BSNR", T}},
           {{"idx_Inc_Patients", "Inc", true},
            {"idx_KorvantaID_Patients", "KorvantaID", false},
            {"idx_AISID_Patients", "AISID", false},
            // The look-up of a patient by master data (a billing file's import asks it for every
            // patient the store does not know); without it each question reads the whole table.
            {"idx_Stammdaten_Patients", "Nachname,Vorname,Geburtsdatum", false}});

    // A patient may have several rows here, so the index on PatientenInc is not unique.
    // BisDatumderGueltigkeit and KVKEinlesedatum are text, unlike Geburtsdatum, and cannot be
    // compared with day numbers.
    define(tblInsurance, QStringLiteral("Insurance"),
           {{"Inc", K},
            {"PatientenInc", I},
            {"KorvantaID", T},
            {"AISID", T},
            {"Titel", T},
            {"Vorname", T},
            {"Nachname", T},
            {"Zusatz", T},
            {"Geburtsdatum", F},
            {"Strasse", T},
            {"Plz", T},
            {"Ort", T},
            {"Kassenname", T},
            {"VKNR", T},
            {"IK", T},
            {"Versichertennummer", T},
            {"Versichertenstatus", T},
            {"Statusergaenzung", T},
            {"BisDatumderGueltigkeit", T},
            {"KVKEinlesedatum", T},
            {"Modified", F}},
           {{"idx_Inc_Insurance", "Inc", true},
            {"idx_PatientenInc_Insurance", "PatientenInc", false},
            {"idx_KorvantaID_Insurance", "KorvantaID", false},
            {"idx_AISID_Insurance", "AISID", false},
            {"idx_Versichertennummer_Insurance", "Versichertennummer", false}});

    // This table has no Inc of its own. PatientenInc is a plain column that may repeat, since a
    // differing address of the same patient becomes a further row, so it does not single out one
    // address.
    define(tblAddress, QStringLiteral("Address"),
           {{"PatientenInc", I},
            {"KorvantaID", T},
            {"AISID", T},
            {"Strasse", T},
            {"Plz", T},
            {"Ort", T},
            {"Telefon", T},
            {"Land", T},
            {"Modified", F}},
           {{"idx_PatientenInc_Address", "PatientenInc", false},
            {"idx_KorvantaID_Address", "KorvantaID", false},
            {"idx_AISID_Address", "AISID", false}});

    // KorvantaID is unique here, the one unique index in these definitions that is not on Inc. A
    // second row with the same id is refused by SQLite, and the empty text counts as a value like
    // any other, so it can occur once; NULL may repeat. Deleted is a Float, unlike the Int flags
    // around it.
    define(tblPraxen, QStringLiteral("Praxen"), {{"Inc", K},        {"KorvantaID", T}, {"KVNR", T},
                                                 {"BSNR", T},       {"LANR", T},       {"MandantenNummer", T},
                                                 {"Derudiname", T}, {"Derudityp", T},  {"Strasse", T},
                                                 {"Plz", T},        {"Ort", T},        {"Land", T},
                                                 {"Telefon", T},    {"Email", T},      {"Local", N},
                                                 {"Favorite", N},   {"Suspended", N},  {"Active", N},
                                                 {"Deleted", F},    {"Flags", N},      {"UserColor", I},
                                                 {"Modified", F}},
           {{"idx_Inc_Praxen", "Inc", true},
            {"idx_KorvantaID_Praxen", "KorvantaID", true},
            {"idx_BSNR_Praxen", "BSNR", false}});

    // The index names of this table are spelled "Intput", and its last index carries the name of
    // the other document table: existing files hold them so.
    define(tblInputDocuments, QStringLiteral("InputDocuments"),
           {{"Inc", K},
            {"AISID", T},
            {"RemoteAISID", T},
            {"PatientenInc", I},
            {"PatientKorvantaID", T},
            {"PatientDisplayString", T},
            {"SenderBSNR", T},
            {"DocumentKorvantaID", T},
            {"SenderKorvantaID", T},
            {"SenderDisplayString", T},
            {"ReceiverKorvantaID", T},
            {"DocumentFileName", T},
            {"DocumentFileExtension", T},
            {"DocumentFileSize", N},
            {"DocumentDateTime", F},
            {"Dokumentenbezeichnung", T},
            {"ArchiveFileName", T},
            {"Received", F},
            {"ImportToAIS", I},
            {"Gesichtet", I},
            {"WantConfirmation", N},
            {"ConfirmationID", T},
            {"ConfirmedAt", F},
            {"Flags", N},
            {"UserColor", I},
            {"Modified", F}},
           {{"idx_Inc_IntputDocuments", "Inc", true},
            {"idx_DocumentKorvantaID_IntputDocuments", "DocumentKorvantaID", false},
            {"idx_AISID_IntputDocuments", "AISID", false},
            {"idx_PatientKorvantaID_IntputDocuments", "PatientKorvantaID", false},
            {"idx_PatientenInc_IntputDocuments", "PatientenInc", false},
            {"idx_ConfirmationID_IntputDocuments", "ConfirmationID", false},
            {"idx_PatientenInc_OutputDocuments", "PatientenInc", false}});

    // SQLite does not enforce the length in VarChar(16), so a longer BSNR is stored whole. Index
    // names are unique within the whole database, not within a table: an index on PatientenInc
    // here would need a name other than idx_PatientenInc_OutputDocuments, which the table above
    // already uses.
    define(tblOutputDocuments, QStringLiteral("OutputDocuments"),
           {{"Inc", K},
            {"AISID", T},
            {"PatientenInc", I},
            {"PatientKorvantaID", T},
            {"PatientDisplayString", T},
            {"MandantenKorvantaID", T},
            {"BSNR", QStringLiteral("VarChar(16)")},
            {"ReceiverKorvantaID", T},
            {"ReceiverDisplayString", T},
            {"DocumentKorvantaID", T},
            {"DocumentFileName", T},
            {"DocumentFileExtension", T},
            {"DocumentFileSize", N},
            {"DocumentDateTime", F},
            {"Dokumentenbezeichnung", T},
            {"ArchiveFileName", T},
            {"KorvantaFormID", T},
            {"WantConfirmation", N},
            {"ConfirmationID", T},
            {"ConfirmedAt", F},
            {"Flags", N},
            {"Sended", F},
            {"UserColor", I},
            {"Modified", F}},
           {{"idx_Inc_OutputDocuments", "Inc", true},
            {"idx_AISID_OutputDocuments", "AISID", false},
            {"idx_PatientKorvantaID_OutputDocuments", "PatientKorvantaID", false}});

    // A row holds the data that describes a form; the form itself lies in a file named after its
    // KorvantaID. Changing that column's value without moving the file would part the two.
    define(tblUserForms, QStringLiteral("UserForms"),
           {{"Inc", K},          {"PatientenInc", I},   {"PatientID", T},
            {"Created", F},      {"FormID", T},         {"Version", T},
            {"KorvantaID", T},   {"InheritedID", T},    {"CreatorID", T},
            {"FormName", T},     {"BlobName", T},       {"ImageIndex", I},
            {"HerstellerID", T}, {"OwnerID", T},        {"OwnerBSNR", T},
            {"OwnerLANR", T},    {"ReceivedFromID", T}, {"KorvantaFormIDFromSender", T},
            {"GroupID", T},      {"TvSortIndex", I},    {"UserColor", I},
            {"Modified", F}},
           {{"idx_Inc_UserForms", "Inc", true},
            {"idx_PatientenInc_UserForms", "PatientenInc", false},
            {"idx_KorvantaID_UserForms", "KorvantaID", false},
            {"idx_InheritedID_UserForms", "InheritedID", false}});

    // The four tables of medical values have the columns that the published properties of the
    // medical transfer classes (TransferMedical.h) map to: the database item's properties, the
    // patient's key, then the values. They are declared here as the mapping yields them, so the
    // schema stays readable beside the others; their one index is on the patient's key.
    const auto medical = [](TTable& table, const QString& name, const Columns& values) {
        // These nine columns open each medical table, and the values follow them. The key is
        // called DBInc here, not Inc as in the other tables, so a statement cannot be carried over
        // from those unchanged.
        Columns columns = {{"DBInc", K},     {"ID", T},         {"Created", F},
                           {"TimeStamp", F}, {"ImageIndex", I}, {"Marked", I},
                           {"UserColor", I}, {"OrderIndex", I}, {"PatientenInc", I}};
        columns.insert(columns.end(), values.begin(), values.end());
        // The joined name needs a variable of its own, because IndexDef keeps just a pointer into
        // it and define() reads that pointer on the next line. For "Ziffern" it is
        // "idx_PatientenInc_Ziffern".
        const QByteArray index = "idx_PatientenInc_" + name.toLatin1();
        define(table, name, columns, {{index.constData(), "PatientenInc", false}});
    };
    // Results and both limits of the normal range are text, so SQL compares them as text: '10'
    // sorts before '9'. A numeric comparison needs a cast.
    medical(tblLaborwerte, QStringLiteral("Laborwerte"),
            {{"Testident", T},
             {"Testbezeichnung", T},
             {"Teststatus", T},
             {"Ergebniswert", T},
             {"Ergebnistext", T},
             {"Einheit", T},
             {"Normbereich", T},
             {"Grenzwertindikator", T},
             {"Abnahmedatum", F},
             {"Normalwerttext", T},
             {"NormalwertUntereGrenze", T},
             {"NormalwertObereGrenze", T}});
    medical(tblMedikamente, QStringLiteral("Medikamente"),
            {{"Bezeichnung", T},
             {"Handelsname", T},
             {"Wirkstoff", T},
             {"PZN", T},
             {"Darreichung", T},
             {"Inhalt", T},
             {"Einnahmedauer", T},
             {"Verordnungsdatum", F},
             {"Abgesetztdatum", F},
             {"DerudiKorvantaID", T}});
    medical(tblDiagnosen, QStringLiteral("Diagnosen"),
            {{"Code", T},
             {"Sicherheit", T},
             {"Seitenlokalisation", T},
             {"Datum", F},
             {"DauerDiagnose", I},
             {"DerudiKorvantaID", T},
             {"BSNR", T}});
    medical(tblZiffern, QStringLiteral("Ziffern"),
            {{"Ziffer", T}, {"Datum", F}, {"DerudiKorvantaID", T}, {"BSNR", T}, {"LANR", T}});
}

// A table defined above but left out of this list would be neither created nor completed by
// CheckTables. The pointers lead to members of this object and are valid only as long as it lives.
std::vector<TTable*> TSQLiteAccess::TablesInCheckOrder() {
    return {&tblPatients,   &tblInsurance,      &tblAddress,         &tblKarte,
            &tblPraxen,     &tblInputDocuments, &tblOutputDocuments, &tblUserForms,
            &tblLaborwerte, &tblMedikamente,    &tblDiagnosen,       &tblZiffern};
}

// Has to succeed before CheckTables, which works on the connection opened here. The report names
// the database but not its folder or the password.
bool TSQLiteAccess::OpenDatabase() {
    Report(ptDebug, QStringLiteral("Open SQLite-Database ") + DatabaseName);
    return SQLiteManager.InitialisizeDatabase(DatabaseFileName(), QStringLiteral("SYSDBA"), DatabasePassword);
}

// The result speaks for the lock and the commit alone. A table that cannot be created is reported,
// yet the result stays true, so true is no proof that all twelve tables exist.
bool TSQLiteAccess::CheckTables() {
    TSQLiteTransaction transaction(SQLiteManager);
    if (!transaction.Active()) {
        Report(ptException, QStringLiteral("TSQLiteAccess.OpenTables... ") +
                                QStringLiteral("the database cannot be locked for the check"));
        return false;
    }
    // Another process may have changed the file since it was opened; the lock holds it still now.
    SQLiteManager.ReadTables();
    for (TTable* table : TablesInCheckOrder()) {
        Report(ptInfo, QStringLiteral("Tabelle ") + table->TableName + QStringLiteral(" wird überprüft..."));
        if (SQLiteManager.TableExist(*table))
            SQLiteManager.CheckTableFields(*table);
        else if (!SQLiteManager.CreateTable(*table))
            Report(ptError, QStringLiteral("Tabelle ") + table->TableName +
                                QStringLiteral(" kann nicht erstellt werden!"));
    }
    // The user version is part of the database file and follows the transaction, so the mark has
    // to be set before the commit. If the commit fails, neither the new tables nor the mark
    // remain.
    markTextForm();
    if (!transaction.Commit()) {
        Report(ptException, QStringLiteral("TSQLiteAccess.OpenTables... ") +
                                QStringLiteral("the changes of the check could not be saved"));
        return false;
    }
    return true;
}

int TSQLiteAccess::TextForm() {
    const auto query = SQLiteManager.CreateFDQuery();
    if (!SQLiteManager.Open(query.get(), QStringLiteral("pragma user_version")) || query->Eof())
        return -1;
    return query->Fields(0).AsInteger();
}

void TSQLiteAccess::markTextForm() {
    const int form = TextForm();
    if (form == TextFormUnicode)
        return;
    if (form > TextFormUnicode) {
        // A later version's store: left as it is, never marked back.
        Report(ptWarning, QStringLiteral("TSQLiteAccess.OpenTables... Die Datenbank stammt aus einer "
                                         "neueren Programmversion (Textform ") +
                              QString::number(form) + QLatin1Char(')'));
        return;
    }
    // Rows of the older form are UTF-8 of Windows-1252 text, which the new form reads as it was:
    // nothing to convert. Reading does not depend on the mark, so a failure here stops no start.
    if (form < 0 || !SQLiteManager.ExecSql(QStringLiteral("pragma user_version = ") +
                                           QString::number(TextFormUnicode)))
        Report(ptException, QStringLiteral("TSQLiteAccess.OpenTables... ") +
                                QStringLiteral("the mark of the text form could not be set"));
}

// Does not run CheckTables again; the tables are taken to be as the check at the start left them.
bool TSQLiteAccess::ReOpenDatabase() {
    return SQLiteManager.ReOpenDatabase();
}

bool TSQLiteAccess::CloseDatabase() {
    return SQLiteManager.CloseDatabase();
}

// Runs the query just to count its rows. The query object ends with this method, so a caller that
// wants the rows themselves has to open its own.
bool TSQLiteAccess::OpenSQLStatement(const QString& aSQLStatement, int& RowsAffected,
                                     const TSQLParams& Params) {
    // Set first, so that both failing paths below leave 0 behind instead of the caller's old
    // value.
    RowsAffected = 0;
    const auto query = SQLiteManager.CreateFDQuery();
    if (!SQLiteManager.Open(query.get(), aSQLStatement, Params))
        return false;
    // A negative count means that the rows could not be counted although the query had opened, so
    // the error is fetched and reported here. A count of 0 is a success: the query simply found
    // nothing.
    const int count = query->RecordCount();
    if (count < 0) {
        Report(ptException, QStringLiteral("TSQLiteAccess.OpenSQLStatement... ") + query->LastError());
        return false;
    }
    RowsAffected = count;
    return true;
}

// Unlike OpenSQLStatement this does not reset RowsAffected itself. What it holds after a failure
// is decided by ExecSqlEx, so callers should look at the result first.
bool TSQLiteAccess::ExecuteSQLStatement(const QString& aSQLStatement, int& RowsAffected,
                                        const TSQLParams& Params) {
    return SQLiteManager.ExecSqlEx(aSQLStatement, RowsAffected, Params);
}

} // namespace korvanta
