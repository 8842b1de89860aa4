/*
 * Brings the practice system's main window to the front and, given a patient, makes it open that
 * patient through simulated clicks and keys, the clipboard or text posted to an input control.
 * SwitchPatientInPVS does the configured system's preparation, then SetForegroundPVS searches the
 * windows for one that passes a test in RecipeRows and runs its recipe. The recipes share
 * PVSMainFormHandle and PVSEditControlHandle: the first must be set before the second can be
 * looked up relative to it. Steps and waits are ordered, because the other program reacts at its
 * own pace.
 */
#include "link/PVSManager.h"

#include "ClipboardUtils.h"
#include "FileRegistry.h"
#include "OptionsUtils.h"
#include "TransferPatient.h"
#include "link/BDTAppManager.h"
#include "os/ShellManager.h"
#include "os/ShellUtils.h"
#include "os/WindowsModule.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace korvanta {

namespace {

constinit GlobalSlot<TPVSManager> g_pvsManager;

const QString SetForegroundText = QStringLiteral("TBrowserHandler.SetForegroundPVS... ");
const QString SwitchFolderMessage =
    QStringLiteral("Das BDT-Austauschverzeichnis ist nicht eingerichtet bzw. fehlerhaft!");

// What the tests of the practice systems' windows look at. Class names are compared as whole names
// without regard to case (or as one of their aliases), titles and program paths with regard to it.
struct TWindowFacts {
    // Both members are references, so the facts must not outlive the window entry and the alias
    // list they were built from.
    const TWindowsModul& Window;
    const std::vector<std::pair<QString, QString>>& Aliases;

