/*
 * Checks the two option objects, TOptions and TLocalOptions, from their starting values through
 * change tracking and the stream form to validation and folder creation. Setters raise the Changed
 * flag when a value really differs, and ValidateProperties or a setter itself pulls values back
 * into range. Tests that look at the flag after validation therefore reset it between storing and
 * validating. The limit checks run one test body over a table of cases, reaching the properties
 * through function pointers. Tests that use real folders create a TDataTree before the options,
 * because the folder defaults are taken when the options are built.
 */
#include "OptionsUtils.h"

#include "DataTree.h"
#include "PropertyWalk.h"
#include "ReportRecorder.h"
#include "StoreTestSupport.h"
#include "TestHelpers.h"
#include "runtime/ApplicationUtils.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

TEST(Options, ANewObjectWritesTheBytesOfThePropertyTable) {
    TDataTree tree;
    // Set before the options are built: the fixture holds fixed bytes, so no stored default may
    // depend on a path that differs from run to run.
    MyAppFolder = QStringLiteral("/K");
    TOptions options;
    EXPECT_FALSE(options.Changed);
    // Both sides become spaced hex, so a failure prints the differing bytes readably. The whole
    // stream is compared; a changed default, length or order fails here.
    EXPECT_EQ(options.SaveToString().bytes().toHex(' '),
              HexFixture(QStringLiteral("DefaultOptions.hex")).toHex(' '));
}

TEST(Options, FolderDefaultsLieBelowTheDataRoot) {
    TDataTree tree;
    TOptions options;
    TLocalOptions localOptions;
    EXPECT_EQ(options.KorvantaImportFolder().toQString(), tree.Path(QStringLiteral("KorvantaImport")));
    EXPECT_EQ(options.DatabaseEngineFolder().toQString(), tree.Path(QStringLiteral("Database")));
    // The global DatabaseFolder and the option must start out as the same folder.
    EXPECT_EQ(options.DatabaseEngineFolder().toQString(), DatabaseFolder);
    EXPECT_EQ(localOptions.BDTPatientenWechselVerzeichnis().toQString(), tree.Path(QStringLiteral("BDT")));
}

TEST(Options, LocalOptionsStartWithTheirTableValues) {
    TLocalOptions o;
    // This default matters again in the import interval test, where setting 30000 counts as no
    // change.
    EXPECT_EQ(o.TimerImportKorvantaDocumentsInterval(), 30000);
    EXPECT_TRUE(o.WantUpdatesDirect());
    EXPECT_TRUE(o.DeleteGDIImportFile());
    EXPECT_EQ(o.FileExtensionsForWebBrowser(), AnsiString("PDF;TXT;CSV;BDT;CON;RTF;INI;XLS;DOC;XML;"));
    EXPECT_EQ(o.FileExtensionsForRTFBrowser(), AnsiString("TXT;CSV;BDT;CON;RTF;XML;INI;"));
    EXPECT_EQ(o.BDTPatientenWechselDateiname(), AnsiString("Pataufruf.bdt"));
    EXPECT_EQ(o.M1X(), 170);
    EXPECT_EQ(o.M1Y(), 150);
    EXPECT_EQ(o.IsynetX(), 25);
    EXPECT_EQ(o.IsynetY(), 93);
    EXPECT_EQ(o.TurboX1(), 52);
    EXPECT_EQ(o.TurboY1(), 389);
    EXPECT_EQ(o.TurboX2(), 88);
    EXPECT_EQ(o.TurboY2(), 475);
    // Filling in the starting values must not count as a change.
    EXPECT_FALSE(o.Changed);
}

TEST(Options, LocalOptionsStoreTheirPropertiesInTheFilesOrder) {
    // The names come from the static meta object, so no instance is needed. The list is compared
    // with its order, so a property that is moved fails just like one that is missing or added.
    EXPECT_EQ(StoredPropertyNames(&TLocalOptions::staticMetaObject),
              QStringList({"Integer1",
                           "HiddenViewAfterRun",
                           "ImportKorvantaBefunde",
                           "DontSaveImportBefund",
                           "ShowProtocol",
                           "WantRequestUpdates",
                           "UseUserForms",
                           "TimerImportKorvantaDocumentsInterval",
                           "WantUpdatesDirect",
                           "FileExtensionsForWebBrowser",
                           "FileExtensionsForRTFBrowser",
                           "LastSelectSendFile",
                           "ManuellePatientenzuordnung",
                           "DeleteGDIImportFile",
                           "BDTPatientenWechselVerzeichnis",
                           "BDTPatientenWechselDateiname",
                           "MouseX1",
                           "MouseY1",
                           "Mouse1Click",
                           "MouseX2",
                           "MouseY2",
                           "Mouse2Click",
                           "MouseX3",
                           "MouseY3",
                           "Mouse3Click",
                           "WantMaximizeWindow",
                           "M1X",
                           "M1Y",
                           "IsynetX",
                           "IsynetY",
                           "TurboX1",
                           "TurboY1",
                           "TurboX2",
                           "TurboY2",
                           "UseTurboMedKeyEvents",
                           "WatchFilename",
                           "WatchSubTree",
                           "WatchImportFolder"}));
}

