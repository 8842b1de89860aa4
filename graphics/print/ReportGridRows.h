#pragma once

#include "tree/VirtualNode.h"

// The user rows of a grid as a print template prints them. The user-form grid implements this, so
// that the template printer (below the user forms) reads its cells' looks without knowing the form
// model.
namespace korvanta::graphics {

// The look of one user cell. A colour of 1 means "not set".
struct TReportUserCell {
    int Color = 1;
    int BackColor = 1;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool LeftLine = false;
    bool TopLine = false;
    bool RightLine = false;
    bool BottomLine = false;
    int BorderLineColor = 0;
    int BorderLineStyle = 0;
    int BorderLineWidth = 1;
};

class IReportGridRows {
public:
    virtual ~IReportGridRows() = default;
    // The cell of Node in Column; false when the grid takes its rows from a data source, the node
    // carries no user row, or the row has no such cell.
    virtual bool ReportUserCell(PVirtualNode Node, int Column, TReportUserCell& Cell) const = 0;
    // A node that stands for no row of the table (a group heading), left out of printouts.
    virtual bool ReportRowExcluded(PVirtualNode Node) const = 0;
};

} // namespace korvanta::graphics
