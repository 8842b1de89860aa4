// Writing a 20 MB document (many elements, long Base64 values) with the system's XML writer,
// beside pugixml and libxml2 writing the same tree in the same run. The trees are built once;
// only the writing is timed. Each writer writes into memory that it reuses from one iteration to
// the next, so that the first touch of fresh pages (expensive on virtual machines) is not what is
// measured.

#include "BesidePeer.h"
#include "xml/XMLLib.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <pugixml.hpp>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace korvanta;

namespace {

struct Record {
    QByteArray id;
    QString name;
    QByteArray data; // Base64 text
};

// 10 000 documents with about 2 KB of Base64 each: some 20 MB of output.
const std::vector<Record>& records() {
    static const std::vector<Record> list = [] {
        std::vector<Record> r;
        QRandomGenerator random(42);
        for (int i = 0; i < 10000; ++i) {
            QByteArray bytes(1536, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            r.push_back({QByteArray::number(i).rightJustified(8, '0'),
                         QStringLiteral("Befund %1 für Müller & Söhne <Praxis>").arg(i), bytes.toBase64()});
        }
        return r;
    }();
    return list;
}

void count(benchmark::State& state, qsizetype bytes) {
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["MB/s"] =
        benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["output MB"] = double(bytes) / 1e6;
}

void buildKorvanta(TXMLLib& xml) {
    xml.Options().WriteEOL = true;
    xml.SetRoot(std::make_unique<TXMLNode>("korvanta"));
    for (const Record& r : records()) {
        TXMLNode* document = TXMLNode::Create(*xml.Root(), "document");
        document->Attributes().SimpleAdd("id", AnsiString::fromBytes(r.id));
        document->Attributes().SimpleAdd("name", AnsiString(r.name));
        TXMLNode::Create(*document, "data")->Value().SetAsString(AnsiString::fromBytes(r.data));
    }
}

void buildPugixml(pugi::xml_document& doc) {
    pugi::xml_node root = doc.append_child("korvanta");
    for (const Record& r : records()) {
        pugi::xml_node document = root.append_child("document");
        document.append_attribute("id") = r.id.constData();
        document.append_attribute("name") = r.name.toUtf8().constData();
        document.append_child("data").text() = r.data.constData();
    }
}

void BM_KorvantaXMLWriter(benchmark::State& state) {
    TXMLLib xml;
    buildKorvanta(xml);
    QByteArray out;
    xml.SaveToString(out); // warm-up: the memory is touched once before timing
    for (auto _ : state) {
        xml.SaveToString(out);
        benchmark::DoNotOptimize(out.constData());
    }
    count(state, out.size());
}
BENCHMARK(BM_KorvantaXMLWriter)->Unit(benchmark::kMillisecond);

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

int appendToString(void* context, const char* buffer, int len) {
    static_cast<std::string*>(context)->append(buffer, size_t(len));
    return len;
}

void BM_PugixmlWriter(benchmark::State& state) {
    pugi::xml_document doc;
    buildPugixml(doc);
    StringWriter writer;
    doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    for (auto _ : state) {
        writer.out.clear();
        doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.out.data());
    }
    count(state, qsizetype(writer.out.size()));
}
BENCHMARK(BM_PugixmlWriter)->Unit(benchmark::kMillisecond);

// Ours and pugixml in the same iterations, CPU time of each: ratio = pugixml's time / ours (above 1
// ours is faster).
void BM_XMLWriterBesidePugixml(benchmark::State& state) {
    TXMLLib xml;
    buildKorvanta(xml);
    pugi::xml_document doc;
    buildPugixml(doc);
    QByteArray out;
    StringWriter writer;
    xml.SaveToString(out);
    doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    };
    double ours = 0, peer = 0;
    for (auto _ : state) {
        double t = cpu();
        xml.SaveToString(out);
        benchmark::DoNotOptimize(out.constData());
        ours += cpu() - t;
        t = cpu();
        writer.out.clear();
        doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.out.data());
        peer += cpu() - t;
    }
    korvanta::bench::ReportBesidePeer(state, ours, peer, "pugixml");
}
BENCHMARK(BM_XMLWriterBesidePugixml)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Libxml2Writer(benchmark::State& state) {
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "korvanta");
    xmlDocSetRootElement(doc, root);
    for (const Record& r : records()) {
        xmlNodePtr document = xmlNewChild(root, nullptr, BAD_CAST "document", nullptr);
        xmlNewProp(document, BAD_CAST "id", BAD_CAST r.id.constData());
        xmlNewProp(document, BAD_CAST "name", BAD_CAST r.name.toUtf8().constData());
        xmlNewTextChild(document, nullptr, BAD_CAST "data", BAD_CAST r.data.constData());
    }
    std::string out;
    auto save = [&] {
        out.clear();
        xmlSaveCtxtPtr context = xmlSaveToIO(appendToString, nullptr, &out, "UTF-8", XML_SAVE_FORMAT);
        xmlSaveDoc(context, doc);
        xmlSaveClose(context);
    };
    save(); // warm-up
    for (auto _ : state) {
        save();
        benchmark::DoNotOptimize(out.data());
    }
    xmlFreeDoc(doc);
    count(state, qsizetype(out.size()));
}
BENCHMARK(BM_Libxml2Writer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
