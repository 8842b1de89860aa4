#include "os/WindowsModule.h"

#include "os/ProcessUtils.h"

namespace korvanta {

void TWindowsModule::Execute(bool WithPath) {
    m_items.clear();
    for (const TTopLevelWindow& window : WindowAutomation().TopLevelWindows()) {
        auto item = std::make_unique<TWindowsModul>();
        item->WindowClassName = window.ClassName;
        item->Title = window.Title;
        item->WindowHandle = window.Handle;
        item->ProcessID = quint32(window.ProcessID);
        item->ThreadID = quint32(window.ThreadID);
        if (WithPath && window.ProcessID > 0)
            item->ExeName = GetProcessExeName(window.ProcessID);
        m_items.push_back(std::move(item));
    }
}

} // namespace korvanta
