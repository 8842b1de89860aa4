// TfrmFarbauswahl: the saved colours, one tab and list per colour group.
#include "Farbauswahl.h"

#include "ActionUtils.h"
#include "ClipboardUtils.h"
#include "ColorGroups.h"
#include "DialogManager.h"
#include "EventHandlerUtils.h"
#include "FarbauswahlImages.h"
#include "FileRegistry.h"
#include "ImageManagerUtils.h"
#include "MenuManagerUtils.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/Color.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "drawing/GraficUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/NumberBaseUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/Image.h"
#include "widgets/PageControl.h"
#include "widgets/TabSheet.h"

#include <QApplication>
#include <QCollator>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <limits>

namespace korvanta {

namespace {

// Data of one tree node: a plain pointer to an item kept in the group's ColorItems. Code that
// deletes an item has to delete its node too, node first.
struct TFarbauswahlRow {
    TColorItem* Item = nullptr;
};

QString FarbauswahlWord(int Number) {
    return Gw(LibraryLanguages(), Number);
}

// The column numbers must stay in step with the columns table in CreateColorTab, with
// OnCompareNodes and with TvColorNewText. For the colour 0x0080FF the cells from column 1 on read
// 255, 128, 0, 33023 and 0080FF.
QString FarbauswahlCellText(const TColorItem& Item, TColumnIndex Column) {
    const int color = Item.Color();
    switch (Column) {
    case 0:
        return Item.Description().toQString();
    case 1:
        return QString::number(color & 0xFF);
    case 2:
        return QString::number((color >> 8) & 0xFF);
    case 3:
        return QString::number((color >> 16) & 0xFF);
    case 4:
        return QString::number(color);
    case 5:
        return ColorToHexEditText(color);
    default:
        return {};
    }
}

// Gives an item a new base colour. memColor and memLastProzent have to follow, because
// ChangeSelectedByPercent computes from them; left alone, its next step would start from the old
// colour.
void FarbauswahlSetColor(TColorItem& Item, int Color) {
    Item.SetColor(Color);
    Item.memColor = Color;
    Item.memLastProzent = 0;
}

} // namespace

// Answers null for a missing tree, a missing node or a node without data, so callers can pass a
// focused node or a qobject_cast result unchecked and test only the item.
TColorItem* TfrmFarbauswahl::ItemOf(TVirtualStringTree* Tv, PVirtualNode Node) {
    if (!Tv || !Node)
        return nullptr;
    const auto* row = Tv->GetNodeData<TFarbauswahlRow>(Node);
    return row ? row->Item : nullptr;
}

TVirtualStringTree* TfrmFarbauswahl::ActiveTv() const {
    TTabSheet* page = PageControl1->ActivePage();
    return page ? page->findChild<TVirtualStringTree*>() : nullptr;
}

// CreateColorTab stores the group as the sheet's TagObject, so the active tab decides which group
// the actions work on.
TColorGroup* TfrmFarbauswahl::ActiveGroup() const {
    TTabSheet* page = PageControl1->ActivePage();
    return page ? qobject_cast<TColorGroup*>(page->TagObject()) : nullptr;
}

// Rebuilds the tabs from ColorGroups. Old pages are deleted from the end until none is left; the
// groups and their colours stay.
void TfrmFarbauswahl::CreateColorTabs() {
    while (PageControl1->PageCount() > 0)
        delete PageControl1->Pages(PageControl1->PageCount() - 1);
    ShowHourglass();
    for (int i = 0; i < ColorGroups->Count(); ++i)
        CreateColorTab(ColorGroups->GetItem(i));
    ShowDefaultCursor();
}

// Builds the tab of one group and fills it at once. TagObject, node data type and columns have to
// be set before FillTv adds rows. The list also has to stay a direct child of the sheet, since
// FillTv finds the group through the parent widget and would otherwise leave the list empty.
TTabSheet* TfrmFarbauswahl::CreateColorTab(TColorGroup* Group) {
    auto* sheet = new TTabSheet(this);
    sheet->SetPageControl(PageControl1);
    sheet->SetText(Group->Name().toQString());
    sheet->SetTagObject(Group);
    TVirtualStringTree* tv =
        CreateTv(sheet, QStringLiteral("TvColor") + Group->GUID().toQString(), sheet, PopupMenu1);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tv);
    tv->SetNodeDataType<TFarbauswahlRow>();
    using namespace vt;
    tv->SetSelectionOptions(TVTSelectionOption::toExtendedFocus | TVTSelectionOption::toMultiSelect |
                            TVTSelectionOption::toRightClickSelect |
                            TVTSelectionOption::toSiblingSelectConstraint);
    tv->SetDragMode(vcl::TDragMode::dmAutomatic);
    const struct {
        const char* Caption;
        int Width;
        vcl::TAlignment Alignment;
    } columns[] = {{"Beschreibung", 100, vcl::TAlignment::taLeftJustify},
                   {"Rot", 60, vcl::TAlignment::taRightJustify},
                   {"Grün", 60, vcl::TAlignment::taRightJustify},
                   {"Blau", 60, vcl::TAlignment::taRightJustify},
                   {"24-Bit", 90, vcl::TAlignment::taRightJustify},
                   {"Hexadezimal", 100, vcl::TAlignment::taLeftJustify}};
    for (const auto& c : columns)
        AddTvColumn(tv, QString::fromUtf8(c.Caption), c.Width, c.Alignment, 0);
    try {
        TFileRegistry registry(this, false, false);
        registry.LoadVirtualStringTree(tv, {120, 60, 60, 60, 90, 100});
        registry.LoadVirtualStringTreeFonts(tv);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TfrmFarbauswahl.CreateColorTab... ") + ExceptionMessage(e));
    }

