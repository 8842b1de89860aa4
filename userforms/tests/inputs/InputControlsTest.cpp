// The input controls of user forms: the label's highlight, the edit's number filter and Enter, the
// money edit's text, value, entering and leaving, on a shown form with German settings.
#include "ShownFormTest.h"
#include "inputs/BitBtnEx.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/CurrencyEx.h"
#include "inputs/EditEx.h"
#include "inputs/LabelEx.h"
#include "inputs/ListBoxEx.h"
#include "inputs/MemoEx.h"
#include "inputs/MouseComboBox.h"
#include "model/UserFormAccessGate.h"

#include "ComboEditItems.h"
#include "core/Action.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/SizeConstraints.h"
#include "drawing/Bitmap.h"
#include "drawing/ImageList.h"
#include "os/ShellManager.h"
#include "widgets/Button.h"
#include "widgets/CustomEdit.h"
#include "widgets/Panel.h"

#include <QEnterEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::userforms;

namespace {

// A second edit to leave to; the form's default button counts its clicks.
class InputControls : public test::ShownFormTest {
protected:
    // The base fixture goes first because the controls are placed on its form. The second edit and
    // the button sit near the lower right corner, clear of the controls the tests place at 10, 10.
    void SetUp() override {
        ShownFormTest::SetUp();
        form.SetBounds(0, 0, 420, 300);
        other = place<TEdit>(300, 250, 100, 21);
        auto* button = place<TButton>(300, 200, 100, 25);
        // An Enter that the focused control lets through would click the default button. A count
        // of zero after Return therefore shows that the control kept the key.
        button->SetDefault(true);
        button->OnClick = [this](QObject*) { ++defaultClicks; };
    }
    // Needs a form that is already shown, since a hidden one cannot give its controls the focus.
    // The ASSERT leaves only this helper when it fails; the calling test records the failure and
    // runs on.
    void enter(ControlCore& Control) {
        Control.SetFocus();
        ASSERT_TRUE(Control.Focused());
    }
    // Moves the focus to the second edit and then runs the pending events, so that work queued by
    // the focus change is done before the test reads the text.
    void leave() {
        other->SetFocus();
        QCoreApplication::processEvents();
    }

    TEdit* other = nullptr;
    int defaultClicks = 0;
};

} // namespace

TEST(InputControlsLabel, HighlightLightensEachChannelAndClamps) {
    const struct {
        TColor Font;
        TColor Shown;
    } cases[] = {{0x000000, 0x000000}, {0xFFFFFF, 0xFFFFFF}, {0x404040, 0x535353}, {0x0000C8, 0x0000FF}};
    for (const auto& c : cases)
        EXPECT_EQ(TLabelEx::HighlightColor(c.Font), c.Shown) << std::hex << c.Font;
}

