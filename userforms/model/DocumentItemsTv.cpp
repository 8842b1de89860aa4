/*
 * Shows the documents of a form in a tree and lets the user add, open, save, move, edit and delete
 * them. CreateTv builds the columns, hooks up the events and fills the rows; each row points to
 * its document, and the cell texts are fetched from it at painting time. Changes go to the
 * TDocumentItems list first and the tree follows, either row by row or through a rebuild in
 * FillTv. Opening leads through DoShowDocument, which writes an embedded document to a temporary
 * copy, to openChecked. Messages and file dialogs go through the replaceable functions in Dialogs.
 */
#include "model/DocumentItemsTv.h"

#include "DialogManager.h"
#include "FileIconList.h"
#include "FileRegistry.h"
#include "Languages.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "interpreter/InterPrEval.h"
#include "model/DocumentItems.h"
#include "model/DocumentTypes.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "os/ShellUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QMimeDatabase>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace korvanta {

namespace {

// The row of a document: the document (gone when the list drops it) and its file icon.
struct TDocumentNode {
    // Becomes null when the document is deleted, even by a script, so a leftover row shows nothing
    // instead of reaching a dead object.
    QPointer<TDocumentItem> Item;
    int IconIndex = -1;
};

// The order must match the AddTvColumn calls and the width list in CreateTv, because the tree
// reports columns by number.
enum TDocumentColumn : int { colName, colDescription, colDate, colCreated, colSize, colStorage };

// The types openChecked opens without asking. Whole families are matched by prefix, so
// application/vnd.ms-excel also covers the longer names that begin with it.
bool isDocumentOrPicture(const QMimeType& Type) {
    const QString name = Type.name();
    return name.startsWith(u"image/") || name.startsWith(u"text/") || name == u"application/pdf" ||
           name == u"application/rtf" || name == u"application/postscript" || name == u"application/msword" ||
           name.startsWith(u"application/vnd.oasis.opendocument.") ||
           name.startsWith(u"application/vnd.openxmlformats-officedocument.") ||
           name.startsWith(u"application/vnd.ms-excel") ||
           name.startsWith(u"application/vnd.ms-powerpoint") || name == u"message/rfc822";
}

// Finds characters below 0x20 and 0x7f, among them line breaks and tabs, which writeTemporaryCopy
// refuses in a file name.
bool hasControlCharacter(const QString& Name) {
    for (const QChar c : Name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// The document's Size is a 32-bit int: a file of 3 GiB (3221225472 bytes) is stored as 2147483647
// instead of wrapping to a negative number.
int cappedSize(qint64 Size) {
    return int(std::min<qint64>(Size, std::numeric_limits<qint32>::max()));
}

double now() {
    return ToDateTime(Clock().Now());
}

// Stands in for the desktop's properties dialog when ShowProperties cannot bring that up.
void showOwnProperties(const QString& FileName) {
    const QFileInfo info(ResolveFileNameCase(FileName));
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    QStringList lines{
        QStringLiteral("Name: ") + info.fileName(),
        QStringLiteral("Ordner: ") + info.absolutePath(),
        QStringLiteral("Größe: ") + FormatFileSize(false, 0, info.size()),
        QStringLiteral("Geändert: ") + DateTimeToStr(ToDateTime(info.lastModified())),
        QStringLiteral("Erstellt: ") +
            DateTimeToStr(
                ToDateTime(info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime())),
        QStringLiteral("Typ: ") + type.comment(),
    };
    QMessageBox box(QMessageBox::Information, QStringLiteral("Eigenschaften"), lines.join(u'\n'),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace

// The real dialogs. The view calls them only through these function objects, so a host or a test
// can put others in their place.
TDocumentViewDialogs DefaultDocumentViewDialogs() {
    TDocumentViewDialogs dialogs;
    dialogs.ChooseOpenFiles = [](QStringList& Files) {
        Files = QFileDialog::getOpenFileNames(QApplication::activeWindow());
        return !Files.isEmpty();
    };
    dialogs.ChooseSaveFile = [](const QString& Preset, QString& Chosen) {
        // The save dialog asks about an existing file itself; the view asks in its own words.
        Chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), Preset, QString(),
                                              nullptr, QFileDialog::DontConfirmOverwrite);
        // A cancelled dialog returns an empty name, which is reported as false.
        return !Chosen.isEmpty();
    };
    dialogs.Ask = [](const QString& Question) {
        return DialogManager().JaNeinBox(Question, vcl::TMsgDlgType::mtWarning) == mrYes;
    };
    dialogs.Inform = [](const QString& Text) {
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), Text);
    };
    dialogs.Open = [](const QString& FileName) { return ShellExecuteFile(FileName); };
    dialogs.ShowFileProperties = [](const QString& FileName) { korvanta::ShowFileProperties(FileName); };
    dialogs.ShowOwnProperties = showOwnProperties;
    return dialogs;
}

// The view is a child of the list and is deleted along with it; the list is held by reference and
// must exist first.
TDocumentItemsTv::TDocumentItemsTv(TDocumentItems& Items)
    : QObject(&Items), Dialogs(DefaultDocumentViewDialogs()), m_Items(Items) {}

// The one way from a row to its document. It gives null without a tree, without a node and for a
// document that has been deleted, so callers check the result and nothing else.
TDocumentItem* TDocumentItemsTv::DocumentOf(PVirtualNode Node) const {
    if (!aTv || !Node)
        return nullptr;
    const TDocumentNode* data = aTv->GetNodeData<TDocumentNode>(Node);
    return data ? data->Item.data() : nullptr;
}

TVirtualStringTree* TDocumentItemsTv::CreateTv(TCustomForm* Owner, const QString& Name, QWidget* Parent,
                                               TPopupMenu* PopupMenu, const QString& SettingsName,
                                               TfrmPickTV*& Pick, PickTVTypes::TPickTvTyp PickType) {
    // The namespace is spelled out because this method's own name would otherwise hide the free
    // function.
    TVirtualStringTree* tv = korvanta::CreateTv(Owner, Name, Parent, PopupMenu);
    aTv = tv;
    m_Form = Owner;
    // The row data type has to be known before FillTv adds rows, since addRow writes straight into
    // that data.
    tv->SetNodeDataType<TDocumentNode>();
    tv->SetMiscOptions(tv->MiscOptions() | vt::TVTMiscOption::toEditable |
                       vt::TVTMiscOption::toAcceptOLEDrop);
    AddTvColumn(tv, Gw(LibraryLanguages(), 73), 120, vcl::TAlignment::taLeftJustify, 0);
    AddTvColumn(tv, Gw(LibraryLanguages(), 87), 120, vcl::TAlignment::taLeftJustify, 0);
    AddTvColumn(tv, Gw(LibraryLanguages(), 334), 90, vcl::TAlignment::taLeftJustify, 0);
    AddTvColumn(tv, Gw(ApplicationLanguages(), 3469), 90, vcl::TAlignment::taLeftJustify, 0);
    AddTvColumn(tv, Gw(LibraryLanguages(), 417), 90, vcl::TAlignment::taRightJustify, 0);
    AddTvColumn(tv, Gw(LibraryLanguages(), 418), 120, vcl::TAlignment::taLeftJustify, 0);
    SetTvEvents();
    if (Owner && !SettingsName.isEmpty()) {
        // Saved column widths and fonts are a convenience: if loading them throws, the error is
        // logged and the tree is still built and filled.
        try {
            TFileRegistry registry(Owner, true, false, SettingsName);
            registry.LoadVirtualStringTree(tv, {120, 120, 90, 90, 90, 120});
            registry.LoadVirtualStringTreeFonts(tv);
        } catch (const std::exception& e) {
            ProtocolManager().SendToMainThread(ptException, QStringLiteral("TDocumentItems.CreateTv... ") +
                                                                ExceptionMessage(e));
        }
    }
    FillTv();
    Pick = new TfrmPickTV(Owner);
    Pick->SetTyp(PickType);
    InitialisizePickBinary(Pick);
    return tv;
}

// The shared default events are installed first and this view's own handlers after them, so where
// both set the same event, the one below stands.
void TDocumentItemsTv::SetTvEvents() {
    TVirtualStringTree* tv = aTv;
    if (!tv)
        return;
    TVGlobalEventHandler().SetDefaultEvents(
        tv, [this] { SetActions(); }, nullptr, true, true, false, true, true, true, true, false, true, true,
        false, true, true,
        [this](TBaseVirtualTree*, PVirtualNode Node, bool Up) { DragUpDownNode(Node, Up); });
    tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           vt::TVSTTextType TextType,
                           QString& CellText) { tvGetText(Node, Column, TextType, CellText); };
    tv->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           vt::TVTTooltipLineBreakStyle&,
                           QString& HintText) { tvGetHint(Node, Column, HintText); };
    tv->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, vt::TVTImageKind Kind,
                                 TColumnIndex Column, bool&, int& ImageIndex) {
        // Icons belong to the name column. For other columns and other image kinds ImageIndex
        // keeps what the tree put in.
        if (Column != colName || (Kind != vt::TVTImageKind::ikNormal && Kind != vt::TVTImageKind::ikSelected))
            return;
        if (const TDocumentNode* data = aTv->GetNodeData<TDocumentNode>(Node))
            ImageIndex = data->IconIndex;
    };
    tv->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                TColumnIndex Column,
                                int& Result) { tvCompareNodes(Node1, Node2, Column, Result); };
    tv->OnDblClick = [this](QObject*) { tvDblClick(); };
    tv->OnKeyPress = [this](QObject*, QChar& Key) { tvKeyPress(Key); };
    tv->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           const QString& NewText) { tvNewText(Node, Column, NewText); };
    // Every row may be dragged and every drop is accepted at first; tvDragDrop decides what a drop
    // means and ignores what it cannot use.
    tv->OnDragAllowed = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) { Allowed = true; };
    tv->OnDragOver = [](TBaseVirtualTree*, QObject*, vcl::TShiftState, vt::TDragState, QPoint, vt::TDropMode,
                        int&, bool& Accept) { Accept = true; };
    tv->OnDragDrop = [this](TBaseVirtualTree*, QObject*, const QMimeData* DataObject, const QStringList&,
                            vcl::TShiftState, QPoint Pt, int&, vt::TDropMode) { tvDragDrop(DataObject, Pt); };
}

