// Whole xDT files: the hand-written fixtures in each character code read and written back, the
// three readers agreeing, and damaged or hostile files.
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "XDTDump.h"
#include "os/ProcessUtils.h"
#include "os/ShellManager.h"
#include "xdt/BDTDatei.h"

#include <QFile>
#include <QTemporaryDir>

#include <random>

#include <gtest/gtest.h>
#include <iconv.h>

using namespace korvanta;
using korvanta::test::DumpRecord;
using korvanta::test::DumpRecords;
using korvanta::test::ReadFileBytes;
using korvanta::test::TestDataPath;
using korvanta::test::WriteFileBytes;

namespace {

// Fixture names are relative to the test data directory that the build passes in as
// KORVANTA_TEST_DATA_DIR.
QString fixture(const char* name) {
    return TestDataPath(KORVANTA_TEST_DATA_DIR, QString::fromLatin1(name));
}

// Loads the file's lines first and then builds one record per call until nullptr marks the end.
// The load is only an EXPECT, because an ASSERT cannot be used in a function that returns a value.
QList<QByteArray> readWithLines(const QString& fileName, TCharCode code) {
    TBDTDatei datei;
    EXPECT_TRUE(datei.LoadBDTFileEx(fileName, code));
    QList<QByteArray> lines;
    while (TBDTSatz* satz = datei.ParseNextBDTSatz())
        lines << DumpRecord(*satz);
    return lines;
}

// Reads from the open file, so the calls must run in the order open, parse until nullptr, close.
// Each record is dumped at once because this reader keeps only one record at a time.
QList<QByteArray> readRecordByRecord(const QString& fileName, TCharCode code) {
    TBDTDatei datei;
    EXPECT_TRUE(datei.OpenBDTFileDOS(fileName, code));
    QList<QByteArray> lines;
    while (TBDTSatz* satz = datei.ParseNextBDTSatzDOS())
        lines << DumpRecord(*satz);
    datei.CloseBDTFileDOS();
    return lines;
}

// The independent translation: glibc's iconv from the file's code to Windows-1252.
QByteArray iconvToAnsi(const QByteArray& bytes, const char* fromCode) {
    iconv_t cd = iconv_open("WINDOWS-1252", fromCode);
    EXPECT_NE(cd, iconv_t(-1)) << fromCode;
    // iconv() takes a pointer to writable input, hence the copy of the bytes.
    QByteArray in = bytes;
    // Windows-1252 needs one byte for a character, so twice the input is ample. The extra byte
    // keeps the buffer from being empty when a field has no content.
    QByteArray out(in.size() * 2 + 1, '\0');
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    // The call moves both pointers and counts both sizes down. It returns -1 for a byte it cannot
    // translate, so a fixture with such a byte fails here.
    EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), size_t(-1));
    iconv_close(cd);
    // What is left of the output space tells how much was written: for 6 bytes of input the buffer
    // has 13, 7 remain, and the text is cut to 6.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

struct FixtureCase {
    const char* name;
    const char* file;
    // The code the caller passes; BDT files switch by their "9106" field.
    TCharCode callerCode;
    // The code that CharCode() must report after loading. Where it differs from callerCode, the
    // file itself has caused the switch.
    TCharCode fileCode;
    const char* iconvName;
};

// Googletest finds this by the type of its argument, so it has to stay in the namespace of
// FixtureCase. Without it, a failure would show the struct as raw bytes instead of its name.
void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.name;
}

class XDTFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(XDTFixture, ReadsTheUmlautsAndWritesTheSameBytesBack) {
    const FixtureCase& c = GetParam();
    const QByteArray original = ReadFileBytes(fixture(c.file));
    // An empty original would leave nothing to compare, so the test stops here if the fixture
    // could not be read.
    ASSERT_FALSE(original.isEmpty());

