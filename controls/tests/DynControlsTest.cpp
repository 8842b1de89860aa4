// The controls that dialogs build in code: where they land, what they show, and what the change
// handler writes back into the bound object's property, per control class.
#include "DynControlsUtils.h"

#include "FakeClock.h"
#include "ShownFormTest.h"
#include "os/ShellManager.h"
#include "text/DateUtils.h"

#include <QScopeGuard>
#include <QVariant>

#include <functional>

namespace korvanta::test {

// The object a dialog edits; Inner is reached by dotted names.
class TDynInner : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)

public:
    QString Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }

private:
    QString FName;
};

// Has a property for each kind of value the controls write, plus a nested object that can be read
// but not replaced.
class TDynSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(double Date READ Date WRITE SetDate)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(korvanta::test::TDynInner* Inner READ Inner)

public:
    QString Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    int Count() const { return FCount; }
    void SetCount(int Value) { FCount = Value; }
    double Date() const { return FDate; }
    void SetDate(double Value) { FDate = Value; }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    // The inner object is a member, so the pointer is valid only as long as these settings live.
    TDynInner* Inner() { return &FInner; }

private:
    // The starting values differ from what the controls write, so a test can tell an untouched
    // property from a written one, even where the written value is 0 or empty.
    QString FName = QStringLiteral("alt");
    int FCount = -1;
    double FDate = -1;
    bool FActive = false;
    TDynInner FInner;
};

} // namespace korvanta::test

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Gives each test a panel 400 pixels wide to build controls on and an object for them to write
// into. The expected positions and widths are worked out from that width.
class DynControls : public ShownFormTest {
protected:
    void SetUp() override {
        ShownFormTest::SetUp();
        form.SetBounds(0, 0, 500, 400);
        panel = place<TPanel>(0, 0, 400, 300);
        panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    }
    // Returns a change handler that passes the sender on to the shared helper, which finds the
    // bound object and property from the control itself.
    TNotifyEvent writeBack() {
        return [](QObject* Sender) { DynHelper().OnControlsChange(Sender); };
    }

    TPanel* panel = nullptr;
    TDynSettings settings;
};

TEST_F(DynControls, AnEditLandsUnderItsCaptionAndMovesTheNextPosition) {
    TDynEdit* edit =
        AddDynEdit(&form, 12, 12, 200, false, QStringLiteral("Name"), QStringLiteral("Meier"), &settings,
                   QStringLiteral("Name"), panel, nullptr, 40, vcl::TAlignment::taLeftJustify);
    // The caption starts at the given top of 12 and takes 16 pixels, so the edit begins at 28.
    EXPECT_EQ(edit->BoundsRect(), QRect(12, 28, 200, 27));
    // The next free position lies 8 pixels beyond the edit: 12 + 200 + 8 = 220 across and 28 + 27
    // + 8 = 63 down.
    EXPECT_EQ(DynNextX, 220);
    EXPECT_EQ(DynNextY, 63);
    EXPECT_EQ(edit->Text(), QStringLiteral("Meier"));
    EXPECT_EQ(edit->MaxLength(), 40);
    EXPECT_TRUE(edit->Visible());
    ASSERT_TRUE(edit->OwnLabel);
    EXPECT_EQ(edit->OwnLabel->Top(), 12);
    // The caller passes no component name; the control gets one of 12 characters.
    EXPECT_EQ(edit->Name().size(), 12);

    TDynEdit* twoLines =
        AddDynEdit(&form, 12, 12, 200, false, QStringLiteral("Erste\r\nZweite"), {}, &settings,
                   QStringLiteral("Name"), panel, nullptr, 0, vcl::TAlignment::taLeftJustify);
    // Each caption line pushes the edit down by 16 pixels: 12 + 2 * 16 = 44.
    EXPECT_EQ(twoLines->Top(), 44);
    EXPECT_EQ(twoLines->OwnLabel->Height(), 2 * edit->OwnLabel->Height());
}

// A width of 0 reaches to 12 pixels before the parent's right edge, a negative one leaves that
// many pixels free there, and a positive one is used as it is.
TEST_F(DynControls, WidthsOfZeroAndBelowFollowTheParent) {
    struct Case {
        int width;
        int left;
        int right;
    };
    // In the 400 pixel panel the right edges are 400 - 12 = 388, 400 - 20 = 380 and 30 + 150 =
    // 180.
    for (const Case& c : {Case{0, 12, 388}, Case{-20, 12, 380}, Case{150, 30, 180}}) {
        TDynEdit* edit = new TDynEdit(&form, c.left, 10, c.width, false, {}, &settings,
                                      QStringLiteral("Name"), panel, nullptr, false);
        EXPECT_EQ(edit->Left(), c.left) << c.width;
        EXPECT_EQ(edit->Left() + edit->Width(), c.right) << c.width;
    }
    // The date edit takes the width as given.
    TDynDateEdit* date = new TDynDateEdit(&form, 12, 10, 0, &settings, QStringLiteral("Date"), panel, nullptr,
                                          "dd/mm/yyyy", 90, false);
    EXPECT_EQ(date->Width(), 90);
}

