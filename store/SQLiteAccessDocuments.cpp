/*
 * Keeps received documents, sent documents and patient forms in the SQLite tables InputDocuments,
 * OutputDocuments and UserForms, and turns rows back into forms and view items. Column lists drive
 * the writing: value builders return parameters in the order of a list, and the same list supplies
 * the placeholders or assignments. Reading goes the other way through tables of property and
 * column names. A form lives twice, as a row and as a file named after its KorvantaID, and each
 * file name comes from UserFormFileName, which returns an empty name for an id of the wrong shape.
 * Statements run through the shared SQLiteManager.
 */
#include "SQLiteAccess.h"

#include "Defines.h"
#include "MandantenUtils.h"
#include "SQLiteAccess_p.h"
#include "runtime/Exception.h"
#include "runtime/ProgressManager.h"
#include "stream/TypeInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>
#include <memory>

namespace korvanta {

using detail::Assignments;
using detail::Placeholders;
using detail::ReportAccess;
using detail::StoreNow;

namespace {

// ---- Received and sent documents ----

const QString InputColumns = QStringLiteral(
    "AISID,RemoteAISID,PatientenInc,PatientKorvantaID,PatientDisplayString,SenderBSNR,DocumentKorvantaID,"
    "SenderKorvantaID,SenderDisplayString,ReceiverKorvantaID,DocumentFileName,DocumentFileExtension,"
    "DocumentFileSize,DocumentDateTime,Dokumentenbezeichnung,ArchiveFileName,Received,ImportToAIS,Gesichtet,"
    "WantConfirmation,ConfirmationID,ConfirmedAt,Modified");

// The values of InputColumns; a new row starts neither imported nor seen.
TSQLParams inputValues(const TTransferDocument& document, bool newRow) {
    // The patient and the sender are dereferenced unchecked, so both must be set on the document
    // before it gets here.
    const TTransferPatient& patient = *document.TransferPatient();
    // Values are bound by position: the nth entry here fills the nth name in InputColumns. A
    // column added, removed or moved there needs the same change here, or later values land in the
    // wrong columns.
    return {patient.AISID().toQString(),
            patient.RemoteAISID().toQString(),
            patient.DBInc(),
            patient.KorvantaID().toQString(),
            patient.DisplayString(),
            document.SenderDerudi()->BSNR().toQString(),
            document.DocumentKorvantaID().toQString(),
            document.KorvantaSenderID().toQString(),
            document.SenderDisplayString().toQString(),
            document.KorvantaReceiverID().toQString(),
            document.DocumentFileName().toQString(),
            document.DocumentFileExtension().toQString(),
            document.DocumentFileSize(),
            document.DocumentDateTime(),
            document.DokumentenBezeichnung().toQString(),
            document.ArchiveFileName().toQString(),
            document.Received(),
            newRow ? 0 : int(document.ImportToAIS()),
            newRow ? 0 : int(document.Gesichtet()),
            int(document.WantConfirmation()),
            document.ConfirmationID().toQString(),
            document.ConfirmedAt(),
            StoreNow()};
}

// Names and order must match outputValues one for one, because the insert binds by position. Flags
// is read by the sent view but not written from here.
const QString OutputColumns = QStringLiteral(
    "AISID,PatientenInc,PatientKorvantaID,PatientDisplayString,MandantenKorvantaID,BSNR,ReceiverKorvantaID,"
    "ReceiverDisplayString,DocumentKorvantaID,DocumentFileName,DocumentFileExtension,DocumentFileSize,"
    "DocumentDateTime,ArchiveFileName,Dokumentenbezeichnung,KorvantaFormID,Sended,WantConfirmation,"
    "ConfirmationID,ConfirmedAt,UserColor,Modified");

// Builds the parameters for an insert into OutputDocuments. Patient, sender and receiver are all
// dereferenced, so a document needs all three before it can be recorded as sent.
TSQLParams outputValues(const TTransferDocument& document) {
    const TTransferPatient& patient = *document.TransferPatient();
    // Taken once so that Sended and Modified of a new row hold exactly the same moment; two calls
    // could differ. Sended is thus the time of recording, not a value taken from the document.
    const double now = StoreNow();
    return {patient.AISID().toQString(),
            patient.DBInc(),
            patient.KorvantaID().toQString(),
            patient.DisplayString(),
            document.SenderDerudi()->KorvantaID().toQString(),
            document.SenderDerudi()->BSNR().toQString(),
            document.ReceiverDerudi()->KorvantaID().toQString(),
            document.ReceiverDerudi()->DerudiName().toQString(),
            document.DocumentKorvantaID().toQString(),
            document.DocumentFileName().toQString(),
            document.DocumentFileExtension().toQString(),
            document.DocumentFileSize(),
            document.DocumentDateTime(),
            document.ArchiveFileName().toQString(),
            document.DokumentenBezeichnung().toQString(),
            document.KorvantaFormID().toQString(),
            now,
            int(document.WantConfirmation()),
            document.ConfirmationID().toQString(),
            document.ConfirmedAt(),
            0,
            now};
}

// ---- Forms ----

// The columns that insert and update both write, and the form properties they come from
// (BlobName is the file's name; the rest are the form's properties of the column's name, FormName
// its Name).
const QString FormColumns = QStringLiteral(
    "PatientID,FormID,Version,KorvantaID,InheritedID,CreatorID,FormName,BlobName,ImageIndex,HerstellerID,"
    "OwnerID,OwnerBSNR,OwnerLANR,ReceivedFromID,KorvantaFormIDFromSender,GroupID,TvSortIndex,UserColor,"
    "Modified");

// A property the form does not have gives an invalid QVariant and so an empty text. For KorvantaID
// that means a form without the property fails the id check just like one with an empty id.
QString formText(const QObject* form, const char* property) {
    return form->property(property).toString();
}

// Gives the name without a folder, which is also what the BlobName column stores. The id is used
// unchecked here; UserFormFileName does the checking before the name becomes part of a path.
QString formFileBaseName(const QString& KorvantaID) {
    return KorvantaID + QStringLiteral("UserForm.mfm");
}

// Walks FormColumns itself, so the order of the values cannot drift from the order of the columns.
// A new column needs no change here as long as the form has a property of the same name; otherwise
// it needs its own branch, as FormName has.
TSQLParams formValues(const QObject* form) {
    TSQLParams values;
    for (const QString& column : FormColumns.split(QLatin1Char(','))) {
        if (column == QLatin1String("FormName"))
            values.append(formText(form, "Name"));
        else if (column == QLatin1String("BlobName"))
            values.append(formFileBaseName(formText(form, "KorvantaID")));
        else if (column == QLatin1String("Modified"))
            values.append(StoreNow());
        else
            values.append(form->property(column.toLatin1().constData()));
    }
    return values;
}

// Sets a property through its setter from a field, read as the property's type (NULL as 0 or
// empty text); nothing for a property the object does not have.
void setPropertyFromField(QObject* form, const char* property, const TSQLiteField& field) {
    // Inherited properties are found as well. Looking the name up first matters because
    // QObject::setProperty would attach an undeclared name as a dynamic property, while here the
    // object stays unchanged.
    const int index = form->metaObject()->indexOfProperty(property);
    if (index < 0)
        return;
    const QMetaProperty meta = form->metaObject()->property(index);
    // The declared type of the property, not the type of the column, decides how the field is
    // read. A stored 3 arrives as the number 3 in an int property, as true in a bool and as the
    // text "3" in a QString.
    switch (meta.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Bool:
        meta.write(form, field.AsInteger());
        break;
    case QMetaType::Double:
        meta.write(form, field.AsFloat());
        break;
    default:
        meta.write(form, field.AsString());
        break;
    }
}

// Refuses a form whose network id could name a file outside the forms folder.
bool checkFormID(const char* method, const QObject* form) {
    // Tests the shape of the id only, not whether a row or file exists for it. The method name is
    // passed in so that the report names the public method that was called.
    if (IsKorvantaIDForm(formText(form, "KorvantaID")))
        return true;
    ReportAccess(ptError, method, QStringLiteral("Formular besitzt keine gültige Korvanta-ID!"));
    return false;
}

// Writes the file belonging to the form's current KorvantaID. A refused id and a failed write give
// the same report and the same false, so callers need not report again.
bool saveFormFile(const char* method, TStreamableCollectionItem* form) {
    const QString fileName = UserFormFileName(formText(form, "KorvantaID"));
    if (!fileName.isEmpty() && form->SaveToFile(fileName))
        return true;
    ReportAccess(ptError, method, QStringLiteral("Formular kann nicht gespeichert werden!"));
    return false;
}

// Loads the form from the file of its KorvantaID; false when the id is refused or the load fails.
bool loadFormFile(TStreamableCollectionItem* form) {
    // The form must already carry its KorvantaID, since the file name is derived from it. Nothing
    // is reported here: one caller reports the failure itself, the other goes on to the next row.
    const QString fileName = UserFormFileName(formText(form, "KorvantaID"));
    return !fileName.isEmpty() && form->LoadFromFile(fileName);
}

// Progress of a fill: started with the row count, moved before every tenth row, stopped on every
// way out.
class FillProgress {
public:
    // The row count is fixed at the start and sent again as the upper bound with each later step.
    explicit FillProgress(int rows) : m_rows(rows) { ProgressManager().Run(nullptr, 1, rows, QString()); }
    ~FillProgress() { ProgressManager().Stop(nullptr); }
    FillProgress(const FillProgress&) = delete;
    FillProgress& operator=(const FillProgress&) = delete;
    void BeforeRow(int number) {
        // Numbers count from 1, so a fill of 25 rows moves the display at rows 10 and 20 and then
        // ends through the destructor.
        if (number % 10 == 0)
            ProgressManager().Change(nullptr, 1, m_rows, number, QString());
    }

private:
    int m_rows;
};

using TPropertyColumns = std::initializer_list<std::pair<const char*, const char*>>;

// Pairs are applied in the order of the table. A pair whose property the object lacks is skipped,
// so a misspelled property name shows up only as a value that stays unset.
void setPropertiesFromRow(QObject* object, const TSQLiteQuery& query, TPropertyColumns columns) {
    for (const auto& [property, column] : columns)
        setPropertyFromField(object, property, query.FieldByName(QLatin1String(column)));
}

// Each pair is property first, column second, and the two often differ: BSNR is filled from
// SenderBSNR. The backing array of an initializer_list declared at namespace scope lives as long
// as the list, so passing the list by value copies no pairs.
const TPropertyColumns ReceivedViewColumns = {{"DBInc", "Inc"},
                                              {"AISID", "AISID"},
                                              {"RemoteAISID", "RemoteAISID"},
                                              {"PatientDisplayString", "PatientDisplayString"},
                                              {"BSNR", "SenderBSNR"},
                                              {"DokumentenBezeichnung", "Dokumentenbezeichnung"},
                                              {"KorvantaDocumentID", "DocumentKorvantaID"},
                                              {"KorvantaSenderID", "SenderKorvantaID"},
                                              {"SenderString", "SenderDisplayString"},
                                              {"KorvantaReceiverID", "ReceiverKorvantaID"},
                                              {"KorvantaPatientenID", "PatientKorvantaID"},
                                              {"DocumentFileName", "DocumentFileName"},
                                              {"DocumentFileSize", "DocumentFileSize"},
                                              {"DocumentDateTime", "DocumentDateTime"},
                                              {"ArchiveFileName", "ArchiveFileName"},
                                              {"Received", "Received"},
                                              {"Gesichtet", "Gesichtet"},
                                              {"WantConfirmation", "WantConfirmation"},
                                              {"ConfirmedAt", "ConfirmedAt"},
                                              {"UserColor", "UserColor"},
                                              {"Modified", "Modified"}};

// Here the sender is the own practice side, so KorvantaSenderID comes from MandantenKorvantaID and
// BSNR from the column of that name, unlike in the received view. SenderString has no column and
// is set by the caller.
const TPropertyColumns SentViewColumns = {{"DBInc", "Inc"},
                                          {"AISID", "AISID"},
                                          {"PatientenInc", "PatientenInc"},
                                          {"KorvantaPatientenID", "PatientKorvantaID"},
                                          {"PatientDisplayString", "PatientDisplayString"},
                                          {"KorvantaSenderID", "MandantenKorvantaID"},
                                          {"BSNR", "BSNR"},
                                          {"KorvantaReceiverID", "ReceiverKorvantaID"},
                                          {"ReceiverString", "ReceiverDisplayString"},
                                          {"KorvantaDocumentID", "DocumentKorvantaID"},
                                          {"DocumentFileName", "DocumentFileName"},
                                          {"DocumentFileExtension", "DocumentFileExtension"},
                                          {"DocumentFileSize", "DocumentFileSize"},
                                          {"DocumentDateTime", "DocumentDateTime"},
                                          {"DokumentenBezeichnung", "Dokumentenbezeichnung"},
                                          {"ArchiveFileName", "ArchiveFileName"},
                                          {"KorvantaFormID", "KorvantaFormID"},
                                          {"Flags", "Flags"},
                                          {"Sended", "Sended"},
                                          {"WantConfirmation", "WantConfirmation"},
                                          {"ConfirmedAt", "ConfirmedAt"},
                                          {"UserColor", "UserColor"},
                                          {"Modified", "Modified"}};

// The form's properties from its row, in this order. GroupID is not read: the form keeps the group
// of its file.
const TPropertyColumns FormRowColumns = {{"DBInc", "Inc"},
                                         {"PatientInc", "PatientenInc"},
                                         {"PatientID", "PatientID"},
                                         {"Created", "Created"},
                                         {"FormID", "FormID"},
                                         {"Version", "Version"},
                                         {"KorvantaID", "KorvantaID"},
                                         {"InheritedID", "InheritedID"},
                                         {"CreatorID", "CreatorID"},
                                         {"Name", "FormName"},
                                         {"ImageIndex", "ImageIndex"},
                                         {"HerstellerID", "HerstellerID"},
                                         {"OwnerID", "OwnerID"},
                                         {"OwnerBSNR", "OwnerBSNR"},
                                         {"OwnerLANR", "OwnerLANR"},
                                         {"ReceivedFromID", "ReceivedFromID"},
                                         {"KorvantaFormIDFromSender", "KorvantaFormIDFromSender"},
                                         {"TvSortIndex", "TvSortIndex"},
                                         {"UserColor", "UserColor"},
                                         {"Modified", "Modified"}};

// One view: the rows of the statement, each made a view row by Fill.
void fillView(TSQLiteManager& manager, const char* method, TViewDocumentItems* items, const QString& sql,
              const std::function<void(TViewDocumentItem&, const TSQLiteQuery&)>& Fill) {
    if (!items)
        return;
    // Cleared before the query runs, so a failed query leaves an empty view and not the rows of an
    // earlier fill.
    items->Clear();
    try {
        const auto query = manager.CreateFDQuery();
        if (!manager.Open(query.get(), sql))
            return;
        // Declared inside the try block, so an exception in the loop stops the progress display
        // before the handler reports the error.
        FillProgress progress(query->RecordCount());
        int number = 0;
        // The item is added before its fields are read. If reading throws, the rows filled so far
        // stay in the view along with the one being filled.
        for (; !query->Eof(); query->Next()) {
            progress.BeforeRow(++number);
            Fill(*items->Add(), *query);
        }
        // A row that fails to read ends the walk like the last one: only its error tells.
        if (!query->LastError().isEmpty())
            throw EDatabaseError(query->LastError());
    } catch (const std::exception& e) {
        ReportAccess(ptException, method, ExceptionMessage(e));
    }
}

void fillReceived(TSQLiteManager& manager, const char* method, TViewDocumentItems* items,
                  const QString& where, const char* state) {
    // The condition is appended to the statement as text, so it has to be a fixed fragment such as
    // "ImportToAIS = 0" and must not contain outside values.
    fillView(manager, method, items, QStringLiteral("Select * from InputDocuments where ") + where,
             [state](TViewDocumentItem& item, const TSQLiteQuery& query) {
                 // The row comes first because the receiver's display text below is looked up from
                 // the KorvantaReceiverID of the item.
                 setPropertiesFromRow(&item, query, ReceivedViewColumns);
                 item.SetDocumentState(state);
                 item.SetReceiverString(Mandanten().DisplayMandantOfKorvantaID(item.KorvantaReceiverID()));
             });
}

} // namespace

// Accepts exactly two shapes: 32 hex digits, or a GUID of 38 characters with braces and dashes.
// Empty text, a dashed id without braces and anything with a slash, backslash or dot fail, which
// is what allows the id to be used in a file name.
bool IsKorvantaIDForm(const QString& Text) {
    // Built on the first call and kept for later ones. The \z matters: a $ would also match before
    // a final line break and let an id ending in one through.
    static const QRegularExpression form(
        QStringLiteral("\\A(?:[0-9A-Fa-f]{32}|\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                       "[0-9A-Fa-f]{12}\\})\\z"));
    return form.match(Text).hasMatch();
}

QString UserFormFileName(const QString& KorvantaID) {
    // The empty result is the refusal. Callers have to test for it before they touch the file
    // system.
    if (!IsKorvantaIDForm(KorvantaID))
        return QString();
    // Works on a copy, so the configured folder stays as it is. Trailing slashes are cut first:
    // "data/forms//" becomes "data/forms", and the result is "data/forms/" plus the base name with
    // exactly one slash between.
    QString folder = UserFormsFolder;
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QLatin1Char('/') + formFileBaseName(KorvantaID);
}

// ---- Received documents ----

bool TSQLiteAccess::AddInputDocument(TTransferDocument* TransferDocument) {
    if (!TransferDocument)
        return false;
    if (TransferDocument->DocumentKorvantaID().isEmpty())
        ReportAccess(ptError, "AddInputDocument", QStringLiteral("Dokument besitzt keine Korvanta-ID!"));

    // Lookup and write under one lock, so that two programs recording the same document make one row.
    TSQLiteTransaction transaction(SQLiteManager);
    // Stays 0 when no row is found, and 0 selects the insert below. Real keys are taken to be
    // greater than 0.
    int existing = 0;
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        if (SQLiteManager.Open(query.get(),
                               QStringLiteral("Select Inc from InputDocuments where DocumentKorvantaID = ?"),
                               {TransferDocument->DocumentKorvantaID().toQString()}) &&
            !query->Eof())
            existing = query->Fields(0).AsInteger();
    } catch (const std::exception& e) {
        ReportAccess(ptException, "AddInputDocument", ExceptionMessage(e));
    }

