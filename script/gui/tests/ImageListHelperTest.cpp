// The image-list object: its members checked on small pictures pixel by pixel, its change event,
// its file (golden header, round trip, damaged files) and the list as an image-list argument.

#include "ImageListHelper.h"

#include "ImageListExEx.h"
#include "ObjBitmap.h"
#include "ScriptGuiObjTypes.h"
#include "ScriptTestSupport.h"
#include "core/Component.h"
#include "interpreter/InterPr.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "objects/ObjTypes.h"
#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

namespace korvanta::test {
namespace {

// Bitmaps b and c (16 x 16, red and black, the bottom-left pixel white), image lists l and k, memory m, timer
// t, and n, s, x (Boolean) as globals. The lists belong to program, which stays alive for their events.
class ScriptImageLists : public TScriptTest {
protected:
    // The order matters: the globals must exist before the first Run, because its source names b,
    // c, m and t. l and k are created here too but stay unfilled until StartLists, since the
    // program that fills them is to own their lists.
    ScriptImageLists() {
        RegisterScriptGuiObjTypes();
        ResetScriptRuntime();
        for (const char* name : {"b", "c", "l", "k", "m", "t"})
            AddScriptGlobal(name, vtObject)
                ->Obj.Reset(NewUserObject(QString::fromLatin1(name).toUpper(), QString::fromLatin1(name)));
        AddScriptGlobal("n", vtZahl);
        AddScriptGlobal("s", vtText);
        AddScriptGlobal("x", vtBool);
        // Each size is set before the fill so that fillrect has a picture to paint on. Colour
        // numbers carry red in the low byte, so 255 is the red that QRgb writes as 0xFF0000.
        Run("b.fillobject('ibitmap')\nc.fillobject('ibitmap')\nm.fillobject('imemory')\nt.fillobject('itimer'"
            ")\n"
            "b.width = 16\nb.height = 16\nb.canvas.brush.color = 255\nb.canvas.fillrect(0, 0, 16, 16)\n"
            "c.width = 16\nc.height = 16\nc.canvas.brush.color = 0\nc.canvas.fillrect(0, 0, 16, 16)");
        // The image-list stream keeps bitmaps, transparent in the colour of their bottom-left pixel.
        Run("b.canvas.setpixel(0, 15, 16777215)\nc.canvas.setpixel(0, 15, 16777215)");
        StartLists();
    }
    ~ScriptImageLists() override {
        // The runtime is reset while program still exists, because the lists behind l and k belong
        // to it.
        ResetScriptRuntime();
        program.reset();
    }

    // The program that makes l and k, with the procedure Changed for their events.
    void StartLists(QObject* ParentWindow = nullptr) {
        // Changed counts its calls in n and appends '|' and the list's number to s, so a test can
        // read both how often and for which list it ran. A second call of StartLists destroys the
        // earlier program before the new one runs and fills l and k again.
        program = InterPrCreate(QStringLiteral("procedure Changed(list : integer)\nn = n + 1\ns = s + '|' + "
                                               "inttostr(list)\nendprocedure\n"
                                               "l.fillobject('iimagelist')\nk.fillobject('iimagelist')"),
                                ParentWindow);
        InterPrRun(*program);
    }

    static TImageListExEx& List(const char* Name = "l") {
        // Goes past the interpreter to the list itself. The cast throws if the object holds
        // another kind of helper, and the result is dereferenced unchecked, so call this just
        // while the list exists.
        return *dynamic_cast<TImageListHelper&>(*ScriptGlobal(Name).Obj->MultiPointer).ImageList();
    }

    void Run(const QString& Source) {
        // Each call is a program of its own, so what one call leaves for the next has to be in the
        // globals.
        auto I = InterPrCreate(Source, nullptr);
        InterPrRun(*I);
    }
    void Run(const char* Source) { Run(QString::fromUtf8(Source)); }
    double Number(const QString& Expression) {
        // Overwrites n, in which Changed counts its calls; a test that counts events must not call
        // this in between.
        Run(QStringLiteral("n = ") + Expression);
        return ScriptGlobal("n").Zahl;
    }
    bool Bool(const QString& Expression) {
        // The result goes through x, so a count of events in n survives this call.
        Run(QStringLiteral("x = ") + Expression);
        return ScriptGlobal("x").Bool;
    }
    EInterRun Error(const QString& Source) {
        return ErrorOf([&] { Run(Source); });
    }
    // The pictures of list l by their top-left pixel: "r" red, "#" black, "-" transparent.
    static QString Pictures(const char* Name = "l") {
        QString pictures;
        for (int i = 0; i < List(Name).Count(); ++i) {
            // The top-left pixel is read because the constructor's white mark sits at the bottom
            // left, (0, 15), and so cannot affect the letter.
            const QRgb pixel = List(Name).Image(i).pixel(0, 0);
            // Alpha is tested first: a transparent pixel can have colour 0 and would otherwise
            // count as black.
            pictures += qAlpha(pixel) == 0               ? u'-'
                        : (pixel & 0xFFFFFF) == 0xFF0000 ? u'r'
                        : (pixel & 0xFFFFFF) == 0        ? u'#'
                                                         : u'?';
        }
        return pictures;
    }