// Appends a top-level row for a document that is already in the list. The icon is looked up by the
// bare name and kept in the row, so painting does not look it up again; a changed name must
// refresh it, as tvNewText does.
void TDocumentItemsTv::addRow(TDocumentItem* Item) {
    TDocumentNode* data = aTv->GetNodeData<TDocumentNode>(aTv->AddChild(nullptr));
    data->Item = Item;
    data->IconIndex = GetFileIconIndex(DocumentBareName(Item->FileName()));
}

// Rebuilds the rows from the list. Clear frees the nodes, so node pointers held by a caller are
// invalid afterwards and the position to select must be worked out beforehand.
void TDocumentItemsTv::FillTv() {
    TVirtualStringTree* tv = aTv;
    if (!tv)
        return;
    tv->BeginUpdate();
    tv->Clear();
    tv->SetNodeDataType<TDocumentNode>();
    InitFileIconList();
    tv->SetImages(&FileIconList());
    for (int i = 0; i < m_Items.Count(); ++i)
        addRow(m_Items.GetItem(i));
    tv->EndUpdate();
    if (PVirtualNode first = tv->GetFirst())
        SelectNode(tv, first, false);
    // The fresh rows stand in list order, so a sort mark left in the header would be untrue.
    tv->Header()->ClearSortColumns();
    // With no visible column the search gives a negative number, which is raised to 0.
    tv->Header()->SetMainColumn(std::max(0, tv->Header()->Columns()->GetFirstVisibleColumn()));
}

