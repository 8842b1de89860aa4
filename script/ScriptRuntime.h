#pragma once

#include <QList>
#include <QString>

// The state that all script programs of the process share: the call depth of script procedures,
// the try blocks that are running and the message a try block caught last. Main thread only.
namespace korvanta {

struct TTryRecord;

struct TScriptRuntime {
    // Script procedure calls in progress.
    int CallDepth = 0;
    // The try blocks that are running, innermost last. The records belong to the instances'
    // try tables, which take them off here before they free them.
    QList<TTryRecord*> TryStack;
    // What the built-in exceptionmessage gives.
    QString LastExceptionMessage;

    // What a host does around a run: call depth 0, no running try block.
    void ResetRunState();
};

TScriptRuntime& ScriptRuntime();

} // namespace korvanta
