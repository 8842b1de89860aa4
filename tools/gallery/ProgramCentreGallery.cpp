#include "Gallery.h"

#include "designer/MDIProgramCenterFrm.h"
#include "designer/SynEditControl.h"
#include "designer/SynGeneralSynEx.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserForms.h"
#include "tree/VirtualStringTree.h"

#include <QApplication>

namespace korvanta::gallery {

namespace {

// The program centre over a small form: a label with a written click program (bold) and an
// inactive double-click program (italic), a button, its click program open in a tab.
std::unique_ptr<QWidget> GalleryProgramCentre() {
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    // The actions take their picture numbers when the window makes them.
    userFormsGalleryApplicationImages();
    auto centre = std::make_unique<userforms::TfrmMDIProgramCenter>();
    userforms::TfrmMDIProgramCenter* window = centre.get();
    // The forms live as long as the window that edits them.
    auto* forms = new TUserForms(TItemClass::Of<TUserForm>(), window);
    {
        TUserForm* form = forms->Add();
        form->SetName(AnsiString("Anamnese"));
        auto add = [form](TObjType Kind, const char* Name) {
            TUserControl* control = form->UserControls()->Add();
            control->SetObjType(Kind);
            control->O()->SetName(AnsiString(Name));
            return control->O();
        };
        TUserBaseObj* label = add(otLabel, "Label1");
        label->property("OnClick").value<TProgram*>()->SetSource(
            QStringLiteral("procedure Label1_OnClick\r\n  { zeigt den Befund }\r\n  if Edit1.Text = \"\" then\r\n"
                           "    ShowMessage('Bitte einen Wert eingeben', 12)\r\n  endif\r\nendprocedure"));
        label->property("OnDblClick").value<TProgram*>()->SetActivate(false);
        add(otButton, "Button1");
    }
    window->Berichte = forms;
    window->ApplicationName = QStringLiteral("Praxis Sommer");
    window->OnFillApplicationEvents = [window](TVirtualStringTree*, TVirtualStringTree*, PVirtualNode Root,
                                               PVirtualNode RootVerwendet) {
        window->FillKomponenten(window->Berichte->GetItem(0), Root, RootVerwendet);
    };
    window->resize(900, 560);
    window->Show();
    TProgram* click =
        forms->GetItem(0)->UserControls()->Items(0)->O()->property("OnClick").value<TProgram*>();
    window->OpenNode(nullptr, click);
    if (userforms::TSynEditControl* control = window->ActiveSynEditControl()) {
        for (const char* word : {"procedure", "endprocedure", "if", "then", "endif", "ShowMessage"})
            control->SynGeneralSynEx->AddKeyword(QString::fromLatin1(word));
        control->SynGeneralSynEx->rehighlight();
        control->SetCharAndLinePos(5, 3);
    }
    return centre;
}

} // namespace

std::vector<TGalleryEntry> ProgramCentreGalleryEntries() {
    return {{QStringLiteral("programcentre"), GalleryProgramCentre}};
}

} // namespace korvanta::gallery
