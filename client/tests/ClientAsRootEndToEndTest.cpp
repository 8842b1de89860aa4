// The client run as root, as in a fresh container: its start switches the web engine's sandbox off
// (the engine refuses root with it on and ends the whole process at its first view), so the file
// send preview opens its web view. Only as root; skipped for any other user, whose sandbox stays.
#include "KorvantaClientMainFrm.h"
#include "KorvantaClientStart.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "core/Timer.h"
#include "exchange/GetKorvantaReceiverFrm.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "web/WebBrowser.h"

#include "TestHelpers.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace korvanta {

namespace {

TEST(ClientAsRoot, TheStartLetsTheFileSendPreviewOpenItsWebView) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs only as root";
    // Nothing set by hand: the start must do it.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    QStringList shown;
    ShellManager().OnShowMessage = [&shown](const QString& Text) { shown << Text; };
    bool opened = false;
    QString preview;
    TKorvantaClientRunHooks hooks;
    hooks.WhenReady = [&](TfrmKorvantaClientMain& Window) {
        QTimer::singleShot(0, qApp, [&, window = &Window] {
            window->TimerIniApplicationTimer(window->TimerIniApplication);
            EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
            const QString file = MyFileFolder + QStringLiteral("/Befund.html");
            test::WriteFileBytes(file, "<html><body>Befund</body></html>");
            LocalOptions().SetFileExtensionsForWebBrowser("htm;HTML;");
            TTransferDocument document;
            document.SetDocumentFileName(AnsiString(file));
            document.TransferPatient()->SetVorname(AnsiString("Erika"));
            document.TransferPatient()->SetNachname(AnsiString("Mustermann"));
            {
                TfrmGetKorvantaReceiver form(window);
                form.TransferDocument = &document;
                form.Show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
                opened = form.WebBrowser1 && form.WebBrowser1->isVisibleTo(&form);
                QTest::qWaitFor([&] { return !form.PreviewFileName().isEmpty(); }, 10000);
                preview = form.PreviewFileName();
                form.Close();
            }
            QCoreApplication::exit(0);
        });
    };
    StartKorvantaClient(*qApp);
    const int result = RunKorvantaClient(*qApp, hooks);
    StopKorvantaClient(*qApp);
    ShellManager().OnShowMessage = nullptr;
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(opened) << shown.join(u'\n').toStdString();
    EXPECT_FALSE(preview.isEmpty());
}

} // namespace

} // namespace korvanta