    bool result;
    if (existing > 0) {
        ProtocolManager().SendToMainThread(
            ptWarning, QStringLiteral("Dokument existiert bereits und wird überschrieben..."));
        // The document takes over the key of the row found, so later calls that go by DBInc reach
        // that row.
        TransferDocument->SetDBInc(existing);
        // With newRow false the import and seen marks come from the document and replace those
        // stored. Columns outside InputColumns, such as UserColor, keep their stored value.
        TSQLParams params = inputValues(*TransferDocument, false);
        // The key goes last because the question mark of the where clause follows all the
        // assignments.
        params.append(existing);
        result = SQLiteManager.ExecSql(QStringLiteral("Update InputDocuments set ") +
                                           Assignments(InputColumns) + QStringLiteral(" where Inc = ?"),
                                       params);
    } else {
        ProtocolManager().SendToMainThread(ptDebug,
                                           QStringLiteral("Dokument wird in Datenbank neu angelegt..."));
        result = SQLiteManager.ExecSql(QStringLiteral("Insert into InputDocuments (") + InputColumns +
                                           QStringLiteral(") Values (") + Placeholders(InputColumns) +
                                           QStringLiteral(")"),
                                       inputValues(*TransferDocument, true));
        if (result)
            TransferDocument->SetDBInc(SQLiteManager.GetLastAutoInc(tblInputDocuments));
    }
    // Without an active transaction the result of the write itself stands. With one, success is
    // reported only once the commit has gone through.
    if (result && transaction.Active())
        result = transaction.Commit();
    return result;
}

