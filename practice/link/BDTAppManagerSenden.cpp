// The manual sending of documents, the switch file and the unlock tool.
#include "DBEngine.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "link/BDTAppManager.h"
#include "link/BDTAppManager_p.h"
#include "link/MyEventHandler.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellUtils.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/WMisc.h"
#include "transfer/ArchivManager.h"
#include "xdt/BDTDatei.h"

#include <QDir>

namespace korvanta {

// Hands a patient's files to a receiver, writes a patient's master data as a one-record GDT file,
// and starts an external tool on a file. Sending reuses one transfer document: the patient is
// filled in once, then each file overwrites the file-related fields before it is queued, stored in
// the documents folder and entered in the database. The steps run in that order, and the optional
// GDT answer comes last because it depends on the stored document. The three methods share no
// state beyond the options, and they report problems through the log or a false result.
void TBDTAppManager::SendDocummentManuell(int PatientInc, const QStringList* FileNames) {
    if (!FileNames || FileNames->isEmpty())
        return;
    TTransferDocument document;
    {
        // The inner block ends the database bracket before any file is read or the receiver is
        // asked.
        TDBEngineBracket bracket(DBEngine());
        if (const std::unique_ptr<TTransferPatient> patient = DBEngine().FillTransferPatient(PatientInc))
            document.TransferPatient()->Assign(patient.get());
    }
    const bool antworten = Options().BefundversandToAIS();
    for (qsizetype i = 0; i < FileNames->size(); ++i) {
        const QString& fileName = FileNames->at(i);
        const QString extension = ExtractFileExtNoDot(fileName);
        // A fresh ID for each file keeps the archive names apart even when two chosen files have
        // the same name. It must be set before the archive name is built from it: ID "4F2A" and
        // extension "pdf" give "4F2A.pdf".
        document.SetDocumentKorvantaID(CreateGUIDHex());
        document.SetDocumentFileName(AnsiString(fileName));
        document.SetDocumentFileExtension(AnsiString(extension));
        document.SetDocumentDateTime(GetFileDateTime(fileName));
        document.SetDocumentFileSize(GetFileSizeByName(fileName));
        document.SetDocumentData(File2Str(fileName));
        document.SetImportToAIS(antworten);
        document.SetArchiveFileName(document.DocumentKorvantaID() + AnsiString(".") + AnsiString(extension));

        // The receiver is asked once; its handler queues the first document, and the later ones go
        // the same way to the receiver it chose.
        if (i == 0) {
            // A false result here ends the whole run, since the later files have no receiver
            // without it; a failure for a later file skips just that file.
            if (!MyEventHandler().GetKorvantaReceiver(this, &document, nullptr, nullptr, AnsiString()))
                return;
        } else if (!ArchivManager().DoArchiveKorvantaExportDocument(&document, {})) {
            continue;
        }

        const QString folder = Options().DocumentsFolder().toQString();
        if (folder.isEmpty()) {
            Report(ptError,
                   QStringLiteral("TBDTAppManager.SendDocummentManuell... Das Dokumenten-Verzeichnis ist "
                                  "nicht festgelegt!"));
            continue;
        }
        bool gespeichert =
            Str2File(document.DocumentData(), QDir(folder).filePath(document.ArchiveFileName().toQString()));
        {
            TDBEngineBracket bracket(DBEngine());
            // The chain stops at the first failure: without the written file there is no record
            // entry, and without the record entry no output document.
            gespeichert = gespeichert && DBEngine().SaveKorvantaExportDocumentToKarte(&document) &&
                          DBEngine().AddOutputDocument(&document);
        }
        if (gespeichert)
            MyEventHandler().DocumentSent(this);
        // Only a document that is stored has the number the practice system may later ask for.
        if (gespeichert && antworten) {
            TBDTDatei antwort;
            SchreibeGDTEigenbefund(&antwort, &document);
        }
    }
}

// Returns true only once the file has been saved; a missing patient, folder or file name gives
// false without a log entry.
bool TBDTAppManager::WriteBDTSwitchFile(const TTransferPatient* Patient) {
    const QString folder = LocalOptions().BDTPatientenWechselVerzeichnis().toQString();
    if (!Patient || folder.isEmpty())
        return false;
    TBDTDatei file;
    // The false leaves out field 9206, so the record doesn't declare its character code.
    TGDTAntwortSatz satz(file, "6100", Options().CharCode(), false);
    satz.Text("3000", Patient->AISID());
    satz.Text("3101", Patient->Nachname());
    satz.Text("3102", Patient->Vorname());
    satz.Datum("3103", Patient->Geburtsdatum());
    // Only the first letter counts, in either case: "Weiblich" becomes "w" and is written as 2.
    // Any other value, or an empty one, leaves field 3110 out.
    const QString geschlecht = Patient->Geschlecht().toQString().left(1).toLower();
    if (geschlecht == QLatin1String("m"))
        satz.Text("3110", "1");
    else if (geschlecht == QLatin1String("w"))
        satz.Text("3110", "2");
    // Sets the record length, so every field must be added before this call.
    satz.Fertig();

    if (!CreateFolder(folder))
        return false;
    const QString fileName = LocalOptions().BDTPatientenWechselDateiname().toQString();
    if (fileName.isEmpty())
        return false;
    try {
        SaveGDTFile(file, QDir(folder).filePath(fileName));
        return true;
    } catch (const std::exception& e) {
        Report(ptError, QStringLiteral("TBDTAppManager.WriteBDTSwitchFile... ") + ExceptionMessage(e));
        return false;
    }
}

void TBDTAppManager::DoUnlocker(const QString& FileName) {
    QString name = FileName;
    // The length check keeps a single quote character, which both starts and ends with a quote,
    // from being treated as a quoted name.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    const QString tool = QString::fromLatin1(UnlockerFileName);
    const QString commandLine = tool + u' ' + FileName + QStringLiteral(" /D");
    Logger().WriteWithLevel(QStringLiteral("Run ") + commandLine);
    const int result = ShellExecuteFile(tool, {name, QStringLiteral("/D")});
    Logger().WriteWithLevel(QStringLiteral("After Run IResult = ") + QString::number(result));
    if (result >= 32)
        Logger().WriteWithLevel(FileName + QStringLiteral(" wurde freigegeben..."));
    else
        Logger().WriteWithLevel(QStringLiteral("Fehler beim starten des Programms ") + commandLine +
                                QStringLiteral(" (") + QString::number(result) + u')');
}

} // namespace korvanta
