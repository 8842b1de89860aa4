#pragma once

#include <QString>

#include <functional>

class QObject;

namespace korvanta {

// What a control of a user form is about to reach on behalf of the form or of a script.
enum class TUserFormAccess {
    // Reading a local file into the control (a memo's or scroll box's file, a picture).
    FileRead,
    // Loading an address into a browser control.
    Navigate,
};

// Asked by controls before they load a file or address that a form or a script names: Control is
// the asking control, Target the file name or address. The form window sets it from the trust of
// the form it shows (a form received from another practice may name any file); while unset every
// access is allowed, as for the practice's own forms. Main thread only.
using TUserFormAccessGate =
    std::function<bool(TUserFormAccess Access, QObject* Control, const QString& Target)>;

TUserFormAccessGate& UserFormAccessGate();
// The gate's answer; true while no gate is set.
bool UserFormAccessAllowed(TUserFormAccess Access, QObject* Control, const QString& Target);

} // namespace korvanta
