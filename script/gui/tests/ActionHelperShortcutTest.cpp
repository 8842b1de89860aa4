// An action object's shortcut in the window that owns it, with the platform's action views.

#include "objects/ActionHelper.h"

#include "ScriptGuiObjTypes.h"
#include "ScriptTestSupport.h"
#include "core/ComponentCore.h"
#include "drawing/ImageList.h"
#include "interpreter/InterPr.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "menus/ActionLink.h"
#include "runtime/ObjectRegistry.h"

#include <QTest>
#include <QWidget>

namespace korvanta::test {
namespace {

// A window that owns components, as a form does.
class TActionShortcutForm : public QWidget, public ComponentCore {
public:
    // QWidget stands before ComponentCore in the base list, so the widget is already built when it
    // is handed over here.
    TActionShortcutForm() : ComponentCore(*this, nullptr) { resize(200, 100); }
    // Frees the owned components while both bases are still whole; ComponentCore goes next and
    // QWidget last.
    ~TActionShortcutForm() override { DestroyComponents(); }
};

class ScriptActionShortcut : public TScriptTest {
protected:
    // Both steps come before the test body: its scripts fill objects by type name, and the
    // shortcut needs the action views to reach the window.
    ScriptActionShortcut() {
        RegisterScriptGuiObjTypes();
        InstallActionViews();
    }
    ~ScriptActionShortcut() override {
        RemoveActionViews();
        ResetScriptRuntime();
    }
};

// Done appends to s instead of setting it, so a shortcut that fired twice would leave "|a:0|a:0"
// and fail.
TEST_F(ScriptActionShortcut, TheShortcutInTheFormHoldingTheListRunsTheActionOnce) {
    AddScriptGlobal("s", vtText);
    for (const char* name : {"l", "a"})
        AddScriptGlobal(name, vtObject)
            ->Obj.Reset(NewUserObject(QString::fromLatin1(name).toUpper(), QString::fromLatin1(name)));
    TActionShortcutForm form;
    // l is filled first because a takes it as its list. The shortcut is written with the German
    // key name, "Strg+S", and is typed below as Ctrl+S.
    auto program = InterPrCreate(QStringLiteral("procedure Done(name : string; index : integer)\n"
                                                "s = s + '|' + name + ':' + inttostr(index)\nendprocedure\n"
                                                "l.fillobject('iactionlist')\na.fillobject('iaction', l)\n"
                                                "a.shortcut = 'Strg+S'\na.onexecute = 'Done'"),
                                 &form);
    InterPrRun(*program);
    form.show();
    form.activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so typing before this
    // would reach no action.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ScriptRuntime().GlobalVariableList.Find(QStringLiteral("S"))->Text, "|a:0");
    ScriptRuntime().GlobalVariableList.Clear();
}

// The script reads an image list as its registry number. With number 7, s becomes "7/7" for the
// two new objects, then "7/7/0" once the menu's list is set to Nothing.
TEST_F(ScriptActionShortcut, NewMenusAndListsTakeTheApplicationsSixteenPixelList) {
    TPngImageList pictures;
    host->AppImageList = &pictures;
    AddScriptGlobal("s", vtText);
    for (const char* name : {"l", "m"})
        AddScriptGlobal(name, vtObject)
            ->Obj.Reset(NewUserObject(QString::fromLatin1(name).toUpper(), QString::fromLatin1(name)));
    auto program = InterPrCreate(
        QStringLiteral("l.fillobject('iactionlist')\nm.fillobject('ipopupmenu')\ns = l.imagelistname + '/' + "
                       "m.imagelistname\nm.imagelistname = Nothing\ns = s + '/' + m.imagelistname"),
        nullptr);
    InterPrRun(*program);
    const QString number = QString::number(ObjectRegistry().IdOf(&pictures));
    EXPECT_EQ(ScriptRuntime().GlobalVariableList.Find(QStringLiteral("S"))->Text,
              number + QStringLiteral("/") + number + QStringLiteral("/0"));
    ScriptRuntime().GlobalVariableList.Clear();
}

} // namespace
} // namespace korvanta::test
