// Reads arbitrary text as a series line of the chart editor's clipboard: reading must never crash,
// hang or allocate by a count it was given, and the series must write back a whole line again
// (109 fields and two per point) whatever it read.
#include "charts/ChartHelpUtils.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta::graphics;
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    TTmpSeries series;
    // As the editor pastes: the kind from field 1; lines it would skip are read into a line series.
    TSerieTyp kind = TTmpSeries::GetSeriesTypOverString(line.section(u';', 0, 0));
    if (kind == TSerieTyp::stNoneSerie)
        kind = TSerieTyp::stLineSeries;
    TTmpSerie* serie = series.Add(kind);
    serie->ReadPropertiesFromString(line);
    const QString written = serie->WritePropertiesToString();
    if (written.count(u';') != 109 + 2 * serie->FloatPoints()->Count())
        __builtin_trap();

    TTmpSerie* back = series.Add(serie->SerieTyp());
    back->ReadPropertiesFromString(written);
    if (back->FloatPoints()->Count() != serie->FloatPoints()->Count())
        __builtin_trap();
    return 0;
}
