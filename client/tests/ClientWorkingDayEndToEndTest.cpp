// The practice client through a working day, the whole client in this process started as its
// program starts it (ClientEndToEndMain.cpp), against the stand-in practice server, on a data folder
// that no run used before: connecting as the README says (options, " Korvanta Derudi-Server ",
// "Verbinden"), the sample finding fetched, a call of the practice system for its patient, a second
// finding for her, a finding for another patient whose id differs from the first only in a "/",
// twenty forms sent in a row from the forms panel, and the end; then the data tree as "find" sees
// it, and a hand's wide rights narrowed by the next start. The exchange's timers fire through their
// handlers; between the sends the event loop runs as the program's does.
#include "KorvantaClientMainFrm.h"
#include "ClientRoad.h"
#include "KorvantaClientStart.h"

#include "ActionUtils.h"
#include "MandantenUtils.h"
#include "OptionsFrm.h"
#include "OptionsUtils.h"
#include "ProtocolReceiver.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/ParticipantsFrm.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/UserFormsControlPanel.h"
#include "menus/MenuView.h"
#include "model/UserControls.h"
#include "older/ExtendedBar.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ProtocolManager.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CheckBox.h"

#include "DynControlsUtils.h"
#include "GdtCallFile.h"
#include "PracticeServerProcess.h"
#include "SideBarEntry.h"
#include "Sqlite3Rows.h"
#include "StandInOpener.h"
#include "TestHelpers.h"
#include "WhenModal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvanta {

namespace {

const QString BergerID = QStringLiteral("6F1C2A90B3D84E5FA1C7D2E39B4F5A01");
const QString KellerID = QStringLiteral("0D3E7B14C95A4F2E8B61A7C3D2E9F482");
const QString ErikaID = QStringLiteral("E7D6C5B4A3924180F1E2D3C4B5A69788");
const QString BlutbildID = QStringLiteral("C4E1B2A3D5F64789A0B1C2D3E4F50617");
const QString NachbefundID = QStringLiteral("A1B2C3D4E5F60718293A4B5C6D7E8F90");
constexpr int FormSends = 20;

QString root() {
    return qEnvironmentVariable("KORVANTA_E2E_ROOT");
}

// A second finding of Jonas Keller's practice for Erika Mustermann, as the network carries her:
// her network id and her number at the sending practice, no number of this practice's system.
QByteArray nachbefundDocument() {
    const QByteArray content = "Nachbefund: Werte im Normbereich.\r\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><document><documentid V=\"" + NachbefundID.toLatin1() +
           "\" /><state V=\"receive\" /><header><senderid V=\"" + KellerID.toLatin1() +
           "\" /><receiverid V=\"" + BergerID.toLatin1() + "\" /><patient><korvantaid V=\"" +
           ErikaID.toLatin1() +
           "\" /><systemid V=\"4711\" /><givenname V=\"Erika\" /><familyname V=\"Mustermann\" />"
           "<birthday V=\"1964-08-12\" /></patient></header><body><displaytext V=\"Nachbefund vom "
           "20.03.2024\" /><attachmentlist count=\"1\"><attachment><filename V=\"Nachbefund.txt\" />"
           "<extension V=\"txt\" /><datetime V=\"2024-03-20T09:00:00\" /><size V=\"" +
           QByteArray::number(content.size()) + "\" /><content V=\"" + content.toBase64() +
           "\" /></attachment></attachmentlist></body></document>";
}

// A finding for another patient whose id differs from the sample finding's only in a "/", which no
// file name holds.
const QString RoentgenID = BlutbildID.left(31) + QStringLiteral("/7");
const QByteArray RoentgenText = "Befund vom 13.03.2024: Karl Schulz, Röntgen Thorax ohne Befund.\r\n";

QByteArray roentgenDocument() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><document><documentid V=\"" + RoentgenID.toLatin1() +
           "\" /><state V=\"receive\" /><header><senderid V=\"" + KellerID.toLatin1() +
           "\" /><receiverid V=\"" + BergerID.toLatin1() +
           "\" /><patient><korvantaid V=\"B2C3D4E5F60718293A4B5C6D7E8F90A1\" /><givenname V=\"Karl\" />"
           "<familyname V=\"Schulz\" /><birthday V=\"1958-02-03\" /></patient></header><body>"
           "<displaytext V=\"Röntgen vom 13.03.2024\" /><attachmentlist count=\"1\"><attachment>"
           "<filename V=\"Roentgen.txt\" /><extension V=\"txt\" /><size V=\"" +
           QByteArray::number(RoentgenText.size()) + "\" /><content V=\"" + RoentgenText.toBase64() +
           "\" /></attachment></attachmentlist></body></document>";
}

