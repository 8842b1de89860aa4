/*
 * Loads and saves a print layout as one opaque block, framed by the absolute stream position where
 * it ends. A block that was read goes back unchanged; while none is held, saving builds an empty
 * layout for the position it will stand at. The order of the writes in that builder is the stored
 * format, so a value added, dropped or moved shifts everything behind it. Stream errors are
 * reported and become a false result rather than leaving the methods as exceptions.
 */
#include "PrintReport.h"

#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "stream/StreamUtils.h"
#include "stream/TypeInfo.h"
#include "text/WMisc.h"
#include "xml/XMLLib.h"

#include <QIODevice>
#include <QtEndian>

namespace korvanta {

namespace {

// Writes values at known absolute stream positions; a nested block's end position is filled in
// when the block closes.
class TPrintReportBlockWriter {
public:
    explicit TPrintReportBlockWriter(qint64 Start) : FStart(Start) {}

    QByteArray Bytes;

    void I32(qint32 Value) {
        char bytes[4];
        qToLittleEndian(Value, bytes);
        Bytes.append(bytes, 4);
    }
    void F64(double Value) {
        char bytes[8];
        qToLittleEndian(Value, bytes);
        Bytes.append(bytes, 8);
    }
    void Ansi(const QByteArray& Value) {
        // The length counts bytes here, but UTF-16 units in Unicode, where each unit takes two
        // bytes.
        I32(qint32(Value.size()));
        Bytes.append(Value);
    }
    void Unicode(const QString& Value) {
        I32(qint32(Value.size()));
        for (const QChar c : Value) {
            char bytes[2];
            qToLittleEndian(c.unicode(), bytes);
            Bytes.append(bytes, 2);
        }
    }
    // Opens a block: its end position and its Integer1.
    qsizetype Open() {
        // The result is an offset into Bytes, not a stream position; Close needs it to find the
        // placeholder. In an empty layout 28 bytes precede the selection box, so with Start 0 its
        // offset is 28 and its stream position 32.
        const qsizetype at = Bytes.size();
        I32(0);
        I32(0);
        return at;
    }
    // Must run after the block's last value, since the end is taken from the current size. A row
    // block opened at offset 100 holds 20 bytes, so with FStart 4 its end is 124.
    void Close(qsizetype At) { qToLittleEndian(qint32(quint32(FStart + Bytes.size())), Bytes.data() + At); }

private:
    qint64 FStart;
};

void writePrintReportRowBlock(TPrintReportBlockWriter& W) {
    const qsizetype row = W.Open();
    W.I32(0);  // Visible
    W.I32(70); // Height
    W.I32(1);  // AbSeite
    W.Close(row);
}

} // namespace

TPrintReport::TPrintReport(QObject* AOwner) : TStreamableClass(AOwner), FBoxGUID(CreateGUIDHex()) {}

void TPrintReport::Assign(const QObject* Source) {
    if (const auto* source = qobject_cast<const TPrintReport*>(Source)) {
        // The GUID goes along with the bytes, so a copy of a layout never read writes the same
        // empty block at the same position. Sources of another class are ignored.
        FBlock = source->FBlock;
        FBoxGUID = source->FBoxGUID;
        Change();
    }
}

QByteArray TPrintReport::EmptyLayoutBlock(qint64 Start, const AnsiString& BoxGUID) {
    // The writer counts from the block's start, whose end position the caller writes.
    TPrintReportBlockWriter w(Start + 4);
    w.I32(0);      // Integer1
    w.Unicode({}); // Name
    w.Unicode({}); // Description
    w.Unicode({}); // Password
    w.I32(0);      // GraficObjs: no objects
    w.I32(0);      // PrintPages: no pages
    w.I32(1);      // PageCount
    const qsizetype box = w.Open();
    w.Ansi(BoxGUID.bytes());
    w.Unicode(QStringLiteral("Auswahlrahmen"));
    w.Unicode(QStringLiteral("Zum Auswählen von Teilbereichen oder Objekten"));
    const qsizetype fill = w.Open();
    w.I32(0x008000); // Color
    w.I32(0);        // Alpha
    w.I32(0);        // WantFill
    w.Close(fill);
    w.I32(qint32(0x7FFF0000)); // BorderColor
    w.I32(80);                 // BorderColorAlphaValue
    for (int i = 0; i < 4; ++i)
        w.I32(0); // X1, Y1, X2, Y2
    w.I32(0);     // WantCheckInvalideValues
    w.I32(0);     // ResizeFix
    w.F64(0);     // AspectRatio
    for (int i = 0; i < 4; ++i)
        w.I32(0); // MarginLeft ... MarginBottom
    w.I32(0);     // Selected
    w.Close(box);
    w.I32(0);    // MasterAlpha
    w.F64(1.0);  // ScaleAll
    w.I32(2100); // PageWidth
    w.I32(2970); // PageHeight
    for (int i = 0; i < 10; ++i)
        w.I32(0);    // Fore, Back, Line, Font, Farbverlauf1 colours and their alphas
    w.I32(0xFFFFFF); // Farbverlauf2Color
    w.I32(0);        // Farbverlauf2ColorAlpha
    w.I32(0);        // ReadOnly
    w.Unicode({});   // PrinterName
    w.I32(1);        // UseDefaultPrinter
    for (int i = 0; i < 4; ++i)
        w.I32(100);   // PrinterBorderLeft ... PrinterBorderBottom
    w.I32(0);         // PrintCopies
    w.I32(0);         // OrientationAll: portrait
    w.Unicode({});    // FormatVorlage
    w.I32(0);         // SimpleRotateAll: rotNone
    w.I32(0);         // FlipHorzAll
    w.I32(0);         // FlipVertAll
    w.I32(0);         // ShowObjectBorders
    w.I32(0);         // StartRunY
    writePrintReportRowBlock(w); // HeadRow
    writePrintReportRowBlock(w); // FeedRow
    w.Unicode({});    // FileName
    w.I32(600);       // ImgViewWidth
    return w.Bytes;
}

bool TPrintReport::LoadFromStream(QIODevice& F) {
    try {
        const qint64 start = F.pos();
        // The end counts from the beginning of the stream and includes its own four bytes: start
        // 100 and end 160 leave 56 bytes of body.
        const qint64 end = ReadIntegerFromStream(F);
        // Checked before reading, so a damaged end neither gives a negative length nor asks for
        // more than the stream holds. An end of start + 4 passes and leaves an empty block, which
        // is saved as an empty layout.
        if (end < start + 4 || end - F.pos() > F.bytesAvailable())
            throw EStreamReadError(QStringLiteral("Ungültiges Blockende ") + QString::number(end));
        QByteArray block = F.read(end - start - 4);
        if (block.size() != end - start - 4)
            throw EStreamReadError(QStringLiteral("Stream-Lesefehler an Position ") +
                                   QString::number(F.pos()));
        // Replaced only after a complete read, so a failed load keeps the former block.
        FBlock = std::move(block);
        return true;
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("LoadStreamableClassFromStream... (TPrintReport) ") + ExceptionMessage(e));
        return false;
    }
}

