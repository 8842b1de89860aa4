/*
 * Edits the items of a popup menu as a tree, with sub-menus below their parent rows, on top of the
 * shared list editor. The overrides serve the default mark and the linked action and leave the
 * remaining columns to the base class. Actions are chosen in a picker tree that is created on the
 * first show, so PopupMenu and ActionLists have to be set before that. New items, drops and the
 * picker work on the live menu items.
 */
#include "designer/EditPopupMenuFrm.h"

#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "holders/UserPopupMenuObj.h"

#include "ActionUtils.h"
#include "Languages.h"
#include "PickTV.h"
#include "TVJobs.h"
#include "VCLManager.h"
#include "WordLists.h"
#include "core/Action.h"
#include "core/ActionList.h"
#include "core/ComponentCore.h"
#include "core/Font.h"
#include "core/Keys.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "drawing/ImageList.h"
#include "text/StringUtils.h"
#include "tree/VirtualStringTree.h"

#include <QPointer>

#include <algorithm>

namespace korvanta::userforms {

namespace {

// Cells are addressed by column number, so the order counts: the columns shared with the base
// class come first, and the two handled by the overrides below follow.
constexpr TItemListEditorColumn EditPopupMenuColumns[] = {
    {"Name", 93},       {"Text", 106},    {"Index", 44},        {"Bilderindex", 67},
    {"Markiert", 53},   {"Aktiv", 39},    {"Tastenkürzel", 75}, {"Sichtbar", 56},
    {"Hilfetext", 121}, {"Standard", 59}, {"Aktion", 134},
};

} // namespace

TfrmEditPopupMenu::TfrmEditPopupMenu(ComponentCore* AOwner)
    : TItemListEditor<TMenuItem, TPopupMenu>(AOwner, QStringLiteral("frmEditPopupMenu"), QStringLiteral("Kontextmenü bearbeiten"),
                                 876, 314, EditPopupMenuColumns, QStringLiteral("TfrmEditPopupMenu")) {
    FExpandAll = true;
    PopupMenu1->OnPopup = [this](QObject*) { SetActions(); };
    createTv();
    Tv->SetPaintOptions(Tv->PaintOptions() | vt::TVTPaintOption::toShowRoot | vt::TVTPaintOption::toShowTreeLines);
    // The default item is drawn bold, as it appears in the opened menu.
    Tv->OnPaintText = [this](TBaseVirtualTree*, TCanvas& TargetCanvas, PVirtualNode Node, TColumnIndex,
                             vt::TVSTTextType) {
        if (const TMenuItem* item = ItemOf(Node); item && item->Default())
            TargetCanvas.Font()->SetStyle(TargetCanvas.Font()->Style() | vcl::TFontStyle::fsBold);
    };
    // The callback needs actNew to exist already, because the new action borrows its picture; the
    // returned list hands the extra action to the base class.
    createActions([this] {
        actNewSubMenu = ActionManager().CreateAction(
            this, ActionList1, Gw(ApplicationLanguages(), 3082), Gw(ApplicationLanguages(), 3082),
            TextToShortCut(u"Umsch+Strg+N"), actNew->ImageIndex(), [this](QObject*) { actNewSubMenuExecute(); },
            nullptr, QStringLiteral("actNewSubMenu"), true, true);
        return QList<TActionEx*>{actNewSubMenu};
    });
}

TfrmEditPopupMenu::~TfrmEditPopupMenu() = default;

void TfrmEditPopupMenu::FirstShown() {
    loadLayout();
    PickActionsTv = new TfrmPickTV(this);
    PickActionsTv->OnCanVisible = [this](TfrmPickTV*, TVirtualStringTree*, PVirtualNode Node,
                                         TColumnIndex Column, TPickTVCanVisibleAnswer& Answer) {
        // The picker is offered only in the action column and only on a row with an item; the
        // chained assignment gives both answers the same value.
        Answer.CanVisible = Answer.CanEnabled = Column == colAction && Node && ItemOf(Node);
    };
    PickActionsTv->OnCanDropped = [this](TfrmPickTV*, TVirtualStringTree*, PVirtualNode Node,
                                         TColumnIndex Column, bool& CanDropped) {
        CanDropped = Column == colAction && Node && ItemOf(Node);
    };
    PickActionsTv->OnBeforeTake = [this](TfrmPickTV*, TVirtualStringTree*, PVirtualNode, TColumnIndex,
                                         TPickNodeRecord* Record) {
        // A missing record, or one whose object is not an action, gives null, and TakeAction()
        // then removes the link from the item.
        TakeAction(Record ? qobject_cast<TAction*>(Record->O.data()) : nullptr);
    };
    // The picker has a single image list, so the one of the first action list serves for all of
    // them.
    PickActionsTv->InitialisizeActionLists(
        this, Tv,
        ActionLists.isEmpty() ? nullptr : qobject_cast<TCustomImageList*>(ActionLists.first()->Images()),
        true, tpmNormal, ActionLists, 180);
    RebuildBottomBar(false);
    FillTv();
    finishFirstShow(4022);
}

void TfrmEditPopupMenu::HideCellEditors() {
    UnvisibleHelpControls();
    // The picker does not exist before the first show, hence the check.
    if (PickActionsTv)
        PickActionsTv->Collapsed();
}

QString TfrmEditPopupMenu::cellText(const TMenuItem& Item, TColumnIndex Column) const {
    switch (Column) {
    case colText:
        // The marker of the access key is left out of the display: "&Open" reads "Open".
        return StripHotkey(Item.Caption());
    case colAction: {
        const auto* action = qobject_cast<const TComponent*>(Item.Action());
        return action ? action->Name() : QString();
    }
    default:
        return TItemListEditor<TMenuItem, TPopupMenu>::cellText(Item, Column);
    }
}

// Both picture columns draw from the menu's image list, the tree's.
bool TfrmEditPopupMenu::cellImage(const TMenuItem& Item, TColumnIndex Column, int& ImageIndex) const {
    if (Column != colAction)
        return TItemListEditor<TMenuItem, TPopupMenu>::cellImage(Item, Column, ImageIndex);
    // An item without an action shows no picture here, even if it has one of its own.
    if (!Item.Action())
        return false;
    ImageIndex = Item.Action()->ImageIndex();
    return true;
}

bool TfrmEditPopupMenu::cellEditable(TColumnIndex Column) const {
    // The action is chosen in the picker, not typed.
    return Column != colAction;
}

bool TfrmEditPopupMenu::cellChecked(const TMenuItem& Item, TColumnIndex Column, bool& Checked) const {
    if (Column != colDefault)
        return TItemListEditor<TMenuItem, TPopupMenu>::cellChecked(Item, Column, Checked);
    Checked = Item.Default();
    return true;
}

void TfrmEditPopupMenu::setOtherCell(TMenuItem& Item, TColumnIndex Column, const QString& NewText) {
    if (Column == colDefault)
        setDefault(&Item, StrToBoolean(NewText));
}

int TfrmEditPopupMenu::compareOther(const TMenuItem& A, const TMenuItem& B, TColumnIndex Column) const {
    // As numbers, false is 0 and true is 1, so in ascending order the default items come after the
    // others.
    if (Column == colDefault)
        return compareNumbers(A.Default(), B.Default());
    return TItemListEditor<TMenuItem, TPopupMenu>::compareOther(A, B, Column);
}

// Adds the children of Item, not Item itself, so the menu's invisible root gets no row. Each
// child's row is created before its own children, which hang below it: File with Open and Save,
// followed by Edit, gives File, Open, Save, Edit.
void TfrmEditPopupMenu::addItemRows(PVirtualNode Parent, TMenuItem* Item) {
    for (int i = 0; i < Item->Count(); ++i) {
        TMenuItem* child = Item->Items(i);
        addItemRows(addRow(Parent, child), child);
    }
}

void TfrmEditPopupMenu::addRows() {
    if (PopupMenu)
        addItemRows(nullptr, PopupMenu->Items());
}

TUserBaseObj* TfrmEditPopupMenu::editedHolder() const {
    return UserPopupMenuObj;
}

void TfrmEditPopupMenu::SetActions() {
    TItemListEditor<TMenuItem, TPopupMenu>::SetActions();
    // Exactly one selected row is required, as the new item needs one clear parent.
    actNewSubMenu->SetEnabled(!ReadOnly && Tv->SelectedCount() == 1);
}

void TfrmEditPopupMenu::setDefault(TMenuItem* Item, bool Value) {
    // A menu level has one default item: the last one set wins.
    if (Value && Item->Parent())
        for (int i = 0; i < Item->Parent()->Count(); ++i)
            Item->Parent()->Items(i)->SetDefault(false);
    // Comes after the loop, which has also cleared this item. Setting B where A was the default
    // clears both and then marks B. Switching an item off leaves its neighbours alone.
    Item->SetDefault(Value);
}

void TfrmEditPopupMenu::TakeAction(TAction* Action) {
    TMenuItem* item = ItemOf(Tv->FocusedNode());
    if (ReadOnly || !item)
        return;
    // Null is allowed and unlinks the item from its action.
    item->SetAction(Action);
    // A parent with a click callback of its own would not open its sub-menu.
    for (TMenuItem* parent = item->Parent(); parent; parent = parent->Parent())
        parent->OnClick = nullptr;
    Tv->viewport()->update();
}

void TfrmEditPopupMenu::DropOnNode(PVirtualNode Target) {
    TMenuItem* target = ItemOf(Target);
    TMenuItem* dragged = ItemOf(Tv->FocusedNode());
    if (!target || !dragged)
        return;
    if (dragged->MenuIndex() != target->MenuIndex()) {
        // The row's place is read before the refill, while Target still belongs to the tree.
        const int place = IndexOfNode(Tv, Target);
        dragged->SetMenuIndex(target->MenuIndex());
        FillTv();
        SelectNodeOfIndex(Tv, unsigned(std::max(place, 0)), false);
    }
    Change();
}

// Creates an item at the end of Parent and returns it without a row; the callers add that.
// PopupMenu must be set, because its owner becomes the owner of the item.
TMenuItem* TfrmEditPopupMenu::newItem(TMenuItem* Parent) {
    auto* item = new TMenuItem(PopupMenu->Owner());
    item->SetName(VCLManager().MakeNewComponentIncName(aForm, QStringLiteral("MenuItem")));
    Parent->Add(*item);
    // MenuIndex() counts within the parent, so the item has to be added first: the first child has
    // index 0 and is called Menu1.
    item->SetCaption(QStringLiteral("Menu%1").arg(item->MenuIndex() + 1));
    item->SetImageIndex(-1);
    item->SetVisible(true);
    // Through the placeholder at click time, as the holder wires its items: the handler may be
    // set after the item exists.
    if (UserPopupMenuObj)
        if (auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(
                UserPopupMenuObj->aNonVisiblePopupMenuComponentHelper()))
            item->OnClick = [sender =
                                 QPointer<TNonVisiblePopupMenuComponentHelper>(helper)](QObject* Sender) {
                // The guarded pointer turns null when the helper is destroyed, so a click on an
                // item that outlives it does nothing.
                if (sender && sender->UnknownOnMenuItemClick)
                    sender->UnknownOnMenuItemClick(Sender);
            };
    return item;
}

void TfrmEditPopupMenu::actNewExecute() {
    if (ReadOnly || !PopupMenu)
        return;
    // The item is already part of the menu when its row appears; the name edit that follows only
    // renames it.
    startNameEdit(addRow(nullptr, newItem(PopupMenu->Items())));
    Change();
}

void TfrmEditPopupMenu::actNewSubMenuExecute() {
    PVirtualNode parent = Tv->FocusedNode();
    TMenuItem* parentItem = ItemOf(parent);
    if (ReadOnly || !parentItem || Tv->SelectedCount() != 1)
        return;
    PVirtualNode node = addRow(parent, newItem(parentItem));
    // The new row has to be visible before its name can be edited, so a collapsed parent is opened
    // first.
    Tv->SetExpanded(parent, true);
    startNameEdit(node);
    Change();
}

} // namespace korvanta::userforms
