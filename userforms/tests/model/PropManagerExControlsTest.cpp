// Member kinds and member lines of the platform's standard controls, pictures, bitmaps and
// canvases, whose words come from the keyword table.

#include "model/PropManagerEx.h"

#include "ScriptTestSupport.h"
#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "drawing/Picture.h"
#include "runtime/ObjectRegistry.h"
#include "widgets/CustomEdit.h"
#include "widgets/DateTimePicker.h"
#include "widgets/Image.h"
#include "widgets/Label.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Adds nothing of its own; it runs these tests with the set-up of TScriptTest under their own
// suite name.
class PropManagerExControls : public TScriptTest {};

// Member lines show an object as its number in the registry. It is asked for at run time, because
// it is not a fixed value.
QString number(QObject* Object) {
    return QString::number(ObjectRegistry().IdOf(Object));
}

// Both results are reset first, so a value left from an earlier call cannot satisfy a check.
// Scanned receives the object in which the last word of the path was looked up, if the path went
// down into one.
TTypeKind kindOf(QObject* O, const char* Path, bool& Boolean, QObject*& Scanned) {
    Boolean = false;
    Scanned = nullptr;
    return PropManagerEx().GetPropertyType(O, QString::fromLatin1(Path), Boolean, Scanned);
}

// Passing true makes the list start afresh. The half-word flag is dropped here, as these tests
// look at the lines alone.
QStringList membersOf(QObject* O, const char* Path) {
    QStringList list;
    bool halfChild = false;
    EXPECT_TRUE(PropManagerEx().GetPropertyList(O, list, true, QString::fromLatin1(Path), halfChild));
    return list;
}

TEST_F(PropManagerExControls, KindsOnAStandardLabel) {
    TLabel label;
    bool boolean = false;
    QObject* scanned = nullptr;
    // The path goes through the font, so Size is looked up there and the font is reported as the
    // object scanned.
    EXPECT_EQ(kindOf(&label, "Font.Size", boolean, scanned), tkInteger);
    EXPECT_EQ(scanned, label.Font());
    // A Boolean has the kind of an enumeration, as in Delphi's type information. The extra flag is
    // what separates Visible from a true enumeration such as Align.
    EXPECT_EQ(kindOf(&label, "Visible", boolean, scanned), tkEnumeration);
    EXPECT_TRUE(boolean);
    EXPECT_EQ(kindOf(&label, "Align", boolean, scanned), tkEnumeration);
    EXPECT_FALSE(boolean);
    EXPECT_EQ(kindOf(&label, "Caption", boolean, scanned), tkUString);
    EXPECT_EQ(kindOf(&label, "OnClick", boolean, scanned), tkMethod);
    EXPECT_EQ(kindOf(&label, "Parent", boolean, scanned), tkUnknown) << "public, not published";
}

TEST_F(PropManagerExControls, APathDescendsThroughPictureBitmapCanvasAndPen) {
    TImage image;
    image.Picture()->Bitmap()->SetSize(4, 4);
    bool boolean = false;
    QObject* scanned = nullptr;
    // Each word but the last must lead to an object: picture, bitmap, canvas, pen. Color is then a
    // member of the pen, which is what Scanned returns.
    EXPECT_EQ(kindOf(&image, "Picture.Bitmap.Canvas.Pen.Color", boolean, scanned), tkInteger);
    EXPECT_EQ(scanned, image.Picture()->Bitmap()->Canvas()->Pen());
    // When the path ends at an object, Scanned is its holder and not the object itself: the
    // picture for picture.bitmap. The lower-case spelling shows that case does not matter.
    EXPECT_EQ(kindOf(&image, "picture.bitmap", boolean, scanned), tkClass);
    EXPECT_EQ(scanned, image.Picture());
    // The member list of a picture does show width and height, so a listed word does not have to
    // have a kind here.
    EXPECT_EQ(kindOf(&image, "Picture.Width", boolean, scanned), tkUnknown)
        << "a picture offers only its bitmap";
}

