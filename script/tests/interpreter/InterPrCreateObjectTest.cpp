// fillobject: type words and synonyms, the listing types, the stream types, the host's own types,
// the order of emptying and creating, and the member contract of a type's server.

#include "FakeClock.h"
#include "ObjTestSupport.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "WordLists.h"
#include "core/Component.h"
#include "core/StringList.h"
#include "interpreter/InterPrReader.h"
#include "objects/ObjDescription.h"
#include "objects/ObjTypes.h"
#include "runtime/Exception.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>

using namespace korvanta;
using namespace korvanta::test;

namespace {

using ScriptFillObject = TScriptTest;

// Puts a server in place for the test's lifetime.
class TScopedObjType {
public:
    // RegisterObjType hands back the server it displaces, so registering and saving happen in one
    // step. For a while the whole program sees the test's server under this type word, not just
    // one interpreter.
    TScopedObjType(TKeyword Type, const TObjTypeServer& Server)
        : m_type(Type), m_old(RegisterObjType(Type, Server)) {}
    // Runs on an early return from a failed ASSERT as well, so a later test finds the type served
    // as before.
    ~TScopedObjType() { RegisterObjType(m_type, m_old); }

private:
    TKeyword m_type;
    TObjTypeServer m_old;
};

// A run-time holder that writes its birth and end into a log, wrapping a component.
QStringList g_runtimeLog;
// Runs on from test to test and is not reset when the log is cleared, so a test has to work out
// the numbers it expects from the current count.
int g_runtimeCount = 0;

// Owns its component and stands in for what a real type keeps behind MultiPointer. Numbering the
// instances lets a log show which holder was released, and when, relative to the creation of the
// next.
class TLoggedRuntime : public TObjRuntime {
public:
    TLoggedRuntime() : m_number(++g_runtimeCount), m_component(new TComponent) {
        g_runtimeLog << QStringLiteral("new %1").arg(m_number);
    }
    // After Destroy the pointer is null and the delete does nothing, so the "free" entry is
    // written whether or not the component was destroyed earlier.
    ~TLoggedRuntime() override {
        delete m_component;
        g_runtimeLog << QStringLiteral("free %1").arg(m_number);
    }
    ComponentCore* Component() const override { return m_component; }
    // Turns false once Destroy has run, while the holder itself stays in place. That is how an
    // object can have a run-time holder and still lack a usable component.
    bool Alive() const override { return m_component != nullptr; }
    // Plays the part of an outside owner deleting the component. Clearing the pointer is what
    // makes Alive report the loss and keeps the destructor from deleting a second time.
    void Destroy() {
        delete m_component;
        m_component = nullptr;
    }

private:
    int m_number;
    TComponent* m_component;
};

// Logs the type name as it stands when creation starts, which shows whether the object was already
// typed. The new holder is built before the assignment would drop an old one, so had the fill not
// emptied the object first, the log would read "new 2" ahead of "free 1".
void loggedCreate(TInterPr&, TObjVariable& Obj, TObjFill&) {
    g_runtimeLog << QStringLiteral("typed %1").arg(Obj.ObjectTyp);
    Obj.MultiPointer = std::make_unique<TLoggedRuntime>();
}

// An object with one member, to see whether a fill left it as it was.
std::unique_ptr<TObjVariable> objectWithContent() {
    auto obj = NewTestObject();
    // Code 40 opens an object description and 41 closes it; the line between them gives the string
    // member NAME, which ObjMembers later shows as "NAME=s:Anna". The object therefore starts with
    // the type User and one member.
    LoadObjDescription(*obj, QStringLiteral("40$User\n1$NAME$Anna\n41$User"));
    return obj;
}

TEST_F(ScriptFillObject, ATypeWordOrItsSynonymMakesTheSameType) {
    // Type words are matched without regard to case, a synonym ends in the same type as the main
    // word, and the row with 'i' + 'timer' shows that the argument is evaluated as an expression
    // and not read as a bare word.
    const struct {
        const char* Arguments;
        const char* Type;
        int Members;
    } rows[] = {
        {"('itimer')", "ITIMER", 4},
        {"('timersource')", "ITIMER", 4},
        {"('ITimer')", "ITIMER", 4},
        {"('i' + 'timer')", "ITIMER", 4},
        {"('imemtable')", "IMEMTABLE", 25},
        {"('memorysource')", "IMEMORY", 22},
        {"('itextfile')", "ITEXTFILE", 22},
        {"('ifoldermonitor', '/daten', 'Changed')", "IFOLDERMONITOR", 11},
        {"('iaction', Nothing)", "IACTION", 12},
        {"('iactionlist')", "IACTIONLIST", 4},
        {"('ftpsource')", "IFTP", 188},
        {"('httpsource')", "IHTTP", 99},
        {"('pop3source')", "IPOP3", 47},
        {"('smtpsource')", "ISMTP", 36},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Arguments);
        // Starting from an object that already holds NAME makes the count strict: a leftover
        // member would turn the 4 of a timer into 5.
        auto obj = objectWithContent();
        FillTestObject(*obj, QString::fromLatin1(row.Arguments));
        EXPECT_EQ(obj->ObjectTyp, QString::fromLatin1(row.Type));
        EXPECT_EQ(ObjMembers(*obj).size(), row.Members);
        EXPECT_FALSE(ObjMembers(*obj).contains(QStringLiteral("NAME=s:Anna")));
    }
}