    tv->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                       QString& CellText) {
        if (const TColorItem* item = ItemOf(qobject_cast<TVirtualStringTree*>(Sender), Node))
            CellText = FarbauswahlCellText(*item, Column);
    };
    tv->OnGetHint = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                       TVTTooltipLineBreakStyle&, QString& HintText) {
        if (const TColorItem* item = ItemOf(qobject_cast<TVirtualStringTree*>(Sender), Node))
            HintText = FarbauswahlCellText(*item, Column);
    };
    // Every cell of a row shows the row's colour.
    tv->OnBeforeCellPaint = [](TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node, TColumnIndex,
                               TVTCellPaintMode, const QRect& CellRect, QRect&) {
        if (const TColorItem* item = ItemOf(qobject_cast<TVirtualStringTree*>(Sender), Node)) {
            Canvas.Brush()->SetColor(item->Color());
            Canvas.FillRect(CellRect);
        }
    };
    // Text stays readable on what lies behind it: the row's colour, or the selection over it.
    tv->OnPaintText = [](TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                         TVSTTextType) {
        if (const TColorItem* item = ItemOf(qobject_cast<TVirtualStringTree*>(Sender), Node)) {
            const TColor selection = Sender->SelectionColorOf(Node, Column);
            // A system colour does not hold its channels in its bytes, so it is resolved first.
            // The weights below add up to 1000 and keep the result within 0 to 255: pure red gives
            // 76 and gets white text, pure green gives 149 and gets black.
            const TColor rgb = ColorToRGB(selection != clNone ? selection : item->Color());
            const int luminance =
                (299 * (rgb & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * ((rgb >> 16) & 0xFF)) / 1000;
            Canvas.Font()->SetColor(luminance < 128 ? clWhite : clBlack);
        }
    };
    tv->OnCompareNodes = [](TBaseVirtualTree* Sender, PVirtualNode A, PVirtualNode B, TColumnIndex Column,
                            int& Result) {
        auto* tree = qobject_cast<TVirtualStringTree*>(Sender);
        const TColorItem* a = ItemOf(tree, A);
        const TColorItem* b = ItemOf(tree, B);
        if (!a || !b)
            return;
        const int ca = a->Color();
        const int cb = b->Color();
        if (Column == 0) {
            QCollator collator;
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            Result = collator.compare(a->Description().toQString(), b->Description().toQString());
        } else if (Column >= 1 && Column <= 3) {
            const int shift = 8 * (Column - 1);
            // Channels differ by at most 255, so subtracting is enough; the whole colours of
            // column 4 are compared instead, as the difference of two ints can overflow.
            Result = ((ca >> shift) & 0xFF) - ((cb >> shift) & 0xFF);
        } else if (Column == 4) {
            Result = ca < cb ? -1 : ca > cb ? 1 : 0;
        } else if (Column == 5) {
            Result = ColorToHexEditText(ca).compare(ColorToHexEditText(cb), Qt::CaseInsensitive);
        }
    };
    tv->OnDblClick = [this, tv](QObject*) { TvColorDblClick(tv); };
    tv->OnFocusChanged = [this, tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex) {
        TvColorFocusChanged(tv, Node);
    };
    // Typing on a focused row opens its editor. Digits, ASCII letters and the characters in typed
    // are handed on as the first key, Enter as an empty character. Key is then cleared so the
    // stroke is not handled twice; other keys pass through.
    tv->OnKeyPress = [tv](QObject*, QChar& Key) {
        static const QString typed = QStringLiteral("+-ÄÖÜäöü");
        const bool enter = Key == QChar(13);
        const bool character =
            Key.isDigit() || (Key.unicode() < 128 && Key.isLetter()) || typed.contains(Key);
        if (!tv->FocusedNode() || (!enter && !character))
            return;
        tv->EditNode(tv->FocusedNode(), tv->FocusedColumn(), enter ? QChar() : Key);
        Key = QChar();
    };
    tv->OnNewText = [this, tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                               const QString& NewText) { TvColorNewText(tv, Node, Column, NewText); };
    // A drag within the list is accepted only with a single selected row, because MoveColor moves
    // just the focused one. Drags from elsewhere are accepted here and told apart by source in
    // OnDragDrop.
    tv->OnDragOver = [tv](TBaseVirtualTree*, QObject* Source, vcl::TShiftState, TDragState, QPoint, TDropMode,
                          int&, bool& Accept) { Accept = Source != tv || tv->SelectedCount() == 1; };
    tv->OnDragDrop = [this, tv](TBaseVirtualTree*, QObject* Source, const QMimeData*, const QStringList&,
                                vcl::TShiftState, QPoint Pt, int& Effect, TDropMode) {
        // Null when the drop lands on no row: DropColor then appends, MoveColor does nothing.
        PVirtualNode target = tv->GetNodeAt(Pt.x(), Pt.y());
        if (Source == ImageExecute)
            DropColor(tv, target, ExecuteColor);
        else if (Source == ImageOldColor)
            DropColor(tv, target, OldColor);
        else if (Source == tv)
            MoveColor(tv, target);
        Effect = 0;
    };
    FillTv(tv);
    tv->Header()->SetSortColumn(NoColumn);
    return sheet;
}

