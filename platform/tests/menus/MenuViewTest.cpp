/*
 * Builds trees of menu items, shows them as popups or as a menu bar, and compares the resulting
 * QActions, geometry and pixels with the items. For popups, item() fills the fixture's menu and
 * shown() opens it and hands back the view on screen. A popup takes the tree as it is when it
 * opens, so changes go before shown(), while the bar catches up at the next turn of the event
 * loop. Clicks are delayed in the same way: a handler runs only once events are processed after
 * the trigger.
 */
#include "menus/MenuView.h"
#include "core/Action.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"

#include <QApplication>
#include <QMainWindow>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

class MenuViewTest : public ::testing::Test {
protected:
    MenuViewTest() { InstallMenuViews(); }
    ~MenuViewTest() override {
        // A popup that a test left open is closed here, while the menu and its items still exist;
        // the members are destroyed only after this body.
        if (QWidget* open = QApplication::activePopupWidget())
            open->close();
        // The presenter is not part of the fixture, so it is emptied here and does not carry over
        // into the next test.
        SetPopupMenuPresenter({});
    }
    // Adds an item to the given parent, or to the top level of the menu without one. The caption
    // "-" makes a separator line.
    TMenuItem* item(const char* caption, TMenuItem* parent = nullptr) {
        auto* result = new TMenuItem(&owner);
        result->SetCaption(QString::fromUtf8(caption));
        (parent ? parent : menu->Items())->Add(*result);
        return result;
    }
    // Popup returns while the menu is still open, so the active popup can be asked for right after
    // it. The result is null if none opened or if it is of another class, which is why callers
    // assert it first.
    TMenuView* shown() {
        menu->Popup(100, 100);
        return qobject_cast<TMenuView*>(QApplication::activePopupWidget());
    }
    // Writes each separator as "|", so one list comparison covers captions, lines and order. It
    // takes any widget with actions: a popup, a submenu or the bar.
    static QStringList texts(const QWidget* view) {
        QStringList result;
        for (const QAction* action : view->actions())
            result << (action->isSeparator() ? QStringLiteral("|") : action->text());
        return result;
    }

    // Stands before the menu, whose initialiser needs its address.
    TComponent owner;
    TPopupMenu* menu = new TPopupMenu(&owner);
};

TEST_F(MenuViewTest, APopupShowsTheTreeAsItStandsWhenItOpens) {
    TMenuItem* open = item("&Öffnen");
    item("-");
    TMenuItem* hidden = item("Versteckt");
    hidden->SetVisible(false);
    TMenuItem* more = item("Weitere");
    item("Eins", more);
    // 0x4000 is the Ctrl bit, so this is Ctrl+O; the view appends it to the caption after a tab as
    // "Strg+O".
    open->SetShortCut(0x4000 | 'O');
    open->SetEnabled(false);

    TMenuView* view = shown();
    ASSERT_TRUE(view);
    EXPECT_EQ(texts(view), (QStringList{QStringLiteral("&Öffnen\tStrg+O"), "|", "Weitere"}));
    EXPECT_FALSE(view->actions().at(0)->isEnabled());
    // Index 2 is "Weitere" because the hidden item gets no action at all.
    ASSERT_TRUE(view->actions().at(2)->menu());
    EXPECT_EQ(texts(view->actions().at(2)->menu()), QStringList{"Eins"});
    EXPECT_EQ(view->ItemOf(view->actions().at(0)), open);
    view->close();

    open->SetCaption(QStringLiteral("&Laden"));
    hidden->SetVisible(true);
    view = shown();
    ASSERT_TRUE(view);
    EXPECT_EQ(texts(view), (QStringList{QStringLiteral("&Laden\tStrg+O"), "|", "Versteckt", "Weitere"}))
        << "an edit between two popups shows";
}

