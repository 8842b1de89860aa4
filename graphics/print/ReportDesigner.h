#pragma once

#include <QString>

class QKeyEvent;

// The arrow keys of the template designer: Ctrl moves the selected objects by 0.1 mm, Ctrl+Shift
// by 0.8 mm, Shift sizes them by 0.1 mm. The designer window is the host's; these routines see it
// through IReportDesigner.
namespace korvanta::graphics {

class TReport;

class IReportDesigner {
public:
    virtual ~IReportDesigner() = default;
    // The template being edited; null for none.
    virtual TReport* DesignedReport() const = 0;
    virtual void RepaintPageView() = 0;
    virtual int PageSelectorValue() const = 0;
    virtual void SetPageSelectorValue(int Value) = 0;
    virtual void SetPageCountText(const QString& Text) = 0;
    virtual void StartRefreshTimer() = 0;
};

// Handled (and true) for an arrow key with Ctrl, Shift or both; nothing while a tree grid or its
// cell editor has the focus.
bool ReportDesignerKeyDown(IReportDesigner* Form, const QKeyEvent& Msg, bool& Handled);
// With a template: the undo snapshot, the change on every selected object (through its setters,
// so no size goes below 0), the page information and the refresh timer.
void NudgeSelectedReportObjects(IReportDesigner* Form, int DLeft, int DTop, int DWidth, int DHeight);
// Repaints the page view, brings a page selector beyond the template's pages back to 1 and shows
// the page count (-1 without template).
void UpdateReportDesignerPageInfo(IReportDesigner* Form);

} // namespace korvanta::graphics
