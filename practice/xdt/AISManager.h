#pragma once

#include "Defines.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QByteArray>
#include <QString>

// The practice system's field template. When the practice works with MCS-ISYNET, the GDT exchange
// needs two text files: an import template in the practice system's folder tree, which tells
// MCS-ISYNET where the GDT files that the client writes carry patient number, finding texts, date
// and category, and the client's answer template "GDTExportTemplate.gdt" in the program folder,
// which lays out the GDT answers. The manager writes each when it is missing and never touches an
// existing one. Stateless; one program-wide instance, AISManager().
namespace korvanta {

class TAISManager : public TStreamableClass {
    Q_OBJECT

public:
    // The folder option's value when the user left it empty.
    static constexpr const char* DefaultPVSFolder = "i:\\WINACS";

    explicit TAISManager(QObject* AOwner = nullptr);

    // Run when the user confirms the options dialog, after the options were taken over and saved,
    // with the options' practice system and practice-system folder. Does nothing unless the system
    // is MCS-ISYNET. An empty PVSFolder becomes DefaultPVSFolder; the result then is true and the
    // caller stores it back through the option's setter, which marks the options changed:
    //
    //   AnsiString folder = Options().PVSFolder();
    //   if (AISManager().CheckAISSystem(Options().PVSSystem(), folder))
    //       Options().SetPVSFolder(folder);
    //
    // A missing practice-system folder or "Vorlage" sub-folder skips the import template silently;
    // no folder is created. A file that cannot be written is reported and the other file is still
    // handled. ProgramFolder is the folder of the answer template, the program's own by default.
    bool CheckAISSystem(TPVSSystem PVSSystem, AnsiString& PVSFolder,
                        const QString& ProgramFolder = QString()) const;

    // The bytes of the two files as written.
    static QByteArray ImportTemplate();
    static QByteArray ExportTemplate();
};

TAISManager& AISManager();

} // namespace korvanta
