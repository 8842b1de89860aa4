#include "Gallery.h"

#include "ActionUtils.h"
#include "CreateImageLists.h"
#include "DBEngine.h"
#include "DynControlsUtils.h"
#include "ImageManagerUtils.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "TVJobs.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/ParticipantsFrm.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "exchange/EditMedicalDataTypeFrm.h"
#include "exchange/EditMedicalDataTypeThemeFrm.h"
#include "exchange/GetKorvantaReceiverFrm.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormEigenschaftenFrm.h"
#include "exchange/KorvantaFormGroups.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/KorvantaFormTransfer.h"
#include "exchange/MedicalDataTypeCatalog.h"
#include "exchange/MedicalDataTypeCatalogFrm.h"
#include "exchange/UserFormsControlPanel.h"
#include "menus/MenuView.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "text/WMisc.h"
#include "transfer/TransferMail.h"
#include "tree/VirtualStringTree.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace korvanta::gallery {

namespace {

// Five data types and a theme tree of six in the program-wide catalogue, filled once.
void formExchangeGalleryCatalog() {
    static const bool filled = [] {
        TMedicalDataTypeCatalog& catalog = MedicalDataTypeCatalog();
        const struct {
            const char* name;
            const char* objectID;
            TDataKind kind;
        } types[] = {
            {"Puls", "1.2.0.0.0.1", TMedicalDataType::DataKindInteger},
            {"Blutdruck systolisch", "1.2.0.0.0.2", TMedicalDataType::DataKindInteger},
            {"Körpergewicht", "1.2.0.0.0.3", TMedicalDataType::DataKindFloat},
            {"Wirkstoff", "1.3.0.0.0.1", TMedicalDataType::DataKindString},
            {"Letzte Impfung", "1.4.0.0.0.1", TMedicalDataType::DataKindDate},
        };
        // Fixed ids: a new item's id is random, and the dialogs show it.
        int id = 0;
        for (const auto& t : types) {
            TMedicalDataType* type = catalog.MedicalDataTypes()->Add();
            type->SetID(AnsiString::fromQString(QStringLiteral("6A1F00C0DE0000000000000000000%1").arg(++id, 3, 10, QLatin1Char('0'))));
            type->SetName(t.name);
            type->SetObjectID(t.objectID);
            type->SetDataKind(t.kind);
            type->SetCreated(EncodeDate(2024, 3, 12));
        }
        TMedicalDataTypeThemes* roots = catalog.MedicalDataTypeThemes();
        TMedicalDataTypeTheme* vitals = roots->Add();
        vitals->SetThemeName("Vitalwerte");
        vitals->MedicalDataTypeThemes()->Add()->SetThemeName("Kreislauf");
        vitals->MedicalDataTypeThemes()->Add()->SetThemeName("Körpermaße");
        TMedicalDataTypeTheme* drugs = roots->Add();
        drugs->SetThemeName("Medikamente");
        drugs->MedicalDataTypeThemes()->Add()->SetThemeName("Wirkstoffe");
        roots->Add()->SetThemeName("Abrechnung");
        TMedicalDataType* puls = catalog.MedicalDataTypes()->GetItem(0);
        puls->AddRelation(catalog.MedicalDataTypes()->GetItem(1));
        puls->AddTheme(vitals->MedicalDataTypeThemes()->GetItem(0));
        return true;
    }();
    (void)filled;
}

// Both dialogs side by side over a plain host: the data type "Puls" with an object id another data
// type has (marked), and a theme.
std::unique_ptr<QWidget> galleryDataTypeDialogs() {
    userFormsGalleryApplicationImages();
    GalleryLoadLibraryWords();
    ActionManager().LocalisizeCaptions();
    formExchangeGalleryCatalog();
    auto host = std::make_unique<TForm>(nullptr);
    host->SetText(QStringLiteral("Medizinischer Datentyp-Katalog"));
    host->SetClientWidth(1080);
    host->SetClientHeight(700);
    host->Show();
    TMedicalDataTypeCatalog& catalog = MedicalDataTypeCatalog();
    auto* dataType = new TfrmEditMedicalDataType(host.get());
    dataType->MedicalDataType = catalog.MedicalDataTypes()->GetItem(0);
    dataType->Show();
    // Moved only: the dialog has taken its size, scaled to the running font, when it showed.
    dataType->SetLeft(host->Left() + 8);
    dataType->SetTop(host->Top() + 8);
    dataType->EditObjectID->SetText(QStringLiteral("1.2.0.0.0.3"));
    auto* theme = new TfrmEditMedicalDataTypeTheme(host.get());
    theme->MedicalDataTypeTheme = catalog.MedicalDataTypeThemes()->GetItem(0);
    theme->Show();
    theme->SetLeft(dataType->Left() + dataType->Width() + 18);
    theme->SetTop(host->Top() + 8);
    // The picture holds both dialogs whole, at whatever size the running font gave them.
    host->SetClientWidth(std::max(host->ClientWidth(), theme->Left() + theme->Width() + 8 - host->Left()));
    return host;
}

// The catalogue window in edit mode ("Puls" focused: its relation and theme checked, "Wirkstoff"
// marked, "Letzte Impfung" coloured) and beside it in pick mode with "Körpergewicht" chosen.
std::unique_ptr<QWidget> galleryDataTypeCatalog() {
    userFormsGalleryApplicationImages();
    GalleryLoadLibraryWords();
    ActionManager().LocalisizeCaptions();
    formExchangeGalleryCatalog();
    TMedicalDataTypes* types = MedicalDataTypeCatalog().MedicalDataTypes();
    types->GetItem(3)->SetMarked(true);
    types->GetItem(4)->SetUserColor(0x00C0FFC0);
    auto host = std::make_unique<TForm>(nullptr);
    host->SetText(QStringLiteral("Medizinischer Datentyp-Katalog"));
    host->SetClientWidth(1500);
    host->SetClientHeight(700);
    // Each window shown and framed before it is placed (a window shows at the place it keeps).
    const auto showFramed = [](TCustomForm& Window) {
        Window.Show();
        GalleryAwaitFrame(Window);
    };
    showFramed(*host);
    auto* edit = new TfrmMedicalDataTypeCatalog(host.get());
    showFramed(*edit);
    edit->SetBounds(host->Left() + 8, host->Top() + 8, 900, 680);
    edit->FollowFocusedDataType();
    // Owned by the other: one owner holds one component of a name.
    auto* pick = new TfrmMedicalDataTypeCatalog(edit);
    pick->ReturnMode = true;
    pick->ReturnObjectID = QStringLiteral("1.2.0.0.0.3");
    showFramed(*pick);
    pick->SetBounds(host->Left() + 916, host->Top() + 8, 576, 680);
    return host;
}

// Three practices in a store of the scene's own, two tenants, and a finding as an RTF letter; the
// preview is shown as a file listed for the text view.
TGalleryDir& formExchangeGalleryFolder() {
    static TGalleryDir folder;
    static const bool filled = [] {
        // The cancel action's caption and the pictures, as the program loads them at its start.
        GalleryLoadLibraryWords();
        ActionManager().LocalisizeCaptions();
        if (ImagesFolder.startsWith(QLatin1Char('/')) && !QFileInfo::exists(ImagesFolder))
            ImagesFolder = GetProgramFolder() + QStringLiteral("/Images");
        CreateOstvaleImageLists(nullptr);
        const QString database = folder.filePath(QStringLiteral("Database"));
        QDir().mkpath(database);
        DBEngine().SetDatabasePath(AnsiString(database));
        if (DBEngine().OpenDatabase()) {
            const char* practices[][3] = {{"K-EINS", "Augenpraxis Dr. Hansen", "111111100"},
                                          {"K-ZWEI", "Radiologie am Hafen", "222222200"},
                                          {"K-DREI", "Zahnarztpraxis Lange", "333333300"}};
            for (const auto& p : practices) {
                TTransferDerudi derudi;
                derudi.SetKorvantaID(p[0]);
                derudi.SetDerudiName(AnsiString(QString::fromUtf8(p[1])));
                derudi.SetBSNR(p[2]);
                derudi.SetStrasse(AnsiString("Hafenstraße 3"));
                derudi.SetPlz("24103");
                derudi.SetOrt(AnsiString("Kiel"));
                DBEngine().AddDerudi(&derudi);
            }
            DBEngine().CloseDatabase();
        }
        if (Mandanten().Count() == 0) {
            const char* tenants[][2] = {{"M-NORD", "Hausarztpraxis Nord"}, {"M-SUED", "Hausarztpraxis Süd"}};
            for (const auto& t : tenants) {
                TMandant* mandant = Mandanten().Add();
                mandant->SetKorvantaID(t[0]);
                mandant->SetInstitutionsname(AnsiString(QString::fromUtf8(t[1])));
            }
        }
        LocalOptions().SetFileExtensionsForWebBrowser("HTM;HTML;");
        LocalOptions().SetFileExtensionsForRTFBrowser("RTF;TXT;");
        QFile letter(folder.filePath(QStringLiteral("Befund.rtf")));
        if (letter.open(QIODevice::WriteOnly))
            letter.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Sehr geehrte Kollegin,\\par\\par "
                         "anbei der Befund vom 05.03.2024:\\par Blutbild unauff\\'e4llig, "
                         "Leukozyten\\tab 6,2 /nl\\par\\par Mit freundlichen Gr\\'fc\\'dfen}");
        return true;
    }();
    Q_UNUSED(filled);
    return folder;
}

