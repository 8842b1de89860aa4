// The send dialog of findings and mails over a patient store with three practices.
#include "exchange/GetKorvantaReceiverFrm.h"
#include "ActionUtils.h"
#include "DBEngine.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "TestHelpers.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "TvSearchEdit.h"
#include "core/Keys.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "runtime/ApplicationUtils.h"
#include "text/FormatSettings.h"
#include "transfer/TransferMail.h"
#include "web/WebBrowser.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/Label.h"
#include "widgets/Memo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The web engine's sandbox cannot start under the test runner: off for this test process only.
const bool getKorvantaReceiverSandboxOff = qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

// A one-page PDF with the word "Befund".
QByteArray receiverTestPdf() {
    // The position in this list gives the object number, starting at 1, and references such as "4
    // 0 R" depend on it. The stream length has to match its text exactly: the drawing commands
    // from BT to ET are 37 bytes.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R /Resources << /Font << /F1 5 0 R "
        ">> >> >>",
        "<< /Length 37 >>\nstream\nBT /F1 24 Tf 30 100 Td (Befund) Tj ET\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // A PDF reader finds objects by their byte position, so it is noted just before the object
        // is appended. The header line has 9 bytes, which makes the first offset 9.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, as number 0 is the reserved free entry;
    // with five objects both counts read 6.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes long, hence the padding to ten digits and the blank
    // before the line feed: offset 9 becomes 0000000009.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Gives each test its own patient store, tenants, options and one text finding for the patient Max
// Muster. Folders, tenants, options and the database engine are global, so what is changed here is
// put back afterwards.
class GetKorvantaReceiverFrmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(getKorvantaReceiverSandboxOff);
        // The folders are redirected before the database engine is touched, so the store is
        // created in the temporary directory and not in a real one.
        saved[0] = std::exchange(DatabaseFolder, dir.filePath(QStringLiteral("Database")));
        saved[1] = std::exchange(MyFileFolder, dir.filePath(QStringLiteral("Data")));
        saved[2] = std::exchange(RegistryFolder, dir.filePath(QStringLiteral("Registry")));
        saved[3] = std::exchange(MyAppSystemFolder, dir.filePath(QStringLiteral("System")));
        QDir().mkpath(DatabaseFolder);
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        ASSERT_TRUE(DBEngine().OpenDatabase());
        // The practices are the possible receivers; the tenants added further down are the
        // possible senders. K-EINS is neither first nor last here, so choosing it by identifier
        // cannot succeed by taking an end of the list.
        const char* practices[][3] = {{"K-ZWEI", "Praxis Zwei", "222"},
                                      {"K-EINS", "Augenpraxis", "111"},
                                      {"K-DREI", "Zahnarzt Lange", "333"}};
        for (const auto& p : practices) {
            TTransferDerudi derudi;
            derudi.SetKorvantaID(p[0]);
            derudi.SetDerudiName(AnsiString(p[1]));
            derudi.SetBSNR(p[2]);
            ASSERT_TRUE(DBEngine().AddDerudi(&derudi));
        }
        DBEngine().CloseDatabase();
        Mandanten().Clear();
        addMandant("M-1", "Hausarztpraxis Nord", "100");
        addMandant("M-2", "Hausarztpraxis Süd", "200");
        savedWeb = LocalOptions().FileExtensionsForWebBrowser();
        savedRtf = LocalOptions().FileExtensionsForRTFBrowser();
        // These lists decide how a finding is previewed: web view, text field or, for an extension
        // in neither, the file name. The spelling is mixed on purpose, since Befund.html and
        // Brief.rtf must match HTML and RTF.
        LocalOptions().SetFileExtensionsForWebBrowser("htm;HTML;PDF;");
        LocalOptions().SetFileExtensionsForRTFBrowser("RTF;TXT;");
        document.SetDocumentFileName(AnsiString(writeFile("Befund.txt", "Blutbild")));
        document.SetDocumentDateTime(D(2024, 3, 5, 10, 30));
        document.TransferPatient()->SetVorname(AnsiString("Max"));
        document.TransferPatient()->SetNachname(AnsiString("Muster"));
    }
    void TearDown() override {
        Mandanten().Clear();
        LocalOptions().SetFileExtensionsForWebBrowser(savedWeb);
        LocalOptions().SetFileExtensionsForRTFBrowser(savedRtf);
        // The engine is reset while the temporary directory still exists and the folder variables
        // still point into it; the directory goes later, when the fixture's members are destroyed.
        ResetDBEngine();
        DatabaseFolder = saved[0];
        MyFileFolder = saved[1];
        RegistryFolder = saved[2];
        MyAppSystemFolder = saved[3];
    }
    static void addMandant(const char* Id, const char* Name, const char* BSNR) {
        TMandant* mandant = Mandanten().Add();
        mandant->SetKorvantaID(Id);
        mandant->SetInstitutionsname(AnsiString(QString::fromUtf8(Name)));
        mandant->SetBSNR(BSNR);
    }
    // Puts findings into a subfolder of their own, so a test can check that the dialog leaves
    // nothing beside the document. Returns the full path, which the document takes as its file
    // name.
    QString writeFile(const QString& Name, const QByteArray& Bytes) {
        const QString path = dir.filePath(QStringLiteral("Export/") + Name);
        QDir().mkpath(QFileInfo(path).path());
        WriteFileBytes(path, Bytes);
        return path;
    }
    static void show(TfrmGetKorvantaReceiver& Form) {
        Form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }

    // Fixes the date form for the test's lifetime, as the expected record entries contain texts
    // such as 05.03.2024.
    ScopedFormatSettings german{TFormatSettings::German()};
    QTemporaryDir dir;
    // Slots 0 to 3 hold the database, data, registry and system folders; SetUp and TearDown must
    // use the same order.
    QString saved[4];
    AnsiString savedWeb;
    AnsiString savedRtf;
    TTransferDocument document;
};

