/*
 * Lists the entries of VorschauDokumente() in a tree and opens or deletes the selected ones.
 * FillTv makes the rows, which hold weak pointers; the tree's callbacks fetch text, icon and sort
 * order through DokumentOfNode when the tree asks for them. Opening runs each selected row through
 * DoOpenDocument, which hands a form id to the start handler or resolves a file link with
 * DocumentPath. Deleting goes to the database first and touches the shared list after it
 * succeeded. ShowDokumentenVorschau creates the window, runs it modally and copes with a window
 * that frees itself on closing.
 */
#include "DokumentenVorschauFrm.h"

#include "ActionUtils.h"
#include "DBEngine.h"
#include "DynControlsUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "FileIconList.h"
#include "ImageListTables.h"
#include "MenuManagerUtils.h"
#include "OptionsUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "drawing/ImageList.h"
#include "link/StartHandler.h"
#include "os/ShellManager.h"
#include "os/ShellUtils.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "transfer/VorschauDokument.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/Panel.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace korvanta {

namespace {

// Weak: an entry the list lost leaves an empty row, not a dangling one.
struct TVorschauNodeData {
    QPointer<TVorschauDokument> Dokument;
};

// These indexes follow the order of the columns passed to InitialisizeDynVirtualStringTree in
// CreateControls; a change of order has to be made in both places.
constexpr TColumnIndex VorschauColumnID = 0;
constexpr TColumnIndex VorschauColumnDatum = 1;
constexpr TColumnIndex VorschauColumnText = 2;
constexpr TColumnIndex VorschauColumnDateiname = 3;

} // namespace

TfrmDokumentenVorschau::TfrmDokumentenVorschau(ComponentCore* AOwner)
    : TfrmEditFrame(AOwner, QStringLiteral("frmDokumentenVorschau"), QSize(740, 400)) {
    SetText(QStringLiteral("Befunde"));
    // Nothing to take or cancel: the window opens and deletes.
    WithoutTakeAndCancel();
    actOpenDocument = ActionManager().CreateAction(
        this, ActionList1, QStringLiteral("Öffnen"), QStringLiteral("Befund öffnen"),
        TextToShortCut(u"Strg+O"), ImageListTable16x16().IndexOf(QStringLiteral("Document_View.png")),
        [this](QObject*) { actOpenDocumentExecute(); }, nullptr, QStringLiteral("actOpenDocument"), true,
        true);
    actDelete = ActionManager().CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, true, -1);
    actF5 = ActionManager().CreateRefreshAction(this, ActionList1, [this](QObject*) { FillTv(); });
    actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });

    PanelMain = new TPanel(this);
    PanelMain->SetName(QStringLiteral("PanelMain"));
    PanelMain->SetParent(this);
    PanelMain->SetBevelOuter(vcl::TBevelCut::bvNone);
    CreateBottomBar({actOpenDocument, actDelete, actClose}, PanelMain);
    // The window asks to be freed when it closes, so whoever opened it must not keep a plain
    // pointer across ShowModal.
    OnClose = [](QObject*, vcl::TCloseAction& Action) { Action = vcl::TCloseAction::caFree; };
}

TVorschauDokument* TfrmDokumentenVorschau::DokumentOfNode(PVirtualNode Node) const {
    // Null without a tree, without a node, or when the entry behind the row is gone. Callers test
    // for null before they use the result.
    return Tv && Node ? Tv->GetNodeData<TVorschauNodeData>(Node)->Dokument.data() : nullptr;
}

TVirtualStringTree* TfrmDokumentenVorschau::ListTree() const {
    return Tv;
}

