#include "Gallery.h"

#include "ActionUtils.h"
#include "DynControlsUtils.h"
#include "EditMedicalDataTypeFrm.h"
#include "EditMedicalDataTypeThemeFrm.h"
#include "MedicalDataTypeCatalog.h"
#include "MedicalDataTypeCatalogFrm.h"
#include "TVJobs.h"
#include "text/DateUtils.h"

namespace korvanta::gallery {

namespace {

// Five data types and a theme tree of six in the program-wide catalogue, filled once.
void formExchangeGalleryCatalog() {
    static const bool filled = [] {
        TMedicalDataTypeCatalog& catalog = MedicalDataTypeCatalog();
        const struct {
            const char* name;
            const char* objectID;
            TDataKind kind;
        } types[] = {
            {"Puls", "1.2.0.0.0.1", TMedicalDataType::DataKindInteger},
            {"Blutdruck systolisch", "1.2.0.0.0.2", TMedicalDataType::DataKindInteger},
            {"Körpergewicht", "1.2.0.0.0.3", TMedicalDataType::DataKindFloat},
            {"Wirkstoff", "1.3.0.0.0.1", TMedicalDataType::DataKindString},
            {"Letzte Impfung", "1.4.0.0.0.1", TMedicalDataType::DataKindDate},
        };
        for (const auto& t : types) {
            TMedicalDataType* type = catalog.MedicalDataTypes()->Add();
            type->SetName(t.name);
            type->SetObjectID(t.objectID);
            type->SetDataKind(t.kind);
            type->SetCreated(EncodeDate(2024, 3, 12));
        }
        TMedicalDataTypeThemes* roots = catalog.MedicalDataTypeThemes();
        TMedicalDataTypeTheme* vitals = roots->Add();
        vitals->SetThemeName("Vitalwerte");
        vitals->MedicalDataTypeThemes()->Add()->SetThemeName("Kreislauf");
        vitals->MedicalDataTypeThemes()->Add()->SetThemeName("Körpermaße");
        TMedicalDataTypeTheme* drugs = roots->Add();
        drugs->SetThemeName("Medikamente");
        drugs->MedicalDataTypeThemes()->Add()->SetThemeName("Wirkstoffe");
        roots->Add()->SetThemeName("Abrechnung");
        TMedicalDataType* puls = catalog.MedicalDataTypes()->GetItem(0);
        puls->AddRelation(catalog.MedicalDataTypes()->GetItem(1));
        puls->AddTheme(vitals->MedicalDataTypeThemes()->GetItem(0));
        return true;
    }();
    (void)filled;
}

// Both dialogs side by side over a plain host: the data type "Puls" with an object id another data
// type has (marked), and a theme.
std::unique_ptr<QWidget> galleryDataTypeDialogs() {
    GalleryLoadLibraryWords();
    ActionManager().LocalisizeCaptions();
    formExchangeGalleryCatalog();
    auto host = std::make_unique<TForm>(nullptr);
    host->SetText(QStringLiteral("Medizinischer Datentyp-Katalog"));
    host->SetClientWidth(1080);
    host->SetClientHeight(700);
    host->Show();
    TMedicalDataTypeCatalog& catalog = MedicalDataTypeCatalog();
    auto* dataType = new TfrmEditMedicalDataType(host.get());
    dataType->MedicalDataType = catalog.MedicalDataTypes()->GetItem(0);
    dataType->Show();
    dataType->SetBounds(host->Left() + 8, host->Top() + 8, 564, 675);
    dataType->EditObjectID->SetText(QStringLiteral("1.2.0.0.0.3"));
    auto* theme = new TfrmEditMedicalDataTypeTheme(host.get());
    theme->MedicalDataTypeTheme = catalog.MedicalDataTypeThemes()->GetItem(0);
    theme->Show();
    theme->SetBounds(host->Left() + 590, host->Top() + 8, 469, 284);
    return host;
}

// The catalogue window in edit mode ("Puls" focused: its relation and theme checked, "Wirkstoff"
// marked, "Letzte Impfung" coloured) and beside it in pick mode with "Körpergewicht" chosen.
std::unique_ptr<QWidget> galleryDataTypeCatalog() {
    GalleryLoadLibraryWords();
    ActionManager().LocalisizeCaptions();
    formExchangeGalleryCatalog();
    TMedicalDataTypes* types = MedicalDataTypeCatalog().MedicalDataTypes();
    types->GetItem(3)->SetMarked(true);
    types->GetItem(4)->SetUserColor(0x00C0FFC0);
    auto host = std::make_unique<TForm>(nullptr);
    host->SetText(QStringLiteral("Medizinischer Datentyp-Katalog"));
    host->SetClientWidth(1500);
    host->SetClientHeight(700);
    host->Show();
    auto* edit = new TfrmMedicalDataTypeCatalog(host.get());
    edit->Show();
    edit->SetBounds(host->Left() + 8, host->Top() + 8, 900, 680);
    edit->FollowFocusedDataType();
    // Owned by the other: one owner holds one component of a name.
    auto* pick = new TfrmMedicalDataTypeCatalog(edit);
    pick->ReturnMode = true;
    pick->ReturnObjectID = QStringLiteral("1.2.0.0.0.3");
    pick->Show();
    pick->SetBounds(host->Left() + 916, host->Top() + 8, 576, 680);
    return host;
}

} // namespace

std::vector<TGalleryEntry> FormExchangeGalleryEntries() {
    return {
        {QStringLiteral("datatypecatalog"), galleryDataTypeCatalog},
        {QStringLiteral("datatypedialogs"), galleryDataTypeDialogs},
    };
}

} // namespace korvanta::gallery