    TBDTDatei datei;
    ASSERT_TRUE(datei.LoadBDTFile(fixture(c.file), false, c.callerCode));
    EXPECT_EQ(datei.CharCode(), c.fileCode);
    EXPECT_FALSE(datei.Changed);

    // A file with a single record has the patient in that record; in the others the patient is the
    // second record, after the header.
    const TBDTSatz* patient = datei.BDTSaetze().GetItem(datei.BDTSaetze().Count() == 1 ? 0 : 1);
    ASSERT_NE(patient, nullptr);
    EXPECT_EQ(patient->BDTFelder().ValueFromKennung("3101"), AnsiString("Müller"));
    EXPECT_EQ(patient->BDTFelder().ValueFromKennung("3102"), AnsiString("Jürgen"));
    EXPECT_EQ(patient->BDTFelder().ValueFromKennung("3107"), AnsiString("Hauptstraße 5"));
    EXPECT_EQ(patient->BDTFelder().ValueFromKennung("3113"), AnsiString("Fürth"));

    // Every content equals what iconv makes of the file's bytes.
    QList<QByteArray> rawLines = original.split('\n');
    // The file ends with a line end, so the split leaves an empty piece after it, which is no
    // line.
    rawLines.removeLast();
    int lineIndex = 0;
    for (const auto& satz : datei.BDTSaetze()) {
        // Steps over the record's head line, which is not among its fields. The index then moves
        // one line per field, so the raw lines and the parsed fields stay in step over the whole
        // file.
        ++lineIndex;
        for (const auto& feld : satz->BDTFelder()) {
            // Takes off the CR that the split at LF left behind, then the three length digits and
            // the four of the field id. What remains is the untranslated content.
            const QByteArray raw = rawLines[lineIndex++].chopped(1).mid(7);
            EXPECT_EQ(feld->Wert().bytes(), iconvToAnsi(raw, c.iconvName))
                << feld->Kennung().bytes().constData();
        }
    }

    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xdt"));
    // Saves in the code found while loading, not in the one the caller passed. Only then can the
    // bytes equal the original.
    ASSERT_TRUE(datei.SaveBDTFile(out, datei.CharCode()));
    EXPECT_EQ(ReadFileBytes(out), original);
    EXPECT_EQ(datei.SaveBDTToString(datei.CharCode()).bytes(), original);
    EXPECT_EQ(datei.GesamtgroesseInByte(), original.size());

    // The record-by-record readers give the same records.
    EXPECT_EQ(readWithLines(fixture(c.file), c.callerCode), DumpRecords(datei));
    // Both readers get the caller's code again, so each has to find the switch at "9106" by
    // itself.
    EXPECT_EQ(readRecordByRecord(fixture(c.file), c.callerCode), DumpRecords(datei));
}

