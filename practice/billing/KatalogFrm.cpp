/*
 * Drives an editable grid over a catalogue collection: a row holds just a pointer to its entry,
 * and the derived window supplies cell text, hints, sort order and the storing of edits through
 * virtual methods. The constructor loads the catalogue, builds tree and actions and leaves a
 * disabled timer; FirstShown restores the layout and starts that timer, whose tick calls FillTv.
 * New and Delete change grid and collection in the same step, so the two stay in line without a
 * refill. Code that adds or removes rows calls SetActions afterwards, which also renews the
 * counted caption.
 */
#include "billing/KatalogFrm.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "TvColumnsMenu.h"
#include "WordLists.h"
#include "billing/BDTFrmUtils_p.h"
#include "billing/KatalogCollection.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "stream/IDCollection.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/GroupBox.h"

#include <QVBoxLayout>

namespace korvanta {

namespace {

// A row refers to one catalogue entry; the row goes before its entry.
struct TKatalogRow {
    TVisibleCollectionItem* Item = nullptr;
};

} // namespace

TfrmKatalog::TfrmKatalog(ComponentCore* AOwner, const char* Name, const QString& Caption,
                         const QString& CaptionPrefix, TKatalogCollection& Katalog, const QString& FileName,
                         std::initializer_list<TSpalte> Spalten, int FillInterval)
    : TForm(AOwner), FKatalog(Katalog), FCaptionPrefix(CaptionPrefix) {
    using namespace vt;
    // A catalogue its option left unloaded is read before anything edits it.
    FKatalog.EnsureLoaded(FileName);

    SetName(QLatin1String(Name));
    SetText(Caption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientWidth(790);
    SetClientHeight(395);

    PopupMenu1 = CreateFormPopupMenu(*this, [this](QObject*) { popupMenu1Popup(); });
    GroupBoxMain = CreateGroupBoxMain(*this, QString());
    Tv = CreateTv(this, QStringLiteral("Tv"), GroupBoxMain, PopupMenu1);
    Tv->SetMiscOptions(Tv->MiscOptions() & ~TVTMiscOptions(TVTMiscOption::toCheckSupport));
    Tv->SetPaintOptions(Tv->PaintOptions() & ~TVTPaintOptions(TVTPaintOption::toShowTreeLines) &
                        ~TVTPaintOptions(TVTPaintOption::toShowButtons));
    Tv->SetSelectionOptions(Tv->SelectionOptions() | TVTSelectionOption::toFullRowSelect);
    Tv->SetNodeDataType<TKatalogRow>();
    Tv->SetDragMode(vcl::TDragMode::dmAutomatic);
    // The position in Spalten is the column index later handed to CellText, CellHint, Compare and
    // NewText: the first one is column 0, which actNewExecute opens for typing.
    for (const TSpalte& spalte : Spalten)
        AddTvColumn(Tv, QString::fromUtf8(spalte.Caption), spalte.Width, spalte.Alignment, 0);
    auto* layout = new QVBoxLayout(GroupBoxMain);
    layout->setContentsMargins(10, 16, 10, 10);
    layout->addWidget(Tv);

    // The handlers below call pure virtual methods, which the derived window provides only once
    // this constructor is done. So no row is added here; the first ones come from the timer that
    // FirstShown starts.
    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& Text) {
        if (const TVisibleCollectionItem* item = ItemOf(Node))
            Text = CellText(*item, Column);
    };
    Tv->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           TVTTooltipLineBreakStyle&, QString& HintText) {
        if (const TVisibleCollectionItem* item = ItemOf(Node))
            HintText = CellHint(*item, Column) + SelectedRowsText(Tv);
    };
    Tv->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                TColumnIndex Column, int& Result) {
        const TVisibleCollectionItem* a = ItemOf(Node1);
        const TVisibleCollectionItem* b = ItemOf(Node2);
        if (a && b)
            Result = Compare(*a, *b, Column);
    };
    Tv->OnBeforeItemErase = [this](TBaseVirtualTree* Sender, TCanvas&, PVirtualNode Node, const QRect&,
                                   TColor& ItemColor, TItemEraseAction& EraseAction) {
        GetTvRowColor(Sender, Node, ItemColor, EraseAction);
        // Comes after the general row colour, so that the entry can override it.
        if (const TVisibleCollectionItem* item = ItemOf(Node))
            item->DrawBackground(ItemColor, EraseAction);
    };
    Tv->OnEditing = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, bool& Allowed) {
        Allowed = ItemOf(Node) != nullptr;
    };
    Tv->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, const QString& Text) {
        if (TVisibleCollectionItem* item = ItemOf(Node))
            NewText(*item, Column, Text.trimmed());
    };

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    actNew = manager.CreateNewAction(
        this, ActionList1, [this](QObject*) { actNewExecute(); }, {}, true, -1);
    actEdit = manager.CreateEditAction(
        this, ActionList1, [this](QObject*) { actEditExecute(); }, {}, true, -1);
    actDelete = manager.CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, true, -1);
    actF5 = manager.CreateRefreshAction(this, ActionList1, [this](QObject*) { actF5Execute(); });
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    BottomBar = FormManager().CreateFormControlCenterGroupBox(this, {actNew, actEdit, actDelete, actClose},
                                                              GroupBoxMain, nullptr, nullptr, false);
    AnchorGroupBoxMain(*GroupBoxMain);

    TimerFillTv = new TTimer(this);
    TimerFillTv->SetName(QStringLiteral("TimerFillTv"));
    TimerFillTv->SetEnabled(false);
    TimerFillTv->SetInterval(FillInterval);
    TimerFillTv->SetOnTimer([this](QObject*) {
        // Switched off before the fill, so the timer ticks once and does not fire again while
        // FillTv is at work.
        TimerFillTv->SetEnabled(false);
        FillTv();
    });

    FormManager().SetDefaultFormDesign(this);
    OnClose = [this](QObject*, vcl::TCloseAction&) { SaveFormLayout(*this, {Tv}); };
}

