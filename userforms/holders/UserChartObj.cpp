#include "holders/UserChartObj.h"

namespace korvanta {

TUserChartObj::TUserChartObj(TUserControl* Owner) : TUserBaseObj(otChart, Owner) {
    CreateAutoFill();
}

} // namespace korvanta