bool TPrintReport::SaveToStream(QIODevice& F) {
    if (SpeicherManager().GlobalApplicationError)
        return false;
    try {
        const qint64 start = F.pos();
        // Built afresh for each save, because the nested end positions depend on where the block
        // starts.
        const QByteArray body = FBlock.isEmpty() ? EmptyLayoutBlock(start, FBoxGUID) : FBlock;
        // The four bytes of this field count too: a 56-byte body at position 100 gives 160,
        // matching what LoadFromStream expects.
        WriteIntegerToStream(F, qint32(quint32(start + 4 + body.size())));
        if (F.write(body) != body.size())
            throw EStreamWriteError(QStringLiteral("Stream-Schreibfehler an Position ") +
                                    QString::number(F.pos()));
        return true;
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("SaveStreamableClassToStream... (TPrintReport) ") + ExceptionMessage(e));
        return false;
    }
}

bool TPrintReport::SaveToXML(TXMLLib* XMLLib, TXMLNode* ParentNode) {
    if (!XMLLib || !ParentNode || SpeicherManager().GlobalApplicationError)
        return false;
    TXMLNode::Create(*ParentNode, AnsiString(ClassNameOf(this)));
    return true;
}

bool TPrintReport::LoadFromXML(TXMLLib*, TXMLNode*) {
    return true;
}

} // namespace korvanta
