// Save and load of 100 000 small objects (ten mixed properties each) in the streamable object
// format, beside the same data written and read with QDataStream through the same getters and
// setters. The difference is the cost of the published-property walk.
#include "BesidePeer.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QBuffer>
#include <QDataStream>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace korvanta::bench {

// Measures saving and loading 100 000 objects through TStreamableClass against hand-written
// QDataStream code that works on the same objects. makeItems builds the objects, filled or left at
// their defaults; the save helpers turn them into one byte array, and the load benchmarks feed
// such an array back into default objects. The objects lie one behind the other in the stream, so
// reading has to follow the writing order exactly. Building the test objects happens before the
// benchmark loops and is not timed.
class TBenchItem : public TStreamableClass {
    Q_OBJECT
public:
    enum TKind : int { kdNone, kdBefund, kdDokument, kdFormular };
    Q_ENUM(TKind)

private:
    // moc records property types as text, so AnsiString is spelled with its namespace in this
    // list. An accessor need not carry the property's name: Size goes through Size64 and
    // SetSize64.
    Q_PROPERTY(int Number READ Number WRITE SetNumber)
    Q_PROPERTY(korvanta::AnsiString ID READ ID WRITE SetID)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(double Amount READ Amount WRITE SetAmount)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(TKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(qint64 Size READ Size64 WRITE SetSize64)
    Q_PROPERTY(int Color READ Color WRITE SetColor)

public:
    int Number() const { return FNumber; }
    void SetNumber(int v) { SetField(FNumber, v); }
    AnsiString ID() const { return FID; }
    void SetID(const AnsiString& v) { SetField(FID, v); }
    AnsiString Name() const { return FName; }
    void SetName(const AnsiString& v) { SetField(FName, v); }
    QString Title() const { return FTitle; }
    void SetTitle(const QString& v) { SetField(FTitle, v); }
    double Amount() const { return FAmount; }
    void SetAmount(double v) { SetField(FAmount, v); }
    double Created() const { return FCreated; }
    void SetCreated(double v) { SetField(FCreated, v); }
    bool Active() const { return FActive; }
    void SetActive(bool v) { SetField(FActive, v); }
    TKind Kind() const { return FKind; }
    void SetKind(TKind v) { SetField(FKind, v); }
    qint64 Size64() const { return FSize; }
    void SetSize64(qint64 v) { SetField(FSize, v); }
    int Color() const { return FColor; }
    void SetColor(int v) { SetField(FColor, v); }

private:
    int FNumber = 0;
    AnsiString FID;
    AnsiString FName;
    QString FTitle;
    double FAmount = 0;
    double FCreated = 0;
    bool FActive = false;
    TKind FKind = kdNone;
    qint64 FSize = 0;
    int FColor = 0;
};

namespace {

constexpr int ItemCount = 100000;

// Holds the items by pointer because a QObject can be neither copied nor moved into a vector. With
// filled false the items keep their member defaults, which is what the load benchmarks start from.
std::vector<std::unique_ptr<TBenchItem>> makeItems(bool filled) {
    std::vector<std::unique_ptr<TBenchItem>> items;
    items.reserve(ItemCount);
    for (int i = 0; i < ItemCount; ++i) {
        auto item = std::make_unique<TBenchItem>();
        if (filled) {
            item->SetNumber(i);
            // Sixteen hex digits written twice give a 32-character ID that is unique per item: i =
            // 10 yields 100000000000000A100000000000000A.
            item->SetID(AnsiString::fromBytes(
                QByteArray::number(0x1000000000000000LL + i, 16).toUpper().repeated(2)));
            item->SetName(AnsiString("Müller-Lüdenscheidt"));
            item->SetTitle(QStringLiteral("Befund %1").arg(i));
            item->SetAmount(i * 1.25);
            item->SetCreated(45000.5 + i);
            item->SetActive(i % 2 == 0);
            // Cycles through the four kinds, so i = 6 gives kdDokument. The modulus has to match
            // the number of enumerators.
            item->SetKind(TBenchItem::TKind(i % 4));
            // The cast must come before the shift: from i = 2048 on the result no longer fits a
            // 32-bit int, and the last item reaches 104 856 551 424.
            item->SetSize64(qint64(i) << 20);
            item->SetColor(0x00FF8040);
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Writes all items into one buffer without a count or separator; the reader has to know how many
// follow.
QByteArray saveStreamable(const std::vector<std::unique_ptr<TBenchItem>>& items) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    for (const auto& item : items)
        item->SaveToStream(buffer);
    return buffer.data();
}

// Writes the ten properties plus Integer1, which the item inherits. The enum goes out as a qint32
// so that its width in the stream is fixed and matches the variable that readDataStream reads it
// into.
void writeDataStream(QDataStream& out, const TBenchItem& item) {
    out << item.Integer1() << item.Number() << item.ID().bytes() << item.Name().bytes() << item.Title()
        << item.Amount() << item.Created() << item.Active() << qint32(item.Kind()) << item.Size64()
        << item.Color();
}

// Mirror of writeDataStream: the types and their order must stay the same, because QDataStream
// stores no field names. Values go into locals first and then through the setters, so the load
// pays for the setter calls too.
void readDataStream(QDataStream& in, TBenchItem& item) {
    qint32 integer1, number, kind, color;
    QByteArray id, name;
    QString title;
    double amount, created;
    bool active;
    qint64 size;
    in >> integer1 >> number >> id >> name >> title >> amount >> created >> active >> kind >> size >> color;
    item.SetInteger1(integer1);
    item.SetNumber(number);
    item.SetID(AnsiString::fromBytes(id));
    item.SetName(AnsiString::fromBytes(name));
    item.SetTitle(title);
    item.SetAmount(amount);
    item.SetCreated(created);
    item.SetActive(active);
    item.SetKind(TBenchItem::TKind(kind));
    item.SetSize64(size);
    item.SetColor(color);
}

QByteArray saveDataStream(const std::vector<std::unique_ptr<TBenchItem>>& items) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream defaults to big endian, so BM_QDataStreamLoad has to set the same order or the
    // numbers and length prefixes would be misread.
    out.setByteOrder(QDataStream::LittleEndian);
    for (const auto& item : items)
        writeDataStream(out, *item);
    return bytes;
}

void BM_StreamableSave(benchmark::State& state) {
    const auto items = makeItems(true);
    qint64 bytes = 0;
    // Adding up the sizes gives the total for the throughput figure and also uses each result, so
    // the save cannot be dropped as dead code.
    for (auto _ : state)
        bytes += saveStreamable(items).size();
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * ItemCount);
}

void BM_StreamableLoad(benchmark::State& state) {
    const QByteArray data = saveStreamable(makeItems(true));
    // The same items are loaded again in each iteration: the first pass overwrites defaults, later
    // passes meet values that are already equal to the loaded ones.
    auto items = makeItems(false);
    for (auto _ : state) {
        QBuffer buffer;
        // setData has no effect on an open buffer, so it comes before open. The byte array is
        // implicitly shared, which keeps this step from copying the whole data set.
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        for (auto& item : items) {
            if (!item->LoadFromStream(buffer))
                state.SkipWithError("load failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * data.size());
    state.SetItemsProcessed(state.iterations() * ItemCount);
}

void BM_QDataStreamSave(benchmark::State& state) {
    const auto items = makeItems(true);
    qint64 bytes = 0;
    for (auto _ : state)
        bytes += saveDataStream(items).size();
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * ItemCount);
}

void BM_QDataStreamLoad(benchmark::State& state) {
    const QByteArray data = saveDataStream(makeItems(true));
    auto items = makeItems(false);
    for (auto _ : state) {
        // A new stream per iteration starts at the first byte again.
        QDataStream in(data);
        in.setByteOrder(QDataStream::LittleEndian);
        for (auto& item : items)
            readDataStream(in, *item);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
    state.SetItemsProcessed(state.iterations() * ItemCount);
}

// Both saves in the same iterations: ratio = QDataStream's time / ours (above 1 ours is faster).
void BM_StreamableSaveBesideQDataStream(benchmark::State& state) {
    const auto items = makeItems(true);
    // Sums of nanoseconds over all iterations. With 80 ms for ours and 40 ms for the peer the
    // ratio would be 0.5.
    double ours = 0, peer = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(saveStreamable(items).size());
        ours += double(timer.nsecsElapsed());
        timer.restart();
        benchmark::DoNotOptimize(saveDataStream(items).size());
        peer += double(timer.nsecsElapsed());
    }
    ReportBesidePeer(state, ours, peer, "qdatastream");
}

BENCHMARK(BM_StreamableSave)->Unit(benchmark::kMillisecond);
// The fixed count gives 30 pairs of saves, one of each format per pair, so slow phases of the
// machine tend to hit both sides.
BENCHMARK(BM_StreamableSaveBesideQDataStream)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_QDataStreamSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamableLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QDataStreamLoad)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvanta::bench

#include "StreamableBench.moc"
