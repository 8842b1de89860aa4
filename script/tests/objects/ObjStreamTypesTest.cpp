/*
 * Runs small script programs against memory, binary file and text file objects and checks the
 * bytes, positions, results and errors they leave. The fixture registers the objects and the
 * variables n, s and b as script globals, and each program gets an interpreter of its own. State
 * therefore passes from one program to the next through the globals: contents, stream positions
 * and variables stay until a statement changes them. The helpers Text, Number and Bool put an
 * expression into s, n or b and so overwrite these. Bytes of the binary file are compared on disk,
 * after a flush.
 */
#include "objects/ObjStreamTypes.h"

#include "ScriptTestSupport.h"
#include "WordLists.h"
#include "core/Component.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "objects/ObjVariable.h"
#include "stream/StreamUtils.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace korvanta::test {
namespace {

// The marker text keeps a file that can't be opened apart from an empty one, which gives an empty
// array.
QByteArray objStreamFileBytes(const QString& Name) {
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A component whose "picture" is a byte text, in a stream form of its own (length and bytes).
class TObjStreamFakePictureHolder : public TComponent, public IScriptPictureHolder {
public:
    using TComponent::TComponent;
    QByteArray Picture;
    // The bytes are taken as they are, without conversion to Unicode, so values such as 0xFF
    // survive the round trip.
    void ReadScriptPicture(QIODevice& Stream) override { Picture = ReadCheckedAnsiString(Stream).bytes(); }
    void WriteScriptPicture(QIODevice& Stream) const override {
        if (!WriteAnsiStringToStream(Stream, AnsiString::fromBytes(Picture)))
            throw EStreamWriteError(QStringLiteral("write"));
    }
};

// The objects m, m2 (memory), f (binary file on dir/w.dat), t (text file) and the variables n, s, b,
// as globals; programs run in a window that owns the components pic (a picture holder) and plain.
class ScriptStreamObjects : public TScriptTest {
protected:
    // The reset comes first so that the globals are added to a fresh runtime. They must exist
    // before the program at the end runs, since it calls fillobject on them to turn them into
    // their stream kinds.
    ScriptStreamObjects() {
        ResetScriptRuntime();
        for (const char* name : {"m", "m2", "f", "t", "u"})
            AddScriptGlobal(name, vtObject)
                ->Obj.Reset(NewUserObject(QString::fromLatin1(name).toUpper(), QString::fromLatin1(name)));
        AddScriptGlobal("n", vtZahl);
        AddScriptGlobal("s", vtText);
        AddScriptGlobal("b", vtBool);
        window.SetName(QStringLiteral("Form1"));
        pic.SetName(QStringLiteral("pic"));
        plain.SetName(QStringLiteral("plain"));
        Run(QStringLiteral("m.fillobject('imemory')\nm2.fillobject('imemory')\nt.fillobject('itextfile')\n"
                           "f.fillobject('ibinaryfile', '%1', 'createfile')")
                .arg(FileName()));
    }
    // A destructor's body runs before the members are destroyed, so the runtime is reset while
    // dir, window and the components still exist.
    ~ScriptStreamObjects() override { ResetScriptRuntime(); }

    // The object must have been filled as imemory, because its stream is dereferenced unchecked.
    // The reference is to the live stream, and data() on it gives the whole content wherever the
    // position is.
    static QBuffer& Memory(const char* Name = "m") { return *ScriptGlobal(Name).Obj->MemoryStream; }
    // Goes through an assignment in the script, so the expression form of a member is tested,
    // which can behave differently from its statement form.
    QString Text(const QString& Expression) {
        Run(QStringLiteral("s = ") + Expression);
        return ScriptGlobal("s").Text;
    }
    double Number(const QString& Expression) {
        Run(QStringLiteral("n = ") + Expression);
        return ScriptGlobal("n").Zahl;
    }
    bool Bool(const QString& Expression) {
        Run(QStringLiteral("b = ") + Expression);
        return ScriptGlobal("b").Bool;
    }
    // The window is handed over so that programs can name its components pic and plain.
    void Run(const QString& Source) {
        auto I = InterPrCreate(Source, &window);
        InterPrRun(*I);
    }
    // The message of whatever the program raises.
    QString Failure(const QString& Source) {
        // An error of any class derived from std::exception is turned into its text. The marker
        // for success matches no expected message, so a program that wrongly succeeds fails the
        // comparison.
        try {
            Run(Source);
        } catch (const std::exception& e) {
            return ExceptionMessage(e);
        }
        return QStringLiteral("<no error>");
    }
    int InterRunNumber(const QString& Source) {
        return ErrorOf([&] { Run(Source); }).Number();
    }
    QString FileName() const { return dir.filePath(QStringLiteral("w.dat")); }
    QByteArray FileBytes() const {
        // The bytes are read through a second handle, which doesn't see what is still in the write
        // buffer of the first.
        ScriptGlobal("f").Obj->BinFile->flush();
        return objStreamFileBytes(FileName());
    }

    // Declared first and so destroyed last, after the members below it.
    QTemporaryDir dir;
    // Must stand before pic and plain: it is their owner, so it has to be built before them and
    // outlive them.
    TComponent window;
    TObjStreamFakePictureHolder pic{&window};
    TComponent plain{&window};
};

// Memory and file share one format: integers take four bytes with the lowest first, and a string
// is its length as such an integer followed by one byte per character. Halves round to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4. A byte keeps the low eight bits, so 256 becomes 0 and
// -1 becomes 0xFF.
TEST_F(ScriptStreamObjects, TypedValuesHaveTheirBytesInMemoryAndFile) {
    const struct {
        const char* Statement;
        // Texts with zero bytes need an explicit length, or the array would end at the first zero.
        // The string row has 4 length bytes and 5 characters, hence 9. Its literal is split before
        // the e, which would otherwise be read as another hex digit of the escape.
        QByteArray Bytes;
    } rows[] = {
        {"writestring('Grüße')", QByteArray("\x05\0\0\0Gr\xFC\xDF"
                                            "e",
                                            9)},
        {"writestring('')", QByteArray(4, '\0')},
        {"writeinteger(-1)", QByteArray("\xFF\xFF\xFF\xFF")},
        {"writeinteger(2.5)", QByteArray("\x02\0\0\0", 4)},
        {"writeinteger(3.5)", QByteArray("\x04\0\0\0", 4)},
        {"writebyte(256)", QByteArray(1, '\0')},
        {"writebyte(2.5)", QByteArray("\x02")},
        {"writebyte(-1)", QByteArray("\xFF")},
        {"writeboolean(true)", QByteArray("\x01")},
        {"writeboolean(false)", QByteArray(1, '\0')},
        {"writedouble(1.5)", QByteArray("\0\0\0\0\0\0\xF8\x3F", 8)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Statement);
        // Setting the size to 0 also takes the position back to 0, so each row starts at the
        // beginning and the position afterwards equals the number of bytes written.
        Run(QStringLiteral("m.size = 0\nm.%1\nf.size = 0\nf.%1").arg(QString::fromUtf8(row.Statement)));
        EXPECT_EQ(Memory().data(), row.Bytes);
        EXPECT_EQ(FileBytes(), row.Bytes);
        EXPECT_EQ(Number(QStringLiteral("m.size")), row.Bytes.size());
        EXPECT_EQ(Number(QStringLiteral("f.position")), row.Bytes.size());
    }
}

// The stream holds no type marks, so values must be read in the order they were written. The
// string takes bytes 0 to 8, the byte 9, the integer 10 to 13, the double 14 to 21 and the Boolean
// 22.
TEST_F(ScriptStreamObjects, ValuesReadBackInExpressionsAndIntoVariables) {
    for (const char* o : {"m", "f"}) {
        SCOPED_TRACE(o);
        Run(QStringLiteral(
                "%1.writestring('Grüße')\n%1.writebyte(200)\n%1.writeinteger(-7)\n%1.writedouble(0.1)\n"
                "%1.writeboolean(true)\n%1.position = 0")
                .arg(QLatin1String(o)));
        const QString x = QLatin1String(o);
        EXPECT_EQ(Text(x + QStringLiteral(".readstring")), QStringLiteral("Grüße"));
        EXPECT_EQ(Number(x + QStringLiteral(".readbyte")), 200);
        EXPECT_EQ(Number(x + QStringLiteral(".readinteger")), -7);
        // Exact comparison is right here, as the eight bytes carry the double without rounding.
        EXPECT_EQ(Number(x + QStringLiteral(".readdouble")), 0.1);
        EXPECT_TRUE(Bool(x + QStringLiteral(".readboolean")));

        // The same bytes again, now with the target variable as argument instead of a result.
        Run(QStringLiteral("%1.position = 0\n%1.readstring(s)\n%1.readbyte(n)").arg(x));
        EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("Grüße"));
        EXPECT_EQ(ScriptGlobal("n").Zahl, 200);
        // Blanks inside the parentheses are allowed. Both reads go into n, so the double is what
        // remains.
        Run(QStringLiteral("%1.readinteger( n )\n%1.readdouble(n)").arg(x));
        EXPECT_EQ(ScriptGlobal("n").Zahl, 0.1);
        Run(QStringLiteral("%1.readboolean(b)").arg(x));
        EXPECT_TRUE(ScriptGlobal("b").Bool);
        Run(x + QStringLiteral(".size = 0"));
    }
}

// Numbers raise when the bytes run out, but a string read gives the text StreamReadError as its
// value, so a script sees no exception there.
TEST_F(ScriptStreamObjects, ReadsAtTheEndFailAsTheirKindSays) {
    for (const char* o : {"m", "f"}) {
        SCOPED_TRACE(o);
        const QString x = QLatin1String(o);
        EXPECT_EQ(Failure(QStringLiteral("n = %1.readinteger").arg(x)),
                  QStringLiteral("Stream-Lesefehler an Position 0"));
        EXPECT_EQ(Failure(QStringLiteral("%1.readdouble(n)").arg(x)),
                  QStringLiteral("Stream-Lesefehler an Position 0"));
        EXPECT_EQ(Text(x + QStringLiteral(".readstring")), QStringLiteral("StreamReadError"));
        // A length beyond the bytes left.
        Run(QStringLiteral("%1.writeinteger(100)\n%1.writebyte(65)\n%1.position = 0").arg(x));
        // The integer 100 is taken as the string's length, but a single byte follows it.
        EXPECT_EQ(Text(x + QStringLiteral(".readstring")), QStringLiteral("StreamReadError"));
        // Fewer bytes than the value's width: an error, never a half value.
        Run(QStringLiteral("%1.size = 0\n%1.writebyte(1)\n%1.writebyte(2)\n%1.writebyte(3)\n%1.position = 0")
                .arg(x));
        // Three bytes are there and four are needed. Only the start of the message is compared,
        // which leaves the reported position open.
        EXPECT_TRUE(Failure(QStringLiteral("n = %1.readinteger").arg(x))
                        .startsWith(u"Stream-Lesefehler an Position"));
        Run(x + QStringLiteral(".size = 0"));
    }
}

// The variable's type is checked before a byte is taken. The four failed reads therefore leave the
// position at 0, and the Boolean can still be read at the end.
TEST_F(ScriptStreamObjects, ReadingIntoAVariableChecksItFirst) {
    Run(QStringLiteral("m.writeboolean(true)\nm.position = 0\nn = 5"));
    EXPECT_EQ(InterRunNumber(QStringLiteral("m.readboolean(n)")), 6);
    EXPECT_EQ(InterRunNumber(QStringLiteral("m.readinteger(s)")), 6);
    EXPECT_EQ(InterRunNumber(QStringLiteral("m.readstring(b)")), 6);
    const EInterRun unknown = ErrorOf([&] { Run(QStringLiteral("m.readboolean(nirgends)")); });
    EXPECT_EQ(unknown.Number(), 17);
    // The name is reported in capitals here, unlike the component name in the picture test, which
    // stays as written.
    EXPECT_EQ(ArgsOf(unknown), QStringList{QStringLiteral("NIRGENDS")});
    EXPECT_EQ(Number(QStringLiteral("m.position")), 0);
    Run(QStringLiteral("m.readboolean(b)"));
    EXPECT_TRUE(ScriptGlobal("b").Bool);
}

// A count of 0 copies the whole source from its start, wherever its position is. The string makes
// 4 + 6 = 10 bytes, so both streams end at 10 although the source stood at 6.
TEST_F(ScriptStreamObjects, CopyFromCopiesAllOrACountedPart) {
    Run(QStringLiteral("m2.writestring('abcdef')\nm2.position = 6\nm.copyfrom(m2, 0)"));
    EXPECT_EQ(Memory().data(), Memory("m2").data());
    EXPECT_EQ(Number(QStringLiteral("m2.position")), 10);
    EXPECT_EQ(Number(QStringLiteral("m.position")), 10);

    // Counted: from the source's position; too few bytes copy nothing.
    Run(QStringLiteral("m2.position = 6\nm.size = 0"));
    // From position 6 only 4 of the 10 bytes are left. The target stays empty and the source keeps
    // its position, so the next copy can start from the same place.
    EXPECT_EQ(Failure(QStringLiteral("m.copyfrom(m2, 10)")),
              QStringLiteral("Stream-Lesefehler an Position 6"));
    EXPECT_EQ(Memory().size(), 0);
    EXPECT_EQ(Number(QStringLiteral("m2.position")), 6);
    Run(QStringLiteral("m.copyfrom(m2, 2)\nf.copyfrom(m2, 0)\nm2.size = 0\nm2.copyfrom(f, 0)"));
    // Bytes 0 to 3 are the length and 4 and 5 are "ab", so two bytes from position 6 are "cd".
    EXPECT_EQ(Memory().data(), QByteArray("cd"));
    EXPECT_EQ(FileBytes(), QByteArray("\x06\0\0\0abcdef", 10));
    EXPECT_EQ(Memory("m2").data(), FileBytes());

    // The text file object t is an object, but has no stream to copy from, so it gets a message of
    // its own.
    const struct {
        const char* Statement;
        const char* Message;
    } errors[] = {
        {"m.copyfrom(nirgends, 0)", "Variable erwartet!"},
        {"m.copyfrom(n, 0)", "Variable muss Objekt sein!"},
        {"m.copyfrom(t, 0)", "CopyFrom... Stream ist nicht initialisiert!"},
    };
    for (const auto& row : errors) {
        SCOPED_TRACE(row.Statement);
        EXPECT_EQ(Failure(QString::fromLatin1(row.Statement)), QString::fromLatin1(row.Message));
    }
}

// Growing a file fills it with zero bytes and moves the position to the new end. Growing memory
// leaves the position alone, and cutting memory pulls it back when it lies beyond the end.
TEST_F(ScriptStreamObjects, SizeCutsAndMovesThePosition) {
    Run(QStringLiteral("f.writestring('abcdefghij')\nf.size = 0"));
    EXPECT_EQ(FileBytes(), QByteArray());
    EXPECT_EQ(Number(QStringLiteral("f.position")), 0);
    Run(QStringLiteral("f.size = 3"));
    EXPECT_EQ(FileBytes(), QByteArray(3, '\0'));
    EXPECT_EQ(Number(QStringLiteral("f.position")), 3);

    Run(QStringLiteral("m.writestring('abcdefghij')\nm.position = 10\nm.size = 0"));
    EXPECT_EQ(Number(QStringLiteral("m.position")), 0);
    // The string makes 14 bytes, so size 20 is growth and position 2 stays.
    Run(QStringLiteral("m.writestring('abcdefghij')\nm.position = 2\nm.size = 20"));
    EXPECT_EQ(Number(QStringLiteral("m.position")), 2);
    EXPECT_EQ(Number(QStringLiteral("m.size")), 20);
}

// Assigning writes over the start and keeps what lies behind it: "Hallo" replaces the five bytes
// of "Grüße" and " aus Köln" remains. The position ends after the written part, at 5. Reading
// gives everything from the start and leaves the position at the end, at 14.
TEST_F(ScriptStreamObjects, MemoryStringIsTheWholeContentAndAssigningDoesNotCut) {
    Run(QStringLiteral("m.string = 'Grüße aus Köln'\nm.string = 'Hallo'"));
    EXPECT_EQ(Memory().data(), QByteArray("Hallo aus K\xF6ln"));
    EXPECT_EQ(Number(QStringLiteral("m.position")), 5);
    EXPECT_EQ(Text(QStringLiteral("m.string")), QStringLiteral("Hallo aus Köln"));
    EXPECT_EQ(Number(QStringLiteral("m.position")), 14);
}

TEST_F(ScriptStreamObjects, MemoryFilesLoadAndSave) {
    const QString out = dir.filePath(QStringLiteral("m.bin"));
    const QString missing = dir.filePath(QStringLiteral("fehlt.bin"));
    // Saving writes the whole content although the position is 1, and puts the position back.
    Run(QStringLiteral("m.string = 'abc'\nm.position = 1\nm.savetofile('%1')").arg(out));
    EXPECT_EQ(objStreamFileBytes(out), QByteArray("abc"));
    EXPECT_EQ(Number(QStringLiteral("m.position")), 1);
    EXPECT_TRUE(Bool(QStringLiteral("m2.loadfromfile('%1')").arg(out)));
    EXPECT_EQ(Memory("m2").data(), QByteArray("abc"));

    // Used in an expression, a failed load gives false. The same call as a statement raises the
    // library's message with the file name. In both forms the old content stays.
    EXPECT_FALSE(Bool(QStringLiteral("m.loadfromfile('%1')").arg(missing)));
    EXPECT_EQ(Memory().data(), QByteArray("abc"));
    EXPECT_EQ(Failure(QStringLiteral("m.loadfromfile('%1')").arg(missing)),
              Gwa(LibraryLanguages(), 2, {missing}));
    EXPECT_FALSE(
        Bool(QStringLiteral("m.savetofile('%1')").arg(dir.filePath(QStringLiteral("kein/ordner.bin")))));

    // The position stays, or moves to the new end.
    QFile small(dir.filePath(QStringLiteral("klein.bin")));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly) && small.write("x") == 1);
    small.close();
    // The content shrinks from three bytes to one, so position 3 no longer exists and becomes 1.
    Run(QStringLiteral("m.position = 3\nm.loadfromfile('%1')").arg(small.fileName()));
    EXPECT_EQ(Number(QStringLiteral("m.position")), 1);
}

