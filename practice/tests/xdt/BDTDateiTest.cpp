// The xDT model: line form, records, the character-code switch, header-only reading, the
// record-by-record readers, counts and the typed field values.
#include "xdt/BDTDatei.h"
#include "FakeClock.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "XDTDump.h"
#include "runtime/Exception.h"
#include "runtime/SpeicherManager.h"
#include "text/DateUtils.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::DumpRecords;
using korvanta::test::ReadFileBytes;
using korvanta::test::WriteFileBytes;

namespace {

// Builds the line list that Parse takes: texts without CR LF, one entry per line. The bytes go in
// unconverted, so "\x81" reaches the reader as the single byte 81h. A text ends at its first zero
// byte, as for a C string.
QList<AnsiString> lines(std::initializer_list<const char*> texts) {
    QList<AnsiString> result;
    for (const char* t : texts)
        result << AnsiString::fromBytes(QByteArray(t));
    return result;
}

// ---- Line form ----

TEST(BDTLineForm, LengthDigitsCountEveryByteOfTheLine) {
    struct Case {
        const char* kennung;
        QByteArray wert;
        QByteArray line;
    };
    // The length is the content plus nine: three length digits, four id digits, CR and LF, so
    // "6200" under "8000" gives 4 + 9 = 13. An empty id brings no four digits and the line says
    // 005. The contents of 90 and 91 bytes sit on both sides of 99 and 100, where the leading zero
    // goes.
    const Case cases[] = {
        {"8000", "6200",
         "0138000"
         "6200"},
        {"3101", "Muller", "0153101Muller"},
        {"", "", "005"},
        {"3000", "", "0093000"},
        // 1004 bytes do not fit three digits: the first three of "1004" are written.
        {"6220", QByteArray(995, 'x'), "1006220" + QByteArray(995, 'x')},
        {"6220", QByteArray(90, 'x'), "0996220" + QByteArray(90, 'x')},
        {"6220", QByteArray(91, 'x'), "1006220" + QByteArray(91, 'x')},
    };
    TBDTDatei datei;
    TBDTSatz* satz = datei.BDTSaetze().AddEx("8000", "6200");
    EXPECT_EQ(satz->ToString().bytes(), QByteArray("0138000"
                                                   "6200"));
    for (const Case& c : cases) {
        TBDTFeld* feld =
            satz->BDTFelder().AddEx(AnsiString::fromBytes(c.kennung), AnsiString::fromBytes(c.wert));
        EXPECT_EQ(feld->ToString().bytes(), c.line) << c.kennung << " " << c.wert.size();
        // LineLength goes by the content alone: it is 9 for the empty id, whose written line says
        // 005, and 1004 for the 995 byte content, whose line starts with "100".
        EXPECT_EQ(feld->LineLength(), c.wert.size() + 9);
    }
}

// The record's own 8000 line belongs to the sum: 13 + 14 + 11 = 38, written into the field "8100"
// as five digits with leading zeros.
TEST(BDTLineForm, UpdateSatzlaengeCountsTheWholeRecordItsOwnLineIncluded) {
    TBDTDatei datei;
    TBDTSatz* satz = datei.BDTSaetze().AddEx("8000", "6200");
    // The placeholder already has five digits, so putting the count in its place leaves the length
    // of the line, 14, as it was counted.
    satz->BDTFelder().AddEx("8100", "00000");
    satz->BDTFelder().AddEx("3000", "47");
    satz->UpdateSatzlaenge();
    EXPECT_EQ(satz->BDTFelder().ValueFromKennung("8100"), AnsiString("00038"));
    EXPECT_EQ(satz->GesamtgroesseInByte(), 38);

    // Without a "8100" field nothing changes; the last "8100" is the one set.
    TBDTSatz* ohne = datei.BDTSaetze().AddEx("8000", "6100");
    ohne->BDTFelder().AddEx("3000", "47");
    ohne->UpdateSatzlaenge();
    EXPECT_EQ(DumpRecords(datei).last(), QByteArray("  3000|47"));
    TBDTSatz* zwei = datei.BDTSaetze().AddEx("8000", "6100");
    // The sum is 13 + 10 + 14 = 37. The first "8100" keeps its "x" and counts as an ordinary line
    // of ten bytes.
    zwei->BDTFelder().AddEx("8100", "x");
    zwei->BDTFelder().AddEx("8100", "00000");
    zwei->UpdateSatzlaenge();
    EXPECT_EQ(zwei->BDTFelder().GetItem(0)->Wert(), AnsiString("x"));
    EXPECT_EQ(zwei->BDTFelder().GetItem(1)->Wert(), AnsiString("00037"));
}

// Saving changes the bytes of the contents and nothing else: "8100" keeps its 12345 and "9106" its
// 1, whichever code is written. A caller that wants them to fit must call UpdateSatzlaenge and set
// "9106" before saving.
TEST(BDTLineForm, WriterTranslatesEveryLineAndLeavesRecordLengthAndCodeToTheCaller) {
    TBDTDatei datei;
    TBDTSatz* satz = datei.BDTSaetze().AddEx("8000", "6310");
    satz->BDTFelder().AddEx("8100", "12345");
    satz->BDTFelder().AddEx("9106", "1");
    satz->BDTFelder().AddEx("3101", "Müller");
    // The letter ü is one byte in all three codes: 81h in code page 437, "}" in the 7-bit set, FCh
    // in ISO 8859-1. The line length therefore stays 6 + 9 = 15.
    EXPECT_EQ(datei.SaveBDTToString(ccASCII8).bytes(),
              QByteArray("01380006310\r\n014810012345\r\n01091061\r\n0153101M\x81ller\r\n"));
    EXPECT_EQ(datei.SaveBDTToString(ccASCII7).bytes(),
              QByteArray("01380006310\r\n014810012345\r\n01091061\r\n0153101M}ller\r\n"));
    EXPECT_EQ(datei.SaveBDTToString(ccISO8859).bytes(),
              QByteArray("01380006310\r\n014810012345\r\n01091061\r\n0153101M\xFCller\r\n"));
    EXPECT_EQ(datei.CharCode(), ccISO8859);
}

TEST(BDTLineForm, SaveReplacesAFileAndRaisesWhenItCannotWrite) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("answer.gdt"));
    // The old file has 45 bytes, the new one 26. Writing over the start without cutting the file
    // would leave a tail of the old text, which the byte comparison below would show.
    WriteFileBytes(fileName, "old content that is longer than the new one\r\n");
    TBDTDatei datei;
    datei.BDTSaetze().AddEx("8000", "6310")->BDTFelder().AddEx("3000", "4711");
    EXPECT_TRUE(datei.SaveBDTFile(fileName, ccISO8859));
    EXPECT_EQ(ReadFileBytes(fileName), QByteArray("01380006310\r\n01330004711\r\n"));
    // A save makes its target the file name of the object, as a load does.
    EXPECT_EQ(datei.FileName(), fileName);
    EXPECT_THROW(datei.SaveBDTFile(dir.filePath(QStringLiteral("missing/answer.gdt")), ccISO8859), Exception);

    // A write that fails at the disk, even only in the last buffered bytes, leaves the old file.
    TBDTDatei big;
    auto* satz = big.BDTSaetze().AddEx("8000", "6310");
    for (int i = 0; i < 100; ++i)
        satz->BDTFelder().AddEx("6220", "Befundtext einer langen Zeile");
    {
        // The hundred lines of 38 bytes and the head line of 13 make 3813 bytes, well over the
        // limit of 1024. The inner block keeps the limit to this one save.
        korvanta::test::ScopedFileSizeLimit limit(1024);
        EXPECT_THROW(big.SaveBDTFile(fileName, ccISO8859), Exception);
    }
    EXPECT_EQ(ReadFileBytes(fileName), QByteArray("01380006310\r\n01330004711\r\n"));
    // A failed save must not leave a partly written helper file beside the target, so the
    // directory still holds the one file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"answer.gdt"});
}

