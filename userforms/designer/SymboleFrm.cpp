/*
 * Shows a folder of small pictures as a tree, with subfolders as categories and their picture
 * files as children, and gives back the picked picture as image and bitmap. FirstShown restores
 * the settings, builds the bottom bar and calls FillTv, which lists the categories; a category's
 * files are read by ReadSymbols when it is first expanded. Nodes refer by index to one ImageList,
 * from which no picture is taken out here, so indexes stay valid when nodes go. A change of focus
 * runs SetActions and UpdatePreview, and the latter fills the return values, so the result is
 * ready before actTake closes the window. Adding and deleting change the disk first and the tree
 * after it.
 */
#include "designer/SymboleFrm.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "DialogManager.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "drawing/ImageList.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QVBoxLayout>
#include <QtEndian>

#include <cstdlib>

namespace korvanta::userforms {

// Description and pattern in turn, split by '|'; QtFileDialogFilter converts it for the file
// dialog. The choice is wider than what a category holds: a .jpg can be picked, but
// symbolIsListedFile turns it down and actNewSymbolExecute names it as not copied.
const QString TfrmSymbole::OpenPictureDialogFilter = QStringLiteral(
    "Alle (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|JPEG-Grafikdatei "
    "(*.jpg)|*.jpg|JPEG-Grafikdatei (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Symbole (*.ico)|*.ico|Erweiterte "
    "Metadateien (*.emf)|*.emf|Metadateien (*.wmf)|*.wmf|PNG (*.png)|*.png");

namespace {

// Used when no window position is stored; the width also sets the starting width of LabelFileName.
constexpr int SymboleWidth = 470;
constexpr int SymboleHeight = 643;
// Edge length of a picture in ImageList. Lists in BIN files must match it exactly, bitmaps are
// brought to it, and the two preview boxes are laid out for it.
constexpr int SymbolSize = 16;
// A symbol's file is a small picture; a larger one is taken as unreadable before it is decoded.
constexpr int SymbolMaxDimension = 4096;
// The same colour has to serve symbolBitmap and the AddMasked call in ReadSymbols, otherwise
// preview and tree would differ in what is transparent.
constexpr TColor SymbolMaskColor = clFuchsia;

// Column numbers follow the order of the AddTvColumn calls in createTv; changing one means
// changing the other.
enum : TColumnIndex { colName, colAnzahl };

// Such a file holds several symbols, so it yields one node per picture instead of one per file.
bool symbolIsImageListFile(const QString& FileName) {
    return HasFileExt(FileName, QStringLiteral("BIN"));
}

// The kinds a category lists.
bool symbolIsListedFile(const QString& FileName) {
    // Also decides what actNewSymbolExecute copies into a category. ReadSymbols branches on the
    // same three kinds, so a kind added here needs a branch there, or its files would be copied
    // and not shown.
    return HasFileExt(FileName, QStringLiteral("PNG")) || HasFileExt(FileName, QStringLiteral("BMP")) ||
           symbolIsImageListFile(FileName);
}

// The bytes of a symbol file: empty for anything but a regular file, for one that cannot be read
// and for one larger than the bound (never more than the bound is read).
QByteArray symbolFileBytes(const QString& FileName) {
    QFile file(FileName);
    // The kind is checked before opening, because opening something like a named pipe could block
    // the window.
    if (!QFileInfo(FileName).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    // One byte beyond the bound is asked for: a file of exactly the bound comes back whole and is
    // kept, a longer one gives itself away by the extra byte and is dropped.
    QByteArray bytes = file.read(TfrmSymbole::SymbolFileMaxSize + 1);
    return bytes.size() > TfrmSymbole::SymbolFileMaxSize ? QByteArray() : bytes;
}

// The picture's header names a size a symbol may have.
bool symbolSizeOk(const QByteArray& Bytes, const char* Format) {
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    // Asks for the size without decoding the pixels. A few bytes can announce an enormous picture,
    // and the memory for it would be taken on decoding. A header of 5000 x 10 is refused because
    // 5000 exceeds 4096; an unreadable one gives an invalid size and is refused too.
    const QSize size = QImageReader(&buffer, Format).size();
    return size.isValid() && size.width() <= SymbolMaxDimension && size.height() <= SymbolMaxDimension;
}

// The PNG of a symbol file; null when it cannot be read.
QImage symbolPng(const QByteArray& Bytes) {
    QImage image;
    // The contents decide, not the extension: a file without the PNG signature is never given to
    // the decoder. The image stays null when a check or the decoding fails, and callers test for
    // that.
    if (Bytes.startsWith(PngSignature) && symbolSizeOk(Bytes, "png"))
        image.loadFromData(Bytes, "PNG");
    return image;
}

// The bitmap of a symbol file with magenta as its transparent colour; empty when it cannot be read.
void symbolBitmap(const QByteArray& Bytes, TBitmap& Bitmap) {
    // Bitmap must come in empty, since a failed check or load is reported to the caller only by
    // its still being so.
    if (Bytes.startsWith("BM") && symbolSizeOk(Bytes, "bmp")) {
        try {
            Bitmap.LoadFromBytes(Bytes);
        } catch (const std::exception&) {
            // A damaged bitmap stays empty.
        }
    }
    // The mask is set after loading and only on a bitmap that holds a picture.
    if (!Bitmap.Empty()) {
        Bitmap.SetTransparentColor(SymbolMaskColor);
        Bitmap.SetTransparent(true);
    }
}

QImage symbolEmptyPicture() {
    QImage image(SymbolSize, SymbolSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Whether Bytes are an image-list stream (a count, then that many BMP files) whose pictures are all
// 16 x 16, each file whole; Count the number of pictures. Only the headers are looked at.
bool symbolImageListOf16(const QByteArray& Bytes, int& Count) {
    // The count takes the first four bytes; anything shorter cannot be a list.
    if (Bytes.size() < 4)
        return false;
    const qint32 count = qFromLittleEndian<qint32>(Bytes.constData());
    // Offset of the current BMP file, kept in 64 bits so that adding an unsigned 32-bit file size
    // cannot overflow. Two files of 822 bytes move it from 4 to 826 to 1648, which must not pass
    // the end.
    qint64 at = 4;
    for (qint32 i = 0; i < count; ++i) {
        // 26 bytes are the 14 of the file header and the 12 of the smallest info header. They
        // cover each field read below, the last being the four bytes at offset 22.
        if (at + 26 > Bytes.size())
            return false;
        const char* bmp = Bytes.constData() + at;
        const quint32 fileSize = qFromLittleEndian<quint32>(bmp + 2);
        const quint32 headerSize = qFromLittleEndian<quint32>(bmp + 14);
        qint64 width = 0;
        qint64 height = 0;
        // The old 12-byte header stores width and height in 16 bits at 18 and 20, headers from 40
        // bytes on in 32 bits at 18 and 22. Any other header size leaves both at 0, and the
        // comparison below refuses the list.
        if (headerSize == 12) {
            width = qFromLittleEndian<quint16>(bmp + 18);
            height = qFromLittleEndian<qint16>(bmp + 20);
        } else if (headerSize >= 40) {
            width = qFromLittleEndian<qint32>(bmp + 18);
            height = qFromLittleEndian<qint32>(bmp + 22);
        }
        // A negative height marks rows stored from top to bottom, hence the absolute value. The
        // lower limit on fileSize makes each round move forward past the headers it has read; the
        // upper one keeps the next offset inside the data.
        if (bmp[0] != 'B' || bmp[1] != 'M' || width != SymbolSize || std::llabs(height) != SymbolSize ||
            fileSize < 26 || qint64(fileSize) > Bytes.size() - at)
            return false;
        at += fileSize;
    }
    // A zero or negative count skips the loop and ends in false, so Count means something only
    // when the result is true.
    Count = count;
    return count > 0;
}

} // namespace

TfrmSymbole::TfrmSymbole(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmSymbole"));
    SetText(QStringLiteral("Symbole"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientWidth(SymboleWidth);
    SetClientHeight(SymboleHeight);
    // The picker is a replaceable member: it fills Files and returns false when nothing was
    // chosen. actNewSymbolExecute also copes with it being empty.
    OnChoosePictureFiles = [](QWidget* Parent, const QString& InitialDir, QStringList& Files) {
        Files = QFileDialog::getOpenFileNames(Parent, QString(), InitialDir,
                                              QtFileDialogFilter(OpenPictureDialogFilter));
        return !Files.isEmpty();
    };

    // The folders first, the symbols after them as they are read.
    ImageList = new TPngImageList(this);
    // Places 0 and 1 of the list must be the closed and the open folder, because OnGetImageIndex
    // returns these numbers. When the shared list is missing or a copy fails, an empty picture
    // holds the place, so symbols still start at 2.
    auto* shared = qobject_cast<TImageList*>(ImageList16x16());
    for (int index : {ImageIndexFolderYellow, ImageIndexFolderYellowOpen})
        if (!shared || ImageManager().AddImageFromListToList(shared, ImageList, index) < 0)
            ImageList->AddImage(symbolEmptyPicture());

    // Made before createTv, which hands this menu to the tree.
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    SetPopupMenu(PopupMenu1);

    BasePanel = new TGroupBox(this);
    BasePanel->SetName(QStringLiteral("BasePanel"));
    BasePanel->SetParent(this);
    BasePanel->SetText(QString());
    // The bottom bar sets its bounds above itself; the anchors keep them when the window is resized.
    BasePanel->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                        vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});
    auto* layout = new QVBoxLayout(BasePanel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->setParent(BasePanel);
    Panel1->SetText(QString());
    Panel1->SetBevelOuter(vcl::TBevelCut::bvLowered);
    Panel1->setFixedHeight(32);
    layout->addWidget(Panel1);
    PaintBox1 = new TPaintBox(this);
    PaintBox1->SetName(QStringLiteral("PaintBox1"));
    PaintBox1->SetParent(Panel1);
    PaintBox1->SetBounds(8, 8, SymbolSize, SymbolSize);
    // Shows the picture that will be returned, stretched to 16 x 16 whatever its own size; the box
    // beside it shows the focused symbol as the tree draws it.
    PaintBox1->OnPaint = [this](QObject*) {
        if (!ReturnPngObject.isNull())
            PaintBox1->Canvas()->StretchDraw(QRect(0, 0, SymbolSize, SymbolSize), ReturnPngObject);
    };
    PaintBoxSelected = new TPaintBox(this);
    PaintBoxSelected->SetName(QStringLiteral("PaintBoxSelected"));
    PaintBoxSelected->SetParent(Panel1);
    PaintBoxSelected->SetBounds(32, 8, SymbolSize, SymbolSize);
    // Looks the node up at paint time, so after a deletion it finds the current focus and no stale
    // pointer. Categories and placeholders leave the box blank.
    PaintBoxSelected->OnPaint = [this](QObject*) {
        const TSymbolNode* data = NodeData(TV->FocusedNode());
        if (data && !data->IsCategory && !data->FileName.isEmpty())
            PaintBoxSelected->Canvas()->Draw(0, 1, ImageList->Image(data->ImageIndex));
    };
    LabelFileName = new TLabel(this);
    LabelFileName->SetName(QStringLiteral("LabelFileName"));
    LabelFileName->SetParent(Panel1);
    LabelFileName->SetText(QStringLiteral("..."));
    LabelFileName->Font()->SetName(QStringLiteral("Verdana"));
    LabelFileName->SetBounds(56, 8, SymboleWidth - 72, SymbolSize);
    LabelFileName->SetAnchors(
        vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop, vcl::TAnchorKind::akRight});

    // The handlers set in createTv use the actions made by createActions; both calls are done
    // before FillTv adds the first node.
    createTv();
    layout->addWidget(TV, 1);
    createActions();
    FormManager().SetDefaultFormDesign(this);
    OnCloseQuery = [this](QObject*, bool&) { FormCloseQuery(); };
}

TfrmSymbole::~TfrmSymbole() = default;

void TfrmSymbole::createTv() {
    using namespace vt;
    TV = CreateTv(this, QStringLiteral("TV"), BasePanel, PopupMenu1);
    TV->SetNodeDataType<TSymbolNode>();
    AddTvColumn(TV, QStringLiteral("Name"), 300, vcl::TAlignment::taLeftJustify, 0);
    AddTvColumn(TV, QStringLiteral("Anzahl/Index"), 90, vcl::TAlignment::taRightJustify, 0);
    TV->Header()->SetAutoSizeIndex(colName);
    TV->Header()->SetOptions(TV->Header()->Options() | TVTHeaderOption::hoAutoResize);
    TV->SetPaintOptions(TV->PaintOptions() | TVTPaintOption::toShowRoot);
    TV->SetMiscOptions(TV->MiscOptions() & ~TVTMiscOptions(TVTMiscOption::toEditable));
    TV->SetImages(ImageList);

    // A node that is neither a category nor has a file name is the placeholder of an unopened
    // category and stays without text. The second column shows a symbol's number or a category's
    // count, which is only determined once ReadSymbols has run for it.
    TV->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        const TSymbolNode* data = NodeData(Node);
        if (!data || (!data->IsCategory && data->FileName.isEmpty()))
            return;
        if (Column == colName)
            CellText = data->Name;
        else if (Column == colAnzahl)
            CellText = QString::number(data->IsCategory ? data->SymbolCount : data->Number);
    };
    // Gives the full path where the cell has only the name.
    TV->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           TVTTooltipLineBreakStyle&, QString& HintText) {
        const TSymbolNode* data = NodeData(Node);
        if (!data || (!data->IsCategory && data->FileName.isEmpty()))
            return;
        if (Column == colName)
            HintText = data->IsCategory ? data->FolderPath : data->FileName;
        else if (Column == colAnzahl && !data->IsCategory)
            HintText = QString::number(data->Number);
    };
    // 1 and 0 are the folder pictures the constructor put first; symbols carry the index they got
    // when read.
    TV->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column,
                                 bool&, int& ImageIndex) {
        const TSymbolNode* data = NodeData(Node);
        if (!data || Column != colName ||
            (Kind != TVTImageKind::ikNormal && Kind != TVTImageKind::ikSelected))
            return;
        if (data->IsCategory)
            ImageIndex = TV->Expanded(Node) ? 1 : 0;
        else if (!data->FileName.isEmpty())
            ImageIndex = data->ImageIndex;
    };
    // The difference of the two comparisons yields -1, 0 or 1: numbers 3 and 7 give 0 - 1 = -1.
    // When a node has no data, Result stays as it came in.
    TV->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                TColumnIndex Column, int& Result) {
        const TSymbolNode* a = NodeData(Node1);
        const TSymbolNode* b = NodeData(Node2);
        if (!a || !b)
            return;
        Result = Column == colAnzahl ? (a->Number > b->Number) - (a->Number < b->Number)
                                     : a->Name.compare(b->Name, Qt::CaseInsensitive);
    };
    TV->OnExpanded = [this](TBaseVirtualTree*, PVirtualNode Node) { TVExpanded(Node); };
    // Both must follow the focus: SetActions decides whether the node may be taken, UpdatePreview
    // loads what taking it would return.
    TV->OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex) {
        SetActions();
        UpdatePreview();
    };
    // The shared keys, mouse, header, search and sort; double click and Enter take.
    TVGlobalEventHandler().SetDefaultEvents(
        TV, [this] { SetActions(); }, [this](QObject*) { actTakeExecute(); }, true, false, true, false, true,
        true, true, true, true, true, true, true, true, nullptr);
}

