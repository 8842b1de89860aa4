#include "holders/UserCoolbarObj.h"

namespace korvanta {

TUserCoolbarObj::TUserCoolbarObj(TUserControl* Owner) : TUserBaseObj(otCoolBar, Owner) {}

void TUserCoolbarObj::SetUsesImageList(const bool& Value) {
    if (FUsesImageList == Value)
        return;
    FUsesImageList = Value;
    WriteToControl("UsesImageList");
    Change();
}

void TUserCoolbarObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"refresh", u"|Procedure"}, {u"imagelist", u"|Class"}});
}

} // namespace korvanta