// Rebuilds the list from the group on its sheet; without a group it stays empty. Clear destroys
// the nodes, so a PVirtualNode taken before the call must not be used afterwards, while the
// TColorItem pointers stay valid. Callers that want a certain row selected do so after the call.
void TfrmFarbauswahl::FillTv(TVirtualStringTree* Tv) {
    try {
        TVGlobalEventHandler().SetDefaultEvents(
            Tv, [this] { SetActions(); }, nullptr, true, false, false, false, true, true, true, false, true,
            true, false, true, true, nullptr);
        Tv->Clear();
        auto* sheet = qobject_cast<TTabSheet*>(Tv->parentWidget());
        auto* group = sheet ? qobject_cast<TColorGroup*>(sheet->TagObject()) : nullptr;
        for (int i = 0; group && i < group->ColorItems()->Count(); ++i) {
            TColorItem* item = group->ColorItems()->GetItem(i);
            item->memColor = item->Color();
            Tv->GetNodeData<TFarbauswahlRow>(Tv->AddChild(nullptr))->Item = item;
        }
        SelectFirstNode(Tv);
        Tv->Header()->SetMainColumn(Tv->Header()->Columns()->GetFirstVisibleColumn());
        SetActions();
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TfrmFarbauswahl.FillTv... ") + ExceptionMessage(e));
    }
}

void TfrmFarbauswahl::TvColorDblClick(TVirtualStringTree* Tv) {
    if (const TColorItem* item = ItemOf(Tv, Tv->FocusedNode())) {
        ExecuteColor = item->Color();
        actTakeExecute();
    }
}

void TfrmFarbauswahl::TvColorFocusChanged(TVirtualStringTree* Tv, PVirtualNode Node) {
    // While IsLeftKlick is false the focus can move without changing the chosen colour; the
    // actions are refreshed either way.
    if (const TColorItem* item = ItemOf(Tv, Node); item && IsLeftKlick)
        ColorPicked(item->Color());
    SetActions();
}

