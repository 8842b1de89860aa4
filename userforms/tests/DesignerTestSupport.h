#pragma once

#include "ScriptTestSupport.h"
#include "designer/ControlEventHandler.h"
#include "designer/ControlHandler.h"
#include "model/UserForm.h"

#include "forms/CustomForm.h"

#include <QRect>
#include <QString>

namespace korvanta::test {

// A window and its user form in design mode, with every holder binding of the display library
// registered and an empty table of event callbacks.
class TDesignerTest : public TScriptTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The holder's on-screen control and its name (a grid is named as a widget).
    static QObject* ControlOf(const TUserBaseObj* Holder);
    static QString ControlName(const QObject* Control);
    // The number of controls on every level of the form.
    int NodeCount() const;
    // A new control of Kind named Name at the end of Level, its holder placed at Bounds.
    static TUserBaseObj* AddHolder(TUserControls* Level, TObjType Kind, const char* Name, QRect Bounds);

    TForm form;
    TUserForm userForm;
    userforms::TControlEventHandler handler;
};

} // namespace korvanta::test
