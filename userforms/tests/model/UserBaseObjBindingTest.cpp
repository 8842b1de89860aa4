// The shared copy steps between holders and the platform's standard controls, a kind's binding
// making, reading and freeing its control, and the selection carried between tree and controls.
#include "model/UserBaseObjBinding.h"

#include "ProbeHolder.h"
#include "ScriptTestSupport.h"
#include "core/Font.h"
#include "core/SizeConstraints.h"
#include "forms/CustomForm.h"
#include "model/UserControls.h"
#include "widgets/Label.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace korvanta::test {

// A standard label with the designer's members of the user-form controls.
class TDesignLabel : public TLabel {
    Q_OBJECT
    Q_PROPERTY(bool EditorSelect MEMBER EditorSelect)
    Q_PROPERTY(korvanta::AnsiString PopupMenuName MEMBER PopupMenuName)

public:
    using TLabel::TLabel;
    // Published as properties, these members can be reached by name on a control whose class is
    // not known. A plain TLabel lacks them, which the copy steps must tolerate.
    bool EditorSelect = false;
    AnsiString PopupMenuName;
};

// Labels for every kind; their value is the caption.
class TLabelBinding : public TUserBaseObjBinding {
public:
    // Window becomes the owner and ParentControl the visual parent. The holder is not looked at,
    // which is why the same class can serve a panel too.
    QObject* CreateControl(TUserBaseObj&, QObject* Window, QObject* ParentControl) override {
        auto* label = new TDesignLabel(AsComponent(Window));
        label->SetParent(AsControl(ParentControl));
        return label;
    }
    // Control is cast without a check, so it must be a visual control such as the ones
    // CreateControl makes.
    AnsiString GetValue(const TUserBaseObj&, QObject& Control) override {
        return AnsiString(AsControl(&Control)->Text());
    }
};

} // namespace korvanta::test

using namespace korvanta;
using namespace korvanta::test;

namespace {

class UserBaseObjBinding : public TScriptTest {
protected:
    // Declared before the form, so it is in place first and is removed only after the form and its
    // controls are gone.
    TScopedProbeHolders probes;
    TForm form;

    TDesignLabel* placedLabel() {
        auto* label = new TDesignLabel(&form);
        label->SetParent(&form);
        return label;
    }
};

TEST_F(UserBaseObjBinding, CopyToAStandardLabelTakesBoundsLimitsAndAFreeName) {
    (new TLabel(&form))->SetName(QStringLiteral("summe"));
    TDesignLabel* label = placedLabel();
    // Anchors the holder does not have. The empty set expected below shows that the copy replaces
    // the anchors instead of adding to them.
    label->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akRight);

    TProbeHolder holder(otLabel, nullptr);
    // Differs from the name of the other label only in case, and that already counts as taken. The
    // copy therefore tries a number and arrives at "Summe1".
    holder.SetName("Summe");
    holder.SetAnchorLeft(false);
    holder.SetAnchorTop(false);
    holder.SetLeft(16);
    holder.SetTop(24);
    holder.SetHint("Kurz|Lang");
    holder.SetPopupMenuName("Menue1");
    // A maximum below the minimum: in the order maximum, then minimum, the minimum raises the
    // maximum; the other way round the maximum would pull the minimum down to 10.
    holder.SetConstraintsMaxHeight(10);
    holder.SetConstraintsMinHeight(20);
    holder.SetEnabled(false);
    int notified = 0;
    // Attached after the setters, so it counts only what the copy itself sets off.
    holder.OnChange = [&](QObject*) { ++notified; };

    TUserBaseObjBinding::BaseCopySelfToControl(holder, label);
    EXPECT_EQ(label->Anchors(), vcl::TAnchors());
    EXPECT_EQ(label->Left(), 16);
    EXPECT_EQ(label->Top(), 24);
    EXPECT_EQ(label->Constraints()->MaxHeight(), 20);
    EXPECT_EQ(label->Constraints()->MinHeight(), 20);
    EXPECT_EQ(label->Name(), QStringLiteral("Summe1"));
    // The name found for the control is written back to the holder, or the two would drift apart.
    // This happens without a notification, and StopOnChange must be off again afterwards.
    EXPECT_EQ(holder.Name(), AnsiString("Summe1"));
    EXPECT_FALSE(holder.StopOnChange());
    EXPECT_FALSE(label->Enabled());
    EXPECT_EQ(label->Hint(), QStringLiteral("Kurz|Lang"));
    EXPECT_EQ(label->PopupMenuName, AnsiString("Menue1"));
    EXPECT_EQ(notified, 0);

