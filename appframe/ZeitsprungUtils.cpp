/*
 * Draws coloured lines under tree rows where the next row's date falls into another period, and
 * supplies the actions and the menu that switch and colour each kind. The Kinds table ties a mode
 * flag to its switch, colour action and colour field through member pointers, and the check marks,
 * the menu, the execution and the painting loop over it. The constructor hooks the painter into
 * the tree and creates the actions. An executed action changes a mode or colour and asks for a
 * repaint, which reads the fields afresh. The owner has to assign OnGetNodeDates, since nothing is
 * drawn without it.
 */
#include "ZeitsprungUtils.h"

#include "ActionUtils.h"
#include "EventHandlerUtils.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "WordLists.h"
#include "core/Keys.h"
#include "drawing/Canvas.h"
#include "text/DateUtils.h"
#include "tree/VirtualStringTree.h"

#include <QDate>

namespace korvanta {

namespace {

// Drops the time of day, so two moments of one day compare as equal whatever their hours.
QDate zeitsprungDate(double Value) {
    return FromDateTime(Value).date();
}

// Whether the two dates lie in different periods of the kind.
bool zeitsprungChanged(TZeitsprung::TZeitsprungMode Mode, double Date1, double Date2) {
    const QDate a = zeitsprungDate(Date1);
    const QDate b = zeitsprungDate(Date2);
    switch (Mode) {
    case TZeitsprung::zmTaeglich:
        return a != b;
    case TZeitsprung::zmWoechentlich: {
        // weekNumber also returns the year the ISO week belongs to, which can differ from the
        // calendar year. 31 December 2024 and 1 January 2025 both give week 1 of 2025, so no
        // weekly line separates them. Comparing the week alone would miss a jump of a whole year
        // to the same week number.
        int yearA = 0;
        int yearB = 0;
        const int weekA = a.weekNumber(&yearA);
        const int weekB = b.weekNumber(&yearB);
        return weekA != weekB || yearA != yearB;
    }
    case TZeitsprung::zmMonatlich:
        return a.month() != b.month() || a.year() != b.year();
    case TZeitsprung::zmQuartalsweise:
        return GetFirstDayOfQuartal(Date1) != GetFirstDayOfQuartal(Date2);
    case TZeitsprung::zmJaehrlich:
        return a.year() != b.year();
    }
    return false;
}

} // namespace

// The order of the entries is both the menu's order and the painting order. Later lines cover
// earlier ones, so moving the yearly entry up would let a finer kind hide it.
const TZeitsprung::TKind TZeitsprung::Kinds[5] = {
    {zmTaeglich, &TZeitsprung::actTaeglich, &TZeitsprung::actTaeglichColor, &TZeitsprung::FTaeglichColor},
    {zmWoechentlich, &TZeitsprung::actWoechentlich, &TZeitsprung::actWoechentlichColor,
     &TZeitsprung::FWoechentlichColor},
    {zmMonatlich, &TZeitsprung::actMonatlich, &TZeitsprung::actMonatlichColor, &TZeitsprung::FMonatlichColor},
    {zmQuartalsweise, &TZeitsprung::actQuartalsweise, &TZeitsprung::actQuartalsweiseColor,
     &TZeitsprung::FQuartalsweiseColor},
    {zmJaehrlich, &TZeitsprung::actJaehrlich, &TZeitsprung::actJaehrlichColor, &TZeitsprung::FJaehrlichColor},
};

TZeitsprung::TZeitsprung(QObject* AOwner, TActionList* aActionList, TVirtualStringTree* aTv, int aiiTaeglich,
                         int aiiWoechentlich, int aiiMonatlich, int aiiQuartalsweise, int aiiJaehrlich)
    : Parent(AOwner), FActionList(aActionList), FTv(aTv), iiTaeglich(aiiTaeglich),
      iiWoechentlich(aiiWoechentlich), iiMonatlich(aiiMonatlich), iiQuartalsweise(aiiQuartalsweise),
      iiJaehrlich(aiiJaehrlich) {
    // The lambda holds a bare this. The second argument ties the hook to this object, so that it
    // is dropped when the object goes.
    if (aTv)
        aTv->AddAfterItemPaintHook(
            [this](TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                   const QRect& ItemRect) { TvAfterItemPaint(Sender, TargetCanvas, Node, ItemRect); },
            this);
    CreateActions();
}

// Creates the ten actions from a table of word numbers, shortcuts and pictures, then sets the
// switches' check marks from the flags. The pictures come from the ii fields, so those must be set
// before the call. The words are read from the Library list right here, so it should be loaded by
// then.
void TZeitsprung::CreateActions() {
    struct Row {
        TActionEx* TZeitsprung::*Action;
        int Caption;
        int Hint;
        const char16_t* ShortCut;
        int Image;
        const char* Name;
    };
    // Word 587 is the hint of the show-documents action; the quarterly switch's caption is 589.
    const Row rows[] = {
        {&TZeitsprung::actTaeglich, 192, 193, u"Umsch+Strg+Alt+1", iiTaeglich, "actTaeglich"},
        {&TZeitsprung::actTaeglichColor, 200, 201, u"Umsch+Strg+Alt+2", ImageIndexColor, "actTaeglichColor"},
        {&TZeitsprung::actWoechentlich, 194, 195, u"Umsch+Strg+Alt+3", iiWoechentlich, "actWoechentlich"},
        {&TZeitsprung::actWoechentlichColor, 200, 201, u"Umsch+Strg+Alt+4", ImageIndexColor,
         "actWoechentlichColor"},
        {&TZeitsprung::actMonatlich, 196, 197, u"Umsch+Strg+Alt+5", iiMonatlich, "actMonatlich"},
        {&TZeitsprung::actMonatlichColor, 200, 201, u"Umsch+Strg+Alt+6", ImageIndexColor,
         "actMonatlichColor"},
        {&TZeitsprung::actQuartalsweise, 589, 588, u"Umsch+Strg+Alt+7", iiQuartalsweise, "actQuartalsweise"},
        {&TZeitsprung::actQuartalsweiseColor, 200, 201, u"Umsch+Strg+Alt+8", ImageIndexColor,
         "actQuartalsweiseColor"},
        {&TZeitsprung::actJaehrlich, 198, 199, u"Umsch+Strg+Alt+9", iiJaehrlich, "actJaehrlich"},
        {&TZeitsprung::actJaehrlichColor, 200, 201, u"Umsch+Strg+Alt+0", ImageIndexColor,
         "actJaehrlichColor"},
    };
    // Gives null when Parent is gone or is not a component; the actions are then created without
    // an owner.
    ComponentCore* owner = dynamic_cast<ComponentCore*>(Parent.data());
    for (const Row& row : rows) {
        TActionEx*& action = this->*row.Action;
        action = ActionManager().CreateAction(
            owner, FActionList, Gw(LibraryLanguages(), row.Caption), Gw(LibraryLanguages(), row.Hint),
            TextToShortCut(row.ShortCut), row.Image, nullptr, nullptr, QLatin1String(row.Name), false, false);
        // Capturing the reference by value copies the pointer itself. The handler therefore passes
        // its own action as the sender, and OnExecute can recognise it by comparing pointers.
        action->OnExecute = [this, action](QObject*) { OnExecute(action); };
    }
    for (const TKind& kind : Kinds)
        (this->*kind.Switch)->SetChecked(FZeitsprungModes.testFlag(kind.Mode));
}

TMenuItem* TZeitsprung::CreatePopupMenuItems(TPopupMenu* aPopupMenu, TMenuItem* ParentMenuItem) {
    ComponentCore* owner = dynamic_cast<ComponentCore*>(Parent.data());
    TMenuItemEx* sub = MenuManager().CreateDefaultPopupMenuItem(
        owner, aPopupMenu, ParentMenuItem, Gw(LibraryLanguages(), 202), nullptr, 0, true, false, iiMonatlich);
    for (const TKind& kind : Kinds) {
        TActionEx* toggle = this->*kind.Switch;
        // The modes may have been set through the property since the actions were created, so the
        // check mark is taken from the flags again.
        toggle->SetChecked(FZeitsprungModes.testFlag(kind.Mode));
        MenuManager().CreatePopupMenuItem(owner, nullptr, sub, toggle, QString());
        MenuManager().CreatePopupMenuItem(owner, nullptr, sub, this->*kind.ColorAction, QString());
        MenuManager().CreateDefaultPopupMenuItem(owner, nullptr, sub, QStringLiteral("-"), nullptr, 0, true,
                                                 false, -1);
    }
    return sub;
}

void TZeitsprung::OnExecute(QObject* Sender) {
    for (const TKind& kind : Kinds) {
        if (Sender == this->*kind.Switch) {
            // The exclusive or flips just this kind's bit: with daily and monthly on (1 + 4 = 5),
            // the monthly switch leaves 1, daily alone.
            SetZeitsprungModes(FZeitsprungModes ^ kind.Mode);
            (this->*kind.Switch)->SetChecked(FZeitsprungModes.testFlag(kind.Mode));
        } else if (Sender == this->*kind.ColorAction) {
            // The dialog works on a copy that starts as the current colour, so the field stays as
            // it was unless the dialog returns true.
            int color = this->*kind.Color;
            if (EventHandler().ExecuteColorDialog(this, this->*kind.Color, color, nullptr))
                SetField(this->*kind.Color, TColor(color));
        } else {
            // Skips the repaint and the return below, which are meant for the kind that matched. A
            // sender that matches no kind leaves the loop without effect.
            continue;
        }
        if (FTv)
            FTv->viewport()->update();
        return;
    }
}

void TZeitsprung::TvAfterItemPaint(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                                   const QRect& ItemRect) {
    // This runs for each painted row, so the cheap tests come before the owner is asked for dates.
    if (!Node || !OnGetNodeDates || !FZeitsprungModes)
        return;
    double date1 = 0;
    double date2 = 0;
    bool ready = false;
    OnGetNodeDates(Sender, Node, date1, date2, ready);
    if (!ready)
        return;
    // QRect counts its last row and column as inside: a row at top 20 with height 18 has bottom
    // 37, the last pixel row that still belongs to it.
    const int y = ItemRect.bottom();
    for (const TKind& kind : Kinds) {
        if (!FZeitsprungModes.testFlag(kind.Mode) || !zeitsprungChanged(kind.Mode, date1, date2))
            continue;
        TargetCanvas.Pen()->SetColor(this->*kind.Color);
        TargetCanvas.MoveTo(ItemRect.left(), y);
        TargetCanvas.LineTo(ItemRect.right() + 1, y);
    }
}

} // namespace korvanta