TEST_F(DynControls, ContainersGrowToTheirChildren) {
    // A panel of its own below the fixture's one, also 400 pixels wide.
    TPanel* low = place<TPanel>(0, 310, 400, 40);
    TDynGroupBox* box =
        new TDynGroupBox(&form, 12, 20, 0, 0, false, false, QStringLiteral("Gruppe"), nullptr, low);
    // Width 0 again means up to the margin: 12 pixels are left free on either side.
    EXPECT_EQ(box->Width(), 400 - 24);
    // A height of 0 asks the box to fit its content, with 12 pixels added below the lowest child.
    EXPECT_EQ(box->Height(), 12 + 10) << "no children: the least bottom of 10";
    // Top 20, height 22 and the gap of 8 make 50 for the next control.
    EXPECT_EQ(DynNextY, 20 + 22 + 8);
    auto* child = new TLabel(&form);
    // The form owns the label, but only the parent set here makes it count towards the height of
    // the box.
    child->SetParent(box);
    child->SetBounds(8, 20, 50, 27);
    // The height has to go back to 0 first, as it is the request to measure the children again.
    box->SetHeight(0);
    box->CheckPosition();
    // The label ends at 20 + 27 = 47, and 12 pixels follow.
    EXPECT_EQ(box->Height(), 12 + 47);

    TDynRoundPanel* round = new TDynRoundPanel(&form, 12, 100, -12, 50, false, false, DynOutColor, DynInColor,
                                               DynCornerSize, DynBorderSize, {}, nullptr, panel);
    // A left of 12 and a width of -12 leave 12 pixels free on both sides.
    EXPECT_EQ(round->Width(), 400 - 24);
    EXPECT_EQ(round->aDynShabe->BoundsRect(), QRect(0, 0, round->Width(), 50));
    // The client-aligned shape shrinks with the panel: the least bottom of 10 counts.
    round->SetHeight(0);
    // The argument replaces the usual space at the bottom, so the least bottom of 10 gives 30.
    round->CheckPosition(20);
    EXPECT_EQ(round->Height(), 20 + 10);
}

// The start value is a text and is matched without regard to case, but the property receives the
// position of the item.
TEST_F(DynControls, TheIndexComboChoosesItsItemWithoutCase) {
    TDynIndexComboBox* combo = AddDynIndexComboBox(&form, 12, 12, 150, false, QStringLiteral("Modus"),
                                                   QStringLiteral("Aus;Ein;Auto"), QStringLiteral("ein"),
                                                   &settings, QStringLiteral("Count"), panel, writeBack());
    EXPECT_EQ(combo->Items()->Count(), 3);
    EXPECT_EQ(combo->ItemIndex(), 1);
    // The change handler was already passed in when the list was filled and the item chosen, so
    // this shows that building the control does not raise it with effect.
    EXPECT_EQ(settings.Count(), -1) << "filling writes nothing";
    combo->SetItemIndex(2);
    // Calls the handler directly, so the check does not depend on whether setting the index raises
    // the change itself.
    DynHelper().OnControlsChange(combo);
    EXPECT_EQ(settings.Count(), 2);
}

TEST_F(DynControls, TreeComboEditsShowTheirPickOrTheCheckedCaptions) {
    // Items are parted by semicolons and their fields by bars, with the caption first and the ID
    // second. The start value 1;3 therefore checks Mo and Mi.
    TDynTvComboEdit* checks = AddDynTvComboEdit(
        &form, 12, 12, 200, false, QStringLiteral("Tage"), QStringLiteral("Mo|1|0;Di|2|0;Mi|3|0"),
        QStringLiteral("1;3"), nullptr, &settings, QStringLiteral("Name"), panel, writeBack(), cepCheckMode);
    EXPECT_TRUE(checks->IsIDMode());
    EXPECT_EQ(checks->Text(), QStringLiteral("Mo,Mi"));
    EXPECT_EQ(settings.Name(), QStringLiteral("alt")) << "filling writes nothing";
    DynHelper().OnControlsChange(checks);
    // In check mode the captions are written, joined by commas, although the control was filled by
    // ID.
    EXPECT_EQ(settings.Name(), QStringLiteral("Mo,Mi"));

    TDynTvComboEdit* plain = AddDynTvComboEdit(&form, 12, 60, 200, false, QStringLiteral("Modus"),
                                               QStringLiteral("Aus;Ein"), QStringLiteral("ein"), nullptr,
                                               &settings, QStringLiteral("Name"), panel, nullptr, cepNormal);
    // A list without bars has no IDs, so the start value is compared with the captions, again
    // without case.
    EXPECT_FALSE(plain->IsIDMode());
    EXPECT_EQ(plain->Text(), QStringLiteral("Ein"));
    DynHelper().OnControlsChange(plain);
    EXPECT_EQ(settings.Name(), QStringLiteral("Ein"));
}

