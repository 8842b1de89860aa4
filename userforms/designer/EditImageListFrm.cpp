/*
 * Shows the pictures of an image list as tree rows beside a preview and two size fields, and
 * changes that list directly. A row stores only a picture index, so whatever changes the list has
 * to call FillTv() afterwards, which rebuilds the rows and selects the first one. Painting,
 * preview, copying and dragging turn a row back into a picture through PictureOf(). Adding,
 * deleting, clearing and moving end in Change(), which passes the result to the holder and then to
 * the listener. ImageList has to be set before the first show, where sizes and rows are read from
 * it.
 */
#include "designer/EditImageListFrm.h"

#include "designer/SymboleFrm.h"
#include "holders/UserImageListObj.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "ClipboardUtils.h"
#include "ControlUtils.h"
#include "DialogManager.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "MySpinEdit.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "drawing/ImageList.h"
#include "drawing/Picture.h"
#include "forms/Screen.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/GroupBox.h"
#include "widgets/Image.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <QHBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace korvanta::userforms {

namespace {

// The data of one row: the position its picture had in the list at the last FillTv(). It is not
// adjusted when the list changes, so rows are rebuilt rather than patched. The initial -1 makes a
// row without an assigned picture count as none in PictureOf().
struct TEditImageListNode {
    int Index = -1;
};

constexpr int EditImageListWidth = 450;
constexpr int EditImageListHeight = 318;
constexpr int EditImageListPanelWidth = 115;
constexpr int EditImageListMaxSize = 256;

} // namespace

