// The in-place editors the row manager places over the value cell of the focused row: "..."
// buttons that open a component editor and list editors to pick a value.
#include "designer/PropertyCellEditors.h"
#include "designer/PropertyEditorManager.h"

#include "WordLists.h"
#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/PageControlEx.h"
#include "controls/ToolBarEx.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/Keys.h"
#include "designer/EditorCellCombos.h"
#include "forms/ControlCore.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "runtime/Exception.h"
#include "text/StringUtils.h"
#include "tree/VirtualStringTree.h"
#include "window/MDIBerichtFrm.h"

#include <QStringList>

#include <algorithm>

namespace korvanta::userforms {

// The node is checked against the tree before its data is read, because the editor keeps the node
// it was created with and that node may be deleted while the editor is still open. The result is
// null without a tree, without a node, or for a node the tree no longer knows, so callers must
// test it.
TPropertyRecord* TPropertyEditorRow::Record() const {
    if (!Tree || !Node || !Tree->IsValidNode(Node))
        return nullptr;
    return Tree->GetNodeData<TPropertyRecord>(Node);
}

// The row is found by trying the two editor classes in turn. The result points into the editor
// itself and is valid only while that editor lives. A null or foreign object fails both casts and
// ends in the null return.
const TPropertyEditorRow* PropertyEditorRowOf(const QObject* Editor) {
    if (const auto* button = qobject_cast<const TPropertyTvButton*>(Editor))
        return &button->Row;
    if (const auto* combo = qobject_cast<const TPropertyTvComboEdit*>(Editor))
        return &combo->Row;
    return nullptr;
}

namespace property_cell_editors {

// Being listed makes a kind a button kind for EditorKindOf; the remaining fields serve ButtonHint.
struct ButtonKind {
    TUntertyp Kind;
    // Word number of the hint, or the fixed text when it is 0.
    int Word;
    // Chooses where Word is looked up: the application's word lists when true, the library's when
    // false. It has no effect on entries with a fixed Text.
    bool Application;
    // A non-null text wins over Word in ButtonHint. It is read as UTF-8, since the entries contain
    // umlauts.
    const char* Text;
};

// EditorKindOf looks at this table first, so a kind entered both here and in FixedLists would get
// the button and its list would go unused.
constexpr ButtonKind Buttons[] = {
    {utColor, 1286, true, nullptr},
    {utFont, 746, false, nullptr},
    {utPicture, 503, false, nullptr},
    {utListBoxItems, 1287, true, nullptr},
    {utComboBoxItems, 1287, true, nullptr},
    {utRadioItems, 1287, true, nullptr},
    {utStatusbarPanels, 1288, true, nullptr},
    {utTextEditor, 1289, true, nullptr},
    {utTVEigenschaften, 1290, true, nullptr},
    {utChartEigenschaften, 2736, true, nullptr},
    {utBilderliste, 3778, true, nullptr},
    {utMenuItems, 3789, true, nullptr},
    {utActions, 3800, true, nullptr},
    {utCatalog, 0, false, "Katalog auswählen"},
    {utCatalogObjectID, 0, false, "Katalog-ID auswählen"},
};

// The choices of a kind that do not depend on the form being edited. The arrays behind the
// initializer lists last as long as the table, which has static storage, so they can be read in
// place at any time.
struct FixedList {
    TUntertyp Kind;
    std::initializer_list<const char*> Items;
};

// The positions are what the write-back turns into the control's identifiers: keep the order.
const FixedList FixedLists[] = {
    {utAlignment, {"Linksbündig", "Rechtsbündig", "Zentriert"}},
    {utBorderStyle, {"Kein Rahmen", "Einfacher Rahmen"}},
    {utBevelCut, {"keine", "vertieft", "erhöht", "geglättet"}},
    {utAlign,
     {"nicht verankert", "oben verankert", "unten verankert", "links verankert", "rechts verankert",
      "restlicher Bereich"}},
    {utScrollBars, {"Keine", "Horizontal", "Vertikal", "Beide"}},
    {utState, {"Nicht angekreuzt", "Angekreuzt", "Grau angekreuzt"}},
    {utComboboxStyle, {"DropDown", "Simple", "DropDownList", "OwnerDrawFixed", "OwnerDrawVariable"}},
    {utButtonKind, {"Standard", "Diagonal"}},
    {utTabStyle, {"Register", "Schalter", "Flache Schalter"}},
    {utTabPosition, {"Oben", "Unten", "Links", "Rechts"}},
    {utEdgeStyle, {"Flach", "Erhoben", "Vertieft"}},
    {utToolButtonStyle, {"Schalter", "Ankreuzfeld", "Menü", "Trenner", "Teiler"}},
    {utGaugeKind, {"Text", "Horizontal", "Vertikal", "Torte", "Zeiger"}},
    {utLayout, {"Kopfbündig", "Zentriert", "Fussbündig"}},
    {utDrawingStyle, {"Fokusiert", "Selektiert", "Normal", "Transparent"}},
    {utImageType, {"Bild", "Maske"}},
    {utBandMaximize, {"keine", "Klick", "Doppelklick"}},
    {utPopupAlignment, {"Linksbündig", "Rechtsbündig", "Zentriert"}},
    {utMenuItemAutoFlag, {"automatisch", "manuell"}},
    {utScrollBarVisibility, {"Permanent", "Automatisch", "Verborgen"}},
};

// Plain ASCII names, which is why CreateTvCursorImageCombobox reads them as Latin-1 while the
// texts of FixedLists are read as UTF-8.
constexpr const char* Cursors[] = {"AppStart", "Arrow",     "Cross",    "Default", "Drag",      "HandPoint",
                                   "Help",     "HourGlass", "HSplit",   "IBeam",   "MultiDrag", "No",
                                   "NoDrop",   "SizeAll",   "SizeNeSw", "SizeNS",  "SizeNwSe",  "SizeWE",
                                   "SQLWait",  "UpArrow",   "VSplit"};

// The value cell of a row, in the coordinates of the tree's cell area.
QRect ValueCell(TVirtualStringTree* Tv, PVirtualNode Node) {
    // Column 1 is the value column. Both default builders place their widget by this rectangle and
    // parent it to CellWidgetParent, so the two must keep using the same coordinates.
    return Tv->GetDisplayRect(Node, 1, false);
}

// Selects the first item equal to Value (case-sensitive, or in any case) without a change event.
void SelectEqual(TTvComboEdit* Combo, const QString& Value, Qt::CaseSensitivity Case) {
    // An item may consist of several fields, of which the first is compared. Without a match
    // nothing is called on the combo, so a value missing from the list stays visible as the
    // editor's text.
    const QStringList items = Combo->Items();
    for (int i = 0; i < items.size(); ++i)
        if (TComboEditItems::SplitFields(items.at(i)).value(0).compare(Value, Case) == 0) {
            Combo->ChangeItemIndex(i);
            // Stops at the first hit: of two equal names the upper one is selected.
            return;
        }
}

void AddItems(TTvComboEdit* Combo, const QStringList& Items) {
    for (const QString& item : Items)
        Combo->AddItem(item, {}, {}, -1, nullptr, true, {});
}

// The list of names after an empty item: an empty value selects it, any other the item equal to
// the value in any case.
void SelectNameOrEmpty(TTvComboEdit* Combo, const QString& Value) {
    // Item 0 must be the empty one. The callers ensure this by starting their list with an empty
    // string and leaving it unsorted.
    if (Value.isEmpty())
        Combo->ChangeItemIndex(0);
    else
        SelectEqual(Combo, Value, Qt::CaseInsensitive);
}

// Walks up the parent chain and compares object addresses, beginning with the control itself. If
// Panel1 contains GroupBox1 and that contains Edit1, both inner controls reach Panel1 and give
// true, while a sibling of Panel1 runs off the end of the chain and gives false. A null ancestor
// matches nothing.
bool IsDescendantOrSelf(const ControlCore* Control, const QObject* Ancestor) {
    for (const ControlCore* c = Control; c; c = c->Parent())
        if (&c->Self() == Ancestor)
            return true;
    return false;
}

// The windowed controls of the window that belong to a control of its form, in component order.
template <class Visit> void ForEachFormControl(TfrmMDIBericht* Form, TUserForm* Bericht, Visit&& V) {
    // Without a window, a form or its control list nothing is visited, and the lists built on this
    // keep just their fixed first item.
    if (!Form || !Bericht || !Bericht->UserControls())
        return;
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        ComponentCore* component = Form->Components(i);
        const ControlCore* control = AsControl(&component->Self());
        if (!control || !control->IsWinControl())
            continue;
        // The visitor gets both sides, the control on the window and the entry the form keeps for
        // it. Controls without an entry, or with a null O(), are passed over, so a visitor may use
        // O() without testing it.
        TUserControl* node = Bericht->UserControls()->FindUserControlOverControl(&component->Self());
        if (node && node->O())
            V(*control, *node);
    }
}

// Holder names of the form's controls of Kind, in list order.
QStringList HolderNamesOfKind(TUserForm* Bericht, TObjType Kind) {
    QStringList names;
    if (Bericht && Bericht->UserControls())
        Bericht->UserControls()->ForEach([&](TUserControl& Item) {
            // An entry with a null O() has no name to offer and is left out.
            if (Item.ObjType() == Kind && Item.O())
                names << Item.O()->Name().toQString();
            return true;
        });
    return names;
}

// Exact respects case and AnyCase ignores it. NameOrEmpty ignores it too, but goes straight to
// item 0 for an empty value.
enum class SelectRule { Exact, AnyCase, NameOrEmpty };

// A list editor over the row with Items, its value's item selected by Rule; a change goes to the
// manager's change callback.
TPropertyTvComboEdit* ListEditor(const TPropertyEditorManager& Manager, ComponentCore* Owner,
                                 TVirtualStringTree* Sender, PVirtualNode Node, const QStringList& Items,
                                 SelectRule Rule) {
    // Null means that the row has no record; the builders pass it on as "no editor".
    TPropertyTvComboEdit* combo = Manager.CreateTvDefaultTvComboEdit(Owner, Sender, Node);
    if (!combo)
        return nullptr;
    // The items have to be in before the selection, which searches them. The combo's text is still
    // the row's value at this point, put there by CreateTvDefaultTvComboEdit.
    AddItems(combo, Items);
    if (Rule == SelectRule::NameOrEmpty)
        SelectNameOrEmpty(combo, combo->text());
    else
        SelectEqual(combo, combo->text(),
                    Rule == SelectRule::Exact ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // The callback holds a bare pointer, so the manager must outlive the editor. It is attached
    // after the preselection, so that filling the list cannot be taken for a change made by the
    // user.
    const TPropertyEditorManager* manager = &Manager;
    combo->OnChange = [manager](QObject* Editor) { manager->DoComboboxChange(Editor); };
    return combo;
}

} // namespace property_cell_editors

namespace pcell = property_cell_editors;

TPropertyTvButton* TPropertyEditorManager::CreateTvDefaultButton(ComponentCore* Owner,
                                                                 TVirtualStringTree* Sender,
                                                                 PVirtualNode Node) const {
    if (!Sender || !Node)
        return nullptr;
    const QRect cell = pcell::ValueCell(Sender, Node);
    const int h = cell.height();
    // Owner goes to the constructor, while the parent widget is the tree's cell area; the bounds
    // set below are relative to that area.
    auto* button = new TPropertyTvButton(Owner);
    button->setParent(Sender->CellWidgetParent());
    // Square at the cell's right end; the right edge counts as the first pixel past the cell.
    const int right = cell.left() + cell.width();
    // A cell at x 100, 80 wide and 20 high, gives right = 180 and a button with a side of 18 at x
    // 163. QRect::right() would return 179 here, hence the sum of left and width.
    button->SetBounds(right - h + 3, cell.top(), h - 2, h - 2);
    button->SetParentFont(false);
    button->SetText(QStringLiteral("..."));
    button->SetShowHint(true);
    // Ties the editor to its row. PropertyEditorRowOf reads it, and OnKeyPress needs it to find
    // the tree.
    button->Row = {Sender, Node};
    // Qt hides a widget when its parent is set, so it has to be shown explicitly.
    button->show();
    return button;
}

TPropertyTvComboEdit* TPropertyEditorManager::CreateTvDefaultTvComboEdit(ComponentCore* Owner,
                                                                         TVirtualStringTree* Sender,
                                                                         PVirtualNode Node) const {
    // The record supplies the text, so a node without one gets no editor. CreateTvDefaultButton
    // does not look at the record and leaves that check to CreateTvButton.
    const TPropertyRecord* data = Sender && Node ? Sender->GetNodeData<TPropertyRecord>(Node) : nullptr;
    if (!data)
        return nullptr;
    const QRect cell = pcell::ValueCell(Sender, Node);
    auto* combo = new TPropertyTvComboEdit(Owner);
    combo->SetWantStayOnTop(true);
    combo->setParent(Sender->CellWidgetParent());
    combo->SetBorderStyle(vcl::TBorderStyle::bsNone);
    combo->SetDefaultNodeHeight(Sender->DefaultNodeHeight());
    combo->setText(data->Value);
    combo->SetDropDownCount(25);
    // Size and face follow the tree, but the style is cleared, so the text being edited is plain
    // even if the tree's font is bold.
    combo->Font()->SetSize(Sender->Font()->Size());
    combo->Font()->SetName(Sender->Font()->Name());
    combo->Font()->SetStyle({});
    combo->SetParentFont(false);
    combo->XOffset = 4;
    combo->YOffset = 1;
    // Typing edits the text; the image index turns it off.
    combo->SetDirectInput(true);
    // Exactly the cell, not the height the font asks for.
    combo->SetAutoSize(false);
    combo->SetAutoHeight(false);
    combo->SetBoundsRect(cell);
    combo->Row = {Sender, Node};
    // Enter reaches the key-press handler only while typing is on, so it is taken at key-down,
    // where every editor sees it.
    combo->OnKeyDown = [this](QObject* Editor, std::uint16_t& Key, vcl::TShiftState) {
        // Enter becomes 13, the character OnKeyPress tests for. Another key becomes a null
        // character and is left to the combo unchanged.
        QChar typed(Key == VK_RETURN ? 13 : 0);
        if (typed.isNull())
            return;
        OnKeyPress(Editor, typed);
        // By VCL convention a key set to 0 counts as handled, so Enter has no second effect in the
        // editor.
        Key = 0;
    };
    combo->show();
    return combo;
}

// The first entry of the kind decides. utFont gives word 746 of the library's lists, utColor word
// 1286 of the application's, and utCatalog its own text. A kind without a button gives an empty
// hint.
QString TPropertyEditorManager::ButtonHint(TUntertyp Kind) {
    for (const pcell::ButtonKind& button : pcell::Buttons)
        if (button.Kind == Kind)
            return button.Text
                       ? QString::fromUtf8(button.Text)
                       : Gw(button.Application ? ApplicationLanguages() : LibraryLanguages(), button.Word);
    return {};
}

// The loop does not stop at a hit: the table has one entry per kind, and a second one would have
// its items appended to the first. An empty result is also the sign for "no fixed list" that
// EditorKindOf and CreateTvFixedListCombobox rely on.
QStringList TPropertyEditorManager::FixedListItems(TUntertyp Kind) {
    QStringList items;
    for (const pcell::FixedList& list : pcell::FixedLists)
        if (list.Kind == Kind)
            for (const char* item : list.Items)
                items << QString::fromUtf8(item);
    return items;
}

TPropertyEditorManager::TEditorKind TPropertyEditorManager::EditorKindOf(TUntertyp Kind) {
    if (std::any_of(std::begin(pcell::Buttons), std::end(pcell::Buttons),
                    [Kind](const pcell::ButtonKind& b) { return b.Kind == Kind; }))
        return TEditorKind::Button;
    if (!FixedListItems(Kind).isEmpty())
        return TEditorKind::List;
    // The items of these kinds do not come from FixedLists, so the kinds must be named here. A
    // kind added here also needs its own case in CreateTvEditor. Without one it would end up in
    // CreateTvFixedListCombobox, which finds no items and returns null.
    switch (Kind) {
    case utParent:
    case utFocusControl:
    case utImageListName:
    case utPopupMenuName:
    case utActionName:
    case utCursor:
    case utImageIndex:
        return TEditorKind::List;
    default:
        return TEditorKind::None;
    }
}

TPropertyTvButton* TPropertyEditorManager::CreateTvButton(TUntertyp Kind, ComponentCore* Owner,
                                                          TVirtualStringTree* Sender,
                                                          PVirtualNode Node) const {
    // Sender and Node are tested here, and they are what CreateTvDefaultButton can fail on, so its
    // result is used below without a null check.
    if (EditorKindOf(Kind) != TEditorKind::Button || !Sender || !Node ||
        !Sender->GetNodeData<TPropertyRecord>(Node))
        return nullptr;
    TPropertyTvButton* button = CreateTvDefaultButton(Owner, Sender, Node);
    button->SetHint(ButtonHint(Kind));
    button->OnClick = [this](QObject* Editor) { DoButtonClick(Editor); };
    return button;
}

TPropertyTvComboEdit* TPropertyEditorManager::CreateTvFixedListCombobox(TUntertyp Kind, ComponentCore* Owner,
                                                                        TVirtualStringTree* Sender,
                                                                        PVirtualNode Node) const {
    // A kind without an entry in FixedLists gets no editor at all, not one with an empty list.
    const QStringList items = FixedListItems(Kind);
    if (items.isEmpty())
        return nullptr;
    // The value texts of some rows come from the word lists: only an exact match is preselected.
    return pcell::ListEditor(*this, Owner, Sender, Node, items, pcell::SelectRule::Exact);
}

TPropertyTvComboEdit* TPropertyEditorManager::CreateTvParentCombobox(ComponentCore* Owner,
                                                                     TfrmMDIBericht* Form, TUserForm* Bericht,
                                                                     QObject* MarkObject,
                                                                     TVirtualStringTree* Sender,
                                                                     PVirtualNode Node) const {
    QStringList names;
    pcell::ForEachFormControl(Form, Bericht, [&](const ControlCore& Control, TUserControl& Item) {
        // Not the control itself nor anything inside it, at any depth: that would make a parent cycle.
        if (Item.O()->CanBeParent() && !pcell::IsDescendantOrSelf(&Control, MarkObject))
            names << Control.Name();
    });
    // Sorted before the form's entry is put in front, so that entry stays at the top whatever the
    // controls are called.
    names.sort(Qt::CaseInsensitive);
    names.prepend(QStringLiteral("Formular"));
    return pcell::ListEditor(*this, Owner, Sender, Node, names, pcell::SelectRule::AnyCase);
}

TPropertyTvComboEdit*
TPropertyEditorManager::CreateTvFocusControlCombobox(ComponentCore* Owner, TfrmMDIBericht* Form,
                                                     TUserForm* Bericht, QObject* MarkObject,
                                                     TVirtualStringTree* Sender, PVirtualNode Node) const {
    QStringList names;
    pcell::ForEachFormControl(Form, Bericht, [&](const ControlCore& Control, TUserControl&) {
        // Just the control itself is left out. Its parent and its children may be chosen, since a
        // focus target creates no nesting.
        if (&Control.Self() != MarkObject)
            names << Control.Name();
    });
    names.sort(Qt::CaseInsensitive);
    // The empty item stands for "no target", which ImplantateFocusControl shows as an empty value.
    names.prepend(QString());
    return pcell::ListEditor(*this, Owner, Sender, Node, names, pcell::SelectRule::AnyCase);
}

TPropertyTvComboEdit* TPropertyEditorManager::CreateTvImageListCombobox(ComponentCore* Owner,
                                                                        TUserForm* Bericht,
                                                                        TVirtualStringTree* Sender,
                                                                        PVirtualNode Node) const {
    // The empty item has to come first for NameOrEmpty. The program's own lists and then the
    // form's follow unsorted, which keeps the two groups apart.
    QStringList names = {QString(),
                         QString::fromUtf16(Programmbilderliste),
                         QString::fromUtf16(Programmbilderliste32x32),
                         QString::fromUtf16(Programmbilderliste48x48),
                         QString::fromUtf16(Programmbilderliste64x64),
                         QString::fromUtf16(Programmbilderliste128x128)};
    names << pcell::HolderNamesOfKind(Bericht, otImageList);
    return pcell::ListEditor(*this, Owner, Sender, Node, names, pcell::SelectRule::NameOrEmpty);
}

TPropertyTvComboEdit* TPropertyEditorManager::CreateTvPopupMenuCombobox(ComponentCore* Owner,
                                                                        TUserForm* Bericht,
                                                                        TVirtualStringTree* Sender,
                                                                        PVirtualNode Node) const {
    // As in the image list editor, position 0 is reserved for the empty value, so the names must
    // not be sorted afterwards.
    QStringList names = {QString(), QStringLiteral("Formularkontextmenü")};
    names << pcell::HolderNamesOfKind(Bericht, otPopupMenu);
    return pcell::ListEditor(*this, Owner, Sender, Node, names, pcell::SelectRule::NameOrEmpty);
}

TPropertyTvComboEdit* TPropertyEditorManager::CreateTvActionsCombobox(ComponentCore* Owner,
                                                                      TfrmMDIBericht* Form,
                                                                      TVirtualStringTree* Sender,
                                                                      PVirtualNode Node) const {
    QStringList names = {QString()};
    // The window is tested in the loop condition: without one the list consists of the empty item.
    for (int i = 0; Form && i < Form->ComponentCount(); ++i)
        if (const auto* list = qobject_cast<const TActionListEx*>(&Form->Components(i)->Self()))
            for (int a = 0; a < list->ActionCount(); ++a)
                if (const TAction* action = list->Actions(a); action && !action->Name().isEmpty())
                    names << action->Name();
    return pcell::ListEditor(*this, Owner, Sender, Node, names, pcell::SelectRule::NameOrEmpty);
}

TPropertyTvComboEdit* TPropertyEditorManager::CreateTvImageIndexCombobox(ComponentCore* Owner,
                                                                         TVirtualStringTree* Sender,
                                                                         PVirtualNode Node) const {
    TPropertyTvComboEdit* combo = CreateTvDefaultTvComboEdit(Owner, Sender, Node);
    if (!combo)
        return nullptr;
    // Not null, because the combo was created only after the record had been found. Its Obj is the
    // image list FillRows stored for the row; if there is none, the cast passes null on.
    TPropertyRecord* data = Sender->GetNodeData<TPropertyRecord>(Node);
    data->HelpComponent = combo;
    // A value that is no number selects the first picture.
    FillImageCombobox(combo, qobject_cast<TCustomImageList*>(data->Obj.data()), data->Value.toInt());
    // Turns off the typing that the default builder switched on. The value is chosen by its
    // picture, not entered as text.
    combo->SetDirectInput(false);
    // Attached last, so filling the list does not reach the change callback.
    combo->OnChange = [this](QObject* Editor) { DoImageComboBoxChange(Editor); };
    return combo;
}

TPropertyTvComboEdit* TPropertyEditorManager::CreateTvCursorImageCombobox(ComponentCore* Owner,
                                                                          TVirtualStringTree* Sender,
                                                                          PVirtualNode Node) const {
    TPropertyTvComboEdit* combo = CreateTvDefaultTvComboEdit(Owner, Sender, Node);
    if (!combo)
        return nullptr;
    for (const char* cursor : pcell::Cursors)
        combo->AddItem(QString::fromLatin1(cursor), {}, {}, -1, nullptr, true, {});
    // Cursor rows share the change callback of the picture rows, not the DoComboboxChange of the
    // other lists. Unlike the picture rows they keep typing switched on.
    combo->OnChange = [this](QObject* Editor) { DoImageComboBoxChange(Editor); };
    return combo;
}

// Chooses the builder by the row's kind. Null is a normal result and means that the row has no
// in-place editor, as with utNone, utBoolean and utCatalogObjectName.
QWidget* TPropertyEditorManager::CreateTvEditor(ComponentCore* Owner, TfrmMDIBericht* Form,
                                                TVirtualStringTree* Sender, PVirtualNode Node) const {
    const TPropertyRecord* data = Sender && Node ? Sender->GetNodeData<TPropertyRecord>(Node) : nullptr;
    if (!data)
        return nullptr;
    const TUntertyp kind = data->Untertyp;
    // Without a window the builders still run and offer what does not depend on it: the parent
    // list then holds just "Formular", the focus list just the empty item.
    TUserForm* bericht = Form ? Form->Bericht() : nullptr;
    // Kinds with a builder of their own must be taken out first, because EditorKindOf reports them
    // as List just like those with fixed items.
    switch (kind) {
    case utParent:
        return CreateTvParentCombobox(Owner, Form, bericht, Form ? Form->MarkObject.data() : nullptr, Sender,
                                      Node);
    case utFocusControl:
        return CreateTvFocusControlCombobox(Owner, Form, bericht, Form ? Form->MarkObject.data() : nullptr,
                                            Sender, Node);
    case utImageListName:
        return CreateTvImageListCombobox(Owner, bericht, Sender, Node);
    case utPopupMenuName:
        return CreateTvPopupMenuCombobox(Owner, bericht, Sender, Node);
    case utActionName:
        return CreateTvActionsCombobox(Owner, Form, Sender, Node);
    case utCursor:
        return CreateTvCursorImageCombobox(Owner, Sender, Node);
    case utImageIndex:
        return CreateTvImageIndexCombobox(Owner, Sender, Node);
    default:
        break;
    }
    switch (EditorKindOf(kind)) {
    case TEditorKind::Button:
        return CreateTvButton(kind, Owner, Sender, Node);
    case TEditorKind::List:
        return CreateTvFixedListCombobox(kind, Owner, Sender, Node);
    case TEditorKind::None:
        break;
    }
    return nullptr;
}

void TPropertyEditorManager::OnKeyPress(QObject* Sender, QChar& Key) const {
    if (Key != QChar(13))
        return;
    // An exception raised while the focus moves must not leave the key handler, where it would end
    // up in the event processing.
    try {
        if (const TPropertyEditorRow* row = PropertyEditorRowOf(Sender); row && row->Tree)
            row->Tree->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception&) {
        // The focus stays where it is.
    }
}

// A null control is allowed: both casts then fail and the result is null. FillRows depends on this
// when a control has no page control or no parent.
TCustomImageList* TPropertyEditorManager::FindImageListOverControl(QObject* aControl) {
    if (auto* pages = qobject_cast<TPageControlEx*>(aControl))
        return pages->Images();
    if (auto* bar = qobject_cast<TToolBarEx*>(aControl))
        return bar->Images();
    return nullptr;
}

} // namespace korvanta::userforms
