// The client's web views as its start sets them up, with the answer to "does the program run as
// root" given by the test (so both roads run whoever runs the tests): as root, the browser of a
// practice's form opened from the forms panel refuses a server's address with a page that names
// it and makes no request, and shows a local page with its scripts off and its server's picture
// left out; the protocol says so once. As any other user the same form loads the address.
#include "KorvantaClientMainFrm.h"
#include "KorvantaClientStart.h"

#include "ActionUtils.h"
#include "DBEngine.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "ProtocolReceiver.h"
#include "TransferPatient.h"
#include "controls/WebBrowserEx.h"
#include "core/Timer.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/UserFormsControlPanel.h"
#include "model/ObjType.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "os/ShellManager.h"
#include "runtime/ProtocolManager.h"
#include "stream/PropManager.h"
#include "tree/VirtualStringTree.h"
#include "web/WebBrowser.h"
#include "window/MDIBerichtFrm.h"

#include "StandInProcess.h"
#include "TestHelpers.h"

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <gtest/gtest.h>

namespace korvanta {

namespace {

// Read from the environment at each call and empty when the variable is not set, which SetUp takes
// as a failure before it writes anything.
QString root() {
    return qEnvironmentVariable("KORVANTA_E2E_ROOT");
}

// Only a part of the protocol's line, since protocolLines looks for it with contains.
const QString LocalOnlyLine = QStringLiteral("zeigen nur lokale Inhalte");

// The parameter is the answer to whether the program runs as root: true for the restricted views,
// false for the ordinary ones.
class ClientWebViews : public ::testing::TestWithParam<bool> {
protected:
    // Set when the fixture is built, before SetUp has checked root(): with an empty root this
    // would be "/bin", so that check has to stay ahead of the folders made below.
    QString program = root() + QStringLiteral("/bin");
    test::TStandInProcess server;
    QTemporaryDir pages;
    // Valid only while runClient runs its Road. The helpers below use it without a check, so they
    // may be called from inside a Road only.
    TfrmKorvantaClientMain* window = nullptr;

    void SetUp() override {
        ASSERT_FALSE(root().isEmpty()) << "runs only from the program folder its main lays out";
        // Another user's engine starts with its sandbox, which the test runner cannot give it.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // Has to be in place before runClient starts the client. The parameter is copied into the
        // function, which stays installed until TearDown takes it out.
        WebViewsRunAsRoot = [asRoot = GetParam()] { return asRoot; };
        // The reports of an earlier start in this process would show in this one's protocol.
        ResetProtocolManager();
        server.StartPython(QStringLiteral("http_standin.py"), {QStringLiteral("--root"), pages.path()});
        KORVANTA_REQUIRE_STANDIN(server);
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Database")));
        // The practice and the options are written as files, not set in the running program, so
        // they have to be on disk before runClient starts the client. Both parameter runs write
        // them anew; mkpath also succeeds for a folder that exists.
        TMandanten mandanten;
        TMandant* praxis = mandanten.Add();
        praxis->SetKorvantaID(AnsiString("6F1C2A90B3D84E5FA1C7D2E39B4F5A01"));
        praxis->SetInstitutionsname(AnsiString("Praxis Dr. Anna Berger"));
        praxis->SetDefaultMandant(true);
        ASSERT_TRUE(mandanten.SaveToFile(program + QStringLiteral("/Database/Mandanten.Bin")));
        const QString registry = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                 QStringLiteral("/Korvanta/Client/Registry");
        TLocalOptions local;
        local.SetUseUserForms(true);
        ASSERT_TRUE(QDir().mkpath(registry));
        ASSERT_TRUE(local.SaveToFile(registry + QStringLiteral("/LocalOptions.Bin")));
    }
    void TearDown() override { WebViewsRunAsRoot = nullptr; }

    QString serverAddress(const char* Path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.Port()).arg(QLatin1String(Path));
    }
    int requests() { return int(server.Texts("RECV").size()); }

