// The practice-system automation on a desktop in memory: which window is driven, and what it gets.
#include "link/PVSManager.h"
#include "ClipboardUtils.h"
#include "FakeWindowAutomation.h"
#include "FileRegistry.h"
#include "ReportRecorder.h"
#include "ScopedOptions.h"
#include "TestHelpers.h"
#include "TransferPatient.h"
#include "os/ComputerUtils.h"
#include "os/ShellManager.h"
#include "os/VirtualKey.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

using namespace korvanta;
using korvanta::test::TFakeWindowAutomation;
using korvanta::test::TReportRecorder;

namespace {

// The practice system's main window and its place on the screen.
constexpr TWindowHandle Main = 100;
// Option points are mostly relative to this window, so its corner is added to them: the point (10,
// 20) is expected as a click at (110, 70) on the screen.
const QRect MainRect(100, 50, 800, 600);

// The events of typing a text on the fake's layout, in which every character is its own key code
// and capitals need Shift; with a wait before each character when DelayMs is set.
QStringList typed(const QString& text, unsigned delayMs = 0) {
    // For example, typed("Ab", 200) gives: wait 200, down VK 0x10, down key 65, up key 65, up VK
    // 0x10, wait 200, down key 98, up key 98.
    QStringList events;
    for (const QChar c : text) {
        if (delayMs)
            events << QStringLiteral("wait %1").arg(delayMs);
        // Shift is pressed and released around each single capital and not held over a run of
        // them. Digits, commas and full stops are not upper case and get no Shift.
        if (c.isUpper())
            events << QStringLiteral("down VK 0x10");
        events << QStringLiteral("down key %1").arg(c.unicode())
               << QStringLiteral("up key %1").arg(c.unicode());
        if (c.isUpper())
            events << QStringLiteral("up VK 0x10");
    }
    return events;
}

// The code is written as at least two lower-case hex digits, so VK_RETURN, which is 13, becomes
// "VK 0x0d". Ctrl is the only modifier handled here; another shift value would yield the bare key.
QStringList key(int vk, TShiftState shift = 0) {
    const QString code = QStringLiteral("VK 0x%1").arg(vk, 2, 16, QLatin1Char('0'));
    if (shift == ssCtrl)
        return {QStringLiteral("down VK 0x11"), QStringLiteral("down ") + code, QStringLiteral("up ") + code,
                QStringLiteral("up VK 0x11")};
    return {QStringLiteral("down ") + code, QStringLiteral("up ") + code};
}

// The coordinates are screen positions, so callers must already have added the window's corner.
// The pointer is moved before the button goes down, which makes the target part of the comparison.
QStringList click(int x, int y, bool left) {
    const QString button = left ? QStringLiteral("left") : QStringLiteral("right");
    return {QStringLiteral("move %1,%2").arg(x).arg(y), QStringLiteral("down ") + button,
            QStringLiteral("up ") + button};
}

// The fixture puts a recording back end under the real manager. Window events and waits land in
// one list, fake->Events, so a test can compare their exact order across both kinds; reports and
// messages are collected separately.
class PVSManagerTest : public ::testing::Test {
public:
    test::ScopedOptions options;
    TReportRecorder reports;
    TFakeWindowAutomation* fake = nullptr;
    TPVSManager* manager = nullptr;
    QWidget ownWindow;
    QStringList messages;
    QTemporaryDir dir;
    // Set: the foreground window becomes this one at the first wait (a dialog that opened).
    TWindowHandle dialogOnWait = 0;

    void SetUp() override {
        auto backEnd = std::make_unique<TFakeWindowAutomation>();
        // The raw pointer is taken before the move, because afterwards backEnd is empty. Ownership
        // lies with the automation module, so fake must not be used once TearDown has replaced the
        // back end.
        fake = backEnd.get();
        SetWindowAutomation(std::move(backEnd));
        // Each character's key code is its own Unicode value, which is what typed() writes into
        // the expected events. A test that types further characters has to add them here.
        for (const QChar c :
             QStringLiteral("0123456789.,; abcdefghijklmnopqrstuvwxyzäöüßABCDEFGHIJKLMNOPQRSTUVWXYZ"))
            fake->Layout[c] = {c.unicode(), c.isUpper() ? ssShift : 0};
        // A new manager is made after the back end is in place, so no window or control handle
        // found by an earlier test is carried over.
        ResetPVSManager();
        manager = &PVSManager();
        // The manager's waits cost no time here and are logged instead. This keeps the tests quick
        // and still checks that each pause stands between the right two steps.
        manager->Wait = [this](unsigned ms) {
            fake->Events << QStringLiteral("wait %1").arg(ms);
            if (dialogOnWait)
                fake->Foreground = std::exchange(dialogOnWait, 0);
        };
        ShellManager().OnShowMessage = [this](const QString& text) { messages << text; };
        ownWindow.show();
    }
    // The message handler captures this fixture, so it is taken away before the fixture goes. The
    // manager is dropped before the back end is removed.
    void TearDown() override {
        ShellManager().OnShowMessage = nullptr;
        ResetPVSManager();
        SetWindowAutomation(nullptr);
    }

