/*
 * Saves objects, collections and single items to files and loads them back, in plain form or
 * enciphered with DES or the codec. For objects and collections the OnGetCryptKey handler, played
 * by KeyHandler, supplies key, method and cancel on both saving and loading; without a handler or
 * with an empty key the plain form is used. One rule runs through the failure tests: a refused
 * save leaves the old file as it was, and a refused load leaves the object or its items as they
 * were. Several expected files are written out in hex, so that a change of the stored form shows.
 */
#include "CollectionTestClasses.h"
#include "ReportRecorder.h"
#include "StreamableTestClasses.h"
#include "TestHelpers.h"
#include "runtime/SpeicherManager.h"
#include "stream/CryptUtils.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// A handler that hands over a fixed answer and counts its calls.
struct KeyHandler {
    AnsiString key;
    // An int, so that a test can ask for a method that does not exist, such as 5.
    int methode = CryptMethodeLbDES;
    bool cancel = false;
    int calls = 0;

    TOnGetCryptKey handler() {
        // The lambda holds a pointer to this struct and reads the fields when called. A test may
        // therefore change key, methode or cancel after installing the handler, but the struct
        // must outlive the objects that use it.
        return [this](QObject*, AnsiString& Key, TCryptMethode& CryptMethode, bool& Cancel) {
            ++calls;
            // The caller has to pass in these start values: with them, a handler that sets nothing
            // chooses the plain form.
            EXPECT_TRUE(Key.isEmpty());
            EXPECT_EQ(CryptMethode, CryptMethodeLbDES);
            EXPECT_FALSE(Cancel);
            Key = key;
            CryptMethode = TCryptMethode(methode);
            Cancel = cancel;
        };
    }
};

// Sets the application-wide error flag for a test and clears it again.
class SettingsFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    TReportRecorder reports;
    KeyHandler keys;
};

// An object whose block ends with an ANSI text.
class TNote : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Note READ Note WRITE SetNote)

public:
    AnsiString Note() const { return FNote; }
    void SetNote(const AnsiString& v) { SetField(FNote, v); }

private:
    AnsiString FNote;
};

TNamed* named(TNamed& object, const char* name, const QString& title) {
    object.SetName(name);
    object.SetTitle(title);
    return &object;
}

} // namespace

// ---- objects ----------------------------------------------------------------------------------------

TEST_F(SettingsFileTest, PlainFileIsTheStringFormAndLoadsBack) {
    TNamed object;
    named(object, "Praxis", QStringLiteral("Dr. Łukasz"));
    // Set by hand so that the save has something to clear; the loading side below does the same.
    object.Changed = true;
    ASSERT_TRUE(object.SaveToFile(path("Options.Bin")));
    EXPECT_FALSE(object.Changed);
    EXPECT_EQ(ReadFileBytes(path("Options.Bin")), object.SaveToString().bytes());
    // Settings may name patients: readable by the owner only.
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // Masked to the bits for group and others, so the owner's own rights do not matter to the
    // test.
    EXPECT_EQ(QFile::permissions(path("Options.Bin")) & others, QFile::Permissions());

    TNamed back;
    back.Changed = true;
    // Names are found without regard to case, as on the original's file system.
    ASSERT_TRUE(back.LoadFromFile(path("options.bin")));
    EXPECT_EQ(back.Name(), AnsiString("Praxis"));
    EXPECT_EQ(back.Title(), QStringLiteral("Dr. Łukasz"));
    EXPECT_FALSE(back.Changed);
    EXPECT_FALSE(back.IsCrypted);
}