TEST(Options, EverySetterMarksOnlyARealChange) {
    // The helper receives a factory instead of an object, so it can build its own instances with
    // untouched values.
    ExpectSettersMarkOnlyChanges([] { return std::make_unique<TOptions>(); });
    ExpectSettersMarkOnlyChanges([] { return std::make_unique<TLocalOptions>(); });
}

TEST(Options, TheStreamFormKeepsEveryProperty) {
    TOptions options;
    // Every property has to leave its default first. One that kept its default would compare equal
    // in readBack even if the stream had dropped it.
    ChangeEveryProperty(options, 1);
    TOptions readBack;
    // Asserted, because comparing properties after a failed load would only report follow-up
    // errors.
    ASSERT_TRUE(readBack.LoadFromString(options.SaveToString()));
    ExpectSameProperties(options, readBack);

    TLocalOptions localOptions;
    ChangeEveryProperty(localOptions, 2);
    TLocalOptions localReadBack;
    ASSERT_TRUE(localReadBack.LoadFromString(localOptions.SaveToString()));
    ExpectSameProperties(localOptions, localReadBack);
}

// ---- limit checks ---------------------------------------------------------------------------------

namespace {

// One row of the limit table: the value put in, the value expected after validation, and whether
// validation itself raises Changed. The function pointers hide that the properties differ in type,
// so a single test body serves them all.
struct LimitCase {
    const char* name;
    void (*store)(TOptions&, int); // the value as loaded from a file
    int (*read)(const TOptions&);
    int stored;
    int validated;
    bool changed;
};

// Carries the table row to the test and holds no state of its own.
class OptionsLimit : public ::testing::TestWithParam<LimitCase> {};

// The property is unsigned while the table uses int. The table's line counts lie between 50 and
// 20000, so the casts here and in the reader keep the value.
void storeMaxProtocolLines(TOptions& o, int v) {
    o.SetMaxProtocolLines(unsigned(v));
}
int readMaxProtocolLines(const TOptions& o) {
    return int(o.MaxProtocolLines());
}
// The setter accepts values outside the range. Storing 5000 leaves work for ValidateProperties,
// which is why that row expects Changed afterwards.
void storeDocuments(TOptions& o, int v) {
    o.SetDelayReceiveDocuments(v);
}
int readDocuments(const TOptions& o) {
    return o.DelayReceiveDocuments();
}
void storeConfirmations(TOptions& o, int v) {
    o.SetDelayReceiveConfirmations(v);
}
int readConfirmations(const TOptions& o) {
    return o.DelayReceiveConfirmations();
}

// The limits themselves are valid values. Too small a value becomes the lower limit, but too large
// a value is treated differently: 20000 protocol lines become the upper limit 10000, while a
// documents delay of 4000000 falls to 60000 instead of 3600000.
const LimitCase limitCases[] = {
    // MaxProtocolLines 100 .. 10000, corrected without marking the options changed.
    {"ProtocolLinesBelow", storeMaxProtocolLines, readMaxProtocolLines, 50, 100, false},
    {"ProtocolLinesAtTheLowerLimit", storeMaxProtocolLines, readMaxProtocolLines, 100, 100, false},
    {"ProtocolLinesInside", storeMaxProtocolLines, readMaxProtocolLines, 5000, 5000, false},
    {"ProtocolLinesAtTheUpperLimit", storeMaxProtocolLines, readMaxProtocolLines, 10000, 10000, false},
    {"ProtocolLinesAbove", storeMaxProtocolLines, readMaxProtocolLines, 20000, 10000, false},
    // DelayReceiveDocuments 10000 .. 3600000, corrected through its setter.
    {"DocumentsDelayBelow", storeDocuments, readDocuments, 5000, 10000, true},
    {"DocumentsDelayAtTheLowerLimit", storeDocuments, readDocuments, 10000, 10000, false},
    {"DocumentsDelayInside", storeDocuments, readDocuments, 120000, 120000, false},
    {"DocumentsDelayAtTheUpperLimit", storeDocuments, readDocuments, 3600000, 3600000, false},
    {"DocumentsDelayAbove", storeDocuments, readDocuments, 4000000, 60000, true},
    // DelayReceiveConfirmations 10000 .. 3600000; above it becomes 180000, not its creation value.
    {"ConfirmationsDelayBelow", storeConfirmations, readConfirmations, 5000, 10000, false},
    {"ConfirmationsDelayAtTheLowerLimit", storeConfirmations, readConfirmations, 10000, 10000, false},
    {"ConfirmationsDelayInside", storeConfirmations, readConfirmations, 1800000, 1800000, false},
    {"ConfirmationsDelayAtTheUpperLimit", storeConfirmations, readConfirmations, 3600000, 3600000, false},
    {"ConfirmationsDelayAbove", storeConfirmations, readConfirmations, 4000000, 180000, false},
};

} // namespace