TEST_F(ScriptFillObject, AFillStampsTheObjectAndReadsItsClosingParenthesis) {
    TFakeClock clock(QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7)));
    ScopedClock scoped(clock);
    auto obj = NewTestObject();
    // The text goes on after the closing parenthesis. If the fill left the parenthesis unread, the
    // next word read would not be x.
    auto I = InterPrCreate(QStringLiteral("('imemory') x"), nullptr);
    InterPrCreateObject(*I, *obj, TObjCreateMode::FillObject);
    EXPECT_EQ(obj->Datum, QStringLiteral("02.03.2024"));
    EXPECT_EQ(obj->Zeit, QStringLiteral("14:03:07"));
    EXPECT_EQ(InterPrReadWord(*I, u" "), QStringLiteral("x"));
    // An ASSERT, because the next line dereferences the stream.
    ASSERT_TRUE(obj->MemoryStream);
    EXPECT_TRUE(obj->MemoryStream->isOpen());
}

TEST_F(ScriptFillObject, AnUnknownWordListsTheTypeWords) {
    // Being named in the error's list is not enough to be accepted: isql and iclientsocket appear
    // there and still raise 30, just as the unrelated word kunde does.
    for (const char* word : {"isql", "iclientsocket", "kunde"}) {
        SCOPED_TRACE(word);
        auto obj = objectWithContent();
        const EInterRun e = ErrorOf([&] { FillTestObject(*obj, QStringLiteral("('%1')").arg(word)); });
        EXPECT_EQ(e.Number(), 30);
        const QString upper = QString::fromLatin1(word).toUpper();
        // The first line is the message proper with the word in upper case and brackets, such as
        // [KUNDE]; the remaining lines are the type words. They are compared as a list, so their
        // order counts too.
        const QStringList lines = e.Message().split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.first(), Gwa(InterRunLanguages(), 30, {u'[' + upper + u']'}));
        EXPECT_EQ(
            lines.mid(1),
            QStringList({"IMEMTABLE",      "ITABLE",    "ISQL",          "IADOSQL",       "IDIRECTORY",
                         "IFILE",          "ITEXTFILE", "IBINARYFILE",   "IMEMORY",       "IACTIVEPROCESS",
                         "IFOLDERMONITOR", "IBITMAP",   "ICLIENTSOCKET", "ISERVERSOCKET", "IFTP",
                         "IHTTP",          "IPOP3",     "ISMTP",         "ITIMER",        "IMT940",
                         "IPOPUPMENU",     "IACTION",   "IACTIONLIST",   "IIMAGELIST"}));
        // The word is refused before the object is emptied, so Anna is still there.
        EXPECT_EQ(ObjMembers(*obj), QStringList{"NAME=s:Anna"});
    }
}