// Passes the event on with the list as sender, which is where the host sets its handler.
void TDocumentItemsTv::SetActions() {
    if (m_Items.OnSetActions)
        m_Items.OnSetActions(&m_Items);
}

// Chosen files are added without a check for duplicates, unlike dropped ones. False means the user
// cancelled or there is no dialog.
bool TDocumentItemsTv::DoNewDocument() {
    QStringList files;
    if (!Dialogs.ChooseOpenFiles || !Dialogs.ChooseOpenFiles(files))
        return false;
    for (const QString& file : files)
        m_Items.AddFile(file);
    FillTv();
    return true;
}

// Asks once for the whole drop, adds what is new and then names each file that was already listed.
void TDocumentItemsTv::DropFiles(const QStringList& Files) {
    if (Files.isEmpty() || !aTv)
        return;
    const QString question =
        CountWithNoun(int(Files.size()), Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) + u' ' +
        Gw(ApplicationLanguages(), 3171);
    if (!Dialogs.Ask(question))
        return;
    // New documents are appended, so the rows still to be made start at the old count. With 3
    // documents and 2 dropped files, one of them already listed, the count becomes 4 and only row
    // 3 is added.
    const int before = m_Items.Count();
    QStringList listed;
    m_Items.AddDroppedFiles(Files, listed);
    for (int i = before; i < m_Items.Count(); ++i)
        addRow(m_Items.GetItem(i));
    for (const QString& file : listed)
        Dialogs.Inform(Gwa(ApplicationLanguages(), 3184, {file}));
    SetActions();
}

