// Template objects: stored blocks of a label and a repeater, the defaults of the kinds, the item's
// kind table, the setter rules, the pictures and the label functions.
#include "print/ReportObjItems.h"

#include "ReportBytes.h"
#include "ReportRecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using korvanta::AnsiString;
using korvanta::test::TReportBytes;
namespace g = korvanta::graphics;
using g::TReportObjType;

// The blocks of the parts every kind shares, with their creation values.
void ReportObjBaseFields(TReportBytes& b, const QByteArray& Name = {}) {
    // Name is the one value a caller can vary; the default gives the empty name of an object that
    // was never named, as in the repeater test.
    b.Int(0).Int(0).Ansi(Name).Int(0).Int(0).Int(0).Int(0).Int(1).Int(0).Ansi({}); // Integer1 .. RepeaterID
}
// The line is a block of its own inside the border's block, so it is ended before RoundCorner and
// Offset, which belong to the border again.
void ReportObjBorder(TReportBytes& b, bool Active = false) {
    const int at = b.Begin();
    b.Int(0).Int(Active);
    const int lineAt = b.Begin();
    b.Int(0).Int(0).Int(0).Int(1); // Integer1, Color, Style, Width
    b.End(lineAt);
    b.Int(0).Int(0); // RoundCorner, Offset
    b.End(at);
}
// The text format is nested in the font's block in the same way; the two values after its end are
// the font's own.
void ReportObjFont(TReportBytes& b) {
    const int at = b.Begin();
    b.Int(0).Int(0).Int(0xFFFFFF).Int(36).Int(50).Int(0).Int(0).Int(0).Int(0).Ansi("Times New Roman");
    const int formatAt = b.Begin();
    b.Int(0).Int(0).Int(0).Int(1).Int(0).Int(0).Int(0).Int(0).Int(0x10); // left, top, word break only
    b.End(formatAt);
    b.Int(1).Int(0); // Transparent, TextCharacterExtra
    b.End(at);
}

// The expected bytes are put together by hand because a save-and-load round trip would still pass
// if writing and reading changed in the same way. A changed default, order or block nesting fails
// here.
TEST(ReportObjTest, LabelWithDefaultsStoresAsWrittenByHand) {
    g::TLabelObj label;
    label.SetName("Label1");
    TReportBytes b;
    const int at = b.Begin();
    ReportObjBaseFields(b, "Label1");
    b.Ansi({}).Ansi({}).Ansi({}).Int(1).Int(1); // captions, offsets
    ReportObjFont(b);
    ReportObjBorder(b);
    b.Int(0).Int(0).Int(0).Int(0); // Func, Ausblenden, UserColor, FillColor
    b.End(at);
    EXPECT_EQ(label.SaveToString().bytes(), b.Bytes);
}

TEST(ReportObjTest, RepeaterStoresAsWrittenByHand) {
    g::TRepeaterObj repeater;
    // Each new repeater gets a different 32-character ID, so a fixed one has to be set before the
    // stored bytes can be compared.
    EXPECT_EQ(repeater.ID().size(), 32);
    EXPECT_NE(repeater.ID(), g::TRepeaterObj().ID());
    repeater.SetID("0123456789ABCDEF0123456789ABCDEF");
    // A value other than 0 shows which of the three closing numbers is TestBlocks.
    repeater.SetTestBlocks(2);
    TReportBytes b;
    const int at = b.Begin();
    ReportObjBaseFields(b);
    b.Ansi("0123456789ABCDEF0123456789ABCDEF");
    ReportObjBorder(b);
    b.Int(0).Int(0).Int(2); // Ausblenden, UserColor, TestBlocks
    b.End(at);
    EXPECT_EQ(repeater.SaveToString().bytes(), b.Bytes);
}

