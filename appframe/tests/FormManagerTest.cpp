/*
 * Checks the window helpers reached through FormManager(): the bottom bar with its buttons and
 * choice menu, centring, stretching, default fonts and changes of window style. The bar tests
 * share a fixture with a form, an action list and its pictures; they make actions with action(),
 * build the bar and find each button again with buttonOf(). Expected positions are mostly written
 * as sums of margins, gaps and button widths. Several tests change globals, such as the main form,
 * the standard captions or the application fonts, and must put them back for the tests that
 * follow.
 */
#include "FormManager.h"
#include "ActionUtils.h"
#include "ApplicationFonts.h"
#include "BitBtnEx.h"
#include "FileRegistry.h"
#include "FontItem.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "drawing/ImageList.h"
#include "forms/Application.h"
#include "forms/CustomForm.h"
#include "runtime/ApplicationUtils.h"
#include "widgets/CustomEdit.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A window of 600 x 400 inside, with the standard captions the bar compares with.
class FormManagerBottomBar : public ::testing::Test {
protected:
    void SetUp() override {
        // The copy has to be taken before the captions are overwritten; TearDown assigns it back
        // through the same reference.
        m_SavedCaptions = StandardActionCaptions();
        StandardActionCaptions().CloseCaption = QStringLiteral("Schließen");
        StandardActionCaptions().CancelCaption = QStringLiteral("Abbrechen");
        StandardActionCaptions().TakeCaption = QStringLiteral("Übernehmen");
        StandardActionCaptions().Library1017 = QStringLiteral("OK");
        form.SetClientWidth(600);
        form.SetClientHeight(400);
        // Four pictures give the indexes 0 to 3, so the default index 3 in action() is the last
        // valid one.
        for (int i = 0; i < 4; ++i) {
            QImage picture(16, 16, QImage::Format_ARGB32);
            picture.fill(Qt::blue);
            images.AddImage(picture);
        }
        list.SetImages(&images);
    }
    void TearDown() override { StandardActionCaptions() = m_SavedCaptions; }

    // The form owns the action. It is offered for the bar but not switched on, so a test must
    // either pass it to the bar explicitly or set ShowInBottomBar itself. An image index of -1
    // makes an action without a picture.
    TActionEx* action(const QString& Caption, int ImageIndex = 3) {
        auto* result = new TActionEx(&form);
        result->SetActionList(&list);
        result->SetCaption(Caption);
        result->SetImageIndex(ImageIndex);
        result->SetCanShowInBottomBar(true);
        return result;
    }
    // Finds the button by its action's address and not by caption or position, so tests can then
    // check both. Controls that are no TBitBtn are passed over, and null means that the action has
    // no button in this bar.
    static TBitBtn* buttonOf(const TGroupBox& Bar, const TActionEx* Action) {
        for (int i = 0; i < Bar.ControlCount(); ++i) {
            auto* button = qobject_cast<TBitBtn*>(&Bar.Controls(i)->Widget());
            if (button && button->Action() == Action)
                return button;
        }
        return nullptr;
    }

    // The form must be declared before the image list and the action list, which receive it as
    // owner. Members are destroyed in reverse order, so both lists go before the form.
    TForm form;
    TImageList images{&form};
    TActionList list{&form};

private:
    TStandardActionCaptions m_SavedCaptions;
};

} // namespace

