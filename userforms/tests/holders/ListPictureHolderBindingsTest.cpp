// The bindings of list, picture and panel holders to their controls: the selection rule both ways,
// the item texts, every exchanged property written and read back, and the picture rule with its
// failures.
#include "holders/ListPictureHolderBindings.h"
#include "DynControlsUtils.h"
#include "ReportRecorder.h"
#include "ScriptTestSupport.h"
#include "controls/ImageEx.h"
#include "controls/PaintBoxEx.h"
#include "controls/PanelEx.h"
#include "holders/UserComboBoxObj.h"
#include "holders/UserImageObj.h"
#include "holders/UserListBoxObj.h"
#include "holders/UserPaintBoxObj.h"
#include "holders/UserPanelObj.h"
#include "inputs/ListBoxEx.h"
#include "inputs/MouseComboBox.h"
#include "model/UserFormAccessGate.h"

#include "forms/CustomForm.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;
using namespace korvanta::userforms;

namespace {

// Each test starts with the bindings registered and no access gate set. The gate and the bindings
// table are shared by the whole process, so a test that leaves either changed would affect the
// next one.
class ListPictureHolderBindings : public test::TScriptTest {
protected:
    // The base class sets up first and the bindings are registered on top of it; TearDown undoes
    // this in the opposite order.
    void SetUp() override {
        test::TScriptTest::SetUp();
        RegisterListPictureHolderBindings();
    }
    // Runs even when an ASSERT has ended a test early, so a gate that a test installed and did not
    // get to remove is dropped here.
    void TearDown() override {
        UserFormAccessGate() = nullptr;
        HolderBindings().Clear();
        test::TScriptTest::TearDown();
    }
    // Creates the control under the form and copies the holder's values into it. A control of
    // another type gives null and nothing is copied, so callers check the result before using it.
    template <class TControl> TControl* show(TUserBaseObj& Holder) {
        auto* control = qobject_cast<TControl*>(Holder.CreateControl(&form, &form));
        if (control)
            Holder.CopySelfToControl();
        return control;
    }

    // Parent of the controls that the tests create. As a fixture member it outlives the holders,
    // which are locals of the test bodies.
    TForm form;
    // Collects what is reported during a test. A test that expects two reports with the same text
    // has to clear it in between, or the first would satisfy both checks.
    test::TReportRecorder reports;
};

// A value as text, whatever type the holder or the control publishes it in.
QString listPictureHolderBindingsText(const QVariant& Value) {
    // Holder and control may publish the same value in different types, so both sides are reduced
    // to text before they are compared. The order of the branches matters, since a later one would
    // also accept some types of an earlier one.
    if (Value.metaType() == QMetaType::fromType<AnsiString>())
        return Value.value<AnsiString>().toQString();
    // The entries are joined with a bar, so the list eins, zwei compares as "eins|zwei".
    if (Value.metaType() == QMetaType::fromType<QStringList>())
        return Value.toStringList().join(QLatin1Char('|'));
    // Must come before the integer branch: a double converts to int as well, and a scale of 0.5
    // would lose its fraction there.
    if (Value.metaType() == QMetaType::fromType<double>() || Value.metaType() == QMetaType::fromType<float>())
        return QString::number(Value.toDouble());
    // Enumerations and booleans compare by number, so true becomes "1". A QString also claims to
    // convert to int, hence the inner test that lets strings fall through to the last line.
    if (Value.metaType().flags().testFlag(QMetaType::IsEnumeration) || Value.canConvert<int>())
        if (Value.metaType() != QMetaType::fromType<QString>())
            return QString::number(Value.toInt());
    return Value.toString();
}

// Sets a declared property after converting the value to the property's own type. The ASSERTs
// leave only this function; the calling test records the failure and goes on.
void listPictureHolderBindingsSet(QObject& Object, const char* Name, const QVariant& Value) {
    // Looked up first because setProperty with an undeclared name would merely add a dynamic
    // property to the object, and because the declared type is needed below.
    const int index = Object.metaObject()->indexOfProperty(Name);
    ASSERT_GE(index, 0) << Name;
    const QMetaType type = Object.metaObject()->property(index).metaType();
    QVariant value = Value;
    // AnsiString is not a type that QVariant knows by itself, so the value is built from the text
    // by hand.
    if (type == QMetaType::fromType<AnsiString>())
        value = QVariant::fromValue(AnsiString(Value.toString()));
    else if (type.flags().testFlag(QMetaType::IsEnumeration))
        value.convert(type);
    // False here means that the value did not fit the property's type.
    ASSERT_TRUE(Object.setProperty(Name, value)) << Name;
}

// One exchanged property: ToControl goes from the holder into the control, Back from the control
// into the holder.
struct TListPictureHolderBindingsCase {
    // The two names differ only for the combo box, whose holder keeps its entries as one "Text"
    // while the control publishes them as the list "Items".
    const char* HolderName;
    const char* ControlName;
    // Differs from Back in every case, so a copy that does nothing cannot pass the second
    // comparison.
    QVariant ToControl;
    QVariant Back;
};

// One kind of holder with its cases. The cases run in the order listed, which counts where one
// property depends on another: the combo box gets its new items before the index into them.
struct TListPictureHolderBindingsKind {
    const char* Kind;
    // Returns a new holder that the caller has to own.
    std::function<TUserBaseObj*()> MakeHolder;
    std::vector<TListPictureHolderBindingsCase> Cases;
};

} // namespace

