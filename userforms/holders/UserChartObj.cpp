/*
 * Creates the chart holder with its chart definition and supplies the member names offered for
 * charts and their series. GetPropertyList is the entry: it sends "Series" to the series list and
 * other classes to the base, and falls back to the chart's own list followed by the control's. The
 * lists are fixed text, a lower-case name with its kind or signature after a bar, so they do not
 * follow changes in the chart classes by themselves.
 */
#include "holders/UserChartObj.h"

#include "charts/ChartHelpUtils.h"

namespace korvanta {

// The definition is built in the initializer list, so it exists before the body runs, and
// TmpChart() never gives null while the holder lives.
TUserChartObj::TUserChartObj(TUserControl* Owner)
    : TUserBaseObj(otChart, Owner), FTmpChart(std::make_unique<graphics::TTmpChart>()) {
    CreateAutoFill();
}

// Defaulted here and not in the header, because the unique_ptr must see the complete TTmpChart to
// delete it, and the header only declares that class ahead.
TUserChartObj::~TUserChartObj() = default;

// Lines are appended to Strings; what the caller already put there stays. The third parameter, the
// completion text, is ignored.
void TUserChartObj::GetPropertyList(QStringList& Strings, const QString& ExtendedClass, const QString&) {
    if (!ExtendedClass.isEmpty()) {
        // The size is remembered because Strings may come in filled, so an empty test could not
        // tell whether this call added something.
        const qsizetype before = Strings.size();
        if (ExtendedClass.compare(QLatin1String("Series"), Qt::CaseInsensitive) == 0)
            GetPropertyListSeries(Strings);
        else
            BaseGetPropertyList(Strings, ExtendedClass);
        // Growth means the class was known. With 5 lines on entry, "series" leaves 76 and returns
        // here; a class the base has no lines for leaves 5, and the full chart list follows.
        if (Strings.size() > before)
            return;
    }
    AppendOwnMemberLines(Strings);
    // The empty class asks the base for the control's own members, whatever class was asked for at
    // first.
    BaseGetPropertyList(Strings, {});
}

// Only the chart's own members; GetPropertyList adds those of the control after them.
void TUserChartObj::AppendOwnMemberLines(QStringList& Strings) const {
    // One text for add and addy, so the two keep the same signature. Square brackets mark what may
    // be left out: YValue is required, label and colour are not.
    const char16_t* const addY =
        u"|Function(YValue : Double [; aLabel : AnsiString; aColor : Integer]) : Integer";
    AppendMemberLines(
        Strings,
        {{u"add", addY},
         {u"addx", u"|Function(XValue : Double [; aLabel : AnsiString; aColor : Integer]) : Integer"},
         {u"addy", addY},
         {u"addxy",
          u"|Function(XValue, YValue : Double [; aLabel : AnsiString; aColor : Integer]) : Integer"},
         {u"addvalues",
          u"|Procedure(YValue : Double; XLabel : AnsiString [,YValue : Double; XLabel : AnsiString, ...])"},
         {u"addseries", u"|Function(SeriesTyp : AnsiString) : Integer"},
         {u"clear", u"|Procedure"},
         {u"series", u"|Class"},
         {u"seriescount", u"|Function"},
         {u"updateautofunction", u"|Procedure"},
         {u"autofunction", u"|String| ()"},
         {u"titletext", u"|String"}});
}

// Static because the list depends on no holder. Some names, such as add, addx, addy, addxy and
// clear, also stand in the chart's list with other text, so a change to one list does not reach
// the other.
void TUserChartObj::GetPropertyListSeries(QStringList& Strings) {
    AppendMemberLines(Strings, {{u"title", u"|String"},
                                {u"valueformat", u"|String"},
                                {u"percentformat", u"|String"},
                                {u"legendstring", u"|String"},
                                {u"xvaluetotext", u"|String"},
                                {u"yvaluetotext", u"|String"},
                                {u"xlabel", u"|String"},
                                {u"valuemarktext", u"|String"},
                                {u"count", u"|Integer"},
                                {u"color", u"|Integer"},
                                {u"add", u"|Integer"},
                                {u"addx", u"|Integer"},
                                {u"addy", u"|Integer"},
                                {u"addxy", u"|Integer"},
                                {u"horizaxis", u"|Integer"},
                                {u"vertaxis", u"|Integer"},
                                {u"maxxvalue", u"|Double"},
                                {u"maxyvalue", u"|Double"},
                                {u"maxzvalue", u"|Double"},
                                {u"minxvalue", u"|Double"},
                                {u"minyvalue", u"|Double"},
                                {u"minzvalue", u"|Double"},
                                {u"startz", u"|Integer"},
                                {u"middlez", u"|Integer"},
                                {u"endz", u"|Integer"},
                                {u"countlegenditems", u"|Integer"},
                                {u"legendtovalueindex", u"|Integer"},
                                {u"legenditemcolor", u"|Integer"},
                                {u"visiblecount", u"|Integer"},
                                {u"zorder", u"|Integer"},
                                {u"maxmarkwidth", u"|Integer"},
                                {u"calcxpos", u"|Integer"},
                                {u"calcxposvalue", u"|Integer"},
                                {u"calcxsizevalue", u"|Integer"},
                                {u"calcypos", u"|Integer"},
                                {u"calcyposvalue", u"|Integer"},
                                {u"calcysizevalue", u"|Integer"},
                                {u"calcposvalue", u"|Integer"},
                                {u"xscreentovalue", u"|Double"},
                                {u"yscreentovalue", u"|Double"},
                                {u"valuecolor", u"|Integer"},
                                {u"clicked", u"|Integer"},
                                {u"firstvalueindex", u"|Integer"},
                                {u"lastvalueindex", u"|Integer"},
                                {u"getoriginvalue", u"|Double"},
                                {u"getmarkvalue", u"|Double"},
                                {u"pointorigin", u"|Double"},
                                {u"showinlegend", u"|Boolean"},
                                {u"calcvisiblepoints", u"|Boolean"},
                                {u"drawbetweenpoints", u"|Boolean"},
                                {u"allowsinglepoint", u"|Boolean"},
                                {u"haszvalues", u"|Boolean"},
                                {u"hasparent", u"|Boolean"},
                                {u"isnull", u"|Boolean"},
                                {u"drawvaluesforward", u"|Boolean"},
                                {u"drawseriesforward", u"|Boolean"},
                                {u"active", u"|Boolean"},
                                {u"clear", u"|Boolean"},
                                {u"delete", u"|Boolean"},
                                {u"associatedtoaxis", u"|Boolean"},
                                {u"calcrandombounds", u"|Boolean"},
                                {u"gallerychanged3d", u"|Boolean"},
                                {u"swapvalueindex", u"|Boolean"},
                                {u"calczorder", u"|Boolean"},
                                {u"drawlegend", u"|Boolean"},
                                {u"drawlegendshape", u"|Boolean"},
                                {u"repaint", u"|Boolean"},
                                {u"xvalues", u"|Class"},
                                {u"yvalues", u"|Class"},
                                {u"marks", u"|Class"},
                                {u"seriestyp", u"|String"}});
}

} // namespace korvanta