// The order matters. The tree needs BasePanel as its parent and PopupMenu1 as its menu, so both
// are created before createTv(). createActions() comes after the spin edits, because it ends in
// SetActions(), which reads the tree and enables or disables both fields.
TfrmEditImageList::TfrmEditImageList(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmEditImageList"));
    SetText(QStringLiteral("Bilderliste bearbeiten"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientWidth(EditImageListWidth);
    SetClientHeight(EditImageListHeight);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject*) { PopupMenu1Popup(); };
    SetPopupMenu(PopupMenu1);

    BasePanel = new TPanel(this);
    BasePanel->SetName(QStringLiteral("BasePanel"));
    BasePanel->SetParent(this);
    BasePanel->SetText(QString());
    BasePanel->SetBevelOuter(vcl::TBevelCut::bvLowered);
    // The bottom bar sets its bounds above itself; the anchors keep them when the window is resized.
    BasePanel->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                        vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});
    auto* layout = new QHBoxLayout(BasePanel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    createTv();
    layout->addWidget(Tv, 1);

    Panel2 = new TPanel(this);
    Panel2->SetName(QStringLiteral("Panel2"));
    Panel2->setParent(BasePanel);
    Panel2->SetText(QString());
    Panel2->SetBevelOuter(vcl::TBevelCut::bvNone);
    Panel2->setFixedWidth(EditImageListPanelWidth);
    layout->addWidget(Panel2);
    Panel3 = new TPanel(this);
    Panel3->SetName(QStringLiteral("Panel3"));
    Panel3->SetParent(Panel2);
    Panel3->SetText(QString());
    Panel3->SetBevelOuter(vcl::TBevelCut::bvLowered);
    Panel3->SetBounds(8, 8, 100, 100);
    Image1 = new TImage(this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->SetParent(Panel3);
    // One pixel is left free on each side for the bevel of Panel3: 1 + 98 + 1 = 100.
    Image1->SetBounds(1, 1, 98, 98);
    // Stretching fills the preview whatever the size of the pictures, so small ones appear
    // enlarged.
    Image1->SetStretch(true);
    const auto label = [this](const char* Name, const char* Caption, int Top) {
        auto* control = new TLabel(this);
        control->SetName(QString::fromUtf8(Name));
        control->SetParent(Panel2);
        control->SetText(QString::fromUtf8(Caption));
        control->SetBounds(8, Top, 100, 16);
        return control;
    };
    const auto spin = [this](const char* Name, int Top) {
        auto* control = new TMySpinEdit(this);
        control->SetName(QString::fromUtf8(Name));
        control->SetParent(Panel2);
        control->SetMinValue(1);
        control->SetMaxValue(EditImageListMaxSize);
        control->SetBounds(8, Top, 100, 22);
        return control;
    };
    Label1 = label("Label1", "Breite:", 116);
    SpinEditWidth = spin("SpinEditWidth", 132);
    Label2 = label("Label2", "Höhe:", 160);
    SpinEditHeight = spin("SpinEditHeight", 176);

    createActions();
    FormManager().SetDefaultFormDesign(this);
    // The bool is left as it comes: the query serves as the moment to save the layout and never
    // holds the window open.
    OnCloseQuery = [this](QObject*, bool&) { FormCloseQuery(); };
}

TfrmEditImageList::~TfrmEditImageList() = default;

// The handlers get their picture from PictureOf() and leave a cell empty when it returns -1, so a
// repaint between a change of the list and the next FillTv() does not reach past the end of the
// list.
void TfrmEditImageList::createTv() {
    using namespace vt;
    Tv = CreateTv(this, QStringLiteral("Tv"), BasePanel, PopupMenu1);
    Tv->SetNodeDataType<TEditImageListNode>();
    AddTvColumn(Tv, QStringLiteral("Symbol"), 50, vcl::TAlignment::taCenter, 0);
    AddTvColumn(Tv, QStringLiteral("Index"), 50, vcl::TAlignment::taCenter, 0);
    Tv->Header()->SetAutoSizeIndex(colSymbol);
    Tv->Header()->SetOptions(Tv->Header()->Options() | TVTHeaderOption::hoAutoResize);
    // Rows have no text to edit in place; a picture is changed only through the actions or by
    // dragging.
    Tv->SetMiscOptions(Tv->MiscOptions() & ~TVTMiscOptions(TVTMiscOption::toEditable));
    Tv->SetMiscOptions(Tv->MiscOptions() | TVTMiscOption::toFullRowDrag);
    Tv->SetSelectionOptions(Tv->SelectionOptions() | TVTSelectionOption::toFullRowSelect);
    Tv->SetIncrementalSearch(TVTIncrementalSearch::isAll);
    Tv->SetDragMode(vcl::TDragMode::dmAutomatic);

    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        const int index = PictureOf(Node);
        if (Column == colIndex && index >= 0)
            CellText = QString::number(index);
    };
    // The picture in the middle of its cell, drawn with its transparency.
    Tv->OnAfterCellPaint = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                                  const QRect& CellRect) {
        const int index = PictureOf(Node);
        if (Column != colSymbol || index < 0 || !ImageList)
            return;
        // Half of the space left over goes before the picture: in a cell 50 wide, a picture 16
        // wide starts (50 - 16) / 2 = 17 from the left edge.
        ImageList->Draw(Canvas, CellRect.left() + (CellRect.width() - ImageList->Width()) / 2,
                        CellRect.top() + (CellRect.height() - ImageList->Height()) / 2, index);
    };
    Tv->OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex) {
        SetActions();
        UpdateImage();
    };
    // A drag may start from each row; whether it can be dropped is decided in AcceptsDrag() and
    // again in DropOnNode().
    Tv->OnDragAllowed = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) { Allowed = true; };
    Tv->OnDragOver = [this](TBaseVirtualTree*, QObject* Source, vcl::TShiftState, TDragState, QPoint,
                            TDropMode, int&, bool& Accept) { Accept = AcceptsDrag(Source); };
    Tv->OnDragDrop = [this](TBaseVirtualTree*, QObject*, const QMimeData*, const QStringList&,
                            vcl::TShiftState, QPoint, int&, TDropMode) { DropOnNode(Tv->DropTargetNode()); };
    Tv->OnKeyDown = [](QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
        // A key that has been handled is set to 0 so that it is not processed a second time.
        if (HandleTvKeyDown(Sender, Key, Shift, nullptr))
            Key = 0;
    };
    // The selection can change while the focus stays, as when the focused row is deselected.
    // OnFocusChanged alone would then leave the actions in their old state, so keys and mouse
    // releases refresh them too.
    Tv->OnKeyAction = [this](TBaseVirtualTree*, std::uint16_t&, vcl::TShiftState&, bool&) { SetActions(); };
    Tv->OnMouseUp = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { SetActions(); };
}