TEST_F(FormManagerBottomBar, PlacesCloseAtTheRightEndAndOthersFromTheLeftInTabOrder) {
    // Wide enough for all six buttons.
    form.SetClientWidth(900);
    TActionEx* close = action(QStringLiteral("Schließen"));
    TActionEx* open = action(QStringLiteral("Öffnen"));
    TActionEx* plain = action(QStringLiteral("Neu"), -1);
    TActionEx* wide = action(QStringLiteral("Eine sehr lange Beschriftung des Knopfes"));
    TActionEx* ok = action(QStringLiteral("OK"));
    TActionEx* tagged = action(QStringLiteral("Ende"));
    // The caption "Ende" is none of those set in SetUp, so it is the tag 99 that sends this button
    // to the right end.
    tagged->SetTag(99);
    auto* tree = new TPanel(&form);
    tree->SetParent(&form);

    TGroupBox* bar = FormManager().CreateFormControlCenterGroupBox(
        &form, {close, open, plain, wide, ok, tagged}, tree, nullptr, nullptr, false);
    ASSERT_NE(bar, nullptr);
    // The client width of 900 less a margin of 12 on each side gives 876. The bar ends at 349 + 41
    // = 390, which leaves 10 below it in a height of 400.
    EXPECT_EQ(bar->BoundsRect(), QRect(12, 349, 876, 41));
    EXPECT_EQ(bar->Anchors(), (vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akRight,
                                             vcl::TAnchorKind::akBottom}));
    // The control passed as the tree is resized to fill the room above: it ends at 12 + 329 = 341,
    // 8 above the bar.
    EXPECT_EQ(tree->BoundsRect(), QRect(12, 12, 876, 329));

    // Right end, from the inner edge leftwards with gap 4: close 86 + 8, OK without the extra.
    TBitBtn* closeButton = buttonOf(*bar, close);
    ASSERT_NE(closeButton, nullptr);
    EXPECT_EQ(closeButton->Width(), 94);
    EXPECT_EQ(closeButton->Left(), 876 - 8 - 94);
    EXPECT_EQ(closeButton->Anchors(), (vcl::TAnchors{vcl::TAnchorKind::akTop, vcl::TAnchorKind::akRight}));
    // The picture comes from the action's list, and as a strip of four cells.
    auto* closeEx = qobject_cast<TBitBtnEx*>(closeButton);
    ASSERT_NE(closeEx, nullptr);
    EXPECT_EQ(closeEx->ImageList(), &images);
    EXPECT_EQ(closeEx->ImageIndex(), 3);
    EXPECT_EQ(closeEx->NumGlyphs(), 4);
    EXPECT_EQ(buttonOf(*bar, ok)->Width(), 86);
    EXPECT_EQ(buttonOf(*bar, ok)->Left(), closeButton->Left() - 4 - 86);
    // In numbers, close stands at 774, OK at 774 - 4 - 86 = 684 and the tagged button at 684 - 4 -
    // 94 = 586.
    EXPECT_EQ(buttonOf(*bar, tagged)->Left(), buttonOf(*bar, ok)->Left() - 4 - 94);

    // Left side from 8 with gap 4; no picture is 18 narrower; a long caption widens its button.
    EXPECT_EQ(buttonOf(*bar, open)->Left(), 8);
    EXPECT_EQ(buttonOf(*bar, open)->Width(), 86);
    EXPECT_EQ(buttonOf(*bar, plain)->Left(), 8 + 86 + 4);
    EXPECT_EQ(buttonOf(*bar, plain)->Width(), 68);
    TBitBtn* wideButton = buttonOf(*bar, wide);
    EXPECT_EQ(wideButton->Left(), 8 + 86 + 4 + 68 + 4);
    // The caption is measured with the button's own font, because its width depends on the fonts
    // of the machine; 33 is added to it.
    EXPECT_EQ(wideButton->Width(), QFontMetrics(wideButton->font()).horizontalAdvance(wide->Caption()) + 33);
    // Makes sure that the caption really is too long for the usual 86, or the widening would not
    // be tested.
    EXPECT_GT(wideButton->Width(), 86);
    EXPECT_EQ(closeButton->Top(), (41 - closeButton->Height()) / 2 + 1);

    // Tab order: left buttons by Left, then the right-end ones by Left.
    EXPECT_EQ(buttonOf(*bar, open)->TabOrder(), 0);
    EXPECT_EQ(buttonOf(*bar, plain)->TabOrder(), 1);
    EXPECT_EQ(wideButton->TabOrder(), 2);
    EXPECT_EQ(buttonOf(*bar, tagged)->TabOrder(), 3);
    EXPECT_EQ(buttonOf(*bar, ok)->TabOrder(), 4);
    EXPECT_EQ(closeButton->TabOrder(), 5);
}

