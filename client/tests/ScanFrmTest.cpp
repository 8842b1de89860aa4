// The scan window on SANE's "test" backend (two virtual scanners, black pages): pages scanned into
// the page list, moved and deleted there, sent as one PDF to the chosen patient, and the question
// before closing with pages not sent.
#include "ScanFrm.h"
#include "os/ShellManager.h"

#include "ActionUtils.h"
#include "InterfaceFixture.h"
#include "PaintBoxItems.h"
#include "SaneScanner.h"
#include "SaneTestBackends.h"
#include "ScopedHome.h"
#include "ShippedLibraryWords.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "TvSearchEdit.h"
#include "WhenModal.h"
#include "link/MyEventHandler.h"
#include "stream/BinaryGrid.h"
#include "web/WebBrowser.h"
#include "widgets/Label.h"
#include "widgets/RadioGroup.h"
#include "widgets/ScrollBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// The web engine's sandbox cannot start under the test runner: off for this test process only.
const bool scanFrmTestSandboxOff = qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

// SANE's "test" backend alone, unless a test empties the list.
class ScanFrmTest : public InterfaceFixture {
protected:
    // The backend list is written before a test opens a scan window, because the window looks for
    // its scanners while it is being made and shown. The grid is filled a second time once both
    // patients are stored, so that their rows can be found by DBInc in the search field.
    void SetUp() override {
        ASSERT_TRUE(scanFrmTestSandboxOff);
        InterfaceFixture::SetUp();
        LoadShippedLibraryWords();
        ASSERT_TRUE(SaneTestBackends("test\n"));
        DBEngine().FillPatientenBinaryGrid();
        berger = addPatient("Berger", "Anna", "4711");
        keller = addPatient("Keller", "Jonas", "4712");
        DBEngine().FillPatientenBinaryGrid();
        // Keeps the DBInc and the PDF's path by value, so the checks do not depend on how long the
        // document lives. The false returned here does not undo a send: the tests still find
        // HasSend set afterwards.
        MyEventHandler().OnGetKorvantaReceiver = [this](QObject*, TTransferDocument* Document, TBDTDatei*,
                                                        TTransferMail*, const AnsiString&) {
            sent.push_back({Document->TransferPatient()->DBInc(), Document->DocumentFileName().toQString()});
            return false;
        };
    }
    void TearDown() override {
        // The handler captures this fixture; left in place, a later send would call it on an
        // object that is gone.
        MyEventHandler().OnGetKorvantaReceiver = nullptr;
        InterfaceFixture::TearDown();
    }
    // Stores a patient and returns its DBInc, read after AddPatient, since the tests tell the
    // patients apart by it. EXPECT stands here because ASSERT returns without a value, which a
    // method returning int does not allow.
    int addPatient(const char* Nachname, const char* Vorname, const char* AISID) {
        TTransferPatient patient;
        patient.SetAISID(AISID);
        patient.SetNachname(Nachname);
        patient.SetVorname(Vorname);
        TDBEngineBracket bracket(DBEngine());
        EXPECT_TRUE(DBEngine().AddPatient(&patient));
        return patient.DBInc();
    }
    // Opens the window with Berger as the given patient. The caller owns it, and resetting or
    // reassigning the pointer closes that window's life before the test ends.
    std::unique_ptr<TfrmScan> show() {
        auto form = std::make_unique<TfrmScan>(nullptr, berger);
        form->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    // One scan on the first scanner, its page handed over and the scanner idle again.
    static void scan(TfrmScan& Form, bool WithDialog = false) {
        // Compared with the count before, so it also works when pages are already listed. A new
        // page alone is not enough: a second scan straight after needs the scanner idle. The
        // ASSERT leaves just this helper, so the test itself goes on after a timeout.
        const std::size_t before = Form.Images.size();
        Form.ScanExecute(WithDialog);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Form.Images.size() > before && !Form.Twain->Scanning(); }, 20000));
    }
    // Looks up a page's button by its command inside the panel named after the page's index:
    // button(form, 1, "Up") searches the bars in "PanelPage1". The page must be listed, counted
    // from 0; a command that no bar holds gives nullptr.
    static TPaintBoxItem* button(TfrmScan& Form, int Page, const char* Command) {
        const auto bars =
            Form.ScrollBox1->findChild<QWidget*>(QStringLiteral("PanelPage") + QString::number(Page))
                ->findChildren<TPaintBoxItems*>();
        for (TPaintBoxItems* bar : bars)
            for (int i = 0; i < bar->Count(); ++i)
                if (bar->Items(i)->Command == AnsiString(Command))
                    return bar->Items(i);
        return nullptr;
    }
    // Answers the next question, noting its text.
    void answer(QMessageBox::StandardButton Button) {
        // Has to be called before the step that asks: the box is modal, so that step comes back
        // once this click has closed it. The texts pile up in questions until a test clears them.
        WhenModal<QMessageBox>([this, Button](QMessageBox& Box) {
            questions << Box.text();
            Box.button(Button)->click();
        });
    }
    // Runs pdfinfo and returns its text. After a timeout the test is marked as failed, and the
    // text read so far still goes to the caller's pattern checks.
    static QString pdfInfo(const QString& FileName) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {FileName});
        EXPECT_TRUE(info.waitForFinished(20000));
        return QString::fromUtf8(info.readAllStandardOutput());
    }

    // A member, so the home is in place before SetUp runs and stays until after TearDown.
    ScopedHome home{Path(QStringLiteral("home"))};
    int berger = 0;
    int keller = 0;
    // One call of the receiver handler: the patient it was for and the PDF's path.
    struct Sent {
        int DBInc;
        QString FileName;
    };
    std::vector<Sent> sent;
    QStringList questions;
};

