/*
 * Prepares each designer test: fills the table of holder bindings, sizes the window and puts the
 * user form in design mode. The table is shared, so it is filled anew in SetUp and emptied in
 * TearDown. The helpers create controls in the form's model and look up what stands for them on
 * screen.
 */
#include "DesignerTestSupport.h"

#include "holders/ContainerHolderBindings.h"
#include "holders/InputHolderBindings.h"
#include "holders/ListPictureHolderBindings.h"
#include "holders/NonVisualHolderBindings.h"
#include "holders/UserChartObjBinding.h"
#include "holders/UserTVObjBinding.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"

#include <memory>

namespace korvanta::test {

void TDesignerTest::SetUp() {
    TScriptTest::SetUp();
    RegisterInputHolderBindings();
    RegisterListPictureHolderBindings();
    RegisterContainerHolderBindings();
    RegisterNonVisualHolderBindings();
    HolderBindings().Register(otTV, std::make_unique<TUserTVObjBinding>());
    HolderBindings().Register(otChart, std::make_unique<TUserChartObjBinding>());
    form.SetBounds(0, 0, 800, 600);
    userForm.SetEditModeEx(true);
}

void TDesignerTest::TearDown() {
    HolderBindings().Clear();
    TScriptTest::TearDown();
}

QObject* TDesignerTest::ControlOf(const TUserBaseObj* Holder) {
    return Holder ? Holder->GetControl() : nullptr;
}

QString TDesignerTest::ControlName(const QObject* Control) {
    // An object that is no control of the library falls back to its Qt object name; null gives an
    // empty name.
    if (const ControlCore* core = AsControl(Control))
        return core->Name();
    return Control ? Control->objectName() : QString();
}

TUserBaseObj* TDesignerTest::AddHolder(TUserControls* Level, TObjType Kind, const char* Name, QRect Bounds) {
    TUserControl* node = Level->Add();
    // The kind must be set before O() is asked for the holder, because the holder depends on it.
    node->SetObjType(Kind);
    TUserBaseObj* holder = node->O();
    holder->SetName(AnsiString(Name));
    holder->SetLeft(Bounds.left());
    holder->SetTop(Bounds.top());
    holder->SetWidth(Bounds.width());
    holder->SetHeight(Bounds.height());
    return holder;
}

int TDesignerTest::NodeCount() const {
    return userForm.GetUserControlCount();
}

} // namespace korvanta::test
