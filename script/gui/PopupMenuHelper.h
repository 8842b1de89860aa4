#pragma once

#include "interpreter/InterPrRunEvent.h"

#include <QString>

// The script object "ipopupmenu": a popup menu owned by the program's parent window, whose items
// scripts build through its members and whose clicks, popups and changes call procedures.
//
//   m.fillobject('ipopupmenu')        i = m.menuitems.add        m.menuitem(i).caption = '&Öffnen'
//   m.menuitems.onclick = 'Clicked'   procedure Clicked(index : integer; caption : string)
//   j = m.menuitem(i).add             m.menuitem(i).menuitem(j).checked = true
//   m.onpopup = 'Opening'             m.popup(100, 200)
//
// Items the script takes out (delete, remove) stay the menu's and go with it. Once the owner window
// destroyed the menu, every member raises InterRun 106.
namespace korvanta {

class TMenuItem;
class TPopupMenuExEx;
struct TObjFill;

class TPopupMenuHelper : public TScriptEventHelper {
public:
    // A menu owned by aInterPr's parent window (without owner when there is none), with the
    // application's 16-pixel image list.
    explicit TPopupMenuHelper(TInterPr* aInterPr);
    ~TPopupMenuHelper() override;

    // Null once the owner destroyed the menu.
    TPopupMenuExEx* PopupMenu() const { return FPopupMenu; }
    ComponentCore* Component() const override;
    bool Alive() const override { return FPopupMenu != nullptr; }

    // A new item at the end of Parent's items (the top level for null), owned by the menu;
    // Forward binds its click to OnMenuItemClickMethode.
    TMenuItem& AddItem(TMenuItem* Parent, bool Forward);
    void ForwardClicks(TMenuItem& Item, bool Forward);

    QString OnPopupMethode;
    QString OnMenuItemClickMethode;
    QString OnChangeMethode;
    // The value of the member "windowhandle"; no window receives messages of a menu here.
    qint32 WindowHandle = 0;

private:
    void PopupMenuPopup();
    void PopupMenuChange(TMenuItem* Source);
    void MenuItemClick(QObject* Sender);

    TPopupMenuExEx* FPopupMenu;
};

void ObjCreatePopupMenu(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
// The members of an "ipopupmenu" object and of its items (ObjTypes.h's member contract).
bool GetPopupMenuObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                             const QString& Member);
bool ExecPopupMenuObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

} // namespace korvanta
