#include "Gallery.h"

#include "ActionUtils.h"
#include "WindowManager.h"
#include "WordLists.h"
#include "designer/ControlHandler.h"
#include "designer/Eigenschaften.h"
#include "designer/PropertyEditorManager.h"
#include "designer/ShowText.h"
#include "interpreter/Program.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Memo.h"
#include "widgets/PageControl.h"
#include "window/MDIBerichtFrm.h"

#include <QHBoxLayout>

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

// The events page of Edit1 (two of its programs written) beside the components page with Edit3
// chosen: two inspectors side by side over the findings form in design mode.
std::unique_ptr<QWidget> GalleryInspectorPages() {
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    userFormsGalleryApplicationImages();
    auto* window = static_cast<TfrmMDIBericht*>(GalleryUserFormDesign().release());
    TUserForm* form = window->Bericht();
    TfrmMDIBericht::SetFrameToActive(window);
    if (!WindowManager().OnCloseWindow)
        WindowManager().OnCloseWindow = [](TCustomForm*) {};
    TUserBaseObj* edit = form->UserControls()->FullIndexOfName(QStringLiteral("Edit1"))->O();
    edit->property("OnChange")
        .value<TProgram*>()
        ->SetSource(
            QStringLiteral("procedure Edit1_OnChange\r\n  Label1.Caption = Edit1.Text\r\nendprocedure"));
    edit->property("OnExit").value<TProgram*>()->SetSource(
        QStringLiteral("procedure Edit1_OnExit\r\n  Refresh\r\nendprocedure"));
    auto scene = std::make_unique<QWidget>();
    scene->setWindowTitle(QStringLiteral("inspectorpages"));
    auto* layout = new QHBoxLayout(scene.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    window->hide();
    window->setParent(scene.get(), Qt::Window);
    userforms::ControlHandler().SetComponentsProperties(window, stSelect, false);
    for (const int page : {1, 2}) {
        // Shown on its own first: its first show places it and restores its page.
        auto* inspector = new userforms::TfrmEigenschaften;
        inspector->Show();
        inspector->setParent(scene.get(), Qt::Widget);
        layout->addWidget(inspector);
        inspector->show();
        inspector->FillCboWithObjectNames();
        inspector->PageControl1->SetActivePageIndex(page);
        const QString name = QString::fromLatin1(page == 1 ? "Edit1" : "Edit3");
        QObject* control = form->UserControls()->FullIndexOfName(name)->O()->GetControl();
        window->MarkObject = control;
        // The first show has just filled the form's rows; this fill is the scene's and runs at once.
        inspector->LastFillTvTickCount = 0;
        inspector->FillTv(control, true);
        inspector->FillTvKomponenten(control);
    }
    scene->resize(2 * 300 + 4, 430);
    return scene;
}

// The text dialog over the items of a list, one of them too long for the width.
std::unique_ptr<QWidget> GalleryTextDialog() {
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    userFormsGalleryApplicationImages();
    // As the client's start does: the standard actions' captions from the word list.
    ActionManager().LocalisizeCaptions();
    auto dialog = std::make_unique<userforms::TfrmShowText>();
    dialog->SetText(Gw(ApplicationLanguages(), 1285));
    dialog->RichEdit->SetText(QStringLiteral(
        "Allgemeinmedizin\r\nInnere Medizin\r\nKinder- und Jugendmedizin\r\nOrthopädie und "
        "Unfallchirurgie\r\nÜberweisung zur Mitbehandlung an die fachärztliche Praxis mit Bitte "
        "um Rückmeldung des Befundes"));
    dialog->Show();
    return dialog;
}

} // namespace

std::vector<TGalleryEntry> InspectorGalleryEntries() {
    return {{QStringLiteral("inspector"), [] { return GalleryInspector(true); }},
            {QStringLiteral("inspectorform"), [] { return GalleryInspector(false); }},
            {QStringLiteral("inspectorpages"), GalleryInspectorPages},
            {QStringLiteral("textdialog"), GalleryTextDialog}};
}

} // namespace korvanta::gallery
