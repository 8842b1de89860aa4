/*
 * Ties a label's caption to its on-screen control; the label's member list holds only the shared
 * lines.
 */
#include "holders/UserLabelObj.h"

namespace korvanta {

TUserLabelObj::TUserLabelObj(TUserControl* Owner) : TUserBaseObj(otLabel, Owner) {
    CreateAutoFill();
}

void TUserLabelObj::SetCaption(const AnsiString& Value) {
    if (FCaption == Value)
        return;
    FCaption = Value;
    // The call passes only the property name, so FCaption must already hold the new text.
    WriteToControl("Caption");
}

void TUserLabelObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendSharedMemberLines(Strings);
}

} // namespace korvanta
