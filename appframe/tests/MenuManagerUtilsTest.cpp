/*
 * Exercises the menu helpers: how items are created, measured, drawn, searched, bound to actions
 * and cleared. MenuManager() builds items into the fixture's popup and main menu, and popup items
 * get the drawing and measuring handlers of MenuItemOwnerDrawHelper(). Drawing is judged by single
 * pixels, taken from an item painted into an image or from a shown menu that is grabbed. The edit
 * commands need a further fixture with real text controls in an active window, because they depend
 * on the focus. The helper is shared, so a test that changes it has to put it back.
 */
#include "MenuManagerUtils.h"
#include "ActionUtils.h"
#include "ClipboardUtils.h"
#include "ImageManagerUtils.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/CustomImageList.h"
#include "menus/MenuView.h"
#include "runtime/Exception.h"
#include "widgets/ComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace korvanta;

namespace {

// A form-like owner with a popup and a main menu; items are owned by the owner.
class MenuManagerTest : public ::testing::Test {
protected:
    // Has to stay ahead of the two menus: members are initialised in order of declaration, and
    // both menus receive its address.
    TComponent owner;
    TPopupMenu* popup = new TPopupMenu(&owner);
    TMainMenu* mainMenu = new TMainMenu(&owner);

    TAction* action(const QString& caption, bool enabled = true) {
        auto* result = new TAction(&owner);
        result->SetCaption(caption);
        result->SetEnabled(enabled);
        return result;
    }
    QStringList captions(const TMenuItem* parent) const {
        QStringList result;
        for (int i = 0; i < parent->Count(); ++i)
            result << parent->Items(i)->Caption();
        return result;
    }
};

// Both handlers must be set; a null item counts as not owner-drawn.
bool ownerDrawn(const TMenuItem* item) {
    return item && item->OnAdvancedDrawItem && item->OnMeasureItem;
}

// Pictures that are squares of one colour each.
class MenuSquares : public TCustomImageList {
public:
    explicit MenuSquares(int count) : m_Count(count) {}
    int Count() const override { return m_Count; }
    int Width() const override { return 16; }
    int Height() const override { return 16; }
    // Red or grey lets a test read from one pixel both whether a picture was drawn and in which
    // state. An index outside the list paints nothing.
    void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) const override {
        if (Canvas.Painter() && Index >= 0 && Index < Count())
            Canvas.Painter()->fillRect(X, Y, 16, 16, Enabled ? Qt::red : Qt::gray);
    }

private:
    int m_Count;
};

// Turns colour constants such as clMenuText into the concrete colour that a grabbed or painted
// pixel can be compared with.
QColor rgb(TColor color) {
    return ToQColor(color);
}

// The item drawn by the helper into an image of its size, on a white ground.
QImage drawnItem(TMenuItem& item, QSize size, TOwnerDrawState state = {}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas;
    canvas.SetPainter(&painter);
    MenuItemOwnerDrawHelper().OnMenuAdvancedDrawItem(&item, &canvas, QRect(QPoint(0, 0), size), state);
    // Takes the painter away from the canvas before both locals are destroyed.
    canvas.SetPainter(nullptr);
    return image;
}

