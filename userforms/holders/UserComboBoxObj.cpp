/*
 * Sets up the combo box holder and lists the members of its kind, each as a lower-case keyword
 * with its type text.
 */
#include "holders/UserComboBoxObj.h"

namespace korvanta {

TUserComboBoxObj::TUserComboBoxObj(TUserControl* Owner) : TUserBaseObj(otCombobox, Owner) {
    CreateAutoFill();
}

void TUserComboBoxObj::AppendOwnMemberLines(QStringList& Strings) const {
    // The combo box's own members come first, then the shared ones, then sort, so the order of
    // these three calls is the order of the list. The text after the bar tells whether a member is
    // a function, a procedure or a plain value.
    AppendMemberLines(
        Strings,
        {{u"indextext", u"|Function(Index : Integer) : AnsiString"},
         {u"indexobjecttext", u"|Function(Index : Integer) : AnsiString"},
         {u"selecttext", u"|Function : AnsiString"},
         {u"selectobjecttext", u"|Function : AnsiString"},
         {u"itemindex", u"|Integer"},
         {u"finditem", u"|Function(aItem : AnsiString) : Integer"},
         {u"findobject", u"|Function(aItem : AnsiString) : Integer"},
         {u"itemcount", u"|Integer"},
         {u"add", u"|Function(aItem : AnsiString)"},
         {u"addobject", u"|Function(aItem : AnsiString; aObject : AnsiString)"},
         {u"insert", u"|Procedure(aItem : AnsiString)"},
         {u"insertobject", u"|Procedure(aIndex : Integer; aItem, aObject : AnsiString)"},
         {u"clear", u"|Procedure"},
         {u"deleteitem", u"|Procedure(Index : Integer)"},
         {u"fillmonthrange", u"|Procedure(RunDate : AnsiString; MonthCount : Integer; ShortNames : Boolean)"},
         {u"loadfromfile", u"|Procedure(aFileName : AnsiString)"},
         {u"savetofile", u"|Procedure(aFileName : AnsiString)"}});
    AppendSharedMemberLines(Strings);
    AppendMemberLines(Strings, {{u"sort", u"|Procedure"}});
}

} // namespace korvanta
