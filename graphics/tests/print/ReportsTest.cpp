// Print templates: names, margins from the printer, the default template, the three deletions,
// the stored collection (by hand, and every object kind saved again unchanged) and the loading of
// template files from the two folders.
#include "print/Reports.h"

#include "ReportBytes.h"
#include "ReportRecorder.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using korvanta::AnsiString;
using korvanta::test::TReportBytes;
namespace g = korvanta::graphics;
using g::TReportObjType;

// Printers whose answers a test sets through the public fields. By default there are none, which
// several tests rely on, and Selected keeps the last name passed to SelectPrinter.
class ReportsFakePrinters : public g::TReportPrinters {
public:
    QStringList Names;
    QSize Size;
    QString Selected;
    bool Throw = false;
    QStringList PrinterNames() const override { return Names; }
    QString CurrentPrinterName() const override { return Names.value(0); }
    QSize PrintableSize() override { return Size; }
    QString SelectPrinter(const QString& Name, g::TPrinterOrientation) override {
        // Fails before the name is noted, so a failed selection leaves Selected as it was.
        if (Throw)
            throw korvanta::Exception(QStringLiteral("Drucker antwortet nicht"));
        Selected = Name;
        return Name;
    }
};

class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override { g::SetReportPrinters(&printers); }
    // The global holds the address of the member printers, so it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { g::SetReportPrinters(nullptr); }
    ReportsFakePrinters printers;
};

// Names are compared without regard to case: after the renaming, numbers 1 and 3 are taken and the
// next template gets 2. Once the first is deleted, 1 is free again.
TEST_F(ReportsTest, NamesTakeTheSmallestFreeNumber) {
    g::TReports reports;
    EXPECT_EQ(reports.Add()->Name(), AnsiString("Druckvorlage1"));
    EXPECT_EQ(reports.Add()->Name(), AnsiString("Druckvorlage2"));
    reports.Items(1)->SetName("DRUCKVORLAGE3");
    EXPECT_EQ(reports.Add()->Name(), AnsiString("Druckvorlage2"));
    reports.Delete(0, nullptr, {});
    EXPECT_EQ(reports.CreateNewReportName(), AnsiString("Druckvorlage1"));
    // Two templates made one after the other get different identifiers of 32 characters.
    EXPECT_EQ(reports.Items(0)->GUID().size(), 32);
    EXPECT_NE(reports.Items(0)->GUID(), reports.Items(1)->GUID());
}

TEST_F(ReportsTest, MarginsFollowThePrintableArea) {
    // Name and size must be set before Add, because the new template reads them then.
    printers.Names = {QStringLiteral("Praxis-Laser")};
    printers.Size = QSize(2100, 2970);
    g::TReports reports;
    g::TReport* report = reports.Add();
    EXPECT_EQ(report->PrinterName(), AnsiString("Praxis-Laser"));
    // The margin is 100 on all four sides: 2100 - 100 = 2000 and 2970 - 100 = 2870.
    EXPECT_EQ(report->PrinterBorder()->Rect(), (korvanta::TRect{100, 100, 2000, 2870}));
    EXPECT_DOUBLE_EQ(report->PageFactor, 2970.0 / 2100);
}

TEST_F(ReportsTest, WithoutPrintersTheMarginsStayAtThirty) {
    g::TReports reports;
    g::TReport* report = reports.Add();
    EXPECT_EQ(report->PrinterName(), AnsiString("Kein Drucker installiert"));
    EXPECT_EQ(report->PrinterWidth, 0);
    EXPECT_EQ(report->PrinterHeight, 0);
    // These are plain side values rather than a proper rectangle: right and bottom equal left and
    // top, since there is no page size to count from.
    EXPECT_EQ(report->PrinterBorder()->Rect(), (korvanta::TRect{30, 30, 30, 30}));
    // No printer object at all has the same effect as one without names.
    g::SetReportPrinters(nullptr);
    EXPECT_EQ(g::TReports().Add()->PrinterName(), AnsiString("Kein Drucker installiert"));
}

