#pragma once

#include "runtime/ProtocolManager.h"

#include <QString>

#include <functional>

#include <vector>

namespace korvanta::test {

// Collects every report delivered through the report channel while it lives; the channel starts
// fresh and is reset again at the end.
class TReportRecorder {
public:
    struct Report {
        TProtocolType Type;
        QString Text;
        // The report's routing tag (ProtocolClassID).
        int ID = 0;
    };

    TReportRecorder();
    ~TReportRecorder();
    TReportRecorder(const TReportRecorder&) = delete;
    TReportRecorder& operator=(const TReportRecorder&) = delete;

    const std::vector<Report>& Reports() const { return m_reports; }
    // True when a report of that type contains Text.
    bool Contains(TProtocolType Type, const QString& Text) const;
    void Clear() { m_reports.clear(); }
    // Called with each report as it arrives, after it was recorded (a test acting at a step).
    std::function<void(const Report&)> OnReport;

private:
    std::vector<Report> m_reports;
};

} // namespace korvanta::test
