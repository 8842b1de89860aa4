// Scripts reaching the controls of a running user-form window: the member path, the kinds without
// members, the shared words, the published-property route with enumerations and sets by name, the
// control-font words and the drawing words of a picture's canvas.
#include "UserFormScriptFixture.h"

#include "interpreter/Keywords.h"
#include "window/ControlParser.h"

#include "WordLists.h"
#include "core/Font.h"
#include "drawing/Bitmap.h"
#include "drawing/Picture.h"
#include "forms/ControlCore.h"
#include "widgets/Image.h"

#include "controls/ScrollBoxEx.h"

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

using ControlParserTest = TUserFormScriptTest;

QString noError() {
    return QStringLiteral("<no error>");
}

} // namespace

TEST_F(ControlParserTest, ReadsMembersThroughTheSharedRouteAndThePublishedProperties) {
    ASSERT_EQ(Run(QStringLiteral("Edit1.HINT = 'Hilfe'")).Message(), noError());
    const struct {
        const char* Source;
        const char* Variable;
        QString Expected;
    } cases[] = {
        // Names and words in any letters.
        {"n = panel1.left", "N", QStringLiteral("0")},
        {"n = EDIT1.LEFT + Edit1.Width", "N", QStringLiteral("220")},
        {"s = Panel1.ALIGN", "S", QStringLiteral("alTop")},
        {"s = Panel1.ANCHORS", "S", QStringLiteral("[akLeft,akTop]")},
        {"s = Panel1.PARENT", "S", QStringLiteral("Nil")},
        {"s = Edit3.PARENT", "S", QStringLiteral("Panel1")},
        {"b = Panel1.VISIBLE", "B", QStringLiteral("1")},
        {"b = Panel1.FINDCOMPONENT('')", "B", QStringLiteral("0")},
        {"n = Panel1.COMPONENTCOUNT", "N", QStringLiteral("0")},
        {"n = Panel1.FONT.SIZE - Panel1.FONTSIZE", "N", QStringLiteral("0")},
    };
    for (const auto& c : cases) {
        const EInterRun error = Run(QString::fromLatin1(c.Source));
        EXPECT_EQ(error.Message(), noError()) << c.Source;
        EXPECT_EQ(GlobalText(c.Variable), c.Expected) << c.Source;
    }
}

TEST_F(ControlParserTest, WritesMembersAndRunsTheSharedProcedures) {
    QObject* panel = Control("Panel1");
    QObject* edit = Control("Edit1");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(edit, nullptr);
    ControlCore* panelCore = AsControl(panel);
    const char* statements =
        "Edit1.HINT = 'xł€'\r\n"
        "Edit1.SETBOUNDS(1, 2, 3, 4)\r\n"
        "Panel1.COLOR = 254.6\r\n"
        "Panel1.ANCHORS = '[akLeft,akBottom]'\r\n"
        "Panel1.ALIGN = 'alBottom'\r\n"
        "Panel1.FONT.SIZE = 14\r\n"
        "Panel1.FONTBOLD = true\r\n"
        "Panel1.VISIBLE = false\r\n"
        "Label1.SETFOCUS\r\n"
        "Panel1.SETFOCUS\r\n"
        "Edit3.SETFOCUS";
    ASSERT_EQ(Run(QString::fromUtf8(statements)).Message(), noError());
    EXPECT_EQ(AsControl(edit)->Hint(), QStringLiteral("xł€")) << "Unicode text stays whole";
    EXPECT_EQ(AsControl(edit)->BoundsRect(), QRect(1, 2, 3, 4));
    EXPECT_EQ(panelCore->Color(), TColor(255));
    EXPECT_EQ(panelCore->Anchors(), vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akBottom);
    EXPECT_EQ(panelCore->Align(), vcl::TAlign::alBottom);
    EXPECT_EQ(panelCore->Font()->Size(), 14);
    EXPECT_TRUE(panelCore->Font()->Style().testFlag(vcl::TFontStyle::fsBold));
    EXPECT_FALSE(panelCore->Visible());
    // Neither the label nor the edit of the hidden panel took the focus.
    EXPECT_FALSE(AsControl(Control("Edit3"))->Focused());

    // The control-font word reaches the same font as the published path.
    ASSERT_EQ(Run(QStringLiteral("Panel1.FONTSIZE = 9\r\nn = Panel1.FONT.SIZE")).Message(), noError());
    EXPECT_EQ(ScriptGlobal("N").Zahl, 9);
}

