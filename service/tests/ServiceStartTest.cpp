// What the service's start installs, told by what the started program answers: the table "Hooks and
// who sets them" of docs/DESIGN.md in the service's column, after its start routine and its
// module's start. The form hooks and the module's handlers are there, nothing of the display.
#include "ServiceModulFixture.h"

#include "DBEngine.h"
#include "SQLiteAccess.h"
#include "Sqlite3Rows.h"
#include "TransferPatient.h"
#include "RightsUtils.h"
#include "ServiceViewManagerUtils.h"
#include "StartTable.h"
#include "SystemUtils.h"
#include "connection/KorvantaInterface.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormHelper.h"
#include "interpreter/InterCommands.h"
#include "link/BDTAppManager.h"
#include "link/MyEventHandler.h"
#include "model/UserBaseObj.h"
#include "model/UserForm.h"
#include "model/UserFormsEventHandler.h"
#include "os/ShellManager.h"
#include "window/InterRunManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace korvanta {

namespace test {
// Whether scripts of this program can fill an object of the type (ServiceStartTypes.cpp).
bool ServiceScriptTypeAvailable(const char* TypeWord);
} // namespace test

namespace {

class ServiceStart : public test::ServiceModulFixture {};

TEST_F(ServiceStart, TheStartTableHoldsInTheStartedService) {
    QString error;
    const std::vector<test::TStartTableRow> rows = test::ReadStartTable(QStringLiteral(KORVANTA_SOURCE_DIR), &error);
    ASSERT_FALSE(rows.empty()) << error.toStdString();
    // The type words, as the module's start loads them.
    ASSERT_TRUE(InterCommands().LoadTextFile(QStringLiteral(KORVANTA_SOURCE_DIR "/script/data/Commands.txt")));
    start();
    TMyEventHandler& hub = MyEventHandler();
    TKorvantaInterface& network = KorvantaInterface();
    // A row the service leaves is asked whether any of its slots is set.
    const std::map<QString, test::TStartProbe> probes = {
        {"InstallShellMessageBoxes", test::ShellMessagesShown},
        // Headless: the core's script types fill, the display's do not.
        {"RegisterScriptGuiObjTypes",
         [] {
             EXPECT_TRUE(test::ServiceScriptTypeAvailable("IMEMORY"));
             return test::ServiceScriptTypeAvailable("IBITMAP") || test::ServiceScriptTypeAvailable("IIMAGELIST") ||
                    test::ServiceScriptTypeAvailable("IPOPUPMENU");
         }},
        {"RegisterUserFormHolderBindings", [] { return HolderBindings().Find(otEdit) != nullptr; }},
        {"InstallClientRights", [] { return bool(RightsManager().OnHasRight); }},
        {"InstallKorvantaFormWindows", [] { return bool(KorvantaFormHelper().OnOpenFormWindow); }},
        {"InstallUserFormPasswordDialog", [] { return bool(UserFormPasswordPrompt()); }},
        {"InstallFormHooks",
         [] {
             return InterRunManager().OnInterRunMessage && UserFormsEventHandler().OnGetInstitutionsID &&
                    UserFormsEventHandler().OnGetUserOfID &&
                    DBEngine().KorvantaFormClass.MetaObject == &TKorvantaForm::staticMetaObject;
         }},
        {"SystemClas().OnGetCryptKey", [] { return bool(SystemClas().OnGetCryptKey); }},
        {"InstallGetPatientReference", [] { return bool(BDTAppManager().OnGetPatientReference); }},
        {"MyEventHandler().OnImportKorvantaDocument",
         [&hub] { return hub.OnImportKorvantaDocument && hub.OnInfoRestartApp; }},
        {"MyEventHandler().OnGetKorvantaReceiver",
         [&hub] { return hub.OnGetKorvantaReceiver || hub.OnNewGDTImportPatient || hub.OnRepaintTvPatients; }},
        {"MyEventHandler().OnCheckOnlineUpdateNow", [&hub] { return bool(hub.OnCheckOnlineUpdateNow); }},
        {"KorvantaInterface().OnDownloadForeignUpdate",
         [&network] {
             return network.OnDownloadForeignUpdate && network.OnDownloadFromNetServer && network.OnImportConfirmation &&
                    network.OnImportKorvantaDocument;
         }},
        {"KorvantaInterface().OnDoRestart", [&network] { return network.OnDoRestart || network.OnMandantenUpdated; }},
        {"ServiceViewManager().OnGetUpdateState", [] { return bool(ServiceViewManager().OnGetUpdateState); }},
    };
    EXPECT_EQ(test::CheckStartTable(rows, test::TStartColumn::Service, probes), QStringList());
}

// The store the client keeps, in the form an older version left it, opened by the service's start:
// marked once; the service reads the names the client stores with every letter, and a network copy
// that carries only their 8-bit form changes nothing the client reads back.
TEST_F(ServiceStart, TheServiceMarksTheOlderStoreAndKeepsTheLettersTheClientStored) {
    const QString folder = path(QStringLiteral("Database"));
    const QString file = folder + QStringLiteral("/KorvantaClient.Fdb");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile script(QStringLiteral(KORVANTA_SOURCE_DIR "/store/tests/data/older-store.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    test::Sqlite3Rows(file, QString::fromUtf8(script.readAll()));
    ASSERT_EQ(test::Sqlite3Rows(file, QStringLiteral("pragma user_version")), QStringList{QStringLiteral("0")});

    startAndInitialise();
    ASSERT_TRUE(DBEngine().Active());
    EXPECT_EQ(test::Sqlite3Rows(file, QStringLiteral("pragma user_version")),
              QStringList{QString::number(TSQLiteAccess::TextFormUnicode)});
    DBEngine().CloseDatabase();

    // The client, through its own store object on the same file.
    const QString vorname = QString::fromUtf8("Łukasz");
    const QString nachname = QString::fromUtf8("Żółć");
    int inc = 0;
    {
        TSQLiteAccess client{folder, QStringLiteral("KorvantaClient")};
        ASSERT_TRUE(client.OpenDatabase());
        ASSERT_TRUE(client.CheckTables());
        TTransferPatient typed;
        typed.SetKorvantaID("K-7");
        typed.SetVorname(AnsiString(vorname));
        typed.SetNachname(AnsiString(nachname));
        ASSERT_TRUE(client.AddPatient(&typed));
        inc = typed.DBInc();
        client.CloseDatabase();
    }

    {
        TDBEngineBracket bracket(DBEngine());
        const auto read = DBEngine().FillTransferPatient(inc);
        EXPECT_EQ(read->Vorname().toQString(), vorname);
        EXPECT_EQ(read->Nachname().toQString(), nachname);
        TTransferPatient fromNetwork;
        fromNetwork.SetKorvantaID("K-7");
        fromNetwork.SetVorname(AnsiString::fromBytes("Lukasz"));
        fromNetwork.SetNachname(AnsiString::fromBytes("Z\xF3lc"));
        ASSERT_TRUE(DBEngine().AddPatient(&fromNetwork));
        EXPECT_EQ(fromNetwork.DBInc(), inc);
    }
    EXPECT_EQ(test::Sqlite3Rows(file, QStringLiteral("select Vorname || ' ' || Nachname from Patients where Inc = %1").arg(inc)),
              QStringList{vorname + u' ' + nachname});
}

} // namespace

} // namespace korvanta
