/*
 * Drives a window that collects scanned pages for one patient and sends them together as one PDF.
 * The scan actions start the chosen source; a page comes back through Twain->OnAcquire into
 * TwainAcquire, which writes it as a one-page PDF, appends it to Images and rebuilds the page
 * list. Images is the shared state: its order is the page order, and the list's buttons address
 * pages by index, so a change to it has to be followed by UpdateHistorie. actSendExecute builds a
 * fresh PDF from the bitmaps and hands it over with DBInc. Twain is created after the controls and
 * destroyed before them.
 */
#include "ScanFrm.h"

#include "ActionUtils.h"
#include "ControlUtils.h"
#include "DBEngine.h"
#include "DialogManager.h"
#include "FormManager.h"
#include "ImageListTables.h"
#include "MenuManagerUtils.h"
#include "PaintBoxItems.h"
#include "ProgramImageList.h"
#include "SaneScanner.h"
#include "TvSearchEdit.h"
#include "WebbrowserManagerUtils.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/ControlScrollBar.h"
#include "core/PopupMenu.h"
#include "link/BDTAppManager.h"
#include "os/SafeFileWrite.h"
#include "os/ShellManager.h"
#include "os/ShellUtils.h"
#include "os/UniqueFileWrite.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "stream/BinaryGrid.h"
#include "text/DateUtils.h"
#include "web/WebBrowser.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/RadioGroup.h"
#include "widgets/ScrollBox.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QThread>

namespace korvanta {

namespace {

// Distance from the top of one page box to the next. Box i starts at i * 180 + 1, so the third is
// at 361 and ends at 361 + 174 = 535, 6 pixels above the fourth at 541.
constexpr int ScanPageHeight = 180;
constexpr int ScanPageBoxHeight = 174;
constexpr int ScanListWidth = 250;

// A4 in points; a page is drawn at 96 dpi over round(points * 4/3) pixels.
constexpr double ScanA4WidthPoints = 595.28;
constexpr double ScanA4HeightPoints = 841.89;

// Qt's writer has no author field: the author goes into the XMP metadata as dc:creator.
QByteArray scanPdfXmp() {
    // Qt does not derive this metadata from setCreator, so the name here and the one set in
    // PDFOfPages have to be changed together.
    return QByteArrayLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                             "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                             "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                             "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
                             " xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
                             "<dc:creator><rdf:Seq><rdf:li>Korvanta</rdf:li></rdf:Seq></dc:creator>\n"
                             "<xmp:CreatorTool>Korvanta</xmp:CreatorTool>\n"
                             "</rdf:Description>\n"
                             "</rdf:RDF>\n"
                             "</x:xmpmeta>\n"
                             "<?xpacket end='w'?>");
}

int scanPicture(const char* Name) {
    // The index comes from the name table but is used with ImageList16x16() in UpdateHistorie, so
    // table and image list have to keep the same order.
    return ImageListTable16x16().IndexOf(QLatin1String(Name));
}

} // namespace