    // Copied again, the control keeps the name it has.
    TUserBaseObjBinding::BaseCopySelfToControl(holder, label);
    EXPECT_EQ(label->Name(), QStringLiteral("Summe1"));
}

TEST_F(UserBaseObjBinding, ANameTheControlRefusesLeavesBothEmpty) {
    TDesignLabel* label = placedLabel();
    TProbeHolder holder(otLabel, nullptr);
    // A component name may not begin with a digit or contain blanks. The refusal does not leave
    // the copy as an exception; both names end up empty, so they still agree.
    holder.SetName("1 kein Name");
    TUserBaseObjBinding::BaseCopySelfToControl(holder, label);
    EXPECT_EQ(holder.Name(), AnsiString());
    EXPECT_EQ(label->Name(), QString());
    // Notifications must be switched on again on this path too, or the holder would stay silent
    // about later changes.
    EXPECT_FALSE(holder.StopOnChange());
}

TEST_F(UserBaseObjBinding, CopyBackBypassesTheSettersExceptPopupMenuName) {
    TDesignLabel* label = placedLabel();
    label->SetName(QStringLiteral("Anzeige"));
    label->SetBounds(40, 50, 60, 70);
    label->SetAnchors(vcl::TAnchorKind::akRight | vcl::TAnchorKind::akBottom);
    // Aligning may move and stretch the label, so the checks below compare with its current bounds
    // and not with the 50 and 60 set above.
    label->SetAlign(vcl::TAlign::alTop);
    label->SetHint(QStringLiteral("Hilfe"));

    TProbeHolder holder(otLabel, nullptr);
    int notified = 0;
    holder.OnChange = [&](QObject*) { ++notified; };
    TUserBaseObjBinding::BaseCopyControlToSelf(holder, label);
    // Name, bounds, anchors, alignment and hint all changed, yet nobody is told. PopupMenuName is
    // still empty on both sides and so gives no reason to notify.
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(holder.Name(), AnsiString("Anzeige"));
    EXPECT_EQ(holder.Top(), label->Top());
    EXPECT_EQ(holder.Width(), label->Width());
    EXPECT_FALSE(holder.AnchorLeft());
    EXPECT_TRUE(holder.AnchorBottom());
    EXPECT_EQ(holder.Align(), vcl::TAlign::alTop);
    EXPECT_EQ(holder.Hint(), AnsiString("Hilfe"));

    label->PopupMenuName = "Menue2";
    TUserBaseObjBinding::BaseCopyControlToSelf(holder, label);
    // Everything but PopupMenuName is copied in again unchanged. The single notification therefore
    // belongs to its setter.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(holder.PopupMenuName(), AnsiString("Menue2"));

    // A standard label has no PopupMenuName: the holder keeps its own.
    auto* plain = new TLabel(&form);
    plain->SetParent(&form);
    TUserBaseObjBinding::BaseCopyControlToSelf(holder, plain);
    EXPECT_EQ(holder.PopupMenuName(), AnsiString("Menue2"));
}

TEST_F(UserBaseObjBinding, FontGoesToTheControlAndItsHeightComesBack) {
    TDesignLabel* label = placedLabel();
    TProbeHolder holder(otLabel, nullptr);
    holder.SetFontColor(0x0000FF);
    holder.SetFontSize(12);
    holder.SetFontStyle(vcl::TFontStyle::fsItalic);
    TUserBaseObjBinding::BaseCopyFontToControl(holder, label->Font());
    // The test sets no font name, so this one is the holder's default.
    EXPECT_EQ(label->Font()->Name(), QStringLiteral("Verdana"));
    EXPECT_EQ(label->Font()->Size(), 12);
    EXPECT_EQ(label->Font()->Color(), 0x0000FF);
    EXPECT_TRUE(label->Font()->Style().testFlag(vcl::TFontStyle::fsItalic));

    TUserBaseObjBinding::BaseCopyFontToSelf(holder, label->Font());
    EXPECT_EQ(holder.FontHeight(), label->Font()->Height());
    // A negative height is the character height without the line's inner spacing: 12 points at 96
    // dots per inch are 12 * 96 / 72 = 16. Back again, 16 * 72 / 96 gives the size 12 checked
    // below.
    EXPECT_EQ(holder.FontHeight(), -16);
    EXPECT_EQ(holder.FontSize(), 12);
}

