/*
 * Makes an action list along with its placeholder and passes on to it the image list, set directly
 * or found by name.
 */
#include "controls/NonVisibleActionListComponentHelper.h"

namespace korvanta {

TNonVisibleActionListComponentHelper::TNonVisibleActionListComponentHelper(ComponentCore* Owner)
    : TNonVisibleComponentHelper(Owner), FActionList(new TActionListEx(Owner)) {
    FActionList->SetComponentHelper(this);
}

TNonVisibleActionListComponentHelper::~TNonVisibleActionListComponentHelper() {
    // The QPointer is null if the owner freed the list first, and deleting null does nothing, so
    // the list is not freed twice.
    delete FActionList.data();
}

void TNonVisibleActionListComponentHelper::SetImages(QObject* Value) {
    if (FActionList)
        FActionList->SetImages(Value);
}

void TNonVisibleActionListComponentHelper::SetImageListName(const QString& Value) {
    SetNameOverResolver(this, FImageListName, Value, OnFindImageListOverName,
                        [this](QObject* Found) { SetImages(Found); });
}

} // namespace korvanta