TEST_F(FormManagerBottomBar, NullEntryLeavesAGapAndARebuildReplacesTheButtons) {
    TActionEx* first = action(QStringLiteral("Neu"));
    TActionEx* second = action(QStringLiteral("Ändern"));
    TGroupBox* bar = FormManager().CreateFormControlCenterGroupBox(&form, {first, nullptr, second}, nullptr,
                                                                   nullptr, nullptr, false);
    // The second button would stand at 8 + 86 + 4 = 98; the null entry pushes it 8 further, to
    // 106.
    EXPECT_EQ(buttonOf(*bar, second)->Left(), 8 + 86 + 4 + 8);

    // Built again into the same bar: the old buttons go.
    EXPECT_EQ(FormManager().CreateFormControlCenterGroupBox(&form, {second}, nullptr, bar, nullptr, false),
              bar);
    EXPECT_EQ(bar->ControlCount(), 1);
    // The layout starts again from the left edge, with nothing left over from the earlier buttons.
    EXPECT_EQ(buttonOf(*bar, second)->Left(), 8);
}

TEST_F(FormManagerBottomBar, AWindowTooNarrowForItsButtonsWidensAndTheyDoNotOverlap) {
    // 8 + 86 + 4 + 86 on the left, 94 + 8 at the right end: 286 of a 276-pixel bar.
    form.SetClientWidth(300);
    TActionEx* add = action(QStringLiteral("Neu"));
    TActionEx* remove = action(QStringLiteral("Löschen"));
    TActionEx* close = action(QStringLiteral("Schließen"));
    TGroupBox* bar = FormManager().CreateFormControlCenterGroupBox(&form, {add, remove, close}, nullptr,
                                                                   nullptr, nullptr, false);
    const TBitBtn* removeButton = buttonOf(*bar, remove);
    const TBitBtn* closeButton = buttonOf(*bar, close);
    // The bar needs the 286 for its buttons and margins plus a gap of 4 between both groups, so
    // 290. With 12 on each side the window grows from 300 to 314.
    EXPECT_EQ(form.ClientWidth(), 314);
    EXPECT_EQ(closeButton->Left(), removeButton->Left() + removeButton->Width() + 4);
    EXPECT_EQ(closeButton->Left() + closeButton->Width(), bar->Width() - 8);
}

TEST_F(FormManagerBottomBar, AnActionListWithoutPicturesTakesTheProgramsList) {
    TActionList bare(&form);
    // Made by hand, because action() would attach it to the list that does have pictures.
    auto* cancel = new TActionEx(&form);
    cancel->SetActionList(&bare);
    cancel->SetCaption(QStringLiteral("Abbrechen"));
    cancel->SetImageIndex(2);
    FormManager().ProgramImages = &images;
    TGroupBox* bar =
        FormManager().CreateFormControlCenterGroupBox(&form, {cancel}, nullptr, nullptr, nullptr, false);
    // The pointer leads to a member of the fixture, so it is cleared at once. The button took the
    // list when it was built, which is why the checks below still find it.
    FormManager().ProgramImages = nullptr;
    auto* button = qobject_cast<TBitBtnEx*>(buttonOf(*bar, cancel));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->ImageList(), &images);
    EXPECT_EQ(button->ImageIndex(), 2);
}

