/*
 * Writes Korvanta documents into the folders named in the options and copies GDT files into a
 * weekly archive. The document operations run through archivInFolder, which returns false on a
 * null document, an empty option or an exception, and otherwise hands the trimmed folder to a
 * body. An outgoing document gets a new dated folder of its own. Received ones share folders, so a
 * content name that fits all of them is chosen first, set in the document and then written. A file
 * already there is kept: other bytes take a numbered name or are refused.
 */
#include "transfer/ArchivManager.h"

#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "os/UniqueFileWrite.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>

namespace korvanta {

namespace {

// constinit lets only a constant start value compile, so the slot is ready before the constructors
// of other globals run, whatever their order.
constinit GlobalSlot<TArchivManager> g_archivManager;

// Export and documents folders never hold this many documents of one second.
constexpr int ArchivMaxFoldersPerSecond = 1000;

double archivNow() {
    return ToDateTime(Clock().Now());
}

// A folder option without a trailing separator.
QString archivFolder(const AnsiString& Option) {
    QString folder = Option.toQString();
    // The last character stays even if it is a separator, so the root "/" is not cut to an empty
    // text, which callers take as "not set". "/data/in//" becomes "/data/in".
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

void archivRefused(const QString& FileName, const QString& Operation) {
    Report(ptError, QStringLiteral("TArchivManager.") + Operation + QStringLiteral("... Die Datei ") + FileName +
                        QStringLiteral(" gehört zu einem anderen Dokument und wird nicht ersetzt!"));
}

// Writes a document's file under a name chosen free: a file already there with the same bytes is
// this document's (delivered again) and stays; any other is refused, never replaced.
bool archivWriteNew(const QString& FileName, const QByteArray& Data, const QString& Operation) {
    QString error;
    switch (WriteNewFile(FileName, Data, false, true, &error)) {
    case TNewFileResult::Written:
    case TNewFileResult::SameBytes:
        return true;
    case TNewFileResult::Taken:
        archivRefused(FileName, Operation);
        return false;
    // Leaves the switch for the report below, which adds the error text; a taken name has its own
    // message.
    case TNewFileResult::Failed:
        break;
    }
    Report(ptError, QStringLiteral("TArchivManager.") + Operation + QStringLiteral("... ") + FileName +
                        QStringLiteral(": ") + error);
    return false;
}

// Writes Data into Folder under the first numbered name of Base and Extension that is free there or
// holds these bytes; the name, or empty (reported).
QString archivWriteUnique(const QString& Folder, const QString& Base, const QString& Extension,
                          const QByteArray& Data, bool ReuseSameBytes, const QString& Operation) {
    QString error;
    const QString name = WriteUniqueFile(Folder, Base, Extension, Data, false, ReuseSameBytes, &error);
    if (name.isEmpty())
        Report(ptError, QStringLiteral("TArchivManager.") + Operation + QStringLiteral("... ") + Folder +
                            QLatin1Char('/') + Base + Extension + QStringLiteral(": ") + error);
    return name;
}

// Reports the failure itself, so a caller only decides whether to give up or, as with the
// redundant copy, to go on without the folder.
bool archivForceFolder(const QString& Folder, const QString& Operation) {
    if (ForceFolder(Folder))
        return true;
    Report(ptError, QStringLiteral("TArchivManager.") + Operation + QStringLiteral("... Verzeichnis ") +
                        Folder + QStringLiteral(" kann nicht erstellt werden!"));
    return false;
}

// The content's name: id, "-", index, ".", extension, each part of the sender made safe; the
// number of a taken name goes before the extension.
struct TArchivContentName {
    QString Base;
    QString Extension;
};

// Id "A/1", index 0 and extension "pdf" give Base "A%2F1-0" and Extension ".pdf". The dot is added
// here, so the document's extension has to come without one: ".pdf" would turn into ".%2Epdf".
TArchivContentName archivContentName(const TTransferDocument& d) {
    return {KorvantaSafeFileNamePart(d.DocumentKorvantaID().toQString()) + QLatin1Char('-') +
                QString::number(d.AttachmentIndex()),
            QLatin1Char('.') + KorvantaSafeFileNamePart(d.DocumentFileExtension().toQString())};
}

// The folders that hold a received document's content under one name, since its row keeps one
// name for all (the import folder, its redundant copy, the global documents folder).
QStringList archivContentFolders() {
    QStringList folders;
    for (const AnsiString& option : {Options().KorvantaImportFolder(), Options().KorvantaImportFolderRedundance(),
                                     Options().DocumentsFolder()}) {
        // Folders are compared as text after the trailing separators are gone, so "/in" and "/in/"
        // count once. Options that are not set drop out.
        const QString folder = archivFolder(option);
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

// The name of a received document's content: the first numbered name that none of its folders
// holds for another file. Empty (reported) when none is left.
QString archivReceivedContentName(const TTransferDocument& d, const QString& Folder, const QString& Operation) {
    const TArchivContentName name = archivContentName(d);
    // Folder serves the message only; the search covers all the folders. Since a file with the
    // same bytes does not block its name, a document delivered again, or filed in a second folder
    // later, gets the same name. Nothing is reserved: if another file takes the name before the
    // write, archivWriteNew refuses.
    const QString free = FreeFileName(archivContentFolders(), name.Base, name.Extension, d.DocumentData(), true);
    if (free.isEmpty())
        archivRefused(Folder + QLatin1Char('/') + name.Base + name.Extension, Operation);
    return free;
}

void archivException(const QString& Operation, const std::exception& e) {
    Report(ptException,
           QStringLiteral("TArchivManager.") + Operation + QStringLiteral("... ") + ExceptionMessage(e));
}

// One operation on a document in the folder of a folder option: MissingText is reported when the
// option is empty, an exception with the operation's name; false then, else Body's result.
bool archivInFolder(const TTransferDocument* TransferDocument, const QString& Operation,
                    const AnsiString& Option, const char* MissingText,
                    const std::function<bool(const QString& Folder)>& Body) {
    if (!TransferDocument)
        return false;
    try {
        const QString folder = archivFolder(Option);
        if (folder.isEmpty()) {
            Report(ptError, QString::fromUtf8(MissingText));
            return false;
        }
        // Body runs before this function returns, so the callers' lambdas may hold their locals by
        // reference. The call stays inside the try, which turns what Body throws into a report and
        // false.
        return Body(folder);
    } catch (const std::exception& e) {
        archivException(Operation, e);
        return false;
    }
}

const char* const ArchivNoImportFolder =
    "Das Import-Verzeichnis für eingehende Korvanta-Dokumente ist nicht festgelegt!";

} // namespace

TArchivManager& ArchivManager() {
    return g_archivManager.Get();
}

// Replaces each character that could act as a path or is not allowed in a Windows file name by "%"
// and two hex digits. "a/b" becomes "a%2Fb", while a literal "a%2Fb" becomes "a%252Fb", so the two
// stay apart. ".." becomes "%2E.", and "a.b" stays because only a leading dot counts. An empty
// part stays empty.
QString KorvantaSafeFileNamePart(const QString& Part) {
    QString result;
    result.reserve(Part.size());
    for (qsizetype i = 0; i < Part.size(); ++i) {
        const QChar c = Part[i];
        // "%" too, so that no two parts give one name; a leading "." so that none is hidden, "." or "..".
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"\\/:*?\"<>|%").contains(c) ||
            (i == 0 && c == QLatin1Char('.')))
            result += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            result.append(c);
    }
    return result;
}

QString TArchivManager::CreateDatedFolder(const QString& Parent) {
    if (!ForceFolder(Parent))
        return {};
    const QString base =
        Parent + QLatin1Char('/') + FormatDateTime(QStringLiteral("yyyymmdd_hhnnss"), archivNow());
    // The first folder of a second has the bare name, such as 20240301_100000; later ones get "-2"
    // up to "-1000". When all are taken the result is empty.
    for (int n = 1; n <= ArchivMaxFoldersPerSecond; ++n) {
        const QString folder = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        // mkdir fails on an existing name, so the folder is this document's alone.
        if (CreateNewFolder(folder))
            return folder;
        // The name is still free, so the failure has another cause, such as missing rights, and
        // further numbers would not help.
        if (!QFileInfo::exists(folder))
            return {};
    }
    return {};
}

// Writes in a fixed order: the content, the request text if wanted, the whole document as ".Bin",
// then export.gdt. The first failure ends it with false, and what was written before stays in the
// dated folder.
bool TArchivManager::archiveOutgoing(TTransferDocument& TransferDocument, const QString& Parent,
                                     bool WithRequest, const TGDTFileWriter& WriteGDT,
                                     const QString& Operation) {
    const QString folder = CreateDatedFolder(Parent);
    if (folder.isEmpty()) {
        Report(ptError, QStringLiteral("TArchivManager.") + Operation +
                            QStringLiteral("... Verzeichnis in ") + Parent +
                            QStringLiteral(" kann nicht erstellt werden!"));
        return false;
    }
    // The folder is new: its files are this document's alone.
    const TArchivContentName content = archivContentName(TransferDocument);
    const QString name = content.Base + content.Extension;
    TransferDocument.SetArchiveFileName(AnsiString(name));
    const QString id = KorvantaSafeFileNamePart(TransferDocument.DocumentKorvantaID().toQString());
    if (!archivWriteNew(folder + QLatin1Char('/') + name, TransferDocument.DocumentData(), Operation))
        return false;
    // A content of the extension "xml" has the request text's name: that one then takes a number.
    if (WithRequest && archivWriteUnique(folder, content.Base, QStringLiteral(".xml"), TransferDocument.XMLData(),
                                         false, Operation)
                           .isEmpty())
        return false;
    // This name has the id without the index, "A1.Bin", so it cannot meet the content, whose name
    // always carries one, as in "A1-0.Bin".
    if (!TransferDocument.SaveToFile(folder + QLatin1Char('/') + id + QStringLiteral(".Bin")))
        return false;
    // An empty writer means that no export.gdt is wanted, which is no failure. The fixed name can
    // serve because no other document uses this folder.
    if (WriteGDT && !WriteGDT(folder + QStringLiteral("/export.gdt"))) {
        Report(ptError, QStringLiteral("TArchivManager.") + Operation +
                            QStringLiteral("... export.gdt kann nicht geschrieben werden!"));
        return false;
    }
    return true;
}

bool TArchivManager::DoArchiveKorvantaExportDocument(TTransferDocument* TransferDocument,
                                                     const TGDTFileWriter& WriteGDT) {
    const QString operation = QStringLiteral("DoArchiveKorvantaExportDocument");
    return archivInFolder(TransferDocument, operation, Options().KorvantaExportFolder(),
                          "Das Export-Verzeichnis für ausgehende Korvanta-Dokumente ist nicht festgelegt!",
                          [&](const QString& parent) {
                              return archiveOutgoing(*TransferDocument, parent, false, WriteGDT, operation);
                          });
}

bool TArchivManager::DoArchiveKorvantaSendDocument(TTransferDocument* TransferDocument,
                                                   const TGDTFileWriter& WriteGDT) {
    const QString operation = QStringLiteral("DoArchiveKorvantaSendDocument");
    return archivInFolder(
        TransferDocument, operation, Options().DocumentsFolder(),
        "Das Dokumenten-Verzeichnis für versendete Korvanta-Dokumente ist nicht festgelegt!",
        [&](const QString& parent) {
            return archiveOutgoing(*TransferDocument, parent, true, WriteGDT, operation);
        });
}

bool TArchivManager::DoArchiveKorvantaXMLImportDocument(TTransferDocument* TransferDocument) {
    const QString operation = QStringLiteral("DoArchiveKorvantaXMLImportDocument");
    return archivInFolder(
        TransferDocument, operation, Options().KorvantaImportFolder(), ArchivNoImportFolder,
        [&](const QString& folder) {
            if (!archivForceFolder(folder, operation))
                return false;
            // Each delivery's answer is kept: one of the same bytes stays, another takes a number.
            const QString name = archivWriteUnique(
                folder, KorvantaSafeFileNamePart(TransferDocument->DocumentKorvantaID().toQString()),
                QStringLiteral(".xml"), TransferDocument->XMLData(), true, operation);
            if (name.isEmpty())
                return false;
            // Set only after the write, because the write itself picks the number; when it fails
            // the document keeps its former name.
            TransferDocument->SetArchiveXMLFileName(AnsiString(name));
            return true;
        });
}

// The file in the import folder alone decides the result. The redundant copy and the hand-over to
// STARC come after it, and their failures are reported but still give true.
bool TArchivManager::DoArchiveKorvantaImportDocument(TTransferDocument* TransferDocument) {
    const QString operation = QStringLiteral("DoArchiveKorvantaImportDocument");
    return archivInFolder(
        TransferDocument, operation, Options().KorvantaImportFolder(), ArchivNoImportFolder,
        [&](const QString& folder) {
            // A read-only view of the same object, so the name set below is seen through d as
            // well.
            const TTransferDocument& d = *TransferDocument;
            if (!archivForceFolder(folder, operation))
                return false;
            const QString name = archivReceivedContentName(d, folder, operation);
            if (name.isEmpty())
                return false;
            TransferDocument->SetArchiveFileName(AnsiString(name));
            if (!archivWriteNew(folder + QLatin1Char('/') + name, d.DocumentData(), operation))
                return false;

            const QString redundant = archivFolder(Options().KorvantaImportFolderRedundance());
            // Uses the name already chosen with this folder in mind. If both options name one
            // folder, the file just written is found with the same bytes and accepted.
            if (!redundant.isEmpty() && archivForceFolder(redundant, operation))
                archivWriteNew(redundant + QLatin1Char('/') + name, d.DocumentData(), operation);

            if (Options().ExportToStarcArchiv())
                archiveOutside(d, operation);
            return true;
        });
}

bool TArchivManager::DoArchiveDocumentInGlobalFolder(TTransferDocument* TransferDocument) {
    const QString operation = QStringLiteral("DoArchiveDocumentInGlobalFolder");
    return archivInFolder(
        TransferDocument, operation, Options().DocumentsFolder(),
        "Das globale Dokumenten-Verzeichnis ist nicht festgelegt!", [&](const QString& folder) {
            if (!archivForceFolder(folder, operation))
                return false;
            // The import folder is searched as well, so a document already filed there under
            // "A1-0.pdf" gets that name again and its row fits both places.
            const QString name = archivReceivedContentName(*TransferDocument, folder, operation);
            if (name.isEmpty())
                return false;
            TransferDocument->SetArchiveFileName(AnsiString(name));
            return archivWriteNew(folder + QLatin1Char('/') + name, TransferDocument->DocumentData(), operation);
        });
}

void TArchivManager::archiveOutside(const TTransferDocument& d, const QString& Operation) {
    const QString starc = archivFolder(Options().StarcArchiveFolder());
    if (starc.isEmpty()) {
        Report(ptError, QStringLiteral("Das STARC-Verzeichnis ist nicht belegt! Eingehender Befund kann "
                                       "nicht importiert werden!"));
        return;
    }
    if (!archivForceFolder(starc, Operation))
        return;
    // With "_" as separator the name reads surname, first name, birth date, sex and the practice:
    // a birth date of 1 February 1950 stands as "_19500201_". The document must have a patient and
    // a sender, as both are dereferenced here.
    const QString separator = Options().StarcFeldtrennzeichen().toQString();
    const TTransferPatient& p = *d.TransferPatient();
    QString practice = d.SenderDerudi()->DerudiName().toQString();
    // Each character of the separator is removed by itself, so the practice adds no further field:
    // with "_", "Praxis A_B" becomes "Praxis AB".
    for (const QChar c : separator)
        practice.remove(c);
    // Two findings of one practice for one patient share the name: the second takes a number.
    const QString base = KorvantaSafeFileNamePart(p.Nachname().toQString()) + separator +
                         KorvantaSafeFileNamePart(p.Vorname().toQString()) + separator +
                         FormatDateTime(QStringLiteral("yyyymmdd"), p.Geburtsdatum()) + separator +
                         KorvantaSafeFileNamePart(p.Geschlecht().toQString()) + separator +
                         QStringLiteral("Externer Befund von ") + KorvantaSafeFileNamePart(practice);
    // A finding delivered again while its file still lies there adds no second one, yet the
    // hand-over is reported again.
    if (!archivWriteUnique(starc, base,
                           QLatin1Char('.') + KorvantaSafeFileNamePart(d.DocumentFileExtension().toQString()),
                           d.DocumentData(), true, Operation)
             .isEmpty())
        Report(ptInfo, QStringLiteral("Dokument an STARC-Import übergeben..."));
}

bool TArchivManager::DoArchiveImportGDT(const QString& FileName) {
    if (Logger().Active())
        Logger().WriteWithLevel(QStringLiteral("TArchivManager.DoArchiveImportGDT... Enter"));
    bool result = false;
    try {
        if (FileName.isEmpty())
            return false;
        const QString gdtFolder = archivFolder(Options().GDTImportFolder());
        if (gdtFolder.isEmpty()) {
            Report(ptError, QStringLiteral("GDT-Archiv-Verzeichnis ist leer!"));
            return false;
        }
        try {
            // Read once, so the week folder and the time in the file name agree even at midnight.
            // 1 March 2024 gives "Week2024_09", the week padded to two digits.
            const double now = archivNow();
            // The calendar year with the ISO week: 31 December in week 1 files under that year's "_01".
            const QString folder = gdtFolder + QStringLiteral("/Archiv/Week") +
                                   FormatDateTime(QStringLiteral("yyyy"), now) + QLatin1Char('_') +
                                   QStringLiteral("%1").arg(CalcWeekOfYear(now), 2, 10, QLatin1Char('0'));
            // The result is not needed here: without the folder the copy below fails and reports
            // why.
            ForceFolder(folder);
            // Two calls of one second with the same file name keep a copy each.
            const QFileInfo source(ResolveFileNameCase(FileName));
            const QString base =
                FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn_ss"), now) + QLatin1Char('_') + source.completeBaseName();
            // Only the last suffix counts: "a.b.gdt" splits into "a.b" and ".gdt", so a number
            // goes before ".gdt". A name without a suffix gets no dot.
            const QString extension = source.suffix().isEmpty() ? QString() : QLatin1Char('.') + source.suffix();
            QString error;
            const QString target = source.isFile() ? CopyToUniqueFile(source.filePath(), folder, base, extension, &error)
                                                   : QString();
            if (!target.isEmpty()) {
                Report(ptInfo, QStringLiteral("GDT-Datei ") + FileName + QStringLiteral(" wird nach ") +
                                   target + QStringLiteral(" archiviert..."));
                result = true;
            } else {
                // A source that is no file was never copied and left no error text, so the
                // system's "no such file" text stands in.
                if (error.isEmpty())
                    error = QString::fromLocal8Bit(std::strerror(ENOENT));
                Report(ptError, QStringLiteral("GDT-Datei ") + FileName + QStringLiteral(" kann nicht nach ") +
                                    folder + QLatin1Char('/') + base + extension +
                                    QStringLiteral(" archiviert werden! ") + error);
            }
        } catch (const std::exception& e) {
            // Caught here, a failed copy leaves result false and still reaches the Exit line of
            // the log. The outer catch covers what is thrown before, such as while the option is
            // read.
            archivException(QStringLiteral("DoArchiveImportGDT"), e);
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("DoArchiveImportGDT... ") + ExceptionMessage(e));
    }
    if (Logger().Active())
        Logger().WriteWithLevel(QStringLiteral("TArchivManager.DoArchiveImportGDT... Exit"));
    return result;
}

} // namespace korvanta
