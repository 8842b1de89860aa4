/*
 * Turns a virtual string tree into a one-column list that fetches its display from node data on
 * demand. The handlers read a node's data each time the tree asks, so no caption or picture index
 * is stored in the tree by this code.
 */
#pragma once

#include "core/Font.h"
#include "drawing/Canvas.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

namespace korvanta {

// The one-column group tree on the left of a settings dialog: each node's data (TData, with
// Caption and ImageIndex) gives its text, hint and picture; Bold(data) paints a caption bold.
template <class TData, class TBold> void SetupGroupTree(TVirtualStringTree* Tv, int ColumnWidth, TBold Bold) {
    // Adds a column on every call, so run the setup once per tree.
    TVirtualTreeColumn* column = Tv->Header()->Columns()->Add();
    column->SetText(QStringLiteral("Default"));
    column->SetWidth(ColumnWidth);
    Tv->SetPaintOptions(Tv->PaintOptions() | vt::TVTPaintOption::toShowTreeLines |
                        vt::TVTPaintOption::toShowButtons | vt::TVTPaintOption::toShowRoot);
    // Has to name the same type that the handlers below read back through GetNodeData.
    Tv->SetNodeDataType<TData>();
    // A node without data leaves CellText as the tree passed it in.
    Tv->OnGetText = [Tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, vt::TVSTTextType,
                         QString& CellText) {
        if (const auto* data = Tv->GetNodeData<TData>(Node))
            CellText = data->Caption;
    };
    Tv->OnGetHint = [Tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, vt::TVTTooltipLineBreakStyle&,
                         QString& HintText) {
        if (const auto* data = Tv->GetNodeData<TData>(Node))
            HintText = data->Caption;
    };
    Tv->OnGetImageIndex = [Tv](TBaseVirtualTree*, PVirtualNode Node, vt::TVTImageKind, TColumnIndex, bool&,
                               int& ImageIndex) {
        if (const auto* data = Tv->GetNodeData<TData>(Node))
            ImageIndex = data->ImageIndex;
    };
    // Bold is copied into the handler, so whatever it refers to must live as long as the handler.
    Tv->OnPaintText = [Tv, Bold](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex,
                                 vt::TVSTTextType) {
        const auto* data = Tv->GetNodeData<TData>(Node);
        if (data && Bold(*data))
            Canvas.Font()->SetStyle(Canvas.Font()->Style() | vcl::TFontStyle::fsBold);
    };
}

} // namespace korvanta