// The last resort of the writer: whatever a caller left in a content, no line break reaches the
// file and no line outgrows its three length digits; each kind is reported once with its count.
TEST(BDTLineForm, AContentsLineBreakAndAnOverlongLineAreMendedAndReported) {
    test::TReportRecorder reports;
    TBDTDatei datei;
    TBDTSatz* satz = datei.BDTSaetze().AddEx("8000", "6310");
    // Written as it is, the part after the break would read back as a line of its own, with the id
    // 3000 and the content "B". CR and LF become one space each, so the content stays at 11 bytes
    // and the line at 20.
    satz->BDTFelder().AddEx("3101", "A\r\n0123000B");
    // A CR or an LF standing alone breaks a line for a reader too and is replaced in the same way.
    satz->BDTFelder().AddEx("3102", "C\rD\nE");
    // Of the 1200 bytes 990 are kept, since 990 + 9 = 999 is the largest length three digits can
    // tell.
    satz->BDTFelder().AddEx("6220", AnsiString::fromBytes(QByteArray(1200, 'x')));
    const QByteArray text = datei.SaveBDTToString(ccISO8859).bytes();
    EXPECT_EQ(text,
              "01380006310\r\n0203101A  0123000B\r\n0143102C D E\r\n9996220" + QByteArray(990, 'x') + "\r\n");
    // The report counts lines, not breaks: the two contents hold four break bytes between them,
    // and the field named is the first one met.
    EXPECT_TRUE(reports.Contains(
        ptError, QStringLiteral("TBDTDatei.SaveBDTFile... 2 Zeile(n) mit Zeilenumbruch im Inhalt wurden mit "
                                "Leerzeichen geschrieben (zuerst Feld 3101)!")));
    EXPECT_TRUE(reports.Contains(
        ptError,
        QStringLiteral(
            "TBDTDatei.SaveBDTFile... 1 Zeile(n) über 999 Bytes wurden gekürzt (zuerst Feld 6220)!")));
}

// A line the writer has to cut counts in the record length with its cut length, so that "8100"
// tells the bytes the record takes in the file.
TEST(BDTLineForm, TheRecordLengthOfARecordWithACutLineIsTheWrittenOne) {
    test::TReportRecorder reports;
    TBDTDatei datei;
    TBDTSatz* satz = datei.BDTSaetze().AddEx("8000", "6310");
    satz->BDTFelder().AddEx("8100", "00000");
    satz->BDTFelder().AddEx("3000", "4711");
    satz->BDTFelder().AddEx("6220", AnsiString::fromBytes(QByteArray(1200, 'x')));
    // The long field counts with 999 here, where the plain rule of content plus nine would give
    // 1209. The writer cuts at the same limit, so the sum made before saving fits the file made
    // after it.
    satz->UpdateSatzlaenge();
    const QByteArray text = datei.SaveBDTToString(ccISO8859).bytes();
    // 13 + 14 + 13 + 999 bytes.
    EXPECT_EQ(text, "01380006310\r\n014810001039\r\n01330004711\r\n9996220" + QByteArray(990, 'x') + "\r\n");
    EXPECT_EQ(text.size(), 1039);
}

// ISO 8859-15 (GDT 3.0) reads and writes its eight characters; the rest is ISO 8859-1.
TEST(BDTLineForm, Iso885915CarriesTheEuroSign) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("gdt3.gdt"));
    // "€ Šimon Žák" in ISO 8859-15.
    WriteFileBytes(fileName, "01380006311\r\n0203101\xA4 \xA6imon \xB4\xE1k\r\n");
    TBDTDatei datei;
    ASSERT_TRUE(datei.LoadBDTFile(fileName, false, ccISO8859_15));
    const AnsiString read = datei.BDTSaetze().GetItem(0)->BDTFelder().ValueFromKennung("3101");
    EXPECT_EQ(read.toQString(), QStringLiteral("€ Šimon Žák"));
    // Reading and saving in the same code must give back the bytes of the file, the length 020
    // included.
    EXPECT_EQ(datei.SaveBDTToString(ccISO8859_15).bytes(), ReadFileBytes(fileName));
}

// ---- Reading ----

