#pragma once

// A services back end held in memory for the targets that reach the service control: the
// product's services, each coming to the state asked for at once; nothing of the machine is asked
// or changed.
#include "ServiceControlBackend.h"

#include <QMap>
#include <QString>

namespace korvanta::fuzz {

class TFuzzServiceBackend : public TServiceControlBackend {
public:
    TFuzzServiceBackend() {
        for (const char* name : {"KorvantaService", "KorvantaClientServiceModul", "KorvantaDorqService"})
            FStatus.insert(QLatin1String(name), 1);
    }
    bool List(std::vector<TServiceEntry>& Entries, QString*) override {
        for (auto it = FStatus.cbegin(); it != FStatus.cend(); ++it)
            Entries.push_back({it.key(), it.key(), it.value()});
        return true;
    }
    TServiceQuery Query(const QString& ServiceName) override { return {FStatus.value(ServiceName, 0), false, 0, {}}; }
    bool RequestStart(const QString& ServiceName, QString*) override { return set(ServiceName, 4); }
    bool RequestStop(const QString& ServiceName, QString*) override { return set(ServiceName, 1); }
    bool RequestRestart(const QString& ServiceName, QString*) override { return set(ServiceName, 4); }
    bool Register(const QString&, const QString&, const QString&, QString*) override { return false; }
    bool Unregister(const QString&, QString*) override { return false; }
    bool EnableAutoStart(const QString&, QString*) override { return true; }
    bool SetRestartOnFailure(const QString&, QString*) override { return true; }

private:
    bool set(const QString& ServiceName, quint32 Status) {
        if (!FStatus.contains(ServiceName))
            return false;
        FStatus[ServiceName] = Status;
        return true;
    }
    QMap<QString, quint32> FStatus;
};

} // namespace korvanta::fuzz
