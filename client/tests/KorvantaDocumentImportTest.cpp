// The storing of received documents: fetched from the stand-in practice server for Anna Berger's
// practice and stored in a temporary data tree, rows read with the sqlite3 program.
#include "KorvantaDocumentImport.h"

#include "FormSenderTrust.h"
#include "ImageManagerUtils.h"
#include "InterfaceFixture.h"
#include "PracticeServerProcess.h"
#include "SQLiteAccess.h"
#include "Sqlite3Rows.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/KorvantaFormRoad.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace korvanta {

namespace {

using test::BergerID;
using test::KellerID;
using test::Sqlite3Rows;

const QString ClientFailurePrefix = QStringLiteral("TfrmKorvantaClientMain.OnImportKorvantaDocument... ");
const QString PatientError = QStringLiteral("Dokument wird wegen einem Patienten-Fehler in Datenbank nicht angelegt...");
const QString IdError = QStringLiteral("Dokument wird wegen fehlender ID nicht angelegt...");
const QString ArchiveError =
    QStringLiteral("Dokument wird wegen einem Archivierungs-Fehler in Datenbank nicht angelegt...");

// The patient block of a received document.
struct IncomingPatient {
    QString KorvantaID = QStringLiteral("E7D6C5B4A3924180F1E2D3C4B5A69788");
    QString Vorname = QStringLiteral("Erika");
    QString Nachname = QStringLiteral("Mustermann");
    QString Strasse = QStringLiteral("Düppelstraße 3");
    QString Versichertennummer = QStringLiteral("M123456789");
};

// A document for Anna Berger's practice from Jonas Keller's, as the server keeps it.
QByteArray documentImportXml(const QString& DocumentID, const IncomingPatient& P, const QString& FileName,
                             const QByteArray& Content) {
    const auto v = [](const char* tag, const QString& value) {
        return QStringLiteral("<%1 V=\"%2\" />").arg(QLatin1String(tag), value.toHtmlEscaped());
    };
    QString patient = v("givenname", P.Vorname) + v("familyname", P.Nachname) + v("birthday", "1964-08-12") +
                      QStringLiteral("<address>") + v("street", P.Strasse) + v("zipcode", "24105") +
                      v("city", "Kiel") + QStringLiteral("</address><insurancelist count=\"1\"><insurance>") +
                      v("insurancename", "AOK Nordwest") + v("insuranceid", "103411401") +
                      v("policynumber", P.Versichertennummer) + QStringLiteral("</insurance></insurancelist>");
    if (!P.KorvantaID.isEmpty())
        patient.prepend(v("korvantaid", P.KorvantaID));
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><document>") + v("documentid", DocumentID) +
        v("state", "receive") + QStringLiteral("<header>") + v("senderid", KellerID.toQString()) +
        v("receiverid", BergerID.toQString()) + QStringLiteral("<patient>") + patient +
        QStringLiteral("</patient></header><body>") + v("displaytext", "Befund vom 01.03.2024") +
        QStringLiteral("<attachmentlist count=\"1\"><attachment>") + v("filename", FileName) +
        v("extension", FileName.section(u'.', -1)) + v("datetime", "2024-03-01T09:30:00") +
        v("size", QString::number(Content.size())) + v("content", QString::fromLatin1(Content.toBase64())) +
        QStringLiteral("</attachment></attachmentlist></body></document>");
    return xml.toUtf8();
}

// A store on a temporary data tree (closed between imports, as the programs keep it), the practice
// of Anna Berger as default tenant, the forms' pictures set, and the stand-in server once serve() ran.
class DocumentImport : public test::InterfaceFixture {
protected:
    void SetUp() override {
        DBEngine().KorvantaFormClass = TItemClass::Of<TKorvantaForm>();
        InterfaceFixture::SetUp();
        databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
        DBEngine().CloseDatabase();
        savedUserFormsFolder = UserFormsFolder;
        UserFormsFolder = Path(QStringLiteral("Database/UserForms/"));
        QDir().mkpath(UserFormsFolder);
        savedFormIcons = {ImageIndexFormBlue, ImageIndexFormBlueView};
        ImageIndexFormBlue = 11;
        ImageIndexFormBlueView = 12;
        TMandant& m = *Mandanten().Add();
        m.SetKorvantaID(BergerID);
        m.SetBSNR("201234500");
        m.SetLANR("999999901");
        m.SetMandantenNummer("1");
        m.SetDefaultMandant(true);
        KorvantaFormManager().KorvantaForms()->Clear();
    }
    void TearDown() override {
        server.reset();
        KorvantaFormManager().KorvantaForms()->Clear();
        std::tie(ImageIndexFormBlue, ImageIndexFormBlueView) = savedFormIcons;
        UserFormsFolder = savedUserFormsFolder;
        InterfaceFixture::TearDown();
    }