    // The first part of a pair is the name used in the tests, the second the class a window really
    // has. With the pair TMMain and TMMain2, a window of class TMMain2 passes classIs("TMMain").
    bool isAlias(QLatin1String Name) const {
        return std::any_of(Aliases.begin(), Aliases.end(), [&](const std::pair<QString, QString>& alias) {
            return alias.first.compare(Name, Qt::CaseInsensitive) == 0 &&
                   alias.second.compare(Window.WindowClassName, Qt::CaseInsensitive) == 0;
        });
    }
    bool classIs(const char* Name) const {
        return Window.WindowClassName.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0 ||
               isAlias(QLatin1String(Name));
    }
    // Only the window's own class is searched for a part, so "OptoAppClass32" passes for
    // "OptoAppClass"; an alias still has to match as a whole.
    bool classContains(const char* Name) const {
        return Window.WindowClassName.contains(QLatin1String(Name), Qt::CaseInsensitive) ||
               isAlias(QLatin1String(Name));
    }
    bool titleStarts(const char* Text) const { return Window.Title.startsWith(QLatin1String(Text)); }
    bool titleHas(const char* Text) const { return Window.Title.contains(QLatin1String(Text)); }
    bool exeHas(const char* Text) const { return Window.ExeName.contains(QLatin1String(Text)); }
    // A window whose program path is empty passes as well, since none of the texts occurs in it.
    bool exeHasNone(std::initializer_list<const char*> Texts) const {
        return std::none_of(Texts.begin(), Texts.end(), [&](const char* text) { return exeHas(text); });
    }
};

using TWindowTest = bool (*)(const TWindowFacts&);

bool isTurboMed(const TWindowFacts& w) {
    return w.classIs("TMMain");
}
bool isXConcept(const TWindowFacts& w) {
    // The title test regards case: a title starting with "Concept" does not pass.
    return w.classIs("zeusmain9c000000") && w.titleStarts("concept");
}
bool isMediStar(const TWindowFacts& w) {
    // QWidget is a general class name of Qt programs, so the title has to decide.
    return w.classIs("QWidget") && w.titleHas("CGM MEDISTAR");
}
bool isMedicalOffice(const TWindowFacts& w) {
    return w.classIs("OWL_Window");
}
bool isAlbis(const TWindowFacts& w) {
    return w.classContains("OptoAppClass");
}
bool isKiwi(const TWindowFacts& w) {
    return w.classIs("TdlgKarteikarte");
}
bool isM1(const TWindowFacts& w) {
    return w.classIs("UniApplication");
}

// A new value needs a row in RecipeRows to be found and a case in runRecipe to do anything.
enum class TRecipe { TurboMed, XConcept, MediStar, MedicalOffice, Albis, Kiwi, M1, Profimed, Isynet };

struct TRecipeRow {
    // A plain function pointer, so the lambdas in the table must not capture anything.
    TWindowTest Test;
    TRecipe Recipe;
    // This text and TitlePrefix are read with QString::fromLatin1, so UTF-8 umlauts in them would
    // come out garbled.
    const char* SystemLine;
    // Null: the title is not reported.
    const char* TitlePrefix;
};

// In the order the windows are tested; the first test a window passes names its system.
const TRecipeRow RecipeRows[] = {
    {isTurboMed, TRecipe::TurboMed, "PVS TurboMed gefunden...", nullptr},
    {isXConcept, TRecipe::XConcept, "PVS x.concept gefunden...", "zeusmain9c000000... Title = "},
    {isMediStar, TRecipe::MediStar, "PVS MediStar gefunden...", "QWidget... Title = "},
    {isMedicalOffice, TRecipe::MedicalOffice, "PVS Medical Office gefunden...", "OWL_Window... Title = "},
    {isAlbis, TRecipe::Albis, "PVS Albis gefunden...", "OptoAppClass... Title = "},
    {isKiwi, TRecipe::Kiwi, "PVS Kiwi gefunden...", "TdlgKarteikarte... Title = "},
    {isM1, TRecipe::M1, "PVS M1 gefunden...", "UniApplication... Title = "},
    {[](const TWindowFacts& w) {
         // ThunderRT6MDIForm is the class of main windows in Visual Basic 6 programs in general,
         // so the program path tells them apart. A path containing "pmw.exe" leads here, one
         // containing "zeusmain.exe" to neither this row nor the next.
         return w.classIs("ThunderRT6MDIForm") && w.exeHas("pmw.exe") &&
                w.exeHasNone({"zeusmain.exe", "x.archilino.exe", "TurboMed.exe"});
     },
     TRecipe::Profimed, "PVS Profimed gefunden...", "ThunderRT6MDIForm... Title = "},
    {[](const TWindowFacts& w) {
         // Takes the windows of this class that no excluded name rules out. A further program with
         // the same class needs its name added here, or it is treated as Isynet.
         return w.classIs("ThunderRT6MDIForm") &&
                w.exeHasNone({"pmw.exe", "zeusmain.exe", "x.archilino.exe", "TurboMed.exe"});
     },
     TRecipe::Isynet, "PVS Isynet gefunden...", "ThunderRT6MDIForm... Title = "},
};

// The tests of ScanPVSMainFormHandle, in their order.
const TWindowTest ScanTests[] = {
    isTurboMed,
    isXConcept,
    isMediStar,
    isMedicalOffice,
    [](const TWindowFacts& w) { return w.classIs("???"); },
    isAlbis,
    isKiwi,
    isM1,
    [](const TWindowFacts& w) {
        return w.classIs("ThunderRT6MDIForm") && w.exeHas("pmw.exe") && !w.exeHas("zeusmain.exe");
    },
    [](const TWindowFacts& w) {
        return w.classIs("ThunderRT6MDIForm") && w.exeHasNone({"zeusmain.exe", "pmw.exe"});
    },
    [](const TWindowFacts& w) {
        // This class has no row in RecipeRows, so the scan can find a window that SetForegroundPVS
        // does not accept.
        return w.classIs("ThunderRT6FormDC") && w.exeHasNone({"zeusmain.exe", "pmw.exe"});
    },
};
// Positions in ScanTests counted from 0: isTurboMed is 0, isM1 is 7, and the two tests after it
// are 8 and 9. Inserting or moving a test before them means changing both constants.
constexpr int ScanProfimed = 8;
constexpr int ScanIsynet = 9;

// The AIS id when the patient has one, else last name + Separator + first name.
QString patientText(const TTransferPatient& Patient, const QString& Separator) {
    const QString id = Patient.AISID().toQString();
    return !id.isEmpty() ? id : Patient.Nachname().toQString() + Separator + Patient.Vorname().toQString();
}

// Changes the caller's patient, not a copy. "00120" becomes "120"; an id of zeros only becomes
// empty, after which patientText falls back to the name.
void stripLeadingZeros(TTransferPatient& Patient) {
    const QString id = Patient.AISID().toQString();
    qsizetype zeros = 0;
    while (zeros < id.size() && id.at(zeros) == QLatin1Char('0'))
        ++zeros;
    if (zeros > 0)
        Patient.SetAISID(AnsiString::fromQString(id.mid(zeros)));
}

void processMessages() {
    QCoreApplication::processEvents();
}

void pressKey(int Key) {
    PressKey(Key, 0, false);
}

// The client's own main window to the front first, where the practice system would otherwise not
// take the focus from another program.
void bringToFront(QWidget* Sender) {
    // The sender may be null or sit deep inside a form; window() gives its top-level window, and a
    // hidden one is left alone.
    if (Sender && Sender->window()->isVisible())
        ForceForegroundWindow(TWindowHandle(Sender->window()->winId()));
}

QString handleText(TWindowHandle Handle) {
    return QString::number(Handle);
}

} // namespace