    // A top-level window of the desktop, after the ones added before; with the program a copy of
    // sleep runs as, when one is named.
    void addWindow(const QString& className, const QString& title, TWindowHandle handle,
                   const QString& program = QString()) {
        // A process id of 0 means that no program can be read for the window. Recipes that look
        // only at class and title work with that; those that tell programs apart need a real
        // process.
        qint64 pid = 0;
        if (!program.isEmpty()) {
            // A real process is started under the wanted file name, because the manager finds the
            // program through the process id. Sleeping 60 seconds keeps it alive for the length of
            // a test.
            programs.push_back(std::make_unique<test::ScopedRunningCopy>(
                QStringLiteral("/bin/sleep"), dir.filePath(program), QStringList{QStringLiteral("60")}));
            pid = programs.back()->ProcessID();
            ASSERT_NE(pid, 0) << program.toStdString();
        }
        fake->Windows.push_back({className, title, handle, pid, pid});
        // Only Main gets a usable area. The others receive a small rectangle in the corner of the
        // screen, away from the points that the tests click.
        fake->Rects[handle] = handle == Main ? MainRect : QRect(0, 0, 10, 10);
    }
    QString own() { return QString::number(ownWindow.winId()); }
    // Type and text must both match exactly, but the place in the list does not count. A test
    // therefore proves that a report was given, not when or how often.
    bool reported(TProtocolType type, const QString& text) const {
        return std::any_of(
            reports.Reports().begin(), reports.Reports().end(),
            [&](const TReportRecorder::Report& r) { return r.Type == type && r.Text == text; });
    }