// Shows the dialog until its timers have run, so the preview is in the picture.
std::unique_ptr<QWidget> formExchangeGallerySettle(std::unique_ptr<TfrmGetKorvantaReceiver> Form) {
    Form->Show();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return Form;
}

std::unique_ptr<QWidget> formExchangeGallerySendDocument() {
    TGalleryDir& folder = formExchangeGalleryFolder();
    // The dialog fills in what it is given: the scene's objects live as long as the program.
    static TTransferDocument document;
    document.SetDocumentFileName(AnsiString(folder.filePath(QStringLiteral("Befund.rtf"))));
    document.SetDocumentDateTime(EncodeDate(2024, 3, 5));
    document.TransferPatient()->SetVorname(AnsiString("Max"));
    document.TransferPatient()->SetNachname(AnsiString("Mustermann"));
    auto form = std::make_unique<TfrmGetKorvantaReceiver>();
    form->TransferDocument = &document;
    form->DefaultReceiver = QStringLiteral("K-EINS");
    return formExchangeGallerySettle(std::move(form));
}

std::unique_ptr<QWidget> formExchangeGallerySendMail() {
    formExchangeGalleryFolder();
    static TTransferMail mail;
    mail.SetSubject(AnsiString("Quartalsabrechnung 1/2024"));
    mail.SetBody(
        AnsiString("Guten Tag,\r\nanbei die Abrechnung des ersten Quartals.\r\nMit freundlichen Grüßen"));
    if (mail.TransferAttachments()->Count() == 0)
        mail.TransferAttachments()->Add()->SetFileName(AnsiString("Z01_2024.con"));
    auto form = std::make_unique<TfrmGetKorvantaReceiver>();
    form->TransferMail = &mail;
    form->DefaultReceiver = QStringLiteral("K-ZWEI");
    return formExchangeGallerySettle(std::move(form));
}

