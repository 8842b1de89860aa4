#include "Gallery.h"

#include "MDIBerichtFrm.h"
#include "UserBaseObj.h"
#include "UserControls.h"
#include "UserForm.h"
#include "WindowManager.h"
#include "designer/ControlHandler.h"
#include "designer/Eigenschaften.h"
#include "designer/PropertyEditorManager.h"
#include "tree/VirtualStringTree.h"

namespace korvanta::gallery {

namespace {

// The property inspector over the findings form in design mode, on Label1 or on the form itself
// (whose rows hold the passwords). The form's window lives hidden inside the inspector, so that
// the picture is the inspector's alone.
std::unique_ptr<QWidget> GalleryInspector(bool OnLabel) {
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    userFormsGalleryApplicationImages();
    auto* window = static_cast<TfrmMDIBericht*>(GalleryUserFormDesign().release());
    TUserForm* form = window->Bericht();
    form->SetOpenPassword(QStringLiteral("geheim"));
    TfrmMDIBericht::SetFrameToActive(window);
    // Without the client's glue nobody listens for the closing inspector.
    if (!WindowManager().OnCloseWindow)
        WindowManager().OnCloseWindow = [](TCustomForm*) {};
    auto inspector = std::make_unique<userforms::TfrmEigenschaften>();
    window->hide();
    window->setParent(inspector.get(), Qt::Window);
    inspector->Show();
    inspector->FillCboWithObjectNames();
    userforms::ControlHandler().SetComponentsProperties(window, stSelect, false);
    QObject* control = nullptr;
    if (OnLabel) {
        control = form->UserControls()->FullIndexOfName(QStringLiteral("Label1"))->O()->GetControl();
        window->MarkObject = control;
        userforms::SetExControlState(control, stSelect, AnsiString("True"));
    }
    // The first show has just filled the form's rows; this fill is the scene's and runs at once.
    inspector->LastFillTvTickCount = 0;
    inspector->FillTv(control, true);
    TVirtualStringTree* tree = inspector->TVEigenschaften;
    const QString focus =
        OnLabel ? QStringLiteral("Hintergrundfarbe") : QStringLiteral("Passwort zum Öffnen");
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node))
        if (tree->GetNodeData<userforms::TPropertyRecord>(node)->DisplayProperty == focus) {
            tree->ClearSelection();
            tree->SetSelected(node, true);
            tree->SetFocusedNode(node);
            tree->SetFocusedColumn(1);
        }
    return inspector;
}

} // namespace

std::vector<TGalleryEntry> InspectorGalleryEntries() {
    return {{QStringLiteral("inspector"), [] { return GalleryInspector(true); }},
            {QStringLiteral("inspectorform"), [] { return GalleryInspector(false); }}};
}

} // namespace korvanta::gallery