// Indexes start at 0. With three lines, insert(3, 'z') appends, and insert(0, 'first') then moves
// the others down, which puts Hello at 1. The search ignores case and gives -1 for no match.
TEST_F(ScriptStreamObjects, TextFileLinesAreEditedAsAList) {
    Run(QStringLiteral("t.add('Hello')\nt.add('b')\nt.add('a')\nt.insert(3, 'z')\nt.insert(0, 'first')"));
    EXPECT_EQ(Text(QStringLiteral("t.text")), QStringLiteral("first\r\nHello\r\nb\r\na\r\nz\r\n"));
    EXPECT_EQ(Number(QStringLiteral("t.indexof('HELLO')")), 1);
    EXPECT_EQ(Number(QStringLiteral("t.indexofstring('nichts')")), -1);
    EXPECT_EQ(Text(QStringLiteral("t.getstring(4)")), QStringLiteral("z"));
    // With five lines the last index is 4, so 5 is already too high for delete and string. For
    // insert 5 would still append, and 6 is the first index that fails.
    EXPECT_THROW(Run(QStringLiteral("t.delete(5)")), EListError);
    EXPECT_THROW(Run(QStringLiteral("t.insert(6, 'x')")), EListError);
    EXPECT_THROW(Run(QStringLiteral("s = t.string(5)")), EListError);
    Run(QStringLiteral("t.delete(0)\nt.sort"));
    // The order ignores case: "Hello" would come first if capitals sorted before small letters.
    EXPECT_EQ(Text(QStringLiteral("t.stringstext")), QStringLiteral("a\r\nb\r\nHello\r\nz\r\n"));
    // A lone LF is enough to end a line.
    Run(QStringLiteral("t.text = 'x' + chr(10) + 'y'"));
    EXPECT_EQ(Number(QStringLiteral("t.count")), 2);
    Run(QStringLiteral("t.clear"));
    EXPECT_EQ(Number(QStringLiteral("t.stringcount")), 0);
}