    // The server with the sample participants and these documents ("name" → XML), and the
    // interface connected to it, storing what it fetches as the client does.
    void serve(const QList<std::pair<QString, QByteArray>>& Documents) {
        const QString data = Path(QStringLiteral("ServerData"));
        QDir().mkpath(data + QStringLiteral("/documents"));
        QFile::copy(QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA "/participants.xml"),
                    data + QStringLiteral("/participants.xml"));
        for (const auto& [name, xml] : Documents)
            test::WriteFileBytes(data + QStringLiteral("/documents/") + name + QStringLiteral(".xml"), xml);
        serveFolder(data);
    }
    void serveFolder(const QString& Data) {
        server = std::make_unique<test::PracticeServerProcess>(QStringList{QStringLiteral("--data"), Data});
        ASSERT_TRUE(server->Started()) << server->StandardError().constData();
        KorvantaInterface().SetPort(server->Port());
        KorvantaInterface().OnImportKorvantaDocument = [this](TTransferDocument* d) {
            const bool stored = ImportKorvantaDocument(d, ClientFailurePrefix);
            delivered.emplace_back(std::make_unique<TTransferDocument>());
            delivered.back()->Assign(d);
            openAfterImport.push_back(DBEngine().Active());
            return stored;
        };
        KorvantaInterface().DoActivate(true);
        ASSERT_TRUE(test::WaitUntil([] {
            TKorvantaConnector* c = KorvantaInterface().KorvantaConnector();
            return c && c->KorvantaParticipants()->Updated != 0;
        }));
    }
    // The document timer's request: the list, then the document with its state change.
    void receive() {
        for (int step = 0; step < 2; ++step) {
            const int before = int(server->AnsweredCommands().size());
            ASSERT_TRUE(KorvantaInterface().CheckImportReceiveDocuments());
            ASSERT_TRUE(server->WaitForAnswers(before + 1));
            test::WaitUntil([] { return false; }, 100);
        }
        server->WaitForAnswers(int(server->AnsweredCommands().size()) + 1, 500);
    }
    bool markedReceived() { return server->AnsweredCommands().contains("changedocumentstate"); }

    QStringList rows(const QString& Sql) const { return Sqlite3Rows(databaseFile, Sql); }
    QString count(const char* Table) const {
        return rows(QStringLiteral("select count(*) from ") + QLatin1String(Table)).value(0);
    }
    // The store is closed again after every import.
    void expectClosedAfterEachImport() const {
        for (const bool open : openAfterImport)
            EXPECT_FALSE(open);
        EXPECT_FALSE(DBEngine().Active());
    }

    QString databaseFile;
    std::unique_ptr<test::PracticeServerProcess> server;
    std::vector<std::unique_ptr<TTransferDocument>> delivered;
    std::vector<bool> openAfterImport;
    QString savedUserFormsFolder;
    std::pair<int, int> savedFormIcons;
};

