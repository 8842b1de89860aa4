/*
 * Builds script errors from numbered word-list texts, keeping number and arguments beside the
 * finished message so that a catcher can tell errors apart without reading the text.
 */
#include "interpreter/EInterRun.h"

#include "WordLists.h"

namespace korvanta {

EInterRun::EInterRun(int Number, TFormatArgs Args)
    : Exception(Gwa(InterRunLanguages(), Number, Args)), m_number(Number), m_args(Args) {}

EInterRun::EInterRun(QString Message, int Number, std::vector<TFormatArg> Args)
    : Exception(std::move(Message)), m_number(Number), m_args(std::move(Args)) {}

EInterRun EInterRun::AfterWord(int Number, const QString& Word) {
    return EInterRun(Word + u' ' + Gw(InterRunLanguages(), Number), Number, {Word});
}

EInterRun EInterRun::Followed(int Number, TFormatArgs Args, const QString& Tail) {
    // Tail goes into the message only; number and arguments alone do not reproduce it.
    return EInterRun(Gwa(InterRunLanguages(), Number, Args) + Tail, Number, Args);
}

EInterRunAbort::EInterRunAbort() : EInterRun(Gw(LibraryLanguages(), 523), 0, {}) {}

EInterRun EInterRun::Literal(const QString& Message) {
    return EInterRun(Message, 0, {Message});
}

} // namespace korvanta