TEST(BDTReading, SplitsIdAndContentByPosition) {
    TBDTDatei datei;
    // The first three characters are passed over, the next four are the id and the rest is the
    // content. "01230" ends inside the id and gives the id "30" with no content; an empty line
    // still gives a field, with both parts empty.
    const QList<AnsiString> text = lines({"01380006100", "0153101Muller", "01230", "", "xyz8000"});
    ASSERT_TRUE(datei.Parse(&text, false));
    // "xyz8000" has the id 8000 at positions 4-7: a record of empty type.
    EXPECT_EQ(DumpRecords(datei), (QList<QByteArray>{"8000|6100", "  3101|Muller", "  30|", "  |", "8000|"}));
}

TEST(BDTReading, WithoutALineListParseFails) {
    TBDTDatei datei;
    // A missing line list is answered with false, not with an exception.
    EXPECT_FALSE(datei.Parse(nullptr, false));
}

// The field "9106" inside the data overrules the code set from outside, but from the next line on.
// Fields already read keep the translation they got.
TEST(BDTReading, CharacterCodeSwitchesFromTheLineAfterField9106) {
    struct Case {
        const char* content;
        TCharCode before;
        TCharCode after;
    };
    // The content must match exactly: "5", the empty content and "2 " with its trailing space
    // leave the code in force as it was. "3" and "4" both lead to ISO 8859-1.
    const Case cases[] = {
        {"1", ccISO8859, ccASCII7}, {"2", ccISO8859, ccASCII8}, {"3", ccASCII8, ccISO8859},
        {"4", ccASCII8, ccISO8859}, {"5", ccASCII8, ccASCII8},  {"", ccASCII7, ccASCII7},
        {"2 ", ccASCII7, ccASCII7},
    };
    for (const Case& c : cases) {
        TBDTDatei datei;
        datei.SetCharCode(c.before);
        // The same byte before and after the switch: 81h is "ü" in code page 437 only.
        QList<AnsiString> text = lines({"01380000020", "0093101\x81", "", "0093101\x81"});
        // The length digits 010 fit the contents of one byte and not the empty one or "2 ". That
        // does no harm, as the reader splits by position.
        text[2] = AnsiString::fromBytes("0109106" + QByteArray(c.content));
        ASSERT_TRUE(datei.Parse(&text, false));
        // This check alone tells the 7-bit code from ISO 8859-1, because both leave the byte 81h
        // unchanged in the contents compared below.
        EXPECT_EQ(datei.CharCode(), c.after) << c.content;
        const TBDTFelder& felder = datei.BDTSaetze().GetItem(0)->BDTFelder();
        const char expectedBefore = c.before == ccASCII8 ? '\xFC' : '\x81';
        const char expectedAfter = c.after == ccASCII8 ? '\xFC' : '\x81';
        // Item 0 stands before the "9106" field, which is item 1, and item 2 stands after it.
        EXPECT_EQ(felder.GetItem(0)->Wert().at(0), expectedBefore) << c.content;
        EXPECT_EQ(felder.GetItem(2)->Wert().at(0), expectedAfter) << c.content;
    }
}

// With ccAutoDetect Parse does not look for a code itself, it passes the bytes through. 81h would
// become ü under code page 437, and "{" and "~" would become ä and ß under the 7-bit set, so any
// translation would show.
TEST(BDTReading, AutoDetectLeavesContentsUntranslated) {
    TBDTDatei datei;
    datei.SetCharCode(ccAutoDetect);
    QList<AnsiString> text = lines({"01380000020", "0103101\x81{~"});
    ASSERT_TRUE(datei.Parse(&text, false));
    EXPECT_EQ(DumpRecords(datei).last(), QByteArray("  3101|\x81{~"));
}

// A file is UTF-8 by its bytes alone where they are valid UTF-8 beyond ASCII; the 8-bit sets'
// letters never are. Read as UTF-8, its contents' bytes come in the ANSI code page.
TEST(BDTReading, AFileInUTF8IsKnownByItsBytesAndReadAsUTF8) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray head = "01380006302\r\n";
    // A multi-byte letter across the reader's 256 KiB blocks.
    QByteArray long_ = head + QByteArray(256 * 1024 - head.size() - 8, 'x');
    long_ += "\r\n0103101\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87\r\n";
    // Plain ASCII is valid UTF-8 too but gives false, since it reads the same either way. A single
    // sequence broken off at the end makes the whole file count as not UTF-8.
    const struct {
        const char* name;
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"ASCII", head + "0143101Meyer\r\n", false},
        {"ISO 8859-1", head + "0153101M\xFCller\r\n", false},
        {"Codepage 437", head + "0153101M\x81ller\r\n", false},
        {"7-Bit", head + "0153101M}ller\r\n", false},
        {"UTF-8", head + "0183101\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87\r\n", true},
        {"UTF-8 over a block's end", long_, true},
        {"UTF-8 cut at the file's end", head + "0143101\xC3\xB3\xC5", false},
        {"UTF-8 with its signature (read as UTF-8 anyway)", "\xEF\xBB\xBF" + head + "0153101\xC3\xB3\r\n", false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".gdt"));
        WriteFileBytes(file, c.bytes);
        EXPECT_EQ(TBDTDatei::IsMultiByteUTF8File(file), c.utf8) << c.name;
    }
    // A file that cannot be opened gives false as well, so false does not tell that the file
    // exists.
    EXPECT_FALSE(TBDTDatei::IsMultiByteUTF8File(dir.filePath(QStringLiteral("fehlt.gdt"))));

    // As UTF-8: one byte per letter, the ones the code page lacks transliterated.
    TBDTDatei datei;
    // The files written by the loop are read again here by the names of their cases, so renaming a
    // case means changing the name here and in the load below.
    ASSERT_TRUE(datei.LoadBDTFile(dir.filePath(QStringLiteral("UTF-8.gdt")), false, ccISO8859, true));
    // The eight UTF-8 bytes of Żółć become four: ó is in the code page and stays F3h, while Ż, ł
    // and ć fall back to Z, l and c.
    EXPECT_EQ(DumpRecords(datei).last(), QByteArray("  3101|Z\xF3lc"));
    TBDTDatei lang;
    ASSERT_TRUE(lang.LoadBDTFile(dir.filePath(QStringLiteral("UTF-8 over a block's end.gdt")), false, ccISO8859, true));
    // The long filler line of x is read as a field of its own, so the comparison looks at the last
    // line only.
    EXPECT_EQ(DumpRecords(lang).last(), QByteArray("  3101|Z\xF3lc"));
}

