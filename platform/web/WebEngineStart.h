#pragma once

#include <QString>

// Chromium inside Qt WebEngine refuses to run as root with its sandbox on, and its refusal ends
// the whole process at the first web view. A program that shows web pages prepares the engine at
// its start, before any view exists, and asks before it makes a view whether one can start.
namespace korvanta {

// For the effective user root (as in a container) switches the engine's sandbox off through its
// own variable QTWEBENGINE_DISABLE_SANDBOX; other users keep it. True when it switched it off now.
bool PrepareWebEngineSandbox(bool EffectiveUserIsRoot);
// The same for the process's effective user.
bool PrepareWebEngineSandbox();

// Whether a web view can start in this process: not for root while the sandbox is on, nor without
// the engine's helper program. Reason, when given, receives why not, in German.
bool WebEngineCanStart(QString* Reason, bool EffectiveUserIsRoot);
bool WebEngineCanStart(QString* Reason = nullptr);

} // namespace korvanta