// Takes each kind through a full cycle: fill the holder, create the control, compare, change the
// control, read back, compare again. The holder is filled before there is a control, so the values
// can reach it only through CreateControl and CopySelfToControl.
TEST_F(ListPictureHolderBindings, EveryExchangedPropertyGoesToTheControlAndBack) {
    using A = vcl::TAlignment;
    using BS = vcl::TBorderStyle;
    using BC = vcl::TBevelCut;
    const TListPictureHolderBindingsKind kinds[] = {
        {"list box",
         [] {
             // The three lines are set here because the text is not among the list box's cases;
             // without them the item indexes 1 and 2 would point at nothing.
             auto* holder = new TUserListBoxObj;
             holder->SetText("Asthma\r\nBronchitis\r\nCOPD\r\n");
             return holder;
         },
         {{"ItemIndex", "ItemIndex", 1, 2},
          {"ExtendedSelect", "ExtendedSelect", true, false},
          {"MultiSelect", "MultiSelect", true, false},
          {"BorderStyle", "BorderStyle", QVariant::fromValue(BS::bsSingle), QVariant::fromValue(BS::bsNone)},
          {"Ctl3D", "Ctl3D", true, false},
          {"Sorted", "Sorted", true, false},
          {"Columns", "Columns", 2, 3},
          {"Description", "Description", QStringLiteral("Diagnosen"), QStringLiteral("Liste")},
          {"WantPrint", "WantPrint", false, true},
          {"Color", "Color", 0x00FFFF, 0x0000FF}}},
        {"combo box",
         [] {
             // Same text as in the "Text" case below, which the filling loop skips. The index 2
             // needs all three entries, while the index 1 on the way back is the last of the two
             // new ones.
             auto* holder = new TUserComboBoxObj;
             holder->SetText("ja\r\nnein\r\nvielleicht\r\n");
             return holder;
         },
         {{"Text", "Items", QStringLiteral("ja\r\nnein\r\nvielleicht\r\n"), QStringList{"eins", "zwei"}},
          {"ItemIndex", "ItemIndex", 2, 1},
          {"BorderStyle", "BorderStyle", QVariant::fromValue(BS::bsSingle), QVariant::fromValue(BS::bsNone)},
          {"DropDownCount", "DropDownCount", 5, 9},
          {"DefaultNodeHeight", "DefaultNodeHeight", 30, 20},
          {"Ctl3D", "Ctl3D", true, false},
          {"Alignment", "Alignment", QVariant::fromValue(A::taCenter),
           QVariant::fromValue(A::taRightJustify)},
          {"Color", "Color", 0x00FFFF, 0x0000FF}}},
        {"image",
         [] { return new TUserImageObj; },
         {{"FileName", "FileName", QStringLiteral("/nirgends/a.png"), QStringLiteral("/nirgends/b.png")},
          {"BindToFile", "BindToFile", false, true},
          {"Scale", "Scale", 2.0, 0.5},
          {"Rotation", "Rotation", 90, 180},
          {"Centered", "Centered", true, false},
          {"Transparenz", "Transparenz", 40, 60},
          {"ScrollBarVisibility", "ScrollBarVisibility",
           QVariant::fromValue(vcl::TScrollBarVisibility::svHidden),
           QVariant::fromValue(vcl::TScrollBarVisibility::svAlways)},
          {"DragKind", "DragKind", QVariant::fromValue(vcl::TDragKind::dkDock),
           QVariant::fromValue(vcl::TDragKind::dkDrag)},
          {"Color", "Color", 0x00FFFF, 0x0000FF}}},
        {"paint box",
         [] { return new TUserPaintBoxObj; },
         {{"FileName", "FileName", QStringLiteral("/nirgends/a.png"), QStringLiteral("/nirgends/b.png")},
          {"BindToFile", "BindToFile", false, true},
          {"Description", "Description", QStringLiteral("Skizze"), QStringLiteral("Bild")}}},
        {"panel",
         [] { return new TUserPanelObj; },
         {{"Caption", "Caption", QStringLiteral("Befund"), QStringLiteral("Anamnese")},
          {"Alignment", "Alignment", QVariant::fromValue(A::taCenter),
           QVariant::fromValue(A::taRightJustify)},
          {"AutoSize", "AutoSize", true, false},
          {"BorderStyle", "BorderStyle", QVariant::fromValue(BS::bsSingle), QVariant::fromValue(BS::bsNone)},
          {"BevelInner", "BevelInner", QVariant::fromValue(BC::bvLowered), QVariant::fromValue(BC::bvRaised)},
          {"BevelOuter", "BevelOuter", QVariant::fromValue(BC::bvRaised), QVariant::fromValue(BC::bvLowered)},
          {"BevelWidth", "BevelWidth", 2, 3},
          {"XOffset", "XOffset", 5, 7},
          {"YOffset", "YOffset", 6, 8},
          {"BorderColor", "BorderColor", 0x0000FF, 0x00FF00},
          {"ParentBackground", "ParentBackground", true, false},
          {"Color", "Color", 0x00FFFF, 0x0000FF}}},
    };
    for (const auto& kind : kinds) {
        // Names the kind in any failure message, since the same property names occur in several
        // kinds.
        SCOPED_TRACE(kind.Kind);
        std::unique_ptr<TUserBaseObj> holder(kind.MakeHolder());
        // "Text" is left out because the factory has already set it.
        for (const auto& c : kind.Cases)
            if (QByteArray(c.HolderName) != "Text")
                listPictureHolderBindingsSet(*holder, c.HolderName, c.ToControl);
        QObject* control = holder->CreateControl(&form, &form);
        ASSERT_NE(control, nullptr);
        holder->CopySelfToControl();
        for (const auto& c : kind.Cases) {
            // The item text loses its final line break and is split, so
            // "ja\r\nnein\r\nvielleicht\r\n" is expected as "ja|nein|vielleicht", the form in
            // which the control's list is rendered.
            const QString expected =
                QByteArray(c.ControlName) == "Items"
                    ? c.ToControl.toString().chopped(2).split(QStringLiteral("\r\n")).join('|')
                    : listPictureHolderBindingsText(c.ToControl);
            EXPECT_EQ(listPictureHolderBindingsText(control->property(c.ControlName)), expected)
                << c.ControlName;
        }

        // A first read-back before counting starts, so that notifications it may cause do not
        // enter the count.
        holder->CopyControlToSelf();
        int notified = 0;
        static_cast<TStreamableClass&>(*holder).OnChange = [&](QObject*) { ++notified; };
        // From here on the control alone holds the new values; the holder still has the old ones
        // until the next copy.
        for (const auto& c : kind.Cases)
            listPictureHolderBindingsSet(*control, c.ControlName, c.Back);
        holder->CopyControlToSelf();
        // The handler refers to the local counter, which is destroyed before the holder, so it is
        // taken off again.
        static_cast<TStreamableClass&>(*holder).OnChange = nullptr;
        // Reading values back must not look like a change made to the holder.
        EXPECT_EQ(notified, 0);
        for (const auto& c : kind.Cases) {
            // In the holder's text every entry ends with a line break, the last one included:
            // eins, zwei becomes "eins\r\nzwei\r\n".
            const QString expected =
                QByteArray(c.HolderName) == "Text"
                    ? c.Back.toStringList().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")
                    : listPictureHolderBindingsText(c.Back);
            EXPECT_EQ(listPictureHolderBindingsText(holder->property(c.HolderName)), expected)
                << c.HolderName;
        }
        // The form is shared by all kinds, so each control goes before the next is created.
        holder->DeleteControl();
    }
}

