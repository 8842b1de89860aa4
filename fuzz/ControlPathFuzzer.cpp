// Statements and expressions over the controls of a user-form window, as scripts of forms from
// other practices write them: the input runs as a program on a window with an edit, a panel with
// an edit inside, a label, a scroll box with its picture, a paint box and one control of each kind
// with words of its own (memo, lists, pickers, menus, actions, timer ...), under a statement budget
// and a gate that refuses every access outside the form. Nothing may crash or hang, and only the
// interpreter's own error may leave the run.
#include "holders/ContainerHolderBindings.h"
#include "holders/InputHolderBindings.h"
#include "holders/ListPictureHolderBindings.h"
#include "holders/NonVisualHolderBindings.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserForms.h"
#include "window/MDIBerichtFrm.h"

#include "forms/DragManager.h"

#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class TControlPathFuzzerGate : public korvanta::TScriptGate {
public:
    bool Allow(const korvanta::TInterPr&, korvanta::TScriptAccess, const QString&) override { return false; }
};

void controlPathFuzzerAdd(korvanta::TUserControls* Level, korvanta::TObjType Kind, const char* Name, int Left) {
    korvanta::TUserControl* node = Level->Add();
    node->SetObjType(Kind);
    korvanta::TUserBaseObj* holder = node->O();
    holder->SetName(korvanta::AnsiString(Name));
    holder->SetLeft(Left);
    holder->SetTop(8);
    holder->SetWidth(60);
    holder->SetHeight(40);
}

// The form list, made once, and its window, made again when a script closed or freed it.
korvanta::TfrmMDIBericht& controlPathFuzzerWindow() {
    using namespace korvanta;
    static int argc = 1;
    static char name[] = "ControlPathFuzzer";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application stays to the end of the process: Qt's display state cannot be taken down
    // after the other statics, and what it holds stays reachable for the leak check at exit.
    static QApplication* application = new QApplication(argc, argv);
    Q_UNUSED(application)
    static TUserForms forms;
    static QPointer<TfrmMDIBericht> window;
    if (window && forms.Count() > 0)
        return *window;
    delete window.data();
    if (forms.Count() == 0) {
        for (int i = 0; i < KeywordCount; ++i)
            SetKeywordValue(TKeyword(i), QString(KeywordName(TKeyword(i))).toUpper());
        ScriptHost().SetGate(std::make_unique<TControlPathFuzzerGate>());
        RegisterInputHolderBindings();
        RegisterListPictureHolderBindings();
        RegisterContainerHolderBindings();
        RegisterNonVisualHolderBindings();
        forms.Add()->SetName(AnsiString("Eins"));
        forms.Add()->SetName(AnsiString("Zwei"));
    }
    TUserForm* form = forms.GetItem(0);
    form->SetEditModeEx(false);
    form->UserControls()->Clear();
    TUserControls* top = form->UserControls();
    controlPathFuzzerAdd(top, otEdit, "Edit1", 8);
    controlPathFuzzerAdd(top, otPanel, "Panel1", 80);
    controlPathFuzzerAdd(top->Items(top->Count() - 1)->ChildUserControls(), otEdit, "Edit2", 4);
    controlPathFuzzerAdd(top, otLabel, "Label1", 160);
    controlPathFuzzerAdd(top, otScrollBoxEx, "Image1", 240);
    controlPathFuzzerAdd(top, otPaintBox, "PaintBox1", 320);
    struct {
        TObjType Kind;
        const char* Name;
    } const kinds[] = {
        {otRichEdit, "Memo1"},  {otListBox, "List1"},
        {otCombobox, "Combo1"}, {otDateTimePicker, "Picker1"},
        {otGauge, "Gauge1"},    {otSplitter, "Splitter1"},
        {otButton, "Btn1"},     {otPageControl, "Page1"},
        {otPopupMenu, "Menu1"}, {otActionList, "Actions1"},
        {otTimer, "Timer1"},
    };
    int left = 400;
    for (const auto& kind : kinds) {
        controlPathFuzzerAdd(top, kind.Kind, kind.Name, left);
        left += 70;
    }
    window = new TfrmMDIBericht(nullptr, form);
    window->CreateControlsToForm();
    return *window;
}

void controlPathFuzzerAddGlobal(const char* Name, korvanta::TVariableTyp Typ) {
    auto variable = std::make_unique<korvanta::TVariable>();
    variable->Typ = Typ;
    korvanta::ScriptRuntime().GlobalVariableList.Add(QString::fromLatin1(Name), std::move(variable));
}

} // namespace

// The window is built before the first input: what the font library allocates once for it does
// not count against an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Made before the statics of the window, so it outlives them: the window's controls leave the
    // drag manager when they go at exit.
    (void)korvanta::DragManager();
    controlPathFuzzerWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    TfrmMDIBericht& window = controlPathFuzzerWindow();
    TScriptRuntime& runtime = ScriptRuntime();
    runtime.GlobalVariableList.Clear();
    controlPathFuzzerAddGlobal("N", vtZahl);
    controlPathFuzzerAddGlobal("S", vtText);
    controlPathFuzzerAddGlobal("B", vtBool);
    runtime.ResetRunState();
    runtime.StatementBudget = 2000;
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    auto I = InterPrCreate(source, nullptr);
    window.BindInterPr(*I, &window);
    try {
        InterPrRun(*I);
    } catch (const EInterRun&) {
    }
    runtime.TryStack.clear();
    runtime.GlobalVariableList.Clear();
    // What a script freed or closed goes now, not at the end of the run.
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
