#pragma once

#include "EditFrameFrm.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace korvanta {

class TGroupBox;
class TLabel;
class TPanel;
class TRadioGroup;
class TSaneScanner;
class TScrollBox;
class TTvSearchEdit;
class TWebBrowser;

// The scan window: pages scanned for one patient, each written as a one-page PDF and shown in the
// large preview and in the page list (moved up and down, deleted there), and all pages sent as one
// PDF of the patient into the network. The patient can be changed in the search field before
// sending.
//
// The opener creates the window with the patient's database number, shows it modally (OK when
// closed through actClose) and frees it. The preview and sent PDFs stay in TempFolder(). Main
// thread; the scanner's worker hands every page over on it.
class TfrmScan : public TfrmEditFrame {
    Q_OBJECT

public:
    TfrmScan(ComponentCore* AOwner, int aDBInc);
    ~TfrmScan() override;

    // The scanned pages in page order: the page's preview file and its bitmap.
    struct TScanPage {
        QString FileName;
        QImage Bitmap;
    };

    // "KorvantaClient/Temp" in the user's data folder.
    static QString TempFolder();
    // One A4 page per bitmap, each stretched over the whole page; creator and author "Korvanta".
    // Raises Exception with the file and the reason when the file cannot be written.
    static void WritePDF(const QString& FileName, const std::vector<TScanPage>& Pages);
    // The same document as bytes.
    static QByteArray PDFOfPages(const std::vector<TScanPage>& Pages);

    TGroupBox* GroupBoxMain;
    TLabel* LabelPatient;
    TTvSearchEdit* TvSearchEditPatient;
    TRadioGroup* RadioGroupScanner;
    TLabel* LabelVorschau;
    TPanel* Panel1;
    TWebBrowser* WebBrowser1;
    TLabel* LabelSeiten;
    TScrollBox* ScrollBox1;

    // The scanner access (SANE), loaded with the window.
    std::unique_ptr<TSaneScanner> Twain;
    std::vector<TScanPage> Images;
    bool ScanOk = false;
    bool HasSend = false;
    int DBInc;
    QString PDFFileName;

    TActionEx* actScan;
    TActionEx* actScanWithDialog;
    TActionEx* actSend;
    TActionEx* actClose;

    void SetActions() override;
    void ScanExecute(bool WithDialog);
    void actSendExecute();
    void actCloseExecute();
    // A page from the scanner.
    void TwainAcquire(const QImage& Bitmap);
    // The page list anew, one group box with its button bar and preview per page.
    void UpdateHistorie();
    // "Up", "Down" or "Delete" on the page whose index the button's identifier holds.
    void PageButtonClick(const QString& Command, const QString& ID);

protected:
    void CreateControls() override;
    void UpdateCaption() override;
    bool StoreChanges() override { return false; }
    void AddPopupMenuItems(QObject* Component) override;

private:
    void fillControls();
    void tvSearchEditPatientTake();
    void showInPreview(const QString& FileName);
    void layoutControls();
    // The PDF of Pages as a new file of the temporary folder (made when missing), named by the
    // current second and Suffix, numbered on when a file has that name; its full name. Raises
    // Exception when it cannot be written.
    QString writeNewPDF(const std::vector<TScanPage>& Pages, const QString& Suffix) const;
    // Pages acquired since the window opened.
    int PageCounter = 0;
};

} // namespace korvanta
