// The network interface against the stand-in practice server: its settings file, the activation
// with what the init tells, tenants and stored practices from the participant list, the document
// steps, and how the dispatcher takes answers that are errors or that nobody evaluates.
#include "connection/KorvantaInterface.h"

#include "InterfaceFixture.h"
#include "PracticeServerProcess.h"
#include "SQLiteAccess.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaConst.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "xml/XMLLib.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;
using korvanta::test::D;
using korvanta::test::InterfaceFixture;
using korvanta::test::PracticeServerProcess;
using korvanta::test::WaitUntil;
using korvanta::test::WriteFileBytes;

namespace {

// Returns the four bytes in little-endian order whatever the host's order is, so 5000 (0x1388)
// becomes 88 13 00 00. The integers of the settings block and the length in front of its text are
// all written this way.
QByteArray interfaceLittleEndian(qint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Rows of the store's practice table, one text per row in row order.
QStringList interfacePraxen(const QString& columns) {
    // The columns text is pasted into the statement and named R as a whole, so it has to be one
    // SQL expression; several values are joined with || by the caller. If the query doesn't open,
    // the list stays empty and the caller's comparison fails. Both uses hold a TDBEngineBracket
    // around the call.
    QStringList rows;
    TSQLiteManager& manager = DBEngine().SQLiteAccess()->SQLiteManager;
    const auto query = manager.CreateFDQuery();
    if (manager.Open(query.get(),
                     QStringLiteral("Select ") + columns + QStringLiteral(" as R from Praxen order by Inc")))
        for (; !query->Eof(); query->Next())
            rows << query->FieldByName(QStringLiteral("R")).AsString();
    return rows;
}

// Runs the interface against a server process on a real port. A test calls start() first, which
// points the interface at that port, and only then activates; connector() is usable from the
// activation on.
class InterfaceOnLoopback : public InterfaceFixture {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it. The port must be set
    // before DoActivate, because it is the server's own choice and known only once the process has
    // started.
    void start(const QString& data) {
        server = std::make_unique<PracticeServerProcess>(QStringList{QStringLiteral("--data"), data});
        ASSERT_TRUE(server->Started()) << server->StandardError().constData();
        KorvantaInterface().SetPort(server->Port());
    }
    // The participant list counts as loaded once Updated is no longer 0. The connector is fetched
    // anew at each poll and checked for null, so the wait doesn't depend on when it comes into
    // being. False means that the list didn't arrive within the wait.
    bool activateAndLoadDirectory() {
        KorvantaInterface().DoActivate(true);
        return WaitUntil([] {
            TKorvantaConnector* c = KorvantaInterface().KorvantaConnector();
            return c && c->KorvantaParticipants()->Updated != 0;
        });
    }
    // Dereferences without a check, so it may be called only while the interface is activated:
    // after DoActivate(false) the pointer behind it is null.
    static TKorvantaConnector& connector() { return *KorvantaInterface().KorvantaConnector(); }

    // Empty until start() is called; the document step test relies on that for its first checks,
    // which run without a server.
    std::unique_ptr<PracticeServerProcess> server;
};

TEST_F(InterfaceOnLoopback, HandWrittenSettingsFileActivatesTheLinkAndTheInitTellsThreeLinesOnce) {
    start(QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA));
    // Integer1, Active, IP, Port, ReconnectInterval, Framing.
    QByteArray block = interfaceLittleEndian(0) + interfaceLittleEndian(1) + interfaceLittleEndian(9) +
                       "127.0.0.1" + interfaceLittleEndian(server->Port()) + interfaceLittleEndian(5000) +
                       interfaceLittleEndian(1);
    // The leading size counts its own four bytes too, hence the + 4: 33 bytes of content give 37.
    block.prepend(interfaceLittleEndian(qint32(block.size() + 4)));
    const QString file = Path(QStringLiteral("KorvantaInterface.Bin"));
    WriteFileBytes(file, block);
    TKorvantaInterface& korvantaInterface = KorvantaInterface();
    // start() has already set the right port. Clearing it makes sure that the port checked after
    // loading can only come from the file.
    korvantaInterface.SetPort(0);
    ASSERT_TRUE(korvantaInterface.LoadFromFile(file));
    EXPECT_TRUE(korvantaInterface.Active());
    EXPECT_EQ(korvantaInterface.IP(), AnsiString("127.0.0.1"));
    EXPECT_EQ(korvantaInterface.Port(), server->Port());
    EXPECT_TRUE(korvantaInterface.Framing());

    // Has to be set before the activation, since the init message carries this time; it is
    // expected below as "01 Mrz. 2024 08:05".
    Options().SetLastGDTImport(D(2024, 3, 1, 8, 5));
    korvantaInterface.DoActivate(korvantaInterface.Active());
    // The file asked for 5000, yet the connector runs with 30000.
    EXPECT_EQ(connector().ReconnectInterval(), 30000);
    // A second activation of an active interface must not send the init again; the single NOTE
    // line expected below proves it.
    korvantaInterface.DoActivate(true);
    ASSERT_TRUE(WaitUntil([&] { return korvantaInterface.Connected(); }));
    // Waiting for the note and then for the participant list lets the whole start-up go by before
    // the notes are counted, so a repeated init would have had time to show.
    ASSERT_TRUE(server->WaitFor("NOTE"));
    ASSERT_TRUE(WaitUntil([&] { return connector().KorvantaParticipants()->Updated != 0; }));
    // The connector raises the interval of the settings when it is switched on.

    EXPECT_EQ(connector().ExtendedDatas.size(), 3);
    // The three entries of ExtendedDatas are the count=3 of the note. The checks for AIS and
    // LastGDTImport include the closing @, so they pin the whole value and not just its beginning.
    const auto notes = server->Lines("NOTE");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().text.startsWith("datalinker=1 count=3 Korvanta Derudi-Client="))
        << notes.first().text.constData();
    EXPECT_TRUE(notes.first().text.contains(" AIS=unbekannt@")) << notes.first().text.constData();
    EXPECT_TRUE(notes.first().text.contains(" LastGDTImport=01 Mrz. 2024 08:05@"))
        << notes.first().text.constData();
    // Without tenants the client speaks as "KorvantaClient".
    EXPECT_TRUE(server->ReceivedBytes(1).contains("<participantid V=\"KorvantaClient\" />"));
    EXPECT_TRUE(reports.Contains(ptSocket,
                                 QStringLiteral("Connect to 127.0.0.1:") + QString::number(server->Port())));
    EXPECT_EQ(korvantaInterface.DisplayString(),
              QStringLiteral("127.0.0.1:") + QString::number(server->Port()));