TEST(ReportObjTest, KindsAreMadeWithTheirDefaults) {
    g::TReportObjItems items;
    // A null Class means that the item must end up without an object, which holds for the None
    // kind and for the number 12.
    const struct {
        TReportObjType Kind;
        const char* Class;
    } kinds[] = {
        {TReportObjType::ReportObjTypeNone, nullptr},
        {TReportObjType::ReportObjTypeVariable, "korvanta::graphics::TReportVariableObj"},
        {TReportObjType::ReportObjTypeControl, "korvanta::graphics::TReportControlObj"},
        {TReportObjType::ReportObjTypeLabel, "korvanta::graphics::TLabelObj"},
        {TReportObjType::ReportObjTypePicture, "korvanta::graphics::TPictureObj"},
        {TReportObjType::ReportObjTypeRectangle, "korvanta::graphics::TRectangleObj"},
        {TReportObjType::ReportObjTypeCircle, "korvanta::graphics::TCircleObj"},
        {TReportObjType::ReportObjTypeLine, "korvanta::graphics::TLineObj"},
        {TReportObjType::ReportObjTypeSpaceChar, "korvanta::graphics::TSpaceChar"},
        {TReportObjType::ReportObjTypeSpaceLine, "korvanta::graphics::TSpaceLine"},
        {TReportObjType::ReportObjTypeNextPage, "korvanta::graphics::TNextPage"},
        {TReportObjType::ReportObjTypeRepeater, "korvanta::graphics::TRepeaterObj"},
        {TReportObjType(12), nullptr},
    };
    for (const auto& k : kinds) {
        g::TReportObjItem* item = items.Add();
        // Starting from a label makes every row replace an object that is already there. For None
        // and 12 this shows that the old label goes away instead of staying behind.
        item->SetReportObjType(TReportObjType::ReportObjTypeLabel);
        item->SetReportObjType(k.Kind);
        g::TCustomReportObj* obj = item->CustomReportObj();
        ASSERT_EQ(obj == nullptr, k.Class == nullptr) << int(k.Kind);
        // The class is asked at run time whether it has Ausblenden. The same answer decides the
        // colour expected below: kinds with the property keep 0x123456, the others and an empty
        // item give 0.
        const bool hideable = obj && obj->property("Ausblenden").isValid();
        EXPECT_TRUE(item->IsVisible());
        item->SetUserColor(0x123456);
        EXPECT_EQ(item->GetUserColor(), hideable ? 0x123456 : 0) << int(k.Kind);
        if (!obj)
            continue;
        EXPECT_STREQ(obj->metaObject()->className(), k.Class);
        // The item is the Qt parent, so the object is deleted with it.
        EXPECT_EQ(obj->parent(), item);
        EXPECT_TRUE(obj->PageFix());
        // The loop only holds a base class pointer, so the property is set by name. Hiding the
        // object must also make its item invisible.
        if (hideable) {
            obj->setProperty("Ausblenden", true);
            EXPECT_FALSE(item->IsVisible());
        }
        // Every object is left selected so that ClearSelection has something to clear. The list
        // then also contains items without an object, which it has to pass over.
        obj->Selected = true;
    }
    items.ClearSelection();
    for (int i = 0; i < items.Count(); ++i) {
        if (auto* obj = items.Items(i)->CustomReportObj()) {
            EXPECT_FALSE(obj->Selected);
        }
    }
}

TEST(ReportObjTest, HeadAndFeedRowsAreHiddenSeventyHighWithAnActiveBlackFrame) {
    g::THeadRow head;
    g::TFeedRow feed;
    // The casts give both addresses the same type; without them the braced list has no common
    // element type to loop over.
    for (g::TCustomHeadFeedObj* row :
         {static_cast<g::TCustomHeadFeedObj*>(&head), static_cast<g::TCustomHeadFeedObj*>(&feed)}) {
        EXPECT_FALSE(row->Show());
        EXPECT_EQ(row->Height(), 70);
        EXPECT_TRUE(row->AllSides());
        EXPECT_TRUE(row->Border()->Active());
        EXPECT_EQ(row->Border()->Line()->Color(), 0);
    }
}

TEST(ReportObjTest, NegativeSizeKeepsTheOldAndStillSignals) {
    g::TRectangleObj rect;
    rect.SetWidth(200);
    rect.SetHeight(100);
    // Counting starts after the first two setters, so the valid sizes are not part of the numbers
    // below.
    int changes = 0;
    rect.OnChange = [&](QObject*) { ++changes; };
    // A negative size is dropped, but OnChange still fires once per call: two calls, two changes,
    // and the rectangle stays 200 by 100.
    rect.SetWidth(-5);
    rect.SetHeight(-1);
    EXPECT_EQ(rect.Rect(), (korvanta::TRect{0, 0, 200, 100}));
    EXPECT_EQ(changes, 2);
    rect.Border()->SetRoundCorner(-3);
    EXPECT_EQ(rect.Border()->RoundCorner(), 0);
    EXPECT_EQ(changes, 3); // the border's changes are the object's
    // The line's changes reach the object's OnChange as well, which makes the fourth.
    rect.Line()->SetWidth(4);
    EXPECT_EQ(changes, 4);
}

