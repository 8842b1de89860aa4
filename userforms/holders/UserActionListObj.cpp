/*
 * Answers which member names follow an action list in a typed path. GetPropertyList picks one of
 * three fixed sets by ExtendedClass: the list itself when it is empty, one action for "Action",
 * the collection for "Actions". Any other class adds nothing, since there is no fallback to the
 * control's members.
 */
#include "holders/UserActionListObj.h"

namespace korvanta {

TUserActionListObj::TUserActionListObj(TUserControl* Owner) : TUserBaseObj(otActionList, Owner) {}

// Never the control's members: the list's own, by the member path written so far.
void TUserActionListObj::GetPropertyList(QStringList& Strings, const QString& ExtendedClass, const QString&) {
    if (ExtendedClass.isEmpty()) {
        // The key action opens the "Action" set below and actions the "Actions" set, so a renamed
        // key needs its branch renamed too.
        AppendMemberLines(Strings, {{u"action", u"()|Class"},
                                    {u"actions", u"|Procedure"},
                                    {u"add", u"|Integer"},
                                    {u"clear", u"|Procedure"},
                                    {u"delete", u"|Procedure"},
                                    {u"imagelistname", u"|String"}});
    } else if (ExtendedClass.compare(u"Action", Qt::CaseInsensitive) == 0) {
        AppendMemberLines(Strings, {{u"name", u"|String"},
                                    {u"caption", u"|String"},
                                    {u"checked", u"|Boolean"},
                                    {u"enabled", u"|Boolean"},
                                    {u"visible", u"|Boolean"},
                                    {u"hint", u"|String"},
                                    {u"imageindex", u"|Integer"},
                                    {u"shortcut", u"|String"},
                                    {u"index", u"|Integer"}});
    } else if (ExtendedClass.compare(u"Actions", Qt::CaseInsensitive) == 0) {
        // Unlike the list's own set, the collection also offers count.
        AppendMemberLines(Strings, {{u"add", u"|Integer"},
                                    {u"clear", u"|Procedure"},
                                    {u"delete", u"|Procedure"},
                                    {u"count", u"|Integer"}});
    }
}

} // namespace korvanta