    korvantaInterface.DoActivate(false);
    // Switching off drops the connector, but the display string still shows address and port, so
    // it must not depend on a connection.
    EXPECT_EQ(korvantaInterface.KorvantaConnector(), nullptr);
    EXPECT_FALSE(korvantaInterface.Connected());
    EXPECT_EQ(korvantaInterface.DisplayString(),
              QStringLiteral("127.0.0.1:") + QString::number(server->Port()));
}

TEST_F(InterfaceOnLoopback, ParticipantListMakesTenantsOfLocalPracticesAndStoresEveryPractice) {
    start(QStringLiteral(KORVANTA_TEST_DATA_DIR "/interface"));
    {
        // A practice stored before, under an old name.
        TDBEngineBracket bracket(DBEngine());
        // This ID is the one under which the list names Jonas Keller's practice. The row must
        // therefore be found by its KorvantaID and renamed, not added a second time. The block
        // closes the bracket before the activation starts.
        TTransferDerudi old;
        old.SetKorvantaID("0D3E7B14C95A4F2E8B61A7C3D2E9F482");
        old.SetDerudiName("Alter Name");
        ASSERT_TRUE(DBEngine().AddDerudi(&old));
    }
    ASSERT_TRUE(activateAndLoadDirectory());

    // Only one of the three practices stored below becomes a tenant: Berger's, which is local and
    // has a BSNR. The branch practice is local as well but has no BSNR, so it is stored without
    // becoming a tenant.
    ASSERT_EQ(Mandanten().Count(), 1);
    const TMandant& m = *Mandanten().Items(0);
    EXPECT_EQ(m.BSNR(), AnsiString("201234500"));
    EXPECT_EQ(m.KorvantaID(), AnsiString("6F1C2A90B3D84E5FA1C7D2E39B4F5A01"));
    EXPECT_EQ(m.Institutionsname(), AnsiString("Praxis Dr. Anna Berger"));
    EXPECT_EQ(m.Strasse(), AnsiString("Kaistraße 12"));
    EXPECT_EQ(m.Plz(), AnsiString("24103"));
    EXPECT_EQ(m.Ort(), AnsiString("Kiel"));
    EXPECT_EQ(m.Telefon(), AnsiString("0431 123456"));
    EXPECT_EQ(m.EMail(), AnsiString("praxis@berger.example"));
    EXPECT_EQ(m.Created(), D(2023, 5, 2, 9, 30));
    EXPECT_TRUE(reports.Contains(
        ptWarning, QStringLiteral("Mandant Praxis Dr. Anna Berger wird automatisch angelegt...")));
    // Incomplete entries are reported and don't stop the rest of the list from being processed.
    EXPECT_TRUE(reports.Contains(
        ptError, QStringLiteral("TKorvantaInterface.OnUpdateParticipants... BSNR ist nicht belegt!")));
    EXPECT_TRUE(reports.Contains(
        ptError, QStringLiteral("TKorvantaInterface.OnUpdateParticipants... KorvantaID ist nicht belegt!")));

    // In SQLite a NULL operand makes the whole || chain NULL, so the columns that may be empty go
    // through ifnull. The four digits are Local, Favorite, Suspended and Active: 1101 for Berger
    // means local, favorite, not suspended, active.
    const QString columns =
        QStringLiteral("KorvantaID||' '||Derudiname||' '||ifnull(BSNR,'')||' '||Derudityp||' '||"
                       "Local||Favorite||Suspended||Active||' '||ifnull(Email,'')");
    // Keller comes first because his row existed before the activation and the rows are ordered by
    // Inc. An empty BSNR shows as two spaces in a row, an empty Email as a space at the end.
    const QStringList expected = {
        QStringLiteral("0D3E7B14C95A4F2E8B61A7C3D2E9F482 Praxis Dr. Jonas Keller 209876500 Arzt 0011 "),
        QStringLiteral("6F1C2A90B3D84E5FA1C7D2E39B4F5A01 Praxis Dr. Anna Berger 201234500 Arzt 1101 "
                       "praxis@berger.example"),
        QStringLiteral("A0A0A0A0B1B1B1B1C2C2C2C2D3D3D3D3 Zweigpraxis ohne Nummer  Arzt 1001 ")};
    {
        TDBEngineBracket bracket(DBEngine());
        EXPECT_EQ(interfacePraxen(columns), expected);
    }

    // The same list again updates the rows and makes no second tenant.
    reports.Clear();
    // Must be reset before the request; otherwise the wait below would end at once on the value
    // left by the first load.
    connector().KorvantaParticipants()->Updated = 0;
    ASSERT_TRUE(connector().RequestKorvantaParticipants(
        nullptr,
        [](QObject* sender, const AnsiString& id, TXMLLib* document) {
            // Hands the answer to the connector's own handler, so the second list takes the
            // connector's normal way. The connector is fetched when the answer arrives, not
            // captured beforehand.
            KorvantaInterface().KorvantaConnector()->LocalCallbackResponse(sender, id, document);
        },
        false));
    ASSERT_TRUE(WaitUntil(
        [] { return KorvantaInterface().KorvantaConnector()->KorvantaParticipants()->Updated != 0; }));
    EXPECT_EQ(Mandanten().Count(), 1);
    // The reports were cleared before the second request, so a match here could only come from a
    // tenant created again.
    EXPECT_FALSE(reports.Contains(ptWarning, QStringLiteral("wird automatisch angelegt")));
    TDBEngineBracket bracket(DBEngine());
    EXPECT_EQ(interfacePraxen(columns), expected);
}