void TfrmKatalog::FirstShown() {
    try {
        TFileRegistry registry(this, true, true);
        if (!registry.WindowPosExist()) {
            SetWidth(969);
            SetHeight(648);
        }
        registry.LoadVirtualStringTreeEx(Tv, ColumnWidths(Tv));
        // Reached only if the settings were read without an exception, so a derived window must
        // not put setup here that it needs in any case.
        LayoutRead(registry.WindowPosExist());
    } catch (const std::exception&) {
        // Unreadable settings leave the designed place and layout.
    }
    LoadTvBackground(Tv);
    TimerFillTv->SetEnabled(true);
    // The tree has no rows until the timer ticks, so Edit and Delete start disabled. The caption
    // shows the full count at once, because it asks the catalogue and not the tree.
    SetActions();
}

TVisibleCollectionItem* TfrmKatalog::ItemOf(PVirtualNode Node) const {
    return Node ? Tv->GetNodeData<TKatalogRow>(Node)->Item : nullptr;
}

void TfrmKatalog::FillTv() {
    ShowHourglass();
    Tv->BeginUpdate();
    Tv->Clear();
    for (int i = 0; i < FKatalog.Count(); ++i)
        Tv->GetNodeData<TKatalogRow>(Tv->AddChild(nullptr))->Item = FKatalog.Items(i);
    Tv->EndUpdate();
    // Sorting comes before selecting, so that the selected row is the first in the displayed order
    // and not simply the catalogue's first entry.
    RestoreTvSubSort(Tv);
    SelectFirstNode(Tv);
    SetActions();
    ShowDefaultCursor();
}

void TfrmKatalog::UpdateCaption() {
    SetText(FCaptionPrefix + QStringLiteral(" (") + QString::number(FKatalog.Count()) + u')');
}

void TfrmKatalog::SetActions() {
    // Edit opens a single cell and so needs exactly one selected row, while Delete takes one or
    // more. With three rows selected and an entry in focus, Delete is enabled and Edit is not.
    const bool hatEintrag = ItemOf(Tv->FocusedNode()) != nullptr;
    const int selected = Tv->SelectedCount();
    actNew->SetEnabled(true);
    actEdit->SetEnabled(hatEintrag && selected == 1);
    actDelete->SetEnabled(hatEintrag && selected >= 1);
    UpdateCaption();
}

void TfrmKatalog::actNewExecute() {
    if (ApplicationManager().WantShutDown())
        return;
    PVirtualNode row = Tv->AddChild(nullptr);
    // The entry is in the catalogue before anything is typed, so the caption already counts it and
    // the cell edit that follows has an object to write to.
    Tv->GetNodeData<TKatalogRow>(row)->Item = FKatalog.Add();
    SelectNode(Tv, row, true);
    SetActions();
    Tv->EditNode(row, 0);
}

void TfrmKatalog::actEditExecute() {
    PVirtualNode focused = Tv->FocusedNode();
    if (ApplicationManager().WantShutDown() || !ItemOf(focused))
        return;
    Tv->EditNode(focused, EditColumn());
}

void TfrmKatalog::actDeleteExecute() {
    if (ApplicationManager().WantShutDown())
        return;
    const int anzahl = Tv->SelectedCount();
    const QString frage = CountWithNoun(anzahl, Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) +
                          u' ' + Gw(LibraryLanguages(), 57);
    if (DialogManager().JaNeinBox(frage, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // The first selected row with an entry goes, and the row after it is remembered, until none is
    // left: the row after the last deleted one takes the selection.
    PVirtualNode danach = nullptr;
    // With rows A to E and B and D selected, the first pass deletes B and remembers C, the second
    // deletes D and remembers E, and E is selected. With D and E selected, the last pass finds no
    // next row, danach becomes null and C, now the last row, is selected.
    for (;;) {
        PVirtualNode node = Tv->GetFirstSelected();
        while (node && !ItemOf(node))
            node = Tv->GetNextSelected(node);
        if (!node)
            break;
        // Must be asked before DeleteNode, after which node can no longer be used. If the
        // remembered row is deleted by a later pass, that pass replaces danach as well, so it does
        // not point to a deleted row.
        danach = Tv->GetNext(node);
        // Read anew in each pass, as removing an entry moves the later ones down: once entry 1 is
        // gone, the former entry 3 has index 2. The row's position would not do, because the grid
        // may be sorted differently from the catalogue.
        const int index = ItemOf(node)->Index();
        Tv->DeleteNode(node);
        FKatalog.Delete(index);
    }
    if (danach)
        SelectNode(Tv, danach, false);
    else
        SelectLastNode(Tv);
    SetActions();
}

void TfrmKatalog::actF5Execute() {
    FillTv();
}

void TfrmKatalog::actCloseExecute() {
    if (CancelTvEditing(this))
        return;
    Close();
}

void TfrmKatalog::popupMenu1Popup() {
    // The menu is rebuilt at each opening, so that it follows the focused row; during a cell edit
    // it is left empty.
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    if (Tv->IsEditing())
        return;
    const auto add = [this](TAction* Action) {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, Action, {});
    };
    add(actNew);
    if (ItemOf(Tv->FocusedNode())) {
        add(actEdit);
        add(actDelete);
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
        add(actF5);
    }
    // The extras come between two separators of their own.
    ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    add(actClose);
}

} // namespace korvanta
