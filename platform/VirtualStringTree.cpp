#include "VirtualStringTree.h"

#include <QPointer>

namespace korvanta {

TVirtualStringTree::TVirtualStringTree(QWidget* Parent) : TBaseVirtualTree(Parent) {}

QString TVirtualStringTree::Text(PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType TextType) const {
    QString text;
    if (Node)
        DoGetText(Node, Column, TextType, text);
    return text;
}

void TVirtualStringTree::DoGetText(PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType TextType,
                                   QString& CellText) const {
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
    static QPointer<TVirtualStringTree> tree;
    return tree;
}

} // namespace

void TVirtualStringTree::focusInEvent(QFocusEvent* Event) {
    LastFocusedStringTreeSlot() = this;
    TBaseVirtualTree::focusInEvent(Event);
}

TVirtualStringTree* LastFocusedStringTree() {
    return LastFocusedStringTreeSlot();
}

} // namespace korvanta
