// Script source over arbitrary input: the prepare pass and the reader's operations, in an order
// the input chooses, must never crash, must keep the reading position inside the text (Z from 0 to
// the line count, S from 1), and may fail only with the interpreter's own error.
#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void scriptFuzzerCheckPosition(const korvanta::TInterPr& I) {
    if (I.Z < 0 || I.Z > I.T.size() || I.S < 1)
        std::abort();
}

// One reader operation chosen by Op.
void scriptFuzzerStep(korvanta::TInterPr& I, std::uint8_t Op, QString& LastWord) {
    using namespace korvanta;
    switch (Op % 12) {
    case 0:
        InterPrSkipBlanks(I);
        break;
    case 1:
        LastWord = InterPrReadWord(I, u" ([+-*/,=<>:.^\t");
        break;
    case 2:
        LastWord = InterPrReadUpperWord(I, u" ");
        break;
    case 3:
        InterPrReadChar(I);
        break;
    case 4:
        InterPrReadNextChar(I);
        break;
    case 5:
        InterPrExpectOpenParen(I);
        break;
    case 6:
        InterPrExpectComma(I);
        break;
    case 7:
        InterPrParseNumber(LastWord);
        break;
    case 8:
        // Single steps to an editor that is not there: every condition is looked at, nothing waits.
        I.Debug = !I.Debug;
        I.EditorHwnd = 0xFFFFFFF0u;
        break;
    case 9:
        InterPrPrepare(I);
        break;
    case 10:
        I.S = 1 + Op / 12;
        break;
    default:
        InterPrDebugStep(I);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    if (KeywordValue(TKeyword::kw_if).isEmpty()) {
        for (int i = 0; i < KeywordCount; ++i)
            SetKeywordValue(TKeyword(i), QString(KeywordName(TKeyword(i))).toUpper());
    }
    // The first byte says how many of the following bytes choose operations; the rest is source.
    const size_t ops = size > 0 ? data[0] % 32 : 0;
    const size_t sourceStart = size > 0 ? qMin(size, 1 + ops) : 0;
    const QString source =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + sourceStart, qsizetype(size - sourceStart));
    auto I = InterPrCreate(source, nullptr);
    try {
        InterPrPrepare(*I);
    } catch (const EInterRun&) {
    }
    scriptFuzzerCheckPosition(*I);
    I->S = 1;
    I->Z = 0;
    QString lastWord;
    for (size_t i = 1; i < sourceStart; ++i) {
        try {
            scriptFuzzerStep(*I, data[i], lastWord);
        } catch (const EInterRun&) {
        }
        scriptFuzzerCheckPosition(*I);
    }
    return 0;
}
