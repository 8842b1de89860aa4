#include "forms/Application.h"

#include "drawing/Canvas.h"
#include "forms/CustomForm.h"
#include "runtime/Globals.h"
#include "text/WMisc.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace korvanta {

namespace {
constinit GlobalSlot<TApplication> g_Application;

// Marks a widget whose tooltip time the hint pause gave, so that a later pause replaces it and a
// time the widget set itself is kept.
constexpr char kHintPauseGiven[] = "korvantaHintPauseGiven";

// Gives each widget the application's hint pause just before Qt shows its tooltip.
class HintPauseFilter : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::ToolTip || !Watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(Watched);
        if (widget->toolTipDuration() < 0 || widget->property(kHintPauseGiven).toBool()) {
            widget->setToolTipDuration(Application().HintHidePause());
            widget->setProperty(kHintPauseGiven, true);
        }
        return false;
    }
};
} // namespace

TApplication& Application() {
    return g_Application.Get();
}

TCustomForm* TApplication::MainForm() const {
    return m_MainForm;
}

void TApplication::SetMainForm(TCustomForm* Value) {
    m_MainForm = Value;
}

void TApplication::ProcessMessages() {
    if (!TCanvas::Painting())
        ProcessAppMessages();
}

void TApplication::SetHintHidePause(int Value) {
    m_HintHidePause = Value < 0 ? -1 : Value;
    if (!m_HintFilter)
        m_HintFilter = std::make_unique<HintPauseFilter>();
    // Installing again only keeps it first; a later application (tests) gets it as well.
    if (qApp)
        qApp->installEventFilter(m_HintFilter.get());
}

void TApplication::Terminate() {
    m_Terminated = true;
    QCoreApplication::quit();
}

} // namespace korvanta