TEST_F(InterfaceOnLoopback, DocumentStepsAskForTheListOrFetchThePendingDocument) {
    // Nothing has been activated yet, so both steps must return false without a connector, and the
    // first one says why in a warning.
    EXPECT_FALSE(KorvantaInterface().CheckImportReceiveDocuments());
    EXPECT_TRUE(reports.Contains(
        ptWarning,
        QStringLiteral("TKorvantaInterface.CheckImportReceiveDocuments... KorvantaConnector not active!")));
    EXPECT_FALSE(KorvantaInterface().CheckImportReceiveConfirmations());

    start(QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA));
    ASSERT_TRUE(activateAndLoadDirectory());
    TKorvantaInterface& i = KorvantaInterface();
    ASSERT_TRUE(i.CheckImportReceiveDocuments());
    // The activation itself accounts for the first three answers; the fourth belongs to the
    // document list just asked for.
    ASSERT_TRUE(server->WaitForAnswers(4));

    // With a pending document noted in these three fields, the same call fetches that document
    // instead of asking for the list.
    i.LastOpenKorvantaDocumentID = "C4E1B2A3D5F64789A0B1C2D3E4F50617";
    i.LastOpenKorvantaSenderID = "0D3E7B14C95A4F2E8B61A7C3D2E9F482";
    i.LastOpenKorvantaReceiverID = "6F1C2A90B3D84E5FA1C7D2E39B4F5A01";
    ASSERT_TRUE(i.CheckImportReceiveDocuments());
    // The fields are emptied as soon as the request is made, before its answer is awaited. That is
    // why the next call asks for the list again rather than fetching the same document twice.
    EXPECT_TRUE(i.LastOpenKorvantaDocumentID.isEmpty());
    EXPECT_TRUE(i.LastOpenKorvantaSenderID.isEmpty());
    EXPECT_TRUE(i.LastOpenKorvantaReceiverID.isEmpty());
    ASSERT_TRUE(server->WaitForAnswers(5));
    ASSERT_TRUE(i.CheckImportReceiveDocuments());
    ASSERT_TRUE(i.CheckImportReceiveConfirmations());
    ASSERT_TRUE(server->WaitForAnswers(7));
    // mid(3) skips the three answers of the activation. What remains is one command per step:
    // list, pending document, list again, confirmations, which makes seven answers in all.
    EXPECT_EQ(
        server->AnsweredCommands().mid(3),
        (QList<QByteArray>{"getdocumentlist", "getdocument", "getdocumentlist", "getconfirmationlist"}));
    const QByteArray sent = server->ReceivedBytes(1);
    EXPECT_TRUE(sent.contains("<documentid V=\"C4E1B2A3D5F64789A0B1C2D3E4F50617\" />"));
}

