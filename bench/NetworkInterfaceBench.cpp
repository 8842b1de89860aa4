// The outgoing road of documents and the participant list of the network interface, each beside a
// named peer in the same run:
// - one send step (TSendManager::CheckFolders) in an export folder of 10 000 kept folders, beside
//   `find -maxdepth 1 -type d` listing the same folder;
// - the "senddocument" message of a 20 MB document (CreateXMLDocument), beside coreutils
//   `base64 -w 76` encoding the same bytes;
// - tenants and practice rows for a participant list of 5 000 (the interface's handler, one store
//   transaction), beside the same rows looked up and written through the bare sqlite3 C API in one
//   transaction.

#include "DBEngine.h"
#include "Defines.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/KorvantaXMLManager.h"
#include "transfer/SendManager.h"
#include "xml/XMLLib.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace korvanta;

namespace {

// ---- send step among kept folders ----

constexpr int KeptFolders = 10000;

// Creates the folders on the first call, 20240101_000000_ to 20240101_009999_, and returns the
// same path afterwards. The temporary folder is static as well, so it stays until the process ends
// and both benchmarks work on the same one.
const QString& keptExportFolder() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString path = dir.filePath(QStringLiteral("Export"));
        QDir().mkpath(path);
        for (int i = 0; i < KeptFolders; ++i)
            QDir().mkdir(path + QStringLiteral("/20240101_%1_").arg(i, 6, 10, QLatin1Char('0')));
        return path;
    }();
    return folder;
}

// The folders are made and the option is set before the loop, so the time is that of CheckFolders
// alone. The folders have to remain in place throughout, as the listing below expects to find all
// of them.
void BM_SendStepAmongKeptFolders(benchmark::State& state) {
    Options().SetKorvantaExportFolder(AnsiString(keptExportFolder()));
    for (auto _ : state)
        SendManager().CheckFolders();
    state.counters["folders"] = KeptFolders;
}
BENCHMARK(BM_SendStepAmongKeptFolders)->Unit(benchmark::kMillisecond);

void BM_FindMaxDepthFolders(benchmark::State& state) {
    const QString folder = keptExportFolder();
    for (auto _ : state) {
        QProcess find;
        find.start(QStringLiteral("find"), {folder, QStringLiteral("-maxdepth"), QStringLiteral("1"),
                                            QStringLiteral("-type"), QStringLiteral("d")});
        // find also prints the folder it starts in, so 10 001 lines are expected. The time
        // includes starting the process.
        if (!find.waitForFinished(60000) || find.readAllStandardOutput().count('\n') != KeptFolders + 1)
            state.SkipWithError("find failed");
    }
    state.counters["folders"] = KeptFolders;
}
BENCHMARK(BM_FindMaxDepthFolders)->Unit(benchmark::kMillisecond);

// ---- the message of a 20 MB document ----

const QByteArray& largeContent() {
    // 20 000 000 bytes are 5 000 000 words of 32 bits, so the fill leaves no byte unset. The
    // content is made once and shared by both benchmarks, with a fixed seed for equal bytes in
    // each run.
    static const QByteArray bytes = [] {
        QByteArray data(20 * 1000 * 1000, Qt::Uninitialized);
        QRandomGenerator generator(42);
        generator.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        return data;
    }();
    return bytes;
}

// The interface's connector, switched on towards a port nobody listens on: the builders need its
// header and participant list only.
void benchConnector() {
    // Several benchmarks call this, and a connector that exists already is kept as it is.
    if (KorvantaInterface().KorvantaConnector())
        return;
    // The port is set first so that the activation already works with it.
    KorvantaInterface().SetPort(9);
    KorvantaInterface().DoActivate(true);
}

