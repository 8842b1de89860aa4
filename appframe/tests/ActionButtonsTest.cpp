/*
 * Checks the finders that lead from an action, or from its caption, back to the button that
 * carries it. One form holds an unlinked button, two buttons with the same action and one with
 * another, and later a bitmap button. The order of creation matters, because the finders are
 * expected to return the first match in component order.
 */
#include "ActionButtons.h"
#include "core/Component.h"
#include "menus/ActionLink.h"
#include "widgets/BitBtn.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A push button that is a component of its window, as the standard controls' button is.
class TActionButtonsButton : public QPushButton, public ComponentCore {
public:
    // Bases are built in the order they are declared, so the QPushButton part already exists when
    // ComponentCore is given *this.
    explicit TActionButtonsButton(ComponentCore* Owner) : ComponentCore(*this, Owner) {}
};

} // namespace

TEST(ActionButtons, FindPushButtonsByTheirActionOrItsCaptionInComponentOrder) {
    TComponent form;
    TAction save(&form);
    save.SetCaption(QStringLiteral("&Speichern"));
    TAction close(&form);
    close.SetCaption(QStringLiteral("Schließen"));
    auto* plain = new TActionButtonsButton(&form);
    plain->setText(QStringLiteral("Speichern"));
    auto* first = new TActionButtonsButton(&form);
    SetButtonAction(*first, &save);
    auto* second = new TActionButtonsButton(&form);
    SetButtonAction(*second, &save);
    auto* closeButton = new TActionButtonsButton(&form);
    SetButtonAction(*closeButton, &close);

    // A button without action is passed over even when its own text matches.
    EXPECT_EQ(ActionButtonOverCaption(form, QStringLiteral("SPEICHERN")), first);
    // An ampersand is ignored wherever it stands, in the searched text as well as in the caption
    // "&Speichern".
    EXPECT_EQ(ActionButtonOverCaption(form, QStringLiteral("Spei&chern")), first);
    EXPECT_EQ(ActionButtonOverCaption(form, QStringLiteral("schließen")), closeButton);
    EXPECT_EQ(ActionButtonOverCaption(form, QStringLiteral("Drucken")), nullptr);
    EXPECT_EQ(ActionButtonOverAction(form, &close), closeButton);
    EXPECT_EQ(GetActionButtonOverAction(&form, &save), first);
    EXPECT_EQ(GetActionButtonOverAction(nullptr, &save), nullptr);
    TAction unlinked;
    EXPECT_EQ(ActionButtonOverAction(form, &unlinked), nullptr);

    // Only bitmap buttons count for the bitmap-button finder.
    EXPECT_EQ(GetActionBitBtnOverAction(&form, &save), nullptr);
    auto* bitBtn = new TBitBtn(&form);
    SetButtonAction(*bitBtn, &save);
    EXPECT_EQ(GetActionBitBtnOverAction(&form, &save), bitBtn);
    // The bitmap button carries the same action but was created later, so the push-button finder
    // still returns the first button.
    EXPECT_EQ(GetActionButtonOverAction(&form, &save), first);
    EXPECT_EQ(GetActionBitBtnOverAction(nullptr, &save), nullptr);
}