void TfrmDokumentenVorschau::CreateControls() {
    ClearControls();
    Tv =
        new TDynVirtualStringTree(this, 0, 0, PanelMain->Width(), PanelMain->Height(), true, true, PanelMain);
    // Set before FillTv adds the first node, whose data is then read as TVorschauNodeData.
    Tv->SetNodeDataType<TVorschauNodeData>();
    InitialisizeDynVirtualStringTree(Tv, QStringLiteral("Tv"), QStringLiteral("TvVorschauDokumente"),
                                     {{"ID", 60}, {"Datum", 120}, {"Text", 160}, {"Dateiname", 374}}, 0);
    TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    columns.Items(VorschauColumnID)->SetAlignment(vcl::TAlignment::taRightJustify);
    columns.Items(VorschauColumnDateiname)->SetHint(QStringLiteral("Mandantennummer aus dem AIS"));
    // With hoAutoResize the file name column takes up the width the other columns leave.
    Tv->Header()->SetAutoSizeIndex(VorschauColumnDateiname);
    Tv->Header()->SetOptions(Tv->Header()->Options() | vt::TVTHeaderOption::hoAutoResize);
    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                           QString& CellText) {
        const TVorschauDokument* dokument = DokumentOfNode(Node);
        if (!dokument)
            return;
        switch (Column) {
        case VorschauColumnID:
            CellText = QString::number(dokument->DBInc());
            break;
        case VorschauColumnDatum:
            // A value of 0.01 or less counts as no date and leaves the cell empty, so an entry
            // with 0 does not show the calendar's base date.
            CellText = dokument->DateTime() > 0.01 ? DateTimeToStr(dokument->DateTime()) : QString();
            break;
        case VorschauColumnText:
            CellText = dokument->Text().toQString();
            break;
        case VorschauColumnDateiname:
            CellText = ShownFileName(dokument->FileName().toQString());
            break;
        default:
            break;
        }
    };
    Tv->OnGetImageIndexEx = [this](TBaseVirtualTree*, PVirtualNode Node, vt::TVTImageKind Kind,
                                   TColumnIndex Column, bool&, int& ImageIndex,
                                   TCustomImageList*& ImageList) {
        const TVorschauDokument* dokument = DokumentOfNode(Node);
        // Icons belong to the file name column, for the normal and the selected image. For other
        // kinds and columns the output parameters stay as the tree passed them.
        if (!dokument || Column != VorschauColumnDateiname ||
            (Kind != vt::TVTImageKind::ikNormal && Kind != vt::TVTImageKind::ikSelected))
            return;
        // The index was stored on the entry by FillTv and refers to FileIconList, not to the 16x16
        // list set as the tree's images. Both values have to be set together.
        ImageIndex = dokument->ImageIndex();
        ImageList = &FileIconList();
    };
    Tv->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                TColumnIndex Column, int& Result) {
        const TVorschauDokument* a = DokumentOfNode(Node1);
        const TVorschauDokument* b = DokumentOfNode(Node2);
        // Rows without an entry and unknown columns compare as equal.
        Result = 0;
        if (!a || !b)
            return;
        switch (Column) {
        case VorschauColumnID:
            // Compared rather than subtracted, so distant ids cannot overflow the int result: 7
            // against 12 gives -1, 12 against 7 gives 1.
            Result = a->DBInc() < b->DBInc() ? -1 : a->DBInc() > b->DBInc() ? 1 : 0;
            break;
        case VorschauColumnDatum:
            Result = a->DateTime() < b->DateTime() ? -1 : a->DateTime() > b->DateTime() ? 1 : 0;
            break;
        case VorschauColumnText:
            Result = a->Text().toQString().compare(b->Text().toQString(), Qt::CaseInsensitive);
            break;
        case VorschauColumnDateiname:
            Result = a->FileName().toQString().compare(b->FileName().toQString(), Qt::CaseInsensitive);
            break;
        default:
            break;
        }
    };
    FillTv();
}

