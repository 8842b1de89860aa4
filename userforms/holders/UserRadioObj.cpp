/*
 * Builds the holder of radio groups and lists itemcaption, a function by index, ahead of the
 * shared member lines.
 */
#include "holders/UserRadioObj.h"

namespace korvanta {

TUserRadioObj::TUserRadioObj(TUserControl* Owner) : TUserBaseObj(otRadioGroup, Owner) {
    CreateAutoFill();
}

void TUserRadioObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"itemcaption", u"|Function(Index : Integer) : AnsiString"}});
    AppendSharedMemberLines(Strings);
}

} // namespace korvanta
