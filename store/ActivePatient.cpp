/*
 * Keeps one patient record for the whole process and moves it to and from the database through the
 * shared engine. Load and Save turn a standard exception into a report and false, so callers must
 * check the result.
 */
#include "ActivePatient.h"

#include "DBEngine.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TActivePatient> g_activePatient;
} // namespace

TActivePatient::TActivePatient(QObject* parent) : TTransferPatient(parent) {}

TActivePatient& ActivePatient() {
    return g_activePatient.Get();
}

bool TActivePatient::Load() {
    try {
        // Destroyed before the catch block runs, so the report is made outside the bracket.
        TDBEngineBracket bracket(DBEngine());
        return DBEngine().FillActivePatient(this);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TActivePatient.Load... ") + ExceptionMessage(e));
        return false;
    }
}

bool TActivePatient::Save() {
    try {
        TDBEngineBracket bracket(DBEngine());
        return DBEngine().UpdatePatientOverInc(this);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TActivePatient.Save... ") + ExceptionMessage(e));
        return false;
    }
}

} // namespace korvanta
