// The documents of a form: their stream form, finding by file name, adding files, and the script
// object "documents" run by the interpreter.

#include "model/DocumentItems.h"

#include "FakeClock.h"
#include "ScriptTestSupport.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/ScriptRuntime.h"
#include "text/DateUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// qToLittleEndian fixes the byte order whatever the host uses, so 8 becomes 08 00 00 00
// everywhere.
QByteArray documentInt32(qint32 Value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(Value, bytes.data());
    return bytes;
}

// The eight bytes of the value itself, low byte first. Nothing is rounded or formatted, so reading
// must give back exactly the same number.
QByteArray documentDouble(double Value) {
    QByteArray bytes(8, '\0');
    qToLittleEndian(Value, bytes.data());
    return bytes;
}

// The prefix counts bytes and no terminator follows: "G" becomes 01 00 00 00 47. Zero bytes inside
// the content are therefore harmless.
QByteArray documentAnsi(const QByteArray& Bytes) {
    return documentInt32(qint32(Bytes.size())) + Bytes;
}

// The prefix counts UTF-16 units while the payload takes two bytes for each, hence the factor 2:
// "T" becomes 01 00 00 00 54 00. An empty text is the four zero bytes of its length and nothing
// more.
QByteArray documentUnicode(const QString& Text) {
    return documentInt32(qint32(Text.size())) +
           QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

// Holds 0 as well as the values above 127, so content cut at a zero byte or sent through a text
// conversion would come back different.
QByteArray everyByte() {
    QByteArray bytes;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

// The item already sits in the list when it is returned, so callers may go on setting it but must
// not delete it. Only the name is set here; size, dates and folder stay as Add left them.
TDocumentItem* addDocument(TDocumentItems& Items, const QString& FileName) {
    TDocumentItem* item = Items.Add();
    item->SetFileName(FileName);
    return item;
}

// Writing and reading are both checked against bytes put together by hand. Reading back what
// SaveToString gave would not notice a layout changed the same way on both sides.
TEST(DocumentItems, StoreEmbeddedBytesUnchanged) {
    TDocumentItems items;
    TDocumentItem* item = addDocument(items, QStringLiteral("C:\\Briefe\\ä.pdf"));
    item->SetGUID("G");
    item->SetID("I");
    item->SetBinary(everyByte());
    // Dates are days with the time as a fraction, so .5 is noon and .25 is six in the morning.
    // Both fractions are exact in binary, which lets the test compare bytes.
    item->SetDateTime(45000.5);
    item->SetCreated(45001.25);
    item->SetSize(256);
    item->SetFolder(QStringLiteral("C:\\Briefe\\"));
    item->SetTypeGUID(QStringLiteral("T"));
    // IntegerA, Version, GUID, ID, IntegerB, Marked, UserColor, ImageIndex; then the document.
    const QByteArray block =
        documentInt32(0) + documentAnsi("1") + documentAnsi("G") + documentAnsi("I") + documentInt32(0) +
        documentInt32(0) + documentInt32(0) + documentInt32(0) +
        documentUnicode(QStringLiteral("C:\\Briefe\\ä.pdf")) + documentUnicode(QString()) +
        documentAnsi(everyByte()) + documentDouble(45000.5) + documentDouble(45001.25) + documentInt32(256) +
        documentUnicode(QStringLiteral("C:\\Briefe\\")) + documentUnicode(QStringLiteral("T"));
    // The second integer is 8 more than the block. For this single item that is the length of the
    // whole stream, the two leading integers of four bytes included.
    const QByteArray expected = documentInt32(1) + documentInt32(8 + qint32(block.size())) + block;
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(items.SaveToString().bytes().toHex(), expected.toHex());

    TDocumentItems read;
    ASSERT_TRUE(read.LoadFromString(AnsiString::fromBytes(expected)));
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.GetItem(0)->Binary(), everyByte());
    EXPECT_EQ(read.GetItem(0)->FileName(), QStringLiteral("C:\\Briefe\\ä.pdf"));

    // Cut anywhere inside the content, the read fails and the list keeps what it held.
    for (const qsizetype cut : {qsizetype(12), expected.size() / 2, expected.size() - 1}) {
        // The cut at 12 ends right behind IntegerA (4 + 4 + 4), the one at size() - 1 takes only
        // the high byte of the closing "T". Even that single missing byte has to fail the read.
        EXPECT_FALSE(read.LoadFromString(AnsiString::fromBytes(expected.left(cut)))) << cut;
        // ASSERT rather than EXPECT, because GetItem(0) below needs the item to be there.
        ASSERT_EQ(read.Count(), 1) << cut;
        EXPECT_EQ(read.GetItem(0)->Binary(), everyByte()) << cut;
    }
}

// The search compares without regard to case, first the whole stored name, then the part behind
// the last separator. Only when no whole name fits does a bare name count.
TEST(DocumentItems, IndexOfFileNameTriesTheFullPathBeforeTheBareName) {
    TDocumentItems items;
    addDocument(items, QStringLiteral("/praxis/alt/Befund.pdf"));
    addDocument(items, QStringLiteral("C:\\Neu\\befund.PDF"));
    addDocument(items, QStringLiteral("befund.pdf"));
    // "BEFUND.PDF" shares its bare name with all three entries, but only entry 2 equals it as a
    // whole. -1 stands for not found, and an empty name finds nothing.
    const struct {
        const char* name;
        int index;
    } rows[] = {
        {"c:\\neu\\BEFUND.pdf", 1},
        {"BEFUND.PDF", 2}, // a full path equal to the name wins over bare names found earlier
        {"Befund.pdf", 2},
        {"/PRAXIS/ALT/befund.pdf", 0},
        {"x.pdf", -1},
        {"", -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(items.IndexOfFileName(QString::fromUtf8(row.name)), row.index) << row.name;
    // Here no entry equals the name as a whole, so the second pass decides and the earliest bare
    // match wins, index 0. It cuts at the slash and at the backslash alike.
    TDocumentItems bare;
    addDocument(bare, QStringLiteral("/a/Brief.odt"));
    addDocument(bare, QStringLiteral("C:\\b\\brief.odt"));
    EXPECT_EQ(bare.IndexOfFileName(QStringLiteral("BRIEF.ODT")), 0);
}

// The list text shows the stored names with their paths, with CR LF between two names and none
// after the last. An empty list gives an empty text in both methods instead of an error.
TEST(DocumentItems, DisplayTheirFileNames) {
    TDocumentItems items;
    EXPECT_EQ(items.DisplayDocumentsList(), QString());
    EXPECT_EQ(items.DisplayFirstDocument(), QString());
    addDocument(items, QStringLiteral("/a/eins.pdf"));
    EXPECT_EQ(items.DisplayDocumentsList(), QStringLiteral("/a/eins.pdf"));
    addDocument(items, QStringLiteral("/b/zwei.pdf"));
    EXPECT_EQ(items.DisplayDocumentsList(), QStringLiteral("/a/eins.pdf\r\n/b/zwei.pdf"));
    EXPECT_EQ(items.DisplayFirstDocument(), QStringLiteral("/a/eins.pdf"));
}

TEST(DocumentItems, AddedFilesKeepTheirDateAndSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brief.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    // QFile buffers its writes. Closing brings all ten bytes to the disk before AddFile looks at
    // the size.
    file.close();
    // Created is the moment of adding and comes from the program's clock, so the clock has to
    // stand still before AddFile is called.
    TFakeClock clock(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    ScopedClock scoped(clock);
    TDocumentItems items;
    const TDocumentItem* item = items.AddFile(path);
    EXPECT_EQ(item->Size(), 10);
    EXPECT_EQ(item->Folder(), dir.path() + u'/');
    // The file's own time is the real one at which the test wrote it, so it can only be bounded
    // from below; day 40000 lies in July 2009.
    EXPECT_GT(item->DateTime(), 40000);
    EXPECT_DOUBLE_EQ(item->Created(), ToDateTime(QDateTime(QDate(2024, 3, 1), QTime(9, 30))));
    EXPECT_FALSE(item->IsEmbedded());
    // A file that does not exist is added all the same, with 0 for size and date. Its folder is
    // cut from the text of the name, so it needs no disk and works for a Windows path on any
    // platform.
    const TDocumentItem* missing = items.AddFile(QStringLiteral("C:\\fehlt\\x.pdf"));
    EXPECT_EQ(missing->Size(), 0);
    EXPECT_EQ(missing->DateTime(), 0);
    EXPECT_EQ(missing->Folder(), QStringLiteral("C:\\fehlt\\"));
}

// AddDroppedFiles compares whole paths without regard to case. Paths already in the list are not
// added again but handed back in listed, so that the caller can name them.
TEST(DocumentItems, DropsAddOnlyFilesNotListedUnderTheirFullPath) {
    TDocumentItems items;
    addDocument(items, QStringLiteral("/a/Brief.pdf"));
    QStringList listed;
    items.AddDroppedFiles(
        {QStringLiteral("/A/brief.PDF"), QStringLiteral("/b/Brief.pdf"), QStringLiteral("/b/BRIEF.pdf")},
        listed);
    // "/b/BRIEF.pdf" is reported because "/b/Brief.pdf" was added just before it in the same call:
    // each path is checked against the list as it has grown so far.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("/A/brief.PDF"), QStringLiteral("/b/BRIEF.pdf")}));
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.GetItem(1)->FileName(), QStringLiteral("/b/Brief.pdf")) << "same bare name, other file";
}

// The last separator of either kind decides, so "a/b\c/d.txt" gives "d.txt". The folder keeps its
// closing separator; a name without one is all bare name and has an empty folder.
TEST(DocumentItems, BareNameAndFolderCutAtEitherSeparator) {
    EXPECT_EQ(DocumentBareName(QStringLiteral("..\\..\\x.pdf")), QStringLiteral("x.pdf"));
    EXPECT_EQ(DocumentBareName(QStringLiteral("a/b\\c/d.txt")), QStringLiteral("d.txt"));
    EXPECT_EQ(DocumentBareName(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(DocumentFolder(QStringLiteral("C:\\x\\y.pdf")), QStringLiteral("C:\\x\\"));
    EXPECT_EQ(DocumentFolder(QStringLiteral("y.pdf")), QString());
}

// Programs get their variables as globals: n a number, s a text, b a Boolean.
class DocumentsScript : public TScriptTest {
protected:
    // The script runtime outlives the fixture, so leftovers of an earlier run are reset before the
    // three variables go in.
    DocumentsScript() {
        ScriptRuntime().ResetRunState();
        for (const auto& [name, typ] : {std::pair{"N", vtZahl}, {"S", vtText}, {"B", vtBool}}) {
            auto variable = std::make_unique<TVariable>();
            // The type must be set here, since valueOf picks the field to read by it.
            variable->Typ = typ;
            // The names go in as capitals, and global looks them up that way although the programs
            // write them small. The move hands the variable over to the list.
            ScriptRuntime().GlobalVariableList.Add(QString::fromLatin1(name), std::move(variable));
        }
    }
    // Takes the globals out again so that the next test neither finds N, S and B already there nor
    // sees their old values.
    ~DocumentsScript() override {
        ScriptRuntime().GlobalVariableList.Clear();
        ScriptRuntime().ResetRunState();
    }

    // Builds an interpreter for the source and ties its three form hooks to the list before
    // starting it; without them the word "documents" would lead nowhere. The hooks capture the
    // fixture by reference, which holds because the interpreter dies at the end of this method. An
    // error in the program leaves as an exception, as ErrorOf expects.
    void run(const QString& Source) {
        std::unique_ptr<TInterPr> I = InterPrCreate(Source, nullptr);
        I->FOnIfFormPropertyExist = [&](PInterPr P, const QString& Value, TAppContr& AWC, bool& Exists) {
            documents.InterPrIfPropertyExist(*P, Value, AWC, Exists);
        };
        I->FOnGetFormProperty = [&](PInterPr P, const QString& Value, bool& Exists, TFuncTyp& R) {
            documents.InterPrGetProperty(*P, Value, Exists, R);
        };
        // The returned flag tells the interpreter whether the list took the assignment or call.
        I->FOnSetFormProperty = [&](PInterPr P, const QString& Wort, TAppContr& AWC) {
            return documents.InterPrSetPropertyEx(*P, Wort, AWC);
        };
        InterPrRun(*I);
    }
    // The result of Find is dereferenced unchecked, so Name has to be one of "N", "S" and "B".
    TVariable& global(const char* Name) {
        return *ScriptRuntime().GlobalVariableList.Find(QString::fromLatin1(Name));
    }
    QVariant valueOf(const char* Name) {
        const TVariable& variable = global(Name);
        return variable.Typ == vtZahl   ? QVariant(variable.Zahl)
               : variable.Typ == vtBool ? QVariant(variable.Bool)
                                        : QVariant(variable.Text);
    }

    // Lives as long as the fixture, not the run, so a program finds what the one before it left.
    TDocumentItems documents;
};

TEST_F(DocumentsScript, EachMemberIsWrittenAndReadBack) {
    documents.Add();
    documents.Add();
    // The rows build on each other and must stay in this order. "index = 0" moves document 1 to
    // the front, which is why "Befund" and BRIEF.PDF are then found at 0. "n = documents.add"
    // gives the new index 2, the bare "documents.add" makes it four, and the two deletes bring it
    // back to two. A size of 12.6 is rounded to 13.
    const struct {
        const char* source;
        const char* variable;
        QVariant value;
    } rows[] = {
        {"documents(1).filename = 'C:\\Post\\' + 'brief.pdf'\r\ns = documents(1).filename", "S",
         QStringLiteral("C:\\Post\\brief.pdf")},
        {"documents(1).description = 'Befund'\r\ns = documents(1).description", "S",
         QStringLiteral("Befund")},
        {"documents(0).guid = 'ABC'\r\ns = documents(0).guid", "S", QStringLiteral("ABC")},
        {"documents(0).binary = 'Inhalt'\r\ns = documents(0).binary", "S", QStringLiteral("Inhalt")},
        {"documents(0).datetime = '02.03.2024 10:15:00'\r\ns = documents(0).datetime", "S",
         QStringLiteral("02.03.2024 10:15:00")},
        {"documents(0).created = '04.05.2023'\r\ns = documents(0).created", "S",
         QStringLiteral("04.05.2023")},
        {"documents(0).size = 12.6\r\nn = documents(0).size", "N", 13.0},
        {"documents(1).folder = 'C:\\Post\\'\r\ns = documents(1).folder", "S", QStringLiteral("C:\\Post\\")},
        {"documents(1).index = 0\r\ns = documents(0).description", "S", QStringLiteral("Befund")},
        {"n = documents(1).index", "N", 1.0},
        {"n = documents.count", "N", 2.0},
        {"n = documents.indexofname('BRIEF.PDF')", "N", 0.0},
        {"n = documents.add", "N", 2.0},
        {"documents.add\r\nn = documents.count", "N", 4.0},
        {"documents.delete(3)\r\ndocuments.delete(2)\r\nn = documents.count", "N", 2.0},
    };
    for (const auto& row : rows) {
        run(QString::fromLatin1(row.source));
        EXPECT_EQ(valueOf(row.variable), row.value) << row.source;
    }
    run(QStringLiteral("documents.clear"));
    EXPECT_EQ(documents.Count(), 0);
    run(QStringLiteral("n = documents.count"));
    EXPECT_EQ(valueOf("N"), 0.0);
}

TEST_F(DocumentsScript, DateIsReadAndWrittenButUnknownToTheExistenceTest) {
    documents.Add()->SetDateTime(ToDateTime(QDateTime(QDate(2024, 1, 2), QTime(8, 0))));
    // The source begins behind the word "documents", because that word is handed to the list as a
    // separate argument.
    std::unique_ptr<TInterPr> I = InterPrCreate(QStringLiteral("(0).date = '05.06.2024'"), nullptr);
    TAppContr control;
    // Starts as true so that the false below can only come from the call.
    bool exists = true;
    documents.InterPrIfPropertyExist(*I, QStringLiteral("DOCUMENTS"), control, exists);
    EXPECT_FALSE(exists);
    // The reading position must be back at the start: the assignment below uses the same
    // interpreter and has to read "(0).date" from its first character.
    EXPECT_EQ(I->S, 1) << "nothing read";
    TAppContr fresh;
    EXPECT_TRUE(documents.InterPrSetPropertyEx(*I, QStringLiteral("DOCUMENTS"), fresh));
    EXPECT_EQ(DateToStr(documents.GetItem(0)->DateTime()), QStringLiteral("05.06.2024"));
    run(QStringLiteral("s = documents(0).date"));
    EXPECT_EQ(valueOf("S"), QStringLiteral("05.06.2024"));

    // The classes the existence test gives.
    const struct {
        const char* member;
        TVariableTyp typ;
    } rows[] = {
        {"(0).filename", vtText}, {"(0).size", vtZahl},
        {"(0).index", vtZahl},    {"(0).savetofile('x')", vtProc},
        {".count", vtZahl},       {".adddocument", vtZahl},
        {".clear", vtProc},       {".delete(0)", vtProc},
    };
    for (const auto& row : rows) {
        // A new interpreter for each row, since a test that finds its member may move the reading
        // position.
        std::unique_ptr<TInterPr> P = InterPrCreate(QString::fromLatin1(row.member), nullptr);
        TAppContr member;
        documents.InterPrIfPropertyExist(*P, QStringLiteral("DOCUMENTS"), member, exists);
        EXPECT_TRUE(exists) << row.member;
        EXPECT_EQ(member.PropTyp, row.typ) << row.member;
    }
}

// The arguments are name, description, size, file date and creation date; the call gives the index
// of the new document. The folder is no argument but is cut from the name. 99.5 is stored as 100.
TEST_F(DocumentsScript, AddDocumentReadsFiveArguments) {
    run(QStringLiteral(
        "n = documents.adddocument('C:\\A\\b.pdf', 'Brief', 99.5, '01.02.2024 10:00:00', 'kein Datum')"));
    EXPECT_EQ(valueOf("N"), 0.0);
    ASSERT_EQ(documents.Count(), 1);
    const TDocumentItem* item = documents.GetItem(0);
    EXPECT_EQ(item->FileName(), QStringLiteral("C:\\A\\b.pdf"));
    EXPECT_EQ(item->Folder(), QStringLiteral("C:\\A\\"));
    EXPECT_EQ(item->Description(), QStringLiteral("Brief"));
    EXPECT_EQ(item->Size(), 100);
    EXPECT_EQ(DateTimeToStr(item->DateTime()), QStringLiteral("01.02.2024 10:00:00"));
    EXPECT_EQ(item->Created(), 0) << "a date that does not parse leaves 0";
    EXPECT_FALSE(item->IsEmbedded());
}

TEST_F(DocumentsScript, IndexOutsideTheListOrAnUnknownMemberStopsTheRun) {
    for (int i = 0; i < 5; ++i)
        addDocument(documents, QStringLiteral("d%1.pdf").arg(i));
    // The valid indexes are 0 to 4, so 5 is the first one beyond the end. Error 12 carries the
    // index, error 48 the member in capitals. "documents.filename" fails because a file name
    // belongs to one document and needs an index.
    const struct {
        const char* source;
        int number;
        QStringList args;
    } rows[] = {
        {"documents(5).filename = 'x'", 12, {QStringLiteral("5")}},
        {"documents(-1).size = 1", 12, {QStringLiteral("-1")}},
        {"s = documents(5).filename", 12, {QStringLiteral("5")}},
        {"documents.delete(7)", 12, {QStringLiteral("7")}},
        {"documents(0).farbe = 1", 48, {QStringLiteral("FARBE")}},
        {"n = documents.filename", 48, {QStringLiteral("FILENAME")}},
    };
    for (const auto& row : rows) {
        const EInterRun error = ErrorOf([&] { run(QString::fromLatin1(row.source)); });
        EXPECT_EQ(error.Number(), row.number) << row.source;
        EXPECT_EQ(ArgsOf(error), row.args) << row.source;
        // The error must come before any change, so the list is as long as before and its last
        // item is untouched.
        EXPECT_EQ(documents.Count(), 5) << row.source;
        EXPECT_EQ(documents.GetItem(4)->FileName(), QStringLiteral("d4.pdf")) << row.source;
    }
}

TEST_F(DocumentsScript, LoadAndSaveGiveTheFileBackByteForByte) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("quelle.bin"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(everyByte());
    file.close();
    const QString target = dir.filePath(QStringLiteral("ziel.bin"));
    documents.Add();
    // This gate lets file access pass and records the questions. It has to stand before the first
    // program runs.
    TScopedRecordingGate gate(false);
    run(QStringLiteral("b = documents(0).loadfromfile('%1')").arg(source));
    EXPECT_EQ(valueOf("B"), true);
    EXPECT_EQ(documents.GetItem(0)->Binary(), everyByte());
    run(QStringLiteral("b = documents(0).savetofile('%1')").arg(target));
    EXPECT_EQ(valueOf("B"), true);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), everyByte());
    // A file that cannot be read gives false, not an error, and the content loaded before stays.
    run(QStringLiteral("b = documents(0).loadfromfile('%1')").arg(dir.filePath(QStringLiteral("fehlt"))));
    EXPECT_EQ(valueOf("B"), false);
    EXPECT_EQ(documents.GetItem(0)->Binary(), everyByte());
    // The folder "fehlt" does not exist, so the target cannot be created.
    run(QStringLiteral("b = documents(0).savetofile('%1')")
            .arg(dir.filePath(QStringLiteral("fehlt/ziel.bin"))));
    EXPECT_EQ(valueOf("B"), false) << "a write that fails says so";
    // One question for each of the four runs, the two that failed included.
    EXPECT_EQ(gate->Asked.size(), 4);
}

TEST_F(DocumentsScript, ARefusingGateStopsFileAccessBeforeAnythingIsTouched) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("ziel.bin"));
    documents.Add()->SetBinary("geheim");
    TScopedRecordingGate gate(true);
    // The target does not exist, so loading would fail even with leave, but then with false as its
    // result. Error 103 shows that the gate stopped the program first.
    for (const char* member : {"savetofile", "loadfromfile"}) {
        const EInterRun error = ErrorOf(
            [&] { run(QStringLiteral("b = documents(0).%1('%2')").arg(QLatin1String(member), target)); });
        EXPECT_EQ(error.Number(), 103) << member;
    }
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(documents.GetItem(0)->Binary(), QByteArray("geheim"));
}

TEST_F(DocumentsScript, TheMemberListShowsEveryMember) {
    QStringList list;
    // Needs no list and no document. Members that begin with "()." belong to one document and want
    // an index, the others to the list itself; the kind follows the bar. The comparison also fixes
    // the order.
    TDocumentItems::GetPropertyList(list);
    EXPECT_EQ(list, (QStringList{
                        QStringLiteral("().filename|String"),
                        QStringLiteral("().description|String"),
                        QStringLiteral("().guid|String"),
                        QStringLiteral("().binary|String"),
                        QStringLiteral("().datetime|String"),
                        QStringLiteral("().created|String"),
                        QStringLiteral("().size|Integer"),
                        QStringLiteral("().index|Integer"),
                        QStringLiteral("().folder|String"),
                        QStringLiteral("().loadfromfile|Boolean"),
                        QStringLiteral("().savetofile|Boolean"),
                        QStringLiteral("indexofname|Integer"),
                        QStringLiteral("add|Function"),
                        QStringLiteral("adddocument|Function"),
                        QStringLiteral("delete|Procedure"),
                        QStringLiteral("count|Integer"),
                        QStringLiteral("clear|Procedure"),
                    }));
}

} // namespace