// A menu put together from parts ("Extras" brings lines of its own) shows one line between two
// entries and none at its ends, as the menu's automatic line reduction says; a menu set to keep
// its lines shows each.
TEST_F(MenuViewTest, LinesInARowAndAtTheEndsFoldUnlessTheMenuKeepsThem) {
    // Of these six items, four are lines. Folding drops the first and the last and merges the
    // middle pair, which leaves 1; keeping them all gives 4.
    item("-");
    item("Extras");
    item("-");
    item("-");
    item("Schließen");
    item("-");
    // A folded line can still be among the actions, so only one with a non-empty rectangle counts
    // as shown.
    const auto linesShown = [](TMenuView& View) {
        int lines = 0;
        for (QAction* action : View.actions())
            if (action->isSeparator() && !View.actionGeometry(action).isEmpty())
                ++lines;
        return lines;
    };
    struct Case {
        vcl::TMenuItemAutoFlag Reduction;
        int Lines;
    };
    for (const Case row : {Case{vcl::TMenuItemAutoFlag::maAutomatic, 1}, Case{vcl::TMenuItemAutoFlag::maManual, 4}}) {
        SCOPED_TRACE(int(row.Reduction));
        menu->SetAutoLineReduction(row.Reduction);
        TMenuView* view = shown();
        ASSERT_TRUE(view);
        EXPECT_EQ(linesShown(*view), row.Lines);
        view->close();
    }
}

TEST_F(MenuViewTest, TriggeringRunsOnClickOrTheActionWhileTheItemLives) {
    int clicks = 0;
    int executed = 0;
    TMenuItem* own = item("Eigenes");
    own->OnClick = [&](QObject*) { ++clicks; };
    auto* action = new TAction(&owner);
    action->SetCaption(QStringLiteral("Aktion"));
    action->OnExecute = [&](QObject*) { ++executed; };
    TMenuItem* linked = item("");
    linked->SetAction(action);
    TMenuItem* doomed = item("Weg");
    doomed->OnClick = [&](QObject*) { ++clicks; };

    TMenuView* view = shown();
    ASSERT_TRUE(view);
    // These QActions belong to the view and not to the items, so the third can still be asked
    // about after its item is deleted.
    QList<QAction*> entries = view->actions();
    entries.at(0)->trigger();
    entries.at(1)->trigger();
    entries.at(2)->trigger();
    // The third click is already triggered but has not run yet. Deleting its item now has to
    // cancel it, so clicks ends at 1 and not at 2.
    delete doomed;
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(view->ItemOf(entries.at(2)), nullptr);
}

TEST_F(MenuViewTest, TheAcceleratorKeyClicksItsItem) {
    int saved = 0;
    item("&Öffnen");
    item("&Speichern")->OnClick = [&](QObject*) { ++saved; };
    TMenuView* view = shown();
    ASSERT_TRUE(view);
    // In an open popup the bare letter is enough, without Alt.
    QTest::keyClick(view, Qt::Key_S);
    QCoreApplication::processEvents();
    EXPECT_EQ(saved, 1);
}

