// What the xDT viewer edits in a file: records and fields inserted, deleted and moved, markers,
// colours and identifiers, and the file's stream form (".Bin").
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "XDTDump.h"
#include "xdt/BDTDatei.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::DumpRecords;
using korvanta::test::TReportRecorder;

namespace {

// Records "8000|0101", "8000|0102" and "8000|0103", each with the fields "3000|1" and "3101|a".
void fill(TBDTDatei& datei) {
    // AddEx takes the identifier and the content, here of the record's head line, and returns the
    // new item so that its fields can be added.
    for (const char* art : {"0101", "0102", "0103"}) {
        TBDTSatz* satz = datei.BDTSaetze().AddEx("8000", art);
        satz->BDTFelder().AddEx("3000", "1");
        satz->BDTFelder().AddEx("3101", "a");
    }
    // Cleared after filling, so that a test sees only the change made by its own edit.
    datei.Changed = false;
}

// Collects the content of each head line, for example "0101", which is enough to tell the records
// of fill apart and to show their order.
QList<QByteArray> heads(const TBDTDatei& datei) {
    QList<QByteArray> result;
    for (const auto& satz : datei.BDTSaetze())
        result << satz->Wert().bytes();
    return result;
}

// Going through the list hands out a TBDTFeld for each entry, so with fields read as lines this
// asks for all their objects.
QList<QByteArray> kennungen(const TBDTFelder& felder) {
    QList<QByteArray> result;
    for (const TBDTFeld* feld : felder)
        result << feld->Kennung().bytes();
    return result;
}

// Move takes the final position as its target: Move(0, 2) turns 0101, 0102, 0103 into 0102, 0103,
// 0101. With three records, index 3 is out of range for Delete and Move, which then leave both the
// list and Changed alone, whereas Insert(9) is cut down to the end.
TEST(BDTDateiBearbeiten, RecordsAreInsertedDeletedAndMovedWithChangeNotification) {
    struct Case {
        const char* name;
        std::function<void(TBDTSaetze&)> edit;
        QList<QByteArray> heads;
        bool changed;
    };
    const Case cases[] = {
        {"insert at the front",
         [](TBDTSaetze& s) { s.Insert(0)->SetWert("neu"); },
         {"neu", "0101", "0102", "0103"},
         true},
        {"insert beyond the end appends",
         [](TBDTSaetze& s) { s.Insert(9)->SetWert("neu"); },
         {"0101", "0102", "0103", "neu"},
         true},
        {"delete the middle", [](TBDTSaetze& s) { s.Delete(1); }, {"0101", "0103"}, true},
        {"delete outside does nothing", [](TBDTSaetze& s) { s.Delete(3); }, {"0101", "0102", "0103"}, false},
        {"move forward", [](TBDTSaetze& s) { s.Move(0, 2); }, {"0102", "0103", "0101"}, true},
        {"move back", [](TBDTSaetze& s) { s.Move(2, 0); }, {"0103", "0101", "0102"}, true},
        {"move outside does nothing", [](TBDTSaetze& s) { s.Move(0, 3); }, {"0101", "0102", "0103"}, false},
    };
    for (const Case& c : cases) {
        // A new file for each case, since every row expects to start from the same three records.
        TBDTDatei datei;
        fill(datei);
        c.edit(datei.BDTSaetze());
        EXPECT_EQ(heads(datei), c.heads) << c.name;
        EXPECT_EQ(datei.Changed, c.changed) << c.name;
        // Inserted records must know their file as well, because changes to an item are reported
        // to the file it belongs to.
        for (const auto& satz : datei.BDTSaetze())
            EXPECT_EQ(satz->Datei(), &datei) << c.name;
    }
}

TEST(BDTDateiBearbeiten, FieldsAreInsertedDeletedAndMovedInTheirBlocks) {
    TBDTDatei datei;
    fill(datei);
    // The middle record, so that the neighbours on both sides would show an edit that reached the
    // wrong block.
    TBDTFelder& felder = datei.BDTSaetze().GetItem(1)->BDTFelder();
    TBDTFeld* neu = felder.Insert(1);
    neu->SetKennung("9999");
    EXPECT_EQ(kennungen(felder), (QList<QByteArray>{"3000", "9999", "3101"}));
    EXPECT_EQ(neu->Datei(), &datei);
    EXPECT_TRUE(datei.Changed);
    EXPECT_EQ(felder.IndexOf(neu), 1);
    // The first record's 3000 field has the same identifier and content as one in this list.
    // IndexOf looks for the object itself and so answers -1.
    EXPECT_EQ(felder.IndexOf(datei.BDTSaetze().GetItem(0)->BDTFelder().GetItem(0)), -1);

    felder.Move(2, 0);
    EXPECT_EQ(kennungen(felder), (QList<QByteArray>{"3101", "3000", "9999"}));

    // A deleted field's object stays in its block and is the next new one, empty.
    felder.Delete(2);
    EXPECT_EQ(kennungen(felder), (QList<QByteArray>{"3101", "3000"}));
    // Two fields are left, so 5 lies beyond the end and the field is appended at index 2. Since
    // the object is reused, a pointer kept across a Delete may later show a different field.
    TBDTFeld* wieder = felder.Insert(5);
    EXPECT_EQ(wieder, neu);
    EXPECT_EQ(wieder->Kennung(), AnsiString());
    EXPECT_EQ(wieder->Wert(), AnsiString());
    EXPECT_EQ(felder.IndexOf(wieder), 2);
    EXPECT_EQ(DumpRecords(datei).mid(3, 4), (QList<QByteArray>{"8000|0102", "  3101|a", "  3000|1", "  |"}));
}

// Each mark is set on one item and then looked for on its neighbours: marking a record must not
// mark its field or the next record. Setting marks also counts as a change to the file.
TEST(BDTDateiBearbeiten, MarkersColoursAndIdentifiersStayWithTheirItemOnly) {
    TBDTDatei datei;
    fill(datei);
    TBDTSatz* satz = datei.BDTSaetze().GetItem(0);
    TBDTFeld* feld = satz->BDTFelder().GetItem(1);
    satz->ToggleMarker();
    feld->SetUserColor(0x00FF00);
    feld->SetGUID("G");
    EXPECT_TRUE(satz->Marked());
    EXPECT_TRUE(datei.Changed);
    EXPECT_EQ(feld->UserColor(), TColor(0x00FF00));
    EXPECT_EQ(feld->GUID(), AnsiString("G"));
    EXPECT_FALSE(feld->Marked());
    EXPECT_FALSE(datei.BDTSaetze().GetItem(1)->Marked());

    // An arbitrary start colour that differs from MarkerColor, so the check shows that
    // DrawBackground really replaced it. For an unmarked record the erase action stays eaDefault,
    // which leaves the background to the caller.
    TColor color = 0x123456;
    TItemEraseAction erase = eaDefault;
    satz->DrawBackground(color, erase);
    EXPECT_EQ(erase, eaColor);
    EXPECT_EQ(color, MarkerColor);
    color = 0x123456;
    erase = eaDefault;
    datei.BDTSaetze().GetItem(1)->DrawBackground(color, erase);
    EXPECT_EQ(erase, eaDefault);

    // The field's object is reused by the next new field, which starts without its marks.
    satz->BDTFelder().Delete(1);
    TBDTFeld* neu = satz->BDTFelder().Add();
    ASSERT_EQ(neu, feld);
    EXPECT_EQ(neu->UserColor(), TColor(0));
    EXPECT_EQ(neu->GUID(), AnsiString());

    // Items outside a file keep nothing.
    TBDTSaetze ohneDatei(nullptr);
    TBDTSatz* los = ohneDatei.AddEx("8000", "0101");
    los->SetMarked(true);
    EXPECT_FALSE(los->Marked());
}

// Two records: 0101 (marked, expanded) with field 3000 "47" (blue), and con9 without fields. The
// block of the file object, then the records as visible collection items, written by hand.
TBDTDatei& goldenFile(TBDTDatei& datei) {
    TBDTSatz* eins = datei.BDTSaetze().AddEx("8000", "0101");
    eins->SetMarked(true);
    eins->SetExpanded(true);
    // Identifiers are set by hand on all three items. Items without one get a new one when saved,
    // and the bytes could then not be compared with a fixed text.
    eins->SetGUID("G1");
    eins->SetID("I1");
    TBDTFeld* feld = eins->BDTFelder().AddEx("3000", "47");
    feld->SetUserColor(0xFF0000);
    feld->SetGUID("G2");
    feld->SetID("I2");
    TBDTSatz* zwei = datei.BDTSaetze().AddEx("8000", "con9");
    zwei->SetGUID("G3");
    zwei->SetID("I3");
    datei.SetFileName(QStringLiteral("a.con"));
    datei.SetCharCode(ccISO8859);
    return datei;
}

// Numbers are four bytes, lowest byte first, and strings carry their length in front. Each block
// begins with the position of its end, counted from the start of the stream: the first record
// starts at 12, after three numbers, and ends at 0x84 = 132. One more byte in the field's Wert
// would therefore raise its length and all four following ends, 112, 132, 197 and 215, by one. The
// length of FileName counts characters: 5 for 10 bytes.
const char* const GoldenBin = "d7000000" // end of the file's block: 215
                              "00000000" // Integer1
                              "02000000" // BDTSaetze: 2 records
                              // record 0101, bytes 12 to 132
                              "84000000" // end 132
                              "00000000" // IntegerA
                              "01000000"
                              "31" // Version "1"
                              "02000000"
                              "4731" // GUID "G1"
                              "02000000"
                              "4931"     // ID "I1"
                              "00000000" // IntegerB
                              "01000000" // Marked
                              "00000000" // UserColor
                              "00000000" // ImageIndex
                              "01000000" // BDTFelder: 1 field
                              // field 3000, bytes 57 to 112
                              "70000000" // end 112
                              "00000000" // IntegerA
                              "01000000"
                              "31" // Version
                              "02000000"
                              "4732" // GUID "G2"
                              "02000000"
                              "4932"     // ID "I2"
                              "00000000" // IntegerB
                              "00000000" // Marked
                              "0000ff00" // UserColor
                              "00000000" // ImageIndex
                              "04000000"
                              "33303030" // Kennung "3000"
                              "02000000"
                              "3437" // Wert "47"
                              "04000000"
                              "38303030" // Kennung "8000"
                              "04000000"
                              "30313031" // Wert "0101"
                              "01000000" // Expanded
                              // record con9, bytes 132 to 197
                              "c5000000" // end 197
                              "00000000"
                              "01000000"
                              "31"
                              "02000000"
                              "4733" // GUID "G3"
                              "02000000"
                              "4933" // ID "I3"
                              "00000000"
                              "00000000" // not marked
                              "00000000"
                              "00000000"
                              "00000000" // no fields
                              "04000000"
                              "38303030"
                              "04000000"
                              "636f6e39" // "con9"
                              "00000000" // not expanded
                              "05000000"
                              "61002e0063006f006e00" // FileName "a.con", UTF-16LE
                              "02000000";            // CharCode ccISO8859

// Writes the file, reads the same bytes into an empty one and writes that again. The first
// comparison fixes the format and the last shows that nothing was lost or renewed on the way, the
// identifiers included.
TEST(BDTDateiStream, TheFileWritesItsRecordsAsVisibleCollectionItems) {
    TBDTDatei datei;
    // toHex gives lower-case digits, so GoldenBin has to be written in lower case too.
    EXPECT_EQ(goldenFile(datei).SaveToString().bytes().toHex(), QByteArray(GoldenBin));

    TBDTDatei gelesen;
    ASSERT_TRUE(gelesen.LoadFromString(AnsiString::fromBytes(test::Hex(GoldenBin))));
    EXPECT_EQ(DumpRecords(gelesen), DumpRecords(datei));
    // The dump compares identifiers and contents only, so marks, colours, GUIDs and the file's own
    // values are checked one by one.
    const TBDTSatz* eins = gelesen.BDTSaetze().GetItem(0);
    EXPECT_TRUE(eins->Marked());
    EXPECT_TRUE(eins->Expanded());
    EXPECT_EQ(eins->GUID(), AnsiString("G1"));
    EXPECT_EQ(eins->BDTFelder().GetItem(0)->UserColor(), TColor(0xFF0000));
    EXPECT_EQ(eins->BDTFelder().GetItem(0)->ID(), AnsiString("I2"));
    EXPECT_FALSE(gelesen.BDTSaetze().GetItem(1)->Marked());
    EXPECT_EQ(gelesen.FileName(), QStringLiteral("a.con"));
    EXPECT_EQ(gelesen.CharCode(), ccISO8859);
    EXPECT_EQ(gelesen.SaveToString().bytes().toHex(), QByteArray(GoldenBin));
}

TEST(BDTDateiStream, ItemsWithoutIdentifiersGetNewOnesForEachSave) {
    TBDTDatei datei;
    fill(datei);
    TBDTDatei gelesen;
    ASSERT_TRUE(gelesen.LoadFromString(datei.SaveToString()));
    EXPECT_EQ(DumpRecords(gelesen), DumpRecords(datei));
    const AnsiString guid = gelesen.BDTSaetze().GetItem(0)->GUID();
    EXPECT_EQ(guid.size(), 32);
    EXPECT_NE(gelesen.BDTSaetze().GetItem(1)->GUID(), guid);
    // Saving puts the new identifier into the stream and leaves the item without one. Saving the
    // same file again thus gives different identifiers, and two such streams cannot be compared
    // byte by byte.
    EXPECT_EQ(datei.BDTSaetze().GetItem(0)->GUID(), AnsiString());
}

// Loading is all or nothing: the record already present must survive unchanged, even when the
// damage comes after a complete first record.
TEST(BDTDateiStream, ADamagedFileLeavesTheRecordsAsTheyWere) {
    TReportRecorder reports;
    const QByteArray golden = test::Hex(GoldenBin);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray hugeCount = golden;
    // Byte 8 is the lowest byte of the record count, which becomes 0x7f = 127 with only two
    // records following.
    hugeCount[8] = '\x7f';
    QByteArray fieldEndBeyondRecord = golden;
    // Byte 57 is the lowest byte of the field's end. 0x90 = 144 lies beyond the end of its record
    // at 132 but still inside the file, so a check against the file's size alone would not notice
    // it.
    fieldEndBeyondRecord[57] = '\x90';
    const Case cases[] = {
        {"cut off in a field", golden.left(100)},
        {"cut off between records", golden.left(132)},
        {"a count beyond the bytes", hugeCount},
        {"a field running past its record", fieldEndBeyondRecord},
    };
    // The cuts at 100 and 132 differ in kind: the first falls inside the field, which runs from 57
    // to 112, the second exactly between the records, where only the count of 2 shows that one is
    // missing.
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString name = dir.filePath(QStringLiteral("kaputt.Bin"));
        test::WriteFileBytes(name, c.bytes);
        TBDTDatei datei;
        // A record that does not occur in the damaged files, so a partly loaded or emptied list
        // would show in the dump.
        datei.BDTSaetze().AddEx("8000", "alt");
        EXPECT_FALSE(datei.LoadFromFile(name)) << c.name;
        EXPECT_EQ(DumpRecords(datei), QList<QByteArray>{"8000|alt"}) << c.name;
    }
    // Looked at after the loop, so this shows that at least one of the cases was reported by the
    // stream reader, not that each was.
    EXPECT_TRUE(reports.Contains(ptException, "TBDTSaetze.LoadFromStream... "));
}

} // namespace