// A sender is chosen automatically, a receiver is not, and that missing receiver keeps Send
// disabled. Changing the sender must refresh the sender data and the receiver's record entry
// without enabling Send by the way.
TEST_F(GetKorvantaReceiverFrmTest, WithoutReceiverSendStaysDisabledAlsoAfterASenderChange) {
    TfrmGetKorvantaReceiver form;
    form.TransferDocument = &document;
    show(form);
    EXPECT_EQ(form.Text(), QStringLiteral("Korvanta-Befundversand - Patient: ") +
                               document.TransferPatient()->DisplayString());
    EXPECT_EQ(form.cboKorvantaSender->Items()->Count(), 2);
    EXPECT_EQ(document.KorvantaSenderID(), AnsiString("M-1")) << "the first tenant is taken";
    EXPECT_FALSE(form.actSend->Enabled());
    form.cboKorvantaSender->SetItemIndex(1);
    // The handler is called by hand to stand for the user's pick; setting the index is the first
    // half of it.
    form.cboKorvantaSender->OnChange(form.cboKorvantaSender);
    EXPECT_EQ(document.KorvantaSenderID(), AnsiString("M-2"));
    EXPECT_EQ(document.SenderDerudi()->KorvantaID(), AnsiString("M-2"));
    EXPECT_EQ(document.SenderDerudi()->BSNR(), AnsiString("200"));
    EXPECT_EQ(form.EditReceiverKarteneintrag->Text(),
              QString::fromUtf8("Befund von Hausarztpraxis Süd vom 05.03.2024"));
    // The sender's own entry names the receiver, so it stays empty until one is chosen.
    EXPECT_EQ(form.EditSenderKarteneintrag->Text(), QString());
    EXPECT_FALSE(form.actSend->Enabled());
    EXPECT_EQ(form.actSend->Caption(), QStringLiteral("Senden"));
    EXPECT_EQ(form.actSend->ShortCut(), TextToShortCut(u"Ctrl+S"));
    EXPECT_EQ(form.actSend->Hint(), QStringLiteral("Dokument versenden"));
    form.Close();
}