TEST_F(DocumentImport, TheServersSampleDocumentIsStoredForTheFirstPracticeAndMarkedReceived) {
    serveFolder(QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA));
    receive();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(reports.Contains(ptInfoDetail,
                                 QStringLiteral("Dokument C4E1B2A3D5F64789A0B1C2D3E4F50617 wird importiert...")));
    EXPECT_EQ(rows("select Inc||'|'||KorvantaID||'|'||Vorname||'|'||Nachname||'|'||RemoteAISID from Patients"),
              QStringList{QStringLiteral("1|E7D6C5B4A3924180F1E2D3C4B5A69788|Erika|Mustermann|4711")});
    EXPECT_EQ(rows("select PatientenInc||'|'||Strasse||'|'||Telefon from Address"),
              QStringList{QStringLiteral("1|Düppelstraße 3|0431 987654")});
    EXPECT_EQ(count("Insurance"), QStringLiteral("1"));
    EXPECT_EQ(rows("select PatientenInc||'|'||DocumentKorvantaID||'|'||SenderKorvantaID||'|'||ArchiveFileName "
                   "from InputDocuments"),
              QStringList{QStringLiteral("1|C4E1B2A3D5F64789A0B1C2D3E4F50617|") + KellerID.toQString() +
                          QStringLiteral("|C4E1B2A3D5F64789A0B1C2D3E4F50617-0.txt")});
    EXPECT_EQ(rows("select PatientenInc||'|'||Kuerzel||'|'||Text||'|'||KorvantaDocumentID from Karte"),
              QStringList{QStringLiteral("1|B|Blutbild vom 12.03.2024|C4E1B2A3D5F64789A0B1C2D3E4F50617")});
    EXPECT_EQ(rows("select KorvantaID from Praxen where KorvantaID = '" + KellerID.toQString() + "'").size(), 1);
    EXPECT_TRUE(markedReceived());
    EXPECT_TRUE(server->ReceivedBytes(1).contains("<newstate V=\"received\" />"));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Import/C4E1B2A3D5F64789A0B1C2D3E4F50617-0.txt"))));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Dokumente/C4E1B2A3D5F64789A0B1C2D3E4F50617-0.txt"))));
    expectClosedAfterEachImport();

    // Delivered again (the other program on this data tree, or a run that failed later): nothing
    // is added twice. Another insurance number or street is a further row.
    TTransferDocument again;
    again.Assign(delivered[0].get());
    ASSERT_TRUE(ImportKorvantaDocument(&again, ClientFailurePrefix));
    for (const char* table : {"Patients", "Address", "Insurance", "InputDocuments", "Karte"})
        EXPECT_EQ(count(table), QStringLiteral("1")) << table;
    again.TransferPatient()->TransferInsuranceList()->GetItem(0)->SetVersichertennummer("M999999999");
    again.TransferPatient()->SetStrasse("Holtenauer Straße 7");
    ASSERT_TRUE(ImportKorvantaDocument(&again, ClientFailurePrefix));
    EXPECT_EQ(count("Insurance"), QStringLiteral("2"));
    EXPECT_EQ(rows("select Strasse from Address order by rowid"),
              (QStringList{QStringLiteral("Düppelstraße 3"), QStringLiteral("Holtenauer Straße 7")}));
    EXPECT_EQ(count("Patients"), QStringLiteral("1"));
}