// Files from outside are tried first; otherwise the drop counts only when the drag began in this
// same tree, and then it moves the focused document to the row under the pointer.
void TDocumentItemsTv::tvDragDrop(const QMimeData* DataObject, QPoint Pt) {
    if (!DataObject || !aTv)
        return;
    const QStringList files = TBaseVirtualTree::DroppedFiles(DataObject);
    if (!files.isEmpty()) {
        DropFiles(files);
        return;
    }
    if (TBaseVirtualTree::DragSourceTree(DataObject) != aTv.data())
        return;
    PVirtualNode source = aTv->FocusedNode();
    PVirtualNode target = aTv->GetNodeAt(Pt);
    if (source && target && source != target)
        moveDocument(source, target);
}

void TDocumentItemsTv::moveDocument(PVirtualNode Source, PVirtualNode Target) {
    TDocumentItem* moved = DocumentOf(Source);
    const TDocumentItem* target = DocumentOf(Target);
    if (!moved || !target)
        return;
    // Must be read before FillTv, which frees Target along with the other nodes.
    const int position = aTv->AbsoluteIndex(Target);
    // The moved document takes the target's place in the list: dragging A onto C in A, B, C, D
    // gives B, C, A, D.
    moved->SetIndex(target->Index());
    FillTv();
    SelectNodeOfIndex(aTv, unsigned(position), false);
    m_Items.Change();
}

// Moves a document one place and shifts its node along with it instead of rebuilding the tree, so
// the node stays valid and the selection is not reset.
void TDocumentItemsTv::DragUpDownNode(PVirtualNode Node, bool Up) {
    if (!aTv || !Node)
        return;
    // In a sorted tree the neighbour on screen need not be the neighbour in the list, so a step up
    // or down would have no clear meaning.
    if (RefuseMoveInSortedTv(aTv))
        return;
    PVirtualNode neighbour = Up ? aTv->GetPreviousSibling(Node) : aTv->GetNextSibling(Node);
    TDocumentItem* item = DocumentOf(Node);
    const TDocumentItem* other = DocumentOf(neighbour);
    // The first row has no neighbour above and the last none below; nothing happens then.
    if (!neighbour || !item || !other)
        return;
    item->SetIndex(other->Index());
    item->Change();
    // The node goes to the side it came from the neighbour's other side of: moving C up in A, B, C
    // gives C the index of B, 1, and puts its node before B.
    aTv->MoveTo(Node, neighbour,
                Up ? vt::TVTNodeAttachMode::amInsertBefore : vt::TVTNodeAttachMode::amInsertAfter, false);
    aTv->ScrollIntoView(Node, false);
}

