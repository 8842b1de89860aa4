/*
 * Adapts the shared catalogue window to diagnoses. The constructor hands the columns, the
 * catalogue and its file to TfrmKatalog, and the overrides answer for one entry and column at a
 * time. Texts are read from and written to the entry itself, so the window holds no second copy
 * that could drift from the catalogue.
 */
#include "billing/DiagnoseKatalogFrm.h"

#include "KorvantaClientUtils.h"
#include "TVJobs.h"
#include "billing/BDTFrmUtils_p.h"
#include "billing/Diagnose.h"

namespace korvanta {

// Delegates, so that columns and grid events are set up in one place for both constructors.
TfrmDiagnoseKatalog::TfrmDiagnoseKatalog(ComponentCore* AOwner)
    : TfrmDiagnoseKatalog(AOwner, DiagnosenKatalog(),
                          TKorvantaClientManager().GetDiagnoseKatalogItemsBinFile()) {}

TfrmDiagnoseKatalog::TfrmDiagnoseKatalog(ComponentCore* AOwner, TDiagnoseKatalogItems& Katalog,
                                         const QString& FileName)
    : TfrmKatalog(AOwner, "frmDiagnoseKatalog", QStringLiteral("Diagnosekatalog"),
                  QStringLiteral("Diagnose-Katalog"), Katalog, FileName,
                  {{"Diagnose-Code", 100, vcl::TAlignment::taLeftJustify},
                   {"Beschreibung", 200, vcl::TAlignment::taLeftJustify}},
                  1000) {
    // Every shared event but the row background, which the base paints from the entry.
    TVGlobalEventHandler().SetDefaultEvents(
        Tv, [this] { SetActions(); }, [this](QObject*) { actEditExecute(); }, true, false, true, true, true,
        true, true, true, true, true, true, true, true, nullptr);
}

// The unchecked cast relies on the window being built over a TDiagnoseKatalogItems, the only
// catalogue type the constructors take.
QString TfrmDiagnoseKatalog::CellText(const TVisibleCollectionItem& Item, TColumnIndex Column) const {
    const auto& eintrag = static_cast<const TDiagnoseKatalogItem&>(Item);
    switch (Column) {
    case 0:
        return eintrag.Code().toQString();
    case 1:
        return eintrag.Text().toQString();
    default:
        return {};
    }
}

QString TfrmDiagnoseKatalog::CellHint(const TVisibleCollectionItem& Item, TColumnIndex Column) const {
    return CellText(Item, Column);
}

// Sorts by the shown text, codes included: they are compared as text, not as numbers.
int TfrmDiagnoseKatalog::Compare(const TVisibleCollectionItem& Item1, const TVisibleCollectionItem& Item2,
                                 TColumnIndex Column) const {
    return VergleicheText(CellText(Item1, Column), CellText(Item2, Column));
}

// A text for a column other than 0 or 1 is dropped without touching the entry.
void TfrmDiagnoseKatalog::NewText(TVisibleCollectionItem& Item, TColumnIndex Column, const QString& Text) {
    auto& eintrag = static_cast<TDiagnoseKatalogItem&>(Item);
    if (Column == 0)
        eintrag.SetCode(AnsiString(Text));
    else if (Column == 1)
        eintrag.SetText(AnsiString(Text));
}

} // namespace korvanta
