// The quarter export against the stand-in practice server: the tick list, the mail as the server
// receives it, the attachment read back as add-on data, and what stays on the disk.
#include "billing/ExportQuartalFrm.h"

#include "ActionUtils.h"
#include "AddOnWindowsTest.h"
#include "OptionsUtils.h"
#include "PracticeServer.h"
#include "PracticeServerProcess.h"
#include "TvComboEdit.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "core/Action.h"
#include "link/MyEventHandler.h"
#include "transfer/TransferMail.h"
#include "xml/XMLLib.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The data acceptance point: the second practice of the server's fixtures.
const AnsiString Annahmestelle = "0D3E7B14C95A4F2E8B61A7C3D2E9F482";

// The fixture sets the clock to 10 January 2022, 10:07:30, builds an add-on with the quarters
// 4-2021 and 3-2021, and answers the receiver question itself, noting the state of the temporary
// file at that moment. A test that sends calls connectToServer() first, then opens the window,
// chooses the quarter, takes ticks off and runs actVersendenExecute(). Without connectToServer()
// the server pointer is null, so sentMails() must not be called.
class ExportQuartalFrmTest : public AddOnWindowsTest {
protected:
    void SetUp() override {
        AddOnWindowsTest::SetUp();
        // Ten days into the new year: the quarter just ended is the one to send.
        clock.SetNow(QDateTime(QDate(2022, 1, 10), QTime(10, 7, 30)));
        TQuartal* q4 = quartal(D(2021, 10, 1));
        // Just the first element names std::tuple; the braces after it take on its type.
        for (const auto& [patNr, nachname, vorname] :
             {std::tuple{"P100", "Berger", "Anna"}, {"P200", "Zahn", "Otto"}, {"P300", "Klein", "Eva"}}) {
            TPatient* p = patient(q4, patNr, nachname, vorname);
            diagnose(p, "E11.9", D(2021, 10, 1));
            // Klein has no fee number.
            if (QLatin1String(patNr) != QLatin1String("P300"))
                ziffer(p, "03000", D(2021, 10, 12));
        }
        // A second quarter gives the combo box another choice and shows that a sent file holds the
        // chosen quarter alone.
        patient(quartal(D(2021, 7, 1)), "P100", "Berger", "Anna");
        writeAddOn();
        Options().SetDatenannahmestelleKorvantaID(Annahmestelle);
        // This handler stands in for the question to the user: false means cancelled, true means
        // that the receiver has been entered in the mail. It captures the fixture, so TearDown has
        // to take it off again.
        MyEventHandler().OnGetKorvantaReceiver = [this](QObject*, TTransferDocument*, TBDTDatei*,
                                                        TTransferMail* Mail, const AnsiString& Default) {
            ++asked;
            EXPECT_EQ(Default, Annahmestelle);
            const TTransferAttachment* attachment = Mail->TransferAttachments()->GetItem(0);
            // While the question is open, the file lies in the private folder, the owner's alone.
            const QString file = tempFolder() + u'/' + attachment->FileName().toQString();
            // The state is noted here and checked after the send, because by then the file has
            // been removed.
            fileSeen = QFile::exists(file);
            filePermissions = QFile::permissions(file);
            folderPermissions = QFile::permissions(tempFolder());
            if (!receiverConfirmed)
                return false;
            Mail->SetReceiverIDs(Default);
            return true;
        };
    }
    void TearDown() override {
        // Taken off before the fixture goes; otherwise a later question would call into a
        // destroyed object.
        MyEventHandler().OnGetKorvantaReceiver = nullptr;
        // The server process is a member and lives until the fixture is destroyed, so the
        // interface is reset while the process still exists.
        ResetKorvantaInterface();
        AddOnWindowsTest::TearDown();
    }
    static QString tempFolder() { return KorvantaClientManager().GetTempFolder(); }
    // Hidden is asked for as well, since a file left behind with a leading dot would otherwise not
    // be listed on Unix.
    static QStringList tempFiles() { return QDir(tempFolder()).entryList(QDir::Files | QDir::Hidden); }
    // Starts the server process, points the interface at its port and waits for the connection.
    // The assertions end just this helper, so a test body goes on after a failure here.
    void connectToServer() {
        server = std::make_unique<PracticeServerProcess>(
            QStringList{QStringLiteral("--data"), QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA)});
        KORVANTA_REQUIRE_STANDIN(*server);
        KorvantaInterface().SetIP(AnsiString("127.0.0.1"));
        KorvantaInterface().SetPort(server->Port());
        KorvantaInterface().SetActive(true);
        KorvantaInterface().DoActivate(true);
        ASSERT_TRUE(WaitUntil([] {
            // The connector can still be null while the interface starts. Being connected is not
            // enough: the participants must have arrived too, which a non-zero Updated shows.
            TKorvantaConnector* c = KorvantaInterface().KorvantaConnector();
            return c && c->KorvantaParticipants()->Updated != 0 && KorvantaInterface().Connected();
        }));
    }
    static void open(TfrmExportQuartal& Form) {
        Form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }
    // Setting the index also runs the window's own change of quarter: the tests find Quartal,
    // caption and rows renewed right after this call.
    static void choose(TfrmExportQuartal& Form, const QString& Caption) {
        Form.TvComboEditActQuartal->SetItemIndex(Form.TvComboEditActQuartal->IndexOf(Caption));
    }
    // Row counts from 0 in the order shown; in 4-2021 that is Berger 0, Zahn 1 and Klein 2.
    static void untick(TfrmExportQuartal& Form, int Row) {
        Form.Tv->SetCheckState(NodeOfIndex(Form.Tv, Row), vt::TCheckState::csUncheckedNormal);
    }

    // The mails the server received, as their XML.
    struct TSentMail {
        QString Subject;
        // Body and Attachment hold the bytes after base64 decoding, so line ends can be compared
        // exactly and the attachment can be loaded as a file.
        QByteArray Body;
        QString FileName;
        QByteArray Attachment;
    };
    // Goes through the received texts from the start at each call, so after a second send the list
    // holds both mails, the older one first.
    QList<TSentMail> sentMails() {
        QList<TSentMail> mails;
        for (const QByteArray& message : server->Texts("RECV")) {
            if (!message.contains("sendmail"))
                continue;
            TXMLLib xml;
            // The XML starts at the first "<"; whatever the message carries in front of it is cut
            // off before parsing.
            EXPECT_TRUE(xml.LoadFromString(message.mid(message.indexOf('<'))));
            const TXMLNode* mail = xml.Root()->Nodes().GetNode(AnsiString("mail"));
            const TXMLNode* header = mail->Nodes().GetNode(AnsiString("header"));
            const TXMLNode* body = mail->Nodes().GetNode(AnsiString("body"));
            const TXMLNode* list = mail->Nodes().GetNode(AnsiString("attachmentlist"));
            const TXMLNode* attachment = list->Nodes().GetNode(AnsiString("attachment"));
            mails.append(
                {header->Nodes().TryGetNodeVAttrStringEx(AnsiString("subject")).toQString(),
                 QByteArray::fromBase64(body->Nodes().TryGetNodeVAttrStringEx(AnsiString("content")).bytes()),
                 attachment->Nodes().TryGetNodeVAttrStringEx(AnsiString("filename")).toQString(),
                 QByteArray::fromBase64(
                     attachment->Nodes().TryGetNodeVAttrStringEx(AnsiString("content")).bytes())});
        }
        return mails;
    }
    // The attachment's bytes read back as add-on data.
    std::unique_ptr<TAddOn> readBack(const QByteArray& Bytes) {
        // The add-on is loaded from a file, so the bytes are written to one first. That the load
        // succeeds is part of the check: the attachment must have arrived whole.
        const QString file = path(QStringLiteral("anhang.Bin"));
        WriteFileBytes(file, Bytes);
        auto addOn = std::make_unique<TAddOn>();
        EXPECT_TRUE(addOn->LoadFromFile(file));
        return addOn;
    }

    std::unique_ptr<PracticeServerProcess> server;
    int asked = 0;
    // Set to false before sending to play a user who cancels the question.
    bool receiverConfirmed = true;
    // Stays false as well when the question was never asked, so a true value proves both the
    // question and the file.
    bool fileSeen = false;
    QFileDevice::Permissions filePermissions;
    QFileDevice::Permissions folderPermissions;
};