namespace {

// An xDT line of id and content with its length in front, as a file holds it.
AnsiString xdtLine(const char* Kennung, const char* Wert) {
    // The length covers its own 3 digits, the 4 of the identifier and 2 for the line break, hence
    // 9 plus the content. "3000" with "1" gives 10 and the line "01030001". The break is counted
    // but not part of the text, and Kennung must have exactly four characters.
    const QByteArray wert(Wert);
    return AnsiString::fromBytes(QByteArray::number(9 + wert.size()).rightJustified(3, '0') + Kennung + wert);
}

// Records 0101 (3000|1, 3101|a, 3102|b) and 0102 (3000|2, 3101|c) read as a whole: their fields are
// the records' lines, without objects until one is asked for.
void parse(TBDTDatei& datei) {
    const QList<AnsiString> text = {xdtLine("8000", "0101"), xdtLine("3000", "1"), xdtLine("3101", "a"),
                                    xdtLine("3102", "b"),    xdtLine("8000", "0102"), xdtLine("3000", "2"),
                                    xdtLine("3101", "c")};
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void. The
    // list ends with this function, while the tests go on reading the lines from datei.
    ASSERT_TRUE(datei.Parse(&text, false));
    datei.Changed = false;
}

} // namespace

TEST(BDTDateiBearbeiten, FieldsReadAsLinesAreInsertedDeletedAndMovedWithTheirMarks) {
    TBDTDatei datei;
    parse(datei);
    TBDTFelder& felder = datei.BDTSaetze().GetItem(0)->BDTFelder();
    // Asks for one object only, so the list now mixes a field object with plain lines, and the
    // edits below have to keep the two in step.
    TBDTFeld* b = felder.GetItem(2);
    b->SetMarked(true);
    // Setting the mark already counts as a change; clearing the flag lets the check after Move
    // speak for Move alone.
    datei.Changed = false;
    EXPECT_EQ(felder.IndexOf(b), 2);

    felder.Move(2, 0);
    EXPECT_TRUE(datei.Changed);
    EXPECT_EQ(felder.Count(), 3);
    // The same object must sit at the new place, with its mark, and the line read through Zeile
    // must have moved along with it.
    EXPECT_EQ(felder.GetItem(0), b);
    EXPECT_TRUE(felder.GetItem(0)->Marked());
    EXPECT_EQ(felder.Zeile(0).Wert, QByteArrayView("b"));
    EXPECT_EQ(kennungen(felder), (QList<QByteArray>{"3102", "3000", "3101"}));

    // Removes 3000 from 3102, 3000, 3101. The insertion that follows goes between the two left,
    // which the dump shows together with the untouched second record.
    felder.Delete(1);
    EXPECT_EQ(kennungen(felder), (QList<QByteArray>{"3102", "3101"}));
    felder.Insert(1)->SetKennung("9999");
    EXPECT_EQ(DumpRecords(datei), (QList<QByteArray>{"8000|0101", "  3102|b", "  9999|", "  3101|a",
                                                     "8000|0102", "  3000|2", "  3101|c"}));

    // A list none of whose lines was made into an object, deleted from and moved in directly.
    TBDTFelder& zweite = datei.BDTSaetze().GetItem(1)->BDTFelder();
    zweite.Move(1, 0);
    // Read through Zeile and not GetItem, so that the check itself does not turn the line into an
    // object.
    EXPECT_EQ(zweite.Zeile(0).Wert, QByteArrayView("c"));
    zweite.Delete(1);
    EXPECT_EQ(zweite.Count(), 1);
    EXPECT_EQ(zweite.Zeile(0).Kennung, QByteArrayView("3101"));
    // One field is left, so index 1 is out of range for both calls and they must leave the list as
    // it is.
    zweite.Delete(1);
    zweite.Move(0, 1);
    EXPECT_EQ(zweite.Count(), 1);
}

