#include "Gallery.h"

#include "ActionUtils.h"
#include "CreateImageLists.h"
#include "DBEngine.h"
#include "GetKorvantaReceiverFrm.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "TransferMail.h"
#include "TransferPatient.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace korvanta::gallery {

namespace {

// Three practices in a store of the scene's own, two tenants, and a finding as an RTF letter; the
// preview is shown as a file listed for the text view.
QTemporaryDir& formExchangeGalleryFolder() {
    static QTemporaryDir folder;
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
    QTemporaryDir& folder = formExchangeGalleryFolder();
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

} // namespace

std::vector<TGalleryEntry> FormExchangeGalleryEntries() {
    return {{QStringLiteral("senddialog-document"), formExchangeGallerySendDocument},
            {QStringLiteral("senddialog-mail"), formExchangeGallerySendMail}};
}

} // namespace korvanta::gallery