// A file in UTF-8 or UTF-16 gives its fields every letter it holds: the bytes, which every 8-bit
// output writes, have the ones the code page lacks transliterated, the text keeps them. An 8-bit
// file reads as before, bytes only.
TEST(BDTReading, AUnicodeFilesFieldsKeepTheLettersTheCodePageLacks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The length digits count UTF-8 bytes: Żółć takes eight and gives 017, Jörg takes five and
    // gives 014. Saved in an 8-bit code both names have four bytes, hence the 013 in the expected
    // output further down.
    const QString text = QString::fromUtf8("01380006302\r\n0173101Żółć\r\n0143102Jörg\r\n");
    // The byte order mark has to be written, since the UTF-16 cases are loaded without any other
    // hint and the code passed is ISO 8859-1.
    const auto utf16 = [&text](QStringConverter::Encoding Encoding) {
        return QByteArray(QStringEncoder(Encoding, QStringConverter::Flag::WriteBom).encode(text));
    };
    // The fourth case has no signature and depends on the caller's asUtf8. The last case has lost
    // the letters before reading, so its text is Zólc, the same as its bytes.
    const struct {
        const char* name;
        QByteArray bytes;
        bool asUtf8;
        QString nachname;
    } cases[] = {
        {"UTF-8 with its signature", "\xEF\xBB\xBF" + text.toUtf8(), false, QString::fromUtf8("Żółć")},
        {"UTF-16 LE", utf16(QStringConverter::Utf16LE), false, QString::fromUtf8("Żółć")},
        {"UTF-16 BE", utf16(QStringConverter::Utf16BE), false, QString::fromUtf8("Żółć")},
        {"UTF-8 without a signature, taken as UTF-8", text.toUtf8(), true, QString::fromUtf8("Żółć")},
        {"ISO 8859-1", "01380006302\r\n0133101Z\xF3lc\r\n0133102J\xF6rg\r\n", false, QString::fromUtf8("Zólc")},
    };
    const QString file = dir.filePath(QStringLiteral("call.gdt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(file, c.bytes);
        TBDTDatei datei;
        ASSERT_TRUE(datei.LoadBDTFile(file, false, ccISO8859, c.asUtf8));
        ASSERT_EQ(datei.BDTSaetze().Count(), 1);
        const TBDTFelder& felder = datei.BDTSaetze().GetItem(0)->BDTFelder();
        const AnsiString nachname = felder.ValueFromKennung("3101");
        EXPECT_EQ(nachname.toQString(), c.nachname);
        // The bytes are the same in all five cases; only the text tells whether the file held more
        // than the code page can.
        EXPECT_EQ(nachname.bytes(), QByteArray("Z\xF3lc"));
        // The look-up by id, the field object and its display text have to agree, so the wider
        // text must survive the way through each of them.
        EXPECT_EQ(felder.GetItem(0)->Wert().toQString(), c.nachname);
        EXPECT_EQ(felder.GetItem(0)->DisplayString(), c.nachname);
        // A field whose bytes lost nothing is the same in every case.
        EXPECT_EQ(felder.ValueFromKennung("3102"), AnsiString::fromBytes("J\xF6rg"));
        EXPECT_EQ(DumpRecords(datei), (QList<QByteArray>{"8000|6302", "  3101|Z\xF3lc", "  3102|J\xF6rg"}));
        EXPECT_EQ(datei.SaveBDTToString(ccISO8859).bytes(),
                  QByteArray("01380006302\r\n0133101Z\xF3lc\r\n0133102J\xF6rg\r\n"));
    }

    // A code that translates the contents gives bytes that are not the text's: they stay alone,
    // as every reader of the file gives them.
    WriteFileBytes(file, "\xEF\xBB\xBF" + QString::fromUtf8("01380006302\r\n0153101Ż[\r\n").toUtf8());
    TBDTDatei uebersetzt;
    ASSERT_TRUE(uebersetzt.LoadBDTFile(file, false, ccASCII7));
    EXPECT_FALSE(uebersetzt.BDTSaetze().GetItem(0)->BDTFelder().ValueFromKennung("3101").hasLettersBeyondCodePage());
    TBDTDatei zeilenweise;
    // The line reader must end at the same bytes as the whole-file reader for the same file and
    // code, which the last comparison of the two dumps holds fast.
    ASSERT_TRUE(zeilenweise.LoadBDTFileEx(file, ccASCII7));
    ASSERT_NE(zeilenweise.ParseNextBDTSatz(), nullptr);
    EXPECT_EQ(DumpRecords(uebersetzt), (QList<QByteArray>{"8000|6302", "  3101|Z\xC4"}));
    EXPECT_EQ(DumpRecords(zeilenweise), DumpRecords(uebersetzt));

    // Lines held as text read the same way.
    QList<AnsiString> zeilen = {AnsiString::fromBytes("01380006302"), AnsiString(QString::fromUtf8("0173101Żółć"))};
    TBDTDatei datei;
    ASSERT_TRUE(datei.Parse(&zeilen, false));
    const AnsiString nachname = datei.BDTSaetze().GetItem(0)->BDTFelder().ValueFromKennung("3101");
    EXPECT_EQ(nachname.toQString(), QString::fromUtf8("Żółć"));
    EXPECT_EQ(nachname.bytes(), QByteArray("Z\xF3lc"));
}

// The lines "0201" and "9204" belong to header records and do not end the reading. The first
// "0101" record does, and it is neither kept nor announced.
TEST(BDTReading, HeaderOnlyStopsAtTheFirstRecordThatIsNoHeader) {
    QList<AnsiString> text = lines({"0138000con0", "0138000besa", "0170201123456789", "0138000adt0",
                                    "01492042019", "01380000101", "0133000471", "01380000101"});
    TBDTDatei datei;
    QList<QByteArray> announced;
    datei.OnNewBDTSatz = [&](TBDTDatei* sender, TBDTSatz* satz) {
        EXPECT_EQ(sender, &datei);
        announced << satz->Wert().bytes();
    };
    ASSERT_TRUE(datei.Parse(&text, true));
    EXPECT_EQ(announced, (QList<QByteArray>{"con0", "besa", "adt0"}));
    EXPECT_EQ(datei.BDTSaetze().Count(), 3);

    TBDTDatei all;
    // Parse leaves the line list unchanged, so the same list serves again. Read in full it gives
    // the two "0101" records as well, five in all.
    ASSERT_TRUE(all.Parse(&text, false));
    EXPECT_EQ(all.BDTSaetze().Count(), 5);
}

TEST(BDTReading, EveryHeaderTypeIsTakenByAHeaderOnlyRead) {
    // Each header type is followed by a "6100" record. A count of 0 would mean the type was not
    // known as a header, a count of 2 that the reading ran on. A type added to the reader's header
    // list belongs in this row too.
    for (const char* type : {"stat", "con0", "adt0", "besa", "rvsa", "adrs", "0010", "0020", "0022"}) {
        QList<AnsiString> text = lines({"", "01380006100"});
        text[0] = AnsiString::fromBytes("0138000" + QByteArray(type));
        TBDTDatei datei;
        ASSERT_TRUE(datei.Parse(&text, true));
        EXPECT_EQ(datei.BDTSaetze().Count(), 1) << type;
    }
}

TEST(BDTReading, AFailingHandlerEndsParsingWithAReportAndKeepsTheRecordsRead) {
    test::TReportRecorder reports;
    QList<AnsiString> text = lines({"01380006100", "01380006200", "01380006300"});
    TBDTDatei datei;
    // The exception does not leave Parse: it is reported under the name of the method and turned
    // into the result false.
    datei.OnNewBDTSatz = [](TBDTDatei*, TBDTSatz* satz) {
        if (satz->Wert() == AnsiString("6200"))
            throw Exception(QStringLiteral("Abbruch"));
    };
    EXPECT_FALSE(datei.Parse(&text, false));
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TBDTDatei.Parse... Abbruch")));
    // The record is already in the list when the handler is called, so "6200" stays although its
    // handler failed. "6300" is never reached.
    EXPECT_EQ(datei.BDTSaetze().Count(), 2);
}

TEST(BDTReading, LoadingAppendsToTheRecordsHeldAndClearsTheChangedFlag) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.gdt"));
    const QString second = dir.filePath(QStringLiteral("b.gdt"));
    WriteFileBytes(first, "01380006310\r\n");
    WriteFileBytes(second, "01380006311\r\n01380006302\r\n");
    TBDTDatei datei;
    ASSERT_TRUE(datei.LoadBDTFile(first, false, ccISO8859));
    ASSERT_TRUE(datei.LoadBDTFile(second, false, ccISO8859));
    EXPECT_EQ(DumpRecords(datei), (QList<QByteArray>{"8000|6310", "8000|6311", "8000|6302"}));
    EXPECT_EQ(datei.FileName(), second);
    // Loading adds records and still leaves the flag down. Without that, a file just read would
    // look like one with edits to save.
    EXPECT_FALSE(datei.Changed);

    datei.BDTSaetze().GetItem(1)->BDTFelder().AddEx("3000", "1");
    EXPECT_TRUE(datei.Changed);
    // The flag is lowered by hand between the steps, so that the next check sees the effect of
    // SetWert and not that of the added field.
    datei.Changed = false;
    datei.BDTSaetze().GetItem(1)->BDTFelder().GetItem(0)->SetWert("2");
    EXPECT_TRUE(datei.Changed);
    EXPECT_TRUE(datei.BDTSaetze().GetItem(1)->Changed());
    datei.Changed = false;
    // Whether a record is shown expanded is a matter of display and not of content, so it must not
    // mark the file as changed.
    datei.BDTSaetze().GetItem(1)->SetExpanded(true);
    EXPECT_FALSE(datei.Changed);
}

