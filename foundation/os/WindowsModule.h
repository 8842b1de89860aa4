#pragma once

#include "os/WindowAutomation.h"
#include "runtime/SpeicherManager.h"

#include <QString>

#include <memory>
#include <vector>

namespace korvanta {

// One top-level window of the desktop.
class TWindowsModul : private TCountedObject {
public:
    QString WindowClassName;
    QString Title;
    // Full path of its process's program; only when asked for, empty when it cannot be read. For a
    // Windows program run by Wine (the process is Wine's loader: "wine", "wine64",
    // "wine-preloader", "wine64-preloader"), the first argument of its command line that ends in
    // ".exe", as Wine names it ("C:\Praxis\pmw.exe").
    QString ExeName;
    TWindowHandle WindowHandle = 0;
    quint32 ProcessID = 0;
    quint32 ThreadID = 0;
};

// The desktop's top-level windows, in the order the window system lists them.
class TWindowsModule : private TCountedObject {
public:
    // Replaces the list; WithPath also fills each item's ExeName.
    void Execute(bool WithPath);

    int Count() const { return int(m_items.size()); }
    const TWindowsModul& Items(int Index) const { return *m_items.at(Index); }

private:
    std::vector<std::unique_ptr<TWindowsModul>> m_items;
};

} // namespace korvanta