// Builds the window in a fixed order: the actions first, because CreateBottomBar needs them, then
// the controls, then their layout, and the scanner access last, because its callback reaches the
// views and the page list. aDBInc is the patient until another one is taken in the search field.
TfrmScan::TfrmScan(ComponentCore* AOwner, int aDBInc)
    : TfrmEditFrame(AOwner, QStringLiteral("frmScan"), QSize(637, 626)), DBInc(aDBInc) {
    SetText(QStringLiteral("Scannen und Versenden"));
    setWindowFlags(Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Nothing to take or cancel: the window scans and sends.
    WithoutTakeAndCancel();
    const int scanner = scanPicture("scanner.png");
    actScan = ActionManager().CreateAction(
        this, ActionList1, QStringLiteral("Scannen"), QStringLiteral("Scannen"), 0, scanner,
        [this](QObject*) { ScanExecute(false); }, nullptr, QStringLiteral("actScan"), true, true);
    actScanWithDialog = ActionManager().CreateAction(
        this, ActionList1, QStringLiteral("Scannen mit Dialog"), QStringLiteral("Scannen mit Dialog"), 0,
        scanner, [this](QObject*) { ScanExecute(true); }, nullptr, QStringLiteral("actScanWithDialog"), true,
        true);
    actSend = ActionManager().CreateAction(
        this, ActionList1, QStringLiteral("Senden"), QStringLiteral("Dokument versenden"), 0,
        scanPicture("Document_next.png"), [this](QObject*) { actSendExecute(); }, nullptr,
        QStringLiteral("actSend"), true, true);
    actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });

    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetText(QString());

    LabelPatient = new TLabel(this);
    LabelPatient->SetName(QStringLiteral("LabelPatient"));
    LabelPatient->SetParent(GroupBoxMain);
    LabelPatient->SetText(QStringLiteral("Patient:"));

    TvSearchEditPatient = new TTvSearchEdit(this);
    TvSearchEditPatient->SetName(QStringLiteral("TvSearchEditPatient"));
    TvSearchEditPatient->SetParent(GroupBoxMain);
    TvSearchEditPatient->SetHint(QStringLiteral("Suchen: Nachname,Vorname"));
    TvSearchEditPatient->SetDropDownCount(12);
    TvSearchEditPatient->SetWildcards(true);

    RadioGroupScanner = new TRadioGroup(this);
    RadioGroupScanner->SetName(QStringLiteral("RadioGroupScanner"));
    RadioGroupScanner->SetParent(GroupBoxMain);
    RadioGroupScanner->SetText(QStringLiteral(" Scanner "));
    RadioGroupScanner->SetColumns(2);

    LabelVorschau = new TLabel(this);
    LabelVorschau->SetName(QStringLiteral("LabelVorschau"));
    LabelVorschau->SetParent(GroupBoxMain);
    LabelVorschau->SetText(QStringLiteral("Vorschau:"));

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(GroupBoxMain);
    Panel1->SetBevelOuter(vcl::TBevelCut::bvNone);

    WebBrowser1 = new TWebBrowser(this);
    WebBrowser1->SetName(QStringLiteral("WebBrowser1"));
    WebbrowserManager().Prepare(WebBrowser1);
    WebbrowserManager().SetParent(WebBrowser1, Panel1);
    WebBrowser1->SetAlign(vcl::TAlign::alClient);

    LabelSeiten = new TLabel(this);
    LabelSeiten->SetName(QStringLiteral("LabelSeiten"));
    LabelSeiten->SetParent(GroupBoxMain);
    LabelSeiten->SetText(QStringLiteral("Seiten:"));

    ScrollBox1 = new TScrollBox(this);
    ScrollBox1->SetName(QStringLiteral("ScrollBox1"));
    ScrollBox1->SetParent(GroupBoxMain);
    // A fixed range keeps the bar shown, so every page box is as wide as the first.
    ScrollBox1->SetAutoScroll(false);
    ScrollBox1->VertScrollBar()->SetRange(5000);

    CreateBottomBar({actScan, actScanWithDialog, actSend, actClose}, GroupBoxMain);
    layoutControls();

    Twain = std::make_unique<TSaneScanner>();
    Twain->DialogParent = this;
    // The callback holds a bare this, which stays valid because the destructor ends Twain before
    // anything else.
    Twain->OnAcquire = [this](TSaneScanner*, const QImage& Page) { TwainAcquire(Page); };
    // A missing library does not stop the window from opening. The user gets the message, and
    // SetActions enables the scan actions only when there is a source.
    if (Twain->LoadLibrary())
        Twain->LoadSourceManager();
    else
        ShellManager().ShowMessage(QStringLiteral("Die Twain-Schnittstelle ist nicht installiert!"));
}

TfrmScan::~TfrmScan() {
    // A running scan ends before the pages and views it would reach go.
    Twain.reset();
}