// A record read whole keeps its lines; field objects are made as they are asked for and are then
// the fields, whose changes the lines' views, the counts and the writer see.
TEST(BDTReading, WholeFileRecordsMakeTheirFieldObjectsOnDemand) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("x.bdt"));
    // The line "0063" has the length digits 006 and just "3" as its id, a field with a short id
    // and no content.
    WriteFileBytes(fileName, "01380006100\r\n0123000471\r\n0128100123\r\n0063\r\n0143101M\x81ller\r\n");
    TBDTDatei datei;
    ASSERT_TRUE(datei.LoadBDTFile(fileName, false, ccASCII8));
    TBDTFelder& felder = datei.BDTSaetze().GetItem(0)->BDTFelder();
    ASSERT_EQ(felder.Count(), 4);
    // The allocation counter is the measure here: up to the next comparison with it nothing may
    // call GetItem, which makes a field object. Count, Zeile, ValueFromKennung and AnzahlPatienten
    // work on the lines alone.
    const int counted = SpeicherManager().GlobalAllocCounter;
    EXPECT_EQ(felder.Zeile(0).Kennung, QByteArrayView("3000"));
    EXPECT_EQ(felder.Zeile(0).Wert, QByteArrayView("471"));
    EXPECT_EQ(felder.Zeile(2).Kennung, QByteArrayView("3"));
    EXPECT_EQ(felder.Zeile(2).Wert, QByteArrayView());
    // The views already show the translated content, 81h turned into FCh, not the bytes of the
    // file.
    EXPECT_EQ(felder.Zeile(3).Wert, QByteArrayView("M\xFCller"));
    // An index past the end gives an empty line, not a failure.
    EXPECT_EQ(felder.Zeile(4).Kennung, QByteArrayView());
    EXPECT_EQ(felder.ValueFromKennung("3101"), AnsiString("Müller"));
    int repeats = 0;
    EXPECT_EQ(datei.AnzahlPatienten(repeats), 1);
    EXPECT_EQ(int(SpeicherManager().GlobalAllocCounter), counted) << "no field object made yet";

    TBDTFeld* feld = felder.GetItem(3);
    EXPECT_EQ(int(SpeicherManager().GlobalAllocCounter), counted + 1);
    // Asking twice must give the same object. With two objects for one field, a change made
    // through one would be missing in the other.
    EXPECT_EQ(feld, felder.GetItem(3));
    EXPECT_EQ(feld->Kennung(), AnsiString("3101"));
    feld->SetWert("Meier");
    // Once the object exists it holds the content, and the view by index has to take it from
    // there.
    EXPECT_EQ(felder.Zeile(3).Wert, QByteArrayView("Meier"));
    EXPECT_TRUE(datei.Changed);
    datei.BDTSaetze().GetItem(0)->UpdateSatzlaenge();
    EXPECT_EQ(felder.Zeile(1).Wert, QByteArrayView("00060"));
    // The list grows while some fields have objects and others are still lines. The pointer handed
    // out earlier must stay valid through that.
    felder.AddEx("3102", "Hans");
    ASSERT_EQ(felder.Count(), 5);
    EXPECT_EQ(felder.GetItem(3), feld) << "a made object stays when the list changes";
    EXPECT_EQ(datei.SaveBDTToString(ccISO8859).bytes(),
              QByteArray("01380006100\r\n0123000471\r\n0148100"
                         "00060\r\n0063\r\n0143101Meier\r\n0133102Hans\r\n"));
    // Clear ends the life of the record, its field list and the field objects made, so felder and
    // feld must not be used from here on. The counter was taken when the record and its list
    // already existed, which is why it ends two below.
    datei.BDTSaetze().Clear();
    EXPECT_EQ(int(SpeicherManager().GlobalAllocCounter), counted - 2) << "the record and its field list";
}

