// A tree grid printed as a table by a form-control object: column settings, row heights, the cells
// with their fonts, colours, images, check boxes and lines, and the rows flowing over pages.

#include "print/ReportGridRows.h"
#include "print/Reports.h"
#include "print/ReportsDraw_p.h"

#include "DrawTextFormat.h"
#include "core/Font.h"
#include "drawing/Brush.h"
#include "drawing/CustomImageList.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

namespace korvanta::graphics {

namespace {

// Units of 0.1 mm for one screen pixel: a column 100 pixels wide takes 260, or 26 mm.
constexpr double ReportGridPixel = 2.6;
// The inner margin of the table, and the indentation of one tree level.
constexpr int ReportGridMargin = 5;
constexpr int ReportGridLevelIndent = 30;

// The base format of header and cells; alignment flags are added to it, and without one the text
// stands at the left.
constexpr uint ReportGridCellFormat =
    TDrawTextFormat::DT_SINGLELINE | TDrawTextFormat::DT_VCENTER | TDrawTextFormat::DT_WORD_ELLIPSIS;

int ReportGridScaled(int Pixels) {
    return ZoomCoordinate(Pixels * ReportGridPixel);
}

// A pressed check box counts as checked while the button is down; any other state prints an empty
// box.
bool ReportGridNodeChecked(const TBaseVirtualTree& Tree, PVirtualNode Node) {
    const vt::TCheckState state = Tree.CheckState(Node);
    return state == vt::TCheckState::csCheckedNormal || state == vt::TCheckState::csCheckedPressed;
}

// The font record a cell hook gets, and back.
void ReportGridTakeAttrs(TFontAttrsEx& Font, const TFontAttrs& Attrs) {
    // Must cover each attribute a cell hook may change, as a value not copied here would be lost.
    // Character spacing is not among them; PrintVirtualStringTree sets it after the hook.
    Font.SetForeColor(Attrs.Color);
    Font.SetBackColor(Attrs.BColor);
    Font.SetSize(Attrs.Size);
    Font.SetWeight(Attrs.Weight);
    Font.SetEscapement(Attrs.Escapement);
    Font.SetItalic(Attrs.Italic);
    Font.SetUnderLine(Attrs.UnderLine);
    Font.SetFontName(AnsiString::fromQString(Attrs.FontName));
    Font.Format()->SetDrawTextFormat(uint(Attrs.Format));
    Font.SetTransparent(Attrs.Transparent);
}

// A line from (X1, Y1) to (X2, Y2) in drawing coordinates with a pen of Style, Width and Color.
void ReportGridLine(TReport& Report, QPainter& Painter, int Style, int Width, int Color, int X1, int Y1, int X2,
                    int Y2) {
    QPen pen, oldPen;
    SelectNewPen(Painter, pen, oldPen, Style, Width, Color, false, 1, 1, false);
    ZoomedLine(Painter, X1, Y1, X2, Y2, Report.ZoomX, Report.ZoomY);
    RestorePen(Painter, pen, oldPen);
}

void ReportGridFrame(TReport& Report, QPainter& Painter, int Width, int Color, const TRect& R) {
    QPen pen, oldPen;
    SelectNewPen(Painter, pen, oldPen, 0, Width, Color, false, 1, 1, false);
    const QBrush oldBrush = Painter.brush();
    // Without a brush only the outline is drawn. Frames come after the cell's text, which a filled
    // rectangle would cover.
    Painter.setBrush(Qt::NoBrush);
    ZoomedFrameRect(Painter, R, Report.ZoomX, Report.ZoomY);
    Painter.setBrush(oldBrush);
    RestorePen(Painter, pen, oldPen);
}

// The node's normal image for Column, with the list it comes from; -1 without one.
int ReportGridImageIndex(TVirtualStringTree& Tree, PVirtualNode Node, TColumnIndex Column,
                         TCustomImageList*& List) {
    // The extended event goes first, and when it is set the plain one is not asked. It also
    // receives List, so the picture may come from another list than the tree's own. Without a list
    // the index is worthless, so -1 is returned.
    bool ghosted = false;
    int index = -1;
    List = Tree.Images();
    if (Tree.OnGetImageIndexEx)
        Tree.OnGetImageIndexEx(&Tree, Node, vt::TVTImageKind::ikNormal, Column, ghosted, index, List);
    else if (Tree.OnGetImageIndex)
        Tree.OnGetImageIndex(&Tree, Node, vt::TVTImageKind::ikNormal, Column, ghosted, index);
    return List ? index : -1;
}

// Picture Index of List, with its background colour BackColor made transparent.
QImage ReportGridImage(const TCustomImageList& List, int Index, int BackColor) {
    // At least one pixel each way, as a QImage of size 0 would be null and could not be painted
    // on. The image starts out filled with the background colour, so whatever the list leaves
    // unpainted can be recognised afterwards.
    QImage image(std::max(List.Width(), 1), std::max(List.Height(), 1), QImage::Format_ARGB32);
    const QColor back = ToQColor(BackColor);
    image.fill(back);
    {
        // The block ends the painter before the pixels are changed below, and the canvas lets go
        // of it first, so it never points to a destroyed painter.
        QPainter painter(&image);
        TCanvas canvas;
        canvas.SetPainter(&painter);
        List.Draw(canvas, 0, 0, Index);
        canvas.SetPainter(nullptr);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == back)
                image.setPixel(x, y, 0);
    return image;
}

} // namespace

// Extends the object's column settings to the tree's column count. The loop starts behind the
// existing settings, so these keep their values: with 3 settings and 5 columns, only columns 3 and
// 4 get new ones. A setting belongs to the tree column of the same index, which
// PrintVirtualStringTree relies on. The font size 36 is 8 points times 4.5.
void TReport::PrepareColProps(TReportControlObj* ControlObj, TVirtualStringTree* Vst) {
    TColProps* props = ControlObj->ColProps();
    TVirtualTreeColumns* columns = Vst->Header()->Columns();
    QString fontName = Vst->Font() ? Vst->Font()->Name() : QString();
    // Case is ignored, so the spelling "MS Sans Serif" is replaced as well.
    if (fontName.compare(QLatin1String("Ms Sans Serif"), Qt::CaseInsensitive) == 0)
        fontName = QStringLiteral("Times New Roman");
    for (int i = props->Count(); i < columns->Count(); ++i) {
        const TVirtualTreeColumn* column = columns->Items(i);
        TColProp* prop = props->Add();
        for (TFontAttrsEx* font : {prop->Header(), prop->Column()}) {
            font->SetSize(36);
            font->SetFontName(AnsiString::fromQString(fontName));
        }
        prop->Header()->Format()->SetDrawTextFormat(ReportGridCellFormat | TDrawTextFormat::DT_CENTER);
        prop->SetWidth(column->Width());
        prop->SetShow(column->Visible());
        uint format = ReportGridCellFormat;
        // Without column properties, alignment and background come from the tree's column. The
        // cell must be opaque for its colour to show, since the background is filled only for
        // fonts that are not transparent. With column properties, new cells start out
        // left-aligned.
        if (!ControlObj->UseColProperties()) {
            if (column->Alignment() == vcl::TAlignment::taCenter)
                format |= TDrawTextFormat::DT_CENTER;
            else if (column->Alignment() == vcl::TAlignment::taRightJustify)
                format |= TDrawTextFormat::DT_RIGHT;
            prop->Column()->SetBackColor(ColorToRGB(column->Color()));
            prop->Column()->SetTransparent(false);
        }
        prop->Column()->Format()->SetDrawTextFormat(format);
    }
}

// Height of row aRow, where -1 means the header and data rows count from 0. A header height of 0
// means the header is as high as the other rows. OnRowHeight is called last, after the stored
// heights have been scaled.
int TReport::GridRowHeight(TReportControlObj* ControlObj, int aRow) {
    int height = ZoomCoordinate(ControlObj->RowHeight() * ReportGridPixel);
    if (aRow < 0 && ControlObj->HeadRowHeight() != 0)
        height = ZoomCoordinate(ControlObj->HeadRowHeight() * ReportGridPixel);
    if (TReports* reports = Reports(); reports && reports->OnRowHeight)
        reports->OnRowHeight(this, ControlObj, aRow, height);
    return height;
}

// Each pass of the main loop handles one row, header or node: cell moves right over the shown
// columns, then back to the left and down. In cell and in the page checks Y grows downwards;
// drawing uses negated Y, so in cellRect and text the top is the larger number. On a page that is
// not drawn the cell work is skipped, but rows still move down and break, so the page count comes
// out the same. A fixed object stays inside R, while a flowing one continues through DoNextPage.
void TReport::PrintVirtualStringTree(TReportControlObj* ControlObj, TVirtualStringTree* Vst, TReport* Report) {
    // 1.
    PrepareColProps(ControlObj, Vst);
    if (ControlObj->PageFix() && PageDrawn())
        DrawBorder(R, ControlObj->Border(), ControlObj->FillColor());
    TReports* reports = Reports();
    TColProps* props = ControlObj->ColProps();
    TVirtualTreeColumns* columns = Vst->Header()->Columns();
    // The smaller count keeps the index valid in both lists; settings beyond the tree's last
    // column are ignored.
    const int columnCount = std::min(columns->Count(), props->Count());
    const bool useProps = ControlObj->UseColProperties();
    // Null for a tree that does not implement IReportGridRows; its rows then print without
    // exclusions or user cells, so each use tests the pointer.
    const auto* userRows = dynamic_cast<const IReportGridRows*>(Vst);
    const auto columnWidth = [&](int Column) {
        return ReportGridScaled(useProps ? props->Items(Column)->Width() : columns->Items(Column)->Width());
    };
    // The next column after Column whose setting is shown, or -1 when none follows. Callers turn
    // -1 into width 0.
    const auto nextShown = [&](int Column) {
        for (int c = Column + 1; c < columnCount; ++c)
            if (props->Items(c)->Show())
                return c;
        return -1;
    };
    int firstColumn = 0;
    // nextShown begins behind the column it is given, so column 0 has to be tested by itself.
    if (useProps)
        firstColumn = props->Count() > 0 && props->Items(0)->Show() ? 0 : nextShown(0);
    const int firstWidth = firstColumn >= 0 && firstColumn < columnCount ? columnWidth(firstColumn) : 0;
    // 3. - 4. Rows of visible nodes; with two or more selected only those, never a node that
    // stands for no row.
    const bool onlySelected = Vst->SelectedCount() >= 2;
    const auto printable = [&](PVirtualNode Node) {
        return Node && (!onlySelected || Vst->Selected(Node)) && !(userRows && userRows->ReportRowExcluded(Node));
    };
    // Returns Node itself if it may be printed, so a caller that wants to advance must pass the
    // node after the current one.
    const auto nextPrintable = [&](PVirtualNode Node) {
        while (Node && !printable(Node))
            Node = Vst->GetNextVisible(Node);
        return Node;
    };
    // 2.
    PVirtualNode node = nextPrintable(Vst->GetFirstVisible());
    bool header = ControlObj->ShowHeader();
    // Counts the data rows handled, not the tree's nodes: nodes left out by selection or exclusion
    // get no number. The hooks receive this number, or -1 for the header.
    int dataRow = 0;
    const TRect margins = FPrinterBorder->Rect();
    // The first row starts inside the table margin and is as wide as the first shown column; its
    // height follows from whether a header comes first.
    TRect cell{R.Left + ReportGridMargin, R.Top + ReportGridMargin, R.Left + ReportGridMargin + firstWidth, 0};
    cell.Bottom = cell.Top + GridRowHeight(ControlObj, header ? -1 : 0);
    int lastBottom = cell.Bottom;
    const int indent = ControlObj->IndentPrinterCellRect();
    // Headers count towards the limit, repeated ones included: with MaxGridRows 10 and one header,
    // 9 data rows at most are printed.
    for (int printed = 0; printed < ControlObj->MaxGridRows() && (header || node); ++printed) {
        const int row = header ? -1 : dataRow;
        const bool drawn = PageDrawn();
        // Stays true where OnDrawRow is not called, so rows outside the page range still take up
        // their height and the page breaks stay in place.
        bool canDraw = true;
        if (drawn && PageInRange() && reports && reports->OnDrawRow)
            reports->OnDrawRow(this, ControlObj, row, canDraw);
        QPainter* painter = ReportsDrawPainter(Dc);
        if (drawn && canDraw && painter) {
            const int level = header ? 0 : Vst->GetNodeLevel(node);
            for (int c = 0; c < columnCount; ++c) {
                TColProp* prop = props->Items(c);
                if (!prop->Show())
                    continue;
                // 5.1 Cell and text rectangles, cut at the object's right edge.
                TRect cellRect = cell;
                // From here on up is positive. A cell from 100 to 142 becomes -100 to -142; with
                // an indent of 2 its text area runs from -105 to -140. Insets are therefore
                // subtracted at the top and added at the bottom.
                NegateRectY(cellRect);
                TRect text{cellRect.Left + indent + 3, cellRect.Top - indent - 3, cellRect.Right - indent,
                           cellRect.Bottom + indent};
                text.Right = std::min(text.Right, R.Right);
                cellRect.Right = std::min(cellRect.Right, R.Right);
                // A column starting at or beyond the object's right edge is not drawn, but cell
                // still moves on over it.
                if (cell.Left < R.Right) {
                    // 5.2 Font: the column's, then the user cell's colours and style.
                    TFontAttrsEx font;
                    // Every cell starts again from its column's settings, so colours and styles
                    // set for one cell do not carry over to the next.
                    font.Assign(header ? prop->Header() : prop->Column());
                    TReportUserCell userCell;
                    const bool hasUserCell = !header && userRows && userRows->ReportUserCell(node, c, userCell);
                    if (hasUserCell) {
                        // Colour 1 means not set and leaves the column's colour. Weight, italic
                        // and underline have no such value and replace the column's in each user
                        // cell.
                        if (userCell.Color != 1)
                            font.SetForeColor(userCell.Color);
                        if (userCell.BackColor != 1)
                            font.SetBackColor(userCell.BackColor);
                        font.SetWeight(userCell.Bold ? 700 : 50);
                        font.SetItalic(userCell.Italic ? 1 : 0);
                        font.SetUnderLine(userCell.Underline ? 1 : 0);
                    }
                    if (ToPrinter)
                        font.SetEscapement(-font.Escapement());
                    // 5.3 Text.
                    QString value;
                    if (header) {
                        value = columns->Items(c)->Text();
                    } else if (Vst->OnGetText) {
                        Vst->OnGetText(Vst, node, c, vt::TVSTTextType::ttStatic, value);
                    } else {
                        value = QStringLiteral("???");
                    }
                    if (!header && !useProps && !hasUserCell && Vst->OnBeforeCellPaint) {
                        // Runs the tree's own paint event on a canvas without a painter, just to
                        // learn the font and brush it chooses. The canvas is preset with the
                        // tree's font and the cell's colours, so an event that changes nothing
                        // keeps the colours, while weight and style then come from the tree's
                        // font. A user cell or column properties take precedence over this.
                        TCanvas paint;
                        paint.Font()->Assign(*Vst->Font());
                        paint.Font()->SetColor(font.ForeColor());
                        paint.Brush()->SetColor(font.BackColor());
                        QRect content;
                        Vst->OnBeforeCellPaint(Vst, paint, node, c, vt::TVTCellPaintMode::cpmPaint, QRect(), content);
                        font.SetForeColor(paint.Font()->Color());
                        font.SetBackColor(paint.Brush()->Color());
                        const vcl::TFontStyles style = paint.Font()->Style();
                        font.SetWeight(style.testFlag(vcl::TFontStyle::fsBold) ? 700 : 50);
                        font.SetItalic(style.testFlag(vcl::TFontStyle::fsItalic) ? 1 : 0);
                        font.SetUnderLine(style.testFlag(vcl::TFontStyle::fsUnderline) ? 1 : 0);
                    }
                    // 5.4
                    if (!header && Vst->Header()->MainColumn() == c && level >= 1)
                        text.Left += (level - 1) * ReportGridLevelIndent;
                    // 5.5
                    bool cellDraw = true;
                    AnsiString cellText = AnsiString::fromQString(value);
                    if (PageInRange() && reports && reports->OnDrawControlCell) {
                        // The hook comes after the tree's and user cell's settings, so it sees the
                        // final values and can still change text, font and place.
                        TFontAttrs attrs = font.FontAttrsExToFontAttr();
                        // Built from two corner points, which QRect returns unchanged through
                        // left, top, right and bottom. Its height would be no use here: from -105
                        // to -140 it is -34.
                        QRect rect(QPoint(text.Left, text.Top), QPoint(text.Right, text.Bottom));
                        reports->OnDrawControlCell(this, ControlObj, cellText, c, row, Dc, rect, attrs, cellDraw);
                        text = {rect.left(), rect.top(), rect.right(), rect.bottom()};
                        ReportGridTakeAttrs(font, attrs);
                    }
                    if (cellDraw && PageInRange()) {
                        // 5.6 Background.
                        if (!font.Transparent()) {
                            // Pen and brush share the colour, so the area gets no visible outline.
                            // It is filled before text.Left is moved, and so also lies under the
                            // check box and the image.
                            QPen pen, oldPen;
                            QBrush brush, oldBrush;
                            SelectNewPen(*painter, pen, oldPen, 0, 1, font.BackColor(), false, 1, 1, false);
                            SelectNewBrush(*painter, 0, font.BackColor(), brush, oldBrush);
                            TRect fill = text;
                            fill.Right = std::min(fill.Right, R.Right);
                            TRect z;
                            ZoomRect(fill, z, ZoomX, ZoomY);
                            painter->drawRect(ReportsDrawCorners(z));
                            RestoreBrush(*painter, brush, oldBrush);
                            RestorePen(*painter, pen, oldPen);
                        }
                        // 5.7 Check box room.
                        const int boxLeft = text.Left;
                        // A box of 13 pixels becomes int(33.8), or 33 units. The room left for it
                        // is that of 16 pixels, int(41.6) or 41, plus one scaled pixel. Header
                        // cells leave the same room, so their text stays in line with the rows.
                        const int boxSide = int(13 * ReportGridPixel);
                        if (Vst->WantPrintCheckedStates)
                            text.Left += int(16 * ReportGridPixel) + ZoomCoordinate(ReportGridPixel);
                        // 5.8 Images: a column that showed one keeps its text clear of it.
                        TCustomImageList* list = nullptr;
                        const int imageIndex = !header && ControlObj->ShowImages()
                                                   ? ReportGridImageIndex(*Vst, node, c, list)
                                                   : -1;
                        if (list && imageIndex >= 0) {
                            // The picture is drawn as a square with the list's width as its side:
                            // 16 pixels give 41 units.
                            const int side = int(list->Width() * ReportGridPixel);
                            // Centred in the row.
                            const int top = text.Top - ((text.Top - text.Bottom) - side) / 2;
                            ReportsDrawPicture(*this, ReportGridImage(*list, imageIndex, font.BackColor()),
                                               {text.Left, -top, text.Left + side, -top + side});
                            // Marks the column, so that later rows without an image of their own
                            // are indented too and the texts line up.
                            columns->Items(c)->SetTag(1);
                        }
                        if (columns->Items(c)->Tag() == 1 && Vst->Images())
                            text.Left += int(Vst->Images()->Width() * ReportGridPixel) + ZoomCoordinate(ReportGridPixel);
                        // 5.9 Text.
                        font.SetTextCharacterExtra(ControlObj->TextCharacterExtra());
                        {
                            // The font object lives only inside these braces and is gone before
                            // the check box and the lines are drawn.
                            TReportsFontScope made(font, Dc, ZoomX, ZoomY);
                            ReportsDrawTextOnly(*this, font, cellText.toQString(), text, false);
                        }
                        // 5.10 The node's check box.
                        if (!header && Vst->WantPrintCheckedStates) {
                            // Centred by the same sum as the image. With the larger number at the
                            // top, the bottom is top minus the side, and the cross inside keeps 8
                            // units away from each edge.
                            const int top = text.Top - ((text.Top - text.Bottom) - boxSide) / 2;
                            const TRect box{boxLeft, top, boxLeft + boxSide, top - boxSide};
                            ReportGridFrame(*this, *painter, 1, 0, box);
                            if (ReportGridNodeChecked(*Vst, node)) {
                                ReportGridLine(*this, *painter, 0, 5, 0, box.Left + 8, box.Top - 8, box.Right - 8,
                                               box.Bottom + 8);
                                ReportGridLine(*this, *painter, 0, 5, 0, box.Left + 8, box.Bottom + 8, box.Right - 8,
                                               box.Top - 8);
                            }
                        }
                        // 5.11 Gutter.
                        if (ControlObj->ShowGutter())
                            ReportGridFrame(*this, *painter, 1, 0, cellRect);
                        // 5.12 The user cell's border lines.
                        if (hasUserCell) {
                            // The lines follow cellRect, not the text area, so neighbouring cells
                            // share an edge. In a column cut off by the object, the right line
                            // stands on the object's edge.
                            const auto side = [&](bool On, int X1, int Y1, int X2, int Y2) {
                                if (On)
                                    ReportGridLine(*this, *painter, userCell.BorderLineStyle,
                                                   userCell.BorderLineWidth, userCell.BorderLineColor, X1, Y1, X2, Y2);
                            };
                            side(userCell.LeftLine, cellRect.Left, cellRect.Top, cellRect.Left, cellRect.Bottom);
                            side(userCell.TopLine, cellRect.Left, cellRect.Top, cellRect.Right, cellRect.Top);
                            side(userCell.RightLine, cellRect.Right, cellRect.Top, cellRect.Right, cellRect.Bottom);
                            side(userCell.BottomLine, cellRect.Left, cellRect.Bottom, cellRect.Right,
                                 cellRect.Bottom);
                        }
                    }
                }
                // 5.13
                cell.Left += columnWidth(c);
                const int next = nextShown(c);
                cell.Right = cell.Left + (next >= 0 ? columnWidth(next) : 0);
            }
        }
        // 6.
        if (!header) {
            // Advances also when OnDrawRow refused the row; otherwise the loop would offer the
            // same node again. After a header the node stays, as it has not been printed yet.
            node = nextPrintable(Vst->GetNextVisible(node));
            ++dataRow;
        }
        header = false;
        cell.Left = R.Left + ReportGridMargin;
        cell.Right = cell.Left + firstWidth;
        // Remembered before cell moves down, so that LastY gets the end of the last row handled
        // and not that of a row still to come.
        lastBottom = cell.Bottom;
        // 7. Down a row; a flowing object breaks onto the next page.
        if (!canDraw || !node)
            continue;
        // Not reached after a refused row, so the next row takes its place without a gap.
        cell.Top = cell.Bottom;
        cell.Bottom = cell.Top + GridRowHeight(ControlObj, dataRow);
        // A fixed object has no page break: the first row that would pass its lower edge ends the
        // table, and the remaining nodes are not printed.
        if (ControlObj->PageFix()) {
            if (cell.Bottom > R.Bottom)
                break;
            continue;
        }
        // Room for the feed row is kept only on pages that show it: with a lower margin at 2900
        // and a feed height of 100, rows must end by 2800 there.
        const bool feedShown = FeedRow->Show() && (FeedRow->AllSides() || PageNumber == 1);
        if (cell.Bottom > margins.Bottom - (feedShown ? FeedHeight : 0)) {
            // The row that did not fit is still waiting in node, so it is printed first on the new
            // page, behind a repeated header if there is one. Its place is taken from RunY only
            // after the page change. If no further page can be had, the table ends here.
            if (!DoNextPage(false, Report))
                break;
            header = ControlObj->ShowHeaderInNextPages();
            cell.Top = RunY;
            cell.Bottom = cell.Top + GridRowHeight(ControlObj, header ? -1 : dataRow);
        }
    }
    // 8.
    if (!ControlObj->PageFix())
        LastY = lastBottom;
}

} // namespace korvanta::graphics
