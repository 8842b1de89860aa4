// The client's windows on an X display with a window manager (tools/run-on-display.sh and
// tools/run-with-window-manager.sh), the whole client in this process started as its program starts
// it: the main window quit maximised comes back maximised and goes back to its normal size, a
// broken stored placement comes back usable, the tray's entry brings a hidden window back, and a
// dialog opened again and again keeps its size. The frame and the maximising are the window
// manager's, which the offscreen platform has none of.
#include "KorvantaClientMainFrm.h"
#include "KorvantaClientMainFrm_p.h"
#include "ClientRoad.h"
#include "KorvantaClientStart.h"

#include "ActionUtils.h"
#include "OptionsFrm.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "core/Timer.h"
#include "forms/CustomForm.h"
#include "os/ComputerUtils.h"
#include "os/ShellManager.h"

#include "TestHelpers.h"
#include "WhenModal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

// After the Qt headers: Xlib's macros.
#include "WindowsOnDisplay.h"

// Sizes and places in the failures as a person reads them.
inline void PrintTo(const QSize& Size, std::ostream* Out) {
    *Out << Size.width() << "x" << Size.height();
}
inline void PrintTo(const QRect& Rect, std::ostream* Out) {
    *Out << Rect.x() << "," << Rect.y() << " " << Rect.width() << "x" << Rect.height();
}

namespace korvanta {

namespace {

QString windowsOnDisplayRoot() {
    return qEnvironmentVariable("KORVANTA_E2E_ROOT");
}

void windowsOnDisplaySettle(int Milliseconds = 0) {
    test::WaitUntil([] { return false; }, Milliseconds);
    QCoreApplication::processEvents();
}

class ClientWindowsOnDisplay : public ::testing::Test {
protected:
    QString program = windowsOnDisplayRoot() + QStringLiteral("/bin");
    QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/Korvanta/Client/Registry/") + GetComputerNameCached() +
                       QStringLiteral("/frmKorvantaClientMain.Ini");
    TfrmKorvantaClientMain* window = nullptr;
    QString letter = QDir::tempPath() + QStringLiteral("/Befund Mustermann.txt");

    void SetUp() override {
        ASSERT_FALSE(windowsOnDisplayRoot().isEmpty())
            << "runs only from the program folder its main lays out";
        if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "runs on an X display (tools/run-on-display.sh)";
        if (!test::WindowManagerRuns())
            GTEST_SKIP()
                << "needs a window manager (tools/run-with-window-manager.sh, Debian package openbox)";
        QFile::remove(settings);
    }
    void TearDown() override { QFile::remove(settings); }

    // Runs Road once the client's window takes calls; Road ends the client as a user does ("Programm
    // beenden"), or the client ends afterwards as after a shutdown.
    int runClient(const std::function<void()>& Road) {
        ShellManager().OnShowMessage = [](const QString&) {};
        const int result = test::RunClientRoad(window, Road);
        ShellManager().OnShowMessage = nullptr;
        return result;
    }