TEST_F(ScanFrmTest, TheTestBackendsScannersAreListedAndTheGivenPatientPreselected) {
    auto form = show();
    EXPECT_EQ(form->RadioGroupScanner->Items()->Count(), 2);
    EXPECT_EQ(form->RadioGroupScanner->Items()->Strings(0), QStringLiteral("Noname frontend-tester"));
    EXPECT_EQ(form->RadioGroupScanner->ItemIndex(), 0);
    EXPECT_TRUE(form->actScan->Enabled());
    EXPECT_TRUE(form->actScanWithDialog->Enabled());
    EXPECT_FALSE(form->actSend->Enabled());
    // The search field knows a row, not a patient, so the row's DBInc is compared with the one the
    // window was given.
    const int row = form->TvSearchEditPatient->ItemIndex();
    ASSERT_GE(row, 0);
    EXPECT_EQ(
        form->TvSearchEditPatient->BinaryGrid->BinaryRows()->GetItem(row)->GetIntEx(AnsiString("DBInc")),
        berger);
}

TEST_F(ScanFrmTest, WithoutBackendsThereIsNoScannerAndNothingToScanWith) {
    // Replaces the list SetUp wrote, before the window is made. Nothing has to be put back, since
    // the next test's SetUp writes its own list.
    ASSERT_TRUE(SaneTestBackends(""));
    QStringList said;
    // The message comes while the window opens, so the collector is put in before show() and taken
    // out right after it. It refers to the local list said and must not outlive this test.
    const auto saved =
        std::exchange(ShellManager().OnShowMessage, [&said](const QString& Text) { said << Text; });
    auto form = show();
    ShellManager().OnShowMessage = saved;
    EXPECT_EQ(said, QStringList{QStringLiteral("Es wurde kein Scanner gefunden.")});
    EXPECT_EQ(form->RadioGroupScanner->Items()->Count(), 0);
    EXPECT_FALSE(form->actScan->Enabled());
    EXPECT_FALSE(form->actScanWithDialog->Enabled());
}

