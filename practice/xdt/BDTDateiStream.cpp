// The records of an xDT file in the streamable object format (".Bin"): each record and field as
// the block of a visible collection item, written and read here by hand, since records and fields
// are plain objects (see BDTDatei.h).
#include "xdt/BDTDatei.h"

#include "runtime/Exception.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "runtime/SpeicherManager.h"
#include "stream/StreamUtils.h"
#include "text/WMisc.h"

#include <QIODevice>
#include <QScopeGuard>
#include <QtEndian>

#include <limits>

namespace korvanta {

namespace {

// Progress of a save or load is shown above this many records, every so many records.
constexpr int StreamProgressThreshold = 1000;
constexpr int StreamProgressStep = 200;

[[noreturn]] void throwWriteError(qint64 Position) {
    throw EStreamWriteError(QStringLiteral("Stream-Schreibfehler an Position ") + QString::number(Position));
}

[[noreturn]] void throwBadEnd(qint64 End) {
    throw EStreamReadError(QStringLiteral("Ungültiges Blockende ") + QString::number(End));
}

[[noreturn]] void throwBadCount(qint64 Count) {
    throw EStreamReadError(QStringLiteral("Ungültige Anzahl ") + QString::number(Count));
}

// The blocks of one record, collected in memory and handed to the stream in one write. End
// positions are absolute: Base is the stream's position of the first byte collected.
struct TItemWriter {
    TStreamBuffer Buffer;
    qint64 Base = 0;

    qsizetype BeginBlock() {
        const qsizetype at = Buffer.Bytes.size();
        Buffer.WriteInteger(0);
        return at;
    }
    void EndBlock(qsizetype At) {
        // The format keeps the low 32 bits of the position.
        qToLittleEndian<qint32>(qint32(quint32(Base + Buffer.Bytes.size())), Buffer.Bytes.data() + At);
    }
    void Ansi(const AnsiString& Text) {
        if (!Buffer.WriteAnsiString(Text))
            throwWriteError(Base + Buffer.Bytes.size());
    }
    // The properties of a visible collection item up to ImageIndex; missing identifiers are drawn.
    void VisibleItem(const TBDTMerkmale& Merkmale) {
        Buffer.WriteInteger(0); // IntegerA
        Ansi(AnsiString("1"));  // Version
        Ansi(Merkmale.GUID.isEmpty() ? CreateGUIDHex() : Merkmale.GUID);
        Ansi(Merkmale.ID.isEmpty() ? CreateGUIDHex() : Merkmale.ID);
        Buffer.WriteInteger(0); // IntegerB
        Buffer.WriteInteger(Merkmale.Marked ? 1 : 0);
        Buffer.WriteInteger(qint32(Merkmale.UserColor));
        Buffer.WriteInteger(0); // ImageIndex
    }
};

// An item block as it is read: the block's end is checked against the stream, a property is read
// only while the block holds one (a shorter block from an older program keeps the defaults), and
// what a newer program wrote behind the known properties is skipped.
class TItemReader {
public:
    // Limit: the end of the enclosing block, which a nested block must not pass.
    TItemReader(TStreamReader& R, qint64 Limit) : m_r(R) {
        m_end = m_r.ReadInteger();
        if (m_end < m_r.Pos() || m_end > Limit)
            throwBadEnd(m_end);
    }
    qint64 End() const { return m_end; }
    bool More() const { return m_r.Pos() < m_end; }
    qint32 Integer(qint32 Default) { return More() ? checked(m_r.ReadInteger()) : Default; }
    AnsiString Ansi() { return More() ? checked(m_r.ReadCheckedAnsiString()) : AnsiString(); }
    // The visible item's properties up to ImageIndex.
    TBDTMerkmale VisibleItem() {
        TBDTMerkmale m;
        Integer(0); // IntegerA
        Ansi();     // Version
        m.GUID = Ansi();
        m.ID = Ansi();
        Integer(0); // IntegerB
        m.Marked = Integer(0) != 0;
        m.UserColor = TColor(Integer(0));
        Integer(0); // ImageIndex
        return m;
    }
    // A collection's item count, checked against the bytes left: every item block holds at least
    // its end position.
    qint32 Count() {
        if (!More())
            return 0;
        const qint32 count = checked(m_r.ReadInteger());
        if (count > 0 && qint64(count) * 4 > m_end - m_r.Pos())
            throwBadCount(count);
        return std::max(count, 0);
    }
    void Finish() {
        if (!m_r.Seek(m_end))
            throwBadEnd(m_end);
    }

private:
    template <class T> T checked(T Value) {
        if (m_r.Pos() > m_end)
            throwBadEnd(m_end);
        return Value;
    }

