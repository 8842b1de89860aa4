#include "Gallery.h"

#include "ActionUtils.h"
#include "ActivePatient.h"
#include "ClientStartUp.h"
#include "CreateImageLists.h"
#include "DBEngine.h"
#include "DokumentenVorschauFrm.h"
#include "DynControlsUtils.h"
#include "EditChipCardFrm.h"
#include "EditKarteItemFrm.h"
#include "EditMandantFrm.h"
#include "EditPatientFrm.h"
#include "EditUserFrm.h"
#include "ImageListTables.h"
#include "IntroFrm.h"
#include "KorvantaAddressUtils.h"
#include "KorvantaClientMainFrm.h"
#include "KorvantaTelecomUtils.h"
#include "MandantenFrm.h"
#include "MandantenUtils.h"
#include "OnlineUpdateInfoFrm.h"
#include "OptionsFrm.h"
#include "OptionsUtils.h"
#include "PickPatientNetworksFrm.h"
#include "SaneOptionsDlg.h"
#include "SaneScanner.h"
#include "ScanFrm.h"
#include "SearchBarClas.h"
#include "TransferDocument.h"
#include "TransferNetwork.h"
#include "TransferParticipant.h"
#include "TransferPatient.h"
#include "TvSpeedButton.h"
#include "ValidationManager.h"
#include "ZeitsprungUtils.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "core/Timer.h"
#include "drawing/Canvas.h"
#include "drawing/ImageList.h"
#include "link/GetPatientReferenceFrm.h"
#include "older/CustomBox.h"
#include "older/ExtendedBar.h"
#include "older/GraficObj.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "transfer/VorschauDokument.h"
#include "update/UpdateInfo.h"
#include "widgets/PageControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTcpServer>
#include <QWidget>

#include <tuple>

#include <unistd.h>

namespace korvanta::gallery {

namespace {

// The client's 16-pixel picture list as the build wrote it (bin/Images), as a numbered grid: each
// picture at twice its size over its number, so a user's report "picture 167" can be looked up.
class GalleryClientImageList : public QWidget {
public:
    static constexpr int Columns = 20;
    static constexpr int Cell = 44;

    GalleryClientImageList() {
        const TImageListTable& table = ImageListTable16x16();
        m_List.SetSize(table.Size, table.Size);
        m_List.LoadFromFile(GetProgramFolder() + QStringLiteral("/Images/") + QLatin1String(table.FileName));
        const int rows = (int(table.Pictures.size()) + Columns - 1) / Columns;
        resize(Columns * Cell + 16, rows * Cell + 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont font = painter.font();
        font.setPixelSize(10);
        painter.setFont(font);
        for (int i = 0; i < m_List.Count(); ++i) {
            const QRect cell(8 + (i % Columns) * Cell, 8 + (i / Columns) * Cell, Cell, Cell);
            painter.setPen(QColor(0xE0, 0xE0, 0xE0));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.drawImage(QRect(cell.left() + 6, cell.top() + 3, 32, 32), m_List.Image(i));
            painter.setPen(Qt::black);
            painter.drawText(QRect(cell.left(), cell.bottom() - 10, Cell, 11), Qt::AlignHCenter,
                             QString::number(i));
        }
    }

private:
    TPngImageList m_List;
};

// The patient dialog's sample: a patient with two insurance cards, and the directories of a network
// with two practices. The dialog owns what it shows.
// The words, captions and pictures the dialog's actions take when the frame makes them: loaded
// before the first dialog is built, as the program does at its start.
void galleryEditPatientLoadOnce() {
    static const bool loaded = [] {
        GalleryLoadLibraryWords();
        ActionManager().LocalisizeCaptions();
        if (ImagesFolder.startsWith(QLatin1Char('/')) && !QFileInfo::exists(ImagesFolder))
            ImagesFolder = GetProgramFolder() + QStringLiteral("/Images");
        CreateOstvaleImageLists(nullptr);
        return true;
    }();
    Q_UNUSED(loaded);
}

class GalleryEditPatient : public TfrmEditPatient {
public:
    GalleryEditPatient() {
        Options().SetUsePatientManagement(true);
        auto* patient = new TTransferPatient(this);
        patient->SetDBInc(17);
        patient->SetAnrede(AnsiString("Frau"));
        patient->SetVorname(AnsiString("Erika"));
        patient->SetNachname(AnsiString("Mustermann"));
        patient->SetGeburtsdatum(EncodeDate(1964, 8, 12));
        patient->SetGeschlecht(AnsiString("W"));
        patient->SetAISID(AnsiString("4711"));
        patient->SetKorvantaID(AnsiString("E7D6C5B4A3924180F1E2D3C4B5A69788"));
        const struct {
            const char *Nummer, *Kasse, *VKNR, *IK, *Einlesedatum;
        } cards[] = {{"M123456789", "AOK Nordwest", "01234", "104212505", "04.01.2024"},
                     {"M123456789", "Techniker Krankenkasse", "02345", "101575519", "07.04.2022"}};
        for (const auto& c : cards) {
            TTransferInsuranceItem* card = patient->TransferInsuranceList()->Add();
            card->SetVersichertennummer(AnsiString(c.Nummer));
            card->SetVorname(patient->Vorname());
            card->SetNachname(patient->Nachname());
            card->SetGeburtsdatum(patient->Geburtsdatum());
            card->SetStrasse(AnsiString("Holstenstraße 12"));
            card->SetPlz(AnsiString("24103"));
            card->SetOrt(AnsiString("Kiel"));
            card->SetKassenName(AnsiString(c.Kasse));
            card->SetVKNR(AnsiString(c.VKNR));
            card->SetIK(AnsiString(c.IK));
            card->SetVersichertenStatus(AnsiString("1"));
            card->SetKVKEinlesedatum(AnsiString(c.Einlesedatum));
        }
        TransferPatient = patient;

        const AnsiString network("9A8B7C6D5E4F40312A1B2C3D4E5F6071");
        TKorvantaNetwork* foerde = FNetworks.Add();
        foerde->SetKorvantaID(network);
        foerde->SetName(AnsiString("Ärztenetz Förde"));
        const struct {
            const char *ID, *Name, *Street, *Phone;
        } practices[] = {{"6F1C2A90B3D84E5FA1C7D2E39B4F5A01", "Praxis Dr. Anna Berger", "Dänische Straße 7",
                          "0431 123456"},
                         {"0D3E7B14C95A4F2E8B61A7C3D2E9F482", "Praxis Dr. Jonas Keller", "Holstenstraße 40",
                          "0431 987654"}};
        for (const auto& p : practices) {
            TKorvantaParticipant* practice = FParticipants.Add();
            practice->SetKorvantaID(AnsiString(p.ID));
            practice->SetName(AnsiString(p.Name));
            TKorvantaAddress* address = practice->Addresses()->Add();
            address->SetStreet(AnsiString(p.Street));
            address->SetZipCode(AnsiString("24103"));
            address->SetCity(AnsiString("Kiel"));
            TKorvantaTelecom* phone = address->Telecoms()->Add();
            phone->SetTelecomType(KorvantaTelecomUtils::TelecomTypePhone);
            phone->SetConnectionString(AnsiString(p.Phone));
        }
        ParticipantDirectory = &FParticipants;
        NetworkDirectory = &FNetworks;
    }

