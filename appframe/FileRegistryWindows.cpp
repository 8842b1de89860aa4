#include "FileRegistry.h"

#include "forms/Application.h"
#include "forms/CustomForm.h"
#include "forms/FormScaling.h"
#include "forms/Screen.h"
#include "text/BaseUtils.h"

#include <QMdiArea>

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
    if (FWindowPosExist) {
        const int state = ini->ReadInteger(FileRegistryWindowPos, QStringLiteral("WindowState"), 0);
        if (state == 1 || state == 2) {
            // The normal-state bounds come first, so that restoring the window later finds them.
            FForm->SetBoundsRect(readBounds(10));
            FForm->SetWindowState(vcl::TWindowState(state));
        } else if (state != 0) {
            SignalBeep();
        }
    }
    if (FForm->WindowState() != vcl::TWindowState::wsNormal)
        return;
    const QSize desktop(Screen().Width(), Screen().Height());
    FForm->SetBoundsRect(FileRegistryWindowBounds(FForm->BoundsRect(), readBounds(1), FBorderSize,
                                                  fileRegistryReferenceSize(*FForm), desktop));
}

void TFileRegistry::SaveWindow() {
    TMemIniFileEx* ini = iniFile();
    if (!FForm || !ini)
        return;
    ini->WriteBool(FileRegistryWindowPos, QStringLiteral("WindowPosExist"), true);
    const vcl::TWindowState state = FForm->WindowState();
    ini->WriteInteger(FileRegistryWindowPos, QStringLiteral("WindowState"), int(state));
    if (state == vcl::TWindowState::wsNormal) {
        const QRect bounds = FForm->BoundsRect();
        ini->WriteInteger(FileRegistryWindowPos, QStringLiteral("Left"), bounds.left());
        ini->WriteInteger(FileRegistryWindowPos, QStringLiteral("Top"), bounds.top());
        ini->WriteInteger(FileRegistryWindowPos, QStringLiteral("Width"), bounds.width());
        ini->WriteInteger(FileRegistryWindowPos, QStringLiteral("Height"), bounds.height());
    }
    changed();
}

} // namespace korvanta
