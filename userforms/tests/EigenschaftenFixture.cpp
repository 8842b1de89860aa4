/*
 * Runs the property inspector against a user form window, with settings folder, clock, message
 * display and beep replaced for the test. A test calls open, which shows the window and then the
 * inspector, and after that selects controls, which fills the inspector's tree; the remaining
 * helpers read rows and editors from that tree. SetUp keeps the former settings folder and message
 * callback, and TearDown puts them back.
 */
#include "EigenschaftenFixture.h"

#include "FileRegistry.h"
#include "TvComboEdit.h"
#include "WindowManager.h"
#include "designer/ControlHandler.h"
#include "designer/PropertyCellEditors.h"
#include "model/UserBaseObj.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "text/BaseUtils.h"
#include "tree/VirtualStringTree.h"

#include <QTest>

namespace korvanta::test {

using userforms::TPropertyRecord;

void TEigenschaftenFixture::SetUp() {
    TDesignerTest::SetUp();
    savedRegistryFolder = RegistryFolder;
    RegistryFolder = dir.filePath(QStringLiteral("Registry"));
    // Comes after the folder is switched, while TearDown resets before switching back, so both
    // resets run with the test's own folder in place.
    ResetRegistriesList();
    resetGroupFlags();
    // The base fixture switched edit mode on. It is switched off again because open calls
    // DoChangeEditMode and expects the form to be in edit mode afterwards.
    userForm.SetEditModeEx(false);
    userForm.SetName(AnsiString("Befund"));
    userForm.SetID(AnsiString("F0159"));
    userForm.SetWidth(600);
    userForm.SetHeight(500);
    ScopedClockInstall = std::make_unique<ScopedClock>(clock);
    // This callback and the two below capture the fixture, so they must be gone before it is
    // destroyed.
    WindowManager().OnCloseWindow = [this](TCustomForm* Form) { closedWindows << Form; };
    previousMessage =
        std::exchange(ShellManager().OnShowMessage, [this](const QString& Text) { messages << Text; });
    SetBeepHandler([this](int) { ++beeps; });
}

void TEigenschaftenFixture::TearDown() {
    // The windows go first, while the test's clock, callbacks and settings folder are still in
    // place for whatever their destruction triggers.
    delete inspector.data();
    delete window.data();
    ScopedClockInstall.reset();
    WindowManager().OnCloseWindow = nullptr;
    ShellManager().OnShowMessage = previousMessage;
    SetBeepHandler(nullptr);
    resetGroupFlags();
    ResetRegistriesList();
    RegistryFolder = savedRegistryFolder;
    TDesignerTest::TearDown();
}

// The flags belong to a shared manager, so a group left expanded by one test would otherwise still
// be expanded in the next.
void TEigenschaftenFixture::resetGroupFlags() {
    userforms::TPropertyEditorManager& manager = userforms::PropertyEditorManager();
    manager.ExpandedPosition = manager.ExpandedConstraints = manager.ExpandedAnchors = false;
    manager.ExpandedEdgeBorders = manager.ExpandedMenuAnimation = manager.ExpandedContentType = false;
    manager.ExpandedRoundRect = false;
}

void TEigenschaftenFixture::open() {
    window = new TfrmMDIBericht(nullptr, &userForm);
    window->Show();
    window->TimerInitialisizeTimer();
    window->DoChangeEditMode();
    ASSERT_TRUE(userForm.EditMode());
    TfrmMDIBericht::SetFrameToActive(window);
    showInspector();
}

void TEigenschaftenFixture::activate() {
    inspector->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(inspector));
}

void TEigenschaftenFixture::showInspector() {
    inspector = new userforms::TfrmEigenschaften;
    inspector->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector));
    inspector->FillCboWithObjectNames();
}

void TEigenschaftenFixture::fill(QObject* C) {
    // Moves the test clock on first, so two fills in a row never happen at the same time.
    clock.Advance(1000);
    inspector->FillTv(C, true);
}

void TEigenschaftenFixture::showControl(const TUserBaseObj* Holder) {
    selectControls({Holder});
}

// Drops the previous selection, then selects the given controls. The first becomes the mark
// object: for edit1 and edit2 both are selected and edit1 is marked. An empty list leaves no mark,
// and the inspector is filled with null. The window must be open.
void TEigenschaftenFixture::selectControls(std::initializer_list<const TUserBaseObj*> Holders) {
    userforms::ControlHandler().SetComponentsProperties(window, stSelect, false);
    window->MarkObject = nullptr;
    for (const TUserBaseObj* holder : Holders) {
        userforms::SetExControlState(holder->GetControl(), stSelect, AnsiString("True"));
        if (!window->MarkObject)
            window->MarkObject = holder->GetControl();
    }
    fill(window->MarkObject);
}

TPropertyRecord* TEigenschaftenFixture::data(PVirtualNode Node) const {
    return tree()->GetNodeData<TPropertyRecord>(Node);
}

QStringList TEigenschaftenFixture::captions() const {
    QStringList list;
    // Walks only the top level; rows inside a group are not listed, whereas row searches them too.
    for (PVirtualNode node = tree()->GetFirstChild(nullptr); node; node = tree()->GetNextSibling(node))
        list << data(node)->DisplayProperty;
    return list;
}

// Goes through the whole tree in order and gives the first row with this caption, or null when
// there is none.
PVirtualNode TEigenschaftenFixture::row(const QString& Caption) const {
    for (PVirtualNode node = tree()->GetFirst(); node; node = tree()->GetNext(node))
        if (data(node)->DisplayProperty == Caption)
            return node;
    return nullptr;
}

QString TEigenschaftenFixture::nameShown() const {
    // Needs a filled inspector with a Name row, as a missing row is not checked for.
    return data(row(QStringLiteral("Name")))->Value;
}

QWidget* TEigenschaftenFixture::focusRow(PVirtualNode Node) {
    // Focus is cleared first so that focusing a row that already had it is a change again. The
    // editor is then looked for among the direct children of the cell parent, as the first widget
    // that belongs to a property row; null means the row shows none.
    tree()->SetFocusedNode(nullptr);
    tree()->SetFocusedNode(Node);
    tree()->SetFocusedColumn(1);
    const auto children = tree()->CellWidgetParent()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        if (userforms::PropertyEditorRowOf(child))
            return child;
    return nullptr;
}

QStringList TEigenschaftenFixture::captionsOf(const TTvComboEdit* Combo) {
    QStringList list;
    for (const QString& item : Combo->Items())
        list << item.section(QLatin1Char('|'), 0, 0);
    return list;
}

} // namespace korvanta::test