    // The server's answer: the network, and both practices in it.
    void ShowPractices() {
        TimerFillParticipants->stop();
        auto answer = std::make_unique<TTransferPatient>();
        TTransferNetwork* network = answer->TransferNetworks()->Add();
        network->SetKorvantaID(FNetworks.Items(0)->KorvantaID());
        network->SetEnterDateTime(EncodeDate(2023, 5, 1));
        for (int i = 0; i < FParticipants.Count(); ++i) {
            TTransferParticipant* participant = answer->TransferParticipants()->Add();
            participant->SetParticipantID(FParticipants.Items(i)->KorvantaID());
            TTransferNetwork* membership = participant->TransferNetworks()->Add();
            membership->SetKorvantaID(network->KorvantaID());
            membership->SetEnterDateTime(EncodeDate(2023, 5 + i, 1 + 14 * i));
        }
        ShowPatientParticipants(std::move(answer));
    }

private:
    TKorvantaParticipants FParticipants;
    TKorvantaNetworks FNetworks;
};

// The dialog on its first page, or on the page "Registrierung", with the practices filled in.
std::unique_ptr<QWidget> galleryEditPatient(bool Registration) {
    galleryEditPatientLoadOnce();
    auto dialog = std::make_unique<GalleryEditPatient>();
    dialog->Show();
    dialog->ShowPractices();
    if (Registration) {
        dialog->PageControl1->SetActivePage(dialog->TabSheetRegistrierung);
        dialog->SetActions();
    }
    return dialog;
}

// A birth date that is none, taken: the dialog stays, with the message over it, as the program
// shows it.
std::unique_ptr<QWidget> galleryEditPatientInvalidDate() {
    std::unique_ptr<QWidget> widget = galleryEditPatient(false);
    auto& dialog = static_cast<GalleryEditPatient&>(*widget);
    if (auto* date = dialog.findChild<TDynDateEdit*>(QStringLiteral("EditGeburtsdatum")))
        date->SetText(QStringLiteral("31.02.2020"));
    QString message;
    const auto shown =
        std::exchange(ShellManager().OnShowMessage, [&message](const QString& Text) { message = Text; });
    dialog.actTakeExecute();
    ShellManager().OnShowMessage = shown;
    auto* box =
        new QMessageBox(QMessageBox::Information, ApplicationTitle, message, QMessageBox::Ok, &dialog);
    box->setWindowModality(Qt::NonModal);
    box->show();
    box->move(dialog.frameGeometry().center() - box->rect().center());
    return widget;
}

// Qt's own file dialog, as "Datei öffnen" of the send dialog shows it: in German.
std::unique_ptr<QWidget> galleryClientFileDialog() {
    // A folder of the scene's own whose entries carry fixed times: the dialog shows them.
    static TGalleryDir folder;
    const double day = EncodeDate(2024, 3, 5) + 9.5 / 24;
    QDir(folder.path()).mkdir(QStringLiteral("Befunde"));
    for (const char* name : {"Laborbefund.pdf", "Überweisung.odt"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(2048, 'x'));
    }
    for (const QString& name : QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        SetFileTimes(folder.filePath(name), day);
    auto dialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Datei versenden"), folder.path(),
                                                QStringLiteral("Alle Dateien (*.*)"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->resize(760, 480);
    dialog->show();
    return dialog;
}

// A new card of a patient, the IK prompt marked as after a refused take.
std::unique_ptr<QWidget> galleryEditChipCard() {
    galleryEditPatientLoadOnce();
    auto dialog = std::make_unique<TfrmEditChipCard>();
    auto* patient = new TTransferPatient(dialog.get());
    patient->SetVorname(AnsiString("Erika"));
    patient->SetNachname(AnsiString("Mustermann"));
    patient->SetGeburtsdatum(EncodeDate(1964, 8, 12));
    patient->SetStrasse(AnsiString("Holstenstraße 12"));
    patient->SetPlz(AnsiString("24103"));
    patient->SetOrt(AnsiString("Kiel"));
    dialog->TransferPatient = patient;
    dialog->TransferInsuranceItem = patient->TransferInsuranceList()->Add();
    dialog->Show();
    ValidationManager().CheckIK(dialog->DynEditIK, true);
    return dialog;
}

// The practice in three networks; the patient is registered in the second.
class GalleryPickNetworks : public TfrmPickPatientNetworks {
public:
    GalleryPickNetworks() {
        const struct {
            const char *ID, *Name;
        } networks[] = {{"9A8B7C6D5E4F40312A1B2C3D4E5F6071", "Ärztenetz Förde"},
                        {"1B2C3D4E5F60718293A4B5C6D7E8F901", "Gesundheitsnetz Schlei"},
                        {"2C3D4E5F60718293A4B5C6D7E8F90A12", "Praxisverbund Kiel-Nord"}};
        for (const auto& n : networks) {
            TKorvantaNetwork* network = FNetworks.Add();
            network->SetKorvantaID(AnsiString(n.ID));
            network->SetName(AnsiString(n.Name));
            FOwn.NetworkItems()->Add()->SetKorvantaID(AnsiString(n.ID));
        }
        FEntry.TransferNetworks()->Add()->SetKorvantaID(AnsiString(networks[1].ID));
        TransferPatient = &FPatient;
        TransferParticipant = &FEntry;
        KorvantaParticipant = &FOwn;
        NetworkDirectory = &FNetworks;
    }

private:
    TKorvantaNetworks FNetworks;
    TKorvantaParticipant FOwn;
    TTransferParticipant FEntry;
    TTransferPatient FPatient;
};

std::unique_ptr<QWidget> galleryPickNetworks() {
    galleryEditPatientLoadOnce();
    auto dialog = std::make_unique<GalleryPickNetworks>();
    dialog->Show();
    return dialog;
}

// A stored entry of a practice with two doctors, linked to a received document; on its first page or
// on "Extras".
// Two tenants: Dr. Anna Berger's practice with two doctors, the default one, and a practice whose
// network id the directory does not know.
void galleryMandantenLoadOnce() {
    if (Mandanten().Count() > 0)
        return;
    TMandant* practice = Mandanten().Add();
    practice->SetInstitutionsname(AnsiString("Praxis Dr. Anna Berger"));
    practice->SetBSNR(AnsiString("021234500"));
    practice->SetMandantenNummer(AnsiString("1"));
    practice->SetKorvantaID(AnsiString("6F1C2A90B3D84E5FA1C7D2E39B4F5A01"));
    practice->SetStrasse(AnsiString("Holstenstraße 12"));
    practice->SetPlz(AnsiString("24103"));
    practice->SetOrt(AnsiString("Kiel"));
    practice->SetTelefon(AnsiString("0431 123456"));
    practice->SetEMail(AnsiString("praxis@berger-kiel.de"));
    practice->SetCreated(EncodeDate(2021, 4, 1));
    practice->SetDefaultMandant(true);
    for (const auto& [given, family, lanr] :
         {std::tuple{"Anna", "Berger", "123456701"}, std::tuple{"Jonas", "Keller", "765432101"}}) {
        TUser* doctor = practice->Users()->Add();
        doctor->SetPersonType(PersonTypeDoc);
        doctor->SetTitle(AnsiString("Dr."));
        doctor->SetGivenName(AnsiString(given));
        doctor->SetFamilyName(AnsiString(family));
        doctor->SetLANR(AnsiString(lanr));
    }
    TMandant* hafen = Mandanten().Add();
    hafen->SetInstitutionsname(AnsiString("MVZ am Hafen"));
    hafen->SetBSNR(AnsiString("031234500"));
    hafen->SetMandantenNummer(AnsiString("2"));
    hafen->SetKorvantaID(AnsiString("7A00000000000000000000000000000F"));
    hafen->SetStrasse(AnsiString("Kaistraße 4"));
    hafen->SetPlz(AnsiString("24114"));
    hafen->SetOrt(AnsiString("Kiel"));
}

// The tenant list on a connector without a server whose directory knows only Dr. Berger's
// practice: the harbour practice's id is struck through.
std::unique_ptr<QWidget> galleryMandanten() {
    galleryEditPatientLoadOnce();
    galleryMandantenLoadOnce();
    KorvantaInterface().SetPort(9);
    KorvantaInterface().DoActivate(true);
    if (TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector()) {
        TKorvantaParticipants* directory = connector->KorvantaParticipants();
        if (directory->IndexOfKorvantaID(Mandanten().Items(0)->KorvantaID()) < 0)
            directory->Add()->SetKorvantaID(Mandanten().Items(0)->KorvantaID());
    }
    auto window = std::make_unique<TfrmMandanten>();
    window->resize(900, 300);
    window->Show();
    return window;
}

// The findings of Anna Berger's last call: a form, a PDF in the documents folder and a picture whose
// file is gone.
std::unique_ptr<QWidget> galleryFindingsPreview() {
    galleryEditPatientLoadOnce();
    static TGalleryDir documents;
    Options().SetDocumentsFolder(AnsiString(documents.path()));
    QFile pdf(documents.filePath(QStringLiteral("Labor_0305.pdf")));
    if (pdf.open(QIODevice::WriteOnly))
        pdf.write("%PDF-1.4\n%%EOF\n");
    const struct {
        int DBInc;
        double Date;
        const char *Text, *FileName, *FormID;
    } entries[] = {
        {17, EncodeDate(2024, 3, 6) + (11 * 60 + 40) / 1440.0, "Überweisung Kardiologie", "\\F-17.mfm",
         "4F1D2C3B5A6E47809A1B2C3D4E5F6071"},
        {21, EncodeDate(2024, 3, 5) + (9 * 60 + 12) / 1440.0, "Laborbefund", "Labor_0305.pdf", ""},
        {23, EncodeDate(2024, 3, 8) + (15 * 60 + 3) / 1440.0, "Röntgenbild Thorax", "Thorax.jpg", ""}};
    VorschauDokumente().Clear();
    for (const auto& e : entries) {
        TVorschauDokument* entry = VorschauDokumente().Add();
        entry->SetPatientenInc(1);
        entry->SetDBInc(e.DBInc);
        entry->SetDateTime(e.Date);
        entry->SetText(AnsiString(e.Text));
        entry->SetFileName(AnsiString(e.FileName));
        QString name = QString::fromUtf8(e.FileName);
        if (name.startsWith(u'\\'))
            name.remove(0, 1);
        entry->SetFullFileName(AnsiString(documents.filePath(name)));
        entry->SetKorvantaFormID(AnsiString(e.FormID));
        entry->SetPatientDisplayString(AnsiString("Berger, Anna"));
    }
    auto window = std::make_unique<TfrmDokumentenVorschau>();
    window->PatientDisplayString = AnsiString("Berger, Anna");
    window->Show();
    return window;
}

std::unique_ptr<QWidget> galleryEditMandant() {
    galleryEditPatientLoadOnce();
    galleryMandantenLoadOnce();
    auto dialog = std::make_unique<TfrmEditMandant>();
    dialog->Mandant = Mandanten().Items(0);
    dialog->Show();
    return dialog;
}

std::unique_ptr<QWidget> galleryEditUser() {
    galleryEditPatientLoadOnce();
    galleryMandantenLoadOnce();
    auto dialog = std::make_unique<TfrmEditUser>(nullptr, Mandanten().Items(0)->Users());
    dialog->User = Mandanten().Items(0)->Users()->Items(0);
    dialog->Show();
    return dialog;
}

std::unique_ptr<QWidget> galleryEditKarteItem(bool Extras) {
    galleryEditPatientLoadOnce();
    galleryMandantenLoadOnce();
    auto dialog = std::make_unique<TfrmEditKarteItem>();
    auto* items = new TTransferKarteItems(dialog.get());
    TTransferKarteItem* entry = items->Add();
    entry->SetDBInc(815);
    entry->SetPatientenInc(17);
    entry->SetBSNR(AnsiString("021234500"));
    entry->SetLANR(AnsiString("765432101"));
    entry->SetDatum(EncodeDate(2024, 3, 2));
    entry->SetKuerzel(AnsiString("D"));
    entry->SetText(AnsiString("J06.9G, R05G"));
    entry->SetLink(AnsiString("Befund_Labor_20240302.pdf"));
    entry->SetImportToAIS(true);
    entry->SetImportLinkDatum(EncodeDate(2024, 3, 4));
    entry->SetKorvantaDocumentID(AnsiString("5C0D1E2F3A4B4C5D9E8F7A6B5C4D3E2F"));
    dialog->TransferKarteItem = entry;
    dialog->PatientenInc = 17;
    dialog->AISID = QStringLiteral("4711");
    dialog->Show();
    dialog->PageControl1->SetActivePage(Extras ? dialog->TabSheetExtras : dialog->TabSheetAllgemein);
    return dialog;
}

// A store of four patients, filled once for the scenes that search it.
void galleryPatientStoreOnce() {
    static TGalleryDir dir;
    static const bool filled = [] {
        DBEngine().SetDatabasePath(AnsiString(dir.filePath(QStringLiteral("Database"))));
        if (!DBEngine().OpenDatabase())
            return false;
        const char* rows[][3] = {{"Berger", "Anna", "4711"},
                                 {"Keller", "Jonas", "4712"},
                                 {"Schmitt", "Hanna", "4713"},
                                 {"Lange", "Erika", "4714"}};
        for (const auto& row : rows) {
            TTransferPatient patient;
            patient.SetNachname(AnsiString(QString::fromUtf8(row[0])));
            patient.SetVorname(AnsiString(row[1]));
            patient.SetAISID(AnsiString(row[2]));
            patient.SetGeburtsdatum(EncodeDate(1958, 4, 17));
            DBEngine().AddPatient(&patient);
        }
        DBEngine().FillPatientenBinaryGrid();
        DBEngine().CloseDatabase();
        return true;
    }();
    Q_UNUSED(filled);
}

// The manual patient assignment of a call for Hanna Schmidt over a store of four patients.
std::unique_ptr<QWidget> galleryPatientReference() {
    galleryEditPatientLoadOnce();
    galleryPatientStoreOnce();
    static TTransferDocument document;
    document.TransferPatient()->SetNachname(AnsiString("Schmidt"));
    document.TransferPatient()->SetVorname(AnsiString("Hanna"));
    document.TransferPatient()->SetGeburtsdatum(EncodeDate(1958, 4, 17));
    auto dialog = std::make_unique<TfrmGetPatientReference>(nullptr, &document);
    dialog->Show();
    return dialog;
}

// A letter page as a scanner would give it: a white sheet with a heading and lines of text.
QImage galleryScanPage(int Number) {
    QImage page(794, 1123, QImage::Format_RGB888);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(70, 70, 660, 60), Qt::AlignLeft,
                     QStringLiteral("Arztbrief – Seite %1").arg(Number));
    font.setPixelSize(18);
    font.setBold(false);
    painter.setFont(font);
    for (int line = 0; line < 24; ++line)
        painter.drawText(QPoint(70, 180 + line * 34),
                         line % 5 == 4 ? QString()
                                       : QStringLiteral("Befund vom 02.03.2024, Zeile %1").arg(line + 1));
    painter.fillRect(QRect(70, 1000, 200, 4), Qt::black);
    return page;
}

// SANE's "test" backend alone, named in a configuration folder of the gallery's own; the previews
// of scanned pages are written below a data folder of the gallery's own too.
void gallerySaneTestBackendOnce() {
    static TGalleryDir dir;
    static const bool prepared = [] {
        // Chromium's sandbox does not start for root, which the grab may run as.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QDir().mkpath(dir.filePath(QStringLiteral("sane")));
        QFile backends(dir.filePath(QStringLiteral("sane/dll.conf")));
        if (backends.open(QIODevice::WriteOnly))
            backends.write("test\n");
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir.filePath(QStringLiteral("sane"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        return true;
    }();
    Q_UNUSED(prepared);
}

// The scan window for Anna Berger with three pages, on SANE's test scanners; the previews show
// once the PDF viewer has drawn them.
std::unique_ptr<QWidget> galleryScan() {
    galleryEditPatientLoadOnce();
    galleryPatientStoreOnce();
    gallerySaneTestBackendOnce();
    auto form = std::make_unique<TfrmScan>(nullptr, 1);
    form->Show();
    // Pages of one second share their file: a second apart, each preview shows its own page.
    const auto settle = [](int Milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < Milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    for (int page = 1; page <= 3; ++page) {
        form->TwainAcquire(galleryScanPage(page));
        settle(page < 3 ? 1100 : 8000);
    }
    return form;
}

// The choice before a scan with dialog, on SANE's first test scanner: its resolution, colour
// mode and source.
std::unique_ptr<QWidget> galleryScanOptions() {
    gallerySaneTestBackendOnce();
    auto scanner = std::make_unique<TSaneScanner>();
    if (!scanner->LoadLibrary() || !scanner->LoadSourceManager() || !scanner->SelectSource(0) ||
        !scanner->LoadSource())
        return nullptr;
    // The test backend starts at 50 stored as a whole number in a fixed-point option (its own
    // front end shows 0.000762939 too); a practice's scanner starts at a real resolution.
    scanner->SetChoice(QStringLiteral("resolution"), QStringLiteral("150"));
    auto dialog = std::make_unique<TSaneOptionsDlg>(*scanner, nullptr);
    // The dialog holds the scanner it was made for.
    scanner.release()->setParent(dialog.get());
    dialog->show();
    return dialog;
}

} // namespace

// The main window after its one-shot start, on a data tree of its own beside the build's word lists
// and pictures, with the protocol shown and a few of its lines.
// The client's start on the scene's program folder, once: its folders (the store among them) lie
// there before anything of the client is asked.
void galleryClientStart() {
    static bool started = false;
    if (std::exchange(started, true))
        return;
    const QString program = GalleryProgramFolder(QStringLiteral("KorvantaClient"));
    static TClientStartUp startUp;
    startUp.Initialise({program + QStringLiteral("/KorvantaClient")}, program);
}

std::unique_ptr<QWidget> galleryClientMain() {
    galleryClientStart();
    LocalOptions().SetShowProtocol(true);
    auto window = std::make_unique<TfrmKorvantaClientMain>();
    window->ExitProcess = [](int) {};
    // The side bar's fade-in at once: the picture shows it finished.
    window->ExtendedBarStepDelay = 0;
    window->Show();
    window->TimerIniApplicationTimer(nullptr);
    if (window->ExtendedBar)
        window->ExtendedBar->FinishAnimation();
    const std::pair<TProtocolType, const char*> lines[] = {
        {ptInfo, "Verbindung zum Korvanta-Derudi-Server wird hergestellt..."},
        {ptWarning, "Gepuffertes Sendedokument 3F2A.xml wird erneut an Korvanta versendet..."},
        {ptError, "Die Verbindung zum Korvanta-Derudi-Server ist unterbrochen. Neue Dokumente können nicht "
                  "importiert werden!"},
        {ptInfo, "Updates werden in Kürze installiert..."}};
    for (const auto& [type, text] : lines) {
        auto report = std::make_unique<TProtocolClass>();
        report->ProtocolType = type;
        report->TimeStamp = EncodeDate(2024, 3, 2) + (14 * 3600 + 3 * 60 + 7) / 86400.0;
        report->Text = QString::fromUtf8(text);
        auto event = std::make_unique<TProtocolEvent>(std::move(report));
        QCoreApplication::sendEvent(window.get(), event.get());
    }
    return window;
}

// Patients, record entries of Anna Berger and documents in the window's store (once per run), and
// the lists refilled from it.
void galleryClientMainFill(TfrmKorvantaClientMain& Window) {
    static bool stored = false;
    if (!std::exchange(stored, true)) {
        const auto day = [](int Day, int Hour, int Minute) {
            return QString::number(EncodeDate(2024, 3, Day) + (Hour * 60 + Minute) / 1440.0, 'f', 8);
        };
        const QString statements[] = {
            QStringLiteral(
                "insert into Patients (Inc, Nachname, Vorname, Geburtsdatum, AISID, KorvantaID) values "
                "(1, 'Berger', 'Anna', %1, '4711', 'K-4711'), (2, 'Keller', 'Jonas', %1, '4712', ''), "
                "(3, 'Schmitt', 'Hanna', %1, '4713', ''), (4, 'Lange', 'Erika', %1, '4714', 'K-4714')")
                .arg(EncodeDate(1958, 4, 17)),
            QStringLiteral("insert into Karte (PatientenInc, Datum, Kuerzel, Text, Link, KorvantaFormID, "
                           "KorvantaDocumentID, ImportToAIS) values "
                           "(1, %1, 'B', 'Laborbefund', 'Labor_0305.pdf', '', 'D-1001', 1), "
                           "(1, %2, 'F', 'Überweisung Kardiologie', 'F-17.frm', 'F-17', '', 0), "
                           "(1, %3, 'T', 'Kontrolle in vier Wochen', '', '', '', 0), "
                           "(1, %4, 'B', 'Röntgenbild Thorax', 'Thorax.jpg', '', 'D-1002', 0)")
                .arg(day(5, 9, 12), day(6, 11, 40), day(6, 11, 45), day(8, 15, 3)),
            QStringLiteral(
                "insert into InputDocuments (DocumentKorvantaID, AISID, PatientDisplayString, "
                "SenderDisplayString, Dokumentenbezeichnung, ImportToAIS, Gesichtet, WantConfirmation, "
                "ConfirmedAt, Received, DocumentDateTime, UserColor) values "
                "('D-1001', '4711', 'Berger, Anna', 'Dr. Hartmann', 'Laborbefund', 1, 1, 0, 0, %1, %1, 0), "
                "('D-1003', '4712', 'Keller, Jonas', 'Dr. Hartmann', 'Arztbrief', 0, 1, 1, %2, %3, %3, 0), "
                "('D-1004', '4713', 'Schmitt, Hanna', 'MVZ Nord', 'Befundbericht', 0, 0, 1, 0, %4, %4, "
                "13434828), "
                "('D-1005', '4714', 'Lange, Erika', 'MVZ Nord', 'Entlassbrief', 0, 0, 0, 0, %5, %5, 0)")
                .arg(day(5, 9, 12), day(7, 8, 30), day(6, 16, 5), day(7, 10, 20), day(8, 7, 55)),
            QStringLiteral(
                "insert into OutputDocuments (DocumentKorvantaID, AISID, PatientDisplayString, "
                "ReceiverDisplayString, Dokumentenbezeichnung, Sended, WantConfirmation, ConfirmedAt) "
                "values ('S-2001', '4711', 'Berger, Anna', 'Dr. Hartmann', 'Überweisung', %1, 1, %2)")
                .arg(day(6, 11, 50), day(6, 14, 2))};
        TDBEngineBracket bracket(DBEngine());
        for (const QString& statement : statements)
            DBEngine().ExecSql(statement);
    }
    ActivePatient().SetDBInc(1);
    Window.FillTvPatienten(true);
    Window.FillTvKarte();
    Window.FillTvImportierteDokumente();
    Window.FillTvOffeneDokumente();
    Window.FillTvGesichteteDokumente();
    Window.FillTvVersendeteDokumente();
    // Selecting the patient started the window's delayed patient change; made now, so that it does
    // not fire in the middle of a slow scene (closing the forms the scene opened) but is done before
    // the picture, as a user sees it.
    if (Window.TimerChangePatient->Enabled())
        Window.TimerChangePatientTimer(Window.TimerChangePatient);
}

// The main window at its designed size in one of its views, its lists filled.
std::unique_ptr<QWidget> galleryClientMainView(int View) {
    std::unique_ptr<QWidget> widget = galleryClientMain();
    auto& window = static_cast<TfrmKorvantaClientMain&>(*widget);
    galleryClientMainFill(window);
    window.SetClientWidth(1400);
    window.SetClientHeight(681);
    window.ChangeActiveView(View);
    return widget;
}

// The side bar, the protocol header and the status bar of the main window at its first-start size,
// the lists filled and Dr. Berger's practice the default tenant.
enum class TGallerySideBar { Folded, Ansicht, ProtocolFilter, Online, Offline };

std::unique_ptr<QWidget> galleryClientSideBar(TGallerySideBar Kind) {
    // The status scenes show the link as it is: off, or on a listener of the gallery's own.
    static QTcpServer listener;
    galleryClientStart();
    KorvantaInterface().DoActivate(false);
    if (Kind == TGallerySideBar::Online) {
        if (!listener.isListening())
            listener.listen(QHostAddress::LocalHost);
        KorvantaInterface().SetIP(AnsiString("127.0.0.1"));
        KorvantaInterface().SetPort(listener.serverPort());
        KorvantaInterface().DoActivate(true);
        QElapsedTimer clock;
        clock.start();
        while (!KorvantaInterface().Connected() && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    std::unique_ptr<QWidget> widget = galleryClientMain();
    auto& window = static_cast<TfrmKorvantaClientMain&>(*widget);
    galleryClientMainFill(window);
    // After the start, which read the (empty) tenants' file.
    galleryMandantenLoadOnce();
    window.SetClientWidth(1000);
    window.SetClientHeight(640);
    window.UpdateView(true);
    window.UpdateKorvantaStatusBarButton();
    const auto settle = [](int Milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < Milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    graphics::older::TExtendedBar& bar = *window.ExtendedBar;
    if (Kind == TGallerySideBar::Ansicht) {
        graphics::older::TExtendedButton* view = bar.ExtendedButtons()->Items(0);
        view->Expand(false);
        bar.ArangeButtons();
        // The mouse over "Offene Dokumente".
        const graphics::older::TCustomBox* entry = view->ExtendedActions()->Items(2)->Caption()->Container();
        bar.ImgViewMouseMove(nullptr, {}, entry->X1() + 40, entry->Y1() + 8, nullptr);
        bar.Draw();
    } else if (Kind == TGallerySideBar::ProtocolFilter) {
        // At the screen's bottom, as a maximised window: the list unrolls upwards over the lists.
        if (const QScreen* screen = window.screen())
            window.move(0, screen->geometry().bottom() - window.frameGeometry().height());
        window.TvSpeedButtonProtocolTypes->Click();
        settle(400);
    } else if (Kind == TGallerySideBar::Online) {
        // The listener goes with the scene's window: later scenes find the link off.
        QObject::connect(&window, &QObject::destroyed, [] { KorvantaInterface().DoActivate(false); });
    }
    return widget;
}

// The patient view with the record tree's daily date-change lines switched on.
std::unique_ptr<QWidget> galleryClientRecordTree() {
    std::unique_ptr<QWidget> widget = galleryClientMainView(0);
    auto& window = static_cast<TfrmKorvantaClientMain&>(*widget);
    window.Zeitsprung->SetZeitsprungModes(TZeitsprung::zmTaeglich);
    return widget;
}

// The patient view with the search bar docked below the status bar (Strg+F), a text in it.
std::unique_ptr<QWidget> galleryClientSearchBar() {
    std::unique_ptr<QWidget> widget = galleryClientMainView(0);
    auto& window = static_cast<TfrmKorvantaClientMain&>(*widget);
    window.actStrgFExecute(nullptr);
    window.SearchOptions->ComboBox->setEditText(QStringLiteral("Keller"));
    return widget;
}

QString GalleryProgramFolder(const QString& Name) {
    static TGalleryDir tree;
    const QString program = tree.filePath(Name);
    QDir().mkpath(program + QStringLiteral("/System/Languages/German"));
    const QString built = GetProgramFolder();
    for (const char* list : {"Application", "Library", "InterRun", "Printer"}) {
        const QString name = QStringLiteral("/System/Languages/German/%1.txt").arg(QLatin1String(list));
        QFile::copy(built + name, program + name);
    }
    QFile::link(built + QStringLiteral("/Images"), program + QStringLiteral("/Images"));
    return program;
}

// The options dialog on one group, the service's bindings seeded from two addresses.
std::unique_ptr<QWidget> galleryOptions(OptionTypes::TOptionType Type) {
    // Words, action captions and the picture lists; the folders the client's start sets.
    galleryEditPatientLoadOnce();
    GalleryLoadApplicationWords();
    galleryClientStart();
    auto dialog = std::make_unique<TfrmOptionen>(nullptr, Type);
    dialog->LocalIPv4Addresses = [] { return QStringList{"127.0.0.1", "10.0.0.5"}; };
    dialog->Show();
    return dialog;
}

// The information window of a client 4.2 whose program file is dated 2 March 2024.
std::unique_ptr<QWidget> galleryClientIntro() {
    ApplicationVersion = QStringLiteral("4.2");
    ApplicationFileDate = EncodeDate(2024, 3, 2);
    auto window = std::make_unique<TfrmIntro>();
    window->Show();
    return window;
}

// The online update's window while set 22 is fetched, two thirds done.
std::unique_ptr<QWidget> galleryOnlineUpdate() {
    auto window = std::make_unique<TfrmOnlineUpdateInfo>();
    window->Show();
    TUpdateInfo info;
    info.SetVersion(22);
    info.SetCreated(EncodeDate(2024, 3, 2));
    info.SetDisplayName(AnsiString("Korvanta Derudi-Client"));
    window->UpdateView(&info);
    ProgressManager().ChangeFrm(nullptr, 0, 300, 200, QStringLiteral("Download..."));
    return window;
}

std::unique_ptr<QWidget> GalleryClientMainFilled() {
    std::unique_ptr<QWidget> widget = galleryClientMain();
    galleryClientMainFill(static_cast<TfrmKorvantaClientMain&>(*widget));
    return widget;
}

std::vector<TGalleryEntry> ClientGalleryEntries() {
    std::vector<TGalleryEntry> entries = {
        {QStringLiteral("clientimagelists"), [] { return std::make_unique<GalleryClientImageList>(); }},
        {QStringLiteral("clientintro"), galleryClientIntro},
        {QStringLiteral("onlineupdate"), galleryOnlineUpdate},
        {QStringLiteral("client-edit-patient"), [] { return galleryEditPatient(false); }},
        {QStringLiteral("client-edit-patient-registration"), [] { return galleryEditPatient(true); }},
        {QStringLiteral("client-edit-patient-invalid-date"), galleryEditPatientInvalidDate},
        {QStringLiteral("client-file-dialog"), galleryClientFileDialog},
        {QStringLiteral("client-edit-chipcard"), galleryEditChipCard},
        {QStringLiteral("client-pick-networks"), galleryPickNetworks},
        {QStringLiteral("client-edit-karteitem"), [] { return galleryEditKarteItem(false); }},
        {QStringLiteral("client-edit-karteitem-extras"), [] { return galleryEditKarteItem(true); }},
        {QStringLiteral("client-mandanten"), galleryMandanten},
        {QStringLiteral("client-findings-preview"), galleryFindingsPreview},
        {QStringLiteral("client-edit-mandant"), galleryEditMandant},
        {QStringLiteral("client-edit-user"), galleryEditUser},
        {QStringLiteral("patientreference"), galleryPatientReference},
        {QStringLiteral("client-scan"), galleryScan},
        {QStringLiteral("client-scan-options"), galleryScanOptions},
        {QStringLiteral("clientmain"), galleryClientMain},
        {QStringLiteral("client-main-view0"), [] { return galleryClientMainView(0); }},
        {QStringLiteral("client-main-view2"), [] { return galleryClientMainView(2); }},
        {QStringLiteral("client-record-tree"), galleryClientRecordTree},
        {QStringLiteral("client-search-bar"), galleryClientSearchBar},
        {QStringLiteral("client-open-documents"), [] { return galleryClientMainView(2); }},
        {QStringLiteral("client-sidebar"), [] { return galleryClientSideBar(TGallerySideBar::Folded); }},
        {QStringLiteral("client-sidebar-ansicht"),
         [] { return galleryClientSideBar(TGallerySideBar::Ansicht); }},
        {QStringLiteral("client-protocol-filter"),
         [] { return galleryClientSideBar(TGallerySideBar::ProtocolFilter); }},
        {QStringLiteral("client-status-online"),
         [] { return galleryClientSideBar(TGallerySideBar::Online); }},
        {QStringLiteral("client-status-offline"),
         [] { return galleryClientSideBar(TGallerySideBar::Offline); }}};
    using namespace OptionTypes;
    static const std::pair<const char*, TOptionType> optionPages[] = {
        {"root", otParent},
        {"korvanta", otKorvanta},
        {"clientservice", otKorvantaClientService},
        {"aissystem", otAISSystem},
        {"startparameter", otStartparameter},
        {"import", otAutoImport},
        {"export", otAutoExport},
        {"documents", otDocuments},
        {"starc", otStarcArchiv},
        {"medidok", otMedidok},
        {"patients", otPatientManagement},
        {"addon", otAddOn},
        {"userforms", otUserForms},
        {"database", otDatabase},
        {"updates", otUpdates},
        {"onlineupdates", otOnlineUpdates},
        {"protocol", otProtocol},
        {"design", otDesign},
    };
    for (const auto& [name, type] : optionPages)
        entries.push_back({QStringLiteral("client-options-") + QLatin1String(name),
                           [type] { return galleryOptions(type); }});
    return entries;
}

} // namespace korvanta::gallery
