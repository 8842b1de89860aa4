/*
 * Builds the group box's holder and adds "refresh" as its one own member line.
 */
#include "holders/UserGroupObj.h"

namespace korvanta {

TUserGroupObj::TUserGroupObj(TUserControl* Owner) : TUserBaseObj(otGroupBox, Owner) {
    CreateAutoFill();
}

void TUserGroupObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"refresh", u"|Procedure"}});
}

} // namespace korvanta