// Where the other tree combo writes its caption, this one shows the caption and writes the ID.
TEST_F(DynControls, TheIDComboEditWritesTheIDAndRefillsSilently) {
    int changes = 0;
    TDynTvIDComboEdit* edit = AddDynTvIDComboEdit(
        &form, 12, 12, 200, false, QStringLiteral("Praxis"), QStringLiteral("Nord|n1|0;Süd|s2|1"),
        QStringLiteral("s2"), nullptr, &settings, QStringLiteral("Name"), panel,
        [&changes](QObject*) { ++changes; }, 20);
    EXPECT_EQ(edit->Text(), QStringLiteral("Süd"));
    EXPECT_EQ(edit->DefaultNodeHeight(), 20);
    DynHelper().OnControlsChange(edit);
    EXPECT_EQ(settings.Name(), QStringLiteral("s2"));

    edit->ReFill(QStringLiteral("Ost|o3|0;West|w4|0"), QStringLiteral("w4"));
    // The counter also covers the building of the control and the direct call to the helper: none
    // of them raises the handler.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(edit->Text(), QStringLiteral("West"));
    EXPECT_EQ(edit->GetID(), QStringLiteral("w4"));
    // The new list replaces the old one; adding to it would give four items.
    EXPECT_EQ(edit->Items().size(), 2);
}

TEST_F(DynControls, TheFontNameEditWritesItsText) {
    TDynFontNamesEdit* edit =
        AddDynFontNamesEdit(&form, 12, 12, 200, QStringLiteral("Schrift"), QStringLiteral("x"), &settings,
                            QStringLiteral("Name"), panel, nullptr);
    // Replaces the start value x, so the name written back can only come from this text.
    edit->SetText(QStringLiteral("Verdana"));
    DynHelper().OnControlsChange(edit);
    EXPECT_EQ(settings.Name(), QStringLiteral("Verdana"));
}

// Each row makes one control bound to a property, changes it as a user would and passes it to the
// change handler.
struct WriteBackCase {
    // Shown in the failure message, since the cases share a single loop.
    const char* name;
    // Builds the control from its owner, its parent and the object to bind. The object is passed
    // in because each case gets a fresh one.
    std::function<QObject*(ComponentCore*, ControlCore*, QObject*)> make;
    // The property to read afterwards, either direct or in the form Inner.Name.
    const char* property;
    QVariant expected;
};

