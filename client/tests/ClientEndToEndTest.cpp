// The client end to end: the whole client in this process, started as its program starts it, from
// a program folder laid out like the build's bin/ (ClientEndToEndMain.cpp), against the stand-in
// practice server on loopback with a data folder of its own. The data tree is prepared as a
// demonstration is, by KorvantaDemoSetup (link and tenant); the local switches of the exchange are
// written beside it. One road, each step checked by the window, the store (read with the sqlite3
// program) and the server's transcript. Timers fire through their handlers, never by waiting for
// their period; dialogs are answered from the event loop that shows them.
#include "KorvantaClientMainFrm.h"
#include "ClientRoad.h"
#include "KorvantaClientStart.h"

#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "TvSearchEdit.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "core/Timer.h"
#include "exchange/GetKorvantaReceiverFrm.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormRoad.h"
#include "link/GetPatientReferenceFrm.h"
#include "older/ExtendedBar.h"
#include "older/GraficObj.h"
#include "os/ShellManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/RadioGroup.h"

#include "GdtCallFile.h"
#include "PracticeServerProcess.h"
#include "SideBarEntry.h"
#include "Sqlite3Rows.h"
#include "TestHelpers.h"
#include "WhenModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace korvanta {

namespace {

const AnsiString BergerID = "6F1C2A90B3D84E5FA1C7D2E39B4F5A01";
const AnsiString KellerID = "0D3E7B14C95A4F2E8B61A7C3D2E9F482";
const QString BlutbildID = QStringLiteral("C4E1B2A3D5F64789A0B1C2D3E4F50617");
const QString BerichtID = QStringLiteral("D5F2C3B4E6A75890B1C2D3E4F5061728");
const QString ErikaID = QStringLiteral("E7D6C5B4A3924180F1E2D3C4B5A69788");

QString root() {
    return qEnvironmentVariable("KORVANTA_E2E_ROOT");
}

QStringList files(const QString& Folder) {
    return QDir(Folder).entryList(QDir::Files);
}

// Each row of Tv as its cells joined by "|".
QStringList rowsOf(TVirtualStringTree* Tv) {
    QStringList rows;
    const int columns = Tv->Header()->Columns()->Count();
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNextSibling(node)) {
        QStringList cells;
        for (int column = 0; column < columns; ++column)
            cells << Tv->Text(node, column);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The first row of Tv whose cells hold Text.
PVirtualNode rowWith(TVirtualStringTree* Tv, const QString& Text) {
    const int columns = Tv->Header()->Columns()->Count();
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNextSibling(node))
        for (int column = 0; column < columns; ++column)
            if (Tv->Text(node, column).contains(Text))
                return node;
    return nullptr;
}

// A form of Jonas Keller's practice for Erika Mustermann that wants a read confirmation, as the
// server keeps the document that carries it; FormID is the form's id at its sender.
QByteArray berichtDocument(AnsiString& FormID) {
    TKorvantaForm form;
    FormID = form.KorvantaID();
    form.SetName("Bericht");
    TKorvantaFormTransfer* sending = form.KorvantaFormTransfers()->Add();
    sending->SetSenderID(KellerID);
    sending->SetReceiverID(BergerID);
    sending->SetWantConfirmation(true);
    const QByteArray content = KorvantaFormSendingData(&form);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><document><documentid V=\"" + BerichtID.toLatin1() +
           "\" /><state V=\"receive\" /><header><senderid V=\"" + KellerID.toQString().toLatin1() +
           "\" /><receiverid V=\"" + BergerID.toQString().toLatin1() + "\" /><patient><korvantaid V=\"" +
           ErikaID.toLatin1() +
           "\" /><givenname V=\"Erika\" /><familyname V=\"Mustermann\" /><birthday V=\"1964-08-12\" />"
           "</patient></header><body><displaytext V=\"Bericht vom 14.03.2024\" /><attachmentlist count=\"1\">"
           "<attachment><filename V=\"Bericht.MFM\" /><extension V=\"MFM\" />"
           "<datetime V=\"2024-03-14T11:00:00\" /><size V=\"" +
           QByteArray::number(content.size()) + "\" /><content V=\"" + content.toBase64() +
           "\" /></attachment></attachmentlist></body></document>";
}

class ClientEndToEnd : public ::testing::Test {
protected:
    QString program = root() + QStringLiteral("/bin");
    QString registry = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/Korvanta/Client/Registry");
    std::unique_ptr<test::PracticeServerProcess> server;
    TfrmKorvantaClientMain* window = nullptr;
    QStringList shown;
    QString databaseFile;
    AnsiString berichtFormID;