// Two of the BDT cases pass a code that is wrong for the file and one passes ccAutoDetect, which
// proves that the field in the file decides. The GDT cases pass the right code. The lambda gives
// the test names, which may hold only letters, digits and underscores and must differ from each
// other.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, XDTFixture,
    ::testing::Values(
        FixtureCase{"GdtGerman7Bit", "gdt_7bit.gdt", ccASCII7, ccASCII7, "DIN_66003"},
        FixtureCase{"GdtCodePage437", "gdt_cp437.gdt", ccASCII8, ccASCII8, "CP437"},
        FixtureCase{"GdtIso8859", "gdt_iso8859.gdt", ccISO8859, ccISO8859, "ISO-8859-15"},
        FixtureCase{"BdtSwitchesTo7Bit", "bdt_7bit.bdt", ccISO8859, ccASCII7, "DIN_66003"},
        FixtureCase{"BdtSwitchesToCodePage437", "bdt_cp437.bdt", ccAutoDetect, ccASCII8, "CP437"},
        FixtureCase{"BdtSwitchesToIso8859", "bdt_iso8859.bdt", ccASCII8, ccISO8859, "ISO-8859-15"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XDTFile, RecordLengthFieldOfTheFixtureIsWhatUpdateSatzlaengeComputes) {
    TBDTDatei datei;
    ASSERT_TRUE(datei.LoadBDTFile(fixture("bdt_cp437.bdt"), false, ccASCII8));
    for (const auto& satz : datei.BDTSaetze()) {
        // Kept before the field is overwritten, as the value to reach again.
        const AnsiString stored = satz->BDTFelder().ValueFromKennung("8100");
        // Wipes the stored length, so that the old value cannot pass for a computed one. This
        // relies on 8100 being the first field after the head line.
        satz->BDTFelder().GetItem(0)->SetWert("00000");
        satz->UpdateSatzlaenge();
        EXPECT_EQ(satz->BDTFelder().ValueFromKennung("8100"), stored) << satz->Wert().bytes().constData();
        // The stored length is the size of the whole record in bytes, so it has to match the size
        // that the record reports for itself.
        EXPECT_EQ(satz->GesamtgroesseInByte(), stored.toQString().toLongLong());
    }
}

// ---- Damaged and hostile input ----

struct HostileCase {
    const char* name;
    QByteArray bytes;
    // The records the readers find, as in DumpRecords().
    QList<QByteArray> records;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class XDTHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(XDTHostile, AllThreeReadersGiveTheSameRecords) {
    const HostileCase& c = GetParam();
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("hostile.bdt"));
    WriteFileBytes(fileName, c.bytes);

    TBDTDatei datei;
    // Damaged content is no load error: even the empty file and the one without a record return
    // true and simply give no records.
    EXPECT_TRUE(datei.LoadBDTFile(fileName, false, ccISO8859));
    EXPECT_EQ(DumpRecords(datei), c.records);
    EXPECT_EQ(readWithLines(fileName, ccISO8859), c.records);
    // The record-by-record reader from the open file turns apostrophes into acute accents.
    QList<QByteArray> expectedDOS = c.records;
    // The dumped records are translated as whole lines here; no field id in these cases contains
    // an apostrophe, so only contents change.
    for (QByteArray& line : expectedDOS)
        line.replace('\'', '\xB4');
    EXPECT_EQ(readRecordByRecord(fileName, ccISO8859), expectedDOS);
}

// Gives 254 bytes, zero included, so a reader that treated a content as zero-terminated text would
// lose nearly the whole of it.
QByteArray allBytes() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            bytes += char(b);
    return bytes;
}

// Contents of every length from 0 to 17 bytes, ended by CR, LF and CR LF in turn, so that a line
// end falls on every place of an eight-byte word; bytes that differ from CR and LF in one bit only
// are no line ends.
HostileCase lineEndsEverywhere() {
    static const char* const ends[] = {"\r", "\n", "\r\n"};
    // The head line makes the fields that follow belong to a record; without it the readers would
    // skip them.
    HostileCase c{"LineEndsAtEveryPlaceOfAWord", "01380006100\r\n", {"8000|6100"}};
    for (int n = 0; n < 18; ++n) {
        QByteArray content;
        // The five bytes are 8D and 0C, one bit away from CR (0D), then 8A and 0E, one bit away
        // from LF (0A), then a plain x. The escape \x0E ends before the x because x is no hex
        // digit.
        for (int i = 0; i < n; ++i)
            content += "\x8D\x0C\x8A\x0Ex"[i % 5];
        // The length digits are 000 throughout, since the readers do not look at them. The end
        // follows from n: length 0 ends in CR, 1 in LF, 2 in CR LF, 3 in CR again.
        c.bytes += "0003101" + content + ends[n % 3];
        c.records << "  3101|" + content;
    }
    return c;
}

