#pragma once

#include "runtime/NotifyEvent.h"

#include <QObject>

namespace korvanta {

// What fonts, pens and brushes share: a change of any of their values raises OnChange, which tells
// their owner (a control, a canvas) to apply them.
class TGraphicsObject : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    TNotifyEvent OnChange;

protected:
    // Stores a different value and raises OnChange; an equal one changes nothing.
    template <class T> void Change(T& Field, const T& Value) {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }
    void Changed() {
        if (OnChange)
            OnChange(this);
    }
};

} // namespace korvanta
