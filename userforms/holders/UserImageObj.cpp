/*
 * Builds the image's holder, passes changes of AutoSize to the control and lists the file members
 * before the shared ones.
 */
#include "holders/UserImageObj.h"

namespace korvanta {

TUserImageObj::TUserImageObj(TUserControl* Owner) : TUserBaseObj(otImage, Owner) {
    CreateAutoFill();
}

void TUserImageObj::SetAutoSize(const bool& Value) {
    if (FAutoSize == Value)
        return;
    // Stored first, because WriteToControl receives only the property's name and not the value.
    FAutoSize = Value;
    WriteToControl("AutoSize");
    Change();
}

void TUserImageObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"loadfromfile", u"|Procedure"}, {u"savetofile", u"|Procedure"}});
    AppendSharedMemberLines(Strings);
}

} // namespace korvanta
