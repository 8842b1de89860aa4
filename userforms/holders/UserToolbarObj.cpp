/*
 * Sets up a tool bar's holder, lists its members and passes a changed image-list switch on to the
 * control.
 */
#include "holders/UserToolbarObj.h"

namespace korvanta {

TUserToolbarObj::TUserToolbarObj(TUserControl* Owner) : TUserBaseObj(otToolBar, Owner) {}

void TUserToolbarObj::SetUsesImageList(const bool& Value) {
    if (FUsesImageList == Value)
        return;
    // The field is set before the write, which is given just the property's name and not the
    // value.
    FUsesImageList = Value;
    WriteToControl("UsesImageList");
    Change();
}

void TUserToolbarObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"refresh", u"|Procedure"}, {u"imagelistname", u"|String"}});
}

} // namespace korvanta