// Needs no server: the one call that would send is made with nothing ticked.
TEST_F(ExportQuartalFrmTest, ChoosingAQuarterTicksItsPatientsAndTheTicksDecideCaptionAndAction) {
    TfrmExportQuartal form;
    open(form);
    // Nothing chosen at first; without a stored reference quarter it is the one of 20 days ago.
    EXPECT_EQ(form.Text(), QStringLiteral("Quartal exportieren"));
    EXPECT_EQ(form.Tv->RootNodeCount(), 0);
    EXPECT_FALSE(form.actVersenden->Enabled());
    // 20 days before 10 January 2022 is 21 December 2021, which lies in the quarter beginning on 1
    // October.
    EXPECT_EQ(AddOn().ActQuartal(), D(2021, 10, 1));
    EXPECT_EQ(form.TvComboEditActQuartal->GetText(), QString());
    choose(form, QStringLiteral("4-2021"));
    // Pointers are compared: the window works on the quarter object inside AddOn(), not on a copy.
    EXPECT_EQ(form.Quartal, AddOn().Quartale()->QuartalOfDate(D(2021, 10, 1)));
    EXPECT_EQ(form.Text(), QStringLiteral("Quartal exportieren (3)"));
    EXPECT_TRUE(form.actVersenden->Enabled());
    // Klein has no fee number: red, and still ticked.
    EXPECT_EQ(look(*form.Tv),
              (QStringList{">Berger, Anna 02.01.1960|P100|1|1", "Zahn, Otto 02.01.1960|P200|1|1",
                           "Klein, Eva 02.01.1960!|P300!|1!|0!"}));
    untick(form, 1);
    EXPECT_EQ(form.Text(), QStringLiteral("Quartal exportieren (2)"));
    // The ~ marks the cells of the row just unticked. Its counts stay 1 and 1: taking the tick off
    // changes the look of the row, not its data.
    EXPECT_EQ(look(*form.Tv).value(1), QStringLiteral("Zahn, Otto 02.01.1960~|P200~|1~|1~"));
    untick(form, 0);
    untick(form, 2);
    EXPECT_EQ(form.Text(), QStringLiteral("Quartal exportieren (0)"));
    EXPECT_FALSE(form.actVersenden->Enabled());
    // Nothing ticked: nothing written, nothing asked.
    form.actVersendenExecute();
    // The method was called directly, past the disabled action, so it has to notice the empty
    // choice itself.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Keine Daten vorhanden!")});
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(tempFiles().isEmpty());
    // Choosing again ticks all again.
    choose(form, QStringLiteral("3-2021"));
    // The ticks taken off before are not kept with the quarter: coming back from 3-2021 gives 3
    // patients again, not 0.
    choose(form, QStringLiteral("4-2021"));
    EXPECT_EQ(form.Text(), QStringLiteral("Quartal exportieren (3)"));
}