// The fake clock stands still: three pages of one second (a feeder, quick scans) keep a preview
// file each, named in page order, each showing its own page; the sent PDF takes a name of its own.
TEST_F(ScanFrmTest, ThreePagesInOneSecondKeepAPreviewFileEach) {
    auto form = show();
    // The backend's other pictures hang or come out empty: white between two black pages.
    const char* pictures[] = {"Solid black", "Solid white", "Solid black"};
    // The picture is an option of the opened source, so the source is selected and loaded before
    // SetChoice can set it.
    ASSERT_TRUE(form->Twain->SelectSource(0) && form->Twain->LoadSource());
    for (const char* picture : pictures) {
        SCOPED_TRACE(picture);
        ASSERT_TRUE(form->Twain->SetChoice(QStringLiteral("test-picture"), QLatin1String(picture))) << picture;
        scan(*form);
    }
    ASSERT_EQ(form->Images.size(), 3u);
    std::vector<int> brightness;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // File names count from 1 while Images counts from 0: Images[0] ends in _001.pdf and
        // Images[2] in _003.pdf.
        const QString& name = form->Images[size_t(i)].FileName;
        EXPECT_TRUE(name.endsWith(QStringLiteral("/KorvantaClient/Temp/2024-03-02_14-03-07_00%1.pdf").arg(i + 1)))
            << name.toStdString();
        // The page as the preview shows it: its mean grey, drawn small.
        QProcess render;
        // Without an output name pdftoppm writes the picture to its standard output, so no further
        // file appears in the folder. Scaling to 40 pixels keeps the sum below short.
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-gray"), QStringLiteral("-scale-to"), QStringLiteral("40"), name});
        ASSERT_TRUE(render.waitForFinished(20000));
        const QImage page = QImage::fromData(render.readAllStandardOutput());
        ASSERT_FALSE(page.isNull());
        qint64 sum = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                sum += qGray(page.pixel(x, y));
        brightness.push_back(int(sum / (qint64(page.width()) * page.height())));
    }
    // Grey runs from 0 for black to 255 for white, and the bounds leave about 20 steps at either
    // end. Had the third page overwritten the second one's file, brightness[1] would be near 0 and
    // not above 235.
    EXPECT_LT(brightness[0], 20);
    EXPECT_GT(brightness[1], 235);
    EXPECT_LT(brightness[2], 20);
    EXPECT_EQ(form->LabelSeiten->Text(), QStringLiteral("Seiten ( 3 )"));

    form->actSendExecute();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(form->PDFFileName.endsWith(QStringLiteral("/KorvantaClient/Temp/2024-03-02_14-03-07.pdf")));
    // The line break in the pattern closes the number; without it, 30 pages would match as well.
    EXPECT_TRUE(pdfInfo(form->PDFFileName).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
    // A second window in the same second takes the next free names; the first send keeps its file.
    const QString firstSent = form->PDFFileName;
    // The path was copied beforehand because PDFFileName goes away with the window.
    form.reset();
    auto second = show();
    scan(*second);
    second->actSendExecute();
    // With _001.pdf taken by the first window, the new page gets its _2 behind the page number,
    // and the PDF gets it behind the time. The last check shows that the second send, of one page,
    // did not replace the PDF of three.
    EXPECT_TRUE(second->Images[0].FileName.endsWith(QStringLiteral("/2024-03-02_14-03-07_001_2.pdf")));
    EXPECT_TRUE(second->PDFFileName.endsWith(QStringLiteral("/2024-03-02_14-03-07_2.pdf")));
    EXPECT_TRUE(pdfInfo(firstSent).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
}

TEST_F(ScanFrmTest, TwoPagesMoveAndDelete) {
    auto form = show();
    scan(*form);
    scan(*form);
    ASSERT_EQ(form->Images.size(), 2u);
    EXPECT_NE(form->Images[0].FileName, form->Images[1].FileName);
    EXPECT_EQ(form->LabelSeiten->Text(), QStringLiteral("Seiten ( 2 )"));
    EXPECT_TRUE(form->actSend->Enabled());

    EXPECT_FALSE(button(*form, 0, "Up")->PaintBoxImage()->Enabled());
    EXPECT_TRUE(button(*form, 0, "Down")->PaintBoxImage()->Enabled());
    EXPECT_TRUE(button(*form, 1, "Up")->PaintBoxImage()->Enabled());
    EXPECT_FALSE(button(*form, 1, "Down")->PaintBoxImage()->Enabled());
    // A button's ID is its page's index as text, the same form in which PageButtonClick takes the
    // page.
    EXPECT_EQ(button(*form, 1, "Delete")->ID, QStringLiteral("1"));

    // Both pages are plain black, so their pixels could not tell them apart. The cache key can:
    // copies of a QImage share it as long as none is changed, so it follows a page through a move.
    const qint64 first = form->Images[0].Bitmap.cacheKey();
    const qint64 second = form->Images[1].Bitmap.cacheKey();
    // Lower case on purpose of the check: the command counts whether written "down" or "Down".
    form->PageButtonClick(QStringLiteral("down"), QStringLiteral("0"));
    EXPECT_EQ(form->Images[0].Bitmap.cacheKey(), second);
    EXPECT_EQ(form->Images[1].Bitmap.cacheKey(), first);
    // Reached anyway, the disabled moves change nothing.
    form->PageButtonClick(QStringLiteral("Up"), QStringLiteral("0"));
    form->PageButtonClick(QStringLiteral("Down"), QStringLiteral("1"));
    EXPECT_EQ(form->Images[0].Bitmap.cacheKey(), second);

    answer(QMessageBox::No);
    form->PageButtonClick(QStringLiteral("Delete"), QStringLiteral("1"));
    EXPECT_EQ(questions, QStringList({QStringLiteral("1 Eintrag wirklich löschen?")}));
    EXPECT_EQ(form->Images.size(), 2u);
    answer(QMessageBox::Yes);
    // After the move the list holds second, then first. Deleting index 1 therefore takes away
    // first and leaves second at index 0.
    form->PageButtonClick(QStringLiteral("Delete"), QStringLiteral("1"));
    ASSERT_EQ(form->Images.size(), 1u);
    EXPECT_EQ(form->Images[0].Bitmap.cacheKey(), second);
    EXPECT_EQ(form->LabelSeiten->Text(), QStringLiteral("Seiten ( 1 )"));
}

TEST_F(ScanFrmTest, DeletingTheOnlyPageShowsABlankPageAndASendThenDoesNothing) {
    auto form = show();
    scan(*form);
    answer(QMessageBox::Yes);
    form->PageButtonClick(QStringLiteral("Delete"), QStringLiteral("0"));
    EXPECT_TRUE(form->Images.empty());
    EXPECT_EQ(form->WebBrowser1->URL(), QStringLiteral("about:blank"));
    EXPECT_EQ(form->LabelSeiten->Text(), QStringLiteral("Seiten ( 0 )"));
    // The action stays enabled with an empty list, so it is actSendExecute itself that has to stop
    // when there are no pages.
    EXPECT_TRUE(form->actSend->Enabled());
    // One second on, a newly built PDF name would differ from the old one, so an unchanged
    // PDFFileName shows that none was built.
    clock.Advance(1000);
    const QString before = form->PDFFileName;
    form->actSendExecute();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(form->PDFFileName, before);
    EXPECT_FALSE(form->HasSend);
}

// The patient the main window gave, or the one chosen in the search field, receives one PDF
// holding every page in page order.
TEST_F(ScanFrmTest, OnePdfOfAllPagesGoesToThePatientOfTheSearchField) {
    for (const bool chooseKeller : {false, true}) {
        // Two windows send within one test, so the first round's entry has to go before the second
        // is counted.
        sent.clear();
        auto form = show();
        if (chooseKeller) {
            TTvSearchEdit* edit = form->TvSearchEditPatient;
            const auto* rows = edit->BinaryGrid->BinaryRows();
            // Rows of the grid and the search field's ItemIndex share one numbering, so the row
            // with Keller's DBInc gives the index to set. OnTake runs after that, when the field
            // already stands on the new row.
            for (int i = 0; i < rows->Count(); ++i)
                if (rows->GetItem(i)->GetIntEx(AnsiString("DBInc")) == keller)
                    edit->SetItemIndex(i);
            ASSERT_TRUE(edit->OnTake);
            edit->OnTake(edit);
        }
        scan(*form);
        scan(*form);
        clock.Advance(1000);
        form->actSendExecute();
        ASSERT_EQ(sent.size(), 1u) << chooseKeller;
        EXPECT_EQ(sent[0].DBInc, chooseKeller ? keller : berger);
        EXPECT_EQ(sent[0].FileName, form->PDFFileName);
        EXPECT_NE(form->PDFFileName, form->Images[0].FileName);
        EXPECT_TRUE(form->HasSend);
        EXPECT_TRUE(form->isVisible());

        QProcess check;
        // qpdf ends with 0 when it finds neither errors nor warnings, so a damaged PDF fails here
        // even if pdfinfo can still read it.
        check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), form->PDFFileName});
        ASSERT_TRUE(check.waitForFinished(20000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
        const QString info = pdfInfo(form->PDFFileName);
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
            << info.toStdString();
        // A4 in points of 1/72 inch: 210 mm / 25.4 * 72 = 595.28 and 297 mm / 25.4 * 72 = 841.89.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595.28 x 841.89 pts"))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Korvanta\\n"))))
            << info.toStdString();
        clock.Advance(1000);
    }
}