    QTemporaryDir dir;
    std::unique_ptr<TInterPr> program;
};

TEST_F(ScriptImageLists, NewListAndItsSize) {
    // 16 * 100 + 16 = 1616, so one number checks both default sizes.
    EXPECT_EQ(Number(QStringLiteral("l.width * 100 + l.height")), 1616);
    EXPECT_EQ(Number(QStringLiteral("l.count")), 0);
    Run("s = l.name");
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("l"));
    // The name can be read but not assigned, which gives error 22. Assigning count or masked, or
    // using the method clear as a value, gives error 3.
    EXPECT_EQ(Error(QStringLiteral("l.name = 'x'")).Number(), 22);
    EXPECT_EQ(Error(QStringLiteral("l.count = 1")).Number(), 3);
    EXPECT_EQ(Error(QStringLiteral("l.masked = true")).Number(), 3);
    EXPECT_EQ(Error(QStringLiteral("x = l.clear")).Number(), 3);

    // Assigning the width the list already has keeps both pictures; a new width or height, as
    // below, empties the list.
    Run("l.add(b, Nothing)\nl.add(c, Nothing)\nl.width = 16");
    EXPECT_EQ(Pictures(), QStringLiteral("r#"));
    Run("l.width = 20");
    EXPECT_EQ(Pictures(), QString());
    Run("l.add(b, Nothing)\nl.height = 20\nl.bkcolor = 255\nl.blendcolor = 65280");
    EXPECT_EQ(Pictures(), QString());
    EXPECT_EQ(Number(QStringLiteral("l.height")), 20);
    EXPECT_EQ(Number(QStringLiteral("l.bkcolor")), 255);
    EXPECT_EQ(Number(QStringLiteral("l.blendcolor")), 65280);
    // The assigned height must also arrive in the object's own property list, as an integer, and
    // not just in the list that the member reads.
    const TObjPropertyList& members = *ScriptGlobal("l").Obj->A.front().Properties;
    EXPECT_EQ(members.Find(QStringLiteral("height"))->ActValue, TObjValue::Integer(20));
}

TEST_F(ScriptImageLists, PicturesAreAddedMovedAndReplaced) {
    // add returns the index of the new picture, so the first gives 0 and the second 1.
    EXPECT_EQ(Number(QStringLiteral("l.add(b, Nothing)")), 0);
    EXPECT_EQ(Number(QStringLiteral("l.add(c, Nothing)")), 1);
    EXPECT_EQ(Pictures(), QStringLiteral("r#"));
    // Each step on the list, and the pictures after it.
    const std::pair<const char*, const char*> steps[] = {
        {"l.move(0, 1)", "#r"},
        {"l.insert(0, b, Nothing)", "r#r"},
        {"l.replace(1, b, Nothing)", "rrr"},
        {"l.delete(0)", "rr"},
        {"l.insertmasked(1, c, 0)", "r-r"},
        {"l.replacemasked(0, b, 255)", "--r"},
        {"n = l.addmasked(c, 255)", "--r#"},
        // Black masks nothing.
        {"l.add(b, c)", "--r#r"},
        {"l.clear", ""},
    };
    // The steps build on each other, so their order is fixed. Masking makes the given colour
    // transparent: insertmasked(1, c, 0) turns black c into "-", and "rr" becomes "r-r".
    // addmasked(c, 255) finds no red in c, which stays "#".
    for (const auto& [step, pictures] : steps) {
        SCOPED_TRACE(step);
        Run(step);
        EXPECT_EQ(Pictures(), QString::fromLatin1(pictures));
    }
    // n still holds the result of addmasked: the list was "--r" then, so the new picture got index
    // 3.
    EXPECT_EQ(ScriptGlobal("n").Zahl, 3);

    // The last step cleared the list, so index 0 is the red picture just added. getbitmap
    // overwrites c, which was black until now.
    Run("l.add(b, Nothing)\nl.getbitmap(0, c)");
    EXPECT_EQ(ScriptBitmapOf(ScriptGlobal("c").Obj.get())->Bitmap.Image().pixel(5, 5) & 0xFFFFFF, 0xFF0000u);

    // Nothing will do as a mask but not as the picture, and a memory object is no bitmap to copy
    // into; each gives error 6.
    for (const char* statement :
         {"l.add(Nothing, Nothing)", "n = l.addmasked(Nothing, 0)", "l.insert(0, Nothing, b)",
          "l.replacemasked(0, Nothing, 0)", "l.getbitmap(0, m)"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(Error(QString::fromLatin1(statement)).Number(), 6);
    }
    // An index outside the list is the list's error, an error of the run.
    EXPECT_THROW(Run("l.delete(5)"), Exception);
    // Neither the rejected calls nor the failed delete touched the one picture.
    EXPECT_EQ(Pictures(), QStringLiteral("r"));
}

TEST_F(ScriptImageLists, AddImagesStreamsAndTheChangeEvent) {
    // k holds "#r", which addimages appends to the "r" of l. The blanks around the argument must
    // not disturb its reading.
    Run("k.add(c, Nothing)\nk.add(b, Nothing)\nl.add(b, Nothing)\nl.addimages( k )");
    EXPECT_EQ(Pictures(), QStringLiteral("r#r"));
    // An object of the wrong kind gives error 6, a name that is not declared error 7.
    EXPECT_EQ(Error(QStringLiteral("l.addimages(t)")).Number(), 6);
    EXPECT_EQ(Error(QStringLiteral("l.addimages(nirgends)")).Number(), 7);

    Run("l.savetostream(m)");
    // Writing left the stream's position behind the data, so it goes back to 0 before k reads.
    ScriptGlobal("m").Obj->MemoryStream->seek(0);
    Run("k.clear\nk.loadfromstream(m)");
    EXPECT_EQ(Pictures("k"), QStringLiteral("r#r"));

    // The handler is assigned as the procedure's name, and reading the member gives that name
    // back.
    Run("l.onchange = 'Changed'\ns = l.onchange");
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("Changed"));
    // s still holds the handler's name, which would stand before the text that Changed appends.
    ScriptGlobal("s").Text.clear();
    Run("l.delete(0)\nl.add(c, Nothing)");
    // The event passes the list's registry number. Deleting and adding are one change each, so n
    // becomes 2 and s holds the number twice.
    const QString number = QString::number(ObjectRegistry().IdOf(&List()));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 2);
    EXPECT_EQ(ScriptGlobal("s").Text, u'|' + number + u'|' + number);
    // k changes silently.
    Run("k.clear");
    EXPECT_EQ(ScriptGlobal("n").Zahl, 2);
}

