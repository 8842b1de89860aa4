#pragma once

#include "core/Color.h"
#include "stream/StreamableClass.h"
#include "tree/VTTypes.h"

#include <QPointer>

#include <functional>

namespace korvanta {

class ComponentCore;
class TActionEx;
class TActionList;
class TBaseVirtualTree;
class TCanvas;
class TMenuItem;
class TPopupMenu;
class TVirtualStringTree;

// The owner's dates of a row: its own in Date1, the row's below it in Date2; Ready when both are
// known (the last row leaves it false).
using TOnGetNodeDates = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, double& Date1,
                                           double& Date2, bool& Ready)>;

// Coloured lines under the rows of a date-sorted tree where the next row's date falls into another
// day, week, month, quarter or year; each kind switched and coloured on its own, stored as a
// settings object (".Bin"). It joins the tree's after-item-paint hooks, after the window's own
// handler, and leaves when it goes. A change compares whole periods: the date, the ISO week with
// its year, the month with its year, the quarter's first day, the year, so 5 March and 5 April are
// another day. Where several changes meet, all lines lie on the row's bottom pixel row and the
// coarsest kind is drawn last.
//
//   auto* zeitsprung = new TZeitsprung(this, ActionList1, TvMain, ii1, ii2, ii3, ii4, ii5);
//   zeitsprung->OnGetNodeDates = [](TBaseVirtualTree*, PVirtualNode, double& D1, double& D2, bool& Ready) {
//   ... }; zeitsprung->CreatePopupMenuItems(PopupMenu1, nullptr);
class TZeitsprung : public TStreamableClass {
    Q_OBJECT

public:
    enum TZeitsprungMode : int {
        zmTaeglich = 1 << 0,
        zmWoechentlich = 1 << 1,
        zmMonatlich = 1 << 2,
        zmQuartalsweise = 1 << 3,
        zmJaehrlich = 1 << 4,
    };
    Q_DECLARE_FLAGS(TZeitsprungModes, TZeitsprungMode)
    Q_FLAG(TZeitsprungModes)

private:
    Q_PROPERTY(TZeitsprungModes ZeitsprungModes READ ZeitsprungModes WRITE SetZeitsprungModes)
    Q_PROPERTY(int TaeglichColor READ TaeglichColor WRITE SetTaeglichColor)
    Q_PROPERTY(int WoechentlichColor READ WoechentlichColor WRITE SetWoechentlichColor)
    Q_PROPERTY(int MonatlichColor READ MonatlichColor WRITE SetMonatlichColor)
    Q_PROPERTY(int QuartalsweiseColor READ QuartalsweiseColor WRITE SetQuartalsweiseColor)
    Q_PROPERTY(int JaehrlichColor READ JaehrlichColor WRITE SetJaehrlichColor)

public:
    // The actions go into aActionList with Parent as owner; the ii* are the switches' pictures.
    // Without a tree nothing is painted.
    TZeitsprung(QObject* AOwner, TActionList* aActionList, TVirtualStringTree* aTv, int aiiTaeglich,
                int aiiWoechentlich, int aiiMonatlich, int aiiQuartalsweise, int aiiJaehrlich);

    TZeitsprungModes ZeitsprungModes() const { return FZeitsprungModes; }
    void SetZeitsprungModes(TZeitsprungModes Value) { SetField(FZeitsprungModes, Value); }
    TColor TaeglichColor() const { return FTaeglichColor; }
    void SetTaeglichColor(TColor Value) { SetField(FTaeglichColor, Value); }
    TColor WoechentlichColor() const { return FWoechentlichColor; }
    void SetWoechentlichColor(TColor Value) { SetField(FWoechentlichColor, Value); }
    TColor MonatlichColor() const { return FMonatlichColor; }
    void SetMonatlichColor(TColor Value) { SetField(FMonatlichColor, Value); }
    TColor QuartalsweiseColor() const { return FQuartalsweiseColor; }
    void SetQuartalsweiseColor(TColor Value) { SetField(FQuartalsweiseColor, Value); }
    TColor JaehrlichColor() const { return FJaehrlichColor; }
    void SetJaehrlichColor(TColor Value) { SetField(FJaehrlichColor, Value); }

    // The sub-menu (text 202, picture iiMonatlich) under ParentMenuItem, or at the menu's top level
    // without one: per kind its switch (checked when on), its colour choice and a separator.
    TMenuItem* CreatePopupMenuItems(TPopupMenu* aPopupMenu, TMenuItem* ParentMenuItem);
    // A switch toggles its kind and its own Checked; a colour action asks the event hub's colour
    // dialog and keeps a confirmed colour. The tree is repainted after either.
    void OnExecute(QObject* Sender);
    // The lines of one row; the window's own after-item-paint handler has run before.
    void TvAfterItemPaint(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                          const QRect& ItemRect);

    QPointer<QObject> Parent;
    TActionList* FActionList = nullptr;
    QPointer<TVirtualStringTree> FTv;
    int iiTaeglich;
    int iiWoechentlich;
    int iiMonatlich;
    int iiQuartalsweise;
    int iiJaehrlich;
    TActionEx* actTaeglich = nullptr;
    TActionEx* actWoechentlich = nullptr;
    TActionEx* actMonatlich = nullptr;
    TActionEx* actQuartalsweise = nullptr;
    TActionEx* actJaehrlich = nullptr;
    TActionEx* actTaeglichColor = nullptr;
    TActionEx* actWoechentlichColor = nullptr;
    TActionEx* actMonatlichColor = nullptr;
    TActionEx* actQuartalsweiseColor = nullptr;
    TActionEx* actJaehrlichColor = nullptr;
    TOnGetNodeDates OnGetNodeDates;

private:
    // One kind: its mode, its switch and colour action, and the colour property they edit.
    struct TKind {
        TZeitsprungMode Mode;
        TActionEx* TZeitsprung::*Switch;
        TActionEx* TZeitsprung::*ColorAction;
        TColor TZeitsprung::*Color;
    };
    static const TKind Kinds[5];

    void CreateActions();

    TZeitsprungModes FZeitsprungModes;
    TColor FTaeglichColor = 0x0000FFFF;
    TColor FWoechentlichColor = 0x0000FF00;
    TColor FMonatlichColor = 0x00F000FF;
    TColor FQuartalsweiseColor = 0x00F000FF;
    TColor FJaehrlichColor = 0x000000FF;
};

} // namespace korvanta

Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::TZeitsprung::TZeitsprungModes)