// Each case puts the bytes beside the records they must give. The first three characters of a line
// are skipped and up to four more form the id, so "0123" becomes a field with id "3" and no
// content. Literals are split after an escape where the next character would be read as part of
// it. The UTF-16 case gives its size, 44 bytes for 22 units with the signature, because the text
// contains zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, XDTHostile,
    ::testing::Values(
        HostileCase{"Empty", "", {}}, HostileCase{"NoRecordLine", "0133000471\r\n0153101Muller\r\n", {}},
        HostileCase{"LinesBeforeTheFirstRecordAreSkipped",
                    "0133000471\r\n01380006100\r\n0133000471\r\n",
                    {"8000|6100", "  3000|471"}},
        // The reader never looks at the length digits.
        HostileCase{"LengthDigitsThatLie",
                    "99980006100\r\nabc3101M\xFC"
                    "ller\r\n0003000x\r\n",
                    {"8000|6100", "  3101|M\xFCller", "  3000|x"}},
        HostileCase{"NoLineEndAtTheEnd", "01380006100\r\n0153101Muller", {"8000|6100", "  3101|Muller"}},
        HostileCase{"LfAndCrLineEnds",
                    "01380006100\n0153101Muller\r0133000123\r\n",
                    {"8000|6100", "  3101|Muller", "  3000|123"}},
        HostileCase{"EmptyLinesAndShortLinesBecomeFields",
                    "01380006100\r\n\r\n0123\r\n012310\r\n",
                    {"8000|6100", "  |", "  3|", "  310|"}},
        HostileCase{"CutInTheMiddleOfARecord",
                    "01380006100\r\n0153101Muller\r\n01380006200\r\n0176200150320",
                    {"8000|6100", "  3101|Muller", "8000|6200", "  6200|150320"}},
        HostileCase{"EveryByteOfTheCodePage",
                    "01380006100\r\n9993101" + allBytes() + "\r\n",
                    {"8000|6100", "  3101|" + allBytes()}},
        HostileCase{"Apostrophes", "01380006100\r\n0153101O'Neil\r\n", {"8000|6100", "  3101|O'Neil"}},
        HostileCase{"Utf8Signature",
                    "\xEF\xBB\xBF"
                    "01380006100\r\n0153101Müller\r\n",
                    {"8000|6100", "  3101|M\xFCller"}},
        HostileCase{"Utf8SignatureWithLettersTheCodePageLacks",
                    "\xEF\xBB\xBF"
                    "01380006100\r\n0173101Żółć\r\n",
                    {"8000|6100", "  3101|Z\xF3lc"}},
        HostileCase{"Utf16LittleEndianSignature",
                    QByteArray("\xFF\xFE"
                               "0\0"
                               "1\0"
                               "3\0"
                               "8\0"
                               "0\0"
                               "0\0"
                               "0\0"
                               "6\0"
                               "1\0"
                               "0\0"
                               "0\0"
                               "\r\0\n\0"
                               "0\0"
                               "1\0"
                               "3\0"
                               "3\0"
                               "1\0"
                               "0\0"
                               "1\0"
                               "\xFC\0",
                               44),
                    {"8000|6100", "  3101|\xFC"}},
        lineEndsEverywhere()),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XDTFile, AContentIsCutAt4096Characters) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("long.bdt"));
    WriteFileBytes(fileName, "01380006100\r\n0003101" + QByteArray(5000, 'x') + "\r\n0133000471\r\n");
    TBDTDatei datei;
    ASSERT_TRUE(datei.LoadBDTFile(fileName, false, ccISO8859));
    EXPECT_EQ(datei.BDTSaetze().GetItem(0)->BDTFelder().GetItem(0)->Wert().size(), 4096);
    // The 904 characters beyond the cut must vanish with their line. If the reader went on right
    // after the cut, they would turn up as a line of their own before field 3000.
    EXPECT_EQ(datei.BDTSaetze().GetItem(0)->BDTFelder().ValueFromKennung("3000"), AnsiString("471"));
}

