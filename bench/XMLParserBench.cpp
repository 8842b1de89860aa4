// Parsing a 20 MB document with the system's XML parser, beside pugixml and libxml2 reading the
// same bytes into their trees in the same run. The document is made once, in the shape of the
// system's messages and settings: elements with attributes, text with references and umlauts,
// CDATA sections and Base64 values. Each parser builds its whole tree per iteration and frees the
// previous one.

#include "xml/XMLLib.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <pugixml.hpp>

using namespace korvanta;

namespace {

const QByteArray& document() {
    static const QByteArray bytes = [] {
        QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<korvanta>\r\n";
        QRandomGenerator random(42);
        QByteArray block(96, Qt::Uninitialized);
        for (int i = 0; out.size() < 20 * 1024 * 1024; ++i) {
            random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            const QByteArray id = QByteArray::number(i).rightJustified(8, '0');
            out += "  <document id=\"" + id + "\" name=\"Befund " + QByteArray::number(i) +
                   " f&#252;r M&#252;ller &amp; S&#246;hne &lt;Praxis&gt;\">\r\n"
                   "    <messageid V=\"8F3A2C1D9E7B4A6F" +
                   id +
                   "\" />\r\n"
                   "    <text>Laborwerte vom 12.03.2024: Glucose 98 mg/dl, HbA1c 5,6 % \xE2\x80\x93 \xC3\xBC"
                   "berwiesen</text>\r\n"
                   "    <note><![CDATA[Zeile 1\r\nZeile 2 mit <Klammern> & Zeichen]]></note>\r\n"
                   "    <data>" +
                   block.toBase64() +
                   "</data>\r\n"
                   "  </document>\r\n";
        }
        return out + "</korvanta>\r\n";
    }();
    return bytes;
}

void count(benchmark::State& state) {
    const double bytes = double(document().size());
    state.SetBytesProcessed(int64_t(state.iterations()) * document().size());
    state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["input MB"] = bytes / 1e6;
}

void BM_KorvantaXMLParser(benchmark::State& state) {
    TXMLLib xml;
    xml.LoadFromString(document()); // warm-up: the document is made and the memory touched once
    for (auto _ : state) {
        if (!xml.LoadFromString(document()))
            state.SkipWithError("not parsed");
        benchmark::DoNotOptimize(xml.Root());
    }
    count(state);
}
BENCHMARK(BM_KorvantaXMLParser)->Unit(benchmark::kMillisecond);

void BM_PugixmlParser(benchmark::State& state) {
    pugi::xml_document doc;
    doc.load_buffer(document().constData(), size_t(document().size()));
    for (auto _ : state) {
        if (!doc.load_buffer(document().constData(), size_t(document().size())))
            state.SkipWithError("not parsed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    count(state);
}
BENCHMARK(BM_PugixmlParser)->Unit(benchmark::kMillisecond);

void BM_Libxml2Parser(benchmark::State& state) {
    xmlFreeDoc(xmlReadMemory(document().constData(), int(document().size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_HUGE));
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(document().constData(), int(document().size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_HUGE);
        if (!doc)
            state.SkipWithError("not parsed");
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    count(state);
}
BENCHMARK(BM_Libxml2Parser)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
