// The four tables of medical values: each row is one item of its transfer class, written and read
// by the item's published properties.
#include "SQLiteAccess.h"

#include "TransferMedical.h"

namespace korvanta {

namespace {

// The caller's list receives the patient's rows in ascending DBInc, the order in which they were
// inserted as long as keys grow. A template is used so that ReadCollection gets the concrete list
// class. The table name is joined into the text because SQLite cannot bind an identifier, while
// the patient key is bound as a parameter.
template <class List> bool fill(TSQLiteManager& manager, const TTable& table, List* list, int patientenInc) {
    if (!list)
        return false;
    return manager.ReadCollection(
        QStringLiteral("Select * from ") + table.TableName + QStringLiteral(" where PatientenInc = ? order by DBInc"),
        *list, {}, {patientenInc});
}

// The item is taken through its base class, so one body serves the four value classes; the
// statement is built from the properties of the object passed in.
bool saveNew(TSQLiteManager& manager, const TTable& table, TDBCollectionItem* item) {
    if (!item)
        return false;
    const TSQLCommand insert = manager.InsertIntoStatementOverRTTI(item, table, false);
    if (!manager.ExecSql(insert))
        return false;
    // The new key is read from the same manager directly after the insert; another insert into
    // this table in between would give the item a foreign key. A failed insert leaves the item's
    // DBInc as it was.
    item->SetDBInc(manager.GetLastAutoInc(table));
    return true;
}

// The row is addressed by the DBInc the item carries, so the item must have been read by fill or
// stored by saveNew before.
bool update(TSQLiteManager& manager, const TTable& table, const TDBCollectionItem* item) {
    if (!item)
        return false;
    return manager.ExecSql(
        manager.UpdateStatementOverRTTI(item, table, QStringLiteral("where DBInc = ?"), {item->DBInc()}));
}

// Works from the key alone and touches neither a list nor an item, so an object the caller still
// holds keeps its DBInc after the row is gone.
bool remove(TSQLiteManager& manager, const TTable& table, int inc) {
    return manager.ExecSql(QStringLiteral("Delete from ") + table.TableName + QStringLiteral(" where DBInc = ?"),
                           {inc});
}

} // namespace

// This and the following methods differ only in the table and class they pair; a mismatched pair
// would still compile for saving and updating, since those helpers accept the base class.
bool TSQLiteAccess::FillLaborwerte(TTransferLaborwerte* Laborwerte, int PatientenInc) {
    return fill(SQLiteManager, tblLaborwerte, Laborwerte, PatientenInc);
}

bool TSQLiteAccess::SaveNewLaborwert(TTransferLaborwert* aLaborwert) {
    return saveNew(SQLiteManager, tblLaborwerte, aLaborwert);
}

bool TSQLiteAccess::UpdateLaborwert(const TTransferLaborwert* aLaborwert) {
    return update(SQLiteManager, tblLaborwerte, aLaborwert);
}

bool TSQLiteAccess::DeleteLaborwert(int aInc) {
    return remove(SQLiteManager, tblLaborwerte, aInc);
}

bool TSQLiteAccess::FillMedikamente(TTransferMedikamente* Medikamente, int PatientenInc) {
    return fill(SQLiteManager, tblMedikamente, Medikamente, PatientenInc);
}

bool TSQLiteAccess::SaveNewMedikament(TTransferMedikament* aMedikament) {
    return saveNew(SQLiteManager, tblMedikamente, aMedikament);
}

bool TSQLiteAccess::UpdateMedikament(const TTransferMedikament* aMedikament) {
    return update(SQLiteManager, tblMedikamente, aMedikament);
}

bool TSQLiteAccess::DeleteMedikament(int aInc) {
    return remove(SQLiteManager, tblMedikamente, aInc);
}

bool TSQLiteAccess::FillDiagnosen(TTransferDiagnosen* Diagnosen, int PatientenInc) {
    return fill(SQLiteManager, tblDiagnosen, Diagnosen, PatientenInc);
}

bool TSQLiteAccess::SaveNewDiagnose(TTransferDiagnose* aDiagnose) {
    return saveNew(SQLiteManager, tblDiagnosen, aDiagnose);
}

bool TSQLiteAccess::UpdateDiagnose(const TTransferDiagnose* aDiagnose) {
    return update(SQLiteManager, tblDiagnosen, aDiagnose);
}

bool TSQLiteAccess::DeleteDiagnose(int aInc) {
    return remove(SQLiteManager, tblDiagnosen, aInc);
}

bool TSQLiteAccess::FillZiffern(TTransferZiffern* Ziffern, int PatientenInc) {
    return fill(SQLiteManager, tblZiffern, Ziffern, PatientenInc);
}

bool TSQLiteAccess::SaveNewZiffer(TTransferZiffer* aZiffer) {
    return saveNew(SQLiteManager, tblZiffern, aZiffer);
}

bool TSQLiteAccess::UpdateZiffer(const TTransferZiffer* aZiffer) {
    return update(SQLiteManager, tblZiffern, aZiffer);
}

bool TSQLiteAccess::DeleteZiffer(int aInc) {
    return remove(SQLiteManager, tblZiffern, aInc);
}

} // namespace korvanta
