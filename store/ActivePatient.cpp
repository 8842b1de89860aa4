#include "ActivePatient.h"

#include "DBEngine.h"
#include "runtime/Globals.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TActivePatient> g_activePatient;
} // namespace

TActivePatient::TActivePatient(QObject* parent) : TTransferPatient(parent) {}

TActivePatient& ActivePatient() {
    return g_activePatient.Get();
}

bool TActivePatient::Load() {
    TDBEngineBracket bracket(DBEngine());
    return DBEngine().FillActivePatient(this);
}

bool TActivePatient::Save() {
    TDBEngineBracket bracket(DBEngine());
    return DBEngine().UpdatePatientOverInc(this);
}

} // namespace korvanta