// One line with a character outside the ANSI page switches the whole file to UTF-8 with a byte
// order mark. The euro sign still fits as 0x80, while "Łódź" doesn't. Loading recognises both
// forms without being told.
TEST_F(ScriptStreamObjects, TextFilesSaveInTheAnsiPageUnlessALineNeedsMore) {
    const QString name = dir.filePath(QStringLiteral("liste.txt"));
    Run(QStringLiteral("t.add('Grüße')\nt.add('5 €')\nt.savetofile('%1')").arg(name));
    EXPECT_EQ(objStreamFileBytes(name), QByteArray("Gr\xFC\xDF"
                                                   "e\r\n5 \x80\r\n"));
    Run(QStringLiteral("t.add('Łódź')\nt.savestringstofile('%1')\nt.clear\nt.loadfromfile('%1')").arg(name));
    EXPECT_EQ(objStreamFileBytes(name).left(3), QByteArray("\xEF\xBB\xBF"));
    EXPECT_EQ(Text(QStringLiteral("t.text")), QStringLiteral("Grüße\r\n5 €\r\nŁódź\r\n"));
    EXPECT_THROW(
        Run(QStringLiteral("t.loadstringsfromfile('%1')").arg(dir.filePath(QStringLiteral("fehlt.txt")))),
        EFOpenError);
    // The failed load left the three lines in place.
    EXPECT_EQ(Number(QStringLiteral("t.count")), 3);
}