TEST_F(DocumentImport, ThePatientIsFoundByNetworkIdOnlyWithTheOption) {
    // A patient of the practice itself, without network id, with the same master data.
    {
        TDBEngineBracket bracket(DBEngine());
        TTransferPatient own;
        own.SetAISID("17");
        own.SetVorname("Erika");
        own.SetNachname("Mustermann");
        own.SetGeburtsdatum(test::D(1964, 8, 12));
        ASSERT_TRUE(DBEngine().AddPatientOverStammdaten(&own));
    }
    struct Case {
        const char* name;
        bool option;
        const char* korvantaID;
        QStringList patients;
    };
    const Case cases[] = {
        {"option off: master data", false, "E7D6C5B4A3924180F1E2D3C4B5A69788", {QStringLiteral("1|17")}},
        {"option on, no id: master data", true, "", {QStringLiteral("1|17")}},
        {"option on: network id", true, "E7D6C5B4A3924180F1E2D3C4B5A69788",
         {QStringLiteral("1|17"), QStringLiteral("2|")}},
    };
    int document = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options().SetImportPatientenAnlegen(c.option);
        TTransferDocument d;
        d.SetDocumentKorvantaID(AnsiString(QStringLiteral("D%1").arg(++document)));
        d.SetDocumentFileName("Befund.txt");
        d.SetDocumentData("Befund");
        d.SenderDerudi()->SetKorvantaID(KellerID);
        TTransferPatient& p = *d.TransferPatient();
        p.SetKorvantaID(AnsiString(QString::fromLatin1(c.korvantaID)));
        p.SetVorname("Erika");
        p.SetNachname("Mustermann");
        p.SetGeburtsdatum(test::D(1964, 8, 12));
        EXPECT_TRUE(ImportKorvantaDocument(&d, ClientFailurePrefix));
        EXPECT_EQ(rows("select Inc||'|'||AISID from Patients order by Inc"), c.patients);
        EXPECT_EQ(rows("select PatientenInc from InputDocuments where DocumentKorvantaID = '" +
                       d.DocumentKorvantaID().toQString() + "'"),
                  QStringList{c.patients.last().section(u'|', 0, 0)});
    }
}