TEST(BDTDateiBearbeiten, RecordsReadAsLinesAreClearedDeletedAndStreamedWithTheirMarks) {
    TBDTDatei datei;
    parse(datei);
    // One coloured field and one marked record, while the other fields are still plain lines:
    // saving has to write both kinds as complete items.
    datei.BDTSaetze().GetItem(0)->BDTFelder().GetItem(1)->SetUserColor(0x00FF00);
    datei.BDTSaetze().GetItem(1)->SetMarked(true);
    const AnsiString saved = datei.SaveToString();

    // The stream form read into the file that holds the lines: its records replace them.
    ASSERT_TRUE(datei.LoadFromString(saved));
    EXPECT_EQ(DumpRecords(datei), (QList<QByteArray>{"8000|0101", "  3000|1", "  3101|a", "  3102|b",
                                                     "8000|0102", "  3000|2", "  3101|c"}));
    // The colour and the mark come back from the stream on exactly the items that had them, and
    // the untouched first field stays unmarked.
    EXPECT_EQ(datei.BDTSaetze().GetItem(0)->BDTFelder().GetItem(1)->UserColor(), TColor(0x00FF00));
    EXPECT_FALSE(datei.BDTSaetze().GetItem(0)->BDTFelder().GetItem(0)->Marked());
    EXPECT_TRUE(datei.BDTSaetze().GetItem(1)->Marked());

    // Clearing a record's lines and deleting a record that holds lines.
    TBDTDatei zweite;
    parse(zweite);
    TBDTFelder& felder = zweite.BDTSaetze().GetItem(0)->BDTFelder();
    // Marked before the list is cleared, so that the check on the field added afterwards would
    // reveal a mark left over from an old object.
    felder.GetItem(1)->SetMarked(true);
    zweite.Changed = false;
    felder.Clear();
    EXPECT_TRUE(zweite.Changed);
    EXPECT_EQ(felder.Count(), 0);
    EXPECT_FALSE(felder.Add()->Marked());
    zweite.BDTSaetze().Delete(1);
    // The second record is gone together with its lines, and the first holds just the empty field
    // added after Clear, shown as a bare separator.
    EXPECT_EQ(DumpRecords(zweite), (QList<QByteArray>{"8000|0101", "  |"}));
    zweite.BDTSaetze().Clear();
    EXPECT_EQ(zweite.BDTSaetze().Count(), 0);
}