class ClientWorkingDay : public ::testing::Test {
protected:
    QString program = root() + QStringLiteral("/bin");
    std::unique_ptr<test::PracticeServerProcess> server;
    TfrmKorvantaClientMain* window = nullptr;
    QStringList shown;

    void SetUp() override {
        ASSERT_FALSE(root().isEmpty()) << "runs only from the program folder its main lays out";
        // A data folder no client used: neither settings nor a database.
        ASSERT_FALSE(QFileInfo::exists(program + QStringLiteral("/Database/KorvantaClient.Fdb")));
        const QString data = root() + QStringLiteral("/WorkingDayServer");
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/documents")));
        for (const char* name : {"participants.xml", "networks.xml", "documents/blutbild.xml"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA "/") + QLatin1String(name),
                                    data + QLatin1Char('/') + QLatin1String(name)));
        // Listed after the sample finding (the list is sorted by file name).
        test::WriteFileBytes(data + QStringLiteral("/documents/nachbefund.xml"), nachbefundDocument());
        test::WriteFileBytes(data + QStringLiteral("/documents/roentgen.xml"), roentgenDocument());
        server = std::make_unique<test::PracticeServerProcess>(QStringList{QStringLiteral("--data"), data});
        KORVANTA_REQUIRE_STANDIN(*server);
    }

    int runClient(const std::function<void()>& Road) {
        ShellManager().OnShowMessage = [this](const QString& Text) { shown << Text; };
        TKorvantaClientRunHooks hooks;
        hooks.WhenReady = [this, Road](TfrmKorvantaClientMain& Window) {
            window = &Window;
            QTimer::singleShot(0, qApp, [this, Road] {
                Road();
                if (window && window->isVisible())
                    QCoreApplication::exit(1);
            });
        };
        StartKorvantaClient(*qApp);
        const int result = RunKorvantaClient(*qApp, hooks);
        StopKorvantaClient(*qApp);
        window = nullptr;
        return result;
    }

    void stopPeriodicTimers() {
        test::StopClientPeriodicTimers(*window);
    }
    void fire(TTimer* Timer, void (TfrmKorvantaClientMain::*Handler)(QObject*)) {
        (window->*Handler)(Timer);
        Timer->SetEnabled(false);
    }
    int answered(const char* Command) { return int(server->AnsweredCommands().count(Command)); }
    QList<QByteArray> received(const char* Command) {
        QList<QByteArray> found;
        for (const QByteArray& message : server->Texts("RECV"))
            if (message.contains("<commandtext V=\"" + QByteArray(Command) + "\""))
                found << message;
        return found;
    }
    // One run of the document timer, with the server's answer to what it asked taken in.
    bool documentTick() {
        const int before = answered("getdocumentlist") + answered("getdocument");
        fire(window->TimerImportKorvantaDocuments,
             &TfrmKorvantaClientMain::TimerImportKorvantaDocumentsTimer);
        return test::WaitUntil([&] {
            const TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
            return answered("getdocumentlist") + answered("getdocument") > before && connector &&
                   const_cast<TKorvantaConnector*>(connector)->RequestItems().Count() == 0;
        });
    }
    QStringList rows(const QString& Sql) const {
        return test::Sqlite3Rows(program + QStringLiteral("/Database/KorvantaClient.Fdb"), Sql);
    }
    std::string rowText(const QString& Sql) const { return rows(Sql).join(u'\n').toStdString(); }
    void sideBar(const QString& Caption) {
        EXPECT_TRUE(test::RunSideBarEntry(*window, Caption)) << "no side-bar entry " << Caption.toStdString();
    }
    void selectPatient(const QString& Nachname) {
        window->FillTvPatienten(false);
        TVirtualStringTree* tv = window->TvPatienten;
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNextSibling(node)) {
            if (!tv->Text(node, 1).contains(Nachname))
                continue;
            tv->ClearSelection();
            tv->SetFocusedNode(node);
            tv->SetSelected(node, true);
            window->TimerChangePatientTimer(window->TimerChangePatient);
            return;
        }
        FAIL() << "no patient " << Nachname.toStdString();
    }
    // What "find" shows of the data tree that others could reach, or that is a program: the
    // program folder (without the program and what it ships) and the client's folder of the user.
    QStringList openToOthers() const {
        QStringList skip;
        for (const char* shipped :
             {"/Images", "/System/Languages", "/System/Commands.txt", "/KorvantaClient", "/client_e2e_tests"})
            skip << program + QLatin1String(shipped);
        return test::FindOpenToOthers(program, skip, false) +
               test::FindOpenToOthers(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                      QStringLiteral("/Korvanta"));
    }
    QStringList errors() const {
        QStringList lines;
        for (const TProtocolItem& item : window->ProtocolReceiver->Lines())
            if (item.ProtocolType == ptError || item.ProtocolType == ptException)
                lines << item.Text;
        return lines;
    }
    // A check box of the options page ticked as a click ticks it.
    static void tick(TfrmOptionen& Dialog, const char* Name) {
        auto* box = Dialog.GroupBoxControlsMain->findChild<TDynCheckBox*>(QLatin1String(Name));
        ASSERT_TRUE(box) << Name;
        if (!box->Checked())
            box->click();
    }
    static void focusGroup(TfrmOptionen& Dialog, OptionTypes::TOptionType Type) {
        for (PVirtualNode node = Dialog.Tv->GetFirst(); node; node = Dialog.Tv->GetNext(node)) {
            if (Dialog.Tv->GetNodeData<TfrmOptionen::TOptionsNodeData>(node)->OptionType == Type) {
                Dialog.Tv->SetFocusedNode(node);
                Dialog.TimerRecreateControlsTimer();
                return;
            }
        }
        ADD_FAILURE() << "no group " << Type;
    }
};