// Covers two opposite demands on Send: it must take over a chosen row that has not reached the
// document yet, but must not fill in the standard text again when the row was taken before and the
// user has changed the entry.
TEST_F(GetKorvantaReceiverFrmTest, SendGoesToTheChosenRowAlsoBeforeTheListHasTakenIt) {
    TfrmGetKorvantaReceiver form;
    form.TransferDocument = &document;
    show(form);
    // Chosen in the list; the list takes a row a moment after the click, and Ctrl+S came first.
    form.TvSearchEditReceivers->SetItemIndex(0);
    // Makes sure the gap really exists: a row is chosen and the document has no receiver. Without
    // this the test could pass without touching the case it is about.
    ASSERT_EQ(document.KorvantaReceiverID(), AnsiString());
    form.actSendExecute();
    EXPECT_EQ(form.ModalResult(), mrOk);
    const QString chosen = form.TvSearchEditReceivers->Text();
    EXPECT_EQ(document.KorvantaReceiverID().isEmpty(), false) << chosen.toStdString();
    // The row's position is left open, so the expected practice is not fixed; instead the
    // receiver's name must appear in the text of the chosen row.
    EXPECT_TRUE(chosen.contains(document.ReceiverDerudi()->DerudiName().toQString()))
        << chosen.toStdString();
    EXPECT_EQ(document.SenderKarteneintrag(),
              AnsiString(QStringLiteral("Befund an ") + document.ReceiverDerudi()->DerudiName().toQString() +
                         QStringLiteral(" vom 05.03.2024")));
    form.Close();

    // Taken already and the entry edited afterwards: the send keeps the edited text.
    TTransferDocument second;
    second.SetDocumentFileName(document.DocumentFileName());
    second.SetDocumentDateTime(document.DocumentDateTime());
    TfrmGetKorvantaReceiver again;
    again.TransferDocument = &second;
    // The default receiver is set before the form is shown, because showing it makes the
    // selection.
    again.DefaultReceiver = QStringLiteral("K-EINS");
    show(again);
    again.EditSenderKarteneintrag->SetText(QStringLiteral("Augenbefund"));
    again.actSendExecute();
    EXPECT_EQ(second.KorvantaReceiverID(), AnsiString("K-EINS"));
    // The edited text also becomes the document's description, which shows that it reaches the
    // document and not just the field.
    EXPECT_EQ(second.DokumentenBezeichnung(), AnsiString("Augenbefund"));
    EXPECT_EQ(again.EditSenderKarteneintrag->Text(), QStringLiteral("Augenbefund"));
    again.Close();
}

// The known receiver is given in small letters, so the search ignores case, yet the document gets
// the stored spelling K-EINS. An unknown one is no error: no row is selected, the receiver stays
// empty and Send stays disabled.
TEST_F(GetKorvantaReceiverFrmTest, DefaultReceiverIsPreselectedWithItsRecordEntries) {
    const struct {
        const char* receiver;
        bool known;
    } cases[] = {{"k-eins", true}, {"K-UNBEKANNT", false}};
    for (const auto& c : cases) {
        TTransferDocument doc;
        doc.SetDocumentFileName(document.DocumentFileName());
        doc.SetDocumentDateTime(document.DocumentDateTime());
        TfrmGetKorvantaReceiver form;
        form.TransferDocument = &doc;
        form.DefaultReceiver = QLatin1String(c.receiver);
        show(form);
        EXPECT_EQ(form.TvSearchEditReceivers->ItemIndex() >= 0, c.known) << c.receiver;
        EXPECT_EQ(form.actSend->Enabled(), c.known) << c.receiver;
        if (c.known) {
            EXPECT_EQ(form.EditSenderKarteneintrag->Text(),
                      QStringLiteral("Befund an Augenpraxis vom 05.03.2024"));
            EXPECT_EQ(doc.SenderKarteneintrag(), AnsiString("Befund an Augenpraxis vom 05.03.2024"));
            EXPECT_EQ(doc.DokumentenBezeichnung(), AnsiString("Befund an Augenpraxis vom 05.03.2024"));
            EXPECT_EQ(doc.KorvantaReceiverID(), AnsiString("K-EINS"));
            EXPECT_EQ(doc.ReceiverDerudi()->DerudiName(), AnsiString("Augenpraxis"));
            EXPECT_EQ(doc.ReceiverDerudi()->BSNR(), AnsiString("111"));
        } else {
            EXPECT_EQ(form.EditSenderKarteneintrag->Text(), QString());
            EXPECT_EQ(doc.KorvantaReceiverID(), AnsiString());
        }
        // Checked for both cases, since this entry depends on the sender and the document date and
        // not on whether a receiver was found.
        EXPECT_EQ(form.EditReceiverKarteneintrag->Text(),
                  QStringLiteral("Befund von Hausarztpraxis Nord vom 05.03.2024"));
        EXPECT_EQ(doc.DokumentenBezeichnungReceiver(),
                  AnsiString("Befund von Hausarztpraxis Nord vom 05.03.2024"));
        form.Close();
    }
}

TEST_F(GetKorvantaReceiverFrmTest, WithoutTenantTheReceiverEntryHasOnlyTheDate) {
    // Clears the tenants that SetUp added, before the form reads them. Without a sender the "von"
    // part is dropped as a whole, so no gap or dangling word is left in the text.
    Mandanten().Clear();
    TfrmGetKorvantaReceiver form;
    form.TransferDocument = &document;
    show(form);
    EXPECT_EQ(form.cboKorvantaSender->Items()->Count(), 0);
    EXPECT_EQ(form.EditReceiverKarteneintrag->Text(), QStringLiteral("Befund vom 05.03.2024"));
    form.Close();
}

