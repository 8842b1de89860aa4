/*
 * Sets up a tab sheet's holder with its autofill and names the members it adds to the list.
 */
#include "holders/UserTabObj.h"

namespace korvanta {

TUserTabObj::TUserTabObj(TUserControl* Owner) : TUserBaseObj(otTabSheet, Owner) {
    CreateAutoFill();
}

void TUserTabObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"pageindex", u"|Integer"}, {u"refresh", u"|Procedure"}});
}

} // namespace korvanta
