// The script members of a mail message, driven as the mail clients hand over behind "message(n)".

#include "objects/IdMessageObj.h"

#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "objects/IdMessage.h"
#include "objects/ObjVariable.h"
#include "runtime/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace korvanta::test {
namespace {

// Runs script member paths against a TIdMessage and checks the outcome, partly through further
// script readings and partly in the C++ model itself. Exec runs a path as a statement and Read
// evaluates it as an expression; the two go to different entry points, and several tests depend on
// that, because a failing file member raises in a statement but gives false in a reading. Failure
// turns a raised script error into one comparable text. Each test starts with its own empty
// message and temporary directory, while the statements inside a test build on one another, so
// their order matters.
class IdMessageObjTest : public TScriptTest {
protected:
    // Path is what follows "message(n)", from its ".".
    static void Exec(TIdMessage& Msg, const QString& Path) {
        // A new reader is made for each path. The dot has to be consumed before the member word is
        // read, and the reader then stands behind that word, where the member finds its own
        // arguments or assignment.
        auto I = InterPrCreate(Path, nullptr);
        InterPrExpectDot(*I);
        ExecIdMessageMember(*I, Msg, InterPrReadUpperWord(*I, kIdMessageMemberDelimiters));
    }
    static TObjValue Read(TIdMessage& Msg, const QString& Path) {
        auto I = InterPrCreate(Path, nullptr);
        InterPrExpectDot(*I);
        // Starts out empty and is filled by the call below; the reading of a missing text block is
        // expected to leave an empty value here.
        TObjValue value;
        GetIdMessageProperty(*I, Msg, InterPrReadUpperWord(*I, kIdMessageMemberDelimiters), value);
        return value;
    }
    // The short forms work on the fixture's own message. Tests that load a second message pass it
    // to the static forms above.
    void Exec(const QString& Path) { Exec(msg, Path); }
    TObjValue Read(const QString& Path) { return Read(msg, Path); }
    QString Text(const QString& Path) { return Read(Path).Text(); }
    double Number(const QString& Path) { return Read(Path).Number(); }
    // The InterRun number and arguments that the member raises, as "n: a, b".
    QString Failure(const std::function<void()>& Member) {
        // For the missing text block 5 the error number is 93 and its arguments are 5 and 0, which
        // gives "93: 5, 0".
        const EInterRun error = ErrorOf(Member);
        return QString::number(error.Number()) + QStringLiteral(": ") +
               ArgsOf(error).join(QStringLiteral(", "));
    }
    // Gives a name inside the temporary directory without creating the file, so the tests also use
    // it for files that must be missing.
    QString Path(const char* Name) const { return dir.filePath(QLatin1String(Name)); }