// Writes the typed text into the selected rows, not just the edited one, which is why the node
// parameter has no name. The same text is parsed for each row, so a bad number changes none of
// them: a channel beeps and stops at the first row, a decimal or hexadecimal value is passed over
// silently.
void TfrmFarbauswahl::TvColorNewText(TVirtualStringTree* Tv, PVirtualNode, TColumnIndex Column,
                                     const QString& NewText) {
    bool ok = false;
    for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node)) {
        TColorItem* item = ItemOf(Tv, node);
        if (!item)
            continue;
        int color = item->Color();
        if (Column == 0) {
            item->SetDescription(AnsiString(NewText));
            continue;
        }
        if (Column >= 1 && Column <= 3) {
            const int value = NewText.trimmed().toInt(&ok);
            // A channel outside 0 to 255 is refused as the channel edits refuse it.
            if (!ok || value < 0 || value > 255) {
                SignalBeep();
                return;
            }
            const int shift = 8 * (Column - 1);
            // Replaces one byte and keeps the rest. Typing 64 in column 2 on 0x0080FF gives shift
            // 8: the mask leaves 0x0000FF, and 64 << 8 = 0x4000 makes it 0x0040FF.
            color = (color & ~(0xFF << shift)) | (value << shift);
        } else if (Column == 4) {
            const int value = NewText.trimmed().toInt(&ok);
            if (!ok || value < 0)
                continue;
            color = value;
        } else if (Column == 5) {
            // Read as a 64-bit number so that a value above the int range, such as 80000000, is
            // refused instead of wrapping to a negative colour.
            const qlonglong value = HexToDecStr(NewText.trimmed()).toLongLong(&ok);
            if (!ok || value < 0 || value > std::numeric_limits<int>::max())
                continue;
            color = int(value);
        }
        FarbauswahlSetColor(*item, color);
        ColorPicked(color);
    }
    Tv->viewport()->update();
}

// Adds the colour to the group only. The caller has to give it a row, with AddChild as in
// actNewExecute and PasteExecute or by refilling the list as in DropColor.
TColorItem* TfrmFarbauswahl::AppendColor(TColorGroup* Group, int Color, const QString& Description) {
    TColorItem* item = Group->ColorItems()->Add();
    FarbauswahlSetColor(*item, Color);
    item->SetDescription(AnsiString(Description));
    return item;
}

// Adds a colour and opens the editor on its description. While the group has fewer than two
// colours the new one is random, after that it repeats the group's last colour.
void TfrmFarbauswahl::actNewExecute() {
    TVirtualStringTree* tv = ActiveTv();
    TColorGroup* group = ActiveGroup();
    if (!tv || !group || CancelTvEditing(this))
        return;
    TColorItems* items = group->ColorItems();
    int color = 0;
    if (items->Count() < 2) {
        // Separate statements fix the order red, green, blue. Within one expression the calls
        // could run in another order, and a source set with SetFarbauswahlRandom would give
        // different colours.
        const int red = FarbauswahlRandomChannel();
        const int green = FarbauswahlRandomChannel();
        const int blue = FarbauswahlRandomChannel();
        color = red | (green << 8) | (blue << 16);
    } else {
        color = items->GetItem(items->Count() - 1)->Color();
    }
    TColorItem* item = AppendColor(group, color, FarbauswahlWord(96) + QString::number(items->Count() + 1));
    PVirtualNode node = tv->AddChild(nullptr);
    tv->GetNodeData<TFarbauswahlRow>(node)->Item = item;
    // Only the new row may stay selected, because TvColorNewText writes the typed description into
    // each selected row.
    tv->ClearSelection();
    tv->SetFocusedNode(node);
    tv->SetSelected(node, true);
    tv->viewport()->update();
    tv->EditNode(node, 0);
}

void TfrmFarbauswahl::actEditExecute() {
    // A negative focused column, as when no column has the focus, falls back to the description.
    if (TVirtualStringTree* tv = ActiveTv(); tv && tv->FocusedNode())
        tv->EditNode(tv->FocusedNode(), std::max(tv->FocusedColumn(), 0));
}