TEST_F(ScriptStreamObjects, PicturesTravelThroughTheBinaryFile) {
    pic.Picture = QByteArray("\x01\x02picture\xFF", 10);
    Run(QStringLiteral("f.writeimage(pic)\nf.position = 0"));
    // Emptied so that the bytes compared below can come only from the file.
    pic.Picture.clear();
    Run(QStringLiteral("f.readimage( pic )"));
    EXPECT_EQ(pic.Picture, QByteArray("\x01\x02picture\xFF", 10));

    const EInterRun unknown = ErrorOf([&] { Run(QStringLiteral("f.readimage(nirgends)")); });
    EXPECT_EQ(unknown.Number(), 18);
    EXPECT_EQ(ArgsOf(unknown), QStringList{QStringLiteral("nirgends")});
    // An existing component of the wrong sort gives 20 for a picture and 21 for an image list. An
    // unknown name gives 18 before the sort matters.
    EXPECT_EQ(InterRunNumber(QStringLiteral("f.writeimage(plain)")), 20);
    EXPECT_EQ(InterRunNumber(QStringLiteral("f.readimagelist(plain)")), 21);
    EXPECT_EQ(InterRunNumber(QStringLiteral("f.writeimagelist(nirgends)")), 18);
    // Members that only look the component up.
    for (const char* statement : {"f.readtextlist(plain)", "m.writeimage(plain)", "m.readimagelist(pic)"})
        EXPECT_EQ(InterRunNumber(QString::fromLatin1(statement)), 0) << statement;
    EXPECT_EQ(InterRunNumber(QStringLiteral("m.writetextlist(nirgends)")), 18);
}

