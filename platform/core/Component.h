#pragma once

#include "core/ComponentCore.h"

#include <QObject>

namespace korvanta {

// The non-visual component: a QObject with the component state (ComponentCore.h), publishing
// Name and Tag. The owner, not the QObject parent, decides its lifetime.
class TComponent : public QObject, public ComponentCore {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    explicit TComponent(ComponentCore* Owner = nullptr);
    // Frees what it owns while it is still a whole component.
    ~TComponent() override;
};

} // namespace korvanta
