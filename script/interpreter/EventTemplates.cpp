/*
 * Produces the source text of an event procedure for a control: its name, its header with
 * parameters, and a complete skeleton. A table indexed by event type supplies a keyword and a
 * parameter pattern, and the pattern's placeholders are filled with the current spellings of the
 * script's words. GetEventProcedureTemplate puts the pieces together from GetEventProcedureHeader,
 * the caller's body and GetEventProcedureEnd. An event type without a row is only reported when a
 * display text is asked for, but throws when a header is.
 */
#include "interpreter/EventTemplates.h"

#include "interpreter/InterCommands.h"
#include "interpreter/Keywords.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"

#include <QStringList>

#include <optional>

namespace korvanta {

namespace {

// One event's keyword and the parameter list behind the procedure name. An empty pattern means no
// parameters, and then no brackets are written either.
struct TEventTemplateRow {
    TKeyword Keyword;
    // I, S, B and D stand for the spellings of integer, string, boolean and double, M for the
    // mouse-button keyword's value, H for the shift parameters; nothing else is replaced.
    const char16_t* Parameters;
};

// By event type from cetOnClick; the window events (19 to 21) have none.
const std::optional<TEventTemplateRow> eventTemplateRows[] = {
    TEventTemplateRow{TKeyword::kw_onclick, u""},
    TEventTemplateRow{TKeyword::kw_ondblclick, u""},
    TEventTemplateRow{TKeyword::kw_onchange, u""},
    TEventTemplateRow{TKeyword::kw_onkeydown, u"(Key : {I}; {H})"},
    TEventTemplateRow{TKeyword::kw_onkeypress, u"(var Key : {S})"},
    TEventTemplateRow{TKeyword::kw_onkeyup, u"(Key : {I}; {H})"},
    TEventTemplateRow{TKeyword::kw_onmousedown, u"(X : {I}; Y : {I}; {M} : {I}; {H})"},
    TEventTemplateRow{TKeyword::kw_onmousemove, u"(X : {I}; Y : {I}; {H})"},
    TEventTemplateRow{TKeyword::kw_onmouseup, u"(X : {I}; Y : {I}; {M} : {I}; {H})"},
    TEventTemplateRow{TKeyword::kw_onenter, u""},
    TEventTemplateRow{TKeyword::kw_onexit, u""},
    TEventTemplateRow{TKeyword::kw_oncloseup, u""},
    TEventTemplateRow{TKeyword::kw_onresize, u""},
    TEventTemplateRow{TKeyword::kw_onactivate, u""},
    TEventTemplateRow{TKeyword::kw_ondeactivate, u""},
    TEventTemplateRow{TKeyword::kw_oncanresize,
                      u"(var NewWidth : {I}; var NewHeight : {I}; var CanResize : {I})"},
    TEventTemplateRow{TKeyword::kw_onpaint, u"(DC : {I})"},
    TEventTemplateRow{TKeyword::kw_onrefresh, u""},
    std::nullopt,
    std::nullopt,
    std::nullopt,
    TEventTemplateRow{TKeyword::kw_onafterdraw, u""},
    TEventTemplateRow{TKeyword::kw_onallowscroll, u"(var Min, Max : Double; var AllowScroll : {B})"},
    TEventTemplateRow{TKeyword::kw_onbeforedrawaxes, u""},
    TEventTemplateRow{TKeyword::kw_onbeforedrawseries, u""},
    TEventTemplateRow{TKeyword::kw_onclickaxis, u"(Axis : {I}; {M} : {I}; {H}; X : {I}; Y : {I})"},
    TEventTemplateRow{TKeyword::kw_onclickbackground, u"({M} : {I}; {H}; X : {I}; Y : {I})"},
    TEventTemplateRow{TKeyword::kw_onclicklegend, u"({M} : {I}; {H}; X : {I}; Y : {I})"},
    TEventTemplateRow{TKeyword::kw_onclickseries,
                      u"(Series, ValueIndex : {I}; {M} : {I}; {H}; X : {I}; Y : {I})"},
    TEventTemplateRow{TKeyword::kw_ongetaxislabel, u"(Axis, Series, ValueIndex : {I}; var LabelText : {S})"},
    TEventTemplateRow{TKeyword::kw_ongetlegendtext, u"(Index : {I}; var LegendText : {S})"},
    TEventTemplateRow{TKeyword::kw_ongetnextaxislabel,
                      u"(Axis, LabelIndex : {I}; var LabelValue : {D}; var Stop : {B})"},
    TEventTemplateRow{TKeyword::kw_onmousewheel, u"({H}; WheelDelta : {I}; var Handled : {B})"},
    TEventTemplateRow{TKeyword::kw_onchecked, u"(Row : {I})"},
    TEventTemplateRow{TKeyword::kw_onfocused, u"(Row : {I})"},
    TEventTemplateRow{TKeyword::kw_onediting, u"(Col,Row : {I}; var Allowed : {B})"},
    TEventTemplateRow{TKeyword::kw_ongethint, u"(Col,Row : {I}; var HintText : {S})"},
    TEventTemplateRow{TKeyword::kw_ongetimageindex, u"(Col,Row : {I}; var ImageIndex : {I})"},
    TEventTemplateRow{TKeyword::kw_ongettext, u"(Col,Row : {I}; var CellText : {S})"},
    TEventTemplateRow{TKeyword::kw_onnewtext, u"(Col,Row : {I}; var NewText : {S}; var CanChange : {B})"},
    TEventTemplateRow{TKeyword::kw_onbeforenewrow, u"(NewRow : {I}; var Allowed : {B})"},
    TEventTemplateRow{TKeyword::kw_onnewrow, u"(NewRow : {I})"},
    TEventTemplateRow{TKeyword::kw_onbeforenewcol, u"(NewCol : {I}; var Allowed : {B})"},
    TEventTemplateRow{TKeyword::kw_onnewcol, u"(NewCol : {I})"},
    TEventTemplateRow{TKeyword::kw_onbeforedeleterow, u"(Row : {I}; var Allowed : {B})"},
    TEventTemplateRow{TKeyword::kw_ondeleterow, u"(Row : {I})"},
    TEventTemplateRow{TKeyword::kw_onbeforedeletecol, u"(Col : {I}; var Allowed : {B})"},
    TEventTemplateRow{TKeyword::kw_ondeletecol, u"(Col : {I})"},
    TEventTemplateRow{TKeyword::kw_onopendropdownlist, u"(Col,Row : {I}; var List : {S})"},
    TEventTemplateRow{TKeyword::kw_onpopup, u""},
    TEventTemplateRow{TKeyword::kw_onmenuitemclick, u"(Index : {I}; Name : {S})"},
    TEventTemplateRow{TKeyword::kw_onexecute, u"(Index : {I}; Name : {S})"},
    TEventTemplateRow{TKeyword::kw_onupdateactions, u""},
    TEventTemplateRow{TKeyword::kw_ontimer, u""},
};
// The row of an event is its type minus cetOnClick, so the order of the table must follow the
// enum. With cetOnClick at 1, type 4 reads index 3, the kw_onkeydown row. The assertion catches a
// missing or surplus row, but not two rows that have changed places.
static_assert(std::size(eventTemplateRows) == cetOnTimer);

// Gives null both for a type outside the table and for one of the empty rows, so callers treat the
// window events like unknown types. The range is checked first because the index would otherwise
// leave the array.
const TEventTemplateRow* eventTemplateRow(TComponentEventType EventType) {
    if (EventType < cetOnClick || EventType > cetOnTimer)
        return nullptr;
    const std::optional<TEventTemplateRow>& row = eventTemplateRows[EventType - cetOnClick];
    return row ? &*row : nullptr;
}

QString eventTemplateSpelling(TKeyword Keyword) {
    return GetUserCommand(KeywordName(Keyword));
}

QString eventTemplateParameters(const TEventTemplateRow& Row) {
    // The braces keep letters in parameter names untouched: in "(Series, ValueIndex : {I}; ...)"
    // only {I} changes. {H} grows into three parameters, the others into one word each.
    QString text = QString::fromUtf16(Row.Parameters);
    text.replace(QStringLiteral("{I}"), eventTemplateSpelling(TKeyword::kw_integer));
    text.replace(QStringLiteral("{S}"), eventTemplateSpelling(TKeyword::kw_string));
    text.replace(QStringLiteral("{B}"), eventTemplateSpelling(TKeyword::kw_boolean));
    text.replace(QStringLiteral("{D}"), eventTemplateSpelling(TKeyword::kw_double));
    text.replace(QStringLiteral("{M}"), KeywordValue(TKeyword::kw_mousebutton));
    text.replace(QStringLiteral("{H}"), GetShiftParameterList());
    return text;
}

} // namespace

QString GetEventDisplayString(TComponentEventType EventType) {
    QString text;
    // The cases differ in what is reported: cetNone gives only the message about the empty text,
    // while a type without a row gives the one about the unknown type and then that one too. The
    // result is empty in both cases.
    if (const TEventTemplateRow* row = eventTemplateRow(EventType))
        text = eventTemplateSpelling(row->Keyword);
    else if (EventType != cetNone)
        Report(ptError, QStringLiteral("Function GetEventDisplayString... Typ unbekannt!"));
    if (text.isEmpty())
        Report(ptError, QStringLiteral("Function GetEventDisplayString... Typ ist leer!"));
    return text;
}

QString GetEventProcedureName(const QString& ControlName, TComponentEventType EventType) {
    // With no display text the name still ends in the underscore, for example "Button1_".
    return ControlName + u'_' + GetEventDisplayString(EventType);
}

QString GetEventProcedureHeader(const QString& ControlName, TComponentEventType EventType) {
    // No event is a normal case here and gives an empty header, unlike a type without a row, which
    // throws.
    if (EventType == cetNone)
        return {};
    const TEventTemplateRow* row = eventTemplateRow(EventType);
    if (!row)
        throw Exception(QStringLiteral("function GetEventDisplayString... Typ unbekannt!"));
    // For a control Button1 and a click this gives the procedure word, a blank and Button1_
    // followed by the keyword's value. No line break follows, so whatever is appended has to bring
    // its own.
    return eventTemplateSpelling(TKeyword::kw_procedure) + u' ' + ControlName + u'_' +
           KeywordValue(row->Keyword) + eventTemplateParameters(*row);
}

// Three boolean parameters, joined by semicolons but without brackets or a semicolon at either
// end, because the text is put in place of {H} at the start, in the middle or at the end of a
// pattern that has its own separators.
QString GetShiftParameterList() {
    const QString boolean = eventTemplateSpelling(TKeyword::kw_boolean);
    return eventTemplateSpelling(TKeyword::kw_shiftkey) + QStringLiteral(" : ") + boolean +
           QStringLiteral("; ") + eventTemplateSpelling(TKeyword::kw_strgkey) + QStringLiteral(" : ") +
           boolean + QStringLiteral("; ") + eventTemplateSpelling(TKeyword::kw_altkey) +
           QStringLiteral(" : ") + boolean;
}

QString GetEventProcedureEnd() {
    // Begins with a line break because the header, and a body that follows it, may end without
    // one. Nothing comes after the closing word.
    return QStringLiteral("\r\n  ") + KeywordValue(TKeyword::kw_ihreprogrammzeilen) + QStringLiteral("\r\n") +
           eventTemplateSpelling(TKeyword::kw_endprocedure);
}

QString GetEventProcedureTemplate(const QString& ControlName, TComponentEventType EventType,
                                  const QString& Body) {
    const QString header = GetEventProcedureHeader(ControlName, EventType);
    // The drop-down event is the exception: it gets a fixed sample and Body is ignored. For
    // cetNone the header is empty, but the body and the end are still returned.
    if (EventType != cetOnOpenDropDownList)
        return header + Body + GetEventProcedureEnd();
    // The sample assigns to List, the var parameter this event's header declares, and builds it
    // from lines joined by Cr. The empty strings become blank lines when the list is joined with
    // CR LF.
    return QStringList{header,
                       QString(),
                       QStringLiteral("  List = "),
                       QStringLiteral("    \"Zeile eins;1;false;false\" + Cr +"),
                       QStringLiteral("    \"Zeile zwei;28;false;false\" + Cr +"),
                       QStringLiteral("    \"Zeile drei;41;false;false\""),
                       QString(),
                       eventTemplateSpelling(TKeyword::kw_endprocedure)}
        .join(QStringLiteral("\r\n"));
}

} // namespace korvanta
