#pragma once

// What the tests of the CON import share: a data tree and an SQLite store of their own, the tenant
// of the billing files (practice 111111100, doctor 111111101), empty add-on data and roster lists,
// German format settings, the messages shown to the user, and the billing files and roster lists
// the tests write.

#include "BillingFileGenerator.h"
#include "DBEngine.h"
#include "Defines.h"
#include "MandantenUtils.h"
#include "ScopedOptions.h"
#include "Sqlite3Rows.h"
#include "StatistikDump.h"
#include "TestHelpers.h"
#include "billing/AddOn.h"
#include "billing/Netzbestandsliste.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

namespace korvanta::test {

// An xDT file from (field id, content) pairs; the content is UTF-8 source text written in
// ISO 8859-15, as the file's field 9106 "3" declares.
inline QByteArray CONDatei(std::initializer_list<std::pair<const char*, const char*>> Felder) {
    QByteArray out;
    for (const auto& [kennung, wert] : Felder)
        AppendXdtLine(out, kennung, QString::fromUtf8(wert).toLatin1());
    return out;
}

// The head of a billing file of quarter 1-2016 and its practice, the tenant's.
inline QByteArray CONKopf() {
    return CONDatei({{"8000", "con0"},
                     {"9106", "3"},
                     {"8000", "besa"},
                     {"0201", "111111100"},
                     {"0212", "111111101"},
                     {"8000", "adt0"},
                     {"9204", "12016"}});
}

class CONDateiImportTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedDatabase = std::exchange(DatabaseFolder, dir.filePath(QStringLiteral("Database")));
        savedSystem = std::exchange(MyAppSystemFolder, dir.filePath(QStringLiteral("System")));
        QDir().mkpath(DatabaseFolder + QStringLiteral("/Netzbestandslisten"));
        frisch();
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };

        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        ASSERT_TRUE(DBEngine().OpenDatabase());
        databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
        DBEngine().CloseDatabase();
    }
    void TearDown() override {
        ShellManager().OnShowMessage = nullptr;
        Netzbestandslisten().Clear();
        NetzbestandsDifferenzlisten().Clear();
        leereAddOn();
        Mandanten().Clear();
        ResetDBEngine();
        MyAppSystemFolder = savedSystem;
        DatabaseFolder = savedDatabase;
    }
    // The program-wide objects as each test starts: the one tenant, no roster option, empty
    // add-on data and roster lists, no messages.
    void frisch() {
        Options().SetWantNetzbestandsliste(false);
        Mandanten().Clear();
        TMandant& praxis = *Mandanten().Add();
        praxis.SetBSNR(AnsiString("111111100"));
        praxis.Users()->Add()->SetLANR(AnsiString("111111101"));
        leereAddOn();
        Netzbestandslisten().Clear();
        NetzbestandsDifferenzlisten().Clear();
        messages.clear();
    }
    static void leereAddOn() {
        AddOn().Quartale()->Clear();
        AddOn().SetActQuartal(0);
        AddOn().Changed = false;
    }

    QString datei(const QString& Name, const QByteArray& Bytes) const {
        const QString name = dir.filePath(Name);
        WriteFileBytes(name, Bytes);
        return name;
    }
    // The roster list of the quarter of Quartal, one doctor whose patients have these numbers
    // ("," between a patient's numbers), stored in its file and not loaded.
    static TNetzbestandsliste* netzbestandsliste(double Quartal, std::initializer_list<const char*> KVNRs) {
        TNetzbestandsliste* liste = Netzbestandslisten().Add();
        liste->SetQuartal(Quartal);
        TNBL_BSNRLANR* arzt = liste->NBL_BSNRLANRs()->AddObject(A("111111100"), A("111111101"));
        for (const char* kvnrs : KVNRs)
            arzt->NBL_Patienten()->Add()->SetKVNRs(A(kvnrs));
        EXPECT_TRUE(liste->Save());
        liste->FreeBlob(true);
        return liste;
    }
    QStringList rows(const QString& Sql) const { return Sqlite3Rows(databaseFile, Sql); }
    QString addOnDatei() const { return DatabaseFolder + QStringLiteral("/AddOn.Bin"); }

    ScopedOptions options;
    ScopedFormatSettings german{TFormatSettings::German()};
    QTemporaryDir dir;
    QString savedDatabase;
    QString savedSystem;
    QString databaseFile;
    QStringList messages;
};

} // namespace korvanta::test
