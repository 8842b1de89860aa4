/*
 * Writes and reads the rows of the Praxen table. AddDerudi looks a practice up by its KorvantaID
 * and then updates or inserts it; both statements are built from one column list and one value
 * list, which are matched by position. ReadPraxen goes the other way and hands the rows one at a
 * time to a callback, which is how the window lists get their practices. Exceptions derived from
 * std::exception that are thrown while reading are reported and go no further.
 */
#include "SQLiteAccess.h"

#include "SQLiteAccess_p.h"
#include "text/StringUtils.h"

#include <exception>

namespace korvanta {

namespace {

using detail::AsBool;
using detail::StoreNow;
using detail::Text;

// The practice columns after KorvantaID, in statement order; praxenValues follows it.
const QString PraxenColumns = QStringLiteral(
    "KVNR,BSNR,LANR,Derudiname,Derudityp,Strasse,Plz,Ort,Land,Telefon,Email,Local,Favorite,Suspended,Active,"
    "Deleted,UserColor,Modified");

// Values are matched to PraxenColumns by position alone, so a new column must be added at the same
// place in both. Modified has no counterpart in the transfer object: it is the time of this call.
TSQLParams praxenValues(const TTransferDerudi& derudi) {
    return {Text(derudi.KVNR()),       Text(derudi.BSNR()),        Text(derudi.LANR()),
            Text(derudi.DerudiName()), Text(derudi.DerudiTyp()),   Text(derudi.Strasse()),
            Text(derudi.Plz()),        Text(derudi.Ort()),         Text(derudi.Land()),
            Text(derudi.Telefon()),    Text(derudi.Email()),       AsBool(derudi.Local()),
            AsBool(derudi.Favorite()), AsBool(derudi.Suspended()), AsBool(derudi.Active()),
            derudi.Deleted(),          derudi.UserColor(),         StoreNow()};
}

} // namespace

// Returns false for a null object or a failed write. An update leaves the object's DBInc as it
// was; only an insert sets it.
bool TSQLiteAccess::AddDerudi(TTransferDerudi* TransferDerudi) {
    if (!TransferDerudi)
        return false;
    bool exists = false;
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        // Exact: the column is unique byte for byte, so a look-up without regard to case could
        // update another practice's row.
        exists =
            SQLiteManager.Open(query.get(), QStringLiteral("Select Inc from Praxen where KorvantaID = ?"),
                               {Text(TransferDerudi->KorvantaID())}) &&
            !query->Eof();
    } catch (const std::exception& e) {
        detail::ReportError(QStringLiteral("TSQLiteAccess.AddDerudi... "), e);
    }
    TSQLParams params = praxenValues(*TransferDerudi);
    if (exists) {
        // The key's placeholder stands last in the update: 18 column values, then KorvantaID as
        // the 19th.
        params.append(Text(TransferDerudi->KorvantaID()));
        return SQLiteManager.ExecSql(QStringLiteral("Update Praxen set ") +
                                         detail::Assignments(PraxenColumns) +
                                         QStringLiteral(" where KorvantaID = ?"),
                                     params);
    }
    // In the insert KorvantaID is the first column, so here the key goes before the 18 values.
    params.prepend(Text(TransferDerudi->KorvantaID()));
    const bool inserted = SQLiteManager.ExecSql(QStringLiteral("Insert into Praxen (KorvantaID,") +
                                                    PraxenColumns + QStringLiteral(") Values (?,") +
                                                    detail::Placeholders(PraxenColumns) + QStringLiteral(")"),
                                                params);
    // A failed insert has created no number, so the object keeps its old one.
    if (inserted)
        TransferDerudi->SetDBInc(SQLiteManager.GetLastAutoInc(tblPraxen));
    return inserted;
}

// An empty result means that no row has this Inc or that the look-up failed.
QString TSQLiteAccess::GetParticipantIDOverInc(int aInc) {
    QString result;
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        if (SQLiteManager.Open(query.get(), QStringLiteral("Select KorvantaID from Praxen where Inc = ?"),
                               {aInc}) &&
            !query->Eof())
            result = query->FieldByName(QStringLiteral("KorvantaID")).AsString();
    } catch (const std::exception& e) {
        detail::ReportError(QStringLiteral("TSQLiteAccess.GetParticipantIDOverInc... "), e);
    }
    return result;
}

// Row runs inside the loop while the query is open, and its record lives for that one call, so it
// must copy what it keeps. An exception from Row also ends the reading and is reported under
// Operation. The select sets no order.
void TSQLiteAccess::ReadPraxen(const char* Operation,
                               const std::function<void(const TDerudiNodeRecord&)>& Row) {
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(
                query.get(),
                QStringLiteral("Select Inc,Derudiname,BSNR,Strasse,Plz,Ort,KorvantaID from Praxen")))
            return;
        for (; !query->Eof(); query->Next()) {
            TDerudiNodeRecord record;
            // Fields are read by their position in the select above, so the two must change
            // together.
            record.Inc = query->Fields(0).AsInteger();
            record.Derudiname = query->Fields(1).AsString();
            record.BSNR = query->Fields(2).AsString();
            record.Anschrift = AddressText(query->Fields(3).AsString(), query->Fields(4).AsString(),
                                           query->Fields(5).AsString());
            record.KorvantaID = query->Fields(6).AsString();
            Row(record);
        }
    } catch (const std::exception& e) {
        detail::ReportError(
            QStringLiteral("TSQLiteAccess.") + QLatin1String(Operation) + QStringLiteral("... "), e);
    }
}

} // namespace korvanta