void TfrmEditImageList::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    actNew = manager.CreateNewAction(
        this, ActionList1, [this](QObject*) { actNewExecute(); }, {}, true, -1);
    actDelete = manager.CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, true, -1);
    // No shortcut of its own: Strg+Entf is Delete's, and one key on two actions fires neither.
    actClear = manager.CreateAction(
        this, ActionList1, Gw(LibraryLanguages(), 388), Gw(LibraryLanguages(), 389), 0, ImageIndexDelete,
        [this](QObject*) { actClearExecute(); }, nullptr, QStringLiteral("actClear"), true, false);
    actClipBoard = manager.CreateAction(
        this, ActionList1, Gw(LibraryLanguages(), 390), Gw(LibraryLanguages(), 391),
        TextToShortCut(u"Strg+C"), ImageIndexCopy, [this](QObject*) { actClipBoardExecute(); }, nullptr,
        QStringLiteral("actCopy"), true, false);
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    // Fills the menu before its first opening and, through SetActions(), gives the actions their
    // first enabled state. It has to come last, since it uses all the actions created above.
    PopupMenu1Popup();
}

// Runs at each opening: the old items are removed first, as the entries would otherwise pile up.
void TfrmEditImageList::PopupMenu1Popup() {
    TMenuManager& menus = MenuManager();
    menus.ClearPopupMenuItems(this, PopupMenu1, false);
    // A null entry stands for a separator: it gets the caption "-" instead of an action. The
    // result is three groups: changing the list, copying and closing.
    for (TActionEx* action : {actNew, actDelete, actClear, static_cast<TActionEx*>(nullptr), actClipBoard,
                              static_cast<TActionEx*>(nullptr), actClose})
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, action,
                                  action ? QString() : QStringLiteral("-"));
    SetActions();
}

void TfrmEditImageList::FirstShown() {
    // Above the window that was active when it came.
    FormManager().StayAboveActiveWindow(this);
    try {
        TFileRegistry registry(this, true, true);
        registry.LoadVirtualStringTree(Tv, {50, 50});
        registry.LoadVirtualStringTreeFonts(Tv);
        registry.ReadBottomBarActions(this);
        // Without a stored position the window gets its default size and the middle of the screen:
        // a width of 450 on a screen 1920 wide gives a left edge of 735. The size is set first
        // because the position is computed from it.
        if (!registry.WindowPosExist()) {
            SetWidth(EditImageListWidth);
            SetHeight(EditImageListHeight);
            SetLeft((Screen().Width() - Width()) / 2);
            SetTop((Screen().Height() - Height()) / 2);
        }
    } catch (const std::exception& e) {
        // Settings that cannot be read leave the defaults.
        Report(ptException, QStringLiteral("TfrmEditImageList.FormShow... ") + ExceptionMessage(e));
    }
    // Stands outside the try block, so the window gets its bar even when the settings could not be
    // read; when they could, the stored bar actions are loaded by now.
    RebuildBottomBar(false);
    // The handler is detached while the values are loaded. SpinEditHeightChange() writes both
    // sizes, so a call after the width alone would put the old content of the height field into
    // the list.
    for (TMySpinEdit* spin : {SpinEditWidth, SpinEditHeight})
        spin->OnChange = nullptr;
    if (ImageList) {
        SpinEditWidth->SetValue(ImageList->Width());
        SpinEditHeight->SetValue(ImageList->Height());
    }
    for (TMySpinEdit* spin : {SpinEditWidth, SpinEditHeight})
        spin->OnChange = [this](QObject*) { SpinEditHeightChange(); };
    FillTv();
    // Rows are to stand in list order, because a drop takes the place of the target row, so no
    // column is left as the sort column.
    Tv->Header()->SetSortColumn(NoColumn);
    SetActions();
    SetFormControlsReadOnly(this, ReadOnly, false);
}

// The existing bar is handed in and the returned one kept in its place. A click in the bar's menu
// can lead back here with a new choice of default buttons, so this may run many times during the
// life of the window.
void TfrmEditImageList::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, BasePanel, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

void TfrmEditImageList::FormCloseQuery() {
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.SaveVirtualStringTree(Tv);
        registry.SaveVirtualStringTreeFonts(Tv);
        registry.WriteBottomBarActions(this);
    } catch (const std::exception&) {
        // The window's layout is a convenience: the window closes all the same.
    }
}

