/*
 * Makes, fills and places the drop-downs laid over a tree's cells, and starts a cell edit from a
 * key press. A combo is created hidden, filled with its choices and then moved onto the cell. Both
 * fill functions remove OnChange, so callers attach their handler after filling.
 */
#include "designer/EditorCellCombos.h"
#include "TvComboEdit.h"
#include "core/Keys.h"
#include "core/StringList.h"
#include "designer/HotKeyList.h"
#include "drawing/ImageList.h"
#include "tree/VirtualStringTree.h"

namespace korvanta::userforms {

TTvComboEdit* CreateCellCombobox(ComponentCore* Owner, TVirtualStringTree* Tv, bool RightAligned) {
    auto* combo = new TTvComboEdit(Owner);
    combo->setParent(Tv->CellWidgetParent());
    combo->hide();
    combo->SetAlignment(RightAligned ? vcl::TAlignment::taRightJustify : vcl::TAlignment::taLeftJustify);
    combo->SetAutoHeight(false);
    combo->SetAutoWidth(true);
    combo->SetWantStayOnTop(true);
    combo->SetDropDownCount(16);
    // The text is the caption alone, read back as the value.
    combo->SetIsIDMode(true);
    combo->setFont(Tv->font());
    // Enter hands the keys back to the tree.
    combo->OnKeyDown = [Tv](QObject*, std::uint16_t& Key, vcl::TShiftState) {
        if (Key == VK_RETURN) {
            Tv->setFocus();
            Key = 0;
        }
    };
    return combo;
}

void FillImageCombobox(TTvComboEdit* Combo, TCustomImageList* Images, int ImageIndex) {
    Combo->OnChange = nullptr;
    Combo->SetImageList(Images);
    Combo->Clear();
    Combo->setText(QString());
    if (!Images)
        return;
    // Item, text and picture share the number i, so the chosen item index is the image index. With
    // 10 pictures, an ImageIndex of -1 or 10 chooses nothing.
    for (int i = 0; i < Images->Count(); ++i)
        Combo->AddItem(QString::number(i), QString::number(i), {}, i, nullptr, true, {});
    if (ImageIndex >= 0 && ImageIndex < Images->Count())
        Combo->ChangeItemIndex(ImageIndex);
}

void FillShortCutCombobox(TTvComboEdit* Combo, const TStringList& ShortCuts, unsigned ShortCut) {
    Combo->OnChange = nullptr;
    Combo->Clear();
    // The text is set apart from the items, so a shortcut missing from the list still shows; 0
    // shows as empty.
    Combo->setText(ShortCut ? ShortCutToText(TShortCut(ShortCut)) : QString());
    for (int i = 0; i < ShortCuts.Count(); ++i) {
        const QString text = ShortCuts.Strings(i);
        Combo->AddItem(text, text, text, -1, nullptr, true, {});
    }
    if (ShortCut)
        if (const int index = IndexOfHotKey(ShortCuts, ShortCut); index >= 0)
            Combo->ChangeItemIndex(index);
}

void PlaceCellCombobox(TTvComboEdit* Combo, TVirtualStringTree* Tv, PVirtualNode Node, TColumnIndex Column) {
    Combo->setGeometry(Tv->GetDisplayRect(Node, Column, false));
    Combo->show();
    Combo->raise();
}

// Enter opens the cell without a first character; a blank, digit or letter a to z is passed on as
// one, so "k" starts the edit with "k". Other keys, such as "-", stay untouched and BeforeEdit is
// not called. A key that starts an edit is cleared, so it isn't handled twice.
void EditFocusedCellOnKey(TVirtualStringTree* Tv, QChar& Key, const std::function<void()>& BeforeEdit) {
    PVirtualNode node = Tv->FocusedNode();
    const TColumnIndex column = Tv->FocusedColumn();
    if (!node || column < 0)
        return;
    const bool enter = Key == QLatin1Char('\r');
    const bool first = Key == QLatin1Char(' ') || (Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) ||
                       (Key.toLower() >= QLatin1Char('a') && Key.toLower() <= QLatin1Char('z'));
    if (!enter && !first)
        return;
    BeforeEdit();
    Tv->EditNode(node, column, enter ? QChar() : Key);
    Key = QChar();
}

} // namespace korvanta::userforms
