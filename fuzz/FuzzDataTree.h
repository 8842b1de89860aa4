#pragma once

// A data tree of its own for the targets that reach the patient store and the exchange folders: a
// home and a program folder in a temporary folder, laid out as the programs lay theirs out
// (CheckFolder), so that every data folder and every folder of the options lies below it; the store
// opened once to create its tables and closed again, as the programs keep it between their steps;
// and a default tenant (practice 201234500, doctor 999999901). Made once per process.
#include "DBEngine.h"
#include "FolderLayout.h"
#include "MandantenUtils.h"
#include "FuzzStore.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace korvanta::fuzz {

// The program folder, its data root.
inline const QString& FuzzDataTree() {
    static QTemporaryDir folder;
    static const QString program = [] {
        const QString home = folder.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        // The user's own run-time folder, as the system gives it.
        QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            qputenv(variable, QFile::encodeName(home));
        const QString root = folder.filePath(QStringLiteral("program"));
        QDir().mkpath(root);
        if (!CheckFolder(nullptr, root))
            __builtin_trap();
        TMandant& own = *Mandanten().Add();
        own.SetKorvantaID(AnsiString("6F1C2A90B3D84E5FA1C7D2E39B4F5A01"));
        own.SetBSNR(AnsiString("201234500"));
        own.SetLANR(AnsiString("999999901"));
        own.SetMandantenNummer(AnsiString("1"));
        own.SetDefaultMandant(true);
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        if (!DBEngine().OpenDatabase())
            __builtin_trap();
        DBEngine().CloseDatabase();
        return root;
    }();
    return program;
}

} // namespace korvanta::fuzz
