// The bitmap object: its members, its canvas's drawing and its copies onto other canvases, checked
// on small pictures pixel by pixel.

#include "ObjBitmap.h"

#include "ScriptGuiObjTypes.h"
#include "ScriptTestSupport.h"
#include "interpreter/InterPr.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "objects/ObjTypes.h"
#include "runtime/ObjectRegistry.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

namespace korvanta::test {
namespace {

// Bitmap objects b and c, memory m, timer t and the variables n, s, x (Boolean), as globals.
class ScriptBitmapObjects : public TScriptTest {
protected:
    // The objects are created as globals first, because the program below fills them by name.
    ScriptBitmapObjects() {
        RegisterScriptGuiObjTypes();
        ResetScriptRuntime();
        for (const char* name : {"b", "c", "m", "t"})
            AddScriptGlobal(name, vtObject)
                ->Obj.Reset(NewUserObject(QString::fromLatin1(name).toUpper(), QString::fromLatin1(name)));
        AddScriptGlobal("n", vtZahl);
        AddScriptGlobal("s", vtText);
        AddScriptGlobal("x", vtBool);
        Run("b.fillobject('ibitmap')\nc.fillobject('ibitmap')\nm.fillobject('imemory')\nt.fillobject('itimer'"
            ")");
    }
    ~ScriptBitmapObjects() override { ResetScriptRuntime(); }

    static TBitmap& Bitmap(const char* Name = "b") {
        // A reference to the object's own bitmap, so a test can check pixels without going through
        // the script members it is testing.
        return ScriptBitmapOf(ScriptGlobal(Name).Obj.get())->Bitmap;
    }

    void Run(const QString& Source) {
        // Each call is a new program; what has to last between calls lives in the globals and in
        // the objects they hold.
        auto I = InterPrCreate(Source, nullptr);
        InterPrRun(*I);
    }
    void Run(const char* Source) { Run(QString::fromUtf8(Source)); }
    double Number(const QString& Expression) {
        // The value passes through the global n, which is overwritten.
        Run(QStringLiteral("n = ") + Expression);
        return ScriptGlobal("n").Zahl;
    }
    bool Bool(const QString& Expression) {
        Run(QStringLiteral("x = ") + Expression);
        return ScriptGlobal("x").Bool;
    }
    EInterRun Error(const QString& Source) {
        return ErrorOf([&] { Run(Source); });
    }
    // The message of whatever the program raises.
    QString Failure(const QString& Source) {
        // Catches any std::exception and not just EInterRun, because the tests also compare
        // messages of errors that a picture raises. The fixed text for success makes a comparison
        // fail readably when nothing was raised.
        try {
            Run(Source);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("<no error>");
    }
    // White bitmap b of that size, the pen black.
    void Blank(int Width, int Height, const char* Name = "b") {
        // Setting the size alone would not clear old pixels, hence the fill. The brush stays white
        // afterwards, and the pen is not touched, so a width set earlier in the test still holds.
        Run(QStringLiteral("%1.width = %2\n%1.height = %3\n%1.canvas.brush.color = 16777215\n"
                           "%1.canvas.fillrect(0, 0, %2, %3)")
                .arg(QLatin1String(Name))
                .arg(Width)
                .arg(Height));
    }
    // The picture as rows: "#" black, "." white, "r" red, "?" anything else.
    static QStringList Rows(const char* Name = "b") {
        // One common format makes the comparison independent of how the bitmap stores its pixels;
        // the mask below drops the alpha byte.
        const QImage image = Bitmap(Name).Image().convertToFormat(QImage::Format_RGB32);
        QStringList rows;
        for (int y = 0; y < image.height(); ++y) {
            QString row;
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
                row += pixel == 0 ? u'#' : pixel == 0xFFFFFF ? u'.' : pixel == 0xFF0000 ? u'r' : u'?';
            }
            rows.append(row);
        }
        return rows;
    }

