/*
 * Turns arrow keys into moves and size changes of the selected template objects.
 * ReportDesignerKeyDown chooses the step from the modifier keys and hands it to
 * NudgeSelectedReportObjects, which changes the objects and then has UpdateReportDesignerPageInfo
 * repaint the page and correct the page display. The routines reach the window only through
 * IReportDesigner and keep no state between calls.
 */
#include "print/ReportDesigner.h"

#include "print/Reports.h"

#include "Languages.h"
#include "WordLists.h"
#include "tree/BaseVirtualTree.h"
#include "tree/VTEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace korvanta::graphics {

namespace {

// A tree grid or its cell editor keeps the arrow keys for itself.
bool ReportDesignerTreeFocused() {
    // The focus can sit on a child widget inside the grid or editor, so the parents are tested
    // too. Without a focused widget the loop does not run.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (qobject_cast<TBaseVirtualTree*>(w) || qobject_cast<TVTEdit*>(w))
            return true;
    return false;
}

} // namespace

bool ReportDesignerKeyDown(IReportDesigner* Form, const QKeyEvent& Msg, bool& Handled) {
    Handled = false;
    if (ReportDesignerTreeFocused())
        return false;
    int dx = 0;
    int dy = 0;
    switch (Msg.key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        return false;
    }
    const bool ctrl = Msg.modifiers().testFlag(Qt::ControlModifier);
    const bool shift = Msg.modifiers().testFlag(Qt::ShiftModifier);
    // Both keys together are tested first, because the single-key branches would match as well.
    // Ctrl+Shift+Left moves by -8, 0.
    if (ctrl && shift)
        NudgeSelectedReportObjects(Form, 8 * dx, 8 * dy, 0, 0);
    else if (ctrl)
        NudgeSelectedReportObjects(Form, dx, dy, 0, 0);
    else if (shift)
        NudgeSelectedReportObjects(Form, 0, 0, dx, dy);
    else
        return false;
    Handled = true;
    return true;
}

void NudgeSelectedReportObjects(IReportDesigner* Form, int DLeft, int DTop, int DWidth, int DHeight) {
    TReport* report = Form ? Form->DesignedReport() : nullptr;
    if (!report)
        return;
    // Taken before the first setter runs, so the snapshot holds the old positions and sizes.
    report->SaveRueckGaengig();
    TReportObjItems* items = report->ReportObjItems();
    for (int i = 0; i < items->Count(); ++i) {
        TCustomReportObj* obj = items->Items(i)->CustomReportObj();
        if (!obj || !obj->Selected)
            continue;
        obj->SetLeft(obj->Left() + DLeft);
        obj->SetTop(obj->Top() + DTop);
        obj->SetWidth(obj->Width() + DWidth);
        obj->SetHeight(obj->Height() + DHeight);
    }
    UpdateReportDesignerPageInfo(Form);
    Form->StartRefreshTimer();
}

void UpdateReportDesignerPageInfo(IReportDesigner* Form) {
    if (!Form)
        return;
    TReport* report = Form->DesignedReport();
    Form->RepaintPageView();
    // Page 5 of a template with 3 pages goes to page 1, not 3; the second repaint then shows that
    // page.
    if (report && Form->PageSelectorValue() > report->MaxShowPage) {
        Form->SetPageSelectorValue(1);
        report->ActiveShowPage = 1;
        Form->RepaintPageView();
    }
    Form->SetPageCountText(Gw(LibraryLanguages(), 272) + QLatin1Char(' ') +
                           QString::number(report ? report->MaxShowPage : -1));
}

} // namespace korvanta::graphics