    void SetUp() override {
        ASSERT_FALSE(root().isEmpty()) << "runs only from the program folder its main lays out";
        const QString data = root() + QStringLiteral("/ServerData");
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/documents")));
        for (const char* name : {"participants.xml", "networks.xml", "documents/blutbild.xml"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA "/") + QLatin1String(name),
                                    data + QLatin1Char('/') + QLatin1String(name)));
        test::WriteFileBytes(data + QStringLiteral("/documents/bericht.xml"), berichtDocument(berichtFormID));
        server = std::make_unique<test::PracticeServerProcess>(QStringList{QStringLiteral("--data"), data});
        KORVANTA_REQUIRE_STANDIN(*server);

        // Link and tenant as a demonstration gets them: the interface on the server's port, the
        // server's own practice (Anna Berger, BSNR 201234500) the default tenant.
        QProcess setup;
        setup.start(
            QStringLiteral(KORVANTA_DEMO_SETUP),
            {program, QStringLiteral("--server"), QStringLiteral("127.0.0.1:%1").arg(server->Port())});
        ASSERT_TRUE(setup.waitForFinished(30000));
        ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
        // The workstation's switches of the exchange: received documents are fetched, a call's
        // unknown patient is asked about, the patients' forms open from the record.
        TLocalOptions local;
        local.SetImportKorvantaBefunde(true);
        local.SetManuellePatientenzuordnung(true);
        local.SetUseUserForms(true);
        ASSERT_TRUE(QDir().mkpath(registry));
        ASSERT_TRUE(local.SaveToFile(registry + QStringLiteral("/LocalOptions.Bin")));
    }

    // Runs Road inside the client's event loop once its window takes calls; a road that stops
    // early ends the loop, so that the client's end runs as after a shutdown, and so does a loop
    // that the road's shutdown did not end.
    int runClient(const std::function<void()>& Road) {
        ShellManager().OnShowMessage = [this](const QString& Text) { shown << Text; };
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the client's event loop goes on after the road";
            QCoreApplication::exit(1);
        });
        TKorvantaClientRunHooks hooks;
        hooks.WhenReady = [this, Road, &guard](TfrmKorvantaClientMain& Window) {
            window = &Window;
            QTimer::singleShot(0, qApp, [this, Road, &guard] {
                Road();
                if (window && window->isVisible())
                    QCoreApplication::exit(1);
                guard.start(10000);
            });
        };
        StartKorvantaClient(*qApp);
        const int result = RunKorvantaClient(*qApp, hooks);
        StopKorvantaClient(*qApp);
        window = nullptr;
        return result;
    }

    // Fires a periodic timer of the window through its handler and keeps it off afterwards: the
    // road alone decides when the exchange runs.
    void fire(TTimer* Timer, void (TfrmKorvantaClientMain::*Handler)(QObject*)) {
        (window->*Handler)(Timer);
        Timer->SetEnabled(false);
    }
    void stopPeriodicTimers() {
        test::StopClientPeriodicTimers(*window);
        // The connector's reconnect timer too: the road reconnects by its handler.
        if (QTimer* reconnect = KorvantaInterface().KorvantaConnector()->ReconnectTimer())
            reconnect->stop();
    }
    int answered(const char* Command) { return int(server->AnsweredCommands().count(Command)); }
    // The messages the server received that carry Command.
    QList<QByteArray> received(const char* Command) {
        QList<QByteArray> found;
        for (const QByteArray& message : server->Texts("RECV"))
            if (message.contains("<commandtext V=\"" + QByteArray(Command) + "\""))
                found << message;
        return found;
    }
    // Connected, with the directory that each connection asks for first; the demonstration setup's
    // own connection asked once before the client.
    bool connectedWithDirectory(int Connections) {
        return test::WaitUntil(
            [&] {
                return KorvantaInterface().Connected() && answered("getparticipantlist") >= 1 + Connections;
            },
            10000);
    }
    // Fires the document timer until Count documents have been stored and set "received": each
    // run asks for the list or fetches the document the list named.
    bool fetchDocuments(int Count) {
        for (int run = 0; run < 4 * Count && answered("changedocumentstate") < Count; ++run) {
            const int before = answered("getdocumentlist") + answered("getdocument");
            fire(window->TimerImportKorvantaDocuments,
                 &TfrmKorvantaClientMain::TimerImportKorvantaDocumentsTimer);
            if (!test::WaitUntil(
                    [&] { return answered("getdocumentlist") + answered("getdocument") > before; }))
                return false;
        }
        return test::WaitUntil([&] { return answered("changedocumentstate") == Count; });
    }
    QStringList rows(const QString& Sql) const { return test::Sqlite3Rows(databaseFile, Sql); }

    // The side bar's entry of that caption, run as a click on it runs it.
    void sideBar(const QString& Caption) {
        EXPECT_TRUE(test::RunSideBarEntry(*window, Caption)) << "no side-bar entry " << Caption.toStdString();
    }
    // The patient of that surname selected and loaded, as a click on its row does.
    void selectPatient(const QString& Nachname) {
        window->FillTvPatienten(false);
        PVirtualNode node = rowWith(window->TvPatienten, Nachname);
        ASSERT_TRUE(node) << rowsOf(window->TvPatienten).join(u'\n').toStdString();
        window->TvPatienten->ClearSelection();
        window->TvPatienten->SetFocusedNode(node);
        window->TvPatienten->SetSelected(node, true);
        window->TimerChangePatientTimer(window->TimerChangePatient);
    }
    // "Datei versenden" for the selected patient: FileName chosen, the receiver dialog answered
    // with Jonas Keller's practice.
    void sendFile(const QString& FileName) {
        window->OpenDialog1 = [FileName](QWidget*, const QString&, const QString&, const QString&) {
            return QStringList{FileName};
        };
        bool answered = false;
        test::WhenModal<TfrmGetKorvantaReceiver>([&answered](TfrmGetKorvantaReceiver& Dialog) {
            // The practice's row taken, as from the search edit's list.
            TTvSearchEdit* receivers = Dialog.TvSearchEditReceivers;
            receivers->SelectID(KellerID.toQString());
            if (receivers->OnTake)
                receivers->OnTake(receivers);
            answered = Dialog.TransferDocument->KorvantaReceiverID() == KellerID;
            Dialog.actSendExecute();
        });
        sideBar(QStringLiteral("Datei versenden"));
        EXPECT_TRUE(answered) << "Jonas Keller's practice among the receivers";
    }
};

