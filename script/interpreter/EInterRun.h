#pragma once

#include "FormatText.h"
#include "runtime/Exception.h"

#include <vector>

// The run-time error of a script: the number of its text in the word list "InterRun" with the
// arguments it was formatted with, and the message they make. Every failure of a script run is one
// of these; a host reports it and a try block of the script catches it.
//
//   throw EInterRun(91, {name});                        // "Unbekannte globale Variable: X"
//   throw EInterRun::AfterWord(52, GetUserCommand(u"endif"_s));   // "endif fehlt!"
//   throw EInterRun::Literal(QStringLiteral("While-Anweisung im Quellcode nicht gefunden!"));
namespace korvanta {

class EInterRun : public Exception {
public:
    // InterRun text Number formatted with Args.
    explicit EInterRun(int Number, TFormatArgs Args = {});
    // Word, a blank and InterRun text Number: the messages that name a missing keyword.
    static EInterRun AfterWord(int Number, const QString& Word);
    // InterRun text Number formatted with Args, and Tail behind it (a list of the valid words).
    static EInterRun Followed(int Number, TFormatArgs Args, const QString& Tail);
    // A fixed message; its number is 0.
    static EInterRun Literal(const QString& Message);

    int Number() const noexcept { return m_number; }
    const std::vector<TFormatArg>& Args() const noexcept { return m_args; }

protected:
    EInterRun(QString Message, int Number, std::vector<TFormatArg> Args);

private:
    int m_number;
    std::vector<TFormatArg> m_args;
};

// The user ended the run: Shift pressed at a single step, or Shift and Alt held while a program
// runs. Library text 523; no try block of the script takes it, so it ends the run whatever the
// program does (its number is 0).
class EInterRunAbort : public EInterRun {
public:
    EInterRunAbort();
};

} // namespace korvanta
