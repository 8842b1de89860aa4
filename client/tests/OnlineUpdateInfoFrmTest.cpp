// The online update's progress window through the event hub's hooks as the client wires them, and
// a whole download against the loopback HTTP stand-in that drives its bar.

#include "OnlineUpdateInfoFrm.h"

#include "EventHandlerUtils.h"
#include "MyApplicationManager.h"
#include "ProgressBarView.h"
#include "core/Font.h"
#include "runtime/ProgressManager.h"
#include "text/DateUtils.h"
#include "update/UpdateInfo.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include "ClientOnlineUpdateFixture.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace korvanta {

namespace {

// Drives the online update's progress window purely through the event hub's hooks: show creates
// it, update fills its labels, close takes it away, and a download moves its bar. The tests share
// global state, namely the window pointer, the three hook slots and the bar pointer in
// ProgressManager, so the first fixture wires the hooks before a test and clears them afterwards.
// Deferred-delete events are flushed by hand wherever a test needs a closed window really gone,
// since no event loop runs in between. The last test wraps the update hook to watch the window
// from inside a running download.
int onlineUpdateInfoWindowCount() {
    int count = 0;
    // The list of top-level widgets includes hidden ones, so a window that was closed but not yet
    // deleted still counts.
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<TfrmOnlineUpdateInfo*>(widget) != nullptr;
    return count;
}

class OnlineUpdateInfoWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Windows closed before are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Wired anew for each test, because TearDown empties the three slots.
        MyApplicationManager().WireOnlineUpdateHooks();
    }
    void TearDown() override {
        // Catches a test that stopped early, before its close hook ran; when the window is already
        // gone the pointer is null and the delete does nothing.
        delete frmOnlineUpdateInfo;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EventHandler().OnShowfrmOnlineUpdate = nullptr;
        EventHandler().OnUpdatefrmOnlineUpdate = nullptr;
        EventHandler().OnClosefrmOnlineUpdate = nullptr;
    }
};

TEST_F(OnlineUpdateInfoWindow, ShowsOnceLendsItsBarAndGoesWithTheCloseHook) {
    EventHandler().ShowfrmOnlineUpdate(nullptr);
    TfrmOnlineUpdateInfo* window = frmOnlineUpdateInfo;
    ASSERT_NE(window, nullptr);
    // A second show has to reuse the open window: same pointer, and still one top-level window of
    // this type.
    EventHandler().ShowfrmOnlineUpdate(nullptr);
    EXPECT_EQ(frmOnlineUpdateInfo, window);
    EXPECT_EQ(onlineUpdateInfoWindowCount(), 1);

    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->size(), QSize(501, 245));
    // The heights are negative as in the VCL, where that means character height without the
    // internal leading.
    const struct {
        TLabel* label;
        const char* text;
        int height;
    } labels[] = {{window->LabelOnlineUpdate, "Online-Update", -21},
                  {window->LabelInfotext, "Infotext", -16}};
    for (const auto& row : labels) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.label->Text(), QLatin1String(row.text));
        EXPECT_EQ(row.label->Font()->Name(), QStringLiteral("Calibri"));
        EXPECT_EQ(row.label->Font()->Height(), row.height);
        EXPECT_TRUE(row.label->Font()->Style().testFlag(vcl::TFontStyle::fsBold));
    }
    // Top to bottom: title, the empty panel, the set, the bar's panel.
    EXPECT_EQ(window->LabelOnlineUpdate->Top(), 0);
    // The tops are derived from the control above, because label heights depend on the font; the
    // fixed numbers are the 84 of the empty panel and the window's 245.
    EXPECT_EQ(window->Panel1->Top(), window->LabelOnlineUpdate->Top() + window->LabelOnlineUpdate->Height());
    EXPECT_EQ(window->Panel1->Height(), 84);
    EXPECT_EQ(window->LabelInfotext->Top(), window->Panel1->Top() + 84);
    EXPECT_EQ(window->Panel2->Top(), window->LabelInfotext->Top() + window->LabelInfotext->Height());
    EXPECT_EQ(window->Panel2->Top() + window->Panel2->Height(), 245);
    EXPECT_EQ(window->ProgressBar->geometry(), window->Panel2->rect().adjusted(33, 33, -33, -33));

    // The download's progress reaches this window's bar.
    ASSERT_EQ(ProgressManager().FrmProgressBar, window->ProgressBar);
    // Range 0 to 200 at position 50: the bar has to hold the raw 50, not the 25 percent it amounts
    // to.
    ProgressManager().ChangeFrm(nullptr, 0, 200, 50, QStringLiteral("Download..."));
    EXPECT_EQ(window->ProgressBar->value(), 50);

    // A QPointer turns null when its object is destroyed, so it tells a deleted window from a
    // merely hidden one without touching freed memory.
    const QPointer<TfrmOnlineUpdateInfo> guard(window);
    EventHandler().ClosefrmOnlineUpdate(nullptr);
    // The bar pointer must be dropped at the close itself, before the deferred delete runs;
    // otherwise progress reported later would reach a destroyed bar.
    EXPECT_EQ(ProgressManager().FrmProgressBar, nullptr);
    EXPECT_EQ(frmOnlineUpdateInfo, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(onlineUpdateInfoWindowCount(), 0);
    // Without a window the update and close hooks do nothing.
    TUpdateInfo info;
    EventHandler().UpdatefrmOnlineUpdate(nullptr, &info);
    EventHandler().ClosefrmOnlineUpdate(nullptr);
}