// Rewrites all InputColumns of the row whose key is the document's DBInc, so the document must
// have been given that key before, for example by AddInputDocument. Import and seen marks are
// written as the document holds them.
bool TSQLiteAccess::UpdateInputDocument(const TTransferDocument* TransferDocument) {
    if (!TransferDocument)
        return false;
    TSQLParams params = inputValues(*TransferDocument, false);
    params.append(TransferDocument->DBInc());
    return SQLiteManager.ExecSql(QStringLiteral("Update InputDocuments set ") + Assignments(InputColumns) +
                                     QStringLiteral(" where Inc = ?"),
                                 params);
}

// Sets the import mark that decides between the open and the imported view: 0 puts the document in
// the first, 1 in the second.
bool TSQLiteAccess::UpdateInputDocumentImportState(const QString& AISID, const QString& KorvantaDocumentID,
                                                   bool aImportState, double /*aImportDate*/) {
    if (KorvantaDocumentID.isEmpty())
        return false;
    int rows = 0;
    bool result;
    // An empty AISID means the caller has none to give. The second statement then leaves the
    // column out, so a stored AISID is not overwritten with empty text.
    if (!AISID.isEmpty())
        result =
            SQLiteManager.ExecSqlEx(QStringLiteral("Update InputDocuments set AISID = ?, ImportToAIS = ?, "
                                                   "Modified = ? where DocumentKorvantaID = ?"),
                                    rows, {AISID, int(aImportState), StoreNow(), KorvantaDocumentID});
    else
        result = SQLiteManager.ExecSqlEx(
            QStringLiteral(
                "Update InputDocuments set ImportToAIS = ?, Modified = ? where DocumentKorvantaID = ?"),
            rows, {int(aImportState), StoreNow(), KorvantaDocumentID});
    // A statement that runs but finds no document with this id also counts as failure, which is
    // why the row count is checked and not just the result.
    if (rows == 0) {
        ReportAccess(ptError, "UpdateInputDocumentImportState",
                     QStringLiteral("Importstatus konnte nicht gesetzt werden!"));
        return false;
    }
    return result;
}

