#include "Gallery.h"

#include "DocumentItems.h"
#include "DocumentItemsTv.h"
#include "forms/CustomForm.h"
#include "tree/VirtualStringTree.h"

namespace korvanta::gallery {

namespace {

// The documents of a form: an embedded letter (its content in the form) focused, and a finding
// that refers to its file in the practice's folder.
std::unique_ptr<QWidget> GalleryDocuments() {
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("documents"));
    form->SetClientWidth(660);
    form->SetClientHeight(160);
    auto* items = new TDocumentItems(form.get());
    TDocumentItem* letter = items->Add();
    letter->SetFileName(QStringLiteral("C:\\Praxis\\Briefe\\Überweisung Kardiologie.pdf"));
    letter->SetFolder(QStringLiteral("C:\\Praxis\\Briefe\\"));
    letter->SetDescription(QStringLiteral("Überweisung mit Befundbericht"));
    letter->SetBinary(QByteArray(48213, 'x'));
    letter->SetSize(48213);
    letter->SetDateTime(45352.40625);
    letter->SetCreated(45353.6145833);
    TDocumentItem* finding = items->Add();
    finding->SetFileName(QStringLiteral("/srv/praxis/befunde/Labor 2024-03-04.odt"));
    finding->SetFolder(QStringLiteral("/srv/praxis/befunde/"));
    finding->SetDescription(QStringLiteral("Laborwerte"));
    finding->SetSize(1536000);
    finding->SetDateTime(45355.5);
    finding->SetCreated(45356.375);
    auto* view = new TDocumentItemsTv(*items);
    TfrmPickTV* pick = nullptr;
    TVirtualStringTree* tv =
        view->CreateTv(form.get(), QStringLiteral("TvDocuments"), form.get(), nullptr, QString(), pick);
    tv->setGeometry(0, 0, 660, 160);
    form->Show();
    return form;
}

} // namespace

std::vector<TGalleryEntry> UserFormsGalleryEntries() {
    return {
        {QStringLiteral("documents"), GalleryDocuments},
    };
}

} // namespace korvanta::gallery