void TfrmSymbole::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    // Captions and hints come from the language library by number; where one number is passed
    // twice, both texts are the same.
    const auto library = [](int Number) { return Gw(LibraryLanguages(), Number); };
    actNewSymbol = manager.CreateAction(
        this, ActionList1, library(46), library(47), TextToShortCut(u"Strg+N"), ImageIndexNew,
        [this](QObject*) { actNewSymbolExecute(); }, nullptr, QStringLiteral("actNewSymbol"), true, true);
    actDeleteSymbol = manager.CreateAction(
        this, ActionList1, library(48), library(48), TextToShortCut(u"Strg+Entf"), ImageIndexDelete,
        [this](QObject*) { actDeleteSymbolExecute(); }, nullptr, QStringLiteral("actDeleteSymbol"), true,
        true);
    actNeueKategorie = manager.CreateAction(
        this, ActionList1, library(49), library(50), 0, ImageIndexFolderYellowOpen,
        [this](QObject*) { actNeueKategorieExecute(); }, nullptr, QStringLiteral("actNeueKategorie"), true,
        false);
    actDeleteKategorie = manager.CreateAction(
        this, ActionList1, library(51), library(51), 0, ImageIndexDelete,
        [this](QObject*) { actDeleteKategorieExecute(); }, nullptr, QStringLiteral("actDeleteKategorie"),
        true, false);
    // Browsing has already filled the return values by the time of a cancel, so the opener has to
    // go by the modal result.
    actAbort = manager.CreateAction(
        this, ActionList1, library(1015), library(1015), TextToShortCut(u"Esc"), ImageIndexCancel,
        [this](QObject*) { SetModalResult(mrCancel); }, nullptr, QStringLiteral("actAbort"), true, true);
    // Only closes the window with mrOk. The picture was put into ReturnPngObject and ReturnBitmap
    // by UpdatePreview when the node got the focus.
    actTake = manager.CreateAction(
        this, ActionList1, library(1016), library(1016), TextToShortCut(u"Strg+U"), ImageIndexTick,
        [this](QObject*) { SetModalResult(mrOk); }, nullptr, QStringLiteral("actTake"), true, true);
    TMenuManager& menus = MenuManager();
    const auto item = [&](TActionEx* Action) {
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, Action, {});
    };
    // No action and the text "-" make a dividing line.
    const auto separator = [&] {
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    };
    item(actNewSymbol);
    item(actDeleteSymbol);
    separator();
    item(actNeueKategorie);
    item(actDeleteKategorie);
    separator();
    item(actAbort);
    item(actTake);
}