// The flag is stored as 0 or 1, and FillGesichteteDokumente selects on exactly 1.
bool TSQLiteAccess::UpdateInputDocumentGesichtet(int aDBInc, bool Gesichtet) {
    return SQLiteManager.ExecSql(
        QStringLiteral("Update InputDocuments set Gesichtet = ?, Modified = ? where Inc = ?"),
        {int(Gesichtet), StoreNow(), aDBInc});
}

// Finds the document by its network id, not by Inc, so the caller needs no database key.
bool TSQLiteAccess::UpdateInputDocumentConfirmedAt(const QString& KorvantaDocumentID, double ConfirmedAt) {
    return SQLiteManager.ExecSql(
        QStringLiteral(
            "Update InputDocuments set ConfirmedAt = ?, Modified = ? where DocumentKorvantaID = ?"),
        {ConfirmedAt, StoreNow(), KorvantaDocumentID});
}

// Removes the row only; the file named in its ArchiveFileName is not touched here.
bool TSQLiteAccess::DeleteInputDocument(int aInc) {
    return SQLiteManager.ExecSql(QStringLiteral("Delete from InputDocuments where Inc = ?"), {aInc});
}

// ---- Sent documents ----

bool TSQLiteAccess::AddOutputDocument(TTransferDocument* TransferDocument) {
    if (!TransferDocument)
        return false;
    // Inserts without looking for an earlier row, unlike AddInputDocument. A document handed in
    // twice is therefore not merged into its first row.
    const bool result = SQLiteManager.ExecSql(QStringLiteral("Insert into OutputDocuments (") +
                                                  OutputColumns + QStringLiteral(") Values (") +
                                                  Placeholders(OutputColumns) + QStringLiteral(")"),
                                              outputValues(*TransferDocument));
    if (result)
        TransferDocument->SetDBInc(SQLiteManager.GetLastAutoInc(tblOutputDocuments));
    return result;
}

