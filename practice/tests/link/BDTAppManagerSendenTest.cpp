// The manual send of a patient's files, the switch file that asks the practice system for a
// patient, and the unlock tool.
#include "DBEngine.h"
#include "GDTAntwortTestSupport.h"
#include "ScopedOptions.h"
#include "TestHelpers.h"
#include "TransferDocument.h"
#include "TransferKarteItem.h"
#include "TransferPatient.h"
#include "ViewDocumentItems.h"
#include "link/BDTAppManager.h"
#include "link/MyEventHandler.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "transfer/ArchivManager.h"
#include "xdt/BDTDatei.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::GDTZeilen;
using korvanta::test::ReadFileBytes;
using korvanta::test::WriteFileBytes;

namespace {

// Checks three outputs of the application manager by their bytes, stored entries and trace lines:
// the patient switch file, the manual send of files and the start of the unlock tool. The switch
// tests change one patient or the folder options, call WriteBDTSwitchFile and read the file back
// through written(). The send tests run SendDocummentManuell against a real store in a temporary
// folder, where a replaced receiver question decides whether documents are queued. SetUp must have
// opened the store and added the patient before a send, and TearDown must remove the question
// because it points into the fixture.
class SwitchFileTest : public ::testing::Test {
protected:
    test::ScopedOptions options;
    QTemporaryDir dir;
    TTransferPatient patient;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        LocalOptions().SetBDTPatientenWechselVerzeichnis(AnsiString::fromQString(dir.filePath("BDT")));
        LocalOptions().SetBDTPatientenWechselDateiname("Pataufruf.bdt");
        // The 7-bit code shows that the option's character code is applied: "ü" is "}".
        Options().SetCharCode(ccASCII7);
        patient.SetAISID("4711");
        patient.SetNachname(AnsiString::fromQString(QStringLiteral("Müller")));
        patient.SetVorname("Anna");
        patient.SetGeburtsdatum(EncodeDate(1970, 3, 5));
    }
    // Reads the file anew on every call, so after several writes it gives the last one. The path
    // has to match the folder and file name set in SetUp.
    QByteArray written() const { return ReadFileBytes(dir.filePath("BDT/Pataufruf.bdt")); }
};

// Hand-written from the record table; 8100 counts every line of the record. The folder "BDT" does
// not exist before the first write.
TEST_F(SwitchFileTest, SexIsWrittenOnlyForMOrW) {
    // A line is a three-digit length, a four-digit field id, the content and CR LF, and the length
    // counts all of it: nine plus the content. For "4711" that is 3 + 4 + 4 + 2 = 13. These four
    // lines take 13 + 15 + 13 + 17 = 58 bytes.
    const QByteArray common = "0133000"
                              "4711\r\n"
                              "0153101M}ller\r\n"
                              "0133102Anna\r\n"
                              "0173103"
                              "05031970\r\n";
    // 8100 adds 13 for the 8000 line, 14 for its own line and 58 for the common ones, which is 85;
    // a 3110 line of 10 bytes makes it 95. A small "m" gives 1 and the whole word "Weiblich" gives
    // 2. Other values drop the line instead of leaving it empty.
    const struct {
        const char* geschlecht;
        QByteArray expected;
    } rows[] = {
        {"m", "01380006100\r\n014810000095\r\n" + common +
                  "0103110"
                  "1\r\n"},
        {"Weiblich", "01380006100\r\n014810000095\r\n" + common +
                         "0103110"
                         "2\r\n"},
        {"", "01380006100\r\n014810000085\r\n" + common},
        {"divers", "01380006100\r\n014810000085\r\n" + common},
    };
    // The rows share one file, and the whole content is compared: after a 95-byte file the 85-byte
    // one must not keep a rest of the longer one.
    for (const auto& row : rows) {
        patient.SetGeschlecht(row.geschlecht);
        ASSERT_TRUE(BDTAppManager().WriteBDTSwitchFile(&patient)) << row.geschlecht;
        EXPECT_EQ(written(), row.expected) << row.geschlecht;
    }
}

