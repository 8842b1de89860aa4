#pragma once

#include "XEEdit.h"
#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include <QPointer>

namespace korvanta {

// The spin edit of user forms: the framed spin edit with its text inset by 3 pixels on the left and
// top without a border (none with one) and 4 on the right, the button pair at that inset, and the
// rounded frame on from the start (drawn only without a border). ForeignObj carries an object of
// its creator (the grid's input fields attach their column); it is not owned and reads null once
// the object is gone. With the design mode of user forms.
class TCustomSpinEditEx : public TDesignableControl<TXESpinEdit> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_CLASSINFO("korvanta.events",
                KORVANTA_WINCONTROL_EVENTS " OnUpClick OnDownClick " KORVANTA_USERCONTROL_DESIGN_EVENTS)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(QObject* ForeignObj READ ForeignObj WRITE SetForeignObj STORED false)

public:
    explicit TCustomSpinEditEx(ComponentCore* Owner = nullptr);

    QObject* ForeignObj() const { return FForeignObj; }
    void SetForeignObj(QObject* Value) { FForeignObj = Value; }

    void SetEditRect() override;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    int inset() const;

    QPointer<QObject> FForeignObj;
};

// The class a spin edit holder creates.
class TSpinEditEx : public TCustomSpinEditEx {
    Q_OBJECT

public:
    using TCustomSpinEditEx::TCustomSpinEditEx;
};

} // namespace korvanta
