// The grid's user rows as print templates read them: the cells of a grid without data source, and
// the group headings, which stand for no row.

#include "controls/TvEx.h"

#include "holders/UserFieldsClas.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"

namespace korvanta {

namespace {

// The node's record where the nodes carry user rows: a grid made by its holder, without data source.
const TTvDefaultRecord* TvExReportRecord(const TTvEx& Tv, PVirtualNode Node) {
    const auto* holder = qobject_cast<const TUserTVObj*>(Tv.Referenz());
    if (!holder || !holder->DataSource.isEmpty())
        return nullptr;
    return TUserTVObjBinding::NodeRecord(const_cast<TTvEx*>(&Tv), Node);
}

} // namespace

bool TTvEx::ReportUserCell(PVirtualNode Node, int Column, graphics::TReportUserCell& Cell) const {
    const TTvDefaultRecord* record = TvExReportRecord(*this, Node);
    if (!record || !record->Row || Column < 0 || Column >= record->Row->UserCells()->Count())
        return false;
    const TUserCell* cell = record->Row->UserCells()->GetItem(Column);
    Cell.Color = cell->Color();
    Cell.BackColor = cell->BackColor();
    Cell.Bold = cell->FontStyle().testFlag(vcl::TFontStyle::fsBold);
    Cell.Italic = cell->FontStyle().testFlag(vcl::TFontStyle::fsItalic);
    Cell.Underline = cell->FontStyle().testFlag(vcl::TFontStyle::fsUnderline);
    const TBorderLines lines = cell->BorderLines();
    Cell.LeftLine = lines.testFlag(TBorderLine::lsLeft);
    Cell.TopLine = lines.testFlag(TBorderLine::lsTop);
    Cell.RightLine = lines.testFlag(TBorderLine::lsRight);
    Cell.BottomLine = lines.testFlag(TBorderLine::lsBottom);
    Cell.BorderLineColor = cell->BorderLineColor();
    Cell.BorderLineStyle = cell->BorderLineStyle();
    Cell.BorderLineWidth = cell->BorderLineWidth();
    return true;
}

bool TTvEx::ReportRowExcluded(PVirtualNode Node) const {
    const TTvDefaultRecord* record = TvExReportRecord(*this, Node);
    return record && record->IsGroupHeading;
}

} // namespace korvanta
