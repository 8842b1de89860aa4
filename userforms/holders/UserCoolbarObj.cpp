/*
 * Handles the two cool bar cases that touch the control: switching the image list and moving to
 * another control.
 */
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

void TUserCoolbarObj::SetControl(QObject* Control) {
    // Has to come before the base call, which replaces the control whose state is being saved.
    // Without an old control, or with the same one, there is nothing to save.
    if (QObject* old = GetControl(); old && old != Control)
        if (THolderBinding* b = HolderBindings().Find(Kind()))
            b->SaveControlState(*this, *old);
    TUserBaseObj::SetControl(Control);
}

void TUserCoolbarObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendMemberLines(Strings, {{u"refresh", u"|Procedure"}, {u"imagelist", u"|Class"}});
}

} // namespace korvanta
