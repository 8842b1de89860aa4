#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The one channel through which failures of user-form scripts reach the host: the user-form window
// and the form helper build their run messages here and hand them to OnInterRunMessage, which the
// client points at the form helper (an error entry of the event protocol). Unassigned, a message is
// dropped. Messages stay Unicode all the way. Main thread only.
namespace korvanta {

class TProgram;
struct TInterPr;

using TOnInterRunMessage =
    std::function<void(QObject* aForm, TProgram* aaProgram, const QString& Msg, bool WithSyntaxParser)>;

class TInterRunManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("korvanta.events", "OnInterRunMessage")

public:
    TOnInterRunMessage OnInterRunMessage;

    void AddInterRunMsg(QObject* aForm, TProgram* aaProgram, const QString& Msg, bool WithSyntaxParser) const;
};

TInterRunManager& InterRunManager();
// A manager with no handler (tests).
void ResetInterRunManager();

// The run message of an event program: Aufruf, a blank, "Programm <name>: " when the instance has
// a name, and InterRun text 39 (message, line from 1, column, trimmed line). A failing line at or
// past the end of the instance's text counts as its first line (the instance is corrected).
QString InterRunEventMessage(const QString& Aufruf, TInterPr& InterPr, const QString& Message);
// The run message of a form's module: the form's name, ":" and text 39, without the program name.
QString InterRunModulMessage(const QString& FormName, TInterPr& InterPr, const QString& Message);

} // namespace korvanta
