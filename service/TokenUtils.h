#pragma once

#include "runtime/SpeicherManager.h"

#include <QString>

#include <memory>

// A tokenizer kept between calls: TokenCount(Source, Delimiter) starts over on a new text, the
// other calls read it token by token. Every character of Delimiter separates; neighbouring
// separators give empty tokens.
//
//   ToNi().TokenCount(QStringLiteral("a;b"), QStringLiteral(";"));   // 2
//   while (!ToNi().TokenEnd())
//       use(ToNi().TokenNext());
namespace korvanta {

class TTokenizer;

class TToNi : private TCountedObject {
public:
    TToNi();
    ~TToNi();

    // Replaces the tokenizer by one over Source; its token count.
    int TokenCount(const QString& Source, const QString& Delimiter);
    // The current tokenizer's count, 0 before the first text.
    int TokenCount();
    // True when the current text is used up (and before the first).
    bool TokenEnd() const;
    QString TokenNext();

private:
    std::unique_ptr<TTokenizer> TokenNizer;
};

TToNi& ToNi();

} // namespace korvanta