// The directory of a connector that is not linked: two own practices with their doctors and three
// others, one of them a favourite and one suspended; receivers are ticked.
std::unique_ptr<QWidget> formExchangeGalleryParticipants() {
    formExchangeGalleryFolder();
    KorvantaInterface().SetPort(9);
    KorvantaInterface().DoActivate(true);
    TKorvantaParticipants* list = TfrmParticipants::Participants();
    if (list && list->Count() == 0) {
        struct {
            const char* Id;
            const char* Name;
            const char* BSNR;
            TParticipantType Type;
            bool Local;
            const char* Doctor;
        } const participants[] = {
            {"6F1C2A90B3D84E5FA1C7D2E39B4F5A01", "Praxis Dr. Anna Berger", "123456700", ParticipantTypeDoc,
             true, "Berger"},
            {"5D00000000000000000000000000000A", "Praxis Süd", "223456700", ParticipantTypeMVZ, true,
             "Lange"},
            {"0D3E7B14C95A4F2E8B61A7C3D2E9F482", "Praxis Dr. Jonas Keller", "323456700", ParticipantTypeDoc,
             false, nullptr},
            {"B7E2C5A81F3D4906A2C4E6F8091B3D5F", "Labor Nord Vertretung", "423456700",
             ParticipantTypeLaboratory, false, nullptr},
            {"5D00000000000000000000000000000C", "Klinik West", "523456700", ParticipantTypeHospital, false,
             nullptr},
        };
        for (const auto& p : participants) {
            TKorvantaParticipant* participant = list->Add();
            participant->SetKorvantaID(p.Id);
            participant->SetName(AnsiString(QString::fromUtf8(p.Name)));
            participant->SetBSNR(p.BSNR);
            participant->SetParticipantType(p.Type);
            participant->SetLocal(p.Local);
            if (p.Doctor) {
                TKorvantaDoc* doc = participant->Docs()->Add();
                doc->SetKorvantaID(AnsiString(QStringLiteral("DD") + QString::fromLatin1(p.Id + 2)));
                doc->SetPersonType(PersonTypeDoc);
                doc->SetFamilyName(AnsiString(p.Doctor));
            }
        }
        list->Items(2)->SetFavorite(true);
        list->Items(3)->SetSuspended(true);
        list->Items(4)->SetActive(false);
    }
    auto form = std::make_unique<TfrmParticipants>();
    form->CheckMode = true;
    form->ShowSenderControl = true;
    form->ShowConfirmationControl = true;
    form->Confirmation = true;
    form->CheckedIDs = QStringLiteral("0D3E7B14C95A4F2E8B61A7C3D2E9F482;5D00000000000000000000000000000C");
    form->Show();
    return form;
}