    // Declared after dir, so it is destroyed first: the processes end before the temporary folder
    // holding their executables is removed.
    std::vector<std::unique_ptr<test::ScopedRunningCopy>> programs;
};

// One row per recipe: the practice system's window, the options, the patient and what the window
// gets. "OWN" stands for the client's own main window.
struct Recipe {
    const char* name;
    QString className;
    QString title;
    // Left empty where the window class and title are enough; then no process is started for the
    // row.
    QString program;
    // Options and controls of the row.
    std::function<void(TFakeWindowAutomation&, PVSManagerTest&)> setUp;
    // The AIS id; without one the patient is known by name.
    QString aisId;
    // The complete list of events in order. An additional click or wait fails the row just as an
    // absent one does.
    QStringList expected;
    // Reports that must have been given, all of type ptInfo unless typed here.
    std::vector<std::pair<TProtocolType, QString>> expectedReports;
    // The events without a patient: activation only.
    QStringList withoutPatient;
};

// Only part of the reports carries this prefix. The texts in the rows without it are reported
// bare, so the two forms are not interchangeable.
const QString Prefix = QStringLiteral("TBrowserHandler.SetForegroundPVS... ");

// The table is built anew on each call. Its setUp functions only store what to do and run later,
// after the fake has been emptied for their row.
std::vector<Recipe> recipes() {
    const QStringList enter = key(VK_RETURN);
    // Places one control on the screen under the given handle, for rows in which the manager has
    // to find an edit field by position without further options.
    auto control = [](TWindowHandle handle, QRect rect) {
        return [handle, rect](TFakeWindowAutomation& fake, PVSManagerTest&) { fake.Rects[handle] = rect; };
    };
    // The four rows for this window differ in two things: how the search dialog is opened and what
    // its list says about the number of matches. Without a value the fake has no count, which the
    // manager reports as -1.
    auto xConcept = [](bool byShortcut, std::optional<int> listCount) {
        // The values are captured by copy, because the returned function runs long after this call
        // has ended.
        return [=](TFakeWindowAutomation& fake, PVSManagerTest& test) {
            Options().SetPatientenwechselUeberShortcut(byShortcut);
            LocalOptions().SetMouse1Click(true);
            LocalOptions().SetMouseX1(10);
            LocalOptions().SetMouseY1(20);
            // The second point is switched off between two active ones, so the row also shows that
            // a disabled point is skipped without ending the series: only 10:20 and 30:40 are
            // clicked.
            LocalOptions().SetMouse2Click(false);
            LocalOptions().SetMouse3Click(true);
            LocalOptions().SetMouseX3(30);
            LocalOptions().SetMouseY3(40);
            // The search dialog, its edit field at (25, 100) and its list at (75, 167).
            fake.Rects[200] = QRect(150, 100, 600, 450);
            // Both controls lie where the dialog's corner (150, 100) plus the fixed points lands:
            // the edit point is (175, 200), inside handle 201, and the list point is (225, 267),
            // inside handle 202.
            fake.Rects[201] = QRect(170, 195, 100, 20);
            fake.Rects[202] = QRect(200, 260, 300, 100);
            if (listCount)
                fake.ListItemCounts[202] = *listCount;
            if (!byShortcut)
                test.dialogOnWait = 200;
        };
    };
    // Both clicks are relative to the main window, although the dialog comes to the front at the
    // first wait: (30, 40) is expected at (130, 90), not at (180, 140). The last two waits come
    // before the list is read.
    const QStringList xConceptSearch = QStringList{QStringLiteral("activate 100")} + click(110, 70, true) +
                                       QStringList{QStringLiteral("wait 1000")} + click(130, 90, true) +
                                       QStringList{QStringLiteral("wait 1000")} +
                                       typed(QStringLiteral("123")) +
                                       QStringList{QStringLiteral("wait 500"), QStringLiteral("wait 1500")};
    // The patient is switched only when the list holds exactly one entry; then a click at (720,
    // 512) follows, which is (570, 412) within the dialog. Two entries and an unknown count of -1
    // both end with this warning and no further event.
    const QString duplicates = Prefix + QStringLiteral("Patient wird wegen Duplikaten nicht gewechselt! 123");
    return {
        {"TurboMedByKeys",
         "TMMain",
         "TurboMed",
         "",
         [](TFakeWindowAutomation& fake, PVSManagerTest&) {
             // With key events the first point leads to a control: (30, 40) plus the window's
             // corner is (130, 90), inside handle 101. The id is posted to that control and Enter
             // is sent after a wait.
             LocalOptions().SetUseTurboMedKeyEvents(true);
             LocalOptions().SetTurboX1(30);
             LocalOptions().SetTurboY1(40);
             fake.Rects[101] = QRect(120, 80, 100, 20);
         },
         "000123",
         QStringList{"activate OWN", "activate 100", "post 101 123", "wait 500"} + enter,
         {{ptInfo, "Copy Patient [123] to Clipboard"},
          {ptInfo, Prefix + "neu ermitteltes PVSEditControlHandle = 101"},
          {ptInfo, "PVSString = 123"},
          {ptInfo, "PVS TurboMed gefunden..."}},
         {"activate OWN", "activate 100"}},
        {"TurboMedByClipboard",
         "TMMain",
         "TurboMed",
         "",
         [](TFakeWindowAutomation&, PVSManagerTest&) {
             // By clipboard the two points are used as they stand, without the window's corner: a
             // right click at (30, 40), then a left click at (300, 400). No control is needed, so
             // the row places none.
             LocalOptions().SetUseTurboMedKeyEvents(false);
             LocalOptions().SetTurboX1(30);
             LocalOptions().SetTurboY1(40);
             LocalOptions().SetTurboX2(300);
             LocalOptions().SetTurboY2(400);
         },
         "000123",
         QStringList{"activate OWN", "activate 100"} + click(30, 40, false) + QStringList{"wait 500"} +
             click(300, 400, true),
         {{ptInfo, "Copy Patient [123] to Clipboard"}},
         {"activate OWN", "activate 100"}},
        {"XConceptOneMatch",
         "zeusmain9c000000",
         "concept Praxis",
         "",
         xConcept(false, 1),
         "000123",
         xConceptSearch + click(720, 512, true),
         {{ptInfo, "zeusmain9c000000... Title = concept Praxis"},
          {ptInfo, "Setze Mauspositionen"},
          {ptInfo, "Setze 10:20"},
          {ptInfo, "Setze 30:40"},
          {ptInfo, Prefix + "neu ermitteltes PVSEditControlHandle = 201"},
          {ptInfo, Prefix + "Listbox gefunden. ListboxItemCount = 1"},
          {ptInfo, Prefix + "Patient wechseln 123"}},
         {"activate 100"}},
        {"XConceptTwoMatches",
         "zeusmain9c000000",
         "concept Praxis",
         "",
         xConcept(false, 2),
         "000123",
         xConceptSearch,
         {{ptInfo, Prefix + "Listbox gefunden. ListboxItemCount = 2"}, {ptWarning, duplicates}},
         {"activate 100"}},
        {"XConceptCountUnknown",
         "zeusmain9c000000",
         "concept Praxis",
         "",
         xConcept(false, std::nullopt),
         "000123",
         xConceptSearch,
         {{ptInfo, Prefix + "Listbox gefunden. ListboxItemCount = -1"}, {ptWarning, duplicates}},
         {"activate 100"}},
        {"XConceptByShortcut",
         "zeusmain9c000000",
         "concept Praxis",
         "",
         xConcept(true, 1),
         "000123",
         {"activate 100"},
         {{ptInfo, "Sende Shortcut Strg+S"},
          {ptError, "Shortcut Strg+S wird nicht angenommen!"},
          {ptError, Prefix + "ModalHandle = 0!"}},
         {"activate 100"}},
        {"MediStar",
         "QWidget",
         "CGM MEDISTAR Praxis",
         "",
         control(101, QRect(260, 85, 50, 20)),
         "000123",
         QStringList{"activate 100"} + key(VK_ESCAPE) +
             QStringList{"wait 1000", "post 101 123", "wait 1000"} + enter,
         {{ptInfo, "QWidget... Title = CGM MEDISTAR Praxis"}, {ptInfo, Prefix + "PVSString = 123"}},
         {"activate 100"}},
        {"MedicalOffice",
         "OWL_Window",
         "Praxis",
         "",
         {},
         "000123",
         {"activate 100"},
         {{ptInfo, "PVS Medical Office gefunden..."}},
         {"activate 100"}},
        {"AlbisWithSearch",
         "Afx:OptoAppClass:400000",
         "Albis",
         "",
         [](TFakeWindowAutomation&, PVSManagerTest&) { Options().SetPatientenSuchfensterOeffnen(true); },
         "000123",
         QStringList{"activate OWN", "wait 1000", "activate 100"} + key('F', ssCtrl) +
             QStringList{"wait 500"} + typed("123") + QStringList{"wait 500"} + enter,
         {{ptInfo, "OptoAppClass... Title = Albis"}, {ptInfo, "Send Patient [123]"}},
         {"activate OWN", "wait 1000", "activate 100"}},
        {"AlbisWithoutSearch",
         "Afx:OptoAppClass:400000",
         "Albis",
         "",
         [](TFakeWindowAutomation&, PVSManagerTest&) { Options().SetPatientenSuchfensterOeffnen(false); },
         "000123",
         QStringList{"activate OWN", "wait 1000", "activate 100", "wait 500"} + typed("123") +
             QStringList{"wait 500"} + enter,
         {{ptInfo, "Send Patient [123]"}},
         {"activate OWN", "wait 1000", "activate 100"}},
        {"KiwiById",
         "TdlgKarteikarte",
         "Kiwi",
         "",
         [](TFakeWindowAutomation&, PVSManagerTest&) { Options().SetPatientenSuchfensterOeffnen(true); },
         "000123",
         QStringList{"activate 100"} + key('L', ssCtrl) + typed(".123"),
         {{ptInfo, "PVS Kiwi gefunden..."}},
         {"activate 100"}},
        {"KiwiByName",
         "TdlgKarteikarte",
         "Kiwi",
         "",
         [](TFakeWindowAutomation&, PVSManagerTest&) { Options().SetPatientenSuchfensterOeffnen(false); },
         "",
         QStringList{"activate 100"} + typed("Müller Anna"),
         {},
         {"activate 100"}},
        {"M1",
         "UniApplication",
         "M1",
         "",
         [](TFakeWindowAutomation& fake, PVSManagerTest&) {
             // The point (40, 60) becomes (140, 110) on the screen, inside handle 101. It serves
             // twice: it is clicked, and the control found there receives the id.
             LocalOptions().SetM1X(40);
             LocalOptions().SetM1Y(60);
             fake.Rects[101] = QRect(130, 100, 100, 30);
         },
         "000123",
         QStringList{"activate 100"} + click(140, 110, true) + QStringList{"post 101 123"} + enter,
         {{ptInfo, Prefix + "x = 140, y = 110"}, {ptInfo, "Sende 123"}},
         {"activate 100"}},
        {"ProfimedById",
         "ThunderRT6MDIForm",
         "Profimed",
         "pmw.exe",
         {},
         "000123",
         QStringList{"activate OWN", "wait 1000", "activate 100"} + key(VK_F1 + 3) + typed("123", 200) +
             QStringList{"wait 1000"} + enter + QStringList{"wait 1000"} + enter,
         {{ptInfo, "ThunderRT6MDIForm... Title = Profimed"},
          {ptInfo, "PVS Profimed gefunden..."},
          {ptInfo, "Sende zu Profimed 123"}},
         {"activate OWN", "wait 1000", "activate 100"}},
        {"ProfimedByName",
         "ThunderRT6MDIForm",
         "Profimed",
         "pmw.exe",
         {},
         "",
         QStringList{"activate OWN", "wait 1000", "activate 100"} + key(VK_F1 + 3) + typed("Müller,Anna") +
             QStringList{"wait 1000"} + enter + QStringList{"wait 1000"} + enter,
         {{ptInfo, "Sende zu Profimed Müller,Anna"}},
         {"activate OWN", "wait 1000", "activate 100"}},
        {"Isynet",
         "ThunderRT6MDIForm",
         "Isynet",
         "",
         [](TFakeWindowAutomation& fake, PVSManagerTest&) {
             // The point (50, 70) becomes (150, 120), inside handle 101. Nothing is clicked or
             // typed in this row: the id and the carriage return are both posted to the control,
             // as two separate texts.
             LocalOptions().SetIsynetX(50);
             LocalOptions().SetIsynetY(70);
             fake.Rects[101] = QRect(140, 110, 60, 20);
         },
         "000123",
         {"activate 100", "post 101 123", "post 101 \\r"},
         {{ptInfo, "PVS Isynet gefunden..."}},
         {"activate 100"}},
    };
}

// The handle of the client's window is known only at run time, so it is filled in here. The list
// is taken by value, which leaves the recipe unchanged. The replacement respects case, so the
// "own" in "down" is not touched.
QStringList withOwn(QStringList events, const QString& own) {
    for (QString& event : events)
        event.replace(QStringLiteral("OWN"), own);
    return events;
}

TEST_F(PVSManagerTest, EachPracticeSystemGetsThePatientItsWay) {
    for (const Recipe& recipe : recipes()) {
        SCOPED_TRACE(recipe.name);
        {
            // The row's option changes end with this block, so one recipe's switches and points do
            // not reach the next.
            test::ScopedOptions rowOptions;
            fake->Windows.clear();
            fake->Rects.clear();
            fake->ListItemCounts.clear();
            fake->Events.clear();
            // With no window in front, the manager has to activate the one it drives. If Main were
            // still in front from the previous row, the activation would be absent from the
            // events.
            fake->Foreground = 0;
            reports.Clear();
            addWindow(recipe.className, recipe.title, Main, recipe.program);
            if (recipe.setUp)
                recipe.setUp(*fake, *this);
            TTransferPatient patient;
            patient.SetAISID(AnsiString::fromQString(recipe.aisId));
            patient.SetNachname(AnsiString::fromQString(QStringLiteral("Müller")));
            patient.SetVorname("Anna");
            manager->SwitchPatientInPVS(&ownWindow, &patient);
            EXPECT_EQ(fake->Events, withOwn(recipe.expected, own()));
            EXPECT_EQ(patient.AISID().toQString(), recipe.aisId.isEmpty() ? QString() : QStringLiteral("123"))
                << "the leading zeros go in the object itself";
            // The rows list only the reports that matter to them; others may be given as well
            // without failing the test.
            for (const auto& [type, text] : recipe.expectedReports)
                EXPECT_TRUE(reported(type, text)) << text.toStdString();
            EXPECT_TRUE(reported(ptInfo, Prefix + QStringLiteral("PVS gefunden...")));
            EXPECT_EQ(manager->PVSMainFormHandle, Main);
            // The clipboard is read back only here, because in this row it is the sole way the id
            // travels; the events show just the two clicks.
            if (QString(recipe.name).startsWith(QLatin1String("TurboMedByClipboard"))) {
                QString clipboard;
                GetClipboardText(clipboard);
                EXPECT_EQ(clipboard, QStringLiteral("123"));
            }

            // Without a patient the window is only brought to the front.
            fake->Events.clear();
            fake->Foreground = 0;
            // Makes sure that no dialog is still waiting to open, so this second run shows plain
            // activation.
            dialogOnWait = 0;
            manager->SwitchPatientInPVS(&ownWindow, nullptr);
            EXPECT_EQ(fake->Events, withOwn(recipe.withoutPatient, own()));
        }
        // The processes must live until both calls are done, since each call reads the program
        // again. They end before the next row, because two neighbouring rows run a copy under the
        // same file name, pmw.exe.
        programs.clear();
    }
}

// The option names the system of the second window, yet the first one is activated. What counts is
// the order of the desktop's window list, so the windows must be added in this order.
TEST_F(PVSManagerTest, TheFirstWindowInListOrderIsDrivenWhateverTheOptionSays) {
    Options().SetPVSSystem(psAlbis);
    addWindow("OWL_Window", "Medical Office", Main);
    addWindow("Afx:OptoAppClass:400000", "Albis", 200);
    manager->SwitchPatientInPVS(&ownWindow, nullptr);
    EXPECT_EQ(fake->Events, QStringList{"activate 100"});
    EXPECT_TRUE(reported(ptInfo, "PVS Medical Office gefunden..."));
    EXPECT_TRUE(reported(ptInfo, "WindowHandle = 100"));
}

// The window with handle 300 stands first in the list and has a class that two recipes accept. It
// is passed over because of its program, and the search goes on to the next window instead of
// ending there.
TEST_F(PVSManagerTest, AThunderWindowOfTurboMedIsNeitherProfimedNorIsynet) {
    addWindow("ThunderRT6MDIForm", "TurboMed", 300, "TurboMed.exe");
    addWindow("OWL_Window", "Medical Office", Main);
    // With no program read, the Thunder window would have passed as Isynet.
    manager->SetForegroundPVS(&ownWindow, nullptr);
    EXPECT_EQ(fake->Events, QStringList{"activate 100"});
    EXPECT_TRUE(reported(ptInfo, "PVS Medical Office gefunden..."));
}

TEST_F(PVSManagerTest, AWindowClassAliasCountsAsTheTableClass) {
    addWindow("turbomed.exe", "TurboMed", Main);
    manager->SetForegroundPVS(&ownWindow, nullptr);
    EXPECT_TRUE(reported(ptError, Prefix + "PVS nicht gefunden!")) << "no alias yet";
    EXPECT_TRUE(fake->Events.isEmpty());

    // The first part of a pair is the class known to the table, the second the class found on the
    // desktop. Case is ignored: "TurboMed.EXE" matches the window class "turbomed.exe". The window
    // then gets the whole recipe of TMMain, including the client's own activation first.
    manager->WindowClassAliases = {{"TMMain", "TurboMed.EXE"}};
    manager->SetForegroundPVS(&ownWindow, nullptr);
    EXPECT_TRUE(reported(ptInfo, "PVS TurboMed gefunden..."));
    EXPECT_EQ(fake->Events, withOwn({"activate OWN", "activate 100"}, own()));
}

TEST_F(PVSManagerTest, AliasesAreReadFromTheSettingsFile) {
    const QString savedRegistry = RegistryFolder;
    RegistryFolder = dir.path();
    // The list is reset after each change of RegistryFolder, here and at the end, so that the
    // settings are opened from the folder now in force.
    ResetRegistriesList();
    // The settings file lies in a subfolder named after the computer, which has to exist before
    // the file can be written.
    QDir().mkpath(dir.filePath(GetComputerNameCached()));
    // Entries are separated by a bar and split into class and alias at the equals sign, with
    // spaces around both removed. "kaputt" has no equals sign, "=x" has no class and the last
    // entry is empty; these three are dropped, which leaves two pairs.
    test::WriteFileBytes(
        dir.filePath(GetComputerNameCached() + "/PVS.Ini"),
        "[Default]\r\nWindowClassAliases=TMMain=turbomed.exe|OptoAppClass = albis.exe|kaputt|=x|\r\n");
    // The aliases are read when a manager is created, so a new one is needed after the file is
    // written. From here on the test asks PVSManager() again and leaves the fixture's old pointer
    // alone.
    ResetPVSManager();
    EXPECT_EQ(PVSManager().WindowClassAliases,
              (std::vector<std::pair<QString, QString>>{{"TMMain", "turbomed.exe"},
                                                        {"OptoAppClass", "albis.exe"}}));
    RegistryFolder = savedRegistry;
    ResetRegistriesList();
    ResetPVSManager();
    // With the former folder back, a new manager has no aliases, so the pairs came from the file
    // and did not survive in a global.
    EXPECT_TRUE(PVSManager().WindowClassAliases.empty());
}

TEST_F(PVSManagerTest, ControlsAndRectanglesThatCannotBeFoundStopTheHandOver) {
    // A point beyond the window: no control there.
    LocalOptions().SetIsynetX(2000);
    LocalOptions().SetIsynetY(70);
    addWindow("ThunderRT6MDIForm", "Isynet", Main);
    TTransferPatient patient;
    patient.SetAISID("7");
    manager->SetForegroundPVS(&ownWindow, &patient);
    // The point lies at x = 2100 on the screen, while the window ends before x = 900. The search
    // gives handle 0, and the hand-over stops after the activation without posting anything.
    EXPECT_TRUE(reported(ptInfo, Prefix + "neu ermitteltes PVSEditControlHandle = 0"));
    EXPECT_TRUE(reported(ptError, Prefix + "PVSEditControlHandle = 0!"));
    EXPECT_EQ(fake->Events, QStringList{"activate 100"});

    // A control found once stays in use when the window's rectangle cannot be read later.
    LocalOptions().SetIsynetX(50);
    fake->Rects[101] = QRect(140, 110, 60, 20);
    // This call finds handle 101 and the manager keeps it. That stored handle is what the next
    // call relies on.
    manager->SetForegroundPVS(&ownWindow, &patient);
    fake->Rects.erase(Main);
    fake->Events.clear();
    reports.Clear();
    manager->SetForegroundPVS(&ownWindow, &patient);
    // The rest of the text is the system's own wording for the error code ENXIO, so it comes from
    // the failed call and not from the manager.
    EXPECT_TRUE(reported(ptError, Prefix + "GetWindowRect No such device or address"));
    // The error is reported, but the stored control is enough to post the id and the carriage
    // return. No activation appears, because the window is already in front.
    EXPECT_EQ(fake->Events, (QStringList{"post 101 7", "post 101 \\r"}));

    // M1 needs the rectangle for its point.
    fake->Windows = {{"UniApplication", "M1", Main, 0, 0}};
    fake->Events.clear();
    reports.Clear();
    manager->SetForegroundPVS(&ownWindow, &patient);
    EXPECT_TRUE(reported(ptError, Prefix + "GetWindowRect No such device or address"));
    EXPECT_TRUE(fake->Events.isEmpty()) << "already in front, nothing clicked";
}

TEST_F(PVSManagerTest, AMinimisedWindowIsMaximisedOrRestored) {
    addWindow("OWL_Window", "Medical Office", Main);
    for (const bool maximize : {true, false}) {
        LocalOptions().SetWantMaximizeWindow(maximize);
        // Set again for each round, so that the second pass also starts from a minimised window.
        fake->ShowStates[Main] = SW_SHOWMINIMIZED;
        fake->Foreground = 0;
        fake->Events.clear();
        manager->SetForegroundPVS(&ownWindow, nullptr);
        // The numbers are the Windows show commands: 3 maximises and 9 restores. The window is
        // shown before it is activated.
        EXPECT_EQ(fake->Events, (QStringList{maximize ? "show 100 3" : "show 100 9", "activate 100"}));
    }
}

TEST_F(PVSManagerTest, NoWindowNoDrive) {
    addWindow("Notepad", "Text", Main);
    TTransferPatient patient;
    manager->SetForegroundPVS(&ownWindow, &patient);
    // An unknown class leads to no event at all; even the client's own window is not activated
    // while the search fails.
    EXPECT_TRUE(fake->Events.isEmpty());
    EXPECT_TRUE(reported(ptError, Prefix + "PVS nicht gefunden!"));
    EXPECT_FALSE(reported(ptInfo, Prefix + "PVS gefunden..."));
}

TEST_F(PVSManagerTest, IndaMedWritesTheSwitchFileThenActivates) {
    Options().SetPVSSystem(psIndaMed);
    // The folder does not exist yet at this point; the switch has to create it before it can write
    // its file.
    LocalOptions().SetBDTPatientenWechselVerzeichnis(AnsiString::fromQString(dir.filePath("BDT")));
    addWindow("OWL_Window", "IndaMed", Main);
    TTransferPatient patient;
    patient.SetAISID("0042");
    manager->SwitchPatientInPVS(&ownWindow, &patient);
    // The line is a BDT record: three digits of length, four of field number, the content and a
    // line end. For 0042 the length is 3 + 4 + 4 + 2 = 13, written 013, and the field is 3000. The
    // leading zeros stay, unlike in the recipes that type or post the id.
    EXPECT_TRUE(test::ReadFileBytes(dir.filePath("BDT/Pataufruf.bdt"))
                    .contains("0133000"
                              "0042\r\n"))
        << "the switch file carries the id as stored";
    EXPECT_EQ(fake->Events, QStringList{"activate 100"});
    EXPECT_TRUE(messages.isEmpty());

    // A switch folder that cannot be made: said so, nothing activated.
    test::WriteFileBytes(dir.filePath("file"), "x");
    LocalOptions().SetBDTPatientenWechselVerzeichnis(AnsiString::fromQString(dir.filePath("file/BDT")));
    fake->Events.clear();
    fake->Foreground = 0;
    manager->SwitchPatientInPVS(&ownWindow, &patient);
    EXPECT_EQ(messages, QStringList{"Das BDT-Austauschverzeichnis ist nicht eingerichtet bzw. fehlerhaft!"});
    EXPECT_TRUE(fake->Events.isEmpty());
}

TEST_F(PVSManagerTest, QuincyStartsItsStubWithTheIdAsOneArgument) {
    Options().SetPVSSystem(psQuincy);
    // The stub writes its arguments, one a line, beside itself.
    const QString pvsFolder = dir.filePath("Quincy");
    QDir().mkpath(pvsFolder);
    const QString stub = pvsFolder + "/pvsstub.exe";
    // The arguments go to a temporary name first and are then renamed. The .args file therefore
    // appears complete, and a test waiting for it cannot read half of it.
    test::WriteFileBytes(stub,
                         "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n");
    // The written script needs the execute right before it can be started as a program.
    QFile::setPermissions(stub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Options().SetPVSFolder(AnsiString::fromQString(pvsFolder + "/"));
    addWindow("OWL_Window", "Quincy", Main);
    TTransferPatient patient;
    // The id contains a semicolon and spaces. A shell would split it into words and a second
    // command, so it shows whether the id is handed over as a single argument.
    patient.SetAISID("0042; rm -rf x");

    // Two bad settings are tried in turn, an empty folder and one that does not exist. Each call
    // adds the same message, hence two messages, and the window is not activated.
    LocalOptions().SetBDTPatientenWechselVerzeichnis("");
    manager->SwitchPatientInPVS(&ownWindow, &patient);
    EXPECT_EQ(messages, QStringList{"Das BDT-Austauschverzeichnis ist nicht eingerichtet bzw. fehlerhaft!"});
    LocalOptions().SetBDTPatientenWechselVerzeichnis(AnsiString::fromQString(dir.filePath("missing")));
    manager->SwitchPatientInPVS(&ownWindow, &patient);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(fake->Events.isEmpty());
    // A process started by mistake would need a moment to write its file, so the test waits before
    // it claims that none exists.
    WaitWithMessages(200);
    EXPECT_FALSE(QFile::exists(stub + ".args")) << "nothing started";

    messages.clear();
    LocalOptions().SetBDTPatientenWechselVerzeichnis(AnsiString::fromQString(dir.path()));
    manager->SwitchPatientInPVS(&ownWindow, &patient);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(fake->Events, QStringList{"activate 100"});
    // The stub runs on its own after the call has returned, so its file may appear later than the
    // activation.
    ASSERT_TRUE(test::WaitUntil([&] { return QFile::exists(stub + ".args"); }));
    // The stub prints one line for each argument. A single line with the id between
    // "PatientenAufruf=" and "PZ" proves that exactly one argument arrived, its spaces and
    // semicolon unchanged.
    EXPECT_EQ(test::ReadFileBytes(stub + ".args"), "PatientenAufruf=0042; rm -rf xPZ\n");

    // Without its folder the stub is not found: the path and why.
    Options().SetPVSFolder("");
    fake->Events.clear();
    manager->SwitchPatientInPVS(&ownWindow, &patient);
    // An empty folder setting leaves just "/pvsstub.exe" as the path. The message holds that path
    // and, on a second line, the system's text for the failed start.
    EXPECT_EQ(messages, QStringList{"/pvsstub.exe\nNo such file or directory"});
    EXPECT_TRUE(fake->Events.isEmpty());
}

TEST_F(PVSManagerTest, NothingHappensWhileTheApplicationShutsDown) {
    addWindow("OWL_Window", "Medical Office", Main);
    ApplicationManager().IncludeApplicationState(asClosing);
    manager->SwitchPatientInPVS(&ownWindow, nullptr);
    // The state belongs to the whole application, so it is taken back right after the call and
    // before the checks; otherwise later tests would run as if the program were closing.
    ApplicationManager().ExcludeApplicationState(asClosing);
    EXPECT_TRUE(fake->Events.isEmpty());
    // Not even a search is reported, so the call returns before it looks at the windows.
    EXPECT_TRUE(reports.Reports().empty());
}

// The eleven tests of the scan, one window each; the scan never activates.
TEST_F(PVSManagerTest, TheScanFindsTheMainWindowByItsElevenTests) {
    // Close pairs of rows show how strict each test is. "concept x" is accepted and "Concept x" is
    // not, so case counts there. "xOptoAppClassy" and "x CGM MEDISTAR" pass because the wanted
    // text may stand anywhere in the class or title. For the Thunder classes the program decides.
    const struct {
        const char* className;
        const char* title;
        const char* program;
        bool found;
    } rows[] = {
        {"TMMain", "", "", true},
        {"zeusmain9c000000", "concept x", "", true},
        {"zeusmain9c000000", "Concept x", "", false},
        {"QWidget", "x CGM MEDISTAR", "", true},
        {"OWL_Window", "", "", true},
        {"???", "", "", true},
        {"xOptoAppClassy", "", "", true},
        {"TdlgKarteikarte", "", "", true},
        {"UniApplication", "", "", true},
        {"ThunderRT6MDIForm", "", "pmw.exe", true},
        {"ThunderRT6MDIForm", "", "", true},
        {"ThunderRT6MDIForm", "", "zeusmain.exe", false},
        {"ThunderRT6FormDC", "", "TurboMed.exe", true},
        {"ThunderRT6FormDC", "", "zeusmain.exe", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.className) + " " + row.program);
        fake->Windows.clear();
        reports.Clear();
        addWindow(row.className, row.title, Main, row.program);
        // A wrong handle is put in first. A scan that finds nothing must then write 0, and a scan
        // that simply left the field alone would be noticed.
        manager->PVSMainFormHandle = 4711;
        manager->ScanPVSMainFormHandle();
        EXPECT_EQ(manager->PVSMainFormHandle, row.found ? Main : 0);
        EXPECT_TRUE(reported(row.found ? ptInfo : ptError,
                             row.found ? "ScanPVSMainFormHandle... PVS gefunden..."
                                       : "ScanPVSMainFormHandle... PVS nicht gefunden!"));
        // Both sides are compared as truth values, so the report must be given for pmw.exe and
        // must be absent in the other rows.
        EXPECT_EQ(reported(ptInfo, "PROFIMED gefunden..."), QString(row.program) == "pmw.exe");
    }
    // The events are not cleared between the rows, so this one check after the loop covers all the
    // scans.
    EXPECT_TRUE(fake->Events.isEmpty());
    EXPECT_EQ(fake->ActivationRequests, 0);
}

TEST_F(PVSManagerTest, TheScanTakesTheFirstWindowAndIsynetsEditControlWhenInFront) {
    addWindow("ThunderRT6MDIForm", "Isynet", Main);
    addWindow("TMMain", "TurboMed", 200);
    // The control is there from the start, so the first scan's result of 0 can only come from the
    // window not being in front.
    fake->Rects[101] = QRect(120, 140, 50, 10);
    manager->ScanPVSMainFormHandle();
    EXPECT_EQ(manager->PVSMainFormHandle, Main);
    // The main window is found without being in front; its edit control is looked for only when it
    // is.
    EXPECT_EQ(manager->PVSEditControlHandle, 0u) << "not in front";

    fake->Foreground = Main;
    manager->ScanPVSMainFormHandle();
    EXPECT_EQ(manager->PVSEditControlHandle, 101u);
    EXPECT_TRUE(reported(ptInfo, "PVSEditControlHandle gefunden..."));
    // The point beyond the window: nothing there.
    fake->Rects.erase(101);
    // The window shrinks to 10 by 10 pixels, which puts the control's point outside it.
    fake->Rects[Main] = QRect(100, 50, 10, 10);
    manager->ScanPVSMainFormHandle();
    // The scan overwrites the handle 101 found before with 0. This differs from SetForegroundPVS,
    // which goes on using a control it has once found.
    EXPECT_EQ(manager->PVSEditControlHandle, 0u);
    EXPECT_TRUE(reported(ptError, "PVSEditControlHandle nicht gefunden!"));
}

} // namespace
