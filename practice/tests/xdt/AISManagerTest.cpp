// The practice system's field template: the two files MCS-ISYNET needs, written once.
#include "xdt/AISManager.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::WriteFileBytes;

namespace {

// The import template, byte for byte, as the practice system expects it.
const QByteArray ImportTemplateBytes =
    "'*** GDT Stammdaten schreiben ***'\r\n"
    "'*** Achtung !! Datei nur mit Win-Editor bearbeiten ***'\r\n"
    "'*** Achtung !! und keine Kommentarzeile unten anf\xFC"
    "gen ***'\r\n"
    "\r\n"
    "'*** Finde Zeichenkette 3000 an Position 4 und nehme in gefundener'\r\n"
    "'*** Zeile ab Pos.8 5 Zeichen und ordne sie der Variablen \"PATNR\" zu.'\r\n"
    "[@PATNR:$FIND(4,3000);8;5]\r\n"
    "\r\n"
    "'*** Finde alle Zeilen mit Zeichenkette 6228 (Tabellarischer Text)'\r\n"
    "'*** an Position 4 und nehme in den gefundenen Zeilen ab Pos.8 bis zum'\r\n"
    "'*** Ende der Zeile (99) alles und ordne Sie der Variablen \"TEXT\" zu.'\r\n"
    "[@TEXT:$FIND+(4,6228);8;99]\r\n"
    "\r\n"
    "'*** 6220 ist die Befundkennung des GDT'\r\n"
    "[@BEF:$FIND+(4,6220);8;99]\r\n"
    "\r\n"
    "'*** 6221 ist die Fremdbefundkennung des GDT'\r\n"
    "[@FBEF:$FIND+(4,6221);8;99]\r\n"
    "\r\n"
    "'*** Datum im Format TTMMJJJJ'\r\n"
    "[@DATUM:$FIND(4,6200);8;8]\r\n"
    "\r\n"
    "'*** 8402 ger\x84"
    "te- bzw. verfahrensspezisches KennFeld (mu\xE1"
    " als Krankenblatt-Kategorie in MCS-NEXUS "
    "f\x81"
    "r MCS-ISYNET angelegt sein.'\r\n"
    "[@KAT:$FIND(4,8402);8;6]\r\n"
    "\r\n"
    "'*** Hier beginnt der Bereich f\x81"
    "r die Ablaufsteuerung in MCS-ISYNET'\r\n"
    "$ASS\r\n"
    "\r\n"
    "'*** Eintrag einer Programmverkn\x81"
    "fpung f\x81"
    "r das Krankenblatt'\r\n"
    "'MX [DATUM]#[KAT]#[FBEF]#[PROG]'\r\n"
    "M KX:[KAT]:[FBEF]\r\n"
    "M KX:[KAT]:[BEF]\r\n";

// Fifteen four-digit identifiers, one to a line. The last line ends with a line break too, which
// makes 15 * 6 = 90 bytes.
const QByteArray ExportTemplateBytes =
    "6310\r\n8100\r\n9218\r\n8316\r\n9206\r\n0103\r\n3000\r\n3101\r\n3102\r\n"
    "3103\r\n6200\r\n6220\r\n6302\r\n6303\r\n6304\r\n";

// Sets up a practice system folder with its Vorlage subfolder and a program folder, both without
// templates. Each test then chooses what CheckAISSystem finds there.
class AISTemplates : public ::testing::Test {
protected:
    // Must stay the first member: the paths below are built from it in their initialisers, which
    // run in order of declaration.
    QTemporaryDir dir;
    QString pvs = dir.filePath(QStringLiteral("WINACS"));
    QString program = dir.filePath(QStringLiteral("program"));
    QString importTemplate = pvs + QStringLiteral("/Vorlage/Korvanta_Import.tpl");
    QString exportTemplate = program + QStringLiteral("/GDTExportTemplate.gdt");

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(pvs + QStringLiteral("/Vorlage")));
        ASSERT_TRUE(QDir().mkpath(program));
    }
};