TEST_F(ClientWorkingDay, TheReadmesRoadAFindingTwiceAndTwentyFormsInARow) {
    const int exitCode = runClient([&] {
        window->TimerIniApplicationTimer(window->TimerIniApplication);
        stopPeriodicTimers();
        EXPECT_FALSE(KorvantaInterface().Active());
        EXPECT_EQ(Mandanten().Count(), 0);

        // 1. "Extras", "Optionen", " Korvanta Derudi-Server ": the server's port, "Verbinden" and
        // "Befunde vom Korvanta-Server abrufen"; on the forms page "Formulare aktivieren".
        bool taken = false;
        test::WhenModal<TfrmOptionen>([&](TfrmOptionen& Dialog) {
            focusGroup(Dialog, OptionTypes::otKorvanta);
            auto* port = Dialog.GroupBoxControlsMain->findChild<TDynSpinEdit*>(QStringLiteral("SpinPort"));
            ASSERT_TRUE(port);
            port->SetValue(server->Port());
            Dialog.OnControlsChange(port);
            tick(Dialog, "CheckActive");
            tick(Dialog, "CheckImportKorvantaBefunde");
            focusGroup(Dialog, OptionTypes::otUserForms);
            tick(Dialog, "CheckUseUserForms");
            Dialog.actTakeExecute();
            taken = Dialog.ModalResult() == mrOk;
        });
        sideBar(QStringLiteral("Optionen"));
        ASSERT_TRUE(taken) << shown.join(u'\n').toStdString();
        stopPeriodicTimers();
        ASSERT_TRUE(test::WaitUntil(
            [&] { return KorvantaInterface().Connected() && answered("getparticipantlist") >= 1; }, 15000))
            << server->FailureText().toStdString();
        // Each connection line once.
        QCoreApplication::sendPostedEvents();
        for (const char* line : {"Connecting to ", "Connect to ", "Socket-Status: connected"}) {
            int count = 0;
            QStringList all;
            for (const TProtocolItem& item : window->ProtocolReceiver->Lines()) {
                count += item.Text.startsWith(QLatin1String(line));
                all << item.Text;
            }
            EXPECT_EQ(count, 1) << line << "\n" << all.join(u'\n').toStdString();
        }
        // The server's own practice became the tenant; the side bar names it.
        ASSERT_TRUE(test::WaitUntil([] { return Mandanten().Count() == 1; }));
        EXPECT_EQ(Mandanten().Items(0)->KorvantaID().toQString(), BergerID);
        QStringList caption;
        for (const QString& line : window->ExtendedBar->MainBarCaption()->Text()->Lines())
            caption << line;
        EXPECT_TRUE(caption.join(u' ').contains(QStringLiteral("Anna Berger")))
            << caption.join(u' ').toStdString();

        // 2. Two runs of the document timer: the list for this practice, then the sample finding.
        ASSERT_TRUE(documentTick());
        ASSERT_TRUE(documentTick());
        ASSERT_TRUE(test::WaitUntil([&] { return answered("changedocumentstate") == 1; }))
            << server->AnsweredCommands().join(' ').toStdString();
        for (const QByteArray& request : received("getdocumentlist"))
            EXPECT_TRUE(request.contains("<participantid V=\"" + BergerID.toLatin1() + "\""))
                << request.toStdString();
        EXPECT_EQ(rowText(QStringLiteral("select DocumentKorvantaID from InputDocuments")),
                  BlutbildID.toStdString());

        // 3. The practice system calls for her: found by her master data, her number noted.
        ASSERT_TRUE(test::SaveGdtCall(Options().GDTImportFolder().toQString() + QStringLiteral("/aufruf.gdt"),
                                      "6301",
                                      {{"8100", "00000"},
                                       {"0201", "201234500"},
                                       {"3000", "815"},
                                       {"3101", "Mustermann"},
                                       {"3102", "Erika"},
                                       {"3103", "12081964"}}));
        QProcess second;
        second.start(program + QStringLiteral("/KorvantaClient"), {QStringLiteral("aufruf.gdt")});
        ASSERT_TRUE(test::WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        const QString erika = QStringLiteral("select AISID||'|'||KorvantaID||'|'||RemoteAISID from Patients "
                                             "where Nachname = 'Mustermann'");
        EXPECT_EQ(rowText(erika), "815|" + ErikaID.toStdString() + "|4711");

        // 4. A second finding for her: her practice-system number stays.
        ASSERT_TRUE(documentTick());
        ASSERT_TRUE(documentTick());
        ASSERT_TRUE(test::WaitUntil([&] { return answered("changedocumentstate") == 2; }))
            << server->AnsweredCommands().join(' ').toStdString();
        EXPECT_EQ(rowText(QStringLiteral("select count(*) from InputDocuments")), "2");
        EXPECT_EQ(rowText(erika), "815|" + ErikaID.toStdString() + "|4711");

        // 4b. A finding for Karl Schulz whose id differs from the sample finding's only in a "/":
        // a file of its own, and each patient's finding opens with that patient's text.
        ASSERT_TRUE(documentTick());
        ASSERT_TRUE(documentTick());
        ASSERT_TRUE(test::WaitUntil([&] { return answered("changedocumentstate") == 3; }))
            << server->AnsweredCommands().join(' ').toStdString();
        EXPECT_EQ(rowText(QStringLiteral("select count(distinct ArchiveFileName) from InputDocuments")), "3");
        {
            test::TStandInOpener opener;
            const std::pair<const char*, const char*> findings[] = {{"Mustermann", "Blutbild vom 12.03.2024"},
                                                                    {"Schulz", "Röntgen vom 13.03.2024"}};
            for (const auto& [patient, finding] : findings) {
                selectPatient(QLatin1String(patient));
                PVirtualNode row = nullptr;
                for (PVirtualNode node = window->TvKarte->GetFirst(); node && !row;
                     node = window->TvKarte->GetNextSibling(node))
                    if (window->TvKarte->Text(node, 3) == QString::fromUtf8(finding))
                        row = node;
                ASSERT_TRUE(row) << patient;
                window->TvKarte->ClearSelection();
                window->TvKarte->SetFocusedNode(row);
                window->TvKarte->SetSelected(row, true);
                window->LastFocusedTv = window->TvKarte;
                window->actOpenDocumentExecute(nullptr);
            }
            const QStringList opened = opener.opened(2);
            ASSERT_EQ(opened.size(), 2) << errors().join(u'\n').toStdString();
            EXPECT_EQ(test::ReadFileBytes(opened[0]),
                      QByteArray("Befund vom 12.03.2024: Blutbild ohne Befund.\r\n"));
            EXPECT_EQ(test::ReadFileBytes(opened[1]), RoentgenText);
        }

        // 5. Twenty forms in a row to Jonas Keller's practice from the forms panel, the exchange
        // running between them.
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        ASSERT_TRUE(panel.Visible() && panel.TvKorvantaForms && panel.TvUserForms);
        TKorvantaForm* befund = KorvantaFormManager().KorvantaForms()->Add();
        befund->SetName(AnsiString("Befundbogen"));
        befund->SetCaption(QStringLiteral("Befundbogen"));
        befund->SetWidth(400);
        befund->SetHeight(300);
        panel.FillTvKorvantaForms();
        selectPatient(QStringLiteral("Mustermann"));
        panel.DoSelectForm(panel.TvKorvantaForms, befund->KorvantaID());
        panel.LastSelectedTv = panel.TvKorvantaForms;
        panel.actTakeToPatient->Execute();
        ASSERT_EQ(KorvantaFormManager().PatientForms()->Count(), 1);
        panel.SendPauseMilliseconds = 200;
        for (int send = 0; send < FormSends; ++send) {
            SCOPED_TRACE(send);
            TKorvantaForm* form =
                qobject_cast<TKorvantaForm*>(KorvantaFormManager().PatientForms()->Items(0));
            ASSERT_TRUE(form);
            panel.DoSelectForm(panel.TvUserForms, form->KorvantaID());
            panel.LastSelectedTv = panel.TvUserForms;
            bool chosen = false;
            test::WhenModal<TfrmParticipants>([&chosen](TfrmParticipants& Dialog) {
                for (PVirtualNode node = Dialog.Tv->GetFirst(); node; node = Dialog.Tv->GetNext(node)) {
                    TKorvantaParticipant* participant = Dialog.ParticipantOfNode(node);
                    if (participant && participant->KorvantaID().toQString() == KellerID) {
                        Dialog.Tv->SetCheckState(node, vt::TCheckState::csCheckedNormal);
                        chosen = participant->Checked;
                    }
                }
                Dialog.actTake->Execute();
            });
            // "Formular versenden" of the form's context menu, clicked as the mouse clicks it.
            const int sendings = form->KorvantaFormTransfers()->Count();
            const QPoint at = panel.TvUserForms->mapToGlobal(QPoint(20, 10));
            panel.PopupMenuTvs->Popup(at.x(), at.y());
            auto* menu = qobject_cast<TMenuView*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            QAction* entry = nullptr;
            for (QAction* action : menu->actions())
                if (action->text().startsWith(QStringLiteral("Formular versenden")))
                    entry = action;
            ASSERT_TRUE(entry && entry->isEnabled());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
            ASSERT_TRUE(
                test::WaitUntil([&] { return form->KorvantaFormTransfers()->Count() > sendings; }, 10000));
            ASSERT_TRUE(chosen);
            // The closed menu goes in its deferred deletion.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The exchange goes on as the program's timers run it, each of them in turn.
            fire(window->TimerSendDocuments, &TfrmKorvantaClientMain::TimerSendDocumentsTimer);
            fire(window->TimerSetActions, &TfrmKorvantaClientMain::TimerSetActionsTimer);
            switch (send % 5) {
            case 0:
                fire(window->TimerSave, &TfrmKorvantaClientMain::TimerSaveTimer);
                break;
            case 1:
                fire(window->TimerImportConfirmations,
                     &TfrmKorvantaClientMain::TimerImportConfirmationsTimer);
                break;
            case 2:
                fire(window->TimerOnlineUpdate, &TfrmKorvantaClientMain::TimerOnlineUpdateTimer);
                fire(window->TimerRequestUpdate, &TfrmKorvantaClientMain::TimerRequestUpdateTimer);
                break;
            case 3:
                selectPatient(QStringLiteral("Mustermann"));
                break;
            case 4:
                ASSERT_TRUE(documentTick());
                break;
            }
            KorvantaInterface().KorvantaConnector()->OnSendBufferTimer();
            QTest::qWait(20);
        }
        ASSERT_TRUE(test::WaitUntil([&] { return answered("senddocument") == FormSends; }, 30000))
            << answered("senddocument");
        // Each sent form is on the patient's record at once.
        int sentEntries = 0;
        for (PVirtualNode node = window->TvKarte->GetFirst(); node;
             node = window->TvKarte->GetNextSibling(node))
            sentEntries += window->TvKarte->Text(node, 3) == QStringLiteral("Formular Befundbogen");
        EXPECT_EQ(sentEntries, FormSends)
            << rowText(QStringLiteral("select PatientenInc||'|'||Kuerzel||'|'||Text from Karte")) << "\n"
            << errors().join(u'\n').toStdString();
        EXPECT_EQ(rowText(erika), "815|" + ErikaID.toStdString() + "|4711");

        // 6. "Programm beenden".
        sideBar(QStringLiteral("Programm beenden"));
        EXPECT_FALSE(window->isVisible());
    });
    EXPECT_EQ(exitCode, 0);

    // 7. After the day the data tree is the user's alone, whatever the umask: findings received,
    // archived and imported, forms sent, the store, protocols, settings.
    EXPECT_EQ(openToOthers(), QStringList());
    for (const char* made : {"/Archive", "/Database/KorvantaClient.Fdb", "/Database/Options.Bin",
                             "/KorvantaImport", "/Protocol"})
        EXPECT_TRUE(QFileInfo::exists(program + QLatin1String(made))) << made;

    // 8. What a hand opened wide is narrowed at the next start, said once in the protocol.
    const QString options = program + QStringLiteral("/Database/Options.Bin");
    const QString localOptions = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                 QStringLiteral("/Korvanta/Client/Registry/LocalOptions.Bin");
    const QString archive = program + QStringLiteral("/Archive");
    for (const QString& file : {options, localOptions})
        ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                    QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                   QFile::ExeOther));
    ASSERT_EQ(openToOthers().size(), 3);
    QStringList narrowed;
    // A start as a new process makes it: the first start's reports and its shutdown are not this
    // one's (reports are dropped while a shutdown is under way).
    ResetProtocolManager();
    ApplicationManager().SetApplicationStates(0);
    EXPECT_EQ(
        runClient([&] {
            window->TimerIniApplicationTimer(window->TimerIniApplication);
            stopPeriodicTimers();
            QCoreApplication::sendPostedEvents();
            for (const TProtocolItem& item : window->ProtocolReceiver->Lines())
                if (item.Text.startsWith(QStringLiteral("Die Datenablage war auch für andere Benutzer")))
                    narrowed << item.Text;
            sideBar(QStringLiteral("Programm beenden"));
        }),
        0);
    EXPECT_EQ(narrowed,
              QStringList{QStringLiteral("Die Datenablage war auch für andere Benutzer zugänglich: 1 "
                                         "Ordner und 2 Dateien (zuerst %1) sind jetzt nur noch für "
                                         "ihren Eigentümer zugänglich.")
                              .arg(archive)})
        << narrowed.join(u'\n').toStdString();
    const QFileDevice::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    for (const QString& file : {options, localOptions})
        EXPECT_EQ(QFile::permissions(file) & modeBits, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(openToOthers(), QStringList());
}

} // namespace

} // namespace korvanta