TEST_F(InputControls, LabelHighlightsOnlyWhenAnimatedAndOutsideDesignMode) {
    auto* label = place<TLabelEx>(10, 10, 80, 20);
    EXPECT_TRUE(label->WantPrint());
    EXPECT_TRUE(label->Transparent());
    EXPECT_EQ(DefaultControlFontName, QStringLiteral("Verdana"));
    label->SetFontColor(0x404040);
    EXPECT_EQ(label->Font()->Color(), 0x404040);
    int enters = 0;
    label->OnMouseEnter = [&](QObject*) { ++enters; };
    // The events are sent straight to the label and handled before sendEvent returns, so the test
    // needs neither a shown form nor a real mouse pointer.
    const auto hover = [&](bool In) {
        QEnterEvent enterEvent(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QEvent leaveEvent(QEvent::Leave);
        QCoreApplication::sendEvent(label, In ? static_cast<QEvent*>(&enterEvent) : &leaveEvent);
    };
    hover(true);
    EXPECT_EQ(label->Font()->Color(), 0x404040);
    label->SetMouseAnimated(true);
    hover(true);
    EXPECT_EQ(label->Font()->Color(), 0x535353);
    hover(false);
    EXPECT_EQ(label->Font()->Color(), 0x404040);
    // Design mode wins over MouseAnimated, which is still on here: the colour stays 0x404040
    // although the mouse is over the label.
    label->SetEditMode(true);
    hover(true);
    EXPECT_EQ(label->Font()->Color(), 0x404040);
    // All three entries are reported, including the one before animation was switched on and the
    // one in design mode. Only the colour depends on those two settings, not the event.
    EXPECT_EQ(enters, 3);
}

TEST_F(InputControls, LabelTextChangeRaisesOnSize) {
    auto* label = place<TLabelEx>(10, 10, 80, 20);
    int sizes = 0;
    label->OnSize = [&](QObject*) { ++sizes; };
    label->SetText(QStringLiteral("Befund"));
    // At least one call is required and no exact number, so the label may resize in more than one
    // step.
    EXPECT_GE(sizes, 1);
}

TEST_F(InputControls, OnlyNumbersKeepsArithmeticAndBeepsForTheRest) {
    auto* edit = place<TEditEx>(10, 10, 120, 21);
    EXPECT_EQ(edit->DecimalPlaces(), 2);
    EXPECT_TRUE(edit->RoundedRect());
    EXPECT_EQ(edit->BorderStyle(), vcl::TBorderStyle::bsSingle);
    show();
    enter(*edit);
    QTest::keyClicks(edit, QStringLiteral("12a"));
    EXPECT_EQ(edit->Text(), QStringLiteral("12a"));
    EXPECT_EQ(beeps, 0);

    // The text is emptied first so that the same three keys can be compared with and without the
    // filter. Now the two digits pass, and the letter is dropped with a single beep.
    edit->SetText(QString());
    edit->SetOnlyNumbers(true);
    QTest::keyClicks(edit, QStringLiteral("12a"));
    EXPECT_EQ(edit->Text(), QStringLiteral("12"));
    EXPECT_EQ(beeps, 1);
    // Backspace must get through the number filter as well, or a wrong digit could not be deleted.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), QStringLiteral("1"));

    edit->SetText(QString());
    QTest::keyClicks(edit, QStringLiteral("(3+4)*2"));
    EXPECT_EQ(edit->Text(), QStringLiteral("(3+4)*2"));
    // Return neither evaluates the expression nor adds to the text, and the beep count is still
    // the 1 left by the refused letter.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->Text(), QStringLiteral("(3+4)*2"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(InputControls, EditBorder3DChoosesTheBorder) {
    auto* edit = place<TEditEx>(10, 10, 120, 21);
    // One switch drives two properties: BorderStyle and Ctl3D have to change together in both
    // directions.
    edit->SetBorder3D(false);
    EXPECT_EQ(edit->BorderStyle(), vcl::TBorderStyle::bsNone);
    EXPECT_FALSE(edit->Ctl3D());
    edit->SetBorder3D(true);
    EXPECT_EQ(edit->BorderStyle(), vcl::TBorderStyle::bsSingle);
    EXPECT_TRUE(edit->Ctl3D());
}

TEST_F(InputControls, CurrencyFormatsTypedAmountsOnLeaving) {
    auto* edit = place<TCurrencyEx>(10, 10, 120, 21);
    EXPECT_EQ(edit->text(), QStringLiteral("0,00 €"));
    EXPECT_FALSE(edit->WantPrint());
    int changes = 0;
    edit->OnChange = [&](QObject*) { ++changes; };
    show();
    enter(*edit);
    // Entering selects the number without the currency sign, so the typed 1234,5 replaces 0,00
    // instead of being inserted into it.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0,00"));
    QTest::keyClicks(edit, QStringLiteral("1234,5"));
    // Typing may raise OnChange, so the counter is reset here. What is checked below is that the
    // reformatting on leaving, from 1234,5 to 1.234,50 €, raises none, since the amount itself is
    // the same.
    changes = 0;
    leave();
    EXPECT_EQ(edit->text(), QStringLiteral("1.234,50 €"));
    EXPECT_DOUBLE_EQ(edit->Value(), 1234.5);
    EXPECT_EQ(changes, 0);

    enter(*edit);
    // A lone minus sign is a normal state halfway through typing a negative amount. It has to read
    // as 0 without failing, and leaving turns it into a full zero amount.
    edit->setText(QStringLiteral("-"));
    EXPECT_EQ(edit->Value(), 0);
    leave();
    EXPECT_EQ(edit->text(), QStringLiteral("0,00 €"));
}

TEST_F(InputControls, CurrencyRefusesLettersAndKeepsEnterFromTheForm) {
    auto* edit = place<TCurrencyEx>(10, 10, 120, 21);
    show();
    enter(*edit);
    // Drops the selection made on entering and puts the cursor at the end. The text compared later
    // is then unchanged because the letters were refused, not because of what was selected.
    edit->end(false);
    const QString before = edit->text();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(beeps, 2);
    // The count stays at the two beeps of the letters, so Return is swallowed silently, and the
    // default button does not see it either.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(edit->text(), before);
    EXPECT_EQ(defaultClicks, 0);
}

TEST_F(InputControls, CurrencySetValueOERaisesNoOnChange) {
    auto* edit = place<TCurrencyEx>(10, 10, 120, 21);
    int changes = 0;
    edit->OnChange = [&](QObject*) { ++changes; };
    // SetValueOE formats the text just as SetValue does but stays silent, which lets code fill the
    // field without setting off the handler. The SetValue call below is the contrast, with exactly
    // one OnChange.
    edit->SetValueOE(12.5);
    EXPECT_EQ(edit->text(), QStringLiteral("12,50 €"));
    EXPECT_EQ(changes, 0);
    edit->SetValue(3);
    EXPECT_EQ(edit->text(), QStringLiteral("3,00 €"));
    EXPECT_EQ(changes, 1);
    // The Text property carries the number without the currency sign. Writing it picks the number
    // out of its surroundings, so x7,25y gives 7.25 with the comma read as the decimal sign.
    EXPECT_EQ(edit->property("Text").toString(), QStringLiteral("3,00"));
    edit->setProperty("Text", QStringLiteral("x7,25y"));
    EXPECT_DOUBLE_EQ(edit->Value(), 7.25);
}

TEST_F(InputControls, CheckBoxStartsAsTheFormsAndTakesTheNamedAction) {
    // Created directly and not through place, whose size arguments would cover up the default
    // width of 97.
    auto* box = new TCheckBoxEx(&form);
    box->SetParent(&form);
    EXPECT_EQ(box->Width(), 97);
    EXPECT_TRUE(box->WantPrint());
    EXPECT_TRUE(box->TabStop());
    EXPECT_TRUE(box->ParentColor());
    auto* action = new TAction(&form);
    action->SetCaption(QStringLiteral("Raucher"));
    // The box knows its action only by name and asks this handler for the object. The handler has
    // to be set before SetActionName, and a null answer means that no such action exists.
    box->OnFindActionOverName = [&](QObject*, const QString& Name) -> QObject* {
        return Name == u"actRaucher" ? action : nullptr;
    };
    box->SetActionName(QStringLiteral("actRaucher"));
    EXPECT_EQ(box->Action(), action);
    EXPECT_EQ(box->Text(), QStringLiteral("Raucher"));
    // An unknown name detaches the earlier action, yet the name itself is kept and can still be
    // read back.
    box->SetActionName(QStringLiteral("fehlt"));
    EXPECT_EQ(box->Action(), nullptr);
    EXPECT_EQ(box->ActionName(), QStringLiteral("fehlt"));
}

// A missing file keeps the name; a refusing gate loads nothing and says so; a readable one loads.
TEST_F(InputControls, MemoLoadsOnlyFilesItMayRead) {
    auto* memo = place<TMemoEx>(10, 10, 200, 80);
    EXPECT_TRUE(memo->WantPrint());
    EXPECT_EQ(memo->MaxLength(), 2000000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("befund.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Zeile 1\r\nZeile 2\r\n");
    file.close();
    QStringList messages;
    // The message handler is shared by the whole process and this one refers to a local list. The
    // earlier handler is therefore kept and put back at the end of the test.
    const auto previous =
        std::exchange(ShellManager().OnShowMessage, [&](const QString& Text) { messages << Text; });
    memo->SetText(QStringLiteral("alt"));

    memo->SetFileName(dir.filePath(QStringLiteral("fehlt.txt")));
    EXPECT_EQ(memo->FileName(), QString());
    // The gate is process-wide too. It refuses everything for just one call and is then emptied,
    // and with an empty gate the same path loads further down.
    UserFormAccessGate() = [](TUserFormAccess, QObject*, const QString&) { return false; };
    memo->SetFileName(path);
    UserFormAccessGate() = nullptr;
    EXPECT_EQ(memo->FileName(), QString());
    EXPECT_EQ(memo->Text(), QStringLiteral("alt"));
    // Two attempts have failed by now but there is one message: the refusal is reported, the
    // missing file is not.
    EXPECT_EQ(messages.size(), 1);
    memo->SetFileName(path);
    EXPECT_EQ(memo->FileName(), path);
    // The file ends with a line break, which closes the second line and does not start an empty
    // third one.
    EXPECT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(memo->Lines()->Strings(1), QStringLiteral("Zeile 2"));
    EXPECT_EQ(messages.size(), 1);
    ShellManager().OnShowMessage = previous;
}

TEST_F(InputControls, ALeftPressLetsTheMemoBeLowInRunMode) {
    auto* memo = place<TMemoEx>(10, 10, 200, 80);
    show();
    memo->Constraints()->SetMinHeight(60);
    // The clicks go to the viewport because that child widget, not the memo around it, receives
    // the mouse in a Qt scroll area. The right button comes first to show that it leaves the
    // minimum height alone.
    QTest::mousePress(memo->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseRelease(memo->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(memo->Constraints()->MinHeight(), 60);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(memo->Constraints()->MinHeight(), 0);
    // With the minimum of 60 still in force the height could not go down to 12, so this shows what
    // dropping the constraint is for.
    memo->SetHeight(12);
    EXPECT_EQ(memo->Height(), 12);
}

// What a transparent memo showed of its text goes with the text: the panel shows through again.
TEST_F(InputControls, ATransparentMemoShowsItsParentAgainAfterEachTextChange) {
    auto* panel = place<TPanel>(10, 10, 240, 120);
    panel->SetColor(TColor(0x0000C000));
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    auto* memo = new TMemoEx(&form);
    memo->SetParent(panel);
    memo->SetBounds(10, 10, 200, 80);
    memo->SetBorderStyle(vcl::TBorderStyle::bsNone);
    memo->SetTransparent(true);
    memo->Font()->SetColor(clBlack);
    memo->Font()->SetHeight(-20);
    show();
    int changes = 0;
    memo->OnChange = [&](QObject*) { ++changes; };
    // Counts the nearly black pixels in the memo's area. The memo lies at 10, 10 in a panel at 10,
    // 10, so on the form it covers 20 to 220 across and 20 to 100 down. The panel's green has a
    // grey value of 96, well above the limit of 40, so the background is not counted.
    const auto darkPixels = [&] {
        QCoreApplication::processEvents();
        const QImage shown = form.grab().toImage();
        int dark = 0;
        for (int y = 20; y < 100; ++y)
            for (int x = 20; x < 220; ++x)
                dark += qGray(shown.pixel(x, y)) < 40;
        return dark;
    };
    memo->SetText(QStringLiteral("WWWWWW\r\nWWWWWW"));
    EXPECT_GT(darkPixels(), 100);
    memo->SetText(QString());
    EXPECT_EQ(darkPixels(), 0);
    // One OnChange for each SetText: repainting the parent behind the text must not raise further
    // ones.
    EXPECT_EQ(changes, 2);
    const QImage shown = form.grab().toImage();
    // TColor keeps blue in the high byte and red in the low one, so 0x0000C000 is green 0xC0, the
    // same as this QColor.
    EXPECT_EQ(shown.pixelColor(60, 40), QColor(0, 0xC0, 0));
}

TEST_F(InputControls, ComboFillsMonthsFromADateText) {
    auto* combo = place<TMouseComboBox>(10, 10, 150, 21);
    // Joins each caption with the date stored behind it, so one comparison covers both the shown
    // month and the hidden day.
    const auto items = [combo] {
        TComboEditItems parsed;
        parsed.Items = combo->Items();
        QStringList lines;
        for (int i = 0; i < parsed.Items.size(); ++i)
            lines << parsed.Caption(i) + u'=' + combo->ItemDateText(i);
        return lines;
    };
    // Three months from November run into the next year, and every entry keeps the 15th. The last
    // argument picks the short month names.
    combo->FillMonthRange(QStringLiteral("15.11.2023"), 3, true);
    EXPECT_EQ(items(), QStringList({"Nov 2023=15.11.2023", "Dez 2023=15.12.2023", "Jan 2024=15.01.2024"}));
    // February has no 31st, so the day is cut to the last one of the month, the 29th in the leap
    // year 2024.
    combo->FillMonthRange(QStringLiteral("31.01.2024"), 2, false);
    EXPECT_EQ(items(), QStringList({"Januar 2024=31.01.2024", "Februar 2024=29.02.2024"}));
    // A QPointer turns null when its object is destroyed, so it can be tested afterwards without
    // touching freed memory. The text x is no date, yet the call still empties the list and frees
    // the old entries.
    const QPointer<QObject> earlier(combo->SelectedObjectOfIndex(0));
    combo->FillMonthRange(QStringLiteral("x"), 3, true);
    EXPECT_TRUE(combo->Items().isEmpty());
    EXPECT_TRUE(earlier.isNull()) << "a new filling frees the date texts of the last";
}

TEST_F(InputControls, ComboItemTextFollowsTheSelection) {
    auto* combo = place<TMouseComboBox>(10, 10, 150, 21);
    combo->FillMonthRange(QStringLiteral("01.03.2024"), 2, true);
    EXPECT_EQ(combo->ItemText(), QString());
    // With nothing selected there is no entry to rename, so the call changes neither the item text
    // nor the list.
    combo->SetItemText(QStringLiteral("neu"));
    EXPECT_EQ(combo->ItemText(), QString());
    EXPECT_FALSE(combo->Items().join(u'|').contains(QStringLiteral("neu")));
    combo->ChangeItemIndex(1);
    EXPECT_EQ(combo->ItemText(), QStringLiteral("Apr 2024"));
    EXPECT_EQ(combo->Text(), QStringLiteral("Apr 2024")) << "no date in the shown text";
    // Renames the selected entry alone; the other one still has its month name when it is selected
    // below.
    combo->SetItemText(QStringLiteral("April"));
    EXPECT_EQ(combo->ItemText(), QStringLiteral("April"));
    combo->ChangeItemIndex(0);
    EXPECT_EQ(combo->ItemText(), QStringLiteral("Mrz 2024"));
}

// A left press over the drop-down button is the button's; elsewhere the form hears it.
TEST_F(InputControls, ComboPressOverItsButtonRaisesNoMouseDown) {
    auto* combo = place<TMouseComboBox>(10, 10, 150, 21);
    EXPECT_TRUE(combo->InheritedMouseDown());
    EXPECT_TRUE(combo->WantPrint());
    show();
    QList<int> downs;
    combo->OnMouseDown = [&](QObject*, vcl::TMouseButton, vcl::TShiftState, int X, int) { downs << X; };
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(20, 10));
    // Five pixels from the right edge is over the drop-down button. Of the three clicks only this
    // one is left out: the left click on the text and the right click at the same spot are both
    // reported.
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->ClientWidth() - 5, 10));
    QTest::mouseClick(combo, Qt::RightButton, {}, QPoint(combo->ClientWidth() - 5, 10));
    combo->Collapsed();
    ASSERT_EQ(downs.size(), 2);
    EXPECT_EQ(downs[0], 20);
    EXPECT_EQ(downs[1], combo->ClientWidth() - 5) << "the right button";
}

TEST_F(InputControls, ListBoxDrawsFixedRowsAndClearsItsSelection) {
    auto* list = place<TListBoxEx>(10, 10, 150, 80);
    EXPECT_EQ(list->Style(), vcl::TListBoxStyle::lbOwnerDrawFixed);
    // Multiple selection is switched on before the entries are selected, since two of them have to
    // be selected at once for ClearSelection to have more than one to clear.
    list->SetMultiSelect(true);
    for (const char* text : {"Blutbild", "Urin", "EKG"})
        list->Items()->Add(QString::fromLatin1(text));
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    EXPECT_EQ(list->SelCount(), 2);
    list->ClearSelection();
    EXPECT_EQ(list->SelCount(), 0);
}

// The button's picture: the named list's at ImageIndex, gone with a negative index or no list
// name; an action brings the picture of its list.
TEST_F(InputControls, ButtonTakesPicturesFromListsAndActions) {
    auto* images = new TImageList(&form);
    images->SetWidth(8);
    images->SetHeight(8);
    // Red gets index 0 and green index 1, so the colour of one pixel tells which picture the
    // button took.
    for (const QColor colour : {Qt::red, Qt::green}) {
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(colour);
        images->AddImage(picture);
    }
    auto* button = place<userforms::TBitBtnEx>(10, 10, 90, 25);
    EXPECT_EQ(button->ImageIndex(), -1);
    EXPECT_EQ(button->SelectPen(), 2);
    QStringList asked;
    button->OnFindImageListOverName = [&](QObject*, const QString& Name) -> QObject* {
        asked << Name;
        return Name == u"ilBilder" ? images : nullptr;
    };
    // An index alone is not enough to look up a picture, so the handler is not asked. The index is
    // remembered, and naming the list afterwards brings the green picture.
    button->SetImageIndex(1);
    EXPECT_TRUE(asked.isEmpty()) << "no list name yet";
    button->SetImageListName(QStringLiteral("ilBilder"));
    EXPECT_EQ(button->PngImage().pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(button->Glyph()->Width(), 8);
    button->SetImageIndex(-1);
    EXPECT_TRUE(button->Glyph()->Empty());
    button->SetImageListName(QString());
    EXPECT_TRUE(button->PngImage().isNull());

    auto* actions = new TActionList(&form);
    actions->SetImages(images);
    auto* action = new TAction(&form);
    action->SetActionList(actions);
    // The button's own list name is empty by now, so the red picture can only come by way of the
    // action, its action list and that list's images.
    action->SetImageIndex(0);
    action->SetCaption(QStringLiteral("Drucken"));
    button->SetAction(action);
    EXPECT_EQ(button->Text(), QStringLiteral("Drucken"));
    EXPECT_EQ(button->PngImage().pixelColor(1, 1), QColor(Qt::red));
}
