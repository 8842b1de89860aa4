/*
 * Builds the holder of paint boxes and lists loadfromfile and savetofile ahead of the shared
 * member lines.
 */
#include "holders/UserPaintBoxObj.h"

namespace korvanta {

TUserPaintBoxObj::TUserPaintBoxObj(TUserControl* Owner) : TUserBaseObj(otPaintBox, Owner) {
    CreateAutoFill();
}

void TUserPaintBoxObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"loadfromfile", u"|Procedure"}, {u"savetofile", u"|Procedure"}});
    AppendSharedMemberLines(Strings);
}

} // namespace korvanta
