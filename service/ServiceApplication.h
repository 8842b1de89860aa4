#pragma once

#include <QStringList>

class QCoreApplication;

// The program KorvantaClientService around its module, as the service frame ran it:
//
//   KorvantaClientService              runs in the foreground until SIGTERM or SIGINT (exit code 0)
//   KorvantaClientService --install    registers the service with the service control (systemd's
//                                      user manager, root: the system's; else plain processes)
//   KorvantaClientService --uninstall  removes that registration
//   KorvantaClientService --version    prints the program's version
//
// One service per user: the lock "KorvantaClientServiceModul.lock" in the user's run-time folder
// (which the service control reads); a second start says so and ends with exit code 1. Reports go
// to standard error (the journal under systemd).
//
// Tests drive a running service through its standard input when KORVANTA_SERVICE_TEST_CONTROL=1,
// one command a line, each answered on standard output:
//   timers           "timer NAME INTERVAL on|off" for every timer, then "timers end"
//   fire NAME        runs the timer's tick now when it is on: "fired NAME", else "off NAME"
//   server           "server ADDRESS:PORT" of the listening viewer server, or "server none"
namespace korvanta {

// What the service installs before its module starts, all of it without a display: reports to the
// journal (standard error) until the module's thread window takes them, and the form hooks
// (InstallFormHooks: the store's class of network forms, the script gate's trust of received forms,
// run messages of form scripts as reports, the institution and user of a form). The service has no
// menus, action views, holder bindings or display script types (those three answer InterRun 105),
// and no rights answer: it changes no trust. main calls it before RunKorvantaClientService; the
// tests that run the module start the same way.
void StartKorvantaClientService(QCoreApplication& App);
// Undoes the journal route (tests in one process).
void StopKorvantaClientService(QCoreApplication& App);

int RunKorvantaClientService(QCoreApplication& App);

} // namespace korvanta