void TfrmFarbauswahl::actDeleteExecute() {
    TVirtualStringTree* tv = ActiveTv();
    TColorGroup* group = ActiveGroup();
    if (!tv || !group || tv->SelectedCount() < 1 || CancelTvEditing(this))
        return;
    const int count = tv->SelectedCount();
    const QString question = QStringLiteral("%1 %2 %3")
                                 .arg(count)
                                 .arg(FarbauswahlWord(count == 1 ? 96 : 180), FarbauswahlWord(57));
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // The nodes are collected first, since deleting during the walk would take away the node
    // GetNextSelected continues from.
    QList<PVirtualNode> nodes;
    for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node))
        nodes << node;
    for (PVirtualNode node : nodes) {
        // The item is read while its node still exists, and the node goes first so that no row
        // points to a deleted item. Index is asked only now because earlier deletions can shift
        // the remaining items.
        TColorItem* item = ItemOf(tv, node);
        tv->DeleteNode(node);
        if (item)
            group->ColorItems()->Delete(item->Index());
    }
    SetActions();
}

// Steps add up in memLastProzent, and each result is computed from memColor instead of the current
// colour, so rounding does not pile up: three steps up and one down give memColor changed by 2. It
// therefore calls SetColor directly; FarbauswahlSetColor would reset base and sum.
void TfrmFarbauswahl::ChangeSelectedByPercent(int Step) {
    TVirtualStringTree* tv = ActiveTv();
    if (!tv)
        return;
    for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node))
        if (TColorItem* item = ItemOf(tv, node)) {
            item->memLastProzent += Step;
            item->SetColor(ChangeColorByPercent(item->memColor, item->memLastProzent, false, true));
        }
    tv->viewport()->update();
}

void TfrmFarbauswahl::actHellerExecute() {
    ChangeSelectedByPercent(1);
}

void TfrmFarbauswahl::actDunklerExecute() {
    ChangeSelectedByPercent(-1);
}

void TfrmFarbauswahl::actNewGroupExecute() {
    // Starts at the group count plus one and goes up while the name is taken. With groups 1, 2 and
    // 4 the count gives 4, which exists, so the new group gets 5.
    int number = ColorGroups->Count() + 1;
    while (ColorGroups->IndexOfName(AnsiString(FarbauswahlWord(9) + QString::number(number))) >= 0)
        ++number;
    TColorGroup* group = ColorGroups->Add();
    group->SetName(AnsiString(FarbauswahlWord(9) + QString::number(number)));
    // The colours have to be in the group before CreateColorTab, which fills the list from them
    // right away.
    ColorGroups->FillDefaultColors(group);
    CreateColorTab(group);
    PageControl1->SetActivePageIndex(PageControl1->PageCount() - 1);
    SetActions();
}

void TfrmFarbauswahl::actRenameGroupExecute() {
    TColorGroup* group = ActiveGroup();
    if (!group)
        return;
    QString name = group->Name().toQString();
    if (DialogManager().InputQueryBox(FarbauswahlWord(262), FarbauswahlWord(267), name)) {
        // Name and tab text change together, because MoveToGroup looks for one caption among both
        // the tabs and the groups.
        group->SetName(AnsiString(name));
        PageControl1->ActivePage()->SetText(name);
    }
    ColorGroups->Change();
    SetActions();
}