// A form with three sendings, one of them confirmed, on the transfer page.
std::unique_ptr<QWidget> formExchangeGalleryFormProperties() {
    formExchangeGalleryFolder();
    static TKorvantaForm form;
    if (form.KorvantaFormTransfers()->Count() == 0) {
        form.SetName("Überweisung Kardiologie");
        const char* rows[][3] = {
            {"6F1C2A90B3D84E5FA1C7D2E39B4F5A01", "0D3E7B14C95A4F2E8B61A7C3D2E9F482", "1"},
            {"6F1C2A90B3D84E5FA1C7D2E39B4F5A01", "B7E2C5A81F3D4906A2C4E6F8091B3D5F", "0"},
            {"0D3E7B14C95A4F2E8B61A7C3D2E9F482", "6F1C2A90B3D84E5FA1C7D2E39B4F5A01", "0"}};
        for (int i = 0; i < 3; ++i) {
            TKorvantaFormTransfer* entry = form.KorvantaFormTransfers()->Add();
            entry->SetSenderID(rows[i][0]);
            entry->SetReceiverID(rows[i][1]);
            entry->SetSended(EncodeDate(2024, 3, 4 + i) + 0.4);
            entry->SetReceived(EncodeDate(2024, 3, 4 + i) + 0.45);
            entry->SetWantConfirmation(rows[i][2][0] == '1');
            entry->SetAutomaticSend(i == 2);
            if (i == 0) {
                entry->SetConfirmedAt(EncodeDate(2024, 3, 5) + 0.3);
                entry->SetConfirmationID("A51C0E2D9B8F47A6B3C2D1E0F9A8B7C6");
            }
        }
    }
    auto form_ = std::make_unique<TfrmKorvantaFormEigenschaften>();
    form_->KorvantaForm = &form;
    form_->Show();
    form_->PageControl1->SetActivePageIndex(3);
    return form_;
}

// The patient's forms in two folders and a sub-folder (one received and waiting for its read
// confirmation, one open), and the installed forms in two folders; filled once.
void formExchangeGalleryForms() {
    static const bool filled = [] {
        const auto folder = [](TKorvantaFormGroups* Groups, const char* Name) {
            TKorvantaFormGroup* group = Groups->AddComplete(AnsiString(QString::fromUtf8(Name)));
            group->SetImageIndex(ImageIndexFolderYellowOpen);
            group->SetImageIndexClosed(ImageIndexFolderYellowOpen);
            group->SetExpanded(true);
            return group;
        };
        const auto form = [](TKorvantaForms* Forms, const char* Name, const TKorvantaFormGroup* Group) {
            TKorvantaForm* f = Forms->Add();
            f->SetName(AnsiString(QString::fromUtf8(Name)));
            f->SetKorvantaID(CreateGUIDHex());
            f->SetGroupID(Group->KorvantaID());
            f->SetFormImageIndex(ImageIndexForm);
            return f;
        };
        TKorvantaFormGroups* patientGroups = KorvantaFormGroupManager().UserFormGroups();
        TKorvantaFormGroup* befunde = folder(patientGroups, "Befunde");
        TKorvantaFormGroup* labor = folder(befunde->KorvantaFormGroups(), "Labor");
        TKorvantaFormGroup* briefe = folder(patientGroups, "Briefe");
        TKorvantaForms* patientForms = KorvantaFormManager().PatientForms();
        form(patientForms, "Sono Abdomen", befunde);
        form(patientForms, "Belastungs-EKG", befunde)->IsOpen = true;
        TKorvantaForm* received = form(patientForms, "Blutbild", labor);
        TKorvantaFormTransfer* entry = received->KorvantaFormTransfers()->Add();
        entry->SetReceiverID(Mandanten().DefaultKorvantaID());
        entry->SetWantConfirmation(true);
        // From another practice, whose scripts the practice has not marked trusted.
        received->SetOwnerID(Mandanten().DefaultKorvantaID());
        received->SetReceivedFromID("0D3E7B14C95A4F2E8B61A7C3D2E9F482");
        form(patientForms, "Überweisung Kardiologie", briefe);

        TKorvantaFormGroups* templateGroups = KorvantaFormGroupManager().KorvantaFormGroups();
        TKorvantaFormGroup* standard = folder(templateGroups, "Standardordner");
        TKorvantaFormGroup* kardiologie = folder(templateGroups, "Kardiologie");
        TKorvantaForms* installed = KorvantaFormManager().KorvantaForms();
        form(installed, "Anamnese", standard);
        form(installed, "Befund", standard);
        form(installed, "Belastungs-EKG", kardiologie);
        form(installed, "Überweisung Kardiologie", kardiologie);
        return true;
    }();
    (void)filled;
}