// Names keep their letters in the store; the 8-bit file carries them transliterated, in each code
// as far as it goes.
TEST_F(SwitchFileTest, LettersTheCodeLacksAreTransliteratedInTheFileOnly) {
    // The length is that of the encoded bytes: "Żółć" is four bytes in either code, so 9 + 4 = 13,
    // although it is longer in UTF-8. ISO 8859-1 has "ó" and keeps it as F3; the 7-bit code has
    // "ü" but no "ó", which becomes "o".
    const struct {
        const char* vorname;
        const char* nachname;
        TCharCode code;
        QByteArray lines;
    } rows[] = {
        {"Łukasz", "Żółć", ccASCII7, "0133101Zolc\r\n0153102Lukasz\r\n"},
        {"Łukasz", "Żółć", ccISO8859, "0133101Z\xF3lc\r\n0153102Lukasz\r\n"},
        {"Şükrü", "Ağaoğlu", ccASCII7, "0163101Agaoglu\r\n0143102S}kr}\r\n"},
        {"Şükrü", "Ağaoğlu", ccISO8859, "0163101Agaoglu\r\n0143102S\xFCkr\xFC\r\n"},
        {"Jiří", "Dvořák", ccISO8859, "0153101Dvor\xE1k\r\n0133102Jir\xED\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nachname);
        Options().SetCharCode(row.code);
        patient.SetVorname(AnsiString(QString::fromUtf8(row.vorname)));
        patient.SetNachname(AnsiString(QString::fromUtf8(row.nachname)));
        ASSERT_TRUE(BDTAppManager().WriteBDTSwitchFile(&patient));
        EXPECT_TRUE(written().contains(row.lines)) << written().toStdString();
        // The patient is handed over by pointer, so a transliteration done in place would show up
        // here.
        EXPECT_EQ(patient.Nachname().toQString(), QString::fromUtf8(row.nachname));
    }
}

TEST_F(SwitchFileTest, ALineBreakInANameCannotStartAnotherField) {
    // The text after the break is shaped like a complete line of field 3000. The CR LF turns into
    // one blank, so the content is 4 + 1 + 12 = 17 characters and the length 26. With the break
    // kept, a reader would find a second field 3000.
    patient.SetVorname("Anna\r\n0123000Fremd");
    ASSERT_TRUE(BDTAppManager().WriteBDTSwitchFile(&patient));
    EXPECT_TRUE(written().contains("0263102Anna 0123000Fremd\r\n"));
}

// An unknown birth date is no date: not the zero date "30121899".
TEST_F(SwitchFileTest, AnUnknownBirthDateLeavesTheFieldEmpty) {
    patient.SetGeburtsdatum(0);
    ASSERT_TRUE(BDTAppManager().WriteBDTSwitchFile(&patient));
    // The field keeps its bare frame of 3 + 4 + 2 = 9 bytes; it is not left out as 3110 is for an
    // unknown sex.
    EXPECT_TRUE(written().contains("\r\n0093103\r\n")) << written().toStdString();
}

// One condition is broken at a time while the others hold, so a false can be put down to it. That
// is why the folder is set back before the file name is emptied.
TEST_F(SwitchFileTest, NothingIsWrittenWithoutPatientFolderOrFileName) {
    EXPECT_FALSE(BDTAppManager().WriteBDTSwitchFile(nullptr));
    LocalOptions().SetBDTPatientenWechselVerzeichnis("");
    EXPECT_FALSE(BDTAppManager().WriteBDTSwitchFile(&patient));
    // A folder below a file cannot be created.
    WriteFileBytes(dir.filePath("file"), "x");
    LocalOptions().SetBDTPatientenWechselVerzeichnis(AnsiString::fromQString(dir.filePath("file/BDT")));
    EXPECT_FALSE(BDTAppManager().WriteBDTSwitchFile(&patient));
    LocalOptions().SetBDTPatientenWechselVerzeichnis(AnsiString::fromQString(dir.filePath("BDT")));
    LocalOptions().SetBDTPatientenWechselDateiname("");
    EXPECT_FALSE(BDTAppManager().WriteBDTSwitchFile(&patient));
    // QDir::isEmpty is true for a missing folder too, so this holds whether or not the folder was
    // made.
    EXPECT_TRUE(QDir(dir.filePath("BDT")).isEmpty());
}

// A patient in an opened store, three files of hers, the exchange folders below a temporary
// folder and a receiver question that records and answers as the client's window would: accepted,
// it queues the document it was asked for.
class ManualSendTest : public ::testing::Test {
protected:
    // The store is opened after its path is set, and the patient is added after that, because a
    // send names the patient by the number the store gave.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedDatabaseFolder = DatabaseFolder;
        savedAppFolder = MyAppFolder;
        DatabaseFolder = path("Database");
        MyAppFolder = path("Daten");
        // Export and Daten/Temp are not made here, yet tests find files in them: they come about
        // during the send.
        for (const char* folder : {"Database", "Dokumente", "GDT", "Scan"})
            QDir().mkpath(path(folder));
        Options().SetDocumentsFolder(AnsiString(path("Dokumente")));
        Options().SetKorvantaExportFolder(AnsiString(path("Export")));
        Options().SetGDTExportFolder(AnsiString(path("GDT")));
        Options().SetGDTExportFileName("AIS.gdt");
        Options().SetPVSSystem(psM1);
        Options().SetBefundversandToAIS(true);
        Options().SetCharCode(ccISO8859);
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        ASSERT_TRUE(DBEngine().OpenDatabase());
        TTransferPatient patient;
        patient.SetKorvantaID("5A1F0C22B7D94E3A8C6B1D0E2F3A4B5C");
        patient.SetAISID("4711");
        patient.SetNachname("Müller");
        patient.SetVorname("Anna");
        {
            TDBEngineBracket bracket(DBEngine());
            ASSERT_TRUE(DBEngine().AddPatient(&patient));
        }
        // AddPatient puts the new number into the object it was given, so this can be read only
        // after it.
        patientInc = patient.DBInc();
        for (int i = 1; i <= 3; ++i) {
            const QString name = path("Scan/brief") + QString::number(i) + QStringLiteral(".pdf");
            WriteFileBytes(name, "%PDF-1.4 Brief " + QByteArray::number(i));
            files << name;
        }
        // The lambda keeps a pointer to the fixture and must not outlive it. It records the
        // question before it looks at accept, so a refused question counts as well.
        MyEventHandler().OnGetKorvantaReceiver = [this](QObject* Sender, TTransferDocument* Document,
                                                        TBDTDatei* GDTDatei, TTransferMail* Mail,
                                                        const AnsiString& DefaultReceiver) {
            questions.push_back({Sender, Document->DocumentFileName().toQString(),
                                 GDTDatei == nullptr && Mail == nullptr && DefaultReceiver.isEmpty()});
            if (!accept)
                return false;
            // The choice travels back in the document itself; the files after the first go to the
            // same receiver without another question.
            Document->SetKorvantaReceiverID("0D3E7B14C95A4F2E8B61A7C3D2E9F482");
            return ArchivManager().DoArchiveKorvantaExportDocument(Document, {});
        };
    }
    // The question goes first, then the store, then the folder names. The temporary folder is
    // deleted later still, when the members are destroyed.
    void TearDown() override {
        MyEventHandler().OnGetKorvantaReceiver = nullptr;
        ResetDBEngine();
        DatabaseFolder = savedDatabaseFolder;
        MyAppFolder = savedAppFolder;
    }
    QString path(const char* relative) const { return dir.filePath(QLatin1String(relative)); }
    int karteCount() {
        TDBEngineBracket bracket(DBEngine());
        TTransferKarteItems items;
        DBEngine().ReadKarte(patientInc, &items);
        return items.Count();
    }
    // No patient is passed, so this counts the output documents of the whole store, which here
    // holds one patient.
    int outputCount() {
        TDBEngineBracket bracket(DBEngine());
        TViewDocumentItems items;
        DBEngine().FillVersendeteDokumente(&items);
        return items.Count();
    }
    // A queued document has a folder of its own below Export. Without an Export folder the list is
    // empty.
    QStringList queued() const {
        return QDir(path("Export")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The file name is copied because the document belongs to the sender and may be gone when the
    // test looks. The sender's address is only compared.
    struct Question {
        QObject* sender;
        QString fileName;
        bool withoutGDTMailOrDefault;
    };

    test::ScopedOptions options;
    QTemporaryDir dir;
    QString savedDatabaseFolder;
    QString savedAppFolder;
    int patientInc = 0;
    QStringList files;
    // Read when the question is asked, so a test can still change it after SetUp.
    bool accept = true;
    std::vector<Question> questions;
};

TEST_F(ManualSendTest, ThreeFilesGoToOneReceiverAndAreAnsweredInTurnWithTheirStoredNumbers) {
    test::GDTTraceLog trace;
    BDTAppManager().SendDocummentManuell(patientInc, &files);

    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].sender, &BDTAppManager());
    EXPECT_EQ(questions[0].fileName, files[0]);
    EXPECT_TRUE(questions[0].withoutGDTMailOrDefault);

    // Each file queued for sending to the receiver chosen once, with its content and the patient.
    const QStringList folders = queued();
    // Three folders after one question: the hook queued the first document, the send itself the
    // other two.
    ASSERT_EQ(folders.size(), 3);
    QStringList sentContents;
    for (const QString& folder : folders) {
        const QStringList bins = QDir(path("Export") + u'/' + folder).entryList({QStringLiteral("*.Bin")});
        ASSERT_EQ(bins.size(), 1);
        TTransferDocument sent;
        ASSERT_TRUE(sent.LoadFromFile(path("Export") + u'/' + folder + u'/' + bins[0]));
        EXPECT_EQ(sent.KorvantaReceiverID(), AnsiString("0D3E7B14C95A4F2E8B61A7C3D2E9F482"));
        EXPECT_EQ(sent.TransferPatient()->AISID(), AnsiString("4711"));
        sentContents << QString::fromLatin1(sent.DocumentData());
    }
    // Sorted so that the comparison does not depend on how the folder names fall.
    sentContents.sort();
    EXPECT_EQ(sentContents, QStringList({"%PDF-1.4 Brief 1", "%PDF-1.4 Brief 2", "%PDF-1.4 Brief 3"}));

    // Each stored: the content in the documents folder, a record entry and an output document.
    EXPECT_EQ(QDir(path("Dokumente")).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(karteCount(), 3);
    EXPECT_EQ(outputCount(), 3);

    // Three answers, one after the other into the export file, which holds the last one with the
    // number its output document was stored under.
    EXPECT_EQ(trace.Count(QStringLiteral("GDT-Exportdatei wurde nach ") + path("GDT/AIS.gdt")), 3);
    const auto zeilen = GDTZeilen(ReadFileBytes(path("GDT/AIS.gdt")));
    QStringList fields;
    for (const auto& [kennung, wert] : zeilen)
        fields << QString::fromLatin1(kennung + '=' + wert);
    // The store was empty, so the output documents were numbered 1, 2 and 3.
    EXPECT_TRUE(fields.contains(QStringLiteral("6302=3"))) << fields.join(u'|').toStdString();
    EXPECT_TRUE(fields.contains(QStringLiteral("6325=3")));
    EXPECT_TRUE(fields.contains(QStringLiteral("6321=brief3.pdf")));
    EXPECT_EQ(ReadFileBytes(path("Daten/Temp/export.gdt")), ReadFileBytes(path("GDT/AIS.gdt")));
}

TEST_F(ManualSendTest, ARefusedReceiverStoresSendsAndAnswersNothing) {
    accept = false;
    BDTAppManager().SendDocummentManuell(patientInc, &files);
    // One question for three files: a refusal ends the whole send and does not move on to the next
    // file.
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_TRUE(QDir(path("Dokumente")).isEmpty());
    EXPECT_EQ(karteCount(), 0);
    EXPECT_EQ(outputCount(), 0);
    EXPECT_TRUE(QDir(path("GDT")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("Daten/Temp/export.gdt")));
}

TEST_F(ManualSendTest, WithoutTheOptionNoAnswerIsWrittenAndWithoutFilesNobodyIsAsked) {
    // The option governs the answer alone; queueing and storing go on as before.
    Options().SetBefundversandToAIS(false);
    BDTAppManager().SendDocummentManuell(patientInc, &files);
    EXPECT_EQ(queued().size(), 3);
    EXPECT_EQ(outputCount(), 3);
    EXPECT_TRUE(QDir(path("GDT")).isEmpty());

    // The send above asked once, so the record is emptied before checking that nobody is asked.
    questions.clear();
    const QStringList none;
    BDTAppManager().SendDocummentManuell(patientInc, &none);
    BDTAppManager().SendDocummentManuell(patientInc, nullptr);
    EXPECT_TRUE(questions.empty());
}

// The tool is started without a shell, the caller's quotes taken off the name; on this system it
// is not there, which only the trace shows.
TEST(UnlockerTest, TheToolsAbsenceIsTraced) {
    test::GDTTraceLog trace;
    BDTAppManager().DoUnlocker(QStringLiteral("\"/praxis/scan/brief 1.pdf\""));
    // The name stands in one pair of quotes, not two, so the blank in "brief 1.pdf" does not split
    // it into two arguments.
    const QString commandLine =
        QStringLiteral("C:\\Programme\\Unlocker\\Unlocker.exe \"/praxis/scan/brief 1.pdf\" /D");
    EXPECT_EQ(trace.Count(QStringLiteral("Run ") + commandLine), 1) << trace.Text().toStdString();
    EXPECT_EQ(trace.Count(QStringLiteral("After Run IResult = 2")), 1);
    EXPECT_EQ(trace.Count(QStringLiteral("Fehler beim starten des Programms ") + commandLine +
                          QStringLiteral(" (2)")),
              1);
    EXPECT_EQ(trace.Count(QStringLiteral("wurde freigegeben...")), 0);
}

} // namespace
