#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace korvanta::graphics {
class TFloatPoint;
class TFloatPoints;
class TTmpSerie;
class TTmpSeries;
} // namespace korvanta::graphics

// The two clipboard texts of the chart editor. Every line, the header included, ends with CR LF;
// fields are separated by ";".
// - "Series", then one line per series: its series text (TTmpSerie::WritePropertiesToString),
//   whose first field names the series type.
// - "SeriesPoints", then one line per value: X;Y;label, X and Y with at most ten decimals (trailing
//   zeros stripped) and the decimal separator of the program's format settings.
// A paste reads the header without regard to case. No display needed.
namespace korvanta::userforms {

inline constexpr QStringView ChartSeriesClipboardHeader = u"Series";
inline constexpr QStringView ChartPointsClipboardHeader = u"SeriesPoints";

// A value as the value list shows it: at most ten decimals, trailing zeros and separator stripped.
QString ChartValueText(double Value);

QString ChartSeriesClipboardText(const QList<const graphics::TTmpSerie*>& Series);
QString ChartPointsClipboardText(const QList<const graphics::TFloatPoint*>& Points);

// The lines of a clipboard text: split at LF, a CR before it dropped; the line break after the
// last line makes no empty line of its own.
QList<QStringView> ChartClipboardLines(QStringView Text);

// A "Series" text: one series appended to Series per line whose first field names a known type,
// read from the whole line; other lines (blank ones included) are skipped. Returns the appended
// series in order; HeaderOk false (and nothing appended) when the first line is not the header.
QList<graphics::TTmpSerie*> PasteChartSeriesText(graphics::TTmpSeries& Series, QStringView Text,
                                                 bool& HeaderOk);
// A "SeriesPoints" text: one value appended to Points per line. Returns the appended values;
// HeaderOk false (and nothing appended) when the first line is not the header.
QList<graphics::TFloatPoint*> PasteChartPointsText(graphics::TFloatPoints& Points, QStringView Text,
                                                   bool& HeaderOk);
// One value line into Point: the fields go to X, Y and the label in turn, so a line of more than
// three fields lets its last group win. X and Y read with StrToFloatDefEx (0 when unreadable).
void ReadChartPointLine(graphics::TFloatPoint& Point, QStringView Line);

} // namespace korvanta::userforms