TEST_F(SettingsFileTest, EncipheredRoundTrips) {
    const struct {
        const char* name;
        int methode;
        AnsiString key;
    } cases[] = {{"DES", CryptMethodeLbDES, "Kalt Wind"}, {"AES", CryptMethodeCodec, "Systemschlüssel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keys.key = c.key;
        keys.methode = c.methode;
        TNamed object;
        named(object, "Praxis", QStringLiteral("Titel"));
        object.OnGetCryptKey = keys.handler();
        ASSERT_TRUE(object.SaveToFile(path("System.Bin")));
        const QByteArray file = ReadFileBytes(path("System.Bin"));
        // A round trip would also pass if both directions left the data plain. This check rules
        // that out.
        EXPECT_FALSE(file.contains("Praxis"));

        TNamed back;
        back.OnGetCryptKey = keys.handler();
        ASSERT_TRUE(back.LoadFromFile(path("System.Bin")));
        EXPECT_EQ(back.Name(), AnsiString("Praxis"));
        EXPECT_EQ(back.Title(), QStringLiteral("Titel"));

        // The wrong key never yields an object.
        keys.key = "anderer";
        // A fresh object, so its empty name shows that nothing of the wrongly deciphered data got
        // in.
        TNamed wrong;
        wrong.OnGetCryptKey = keys.handler();
        EXPECT_FALSE(wrong.LoadFromFile(path("System.Bin")));
        EXPECT_EQ(wrong.Name(), AnsiString());
    }
}

// Fixes the exact bytes, because a round trip would still pass if saving and loading swapped the
// two directions of the cipher together.
TEST_F(SettingsFileTest, DESFileIsTheSavingDirectionOfTheStreamTransform) {
    TVersion1 object;
    object.SetA(1);
    keys.key = "Kalt Wind";
    object.OnGetCryptKey = keys.handler();
    ASSERT_TRUE(object.SaveToFile(path("d.Bin")));
    // 0C000000 00000000 01000000 filled to 16 bytes, each block DES-decrypted with "Kalt Win".
    EXPECT_EQ(ReadFileBytes(path("d.Bin")), Hex("7AD631104F5403CC EC468A5337BF2683"));
}

TEST_F(SettingsFileTest, ACutOffDESFileIsRefusedAndTheObjectKept) {
    keys.key = "Kalt Wind";
    TVersion2 object;
    object.SetA(1);
    object.SetB("Praxis Nord");
    // Not 42, which C has in a new TVersion2, so that a loaded object and an untouched one can be
    // told apart below.
    object.SetC(7);
    object.OnGetCryptKey = keys.handler();
    ASSERT_TRUE(object.SaveToFile(path("d.Bin")));
    const QByteArray whole = ReadFileBytes(path("d.Bin"));
    // DES works on blocks of eight bytes, so a whole file is a multiple of eight long.
    ASSERT_EQ(whole.size() % 8, 0);
    // At a block boundary the last field would read the load's own padding block; otherwise the
    // content is no whole blocks.
    for (const qsizetype size : {whole.size() - 8, whole.size() - 1, qsizetype(0)}) {
        // The sizes are one block less, one byte less and an empty file. The key is the right one
        // in all three, so the refusal comes from the length.
        SCOPED_TRACE(size);
        WriteFileBytes(path("d.Bin"), whole.left(size));
        TVersion2 back;
        back.OnGetCryptKey = keys.handler();
        EXPECT_FALSE(back.LoadFromFile(path("d.Bin")));
        EXPECT_EQ(back.A(), 0);
        EXPECT_EQ(back.C(), 42);
    }
    // With the same key the uncut content loads again, which shows that the cut was the reason for
    // the refusals.
    WriteFileBytes(path("d.Bin"), whole);
    TVersion2 back;
    back.OnGetCryptKey = keys.handler();
    ASSERT_TRUE(back.LoadFromFile(path("d.Bin")));
    EXPECT_EQ(back.B(), AnsiString("Praxis Nord"));
    EXPECT_EQ(back.C(), 7);
}

TEST_F(SettingsFileTest, CryptedTrailerIsRecognisedStrippedAndWrittenAgain) {
    TVersion1 source;
    source.SetA(7);
    // The word stands behind a complete plain block, and the loading object has no key handler.
    // The trailer alone must set IsCrypted, with nothing to decipher.
    WriteFileBytes(path("t.Bin"), source.SaveToString().bytes() + "Crypted");

    TVersion1 object;
    ASSERT_TRUE(object.LoadFromFile(path("t.Bin")));
    EXPECT_EQ(object.A(), 7);
    EXPECT_TRUE(object.IsCrypted);

    // The codec writes it again behind its text; the plain form does not.
    keys.key = "k";
    keys.methode = CryptMethodeCodec;
    object.OnGetCryptKey = keys.handler();
    ASSERT_TRUE(object.SaveToFile(path("t.Bin")));
    const QByteArray file = ReadFileBytes(path("t.Bin"));
    EXPECT_TRUE(file.endsWith("Crypted"));
    // Dropping the seven bytes of "Crypted" leaves the codec's text, which deciphers to the plain
    // block with A = 7. The trailer itself is not enciphered.
    EXPECT_EQ(DecryptAES128String(AnsiString::fromBytes(file.chopped(7)), "k").bytes(),
              source.SaveToString().bytes());

    TVersion1 again;
    again.OnGetCryptKey = keys.handler();
    ASSERT_TRUE(again.LoadFromFile(path("t.Bin")));
    EXPECT_EQ(again.A(), 7);
    EXPECT_TRUE(again.IsCrypted);

    // IsCrypted is still true from the load, yet the plain save writes no trailer. The load that
    // follows finds none and clears the flag.
    again.OnGetCryptKey = nullptr;
    ASSERT_TRUE(again.SaveToFile(path("plain.Bin")));
    EXPECT_EQ(ReadFileBytes(path("plain.Bin")), source.SaveToString().bytes());
    ASSERT_TRUE(again.LoadFromFile(path("plain.Bin")));
    EXPECT_FALSE(again.IsCrypted);
}

TEST_F(SettingsFileTest, PlainBlockEndingInTheTrailerWordIsNoTrailer) {
    TNote object;
    // The text is the last field, so the file ends in "Crypted", but these bytes lie inside the
    // block. In the test before, the word came after the end of the block.
    object.SetNote("NotCrypted");
    ASSERT_TRUE(object.SaveToFile(path("n.Bin")));
    ASSERT_TRUE(ReadFileBytes(path("n.Bin")).endsWith("Crypted"));

    TNote back;
    // Preset to true, so that the load has to clear it and cannot pass by leaving it alone.
    back.IsCrypted = true;
    ASSERT_TRUE(back.LoadFromFile(path("n.Bin")));
    EXPECT_EQ(back.Note(), AnsiString("NotCrypted"));
    EXPECT_FALSE(back.IsCrypted);
}

TEST_F(SettingsFileTest, EmptyKeyMeansThePlainFormWhateverTheMethode) {
    keys.methode = CryptMethodeCodec;
    TVersion1 object;
    object.SetA(3);
    object.OnGetCryptKey = keys.handler();
    ASSERT_TRUE(object.SaveToFile(path("e.Bin")));
    EXPECT_EQ(ReadFileBytes(path("e.Bin")), object.SaveToString().bytes());
    ASSERT_TRUE(object.LoadFromFile(path("e.Bin")));
    // The save and the load each ask the handler once, even though the answer leads to the plain
    // form.
    EXPECT_EQ(keys.calls, 2);
}

TEST_F(SettingsFileTest, KeyWithAnUnknownMethodeIsAnErrorNotThePlainForm) {
    TVersion1 object;
    object.SetA(3);
    ASSERT_TRUE(object.SaveToFile(path("u.Bin")));
    const QByteArray before = ReadFileBytes(path("u.Bin"));
    keys.key = "k";
    // With a key given, an unknown method must stop the save. Falling back to the plain form would
    // write in clear what was meant to be enciphered.
    keys.methode = 5;
    object.OnGetCryptKey = keys.handler();
    // The file holds 3, so a load that went through would show as 3 where 4 is expected.
    object.SetA(4);
    EXPECT_FALSE(object.SaveToFile(path("u.Bin")));
    EXPECT_EQ(ReadFileBytes(path("u.Bin")), before);
    EXPECT_TRUE(reports.Contains(
        ptException, QStringLiteral("TVersion1.SaveToFile... Unbekannte Verschlüsselungsmethode 5")));
    // The file is plain and could be read, but loading follows the same rule as saving and refuses
    // the key with method 5.
    EXPECT_FALSE(object.LoadFromFile(path("u.Bin")));
    EXPECT_EQ(object.A(), 4);
}

TEST_F(SettingsFileTest, CancelLeavesFileAndObjectAlone) {
    TVersion1 object;
    object.SetA(1);
    ASSERT_TRUE(object.SaveToFile(path("c.Bin")));
    const QByteArray before = ReadFileBytes(path("c.Bin"));

    // The key stays empty, which by itself would mean the plain form. Cancel goes before that.
    keys.cancel = true;
    object.OnGetCryptKey = keys.handler();
    object.SetA(2);
    EXPECT_FALSE(object.SaveToFile(path("c.Bin")));
    EXPECT_EQ(ReadFileBytes(path("c.Bin")), before);
    // Changed still tells that A = 2 has not reached the file.
    EXPECT_TRUE(object.Changed);
    EXPECT_FALSE(object.SaveToFile(path("new.Bin")));
    EXPECT_FALSE(QFile::exists(path("new.Bin")));

    EXPECT_FALSE(object.LoadFromFile(path("c.Bin")));
    EXPECT_EQ(object.A(), 2);
    EXPECT_TRUE(object.Changed);
    // Cancelling is a choice and no error, so false is returned without a report.
    EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(SettingsFileTest, IdentifierDecidesWhetherTheObjectLoads) {
    // TIdentified: end, Integer1, then the ID at offset 8 and the Name.
    TIdentified stored;
    stored.SetID("KENNUNG");
    stored.SetName("stored");
    ASSERT_TRUE(stored.SaveToFile(path("k.Bin")));

    TIdentified object;
    object.SetName("mine");
    object.Changed = true;
    // The identifier is compared with the ANSI string at the given offset, and case counts. Offset
    // 8 holds KENNUNG, offset 4 is Integer1, and 1000 lies beyond the end of the file, which is a
    // refusal like the others.
    EXPECT_FALSE(object.LoadFromFile(path("k.Bin"), {}, "kennung", 8));
    EXPECT_FALSE(object.LoadFromFile(path("k.Bin"), {}, "KENNUNG", 4));
    EXPECT_FALSE(object.LoadFromFile(path("k.Bin"), {}, "KENNUNG", 1000));
    EXPECT_EQ(object.Name(), AnsiString("mine"));
    EXPECT_TRUE(object.Changed);

    ASSERT_TRUE(object.LoadFromFile(path("k.Bin"), {}, "KENNUNG", 8));
    EXPECT_EQ(object.Name(), AnsiString("stored"));

    // The Unicode form of the check reads a Unicode string there.
    TNamed title;
    // The empty name puts the title at offset 12: four bytes for the end, four for Integer1 and
    // four for the length of the empty Name.
    named(title, "", QStringLiteral("Kennung"));
    ASSERT_TRUE(title.SaveToFile(path("u.Bin")));
    TNamed other;
    EXPECT_TRUE(other.LoadFromFile(path("u.Bin"), QStringLiteral("Kennung"), {}, 12));
    EXPECT_FALSE(other.LoadFromFile(path("u.Bin"), QStringLiteral("kennung"), {}, 12));
}

TEST_F(SettingsFileTest, FailedLoadLeavesTheObjectAsItWas) {
    TNested object;
    object.SetA(1);
    object.Child()->SetName("old child");
    object.SetB(2);
    object.Changed = true;
    // A = 9 is read, then the child's block claims an end beyond the outer block.
    WriteFileBytes(path("f.Bin"),
                   Hex("21000000 00000000 09000000 FF000000 00000000 01000000 78 00000000 02000000"));
    // The outer end 0x21 = 33 matches the length of the file, so the child's FF, that is 255, is
    // what makes the load fail. A being 1 again shows that the 9 already read was not kept.
    EXPECT_FALSE(object.LoadFromFile(path("f.Bin")));
    EXPECT_EQ(object.A(), 1);
    EXPECT_EQ(object.Child()->Name(), AnsiString("old child"));
    EXPECT_TRUE(object.Changed);
    EXPECT_FALSE(reports.Reports().empty());

    // Also for an object with a list, while the application-wide error flag is set: A = 9 is read,
    // then the list's only item claims a name longer than the file.
    TRoster roster;
    roster.SetA(1);
    static_cast<TPerson*>(roster.People()->Add())->SetName("Carol");
    // Here too the outer end is right, 0x20 = 32 bytes; the name's length FF = 255 is what cannot
    // be met. Both A and the list with Carol have to come through.
    WriteFileBytes(path("r.Bin"),
                   Hex("20000000 00000000 09000000 01000000 1C000000 00000000 FF000000 02000000"));
    {
        ScopedApplicationError error;
        EXPECT_FALSE(roster.LoadFromFile(path("r.Bin")));
    }
    EXPECT_EQ(roster.A(), 1);
    ASSERT_EQ(roster.People()->Count(), 1);
    EXPECT_EQ(static_cast<TPerson*>(roster.People()->Items(0))->Name(), AnsiString("Carol"));

    // A missing file changes nothing either.
    object.Changed = false;
    EXPECT_FALSE(object.LoadFromFile(path("missing.Bin")));
    EXPECT_FALSE(object.Changed);
}

TEST_F(SettingsFileTest, NothingIsSavedWhileTheApplicationErrorFlagIsSet) {
    TRoster roster;
    roster.SetA(1);
    ASSERT_TRUE(roster.SaveToFile(path("o.Bin")));
    ASSERT_TRUE(roster.People()->SaveToFile(path("l.Bin")));
    // Added after the list was saved, so the list now differs from its file and a save that went
    // through would change the bytes.
    auto* item = static_cast<TPerson*>(roster.People()->Add());
    ASSERT_TRUE(item->SaveToFile(path("i.Bin")));
    const QByteArray object = ReadFileBytes(path("o.Bin"));
    const QByteArray list = ReadFileBytes(path("l.Bin"));
    const QByteArray single = ReadFileBytes(path("i.Bin"));

    roster.SetA(2);
    item->SetName("changed");
    // Set after the three saves above, which have to succeed to give the bytes for comparison.
    // From here the object, its list and the single item must each refuse.
    ScopedApplicationError error;
    EXPECT_FALSE(roster.SaveToFile(path("o.Bin")));
    EXPECT_FALSE(roster.People()->SaveToFile(path("l.Bin")));
    EXPECT_FALSE(item->SaveToFile(path("i.Bin")));
    EXPECT_EQ(ReadFileBytes(path("o.Bin")), object);
    EXPECT_EQ(ReadFileBytes(path("l.Bin")), list);
    EXPECT_EQ(ReadFileBytes(path("i.Bin")), single);
    // Nothing was written, so the changes still count as unsaved.
    EXPECT_TRUE(roster.Changed);
    EXPECT_TRUE(roster.People()->Changed);
}

TEST_F(SettingsFileTest, AFailingWriteLeavesTheOldFileWhole) {
    TNamed object;
    named(object, "old", QString());
    ASSERT_TRUE(object.SaveToFile(path("w.Bin")));
    const QByteArray before = ReadFileBytes(path("w.Bin"));

    // 5000 characters do not fit under the limit of 1024 bytes below, so the write breaks off. The
    // short name was saved before the limit applied.
    object.SetName(AnsiString(QString(5000, u'x')));
    {
        ScopedFileSizeLimit limit(1024);
        EXPECT_FALSE(object.SaveToFile(path("w.Bin")));
    }
    EXPECT_EQ(ReadFileBytes(path("w.Bin")), before);
    EXPECT_TRUE(object.Changed);
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TNamed.SaveToFile...")));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"w.Bin"});
}

// ---- collections ------------------------------------------------------------------------------------

TEST_F(SettingsFileTest, CollectionFilesPlainAndEnciphered) {
    const struct {
        const char* name;
        int methode;
        // An empty key makes the first row the plain case, although its method is DES.
        AnsiString key;
    } cases[] = {{"plain", CryptMethodeLbDES, AnsiString()},
                 {"DES", CryptMethodeLbDES, "Schlüssel"},
                 {"AES", CryptMethodeCodec, "Schlüssel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keys.key = c.key;
        keys.methode = c.methode;
        TStreamableCollection people(TItemClass::Of<TPerson>());
        static_cast<TPerson*>(people.Add())->SetName("Ann");
        static_cast<TPerson*>(people.Add())->SetName("Bo");
        people.OnGetCryptKey = keys.handler();
        ASSERT_TRUE(people.SaveToFile(path("Mandanten.Bin"), QStringLiteral("Name")));
        EXPECT_FALSE(people.Changed);
        const QByteArray file = ReadFileBytes(path("Mandanten.Bin"));
        // None of the three forms puts the trailer behind this list, not even the codec's.
        EXPECT_FALSE(file.endsWith("Crypted"));

        TStreamableCollection back(TItemClass::Of<TPerson>());
        back.OnGetCryptKey = keys.handler();
        back.Changed = true;
        ASSERT_TRUE(back.LoadFromFile(path("Mandanten.Bin")));
        EXPECT_EQ(back.Count(), 2);
        // the ignored property was written as empty text
        EXPECT_EQ(static_cast<TPerson*>(back.Items(0))->Name(), AnsiString());
        EXPECT_FALSE(back.Changed);
        // The load must end the updates it begins, so the counter is back at 0.
        EXPECT_EQ(back.UpdateCount, 0);
    }
}

TEST_F(SettingsFileTest, CollectionLoadThatFailsKeepsTheItems) {
    TStreamableCollection people(TItemClass::Of<TPerson>());
    TPerson* carol = static_cast<TPerson*>(people.Add());
    carol->SetName("Carol");
    people.Changed = true;

    // A count of one, then a single byte where the block of the item should be.
    WriteFileBytes(path("d.Bin"), Hex("01000000 FF"));
    EXPECT_FALSE(people.LoadFromFile(path("d.Bin")));
    keys.cancel = true;
    people.OnGetCryptKey = keys.handler();
    // An empty list, which is valid and would remove Carol if the cancel were not heeded.
    WriteFileBytes(path("ok.Bin"), Hex("00000000"));
    EXPECT_FALSE(people.LoadFromFile(path("ok.Bin")));
    EXPECT_FALSE(people.LoadFromFile(path("missing.Bin")));
    ASSERT_EQ(people.Count(), 1);
    // The pointer is the same: the item itself stays and is not rebuilt from a copy, so pointers
    // held elsewhere remain good.
    EXPECT_EQ(people.Items(0), carol);
    EXPECT_TRUE(people.Changed);
    // The counter has to be balanced on the failing ways out as well.
    EXPECT_EQ(people.UpdateCount, 0);

    // The cancel holds for saving too. The file keeps its four zero bytes and does not receive
    // Carol.
    EXPECT_FALSE(people.SaveToFile(path("ok.Bin")));
    EXPECT_EQ(ReadFileBytes(path("ok.Bin")), Hex("00000000"));
}

// ---- items ------------------------------------------------------------------------------------------

TEST_F(SettingsFileTest, ItemFilesAreThePlainBlock) {
    TPerson person;
    person.SetName("Ann");
    person.SetAge(30);
    ASSERT_TRUE(person.SaveToFile(path("p.Bin")));
    EXPECT_FALSE(person.Changed());
    // The end is 4 + 4 + (4 + 3) + 4 = 19 = 0x13. Behind it come a zero integer, "Ann" after its
    // length 3, and the age 30 = 0x1E.
    EXPECT_EQ(ReadFileBytes(path("p.Bin")), Hex("13000000 00000000 03000000 416E6E 1E000000"));

    TPerson back;
    ASSERT_TRUE(back.LoadFromFile(path("p.Bin")));
    EXPECT_EQ(back.Age(), 30);

    // The original reported success for a damaged file; now the item stays as it was.
    back.SetAge(31);
    // The name claims FF = 255 bytes in a file of 19, while the age behind it is still 30. An age
    // of 31 after the load shows that nothing was taken over.
    WriteFileBytes(path("bad.Bin"), Hex("13000000 00000000 FF000000 416E6E 1E000000"));
    EXPECT_FALSE(back.LoadFromFile(path("bad.Bin")));
    EXPECT_EQ(back.Name(), AnsiString("Ann"));
    EXPECT_EQ(back.Age(), 31);
    // Still set from SetAge: a failed load must not make the item look saved.
    EXPECT_TRUE(back.Changed());
}

#include "SettingsFileTest.moc"