// The row is found by the ConfirmationID stored when the document was sent. An empty id is turned
// away first, because it would match every sent document stored with an empty ConfirmationID.
bool TSQLiteAccess::UpdateOutputDocumentConfirmedAt(const QString& ConfirmationID, double ConfirmedAt) {
    if (ConfirmationID.isEmpty())
        return false;
    int rows = 0;
    const bool result = SQLiteManager.ExecSqlEx(
        QStringLiteral("Update OutputDocuments set ConfirmedAt = ?, Modified = ? where ConfirmationID = ?"),
        rows, {ConfirmedAt, StoreNow(), ConfirmationID});
    // One confirmation should belong to one sent document, so 0 or 2 rows are logged with their
    // count. The return value still tells only whether the statement ran.
    if (rows != 1)
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("TSQLiteAccess.UpdateOutputDocumentConfirmedAt...RowsAffected = ") +
                         QString::number(rows));
    return result;
}

bool TSQLiteAccess::DeleteOutputDocument(int aInc) {
    return SQLiteManager.ExecSql(QStringLiteral("Delete from OutputDocuments where Inc = ?"), {aInc});
}

// ---- Forms of a patient ----

bool TSQLiteAccess::AddUserForm(int PatientInc, TStreamableCollectionItem* KorvantaForm) {
    // The id is checked before the transaction begins, so a refused form causes neither a lock nor
    // a row.
    if (PatientInc <= 0 || !KorvantaForm || !checkFormID("AddUserForm", KorvantaForm))
        return false;
    // One row per form id, looked up and written under one lock: a second program storing the
    // same form (a client and a service on one data tree) takes the stored row and leaves its file,
    // which the first may have opened and changed since.
    TSQLiteTransaction transaction(SQLiteManager);
    int stored = 0;
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        // A failed lookup ends the call. Going on would treat the form as new and could make a
        // second row for the same id.
        if (!SQLiteManager.Open(query.get(), QStringLiteral("Select Inc from UserForms where KorvantaID = ?"),
                                {formText(KorvantaForm, "KorvantaID")}))
            return false;
        if (!query->Eof())
            stored = query->Fields(0).AsInteger();
    } catch (const std::exception& e) {
        ReportAccess(ptException, "AddUserForm", ExceptionMessage(e));
        return false;
    }
    // The stored row is left as it is, including its patient; only its key is passed to the form.
    // Nothing has been written to the database on this path, so leaving without a commit loses
    // nothing.
    if (stored > 0) {
        ProtocolManager().SendToMainThread(
            ptInfoDetail, QStringLiteral("Formular ist bereits gespeichert und wird übernommen..."));
        KorvantaForm->setProperty("DBInc", stored);
        // The file is written only when it is missing, which restores a form whose row survived
        // without its file.
        return QFileInfo::exists(UserFormFileName(formText(KorvantaForm, "KorvantaID"))) ||
               saveFormFile("AddUserForm", KorvantaForm);
    }
    // PatientenInc and Created belong to the insert alone and stand before FormColumns in both the
    // statement and the parameters. The two extra question marks come at the end of the
    // placeholder text, which changes nothing because binding goes by position.
    TSQLParams params = {PatientInc, StoreNow()};
    params.append(formValues(KorvantaForm));
    const bool inserted = SQLiteManager.ExecSql(
        QStringLiteral("Insert into UserForms (PatientenInc,Created,") + FormColumns +
            QStringLiteral(") Values (") + Placeholders(FormColumns) + QStringLiteral(",?,?)"),
        params);
    if (!inserted)
        return false;
    const int inc = SQLiteManager.GetLastAutoInc(tblUserForms);
    // A row whose file could not be written is taken back with the transaction.
    if (!saveFormFile("AddUserForm", KorvantaForm) || (transaction.Active() && !transaction.Commit()))
        return false;
    // Set only after file and commit have both succeeded, so a form whose add failed does not
    // carry the key of a row that was taken back.
    KorvantaForm->setProperty("DBInc", inc);
    return true;
}

