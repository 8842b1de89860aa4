#pragma once

#include "charts/GraficClassesUtils.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

namespace korvanta::graphics {

// A frame drawn around a template's page or one of its objects; the pen's changes are the
// border's.
class TObjectBorder : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(korvanta::graphics::TLine* Line READ Line)
    Q_PROPERTY(int RoundCorner READ RoundCorner WRITE SetRoundCorner)
    Q_PROPERTY(int Offset READ Offset WRITE SetOffset)

    KORVANTA_STORED_FIELD(bool, Active, false)
    // Drawn this far inside the rectangle it surrounds, in 0.1 mm.
    KORVANTA_STORED_FIELD(int, Offset, 0)

public:
    explicit TObjectBorder(QObject* Owner = nullptr);

    TLine* Line() const { return FLine; }
    // Corner radius, 0 a plain rectangle; a negative value is ignored, the change still signalled.
    int RoundCorner() const { return FRoundCorner; }
    void SetRoundCorner(int Value);

private:
    TLine* FLine;
    int FRoundCorner = 0;
};

} // namespace korvanta::graphics
