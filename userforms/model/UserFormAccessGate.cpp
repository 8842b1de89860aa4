#include "model/UserFormAccessGate.h"

namespace korvanta {

TUserFormAccessGate& UserFormAccessGate() {
    static TUserFormAccessGate gate;
    return gate;
}

bool UserFormAccessAllowed(TUserFormAccess Access, QObject* Control, const QString& Target) {
    const TUserFormAccessGate& gate = UserFormAccessGate();
    return !gate || gate(Access, Control, Target);
}

} // namespace korvanta