TEST_F(ScriptImageLists, AScriptListIsAnImageListArgument) {
    const auto read = [](const QString& Source) {
        auto I = InterPrCreate(Source, nullptr);
        // The source is just the bracketed argument; it is read directly and the program is not
        // run.
        return InterPrReadImageListParam(*I, false, true, true, false);
    };
    // The same pointer comes back, so the callee works on the script's own list. Nothing gives a
    // null pointer, other objects error 6.
    EXPECT_EQ(read(QStringLiteral("(l)")), &List());
    EXPECT_EQ(read(QStringLiteral("(Nothing)")), nullptr);
    EXPECT_EQ(ErrorOf([&] { read(QStringLiteral("(t)")); }).Number(), 6);
    EXPECT_EQ(ErrorOf([&] { read(QStringLiteral("(b)")); }).Number(), 6);
}

TEST_F(ScriptImageLists, AListItsOwnerDestroyedRaisesOnEveryMember) {
    auto owner = std::make_unique<TComponent>();
    StartLists(owner.get());
    EXPECT_EQ(List().Owner(), owner.get());
    // The list goes with its owner while the script object l lives on, so the accesses below must
    // raise 106 instead of reaching a destroyed list.
    owner.reset();
    EXPECT_EQ(Error(QStringLiteral("n = l.count")).Number(), 106);
    EXPECT_EQ(Error(QStringLiteral("l.clear")).Number(), 106);
    EXPECT_EQ(ErrorOf([&] {
                  auto I = InterPrCreate(QStringLiteral("(l)"), nullptr);
                  InterPrReadImageListParam(*I, false, true, true, false);
              }).Number(),
              106);
    // This one must still run through without an error.
    Run("l.nothing");
}