void TfrmDokumentenVorschau::UpdateCaption() {
    // Counts rows, not list entries, and shows 0 while there is no tree. All rows are root nodes
    // because FillTv adds them with a null parent.
    SetText(QStringLiteral("Befunde zu Patient ") + PatientDisplayString.toQString() + QStringLiteral("  (") +
            QString::number(Tv ? Tv->RootNodeCount() : 0) + u')');
}

void TfrmDokumentenVorschau::FillTv() {
    if (!Tv)
        return;
    // The bracket holds back repainting until the tree is full again. Clear discards the old rows,
    // so a refresh leaves no row for an entry that has left the list.
    Tv->BeginUpdate();
    Tv->Clear();
    Tv->SetImages(ImageList16x16());
    TVorschauDokumente& dokumente = VorschauDokumente();
    for (int i = 0; i < dokumente.Count(); ++i) {
        TVorschauDokument* dokument = dokumente.GetItem(i);
        // Looked up once per fill and kept on the entry, so that painting a row needs no icon
        // lookup.
        dokument->SetImageIndex(GetFileIconIndex(dokument->FullFileName().toQString()));
        Tv->GetNodeData<TVorschauNodeData>(Tv->AddChild(nullptr))->Dokument = dokument;
    }
    Tv->EndUpdate();
    // Comes before SetActions, which reads the focus and the selection. The caption follows last
    // because it counts the rows.
    SelectLastNode(Tv);
    SetActions();
    UpdateCaption();
}

void TfrmDokumentenVorschau::SetActions() {
    // Focus and selection are separate in the tree, so both are asked for. Without a tree the two
    // actions are switched off.
    const bool rows = Tv && Tv->FocusedNode() && Tv->SelectedCount() > 0;
    for (TActionEx* action : {actOpenDocument, actDelete}) {
        action->SetTmpEnabled(rows);
        action->UpdateEnableState();
    }
}

QString TfrmDokumentenVorschau::ShownFileName(const QString& FileName) {
    QString name = FileName;
    name.replace(u'\\', u'/');
    // Separators are unified first, so one test covers both kinds. A doubled one marks a network
    // path and stays: "\\srv\a.pdf" is shown as "//srv/a.pdf".
    if (name.startsWith(u'/') && !name.startsWith(QStringLiteral("//")))
        name.remove(0, 1);
    return name;
}

// With the documents folder "/daten/" the link "\Befunde\a.pdf" becomes "/daten/Befunde/a.pdf".
// One leading separator is dropped and no more: "\\srv\a.pdf" turns into "/srv/a.pdf", which is
// still absolute and gives an empty result.
QString TfrmDokumentenVorschau::DocumentPath(const QString& FileName) {
    QString name = FileName;
    if (name.startsWith(u'\\') || name.startsWith(u'/'))
        name.remove(0, 1);
    // Has to come before the split below, so that ".." between backslashes is found too. Whole
    // parts are compared: "x/../y.pdf" is refused, "a..b.pdf" is accepted.
    name.replace(u'\\', u'/');
    // The link comes with a finding from another practice: it names a file in the folder, no other.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.split(u'/').contains(QStringLiteral("..")))
        return {};
    QString folder = Options().DocumentsFolder().toQString();
    // Trailing separators go so that the join below puts exactly one slash between folder and
    // name.
    while (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        folder.chop(1);
    return folder + u'/' + name;
}

// The result tells the caller whether a form was handed over, not whether opening worked: a file
// that opened also gives false. A form id takes precedence over a file name.
bool TfrmDokumentenVorschau::DoOpenDocument(const TVorschauDokument& Dokument) {
    if (!Dokument.KorvantaFormID().isEmpty()) {
        TStartHandler& handler = StartHandler();
        handler.SetShowKorvantaFormOverAIS_DBLCLCK(true);
        handler.SetKorvantaFormID(Dokument.KorvantaFormID().toQString());
        handler.SetPatientenInc(Dokument.PatientenInc());
        return true;
    }
    if (Dokument.FileName().isEmpty())
        return false;
    const QString file = DocumentPath(Dokument.FileName().toQString());
    // When DocumentPath refused the link there is no path to show, so the message names the link
    // as it came.
    const QString shown = file.isEmpty() ? Dokument.FileName().toQString() : file;
    const auto refuse = [&shown] {
        ShellManager().ShowMessage(QStringLiteral("Das Dokument ") + shown +
                                   QStringLiteral(" kann nicht geöffnet werden!"));
    };
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        refuse();
        return false;
    }
    try {
        const int result = ShellOpenDocument(file);
        // Results below 32 count as failures. The number goes to the log, while the user sees the
        // general message.
        if (result < 32) {
            Logger().Write(QStringLiteral("Fehler beim Öffnen der Datei ") + file + QStringLiteral(" (") +
                           QString::number(result) + u')');
            refuse();
        }
    } catch (const std::exception& e) {
        // Reported and not passed on, so the remaining selected rows are still opened.
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("ShellExecute... ") + ExceptionMessage(e));
    }
    return false;
}

