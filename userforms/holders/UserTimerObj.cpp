#include "holders/UserTimerObj.h"

namespace korvanta {

TUserTimerObj::TUserTimerObj(TUserControl* Owner) : TUserBaseObj(otTimer, Owner) {}

// The timer's two members, and nothing below a member path.
void TUserTimerObj::GetPropertyList(QStringList& Strings, const QString& ExtendedClass, const QString&) {
    if (ExtendedClass.isEmpty())
        AppendMemberLines(Strings, {{u"interval", u"|Integer"}, {u"enabled", u"|Boolean"}});
}

} // namespace korvanta