// Two sends in one test: the first is followed from the mail to the removed file, the second comes
// 20 seconds later and meets a file of the same name. Closing the window at the end must store the
// second time.
TEST_F(ExportQuartalFrmTest, TheQuarterGoesAsAMailWithTheTickedPatientsInAnOwnerOnlyFileThatIsThenRemoved) {
    connectToServer();
    TfrmExportQuartal form;
    open(form);
    choose(form, QStringLiteral("4-2021"));
    // Row 1 is Zahn, so P100 and P300 remain; that is the 2 in the mail text.
    untick(form, 1);
    form.actVersendenExecute();
    // The server is a process of its own, so the test waits until it has answered the mail before
    // reading what arrived.
    ASSERT_TRUE(WaitUntil([&] { return server->AnsweredCommands().contains("sendmail"); }));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Die Daten wurden für den Versand bereitgestellt.")});
    const TQuartal* quartal = AddOn().Quartale()->QuartalOfDate(D(2021, 10, 1));
    // The test clock stands still until it is moved on, so the time of sending can be compared
    // exactly.
    EXPECT_EQ(Ms(quartal->Versendet()), Ms(D(2022, 1, 10, 10, 7, 30)));

    const QList<TSentMail> mails = sentMails();
    ASSERT_EQ(mails.size(), 1);
    // The quarter is written year first here, 2021-4, while the combo box calls it 4-2021.
    EXPECT_EQ(mails[0].Subject,
              QStringLiteral("Quartalsabrechnung 2021-4 (201234500~Praxis Dr. Anna Berger)"));
    EXPECT_EQ(mails[0].Body, QByteArray("Quartalsabrechnung: 2021-4\r\nDerudi: Praxis Dr. Anna Berger\r\n"
                                        "BSNR: 201234500\r\nPatienten: 2"));
    // The time in the name ends at the minute: 10:07:30 becomes 10-07. Two sends within one minute
    // therefore ask for the same name.
    EXPECT_EQ(mails[0].FileName, QStringLiteral("2022-01-10-10-07(201234500~2021-4).Bin"));
    const std::unique_ptr<TAddOn> gesendet = readBack(mails[0].Attachment);
    EXPECT_EQ(gesendet->ActQuartal(), D(2021, 10, 1));
    EXPECT_EQ(gesendet->BSNR(), PraxisBSNR);
    EXPECT_EQ(gesendet->KorvantaID(), PraxisID);
    // The add-on holds two quarters; 3-2021 must not go along.
    ASSERT_EQ(gesendet->Quartale()->Count(), 1);
    const TQuartal& kopie = *gesendet->Quartale()->Items(0);
    EXPECT_EQ(kopie.Datum(), D(2021, 10, 1));
    // The time of this sending is not in the file: it was sent never before.
    EXPECT_EQ(kopie.Versendet(), 0);
    ASSERT_EQ(kopie.Patienten()->Count(), 2);
    EXPECT_EQ(kopie.Patienten()->Items(0)->PatNr(), AnsiString("P100"));
    EXPECT_EQ(kopie.Patienten()->Items(1)->PatNr(), AnsiString("P300"));
    EXPECT_EQ(kopie.Patienten()->Items(0)->Ziffern()->Items(0)->Ziffer(), AnsiString("03000"));

    EXPECT_TRUE(fileSeen);
    // Qt reports the rights of the current user beside those of the owner, so the user bits are
    // masked out. What remains must be read and write for the owner, 0600; a bit for the group or
    // others would fail here.
    EXPECT_EQ(filePermissions & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    // The folder is held to 0700: it needs the execute bit as well, without which it cannot be
    // entered.
    EXPECT_EQ(folderPermissions & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(tempFiles().isEmpty());

    // In the same minute: the same name, and the second mail whole too. A file left behind under that
    // name keeps its bytes; the attachment takes a name of its own.
    const QString alt = tempFolder() + QStringLiteral("/2022-01-10-10-07(201234500~2021-4).Bin");
    WriteFileBytes(alt, "alt");
    // 10:07:30 becomes 10:07:50, still minute 10:07, so the second send meets the file planted
    // above.
    clock.Advance(20000);
    form.actVersendenExecute();
    ASSERT_TRUE(WaitUntil([&] { return server->AnsweredCommands().count("sendmail") == 2; }));
    const QList<TSentMail> beide = sentMails();
    ASSERT_EQ(beide.size(), 2);
    // The wanted name is taken, so "_2" is put in before the file ending.
    EXPECT_EQ(beide[1].FileName, QStringLiteral("2022-01-10-10-07(201234500~2021-4)_2.Bin"));
    const std::unique_ptr<TAddOn> zweite = readBack(beide[1].Attachment);
    ASSERT_EQ(zweite->Quartale()->Count(), 1);
    EXPECT_EQ(zweite->Quartale()->Items(0)->Patienten()->Count(), 2);
    // The file is written before the new time is entered, so it carries the time of the first
    // send, 10:07:30, and not 10:07:50.
    EXPECT_EQ(Ms(zweite->Quartale()->Items(0)->Versendet()), Ms(D(2022, 1, 10, 10, 7, 30)));
    EXPECT_EQ(ReadFileBytes(alt), QByteArray("alt"));
    // Just the planted file remains; the one with "_2" is gone after the send.
    EXPECT_EQ(tempFiles(), QStringList{QFileInfo(alt).fileName()});

    // The new time of sending is saved when the window closes.
    form.Close();
    // A fresh object reads the file from the disk, so the check cannot be met by the data still in
    // memory.
    TAddOn gelesen;
    ASSERT_TRUE(gelesen.LoadFromFile(KorvantaClientManager().GetAddOnBinFile()));
    EXPECT_EQ(Ms(gelesen.Quartale()->QuartalOfDate(D(2021, 10, 1))->Versendet()),
              Ms(D(2022, 1, 10, 10, 7, 50)));
}

TEST_F(ExportQuartalFrmTest, ACancelledReceiverQuestionSendsNothingAndLeavesNoFile) {
    connectToServer();
    receiverConfirmed = false;
    TfrmExportQuartal form;
    open(form);
    choose(form, QStringLiteral("4-2021"));
    form.actVersendenExecute();
    EXPECT_EQ(asked, 1);
    // The file already exists when the question comes up, so cancelling has to remove it again;
    // the last line checks that.
    EXPECT_TRUE(fileSeen);
    // The condition is never true, so this waits out its limit and gives a mail sent by mistake
    // time to reach the server.
    WaitUntil([] { return false; }, 300);
    EXPECT_FALSE(server->AnsweredCommands().contains("sendmail"));
    EXPECT_TRUE(messages.isEmpty());
    // The time of sending stays 0: a cancelled send must not mark the quarter as sent.
    EXPECT_EQ(AddOn().Quartale()->QuartalOfDate(D(2021, 10, 1))->Versendet(), 0);
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ExportQuartalFrmTest, AStoredReferenceQuarterStaysAndAnUnsetOneCountsTwentyDaysBack) {
    struct Case {
        const char* name;
        QDate today;
        // 0 means that no reference quarter is stored.
        double stored;
        // The first day of the quarter. For 25 January, 20 days back is 5 January, so the current
        // quarter is expected and not the one before.
        double expected;
    } cases[] = {
        {"ten days into a quarter", QDate(2022, 1, 10), 0, D(2021, 10, 1)},
        {"twenty-five days into it", QDate(2022, 1, 25), 0, D(2022, 1, 1)},
        {"a stored one", QDate(2022, 1, 10), D(2021, 7, 1), D(2021, 7, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.SetNow(QDateTime(c.today, QTime(9, 0)));
        // The value is put into the file on the disk before the window opens, while the result is
        // read from AddOn(), so it has to come in by way of the file.
        TAddOn gespeichert;
        ASSERT_TRUE(gespeichert.LoadFromFile(KorvantaClientManager().GetAddOnBinFile()));
        gespeichert.SetActQuartal(c.stored);
        ASSERT_TRUE(gespeichert.SaveToFile(KorvantaClientManager().GetAddOnBinFile()));
        TfrmExportQuartal form;
        open(form);
        EXPECT_EQ(AddOn().ActQuartal(), c.expected);
    }
}

} // namespace
