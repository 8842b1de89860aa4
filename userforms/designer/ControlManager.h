#pragma once

#include "controls/UserControlDesign.h"

#include "text/AnsiString.h"

#include <QString>

namespace korvanta {

class TAction;
class TActionEx;
class TCustomImageList;
class TPopupMenu;

namespace userforms {

// Resolves the names by which controls of a user form refer to non-visual components (PopupMenuName,
// ImageListName, ActionName) to the live component. The scope is the parent form of the asking
// control and the components it owns, walked in index order; names compare without case; a match of
// another class is passed over. Nothing is cached: every call walks the form again. Main thread
// only.
class TControlManager {
public:
    TActionEx* OnFindActionOverName(QObject* aComponent, const QString& ActionName) const;
    // The five program lists answer to their fixed names before the form is searched.
    TCustomImageList* OnFindImageListOverName(QObject* aControl, const QString& ImageListName) const;
    TPopupMenu* OnFindPopupMenuOverName(QObject* aControl, const QString& PopupMenuName) const;

    // The three lookups as the callbacks controls take.
    TFindOverNameEvent FindActionEvent() const;
    TFindOverNameEvent FindImageListEvent() const;
    TFindOverNameEvent FindPopupMenuEvent() const;
};

TControlManager& ControlManager();

// The component's Name as 8-bit text; empty for none.
AnsiString GetComponentNameStr(QObject* Component);
AnsiString GetPopupMenuNameStr(TPopupMenu* PopupMenu);
AnsiString GetActionNameStr(TAction* Action);

} // namespace userforms
} // namespace korvanta
