#pragma once

#include "interpreter/InterPrRunEvent.h"

#include <QString>

// The script objects "iaction" and "iactionlist": actions owned by the program's parent window,
// which scripts put into lists, link to menu items and execute.
//
//   l.fillobject('iactionlist')                 a.fillobject('iaction', l)
//   a.caption = 'Speichern'    a.shortcut = 'Strg+S'    a.onexecute = 'Save'
//   procedure Save(name : string; index : integer)      index -1 outside a list
//   n = l.actions.count        s = l.action(0).caption  l.action(0).execute
//
// Once the owner window destroyed the component, every member raises InterRun 106.
namespace korvanta {

class TActionEx;
class TActionListExEx;
struct TObjFill;

class TActionHelper : public TScriptEventHelper {
public:
    // An action owned by aInterPr's parent window (without owner when there is none).
    explicit TActionHelper(TInterPr* aInterPr);
    ~TActionHelper() override;

    // Null once the owner destroyed the action.
    TActionEx* Action() const { return FAction; }
    ComponentCore* Component() const override;
    bool Alive() const override { return FAction != nullptr; }

    QString OnExecuteMethode;

private:
    void ActionExecute();

    TActionEx* FAction;
};

// Forwards no event.
class TActionListHelper : public TObjRuntime {
public:
    // A list owned by aInterPr's parent window, with the application's 16-pixel image list.
    explicit TActionListHelper(TInterPr* aInterPr);
    ~TActionListHelper() override;

    // Null once the owner destroyed the list.
    TActionListExEx* ActionListEx() const { return FActionListEx; }
    ComponentCore* Component() const override;
    bool Alive() const override { return FActionListEx != nullptr; }

private:
    TActionListExEx* FActionListEx;
};

// An action named in the fill joins that list; a name that is no living action list is ignored.
void ObjCreateAction(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
void ObjCreateActionList(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
// The members of "iaction" and "iactionlist" objects (ObjTypes.h's member contract).
bool GetActionObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                          const QString& Member);
bool ExecActionObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);
bool GetActionListObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                              const QString& Member);
bool ExecActionListObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

} // namespace korvanta
