/*
 * Supplies the member names that can follow a popup menu in an expression. GetPropertyList picks
 * one of three fixed lists by the path typed so far: the menu itself, a single menu item, or the
 * collection of items. The lists are built from constants and do not look at the items a menu
 * really has. Each entry pairs a lower-case name with a text that tells its kind or type.
 */
#include "holders/UserPopupMenuObj.h"

namespace korvanta {

// Sets nothing beyond the type and the owner; the starting values stand in the class declaration.
TUserPopupMenuObj::TUserPopupMenuObj(TUserControl* Owner) : TUserBaseObj(otPopupMenu, Owner) {}

// Never the control's members: the menu's own, by the member path written so far.
void TUserPopupMenuObj::GetPropertyList(QStringList& Strings, const QString& ExtendedClass, const QString&) {
    // No path yet, so the menu's own members are offered. The entry menuitem is marked as a class,
    // and its name is the path that leads to the next branch.
    if (ExtendedClass.isEmpty()) {
        // A few names, such as clear, delete and autohotkeys, also occur in the item list below.
        // The lists are separate, so a change to one has to be repeated in the other where both
        // should have it.
        AppendMemberLines(Strings, {{u"menuitem", u"()|Class"},
                                    {u"menuitems", u"|Procedure"},
                                    {u"clear", u"|Procedure"},
                                    {u"delete", u"|Procedure"},
                                    {u"imagelistname", u"|String"},
                                    {u"ownerdraw", u"|Boolean"},
                                    {u"windowhandle", u"|Integer"},
                                    {u"autohotkeys", u"|String"},
                                    {u"autolinereduction", u"|String"},
                                    {u"trackbutton", u"|String"},
                                    {u"menuanimation", u"|String"},
                                    {u"autopopup", u"|Boolean"},
                                    {u"alignment", u"|String"},
                                    {u"popup", u"|Procedure"}});
    } else if (ExtendedClass.compare(u"MenuItem", Qt::CaseInsensitive) == 0) {
        // The path is compared as a whole and without regard to case: "menuitem" gets here, while
        // "MenuItem.Caption" matches no branch and adds nothing. An item offers menuitem and
        // menuitems again, as items can hold further items.
        AppendMemberLines(Strings, {{u"name", u"|String"},        {u"caption", u"|String"},
                                    {u"hint", u"|String"},        {u"imageindex", u"|Integer"},
                                    {u"groupindex", u"|Integer"}, {u"menuindex", u"|Integer"},
                                    {u"autohotkeys", u"|String"}, {u"autolinereduction", u"|String"},
                                    {u"bitmap", u"|Class"},       {u"break", u"|String"},
                                    {u"checked", u"|Boolean"},    {u"default", u"|Boolean"},
                                    {u"enabled", u"|Boolean"},    {u"radioitem", u"|Boolean"},
                                    {u"visible", u"|Boolean"},    {u"shortcut", u"|String"},
                                    {u"action", u"|Class"},       {u"actionname", u"|String"},
                                    {u"delete", u"|Procedure"},   {u"clear", u"|Procedure"},
                                    {u"add", u"|Integer"},        {u"remove", u"|Procedure"},
                                    {u"images", u"|Class"},       {u"menuitem", u"()|Class"},
                                    {u"menuitems", u"|Procedure"}});
    } else if (ExtendedClass.compare(u"MenuItems", Qt::CaseInsensitive) == 0) {
        // Reached by the plural name only; the whole-string comparison keeps it apart from
        // MenuItem.
        AppendMemberLines(Strings, {{u"add", u"|Integer"},
                                    {u"clear", u"|Procedure"},
                                    {u"delete", u"|Procedure"},
                                    {u"count", u"|Integer"}});
    }
}

} // namespace korvanta