struct TPVSManager::TFoundWindow {
    TWindowHandle Handle;
    TRecipe Recipe;
};

TPVSManager& PVSManager() {
    return g_pvsManager.Get();
}

void ResetPVSManager() {
    g_pvsManager.Reset();
}

// The aliases are read once here, so a later change in the settings does not reach an existing
// instance. The recipes' pauses all go through Wait, which starts out as WaitWithMessages.
TPVSManager::TPVSManager() : Wait(WaitWithMessages) {
    TFileRegistry registry(nullptr, true, false, QStringLiteral("PVS"));
    QStringList items;
    registry.ReadStringList(QStringLiteral("WindowClassAliases"), QString(), &items);
    for (const QString& item : items) {
        // An entry has the form "class=alias", and blanks around both parts are dropped. Without
        // "=" the position is -1 and with a leading "=" it is 0; the check for > 0 below skips
        // both.
        const qsizetype separator = item.indexOf(QLatin1Char('='));
        const QString tableClass = item.left(separator).trimmed();
        const QString alias = item.mid(separator + 1).trimmed();
        if (separator > 0 && !tableClass.isEmpty() && !alias.isEmpty())
            WindowClassAliases.emplace_back(tableClass, alias);
    }
}

void TPVSManager::SwitchPatientInPVS(QWidget* Sender, TTransferPatient* Patient) {
    // No other program is started or brought forward once the application is shutting down.
    if (ApplicationManager().WantShutDown())
        return;
    switch (Options().PVSSystem()) {
    case psIndaMed:
        // The window comes forward only after the switch file was written. Without a patient a
        // failure stays silent, as there was no switch to carry out.
        if (BDTAppManager().WriteBDTSwitchFile(Patient))
            SetForegroundPVS(Sender, Patient);
        else if (Patient)
            ShellManager().ShowMessage(SwitchFolderMessage);
        return;
    case psQuincy: {
        const QFileInfo switchFolder(LocalOptions().BDTPatientenWechselVerzeichnis().toQString());
        // Checked before the helper program is started, so a missing or read-only folder ends the
        // switch with a message and nothing launched.
        if (switchFolder.filePath().isEmpty() || !switchFolder.isDir() || !switchFolder.isWritable()) {
            ShellManager().ShowMessage(SwitchFolderMessage);
            return;
        }
        QString folder = Options().PVSFolder().toQString();
        // Removes every trailing separator, so "C:/PVS//" gives "C:/PVS/pvsstub.exe" below.
        while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
            folder.chop(1);
        // An empty folder gives "/pvsstub.exe", never a program looked up in the PATH.
        const QString stub = folder + QStringLiteral("/pvsstub.exe");
        // The id goes out with its leading zeros, as they are stripped only later in
        // SetForegroundPVS. Id 0815 gives "PatientenAufruf=0815PZ"; without a patient the argument
        // is "PatientenAufruf=PZ".
        const QString id = Patient ? Patient->AISID().toQString() : QString();
        // One argument, whatever the id holds.
        const QStringList arguments{QStringLiteral("PatientenAufruf=") + id + QStringLiteral("PZ")};
        // Follows the Windows ShellExecute convention, where values up to 32 are error codes.
        if (ShellExecuteFile(stub, arguments) > 32)
            SetForegroundPVS(Sender, Patient);
        else
            ShellManager().ShowMessage(stub + QLatin1Char('\n') + GetLastErrorText());
        return;
    }
    default:
        SetForegroundPVS(Sender, Patient);
    }
}

