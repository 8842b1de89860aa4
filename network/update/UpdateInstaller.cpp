/*
 * Installs a set of files in two passes: every path is checked before the disk is touched, then
 * each file is staged beside its target, the old one renamed aside and the staged one renamed in.
 * A step record per file notes how far that file got. The roll-back reads nothing but these
 * records, so each field must be set in the right order relative to the disk change it stands for.
 * A failure in the second pass undoes the records from last to first; success deletes the old
 * copies parked beside their targets.
 */
#include "update/UpdateInstaller.h"

#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/ProtocolManager.h"
#include "update/ForeignUpdateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvanta {

namespace {

constexpr QFileDevice::Permissions UpdateInstallerProgramMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions UpdateInstallerFileMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Mode with execute rights for whoever may read it: a program stays a program.
QFileDevice::Permissions updateInstallerExecutable(QFileDevice::Permissions Mode) {
    // The owner gets execute regardless, group and others only where they can read: 0644 becomes
    // 0755, 0640 becomes 0750.
    Mode |= QFileDevice::ExeOwner;
    if (Mode & QFileDevice::ReadGroup)
        Mode |= QFileDevice::ExeGroup;
    if (Mode & QFileDevice::ReadOther)
        Mode |= QFileDevice::ExeOther;
    return Mode;
}

// The outermost folder of Folder that does not exist yet; empty when it exists.
QString updateInstallerFirstMissing(const QString& Folder) {
    QString missing;
    // Climbs parent by parent until one exists. With /a present and /a/b/c asked for, missing is
    // first /a/b/c, then /a/b, which is returned.
    for (QFileInfo info(Folder); !info.exists(); info = QFileInfo(info.absolutePath())) {
        missing = info.absoluteFilePath();
        // The parent of a root is the root itself, so a root that does not exist would keep the
        // loop running forever.
        if (info.isRoot())
            break;
    }
    return missing;
}

} // namespace

// One file's way in, as far as it went.
struct TUpdateInstaller::TStep {
    QString Target;
    // Set before the write, so leftovers of a failed write are removed too. After the rename in,
    // nothing has this name any more.
    QString Staged;
    // Where the old file went; empty when there was none.
    QString Aside;
    // The first folder this step created.
    QString CreatedFolder;
    // Until this is true, Target may still be the old file, and the roll-back must not delete it.
    bool RenamedIn = false;
};

TUpdateInstaller::TUpdateInstaller(const QString& TargetFolder, const QString& RemoveFolder)
    : FTargetFolder(TargetFolder), FRemoveFolder(RemoveFolder) {}

// Looks at what follows the last dot of the file name: "bin/tool" has no suffix and counts as a
// program, "readme.txt" is left to IsProgramFile("txt").
bool TUpdateInstaller::IsProgramPath(const QString& Path) {
    const QFileInfo info(Path);
    return info.suffix().isEmpty() || TForeignUpdateFiles::IsProgramFile(info.suffix());
}

