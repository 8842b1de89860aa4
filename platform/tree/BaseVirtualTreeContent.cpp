// TBaseVirtualTree: the tree's content as text, HTML and RTF, and the widths its columns need.
#include "tree/BaseVirtualTree.h"

#include "drawing/FontConvert.h"
#include "tree/VTHeader.h"
#include "tree/VTHeaderView_p.h"
#include "tree/VirtualTreeColumns.h"

#include <QFontMetrics>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

namespace korvanta {

using vt::TVSTTextSourceType;

namespace {

const QString VirtualTreeContentLineEnd = QStringLiteral("\r\n");

// "#RRGGBB" of a colour value, system colours resolved.
QString VirtualTreeHtmlColor(TColor Color) {
    const TColor rgb = ColorToRGB(Color);
    return QStringLiteral("#%1%2%3")
        .arg(rgb & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((rgb >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((rgb >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Text as RTF: the control characters escaped, everything beyond ASCII as \uN with "?" for
// readers without Unicode, line breaks as \line.
QByteArray VirtualTreeRtfText(const QString& Text) {
    QByteArray out;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text.at(i).unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\r' && i + 1 < Text.size() && Text.at(i + 1) == QLatin1Char('\n')) {
            continue;
        } else if (c == '\n' || c == '\r') {
            out += "\\line ";
        } else if (c < 0x80) {
            out += char(c);
        } else {
            out += "\\u" + QByteArray::number(qint16(c)) + '?';
        }
    }
    return out;
}

} // namespace

std::vector<PVirtualNode> TBaseVirtualTree::ContentNodes(TVSTTextSourceType Source) {
    const TVTNodeStore& store = Settled();
    std::vector<PVirtualNode> nodes;
    switch (Source) {
    case TVSTTextSourceType::tstVisible:
        for (PVirtualNode node = store.GetFirstVisible(); node; node = store.GetNextVisible(node))
            nodes.push_back(node);
        break;
    case TVSTTextSourceType::tstSelected:
    case TVSTTextSourceType::tstCutCopySet:
        for (PVirtualNode node = store.GetFirstSelected(); node; node = store.GetNextSelected(node))
            nodes.push_back(node);
        break;
    case TVSTTextSourceType::tstChecked:
        for (PVirtualNode node = store.GetFirstChecked(vt::TCheckState::csCheckedNormal); node;
             node = store.GetNextChecked(node, vt::TCheckState::csCheckedNormal))
            nodes.push_back(node);
        break;
    case TVSTTextSourceType::tstAll:
    case TVSTTextSourceType::tstInitialized:
        for (PVirtualNode node = store.GetFirst(); node; node = store.GetNext(node))
            nodes.push_back(node);
        break;
    }
    return nodes;
}

// The visible columns in display order; a tree without columns has its one, NoColumn.
std::vector<TColumnIndex> TBaseVirtualTree::ContentColumns() const {
    const TVirtualTreeColumns& columns = *m_Header->Columns();
    if (columns.Count() == 0)
        return {NoColumn};
    const QVector<TColumnIndex> visible = columns.GetVisibleColumns();
    return {visible.begin(), visible.end()};
}

QString TBaseVirtualTree::ContentToText(TVSTTextSourceType Source, const QString& Separator) {
    const std::vector<TColumnIndex> columns = ContentColumns();
    QString text;
    auto addLine = [&](auto Cell) {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                text += Separator;
            text += Cell(columns[i]);
        }
        text += VirtualTreeContentLineEnd;
    };
    if (m_Header->Options().testFlag(vt::TVTHeaderOption::hoVisible) && m_Header->Columns()->Count() > 0)
        addLine([&](TColumnIndex Column) { return m_Header->Columns()->Items(Column)->Text(); });
    for (PVirtualNode node : ContentNodes(Source))
        addLine([&](TColumnIndex Column) { return CellText(node, Column); });
    return text;
}

QString TBaseVirtualTree::ContentToHTML(TVSTTextSourceType Source, const QString& Caption) {
    const std::vector<TColumnIndex> columns = ContentColumns();
    const QString& end = VirtualTreeContentLineEnd;
    auto align = [&](TColumnIndex Column) {
        const TVirtualTreeColumn* item = m_Header->Columns()->Items(Column);
        switch (item ? item->Alignment() : vcl::TAlignment::taLeftJustify) {
        case vcl::TAlignment::taRightJustify:
            return QStringLiteral(" align=\"right\"");
        case vcl::TAlignment::taCenter:
            return QStringLiteral(" align=\"center\"");
        case vcl::TAlignment::taLeftJustify:
            break;
        }
        return QString();
    };
    QString html = QStringLiteral("<html>") + end + QStringLiteral("<head>") + end +
                   QStringLiteral("<meta charset=\"utf-8\">") + end + QStringLiteral("<title>") +
                   Caption.toHtmlEscaped() + QStringLiteral("</title>") + end + QStringLiteral("</head>") +
                   end + QStringLiteral("<body>") + end +
                   QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">") + end;
    if (m_Header->Columns()->Count() > 0) {
        html += QStringLiteral("<tr>");
        for (TColumnIndex column : columns)
            html += QStringLiteral("<th%1>%2</th>")
                        .arg(align(column), m_Header->Columns()->Items(column)->Text().toHtmlEscaped());
        html += QStringLiteral("</tr>") + end;
    }
    for (PVirtualNode node : ContentNodes(Source)) {
        html += QStringLiteral("<tr>");
        for (TColumnIndex column : columns) {
            TCellAppearance cell;
            GetCellAppearance(node, column, cell);
            QString content = cell.Text.toHtmlEscaped();
            if (cell.Font.Color() != m_Font->Color())
                content = QStringLiteral("<font color=\"%1\">%2</font>")
                              .arg(VirtualTreeHtmlColor(cell.Font.Color()), content);
            if (cell.Font.Style().testFlag(vcl::TFontStyle::fsItalic))
                content = QStringLiteral("<i>") + content + QStringLiteral("</i>");
            if (cell.Font.Style().testFlag(vcl::TFontStyle::fsBold))
                content = QStringLiteral("<b>") + content + QStringLiteral("</b>");
            const QString background =
                cell.BackColor != m_Color
                    ? QStringLiteral(" bgcolor=\"%1\"").arg(VirtualTreeHtmlColor(cell.BackColor))
                    : QString();
            html += QStringLiteral("<td%1%2>%3</td>").arg(align(column), background, content);
        }
        html += QStringLiteral("</tr>") + end;
    }
    html +=
        QStringLiteral("</table>") + end + QStringLiteral("</body>") + end + QStringLiteral("</html>") + end;
    return html;
}

QByteArray TBaseVirtualTree::ContentToRTF(TVSTTextSourceType Source) {
    const std::vector<TColumnIndex> columns = ContentColumns();
    // Colour table entries from 1 on, in the order the cells first use them.
    QList<TColor> colors;
    auto colorIndex = [&](TColor Color) {
        const TColor rgb = ColorToRGB(Color);
        qsizetype index = colors.indexOf(rgb);
        if (index < 0) {
            colors.append(rgb);
            index = colors.size() - 1;
        }
        return QByteArray::number(index + 1);
    };
    // The cells' right edges in twips (15 per pixel at 96 dpi).
    QByteArray edges;
    int right = 0;
    for (TColumnIndex column : columns) {
        const TVirtualTreeColumn* item = m_Header->Columns()->Items(column);
        right += (item ? item->Width() : ClientWidth()) * 15;
        edges += "\\cellx" + QByteArray::number(right);
    }
    auto paragraph = [&](TColumnIndex Column) -> QByteArray {
        const TVirtualTreeColumn* item = m_Header->Columns()->Items(Column);
        switch (item ? item->Alignment() : vcl::TAlignment::taLeftJustify) {
        case vcl::TAlignment::taRightJustify:
            return "\\qr";
        case vcl::TAlignment::taCenter:
            return "\\qc";
        case vcl::TAlignment::taLeftJustify:
            break;
        }
        return "\\ql";
    };
    QByteArray body;
    if (m_Header->Columns()->Count() > 0) {
        body += "\\trowd" + edges + "\r\n";
        for (TColumnIndex column : columns)
            body += "\\pard\\intbl" + paragraph(column) + "{\\b " +
                    VirtualTreeRtfText(m_Header->Columns()->Items(column)->Text()) + "}\\cell\r\n";
        body += "\\row\r\n";
    }
    for (PVirtualNode node : ContentNodes(Source)) {
        QByteArray row;
        QByteArray cells;
        int edge = 0;
        for (TColumnIndex column : columns) {
            TCellAppearance cell;
            GetCellAppearance(node, column, cell);
            const TVirtualTreeColumn* item = m_Header->Columns()->Items(column);
            edge += (item ? item->Width() : ClientWidth()) * 15;
            if (cell.BackColor != m_Color)
                row += "\\clcbpat" + colorIndex(cell.BackColor);
            row += "\\cellx" + QByteArray::number(edge);
            // Character formats in a group of the cell's own, so they end with it.
            QByteArray format;
            if (cell.Font.Style().testFlag(vcl::TFontStyle::fsBold))
                format += "\\b";
            if (cell.Font.Style().testFlag(vcl::TFontStyle::fsItalic))
                format += "\\i";
            if (cell.Font.Color() != m_Font->Color())
                format += "\\cf" + colorIndex(cell.Font.Color());
            cells += "\\pard\\intbl" + paragraph(column) + '{' + (format.isEmpty() ? format : format + ' ') +
                     VirtualTreeRtfText(cell.Text) + "}\\cell\r\n";
        }
        body += "\\trowd" + row + "\r\n" + cells + "\\row\r\n";
    }
    QByteArray table = "{\\colortbl;";
    for (TColor color : colors)
        table += "\\red" + QByteArray::number(color & 0xFF) + "\\green" +
                 QByteArray::number((color >> 8) & 0xFF) + "\\blue" +
                 QByteArray::number((color >> 16) & 0xFF) + ';';
    table += '}';
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 " + VirtualTreeRtfText(m_Font->Name()) + ";}}" +
           table + "\r\n\\f0\\fs" + QByteArray::number(m_Font->Size() * 2) + "\r\n" + body + "}\r\n";
}

int TBaseVirtualTree::GetMaxColumnWidth(TColumnIndex Column) {
    const TVTNodeStore& store = Settled();
    int widest = 0;
    for (PVirtualNode node = store.GetFirstVisible(); node; node = store.GetNextVisible(node)) {
        TCellLayout layout = CellLayout(node, Column, QRect(0, 0, 1 << 20, store.NodeHeight(node)));
        PlaceContent(layout, node, Column);
        TCellAppearance cell;
        GetCellAppearance(node, Column, cell);
        const int text = QFontMetrics(ToQFont(cell.Font)).horizontalAdvance(cell.Text);
        widest = std::max(widest, layout.Text.left() + text + m_TextMargin);
    }
    return widest;
}

int TBaseVirtualTree::ColumnTextWidth(TColumnIndex Column, int Rows, int* Pictures) {
    int widest = m_Header->m_View->CaptionWidth(Column);
    if (Pictures)
        *Pictures = 0;
    const TVTNodeStore& store = Settled();
    // Collapsed rows too: a user who opens them finds their texts whole.
    for (PVirtualNode node = store.GetFirst(); node && Rows > 0; node = store.GetNext(node), --Rows) {
        if (!store.IsVisible(node))
            continue;
        TCellLayout layout = CellLayout(node, Column, QRect(0, 0, 1 << 20, store.NodeHeight(node)));
        PlaceContent(layout, node, Column);
        // A picture with its right margin, the grid line and a pixel that rounding may take.
        const int picture = layout.Image.isEmpty() ? 0 : layout.Image.right() + 1 + m_TextMargin + 2;
        if (Pictures)
            *Pictures = std::max(*Pictures, picture);
        TCellAppearance cell;
        GetCellAppearance(node, Column, cell);
        // A cell with a picture and no text (a state column) needs its picture whole.
        if (cell.Text.isEmpty()) {
            widest = std::max(widest, picture);
            continue;
        }
        // The text's right margin, the grid line and a pixel that rounding may take.
        const int text = QFontMetrics(ToQFont(cell.Font)).horizontalAdvance(cell.Text);
        widest = std::max(widest, layout.Text.left() + text + m_TextMargin + 2);
    }
    return widest;
}

void TBaseVirtualTree::FitColumnsToTexts() {
    TVirtualTreeColumns& columns = *m_Header->Columns();
    const QVector<TColumnIndex> shown = columns.GetVisibleColumns();
    const int room = ClientWidth();
    // Widths in percent of the list's width are the list's own business.
    if (shown.size() < 2 || room <= 0 || ColumnWidthsInPercent)
        return;
    // The rows a user sees first tell what the columns need; a long list is not read whole.
    constexpr int measuredRows = 200;
    const bool autoSize = m_Header->Options().testFlag(vt::TVTHeaderOption::hoAutoResize) &&
                          shown.contains(m_Header->AutoSizeIndex());
    const TColumnIndex main = shown.contains(m_Header->MainColumn()) ? m_Header->MainColumn() : shown.first();
    const int count = int(shown.size());
    std::vector<int> width(count);
    std::vector<int> need(count);
    std::vector<int> least(count);
    int total = 0;
    int mainAt = 0;
    for (int i = 0; i < count; ++i) {
        const TVirtualTreeColumn& column = *columns.Items(shown[i]);
        width[i] = column.Width();
        // What the texts need, not the designed minimum: room a column has beyond its texts goes
        // where texts are cut (the minimum gives way at the end).
        int pictures = 0;
        need[i] = std::min(ColumnTextWidth(shown[i], measuredRows, &pictures), column.MaxWidth());
        // A picture cut in half says nothing: a column keeps its pictures whole.
        least[i] = std::max(std::min(m_Header->m_View->CaptionWidth(shown[i]), need[i]),
                            std::min(pictures, width[i]));
        total += width[i];
        if (shown[i] == main)
            mainAt = i;
    }
    // The auto-size column shows what the others leave, which is less than its width when its
    // minimum (its designed width) held it wider than the room: the others then have to give that.
    const int autoAt = autoSize ? int(shown.indexOf(m_Header->AutoSizeIndex())) : -1;
    if (autoAt >= 0 && total > room && total - width[autoAt] <= room) {
        width[autoAt] = room - (total - width[autoAt]);
        total = room;
    }
    int free = room - total;
    // Takes up to Amount for column At (none: -1): from the free room, then from the others in
    // proportion to what each can give above its floor (Floor gives it), never from At itself.
    const auto take = [&](int At, int Amount, const std::function<int(int)>& Floor) {
        const int fromFree = std::clamp(free, 0, Amount);
        free -= fromFree;
        if (At >= 0)
            width[At] += fromFree;
        Amount -= fromFree;
        int available = 0;
        for (int i = 0; i < count; ++i)
            if (i != At)
                available += std::max(0, width[i] - Floor(i));
        Amount = std::min(Amount, available);
        if (Amount <= 0)
            return;
        int taken = 0;
        for (int i = 0; i < count; ++i)
            if (i != At) {
                const int give = int(qint64(std::max(0, width[i] - Floor(i))) * Amount / available);
                width[i] -= give;
                taken += give;
            }
        // What rounding left: a pixel at a time from whoever has most to give.
        for (; taken < Amount; ++taken) {
            int most = -1;
            for (int i = 0; i < count; ++i)
                if (i != At && width[i] > Floor(i) && (most < 0 || width[i] - Floor(i) > width[most] - Floor(most)))
                    most = i;
            if (most < 0)
                break;
            --width[most];
        }
        if (At >= 0)
            width[At] += taken;
    };
    // A column gives the room it has beyond its texts.
    const std::function<int(int)> spare = [&](int I) { return need[I]; };
    const std::vector<int> before = width;
    // Wider than a list that has room for every text (a scroll bar for nothing): the columns first
    // give back what they have beyond their texts. A list without that room scrolls as designed.
    if (free < 0 && std::accumulate(need.begin(), need.end(), 0) <= room) {
        const int over = -free;
        free = 0;
        take(-1, over, spare);
        free = room - std::accumulate(width.begin(), width.end(), 0);
    }
    free = std::max(0, free);
    // The main column names the row: it takes what it needs from the room others spare, and then
    // from the others' texts, each keeping its caption and half its width.
    if (width[mainAt] < need[mainAt]) {
        take(mainAt, need[mainAt] - width[mainAt], spare);
        if (width[mainAt] < need[mainAt])
            take(mainAt, need[mainAt] - width[mainAt],
                 [&](int I) { return std::min(width[I], std::max(least[I], std::min(width[I], need[I]) / 2)); });
    }
    // The other columns that cut their texts share what others spare, the smallest need first.
    std::vector<int> order;
    for (int i = 0; i < count; ++i)
        if (i != mainAt && width[i] < need[i])
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](int A, int B) { return need[A] - width[A] < need[B] - width[B]; });
    for (int i : order)
        take(i, need[i] - width[i], spare);
    if (width == before)
        return;
    columns.BeginUpdate();
    for (int i = 0; i < count; ++i) {
        TVirtualTreeColumn& column = *columns.Items(shown[i]);
        // A main column that once took all the room leaves its designed minimum when it shrinks.
        if (width[i] < column.MinWidth())
            column.SetMinWidth(width[i]);
        if (!autoSize || shown[i] != m_Header->AutoSizeIndex())
            column.SetWidth(width[i]);
    }
    columns.EndUpdate();
    m_Header->AdjustAutoSize();
}

void TBaseVirtualTree::SetFitColumnsOnFirstFill(bool Value) {
    m_FitColumnsPending = Value;
    QueueFitColumns();
}

void TBaseVirtualTree::QueueFitColumns() {
    if (!m_FitColumnsPending || m_FitColumnsQueued || !isVisible())
        return;
    m_FitColumnsQueued = true;
    // After the rows and the window's layout have settled.
    QTimer::singleShot(0, this, [this] {
        m_FitColumnsQueued = false;
        if (!m_FitColumnsPending || !isVisible() || !m_Store->GetFirstVisible())
            return;
        m_FitColumnsPending = false;
        FitColumnsToTexts();
    });
}

} // namespace korvanta