// The forms panel twice at the right edge of a host: the patient's page with the context menu open
// on a form (sending greyed while offline), and the page of the installed forms.
class FormExchangeGalleryFormsPanel : public TForm {
public:
    FormExchangeGalleryFormsPanel() : TForm(nullptr) {
        formExchangeGalleryFolder();
        formExchangeGalleryForms();
        SetText(QStringLiteral("Formulare"));
        SetClientWidth(1040);
        SetClientHeight(440);
        Show();
        for (int i = 0; i < 2; ++i) {
            auto* half = new TPanel(this);
            half->SetParent(this);
            half->SetText(QString());
            // Room at the left of the patient's page for the menu, which leaves the tree in view.
            half->SetBounds(i * 660, 0, i == 0 ? 660 : 380, 440);
            m_Panels[i].SetWidth(300);
            m_Panels[i].Initialisize(half, nullptr, new TActionList(half), 40, 386);
            m_Panels[i].UpdatePanel(true);
        }
        m_Panels[1].PageControl->SetActivePage(m_Panels[1].TabSheetKorvantaForms);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();

        TUserFormsControlPanel& panel = m_Panels[0];
        TVirtualStringTree* tv = panel.TvUserForms;
        panel.LastSelectedTv = tv;
        // The received form, whose menu offers to trust its sender.
        PVirtualNode node = NodeOfIndex(tv, 4);
        SelectNode(tv, node, true);
        panel.PopupMenuTvs->OnPopup(panel.PopupMenuTvs);
        auto* view = new TMenuView(*panel.PopupMenuTvs->Items(), this);
        view->setWindowFlags(Qt::Widget);
        view->resize(view->sizeHint());
        const QPoint at = tv->viewport()->mapTo(this, tv->GetDisplayRect(node, 0, true).center());
        // The folder sub-menu open beside its item, between the menu and the panel.
        QAction* folders = nullptr;
        for (QAction* action : view->actions())
            if (const TMenuItem* item = view->ItemOf(action); item && item->Count() > 0)
                folders = action;
        auto* sub = folders ? new TMenuView(*view->ItemOf(folders), this) : nullptr;
        const int subWidth = sub ? sub->sizeHint().width() : 0;
        view->move(std::max(4, panel.MainPanel->Left() - view->width() - subWidth - 8),
                   std::min(at.y(), 440 - view->height() - 4));
        GalleryEmbedSubMenu(*view, folders, sub, *this);
    }
    ~FormExchangeGalleryFormsPanel() override {
        for (TUserFormsControlPanel& panel : m_Panels)
            panel.UpdatePanel(false);
    }

private:
    TUserFormsControlPanel m_Panels[2];
};

} // namespace

std::vector<TGalleryEntry> FormExchangeGalleryEntries() {
    return {{QStringLiteral("datatypecatalog"), galleryDataTypeCatalog},
            {QStringLiteral("datatypedialogs"), galleryDataTypeDialogs},
            {QStringLiteral("senddialog-document"), formExchangeGallerySendDocument},
            {QStringLiteral("senddialog-mail"), formExchangeGallerySendMail},
            {QStringLiteral("participants"), formExchangeGalleryParticipants},
            {QStringLiteral("formproperties"), formExchangeGalleryFormProperties},
            {QStringLiteral("formspanel"), [] { return std::make_unique<FormExchangeGalleryFormsPanel>(); }}};
}

} // namespace korvanta::gallery