// Leaves PatientenInc and Created alone, since FormColumns does not contain them. With
// WithSaveToFile false only the row changes and the file keeps its earlier content.
bool TSQLiteAccess::UpdateUserForm(int DBInc, TStreamableCollectionItem* KorvantaForm, bool WithSaveToFile) {
    if (DBInc <= 0 || !KorvantaForm || !checkFormID("UpdateUserForm", KorvantaForm))
        return false;
    TSQLParams params = formValues(KorvantaForm);
    params.append(DBInc);
    const bool updated = SQLiteManager.ExecSql(
        QStringLiteral("Update UserForms set ") + Assignments(FormColumns) + QStringLiteral(" where Inc = ?"),
        params);
    // True means that the row was updated and, where asked for, the file was written. A false does
    // not tell which of the two failed, but a failed save has been reported by then.
    const bool saved = !WithSaveToFile || saveFormFile("UpdateUserForm", KorvantaForm);
    return updated && saved;
}

// Records the confirmation time in the form's file, not in its row: the transfers are part of the
// streamed form. FormID may match several rows, so their files are searched in turn until one
// holds a transfer with this ConfirmationID. False without a report can simply mean that none did.
bool TSQLiteAccess::UpdateUserFormConfirmation(const QString& FormID, const QString& ConfirmationID) {
    if (FormID.isEmpty() || ConfirmationID.isEmpty())
        return false;
    // Without a registered form class the collection could not create the item the files are
    // loaded into.
    if (!KorvantaFormClass.Create) {
        ReportAccess(ptException, "UpdateUserFormConfirmation",
                     QStringLiteral("Keine Formularklasse gesetzt!"));
        return false;
    }
    // One temporary item serves for all rows. It belongs to this local collection, so the caller's
    // own form objects are not changed by the confirmation.
    TStreamableCollection scratch(KorvantaFormClass);
    TStreamableCollectionItem* form = scratch.Add();
    bool result = false;
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(
                query.get(), QStringLiteral("Select KorvantaID from UserForms where FormID = ?"), {FormID}))
            return false;
        for (; !result && !query->Eof(); query->Next()) {
            setPropertyFromField(form, "KorvantaID", query->Fields(0));
            // An unreadable file does not end the search, as another row with the same FormID may
            // still hold the transfer.
            if (!loadFormFile(form))
                continue;
            // The transfers are reached by property name, so this code does not need the concrete
            // form class. A missing property or one of another type gives null, and the loop below
            // is then skipped.
            const TPropInfo* info = FindPropInfo(form->metaObject(), u"KorvantaFormTransfers");
            const auto* transfers =
                info ? qobject_cast<TSortableCollection*>(GetObjectProp(form, *info)) : nullptr;
            for (int i = 0; transfers && i < transfers->Count(); ++i) {
                TStreamableCollectionItem* transfer = transfers->Items(i);
                if (transfer->property("ConfirmationID").toString() != ConfirmationID)
                    continue;
                transfer->setProperty("ConfirmedAt", StoreNow());
                // A confirmation that did not reach the file is not recorded: say so, and stop.
                if (!saveFormFile("UpdateUserFormConfirmation", form))
                    return false;
                // Ends both loops: the break leaves the transfers, and the condition of the outer
                // loop stops the rows. Only the first match is confirmed.
                result = true;
                break;
            }
        }
    } catch (const std::exception& e) {
        ReportAccess(ptException, "UpdateUserFormConfirmation", ExceptionMessage(e));
    }
    return result;
}

