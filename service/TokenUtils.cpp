/*
 * Lends out a tokenizer through ToNi(). Each new text replaces the previous tokenizer, so a scan
 * started on the same object inside another's loop ends the outer one.
 */
#include "TokenUtils.h"

#include "runtime/Globals.h"
#include "text/Tokenizer.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TToNi> g_toNi;
} // namespace

TToNi::TToNi() = default;
// Defined here, where TTokenizer is complete, because unique_ptr must be able to delete it.
TToNi::~TToNi() = default;

int TToNi::TokenCount(const QString& Source, const QString& Delimiter) {
    TokenNizer = std::make_unique<TTokenizer>(Source, Delimiter, 1);
    return TokenNizer->TokenCount();
}

int TToNi::TokenCount() {
    return TokenNizer ? TokenNizer->TokenCount() : 0;
}

bool TToNi::TokenEnd() const {
    return !TokenNizer || TokenNizer->TokenEnd();
}

QString TToNi::TokenNext() {
    return TokenNizer ? TokenNizer->TokenNext() : QString();
}

TToNi& ToNi() {
    return g_toNi.Get();
}

} // namespace korvanta