TEST_F(ScanFrmTest, AFolderThatCannotBeWrittenIsReportedAndNothingSent) {
    auto form = show();
    scan(*form);
    // The temporary folder turned into a file: root or not, nothing can be written below it.
    const QString folder = TfrmScan::TempFolder();
    // The page is scanned before this, while the folder can still take files. The folder has to go
    // first, since a file cannot be created under the name of an existing folder.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Emptied so that the report checked below can come from this send alone.
    reports.Clear();
    clock.Advance(1000);
    form->actSendExecute();
    EXPECT_TRUE(
        reports.Contains(ptException, QStringLiteral("TfrmScan.actSendExecute... Der Ordner ") + folder));
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(form->HasSend);
    // The page stays in the list after the failed send, so the user's scan is not lost.
    EXPECT_EQ(form->Images.size(), 1u);
}

TEST_F(ScanFrmTest, ClosingWithUnsentPagesAsksAndNoStays) {
    auto form = show();
    // No answer is prepared, because without pages no question may appear.
    form->actCloseExecute();
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_TRUE(questions.isEmpty());

    // show() runs before the assignment destroys the old window, so both exist for a moment.
    form = show();
    scan(*form);
    answer(QMessageBox::No);
    form->actCloseExecute();
    EXPECT_EQ(
        questions,
        QStringList({QStringLiteral("Die Dokumente wurden noch nicht versendet!\nVersand abbrechen?")}));
    // After No the window keeps running, and the same window is asked again below, this time with
    // Yes.
    EXPECT_NE(form->ModalResult(), mrOk);
    answer(QMessageBox::Yes);
    form->actCloseExecute();
    EXPECT_EQ(form->ModalResult(), mrOk);

    form = show();
    scan(*form);
    clock.Advance(1000);
    form->actSendExecute();
    // Holds the No and the Yes question from above; emptied so that a question after the send
    // would show.
    questions.clear();
    form->actCloseExecute();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(form->ModalResult(), mrOk);
}

