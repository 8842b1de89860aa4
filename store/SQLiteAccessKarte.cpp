// The patient record ("Karte") of the store: entries written by hand and by document exchange,
// read into lists and into the record tree.
#include "SQLiteAccess.h"

#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "runtime/ProgressManager.h"
#include "SQLiteAccess_p.h"
#include "TransferDocument.h"
#include "TransferKarteItem.h"
#include "DBPatient.h"

#include <cmath>

namespace korvanta {

using namespace detail;

namespace {

// Fills in for an empty Kuerzel in AddKarte and in the import of documents; exported documents get
// it in any case.
const AnsiString DefaultKuerzel("B");

// The columns that AddKarte and UpdateKarte write, in statement order.
const QString KarteInsert = QStringLiteral(
    "Insert into Karte (MandantenNummer, BSNR, LANR, RemoteBSNR, PatientenInc, Datum, Kuerzel, Text, "
    "Neueintrag, Link, ImportToAIS, LinkImportDatum, KorvantaDocumentID, KorvantaFormID, UserColor, "
    "Modified) Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
// The 16 assignments keep the order of KarteInsert, so karteValues serves both statements; the
// 17th placeholder takes the row's Inc. IsExport is not among the columns, so an update keeps its
// stored value.
const QString KarteUpdate = QStringLiteral(
    "Update Karte set MandantenNummer = ?, BSNR = ?, LANR = ?, RemoteBSNR = ?, PatientenInc = ?, "
    "Datum = ?, Kuerzel = ?, Text = ?, Neueintrag = ?, Link = ?, ImportToAIS = ?, LinkImportDatum = ?, "
    "KorvantaDocumentID = ?, KorvantaFormID = ?, UserColor = ?, Modified = ? where Inc = ?");
// The entries of document exchange.
const QString DocumentInsert = QStringLiteral(
    "Insert into Karte (MandantenNummer, BSNR, LANR, RemoteBSNR, PatientenInc, Datum, Kuerzel, Text, "
    "Neueintrag, Link, ImportToAIS, LinkImportDatum, KorvantaDocumentID, KorvantaFormID, UserColor, "
    "Modified) Values (?,?,?,?,?,?,?,?,1,?,?,0,?,?,0,?)");
// Has 17 columns but 13 placeholders: Neueintrag 1, LinkImportDatum 0, IsExport 1 and UserColor 0
// are written as literals. DocumentInsert leaves the same 13 open, so documentValues fits both;
// turning a literal into a placeholder in one of them would break that.
const QString ExportDocumentInsert = QStringLiteral(
    "Insert into Karte (MandantenNummer, BSNR, LANR, RemoteBSNR, PatientenInc, Datum, Kuerzel, Text, "
    "Neueintrag, Link, ImportToAIS, LinkImportDatum, KorvantaDocumentID, KorvantaFormID, IsExport, "
    "UserColor, Modified) Values (?,?,?,?,?,?,?,?,1,?,?,0,?,?,1,0,?)");
// Ends with a space because the readers append their where clause directly.
const QString KarteColumns = QStringLiteral(
    "Select Inc, MandantenNummer, BSNR, LANR, RemoteBSNR, PatientenInc, Datum, Kuerzel, Text, "
    "Neueintrag, Link, ImportToAIS, LinkImportDatum, KorvantaDocumentID, KorvantaFormID, IsExport, "
    "UserColor, Modified from Karte ");

// Gives the 16 values shared by KarteInsert and KarteUpdate. With dayNumbers both dates pass
// through PrepareDate, as UpdateKarte asks; without it they are bound as the item holds them, as
// AddKarte asks.
TSQLParams karteValues(const TTransferKarteItem* item, bool dayNumbers) {
    const auto date = [dayNumbers](double value) {
        return dayNumbers ? TSQLiteManager::PrepareDate(value) : value;
    };
    // The MandantenNummer is looked up from the item's BSNR at each write, so a stored number is
    // replaced when the lookup gives another one.
    return {Text(Mandanten().MandantenNummerOfBSNR(item->BSNR())),
            Text(item->BSNR()),
            Text(item->LANR()),
            Text(item->RemoteBSNR()),
            item->PatientenInc(),
            date(item->Datum()),
            Text(item->Kuerzel()),
            Text(item->Text()),
            AsBool(item->Neueintrag()),
            Text(item->Link()),
            AsBool(item->ImportToAIS()),
            date(item->ImportLinkDatum()),
            Text(item->KorvantaDocumentID()),
            Text(item->KorvantaFormID()),
            item->UserColor(),
            StoreNow()};
}

// The fields readKarteItem reads, in the order it reads them; found once per statement.
enum TKarteField {
    // Each value is an index into KarteFields and into the positions found from it, so both lists
    // must change together. These are not the column positions of the query: kfDatum is 5, while
    // Datum stands at position 6 in KarteColumns, where MandantenNummer comes second.
    kfInc,
    kfBSNR,
    kfLANR,
    kfRemoteBSNR,
    kfPatientenInc,
    kfDatum,
    kfKuerzel,
    kfText,
    kfNeueintrag,
    kfLink,
    kfImportToAIS,
    kfLinkImportDatum,
    kfKorvantaDocumentID,
    kfKorvantaFormID,
    kfIsExport,
    kfUserColor,
    kfModified,
};
// The 17 names stand in the order of TKarteField; two swapped entries would compile and quietly
// fill the wrong properties.
const QLatin1StringView KarteFields[] = {
    QLatin1StringView("Inc"),
    QLatin1StringView("BSNR"),
    QLatin1StringView("LANR"),
    QLatin1StringView("RemoteBSNR"),
    QLatin1StringView("PatientenInc"),
    QLatin1StringView("Datum"),
    QLatin1StringView("Kuerzel"),
    QLatin1StringView("Text"),
    QLatin1StringView("Neueintrag"),
    QLatin1StringView("Link"),
    QLatin1StringView("ImportToAIS"),
    QLatin1StringView("LinkImportDatum"),
    QLatin1StringView("KorvantaDocumentID"),
    QLatin1StringView("KorvantaFormID"),
    QLatin1StringView("IsExport"),
    QLatin1StringView("UserColor"),
    QLatin1StringView("Modified"),
};

// Fills the item from the query's row; LANR and RemoteBSNR only when asked (the list readers of
// the patient leave them out). A field the row lacks raises EDatabaseError when it is read, as
// FieldByName does.
void readKarteItem(const TSQLiteQuery& q, TTransferKarteItem* item, bool withRemote) {
    const auto positions = q.FieldPositions(KarteFields);
    // A negative position marks a column that the row lacks. Going through FieldByName then raises
    // the error with the column's name instead of reading at an invalid index.
    const auto field = [&](TKarteField Field) {
        const int position = (*positions)[size_t(Field)];
        return position >= 0 ? q.Fields(position) : q.FieldByName(KarteFields[Field]);
    };
    item->SetDBInc(field(kfInc).AsInteger());
    item->SetBSNR(field(kfBSNR).AsAnsiString());
    // Without withRemote the item keeps whatever LANR and RemoteBSNR it had before.
    if (withRemote) {
        item->SetLANR(field(kfLANR).AsAnsiString());
        item->SetRemoteBSNR(field(kfRemoteBSNR).AsAnsiString());
    }
    item->SetPatientenInc(field(kfPatientenInc).AsInteger());
    item->SetDatum(field(kfDatum).AsFloat());
    item->SetKuerzel(field(kfKuerzel).AsAnsiString());
    item->SetText(field(kfText).AsAnsiString());
    item->SetNeueintrag(field(kfNeueintrag).AsInteger() != 0);
    item->SetLink(field(kfLink).AsAnsiString());
    item->SetImportToAIS(field(kfImportToAIS).AsInteger() != 0);
    item->SetImportLinkDatum(field(kfLinkImportDatum).AsFloat());
    item->SetKorvantaDocumentID(field(kfKorvantaDocumentID).AsAnsiString());
    item->SetKorvantaFormID(field(kfKorvantaFormID).AsAnsiString());
    item->SetIsExport(field(kfIsExport).AsInteger() != 0);
    item->SetUserColor(field(kfUserColor).AsInteger());
    item->SetModified(field(kfModified).AsFloat());
}

// A date bound as the original wrote it into the statement: two decimals, so 23:59:59 becomes the
// start of the next day. Bound as a number, never as text in the locale's form.
double twoDecimals(double value) {
    // For example 45000.99999 becomes 4500099.999, rounds to 4500100 and gives 45001.0.
    return std::round(value * 100.0) / 100.0;
}

} // namespace

// An empty Kuerzel is replaced in the caller's item before the insert, so the item keeps the
// default even if the insert fails. DBInc is set only after success and is what UpdateKarte needs
// later to find the row.
bool TSQLiteAccess::AddKarte(TTransferKarteItem* TransferKarteItem) {
    if (!TransferKarteItem)
        return false;
    if (TransferKarteItem->Kuerzel().isEmpty())
        TransferKarteItem->SetKuerzel(DefaultKuerzel);
    if (!SQLiteManager.ExecSql(KarteInsert, karteValues(TransferKarteItem, false)))
        return false;
    TransferKarteItem->SetDBInc(SQLiteManager.GetLastAutoInc(tblKarte));
    return true;
}

// Finds the row by DBInc, so the item must have been stored or read before. Unlike AddKarte it
// writes an empty Kuerzel as it is.
bool TSQLiteAccess::UpdateKarte(const TTransferKarteItem* TransferKarteItem) {
    if (!TransferKarteItem)
        return false;
    TSQLParams params = karteValues(TransferKarteItem, true);
    params.append(TransferKarteItem->DBInc());
    return SQLiteManager.ExecSql(KarteUpdate, params);
}

namespace {

// The values of a document's entry, in the order of DocumentInsert.
TSQLParams documentValues(const TTransferDocument* document, const AnsiString& kuerzel, bool importToAIS) {
    // Sender, receiver and patient are dereferenced without a check, so the document must have all
    // three. The sender fills the entry's own practice columns and the receiver's BSNR goes into
    // RemoteBSNR. Datum is the moment of storing, not a date taken from the document.
    const TTransferDerudi* sender = document->SenderDerudi();
    return {Text(sender->MandantenNummer()),
            Text(sender->BSNR()),
            Text(sender->LANR()),
            Text(document->ReceiverDerudi()->BSNR()),
            document->TransferPatient()->DBInc(),
            StoreNow(),
            Text(kuerzel),
            Text(document->DokumentenBezeichnung()),
            Text(document->ArchiveFileName()),
            AsBool(importToAIS),
            Text(document->DocumentKorvantaID()),
            Text(document->KorvantaFormID()),
            StoreNow()};
}

} // namespace

// The entry starts with ImportToAIS off, whatever the document says. An empty Kuerzel is replaced
// in the document itself, and after success the document's DBInc holds the number of the new Karte
// row.
bool TSQLiteAccess::SaveKorvantaImportDocumentToKarte(TTransferDocument* TransferDocument) {
    if (!TransferDocument)
        return false;
    if (TransferDocument->Kuerzel().isEmpty())
        TransferDocument->SetKuerzel(DefaultKuerzel);
    if (!SQLiteManager.ExecSql(DocumentInsert, documentValues(TransferDocument, TransferDocument->Kuerzel(), false)))
        return false;
    TransferDocument->SetDBInc(SQLiteManager.GetLastAutoInc(tblKarte));
    return true;
}

// Stores the default Kuerzel and neither uses nor changes the document's own. In contrast to the
// import, ImportToAIS is taken from the document.
bool TSQLiteAccess::SaveKorvantaExportDocumentToKarte(TTransferDocument* TransferDocument) {
    if (!TransferDocument)
        return false;
    if (!SQLiteManager.ExecSql(ExportDocumentInsert,
                               documentValues(TransferDocument, DefaultKuerzel, TransferDocument->ImportToAIS())))
        return false;
    TransferDocument->SetDBInc(SQLiteManager.GetLastAutoInc(tblKarte));
    return true;
}

// Combines two sources: patient and KorvantaDocumentID come from the document, the other contents
// from the item, whose DBInc selects the row. MandantenNummer, BSNR, LANR, RemoteBSNR and IsExport
// are not in the statement and stay as stored. The item is const, so it does not show the new
// patient or document number until it is read again.
bool TSQLiteAccess::UpdateKarteItem(const TTransferDocument* TransferDocument,
                                    const TTransferKarteItem* TransferKarteItem) {
    if (!TransferDocument || !TransferKarteItem)
        return false;
    const TTransferKarteItem* item = TransferKarteItem;
    return SQLiteManager.ExecSql(
        QStringLiteral("Update Karte set PatientenInc = ?, Datum = ?, Kuerzel = ?, Text = ?, Neueintrag = ?, "
                       "Link = ?, ImportToAIS = ?, LinkImportDatum = ?, KorvantaDocumentID = ?, "
                       "KorvantaFormID = ?, UserColor = ?, Modified = ? where Inc = ?"),
        {TransferDocument->TransferPatient()->DBInc(), TSQLiteManager::PrepareDate(item->Datum()),
         Text(item->Kuerzel()), Text(item->Text()), AsBool(item->Neueintrag()), Text(item->Link()),
         AsBool(item->ImportToAIS()), TSQLiteManager::PrepareDate(item->ImportLinkDatum()),
         Text(TransferDocument->DocumentKorvantaID()), Text(item->KorvantaFormID()), item->UserColor(), StoreNow(),
         item->DBInc()});
}

// Changes the import mark and its date without needing the whole item. The date is bound as given,
// also when the state is false, so the caller decides what a reset entry carries.
bool TSQLiteAccess::UpdateKarteImportState(int aInc, bool aImportState, double aImportDate) {
    return SQLiteManager.ExecSql(
        QStringLiteral("Update Karte set ImportToAIS = ?, LinkImportDatum = ?, Modified = ? where Inc = ?"),
        {AsBool(aImportState), aImportDate, StoreNow(), aInc});
}

// Removes the row alone; a file named in its Link is not touched here.
bool TSQLiteAccess::DeleteKarte(int aInc) {
    return SQLiteManager.ExecSql(QStringLiteral("Delete from Karte where Inc = ?"), {aInc});
}

// The list is emptied before the query runs, so after false it holds no entries or just those read
// before the error. A patient without entries gives true and an empty list.
bool TSQLiteAccess::ReadKarte(int PatientInc, TTransferKarteItems* TransferKarteItems) {
    if (!TransferKarteItems)
        return false;
    try {
        TransferKarteItems->Clear();
        const auto query = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(query.get(), KarteColumns + QStringLiteral("where PatientenInc = ? order by Inc"),
                                {PatientInc}))
            return false;
        for (; !query->Eof(); query->Next())
            readKarteItem(*query, TransferKarteItems->Add(), true);
        // The loop's end does not tell whether the rows ran out or a step failed, so the error
        // text is checked afterwards. Without this a list cut short would be returned as complete.
        if (!query->LastError().isEmpty())
            throw EDatabaseError(query->LastError());
        return true;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TSQLiteAccess.ReadKarte... "), e);
        return false;
    }
}

bool TSQLiteAccess::ReadKarteItem(int DBInc, TTransferKarteItem* TransferKarteItem) {
    if (!TransferKarteItem)
        return false;
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(query.get(), KarteColumns + QStringLiteral("where Inc = ?"), {DBInc}))
            return false;
        // A missing row is not an error: the result is still true and the item stays unchanged. A
        // caller that must know whether the row exists has to look at the item, for instance at
        // its DBInc.
        if (!query->Eof())
            readKarteItem(*query, TransferKarteItem, true);
        return true;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TSQLiteAccess.ReadKarteItem... "), e);
        return false;
    }
}

