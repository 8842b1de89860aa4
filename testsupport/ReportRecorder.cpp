/*
 * Records reports by taking over the protocol manager's send handler for the object's lifetime.
 */
#include "ReportRecorder.h"

namespace korvanta::test {

TReportRecorder::TReportRecorder() {
    ResetProtocolManager();
    ProtocolManager().SetOnSendProtocol([this](TProtocolManager&, std::unique_ptr<TProtocolClass> report) {
        m_reports.push_back({report->ProtocolType, report->Text, report->ID});
        if (OnReport)
            OnReport(m_reports.back());
    });
}

TReportRecorder::~TReportRecorder() {
    ResetProtocolManager();
}

bool TReportRecorder::Contains(TProtocolType Type, const QString& Text) const {
    for (const Report& r : m_reports) {
        if (r.Type == Type && r.Text.contains(Text))
            return true;
    }
    return false;
}

} // namespace korvanta::test