TEST_F(ControlParserTest, Failures) {
    const auto application = [](int Number, const QString& Argument) {
        return Gwa(ApplicationLanguages(), Number, {Argument});
    };
    const struct {
        const char* Source;
        int Number;
        QString Message;
    } cases[] = {
        // A Unicode-string property is written, never read: a read raises the unknown-member error,
        // as an unknown word does on either side.
        {"s = Edit1.HINT", 35, {}},
        {"s = Edit1.FARBE", 35, {}},
        {"Edit1.FARBE = 1", 35, {}},
        {"n = Image1.IMAGE.PICTURE.BITMAP.CANVAS.HANDLE", 35, {}},
        // A paint box has no members in a statement; in an expression it is no name the form knows.
        {"PaintBox1.LEFT = 3", 37, {}},
        {"ImageList1.LEFT = 3", 37, {}},
        {"Panel1.PARENT = 'Panel1'", 0, application(1900, QStringLiteral("Panel1"))},
        {"Panel1.PARENT = 'Edit3'", 0, application(1900, QStringLiteral("Edit3"))},
        {"Panel1.PARENT = 'Nirgends'", 0, application(1900, QStringLiteral("Nirgends"))},
        {"Image1.IMAGE.PICTURE.BITMAP.CANVAS.DRAW(0, 0, Panel1)", 0, QStringLiteral("Bitmap erwartet!")},
        {"Edit1.SETBOUNDS(1, 2, 3", 83, {}},
        // A word that draws nothing skips its arguments up to the end of the source, not beyond.
        {"Image1.IMAGE.PICTURE.BITMAP.CANVAS.ARC(", 80, {}},
        {"Image1.IMAGE.PICTURE.BITMAP.CANVAS.ARC(1, ')'\r\n\r\n", 80, {}},
    };
    for (const auto& c : cases) {
        const EInterRun error = Run(QString::fromLatin1(c.Source));
        EXPECT_EQ(error.Number(), c.Number) << c.Source << ": " << error.Message().toStdString();
        if (!c.Message.isEmpty()) {
            EXPECT_EQ(error.Message(), c.Message) << c.Source;
        }
    }
    // The paint box in an expression: not found, so the interpreter does not know the word.
    EXPECT_NE(Run(QStringLiteral("n = PaintBox1.LEFT")).Number(), 37);
    // The panel stayed where it was.
    EXPECT_EQ(AsControl(Control("Panel1"))->Parent(), AsControl(window.data()));

    // A word the command list does not enable is unknown although the route has it.
    const QString hint = KeywordValue(TKeyword::kw_hint);
    SetKeywordValue(TKeyword::kw_hint, QString());
    EXPECT_EQ(Run(QStringLiteral("Edit1.HINT = 'x'")).Number(), 35);
    SetKeywordValue(TKeyword::kw_hint, hint);
}

TEST_F(ControlParserTest, DrawsOnThePictureOfAControl) {
    const char* statements =
        "Image1.IMAGE.PICTURE.BITMAP.WIDTH = 20\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.HEIGHT = 20\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.CLEAR(255)\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.CANVAS.PEN.COLOR = 0\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.CANVAS.LINETO(10, 10)\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.CANVAS.SETPIXEL(19, 0, 65280)\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.CANVAS.ARC(1, 2, 3, 4, 5, 6, 7, 8)\r\n"
        "Image1.IMAGE.PICTURE.BITMAP.CANVAS.COPYRECT(1, (2,\r\n 3), ')')\r\n"
        "n = Image1.IMAGE.PICTURE.BITMAP.CANVAS.GETPIXEL(19, 0)";
    ASSERT_EQ(Run(QString::fromLatin1(statements)).Message(), noError());
    auto* scrollBox = qobject_cast<TScrollBoxEx*>(Control("Image1"));
    ASSERT_NE(scrollBox, nullptr);
    TBitmap* bitmap = scrollBox->Image()->Picture()->Bitmap();
    EXPECT_EQ(bitmap->Width(), 20);
    TCanvas* canvas = bitmap->Canvas();
    EXPECT_EQ(canvas->Pixels(5, 5), TColor(0)) << "the line";
    EXPECT_EQ(canvas->Pixels(15, 5), TColor(255)) << "the cleared ground";
    EXPECT_EQ(ScriptGlobal("N").Zahl, 65280);
}

TEST_F(ControlParserTest, FindsImageListsAndPopupMenusOfTheirKindOnly) {
    EXPECT_NE(userforms::TControlParser::FindImageList(QStringLiteral("imagelist1"), eins), nullptr);
    EXPECT_EQ(userforms::TControlParser::FindImageList(QStringLiteral("Edit1"), eins), nullptr);
    EXPECT_EQ(userforms::TControlParser::FindImageList(QStringLiteral("ImageList1"), nullptr), nullptr);
    EXPECT_EQ(userforms::TControlParser::FindPopupMenu(QStringLiteral("ImageList1"), eins), nullptr);
}

} // namespace korvanta::test