// Rebuilds each form from two sources, first its file and then its row. The result is true even if
// single files could not be loaded; those are reported one by one and their forms stay in the list
// with the values of the row.
bool TSQLiteAccess::ReadUserForms(int PatientInc, TStreamableCollection* KorvantaForms) {
    if (!KorvantaForms || PatientInc <= 0)
        return false;
    // Cleared before the query, so after a failed one the list is empty. After an exception it
    // holds the forms read up to that point.
    KorvantaForms->Clear();
    const auto query = SQLiteManager.CreateFDQuery();
    const QString sql = QStringLiteral("Select * from UserForms where PatientenInc = ?");
    if (!SQLiteManager.Open(query.get(), sql, {PatientInc}))
        return false;
    const int rows = query->RecordCount();
    FillProgress progress(rows);
    try {
        int number = 0;
        for (; !query->Eof(); query->Next()) {
            progress.BeforeRow(++number);
            TStreamableCollectionItem* form = KorvantaForms->Add();
            // Has to come before loading, because the file name is built from this property.
            setPropertyFromField(form, "KorvantaID", query->FieldByName(QStringLiteral("KorvantaID")));
            if (!loadFormFile(form))
                ReportAccess(ptError, "ReadUserForms",
                             QStringLiteral("Formular ") + formFileBaseName(formText(form, "KorvantaID")) +
                                 QStringLiteral(" kann nicht geladen werden!"));
            // Applied after the file so that the row wins where both hold a value, for instance
            // for UserColor. In the other order the loaded file could replace newer values from
            // the database.
            setPropertiesFromRow(form, *query, FormRowColumns);
        }
    } catch (const std::exception& e) {
        ReportAccess(ptException, "ReadUserForms", ExceptionMessage(e));
        return false;
    }
    return true;
}