TEST_F(AISTemplates, WritesBothFilesForIsynet) {
    // The slash at the end is deliberate. The template must still be found under the folder, and
    // the option must come back exactly as it was given.
    AnsiString folder(pvs + QStringLiteral("/"));
    // The result does not tell whether files were written: it is false here although both are. In
    // these tests it is true only where an empty folder option was filled in, so it tells the
    // caller that the option changed.
    EXPECT_FALSE(AISManager().CheckAISSystem(psIsynet, folder, program));
    // Compared as raw bytes, because the template holds bytes above 0x7F that a conversion to text
    // and back could alter.
    EXPECT_EQ(ReadFileBytes(importTemplate), ImportTemplateBytes);
    EXPECT_EQ(ReadFileBytes(exportTemplate), ExportTemplateBytes);
    // 24 lines with text and 8 blank ones, each ending in a line break, the last one included.
    EXPECT_EQ(AISManager().ImportTemplate().count("\r\n"), 32);
    EXPECT_EQ(folder, AnsiString(pvs + QStringLiteral("/")));
}

TEST_F(AISTemplates, OtherPracticeSystemsGetNoFileAtAll) {
    // Both folders exist and could be written to, so a missing file can only come from the choice
    // of system.
    for (TPVSSystem system : {psNone, psAlbis, psMediStar, psProfimed}) {
        AnsiString folder(pvs);
        EXPECT_FALSE(AISManager().CheckAISSystem(system, folder, program));
        EXPECT_FALSE(QFile::exists(importTemplate)) << system;
        EXPECT_FALSE(QFile::exists(exportTemplate)) << system;
    }
}

TEST_F(AISTemplates, AnEmptyFolderOptionBecomesTheDefaultAndOnlyTheAnswerTemplateIsWritten) {
    AnsiString folder;
    EXPECT_TRUE(AISManager().CheckAISSystem(psIsynet, folder, program));
    // The folder is passed by reference and receives the default. The import template belongs
    // under that folder and not under pvs, while the export template depends on the program folder
    // alone and is written as usual.
    EXPECT_EQ(folder, AnsiString("i:\\WINACS"));
    EXPECT_FALSE(QFile::exists(importTemplate));
    EXPECT_EQ(ReadFileBytes(exportTemplate), ExportTemplateBytes);
}

// A file that exists is kept whatever it contains; neither text here matches the built-in
// template. Changes a practice has made to its templates therefore survive later checks.
TEST_F(AISTemplates, ExistingFilesStayAsTheyAre) {
    WriteFileBytes(importTemplate, "mine");
    WriteFileBytes(exportTemplate, "3000\r\n");
    AnsiString folder(pvs);
    AISManager().CheckAISSystem(psIsynet, folder, program);
    EXPECT_EQ(ReadFileBytes(importTemplate), QByteArray("mine"));
    EXPECT_EQ(ReadFileBytes(exportTemplate), QByteArray("3000\r\n"));
}

TEST_F(AISTemplates, NamesAreFoundWithoutRegardToCase) {
    // On a case-sensitive file system these names differ from the ones the fixture uses. An exact
    // lookup would miss them and write second copies beside them.
    ASSERT_TRUE(QDir(pvs).rename(QStringLiteral("Vorlage"), QStringLiteral("VORLAGE")));
    WriteFileBytes(pvs + QStringLiteral("/VORLAGE/korvanta_import.TPL"), "mine");
    WriteFileBytes(program + QStringLiteral("/gdtexporttemplate.gdt"), "3000\r\n");
    AnsiString folder(pvs);
    AISManager().CheckAISSystem(psIsynet, folder, program);
    // Comparing the whole listing shows both things at once: the old file is still there and no
    // second spelling has joined it.
    EXPECT_EQ(QDir(pvs + QStringLiteral("/VORLAGE")).entryList(QDir::Files),
              QStringList{"korvanta_import.TPL"});
    EXPECT_EQ(QDir(program).entryList(QDir::Files), QStringList{"gdtexporttemplate.gdt"});
}

// Both target folders are missing here, Vorlage because it is removed and the program folder
// because it was never made. The check must neither create them nor fail silently: the failed
// write turns up as a ptException report.
TEST_F(AISTemplates, NoFolderIsCreatedAndAnUnwritableFileIsReported) {
    ASSERT_TRUE(QDir(pvs + QStringLiteral("/Vorlage")).removeRecursively());
    AnsiString folder(pvs);
    test::TReportRecorder reports;
    AISManager().CheckAISSystem(psIsynet, folder, dir.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(QDir(pvs + QStringLiteral("/Vorlage")).exists());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("Str2File... ")));
}

} // namespace