// With ClearItems false the rows are appended, so entries already in the list appear twice if they
// are read again. There is no result; errors are reported, and the rows read until then stay in
// the list.
void TSQLiteAccess::FillKarteItems(TTransferPatient* TransferPatient, bool ClearItems) {
    if (!TransferPatient)
        return;
    TTransferKarteItems* items = TransferPatient->TransferKarteItems();
    if (ClearItems)
        items->Clear();
    // Remembers that Run was reached, so that Stop after the try block matches it on the normal
    // way and after an exception, and is left out when the query failed before.
    bool progress = false;
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(query.get(), KarteColumns + QStringLiteral("where PatientenInc = ? order by Inc"),
                                {TransferPatient->DBInc()}))
            return;
        const int count = query->RecordCount();
        ProgressManager().Run(nullptr, 1, count, {});
        progress = true;
        int row = 0;
        for (; !query->Eof(); query->Next()) {
            readKarteItem(*query, items->Add(), false);
            // Progress is reported on each tenth row: 35 rows give changes at 10, 20 and 30, and
            // Stop ends the display.
            if (++row % 10 == 0)
                ProgressManager().Change(nullptr, 1, count, row, {});
        }
        if (!query->LastError().isEmpty())
            throw EDatabaseError(query->LastError());
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TSQLiteAccess.FillKarteItems... "), e);
    }
    if (progress)
        ProgressManager().Stop(nullptr);
}