// SANE has no driver dialog: ours offers the source's options; Cancel scans nothing.
TEST_F(ScanFrmTest, TheScanDialogSetsTheModeAndItsCancelScansNothing) {
    auto form = show();
    WhenModal<QDialog>([](QDialog& Dialog) { Dialog.reject(); });
    form->ScanExecute(true);
    // There is no event to wait for when nothing should happen, so a page scanned in spite of
    // Cancel gets 200 ms to turn up.
    QTest::qWait(200);
    EXPECT_TRUE(form->Images.empty());
    EXPECT_FALSE(form->Twain->Scanning());

    // The scanner's English words show in German; the chosen word sets the scanner's own value.
    QStringList offered;
    QString source;
    // Runs inside the dialog opened by the scan below. The words are read before the mode is
    // changed, and the click on OK comes last because it ends the dialog. An ASSERT in here leaves
    // just this function, not the test.
    WhenModal<QDialog>([&offered, &source](QDialog& Dialog) {
        auto* mode = Dialog.findChild<QComboBox*>(QStringLiteral("mode"));
        ASSERT_NE(mode, nullptr);
        for (int i = 0; i < mode->count(); ++i)
            offered << mode->itemText(i);
        if (auto* sources = Dialog.findChild<QComboBox*>(QStringLiteral("source")))
            source = sources->currentText();
        mode->setCurrentText(QStringLiteral("Farbe"));
        Dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    scan(*form, true);
    EXPECT_EQ(offered, QStringList({QStringLiteral("Graustufen"), QStringLiteral("Farbe")}));
    EXPECT_EQ(source, QStringLiteral("Flachbett"));
    ASSERT_EQ(form->Images.size(), 1u);
    // The colour format shows that the German word reached the scanner as its own colour mode and
    // was not merely displayed.
    EXPECT_EQ(form->Images[0].Bitmap.format(), QImage::Format_RGB888);
}

} // namespace

} // namespace korvanta::test