    QTemporaryDir dir;
};

TEST_F(ScriptBitmapObjects, ANewObjectIsEmptyAndItsSizeIsMirrored) {
    EXPECT_TRUE(Bool("b.empty"));
    EXPECT_EQ(Number("b.width"), 0);
    // handle and dc are registry numbers of the bitmap and of its canvas, not platform handles.
    // The canvas's own handle is the same number as dc.
    EXPECT_EQ(Number("b.handle"), ObjectRegistry().IdOf(&Bitmap()));
    EXPECT_EQ(Number("b.dc"), ObjectRegistry().IdOf(Bitmap().Canvas()));
    EXPECT_EQ(Number("b.canvas.handle"), Number("b.dc"));
    // The height is cut to a whole number, 2.5 to 2. getproperty reads the mirrored members by
    // index, 0 for the width and 1 for the height.
    Run("b.width = 20\nb.height = 2.5");
    EXPECT_EQ(Number("b.getproperty(0)"), 20);
    EXPECT_EQ(Number("b.getproperty(1)"), 2);
    EXPECT_FALSE(Bool("b.empty"));
    // Negative sizes count 0, as the platform takes them.
    Run("b.width = -5");
    EXPECT_EQ(Number("b.getproperty(0)"), 0);
    // The height is still 2, so a width of 0 alone is enough to make the bitmap empty.
    EXPECT_TRUE(Bool("b.empty"));
}

TEST_F(ScriptBitmapObjects, AThickPenCoversThreePixelsAcrossTheLine) {
    Blank(8, 7);
    // A width of 3 is centred on the line: y = 3 covers rows 2, 3 and 4.
    Run("b.canvas.pen.width = 3\nb.canvas.moveto(0, 3)\nb.canvas.lineto(8, 3)");
    EXPECT_EQ(Rows(), QStringList({"........", "........", "########", "########", "########", "........",
                                   "........"}));
    // Blank leaves the pen alone, so the diagonal below is still drawn 3 pixels wide.
    Blank(12, 12);
    Run("b.canvas.moveto(0, 0)\nb.canvas.lineto(10, 10)");
    // Along the diagonal the line is 3 pixels wide across it: (4, 6), (5, 5), (6, 4).
    for (const QPoint p : {QPoint(4, 6), QPoint(5, 5), QPoint(6, 4)})
        EXPECT_EQ(Number(QStringLiteral("b.canvas.getpixel(%1, %2)").arg(p.x()).arg(p.y())), 0) << p.x();
    // (9, 2) lies well away from the diagonal and must have stayed white.
    EXPECT_EQ(Number("b.canvas.getpixel(9, 2)"), 0xFFFFFF);
    // lineto moves the pen to the end point it was given.
    EXPECT_EQ(Number("b.canvas.penposx"), 10);
}

TEST_F(ScriptBitmapObjects, FontStylesAreAddedAndRemovedOneByOne) {
    const struct {
        const char* Statements;
        bool Bold, Italic, Underline, StrikeOut;
    } rows[] = {
        {"b.canvas.font.italic = true\nb.canvas.font.bold = true", true, true, false, false},
        {"b.canvas.font.bold = false", false, true, false, false},
        {"b.canvas.font.underline = true\nb.canvas.font.strikeout = true", false, true, true, true},
        {"b.canvas.font.italic = false\nb.canvas.font.strikeout = false", false, false, true, false},
    };
    // The rows build on each other. After the first, italic and bold are on; the second takes bold
    // away and italic must remain, which fails if a setter replaces the whole set of styles
    // instead of changing one.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Statements);
        Run(row.Statements);
        EXPECT_EQ(Bool("b.canvas.font.bold"), row.Bold);
        EXPECT_EQ(Bool("b.canvas.font.italic"), row.Italic);
        EXPECT_EQ(Bool("b.canvas.font.underline"), row.Underline);
        EXPECT_EQ(Bool("b.canvas.font.strikeout"), row.StrikeOut);
    }
}

TEST_F(ScriptBitmapObjects, ToolSettingsReadBack) {
    const struct {
        const char* Assignment;
        const char* Expression;
        double Value;
    } rows[] = {
        {"b.canvas.pen.color = 255", "b.canvas.pen.color", 255},
        {"b.canvas.pen.mode = 14", "b.canvas.pen.mode", 14},
        {"b.canvas.pen.style = 2", "b.canvas.pen.style", 2},
        {"b.canvas.brush.style = 1", "b.canvas.brush.style", 1},
        {"b.canvas.brush.color = 65280", "b.canvas.brush.color", 65280},
        {"b.canvas.font.pitch = 2", "b.canvas.font.pitch", 2},
        {"b.canvas.font.size = 14", "b.canvas.font.size", 14},
        {"b.canvas.font.pixelsperinch = 120", "b.canvas.font.pixelsperinch", 120},
        {"b.canvas.copymode = 5570569", "b.canvas.copymode", 5570569},
        {"b.canvas.textflags = 4", "b.canvas.textflags", 4},
        {"b.pixelformat = 6", "b.pixelformat", 6},
        {"b.transparentcolor = 255", "b.transparentmode", 1},
    };
    // Assignment and reading are separate programs, so the value must have been kept in the
    // object. In the last row the two members differ: assigning transparentcolor also sets
    // transparentmode to 1.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Assignment);
        Run(row.Assignment);
        EXPECT_EQ(Number(QString::fromLatin1(row.Expression)), row.Value);
    }
    // The name is text and so goes through s instead of n.
    Run("b.canvas.font.name = 'Arial'\ns = b.canvas.font.name");
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("Arial"));
}