// Removes the row by key and the file by the form's KorvantaID; the caller must see to it that
// both mean the same form. A null form removes the row alone. The result speaks for the row, while
// a file that cannot be removed is only reported.
bool TSQLiteAccess::DeleteUserForm(int aInc, const TStreamableCollectionItem* KorvantaForm) {
    const bool result = SQLiteManager.ExecSql(QStringLiteral("Delete from UserForms where Inc = ?"), {aInc});
    if (KorvantaForm)
        DeleteUserFormFile(formText(KorvantaForm, "KorvantaID"));
    return result;
}

// ---- Document views ----

void TSQLiteAccess::FillImportierteDokumente(TViewDocumentItems* ViewDocumentItems) {
    // Any value above 0 counts as imported, so the same document does not also appear among the
    // open ones, which need exactly 0.
    fillReceived(SQLiteManager, "FillImportierteDokumente", ViewDocumentItems,
                 QStringLiteral("ImportToAIS > 0"), "received");
}

// New rows start with ImportToAIS 0 and so show up here until UpdateInputDocumentImportState marks
// them as imported.
void TSQLiteAccess::FillOffeneDokumente(TViewDocumentItems* ViewDocumentItems) {
    fillReceived(SQLiteManager, "FillOffeneDokumente", ViewDocumentItems, QStringLiteral("ImportToAIS = 0"),
                 "receive");
}

// Goes by the seen mark alone, regardless of import. A document with Gesichtet 1 and ImportToAIS 0
// is listed both here and among the open ones.
void TSQLiteAccess::FillGesichteteDokumente(TViewDocumentItems* ViewDocumentItems) {
    fillReceived(SQLiteManager, "FillGesichteteDokumente", ViewDocumentItems, QStringLiteral("Gesichtet = 1"),
                 "receive");
}

// Lists all sent documents without a condition, in whatever order the database returns them.
void TSQLiteAccess::FillVersendeteDokumente(TViewDocumentItems* ViewDocumentItems) {
    fillView(SQLiteManager, "FillVersendeteDokumente", ViewDocumentItems,
             QStringLiteral("Select * from OutputDocuments"),
             [](TViewDocumentItem& item, const TSQLiteQuery& query) {
                 // Must run before the sender text is set, which is looked up by the BSNR of the
                 // item.
                 setPropertiesFromRow(&item, query, SentViewColumns);
                 item.SetSenderString(Mandanten().DisplayMandantOfBSNR(item.BSNR()));
                 item.SetDocumentState("sended");
             });
}

// Returns true only if a file was really removed. A refused id, a file that does not exist and a
// failed removal all end in the same report and false.
bool TSQLiteAccess::DeleteUserFormFile(const QString& KorvantaID) {
    const QString fileName = UserFormFileName(KorvantaID);
    if (!fileName.isEmpty() && QFile::remove(fileName))
        return true;
    ProtocolManager().SendToMainThread(ptError, QStringLiteral("Formular-Blob kann nicht gelöscht werden!"));
    return false;
}

} // namespace korvanta