void TDocumentItemsTv::DoDeleteSelectedNodes() {
    if (!aTv || aTv->SelectedCount() == 0)
        return;
    const QString question =
        CountWithNoun(aTv->SelectedCount(), Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) + u' ' +
        Gw(LibraryLanguages(), 57);
    if (!Dialogs.Ask(question))
        return;
    // The first selected node is fetched anew in each round, because DeleteNode frees the node and
    // takes it out of the selection. Index() is likewise asked afresh, as earlier deletions shift
    // the documents behind them. A row whose document is already gone is simply removed.
    while (PVirtualNode node = aTv->GetFirstSelected()) {
        if (TDocumentItem* item = DocumentOf(node))
            m_Items.Delete(item->Index());
        aTv->DeleteNode(node);
    }
    SetActions();
}

// Saves the focused document under a new name: an embedded one from its content, a referenced one
// by copying its file. The document itself keeps its FileName.
void TDocumentItemsTv::DoSaveAsNode() {
    const TDocumentItem* item = aTv ? DocumentOf(aTv->FocusedNode()) : nullptr;
    if (!item || item->FileName().isEmpty())
        return;
    QString chosen;
    if (!Dialogs.ChooseSaveFile(DocumentBareName(item->FileName()), chosen) || chosen.isEmpty())
        return;
    // The save dialog was told not to ask about an existing file, so this is the only question
    // before it is replaced.
    if (QFileInfo::exists(ResolveFileNameCase(chosen)) &&
        !Dialogs.Ask(Gwa(LibraryLanguages(), 283, {chosen})))
        return;
    QString error;
    const bool saved = item->IsEmbedded()
                           ? WriteFileAtomic(ResolveFileNameCase(chosen), item->Binary(), false, &error)
                           : CopyFile(item->FileName(), chosen);
    if (!saved)
        Dialogs.Inform(QStringLiteral("Die Datei %1 konnte nicht gespeichert werden. %2").arg(chosen, error));
}