TEST_F(ScriptFillObject, TheHostSuppliesTheDescriptionOfItsOwnTypes) {
    QStringList asked;
    const auto hook = [&](TInterPr& I) {
        I.FOnGetFillObject = [&](PInterPr, TObjVariable*, const QString& Prop, QString& Methods) {
            // Records what the host is given: the type word in upper case and a still empty
            // description. "KUNDE|" in the final check stands for exactly that.
            asked << Prop + u'|' + Methods;
            if (Prop != u"KUNDE")
                return false;
            // Answering true makes the interpreter load this text. The nested 40/41 pair describes
            // a child object, so ADRESSE turns up among the child names and not among the members.
            Methods = QStringLiteral("40$KUNDE\r\n40$ADRESSE\r\n41$ADRESSE\r\n1$NAME$Meier\r\n41$KUNDE");
            return true;
        };
    };
    auto obj = objectWithContent();
    FillTestObject(*obj, QStringLiteral("('Kunde')"), hook);
    EXPECT_EQ(obj->ObjectTyp, QStringLiteral("KUNDE"));
    EXPECT_EQ(ObjMembers(*obj), QStringList{"NAME=s:Meier"});
    EXPECT_EQ(ObjChildNames(*obj), QStringList{"ADRESSE"});
    EXPECT_FALSE(obj->Datum.isEmpty());

    // When the host answers false, the word counts as unknown and raises the same error 30 as
    // without a host. The list of questions then proves that the host was asked once per fill.
    EXPECT_EQ(ErrorOf([&] { FillTestObject(*obj, QStringLiteral("('lieferant')"), hook); }).Number(), 30);
    EXPECT_EQ(asked, QStringList({"KUNDE|", "LIEFERANT|"}));
}

TEST_F(ScriptFillObject, AWrongModeWordLeavesABinaryFileEmptiedAndTyped) {
    auto obj = objectWithContent();
    FillTestObject(*obj, QStringLiteral("('imemory')"));
    // A QPointer becomes null when its QBuffer is destroyed, so the test can see that the old
    // stream is really gone without touching freed memory.
    const QPointer<QBuffer> stream = obj->MemoryStream.get();
    const EInterRun e =
        ErrorOf([&] { FillTestObject(*obj, QStringLiteral("('ibinaryfile', 'a.dat', 'x')")); });
    EXPECT_EQ(e.Number(), 29);
    EXPECT_EQ(e.Message(), Gw(InterRunLanguages(), 29) + QStringLiteral(" (OPENFILE oder CREATEFILE)"));
    EXPECT_EQ(obj->ObjectTyp, QStringLiteral("IBINARYFILE"));
    EXPECT_TRUE(ObjMembers(*obj).isEmpty());
    EXPECT_FALSE(obj->BinFile);
    EXPECT_TRUE(stream.isNull());
}

TEST_F(ScriptFillObject, ABinaryFileIsOpenedOrCreated) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Werte.dat"));
    auto obj = NewTestObject();
    // The mode openfile expects an existing file. It raises instead of creating one, which the
    // check on the next line confirms.
    EXPECT_THROW(FillTestObject(*obj, QStringLiteral("('ibinaryfile', '%1', 'openfile')").arg(name)),
                 EFOpenError);
    EXPECT_FALSE(QFile::exists(name));

    FillTestObject(*obj, QStringLiteral("('binaryfilesource', '%1', 'CreateFile')").arg(name));
    ASSERT_TRUE(obj->BinFile);
    EXPECT_EQ(obj->BinFile->write("abc"), 3);
    EXPECT_EQ(ObjMembers(*obj).first(), QStringLiteral("FileName=s:") + name + QStringLiteral(" ro"));

    // Refilling the same object replaces the stream it wrote through. Reading "abc" back shows
    // that those bytes had reached the file by then and that openfile does not truncate it.
    FillTestObject(*obj, QStringLiteral("('ibinaryfile', '%1', 'openfile')").arg(name));
    ASSERT_TRUE(obj->BinFile);
    EXPECT_EQ(obj->BinFile->readAll(), QByteArray("abc"));
    EXPECT_TRUE(obj->BinFile->isWritable());
}

TEST_F(ScriptFillObject, ATextFileLoadsItsLinesAndAMissingOneIsEmpty) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Liste.txt"));
    // Both lines end in CR LF. The final line break must not yield a third, empty line.
    WriteFileBytes(name, QByteArray("eins\r\nzwei\r\n"));
    auto obj = NewTestObject();
    FillTestObject(*obj, QStringLiteral("('itextfile', '%1')").arg(name));
    ASSERT_TRUE(obj->StringList);
    EXPECT_EQ(obj->StringList->ToStringList(), QStringList({"eins", "zwei"}));
    // A missing text file is no error, in contrast to a binary file in openfile mode. Reusing the
    // object also shows that the two lines of the previous fill are gone.
    FillTestObject(*obj,
                   QStringLiteral("('itextfile', '%1')").arg(dir.filePath(QStringLiteral("fehlt.txt"))));
    ASSERT_TRUE(obj->StringList);
    EXPECT_EQ(obj->StringList->Count(), 0);
}