// Refills the patient's list with the entries of a span of days and, if given, of certain Kuerzel.
// Both limits are widened to whole days first, so the time of day in Von and Bis does not matter.
void TSQLiteAccess::FillKarteItemsEx(TDBPatient* DBPatient, double Von, double Bis, const QStringList* KuerzelList,
                                     Qt::CaseSensitivity KuerzelCase) {
    if (!DBPatient)
        return;
    TTransferKarteItems* items = DBPatient->TransferKarteItems();
    items->Clear();
    Von = std::floor(Von);
    // For Bis 45000.3 this gives about 45000.99999, so entries from later on that day are
    // included.
    Bis = std::floor(Bis) + EncodeTime(23, 59, 59, 0);
    try {
        QString sql = KarteColumns + QStringLiteral("where PatientenInc = ?");
        TSQLParams params{DBPatient->DBInc()};
        // Zero for both limits means no date condition: Von stays 0 and Bis becomes about 0.99999,
        // and neither exceeds 1. The placeholders are added together with their two parameters,
        // because count and order must agree.
        if (Von > 1.0 || Bis > 1.0) {
            sql += QStringLiteral(" and Datum >= ? and Datum <= ?");
            params << twoDecimals(Von) << twoDecimals(Bis);
        }
        const bool filter = KuerzelList && !KuerzelList->isEmpty();
        const auto query = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(query.get(), sql + QStringLiteral(" order by Inc"), params))
            return;
        for (; !query->Eof(); query->Next()) {
            // A null or empty list lets all entries pass. The check comes before Add, so a skipped
            // row leaves no blank item behind, and KuerzelCase decides whether "b" matches "B".
            if (filter &&
                !KuerzelList->contains(query->FieldByName(QStringLiteral("Kuerzel")).AsString(), KuerzelCase))
                continue;
            readKarteItem(*query, items->Add(), false);
        }
        if (!query->LastError().isEmpty())
            throw EDatabaseError(query->LastError());
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TSQLiteAccess.FillKarteItemsEx... "), e);
    }
}