TEST(XDTFile, AFileWithoutAnyLineEndDoesNotGrowMemory) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("oneline.bdt"));
    {
        // The block closes the file at its end, so that what was written is on disk before the
        // reader opens it.
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("01380006100");
        const QByteArray block(1 << 20, 'y');
        // Makes the head line about 64 MB long: the record type 6100 followed by nothing but the
        // letter y.
        for (int i = 0; i < 64; ++i)
            file.write(block);
    }
    TBDTDatei datei;
    ASSERT_TRUE(datei.OpenBDTFileDOS(fileName, ccISO8859));
    // Measured after opening, so that the growth below is that of reading alone.
    const qint64 before = GetProcessMemoryUsage();
    TBDTSatz* satz = datei.ParseNextBDTSatzDOS();
    ASSERT_NE(satz, nullptr);
    EXPECT_EQ(satz->Wert().size(), 4096);
    // The rest of the long line belongs to the first record's head and must not come back as
    // another record.
    EXPECT_EQ(datei.ParseNextBDTSatzDOS(), nullptr);
    // The limit of 8 MB is far below the 64 MB of the line, so a reader that collected the line
    // before cutting it would fail.
    EXPECT_LT(GetProcessMemoryUsage() - before, qint64(8) << 20);
}

TEST(XDTFile, WholeFileReadersStopWithAReportBeyondTheirMemoryLimit) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("big.bdt"));
    QByteArray text = "01380006100\r\n";
    // The file has only 30 013 bytes, 13 for the head line and 15 for each field, less than the
    // limit of 65 536 set below. The limit therefore has to count what the parsed data takes up in
    // memory, not the size of the file.
    for (int i = 0; i < 2000; ++i)
        text += "0153101Muller\r\n";
    WriteFileBytes(fileName, text);

    test::TReportRecorder reports;
    TBDTDatei datei;
    datei.MaxMemory = 64 * 1024;
    EXPECT_FALSE(datei.LoadBDTFile(fileName, false, ccISO8859));
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TBDTDatei.Parse... Die Datei ist zu groß")));

    QString shown;
    // The lines reader reports by a message to the user instead of an exception report, so the
    // text is caught here.
    ShellManager().OnShowMessage = [&shown](const QString& text) { shown = text; };
    EXPECT_FALSE(datei.LoadBDTFileEx(fileName, ccISO8859));
    // The handler refers to a local variable and the shell manager is shared, so it must be
    // removed before this test ends.
    ShellManager().OnShowMessage = nullptr;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Die Datei ist zu groß")));
    // After the failure the lines read so far are gone, so no part of the file can be taken for
    // the whole.
    EXPECT_TRUE(datei.Lines.IsEmpty());
}

TEST(XDTFile, RecordByRecordReaderCutsARecordBeyondAllReasonAndGoesOn) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("huge-record.bdt"));
    QByteArray text = "01380006100\r\n";
    // 5 000 fields of 15 bytes make 75 000 bytes, more than the 65 536 allowed for one record.
    for (int i = 0; i < 5000; ++i)
        text += "0153101Muller\r\n";
    text += "01380006200\r\n0133000471\r\n";
    WriteFileBytes(fileName, text);

    test::TReportRecorder reports;
    TBDTDatei datei;
    datei.MaxRecordMemory = 64 * 1024;
    ASSERT_TRUE(datei.OpenBDTFileDOS(fileName, ccISO8859));
    TBDTSatz* first = datei.ParseNextBDTSatzDOS();
    ASSERT_NE(first, nullptr);
    // The cut record is still handed out, with the fields that fitted, and the report tells that
    // some are missing.
    EXPECT_LT(first->BDTFelder().Count(), 5000);
    EXPECT_TRUE(
        reports.Contains(ptException, QStringLiteral("TBDTDatei.ParseNextBDTSatzDOS... Satz zu groß")));
    // The fields cut off are skipped up to the next head line, so the second record starts clean
    // with its own type and its own field only.
    TBDTSatz* second = datei.ParseNextBDTSatzDOS();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(DumpRecord(*second), (QList<QByteArray>{"8000|6200", "  3000|471"}));
    EXPECT_EQ(datei.ParseNextBDTSatzDOS(), nullptr);
}