TEST_F(DocumentImport, AFailedStepReportsItselfStoresNothingAndClosesTheStore) {
    struct Case {
        const char* name;
        const char* korvantaID;
        const char* nachname;
        const char* documentID;
        bool archiveBlocked;
        QString report;
    };
    const Case cases[] = {
        {"no network id and no surname", "", "", "D1", false, PatientError},
        {"no document id", "E7D6C5B4A3924180F1E2D3C4B5A69788", "Mustermann", "", false, IdError},
        // A file where the import folder should be: no one, root included, can write there.
        {"archive not writable", "E7D6C5B4A3924180F1E2D3C4B5A69788", "Mustermann", "D1", true, ArchiveError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.Clear();
        if (c.archiveBlocked)
            test::WriteFileBytes(Path(QStringLiteral("Import")), "not a folder");
        TTransferDocument d;
        d.SetDocumentKorvantaID(c.documentID);
        d.SetDocumentFileName("Befund.txt");
        d.SetDocumentData("Befund");
        d.SenderDerudi()->SetKorvantaID(KellerID);
        d.TransferPatient()->SetKorvantaID(c.korvantaID);
        d.TransferPatient()->SetVorname("Erika");
        d.TransferPatient()->SetNachname(c.nachname);
        EXPECT_FALSE(ImportKorvantaDocument(&d, ClientFailurePrefix));
        EXPECT_TRUE(reports.Contains(ptError, c.report));
        for (const char* table : {"Patients", "Insurance", "Address", "InputDocuments", "Karte", "UserForms"})
            EXPECT_EQ(count(table), QStringLiteral("0")) << table;
        EXPECT_FALSE(DBEngine().Active());
        QFile::remove(Path(QStringLiteral("Import")));
    }
}

TEST_F(DocumentImport, ADocumentThatCannotBeStoredStaysToBeReceived) {
    IncomingPatient nobody;
    nobody.KorvantaID.clear();
    nobody.Nachname.clear();
    serve({{QStringLiteral("ohne"),
            documentImportXml(QStringLiteral("AB12AB12AB12AB12AB12AB12AB12AB12"), nobody, "Befund.txt", "x")}});
    receive();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(reports.Contains(ptError, PatientError));
    EXPECT_FALSE(markedReceived());
    EXPECT_EQ(count("Patients"), QStringLiteral("0"));
    EXPECT_EQ(count("InputDocuments"), QStringLiteral("0"));
    expectClosedAfterEachImport();
}

TEST_F(DocumentImport, ARecordEntryOnlyForAPatientWithFirstNameAndSurname) {
    struct Case {
        const char* name;
        const char* vorname;
        QString karte;
    };
    const Case cases[] = {{"both names", "Erika", QStringLiteral("1")}, {"no first name", "", QStringLiteral("0")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTransferDocument d;
        d.SetDocumentKorvantaID(AnsiString(QString::fromLatin1(c.name).toUpper().remove(u' ')));
        d.SetDocumentFileName("Befund.txt");
        d.SenderDerudi()->SetKorvantaID(KellerID);
        d.TransferPatient()->SetKorvantaID(AnsiString(QString::fromLatin1(c.name)));
        d.TransferPatient()->SetVorname(c.vorname);
        d.TransferPatient()->SetNachname("Mustermann");
        EXPECT_TRUE(ImportKorvantaDocument(&d, ClientFailurePrefix));
        EXPECT_EQ(rows("select count(*) from Karte where KorvantaDocumentID = '" +
                       d.DocumentKorvantaID().toQString() + "'"),
                  QStringList{c.karte});
        EXPECT_EQ(rows("select count(*) from InputDocuments where DocumentKorvantaID = '" +
                       d.DocumentKorvantaID().toQString() + "'"),
                  QStringList{QStringLiteral("1")});
    }
}

TEST_F(DocumentImport, AReceivedFormIsTheOwnCopyOfThePatientWithItsConfirmationPicture) {
    struct Case {
        const char* name;
        AnsiString receiver;
        bool wantConfirmation;
        int picture;
    };
    const Case cases[] = {
        {"to us, confirmation wanted", BergerID, true, 12},
        {"to us, no confirmation", BergerID, false, 11},
        {"last sending to another practice", KellerID, true, 11},
    };
    QList<std::pair<QString, QByteArray>> documents;
    std::vector<AnsiString> senderFormIDs;
    for (int i = 0; i < 3; ++i) {
        TKorvantaForm form;
        form.SetName("Bericht");
        TKorvantaFormTransfer* sending = form.KorvantaFormTransfers()->Add();
        sending->SetSenderID(KellerID);
        sending->SetReceiverID(cases[i].receiver);
        sending->SetWantConfirmation(cases[i].wantConfirmation);
        senderFormIDs.push_back(form.KorvantaID());
        IncomingPatient p;
        p.KorvantaID = QStringLiteral("E7D6C5B4A3924180F1E2D3C4B5A6978%1").arg(i);
        documents.append({QStringLiteral("bericht%1").arg(i),
                          documentImportXml(QStringLiteral("CC00CC00CC00CC00CC00CC00CC00CC0%1").arg(i), p,
                                            QStringLiteral("Bericht.MFM"), KorvantaFormSendingData(&form))});
    }
    serve(documents);
    for (int i = 0; i < 3; ++i)
        receive();
    ASSERT_EQ(delivered.size(), 3u);
    TDBEngineBracket bracket(DBEngine());
    for (const TTransferDocument* d : {delivered[0].get(), delivered[1].get(), delivered[2].get()}) {
        const int i = d->DocumentKorvantaID().toQString().right(1).toInt();
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        TKorvantaForms stored;
        ASSERT_TRUE(DBEngine().ReadUserForms(d->TransferPatient()->DBInc(), &stored));
        ASSERT_EQ(stored.Count(), 1);
        const TKorvantaForm& form = *stored.GetItem(0);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(form.KorvantaID().toQString()).hasMatch());
        EXPECT_NE(form.KorvantaID(), senderFormIDs[size_t(i)]);
        EXPECT_EQ(form.KorvantaFormIDFromSender(), senderFormIDs[size_t(i)]);
        EXPECT_EQ(d->KorvantaFormID(), form.KorvantaID());
        EXPECT_EQ(form.OwnerID(), BergerID);
        EXPECT_EQ(form.OwnerBSNR(), AnsiString("201234500"));
        EXPECT_EQ(form.ReceivedFromID(), KellerID);
        EXPECT_EQ(form.FormImageIndex(), c.picture);
        EXPECT_EQ(d->WantConfirmation(), c.receiver == BergerID && c.wantConfirmation);
        // Stored, never run: its scripts stay behind the gate until the user trusts Keller's forms.
        EXPECT_TRUE(IsFormReceived(&form));
        EXPECT_FALSE(IsFormTrusted(&form));
    }
    EXPECT_EQ(KorvantaFormManager().KorvantaForms()->Count(), 0);
    EXPECT_EQ(count("Karte"), QStringLiteral("3"));
}

// A chain that fails after the archive copies (the form does not read; the received-document row
// is refused after the form was filed) takes back every file it wrote, not only its rows.
TEST_F(DocumentImport, AFailedImportLeavesNoFileBehind) {
    TKorvantaForm form;
    form.SetName("Bericht");
    struct Case {
        const char* name;
        QByteArray data;
        bool refuseRow;
    };
    const Case cases[] = {
        {"the form does not read", QByteArray("kein Formular"), false},
        {"the received-document row is refused", KorvantaFormSendingData(&form), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refuseRow) {
            TDBEngineBracket bracket(DBEngine());
            ASSERT_TRUE(
                DBEngine().ExecSql(QStringLiteral("Create Trigger Refuse Before Insert On InputDocuments "
                                                  "Begin Select Raise(Abort, 'gesperrt'); End")));
        }
        TTransferDocument d;
        d.SetDocumentKorvantaID("D1");
        d.SetDocumentFileName("Bericht.mfm");
        d.SetDocumentFileExtension("mfm");
        d.SetDocumentData(c.data);
        d.SenderDerudi()->SetKorvantaID(KellerID);
        d.TransferPatient()->SetKorvantaID("E7D6C5B4A3924180F1E2D3C4B5A69788");
        d.TransferPatient()->SetVorname("Erika");
        d.TransferPatient()->SetNachname("Mustermann");
        EXPECT_FALSE(ImportKorvantaDocument(&d, ClientFailurePrefix));
        for (const char* folder : {"Import", "Dokumente", "Database/UserForms"})
            EXPECT_EQ(QDir(Path(QLatin1String(folder))).entryList(QDir::Files), QStringList()) << folder;
        for (const char* table : {"Patients", "InputDocuments", "UserForms"})
            EXPECT_EQ(count(table), QStringLiteral("0")) << table;
        EXPECT_EQ(KorvantaFormManager().KorvantaForms()->Count(), 0);
    }
}

// An import that replaces a file and then fails puts the file back, byte for byte: a form delivered
// again whose row is gone while its file stayed (the store writes the file anew), and the
// received-document row is then refused.
TEST_F(DocumentImport, AFailedImportPutsBackTheFileItReplaced) {
    TKorvantaForm form;
    form.SetName("Bericht");
    TTransferDocument d;
    d.SetDocumentKorvantaID("D1");
    d.SetDocumentFileName("Bericht.mfm");
    d.SetDocumentFileExtension("mfm");
    d.SetDocumentData(KorvantaFormSendingData(&form));
    d.SenderDerudi()->SetKorvantaID(KellerID);
    d.TransferPatient()->SetKorvantaID("E7D6C5B4A3924180F1E2D3C4B5A69788");
    d.TransferPatient()->SetVorname("Erika");
    d.TransferPatient()->SetNachname("Mustermann");
    TTransferDocument again;
    again.Assign(&d);
    ASSERT_TRUE(ImportKorvantaDocument(&d, ClientFailurePrefix));
    const QString formFile = UserFormsFolder + d.KorvantaFormID().toQString() + QStringLiteral("UserForm.mfm");
    ASSERT_TRUE(QFile::exists(formFile));
    // The practice has worked on the file since.
    QByteArray worked = test::ReadFileBytes(formFile);
    worked.append(QByteArray("\x00 ausgefüllt\r\n\xff", 16));
    test::WriteFileBytes(formFile, worked);
    const QStringList importFiles = QDir(Path(QStringLiteral("Import"))).entryList(QDir::Files);
    {
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().ExecSql(QStringLiteral("Delete From UserForms")));
        ASSERT_TRUE(DBEngine().ExecSql(QStringLiteral("Create Trigger Refuse Before Update On InputDocuments "
                                                      "Begin Select Raise(Abort, 'gesperrt'); End")));
    }
    EXPECT_FALSE(ImportKorvantaDocument(&again, ClientFailurePrefix));
    EXPECT_EQ(again.KorvantaFormID(), d.KorvantaFormID());
    EXPECT_EQ(test::ReadFileBytes(formFile), worked);
    EXPECT_EQ(QDir(Path(QStringLiteral("Import"))).entryList(QDir::Files), importFiles);
    EXPECT_EQ(count("UserForms"), QStringLiteral("0"));
}