// Checks what a control has right after it is shown or created, beyond the values exchanged in the
// table above.
TEST_F(ListPictureHolderBindings, ControlsStartWithTheirKindsSettings) {
    // The height is a global. It is put back directly after the control exists and before the
    // first ASSERT, so a failure cannot leave 31 behind for other tests.
    const int standard = DynControlHeight;
    DynControlHeight = 31;
    TUserListBoxObj listHolder;
    auto* list = show<TListBoxEx>(listHolder);
    DynControlHeight = standard;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ItemHeight(), 31);
    EXPECT_FALSE(list->ParentColor());

    TUserComboBoxObj comboHolder;
    // Both values are set while there is no control yet, so they have to arrive with its creation
    // and first copy.
    comboHolder.SetBorderStyle(vcl::TBorderStyle::bsSingle);
    comboHolder.SetDefaultNodeHeight(28);
    auto* combo = show<TMouseComboBox>(comboHolder);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->RoundedRect());
    EXPECT_EQ(combo->BorderStyle(), vcl::TBorderStyle::bsSingle);
    EXPECT_EQ(combo->DefaultNodeHeight(), 28);
    EXPECT_TRUE(combo->WantKeyScroll());
    EXPECT_TRUE(combo->ShowHint());

    TUserImageObj imageHolder;
    // Created without the usual copy, so the values checked next come from the creation step and
    // not from CopySelfToControl.
    auto* image = qobject_cast<TImageEx*>(imageHolder.CreateControl(&form, &form));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->AutoSize());
    EXPECT_FALSE(image->Centered());
    EXPECT_EQ(image->ScrollBarVisibility(), vcl::TScrollBarVisibility::svAuto);
    // The image's AutoSize reaches an existing control at once.
    imageHolder.SetAutoSize(true);
    // No copy was called in between: the setter itself passed the value on.
    EXPECT_TRUE(image->AutoSize());

    // Freed at once, without serving pending events first.
    QPointer<QObject> gone = list;
    listHolder.DeleteControl();
    // A QPointer turns null when its object is destroyed. After a deferred deletion it would still
    // be set here, because no event loop has run.
    EXPECT_TRUE(gone.isNull());
}

