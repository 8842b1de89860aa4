// The bottom bar of a window: a group box along the bottom edge with a button per chosen action,
// and the popup menu in which the user picks the actions.
#include "FormManager.h"

#include "ActionUtils.h"
#include "BitBtnEx.h"
#include "BottomBarMenu.h"
#include "ImageManagerUtils.h"
#include "MenuManagerUtils.h"
#include "ThemeHelper.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/PopupMenu.h"
#include "drawing/Bitmap.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "widgets/GroupBox.h"

#include <QFontMetrics>

#include <algorithm>

namespace korvanta {

namespace {

// Pixels that a null entry in the given action list adds before the next button from the left;
// buttons at the right end are not moved by it.
constexpr int BottomBarGapForNil = 8;
// Buttons at the right end are this much wider, except the one captioned OK.
constexpr int BottomBarRightExtra = 8;
// A caption needs this much room besides its text.
constexpr int BottomBarCaptionRoom = 33;
// Taken off the button width when the action has no picture index, so a plain button of 86 becomes
// 68.
constexpr int BottomBarNoImageLess = 18;
// Replaces any other width for quick help; the right-end extra of 8 still comes on top, which
// normally makes 28.
constexpr int BottomBarQuickHelpWidth = 20;
// Distance from the client bottom to the lower edge of MoveTopComponent. The bar starts 51 above
// the bottom, so 8 pixels stay free between the two.
constexpr int BottomBarMoveTopBelow = 59;
// With the bar's height of 41 this leaves 10 pixels below it. A change here has to go with
// BottomBarMoveTopBelow, or the bar runs into the component above.
constexpr int BottomBarTopFromBottom = 51;
// Tag of an action that belongs at the right end.
constexpr int BottomBarRightTag = 99;

// Keeps the form's component order, which becomes the order of the menu items and of the buttons.
std::vector<TActionEx*> bottomBarFormActions(const TCustomForm& aForm) {
    std::vector<TActionEx*> actions;
    for (int i = 0; i < aForm.ComponentCount(); ++i)
        if (auto* action = qobject_cast<TActionEx*>(&aForm.Components(i)->Self()))
            actions.push_back(action);
    return actions;
}

// The image list of the action's list (the program's without one), when it is one the button can
// take its picture from.
TImageList* bottomBarImages(const TActionEx& Action) {
    // The program's list steps in only when the action has no list or its list has no pictures at
    // all. A picture list of another class than TImageList gives null, without that fallback.
    QObject* images = Action.ActionList() ? Action.ActionList()->Images() : nullptr;
    return qobject_cast<TImageList*>(images ? images
                                            : static_cast<QObject*>(FormManager().ProgramImages.data()));
}

// Decides the side by exact caption, so it depends on the current language's words. QuickHelp may
// be null, which simply matches no action.
bool bottomBarAtRightEnd(const TActionEx& Action, const TActionEx* QuickHelp) {
    const TStandardActionCaptions& c = StandardActionCaptions();
    const QString caption = Action.Caption();
    // A word that is empty must not match, otherwise each action without a caption would move to
    // the right end.
    const auto is = [&caption](const QString& Other) { return !Other.isEmpty() && caption == Other; };
    return is(c.CloseCaption) || is(c.TakeCaption) || is(c.CancelCaption) || is(c.Library1017) ||
           is(Gw(LibraryLanguages(), 163)) || Action.Tag() == BottomBarRightTag || &Action == QuickHelp;
}

} // namespace

// Looks the menu up by name among the form's components, so that building the bar again reuses the
// menu instead of adding a second one.
TPopupMenu& TFormManager::bottomBarMenu(TCustomForm& aForm) {
    for (int i = 0; i < aForm.ComponentCount(); ++i) {
        ComponentCore* component = aForm.Components(i);
        auto* menu = qobject_cast<TPopupMenu*>(&component->Self());
        if (menu && component->Name().compare(u"PopupMenuBottomBar", Qt::CaseInsensitive) == 0)
            return *menu;
    }
    auto* menu = new TPopupMenu(&aForm);
    menu->SetName(QStringLiteral("PopupMenuBottomBar"));
    // The shared picture list of the actions.
    for (TActionEx* action : bottomBarFormActions(aForm))
        if (TImageList* images = bottomBarImages(*action)) {
            // The first action with a usable list decides. This happens only when the menu is
            // made; a menu that was found keeps the list it has.
            menu->SetImages(images);
            break;
        }
    return *menu;
}

// Works in a fixed order: place the component and the bar, fill the menu, choose the actions, lay
// out their buttons, widen the form if needed, then number the tab order. It may be called again
// for the same form with the old bar as ExistParent.
TGroupBox* TFormManager::CreateFormControlCenterGroupBox(
    TCustomForm* aForm, const std::vector<TActionEx*>& ActionList, ControlCore* MoveTopComponent,
    TGroupBox* ExistParent, TNotifyEvent OnPopupMenuBottomBarPopup, bool ShowDefaultButtons) {
    if (!aForm)
        return nullptr;
    const int clientWidth = aForm->ClientWidth();
    const int clientHeight = aForm->ClientHeight();
    if (MoveTopComponent)
        MoveTopComponent->SetBounds(BottomBarOuterMargin, BottomBarOuterMargin,
                                    clientWidth - 2 * BottomBarOuterMargin,
                                    clientHeight - BottomBarOuterMargin - BottomBarMoveTopBelow);

    TGroupBox* bar = ExistParent;
    if (!bar) {
        bar = new TGroupBox(aForm);
        bar->SetParentColor(true);
    }
    // Freeing from the end until the count is zero needs no index that would shift as controls
    // leave the bar.
    while (bar->ControlCount() > 0)
        bar->Controls(bar->ControlCount() - 1)->Free();
    bar->SetParent(aForm);
    const TFont platformFont;
    bar->Font()->SetName(platformFont.Name());
    bar->Font()->SetHeight(platformFont.Height());
    // For a client area of 600 by 400 the bar gets left 12, top 349, width 576 and height 41, so
    // it ends at 390.
    bar->SetBounds(BottomBarOuterMargin, clientHeight - BottomBarTopFromBottom,
                   clientWidth - 2 * BottomBarOuterMargin, BottomBarHeight);
    bar->SetParentColor(true);
    // Tied to both sides, the bar grows along when the form is widened for overlapping buttons
    // further down; the right-end buttons then move away from the left ones.
    bar->SetAnchors(
        vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});

