/*
 * Builds the gauge's holder and contributes only the shared lines to its member list.
 */
#include "holders/UserGaugeObj.h"

namespace korvanta {

TUserGaugeObj::TUserGaugeObj(TUserControl* Owner) : TUserBaseObj(otGauge, Owner) {
    CreateAutoFill();
}

void TUserGaugeObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendSharedMemberLines(Strings);
}

} // namespace korvanta
