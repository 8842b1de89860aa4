#include "VirtualStringTree.h"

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

} // namespace korvanta