TEST_P(OptionsLimit, IsCorrectedByValidation) {
    const LimitCase& c = GetParam();
    TOptions options;
    // Storing may raise Changed by itself, so the flag is lowered before validation. What is read
    // at the end then comes from ValidateProperties alone.
    c.store(options, c.stored);
    options.Changed = false; // as after loading the file
    options.ValidateProperties();
    EXPECT_EQ(c.read(options), c.validated);
    EXPECT_EQ(options.Changed, c.changed);
}

// The row's name becomes part of the test name, so names in the table must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Options, OptionsLimit, ::testing::ValuesIn(limitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Options, ValidationFixesTheLinkAndCharacterSettingsWhateverTheyWere) {
    TOptions options;
    options.SetCharCode(ccASCII8);
    options.SetIdTCPClientReadTimeOut(9999);
    options.SetIdTCPClientThreadSleep(0);
    options.SetStarcFeldtrennzeichen("");
    options.Changed = false;
    options.ValidateProperties();
    // The stored 9999 and 0 are replaced by 250 and 1, and the character code is put back to
    // ccISO8859.
    EXPECT_EQ(options.CharCode(), ccISO8859);
    EXPECT_EQ(options.IdTCPClientReadTimeOut(), 250);
    EXPECT_EQ(options.IdTCPClientThreadSleep(), 1);
    EXPECT_EQ(options.StarcFeldtrennzeichen(), AnsiString("."));
    // These corrections stay silent, like those of the protocol lines and unlike those of the
    // documents delay.
    EXPECT_FALSE(options.Changed);

    // A separator of "_" survives validation, so this setting is not forced to one value.
    options.SetStarcFeldtrennzeichen("_");
    options.ValidateProperties();
    EXPECT_EQ(options.StarcFeldtrennzeichen(), AnsiString("_"));
}

TEST(Options, TheImportIntervalIsAtLeastOneSecond) {
    // The setter applies the lower limit itself, without ValidateProperties: 500 and 999 are
    // stored as 1000. Changed is judged against the default 30000, so setting 1000 is a change
    // although it needs no correction, and setting 30000 is none.
    const struct {
        int set;
        int stored;
        bool changed;
    } cases[] = {
        {500, 1000, true}, {999, 1000, true}, {1000, 1000, true}, {1001, 1001, true}, {30000, 30000, false}};
    for (const auto& c : cases) {
        // A new object per row keeps the default as the starting point. With a shared one, 30000
        // after 1001 would count as a change.
        TLocalOptions localOptions;
        localOptions.SetTimerImportKorvantaDocumentsInterval(c.set);
        EXPECT_EQ(localOptions.TimerImportKorvantaDocumentsInterval(), c.stored) << c.set;
        EXPECT_EQ(localOptions.Changed, c.changed) << c.set;
    }
}

// ---- folders ----------------------------------------------------------------------------------------

TEST(Options, ForceDirectoriesCreatesTheNamedFoldersAndSkipsAnEmptyOne) {
    TDataTree tree;
    TOptions options;
    options.SetDocumentsFolder("");
    // Three levels that do not exist yet, so the missing parents have to be created too.
    options.SetGDTImportFolder(AnsiString(tree.Path(QStringLiteral("Exchange/In/GDT"))));
    options.ForceDirectories();
    // Apart from the first, these are the default folders, which lie directly below the tree.
    for (const char* folder : {"Exchange/In/GDT", "DocumentImport", "GDTExport", "DocumentExport",
                               "KorvantaImport", "KorvantaExport"})
        EXPECT_TRUE(QFileInfo(tree.Path(QString::fromUtf8(folder))).isDir()) << folder;
    EXPECT_FALSE(QFileInfo::exists(tree.Path(QStringLiteral("Documents"))));
}

TEST(Options, AFolderThatCannotBeCreatedIsReportedAndTheNextOneTried) {
    TDataTree tree;
    TReportRecorder reports;
    // A plain file stands where the parent folder would have to be, so blocker/GDT cannot be
    // created.
    WriteFileBytes(tree.Path(QStringLiteral("blocker")), "x");
    TOptions options;
    options.SetGDTImportFolder(AnsiString(tree.Path(QStringLiteral("blocker/GDT"))));
    options.ForceDirectories();
    EXPECT_FALSE(reports.Reports().empty());
    EXPECT_EQ(reports.Reports().front().Type, ptException);
    // The failure on the import folder must not end the run; this folder still has to appear.
    EXPECT_TRUE(QFileInfo(tree.Path(QStringLiteral("KorvantaExport"))).isDir());
}
