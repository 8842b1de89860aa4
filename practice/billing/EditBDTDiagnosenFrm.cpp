/*
 * Shows the diagnoses of one patient as rows of the shared list window. TfrmEditBDTListe builds
 * the grid and asks the overrides here for the row count, texts, hints and order, each time by the
 * item's index in BDT_Diagnosen. The opener has to set that list before the window is shown, since
 * the rows are made at that moment.
 */
#include "billing/EditBDTDiagnosenFrm.h"

#include "billing/BDTFrmUtils_p.h"
#include "billing/BDT_Statistik.h"
#include "billing/Diagnose.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"

namespace korvanta {

TfrmEditBDTDiagnosen::TfrmEditBDTDiagnosen(ComponentCore* AOwner)
    : TfrmEditBDTListe(
          AOwner, "frmEditBDTDiagnosen", QStringLiteral("Diagnosen"), QSize(529, 243),
          QStringLiteral(" Diagnosen "),
          {{"Code", 100}, {"Sicherheit", 80}, {"Lokalisation", 86}, {"Dauerdiagnose", 100}, {"Datum", 100}},
          111, QSize(545, 281)) {}

// A missing list counts as empty. Fill then makes no rows, which matters because the methods below
// dereference the list unchecked.
int TfrmEditBDTDiagnosen::Anzahl() const {
    return BDT_Diagnosen ? BDT_Diagnosen->Count() : 0;
}

QString TfrmEditBDTDiagnosen::CellText(int Index, TColumnIndex Column) const {
    const TBDT_Diagnose& diagnose = *BDT_Diagnosen->Items(Index);
    switch (Column) {
    case 0:
        return diagnose.Code().toQString();
    case 1:
        return diagnose.Sicherheit().toQString();
    case 2:
        return diagnose.Lokalisation().toQString();
    case 3:
        return diagnose.DauerDiagnose() ? QStringLiteral("ja") : QString();
    case 4:
        return FormatDateTimeOrEmpty(AnsiString("dd/mm/yyyy"), diagnose.Datum());
    default:
        return {};
    }
}

QString TfrmEditBDTDiagnosen::CellHint(int Index, TColumnIndex Column) const {
    const TBDT_Diagnose& diagnose = *BDT_Diagnosen->Items(Index);
    if (Column == 0) {
        QString hint = diagnose.Code().toQString();
        // A code the catalogue does not know keeps the bare code as its hint.
        if (const TDiagnoseKatalogItem* item = DiagnosenKatalog().DiagnoseOfCode(diagnose.Code()))
            hint += QStringLiteral("\r\n") + item->Text().toQString();
        return hint;
    }
    if (Column == 4)
        return FormatDateTimeOrEmpty(AnsiString("dd/mm/yyyy"), diagnose.Datum());
    return CellText(Index, Column);
}

int TfrmEditBDTDiagnosen::Compare(int Index1, int Index2, TColumnIndex Column) const {
    const TBDT_Diagnose& a = *BDT_Diagnosen->Items(Index1);
    const TBDT_Diagnose& b = *BDT_Diagnosen->Items(Index2);
    // Flag and date are compared by value. As day-first text, 01/02/2023 would sort before
    // 31/01/2023.
    if (Column == 3)
        return VergleicheWert(a.DauerDiagnose(), b.DauerDiagnose());
    if (Column == 4)
        return VergleicheWert(a.Datum(), b.Datum());
    return VergleicheText(CellText(Index1, Column), CellText(Index2, Column));
}

} // namespace korvanta
