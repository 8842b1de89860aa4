// The names, headers and templates of event procedures, with the shipped keyword file.

#include "interpreter/EventTemplates.h"
#include "ReportRecorder.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "runtime/Exception.h"

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Uses the script fixture because the names and headers are written with the spellings of the
// loaded keyword file.
class EventProcedures : public TScriptTest {};

TEST_F(EventProcedures, HeadersFollowTheKeywordFile) {
    // The texts are compared exactly, so blanks, commas and capitals inside the parameter lists
    // count as well: "var Min, Max : Double" keeps its capital D while other headers write
    // "double". An event without parameters gets no parentheses. cetNone gives an empty header,
    // without even the component's name.
    const struct {
        TComponentEventType Type;
        const char* Header;
    } rows[] = {
        {cetOnClick, "procedure Button1_OnClick"},
        {cetOnKeyPress, "procedure Button1_OnKeyPress(var Key : string)"},
        {cetOnKeyDown, "procedure Button1_OnKeyDown(Key : integer; ShiftKey : boolean; StrgKey : boolean; "
                       "AltKey : boolean)"},
        {cetOnMouseDown, "procedure Button1_OnMouseDown(X : integer; Y : integer; MouseButton : integer; "
                         "ShiftKey : boolean; StrgKey : boolean; AltKey : boolean)"},
        {cetOnMenuItemClick, "procedure Button1_ONMENUITEMCLICK(Index : integer; Name : string)"},
        {cetOnCanResize, "procedure Button1_OnCanResize(var NewWidth : integer; var NewHeight : integer; var "
                         "CanResize : integer)"},
        {cetOnAllowScroll,
         "procedure Button1_OnAllowScroll(var Min, Max : Double; var AllowScroll : boolean)"},
        {cetOnGetNextAxisLabel, "procedure Button1_OnGetNextAxisLabel(Axis, LabelIndex : integer; "
                                "var LabelValue : double; var Stop : boolean)"},
        {cetOnTimer, "procedure Button1_OnTimer"},
        {cetNone, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Header);
        EXPECT_EQ(GetEventProcedureHeader(QStringLiteral("Button1"), row.Type),
                  QString::fromUtf8(row.Header));
    }
    EXPECT_EQ(GetEventProcedureName(QStringLiteral("Button1"), cetOnClick),
              QStringLiteral("Button1_OnClick"));
    // The same event reads ONMENUITEMCLICK in the header and onmenuitemclick here. Those are the
    // two forms of a keyword that is not kept-case: its value in capitals and its written word in
    // small letters. For OnClick, a kept-case keyword, both forms are equal.
    EXPECT_EQ(GetEventProcedureName(QStringLiteral("Button1"), cetOnMenuItemClick),
              QStringLiteral("Button1_onmenuitemclick"));
}

TEST_F(EventProcedures, TemplatesAreWholePrograms) {
    // With no extra text the template is the header, one indented comment line and endprocedure,
    // joined by CRLF and without a line break at the end.
    EXPECT_EQ(GetEventProcedureTemplate(QStringLiteral("Button1"), cetOnClick, QString()),
              QStringLiteral("procedure Button1_OnClick\r\n  | Ihre Programmzeilen\r\nendprocedure"));
    // This event has a body of its own with three sample rows for the list, and the text passed as
    // the third argument does not appear in it.
    EXPECT_EQ(
        GetEventProcedureTemplate(QStringLiteral("Liste"), cetOnOpenDropDownList, QStringLiteral("ignored")),
        QStringLiteral("procedure Liste_OnOpenDropDownList(Col,Row : integer; var List : string)\r\n"
                       "\r\n"
                       "  List = \r\n"
                       "    \"Zeile eins;1;false;false\" + Cr +\r\n"
                       "    \"Zeile zwei;28;false;false\" + Cr +\r\n"
                       "    \"Zeile drei;41;false;false\"\r\n"
                       "\r\n"
                       "endprocedure"));
    // The extra text is put directly behind the header, so it has to bring its own leading line
    // break; without one, "x = 1" would stand on the header line. The usual comment line still
    // follows it.
    EXPECT_EQ(GetEventProcedureTemplate(QStringLiteral("A"), cetOnExecute, QStringLiteral("\r\n  x = 1")),
              QStringLiteral("procedure A_OnExecute(Index : integer; Name : string)\r\n  x = 1"
                             "\r\n  | Ihre Programmzeilen\r\nendprocedure"));
}

TEST_F(EventProcedures, TypesWithoutAnEventAreReported) {
    // These numbers have no event. The functions react in two ways: the header and the template
    // throw an Exception, whose text starts with a small "function", while GetEventDisplayString
    // returns an empty text and reports the error.
    for (const int type : {19, 20, 21, 55}) {
        SCOPED_TRACE(type);
        const auto eventType = TComponentEventType(type);
        EXPECT_EQ(MessageOf<Exception>([&] { GetEventProcedureHeader(QStringLiteral("B"), eventType); }),
                  QStringLiteral("function GetEventDisplayString... Typ unbekannt!"));
        EXPECT_EQ(
            MessageOf<Exception>([&] { GetEventProcedureTemplate(QStringLiteral("B"), eventType, {}); }),
            QStringLiteral("function GetEventDisplayString... Typ unbekannt!"));
        // Created after the throwing calls and anew for each number, so the expected count of two
        // covers this one call: first the unknown type, then the empty text that results from it.
        TReportRecorder reports;
        EXPECT_TRUE(GetEventDisplayString(eventType).isEmpty());
        // Stops the test here if the count is wrong, since the lines below read entries 0 and 1.
        ASSERT_EQ(reports.Reports().size(), 2u);
        EXPECT_EQ(reports.Reports().at(0).Type, ptError);
        EXPECT_EQ(reports.Reports().at(0).Text,
                  QStringLiteral("Function GetEventDisplayString... Typ unbekannt!"));
        EXPECT_EQ(reports.Reports().at(1).Type, ptError);
        EXPECT_EQ(reports.Reports().at(1).Text,
                  QStringLiteral("Function GetEventDisplayString... Typ ist leer!"));
    }
    TReportRecorder reports;
    // Unlike the header, the name for cetNone is not empty: it keeps the component and the
    // underscore, and the missing event is reported.
    EXPECT_EQ(GetEventProcedureName(QStringLiteral("Button1"), cetNone), QStringLiteral("Button1_"));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Typ ist leer!")));
}

} // namespace