// A click that shows a modal window runs after the menu's mouse handler returned: the popup,
// closed by the click and deleted in the modal window's event loop, is not touched afterwards.
TEST_F(MenuViewTest, AClickRunsAfterTheMenusOwnHandlingSoAModalLoopMayDeleteIt) {
    QPointer<TMenuView> during;
    bool handlerDone = false;
    item("Senden")->OnClick = [&](QObject*) {
        // The modal window's loop: the closed popup's deferred deletion runs here.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        // Qt ties deferred deletions to the loop level they were posted at, so the nested loop
        // alone may leave them pending; this call asks for them explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        handlerDone = true;
    };
    TMenuView* view = shown();
    ASSERT_TRUE(view);
    // The QPointer turns null when the view is destroyed, which the last check relies on.
    during = view;
    QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(view->actions().at(0)).center());
    // The mouse handler is over and the click still to come.
    EXPECT_FALSE(handlerDone);
    EXPECT_TRUE(QTest::qWaitFor([&] { return handlerDone; }, 2000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(during) << "the closed popup is deleted";
}

TEST_F(MenuViewTest, OwnerDrawnItemsArePaintedAndMeasuredByTheirHandlers) {
    TMenuItem* plain = item("Normal");
    TMenuItem* drawn = item("Gemalt");
    QList<TOwnerDrawState> states;
    drawn->OnAdvancedDrawItem = [&](QObject* Sender, TCanvas* Canvas, QRect Rect, TOwnerDrawState State) {
        EXPECT_EQ(Sender, drawn);
        states << State;
        Canvas->Brush()->SetColor(clLime);
        Canvas->FillRect(Rect);
    };
    // Height arrives with the measured default and is changed in place, so the drawn row ends up
    // exactly 10 pixels higher than the plain one.
    drawn->OnMeasureItem = [](QObject*, TCanvas*, int&, int& Height) { Height += 10; };
    drawn->SetChecked(true);

    TMenuView* view = shown();
    ASSERT_TRUE(view);
    const QRect plainRect = view->actionGeometry(view->actions().at(0));
    const QRect drawnRect = view->actionGeometry(view->actions().at(1));
    EXPECT_EQ(drawnRect.height(), plainRect.height() + 10);
    // Makes the drawn item the current one, which its handler should see as odSelected.
    view->setActiveAction(view->actions().at(1));
    // Grabbing renders the view, so the last recorded state comes from a paint with the item both
    // selected and checked.
    const QImage image = view->grab().toImage();
    // clLime is pure green, the same colour as Qt::green. Finding it in the centre shows that
    // nothing was painted over the handler's work.
    EXPECT_EQ(image.pixelColor(drawnRect.center()), QColor(Qt::green));
    EXPECT_NE(image.pixelColor(plainRect.center()), QColor(Qt::green));
    // The menu's frame stays around what the owner paints: its edge shows over a window of the
    // item's colour.
    EXPECT_NE(image.pixelColor(0, drawnRect.center().y()), QColor(Qt::green));
    EXPECT_NE(image.pixelColor(image.width() - 1, drawnRect.center().y()), QColor(Qt::green));
    ASSERT_FALSE(states.isEmpty());
    EXPECT_TRUE(states.last().testFlag(TOwnerDrawStateFlag::odSelected));
    EXPECT_TRUE(states.last().testFlag(TOwnerDrawStateFlag::odChecked));
    EXPECT_FALSE(plain->OnAdvancedDrawItem);
}

TEST_F(MenuViewTest, TheMenuBarFollowsItsMainMenu) {
    TMainMenu mainMenu;
    auto* file = new TMenuItem;
    file->SetCaption(QStringLiteral("&Datei"));
    mainMenu.Items()->Add(*file);
    auto* close = new TMenuItem;
    close->SetCaption(QStringLiteral("&Beenden"));
    int closed = 0;
    close->OnClick = [&](QObject*) { ++closed; };
    file->Add(*close);

    QMainWindow window;
    auto* bar = new TMainMenuBar(mainMenu);
    // The window takes ownership of the bar. As it is declared after mainMenu, it is destroyed
    // first, and the bar goes before the menu it follows.
    window.setMenuBar(bar);
    EXPECT_EQ(texts(bar), QStringList{"&Datei"});
    QMenu* fileMenu = bar->actions().at(0)->menu();
    ASSERT_TRUE(fileMenu);
    EXPECT_EQ(texts(fileMenu), QStringList{"&Beenden"});
    fileMenu->actions().at(0)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, 1);

    auto* help = new TMenuItem;
    help->SetCaption(QStringLiteral("&Hilfe"));
    mainMenu.Items()->Add(*help);
    file->SetEnabled(false);
    // Both changes are made but no event has been processed, so the old single entry still stands;
    // one turn of the loop then brings in the new entry and the disabled state together.
    EXPECT_EQ(texts(bar), QStringList{"&Datei"}) << "rebuilt at the next turn of the event loop";
    QApplication::processEvents();
    EXPECT_EQ(texts(bar), (QStringList{"&Datei", "&Hilfe"}));
    EXPECT_FALSE(bar->actions().at(0)->isEnabled());
    // An item without children becomes a plain entry with no submenu.
    EXPECT_EQ(bar->actions().at(1)->menu(), nullptr);
}

TEST(MenuViewOwnerless, TheBarEmptiesWhenItsMenuDies) {
    auto mainMenu = std::make_unique<TMainMenu>();
    auto* file = new TMenuItem;
    file->SetCaption(QStringLiteral("&Datei"));
    mainMenu->Items()->Add(*file);
    TMainMenuBar bar(*mainMenu);
    EXPECT_EQ(bar.actions().size(), 1);
    // The menu dies before its bar here. The bar must drop its entries and its pointer instead of
    // rebuilding from a deleted menu.
    mainMenu.reset();
    QApplication::processEvents();
    EXPECT_TRUE(bar.actions().isEmpty());
    EXPECT_EQ(bar.Menu(), nullptr);
}

} // namespace
