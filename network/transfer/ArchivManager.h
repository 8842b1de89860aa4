#pragma once

#include "runtime/SpeicherManager.h"

#include <QString>

#include <functional>

namespace korvanta {

class TTransferDocument;

// Writes a GDT file of the practice system under the given full name; true when it was written.
// The caller's xDT model fulfils it (the network client does not read xDT files itself); an empty
// function stands for "no GDT file".
using TGDTFileWriter = std::function<bool(const QString& FileName)>;

// A name part that came from another practice (document id, extension, patient or practice name)
// with every character a Windows file name cannot hold (path separators among them), every control
// character, "%" and a leading "." written as "%" and two hexadecimal digits: whatever a sender puts
// there, the file stays in the folder it is written to, and two parts that differ give two names.
QString KorvantaSafeFileNamePart(const QString& Part);

// Files documents: outgoing ones into a new dated folder of the export folder and, once sent, of
// the documents folder; received ones (their answer XML and content) into the import folder with
// its redundant copy and the outside archive, and their content into the global documents folder;
// copies of imported GDT files by week. Folders come from the options. Every operation returns
// true when done; failures are reported and give false. A file is never half-written and never
// replaces another document's: a name that holds other bytes is passed over for the same name with
// "_2", "_3" ... before its extension (the name the document took is set in it, and its row keeps
// it), one that holds the same bytes is the document's own (delivered again) and stays. One
// instance for the program (ArchivManager()); main thread only.
class TArchivManager : private TCountedObject {
public:
    // A new folder "yyyymmdd_hhnnss" of the export folder with the content "<id>-<index>.<ext>",
    // the transfer record "<id>.Bin" and, with a writer, "export.gdt".
    bool DoArchiveKorvantaExportDocument(TTransferDocument* TransferDocument, const TGDTFileWriter& WriteGDT);
    // The same into the documents folder after sending, with the request text "<id>-<index>.xml"
    // (numbered when the content has that name).
    bool DoArchiveKorvantaSendDocument(TTransferDocument* TransferDocument, const TGDTFileWriter& WriteGDT);
    // The answer XML "<id>.xml" into the import folder; another answer already there keeps its file
    // and this one is numbered.
    bool DoArchiveKorvantaXMLImportDocument(TTransferDocument* TransferDocument);
    // The content into the import folder, the redundant import folder and the outside archive. The
    // content's name is one that the import, redundant and global documents folders all have free
    // (or hold with these bytes), since the document's row names it for all of them.
    bool DoArchiveKorvantaImportDocument(TTransferDocument* TransferDocument);
    // The content into the global documents folder.
    bool DoArchiveDocumentInGlobalFolder(TTransferDocument* TransferDocument);
    // A copy of an imported GDT file in "<GDT folder>/Archiv/Week<yyyy>_<ww>", named
    // "yyyy_mm_dd_hh_nn_ss_" + its name (numbered when a copy of that second has it), with its file
    // date.
    bool DoArchiveImportGDT(const QString& FileName);

    // A new dated folder "yyyymmdd_hhnnss" below Parent, made by this call alone: when that name
    // is taken (two documents in one second) "-2", "-3", ... follow it. Empty when none can be made.
    static QString CreateDatedFolder(const QString& Parent);

private:
    // Writes the document's content, the request text (WithRequest), the transfer record and the GDT
    // file into a new dated folder of Parent.
    bool archiveOutgoing(TTransferDocument& TransferDocument, const QString& Parent, bool WithRequest,
                         const TGDTFileWriter& WriteGDT, const QString& Operation);
    // The copy for the outside archive program, named from the patient and the sending practice.
    void archiveOutside(const TTransferDocument& TransferDocument, const QString& Operation);
};

TArchivManager& ArchivManager();

} // namespace korvanta