// A side is taken only while left stays below right and top below bottom. Refused values, and a
// value equal to the present one, raise no change event.
TEST(ReportsBorderTest, SidesThatWouldMakeTheRectangleImproperAreIgnoredSilently) {
    g::TChartBorder border;
    border.SetRect((korvanta::TRect{100, 100, 2000, 2870}));
    int changes = 0;
    border.OnChange = [&](QObject*) { ++changes; };
    const struct {
        void (g::TChartBorder::*Set)(int);
        int Value;
        bool Taken;
    } cases[] = {
        {&g::TChartBorder::SetLeft, 2000, false}, {&g::TChartBorder::SetLeft, 2500, false},
        {&g::TChartBorder::SetRight, 100, false}, {&g::TChartBorder::SetTop, 2870, false},
        {&g::TChartBorder::SetBottom, 50, false}, {&g::TChartBorder::SetLeft, 100, false},
        {&g::TChartBorder::SetLeft, 1999, true},  {&g::TChartBorder::SetBottom, 101, true},
    };
    // The cases share one border, so their order matters: the refused ones come first and leave it
    // as it was. Left 1999 is the largest value below right 2000, and bottom 101 the smallest
    // above top 100.
    for (const auto& c : cases) {
        const int before = changes;
        const korvanta::TRect old = border.Rect();
        (border.*c.Set)(c.Value);
        EXPECT_EQ(changes - before, c.Taken ? 1 : 0) << c.Value;
        EXPECT_EQ(border.Rect() != old, c.Taken) << c.Value;
    }
}

TEST_F(ReportsTest, SetPrinterTakesTheDefaultForAPrinterNotInstalled) {
    printers.Names = {QStringLiteral("Praxis-Laser"), QStringLiteral("Etiketten")};
    g::TReports reports;
    g::TReport* report = reports.Add();
    report->SetPrinterName("Etiketten");
    report->SetPrinter();
    EXPECT_EQ(printers.Selected, QStringLiteral("Etiketten"));
    report->SetPrinterName("Abgebaut");
    report->SetPrinter();
    // A name that is not installed is replaced by the empty name, which asks for the default
    // printer, and the template forgets the old name as well.
    EXPECT_EQ(printers.Selected, QString());
    EXPECT_EQ(report->PrinterName(), AnsiString());

    QStringList shown;
    korvanta::ShellManager().OnShowMessage = [&](const QString& Text) { shown << Text; };
    // An error of the printer does not leave SetPrinter but is shown to the user as a message. The
    // hook refers to the local list and is removed before the check.
    printers.Throw = true;
    report->SetPrinter();
    korvanta::ShellManager().OnShowMessage = nullptr;
    EXPECT_EQ(shown, QStringList{QStringLiteral("Drucker antwortet nicht")});
}

TEST_F(ReportsTest, ChangingTheFormatTemplateFreesTheLoadedOne) {
    g::TReports reports;
    g::TReport* report = reports.Add();
    report->SetFormatVorlage("Kopfbogen.rep");
    report->FormatVorlageReport = std::make_unique<g::TReport>();
    // Setting the same name again keeps the loaded template. A different name, even the one for
    // none, frees it, so pointers into it must not be kept across the call.
    report->SetFormatVorlage("Kopfbogen.rep");
    EXPECT_NE(report->FormatVorlageReport, nullptr);
    report->SetFormatVorlage("(keine)");
    EXPECT_EQ(report->FormatVorlageReport, nullptr);
}