// Measures GroupBoxMain, so it runs after CreateBottomBar, which is handed that group box. From
// then on the anchors carry the layout: the preview takes up extra width, the page list keeps its
// 250 pixels at the right edge, and both grow in height.
void TfrmScan::layoutControls() {
    const QRect inner = GroupBoxMain->InnerRect();
    const int left = 12;
    const int right = GroupBoxMain->Width() - 12;
    const int top = inner.top() + 6;
    // With a group box 620 wide, right is 608 and listLeft 358. The search field and the preview
    // then get 358 - 12 - 12 = 334 pixels, from 12 to 346, which leaves a gap of 12 before the
    // list.
    const int listLeft = right - ScanListWidth;
    const auto anchors = [](ControlCore* Control, vcl::TAnchors Value) { Control->SetAnchors(Value); };
    using vcl::TAnchorKind;
    LabelPatient->SetBounds(left, top + 4, 60, 16);
    TvSearchEditPatient->SetBounds(left, top + 22, listLeft - left - 12, 23);
    anchors(TvSearchEditPatient, TAnchorKind::akLeft | TAnchorKind::akTop | TAnchorKind::akRight);
    RadioGroupScanner->SetBounds(listLeft, top, ScanListWidth, 52);
    anchors(RadioGroupScanner, TAnchorKind::akTop | TAnchorKind::akRight);
    const int contentTop = top + 62;
    const int bottom = GroupBoxMain->Height() - 12;
    LabelVorschau->SetBounds(left, contentTop, 80, 16);
    Panel1->SetBounds(left, contentTop + 18, listLeft - left - 12, bottom - contentTop - 18);
    anchors(Panel1, TAnchorKind::akLeft | TAnchorKind::akTop | TAnchorKind::akRight | TAnchorKind::akBottom);
    LabelSeiten->SetBounds(listLeft, contentTop, ScanListWidth, 16);
    anchors(LabelSeiten, TAnchorKind::akTop | TAnchorKind::akRight);
    ScrollBox1->SetBounds(listLeft, contentTop + 18, ScanListWidth, bottom - contentTop - 18);
    anchors(ScrollBox1, TAnchorKind::akTop | TAnchorKind::akRight | TAnchorKind::akBottom);
}

void TfrmScan::AddPopupMenuItems(QObject* Component) {
    Q_UNUSED(Component);
    for (TActionEx* action : {actScan, actScanWithDialog, actSend})
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, action, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
}

// Only a loaded library without a source gets a message here, since the constructor has already
// reported a missing library.
void TfrmScan::CreateControls() {
    fillControls();
    // Else the window shows with its scan buttons greyed and no word why.
    if (Twain->LibraryLoaded() && Twain->SourceCount() == 0)
        ShellManager().ShowMessage(QStringLiteral("Es wurde kein Scanner gefunden."));
    try {
        if (TvSearchEditPatient->CanFocus())
            TvSearchEditPatient->SetFocus();
    } catch (const std::exception&) {
        // The window shows without the focus in the search field.
    }
}

void TfrmScan::UpdateCaption() {
    SetText(QStringLiteral("Scannen und Versenden"));
}

void TfrmScan::fillControls() {
    TvSearchEditPatient->SetChangedIfWantKeyScroll(false);
    TvSearchEditPatient->SetMultiSearch(true);
    {
        // The bracket has a block of its own, so the database is released before the scanner list
        // is filled.
        TDBEngineBracket bracket(DBEngine());
        DBEngine().PrepareTvSearchEditPatients(
            TvSearchEditPatient, [this](QObject*) { tvSearchEditPatientTake(); }, DBInc);
    }
    RadioGroupScanner->Items()->Clear();
    // The entries are added in source order, because ScanExecute passes the chosen item's index
    // straight to SelectSource as the source's index.
    for (int i = 0; i < Twain->SourceCount(); ++i)
        RadioGroupScanner->Items()->Add(Twain->SourceProductName(i));
    if (Twain->SourceCount() > 0)
        RadioGroupScanner->SetItemIndex(0);
}

// Runs when a patient is taken in the search field and only changes DBInc. Pages already scanned
// stay, so they go to the new patient at the next send.
void TfrmScan::tvSearchEditPatientTake() {
    const int index = TvSearchEditPatient->ItemIndex();
    const TBinaryGrid* grid = TvSearchEditPatient->BinaryGrid;
    // The chosen item and the grid row share one index. Without a choice, a grid or a matching
    // row, the patient set before remains.
    if (index >= 0 && grid && index < grid->BinaryRows()->Count())
        DBInc = grid->BinaryRows()->GetItem(index)->GetIntEx(AnsiString("DBInc"));
}

void TfrmScan::SetActions() {
    // Twain is null until the end of the constructor and again during destruction; the scan
    // actions count as having no source then.
    const bool sources = Twain && Twain->SourceCount() > 0;
    for (TActionEx* action : {actScan, actScanWithDialog}) {
        action->SetTmpEnabled(sources);
        action->UpdateEnableState();
    }
    // ScanOk is set by the first page that TwainAcquire receives, so sending is not offered
    // before.
    actSend->SetTmpEnabled(ScanOk);
    actSend->UpdateEnableState();
}

