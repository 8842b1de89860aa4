/*
 * Keeps the two-way check value and the State of a check box in step, and lists the members of its
 * kind.
 */
#include "holders/UserCheckBoxObj.h"

namespace korvanta {

TUserCheckBoxObj::TUserCheckBoxObj(TUserControl* Owner) : TUserBaseObj(otCheckBox, Owner) {
    CreateAutoFill();
}

void TUserCheckBoxObj::SetChecked(const bool& Value) {
    SetState(Value ? vcl::TCheckBoxState::cbChecked : vcl::TCheckBoxState::cbUnchecked);
    // Runs even when the value stays the same.
    Change();
}

void TUserCheckBoxObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendSharedMemberLines(Strings);
    AppendMemberLines(Strings, {{u"actionname", u"|String"}});
}

} // namespace korvanta
