#pragma once

// A small published class of the layer's types, for the tests that go through the foundation's
// property manager.

#include "core/Font.h"
#include "core/VclEnums.h"

#include <QObject>

namespace korvanta::test {

class TPlatformProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvanta::vcl::TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(korvanta::vcl::TAnchors Anchors READ Anchors WRITE SetAnchors)
    Q_PROPERTY(korvanta::TFont* Font READ Font WRITE SetFont)

public:
    vcl::TAlign Align() const { return FAlign; }
    void SetAlign(vcl::TAlign Value) { FAlign = Value; }
    vcl::TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(vcl::TAnchors Value) { FAnchors = Value; }
    TFont* Font() const { return FFont; }
    // Takes the content, never the argument, as an owned sub-object's setter does.
    void SetFont(TFont* Value) {
        if (Value)
            FFont->Assign(*Value);
    }

private:
    vcl::TAlign FAlign = vcl::TAlign::alNone;
    vcl::TAnchors FAnchors = vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop;
    TFont* FFont = new TFont(this);
};

} // namespace korvanta::test
