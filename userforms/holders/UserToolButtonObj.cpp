/*
 * Sets up a tool button's holder with its autofill and lists its members.
 */
#include "holders/UserToolButtonObj.h"

namespace korvanta {

TUserToolButtonObj::TUserToolButtonObj(TUserControl* Owner) : TUserBaseObj(otToolButton, Owner) {
    CreateAutoFill();
}

void TUserToolButtonObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"down", u"|Boolean"}});
    // The shared lines go between the button's own, so the order of these calls matters.
    AppendSharedMemberLines(Strings);
    AppendMemberLines(Strings, {{u"dropdownmenu", u"|Class|"}, {u"actionname", u"|String"}});
}

} // namespace korvanta
