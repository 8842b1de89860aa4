/*
 * Builds the status bar's holder and adds its own refresh line to the member list.
 */
#include "holders/UserStatusObj.h"

namespace korvanta {

TUserStatusObj::TUserStatusObj(TUserControl* Owner) : TUserBaseObj(otStatusBar, Owner) {
    CreateAutoFill();
}

void TUserStatusObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"refresh", u"|Procedure"}});
}

} // namespace korvanta