TEST_F(FormManagerBottomBar, DefaultButtonsResetTheFlagsOfTheOtherActions) {
    // The three actions cover the cases: on by default, switched on by the user, and neither.
    TActionEx* byDefault = action(QStringLiteral("Neu"));
    byDefault->SetDefaultShowInBottomBar(true);
    TActionEx* chosen = action(QStringLiteral("Drucken"));
    chosen->SetShowInBottomBar(true);
    TActionEx* hidden = action(QStringLiteral("Export"));

    // With an empty list the bar takes its buttons from the form's offered actions, here by their
    // current ShowInBottomBar flag.
    TGroupBox* bar =
        FormManager().CreateFormControlCenterGroupBox(&form, {}, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(bar->ControlCount(), 1);
    EXPECT_NE(buttonOf(*bar, chosen), nullptr);

    // The last argument true makes the bar go by DefaultShowInBottomBar instead. The flags are
    // rewritten to match, so the earlier choice of "Drucken" is lost.
    FormManager().CreateFormControlCenterGroupBox(&form, {}, nullptr, bar, nullptr, true);
    EXPECT_EQ(bar->ControlCount(), 1);
    EXPECT_NE(buttonOf(*bar, byDefault), nullptr);
    EXPECT_TRUE(byDefault->ShowInBottomBar());
    EXPECT_FALSE(chosen->ShowInBottomBar());
    EXPECT_FALSE(hidden->ShowInBottomBar());
}

TEST_F(FormManagerBottomBar, ChoiceMenuListsEveryOfferedActionTickedByItsFlag) {
    TActionEx* shown = action(QStringLiteral("Neu"));
    shown->SetShowInBottomBar(true);
    TActionEx* offered = action(QStringLiteral("Drucken"));
    TActionEx* never = action(QStringLiteral("Intern"));
    never->SetCanShowInBottomBar(false);
    QObject* clicked = nullptr;
    // The handler records the sender, which shows below that the clicked item itself is passed on.
    const TNotifyEvent onClick = [&clicked](QObject* Item) { clicked = Item; };

    TGroupBox* bar =
        FormManager().CreateFormControlCenterGroupBox(&form, {}, nullptr, nullptr, onClick, false);
    TPopupMenu* menu = bar->PopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Name(), QStringLiteral("PopupMenuBottomBar"));
    EXPECT_EQ(buttonOf(*bar, shown)->PopupMenu(), menu);
    // The menu has just two entries: a submenu with the actions, and the item that resets the
    // choice.
    ASSERT_EQ(menu->Items()->Count(), 2);
    TMenuItem* header = menu->Items()->Items(0);
    TMenuItem* reset = menu->Items()->Items(1);
    EXPECT_EQ(header->Caption(), Gw(LibraryLanguages(), 514));
    EXPECT_EQ(reset->Caption(), Gw(LibraryLanguages(), 515));
    EXPECT_EQ(reset->Hint(), Gw(LibraryLanguages(), 516));
    EXPECT_EQ(reset->Tag(), 1);
    // "Intern" may not be shown in the bar and is therefore missing from the submenu, while
    // "Drucken" is listed although it has no button now.
    ASSERT_EQ(header->Count(), 2);
    // Each item carries its action in TagObject, so a click handler can get from the item back to
    // the action.
    EXPECT_EQ(header->Items(0)->TagObject(), shown);
    EXPECT_TRUE(header->Items(0)->Checked());
    EXPECT_EQ(header->Items(1)->TagObject(), offered);
    EXPECT_FALSE(header->Items(1)->Checked());
    header->Items(1)->Click();
    EXPECT_EQ(clicked, header->Items(1));

    // A second build finds the form's menu (by its name, in any case) and refills it.
    menu->SetName(QStringLiteral("popupmenubottombar"));
    FormManager().CreateFormControlCenterGroupBox(&form, {}, nullptr, bar, onClick, false);
    EXPECT_EQ(bar->PopupMenu(), menu);
    // Still two entries and not four: the menu is emptied before it is filled again.
    EXPECT_EQ(menu->Items()->Count(), 2);
}