void TPVSManager::SetForegroundPVS(QWidget* Sender, TTransferPatient* Patient) {
    try {
        TWindowsModule modules;
        modules.Execute(true);
        // Has to come before the recipe runs, because the recipe builds its search text from this
        // id.
        if (Patient)
            stripLeadingZeros(*Patient);
        // Points into modules, so it is valid only as long as that object lives and keeps its
        // list.
        const TWindowsModul* window = nullptr;
        const TRecipeRow* row = nullptr;
        // The order of the windows goes before the order of the rows: if an Albis window is listed
        // ahead of a TurboMed window, Albis is chosen although its row comes later. The inner
        // break ends the row search, the test for row ends the outer loop.
        for (int i = 0; i < modules.Count() && !row; ++i) {
            const TWindowFacts facts{modules.Items(i), WindowClassAliases};
            for (const TRecipeRow& candidate : RecipeRows)
                if (candidate.Test(facts)) {
                    window = &modules.Items(i);
                    row = &candidate;
                    break;
                }
        }
        if (!row) {
            Report(ptError, SetForegroundText + QStringLiteral("PVS nicht gefunden!"));
            return;
        }
        if (row->TitlePrefix)
            Report(ptInfo, QString::fromLatin1(row->TitlePrefix) + window->Title);
        Report(ptInfo, QStringLiteral("WindowHandle = ") + handleText(window->WindowHandle));
        Report(ptInfo, QStringLiteral("Exename = ") + window->ExeName);
        Report(ptInfo, QString::fromLatin1(row->SystemLine));
        runRecipe({window->WindowHandle, row->Recipe}, Sender, Patient);
        // Says only that a window was found. runRecipe returns no result, so a step that failed
        // shows up solely in its own error line.
        Report(ptInfo, SetForegroundText + QStringLiteral("PVS gefunden..."));
    } catch (const std::exception& e) {
        Report(ptException, SetForegroundText + ExceptionMessage(e));
    }
}