// Writes the embedded content to a file in the Temp folder and returns its path. An empty result
// means failure, and the user has been told by then, so the caller stays silent. Documents with
// the same bare name share one path; the later copy replaces the earlier.
QString TDocumentItemsTv::writeTemporaryCopy(const TDocumentItem* Item) {
    const QString name = DocumentBareName(Item->FileName());
    // DocumentBareName has already cut off any folder part. What remains must name a file: "." and
    // ".." would mean directories.
    if (name.isEmpty() || name == u"." || name == u".." || hasControlCharacter(name)) {
        Dialogs.Inform(
            QStringLiteral("Das Dokument hat keinen gültigen Dateinamen: \"%1\"").arg(Item->FileName()));
        return {};
    }
    const QString folder = MyAppFolder + QStringLiteral("/Temp");
    const QByteArray folderPath = QFile::encodeName(folder);
    // lstat does not follow links, so a link in the folder's place fails the directory test; the
    // folder must also belong to the current user.
    struct stat folderInfo {};
    if (!CreateFolder(folder, true) || ::lstat(folderPath.constData(), &folderInfo) != 0 ||
        !S_ISDIR(folderInfo.st_mode) || folderInfo.st_uid != ::getuid()) {
        Dialogs.Inform(QStringLiteral("Der Ordner %1 kann nicht benutzt werden.").arg(folder));
        return {};
    }
    // A folder of ours left open by an earlier umask is closed again: the copies may hold findings.
    if ((folderInfo.st_mode & 077) != 0)
        ::chmod(folderPath.constData(), 0700);
    const QString target = folder + u'/' + name;
    const QByteArray targetPath = QFile::encodeName(target);
    struct stat targetInfo {};
    if (::lstat(targetPath.constData(), &targetInfo) == 0) {
        // Only a plain file of ours, an earlier copy, is replaced: a link or a stranger's file
        // would send the write elsewhere.
        if (!S_ISREG(targetInfo.st_mode) || targetInfo.st_uid != ::getuid() ||
            ::unlink(targetPath.constData()) != 0) {
            Dialogs.Inform(QStringLiteral("Die Datei %1 kann nicht ersetzt werden.").arg(target));
            return {};
        }
    }
    // O_EXCL makes the call fail if something has appeared at the path since the unlink, and
    // O_NOFOLLOW refuses a link. Mode 0400 leaves the copy read-only for later opens, which suits
    // it since changes there would not reach the form; this descriptor can still write.
    const int fd = ::open(targetPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0400);
    if (fd < 0) {
        Dialogs.Inform(
            QStringLiteral("Die Datei %1 kann nicht angelegt werden: %2").arg(target, GetLastErrorText()));
        return {};
    }
    const QByteArray& content = Item->Binary();
    qsizetype written = 0;
    // write may take less than it is given: if 4096 of 10000 bytes go out, the next round offers
    // the remaining 5904. An interrupted call is repeated, and any other failure ends the loop
    // with written short of the size.
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written, size_t(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    // The descriptor is closed before the outcome is judged, so it is released on both paths, and
    // an error reported as late as close counts as a failed write. A partial copy is removed.
    const bool closed = ::close(fd) == 0;
    if (written != content.size() || !closed) {
        ::unlink(targetPath.constData());
        Dialogs.Inform(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(target));
        return {};
    }
    return target;
}

// Last step before a file goes to the desktop, for copies and referenced files alike. Programs and
// scripts are refused without a choice; a type that is neither document nor picture needs the
// user's consent.
void TDocumentItemsTv::openChecked(const QString& FileName) {
    const QMimeDatabase db;
    if (FileRunsWhenOpened(FileName)) {
        Dialogs.Inform(QStringLiteral("%1 ist ein Programm oder Skript und wird aus Sicherheitsgründen nicht "
                                      "geöffnet.")
                           .arg(DocumentBareName(FileName)));
        return;
    }
    const QMimeType type = db.mimeTypeForFile(FileName);
    if (!isDocumentOrPicture(type) &&
        !Dialogs.Ask(
            QStringLiteral("%1 ist weder ein Dokument noch ein Bild (%2). Soll die Datei geöffnet werden?")
                .arg(DocumentBareName(FileName), type.comment())))
        return;
    // Follows the ShellExecute convention, where a result above 32 means success.
    if (Dialogs.Open(FileName) <= 32)
        Dialogs.Inform(FileName + QStringLiteral("\r\n") + GetLastErrorText());
}

// Accepts null, so callers can pass on the result of DocumentOf unchecked. An embedded document is
// shown from its content even if the original file still exists.
void TDocumentItemsTv::DoShowDocument(TDocumentItem* Item) {
    if (!Item)
        return;
    if (Item->IsEmbedded()) {
        const QString copy = writeTemporaryCopy(Item);
        if (!copy.isEmpty())
            openChecked(copy);
        return;
    }
    // The stored path may differ in case from the file on disk, so the resolved name is used for
    // the test and for opening, while the message shows the name as stored.
    const QString file = ResolveFileNameCase(Item->FileName());
    if (Item->FileName().isEmpty() || !QFileInfo(file).isFile()) {
        Dialogs.Inform(Gwa(ApplicationLanguages(), 1172, {Item->FileName()}));
        return;
    }
    openChecked(file);
}

// Works from the name column only. The desktop's own dialog is tried first, and an exception from
// it leads to the view's simple one.
void TDocumentItemsTv::ShowProperties() {
    if (!aTv || aTv->FocusedColumn() != colName)
        return;
    const TDocumentItem* item = DocumentOf(aTv->FocusedNode());
    if (!item)
        return;
    try {
        Dialogs.ShowFileProperties(item->FileName());
    } catch (const std::exception&) {
        Dialogs.ShowOwnProperties(item->FileName());
    }
}

// Sets up the drop-down that switches a document between embedded and referenced. It appears on
// the storage cell of the focused row, provided the row still has a document.
void TDocumentItemsTv::InitialisizePickBinary(TfrmPickTV* Pick) {
    if (!Pick || !aTv)
        return;
    Pick->Initialisize(m_Form, aTv, ImageList16x16(), false, tpmNormal, 200, false, 1);
    const auto storageCell = [this](TVirtualStringTree* Tv, PVirtualNode Node, TColumnIndex Column) {
        return Tv == aTv && Node && Node == Tv->FocusedNode() && Column == colStorage && DocumentOf(Node);
    };
    Pick->OnCanVisible = [storageCell](TfrmPickTV*, TVirtualStringTree* Tv, PVirtualNode Node,
                                       TColumnIndex Column, TPickTVCanVisibleAnswer& Answer) {
        Answer.CanVisible = Answer.CanEnabled = storageCell(Tv, Node, Column);
    };
    Pick->OnCanDropped = [storageCell](TfrmPickTV*, TVirtualStringTree* Tv, PVirtualNode Node,
                                       TColumnIndex Column,
                                       bool& CanDropped) { CanDropped = storageCell(Tv, Node, Column); };
    Pick->SetAutoHeight(true);
    Pick->SetReturnOnlyHiddenValue(true);
    // The captions double as values: tvNewText compares the chosen text with word 3177 to
    // recognise the wish to embed, so both places must use the same word.
    for (const int word : {3178, 3177}) {
        const QString caption = Gw(ApplicationLanguages(), word);
        Pick->AddNodeEx(caption, caption, -1, false, false, caption, QString(), QString(), QString(),
                        nullptr);
    }
}

void TDocumentItemsTv::tvGetText(PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                                 QString& CellText) const {
    const TDocumentItem* item = DocumentOf(Node);
    if (!item)
        return;
    switch (Column) {
    case colName:
        // While the focused row is being edited the cell gives the full path, so the editor starts
        // with the complete name that tvNewText expects; otherwise the bare name is shown.
        CellText = aTv->IsEditing() && Node == aTv->FocusedNode() ? item->FileName()
                                                                  : DocumentBareName(item->FileName());
        break;
    case colDescription:
        CellText = item->Description();
        break;
    case colDate:
        CellText = DateToStr(item->DateTime());
        break;
    case colCreated:
        CellText = DateTimeToStr(item->Created());
        break;
    case colSize:
        // For embedded content the real length counts; Size is the figure stored when the file was
        // added.
        CellText = FormatFileSize(false, 0, item->IsEmbedded() ? item->Binary().size() : item->Size());
        break;
    case colStorage:
        CellText =
            item->IsEmbedded() ? Gw(ApplicationLanguages(), 3179) : RemoveTrailingChar(item->Folder(), u'\\');
        if (!item->IsEmbedded())
            CellText = RemoveTrailingChar(CellText, u'/');
        break;
    default:
        break;
    }
}

// Gives the longer form of what the cell shortens: the full path, the date with its weekday, the
// exact length of embedded content and the folder even of an embedded document.
void TDocumentItemsTv::tvGetHint(PVirtualNode Node, TColumnIndex Column, QString& HintText) const {
    const TDocumentItem* item = DocumentOf(Node);
    if (!item)
        return;
    const QString datePattern = QStringLiteral("dddd, d mmmm yyyy");
    switch (Column) {
    case colName:
        HintText = item->FileName();
        break;
    case colDescription:
        HintText = item->Description();
        break;
    case colDate:
        HintText = FormatDateTime(datePattern, item->DateTime());
        break;
    case colCreated:
        HintText = FormatDateTime(datePattern, item->Created());
        break;
    case colSize:
        HintText = item->IsEmbedded()
                       ? QString::number(item->Binary().size()) + u' ' + Gw(LibraryLanguages(), 419)
                       : FormatFileSize(false, 0, item->Size());
        break;
    case colStorage:
        HintText =
            item->IsEmbedded() ? Gw(ApplicationLanguages(), 3182) + u' ' + item->Folder() : item->Folder();
        break;
    default:
        break;
    }
}

void TDocumentItemsTv::tvCompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column,
                                      int& Result) const {
    const TDocumentItem* first = DocumentOf(Node1);
    const TDocumentItem* second = DocumentOf(Node2);
    // Rows without a document compare equal to any other.
    Result = 0;
    if (!first || !second)
        return;
    // Dates closer than half a hundredth of a day (about 7 minutes) compare equal.
    const auto hundredths = [](double Difference) { return int(std::nearbyint(100 * Difference)); };
    switch (Column) {
    case colName:
        Result = DocumentBareName(first->FileName())
                     .compare(DocumentBareName(second->FileName()), Qt::CaseInsensitive);
        break;
    case colDescription:
        Result = first->Description().compare(second->Description(), Qt::CaseInsensitive);
        break;
    case colDate:
        Result = hundredths(first->DateTime() - second->DateTime());
        break;
    case colCreated:
        Result = hundredths(first->Created() - second->Created());
        break;
    case colSize:
        Result = first->Size() - second->Size();
        break;
    case colStorage:
        Result = first->Folder().compare(second->Folder(), Qt::CaseInsensitive);
        break;
    default:
        break;
    }
}