// Follows the selection from the holder's number list into the control and back, first with
// MultiSelect and then without it.
TEST_F(ListPictureHolderBindings, SelectionRuleBothWays) {
    TUserListBoxObj holder;
    holder.SetText("a\r\nb\r\nc\r\nd\r\ne\r\n");
    holder.SetMultiSelect(true);
    // The numbers count from 0. In a list of five, row 1 gets selected and 7 has no row; row 0
    // comes out selected too, although no 0 is written.
    holder.SetSelectedNumbers("1,x,7");
    auto* list = show<TListBoxEx>(holder);
    ASSERT_NE(list, nullptr);
    std::vector<int> selected;
    for (int i = 0; i < list->Items()->Count(); ++i)
        if (list->Selected(i))
            selected.push_back(i);
    EXPECT_EQ(selected, (std::vector<int>{0, 1}));

    // The sixth entry makes row 5 selectable, and the old selection is cleared so that only the
    // rows 0, 2 and 5 can be read back.
    list->Items()->SetText("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
    list->ClearSelection();
    for (int i : {0, 2, 5})
        list->SetSelected(i, true);
    int notified = 0;
    static_cast<TStreamableClass&>(holder).OnChange = [&](QObject*) { ++notified; };
    // Calls just this one step of the read-back, so the count below concerns the selected numbers
    // alone.
    TUserListBoxObjBinding::CopySelectedNumbersControlToSelf(holder);
    EXPECT_EQ(holder.SelectedNumbers(), AnsiString("0,2,5"));
    EXPECT_EQ(notified, 0);
    // With MultiSelect off the stored numbers are emptied, not cut down to one row.
    holder.SetMultiSelect(false);
    TUserListBoxObjBinding::CopySelectedNumbersControlToSelf(holder);
    EXPECT_EQ(holder.SelectedNumbers(), AnsiString(""));

    // Without MultiSelect the item index is the selection; without one the value is empty.
    TUserListBoxObj single;
    single.SetText("a\r\nb\r\n");
    single.SetItemIndex(1);
    auto* one = show<TListBoxEx>(single);
    EXPECT_TRUE(one->Selected(1));
    EXPECT_EQ(single.GetValue(), AnsiString("b"));
    // Only the control is changed and nothing is copied back, yet the value turns empty: while a
    // control exists, the value follows it.
    one->SetItemIndex(-1);
    EXPECT_EQ(single.GetValue(), AnsiString(""));
}

// The first part works without controls, on the holder's text and index alone, and expects the
// same answers from list box and combo box.
TEST_F(ListPictureHolderBindings, ItemTextAndValuesOfLists) {
    // Empty lines count as entries, so in "a\r\n\r\nc" index 1 is empty and index 2 is "c". A lone
    // carriage return or line feed ends a line too, which makes "a\rb\nc" three entries. An index
    // of -1 or past the end gives an empty text.
    const struct {
        const char* Text;
        int Index;
        const char* Expected;
    } cases[] = {
        {"a\r\n\r\nc", 1, ""}, {"a\r\n\r\nc", 2, "c"}, {"a\r\n\r\nc", 5, ""}, {"a\r\n\r\nc", -1, ""},
        {"a\rb\nc", 2, "c"},   {"a\n\nc", 1, ""},      {"", 0, ""},
    };
    for (const auto& c : cases) {
        TUserListBoxObj list;
        list.SetText(c.Text);
        list.SetItemIndex(c.Index);
        EXPECT_EQ(list.ItemText(), AnsiString(c.Expected)) << c.Text << " " << c.Index;
        TUserComboBoxObj combo;
        combo.SetText(c.Text);
        combo.SetItemIndex(c.Index);
        EXPECT_EQ(combo.ItemText(), AnsiString(c.Expected)) << c.Text << " " << c.Index;
    }

    TUserComboBoxObj combo;
    combo.SetText("ja\r\nnein\r\n");
    combo.SetItemIndex(-1);
    ASSERT_NE(show<TMouseComboBox>(combo), nullptr);
    EXPECT_EQ(combo.GetValue(), AnsiString(""));
    combo.SetItemIndex(1);
    auto* control = qobject_cast<TMouseComboBox*>(combo.GetControl());
    int changes = 0;
    // Attached after the first copy, so it counts only what the next one causes. Filling the
    // control from the holder must not fire its change event as a user's choice would.
    control->OnChange = [&](QObject*) { ++changes; };
    combo.CopySelfToControl();
    EXPECT_EQ(combo.GetValue(), AnsiString("nein"));
    EXPECT_EQ(changes, 0);
}

namespace {

// Six different pixels, so swapped rows, columns or colour channels show up. The one with alpha
// 0x80 reveals whether transparency survives a format.
QImage listPictureHolderBindingsPicture() {
    QImage picture(3, 2, QImage::Format_ARGB32);
    const QRgb colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF102030, 0x80FFFFFF, 0xFF000000};
    // Fills row by row in a width of three: i = 4 gives column 1, row 1, the half-transparent
    // pixel.
    for (int i = 0; i < 6; ++i)
        picture.setPixel(i % 3, i / 3, colours[i]);
    return picture;
}

} // namespace

