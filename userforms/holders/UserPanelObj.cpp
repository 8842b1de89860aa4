#include "holders/UserPanelObj.h"

namespace korvanta {

TUserPanelObj::TUserPanelObj(TUserControl* Owner) : TUserBaseObj(otPanel, Owner) {
    CreateAutoFill();
    // The panel shows no picture until one is chosen; the picture's changes are not the panel's.
    FBackground->SetImageMode(graphics::TImageMode::imImage);
    FBackground->SetShow(false);
    FRoundRect->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

void TUserPanelObj::AppendOwnMemberLines(QStringList& Strings) const {
    AppendSharedMemberLines(Strings);
}

} // namespace korvanta
