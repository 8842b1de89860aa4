#pragma once

#include "CustomControl.h"

namespace korvanta {

// A panel: a container with a raised edge and a caption drawn in it (the class library's TPanel,
// so far without its bevel and border settings). Naming a panel whose caption is its old name
// names its caption too.
class TPanel : public TCustomControl {
    Q_OBJECT
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(QString Caption READ Text WRITE SetText)

public:
    explicit TPanel(ComponentCore* Owner = nullptr);

    vcl::TAlignment Alignment() const { return m_Alignment; }
    void SetAlignment(vcl::TAlignment Value);

protected:
    void Paint() override;
    bool CaptionFollowsName() const override { return true; }

private:
    vcl::TAlignment m_Alignment = vcl::TAlignment::taCenter;
};

} // namespace korvanta