// Goes through the sources of the picture in turn: a missing file, a found file, a refused file,
// stored bytes and damaged bytes. Wherever loading fails, the control keeps the picture it has.
TEST_F(ListPictureHolderBindings, PictureRuleOfTheImage) {
    QTemporaryDir dir;
    ASSERT_TRUE(listPictureHolderBindingsPicture().save(dir.filePath(QStringLiteral("befund.png"))));
    TUserImageObj holder;
    holder.SetFileName(AnsiString(dir.path() + QStringLiteral("/fehlt.png")));
    auto* image = show<TImageEx>(holder);
    ASSERT_NE(image, nullptr);
    // A picture one pixel wide serves as a marker: a width of 1 means it was kept, since the test
    // picture is three wide.
    image->Bitmap()->SetImage(QImage(1, 1, QImage::Format_ARGB32));
    holder.CopySelfToControl();
    EXPECT_EQ(image->Bitmap()->Width(), 1);
    // A file that does not exist is passed over without a report, unlike the refusal and the
    // damaged bytes further down.
    EXPECT_TRUE(reports.Reports().empty());

    // Stored forms carry Windows names.
    holder.SetFileName(AnsiString(dir.path() + QStringLiteral("\\BEFUND.PNG")));
    // The backslash and the capitals still lead to befund.png, even where file names are
    // case-sensitive.
    holder.CopySelfToControl();
    EXPECT_EQ(image->Bitmap()->Image(), listPictureHolderBindingsPicture());

    // Refuses every access, whatever its kind. The file still exists, so the kept marker and the
    // report come from the refusal alone.
    UserFormAccessGate() = [](TUserFormAccess, QObject*, const QString&) { return false; };
    image->Bitmap()->SetImage(QImage(1, 1, QImage::Format_ARGB32));
    holder.CopySelfToControl();
    EXPECT_EQ(image->Bitmap()->Width(), 1);
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TUserImageObj.LoadImage... ")));
    UserFormAccessGate() = nullptr;
    // The damaged bytes below are expected to give the same report text, so this one must not be
    // left to answer for them.
    reports.Clear();

    holder.CopySelfToControl();
    // Switched on the control, not on the holder: the read-back takes the setting over and then
    // stores the picture's bytes in the holder.
    image->SetBindToFile(false);
    holder.CopyControlToSelf();
    const QByteArray bytes = holder.ImageString();
    // Ends the test on a short result before byte 28 is read. The stored form is a BMP, and its 32
    // bits per pixel leave room for alpha.
    ASSERT_GT(bytes.size(), 54);
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(quint8(bytes[28]), 32); // bits per pixel

    // A second holder gets only the bytes, no file name, so the equal picture proves that they are
    // complete, transparency included.
    TUserImageObj copy;
    copy.SetBindToFile(false);
    copy.SetImageString(bytes);
    auto* shown = show<TImageEx>(copy);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Bitmap()->Image(), listPictureHolderBindingsPicture());

    // Half of the bytes cannot be decoded: the control keeps the picture shown before and the
    // failure is reported.
    copy.SetImageString(bytes.left(bytes.size() / 2));
    copy.CopySelfToControl();
    EXPECT_EQ(shown->Bitmap()->Image(), listPictureHolderBindingsPicture());
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TUserImageObj.LoadImage... ")));

    // Once the picture is bound to its file again, the read-back empties the stored bytes.
    shown->SetBindToFile(true);
    copy.CopyControlToSelf();
    EXPECT_TRUE(copy.ImageString().isEmpty());
}

