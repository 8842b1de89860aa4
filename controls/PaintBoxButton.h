#pragma once

#include "runtime/NotifyEvent.h"
#include "text/AnsiString.h"

#include <QObject>

#include <memory>

namespace korvanta {

class ComponentCore;
class ControlCore;
class TActionEx;
class TActionList;
class TPaintBoxItem;
class TPaintBoxItems;
class TPngImageList;

// A stand-alone painted button (the network indicator of the main window's status bar): a bar of
// one item whose button executes an action of its own, sized as the image list's pictures, caption
// not shown.
class TPaintBoxButton : public QObject {
    Q_OBJECT

public:
    // The action is created in aActionList, owned by aOwner, with aCaption, aHint, aImageIndex and
    // OnExecute; the button is placed on aParent at (aLeft, aTop). aChecked is not used.
    TPaintBoxButton(ComponentCore* aOwner, ControlCore* aParent, int aLeft, int aTop, int aImageIndex,
                    const AnsiString& aCaption, const AnsiString& aHint, bool aChecked,
                    TPngImageList* aImageList, TActionList* aActionList, TNotifyEvent OnExecute,
                    const AnsiString& aParameter);
    ~TPaintBoxButton() override;

    // Forwards to the item's ChangeState.
    void ChangeState(int aNewImageIndex, const AnsiString& aNewHint);
    // The button's enabled state; setting it sets the action's too. False without an item.
    bool GetEnabled() const;
    void SetEnabled(bool Value);
    // False without a button.
    bool GetVisible() const;
    void SetVisible(bool Value);

    TActionEx* actAction = nullptr;
    std::unique_ptr<TPaintBoxItems> PaintBoxItems;
    TPaintBoxItem* PaintBoxItem = nullptr;
    // Kept for the caller.
    AnsiString Parameter;
};

} // namespace korvanta
