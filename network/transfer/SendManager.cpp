/*
 * Sends at most one export folder per call: pick the folder, load its record, build and save the
 * XML, send, file the copy, then delete or rename the folder. A return before the send has
 * succeeded leaves the folder's name alone, so a later call picks it again. After the send the
 * folder has to vanish or get its "_", as nothing else here marks it as sent.
 */
#include "transfer/SendManager.h"

#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaXMLManager.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "transfer/ArchivManager.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace korvanta {

namespace {

constinit GlobalSlot<TSendManager> g_sendManager;

} // namespace

TSendManager& SendManager() {
    return g_sendManager.Get();
}

void TSendManager::CheckFolders() {
    // Trailing separators go, so "C:\Export\\" becomes "C:\Export"; the size check keeps a lone
    // "/" from turning into an empty path.
    QString exportFolder = Options().KorvantaExportFolder().toQString();
    while (exportFolder.size() > 1 &&
           (exportFolder.endsWith(QLatin1Char('/')) || exportFolder.endsWith(QLatin1Char('\\'))))
        exportFolder.chop(1);
    if (ApplicationManager().WantShutDown() || exportFolder.isEmpty() || !QFileInfo(exportFolder).isDir())
        return;
    try {
        TTransferDocument document;
        QString sendFolder;
        QString binFile;
        QString gdtFile;
        QStringList folders;
        GetSubFolders(folders, exportFolder, true);
        // Oldest first: the names are the export times.
        std::sort(folders.begin(), folders.end());
        for (const QString& folder : std::as_const(folders)) {
            // The mark of a folder already sent; without this test it would go out again.
            if (folder.endsWith(QLatin1Char('_')))
                continue;
            QStringList files;
            FindFiles(files, folder, QStringLiteral("*.*"), true, true, true, false);
            // The loop below keeps the last match, so sorting makes the choice repeatable: of
            // "a.bin" and "b.bin", "b.bin" is taken. The extension may be in upper or lower case.
            std::sort(files.begin(), files.end());
            QString bin;
            QString gdt;
            for (const QString& file : std::as_const(files)) {
                const QString extension = ExtractFileExtNoDot(file);
                if (extension.compare(QLatin1String("Bin"), Qt::CaseInsensitive) == 0)
                    bin = file;
                else if (extension.compare(QLatin1String("gdt"), Qt::CaseInsensitive) == 0)
                    gdt = file;
            }
            // A folder without a record, even one with a gdt file, is passed over and does not
            // hold up the later ones.
            if (bin.isEmpty())
                continue;
            sendFolder = folder;
            binFile = bin;
            gdtFile = gdt;
            break;
        }
        if (sendFolder.isEmpty())
            return;
        if (!document.LoadFromFile(binFile))
            return;
        document.SetBinFileName(AnsiString(binFile));

        if (!KorvantaXMLManager().CreateXMLDocument(&document))
            return;
        QString error;
        // For "export.bin" this writes "export.xml". A failed write is only reported, since the
        // send below uses the XML held in the document.
        if (!WriteFileAtomic(RemoveFileExt(binFile) + QStringLiteral(".xml"), document.XMLData(), false,
                             &error))
            Report(ptError, QStringLiteral("TSendManager.CheckFolders... ") + error);
        if (!KorvantaInterface().SendDocument(nullptr, &document))
            return;

        // The practice system's file goes along as it is, byte for byte.
        TGDTFileWriter copyGDT;
        // Without a gdt file copyGDT stays an empty function, which tells the archive step that
        // there is nothing to copy.
        if (!gdtFile.isEmpty())
            copyGDT = [gdtFile](const QString& target) { return CopyFile(gdtFile, target); };
        const bool filed = ArchivManager().DoArchiveKorvantaSendDocument(&document, copyGDT);
        // A folder whose copy could not be filed is kept (renamed, never sent again): it is then
        // the practice's only copy of what was sent.
        if (filed && Options().WantDeleteKorvantaSendFolders()) {
            // Deleting needs both a filed copy and the option; if either is missing, folder "A"
            // becomes "A_" and is skipped from then on.
            DeleteFolder(sendFolder, true);
        } else {
            RenameFolder(sendFolder, sendFolder + QLatin1Char('_'));
            Report(ptError, QStringLiteral("TSendManager.CheckFolders... Versandordner ") + sendFolder +
                                QStringLiteral(" wird nicht gelöscht!"));
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TSendManager.CheckFolders... ") + ExceptionMessage(e));
    }
}

} // namespace korvanta