// Callers test only for a negative result, so each doubtful case ends in -1: no node, a node that
// no longer belongs to the tree, no list, or an index past the end. After a list of five shrinks
// to three, a row still holding 4 gives -1. A result of 0 or more also proves that ImageList is
// set.
int TfrmEditImageList::PictureOf(PVirtualNode Node) const {
    const TEditImageListNode* data =
        Node && Tv->IsValidNode(Node) ? Tv->GetNodeData<TEditImageListNode>(Node) : nullptr;
    return data && ImageList && data->Index < ImageList->Count() ? data->Index : -1;
}

void TfrmEditImageList::FillTv() {
    Tv->BeginUpdate();
    Tv->Clear();
    // The update lock is released on this path too; otherwise the tree would stay frozen. Caption
    // and actions are left as they were.
    if (!ImageList) {
        Tv->EndUpdate();
        return;
    }
    // Set before the rows are added, since new nodes take the default height. It leaves 6 pixels
    // around the picture: a height of 16 gives rows of 22.
    Tv->SetDefaultNodeHeight(ImageList->Height() + 6);
    for (int i = 0; i < ImageList->Count(); ++i)
        Tv->GetNodeData<TEditImageListNode>(Tv->AddChild(nullptr))->Index = i;
    Tv->EndUpdate();
    Tv->viewport()->update();
    // A caller that wants another row selected has to do so after FillTv(), not before.
    SelectFirstNode(Tv);
    SetActions();
    UpdateCaption();
}

// Derives every state anew from the tree, the list and ReadOnly, so it can be called at any time
// and in any order once tree, fields and actions exist.
void TfrmEditImageList::SetActions() {
    const bool rows = Tv->RootNodeCount() > 0;
    const bool selected = Tv->SelectedCount() > 0;
    actNew->SetEnabled(!ReadOnly && ImageList);
    actDelete->SetEnabled(!ReadOnly && selected);
    actClear->SetEnabled(!ReadOnly && rows);
    // Copying leaves the list unchanged, so it needs a selection but is not tied to ReadOnly.
    actClipBoard->SetEnabled(selected);
    actClose->SetEnabled(true);
    // The size of the pictures is only chosen before the first one: a new size empties a list.
    const bool empty = !ImageList || ImageList->Count() == 0;
    SpinEditWidth->SetEnabled(empty && !ReadOnly);
    SpinEditHeight->SetEnabled(empty && !ReadOnly);
}

// The count comes from the list, not from the rows: three pictures end the caption in "(3)", and a
// missing list shows "(0)".
void TfrmEditImageList::UpdateCaption() {
    SetText(Gw(ApplicationLanguages(), 3773) + QStringLiteral(" (") +
            QString::number(ImageList ? ImageList->Count() : 0) + u')');
}

void TfrmEditImageList::UpdateImage() {
    TBitmap* bitmap = Image1->Picture()->Bitmap();
    const int index = PictureOf(Tv->FocusedNode());
    // Without a focused picture the bitmap shrinks to nothing, which clears the preview. The other
    // branch needs no check of ImageList, as PictureOf() returns an index only when there is a
    // list.
    if (index < 0)
        bitmap->SetSize(0, 0);
    else
        bitmap->SetImage(ImageList->Image(index));
    Image1->update();
}

void TfrmEditImageList::Change() {
    if (ApplicationManager().WantShutDown())
        return;
    // The holder is brought up to date first, so that a listener reading it in OnChange already
    // finds the new pictures.
    if (UserImageListObj)
        UserImageListObj->CopyControlToSelf();
    if (OnChange)
        OnChange(this);
}

void TfrmEditImageList::actNewExecute() {
    if (ReadOnly || !ImageList)
        return;
    auto picker = std::make_unique<TfrmSymbole>();
    if (auto* shared = qobject_cast<TImageList*>(ImageList16x16()); shared && shared->Count() > 0)
        picker->ReturnPngObject = shared->Image(0);
    if (picker->ShowModal() == mrOk) {
        // Several symbols can be taken at once. Categories and entries without a file name are
        // passed over. The pictures are copied out of the picker's own list, so the picker has to
        // live until the loop is done.
        for (PVirtualNode node = picker->TV->GetFirstSelected(); node;
             node = picker->TV->GetNextSelected(node)) {
            const TSymbolNode* symbol = picker->NodeData(node);
            if (symbol && !symbol->IsCategory && !symbol->FileName.isEmpty())
                ImageManager().AddImageFromListToList(picker->ImageList, ImageList, symbol->ImageIndex);
        }
    }
    picker.reset();
    // Also after a cancel: the list may have come from elsewhere in the meantime.
    FillTv();
    SelectLastNode(Tv);
    SetActions();
    UpdateImage();
    UpdateCaption();
    // Reached after a cancel as well, so the holder is refreshed and OnChange raised even when
    // nothing was picked.
    Change();
}