void BM_CreateXMLDocument20MB(benchmark::State& state) {
    // The connector and the document are prepared outside the loop. Each iteration then builds the
    // message again for the same document object.
    benchConnector();
    TTransferDocument document;
    document.SetDocumentFileName("Befund.pdf");
    document.SetDocumentFileExtension("pdf");
    document.SetDocumentData(largeContent());
    // The size is passed as an int, which 20 000 000 fits; content above 2 147 483 647 bytes would
    // not.
    document.SetDocumentFileSize(int(largeContent().size()));
    for (auto _ : state) {
        if (!KorvantaXMLManager().CreateXMLDocument(&document))
            state.SkipWithError("not built");
        benchmark::DoNotOptimize(document.XMLData().size());
    }
    // Counts the bytes of the document before encoding, as the base64 benchmark does, so the two
    // throughputs can be compared. The 64-bit product is needed because 108 iterations already
    // exceed the range of a 32-bit int.
    state.SetBytesProcessed(int64_t(state.iterations()) * largeContent().size());
}
BENCHMARK(BM_CreateXMLDocument20MB)->Unit(benchmark::kMillisecond);

void BM_CoreutilsBase64Lines76(benchmark::State& state) {
    for (auto _ : state) {
        QProcess base64;
        base64.start(QStringLiteral("base64"), {QStringLiteral("-w"), QStringLiteral("76")});
        base64.write(largeContent());
        // base64 reads until its input ends, so without closing the channel it would wait for more
        // and the run would end in the timeout. The data queued by write is still delivered first,
        // while waitForFinished moves input and output.
        base64.closeWriteChannel();
        if (!base64.waitForFinished(60000) || base64.readAllStandardOutput().isEmpty())
            state.SkipWithError("base64 failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * largeContent().size());
}
BENCHMARK(BM_CoreutilsBase64Lines76)->Unit(benchmark::kMillisecond);

// ---- tenants and practices of 5 000 participants ----

constexpr int Participants = 5000;

// The number in upper-case hexadecimal, filled with zeros on the left to 32 characters: 255
// becomes thirty zeros and FF. Each number has its own ID, and both sides of the comparison use
// the same ones.
QByteArray participantID(int i) {
    return QByteArray::number(i, 16).toUpper().rightJustified(32, '0');
}

// Replaces the content of the list with 5 000 entries. The values match those the SQLite benchmark
// binds by hand, so a change to one belongs in the other as well.
void fillParticipants(TKorvantaParticipants& list) {
    list.Clear();
    for (int i = 0; i < Participants; ++i) {
        TKorvantaParticipant& p = *list.Add();
        p.SetKorvantaID(AnsiString::fromBytes(participantID(i)));
        p.SetName(AnsiString("Praxis ") + AnsiString::fromBytes(QByteArray::number(i)));
        // Adding to 200 000 000 keeps the number at nine digits, up to 200004999.
        p.SetBSNR(AnsiString::fromBytes(QByteArray::number(200000000 + i)));
        // Every hundredth participant is local, 50 of the 5 000.
        p.SetLocal(i % 100 == 0);
        p.SetActive(true);
        TKorvantaAddress& a = *p.Addresses()->Add();
        a.SetStreet("Kaistraße 12");
        a.SetZipCode("24103");
        a.SetCity("Kiel");
    }
}

void BM_InterfaceTenantsAndPractices(benchmark::State& state) {
    QTemporaryDir dir;
    // The path has to be set before the database is opened, so that it is created in the temporary
    // folder of this run.
    DBEngine().SetDatabasePath(AnsiString(dir.path()));
    DBEngine().OpenDatabase();
    benchConnector();
    // Relies on benchConnector having run, as the connector's pointer is used without a test.
    fillParticipants(*KorvantaInterface().KorvantaConnector()->KorvantaParticipants());
    for (auto _ : state) {
        // Empties the tenant list so that each iteration has to fill it again from the
        // participants; this is part of the measured time.
        Mandanten().Clear();
        KorvantaInterface().DoUpdateParticipants(nullptr);
    }
    state.counters["rows"] = Participants;
    // Comes before the end of the function, where the temporary folder with the database is
    // removed.
    ResetDBEngine();
}
BENCHMARK(BM_InterfaceTenantsAndPractices)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Sqlite3UpsertPractices(benchmark::State& state) {
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("p.db"))).constData(), &db);
    // Declaring KorvantaID unique makes SQLite keep an index on it, so the lookup of each
    // participant does not scan the table.
    sqlite3_exec(
        db,
        "Create table Praxen (Inc integer primary key autoincrement, KorvantaID text unique, KVNR text, "
        "BSNR text, LANR text, Derudiname text, Derudityp text, Strasse text, Plz text, Ort text, Land "
        "text, Telefon text, Email text, Local integer, Favorite integer, Suspended integer, Active "
        "integer, Deleted real, UserColor integer, Modified real)",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "Select Inc from Praxen where KorvantaID = ?", -1, &select, nullptr);
    // The update takes its eighteen values in the same order as the insert below, and KorvantaID
    // is the nineteenth parameter in both. One set of bind calls can therefore serve either
    // statement.
    sqlite3_prepare_v2(
        db,
        "Update Praxen set KVNR=?, BSNR=?, LANR=?, Derudiname=?, Derudityp=?, Strasse=?, Plz=?, "
        "Ort=?, Land=?, Telefon=?, Email=?, Local=?, Favorite=?, Suspended=?, Active=?, Deleted=?, "
        "UserColor=?, Modified=? where KorvantaID=?",
        -1, &update, nullptr);
    sqlite3_prepare_v2(
        db,
        "Insert into Praxen (KVNR, BSNR, LANR, Derudiname, Derudityp, Strasse, Plz, Ort, Land, "
        "Telefon, Email, Local, Favorite, Suspended, Active, Deleted, UserColor, Modified, "
        "KorvantaID) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        -1, &insert, nullptr);
    for (auto _ : state) {
        // Takes the write lock at the start, and the 5 000 lookups and writes share this one
        // transaction.
        sqlite3_exec(db, "Begin Immediate", nullptr, nullptr, nullptr);
        for (int i = 0; i < Participants; ++i) {
            const QByteArray id = participantID(i);
            const QByteArray name = "Praxis " + QByteArray::number(i);
            const QByteArray bsnr = QByteArray::number(200000000 + i);
            sqlite3_bind_text(select, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            // In the first iteration no ID is found and all rows are inserted. The table is kept,
            // so the following four iterations find each ID and update its row.
            const bool exists = sqlite3_step(select) == SQLITE_ROW;
            // Ends the lookup before the write to the same table and makes the statement ready for
            // the next ID.
            sqlite3_reset(select);
            sqlite3_stmt* stmt = exists ? update : insert;
            // Eleven texts in the order of parameters 1 to 11, from KVNR to Email. Two of them
            // point into bsnr and name, which live until the end of this pass.
            const char* texts[] = {
                "", bsnr.constData(), "", name.constData(), "Arzt", "Kaistraße 12", "24103", "Kiel", "", "",
                ""};
            for (int c = 0; c < 11; ++c)
                sqlite3_bind_text(stmt, c + 1, texts[c], -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(stmt, 12, i % 100 == 0);
            sqlite3_bind_int(stmt, 13, 0);
            sqlite3_bind_int(stmt, 14, 0);
            sqlite3_bind_int(stmt, 15, 1);
            sqlite3_bind_double(stmt, 16, 0);
            sqlite3_bind_int(stmt, 17, 0);
            sqlite3_bind_double(stmt, 18, 45353.5);
            sqlite3_bind_text(stmt, 19, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_step(stmt);
            // Both statements are used again for later participants, so the one just stepped has
            // to be reset before it is bound anew.
            sqlite3_reset(stmt);
        }
        // The commit lies inside the loop, so writing the transaction to the database file counts
        // towards the time.
        sqlite3_exec(db, "Commit", nullptr, nullptr, nullptr);
    }
    // Statements have to be finalized before the connection, since sqlite3_close refuses to close
    // while any are left.
    sqlite3_finalize(select);
    sqlite3_finalize(update);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.counters["rows"] = Participants;
}
// The five iterations are one pass of inserts and four of updates, and the reported time is the
// mean of them.
BENCHMARK(BM_Sqlite3UpsertPractices)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
