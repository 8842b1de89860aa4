#include "Gallery.h"

#include "ApplicationUtils.h"
#include "Defines.h"
#include "SQLiteAccess.h"
#include "SQLiteViewer.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>

namespace korvanta::gallery {

namespace {

// A patient store of a few rows in a temporary folder, for the windows of the store.
TSQLiteAccess& storeGalleryStore() {
    static QTemporaryDir dir;
    static TSQLiteAccess store(dir.filePath(QStringLiteral("Database")), QStringLiteral("KorvantaClient"));
    static const bool filled = [] {
        DatabaseFolder = dir.filePath(QStringLiteral("Database"));
        RegistryFolder = dir.filePath(QStringLiteral("Registry"));
        if (!store.OpenDatabase() || !store.CheckTables())
            return false;
        store.SQLiteManager.ReadTables();
        const char* rows[][3] = {{"Berger", "Anna", "24103"},
                                 {"Keller", "Jonas", "24105"},
                                 {"Müller", "Hanna", "24114"},
                                 {"Mueller", "Hans", "24118"},
                                 {"Lange", "Erika", "24143"}};
        for (const auto& row : rows)
            store.SQLiteManager.ExecSql(
                QStringLiteral("Insert into Patients (Nachname, Vorname, Plz) values (?, ?, ?)"),
                {QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2])});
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
    viewer->actRunSQL()->trigger();
    return viewer;
}

} // namespace

std::vector<TGalleryEntry> StoreGalleryEntries() {
    return {
        {QStringLiteral("sqlconsole"), GallerySQLConsole},
    };
}

} // namespace korvanta::gallery
