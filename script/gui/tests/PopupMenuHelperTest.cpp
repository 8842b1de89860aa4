// The popup-menu object: its item tree built by members, click forwarding along the item path,
// property texts, its three events and the menu shown by the platform's presenter.

#include "PopupMenuHelper.h"

#include "MenuManagerUtils.h"
#include "PopupMenuExEx.h"
#include "ScriptGuiObjTypes.h"
#include "ScriptTestSupport.h"
#include "core/Component.h"
#include "drawing/Bitmap.h"
#include "interpreter/InterPr.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "menus/MenuView.h"
#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"

#include <QAction>
#include <QApplication>
#include <QTest>

namespace korvanta::test {
namespace {

// The menu m and bitmap b in a window that owns them; n (number), s (text), x (Boolean) as
// globals; the procedures Clicked (index, caption), Changed (menu, caption) and Opening (menu)
// append what they receive to s; Renaming (menu) renames item 0.
class ScriptPopupMenus : public TScriptTest {
protected:
    // Sets up the types, the runtime and then the globals, in the order the program run at the end
    // relies on: its fillobject calls need the registered types and the global objects m and b.
    ScriptPopupMenus() {
        RegisterScriptGuiObjTypes();
        ResetScriptRuntime();
        // Both objects start as bare user objects. The fillobject calls in the program turn m into
        // a popup menu and b into a bitmap.
        for (const char* name : {"m", "b"})
            AddScriptGlobal(name, vtObject)
                ->Obj.Reset(NewUserObject(QString::fromLatin1(name).toUpper(), QString::fromLatin1(name)));
        AddScriptGlobal("n", vtZahl);
        AddScriptGlobal("s", vtText);
        AddScriptGlobal("x", vtBool);
        // The procedures are declared here and nowhere else, while the tests' statements run in
        // interpreters of their own. This program is therefore kept as a member, so that Clicked,
        // Changed, Opening and Renaming still exist when a menu event calls them.
        program = InterPrCreate(
            QStringLiteral(
                "procedure Clicked(index : integer; caption : string)\n"
                "s = s + '|' + inttostr(index) + ':' + caption\nendprocedure\n"
                "procedure Changed(menu : integer; caption : string)\n"
                "s = s + '|c' + inttostr(menu) + ':' + caption\nendprocedure\n"
                "procedure Opening(menu : integer)\ns = s + '|p' + inttostr(menu)\nendprocedure\n"
                "procedure Renaming(menu : integer)\nm.menuitem(0).caption = 'Erst beim "
                "Zeigen'\nendprocedure\n"
                "m.fillobject('ipopupmenu')\nb.fillobject('ibitmap')\nm.menuitems.onclick = 'Clicked'"),
            window.get());
        InterPrRun(*program);
    }
    // Takes things down from the outside in: an open popup closes while its items still exist,
    // then the globals go, and the program goes last because the menu's events name its
    // procedures.
    ~ScriptPopupMenus() override {
        if (QWidget* open = QApplication::activePopupWidget())
            open->close();
        // The presenter is set for the whole process. Emptying it keeps the one installed by the
        // popup test from showing menus in a test that expects none.
        SetPopupMenuPresenter({});
        ResetScriptRuntime();
        program.reset();
    }
    // Reaches the native menu behind the script object m. The reference casts throw if m holds
    // something else, but MultiPointer must not be null, so this is for tests whose window still
    // lives.
    static TPopupMenuExEx& menu() {
        return *dynamic_cast<TPopupMenuHelper&>(*ScriptGlobal("m").Obj->MultiPointer).PopupMenu();
    }
    // Runs the source in a short-lived interpreter without an owner. What should outlast the call
    // has to end up in the script globals or in the menu.
    static void Run(const char* Source) {
        auto I = InterPrCreate(QString::fromUtf8(Source), nullptr);
        InterPrRun(*I);
    }
    // Evaluates by assigning to s, which overwrites anything the procedures have collected there.
    // Read s before calling this.
    static QString text(const char* Expression) {
        Run((std::string("s = ") + Expression).c_str());
        return ScriptGlobal("s").Text;
    }
    // Evaluates by assigning to n. An add passed here is therefore read as a value and yields the
    // new item's index, whereas Run("m.menuitems.add") executes it as a statement.
    static double number(const char* Expression) {
        Run((std::string("n = ") + Expression).c_str());
        return ScriptGlobal("n").Zahl;
    }
    // Clicks the item at the path of top-level index and sub-indexes; what the procedures wrote.
    static QString click(std::initializer_list<int> Path) {
        // The procedures append to s, so it is emptied first and the result holds the calls of
        // this click alone.
        ScriptGlobal("s").Text.clear();
        TMenuItem* item = menu().Items();
        // Walks down from the root item: {1, 0} means Items(1) of the root and then Items(0) of
        // that item. An empty path would click the root itself.
        for (int index : Path)
            item = item->Items(index);
        item->Click();
        return ScriptGlobal("s").Text;
    }

