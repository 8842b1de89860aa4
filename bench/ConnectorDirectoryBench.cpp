// The connector's answer to "getparticipantlist" for a large network: 5 000 participants, each with
// 2 addresses of 3 telecom entries, 4 doctors and 3 network memberships (about 12 MB). Measured:
// parsing the answer and refilling the participant list from it, and writing the cache file; beside
// libxml2 reading the same bytes into its tree in the same run. Each is run once before it is
// timed, as a service refreshes its directory again and again: the figures are the steady state,
// not the first touch of the memory each takes.

#include "connection/KorvantaConnector.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "xml/XMLLib.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdlib>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

using namespace korvanta;

namespace {

// Builds one empty element with its content in the V attribute, so value("type", "1") gives <type
// V="1" />. The value goes in verbatim, without escaping, so callers must pass text free of
// quotes, ampersands and angle brackets.
QByteArray value(const char* name, const QByteArray& v) {
    return QByteArray("<") + name + " V=\"" + v + "\" />";
}

// The static is built by the first call and shared by every benchmark here, so all sides read
// identical bytes. Callers touch it before their timed loop, which keeps the building out of the
// figures.
const QByteArray& answer() {
    static const QByteArray bytes = [] {
        constexpr int kParticipants = 5000;
        QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><korvanta>" + value("messageid", "1") +
                         "<response>" + value("acknowledge", "1") + "</response><participantlist count=\"" +
                         QByteArray::number(kParticipants) + "\">";
        for (int p = 0; p < kParticipants; ++p) {
            const QByteArray n = QByteArray::number(p);
            // The hexadecimal index padded to 32 digits makes each id unique: participant 255 gets
            // thirty zeros and then ff. The bsnr does not tell participants apart, since 2 and 22
            // both pad to 222222222.
            out += "<participant>" + value("korvantaid", QByteArray::number(p, 16).rightJustified(32, '0')) +
                   value("created", "2023-05-02T09:30:00") + value("name", "Praxis Dr. M\xC3\xBCller " + n) +
                   value("bsnr", n.rightJustified(9, '2')) + value("type", "1") + value("local", "0") +
                   value("favorite", "0") + value("suspended", "0") + value("active", "1") +
                   value("blocked", "0") + value("korvantaserverid", "5B0E6D2C41A94F7B8C3D2E1F0A9B8C7D");
            // The counts of the inner lists are literals that repeat the loop bounds, so change
            // both together.
            out += "<addresslist count=\"2\">";
            for (int a = 0; a < 2; ++a) {
                out += "<address>" + value("type", "0") +
                       value("street", "Kaistra\xC3\x9F"
                                       "e " +
                                           n) +
                       value("zipcode", "24103") + value("city", "Kiel") + value("countrycode", "D") +
                       "<telecomlist count=\"3\">";
                for (int t = 0; t < 3; ++t)
                    out += "<telecom>" + value("type", QByteArray::number(t)) +
                           value("connectionstring", "0431 " + n) + value("description", "Anmeldung") +
                           "</telecom>";
                out += "</telecomlist></address>";
            }
            out += "</addresslist><employeelist count=\"4\">";
            for (int d = 0; d < 4; ++d)
                out += "<employee>" + value("type", "1") + value("title", "Dr. med.") +
                       value("givenname", "Anna") + value("familyname", "Berger " + n) +
                       value("lanr", QByteArray::number(d).rightJustified(9, '1')) + value("active", "1") +
                       "</employee>";
            out += "</employeelist><networklist count=\"3\">";
            // The network ids depend on m alone, so all participants belong to the same three
            // networks.
            for (int m = 0; m < 3; ++m)
                out += "<network>" + value("korvantaid", QByteArray::number(m).rightJustified(32, '9')) +
                       value("enterdate", "2023-06-01") + value("functiontype", "1") +
                       value("ispublic", "1") + "</network>";
            out += "</networklist></participant>";
        }
        return out + "</participantlist></korvanta>";
    }();
    return bytes;
}

// Call this after the timed loop, when iterations() holds the final number. The 64-bit product
// matters: 200 passes over 12 MB already exceed 32 bits.
void count(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * answer().size());
    state.counters["input MB"] = double(answer().size()) / 1e6;
}

// The document lives only for this call, so a timed pass includes building and destroying it as
// well as the refill. A failed parse aborts, since timing an empty refill would mean nothing.
void parseAndRefill(TKorvantaParticipants& participants) {
    TXMLLib xml;
    if (!xml.LoadFromString(answer()))
        std::abort();
    TKorvantaConnector::XMLToParticipants(xml.Root(), &participants);
}

// One list serves all passes, so each timed refill meets a list that already holds the
// participants.
void BM_ConnectorParseAndRefill(benchmark::State& state) {
    TKorvantaParticipants participants;
    parseAndRefill(participants);
    for (auto _ : state) {
        parseAndRefill(participants);
        benchmark::DoNotOptimize(participants.Count());
    }
    count(state);
}
BENCHMARK(BM_ConnectorParseAndRefill)->Unit(benchmark::kMillisecond)->MinTime(2);

// Parsing and filling happen once before the loop, leaving SaveToFile alone in the timing. Every
// pass writes to the same path, in a folder that is removed at the end.
void BM_ConnectorWriteCache(benchmark::State& state) {
    TKorvantaParticipants participants;
    TXMLLib xml;
    xml.LoadFromString(answer());
    TKorvantaConnector::XMLToParticipants(xml.Root(), &participants);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Participants-1.bin"));
    for (auto _ : state) {
        if (!participants.SaveToFile(fileName))
            state.SkipWithError("not written");
    }
}
BENCHMARK(BM_ConnectorWriteCache)->Unit(benchmark::kMillisecond);

void BM_Libxml2Parse(benchmark::State& state) {
    // XML_PARSE_HUGE lifts the parser's built-in size limits and XML_PARSE_NONET forbids network
    // access. The timed call must keep the same options.
    xmlFreeDoc(xmlReadMemory(answer().constData(), int(answer().size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_HUGE));
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(answer().constData(), int(answer().size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_HUGE);
        if (!doc)
            state.SkipWithError("not parsed");
        // Freeing stays inside the loop, so this side pays for tearing down its tree just as
        // parseAndRefill does.
        xmlFreeDoc(doc);
    }
    count(state);
}
BENCHMARK(BM_Libxml2Parse)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