    TStreamReader& m_r;
    qint64 m_end = 0;
};

// Shows the progress of a long load or save.
class TStreamProgress {
public:
    TStreamProgress(QObject* Sender, int Count, const QString& Hint)
        : m_sender(Sender), m_count(Count), m_hint(Hint), m_active(Count > StreamProgressThreshold) {
        if (m_active)
            ProgressManager().Run(m_sender, 0, m_count, m_hint);
    }
    ~TStreamProgress() {
        if (m_active)
            ProgressManager().Stop(m_sender);
    }
    TStreamProgress(const TStreamProgress&) = delete;
    TStreamProgress& operator=(const TStreamProgress&) = delete;
    void Step(int Index) {
        if (m_active && Index % StreamProgressStep == 0)
            ProgressManager().Change(m_sender, 0, m_count, Index, m_hint);
    }

private:
    QObject* m_sender;
    int m_count;
    QString m_hint;
    bool m_active;
};

} // namespace

TBDTSaetzeStreamForm::TBDTSaetzeStreamForm(TBDTDatei* Datei)
    : TStreamableCollection(TItemClass::Of<TStreamableCollectionItem>()), FDatei(Datei) {}

bool TBDTSaetzeStreamForm::SaveToStream(QIODevice& F, const QString&) {
    try {
        const TBDTSaetze& saetze = FDatei->BDTSaetze();
        WriteIntegerToStream(F, saetze.Count());
        TStreamProgress progress(FDatei, saetze.Count(), QStringLiteral("Daten speichern..."));
        TItemWriter w;
        int index = 0;
        for (const auto& satz : saetze) {
            progress.Step(index++);
            w.Buffer.Bytes.clear();
            w.Base = F.pos();
            const qsizetype satzBlock = w.BeginBlock();
            w.VisibleItem(FDatei->merkmale(satz.get()));
            w.Buffer.WriteInteger(satz->BDTFelder().Count());
            for (const TBDTFeld* feld : satz->BDTFelder()) {
                const qsizetype feldBlock = w.BeginBlock();
                w.VisibleItem(FDatei->merkmale(feld));
                w.Ansi(feld->Kennung());
                w.Ansi(feld->Wert());
                w.EndBlock(feldBlock);
            }
            w.Ansi(satz->Kennung());
            w.Ansi(satz->Wert());
            w.Buffer.WriteInteger(satz->Expanded() ? 1 : 0);
            w.EndBlock(satzBlock);
            if (F.write(w.Buffer.Bytes.constData(), w.Buffer.Bytes.size()) != w.Buffer.Bytes.size())
                throwWriteError(F.pos());
        }
        return true;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TBDTSaetze.SaveToStream... ") + ExceptionMessage(e));
        return false;
    }
}

bool TBDTSaetzeStreamForm::LoadFromStream(QIODevice& F, const QString&) {
    TBDTSaetze& saetze = FDatei->BDTSaetze();
    // Everything is read aside first: a damaged stream leaves the file's records as they were.
    std::vector<std::unique_ptr<TBDTSatz>> gelesen;
    std::vector<std::pair<const void*, TBDTMerkmale>> merkmale;
    try {
        TStreamReader r(F);
        const qint32 count = r.ReadInteger();
        if (count > 0 && !r.IsSequential() && qint64(count) * 4 > r.Size() - r.Pos())
            throwBadCount(count);
        const qint64 limit = r.IsSequential() ? std::numeric_limits<qint64>::max() : r.Size();
        TStreamProgress progress(FDatei, count, QStringLiteral("Daten laden..."));
        std::vector<std::pair<AnsiString, AnsiString>> felder;
        std::vector<TBDTMerkmale> feldMerkmale;
        for (int i = 0; i < count; ++i) {
            progress.Step(i);
            TItemReader satzBlock(r, limit);
            auto satz = std::make_unique<TBDTSatz>(&saetze);
            TBDTMerkmale satzMerkmale = satzBlock.VisibleItem();
            const qint32 feldCount = satzBlock.Count();
            felder.clear();
            feldMerkmale.clear();
            for (qint32 f = 0; f < feldCount; ++f) {
                TItemReader feldBlock(r, satzBlock.End());
                feldMerkmale.push_back(feldBlock.VisibleItem());
                AnsiString kennung = feldBlock.Ansi();
                felder.emplace_back(std::move(kennung), feldBlock.Ansi());
                feldBlock.Finish();
            }
            satz->FKennung = satzBlock.Ansi();
            satz->FWert = satzBlock.Ansi();
            satz->FExpanded = satzBlock.Integer(0) != 0;
            satzBlock.Finish();
            satz->BDTFelder().append(felder);
            for (qint32 f = 0; f < feldCount; ++f)
                if (!feldMerkmale[size_t(f)].IsDefault())
                    merkmale.emplace_back(satz->BDTFelder().GetItem(f), std::move(feldMerkmale[size_t(f)]));
            if (!satzMerkmale.IsDefault())
                merkmale.emplace_back(satz.get(), std::move(satzMerkmale));
            gelesen.push_back(std::move(satz));
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TBDTSaetze.LoadFromStream... ") + ExceptionMessage(e));
        return false;
    }
    saetze.Clear();
    saetze.FItems = std::move(gelesen);
    for (auto& [item, value] : merkmale)
        FDatei->FMerkmale.emplace(item, std::move(value));
    saetze.Change();
    return true;
}

void TBDTSaetzeStreamForm::Assign(const QObject* Source) {
    const auto* source = qobject_cast<const TBDTSaetzeStreamForm*>(Source);
    if (!source || source == this)
        return;
    TBDTSaetze& saetze = FDatei->BDTSaetze();
    saetze.Clear();
    for (const auto& quelle : source->FDatei->BDTSaetze()) {
        TBDTSatz* satz = saetze.AddEx(quelle->Kennung(), quelle->Wert());
        satz->SetExpanded(quelle->Expanded());
        FDatei->setMerkmale(satz, TBDTMerkmale(source->FDatei->merkmale(quelle.get())));
        for (const TBDTFeld* feld : quelle->BDTFelder())
            FDatei->setMerkmale(satz->BDTFelder().AddEx(feld->Kennung(), feld->Wert()),
                                TBDTMerkmale(source->FDatei->merkmale(feld)));
    }
}

} // namespace korvanta
