/*
 * Reads the whole patient table in one pass for two displays: as records handed one by one to a
 * callback, and as rows of the shared patient grid. Both methods address the result by column
 * position, so the column list of a statement and the Fields indexes below it have to change
 * together. Both check the query's LastError after the loop and turn it into an exception, which
 * their own handler reports. Neither returns a result, so a caller learns of a failure through the
 * report, and what was delivered before it stays delivered.
 */
#include "SQLiteAccess.h"

#include "ImageManagerUtils.h"
#include "SQLiteAccess_p.h"
#include "runtime/ProgressManager.h"
#include "text/StringUtils.h"

#include <QHash>

#include <exception>

namespace korvanta {

// Node is called synchronously while the cursor is open, with a record that lives for one pass of
// the loop; a callback that wants to keep it has to copy it. A std::exception thrown by Node ends
// the reading and is reported here.
void TSQLiteAccess::ReadPatientNodes(const std::function<void(const TPatientNodeRecord&)>& Node) {
    bool progress = false;
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(query.get(),
                                QStringLiteral("Select Inc,KorvantaID,AISID,Titel,Vorname,Nachname,Zusatz,"
                                               "Geburtsdatum,Geschlecht,UserColor,Modified from Patients "
                                               "order by Inc")))
            return;
        const int count = query->RecordCount();
        ProgressManager().Run(nullptr, 1, count, {});
        // Set only after Run, so that Stop at the end answers a Run that took place, also when an
        // exception cut the loop short.
        progress = true;
        int row = 0;
        for (; !query->Eof(); query->Next()) {
            TPatientNodeRecord record;
            record.RowNumber = ++row;
            record.Inc = query->Fields(0).AsInteger();
            record.KorvantaID = query->Fields(1).AsString();
            record.AISID = query->Fields(2).AsString();
            record.Titel = query->Fields(3).AsString();
            record.Vorname = query->Fields(4).AsString();
            record.Nachname = query->Fields(5).AsString();
            record.Zusatz = query->Fields(6).AsString();
            record.Geburtsdatum = query->Fields(7).AsFloat();
            record.Geschlecht = query->Fields(8).AsString();
            record.UserColor = query->Fields(9).AsInteger();
            record.Modified = query->Fields(10).AsFloat();
            Node(record);
            // Progress moves at rows 10, 20, 30 and so on; with 25 patients it changes twice
            // before Stop.
            if (row % 10 == 0)
                ProgressManager().Change(nullptr, 1, count, row, {});
        }
        if (!query->LastError().isEmpty())
            throw EDatabaseError(query->LastError());
    } catch (const std::exception& e) {
        detail::ReportError(QStringLiteral("TSQLiteAccess.FillTvPatients... "), e);
    }
    if (progress)
        ProgressManager().Stop(nullptr);
}

void TSQLiteAccess::FillPatientenBinaryGrid() {
    TBinaryGrid& grid = PatientBinaryGrid();
    grid.Clear();
    try {
        // The numbers of all patients at once, in the order GetInsurances reads one patient's
        // (the index on PatientenInc, then Inc), instead of one query per patient.
        QHash<int, QString> numbers;
        {
            const auto query = SQLiteManager.CreateFDQuery();
            if (!SQLiteManager.Open(query.get(), QStringLiteral("Select PatientenInc,Versichertennummer from "
                                                                "Insurance order by PatientenInc,Inc")))
                return;
            // The first access creates an empty text, then each number is appended with its
            // separator: two rows "A1" and "B2" of one patient give "A1;B2;".
            for (; !query->Eof(); query->Next())
                numbers[query->Fields(0).AsInteger()] += query->Fields(1).AsString() + QLatin1Char(';');
            if (!query->LastError().isEmpty())
                throw EDatabaseError(query->LastError());
        }
        const auto query = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(query.get(),
                                QStringLiteral("Select Inc,Nachname,Vorname,Geburtsdatum,AISID,KorvantaID "
                                               "from Patients order by Nachname,Inc")))
            return;
        const TBinaryRows& rows = *grid.BinaryRows();
        const int nachname = rows.ION("Nachname");
        const int vorname = rows.ION("Vorname");
        const int geburtsdatum = rows.ION("Geb.-Datum");
        const int patNr = rows.ION("PatNr");
        const int eGK = rows.ION("eGK");
        const int dbInc = rows.ION("DBInc");
        const int korvantaID = rows.ION("KorvantaID");
        const int object = rows.ION("Object");
        const int imageIndex = rows.ION("ImageIndex");
        const int id = rows.ION("ID");
        // Column positions were looked up once before this loop, which spares a search by name for
        // every cell of every patient.
        for (; !query->Eof(); query->Next()) {
            const int inc = query->Fields(0).AsInteger();
            const AnsiString aisID(query->Fields(4).AsString());
            TBinaryRow* row = grid.BinaryRows()->Add();
            row->SetStr(nachname, AnsiString(query->Fields(1).AsString()));
            row->SetStr(vorname, AnsiString(query->Fields(2).AsString()));
            row->SetFloat(geburtsdatum, query->Fields(3).AsFloat());
            row->SetStr(patNr, aisID);
            // A patient without insurance rows has no entry in the hash; value then gives an empty
            // text and, unlike the index operator, adds nothing.
            row->SetStr(eGK, AnsiString(RemoveTrailingChar(numbers.value(inc), QLatin1Char(';'))));
            row->SetInt(dbInc, inc);
            row->SetStr(korvantaID, AnsiString(query->Fields(5).AsString()));
            row->SetInt(object, 0);
            row->SetInt(imageIndex, ImageIndexNothing);
            row->SetStr(id, aisID);
        }
        // The rows added before an error remain in the grid, which was cleared at the start, so it
        // may then show part of the patients.
        if (!query->LastError().isEmpty())
            throw EDatabaseError(query->LastError());
    } catch (const std::exception& e) {
        detail::ReportError(QStringLiteral("TSQLiteAccess.FillPatientenBinaryGrid... "), e);
    }
}

} // namespace korvanta
