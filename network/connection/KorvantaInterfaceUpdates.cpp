// Program updates through the practice server: the server's event, the update list and the
// verified download.
#include "connection/KorvantaInterface.h"

#include "OptionsUtils.h"
#include "connection/KorvantaConst.h"
#include "connection/KorvantaDebugDump.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"
#include "update/ForeignUpdateFiles.h"
#include "update/ForeignUpdateManifest.h"
#include "update/UpdateInstaller.h"
#include "xml/XMLLib.h"

#include <QDir>

#include <exception>

namespace korvanta {

namespace {

// Trace lines go to the logger alone, while Report carries the messages meant for the caller's
// progress list. Asking Active first means nothing is written while logging is switched off.
void foreignUpdateTrace(const QString& text) {
    if (Logger().Active())
        Logger().WriteWithLevel(text);
}

// One file of an update answer.
struct TForeignUpdateItem {
    QString Extension;
    QString FileName;
    // The date the server names. The update list is compared by it; the download compares by the
    // date in the signed manifest instead.
    double DateTime = 0;
    // The size the server declares, read only together with the content. It stays 0 when just the
    // list is asked for, so it must not be relied on there.
    qint32 FileSize = 0;
    QByteArray Content;
    // Relative to the program folder as the server names it ("Images/x.Bin"), and as stored here.
    QString RelativePath;
    QString LocalPath;
};

// The update files of an answer that name a path below the program folder, each checked and
// reported as the Part's list shows it; files without such a path are reported and left out.
QList<TForeignUpdateItem> foreignUpdateItems(const TXMLNode& Root, const QString& ProgramFolder,
                                             bool WithContent, bool& HasList) {
    // An empty result has two meanings that only HasList tells apart: the answer carried no update
    // list at all, or it carried one in which no file had a usable path.
    QList<TForeignUpdateItem> items;
    const auto nodes = TKorvantaConnector::ListItems(&Root, kc::updatefilelist, kc::updatefile, false);
    HasList = nodes.has_value();
    if (!nodes)
        return items;
    for (const TXMLNode* node : *nodes) {
        const TXMLNodeList& n = node->Nodes();
        TForeignUpdateItem item;
        item.Extension = n.TryGetNodeVAttrStringEx(kc::extension).toQString();
        item.FileName = n.TryGetNodeVAttrStringEx(kc::filename).toQString();
        item.DateTime = n.TryGetNodeVAttrDateTimeEx(kc::datetime);
        const QString checking =
            QStringLiteral("Upate-Datei ") + item.FileName + QStringLiteral(" wird überprüft...");
        // Size and content are read only for a download, since a plain list has no use for them.
        // The same message is then raised from debug to detail level, so the user sees the files
        // of a download but not those of a routine check.
        if (WithContent) {
            item.FileSize = n.TryGetNodeVAttrIntegerEx(kc::filesize);
            item.Content = n.TryGetNodeVAttrBinaryEx(kc::binary);
            foreignUpdateTrace(checking);
            Report(ptInfoDetail, checking);
        } else {
            Report(ptDebug, checking);
        }
        // An empty path marks a file that does not belong below the program folder. Skipping it
        // here keeps it out of the date comparison, the signature check and the installation
        // alike, as both callers work only on the returned items.
        item.RelativePath = TForeignUpdateFiles::RelativePath(item.FileName);
        if (item.RelativePath.isEmpty())
            continue;
        item.LocalPath = TForeignUpdateFiles::LocalPath(item.RelativePath);
        Report(ptDebug, QStringLiteral("Upate-Datei ohne Fremdpfad = ") + item.RelativePath);
        Report(ptDebug,
               QStringLiteral("Upate-Datei original = ") + ProgramFolder + QLatin1Char('/') + item.LocalPath);
        items.append(item);
    }
    return items;
}

// Manifest and signature travel as ordinary entries of the update list and are recognised by their
// exact relative path, case included. Both callers have to take them out before treating the
// remaining items as program files.
bool foreignUpdateIsManifestPart(const TForeignUpdateItem& Item) {
    return Item.RelativePath == QLatin1String(TForeignUpdateManifest::ManifestFileName) ||
           Item.RelativePath == QLatin1String(TForeignUpdateManifest::SignatureFileName);
}

} // namespace

// The path of the public key is built without using the server's answer, so an answer cannot bring
// along the key it is checked with.
QString TKorvantaInterface::foreignUpdateKeyFileName() const {
    return TForeignUpdateManifest::PublicKeyFileName(ProgramFolder, ForeignUpdatePublicKeyFile);
}

// Only announces that an update is waiting; nothing is fetched here. Event name and folder name
// must both match, without regard to case, and the handler must be set. Each matching event calls
// the handler, so two matches in one answer call it twice.
void TKorvantaInterface::OnKorvantaEvent(QObject*, TXMLLib* XMLLib) {
    if (!XMLLib || !XMLLib->Root())
        return;
    const auto events = TKorvantaConnector::ListItems(XMLLib->Root(), kc::eventlist, kc::event, false);
    if (!events)
        return;
    for (const TXMLNode* event : *events) {
        const TXMLNodeList& e = event->Nodes();
        if (SameTextA(e.TryGetNodeVAttrStringEx(kc::eventname), kc::onforeignupdate) &&
            SameTextA(e.TryGetNodeVAttrStringEx(kc::updatefoldername),
                      TForeignUpdateFiles::UpdateFolderName) &&
            OnDownloadFromNetServer)
            OnDownloadFromNetServer(this);
    }
}

// Decides whether a download is worthwhile by comparing the server's dates with the files in the
// program folder. One missing or outdated file is enough, and the handler is called once after the
// loop, however many files are newer. An answer without a list ends like one in which everything
// is current.
void TKorvantaInterface::XMLGetLocalForeignUpdates(TXMLLib* XMLLib) {
    try {
        Report(ptInfoDetail, QStringLiteral("Erhalte Update-Liste..."));
        SaveMaskedXMLDebugFile(XMLLib, QStringLiteral("KorvantaInterface.XMLGetLocalForeignUpdates"));
        bool hasList = false;
        bool newer = false;
        for (const TForeignUpdateItem& item :
             foreignUpdateItems(*XMLLib->Root(), ProgramFolder, false, hasList)) {
            // The publisher's manifest and signature come with every download; they are no files
            // of the program.
            if (foreignUpdateIsManifestPart(item))
                continue;
            const double local = GetFileDateTime(ProgramFolder + QLatin1Char('/') + item.LocalPath);
            // A date of 0 stands for a file that does not exist locally; it counts as newer
            // without its date being compared.
            if (local == 0 || !TForeignUpdateFiles::IsCurrent(local, item.DateTime))
                newer = true;
        }
        if (newer) {
            if (OnDownloadForeignUpdate)
                OnDownloadForeignUpdate(this);
        } else {
            Report(ptDebug, QStringLiteral("Lokales Update ist nicht aktuell..."));
        }
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TKorvantaInterface.XMLGetLocalForeignUpdates... ") + ExceptionMessage(e));
    }
}

// Works in a fixed order: read the items with content, take out manifest and signature, verify
// them, confirm each file, choose the target folder, collect what is newer and install it in one
// go. The steps up to the confirmation change nothing on disk, so new checks belong before the
// updates folder is emptied.
void TKorvantaInterface::XMLGetDownloadLocalForeignUpdates(TXMLLib* XMLLib) {
    foreignUpdateTrace(QStringLiteral("TKorvantaInterface.XMLGetDownloadLocalForeignUpdates... Enter"));
    try {
        Report(ptInfoDetail, QStringLiteral("Erhalte Update-Liste mit Binaries..."));
        bool hasList = false;
        QList<TForeignUpdateItem> items = foreignUpdateItems(*XMLLib->Root(), ProgramFolder, true, hasList);
        // Only a missing list ends quietly. A list that is present but empty goes on and is
        // reported as unsigned, because it holds no manifest.
        if (!hasList) {
            foreignUpdateTrace(
                QStringLiteral("TKorvantaInterface.XMLGetDownloadLocalForeignUpdates... Exit"));
            return;
        }

        // The whole answer is checked before anything is written: a download the publisher did
        // not sign leaves the program and the updates folder as they are.
        QByteArray manifestText;
        QByteArray signature;
        // Presence is kept apart from the content, so that an empty manifest or signature still
        // reaches Verify instead of being reported as missing.
        bool hasManifest = false;
        bool hasSignature = false;
        // Runs backwards so that removeAt does not shift items still to be visited: from file,
        // manifest, file, signature the indexes 3 and 1 are removed and both files remain. If a
        // manifest or signature appears twice, the first one in the answer wins, being read last.
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            if (!foreignUpdateIsManifestPart(items[i]))
                continue;
            if (items[i].RelativePath == QLatin1String(TForeignUpdateManifest::ManifestFileName)) {
                manifestText = items[i].Content;
                hasManifest = true;
            } else {
                signature = items[i].Content;
                hasSignature = true;
            }
            items.removeAt(i);
        }
        TForeignUpdateManifest manifest;
        QByteArray publicKey;
        QString error;
        // Becomes true only when both parts are present, the key could be read and Verify
        // succeeds. Whichever step fails leaves its reason in error for the message below.
        bool verified = false;
        if (!hasManifest || !hasSignature)
            error = QStringLiteral("Das Programm-Update ist nicht signiert!");
        else if (TForeignUpdateManifest::ReadPublicKey(foreignUpdateKeyFileName(), publicKey, error))
            verified = manifest.Verify(manifestText, signature, publicKey, error);
        if (!verified) {
            Report(ptError, error + QStringLiteral(" Es werden keine Update-Dateien gespeichert."));
            foreignUpdateTrace(
                QStringLiteral("TKorvantaInterface.XMLGetDownloadLocalForeignUpdates... Exit"));
            return;
        }

        // Each file as the manifest confirms it; the others are reported and left aside. A
        // program is replaced only together with all the others the answer brings.
        QList<const TForeignUpdateManifest::TEntry*> entries;
        bool programRefused = false;
        for (const TForeignUpdateItem& item : std::as_const(items)) {
            const TForeignUpdateManifest::TEntry* entry =
                manifest.Confirm(item.RelativePath, item.Content, error);
            if (!entry) {
                Report(ptError, error);
                // One refused program file holds back all program files, while other confirmed
                // files still go through. With program A confirmed, program B refused and image C
                // confirmed, only C can be stored.
                programRefused = programRefused || TForeignUpdateFiles::IsProgramFile(item.Extension);
            }
            entries.append(entry);
        }
        if (programRefused)
            Report(ptError, QStringLiteral("Programmdateien werden nicht ersetzt, da nicht alle "
                                           "Programmdateien des Updates bestätigt sind!"));

        // Direct mode writes into the program folder; otherwise the files are laid down in the
        // updates folder. The option is only a wish, as an installed program folder overrides it.
        bool direct = LocalOptions().WantUpdatesDirect();
        if (direct && IsInstalledProgramFolder(ProgramFolder)) {
            Report(ptWarning, QStringLiteral("Das Programmverzeichnis ") + ProgramFolder +
                                  QStringLiteral(" ist schreibgeschützt: Updates werden im "
                                                 "Update-Verzeichnis abgelegt..."));
            direct = false;
        }
        // Emptied in both modes, so files from an earlier download do not mix with those of this
        // one.
        DeleteFolder(UpdatesFolder, false);
        const QString removeFolder = ProgramFolder + QStringLiteral("/Remove");
        if (direct) {
            if (FolderExists(removeFolder))
                DeleteFolder(removeFolder, true);
            ForceFolder(removeFolder);
        }

        // The files to store, put in place together: all of them or, when one fails, none.
        QList<TUpdateInstaller::TFile> files;
        bool programs = false;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const TForeignUpdateItem& item = items[i];
            const TForeignUpdateManifest::TEntry* entry = entries[i];
            const bool program = TForeignUpdateFiles::IsProgramFile(item.Extension);
            if (!entry || (program && programRefused))
                continue;
            // The comparison is with the program folder even when the files go to the updates
            // folder. A file laid down earlier but not yet taken over is thus collected again
            // after the folder was emptied.
            const double localDate = GetFileDateTime(ProgramFolder + QLatin1Char('/') + item.LocalPath);
            if (localDate != 0) {
                // The date comes from the manifest entry, which the signature covers, and not from
                // the server's own field.
                if (TForeignUpdateFiles::IsCurrent(localDate, entry->DateTime))
                    continue;
                // If the server declares 2048 bytes and 2000 arrived, the file is reported and
                // skipped while the others go on.
                if (item.FileSize != item.Content.size()) {
                    Report(ptError, QStringLiteral("Dateigröße ") + QString::number(item.FileSize) +
                                        QStringLiteral(" ist zu ") + QString::number(item.Content.size()) +
                                        QStringLiteral(" unterschiedlich!"));
                    continue;
                }
            }
            files.append({item.LocalPath, item.Content, entry->DateTime, direct && program});
            programs = programs || program;
        }
        // The result of the first ForceFolder is not looked at. Only when programs are really to
        // be replaced is a second attempt made and its failure reported.
        if (direct && programs && !FolderExists(removeFolder)) {
            Report(ptInfo, QStringLiteral("Remove-Verzeichnis ") + removeFolder + QStringLiteral(" wird erstellt..."));
            if (!ForceFolder(removeFolder))
                Report(ptError, QStringLiteral("Remove-Verzeichnis ") + removeFolder +
                                    QStringLiteral(" kann nicht  erstellt werden!"));
        }
        QString installError;
        if (!files.isEmpty() &&
            !TUpdateInstaller(direct ? ProgramFolder : UpdatesFolder, direct ? removeFolder : QString())
                 .Install(files, installError)) {
            Report(ptError, installError + QStringLiteral(" Es werden keine Update-Dateien gespeichert."));
            // Clearing the list is what prevents a restart after a failed installation, since
            // programs keeps its value.
            files.clear();
        }
        // In direct mode only replaced programs need a restart, and the exit state is set before
        // the handler runs, even if there is none. Files in the updates folder ask for a restart
        // whatever their kind.
        if (direct && programs && !files.isEmpty()) {
            ApplicationManager().IncludeApplicationState(asExitProcess);
            if (OnDoRestart)
                OnDoRestart(this);
        } else if (!direct && !files.isEmpty() && OnDoRestart) {
            OnDoRestart(this);
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TKorvantaInterface.XMLGetDownloadLocalForeignUpdates... ") +
                                ExceptionMessage(e));
    }
    foreignUpdateTrace(QStringLiteral("TKorvantaInterface.XMLGetDownloadLocalForeignUpdates... Exit"));
}

} // namespace korvanta