TEST_F(DynControls, TheChangeHandlerWritesEachClassBack) {
    const double march5 = EncodeDate(2024, 3, 5);
    const QString name = QStringLiteral("Name");
    const QString count = QStringLiteral("Count");
    const QString date = QStringLiteral("Date");
    const WriteBackCase cases[] = {
        {"edit trimmed",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             // The blanks around the name stay out of the property: the handler trims before it
             // writes.
             return new TDynEdit(F, 0, 0, 100, false, QStringLiteral("  Meier "), O, name, P, nullptr, false);
         },
         "Name", QStringLiteral("Meier")},
        {"dotted name",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             // The handler follows the dotted name to the inner object and writes there.
             return new TDynEdit(F, 0, 0, 100, false, QStringLiteral("innen"), O,
                                 QStringLiteral("Inner.Name"), P, nullptr, false);
         },
         "Inner.Name", QStringLiteral("innen")},
        {"integer",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             return new TDynIntEdit(F, 0, 0, 100, false, 42, O, count, P, nullptr, false, false);
         },
         "Count", 42},
        {"empty integer is 0",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             // Count starts at -1, so the 0 proves that an empty edit is written and not skipped.
             return new TDynIntEdit(F, 0, 0, 100, false, 0, O, count, P, nullptr, true, false);
         },
         "Count", 0},
        {"rich edit trimmed",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             return new TDynRichEdit(F, 0, 0, 100, 50, {}, QStringLiteral(" Zeile "), O, name, P, nullptr);
         },
         "Name", QStringLiteral("Zeile")},
        {"date",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             return new TDynDateEdit(F, 0, 0, march5, O, date, P, nullptr, "dd/mm/yyyy", 100, false);
         },
         "Date", march5},
        {"empty date is 0",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             // Here too the property starts at -1: an empty date is a valid input and overwrites
             // it with 0.
             return new TDynDateEdit(F, 0, 0, 0, O, date, P, nullptr, "dd/mm/yyyy", 100, false);
         },
         "Date", 0.0},
        {"no date writes nothing",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             auto* edit = new TDynDateEdit(F, 0, 0, 0, O, date, P, nullptr, "dd/mm/yyyy", 100, false);
             // Text that is neither empty nor a date must leave the property alone, so the old -1
             // is expected. This differs on purpose from the empty date above.
             edit->SetText(QStringLiteral("morgen"));
             return edit;
         },
         "Date", -1.0},
        {"check box",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             return new TDynCheckBox(F, 0, 0, 100, QStringLiteral("Aktiv"), true, O, QStringLiteral("Active"),
                                     P, nullptr, {});
         },
         "Active", true},
        {"radio group",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             // The property receives the index of the chosen button: 2 is the third entry, c.
             return new TDynRadioGroup(F, 0, 0, 100, 80, false, false, QStringLiteral("Art"),
                                       QStringLiteral("a;b;c"), 2, O, count, P, nullptr);
         },
         "Count", 2},
        {"spin edit",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             return new TDynSpinEdit(F, 0, 0, 100, 7, 1, 10, O, count, P, nullptr, false);
         },
         "Count", 7},
        {"date-time picker",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             // Adding 0.5 to a date means noon, so the expected value would lose its half if only
             // the day were written.
             auto* picker =
                 new TDynDateTimePicker(F, 0, 0, 100, march5, EncodeDate(2000, 1, 1), EncodeDate(2030, 1, 1),
                                        O, date, P, nullptr, vcl::TDateTimeKind::dtkDate);
             // Setting the date keeps the picker's time of day; the value written is both.
             picker->SetDateTime(march5 + 0.5);
             return picker;
         },
         "Date", march5 + 0.5},
        {"folder edit",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             return new TDynFolderEdit(F, 0, 0, 100, false, QStringLiteral("/daten/praxis"), O, name, P,
                                       nullptr, false);
         },
         "Name", QStringLiteral("/daten/praxis")},
        {"colour panel",
         [&](ComponentCore* F, ControlCore* P, QObject* O) {
             // The colour goes into an int property as the plain number, with no conversion.
             return new TDynColorPickPanel(F, 0, 0, 100, 0x123456, O, count, P, nullptr);
         },
         "Count", 0x123456},
    };
    for (const WriteBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, so no case can pass on a value that an earlier one left
        // behind.
        TDynSettings target;
        QObject* control = c.make(&form, panel, &target);
        DynHelper().OnControlsChange(control);
        const QString property = QString::fromLatin1(c.property);
        // QObject's property() does not follow dotted names, so the inner object is asked
        // directly.
        const QVariant written =
            property.startsWith(u"Inner.") ? target.Inner()->property("Name") : target.property(c.property);
        EXPECT_EQ(written, c.expected);
    }
}

TEST_F(DynControls, AnUnknownClassIsShownAndWritesNothing) {
    QStringList messages;
    // Collects the messages so that the test can compare them.
    ShellManager().OnShowMessage = [&messages](const QString& Text) { messages << Text; };
    // The handler refers to the local list, so it must be gone before the list is.
    const auto restore = qScopeGuard([] { ShellManager().OnShowMessage = nullptr; });
    TDynButton* button =
        new TDynButton(&form, 0, 0, 80, 0, QStringLiteral("Los"), QStringLiteral("go"), panel, nullptr);
    button->setProperty("Name", QStringLiteral("x"));
    // The helper has no rule for buttons. It reports the class name and returns without touching
    // the bound data.
    DynHelper().OnControlsChange(button);
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("TDynHelper.OnControlsChange: Objekt nicht erkannt! TDynButton")});
    EXPECT_EQ(settings.Name(), QStringLiteral("alt"));
}

// Adds a fixed today of 02.03.2024, which the completion of short dates and the H key depend on.
class DynDateEdit : public DynControls {
protected:
    TFakeClock clock{QDateTime(QDate(2024, 3, 2), QTime(10, 0))};
    ScopedClock scopedClock{clock};
};

