#pragma once

#include <QString>

class QPushButton;

// The push buttons of a window that are linked to an action (the platform's SetButtonAction), found
// among the window's components in their order: the bottom bars and the standard dialogs look their
// buttons up this way.
namespace korvanta {

class ComponentCore;
class TAction;
class TBitBtn;

// The first push button whose action's caption equals aCaption without regard to case, the "&"
// accelerator marks of both left out; buttons without action are passed over. Null if none.
QPushButton* ActionButtonOverCaption(const ComponentCore& aOwner, const QString& aCaption);
// The first push button linked to aAction; null if none.
QPushButton* ActionButtonOverAction(const ComponentCore& aOwner, const TAction* aAction);
// The same; null without an owner.
QPushButton* GetActionButtonOverAction(const ComponentCore* Owner, const TAction* aAction);
// The same among the bitmap buttons only.
TBitBtn* GetActionBitBtnOverAction(const ComponentCore* Owner, const TAction* aAction);

} // namespace korvanta