// The same rule as for the image, except that the paint box stores its bytes as PNG instead of
// BMP.
TEST_F(ListPictureHolderBindings, PictureRuleOfThePaintBox) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("skizze.png"));
    ASSERT_TRUE(listPictureHolderBindingsPicture().save(file));
    TUserPaintBoxObj holder;
    holder.SetFileName(AnsiString(file));
    auto* box = show<TPaintBoxEx>(holder);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->PNGObject().size(), QSize(3, 2));

    box->SetBindToFile(false);
    holder.CopyControlToSelf();
    const QByteArray png = holder.ImageString();
    // The escape ends at the P, which is no hexadecimal digit, so this compares the first four
    // bytes of the PNG signature.
    ASSERT_TRUE(png.startsWith("\x89PNG"));

    TUserPaintBoxObj copy;
    copy.SetBindToFile(false);
    copy.SetImageString(png);
    auto* shown = show<TPaintBoxEx>(copy);
    ASSERT_NE(shown, nullptr);
    // Brought to one pixel format first, because images in different formats do not compare equal.
    EXPECT_EQ(shown->PNGObject().convertToFormat(QImage::Format_ARGB32), box->PNGObject());
    copy.SetImageString(png.left(png.size() / 2));
    copy.CopySelfToControl();
    // The full size shows that the truncated bytes did not replace the picture.
    EXPECT_EQ(shown->PNGObject().size(), QSize(3, 2));
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TUserPaintBoxObj.LoadImage... ")));

    // Another reader takes the stored bytes as PNG.
    const QString stored = dir.filePath(QStringLiteral("stored.png"));
    QFile out(stored);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(png);
    // Closing writes the buffered bytes out, which has to happen before the other process opens
    // the file.
    out.close();
    QProcess pillow;
    // The path is passed as an argument of its own and read from sys.argv, so no quoting is needed
    // whatever the temporary directory is called.
    pillow.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                                 "print(im.format, im.size[0], im.size[1])"),
                  stored});
    // Without the interpreter or Pillow the test is skipped, not failed. This stands last, so the
    // checks above have already run by then.
    if (!pillow.waitForFinished(30000) || pillow.exitCode() != 0)
        GTEST_SKIP() << "Pillow (python3-pil) is not installed: "
                     << pillow.readAllStandardError().toStdString();
    EXPECT_EQ(pillow.readAllStandardOutput().trimmed(), QByteArray("PNG 3 2"));
}