// Rebuilds the tree from the patient's entries, one node per row in order of Inc. The tree is
// cleared before the query, so a failed open leaves it empty, and an error midway keeps the nodes
// already added.
void TSQLiteAccess::FillTvKarte(IKarteTree* aTv, int aPatientInc) {
    if (!aTv)
        return;
    aTv->Clear();
    bool progress = false;
    try {
        const auto query = SQLiteManager.CreateFDQuery();
        if (!SQLiteManager.Open(query.get(), KarteColumns + QStringLiteral("where PatientenInc = ? order by Inc"),
                                {aPatientInc}))
            return;
        const int count = query->RecordCount();
        ProgressManager().Run(nullptr, 1, count, {});
        progress = true;
        // Trailing separators are cut so that the join below inserts exactly one: "docs//" becomes
        // "docs". Doing it before the loop saves repeating it for each row.
        QString folder = Options().DocumentsFolder().toQString();
        while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
            folder.chop(1);
        int row = 0;
        for (; !query->Eof(); query->Next()) {
            const auto field = [&query](const char* name) { return query->FieldByName(QLatin1String(name)); };
            TKarteNodeRecord record;
            // Counts from 1 and is raised here, so the progress check at the end of the loop sees
            // the current row.
            record.RowNumber = ++row;
            record.Inc = field("Inc").AsInteger();
            record.BSNR = field("BSNR").AsString();
            record.LANR = field("LANR").AsString();
            record.RemoteBSNR = field("RemoteBSNR").AsString();
            record.MandantenNummer = field("MandantenNummer").AsString();
            record.PatientenInc = field("PatientenInc").AsInteger();
            record.Datum = field("Datum").AsFloat();
            record.Kuerzel = field("Kuerzel").AsString();
            record.Text = field("Text").AsString();
            record.Neueintrag = field("Neueintrag").AsInteger() != 0;
            record.Link = field("Link").AsString();
            record.ImportToAIS = field("ImportToAIS").AsInteger() != 0;
            record.LinkImportDatum = field("LinkImportDatum").AsFloat();
            record.KorvantaDocumentID = field("KorvantaDocumentID").AsString();
            record.KorvantaFormID = field("KorvantaFormID").AsString();
            record.IsExport = field("IsExport").AsInteger() != 0;
            record.UserColor = field("UserColor").AsInteger();
            record.Modified = field("Modified").AsFloat();
            // The order of the cases matters: an entry without a link gets the neutral image even
            // if it has a form number, and a form with a link gets the form image without a lookup
            // of its file. What remains is shown with the icon of the linked file.
            if (record.Link.isEmpty()) {
                record.ImageIndex = aTv->NothingImageIndex();
            } else if (!record.KorvantaFormID.isEmpty()) {
                record.ImageIndex = aTv->FormImageIndex();
            } else {
                // Works on a copy, so the node keeps the link as stored. One leading separator is
                // dropped before the join: folder "docs" and link "/a.pdf" give "docs/a.pdf".
                QString link = record.Link;
                if (link.startsWith(QLatin1Char('\\')) || link.startsWith(QLatin1Char('/')))
                    link.remove(0, 1);
                record.ImageIndex = aTv->FileIconIndex(folder + QLatin1Char('/') + link);
            }
            aTv->AddNode(record);
            if (row % 10 == 0)
                ProgressManager().Change(nullptr, 1, count, row, {});
        }
        if (!query->LastError().isEmpty())
            throw EDatabaseError(query->LastError());
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("TSQLiteAccess.FillTvKarte "), e);
    }
    if (progress)
        ProgressManager().Stop(nullptr);
}

} // namespace korvanta
