/*
 * Sets up a button holder and describes its members by the shared lines alone.
 */
#include "holders/UserButtonObj.h"

namespace korvanta {

TUserButtonObj::TUserButtonObj(TUserControl* Owner) : TUserBaseObj(otButton, Owner) {
    CreateAutoFill();
}

void TUserButtonObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendSharedMemberLines(Strings);
}

} // namespace korvanta