TEST_F(MenuManagerTest, CreatedItemsFollowTheirRules) {
    TAction* enabled = action(QStringLiteral("&Bearbeiten"));
    TAction* disabled = action(QStringLiteral("&Löschen"), false);
    TMenuItemEx* withEnabled = MenuManager().CreatePopupMenuItem(&owner, popup, nullptr, enabled, QString());
    TMenuItemEx* withDisabled =
        MenuManager().CreatePopupMenuItem(&owner, popup, nullptr, disabled, QString());
    // Without an action the caption argument is used and the item starts disabled, as the table
    // below expects.
    TMenuItemEx* captionOnly =
        MenuManager().CreatePopupMenuItem(&owner, popup, nullptr, nullptr, QStringLiteral("X"));
    // When both a popup and a parent item are given, the parent item wins.
    TMenuItemEx* below = MenuManager().CreatePopupMenuItem(&owner, popup, captionOnly, enabled, QString());
    TMenuItem* plain = MenuManager().CreateMenuItem(&owner, captionOnly, nullptr, QStringLiteral("Y"));
    TMenuItem* mainItem = MenuManager().CreateMainMenuItem(&owner, mainMenu, QStringLiteral("&Datei"));

    struct Row {
        const char* what;
        TMenuItem* item;
        bool enabled;
        bool drawnByHelper;
    };
    const Row rows[] = {
        {"popup item with an enabled action", withEnabled, true, true},
        {"popup item with a disabled action", withDisabled, false, true},
        {"popup item with a caption but no action", captionOnly, false, true},
        {"plain item without action", plain, false, true},
        {"main-menu item", mainItem, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.item->Enabled(), row.enabled);
        EXPECT_EQ(ownerDrawn(row.item), row.drawnByHelper);
        EXPECT_EQ(row.item->Owner(), &owner);
    }
    EXPECT_EQ(withEnabled->Caption(), QStringLiteral("&Bearbeiten")) << "the action supplies the caption";
    // Three captions, not five: below and plain were put under captionOnly and so do not appear at
    // the top level.
    EXPECT_EQ(captions(popup->Items()), (QStringList{"&Bearbeiten", "&Löschen", "X"}));
    EXPECT_EQ(below->Parent(), captionOnly);
    EXPECT_EQ(mainItem->Parent(), mainMenu->Items());
    EXPECT_EQ(withEnabled->ItemHeight, 2);

    // An item takes its ItemHeight from the helper when it is created, so the next item gets 6.
    MenuItemOwnerDrawHelper().PopupMenuItemHeight = 6;
    EXPECT_EQ(MenuManager().CreatePopupMenuItem(&owner, popup, nullptr, enabled, QString())->ItemHeight, 6);
    // The helper outlives this test, so the height goes back to the 2 that the check above expects
    // of a new item.
    MenuItemOwnerDrawHelper().PopupMenuItemHeight = 2;

    // Without a parent or a menu these three calls create nothing and return null, so callers have
    // to check the result.
    EXPECT_EQ(MenuManager().CreateMenuItem(&owner, nullptr, enabled, QStringLiteral("Z")), nullptr);
    EXPECT_EQ(MenuManager().CreateSubMenuItem(&owner, nullptr, QStringLiteral("Z")), nullptr);
    EXPECT_EQ(MenuManager().CreateMainMenuItem(&owner, nullptr, QStringLiteral("Z")), nullptr);
}

TEST_F(MenuManagerTest, DefaultAndManualItemsTakeTheirValues) {
    int clicks = 0;
    // The last four arguments are tag, enabled, checked and image index. Unlike
    // CreatePopupMenuItem without an action, this call can give an enabled item that has only a
    // handler.
    TMenuItemEx* item = MenuManager().CreateDefaultPopupMenuItem(
        &owner, popup, nullptr, QStringLiteral("Farbe"), [&](QObject*) { ++clicks; }, 7, true, true, 3);
    EXPECT_EQ(item->Tag(), 7);
    EXPECT_TRUE(item->Checked());
    EXPECT_EQ(item->ImageIndex(), 3);
    item->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ownerDrawn(item));

    TMenuItemEx* manual = MenuManager().CreateManualMenuItem(popup, &owner);
    TMenuItem* manualEx = MenuManager().CreateManualMenuItemEx(manual, &owner);
    EXPECT_EQ(manual->Parent(), popup->Items());
    EXPECT_EQ(manualEx->Parent(), manual);
    EXPECT_TRUE(ownerDrawn(manual) && ownerDrawn(manualEx));
    // A null popup still yields an item here, just without a parent; CreateMenuItem returns null
    // in the like case.
    EXPECT_EQ(MenuManager().CreateManualMenuItem(nullptr, &owner)->Parent(), nullptr);
}

