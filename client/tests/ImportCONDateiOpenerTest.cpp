// The main window's "Import CON-Datei" reaches the import window through its opener slot.
#include "BillingWindowOpeners.h"
#include "WhenModal.h"
#include "billing/ImportCONDateiFrm.h"
#include "forms/CustomForm.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// Drives the installed ImportCONDatei opener with a bare owner form and counts how often a
// TfrmImportCONDatei comes up modally. An answer has to be waiting before the opener is called,
// since the modal run blocks until the window is closed from inside it. The count goes from 0 to
// 1, stays at 1 while asShutDown is set and reaches 2 once that state is taken back.
TEST(ImportCONDateiOpener, OpensTheImportWindowModallyOnceAndNotWhileShuttingDown) {
    QTemporaryDir folder;
    const QString savedRegistry = std::exchange(RegistryFolder, folder.filePath(QStringLiteral("Registry")));
    const TBillingWindowOpeners saved = BillingWindowOpeners();
    InstallBillingWindowOpeners();
    ASSERT_TRUE(BillingWindowOpeners().ImportCONDatei);

    TForm owner(nullptr);
    int opened = 0;
    const auto answer = [&opened] {
        WhenModal<TfrmImportCONDatei>([&opened](TfrmImportCONDatei& Window) {
            ++opened;
            Window.actCloseExecute();
        });
    };
    answer();
    BillingWindowOpeners().ImportCONDatei(&owner);
    EXPECT_EQ(opened, 1);

    ApplicationManager().IncludeApplicationState(asShutDown);
    answer();
    BillingWindowOpeners().ImportCONDatei(&owner);
    ApplicationManager().ExcludeApplicationState(asShutDown);
    EXPECT_EQ(opened, 1);
    // The answer still waiting takes this window.
    BillingWindowOpeners().ImportCONDatei(&owner);
    EXPECT_EQ(opened, 2);

    // The openers and the registry folder are program-wide, so later tests would otherwise run
    // with this test's values.
    BillingWindowOpeners() = saved;
    RegistryFolder = savedRegistry;
}

} // namespace

} // namespace korvanta::test