TEST_F(ScriptImageLists, FileHasTheGoldenHeaderAndComesBackWhole) {
    const QString file = dir.filePath("bilder.lst");
    Run("l.add(b, Nothing)\nl.add(c, Nothing)\nl.addmasked(c, 0)");
    EXPECT_TRUE(Bool(QStringLiteral("l.savetofile('%1')").arg(file)));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The header is 4 + 14 + 4 = 22 bytes: the signature's length 14 with the low byte first, its
    // 14 characters, then the count 3. The size is passed explicitly because the literal contains
    // zero bytes.
    EXPECT_EQ(bytes.left(22), QByteArray("\x0E\x00\x00\x00Team Holmgrave\x03\x00\x00\x00", 22));
    // Every embedded picture is a PNG of its own, ending at its IEND.
    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    stream.seek(22);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QBuffer png;
        // ReadPngStream has to stop exactly behind one picture, or the next round starts in the
        // wrong place and the atEnd check below fails.
        png.setData(ReadPngStream(stream));
        QImageReader reader(&png, "png");
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), QSize(16, 16)) << reader.errorString().toStdString();
    }
    EXPECT_TRUE(stream.atEnd());

    // k starts with a picture of its own, which shows that loading replaces: appending would give
    // "rr#-".
    Run("k.add(b, Nothing)");
    EXPECT_TRUE(Bool(QStringLiteral("k.loadfromfile('%1')").arg(file)));
    EXPECT_EQ(Pictures("k"), QStringLiteral("r#-"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(List("k").Image(i), List().Image(i));
}

TEST_F(ScriptImageLists, FilesThatHoldNoListChangeNothing) {
    Run("l.add(b, Nothing)\nl.add(c, Nothing)");
    const QByteArray good = List().ListFile();
    QByteArray otherSignature = good;
    // Offset 4 is the first character of the signature, right behind its 4-byte length.
    otherSignature[4] = 't';
    const struct {
        const char* Name;
        // Offsets follow the header: the count is at 18 to 21, so 20 bytes cut it in half, and FF
        // FF FF 0F there claims 268435455 pictures. The first PNG begins at 22, and behind its
        // 8-byte signature, at 30, stands its first chunk length.
        QByteArray Bytes;
    } rows[] = {
        {"another signature", otherSignature},
        {"another signature length", QByteArray("\x0D\x00\x00\x00Team Holmgrav", 17) + good.mid(18)},
        {"cut in the second picture", good.left(good.size() - 10)},
        {"cut in the count", good.left(20)},
        {"a count beyond the bytes", good.left(18) + QByteArray("\xFF\xFF\xFF\x0F", 4) + good.mid(22)},
        {"a damaged chunk length", good.left(30) + QByteArray("\x7F\xFF\xFF\xFF", 4) + good.mid(34)},
        {"empty", QByteArray()},
    };
    // The handler is set after the add, so n stays 0 unless one of the loads below changes k.
    Run("k.add(c, Nothing)\nk.onchange = 'Changed'");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString file = dir.filePath(QStringLiteral("kaputt.lst"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(row.Bytes);
        // Closing writes out the buffered bytes before the script opens the same file.
        out.close();
        EXPECT_FALSE(Bool(QStringLiteral("k.loadfromfile('%1')").arg(file)));
        EXPECT_EQ(Pictures("k"), QStringLiteral("#"));
    }
    EXPECT_FALSE(Bool(QStringLiteral("k.loadfromfile('%1')").arg(dir.filePath("fehlt.lst"))));
    // No load fired the event, so a failed one did not even empty and refill the list.
    EXPECT_EQ(ScriptGlobal("n").Zahl, 0);

    // saveimagetofile reads its arguments and writes nothing.
    const QString picture = dir.filePath("bild.png");
    EXPECT_FALSE(Bool(QStringLiteral("l.saveimagetofile(0, '%1')").arg(picture)));
    Run(QStringLiteral("l.saveimagetofile(1, '%1')").arg(picture));
    EXPECT_FALSE(QFile::exists(picture));
}

TEST_F(ScriptImageLists, FilesPassTheGate) {
    // With true the gate refuses, and it notes what it was asked as long as it is in scope.
    TScopedRecordingGate gate(true);
    const QString file = dir.filePath("bilder.lst");
    EXPECT_EQ(Error(QStringLiteral("l.savetofile('%1')").arg(file)).Number(), 103);
    EXPECT_EQ(Error(QStringLiteral("x = l.loadfromfile('%1')").arg(file)).Number(), 103);
    EXPECT_EQ(Error(QStringLiteral("l.loadimagefromfile('%1')").arg(file)).Number(), 103);
    // Each call asks once, with the kind of access and the path, before any file is touched.
    EXPECT_EQ(gate->Asked,
              QStringList({QStringLiteral("FileWrite ") + file, QStringLiteral("FileRead ") + file,
                           QStringLiteral("FileRead ") + file}));
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
} // namespace korvanta::test