TEST(ReportObjTest, LabelFunctionWritesBeforeCaption) {
    g::TLabelObj label;
    label.SetFunc(g::TLabelFunc::lfDate);
    EXPECT_EQ(label.BeforeCaption(), AnsiString(" Datum"));
    label.SetFunc(g::TLabelFunc::lfDateTime);
    EXPECT_EQ(label.BeforeCaption(), AnsiString(" Datum und Zeit"));
    // Going back to lfNone has to empty the text left by the previous function; its display name
    // is still "keine", not empty.
    label.SetFunc(g::TLabelFunc::lfNone);
    EXPECT_EQ(label.BeforeCaption(), AnsiString());
    EXPECT_EQ(g::LabelFuncName(g::TLabelFunc::lfNone), AnsiString("keine"));
}

TEST(ReportObjTest, VariableSwitchedToPictureHoldsNoPictureUntilPrinted) {
    g::TReportVariableObj variable;
    // The picture is handed over before the kind changes, so the null below shows that the switch
    // itself drops it.
    variable.SetPicture(std::make_unique<g::TReportPicture>());
    variable.SetVarType(g::TReportVarType::rvtPicture);
    EXPECT_EQ(variable.Picture(), nullptr);
    EXPECT_EQ(variable.VirtualGrid(), nullptr);
    g::TVirtualGrid* grid = variable.CreateVirtualGrid();
    EXPECT_EQ(grid, variable.VirtualGrid());
}

TEST(ReportObjTest, VariableReadsItsGridWhateverItsKind) {
    // A grid variable with its grid, and a text variable that kept one, read into new objects.
    for (g::TReportVarType kind : {g::TReportVarType::rvtGrid, g::TReportVarType::rvtString}) {
        g::TReportVariableObj written;
        // The grid is made before the kind is set, so the text variable keeps a grid that its kind
        // does not call for.
        written.CreateVirtualGrid()->SetCellValue(1, 1, QStringLiteral("x"));
        written.SetVarType(kind);
        written.SetUserColor(7);
        korvanta::test::TReportRecorder reports;
        g::TReportVariableObj read;
        ASSERT_TRUE(read.LoadFromString(written.SaveToString()));
        ASSERT_NE(read.VirtualGrid(), nullptr);
        EXPECT_EQ(read.VirtualGrid()->GetCellValue(1, 1), QStringLiteral("x"));
        EXPECT_EQ(read.UserColor(), 7);
        // Saving the read object again must give the same bytes, which also catches values that no
        // line here compares singly.
        EXPECT_EQ(read.SaveToString(), written.SaveToString());
        // Only the grid kind is held to reading without any report; for the text kind the reports
        // are left open.
        if (kind == g::TReportVarType::rvtGrid) {
            EXPECT_TRUE(reports.Reports().empty());
        }
    }
    // A grid variable written without a grid reads without one.
    g::TReportVariableObj written;
    written.SetVarType(g::TReportVarType::rvtGrid);
    written.SetUserColor(7);
    g::TReportVariableObj read;
    ASSERT_TRUE(read.LoadFromString(written.SaveToString()));
    EXPECT_EQ(read.VirtualGrid(), nullptr);
    EXPECT_EQ(read.UserColor(), 7);
}

// A 2 x 1 24-bit bitmap file: file header, info header, one padded row.
QByteArray ReportObjBmp() {
    TReportBytes b;
    b.Bytes = "BM";
    // 62 is 14 bytes of file header, 40 of info header and 8 of pixels; the pixels start at 14 +
    // 40 = 54.
    b.Int(62).Int(0).Int(54);                           // file size, reserved, pixel offset
    // Planes and bit count are two 16-bit fields written as one number: the low half is 1 plane,
    // the high half 24 bits.
    b.Int(40).Int(2).Int(1).Int(1 | (24 << 16)).Int(0); // info size, w, h, planes and bits, BI_RGB
    b.Int(8).Int(0).Int(0).Int(0).Int(0);
    // Two pixels of 3 bytes make 6, padded to 8 because bitmap rows end on a multiple of four. The
    // length is given explicitly since the zero bytes would otherwise end the string at once.
    b.Bytes += QByteArray("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
    return b.Bytes;
}

// Every test gets its own temporary folder with a valid logo.bmp and a fresh picture, so one test
// may delete or overwrite the file without touching another.
class ReportObjPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fileName = dir.filePath(QStringLiteral("logo.bmp"));
        // The local file object closes when SetUp returns, so the bytes are written out before a
        // test reads them.
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ReportObjBmp());
    }
    QTemporaryDir dir;
    QString fileName;
    g::TPictureObj picture;
};

