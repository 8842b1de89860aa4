/*
 * Sets up the date picker holder and lists date ahead of the shared members.
 */
#include "holders/UserDateObj.h"

namespace korvanta {

TUserDateObj::TUserDateObj(TUserControl* Owner) : TUserBaseObj(otDateTimePicker, Owner) {
    CreateAutoFill();
}

void TUserDateObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"date", u"|String"}});
    AppendSharedMemberLines(Strings);
}

} // namespace korvanta