void TfrmEditImageList::actDeleteExecute() {
    const int count = Tv->SelectedCount();
    if (ReadOnly || !ImageList || count == 0)
        return;
    const QString noun = Gw(LibraryLanguages(), 56);
    const QString question = CountWithNoun(count, noun, noun) + u' ' + Gw(LibraryLanguages(), 57);
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // The focused row's place is noted now, because FillTv() removes the nodes; afterwards the row
    // that moved up into that place is selected.
    const int position = IndexOfNode(Tv, Tv->FocusedNode());
    // The indices are collected before the first deletion, since PictureOf() checks against the
    // current count and would drop rows at the end once the list gets shorter.
    std::vector<int> pictures;
    for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node))
        if (const int index = PictureOf(node); index >= 0)
            pictures.push_back(index);
    // From the back, so that the pictures still to go keep their places.
    std::sort(pictures.rbegin(), pictures.rend());
    // With 1 and 3 selected, 3 goes first and 1 is still in place. The other way round, picture 3
    // would have slid to 2 and the wrong one would be deleted.
    for (int index : pictures)
        ImageList->Delete(index);
    FillTv();
    // The lower bound is applied before the cast, as -1 would become a huge unsigned number.
    SelectNodeOfIndex(Tv, unsigned(std::max(position, 0)), false);
    SetActions();
    UpdateCaption();
    Change();
}

void TfrmEditImageList::actClearExecute() {
    // The question stands last in the condition, so it is not asked when there is nothing that may
    // be cleared.
    if (ReadOnly || !ImageList ||
        DialogManager().JaNeinBox(Gw(ApplicationLanguages(), 3772), vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    ImageList->Clear();
    FillTv();
    UpdateImage();
    UpdateCaption();
    Change();
}

// Copies the focused picture only, even when several rows are selected.
void TfrmEditImageList::actClipBoardExecute() {
    const int index = PictureOf(Tv->FocusedNode());
    if (index < 0)
        return;
    try {
        TBitmap bitmap;
        ImageList->GetBitmap(index, bitmap);
        ClipboardManager().PutInClipboard(QStringLiteral("image/bmp"), bitmap.SaveToBytes());
    } catch (const std::exception&) {
        // A clipboard that cannot be had leaves the copy undone, without a message.
    }
}

void TfrmEditImageList::actCloseExecute() {
    // The first Esc ends an edit, the second closes.
    if (Tv->IsEditing()) {
        CancelTvEditNode(Tv);
        return;
    }
    Close();
}

bool TfrmEditImageList::AcceptsDrag(QObject* Source) const {
    return Source == Tv && Tv->FocusedColumn() == colSymbol && Tv->SelectedCount() == 1;
}

void TfrmEditImageList::DropOnNode(PVirtualNode Target) {
    const int target = PictureOf(Target);
    const int dragged = PictureOf(Tv->FocusedNode());
    if (ReadOnly || Tv->SelectedCount() != 1 || target < 0 || dragged < 0 || target == dragged)
        return;
    // Taken before the refill, which removes Target from the tree. Moving picture 0 of A, B, C
    // onto place 2 gives B, C, A, and the row at place 2 is selected, again showing A.
    const int position = IndexOfNode(Tv, Target);
    try {
        ImageList->Move(dragged, target);
    } catch (const std::exception&) {
        // A picture that cannot move stays where it was.
    }
    FillTv();
    SelectNodeOfIndex(Tv, unsigned(std::max(position, 0)), false);
    Change();
}

// Runs on each change in either field. A field that is empty while a number is being typed has no
// value to apply, so that dimension keeps its old size. The refill is needed because the row
// height depends on the picture height.
void TfrmEditImageList::SpinEditHeightChange() {
    if (!ImageList)
        return;
    if (!SpinEditWidth->Text().isEmpty())
        ImageList->SetWidth(SpinEditWidth->Value());
    if (!SpinEditHeight->Text().isEmpty())
        ImageList->SetHeight(SpinEditHeight->Value());
    FillTv();
    UpdateImage();
    UpdateCaption();
}

} // namespace korvanta::userforms