// Takes over an edited cell. The name, description and storage columns can be changed; the others
// answer with a message.
void TDocumentItemsTv::tvNewText(PVirtualNode Node, TColumnIndex Column, const QString& NewText) {
    TDocumentItem* item = DocumentOf(Node);
    if (!item)
        return;
    // The text may be an expression (a path built from a form's values); a plain text that does not
    // parse, or any text of a form whose programs are off, is taken as it stands.
    QString value;
    InterPrEvalStringText(NewText, m_Items.parent(), value);
    switch (Column) {
    case colName: {
        // A new name means a new file, so folder, date, size, creation time and icon are set
        // afresh and the embedded content, which belonged to the old file, is dropped. If the file
        // does not exist, DateTime becomes the current time and the size 0.
        item->SetFileName(value);
        item->SetFolder(DocumentFolder(value));
        const QFileInfo info(ResolveFileNameCase(value));
        item->SetDateTime(info.isFile() ? ToDateTime(info.lastModified()) : now());
        item->SetSize(info.isFile() ? cappedSize(info.size()) : 0);
        item->SetCreated(now());
        item->SetBinary({});
        if (TDocumentNode* data = aTv->GetNodeData<TDocumentNode>(Node))
            data->IconIndex = GetFileIconIndex(DocumentBareName(value));
        break;
    }
    case colDescription:
        item->SetDescription(value);
        break;
    case colStorage: {
        const QString file = ResolveFileNameCase(item->FileName());
        const bool exists = !item->FileName().isEmpty() && QFileInfo(file).isFile();
        if (value.compare(Gw(ApplicationLanguages(), 3177), Qt::CaseInsensitive) == 0 && exists)
            item->SetBinary(File2Str(file));
        else
            item->SetBinary({});
        if (!item->IsEmbedded() && !exists)
            Dialogs.Inform(Gw(ApplicationLanguages(), 3181));
        break;
    }
    default:
        Dialogs.Inform(Gw(LibraryLanguages(), 8));
        return;
    }
    // The cells are computed from the document when painted, so a repaint is all the tree needs to
    // show the new values.
    aTv->viewport()->update();
}