// Answers given to the dispatcher as the connector hands them over.
class DispatcherTest : public InterfaceFixture {
protected:
    // Runs the dispatcher directly, without server or connector and with a null sender. The parsed
    // document lives only for the length of the call.
    void dispatch(const QByteArray& answer) {
        TXMLLib xml;
        ASSERT_TRUE(xml.LoadFromString(answer));
        KorvantaInterface().CallbackResponse(nullptr, "ID", &xml);
    }
    // An error can be placed at two levels: extra goes directly below the root, response inside
    // the response element. The dispatcher treats the two differently.
    static QByteArray answer(const QByteArray& command, const QByteArray& response,
                             const QByteArray& extra = {}) {
        return "<korvanta><messageid V=\"ID\"/>" + extra + "<command><commandtext V=\"" + command +
               "\"/></command><response>" + response + "</response></korvanta>";
    }
};

TEST_F(DispatcherTest, ErrorsStopBeforeTheCommand) {
    TKorvantaInterface& i = KorvantaInterface();
    // Serves as a marker: if the answer got as far as the handling of getdocument, this ID would
    // not survive.
    i.LastOpenKorvantaDocumentID = "D";
    dispatch(
        answer("getdocument", "<acknowledge V=\"1\"/>", "<errorcode V=\"5\"/><errortext V=\"kaputt\"/>"));
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].Type, ptException);
    EXPECT_EQ(reports.Reports()[0].Text,
              QStringLiteral("Fehler beim Anfordern von Korvanta-Daten... kaputt"));
    // The error at the top level wins although the response is acknowledged, and the noted
    // document stays.
    EXPECT_EQ(i.LastOpenKorvantaDocumentID, AnsiString("D"));

    reports.Clear();
    dispatch("<korvanta><messageid V=\"ID\"/><command><commandtext V=\"getdocument\"/></command></korvanta>");
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("TKorvantaInterface.CallbackResponse... Nachricht von "
                                                 "Korvanta enthält kein Element Response!")));

    reports.Clear();
    i.LastOpenKorvantaSenderID = "S";
    i.LastOpenKorvantaReceiverID = "R";
    // Here the error sits inside the response, so it belongs to the command: it is reported and
    // all three noted IDs are dropped, unlike after the error at the top level.
    dispatch(answer("getdocument", "<errorcode V=\"3\"/><errortext V=\"unbekannt\"/>"));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Fehlermeldung von Korvanta: unbekannt")));
    EXPECT_TRUE(i.LastOpenKorvantaDocumentID.isEmpty());
    EXPECT_TRUE(i.LastOpenKorvantaSenderID.isEmpty());
    EXPECT_TRUE(i.LastOpenKorvantaReceiverID.isEmpty());

    reports.Clear();
    // An unknown command stays silent when the acknowledge is missing or 0. With acknowledge 1 an
    // unknown command is reported, as the next test shows.
    dispatch(answer("frobnicate", ""));
    dispatch(answer("frobnicate", "<acknowledge V=\"0\"/>"));
    EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(DispatcherTest, AcknowledgedAnswersNobodyEvaluatesAreReportedCut) {
    const QByteArray ack = "<acknowledge V=\"1\"/>";
    dispatch(answer("changedocumentstate", ack));
    EXPECT_TRUE(reports.Reports().empty());
    dispatch(answer("CHECKFOREIGNUPDATES", ack));
    EXPECT_TRUE(reports.Contains(ptInfoDetail, QStringLiteral("Updateanfrage wird bearbeitet...")));

    for (const QByteArray command :
         {"senddocument", "sendmail", "sendconfirmation", "changemailstate", "unknown"}) {
        reports.Clear();
        // The filler of 5000 bytes makes the document longer than the 2048 characters that a
        // report quotes, so the cut is really put to the test.
        dispatch(answer(command, ack, "<filler V=\"" + QByteArray(5000, 'f') + "\"/>"));
        const QString prefix = QStringLiteral("TKorvantaInterface.CallbackResponse... Command ") +
                               QLatin1String(command) +
                               QStringLiteral(" von Korvanta wird bisher nicht ausgewertet: ");
        ASSERT_EQ(reports.Reports().size(), 1u) << command.constData();
        EXPECT_EQ(reports.Reports()[0].Type, ptWarning);
        // The answer was sent without an XML declaration, so the quoted text is the parsed
        // document written out again, not the received bytes.
        EXPECT_TRUE(reports.Reports()[0].Text.startsWith(prefix + QStringLiteral("<?xml")));
        // The limit applies to the quoted document alone; the prefix comes on top of it.
        EXPECT_EQ(reports.Reports()[0].Text.size(), prefix.size() + 2048) << command.constData();
    }
}

} // namespace