// All three ways of opening answer a missing file with false, and the record held before stays.
// Asking for the next record without an open file gives nullptr.
TEST(BDTReading, AMissingFileIsNotReadAndChangesNothing) {
    TBDTDatei datei;
    datei.BDTSaetze().AddEx("8000", "6310");
    EXPECT_FALSE(datei.LoadBDTFile(QStringLiteral("/nonexistent/x.gdt"), false, ccASCII8));
    EXPECT_FALSE(datei.LoadBDTFileEx(QStringLiteral("/nonexistent/x.gdt"), ccASCII8));
    EXPECT_FALSE(datei.OpenBDTFileDOS(QStringLiteral("/nonexistent/x.gdt"), ccASCII8));
    EXPECT_EQ(datei.BDTSaetze().Count(), 1);
    EXPECT_EQ(datei.ParseNextBDTSatzDOS(), nullptr);
}

TEST(BDTReading, RecordByRecordFromLinesKeepsTheRecordsAndStepsBackAtTheNextRecord) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("x.bdt"));
    // A line before the first "8000" belongs to no record and is passed over by this reader.
    WriteFileBytes(fileName, "0133000skip\r\n01380006100\r\n0133000471\r\n01380006200\r\n");
    TBDTDatei datei;
    ASSERT_TRUE(datei.LoadBDTFileEx(fileName, ccISO8859));
    EXPECT_EQ(datei.Lines.Count(), 4);
    EXPECT_EQ(datei.Lines.Line(1), QByteArrayView("01380006100"));
    EXPECT_EQ(datei.Lines.Line(4), QByteArrayView());
    TBDTSatz* first = datei.ParseNextBDTSatz();
    ASSERT_NE(first, nullptr);
    // The reader learns that a record has ended from the "8000" line of the next one. It has to
    // step back to that line, index 3, or the next call would miss the head of "6200".
    EXPECT_EQ(datei.LinesCounter, 3);
    // GetBDTSatz reads on to the next record just as ParseNextBDTSatz does, so the call after it
    // finds the end.
    TBDTSatz* second = datei.GetBDTSatz();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(datei.ParseNextBDTSatz(), nullptr);
    EXPECT_EQ(DumpRecords(datei), (QList<QByteArray>{"8000|6100", "  3000|471", "8000|6200"}));
}

TEST(BDTReading, RecordByRecordFromTheOpenFileHoldsOneRecordAtATime) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("x.bdt"));
    // The last line has no CR LF at its end and must still be read as a field of the last record.
    WriteFileBytes(fileName, "01380006100\r\n0153101O'Neil\r\n01380006200\r\n0133000471");
    TBDTDatei datei;
    ASSERT_TRUE(datei.OpenBDTFileDOS(fileName, ccISO8859));
    EXPECT_FALSE(datei.Changed);
    TBDTSatz* first = datei.ParseNextBDTSatzDOS();
    ASSERT_NE(first, nullptr);
    // The apostrophe 27h arrives as the acute accent B4h, so a search for a name read this way has
    // to expect the changed sign.
    EXPECT_EQ(first->BDTFelder().ValueFromKennung("3101").bytes(), QByteArray("O\xB4Neil"));
    // Reading the next record drops the one before, so first is not touched after this call. This
    // differs from the line reader, which keeps all its records.
    TBDTSatz* second = datei.GetBDTSatzDOS();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(DumpRecords(datei), (QList<QByteArray>{"8000|6200", "  3000|471"}));
    EXPECT_EQ(datei.ParseNextBDTSatzDOS(), nullptr);
    EXPECT_TRUE(datei.CloseBDTFileDOS());
    // After closing the result is nullptr, the same as at the end of an open file.
    EXPECT_EQ(datei.ParseNextBDTSatzDOS(), nullptr);
}

// ---- Look-ups and counts ----

