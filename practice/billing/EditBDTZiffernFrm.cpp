/*
 * Shows the billed fee numbers of one patient as rows of the shared list window. The base class
 * asks for count, texts and order by the item's index in BDT_Ziffern, which the opener sets before
 * showing. Hints are not overridden and so repeat the cell's text.
 */
#include "billing/EditBDTZiffernFrm.h"

#include "billing/BDTFrmUtils_p.h"
#include "billing/BDT_Statistik.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"

namespace korvanta {

namespace {

// A fee number without a date shows an empty cell, not the day zero of the date count.
QString zifferDatum(const TBDT_Ziffer& Ziffer) {
    return FormatDateTimeOrEmpty(AnsiString("dd/mm/yyyy"), Ziffer.Datum());
}

} // namespace

// The empty QSize leaves the client area of 443 by 201 in force while no window place is stored.
TfrmEditBDTZiffern::TfrmEditBDTZiffern(ComponentCore* AOwner)
    : TfrmEditBDTListe(AOwner, "frmEditBDTZiffern", QStringLiteral("Ziffern"), QSize(443, 201),
                       QStringLiteral(" Ziffern "),
                       {{"Ziffer", 70}, {"Datum", 90}, {"BSNR", 100}, {"LANR", 100}}, 80, QSize()) {}

// A missing list gives no rows, so the unchecked access below is not reached from the grid.
int TfrmEditBDTZiffern::Anzahl() const {
    return BDT_Ziffern ? BDT_Ziffern->Count() : 0;
}

QString TfrmEditBDTZiffern::CellText(int Index, TColumnIndex Column) const {
    const TBDT_Ziffer& ziffer = *BDT_Ziffern->Items(Index);
    switch (Column) {
    case 0:
        return ziffer.Ziffer().toQString();
    case 1:
        return zifferDatum(ziffer);
    case 2:
        return ziffer.BSNR().toQString();
    case 3:
        return ziffer.LANR().toQString();
    default:
        return {};
    }
}

int TfrmEditBDTZiffern::Compare(int Index1, int Index2, TColumnIndex Column) const {
    const TBDT_Ziffer& a = *BDT_Ziffern->Items(Index1);
    const TBDT_Ziffer& b = *BDT_Ziffern->Items(Index2);
    // Compared by value, as day-first text would put 01/02/2023 before 31/01/2023.
    if (Column == 1)
        return VergleicheWert(a.Datum(), b.Datum());
    return VergleicheText(CellText(Index1, Column), CellText(Index2, Column));
}

} // namespace korvanta
