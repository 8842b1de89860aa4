#pragma once

#include "runtime/SpeicherManager.h"

#include <QString>

class QObject;

namespace korvanta {

// A progress bar as the progress manager drives it. The main window implements it over its
// widgets; tests watch it. The model has no widgets, so the service links it without a display.
class IProgressBar {
public:
    virtual ~IProgressBar() = default;
    virtual void SetVisible(bool Visible) = 0;
    // Both bounds at once; Minimum <= Maximum.
    virtual void SetRange(int Minimum, int Maximum) = 0;
    virtual int Minimum() const = 0;
    virtual void SetPosition(int Position) = 0;
    virtual void SetHint(const QString& Hint) = 0;
    // Geometry inside the status bar that adopted the bar.
    virtual void SetBounds(int Left, int Top, int Width, int Height) = 0;
    virtual void SetWidth(int Width) = 0;
};

// The status bar whose panels the two status-bar progress bars cover.
class IStatusBar {
public:
    virtual ~IStatusBar() = default;
    virtual int PanelCount() const = 0;
    virtual int PanelWidth(int Index) const = 0;
    virtual int Height() const = 0;
    // Makes the status bar the bar's parent.
    virtual void Adopt(IProgressBar& Bar) = 0;
};

// The progress display of long loads and saves (collections above 1000 items, imports,
// downloads) on up to three bars that the main window hands over: two in panels of its status bar
// and one in the progress window. The service and the viewer hand over none, so there every call
// does nothing. A progress display never disturbs the work it reports on: failures while a bar is
// changed are swallowed.
//
// The manager does not own the bars; whoever hands them over keeps them alive until it hands over
// null instead. Main thread only.
class TProgressManager : private TCountedObject {
public:
    IProgressBar* ProgressBar1 = nullptr;
    int StatusBarPanelIndex1 = 0;
    IProgressBar* ProgressBar2 = nullptr;
    int StatusBarPanelIndex2 = 0;
    IProgressBar* FrmProgressBar = nullptr;

    void Initialisize(IProgressBar* aProgressBar1, int aStatusBarPanelIndex1, IProgressBar* aProgressBar2,
                      int aStatusBarPanelIndex2);
    // Puts each status-bar bar, hidden, over its panel of aStatusBar, which must outlive the bars'
    // use (or be replaced by null).
    void SetControls(IStatusBar* aStatusBar);

    // Sender names the caller and is not used.
    void Run(QObject* Sender, int Min, int Max, const QString& Hint);
    void Run2(QObject* Sender, int Min, int Max, const QString& Hint);
    void RunFrm(QObject* Sender, int Min, int Max, const QString& Hint);
    void Change(QObject* Sender, int Min, int Max, int Position, const QString& Hint);
    void Change2(QObject* Sender, int Min, int Max, int Position, const QString& Hint);
    void ChangeFrm(QObject* Sender, int Min, int Max, int Position, const QString& Hint);
    void Stop(QObject* Sender);
    void Stop2(QObject* Sender);
    void FrmStop(QObject* Sender);

private:
    void start(IProgressBar* bar, int panelIndex, int min, int max, const QString& hint);
    void update(IProgressBar* bar, int min, int max, int position, const QString& hint);
    void end(IProgressBar* bar);

    IStatusBar* m_statusBar = nullptr;
};

TProgressManager& ProgressManager();

} // namespace korvanta
