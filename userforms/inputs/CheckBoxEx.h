#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "widgets/CheckBox.h"

namespace korvanta::userforms {

// The check box of user forms: 97 wide, a tab stop, with the parent's 3D look, font, hint setting
// and colour. Its action is the one the designer finds for ActionName; ReadOnly is kept for the
// holder and not enforced.
class TCheckBoxEx : public TDesignableControl<TCheckBox> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_PROPERTY(QString ActionName READ ActionName WRITE SetActionName)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_CLASSINFO("korvanta.events",
                KORVANTA_WINCONTROL_EVENTS " OnFindActionOverName " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TCheckBoxEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TCheckBoxEx"), Owner) {
        SetWantPrint(true);
        SetWidth(97);
        SetTabStop(true);
        SetParentCtl3D(true);
        SetParentFont(true);
        SetParentShowHint(true);
        SetParentColor(true);
    }

    QString ActionName() const { return FActionName; }
    void SetActionName(const QString& Value) {
        SetNameOverResolver(this, FActionName, Value, OnFindActionOverName,
                            [this](QObject* Found) { SetAction(qobject_cast<TAction*>(Found)); });
    }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }

    TFindOverNameEvent OnFindActionOverName;

private:
    QString FActionName;
    bool FReadOnly = false;
};

} // namespace korvanta::userforms