void TPVSManager::runRecipe(const TFoundWindow& Found, QWidget* Sender, TTransferPatient* Patient) {
    const TLocalOptions& local = LocalOptions();
    // The search text is the id, such as "4711", or else "Muster,Anna". A null patient gives an
    // empty text, and the recipes then stop after bringing the window forward.
    const QString text = Patient ? patientText(*Patient, QStringLiteral(",")) : QString();
    switch (Found.Recipe) {
    case TRecipe::TurboMed:
        bringToFront(Sender);
        activate(Found.Handle);
        if (!Patient)
            return;
        Report(ptInfo, QStringLiteral("Copy Patient [") + text + QStringLiteral("] to Clipboard"));
        // The same pair X1/Y1 is used in two ways: here as an offset from the main window's
        // corner, in the other branch directly as the click position.
        if (local.UseTurboMedKeyEvents()) {
            if (!mainFormRequired() || !findEditControl(local.TurboX1(), local.TurboY1()))
                return;
            Report(ptInfo, QStringLiteral("PVSString = ") + text);
            PostWindowText(PVSEditControlHandle, text);
            // The pause lets the control take in the posted text before Return acts on it.
            Wait(500);
            pressKey(VK_RETURN);
        } else {
            SetClipboardText(text);
            ClickMouseAt(local.TurboX1(), local.TurboY1(), false);
            Wait(500);
            ClickMouseAt(local.TurboX2(), local.TurboY2(), true);
        }
        return;
    case TRecipe::XConcept:
        activate(Found.Handle);
        if (Patient)
            xConcept(text);
        return;
    case TRecipe::MediStar:
        activate(Found.Handle);
        // Evaluated from left to right: the control can be looked up only relative to a known main
        // window. With that window at 100,50 the point examined is 270,90.
        if (!Patient || !mainFormRequired() || !findEditControl(170, 40))
            return;
        Report(ptInfo, SetForegroundText + QStringLiteral("PVSString = ") + text);
        // Escape is sent only once the input control is known, so a failed lookup presses no key
        // in the practice system.
        pressKey(VK_ESCAPE);
        Wait(1000);
        PostWindowText(PVSEditControlHandle, text);
        Wait(1000);
        pressKey(VK_RETURN);
        return;
    case TRecipe::MedicalOffice:
        activate(Found.Handle);
        return;
    case TRecipe::Albis:
        // Does the work of activate in separate steps, because the client's own window and a pause
        // of one second come between restoring and activating.
        CheckMinimizeWindow(Found.Handle);
        bringToFront(Sender);
        Wait(1000);
        ForceForegroundWindow(Found.Handle);
        processMessages();
        PVSMainFormHandle = Found.Handle;
        if (!Patient)
            return;
        if (Options().PatientenSuchfensterOeffnen())
            PressKey('F', ssCtrl, false);
        processMessages();
        Wait(500);
        Report(ptInfo, QStringLiteral("Send Patient [") + text + QStringLiteral("]"));
        // typeText is given no window handle, so the text depends on the right field having the
        // focus; the waits before it give the search window time to open.
        typeText(text, 0);
        Wait(500);
        pressKey(VK_RETURN);
        return;
    case TRecipe::Kiwi: {
        activate(Found.Handle);
        if (!Patient)
            return;
        if (Options().PatientenSuchfensterOeffnen())
            PressKey('L', ssCtrl, false);
        processMessages();
        const QString id = Patient->AISID().toQString();
        // An id is sent with a leading dot, as in ".4711"; a name is joined with a space instead
        // of the comma used elsewhere, as in "Muster Anna".
        typeText(!id.isEmpty() ? QStringLiteral(".") + id : patientText(*Patient, QStringLiteral(" ")), 0);
        return;
    }
    case TRecipe::M1: {
        activate(Found.Handle);
        QRect rect;
        // Reads the rectangle itself instead of calling findEditControl, because the same screen
        // point is needed again for the click. An unreadable rectangle therefore ends this recipe.
        if (!Patient || !readRect(PVSMainFormHandle, rect))
            return;
        // A window whose left edge is at 200 and a configured M1X of 30 give x = 230 on the
        // screen.
        const int x = rect.left() + local.M1X();
        const int y = rect.top() + local.M1Y();
        Report(ptInfo, SetForegroundText + QStringLiteral("x = %1, y = %2").arg(x).arg(y));
        if (!lookUpEditControl(x, y))
            return;
        ClickMouseAt(x, y, true);
        Report(ptInfo, QStringLiteral("Sende ") + text);
        PostWindowText(PVSEditControlHandle, text);
        pressKey(VK_RETURN);
        return;
    }
    case TRecipe::Profimed: {
        bringToFront(Sender);
        Wait(1000);
        activate(Found.Handle);
        if (!Patient || !PVSMainFormHandle)
            return;
        // The virtual key codes of the function keys are consecutive, so this is F4.
        pressKey(VK_F1 + 3);
        processMessages();
        // The search field takes a typed number only slowly.
        const bool withId = !Patient->AISID().isEmpty();
        // With an id, typeText waits 200 ms before each character, so a six-digit number takes at
        // least 1.2 seconds; a name is typed without delay.
        typeText(text, withId ? 200 : 0);
        Report(ptInfo, QStringLiteral("Sende zu Profimed ") + text);
        Wait(1000);
        pressKey(VK_RETURN);
        Wait(1000);
        pressKey(VK_RETURN);
        return;
    }
    case TRecipe::Isynet:
        activate(Found.Handle);
        if (!Patient || !mainFormRequired() || !findEditControl(local.IsynetX(), local.IsynetY()))
            return;
        PostWindowText(PVSEditControlHandle, text);
        // The carriage return is posted to the same control as the text, so it arrives there
        // whichever window has the focus, unlike a pressed key.
        PostWindowText(PVSEditControlHandle, QString(QChar(13)));
        return;
    }
}