TEST_F(ScriptFillObject, AFolderListsItsSubFoldersSorted) {
    QTemporaryDir dir;
    // Created out of order, with a dot folder that the listing has to leave out; the plain file
    // written below must not appear either.
    for (const char* folder : {"beta", "Alpha", ".versteckt", "gamma"})
        QDir(dir.path()).mkdir(QString::fromLatin1(folder));
    WriteFileBytes(dir.filePath(QStringLiteral("datei.txt")), "x");
    auto obj = NewTestObject();
    FillTestObject(*obj, QStringLiteral("('idirectory', '%1')").arg(dir.path()));
    EXPECT_EQ(obj->ObjectTyp, QStringLiteral("IDIRECTORY"));
    EXPECT_EQ(ObjMembers(*obj), QStringList({"Alpha=s:Alpha", "beta=s:beta", "gamma=s:gamma"}));

    QTemporaryDir empty;
    auto fresh = NewTestObject();
    FillTestObject(*fresh, QStringLiteral("('directorysource', '%1')").arg(empty.path()));
    EXPECT_EQ(fresh->ObjectTyp, QStringLiteral("IDIRECTORY"));
    // A new object has no property list, and an empty folder does not create one. The object
    // filled earlier keeps its list and merely loses the members, hence the different expectation
    // for it below.
    EXPECT_EQ(ObjMembers(*fresh), QStringList{"<no list>"});
    FillTestObject(*obj, QStringLiteral("('idirectory', '%1')").arg(empty.path()));
    EXPECT_TRUE(ObjMembers(*obj).isEmpty());
}

TEST_F(ScriptFillObject, AFileListHoldsTheMatchingFilesByFullPath) {
    QTemporaryDir dir;
    // The $ in a$1.txt is also the field separator of description texts, so this name shows that a
    // listing carries it unharmed. A.TXT has to match *.txt despite its case.
    for (const char* file : {"b.txt", "A.TXT", "c.dat", "a$1.txt"})
        WriteFileBytes(dir.filePath(QString::fromLatin1(file)), "x");
    // A folder whose name fits the mask, to prove that files alone are listed.
    QDir(dir.path()).mkdir(QStringLiteral("ordner.txt"));
    const QString path = dir.path() + u'/';
    auto obj = NewTestObject();
    FillTestObject(*obj, QStringLiteral("('ifile', '%1', '*.txt')").arg(dir.path()));
    EXPECT_EQ(obj->ObjectTyp, QStringLiteral("IFILE"));
    // The order ignores case: a$1.txt and A.TXT agree in the first letter, and $ sorts before the
    // dot. A case-sensitive sort would put A.TXT first.
    EXPECT_EQ(ObjMembers(*obj), QStringList({"a$1.txt=s:" + path + "a$1.txt", "A.TXT=s:" + path + "A.TXT",
                                             "b.txt=s:" + path + "b.txt"}));
    // An empty mask lets every file through: the four files, again without the folder.
    FillTestObject(*obj, QStringLiteral("('filesource', '%1', '')").arg(dir.path()));
    EXPECT_EQ(ObjMembers(*obj).size(), 4);
    FillTestObject(*obj, QStringLiteral("('ifile', '%1', '*.pdf')").arg(dir.path()));
    EXPECT_TRUE(ObjMembers(*obj).isEmpty());
}

TEST_F(ScriptFillObject, TheProcessListHoldsOneMemberPerProcessSorted) {
    auto obj = NewTestObject();
    FillTestObject(*obj, QStringLiteral("('iactiveprocess')"));
    ASSERT_TRUE(obj->A.front().Properties);
    const TObjPropertyList& properties = *obj->A.front().Properties;
    // At the least the test's own process is running, so an empty list would be a failure.
    ASSERT_GT(properties.Count(), 0);
    QStringList names;
    for (int i = 0; i < properties.Count(); ++i) {
        EXPECT_EQ(properties.Items(i).ActValue, TObjValue::String(properties.Names(i)));
        names << properties.Names(i);
    }
    QStringList sorted = names;
    // The sort is stable, so names that differ merely in case keep the order they came in. With an
    // unstable sort such pairs could swap and fail the comparison at random.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& A, const QString& B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(names, sorted);
}

