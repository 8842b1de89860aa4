/*
 * Runs a small modal dialog that lets the user pick a roster file and hands it to the shared
 * roster collection. The constructor wires the actions, popup and close handler. FirstShown then
 * loads the chooser's start folder and enables both actions. An import replaces that folder in
 * memory, and it reaches the settings only when the window is asked to close.
 */
#include "billing/ImportNetzbestandslistenFrm.h"

#include "ActionUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "billing/BDTFrmUtils_p.h"
#include "billing/Netzbestandsliste.h"
#include "billing/NetzbestandslisteFrm_p.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "widgets/GroupBox.h"

#include <QFileDialog>
#include <QFileInfo>

namespace korvanta {

namespace {

const char* const DefaultFolderKey = "FileOpenDialog1.DefaultFolder";

} // namespace

TfrmImportNetzbestandslisten::TfrmImportNetzbestandslisten(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmImportNetzbestandslisten"));
    SetText(QStringLiteral("Import der Netzbestandslisten"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetClientWidth(420);
    SetClientHeight(110);
    // ChooseFile is an ordinary member, so a caller can replace this default after construction
    // and before the first import.
    ChooseFile = [](QWidget* Parent, const QString& Folder) {
        return QFileDialog::getOpenFileName(Parent, QString(), Folder);
    };

    PopupMenu1 = CreateFormPopupMenu(*this, [this](QObject*) { popupMenu1Popup(); });
    GroupBoxMain = CreateGroupBoxMain(*this, QString());
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actImport = ActionManager().CreateAction(
        this, ActionList1, QStringLiteral("Import"), QStringLiteral("Netzbestandsliste importieren"), 0,
        ImageIndexImport, [this](QObject*) { actImportExecute(); }, nullptr, QStringLiteral("actImport"),
        true, true);
    actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    // The bar is built from both actions and GroupBoxMain, so these must exist before this call.
    BottomBar = FormManager().CreateFormControlCenterGroupBox(this, {actImport, actClose}, GroupBoxMain,
                                                              nullptr, nullptr, false);
    AnchorGroupBoxMain(*GroupBoxMain);

    FormManager().SetDefaultFormDesign(this);
    // The handler leaves its bool argument untouched, so it saves and releases but does not veto
    // the closing.
    OnCloseQuery = [this](QObject*, bool&) { formCloseQuery(); };
}

void TfrmImportNetzbestandslisten::FirstShown() {
    // Set before the settings are opened, because it is both the fallback passed to ReadString and
    // the value that stays if the registry throws.
    DefaultFolder = GetProgramFolder();
    try {
        TFileRegistry registry(this, true, true);
        DefaultFolder = registry.ReadString(QLatin1String(DefaultFolderKey), DefaultFolder);
    } catch (const std::exception&) {
        // Unreadable settings start the chooser in the program folder.
    }
    actImport->SetEnabled(true);
    actClose->SetEnabled(true);
}

void TfrmImportNetzbestandslisten::actImportExecute() {
    // A shutdown in progress or an emptied ChooseFile ends the import before any dialog appears;
    // calling an empty std::function would throw.
    if (ApplicationManager().WantShutDown() || !ChooseFile)
        return;
    const QString fileName = ChooseFile(this, DefaultFolder);
    // An empty name means the user cancelled. Both this and a name that does not exist leave
    // DefaultFolder as it was.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    // Taken before the import runs, so a file that fails to import still moves the chooser's next
    // start to its folder.
    DefaultFolder = QFileInfo(fileName).absolutePath();
    TNetzbestandsliste* liste = nullptr;
    // The difference list needs both a successful import and a list handed back through liste,
    // which stays null unless the import sets it.
    if (Netzbestandslisten().ImportNetzbestandsliste(fileName, liste) && liste)
        liste->CreateDifferenzliste();
}

void TfrmImportNetzbestandslisten::actCloseExecute() {
    if (CancelTvEditing(this))
        return;
    Close();
}

void TfrmImportNetzbestandslisten::popupMenu1Popup() {
    // The menu is rebuilt at each popup, so the old entries are cleared first; otherwise they
    // would pile up.
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    for (TAction* action : {static_cast<TAction*>(actImport), static_cast<TAction*>(actClose)})
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, action, {});
}

void TfrmImportNetzbestandslisten::formCloseQuery() {
    ReleaseNetzbestandslisten(this);
    // Writes the folder under the same key that FirstShown reads; the two must stay in step or the
    // folder is forgotten between sessions.
    SaveFormLayout(*this, {}, [this](TFileRegistry& Registry) {
        Registry.WriteString(QLatin1String(DefaultFolderKey), DefaultFolder);
    });
}

} // namespace korvanta