bool TUpdateInstaller::Install(const QList<TFile>& Files, QString& Error) {
    QStringList paths;
    for (const TFile& file : Files) {
        const QString path = TForeignUpdateFiles::CheckedPath(file.Path);
        // The checked form is compared, so two spellings that CheckedPath turns into the same path
        // count as a duplicate.
        if (path.isEmpty() || paths.contains(path)) {
            Error = QStringLiteral("Das Update enthält den ungültigen Zielpfad \"") + file.Path +
                    QStringLiteral("\" und wird nicht installiert!");
            return false;
        }
        // Added in the order of Files, so paths[i] belongs to Files[i] in the second pass.
        paths.append(path);
    }

    QList<TStep> steps;
    // Every failure after this point must leave through here, otherwise the steps done so far stay
    // on disk.
    const auto fail = [&](const QString& Text) {
        Error = Text;
        rollBack(steps);
        return false;
    };
    for (qsizetype i = 0; i < Files.size(); ++i) {
        const TFile& file = Files[i];
        // The record joins the list before any disk work, so a failure halfway through this file
        // is rolled back with the earlier ones.
        TStep& step = steps.emplace_back();
        step.Target = FTargetFolder + QLatin1Char('/') + paths[i];
        const QString folder = QFileInfo(step.Target).absolutePath();
        // Must be asked before ForceFolder, since afterwards no folder is missing and the
        // roll-back would not know what to remove.
        step.CreatedFolder = updateInstallerFirstMissing(folder);
        if (!ForceFolder(folder))
            return fail(QStringLiteral("Verzeichnis ") + folder + QStringLiteral(" kann nicht  erstellt werden!"));

        const QFileInfo old(step.Target);
        // exists() follows links and is false for a dangling one, which still occupies the name;
        // isSymLink() catches that case.
        const bool replaces = old.exists() || old.isSymLink();
        if (replaces && old.isDir())
            return fail(QStringLiteral("Datei ") + step.Target + QStringLiteral(" ist ein Verzeichnis!"));
        QFileDevice::Permissions mode = UpdateInstallerFileMode;
        // The old mode is read here, while the old file is still at its target.
        if (IsProgramPath(paths[i]))
            mode = replaces ? updateInstallerExecutable(QFile::permissions(step.Target)) : UpdateInstallerProgramMode;

        step.Staged = step.Target + QStringLiteral(".update-new");
        QString error;
        if (!WriteFileAtomic(step.Staged, file.Content, false, &error))
            return fail(QStringLiteral("Datei ") + step.Target + QStringLiteral(" kann nicht gespeichert werden! ") +
                        error);
        // Mode and date are set on the staged file, so the target name only ever shows the
        // finished file. A date that cannot be set is reported but does not stop the installation.
        QFile::setPermissions(step.Staged, mode);
        if (file.DateTime != 0 && !SetFileTimes(step.Staged, file.DateTime))
            Report(ptInfo, QStringLiteral("Datei-Datum kann nicht gesetz werden!"));

        if (replaces) {
            // For "bin/app.exe" the old file goes to RemoveFolder/bin/app.exe, or to
            // bin/app.exe.update-old beside the target when the file does not ask for the move or
            // no RemoveFolder is given.
            const bool toRemove = file.MoveToRemove && !FRemoveFolder.isEmpty();
            const QString aside = toRemove ? FRemoveFolder + QLatin1Char('/') + paths[i]
                                           : step.Target + QStringLiteral(".update-old");
            const QString asideFolder = QFileInfo(aside).absolutePath();
            if (toRemove && !QFileInfo(asideFolder).isDir()) {
                Report(ptInfo, QStringLiteral("Remove-Verzeichnis ") + asideFolder +
                                   QStringLiteral(" wird erstellt..."));
                if (!ForceFolder(asideFolder))
                    Report(ptError, QStringLiteral("Remove-Verzeichnis ") + asideFolder +
                                        QStringLiteral(" kann nicht erstellt werden!"));
            } else {
                ForceFolder(asideFolder);
            }
            // QFile::rename does not overwrite, so a copy left from an earlier run has to go
            // first. A failure here is not final: the rename below decides.
            if (QFileInfo::exists(aside) && !QFile::remove(aside) && toRemove)
                Report(ptError, QStringLiteral("Bereits existierende Remove-Date ") + aside +
                                    QStringLiteral(" kann nicht gelöscht werden!"));
            if (!QFile::rename(step.Target, aside))
                return fail(QStringLiteral("Date ") + step.Target + QStringLiteral(" kann nicht removed werden!"));
            // Set only after the rename succeeded; otherwise the roll-back would move a file back
            // that never left.
            step.Aside = aside;
        }
        if (!QFile::rename(step.Staged, step.Target))
            return fail(QStringLiteral("Datei ") + step.Target + QStringLiteral(" kann nicht gespeichert werden!"));
        step.RenamedIn = true;
    }
    // Done: only the copies kept in RemoveFolder stay.
    for (const TStep& step : std::as_const(steps)) {
        // The suffix tells copies parked beside the target from those kept in RemoveFolder. A copy
        // that cannot be deleted does not fail the installation.
        if (step.Aside.endsWith(QLatin1String(".update-old")))
            QFile::remove(step.Aside);
    }
    return true;
}

// Goes backwards because later files may lie in a folder an earlier step created: their old state
// must be restored before that folder goes.
void TUpdateInstaller::rollBack(QList<TStep>& Steps) {
    for (auto it = Steps.rbegin(); it != Steps.rend(); ++it) {
        // The new file goes first, as the rename that brings the old one back would not overwrite
        // it.
        if (it->RenamedIn)
            QFile::remove(it->Target);
        if (!it->Aside.isEmpty())
            QFile::rename(it->Aside, it->Target);
        if (!it->Staged.isEmpty())
            QFile::remove(it->Staged);
        // The check for empty matters: a QDir with an empty path means the current directory,
        // which would then be deleted with all its contents.
        if (!it->CreatedFolder.isEmpty())
            QDir(it->CreatedFolder).removeRecursively();
    }
    Steps.clear();
}

} // namespace korvanta
