#pragma once

#include "objects/FolderMonitor.h"
#include "objects/ObjVariable.h"

#include <QString>

#include <cstdint>
#include <memory>

// The script object "ifoldermonitor": a folder monitor that calls a procedure of the program that
// made it on every change.
//
//   o.fillobject('ifoldermonitor', '/daten/eingang', 'NeueDatei')
//   o.scanfolder = true                       // the gate is asked for the folder (FolderWatch)
//   if o.scanfolderbyfilelastwritechange then ...
//
// The procedure is called without arguments in the program's instance, which the object holds
// weakly: once that instance is gone, changes are dropped. An error the procedure raises is
// discarded, as at every event. Main thread only.
namespace korvanta {

struct TInterPr;
struct TObjFill;

class TFolderMonitorHelper : public TObjRuntime {
public:
    // A monitor of aFolderName with Filter [fnLastWrite], not active.
    TFolderMonitorHelper(const QString& aFolderName, const QString& aCallProcedureName, TInterPr* aInterPr);
    ~TFolderMonitorHelper() override;

    TFolderMonitor& FolderMonitor() const { return *m_monitor; }
    ComponentCore* Component() const override { return m_monitor.get(); }

    QString CallProcedureName;

private:
    void FolderMonitorChange(QObject* Sender);

    std::unique_ptr<TFolderMonitor> m_monitor;
    TInterPr* m_interPr;
    std::uint64_t m_interPrSerial;
};

// The members of an "ifoldermonitor" object in expressions and in statements (ObjTypes.h's member
// contract). Every assignment that starts or restarts a watch asks the gate first (InterRun 103).
bool GetFolderMonitorObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                                 const QString& Member);
bool ExecFolderMonitorObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

} // namespace korvanta