TEST(FormManager, CenterFormUsesTheMainWindowAndMayGoNegative) {
    TForm main;
    main.SetBounds(0, 0, 1000, 700);
    Application().SetMainForm(&main);
    struct Row {
        int width, height, xOffset, yOffset;
        QPoint topLeft;
    };
    // The position is half the difference in size plus the offset, for a main window of 1000 x
    // 700. For 400 x 300 that is (1000 - 400) / 2 = 300 and (700 - 300) / 2 = 200. A width of 1200
    // gives -100, which is not raised to zero, and 401 x 301 gives 299.5 and 199.5, cut to 299 and
    // 199.
    for (const Row row : {Row{400, 300, 0, 0, {300, 200}}, Row{1200, 300, 0, 0, {-100, 200}},
                          Row{400, 300, 10, -5, {310, 195}}, Row{401, 301, 0, 0, {299, 199}}}) {
        TForm form;
        form.SetBounds(0, 0, row.width, row.height);
        FormManager().CenterForm(&form, row.xOffset, row.yOffset);
        EXPECT_EQ(form.BoundsRect().topLeft(), row.topLeft) << row.width;
    }
    // A null form has to be accepted without any effect.
    FormManager().CenterForm(nullptr, 0, 0);
    // The main window is a local variable, so the application must let go of it before it is
    // destroyed.
    Application().SetMainForm(nullptr);
}

TEST(FormManager, StretchControlsFillsTheParentOrKeepsTheBorder) {
    struct Row {
        int left, width, border;
        bool graphic;
        int stretched;
    };
    // In a parent 540 wide the results are 540 - 2 x 10 = 520, 540 - 30 - 10 = 500, 540 - 10 - 20
    // = 510, 540 - 2 x 15 = 510 and 540 - 16 - 10 = 514. The last two rows sit on either side of
    // the limit of 16 for the left edge.
    const Row rows[] = {
        {10, 500, 0, false, 520},  // 500 > 540 - 52: both sides as wide as Left
        {30, 500, 10, false, 500}, // starts right of 20: the border on the right
        {10, 400, 20, false, 510}, // narrow: the border on the right
        {15, 500, 10, true, 510},  // no window: under 16 and wider than 540 - 42
        {16, 500, 10, true, 514},
    };
    for (const Row& row : rows) {
        // Each row gets a new parent, so no width from an earlier row can influence the next.
        TPanel parent;
        parent.SetBounds(0, 0, 540, 200);
        auto* control = new TPanel(&parent);
        control->SetParent(&parent);
        control->SetBounds(row.left, 0, row.width, 20);
        if (row.graphic)
            FormManager().StretchGraficControls({control}, row.border);
        else
            FormManager().StretchControls({control}, row.border);
        EXPECT_EQ(control->Width(), row.stretched) << row.left << " " << row.width;
    }
}

