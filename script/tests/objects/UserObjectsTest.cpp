// Saving objects to files and registry values and loading them back: the written bytes, round
// trips of every kind, the values the text cannot carry, and the gate.

#include "objects/UserObjects.h"
#include "ObjTestSupport.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "WordLists.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "objects/ObjDescription.h"
#include "os/ERegistry.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <bit>

using namespace korvanta;
using namespace korvanta::test;

namespace {

class ScriptUserObjects : public TScriptTest {
protected:
    // RegistryFolder is pointed into the temporary folder, so registry writes of these tests land
    // there and disappear with it. O starts as an empty user object, which the scripts reach as
    // "o".
    ScriptUserObjects() {
        ScriptRuntime().ResetRunState();
        RegistryFolder = dir.filePath(QStringLiteral("Registry"));
        auto variable = std::make_unique<TVariable>();
        variable->Typ = vtObject;
        variable->Obj.Reset(NewUserObject(QStringLiteral("O"), QStringLiteral("o")));
        ScriptRuntime().GlobalVariableList.Add(QStringLiteral("O"), std::move(variable));
    }
    // RegistryFolder outlives the fixture, so it gets its former value back; otherwise later tests
    // would use a deleted folder.
    ~ScriptUserObjects() override {
        ScriptRuntime().GlobalVariableList.Clear();
        ScriptRuntime().ResetRunState();
        RegistryFolder = savedRegistryFolder;
    }