    // Shown and framed by the window manager.
    bool framed(QWidget& Window) {
        return test::WaitUntil(
            [&] {
                const QRect frame = test::FrameOnDisplay(Window);
                return frame.isValid() && frame.size() != Window.size();
            },
            5000);
    }
    void maximise(bool On) {
        window->setWindowState(On ? Qt::WindowMaximized : Qt::WindowNoState);
        EXPECT_TRUE(test::WaitUntil([&] { return window->isMaximized() == On; }, 5000));
        windowsOnDisplaySettle(500);
    }
    void quit() {
        window->actShutDown->Execute();
        windowsOnDisplaySettle();
    }
    QRect settledFrame(QWidget& Window) {
        const QRect frame = test::SettledFrameOnDisplay(Window);
        EXPECT_TRUE(frame.isValid()) << "never framed";
        return frame;
    }
    // The placement the settings hold: Left, Top, Width, Height and WindowState, -1 where missing.
    std::vector<int> stored() const {
        QFile file(settings);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(file.readAll());
        std::vector<int> values;
        for (const char* key : {"Left", "Top", "Width", "Height", "WindowState"}) {
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("^%1=(-?\\d+)\r?$").arg(QLatin1String(key)),
                                   QRegularExpression::MultilineOption)
                    .match(text);
            values.push_back(match.hasMatch() ? match.captured(1).toInt() : -1);
        }
        return values;
    }
};

TEST_F(ClientWindowsOnDisplay, AWindowQuitMaximisedComesBackMaximisedAndAtItsNormalSize) {
    QSize maximisedSize;
    runClient([&] {
        ASSERT_TRUE(framed(*window));
        maximise(true);
        maximisedSize = window->frameGeometry().size();
        quit();
    });
    // A fresh store: the normal bounds, the first start's, are kept beside the state.
    const std::vector<int> afterMaximised = stored();
    ASSERT_EQ(afterMaximised.size(), 5u) << "no settings at " << settings.toStdString();
    const QSize normalSize(afterMaximised[2], afterMaximised[3]);
    EXPECT_GE(normalSize.width(), 120);
    EXPECT_GE(normalSize.height(), 80);
    EXPECT_NE(normalSize, maximisedSize) << "the maximised size is no normal size";
    EXPECT_EQ(afterMaximised[4], 2);

    runClient([&] {
        ASSERT_TRUE(framed(*window)) << "no window after a quit while maximised";
        EXPECT_TRUE(test::WaitUntil([&] { return window->isMaximized(); }, 5000));
        maximise(false);
        const QRect normal = settledFrame(*window);
        EXPECT_EQ(normal, QRect(afterMaximised[0], afterMaximised[1], normalSize.width(), normalSize.height()))
            << "normal again, the window has its stored place and size";
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
        quit();
    });
    const std::vector<int> afterNormal = stored();
    ASSERT_EQ(afterNormal.size(), 5u);
    EXPECT_EQ(QSize(afterNormal[2], afterNormal[3]), normalSize);
    EXPECT_EQ(afterNormal[4], 0);
}

TEST_F(ClientWindowsOnDisplay, ABrokenOrLostPlacementComesBackOnTheScreenAndTheTrayBringsItBack) {
    const struct {
        const char* Name;
        const char* Placement;
    } cases[] = {
        // What a maximised quit once left behind: the state and no bounds.
        {"state without bounds", "WindowState=2\n"},
        {"ten by ten pixels", "Left=10\nTop=10\nWidth=10\nHeight=10\nWindowState=0\n"},
        // A second screen that is gone.
        {"off every screen", "Left=5000\nTop=3000\nWidth=900\nHeight=600\nWindowState=0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
        test::WriteFileBytes(settings, QByteArray("[WindowPos]\nWindowPosExist=1\n") + c.Placement);
        runClient([&] {
            ASSERT_TRUE(framed(*window));
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            EXPECT_TRUE(test::WaitUntil(
                [&] { return area.contains(window->frameGeometry()) || window->isMaximized(); }, 3000))
                << "at " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
                << window->frameGeometry().width() << "x" << window->frameGeometry().height();
            EXPECT_GE(window->width(), 120);
            EXPECT_GE(window->height(), 80);
            // The tray's entries: away and back.
            window->actHideForm->Execute();
            EXPECT_TRUE(test::WaitUntil([&] { return !window->isVisible(); }, 3000));
            window->actShowForm->Execute();
            EXPECT_TRUE(framed(*window)) << "the tray's entry brought no window back";
        });
        QFile::remove(settings);
    }
}

// Hidden, a window is withdrawn, and the window manager states no frame for it (openbox states
// one of nothing) until it is on the screen again: taken as the window's, its bounds became its
// inside, which a quit stored, so that the window came back lower by its title bar.
TEST_F(ClientWindowsOnDisplay, AWindowTheTrayHidAndBroughtBackKeepsItsPlaceAndItsBoundsAreItsFrame) {
    QRect first;
    runClient([&] {
        ASSERT_TRUE(framed(*window));
        first = settledFrame(*window);
        ASSERT_EQ(window->BoundsRect(), first);
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            window->actHideForm->Execute();
            ASSERT_TRUE(test::WaitUntil([&] { return !window->isVisible(); }, 3000));
            windowsOnDisplaySettle(200);
            EXPECT_EQ(window->BoundsRect(), first) << "hidden";
            window->actShowForm->Execute();
            ASSERT_TRUE(framed(*window)) << "the tray's entry brought no window back";
            EXPECT_EQ(settledFrame(*window), first);
            windowsOnDisplaySettle(200);
            EXPECT_EQ(window->BoundsRect(), first) << "shown again";
        }
        quit();
    });
    const std::vector<int> placement = stored();
    ASSERT_EQ(placement.size(), 5u) << "no settings at " << settings.toStdString();
    EXPECT_EQ(QRect(placement[0], placement[1], placement[2], placement[3]), first);
}

// Each opening sized inside the frame it had last: the window manager frames it at its stored size
// at once. Sized as if it had no frame, a window grew by its frame at every opening, and corrected
// after the window manager had framed it, it came back at another size now and then.
TEST_F(ClientWindowsOnDisplay, AWindowOpenedAgainKeepsItsStoredSize) {
    constexpr int Openings = 10;
    std::vector<QRect> mainFrames;
    for (int start = 0; start < Openings; ++start) {
        runClient([&] {
            mainFrames.push_back(settledFrame(*window));
            quit();
        });
        const std::vector<int> placement = stored();
        ASSERT_EQ(placement.size(), 5u) << "no settings at " << settings.toStdString();
        EXPECT_EQ(QRect(placement[0], placement[1], placement[2], placement[3]), mainFrames.back())
            << "start " << start + 1 << ": the bounds stored are the frame";
    }
    ASSERT_EQ(mainFrames.size(), size_t(Openings));
    EXPECT_EQ(mainFrames.front().size(), ClientMainFirstStartSize) << "the first start's size is the frame's";
    for (int start = 1; start < Openings; ++start)
        EXPECT_EQ(mainFrames[start], mainFrames.front()) << "start " << start + 1;

    const struct {
        const char* Name;
        std::function<void(TfrmKorvantaClientMain&)> Open;
    } dialogs[] = {
        {"options", [](TfrmKorvantaClientMain& Main) { Main.actOptions->Execute(); }},
        {"patient",
         [](TfrmKorvantaClientMain& Main) {
             Main.LastFocusedTv = Main.TvPatienten;
             Main.actNew->Execute();
         }},
        {"record entry",
         [](TfrmKorvantaClientMain& Main) {
             Main.LastFocusedTv = Main.TvKarte;
             Main.actNew->Execute();
         }},
        // The receivers asked for at each send of a document.
        {"receivers",
         [this](TfrmKorvantaClientMain& Main) {
             TTransferDocument document;
             document.SetDocumentFileName(AnsiString(letter));
             document.TransferPatient()->SetVorname(AnsiString("Erika"));
             document.TransferPatient()->SetNachname(AnsiString("Mustermann"));
             Main.OnGetKorvantaReceiver(&Main, &document, nullptr, nullptr, AnsiString());
         }},
    };
    test::WriteFileBytes(letter, "Befund Erika Mustermann\n");
    QStringList dialogSettings;
    runClient([&] {
        for (const auto& dialog : dialogs) {
            SCOPED_TRACE(dialog.Name);
            std::vector<QRect> frames;
            for (int opening = 0; opening < Openings; ++opening) {
                bool opened = false;
                test::WhenModal<TCustomForm>([&](TCustomForm& Dialog) {
                    opened = true;
                    frames.push_back(settledFrame(Dialog));
                    dialogSettings << QFileInfo(settings).path() + u'/' + Dialog.Name() + QStringLiteral(".Ini");
                    Dialog.Close();
                });
                dialog.Open(*window);
                ASSERT_TRUE(opened) << "opening " << opening + 1;
            }
            for (int opening = 1; opening < Openings; ++opening)
                EXPECT_EQ(frames[opening].size(), frames.front().size()) << "opening " << opening + 1;
        }
        quit();
    });
    QFile::remove(letter);
    dialogSettings.removeDuplicates();
    for (const QString& file : dialogSettings)
        QFile::remove(file);
}

} // namespace

} // namespace korvanta