TEST(FormManager, DefaultDesignGivesEachKindOfControlItsApplicationFont) {
    TForm form;
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    // An edit like the one above, but with a name that keeps it out of both the font and the bold
    // pass.
    auto* help = new TEdit(&form);
    help->SetName(QStringLiteral("HelpWindow"));
    help->SetParent(&form);
    // These are plain Qt widgets without the Font() of the library's controls, so their result is
    // read from the widget's own font.
    auto* plainLabel = new QLabel(&form);
    auto* plainCombo = new QComboBox(&form);
    auto* tree = new QTreeView(&form);
    // Copied before the design is applied, because the tree view has to come out of it unchanged.
    const QFont treeFont = tree->font();
    // The font items are shared by the whole application, so their names are saved here and
    // written back at the end. Two different names are set in between, which shows whether a
    // control got the label font or the edit font.
    TFontItem* labelFont = ApplicationFonts().FormularLabelControlsFont();
    TFontItem* editFont = ApplicationFonts().FormularEditControlsFont();
    const AnsiString labelName = labelFont->FontName();
    const AnsiString editName = editFont->FontName();
    labelFont->SetFontName(AnsiString("Verdana"));
    editFont->SetFontName(AnsiString("Courier New"));

    FormManager().SetDefaultFormDesign(&form);
    EXPECT_EQ(label->Font()->Name(), QStringLiteral("Verdana"));
    EXPECT_EQ(edit->Font()->Name(), QStringLiteral("Courier New"));
    EXPECT_NE(help->Font()->Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(plainLabel->font().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(plainCombo->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(tree->font(), treeFont);

    // Only the edit and the combo box turn bold; labels and the help window stay as they are.
    FormManager().SetControlsBold(&form);
    EXPECT_TRUE(edit->Font()->Style().testFlag(vcl::TFontStyle::fsBold));
    EXPECT_FALSE(label->Font()->Style().testFlag(vcl::TFontStyle::fsBold));
    EXPECT_FALSE(help->Font()->Style().testFlag(vcl::TFontStyle::fsBold));
    EXPECT_TRUE(plainCombo->font().bold());
    EXPECT_FALSE(plainLabel->font().bold());
    labelFont->SetFontName(labelName);
    editFont->SetFontName(editName);
}

TEST(FormManager, ToggleWindowFormStyleSwitchesBetweenMDIChildAndToolWindowKeepingTheBounds) {
    TForm main;
    main.SetFormStyle(vcl::TFormStyle::fsMDIForm);
    main.SetBounds(0, 0, 900, 700);
    Application().SetMainForm(&main);
    main.Show();
    TForm form;
    form.SetFormStyle(vcl::TFormStyle::fsMDIChild);
    form.Show();
    // The bounds are set after Show, so both switches start from known values whatever place the
    // window was first given.
    form.SetBounds(30, 40, 300, 200);

    FormManager().ToggleWindowFormStyle(&form);
    EXPECT_EQ(form.FormStyle(), vcl::TFormStyle::fsStayOnTop);
    EXPECT_EQ(form.BorderStyle(), vcl::TFormBorderStyle::bsSizeToolWin);
    EXPECT_EQ(form.BoundsRect(), QRect(30, 40, 300, 200));

    // The same call goes back again, because it decides by the current style of the form.
    FormManager().ToggleWindowFormStyle(&form);
    EXPECT_EQ(form.FormStyle(), vcl::TFormStyle::fsMDIChild);
    EXPECT_EQ(form.BorderStyle(), vcl::TFormBorderStyle::bsSizeable);
    EXPECT_EQ(form.BoundsRect(), QRect(30, 40, 300, 200));
    // Both open windows are of class TForm, and the search returns the main one.
    EXPECT_EQ(FormManager().FindForm(TForm::staticMetaObject), &main);
    Application().SetMainForm(nullptr);
}

TEST(FormManager, CheckStayOnTopModeFollowsTheFormsSetting) {
    QTemporaryDir dir;
    const QString savedFolder = RegistryFolder;
    // The setting is read from a registry file, so the folder is redirected to keep the user's
    // real settings out of the test.
    RegistryFolder = dir.filePath(QStringLiteral("Registry"));
    ResetRegistriesList();
    TForm form;
    form.SetName(QStringLiteral("frmListe"));

    // Nothing is stored yet, so the form keeps its normal style.
    FormManager().CheckStayOnTopMode(&form, true, {});
    EXPECT_EQ(form.FormStyle(), vcl::TFormStyle::fsNormal);
    {
        // Opened for the same form as the check below, so the value lands under the name the empty
        // argument stands for.
        TFileRegistry registry(&form, true, false);
        registry.WriteBool(QStringLiteral("StayOnTop"), true);
    }
    // Another file's setting is not the form's.
    FormManager().CheckStayOnTopMode(&form, true, QStringLiteral("Andere"));
    EXPECT_EQ(form.FormStyle(), vcl::TFormStyle::fsNormal);
    FormManager().CheckStayOnTopMode(&form, true, {});
    EXPECT_EQ(form.FormStyle(), vcl::TFormStyle::fsStayOnTop);
    EXPECT_EQ(form.BorderStyle(), vcl::TFormBorderStyle::bsSizeToolWin);

    // The list is reset while the folder still points at the temporary directory, and only then is
    // the old folder restored.
    ResetRegistriesList();
    RegistryFolder = savedFolder;
}