TEST_F(ReportsTest, DefaultAndActiveTemplate) {
    g::TReports reports;
    EXPECT_EQ(reports.GetActiveReport(), -1);
    EXPECT_EQ(reports.GetDefaultReportIndex(), -1);
    reports.Add();
    reports.Add();
    // An unknown default still leaves a usable active template, the first one, while the default
    // index says -1. The two differ in just this case; an empty collection gives -1 for both.
    reports.SetDefaultReport("Unbekannt");
    EXPECT_EQ(reports.GetActiveReport(), 0);
    EXPECT_EQ(reports.GetDefaultReportIndex(), -1);
    reports.SetDefaultReport("druckvorlage2");
    EXPECT_EQ(reports.GetActiveReport(), 1);
    EXPECT_EQ(reports.GetDefaultReportIndex(), 1);
}

TEST_F(ReportsTest, DeleteByNameByTemplateOrByIndex) {
    // A name or a template, when given, decides alone: if it matches nothing, nothing is deleted,
    // and the index 0 passed along is not used instead. The name ignores case, the template's name
    // must match exactly, and the index counts when both are absent.
    const struct {
        int Index;
        const char* ByTemplate; // name of a template outside the collection
        const char* ByName;
        QStringList Left;
    } cases[] = {
        {0, nullptr, "DRUCKVORLAGE2", {"Druckvorlage1", "Druckvorlage3"}},
        {0, nullptr, "Fehlt", {"Druckvorlage1", "Druckvorlage2", "Druckvorlage3"}},
        {0, "Druckvorlage3", "", {"Druckvorlage1", "Druckvorlage2"}},
        {0, "druckvorlage3", "", {"Druckvorlage1", "Druckvorlage2", "Druckvorlage3"}}, // exact only
        {1, nullptr, "", {"Druckvorlage1", "Druckvorlage3"}},
    };
    for (const auto& c : cases) {
        g::TReports reports;
        for (int i = 0; i < 3; ++i)
            reports.Add();
        int changes = 0;
        // Set after the three templates have been added, so that just the deletion is counted: one
        // event if a template went, none otherwise.
        reports.OnChange = [&](QObject*) { ++changes; };
        // Lies outside the collection and serves by its name alone; it is not itself deleted.
        g::TReport other;
        if (c.ByTemplate)
            other.SetName(c.ByTemplate);
        reports.Delete(c.Index, c.ByTemplate ? &other : nullptr, c.ByName);
        QStringList left;
        for (int i = 0; i < reports.Count(); ++i)
            left << reports.Items(i)->Name().toQString();
        EXPECT_EQ(left, c.Left) << c.ByName;
        EXPECT_EQ(changes, c.Left.size() < 3 ? 1 : 0);
    }
}