    TObjVariable& Obj() { return *ScriptRuntime().GlobalVariableList.Find(QStringLiteral("O"))->Obj; }
    QString Path(const char* Name) const { return dir.filePath(QString::fromLatin1(Name)); }
    QByteArray Bytes(const char* Name) const {
        QFile file(Path(Name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    // Runs Source with %1 standing for the folder.
    void Run(const QString& Source) { Ran(InFolder(Source)); }
    EInterRun Failure(const QString& Source) {
        return ErrorOf([&] { Ran(InFolder(Source)); });
    }
    // %1 the folder, %U the folder upper-cased.
    QString InFolder(QString Text) const {
        return Text.replace(QStringLiteral("%U"), dir.path().toUpper())
            .replace(QStringLiteral("%1"), dir.path());
    }

    QTemporaryDir dir;
    // Member initializers run before the constructor's body, so this still catches the folder in
    // force before the fixture changes it.
    QString savedRegistryFolder = RegistryFolder;
};

TEST_F(ScriptUserObjects, AnObjectIsSavedAsItsDescriptionText) {
    Run(QStringLiteral("o.add(zahl: integer = 5)\no.add(kind: object)\no.kind.add(name: string = 'Anna')\n"
                       "o.saveobjtofile('%1/o.txt')"));
    // 40 and 41 open and close an object with its type; between them each line is code, name and
    // value, with 1 for text and 4 for an integer. Child objects come before the object's own
    // values: KIND stands ahead of ZAHL although it was added later. Names are upper-cased and the
    // last line has no line end.
    EXPECT_EQ(Bytes("o.txt"),
              QByteArray("40$User\r\n40$KIND\r\n1$NAME$Anna\r\n41$KIND\r\n4$ZAHL$5\r\n41$User"));
}

TEST_F(ScriptUserObjects, EveryKindIsWrittenByItsCode) {
    const double when = EncodeDate(2024, 2, 1) + EncodeTime(10, 30, 0, 0);
    LoadObjDescription(Obj(),
                       QStringLiteral("40$Typ\n15$M$\n17$C$\n16$4$I$\n16$9$W$\n16$1$S$\n11$J$Ja\n10$F$-2,5\n"
                                      "6$T$10:30:00\n7$D$01.02.2024\n7$DT$01.02.2024 10:30:00\n"
                                      "1$TEXT$Zeile 1\x01Zeile 2$readonly\n41$Typ"));
    EXPECT_EQ(Obj().A.front().Properties->Find(QStringLiteral("DT"))->ActValue, TObjValue::DateTime(when));
    Run(QStringLiteral("o.saveobjtofile('%1/o.txt')"));
    EXPECT_EQ(Bytes("o.txt"),
              QByteArray("40$Typ\r\n15$M$\r\n17$C$\r\n16$4$I$0\r\n10$W$0\r\n1$S$\r\n11$J$True\r\n"
                         "10$F$-2.5\r\n6$T$10:30:00\r\n7$D$01.02.2024\r\n"
                         "7$DT$01.02.2024 10:30:00\r\n1$TEXT$Zeile 1\x01Zeile 2$readonly\r\n41$Typ"));
    // Taken before the reload, so entries 8 and 9, the dates D and DT, can be compared with their
    // own earlier text. T needs no such help: 10:30 is 10.5 / 24 = 0.4375 of a day.
    const QStringList members = ObjMembers(Obj());
    Run(QStringLiteral("o.loadobjfromfile('%1/o.txt')"));
    // The method placeholders come back as what they held; everything else as it was.
    EXPECT_EQ(ObjMembers(Obj()),
              QStringList({"M=-", "C=- class", "I=b1:0", "W=d:0", "S=s:", "J=B:true", "F=d:-2.5",
                           "T=t:0.4375", members.at(8), members.at(9), "TEXT=s:Zeile 1\r\nZeile 2 ro"}));
    EXPECT_EQ(Obj().ObjectTyp, QStringLiteral("Typ"));
}

TEST_F(ScriptUserObjects, ANumberIsWrittenAsTheShortestTextThatReadsBackTheSameValue) {
    // The rows cover values where a number's text easily goes wrong: small and large ones that
    // must appear without an exponent, a sum that needs 17 digits, and a zero with a sign.
    const struct {
        double Value;
        const char* Text;
    } rows[] = {
        {1e-16, "0.0000000000000001"},
        {-1e-16, "-0.0000000000000001"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-0.0, "-0"},
        {0.0, "0"},
        {1e20, "100000000000000000000"},
        {-2.5, "-2.5"},
    };
    Run(QStringLiteral("o.add(f: double)"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text);
        // The value is set directly and not through a script, so exactly this double reaches the
        // writer.
        Obj().A.front().Properties->Find(QStringLiteral("F"))->ActValue = TObjValue::Float(row.Value);
        Run(QStringLiteral("o.saveobjtofile('%1/o.txt')"));
        EXPECT_EQ(Bytes("o.txt"), QByteArray("40$User\r\n10$F$") + row.Text + QByteArray("\r\n41$User"));
        Run(QStringLiteral("o.loadobjfromfile('%1/o.txt')"));
        const double read = Obj().A.front().Properties->Find(QStringLiteral("F"))->ActValue.Number();
        // The bits are compared because == takes -0.0 and 0.0 for equal and would miss a lost
        // sign.
        EXPECT_EQ(std::bit_cast<quint64>(read), std::bit_cast<quint64>(row.Value));
    }
}

TEST_F(ScriptUserObjects, SavedObjectsComeBackWithTheirChildrenTypedByName) {
    // o.nothing empties the object first, so what is found afterwards came from the file. Loading
    // asks for O.TXT although o.txt was written, so the name has to be found whatever its case.
    Run(QStringLiteral(
        "o.add(kind: object)\no.kind.add(enkel: object)\no.kind.enkel.add(t: time = '08:15:00')\n"
        "o.add(z: double = 0.1)\no.add(e: string = 'Euro € ä')\no.saveobjtofile('%1/o.txt')\n"
        "o.nothing\no.loadobjfromfile('%1/O.TXT')"));
    // These eight bytes start with the object line itself: the code page has both the euro sign
    // and the umlaut, so no UTF-8 signature precedes it.
    EXPECT_EQ(Bytes("o.txt").left(8), QByteArray("40$User\r"));
    EXPECT_EQ(ObjMembers(Obj()), QStringList({"Z=d:0.1", "E=s:Euro € ä"}));
    TObjVariable& kind = Obj().A.front().ChildObjects->Items(0);
    EXPECT_EQ(kind.ObjectTyp, QStringLiteral("KIND"));
    EXPECT_EQ(kind.ParentObj, &Obj());
    EXPECT_EQ(ObjMembers(kind.A.front().ChildObjects->Items(0)), QStringList{"T=t:0.34375"});
    EXPECT_FALSE(Obj().Datum.isEmpty());

    // A character the code page lacks makes the file UTF-8 with its signature.
    Run(QStringLiteral("o.e = 'Ω'\no.saveobjtofile('%1/u.txt')\no.nothing\no.loadobjfromfile('%1/u.txt')"));
    // The literal is split after the signature because a hex escape takes in every hex digit that
    // follows: "\xBF40" would be read as one escape.
    EXPECT_TRUE(Bytes("u.txt").startsWith("\xEF\xBB\xBF"
                                          "40$User"));
    EXPECT_EQ(Obj().A.front().Properties->Find(QStringLiteral("E"))->ActValue.Text(), QStringLiteral("Ω"));
}

TEST_F(ScriptUserObjects, AValueTheTextCannotCarryStopsTheSaving) {
    Run(QStringLiteral("o.add(a: string = 'alt')\no.saveobjtofile('%1/o.txt')"));
    // The good file is kept for comparison: a refused save must leave it byte for byte as it was,
    // not cut short or half written.
    const QByteArray old = Bytes("o.txt");
    // The dollar sign separates the fields and a line end separates the entries, so either one
    // inside a name or value would break the reading. Name is what the error reports: the name as
    // it was added, and for a nested value just Z without its parent.
    const struct {
        const char* Source;
        const char* Name;
    } rows[] = {
        {"o.a = 'Preis: 5$'", "A"},
        {"o.add('x$y': integer)", "x$y"},
        {"o.add(k: object)\no.k.add(z: string = 'a' + chr(10) + 'b')", "Z"},
        {"o.add('zwei' + chr(13) + chr(10) + 'zeilen': integer)", "zwei\r\nzeilen"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        const EInterRun e =
            Failure(QString::fromUtf8(row.Source) + QStringLiteral("\no.saveobjtofile('%1/o.txt')"));
        EXPECT_EQ(e.Number(), 108);
        EXPECT_EQ(e.Message(), Gwa(InterRunLanguages(), 108, {QString::fromUtf8(row.Name)}));
        EXPECT_EQ(Bytes("o.txt"), old);
        // Puts the object back to its one good value. Without this the next row could fail over
        // what the previous row left behind.
        Run(QStringLiteral("o.nothing\no.add(a: string = 'alt')"));
    }
    // The first save in this script succeeds and the second is refused, so the registry must still
    // hold "alt" from the first.
    EXPECT_EQ(Failure(QStringLiteral("o.saveobjtoregistry('Software\\Test', 'o')\no.a = '$'\n"
                                     "o.saveobjtoregistry('Software\\Test', 'o')"))
                  .Number(),
              108);
    TERegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Test"), false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("O"), QString()),
              QStringLiteral("40$User\r\n1$A$alt\r\n41$User"));
}

TEST_F(ScriptUserObjects, ObjectsTravelThroughTheRegistry) {
    // Key and value name are saved in mixed case and loaded in lower case, so both lookups must
    // ignore case.
    Run(QStringLiteral(
        "o.add(z: integer = 3)\no.add(k: object)\no.saveobjtoregistry('Software\\Korvanta\\Objekte', "
        "'Mein Objekt')\no.nothing\no.loadobjfromregistry('software\\korvanta\\objekte', 'mein objekt')"));
    EXPECT_EQ(ObjMembers(Obj()), QStringList{"Z=i:3"});
    EXPECT_EQ(ObjChildNames(Obj()), QStringList{"K"});
    TERegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Korvanta\\Objekte"), false));
    EXPECT_TRUE(registry.ValueExists(QStringLiteral("MEIN OBJEKT")));

    // A value that is not there loads nothing; a key that is not there raises 25. Either way the
    // object is emptied, its type and its children's records kept.
    Run(QStringLiteral("o.loadobjfromregistry('Software\\Korvanta\\Objekte', 'fehlt')"));
    EXPECT_TRUE(ObjMembers(Obj()).isEmpty());
    // Fills o with Z and its child k with X, so the failing load below has something to empty on
    // both levels.
    Run(QStringLiteral(
        "o.loadobjfromregistry('Software\\Korvanta\\Objekte', 'mein objekt')\no.k.add(x: integer)"));
    const EInterRun e = Failure(QStringLiteral("o.loadobjfromregistry('Software\\Fehlt', 'o')"));
    EXPECT_EQ(e.Number(), 25);
    // A read reports the key upper-cased, while the failed write in the next test reports it as
    // the script wrote it.
    EXPECT_EQ(ArgsOf(e), QStringList{"SOFTWARE\\FEHLT"});
    EXPECT_TRUE(ObjMembers(Obj()).isEmpty());
    EXPECT_EQ(ObjChildNames(Obj()), QStringList{"K"});
    // K is still listed, but its X is gone: emptying reaches into the children that are kept.
    EXPECT_TRUE(ObjMembers(Obj().A.front().ChildObjects->Items(0)).isEmpty());
    EXPECT_EQ(Obj().ObjectTyp, QStringLiteral("User"));
}

TEST_F(ScriptUserObjects, AStoreThatCannotBeWrittenRaises15) {
    // A file where the store's folder should be.
    QFile blocker(RegistryFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const EInterRun e =
        Failure(QStringLiteral("o.add(z: integer)\no.saveobjtoregistry('Software\\Neu', 'o')"));
    EXPECT_EQ(e.Number(), 15);
    EXPECT_EQ(ArgsOf(e), QStringList{"Software\\Neu"});
}

TEST_F(ScriptUserObjects, AMissingFileRaises24WithItsUpperCasedName) {
    Run(QStringLiteral("o.add(z: integer)"));
    const EInterRun e = Failure(QStringLiteral("o.loadobjfromfile('%1/fehlt.txt')"));
    EXPECT_EQ(e.Number(), 24);
    // The whole path is upper-cased, folder included, not just the file name.
    EXPECT_EQ(ArgsOf(e), QStringList{dir.path().toUpper() + QStringLiteral("/FEHLT.TXT")});
    EXPECT_TRUE(ObjMembers(Obj()).isEmpty());
}

TEST_F(ScriptUserObjects, ARefusingGateLeavesFileStoreAndObjectAlone) {
    // File and registry hold 1 while the object holds 2. A load that slipped past the gate would
    // turn the object to 1, and a save would put 2 into the store, so either one shows.
    Run(QStringLiteral(
        "o.add(z: integer = 1)\no.saveobjtofile('%1/o.txt')\no.saveobjtoregistry('Software\\T', 'o')\n"
        "o.z = 2"));
    const QByteArray file = Bytes("o.txt");
    const TScopedRecordingGate gate(true);
    // Reads ask the gate with the upper-cased name and writes with the name as given, matching how
    // each reports it in its errors.
    const struct {
        const char* Source;
        const char* Asked;
    } rows[] = {
        {"o.loadobjfromfile('%1/o.txt')", "FileRead %U/O.TXT"},
        {"o.saveobjtofile('%1/o.txt')", "FileWrite %1/o.txt"},
        {"o.loadobjfromregistry('Software\\T', 'o')", "RegistryRead SOFTWARE\\T"},
        {"o.saveobjtoregistry('Software\\T', 'o')", "RegistryWrite Software\\T"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        // Cleared for each row, so the comparison below also proves that one command asks exactly
        // once.
        gate->Asked.clear();
        EXPECT_EQ(Failure(QString::fromUtf8(row.Source)).Number(), 103);
        EXPECT_EQ(gate->Asked, QStringList{InFolder(QString::fromUtf8(row.Asked))});
        // A refused load leaves the object's value in place, unlike a load of a missing file,
        // which empties it.
        EXPECT_EQ(ObjMembers(Obj()), QStringList{"Z=i:2"});
        EXPECT_EQ(Bytes("o.txt"), file);
        TERegistry registry;
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\T"), false));
        EXPECT_EQ(registry.ReadString(QStringLiteral("O"), QString()),
                  QStringLiteral("40$User\r\n4$Z$1\r\n41$User"));
    }
}

} // namespace