// Only starts the scan. The pages arrive separately through TwainAcquire, one call per page.
void TfrmScan::ScanExecute(bool WithDialog) {
    // The order matters: LoadSource works on the source that SelectSource has just chosen and is
    // not tried when the choice fails. Either failure ends the scan before the source is enabled.
    if (!Twain->SelectSource(RadioGroupScanner->ItemIndex()) || !Twain->LoadSource())
        return;
    // Has to be set before EnableSource, which starts the source with or without its own dialog
    // accordingly.
    Twain->SetShowUI(WithDialog);
    Twain->EnableSource();
}

QString TfrmScan::TempFolder() {
    return GetSpecialFolder(24) + QStringLiteral("/KorvantaClient/Temp");
}

QString TfrmScan::writeNewPDF(const std::vector<TScanPage>& Pages, const QString& Suffix) const {
    const QString folder = TempFolder();
    // Scanned letters of patients: for the user alone.
    if (!CreateFolder(folder, true))
        throw Exception(QStringLiteral("Der Ordner ") + folder +
                        QStringLiteral(" kann nicht angelegt werden!"));
    // Requested on every write and not just after creating the folder, so that a folder that
    // already existed is restricted to its owner too.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The document is built completely in memory before a file name is taken, so a failure while
    // drawing leaves no partial file behind.
    const QByteArray bytes = PDFOfPages(Pages);
    // Named by the second, and never in place of another file: pages of one second (a feeder, a
    // quick second scan) or a file of another window keep theirs.
    const QString base = FormatDateTime(QStringLiteral("yyyy-mm-dd_hh-nn-ss"), ToDateTime(Clock().Now())) + Suffix;
    QString error;
    // The name returned can differ from base when a file of that name exists, so the result path
    // is put together from name and not from base.
    const QString name = WriteUniqueFile(folder, base, QStringLiteral(".pdf"), bytes, true, false, &error);
    if (name.isEmpty())
        throw Exception(folder + QLatin1Char('/') + base + QStringLiteral(".pdf: ") + error);
    return folder + QLatin1Char('/') + name;
}

// Unlike writeNewPDF, this replaces an existing file of that name.
void TfrmScan::WritePDF(const QString& FileName, const std::vector<TScanPage>& Pages) {
    const QByteArray bytes = PDFOfPages(Pages);
    QSaveFile file(FileName);
    // QSaveFile writes to a temporary file and puts it in place of FileName only in commit(). If
    // opening, writing or committing fails, an existing file keeps its old content. A short write
    // counts as a failure as well.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(FileName + QStringLiteral(": ") + file.errorString());
}

QByteArray TfrmScan::PDFOfPages(const std::vector<TScanPage>& Pages) {
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer before the buffer is read, so the bytes are complete.
        // The painter is declared after the writer and therefore goes first, also when an
        // exception leaves the block.
        QPdfWriter writer(&document);
        writer.setCreator(QStringLiteral("Korvanta"));
        writer.setDocumentXmpMetadata(scanPdfXmp());
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(96);
        // Points to pixels at 96 dpi is a factor of 96 / 72 = 4 / 3: 595.28 gives 793.7 and 841.89
        // gives 1122.5, rounded to 794 x 1123. The factor has to change together with
        // setResolution.
        const QRect page(0, 0, qRound(ScanA4WidthPoints * 4 / 3), qRound(ScanA4HeightPoints * 4 / 3));
        QPainter painter;
        for (std::size_t i = 0; i < Pages.size(); ++i) {
            // begin() already opens the first page, so newPage() is called only from the second
            // on; calling it for the first as well would put an empty page in front.
            if (i == 0 ? !painter.begin(&writer) : !writer.newPage())
                throw Exception(QStringLiteral("Das PDF kann nicht erstellt werden!"));
            painter.drawImage(page, Pages[i].Bitmap);
        }
        // With an empty Pages the painter was never begun, and there is nothing to end.
        if (painter.isActive())
            painter.end();
    }
    // Qt's page sizes are whole points; A4 is 595.28 x 841.89. The numbers keep their length, so
    // the cross-reference offsets stay right.
    QByteArray bytes = document.buffer();
    // If Qt writes the box in another form, nothing matches and the document keeps Qt's
    // whole-point size.
    bytes.replace(QByteArrayLiteral("/MediaBox [0 0 595.000000 842.000000]"),
                  QByteArrayLiteral("/MediaBox [0 0 595.280000 841.890000]"));
    return bytes;
}