// One template "Brief" with fixed identity holding one label "Label1", as written by hand.
QByteArray ReportsOneLabelBytes() {
    // Begin opens a block with a place for its end position and End fills that in, so the pairs
    // must nest as the objects do. The order of the values is the stored format: moving one here
    // means that existing files are read differently.
    TReportBytes b;
    b.Int(1); // templates
    const int reportAt = b.Begin();
    b.Int(0).Ansi("0123456789ABCDEF0123456789ABCDEF").Ansi("Brief").Ansi({}).Ansi("Kein Drucker installiert");
    int at = b.Begin();
    // The four margins of 30 and the printer name above are what a template gets without printers,
    // so this matches only under a fixture that has none.
    b.Int(0).Int(30).Int(30).Int(30).Int(30); // PrinterBorder
    b.End(at);
    b.Int(0).Int(1).Int(1).Int(1).Int(0).Int(0).Int(0); // Orientation .. LastPageHeight
    at = b.Begin();
    b.Int(0).Int(0);
    int lineAt = b.Begin();
    b.Int(0).Int(0).Int(0).Int(1);
    b.End(lineAt);
    b.Int(0).Int(0);
    b.End(at); // Border
    b.Int(0);  // SetShowPage
    at = b.Begin();
    b.Int(0).Int(10).Int(10).Int(310).Int(0).Int(300).Int(-10); // PreviewObjectRect
    b.End(at);
    b.Int(1).Int(1).Ansi({}).Int(0); // WasOpened_weg, ShowObjectBorders, FormatVorlage, UseInSerienbrief_frei
    b.Int(1);                        // objects
    const int itemAt = b.Begin();
    // The second value is the kind, 3 for a label. It comes before the object's block because the
    // reader has to know which object to create.
    b.Int(0).Int(3);
    const int labelAt = b.Begin();
    b.Int(0).Int(0).Ansi("Label1").Int(0).Int(0).Int(0).Int(0).Int(1).Int(0).Ansi({});
    b.Ansi("Hallo").Ansi({}).Ansi({}).Int(1).Int(1);
    at = b.Begin();
    b.Int(0).Int(0).Int(0xFFFFFF).Int(36).Int(50).Int(0).Int(0).Int(0).Int(0).Ansi("Times New Roman");
    const int formatAt = b.Begin();
    b.Int(0).Int(0).Int(0).Int(1).Int(0).Int(0).Int(0).Int(0).Int(0x10);
    b.End(formatAt);
    b.Int(1).Int(0);
    b.End(at); // Font
    at = b.Begin();
    b.Int(0).Int(0);
    lineAt = b.Begin();
    b.Int(0).Int(0).Int(0).Int(1);
    b.End(lineAt);
    b.Int(0).Int(0);
    b.End(at); // Border
    b.Int(0).Int(0).Int(0).Int(0);
    b.End(labelAt);
    b.End(itemAt);
    b.End(reportAt);
    at = b.Begin(); // the collection's own settings, at their defaults
    // In order: printer dialog off, no default template, last edited template 0, no path for
    // format templates.
    b.Int(0).Ansi({}).Int(0).Ansi({});
    b.End(at);
    return b.Bytes;
}

TEST_F(ReportsTest, OneTemplateWithOneLabelStoresAsWrittenByHand) {
    g::TReports reports;
    g::TReport* report = reports.Add();
    // Add gives a random identifier, which has to be replaced for the bytes to be comparable.
    report->SetGUID("0123456789ABCDEF0123456789ABCDEF");
    report->SetName("Brief");
    g::TReportObjItem* item = report->ReportObjItems()->Add();
    item->SetReportObjType(TReportObjType::ReportObjTypeLabel);
    auto* label = static_cast<g::TLabelObj*>(item->CustomReportObj());
    label->SetName("Label1");
    label->SetCaption("Hallo");
    EXPECT_EQ(reports.SaveToString().bytes(), ReportsOneLabelBytes());

    g::TReports read;
    // Reads the bytes written by hand, not those just saved, so an error made alike in writing and
    // reading would still show.
    ASSERT_TRUE(read.LoadFromString(AnsiString::fromBytes(ReportsOneLabelBytes())));
    ASSERT_EQ(read.Count(), 1);
    g::TReportObjItem* readItem = read.Items(0)->ReportObjItems()->Items(0);
    auto* readLabel = qobject_cast<g::TLabelObj*>(readItem->CustomReportObj());
    ASSERT_NE(readLabel, nullptr);
    EXPECT_EQ(readLabel->Caption(), AnsiString("Hallo"));
    EXPECT_EQ(read.Items(0)->Name(), AnsiString("Brief"));
}

