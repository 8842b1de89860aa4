#pragma once

#include "widgets/CheckBox.h"

#include <QPointer>

namespace korvanta {

// A check box that carries a reference to an outside object (the user-defined fields attach their
// field item). The object is neither owned nor streamed, and the check box never uses it; it reads
// null once the object is gone.
class TCheckBoxEx : public TCheckBox {
    Q_OBJECT
    Q_PROPERTY(QObject* ForeignObj READ ForeignObj WRITE SetForeignObj STORED false)

public:
    using TCheckBox::TCheckBox;

    QObject* ForeignObj() const { return FForeignObj; }
    void SetForeignObj(QObject* Value) { FForeignObj = Value; }

private:
    QPointer<QObject> FForeignObj;
};

} // namespace korvanta
