#include "FileRegistry.h"

#include "forms/Application.h"
#include "forms/CustomForm.h"
#include "forms/FormScaling.h"
#include "forms/Screen.h"
#include "text/BaseUtils.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>

#include <algorithm>

namespace korvanta {

namespace {

const QString FileRegistryWindowPos = QStringLiteral("WindowPos");

// The size a form without saved bounds is placed in: an MDI child's is the main window's MDI area,
// any other form's the screen.
QSize fileRegistryReferenceSize(const TCustomForm& Form) {
    if (Form.FormStyle() == vcl::TFormStyle::fsMDIChild)
        if (TCustomForm* mainForm = Application().MainForm()) {
            if (QMdiArea* area = mainForm->MDIArea())
                return area->viewport()->size();
            return mainForm->ClientRect().size();
        }
    return {Screen().Width(), Screen().Height()};
}

} // namespace

QRect FileRegistryWindowBounds(const QRect& Designed, const QRect& Stored, int BorderSize,
                               const QSize& Reference, const QSize& Desktop) {
    QRect bounds = Designed;
    if (Stored != QRect(1, 1, 1, 1)) {
        bounds = Stored;
    } else if (BorderSize > 0) {
        const int borderX = Reference.width() / BorderSize;
        const int borderY = Reference.height() / BorderSize;
        bounds = QRect(borderX, borderY, Reference.width() - 2 * borderX, Reference.height() - 2 * borderY);
    }
    int left = bounds.left();
    int top = bounds.top();
    if (left > Desktop.width())
        left = 1;
    if (top > Desktop.height())
        top = 1;
    if (top < 0)
        top = 0;
    if (left + bounds.width() < 0)
        left = 1;
    if (top + bounds.height() < 0)
        top = 1;
    return {left, top, bounds.width(), bounds.height()};
}

namespace {

// The title bar: a window can be reached as long as this much of it lies on a screen.
constexpr int ReachableTitleHeight = 30;
constexpr int ReachableTitleWidth = 100;

bool fileRegistryReachable(const QRect& Bounds, const QRect& Screen) {
    const QRect title(Bounds.left(), Bounds.top(), Bounds.width(),
                      std::min(ReachableTitleHeight, Bounds.height()));
    const QRect onScreen = title & Screen;
    return onScreen.height() == title.height() &&
           onScreen.width() >= std::min(ReachableTitleWidth, title.width());
}

} // namespace

QRect FileRegistryFitToScreens(const QRect& Bounds, const QSize& Fallback, const QSize& Minimum,
                               bool Maximised, const QVector<QRect>& Screens, const QRect& Primary) {
    const bool tooSmall = Bounds.width() < Minimum.width() || Bounds.height() < Minimum.height();
    if (!tooSmall && !Maximised && std::any_of(Screens.begin(), Screens.end(), [&](const QRect& Screen) {
            return fileRegistryReachable(Bounds, Screen);
        }))
        return Bounds;
    if (Primary.isEmpty())
        return Bounds;
    const QSize size = (tooSmall ? Fallback.expandedTo(Minimum) : Bounds.size()).boundedTo(Primary.size());
    const QRect kept(Bounds.topLeft(), size);
    if (Primary.contains(kept))
        return kept;
    return {Primary.left() + (Primary.width() - size.width()) / 2,
            Primary.top() + (Primary.height() - size.height()) / 2, size.width(), size.height()};
}

void TFileRegistry::LoadWindow() {
    TMemIniFileEx* ini = iniFile();
    if (!FForm)
        return;
    const auto readBounds = [&](int Default) {
        if (!ini)
            return QRect(Default, Default, Default, Default);
        return QRect(ini->ReadInteger(FileRegistryWindowPos, QStringLiteral("Left"), Default),
                     ini->ReadInteger(FileRegistryWindowPos, QStringLiteral("Top"), Default),
                     ini->ReadInteger(FileRegistryWindowPos, QStringLiteral("Width"), Default),
                     ini->ReadInteger(FileRegistryWindowPos, QStringLiteral("Height"), Default));
    };
    FWindowPosExist = ini && ini->ReadBool(FileRegistryWindowPos, QStringLiteral("WindowPosExist"), false);
    // Stored bounds are at the running scale already: the form's scaling leaves them.
    if (FWindowPosExist)
        KeepStoredSize(*FForm);
    vcl::TWindowState state = vcl::TWindowState::wsNormal;
    if (FWindowPosExist) {
        const int stored = ini->ReadInteger(FileRegistryWindowPos, QStringLiteral("WindowState"), 0);
        if (stored == 1 || stored == 2)
            state = vcl::TWindowState(stored);
        else if (stored != 0)
            SignalBeep();
    }
    // The normal bounds come first, also for a window restored maximised or minimised, so that
    // restoring it later finds them; a state stored without them (an older file) takes the
    // placement of a window without stored bounds.
    const QRect designed = FForm->BoundsRect();
    const QSize desktop(Screen().Width(), Screen().Height());
    QRect bounds = FileRegistryWindowBounds(designed, readBounds(1), FBorderSize,
                                            fileRegistryReferenceSize(*FForm), desktop);
    // The screens may have changed since (a second monitor gone, another resolution), and a stored
    // size can be broken: the window must come back where it can be seen and used.
    if (FForm->FormStyle() != vcl::TFormStyle::fsMDIChild) {
        QVector<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        const QScreen* primary = QGuiApplication::primaryScreen();
        const QSize minimum = FForm->minimumSize().expandedTo(FileRegistryMinimumWindowSize);
        bounds = FileRegistryFitToScreens(bounds, designed.size(), minimum,
                                          state == vcl::TWindowState::wsMaximized, screens,
                                          primary ? primary->availableGeometry() : QRect());
    }
    FForm->SetBoundsRect(bounds);
    if (state != vcl::TWindowState::wsNormal)
        FForm->SetWindowState(state);
}

void TFileRegistry::SaveWindow() {
    TMemIniFileEx* ini = iniFile();
    if (!FForm || !ini)
        return;
    ini->WriteBool(FileRegistryWindowPos, QStringLiteral("WindowPosExist"), true);
    const vcl::TWindowState state = FForm->WindowState();
    ini->WriteInteger(FileRegistryWindowPos, QStringLiteral("WindowState"), int(state));
    // The normal bounds also while maximised or minimised: a window that was never normal in a
    // run (maximised on a fresh store) has no others to come back to.
    const QRect bounds = FForm->NormalBoundsRect();
    ini->WriteInteger(FileRegistryWindowPos, QStringLiteral("Left"), bounds.left());
    ini->WriteInteger(FileRegistryWindowPos, QStringLiteral("Top"), bounds.top());
    ini->WriteInteger(FileRegistryWindowPos, QStringLiteral("Width"), bounds.width());
    ini->WriteInteger(FileRegistryWindowPos, QStringLiteral("Height"), bounds.height());
    changed();
}

} // namespace korvanta
