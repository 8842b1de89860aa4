#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/CoolBar.h"

namespace korvanta {

// The cool bar of user forms: bands holding tool bars, each band fitted to its tool bar's buttons
// at every size change. FileName is the picture file its holder gives it, kept only.
class TCoolBarEx : public TDesignableControl<TCoolBar> {
    Q_OBJECT
    KORVANTA_PUBLISH_DESIGN_MODE
    KORVANTA_PUBLISH_DESIGN_LINKS
    KORVANTA_PUBLISH_DESIGN_POPUP
    KORVANTA_PUBLISH_DESIGN_GUTTER
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnChange " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TCoolBarEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TCoolBarEx"), Owner) {}

    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }

    // Every band holding a tool bar: the tool bar as wide as its buttons + 5, the band 13 wider.
    // Bands of other controls keep their width.
    void UpdateBandsWidth();

protected:
    void Sized() override;

private:
    QString FFileName;
};

} // namespace korvanta