// A client and a service on one data tree store the same document at the same moment, each twenty
// times: one row of each kind, whoever comes first.
TEST(DocumentImportTwoPrograms, TheSameDocumentFromClientAndServiceMakesOneRowOfEachKind) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString database = root.filePath(QStringLiteral("Database"));
    ASSERT_TRUE(QDir().mkpath(database));
    QString databaseFile;
    {
        const QString saved = std::exchange(DatabaseFolder, database);
        DBEngine().SetDatabasePath(AnsiString(database));
        ASSERT_TRUE(DBEngine().OpenDatabase());
        databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
        ResetDBEngine();
        DatabaseFolder = saved;
    }
    const QString gate = root.filePath(QStringLiteral("go"));
    for (const bool withForm : {false, true}) {
        SCOPED_TRACE(withForm ? "a form" : "a finding");
        QFile::remove(gate);
        QProcess programs[2];
        const QString prefixes[2] = {ClientFailurePrefix, QStringLiteral("OnImportKorvantaDocument... ")};
        for (int i = 0; i < 2; ++i) {
            programs[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            programs[i].start(QStringLiteral(KORVANTA_DOCUMENT_IMPORT_HELPER),
                              {root.path(), gate, QStringLiteral("20"), prefixes[i],
                               withForm ? QStringLiteral("form") : QStringLiteral("finding")});
            ASSERT_TRUE(programs[i].waitForStarted());
        }
        // Both have opened the store and wait at the gate.
        test::WaitUntil([] { return false; }, 500);
        test::WriteFileBytes(gate, {});
        for (QProcess& program : programs) {
            ASSERT_TRUE(program.waitForFinished(60000));
            EXPECT_EQ(program.readAllStandardOutput(), QByteArray("stored 20 of 20\n"));
            EXPECT_EQ(program.exitCode(), 0);
        }
        for (const char* table : {"Patients", "Insurance", "Address", "Praxen"})
            EXPECT_EQ(
                Sqlite3Rows(databaseFile, QStringLiteral("select count(*) from ") + QLatin1String(table)),
                QStringList{QStringLiteral("1")})
                << table;
        // The form comes in a document of its own, after the finding; taken in by both programs, it
        // is one row and one file.
        for (const char* table : {"InputDocuments", "Karte"})
            EXPECT_EQ(
                Sqlite3Rows(databaseFile, QStringLiteral("select count(*) from ") + QLatin1String(table)),
                QStringList{withForm ? QStringLiteral("2") : QStringLiteral("1")})
                << table;
        EXPECT_EQ(Sqlite3Rows(databaseFile, QStringLiteral("select count(*) from UserForms")),
                  QStringList{withForm ? QStringLiteral("1") : QStringLiteral("0")});
        EXPECT_EQ(QDir(database + QStringLiteral("/UserForms")).entryList(QDir::Files).size(),
                  withForm ? 1 : 0);
    }
}

} // namespace

} // namespace korvanta