// A date from 1899 leaves the edit empty rather than showing it; one from 2024 is shown as usual.
TEST_F(DynDateEdit, AYearOutsideTheRangeShowsNothing) {
    TDynDateEdit* old = AddDynDateEdit(&form, 12, 12, QStringLiteral("Datum"), EncodeDate(1899, 12, 31),
                                       &settings, QStringLiteral("Date"), panel, nullptr, 100);
    EXPECT_EQ(old->Text(), QString());
    TDynDateEdit* shown = AddDynDateEdit(&form, 12, 60, QStringLiteral("Datum"), EncodeDate(2024, 3, 5),
                                         &settings, QStringLiteral("Date"), panel, nullptr, 100);
    EXPECT_EQ(shown->Text(), QStringLiteral("05.03.2024"));
}

// Goes the whole way without calling the helper by hand: real keys, loss of focus, completion with
// the current year, then the change handler that writes the property.
TEST_F(DynDateEdit, LeavingCompletesADateTypedWithoutDotsAndWritesIt) {
    TDynDateEdit* edit = AddDynDateEdit(&form, 12, 12, QStringLiteral("Datum"), 0, &settings,
                                        QStringLiteral("Date"), panel, writeBack(), 100);
    TEdit* other = place<TEdit>(12, 200, 100, 21);
    // The form has to be shown before the focus can move between the two edits.
    show();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("0503"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->Text(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(settings.Date(), EncodeDate(2024, 3, 5));
}

// Up and Down step by a day, with Shift by a month, with Shift and Ctrl by a year; the keypad's
// minus goes back a day and H jumps to today.
TEST_F(DynDateEdit, KeysStepTheDateUnlessReadOnly) {
    TDynDateEdit* edit = AddDynDateEdit(&form, 12, 12, QStringLiteral("Datum"), EncodeDate(2024, 1, 31),
                                        &settings, QStringLiteral("Date"), panel, nullptr, 100);
    show();
    edit->setFocus();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* shown;
    };
    // Each step starts from the date the one before it left, so the order matters. They cross the
    // end of January, and going back from 01.03.2025 gives the 28th, as 2025 is no leap year.
    for (const Step& s :
         {Step{Qt::Key_Up, Qt::NoModifier, "01.02.2024"}, Step{Qt::Key_Up, Qt::ShiftModifier, "01.03.2024"},
          Step{Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier, "01.03.2025"},
          Step{Qt::Key_Down, Qt::NoModifier, "28.02.2025"},
          Step{Qt::Key_Minus, Qt::KeypadModifier, "27.02.2025"},
          Step{Qt::Key_H, Qt::NoModifier, "02.03.2024"}}) {
        QTest::keyClick(edit, s.key, s.modifiers);
        EXPECT_EQ(edit->Text(), QString::fromLatin1(s.shown)) << s.shown;
    }
    // Both a step and the jump are tried. H alone would prove nothing, because the edit already
    // shows today.
    edit->SetReadOnly(true);
    QTest::keyClick(edit, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_H);
    EXPECT_EQ(edit->Text(), QStringLiteral("02.03.2024"));
}

// A page rebuilt from scratch must not keep half of its old controls, including one that a
// sibling's destructor frees first; other children (timers, models) stay.
TEST(DeleteChildWidgetsTest, DeletesEveryChildWidgetAndKeepsOtherChildren) {
    QWidget container;
    // A plain QObject stands for the children that are not widgets and have to survive.
    QObject keeper(nullptr);
    keeper.setParent(&container);
    for (int i = 0; i < 5; ++i)
        new QWidget(&container);
    // Created last, so it is still waiting to be deleted when its sibling takes it along.
    QWidget* freedBySibling = new QWidget(&container);
    // The first child's end deletes the last one. A loop over a list of bare pointers taken
    // beforehand would then reach a widget that is already gone.
    QObject::connect(container.findChildren<QWidget*>().first(), &QObject::destroyed,
                     [freedBySibling] { delete freedBySibling; });
    DeleteChildWidgets(container);
    EXPECT_TRUE(container.findChildren<QWidget*>().isEmpty());
    // Compares the whole list of children, so neither a leftover widget nor a lost keeper would go
    // unnoticed.
    EXPECT_EQ(container.children(), QObjectList{&keeper});
    // A parent deletes its children, but the keeper lives on the stack, so the tie is cut before
    // the two are destroyed.
    keeper.setParent(nullptr);
}

} // namespace

#include "DynControlsTest.moc"