TEST_F(MenuManagerTest, MeasuringAddsTheItemHeightExceptForSeparators) {
    struct Row {
        const char* caption;
        int itemHeight; // -1: a plain item
        int grown;
    };
    // A caption that starts with "-" counts as a separator and keeps its height, so "-Rand" stays
    // at 20 while "Öffnen" with 5 grows to 25. An empty caption is an ordinary item.
    const Row rows[] = {{"Öffnen", 2, 2}, {"Öffnen", 5, 5}, {"Öffnen", -1, 2},
                        {"-", 2, 0},      {"-Rand", 2, 0},  {"", 2, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        std::unique_ptr<TMenuItem> item;
        if (row.itemHeight < 0) {
            item = std::make_unique<TMenuItem>();
        } else {
            auto itemEx = std::make_unique<TMenuItemEx>();
            itemEx->ItemHeight = row.itemHeight;
            item = std::move(itemEx);
        }
        item->SetCaption(QString::fromUtf8(row.caption));
        int width = 80;
        int height = 20;
        // Measuring works without a canvas: it adds to the height passed in and leaves the width
        // alone.
        MenuItemOwnerDrawHelper().OnMenuMeasureItem(item.get(), nullptr, width, height);
        EXPECT_EQ(height, 20 + row.grown);
        EXPECT_EQ(width, 80);
    }
}

TEST_F(MenuManagerTest, APictureIsDrawnOnlyForAnIndexInsideTheList) {
    MenuSquares squares(2);
    popup->SetImages(&squares);
    struct Row {
        const char* what;
        int imageIndex;
        bool checked;
        bool enabled;
        bool picture;
        bool checkMark;
    };
    // With two squares the valid indexes are 0 and 1. Index 2 counts as no picture, which is why
    // the check mark appears in that row, while a real picture suppresses the mark even on a
    // checked item.
    const Row rows[] = {
        {"index inside the list", 1, false, true, true, false},
        {"disabled: greyed picture", 1, false, false, true, false},
        {"index equal to the count, checked", 2, true, true, false, true},
        {"no picture, not checked", -1, false, true, false, false},
        {"picture and checked: no check mark", 0, true, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TMenuItemEx* item = MenuManager().CreateDefaultPopupMenuItem(
            &owner, popup, nullptr, QStringLiteral("Liste"), {}, 0, row.enabled, row.checked, row.imageIndex);
        const QImage image = drawnItem(*item, QSize(120, 22));
        const QColor pictureColour = row.enabled ? QColor(Qt::red) : QColor(Qt::gray);
        // The picture's corner is at (2, 2) and it is 16 pixels wide and high, so this samples its
        // middle.
        EXPECT_EQ(image.pixelColor(2 + 8, 2 + 8) == pictureColour, row.picture);
        // The check mark's middle pixel: column P.Left + (20 - 7) / 2 + 1 + 3, row likewise.
        EXPECT_EQ(image.pixelColor(7 + 3, (22 - 7) / 2 + 1 + 3) == rgb(clMenuText), row.checkMark);
        delete item;
    }
    // squares dies with this function while the popup belongs to the fixture, so the popup must
    // let go of the list first.
    popup->SetImages(nullptr);
}

namespace {

// The contrast ratio of two colours by their relative luminance (1 : 1 up to 21 : 1).
double menuContrast(const QColor& A, const QColor& B) {
    const auto luminance = [](const QColor& C) {
        // Undoes the sRGB gamma curve, which is a straight line near black and a power curve above
        // it, since luminance weights apply to linear light.
        const auto channel = [](double V) {
            return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(C.redF()) + 0.7152 * channel(C.greenF()) + 0.0722 * channel(C.blueF());
    };
    // The added 0.05 keeps the ratio finite for black and sets its ceiling: white on black gives
    // 1.05 / 0.05 = 21.
    const double a = luminance(A) + 0.05;
    const double b = luminance(B) + 0.05;
    // Larger over smaller makes the order of the two colours irrelevant and keeps the result at 1
    // or more.
    return std::max(a, b) / std::min(a, b);
}

// The strongest contrast of the caption's pixels against the ground beside them.
double menuTextContrast(const QImage& Image) {
    // Sampled near the top right corner, away from the caption. The scan below starts at column
    // 24, right of the picture strip, so the strip's colours cannot pass for text.
    const QColor ground = Image.pixelColor(Image.width() - 3, 2);
    double strongest = 1.0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 24; x < Image.width() - 2; ++x)
            strongest = std::max(strongest, menuContrast(Image.pixelColor(x, y), ground));
    // The strongest pixel is taken because anti-aliased glyph edges blend into the ground and
    // would understate the text colour. An image without text gives 1.
    return strongest;
}

} // namespace

TEST_F(MenuManagerTest, ADisabledEntryIsGreyButReadable) {
    TMenuItemEx* enabled = MenuManager().CreateDefaultPopupMenuItem(
        &owner, popup, nullptr, QStringLiteral("Löschen"), {}, 0, true, false, -1);
    TMenuItemEx* disabled = MenuManager().CreateDefaultPopupMenuItem(
        &owner, popup, nullptr, QStringLiteral("Löschen"), {}, 0, false, false, -1);
    // Both items share caption and size, so the difference in contrast comes from the enabled
    // state alone.
    const double enabledContrast = menuTextContrast(drawnItem(*enabled, QSize(120, 22)));
    const double disabledContrast = menuTextContrast(drawnItem(*disabled, QSize(120, 22)));
    EXPECT_GE(disabledContrast, 3.0);
    EXPECT_LT(disabledContrast, enabledContrast) << "disabled looks disabled";
}

TEST_F(MenuManagerTest, OnGetImageListSuppliesTheListInPlaceOfTheMenus) {
    MenuSquares squares(4);
    TMenuItemEx* item = MenuManager().CreateDefaultPopupMenuItem(&owner, popup, nullptr, QStringLiteral("A"),
                                                                 {}, 0, true, false, 3);
    TMenu* askedMenu = nullptr;
    TMenuItem* askedItem = nullptr;
    // The handler answers by writing to List, which is a reference to the caller's pointer. The
    // popup has no list of its own in this test, so the red pixel below can come only from
    // squares.
    MenuItemOwnerDrawHelper().OnGetImageList = [&](TMenuItemOwnerDrawHelper* Sender, TMenu* Menu,
                                                   TMenuItem* Item, TCustomImageList*& List) {
        EXPECT_EQ(Sender, &MenuItemOwnerDrawHelper());
        askedMenu = Menu;
        askedItem = Item;
        List = &squares;
    };
    const QImage image = drawnItem(*item, QSize(120, 22));
    // The handler captures locals by reference and sits in the shared helper; left in place, it
    // would dangle once this test returns.
    MenuItemOwnerDrawHelper().OnGetImageList = {};
    EXPECT_EQ(askedMenu, popup);
    EXPECT_EQ(askedItem, item);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
}

TEST_F(MenuManagerTest, FindingComparesCaptionsAsEachSearchSays) {
    TMenuItem* datei = MenuManager().CreateMainMenuItem(&owner, mainMenu, QStringLiteral("&Datei"));
    TMenuItem* lower = MenuManager().CreateMainMenuItem(&owner, mainMenu, QStringLiteral("datei"));
    // The main-menu search ignores the "&" mark but respects case, so "Datei" and "datei" find
    // different items.
    EXPECT_EQ(MenuManager().FindMainMenuItem(mainMenu, QStringLiteral("Datei")), datei);
    EXPECT_EQ(MenuManager().FindMainMenuItem(mainMenu, QStringLiteral("datei")), lower);
    EXPECT_EQ(MenuManager().FindMainMenuItem(nullptr, QStringLiteral("Datei")), nullptr);

    TMenuItemEx* popupDatei =
        MenuManager().CreatePopupMenuItem(&owner, popup, nullptr, nullptr, QStringLiteral("datei"));
    // The popup search ignores the mark in the search text too, and case as well: "&Datei" and
    // "DATEI" both find "datei".
    EXPECT_EQ(MenuManager().FindPopUpMenuItem(popup, QStringLiteral("&Datei")), popupDatei);
    EXPECT_EQ(MenuManager().FindPopUpMenuItem(popup, QStringLiteral("DATEI")), popupDatei);
    MenuManager().SetPopupMenuChecked(popup, QStringLiteral("Datei"), true);
    EXPECT_TRUE(popupDatei->Checked());

    // Datei > (Export > Drucken, Drucken); the direct child wins over the deeper one, and the
    // top-level items are never compared themselves.
    TMenuItem* exportItem = MenuManager().CreateSubMenuItem(&owner, datei, QStringLiteral("Export"));
    TMenuItem* deep = MenuManager().CreateSubMenuItem(&owner, exportItem, QStringLiteral("&Drucken"));
    TMenuItem* direct = MenuManager().CreateSubMenuItem(&owner, datei, QStringLiteral("Drucken"));
    // Export was created before the direct Drucken, so a plain depth-first walk would return deep.
    // The result shows that a level is compared before the search goes further down.
    EXPECT_EQ(MenuManager().FindMenuItem(mainMenu, QStringLiteral("drucken")), direct);
    EXPECT_EQ(MenuManager().FindMenuItem(mainMenu, QStringLiteral("Datei")), nullptr);
    // Renaming the direct child leaves deep as the one match, which proves that the search does
    // descend.
    direct->SetCaption(QStringLiteral("Vorschau"));
    EXPECT_EQ(MenuManager().FindMenuItem(mainMenu, QStringLiteral("Drucken")), deep);
    MenuManager().EnableMenu(mainMenu, QStringLiteral("Drucken"), false);
    EXPECT_FALSE(deep->Enabled());
    // A single "&" marks the hotkey and is dropped, while "&&" stands for a literal ampersand and
    // becomes one.
    EXPECT_EQ(MenuManager().DeleteHotkey(QStringLiteral("&Speichern && Schließen")),
              QStringLiteral("Speichern & Schließen"));
}

TEST_F(MenuManagerTest, SetMenuActionLetsTheActionSupplyCaptionAndPicture) {
    TMenuItem* datei = MenuManager().CreateMainMenuItem(&owner, mainMenu, QStringLiteral("&Datei"));
    TMenuItem* print = MenuManager().CreateSubMenuItem(&owner, datei, QStringLiteral("&Drucken"));
    // A value other than the action's 4, so the check below shows that binding replaces the
    // picture.
    print->SetImageIndex(9);
    TActionList list;
    // Passing mainMenu makes CreateAction bind the new action to the matching entry at once.
    // "&Drucken" matches "Drucken", and the item then shows the action's caption without the mark.
    TActionEx* printAction = ActionManager().CreateAction(&owner, &list, QStringLiteral("Drucken"),
                                                          QStringLiteral("Liste drucken"), 0x4044, 4, {},
                                                          mainMenu, QStringLiteral("actDruck"), true, true);
    EXPECT_EQ(print->Action(), printAction);
    EXPECT_EQ(print->Caption(), QStringLiteral("Drucken"));
    EXPECT_EQ(print->ImageIndex(), 4);
    EXPECT_EQ(print->ShortCut(), 0x4044);

    auto* quiet = new TAction(&owner);
    ActionManager().SetMenuAction(mainMenu, QStringLiteral("Drucken"), quiet);
    EXPECT_EQ(print->Caption(), QString()) << "cleared before the action without caption is bound";
    EXPECT_EQ(print->ImageIndex(), -1);
    // An unknown caption or a null menu is ignored: the item keeps the action it had.
    ActionManager().SetMenuAction(mainMenu, QStringLiteral("fehlt"), printAction);
    ActionManager().SetMenuAction(nullptr, QStringLiteral("Drucken"), printAction);
    EXPECT_EQ(print->Action(), quiet);
}

TEST_F(MenuManagerTest, SymbolsMenuDisablesChangeAndDeleteWhileIconsAreHidden) {
    TAction* change = action(QStringLiteral("Ändern"));
    TAction* remove = action(QStringLiteral("Entfernen"));
    TAction* show = action(QStringLiteral("Anzeigen"));
    TAction* exportIcons = action(QStringLiteral("Exportieren"));
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        // The checked state of show is what the builder reads, so it has to be set before the
        // submenu is created.
        show->SetChecked(shown);
        MenuManager().ClearPopupMenuItems(&owner, popup, false);
        TMenuItemEx* symbols = MenuManager().CreateSymbolePopupMenuItems(&owner, popup, nullptr, change,
                                                                         remove, show, exportIcons);
        EXPECT_TRUE(symbols->Enabled());
        EXPECT_EQ(symbols->ImageIndex(), -1);
        // The menu order differs from the argument order: the export action comes before the show
        // action.
        EXPECT_EQ(captions(symbols), (QStringList{"Ändern", "Entfernen", "Exportieren", "Anzeigen"}));
        EXPECT_EQ(symbols->Items(0)->Enabled(), shown);
        EXPECT_EQ(symbols->Items(1)->Enabled(), shown);
        EXPECT_TRUE(symbols->Items(2)->Enabled());
    }
    MenuManager().ClearPopupMenuItems(&owner, popup, false);
    // Null actions are left out instead of leaving gaps, so a lone change action gives a submenu
    // with one entry.
    TMenuItemEx* symbols =
        MenuManager().CreateSymbolePopupMenuItems(&owner, popup, nullptr, change, nullptr, nullptr, nullptr);
    EXPECT_EQ(captions(symbols), QStringList{"Ändern"});
    EXPECT_TRUE(symbols->Items(0)->Enabled()) << "without the show-icons action nothing is disabled";
}

TEST_F(MenuManagerTest, ExtrasMenuHoldsTheGivenActionsInOrder) {
    TAction* help = action(QStringLiteral("Hilfe"));
    TAction* font = action(QStringLiteral("Schrift"));
    TMenuItemEx* extras = MenuManager().CreateExtraPopupMenuItems(&owner, popup, 12, help, nullptr, nullptr,
                                                                  font, nullptr, nullptr);
    EXPECT_EQ(extras->Parent(), popup->Items());
    EXPECT_EQ(extras->ImageIndex(), 12);
    // The heading has no action of its own but must be enabled, or its submenu could not be
    // opened; the null actions add no entries.
    EXPECT_TRUE(extras->Enabled());
    EXPECT_EQ(captions(extras), (QStringList{"Hilfe", "Schrift"}));
}

class MenuManagerIpTest : public MenuManagerTest {
protected:
    // The provider is global to the process. Clearing it in the destructor also works after a
    // failed assertion, and the error test below starts out relying on no provider being set.
    ~MenuManagerIpTest() override { SetLocalIpsProvider({}); }
};

TEST_F(MenuManagerIpTest, OneItemPerAddressAndASeparator) {
    struct Row {
        const char* addresses;
        QStringList items;
    };
    // Each address ends with ";", so the last one does not yield an empty item. An empty list adds
    // no separator either.
    const Row rows[] = {
        {"127.0.0.1;", {"127.0.0.1", "-"}},
        {"127.0.0.1;10.0.0.5;", {"127.0.0.1", "10.0.0.5", "-"}},
        {"", {}},
    };
    ImageIndexMac = 8;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.addresses);
        SetLocalIpsProvider([&] { return QString::fromLatin1(row.addresses); });
        MenuManager().ClearPopupMenuItems(&owner, popup, false);
        QObject* clicked = nullptr;
        MenuManager().CreateIPAdressenPopupMenuItems(&owner, popup, nullptr,
                                                     [&](QObject* s) { clicked = s; });
        EXPECT_EQ(captions(popup->Items()), row.items);
        if (row.items.isEmpty())
            continue;
        TMenuItem* first = popup->Items()->Items(0);
        EXPECT_EQ(first->ImageIndex(), 8);
        EXPECT_TRUE(first->Enabled());
        EXPECT_TRUE(ownerDrawn(first));
        first->Click();
        // The handler receives the clicked item as its sender, so one handler can serve several
        // addresses.
        EXPECT_EQ(clicked, first);
    }
    ImageIndexMac = -1;

    TMenuItemEx* parent =
        MenuManager().CreatePopupMenuItem(&owner, popup, nullptr, nullptr, QStringLiteral("IP"));
    SetLocalIpsProvider([] { return QStringLiteral("127.0.0.1;"); });
    // With a parent item the entries go under it instead of the popup's top level, and an empty
    // handler is accepted.
    MenuManager().CreateIPAdressenPopupMenuItems(&owner, popup, parent, {});
    EXPECT_EQ(captions(parent), (QStringList{"127.0.0.1", "-"}));
}