    TPopupMenu& menu = bottomBarMenu(*aForm);
    // The menu may come from an earlier call, so its old entries go before new ones are added.
    // With a given action list it stays empty.
    menu.Items()->Clear();
    bar->SetPopupMenu(&menu);

    std::vector<TActionEx*> shown;
    if (ActionList.empty()) {
        const std::vector<TActionEx*> formActions = bottomBarFormActions(*aForm);
        if (OnPopupMenuBottomBarPopup) {
            TMenuManager& menus = MenuManager();
            TMenuItemEx* header =
                menus.CreateDefaultPopupMenuItem(aForm, &menu, nullptr, Gw(LibraryLanguages(), 514), nullptr,
                                                 0, true, false, ImageIndexOptionen);
            header->SetHint(Gw(LibraryLanguages(), 514));
            TMenuItemEx* reset = menus.CreateDefaultPopupMenuItem(
                aForm, &menu, nullptr, Gw(LibraryLanguages(), 515), OnPopupMenuBottomBarPopup, 1, true, false,
                ImageIndexRefresh);
            reset->SetHint(Gw(LibraryLanguages(), 516));
            for (TActionEx* action : formActions) {
                if (!action->CanShowInBottomBar())
                    continue;
                TMenuItemEx* item = menus.CreateDefaultPopupMenuItem(
                    aForm, &menu, header, action->Caption(), OnPopupMenuBottomBarPopup, 0, true,
                    action->ShowInBottomBar(), action->ImageIndex());
                item->SetHint(action->Hint());
                // BottomBarMenuClick reads the action back from here to know whose flag to flip.
                item->SetTagObject(action);
            }
        }
        // CanShowInBottomBar limits only the menu. An action whose flag is set gets its button
        // here even when the menu does not offer it.
        for (TActionEx* action : formActions) {
            if (ShowDefaultButtons) {
                // Overwrites what the user had picked, so that later calls without
                // ShowDefaultButtons start from the defaults.
                action->SetShowInBottomBar(action->DefaultShowInBottomBar());
                if (action->DefaultShowInBottomBar())
                    shown.push_back(action);
            } else if (action->ShowInBottomBar()) {
                shown.push_back(action);
            }
        }
    } else {
        shown = ActionList;
    }