TEST_F(ClientEndToEnd, ACallADocumentInAndOutTheSendBufferAndTheShutdown) {
    const QString pdf = root() + QStringLiteral("/Befund Schmidt.pdf");
    const QByteArray pdfBytes = "%PDF-1.4\n% Befund Hanna Schmidt\n%%EOF\n";
    test::WriteFileBytes(pdf, pdfBytes);
    const QString nachtrag = root() + QStringLiteral("/Nachtrag Schmidt.pdf");
    test::WriteFileBytes(nachtrag, "%PDF-1.4\n% Nachtrag\n%%EOF\n");
    const QString sendBuffer = program + QStringLiteral("/SendBuffer");
    const QString exportFolder = program + QStringLiteral("/KorvantaExport");

    const int exitCode = runClient([&] {
        window->TimerIniApplicationTimer(window->TimerIniApplication);
        stopPeriodicTimers();
        ASSERT_TRUE(connectedWithDirectory(1)) << server->FailureText().toStdString();
        databaseFile = program + QStringLiteral("/Database/KorvantaClient.Fdb");

        // 1. A call of the practice system: a second start hands its file over and ends once the
        // running client answered; the unknown patient is created new.
        ASSERT_TRUE(test::SaveGdtCall(program + QStringLiteral("/GDTImport/aufruf.gdt"), "6301",
                                      {{"8100", "00000"},
                                       {"0201", "201234500"},
                                       {"3000", "4720"},
                                       {"3101", "Schmidt"},
                                       {"3102", "Hanna"},
                                       {"3103", "07071971"}}));
        bool asked = false;
        test::WhenModal<TfrmGetPatientReference>([&asked](TfrmGetPatientReference& Dialog) {
            asked = true;
            Dialog.RadioGroupModus->SetItemIndex(TfrmGetPatientReference::ModusNeuAnlegen);
            Dialog.actTakeExecute();
        });
        QProcess second;
        second.start(program + QStringLiteral("/KorvantaClient"), {QStringLiteral("aufruf.gdt")});
        ASSERT_TRUE(test::WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_TRUE(asked);
        EXPECT_EQ(rows(QStringLiteral("select AISID||'|'||Nachname||'|'||Vorname||'|'||"
                                      "strftime('%d.%m.%Y', Geburtsdatum + 2415018.5) from Patients")),
                  QStringList{QStringLiteral("4720|Schmidt|Hanna|07.07.1971")});
        EXPECT_TRUE(rowWith(window->TvPatienten, QStringLiteral("Schmidt")))
            << rowsOf(window->TvPatienten).join(u'\n').toStdString();

        // 2. Documents arrive: the text finding and the form for Erika Mustermann, each stored,
        // set "received" on the server and shown.
        ASSERT_TRUE(fetchDocuments(2)) << server->AnsweredCommands().join(' ').toStdString();
        EXPECT_EQ(answered("getdocument"), 2);
        for (const QByteArray& change : received("changedocumentstate"))
            EXPECT_TRUE(change.contains("<newstate V=\"received\" />")) << change.toStdString();
        EXPECT_EQ(
            rows(QStringLiteral("select DocumentKorvantaID from InputDocuments order by DocumentKorvantaID")),
            (QStringList{BlutbildID, BerichtID}));
        const QStringList open = rowsOf(window->TvOffeneDokumente);
        EXPECT_EQ(open.size(), 2) << open.join(u'\n').toStdString();
        EXPECT_TRUE(open.join(u'\n').contains(QStringLiteral("Blutbild vom 12.03.2024")))
            << open.join(u'\n').toStdString();
        selectPatient(QStringLiteral("Mustermann"));
        const QStringList record = rowsOf(window->TvKarte);
        EXPECT_TRUE(record.join(u'\n').contains(QStringLiteral("Blutbild vom 12.03.2024")))
            << record.join(u'\n').toStdString();
        const QStringList links =
            rows(QStringLiteral("select Link from Karte where KorvantaDocumentID = '%1'").arg(BlutbildID));
        ASSERT_EQ(links.size(), 1);
        EXPECT_FALSE(links.first().isEmpty());
        // The link shows as its file's picture, its name as the picture's hint.
        const PVirtualNode blutbild = rowWith(window->TvKarte, QStringLiteral("Blutbild vom 12.03.2024"));
        ASSERT_TRUE(blutbild);
        vt::TVTTooltipLineBreakStyle style{};
        QString linkHint;
        window->TvKarteGetHint(window->TvKarte, blutbild, 4, style, linkHint);
        EXPECT_TRUE(linkHint.startsWith(links.first())) << linkHint.toStdString();
        EXPECT_EQ(test::ReadFileBytes(program + QStringLiteral("/KorvantaImport/") + links.first()),
                  QByteArray("Befund vom 12.03.2024: Blutbild ohne Befund.\r\n"));

        // 3. A document is sent for Hanna Schmidt to Jonas Keller's practice.
        selectPatient(QStringLiteral("Schmidt"));
        sendFile(pdf);
        fire(window->TimerSendDocuments, &TfrmKorvantaClientMain::TimerSendDocumentsTimer);
        ASSERT_TRUE(test::WaitUntil([&] { return answered("senddocument") == 1; }, 15000));
        const QList<QByteArray> sent = received("senddocument");
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent.first().contains("Schmidt") && sent.first().contains("4720"))
            << sent.first().toStdString();
        EXPECT_TRUE(sent.first().contains(pdfBytes.toBase64())) << sent.first().toStdString();
        sideBar(QStringLiteral("Versendete Dokumente"));
        window->actF5Execute(nullptr);
        EXPECT_EQ(window->ActiveView, 4);
        const QStringList sentRows = rowsOf(window->TvVersendeteDokumente);
        EXPECT_EQ(sentRows.size(), 1);
        EXPECT_TRUE(sentRows.join(u'\n').contains(QStringLiteral("Praxis Dr. Jonas Keller")))
            << sentRows.join(u'\n').toStdString();

        // 4. The link goes down: the form's read confirmation waits in the send buffer, a second
        // document in its export folder; back on line, each goes out once.
        server->Control("disconnect");
        ASSERT_TRUE(test::WaitUntil([] { return !KorvantaInterface().Connected(); }));
        sideBar(QStringLiteral("Patientenliste"));
        selectPatient(QStringLiteral("Mustermann"));
        PVirtualNode formRow = rowWith(window->TvKarte, QStringLiteral("Bericht"));
        ASSERT_TRUE(formRow) << rowsOf(window->TvKarte).join(u'\n').toStdString();
        window->TvKarte->ClearSelection();
        window->TvKarte->SetFocusedNode(formRow);
        window->TvKarte->SetSelected(formRow, true);
        window->LastFocusedTv = window->TvKarte;
        bool confirmationAsked = false;
        test::WhenModal<QMessageBox>([&confirmationAsked](QMessageBox& Box) {
            confirmationAsked = Box.text().contains(QStringLiteral("Lesebestätigung"));
            Box.button(QMessageBox::Yes)->click();
        });
        window->actOpenDocumentExecute(nullptr);
        EXPECT_TRUE(confirmationAsked);
        const QStringList buffered = files(sendBuffer);
        ASSERT_EQ(buffered.size(), 1) << shown.join(u'\n').toStdString();
        const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFile::permissions(sendBuffer + QLatin1Char('/') + buffered.first()) & others,
                  QFileDevice::Permissions());
        EXPECT_EQ(QFile::permissions(sendBuffer) & others, QFileDevice::Permissions());
        // The buffered confirmation is on its way: opening the form again asks nothing, and
        // nothing said it failed.
        {
            bool askedAgain = false;
            QTimer watch;
            watch.setInterval(5);
            QObject::connect(&watch, &QTimer::timeout, [&askedAgain] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    askedAgain = true;
                    box->button(QMessageBox::No)->click();
                }
            });
            watch.start();
            window->actOpenDocumentExecute(nullptr);
            EXPECT_FALSE(askedAgain);
        }
        EXPECT_EQ(files(sendBuffer).size(), 1);
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();

        selectPatient(QStringLiteral("Schmidt"));
        sendFile(nachtrag);
        fire(window->TimerSendDocuments, &TfrmKorvantaClientMain::TimerSendDocumentsTimer);
        EXPECT_FALSE(QDir(exportFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_EQ(answered("senddocument"), 1);

        KorvantaInterface().KorvantaConnector()->OnReconnectTimer();
        ASSERT_TRUE(connectedWithDirectory(2));
        KorvantaInterface().KorvantaConnector()->OnSendBufferTimer();
        fire(window->TimerSendDocuments, &TfrmKorvantaClientMain::TimerSendDocumentsTimer);
        ASSERT_TRUE(test::WaitUntil(
            [&] { return answered("sendconfirmation") == 1 && answered("senddocument") == 2; }, 15000))
            << server->AnsweredCommands().join(' ').toStdString();
        const QByteArray confirmation = received("sendconfirmation").first();
        EXPECT_TRUE(confirmation.contains("<receiverid V=\"" + KellerID.toQString().toLatin1() + "\" />") &&
                    confirmation.contains("<korvantaformidfromsender V=\"" +
                                          berichtFormID.toQString().toLatin1() + "\" />"))
            << confirmation.toStdString();
        EXPECT_TRUE(files(sendBuffer).isEmpty());
        // Run again, neither sends anything twice: an answer to a later request comes after theirs.
        KorvantaInterface().KorvantaConnector()->OnSendBufferTimer();
        fire(window->TimerSendDocuments, &TfrmKorvantaClientMain::TimerSendDocumentsTimer);
        const int lists = answered("getdocumentlist");
        fire(window->TimerImportKorvantaDocuments,
             &TfrmKorvantaClientMain::TimerImportKorvantaDocumentsTimer);
        ASSERT_TRUE(test::WaitUntil([&] { return answered("getdocumentlist") > lists; }));
        EXPECT_EQ(answered("sendconfirmation"), 1);
        EXPECT_EQ(answered("senddocument"), 2);

        // 5. "Programm beenden".
        sideBar(QStringLiteral("Programm beenden"));
        EXPECT_FALSE(window->isVisible());
    });
    EXPECT_EQ(exitCode, 0);

    // The changed settings are written, the lock is free, and a new start runs.
    TLocalOptions local;
    ASSERT_TRUE(local.LoadFromFile(registry + QStringLiteral("/LocalOptions.Bin")));
    EXPECT_EQ(local.LastSelectSendFile().toQString(), nachtrag);
    QLockFile lock(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/KorvantaClientMutex"));
    EXPECT_TRUE(lock.tryLock(0));
    lock.unlock();
    const QString runs = program + QStringLiteral("/Protocol/Runs.txt");
    EXPECT_EQ(test::ReadFileBytes(runs).count(";Run;"), 1);
    EXPECT_EQ(test::ReadFileBytes(runs).count(";Stop;"), 1);
    QProcess again;
    again.start(program + QStringLiteral("/KorvantaClient"), {});
    EXPECT_TRUE(test::WaitUntil([&] { return test::ReadFileBytes(runs).count(";Run;") == 2; }, 30000))
        << again.readAllStandardError().toStdString();
    EXPECT_EQ(again.state(), QProcess::Running);
    ::kill(pid_t(again.processId()), SIGTERM);
    EXPECT_TRUE(again.waitForFinished(10000));
}

} // namespace

} // namespace korvanta