TEST_F(OnlineUpdateInfoWindow, TheSetsDescriptionFillsTheLabels) {
    const struct {
        const char* caption;
        // An empty caption leaves the window's default title in place, while a filled one replaces
        // it.
        const char* title;
    } rows[] = {{"", "Online-Update"}, {"Neue Programmversion", "Neue Programmversion"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        EventHandler().ShowfrmOnlineUpdate(nullptr);
        TUpdateInfo info;
        info.SetVersion(22);
        // The date counts in days, so the added 0.75 is 18:00; the label must show the day without
        // the time.
        info.SetCreated(EncodeDate(2024, 3, 1) + 0.75);
        info.SetDisplayName(AnsiString("Korvanta Derudi-Client"));
        info.SetCaption(AnsiString(row.caption));
        EventHandler().UpdatefrmOnlineUpdate(nullptr, &info);
        EXPECT_EQ(frmOnlineUpdateInfo->LabelOnlineUpdate->Text(), QLatin1String(row.title));
        EXPECT_EQ(frmOnlineUpdateInfo->LabelInfotext->Text(),
                  QStringLiteral("Korvanta Derudi-Client Version 22 vom 01.03.2024"));
        // No description: the labels stay.
        EventHandler().UpdatefrmOnlineUpdate(nullptr, nullptr);
        EXPECT_EQ(frmOnlineUpdateInfo->LabelOnlineUpdate->Text(), QLatin1String(row.title));
        // Closing and flushing per row gives the next row a new window, so a title from this row
        // cannot pass for its default.
        EventHandler().ClosefrmOnlineUpdate(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A whole download through the hooks the client wires.
class OnlineUpdateDownloadWindow : public ClientOnlineUpdateFixture {
protected:
    void SetUp() override {
        ClientOnlineUpdateFixture::SetUp();
        MyApplicationManager().WireOnlineUpdateHooks();
    }
};

TEST_F(OnlineUpdateDownloadWindow, ShowsTheSetAndItsProgress) {
    KORVANTA_REQUIRE_STANDIN(server);
    // A large program, so the download reports progress.
    publish(5, QStringLiteral("KorvantaClientServiceViewer"), QByteArray(3 * 1024 * 1024, 'v'));
    // What the window shows once the set is known, and the most its bar showed.
    QString shown;
    int maximum = 0;
    // Keeps the client's own hook, so that the wrapper below can still call it.
    const TOnUpdatefrmOnlineUpdate wired = EventHandler().OnUpdatefrmOnlineUpdate;
    EventHandler().OnUpdatefrmOnlineUpdate = [&](QObject* Sender, QObject* Info) {
        wired(Sender, Info);
        // In a lambda this assertion leaves just the lambda; the download goes on and the checks
        // after it still run.
        ASSERT_NE(frmOnlineUpdateInfo, nullptr);
        shown = frmOnlineUpdateInfo->LabelInfotext->Text();
        // Connected once the set is known, and gone with the bar. The largest value has to be
        // collected on the way, because the window no longer exists when the download returns.
        QObject::connect(frmOnlineUpdateInfo->ProgressBar, &QProgressBar::valueChanged,
                         [&maximum](int Value) { maximum = std::max(maximum, Value); });
    };
    EXPECT_TRUE(MyUpdateManager().DownloadUpate());
    EXPECT_EQ(shown, QStringLiteral("Korvanta 5 Version 5 vom ") + DateToStr(now()));
    EXPECT_GT(maximum, 0);
    EXPECT_EQ(frmOnlineUpdateInfo, nullptr);
    EXPECT_EQ(ProgressManager().FrmProgressBar, nullptr);
    // The installed file must have all 3145728 published bytes.
    EXPECT_EQ(test::ReadFileBytes(program + QStringLiteral("/KorvantaClientServiceViewer")).size(),
              3 * 1024 * 1024);
}

} // namespace

} // namespace korvanta
