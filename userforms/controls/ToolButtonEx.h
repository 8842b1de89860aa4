#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "core/Action.h"
#include "menus/ActionLink.h"
#include "widgets/ToolButton.h"

namespace korvanta {

// A tool button with a stored number that nothing reads any more.
class TToolButtonPNG : public TToolButton {
    Q_OBJECT
    Q_PROPERTY(int ImageIndexExWeg READ ImageIndexExWeg WRITE SetImageIndexExWeg)

public:
    using TToolButton::TToolButton;

    int ImageIndexExWeg() const { return FImageIndexExWeg; }
    void SetImageIndexExWeg(int Value) { FImageIndexExWeg = Value; }

private:
    int FImageIndexExWeg = 0;
};

// The tool button of user forms: of the design set only the subset; its action is the one the
// designer finds for ActionName.
class TToolButtonEx : public TDesignableControl<TToolButtonPNG> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN_SUBSET
    Q_PROPERTY(korvanta::TAction* Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ActionName READ ActionName WRITE SetActionName)
    Q_CLASSINFO("korvanta.events",
                KORVANTA_CONTROL_EVENTS " OnFindActionOverName " KORVANTA_USERCONTROL_DESIGN_SUBSET_EVENTS)

public:
    explicit TToolButtonEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TToolButtonEx"), Owner) {}

    TAction* Action() const { return ButtonAction(*this); }
    void SetAction(TAction* Value) { SetButtonAction(*this, Value); }
    QString ActionName() const { return FActionName; }
    void SetActionName(const QString& Value) {
        SetNameOverResolver(this, FActionName, Value, OnFindActionOverName,
                            [this](QObject* Found) { SetAction(qobject_cast<TAction*>(Found)); });
    }

    TFindOverNameEvent OnFindActionOverName;

private:
    QString FActionName;
};

} // namespace korvanta