    // Runs the whole client once and returns its exit code. Road is queued from WhenReady and so
    // runs inside the event loop, after the hook has returned; the code after RunKorvantaClient
    // runs only when that loop has ended.
    int runClient(const std::function<void()>& Road) {
        ShellManager().OnShowMessage = [](const QString&) {};
        TKorvantaClientRunHooks hooks;
        hooks.WhenReady = [this, Road](TfrmKorvantaClientMain& Window) {
            window = &Window;
            QTimer::singleShot(0, qApp, [this, Road] {
                // The start-up step is run by hand, and the periodic timers are then stopped, so
                // that none of them fires while Road waits for the browser.
                window->TimerIniApplicationTimer(window->TimerIniApplication);
                for (TTimer* timer :
                     {window->TimerSetActions, window->TimerImportKorvantaDocuments,
                      window->TimerImportConfirmations, window->TimerSendDocuments,
                      window->TimerRequestUpdate, window->TimerSave, window->TimerOnlineUpdate})
                    timer->SetEnabled(false);
                Road();
                for (TfrmMDIBericht* open : UserFormWindows())
                    open->Close();
                QCoreApplication::processEvents();
                // processEvents alone can leave objects marked with deleteLater alive, so their
                // deletion is delivered explicitly. What the closed forms left for deletion goes
                // while the client is still running.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::exit(0);
            });
        };
        StartKorvantaClient(*qApp);
        const int result = RunKorvantaClient(*qApp, hooks);
        StopKorvantaClient(*qApp);
        ShellManager().OnShowMessage = nullptr;
        window = nullptr;
        return result;
    }

    // A practice's form with a browser on Address, taken over to a patient and opened from the
    // forms panel as a user opens it; its browser, null when none showed.
    TWebBrowserEx* openFormWithBrowser(const QString& Address) {
        window->FillTvPatienten(false);
        // Added only when the list does not show her yet, so a later run on the same database does
        // not create her twice.
        if (!findPatient()) {
            TDBEngineBracket bracket(DBEngine());
            TTransferPatient patient;
            patient.SetAISID(AnsiString("4721"));
            patient.SetNachname(AnsiString("Vogel"));
            patient.SetVorname(AnsiString("Lena"));
            EXPECT_TRUE(DBEngine().AddPatient(&patient));
            window->FillTvPatienten(false);
        }
        // Searched again because the list may have been refilled since the first search, and a
        // node from before that must not be used.
        PVirtualNode row = findPatient();
        if (!row)
            return nullptr;
        TVirtualStringTree* tv = window->TvPatienten;
        tv->ClearSelection();
        tv->SetFocusedNode(row);
        tv->SetSelected(row, true);
        // Calls the handler of the patient change directly instead of waiting for its timer, so
        // the form below is taken over with this patient selected.
        window->TimerChangePatientTimer(window->TimerChangePatient);

        // The form joins the shared list of templates under a fixed name. It is therefore selected
        // by its KorvantaID further down, which tells it from another "Webbefund".
        TKorvantaForm* form = KorvantaFormManager().KorvantaForms()->Add();
        form->SetName(AnsiString("Webbefund"));
        form->SetCaption(QStringLiteral("Webbefund"));
        form->SetWidth(520);
        form->SetHeight(360);
        TUserControl* node = form->UserControls()->Add();
        node->SetObjType(otWebBrowser);
        TUserBaseObj* holder = node->O();
        // The opened copy is searched for a control of this name below, so both places have to use
        // the same text.
        holder->SetName(AnsiString("WebBrowser1"));
        holder->SetLeft(8);
        holder->SetTop(8);
        // The browser ends at 8 + 480 = 488 across and 8 + 300 = 308 down, within the 520 by 360
        // given to the form.
        holder->SetWidth(480);
        holder->SetHeight(300);
        PropManager().SetProperty(holder, QStringLiteral("URL"), AnsiString(Address));

        // "Übernehmen", then "Formular öffnen" on the patient's new copy.
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        panel.FillTvKorvantaForms();
        panel.DoSelectForm(panel.TvKorvantaForms, form->KorvantaID());
        // The test sets the tree itself before each action: the templates' tree before taking
        // over, the patient's tree before opening.
        panel.LastSelectedTv = panel.TvKorvantaForms;
        // The patient may already have forms, so the ones present are noted first and the copy is
        // the form that is not among them.
        QSet<QObject*> before;
        for (int i = 0; i < KorvantaFormManager().PatientForms()->Count(); ++i)
            before << KorvantaFormManager().PatientForms()->Items(i);
        panel.actTakeToPatient->Execute();
        TKorvantaForm* copy = nullptr;
        for (int i = 0; i < KorvantaFormManager().PatientForms()->Count(); ++i)
            if (!before.contains(KorvantaFormManager().PatientForms()->Items(i)))
                copy = qobject_cast<TKorvantaForm*>(KorvantaFormManager().PatientForms()->Items(i));
        if (!copy)
            return nullptr;
        panel.DoSelectForm(panel.TvUserForms, copy->KorvantaID());
        panel.LastSelectedTv = panel.TvUserForms;
        panel.actOpenForm->Execute();
        TWebBrowserEx* browser = nullptr;
        // The control may not exist right after the action, so the copy is asked again for up to
        // five seconds. If none turns up, the null result fails the test's ASSERT_TRUE.
        test::WaitUntil(
            [&] {
                TUserControl* opened = copy->UserControls()->FullIndexOfName(QStringLiteral("WebBrowser1"));
                browser = opened ? qobject_cast<TWebBrowserEx*>(opened->O()->GetControl()) : nullptr;
                return browser != nullptr;
            },
            5000);
        return browser;
    }
    // Looks at the top-level rows and their first four columns, and returns the first row with
    // "Vogel" in one of them, or null.
    PVirtualNode findPatient() const {
        TVirtualStringTree* tv = window->TvPatienten;
        for (PVirtualNode row = tv->GetFirst(); row; row = tv->GetNextSibling(row))
            for (int column = 0; column < 4; ++column)
                if (tv->Text(row, column).contains(QStringLiteral("Vogel")))
                    return row;
        return nullptr;
    }

