/*
 * Builds the holder of scroll boxes and lists the vertical and horizontal scroll positions ahead
 * of the shared member lines.
 */
#include "holders/UserScrollBoxExObj.h"

namespace korvanta {

TUserScrollBoxExObj::TUserScrollBoxExObj(TUserControl* Owner) : TUserBaseObj(otScrollBoxEx, Owner) {
    CreateAutoFill();
}

void TUserScrollBoxExObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"vertscrollposition", u"|Integer"}, {u"horzscrollposition", u"|Integer"}});
    AppendSharedMemberLines(Strings);
}

} // namespace korvanta