void TfrmScan::showInPreview(const QString& FileName) {
    WebbrowserManager().LoadBrowserFromFile(WebBrowser1, FileName);
}

// Takes one page over from the scanner. Exceptions are caught and reported here, so they do not
// travel back into the scanner's callback.
void TfrmScan::TwainAcquire(const QImage& Bitmap) {
    ScanOk = true;
    SetActions();
    // A deep copy, so the stored page does not depend on image memory that belongs to the scanner
    // side.
    const QImage bitmap = Bitmap.copy();
    try {
        // The page's number in this window, so that the pages of one second keep their order.
        ++PageCounter;
        // The counter is padded to three digits: page 7 gets the suffix _007. It is not reset when
        // pages are deleted, so a number is not given out twice in this window.
        PDFFileName = writeNewPDF({{QString(), bitmap}}, QStringLiteral("_%1").arg(PageCounter, 3, 10, QLatin1Char('0')));
        // Reached only when the file was written. A failed write leaves Images as it was, so the
        // entries here have a preview file to show.
        Images.push_back({PDFFileName, bitmap});
        QThread::msleep(100);
        showInPreview(PDFFileName);
        UpdateHistorie();
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TfrmScan.TwainTwainAcquire... ") + ExceptionMessage(e));
    }
}

void TfrmScan::UpdateHistorie() {
    for (QObject* child : ScrollBox1->ClientWidget().children()) {
        if (child->isWidgetType())
            delete child;
    }
    auto* pictures = qobject_cast<TPngImageList*>(ImageList16x16());
    const int count = static_cast<int>(Images.size());
    for (int i = 0; i < count; ++i) {
        auto* box = new TGroupBox(this);
        // PageButtonClick looks the box up by this name to give it the focus after a move.
        box->setObjectName(QStringLiteral("GroupBoxPage") + QString::number(i));
        box->SetParent(ScrollBox1);
        // The slots also set the scroll range below: 27 pages need 27 * 180 + 2 = 4862 and fit
        // into 5000, while 28 need 5042 and enlarge it.
        box->SetBounds(1, i * ScanPageHeight + 1, ScrollBox1->ClientWidth() - 25, ScanPageBoxHeight);
        box->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight);
        box->setFocusPolicy(Qt::StrongFocus);

        auto* bar = new TPanel(this);
        bar->setObjectName(QStringLiteral("PanelPage") + QString::number(i));
        bar->SetParent(box);
        bar->SetBevelOuter(vcl::TBevelCut::bvNone);
        bar->SetBounds(4, 2, 60, 18);
        auto* items = new TPaintBoxItems(bar);
        items->SetPanel(bar);
        items->SetFirstLeft(1);
        items->SetFirstTop(1);
        items->RunLeft = 1;
        items->RunTop = 1;
        items->SetButtonWidth(17);
        items->SetButtonHeight(17);
        items->SetButtonTop(0);
        // The ends of the list decide what is enabled. With three pages, the first has no Up and
        // the last no Down; a single page has only Delete.
        const struct {
            const char* Command;
            const char* Picture;
            const char* Hint;
            bool Enabled;
        } buttons[] = {{"Up", "Up.png", "Nach oben verschieben", i > 0},
                       {"Down", "Down.png", "Nach unten verschieben", i < count - 1},
                       {"Delete", "DeleteMini.png", "Löschen", true}};
        for (const auto& button : buttons) {
            TPaintBoxItem* item = items->AddItem(
                pictures, scanPicture(button.Picture), QLatin1String(button.Command), false, nullptr, 0,
                [this](QObject* Sender) {
                    if (auto* clicked = qobject_cast<TPaintBoxItem*>(Sender))
                        PageButtonClick(QString(clicked->Command.toQString()), clicked->ID);
                },
                0);
            // Command and ID are read only when the button is clicked, so setting them after
            // AddItem is early enough. ID is the page's position at this moment, which is why the
            // buttons become stale as soon as Images changes.
            item->Command = AnsiString(button.Command);
            item->ID = QString::number(i);
            // The hint needs fromUtf8 because of the umlaut in "Löschen"; read as Latin-1 it would
            // turn into two characters.
            item->PaintBoxImage()->SetHint(QString::fromUtf8(button.Hint));
            item->PaintBoxImage()->SetShowHint(true);
            item->PaintBoxImage()->SetEnabled(button.Enabled);
        }

        auto* browser = new TWebBrowser(this);
        browser->setObjectName(QStringLiteral("WebBrowserPage") + QString::number(i));
        WebbrowserManager().Prepare(browser);
        WebbrowserManager().SetParent(browser, box);
        // The button bar ends at 2 + 18 = 20, so the preview starts at 21, and 21 + 148 = 169
        // stays within the box height of 174.
        browser->SetBounds(4, 21, box->ClientWidth() - 8, 148);
        browser->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight);
        // The small preview shows the page's own PDF, not the bitmap, so that file has to stay in
        // place as long as the page is listed.
        WebbrowserManager().LoadBrowserFromFile(browser, Images[i].FileName);
        box->SetVisible(true);
    }
    // Beyond 27 pages the range grows, so no page is out of reach.
    ScrollBox1->VertScrollBar()->SetRange(std::max(5000, count * ScanPageHeight + 2));
    LabelSeiten->SetText(QStringLiteral("Seiten ( ") + QString::number(count) + QStringLiteral(" )"));
}

