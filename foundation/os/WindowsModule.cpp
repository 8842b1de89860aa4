#include "os/WindowsModule.h"

#include "os/ProcessUtils.h"

#include <QFile>
#include <QFileInfo>

namespace korvanta {

namespace {

// A Windows program run by Wine is a process of Wine's loader; the program it runs is named on its
// command line, where the practice systems' recipes look for it ("pmw.exe").
QString wineProgramOf(qint64 ProcessID, const QString& ExeName) {
    static const QStringList loaders = {QStringLiteral("wine"), QStringLiteral("wine64"),
                                        QStringLiteral("wine-preloader"), QStringLiteral("wine64-preloader")};
    if (!loaders.contains(QFileInfo(ExeName).fileName()))
        return ExeName;
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(ProcessID));
    if (!file.open(QIODevice::ReadOnly))
        return ExeName;
    for (const QByteArray& argument : file.readAll().split('\0')) {
        const QString text = QString::fromLocal8Bit(argument);
        if (text.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
            return text;
    }
    return ExeName;
}

} // namespace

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
            item->ExeName = wineProgramOf(window.ProcessID, GetProcessExeName(window.ProcessID));
        m_items.push_back(std::move(item));
    }
}

} // namespace korvanta