// Refuses with fewer than two tabs, so the last group cannot be deleted here.
void TfrmFarbauswahl::actDeleteGroupExecute() {
    TColorGroup* group = ActiveGroup();
    if (PageControl1->PageCount() < 2 || !ActiveTv() || !group || CancelTvEditing(this))
        return;
    if (DialogManager().JaNeinBox(FarbauswahlWord(9) + QLatin1Char(' ') + FarbauswahlWord(57),
                                  vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // The tab goes before the group, as its TagObject and rows still point there. group was
    // fetched earlier because ActiveGroup answers for another tab from here on.
    delete PageControl1->ActivePage();
    PageControl1->SetActivePageIndex(0);
    ColorGroups->Delete(group->Index());
    SetActions();
}

// Moves the selected colours of the active tab to the group with this caption. Ampersands are
// ignored when tabs are compared, since they mark shortcut keys in captions. Nothing happens
// unless a tab and a group are both found and the group is not the source.
void TfrmFarbauswahl::MoveToGroup(const QString& TabCaption) {
    TVirtualStringTree* tv = ActiveTv();
    TColorGroup* source = ActiveGroup();
    const QString caption = QString(TabCaption).remove(QLatin1Char('&'));
    TTabSheet* targetSheet = nullptr;
    for (int i = 0; i < PageControl1->PageCount(); ++i)
        if (PageControl1->Pages(i)->Text().remove(QLatin1Char('&')).compare(caption, Qt::CaseInsensitive) ==
            0)
            targetSheet = PageControl1->Pages(i);
    const int targetIndex = ColorGroups->IndexOfName(AnsiString(caption));
    if (!tv || !source || !targetSheet || targetIndex < 0)
        return;
    TColorGroup* target = ColorGroups->GetItem(targetIndex);
    auto* targetTv = targetSheet->findChild<TVirtualStringTree*>();
    if (target == source || !targetTv)
        return;
    QList<PVirtualNode> nodes;
    for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node))
        nodes << node;
    for (PVirtualNode node : nodes) {
        TColorItem* item = ItemOf(tv, node);
        if (!item)
            continue;
        // A move is a new item in the target group and a deletion in the source. The copy is made
        // while item still exists and takes its present colour as base, with no percent steps.
        // Then the node goes, then the item.
        TColorItem* copy = target->ColorItems()->Add();
        copy->Assign(item);
        copy->memColor = copy->Color();
        copy->memLastProzent = 0;
        targetTv->GetNodeData<TFarbauswahlRow>(targetTv->AddChild(nullptr))->Item = copy;
        tv->DeleteNode(node);
        source->ColorItems()->Delete(item->Index());
    }
    SetActions();
}

// A drop on a row replaces its colour and keeps its description. Elsewhere the colour is appended
// to the active group and the list refilled in group order, so the new row is found with GetLast.
void TfrmFarbauswahl::DropColor(TVirtualStringTree* Tv, PVirtualNode Target, int Color) {
    TColorGroup* group = ActiveGroup();
    if (TColorItem* item = ItemOf(Tv, Target)) {
        FarbauswahlSetColor(*item, Color);
        Tv->ClearSelection();
        Tv->SetFocusedNode(Target);
        Tv->SetSelected(Target, true);
    } else if (group) {
        AppendColor(group, Color, FarbauswahlWord(96) + QString::number(group->ColorItems()->Count() + 1));
        FillTv(Tv);
        Tv->ClearSelection();
        Tv->SetFocusedNode(Tv->GetLast());
        Tv->SetSelected(Tv->GetLast(), true);
    }
    ColorGroups->Change();
    Tv->viewport()->update();
}

// The focused row takes over the index of the row it is dropped on: the first of four dropped on
// the third gets index 2. A drop on itself or on no row changes nothing. FillTv then shows the new
// order.
void TfrmFarbauswahl::MoveColor(TVirtualStringTree* Tv, PVirtualNode Target) {
    TColorItem* moved = ItemOf(Tv, Tv->FocusedNode());
    const TColorItem* target = ItemOf(Tv, Target);
    if (!moved || !target || moved == target)
        return;
    moved->SetIndex(target->Index());
    FillTv(Tv);
    ColorGroups->Change();
}

// Writes a marker line, then one line per selected colour with description and decimal value, such
// as Rot|255. With nothing selected only the marker is written, and PasteExecute answers that with
// a beep.
void TfrmFarbauswahl::CopyExecute() {
    TVirtualStringTree* tv = ActiveTv();
    if (!tv || CancelTvEditing(this))
        return;
    QString text = QStringLiteral("Clipboard_Colors\r\n");
    for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node))
        if (const TColorItem* item = ItemOf(tv, node))
            text += item->Description().toQString() + QLatin1Char('|') + QString::number(item->Color()) +
                    QStringLiteral("\r\n");
    SetClipboardText(text);
}

