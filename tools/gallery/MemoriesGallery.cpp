// The memories: their tree in a host's panel and their edit dialog.
#include "Gallery.h"

#include "ActionUtils.h"
#include "CreateImageLists.h"
#include "ImageManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "TvComboEdit.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "text/DateUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CustomEdit.h"
#include "widgets/Label.h"
#include "widgets/Memo.h"
#include "widgets/Panel.h"
#include "window/EditMemoryObjectFrm.h"
#include "window/MemoryManager.h"

#include <QDateTime>

namespace korvanta::gallery {

namespace {

// The words of the standard captions and the program's pictures, as the client has them.
void memoriesGalleryPrepare() {
    GalleryLoadLibraryWords();
    ActionManager().LocalisizeCaptions();
    userFormsGalleryApplicationImages();
    SetImageList16x16(ApplicationImageList(16));
}

// Three groups: patients with their picture, findings with a file bookmark (its desktop icon) and
// a free note, and a collapsed group of forms; a patient selected.
std::unique_ptr<QWidget> galleryMemories() {
    memoriesGalleryPrepare();
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("Memories"));
    form->SetClientWidth(320);
    form->SetClientHeight(240);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    panel->SetAlign(vcl::TAlign::alClient);
    TMemoryManager& memories = MemoryManager();
    memories.MemoryObjectGroups()->Clear();
    memories.Initialisize(form.get(), panel, nullptr, nullptr);
    TMemoryObjectGroup* patients = memories.CreateDefaultGroup();
    patients->SetName("Patienten");
    patients->AddMemoryObject("Berger, Anna", "Rückruf wegen Laborwerten", "4711", "", 1, ImageIndexPatient,
                              false);
    patients->AddMemoryObject("Keller, Jonas", "", "4712", "", 1, ImageIndexPatient, false);
    TMemoryObjectGroup* findings = memories.MemoryObjectGroups()->Add();
    findings->SetName("Befunde");
    findings->AddMemoryObject("/srv/praxis/befunde/Labor 2024-03-04.pdf", "Blutbild", "", "", 0, -1, true);
    findings->AddMemoryObject("/srv/praxis/befunde/Überweisung Kardiologie.odt", "", "", "", 0, -1, true);
    findings->AddMemoryObject("Rückruf Labor", "Dienstag", "", "", 0, ImageIndexInfo, false);
    TMemoryObjectGroup* forms = memories.MemoryObjectGroups()->Add();
    forms->SetName("Formulare");
    forms->SetImageIndex(ImageIndexForm);
    forms->SetExpanded(false);
    forms->AddMemoryObject("Überweisung", "", "F-1", "", 2, ImageIndexForm, false);
    memories.FillTv();
    TVirtualStringTree* tv = memories.Tv();
    SelectNode(tv, NodeOfIndex(tv, 1), false);
    form->Show();
    return form;
}

// The dialog on a bookmark of a patient: name, creation time, note and the picture chooser.
std::unique_ptr<QWidget> galleryMemoryDialog() {
    memoriesGalleryPrepare();
    auto dialog = std::make_unique<TfrmEditMemoryObject>();
    dialog->EditName->SetText(QStringLiteral("Berger, Anna"));
    dialog->LabelCreated->SetText(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"),
                                                 ToDateTime(QDateTime(QDate(2024, 12, 24), QTime(13, 5)))));
    dialog->RichEditBeschreibung->SetText(
        QStringLiteral("Rückruf wegen Laborwerten.\r\nTermin für Kontrolle in zwei Wochen vereinbaren."));
    dialog->TvComboMainImageIndex->ChangeItemIndex(ImageIndexPatient);
    dialog->Show();
    return dialog;
}

} // namespace

std::vector<TGalleryEntry> MemoriesGalleryEntries() {
    return {
        {QStringLiteral("memories"), galleryMemories},
        {QStringLiteral("memorydialog"), galleryMemoryDialog},
    };
}

} // namespace korvanta::gallery
