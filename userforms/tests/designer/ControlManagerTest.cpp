// The name lookups of the designer: case-blind names, the program's picture lists by their fixed
// names, matches of the wrong class passed over, and nil for a control on no form.
#include "designer/ControlManager.h"

#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "inputs/EditEx.h"

#include "ActionUtils.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "interpreter/ScriptHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace korvanta::userforms {
namespace {

// The program's five picture lists, one per size, as the client fills them.
class TControlManagerListsHost : public TScriptHost {
public:
    // Looks up popup menus, picture lists and actions by name, starting from an edit on a form,
    // and compares the pointers found with the objects the fixture made. Components are searched
    // on the edit's form, whereas the fixed picture list names are answered by the script host,
    // for which this class stands in with one list per size. SetUp has to install the host and
    // name the components before a lookup can succeed, and TearDown removes the host again. The
    // same lookups are also run through the manager's event callbacks.
    TControlManagerListsHost() {
        for (int size : {16, 32, 48, 64, 128})
            Lists[size] = std::make_unique<TPngImageList>();
    }
    // Uses find instead of the index operator, so asking for an unknown size gives null and adds
    // no empty entry to the map.
    TCustomImageList* ApplicationImageList(int Size) override {
        auto found = Lists.find(Size);
        return found == Lists.end() ? nullptr : found->second.get();
    }
    std::map<int, std::unique_ptr<TPngImageList>> Lists;
};

class ControlManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto lists = std::make_unique<TControlManagerListsHost>();
        // The plain pointer is taken before ownership moves to SetScriptHost; afterwards the local
        // unique_ptr is empty.
        host = lists.get();
        SetScriptHost(std::move(lists));
        edit = new TEditEx(&form);
        edit->SetName(QStringLiteral("Edit1"));
        // The edit is where each lookup starts, so it has to sit on the form whose components are
        // to be found.
        edit->SetParent(&form);
        images = new TNonVisibleImageListComponentHelper(&form);
        images->SetName(QStringLiteral("Bilder1"));
        menu = new TNonVisiblePopupMenuComponentHelper(&form);
        menu->SetName(QStringLiteral("Menue1"));
        action = new TActionEx(&form);
        action->SetName(QStringLiteral("Aktion1"));
    }
    // Takes the host out again, so no list of this test can be found by the next one; the host
    // pointer is not to be used after this.
    void TearDown() override { SetScriptHost(nullptr); }

public:
    // Public because the lambdas in the case table reach these members through a
    // ControlManagerTest reference, and C++ denies a derived test class protected access through a
    // reference to its base.
    TControlManagerListsHost* host = nullptr;
    TForm form;
    TEditEx* edit = nullptr;
    TNonVisibleImageListComponentHelper* images = nullptr;
    TNonVisiblePopupMenuComponentHelper* menu = nullptr;
    TActionEx* action = nullptr;
};

