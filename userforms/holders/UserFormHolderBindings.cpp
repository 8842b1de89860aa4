/*
 * Runs the registrations of the four holder groups, then registers the grid and the chart itself,
 * each under its object type. The binding objects are created here and handed over, so the
 * registry owns them from then on.
 */
#include "holders/UserFormHolderBindings.h"

#include "holders/ContainerHolderBindings.h"
#include "holders/InputHolderBindings.h"
#include "holders/ListPictureHolderBindings.h"
#include "holders/NonVisualHolderBindings.h"
#include "holders/UserChartObjBinding.h"
#include "holders/UserTVObjBinding.h"
#include "model/ObjType.h"
#include "model/UserBaseObj.h"

#include <memory>

namespace korvanta {

void RegisterUserFormHolderBindings() {
    RegisterInputHolderBindings();
    RegisterListPictureHolderBindings();
    RegisterContainerHolderBindings();
    RegisterNonVisualHolderBindings();
    HolderBindings().Register(otTV, std::make_unique<TUserTVObjBinding>());
    HolderBindings().Register(otChart, std::make_unique<TUserChartObjBinding>());
}

} // namespace korvanta
