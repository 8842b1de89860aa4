/*
 * Builds the holder of spin edits; their member list has only the shared lines.
 */
#include "holders/UserSpinObj.h"

namespace korvanta {

TUserSpinObj::TUserSpinObj(TUserControl* Owner) : TUserBaseObj(otRXSpin, Owner) {
    CreateAutoFill();
}

void TUserSpinObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendSharedMemberLines(Strings);
}

} // namespace korvanta
