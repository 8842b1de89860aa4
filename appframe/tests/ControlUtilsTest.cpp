/*
 * Sets values in Qt widgets and in the control layer's own controls and checks that the value
 * arrives while signals and handlers stay quiet. The Qt kinds run through a table with a spy on
 * their signals, the layer's controls through one shared event counter. Further tests cover the
 * fallback message, registered setters, read-only forms, status panel positions and the closing of
 * open drop-downs. The message hook and the registered setter live outside the single test, so
 * their effect has to be removed or kept narrow.
 */
#include "ControlUtils.h"

#include "TestHelpers.h"
#include "core/Strings.h"
#include "os/ShellManager.h"
#include "text/DateUtils.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/DateTimePicker.h"
#include "widgets/ListBox.h"
#include "widgets/Memo.h"
#include "widgets/RadioGroup.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace korvanta;

namespace {

// Counts every signal a widget sends while a value is set.
struct ControlUtilsSignalCounter : QObject {
    // Walks the meta object, whose method list includes inherited signals, so a signal from a base
    // class such as QAbstractSlider counts too. It has to be created after the widget is filled,
    // since it records from construction on.
    explicit ControlUtilsSignalCounter(QObject* Sender) {
        const QMetaObject* meta = Sender->metaObject();
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // These two come from QObject itself and say nothing about a value being set.
            if (method.methodType() == QMetaMethod::Signal && method.name() != "destroyed" &&
                method.name() != "objectNameChanged")
                spies.push_back(std::make_unique<QSignalSpy>(Sender, method));
        }
    }
    // Adds up the emissions of all spies; one emission of an overloaded or related signal is
    // enough to make it non-zero.
    int Count() const {
        int count = 0;
        for (const auto& spy : spies)
            count += int(spy->count());
        return count;
    }
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

// Collects the messages sent through the shell manager's hook while it lives, so that a test can
// compare them as a list.
struct ControlUtilsMessages {
    ControlUtilsMessages() {
        ShellManager().OnShowMessage = [this](const QString& Text) { texts += Text; };
    }
    // The hook captures this object, so it must be cleared before the object goes; a later message
    // would otherwise write into a destroyed list.
    ~ControlUtilsMessages() { ShellManager().OnShowMessage = nullptr; }
    QStringList texts;
};

} // namespace

TEST(ControlUtilsTest, SilentSettingOverEveryKindSetsTheValueWithNoSignal) {
    // Carries both a date and a time, so the same value serves the date edit (17 May 2024), the
    // time edit (13:30) and the calendar.
    const double day = test::D(2024, 5, 17, 13, 30);
    // One line per widget kind: make builds and fills it, set calls the silent setter, check reads
    // the value back through the widget's own class. The casts in check are unchecked, so make and
    // check must name the same class or a base of it.
    struct Row {
        const char* kind;
        std::function<QWidget*()> make;
        std::function<void(QWidget*)> set;
        std::function<bool(QWidget*)> check;
    } rows[] = {
        {"line edit", [] { return new QLineEdit; }, [](QWidget* w) { SetControlTextSilent(w, "neu", false); },
         [](QWidget* w) { return static_cast<QLineEdit*>(w)->text() == "neu"; }},
        {"plain text edit", [] { return new QPlainTextEdit; },
         [](QWidget* w) { SetControlTextSilent(w, "a\nb", false); },
         [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText() == "a\nb"; }},
        {"text edit", [] { return new QTextEdit; }, [](QWidget* w) { SetControlTextSilent(w, "t", false); },
         [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText() == "t"; }},
        {"check box", [] { return new QCheckBox; }, [](QWidget* w) { SetControlCheckedSilent(w, true); },
         [](QWidget* w) { return static_cast<QCheckBox*>(w)->isChecked(); }},
        {"radio button", [] { return new QRadioButton; },
         [](QWidget* w) { SetControlCheckedSilent(w, true); },
         [](QWidget* w) { return static_cast<QRadioButton*>(w)->isChecked(); }},
        {"spin box by text", [] { return new QSpinBox; },
         [](QWidget* w) { SetControlTextSilent(w, "42", false); },
         [](QWidget* w) { return static_cast<QSpinBox*>(w)->value() == 42; }},
        {"spin box by index", [] { return new QSpinBox; },
         [](QWidget* w) { SetControlItemIndexSilent(w, 7); },
         [](QWidget* w) { return static_cast<QSpinBox*>(w)->value() == 7; }},
        {"double spin box", [] { return new QDoubleSpinBox; },
         [&](QWidget* w) { SetControlValueSilent(w, "", false, 0, 2.5); },
         [](QWidget* w) { return static_cast<QDoubleSpinBox*>(w)->value() == 2.5; }},
        {"date edit", [] { return new QDateEdit; }, [&](QWidget* w) { SetControlDateSilent(w, day); },
         [](QWidget* w) { return static_cast<QDateEdit*>(w)->date() == QDate(2024, 5, 17); }},
        {"time edit", [] { return new QTimeEdit; }, [&](QWidget* w) { SetControlDateSilent(w, day); },
         [](QWidget* w) { return static_cast<QTimeEdit*>(w)->time() == QTime(13, 30); }},
        {"calendar", [] { return new QCalendarWidget; }, [&](QWidget* w) { SetControlDateSilent(w, day); },
         [](QWidget* w) { return static_cast<QCalendarWidget*>(w)->selectedDate() == QDate(2024, 5, 17); }},
        {"combo box by text",
         [] {
             // The row sets "B" and expects index 1, so the text is matched without regard to
             // case. A filled combo starts at index 0, which makes 1 a real change.
             auto* c = new QComboBox;
             c->addItems({"a", "b", "c"});
             return c;
         },
         [](QWidget* w) { SetControlTextSilent(w, "B", false); },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex() == 1; }},
        {"combo box without text",
         [] {
             auto* c = new QComboBox;
             c->addItems({"a", "b"});
             // Moves away from the first entry, because the row expects an empty text to select
             // index 0 and that would otherwise already be the case.
             c->setCurrentIndex(1);
             return c;
         },
         [](QWidget* w) { SetControlTextSilent(w, "", false); },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex() == 0; }},
        {"list",
         [] {
             // Adding items leaves the list without a current row, so the expected row 1 can only
             // come from the setter.
             auto* l = new QListWidget;
             l->addItems({"a", "b"});
             return l;
         },
         [](QWidget* w) { SetControlItemIndexSilent(w, 1); },
         [](QWidget* w) { return static_cast<QListWidget*>(w)->currentRow() == 1; }},
        {"slider", [] { return new QSlider; }, [](QWidget* w) { SetControlItemIndexSilent(w, 30); },
         [](QWidget* w) { return static_cast<QSlider*>(w)->value() == 30; }},
        {"scroll bar", [] { return new QScrollBar; }, [](QWidget* w) { SetControlItemIndexSilent(w, 20); },
         [](QWidget* w) { return static_cast<QScrollBar*>(w)->value() == 20; }},
    };
    for (const Row& row : rows) {
        std::unique_ptr<QWidget> widget(row.make());
        // Created after make, so the signals sent while items were added or an index was chosen
        // are not counted. It is also destroyed before the widget it watches.
        ControlUtilsSignalCounter counter(widget.get());
        row.set(widget.get());
        EXPECT_TRUE(row.check(widget.get())) << row.kind;
        // The value check above matters here: a setter that did nothing would send no signal
        // either.
        EXPECT_EQ(counter.Count(), 0) << row.kind;
    }
}

