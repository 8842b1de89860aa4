/*
 * Passes the image list switch on to the page control and lists three members, without adding the
 * shared lines.
 */
#include "holders/UserPageObj.h"

namespace korvanta {

TUserPageObj::TUserPageObj(TUserControl* Owner) : TUserBaseObj(otPageControl, Owner) {}

void TUserPageObj::SetUsesImageList(const bool& Value) {
    if (FUsesImageList == Value)
        return;
    FUsesImageList = Value;
    WriteToControl("UsesImageList");
    // Comes last, so the new value is stored and written before the change is reported.
    Change();
}

void TUserPageObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(
        Strings,
        {{u"activepageindex", u"|Integer"}, {u"refresh", u"|Procedure"}, {u"imagelistname", u"|String"}});
}

} // namespace korvanta
