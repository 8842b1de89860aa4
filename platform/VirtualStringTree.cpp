/*
 * Turns the tree's requests for texts, hints and text painting into events. Text and CellText both
 * end in DoGetText, which lets OnGetText fill a string that starts empty; no answer is kept, so a
 * later request asks the handler again. Beside the class, one shared slot remembers the string
 * tree focused last, and SetTvFixedColumn pins a tree's first visible column.
 */
#include "VirtualStringTree.h"

#include "VTHeader.h"
#include "VirtualTreeColumns.h"

#include <QPointer>

namespace korvanta {

TVirtualStringTree::TVirtualStringTree(QWidget* Parent) : TBaseVirtualTree(Parent) {}

QString TVirtualStringTree::Text(PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType TextType) const {
    QString text;
    // A null node gives an empty text, and the handler is not called.
    if (Node)
        DoGetText(Node, Column, TextType, text);
    return text;
}

void TVirtualStringTree::DoGetText(PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType TextType,
                                   QString& CellText) const {
    // Held until the handler has returned, since the tree refuses changes for that time.
    const auto busy = Busy("OnGetText");
    // Handlers get the tree to work with, as every event's Sender.
    auto* self = const_cast<TVirtualStringTree*>(this);
    CallHandler("OnGetText", OnGetText, self, Node, Column, TextType, CellText);
}

void TVirtualStringTree::DoPaintText(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                                     vt::TVSTTextType TextType) {
    const auto busy = Busy("OnPaintText");
    CallHandler("OnPaintText", OnPaintText, this, Canvas, Node, Column, TextType);
}

QString TVirtualStringTree::CellText(PVirtualNode Node, TColumnIndex Column,
                                     vt::TVSTTextType TextType) const {
    return Text(Node, Column, TextType);
}

void TVirtualStringTree::DoNewText(PVirtualNode Node, TColumnIndex Column, const QString& Text) {
    CallHandler("OnNewText", OnNewText, this, Node, Column, Text);
}

void TVirtualStringTree::DoGetHint(PVirtualNode Node, TColumnIndex Column,
                                   vt::TVTTooltipLineBreakStyle& LineBreakStyle, QString& HintText) {
    CallHandler("OnGetHint", OnGetHint, this, Node, Column, LineBreakStyle, HintText);
}

namespace {

QPointer<TVirtualStringTree>& LastFocusedStringTreeSlot() {
    // A QPointer, so the slot turns null by itself when the tree is destroyed.
    static QPointer<TVirtualStringTree> tree;
    return tree;
}

} // namespace

void TVirtualStringTree::focusInEvent(QFocusEvent* Event) {
    // Losing the focus does not clear the slot: the tree stays the last one while another widget
    // has the focus.
    LastFocusedStringTreeSlot() = this;
    TBaseVirtualTree::focusInEvent(Event);
}

TVirtualStringTree* LastFocusedStringTree() {
    return LastFocusedStringTreeSlot();
}

void SetTvFixedColumn(bool FixedColumn, TBaseVirtualTree* Tv) {
    if (!Tv)
        return;
    Tv->FixedColumn = FixedColumn;
    TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    const TColumnIndex first = columns.GetFirstVisibleColumn();
    for (int i = 0; i < columns.Count(); ++i) {
        TVirtualTreeColumn& column = *columns.Items(i);
        // If column 0 is hidden and 1 and 2 are visible, first is 1: true fixes column 1 and frees
        // 0 and 2; false frees all three.
        const bool fixed = FixedColumn && i == first;
        if (column.Options().testFlag(vt::TVTColumnOption::coFixed) != fixed)
            column.SetOptions(column.Options().setFlag(vt::TVTColumnOption::coFixed, fixed));
    }
    Tv->viewport()->update();
}

} // namespace korvanta
