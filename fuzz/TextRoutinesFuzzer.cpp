// Text, number and Base64 readers over arbitrary input: none may crash, hang or read out of bounds.
// The first line is also taken as a wildcard mask for the rest.
#include "text/Base64Codec.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"
#include "text/Tokenizer.h"
#include "text/WStrings.h"
#include "xml/StrMasks.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    korvanta::Base64DecodeAnsi(bytes);
    korvanta::DecodeBase64StrA(bytes);

    korvanta::StrToLongDef(text, 0);
    korvanta::StrToFloatDefEx(text, 0);
    korvanta::StrToMoneyDef(text, 0);
    korvanta::NumberToGermanWords(text);
    double value = 0;
    korvanta::TryStrToDateTime(text, value);

    for (korvanta::TCharCode code : {korvanta::ccASCII7, korvanta::ccASCII8})
        if (korvanta::CharCodeToAnsi(text, code).size() != korvanta::AnsiString(text).toQString().size())
            __builtin_trap();

    korvanta::TToken tokens(text, QString(), 1);
    tokens.TokenCount();
    tokens.AtToken(0);

    const qsizetype lineEnd = text.indexOf(u'\n');
    const QString mask = text.left(lineEnd < 0 ? 0 : lineEnd);
    const QString rest = text.mid(lineEnd + 1);
    korvanta::StrMatchesMask(mask, rest);
    korvanta::MatchesWildcard(rest, mask);
    korvanta::MatchesMaskUmlaut(rest, mask);
    return 0;
}