TEST(ControlUtilsTest, LayerControlsRaiseNoEventAndGetTheirHandlerBack) {
    int events = 0;
    // One handler serves all seven controls, so a single total of 0 covers them together. Filling
    // the combo, list and group happens before their handlers are attached.
    const auto count = [&](QObject*) { ++events; };
    TEdit edit;
    edit.OnChange = count;
    TMemo memo;
    memo.OnChange = count;
    TCheckBox check;
    check.OnClick = count;
    TComboBox combo;
    combo.Items()->Add("eins");
    combo.Items()->Add("zwei");
    combo.OnChange = count;
    TListBox list;
    list.Items()->Add("x");
    list.OnClick = count;
    TDateTimePicker picker;
    picker.OnChange = count;
    TRadioGroup group;
    group.Items()->Add("a");
    group.Items()->Add("b");
    group.OnClick = count;
    SetControlTextSilent(&edit, "text", false);
    SetControlTextSilent(&memo, "text", false);
    SetControlCheckedSilent(&check, true);
    SetControlTextSilent(&combo, "zwei", false);
    SetControlItemIndexSilent(&list, 0);
    SetControlDateSilent(&picker, test::D(2023, 3, 4, 5, 6));
    SetControlItemIndexSilent(&group, 1);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(edit.Text(), QStringLiteral("text"));
    EXPECT_TRUE(check.Checked());
    EXPECT_EQ(combo.ItemIndex(), 1);
    // Date() gives the day alone; the 5:06 that was passed in does not show up in it.
    EXPECT_DOUBLE_EQ(picker.Date(), test::D(2023, 3, 4));
    EXPECT_EQ(group.ItemIndex(), 1);
    // A silent setter that took the handler away and forgot to restore it would pass the check for
    // 0 events. One ordinary change on the edit and one on the check box must therefore give 2.
    edit.SetText("again");
    check.SetChecked(false);
    EXPECT_EQ(events, 2) << "the handlers are back";
}

TEST(ControlUtilsTest, TextCanBeSelectedAfterwards) {
    QLineEdit edit;
    // The last argument asks for the whole text to be selected after it is set; the other tests
    // pass false.
    SetControlTextSilent(&edit, "alles", true);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("alles"));
}