TEST_F(ControlManagerTest, LookupsFindByNameWithoutCaseAndSkipOtherClasses) {
    enum Lookup { Popup, Images, Action };
    // The expected object is computed from the fixture when the case runs. A popup or picture list
    // lookup must return the inner object of the helper with that name: "MENUE1" gives the menu
    // inside Menue1, while the inner menu's own name, Menue1_CustomPopupMenu, finds nothing. The
    // fixed name without a size stands for the 16 pixel list.
    struct Case {
        Lookup Kind;
        const char* Name;
        std::function<QObject*(ControlManagerTest&)> Expected;
    } cases[] = {
        {Popup, "MENUE1", [](ControlManagerTest& t) { return t.menu->PopupMenu(); }},
        {Popup, "Bilder1", [](ControlManagerTest&) { return nullptr; }},
        {Popup, "Menue1_CustomPopupMenu", [](ControlManagerTest&) { return nullptr; }},
        {Popup, "", [](ControlManagerTest&) { return nullptr; }},
        {Images, "bilder1", [](ControlManagerTest& t) { return t.images->ImageList(); }},
        {Images, "Bilder1_CustomImageList", [](ControlManagerTest&) { return nullptr; }},
        {Images, "Menue1", [](ControlManagerTest&) { return nullptr; }},
        {Images, "programmbilderliste", [](ControlManagerTest& t) { return t.host->Lists[16].get(); }},
        {Images, "PROGRAMMBILDERLISTE32X32", [](ControlManagerTest& t) { return t.host->Lists[32].get(); }},
        {Images, "Programmbilderliste48x48", [](ControlManagerTest& t) { return t.host->Lists[48].get(); }},
        {Images, "Programmbilderliste64x64", [](ControlManagerTest& t) { return t.host->Lists[64].get(); }},
        {Images, "Programmbilderliste128x128",
         [](ControlManagerTest& t) { return t.host->Lists[128].get(); }},
        {Action, "aktion1", [](ControlManagerTest& t) { return t.action; }},
        {Action, "Edit1", [](ControlManagerTest&) { return nullptr; }},
        {Action, "", [](ControlManagerTest&) { return nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = QString::fromLatin1(c.Name);
        QObject* found = nullptr;
        // Each kind has its own lookup, so one name can succeed in one and fail in another:
        // "Bilder1" is a picture list but no popup menu.
        switch (c.Kind) {
        case Popup:
            found = ControlManager().OnFindPopupMenuOverName(edit, name);
            break;
        case Images:
            found = ControlManager().OnFindImageListOverName(edit, name);
            break;
        case Action:
            found = ControlManager().OnFindActionOverName(edit, name);
            break;
        }
        EXPECT_EQ(found, c.Expected(*this));
    }
}

TEST_F(ControlManagerTest, ProgramListNameIsNotSearchedOnTheForm) {
    // A form's own list carrying the fixed name does not hide the program's list.
    images->SetName(QStringLiteral("Programmbilderliste"));
    // The form now has a list under the fixed name, so a search of the form would return
    // images->ImageList() instead of the host's list.
    EXPECT_EQ(ControlManager().OnFindImageListOverName(edit, QStringLiteral("programmbilderliste")),
              host->Lists[16].get());
}

TEST_F(ControlManagerTest, ControlOnNoFormAndNilControlGetNothing) {
    // With neither owner nor parent there is no form to search, though the names asked for do
    // exist on the fixture's form.
    TEditEx loose(nullptr);
    EXPECT_EQ(ControlManager().OnFindPopupMenuOverName(&loose, QStringLiteral("Menue1")), nullptr);
    EXPECT_EQ(ControlManager().OnFindImageListOverName(&loose, QStringLiteral("Bilder1")), nullptr);
    EXPECT_EQ(ControlManager().OnFindActionOverName(&loose, QStringLiteral("Aktion1")), nullptr);
    // Even a fixed name, which needs no form, gives nothing when the asking control is null.
    EXPECT_EQ(ControlManager().OnFindImageListOverName(nullptr, QStringLiteral("Programmbilderliste")),
              nullptr);
    EXPECT_EQ(ControlManager().OnFindPopupMenuOverName(nullptr, QStringLiteral("Menue1")), nullptr);
}

TEST_F(ControlManagerTest, CallbacksResolveAsTheOperations) {
    // Each event getter returns a callable, which is then run with the edit and a name; it has to
    // reach the same object as the direct lookup, case-blind as well.
    EXPECT_EQ(ControlManager().FindPopupMenuEvent()(edit, QStringLiteral("menue1")), menu->PopupMenu());
    EXPECT_EQ(ControlManager().FindImageListEvent()(edit, QStringLiteral("BILDER1")), images->ImageList());
    EXPECT_EQ(ControlManager().FindActionEvent()(edit, QStringLiteral("Aktion1")), action);
}

TEST_F(ControlManagerTest, NameStrings) {
    EXPECT_EQ(GetComponentNameStr(edit), AnsiString("Edit1"));
    // This is the inner menu's own name with its suffix, not the helper's name by which the lookup
    // finds it.
    EXPECT_EQ(GetPopupMenuNameStr(menu->PopupMenu()), AnsiString("Menue1_CustomPopupMenu"));
    EXPECT_EQ(GetActionNameStr(action), AnsiString("Aktion1"));
    // A null object gives an empty string, so a caller may pass on a failed lookup unchecked.
    EXPECT_TRUE(GetComponentNameStr(nullptr).isEmpty());
    EXPECT_TRUE(GetPopupMenuNameStr(nullptr).isEmpty());
    EXPECT_TRUE(GetActionNameStr(nullptr).isEmpty());
}

} // namespace
} // namespace korvanta::userforms