    TIdMessage msg;
    QTemporaryDir dir;
};

TEST_F(IdMessageObjTest, TextBlocksAndAttachmentsAreCountedAmongTheirOwnKind) {
    // Reading "add" adds a part at every evaluation.
    EXPECT_EQ(Number(".textblocks.add"), 1);
    // The value of "add" is the new count of that kind and not an index: 1, then 2 for texts, and
    // again 1 for the first attachment, although it is the third part.
    EXPECT_EQ(Number(".textblocks.add"), 2);
    EXPECT_EQ(Number(".attachments.add"), 1);
    EXPECT_EQ(msg.MessageParts.Count(), 3);

    // Text, attachment, text: text block 1 is the third part, attachment 0 the second.
    msg.Clear();
    // As a statement "add" drops its value but adds the part just the same.
    Exec(".textblocks.add");
    Exec(".attachments.add");
    Exec(".textblocks.add");
    // One assignment sets two fields: the type goes to ContentType and the charset parameter to
    // CharSet.
    Exec(".textblock(1).contenttype = 'text/html; charset=iso-8859-1'");
    Exec(".attachment(0).filename = 'befund.pdf'");
    EXPECT_EQ(msg.MessageParts.Items(2).ContentType(), QStringLiteral("text/html"));
    EXPECT_EQ(msg.MessageParts.Items(2).CharSet, QStringLiteral("iso-8859-1"));
    // The cast is unchecked and relies on part 1 being the attachment added between the two texts.
    EXPECT_EQ(static_cast<TIdAttachmentFile&>(msg.MessageParts.Items(1)).FileName,
              QStringLiteral("befund.pdf"));
    EXPECT_EQ(Number(".textblocks.count"), 2);
    EXPECT_EQ(Number(".attachments.count"), 1);

    // Clearing the text blocks of three texts and two attachments keeps both attachments in order.
    Exec(".attachments.add");
    // The second attachment is part 3, since the list now reads text, attachment, text,
    // attachment.
    Exec(".attachment(1).filename = 'zwei.pdf'");
    Exec(".textblocks.add");
    Exec(".textblocks.clear");
    // ASSERT, since the readings of both attachments below make no sense with another number of
    // parts.
    ASSERT_EQ(msg.MessageParts.Count(), 2);
    EXPECT_EQ(Text(".attachment(0).filename"), QStringLiteral("befund.pdf"));
    EXPECT_EQ(Text(".attachment(1).filename"), QStringLiteral("zwei.pdf"));
    Exec(".attachments.clear");
    EXPECT_EQ(msg.MessageParts.Count(), 0);

    // A text block that is not there reads empty; every other use of a missing part raises 93.
    Exec(".textblocks.add");
    // One text block exists here, so 0 is the highest valid index and 5 lies outside.
    EXPECT_TRUE(Read(".textblock(5).contenttype").IsEmpty());
    // Even a call with an effect does nothing on a missing text block when it is read; the part
    // count at the end of the test stays 1.
    EXPECT_TRUE(Read(".textblock(5).body.add('x')").IsEmpty());
    // The error's arguments are the index asked for and the highest valid one. With one text block
    // that is "5, 0"; without attachments the highest index is -1, hence "0, -1" and "-1, -1"
    // below.
    EXPECT_EQ(Failure([&] { Exec(".textblock(5).contenttype = 'text/html'"); }), QStringLiteral("93: 5, 0"));
    EXPECT_EQ(Failure([&] { Read(".attachment(0).filename"); }), QStringLiteral("93: 0, -1"));
    EXPECT_EQ(Failure([&] { Exec(".attachment(-1).filename = 'x'"); }), QStringLiteral("93: -1, -1"));
    EXPECT_EQ(msg.MessageParts.Count(), 1);
}

TEST_F(IdMessageObjTest, TextListMembers) {
    // The script expression joins the two lines with a carriage return and a line feed, and the
    // assignment splits them again, so the list holds "b=2" and "a=1" in this unsorted order.
    Exec(".body.text = 'b=2' + chr(13) + chr(10) + 'a=1'");
    // Value is the expected result as text, with "B:" in front of booleans so that they cannot
    // pass for a string. The rows also pin down that indexof ignores case ('A=1' finds "a=1"),
    // that indexofname compares what stands before "=", and that find gives true whether its
    // second argument is 0 or 99.
    struct TCase {
        const char* Path;
        const char* Value;
    } readings[] = {
        {".body.count", "2"},
        {".body.capacity", "2"},
        {".body.line(1)", "a=1"},
        {".body.indexof('A=1')", "1"},
        {".body.indexof('c')", "-1"},
        {".body.indexofname('a')", "1"},
        {".body.indexofname('c')", "-1"},
        {".body.find('a=1', 0)", "B:true"},
        {".body.find('a=1', 99)", "B:true"},
        {".body.find('c', 0)", "B:false"},
        {".body.sorted", "B:false"},
        {".body.commatext", "b=2,a=1"},
        {".body.text", "b=2\r\na=1\r\n"},
    };
    for (const TCase& row : readings) {
        const TObjValue value = Read(QLatin1String(row.Path));
        // Strings are taken as they are and the remaining kinds through Number, so a count of 2
        // becomes "2".
        const QString text = value.Kind() == TObjValue::ovBoolean
                                 ? (value.Bool() ? QStringLiteral("B:true") : QStringLiteral("B:false"))
                             : value.Kind() == TObjValue::ovString ? value.Text()
                                                                   : QString::number(value.Number());
        EXPECT_EQ(text, QString::fromUtf8(row.Value)) << row.Path;
    }
    // The comma and the quotes in this line force commatext to quote it and to double the inner
    // quotes, while the plain entries stay unquoted.
    Exec(".body.insert(0, 'mit Komma, \"Zitat\"')");
    EXPECT_EQ(Text(".body.commatext"), QStringLiteral("\"mit Komma, \"\"Zitat\"\"\",b=2,a=1"));
    // For a text list "add" gives the index of the new line: three lines were there, so it is 3.
    EXPECT_EQ(Number(".body.add('z')"), 3);
    Exec(".body.exchange(0, 3)");
    Exec(".body.line(1) = 'y'");
    Exec(".body.delete(2)");
    EXPECT_EQ(msg.Body.ToStringList(), (QStringList{"z", "y", "mit Komma, \"Zitat\""}));
    Exec(".body.sort");
    EXPECT_EQ(msg.Body.ToStringList(), (QStringList{"mit Komma, \"Zitat\"", "y", "z"}));
    // Three lines are left, so 2 is the last valid index. Text lists report a bad index as
    // EListError and not with the script error 93 of missing parts.
    EXPECT_THROW(Read(".body.line(3)"), EListError);
    EXPECT_THROW(Exec(".body.delete(-1)"), EListError);
    Exec(".headers.add('X-Eins: 1')");
    EXPECT_EQ(msg.Headers.Count(), 1);
    Exec(".body.clear");
    EXPECT_EQ(msg.Body.Count(), 0);

    // Files: a reading gives false on a failure, a statement raises it.
    EXPECT_FALSE(Read(QStringLiteral(".body.loadfromfile('%1')").arg(Path("fehlt.txt"))).Bool());
    // The same missing file as in the reading before, now as a statement.
    EXPECT_THROW(Exec(QStringLiteral(".body.loadfromfile('%1')").arg(Path("fehlt.txt"))), EFOpenError);
    // The umlaut and the sharp s show that writing and reading a list file agree on the encoding,
    // and the single resulting line shows that the final line break adds no empty one.
    Exec(".body.add('Grüße')");
    EXPECT_TRUE(Read(QStringLiteral(".body.savetofile('%1')").arg(Path("b.txt"))).Bool());
    Exec(QStringLiteral(".newsgroups.loadfromfile('%1')").arg(Path("b.txt")));
    EXPECT_EQ(msg.NewsGroups.ToStringList(), QStringList{QStringLiteral("Grüße")});
}

TEST_F(IdMessageObjTest, AddressesListsAndHeaderFields) {
    // Reading from's address on a message without one adds one empty from address.
    EXPECT_EQ(Text(".from.address"), QString());
    EXPECT_EQ(msg.FromList.Count(), 1);
    // Set in the model because the script cannot assign flags, as the end of this test checks. The
    // two bits read as one number, 17.
    msg.Flags = TIdMessage::mfAnswered | TIdMessage::mfSeen;
    EXPECT_EQ(Number(".flags"), 17);

    // The assignment splits at the commas. Reading the list gives bare addresses, so the name
    // "Bea" does not appear in the result.
    Exec(".recipients.emailaddresses = 'a@x.de, Bea <b@y.de>, c@z.de'");
    Exec(".recipients.delete(0)");
    EXPECT_EQ(Text(".recipients.emailaddresses"), QStringLiteral("b@y.de, c@z.de"));
    EXPECT_EQ(Number(".recipients.count"), 2);
    // Address lists answer "add" with 0 for the first entry, where part lists answer 1. The
    // assignment that follows replaces this empty entry.
    EXPECT_EQ(Number(".ccs.add"), 0);
    Exec(".ccs.emailaddresses = 'x@a.de, y@b.de'");
    Exec(".cc(1).domain = 'praxis.de'");
    Exec(".cc(0).user = 'info'");
    EXPECT_EQ(msg.CCList.EMailAddresses(), QStringLiteral("info@a.de, y@praxis.de"));
    // Fills the from address that the very first reading of this test created; no second one
    // appears in froms.
    Exec(".from.text = 'Praxis Süd <p@sued.de>'");
    EXPECT_EQ(Text(".from.name"), QStringLiteral("Praxis Süd"));
    EXPECT_EQ(Text(".froms.emailaddresses"), QStringLiteral("p@sued.de"));
    EXPECT_THROW(Read(".cc(2).address"), EListError);
    // Unlike "from", an indexed address creates nothing: an index outside the list raises both for
    // reading and for assigning.
    EXPECT_THROW(Exec(".bcc(0).address = 'x@y.de'"), EListError);

    // 260 is taken without an error but does not stay: it reads back as 4.
    Exec(".priority = 260");
    EXPECT_EQ(Number(".priority"), 4);
    Exec(".date = '05.03.2024 14:30:00'");
    EXPECT_EQ(Text(".date"), QStringLiteral("05.03.2024 14:30:00"));
    EXPECT_FALSE(Read(".usenowfordate").Bool());
    // The failed conversion must leave the former date in place, which the next reading checks.
    EXPECT_THROW(Exec(".date = 'morgen'"), EConvertError);
    EXPECT_EQ(Text(".date"), QStringLiteral("05.03.2024 14:30:00"));
    // The message id is given without angle brackets and reads back with them.
    Exec(".inreplyto = 'abc@x.de'");
    EXPECT_EQ(Text(".inreplyto"), QStringLiteral("<abc@x.de>"));
    // The charset parameter is split off the type, and its quotes are dropped.
    Exec(".contenttype = 'multipart/alternative; charset=\"utf-8\"'");
    EXPECT_EQ(Text(".contenttype"), QStringLiteral("multipart/alternative"));
    EXPECT_EQ(Text(".charset"), QStringLiteral("utf-8"));

    // Unknown words and members without a reading or a statement raise 3 with the word.
    EXPECT_EQ(Failure([&] { Read(".clear"); }), QStringLiteral("3: CLEAR"));
    EXPECT_EQ(Failure([&] { Exec(".flags = 1"); }), QStringLiteral("3: FLAGS"));
    EXPECT_EQ(Failure([&] { Read(".recipients.first"); }), QStringLiteral("3: FIRST"));
}

TEST_F(IdMessageObjTest, MembersSurviveSavingAndLoading) {
    QFile content(Path("befund.pdf"));
    ASSERT_TRUE(content.open(QIODevice::WriteOnly));
    content.write(QByteArray(5000, '\x01'));
    // Closed here so that the bytes are on disk before the message reads them while saving.
    content.close();
    for (const QString& statement : {
             // The statements depend on their order: a part has to be added before its index can
             // be used, and saving comes last.
             QStringLiteral(".subject = 'Befund für Jürgen'"),
             QStringLiteral(".from.text = 'Praxis Süd <p@sued.de>'"),
             QStringLiteral(".sender.address = 's@sued.de'"),
             QStringLiteral(".receiptrecipient.address = 'q@sued.de'"),
             QStringLiteral(".recipients.emailaddresses = 'a@x.de, b@y.de'"),
             QStringLiteral(".ccs.emailaddresses = 'c@z.de'"),
             QStringLiteral(".replyto.emailaddresses = 'r@sued.de'"),
             QStringLiteral(".organization = 'Praxis Süd'"),
             QStringLiteral(".references = '<1@x.de>'"),
             QStringLiteral(".inreplyto = '1@x.de'"),
             QStringLiteral(".priority = 1"),
             QStringLiteral(".date = '05.03.2024 14:30:00'"),
             QStringLiteral(".body.add('Guten Tag')"),
             QStringLiteral(".textblocks.add"),
             QStringLiteral(".textblock(0).body.text = 'Anbei der Befund.'"),
             QStringLiteral(".attachments.add"),
             QStringLiteral(".attachment(0).filename = 'Befund März.pdf'"),
             QStringLiteral(".attachment(0).contenttype = 'application/pdf'"),
             QStringLiteral(".attachment(0).storedpathname = '%1'").arg(Path("befund.pdf")),
             QStringLiteral(".savetofile('%1')").arg(Path("out.eml")),
         })
        Exec(statement);
    // A second message, so that what is read comes from the file and not from values still held in
    // the first one.
    TIdMessage back;
    Exec(back, QStringLiteral(".loadfromfile('%1')").arg(Path("out.eml")));
    for (const char* path :
         {".subject", ".from.text", ".sender.address", ".receiptrecipient.address",
          ".recipients.emailaddresses", ".ccs.emailaddresses", ".replyto.emailaddresses", ".organization",
          ".references", ".inreplyto", ".priority", ".date", ".body.text", ".textblocks.count",
          ".textblock(0).body.text", ".attachments.count", ".attachment(0).filename",
          ".attachment(0).contenttype", ".attachment(0).filesize"}) {
        // Each path is compared as text and as number, because the list mixes strings such as the
        // subject with numbers such as the counts.
        EXPECT_EQ(Read(back, QLatin1String(path)).Text(), Read(QLatin1String(path)).Text()) << path;
        EXPECT_EQ(Read(back, QLatin1String(path)).Number(), Read(QLatin1String(path)).Number()) << path;
    }
    // Content that was received lies in a temporary file that the message owns, whereas the
    // sender's attachment still points to the script's own file.
    EXPECT_TRUE(Read(back, ".attachment(0).fileistempfile").Bool());
    EXPECT_FALSE(Read(".attachment(0).fileistempfile").Bool());
    Exec(back, QStringLiteral(".attachment(0).savetofile('%1')").arg(Path("kopie.pdf")));
    QFile copy(Path("kopie.pdf"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray(5000, '\x01'));
    // Naming a file of the script's own for a received attachment lets the temporary one go.
    const QString temporary =
        back.MessageParts.NthOf(TIdMessagePart::pkAttachment, 0) != nullptr
            ? static_cast<TIdAttachmentFile*>(back.MessageParts.NthOf(TIdMessagePart::pkAttachment, 0))
                  ->StoredPathName()
            : QString();
    // Its old path was read beforehand, since this assignment replaces it and deletes the
    // temporary file.
    Exec(back, QStringLiteral(".attachment(0).storedpathname = '%1'").arg(Path("befund.pdf")));
    EXPECT_FALSE(QFile::exists(temporary));
    // Clearing lets the attachment go but must leave a file that the script named itself.
    Exec(back, ".clear");
    EXPECT_TRUE(QFile::exists(Path("befund.pdf")));
}

TEST_F(IdMessageObjTest, TheMimeSwitchesActOnLoadingAndSaving) {
    const QByteArray raw = "From: p@praxis.de\r\nSubject: x\r\nMIME-Version: 1.0\r\n"
                           "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n"
                           "--B\r\nContent-Type: text/plain\r\n\r\nHallo\r\n"
                           "--B\r\nContent-Type: application/octet-stream\r\n"
                           "Content-Disposition: attachment; filename=\"x.bin\"\r\n"
                           "Content-Transfer-Encoding: base64\r\n\r\nSW5oYWx0\r\n--B--\r\n";
    QFile in(Path("in.eml"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(raw);
    in.close();
    // Read undecoded and written unencoded: the same bytes go on.
    for (const QString& statement :
         {QStringLiteral(".nodecode = true"), QStringLiteral(".loadfromfile('%1')").arg(Path("in.eml")),
          QStringLiteral(".noencode = true"), QStringLiteral(".savetofile('%1')").arg(Path("out.eml"))})
        Exec(statement);
    // Undecoded, the content stays in the body, so no attachment is listed although the file holds
    // one.
    EXPECT_EQ(Number(".attachments.count"), 0);
    EXPECT_FALSE(Read(".ismsgsinglepartmime").Bool());
    QFile out(Path("out.eml"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll().toStdString(), raw.toStdString());

    // Decoded, with a disk that is full: the attachment is blocked, the rest is there.
    TIdMessage full;
    {
        // The limit holds until the closing brace, so it covers the loading and nothing else. The
        // input file had to be written before it.
        ScopedFileSizeLimit limit(0);
        Exec(full, QStringLiteral(".loadfromfile('%1')").arg(Path("in.eml")));
    }
    // The switch is off unless set, which is why loading marked the attachment and did not raise.
    EXPECT_FALSE(Read(full, ".exceptiononblockedattachments").Bool());
    EXPECT_TRUE(Read(full, ".attachment(0).attachmentblocked").Bool());
    EXPECT_EQ(Read(full, ".textblock(0).body.text").Text(), QStringLiteral("Hallo\r\n"));
}

TEST_F(IdMessageObjTest, StreamsOfMemoryObjects) {
    // The script's global variables are shared by the whole process, so the list is emptied before
    // and after this test.
    ScriptRuntime().GlobalVariableList.Clear();
    auto variable = std::make_unique<TVariable>();
    variable->Typ = vtObject;
    variable->Obj.Reset(NewUserObject(QStringLiteral("M"), QStringLiteral("m")));
    // The list takes over ownership; the returned pointer is valid until the list is cleared.
    TVariable* memory = ScriptRuntime().GlobalVariableList.Add(QStringLiteral("M"), std::move(variable));
    // Has to run before the next line, which dereferences the memory stream.
    InterPrRun(*InterPrCreate(QStringLiteral("m.fillobject('imemory')"), nullptr));
    // The same stream that the script knows as "m", so the test can fill and inspect it directly.
    QBuffer& stream = *memory->Obj->MemoryStream;

    const QByteArray raw = "From: a@b.de\r\nSubject: x\r\nMIME-Version: 1.0\r\n"
                           "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n"
                           "--B\r\nContent-Type: text/plain\r\n\r\nHallo\r\n"
                           "--B\r\nContent-Type: application/octet-stream\r\n"
                           "Content-Disposition: attachment; filename=\"../../x\"\r\n"
                           "Content-Transfer-Encoding: base64\r\n\r\nSW5oYWx0\r\n--B--\r\n";
    stream.buffer() = raw;
    // Replacing the bytes does not set the position, so the stream is rewound before each use.
    stream.seek(0);
    Exec(".loadfromstream(m)");
    EXPECT_EQ(Text(".attachment(0).filename"), QStringLiteral("../../x"));
    EXPECT_TRUE(Read(".attachment(0).fileistempfile").Bool());
    // The sender's file name is kept for display, but its path parts do not get into the name of
    // the stored file.
    EXPECT_FALSE(Text(".attachment(0).storedpathname").contains(QLatin1String("../")));
    // Eight base64 characters without padding stand for six bytes, the word "Inhalt" that is
    // compared below.
    EXPECT_EQ(Number(".attachment(0).filesize"), 6);
    EXPECT_EQ(Text(".textblock(0).body.text"), QStringLiteral("Hallo\r\n"));

    // The attachment's content, a text list and the whole message into the stream and back.
    stream.buffer().clear();
    stream.seek(0);
    Exec(".attachment(0).savetostream(m)");
    EXPECT_EQ(stream.buffer(), QByteArray("Inhalt"));
    stream.buffer().clear();
    stream.seek(0);
    EXPECT_TRUE(Read(".textblock(0).body.savetostream(m)").Bool());
    stream.seek(0);
    // Reads back the one line that the text block wrote, this time into another list of the
    // message.
    Exec(".extraheaders.loadfromstream(m)");
    EXPECT_EQ(msg.ExtraHeaders.ToStringList(), QStringList{QStringLiteral("Hallo")});
    stream.buffer().clear();
    stream.seek(0);
    Exec(".savetostream(m)");
    stream.seek(0);
    TIdMessage back;
    Exec(back, ".loadfromstream(m)");
    EXPECT_EQ(Read(back, ".attachment(0).filename").Text(), QStringLiteral("../../x"));
    EXPECT_EQ(Read(back, ".subject").Text(), QStringLiteral("x"));
    // "Nothing" is no stream: a reading gives false, a statement raises.
    EXPECT_FALSE(Read(".body.savetostream(nothing)").Bool());
    EXPECT_THROW(Exec(".savetostream(nothing)"), Exception);

    // The header lines are made without reading attachment contents.
    Exec(".attachments.add");
    // Naming a missing file is no error yet. Generating the header passes as well, and saving
    // fails because it needs the content.
    Exec(".attachment(1).storedpathname = '/fehlt/nirgends.pdf'");
    Exec(".generateheader");
    EXPECT_GE(msg.LastGeneratedHeaders.IndexOf(QStringLiteral("Subject: x")), 0)
        << msg.LastGeneratedHeaders.Text().toStdString();
    EXPECT_THROW(Exec(".savetostream(m)"), EFOpenError);
    // Comes last because it ends the variable that "memory" and "stream" refer to.
    ScriptRuntime().GlobalVariableList.Clear();
}

TEST_F(IdMessageObjTest, ARefusingGateStopsEveryFileMember) {
    Exec(".attachments.add");
    // Set up before the gate starts to refuse. The file itself is never created, so the size
    // reading below has to fail at the gate with 103 and not at the missing file.
    Exec(QStringLiteral(".attachment(0).storedpathname = '%1'").arg(Path("a.pdf")));
    // Refuses until the end of the test.
    TScopedRecordingGate gate(true);
    for (const QString& statement : {
             QStringLiteral(".savetofile('%1')").arg(Path("out.eml")),
             QStringLiteral(".loadfromfile('%1')").arg(Path("out.eml")),
             QStringLiteral(".body.savetofile('%1')").arg(Path("out.eml")),
             QStringLiteral(".headers.loadfromfile('%1')").arg(Path("out.eml")),
             QStringLiteral(".attachment(0).savetofile('%1')").arg(Path("out.eml")),
         })
        EXPECT_EQ(ErrorOf([&] { Exec(statement); }).Number(), 103) << statement.toStdString();
    // Readings normally turn a file failure into false, but a refusal by the gate raises here too.
    for (const QString& reading : {
             QStringLiteral(".body.savetofile('%1')").arg(Path("out.eml")),
             QStringLiteral(".extraheaders.loadfromfile('%1')").arg(Path("out.eml")),
             QStringLiteral(".attachment(0).filesize"),
         })
        EXPECT_EQ(ErrorOf([&] { Read(reading); }).Number(), 103) << reading.toStdString();
    // None of the refused saves may have created the file.
    EXPECT_FALSE(QFile::exists(Path("out.eml")));
}

} // namespace
} // namespace korvanta::test