TEST(ControlUtilsTest, AnUnknownKindIsNamed) {
    // Must exist before the setter runs, since the message is caught only while the hook is in
    // place.
    ControlUtilsMessages messages;
    QLabel label;
    SetControlTextSilent(&label, "x", false);
    // The message ends with the widget's class name, and exactly one is expected.
    EXPECT_EQ(messages.texts, QStringList{"SVNE ist unbekannt! QLabel"});
}

TEST(ControlUtilsTest, ExtendedControlsSettersComeFirst) {
    QLineEdit edit;
    // A registered setter answers true when it has dealt with the control and false to pass it on
    // to the next one or the built-in kinds. Nothing in this test takes it out again, so the name
    // check keeps it from handling other tests' widgets.
    RegisterSilentValueSetter([](QWidget* Control, const QString& Text, bool, int, double) {
        if (Control->objectName() != "extended")
            return false;
        static_cast<QLineEdit*>(Control)->setText(Text + "!");
        return true;
    });
    edit.setObjectName("extended");
    SetControlTextSilent(&edit, "a", false);
    // The built-in line edit branch would give "a"; the exclamation mark proves that the
    // registered setter ran and that nothing overwrote its result.
    EXPECT_EQ(edit.text(), QStringLiteral("a!"));
}

TEST(ControlUtilsTest, FormControlsBecomeReadOnlyOrDisabled) {
    // The form owns its child widgets and deletes them at the end of the test, which is why they
    // are created with plain new.
    QWidget form;
    auto* line = new QLineEdit(&form);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    auto* spin = new QSpinBox(&form);
    auto* label = new QLabel(&form);
    auto* layerEdit = new TEdit;
    layerEdit->setParent(&form);
    auto* layerCheck = new TCheckBox;
    layerCheck->setParent(&form);
    // The second argument switches the whole call on, the third chooses read-only over disabled
    // where a control supports it.
    SetFormControlsReadOnly(&form, false, true);
    EXPECT_FALSE(line->isReadOnly());
    EXPECT_TRUE(combo->isEnabled()) << "ReadOnly false changes nothing";
    SetFormControlsReadOnly(&form, true, true);
    EXPECT_TRUE(line->isReadOnly());
    EXPECT_TRUE(line->isEnabled());
    EXPECT_TRUE(spin->isReadOnly());
    // A QComboBox has no read-only state, so it is disabled even though read-only was asked for.
    EXPECT_FALSE(combo->isEnabled());
    // The line edit is a child of the combo and would be met by a plain search for line edits, so
    // it has to be left out on purpose.
    EXPECT_FALSE(combo->lineEdit()->isReadOnly()) << "a combo's own edit goes with the combo";
    EXPECT_TRUE(label->isEnabled());
    EXPECT_TRUE(layerEdit->ReadOnly());
    EXPECT_FALSE(layerCheck->Enabled());
    // Added after the earlier calls and so still untouched. With false as the third argument even
    // a line edit is disabled.
    auto* other = new QLineEdit(&form);
    SetFormControlsReadOnly(&form, true, false);
    EXPECT_FALSE(other->isEnabled());
    // A missing form must be accepted; reaching the end of the test is the check.
    SetFormControlsReadOnly(nullptr, true, true);
}

TEST(ControlUtilsTest, StatusPanelLeftEdges) {
    // Panel 2 of widths 100, 50 and 80 starts at 152, which is the 150 before it plus 2. Panel 0
    // starts at 0, and an index equal to the number of panels, as with 3 of 3, 2 of 2 or 0 of
    // none, also gives 0.
    struct Row {
        QList<int> widths;
        int n;
        int left;
    } rows[] = {
        {{100, 50, 80}, 2, 152}, {{100, 50, 80}, 0, 0}, {{100, 50, 80}, 3, 0}, {{100, 50}, 2, 0}, {{}, 0, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(StatusPanelLeft(row.widths, row.n), row.left) << row.n;
}

namespace {

// Is a widget, so the form can hold it as a child, and also implements the interface through which
// the open state is asked and ended.
class ControlUtilsDropDown : public QWidget, public IDroppedDownEdit {
public:
    using QWidget::QWidget;
    bool DroppedDown() const override { return open; }
    // Clears the flag, so the test can see that the call arrived and a second pass finds nothing
    // open.
    void Collapsed() override { open = false; }
    bool open = false;
};

} // namespace

TEST(ControlUtilsTest, OpenDropDownEditsAreClosed) {
    QWidget form;
    auto* closed = new ControlUtilsDropDown(&form);
    auto* open = new ControlUtilsDropDown(&form);
    open->open = true;
    // The result tells whether something was closed: true with one of the two open, false on the
    // second call and for a null form.
    EXPECT_TRUE(CollapseDroppedDownEdits(&form));
    EXPECT_FALSE(open->open);
    EXPECT_FALSE(closed->open);
    EXPECT_FALSE(CollapseDroppedDownEdits(&form));
    EXPECT_FALSE(CollapseDroppedDownEdits(nullptr));
}
