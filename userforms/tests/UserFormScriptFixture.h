#pragma once

#include "DesignerTestSupport.h"

#include "interpreter/EInterRun.h"
#include "model/UserForms.h"
#include "window/MDIBerichtFrm.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace korvanta {
class TUserControls;
}

namespace korvanta::test {

// A form list of two ("Eins", which runs, and "Zwei") and the started window of "Eins": Edit1,
// Panel1 with Edit3 inside, Label1, Image1 (a scroll box with its picture), PaintBox1 and
// ImageList1. Scripts run on the window with its callbacks, as its event programs do; the globals
// N (number), S (text) and B (Boolean) take the values read.
class TUserFormScriptTest : public TDesignerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The error a run of Source raises; "<no error>" (number 0) when it raises none. ParentWindow
    // as the window gives it, or none.
    EInterRun Run(const QString& Source, bool WithParentWindow = true);
    // A global's value as text: a Boolean as "1" or "0", a number in the general format.
    static QString GlobalText(const char* Name);
    // The control of that name on the window.
    QObject* Control(const char* Name) const;
    // Further controls of a test's own, added to the form before its window opens.
    virtual void AddControls(TUserControls* Top) { Q_UNUSED(Top); }

    QTemporaryDir dir;
    QString savedRegistryFolder;
    std::unique_ptr<TUserForms> forms;
    TUserForm* eins = nullptr;
    TUserForm* zwei = nullptr;
    QPointer<TfrmMDIBericht> window;
};

} // namespace korvanta::test
