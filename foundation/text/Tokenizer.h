#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Splitting a text at a set of separator characters.
//
//   TTokenizer t(QStringLiteral("a,,b"), QStringLiteral(","), 1);
//   while (!t.TokenEnd())
//       use(t.TokenNext());          // "a", "", "b"
//
// The skip width says how many separator characters end one token: with 1 every separator ends a
// token (neighbouring separators give empty tokens); with 0 or less runs of separators fold into
// one and leading separators are passed over. Positions are 1-based, as callers computed them.
namespace korvanta {

class TTokenizer {
public:
    // An empty separator text selects the default set: blank, NUL, tab, LF, CR, SUB, U+008D and
    // , . ; : ! ? / \ < > ( ) # % + - *
    TTokenizer(const QString& sQuell, const QString& sTrenn = QString(), qint32 lSkipWeite = 0);
    virtual ~TTokenizer() = default;

    void Reset();
    QString TokenNext();
    // TokenNext as a view of the source instead of a copy, valid until the next call (long texts of
    // many fields are read here).
    QStringView TokenNextView();
    bool TokenEnd() const { return lTokenZeiger > lSrcLen; }
    // Counts from the start and puts the cursor back.
    virtual qint32 TokenCount();
    // The separator in front of (bHinter false) or behind the last token; empty here.
    virtual QString TokenSep(bool bHinter) const;
    // 1-based start of the token read last.
    qint32 TokenAt() const { return lTokAt; }

protected:
    virtual QString ScanToken();
    void SkipSeparators(qint32 allowance);
    bool IsSeparator(QChar c) const {
        if (c.unicode() < 256)
            return (m_latin1Separators[c.unicode() >> 6] >> (c.unicode() & 63)) & 1;
        return m_hasWideSeparators && sSeparators.contains(c);
    }
    QChar CharAt(qint32 pos) const { return sSource[pos - 1]; }

    QString sSource;
    QString sSeparators;
    qint32 lSkipWidth = 0;
    qint32 lTokenZeiger = 1;
    qint32 lTokAt = 0;
    qint32 lSrcLen = 0;

private:
    // The range of the next token, as ScanToken finds it; false at the end.
    bool scanTokenRange(qint32& Start, qint32& Length);
    // What TokenNextView shows of a class that scans tokens of its own.
    QString m_viewToken;
    // Separators below U+0100 by bit, so that splitting long texts costs no search per character.
    std::array<std::uint64_t, 4> m_latin1Separators{};
    bool m_hasWideSeparators = false;
    // The one separator, when there is only one: tokens are then found by the library's search,
    // which compares many characters a step.
    bool m_singleSeparator = false;
};

// Also remembers the characters around the last token.
class TETokenizer : public TTokenizer {
public:
    using TTokenizer::TTokenizer;
    QString TokenSep(bool bHinter) const override;

protected:
    QString ScanToken() override;

    QString sSepVor;
    QString sSepHinter;
};

// Random access to tokens by number.
class TToken : public TETokenizer {
public:
    using TETokenizer::TETokenizer;
    // The lNummer-th token (0 or less: the last); empty when there are fewer tokens.
    QString Token(qint32 lNummer);
    // Counts from the start; the cursor stays at the end.
    qint32 TokenCount() override;
    // 1-based start of the lNummer-th token (0 or less: the last); past the end of the text when
    // there are fewer tokens.
    qint32 AtToken(qint32 lNummer);
};

// The lNummer-th token of sQuell, as TToken::Token.
QString GetToken(const QString& sQuell, const QString& sTrenn, qint32 lNummer, qint32 lSkipWeite);

} // namespace korvanta