// The gate is asked before a file is touched: even loading a file that doesn't exist gives 103,
// and the expression forms raise instead of giving false. Reading the size or setting the position
// of the binary file is refused as well.
TEST_F(ScriptStreamObjects, ARefusingGateTouchesNoFile) {
    const QString other = dir.filePath(QStringLiteral("anderes.txt"));
    Run(QStringLiteral("f.writeinteger(7)\nf.position = 0"));
    const QByteArray before = FileBytes();
    // Has to come after the preparation, since writing to f would be refused too. It lasts to the
    // end of the test.
    TScopedRecordingGate gate(true);
    const char* statements[] = {
        "n = f.readinteger",    "s = f.readstring",
        "f.readbyte(n)",        "f.writeinteger(1)",
        "f.writestring('x')",   "f.size = 0",
        "f.position = 2",       "n = f.size",
        "f.copyfrom(m, 0)",     "m.copyfrom(f, 0)",
        "f.writeimage(pic)",    "f.readimage(pic)",
        "m.savetofile('%1')",   "b = m.savetofile('%1')",
        "m.loadfromfile('%1')", "b = m.loadfromfile('%1')",
        "t.savetofile('%1')",   "t.loadfromfile('%1')",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        // The name is put in by replace because only some of the statements have a place for it.
        EXPECT_EQ(InterRunNumber(QString::fromLatin1(statement).replace(QStringLiteral("%1"), other)), 103);
    }
    // FileBytes goes to the file directly and not through a script, so it still works behind the
    // refusing gate.
    EXPECT_EQ(FileBytes(), before);
    EXPECT_FALSE(QFile::exists(other));
    // The size of a memory object can still be asked, and 0 shows that neither the copy nor the
    // loads brought anything in.
    EXPECT_EQ(Number(QStringLiteral("m.size")), 0);
}

