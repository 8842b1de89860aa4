// The opener slots of the roster and catalogue windows.
#include "BillingWindowOpeners.h"

#include "Defines.h"
#include "FileRegistry.h"
#include "WhenModal.h"
#include "billing/DiagnoseKatalogFrm.h"
#include "billing/ImportNetzbestandslistenFrm.h"
#include "billing/NetzbestandslisteFrm.h"
#include "billing/ZiffernKatalogFrm.h"
#include "forms/CustomForm.h"
#include "runtime/ApplicationUtils.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

TEST(BillingWindowOpenersRoster, EachSlotShowsItsWindowModallyWithTheOwnerAndReleasesIt) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString savedRegistry = std::exchange(RegistryFolder, folder.filePath(QStringLiteral("Registry")));
    const QString savedDatabase = std::exchange(DatabaseFolder, folder.filePath(QStringLiteral("Database")));
    QDir().mkpath(DatabaseFolder);
    InstallBillingWindowOpeners();
    TForm owner;
    owner.Show();

    struct Case {
        const char* name;
        std::function<void(QWidget*)> slot;
        const QMetaObject* window;
    };
    const TBillingWindowOpeners& openers = BillingWindowOpeners();
    const Case cases[] = {
        {"roster lists", openers.ShowNetzbestandsliste, &TfrmNetzbestandsliste::staticMetaObject},
        {"roster import", openers.ImportNetzbestandslisten, &TfrmImportNetzbestandslisten::staticMetaObject},
        {"diagnoses", openers.ShowDiagnosekatalog, &TfrmDiagnoseKatalog::staticMetaObject},
        {"fee numbers", openers.ShowZiffernkatalog, &TfrmZiffernKatalog::staticMetaObject},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.slot) << c.name;
        QPointer<TCustomForm> shown;
        bool seen = false;
        WhenModal<TCustomForm>([&](TCustomForm& Window) {
            shown = &Window;
            seen = true;
            EXPECT_EQ(Window.metaObject(), c.window) << c.name;
            EXPECT_EQ(Window.Owner(), &owner) << c.name;
            EXPECT_TRUE(Window.IsModal()) << c.name;
            Window.Close();
        });
        c.slot(&owner);
        EXPECT_TRUE(seen) << c.name;
        EXPECT_TRUE(shown.isNull()) << c.name << ": released";
    }
    DatabaseFolder = savedDatabase;
    RegistryFolder = savedRegistry;
}

} // namespace

} // namespace korvanta::test