TEST_F(ReportObjPicture, BoundToAMissingFileLoadsNothing) {
    picture.SetFileName(AnsiString::fromQString(dir.filePath(QStringLiteral("missing.bmp"))));
    picture.SetBindToFile(true);
    EXPECT_FALSE(picture.LoadPicture());
    EXPECT_FALSE(picture.HasLoaded);
    EXPECT_FALSE(picture.LoadPictureFromFile());
}

TEST_F(ReportObjPicture, BindToFileEmbedsAndReloads) {
    picture.SetFileName(AnsiString::fromQString(fileName));
    picture.SetBindToFile(true);
    EXPECT_TRUE(picture.HasLoaded);
    EXPECT_EQ(picture.Picture().Width, 2);
    EXPECT_TRUE(picture.BitmapString().isEmpty());

    // While bound, the bytes stay in the file and BitmapString is empty; releasing the binding
    // takes the file's bytes into the object unchanged.
    picture.SetBindToFile(false);
    EXPECT_EQ(picture.BitmapString().bytes(), ReportObjBmp());

    // With the file gone, the second picture can only get its image from the embedded bytes in the
    // stream.
    QFile::remove(fileName);
    g::TPictureObj embedded;
    ASSERT_TRUE(embedded.LoadFromString(picture.SaveToString()));
    EXPECT_FALSE(embedded.HasLoaded); // loading the stream does not run the picture operations
    EXPECT_TRUE(embedded.LoadPicture());
    EXPECT_EQ(embedded.Picture().Height, 1);

    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ReportObjBmp());
    // Closed by hand because the picture reads the file below while this object is still in scope.
    file.close();
    // Reset so that the last check proves a new load and not the flag left from the first one.
    picture.HasLoaded = false;
    picture.SetBindToFile(true);
    EXPECT_TRUE(picture.BitmapString().isEmpty());
    EXPECT_TRUE(picture.HasLoaded);
}

TEST_F(ReportObjPicture, DamagedBitmapIsReportedAndTheOldPictureKept) {
    ASSERT_TRUE(picture.LoadPictureFromFileEx(AnsiString::fromQString(fileName)));
    const AnsiString embedded = picture.BitmapString();
    // Created after the good load, so the count at the end covers only the damaged files.
    korvanta::test::TReportRecorder reports;

    QByteArray huge = ReportObjBmp();
    // Width and height are the 8 bytes from offset 18: 14 of file header plus the 4-byte info
    // size. At 3 bytes a pixel this claims about 30 GB that the file does not hold.
    huge.replace(18, 8, korvanta::test::Int32LE(100000) + korvanta::test::Int32LE(100000));
    // The widest and a top-down tallest size: their product times four passes 64 bits.
    QByteArray beyond64Bits = ReportObjBmp();
    // 0x80000000 read as a signed height is -2147483648, whose positive counterpart does not fit
    // in 32 bits either.
    beyond64Bits.replace(18, 8, korvanta::test::Int32LE(0x7FFFFFFF) + korvanta::test::Int32LE(0x80000000u));
    // The first case has the wrong signature; the second is cut at 20 bytes, two bytes into the
    // width.
    const QByteArray cases[] = {QByteArray("GIF89a"), ReportObjBmp().left(20), huge, beyond64Bits};
    for (const QByteArray& bytes : cases) {
        QFile file(fileName);
        // Opening with WriteOnly empties the file first, so nothing of the previous case remains
        // behind a shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_FALSE(picture.LoadPictureFromFile());
        EXPECT_EQ(picture.Picture().Width, 2);
        EXPECT_EQ(picture.BitmapString(), embedded);
    }
    // One report per damaged file, four in all: a failed load neither stays silent nor reports
    // twice.
    EXPECT_EQ(reports.Reports().size(), std::size(cases));
    EXPECT_TRUE(
        reports.Contains(korvanta::ptException, QStringLiteral("TPictureObj.LoadPictureFromFile... ")));
}

} // namespace
