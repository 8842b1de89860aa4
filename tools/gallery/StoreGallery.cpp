/*
 * Builds two gallery scenes over one shared patient store: the SQL viewer after a query has run,
 * and a form with its patient search dropped down. Both take the store from one function, which
 * creates and fills it on first use and returns the same instance afterwards. Each builder hands
 * back its finished widget, and the entry list pairs the builders with scene names.
 */
#include "Gallery.h"

#include "Defines.h"
#include "SQLiteAccess.h"
#include "SQLiteViewer.h"
#include "TvSearchEdit.h"
#include "ViewDocumentItems.h"
#include "forms/CustomForm.h"
#include "runtime/ApplicationUtils.h"
#include "widgets/Label.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace korvanta::gallery {

namespace {

// A patient store of a few rows in a temporary folder, for the windows of the store.
TSQLiteAccess& storeGalleryStore() {
    // Statics are destroyed in reverse order, so the store goes before the folder its database
    // lies in.
    static TGalleryDir dir;
    static TSQLiteAccess store(dir.filePath(QStringLiteral("Database")), QStringLiteral("KorvantaClient"));
    // Runs once, at the first call. If opening or the table check fails it returns early and the
    // result is dropped, so callers still get the store, only without these rows.
    static const bool filled = [] {
        DatabaseFolder = dir.filePath(QStringLiteral("Database"));
        RegistryFolder = dir.filePath(QStringLiteral("Registry"));
        if (!store.OpenDatabase() || !store.CheckTables())
            return false;
        store.SQLiteManager.ReadTables();
        const char* rows[][5] = {
            {"Berger", "Anna", "24103", "1001", "22000"},  {"Keller", "Jonas", "24105", "1002", "31000"},
            {"Müller", "Hanna", "24114", "1003", "24500"}, {"Mueller", "Hans", "24118", "1004", "19800"},
            {"Lange", "Erika", "24143", "1005", "27300"},  {"Möller", "Harald", "25746", "1006", "30100"}};
        for (const auto& row : rows)
            store.SQLiteManager.ExecSql(QStringLiteral("Insert into Patients (Nachname, Vorname, Plz, AISID, "
                                                       "Geburtsdatum) values (?, ?, ?, ?, ?)"),
                                        {QString::fromUtf8(row[0]), QString::fromUtf8(row[1]),
                                         QString::fromUtf8(row[2]), QString::fromUtf8(row[3]),
                                         QString::fromUtf8(row[4]).toInt()});
        store.SQLiteManager.ExecSql(
            QStringLiteral("Insert into Insurance (PatientenInc, Versichertennummer) values "
                           "(3, 'A123456789'), (3, 'B987654321'), (4, 'C555000111')"));
        return true;
    }();
    (void)filled;
    return store;
}

// The console's query page with the result of a query.
std::unique_ptr<QWidget> GallerySQLConsole() {
    auto viewer = std::make_unique<TfrmSQLiteViewer>(nullptr, storeGalleryStore().SQLiteManager);
    viewer->show();
    viewer->PageControl1()->setCurrentIndex(1);
    viewer->SynEdit1()->setPlainText(QStringLiteral(
        "Select Inc, Nachname, Vorname, Plz\nfrom Patients\nwhere Plz like '241%'\norder by Nachname"));
    // The page is chosen and the text set before this, as the action runs what the editor holds.
    // Five of the six patients have a Plz starting with 241; Möller with 25746 drops out.
    viewer->actRunSQL()->trigger();
    return viewer;
}

// The patient search of a window, open: "m,ha" typed, the patients whose surname begins with M
// (umlauts written out) and first name with Ha shown, the first focused.
std::unique_ptr<QWidget> GalleryPatientSearch() {
    TSQLiteAccess& store = storeGalleryStore();
    store.FillPatientenBinaryGrid();
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("patientsearch"));
    form->SetClientWidth(640);
    form->SetClientHeight(260);
    GalleryPlace<TLabel>(*form, *form, {12, 16, 60, 17}, QStringLiteral("Patient"));
    auto* edit = GalleryPlace<TTvSearchEdit>(*form, *form, {80, 12, 260, 21});
    edit->SetName(QStringLiteral("edtPatient"));
    edit->SetHint(QStringLiteral("Suchen: Nachname,Vorname"));
    edit->SetMultiSearch(true);
    store.PrepareTvSearchEditPatients(edit, nullptr, -1);
    // The form has to be shown and active first, because a widget gets the keyboard focus only in
    // the active window.
    GalleryShowActive(*form);
    edit->SetFocus();
    edit->DropDown();
    // The search is started by the explicit call that follows. Müller Hanna, Mueller Hans and
    // Möller Harald fit the typed text.
    edit->SetTextOhneChange(QStringLiteral("m,ha"));
    edit->DoInkrementelleSuche();
    return form;
}

} // namespace

std::vector<TGalleryEntry> StoreGalleryEntries() {
    return {
        {QStringLiteral("sqlconsole"), GallerySQLConsole},
        {QStringLiteral("patientsearch"), GalleryPatientSearch},
    };
}

} // namespace korvanta::gallery