void TfrmSymbole::FirstShown() {
    // Above the window that was active when it came.
    FormManager().StayAboveActiveWindow(this);
    // The reads share one try block, so the first failure skips the rest; the window then opens
    // with what has been set so far.
    try {
        TFileRegistry registry(this, true, true);
        registry.LoadVirtualStringTree(TV, {300, 90});
        registry.LoadVirtualStringTreeFonts(TV);
        OpenPictureDialogInitialDir =
            registry.ReadString(QStringLiteral("OpenPictureDialog1.InitialDir"), SymbolsFolder);
        // Size only a window that has no stored position, otherwise the user's own size would be
        // overwritten.
        if (!registry.WindowPosExist()) {
            SetWidth(SymboleWidth);
            SetHeight(SymboleHeight);
        }
        registry.ReadBottomBarActions(this);
    } catch (const std::exception& e) {
        // Settings that cannot be read leave the defaults.
        Report(ptException, QStringLiteral("TfrmSymbole.FormShow... ") + ExceptionMessage(e));
    }
    // Comes after the stored bar actions were read. FillTv follows once the column settings are in
    // place, and the last call clears the label's "..." even when an empty collection gives no
    // focus change.
    RebuildBottomBar(false);
    FillTv();
    UpdatePreview();
}

// The present bar is passed in and the member takes the result, so a rebuild works from the bar in
// use. The bar's menu calls back into this method with the user's choice about default buttons.
void TfrmSymbole::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, BasePanel, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