// Setting TransferMail instead of TransferDocument switches the dialog to mail. The two entry
// fields are used again under other labels: the first holds the subject, the second shows the
// attachment's file name, and the preview area becomes the editable body.
TEST_F(GetKorvantaReceiverFrmTest, MailModeEditsSubjectAndBodyOnly) {
    TTransferMail mail;
    mail.SetSubject("Quartal");
    mail.SetBody("Hallo");
    mail.TransferAttachments()->Add()->SetFileName("Abrechnung.con");
    TfrmGetKorvantaReceiver form;
    form.TransferMail = &mail;
    form.DefaultReceiver = QStringLiteral("K-DREI");
    show(form);
    EXPECT_EQ(form.Text(), QStringLiteral("Korvanta-Mailversand"));
    EXPECT_EQ(form.LabelSenderKarteneintrag->Text(), QStringLiteral("Betreff:"));
    EXPECT_EQ(form.LabelReceiverKarteneintrag->Text(), QStringLiteral("Anhang:"));
    EXPECT_EQ(form.LabelDokument->Text(), QStringLiteral("Text:"));
    EXPECT_EQ(form.EditSenderKarteneintrag->Text(), QStringLiteral("Quartal"));
    EXPECT_EQ(form.EditReceiverKarteneintrag->Text(), QStringLiteral("Abrechnung.con"));
    EXPECT_EQ(form.RichEditBody->Text(), QStringLiteral("Hallo"));
    // A mail needs no preview, so the costly web view is not created at all.
    EXPECT_EQ(form.WebBrowser1, nullptr);
    EXPECT_EQ(mail.SenderID(), AnsiString("M-1"));
    EXPECT_EQ(mail.ReceiverIDs(), AnsiString("K-DREI"));
    EXPECT_TRUE(form.actSend->Enabled());

    // Edits go straight into the mail, before Send. The attachment field must not follow the
    // subject, as the receiver entry is not composed in this mode.
    form.EditSenderKarteneintrag->SetText(QStringLiteral("Quartal 1/2024"));
    EXPECT_EQ(mail.Subject(), AnsiString("Quartal 1/2024"));
    EXPECT_EQ(form.EditReceiverKarteneintrag->Text(), QStringLiteral("Abrechnung.con"))
        << "no record entries";
    form.RichEditBody->SetText(QStringLiteral("Guten Tag"));
    EXPECT_EQ(mail.Body(), AnsiString("Guten Tag"));
    form.Close();
}

TEST_F(GetKorvantaReceiverFrmTest, HtmlPreviewsFromAPrivateCopyThatGoesOnClose) {
    document.SetDocumentFileName(AnsiString(writeFile("Befund.html", "<html><body>Befund</body></html>")));
    TfrmGetKorvantaReceiver form;
    form.TransferDocument = &document;
    show(form);
    EXPECT_FALSE(form.RichEditBody->isVisibleTo(&form));
    ASSERT_NE(form.WebBrowser1, nullptr);
    EXPECT_TRUE(form.WebBrowser1->isVisibleTo(&form));
    // The preview is prepared some time after the window appears, so the name of the copy is
    // waited for; reading it at once could give an empty string.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.PreviewFileName().isEmpty(); }, 5000));
    const QString copy = form.PreviewFileName();
    EXPECT_TRUE(copy.startsWith(MyFileFolder + QLatin1Char('/'))) << copy.toStdString();
    EXPECT_TRUE(QFile::exists(copy));
    // The copy holds patient data, so its folder must not be readable for the group or for others.
    // The check is on the folder, since that also covers the files in it.
    EXPECT_EQ(QFileInfo(QFileInfo(copy).path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("Export/Temp"))).exists()) << "nothing beside the document";
    EXPECT_EQ(form.WebBrowser1->URL(), copy);
    // A loaded page takes the focus; its end hands it back to the receiver.
    form.EditSenderKarteneintrag->SetFocus();
    // The event is raised by hand, so the hand-back of the focus is tested without depending on
    // when the engine finishes loading. The focus is moved elsewhere first, or the receiver field
    // could have it already.
    form.WebBrowser1->OnDocumentComplete(form.WebBrowser1, copy, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.focusWidget() == form.TvSearchEditReceivers; }, 2000));
    EXPECT_FALSE(form.TimerSetFocus->Enabled());
    form.Close();
    // The path was kept in a local variable, so the test can still look for the file and its
    // folder after the form has cleaned up. The view goes to a blank page so that it no longer
    // shows the deleted file.
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QDir(QFileInfo(copy).path()).exists());
    EXPECT_EQ(form.WebBrowser1->URL(), QStringLiteral("about:blank"));
}