    // Declared before program and therefore destroyed after it, since the program was created with
    // a pointer to this window.
    std::unique_ptr<TComponent> window = std::make_unique<TComponent>();
    std::unique_ptr<TInterPr> program;
};

TEST_F(ScriptPopupMenus, ItemsFromTheMembersForwardTheirClicksAsTheirPathSays) {
    EXPECT_EQ(number("m.menuitems.add"), 0);
    EXPECT_EQ(number("m.menuitems.add"), 1);
    // The third top-level item comes from an add statement and still forwards, as the last check
    // of this test shows. The difference between a read add and a statement concerns sub-items.
    Run("m.menuitems.add\nm.menuitem(0).caption = '&Open'\nm.menuitem(1).caption = 'A&&B'\n"
        "m.menuitem(2).caption = 'Drei'");
    EXPECT_EQ(number("m.menuitems.count"), 3);
    // The procedure receives the caption without its shortcut marks: '&Open' arrives as "Open",
    // and the doubled ampersand of 'A&&B' as a single one.
    EXPECT_EQ(click({0}), "|0:Open");
    EXPECT_EQ(click({1}), "|1:A&B");
    EXPECT_EQ(text("m.menuitems.onclick"), "Clicked");
    // The procedure name set through menuitems.onclick is kept in the object's own property
    // onmenuitemclick, a word that scripts themselves can neither read nor set.
    EXPECT_EQ(ScriptGlobal("m").Obj->A.front().Properties->Find(QStringLiteral("onmenuitemclick"))->ActValue,
              TObjValue::String(QStringLiteral("Clicked")));

    // A read add forwards, an add statement does not; every item passed on a path stops forwarding.
    EXPECT_EQ(number("m.menuitem(1).add"), 0);
    Run("m.menuitem(1).add\nm.menuitem(1).menuitem(0).caption = 'Gelesen'\n"
        "m.menuitem(1).menuitem(1).caption = 'Anweisung'");
    // The index handed over is the item's place under its own parent, so the path {1, 0} reports 0
    // and not 1.
    EXPECT_EQ(click({1, 0}), "|0:Gelesen");
    EXPECT_EQ(click({1, 1}), "");
    // Item 1 forwarded earlier in this test. It went silent because the paths that set the
    // sub-items' captions passed through it.
    EXPECT_EQ(click({1}), "");
    // The item at a path's end keeps its forwarding until a path passes it.
    EXPECT_EQ(number("m.menuitem(0).add"), 0);
    EXPECT_EQ(click({0}), "|0:Open");
    // Reading is enough to stop the forwarding: this path passes item 0 on the way to its
    // sub-item, and the same click on item 0 yields nothing afterwards.
    EXPECT_EQ(text("m.menuitem(0).menuitem(0).caption"), "");
    EXPECT_EQ(click({0}), "");
    // The sub-item was created by a read add and no path has gone beyond it, so it forwards. Its
    // caption was never set, which leaves the text after the colon empty.
    EXPECT_EQ(click({0, 0}), "|0:");
    EXPECT_EQ(click({2}), "|2:Drei");
}

TEST_F(ScriptPopupMenus, RemovedItemsStayTheMenusAndClearFrees) {
    Run("m.menuitems.add\nm.menuitem(0).add\nm.menuitem(0).add\nm.menuitem(0).add\nm.menuitems.add\n"
        "m.menuitems.add");
    // The pointers are taken before anything is removed, because the indexes shift afterwards. A
    // QPointer turns null when its object is destroyed, which is how the test tells detached items
    // from freed ones.
    QPointer<TMenuItem> removed = menu().Items()->Items(0)->Items(0);
    QPointer<TMenuItem> deleted = menu().Items()->Items(0)->Items(1);
    QPointer<TMenuItem> top = menu().Items()->Items(2);
    // Item 0 starts with three sub-items. remove(0) takes the first and delete(0) the one that
    // moved up from index 1, which leaves one, so the next add returns 1.
    Run("m.menuitem(0).remove(0)\nm.menuitem(0).delete(0)\nm.menuitems.delete(2)");
    EXPECT_EQ(number("m.menuitem(0).add"), 1);
    EXPECT_EQ(number("m.menuitems.count"), 2);
    ASSERT_TRUE(removed && deleted && top);
    // Remove and delete only detach: the items are alive but have no parent item any more.
    EXPECT_FALSE(removed->Parent() || deleted->Parent() || top->Parent());
    // This is the last of the three original sub-items, now at index 0. Unlike the detached ones
    // it is destroyed by clear.
    QPointer<TMenuItem> sub = menu().Items()->Items(0)->Items(0);
    Run("m.menuitem(0).clear");
    EXPECT_FALSE(sub);
    EXPECT_EQ(number("m.menuitem(0).add"), 0);
    // The items taken out go with the menu.
    Run("m.nothing");
    EXPECT_FALSE(removed || deleted || top);
}

TEST_F(ScriptPopupMenus, ItemMembersRoundTrip) {
    Run("m.menuitems.add\nm.menuitems.add\nm.menuitem(0).add");
    // The rows run in order on one menu, so a later row sees what earlier ones set. The two
    // menuindex rows show it: the first moves item 1 to the front, so the hint 'Tipp' is read at
    // index 1, and the second swaps the items back. The menuanimation rows cover a list read back
    // in a fixed order, a bracketed list and an empty one.
    const struct {
        const char* set;
        const char* read;
        const char* expected;
    } cases[] = {
        {"m.menuitem(0).shortcut = 'Strg+S'", "n = m.menuitem(0).shortcut", "16467"},
        {"m.menuitem(0).shortcut = 'keine Taste'", "n = m.menuitem(0).shortcut", "0"},
        {"m.menuitem(0).hint = 'Tipp'", "s = m.menuitem(0).hint", "Tipp"},
        {"m.menuitem(1).menuindex = 0", "s = m.menuitem(0).caption + m.menuitem(1).hint", "Tipp"},
        {"m.menuitem(1).menuindex = 0", "n = m.menuitem(1).menuindex", "1"},
        {"m.menuitem(0).groupindex = 3", "n = m.menuitem(0).groupindex", "3"},
        {"m.menuitem(0).imageindex = 5", "n = m.menuitem(0).imageindex", "5"},
        {"m.menuitem(0).checked = true", "x = m.menuitem(0).checked", "true"},
        {"m.menuitem(0).default = true", "x = m.menuitem(0).default", "true"},
        {"m.menuitem(0).enabled = false", "x = m.menuitem(0).enabled", "false"},
        {"m.menuitem(0).radioitem = true", "x = m.menuitem(0).radioitem", "true"},
        {"m.menuitem(0).visible = false", "x = m.menuitem(0).visible", "false"},
        {"m.menuitem(0).break = 'mbBarBreak'", "s = m.menuitem(0).break", "mbBarBreak"},
        {"m.menuitem(0).autohotkeys = 'maManual'", "s = m.menuitem(0).autohotkeys", "maManual"},
        {"m.menuitem(0).autolinereduction = 'maautomatic'", "s = m.menuitem(0).autolinereduction",
         "maAutomatic"},
        {"m.alignment = 'paRight'", "s = m.alignment", "paRight"},
        {"m.autohotkeys = 'maManual'", "s = m.autohotkeys", "maManual"},
        {"m.trackbutton = 'tbLeftButton'", "s = m.trackbutton", "tbLeftButton"},
        {"m.menuanimation = 'maTopToBottom,maLeftToRight'", "s = m.menuanimation",
         "maLeftToRight,maTopToBottom"},
        {"m.menuanimation = '[maNone]'", "s = m.menuanimation", "maNone"},
        {"m.menuanimation = ''", "s = m.menuanimation", ""},
        {"m.autopopup = false", "x = m.autopopup", "false"},
        {"m.ownerdraw = true", "x = m.ownerdraw", "true"},
        {"m.windowhandle = 77", "n = m.windowhandle", "77"},
        {"m.onpopup = 'Opening'", "s = m.onpopup", "Opening"},
        {"m.onchange = 'Changed'", "s = m.onchange", "Changed"},
        {"m.menuitem(0).images = Nothing", "n = m.menuitem(0).images", "0"},
        {"m.imagelistname = Nothing", "s = m.imagelistname", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        Run(c.set);
        Run(c.read);
        // The first letter of the read statement names the global it assigns to, and so selects
        // whether text, number or Boolean is compared.
        const char kind = c.read[0];
        const QString value = kind == 's'   ? ScriptGlobal("s").Text
                              : kind == 'n' ? QString::number(ScriptGlobal("n").Zahl)
                                            : QString::fromLatin1(ScriptGlobal("x").Bool ? "true" : "false");
        EXPECT_EQ(value, QString::fromUtf8(c.expected));
    }
    // A text that is no value raises and keeps the value.
    for (const char* source : {"m.alignment = 'paNowhere'", "m.menuanimation = 'maNone,maSideways'",
                               "m.menuitem(0).break = '2'"}) {
        SCOPED_TRACE(source);
        EXPECT_THROW(Run(source), EConvertError);
    }
    // The values left by the table are still there. In 'maNone,maSideways' the first word is
    // valid, yet nothing of the list is applied: the animation stays empty, as the last row of the
    // table set it.
    EXPECT_EQ(text("m.alignment"), "paRight");
    EXPECT_EQ(text("m.menuanimation"), "");
    EXPECT_EQ(text("m.menuitem(0).break"), "mbBarBreak");
}

TEST_F(ScriptPopupMenus, ComponentNumbersNameTheBitmapActionAndImageLists) {
    Run("m.menuitems.add");
    // The item's own bitmap appears on first reading and keeps its number.
    const double bitmap = number("m.menuitem(0).bitmap");
    // Zero stands for no component, as the action shows below, so a bitmap created on demand must
    // have another number.
    EXPECT_NE(bitmap, 0);
    EXPECT_EQ(number("m.menuitem(0).bitmap"), bitmap);
    Run("b.width = 4\nb.height = 3\nm.menuitem(0).bitmap = b");
    // The object is looked up under the number read before the assignment. Finding the new width
    // there proves that b's picture was copied into the item's own bitmap and did not replace it.
    auto* picture = qobject_cast<TBitmap*>(ObjectRegistry().ObjectOf(std::uint32_t(bitmap)));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 4);
    EXPECT_EQ(number("m.menuitem(0).action"), 0);
    AddScriptGlobal("a", vtObject)->Obj.Reset(NewUserObject(QStringLiteral("A"), QStringLiteral("a")));
    // Linking the action hands its caption to the item, which has none of its own at this point.
    Run("a.fillobject('iaction', Nothing)\na.caption = 'Aus Aktion'\nm.menuitem(0).action = a");
    EXPECT_EQ(text("m.menuitem(0).caption"), "Aus Aktion");
    EXPECT_NE(number("m.menuitem(0).action"), 0);
    // Nothing unlinks the action, after which the number reads 0 again.
    Run("m.menuitem(0).action = Nothing");
    EXPECT_EQ(number("m.menuitem(0).action"), 0);
}

TEST_F(ScriptPopupMenus, WrongWordsNamesAndIndexesRaise) {
    Run("m.menuitems.add");
    // Error 3 carries the offending word in upper case, however the source wrote it. The rows
    // include known words used in the wrong direction, such as assigning to add or reading popup.
    // A null word means that the error's arguments are not compared.
    const struct {
        const char* source;
        int error;
        const char* word;
    } cases[] = {
        {"s = m.add", 3, "ADD"},
        {"s = m.handle", 3, "HANDLE"},
        {"s = m.onmenuitemclick", 3, "ONMENUITEMCLICK"},
        {"s = m.popup", 3, "POPUP"},
        {"m.add = 1", 3, "ADD"},
        {"m.handle = 1", 3, "HANDLE"},
        {"m.onmenuitemclick = 'Clicked'", 3, "ONMENUITEMCLICK"},
        {"m.popupcomponent = 'x'", 3, "POPUPCOMPONENT"},
        {"s = m.menuitems.first", 3, "FIRST"},
        {"m.menuitems.count = 1", 3, "COUNT"},
        {"s = m.menuitem(0).delete", 3, "DELETE"},
        {"s = m.menuitem(0).clear", 3, "CLEAR"},
        {"s = m.menuitem(0).colour", 3, "COLOUR"},
        {"m.menuitem(0).colour = 1", 3, "COLOUR"},
        {"m.name = 'y'", 22, nullptr},
        {"m.menuitem(0).action = b", 6, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const EInterRun error = ErrorOf([&] { Run(c.source); });
        EXPECT_EQ(error.Number(), c.error);
        if (c.word) {
            EXPECT_EQ(ArgsOf(error), QStringList{QString::fromLatin1(c.word)});
        }
    }
    // Both words can be read although assigning to them raised above. The name is still "m" and
    // popupcomponent is empty, hence "m/".
    EXPECT_EQ(text("m.name + '/' + m.popupcomponent"), "m/");
    // The menu has one item without sub-items, so these indexes all point past the end. They raise
    // the menu's own error type and not a numbered interpreter error.
    for (const char* source : {"s = m.menuitem(1).caption", "m.menuitem(0).menuitem(0).caption = 'x'",
                               "m.menuitems.delete(3)", "m.menuitem(0).remove(0)"}) {
        SCOPED_TRACE(source);
        EXPECT_THROW(Run(source), EMenuError);
    }
}

TEST_F(ScriptPopupMenus, AMenuTheWindowDestroyedRaises106) {
    Run("m.menuitems.add\nm.onchange = 'Changed'");
    // Destroys the menu together with its owner while the script object m lives on and still has a
    // change procedure set.
    window.reset();
    for (const char* source : {"s = m.name", "n = m.menuitems.count", "m.menuitems.add",
                               "s = m.menuitem(0).caption", "m.popup(1, 2)", "m.name = 'x'"}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(ErrorOf([&] { Run(source); }).Number(), 106);
    }
    // Releasing the object must keep working although its menu is gone, so this statement is
    // expected not to raise.
    Run("m.nothing");
}

TEST_F(ScriptPopupMenus, ChangesAndPopupsCallTheirProcedures) {
    // The event procedures receive the menu as its registry number, so the expected texts are
    // built from that number.
    const QString number = QString::number(ObjectRegistry().IdOf(&menu()));
    Run("m.onchange = 'Changed'\nm.menuitems.add\ns = ''\nm.menuitem(0).caption = 'Neu'");
    // Only the end of the text is compared, which leaves room for further change calls before the
    // one that reports the new caption.
    EXPECT_TRUE(ScriptGlobal("s").Text.endsWith(QStringLiteral("|c") + number + QStringLiteral(":Neu")))
        << ScriptGlobal("s").Text.toStdString();
    Run("s = ''\nm.menuitems.clear");
    // Clearing reports exactly one change, and without a caption because no single item is
    // concerned.
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("|c") + number + QStringLiteral(":"));

    // Without a presenter nothing shows, but onpopup runs.
    Run("m.onchange = ''\nm.onpopup = 'Opening'\ns = ''\nm.popup(10, 20)");
    // The change procedure was detached first. Otherwise its entries would land in s too and this
    // exact comparison would fail.
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("|p") + number);
}

TEST_F(ScriptPopupMenus, PopupShowsTheTreeAndAClickReachesTheProcedure) {
    // Installs the presenter that turns the menu into a visible TMenuView. Without it popup would
    // run its event and show nothing.
    InstallMenuViews();
    Run("m.onpopup = 'Opening'\n"
        "m.menuitems.add\nm.menuitem(0).caption = '&Öffnen'\nm.menuitem(0).checked = true\n"
        "m.menuitems.add\nm.menuitem(1).caption = '-'\n"
        "m.menuitems.add\nm.menuitem(2).caption = 'Aus'\nm.menuitem(2).enabled = false\n"
        "m.menuitems.add\nm.menuitem(3).caption = 'Weg'\nm.menuitem(3).visible = false\n"
        "m.menuitems.add\nm.menuitem(4).caption = 'Mehr'\nm.menuitem(4).add\n"
        "m.menuitem(4).menuitem(0).caption = 'Eins'\n"
        "m.menuitem(4).menuitem(0).radioitem = true\nm.menuitem(4).menuitem(0).groupindex = 1\n"
        "m.menuitem(4).menuitem(0).checked = true\n"
        "m.menuitem(4).add\nm.menuitem(4).menuitem(1).caption = 'Zwei'\n"
        "m.menuitem(4).menuitem(1).radioitem = true\nm.menuitem(4).menuitem(1).groupindex = 1\n"
        "m.menuitem(4).menuitem(1).checked = true\n"
        "s = ''\nm.popup(10, 20)");
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("|p") + QString::number(ObjectRegistry().IdOf(&menu())));
    // The popup call has already returned while the menu is still open, so the view can be fetched
    // and examined here.
    auto* view = qobject_cast<TMenuView*>(QApplication::activePopupWidget());
    ASSERT_TRUE(view);
    const QList<QAction*> entries = view->actions();
    QStringList shown;
    for (const QAction* entry : entries)
        shown << (entry->isSeparator() ? QStringLiteral("|") : entry->text());
    // Five items give four entries: the '-' becomes a separator and the invisible 'Weg' is left
    // out. Entry positions therefore differ from item indexes, and 'Mehr' is entry 3 but item 4.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("&Öffnen"), "|", "Aus", "Mehr"}));
    // Owner-drawn entries: the items behind them carry the check marks.
    EXPECT_TRUE(view->ItemOf(entries.at(0))->Checked());
    EXPECT_FALSE(entries.at(2)->isEnabled());
    ASSERT_TRUE(entries.at(3)->menu());
    const QList<QAction*> sub = entries.at(3)->menu()->actions();
    ASSERT_EQ(sub.size(), 2);
    auto* subView = qobject_cast<TMenuView*>(entries.at(3)->menu());
    ASSERT_TRUE(subView);
    // Both radio items were checked in turn. They share group 1, so checking the second took the
    // mark from the first.
    EXPECT_FALSE(subView->ItemOf(sub.at(0))->Checked());
    EXPECT_TRUE(subView->ItemOf(sub.at(1))->Checked());

    ScriptGlobal("s").Text.clear();
    // A real mouse click goes through the view's own handling, which Click() on the item would
    // bypass.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(entries.at(0)).center());
    // The entry's click runs once the menu is through with its mouse handling.
    QCoreApplication::processEvents();
    EXPECT_EQ(ScriptGlobal("s").Text, "|0:Öffnen");

    // The popup procedure runs before the menu is built: what it changes shows.
    if (QWidget* open = QApplication::activePopupWidget())
        open->close();
    Run("m.onpopup = 'Renaming'\nm.popup(10, 20)");
    // The view is fetched again because the earlier pointer belongs to the popup that was just
    // closed.
    view = qobject_cast<TMenuView*>(QApplication::activePopupWidget());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->actions().at(0)->text(), "Erst beim Zeigen");
}

} // namespace
} // namespace korvanta::test
