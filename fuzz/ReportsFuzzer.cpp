// Reads arbitrary bytes as a collection of print templates, as template files arrive with forms
// from other practices. Every input must load or fail with a report: never crash, hang or allocate
// without bound; a failed load keeps the templates the collection held, and a collection read in
// full saves again and reads back to the same bytes.
#include "os/ShellManager.h"
#include "print/Reports.h"
#include "runtime/ProtocolManager.h"

#include "FuzzReadOnly.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    using namespace korvanta::graphics;
    // Reports and messages of damaged input would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    ShellManager().OnShowMessage = [](const QString&) {};
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    TReports reports;
    TReport* kept = reports.Add();
    if (!reports.LoadFromString(AnsiString::fromBytes(bytes))) {
        if (reports.Count() != 1 || reports.Items(0) != kept)
            __builtin_trap();
        return 0;
    }
    bool readOnly = false;
    for (int i = 0; i < reports.Count(); ++i) {
        TReport* report = reports.Items(i);
        readOnly = readOnly || fuzz::FuzzReadOnly(report);
        TReportObjItems* items = report->ReportObjItems();
        for (int j = 0; j < items->Count(); ++j) {
            TReportObjItem* item = items->Items(j);
            (void)item->IsVisible();
            item->SetUserColor(item->GetUserColor());
            if (auto* picture = qobject_cast<TPictureObj*>(item->CustomReportObj()); picture && !picture->BindToFile())
                (void)picture->LoadPicture();
            if (auto* variable = qobject_cast<TReportVariableObj*>(item->CustomReportObj()))
                if (TVirtualGrid* grid = variable->VirtualGrid())
                    (void)grid->GetCellValue(grid->RowCount() - 1, grid->ColCount() - 1);
        }
    }
    (void)reports.GetActiveReport();
    (void)reports.CreateNewReportName();
    if (readOnly)
        return 0;
    const AnsiString saved = reports.SaveToString();
    TReports again;
    if (saved.isEmpty() || !again.LoadFromString(saved) || again.SaveToString() != saved)
        __builtin_trap();
    return 0;
}
