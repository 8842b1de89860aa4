#include "forms/Application.h"

#include "drawing/Canvas.h"
#include "forms/CustomForm.h"
#include "runtime/Globals.h"
#include "text/WMisc.h"

#include <QCoreApplication>

namespace korvanta {

namespace {
constinit GlobalSlot<TApplication> g_Application;
}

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

void TApplication::Terminate() {
    m_Terminated = true;
    QCoreApplication::quit();
}

} // namespace korvanta
