/*
 * Converts chart series and their values to clipboard text and back. Both directions share a
 * layout of one header line followed by one line per object. The paste functions split the text
 * with ChartClipboardLines, check the header before they touch the collection, and then append an
 * object per usable line. The appended objects stay in the collection; the returned list only
 * points to them, so that the caller can add rows for them.
 */
#include "designer/ChartEditorClipboard.h"

#include "charts/ChartHelpUtils.h"
#include "text/BaseUtils.h"
#include "text/FormatUtils.h"

namespace korvanta::userforms {

using graphics::TFloatPoint;
using graphics::TTmpSerie;

QString ChartValueText(double Value) {
    return FloatToStrDecimals(10, 10, true, Value);
}

QString ChartSeriesClipboardText(const QList<const TTmpSerie*>& Series) {
    QString text = ChartSeriesClipboardHeader.toString() + QStringLiteral("\r\n");
    for (const TTmpSerie* serie : Series)
        text += serie->WritePropertiesToString() + QStringLiteral("\r\n");
    return text;
}

QString ChartPointsClipboardText(const QList<const TFloatPoint*>& Points) {
    QString text = ChartPointsClipboardHeader.toString() + QStringLiteral("\r\n");
    for (const TFloatPoint* point : Points)
        text += ChartValueText(point->X()) + u';' + ChartValueText(point->Y()) + u';' + point->XLabel() +
                QStringLiteral("\r\n");
    return text;
}

// The returned views point into Text and hold no copy, so the text must outlive them.
QList<QStringView> ChartClipboardLines(QStringView Text) {
    QList<QStringView> lines;
    qsizetype start = 0;
    // For "a", CR LF, "b", CR LF the text has 6 characters: the first line ends at 2, the second
    // starts at 3 and ends at 5, and start = 6 stops the loop. An empty line in between is kept as
    // an empty view.
    while (start < Text.size()) {
        qsizetype end = Text.indexOf(u'\n', start);
        if (end < 0)
            end = Text.size();
        QStringView line = Text.mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines << line;
        start = end + 1;
    }
    return lines;
}

QList<TTmpSerie*> PasteChartSeriesText(graphics::TTmpSeries& Series, QStringView Text, bool& HeaderOk) {
    QList<TTmpSerie*> added;
    const QList<QStringView> lines = ChartClipboardLines(Text);
    HeaderOk = !lines.isEmpty() && lines.first().compare(ChartSeriesClipboardHeader, Qt::CaseInsensitive) == 0;
    if (!HeaderOk)
        return added;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        // Without a ";" indexOf gives -1, and left then returns the whole line, so a line holding
        // just a type name still works.
        const QStringView typeName = line.left(line.indexOf(u';'));
        const graphics::TSerieTyp typ = graphics::TTmpSeries::GetSeriesTypOverString(typeName.toString());
        if (typ == graphics::TSerieTyp::stNoneSerie)
            continue;
        TTmpSerie* serie = Series.Add(typ);
        serie->ReadPropertiesFromString(line.toString());
        added << serie;
    }
    return added;
}

void ReadChartPointLine(TFloatPoint& Point, QStringView Line) {
    int field = 0;
    for (QStringView part : Line.tokenize(u';')) {
        // The remainder picks the target: "1;2;A;3" sets X to 1, Y to 2, the label to A and then X
        // to 3. Fields missing at the end leave the point's values as they were.
        switch (field % 3) {
        case 0:
            Point.SetX(StrToFloatDefEx(part.toString(), 0));
            break;
        case 1:
            Point.SetY(StrToFloatDefEx(part.toString(), 0));
            break;
        default:
            Point.SetXLabel(part.toString());
            break;
        }
        ++field;
    }
}

QList<TFloatPoint*> PasteChartPointsText(graphics::TFloatPoints& Points, QStringView Text, bool& HeaderOk) {
    QList<TFloatPoint*> added;
    const QList<QStringView> lines = ChartClipboardLines(Text);
    HeaderOk = !lines.isEmpty() && lines.first().compare(ChartPointsClipboardHeader, Qt::CaseInsensitive) == 0;
    if (!HeaderOk)
        return added;
    // Not negative: a matching header means there is at least one line.
    added.reserve(lines.size() - 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        TFloatPoint* point = Points.Add();
        ReadChartPointLine(*point, lines[i]);
        added << point;
    }
    return added;
}

} // namespace korvanta::userforms
