#pragma once

#include "runtime/NotifyEvent.h"

#include <QString>

#include <functional>
#include <memory>

namespace korvanta {

class TAction;
class TPaintBox;
class TPanel;
class TPngImageList;

// One entry of a painted button bar as the toolbar manager sees it.
class IPaintBoxItem {
public:
    // The entry's painted button: a control parented to the bar's panel, owned by the entry.
    virtual TPaintBox* PaintBoxImage() const = 0;
    // The button's click event (OnClickEvent), called with the button as Sender when it has no
    // action.
    virtual void SetOnClickEvent(TNotifyEvent Value) = 0;

protected:
    ~IPaintBoxItem() = default;
};

// What the toolbar manager needs of the painted button bar, a row of large painted buttons laid
// out left to right on a panel. The bar itself lives with the extended controls, above this
// library; the host hands the toolbar manager a factory that makes one.
class IPaintBoxItems {
public:
    virtual ~IPaintBoxItems() = default;

    // The panel that holds the buttons; not owned, set before the first AddItem.
    virtual void SetPanel(TPanel* Value) = 0;
    virtual void SetButtonWidth(int Value) = 0;
    // The colour of the divider lines, a TColor.
    virtual void SetButtonDividerColor(int Value) = 0;

    // Appends a painted button with these values and gives its entry (owned by the bar, valid until
    // Reset). An entry with no action, no caption and no click event is a divider.
    virtual IPaintBoxItem* AddItem(TPngImageList* aImageList, int aImageIndex, const QString& aCaption,
                                   bool aShowCaption, TAction* aAction, int aXOffset,
                                   TNotifyEvent OnClickEvent, int aTag) = 0;
    // Removes every entry (their buttons are freed) and starts the layout again at the first
    // position.
    virtual void Reset() = 0;
};

// Makes the bar the toolbar manager fills: the host program wires the real one at start.
using TPaintBoxItemsFactory = std::function<std::unique_ptr<IPaintBoxItems>()>;

} // namespace korvanta