TEST_F(ScriptFillObject, ARefusingGateLeavesTheListingObjectsAsTheyWere) {
    QTemporaryDir dir;
    const struct {
        const char* Arguments;
        const char* Asked;
    } rows[] = {
        {"('idirectory', '%1')", "FileInfo %1"},
        {"('ifile', '%1', '*.txt')", "FileInfo %1"},
        {"('iactiveprocess')", "ProcessList "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Arguments);
        // Constructed with true, the gate refuses and notes each request in Asked.
        TScopedRecordingGate gate(true);
        auto obj = objectWithContent();
        // Uses replace and not arg, because the process row has no %1 and arg would complain about
        // the missing placeholder.
        const auto withFolder = [&](const char* Text) {
            return QString::fromLatin1(Text).replace(QStringLiteral("%1"), dir.path());
        };
        const EInterRun e = ErrorOf([&] { FillTestObject(*obj, withFolder(row.Arguments)); });
        // The gate is asked before the object is emptied, so after error 103 the type, the member
        // and the unset date stamp are all unchanged.
        EXPECT_EQ(e.Number(), 103);
        EXPECT_EQ(gate->Asked, QStringList{withFolder(row.Asked)});
        EXPECT_EQ(obj->ObjectTyp, QStringLiteral("User"));
        EXPECT_EQ(ObjMembers(*obj), QStringList{"NAME=s:Anna"});
        EXPECT_TRUE(obj->Datum.isEmpty());
    }
}

TEST_F(ScriptFillObject, ATypeThisProgramLacksRaises105AndChangesNothing) {
    // The synonym with an extra argument fails in the same way as the plain words, and in each
    // case before the object is touched.
    for (const char* arguments :
         {"('ibitmap')", "('bitmapsource', 'a.bmp')", "('iimagelist')", "('ipopupmenu')"}) {
        SCOPED_TRACE(arguments);
        auto obj = objectWithContent();
        const EInterRun e = ErrorOf([&] { FillTestObject(*obj, QString::fromLatin1(arguments)); });
        EXPECT_EQ(e.Number(), 105);
        EXPECT_EQ(obj->ObjectTyp, QStringLiteral("User"));
        EXPECT_EQ(ObjMembers(*obj), QStringList{"NAME=s:Anna"});
    }
}

TEST_F(ScriptFillObject, RefillingReleasesTheOldRunTimeObjectBeforeTheNewOneIsMade) {
    const TScopedObjType timer(TKeyword::kw_itimer, {loggedCreate});
    g_runtimeLog.clear();
    // The second name, in its mixed-case spelling, is the one the created component has to carry.
    auto obj = NewUserObject(QStringLiteral("TIMER1"), QStringLiteral("Timer1"));
    FillTestObject(*obj, QStringLiteral("('itimer')"));
    EXPECT_EQ(obj->MultiPointer->Component()->Name(), QStringLiteral("Timer1"));
    FillTestObject(*obj, QStringLiteral("('timersource')"));
    FillTestObject(*obj, QStringLiteral("('imemory')"));
    EXPECT_FALSE(obj->MultiPointer);
    // Two holders were made since the log was cleared, so the first has the current count less
    // one. With a count of 2 the expected log is: typed, new 1, free 1, typed, new 2, free 2. The
    // last entry comes from the fill with imemory.
    const int first = g_runtimeCount - 1;
    EXPECT_EQ(g_runtimeLog, QStringList({"typed ITIMER", QStringLiteral("new %1").arg(first),
                                         QStringLiteral("free %1").arg(first), "typed ITIMER",
                                         QStringLiteral("new %1").arg(first + 1),
                                         QStringLiteral("free %1").arg(first + 1)}));
}