// The collection's own settings follow its templates as one block; a file of a program that did
// not store them yet ends after the templates.
TEST_F(ReportsTest, TheCollectionsOwnSettingsAreStoredAfterItsTemplates) {
    g::TReports reports;
    reports.Add()->SetName("Brief");
    reports.Add()->SetName("Befund");
    reports.SetDefaultReport("Befund");
    reports.SetGetPrinterDialog(true);
    reports.SetLastEditReport(7);
    reports.SetFormatVorlagePath("/praxis/Vorlagen");
    const QByteArray saved = reports.SaveToString().bytes();

    // The block after the templates: its end position, then the four settings in their order.
    constexpr int settingsSize = 4 + 4 + (4 + 6) + 4 + (4 + 16);
    // The settings take 42 bytes: 4 for the end position, 4 for the dialog flag, 4 + 6 for
    // "Befund", 4 for the number and 4 + 16 for the path. A new setting or another text changes
    // settingsSize, and with it the places where the data is cut below.
    TReportBytes settings;
    // The block is built behind the real bytes of the templates, so its end position comes out as
    // in the saved data.
    settings.Bytes = saved.left(saved.size() - settingsSize);
    const int at = settings.Begin();
    settings.Int(1).Ansi("Befund").Int(7).Ansi("/praxis/Vorlagen");
    settings.End(at);
    EXPECT_EQ(saved, settings.Bytes);

    g::TReports read;
    int changes = 0;
    // Loading is not a change: it raises no event and leaves Changed false, although the templates
    // and settings are replaced.
    read.OnChange = [&](QObject*) { ++changes; };
    ASSERT_TRUE(read.LoadFromString(AnsiString::fromBytes(saved)));
    EXPECT_EQ(read.Count(), 2);
    EXPECT_EQ(read.DefaultReport(), AnsiString("Befund"));
    EXPECT_EQ(read.GetDefaultReportIndex(), 1);
    EXPECT_TRUE(read.GetPrinterDialog());
    EXPECT_EQ(read.LastEditReport(), 7);
    EXPECT_EQ(read.FormatVorlagePath(), AnsiString("/praxis/Vorlagen"));
    EXPECT_FALSE(read.Changed);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(read.SaveToString().bytes(), saved);

    // The older form, templates only: they load, the settings go back to their defaults.
    const QByteArray older = saved.left(saved.size() - settingsSize);
    // Loads into the collection that still holds the settings from before, so the defaults found
    // afterwards show that they are reset and not merely left alone.
    ASSERT_TRUE(read.LoadFromString(AnsiString::fromBytes(older)));
    EXPECT_EQ(read.Count(), 2);
    EXPECT_EQ(read.DefaultReport(), AnsiString());
    EXPECT_FALSE(read.GetPrinterDialog());
    EXPECT_EQ(read.LastEditReport(), 0);
    EXPECT_EQ(read.FormatVorlagePath(), AnsiString());

    // A settings block cut short: reported, the templates kept, the settings at their defaults.
    const korvanta::test::TReportRecorder recorder;
    // Cuts the last three characters of the path. The load still succeeds because the templates
    // are complete, and the settings read before the cut, such as "Befund", are dropped as well.
    ASSERT_TRUE(read.LoadFromString(AnsiString::fromBytes(saved.left(saved.size() - 3))));
    EXPECT_EQ(read.Count(), 2);
    EXPECT_EQ(read.DefaultReport(), AnsiString());
    EXPECT_FALSE(recorder.Reports().empty());
}

