// The bindings of the input holders to their controls: every exchanged property written into the
// control, changed there and read back, the kept ones untouched, the value texts.
#include "ScriptTestSupport.h"
#include "holders/UserEditObj.h"
#include "holders/UserEditObjBinding.h"
#include "inputs/EditEx.h"

#include "forms/CustomForm.h"
#include "text/FormatSettings.h"
#include "widgets/CustomEdit.h"

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::userforms;

namespace {

// The German settings are declared before the form, so they are in force before it is built and
// until after it is destroyed.
class InputHolderBindings : public test::TScriptTest {
protected:
    ScopedFormatSettings german{TFormatSettings::German()};
    TForm form;
};

} // namespace

TEST_F(InputHolderBindings, EditExchangesEveryPropertyBothWays) {
    // These edits take tab positions 0 to 2, which makes the position 3 set on the holder below a
    // valid one for the fourth control.
    for (int i = 0; i < 3; ++i)
        (new TEdit(&form))->SetParent(&form);
    TUserEditObj holder;
    TUserEditObjBinding binding;
    // The form is not an edit, so there is no value to read and the result is an empty text.
    EXPECT_EQ(binding.GetValue(holder, form), AnsiString(""));
    holder.SetBorderStyle(vcl::TBorderStyle::bsSingle);
    holder.SetText("Anamnese");
    holder.SetMaxLength(40);
    holder.SetOnlyNumbers(true);
    holder.SetDescription("Feld");
    holder.SetTabOrder(3);
    holder.SetReadOnly(true);
    holder.SetPasswordChar(u'*');
    QObject* control = binding.CreateControl(holder, &form, &form);
    holder.SetControl(control);
    auto* edit = qobject_cast<TEditEx*>(control);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Referenz(), &holder);
    EXPECT_EQ(edit->Parent(), &form);
    EXPECT_FALSE(edit->ParentColor());
    EXPECT_TRUE(edit->ShowHint());

    int changes = 0;
    // The handler is attached before the copy, so a change event raised while the holder's values
    // are written would be counted. None may come, although the text does change.
    edit->OnChange = [&](QObject*) { ++changes; };
    binding.CopySelfToControl(holder, *edit);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(edit->Text(), QStringLiteral("Anamnese"));
    EXPECT_EQ(edit->MaxLength(), 40);
    EXPECT_TRUE(edit->OnlyNumbers());
    EXPECT_EQ(edit->Description(), QStringLiteral("Feld"));
    EXPECT_EQ(edit->TabOrder(), 3);
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_EQ(edit->PasswordChar(), QChar(u'*'));
    // Border3D (off in the holder) came before BorderStyle: the single border stays.
    EXPECT_EQ(edit->BorderStyle(), vcl::TBorderStyle::bsSingle);

    // The common copy may take the font back through the holder's setters once.
    binding.CopyControlToSelf(holder, *edit);
    // Counting starts only after that first copy. The cast selects the OnChange declared in
    // TStreamableClass, through which the holder would report a change.
    int notified = 0;
    static_cast<TStreamableClass&>(holder).OnChange = [&](QObject*) { ++notified; };
    // Values set before are replaced by different ones, such as MaxLength 40 by 12 and ReadOnly
    // true by false, so a property that isn't read back keeps its old value and fails below.
    const struct {
        const char* Name;
        QVariant Written;
    } cases[] = {
        {"Text", QStringLiteral("Befund")},
        {"MaxLength", 12},
        {"AutoSelect", true},
        {"Border3D", true},
        {"DecimalPlaces", 4},
        {"Transparent", true},
        {"OnlyNumbers", false},
        {"WantPrint", false},
        {"WantHistories", true},
        {"ReadOnly", false},
        {"Description", QStringLiteral("Neu")},
    };
    // setProperty returns false for a name that isn't declared as a property or a value that can't
    // be converted, so a misspelt or missing property stops the test here.
    for (const auto& c : cases)
        ASSERT_TRUE(edit->setProperty(c.Name, c.Written)) << c.Name;
    edit->SetAlignment(vcl::TAlignment::taCenter);
    edit->SetColor(0x00FFFF);
    edit->SetDragMode(vcl::TDragMode::dmAutomatic);
    // Reading back has to change the holder without reporting it: the notification count stays 0
    // although its properties take new values.
    binding.CopyControlToSelf(holder, *edit);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(holder.Text(), AnsiString("Befund"));
    EXPECT_EQ(holder.MaxLength(), 12);
    EXPECT_TRUE(holder.AutoSelect());
    EXPECT_TRUE(holder.Border3D());
    EXPECT_EQ(holder.DecimalPlaces(), 4);
    EXPECT_TRUE(holder.Transparent());
    EXPECT_FALSE(holder.OnlyNumbers());
    EXPECT_FALSE(holder.WantPrint());
    EXPECT_TRUE(holder.WantHistories());
    EXPECT_FALSE(holder.ReadOnly());
    EXPECT_EQ(holder.Description(), AnsiString("Neu"));
    EXPECT_EQ(holder.Alignment(), vcl::TAlignment::taCenter);
    EXPECT_EQ(holder.Color(), 0x00FFFF);
    EXPECT_EQ(holder.DragMode(), vcl::TDragMode::dmAutomatic);
    // Given a real edit, GetValue returns its text, in contrast to the empty result for the form
    // above.
    EXPECT_EQ(binding.GetValue(holder, *edit), AnsiString("Befund"));
}
