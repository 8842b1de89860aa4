// The information window: its version line, how a modal run ends, and that every opening is a
// fresh window.

#include "IntroFrm.h"

#include "core/Color.h"
#include "core/Font.h"
#include "core/Timer.h"
#include "os/ShellUtils.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "widgets/Image.h"
#include "widgets/Label.h"

#include "TestHelpers.h"
#include "WhenModal.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace korvanta {

namespace {

// Opens the information window modally or as a splash that closes itself, and checks what it
// shows, how it ends and that it is gone afterwards. The fixture swaps the program-wide version
// and file date and puts them back, so that the version line can be compared as fixed text. Modal
// tests go through open(), which queues the ending, blocks in ShowModal() and returns the result
// with the line. The splash test makes its windows itself because AutoClose has to be set before
// they show.
class IntroWindow : public ::testing::Test {
protected:
    void SetUp() override {
        savedVersion = ApplicationVersion;
        savedDate = ApplicationFileDate;
        // The half day makes it noon; the version line shows the date part alone, 02.03.2024.
        ApplicationFileDate = EncodeDate(2024, 3, 2) + 0.5;
    }
    void TearDown() override {
        ApplicationVersion = savedVersion;
        ApplicationFileDate = savedDate;
    }

    // Opens the window as the information action does and ends it with End; the modal result and
    // the version line it showed.
    std::pair<TModalResult, QString> open(const std::function<void(TfrmIntro&)>& End) {
        frmIntro = new TfrmIntro();
        // A QPointer turns null when its object is destroyed, so the deletion can be checked
        // without touching freed memory.
        const QPointer<TfrmIntro> window(frmIntro);
        QString line;
        test::WhenModal<TfrmIntro>([&](TfrmIntro& Shown) {
            // Read before End runs, because End may close the window.
            line = Shown.LabelVersion->Text();
            End(Shown);
        });
        const TModalResult result = frmIntro->ShowModal();
        // A deferred deletion waits for its event to be delivered, and no event loop runs here
        // once the modal one has ended.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(frmIntro, nullptr);
        return {result, line};
    }

    QString savedVersion;
    double savedDate = 0;
};

TEST_F(IntroWindow, IsTheBorderlessPictureWithTheVersionInItsPlace) {
    // Held by the unique_ptr and never closed here, so the window's own deletion on closing does
    // not compete with it.
    auto window = std::make_unique<TfrmIntro>();
    window->Show();
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->KeyPreview());
    EXPECT_EQ(window->size(), QSize(488, 346));
    EXPECT_EQ(window->Image1->geometry(), QRect(0, 0, 488, 346));
    EXPECT_EQ(window->LabelVersion->pos(), QPoint(42, 136));
    const TFont& font = *window->LabelVersion->Font();
    EXPECT_EQ(font.Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(font.Height(), -13);
    EXPECT_TRUE(font.Style().testFlag(vcl::TFontStyle::fsBold));
    // Blue, green, red from the low byte up: drawn in red 16, green 181, blue 245.
    EXPECT_EQ(font.Color(), TColor(0xF5B510));
    EXPECT_EQ(window->LabelVersion->palette().color(QPalette::WindowText), QColor(16, 181, 245));
}

// Escape has a row of its own because it ends the run with mrOk like any other key, not with a
// cancel.
TEST_F(IntroWindow, AnyKeyOrAClickOnThePictureEndsItWithOk) {
    ApplicationVersion = QStringLiteral("4.2");
    const struct {
        const char* how;
        std::function<void(TfrmIntro&)> end;
    } rows[] = {
        {"a letter", [](TfrmIntro& w) { QTest::keyClick(&w, Qt::Key_A); }},
        {"escape", [](TfrmIntro& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"a click on the picture", [](TfrmIntro& w) { QTest::mouseClick(w.Image1, Qt::LeftButton); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        EXPECT_EQ(open(row.end).first, mrOk);
    }
}

TEST_F(IntroWindow, WithoutAutoCloseItWaitsForTheUser) {
    ApplicationVersion = QStringLiteral("4.2");
    // Starts as true so that the check below also fails when the callback never ran.
    bool timerOn = true;
    const auto result = open([&](TfrmIntro& w) {
        timerOn = w.TimerAutoClose->Enabled();
        QTest::mouseClick(w.Image1, Qt::LeftButton);
    });
    EXPECT_FALSE(timerOn);
    EXPECT_EQ(result.first, mrOk);
}

// As a splash it closes itself three seconds after it shows, or at a click on the picture.
TEST_F(IntroWindow, AutoCloseClosesItAfterThreeSecondsOrAtAClick) {
    ApplicationVersion = QStringLiteral("4.2");
    const struct {
        const char* how;
        std::function<void(TfrmIntro&)> end;
    } rows[] = {
        {"the timer", [](TfrmIntro& w) { w.TimerAutoClose->OnTimer()(w.TimerAutoClose); }},
        {"a click on the picture", [](TfrmIntro& w) { QTest::mouseClick(w.Image1, Qt::LeftButton); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        // Made anew for each row, since the window before it has been deleted and has set frmIntro
        // to null.
        frmIntro = new TfrmIntro();
        frmIntro->AutoClose = true;
        frmIntro->SmallDesign = true;
        const QPointer<TfrmIntro> window(frmIntro);
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(window->TimerAutoClose->Enabled());
        EXPECT_EQ(window->TimerAutoClose->Interval(), 3000);
        EXPECT_EQ(window->LabelVersion->Text(), QStringLiteral("Version 4.2 / 02.03.2024"));
        // The timer row calls the handler directly, so the test does not wait the three seconds.
        row.end(*window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(frmIntro, nullptr);
    }
    // Shown modally, it ends the run itself.
    frmIntro = new TfrmIntro();
    frmIntro->AutoClose = true;
    // 20 ms in place of 3000, so that the real timer fires soon. Nothing else answers this modal
    // run: if the timer did not close the window, ShowModal() would not return.
    frmIntro->TimerAutoClose->SetInterval(20);
    const QPointer<TfrmIntro> window(frmIntro);
    frmIntro->ShowModal();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(IntroWindow, EachOpeningIsAFreshWindowThatRebuildsTheLine) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("KorvantaClient"));
    test::WriteFileBytes(plain, "no version record");
    const auto close = [](TfrmIntro& w) { QTest::keyClick(&w, Qt::Key_Space); };

    ApplicationVersion = QStringLiteral("4.2");
    EXPECT_EQ(open(close).second, QStringLiteral("Version 4.2 / 02.03.2024"));
    // A program file without a version record.
    ApplicationVersion = GetFileVersionStr(plain, true);
    // The empty version leaves the blanks before and after it side by side, hence the two blanks
    // ahead of the slash.
    EXPECT_EQ(open(close).second, QStringLiteral("Version  / 02.03.2024"));
}

} // namespace

} // namespace korvanta
