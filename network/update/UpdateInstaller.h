#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace korvanta {

// Puts the files of a program update in place, for both update roads (the practice server's and
// the online update): all of them or none.
//
// Every target path is checked first (TForeignUpdateFiles::CheckedPath); one that leaves the
// folder, or a path named twice, refuses the whole set. Then, file by file, the new bytes are
// written beside the target, the old file moves aside (to RemoveFolder when the file asks for it,
// else beside the target) and the new one is renamed in. When any step fails, every step done so
// far is undone in reverse, so the folder is as it was. Programs (an "exe" or "dll" name, or one
// without extension) keep the mode of the file they replace, executable for whoever may read it,
// else 0755; other files get 0644.
// Each file takes its date.
class TUpdateInstaller {
public:
    struct TFile {
        // Below the target folder, "\" or "/" separated.
        QString Path;
        QByteArray Content;
        // Date-time double; 0 keeps the time of writing.
        double DateTime = 0;
        // The replaced file is kept below RemoveFolder under the same path (a running program
        // can be replaced so).
        bool MoveToRemove = false;
    };

    // RemoveFolder may be empty when no file moves there.
    TUpdateInstaller(const QString& TargetFolder, const QString& RemoveFolder);

    // False with Error when nothing was installed.
    [[nodiscard]] bool Install(const QList<TFile>& Files, QString& Error);

    // Whether Path names a program file.
    static bool IsProgramPath(const QString& Path);

private:
    struct TStep;
    void rollBack(QList<TStep>& Steps);

    QString FTargetFolder;
    QString FRemoveFolder;
};

} // namespace korvanta