// A template holding every kind, each with a value away from its default.
void ReportsFillEveryKind(g::TReport* report) {
    // Adds the kinds in order from 0, so an item's index equals its kind; the casts below rely on
    // that. Kind 0 has no object, hence the check.
    for (int kind = 0; kind <= 11; ++kind) {
        g::TReportObjItem* item = report->ReportObjItems()->Add();
        item->SetReportObjType(TReportObjType(kind));
        if (g::TCustomReportObj* obj = item->CustomReportObj()) {
            obj->SetName(AnsiString("Objekt") + AnsiString::fromBytes(QByteArray::number(kind)));
            // Values grow with the kind, so that objects mixed up in loading would show: kind 3
            // gets left 30 and width 103.
            obj->SetLeft(10 * kind);
            obj->SetWidth(100 + kind);
            item->SetUserColor(0x10203 * kind);
        }
    }
    auto* variable =
        static_cast<g::TReportVariableObj*>(report->ReportObjItems()->Items(1)->CustomReportObj());
    variable->SetVarType(g::TReportVarType::rvtGrid);
    // Fills one cell and one column, so that the parts which just a grid variable has are stored
    // too.
    variable->CreateVirtualGrid()->SetCellValue(2, 1, QStringLiteral("Wert"));
    variable->ColProps()->Add()->SetWidth(77);
    static_cast<g::TReportControlObj*>(report->ReportObjItems()->Items(2)->CustomReportObj())
        ->SetControlName("Edit1");
    auto* label = static_cast<g::TLabelObj*>(report->ReportObjItems()->Items(3)->CustomReportObj());
    label->SetFunc(g::TLabelFunc::lfPageNumber);
    label->Font()->SetSize(48);
    static_cast<g::TPictureObj*>(report->ReportObjItems()->Items(4)->CustomReportObj())
        ->SetBitmapString("BM..");
    static_cast<g::TRectangleObj*>(report->ReportObjItems()->Items(5)->CustomReportObj())
        ->Border()
        ->SetActive(true);
    static_cast<g::TLineObj*>(report->ReportObjItems()->Items(7)->CustomReportObj())->Line()->SetWidth(3);
    static_cast<g::TSpaceLine*>(report->ReportObjItems()->Items(9)->CustomReportObj())
        ->SetHoeheBisSeitenEndeMinusX(5);
    report->SetDescription("Alle Arten");
    report->SetOrientation(g::TPrinterOrientation::poLandscape);
}

TEST_F(ReportsTest, TemplateFileWithEveryKindLoadsAndSavesUnchanged) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("vorlagen.rep"));
    g::TReports reports;
    ReportsFillEveryKind(reports.Add());
    // An empty second template, named "Druckvorlage2" by its number. As the default it makes the
    // active index 1 after loading.
    reports.Add();
    reports.SetDefaultReport("Druckvorlage2");
    ASSERT_TRUE(reports.SaveToFile(fileName));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    g::TReports read;
    ASSERT_TRUE(read.LoadFromFile(fileName));
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.GetActiveReport(), 1);
    const g::TReportObjItems* items = read.Items(0)->ReportObjItems();
    ASSERT_EQ(items->Count(), 12);
    EXPECT_EQ(items->Items(0)->CustomReportObj(), nullptr);
    for (int kind = 1; kind <= 11; ++kind)
        EXPECT_EQ(items->Items(kind)->CustomReportObj()->Name(),
                  AnsiString("Objekt") + AnsiString::fromBytes(QByteArray::number(kind)));
    // Compares the file's raw bytes with a fresh save of what was read. This shows that the round
    // trip loses nothing and that file and string share one format.
    EXPECT_EQ(read.SaveToString().bytes(), bytes);
}

TEST(ReportsItemsTest, UnknownKindLeavesAnItemWithoutObjectAndTheRestReads) {
    g::TReportObjItems items;
    items.Add()->SetReportObjType(TReportObjType::ReportObjTypeRectangle);
    items.Add()->SetReportObjType(TReportObjType::ReportObjTypeLabel);
    static_cast<g::TLabelObj*>(items.Items(1)->CustomReportObj())->SetCaption("danach");
    // The first item as a newer writer's kind 12 with its object: count, end, IntegerA, kind.
    QByteArray bytes = items.SaveToString().bytes();
    // The count, the end position and one integer take 4 bytes each, so the kind starts at offset
    // 12. The highest known kind is 11, so 12 is unknown to the reader.
    bytes.replace(12, 4, korvanta::test::Int32LE(12));

    g::TReportObjItems read;
    ASSERT_TRUE(read.LoadFromString(AnsiString::fromBytes(bytes)));
    ASSERT_EQ(read.Count(), 2);
    // The unknown number is kept although no object is made for it. The item's stored end position
    // lets the reader step over the foreign object to the next item.
    EXPECT_EQ(read.Items(0)->ReportObjType(), TReportObjType(12));
    EXPECT_EQ(read.Items(0)->CustomReportObj(), nullptr);
    auto* label = qobject_cast<g::TLabelObj*>(read.Items(1)->CustomReportObj());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), AnsiString("danach"));
}