// A BDT file of patients and treatments, as practice systems export them, of about Megabytes MB.
void writeGeneratedBdt(const QString& fileName, int Megabytes) {
    QFile file(fileName);
    // ASSERT returns from this function only, not from the test that calls it, and needs the
    // function to return void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray chunk;
    qint64 written = 0;
    // The size is checked against what has been written, and that grows only when a chunk of more
    // than 1 MB goes out. The file therefore ends somewhat above the size asked for.
    for (int patient = 0; written < qint64(Megabytes) << 20; ++patient) {
        chunk += "01380006100\r\n014810000000\r\n";
        // Starting at 100000 keeps the number at six digits, so the length 015 stays right: 3 + 4
        // + 6 digits and 2 for the line end.
        chunk += "0153000" + QByteArray::number(100000 + patient) + "\r\n";
        chunk += "0153101M\xFCller\r\n0153102J\xFCrgen\r\n017310301021960\r\n";
        // Twenty treatments for each patient. The text is split after \xD6 and \xDF because the
        // letters d and e that follow are hex digits and would be read into the escape.
        for (int t = 0; t < 20; ++t)
            chunk += "01380006200\r\n017620015032019\r\n0486220Blutdruck erh\xF6ht, \xD6"
                     "deme an beiden F\xFC\xDF"
                     "en\r\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            written += chunk.size();
            chunk.clear();
        }
    }
    file.write(chunk);
}

TEST(XDTFile, RecordByRecordReaderKeepsResidentMemoryFlat) {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("generated.bdt"));
    writeGeneratedBdt(fileName, 64);

    TBDTDatei datei;
    ASSERT_TRUE(datei.OpenBDTFileDOS(fileName, ccISO8859));
    const qint64 before = GetProcessMemoryUsage();
    // A reading of 0 would mean that memory use is not known here, and the comparison at the end
    // would prove nothing.
    ASSERT_GT(before, 0);
    qint64 peak = before;
    int records = 0;
    while (datei.ParseNextBDTSatzDOS()) {
        // Asking for the memory use after each record would slow the loop down, so only every
        // thousandth one is sampled.
        if (++records % 1000 == 0)
            peak = std::max(peak, GetProcessMemoryUsage());
    }
    // Makes sure that the file was really read through. A patient takes 1 649 bytes in 21 records,
    // so 64 MB hold about 850 000 records.
    EXPECT_GT(records, 500000);
    // The reader still holds the last record and no other, which is what keeps the memory flat.
    EXPECT_EQ(datei.BDTSaetze().Count(), 1);
    // One block of the file and one record; a few MB at most.
    EXPECT_LT(peak - before, qint64(4) << 20);
}

// A record's fields as its lines (Zeile) and as field objects, both as "id|content", the head line
// first.
QList<QByteArray> dumpBothWays(const TBDTSatz& Satz) {
    // The order matters: the lines are read before GetItem() is called, because asking for a field
    // object makes it. The second pass then shows that the objects carry the same ids and
    // contents. Its "  = " prefix keeps the two passes apart in a failure message.
    QList<QByteArray> lines{Satz.Kennung().bytes() + "|" + Satz.Wert().bytes()};
    const TBDTFelder& felder = Satz.BDTFelder();
    for (int i = 0; i < felder.Count(); ++i) {
        const TBDTZeile zeile = felder.Zeile(i);
        lines << "  " + zeile.Kennung.toByteArray() + "|" + zeile.Wert.toByteArray();
    }
    for (int i = 0; i < felder.Count(); ++i)
        lines << "  = " + felder.GetItem(i)->Kennung().bytes() + "|" + felder.GetItem(i)->Wert().bytes();
    return lines;
}