TEST_F(ScriptFillObject, MembersOfABuiltInTypeGoToItsServer) {
    // Static, so that the lambdas below can reach it without a capture. It outlives the test body,
    // hence the clear.
    static QStringList calls;
    calls.clear();
    TObjTypeServer server{loggedCreate};
    server.Reader = [](TInterPr&, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                       const QString& Member) {
        calls << QStringLiteral("read ") + Member;
        // The length of the type name serves as a recognisable result: "ITIMER" gives 6, which
        // proves that the right object went in and the value came back.
        Result = TObjValue::Integer(Obj.ObjectTyp.size());
        return true;
    };
    server.Executor = [](TInterPr&, TObjVariable&, const QString& Member) {
        calls << QStringLiteral("exec ") + Member;
        return true;
    };
    const TScopedObjType timer(TKeyword::kw_itimer, server);
    auto I = InterPrCreate(QString(), nullptr);
    auto obj = NewTestObject();
    FillTestObject(*obj, QStringLiteral("('itimer')"));
    TObjProperty& interval = *obj->A.front().Properties->Find(QStringLiteral("INTERVAL"));
    TObjValue result;
    EXPECT_TRUE(InterPrGetObjTypeProperty(*I, *obj, interval, result, QStringLiteral("INTERVAL")));
    EXPECT_EQ(result, TObjValue::Integer(6));
    EXPECT_TRUE(InterPrExecObjTypeMember(*I, *obj, QStringLiteral("ENABLED")));

    // Readers compare the type as it stands, executors without regard to case.
    obj->ObjectTyp = QStringLiteral("itimer");
    EXPECT_FALSE(InterPrGetObjTypeProperty(*I, *obj, interval, result, QStringLiteral("INTERVAL")));
    EXPECT_TRUE(InterPrExecObjTypeMember(*I, *obj, QStringLiteral("ENABLED")));
    // One read against two executions: the read under the lower-case type name did not get as far
    // as the server.
    EXPECT_EQ(calls, QStringList({"read INTERVAL", "exec ENABLED", "exec ENABLED"}));

    // A type without a server of its members, and a user object, take the generic rule.
    const TScopedObjType smtpWithoutMembers(TKeyword::kw_ismtp, TObjTypeServer{loggedCreate});
    auto smtp = NewTestObject();
    FillTestObject(*smtp, QStringLiteral("('ismtp')"));
    EXPECT_FALSE(InterPrGetObjTypeProperty(*I, *smtp, interval, result, QStringLiteral("HOST")));
    EXPECT_FALSE(InterPrExecObjTypeMember(*I, *objectWithContent(), QStringLiteral("NAME")));
}

TEST_F(ScriptFillObject, AMemberOfAnObjectWithoutItsRunTimeObjectRaises106) {
    TObjTypeServer server{loggedCreate};
    // Reader and executor would both accept the member, so error 106 can come only from a check
    // made before the server is called.
    server.Reader = [](TInterPr&, TObjVariable&, TObjProperty&, TObjValue&, const QString&) { return true; };
    server.Executor = [](TInterPr&, TObjVariable&, const QString&) { return true; };
    const TScopedObjType timer(TKeyword::kw_itimer, server);
    auto I = InterPrCreate(QString(), nullptr);
    TObjProperty property;
    TObjValue result;

    // A timer's description loaded from a file has no timer.
    auto loaded = NewUserObject(QStringLiteral("UHR"), QStringLiteral("Uhr"));
    // Loading a description sets the type and members but does not run the type's creation
    // function, so no run-time holder exists.
    LoadObjDescription(*loaded, QStringLiteral("40$ITIMER\n4$INTERVAL$1000\n41$ITIMER"));
    EInterRun e = ErrorOf(
        [&] { InterPrGetObjTypeProperty(*I, *loaded, property, result, QStringLiteral("INTERVAL")); });
    EXPECT_EQ(e.Number(), 106);
    // The message names the object by its display spelling Uhr, not by the upper-case UHR.
    EXPECT_EQ(e.Message(), Gwa(InterRunLanguages(), 106, {QStringLiteral("Uhr")}));

    // A component its owner destroyed.
    auto filled = NewTestObject();
    FillTestObject(*filled, QStringLiteral("('itimer')"));
    // The cast holds because loggedCreate made this holder. The holder remains and merely reports
    // that it is no longer alive, which has to raise 106 as if it were absent.
    static_cast<TLoggedRuntime&>(*filled->MultiPointer).Destroy();
    EXPECT_EQ(ErrorOf([&] { InterPrExecObjTypeMember(*I, *filled, QStringLiteral("ENABLED")); }).Number(),
              106);
}

} // namespace