void TfrmDokumentenVorschau::actOpenDocumentExecute() {
    if (!Tv)
        return;
    bool form = false;
    for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node))
        if (const TVorschauDokument* dokument = DokumentOfNode(node))
            form = DoOpenDocument(*dokument) || form;
    // The main window opens the form once the window is gone.
    if (form)
        Close();
}

// True when the record and its list entry are gone, false when the row has to stay, also for a row
// that has already lost its entry.
bool TfrmDokumentenVorschau::DeleteObject(PVirtualNode Node) {
    TVorschauDokument* dokument = DokumentOfNode(Node);
    if (!dokument)
        return false;
    bool deleted = false;
    {
        // The inner block ends the database bracket before the failure is reported or the list is
        // changed.
        TDBEngineBracket bracket(DBEngine());
        deleted = DBEngine().DeleteKarte(dokument->DBInc());
    }
    if (!deleted) {
        // The row stays, unselected so that the loop does not come back to it.
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("TfrmDokumentenVorschau.actDeleteExecute... "
                                    "Eintrag ") +
                         QString::number(dokument->DBInc()) + QStringLiteral(" kann nicht gelöscht werden!"));
        Tv->SetSelected(Node, false);
        return false;
    }
    // Reached after the database has deleted the record, so a failure leaves list and database in
    // step. The entry must not be used after this call.
    VorschauDokumente().Delete(dokument->Index());
    return true;
}

void TfrmDokumentenVorschau::actDeleteExecute() {
    TfrmEditFrame::actDeleteExecute();
    // The caption shows the number of rows, which the inherited method has just changed.
    UpdateCaption();
}

void TfrmDokumentenVorschau::actCloseExecute() {
    if (Tv && Tv->IsEditing()) {
        Tv->CancelEditNode();
        return;
    }
    Close();
}

void TfrmDokumentenVorschau::AddPopupMenuItems(QObject* Component) {
    Q_UNUSED(Component);
    // A null action with the caption "-" makes a separator line.
    const auto item = [this](TAction* Action, const QString& Caption = QString()) {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, Action, Caption);
    };
    item(actOpenDocument);
    item(actDelete);
    item(nullptr, QStringLiteral("-"));
    item(actF5);
    ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    item(nullptr, QStringLiteral("-"));
    item(actClose);
}

void ShowDokumentenVorschau(ComponentCore* Owner) {
    // Also makes sure that GetItem(0) below has an entry to return.
    if (VorschauDokumente().Count() == 0)
        return;
    // Closing may already have freed the window. The QPointer is null then and the delete does
    // nothing; otherwise the delete frees the window.
    QPointer<TfrmDokumentenVorschau> window = new TfrmDokumentenVorschau(Owner);
    window->PatientDisplayString = VorschauDokumente().GetItem(0)->PatientDisplayString();
    window->ShowModal();
    delete window.data();
}

} // namespace korvanta
