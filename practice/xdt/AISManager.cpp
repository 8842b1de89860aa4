#include "xdt/AISManager.h"

#include "os/FilesAndFoldersUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"

#include <QFileInfo>

namespace korvanta {

namespace {

constinit GlobalSlot<TAISManager> g_aisManager;

// The import template's lines, bytes as MCS-ISYNET reads them: its comment lines are quoted; line
// 3 carries its "ü" as the ANSI byte, the later comments theirs as code page 437 bytes (84h ä,
// E1h ß, 81h ü).
const char* const ImportTemplateLines[] = {
    "'*** GDT Stammdaten schreiben ***'",
    "'*** Achtung !! Datei nur mit Win-Editor bearbeiten ***'",
    "'*** Achtung !! und keine Kommentarzeile unten anf\xFC"
    "gen ***'",
    "",
    "'*** Finde Zeichenkette 3000 an Position 4 und nehme in gefundener'",
    "'*** Zeile ab Pos.8 5 Zeichen und ordne sie der Variablen \"PATNR\" zu.'",
    "[@PATNR:$FIND(4,3000);8;5]",
    "",
    "'*** Finde alle Zeilen mit Zeichenkette 6228 (Tabellarischer Text)'",
    "'*** an Position 4 und nehme in den gefundenen Zeilen ab Pos.8 bis zum'",
    "'*** Ende der Zeile (99) alles und ordne Sie der Variablen \"TEXT\" zu.'",
    "[@TEXT:$FIND+(4,6228);8;99]",
    "",
    "'*** 6220 ist die Befundkennung des GDT'",
    "[@BEF:$FIND+(4,6220);8;99]",
    "",
    "'*** 6221 ist die Fremdbefundkennung des GDT'",
    "[@FBEF:$FIND+(4,6221);8;99]",
    "",
    "'*** Datum im Format TTMMJJJJ'",
    "[@DATUM:$FIND(4,6200);8;8]",
    "",
    "'*** 8402 ger\x84"
    "te- bzw. verfahrensspezisches KennFeld (mu\xE1"
    " als Krankenblatt-Kategorie in MCS-NEXUS "
    "f\x81"
    "r MCS-ISYNET angelegt sein.'",
    "[@KAT:$FIND(4,8402);8;6]",
    "",
    "'*** Hier beginnt der Bereich f\x81"
    "r die Ablaufsteuerung in MCS-ISYNET'",
    "$ASS",
    "",
    "'*** Eintrag einer Programmverkn\x81"
    "fpung f\x81"
    "r das Krankenblatt'",
    "'MX [DATUM]#[KAT]#[FBEF]#[PROG]'",
    "M KX:[KAT]:[FBEF]",
    "M KX:[KAT]:[BEF]",
};

// The fields and record types of the GDT answers, in their order.
const char* const ExportTemplateLines[] = {"6310", "8100", "9218", "8316", "9206", "0103", "3000", "3101",
                                           "3102", "3103", "6200", "6220", "6302", "6303", "6304"};

template <size_t N> QByteArray joinLines(const char* const (&lines)[N]) {
    QByteArray text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// A folder option as the user typed it, with "\" or "/", without its trailing separator.
QString withoutTrailingSeparator(QString folder) {
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

} // namespace

TAISManager& AISManager() {
    return g_aisManager.Get();
}

TAISManager::TAISManager(QObject* AOwner) : TStreamableClass(AOwner) {}

QByteArray TAISManager::ImportTemplate() {
    return joinLines(ImportTemplateLines);
}

QByteArray TAISManager::ExportTemplate() {
    return joinLines(ExportTemplateLines);
}

bool TAISManager::CheckAISSystem(TPVSSystem PVSSystem, AnsiString& PVSFolder,
                                 const QString& ProgramFolder) const {
    if (PVSSystem != psIsynet)
        return false;
    bool folderChanged = false;
    if (PVSFolder.isEmpty()) {
        PVSFolder = AnsiString(DefaultPVSFolder);
        folderChanged = true;
    }
    // Names are found without regard to case, as on the practice system's own file system.
    const QString pvsFolder = ResolveFileNameCase(PVSFolder.toQString());
    if (QFileInfo(pvsFolder).isDir()) {
        const QString templateFolder =
            ResolveFileNameCase(withoutTrailingSeparator(pvsFolder) + QStringLiteral("/Vorlage"));
        const QString importTemplate = templateFolder + QStringLiteral("/Korvanta_Import.tpl");
        if (QFileInfo(templateFolder).isDir() && !QFileInfo::exists(ResolveFileNameCase(importTemplate)))
            Str2File(ImportTemplate(), importTemplate);
    }
    const QString folder =
        withoutTrailingSeparator(ProgramFolder.isEmpty() ? GetProgramFolder() : ProgramFolder);
    const QString exportTemplate = folder + QStringLiteral("/GDTExportTemplate.gdt");
    if (!QFileInfo::exists(ResolveFileNameCase(exportTemplate)))
        Str2File(ExportTemplate(), exportTemplate);
    return folderChanged;
}

} // namespace korvanta