TEST_F(MenuManagerIpTest, TheNetworkLayersErrorReachesTheCaller) {
    try {
        // No provider is set yet, so the call itself has to raise; reaching FAIL means that the
        // error was swallowed.
        MenuManager().CreateIPAdressenPopupMenuItems(&owner, popup, nullptr, {});
        FAIL() << "no provider raises";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("WSA not initialisize!"));
    }
    SetLocalIpsProvider([]() -> QString { throw Exception(QStringLiteral("Netz weg")); });
    EXPECT_THROW(MenuManager().CreateIPAdressenPopupMenuItems(&owner, popup, nullptr, {}), Exception);
    // The throwing provider is still installed, so the missing exception shows that a null popup
    // ends the call before the addresses are asked for.
    EXPECT_NO_THROW(MenuManager().CreateIPAdressenPopupMenuItems(&owner, nullptr, nullptr, {}))
        << "nothing without a menu";
}

// A shown window with the text controls of the edit commands.
class MenuEditCommandsTest : public MenuManagerTest {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{&line, &plain, &editable, &dropDown, &other})
            layout->addWidget(w);
        editable.setEditable(true);
        dropDown.addItems({"a", "b"});
        window.show();
        window.activateWindow();
        // Widgets get keyboard focus only in an active window, so the tests cannot start before
        // activation has come through.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void focus(QWidget& w) {
        w.setFocus();
        QApplication::processEvents();
    }
    // The edit items' enabled states in order (undo, cut, copy, paste, delete).
    QList<bool> enabledStates() const {
        // Needs a popup filled with the edit commands, which hold indexes 0 to 4; the separator
        // after them is not read.
        QList<bool> result;
        for (int i = 0; i < 5; ++i)
            result << popup->Items()->Items(i)->Enabled();
        return result;
    }
    void click(int command) { popup->Items()->Items(command)->Click(); }

    // Declared before the controls so that it is destroyed after them. The layout makes them its
    // children, and a window that went first would delete members that are not on the heap.
    QWidget window;
    QLineEdit line;
    QPlainTextEdit plain;
    QComboBox editable;
    QComboBox dropDown;
    QPushButton other{QStringLiteral("OK")};
};

