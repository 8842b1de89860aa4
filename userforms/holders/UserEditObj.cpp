/*
 * Stores an edit's text and hands it on to the control at once, with no call to Change().
 */
#include "holders/UserEditObj.h"

namespace korvanta {

TUserEditObj::TUserEditObj(TUserControl* Owner) : TUserBaseObj(otEdit, Owner) {
    CreateAutoFill();
}

void TUserEditObj::SetText(const AnsiString& Value) {
    // An equal text is not written to the control again.
    if (FText == Value)
        return;
    FText = Value;
    WriteToControl("Text");
}

void TUserEditObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendSharedMemberLines(Strings);
}

} // namespace korvanta