TEST(BDTCounts, DistinctNumbersAndRecordCounts) {
    // The numbers repeat on purpose: 123 stands under "0201" in two records, and the patient
    // numbers A17 and a17 differ only in case. Two "9204" fields and a second "besa" record test
    // that the first one counts.
    QList<AnsiString> text =
        lines({"0138000besa", "0120201123", "0120212999", "0138000adt0", "01492042019", "01492043019",
               "01380000101", "0120201456", "0133000A17", "01380000101", "0120201123", "0133000a17",
               "01380000102", "0133000B1", "01380000104", "0120212888", "0138000besa", "0120201777"});
    TBDTDatei datei;
    ASSERT_TRUE(datei.Parse(&text, false));
    EXPECT_EQ(datei.AnzahlBSNRs(), 3);
    // The numbers are joined in the order they are first met, so 123 is listed once and 777 from
    // the last record comes last.
    EXPECT_EQ(datei.BSNRsString, AnsiString("123,456,777"));
    EXPECT_EQ(datei.BSNRs(), AnsiString("123,456,777"));
    EXPECT_EQ(datei.LANRs(), AnsiString("999,888"));
    EXPECT_EQ(datei.LANRCount, 2);
    // The start value of -1 is no possible result, so a method that left the argument untouched
    // would be noticed.
    int mehrfache = -1;
    // A17 and a17 are one patient and B1 is the second. The repeat of the first is handed back
    // through the argument, giving 2 and 1.
    EXPECT_EQ(datei.AnzahlPatienten(mehrfache), 2);
    EXPECT_EQ(mehrfache, 1);
    EXPECT_EQ(datei.PatientCount, 2);
    EXPECT_EQ(datei.FirstLANR(), AnsiString("999"));
    // The numbers here stand in "besa" and treatment records, and there is no "0010" record, so
    // the result is empty.
    EXPECT_EQ(datei.FirstBSNR(), AnsiString());
    // 123 and 999 come from the first "besa" record and 2019 from the first of the two "9204"
    // fields. The later 777 and 3019 change nothing.
    EXPECT_EQ(datei.BSNRFromAbrechnungsdatensatz(), AnsiString("123"));
    EXPECT_EQ(datei.LANRFromAbrechnungsdatensatz(), AnsiString("999"));
    EXPECT_EQ(datei.AbrechnungsQuartalFromAbrechnungsdatensatz(), AnsiString("2019"));
    EXPECT_EQ(datei.AerztlicheBehandlungenCount(), 2);
    EXPECT_EQ(datei.UeberweisungsfaelleCount(), 1);
    EXPECT_EQ(datei.NotfalldienstVertretungCount(), 1);
}

TEST(BDTCounts, ASingleEmptyNumberLeavesItsCommaAlone) {
    QList<AnsiString> text = lines({"01380000101", "0090201"});
    TBDTDatei datei;
    ASSERT_TRUE(datei.Parse(&text, false));
    // An empty content is counted as a number like any other, so the count is 1 while the string
    // holds nothing but a comma.
    EXPECT_EQ(datei.AnzahlBSNRs(), 1);
    EXPECT_EQ(datei.BSNRsString, AnsiString(","));
}

TEST(BDTCounts, FirstBSNRComesFromPracticeRecords) {
    // 111 comes first in the text but stands in a "0101" record, so it is passed over for the 222
    // of the "0010" record.
    QList<AnsiString> text = lines({"01380000101", "0120201111", "01380000010", "0120201222"});
    TBDTDatei datei;
    ASSERT_TRUE(datei.Parse(&text, false));
    EXPECT_EQ(datei.FirstBSNR(), AnsiString("222"));
}

TEST(BDTCounts, RecordLookUpsIgnoreCase) {
    TBDTDatei datei;
    datei.BDTSaetze().AddEx("8000", "6310");
    datei.BDTSaetze().AddEx("8000", "besa");
    EXPECT_EQ(datei.BDTSaetze().IndexOfKennungAndWert("8000", "BESA"), 1);
    // Content and id must both match here: "besa" is present, but under "8000". IndexOfWert below
    // looks at the content alone. A miss is -1 for an index and nullptr for a record.
    EXPECT_EQ(datei.BDTSaetze().IndexOfKennungAndWert("8001", "besa"), -1);
    EXPECT_EQ(datei.BDTSaetze().BDTSatzOfKennungAndWert("8000", "6310"), datei.BDTSaetze().GetItem(0));
    EXPECT_EQ(datei.BDTSaetze().BDTSatzOfKennungAndWert("8000", "6311"), nullptr);
    EXPECT_EQ(datei.BDTSaetze().IndexOfWert("Besa"), 1);
    EXPECT_EQ(datei.BDTSaetze().IndexOfWert("con0"), -1);
}

// ---- Field values ----

class BDTFieldValues : public ::testing::Test {
protected:
    // The year window ends at next year: 2026.
    test::TFakeClock clock{QDateTime(QDate(2025, 6, 1), QTime(12, 0))};
    // The clock is declared first because members are made in this order and destroyed in reverse:
    // the clock set for the test must exist before this line and outlast it.
    ScopedClock scopedClock{clock};
    TBDTDatei datei;
    // The record list owns the field and the fixture only points to it. The id 6200 is one that
    // DisplayString shows as a date, which the tests below use.
    TBDTFeld* feld = datei.BDTSaetze().AddEx("8000", "6200")->BDTFelder().AddEx("6200", "");

    double dateOf(const char* content) {
        feld->SetWert(AnsiString::fromBytes(content));
        return feld->GetAsDate();
    }
};