void TfrmFarbauswahl::PasteExecute() {
    TVirtualStringTree* tv = ActiveTv();
    TColorGroup* group = ActiveGroup();
    if (!tv || !group || CancelTvEditing(this))
        return;
    try {
        QString text;
        GetClipboardText(text);
        if (text.isEmpty())
            return;
        // Accepts both line endings and drops the empty part after the final break. The marker and
        // at least one more line must remain, so last is not null when it gets the focus below.
        const QStringList lines =
            text.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
        if (lines.size() < 2) {
            SignalBeep();
            return;
        }
        if (lines[0].compare(QLatin1String("Clipboard_Colors"), Qt::CaseInsensitive) != 0) {
            ShellManager().ShowMessage(QStringLiteral("Falsches Format..."));
            return;
        }
        PVirtualNode last = nullptr;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList parts = lines[i].split(QLatin1Char('|'));
            bool ok = false;
            // A line with a missing or unreadable number still becomes a colour, with the value 0;
            // value(1) gives an empty string when there is no second part.
            const int color = parts.value(1).trimmed().toInt(&ok);
            TColorItem* item = AppendColor(group, ok ? color : 0, parts.value(0));
            last = tv->AddChild(nullptr);
            tv->GetNodeData<TFarbauswahlRow>(last)->Item = item;
            tv->SetSelected(last, true);
        }
        tv->SetFocusedNode(last);
        SetActions();
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

void TfrmFarbauswahl::ExportExecute() {
    EventHandler().ExecuteTvExport(this, ActiveTv());
}

// Builds the menu anew at each opening. On a list that is not being edited both blocks run, away
// from a list only the one starting with actSave, and during editing neither, which leaves the
// menu empty.
void TfrmFarbauswahl::PopupMenu1Popup() {
    TMenuManager& menus = MenuManager();
    menus.ClearPopupMenuItems(this, PopupMenu1, true);
    auto* tv = qobject_cast<TVirtualStringTree*>(PopupMenu1->PopupComponent());
    if (tv && !tv->IsEditing()) {
        for (TActionEx* action : {actNew, actEdit, actDelete})
            menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, action, QString());
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
        for (TActionEx* action : {actHeller, actDunkler})
            menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, action, QString());
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
        for (TActionEx* action : {actNewGroup, actRenameGroup})
            menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, action, QString());
        if (PageControl1->ActivePage()) {
            TMenuItemEx* move =
                menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actMoveToGroup, QString());
            move->SetEnabled(tv->SelectedCount() > 0);
            for (int i = 0; i < PageControl1->PageCount(); ++i) {
                const QString caption = PageControl1->Pages(i)->Text();
                // The caption is captured by value because the menu item outlives the loop;
                // MoveToGroup finds the tab again by this text.
                TMenuItemEx* item = menus.CreateDefaultPopupMenuItem(
                    this, PopupMenu1, move, caption, [this, caption](QObject*) { MoveToGroup(caption); }, 0,
                    true, false, -1);
                item->SetEnabled(PageControl1->Pages(i) != PageControl1->ActivePage());
            }
        }
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actDeleteGroup, QString());
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
        menus.CreateDefaultPopupMenuItem(
            this, PopupMenu1, nullptr, QStringLiteral("Kopieren"), [this](QObject*) { CopyExecute(); }, 0,
            true, false, ImageIndexCopy);
        menus.CreateDefaultPopupMenuItem(
            this, PopupMenu1, nullptr, QStringLiteral("Einfügen"), [this](QObject*) { PasteExecute(); }, 0,
            true, false, ImageIndexPaste);
        menus.CreateDefaultPopupMenuItem(
            this, PopupMenu1, nullptr, QStringLiteral("Exportieren"), [this](QObject*) { ExportExecute(); },
            0, true, false, ImageIndexExport);
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    }
    if (!tv || !tv->IsEditing()) {
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actSave, QString());
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
        for (TActionEx* action : {actKeineFarbe, actCancel, actTake})
            menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, action, QString());
    }
    SetActions();
}

void TfrmFarbauswahl::SetActions() {
    // FillTv and the focus handler can call this before the actions exist; actNew stands for all
    // of them here.
    if (!actNew)
        return;
    TVirtualStringTree* tv = ActiveTv();
    // Deleting and moving both need a second group: one has to remain, and a move needs a target.
    const bool groups = ColorGroups->Count() > 1;
    actNew->SetEnabled(PageControl1->ActivePage() != nullptr);
    for (TActionEx* action : {actNewGroup, actKeineFarbe, actCancel, actTake})
        action->SetEnabled(true);
    actEdit->SetEnabled(tv && tv->SelectedCount() == 1);
    actDelete->SetEnabled(tv && tv->SelectedCount() >= 1);
    actDeleteGroup->SetEnabled(tv && groups);
    actMoveToGroup->SetEnabled(tv && groups);
    actSave->SetEnabled(ColorGroups->Changed);
}

} // namespace korvanta