TEST_F(UserBaseObjBinding, ARegisteredBindingMakesReadsAndFreesControls) {
    // Each kind takes ownership of a binding of its own, so one object cannot be registered for
    // both.
    HolderBindings().Register(otLabel, std::make_unique<TLabelBinding>());
    HolderBindings().Register(otPanel, std::make_unique<TLabelBinding>());
    TUserControls tree;
    TUserControl* panel = tree.Add();
    panel->SetObjType(otPanel);
    TUserControl* label = panel->ChildUserControls()->Add();
    label->SetObjType(otLabel);
    label->O()->SetName("Wert");

    // The outer control is made first because the inner one needs it as its parent.
    QObject* panelControl = panel->O()->CreateControl(&form, &form);
    QObject* labelControl = label->O()->CreateControl(&form, panelControl);
    ASSERT_NE(labelControl, nullptr);
    EXPECT_EQ(label->O()->GetControl(), labelControl);
    EXPECT_EQ(label->O()->ParentControl, panelControl);
    label->O()->CopySelfToControl();
    EXPECT_EQ(label->O()->GetValue(), AnsiString("Wert")); // a fresh label's caption follows its name
    EXPECT_EQ(tree.FindUserControlOverControl(labelControl), label);

    // A QPointer turns null when its object is destroyed. It shows that the controls were really
    // freed and not merely forgotten by their holders.
    QPointer<QObject> a(panelControl), b(labelControl);
    tree.DeleteControlsFromForm();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(label->O()->GetValue(), AnsiString("Error"));
    // The bindings are shared by all tests, and some of them expect a kind to have none.
    HolderBindings().Clear();
}

TEST_F(UserBaseObjBinding, SelectionTravelsBetweenTreeAndControls) {
    TUserControls tree;
    // The kind comes before the control, because setting it makes the holder that SetControl is
    // called on.
    const auto add = [](TUserControls& List, TDesignLabel* Control) {
        TUserControl* item = List.Add();
        item->SetObjType(otLabel);
        item->O()->SetControl(Control);
        return item;
    };
    TDesignLabel* first = placedLabel();
    TDesignLabel* second = placedLabel();
    TDesignLabel* hidden = placedLabel();
    TUserControl* a = add(tree, first);
    TUserControl* b = add(tree, second);
    TUserControl* bare = add(tree, nullptr); // a holder without control
    TUserControl* child = add(*bare->ChildUserControls(), hidden);

    // To the tree it only selects.
    a->SetSelected(true);
    second->EditorSelect = true;
    // At this point a is selected only in the tree and b only on the form. Both are selected
    // afterwards, so this direction adds to the selection and takes nothing away.
    tree.UpdateControlSelectionToSelf(&form);
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(b->Selected());
    EXPECT_FALSE(child->Selected());

    // To the controls it writes both ways, past an item without control not into its children.
    a->SetSelected(false);
    // Selected in the tree, but below an item without control. Its label must stay unselected
    // because the walk stops at that item.
    child->SetSelected(true);
    // Out of step with the tree on purpose: a is deselected there, so the update has to clear this
    // flag.
    first->EditorSelect = true;
    tree.UpdateSelfToControlSelection();
    EXPECT_FALSE(first->EditorSelect);
    EXPECT_TRUE(second->EditorSelect);
    EXPECT_FALSE(hidden->EditorSelect);

    // Unlike the update above, selecting everything does reach the children of an item without
    // control.
    tree.SelectAll();
    EXPECT_TRUE(child->Selected());
    tree.ClearSelection();
    EXPECT_FALSE(b->Selected());
}

} // namespace

#include "UserBaseObjBindingTest.moc"