TEST_F(BDTFieldValues, GetAsDateReadsTheDateForms) {
    struct Case {
        const char* content;
        double expected;
    };
    // Eight digits are tried day first and, if that is implausible, year first: in 20190315 a
    // month 19 cannot be, so 2019 is the year. 01012027 lies past the window, and year first its
    // month would be 20, so it gives 0. Two-digit years part between 29 and 30. A day "00" counts
    // as the first, and all zeros give 1.1.1901.
    const Case cases[] = {
        {"15032019", EncodeDate(2019, 3, 15)},
        {"20190315", EncodeDate(2019, 3, 15)},
        {"15032019 10:30", EncodeDate(2019, 3, 15) + EncodeTime(10, 30, 0, 0)},
        {"20190315 10:30", EncodeDate(2019, 3, 15) + EncodeTime(10, 30, 0, 0)},
        {"010190", EncodeDate(1990, 1, 1)},
        {"010129", EncodeDate(2029, 1, 1)},
        {"010130", EncodeDate(1930, 1, 1)},
        {"00000000", EncodeDate(1901, 1, 1)},
        {"00032019", EncodeDate(2019, 3, 1)},
        // A month "00" makes the day-first reading implausible, and the year-first one fails.
        {"15002019", 0},
        {"1503", 0},
        {"", 0},
        {"31022019", 0},
        // The last year of the window is still day first; beyond it the year must come first.
        {"01012026", EncodeDate(2026, 1, 1)},
        {"01012027", 0},
        {"18991231", EncodeDate(1899, 12, 31)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dateOf(c.content), c.expected) << c.content;
}

TEST_F(BDTFieldValues, ImpossibleTimesAndYearsAreReportedAndGiveZero) {
    for (const char* content : {"15032019 24:00", "15032019 10:60", "1503xx"}) {
        // The recorder is made anew for each content, so a report from the content before cannot
        // satisfy the check.
        test::TReportRecorder reports;
        EXPECT_EQ(dateOf(content), 0) << content;
        EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TBDTFeld.GetAsDate... "))) << content;
    }
}

TEST_F(BDTFieldValues, DateTextsAndSetters) {
    feld->SetWert("20190315");
    EXPECT_EQ(feld->GetAsFormatDate(), AnsiString("15.03.2019"));
    EXPECT_EQ(feld->DisplayString(), QStringLiteral("15.03.2019"));
    feld->SetWert("abc");
    // An unreadable content gives the date value 0, and day zero of this date count is 30.12.1899.
    // A caller that formats the result without testing for 0 shows this date.
    EXPECT_EQ(feld->GetAsFormatDate(), AnsiString("30.12.1899"));

    // The fraction 0.75 is the time of day, 18:00, and is dropped. Dates are always written year
    // first.
    feld->SetAsDate(EncodeDate(2021, 7, 5) + 0.75);
    EXPECT_EQ(feld->Wert(), AnsiString("20210705"));
    // 0.5 is a time without a date, so the whole part is 0 and the content is emptied instead of
    // getting a date in 1899.
    feld->SetAsDate(0.5);
    EXPECT_EQ(feld->Wert(), AnsiString());

    TBDTFelder& felder = *feld->Parent;
    felder.AddDate("3103", EncodeDate(1960, 2, 1));
    EXPECT_EQ(felder.ValueFromKennung("3103"), AnsiString("19600201"));
    EXPECT_EQ(felder.DateFromKennung("3103"), AnsiString("01.02.1960"));
    EXPECT_EQ(felder.DateFromKennungEx("3103"), EncodeDate(1960, 2, 1));
    // A missing field gives an empty text here, not 30.12.1899, and the value 0 in the Ex form.
    EXPECT_EQ(felder.DateFromKennung("3104"), AnsiString());
    EXPECT_EQ(felder.DateFromKennungEx("3104"), 0);
}

TEST_F(BDTFieldValues, DisplayStringShowsDatesOnlyForDateFields) {
    TBDTFelder& felder = *feld->Parent;
    // The id decides, not the look of the content: the same eight digits stay as they are under
    // "3101". An empty date field shows nothing.
    EXPECT_EQ(felder.AddEx("3103", "01021960")->DisplayString(), QStringLiteral("01.02.1960"));
    EXPECT_EQ(felder.AddEx("3101", "01021960")->DisplayString(), QStringLiteral("01021960"));
    EXPECT_EQ(felder.AddEx("3103", "")->DisplayString(), QString());
    EXPECT_EQ(felder.AddEx("3101", AnsiString::fromBytes("M\xFCller"))->DisplayHint(), AnsiString("Müller"));
}

TEST_F(BDTFieldValues, TimesBooleansAndSex) {
    // Times come as four or six digits, or with colon, dot or comma between the parts. Three
    // digits are too few to part into hours and minutes and give 0, the same value as an empty
    // content.
    const std::pair<const char*, double> times[] = {
        {"1030", EncodeTime(10, 30, 0, 0)},
        {"103045", EncodeTime(10, 30, 45, 0)},
        {"10:30", EncodeTime(10, 30, 0, 0)},
        {"10.30,45", EncodeTime(10, 30, 45, 0)},
        {"123", 0},
        {"", 0},
    };
    for (const auto& [content, expected] : times) {
        feld->SetWert(AnsiString::fromBytes(content));
        EXPECT_EQ(feld->GetAsTime(), expected) << content;
    }
    {
        test::TReportRecorder reports;
        feld->SetWert("25:00");
        EXPECT_EQ(feld->GetAsTime(), 0);
        EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TBDTFeld.GetAsTime... ")));
    }
    // The date part is ignored and the 59 seconds are cut off, not rounded up to 0906.
    feld->SetAsTime(EncodeDate(2020, 1, 1) + EncodeTime(9, 5, 59, 0));
    EXPECT_EQ(feld->Wert(), AnsiString("0905"));
    // The value 0 stands for no time and empties the field, so a bare midnight, which is also 0,
    // is not written as "0000".
    feld->SetAsTime(0);
    EXPECT_EQ(feld->Wert(), AnsiString());

    feld->SetAsBoolean(true);
    EXPECT_EQ(feld->Wert(), AnsiString("1"));
    EXPECT_TRUE(feld->GetAsBoolean());
    feld->SetAsBoolean(false);
    EXPECT_EQ(feld->Wert(), AnsiString("0"));
    // The letter J is not taken as true; the setter writes true as "1".
    feld->SetWert("J");
    EXPECT_FALSE(feld->GetAsBoolean());

    // The whole content is compared, so "12" is unknown although it starts with a valid digit. "f"
    // and "w" both give "w", case does not matter, and whatever is not listed, the empty content
    // included, gives "u".
    const std::pair<const char*, const char*> sexes[] = {
        {"1", "m"}, {"m", "m"}, {"M", "m"}, {"2", "w"}, {"w", "w"}, {"W", "w"},  {"f", "w"},
        {"F", "w"}, {"d", "d"}, {"D", "d"}, {"x", "u"}, {"", "u"},  {"12", "u"},
    };
    for (const auto& [content, expected] : sexes) {
        feld->SetWert(AnsiString::fromBytes(content));
        EXPECT_EQ(feld->GetAsGeschlecht(), AnsiString(expected)) << content;
    }
}

} // namespace