void TDocumentItemsTv::tvKeyPress(QChar& Key) {
    if (!aTv || Key != QChar(13))
        return;
    PVirtualNode node = aTv->FocusedNode();
    if (!node)
        return;
    // Clears the key so that Enter is not handled a second time by whatever comes after this
    // handler.
    Key = QChar();
    // Enter opens the document from the name column and starts editing in the others.
    if (aTv->FocusedColumn() == colName)
        DoShowDocument(DocumentOf(node));
    else
        aTv->EditNode(node, aTv->FocusedColumn());
}

// A double click outside the name column does nothing here.
void TDocumentItemsTv::tvDblClick() {
    if (aTv && aTv->FocusedColumn() == colName)
        DoShowDocument(DocumentOf(aTv->FocusedNode()));
}

// Offers the document types for choice, each with its name and its ID, the value a document keeps
// in TypeGUID. The picker is emptied first, so it can be filled again after the types change.
void FillTvPicker(const TCustomCollectionTypes& Types, TfrmPickTV* Picker) {
    if (!Picker)
        return;
    Picker->Clear();
    for (int i = 0; i < Types.Count(); ++i) {
        const TCustomCollectionType* type = Types.GetItem(i);
        Picker->AddNodeEx(type->TypeName(), type->ID().toQString(), type->ImageIndex(), false, false,
                          type->TypeName(), QString(), QString(), QString(), nullptr);
    }
}

} // namespace korvanta
