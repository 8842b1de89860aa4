/*
 * Opens a form with a fixed set of controls in a running window and runs script sources against
 * it. SetUp redirects the registry folder, builds the form model, lets a derived fixture add
 * holders, and only then creates the window and the script globals. Run compiles and executes a
 * source bound to that window; GlobalText and Control read back what it did.
 */
#include "UserFormScriptFixture.h"

#include "interpreter/InterPr.h"
#include "interpreter/ScriptRuntime.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"

#include "FileRegistry.h"
#include "core/Timer.h"
#include "forms/ControlCore.h"
#include "runtime/ApplicationUtils.h"

#include <QTest>

namespace korvanta::test {

void TUserFormScriptTest::SetUp() {
    TDesignerTest::SetUp();
    savedRegistryFolder = RegistryFolder;
    RegistryFolder = dir.filePath(QStringLiteral("Registry"));
    // Drops registries already loaded, so that later access uses the new folder.
    ResetRegistriesList();
    forms = std::make_unique<TUserForms>();
    eins = forms->Add();
    eins->SetName(AnsiString("Eins"));
    eins->SetID(AnsiString("F1"));
    eins->SetEditModeEx(false);
    zwei = forms->Add();
    zwei->SetName(AnsiString("Zwei"));
    zwei->SetID(AnsiString("F2"));
    TUserControls* top = eins->UserControls();
    AddHolder(top, otEdit, "Edit1", QRect(100, 8, 120, 24));
    AddHolder(top, otPanel, "Panel1", QRect(220, 80, 200, 100));
    // Edit3 goes into the holder added last, so Panel1 must come directly before this line.
    AddHolder(top->Items(top->Count() - 1)->ChildUserControls(), otEdit, "Edit3", QRect(8, 8, 80, 24));
    AddHolder(top, otLabel, "Label1", QRect(8, 8, 80, 24));
    AddHolder(top, otScrollBoxEx, "Image1", QRect(8, 200, 100, 100));
    AddHolder(top, otPaintBox, "PaintBox1", QRect(120, 200, 60, 60));
    AddHolder(top, otImageList, "ImageList1", QRect(200, 200, 24, 24));
    AddControls(top);
    window = new TfrmMDIBericht(nullptr, eins);
    window->Show();
    // Start-up is finished once this timer is off; the controls are used only after that.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->TimerInitialisize->Enabled(); }, 5000));
    AsControl(Control("Panel1"))->SetAlign(vcl::TAlign::alTop);
    AddScriptGlobal("N", vtZahl);
    AddScriptGlobal("S", vtText);
    AddScriptGlobal("B", vtBool);
}

void TUserFormScriptTest::TearDown() {
    // The window was built on eins, so it goes before the forms that own it.
    delete window.data();
    forms.reset();
    ResetScriptRuntime();
    ResetRegistriesList();
    RegistryFolder = savedRegistryFolder;
    TDesignerTest::TearDown();
}

EInterRun TUserFormScriptTest::Run(const QString& Source, bool WithParentWindow) {
    return ErrorOf([&] {
        // Creation is inside the guarded call too, so errors in compiling and in running are both
        // returned.
        std::unique_ptr<TInterPr> I = InterPrCreate(Source, nullptr);
        window->BindInterPr(*I, WithParentWindow ? window.data() : nullptr);
        ScriptRuntime().ResetRunState();
        InterPrRun(*I);
    });
}

// Booleans come back as "1" or "0", numbers as decimal text.
QString TUserFormScriptTest::GlobalText(const char* Name) {
    const TVariable& variable = ScriptGlobal(Name);
    if (variable.Typ == vtText)
        return variable.Text;
    return variable.Typ == vtBool ? QString::number(int(variable.Bool)) : QString::number(variable.Zahl);
}

QObject* TUserFormScriptTest::Control(const char* Name) const {
    ComponentCore* component = window ? window->FindComponent(QString::fromLatin1(Name)) : nullptr;
    return component ? &component->Self() : nullptr;
}

} // namespace korvanta::test
