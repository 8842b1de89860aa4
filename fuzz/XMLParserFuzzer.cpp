// The XML parser on arbitrary bytes, under two configurations. Besides not crashing, what it reads
// must be writable, and what the writer makes of it must read back: after one write and read
// (which may normalise, as a lone CR in a value is not kept), further rounds give the same bytes,
// but for line breaks at the end of a comment, of which each round drops one (a comment is held
// as lines, and a final line break makes no line).
#include "runtime/Exception.h"
#include "xml/XMLLib.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

using namespace korvanta;

namespace {

void Configure(TXMLLibConfig& options, bool lenient) {
    if (!lenient)
        return;
    options.AllowUnknownProcessingInstructions = true;
    options.AttributeQuoteChars.set('\'');
    options.KeepCRLFInNodeValues = true;
    options.ParserIllegalCharCounter = -1;
    options.WriteEOL = true;
    options.StringAdapter->IgnoreIllegalCharacter = true;
}

// The document as written after one more read, or empty when it cannot be written.
QByteArray ReadAndWrite(const QByteArray& bytes, bool lenient, bool mustRead) {
    TXMLLib xml;
    Configure(xml.Options(), lenient);
    try {
        if (!xml.LoadFromString(bytes)) {
            if (mustRead)
                std::abort(); // the writer's output has a root element
            return {};
        }
    } catch (const Exception&) {
        if (mustRead)
            std::abort();
        return {};
    }
    return xml.ToString();
}

QByteArray WithoutCommentEndBreaks(const QByteArray& document) {
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+-->"));
    return QString::fromLatin1(document).replace(breaks, QStringLiteral("-->")).toLatin1();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool lenient : {false, true}) {
        const QByteArray first = ReadAndWrite(input, lenient, false);
        if (first.isEmpty())
            continue;
        const QByteArray second = ReadAndWrite(first, lenient, true);
        const QByteArray third = ReadAndWrite(second, lenient, true);
        if (WithoutCommentEndBreaks(second) != WithoutCommentEndBreaks(third))
            std::abort();
    }
    return 0;
}