// The readers keep a record's lines as they read them (the record-by-record reader in a buffer of
// its own, the lines reader in the file's lines themselves) and make field objects only when asked;
// they must give what the whole-file reader gives, as lines and as objects, for any file: 1 000
// random files of records with fields in every character code, switches of the code before and
// inside records, short, empty and overlong lines, apostrophes and every byte but the line ends.
TEST(XDTFile, TheReadersAgreeWithTheWholeFileReaderOnRandomFiles) {
    // The fixed seed gives the same files on each run of a build, so the case number in a failure
    // message leads back to the same file.
    std::mt19937 random(193);
    // Gives 0 to N - 1, so pick(3) == 0 is true about one time in three.
    const auto pick = [&](int N) { return int(random() % unsigned(N)); };
    const TCharCode codes[] = {ccASCII7, ccASCII8, ccISO8859, ccISO8859_15};
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("random.bdt"));
    for (int n = 0; n < 1000; ++n) {
        QByteArray bytes;
        const auto line = [&](const QByteArray& Id, const QByteArray& Content) {
            // The length is cut to three digits, which is wrong for long contents: 4 095
            // characters give 4 104 and so "410". That does no harm, as the readers skip these
            // digits.
            bytes += QByteArray::number(9 + Content.size()).rightJustified(3, '0').left(3) + Id + Content;
            bytes += pick(3) == 0 ? "\n" : "\r\n";
        };
        const auto content = [&] {
            QByteArray text;
            // About one content in twenty has 4 090 to 4 109 characters, which puts it on either
            // side of the cut at 4 096. The others stay below 30.
            const int length = pick(20) == 0 ? 4090 + pick(20) : pick(30);
            for (int i = 0; i < length; ++i) {
                // Gives 32 to 255, so neither CR nor LF can occur inside a content.
                char c = char(32 + pick(224));
                if (pick(12) == 0)
                    c = '\'';
                text += c;
            }
            return text;
        };
        // Half of the files switch the code before the first record, where other fields are
        // skipped.
        if (pick(2) == 0)
            line("9106", QByteArray::number(1 + pick(4)));
        for (int records = pick(6); records > 0; --records) {
            line("8000", pick(2) == 0 ? QByteArray::number(6100 + pick(300)) : QByteArray("besa"));
            for (int fields = pick(12); fields > 0; --fields) {
                // Of fourteen fields about one switches the code inside a record and one is a
                // stump; the rest are ordinary.
                switch (pick(14)) {
                case 0:
                    line("9106", QByteArray::number(1 + pick(4)));
                    break;
                case 1:
                    // Writes an empty line, "0" or "01", too short even for the three length
                    // digits.
                    bytes += QByteArray("01").left(pick(3)) + "\r\n";
                    break;
                default:
                    // The ids run from 3000 to 9999, so now and then one is 8000 and starts
                    // another record, or is 9106 with a random content.
                    line(QByteArray::number(3000 + pick(7000)).left(4), content());
                    break;
                }
            }
        }
        WriteFileBytes(fileName, bytes);
        // The caller's code is drawn without regard to the file, so the readers also have to agree
        // where the two do not fit.
        const TCharCode code = codes[pick(4)];

        TBDTDatei whole;
        ASSERT_TRUE(whole.LoadBDTFile(fileName, false, code));
        QList<QByteArray> expected;
        for (const auto& satz : whole.BDTSaetze())
            expected << dumpBothWays(*satz);

        TBDTDatei lines;
        ASSERT_TRUE(lines.LoadBDTFileEx(fileName, code));
        QList<QByteArray> read;
        while (TBDTSatz* satz = lines.ParseNextBDTSatz())
            read << dumpBothWays(*satz);
        ASSERT_EQ(read, expected) << "lines reader, case " << n;
        // The records keep their lines when the list of lines changes after them.
        lines.Lines.Append("0133000471");
        // The line appended just before may make the list move its storage, and clearing it gives
        // the storage up. Records that merely pointed into the list would now show wrong lines.
        lines.Lines.Clear();
        QList<QByteArray> kept;
        for (const auto& satz : lines.BDTSaetze())
            kept << dumpBothWays(*satz);
        ASSERT_EQ(kept, expected) << "lines reader after the lines went, case " << n;

        TBDTDatei dos;
        ASSERT_TRUE(dos.OpenBDTFileDOS(fileName, code));
        QList<QByteArray> recordByRecord;
        while (TBDTSatz* satz = dos.ParseNextBDTSatzDOS())
            recordByRecord << dumpBothWays(*satz);
        dos.CloseBDTFileDOS();
        // The expectation for the open-file reader is the same but for the apostrophes. They are
        // replaced only behind the first bar, so the id in front of it stays as it is.
        QList<QByteArray> expectedDOS = expected;
        for (QByteArray& dumped : expectedDOS) {
            const qsizetype bar = dumped.indexOf('|');
            dumped = dumped.left(bar + 1) + dumped.mid(bar + 1).replace('\'', '\xB4');
        }
        ASSERT_EQ(recordByRecord, expectedDOS) << "record-by-record reader, case " << n;

        // Records and views of lines asked for in turn: the views match the record's lines, and
        // the record read before keeps its lines (no field objects made yet) while views of the
        // next one are handed out.
        TBDTDatei mixed;
        ASSERT_TRUE(mixed.OpenBDTFileDOS(fileName, code));
        // Reads through Zeile() alone, so that no field objects are made in the held record. With
        // objects in place, the check on its lines would no longer test what it should.
        const auto linesOf = [](const TBDTSatz& Satz) {
            QList<QByteArray> lines;
            for (int i = 0; i < Satz.BDTFelder().Count(); ++i)
                lines << Satz.BDTFelder().Zeile(i).Kennung.toByteArray() + "|" +
                             Satz.BDTFelder().Zeile(i).Wert.toByteArray();
            return lines;
        };
        QList<QByteArray> viewed;
        // Each round takes one record and then the next one as views, so records 1, 3, 5 come as
        // objects and 2, 4, 6 as lines. With an even number of records the loop ends at the null
        // record, with an odd number at the empty span.
        for (;;) {
            TBDTSatz* held = mixed.ParseNextBDTSatzDOS();
            if (!held)
                break;
            // A copy of the lines from before the next record is read, to compare with afterwards.
            const QList<QByteArray> heldLines = linesOf(*held);
            const std::span<const TBDTZeile> zeilen = mixed.ParseNextBDTZeilenDOS();
            ASSERT_EQ(linesOf(*held), heldLines) << "record kept beside views, case " << n;
            // Comes after the comparison because it makes the field objects, and before the check
            // for the end so that the last record of an odd number is not lost.
            viewed << dumpBothWays(*held);
            if (zeilen.empty())
                break;
            // The first view is the head line of the record; the others are its fields. The texts
            // are copied here, before the next call reads on.
            QList<QByteArray> dumped{zeilen.front().Kennung.toByteArray() + "|" + zeilen.front().Wert.toByteArray()};
            for (const TBDTZeile& zeile : zeilen.subspan(1))
                dumped << "  " + zeile.Kennung.toByteArray() + "|" + zeile.Wert.toByteArray();
            // Views have no field objects, so the lines are dumped a second time with the other
            // prefix. That gives the same shape as dumpBothWays() and lets both kinds be compared
            // with one expected list.
            for (const TBDTZeile& zeile : zeilen.subspan(1))
                dumped << "  = " + zeile.Kennung.toByteArray() + "|" + zeile.Wert.toByteArray();
            viewed << dumped;
        }
        mixed.CloseBDTFileDOS();
        ASSERT_EQ(viewed, expectedDOS) << "records and views in turn, case " << n;
    }
}

} // namespace