// The search dialog opens on configured clicks; the patient is switched only when its list shows
// exactly one match.
void TPVSManager::xConcept(const QString& Text) {
    QRect main;
    // The configured click points are offsets from this rectangle's corner, so nothing is clicked
    // without it.
    if (!readRect(PVSMainFormHandle, main))
        return;
    if (Options().PatientenwechselUeberShortcut()) {
        // Which key goes with Ctrl is open, and Ctrl+S saves in many programs: nothing is pressed.
        Report(ptInfo, QStringLiteral("Sende Shortcut Strg+S"));
        Report(ptError, QStringLiteral("Shortcut Strg+S wird nicht angenommen!"));
    } else {
        Report(ptInfo, QStringLiteral("Setze Mauspositionen"));
        const TLocalOptions& local = LocalOptions();
        const struct {
            bool Click;
            int X, Y;
        } points[] = {{local.Mouse1Click(), local.MouseX1(), local.MouseY1()},
                      {local.Mouse2Click(), local.MouseX2(), local.MouseY2()},
                      {local.Mouse3Click(), local.MouseX3(), local.MouseY3()}};
        for (const auto& point : points) {
            // Each of the three clicks can be switched off on its own; the remaining ones keep
            // their order.
            if (!point.Click)
                continue;
            ClickMouseAt(main.left() + point.X, main.top() + point.Y, true);
            Report(ptInfo, QStringLiteral("Setze %1:%2").arg(point.X).arg(point.Y));
            // Gives the practice system time to react, since the next click may land on something
            // the previous one opened.
            Wait(1000);
            processMessages();
        }
    }
    // The window now in front is taken for the search dialog. If it is still the main window, no
    // dialog has opened, and going on would type the patient's text into the wrong place.
    const TWindowHandle dialog = WindowAutomation().ForegroundWindow();
    if (!dialog || dialog == PVSMainFormHandle) {
        Report(ptError, SetForegroundText + QStringLiteral("ModalHandle = 0!"));
        return;
    }
    QRect box;
    if (!readRect(dialog, box))
        return;
    // Fixed offsets from the dialog's top left corner, as are the list and button points below: a
    // dialog at 300,200 is examined at 325,300.
    PVSEditControlHandle = WindowFromPoint(box.left() + 25, box.top() + 100);
    if (!PVSEditControlHandle) {
        Report(ptError, SetForegroundText + QStringLiteral("PVSEditControlHandle ") + GetLastErrorText());
        return;
    }
    Report(ptInfo, SetForegroundText + QStringLiteral("neu ermitteltes PVSEditControlHandle = ") +
                       handleText(PVSEditControlHandle));
    typeText(Text, 0);
    Wait(500);
    PVSListboxHandle = WindowFromPoint(box.left() + 75, box.top() + 167);
    // Not known (-1), as on X11, counts as not exactly one: the dialog stays open with the text.
    int count = -1;
    if (PVSListboxHandle) {
        // The count is read only after a pause, so that the list can catch up with the typed text.
        Wait(1500);
        count = GetListItemCount(PVSListboxHandle);
        Report(ptInfo, SetForegroundText + QStringLiteral("Listbox gefunden. ListboxItemCount = ") +
                           QString::number(count));
    }
    // Zero matches, two or more and the unknown count -1 all end in the warning, and the button is
    // not clicked.
    if (count == 1) {
        ClickMouseAt(box.left() + 570, box.top() + 412, true);
        processMessages();
        Report(ptInfo, SetForegroundText + QStringLiteral("Patient wechseln ") + Text);
    } else {
        Report(ptWarning,
               SetForegroundText + QStringLiteral("Patient wird wegen Duplikaten nicht gewechselt! ") + Text);
    }
}

void TPVSManager::CheckMinimizeWindow(TWindowHandle Handle) {
    // Affects minimized windows only; a window of normal size keeps its size, whatever the option
    // says.
    if (LocalOptions().WantMaximizeWindow() && GetWindowShowCmd(Handle) == SW_SHOWMINIMIZED)
        SetWindowShowCmd(Handle, SW_SHOWMAXIMIZED);
}

