// Drawing statements and methods: the GDI calls each makes, in order (create, select, draw,
// select back, delete), on a DC number or a control's DC; the string-list methods.

#include "interpreter/InterPrDrawing.h"
#include "ScriptTestSupport.h"
#include "core/StringList.h"
#include "interpreter/InterPrStrings.h"
#include "runtime/ObjectRegistry.h"

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Checks the drawing statements and methods by the list of calls that reach the fake host,
// compared as texts in their exact order. Whole scripts go through Ran, while single methods get
// an instance from At that stands on their argument list. The fake numbers its handles upwards, so
// a test that expects fixed numbers first sets NextHandle back and clears the recorded calls. The
// string-list methods are read the same way but change a list instead of drawing.
class ScriptDrawing : public TScriptTest {
protected:
    // An instance reading Arguments from its start, as the user-form runtime hands a method over.
    static std::unique_ptr<TInterPr> At(const QString& Arguments) {
        auto I = InterPrCreate(Arguments, nullptr);
        I->Z = 0;
        I->S = 1;
        return I;
    }
};

// The fake host numbers new objects from 7001 on and answers every SelectObject with a new number,
// so "previous" selections are told apart.
TEST_F(ScriptDrawing, StatementsMakeTheGdiCallsInOrder) {
    // A pen is created as 7001 and selecting it answers 7002, the previous pen, so 7002 is
    // selected back before 7001 is deleted. With a brush as well, the brush (7003, previous 7004)
    // is undone first and the pen last. Without a colour no pen is made and the shape is drawn
    // with what the DC holds. A missing pen width counts as 1 and a missing style as 0.
    const struct {
        // Halves round to the even number: lineto with 2.5 and 3.5 goes to 2 and 4. The DC number
        // 0 draws nothing at all, yet raises no error.
        const char* Source;
        // The last number of DrawText is a sum on the base 32: the alignments 2, 2 add 5 (37), 3,
        // 3 add 10 (42), and a following true adds 16 (53). An alignment of 64 is added as it is
        // (96).
        QStringList Calls;
    } rows[] = {
        {"line(5, 10, 10, 100, 10, 255, 3)",
         {"CreatePen(0,3,255)", "SelectObject(5,7001)", "MoveTo(5,10,10)", "LineTo(5,100,10)",
          "SelectObject(5,7002)", "DeleteObject(7001)"}},
        {"line(5, 0, 0, 1, 1, 0)",
         {"CreatePen(0,1,0)", "SelectObject(5,7001)", "MoveTo(5,0,0)", "LineTo(5,1,1)",
          "SelectObject(5,7002)", "DeleteObject(7001)"}},
        {"line(5, 0, 0, 1, 1, 0, 2, 1)",
         {"CreatePen(1,2,0)", "SelectObject(5,7001)", "MoveTo(5,0,0)", "LineTo(5,1,1)",
          "SelectObject(5,7002)", "DeleteObject(7001)"}},
        {"rectangle(5, 0, 0, 50, 20)", {"Rectangle(5,0,0,50,20)"}},
        {"rectangle(5, 0, 0, 50, 20, 255)",
         {"CreatePen(0,1,255)", "SelectObject(5,7001)", "Rectangle(5,0,0,50,20)", "SelectObject(5,7002)",
          "DeleteObject(7001)"}},
        {"ellipse(5, 0, 0, 50, 20, 255, 65535, 2)",
         {"CreatePen(0,1,255)", "SelectObject(5,7001)", "CreateBrush(2,65535)", "SelectObject(5,7003)",
          "Ellipse(5,0,0,50,20)", "SelectObject(5,7004)", "DeleteObject(7003)", "SelectObject(5,7002)",
          "DeleteObject(7001)"}},
        {"ellipse(5, 0, 0, 50, 20, 255, 65535)",
         {"CreatePen(0,1,255)", "SelectObject(5,7001)", "CreateBrush(0,65535)", "SelectObject(5,7003)",
          "Ellipse(5,0,0,50,20)", "SelectObject(5,7004)", "DeleteObject(7003)", "SelectObject(5,7002)",
          "DeleteObject(7001)"}},
        {"drawtext(5, 0, 0, 100, 20, 'Hallo', 2, 2)", {"DrawText(5,Hallo,0,0,100,20,37)"}},
        {"drawtext(5, 0, 0, 100, 20, 'Hallo', 2, 2, true)", {"DrawText(5,Hallo,0,0,100,20,53)"}},
        {"drawtext(5, 0, 0, 100, 20, 'Hallo')", {"DrawText(5,Hallo,0,0,100,20,32)"}},
        {"drawtext(5, 0, 0, 100, 20, 'Hallo', 3, 3)", {"DrawText(5,Hallo,0,0,100,20,42)"}},
        {"drawtext(5, 0, 0, 100, 20, 'Hallo', 64, 0)", {"DrawText(5,Hallo,0,0,100,20,96)"}},
        {"drawtext(5, 0, 0, 100, 20, 'Hallo', 1, 1, false, true, 255, 14)",
         {"SetBkMode(5,1)", "SetTextColor(5,255)", "CreateFont(Ms Sans Serif,14,50,0,0,0,0)",
          "SelectObject(5,7001)", "DrawText(5,Hallo,0,0,100,20,32)", "SelectObject(5,7002)",
          "DeleteObject(7001)"}},
        {"drawtext(5, 0, 0, 100, 20, 'Hallo', 1, 1, false, false, 0, 10, 'Arial')",
         {"SetBkMode(5,2)", "SetTextColor(5,0)", "CreateFont(Arial,10,50,0,0,0,0)", "SelectObject(5,7001)",
          "DrawText(5,Hallo,0,0,100,20,32)", "SelectObject(5,7002)", "DeleteObject(7001)"}},
        {"textmode(5, 'Transparent')", {"SetBkMode(5,1)"}},
        {"textmode(5, 'clear')", {"SetBkMode(5,2)"}},
        {"textcolor(5, 255)", {"SetTextColor(5,255)"}},
        {"moveto(5, 1, 2)\nlineto(5, 2.5, 3.5)", {"MoveTo(5,1,2)", "LineTo(5,2,4)"}},
        {"selectobject(5, 9)\ngetdc(0)\nreleasedc(3, 5)\ndeleteobject(9)",
         {"SelectObject(5,9)", "GetDC(0)", "ReleaseDC(3,5)", "DeleteObject(9)"}},
        {"line(0, 10, 10, 100, 10, 255)\nrectangle(0, 0, 0, 1, 1, 2)\ndrawtext(0, 0, 0, 1, 1, 'x', 1, 1, "
         "true)",
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        host->Calls.clear();
        // Each row starts at the same handle again, so its expected numbers don't depend on the
        // rows before it.
        host->NextHandle = 7001;
        Ran(QString::fromUtf8(row.Source));
        EXPECT_EQ(host->Calls, row.Calls);
    }
}

TEST_F(ScriptDrawing, AFaultyArgumentListRaisesBeforeAnythingIsDrawn) {
    const struct {
        const char* Source;
        // 77 is a missing opening parenthesis, 83 a missing comma between required arguments, 80 a
        // missing closing one. In the optional part a missing comma also gives 80, because the
        // list could have ended there.
        int Number;
    } rows[] = {
        {"line 5, 1, 1, 2, 2, 0)", 77},
        {"line(5, 1, 1, 2, 2, 0", 80},
        {"rectangle(5, 1, 1 2, 2)", 83},
        {"drawtext(5, 0, 0, 1, 1, 'x', 1 1)", 80},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        host->Calls.clear();
        EXPECT_EQ(ErrorOf([&] { Ran(QString::fromUtf8(row.Source)); }).Number(), row.Number);
        // The whole list is read before the first call, so not even a pen is left behind.
        EXPECT_TRUE(host->Calls.isEmpty());
    }
}

// The fake gives a control named "Window" a window's DC, "Image" its picture's and any other none.
TEST_F(ScriptDrawing, AControlsWindowDcIsGivenBackAfterDrawingItsPicturesIsNot) {
    QObject window;
    window.setObjectName(QStringLiteral("Window"));
    QObject image;
    image.setObjectName(QStringLiteral("Image"));
    QObject other;
    other.setObjectName(QStringLiteral("Other"));
    const QString windowId = QString::number(ObjectRegistry().IdOf(&window));
    // The control's DC takes 7001 here, which moves the pen to 7002 and the previous pen to 7003.
    const QStringList line = {"CreatePen(0,1,255)",  "SelectObject(7001,7002)", "MoveTo(7001,10,10)",
                              "LineTo(7001,100,10)", "SelectObject(7001,7003)", "DeleteObject(7002)"};
    const struct {
        QObject* Control;
        // A control without a DC is asked for one and then nothing is drawn.
        QStringList Calls;
    } rows[] = {
        {&window, QStringList{"ControlDC(Window)"} + line + QStringList{"ReleaseDC(" + windowId + ",7001)"}},
        {&image, QStringList{"ControlDC(Image)"} + line},
        {&other, {"ControlDC(Other)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Control->objectName().toStdString());
        host->Calls.clear();
        host->NextHandle = 7001;
        auto I = At(QStringLiteral("(10, 10, 100, 10, 255) | weiter"));
        InterPrDrawLine(*I, row.Control);
        EXPECT_EQ(host->Calls, row.Calls);
        // The list is 22 characters long, so 23 is the place behind its closing parenthesis. This
        // holds for the control without a DC too: its arguments are read although nothing is
        // drawn.
        EXPECT_EQ(I->S, 23) << "the reading goes on behind the argument list";
    }
    host->NextHandle = 7001;
    auto I = At(QStringLiteral("(0, 0, 10, 10, 'x', 2, 2)"));
    EXPECT_EQ(InterPrDrawText(*I, &image), 13) << "the fake's text height";
    EXPECT_EQ(ErrorOf([&] { InterPrDrawRectangle(*At(QStringLiteral("0, 0, 1, 1)")), &window); }).Number(),
              77);
}

TEST_F(ScriptDrawing, StringListMethodsAddAndInsertWithTheirObjectTexts) {
    TStringList list;
    // The temporary instance lives until the end of the full expression, long enough for the call.
    // The last argument decides whether an object text is read after the string.
    EXPECT_EQ(InterPrStringsAdd(*At(QStringLiteral("('Alpha', '17')")), list, true), 0);
    EXPECT_EQ(InterPrStringsAdd(*At(QStringLiteral("('Gamma')")), list, false), 1);
    InterPrStringsInsert(*At(QStringLiteral("(0, 'Beta', '')")), list, true);
    // 2.5 rounds to the even 2, so Delta lands between Alpha and Gamma.
    InterPrStringsInsert(*At(QStringLiteral("(2.5, 'Delta')")), list, false);
    EXPECT_EQ(list.Text(), QStringLiteral("Beta\r\nAlpha\r\nDelta\r\nGamma\r\n"));
    EXPECT_EQ(list.Objects(1), QVariant(QStringLiteral("17")));
    EXPECT_EQ(list.Objects(0), QVariant(QString())) << "an empty object text is still attached";
    // Read without an object text, Delta has an invalid value, unlike the empty but valid one of
    // Beta.
    EXPECT_FALSE(list.Objects(2).isValid());
    EXPECT_THROW(InterPrStringsInsert(*At(QStringLiteral("(5, 'x', 'y')")), list, true), EListError);
    // The insert at 5 into four lines threw and added nothing.
    EXPECT_EQ(list.Count(), 4);
}

} // namespace
