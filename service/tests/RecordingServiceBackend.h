#pragma once

#include "ServiceControlBackend.h"

#include <QString>
#include <QStringList>

#include <map>

namespace korvanta::test {

// A service manager in memory that records what is asked of it besides questions. A service is
// known when it has a state; a start makes it running (4), a stop stopped (1); registering adds a
// stopped one (refused when it is known), unregistering removes it.
class TRecordingBackend : public TServiceControlBackend {
public:
    std::map<QString, quint32> States;
    QStringList Calls;

    bool List(std::vector<TServiceEntry>& Entries, QString*) override {
        for (const auto& [name, state] : States)
            Entries.push_back({name, name, state});
        return true;
    }
    TServiceQuery Query(const QString& ServiceName) override {
        const auto found = States.find(ServiceName);
        return TServiceQuery{found == States.end() ? 0u : found->second, false, 0, QString()};
    }
    bool RequestStart(const QString& ServiceName, QString*) override {
        return Change("RequestStart", ServiceName, 4);
    }
    bool RequestStop(const QString& ServiceName, QString*) override {
        return Change("RequestStop", ServiceName, 1);
    }
    bool RequestRestart(const QString& ServiceName, QString*) override {
        return Change("RequestRestart", ServiceName, 4);
    }
    bool Register(const QString& ServiceFile, const QString& ServiceName, const QString&, QString*) override {
        Calls.append(QStringLiteral("Register ") + ServiceName + QLatin1Char(' ') + ServiceFile);
        return States.emplace(ServiceName, 1).second;
    }
    bool Unregister(const QString& ServiceName, QString*) override {
        Calls.append(QStringLiteral("Unregister ") + ServiceName);
        return States.erase(ServiceName) > 0;
    }
    bool EnableAutoStart(const QString& ServiceName, QString*) override {
        return Change("EnableAutoStart", ServiceName, Query(ServiceName).Status);
    }
    bool SetRestartOnFailure(const QString& ServiceName, QString*) override {
        return Change("SetRestartOnFailure", ServiceName, Query(ServiceName).Status);
    }

private:
    bool Change(const char* call, const QString& ServiceName, quint32 state) {
        Calls.append(QLatin1String(call) + QLatin1Char(' ') + ServiceName);
        if (!States.count(ServiceName))
            return false;
        States[ServiceName] = state;
        return true;
    }
};

} // namespace korvanta::test