TEST_F(PropManagerExControls, BitmapsAndCanvasesAnswerFromTheirKeywords) {
    TBitmap bitmap;
    TCanvas* canvas = bitmap.Canvas();
    // A word that yields a value has the kind of that value, so GetPixel is an integer although it
    // is called like a function. Words that just act, such as Clear or Bar3DEx, are methods.
    // Palette, Transparent and Nichts are not known.
    const struct {
        QObject* object;
        const char* member;
        TTypeKind kind;
    } rows[] = {
        {&bitmap, "PixelFormat", tkEnumeration},
        {&bitmap, "Palette", tkUnknown},
        {&bitmap, "Monochrome", tkEnumeration},
        {&bitmap, "TransparentMode", tkEnumeration},
        {&bitmap, "TransparentColor", tkInteger},
        {&bitmap, "Canvas", tkClass},
        {&bitmap, "Clear", tkMethod},
        {&bitmap, "Transparent", tkUnknown},
        {canvas, "Handle", tkInteger},
        {canvas, "GetPixel", tkInteger},
        {canvas, "Bar3DEx", tkMethod},
        {canvas, "DrawFocusRect", tkMethod},
        {canvas, "Pen", tkClass},
        {canvas, "CopyMode", tkInteger},
        {canvas, "Nichts", tkUnknown},
    };
    for (const auto& row : rows) {
        bool boolean = true;
        QObject* scanned = nullptr;
        EXPECT_EQ(kindOf(row.object, row.member, boolean, scanned), row.kind) << row.member;
        // The flag stays false for Monochrome too: its kind is an enumeration, without the mark
        // that a published Boolean gets.
        EXPECT_FALSE(boolean) << row.member;
    }
}

TEST_F(PropManagerExControls, PicturesAndBitmapsListTheirFixedMembers) {
    TPicture picture;
    // Width and height differ, so lines with the two swapped would be noticed.
    picture.Bitmap()->SetSize(3, 2);
    TBitmap* bitmap = picture.Bitmap();
    // The whole list is compared, so order counts: a picture gives its height before its width,
    // while its bitmap below gives the width first.
    EXPECT_EQ(membersOf(&picture, ""), (QStringList{
                                           QStringLiteral("bitmap|Class| (") + number(bitmap) + u')',
                                           QStringLiteral("height|Integer| (2)"),
                                           QStringLiteral("width|Integer| (3)"),
                                       }));
    // The fixed list is shorter than what the kinds know: PixelFormat and TransparentMode have a
    // kind but no line. A method shows its parameters in place of a value.
    EXPECT_EQ(membersOf(&picture, "Bitmap"),
              (QStringList{
                  QStringLiteral("width|Integer| (3)"),
                  QStringLiteral("height|Integer| (2)"),
                  QStringLiteral("monochrom|Boolean| (False)"),
                  QStringLiteral("transparentcolor|Integer| (") +
                      QString::number(bitmap->TransparentColor()) + u')',
                  QStringLiteral("canvas|Class| (") + number(bitmap->Canvas()) + u')',
                  QStringLiteral("clear|Procedure(Color : Integer)"),
              }));
}