TEST_F(ScriptBitmapObjects, PointTextsDrawThroughTheirPoints) {
    Blank(22, 12);
    // The five numbers make the points (0, 0), (10, 10) and (20, 0).
    Run("b.canvas.polyline('0,0,10,10,20')");
    // Through (10, 10) and on up to (20, 0): a missing last y counts 0.
    for (const QPoint p : {QPoint(0, 0), QPoint(5, 5), QPoint(10, 10), QPoint(15, 5), QPoint(19, 1)})
        EXPECT_EQ(Bitmap().Canvas()->Pixels(p.x(), p.y()), 0) << p.x();
    Blank(6, 6);
    // A field that is no number counts 0.
    Run("b.canvas.brush.color = 0\nb.canvas.polygon('0,0,x,5,5,5')");
    // The field x becomes 0, giving the corners (0, 0), (0, 5) and (5, 5). (1, 3) lies inside that
    // triangle and (4, 1) outside; skipping the field instead would shift the coordinates behind
    // it.
    EXPECT_EQ(Bitmap().Canvas()->Pixels(1, 3), 0);
    EXPECT_EQ(Bitmap().Canvas()->Pixels(4, 1), 0xFFFFFF);
}

TEST_F(ScriptBitmapObjects, DrawCopiesOntoTheCanvasADcNames) {
    Blank(2, 2, "c");
    // Black on the diagonal and white elsewhere: the picture shows where it landed and whether it
    // was stretched.
    Run("c.canvas.setpixel(0, 0, 0)\nc.canvas.setpixel(1, 1, 0)");
    Blank(4, 4);
    // The object called is the source, and the number names the target canvas; the rest is the
    // position there.
    Run("c.draw(b.dc, 1, 1)");
    EXPECT_EQ(Rows(), QStringList({"....", ".#..", "..#.", "...."}));
    // With this copy mode the target's pixels are inverted whatever the source holds: the upper
    // left ".." over ".#" becomes "##" over "#.".
    Run("c.draw(b.dc, 0, 0, 5570569)");
    EXPECT_EQ(Rows(), QStringList({"##..", "#...", "..#.", "...."}));
    Blank(4, 4);
    // From 2 x 2 to 4 x 4 each source pixel becomes a block of 2 x 2.
    Run("c.stretchdraw(b.dc, 0, 0, 4, 4)");
    EXPECT_EQ(Rows(), QStringList({"##..", "##..", "..##", "..##"}));
    // A number that names no canvas draws nothing.
    Blank(4, 4);
    // 999999 names no object, and b.handle names a bitmap and not its canvas. Both calls must pass
    // without an error.
    Run("c.draw(999999, 0, 0)\nc.draw(b.handle, 0, 0)");
    EXPECT_EQ(Rows(), QStringList({"....", "....", "....", "...."}));
}

