#pragma once

#include "interpreter/InterPr.h"

#include "runtime/NotifyEvent.h"

#include <QString>

class QObject;

// The member words of the standard control kinds, popup menus, action lists, timers and the web
// browser, beside the route every control shares (ControlParser.h): List1.SELECTED(2),
// Memo1.ROW(1), Menu1.MENUITEM(0).MENUITEM(1).CAPTION, Actions1.ACTION(0).CAPTION.
//
// TControlParser sorts a control into its kind (Kind is that kind's class name) and asks these
// operations at their places in its order: existence and reading first, writing the kind's
// leading words before the shared route and its other words after it. Each answers false for a
// word the kind leaves to the shared route. Stateless; main thread only.
namespace korvanta {

class TUserForm;

namespace userforms {

class TControlKindWords {
public:
    TControlKindWords() = delete;

    // Sets Ref.PropTyp and stores an indexed member's index or reached item into Ref.
    static bool Exists(const char* Kind, TAppContr& Ref, TInterPr& Interpreter);
    // The value through the interpreter's result caches; MenuClick goes to menu items a read adds.
    static bool Get(const char* Kind, QObject* C, TInterPr& Interpreter, const QString& Word,
                    TFuncTyp& ResultType, TUserForm* Form, const TNotifyEvent& MenuClick);
    static bool SetLeading(const char* Kind, TInterPr& Interpreter, TUserForm* Form, TAppContr& Ref);
    static bool Set(const char* Kind, TInterPr& Interpreter, const TNotifyEvent& MenuClick, TAppContr& Ref);
};

} // namespace userforms
} // namespace korvanta