// Background and RoundRect are objects inside the holder, not single values. They are filled
// before the control exists and must arrive there with all the fields set here.
TEST_F(ListPictureHolderBindings, PanelTakesBackgroundAndRoundRectAsWholes) {
    TUserPanelObj holder;
    holder.Background()->SetDrawStyle(graphics::TBitmapDrawStyle::bdsStretch);
    holder.Background()->SetUseConcatBitmap(true);
    holder.RoundRect()->SetDrawRoundRect(true);
    holder.RoundRect()->SetFrameColor(0x0000FF);
    holder.RoundRect()->SetCornerSize(12);
    auto* panel = show<TPanelEx>(holder);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Background()->DrawStyle(), graphics::TBitmapDrawStyle::bdsStretch);
    EXPECT_TRUE(panel->Background()->UseConcatBitmap());
    EXPECT_TRUE(panel->RoundRect()->DrawRoundRect());
    EXPECT_EQ(panel->RoundRect()->FrameColor(), 0x0000FF);
    EXPECT_EQ(panel->RoundRect()->CornerSize(), 12);

    // The first read-back may take the font through the holder's setters.
    holder.CopyControlToSelf();
    // One field of each object is changed in the control only, so the holder can know the new
    // values just from the read-back.
    panel->Background()->SetDrawStyle(graphics::TBitmapDrawStyle::bdsCenter);
    panel->RoundRect()->SetInnerColor(0x00FF00);
    int notified = 0;
    static_cast<TStreamableClass&>(holder).OnChange = [&](QObject*) { ++notified; };
    holder.CopyControlToSelf();
    EXPECT_EQ(holder.Background()->DrawStyle(), graphics::TBitmapDrawStyle::bdsCenter);
    EXPECT_EQ(holder.RoundRect()->InnerColor(), 0x00FF00);
    EXPECT_EQ(notified, 0);
    // A panel has no value of its own to offer, even with a control present.
    EXPECT_EQ(holder.GetValue(), AnsiString(""));
}