    // The page hands over its text later through a callback, so the event loop has to run until
    // done is set.
    static QString shownText(TWebBrowserEx& Browser) {
        QString text;
        bool done = false;
        Browser.page()->toPlainText([&](const QString& Text) {
            text = Text;
            done = true;
        });
        QTest::qWaitFor([&] { return done; }, 5000);
        return text;
    }
    int protocolLines(const QString& Part) const {
        int count = 0;
        for (const TProtocolItem& item : window->ProtocolReceiver->Lines())
            count += item.Text.contains(Part);
        return count;
    }
};

TEST_P(ClientWebViews, AsRootAFormsBrowserShowsLocalContentOnly) {
    const bool asRoot = GetParam();
    const QString remote = serverAddress("/");
    const QString local = pages.filePath(QStringLiteral("befund.html"));
    // The page carries its own evidence: a script that ran would change the title from "vorher" to
    // "Skript", and a picture that was fetched would show up as a request at the server.
    test::WriteFileBytes(local, "<html><head><title>vorher</title><script>document.title = 'Skript';</script>"
                                "</head><body><p>Befund lokal</p><img src='" +
                                    serverAddress("/bild.png").toUtf8() + "'></body></html>");
    const int exitCode = runClient([&] {
        // Delivers what is still queued first, so that a protocol line on its way to the window is
        // counted.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(protocolLines(LocalOnlyLine), asRoot ? 1 : 0);

        TWebBrowserEx* browser = openFormWithBrowser(remote);
        // A failed ASSERT leaves only this lambda; runClient still closes the forms and ends the
        // event loop.
        ASSERT_TRUE(browser) << "the form showed no browser";
        EXPECT_TRUE(QTest::qWaitForWindowExposed(browser->window()));
        EXPECT_EQ(browser->LocalContentOnly(), asRoot);
        // One request received is enough here, as the unrestricted view has then gone to the
        // server. The local page is tried only as root.
        if (!asRoot) {
            EXPECT_TRUE(test::WaitUntil([&] { return requests() > 0; }, 20000))
                << "the address was not loaded";
            EXPECT_TRUE(browser->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
            return;
        }
        const QString refusal = TWebBrowser::RefusalText(remote);
        // The page is loaded asynchronously, so its text is read again until the refusal appears.
        // The protocol is counted only after that.
        EXPECT_TRUE(test::WaitUntil([&] { return shownText(*browser).contains(refusal); }, 20000))
            << shownText(*browser).toStdString();
        EXPECT_EQ(protocolLines(refusal), 1);

        // A local page shows, without its script and without the server's picture.
        browser->SetURL(local);
        EXPECT_TRUE(test::WaitUntil(
            [&] { return shownText(*browser).contains(QStringLiteral("Befund lokal")); }, 20000));
        // Checked once the body text is there. The script stands in the head, ahead of that text,
        // so it would have changed the title by then.
        EXPECT_EQ(browser->page()->title(), QStringLiteral("vorher")) << "the page's script ran";
        EXPECT_FALSE(browser->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
        // A request that must not come cannot be waited for, so a late one gets 200 ms to arrive.
        // The count covers the refused address as well as the picture.
        QTest::qWait(200);
        EXPECT_EQ(requests(), 0) << server.Texts("RECV").join('\n').toStdString();
    });
    // 0 is the code runClient passes to exit, so another value means that the client ended in a
    // different way.
    EXPECT_EQ(exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Client, ClientWebViews, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                             // Gives the two runs readable names in place of the indexes 0 and 1;
                             // googletest allows only letters, digits and underscores here.
                             return std::string(Info.param ? "AsRoot" : "AsAnotherUser");
                         });

} // namespace

} // namespace korvanta
