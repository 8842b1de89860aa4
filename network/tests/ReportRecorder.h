#pragma once

#include "ProtocolManager.h"

#include <QString>

#include <vector>

namespace korvanta::test {

// Catches every report of the channel for the lifetime of the object (all types admitted).
class ReportRecorder {
public:
    struct Report {
        TProtocolType type;
        QString text;
    };

    ReportRecorder() : m_savedTypes(ProtocolTypes.load()) {
        ResetProtocolManager();
        ProtocolTypes = 0xFFFF;
        ProtocolManager().SetOnSendProtocol(
            [this](TProtocolManager&, std::unique_ptr<TProtocolClass> report) {
                reports.push_back({report->ProtocolType, report->Text});
            });
    }
    ~ReportRecorder() {
        ResetProtocolManager();
        ProtocolTypes = m_savedTypes;
    }
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    // Reports of a type whose text starts with prefix.
    int Count(TProtocolType type, const QString& prefix = QString()) const {
        int n = 0;
        for (const Report& r : reports)
            n += r.type == type && r.text.startsWith(prefix) ? 1 : 0;
        return n;
    }
    bool Has(TProtocolType type, const QString& prefix) const { return Count(type, prefix) > 0; }
    void Clear() { reports.clear(); }

    std::vector<Report> reports;

private:
    TProtocolTypes m_savedTypes;
};

} // namespace korvanta::test