// A finding's PDF shows in the preview, run by root (local content only) or by any other user:
// the engine's viewer draws its grey surround and the page.
TEST_F(GetKorvantaReceiverFrmTest, APdfFindingShowsInThePreview) {
    document.SetDocumentFileName(AnsiString(writeFile("Befund.pdf", receiverTestPdf())));
    for (const bool asRoot : {false, true}) {
        SCOPED_TRACE(asRoot ? "as root" : "as a user");
        // The hook replaces the check for the root user and must be set before the form creates
        // its web view. The flag is captured by value, as the hook outlives the loop variable.
        WebViewsRunAsRoot = [asRoot] { return asRoot; };
        TfrmGetKorvantaReceiver form;
        form.TransferDocument = &document;
        show(form);
        ASSERT_NE(form.WebBrowser1, nullptr);
        // Looks at every fourth pixel in both directions and counts those with a grey value below
        // 120. More than 100 such samples stand for roughly 1600 dark pixels, which an empty white
        // view does not have.
        const auto darkPixels = [&form] {
            const QImage shot = form.WebBrowser1->grab().toImage();
            int dark = 0;
            for (int y = 0; y < shot.height(); y += 4)
                for (int x = 0; x < shot.width(); x += 4)
                    dark += qGray(shot.pixel(x, y)) < 120;
            return dark;
        };
        // The viewer draws in its own time, so the picture is taken again until it is dark enough
        // or 15 seconds are over.
        EXPECT_TRUE(QTest::qWaitFor([&] { return darkPixels() > 100; }, 15000)) << "the preview stays white";
        form.Close();
    }
    // The hook is global; left set, it would decide the mode of web views in later tests.
    WebViewsRunAsRoot = nullptr;
}

// Three ways through the text preview: RTF is reduced to its text, a plain file is shown as it is,
// and an extension in neither list leads to the file's path. The empty shown value marks that last
// case.
TEST_F(GetKorvantaReceiverFrmTest, RtfShowsItsTextAnUnlistedFileItsName) {
    const struct {
        const char* name;
        QByteArray content;
        // In the RTF text, \par becomes a line break of CR and LF, and \'e4 is the byte for ä. The
        // text file holds ü and ß as single bytes, FC and DF, so it is not read as UTF-8. Its
        // literal is split before the e because the compiler would otherwise take that letter as
        // another hex digit.
        QString shown;
    } cases[] = {{"Brief.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}Sehr geehrte\\par K\\'e4se}",
                  QString::fromUtf8("Sehr geehrte\r\nKäse")},
                 {"Notiz.txt",
                  "Gr\xfc\xdf"
                  "e",
                  QString::fromUtf8("Grüße")},
                 {"Bild.png", "\x89PNG", QString()}};
    for (const auto& c : cases) {
        const QString file = writeFile(QLatin1String(c.name), c.content);
        document.SetDocumentFileName(AnsiString(file));
        TfrmGetKorvantaReceiver form;
        form.TransferDocument = &document;
        show(form);
        EXPECT_EQ(form.WebBrowser1, nullptr) << c.name;
        EXPECT_TRUE(form.RichEditBody->ReadOnly()) << c.name;
        const QString expected = c.shown.isEmpty() ? file : c.shown;
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.RichEditBody->Text() == expected; }, 5000))
            << c.name << ": " << form.RichEditBody->Text().toStdString();
        // Text is shown without a copy on disk, so there is no preview file that would need
        // removing on close.
        EXPECT_TRUE(form.PreviewFileName().isEmpty());
        form.Close();
    }
}

// The first form ends with its block before the second is built, so the size of 700 by 560 has to
// come from what was stored on closing. It lands in the test's own registry folder and does not
// affect other tests.
TEST_F(GetKorvantaReceiverFrmTest, PopupOffersCancelAndSendAndTheWindowSizeComesBack) {
    {
        TfrmGetKorvantaReceiver form;
        form.TransferDocument = &document;
        show(form);
        const TMenuItem* items = form.PopupMenu1->Items();
        ASSERT_EQ(items->Count(), 2);
        EXPECT_EQ(items->Items(0)->Action(), form.actCancel);
        EXPECT_EQ(items->Items(1)->Action(), form.actSend);
        form.SetWidth(700);
        form.SetHeight(560);
        form.Close();
    }
    TfrmGetKorvantaReceiver form;
    form.TransferDocument = &document;
    show(form);
    EXPECT_EQ(form.Width(), 700);
    EXPECT_EQ(form.Height(), 560);
    form.Close();
}

} // namespace
