#include "holders/UserTVObj.h"

namespace korvanta {

TUserTVObj::TUserTVObj(TUserControl* Owner) : TUserBaseObj(otTV, Owner) {
    CreateAutoFill();
    FVirtualStringTreeRegistry->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FUserColumnFields->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FUserRows->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

} // namespace korvanta