void TfrmScan::PageButtonClick(const QString& Command, const QString& ID) {
    bool ok = false;
    int index = ID.toInt(&ok);
    if (!ok)
        index = 0;
    const int count = static_cast<int>(Images.size());
    if (index < 0 || index >= count)
        return;
    // Stays -1 when nothing was moved, as for Up on the first page; the list is then not rebuilt.
    int moved = -1;
    if (Command.compare(QLatin1String("Down"), Qt::CaseInsensitive) == 0) {
        if (index < count - 1) {
            // With pages A, B, C, Down on index 0 gives B, A, C and moved = 1. The swap takes file
            // name and bitmap together, so each preview still belongs to its page.
            std::swap(Images[index], Images[index + 1]);
            moved = index + 1;
        }
    } else if (Command.compare(QLatin1String("Up"), Qt::CaseInsensitive) == 0) {
        if (index > 0) {
            std::swap(Images[index], Images[index - 1]);
            moved = index - 1;
        }
    } else if (Command.compare(QLatin1String("Delete"), Qt::CaseInsensitive) == 0) {
        const QString question = QStringLiteral("1 ") + Gw(LibraryLanguages(), 275) + QLatin1Char(' ') +
                                 Gw(LibraryLanguages(), 57);
        if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
            return;
        // Removes only the list entry; the page's PDF stays in the temporary folder.
        Images.erase(Images.begin() + index);
        UpdateHistorie();
        SetActions();
        // The large preview may still show the deleted page, so it goes blank or to the last
        // remaining page, whichever page was shown before.
        if (Images.empty())
            WebBrowser1->Navigate(QStringLiteral("about:blank"));
        else
            showInPreview(Images.back().FileName);
        return;
    }
    if (moved < 0)
        return;
    UpdateHistorie();
    // Looked up only after the rebuild, because the boxes from before are gone. The focus follows
    // the moved page to its new position.
    if (auto* box = ScrollBox1->findChild<QWidget*>(QStringLiteral("GroupBoxPage") + QString::number(moved)))
        box->setFocus();
}

void TfrmScan::actSendExecute() {
    if (Images.empty())
        return;
    try {
        // Built again from the bitmaps in their current order, so moves and deletions take effect;
        // the one-page files serve only as previews.
        PDFFileName = writeNewPDF(Images, QString());
    } catch (const std::exception& e) {
        // Nothing is sent without its file; the pages stay for another try.
        Report(ptException, QStringLiteral("TfrmScan.actSendExecute... ") + ExceptionMessage(e));
        return;
    }
    {
        TDBEngineBracket bracket(DBEngine());
        const QStringList files{PDFFileName};
        BDTAppManager().SendDocummentManuell(DBInc, &files);
    }
    // Set only after the call has returned, so an exception from it leaves the question in
    // actCloseExecute active.
    HasSend = true;
}

void TfrmScan::actCloseExecute() {
    // While a drop-down list is open, the action only closes that list, and the window stays until
    // the next call.
    if (CollapseDroppedDownEdits(this))
        return;
    // Asks only when there are pages and none were sent; an empty window closes without a
    // question.
    if (!HasSend && !Images.empty() &&
        DialogManager().JaNeinBox(
            QStringLiteral("Die Dokumente wurden noch nicht versendet!\nVersand abbrechen?"),
            vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    SetModalResult(mrOk);
}

} // namespace korvanta