// Saves the settings on closing, whether a symbol was taken or not. A failure is shown but does
// not hold the window open, as the caller's close flag is left alone.
void TfrmSymbole::FormCloseQuery() {
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.SaveVirtualStringTree(TV);
        registry.SaveVirtualStringTreeFonts(TV);
        registry.WriteString(QStringLiteral("OpenPictureDialog1.InitialDir"), OpenPictureDialogInitialDir);
        registry.WriteBottomBarActions(this);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

// The one way from a node to its data for nodes that may be null or gone: both give null, which
// callers have to test.
TSymbolNode* TfrmSymbole::NodeData(PVirtualNode Node) const {
    return Node && TV->IsValidNode(Node) ? TV->GetNodeData<TSymbolNode>(Node) : nullptr;
}

// Climbs from the node itself, so a category finds itself and a symbol or placeholder finds the
// category above it; null in gives null out.
PVirtualNode TfrmSymbole::CategoryOf(PVirtualNode Node) const {
    for (PVirtualNode node = Node; node; node = node->Parent())
        if (const TSymbolNode* data = NodeData(node); data && data->IsCategory)
            return node;
    return nullptr;
}

// Accepts a single folder name only. "a..b" passes, while "..", "a/b" and "a\b" fail, since as
// part of a path they would name another place.
bool TfrmSymbole::IsCategoryName(const QString& Name) {
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") &&
           !Name.contains(u'/') && !Name.contains(u'\\') && !Name.contains(QChar(0));
}

// Adds only the tree node; the folder has to exist already, either found by FillTv or made by
// actNeueKategorieExecute.
PVirtualNode TfrmSymbole::addCategory(const QString& Name) {
    PVirtualNode node = TV->AddChild(nullptr);
    TSymbolNode* data = TV->GetNodeData<TSymbolNode>(node);
    data->IsCategory = true;
    data->FolderPath = Path + u'/' + Name;
    data->Name = Name;
    // Stands for the symbols until the category is opened.
    TV->AddChild(node);
    return node;
}

// Category must be a valid category node, as its data is used without a test; ReadSymbols makes
// sure of it before calling.
PVirtualNode TfrmSymbole::addSymbol(PVirtualNode Category, const QString& FileName, int ImageIndex,
                                    bool FromImageList) {
    TSymbolNode* category = NodeData(Category);
    PVirtualNode node = TV->AddChild(Category);
    TSymbolNode* data = TV->GetNodeData<TSymbolNode>(node);
    data->Name = QFileInfo(FileName).fileName();
    data->FileName = FileName;
    // Takes the count before raising it, so numbers start at 0. They run through the whole
    // category and not per file: one PNG followed by a BIN list of three gives 0, 1, 2 and 3.
    data->Number = category->SymbolCount++;
    data->ImageIndex = ImageIndex;
    data->FromImageList = FromImageList;
    return node;
}

void TfrmSymbole::FillTv() {
    // Only the default folder is created when missing; a Path set beforehand is used as it stands.
    if (Path.isEmpty()) {
        Path = SymbolsFolder;
        ForceFolder(Path);
    }
    TV->BeginUpdate();
    // Drops the nodes but not the pictures in ImageList; symbols read again get new indexes after
    // the old ones.
    TV->Clear();
    TV->SetImages(ImageList);
    QStringList names;
    GetSubFolders(names, Path, false);
    for (const QString& name : std::as_const(names))
        addCategory(name);
    TV->EndUpdate();
    // Sorting and selecting wait for the end of the update and for at least one category. The
    // SetActions below also covers the empty tree, where no focus change would call it.
    if (TV->GetFirst()) {
        TV->SortTree(colName, vt::TSortDirection::sdAscending);
        SelectFirstNode(TV);
    }
    SetActions();
}

void TfrmSymbole::TVExpanded(PVirtualNode Node) {
    TSymbolNode* data = NodeData(Node);
    // The first opening finds 0 and goes on; later ones find 1 or more and return, so folding and
    // unfolding does not read the files again.
    if (!data || data->ExpandCount++ > 0)
        return;
    // The symbols come before the placeholder goes, so the category stays open.
    std::vector<PVirtualNode> placeholders;
    // Collected before reading: afterwards the new symbols would be children too and would be
    // deleted along with the placeholder.
    for (PVirtualNode child = TV->GetFirstChild(Node); child; child = TV->GetNextSibling(child))
        placeholders.push_back(child);
    if (data->IsCategory)
        ReadSymbols(data->FolderPath, Node);
    for (PVirtualNode placeholder : placeholders)
        TV->DeleteNode(placeholder);
    TV->viewport()->update();
}

// Appends the folder's symbols below Node and leaves existing children alone. Removing those is
// the caller's part: TVExpanded does it afterwards, actNewSymbolExecute beforehand.
void TfrmSymbole::ReadSymbols(const QString& Folder, PVirtualNode Node) {
    TSymbolNode* category = NodeData(Node);
    if (!category)
        return;
    ShowHourglass();
    // Numbering starts over, since addSymbol takes each symbol's number from this count.
    category->SymbolCount = 0;
    QStringList files;
    FindFiles(files, Folder, QStringLiteral("*.*"), true, true, true, false);
    TV->BeginUpdate();
    for (const QString& file : std::as_const(files)) {
        if (HasFileExt(file, QStringLiteral("PNG"))) {
            // A file that cannot be read keeps its place with an empty picture.
            const QImage png = symbolPng(symbolFileBytes(file));
            addSymbol(Node, file, ImageList->AddImage(png.isNull() ? symbolEmptyPicture() : png), false);
        } else if (HasFileExt(file, QStringLiteral("BMP"))) {
            TBitmap bitmap;
            symbolBitmap(symbolFileBytes(file), bitmap);
            // Stays -1 when the bitmap is unreadable, and is negative when AddMasked fails; either
            // way the file is still listed, with an empty picture.
            int index = -1;
            if (!bitmap.Empty()) {
                // Cut or widened to the symbol size, not scaled.
                bitmap.SetSize(SymbolSize, SymbolSize);
                bitmap.SetPixelFormat(vcl::TPixelFormat::pf24bit);
                index = ImageList->AddMasked(bitmap, SymbolMaskColor);
            }
            addSymbol(Node, file, index >= 0 ? index : ImageList->AddImage(symbolEmptyPicture()), false);
        } else if (symbolIsImageListFile(file)) {
            // The result is not needed: a list that is refused simply gets no node, unlike a
            // damaged PNG or BMP, which keeps its place.
            readImageListFile(file, Node);
        }
    }
    TV->EndUpdate();
    ShowDefaultCursor();
}

bool TfrmSymbole::readImageListFile(const QString& FileName, PVirtualNode Category) {
    QByteArray bytes = symbolFileBytes(FileName);
    int count = 0;
    // The headers are checked before the loader sees the stream, so a list with other sizes or a
    // cut-off file is turned away without decoding.
    if (!symbolImageListOf16(bytes, count))
        return false;
    // Loaded into a list of its own first. Nodes and pictures reach the tree and ImageList only
    // after the whole file has proved good.
    TPngImageList pictures;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    try {
        ImageManager().ImageListLoadFromStream(&pictures, &stream);
    } catch (const std::exception&) {
        // A damaged list adds nothing, not part of its pictures.
        return false;
    }
    // The loader must arrive at the number the headers promised, otherwise the list counts as
    // damaged.
    if (pictures.Count() != count)
        return false;
    // Each node carries the path of the whole list file, so only its number tells it from its
    // neighbours. The last argument marks it as having no file of its own, which UpdatePreview and
    // SetActions rely on.
    for (int i = 0; i < pictures.Count(); ++i)
        addSymbol(Category, FileName, ImageManager().AddImageFromListToList(&pictures, ImageList, i), true);
    return true;
}

void TfrmSymbole::UpdatePreview() {
    // On a category the label is emptied while ReturnPngObject keeps the last symbol's picture;
    // SetActions disables actTake there.
    LabelFileName->SetText(QString());
    const TSymbolNode* data = NodeData(TV->FocusedNode());
    if (data && !data->IsCategory && !data->FileName.isEmpty()) {
        QImage picture;
        // FileName is the list here and not a picture, so the symbol can only come from ImageList.
        if (data->FromImageList) {
            picture = ImageList->Image(data->ImageIndex);
        } else if (HasFileExt(data->FileName, QStringLiteral("BMP"))) {
            // Read from the file again, because the copy in ImageList was cut or widened to 16 x
            // 16 and the returned picture should have its own size.
            TBitmap bitmap;
            symbolBitmap(symbolFileBytes(data->FileName), bitmap);
            if (!bitmap.Empty())
                ImageManager().ConvertBMPToPNG(bitmap, picture);
        } else {
            picture = symbolPng(symbolFileBytes(data->FileName));
        }
        // A file that has gone or cannot be read any more: the picture as it was read.
        if (picture.isNull())
            picture = ImageList->Image(data->ImageIndex);
        // Both return values are set from the same picture, so the opener may use either.
        ReturnPngObject = picture;
        ReturnBitmap.SetImage(picture);
        LabelFileName->SetText(data->FileName);
    }
    PaintBox1->update();
    PaintBoxSelected->update();
}

void TfrmSymbole::SetActions() {
    const TSymbolNode* data = NodeData(TV->FocusedNode());
    const int selected = TV->SelectedCount();
    // False for placeholders as well, since they have no file name; they can be neither taken nor
    // deleted.
    const bool symbol = data && !data->IsCategory && !data->FileName.isEmpty();
    actTake->SetEnabled(selected > 0 && symbol);
    // A symbol from an image list shares its file with others, and erasing that file would remove
    // them all.
    actDeleteSymbol->SetEnabled(selected > 0 && symbol && !data->FromImageList);
    // A focused symbol will do as well: the new files go into the category CategoryOf finds above
    // it.
    actNewSymbol->SetEnabled(data && selected == 1);
    actDeleteKategorie->SetEnabled(data && selected > 0 && data->IsCategory);
    actNeueKategorie->SetEnabled(true);
}

// Double click and Enter come this way. The actions are brought up to date first, so that Execute
// meets the state that fits the present focus.
void TfrmSymbole::actTakeExecute() {
    SetActions();
    actTake->Execute();
}

// Copies the selection before clearing it, because GetNextSelected walks the very selection the
// second loop takes apart. The caller gets a plain list and may delete nodes while going through
// it.
std::vector<PVirtualNode> TfrmSymbole::takeSelection() {
    std::vector<PVirtualNode> nodes;
    for (PVirtualNode node = TV->GetFirstSelected(); node; node = TV->GetNextSelected(node))
        nodes.push_back(node);
    for (PVirtualNode node : nodes)
        TV->SetSelected(node, false);
    return nodes;
}

void TfrmSymbole::actNewSymbolExecute() {
    PVirtualNode category = CategoryOf(TV->FocusedNode());
    TSymbolNode* data = NodeData(category);
    QStringList files;
    // Without a focused category, without a picker or after a cancelled choice nothing has been
    // changed yet.
    if (!data || !OnChoosePictureFiles || !OnChoosePictureFiles(this, OpenPictureDialogInitialDir, files) ||
        files.isEmpty())
        return;
    // Remembered for the next choice and written to the settings by FormCloseQuery.
    OpenPictureDialogInitialDir = QFileInfo(files.first()).absolutePath();
    QStringList notCopied;
    for (const QString& file : std::as_const(files)) {
        const QString name = QFileInfo(file).fileName();
        if (symbolIsListedFile(file))
            CopyFile(file, data->FolderPath + u'/' + name);
        else
            notCopied << name;
    }
    // One message after the loop names the refused files together; the others have been handled by
    // then.
    if (!notCopied.isEmpty())
        ShellManager().ShowMessage(Gwa(LibraryLanguages(), 1158, {notCopied.join(QStringLiteral(", "))}));
    // Read anew: every symbol of the folder once, the copied ones among them.
    TV->BeginUpdate();
    TV->DeleteChildren(category);
    // Marks the category as read before SetExpanded fires TVExpanded. With 0 left in place, that
    // handler would take the symbols just read for placeholders, read the folder a second time and
    // delete the first set.
    data->ExpandCount = std::max(data->ExpandCount, 1);
    ReadSymbols(data->FolderPath, category);
    TV->EndUpdate();
    TV->SetExpanded(category, true);
    SetActions();
}

void TfrmSymbole::actNeueKategorieExecute() {
    QString name;
    if (!DialogManager().InputQueryBox(Gw(LibraryLanguages(), 49), Gw(LibraryLanguages(), 52), name))
        return;
    // Only put together here; the folder is not touched until name and path have passed the checks
    // below.
    const QString folder = Path + u'/' + name;
    // One folder inside the collection, never a path that leads elsewhere.
    if (!IsCategoryName(name) || !IsPathInsideFolder(folder, Path)) {
        ShellManager().ShowMessage(Gw(LibraryLanguages(), 54));
        return;
    }
    // Checked apart from CreateFolder so that a name already in use gets its own message.
    if (FolderExists(folder)) {
        ShellManager().ShowMessage(Gw(LibraryLanguages(), 53));
        return;
    }
    if (!CreateFolder(folder)) {
        ShellManager().ShowMessage(Gw(LibraryLanguages(), 54));
        return;
    }
    PVirtualNode node = addCategory(name);
    // Leaves the new category as the only selected node and focuses it, which is what actNewSymbol
    // needs to be enabled.
    TV->ClearSelection();
    TV->SetFocusedNode(node);
    TV->SetSelected(node, true);
    SetActions();
}

void TfrmSymbole::actDeleteSymbolExecute() {
    const int count = TV->SelectedCount();
    // The library supplies the words for one and for several symbols, then the rest of the
    // question.
    const QString question = CountWithNoun(count, Gw(LibraryLanguages(), 55), Gw(LibraryLanguages(), 56)) +
                             u' ' + Gw(LibraryLanguages(), 57);
    if (count > 0 && DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) == mrYes)
        deleteSelection(false);
    TV->viewport()->update();
    // Gives the keyboard back to the tree after the question, whatever the answer was.
    TV->setFocus();
    SetActions();
}

