/*
 * Exercises the component helpers behind VCLManager(): choosing and checking component names,
 * selecting pages, small list, timer and control helpers, and turning a component tree into text
 * and back. The tests build their own forms and controls, so what they share is the managers
 * themselves; the name test therefore has to detach its message hook from ShellManager() again.
 * The text tests feed the output of ComponentToString into StringToComponent and compare the copy
 * with the source, then try texts that must throw.
 */
#include "VCLManager.h"

#include "core/Component.h"
#include "core/Font.h"
#include "core/Strings.h"
#include "core/Timer.h"
#include "core/VclEnums.h"
#include "forms/CustomForm.h"
#include "os/ShellManager.h"
#include "widgets/CustomEdit.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/TabSheet.h"

#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;

TEST(VCLManagerTest, NewComponentNames) {
    // Locals are destroyed in reverse order, so the two stack components go before the form that
    // owns them.
    TForm form;
    TComponent edit1(&form);
    edit1.SetName("Edit1");
    TComponent edit2(&form);
    edit2.SetName("edit2");
    // Edit1 and edit2 both count as taken because case is ignored, which makes 3 the next number;
    // without an owner nothing is taken and counting starts at 1.
    EXPECT_EQ(VCLManager().MakeNewComponentIncName(&form, "Edit"), QStringLiteral("Edit3"));
    EXPECT_EQ(VCLManager().MakeNewComponentIncName(nullptr, "Edit"), QStringLiteral("Edit1"));
    EXPECT_EQ(VCLManager().CreateObjectName(&form, "Label"), QStringLiteral("Label1"));

    QStringList messages;
    // The hook holds a reference to the local list, so it must be cleared before the test returns.
    ShellManager().OnShowMessage = [&](const QString& Text) { messages += Text; };
    EXPECT_TRUE(VCLManager().IsNewComponentNameOk(&form, "Edit3"));
    EXPECT_TRUE(VCLManager().IsNewComponentNameOk(nullptr, "Edit1"));
    EXPECT_TRUE(VCLManager().IsNewComponentNameOk(&form, ""));
    EXPECT_FALSE(VCLManager().IsNewComponentNameOk(&form, "EDIT1"));
    ShellManager().OnShowMessage = nullptr;
    // One message in total: the three accepted names, the empty one included, stay silent and only
    // the clash of EDIT1 with Edit1 is reported.
    EXPECT_EQ(messages.size(), 1);
}

TEST(VCLManagerTest, PageIndexOutsideThePagesSelectsTheFirst) {
    QTabWidget tabs;
    for (const char* page : {"a", "b", "c"})
        tabs.addTab(new QWidget, page);
    VCLManager().SetPageControlActivePageIndex(&tabs, 2);
    EXPECT_EQ(tabs.currentIndex(), 2);
    // Valid indexes are 0 to 2. Page 2 is current beforehand, so the fall back to 0 shows as a
    // real change.
    VCLManager().SetPageControlActivePageIndex(&tabs, 5);
    EXPECT_EQ(tabs.currentIndex(), 0);
    // A null page control must be tolerated; getting past this call is the whole check.
    VCLManager().SetPageControlActivePageIndex(nullptr, 1);

    TPageControl pages;
    for (int i = 0; i < 3; ++i) {
        auto* sheet = new TTabSheet(&pages);
        sheet->SetPageControl(&pages);
    }
    VCLManager().SetPageControlActivePageIndex(&pages, 1);
    EXPECT_EQ(pages.ActivePageIndex(), 1);
    VCLManager().SetPageControlActivePageIndex(&pages, 5);
    EXPECT_EQ(pages.ActivePageIndex(), 0);
}

TEST(VCLManagerTest, SmallHelpers) {
    QStringList items{"a", "b"};
    VCLManager().ChangeListItem(&items, 1, "x");
    // Index 2 equals the list's size: the item is neither appended nor written, and a null list is
    // ignored as well.
    VCLManager().ChangeListItem(&items, 2, "y");
    VCLManager().ChangeListItem(nullptr, 0, "z");
    EXPECT_EQ(items, QStringList({"a", "x"}));

    TForm form;
    auto* timer = new TTimer(&form);
    timer->SetEnabled(true);
    VCLManager().DisableAllTimer(&form);
    EXPECT_FALSE(timer->Enabled());

    TPanel panel;
    auto* label = new TLabel(&panel);
    label->SetParent(&panel);
    // The label counts as a control on the panel, while the control passed in is not counted
    // itself, hence 0 for the label.
    EXPECT_EQ(VCLManager().ObjectCount(&panel), 1);
    EXPECT_EQ(VCLManager().ObjectCount(label), 0);

    TCustomForm* released = new TForm;
    VCLManager().ReleaseAndNil(released);
    // The caller's own variable is cleared, so no pointer to the released form stays behind.
    EXPECT_EQ(released, nullptr);
}