TEST_F(ScriptBitmapObjects, APlainDrawReachesACanvasThatPaintsOnNoImage) {
    Blank(2, 2, "c");
    Run("c.canvas.setpixel(0, 0, 0)");
    // The target is a pixmap reached through a painter, so the canvas has no bitmap image behind
    // it that a copy could write to directly.
    QPixmap window(3, 3);
    window.fill(Qt::white);
    TCanvas canvas;
    {
        QPainter painter(&window);
        canvas.SetPainter(&painter);
        // No script variable holds this canvas; its registry number is all that the script needs.
        Run(QStringLiteral("c.draw(%1, 1, 1)").arg(ObjectRegistry().IdOf(&canvas)));
        // The canvas keeps a pointer to the painter, which dies at the end of this block while the
        // canvas lives on, so the pointer is cleared first.
        canvas.SetPainter(nullptr);
    }
    // Read after the block, when the painter has finished with the pixmap.
    const QImage drawn = window.toImage();
    // Drawn at (1, 1), the black pixel (0, 0) of c lands on (1, 1) and its white pixel (1, 1) on
    // (2, 2).
    EXPECT_EQ(drawn.pixel(1, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(drawn.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ScriptBitmapObjects, CanvasCopiesTakeTheSourceRectangle) {
    Blank(2, 2, "c");
    Run("c.canvas.setpixel(0, 0, 0)\nc.canvas.setpixel(1, 1, 0)");
    Blank(4, 4);
    // The target is given by its corners, right and bottom excluded: 2, 2, 4, 4 is the lower right
    // 2 x 2. The source rectangle stands in its own brackets behind the bitmap.
    Run("b.canvas.copyrect(2, 2, 4, 4, c, (0, 0, 2, 2))");
    EXPECT_EQ(Rows(), QStringList({"....", "....", "..#.", "...#"}));
    Blank(4, 4);
    // The fifth number in the brackets is the source colour that the brush replaces: the black
    // pixels of c arrive red, the white ones unchanged.
    Run("b.canvas.brush.color = 255\nb.canvas.brushcopy(0, 0, 2, 2, c, (0, 0, 2, 2, 0))");
    EXPECT_EQ(Rows(), QStringList({"r...", ".r..", "....", "...."}));
    Blank(4, 4);
    // The plain copy keeps its size at (1, 0). The stretched one fills x 0 to 3 and y 2 to 3, so
    // it doubles in width alone.
    Run("b.canvas.draw(1, 0, c)\nb.canvas.stretchdraw(0, 2, 4, 4, c)");
    EXPECT_EQ(Rows(), QStringList({".#..", "..#.", "##..", "..##"}));
    Blank(4, 4);
    // Nothing as the source draws nothing and raises no error.
    Run("b.canvas.draw(0, 0, Nothing)\nb.canvas.copyrect(0, 0, 2, 2, Nothing, (0, 0, 2, 2))");
    EXPECT_EQ(Rows(), QStringList({"....", "....", "....", "...."}));
}

TEST_F(ScriptBitmapObjects, EveryShapeReadsItsArgumentsAndDraws) {
    const char* statements[] = {
        "b.canvas.arc(0, 0, 8, 8, 8, 0, 0, 8)",
        "b.canvas.chord(0, 0, 8, 8, 8, 0, 0, 8)",
        "b.canvas.pie(0, 0, 8, 8, 8, 0, 0, 8)",
        "b.canvas.roundrect(0, 0, 8, 8, 3, 3)",
        "b.canvas.ellipse(0, 0, 8, 8)",
        "b.canvas.rectangle(1, 1, 7, 7)",
        "b.canvas.drawfocusrect(1, 1, 7, 7)",
        "b.canvas.textrect(0, 0, 4, 4, 0, 0, 'WW')",
        "b.canvas.polybezier('0,0,2,6,6,2,7,7')",
        "b.canvas.moveto(0, 0)\nb.canvas.polybezierto('2,6,6,2,7,7')",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        Blank(8, 8);
        // Blank leaves a white brush, so black is set after it; shapes that fill then leave black
        // pixels too. lock, refresh and unlock must run through without an error.
        Run("b.canvas.brush.color = 0\nb.canvas.lock\nb.canvas.refresh\nb.canvas.unlock");
        Run(statement);
        // Asks just for some black pixel, since the exact outline is not the point here. A
        // statement that misread its arguments and drew nothing would leave the bitmap white.
        EXPECT_TRUE(Rows().join(QString()).contains(u'#'));
    }
}

TEST_F(ScriptBitmapObjects, PixelsFillsAndText) {
    Blank(5, 5);
    Run("b.canvas.setpixel(1, 1, 255)");
    // The pixel comes back as the colour number that was set, not in the byte order of QRgb.
    EXPECT_EQ(Number("b.canvas.getpixel(1, 1)"), 255);
    // A frame of black: fsBorder fills inside it, fsSurface only the white it starts on.
    Blank(5, 5);
    // The last argument 1 makes colour 0 the border: the fill spreads from (2, 2) and stops at the
    // black frame, so the inner 3 x 3 turns red.
    Run("b.canvas.brush.color = 0\nb.canvas.framerect(0, 0, 5, 5)\nb.canvas.brush.color = 255\n"
        "b.canvas.floodfill(2, 2, 0, 1)");
    EXPECT_EQ(Rows(), QStringList({"#####", "#rrr#", "#rrr#", "#rrr#", "#####"}));
    // With 0 as the last argument the fill replaces connected pixels of the given colour. It
    // starts on the black corner, so the frame turns white and the red inside stays.
    Run("b.canvas.brush.color = 16777215\nb.canvas.floodfill(0, 0, 0, 0)");
    EXPECT_EQ(Rows(), QStringList({".....", ".rrr.", ".rrr.", ".rrr.", "....."}));
    // On a solid brush the text's cell is filled.
    Blank(40, 30);
    Run("b.canvas.brush.color = 255\nb.canvas.textout(0, 0, 'i')");
    // (0, 0) lies in the text's cell and takes the brush colour even where the letter leaves it
    // free; the far corner lies outside the cell and stays white.
    EXPECT_EQ(Number("b.canvas.getpixel(0, 0)"), 255);
    EXPECT_EQ(Number("b.canvas.getpixel(39, 29)"), 0xFFFFFF);
    // Writing text moves the pen to the right.
    EXPECT_GT(Number("b.canvas.penposx"), 0);
}

TEST_F(ScriptBitmapObjects, SavedPicturesReadBackPixelEqual) {
    Blank(3, 2);
    // Red at the top left and black at the bottom right make a flipped picture or swapped colour
    // channels show up.
    Run("b.canvas.setpixel(0, 0, 255)\nb.canvas.setpixel(2, 1, 0)");
    const QString file = dir.filePath(QStringLiteral("bild.bmp"));
    EXPECT_TRUE(Bool(QStringLiteral("b.savetofile('%1')").arg(file)));
    Run("b.savetostream(m)");
    QImageReader fromFile(file);
    // This buffer reads the same bytes from their start, whatever the memory object's own position
    // is.
    QBuffer memory(&ScriptGlobal("m").Obj->MemoryStream->buffer());
    QImageReader fromMemory(&memory, "bmp");
    // Readers may choose different pixel formats, so both sides are converted before they are
    // compared.
    const QImage expected = Bitmap().Image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(fromFile.read().convertToFormat(QImage::Format_RGB32), expected);
    EXPECT_EQ(fromMemory.read().convertToFormat(QImage::Format_RGB32), expected);
    // Back in c, from the file and from the memory object's position.
    Run(QStringLiteral("c.loadfromfile('%1')").arg(file));
    EXPECT_EQ(Rows("c"), Rows());
    // Width 0 empties c, so equal rows can come from this load alone. The position goes back to 0
    // because loading starts at it and saving had moved it to the end.
    Run("c.width = 0\nm.position = 0\nc.loadfromstream(m)");
    EXPECT_EQ(Rows("c"), Rows());
    EXPECT_FALSE(Bool("c.loadfromstream(Nothing)"));
    // A file given when filling is loaded, and the members start from it.
    Run(QStringLiteral("c.fillobject('ibitmap', '%1')").arg(file));
    EXPECT_EQ(Rows("c"), Rows());
    // The mirrored members must show the loaded 3 x 2 without having been assigned.
    EXPECT_EQ(Number("c.getproperty(0)"), 3);
    EXPECT_EQ(Number("c.getproperty(1)"), 2);
    // Saving to Nothing must pass without an error.
    Run("c.savetostream(Nothing)");
}

// The file's extension names the format that savetofile writes; loadfromfile reads each back.
TEST_F(ScriptBitmapObjects, SavedFilesHaveTheFormatTheirNameSays) {
    Blank(3, 2);
    Run("b.canvas.setpixel(0, 0, 255)\nb.canvas.setpixel(2, 1, 0)");
    const struct {
        const char* Name;
        QByteArray Format;
        QByteArray Signature;
    } rows[] = {
        {"bild.png", "png", "\x89PNG\r\n\x1A\n"},
        {"gross.PNG", "png", "\x89PNG\r\n\x1A\n"},
        {"bild.jpg", "jpeg", "\xFF\xD8\xFF"},
        {"bild.jpeg", "jpeg", "\xFF\xD8\xFF"},
        {"bild.bmp", "bmp", "BM"},
        {"bild.dat", "bmp", "BM"},
    };
    // The extension decides regardless of case, as gross.PNG shows, and one that names no known
    // format, .dat, gives a BMP.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString file = dir.filePath(QString::fromLatin1(row.Name));
        EXPECT_TRUE(Bool(QStringLiteral("b.savetofile('%1')").arg(file)));
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // Checks the first bytes of the file itself, so that a wrong format cannot hide behind a
        // right name.
        EXPECT_TRUE(written.readAll().startsWith(row.Signature));
        EXPECT_EQ(QImageReader(file).format(), row.Format);
        Run(QStringLiteral("c.width = 0\nc.loadfromfile('%1')").arg(file));
        // 3 * 10 + 2 = 32 checks both sizes at once; c had been emptied by width 0 before the
        // load.
        EXPECT_EQ(Number("c.width") * 10 + Number("c.height"), 32);
        // JPEG loses detail, so its pixels need not come back equal and the size has to do.
        if (row.Format != "jpeg") {
            EXPECT_EQ(Rows("c"), Rows());
        }
    }
}

TEST_F(ScriptBitmapObjects, PicturesThatCannotBeLoadedGiveFalseOrRaise) {
    const QString missing = dir.filePath(QStringLiteral("fehlt.bmp"));
    const QString text = dir.filePath(QStringLiteral("bild.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A file that exists and has a picture's name but holds plain text, to tell bad content from a
    // missing file.
    file.write("kein Bild");
    file.close();
    // The platform's errors: the file cannot be opened, or it holds no picture.
    const struct {
        QString Name;
        QString Message;
    } rows[] = {
        {missing, QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing)},
        {text, QStringLiteral("Bitmap image is not valid")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name.toStdString());
        // Used as a value the call gives False; the same call as a statement raises, with the
        // message in the row.
        EXPECT_FALSE(Bool(QStringLiteral("b.loadfromfile('%1')").arg(row.Name)));
        EXPECT_EQ(Failure(QStringLiteral("b.loadfromfile('%1')").arg(row.Name)), row.Message);
        EXPECT_TRUE(Bool("b.empty"));
    }
    // A file given when filling that cannot be read leaves the object empty.
    Run(QStringLiteral("c.fillobject('ibitmap', '%1')").arg(text));
    // Unlike the statement loadfromfile, filling does not raise for such a file.
    EXPECT_TRUE(Bool("c.empty"));
}

TEST_F(ScriptBitmapObjects, BadNamesMembersAndNumbersRaise) {
    // A Message of nullptr means that the number alone is checked. The same timer t gives error 6
    // in draw but number 0 with a text of its own in copyrect. An assigned handle must be the
    // number of an existing object of the right kind, otherwise the error is 109.
    const struct {
        const char* Source;
        int Number;
        const char* Message;
    } rows[] = {
        {"b.canvas.draw(0, 0, keiner)", 6, nullptr},
        {"b.canvas.copyrect(0, 0, 1, 1, t, (0, 0, 1, 1))", 0, "Canvas wurde hier nicht weiter ausgewertet!"},
        {"b.canvas.copyrect(0, 0, 1, 1, keiner, (0, 0, 1, 1))", 6, nullptr},
        {"b.canvas.draw(0, 0, t)", 6, nullptr},
        {"b.canvas.kreis(1, 2)", 3, nullptr},
        {"n = b.canvas.kreis", 3, nullptr},
        {"b.canvas.pen.dicke = 1", 3, nullptr},
        {"n = b.canvas.brush.bitmap", 3, nullptr},
        {"b.canvas.brush.bitmap = 1", 3, nullptr},
        {"b.handle = 999999", 109, "Die Nummer 999999 steht für kein Objekt der Art Bitmap!"},
        {"b.dc = 999999", 109, nullptr},
        {"b.canvas.handle = 999999", 109, nullptr},
        {"b.canvas.pen.handle = 999999", 109, nullptr},
        {"b.canvas.width = 3", 3, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        const EInterRun error = Error(QString::fromUtf8(row.Source));
        EXPECT_EQ(error.Number(), row.Number);
        if (row.Message) {
            // Both texts are read as UTF-8 because the message about the number contains an
            // umlaut.
            EXPECT_EQ(QString::fromUtf8(error.what()), QString::fromUtf8(row.Message));
        }
    }
    // Their own numbers are taken without change.
    Run("b.dc = b.dc\nb.canvas.handle = b.canvas.handle\nb.canvas.font.handle = b.canvas.font.handle");
}

TEST_F(ScriptBitmapObjects, HugeNumbersAllocateNothing) {
    Blank(4, 4);
    // The first assignment passes, since 100000 x 4 is still allowed; the height then asks for
    // 100000 x 100000 and is refused.
    EXPECT_EQ(Failure("b.width = 100000\nb.height = 100000"),
              QStringLiteral("Bitmap too large (100000 x 100000)"));
    // The width from before the refusal remains, so it has to be set back before the drawing
    // below.
    EXPECT_EQ(Number("b.getproperty(0)"), 100000);
    Run("b.width = 4");
    // Pen and font sizes far beyond the picture, one of them close to the lowest 32-bit integer,
    // must neither raise nor exhaust memory.
    Run("b.canvas.pen.width = 100000000\nb.canvas.lineto(3, 3)\nb.canvas.font.size = 100000000\n"
        "b.canvas.textout(0, 0, 'W')\nb.canvas.font.height = -2147483647\nb.canvas.textout(0, 0, 'W')");
    // The bitmap still answers with its size after all of this.
    EXPECT_EQ(Number("b.width"), 4);
}

TEST_F(ScriptBitmapObjects, AssigningAHandleCopiesThatBitmapsPicture) {
    Blank(2, 3, "c");
    Run("b.handle = c.handle");
    // b was empty before, so its height of 3 can come from c alone.
    EXPECT_EQ(Number("b.height"), 3);
    EXPECT_EQ(Rows(), Rows("c"));
}

TEST_F(ScriptBitmapObjects, ARefusingGateRaisesAndWritesNoFile) {
    Blank(2, 2);
    const QString file = dir.filePath(QStringLiteral("bild.bmp"));
    // Installed after Blank, so that just the file calls below meet the refusal.
    TScopedRecordingGate gate(true);
    // Statements and values alike raise 103: a refusal is not turned into False as a missing file
    // is, and filling, which puts up with an unreadable file, raises here too.
    for (const char* statement : {"b.savetofile('%1')", "x = b.savetofile('%1')", "b.loadfromfile('%1')",
                                  "x = b.loadfromfile('%1')", "c.fillobject('ibitmap', '%1')"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(Error(QString::fromLatin1(statement).arg(file)).Number(), 103);
    }
    // The refusal comes before the file is created, so not even an empty one is left.
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
} // namespace korvanta::test