// Checks the format with a reader that shares no code with the writer. The offsets follow from the
// widths: integer at 0, double at 4, Boolean at 12, string length at 13 and characters from 17.
// The last number printed is the count of bytes left over, which must be 0.
TEST_F(ScriptStreamObjects, AWrittenFileReadsBackInPython) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    Run(QStringLiteral(
        "f.writeinteger(-123456)\nf.writedouble(2.5)\nf.writeboolean(true)\nf.writestring('Grüße')"));
    // The other process sees only what has left the write buffer.
    ScriptGlobal("f").Obj->BinFile->flush();
    QProcess process;
    process.start(python,
                  {QStringLiteral("-c"),
                   QStringLiteral("import struct,sys\nd=open(sys.argv[1],'rb').read()\n"
                                  "i,=struct.unpack_from('<i',d,0)\nx,=struct.unpack_from('<d',d,4)\n"
                                  "b,=struct.unpack_from('?',d,12)\nn,=struct.unpack_from('<i',d,13)\n"
                                  "s=d[17:17+n].decode('cp1252')\nprint(i,x,b,s,len(d)-17-n)"),
                   FileName()});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
              QStringLiteral("-123456 2.5 True Grüße 0"));
}

// The result is the object's own stream and no copy, so it stays valid after the interpreter that
// read the parameter is gone. The word nothing gives a null pointer, which callers must expect.
TEST_F(ScriptStreamObjects, StreamParameterIsAMemoryObjectsStream) {
    const auto streamOf = [&](const QString& Source) {
        auto I = InterPrCreate(Source, &window);
        return InterPrReadStreamParam(*I, false, true, true, false);
    };
    EXPECT_EQ(streamOf(QStringLiteral("(m)")), &Memory());
    EXPECT_EQ(streamOf(QStringLiteral("(nothing)")), nullptr);
    // The parameter here follows an equals sign without parentheses and ends at the comma.
    auto I = InterPrCreate(QStringLiteral("= m2, x"), &window);
    EXPECT_EQ(InterPrReadStreamParam(*I, true, false, false, false), &Memory("m2"));
    for (const char* name : {"(f)", "(t)", "(n)", "(nirgends)"}) {
        SCOPED_TRACE(name);
        // A name that doesn't exist gives the same error 6 as an object or variable without a
        // memory stream, even for f, which does have a file stream.
        EXPECT_EQ(ErrorOf([&] { streamOf(QString::fromLatin1(name)); }).Number(), 6);
    }
}

} // namespace
} // namespace korvanta::test