TEST(VCLManagerTest, ComponentTextRoundTripOfAPanelWithALabelAndAnEdit) {
    TPanel panel;
    panel.SetName("Panel1");
    panel.SetBounds(8, 16, 300, 120);
    panel.SetAlign(vcl::TAlign::alTop);
    // Quotes, a line break and, further down, an umlaut cannot simply be copied between quotes on
    // one line, so they test the escaping in both directions.
    panel.SetText("Kopf 'eins'\r\nzwei");
    panel.Font()->SetStyle(vcl::TFontStyle::fsBold | vcl::TFontStyle::fsItalic);
    auto* label = new TLabel(&panel);
    label->SetName("Label1");
    label->SetParent(&panel);
    label->SetText("Name:");
    // Automatic sizing goes off before the bounds are set; otherwise the control could replace the
    // given size with one fitted to its text.
    label->SetAutoSize(false);
    label->SetBounds(4, 6, 50, 13);
    // Created after the label on purpose: the copy is expected to list its controls in the same
    // order, label at 0 and edit at 1.
    auto* edit = new TEdit(&panel);
    edit->SetName("Edit1");
    edit->SetParent(&panel);
    edit->SetText("Müller");
    edit->SetAutoSize(false);
    edit->SetBounds(60, 4, 120, 21);

    const QString text = VCLManager().ComponentToString(&panel);
    EXPECT_TRUE(text.startsWith("object Panel1: TPanel\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("  Align = alTop\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("  Font.Style = [fsBold, fsItalic]\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("  object Edit1: TEdit\r\n")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("end\r\n"));

    // The caller owns the component that was read. It has no Owner that would free it, so the
    // unique_ptr does.
    std::unique_ptr<ComponentCore> copy(VCLManager().StringToComponent(text));
    auto* panelCopy = dynamic_cast<TPanel*>(copy.get());
    ASSERT_NE(panelCopy, nullptr);
    EXPECT_EQ(panelCopy->Owner(), nullptr);
    EXPECT_EQ(panelCopy->Name(), QStringLiteral("Panel1"));
    EXPECT_EQ(panelCopy->BoundsRect(), panel.BoundsRect());
    EXPECT_EQ(panelCopy->Text(), panel.Text());
    EXPECT_EQ(panelCopy->Font()->Style(), panel.Font()->Style());
    ASSERT_EQ(panelCopy->ControlCount(), 2);
    auto* labelCopy = dynamic_cast<TLabel*>(panelCopy->Controls(0));
    auto* editCopy = dynamic_cast<TEdit*>(panelCopy->Controls(1));
    ASSERT_TRUE(labelCopy && editCopy);
    EXPECT_EQ(labelCopy->Text(), QStringLiteral("Name:"));
    EXPECT_EQ(editCopy->Text(), QStringLiteral("Müller"));
    EXPECT_EQ(editCopy->BoundsRect(), edit->BoundsRect());
    // Writing the copy again must give the same text, which also covers written properties not
    // compared one by one above.
    EXPECT_EQ(VCLManager().ComponentToString(copy.get()).toStdString(), text.toStdString());
}

TEST(VCLManagerTest, ComponentTextKeepsStringListsAndRefusesUnknownClasses) {
    TListBox list;
    list.SetName("ListBox1");
    list.Items()->Add("a 'b'");
    // An empty entry has to survive as an item of its own and not vanish from the list.
    list.Items()->Add("");
    const QString text = VCLManager().ComponentToString(&list);
    std::unique_ptr<ComponentCore> copy(VCLManager().StringToComponent(text));
    EXPECT_EQ(dynamic_cast<TListBox*>(copy.get())->Items()->ToStringList(), QStringList({"a 'b'", ""}));

    // An unknown class has its own exception type; an unknown property, a missing end and text
    // that is no object at all are parser errors.
    EXPECT_THROW(VCLManager().StringToComponent("object X: TUnknown\r\nend\r\n"), EClassNotFound);
    EXPECT_THROW(VCLManager().StringToComponent("object P: TPanel\r\n  Nothing = 1\r\nend\r\n"),
                 EParserError);
    EXPECT_THROW(VCLManager().StringToComponent("object P: TPanel\r\n"), EParserError);
    EXPECT_THROW(VCLManager().StringToComponent("garbage"), EParserError);
}
