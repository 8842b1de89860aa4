/*
 * Walks a text with one 1-based cursor, lTokenZeiger. A read scans up to the next separator and
 * leaves the cursor on it; SkipSeparators then steps over at most lSkipWidth separators to where
 * the next token starts. TETokenizer overrides the virtual ScanToken, which runs before that skip,
 * while the characters around the token can still be read. TToken finds a token by number by going
 * back to the start, so it moves the same cursor that TokenNext uses.
 */
#include "text/Tokenizer.h"

#include <limits>
#include <typeinfo>

namespace korvanta {

namespace {
const QString& defaultSeparators() {
    static const QString set = QString(QChar(0x20)) + QChar(0x00) + QChar(0x09) + QChar(0x0A) + QChar(0x0D) +
                               QChar(0x1A) + QChar(0x8D) + QStringLiteral(",.;:!?/\\<>()#%+-*");
    return set;
}
constexpr qint32 kNoLimit = std::numeric_limits<qint32>::max();
} // namespace

TTokenizer::TTokenizer(const QString& sQuell, const QString& sTrenn, qint32 lSkipWeite)
    : sSource(sQuell), sSeparators(sTrenn.isEmpty() ? defaultSeparators() : sTrenn),
      lSkipWidth(lSkipWeite <= 0 ? kNoLimit : lSkipWeite), lSrcLen(qint32(sQuell.size())) {
    // Characters below 256 are spread over four 64-bit words: a comma (44) is bit 44 of word 0,
    // U+008D (141) is bit 13 of word 2.
    for (QChar c : sSeparators) {
        if (c.unicode() < 256)
            m_latin1Separators[c.unicode() >> 6] |= std::uint64_t(1) << (c.unicode() & 63);
        else
            m_hasWideSeparators = true;
    }
    m_singleSeparator = sSeparators.size() == 1;
    Reset();
}

void TTokenizer::Reset() {
    lTokenZeiger = 1;
    // One separator fewer than between tokens: with width 1 nothing is skipped here, so ",a"
    // starts with an empty token.
    SkipSeparators(lSkipWidth - 1);
}

void TTokenizer::SkipSeparators(qint32 allowance) {
    for (qint32 skipped = 0;
         skipped < allowance && lTokenZeiger <= lSrcLen && IsSeparator(CharAt(lTokenZeiger)); ++skipped)
        ++lTokenZeiger;
}

bool TTokenizer::scanTokenRange(qint32& Start, qint32& Length) {
    lTokAt = lTokenZeiger;
    if (m_singleSeparator) {
        if (lTokenZeiger <= lSrcLen) {
            const qsizetype at = QStringView(sSource).indexOf(sSeparators.front(), lTokenZeiger - 1);
            // indexOf counts from 0, so at + 1 is the separator's 1-based place; with none left
            // the cursor goes behind the text, which TokenEnd reports as the end.
            lTokenZeiger = at < 0 ? lSrcLen + 1 : qint32(at) + 1;
        }
    } else {
        while (lTokenZeiger <= lSrcLen && !IsSeparator(CharAt(lTokenZeiger)))
            ++lTokenZeiger;
    }
    Start = lTokAt - 1;
    Length = lTokenZeiger - lTokAt;
    return lTokAt <= lSrcLen;
}

QString TTokenizer::ScanToken() {
    qint32 start = 0;
    qint32 length = 0;
    return scanTokenRange(start, length) ? sSource.mid(start, length) : QString();
}

QString TTokenizer::TokenNext() {
    QString token = ScanToken();
    SkipSeparators(lSkipWidth);
    return token;
}

QStringView TTokenizer::TokenNextView() {
    // A class with a scan of its own keeps its own record of each token.
    if (typeid(*this) != typeid(TTokenizer)) {
        // Held in a member because a view of a local string would dangle after the return.
        m_viewToken = TokenNext();
        return m_viewToken;
    }
    qint32 start = 0;
    qint32 length = 0;
    QStringView token;
    if (scanTokenRange(start, length))
        token = QStringView(sSource).sliced(start, length);
    SkipSeparators(lSkipWidth);
    return token;
}

qint32 TTokenizer::TokenCount() {
    const qint32 saved = lTokenZeiger;
    Reset();
    qint32 count = 0;
    while (!TokenEnd()) {
        TokenNext();
        ++count;
    }
    lTokenZeiger = saved;
    return count;
}

QString TTokenizer::TokenSep(bool) const {
    return QString();
}

QString TETokenizer::ScanToken() {
    sSepVor.clear();
    sSepHinter.clear();
    // Taken before the scan moves the cursor; at position 1 there is no character in front.
    if (lTokenZeiger >= 2 && lTokenZeiger <= lSrcLen)
        sSepVor = CharAt(lTokenZeiger - 1);
    QString token = TTokenizer::ScanToken();
    if (lTokenZeiger <= lSrcLen)
        sSepHinter = CharAt(lTokenZeiger);
    return token;
}

QString TETokenizer::TokenSep(bool bHinter) const {
    return bHinter ? sSepHinter : sSepVor;
}

QString TToken::Token(qint32 lNummer) {
    if (lNummer <= 0)
        lNummer = TokenCount();
    // Needed after TokenCount too, which leaves the cursor at the end.
    Reset();
    QString token;
    for (qint32 i = 1; i <= lNummer; ++i) {
        if (TokenEnd())
            return QString();
        token = TokenNext();
    }
    return token;
}

qint32 TToken::TokenCount() {
    Reset();
    qint32 count = 0;
    while (!TokenEnd()) {
        TokenNext();
        ++count;
    }
    return count;
}

qint32 TToken::AtToken(qint32 lNummer) {
    if (lNummer <= 0)
        lNummer = TokenCount();
    if (lNummer <= 0)
        return lSrcLen + 1;
    Reset();
    for (qint32 i = 1; i <= lNummer; ++i) {
        if (TokenEnd())
            return lSrcLen + 1;
        TokenNext();
    }
    return lTokAt;
}

// Scans from the start on each call; to read many tokens of one text, keep a tokenizer instead.
QString GetToken(const QString& sQuell, const QString& sTrenn, qint32 lNummer, qint32 lSkipWeite) {
    TToken token(sQuell, sTrenn, lSkipWeite);
    return token.Token(lNummer);
}

} // namespace korvanta
