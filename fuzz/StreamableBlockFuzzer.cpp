// Reads arbitrary bytes as a block of the streamable object format (a ".Bin" file's content).
// A block must either load or fail with a report, never crash, hang or allocate without bound.
#include "runtime/ProtocolManager.h"
#include "stream/ByteStream.h"
#include "stream/StreamableClass.h"

#include <QBuffer>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace korvanta::fuzz {

class TFuzzChild : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name MEMBER FName)
    Q_PROPERTY(QString Title MEMBER FTitle)

public:
    using TStreamableClass::TStreamableClass;

private:
    AnsiString FName;
    QString FTitle;
};

// Every kind of stored value once, in this order.
class TFuzzObject : public TStreamableClass {
    Q_OBJECT
public:
    enum TAlign : int { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(TAlign)
    enum TStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4 };
    Q_DECLARE_FLAGS(TStyles, TStyle)
    Q_FLAG(TStyles)

private:
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(korvanta::AnsiString Name MEMBER FName)
    Q_PROPERTY(QString Title MEMBER FTitle)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_PROPERTY(bool Active MEMBER FActive)
    Q_PROPERTY(TAlign Align MEMBER FAlign)
    Q_PROPERTY(TStyles Style READ Style WRITE SetStyle)
    Q_PROPERTY(QStringList Lines MEMBER FLines)
    Q_PROPERTY(korvanta::TByteStream Data MEMBER FData)
    Q_PROPERTY(korvanta::fuzz::TFuzzChild* Child READ Child)
    Q_PROPERTY(int After MEMBER FAfter)

public:
    TStyles Style() const { return FStyle; }
    void SetStyle(TStyles v) { FStyle = v; }
    TFuzzChild* Child() const { return FChild; }

private:
    int FCount = 0;
    AnsiString FName;
    QString FTitle;
    double FRatio = 0;
    qint64 FBig = 0;
    bool FActive = false;
    TAlign FAlign = alNone;
    TStyles FStyle;
    QStringList FLines;
    TByteStream FData;
    TFuzzChild* FChild = new TFuzzChild(this);
    int FAfter = 0;
};

} // namespace korvanta::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    // Reports of damaged input would pile up in the report channel's store.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz::TFuzzObject object;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (object.LoadFromStream(buffer) && !object.IsReadOnly() && !object.Child()->IsReadOnly()) {
        // What loaded in full must save again.
        if (object.SaveToString().isEmpty())
            __builtin_trap();
    }
    return 0;
}

#include "StreamableBlockFuzzer.moc"