TEST_F(PropManagerExControls, ACanvasListsItsDrawingWordsBeforeItsProperties) {
    TBitmap bitmap;
    // Canvas is a complete member name, so it is not used as a filter; the path enters the canvas
    // and lists what is in it.
    const QStringList lines = membersOf(&bitmap, "Canvas");
    // These lines are fixed texts in lower case and in a fixed order. The properties that follow
    // keep their published spelling and carry a current value.
    const QStringList words = {
        QStringLiteral("fillrect|Procedure(X1,Y1,X2,Y2 : Integer)"),
        QStringLiteral("arc|Procedure(X1, Y1,X2,Y2,X3,Y3,X4,Y4: Integer)"),
        QStringLiteral("rectangle|Procedure(X1,Y1,X2,Y2 : Integer)"),
        QStringLiteral("framerect|Procedure(X1,Y1,X2,Y2 : Integer)"),
        QStringLiteral("roundrect|Procedure(X1,Y1,X2,Y2,X3,Y3 : Integer)"),
        QStringLiteral("ellipse|Procedure(X1,Y1,X2,Y2 : Integer)"),
        QStringLiteral("pie|Procedure(X1,Y1,X2,Y2,X3,Y3,X4,Y4 : Integer)"),
        QStringLiteral("polygon|Procedure(X1,Y1,X2,Y2 [Xn,Yn] : String)"),
        QStringLiteral("polybezier|Procedure(X1,Y1,X2,Y2 [Xn,Yn] : String)"),
        QStringLiteral("draw|Procedure(X,Y : Integer; Bitmap : Class)"),
        QStringLiteral(
            "copyrect|Procedure(DestX1,DestY1,DestX2,DestY2 : Integer; DestBitmap : Class; X1,Y1,X2,"
            "Y2 : Integer)"),
        QStringLiteral("stretchdraw|Procedure(X1,Y1,X2,Y2 : Integer; Bitmap : Class)"),
        QStringLiteral("getpixel|Function(X,Y : Integer) : Integer"),
        QStringLiteral("setpixel|Procedure(X,Y,Color : Integer)"),
        QStringLiteral("floodfill|Procedure(X,Y,Color : Integer)"),
        QStringLiteral("lineto|Procedure(X,Y : Integer)"),
        QStringLiteral("moveto|Procedure(X,Y : Integer)"),
        QStringLiteral("drawfocusrect|Procedure(X1,Y1,X2,Y2 : Integer)"),
        QStringLiteral("bar3d|Procedure(X1,Y1,X2,Y2,Depth,Color,ShadowColor,ColorIncrement : Integer)"),
        QStringLiteral("bar3dex|Procedure(X1,Y1,X2,Y2,FromColor,ToColor,Height : Integer; Depth : Float)"),
    };
    // 20 drawing words and 4 properties make 24 lines. The check has to stop the test on failure,
    // because the accesses by index below rely on that size.
    ASSERT_EQ(lines.size(), words.size() + 4);
    EXPECT_EQ(lines.mid(0, words.size()), words);
    const QStringList properties = lines.mid(words.size());
    // The properties are compared up to the bracket, since the number after it may differ from run
    // to run.
    EXPECT_TRUE(properties.at(0).startsWith(QStringLiteral("Brush|Class| (")))
        << properties.at(0).toStdString();
    EXPECT_TRUE(properties.at(1).startsWith(QStringLiteral("CopyMode|Integer| (")))
        << properties.at(1).toStdString();
    EXPECT_TRUE(properties.at(2).startsWith(QStringLiteral("Font|Class| (")))
        << properties.at(2).toStdString();
    EXPECT_TRUE(properties.at(3).startsWith(QStringLiteral("Pen|Class| (")))
        << properties.at(3).toStdString();
    // The filter takes the drawing words and the properties alike.
    EXPECT_EQ(membersOf(&bitmap, "Canvas.Fi"), QStringList{words.at(0)});
}

TEST_F(PropManagerExControls, MemberListsOfStandardControls) {
    TLabel label;
    // Longer than a line can hold, to show the cut on a real control.
    label.setText(QString(80, u'a'));
    EXPECT_EQ(membersOf(&label, "Font.Si"), QStringList{QStringLiteral("Size|Integer| (8)")});
    const QStringList lines = membersOf(&label, "");
    // Searched by name, as the place of Caption among the label's properties is not something this
    // test fixes.
    const auto caption = std::find_if(lines.begin(), lines.end(), [](const QString& Line) {
        return Line.startsWith(QStringLiteral("Caption|"));
    });
    // Ends the test if there is no such line, because the iterator is dereferenced next.
    ASSERT_NE(caption, lines.end());
    // A line holds 64 characters. The 18 before the value leave 46 of the 80 letters, and the
    // closing bracket falls away.
    EXPECT_EQ(*caption, QStringLiteral("Caption|WString| (") + QString(46, u'a'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Visible|Boolean| (True)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Align|Enumeration| (alNone)")));
    // An event has a kind, tkMethod, but does not appear among the members.
    EXPECT_FALSE(lines.contains(QStringLiteral("OnClick")));

    // A date-time picker offers no Date; another control's Date would be listed.
    TDateTimePicker picker;
    for (const QString& line : membersOf(&picker, ""))
        EXPECT_FALSE(line.startsWith(QStringLiteral("Date|"))) << line.toStdString();
    // value(0) gives an empty text for an empty list, so a missing Time fails the check instead of
    // reading past the end.
    EXPECT_TRUE(membersOf(&picker, "Tim").value(0).startsWith(QStringLiteral("Time|Double| (")));
}

} // namespace