void TfrmSymbole::actDeleteKategorieExecute() {
    const TSymbolNode* focused = NodeData(TV->FocusedNode());
    // Asks about categories only when the focus is on one; the selection may still hold symbols,
    // which deleteSelection(true) passes over.
    if (!focused || !focused->IsCategory)
        return;
    const QString noun = Gw(LibraryLanguages(), 58);
    const QString question =
        CountWithNoun(TV->SelectedCount(), noun, noun) + u' ' + Gw(LibraryLanguages(), 57);
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) == mrYes)
        deleteSelection(true);
    TV->viewport()->update();
    TV->setFocus();
    SetActions();
}

// Deletes the selected nodes of one kind, on disk and then in the tree. Nodes of the other kind
// are skipped, so a symbol is not removed on its own just before its category.
void TfrmSymbole::deleteSelection(bool Categories) {
    bool outside = false;
    // The list is a copy with the selection already cleared, so deleting a node does not disturb
    // the loop.
    for (PVirtualNode node : takeSelection()) {
        const TSymbolNode* data = NodeData(node);
        // Symbols of a saved image list go only with their list.
        if (!data || data->IsCategory != Categories ||
            (!Categories && (data->FromImageList || data->FileName.isEmpty())))
            continue;
        const QString path = Categories ? data->FolderPath : data->FileName;
        // The path must lie within the collection. One outside is skipped and noted, the rest are
        // still handled, and a single message follows at the end.
        if (!IsPathInsideFolder(path, Path)) {
            outside = true;
            continue;
        }
        bool deleted = false;
        if (!Categories)
            deleted = QFileInfo::exists(path) && EraseFile(path);
        else if (QFileInfo(path).isSymLink())
            // A linked category goes as a link: what it points to is never emptied.
            deleted = QFile::remove(path);
        else
            deleted = FolderExists(path) && DeleteFolder(path, true);
        // The node goes only when the disk operation succeeded; what could not be deleted remains
        // visible in the tree.
        if (deleted)
            TV->DeleteNode(node);
    }
    if (outside)
        ShellManager().ShowMessage(Gw(LibraryLanguages(), 54));
}

} // namespace korvanta::userforms