// Points the global reports folder at a temporary directory for the length of a test, so loading
// finds just the files the test has written.
class ReportsFiles : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        // A failed check ends SetUp before saved is filled and before the folder is changed.
        ASSERT_TRUE(dir.isValid());
        saved = korvanta::ReportsFolder;
        korvanta::ReportsFolder = dir.path();
    }
    void TearDown() override {
        korvanta::ReportsFolder = saved;
        ReportsTest::TearDown();
    }
    // Writes a collection with one template whose name tells which file was loaded later. A failed
    // check leaves just this helper, not the test calling it.
    void Write(const QString& FileName, const char* ReportName) {
        g::TReports reports;
        reports.Add()->SetName(ReportName);
        ASSERT_TRUE(reports.SaveToFile(FileName));
    }
    QTemporaryDir dir;
    QString saved;
};

TEST_F(ReportsFiles, ReportsFolderFileLoadsAndAnswersTheUserPath) {
    Write(dir.filePath(QStringLiteral("Befund.rep")), "Aus dem Ordner");
    g::TReports reports;
    QString fullFileName;
    // The file is found although the case of its name differs. The path returned is the user's
    // one, in the spelling asked for, since no copy exists there yet; it tells where a changed
    // template belongs.
    ASSERT_TRUE(reports.LoadExistReport(QStringLiteral("befund.REP"), fullFileName));
    EXPECT_EQ(reports.Items(0)->Name(), AnsiString("Aus dem Ordner"));
    EXPECT_EQ(fullFileName, dir.path() + QStringLiteral("/User/befund.REP"));
    // The load has created the User folder, open to its owner and closed to group and others.
    const QFile::Permissions userFolder = QFile::permissions(dir.path() + QStringLiteral("/User"));
    EXPECT_EQ(userFolder & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(userFolder & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                            QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    // The user's copy comes first.
    Write(dir.filePath(QStringLiteral("User/Befund.rep")), "Eigene");
    ASSERT_TRUE(reports.LoadExistReport(QStringLiteral("befund.rep"), fullFileName));
    EXPECT_EQ(reports.Items(0)->Name(), AnsiString("Eigene"));
    // Now that a user's copy exists, the path carries the spelling on disk, not the one asked for.
    EXPECT_EQ(fullFileName, dir.path() + QStringLiteral("/User/Befund.rep"));

    EXPECT_FALSE(reports.LoadExistReport(QStringLiteral("fehlt.rep"), fullFileName));
    // A name that is not found leaves the templates loaded before in place.
    EXPECT_EQ(reports.Items(0)->Name(), AnsiString("Eigene"));
}

TEST_F(ReportsFiles, NamesWithAFolderPartAreRefused) {
    // The file exists where "../x", seen from the User folder, and "User/../x" lead, so these are
    // refused for their form and not because nothing is there.
    Write(dir.filePath(QStringLiteral("x")), "Außerhalb");
    g::TReports reports;
    korvanta::test::TReportRecorder recorder;
    for (const char* name : {"../x", "User/../x", "..", "a\\x", "/etc/passwd", ""}) {
        // Filled beforehand to show that a refusal empties the path, so a caller cannot go on with
        // an old one.
        QString fullFileName = QStringLiteral("alt");
        EXPECT_FALSE(reports.LoadExistReport(QString::fromLatin1(name), fullFileName)) << name;
        EXPECT_TRUE(fullFileName.isEmpty());
    }
    EXPECT_EQ(reports.Count(), 0);
    EXPECT_TRUE(recorder.Contains(korvanta::ptError, QStringLiteral("TReports.LoadExistReport... ")));
}

} // namespace