TEST_F(MenuEditCommandsTest, ClearingAddsTheCommandsOnlyForAFocusedTextField) {
    struct Row {
        const char* what;
        QWidget* focused;
        bool commands;
    };
    const Row rows[] = {
        {"line edit", &line, true},
        {"plain text edit", &plain, true},
        {"editable combo box", &editable, true},
        {"drop-down list", &dropDown, false},
        {"button", &other, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        focus(*row.focused);
        // A leftover item, to show that clearing removes old entries before the edit commands are
        // added.
        MenuManager().CreatePopupMenuItem(&owner, popup, nullptr, nullptr, QStringLiteral("alt"));
        MenuManager().ClearPopupMenuItems(&owner, popup, true);
        if (!row.commands) {
            EXPECT_EQ(popup->Items()->Count(), 0);
            continue;
        }
        EXPECT_EQ(captions(popup->Items()),
                  (QStringList{"&Rückgängig", "&Ausschneiden", "&Kopieren", "&Einfügen", "&Löschen", "-"}));
        EXPECT_TRUE(ownerDrawn(popup->Items()->Items(0)));
        EXPECT_EQ(popup->Items()->Items(0)->Owner(), &owner);
        MenuManager().ClearPopupMenuItems(&owner, popup, false);
        EXPECT_EQ(popup->Items()->Count(), 0);
    }
    // Called directly, the helper reports a control without editable text by returning false and
    // adds nothing to the menu.
    EXPECT_FALSE(MenuItemOwnerDrawHelper().CreateDefaultEditMenuItems(popup, &dropDown));
    EXPECT_FALSE(MenuItemOwnerDrawHelper().CreateDefaultEditMenuItems(popup, &other));
    EXPECT_EQ(popup->Items()->Count(), 0);
}

TEST_F(MenuEditCommandsTest, EnabledStatesFollowSelectionUndoAndClipboard) {
    // setText also clears the undo history, so undo starts out disabled.
    line.setText(QStringLiteral("Befund"));
    line.deselect();
    SetClipboardText(QString());
    focus(line);
    MenuManager().ClearPopupMenuItems(&owner, popup, true);
    EXPECT_EQ(enabledStates(), (QList<bool>{false, false, false, false, false}));

    line.setSelection(0, 3);
    // Replaces the selected "Bef", giving "Xund", as an undoable edit. Together with the new
    // selection and the clipboard text this enables the five commands.
    line.insert(QStringLiteral("X"));
    line.setSelection(0, 2);
    SetClipboardText(QStringLiteral("Text"));
    // The states are computed when the menu is filled, so it has to be filled again after the
    // changes.
    MenuManager().ClearPopupMenuItems(&owner, popup, true);
    EXPECT_EQ(enabledStates(), (QList<bool>{true, true, true, true, true}));
}

TEST_F(MenuEditCommandsTest, EachCommandDoesItsJobOnTheRememberedControl) {
    struct Row {
        const char* what;
        int command;
        const char* text;
        const char* clipboard;
    };
    // Start: "Befund Müller" with "Befund" selected, "neu" on the clipboard.
    const Row rows[] = {
        {"cut", 1, " Müller", "Befund"},
        {"copy", 2, "Befund Müller", "Befund"},
        {"paste", 3, "neu Müller", "neu"},
        {"delete", 4, " Müller", "neu"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts afresh: setText drops the previous row's edit and its undo step, and the
        // clipboard is reset below.
        line.setText(QStringLiteral("Befund Müller"));
        line.setSelection(0, 6);
        SetClipboardText(QStringLiteral("neu"));
        focus(line);
        MenuManager().ClearPopupMenuItems(&owner, popup, true);
        click(row.command);
        EXPECT_EQ(line.text(), QString::fromUtf8(row.text));
        QString clipboard;
        GetClipboardText(clipboard);
        EXPECT_EQ(clipboard, QString::fromUtf8(row.clipboard));
    }
    // Relies on the delete row having run last: its edit is the one step on the undo stack, so
    // undo restores the selected word.
    MenuManager().ClearPopupMenuItems(&owner, popup, true);
    click(0);
    EXPECT_EQ(line.text(), QStringLiteral("Befund Müller")) << "undo takes the deletion back";

    plain.setPlainText(QStringLiteral("Zeile"));
    plain.selectAll();
    focus(plain);
    MenuManager().ClearPopupMenuItems(&owner, popup, true);
    click(4);
    EXPECT_EQ(plain.toPlainText(), QString());
}

TEST_F(MenuEditCommandsTest, AClickAfterTheControlDiedDoesNothing) {
    auto* doomed = new QLineEdit(&window);
    doomed->show();
    doomed->setText(QStringLiteral("weg"));
    doomed->selectAll();
    focus(*doomed);
    MenuManager().ClearPopupMenuItems(&owner, popup, true);
    // The menu was filled while this control had the focus, so its commands still refer to it when
    // it is destroyed.
    delete doomed;
    SetClipboardText(QStringLiteral("bleibt"));
    // Cut would put "weg" on the clipboard if it reached the dead control; the text set just
    // before must survive.
    click(1);
    QString clipboard;
    GetClipboardText(clipboard);
    EXPECT_EQ(clipboard, QStringLiteral("bleibt"));
}

TEST_F(MenuManagerTest, FreeAndNilPopupMenuFreesItemsAndMenu) {
    // QPointer turns null when its object is destroyed, so it shows real deletion. The item
    // belongs to owner, not to the popup, yet has to go with the menu.
    QPointer<TMenuItemEx> item =
        MenuManager().CreatePopupMenuItem(&owner, popup, nullptr, nullptr, QStringLiteral("A"));
    QPointer<TPopupMenu> watch(popup);
    MenuManager().FreeAndNilPopupMenu(popup);
    EXPECT_EQ(popup, nullptr);
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(item.isNull());
    // The first call set the pointer to null through the reference, so this one checks that a
    // repeated call is harmless.
    MenuManager().FreeAndNilPopupMenu(popup);
}

// The owner-drawn look in a shown menu, read from the grabbed window.
TEST_F(MenuManagerTest, GrabbedMenuShowsSelectionFrameGradientAndSeparator) {
    InstallMenuViews();
    for (const char* caption : {"&Öffnen", "-", "&Speichern", "S&chließen"})
        MenuManager().CreateDefaultPopupMenuItem(&owner, popup, nullptr, QString::fromUtf8(caption), {}, 0,
                                                 true, false, -1);
    popup->Popup(200, 200);
    // Popup has returned with the menu still open, which is why the view can be found and examined
    // here.
    auto* view = qobject_cast<TMenuView*>(QApplication::activePopupWidget());
    ASSERT_TRUE(view);
    QAction* save = view->actions().at(2);
    // Selects the entry without a mouse. It lies between the separator and another item, so its
    // frame can reach into a neighbour on both sides.
    view->setActiveAction(save);
    const QImage image = view->grab().toImage();
    // Geometry is read before close(), because the view is not to be used afterwards; the checks
    // below need just the image and these rectangles.
    const QRect saveRect = view->actionGeometry(save);
    const QRect openRect = view->actionGeometry(view->actions().at(0));
    const QRect separatorRect = view->actionGeometry(view->actions().at(1));
    view->close();
    // Removes the presenter that InstallMenuViews set, so later tests do not open real menus.
    SetPopupMenuPresenter({});

    const int y = saveRect.center().y();
    EXPECT_EQ(image.pixelColor(saveRect.left() + 30, y), QColor(182, 189, 210));
    EXPECT_EQ(image.pixelColor(saveRect.left(), y), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(saveRect.right(), y), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(saveRect.left() + 30, saveRect.top() - 1), QColor(Qt::black))
        << "the frame of an item between others reaches one row into each neighbour";
    EXPECT_EQ(image.pixelColor(saveRect.left() + 30, saveRect.bottom() + 1), QColor(Qt::black));

    const int openY = openRect.center().y();
    EXPECT_EQ(image.pixelColor(openRect.left() + 19, openY), rgb(clBtnFace))
        << "the gradient ends in the face colour";
    const QColor face = rgb(clBtnFace);
    // The gradient runs over 20 columns from white, and column 0 is already one step in. For a
    // face channel of 212 that is 255 + (-43) / 20 = 253, as integer division cuts towards zero.
    EXPECT_EQ(image.pixelColor(openRect.left(), openY),
              QColor(255 + (face.red() - 255) / 20, 255 + (face.green() - 255) / 20,
                     255 + (face.blue() - 255) / 20));
    // Column 22 lies right of the strip, where an unselected item shows the plain window colour.
    EXPECT_EQ(image.pixelColor(openRect.left() + 22, openY), rgb(clWindow));

    // The separator is a line one pixel high in the middle of its row, so the pixel below it has
    // the window colour again.
    const int lineY = separatorRect.top() + separatorRect.height() / 2;
    EXPECT_EQ(image.pixelColor(separatorRect.left() + 40, lineY), face);
    EXPECT_EQ(image.pixelColor(separatorRect.left() + 40, lineY + 1), rgb(clWindow));
    EXPECT_EQ(image.pixelColor(separatorRect.left() + 23, lineY), rgb(clWindow)) << "the line starts at +24";
}

} // namespace