void TPVSManager::ScanPVSMainFormHandle() {
    try {
        // Reset first, because the loop runs only while the handle is 0 and the closing report
        // reads it as the result. The edit control's handle is not reset here.
        PVSMainFormHandle = 0;
        TWindowsModule modules;
        modules.Execute(true);
        for (int i = 0; i < modules.Count() && !PVSMainFormHandle; ++i) {
            const TWindowsModul& window = modules.Items(i);
            const TWindowFacts facts{window, WindowClassAliases};
            // Gives the first test the window passes; its distance from the start of the table is
            // the index compared with the two constants.
            const auto test = std::find_if(std::begin(ScanTests), std::end(ScanTests),
                                           [&](TWindowTest t) { return t(facts); });
            if (test == std::end(ScanTests))
                continue;
            PVSMainFormHandle = window.WindowHandle;
            const auto index = test - std::begin(ScanTests);
            if (index == ScanProfimed)
                Report(ptInfo, QStringLiteral("PROFIMED gefunden..."));
            QRect rect;
            // The control is looked up only when its window is already in front, because
            // WindowFromPoint returns whatever lies topmost at that point, which could belong to
            // another program.
            if (index == ScanIsynet && window.WindowHandle == WindowAutomation().ForegroundWindow() &&
                readRect(window.WindowHandle, rect)) {
                PVSEditControlHandle = WindowFromPoint(rect.left() + 25, rect.top() + 93);
                if (PVSEditControlHandle)
                    Report(ptInfo, QStringLiteral("PVSEditControlHandle gefunden..."));
                else
                    Report(ptError, QStringLiteral("PVSEditControlHandle nicht gefunden!"));
            }
        }
        if (PVSMainFormHandle)
            Report(ptInfo, QStringLiteral("ScanPVSMainFormHandle... PVS gefunden..."));
        else
            Report(ptError, QStringLiteral("ScanPVSMainFormHandle... PVS nicht gefunden!"));
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TBrowserHandler.ScanPVSMainFormHandle... ") + ExceptionMessage(e));
    }
}

// Restores a minimized window before bringing it forward and records it as the main window.
// Recipes must call this, or set the handle themselves, before mainFormRequired or
// findEditControl.
void TPVSManager::activate(TWindowHandle Handle) {
    CheckMinimizeWindow(Handle);
    ForceForegroundWindow(Handle);
    processMessages();
    PVSMainFormHandle = Handle;
}

bool TPVSManager::mainFormRequired() {
    if (PVSMainFormHandle)
        return true;
    Report(ptError, SetForegroundText + QStringLiteral("PVSMainFormHandle = 0!"));
    return false;
}

// Rect may be used only after a true result. Failures are reported here, so callers simply stop.
bool TPVSManager::readRect(TWindowHandle Handle, QRect& Rect) {
    if (GetWindowRect(Handle, Rect))
        return true;
    Report(ptError, SetForegroundText + QStringLiteral("GetWindowRect ") + GetLastErrorText());
    return false;
}

// Takes screen coordinates and overwrites the stored handle even when nothing is found, so a
// failed lookup does not leave an old control in use.
bool TPVSManager::lookUpEditControl(int ScreenX, int ScreenY) {
    PVSEditControlHandle = WindowFromPoint(ScreenX, ScreenY);
    Report(ptInfo, SetForegroundText + QStringLiteral("neu ermitteltes PVSEditControlHandle = ") +
                       handleText(PVSEditControlHandle));
    return editControlFound();
}

// A rectangle that cannot be read leaves the control found by an earlier call in use.
bool TPVSManager::findEditControl(int X, int Y) {
    QRect rect;
    // X and Y are offsets from the main window's corner: a window at 100,50 with an offset of
    // 25,93 is examined at 125,143.
    if (readRect(PVSMainFormHandle, rect))
        return lookUpEditControl(rect.left() + X, rect.top() + Y);
    return editControlFound();
}

bool TPVSManager::editControlFound() {
    if (PVSEditControlHandle)
        return true;
    Report(ptError, SetForegroundText + QStringLiteral("PVSEditControlHandle = 0!"));
    return false;
}

void TPVSManager::typeText(const QString& Text, unsigned DelayMs) {
    for (const QChar c : Text) {
        // The wait comes before every character, the first included, so "4711" with 200 ms takes
        // at least 800 ms. A delay of 0 skips waiting altogether.
        if (DelayMs)
            Wait(DelayMs);
        TypeText(QString(c), 0);
    }
}

} // namespace korvanta