    // Centres the button in the bar, slightly lowered: a height of 25 gives (41 - 25) / 2 = 8,
    // then 9 with themes and 10 without.
    const auto buttonTop = [](const TBitBtn& Button) {
        return (BottomBarHeight - Button.Height()) / 2 + (ThemesInUse ? 1 : 2);
    };
    // Two cursors run towards each other, each already past the gap of its last button. If left
    // ends at 300 and right at 276, the nearest right button starts at 280, and the form widens by
    // 20, which keeps one gap of 4 between the groups.
    int left = BottomBarInnerMargin;
    int right = bar->Width() - BottomBarInnerMargin;
    std::vector<TBitBtnEx*> leftButtons;
    std::vector<TBitBtnEx*> rightButtons;
    for (TActionEx* action : shown) {
        if (!action) {
            left += BottomBarGapForNil;
            continue;
        }
        auto* button = new TBitBtnEx(bar);
        button->SetParent(bar);
        if (OnPopupMenuBottomBarPopup)
            button->SetPopupMenu(&menu);
        button->SetShowHint(true);
        TImageList* images = bottomBarImages(*action);
        button->SetImageList(images);
        button->SetImageIndex(action->ImageIndex());

        // A positive ExtraWidth replaces the standard width rather than adding to it.
        int width = action->ExtraWidth() > 0 ? action->ExtraWidth() : BottomBarButtonWidth;
        if (action->ImageIndex() < 0)
            width -= BottomBarNoImageLess;
        if (action == actQuickHelp)
            width = BottomBarQuickHelpWidth;

        if (bottomBarAtRightEnd(*action, actQuickHelp)) {
            const QString& ok = StandardActionCaptions().Library1017;
            if (ok.isEmpty() || action->Caption() != ok)
                width += BottomBarRightExtra;
            // Right-end buttons are laid from the edge inwards, so the first action ends up
            // outermost. In a bar 576 wide, a standard button of 86 + 8 = 94 starts at 474 and the
            // next one ends at 470.
            right -= width;
            button->SetBounds(right, buttonTop(*button), width, button->Height());
            right -= BottomBarButtonGap;
            button->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akTop, vcl::TAnchorKind::akRight});
            rightButtons.push_back(button);
        } else {
            // Only buttons on the left grow with their caption: a text of 70 pixels exceeds 86 -
            // 33 = 53, so the button becomes 103 wide.
            const int textWidth = QFontMetrics(button->font()).horizontalAdvance(action->Caption());
            if (textWidth > width - BottomBarCaptionRoom)
                width = textWidth + BottomBarCaptionRoom;
            button->SetBounds(left, buttonTop(*button), width, button->Height());
            left += width + BottomBarButtonGap;
            leftButtons.push_back(button);
        }

        button->SetAction(action);
        button->SetNumGlyphs(4);
        if (images && action->ImageIndex() >= 0) {
            TBitmap strip;
            ImageManager().DrawImageListBitmapToBitBtn(&strip, images, action->ImageIndex());
            button->SetGlyph(&strip);
        }
    }

    // The right-end buttons never lie over the others: a window too narrow for its bar widens.
    if (const int overlap = left - (right + BottomBarButtonGap);
        overlap > 0 && !leftButtons.empty() && !rightButtons.empty())
        aForm->SetClientWidth(aForm->ClientWidth() + overlap);

    // Right-end buttons were collected from the outside in, so sorting by Left is what makes Tab
    // run from left to right there. The left group is numbered first.
    if (bar->ControlCount() > 1) {
        const auto byLeft = [](const TBitBtnEx* a, const TBitBtnEx* b) { return a->Left() < b->Left(); };
        std::stable_sort(leftButtons.begin(), leftButtons.end(), byLeft);
        std::stable_sort(rightButtons.begin(), rightButtons.end(), byLeft);
        int order = 0;
        for (TBitBtnEx* button : leftButtons)
            button->SetTabOrder(order++);
        for (TBitBtnEx* button : rightButtons)
            button->SetTabOrder(order++);
    }
    return bar;
}

// Handles a click in the bar's menu. A sender that is no menu item, or an item with neither Tag 1
// nor an action, such as the header, does nothing.
void BottomBarMenuClick(QObject* Sender, const std::function<void(bool Defaults)>& Rebuild) {
    auto* item = qobject_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    if (item->Tag() == 1) {
        Rebuild(true);
    } else if (auto* action = qobject_cast<TActionEx*>(item->TagObject())) {
        // The flag has to change before Rebuild runs, because the bar chooses its buttons by it.
        action->SetShowInBottomBar(!action->ShowInBottomBar());
        Rebuild(false);
    }
}

} // namespace korvanta
