#pragma once

#include "DesignerTestSupport.h"

#include "FakeClock.h"
#include "designer/Eigenschaften.h"
#include "designer/PropertyEditorManager.h"
#include "window/MDIBerichtFrm.h"

#include "runtime/Clock.h"
#include "tree/VTTypes.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace korvanta::test {

// The property inspector over the fixture's form ("Befund") in edit mode, in a window made active,
// with its settings in a temporary folder, a fake clock, and messages and beeps recorded. A
// test's fixture adds the form's controls in SetUp, before open().
class TEigenschaftenFixture : public TDesignerTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static void resetGroupFlags();

    // The window in edit mode, active, and the inspector shown over it.
    void open();
    // Keys and focus need the inspector to be the active window.
    void activate();
    void showInspector();
    // A fill well after the last one, so that it runs at once.
    void fill(QObject* C);
    // The control's rows: it alone selected and marked, its rows filled.
    void showControl(const TUserBaseObj* Holder);
    // These holders' controls selected (the first one marked), their rows filled.
    void selectControls(std::initializer_list<const TUserBaseObj*> Holders);
    TVirtualStringTree* tree() const { return inspector->TVEigenschaften; }
    userforms::TPropertyRecord* data(PVirtualNode Node) const;
    // The captions of the top-level rows.
    QStringList captions() const;
    // The first row of that caption, at any depth.
    PVirtualNode row(const QString& Caption) const;
    QString nameShown() const;
    // The editor over the value cell after the row got the focus.
    QWidget* focusRow(PVirtualNode Node);
    static QStringList captionsOf(const TTvComboEdit* Combo);

    QTemporaryDir dir;
    QString savedRegistryFolder;
    TFakeClock clock;
    std::unique_ptr<ScopedClock> ScopedClockInstall;
    QPointer<TfrmMDIBericht> window;
    QPointer<userforms::TfrmEigenschaften> inspector;
    QList<TCustomForm*> closedWindows;
    QStringList messages;
    int beeps = 0;
    std::function<void(const QString&)> previousMessage;
};

} // namespace korvanta::test
