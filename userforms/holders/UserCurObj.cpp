/*
 * Sets up the currency edit holder, whose member list is made of the shared members alone.
 */
#include "holders/UserCurObj.h"

namespace korvanta {

TUserCurObj::TUserCurObj(TUserControl* Owner) : TUserBaseObj(otCurrency, Owner) {
    CreateAutoFill();
}

void TUserCurObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendSharedMemberLines(Strings);
}

} // namespace korvanta
